// The screen table's flow (load, request, open, close by row, chapter or
// all), its look-ups and the movie calls' refusals and argument texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "entities/ManagerGameState.h"
#include "foundation/loop/Clocks.h"
#include "input/InputManManager.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/platform/sc/ScopedSetting.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "tests/ui/UiTick.h"
#include "text/Locale.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenManager.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvInputTypes.h"

namespace
{

using Mirel::UI::UIScreen;
using Mirel::UI::UIScreenManager;
using Row = UIScreenManager::UIScreenScreenListEntry;

constexpr s32 kHud = 5;
constexpr s32 kPopup = 4;
constexpr s32 kMainMenu = 13;
constexpr s32 kTitle = 38;
// A row that has no screen object: it can be loaded and bound, but it never shows and takes no
// calls.
constexpr s32 kProfile = 21;
// One past the last row. It serves as the first number out of range and is also what the exact
// name look-up answers when nothing matches.
constexpr s32 kEnd = UIScreenManager::kScreenRows;

// The table is static and shared by all tests here, so the fixture puts it back after each one;
// flags, chapter owners and bindings would otherwise carry over.
class ScreenTable : public ::testing::Test
{
protected:
    void TearDown() override { UIScreenManager::ResetScreenList(); }
    static u32 Bits(s32 screen)
    {
        // The row is used without a null check, so screen has to be a number inside the table.
        return UIScreenManager::GetScreenListEntryFromScreenEnum(screen)->screenBitFlags;
    }
    // The screen's last call as the scene log has it, without the screen.
    std::string LastCall(s32 screen) const
    {
        const std::vector<std::string> calls = UiTest::ScreenCalls(log.lines, screen);
        // An empty text means the screen made no call at all.
        return calls.empty() ? "" : calls.back();
    }

