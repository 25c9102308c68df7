// What the simulator tells the screens about a turn: the turn summary, a
// person's property-management portfolio and the UI manager's move notes.
#include "tests/rules/SimulatorFlowTestSupport.h"

namespace
{

using namespace FlowTest;
namespace T = TenuraTransactionType;

// Turns every callback into one text line in arrival order, so a test can compare the whole
// sequence, including calls that should not have come.
class RecordingSummary final : public Tenz::iTQPresenterTurnSummary
{
public:
    std::vector<std::string> calls;

    void PlayerBeginTurn(Tenz::cTQPlayerState* p) override { Add("begin", p, -1); }
    void PlayerBoughtHouse(const Tenz::cTQPlayerState* p, s32 property) override
    {
        Add("house", p, property);
    }
    void PlayerBoughtHotel(const Tenz::cTQPlayerState* p, s32 property) override
    {
        Add("hotel", p, property);
    }
    void PlayerSoldHouse(const Tenz::cTQPlayerState* p, s32 property) override
    {
        Add("sold-house", p, property);
    }
    void PlayerSoldHotel(const Tenz::cTQPlayerState* p, s32 property) override
    {
        Add("sold-hotel", p, property);
    }
    void PlayerMortgagedProperty(const Tenz::cTQPlayerState* p, s32 property) override
    {
        Add("mortgage", p, property);
    }
    void PlayerUnMortgagedProperty(const Tenz::cTQPlayerState* p, s32 property) override
    {
        Add("lift", p, property);
    }
    // Has no text to give, so it returns null and leaves the out parameter unwritten.
    const char* ShowSummary(const Tenz::cTQPlayerState* p, s32*) override
    {
        Add("show", p, -1);
        return nullptr;
    }

private:
    // Builds "house 0 1" from event, player and property; a negative property drops the last part,
    // as in "begin 0".
    void Add(const char* what, const Tenz::cTQPlayerState* p, s32 property)
    {
        calls.push_back(std::string(what) + " " + std::to_string(p->GetPlayerID()) +
                        (property >= 0 ? " " + std::to_string(property) : ""));
    }
};

class RecordingPortfolio final : public Tenz::iTQPresenterPropertyManagement
{
public:
    // Keeps the number exactly as the simulator passes it, which is a property index for ordinary
    // changes but a square after a bankruptcy.
    std::vector<std::string> entries;
    int clears = 0;

    void PlayerPortfolioAddBuy(s32 p) override { entries.push_back("buy " + std::to_string(p)); }
    void PlayerPortfolioAddSell(s32 p) override { entries.push_back("sell " + std::to_string(p)); }
    void PlayerPortfolioAddMortgage(s32 p) override { entries.push_back("mortgage " + std::to_string(p)); }
    void PlayerPortfolioAddUnMortgage(s32 p) override { entries.push_back("lift " + std::to_string(p)); }
    // Counts the call without emptying entries, so a test can still read what was entered before
    // the clear.
    void ClearPortfolio() override { ++clears; }
};

class RecordingUIManager final : public Tenz::iTQPresenterUIManager
{
public:
    std::vector<std::string> calls;

    void ProcessBeginPlayerMove(const Tenz::cTQPlayerState* p) override
    {
        // The tile is read during the callback, so the line shows where the player stood when the
        // simulator made the call.
        calls.push_back("begin " + std::to_string(p->GetCurrentTile()->GetTileID()));
    }
    void ProcessPlayerReachedDestination(const Tenz::cTQPlayerState* p) override
    {
        calls.push_back("reached " + std::to_string(p->GetCurrentTile()->GetTileID()));
    }
};

// Seat 0 a person and seat 1 a computer player, each holding the brown group
// (properties 0 and 1) in turn.
struct Reports : Table
{
    RecordingSummary summary;
    RecordingPortfolio portfolio;
    RecordingUIManager ui;

