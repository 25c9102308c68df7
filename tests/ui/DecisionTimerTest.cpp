// The decision timer in an online game: the countdown the display shows, the
// show and hide messages by request type, what running out decides for each
// kind of decision, the answer offered to the waiting client and the script
// data.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "entities/KilnorMessage.h"
#include "foundation/core/ElfHash.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraAudio.h"
#include "platform/sound/SoundEngine.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/ui/GameWithoutABoard.h"
#include "ui/ModuleDecisionTimer.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ScreenModuleTypes.h"
#include "ui/UIScreenManager.h"

using namespace Entities;
namespace T = TenuraTransactionType;

namespace
{

using Timer = ModuleDecisionTimer;

// Runs an online game with an active heads-up display, since a timer starts only online and draws
// only while the display is active. A test places a timer entity, broadcasts a show message for
// its request type, steps the world until the timer stops and then reads the log, where the
// display's calls appear as lines such as "kyv 5 UpdateTime 1 29". The game and the recorder are
// members, so they exist before SetUp runs and outlive what TearDown removes.
class DecisionTimer : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // The game is started in m_Game's constructor, which only records the outcome, so a failed
        // start is reported here, before the mode is set and the display placed.
        ASSERT_TRUE(m_Game.started);
        Shell().SetUiMultiplayerMode(Script::MultiplayerMode::ONLINE);
        BoardEntities::PlaceOne(*m_Manager, "Hud", new BlueprintModuleHud());
        ModuleHud::GetModule()->m_IsActive = true;
    }
    void TearDown() override
    {
        // The entities go first, while the shell is still in the mode they ran in. The mode and
        // the forced-input flag live outside the fixture and would carry over into the next test,
        // so both are put back by hand.
        m_Manager.reset();
        Shell().SetUiMultiplayerMode(Script::MultiplayerMode::LOCAL);
        Mirel::UI::UIScreenManager::m_ShouldForceInput = false;
        World::TearDown();
    }
    static Tenura& Shell() { return *Tenura::GetSingleton(); }
    // A timer entity for the request type, the decision shown for seconds;
    // it replaces the one placed before.
    Timer& Place(u32 transaction, f32 seconds = 30.0f, s32 input = -1,
                 s32 button = ButtonPress::BUTTONPRESS_INVALID)
    {
        // Deleting the earlier entity invalidates the reference an earlier Place returned, so a
        // test must be done with that timer before it calls Place again.
        if (m_Placed != kNoEntity)
        {
            EXPECT_TRUE(m_Manager->DeleteEntity(m_Placed, false, false));
        }
        u32 id = kNoEntity;
        Timer& timer = Add(transaction, seconds, input, button, &id);
        m_Placed = id;
        return timer;
    }
    // A timer entity beside those placed before.
    Timer& Add(u32 transaction, f32 seconds = 30.0f, s32 input = -1,
               s32 button = ButtonPress::BUTTONPRESS_INVALID, u32* entity = nullptr)
    {
        // The counter only grows, giving "Timer0", "Timer1" and so on. Place deletes the old
        // entity but not its blueprint, so a reused name would meet one already registered.
        const std::string name = "Timer" + std::to_string(m_Timers++);
        auto blueprint = std::make_unique<Blueprint>(SmallString(name.c_str(), SmallString::STRING_DYNAMIC));
        auto* timer = new BlueprintModuleDecisionTimer();
        timer->m_InitialActivated = true;
        timer->m_TransactionNeedingInput = transaction;
        timer->m_TimeToDecision = seconds;
        timer->m_DefaultPlayerInput = input;
        timer->m_DefaultButtonPressed = button;
        blueprint->AddBlueprintModule(timer);
        Blueprints().AddBlueprint(std::move(blueprint));
        const u32 id = Create(name.c_str(), name.c_str());
        EXPECT_NE(id, kNoEntity);
        if (entity != nullptr)
            *entity = id;
        // The blueprint was given a single module, so the front of the entity's module list is the
        // timer and the unchecked cast holds.
        return *static_cast<Timer*>(EntityOf(id).GetModuleVectorRef().front());
    }
    // Removes the timer placed last, placing none in its place.
    void Remove()
    {
        // Needs a timer from Place that has not been removed yet; timers made by Add directly are
        // not tracked here. Clearing m_Placed afterwards keeps the next Place from deleting the
        // same entity again.
        ASSERT_NE(m_Placed, kNoEntity);
        EXPECT_TRUE(m_Manager->DeleteEntity(m_Placed, false, false));
        m_Placed = kNoEntity;
    }
    static void Show(u32 transaction, s32 player, Tenz::cTQCClient* client = nullptr)
    {
        BroadcastShowDecisionTimer(transaction, player, client);
    }
    // Steps the world until the timer stops or ms of game time have passed;
    // answers the game time it took.
    u32 RunUntilStopped(const Timer& timer, u32 ms, u32 step = 40)
    {
        // The time is counted in whole steps: a one second timer stepped by 40 gives 1000 or 1040,
        // not a value in between. A timer that is already stopped gives 0, and the limit ends the
        // loop for one that never stops.
        u32 elapsed = 0;
        while (timer.m_IsActive && elapsed < ms)
        {
            Step(step);
            elapsed += step;
        }
        return elapsed;
    }
    // The display's calls of the function since the last clear, arguments only.
    std::vector<std::string> Calls(const std::string& function) const
    {
        std::vector<std::string> out;
        // Matching is by prefix, so a name that begins another function's name would match both,
        // and an empty name matches any call on screen 5. The extra 1 in the substr skips the
        // space: "kyv 5 UpdateTime 1 29" gives "1 29", and a call without arguments gives an empty
        // string.
        const std::string prefix = "kyv 5 " + function;
        for (const std::string& line : m_Log.lines)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line.size() > prefix.size() ? line.substr(prefix.size() + 1) : "");
        return out;
    }
    bool Logged(const std::string& line) const
    {
        // Compares the whole line, arguments included, unlike Calls, which matches only the start.
        for (const std::string& l : m_Log.lines)
            if (l == line)
                return true;
        return false;
    }

    UiTest::GameWithoutABoard m_Game;
    SceneLogTest::Recorder m_Log{false};
    u32 m_Timers = 0;
    u32 m_Placed = kNoEntity;
};