    SceneLogTest::Recorder log{false};
};

TEST_F(ScreenTable, RowsHoldTheirNamesLevelsSizesAndObjects)
{
    const Row* hud = UIScreenManager::GetScreenListEntryFromScreenEnum(kHud);
    ASSERT_NE(hud, nullptr);
    EXPECT_STREQ(hud->screenName, "HUD_Main");
    EXPECT_STREQ(hud->level, "_level4");
    // The HUD row starts out already requested, so a load is all it needs before it can open.
    EXPECT_EQ(hud->screenBitFlags, UIScreenManager::kScreenRequested | UIScreenManager::kScreenRegistered);
    EXPECT_EQ(UIScreenManager::GetScreenSizeFromScreenEnum(kHud), 18u);
    EXPECT_EQ(UIScreenManager::GetScreenSequenceSizeFromScreenEnum(kHud), 32u);
    ASSERT_NE(UIScreenManager::GetKyvScreenPointer(kHud), nullptr);
    EXPECT_EQ(UIScreenManager::GetKyvScreenPointer(kHud)->GetScreenID(), static_cast<u32>(kHud));
    // Masked, because this row may carry other flags too; the HUD row above and the base row below
    // are compared whole.
    EXPECT_EQ(Bits(kPopup) & UIScreenManager::kScreenForcedClose, UIScreenManager::kScreenForcedClose);
    EXPECT_EQ(Bits(0), UIScreenManager::kScreenNeverOpens);

    // Rows inside the table without an object and numbers outside it give the same answer, so a
    // null alone doesn't tell the two apart.
    for (s32 screen : {0, kProfile, 29, 37, kEnd, -1})
        EXPECT_EQ(UIScreenManager::GetKyvScreenPointer(screen), nullptr) << screen;
    for (s32 screen : {1, 28, 38, 47, 48, 55})
        EXPECT_NE(UIScreenManager::GetKyvScreenPointer(screen), nullptr) << screen;
    EXPECT_EQ(UIScreenManager::GetScreenNameFromScreenEnum(kEnd), nullptr);
    EXPECT_EQ(UIScreenManager::GetScreenSizeFromScreenEnum(kEnd), 0u);
    EXPECT_EQ(UIScreenManager::GetScreenListEntryFromScreenEnum(kEnd), nullptr);
    // Row 0 takes a registration even with a null class, so the answer tells only whether the
    // number is in range; 56 is refused.
    EXPECT_TRUE(UIScreenManager::RegisterKyvScreenClass(0, nullptr));
    EXPECT_FALSE(UIScreenManager::RegisterKyvScreenClass(56, nullptr));
}

TEST_F(ScreenTable, NamesMatchExactlyByIdAndLooselyForLoadedFiles)
{
    EXPECT_EQ(UIScreenManager::FindScreenEnumFromScreenName("HUD_Main"), kHud);
    // This look-up minds the case and answers the end number, not -1, when nothing matches.
    EXPECT_EQ(UIScreenManager::FindScreenEnumFromScreenName("hud_main"), kEnd);
    EXPECT_EQ(UIScreenManager::FindScreenEnumFromScreenName(nullptr), kEnd);
    const Row* hud = UIScreenManager::GetScreenListEntryFromScreenEnum(kHud);
    // The look-up for loaded files drops the folder and the extension and ignores case, so
    // "Menus\hud_main.uix" is compared as "hud_main".
    EXPECT_EQ(UIScreenManager::GetScreenListEntryFromScreenName("Menus\\hud_main.uix"), hud);
    EXPECT_EQ(UIScreenManager::GetScreenListEntryFromScreenName("hud_main"), hud);
    // The whole name has to match: a row's name that is merely the start of the file's name is not
    // enough.
    EXPECT_EQ(UIScreenManager::GetScreenListEntryFromScreenName("hud_main2.uix"), nullptr);
    EXPECT_EQ(UIScreenManager::GetScreenListEntryFromScreenName(nullptr), nullptr);

    // Only 47 characters count; the extension goes from the last dot.
    const std::string longName(47, 'a');
    // Both names have 48 characters and differ only in the last, which lies past the 47 compared,
    // so they count as equal.
    EXPECT_EQ(UIScreenManager::StricmpScreenNames((longName + "b").c_str(), (longName + "c").c_str()), 0);
    // Only ".c" is taken off, which leaves "a.b" against "a".
    EXPECT_NE(UIScreenManager::StricmpScreenNames("a.b.c", "a"), 0);
    // Both sides lose just their last extension and become "a.b" and "A.B", equal without regard
    // to case.
    EXPECT_EQ(UIScreenManager::StricmpScreenNames("a.b.c", "A.B.uix"), 0);
    EXPECT_EQ(UIScreenManager::StricmpScreenNames("x\\y\\Name.uix", "NAME"), 0);
}

// A row opens in stages: it needs both a request and loaded data, then a management step opens it,
// and it shows only after its movie reports that it has loaded. The test stops between the stages
// to check that none can be skipped.
TEST_F(ScreenTable, ALoadedRequestedRowOpensOnItsLevelAtTheNextStep)
{
    UIScreen* hud = UIScreenManager::GetKyvScreenPointer(kHud);
    // A file that matches no row is refused. The fixture's own address serves as screen data
    // because only the pointer's identity is checked.
    EXPECT_FALSE(UIScreenManager::SetScreenDataLoaded("Menus\\nothing.uix", this));
    UIScreenManager::ProcessScreenManagement();
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kHud)) << "asked for, not loaded";

    EXPECT_TRUE(UIScreenManager::SetScreenDataLoaded("Menus\\hud_main.uix", this));
    EXPECT_EQ(UIScreenManager::GetScreenListEntryFromScreenEnum(kHud)->screenData, this);
    UIScreenManager::ProcessScreenManagement();
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kHud)) << "shows once its movie has loaded";
    UiTest::UiTick();
    EXPECT_STREQ(hud->GetPath(), "_level4");
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kHud)) << "its movie has not said it loaded";
    UiTest::LoadAndShow("_level4");
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kHud));
    // Opening uses up the request, so after a close a new one has to be made.
    EXPECT_EQ(Bits(kHud) & UIScreenManager::kScreenRequested, 0u);
    EXPECT_FALSE(UIScreenManager::StartSelectedScreen(kHud)) << "open rows take no request";
    EXPECT_FALSE(UIScreenManager::OpenSelectedScreen(kHud));

    // Closed, it opens again only after a new load.
    EXPECT_TRUE(UIScreenManager::CloseSelectedScreen(kHud, false));
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kHud));
    // Two answers differ here: the manager calls the row closed at once, while the screen object
    // still shows until its queued close steps run in the next tick.
    EXPECT_TRUE(hud->IsShowing()) << "hidden once its close steps have run";
    UiTest::UiTick();
    EXPECT_FALSE(hud->IsShowing());
    EXPECT_STREQ(hud->GetPath(), "");
    // The close also lets go of the loaded data, which is why the request that follows is accepted
    // but opens nothing until the row is loaded again.
    EXPECT_EQ(UIScreenManager::GetScreenListEntryFromScreenEnum(kHud)->screenData, nullptr);
    EXPECT_TRUE(UIScreenManager::StartSelectedScreen(kHud));
    UIScreenManager::ProcessScreenManagement();
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kHud));
    // A null data pointer still counts as loaded, so whether a row is loaded can't be told from
    // screenData.
    EXPECT_TRUE(UIScreenManager::SetScreenDataLoaded("HUD_Main", nullptr));
    UIScreenManager::ProcessScreenManagement();
    UiTest::LoadAndShow("_level4");
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kHud));

    // The base row never opens; a row without an object never shows.
    EXPECT_FALSE(UIScreenManager::StartSelectedScreen(0));
    EXPECT_FALSE(UIScreenManager::OpenSelectedScreen(0));
    EXPECT_FALSE(UIScreenManager::StartSelectedScreen(kEnd));
    EXPECT_TRUE(UIScreenManager::SetScreenDataLoaded("MENU_Profile", nullptr));
    UIScreenManager::ProcessScreenManagement();
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kProfile));
    // The unload is refused and changes nothing: the HUD goes on showing.
    EXPECT_FALSE(UIScreenManager::SetScreenDataUnloaded("HUD_Main", nullptr));
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kHud));
}

