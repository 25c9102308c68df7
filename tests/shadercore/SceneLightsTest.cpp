/*
 * Checks what lights, environment reflections and blend shapes leave in a frame's primitive
 * stream, comparing bytes and words with hand-worked values. Most tests allocate from the stream,
 * so they need an open frame, and several depend on what was allocated just before. A reflection
 * test first adds a 64-byte environment block, then hands it with a source primitive to the
 * conversion, which builds a new primitive and leaves the source to be compared. The last fixture
 * goes one level up: it submits records through Scene::AddPrimitive and looks at what the region's
 * list then holds.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/gx/GX.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveModifier.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"
#include "shadercore/SceneReflection.h"
#include "tests/shadercore/MaterialTestSupport.h"
#include "tests/shadercore/PrimitiveTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

using SceneTest::PrimWriter;

// The index counts 32-bit words, not bytes, and the stream is big-endian: Word(head, 3) joins
// bytes 12 to 15 with byte 12 on top.
u32 Word(const u8* p, u32 index)
{
    return Bytes::LoadBE32(p + 4 * index);
}

// Soft diffuse and ambient are zeroed after Begin, so a test's expected words come only from the
// lights and colours it sets itself.
cSceneLights EmptyLights()
{
    cSceneLights l;
    l.Begin();
    l.m_SoftDiffuse = 0;
    l.m_AmbientColour = cVector(0, 0, 0, 0);
    return l;
}

class SceneLightsTest : public SceneTest::InFrameTest
{
protected:
    // A primitive copied into the frame's stream (console memory).
    static PRIMITIVE_HEADER* InStream(const PrimWriter& w)
    {
        // The header takes 32 bytes and the padded commands follow it. The first position of a
        // primitive without matrix indices is therefore at 32 + 1 (opcode) + 2 (vertex count) =
        // 35, the offset the blend shape runs use.
        const u32 bytes = 32 + w.PaddedSize();
        u8* p = Scene::StreamAlloc(bytes, 32);
        EXPECT_NE(p, nullptr);
        return p != nullptr ? w.Write(p, bytes) : nullptr;
    }
};

// Colour channels scale by 128 and alpha by 255, both cut to 0..255. So 0.5 gives 64 and 127
// (127.5 loses its fraction), 2.0 would give 256 and stops at 255, and -1 stops at 0.
TEST_F(SceneLightsTest, ColoursCountOneAsTheEnginesFullScale)
{
    const struct
    {
        float in;
        u8 colour, alpha;
    } cases[] = {{1.0f, 128, 255}, {2.0f, 255, 255}, {3.5f, 255, 255},
                 {0.5f, 64, 127},  {0, 0, 0},        {-1, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.in);
        cSceneLights l = EmptyLights();
        l.m_AmbientColour = cVector(c.in, c.in, c.in, c.in);
        l.m_NumDirectionalLights = 1;
        // Green stays 0 while the other channels carry the value, so a swapped channel order shows
        // up in the light's colour word.
        l.m_DirectionalLight[0] = {cVector(c.in, 0, c.in, c.in), cVector(0, 0, -1)};
        const u8* head = Scene::Add_Lights(l, 1.0f);
        ASSERT_NE(head, nullptr);
        // Red is in the top byte and alpha in the lowest: an input of 0.5 packs to 0x4040407F.
        const u32 grey = (u32{c.colour} << 24) | (u32{c.colour} << 16) | (u32{c.colour} << 8) | c.alpha;
        EXPECT_EQ(SceneLightSet::AmbientColour(head), grey);
        // Light objects follow the 64-byte head, and word 3 of an object is its colour. For 0.5
        // that is 0x4000407F.
        EXPECT_EQ(Word(head + 64, 3), (u32{c.colour} << 24) | (u32{c.colour} << 8) | c.alpha);
    }
}

TEST_F(SceneLightsTest, AnEmptySetIsItsHeadAlone)
{
    cSceneLights l = EmptyLights();
    l.m_AmbientColour = cVector(0.25f, 0.5f, 1.0f, 1.0f);
    const u8* head = Scene::Add_Lights(l, 1.0f);
    ASSERT_NE(head, nullptr);
    // Alignment is measured from the stream's base, not from the host address, whose own alignment
    // does not matter here.
    EXPECT_EQ((head - Scene::PrimDmaDataBase) % 64, 0);
    EXPECT_EQ(SceneLightSet::LightMask(head), 0u);
    // 0.25, 0.5 and 1.0 times 128 are 0x20, 0x40 and 0x80; alpha 1.0 is 0xFF.
    EXPECT_EQ(SceneLightSet::AmbientColour(head), 0x204080FFu);
    for (u32 i = 2; i < 16; ++i)
        EXPECT_EQ(Word(head, i), 0u);
    // The stream moved on by one 64-byte block, so no room was taken for light objects.
    EXPECT_EQ(Scene::PrimDmaDataPtr, head + 64);
    EXPECT_EQ(SceneLightSet::Load(head), 0u);
}

TEST_F(SceneLightsTest, FourDirectionalLightsAndASpecularOneLoadOnlyTheFirstFour)
{
    cSceneLights l = EmptyLights();
    l.m_NumDirectionalLights = 4;
    for (u32 i = 0; i < 4; ++i)
        l.m_DirectionalLight[i] = {cVector(1, 1, 1, 1), cVector(float(i), 1, 0)};
    l.m_NumSpecularLights = 1;
    l.m_SpecularLight[0] = {cVector(2, 2, 2, 1), cVector(0, 0, -1), cVector(0, 0.5f, 0.5f), 16};
    const u8* head = Scene::Add_Lights(l, 0.5f);
    ASSERT_NE(head, nullptr);
    // The low half of the mask has a bit for each directional object and the high half one for
    // each specular object, both numbered by object. Objects 0 to 3 give 0xF and the specular
    // object 4 gives 0x10 << 16.
    EXPECT_EQ(SceneLightSet::LightMask(head), 0x0010000Fu);
    // Six blocks: the head, four directional objects and one specular.
    EXPECT_EQ(Scene::PrimDmaDataPtr, head + 64 * 6);
    // Directional light 2 sits far along its direction.
    const u8* third = head + 64 * 3;
    // Words 10 to 12 are the position. The direction (2, 1, 0) is multiplied by the 0.5 given to
    // Add_Lights and by 1.0e12, so x is 1.0e12 and y half of that.
    EXPECT_EQ(Bytes::BitsToFloat(Word(third, 10)), 2.0f * 0.5f * 1.0e12f);
    EXPECT_EQ(Bytes::BitsToFloat(Word(third, 11)), 0.5f * 1.0e12f);
    // The specular object is the fifth: its colour, attenuation and half-angle.
    const u8* spec = head + 64 * 5;
    EXPECT_EQ(Word(spec, 3), 0xFFFFFFFFu);
    // Three angle terms, then three distance terms. The exponent 16 enters as 16 / 2 = 8 and 1 - 8
    // = -7.
    const float attn[6] = {0, 0, 1, 8, 0, -7};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(Bytes::BitsToFloat(Word(spec, 4 + i)), attn[i]) << i;
    // Word 14 is the y of the half-angle. It is stored as given: the scale of 0.5 that the
    // directional position gets would have made it 0.25.
    EXPECT_EQ(Bytes::BitsToFloat(Word(spec, 14)), 0.5f);
    // quirk: only GX_LIGHT0..3 are loaded at draw time.
    EXPECT_EQ(SceneLightSet::Load(head), u32{GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT2 | GX_LIGHT3});
}

TEST_F(SceneLightsTest, MoreThanFourDirectionalLightsAreClampedAndTheSpecularFollowsThem)
{
    cSceneLights l = EmptyLights();
    l.m_NumDirectionalLights = 9;
    for (auto& d : l.m_DirectionalLight)
        d = {cVector(1, 0, 0, 1), cVector(0, 1, 0)};
    l.m_NumSpecularLights = 1;
    l.m_SpecularLight[0] = {cVector(1, 1, 1, 1), cVector(0, 0, -1), cVector(0, 0, 1), 2};
    const u8* head = Scene::Add_Lights(l, 1.0f);
    ASSERT_NE(head, nullptr);
    // Nine lights are asked for and four are kept, so the specular light is still object 4 and the
    // mask equals that of a set with exactly four.
    EXPECT_EQ(SceneLightSet::LightMask(head), 0x0010000Fu);
    EXPECT_EQ(Scene::PrimDmaDataPtr, head + 64 * 6);

    // With one directional light the specular is object 2 and is loaded.
    l.m_NumDirectionalLights = 1;
    // The same cSceneLights is added again as a new set. Specular bits move with the object
    // number: object 1 gives 0x2 << 16.
    head = Scene::Add_Lights(l, 1.0f);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(SceneLightSet::LightMask(head), 0x00020001u);
    EXPECT_EQ(SceneLightSet::Load(head), u32{GX_LIGHT0 | GX_LIGHT1});
}

TEST_F(SceneLightsTest, EnvironmentDataIsTheNormalTransformWithRayScaleAndCamera)
{
    // The 9s and the last row (10, 11, 12) are values that must not turn up in the output: only
    // the upper 3 × 3 part is taken, and the fourth column and row are filled with the ray scale
    // and the camera.
    cMatrix m(cVector(1, 2, 3, 9), cVector(4, 5, 6, 9), cVector(7, 8, 9, 9), cVector(10, 11, 12, 1));
    const u8* env = Scene::Add_EnvReflection(cVector(-1, -2, -3), m, cVector(0.5f, 0.25f, 2), true, 7);
    ASSERT_NE(env, nullptr);
    float d[4][4];
    // The reflection block holds floats in host order, as the conversion reads them on the CPU, so
    // it is copied out directly. The spherical block below is big-endian and is read with Word.
    std::memcpy(d, env, sizeof d);
    const float expect[4][4] = {{1, 2, 3, 0.5f}, {4, 5, 6, 0.25f}, {7, 8, 9, 2}, {-1, -2, -3, 1}};
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c)
            EXPECT_EQ(d[r][c], expect[r][c]) << r << c;

    const u8* sph = Scene::Add_EnvSpherical(cVector(0, 0, 0), m, false, 1);
    ASSERT_NE(sph, nullptr);
    // Rows of first, second and negated third components; no translation.
    const float rows[3][4] = {{1, 4, 7, 0}, {2, 5, 8, 0}, {-3, -6, -9, -0.0f}};
    // The float comparison treats -0.0 and 0 as equal, so the sign of the last zero in row three
    // is not checked.
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 4; ++c)
            EXPECT_EQ(Bytes::BitsToFloat(Word(sph, 4 * r + c)), rows[r][c]) << r << c;
}

// The ray is turned by the matrix, reflected if there is a normal (components / 128) and
// normalised; then 1 is taken from z and the result normalised again to h. U = 2048 + 2048 h_x and
// V = 2048 - 2048 h_y, fractions dropped. For h_x = 0.7071, U = 3496.15, kept as 3496.
TEST(SceneReflection, CoordinatesMatchHandValues)
{
    const float I[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}};
    const float scaled[4][4] = {{1, 0, 0, 2}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    // The position multiplies the rows from the left, so x = 1 picks the row (0, 1, 0) and the ray
    // points along +y: V = 2048 - 1448.15 = 599.85, kept as 599. The transposed order would point
    // it along -y.
    const float turned[4][4] = {{0, 1, 0, 1}, {-1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}};
    const struct
    {
        const char* name;
        const float (*D)[4];
        float P[3];
        s8 N[3];
        u16 U, V;
    } cases[] = {
        {"along x", I, {1, 0, 0}, {0, 0, 0}, 3496, 2048},      // h = (1, 0, -1) / sqrt 2
        {"along y and z", I, {0, 3, 4}, {0, 0, 0}, 2048, 105}, // h_y = 0.6 / sqrt 0.4
        {"reflected by -z", I, {0, 0, 2}, {0, 0, -128}, 2048, 2048},
        {"reflected, then y", I, {0, 4, -3}, {0, 0, 127}, 2048, 223},
        {"back to the viewer", I, {0, 0, -1}, {0, 0, 127}, 2048, 2048}, // h has no length
        {"ray scale and camera", scaled, {3, 0, 0}, {0, 0, 0}, 3496, 2048},
        {"turned by the transform", turned, {1, 0, 0}, {0, 0, 0}, 2048, 599},
        {"no ray at all", I, {0, 0, 0}, {0, 0, 0}, 2048, 2048},
    };
    // A normal of 127 is 0.992, not 1, so the reflected ray is a little short until it is
    // normalised. That is why "reflected, then y" expects V = 223 and not the 216 of an exact unit
    // normal.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        u16 U = 0, V = 0;
        EnvReflectionCoordinates(c.D, c.P, c.N, U, V);
        EXPECT_EQ(U, c.U);
        EXPECT_EQ(V, c.V);
    }
}

TEST_F(SceneLightsTest, APrimitiveWithItsOwnVerticesIsRebuiltInStripsWithTheReflectionInSetOne)
{
    cMatrix ident;
    ident.BuildIdentity();
    const u8* env = Scene::Add_EnvReflection(cVector(0, 0, 0), ident, cVector(1, 1, 1), false, 1);
    ASSERT_NE(env, nullptr);
    // 16-bit positions (x = 0xFFFF is 65535, not -1), normals, set 0: a strip
    // of two vertices and a triangle command of one, rebuilt as two strips.
    PrimWriter w(0x2011, 3);
    // 0x98 opens a triangle strip and 0x90 separate triangles. Vertices are position, normal, set
    // 0. The first one's x, taken as -1, would give U = 599 instead of the expected 3496.
    w.B(0x98).H(2).H(0xFFFF).H(0).H(0).B(0).B(0).B(0).H(11).H(12);
    w.H(0).H(3).H(4).B(0).B(0).B(0).H(13).H(14);
    w.B(0x90).H(1).H(0).H(0).H(2).B(0).B(0).B(0x80).H(15).H(16);
    const PRIMITIVE_HEADER* src = InStream(w);
    ASSERT_NE(src, nullptr);
    for (bool lit : {false, true})
    {
        SCOPED_TRACE(lit);
        const PRIMITIVE_HEADER* out = EnvReflectionPrimitive(src, lit, nullptr, env);
        ASSERT_NE(out, nullptr);
        // Format bit 0x2000 stands for the normals. They are needed to compute the reflection
        // either way, but stay in the result only when it is lit.
        EXPECT_EQ(out->Format(), lit ? 0x04002031u : 0x04000031u);
        EXPECT_EQ(out->VertexCount(), 3u);
        PRIMITIVE_DESCRIPTION d;
        PRIMITIVE_DESCRIPTION_BUILDER().Build(&d, out, nullptr);
        PRIMITIVE_MODIFIER m;
        std::vector<std::array<u16, 5>> seen;
        std::string starts;
        for (bool more = m.Begin(&d, ~0u, 0); more; more = m.NextVertex())
        {
            PRIM_VERTEX v{};
            ASSERT_TRUE(m.GetCurrentVertex(v));
            starts += m.mStartOfStrip ? 'S' : '.';
            // Set 1 follows set 0 in the vertex: 4 bytes before the next.
            const u8* set1 = m.CurrentDataPtr_pos + m.CurrentDataPtr_vert_step - 4;
            seen.push_back({u16(v.pos.xyz16.x), u16(v.uv[0].uv16s.u), u16(v.uv[0].uv16s.v),
                            Bytes::LoadBE16(set1), Bytes::LoadBE16(set1 + 2)});
        }
        // The triangle command opens a strip of its own instead of joining the two vertices before
        // it.
        EXPECT_EQ(starts, "S.S");
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0], (std::array<u16, 5>{0xFFFF, 11, 12, 3496, 2048}));
        EXPECT_EQ(seen[1], (std::array<u16, 5>{0, 13, 14, 2048, 105}));
        EXPECT_EQ(seen[2], (std::array<u16, 5>{0, 15, 16, 2048, 2048})); // along z: the map's centre
    }
}

TEST_F(SceneLightsTest, AnIndexedPrimitiveKeepsItsCommandsBehindAHeaderMarkedI)
{
    cMatrix ident;
    ident.BuildIdentity();
    const u8* env = Scene::Add_EnvReflection(cVector(0, 0, 0), ident, cVector(1, 1, 1), false, 1);
    // Float positions, set 0 as 16-bit, set 1 by a shared 16-bit index.
    PrimWriter w(0x08000032, 2);
    // Each vertex ends with its index into set 1, here 0 and 1. The positions (1, 0, 0) and (0, 3,
    // 4) have known coordinates from the hand values above.
    w.B(0x98).H(2).F(1).F(0).F(0).H(1).H(2).H(0).F(0).F(3).F(4).H(3).H(4).H(1);
    const PRIMITIVE_HEADER* src = InStream(w);
    ASSERT_NE(src, nullptr);
    const u8* out = reinterpret_cast<const u8*>(EnvReflectionPrimitive(src, false, nullptr, env));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], 'I');
    // Only the first byte differs in the first 20 bytes of the header; the words after them are
    // replaced.
    EXPECT_EQ(std::memcmp(out + 1, src->mBytes + 1, 19), 0);
    // Word 8 points back at the source's commands, which are not copied, so the source must live
    // as long as the new header is drawn.
    EXPECT_EQ(Word(out, 8), OSHostToConsole(src->Data()));
    // Word 5 is the address of the coordinate table at out + 64, as a physical address without the
    // 0x80000000 base. The table has one word for each index, U in the high half, so words 16 and
    // 17 are entries 0 and 1.
    EXPECT_EQ(Word(out, 5), OSHostToConsole(out + 64) - 0x80000000u);
    EXPECT_EQ(Word(out, 16), (3496u << 16) | 2048u);
    EXPECT_EQ(Word(out, 17), (2048u << 16) | 105u);
}

TEST_F(SceneLightsTest, SkinnedPrimitivesAreNotConvertedAndKeepTheirPlaceInAnInstanceList)
{
    cMatrix ident;
    ident.BuildIdentity();
    u8* env = Scene::StreamAlloc(128, 64);
    ASSERT_NE(env, nullptr);
    const u8* e0 = Scene::Add_EnvReflection(cVector(0, 0, 0), ident, cVector(1, 1, 1), false, 1);
    // The two allocations must be adjacent: env is room for two 64-byte blocks, one for each
    // instance, and both are filled from the block that follows them.
    ASSERT_EQ(e0, env + 128);
    std::memcpy(env, e0, 64);
    std::memcpy(env + 64, e0, 64);
    PrimWriter plain(0x02, 1);
    plain.B(0x98).H(1).F(1).F(0).F(0);
    PrimWriter skinned(0x20002, 1);
    // A skinned vertex begins with a matrix index byte, which format bit 0x20000 announces.
    skinned.B(0x98).H(1).B(0).F(1).F(0).F(0);
    const PRIMITIVE_HEADER* a = InStream(plain);
    const PRIMITIVE_HEADER* b = InStream(skinned);
    EXPECT_EQ(EnvReflectionPrimitive(b, false, nullptr, env), nullptr);

    u8* list = Scene::StreamAlloc(32, 64);
    ASSERT_NE(list, nullptr);
    list[0] = 'M';
    list[1] = 'H';
    // The count is at byte 2 and the entries start at byte 16, 8 bytes apart, so the primitives
    // are words 4 and 6.
    Bytes::StoreBE16(list + 2, 2);
    Bytes::StoreBE32(list + 16, OSHostToConsole(b));
    Bytes::StoreBE32(list + 24, OSHostToConsole(a));
    // The result counts converted entries, not list entries. The skinned one comes first to show
    // that it neither stops the walk nor shifts the entry after it.
    EXPECT_EQ(EnvReflectionInstancedPrimitive(list, false, nullptr, env), 1u);
    EXPECT_EQ(Word(list, 4), OSHostToConsole(b));
    const u32 converted = Word(list, 6);
    EXPECT_NE(converted, OSHostToConsole(a));
    ASSERT_TRUE(OSIsConsoleRange(converted, 32));
    EXPECT_EQ(static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(converted))->Format(), 0x04000032u);
}

TEST_F(SceneLightsTest, BlendShapesAddWeightedDeltasInsideThePrimitive)
{
    // Three 16-bit positions of a strip, at 35, 45 and 55 (stride 10: each
    // vertex carries 4 more bytes).
    PrimWriter w(0x11, 3);
    w.B(0x98).H(3);
    for (int i = 0; i < 3; ++i)
        w.H(100).H(200).H(0xFFFF).H(0).H(0);
    PRIMITIVE_HEADER* prim = InStream(w);
    ASSERT_NE(prim, nullptr);
    std::vector<u8> runs;
    auto word = [&runs](u32 v)
    {
        for (int s = 24; s >= 0; s -= 8)
            runs.push_back(u8(v >> s));
    };
    auto half = [&runs](s16 v)
    {
        runs.push_back(u8(u16(v) >> 8));
        runs.push_back(u8(v));
    };
    // A run word holds the vertex count in its top 6 bits, the stride in the next 6 and the byte
    // offset from the header in the low 20. The deltas follow, three for each vertex.
    word((2u << 26) | (10u << 20) | 35u); // vertices 0 and 1
    half(3), half(-3), half(1);
    half(4), half(-1), half(0);
    PRIMITIVE_BLENDSHAPE bs{runs.data(), static_cast<u32>(runs.size())};
    ASSERT_TRUE(Scene::ApplyBlendshape(prim, bs, 0.5f));
    auto pos = [prim](int v, int c)
    { return s16(Bytes::LoadBE16(reinterpret_cast<const u8*>(prim) + 35 + 10 * v + 2 * c)); };
    // Half of each delta, rounded down: 1.5 -> 1, -1.5 -> -2, 0.5 -> 0.
    EXPECT_EQ(pos(0, 0), 101);
    EXPECT_EQ(pos(0, 1), 198);
    EXPECT_EQ(pos(0, 2), -1);
    EXPECT_EQ(pos(1, 0), 102);
    // -1 × 0.5 = -0.5 goes down to -1, hence 199; rounding towards zero would leave 200.
    EXPECT_EQ(pos(1, 1), 199);
    EXPECT_EQ(pos(2, 0), 100); // not in the run

    // Float positions: position += delta x weight.
    PrimWriter fw(0x02, 1);
    fw.B(0x98).H(1).F(1).F(2).F(3);
    PRIMITIVE_HEADER* fprim = InStream(fw);
    std::vector<u8> frun;
    // The stride is left 0, which does not matter for a run of one vertex. Float deltas take 12
    // bytes a vertex instead of 6.
    for (u32 v :
         {(1u << 26) | 35u, Bytes::FloatToBits(1.0f), Bytes::FloatToBits(-4.0f), Bytes::FloatToBits(0.0f)})
        for (int s = 24; s >= 0; s -= 8)
            frun.push_back(u8(v >> s));
    ASSERT_TRUE(Scene::ApplyBlendshape(fprim, PRIMITIVE_BLENDSHAPE{frun.data(), u32(frun.size())}, 0.25f));
    EXPECT_EQ(Bytes::BitsToFloat(Bytes::LoadBE32(reinterpret_cast<const u8*>(fprim) + 35)), 1.25f);
    EXPECT_EQ(Bytes::BitsToFloat(Bytes::LoadBE32(reinterpret_cast<const u8*>(fprim) + 39)), 1.0f);
}

TEST_F(SceneLightsTest, BlendShapeRunsOutsideTheCopyChangeNothing)
{
    PrimWriter w(0x11, 1);
    w.B(0x98).H(1).H(100).H(200).H(300).H(0).H(0);
    PRIMITIVE_HEADER* prim = InStream(w);
    ASSERT_NE(prim, nullptr);
    const u8* const bytes = reinterpret_cast<const u8*>(prim);
    const std::vector<u8> before(bytes, bytes + 64);
    auto run = [](u32 head, u32 deltas)
    {
        // Filling with 1 makes each delta 0x0101 = 257, so at weight 1 a stray write cannot go
        // unnoticed.
        std::vector<u8> r(4 + deltas * 6, 1);
        Bytes::StoreBE32(r.data(), head);
        return r;
    };
    const struct
    {
        const char* name;
        std::vector<u8> runs;
    } cases[] = {
        {"past the data", run((1u << 26) | 60u, 1)},  // 60 + 6 > 32 + 32
        {"into the header", run((1u << 26) | 4u, 1)}, // the header is not positions
        {"strided past the data", run((3u << 26) | (20u << 20) | 35u, 3)},
        {"fewer deltas than vertices", run((2u << 26) | 35u, 1)},
        {"a cut-off run word", {0, 0}},
        {"a good run, then a bad one",
         [&run]
         {
             // The first run alone would be applied. Its deltas must not remain when a later run
             // is bad, so a caller that gets false still has the primitive as it was.
             std::vector<u8> r = run((1u << 26) | 35u, 1);
             const std::vector<u8> bad = run((1u << 26) | 0xFFFFFu, 1);
             r.insert(r.end(), bad.begin(), bad.end());
             return r;
         }()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            Scene::ApplyBlendshape(prim, PRIMITIVE_BLENDSHAPE{c.runs.data(), u32(c.runs.size())}, 1.0f));
        // All cases share one primitive, so a change made by one would also fail the comparisons
        // of those after it.
        EXPECT_EQ(std::vector<u8>(bytes, bytes + 64), before);
    }
}

} // namespace

namespace
{

// Submissions of records with the reflection flag, the conversion installed.
class ReflectedSubmission : public MaterialTest::Materials
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        MaterialTest::Materials::SetUp();
        ASSERT_TRUE(Scene::Begin());
        mRegion = RenderRegionManager::Create("env", 0, 0, 320, 224, 0x36, -1, 7, 48, 400, 300);
        RenderRegionManager::SetActiveRenderRegion(mRegion);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp stopped at a failed assertion, so the frame
        // may not be open. The test leaves its frame open, and it is ended here before the
        // materials go.
        if (Scene::in_scene.load())
            Scene::End(false);
        MaterialTest::Materials::TearDown();
    }
    // The first record listed for the material.
    const Scene::PrimitiveParameters* Listed(short material) const
    {
        return RenderRegionManager::PrimitiveList_list[mRegion].start[material];
    }

    long mRegion = -1;
};

TEST_F(ReflectedSubmission, ARecordGetsItsReflectedPrimitiveAndASkinnedOneDrawsWithoutIt)
{
    cMatrix ident;
    ident.BuildIdentity();
    const u8* env = Scene::Add_EnvReflection(cVector(0, 0, 0), ident, cVector(1, 1, 1), false, 1);
    ASSERT_NE(env, nullptr);
    const struct
    {
        const char* name;
        u32 format;
        bool converted;
    } cases[] = {{"float positions and normals", 0x2002, true}, {"skinned", 0x22002, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrimWriter w(c.format, 1);
        w.B(0x98).H(1);
        // The matrix index has to come before the position, or the vertex would not match its
        // format.
        if (c.format & PRIMFMT_MATRIX_INDEX)
            w.B(0);
        w.F(1).F(0).F(0).B(0).B(0).B(0);
        u8* src = Scene::StreamAlloc(64, 32);
        ASSERT_NE(src, nullptr);
        w.Write(src, 64);
        const short m = EngineMaterialManager::_Register_Material(
            MaterialTest::Textures::Handle(5 + c.converted), 10, 0, 0, "env");
        ASSERT_GT(m, 1);
        Scene::PrimitiveParameters p;
        p.Init();
        p.prim = OSHostToConsole(src);
        p.flags = Scene::kFlagEnvReflection | 0x4u;
        p.matref2 = OSHostToConsole(env);
        // 4 is a marker: it survives when the primitive is converted, and the skinned record puts
        // the material back to 1.
        EngineMaterialManager::GetMaterial(m)->pixel_shader_handle = 4;
        Scene::AddPrimitive(m, p);
        const Scene::PrimitiveParameters* r = Listed(m);
        ASSERT_NE(r, nullptr);
        // The list holds its own record, so p still has the submitted values to compare with. A
        // converted record gets a new primitive and loses the reflection flag; the skinned one
        // keeps both.
        EXPECT_EQ(r->prim != p.prim, c.converted);
        EXPECT_EQ((r->flags & Scene::kFlagEnvReflection) == 0, c.converted);
        EXPECT_EQ(EngineMaterialManager::GetMaterial(m)->pixel_shader_handle, c.converted ? 4u : 1u);
        if (c.converted)
        {
            ASSERT_TRUE(OSIsConsoleRange(r->prim, 32));
            const auto* out = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(r->prim));
            EXPECT_EQ(out->Format(), 0x04002032u); // lit: the normals stay
        }
    }
}

} // namespace
