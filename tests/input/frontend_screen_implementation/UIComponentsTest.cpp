// The front end's UI components: line stacking, the button's clicks and
// bounds, the text's drop shadow and the menu pointer's bob.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/loop/Clocks.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/UIComponents.h"
#include "shadercore/RenderRegionManager.h"

namespace
{

// A line of text of fixed height that writes down the scale it is measured at.
class Line final : public FE::UIComponent
{
public:
    Line(f32 y, f32 height, f32 scale) : m_Scale(scale)
    {
        Register(nullptr);
        m_Transform.wa.y = y;
        m_Screen = FE::ScrRect{100.0f, height};
    }
    void Render(FE::Screen*, const cMatrix&) override {}
    void Process(FE::Screen*, const cMatrix&) override {}
    s32 GetNumLinesWritten(FE::ScrRect, f32 sx, f32, const char16_t*, s32) override
    {
        measuredAt = sx;
        return 1;
    }
    f32 GetScale() override { return m_Scale; }
    f32 GetStringHeight(f32, const char16_t*) override { return 10.0f; }
    f32 measuredAt = 0.0f;

private:
    f32 m_Scale;
};

TEST(UIComponentGroup, EvenSpacingStacksLinesAndCutsOffThoseBelowTheLine)
{
    FE::UIComponentGroup group;
    group.Register(nullptr);
    Line a(5.0f, 10.0f, 2.0f);
    Line b(99.0f, 10.0f, -1.0f);
    Line c(0.0f, 10.0f, 1.0f);
    group.Add(&a);
    group.Add(&b);
    group.Add(&c);
    EXPECT_EQ(b.GetParent(), &group);

    // Each line takes its height times its lines plus one: 20 pixels.
    group.SetConsistentLineSpacing(true, 40.0f);
    EXPECT_TRUE(group.Reorganize());
    EXPECT_EQ(a.GetTransform().wa.y, 5.0f);
    EXPECT_EQ(b.GetTransform().wa.y, 25.0f);
    EXPECT_EQ(c.GetTransform().wa.y, 45.0f);
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_FALSE(c.IsEnabled());
    // A line without a scale of its own is measured at 1.
    EXPECT_EQ(a.measuredAt, 2.0f);
    EXPECT_EQ(b.measuredAt, 1.0f);

    // Room again: the cut line comes back.
    group.SetConsistentLineSpacing(true, 60.0f);
    EXPECT_FALSE(group.Reorganize());
    EXPECT_TRUE(c.IsEnabled());
    group.UnRegister();
    EXPECT_FALSE(c.IsEnabled());
    EXPECT_TRUE(group.Children().empty());
}

class Clicks : public ::testing::Test
{
protected:
    static void Note(FE::Screen*, FE::UIComponent*, const char* what) { s_Log.emplace_back(what); }
    void SetUp() override
    {
        s_Log.clear();
        FE::UIComponentButton::SRegisterInfo info;
        info.OnUpClick = [](FE::Screen* s, FE::UIComponent* c) { Note(s, c, "up"); };
        info.OnDownClick = [](FE::Screen* s, FE::UIComponent* c) { Note(s, c, "down"); };
        info.OnClick = [](FE::Screen* s, FE::UIComponent* c) { Note(s, c, "click"); };
        info.OnRolloverStart = [](FE::Screen* s, FE::UIComponent* c) { Note(s, c, "in"); };
        info.OnRolloverFinish = [](FE::Screen* s, FE::UIComponent* c) { Note(s, c, "out"); };
        info.Screen = FE::ScrRect{20.0f, 20.0f};
        // Over the pointer, which stays at the origin.
        info.m_Transform.BuildTranslation(cVector(-10.0f, -10.0f, 0.0f));
        button.Register(&info);
        FE::UIComponentBitmap::SRegisterInfo face;
        bitmap.Register(&face);
        button.Add(&bitmap);
    }
    // One frame: the button is drawn (following the pointer), then A is set.
    void Frame(bool aDown, bool changed)
    {
        button.Render(nullptr, FE::UIComponent::IdentityMatrix());
        Jx::Input::ControllerState state;
        state.mState[16] = aDown ? 1.0f : 0.0f;
        state.mChangedOn[16] = aDown && changed;
        state.mChangedOff[16] = !aDown && changed;
        input.SetControllerState(static_cast<u32>(Jx::Input::InputManManager::mActiveController), state);
        button.Process(nullptr, FE::UIComponent::IdentityMatrix());
    }
    void MoveButtonTo(f32 x)
    {
        cMatrix at;
        at.BuildTranslation(cVector(x, -10.0f, 0.0f));
        button.SetTransform(at);
    }

