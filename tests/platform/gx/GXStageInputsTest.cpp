// What the lanes' stages read besides registers and textures (the raster
// colours of either colour, swapped or none, each stage's own constant) and
// the products and mixes they work out with no clamp where none can bite,
// against the general ways: the same scene gives the same frame buffer.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/gx/GXTestScene.h"

namespace
{
// The host's path and thread settings are not part of the fixture object: what a test picks stays
// in force after it, so TearDown has to undo it.
class GXStageInputs : public GXScene
{
protected:
    void TearDown() override
    {
        // The test's last pass leaves the general ways on and two threads set. Both go back here,
        // also when an expectation has failed.
        GXHostSetGeneralPaths(false);
        GXHostSetThreads(0);
    }

    // The frame buffer's colours over [x0, x0 + w) × [y0, y0 + h).
    static std::vector<u32> Colours(u32 x0, u32 y0, u32 w, u32 h)
    {
        // The peeks read the frame buffer directly, so the queued draws have to run first.
        GXFlush();
        std::vector<u32> out;
        for (u32 y = y0; y < y0 + h; ++y)
        {
            for (u32 x = x0; x < x0 + w; ++x)
            {
                // Pixel (x, y) lands at (y - y0) * w + (x - x0), so two of these vectors are equal
                // only when each pixel matches its counterpart.
                out.push_back(GXHostPeekColour(x, y));
            }
        }
        return out;
    }

