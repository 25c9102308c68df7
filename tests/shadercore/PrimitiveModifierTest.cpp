/*
 * Checks how hand-written display lists are described and then walked vertex by vertex. A test
 * fills a PrimWriter, has it write header and commands into a block, lets the builder fill a
 * PRIMITIVE_DESCRIPTION, and steps a PRIMITIVE_MODIFIER with Begin, GetCurrentVertex and
 * NextVertex. The description refers to the block rather than copying it, so the block has to
 * outlive the walk. One test apart from the walk covers the big-endian command writers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSMemory.h"
#include "shadercore/PrimitiveModifier.h"
#include "tests/shadercore/PrimitiveTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

using SceneTest::PrimWriter;

// Console memory for the fixtures, given back at the end of each test.
class PrimitiveModifierTest : public ::testing::Test
{
protected:
    u8* Block(u32 bytes)
    {
        void* p = KESTRA::GlobalAllocator::GetSingleton().Alloc(bytes, "fixture", 0, 32, 0);
        // The size is kept beside the pointer because Free needs both.
        mBlocks.push_back({p, bytes});
        return static_cast<u8*>(p);
    }
    void TearDown() override
    {
        for (auto [p, n] : mBlocks)
            KESTRA::GlobalAllocator::GetSingleton().Free(p, n);
    }

    // Walks the whole primitive: per vertex whether a strip starts there.
    static std::string Walk(PRIMITIVE_DESCRIPTION& d, u32 getformat, std::vector<PRIM_VERTEX>* out = nullptr)
    {
        // Begin already stands on the first vertex, so the loop reads before it steps; a primitive
        // with no vertices never enters the body and gives an empty string.
        PRIMITIVE_MODIFIER m;
        std::string starts;
        for (bool more = m.Begin(&d, getformat, 0); more; more = m.NextVertex())
        {
            starts += m.mStartOfStrip ? 'S' : '.';
            PRIM_VERTEX v{};
            EXPECT_TRUE(m.GetCurrentVertex(v));
            if (out != nullptr)
                out->push_back(v);
        }
        return starts;
    }

    std::vector<std::pair<void*, u32>> mBlocks;
};

TEST_F(PrimitiveModifierTest, TwoStripsOfFourAndThreeAreWalkedAsSevenVertices)
{
    // Float positions and RGBA8: 16 bytes a vertex, padding between the strips.
    PrimWriter w(0x0A, 7);
    // A draw is the command byte, a 16-bit big-endian vertex count, then the vertices themselves.
    w.B(0x98).H(4);
    for (int i = 0; i < 4; ++i)
        w.F(float(i)).F(0).F(0).W(0x10203040u + u32(i));
    w.B(0x00).B(0x00);
    w.B(0x98).H(3);
    for (int i = 4; i < 7; ++i)
        w.F(float(i)).F(0).F(0).W(0x10203040u + u32(i));
    // 3 + 64 bytes, 2 of padding and 3 + 48 bytes make 120, padded to 128; with the 32-byte header
    // that fills the 160 exactly.
    PRIMITIVE_HEADER* h = w.Write(Block(160), 160);
    PRIMITIVE_DESCRIPTION d;
    PRIMITIVE_DESCRIPTION_BUILDER db;
    ASSERT_EQ(db.Build(&d, h, nullptr), &d);
    EXPECT_EQ(d.desc_format, 0x0Au);
    EXPECT_EQ(d.desc_num_verts, 7u);

    PRIMITIVE_MODIFIER m;
    ASSERT_TRUE(m.Begin(&d, PRIMFMT_POS_F32 | PRIMFMT_RGBA8, 0));
    EXPECT_EQ(m.CurrentDataPtr_vert_step, 16u);
    std::string starts;
    u32 visited = 0;
    do
    {
        PRIM_VERTEX v{};
        ASSERT_TRUE(m.GetCurrentVertex(v));
        // The x values run on from 0 to 6 across both strips, so a step that took the padding or
        // the second command for vertex data would show up here.
        EXPECT_EQ(v.pos.xyz32.x, float(visited));
        EXPECT_EQ(v.colour.rgba32, 0x10203040u + visited);
        starts += m.mStartOfStrip ? 'S' : '.';
        ++visited;
    } while (m.NextVertex());
    EXPECT_EQ(visited, 7u);
    EXPECT_EQ(starts, "S...S..");
    // Past the seventh vertex only zero padding is left, which ends the walk without counting as
    // truncation.
    EXPECT_FALSE(m.NextVertex()); // the eighth
    EXPECT_FALSE(m.Truncated());
}

TEST_F(PrimitiveModifierTest, OtherCommandsAreSkippedByTheirLengths)
{
    // Two payloads contain 0x98, a draw command in its own right, so a wrong length would start a
    // false strip inside them. The transform count is stored less one: 1 here means two registers,
    // 8 bytes after the address.
    const struct
    {
        const char* name;
        std::vector<u8> command;
    } cases[] = {
        {"no-operation bytes", {0, 0, 0}},
        {"command-processor register", {0x08, 1, 2, 3, 4, 5}},
        {"two transform registers", {0x10, 0x00, 0x01, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"indexed register", {0x28, 0x98, 0x98, 0x98, 0x98}},
        {"blitting register", {0x61, 0x98, 0, 1, 2}},
        {"unknown bytes", {0x42, 0x43}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrimWriter w(0x02, 2);
        for (u8 b : c.command)
            w.B(b);
        w.B(0xA8).H(2).F(1).F(2).F(3).F(4).F(5).F(6);
        PRIMITIVE_HEADER* h = w.Write(Block(96), 96);
        PRIMITIVE_DESCRIPTION d;
        PRIMITIVE_DESCRIPTION_BUILDER().Build(&d, h, nullptr);
        std::vector<PRIM_VERTEX> v;
        EXPECT_EQ(Walk(d, PRIMFMT_POS_F32, &v), "S.");
        ASSERT_EQ(v.size(), 2u);
        EXPECT_EQ(v[1].pos.xyz32.z, 6.0f);
    }
}

TEST_F(PrimitiveModifierTest, FloatCoordinatesAreReadAsFixedPointAndUnaskedAttributesAreNotRead)
{
    // Matrix index, 16-bit position, normal, RGB565, float set 0.
    PrimWriter w(0x22105, 1);
    w.B(0x90).H(1).B(7).H(1).H(0xFFFF).H(3).B(0x81).B(0).B(0x7F).H(0xF800).F(0.5f).F(-1.0f);
    PRIMITIVE_HEADER* h = w.Write(Block(64), 64);
    PRIMITIVE_DESCRIPTION d;
    PRIMITIVE_DESCRIPTION_BUILDER().Build(&d, h, nullptr);
    PRIMITIVE_MODIFIER m;
    ASSERT_TRUE(m.Begin(&d, ~0u, 0));
    EXPECT_EQ(m.CurrentDataPtr_vert_step, 1u + 6 + 3 + 2 + 8);
    PRIM_VERTEX v{};
    ASSERT_TRUE(m.GetCurrentVertex(v));
    EXPECT_EQ(v.matrix_index, 7u);
    EXPECT_EQ(v.pos.xyz16.x, 1);
    EXPECT_EQ(v.pos.xyz16.y, -1);
    // 0x81 as a signed byte is -127; the components are sign-extended, not rescaled.
    EXPECT_EQ(v.normal.normal32.X, -127);
    EXPECT_EQ(v.normal.normal32.Z, 127);
    EXPECT_EQ(v.colour.rgba16, 0xF800u);
    // Coordinates have 12 fraction bits: 0.5 times 4096 is 2048 and -1 times 4096 is -4096.
    EXPECT_EQ(v.uv[0].uv32.u, 2048);
    EXPECT_EQ(v.uv[0].uv32.v, -4096);
    // Asked only for the coordinates, the walk reads them from the vertex's start.
    ASSERT_TRUE(m.Begin(&d, 0x100, 0));
    PRIM_VERTEX u{};
    ASSERT_TRUE(m.GetCurrentVertex(u));
    EXPECT_EQ(u.matrix_index, 0u);
    // Read as floats, the first word is close to zero and the second about -1.7e38, which is held
    // at the lowest 32-bit value instead of wrapping.
    EXPECT_EQ(u.uv[0].uv32.u, 0); // the bytes at the vertex's start, 0x070001FF and 0xFF000381
    EXPECT_EQ(u.uv[0].uv32.v, -2147483647 - 1);
}

TEST_F(PrimitiveModifierTest, CommandWritersStoreBigEndianAndPadToThirtyTwo)
{
    // FGDPadCurr32 works on the address, so the buffer must itself be 32-byte aligned for the
    // offsets below to hold. The 0xEE fill tells zeros that were written from bytes left alone.
    alignas(32) u8 buffer[96];
    std::memset(buffer, 0xEE, sizeof buffer);
    u8* c = buffer;
    FGDPadCurr32(c);
    EXPECT_EQ(c, buffer); // aligned: nothing
    FGDWrite_u16(c, 0x1234);
    FGDWrite_u16(c, 0x5678);
    c += 1;
    EXPECT_EQ(c, buffer + 5);
    FGDPadCurr32(c);
    EXPECT_EQ(c, buffer + 32);
    for (u32 i = 5; i < 32; ++i)
        EXPECT_EQ(buffer[i], 0) << i; // 27 zeros
    FGDWrite_u32(c, 0xA1B2C3D4u);
    FGDPosition3f32(c, 1.0f, -2.0f, 0.5f);
    const u8 expect[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(std::memcmp(buffer, expect, 4), 0);
    const u8 words[] = {0xA1, 0xB2, 0xC3, 0xD4, 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0x3F, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buffer + 32, words, sizeof words), 0);
    EXPECT_EQ(c, buffer + 48);
}

TEST_F(PrimitiveModifierTest, RelocatedArraysAreReadThroughTheirIndices)
{
    PRIMITIVE_HEADER h{};
    for (u32 at = 16; at < 32; at += 4)
        Bytes::StoreBE32(h.mBytes + at, 0x100);
    Primitive_Relocate(&h, 0x80400000u);
    // 0x80400000 + 0x100 is stored without its top bit, as a physical address.
    EXPECT_EQ(h.PatchXyz(), 0x00400100u);
    EXPECT_EQ(h.PatchUv(), 0x00400100u);
    EXPECT_EQ(h.PatchNrm(), 0x00400100u);
    EXPECT_EQ(h.PatchRgba(), 0x00400100u);

    // A model block: the primitive, then its float positions at 0x100 and
    // colours at 0x140; positions and colours by 8-bit index.
    u8* block = Block(0x200);
    // Each vertex is two index bytes, position then colour: (2, 0), (1, 1), (0, 2). The two run in
    // opposite directions, so swapped or shared indices would be noticed.
    PrimWriter w(0x0014000A, 3);
    w.B(0x90).H(3).B(2).B(0).B(1).B(1).B(0).B(2);
    w.Patch(16, 0x100).Patch(28, 0x140);
    PRIMITIVE_HEADER* prim = w.Write(block, 0x200);
    // The arrays go in after Write, which clears the whole block first.
    for (u32 i = 0; i < 3; ++i)
    {
        Bytes::StoreBE32(block + 0x100 + 12 * i, Bytes::FloatToBits(10.0f * float(i)));
        Bytes::StoreBE32(block + 0x140 + 4 * i, 0xC0000000u + i);
    }
    Primitive_Relocate(prim, OSHostToConsole(block));
    EXPECT_EQ(prim->PatchXyz() + 0x80000000u, OSHostToConsole(block + 0x100));
    PRIMITIVE_DESCRIPTION d;
    PRIMITIVE_DESCRIPTION_BUILDER().Build(&d, prim, nullptr, block, 0x200);
    std::vector<PRIM_VERTEX> v;
    EXPECT_EQ(Walk(d, PRIMFMT_POS_F32 | PRIMFMT_RGBA8, &v), "S..");
    ASSERT_EQ(v.size(), 3u);
    const u32 order[3][2] = {{2, 0}, {1, 1}, {0, 2}};
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(v[i].pos.xyz32.x, 10.0f * float(order[i][0]));
        EXPECT_EQ(v[i].colour.rgba32, 0xC0000000u + order[i][1]);
    }

    // An index past the block's end is refused, the attribute left zero.
    block[32 + 3 + 4] = 60; // the third vertex's position: 0x100 + 720
    // 256 + 720 = 976 lies past the block's 512 bytes. Begin and NextVertex still succeed because
    // they only step over index bytes; the bound matters when the attribute is fetched.
    PRIMITIVE_MODIFIER m;
    ASSERT_TRUE(m.Begin(&d, PRIMFMT_POS_F32, 0));
    ASSERT_TRUE(m.NextVertex());
    ASSERT_TRUE(m.NextVertex());
    PRIM_VERTEX bad{};
    EXPECT_FALSE(m.GetCurrentVertex(bad));
    EXPECT_EQ(bad.pos.xyz32.x, 0.0f);
}

TEST_F(PrimitiveModifierTest, DamagedPrimitivesStopTheWalkAtTheirData)
{
    PRIMITIVE_DESCRIPTION d;
    PRIMITIVE_DESCRIPTION_BUILDER db;
    {
        SCOPED_TRACE("a draw command whose vertices pass the data size");
        PrimWriter w(0x02, 40);
        // The second draw promises 40 vertices, 480 bytes, with 2 bytes of padding left behind it.
        // The two vertices before it are still given out.
        w.B(0x98).H(2).F(0).F(0).F(0).F(1).F(1).F(1).B(0x98).H(40);
        PRIMITIVE_HEADER* h = w.Write(Block(128), 128);
        db.Build(&d, h, nullptr);
        PRIMITIVE_MODIFIER m;
        u32 n = 0;
        for (bool more = m.Begin(&d, 2, 0); more; more = m.NextVertex())
            ++n;
        EXPECT_EQ(n, 2u);
        EXPECT_TRUE(m.Truncated());
    }
    {
        SCOPED_TRACE("only unknown bytes");
        PrimWriter w(0x02, 3);
        // Unknown bytes are passed over, so the walk must end at the data size and not wait for a
        // draw that never comes.
        for (int i = 0; i < 64; ++i)
            w.B(0x42);
        db.Build(&d, w.Write(Block(128), 128), nullptr);
        PRIMITIVE_MODIFIER m;
        EXPECT_FALSE(m.Begin(&d, 2, 0));
        EXPECT_TRUE(m.Truncated());
    }
    {
        SCOPED_TRACE("a transform load longer than the data");
        PrimWriter w(0x02, 1);
        // A length field of 0xFFFF asks for far more than the 32 bytes of data, so the valid draw
        // after it is never reached.
        w.B(0x10).H(0xFFFF).B(0x98).H(1).F(0).F(0).F(0);
        db.Build(&d, w.Write(Block(64), 64), nullptr);
        PRIMITIVE_MODIFIER m;
        EXPECT_FALSE(m.Begin(&d, 2, 0));
    }
    {
        SCOPED_TRACE("a data size past the block");
        PrimWriter w(0x02, 1);
        w.B(0x98).H(1).F(0).F(0).F(0).DataSize(0x10000);
        u8* block = Block(64);
        db.Build(&d, w.Write(block, 64), nullptr, block, 64);
        PRIMITIVE_MODIFIER m;
        EXPECT_FALSE(m.Begin(&d, 2, 0));
    }
    {
        SCOPED_TRACE("a primitive outside console memory");
        alignas(32) u8 host[64] = {};
        PrimWriter w(0x02, 1);
        w.B(0x98).H(1).F(0).F(0).F(0);
        // Without a block, the primitive's address must lie in console memory; a stack array does
        // not.
        db.Build(&d, w.Write(host, 64), nullptr);
        PRIMITIVE_MODIFIER m;
        EXPECT_FALSE(m.Begin(&d, 2, 0));
        // Given as its own block it is walked.
        db.Build(&d, reinterpret_cast<PRIMITIVE_HEADER*>(host), nullptr, host, 64);
        EXPECT_TRUE(m.Begin(&d, 2, 0));
    }
    // Position alone, 0x2, is accepted above; each of these adds one bit that makes Begin refuse.
    for (u32 format : {0x8002u, 0x10002u, 0x10000002u})
    {
        SCOPED_TRACE(format);
        PrimWriter w(format, 1);
        w.B(0x98).H(1).F(0).F(0).F(0);
        db.Build(&d, w.Write(Block(64), 64), nullptr);
        PRIMITIVE_MODIFIER m;
        EXPECT_FALSE(m.Begin(&d, ~0u, 0));
    }
}

TEST_F(PrimitiveModifierTest, ADescriptionFromTheHeapIsNamedAndGivenBack)
{
    SceneTest::ArenaAllocator heap;
    PrimWriter w(0x02, 0);
    PRIMITIVE_HEADER* h = w.Write(Block(64), 64);
    PRIMITIVE_DESCRIPTION_BUILDER db;
    // With neither a description nor a heap there is nothing to build into.
    EXPECT_EQ(db.Build(nullptr, h, nullptr), nullptr);
    PRIMITIVE_DESCRIPTION* d = db.Build(nullptr, h, &heap);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(heap.mNames.size(), 1u);
    EXPECT_STREQ(heap.mNames[0], "ShaderCore::PRIMITIVE_DESCRIPTION_BUILDER::Build");
    EXPECT_EQ(d->prim, h);
    PRIMITIVE_MODIFIER m;
    EXPECT_FALSE(m.Begin(d, 2, 0)); // no vertices
    db.Release(true);
    ASSERT_EQ(heap.mFreed.size(), 1u);
    EXPECT_EQ(heap.mFreed[0], d);
    // A caller's own description is never freed.
    PRIMITIVE_DESCRIPTION own;
    // The same builder is reused, so this also shows that Release forgot the heap description it
    // freed before.
    db.Build(&own, h, &heap);
    db.Release(true);
    EXPECT_EQ(heap.mFreed.size(), 1u);
}

} // namespace