TEST_F(ScreenTable, ChapterClosesSkipGlobalRowsAndOtherChapters)
{
    // Binding makes a row show directly, without the request and load stages, so this test is
    // about closing alone.
    for (s32 screen : {kHud, kMainMenu, kTitle, kPopup})
        UIScreenManager::BindScreenMovie(screen, "_level0");
    std::snprintf(UIScreenManager::GetScreenListEntryFromScreenEnum(kHud)->chapterOwner,
                  UIScreenManager::kChapterNameChars, "%s", "board");
    std::snprintf(UIScreenManager::GetScreenListEntryFromScreenEnum(kMainMenu)->chapterOwner,
                  UIScreenManager::kChapterNameChars, "%s", "frontend");
    // The title and the popup get the same owner as the HUD on purpose: what keeps them open below
    // is being global or needing force, not a different chapter.
    std::snprintf(UIScreenManager::GetScreenListEntryFromScreenEnum(kTitle)->chapterOwner,
                  UIScreenManager::kChapterNameChars, "%s", "board");
    std::snprintf(UIScreenManager::GetScreenListEntryFromScreenEnum(kPopup)->chapterOwner,
                  UIScreenManager::kChapterNameChars, "%s", "board");

    // Null and the empty name close nothing. In particular the empty name does not match rows
    // whose owner is empty.
    UIScreenManager::CloseChapterScreens(nullptr);
    UIScreenManager::CloseChapterScreens("");
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kHud));
    // The chapter's name is matched like a file's: without folder, extension or case, this is
    // "board".
    UIScreenManager::CloseChapterScreens("Chapters\\BOARD.chp");
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kHud));
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kMainMenu)) << "another chapter's";
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kTitle)) << "global";
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kPopup)) << "closed only when forced";

    // Closing all without force takes the global title but still leaves the popup, which goes only
    // with the forced call after it.
    UIScreenManager::CloseAllScreens(false);
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kPopup));
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kTitle));
    UIScreenManager::CloseAllScreens(true);
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kPopup));
    EXPECT_FALSE(UIScreenManager::CloseSelectedScreen(kEnd, true));
}

