// The house-rules menu: the movie filled with a set's pages and the money
// lists, a page's values stored with their conversions (and refused where the
// profile's own check would refuse the set), naming a custom set through the
// on-screen keyboard, and leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "rules/state/TenuraProfileManager.h"
#include "storage/ProfileSaveTask.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/storage/FakeStorageGame.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "text/StringManager.h"
#include "ui/ModuleMenuHouseRules.h"
#include "ui/ModuleMenuKeyboard.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Menu = ModuleMenuHouseRules;
using RuleSet = cTenuraProfile::ClassicRuleSet;
// The log lookups in Calls and the movie bound at the end of the file both go by this id, so calls
// to the keyboard's screen do not mix with the menu's.
constexpr s32 kScreen = Menu::kScreenId;

// The managers are fixture members, so they exist before SetUp places the menu and are destroyed
// only after TearDown has dropped the entities that use them.
class HouseRulesMenu : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Profiles.SetDefaults();
        // Leaving with a save queues a save task only while this flag is set; the last test of
        // this fixture clears it to show the other side.
        m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
        // Both modules go on one blueprint because naming a set needs them together: the menu
        // opens the keyboard, and the keyboard's end goes back to the menu.
        auto blueprint = std::make_unique<Blueprint>(SmallString("Menus", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModuleMenuHouseRules());
        blueprint->AddBlueprintModule(new BlueprintModuleMenuKeyboard());
        Blueprints().AddBlueprint(std::move(blueprint));
        ASSERT_NE(Create("Menus", "Menus"), kNoEntity);
        ASSERT_NE(Menu::GetModule(), nullptr);
        // The first text is the name the keyboard starts with for a built-in set, the second a
        // built-in set's display name that a custom set may not take. Both go into a shared string
        // manager, so TearDown has to remove them again.
        Texts().AddOrUpdateDynamicString("T_CustomRuleName", u"Custom");
        Texts().AddOrUpdateDynamicString("T_TenzClassic", u"Classic");
        SetUpName(u"Ann");
        // The menu is opened by the broadcast, not by a direct call. A test therefore starts with
        // the menu active and its open call already in the log, which is why most of them clear
        // the log first.
        MessageGeneric<KyvPopupData, KilnorMessage::MESSAGE_LAUNCH_MENUHOUSERULES> launch;
        static_cast<void>(m_Manager->BroadcastMessage(launch, kNoEntity));
    }
    void TearDown() override
    {
        Texts().RemoveDynamicString("T_CustomRuleName");
        Texts().RemoveDynamicString("T_TenzClassic");
        // Dropping the manager destroys the menu's entity while the profile and the other managers
        // are still alive. The check after it proves that the module took back its static pointer,
        // which the next test's SetUp relies on.
        m_Manager.reset();
        EXPECT_EQ(Menu::GetModule(), nullptr);
        World::TearDown();
    }
    static StringManager::Manager& Texts() { return *StringManager::Manager::GetMe(); }
    static Menu& Module() { return *Menu::GetModule(); }
    static ModuleMenuKeyboard& Keys() { return *ModuleMenuKeyboard::GetModule(); }
    cTenuraProfile::ClassicGameSlot& Slot() { return m_Profiles.GetSlot()->mClassicGameSlot; }
    RuleSet& Current() { return *Slot().GetRuleSet(); }
    void SetUpName(const char16_t* name)
    {
        // Written to both copies of the load data, so the creator's name comes out the same
        // whichever copy the menu reads.
        for (const bool working : {false, true})
            Slot().GetLoadData(working)->SetPlayerName(0, name);
    }
    // An empty start gives the screen's whole log since the last clear; otherwise only the calls
    // that begin with the given text.
    std::vector<std::string> Calls(const std::string& start = "") const
    {
        return UiTest::ScreenCalls(m_Log.lines, kScreen, start);
    }
    // The keyboard comes up for the name; the name is typed over it and done.
    void Name(const std::u16string& typed)
    {
        Module().NameCustomHouseRules();
        // A failed ASSERT here ends only this helper, not the test that called it, so the checks
        // after a Name call still run.
        ASSERT_TRUE(Keys().IsActive());
        // The text goes straight into the keyboard's buffer, with no key presses. An empty text
        // stands for cancelling, so a confirmed empty name is not covered by this helper.
        Keys().m_WideKeyboardString = typed;
        if (typed.empty())
            Keys().CancelScreen();
        else
            Keys().ExitScreen();
    }

    TenuraProfileManager m_Profiles;
    ManagerTenuraVrelMemCard m_MemCard;
    ManagerTenuraKyv m_Kyv;
    SceneLogTest::Recorder m_Log{false};
};

