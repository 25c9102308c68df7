// The trade screen on the classic board: who may trade with whom, the partner
// list, what a side may give, the values and the trade button, the cash
// entry, the proposal record, the answers to a received proposal, and a small
// movie driving it through its natives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "foundation/loop/Clocks.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/ui/EmoticonScreens.h"
#include "tests/ui/GameWithoutABoard.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/KyvManager.h"
#include "ui/KyvUiHost.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudTrade.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Mirel::UI::UIScreenManager;
using M = ModuleHudTrade;

// Squares of the classic board: the two-street group, a street of the
// three-street group, a station.
constexpr s32 kBrownA = 1;
// The second street of the brown group. Seat 1 is given this square when a case names kBrownA for
// it, and the build rule test leaves it unbuilt next to a built kBrownA.
constexpr s32 kBrownB = 3;
constexpr s32 kLightBlue = 6;
constexpr s32 kStation = 5;

// A seat's ready client that keeps the records it is asked to send.
class SendingClient final : public Tenz::cTQClient
{
public:
    explicit SendingClient(s32 seat) : m_Seat(seat) {}
    bool Ready() const override { return true; }
    Tenz::cTQPlayerState* GetPlayer() const override
    {
        // Looked up anew on each call, so the client holds only a seat number and follows whatever
        // the game state currently keeps for that seat.
        return Tenura::GetSingleton()->GetGameState()->GetPlayer(m_Seat);
    }
    bool SendProposeTradeMessage(const TenzTradeData& trade) override
    {
        // The record is stored by value, so a test can still read what was sent after the screen
        // or the accounts manager has rewritten its own record.
        sent.push_back(trade);
        return true;
    }
    std::vector<TenzTradeData> sent;

private:
    s32 m_Seat;
};

// Puts one trade screen and one HUD on a freshly dealt classic board. Tests set players, squares
// and rules directly, drive the screen by the methods its movie would call, and read the results
// from its fields and from the recorded movie calls.
class TradeScreen : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // m_Game is a member, so it has already tried to start the game by now. The deal below
        // needs that game, hence the fatal check first.
        ASSERT_TRUE(m_Game.started);
        ASSERT_TRUE(UiTest::DealClassicBoard(Game(), m_RuleSet));
        // The rule values are written after the deal, so these are the ones a test starts from. A
        // test that needs others overwrites them before it opens the screen.
        Rules().mTradeImproved = false;
        Rules().mEvenlyBuildHouses = EVEN_BUILD;
        Rules().mBailAmount = 50;
        Rules().mMortgageRate = 10;
        auto blueprint = std::make_unique<Blueprint>(SmallString("Trade", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModuleHudTrade());
        Blueprints().AddBlueprint(std::move(blueprint));
        // Creating the entity from the blueprint is what makes M::GetModule() return something.
        // Screen() dereferences that pointer unchecked, so both checks end the setup on failure.
        ASSERT_NE(Create("Trade", "Trade"), kNoEntity);
        ASSERT_NE(M::GetModule(), nullptr);
        BoardEntities::PlaceOne(*m_Manager, "Hud", new BlueprintModuleHud());
    }
    void TearDown() override
    {
        // The entities go first, and the module has to unregister itself with them. A pointer left
        // behind would reach into the next test.
        m_Manager.reset();
        EXPECT_EQ(M::GetModule(), nullptr);
        // The rule set is a member of this fixture and dies with it, while the game state is
        // reached through a static accessor. The pointer is therefore cleared while both still
        // exist.
        Game().m_pRuleSet = nullptr;
        // This index is static and some tests change it. Tests that open the screen without
        // setting it rely on finding seat 0 here.
        UIScreenManager::m_CurrentPlayerIndex = 0;
        World::TearDown();
    }
    static M& Screen() { return *M::GetModule(); }
    static Tenz::cTQCGameState& Game() { return UiTest::Game(); }
    cTenuraProfile::ClassicRuleSet& Rules() { return m_RuleSet; }
    static Tenz::cTQPlayerState& Player(s32 seat) { return UiTest::Player(seat); }
    static cTQPropertyTile& Square(s32 square) { return UiTest::Square(square); }
    static void Give(s32 seat, s32 square, s32 level = 0, bool mortgaged = false)
    {
        ASSERT_TRUE(UiTest::Give(seat, square, level, mortgaged));
    }
    // The screen's movie calls since the last clear.
    std::vector<std::string> Calls() const { return UiTest::ScreenCalls(m_Lines, M::kScreenId); }
    // Looks for the whole call with its arguments, such as "OpenScreenAsset 1", anywhere since the
    // last clear. Clear m_Lines first when an earlier step could have made the same call.
    bool Called(const std::string& call) const { return UiTest::ScreenCalled(m_Lines, M::kScreenId, call); }
    // Seat 0 proposes to seat 1 (seats 2 and 3 have nothing).
    void OpenListWithSeatOne()
    {
        // The turn is set explicitly because the proposer is the current player. The caller must
        // already have dealt seat 0 something that seat 1 can trade for, or the status check below
        // fails.
        UIScreenManager::m_CurrentPlayerIndex = 0;
        Screen().StartInitialTrade();
        ASSERT_EQ(Screen().m_CurrentStatus, M::TENURA_TRADE_INITIALPROPOSAL)
            << "one partner: straight to the list";
    }

    // Seat 0 holds a brown street, seat 1 a station; 500 each.
    void DealBrownAndStation()
    {
        // One street against one station gives both sides something to give besides money, so
        // trades in either direction are possible.
        Give(0, kBrownA);
        Give(1, kStation);
        Player(0).m_Money = 500;
        Player(1).m_Money = 500;
    }
    // Seat 0's proposal to seat 1, its brown street for seat 1's station and
    // 200, kept as received and shown.
    TenzTradeData ReceiveOffer()
    {
        DealBrownAndStation();
        TenzTradeData offer;
        // The property lists are bit masks over property ids, not over squares, hence
        // GetPropertyID before the shift. The money is positive when the receiving player pays, so
        // 200 here means seat 1 pays seat 0 200.
        offer.Initialise(0, 1, 1u << Game().GetPropertyID(kBrownA), 1u << Game().GetPropertyID(kStation), 200,
                         0, nullptr, true, false, false);
        // Two copies are needed: mTradeData is the working record, which a counter-offer turns
        // round, and mTradeDataAsReceived is what the screen goes back to when the counter-offer
        // is given up.
        m_Accounts.mTradeData = offer;
        m_Accounts.mTradeDataAsReceived = offer;
        Screen().TradeProposalReceived(&offer);
        return offer;
    }

    UiTest::GameWithoutABoard m_Game;
    cTenuraProfile::ClassicRuleSet m_RuleSet;
    ManagerTenuraAccount m_Accounts;
    SceneLogTest::Recorder m_Log{false};
    // A reference into m_Log, so it has to be declared after it: members are initialised in order
    // of declaration.
    std::vector<std::string>& m_Lines = m_Log.lines;
};

