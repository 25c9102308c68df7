/*
 * Checks rendering by what the host is asked to draw. Most tests build a small movie from KyvAsm
 * controls, load it, call Render and compare the recorded lines, in which a unit number is the
 * character id; Draws leaves out colour and matrix unless its second argument is false. The rest
 * call the matrix, colour, clip stack and render item code directly. Render stacks and callback
 * table are global, so several tests also check that depths or counts are back where they began.
 */
#include <cmath>
#include <string>
#include <vector>

#include "tests/uiruntime/DisplayFixture.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Render/KyvMath.h"
#include "uiruntime/Render/KyvRenderWalk.h"
#include "uiruntime/Render/KyvRenderingContext.h"

namespace
{

using namespace KyvLayout;
using KyvAsm::Control;

class RenderTest : public DisplayFixture
{
protected:
    // Uses the same nine-digit format as the host's draw log, so a float can be compared as exact
    // text.
    static std::string F(float v)
    {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        return buf;
    }
    // The matrix field of a draw line.
    static std::vector<float> MatrixOf(const std::string& line)
    {
        std::vector<float> out;
        // A line without a matrix field gives an empty vector, so the size has to be 16 before
        // entries are indexed.
        const std::size_t at = line.find("m=[");
        if (at == std::string::npos)
            return out;
        const char* p = line.c_str() + at + 3;
        while (*p && *p != ']')
        {
            char* end = nullptr;
            out.push_back(std::strtof(p, &end));
            // strtof leaves end on the comma or on the closing bracket; only the comma is stepped
            // over, so the loop sees the bracket and stops.
            p = *end == ',' ? end + 1 : end;
        }
        return out;
    }
};

// Maths -----------------------------------------------------------------------

TEST_F(RenderTest, MatrixAndClipStackEdges)
{
    const KyvMatrix m{2, 0.5f, -1, 4, 10, 20};
    KyvMath::Mat44_t m44;
    KyvMath::MatConvert(m44, m);
    KyvMatrix back;
    KyvMath::MatConvert(back, m44);
    EXPECT_EQ(back, m);
    // The affine product leaves the ten other entries as they were.
    KyvMath::Mat44_t dst;
    // Filled with 7 beforehand, so an entry that MatMul2d writes stands out from one it leaves.
    for (float& f : dst.m)
        f = 7.0f;
    KyvMath::MatMul2d(dst, m44, m44);
    for (int i : {2, 3, 6, 7, 8, 9, 10, 11, 14, 15})
        EXPECT_EQ(dst.m[i], 7.0f) << i;
    // The translation (10, 20) goes through the linear part and is then shifted: 10 * 2 + 20 * -1
    // + 10 = 10.
    EXPECT_EQ(dst.m[12], 10 + 10 * 2 + 20 * -1.0f);
    // A unit push on the stack the render start-up made: count 1, neutral.
    const u16 base = KyvMath::ClipStackCount();
    KyvMath::ClipTransform_t* t = KyvMath::ClipStackPushUnit();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(KyvMath::ClipStackCount(), base + 1);
    EXPECT_EQ(t->vColorMul4, 0xFFFFFFFFu);
    EXPECT_EQ(t->vColorAdd4, 0u);
    EXPECT_EQ(t->Pos44.m[0], 1.0f);
    // Pushes past the capacity are refused, not written.
    u16 pushed = 1;
    // pushed starts at 1 for the unit push above, so the pops below match the pushes and bring the
    // shared stack back to base. The refused push is not counted. The count stops at capacity - 1,
    // so that is the number of usable entries.
    while (KyvMath::ClipStackPush())
        ++pushed;
    EXPECT_EQ(KyvMath::ClipStackCount(), KyvMath::ClipStackCapacity() - 1);
    for (u16 i = 0; i < pushed; ++i)
        KyvMath::ClipStackPop();
    EXPECT_EQ(KyvMath::ClipStackCount(), base);
    // Inverses: {2, 0, 0, 4, 10, 20} and a matrix with a = b = 0.
    KyvMatrix inv;
    // The scales become 1/2 and 1/4, the offsets -10 / 2 = -5 and -20 / 4 = -5.
    const KyvMatrix s{2, 0, 0, 4, 10, 20};
    ASSERT_TRUE(inv.KyvMatrixInverse(&s));
    EXPECT_EQ(inv, (KyvMatrix{0.5f, 0, 0, 0.25f, -5, -5}));
    // The determinant 0 * 4 - 0 * 3 is 0, so there is no inverse; the call returns false and
    // leaves the former result in inv.
    const KyvMatrix flat{0, 0, 3, 4, 1, 1};
    EXPECT_FALSE(inv.KyvMatrixInverse(&flat));
    EXPECT_EQ(inv, (KyvMatrix{0.5f, 0, 0, 0.25f, -5, -5}));
}

TEST_F(RenderTest, ColourTransformsAppendAndClamp)
{
    struct Row
    {
        u32 curMul, curAdd, mul, add, wantMul, wantAdd;
    };
    // Multipliers combine byte by byte as a * b / 255, rounded down: 128 * 128 / 255 gives 64, or
    // 0x40. Addends are summed without being scaled by a multiplier and stop at 255, so 100 + 200
    // gives 0xFF.
    const Row rows[] = {
        {0xFFFFFFFFu, 0, 0x80FFFFFFu, 0, 0x80FFFFFFu, 0},                               // 255 x 128 / 255
        {0xFFFFFFFFu, 0x64000000u, 0xFFFFFFFFu, 0xC8000000u, 0xFFFFFFFFu, 0xFF000000u}, // 100 + 200
        {0x80808080u, 0x10203040u, 0x80808080u, 0x01010101u, 0x40404040u, 0x11213141u},
    };
    for (const Row& r : rows)
    {
        KyvRenderingContext ctx;
        ctx.curCXForm.scale.mnVal = r.curMul;
        ctx.curCXForm.translate.mnVal = r.curAdd;
        KyvCXForm cx;
        cx.scale.mnVal = r.mul;
        cx.translate.mnVal = r.add;
        ctx.appendColourTransform(cx);
        EXPECT_EQ(ctx.curCXForm.scale.mnVal, r.wantMul) << std::hex << r.mul;
        EXPECT_EQ(ctx.curCXForm.translate.mnVal, r.wantAdd) << std::hex << r.add;
    }
    // The shared identity is skipped by address.
    KyvRenderingContext ctx;
    ctx.curCXForm.translate.mnVal = 0x01020304u;
    ctx.appendColourTransform(gIdentityCXForm);
    EXPECT_EQ(ctx.curCXForm.translate.mnVal, 0x01020304u);
}

// The walk ----------------------------------------------------------------------

TEST_F(RenderTest, AClipLayerDrawsIntoTheMaskAroundTheDepthsItClips)
{
    // Layer at depth 3 clipping to 6, then shapes at 4, 5, 6 and 7.
    Control layer = Place(3, 1);
    // Depths 4 to 6 fall under the layer, the end included, and 7 does not. The layer's shape is
    // drawn twice, to add the mask and to take it away, both at mask depth 0, with the clipped
    // shapes at mask depth 1 between.
    layer.clipDepth = 6;
    KyvAsm::Movie m = Movie(6, {layer, Place(4, 2), Place(5, 3), Place(6, 4), Place(7, 5)});
    for (u32 k = 1; k <= 5; ++k)
        m.characters[k].kind = kShape;
    Load(m);
    EXPECT_EQ(Draws(Render()), (Lines{"draw unit=1 level=0 mask=0/add", "draw unit=2 level=0 mask=1/none",
                                      "draw unit=3 level=0 mask=1/none", "draw unit=4 level=0 mask=1/none",
                                      "draw unit=1 level=0 mask=0/sub", "draw unit=5 level=0 mask=0/none"}));
}

TEST_F(RenderTest, MasksAndClipLayersInEveryOrder)
{
    struct Row
    {
        const char* what;
        std::vector<Control> frame;
        bool maskFirst; // link clip "masked" to its mask "mask"
        bool hideMasked;
        bool hideLayer;
        Lines expected;
    };
    Control layer = Place(1, 1);
    layer.clipDepth = 3;
    Control lastLayer = Place(5, 1);
    lastLayer.clipDepth = 9;
    // A script mask is drawn only around the instance it masks, not at its own depth of 8. In the
    // third row the two kinds nest: the layer adds at 0, the mask adds at 1, the masked shape is
    // drawn at 2, and then both masks are removed in reverse.
    const Row rows[] = {
        {"a clip layer that is the last sibling closes at the end",
         {Place(2, 2), lastLayer},
         false,
         false,
         false,
         {"draw unit=2 level=0 mask=0/none", "draw unit=1 level=0 mask=0/add",
          "draw unit=1 level=0 mask=0/sub"}},
        {"an invisible clip layer still clips",
         {layer, Place(2, 2)},
         false,
         false,
         true,
         {"draw unit=1 level=0 mask=0/add", "draw unit=2 level=0 mask=1/none",
          "draw unit=1 level=0 mask=0/sub"}},
        {"a masked instance inside a clipped run",
         {layer, Place(2, 2, "masked"), Place(8, 3, "mask")},
         true,
         false,
         false,
         {"draw unit=1 level=0 mask=0/add", "draw unit=3 level=0 mask=1/add",
          "draw unit=2 level=0 mask=2/none", "draw unit=3 level=0 mask=1/sub",
          "draw unit=1 level=0 mask=0/sub"}},
        {"an invisible masked instance draws neither its mask nor itself",
         {Place(2, 2, "masked"), Place(8, 3, "mask")},
         true,
         true,
         false,
         {}},
    };
    for (const Row& r : rows)
    {
        // The movie is built and loaded anew for each row, because mask links and visibility are
        // set on the loaded instances.
        KyvAsm::Movie m = Movie(4, r.frame);
        for (u32 k = 1; k <= 3; ++k)
            m.characters[k].kind = kShape;
        KyvCIH* root = Load(m);
        if (r.maskFirst)
            KyvSetClipMask(Child(root, "masked"), Child(root, "mask"));
        if (r.hideMasked)
            Item(Child(root, "masked"))->SetIsVisible(false);
        // Finds the layer as the first child, so hideLayer suits only rows where the layer has the
        // lowest depth.
        if (r.hideLayer)
            Item(root->FirstChild())->SetIsVisible(false);
        EXPECT_EQ(Draws(Render()), r.expected) << r.what;
    }
}

TEST_F(RenderTest, TheLevelMaskSelectsLevelsByDepth)
{
    KyvAsm::Movie a = Movie(2, {Place(1, 1)});
    a.characters[1].kind = kShape;
    KyvAsm::Movie b = Movie(3, {Place(1, 2)});
    b.characters[1].kind = kShape;
    b.characters[2].kind = kShape;
    Load(a, 0);
    Load(b, 2);
    // Only level 2 is asked for, so level 0 leaves no line; the call without an argument draws
    // both, the lower level first.
    EXPECT_EQ(Draws(Render(KyvAnimLevel_2)), (Lines{"draw unit=2 level=2 mask=0/none"}));
    EXPECT_EQ(Draws(Render()), (Lines{"draw unit=1 level=0 mask=0/none", "draw unit=2 level=2 mask=0/none"}));
}

TEST_F(RenderTest, EachDrawIsPrecededByItsColourAndMatrixAndCarriesTheEnclosingTransform)
{
    // A sprite moved to (100, 50) holding a shape with no data of its own.
    KyvAsm::Movie m = Movie(3, {At(Place(1, 2), 100, 50)});
    m.characters[1].kind = kShape;
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{Place(1, 1)}};
    Load(m);
    // The raw log is used, because the colour and matrix lines are part of the check. The draw
    // line repeats the state just set, and entries 12 and 13 hold the sprite's offset, which the
    // shape has inherited.
    const Lines log = Render();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "cx mul=FFFFFFFF add=00000000");
    EXPECT_EQ(log[1], "matrix [1,0,0,0,0,1,0,0,0,0,1,0,100,50,0,1]");
    EXPECT_EQ(
        log[2],
        "draw unit=1 level=0 mask=0/none mul=FFFFFFFF add=00000000 m=[1,0,0,0,0,1,0,0,0,0,1,0,100,50,0,1]");
}