    Reports()
    {
        Tenz::sTQPresenter presenter;
        presenter.m_pScene = &scene;
        presenter.m_pGameShell = &shell;
        presenter.m_pPropertyManagement = &portfolio;
        presenter.m_pUIManager = &ui;
        sim.SetPresenter(presenter);
        // The summary is registered through a static function, so it outlives this fixture's
        // simulator; the destructor must unregister it before the recorder is destroyed.
        Tenz::cTQCSimulator::SetTurnSummary(&summary);
        P(0).m_ePlayerType = Tenz::ePT_Human;
        P(1).m_ePlayerType = Tenz::ePT_AI;
    }
    ~Reports() override { Tenz::cTQCSimulator::SetTurnSummary(nullptr); }
    // Give takes board squares, while the packets and recorded lines use property indexes: squares
    // 1 and 3 are properties 0 and 1.
    void GiveBrowns(s32 seat)
    {
        game.Give(seat, 1);
        game.Give(seat, 3);
    }
};

using Lines = std::vector<std::string>;

TEST_F(Reports, APersonsChangesReachTheSummaryAndThePortfolio)
{
    GiveBrowns(0);
    // The last word picks the direction, 1 to buy and 0 to sell. The four packets undo each other,
    // so the group is bare again when the batch arrives.
    sim.ProcessHouseBoughtSold(Packet(T::HOUSE_BOUGHT_SOLD, {0, 0, 1, 1}));
    sim.ProcessHouseBoughtSold(Packet(T::HOUSE_BOUGHT_SOLD, {0, 0, 1, 0}));
    sim.ProcessPropertyMortgaged(Packet(T::PROPERTY_MORTGAGED, {1, 1}));
    sim.ProcessPropertyMortgaged(Packet(T::PROPERTY_MORTGAGED, {1, 0}));
    EXPECT_EQ(summary.calls, (Lines{"house 0 0", "sold-house 0 0", "mortgage 0 1", "lift 0 1"}));
    EXPECT_EQ(portfolio.entries, (Lines{"buy 0", "sell 0", "mortgage 1", "lift 1"}));

    // A batch reports each of its words; a refused change reports nothing.
    summary.calls.clear();
    portfolio.entries.clear();
    // Two entries for player 0, each with its property index in the upper 16 bits: 33 is property
    // 0 and 65569 is property 1.
    sim.ProcessMultiTransaction(
        Packet(T::MULTI_PROPERTY_TRANSACTION, {2, 0, 0u << 16 | 0x20 | 1, 1u << 16 | 0x20 | 1}));
    sim.ProcessHouseBoughtSold(Packet(T::HOUSE_BOUGHT_SOLD, {0, 0, 1, 0}));
    // Seat 0 was given properties 0 and 1 alone, so a house on property 5 is refused and must
    // leave no line.
    sim.ProcessHouseBoughtSold(Packet(T::HOUSE_BOUGHT_SOLD, {0, 5, 1, 1}));
    EXPECT_EQ(summary.calls, (Lines{"house 0 0", "house 0 1", "sold-house 0 0"}));
    EXPECT_EQ(portfolio.entries, (Lines{"buy 0", "buy 1", "sell 0"}));
}

TEST_F(Reports, AComputersChangesReachOnlyTheSummaryAndAGroupPurchaseNeither)
{
    GiveBrowns(1);
    sim.ProcessHouseBoughtSold(Packet(T::HOUSE_BOUGHT_SOLD, {1, 0, 1, 1}));
    EXPECT_EQ(summary.calls, (Lines{"house 1 0"}));
    EXPECT_TRUE(portfolio.entries.empty());

    summary.calls.clear();
    sim.ProcessBuySellHouseSet(Packet(T::BUY_SELL_HOUSE_SET, {1, 1, 1, 1}));
    // The house did go up, so the empty summary below means a silent purchase and not a refused
    // one.
    EXPECT_EQ(game.OnSquare(3).m_PropertyCondition, 1);
    EXPECT_TRUE(summary.calls.empty());
    // Selling the group reports every building sold.
    sim.ProcessBuySellHouseSet(Packet(T::BUY_SELL_HOUSE_SET, {1, 1, 1, 0}));
    // Three buildings stood by then: the single house on property 0, plus one on each of the two
    // sites from the group purchase.
    EXPECT_EQ(summary.calls.size(), 3u);
}

TEST_F(Reports, TheTurnBeginsWithTheMoveAndEndsWithTheSummaryAndAnEmptyPortfolio)
{
    P(0).SetCurrentTile(game.state.GetTile(0));
    sim.PlayerMoveStarted(0);
    sim.MoveToTile(0, 6, false);
    sim.PlayerEndMove(0);
    // "begin 6" and not "begin 0" means the begin note goes out after the current tile has
    // changed, although PlayerMoveStarted was called on square 0.
    EXPECT_EQ(ui.calls, (Lines{"begin 6", "reached 6"}));
    sim.PlayerEndTurn(0);
    EXPECT_EQ(summary.calls, (Lines{"begin 0", "show 0"}));
    EXPECT_EQ(portfolio.clears, 1);
}

TEST_F(Reports, TheBankLiftingABankruptsMortgageIsEnteredBySquare)
{
    game.Give(0, 39);
    game.OnSquare(39).SetMortgaged(true);
    // This rule sends the bankrupt's property to the bank, which lifts the mortgage; the -1 below
    // names no seat as creditor.
    game.rules.mPropertiesOnBankrupt = PROPBANKRUPT_BANK;
    sim.BankruptPlayer(0, -1);
    // 39 is the square itself, unlike the property indexes that the other tests find in these
    // entries.
    EXPECT_EQ(portfolio.entries, (Lines{"lift 39"}));
}

} // namespace
