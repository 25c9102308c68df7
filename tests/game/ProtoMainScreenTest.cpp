// The font drawer and the prototype main screen's layout.
#include <gtest/gtest.h>

#include <string>

#include "foundation/memory/GlobalAllocator.h"
#include "game/ProtoMainScreen.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "text/FontDataManager.h"
#include "text/WideFormat.h"
#include "text/fonts/ConsoleFont.h"

namespace
{

// The managers a loaded font registers its texture and material with.
bool StartFontServices()
{
    static const bool s_bStarted = []
    {
        KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
        if (!EngineTextureManager::Init(&heap, &heap))
            return false;
        EngineMaterialManager::Init(nullptr);
        LayerManager::Init();
        return true;
    }();
    return s_bStarted;
}

std::u16string Text(const char16_t* s)
{
    return std::u16string(s);
}

void SetText(char16_t* out, u32 units, const char16_t* text)
{
    u32 i = 0;
    for (; text[i] != u'\0' && i + 1 < units; ++i)
        out[i] = text[i];
    out[i] = u'\0';
}

} // namespace

TEST(FontDrawerTest, AFontIndexOutsideTheRegisteredFontsDrawsNothing)
{
    FontDrawer drawer;
    drawer.Initialise(KESTRA::FontDataManager::GetSingleton()->GetResourceCount());
    EXPECT_FALSE(drawer.HasFont());
    drawer.DrawText(10, 10, 100, 20, 0x80FFFFFFu, u"text", 2, 0.6f, 0.6f);
    EXPECT_EQ(drawer.GetDrawCount(), 0u);
    drawer.Initialise(-1);
    EXPECT_FALSE(drawer.HasFont());
    // The request is built all the same.
    EXPECT_EQ(drawer.GetRenderInfo().cliprect.x2, 110.0f);
    EXPECT_EQ(drawer.GetRenderInfo().justification, 2);
    EXPECT_FALSE(drawer.GetRenderInfo().bRenderRegion);
}

TEST(FontDrawerTest, ARegisteredFontResourceIsTaken)
{
    ASSERT_TRUE(StartFontServices());
    KESTRA::FontDataManager& fonts = *KESTRA::FontDataManager::GetSingleton();
    static std::vector<u8> s_File(ConsoleFontFile(), ConsoleFontFile() + kConsoleFontSize);
    const s32 slot = fonts.RegisterFontResource("ConsoleFont", s_File.data(), kConsoleFontSize);
    ASSERT_GE(slot, 0);
    FontDrawer drawer;
    drawer.Initialise(0);
    EXPECT_TRUE(drawer.HasFont());
    drawer.ConstructRenderInfo(0, 0, 440, 45, 0x80F30099u, u"Two words", 2, 0.6f, 0.6f);
    drawer.GetFormatInfo();
    EXPECT_GT(drawer.GetRenderInfo().stringHeight, 0.0f);
    drawer.Initialise(-1);
    fonts.UnregisterFontResource(s_File.data());
}

TEST(ProtoMainScreen, WithoutAGameOnlyTheDialogsAreDrawnInTheirBands)
{
    FE::cTQProtoMainScreen screen;
    screen.Initialise();
    screen.m_Drawer.Initialise(-1);
    FE::sTQDialogBoxParams& box = screen.m_DialogBoxParams[0];
    SetText(box.title, 32, u"Buy?");
    SetText(box.text, 128, u"Buy the square");
    box.noptions = 2;
    SetText(box.options[0], 32, u"Yes");
    SetText(box.options[1], 32, u"No");
    box.iScreenRegion = 2;
    // An empty title is not drawn, whatever else the box holds.
    SetText(screen.m_DialogBoxParams[1].text, 128, u"unseen");
    screen.m_DialogBoxParams[1].noptions = 1;
    // The screen draws while it is active on a screen of the flow.
    EXPECT_FALSE(screen.RenderLayer0(nullptr));
    const FE::ScreenImplementationAssignment row{"Proto", &screen, ""};
    FE::Screen shown;
    shown.Initialise(&row);
    shown.Activate();

    ASSERT_TRUE(screen.RenderLayer0(&shown));
    ASSERT_EQ(screen.GetRequestCount(), 5u);
    // Without a font the text is 0 high: h = 1, the top 240 - 71 / 2.
    const FE::cTQProtoMainScreen::sRequest& back = screen.GetRequest(0);
    EXPECT_TRUE(back.region);
    EXPECT_EQ(back.x, 175);
    EXPECT_EQ(back.y, 205);
    EXPECT_EQ(back.width, 450);
    EXPECT_EQ(back.height, 71);
    EXPECT_EQ(back.colour, 0x80F30099u);
    EXPECT_EQ(Text(screen.GetRequest(1).text), u"Buy?");
    EXPECT_EQ(screen.GetRequest(1).y, 210);
    EXPECT_EQ(screen.GetRequest(2).y, 240);
    // Two options: boxes of 220 at 180 and 400.
    EXPECT_EQ(screen.GetRequest(3).x, 180);
    EXPECT_EQ(screen.GetRequest(3).width, 220);
    EXPECT_EQ(screen.GetRequest(4).x, 400);
    EXPECT_EQ(screen.GetRequest(4).y, 256);
    EXPECT_EQ(Text(screen.GetRequest(4).text), u"No");

    // fixed: a count above two draws the two options the box holds.
    box.noptions = 3;
    ASSERT_TRUE(screen.RenderLayer0(&shown));
    EXPECT_EQ(screen.GetRequestCount(), 5u);
    // No options: nothing after the text (no division by 0).
    box.noptions = 0;
    ASSERT_TRUE(screen.RenderLayer0(&shown));
    EXPECT_EQ(screen.GetRequestCount(), 3u);
    screen.RemoveAllDialogBoxes();
    ASSERT_TRUE(screen.RenderLayer0(&shown));
    EXPECT_EQ(screen.GetRequestCount(), 0u);
}

TEST(ProtoMainScreen, PlayerLinesFormatTheNameAndTheMoney)
{
    char16_t line[256];
    EXPECT_EQ(KESTRA::Text::FormatWide(line, 256, u"Name: %S, Money: %d", u"Ann", 1500), 22);
    EXPECT_EQ(Text(line), u"Name: Ann, Money: 1500");
    // quirk: nothing attaches the prototype screen; it starts with no dialogs.
    for (const FE::sTQDialogBoxParams& box : FE::gProtoMainScreen.m_DialogBoxParams)
        EXPECT_EQ(box.title[0], u'\0');
}