TEST_F(ScreenTable, ARowBoundAgainAfterItsCloseStaysShownWhenTheOldCloseStepsWouldRun)
{
    UIScreenManager::BindScreenMovie(kHud, "_level0");
    ASSERT_TRUE(UIScreenManager::CloseSelectedScreen(kHud, false));
    // Binds the row again before any tick, while the close steps for "_level0" are still waiting.
    UIScreenManager::BindScreenMovie(kHud, "_level1");
    // Two ticks give the old close steps every chance to run. If they still acted on the row, they
    // would hide the screen or empty its new path.
    UiTest::UiTick();
    UiTest::UiTick();
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kHud));
    EXPECT_STREQ(UIScreenManager::GetKyvScreenPointer(kHud)->GetPath(), "_level1");
    // The screen was bound twice but listens once; a second subscription left behind would deliver
    // every event twice.
    EXPECT_EQ(UIScreenManager::GetKyvScreenPointer(kHud)->GetListener().GetListenCount(), 1u);
}

TEST_F(ScreenTable, AnOpeningRowRecordsTheCurrentChapterUnlessGlobal)
{
    ManagerGameState chapters;
    chapters.LoadChapter("Board_Classic", 0.0f);
    // The load only asks for the chapter; it has become the current one after these two steps, and
    // the rows must not open before that or they would record another owner.
    static_cast<void>(chapters.SimUpdate(cTime(0u)));
    static_cast<void>(chapters.SimUpdate(cTime(0u)));
    ASSERT_EQ(chapters.GetCurrentChapterName(), "Board_Classic");
    EXPECT_TRUE(UIScreenManager::SetScreenDataLoaded("HUD_Main", nullptr));
    EXPECT_TRUE(UIScreenManager::SetScreenDataLoaded("MENU_Title", nullptr));
    UIScreenManager::ProcessScreenManagement();
    UiTest::UiTick();
    // The title's movie sits on its own level and needs its own report of having loaded; the HUD's
    // comes with the next call.
    static_cast<void>(Mirel::Kyv::KyvScreen::OnLoadComplete("_level21"));
    UiTest::LoadAndShow("_level4");
    ASSERT_TRUE(UIScreenManager::IsScreenShowing(kHud));
    ASSERT_TRUE(UIScreenManager::IsScreenShowing(kTitle));
    EXPECT_STREQ(UIScreenManager::GetScreenListEntryFromScreenEnum(kHud)->chapterOwner, "Board_Classic");
    EXPECT_STREQ(UIScreenManager::GetScreenListEntryFromScreenEnum(kTitle)->chapterOwner, "") << "global";

    // The owner was recorded as "Board_Classic" with its capitals, and the lower-case name still
    // closes the HUD, while the title with its empty owner stays.
    UIScreenManager::CloseChapterScreens("board_classic");
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(kHud));
    EXPECT_TRUE(UIScreenManager::IsScreenShowing(kTitle));
}

