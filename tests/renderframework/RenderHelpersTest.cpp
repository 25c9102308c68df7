/*
 * Checks the render helpers on small hand-worked inputs: boxes moved by a matrix, a box grown for
 * a cast shadow, colour packing, primitive records, blend shape offsets and the pass-through asset
 * handlers. The box tests hold the short form for the largest x and y to the full transform's
 * result. The record test is one chain: each helper adds to the same record, so its expected flags
 * depend on the calls before it.
 */
#include "renderframework/RenderHelpers.h"
#include "renderframework/PassThroughHandlers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/os/OSMemory.h"

namespace
{

// A cube with the same range on each axis. A lo above hi gives an inverted box, which the tests
// use as the empty one.
cBound Box(float lo, float hi)
{
    cBound b;
    b.min.Set(lo, lo, lo, 1.0f);
    b.max.Set(hi, hi, hi, 1.0f);
    return b;
}

TEST(RenderHelpers, TransformedBoxesHoldEveryCorner)
{
    // An eighth of a turn about z: corner (1, -1) lands at x = 0.7071 + 0.7071 = 1.4142, while z
    // is untouched and can be compared exactly.
    const float c = std::cos(0.785398163f);
    const float s = std::sin(0.785398163f);
    const cMatrix rotateZ(cVector(c, s, 0.0f, 0.0f), cVector(-s, c, 0.0f, 0.0f),
                          cVector(0.0f, 0.0f, 1.0f, 0.0f), cVector(0.0f, 0.0f, 0.0f, 1.0f));
    cBound out;
    TransformBounds(Box(-1.0f, 1.0f), rotateZ, out);
    EXPECT_NEAR(out.min.x, -std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(out.max.x, std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(out.min.y, -std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(out.max.y, std::sqrt(2.0f), 1e-6);
    EXPECT_EQ(out.min.z, -1.0f);
    EXPECT_EQ(out.max.z, 1.0f);
    EXPECT_EQ(out.max.w, 1.0f);

    // A shadow cast downwards needs the room above the caster.
    const cMatrix identity(cVector(1.0f, 0.0f, 0.0f, 0.0f), cVector(0.0f, 1.0f, 0.0f, 0.0f),
                           cVector(0.0f, 0.0f, 1.0f, 0.0f), cVector(0.0f, 0.0f, 0.0f, 1.0f));
    cBound caster = Box(0.0f, 2.0f);
    // The box grows against the light's direction: its top goes from 2 to 2 + 10 = 12, while its
    // bottom and sides stay.
    CalcShadowCasterBounds(caster, identity, cVector(0.0f, -1.0f, 0.0f, 0.0f), 10.0f, out);
    EXPECT_EQ(out.min.y, 0.0f);
    EXPECT_EQ(out.max.y, 12.0f);
    EXPECT_EQ(out.max.x, 2.0f);

    // An empty box stays empty: no NaN from its inverted extents.
    const cBound empty = Box(FLT_MAX, -FLT_MAX);
    TransformBounds(empty, rotateZ, out);
    EXPECT_EQ(static_cast<void*>(out), nullptr);
    EXPECT_FALSE(std::isnan(out.min.x) || std::isnan(out.max.y));
    CalcShadowCasterBounds(empty, rotateZ, cVector(0.0f, -1.0f, 0.0f, 0.0f), 10.0f, out);
    EXPECT_EQ(static_cast<void*>(out), nullptr);
}

TEST(RenderHelpers, TheLargestXAndYAreTransformBoundsOwn)
{
    // Turned, sheared, scaled and moved boxes, a flat one and an empty one:
    // the same bits as the whole transformed box's max.x and max.y.
    const cMatrix turned(cVector(0.3f, -0.7f, 0.2f, 0.1f), cVector(0.9f, 0.4f, -0.6f, 0.0f),
                         cVector(-0.2f, 0.8f, 0.5f, 0.3f), cVector(1.5f, -2.25f, 0.75f, 1.0f));
    // The negative y scale swaps the ends: lopsided's largest y comes from its smallest, 0.7 * -3
    // + 0.2 = -1.9. The zero z row drops depth altogether.
    const cMatrix flatten(cVector(1e-3f, 0.0f, 0.0f, 0.0f), cVector(0.0f, -3.0f, 0.0f, 0.0f),
                          cVector(0.0f, 0.0f, 0.0f, 0.0f), cVector(-0.1f, 0.2f, 0.0f, 1.0f));
    cBound lopsided;
    lopsided.min.Set(-3.1f, 0.7f, -12.0f, 1.0f);
    lopsided.max.Set(0.2f, 9.3f, -11.5f, 1.0f);
    cBound flat = Box(-1.0f, 1.0f);
    flat.max.z = flat.min.z;
    struct Case
    {
        cBound box;
        const cMatrix* m;
    };
    for (const Case& c : {Case{Box(-1.0f, 1.0f), &turned}, Case{lopsided, &turned}, Case{lopsided, &flatten},
                          Case{flat, &turned}, Case{Box(FLT_MAX, -FLT_MAX), &turned}})
    {
        cBound whole;
        TransformBounds(c.box, *c.m, whole);
        f32 maxX = 0.0f;
        f32 maxY = 0.0f;
        TransformedBoundsMaxXY(c.box, *c.m, maxX, maxY);
        // Comparing bytes also tells -0 from +0, which a float comparison would let pass.
        EXPECT_EQ(std::memcmp(&maxX, &whole.max.x, sizeof(f32)), 0) << maxX << " " << whole.max.x;
        EXPECT_EQ(std::memcmp(&maxY, &whole.max.y, sizeof(f32)), 0) << maxY << " " << whole.max.y;
    }
}

TEST(RenderHelpers, ColoursPackWith128AsOne)
{
    EXPECT_EQ(make_rgba_clamped(cVector(1.0f, 1.0f, 1.0f, 1.0f)), 0x80808080u);
    // 2.5 * 128 = 320 is held to 0xFF in the low byte, -1 is held to 0, 0.5 gives 0x40 and the
    // last component 0x80 on top.
    EXPECT_EQ(make_rgba_clamped(cVector(2.5f, -1.0f, 0.5f, 1.0f)), 0x804000FFu);
}

// The record helpers fill only their own words; a pointer outside console
// memory (the host stack here) changes nothing.
TEST(RenderHelpers, PrimitiveRecordsTakeConsoleAddresses)
{
    struct Console
    {
        unsigned long prim[8] = {};
        u64 reflection = 0;
        cMatrix bones[2];
        u8 boneMap[4] = {};
    };
    std::unique_ptr<Console> c(new Console); // the global heap is console memory
    Scene::PrimitiveParameters r;
    for (u32 i = 0; i < 12; ++i)
    {
        // Each word gets its own marker, so one that a helper leaves alone still shows its index:
        // matref1 is word 0, rgba2 word 10.
        reinterpret_cast<u32*>(&r)[i] = 0x1000 + i;
    }
    ASSERT_TRUE(PrimitiveRecord::Init(r, c->prim, 0x40));
    EXPECT_EQ(r.prim, OSHostToConsole(c->prim));
    EXPECT_EQ(r.flags, 0x40u);
    EXPECT_EQ(r.next, 0u);
    EXPECT_EQ(r.matref1, 0x1000u);
    EXPECT_EQ(r.rgba2, 0x100Au);

    ASSERT_TRUE(PrimitiveRecord::SetEnvReflection(r, &c->reflection));
    EXPECT_EQ(r.matref2, OSHostToConsole(&c->reflection));
    EXPECT_EQ(r.flags, 0xC0u);
    // With the switch off the same call also sets 0x200, on top of the 0xC0 already there. It is a
    // global, so it is put back at once for whatever runs later.
    gNoFastEnvReflection = false;
    ASSERT_TRUE(PrimitiveRecord::SetEnvReflection(r, &c->reflection));
    gNoFastEnvReflection = true;
    EXPECT_EQ(r.flags, 0x2C0u);

    ASSERT_TRUE(PrimitiveRecord::SetSkinned(r, c->bones, c->boneMap));
    EXPECT_EQ(r.matref3, OSHostToConsole(c->bones));
    EXPECT_EQ(r.matref4, OSHostToConsole(c->boneMap));
    EXPECT_EQ(r.flags, 0x2C1u);

    unsigned long hostPrim[2] = {};
    u64 hostRef = 0;
    const Scene::PrimitiveParameters before = r;
    EXPECT_FALSE(PrimitiveRecord::Init(r, hostPrim, 0));
    EXPECT_FALSE(PrimitiveRecord::SetEnvReflection(r, &hostRef));
    // One good address is not enough: the bones lie on the heap but the map on the stack, and the
    // call is refused.
    EXPECT_FALSE(PrimitiveRecord::SetSkinned(r, c->bones, reinterpret_cast<const u8*>(&hostRef)));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);

    // A copy takes the eleven words from matref1 to rgba2, not the pad.
    Scene::PrimitiveParameters to;
    // Differs from the 0x100B marker in the source's pad, so a copy running one word too far would
    // show.
    to.pad = 0xABCD;
    PrimitiveRecord::Copy(to, r);
    EXPECT_EQ(std::memcmp(&to, &r, 11 * sizeof(u32)), 0);
    EXPECT_EQ(to.pad, 0xABCDu);
}

// An offset is added to the base 0x80001000 and must land below the end 0x80002000. Zero means
// none and stays zero. A refused offset is still replaced by its sum, as the answers show; the
// last one wraps past 32 bits to 0x1000.
TEST(RenderHelpers, BlendShapeOffsetsBecomeAddressesInsideTheModel)
{
    struct Case
    {
        u32 data, answer;
        bool ok;
    } cases[] = {
        {0, 0, true},                    // no blend shape
        {0x10, 0x80001010, true},        // inside
        {0x1000, 0x80002000, false},     // lands on the end
        {0x1001, 0x80002001, false},     // beyond it
        {0x80000000, 0x00001000, false}, // wraps below the base
    };
    for (const Case& k : cases)
    {
        u32 data = k.data;
        EXPECT_EQ(BlendShapeOffset2Ptr(data, 0x80001000, 0x80002000), k.ok) << k.data;
        EXPECT_EQ(data, k.answer) << k.data;
    }
}

// The texture and shader handlers take every file as it is.
TEST(RenderHelpers, PassThroughHandlersTakeEveryFile)
{
    u8 data[16] = {};
    cPloskAssetHandler* const handlers[] = {&VOQ::gTextureHandler, &VOQ::gPixelShaderHandler,
                                            &VOQ::gVertexShaderHandler};
    for (cPloskAssetHandler* h : handlers)
    {
        EXPECT_TRUE(h->IsType(data, sizeof data, nullptr));
        EXPECT_TRUE(h->Relocate(data, sizeof data, nullptr));
        EXPECT_TRUE(h->Init(data, sizeof data, nullptr));
        EXPECT_TRUE(h->DeInit(data, sizeof data, nullptr));
        EXPECT_TRUE(h->Delocate(data, sizeof data, nullptr));
    }
    EXPECT_EQ(data[0], 0);
}

} // namespace
