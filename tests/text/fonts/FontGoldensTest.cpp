// Rendered goldens of the fonts: "ConsoleFont" drawing a test string as its
// users draw it (a quad per glyph from the records on the font's material),
// and the layout font laying out two lines with markup and submitting them as
// it does. Each case pins the commands the frame executes and the picture it
// leaves in the external frame buffer. TENURA_FONT_PICTURES=DIR writes each
// picture as DIR/<name>.png; the ones looked at are in
// tests/text/fonts/pictures/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/shadercore/FrameGoldenSupport.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "text/fonts/ConsoleFont.h"
#include "text/fonts/Font.h"
#include "text/fonts/VrelFont.h"

namespace
{
using KESTRA::RFW::cVrelFont;
using KESTRA::RFW::RenderInfo;

// "Tenura 0123 ÀÉÎÕÜ ñç ¿¡" in Windows-1252 bytes.
constexpr u8 kTestString[] = {'T',  'e',  'n',  'u',  'r',  'a', ' ',  '0',  '1', '2',  '3', ' ',
                              0xC0, 0xC9, 0xCE, 0xD5, 0xDC, ' ', 0xF1, 0xE7, ' ', 0xBF, 0xA1};
constexpr f32 kScale = 2.0f;

// The test string as a quad per glyph, twice the font's size, from x 48 on
// the baseline at y 200: each record's sheet box at its offsets, advancing by
// its advance. A code without a record draws nothing.
const unsigned long* ConsoleFontText(const FONT& font)
{
    PRIMITIVE_BUILDER builder;
    builder.Begin(cVrelFont::kFormatText, 0, PBT_DYNAMIC);
    const u32 tw = static_cast<u16>(font.twidth), th = static_cast<u16>(font.theight);
    f32 x = 48.0f;
    const f32 top = 200.0f - 12.0f * kScale;
    for (const u8 code : kTestString)
    {
        const s32 index = font.mView.Find(code);
        if (index < 0)
        {
            continue;
        }
        const FONTCHARACTER c = font.mView.Character(static_cast<u32>(index));
        const f32 left = x + c.xoffset * kScale, y = top + c.yoffset * kScale;
        const f32 right = left + c.width * kScale, bottom = y + c.height * kScale;
        const s16 u0 = static_cast<s16>(c.u * 4096 / tw), v0 = static_cast<s16>(c.v * 4096 / th);
        const s16 u1 = static_cast<s16>((c.u + c.width) * 4096 / tw);
        const s16 v1 = static_cast<s16>((c.v + c.height) * 4096 / th);
        PRIM_VERTEX v[4] = {};
        v[0].Set_XYZ_32(left, y, -1.0f);
        v[1].Set_XYZ_32(right, y, -1.0f);
        v[2].Set_XYZ_32(left, bottom, -1.0f);
        v[3].Set_XYZ_32(right, bottom, -1.0f);
        v[0].Set_UV_16(u0, v0, 0);
        v[1].Set_UV_16(u1, v0, 0);
        v[2].Set_UV_16(u0, v1, 0);
        v[3].Set_UV_16(u1, v1, 0);
        for (PRIM_VERTEX& p : v)
        {
            p.colour.rgba32 = PS2_To_GXColor(cVrelFont::ConvertColour(0x80FFFFFFu));
        }
        builder.AddStrip(4, v);
        x += static_cast<f32>(c.Advance(static_cast<u32>(font.mFontCharStructSize))) * kScale;
    }
    return builder.End();
}

// The layout font's text: a white line with a yellow word, then, after a
// break, a line in the request's colour again.
const char16_t kLayoutText[] = u"Rent \\CFFE000due\\S now\\nPass GO: 200";

struct Case
{
    const char* name;
    u64 fifo;
    u64 picture;
};

const Case kConsoleCase = {"consolefont", 0x2b260b4676526a0ull, 0xcb02296632c1b14dull};
const Case kLayoutCase = {"layoutfont", 0x302d2cefabd8900eull, 0xba71e486c62a251bull};

// One frame of draw's text on a dark blue region, waited for until shown.
template <typename Draw> void ShowFrame(Draw draw)
{
    ASSERT_TRUE(Scene::Begin());
    const long h = RenderRegionManager::Create("Main", 0, 0, 512, 448, 0x16, -1, 7, 48, 512, 448);
    RenderRegionManager::SetClearColour(h, 0x80402010);
    RenderRegionManager::SetActiveRenderRegion(h);
    draw();
    const u32 id = Scene::GetID();
    Scene::End(false);
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
    {
        SceneTest::StepOneMillisecond();
    }
    EXPECT_TRUE(Scene::IsComplete(id));
}

// The second of two frames of draw, hashed, pinned against c and written.
template <typename Draw> void Golden(const Case& c, Draw draw)
{
    SceneTest::Drawing drawing;
    FrameGolden::Fnv fnv;
    // The first frame sets every register field the recorded one relies on.
    for (int pass = 0; pass < 2; ++pass)
    {
        GXHostSetRecorder(pass == 1 ? &FrameGolden::Record : nullptr, &fnv);
        ShowFrame(draw);
    }
    GXHostSetRecorder(nullptr, nullptr);
    (void)GXHostPeekColour(0, 0); // waits for every queued draw and copy
    const u8* picture = static_cast<const u8*>(Screen::CurrentBuffer);
    const u32 w = Screen::rmode->fbWidth, hgt = Screen::rmode->xfbHeight;
    const u64 hash = VIHostHashPicture(picture, Screen::current_fbSize, w, hgt);
    if (const char* dir = std::getenv("TENURA_FONT_PICTURES"))
    {
        EXPECT_TRUE(VIHostWritePng((std::string(dir) + "/" + c.name + ".png").c_str(), picture, w, hgt));
    }
    if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
    {
        std::printf("golden %s %#llx %#llx\n", c.name, static_cast<unsigned long long>(fnv.mHash),
                    static_cast<unsigned long long>(hash));
    }
    EXPECT_EQ(fnv.mHash, c.fifo) << c.name;
    EXPECT_EQ(hash, c.picture) << c.name;
}

void StartManagers()
{
    SceneTest::StartScene();
    Scene::WaitRender(true);
    LayerManager::Init();
    EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
}

TEST(FontGoldens, TheBuiltInFontDrawsATestString)
{
    FrameGolden::InOwnProcess(
        []
        {
            StartManagers();
            FONT font;
            ASSERT_TRUE(font.Load("ConsoleFont", nullptr, 1, "FE", 0));
            Golden(kConsoleCase,
                   [&font]
                   {
                       const unsigned long* prim = ConsoleFontText(font);
                       ASSERT_NE(prim, nullptr);
                       Scene::Add2DPrimitive(font.fontmaterial_id, prim, cVrelFont::kPrimFlags);
                   });
        });
}

TEST(FontGoldens, TheLayoutFontDrawsTwoLinesWithAColourOverride)
{
    FrameGolden::InOwnProcess(
        []
        {
            StartManagers();
            cVrelFont font;
            ASSERT_TRUE(font.Load("ConsoleFont", ConsoleFontFile(), kConsoleFontSize, "FE"));
            Golden(kLayoutCase,
                   [&font]
                   {
                       RenderInfo info;
                       info.str = reinterpret_cast<const u16*>(kLayoutText);
                       info.colour = 0x80FFFFFFu;
                       info.cliprect = {64.0f, 160.0f, 448.0f, 300.0f};
                       info.xScale = info.yScale = 2.0f;
                       font.GetFormatInfo(info);
                       EXPECT_EQ(info.LineCount, 1u);
                       PRIMITIVE_BUILDER builder;
                       builder.Begin(cVrelFont::kFormatText, 0, PBT_DYNAMIC);
                       // A quad for each of the 20 characters that are not spaces.
                       EXPECT_EQ(font.ConstructPrimitives(builder, info, false), 20u);
                       const unsigned long* prim = builder.End();
                       ASSERT_NE(prim, nullptr);
                       cVrelFont::RenderPrim(prim, font.fontmaterial_id, info.pMat);
                   });
        });
}

} // namespace