TEST_F(HouseRulesMenu, TheMovieIsFilledWithASetsPagesAndTheMoneyLists)
{
    EXPECT_TRUE(Module().m_IsActive);
    EXPECT_EQ(Calls(), std::vector<std::string>{"OpenHouseRulesMenu 0"});
    m_Log.lines.clear();
    Module().GetCustomRules(4); // the jackpot template
    // One request gives four calls, a page each, in the order start, play, board, end. The whole
    // list is compared, so an extra call or a changed order fails too.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "SetCustomGameStart 2500 0 0 20 2",
                           "SetCustomGamePlay 2 1 48 20 4 0 0 0 0",
                           "SetCustomBoardProp 200 2 200 2 75 -1 3 50 0",
                           "SetCustomGameEnd 0 -1 -1 -1 5000",
                       }));
    m_Log.lines.clear();
    Module().GetMoneyValues();
    const std::vector<std::string> money = Calls();
    // The size is asserted before the list is indexed. The last number before the amount counts
    // within one list: log entry 4 is item 4 of list 0 0, while entry 20 is already item 10 of
    // list 2 2.
    ASSERT_EQ(money.size(), 55u);
    EXPECT_EQ(money.front(), "SetMoneyValue 0 0 0 " + UiTest::Money(500));
    EXPECT_EQ(money[4], "SetMoneyValue 0 0 4 " + UiTest::Money(2500));
    EXPECT_EQ(money[20], "SetMoneyValue 2 2 10 " + UiTest::Money(500));
    EXPECT_EQ(money.back(), "SetMoneyValue 3 4 7 " + UiTest::Money(10000));
}

TEST_F(HouseRulesMenu, APageIsStoredWithItsConversionsIntoTheCurrentSet)
{
    // The pages go to whichever set is current, so a custom one is selected and given the values
    // of template 0 before the first page is stored.
    Slot().SetRuleSetIdx(7);
    Slot().GetRuleSet(7)->SetDefaults(0);
    // 0x10003 is 65539, and its low 16 bits are 3. The true result means that the page passed the
    // check and was stored.
    EXPECT_TRUE(Module().SetGameStartHouseRules({2000, 0x10003, 5, 10, 1}));
    EXPECT_EQ(Current().mStartCash, 2000);
    EXPECT_EQ(Current().mPropertiesDealtAtStart, 3) << "cut to 16 bits";
    EXPECT_TRUE(Current().mPropertiesDistribution);
    EXPECT_EQ(Current().mUseSpeedDie, SPEEDDIE_ON);
    // Storing the start page reaches beyond the rule set: the money of the players in the slot's
    // saved game follows the new start cash.
    for (const auto& player : Slot().GetSaveData()->m_pPlayers)
        EXPECT_EQ(player.m_Money, 2000) << "the saved game's players start with it";

    // The house count 0x120 is 288, which leaves 32 in its low byte, and the 7 sent for a
    // yes-or-no rule is stored as true. The hotel level goes up by one on its way in.
    EXPECT_TRUE(Module().SetGamePlayHouseRules({1, 7, 0x120, 20, 4, 2, 1, 75, 15}));
    EXPECT_EQ(Current().mEvenlyBuildHouses, FREE_BUILD);
    EXPECT_TRUE(Current().mTradeImproved);
    EXPECT_EQ(Current().mTotalNumHouses, 0x20) << "low 8 bits";
    EXPECT_EQ(Current().mHotelLockLevel, 5) << "shown as 4, stored as 5";
    EXPECT_EQ(Current().mPropertiesOnBankrupt, PROPBANKRUPT_BANK);
    EXPECT_EQ(Current().mSellHouseRate, 75);

    // The number sent is a choice and not the multiplier itself: 0 is stored as 1, while 1 and 2
    // are both stored as 2.
    struct Multiplier
    {
        s32 sent;
        u8 stored;
    };
    for (const Multiplier m : {Multiplier{0, 1}, Multiplier{1, 2}, Multiplier{2, 2}})
    {
        EXPECT_TRUE(Module().SetBoardPropertyHouseRules({300, m.sent, 150, 1, 50, 200, 2, 25, 0}));
        EXPECT_EQ(Current().mSalaryMultiplierOnGo, m.stored) << m.sent;
    }
    // These values are the same in the three passes above, so one look after the loop is enough.
    EXPECT_EQ(Current().mFreeParkingPayout, 200);
    EXPECT_FALSE(Current().mCollectRentInJail);

    // The same numbers are sent twice and only the win condition differs. With only the last
    // player winning, the 30 turns and the jail limit are replaced by -1; with the richest player
    // winning, the 30 is kept.
    EXPECT_TRUE(Module().SetGameEndHouseRules({WIN_ONLYPLAYERLEFT, 2, 30, 3, 6000}));
    EXPECT_EQ(Current().mMaxNumTurns, -1) << "no turn limit when only the last player wins";
    EXPECT_EQ(Current().mNumJailElimination, -1);
    EXPECT_TRUE(Module().SetGameEndHouseRules({WIN_RICHESTPLAYER, 2, 30, 3, 6000}));
    EXPECT_EQ(Current().mMaxNumTurns, 30);
    EXPECT_EQ(Current().mNumTotalWorth, 6000);
    // Set 0 keeps its 1500 although set 7 took its defaults from the same template, so the writes
    // did not reach the template.
    EXPECT_EQ(Slot().GetRuleSet(0)->mStartCash, 1500) << "only the current set changes";
}