TEST_F(ScreenTable, CallsAreRefusedUnlessTheRowIsOpenAndItsScreenShows)
{
    EXPECT_FALSE(UIScreenManager::CallKyvFunctionNoArg(kHud, "F")) << "not open";
    EXPECT_FALSE(UIScreenManager::CallKyvFunctionOneArg(kEnd, "F", 1));
    EXPECT_FALSE(UIScreenManager::CallKyvFunctionOneArg(-1, "F", 1));
    // Binding opens the row even without an object, so this refusal comes from the missing screen
    // and not from a closed row.
    UIScreenManager::BindScreenMovie(kProfile, "_level0");
    EXPECT_FALSE(UIScreenManager::CallKyvFunctionNoArg(kProfile, "F")) << "no screen object";

    UIScreenManager::BindScreenMovie(kHud, "_level0");
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionOneArg(kHud, "F", -3));
    EXPECT_EQ(LastCall(kHud), "F -3");
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionMultiArg(kHud, "G", 0));
    EXPECT_EQ(LastCall(kHud), "G");
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionMultiArg(kHud, "G", 2, "a", "b"));
    EXPECT_EQ(LastCall(kHud), "G a b");
    // The count is refused before the texts are read: only one text is passed along with the 11,
    // so reading that many would run past the arguments.
    EXPECT_FALSE(UIScreenManager::CallKyvFunctionMultiArg(kHud, "G", 11, "a"));
    EXPECT_FALSE(UIScreenManager::CallKyvFunctionMultiArg(kHud, "G", -1));

    // A shown screen whose row is no longer open takes no call.
    UIScreenManager::ClearScreenBit(UIScreenManager::GetScreenListEntryFromScreenEnum(kHud),
                                    UIScreenManager::kScreenOpen);
    EXPECT_FALSE(UIScreenManager::CallKyvFunctionNoArg(kHud, "F"));
    // A null row has no bits set, so a failed look-up may be passed straight in.
    EXPECT_FALSE(UIScreenManager::IsScreenBitSet(nullptr, UIScreenManager::kScreenOpen));
}

TEST_F(ScreenTable, FormatsBecomeOneTextPerLetter)
{
    UIScreenManager::BindScreenMovie(kHud, "_level0");
    // A plain letter, one beyond ASCII and the control character 0x7F, which the two ways of
    // calling treat differently: by number it goes through as it is, by name it is written as an
    // escape.
    const char16_t accented[] = {u'a', 0x00E9, 0x007F, 0};
    // The entries of a braced list are evaluated in order, so the calls are logged in the order of
    // this table and can be compared by index. An unknown letter such as x is skipped without
    // taking an argument, b gives 1 for whatever is not 0, u is written as signed, so 0xFFFFFFFF
    // becomes -1, a lone % at the end adds nothing, and the eleventh argument is dropped.
    const struct
    {
        bool made;
        std::string call;
    } results[] = {
        {UIScreenManager::CallKyvFunctionMultiArgFormat(kHud, "F", "%d%x%s", 5, "q"), "F 5 q"},
        {UIScreenManager::CallKyvFunctionMultiArgFormat(kHud, "F", "%b %B", 7, 0), "F 1 0"},
        {UIScreenManager::CallKyvFunctionMultiArgFormat(kHud, "F", "%u", 0xFFFFFFFFu), "F -1"},
        {UIScreenManager::CallKyvFunctionMultiArgFormat(kHud, "F", "%f", 1.5), "F 1.500000"},
        {UIScreenManager::CallKyvFunctionMultiArgFormat(kHud, "F", "%L", accented), "F a\\X00e9\x7f"},
        {UIScreenManager::CallKyvFunctionMultiArgFormat("HUD_Main", "F", "%L", accented),
         "F a\\X00e9\\X007f"},
        {UIScreenManager::CallKyvFunctionMultiArgFormat(kHud, "F", "%d%", 4, 9), "F 4"},
        {UIScreenManager::CallKyvFunctionMultiArgFormat(kHud, "F", "%d%d%d%d%d%d%d%d%d%d%d", 0, 1, 2, 3, 4, 5,
                                                        6, 7, 8, 9, 10),
         "F 0 1 2 3 4 5 6 7 8 9"},
    };
    std::vector<std::string> calls = UiTest::ScreenCalls(log.lines, kHud);
    // Has to stop the test when the counts differ, since the loop uses the index of one list for
    // the other.
    ASSERT_EQ(calls.size(), std::size(results));
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_TRUE(results[i].made) << i;
        EXPECT_EQ(calls[i], results[i].call) << i;
    }
    // The call by name uses the exact look-up, so a different case finds no row.
    EXPECT_FALSE(UIScreenManager::CallKyvFunctionMultiArgFormat("hud_main", "F", "%d", 1))
        << "names match exactly";
}