TEST_F(RenderTest, ColourTransformsAppendDownTheTree)
{
    // Fact: enclosing multiplier 255 with child 128 gives 128; addends 100 and
    // 200 give 255.
    Control sprite = Place(1, 2);
    sprite.hasCXForm = true;
    // The top byte is alpha: 0x64 is 100 and, in the shape, 0xC8 is 200.
    sprite.cxBias = 0x64000000u;
    Control shape = Place(1, 1);
    shape.hasCXForm = true;
    shape.cxScale = 0x80FFFFFFu;
    shape.cxBias = 0xC8000000u;
    KyvAsm::Movie m = Movie(3, {sprite});
    m.characters[1].kind = kShape;
    m.characters[2].kind = kSprite;
    m.characters[2].frames = {{shape}};
    Load(m);
    const std::string draw = Draws(Render(), false).at(0);
    EXPECT_EQ(draw.substr(0, draw.find(" m=[")), "draw unit=1 level=0 mask=0/none mul=80FFFFFF add=FF000000");
}

TEST_F(RenderTest, AYRotationOf90TurnsTheLinearPartAndKeepsTheTranslation)
{
    KyvAsm::Movie m = Movie(2, {At(Place(1, 1, "s"), 100, 50)});
    m.characters[1].kind = kShape;
    KyvCIH* root = Load(m);
    Item(Child(root, "s"))->SetYRotation(90.0f);
    const std::vector<float> v = MatrixOf(Draws(Render(), false).at(0));
    ASSERT_EQ(v.size(), 16u);
    // The degree factor is slightly under pi / 180, so the cosine of 90 degrees comes out near
    // 1.9e-07 and not 0. The exact text checked below holds the renderer to this factor; a finer
    // one would change it.
    const float c = std::cos(90.0f * 0.017453290f);
    EXPECT_EQ(v[0], c);
    EXPECT_EQ(v[10], c);
    EXPECT_EQ(v[2], -1.0f);
    EXPECT_EQ(v[8], 1.0f);
    EXPECT_EQ(v[12], 100.0f);
    EXPECT_EQ(v[13], 50.0f);
    EXPECT_EQ(F(v[0]), "1.94707184e-07");
}