// Both sides must have something, and the two holdings must allow an exchange of unlike things.
// Money against money or cards against cards is no trade, but 100 and a card against a card is,
// since the money can go for the other side's card.
TEST_F(TradeScreen, WhoMayTradeWithWhom)
{
    struct Case
    {
        const char* what;
        // A square of -1 means that the side owns nothing. The a fields are for seat 0 and the b
        // fields for seat 1.
        s32 aMoney, aCards, aSquare;
        s32 bMoney, bCards, bSquare;
        ePlayerStatus bStatus;
        bool may;
    };
    const Case cases[] = {
        {"money with money", 100, 0, -1, 100, 0, -1, ePS_OnBoard, false},
        {"money with cards", 100, 0, -1, 0, 1, -1, ePS_OnBoard, true},
        {"cards with money", 0, 1, -1, 100, 0, -1, ePS_OnBoard, true},
        {"cards with cards", 0, 1, -1, 0, 1, -1, ePS_OnBoard, false},
        {"nothing", 0, 0, -1, 100, 0, kBrownA, ePS_OnBoard, false},
        {"a property with money", 0, 0, kBrownA, 100, 0, -1, ePS_OnBoard, true},
        {"money and cards with cards", 100, 1, -1, 0, 1, -1, ePS_OnBoard, true},
        {"a bankrupt partner", 0, 0, kBrownA, 100, 0, -1, ePS_Bankrupt, false},
        {"an inactive partner", 0, 0, kBrownA, 100, 0, -1, ePS_Inactive, false},
    };
    for (const Case& c : cases)
    {
        // The board is loaded again for each case, and the players' property counts are zeroed
        // below, so a street given in one case does not count in the next.
        ASSERT_TRUE(Game().Load(Tenz::GetClassicBoard()));
        for (s32 seat : {0, 1})
        {
            const bool a = seat == 0;
            Player(seat).m_Money = a ? c.aMoney : c.bMoney;
            Player(seat).m_NumGetOutOfJailCards = a ? c.aCards : c.bCards;
            Player(seat).m_NumOwnedProperties = 0;
            // Seat 1 gets the square two further on, so both sides could name kBrownA without
            // clashing: 1 stays 1 for seat 0 and becomes 1 + 2 = 3, kBrownB, for seat 1.
            if (const s32 square = a ? c.aSquare : c.bSquare; square >= 0)
                Give(seat, square + seat * 2);
        }
        Player(1).m_CurrentPlayerStatus = c.bStatus;
        EXPECT_EQ(M::CanPotentiallyTradeWithPlayer(0, 1), c.may) << c.what;
    }
    // A seat paired with itself, seat 4 and seat -1 must each get a plain false, whatever the last
    // case left in the players' hands.
    EXPECT_FALSE(M::CanPotentiallyTradeWithPlayer(0, 0));
    EXPECT_FALSE(M::CanPotentiallyTradeWithPlayer(0, 4));
    EXPECT_FALSE(M::CanPotentiallyTradeWithPlayer(-1, 1));
}