TEST_F(ScreenTable, TheStrapScreenFollowsTheConsolesLanguage)
{
    const struct
    {
        const char* language;
        s32 screen;
    } cases[] = {{"2", 49}, {"3", 52}, {"4", 51}, {"5", 53}, {"6", 54}};
    for (const auto& c : cases)
    {
        // Lives for one round of the loop, so each language is set without leftovers from the one
        // before.
        ScopedSetting language("TENURA_LANGUAGE", c.language);
        EXPECT_EQ(UIScreenManager::GetStrapID(), c.screen) << c.language;
    }
    // Without a product region (no locale) the others take the American one.
    ScopedSetting english("TENURA_LANGUAGE", "1");
    // With a locale present its product region may choose another strap screen, so 48 is expected
    // only without one.
    if (KESTRA::Modules::Locale::GetSingleton() == nullptr)
    {
        EXPECT_EQ(UIScreenManager::GetStrapID(), 48);
    }
}

// The texts the movie's function receives, traced by the movie.
class ScreenMovieCalls : public UiHostTest::WithUiHost<ScreenTable>
{
};

TEST_F(ScreenMovieCalls, TheMoviesFunctionGetsTheTextsInOrderOnTheScreensPath)
{
    // The movie traces its three parameters one by one, which shows the order and the number of
    // texts that arrived. It needs no natives, so its registration just answers true.
    UiHostTest::PlayScriptMovie(
        "HUD_Main",
        "DefineFunction \"Got\" \"a\" \"b\" \"c\" {\n Push \"a\"\n GetVariable\n Trace\n"
        " Push \"b\"\n GetVariable\n Trace\n Push \"c\"\n GetVariable\n Trace\n}\n",
        [] { return true; });
    // Drops what the movie may have traced while it started, so the lists below hold only the
    // calls' traces.
    UiHostTest::TraceLines().clear();
    EXPECT_FALSE(UIScreenManager::CallKyvFunctionMultiArgFormat(kHud, "Got", "%d%s", 5, nullptr));
    EXPECT_EQ(UiHostTest::TraceLines(), (std::vector<std::string>{})) << "not shown: refused";

    UIScreenManager::BindScreenMovie(kHud, "_level0");
    // A null text arrives as an empty one, so b is traced as nothing. The format has two letters,
    // so c was never passed and is undefined.
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionMultiArgFormat(kHud, "Got", "%d%s", 5, nullptr));
    EXPECT_EQ(UiHostTest::TraceLines(),
              (std::vector<std::string>{"KyvTrace: 5", "KyvTrace: ", "KyvTrace: undefined"}));
}

// A screen has a movie from its show until its close, whether the row closes
// it or the screen closes itself (as a movie's "Close" does), not until the
// close's steps have taken the movie off its level.
TEST_F(ScreenMovieCalls, AScreenHasNoMovieFromItsClose)
{
    ASSERT_TRUE(Mirel::Kyv::KyvUiHost::Start());
    EXPECT_FALSE(UIScreenManager::HasScreenMovie(kHud));
    UIScreenManager::BindScreenMovie(kHud, "_level0");
    EXPECT_TRUE(UIScreenManager::HasScreenMovie(kHud));
    // Closes the screen object directly, without the manager's row, as a movie closing itself
    // would.
    UIScreenManager::GetKyvScreenPointer(kHud)->Close(Mirel::Kyv::KyvScreen::kCloseUnload);
    // The path is still set at this point, so it can't be used to tell whether the screen has a
    // movie.
    EXPECT_STRNE(UIScreenManager::GetKyvScreenPointer(kHud)->GetPath(), "") << "its steps have not run";
    EXPECT_FALSE(UIScreenManager::HasScreenMovie(kHud));

    // Clears the binding left from the first half, so the second starts from a fresh one and
    // closes through the row.
    UIScreenManager::BindScreenMovie(kHud, nullptr);
    UIScreenManager::BindScreenMovie(kHud, "_level0");
    ASSERT_TRUE(UIScreenManager::HasScreenMovie(kHud));
    ASSERT_TRUE(UIScreenManager::CloseSelectedScreen(kHud, false));
    EXPECT_FALSE(UIScreenManager::HasScreenMovie(kHud));
}