TEST_F(RenderTest, AMorphCrossFadesWhateverTheEnclosingAlpha)
{
    Control sprite = Place(1, 4);
    sprite.hasCXForm = true;
    sprite.cxScale = 0x40FFFFFFu; // an enclosing alpha multiplier of 64
    Control morph = Place(1, 3);
    morph.hasRatio = true;
    // At ratio 0.25 the start shape gets 0.75 * 255 = 191.25, cut to 191 or 0xBF, and the end
    // shape 63.75, cut to 63 or 0x3F. The enclosing 0x40 enters neither.
    morph.ratio = 0.25f;
    KyvAsm::Movie m = Movie(5, {sprite});
    m.characters[1].kind = kShape;
    m.characters[2].kind = kShape;
    m.characters[3].kind = kMorph;
    m.characters[3].start = 1;
    m.characters[3].end = 2;
    m.characters[4].kind = kSprite;
    m.characters[4].frames = {{morph}};
    Load(m);
    const Lines draws = Draws(Render(), false);
    ASSERT_EQ(draws.size(), 2u);
    // quirk: the morph's alpha replaces the accumulated one.
    EXPECT_NE(draws[0].find("unit=1 level=0 mask=0/none mul=BFFFFFFF"), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find("unit=2 level=0 mask=0/none mul=3FFFFFFF"), std::string::npos) << draws[1];
    // The enclosing transform is intact afterwards.
    EXPECT_EQ(gpRenderingContext->CXFormDepth(), 0u);
}