TEST_F(DecisionTimer, TheCountdownShowsItsSecondsAndDecidesAsItWouldPassZero)
{
    struct Case
    {
        f32 seconds;
        std::vector<std::string> first;  // the first texts shown, in order
        std::vector<std::string> around; // texts shown in this order somewhere
    };
    // The lengths straddle the change of format. Up to 90 the text is plain seconds, above it
    // minutes and seconds, so 91 left reads "1:31" and the next text is "90". The 125 second case
    // also covers seconds padded to two digits, as in "2:01".
    const Case cases[] = {
        {30.0f, {"29", "28", "27"}, {"1", "0"}},
        {90.0f, {"89", "88"}, {"61", "60", "59"}},
        {120.0f, {"1:59", "1:58"}, {"1:32", "1:31", "90", "89"}},
        {125.0f, {"2:04", "2:03"}, {"2:01", "2:00", "1:59"}},
    };
    // The tick sound, on the sound stand-in's call log.
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    auto sound = std::make_unique<MirelAudioManager>();
    ASSERT_EQ(sound->Init(), eCALL_SUCCESS);
    ManagerTenuraAudio audio;
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    // The mapping gives the countdown's event the name "Tick", which is what the post count below
    // looks for.
    audio.AddAudioEventMapping(TenuraAudioEvent::UI_BEGINGAMECOUNTDOWN_ONE, "Tick");
    for (const Case& c : cases)
    {
        Timer& timer = Place(T::C_BEGIN_ROUND, c.seconds, 2);
        // Both logs are emptied after the timer is placed and before it is shown, so the calls and
        // ticks checked below belong to this case alone.
        m_Log.lines.clear();
        SNDTestClearLog();
        Show(T::C_BEGIN_ROUND, 1);
        ASSERT_TRUE(timer.m_IsActive) << c.seconds;
        EXPECT_EQ(Calls("ShowTimer"), std::vector<std::string>{"1"});
        // The reported time runs five ahead of the configured length: a 30 second timer answers 35
        // right after the show, although the first text on the display is "29".
        EXPECT_EQ(timer.GetTimeLeft(), static_cast<s32>(c.seconds) + 5);
        // The extra second lets a timer that stops late still end the loop by itself; the checks
        // that follow then allow just one 40 ms step, so 30 seconds must take 30000 to 30040.
        const u32 took = RunUntilStopped(timer, static_cast<u32>(c.seconds * 1000) + 1000);
        // The decision is taken once the shown time would pass zero.
        EXPECT_GE(took, static_cast<u32>(c.seconds * 1000)) << c.seconds;
        EXPECT_LE(took, static_cast<u32>(c.seconds * 1000) + 40) << c.seconds;

        std::vector<std::string> shown;
        // The show was for player 1, so the arguments read "1 29" and dropping two characters
        // leaves the text. This works only for a player index of one digit.
        for (const std::string& call : Calls("UpdateTime"))
            shown.push_back(call.substr(2)); // after "1 "
        ASSERT_GE(shown.size(), c.first.size());
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + c.first.size()), c.first)
            << c.seconds;
        EXPECT_EQ(shown.back(), "0") << c.seconds;
        std::vector<std::string> distinct;
        // Collapses runs of equal neighbours. If the result is as long as the original list, no
        // text was sent twice in a row, which means the display is called when the text changes
        // and not on each frame.
        for (const std::string& text : shown)
            if (distinct.empty() || distinct.back() != text)
                distinct.push_back(text);
        EXPECT_EQ(distinct.size(), shown.size()) << "once a second, " << c.seconds;
        // The search wants the texts directly after one another, so a skipped second at the change
        // of format fails even when both sides of it appear.
        EXPECT_NE(std::search(shown.begin(), shown.end(), c.around.begin(), c.around.end()), shown.end())
            << c.seconds;
        EXPECT_EQ(SNDTestCountPosts("Tick"), 6u) << "one tick each for 5 to 0, " << c.seconds;

        EXPECT_EQ(Calls("HideTimer"), std::vector<std::string>{"1"});
        EXPECT_TRUE(Logged("kyv 5 ShowMessagePopup T_TimeHasRunOut 5"));
        EXPECT_EQ(timer.ReturnAvailableInput(), 2) << "the default answer is offered";
        EXPECT_EQ(timer.GetTimeLeft(), -1);
        Step();
        EXPECT_EQ(timer.Update(KESTRA::Clocks::m_GameClock[0]), -1) << "asleep once it has decided";
    }
    sound.reset();
    SNDTestReset();
}