TEST_F(TradeScreen, ThePartnerListLeavesOutPlayersOutOfPlayAndOnePartnerGoesStraightToTheList)
{
    Give(0, kBrownA);
    Player(1).m_Money = 100;
    Player(2).m_Money = 100;
    // Seat 2 keeps its 100, so only its status can be what leaves it off the list.
    Player(2).m_CurrentPlayerStatus = ePS_Bankrupt;
    Player(3).m_Money = 100;
    Screen().StartInitialTrade();
    EXPECT_EQ(Screen().m_CurrentStatus, M::TENURA_TRADE_SELECT_TRADE_PARTNER);
    // The proposer comes first, then the possible partners in seat order, and -1 fills the unused
    // place. The count sent next to it is 3 because it includes the proposer.
    EXPECT_TRUE(Called("SetPlayers 0 1 3 -1")) << "the bankrupt seat 2 is no partner";
    EXPECT_TRUE(Called("SetNumPlayers 3"));
    EXPECT_TRUE(Called("OpenScreenAsset 0"));
    EXPECT_TRUE(ModuleHud::GetModule()->IsTradeScreenShowing());
    m_Lines.clear();
    Screen().TradingPartnerSelected(7); // no such position: nothing
    EXPECT_TRUE(Calls().empty());
    // The argument is a position in the list just sent, not a seat. In 0 1 3 -1 position 2 holds
    // seat 3, which is why the receiver becomes 3.
    Screen().TradingPartnerSelected(2);
    EXPECT_EQ(Screen().m_Receiver, 3);
    EXPECT_TRUE(Called("OpenScreenAsset 1"));
    Screen().BackButtonPressed(M::TENURA_TRADE_SCREEN_TRADE_LIST);
    EXPECT_EQ(Screen().m_CurrentStatus, M::TENURA_TRADE_SELECT_TRADE_PARTNER) << "back to the partner list";

    // Seat 3 out of play too: one partner, the list at once; back closes.
    Player(3).m_CurrentPlayerStatus = ePS_Inactive;
    // Closing comes before the clear so that the calls it makes are not mistaken for calls of the
    // new opening.
    Screen().CloseAllTradeScreens();
    m_Lines.clear();
    Screen().StartInitialTrade();
    EXPECT_EQ(Screen().m_Receiver, 1);
    // NUM_TENURA_TRADE_SCREENS stands for no earlier view. With the partner list skipped there is
    // nothing to go back to, so the back button below closes the screen.
    EXPECT_EQ(Screen().m_OriginalScreen, M::NUM_TENURA_TRADE_SCREENS);
    EXPECT_FALSE(Called("OpenScreenAsset 0"));
    Screen().BackButtonPressed(M::TENURA_TRADE_SCREEN_TRADE_LIST);
    EXPECT_FALSE(Screen().IsShowing());
    EXPECT_TRUE(Called("CloseScreenAsset 1"));
    EXPECT_TRUE(ModuleHud::GetModule()->m_OverlayActive);
}

// The pointer is off while a view shows and back as it was once the screen
// closes, whichever way it closes: backing out of the partner list too.
TEST_F(TradeScreen, ThePointerComesBackAsItWasWhenTheScreenCloses)
{
    // The screen is never handed this manager, yet it switches the pointer flag on it, so the
    // object has to exist before the screen first opens.
    Mirel::Kyv::KyvManager kyv;
    Give(0, kBrownA);
    // Two possible partners make the screen start at the partner list, so one pass goes through
    // both views.
    Player(1).m_Money = 100;
    Player(2).m_Money = 100;
    // Both starting values are needed. A screen that simply turned the pointer on when closing
    // would pass with true and fail with false.
    for (const bool pointer : {true, false})
    {
        kyv.EnableMousePointer(pointer);
        Screen().StartInitialTrade();
        EXPECT_FALSE(kyv.UseMousePointer());
        // Going on to the list and back must not save the flag a second time. It is already off by
        // then, so a second save would restore false where the pointer had been on.
        Screen().TradingPartnerSelected(1);
        Screen().BackButtonPressed(M::TENURA_TRADE_SCREEN_TRADE_LIST);
        EXPECT_FALSE(kyv.UseMousePointer());
        Screen().BackButtonPressed(M::TENURA_TRADE_SCREEN_PLAYER_SELECT);
        EXPECT_FALSE(Screen().IsShowing());
        EXPECT_EQ(kyv.UseMousePointer(), pointer);
        Screen().StartInitialTrade();
        Screen().TradingPartnerSelected(2);
        // Proposing is the other way out tried here. It closes from the trade list, without
        // passing through the partner list again.
        Screen().TradeProposed();
        EXPECT_EQ(kyv.UseMousePointer(), pointer);
    }
}