TEST_F(RenderTest, StaticTextAdvancesByTwentiethsAndRestartsAtANewOffset)
{
    KyvAsm::Movie m = Movie(5, {Place(1, 4)});
    m.characters[1].kind = kShape;
    m.characters[2].kind = kShape;
    m.characters[3].kind = kFont;
    m.characters[3].ids = {1, 2};
    m.characters[4].kind = kStaticText;
    KyvAsm::TextRecord first;
    first.fontId = 3;
    first.x = 5;
    first.y = 7;
    // The advance is in twentieths: 200 moves the pen by 10, from 5 to 15. The second glyph has
    // advance 0, so the pen is still at 15 when the next record starts.
    first.glyphs = {{0, 200}, {1, 0}};
    KyvAsm::TextRecord same = first; // equal offsets: one advance goes on
    same.glyphs = {{0, 0}};
    KyvAsm::TextRecord lower = first; // a new y offset: back to the x offset
    lower.y = 9;
    lower.glyphs = {{1, 0}, {7, 0}}; // glyph 7 is no glyph of the font
    KyvAsm::TextRecord noFont = first;
    noFont.fontId = 99; // no such character
    m.characters[4].records = {first, same, lower, noFont};
    Load(m);
    std::vector<std::pair<float, float>> at;
    for (const std::string& d : Draws(Render(), false))
        at.push_back({MatrixOf(d)[12], MatrixOf(d)[13]});
    // Seven glyphs give four draws: two from the first record, one where the pen stood, and one
    // back at x = 5 with the new y. Glyph 7 and the record with the missing font draw nothing.
    EXPECT_EQ(at, (std::vector<std::pair<float, float>>{{5, 7}, {15, 7}, {15, 7}, {5, 9}}));
}