TEST_F(DecisionTimer, ShowsAndHidesActOnlyOnTheirOwnRequestTypeAndOnlyOnline)
{
    Timer& timer = Place(T::BUY_PROPERTY);
    Shell().SetUiMultiplayerMode(Script::MultiplayerMode::LOCAL);
    Show(T::BUY_PROPERTY, 0);
    EXPECT_FALSE(timer.m_IsActive) << "offline: no timer";
    Shell().SetUiMultiplayerMode(Script::MultiplayerMode::ONLINE);

    // Two seconds pass before the second show, so a restarted countdown would differ from the time
    // noted in left. The later hide names the right player but another type, which shows that the
    // type alone makes the timer ignore it.
    Show(T::BUY_PROPERTY, 2);
    Step(1000);
    Step(1000);
    const s32 left = timer.GetTimeLeft();
    Show(T::BUY_PROPERTY, 3);
    EXPECT_EQ(timer.m_PlayerIndex, 2u) << "a running timer ignores a second show";
    EXPECT_EQ(timer.GetTimeLeft(), left);
    BroadcastHideDecisionTimer(T::PAY_FINE, 2);
    EXPECT_TRUE(timer.m_IsActive) << "another type's hide";

    m_Log.lines.clear();
    // Showing another kind stops this timer without starting it. The display hides the timer of
    // player 2, for whom it was running, while m_PlayerIndex already holds the 1 from the new
    // message, so the hide has to use the old index.
    Show(T::PAY_FINE, 1);
    EXPECT_FALSE(timer.m_IsActive) << "a decision of another kind stops it";
    EXPECT_EQ(Calls("HideTimer"), std::vector<std::string>{"2"});
    EXPECT_EQ(timer.m_PlayerIndex, 1u);
    EXPECT_EQ(timer.GetTimeLeft(), -1);

    Show(T::BUY_PROPERTY, 0);
    EXPECT_TRUE(timer.m_IsActive) << "shown again once stopped";
    m_Log.lines.clear();
    BroadcastHideDecisionTimer(T::BUY_PROPERTY, 0);
    EXPECT_FALSE(timer.m_IsActive);
    EXPECT_EQ(Calls("HideTimer"), std::vector<std::string>{"0"});
    // Zero means the loop was never entered. A timer stopped by a hide message keeps no answer,
    // unlike one that ran out, which offers its default.
    EXPECT_EQ(RunUntilStopped(timer, 40000), 0u);
    EXPECT_EQ(timer.ReturnAvailableInput(), -1) << "stopped by hand: no answer";

    // With the display inactive the countdown still decides, drawing nothing.
    ModuleHud::GetModule()->m_IsActive = false;
    Timer& quick = Place(T::PAY_FINE, 1.0f, 0);
    m_Log.lines.clear();
    Show(T::PAY_FINE, 0);
    // One second plus a single 40 ms step. The time still has to run and the default 0 still has
    // to be offered, though the empty name given to Calls shows that nothing reached the display.
    EXPECT_LE(RunUntilStopped(quick, 5000), 1040u);
    EXPECT_EQ(quick.ReturnAvailableInput(), 0);
    EXPECT_TRUE(Calls("").empty());
}