TEST_F(ScreenMovieCalls, AChapterCloseRunsTheMoviesOnceEvenWhenNothingCloses)
{
    ASSERT_TRUE(Mirel::Kyv::KyvUiHost::Start());
    EXPECT_TRUE(UIScreenManager::SetScreenDataLoaded("HUD_Main", nullptr));
    UIScreenManager::CloseChapterScreens("no_such_chapter");
    // Tests the row's bit and not whether it shows: the row was opened in that one run, but its
    // movie has not reported its load.
    EXPECT_NE(Bits(kHud) & UIScreenManager::kScreenOpen, 0u) << "the movies' step before their run opened it";
}

// The movies' input from player 0's remote, frame by frame.
class ScreenInput : public UiHostTest::WithUiHost<ScreenTable>
{
protected:
    void SetUp() override
    {
        WithUiHost<ScreenTable>::SetUp();
        // Held keys and repeat timers are static, so they are cleared before the first frame and
        // again at the end.
        UIScreenManager::ResetInput();
        // The frames below write the active timeline's global clock, so its value is kept here and
        // put back in TearDown.
        m_Clock = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline];
        UiHostTest::PlayScriptMovie("input", "", [] { return true; });
        Frame({}); // the first frame makes player 0 the active one
    }
    void TearDown() override
    {
        UIScreenManager::ResetInput();
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = m_Clock;
        WithUiHost<ScreenTable>::TearDown();
    }
    // One input's level and its edges for one frame. The edges are given by hand, so a held button
    // is a level of 1 with neither flag set.
    struct Slot
    {
        u32 slot;
        f32 value;
        bool on, off;
    };
    // One frame ms after the last with these slots: the key words it queued,
    // as "type down" or "type up".
    std::vector<std::string> Frame(std::initializer_list<Slot> slots, u32 ms = 33)
    {
        // Starts empty each time: a slot that is not listed reads 0 with no edge, which lets the
        // stick go but does not report a button's release.
        Jx::Input::ControllerState state;
        for (const Slot& s : slots)
        {
            state.mState[s.slot] = s.value;
            state.mChangedOn[s.slot] = s.on;
            state.mChangedOff[s.slot] = s.off;
        }
        m_Input.SetControllerState(0, state);
        m_NowMs += ms;
        // The repeat timer follows this clock, so the frame's length has to be set before the step
        // that reads it.
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime::FromMs(m_NowMs);
        KyvAnimationTarget& target = *gpKyvAnimationTarget;
        // Drops what was queued before the step, so the words read below come from this frame
        // alone.
        target.DropInputs();
        UIScreenManager::ProcessScreenManagement();
        std::vector<std::string> keys;
        for (s32 i = 0; i < target.QueuedInputs(); ++i)
        {
            const u32 word = target.QueuedInput(i);
            // The queue can hold other kinds of input as well; those are passed over.
            if (KyvInputWord::Tag(word) == KyvInputWord::kTagKey)
                keys.push_back(std::to_string(KyvInputWord::Type(word)) +
                               (KyvInputWord::State(word) == KyvInputState_Pressed ? " down" : " up"));
        }
        target.DropInputs();
        return keys;
    }

    Jx::Input::InputManManager m_Input;
    cTime m_Clock;
    u32 m_NowMs = 1000;
};