// Without trading of improved property a built street cannot be given, and
// under even and free building its whole held group neither.
TEST_F(TradeScreen, ImprovedPropertyIsUnselectableAsTheBuildRuleSays)
{
    struct Case
    {
        eBuildRules rule;
        bool tradeImproved;
        // The first status is expected for the street with houses, the second for the street
        // without any in the same group.
        M::TenuraTradePropertySelection built, sameGroup;
    };
    // Only city building keeps the unbuilt neighbour free while the built street is barred. With
    // trading of improved property allowed, even building bars neither of them.
    for (const Case c : {Case{EVEN_BUILD, false, M::TENURA_TRADE_PROPERTY_UNSELECTABLE,
                              M::TENURA_TRADE_PROPERTY_UNSELECTABLE},
                         Case{FREE_BUILD, false, M::TENURA_TRADE_PROPERTY_UNSELECTABLE,
                              M::TENURA_TRADE_PROPERTY_UNSELECTABLE},
                         Case{CITIES_BUILD, false, M::TENURA_TRADE_PROPERTY_UNSELECTABLE,
                              M::TENURA_TRADE_PROPERTY_NOT_SELECTED},
                         Case{EVEN_BUILD, true, M::TENURA_TRADE_PROPERTY_NOT_SELECTED,
                              M::TENURA_TRADE_PROPERTY_NOT_SELECTED}})
    {
        ASSERT_TRUE(Game().Load(Tenz::GetClassicBoard()));
        Player(0).m_NumOwnedProperties = 0;
        // Two houses on one brown street and none on the other. The station belongs to no street
        // group, so it must stay selectable under every rule.
        Give(0, kBrownA, 2);
        Give(0, kBrownB);
        Give(0, kStation);
        Player(1).m_Money = 100;
        Rules().mEvenlyBuildHouses = c.rule;
        Rules().mTradeImproved = c.tradeImproved;
        OpenListWithSeatOne();
        EXPECT_EQ(Screen().Slot(kBrownA).selectedStatus, c.built) << c.rule << c.tradeImproved;
        // The house states follow one another, so level 2 is ONE_HOUSE + 1. The state shows the
        // houses whether or not the street may be picked.
        EXPECT_EQ(Screen().Slot(kBrownA).propertyState, M::TENURA_TRADE_PROPERTYSTATE_ONE_HOUSE + 1);
        EXPECT_EQ(Screen().Slot(kBrownB).selectedStatus, c.sameGroup) << c.rule << c.tradeImproved;
        EXPECT_EQ(Screen().Slot(kStation).selectedStatus, M::TENURA_TRADE_PROPERTY_NOT_SELECTED);
        // The movie cannot pick what the screen ruled out.
        Screen().AssetSelected(M::TENURA_TRADER_PROPOSER, kBrownA, true);
        EXPECT_EQ(Screen().Slot(kBrownA).selectedStatus, c.built == M::TENURA_TRADE_PROPERTY_UNSELECTABLE
                                                             ? M::TENURA_TRADE_PROPERTY_UNSELECTABLE
                                                             : M::TENURA_TRADE_PROPERTY_SELECTED);
        // The next case needs a new opening, because it changes the rules and the squares that the
        // list was built from.
        Screen().CloseAllTradeScreens();
    }
}

TEST_F(TradeScreen, TheTradeValueAndTheButtonFollowTheSelection)
{
    Give(0, kBrownA, 0, true);
    Give(0, kLightBlue);
    Player(0).m_Money = 500;
    Player(0).m_NumGetOutOfJailCards = 1;
    Player(1).m_Money = 500;
    Player(1).m_NumGetOutOfJailCards = 1;
    OpenListWithSeatOne();
    EXPECT_EQ(Screen().Slot(kBrownA).propertyState, M::TENURA_TRADE_PROPERTYSTATE_MORTGAGED);
    // Card slots are handed out in turn, the proposer's cards first. With one card each, slot 40
    // goes to the proposer and slot 41 to the receiver.
    EXPECT_EQ(Screen().Slot(40).owner, M::TENURA_TRADER_PROPOSER);
    EXPECT_EQ(Screen().Slot(41).owner, M::TENURA_TRADER_RECEIVER);
    // A mortgaged property is worth its price less the cost of lifting it.
    Screen().AssetSelected(M::TENURA_TRADER_PROPOSER, kBrownA, true);
    const cTQPropertyTile& brown = Square(kBrownA);
    EXPECT_EQ(Screen().ComputeTradeValue(M::TENURA_TRADER_PROPOSER),
              brown.m_Value - brown.GetUnMortgageValue(Rules().mMortgageRate));
    // The cash it could raise no longer counts the selected street; the
    // unselected one's mortgage value still does.
    EXPECT_EQ(Screen().RecalculateCashAvailable(M::TENURA_TRADER_PROPOSER),
              500 + Square(kLightBlue).m_MortgageValue);
    // Taken back because the cases below set only kLightBlue and the cards. A brown street left
    // selected would count as a gift in each of them.
    Screen().AssetSelected(M::TENURA_TRADER_PROPOSER, kBrownA, false);

    struct Case
    {
        const char* what;
        bool property; // side 0 gives the street
        bool card0, card1;
        u32 cash0, cash1;
        bool shown;
    };
    // Cash and cards are set off against each other before the button is decided. A street and 100
    // for 50 leaves side 1 giving nothing net, so no button; a street and 50 for 100 leaves it
    // paying 50, so the button shows. A card each cancels out, but a street for cash beside it
    // still counts.
    const Case cases[] = {
        {"a street for cash", true, false, false, 0, 100, true},
        {"nothing asked for", true, false, false, 0, 0, false},
        {"equal cash both ways", false, false, false, 100, 100, false},
        {"a card each", false, true, true, 0, 0, false},
        {"a card each and a street for cash", true, true, true, 0, 100, true},
        {"a card for cash", false, true, false, 0, 100, true},
        {"a street and cash for less cash", true, false, false, 100, 50, false},
        {"cash for a street and less cash", true, false, false, 50, 100, true},
    };
    for (const Case& c : cases)
    {
        // Each item is set to true or false, never skipped, so nothing selected in the case before
        // stays selected.
        Screen().AssetSelected(M::TENURA_TRADER_PROPOSER, kLightBlue, c.property);
        Screen().AssetSelected(M::TENURA_TRADER_PROPOSER, 40, c.card0);
        Screen().AssetSelected(M::TENURA_TRADER_RECEIVER, 41, c.card1);
        for (const auto& [side, cash] : {std::pair{0, c.cash0}, std::pair{1, c.cash1}})
        {
            Screen().AddCashPressed(side);
            // Digit 0 holds the units. For 100 the digits become 0, 0, 1, 0, as 100 / 100 % 10 is
            // 1 at index 2. They are written straight into the field, which bypasses the check
            // that the digit buttons make against the player's money.
            for (s32 i = 0; i < M::kNumDigits; ++i)
                Screen().m_CashDigits[i] = static_cast<s32>(cash /
                                                            (i == 0   ? 1
                                                             : i == 1 ? 10
                                                             : i == 2 ? 100
                                                                      : 1000) %
                                                            10);
            // An entry of 0 is confirmed as well, which is how the amount of the case before is
            // removed. The second case depends on it, since the first left 100 on side 1.
            Screen().CashAdded();
        }
        EXPECT_EQ(Screen().TradeButtonShown(), c.shown) << c.what;
    }
    m_Lines.clear();
    Screen().AssetSelected(M::TENURA_TRADER_PROPOSER, 99, true); // past the table: nothing
    EXPECT_TRUE(Calls().empty());
}