TEST_F(DecisionTimer, RunningOutDecidesForTheScreenThatWaits)
{
    // The turn menu: the turn ends.
    ModuleHud& hud = *ModuleHud::GetModule();
    hud.SetHudMenuButtons(0, Tenz::eTQAuctionButton_None);
    Timer& menu = Place(T::DUMMYTRANSACTION_DISMISS_HUD, 2.0f);
    Show(T::DUMMYTRANSACTION_DISMISS_HUD, 0);
    RunUntilStopped(menu, 5000);
    EXPECT_TRUE(hud.m_EndTurnPressed);
    EXPECT_FALSE(hud.m_AllowHudMenu);

    // A button pressed in the movie that has the input.
    const struct
    {
        u32 transaction;
        // The request type is looked at as well as the button: BUTTONPRESS_INVALID forces an input
        // for the simulated popup but none for BUY_PROPERTY. Values outside the enumeration, 77
        // and -3, must force nothing either.
        s32 button;
        const char* forced; // null: none
    } presses[] = {
        {T::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT, ButtonPress::BUTTONPRESS_INVALID, "ui forced-input 13"},
        {T::BUY_PROPERTY, ButtonPress::BUTTONPRESS_BACK, "ui forced-input 19"},
        {T::BUY_PROPERTY, ButtonPress::BUTTONPRESS_MAP, "ui forced-input 18"},
        {T::BUY_PROPERTY, ButtonPress::BUTTONPRESS_R1, "ui forced-input 14"},
        {T::BUY_PROPERTY, ButtonPress::BUTTONPRESS_INVALID, nullptr},
        {T::BUY_PROPERTY, 77, nullptr},
        {T::BUY_PROPERTY, -3, nullptr},
    };
    for (const auto& p : presses)
    {
        Timer& timer = Place(p.transaction, 1.0f, -1, p.button);
        m_Log.lines.clear();
        // The flag is static and stays set after a row that forced an input, so without this reset
        // the rows that expect none would fail.
        Mirel::UI::UIScreenManager::m_ShouldForceInput = false;
        Show(p.transaction, 0);
        RunUntilStopped(timer, 5000);
        EXPECT_FALSE(timer.m_IsActive);
        EXPECT_EQ(Mirel::UI::UIScreenManager::m_ShouldForceInput, p.forced != nullptr) << p.button;
        if (p.forced != nullptr)
        {
            EXPECT_TRUE(Logged(p.forced)) << p.forced;
        }
        Show(T::C_BEGIN_ROUND, 0); // stop it from deciding again
    }

    // Lengths that are no number of seconds decide at once and stay bounded.
    for (const f32 length :
         {std::numeric_limits<f32>::quiet_NaN(), -40.0f, std::numeric_limits<f32>::infinity(), 3.0e38f})
    {
        Timer& odd = Place(T::PAY_FINE, length, 1);
        Show(T::PAY_FINE, 0);
        // The upper bound applies to the four lengths alike and also proves that converting them
        // to whole seconds does not overflow.
        EXPECT_LE(odd.GetTimeLeft(), static_cast<s32>(Timer::kMaxSeconds) + 5) << length;
        // NaN and infinity are caught by isfinite and -40 by the comparison. 3.0e38 is finite and
        // positive, so it is held to the bound only and is still counting when the show below
        // stops it.
        if (!std::isfinite(length) || length <= 0.0f)
        {
            Step();
            Step();
            EXPECT_FALSE(odd.m_IsActive) << length;
            EXPECT_EQ(odd.ReturnAvailableInput(), 1) << length;
        }
        Show(T::C_BEGIN_ROUND, 0);
    }
}