    // A slanted quad over (21, 11)–(131, 99) with both colours and a texture
    // coordinate by place: the colours differ from corner to corner unless
    // `flat`.
    static void Quad(bool flat)
    {
        // This Quad hides the base fixture's, whose vertices carry one colour. The vertex calls
        // below must give position, first colour, second colour and coordinates in that order, as
        // described here.
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXBegin(GX_QUADS, GX_VTXFMT2, 4);
        const float xs[4] = {21, 131, 121, 25}, ys[4] = {11, 15, 99, 91};
        const u32 first[4] = {0x20F0408Fu, 0xE0306010u, 0x50A0F0FFu, 0xFF10A040u};
        const u32 second[4] = {0xC0107FE0u, 0x30E0A020u, 0x8040FF60u, 0x10C020B0u};
        for (u32 i = 0; i < 4; ++i)
        {
            GXPosition3f32(xs[i], ys[i], -0.5f);
            // Flat takes corner 0's colours four times, 0x20F0408F and 0xC0107FE0. Positions and
            // coordinates still vary, so the texture keeps changing across a flat quad.
            GXColor1u32(first[flat ? 0 : i]);
            GXColor1u32(second[flat ? 0 : i]);
            // Coordinates run from 0.3 to about 1.87 across and from 0.18 to 1.65 down. They pass
            // 1 on both axes, so the quad also crosses the seam where GX_REPEAT wraps.
            GXTexCoord2f32(xs[i] / 70.0f, ys[i] / 60.0f);
        }
        GXEnd();
    }
};

// Three stages: the texture times the first colour; a stage each row sets
// (its raster colour, constant, swap, arguments, scale and clamp); and one
// mixing the result with a constant of its own by the second colour's alpha.
// Each row is drawn with colours that change over the quad and with flat
// ones, the fast ways against the general ways, on two threads.
TEST_F(GXStageInputs, RasterColoursConstantsAndUnclampedResultsGiveTheGeneralPixels)
{
    static u8* s_pImage = static_cast<u8*>(GXTestAlloc(32 * 32 * 4));
    for (u32 i = 0; i < 32 * 32 * 4; ++i)
    {
        // 167 is odd, so each run of 256 bytes holds every byte value once. The bytes are not
        // tiled: no particular picture is needed, as both ways read the same memory.
        s_pImage[i] = u8(i * 167u + 3u);
    }
    // Rows are filled by position and leave out trailing members whose defaults suit them, so a
    // new member belongs at the end with a default of its own.
    struct Case
    {
        const char* mName;
        GXChannelID mChan;
        // An adding stage gives d + (1 - c) * a + c * b, then scales it. With a and d zero that is
        // the product b * c; with only d zero it is a mix of a and b. A comparing stage gives d,
        // plus c where a is greater than b.
        GXTevColorArg mA, mB, mC, mD;
        GXTevAlphaArg mAa, mAb, mAc, mAd;
        GXTevScale mScale = GX_CS_SCALE_1;
        bool mClamp = true;
        GXTevKColorSel mKonst = GX_TEV_KCSEL_K0;
        GXTevOp mOp = GX_TEV_ADD;
        bool mSwapped = false; // the raster colour read blue, green, red, alpha
    };
    // In the row doubled past the clamp, K0's green of 200 times a texel of 255 gives 400, which
    // is cut to 255. In the doubled, unclamped row, 255 * 2 = 510 can leave the stage as it is.
    const Case cases[] = {
        {"a constant times the texture", GX_COLOR0A0, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_ZERO,
         GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO},
        {"a constant times the texture, doubled past the clamp", GX_COLOR0A0, GX_CC_ZERO, GX_CC_KONST,
         GX_CC_TEXC, GX_CC_ZERO, GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO, GX_CS_SCALE_2},
        {"the second colour times the texture, unclamped", GX_COLOR1A1, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC,
         GX_CC_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO, GX_CS_SCALE_1, false},
        {"the second colour times the texture, doubled, unclamped", GX_COLOR1A1, GX_CC_ZERO, GX_CC_RASC,
         GX_CC_TEXC, GX_CC_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO, GX_CS_SCALE_2, false},
        {"the first stage mixed with a constant by the second colour's alpha", GX_COLOR1A1, GX_CC_CPREV,
         GX_CC_KONST, GX_CC_RASA, GX_CC_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO},
        {"the same mix doubled", GX_COLOR1A1, GX_CC_CPREV, GX_CC_KONST, GX_CC_RASA, GX_CC_ZERO, GX_CA_APREV,
         GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO, GX_CS_SCALE_2},
        {"the same mix halved", GX_COLOR1A1, GX_CC_CPREV, GX_CC_KONST, GX_CC_RASA, GX_CC_ZERO, GX_CA_APREV,
         GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO, GX_CS_DIVIDE_2},
        {"the second colour mixed with the first stage by a constant's red", GX_COLOR1A1, GX_CC_RASC,
         GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO, GX_CA_RASA, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO,
         GX_CS_SCALE_1, false, GX_TEV_KCSEL_K0_R},
        {"the second colour swapped, added", GX_COLOR1A1, GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_CPREV,
         GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_APREV, GX_CS_SCALE_1, true, GX_TEV_KCSEL_K0, GX_TEV_ADD,
         true},
        {"the first colour swapped, times a constant", GX_COLOR0A0, GX_CC_ZERO, GX_CC_RASC, GX_CC_KONST,
         GX_CC_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO, GX_CS_SCALE_1, true, GX_TEV_KCSEL_K0,
         GX_TEV_ADD, true},
        {"no colour: the raster colour is none", GX_COLOR_NULL, GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE,
         GX_CC_CPREV, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_APREV},
        {"the second colour against a constant, compared", GX_COLOR1A1, GX_CC_RASC, GX_CC_KONST, GX_CC_TEXC,
         GX_CC_CPREV, GX_CA_RASA, GX_CA_KONST, GX_CA_TEXA, GX_CA_APREV, GX_CS_SCALE_1, true, GX_TEV_KCSEL_K0,
         GX_TEV_COMP_RGB8_GT},
    };
    GXHostSetThreads(2);
    for (const Case& c : cases)
    {
        for (bool flat : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << c.mName << (flat ? ", flat" : ", shaded"));
            std::vector<u32> pictures[2];
            // The flag is also the index: pictures[0] is the fast ways' picture and pictures[1]
            // the general ways'.
            for (bool general : {false, true})
            {
                SetUp();
                GXHostSetGeneralPaths(general);
                for (u32 y = 10; y < 110; ++y)
                {
                    for (u32 x = 20; x < 150; ++x)
                    {
                        // The pattern covers x 20 to 149 and y 10 to 109, exactly what Colours
                        // reads back. It surrounds the quad and feeds the blend, so a wrongly
                        // covered pixel or a wrong source alpha shows as a difference.
                        GXHostPokeColour(x, y, (x * 2654435761u) ^ (y * 40503u));
                    }
                }
                GXTexObj obj;
                GXInitTexObj(&obj, s_pImage, 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
                GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, false, false, GX_ANISO_1);
                GXLoadTexObj(&obj, GX_TEXMAP0);
                // Start turns on one channel only. The second has to be counted and given its
                // vertex source before a stage can read the second vertex colour.
                GXSetNumChans(2);
                GXSetChanCtrl(GX_COLOR1A1, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
                GXSetNumTexGens(1);
                GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
                GXSetTevKColor(GX_KCOLOR0, GXColor{90, 200, 30, 160});
                GXSetTevKColor(GX_KCOLOR1, GXColor{250, 10, 140, 70});
                GXSetNumTevStages(3);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
                GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, c.mChan);
                // GX_TEV_KCSEL_K0_R spreads K0's red, 90, over the three colours. The alpha
                // constant stays K0's alpha, 160, whatever the row picks here.
                GXSetTevKColorSel(GX_TEVSTAGE1, c.mKonst);
                GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K0_A);
                GXSetTevColorIn(GX_TEVSTAGE1, c.mA, c.mB, c.mC, c.mD);
                GXSetTevColorOp(GX_TEVSTAGE1, c.mOp, GX_TB_ZERO, c.mScale, c.mClamp, GX_TEVPREV);
                GXSetTevAlphaIn(GX_TEVSTAGE1, c.mAa, c.mAb, c.mAc, c.mAd);
                // RGB8 compares the three colours one by one, so the comparing row gives alpha its
                // own A8 comparison; the other rows add.
                GXSetTevAlphaOp(GX_TEVSTAGE1, c.mOp == GX_TEV_ADD ? GX_TEV_ADD : GX_TEV_COMP_A8_GT,
                                GX_TB_ZERO, c.mScale, c.mClamp, GX_TEVPREV);
                if (c.mSwapped)
                {
                    // Under this table 0xC0107FE0 is read as 0x7F10C0E0. The mode call takes the
                    // raster table first and the texture table second, so texels keep their order.
                    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_GREEN, GX_CH_RED, GX_CH_ALPHA);
                    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP1, GX_TEV_SWAP0);
                }
                GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
                GXSetTevKColorSel(GX_TEVSTAGE2, GX_TEV_KCSEL_K1);
                GXSetTevKAlphaSel(GX_TEVSTAGE2, GX_TEV_KASEL_K1_A);
                // The second colour's alpha weighs K1 against the stage before: the flat quad's
                // 0xE0 (224) takes about 88% of the constant.
                GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_CPREV, GX_CC_KONST, GX_CC_RASA, GX_CC_ZERO);
                GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
                // A previous alpha of 255 times K1's 70 gives 70, so the blend lets the poked
                // background show through the quad.
                GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO);
                GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
                Quad(flat);
                pictures[general] = Colours(20, 10, 130, 100);
                // Start itself sets no blend mode or swap table, so a row's choices are undone
                // here before the next picture.
                GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
                GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP0);
                GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
                GXSetNumChans(1);
            }
            EXPECT_TRUE(pictures[0] == pictures[1]) << "colours differ";
        }
    }
}
} // namespace