TEST_F(TradeScreen, TheCashEntryWrapsItsDigitsAndRefusesMoreThanThePlayerHas)
{
    Give(0, kBrownA);
    Player(0).m_Money = 1200;
    Player(1).m_Money = 100;
    OpenListWithSeatOne();
    Screen().AddCashPressed(M::TENURA_TRADER_PROPOSER);
    EXPECT_TRUE(Screen().m_CashPopupShowing);
    // Down from 0 wraps to 9: 9000 is more than 1200, refused.
    m_Lines.clear();
    // The first argument counts digits from 1 at the units, so 4 is the thousands digit,
    // m_CashDigits[3]. The second is the direction: 1 steps down, 0 steps up.
    Screen().CashValueAdjustedButton(4, 1);
    EXPECT_EQ(Screen().m_CashDigits[3], 0);
    EXPECT_TRUE(std::find(m_Lines.begin(), m_Lines.end(), "ui sound 14") != m_Lines.end());
    ASSERT_FALSE(Calls().empty());
    // rfind with position 0 can match only at the start, so this checks the call's name and leaves
    // its arguments open.
    EXPECT_EQ(Calls().back().rfind("ShowCashWarning ", 0), 0u);
    // Up to 1000, then 9 up wraps to 0 within the money.
    Screen().CashValueAdjustedButton(4, 0);
    EXPECT_EQ(Screen().m_CashDigits[3], 1);
    // The entry now stands at 1009. Stepping the units up wraps 9 to 0 without a carry and gives
    // 1000, still within 1200, so the movie gets only the new digit: digit 1, value 0.
    Screen().m_CashDigits[0] = 9;
    m_Lines.clear();
    Screen().CashValueAdjustedButton(1, 0);
    EXPECT_EQ(Screen().m_CashDigits[0], 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"UpdateCashValue 1 0"});
    Screen().CashAdded();
    EXPECT_EQ(Screen().Slot(M::kFirstCashSlot).cost, 1000u);
    EXPECT_EQ(Screen().Slot(M::kFirstCashSlot).selectedStatus, M::TENURA_TRADE_PROPERTY_SELECTED);
    // A cancelled entry adds nothing.
    Screen().AddCashPressed(M::TENURA_TRADER_PROPOSER);
    // Stepping the hundreds makes the entry differ from 1000, so a cost still at 1000 shows that
    // neither the cancelling nor a late CashAdded took it over.
    Screen().CashValueAdjustedButton(3, 0);
    Screen().CashCancelled();
    Screen().CashAdded();
    EXPECT_EQ(Screen().Slot(M::kFirstCashSlot).cost, 1000u);
    Screen().AddCashPressed(7); // no such side
    // The field still names the side that last opened an entry, although that entry was cancelled.
    // The check is that 7 was not stored over it.
    EXPECT_EQ(Screen().m_CashEntryOwner, M::TENURA_TRADER_PROPOSER);
    // An entry left open when the list opens again is over: its digits add
    // nothing to the new list.
    Screen().m_CashDigits[3] = 9;
    Screen().BackButtonPressed(M::TENURA_TRADE_SCREEN_TRADE_LIST);
    OpenListWithSeatOne();
    // NUM_TENURA_TRADERS means that no side is entering cash. With no side to credit, CashAdded
    // drops the 9 left in the thousands digit, and the cost stays 0.
    EXPECT_EQ(Screen().m_CashEntryOwner, M::NUM_TENURA_TRADERS);
    EXPECT_FALSE(Screen().m_CashPopupShowing);
    Screen().CashAdded();
    EXPECT_EQ(Screen().Slot(M::kFirstCashSlot).cost, 0u);
}