TEST_F(DecisionTimer, TheTradeScreenClosesWhenItsTimeRunsOut)
{
    BoardEntities::PlaceOne(*m_Manager, "Trade", new BlueprintModuleHudTrade());
    cTenuraProfile::ClassicRuleSet rules;
    ASSERT_TRUE(UiTest::DealClassicBoard(*Shell().GetGameState(), rules));
    Tenz::cTQPlayerState& proposer = *Shell().GetGameState()->GetPlayer(0);
    cTQPropertyTile& brown = *Shell().GetGameState()->GetProperty(Shell().GetGameState()->GetPropertyID(1));
    // Dealing the board leaves the players without money or property. Seat 0 gets the property on
    // square 1 and the other three 100 each, so there is something to trade on either side.
    brown.m_pOwnedPlayer = &proposer;
    ASSERT_TRUE(proposer.AddProperty(&brown));
    for (s32 seat = 1; seat < 4; ++seat)
        Shell().GetGameState()->GetPlayer(seat)->m_Money = 100;
    ModuleHudTrade& trade = *ModuleHudTrade::GetModule();
    for (const u32 transaction : {T::DUMMYTRANSACTION_DISMISS_TRADESCREENS, T::SEND_TRADE_OFFER})
    {
        // The first pass ends with the screen closed, so the trade is opened anew for the second
        // request type, which has to close it in the same way.
        trade.StartInitialTrade();
        ASSERT_TRUE(trade.IsShowing());
        Timer& timer = Place(transaction, 1.0f);
        Show(transaction, 0);
        RunUntilStopped(timer, 5000);
        EXPECT_FALSE(trade.IsShowing()) << transaction;
    }
    // The rules are local to this test while the game state lives on in the fixture, so the
    // pointer is cleared before they go out of scope.
    Shell().GetGameState()->m_pRuleSet = nullptr;
}

TEST_F(DecisionTimer, ThePropertyManagementScreenClosesWhenItsTimeRunsOut)
{
    BoardEntities::PlaceOne(*m_Manager, "Manage", new BlueprintModulePropertyManagement());
    ModulePropertyManagement& screen = *ModulePropertyManagement::GetModule();
    // Opens the screen before the timer is shown; the request type alone then tells the timer
    // which screen to close, as no default input or button is given.
    screen.StartPropertyManagementScreen();
    ASSERT_TRUE(screen.IsActive());
    Timer& timer = Place(T::DUMMYTRANSACTION_DISMISS_PROPERTYMGMTSCREEN, 1.0f);
    Show(T::DUMMYTRANSACTION_DISMISS_PROPERTYMGMTSCREEN, 0);
    RunUntilStopped(timer, 5000);
    EXPECT_FALSE(screen.IsActive());
    EXPECT_TRUE(ModuleHud::GetModule()->m_OverlayActive) << "the turn menu is back";
}