TEST_F(HouseRulesMenu, APageTheProfilesCheckWouldRefuseIsNotStored)
{
    // This is a copy, not a reference; a reference would follow the set and make the comparisons
    // at the end pass whatever was stored.
    const RuleSet before = Current();
    const s32 money = Slot().GetSaveData()->m_pPlayers[0].m_Money;
    // Only the last value is bad. The 900 beside it must not be stored either, because a page is
    // taken whole or not at all.
    EXPECT_FALSE(Module().SetGameStartHouseRules({900, 0, 0, 20, 3})) << "no such speed-die option";
    // The level sent is one below the level stored, so 5 would become 6 and -1 would become 0.
    // Both are refused, while 4, stored as 5, passes in the test before.
    EXPECT_FALSE(Module().SetGamePlayHouseRules({0, 0, 32, 12, 5, 0, 0, 50, 10})) << "hotel level 6";
    EXPECT_FALSE(Module().SetGamePlayHouseRules({0, 0, 32, 12, -1, 0, 0, 50, 10})) << "hotel level 0";
    // The low byte is 255, and one more wraps to 0 in eight bits. Adding one to the full 32-bit
    // value instead would overflow a signed integer.
    EXPECT_FALSE(Module().SetGamePlayHouseRules({0, 0, 32, 12, 0x7FFFFFFF, 0, 0, 50, 10}))
        << "the largest level the movie can send: its low byte, one up, is 0";
    EXPECT_FALSE(Module().SetBoardPropertyHouseRules({200, 0, 200, 0, 100, 0, 3, -25, 1})) << "negative bail";
    // The turn and jail limits do hold -1 when they are not in use, so those two fields alone
    // would be no reason to refuse; -1 is also sent as the win condition.
    EXPECT_FALSE(Module().SetGameEndHouseRules({-1, -1, -1, -1, -1}));
    EXPECT_EQ(Current().mStartCash, before.mStartCash);
    EXPECT_EQ(Current().mUseSpeedDie, before.mUseSpeedDie);
    EXPECT_EQ(Current().mHotelLockLevel, before.mHotelLockLevel);
    EXPECT_EQ(Current().mBailAmount, before.mBailAmount);
    EXPECT_EQ(Current().mWinCondition, before.mWinCondition);
    // The refusal has to come before the start cash is handed to the saved game's players, or they
    // would now hold 900.
    EXPECT_EQ(Slot().GetSaveData()->m_pPlayers[0].m_Money, money);
    EXPECT_EQ(Current().FindInvalidField(nullptr), nullptr);
}

