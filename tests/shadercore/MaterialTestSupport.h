// Texture records for the material and submission tests: texture i has the
// handle kBase + 64 i, texture id i (so its match bucket is i mod 256), its own
// use chain, and a non-power-of-two size when the test says so. Textures 0 to
// 3 stand for the built-in invalid, no, none and pixel-format-change textures.
#pragma once

#include <gtest/gtest.h>

#include "shadercore/EngineMaterialManager.h"

namespace MaterialTest
{
class Textures final : public IEngineMaterialTextureSource
{
public:
    static constexpr u32 kBase = 0x80F00000u;
    static constexpr u32 kCount = 600;

    static u32 Handle(u32 i) { return kBase + 64u * i; }

    u32 GetBuiltInHandle(BuiltIn which) override
    {
        switch (which)
        {
        case kInvalidTexture:
            return Handle(0);
        case kNoTexture:
            return Handle(1);
        case kNoneTexture:
            return Handle(2);
        case kPsmChangeTexture:
            return Handle(3);
        }
        return EngineMaterialManager::kNoTexture;
    }
    u16 GetTextureId(u32 tex) override { return Known(tex) ? static_cast<u16>(Index(tex)) : 0; }
    u32 GetNoMipMapLevels(u32 tex) override { return Known(tex) ? mLevels[Index(tex)] : 0; }
    s16* FirstMatUsesTexture(u32 tex) override { return Known(tex) ? &mFirst[Index(tex)] : nullptr; }
    bool GetNonPowerOfTwoScale(u32 tex, f32& u_scale, f32& v_scale) override
    {
        u_scale = v_scale = 1.0f;
        if (!Known(tex) || !mNonPowerOfTwo[Index(tex)])
        {
            return false;
        }
        u_scale = 0.625f; // 80 of 128
        v_scale = 0.75f;  // 48 of 64
        return true;
    }
    bool BindRegionCopy(u32 tex, long region, void* memory) override
    {
        mBoundTexture = tex;
        mBoundRegion = region;
        mBoundMemory = memory;
        return true;
    }

    bool Known(u32 tex) const { return tex >= kBase && (tex - kBase) % 64u == 0 && Index(tex) < kCount; }
    static u32 Index(u32 tex) { return (tex - kBase) / 64u; }

    s16 mFirst[kCount];
    u32 mLevels[kCount] = {};
    bool mNonPowerOfTwo[kCount] = {};
    u32 mBoundTexture = 0;
    long mBoundRegion = -1;
    void* mBoundMemory = nullptr;

    Textures()
    {
        for (s16& f : mFirst)
        {
            f = -1;
        }
    }
};

// A fresh material table over the test textures for each test; the table is
// left initialised (over the manager's own texture view) for the other tests.
class Materials : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (EngineMaterialManager::IsInitialised())
        {
            EngineMaterialManager::Close();
        }
        EngineMaterialManager::SetTextureSource(&mTextures);
        EngineMaterialManager::Init(nullptr);
    }
    void TearDown() override
    {
        EngineMaterialManager::Close();
        EngineMaterialManager::SetTextureSource(nullptr);
        EngineMaterialManager::Init(nullptr);
    }

    Textures mTextures;
};
} // namespace MaterialTest