TEST_F(DecisionTimer, TheWaitingClientTakesTheAnswerOnlyWhileNoDialogShows)
{
    Tenz::cTQCPlayerClient client;
    Timer& timer = Place(T::BUY_PROPERTY, 1.0f, 0);
    Show(T::BUY_PROPERTY, 0, &client);
    // Showing with a client fills in two things, the timer's pointer and the function to poll it
    // with. The client passes the one to the other, and -1 stands for no answer yet.
    EXPECT_EQ(client.m_DecisionTimerPtr, &timer);
    ASSERT_NE(client.PtrReturnAvailableInput, nullptr);
    EXPECT_EQ(client.PtrReturnAvailableInput(client.m_DecisionTimerPtr), -1)
        << "no answer before it runs out";
    RunUntilStopped(timer, 5000);
    // The timer has already run out with 0 as its default, so only the dialog holds the answer
    // back. It is not lost: the same poll gives 0 once the dialog is gone.
    Tenz::gTQGameSceneMessageBox.ShowingDialog(true);
    EXPECT_EQ(client.PtrReturnAvailableInput(client.m_DecisionTimerPtr), -1) << "a dialog is up";
    Tenz::gTQGameSceneMessageBox.ShowingDialog(false);
    Tenz::gTQGameSceneMessageBox.Update();
    EXPECT_EQ(client.PtrReturnAvailableInput(client.m_DecisionTimerPtr), 0);

    // The timer's entity goes while the client still holds it: no answer.
    Remove();
    // Deleting the entity does not take the polling function from the client, so the poll has to
    // answer -1 for a timer that no longer exists.
    EXPECT_EQ(client.PtrReturnAvailableInput(client.m_DecisionTimerPtr), -1);
}

// A level places a timer for every kind of decision; each hands itself to the
// waiting client, and one more than the table holds says so.
TEST_F(DecisionTimer, EveryKindOfDecisionHasATimerTheWaitingClientCanPoll)
{
    std::vector<Timer*> timers;
    // Uses Add, not Place, so that the timers stand side by side and fill the table. They are not
    // tracked in m_Placed and go with the manager in TearDown.
    for (u32 kind = 0; kind < T::TenuraTransactionType_TOTAL; ++kind)
        timers.push_back(&Add(kind));
    for (Timer* timer : {timers.front(), timers.back()})
    {
        // A new client for each pass starts without a timer, so the pointer checked can only come
        // from this show.
        Tenz::cTQCPlayerClient client;
        Show(timer->m_TransactionNeedingInput, 0, &client);
        EXPECT_EQ(client.m_DecisionTimerPtr, timer) << timer->m_TransactionNeedingInput;
    }
    m_Log.lines.clear();
    const u32 kind = T::TenuraTransactionType_TOTAL; // a kind no other timer waits for
    Timer& extra = Add(kind);
    ASSERT_EQ(m_Log.lines.size(), 1u);
    EXPECT_EQ(m_Log.lines[0].rfind("decision-timer 86 not recorded", 0), 0u) << m_Log.lines[0];
    Tenz::cTQCPlayerClient client;
    Show(kind, 0, &client);
    // A timer the table has no room for still takes part in the countdown. Only the client's side
    // is missing, so the pointer stays null and there is nothing to poll.
    EXPECT_TRUE(extra.m_IsActive) << "it still counts down";
    EXPECT_EQ(client.m_DecisionTimerPtr, nullptr) << "but is not handed out";
}

