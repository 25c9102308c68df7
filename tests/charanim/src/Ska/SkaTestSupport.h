// What the SKA tests share: aligned loading of a written image and transform checks.
#pragma once

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "charanim/src/Ska/Ska.h"
#include "tests/charanim/src/Ska/SkaWriter.h"

namespace SkaTest
{

constexpr f32 kHalf = 0.70710678f;

inline void ExpectTransform(const ChrCntl_Transform& t, std::initializer_list<f32> rot,
                            std::initializer_list<f32> trans)
{
    const f32* r = rot.begin();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(t.rotation[i], r[i], 1e-4f) << "rotation " << i;
    const f32* p = trans.begin();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(t.translation[i], p[i], 1e-6f) << "translation " << i;
}

// Aligned storage for an image, so that the loader finds it where it starts.
struct Loaded
{
    explicit Loaded(const Image& image) : storage(image.size() + 16)
    {
        const auto start = reinterpret_cast<std::uintptr_t>(storage.data());
        offset = ((start + 15) & ~std::uintptr_t(15)) - start;
        std::copy(image.begin(), image.end(), storage.begin() + std::ptrdiff_t(offset));
        region = std::span<const u8>(storage.data() + offset, image.size());
        address = SKA_LoadFromMem(region, &size, 16, nullptr, &motion);
    }
    std::vector<u8> storage;
    std::size_t offset = 0;
    std::span<const u8> region;
    SKA_Motion motion;
    long size = -1;
    const u8* address = nullptr;
};

} // namespace SkaTest
