// Primitives written by hand for the shader core's tests, from the header
// and display-list layouts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace SceneTest
{

// A primitive written by hand: the header's fields, then command bytes, in a
// block of console memory.
class PrimWriter
{
public:
    explicit PrimWriter(u32 format, u16 vertices) : mFormat(format), mVertices(vertices) {}
    PrimWriter& B(u8 v)
    {
        mData.push_back(v);
        return *this;
    }
    PrimWriter& H(u16 v) { return B(u8(v >> 8)).B(u8(v)); }
    PrimWriter& W(u32 v) { return H(u16(v >> 16)).H(u16(v)); }
    PrimWriter& F(float f)
    {
        u32 v;
        std::memcpy(&v, &f, 4);
        return W(v);
    }
    // The header's data size; by default the command bytes padded to 32.
    PrimWriter& DataSize(u32 size)
    {
        mDataSize = size;
        return *this;
    }
    PrimWriter& Patch(u32 at, u32 value)
    {
        mPatch[(at - 16) / 4] = value;
        return *this;
    }
    u32 PaddedSize() const { return (static_cast<u32>(mData.size()) + 31) & ~31u; }

    // The primitive at the start of `block` (console memory, `blockBytes`).
    PRIMITIVE_HEADER* Write(u8* block, u32 blockBytes) const
    {
        std::memset(block, 0, blockBytes);
        const u32 size = mDataSize != ~0u ? mDataSize : PaddedSize();
        block[0] = 'P';
        block[1] = 'H';
        Bytes::StoreBE16(block + 2, mVertices);
        Bytes::StoreBE32(block + 8, mFormat);
        Bytes::StoreBE32(block + 12, size);
        for (u32 i = 0; i < 4; ++i)
            Bytes::StoreBE32(block + 16 + 4 * i, mPatch[i]);
        if (!mData.empty())
            std::memcpy(block + 32, mData.data(), std::min<std::size_t>(mData.size(), blockBytes - 32));
        return reinterpret_cast<PRIMITIVE_HEADER*>(block);
    }

private:
    u32 mFormat;
    u16 mVertices;
    u32 mDataSize = ~0u;
    u32 mPatch[4] = {};
    std::vector<u8> mData;
};

// A test in an open scene frame; no build is left open at its end.
class InFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartScene();
        ASSERT_TRUE(Scene::Begin());
    }
    void TearDown() override
    {
        if (Scene::in_scene.load())
            Scene::End(false);
        ASSERT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 0u);
    }
};

} // namespace SceneTest
