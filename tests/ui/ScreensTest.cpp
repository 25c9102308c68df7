/*
 * Drives the card screen, the auction, the turn's portfolio and the choice popups through direct
 * calls and checks what the rules and clients read back from them. Time is whatever the tests pass
 * to Update, so the limits can be hit to the step. The objects are shared by the whole program and
 * outlive each test. What a test binds to them, such as recorded rules or a game state, is
 * therefore unbound before the local object goes, and the portfolio and the message box are
 * emptied or replaced.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/game/KyvTriggerStandIn.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"
#include "ui/ModuleAuction.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ModuleSkellanCard.h"
#include "ui/TQClientsPresenter.h"

using namespace Tenz;
using Tenz::Test::RecordingRules;

namespace
{

// Both clocks are tested just before and just after their limits, in steps of 40 ms as well as at
// the limit itself.
TEST(Screens, CardMinimumAndAuctionClocksStay)
{
    Entities::CardScreenPresenter& card = *Entities::CardScreenPresenter::GetSingleton();
    // ShowCard takes no time, so the card's start is the time of the last Update. Shown at 1000,
    // it is held until 4000, a minimum of 3000 ms.
    card.Update(1000);
    card.ShowCard(2, 7, 50);
    // The minimum's end changes only the answer the rules read at a later
    // step: the screen's own work; the step after it is work of the pass.
    EXPECT_EQ(card.NextOwnWork(1040), 4000u);
    EXPECT_EQ(card.NextWork(1040), Tenz::kNoWork);
    card.Update(3960);
    EXPECT_FALSE(card.IsCardDismissed(2));
    // The limit is inclusive: at 3960 the card is still held, and at exactly 4000 it counts as
    // dismissed.
    card.Update(4000);
    EXPECT_TRUE(card.IsCardDismissed(2));
    // With the minimum over, the screen has no work of its own left, and the work of the pass is
    // due at once: asked at 4040, it answers 4040.
    EXPECT_EQ(card.NextOwnWork(4040), Tenz::kNoWork);
    EXPECT_EQ(card.NextWork(4040), 4040u);
    card.HideCard();

    RecordingRules rules;
    Entities::ModuleAuction& auction = *Entities::ModuleAuction::GetSingleton();
    auction.Bind(&rules);
    auction.Update(0);
    auction.StartAuction(4, 0, 6, false);
    EXPECT_TRUE(auction.IsActive());
    EXPECT_EQ(Entities::ModuleAuction::GetModule(), &auction);
    auction.Update(10000);
    auction.WinningBid(1, 60);
    // The winning bid ends the bidding at once, but the rules are told only when the closing time
    // has nearly run out. With 2000 ms left at 13000, the next step at 13040 has 1960 left, and
    // that is when endAuctions becomes 1.
    EXPECT_TRUE(auction.IsAuctionEnd());
    auction.Update(13000); // 2000 ms left: not yet below
    EXPECT_EQ(rules.endAuctions, 0);
    auction.Update(13040);
    EXPECT_EQ(rules.endAuctions, 1);
    // GetModule() gives the auction only while one is running, whereas GetSingleton() gives the
    // same object at all times.
    EXPECT_EQ(Entities::ModuleAuction::GetModule(), nullptr);
    // A much later update must not tell the rules a second time.
    auction.Update(20000);
    EXPECT_EQ(rules.endAuctions, 1);
    // The rules are a local of this test and the auction is not, so the pointer has to be taken
    // back before the test returns.
    auction.Bind(nullptr);
}

TEST(Screens, TheCardsTextIsPutInWordsOnlyForALineTheLogWants)
{
    Entities::CardScreenPresenter& card = *Entities::CardScreenPresenter::GetSingleton();
    SceneLogTest::Recorder log;
    card.SetupCard(7, 1, eTQCardViewer_LocalHuman, "T_Card7",
                   {Locale::StringParam(u"Go"), Locale::IntParam(200)});
    // From here the recorder declines the lines it is asked about, so the second card must leave
    // nothing in log.lines.
    log.keep = false;
    card.SetupCard(8, 0, eTQCardViewer_AI, nullptr, {Locale::IntParam(-50)});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"card-screen setup card 7 deck 1 viewer " +
                                        std::to_string(static_cast<int>(eTQCardViewer_LocalHuman)) +
                                        " T_Card7 [Go,200]"}));
    // The log is asked once for each card, also for the one it declines, and both times the
    // question is the same.
    EXPECT_EQ(log.asked.size(), 2u);
    EXPECT_EQ(log.asked[0], log.asked[1]);
}

TEST(Screens, TheAuctionScreenCountsWinsOverpaymentsAndBargains)
{
    StateTest::Game game(0);
    Entities::ModuleAuction& auction = *Entities::ModuleAuction::GetSingleton();
    auction.SetGameState(&game.state);
    // The bids are set relative to the square's own price, so the expected differences hold
    // whatever that price is.
    const s32 price = game.OnSquare(6).m_Value;
    // The metrics are indexed by property id, not by the square's number on the board.
    const s32 property = game.state.GetPropertyID(6);
    struct Case
    {
        u32 winner;
        u32 bid;
        s32 overpaid, bargain;
    } const cases[] = {{1, static_cast<u32>(price + 40), 40, 0},
                       {1, static_cast<u32>(price - 30), 40, 30},
                       {2, static_cast<u32>(price), 0, 0}};
    // The order of the cases matters because the metrics keep a player's best so far. Player 1
    // first pays 40 too much, then 30 too little: the second round still expects 40 overpaid, now
    // beside a bargain of 30. Player 2 pays the exact price, which is a win but neither of the
    // two.
    for (const Case& c : cases)
    {
        auction.StartAuction(4, 0, 6, false);
        auction.WinningBid(c.winner, c.bid);
        Entities::ModuleAuction::CloseAuctionScreen();
        EXPECT_EQ(game.Player(static_cast<s32>(c.winner)).m_MetricsHighestAmountOverpaidInAuction[property],
                  c.overpaid);
        EXPECT_EQ(game.Player(static_cast<s32>(c.winner)).m_MetricsBestBargainInAuction[property], c.bargain);
    }
    EXPECT_EQ(game.Player(1).m_MetricsNumberAuctionsWon, 2);
    EXPECT_EQ(game.Player(2).m_MetricsNumberAuctionsWon, 1);
    // A winner outside the auction's seats counts nothing.
    auction.StartAuction(2, 0, 6, false);
    // Player 3 exists in the game and could have won in the auctions of four above, but this
    // auction has seats for players 0 and 1 only.
    auction.WinningBid(3, 1);
    Entities::ModuleAuction::CloseAuctionScreen();
    EXPECT_EQ(game.Player(3).m_MetricsNumberAuctionsWon, 0);
    auction.SetGameState(nullptr);
}

TEST(Screens, ThePortfolioListsTheTurnsChangesUntilCleared)
{
    using Ids = std::vector<s32>;
    Entities::TurnPortfolio& screen = Entities::ModulePropertyManagement::GetPortfolio();
    enum Change
    {
        Buy,
        Sell,
        Mortgage,
        UnMortgage
    };
    struct Case
    {
        const char* what;
        std::vector<std::pair<Change, s32>> changes;
        Ids buys, sells, mortgages, unmortgages;
        // What HasChangesToShow answers for the classic board and for the others. Buys show on
        // both, mortgages and unmortgages only off the classic board, and a sale alone on neither.
        bool shownOnClassic, shownOnOthers;
    };
    const Case cases[] = {
        {"one of each kept in order", {{Buy, 3}, {Mortgage, 7}, {Buy, 1}}, {3, 1}, {}, {7}, {}, true, true},
        {"an id once a list", {{Buy, 3}, {Buy, 3}, {Sell, 4}, {Sell, 4}}, {3}, {4}, {}, {}, true, true},
        {"a sale then a buy: only the buy", {{Sell, 3}, {Buy, 3}}, {3}, {}, {}, {}, true, true},
        {"a buy then a sale: only the sale", {{Buy, 3}, {Sell, 3}}, {}, {3}, {}, {}, false, false},
        {"a mortgage and an unmortgage cancel",
         {{Mortgage, 5}, {UnMortgage, 5}},
         {},
         {},
         {},
         {},
         false,
         false},
        {"an unmortgage and a mortgage cancel",
         {{UnMortgage, 5}, {Mortgage, 5}},
         {},
         {},
         {},
         {},
         false,
         false},
        {"mortgages show off the classic board",
         {{Mortgage, 5}, {UnMortgage, 6}},
         {},
         {},
         {5},
         {6},
         false,
         true},
    };
    for (const Case& c : cases)
    {
        // The portfolio is shared and keeps its entries, so each case has to start by clearing
        // what the one before it left.
        screen.ClearPortfolio();
        for (const auto& [change, id] : c.changes)
        {
            if (change == Buy)
                screen.PlayerPortfolioAddBuy(id);
            else if (change == Sell)
                screen.PlayerPortfolioAddSell(id);
            else if (change == Mortgage)
                screen.PlayerPortfolioAddMortgage(id);
            else
                screen.PlayerPortfolioAddUnMortgage(id);
        }
        // The lists are compared with their order: buying 3 and then 1 must give {3, 1}.
        EXPECT_EQ(screen.GetBuys(), c.buys) << c.what;
        EXPECT_EQ(screen.GetSells(), c.sells) << c.what;
        EXPECT_EQ(screen.GetMortgages(), c.mortgages) << c.what;
        EXPECT_EQ(screen.GetUnMortgages(), c.unmortgages) << c.what;
        EXPECT_EQ(screen.HasChangesToShow(true), c.shownOnClassic) << c.what;
        EXPECT_EQ(screen.HasChangesToShow(false), c.shownOnOthers) << c.what;
    }
    // Five more different ids are sold than a list can hold. The list stays at kMaxEntries.
    for (s32 i = 0; i < static_cast<s32>(Entities::TurnPortfolio::kMaxEntries) + 5; ++i)
        screen.PlayerPortfolioAddSell(i);
    EXPECT_EQ(screen.GetSells().size(), Entities::TurnPortfolio::kMaxEntries);
    // Puts entries in the other lists too, so that the clearing is tested on more than the sales.
    screen.PlayerPortfolioAddBuy(3);
    screen.PlayerPortfolioAddMortgage(4);
    screen.PlayerPortfolioAddUnMortgage(6);
    screen.ClearPortfolio();
    EXPECT_TRUE(screen.GetBuys().empty() && screen.GetSells().empty() && screen.GetMortgages().empty() &&
                screen.GetUnMortgages().empty());
}

// The presenter reads the box's choices as the clients count buttons. Without
// a UI trigger entity (the program) nothing is shown and a choice reads as its
// second button; with one the choice stays open (-1) until a button is
// pressed, a popup of one button answers 0 (and keeps answering it until the
// next choice), and an answer outside the popup's buttons is ignored.
TEST(Screens, ThePresentersChoicesReadTheBoxsAnswerOrTheSecondButtonWithoutUI)
{
    cTQGameSceneMessageBox& box = gTQGameSceneMessageBox;
    cTQClientsPresenter& presenter = *cTQClientsPresenter::GetSingleton();
    box = cTQGameSceneMessageBox();
    static_cast<void>(box.Init(eTQGM_Classic));
    // Any text key gives the same words, so the popups can be filled without a loaded language.
    box.SetTextLookup([](const char*) -> const char16_t* { return u"Choose"; });
    presenter.DisplayChoicePopup(7, {"T_Yes", "T_No"}, {});
    EXPECT_FALSE(presenter.IsShowingDialog());
    // Results count buttons from 1, so 2 is the second button, T_No.
    EXPECT_EQ(presenter.GetChoicePopupResult(), 2);
    {
        // The trigger entity exists only within this block. Its presence is what turns the popups
        // from unseen into shown.
        GameTest::KyvTriggerStandIn trigger;
        struct Case
        {
            const char* what;
            std::initializer_list<const char*> buttons;
            // Presses count from 0 and results from 1: press 1 of two buttons reads as 2, and
            // press 2 of three as 3. The popup of one button is the exception, where press 0 reads
            // as 0.
            s32 press;
            s32 result; // read twice: then -1, or 0 again for the OK button
            s32 again;
        };
        const Case cases[] = {
            {"second of two", {"T_Yes", "T_No"}, 1, 2, -1},
            {"third of three", {"A", "B", "C"}, 2, 3, -1},
            {"a button it lacks", {"T_Yes", "T_No"}, 2, -1, -1},
            {"one button: OK sticks", {"T_Ok"}, 0, 0, 0},
        };
        for (const Case& c : cases)
        {
            // The popup whose press was ignored is still open when the next case starts. The new
            // choice replaces it and must read -1 again.
            presenter.DisplayChoicePopup(7, c.buttons, {});
            EXPECT_TRUE(trigger.IsUp()) << c.what;
            EXPECT_TRUE(presenter.IsShowingDialog()) << c.what;
            EXPECT_EQ(presenter.GetChoicePopupResult(), -1) << c.what;
            EXPECT_TRUE(trigger.Press(c.press)) << c.what;
            EXPECT_EQ(presenter.GetChoicePopupResult(), c.result) << c.what;
            // Reading takes the answer: after 2 the second read gives -1, while the 0 of the popup
            // with one button stays.
            EXPECT_EQ(presenter.GetChoicePopupResult(), c.again) << c.what;
        }
    }
    box = cTQGameSceneMessageBox();
}

} // namespace