// Each of the movie's calls acts only in the view it belongs to; elsewhere it
// changes nothing and sends nothing, whatever record the accounts manager
// still holds.
TEST_F(TradeScreen, TheMoviesCallsActOnlyInTheirOwnView)
{
    DealBrownAndStation();
    // Seat 2 becomes a second possible partner. Without it StartInitialTrade would skip the
    // partner list and that view could not be tested.
    Player(2).m_Money = 100;
    SendingClient client(1);
    TenzTradeData offer;
    offer.Initialise(1, 0, 1u << Game().GetPropertyID(kStation), 1u << Game().GetPropertyID(kBrownA), 0, 0,
                     nullptr, true, false, false);
    // Brings the screen into the wanted view from a closed state by the ordinary calls. The trade
    // list is reached through the partner list, where position 1 is seat 1.
    const auto open = [&](M::TenuraTradeStatus status)
    {
        Screen().CloseAllTradeScreens();
        UIScreenManager::m_CurrentPlayerIndex = 0;
        if (status == M::TENURA_TRADE_PROPOSAL_RECEIVED)
            Screen().TradeProposalReceived(&offer);
        else if (status != M::TENURA_TRADE_INACTIVE)
            Screen().StartInitialTrade();
        if (status == M::TENURA_TRADE_INITIALPROPOSAL)
            Screen().TradingPartnerSelected(1);
        // The lambda has to return void for this macro, and a failure here leaves the lambda only.
        ASSERT_EQ(Screen().m_CurrentStatus, status);
        // A record sent before and not yet taken by the rules engine.
        m_Accounts.mTradeData = offer;
        // The held record points at the recording client, so a call that wrongly answered it would
        // show up in client.sent. The lines are cleared last, to leave out the calls made by the
        // opening itself.
        m_Accounts.mTradeData.mpClient = &client;
        m_Lines.clear();
    };
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture. They use only
        // their argument and constants.
        void (*call)(M&);
        M::TenuraTradeStatus actsIn;
    };
    const Case cases[] = {
        {"accept", [](M& m) { m.TradeAccepted(); }, M::TENURA_TRADE_PROPOSAL_RECEIVED},
        {"reject", [](M& m) { m.TradeRejected(); }, M::TENURA_TRADE_PROPOSAL_RECEIVED},
        {"counter", [](M& m) { m.TradeCountered(); }, M::TENURA_TRADE_PROPOSAL_RECEIVED},
        {"partner", [](M& m) { m.TradingPartnerSelected(1); }, M::TENURA_TRADE_SELECT_TRADE_PARTNER},
        {"propose", [](M& m) { m.TradeProposed(); }, M::TENURA_TRADE_INITIALPROPOSAL},
        {"cash", [](M& m) { m.AddCashPressed(0); }, M::TENURA_TRADE_INITIALPROPOSAL},
        {"select", [](M& m) { m.AssetSelected(M::TENURA_TRADER_PROPOSER, kBrownA, true); },
         M::TENURA_TRADE_INITIALPROPOSAL},
    };
    // Seven calls, each tried in the three views it does not belong to, make 21 combinations. The
    // view where a call does act is skipped here and covered by the other tests.
    for (const Case& c : cases)
        for (const M::TenuraTradeStatus status :
             {M::TENURA_TRADE_INACTIVE, M::TENURA_TRADE_SELECT_TRADE_PARTNER, M::TENURA_TRADE_INITIALPROPOSAL,
              M::TENURA_TRADE_PROPOSAL_RECEIVED})
        {
            if (status == c.actsIn)
                continue;
            open(status);
            // Read after opening and before the call, as the proposer differs between views: a
            // received proposal puts its receiver on side 0.
            const s32 proposer = Screen().m_Proposer;
            c.call(Screen());
            EXPECT_EQ(Screen().m_CurrentStatus, status) << c.what << " in " << status;
            EXPECT_EQ(Screen().m_Proposer, proposer) << c.what << " in " << status;
            EXPECT_EQ(Screen().m_CashEntryOwner, M::NUM_TENURA_TRADERS) << c.what << " in " << status;
            EXPECT_TRUE(Calls().empty()) << c.what << " in " << status;
            EXPECT_TRUE(client.sent.empty()) << c.what << " in " << status;
            client.sent.clear();
        }
}

// The movie may pick only what the screen put on the side's list: nothing of
// the other side's, no square nobody owns, no empty card slot, and no cash
// slot, which only the cash entry fills.
TEST_F(TradeScreen, AMovieSelectsOnlyWhatTheScreenPutOnTheSidesList)
{
    DealBrownAndStation();
    OpenListWithSeatOne();
    struct Case
    {
        M::TenuraTrader side;
        s32 slot;
    };
    // In order: the partner's station, the proposer's street asked of the receiver, two squares
    // without an owner, a card slot with no card behind it, and the cash slot of each side.
    for (const Case c : {Case{M::TENURA_TRADER_PROPOSER, kStation}, Case{M::TENURA_TRADER_RECEIVER, kBrownA},
                         Case{M::TENURA_TRADER_PROPOSER, kLightBlue}, Case{M::TENURA_TRADER_RECEIVER, 11},
                         Case{M::TENURA_TRADER_PROPOSER, M::kFirstCardSlot},
                         Case{M::TENURA_TRADER_PROPOSER, M::kFirstCashSlot},
                         Case{M::TENURA_TRADER_RECEIVER, M::kFirstCashSlot + 1}})
    {
        // A copy, not a reference, so it still holds the old owner and status once the call has
        // been made.
        const M::TenuraTradeData before = Screen().Slot(c.slot);
        m_Lines.clear();
        Screen().AssetSelected(c.side, c.slot, true);
        EXPECT_EQ(Screen().Slot(c.slot).owner, before.owner) << c.side << " " << c.slot;
        EXPECT_EQ(Screen().Slot(c.slot).selectedStatus, before.selectedStatus) << c.side << " " << c.slot;
        EXPECT_TRUE(Calls().empty()) << c.side << " " << c.slot;
    }
}