using Keys = std::vector<std::string>;

TEST_F(ScreenInput, OnePressAFrameInTheButtonsOrderAndEveryRelease)
{
    // The pad's right (slot 10) comes before button 1 (14): only it presses.
    EXPECT_EQ(Frame({{10, 1, true, false}, {14, 1, true, false}}), (Keys{"14 down"}));
    // Neither held button presses now, so the one that lost its place in the first frame is not
    // made up for later.
    EXPECT_EQ(Frame({{10, 1, false, false}, {14, 1, false, false}}), Keys{}) << "held: no repeat";
    // Releases are not limited to one a frame, and button 1 sends "13 up" although its press was
    // never sent.
    EXPECT_EQ(Frame({{10, 0, false, true}, {14, 0, false, true}}), (Keys{"14 up", "13 up"}));
    // Minus and plus page, button B is home.
    EXPECT_EQ(Frame({{12, 1, true, false}}), (Keys{"16 down"}));
    EXPECT_EQ(Frame({{13, 1, true, false}}), (Keys{"17 down"}));
    // The earlier buttons' releases are missing because these frames give no off edge for them; an
    // unlisted button just reads 0.
    EXPECT_EQ(Frame({{17, 1, true, false}}), (Keys{"3 down"}));

    // No input while the movies take none; a forced press still goes once.
    UIScreenManager::b_enableKyvInput = false;
    UIScreenManager::ForceInput(KyvInputType_Escape);
    // With input off, slot 8's press is ignored, and the "19 down" comes from the forced press
    // alone.
    EXPECT_EQ(Frame({{8, 1, true, false}}), (Keys{"19 down"}));
    // The forced press was used up by the frame before, so it neither repeats nor sends a release.
    EXPECT_EQ(Frame({}), Keys{});
    // The flag is static, so it is turned on again for the tests that follow.
    UIScreenManager::b_enableKyvInput = true;
}

TEST_F(ScreenInput, AHeldStickRepeatsItsPressWithoutReleasesAndReleasesOnceBack)
{
    // No edges are set: the stick's press and release are worked out from its value alone.
    const Slot right{0, 0.5f, false, false};
    EXPECT_EQ(Frame({right}), (Keys{"2 down"}));
    // 550 ms less 50: the 16th frame after the press (16 x 33 = 528) ends the
    // press unseen; the next presses again.
    for (int frame = 1; frame <= 15; ++frame)
        EXPECT_EQ(Frame({right}), Keys{}) << frame;
    // At 15 frames 495 ms have passed, short of the 500; at this 16th it is 528, and the press
    // ends without a word in the queue.
    EXPECT_EQ(Frame({right}), Keys{}) << "the repeat's release is not sent";
    EXPECT_EQ(Frame({right}), (Keys{"2 down"}));
    // A value of 0.1 already counts as back in the middle, while 0.3 further down counts as
    // pushed.
    EXPECT_EQ(Frame({{0, 0.1f, false, false}}), (Keys{"2 up"}));
    EXPECT_EQ(Frame({}), Keys{});
    // A frame longer than the repeat (its timer ran out) ends the press too.
    EXPECT_EQ(Frame({right}), (Keys{"2 down"}));
    // A single frame of 600 ms passes the whole 550, and the result is the same: this frame ends
    // the press silently and the next one presses again.
    EXPECT_EQ(Frame({right}, 600), Keys{});
    EXPECT_EQ(Frame({right}), (Keys{"2 down"}));
    EXPECT_EQ(Frame({}), (Keys{"2 up"}));
    // A button's press in the same frame takes the stick's place.
    EXPECT_EQ(Frame({{0, -0.4f, false, false}, {15, 1, true, false}}), (Keys{"19 down"}));
    // The stick's X counted as pressed all the same, so its return releases.
    EXPECT_EQ(Frame({{1, 0.3f, false, false}}), (Keys{"1 up", "14 down"})) << "the stick's Y: up";
}

} // namespace