TEST_F(HouseRulesMenu, ACopyOfABuiltInSetIsNamedIntoTheNextFreeCustomSet)
{
    // Set 2 is built in, so the copy should record 2 as its template. Set 6 is given a name
    // because a custom set counts as free while its name is empty, which leaves 7 as the next one.
    Slot().SetRuleSetIdx(2);
    Slot().GetRuleSet(6)->SetRulesName("Taken");
    m_Log.lines.clear();
    Module().NameCustomHouseRules();
    EXPECT_TRUE(Module().m_NamingRules);
    EXPECT_EQ(Keys().m_WideKeyboardString, u"Custom") << "the localised default name";
    EXPECT_EQ(Keys().m_MaxCharacters, 9u);
    // The listener is turned off while the keyboard is up and on again when it closes, so the two
    // calls have to stay paired on each way out of the keyboard.
    EXPECT_EQ(Calls(), std::vector<std::string>{"TurnOffListener"});
    EXPECT_EQ(m_Kyv.GetCurrentMenuState(), ManagerTenuraKyv::kEnterRulesetNameMenu);
    // The exit request is dropped, not kept for later: naming goes on below as if it had not been
    // made.
    Module().ExitHouseRules(1);
    EXPECT_FALSE(Module().m_Exiting) << "no exit while naming";

    Keys().m_WideKeyboardString = u"Weekend";
    m_Log.lines.clear();
    // The keyboard's end reaches the menu inside this call, with no frame stepped in between, so
    // the results can be checked at once.
    Keys().ExitScreen();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TurnOnListener", "OkayToSave 1"}));
    EXPECT_FALSE(Module().m_NamingRules);
    EXPECT_EQ(m_Kyv.GetMenuStackSize(), 0u);
    // The new set has also become the current one, in place of 2. Stored pages follow the current
    // set, so without this step they would go into the built-in set.
    EXPECT_EQ(Slot().GetRuleSetIdx(), 7);
    EXPECT_STREQ(Current().mRulesName, "Weekend");
    // The source is a built-in set, so the creator is the name of the profile's player, put there
    // by SetUp.
    EXPECT_STREQ(Current().mCreator, "Ann");
    EXPECT_EQ(Current().mTemplateSet, 2);

    // The pages the movie stores now go into the named set.
    EXPECT_TRUE(Module().SetGameStartHouseRules({1000, 0, 0, 20, 2}));
    // The 1000 lands in set 7 only; set 2, which it was copied from, still has its 1500.
    EXPECT_EQ(Slot().GetRuleSet(7)->mStartCash, 1000);
    EXPECT_EQ(Slot().GetRuleSet(2)->mStartCash, 1500);
}

TEST_F(HouseRulesMenu, NamesAreMatchedAgainstTheListedSets)
{
    // A custom set saved again under its own name (accents included) is
    // replaced; its creator and template follow the set that was current.
    Slot().SetRuleSetIdx(0);
    Name(u"Caf\u00E9");
    ASSERT_EQ(Slot().GetRuleSetIdx(), 6);
    // Neither value is what a first naming by Ann from set 0 would write. Finding them again
    // afterwards shows that they were carried over from the current set and not made anew.
    Current().SetCreator("Bob");
    Current().mTemplateSet = 3;
    Name(u"Caf\u00E9");
    EXPECT_EQ(Slot().GetRuleSetIdx(), 6) << "the same set, not a new one";
    // An empty name means that set 7 is still free, so the second save did not use up another
    // place.
    EXPECT_EQ(Slot().GetRuleSet(7)->mRulesName[0], 0);
    EXPECT_STREQ(Current().mCreator, "Bob");
    EXPECT_EQ(Current().mTemplateSet, 3);
    // Its own name comes back to the keyboard as it was typed.
    Module().NameCustomHouseRules();
    // The set keeps its name as narrow text and the keyboard works on wide text, so the accented
    // letter has to survive the conversion both ways.
    EXPECT_EQ(Keys().m_WideKeyboardString, u"Caf\u00E9");
    Keys().CancelScreen();

    // A new name from a custom set copies that set's creator and template.
    m_Log.lines.clear();
    // The template stays 3, the one set 6 came from, and does not become 6. A custom set's
    // template thus keeps naming a built-in set, however often it is copied.
    Name(u"Other");
    EXPECT_EQ(Slot().GetRuleSetIdx(), 7);
    EXPECT_STREQ(Current().mCreator, "Bob");
    EXPECT_EQ(Current().mTemplateSet, 3);

    // A built-in set's display name is refused; the movie asks again.
    m_Log.lines.clear();
    // The text matches the display name that SetUp registered for a built-in set. The keyboard
    // still closes as usual, but ChooseNewName comes where OkayToSave would, and the naming stays
    // open.
    Name(u"Classic");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TurnOffListener", "TurnOnListener", "ChooseNewName"}));
    EXPECT_TRUE(Module().m_NamingRules);
    EXPECT_EQ(Slot().GetRuleSetIdx(), 7);

    // Cancelled: nothing to save.
    m_Log.lines.clear();
    // The refusal left m_NamingRules set, so this also shows that the keyboard can be opened again
    // from that state and that cancelling ends it.
    Name(u"");
    EXPECT_EQ(Calls("OkayToSave"), std::vector<std::string>{"OkayToSave 0"});
    EXPECT_FALSE(Module().m_NamingRules);
    EXPECT_EQ(Slot().GetRuleSetIdx(), 7);
}