TEST_F(RenderTest, NestingPastTheRenderStacksSkipsTheSubtreeAndSaysSoOnceAFrame)
{
    // Sprites nested 18 deep with a shape at the bottom.
    const u32 deep = 18;
    KyvAsm::Movie m = KyvAsm::NewMovie(deep + 2);
    m.characters[1].kind = kShape;
    // Character 2 holds the shape and each later one holds the one before it, so character 19 is
    // the outermost sprite, which the main frame places.
    for (u32 k = 2; k < deep + 2; ++k)
    {
        m.characters[k].kind = kSprite;
        m.characters[k].frames = {{Place(1, k == 2 ? 1 : static_cast<s32>(k - 1))}};
    }
    m.characters[0].frames = {{Place(1, static_cast<s32>(deep + 1))}};
    Load(m);
    const u32 refused = gpRenderingContext->RefusedPushes();
    EXPECT_EQ(Draws(Render()), Lines{});
    EXPECT_GT(gpRenderingContext->RefusedPushes(), refused);
    // A refused push must not be matched by a pop, and the pushes that did succeed must be, or
    // these depths would not come back to 0.
    EXPECT_EQ(gpRenderingContext->VertexDepth(), 0u);
    EXPECT_EQ(gpRenderingContext->CXFormDepth(), 0u);
}

TEST_F(RenderTest, ASteadyTreeRendersWithoutAPoolBlock)
{
    // Nesting, a script mask, a clip layer and a blend mode.
    Control layer = Place(5, 1);
    layer.clipDepth = 6;
    Control blended = Control::Place(7, 2, true);
    blended.blendMode = 3;
    KyvAsm::Movie m = Movie(4, {At(Place(1, 3), 5, 5), Place(2, 1), Place(3, 3, "masked"),
                                Place(4, 1, "mask"), layer, Place(6, 2), blended});
    m.characters[1].kind = kShape;
    m.characters[2].kind = kShape;
    m.characters[3].kind = kSprite;
    m.characters[3].frames = {{Place(1, 2), Place(2, 1)}};
    KyvCIH* root = Load(m);
    KyvSetClipMask(Child(root, "masked"), Child(root, "mask"));
    // One frame is drawn before the count is taken, so blocks set up once do not look like growth.
    Render();
    const u32 before = PoolBlocks();
    for (int i = 0; i < 100; ++i)
        KyvRender(0, KyvAnimLevel_ALL);
    EXPECT_EQ(PoolBlocks(), before);
    RecordingHost::Get().draws.clear();
}

