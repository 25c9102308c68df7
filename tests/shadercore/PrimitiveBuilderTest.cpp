#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/gx/GXDisplayList.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

const PRIMITIVE_HEADER* Header(const unsigned long* list)
{
    return reinterpret_cast<const PRIMITIVE_HEADER*>(list);
}

void Quad(PRIM_VERTEX (&v)[4])
{
    for (int i = 0; i < 4; ++i)
    {
        v[i] = PRIM_VERTEX{};
        v[i].Set_XYZ_32(float(i), float(10 * i), 0.5f);
        v[i].colour.rgba32 = 0x11223344u + u32(i);
        v[i].Set_UV_16(s16(100 * i), s16(-100 * i), 0);
    }
}

// A fresh frame: the stream starts again at its base.
void NextFrame()
{
    SceneTest::StartScene();
    SceneTest::NextFrame();
}

TEST(PrimitiveBuilder, ColourConversionDoublesAlphaAndMovesTheChannels)
{
    const struct
    {
        unsigned long in;
        u32 out;
    } cases[] = {{0x80FF0000ul, 0x0000FFFFu}, {0, 0},
                 {0x7F000000ul, 0x000000FEu}, {0x40000000ul, 0x00000080u},
                 {0xFF112233ul, 0x332211FFu}, {0x80808080ul, 0x808080FFu}};
    for (const auto& c : cases)
        EXPECT_EQ(PS2_To_GXColor(c.in), c.out) << std::hex << c.in;
}

TEST(PrimitiveBuilder, OneQuadIsACommandOfFourVerticesPaddedTo32Bytes)
{
    NextFrame();
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER b;
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    // A dynamic build starts at the stream's next 32-byte boundary.
    u8* const start = b.displayliststart;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % 32, 0u);
    b.AddQuad(v);
    const unsigned long* list = b.End();
    ASSERT_NE(list, nullptr);
    const PRIMITIVE_HEADER* h = Header(list);
    EXPECT_EQ(h->mBytes[0], 'P');
    EXPECT_EQ(h->mBytes[1], 'H');
    EXPECT_EQ(h->VertexCount(), 4u);
    EXPECT_EQ(h->PrimCount(), 2u);
    EXPECT_EQ(h->Format(), 0x0400001Au);
    EXPECT_EQ(h->DataSize(), 96u); // 3 + 4 x 20 = 83 command bytes
    for (u32 i = 83; i < 96; ++i)
        EXPECT_EQ(h->Data()[i], GX_NOP) << i;
    EXPECT_EQ(PrimDmaDataPtr, start + 32 + 96);

    GXVertex out[4];
    u32 n = 0;
    ASSERT_TRUE(GXReadDisplayList(h->Data(), h->DataSize(), 0x1A, out, 4, n));
    ASSERT_EQ(n, 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(out[i].mPrimitive, GX_QUADS);
        EXPECT_EQ(out[i].mX, float(i));
        EXPECT_EQ(out[i].mY, float(10 * i));
        EXPECT_EQ(out[i].mColour, 0x11223344u + u32(i));
        EXPECT_EQ(out[i].mU, 100 * i);
        EXPECT_EQ(out[i].mV, -100 * i);
    }
    // The bytes are big-endian: the first vertex's x (0.0f) then y of 0.
    EXPECT_EQ(h->Data()[0], GX_QUADS);
    EXPECT_EQ(h->Data()[1], 0);
    EXPECT_EQ(h->Data()[2], 4);
}

TEST(PrimitiveBuilder, AStreamEightBytesPastABoundaryStartsTheBuildTwentyFourLater)
{
    NextFrame();
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER b;
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    b.AddQuad(v);
    ASSERT_NE(b.End(), nullptr);
    u8* const aligned = PrimDmaDataPtr;
    PrimDmaDataPtr = aligned + 8;
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    EXPECT_EQ(b.displayliststart, aligned + 32);
    b.AddTri(v);
    const unsigned long* list = b.End();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Header(list)->VertexCount(), 3u);
    EXPECT_EQ(Header(list)->PrimCount(), 1u);
    EXPECT_EQ(PrimDmaDataPtr, aligned + 32 + 32 + Header(list)->DataSize());
}

TEST(PrimitiveBuilder, RefusedAndEmptyBuildsPublishNothing)
{
    NextFrame();
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER a, b;
    EXPECT_EQ(a.End(), nullptr); // no Begin
    a.Begin(0x1A, 0, PBT_DYNAMIC);
    EXPECT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 1u);
    b.Begin(0x1A, 0, PBT_DYNAMIC); // one build at a time in the program
    EXPECT_EQ(b.End(), nullptr);
    EXPECT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 1u);
    EXPECT_EQ(a.End(), nullptr); // nothing added
    EXPECT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 0u);
    // Without float positions only the command and count are written.
    a.Begin(0x18, 0, PBT_STATIC);
    a.AddQuad(v);
    const unsigned long* list = a.End();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Header(list)->VertexCount(), 4u);
    EXPECT_EQ(Header(list)->DataSize(), 32u);
}

TEST(PrimitiveBuilder, FloatTextureCoordinatesAreTheFixedPointPairOver4096)
{
    PRIM_VERTEX v[4] = {};
    v[0].uv[0].uv32[0] = 2048;
    v[0].uv[0].uv32[1] = -4096;
    PRIMITIVE_BUILDER b;
    b.Begin(0x102, 0, PBT_STATIC);
    b.AddQuad(v);
    const unsigned long* list = b.End();
    ASSERT_NE(list, nullptr);
    const u8* d = Header(list)->Data() + 3 + 12; // command, count, first position
    const u8 half[4] = {0x3F, 0x00, 0x00, 0x00}, minusOne[4] = {0xBF, 0x80, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(d, half, 4), 0);
    EXPECT_EQ(std::memcmp(d + 4, minusOne, 4), 0);
}

TEST(PrimitiveBuilder, AFullFrameStreamDropsTheBuildAndTheNextFrameHasRoomAgain)
{
    NextFrame();
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER b;
    u32 built = 0;
    for (u32 i = 0; i < PRIMITIVE_BUILDER::kFrameStreamBytes / 128 + 2; ++i)
    {
        b.Begin(0x1A, 0, PBT_DYNAMIC);
        b.AddQuad(v);
        if (b.End() != nullptr)
            ++built;
    }
    EXPECT_LT(built, PRIMITIVE_BUILDER::kFrameStreamBytes / 128 + 2);
    EXPECT_LE(PrimDmaDataPtr, PrimDmaDataEnd);
    EXPECT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 0u);
    NextFrame();
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    b.AddQuad(v);
    EXPECT_NE(b.End(), nullptr);
}

TEST(GXDisplayList, TheReaderRefusesWhatItCannotWalk)
{
    u8 list[64] = {};
    list[0] = GX_QUADS;
    list[2] = 4; // four vertices of 20 bytes do not fit 61 bytes
    GXVertex out[8];
    u32 n = 0;
    EXPECT_FALSE(GXReadDisplayList(list, sizeof list, 0x1A, out, 8, n));
    list[2] = 2;
    EXPECT_TRUE(GXReadDisplayList(list, sizeof list, 0x1A, out, 8, n));
    EXPECT_EQ(n, 2u);
    EXPECT_FALSE(GXReadDisplayList(list, sizeof list, 0x1A, out, 1, n));   // no room
    EXPECT_FALSE(GXReadDisplayList(list, sizeof list, 0x6002, out, 8, n)); // normals: not read here
    list[0] = 0x42;
    EXPECT_FALSE(GXReadDisplayList(list, sizeof list, 0x1A, out, 8, n));
}

} // namespace