TEST_F(HouseRulesMenu, NoFreeSetShowsTheNoSpacePopupAndLeavingQueuesItsButton)
{
    // The sets may share one name here, because a free place is judged by an empty name and not by
    // a unique one.
    for (s32 i = cTenuraProfile::kFirstCustomRuleSet; i <= cTenuraProfile::kLastCustomRuleSet; ++i)
        Slot().GetRuleSet(i)->SetRulesName("Full");
    m_Log.lines.clear();
    Module().NameCustomHouseRules();
    // The popup takes the keyboard's place: the listener is not turned off, so nothing has to turn
    // it on again.
    EXPECT_EQ(Calls(), std::vector<std::string>{"ShowNoSpacePopup"});
    EXPECT_FALSE(Module().m_NamingRules);
    EXPECT_FALSE(Keys().IsActive());

    FakeStorageGame storage;
    // Taking the queued saves also empties the queue. The call below throws away what came before,
    // so each case counts only its own.
    const auto saves = TakeQueuedSaveTasks;
    static_cast<void>(saves());
    // The first two fields are the input, the exit's argument and whether the profile is valid;
    // the last two are the button and the number of saves expected from them.
    struct Case
    {
        s32 save;
        bool loaded;
        s32 button;
        u32 saves;
    };
    // The button depends on the argument alone and the save on both: 1 with a valid profile gives
    // accept and one save, 1 without one gives accept and no save, 0 gives back and no save.
    for (const Case c : {Case{1, true, Menu::kAcceptButton, 1}, Case{1, false, Menu::kAcceptButton, 0},
                         Case{0, true, Menu::kBackButton, 0}})
    {
        if (c.loaded)
            m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
        else
            m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
        Module().OpenHouseRulesScreen(0);
        m_Log.lines.clear();
        Module().ExitHouseRules(c.save);
        EXPECT_EQ(Calls(), std::vector<std::string>{"CloseHouseRulesMenu"});
        EXPECT_FALSE(Module().m_IsActive);
        EXPECT_EQ(saves(), c.saves) << c.save << c.loaded;
        // The menu has asked the movie to close but has not heard back yet. In this gap a naming
        // must not start, since the screen is about to go away.
        Module().NameCustomHouseRules();
        EXPECT_FALSE(Module().m_NamingRules) << "no naming while leaving";
        EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal) << "queued once closed";
        // The button is queued only on this report from the movie. Were it queued at the exit, the
        // menu flow could move on while the screen is still closing.
        Module().ScreenIsClosed();
        // Reading it also clears the queue, so the next case again starts with no button pressed.
        EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), c.button);
    }
}

} // namespace

namespace
{

// A small house-rules movie: opening hands back the game-play page (nine
// values) and leaves without saving; its close reports the screen closed.
class HouseRulesMovie : public UiHostTest::WithUiHost<HouseRulesMenu>
{
protected:
    void TearDown() override
    {
        // The binding is static and would outlive the test, so it is undone before the host that
        // runs the movie is torn down.
        Mirel::UI::UIScreenManager::BindScreenMovie(kScreen, nullptr);
        WithUiHost<HouseRulesMenu>::TearDown();
    }
};

TEST_F(HouseRulesMovie, TheMoviesPagesAndCloseReachTheMenu)
{
    // Builds the script text that calls one native of the menu's extension; the arguments are
    // passed as text, as they stand in the movie's script.
    const auto call = [](const char* native, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIMenuHouseRules", native, arguments); };
    // The movie needs only the two functions that the menu calls on this path. The extension is
    // registered with it, so that its script can reach the natives.
    UiHostTest::PlayScriptMovie(
        "rules",
        "DefineFunction \"OpenHouseRulesMenu\" {\n" +
            call("SetGamePlayHouseRules", {"2", "1", "40", "10", "3", "1", "1", "25", "20"}) +
            call("ExitHouseRules", {"0"}) + "}\n" + "DefineFunction \"CloseHouseRulesMenu\" {\n" +
            call("ScreenIsClosed") + "}\n",
        &Mirel::UI::UIMenuHouseRules::RegisterExtension);
    Mirel::UI::UIScreenManager::BindScreenMovie(kScreen, "_level0");
    // Everything happens inside this one call: the movie's open function stores the page and asks
    // to exit, the menu calls the close function, and that reports the screen closed. The menu is
    // thus entered again before its own open call has returned.
    Module().OpenHouseRulesScreen(0);
    // The page went through the same conversions as a direct call: build rule 2 is CITIES_BUILD,
    // and hotel level 3 is stored as 4.
    EXPECT_EQ(Current().mEvenlyBuildHouses, CITIES_BUILD);
    EXPECT_EQ(Current().mTotalNumHouses, 40);
    EXPECT_EQ(Current().mHotelLockLevel, 4);
    EXPECT_EQ(Current().mMortgageRate, 20) << "the ninth value";
    EXPECT_FALSE(Module().m_IsActive);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), Menu::kBackButton);
}

} // namespace