TEST_F(DecisionTimer, ScriptsReadAndWriteTheFiveSettings)
{
    Timer& timer = Place(T::BUY_PROPERTY, 12.5f, 3, ButtonPress::BUTTONPRESS_LEFT);
    const s32 get = static_cast<s32>(ELFHASH::BuildHash("ModuleDecisionTimerGet"));
    const s32 set = static_cast<s32>(ELFHASH::BuildHash("ModuleDecisionTimerSet"));
    // In index order: the length as the bits of a float, the default input, the request type, the
    // default button and the choice dialog's button, which Place leaves at its default of -1.
    const s32 expected[] = {std::bit_cast<s32>(12.5f), 3, static_cast<s32>(T::BUY_PROPERTY),
                            ButtonPress::BUTTONPRESS_LEFT, -1};
    for (s32 index = 0; index < 5; ++index)
    {
        s32 value = 0;
        EXPECT_TRUE(timer.GetKilnishModuleData(get, index, value)) << index;
        EXPECT_EQ(value, expected[index]) << index;
        // Values are stored as raw bits, so writing 40 to index 0 does not make the length 40
        // seconds, but it reads back as 40. Since each index is read before it is written, a write
        // that spilled into the next setting would fail the next pass.
        EXPECT_TRUE(timer.SetKilnishModuleData(set, index, 40 + index)) << index;
        EXPECT_TRUE(timer.GetKilnishModuleData(get, index, value));
        EXPECT_EQ(value, 40 + index);
    }
    // The 9 shows that a refused read leaves the caller's value alone. Valid indexes run from 0 to
    // 4, so 5 and -1 lie just outside.
    s32 value = 9;
    EXPECT_FALSE(timer.GetKilnishModuleData(get, 5, value));
    EXPECT_FALSE(timer.SetKilnishModuleData(set, -1, 0));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(timer.GetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleBaseGet")), 1, value));
}

// Blueprint files set the five settings by name, at the blueprint's fields.
TEST(DecisionTimerType, TheTypeTakesItsPlaceWithItsFiveSettings)
{
    const Registration::ModuleTypeRow* row = nullptr;
    for (const Registration::ModuleTypeRow& r : ScreenModuleTypes())
        if (std::string(r.m_TypeName) == "BlueprintModuleDecisionTimer")
            row = &r;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_Unit, 5u);
    EXPECT_EQ(row->m_Order, 12u);
    // The constructor function returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<BlueprintModuleBase> made(row->m_fpConstructor());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_KindOfSpecific, KindOf::KINDOF_DECISIONTIMER);
    auto& blueprint = static_cast<BlueprintModuleDecisionTimer&>(*made);
    EXPECT_EQ(blueprint.m_TimeToDecision, 30.0f);
    EXPECT_EQ(blueprint.m_TransactionNeedingInput, T::C_BEGIN_ROUND);
    EXPECT_EQ(blueprint.m_DefaultButtonPressed, ButtonPress::BUTTONPRESS_INVALID);
    const struct
    {
        const char* name;
        const void* field;
        const char* type;
    } expected[] = {
        {"TimeToDecision", &blueprint.m_TimeToDecision, "FP32"},
        {"DefaultPlayerInput", &blueprint.m_DefaultPlayerInput, "S32"},
        {"TransactionNeedingInput", &blueprint.m_TransactionNeedingInput,
         "TenuraTransactionType::TenuraTransactionType"},
        {"DefaultButtonPressed", &blueprint.m_DefaultButtonPressed, "ButtonPress::ButtonPress"},
        {"ChoiceDialogButtonPress", &blueprint.m_ChoiceDialogButtonPress, "S32"},
    };
    const MetaBlueprintModuleVar* rows = row->m_pMetaVars + 3; // after the base's three
    for (const auto& e : expected)
    {
        EXPECT_STREQ(rows->m_VarName, e.name);
        EXPECT_STREQ(rows->m_TypeName, e.type);
        // Adds the row's offset to the start of the blueprint and expects the address of the field
        // itself, so a row with the right name but the wrong member fails.
        EXPECT_EQ(reinterpret_cast<const char*>(&blueprint) + rows->m_Offset, e.field) << e.name;
        EXPECT_EQ(rows->m_Size, 4u) << e.name;
        ++rows;
    }
    // The row after the five must be the end mark, so a sixth setting fails here until it is added
    // to the expected list.
    EXPECT_EQ(rows->m_Offset, kNoOffset) << "the table ends";
}

} // namespace