    static std::vector<std::string> s_Log;
    Jx::Input::InputManManager input;
    FE::UIComponentButton button;
    FE::UIComponentBitmap bitmap;
};
std::vector<std::string> Clicks::s_Log;

TEST_F(Clicks, APressAndReleaseOverTheButtonClicksIt)
{
    Frame(false, false);
    EXPECT_TRUE(button.IsWithinBounds());
    EXPECT_EQ(FE::UIComponentButton::m_HighlightToken, &button);
    EXPECT_EQ(bitmap.GetColour(), 0xF3F3F3F3u);
    Frame(true, true);
    Frame(true, false);
    Frame(false, true);
    EXPECT_EQ(s_Log, (std::vector<std::string>{"in", "down", "click", "up"}));
}

TEST_F(Clicks, LeavingTheButtonBetweenPressAndReleaseDropsTheClick)
{
    Frame(false, false);
    Frame(true, true);
    EXPECT_TRUE(button.HasDownClick());
    MoveButtonTo(50.0f);
    Frame(false, true);
    EXPECT_FALSE(button.HasDownClick());
    EXPECT_EQ(FE::UIComponentButton::m_HighlightToken, nullptr);
    EXPECT_EQ(bitmap.GetColour(), 0x80808080u);
    EXPECT_EQ(s_Log, (std::vector<std::string>{"in", "down", "click", "out"}));
}

TEST(UIComponentButton, ThePointerIsInsideOnlyWithinTheTurnedQuad)
{
    FE::UIComponentButton button;
    FE::UIComponentButton::SRegisterInfo info;
    button.Register(&info);
    const FE::ScrRect size{20.0f, 10.0f};
    cMatrix turned;
    turned.BuildRotateZ(0.5f);
    struct Case
    {
        cMatrix at;
        cVector point; // added to the corners: the negated pointer
        bool inside;
    };
    cMatrix still;
    still.BuildIdentity();
    const Case cases[] = {
        {still, cVector(-5.0f, -5.0f, 0.0f), true},
        {still, cVector(-25.0f, -5.0f, 0.0f), false},
        {still, cVector(-5.0f, 5.0f, 0.0f), false},
        // The turned quad's middle, and points just past its edges.
        {turned, -turned.Apply(cVector(10.0f, 5.0f, 0.0f)), true},
        {turned, -turned.Apply(cVector(10.0f, 11.0f, 0.0f)), false},
        {turned, -turned.Apply(cVector(21.0f, 5.0f, 0.0f)), false},
        {turned, -turned.Apply(cVector(19.0f, 9.0f, 0.0f)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(button.TestAxisIntercepts(size, c.at, c.point), c.inside) << &c - cases;
}

TEST(UIComponentText, TheDropShadowMovesTwicePerUnitOfScale)
{
    FE::UIComponentText text;
    FE::UIComponentText::SRegisterInfo info;
    info.Scale = 1.5f;
    info.pText = u"Hello";
    text.Register(&info);
    EXPECT_EQ(text.DropShadowOffset(), 3);
    EXPECT_EQ(std::u16string(text.GetText()), u"Hello");
    // Without a literal text or a string number there is nothing to show.
    text.SetText(-1, FE::kFrontendStringTable);
    EXPECT_EQ(text.GetText(), nullptr);
    // No font: nothing measured, nothing drawn.
    EXPECT_EQ(text.GetNumLinesWritten(FE::ScrRect{10.0f, 10.0f}, 1.0f, 1.0f, u"x", -1), 0);
    text.Render(nullptr, FE::UIComponent::IdentityMatrix());
}

TEST(UIComponentMenu, ThePointerBobsDownAndUpOnceASecond)
{
    cTime& clock = KESTRA::Clocks::m_Clocks[0];
    const cTime saved = clock;
    clock = cTime::FromMs(10000);
    FE::UIComponentMenu menu;
    FE::UIComponentMenu::SRegisterInfo info;
    menu.Register(&info);
    Line entry(100.0f, 30.0f, 1.0f);
    menu.Add(&entry);
    FE::UIComponentBitmap::SRegisterInfo pointer;
    pointer.Screen = FE::ScrRect{12.0f, 6.0f};
    // A transform of zeros stands for none.
    for (int r = 0; r < 4; ++r)
        pointer.m_Transform[r] = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    menu.AddHighlightGraphic(menu, nullptr, &pointer);
    menu.SetCurrentEntry(&entry, false);
    ASSERT_EQ(menu.GetCurrentEntry(), &entry);
    // Placed left of the entry, centred on it.
    EXPECT_EQ(menu.GetHighlightGraphic().GetTransform().wa.x, -12.0f);
    EXPECT_EQ(menu.GetHighlightGraphic().GetTransform().wa.y, 112.0f);

    // The pointer moves a step of 7 pixels in 720 below the entry's y and a
    // step more, down in the first half second and back in the second (less a
    // sixth of its height).
    const long region =
        RenderRegionManager::Create("fe-menu-test", 0, 0, 640, 480, 0x16, -1, 7, 48, 1280, 720);
    ASSERT_GE(region, 0);
    const long active = RenderRegionManager::active_RenderRegion;
    RenderRegionManager::SetActiveRenderRegion(region);
    const f32 step = 7.0f * FE::Screen::MapToScreenY(100.0f) / 720.0f;
    ASSERT_GT(step, 0.0f);
    std::vector<f32> ys;
    for (const u32 t : {0u, 250u, 500u, 750u, 1000u, 1250u})
    {
        clock = cTime::FromMs(10000 + t);
        menu.MoveHighlightGraphic(nullptr, FE::UIComponent::IdentityMatrix());
        ys.push_back(menu.GetHighlightGraphic().GetTransform().wa.y - 99.0f);
    }
    const std::vector<f32> expected{step, 1.5f * step, 2.0f * step, 1.5f * step, step, 1.5f * step};
    ASSERT_EQ(ys.size(), expected.size());
    for (size_t i = 0; i < ys.size(); ++i)
        EXPECT_NEAR(ys[i], expected[i], 1e-3f) << i;
    if (RenderRegionManager::GetRegion(active) != nullptr)
        RenderRegionManager::SetActiveRenderRegion(active);
    clock = saved;
}

} // namespace