TEST_F(TradeScreen, AProposalBecomesTheAccountsRecordAndIsSent)
{
    DealBrownAndStation();
    Player(1).m_NumGetOutOfJailCards = 1;
    OpenListWithSeatOne();
    Screen().AssetSelected(M::TENURA_TRADER_PROPOSER, kBrownA, true);
    Screen().AssetSelected(M::TENURA_TRADER_RECEIVER, kStation, true);
    // Seat 0 has no card here, so seat 1's only card takes the first card slot, 40. In the test
    // with a card on each side the receiver's card sat in 41: a slot's side depends on the
    // holdings.
    Screen().AssetSelected(M::TENURA_TRADER_RECEIVER, 40, true);
    Screen().AddCashPressed(M::TENURA_TRADER_PROPOSER);
    // One step up on the hundreds digit makes the entry 100.
    Screen().CashValueAdjustedButton(3, 0);
    Screen().CashAdded();
    m_Lines.clear();
    Screen().TradeProposed();
    const TenzTradeData& record = m_Accounts.mTradeData;
    EXPECT_EQ(record.mFromPlayerID, 0);
    EXPECT_EQ(record.mToPlayerID, 1);
    EXPECT_EQ(record.mFromPropertyList.m_PropertyList, 1u << Game().GetPropertyID(kBrownA));
    EXPECT_EQ(record.mToPropertyList.m_PropertyList, 1u << Game().GetPropertyID(kStation));
    // The sign gives the direction seen from the sender: negative when the sender pays, positive
    // when the other player does. The card count follows the same pattern, so 1 is a card coming
    // from the receiver.
    EXPECT_EQ(record.mMoney, -100) << "the proposer pays";
    EXPECT_EQ(record.mNumGOJ, 1) << "the receiver gives a card";
    EXPECT_TRUE(record.mbMoneyFromPlayer);
    EXPECT_TRUE(Called("CloseScreenAsset 1"));
    EXPECT_FALSE(Screen().IsShowing());
}

TEST_F(TradeScreen, AReceivedProposalIsShownFromTheReceiversSideAndBackingOutOfACounterShowsItAgain)
{
    // The copy is kept because the counter-offer and the closing below work on the accounts
    // manager's record, and the last part needs the original again.
    const TenzTradeData offer = ReceiveOffer();
    EXPECT_EQ(Screen().m_CurrentStatus, M::TENURA_TRADE_PROPOSAL_RECEIVED);
    EXPECT_EQ(Screen().m_PlayerIndex[0], 1) << "side 0 is the receiver";
    EXPECT_EQ(Screen().Slot(kStation).selectedStatus, M::TENURA_TRADE_PROPERTY_SELECTED);
    EXPECT_EQ(Screen().Slot(M::kFirstCashSlot).cost, 200u) << "the receiver pays 200";
    EXPECT_TRUE(Called("SetProposedPlayers 1 0"));
    EXPECT_TRUE(Called("OpenScreenAsset 2"));

    Screen().TradeCountered();
    EXPECT_EQ(Screen().m_CurrentStatus, M::TENURA_TRADE_INITIALPROPOSAL);
    EXPECT_EQ(m_Accounts.mTradeData.mFromPlayerID, 1);
    // Seat 1 still pays 200. Sender and receiver have changed places, so the same payment turns
    // from 200 to -200.
    EXPECT_EQ(m_Accounts.mTradeData.mMoney, -200);
    // A change made on purpose so that it can be lost. Seat 1 is now the proposer, so its station
    // is on that side, and backing out must show it selected again.
    Screen().AssetSelected(M::TENURA_TRADER_PROPOSER, kStation, false);
    m_Lines.clear();
    Screen().BackButtonPressed(M::TENURA_TRADE_SCREEN_TRADE_LIST);
    EXPECT_EQ(Screen().m_CurrentStatus, M::TENURA_TRADE_PROPOSAL_RECEIVED);
    EXPECT_EQ(m_Accounts.mTradeData.mFromPlayerID, 0) << "the copy kept as received";
    EXPECT_EQ(Screen().Slot(kStation).selectedStatus, M::TENURA_TRADE_PROPERTY_SELECTED);
    EXPECT_TRUE(Called("OpenScreenAsset 2"));

    Screen().CloseAllTradeScreens();
    EXPECT_FALSE(Screen().IsShowing()) << "closing everything rejects a received proposal";
    // The proposal message shows the accounts manager's record.
    m_Accounts.mTradeData = offer;
    static_cast<void>(m_Manager->BroadcastMessage(
        MessageGeneric<s32, KilnorMessage::MESSAGE_KYV_TRADE_PROPOSAL>(0), kNoEntity));
    EXPECT_EQ(Screen().m_CurrentStatus, M::TENURA_TRADE_PROPOSAL_RECEIVED);
    Screen().TradeAccepted();
    EXPECT_FALSE(Screen().IsShowing());
    // A null proposal must leave the closed screen closed.
    Screen().TradeProposalReceived(nullptr);
    EXPECT_FALSE(Screen().IsShowing());
}

