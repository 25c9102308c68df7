/*
 * Builds small display lists with PRIMITIVE_BUILDER and compares their bytes, header counts and
 * stream positions with values worked out by hand. Most tests fill PRIM_VERTEX records, call Begin
 * with a format word, add primitives, and inspect the list End returns, where a null means nothing
 * was published. Dynamic builds share the scene's stream and its write pointer,
 * Scene::PrimDmaDataPtr, so they need an open frame and only one can be open at a time. The later
 * tests check what happens to that shared state when a build is refused, dropped, overflows or
 * outlives its frame. Static builds use a fixed buffer instead, and the last test covers the
 * display list reader by itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/gx/GXDisplayList.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"
#include "tests/entities/Sha256.h"
#include "tests/shadercore/PrimitiveTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

// The list pointer End returns is the address of its 32-byte header, with the commands behind it.
// A null list must be ruled out first, which is why the callers assert on it before they come
// here.
const PRIMITIVE_HEADER* Header(const unsigned long* list)
{
    return reinterpret_cast<const PRIMITIVE_HEADER*>(list);
}

// Copies the range into a vector so that EXPECT_EQ compares contents, not pointers. All n bytes
// must be readable, so callers pass the length of what they expect.
std::vector<u8> Bytes(const void* p, std::size_t n)
{
    const u8* b = static_cast<const u8*>(p);
    return std::vector<u8>(b, b + n);
}

// Big-endian expected bytes.
struct Expect
{
    std::vector<u8> mBytes;
    // Each append returns the object itself, so a whole vertex can be written as one chain. The
    // wider appends all end here, one byte at a time.
    Expect& B(u8 v)
    {
        mBytes.push_back(v);
        return *this;
    }
    // The high byte goes first by shifting, so the result doesn't depend on the host's byte order:
    // W(0x00020000) appends 00 02 00 00.
    Expect& H(u16 v) { return B(u8(v >> 8)).B(u8(v)); }
    Expect& W(u32 v) { return H(u16(v >> 16)).H(u16(v)); }
    Expect& F(float f)
    {
        // The float's bit pattern is copied, not its value converted: 0.5f becomes 0x3F000000 and
        // is appended as 3F 00 00 00.
        u32 v;
        std::memcpy(&v, &f, 4);
        return W(v);
    }
};

// Gives every corner different values, so a swapped or repeated vertex shows up in the output.
// Corner 2 is at (2, 20, 0.5) with colour 0x11223346 and texture coordinates (200, -200).
// Resetting the vertex first leaves the other texture sets at zero, which lets callers pass an
// uninitialised array.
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

// An open scene frame for the test's dynamic builds.
using PrimitiveBuilderTest = SceneTest::InFrameTest;

TEST(PrimitiveBuilder, ColourConversionDoublesAlphaAndMovesTheChannels)
{
    // The input holds alpha in its top byte and red in its lowest; the output runs red, green,
    // blue, alpha from the top. Alpha doubles and stops at 0xFF: 0x40 gives 0x80, 0x7F gives 0xFE,
    // and 0x80 would give 0x100 and becomes 0xFF.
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

TEST_F(PrimitiveBuilderTest, TheFixedLayoutQuadIsTheGoldenHundredAndTwentyEightBytes)
{
    PRIM_VERTEX v[4] = {};
    const float xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const s16 uv[4][2] = {{0, 0}, {4096, 0}, {4096, 4096}, {0, 4096}};
    for (int i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(xy[i][0], xy[i][1], 0);
        v[i].colour.rgba32 = 0xFF0000FFu;
        v[i].Set_UV_16(uv[i][0], uv[i][1], 0);
    }
    PRIMITIVE_BUILDER b;
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    b.AddQuad_XYZ32RGBA32UV16(v);
    const unsigned long* list = b.End();
    ASSERT_NE(list, nullptr);
    Expect head;
    // The low half of the first word is the vertex count 4, and the high half of the second is the
    // primitive count 2. Next come the format, with 0x04000000 added to the 0x1A given to Begin,
    // and the data size 0x60, which is 96.
    head.W(0x50480004).W(0x00020000).W(0x0400001A).W(0x00000060).W(0).W(0).W(0).W(0);
    EXPECT_EQ(Bytes(list, 32), head.mBytes);
    // The hash covers header, commands and padding together: 32 + 96 = 128 bytes. Any change to
    // the layout or to the padding bytes breaks it.
    EXPECT_EQ(TestHash::Sha256(Bytes(list, 128)),
              "9308408d93a6cc0982a5aceb241366377aae665fbabeccdc6fc7b2876858c5a4");
}

TEST_F(PrimitiveBuilderTest, OneQuadIsACommandOfFourVerticesPaddedTo32Bytes)
{
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER b;
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    u8* const start = b.displayliststart;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % 32, 0u);
    b.AddQuad(v);
    const unsigned long* list = b.End();
    ASSERT_NE(list, nullptr);
    const PRIMITIVE_HEADER* h = Header(list);
    EXPECT_EQ(h->VertexCount(), 4u);
    EXPECT_EQ(h->PrimCount(), 2u);
    EXPECT_EQ(h->StripCount(), 0u);
    EXPECT_EQ(h->Format(), 0x0400001Au);
    // A vertex here takes 12 bytes of position, 4 of colour and 4 of texture coordinates, 20 in
    // all. The 83 command bytes are rounded up to the next multiple of 32.
    EXPECT_EQ(h->DataSize(), 96u); // 3 + 4 x 20 = 83 command bytes
    for (u32 i = 83; i < 96 + 32; ++i)
        EXPECT_EQ(h->Data()[i], GX_NOP) << i; // padding, then the cleared line
    // The pointer stops right after the padded data. The cleared line checked above lies beyond
    // it, so it isn't part of the list and the next stream write may reuse it.
    EXPECT_EQ(Scene::PrimDmaDataPtr, start + 32 + 96);

    GXVertex out[4];
    u32 n = 0;
    // Reading the list back checks the commands independently of the hand-written bytes, and the
    // padding must be accepted as no-operations.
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
}

TEST_F(PrimitiveBuilderTest, AnIdentityMatrixInTheStreamIsTheProcessorsThreeByFour)
{
    const f32 identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const u8* m = Scene::Add_Matrix(identity);
    ASSERT_NE(m, nullptr);
    Expect e;
    e.W(0x3f800000).W(0).W(0).W(0).W(0).W(0x3f800000).W(0).W(0);
    // The third row comes out negated, so its zeros are negative zeros, 0x80000000. Comparing
    // bytes catches this, where a float comparison would take 0 and -0 as equal.
    e.W(0x80000000).W(0x80000000).W(0xbf800000).W(0x80000000);
    EXPECT_EQ(Bytes(m, 48), e.mBytes);
}

TEST_F(PrimitiveBuilderTest, StripsCarryTheirPositionColourOrNormalAndTheSetsOfOneMask)
{
    PRIM_VERTEX v[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        v[i].pos.xyz16 = {s16(i), s16(-i), s16(100 + i)};
        v[i].colour.rgba32 = 0xA0B0C0D0u + u32(i);
        v[i].Set_Normal(s8(i), s8(-1), s8(127));
        for (int s = 0; s < 4; ++s)
            v[i].Set_UV_16(s16(16 * s + i), s16(-16 * s - i), s);
    }
    PRIMITIVE_BUILDER b;
    // 16-bit positions, normals, texture mask 0x50: sets 0, 1 and 2.
    b.Begin(0x2051, 0, PBT_DYNAMIC);
    b.AddStrip(3, v);
    b.AddStrip(2, v + 1); // a second strip under the same header
    const unsigned long* list = b.End();
    ASSERT_NE(list, nullptr);
    Expect e;
    auto vertex = [&e](const PRIM_VERTEX& q)
    {
        // The expected order inside a vertex is position, normal, then sets 0 to 2. The colour and
        // set 3 filled in above don't appear, because the format leaves them out.
        e.H(u16(q.pos.xyz16.x)).H(u16(q.pos.xyz16.y)).H(u16(q.pos.xyz16.z));
        e.B(u8(q.normal.normal32.X)).B(u8(q.normal.normal32.Y)).B(u8(q.normal.normal32.Z));
        for (int s = 0; s < 3; ++s)
            e.H(u16(q.uv[s].uv16s.u)).H(u16(q.uv[s].uv16s.v));
    };
    e.B(GX_TRIANGLESTRIP).H(3);
    for (int i = 0; i < 3; ++i)
        vertex(v[i]);
    // Each AddStrip writes its own command byte and count, so the second strip starts with a new
    // command and repeats vertices 1 and 2 in full.
    e.B(GX_TRIANGLESTRIP).H(2);
    vertex(v[1]);
    vertex(v[2]);
    const PRIMITIVE_HEADER* h = Header(list);
    EXPECT_EQ(h->VertexCount(), 5u);
    // The primitive count is the total number of vertices less two, 5 - 2 = 3. It isn't summed
    // strip by strip, which would give 1 + 0.
    EXPECT_EQ(h->PrimCount(), 3u);
    EXPECT_EQ(h->DataSize(), 128u); // 2 x 3 + 5 x 24 = 126
    EXPECT_EQ(Bytes(h->Data(), e.mBytes.size()), e.mBytes);

    // Float positions and RGBA8 colour with two float sets.
    PRIM_VERTEX f[2] = {};
    // Coordinates in uv32 are integers in units of 1/4096, and the float format writes them
    // divided: 2048 becomes 0.5, -4096 becomes -1 and 1024 becomes 0.25.
    f[0].Set_XYZ_32(1.5f, -2, 3);
    f[0].colour.rgba32 = 0x01020304u;
    f[0].uv[0].uv32 = {2048, -4096};
    f[0].uv[1].uv32 = {4096, 1024};
    f[1] = f[0];
    // A builder can be used again once End has closed its build; Begin starts a new list with its
    // own counts.
    b.Begin(0x30A, 0, PBT_DYNAMIC);
    b.AddStrip(2, f);
    list = b.End();
    ASSERT_NE(list, nullptr);
    Expect g;
    g.B(GX_TRIANGLESTRIP).H(2);
    for (int i = 0; i < 2; ++i)
        g.F(1.5f).F(-2).F(3).W(0x01020304u).F(0.5f).F(-1.0f).F(1.0f).F(0.25f);
    EXPECT_EQ(Bytes(Header(list)->Data(), g.mBytes.size()), g.mBytes);
}

TEST_F(PrimitiveBuilderTest, TheQuadOfFourReferencesWritesEveryTextureSetTheFormatNames)
{
    PRIM_VERTEX v[4];
    Quad(v);
    for (auto& q : v)
    {
        q.uv[1].uv32 = {4096, -2048};
        q.Set_UV_16(7, 8, 3);
    }
    PRIMITIVE_BUILDER b;
    // Set 0 as 16-bit, set 1 as floats, set 3 as 16-bit; set 2 absent.
    b.Begin(0x0000029A, 0, PBT_DYNAMIC);
    b.AddQuad(v[0], v[1], v[2], v[3]);
    const unsigned long* list = b.End();
    ASSERT_NE(list, nullptr);
    Expect e;
    e.B(GX_QUADS).H(4);
    for (const auto& q : v)
    {
        e.F(q.pos.xyz32.x).F(q.pos.xyz32.y).F(q.pos.xyz32.z).W(q.colour.rgba32);
        // One vertex mixes both coordinate sizes: set 0 as raw 16-bit values, set 1 as 4096 / 4096
        // = 1.0 and -2048 / 4096 = -0.5, set 3 raw again. Set 2 leaves no gap, so 7 and 8 follow
        // the floats directly.
        e.H(u16(q.uv[0].uv16s.u)).H(u16(q.uv[0].uv16s.v)).F(1.0f).F(-0.5f).H(7).H(8);
    }
    EXPECT_EQ(Bytes(Header(list)->Data(), e.mBytes.size()), e.mBytes);
    EXPECT_EQ(Header(list)->DataSize(), 160u); // 3 + 4 x 36 = 147
}

TEST_F(PrimitiveBuilderTest, TheDirectStripModeWritesWhatTheCallerSetsAndThePatchedCounts)
{
    PRIMITIVE_BUILDER b;
    b.Begin(0x2031, 0, PBT_DYNAMIC);
    // In this mode the caller writes each attribute itself, in stream order: position, normal,
    // then one Set_UV_16 call for each texture set. BeginStrip leaves the vertex count open and
    // keeps its address, and EndStrip fills it in.
    b.BeginStrip();
    ASSERT_NE(b.patch_strip_addr, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        b.Set_XYZ_16(0, SVECTOR4{s16(i), s16(2 * i), s16(-i), 99});
        b.Set_Normal(0, cVector(-1.9f, 127.5f, 300.0f)); // truncated, low byte kept
        b.Set_UV_16(0, s16(i), s16(-i));
        b.Set_UV_16(0, s16(10 * i), 4096);
    }
    b.EndStrip(3);
    b.BeginStrip();
    b.Set_XYZ_16(0, SVECTOR4{5, 6, 7, 0});
    b.Set_Normal(0, cVector(0, 0, 0));
    b.Set_UV_16(0, 1, 2);
    b.Set_UV_16(0, 3, 4);
    b.EndStrip(1);
    const unsigned long* list = b.End();
    ASSERT_NE(list, nullptr);
    Expect e;
    e.B(GX_TRIANGLESTRIP).H(3);
    // The fourth position component, 99, isn't written. The normal -1.9 truncates to -1, stored as
    // 0xFF; 127.5 becomes 127; 300 keeps its low byte, 300 - 256 = 44.
    for (int i = 0; i < 3; ++i)
        e.H(u16(i)).H(u16(2 * i)).H(u16(-i)).B(0xFF).B(127).B(44).H(u16(i)).H(u16(-i)).H(u16(10 * i)).H(4096);
    e.B(GX_TRIANGLESTRIP).H(1).H(5).H(6).H(7).B(0).B(0).B(0).H(1).H(2).H(3).H(4);
    const PRIMITIVE_HEADER* h = Header(list);
    EXPECT_EQ(Bytes(h->Data(), e.mBytes.size()), e.mBytes);
    // The header counts vertices from the numbers passed to EndStrip, 3 + 1.
    EXPECT_EQ(h->VertexCount(), 4u);
    EXPECT_EQ(h->Format(), 0x04002031u);
}

// Part of the builder's contract, one row each: what a build of one or two
// operations publishes.
struct BuildCase
{
    const char* name;
    unsigned long format;
    // Runs between Begin and End, so a row can combine several operations. It receives the four
    // vertices made by Quad.
    std::function<void(PRIMITIVE_BUILDER&, const PRIM_VERTEX*)> add;
    // Whether End returns a list. The fields below are checked only when it does.
    bool published;
    u32 vertexCount;
    u32 dataSize;
    std::vector<u8> prefix; // the first command bytes
};

TEST_F(PrimitiveBuilderTest, EdgeCasesOfTheBuilder)
{
    PRIM_VERTEX v[4];
    Quad(v);
    // Format 0x102 has float positions and one float set but no colour, so a vertex takes 20 bytes
    // and the triangle 3 + 3 x 20 = 63, padded to 64. Only the first vertex is spelled out.
    const Expect floatUv = Expect{}.B(GX_TRIANGLES).H(3).F(0).F(0).F(0.5f).F(0.5f).F(-1.0f);
    const std::vector<BuildCase> cases = {
        {"no add operation", 0x1A, [](PRIMITIVE_BUILDER&, const PRIM_VERTEX*) {}, false, 0, 0, {}},
        {"one quad in 0x1A",
         0x1A,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q) { b.AddQuad(q); },
         true,
         4,
         96,
         {GX_QUADS, 0, 4}},
        {"mixed texture sizes in a strip",
         0x112,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q) { b.AddStrip(4, q); },
         false,
         0,
         0,
         {}},
        {"mixed sizes, then a quad",
         0x112,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q)
         {
             // The strip is refused for its mixed sizes but does not spoil the build: the quad
             // after it is published, and the list starts with the quad's command and counts 4
             // vertices.
             b.AddStrip(4, q);
             b.AddQuad(q);
         },
         true,
         4,
         96,
         {GX_QUADS, 0, 4}},
        {"float coordinates of a triangle", 0x102,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q)
         {
             PRIM_VERTEX t[3] = {q[0], q[1], q[2]};
             t[0].uv[0].uv32 = {2048, -4096};
             b.AddTri(t);
         },
         true, 3, 64, floatUv.mBytes},
        {"mask 0x50 writes sets 0 to 2", 0x52,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q) { b.AddStrip(1, q); }, true, 1, 32,
         Expect{}.B(GX_TRIANGLESTRIP).H(1).F(0).F(0).F(0.5f).H(0).H(0).H(0).H(0).H(0).H(0).mBytes},
        // quirk: without float positions only command and count are written.
        {"a triangle without float positions",
         0x18,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q) { b.AddTri(q); },
         true,
         3,
         32,
         {GX_TRIANGLES, 0, 3, 0}},
        {"a quad without float positions",
         0x19,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q) { b.AddQuad(q); },
         true,
         4,
         32,
         {GX_QUADS, 0, 4, 0}},
        {"a quad of references without float positions",
         0x11,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q) { b.AddQuad(q[0], q[1], q[2], q[3]); },
         true,
         4,
         32,
         {GX_QUADS, 0, 4, 0}},
        {"a strip with a negative count",
         0x1A,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q)
         {
             // Unlike a strip with mixed sizes, a negative count drops the whole build, including
             // the valid quad added before it.
             b.AddQuad(q);
             b.AddStrip(-1, q);
         },
         false,
         0,
         0,
         {}},
        {"a strip of more vertices than a command holds",
         0x1A,
         [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q) { b.AddStrip(0x10000, q); },
         false,
         0,
         0,
         {}},
    };
    for (const BuildCase& c : cases)
    {
        // Names the row in any failure message, since every row runs through the same checks.
        SCOPED_TRACE(c.name);
        PRIMITIVE_BUILDER b;
        b.Begin(c.format, 0, PBT_DYNAMIC);
        c.add(b, v);
        const unsigned long* list = b.End();
        ASSERT_EQ(list != nullptr, c.published);
        if (list == nullptr)
            continue;
        const PRIMITIVE_HEADER* h = Header(list);
        EXPECT_EQ(h->VertexCount(), c.vertexCount);
        // The cast matters for the strip of one vertex: 1 - 2 wraps around in unsigned arithmetic,
        // and its low 16 bits, 0xFFFF, are the count expected in the header.
        EXPECT_EQ(h->PrimCount(), u16(c.vertexCount - 2));
        EXPECT_EQ(h->DataSize(), c.dataSize);
        EXPECT_EQ(Bytes(h->Data(), c.prefix.size()), c.prefix);
    }
}

TEST_F(PrimitiveBuilderTest, AStreamEightBytesPastABoundaryStartsTheBuildTwentyFourLater)
{
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER b;
    // Takes 8 bytes at a 32-byte boundary, so the write pointer ends up 8 past one. Begin must
    // then skip 24 bytes, because a list has to start on a boundary.
    ASSERT_NE(Scene::StreamAlloc(8, 32), nullptr);
    u8* const past = Scene::PrimDmaDataPtr;
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(past) % 32, 8u);
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    EXPECT_EQ(b.displayliststart, past + 24);
    b.AddTri(v);
    const unsigned long* list = b.End();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Header(list)->PrimCount(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Scene::PrimDmaDataPtr) % 32, 0u);
    // The triangle takes 3 + 3 x 20 = 63 bytes, padded to 64. The pointer moves 32 + 64 = 96 from
    // an aligned start, so it stays aligned for the next list.
    EXPECT_EQ(Scene::PrimDmaDataPtr, b.displayliststart + 32 + Header(list)->DataSize());
}

TEST_F(PrimitiveBuilderTest, AStreamCopyIsAlignedAndRefusedLikeAnyStreamWrite)
{
    const u8 bytes[5] = {1, 2, 3, 4, 5};
    ASSERT_NE(Scene::StreamAlloc(8, 32), nullptr);
    u8* const copy = Scene::StreamCopy(bytes, sizeof bytes, 32);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy) % 32, 0u);
    EXPECT_EQ(std::memcmp(copy, bytes, sizeof bytes), 0);
    // The pointer moves by the 5 bytes copied, without rounding up; alignment is applied at the
    // start of the next write.
    EXPECT_EQ(Scene::PrimDmaDataPtr, copy + sizeof bytes);
    // The counter runs on across writes, so it is compared with this earlier value. The two
    // refusals that follow, a bad alignment and an open build, each add one.
    const u32 refused = Scene::GetRefusedWrites();
    EXPECT_EQ(Scene::StreamCopy(bytes, sizeof bytes, 3), nullptr); // not a power of two
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER b;
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    EXPECT_EQ(Scene::StreamCopy(bytes, sizeof bytes, 32), nullptr); // the stream is the build's
    EXPECT_EQ(Scene::GetRefusedWrites(), refused + 2);
    // The refused copy has not disturbed the open build, which still takes its quad and is
    // published.
    b.AddQuad(v);
    EXPECT_NE(b.End(), nullptr);
}

TEST_F(PrimitiveBuilderTest, ARefusedBuilderStaysClosedAndLeavesTheOpenBuildAlone)
{
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER a, b;
    EXPECT_EQ(a.End(), nullptr); // no Begin
    a.Begin(0x1A, 0, PBT_DYNAMIC);
    a.AddQuad(v);
    b.Begin(0x1A, 0, PBT_DYNAMIC); // one build at a time in the program
    EXPECT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 1u);
    EXPECT_EQ(b.displayliststart, nullptr);
    // After the refused Begin these calls must do nothing. If one of them wrote to the stream, the
    // byte and vertex counts of the first builder's list would be wrong.
    b.AddQuad(v);
    b.AddStrip(4, v);
    b.BeginStrip();
    b.Set_XYZ_32(0, cVector(1, 2, 3));
    EXPECT_EQ(b.End(), nullptr);
    EXPECT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 1u); // the other build is still open
    a.AddQuad(v);
    const unsigned long* list = a.End();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Header(list)->VertexCount(), 8u);
    // Each quad has its own command: 2 x 83 = 166 bytes, padded to 192. Nothing from the refused
    // builder is counted.
    EXPECT_EQ(Header(list)->DataSize(), 192u);
    EXPECT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 0u);
}

TEST_F(PrimitiveBuilderTest, ABuilderLeftOpenIsDroppedAndLetsTheNextBuildBegin)
{
    PRIM_VERTEX v[4];
    Quad(v);
    u8* const stream = Scene::PrimDmaDataPtr;
    const u32 dropped = PRIMITIVE_BUILDER::GetDroppedCount();
    {
        PRIMITIVE_BUILDER forgotten;
        forgotten.Begin(0x1A, 0, PBT_DYNAMIC);
        forgotten.AddQuad(v);
    }
    EXPECT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 0u);
    EXPECT_EQ(PRIMITIVE_BUILDER::GetDroppedCount(), dropped + 1);
    // The pointer may stay up to 31 bytes further on, since Begin first moved it to a 32-byte
    // boundary.
    EXPECT_LE(Scene::PrimDmaDataPtr - stream, 31); // its bytes are given back
    PRIMITIVE_BUILDER b;
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    b.AddQuad(v);
    EXPECT_NE(b.End(), nullptr);
}

TEST_F(PrimitiveBuilderTest, StreamWritesWaitWhileABuildIsOpenAndABuildDoesNotOutliveItsFrame)
{
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER b;
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    const u32 refused = Scene::GetRefusedWrites();
    EXPECT_EQ(Scene::StreamAlloc(64, 32), nullptr); // the stream is the build's until End
    EXPECT_EQ(Scene::GetRefusedWrites(), refused + 1);
    b.AddQuad(v);
    ASSERT_NE(b.End(), nullptr);
    EXPECT_NE(Scene::StreamAlloc(64, 32), nullptr);

    b.Begin(0x1A, 0, PBT_DYNAMIC);
    b.AddQuad(v);
    Scene::End(false);
    // Read after the frame has ended, so the increase checked below comes from End itself: it
    // finds its frame gone, returns null and counts the drop.
    const u32 dropped = PRIMITIVE_BUILDER::GetDroppedCount();
    EXPECT_EQ(b.End(), nullptr);
    EXPECT_EQ(PRIMITIVE_BUILDER::GetDroppedCount(), dropped + 1);
    // Outside a frame dynamic builds are refused.
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    EXPECT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 0u);
    EXPECT_EQ(b.End(), nullptr);
}

TEST_F(PrimitiveBuilderTest, AFullStreamDropsTheBuildAndTheNextFrameHasRoomAgain)
{
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER b;
    const u32 dropped = PRIMITIVE_BUILDER::GetDroppedCount();
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    u8* const start = b.displayliststart;
    u32 quads = 0;
    // One quad more than the whole buffer could hold, so the build overflows however much was free
    // at the start. With 830 bytes it would be 11 quads, or 913 bytes. Adding to a full build must
    // do no harm, because the loop never checks for it.
    while (quads < Scene::PrimBufferSize / 83 + 1)
    {
        b.AddQuad(v);
        ++quads;
    }
    EXPECT_EQ(b.End(), nullptr);
    EXPECT_EQ(PRIMITIVE_BUILDER::GetDroppedCount(), dropped + 1);
    // Dropping the build moves the pointer back to the build's aligned start, so the next one fits
    // even within the same frame.
    EXPECT_EQ(Scene::PrimDmaDataPtr, start); // the bytes are given back
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    b.AddQuad(v);
    EXPECT_NE(b.End(), nullptr);
    Scene::End(false);
    ASSERT_TRUE(Scene::Begin());
    b.Begin(0x1A, 0, PBT_DYNAMIC);
    b.AddQuad(v);
    EXPECT_NE(b.End(), nullptr);
}

TEST_F(PrimitiveBuilderTest, StaticBuildsStopAtTheirBufferOfTenThousandTwoHundredAndFortyBytes)
{
    PRIM_VERTEX v[4];
    Quad(v);
    PRIMITIVE_BUILDER b;
    u8* const stream = Scene::PrimDmaDataPtr;
    // 10,240 bytes hold the header and 122 quads (32 + 122 x 83 = 10,158).
    for (u32 quads : {122u, 123u})
    {
        b.Begin(0x1A, 0, PBT_STATIC);
        EXPECT_EQ(b.displayliststart, PRIMITIVE_BUILDER::temp_static_buffer);
        EXPECT_EQ(b.static_buffer_inuse, 1u);
        for (u32 i = 0; i < quads; ++i)
            b.AddQuad(v);
        const unsigned long* list = b.End();
        // The in-use mark is cleared whether the build was published or dropped; otherwise one
        // overflow would block later static builds.
        EXPECT_EQ(b.static_buffer_inuse, 0u);
        if (quads == 122)
        {
            ASSERT_NE(list, nullptr);
            EXPECT_LE(Header(list)->DataSize() + 32, PRIMITIVE_BUILDER::kStaticBufferBytes);
        }
        else
        {
            EXPECT_EQ(list, nullptr);
        }
    }
    EXPECT_EQ(Scene::PrimDmaDataPtr, stream); // static builds leave the stream alone
}

TEST(GXDisplayList, TheReaderRefusesWhatItCannotWalk)
{
    u8 list[64] = {};
    list[0] = GX_QUADS;
    // The count is the big-endian pair at bytes 1 and 2. Four vertices need 80 bytes, but only 64
    // - 3 = 61 are left after the command.
    list[2] = 4; // four vertices of 20 bytes do not fit 61 bytes
    GXVertex out[8];
    u32 n = 0;
    EXPECT_FALSE(GXReadDisplayList(list, sizeof list, 0x1A, out, 8, n));
    list[2] = 2;
    // Two vertices end at byte 3 + 40 = 43, and the zero bytes after them are read as padding.
    EXPECT_TRUE(GXReadDisplayList(list, sizeof list, 0x1A, out, 8, n));
    EXPECT_EQ(n, 2u);
    EXPECT_FALSE(GXReadDisplayList(list, sizeof list, 0x1A, out, 1, n));   // no room
    EXPECT_FALSE(GXReadDisplayList(list, sizeof list, 0x6002, out, 8, n)); // normals: not read here
    list[0] = 0x42;
    EXPECT_FALSE(GXReadDisplayList(list, sizeof list, 0x1A, out, 8, n));
}

} // namespace