// Items -------------------------------------------------------------------------

TEST_F(RenderTest, RenderItemMaskStateAndLifetime)
{
    // Other items may be alive already, so counts are compared with this start and not with 0.
    const s32 live = KyvRenderItem::sItemsAllocated;
    KyvRenderItem* item = KyvRenderItem::CreateLevelItem(0);
    KyvRenderItem* mask = KyvRenderItem::CreateLevelItem(0);
    ASSERT_NE(item, nullptr);
    KyvRenderItem::AddReference(item);
    item->SetHasMask(true, nullptr);
    EXPECT_FALSE(item->mbHasMask); // no mask item: the flag stays clear
    item->SetHasMask(true, mask);
    EXPECT_TRUE(item->GetHasMask());
    // A new revision keeps the flag but not the mask item.
    KyvRenderItem* copy = item->Clone(1, true);
    ASSERT_NE(copy, nullptr);
    KyvRenderItem::AddReference(copy);
    // mbHasMask is the bare flag, while GetHasMask also needs the mask item, which the clone does
    // not take over.
    EXPECT_TRUE(copy->mbHasMask);
    EXPECT_FALSE(copy->GetHasMask());
    EXPECT_EQ(KyvRenderItem::sItemsAllocated, live + 3);
    KyvRenderItem::ReleaseReference(copy);
    KyvRenderItem::ReleaseReference(item); // the mask goes with its holder
    EXPECT_EQ(KyvRenderItem::sItemsAllocated, live);
}

TEST_F(RenderTest, ACustomControlDrawsThroughTheCallbackItsHostServes)
{
    KyvCIH* clip = KyvCIH::Create(ScriptHarness::Clip(24), 7, KyvCIH::kSprite, "cc");
    ASSERT_NE(clip, nullptr);
    KyvRenderItemCustomControl* cc =
        KyvRenderItemCustomControl::CopyFromSprite(*static_cast<KyvRenderItemSprite*>(Item(clip)), 0, true);
    ASSERT_NE(cc, nullptr);
    KyvRenderItem::AddReference(cc);
    // Renders straight into the host's draw log and keeps the custom lines up to " level=", so the
    // checks see which callback ran and with what, but not the colour and matrix.
    const auto draw = [&]
    {
        RecordingHost::Get().draws.clear();
        cc->Render(gpRenderingContext, KyvMaskRenderOperation_None, 0, clip);
        Lines out;
        for (const std::string& l : RecordingHost::Get().draws)
            if (l.rfind("custom", 0) == 0)
                out.push_back(l.substr(0, l.find(" level=")));
        return out;
    };
    EXPECT_EQ(draw(), Lines{}); // no type, no handle: nothing
    cc->m_szType = "gauge";
    cc->m_szTarget = "_level24.cc";
    // quirk: without a first child the control is drawn with unit 0.
    EXPECT_EQ(draw(), (Lines{"custom type=\"gauge\" target=\"_level24.cc\" unit=0 props=\"\""}));
    // With both a type and a handle set, the callback for the handle is used and the type is
    // passed over.
    cc->SetZId(9);
    EXPECT_EQ(draw(), (Lines{"custom zid=9 unit=0"}));
    // The callback table is global, so the slot is saved here and put back after the check.
    const auto withZid = gKyvFuncs.pfnCustomControlRenderWithZid;
    gKyvFuncs.pfnCustomControlRenderWithZid = nullptr; // a handle the host cannot draw: by type
    EXPECT_EQ(draw(), (Lines{"custom type=\"gauge\" target=\"_level24.cc\" unit=0 props=\"\""}));
    gKyvFuncs.pfnCustomControlRenderWithZid = withZid;
    KyvRenderItem::ReleaseReference(cc);
    clip->Release();
}

} // namespace