// Closing the screen on an unfinished counter-offer refuses the proposal as
// received: the receiver's answer, sent through the receiver's client.
TEST_F(TradeScreen, AnUnfinishedCounterOfferIsRefusedAsTheProposalReceived)
{
    static_cast<void>(ReceiveOffer());
    // The clients answer for their players by the players' ids.
    Player(0).m_PlayerID = 0;
    Player(1).m_PlayerID = 1;
    SendingClient proposer(0);
    SendingClient receiver(1);
    // Each seat gets its own recording client, so the test can tell not only that an answer went
    // out but through whose client.
    m_Accounts.SetSeatClient(0, &proposer);
    m_Accounts.SetSeatClient(1, &receiver);
    Screen().TradeCountered();
    Screen().CloseAllTradeScreens();
    EXPECT_FALSE(Screen().IsShowing());
    EXPECT_TRUE(proposer.sent.empty());
    ASSERT_EQ(receiver.sent.size(), 1u);
    // The refusal runs the opposite way to the offer: the offer went from 0 to 1, the answer goes
    // from 1 to 0 with the decline flag set.
    EXPECT_EQ(receiver.sent[0].mFromPlayerID, 1);
    EXPECT_EQ(receiver.sent[0].mToPlayerID, 0);
    EXPECT_TRUE(receiver.sent[0].mbDeclineOffer);
    // The clients are locals while the accounts manager belongs to the fixture and outlives them,
    // so its pointers are cleared before the test ends.
    m_Accounts.SetSeatClient(0, nullptr);
    m_Accounts.SetSeatClient(1, nullptr);
}

// A small trade movie: its frame script picks assets and steps digits through
// the natives, with values it was never given among them.
class TradeMovie : public UiHostTest::WithUiHost<TradeScreen>
{
protected:
    void Play(const std::string& script)
    {
        // The extension is registered for this movie so that its script can find the UIHudTrade
        // natives.
        UiHostTest::PlayScriptMovie("trade", script, &Mirel::UI::UIHudTrade::RegisterExtension);
    }
    // Returns script text for one call and runs nothing itself. The arguments are pasted as script
    // source, so a string value needs its own quotes, as in "\"x\"".
    static std::string Native(const char* native, std::initializer_list<const char*> arguments = {})
    {
        return UiHostTest::CallNative("UIHudTrade", native, arguments);
    }
};

TEST_F(TradeMovie, TheMoviesChoicesReachTheScreenAndValuesItWasNotGivenDoNothing)
{
    Give(0, kBrownA);
    Player(0).m_Money = 300;
    Player(1).m_Money = 100;
    OpenListWithSeatOne();
    // Good and bad calls are mixed in one script on purpose. The street and side 1's 100 must come
    // through, while slots -5 and 4000, partner 9, digit "x" and screen 5 change nothing. The 100
    // is exactly what seat 1 has, so it is not refused.
    Play(Native("P1AssetSelected", {"1"}) + Native("P1AssetSelected", {"-5"}) +
         Native("P2AssetSelected", {"4000"}) + Native("TradingPartnerSelected", {"9"}) +
         Native("AddCashPressed", {"1"}) + Native("CashValueAdjusted", {"3", "0"}) +
         Native("CashValueAdjusted", {"\"x\"", "0"}) + Native("CashAdded") +
         Native("BackButtonPressed", {"5"}));
    EXPECT_EQ(Screen().Slot(kBrownA).selectedStatus, M::TENURA_TRADE_PROPERTY_SELECTED);
    EXPECT_EQ(Screen().Slot(M::kFirstCashSlot + 1).cost, 100u);
    EXPECT_TRUE(Screen().TradeButtonShown());
    // The back call with screen 5 came last, so a list that is still open shows that it was
    // ignored.
    EXPECT_EQ(Screen().m_CurrentStatus, M::TENURA_TRADE_INITIALPROPOSAL);
}

// Each frame the trade emoticon is kept up for the players the screen is
// with: the one choosing a partner, the proposer, both sides of a proposal.
TEST_F(TradeScreen, TheTradeEmoticonStaysUpForThePlayersTheScreenIsWith)
{
    UiTest::EmoticonScreens screens;
    ManagerTenuraKyv kyv;
    // The number before the colon is the seat. Current player 2, proposer 1 and receiver 3 all
    // differ, so each expected entry shows which field the seat was taken from.
    const struct
    {
        M::TenuraTradeStatus status;
        std::vector<std::string> shown;
    } cases[] = {
        {M::TENURA_TRADE_SELECT_TRADE_PARTNER, {"2:5"}},
        {M::TENURA_TRADE_INITIALPROPOSAL, {"1:5"}},
        {M::TENURA_TRADE_PROPOSAL_RECEIVED, {"1:5", "3:5"}},
        {M::TENURA_TRADE_INACTIVE, {}},
    };
    UIScreenManager::m_CurrentPlayerIndex = 2;
    // The fields are set directly, without opening any view, because Update is to be tested on the
    // status and the seats alone.
    Screen().m_Proposer = 1;
    Screen().m_Receiver = 3;
    cTime now = KESTRA::Clocks::GetActiveGameClock();
    for (const auto& c : cases)
    {
        // Past the four seconds each player waits between two.
        now = now + cTime::FromMs(5000);
        // The time moves on 5000 ms per case. Without that, seat 1, shown for the trade list,
        // would still be waiting when the received proposal has to show it again.
        screens.shown.clear();
        Screen().m_CurrentStatus = c.status;
        EXPECT_EQ(Screen().Update(now), 0);
        EXPECT_EQ(screens.shown, c.shown) << c.status;
    }
    Screen().m_CurrentStatus = M::TENURA_TRADE_INACTIVE;
}

} // namespace
