#include "tests/rules/SimulatorFlowTestSupport.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQBoardSaveData.h"
#include "rules/state/TQCCardDeck.h"

namespace
{

using namespace FlowTest;
namespace T = TenuraTransactionType;
namespace S = eTQPlayerTurnState;

struct FlowTable : Table
{
    FlowTable()
    {
        game.state.m_CurrentPlayer = 0;
        sim.SetPlayerActive(0, true);
    }
    void PutOn(s32 player, s32 square) { P(player).SetCurrentTile(game.state.GetTile(square)); }
    // Runs the board step of seat 0 n times.
    void Run(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            sim.RunTurnStateStep(0);
    }
    // Moves seat 0, with 1000 in cash, roll squares on from the square; what it
    // collected on the way.
    s32 CollectedOnMove(s32 from, s32 roll)
    {
        P(0).SetMoney(1000);
        P(0).m_bExpectsSalary = false;
        P(0).m_bDoubleSalary = false;
        PutOn(0, from);
        P(0).m_iDieValue = roll;
        (void)P(0).SetTurnState(S::MOVE);
        Run(2); // the move, then its end
        return P(0).GetMoney() - 1000;
    }
    // The board state with nothing left to step: the answer is "no work".
    void SettleOnTheBoard()
    {
        Enter(eTQCState::PROCESS_BOARD);
        for (int i = 0; i < 3; ++i)
        {
            (void)sim.Update();
            (void)sim.NextWork(40);
        }
        ASSERT_EQ(sim.NextWork(40), Tenz::kNoWork);
    }
    // While stepping holds, the step's first look at the scene flips a figure
    // the answer reads and lets stepping go: one change a step.
    void FlipAFigureOnceAStep(bool& stepping)
    {
        scene.onPauseAsked = [this, &stepping]
        {
            if (stepping)
                sim.m_NumTradesAccepted ^= 1;
            stepping = false;
        };
    }
};

TEST_F(FlowTable, TaxesByRuleAndSquare)
{
    const struct
    {
        s32 square;
        s16 rule;
        s32 worthMoney; // seat 0's cash (its whole worth)
        s32 expected;
    } cases[] = {
        {4, 0, 1500, 200},  // fixed amount
        {4, 1, 1500, 150},  // the smaller: 10 % of 1500
        {4, 1, 3000, 200},  // the smaller: the fixed amount
        {4, 2, 3000, 300},  // the percentage
        {4, 7, 1500, 0},    // an unknown rule taxes nothing
        {38, 0, 1500, 100}, // the luxury square
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.square * 100 + c.rule);
        game.rules.mIncomeTaxRule = c.rule;
        game.rules.mIncomeTaxAmount = 200;
        game.rules.mIncomeTaxPercent = 10;
        game.rules.mLuxuryTaxAmount = 100;
        game.state.m_TaxBucket = 0;
        P(0).SetMoney(c.worthMoney);
        PutOn(0, c.square);
        (void)P(0).SetTurnState(S::PAY_TAX);
        Run();
        EXPECT_EQ(P(0).GetMoney(), c.worthMoney - c.expected);
        EXPECT_EQ(game.state.m_TaxBucket, c.expected);
        EXPECT_EQ(P(0).m_ePlayerState, S::START_ACCOUNTS);
    }
}

TEST_F(FlowTable, AnUnpaidTaxOrBailPutsNothingInThePot)
{
    game.rules.mIncomeTaxRule = 0;
    game.rules.mIncomeTaxAmount = 200;
    game.rules.mBailAmount = 50;
    P(0).SetMoney(30);
    PutOn(0, 4);
    (void)P(0).SetTurnState(S::PAY_TAX);
    Run();
    EXPECT_EQ(P(0).GetMoney(), 30);
    EXPECT_EQ(game.state.m_TaxBucket, 0);
    EXPECT_TRUE(sim.m_MoneyTransaction.m_bCreditsFreeParking); // the settlement credits it once paid

    sim.ProcessFinePaid(Packet(T::FINE_PAID, {0, 1}));
    EXPECT_EQ(game.state.m_TaxBucket, 0);
    P(0).SetMoney(500);
    sim.ProcessFinePaid(Packet(T::FINE_PAID, {0, 1}));
    EXPECT_EQ(game.state.m_TaxBucket, 50);
    EXPECT_EQ(P(0).GetMoney(), 450);
}

TEST_F(FlowTable, BailPaidOnCreditKeepsTheTurnUntilTheCashIsRaised)
{
    dealer.m_bSimulatorsConnected[0] = true;
    dealer.m_NumSimulators = 1;
    P(0).m_ePlayerType = Tenz::ePT_Human;
    MakeLocal(0);
    game.rules.mBailAmount = 50;
    P(0).SetMoney(29);
    P(0).m_CurrentPlayerStatus = ePS_InJail;
    P(0).m_eJailState = eJS_WaitForInput;
    PutOn(0, 10);
    Enter(eTQCState::CHECK_JAIL_OPTIONS);

    sim.ProcessFinePaid(Packet(T::FINE_PAID, {0, 1}));
    (void)dealer.Update(); // takes the simulator's ready report and runs the board step
    (void)dealer.Update();

    EXPECT_EQ(game.state.GetCurrentState(), eTQCState::PROCESS_BOARD);
    EXPECT_EQ(sim.m_MoneyTransaction.m_Amount, 50);
    const auto toSimulators = Types(Drain(Tenz::kFirstSimulatorID));
    EXPECT_EQ(std::count(toSimulators.begin(), toSimulators.end(), T::C_END_ROUND), 0);
}

TEST_F(FlowTable, MovingPastTheStartSquarePaysTheSalaryOnce)
{
    game.rules.mSalary = 200;
    game.rules.mSalaryMultiplierOnGo = 2;
    const struct
    {
        s32 from, roll, square, salary;
    } cases[] = {{36, 4, 0, 400}, {36, 6, 2, 200}, {5, 3, 8, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from * 100 + c.roll);
        EXPECT_EQ(CollectedOnMove(c.from, c.roll), c.salary);
        EXPECT_EQ(static_cast<s32>(P(0).GetCurrentTile()->GetTileID()), c.square);
    }
}

TEST_F(FlowTable, TheGoToSquareJailsWithoutSalaryAndTheJailCountsIt)
{
    game.rules.mSalary = 200;
    P(0).SetMoney(1000);
    PutOn(0, 30);
    (void)P(0).SetTurnState(S::GOTO);
    Run();
    EXPECT_EQ(P(0).m_ePlayerState, S::JAIL);
    EXPECT_EQ(P(0).GetCurrentTile()->GetType(), eTT_Jail);
    Run();
    EXPECT_EQ(P(0).GetPlayerStatus(), ePS_InJail);
    EXPECT_EQ(P(0).m_TurnsInJail, 0);
    EXPECT_EQ(P(0).m_MetricsNumberTimesInJail[0], 1);
    EXPECT_EQ(P(0).m_ePlayerState, S::START_ACCOUNTS);
    EXPECT_EQ(P(0).GetMoney(), 1000);
}

TEST_F(FlowTable, ATurnInJailEscapesOnADoubleAndIsForcedToPayOnTheLast)
{
    MakeLocal(0);
    game.rules.mMaxNumTurnsInJail = 3;
    const struct
    {
        s32 d1, d2, turnsInJail;
        TurnState next;
        ePlayerStatus status;
    } cases[] = {
        {4, 4, 0, S::WAIT_TO_MOVE, ePS_OnBoard},
        {4, 5, 0, S::START_ACCOUNTS, ePS_InJail},
        {4, 5, 2, S::WAIT, ePS_InJail},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.turnsInJail * 10 + c.d2);
        (void)Drain(Tenz::kFirstClientUID);
        P(0).m_CurrentPlayerStatus = ePS_InJail;
        P(0).m_eJailState = eJS_Enter;
        P(0).m_TurnsInJail = c.turnsInJail;
        P(0).m_iDice[0] = c.d1;
        P(0).m_iDice[1] = c.d2;
        PutOn(0, 10);
        (void)P(0).SetTurnState(S::JAIL);
        Run();
        EXPECT_EQ(P(0).m_ePlayerState, c.next);
        EXPECT_EQ(P(0).GetPlayerStatus(), c.status);
        const auto sent = Types(Drain(Tenz::kFirstClientUID));
        EXPECT_EQ(sent.size() == 1 && sent[0] == T::PAY_FINE_TIME_UP, c.next == S::WAIT);
    }
}

TEST_F(FlowTable, AGetOutOfJailCardThatIsNotHeldFreesNobody)
{
    P(0).m_CurrentPlayerStatus = ePS_InJail;
    P(0).m_NumGetOutOfJailCards = 0;
    sim.ProcessGetOutOfJailFreeCardUsed(Packet(T::GET_OUT_OF_JAIL_FREE_USED, {0, 1}));
    EXPECT_EQ(P(0).GetPlayerStatus(), ePS_InJail);

    P(0).m_NumGetOutOfJailCards = 1;
    sim.ProcessGetOutOfJailFreeCardUsed(Packet(T::GET_OUT_OF_JAIL_FREE_USED, {0, 1}));
    EXPECT_EQ(P(0).GetPlayerStatus(), ePS_OnBoard);
    EXPECT_EQ(P(0).GetNumGetOutOfJailCards(), 0);
}

TEST_F(FlowTable, ACardFromAPacketThatNoDeckHoldsDrawsNothing)
{
    PutOn(0, 7); // a first-deck square
    (void)P(0).SetTurnState(S::DRAW_CARD_END);
    sim.ProcessDrawCard(Packet(T::DRAW_CARD, {0, 200}));
    EXPECT_EQ(P(0).m_pCurrentCard, nullptr);
    EXPECT_EQ(P(0).m_ePlayerState, S::START_ACCOUNTS);
    // A player who is not waiting for a card ignores a stray one.
    (void)P(0).SetTurnState(S::MOVE);
    sim.ProcessDrawCard(Packet(T::DRAW_CARD, {0, 0}));
    EXPECT_EQ(P(0).m_ePlayerState, S::MOVE);
}

TEST_F(FlowTable, TheCardPopupNamesItsViewerDeckAndTextParameters)
{
    struct Screen final : Tenz::iTQPresenterCardScreen
    {
        s32 deck = -1;
        Tenz::eTQCardViewer viewer = Tenz::eTQCardViewer_Invalid;
        std::string key;
        std::vector<std::u16string> params;
        void SetupCard(u8, s32 d, Tenz::eTQCardViewer v, const char* k,
                       std::initializer_list<Tenz::Locale::Param> p) override
        {
            deck = d;
            viewer = v;
            key = k;
            params.clear();
            for (const auto& x : p)
                params.push_back(x.m_Kind == Tenz::Locale::Param::eKind::STRING
                                     ? std::u16string(x.m_Text)
                                     : std::u16string(u"#") + static_cast<char16_t>(u'0' + x.m_Value % 10));
        }
        void ShowCard(u32, u8, s32) override {}
        bool IsCardDismissed(u32) const override { return false; }
        void HideCard() override {}
    } screen;
    Tenz::sTQPresenter presenter = sim.GetPresenter();
    presenter.m_pCardScreen = &screen;
    sim.SetPresenter(presenter);
    MakeLocal(0);
    P(1).m_ePlayerType = Tenz::ePT_AI;
    // A first-deck card that moves to a square names the square.
    const Tenz::cTQCCardDeck& first = game.state.GetSkellanCards();
    s32 move = -1;
    for (s32 id = 0; id < 16 && move < 0; ++id)
        if (const cTQCard* c = first.GetCard(id);
            c != nullptr && c->m_CardType == CardType::MOVE && c->m_Value >= 0 && c->m_Value < 40)
            move = id;
    ASSERT_GE(move, 0);
    const cTQCard& card = *first.GetCard(move);
    PutOn(0, 7);
    (void)P(0).SetTurnState(S::DRAW_CARD_END);
    sim.ProcessDrawCard(Packet(T::DRAW_CARD, {0, static_cast<u32>(move)}));
    EXPECT_EQ(screen.deck, 0);
    EXPECT_EQ(screen.viewer, Tenz::eTQCardViewer_LocalHuman);
    EXPECT_EQ(screen.key, card.m_DescriptionStringID);
    ASSERT_EQ(screen.params.size(), 2u);
    EXPECT_EQ(screen.params[0], std::u16string(game.state.GetTile(card.m_Value)->GetName()));
    EXPECT_EQ(scene.timers, std::vector<u32>{T::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT});

    // A computer's second-deck card: two amounts and no timer.
    scene.timers.clear();
    PutOn(1, 2);
    (void)P(1).SetTurnState(S::DRAW_CARD_END);
    sim.ProcessDrawCard(Packet(T::DRAW_CARD, {1, 0}));
    EXPECT_EQ(screen.deck, 1);
    EXPECT_EQ(screen.viewer, Tenz::eTQCardViewer_AI);
    EXPECT_EQ(screen.params.size(), 2u);
    EXPECT_TRUE(scene.timers.empty());
}

TEST_F(FlowTable, CardEffectsWaitForTheCardTimeAndMoveMoneyAndPlayers)
{
    game.rules.mSalary = 200;
    game.rules.mSalaryMultiplierOnGo = 2;
    const struct
    {
        CardType::CardType type;
        s32 value, secondary, from;
        s32 money; // after the effect (from 1000)
        s32 pot;
        TurnState next;
    } cases[] = {
        {CardType::FINE, 50, 0, 7, 950, 50, S::START_ACCOUNTS},
        {CardType::GAMBLE, 20, 0, 7, 980, 20, S::START_ACCOUNTS},
        {CardType::COLLECT, 100, 0, 7, 1100, 0, S::START_ACCOUNTS},
        {CardType::GETOUTOFJAILFREE, 0, 0, 7, 1000, 0, S::START_ACCOUNTS},
        {CardType::MOVE, -1, 0, 7, 1000, 0, S::JAIL},
        {CardType::MOVE, 0, 0, 36, 1000, 0, S::DO_GOTO_MOVE},
        {CardType::MOVEBACK, 3, 0, 7, 1000, 0, S::DO_GOTO_BACKWARDS_MOVE},
        {CardType::REPAIR, 25, 100, 7, 1000, 0, S::CARD_EFFECT}, // nothing built: nothing due
        {CardType::PAYOTHERPLAYERS, 50, 0, 7, 1000, 0, S::CARD_PAY_EVERYONE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.value);
        cTQCard card;
        card.m_CardType = c.type;
        card.m_Value = c.value;
        card.m_SecondaryValue = c.secondary;
        P(0).SetMoney(1000);
        game.state.m_TaxBucket = 0;
        PutOn(0, c.from);
        P(0).m_pCurrentCard = &card;
        sim.m_CardDisplayStartTicks = 0;
        scene.ticks = 11999; // just under 3000 ms
        (void)P(0).SetTurnState(S::CARD_EFFECT);
        Run();
        EXPECT_EQ(P(0).m_pCurrentCard, &card) << "the card stays up 3000 ms";
        scene.ticks = 12000;
        Run();
        EXPECT_EQ(P(0).GetMoney(), c.money);
        EXPECT_EQ(game.state.m_TaxBucket, c.pot);
        EXPECT_EQ(P(0).m_ePlayerState, c.next);
        EXPECT_EQ(P(0).m_pCurrentCard, nullptr);
    }
    EXPECT_EQ(P(0).GetNumGetOutOfJailCards(), 1);
}

TEST_F(FlowTable, ACardMoveToTheStartSquarePaysDoubleSalary)
{
    game.rules.mSalary = 200;
    game.rules.mSalaryMultiplierOnGo = 2;
    cTQCard card;
    card.m_CardType = CardType::MOVE;
    card.m_Value = 0;
    P(0).SetMoney(1000);
    PutOn(0, 38);
    P(0).m_pCurrentCard = &card;
    scene.ticks = 12000;
    (void)P(0).SetTurnState(S::CARD_EFFECT);
    Run(3); // the effect, the direct move, its end
    EXPECT_EQ(P(0).GetCurrentTile()->GetTileID(), 0u);
    EXPECT_EQ(P(0).GetMoney(), 1400);
}

// A step back of any length (the board's data gives it) ends on the board and,
// being a move backwards, never passes the start square for the salary.
TEST_F(FlowTable, AStepBackOfAnyLengthStaysOnTheBoardWithoutSalary)
{
    game.rules.mSalary = 200;
    const struct
    {
        s32 back, from, to;
    } cases[] = {{3, 7, 4}, {10, 2, 32}, {-10, 35, 5}, {INT32_MIN, 7, 15}, {INT32_MAX, 7, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.back);
        cTQCard card;
        card.m_CardType = CardType::MOVEBACK;
        card.m_Value = c.back;
        P(0).SetMoney(1000);
        PutOn(0, c.from);
        P(0).m_pCurrentCard = &card;
        scene.ticks = 12000;
        (void)P(0).SetTurnState(S::CARD_EFFECT);
        Run(2); // the effect, the move back
        EXPECT_EQ(P(0).GetCurrentTile()->GetTileID(), static_cast<u32>(c.to));
        EXPECT_FALSE(P(0).m_bExpectsSalary);
        EXPECT_FALSE(P(0).m_bHasPassedGo);
    }
}

TEST_F(FlowTable, FreeParkingPaysThePotOrTheFixedPayoutAndEmptiesThePot)
{
    const struct
    {
        s32 payout, pot, paid;
    } cases[] = {{-1, 350, 350}, {0, 350, 0}, {100, 350, 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.payout);
        game.rules.mFreeParkingPayout = c.payout;
        game.state.m_TaxBucket = c.pot;
        P(0).SetMoney(1000);
        PutOn(0, 20);
        (void)P(0).SetTurnState(S::MOVE_END);
        Run();
        EXPECT_EQ(P(0).GetMoney(), 1000 + c.paid);
        EXPECT_EQ(game.state.m_TaxBucket, 0);
        EXPECT_EQ(P(0).m_ePlayerState, S::START_ACCOUNTS);
    }
}

TEST_F(FlowTable, TheRuleTemplatesChangeWhatAMoveCollects)
{
    // The same moves under three templates: the classic game, the jackpot game
    // (double salary on the start square, free parking pays the pot) and the
    // fast deal (double salary, a fixed free parking payout).
    const struct
    {
        u32 ruleTemplate;
        s32 onStart, pastStart, freeParking;
    } cases[] = {{0, 200, 200, 0}, {4, 400, 200, 350}, {5, 400, 400, 200}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ruleTemplate);
        game.rules.SetDefaults(c.ruleTemplate);
        EXPECT_EQ(CollectedOnMove(36, 4), c.onStart);
        EXPECT_EQ(CollectedOnMove(36, 6), c.pastStart);
        game.state.m_TaxBucket = 350;
        P(0).SetMoney(1000);
        PutOn(0, 20);
        (void)P(0).SetTurnState(S::MOVE_END);
        Run();
        EXPECT_EQ(P(0).GetMoney(), 1000 + c.freeParking);
    }
}

TEST_F(FlowTable, TheStartRollFindsTheWinnerOrTheTiedPlayers)
{
    const struct
    {
        s32 totals[4];
        u32 winner;
        u32 mask;
    } cases[] = {
        {{7, 9, 9, 4}, 255, 0x6},
        {{7, 11, 9, 4}, 1, 0x2},
        {{12, 3, 3, 3}, 0, 0x1},
    };
    for (const auto& c : cases)
    {
        sim.m_PlayersInStartRoll = 0xf;
        for (u32 i = 0; i < 4; ++i)
            sim.m_StartDiceRoll[i] = c.totals[i];
        EXPECT_EQ(sim.CalculateStartPlayer(), c.winner);
        EXPECT_EQ(sim.m_PlayersInStartRoll, c.mask);
        EXPECT_EQ(sim.IsStartTied(), c.winner == 255);
    }
    sim.m_PlayersInStartRoll = 0x6;
    EXPECT_EQ(sim.GetNextInStartPlayer(-1), 1);
    EXPECT_EQ(sim.GetNextInStartPlayer(1), 2);
    EXPECT_EQ(sim.GetNextInStartPlayer(2), 1); // wraps; the intro step only moves up
}

TEST_F(FlowTable, ThreePlayerStartRollNeverReachesTheFourthSeat)
{
    game.state.m_uiNumPlayers = 3;
    sim.m_PlayersInStartRoll = 0xf;
    EXPECT_EQ(sim.GetNextInStartPlayer(2), 0);
    sim.m_StartDiceRoll[0] = 5;
    sim.m_StartDiceRoll[1] = 6;
    sim.m_StartDiceRoll[2] = 4;
    sim.m_StartDiceRoll[3] = 0;
    EXPECT_EQ(sim.CalculateStartPlayer(), 1u);
}

TEST_F(FlowTable, BonusDieFacesAndWhenTheDieIsUsed)
{
    using R = Tenz::SpeedDieResult;
    const R faces[] = {Tenz::SPEEDDIERESULT_INVALID,   Tenz::SPEEDDIERESULT_1,
                       Tenz::SPEEDDIERESULT_2,         Tenz::SPEEDDIERESULT_3,
                       Tenz::SPEEDDIERESULT_MR_TENURA, Tenz::SPEEDDIERESULT_MR_TENURA,
                       Tenz::SPEEDDIERESULT_BUS,       Tenz::SPEEDDIERESULT_INVALID};
    for (s32 face = 0; face < 8; ++face)
        EXPECT_EQ(Tenz::cTQCSimulator::ResultToSpeedDieResult(face), faces[face]) << face;

    const struct
    {
        eSpeedDieOptions option;
        bool passedGo;
        ePlayerStatus status;
        bool used;
    } cases[] = {
        {SPEEDDIE_OFF, true, ePS_OnBoard, false}, {SPEEDDIE_ON, false, ePS_OnBoard, true},
        {SPEEDDIE_GO, false, ePS_OnBoard, false}, {SPEEDDIE_GO, true, ePS_OnBoard, true},
        {SPEEDDIE_ON, true, ePS_InJail, false},
    };
    for (const auto& c : cases)
    {
        game.rules.mUseSpeedDie = c.option;
        P(0).m_bHasPassedGo = c.passedGo;
        P(0).m_CurrentPlayerStatus = c.status;
        EXPECT_EQ(sim.IsSpeedDieRoll(0), c.used);
    }
}

// The end of the dice zoom shows the mark the bonus die earned; the host's
// move takes the host's mark away, and the end of the turn and a bankruptcy
// hide every mark of the player.
TEST_F(FlowTable, TheBonusDieMarksFollowTheRollTheHostsMoveAndTheEndOfTheTurn)
{
    game.rules.mUseSpeedDie = SPEEDDIE_ON;
    const struct
    {
        long faces[3];
        bool jailed;
        const char* mark; // null: none
    } cases[] = {
        {{1, 3, 4}, false, "host 0"},    {{1, 3, 5}, false, "host 0"}, {{3, 3, 5}, false, "host 0"},
        {{2, 2, 2}, false, "triples 0"}, {{1, 3, 6}, false, "bus 0"},  {{3, 3, 6}, false, "bus 0"},
        {{1, 3, 2}, false, nullptr},     {{3, 3, 1}, false, nullptr},  {{1, 3, 4}, true, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.faces[0] << c.faces[1] << c.faces[2] << " jailed " << c.jailed);
        PutOn(0, 5);
        P(0).ResetDice();
        P(0).m_CurrentPlayerStatus = c.jailed ? ePS_InJail : ePS_OnBoard;
        bonusDie.marks.clear();
        long faces[3] = {c.faces[0], c.faces[1], c.faces[2]};
        sim.DiceRollFinished(0, 3, faces);
        sim.DiceZoomFinishedToMove(0);
        EXPECT_EQ(bonusDie.marks,
                  c.mark != nullptr ? std::vector<std::string>{c.mark} : std::vector<std::string>{});
    }

    // The host face starts the host's move instead of the accounts and takes
    // the host's mark away; any other face goes to the accounts and keeps the
    // marks.
    P(0).m_CurrentPlayerStatus = ePS_OnBoard;
    const struct
    {
        long faces[3];
        S::eTQPlayerTurnState next;
        std::vector<std::string> marks;
    } starts[] = {
        {{1, 3, 4}, S::SPEED_DIE_MR_TENURA_MOVE, {"hide-host 0"}},
        {{1, 3, 2}, S::ACCOUNTS, {}},
    };
    for (const auto& c : starts)
    {
        long faces[3] = {c.faces[0], c.faces[1], c.faces[2]};
        sim.DiceRollFinished(0, 3, faces);
        bonusDie.marks.clear();
        (void)P(0).SetTurnState(S::START_ACCOUNTS);
        sim.PlayerStartAccounts(0);
        EXPECT_EQ(P(0).m_ePlayerState, c.next);
        EXPECT_EQ(bonusDie.marks, c.marks);
    }

    sim.PlayerEndTurn(0);
    P(1).SetMoney(0);
    sim.PlayerBankrupt(1, true);
    EXPECT_EQ(bonusDie.marks, (std::vector<std::string>{"hide-all 0", "hide-all 1"}));

    // Without a board scene the marks still go.
    Tenz::sTQPresenter presenter = sim.GetPresenter();
    presenter.m_pScene = nullptr;
    sim.SetPresenter(presenter);
    bonusDie.marks.clear();
    sim.PlayerEndTurn(0);
    P(2).SetMoney(0);
    sim.PlayerBankrupt(2, true);
    EXPECT_EQ(bonusDie.marks, (std::vector<std::string>{"hide-all 0", "hide-all 2"}));
}

TEST_F(FlowTable, TheThirdDoubleGoesToJailWithoutMoving)
{
    PutOn(0, 5);
    for (s32 n = 1; n <= 3; ++n)
    {
        long faces[2] = {3, 3};
        sim.DiceRollFinished(0, 2, faces);
        sim.DiceZoomFinishedToMove(0);
        EXPECT_EQ(P(0).m_ePlayerState, n < 3 ? S::WAIT_TO_MOVE : S::JAIL) << n;
    }
    EXPECT_EQ(P(0).GetCurrentTile()->GetType(), eTT_Jail);
}

TEST_F(FlowTable, EverySimulatorSeedsTheRoundChannelsFromTheSeedAndARerollSeedsNothing)
{
    const s32 simSeed = 1234;
    cRandomNumberChannelManager expected = g_RandomNumberChannelManager;
    expected.SetSeed(RAND_SIM, simSeed);
    (void)expected.Rand(RAND_SIM, 0, 0x7fff);
    (void)expected.Rand(RAND_SIM, 0, 0x7fff);
    const s32 diceSeed = expected.Rand(RAND_SIM, 0, 0x7fff);

    expected.SetSeed(RAND_DICE, diceSeed);
    sim.ProcessBeginRound(Packet(T::C_BEGIN_ROUND, {1, 2, static_cast<u32>(simSeed)}));
    EXPECT_EQ(g_RandomNumberChannelManager.GetSeed(RAND_DICE), expected.GetSeed(RAND_DICE));
    EXPECT_EQ(game.state.m_CurrentPlayer, 2);
    EXPECT_TRUE(sim.GetPlayerActive(2));

    const s32 before = g_RandomNumberChannelManager.GetSeed(RAND_DICE);
    sim.ProcessBeginReroll(Packet(T::BEGIN_REROLL, {1, 2, 999}));
    EXPECT_EQ(g_RandomNumberChannelManager.GetSeed(RAND_DICE), before);
}

// An auction announcement goes to the client of every local record, once a
// record: a record without a client is served by the first record of its seat
// that has one, and a seat with no client anywhere gets nothing.
TEST_F(FlowTable, AuctionAnnouncementsReachTheClientOfEveryLocalRecord)
{
    using Record = Tenz::cTQCSimulator::sSimulatorPlayer;
    Record seat1NoClient{-1, 1, nullptr, true, false};
    Record seat1{3, 1, nullptr, true, false};
    Record seat0NoClient{-1, 0, nullptr, true, false};
    sim.m_pLocalPlayers[0] = &seat1NoClient;
    sim.m_pLocalPlayers[1] = &seat0NoClient;
    sim.m_pLocalPlayers[2] = &seat1;
    sim.m_SimPlayers[2].m_ClientID = 4;
    sim.m_pLocalPlayers[3] = &sim.m_SimPlayers[2];
    sim.m_NumLocalPlayers = 4;
    const auto state = Packet(T::AUCTION_PROPAGATE_STATE, {1, 2, 3, 4, 5, 6, 7, 8});
    sim.ProcessAuctionState(state);
    EXPECT_EQ(Drain(2).size(), 0u);
    const auto toSeat1 = Drain(3);
    ASSERT_EQ(toSeat1.size(), 2u);
    EXPECT_EQ(toSeat1[1].mData, state.mData);
    EXPECT_EQ(toSeat1[1].uiMessageID, state.uiMessageID);
    EXPECT_EQ(Drain(4).size(), 1u);
    EXPECT_EQ(Drain(5).size(), 0u);
}

// The active seat and the readiness of the active seats follow the seats'
// flags through every way they are set, for games of two to four seats.
TEST_F(FlowTable, TheActiveSeatAndTheReadinessFollowTheSeatsFlags)
{
    const auto expectAsFlags = [this](const char* step)
    {
        const u32 n = game.state.GetNumPlayers();
        u32 active = 0;
        bool found = false;
        bool ready = true;
        for (u32 i = 0; i < n; ++i)
        {
            const auto& seat = sim.m_SimPlayers[i];
            if (seat.m_bActive && !found)
            {
                active = i;
                found = true;
            }
            ready = ready && (!seat.m_bActive || seat.m_bReady);
        }
        EXPECT_EQ(sim.GetActivePlayerID(), active) << step << " seats " << n;
        EXPECT_EQ(sim.AllActivePlayersReady(), ready) << step << " seats " << n;
    };
    for (u32 seats = 2; seats <= 4; ++seats)
    {
        game.state.m_uiNumPlayers = seats;
        sim.SetAllPlayerActive(false);
        sim.SetAllPlayerReady(false);
        expectAsFlags("none active");
        sim.SetPlayerActive(3, true); // outside a game of fewer seats: refused
        expectAsFlags("fourth active");
        sim.SetPlayerActive(2, true);
        expectAsFlags("third active");
        sim.SetPlayerActive(1, true);
        sim.SetPlayerReady(1, true);
        expectAsFlags("second ready");
        sim.SetPlayerReady(2, true);
        expectAsFlags("second and third ready");
        sim.SetPlayerActive(1, false);
        sim.SetPlayerReady(2, false);
        expectAsFlags("second inactive, third not ready");
        sim.SetAllPlayerActive(true);
        expectAsFlags("all active");
        sim.SetAllPlayerReady(true);
        expectAsFlags("all ready");
        sim.SetPlayerReady(0, false);
        sim.SetPlayerActive(0, false);
        expectAsFlags("first inactive and not ready");
    }
}

// Whoever gets the on-screen control, the UI's screen manager is told.
TEST_F(FlowTable, TheScreenManagerHearsWhoGetsTheOnScreenControl)
{
    struct Screens final : Tenz::iTQPresenterScreenManager
    {
        std::vector<s32> told;
        void SetCurrentPlayer(s32 player) override { told.push_back(player); }
    } screens;
    Tenz::sTQPresenter presenter = sim.GetPresenter();
    presenter.m_pScreenManager = &screens;
    sim.SetPresenter(presenter);
    sim.SetAllPlayerActive(false);
    sim.SetPlayerActive(2, true);  // the control goes to the active player
    sim.SetInactivePlayer(1);      // another's accounts
    sim.SetInactivePlayer(-1);     // back to the active player
    sim.SetPlayerActive(3, false); // no control changes hands
    sim.SetPlayerWithOnScreenControl(0);
    EXPECT_EQ(screens.told, (std::vector<s32>{2, 1, 2, 0}));
    EXPECT_EQ(sim.m_PlayerWithOnScreenControl, 0);
}

TEST_F(FlowTable, ASetPlayerForASeatOutsideTheGameBindsNothing)
{
    int dummy = 0;
    auto* client = reinterpret_cast<Tenz::cTQClient*>(&dummy);
    sim.m_pClientsWaitingToConnect[0] = client;
    sim.m_NumClientsWaitingToConnect = 1;
    sim.ProcessSetPlayer(0, Packet(T::SET_PLAYER, {Tenz::kFirstSimulatorID, 7}));
    sim.ProcessSetPlayer(0, Packet(T::SET_PLAYER, {Tenz::kFirstSimulatorID + 1, 1})); // another simulator's
    EXPECT_EQ(sim.m_NumLocalPlayers, 0u);
    EXPECT_EQ(sim.m_NumClientsWaitingToConnect, 1);
    sim.ProcessSetPlayer(0, Packet(T::SET_PLAYER, {Tenz::kFirstSimulatorID, 1}));
    EXPECT_EQ(sim.m_NumLocalPlayers, 1u);
    EXPECT_TRUE(sim.IsPlayerLocal(1));
    EXPECT_EQ(sim.GetClient(0), nullptr);
}

TEST_F(FlowTable, ARemoteActivePlayerNeverPausesTheSimulator)
{
    struct ModalBox final : Tenz::iTQPresenterMessageBox
    {
        void DisplayMessagePopup(const char*, std::initializer_list<Tenz::Locale::Param>, bool) override {}
        bool IsPausedForModalMessage() const override { return true; }
    } box;
    Tenz::sTQPresenter presenter = sim.GetPresenter();
    presenter.m_pMessageBox = &box;
    sim.SetPresenter(presenter);
    EXPECT_FALSE(sim.IsUpdatePaused()); // seat 0 is active and remote
    MakeLocal(0);
    EXPECT_TRUE(sim.IsUpdatePaused());
}

// The closed auction screen holds a local player's game, also right when the
// step is about to complete the change into the auction; a remote one's never.
TEST_F(FlowTable, TheClosedAuctionScreenHoldsOnlyALocalPlayersGame)
{
    struct ClosedScreen final : Tenz::iTQPresenterAuctionScreen
    {
        void SetGameState(Tenz::cTQGameState*) override {}
        void StartAuction(u32, u32, u32, bool) override {}
        void NewBid(u32, u32, u32) override {}
        void UpdateTimer(u32) override {}
        void StartTimer() override {}
        void WinningBid(u32, u32) override {}
        bool IsActive() const override { return false; }
        bool IsAuctionEnd() const override { return false; }
    } screen;
    Tenz::sTQPresenter presenter = sim.GetPresenter();
    presenter.m_pAuctionScreen = &screen;
    sim.SetPresenter(presenter);
    sim.m_IsAuctionScreenTriggered = true;

    (void)game.state.SetState(eTQCState::AUCTION);
    EXPECT_FALSE(sim.IsUpdatePaused()); // seat 0 is remote: the change stays pending
    EXPECT_EQ(game.state.m_State, eTQCState::TRANSITIONING_TO_NEXT_STATE);
    MakeLocal(0);
    EXPECT_TRUE(sim.IsUpdatePaused());
    EXPECT_EQ(game.state.m_State, eTQCState::AUCTION);
    sim.m_IsAuctionScreenTriggered = false;
    EXPECT_FALSE(sim.IsUpdatePaused());
    Enter(eTQCState::PROCESS_BOARD);
    sim.m_IsAuctionScreenTriggered = true;
    EXPECT_FALSE(sim.IsUpdatePaused());
}

TEST_F(FlowTable, FinishingTheGameClosesTheHudAndSilencesTheBoardOnce)
{
    sim.ProcessFinishGame();
    sim.ProcessFinishGame(); // a second confirmation finishes nothing more
    EXPECT_EQ(scene.stoppedSounds, std::vector<s32>{22});
    EXPECT_EQ(scene.hudClosed, 1);
}

TEST_F(FlowTable, EveryHumanPrizeAndEveryPlayersStatisticsGoToProfileSlotZero)
{
    for (s32 i = 0; i < 4; ++i)
        P(i).m_ePlayerType = Tenz::ePT_Human;
    P(2).SetMoney(5000);
    P(1).SetMoney(3000);
    game.state.m_CurrentTurnIndex = 3;
    sim.ProcessFinishGame();
    ASSERT_EQ(sim.GetWinningPlayers().size(), 4u);
    EXPECT_EQ(sim.GetWinningPlayers()[0].playerID, 2);
    EXPECT_EQ(sim.GetWinningPlayers()[1].playerID, 1);
    EXPECT_EQ(sim.GetWinnerPlayer(), &P(2));
    EXPECT_EQ(game.state.GetCurrentState(), eTQCState::EXIT_GAME_TO_FE);
    // Places 1-4 of four: 9000, 5000, 2000, 0, each plus 10 per round played.
    const std::vector<std::pair<u32, s32>> deposits = {{0, 9030}, {0, 5030}, {0, 2030}, {0, 30}};
    EXPECT_EQ(shell.deposits, deposits);
    EXPECT_EQ(shell.statsSlots, (std::vector<u32>{0, 0, 0, 0}));
    EXPECT_EQ(shell.quits, 1);
    // A second confirmation finishes nothing more.
    sim.ProcessFinishGame();
    EXPECT_EQ(shell.deposits.size(), 4u);
}

TEST_F(FlowTable, ThePrizesReadTheBankruptciesOfTheSavedGame)
{
    // Thirty rounds; the saved game has seat 1 bankrupt in round 12 (record 12)
    // and seat 3 with a round no payout can carry. The live seats say nobody is.
    for (s32 i = 0; i < 4; ++i)
        P(i).m_ePlayerType = Tenz::ePT_Human;
    P(0).SetMoney(4000);
    P(1).SetMoney(3000);
    P(2).SetMoney(2000);
    game.state.m_CurrentTurnIndex = 30;
    Tenz::cTQBoardSaveData saved;
    saved.m_pPlayers[1].m_BankruptcyOrder = 0;
    saved.m_pPlayers[1].m_BankruptcyRound = 12;
    saved.m_pPlayers[3].m_BankruptcyOrder = 1;
    saved.m_pPlayers[3].m_BankruptcyRound = 0x7fffffff;
    shell.saveData = &saved;
    sim.ProcessFinishGame();
    const std::vector<std::pair<u32, s32>> deposits = {
        {0, 9000 + 300}, {0, 5000 + 130}, {0, 2000 + 300}, {0, 0x7fffffff}};
    EXPECT_EQ(shell.deposits, deposits);
}

TEST_F(FlowTable, TheRankingPutsBankruptSeatsLastInReverseOrderOfBankruptcy)
{
    P(0).SetMoney(100);
    P(1).SetMoney(100);
    P(1).m_MetricBankruptcyOrder = 0; // first out
    P(3).m_MetricBankruptcyOrder = 1;
    P(2).SetMoney(100);
    sim.FindGameWinners();
    std::vector<s32> order;
    for (const auto& w : sim.GetWinningPlayers())
        order.push_back(w.playerID);
    EXPECT_EQ(order, (std::vector<s32>{0, 2, 3, 1})); // equal worth: the lower seat first
}

TEST_F(FlowTable, EveryPlayerInPlayIsExaminedAndTheTurnsEndIsStillShown)
{
    game.rules.mWinCondition = WIN_RICHESTPLAYER;
    game.rules.mNumTotalWorth = 2000;
    game.rules.mNumTenuries = 0; // every seat "owns" enough groups
    P(0).SetMoney(2500);
    P(2).m_CurrentPlayerStatus = ePS_Bankrupt;
    (void)P(0).SetTurnState(S::END_TURN);
    Run();
    EXPECT_EQ(P(0).m_ePlayerState, S::NONE);
    EXPECT_EQ(sim.m_EndGameStateStatus, Tenz::eEGS_ConditionSent);
    // Worth before groups for each seat; the bankrupt seat is not looked at.
    EXPECT_EQ(scene.messages,
              (std::vector<std::string>{"T_WinXWorth", "T_WinXTenuriesSingle", "T_WinXTenuriesSingle"}));
    ASSERT_FALSE(scene.events.empty());
    EXPECT_EQ(scene.events.back(), Tenz::eTQE_EndTileProcessing);

    // With only-player-left winning, no threshold ends anything.
    game.rules.mWinCondition = WIN_ONLYPLAYERLEFT;
    scene.messages.clear();
    (void)P(0).SetTurnState(S::END_TURN);
    Run();
    EXPECT_TRUE(scene.messages.empty());
    EXPECT_EQ(scene.events.back(), Tenz::eTQE_EndTileProcessing);
}

TEST_F(FlowTable, EndGameMessagesCarryTheirValues)
{
    const struct
    {
        u32 kind;
        s32 value;
        const char* key;
        std::vector<std::u16string> params;
    } cases[] = {
        {0, 1, "T_WinXBankruptSingle", {u"1", u"", u""}},
        {0, 3, "T_WinXBankrupt", {u"3", u"", u""}},
        {1, 40, "T_WinXTurns", {u"40", u"", u""}},
        {2, 1, "T_WinXTenuriesSingle", {u"Cleo", u"1", u""}},
        {2, 2, "T_WinXTenuries", {u"Cleo", u"2", u""}},
        {3, 12500, "T_WinXWorth", {u"Cleo", u"12500", u""}},
    };
    for (const auto& c : cases)
    {
        scene.messages.clear();
        scene.messageParams.clear();
        sim.SendEndGameConditionMessage(2, c.kind, c.value);
        ASSERT_EQ(scene.messages.size(), 1u) << c.key;
        EXPECT_EQ(scene.messages[0], c.key);
        EXPECT_EQ(scene.messageParams[0], c.params) << c.key;
    }
}

TEST_F(FlowTable, ThePayRentPopupNamesPayerRentOwnerAndSquare)
{
    RecordingMessageBox box;
    Tenz::sTQPresenter presenter = sim.GetPresenter();
    presenter.m_pMessageBox = &box;
    sim.SetPresenter(presenter);
    game.Give(2, 39);
    PutOn(0, 39);
    sim.PayRent(0, game.state.GetTile(39), 50);
    ASSERT_EQ(box.keys, std::vector<std::string>{"T_PayRent"});
    const std::u16string square = game.state.GetTile(39)->GetName();
    EXPECT_EQ(box.params[0], (std::vector<std::u16string>{u"Anna", u"50", u"Cleo", square}));
}

TEST_F(FlowTable, TheRentRollZoomsTheMainDiceForEverySeat)
{
    game.Give(0, 12); // the first utility
    for (u32 seat : {1u, 3u})
    {
        scene.ClearAllDice();
        PutOn(static_cast<s32>(seat), 12);
        P(static_cast<s32>(seat)).m_iDice[0] = 3;
        P(static_cast<s32>(seat)).m_iDice[1] = 4;
        sim.DiceRollFinishedToPayRent(seat);
        for (s32 d = 0; d < Tenz::iTQPresenterGameScene::kNumDice; ++d)
            EXPECT_EQ(scene.dice[d] == Tenz::DIESTATE_SELECTION, d < 3) << seat << " die " << d;
    }
}

TEST_F(FlowTable, TheZoomedDiceStayAtTheCentreForTheStallBeforeTheMove)
{
    Enter(eTQCState::ROLL_DICE);
    PutOn(0, 5);
    long faces[2] = {2, 3};
    sim.DiceRollFinished(0, 2, faces);
    EXPECT_EQ(sim.m_eDiceState, Tenz::cTQCSimulator::eDiceState_Zooming);
    scene.ticks = 1000;
    (void)sim.Update();
    EXPECT_EQ(sim.m_eDiceState, Tenz::cTQCSimulator::eDiceState_StallCentreScreen);
    scene.ticks = 1800; // not past the stall yet
    (void)sim.Update();
    EXPECT_EQ(P(0).m_ePlayerState, S::NONE);
    scene.ticks = 1801;
    (void)sim.Update();
    EXPECT_EQ(P(0).m_ePlayerState, S::WAIT_TO_MOVE);
    EXPECT_EQ(P(0).m_iDieValue, 5);
    EXPECT_EQ(sim.m_eDiceState, Tenz::cTQCSimulator::eDiceState_None);
}

// A step that only waits ends at once; a record, a pending state change or a
// state whose step acts makes it run.
TEST_F(FlowTable, AWaitingStepDoesNothingUntilARecordOrAStateChangeArrives)
{
    Tenz::cSharedMemoryPacketHandler writer;
    (void)writer.Init(true, Tenz::kDealerUID);
    const auto readySent = []
    {
        for (const auto& packet : Drain(Tenz::kDealerUID))
            if (packet.uiMessageID == T::SIM_READY)
                return true;
        return false;
    };

    Enter(eTQCState::CHECK_JAIL_OPTIONS);
    EXPECT_TRUE(sim.HasNothingToDo()); // seat 0 has not answered
    (void)sim.Update();
    EXPECT_FALSE(readySent());
    (void)writer.SendMsg(Tenz::kFirstSimulatorID, Packet(T::READY, {0}), Tenz::kDealerUID);
    EXPECT_FALSE(sim.HasNothingToDo());
    (void)sim.Update();
    EXPECT_TRUE(readySent());

    // The answer is in before the state change completes: the step that
    // completes it acts at once.
    (void)game.state.SetState(eTQCState::BEGIN_ROUND);
    sim.SetPlayerReady(0, true);
    EXPECT_FALSE(sim.HasNothingToDo());
    (void)sim.Update();
    EXPECT_EQ(game.state.m_State, eTQCState::BEGIN_ROUND);
    EXPECT_TRUE(readySent());

    Enter(eTQCState::ROLL_DICE);
    sim.m_eDiceState = Tenz::cTQCSimulator::eDiceState_Rolling;
    EXPECT_TRUE(sim.HasNothingToDo());
    sim.m_eDiceState = Tenz::cTQCSimulator::eDiceState_StallCentreScreen; // its clock is read
    EXPECT_FALSE(sim.HasNothingToDo());
    Enter(eTQCState::PROCESS_BOARD);
    EXPECT_FALSE(sim.HasNothingToDo());
}

// The answer after a step says whether that step changed anything, whether
// or not the simulator was asked after the steps before it: a session asks
// only while every participant before it is idle.
TEST_F(FlowTable, TheAnswerAfterAStepDoesNotDependOnHowOftenItWasAsked)
{
    ASSERT_NO_FATAL_FAILURE(SettleOnTheBoard());
    // Each step flips a figure the answer reads: the first raises it, the
    // second puts it back, so each step changes what the one before left.
    bool stepping = false;
    FlipAFigureOnceAStep(stepping);
    for (const bool askBetween : {true, false})
    {
        stepping = true;
        (void)sim.Update();
        if (askBetween)
        {
            EXPECT_EQ(sim.NextWork(40), 40u);
        }
        stepping = true;
        (void)sim.Update();
        EXPECT_EQ(sim.NextWork(40), 40u) << (askBetween ? "asked after each step" : "asked after the second");
    }
}

// A step that changed something asks for the next one, unless that one would
// end at once: a round's start waits for every active seat's answer.
TEST_F(FlowTable, AChangeAsksForNoStepThatWouldEndAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(SettleOnTheBoard());
    // A step changes a figure, and the game moves on to a round's start that
    // no seat has answered yet.
    bool stepping = true;
    FlipAFigureOnceAStep(stepping);
    (void)sim.Update();
    scene.onPauseAsked = nullptr;
    Enter(eTQCState::BEGIN_ROUND);
    sim.SetAllPlayerReady(false);
    EXPECT_EQ(sim.NextWork(40), Tenz::kNoWork) << "no seat answered";
    sim.SetAllPlayerReady(true);
    EXPECT_EQ(sim.NextWork(40), 40u) << "every seat answered";
}

// The scene asks for no step when what the simulator reads of it changes
// between steps: the end of its hold, the zoomed dice arriving at the centre,
// the opening roll's dice landing or reaching the corner. The simulator's own
// answer names the step that acts on each, and only that step.
TEST_F(FlowTable, WhatTheSimulatorReadsOfTheSceneIsItsOwnToAnswerFor)
{
    const auto quiet = [&]
    {
        for (int i = 0; i < 3; ++i)
        {
            (void)sim.Update();
            (void)sim.NextWork(40);
            (void)Drain(Tenz::kDealerUID);
            (void)Drain(Tenz::kFirstSimulatorID);
        }
        return sim.NextWork(40);
    };
    // The hold (of a seat played here): held through a step, and let go with
    // no step between.
    for (u32 i = 0; i < 4; ++i)
        MakeLocal(i);
    Enter(eTQCState::PROCESS_BOARD);
    ASSERT_EQ(quiet(), Tenz::kNoWork);
    scene.paused = true;
    (void)sim.Update();
    EXPECT_EQ(sim.NextWork(40), Tenz::kNoWork) << "held";
    scene.paused = false;
    EXPECT_EQ(sim.NextWork(40), 40u) << "let go";
    EXPECT_EQ(quiet(), Tenz::kNoWork) << "the step after it";
    // A step that leaves the game held (an event it started) has work once
    // the hold ends: the step's first ask finds it free, a later one held.
    int asks = 0;
    scene.onPauseAsked = [&] { scene.paused = ++asks > 1; };
    (void)sim.Update();
    scene.onPauseAsked = nullptr;
    EXPECT_EQ(sim.NextWork(40), Tenz::kNoWork) << "held by the step";
    scene.paused = false;
    EXPECT_EQ(sim.NextWork(40), 40u) << "let go after the step that started it";
    EXPECT_EQ(quiet(), Tenz::kNoWork);

    // The zoom ends when every die of the roll is at the centre.
    Enter(eTQCState::ROLL_DICE);
    PutOn(0, 5);
    long faces[2] = {2, 3};
    sim.DiceRollFinished(0, 2, faces);
    ASSERT_EQ(sim.m_eDiceState, Tenz::cTQCSimulator::eDiceState_Zooming);
    (void)Drain(Tenz::kDealerUID);
    (void)Drain(Tenz::kFirstSimulatorID);
    scene.dice[1] = Tenz::DIESTATE_ROLLING;
    EXPECT_EQ(sim.NextWork(40), Tenz::kNoWork) << "one die still on its way";
    scene.dice[1] = Tenz::DIESTATE_SELECTION;
    EXPECT_EQ(sim.NextWork(40), 40u) << "both at the centre";

    // The opening roll: seat 0's two dice (0 and 1) both lying on the board,
    // then both at the corner; one of each waits.
    Enter(eTQCState::INTRO_ROLLDICE);
    sim.SetAllPlayerReady(true);
    sim.SetPlayerActive(0, true);
    scene.dice[0] = scene.dice[1] = Tenz::DIESTATE_ROLLING;
    ASSERT_EQ(quiet(), Tenz::kNoWork);
    const struct
    {
        Tenz::eTQDieState a, b;
        bool work;
    } rows[] = {
        {Tenz::DIESTATE_ROLLING, Tenz::DIESTATE_WORLD, false},
        {Tenz::DIESTATE_WORLD, Tenz::DIESTATE_WORLD, true},
        {Tenz::DIESTATE_WORLD, Tenz::DIESTATE_AT_CORNER, false},
        {Tenz::DIESTATE_AT_CORNER, Tenz::DIESTATE_AT_CORNER, true},
    };
    for (const auto& row : rows)
    {
        scene.dice[0] = row.a;
        scene.dice[1] = row.b;
        EXPECT_EQ(sim.NextWork(40) == 40u, row.work) << row.a << " " << row.b;
    }
}

TEST_F(FlowTable, BonusDieDestinations)
{
    game.rules.mUseSpeedDie = SPEEDDIE_ON;
    const struct
    {
        s32 d1, d2, d3, bus, anyTile, expected;
    } cases[] = {
        {2, 5, 1, -1, -1, 5 + 7 + 1}, {2, 5, 3, -1, -1, 5 + 7 + 3}, {2, 5, 4, -1, -1, 5 + 7},
        {2, 5, 6, 5, -1, 5 + 2},      {2, 5, 6, 6, -1, 5 + 5},      {2, 5, 6, 7, -1, 5 + 7},
        {2, 2, 2, -1, 30, 30},        {2, 2, 2, -1, 3, 43},         {2, 2, 2, -1, 5, 45},
    };
    PutOn(0, 5);
    for (const auto& c : cases)
    {
        P(0).m_iDice[0] = c.d1;
        P(0).m_iDice[1] = c.d2;
        P(0).m_iDice[2] = c.d3;
        P(0).m_iDieValue = c.d1 + c.d2;
        P(0).m_SpeedDieBusChoice = c.bus;
        P(0).m_SpeedDieAnyTileChoice = c.anyTile;
        EXPECT_EQ(sim.GetSpeedDieDestinationTile(0, 5), c.expected)
            << c.d3 << " " << c.bus << " " << c.anyTile;
    }
}

TEST_F(FlowTable, BonusDieChoicesAreAskedOfThePlayersOwnClientAndEndTheWait)
{
    // A triple asks for any square, the bus for a die; either choice, once the
    // client stores it in the player, goes to every simulator and the move goes
    // on. A choice left from the turn's earlier roll (after a double) is no answer.
    game.rules.mUseSpeedDie = SPEEDDIE_ON;
    MakeLocal(0);
    const struct
    {
        long faces[3];
        S::eTQPlayerTurnState waiting;
        TT request;
        TT answer;
    } cases[] = {
        {{2, 2, 2},
         S::SPEED_DIE_SELECT_TILE,
         T::SPEED_DIE_ANY_TILE_CHOICE,
         T::SPEED_DIE_ANY_TILE_CHOICE_FINISHED},
        {{1, 3, 6}, S::SPEED_DIE_BUS_CHOICE, T::SPEED_DIE_BUS_CHOICE, T::SPEED_DIE_BUS_CHOICE_FINISHED},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request);
        PutOn(0, 5);
        P(0).m_SpeedDieAnyTileChoice = 30;
        P(0).m_SpeedDieBusChoice = 5;
        (void)Drain(Tenz::kFirstClientUID);
        (void)Drain(Tenz::kFirstSimulatorID);
        long faces[3] = {c.faces[0], c.faces[1], c.faces[2]};
        sim.DiceRollFinished(0, 3, faces);
        sim.DiceZoomFinishedToMove(0);
        ASSERT_EQ(P(0).m_ePlayerState, c.waiting);
        const auto toClient = Drain(Tenz::kFirstClientUID);
        EXPECT_TRUE(std::any_of(toClient.begin(), toClient.end(),
                                [&](const auto& packet) { return packet.uiMessageID == c.request; }));

        Run(); // nothing chosen yet: no answer goes out
        const auto early = Drain(Tenz::kFirstSimulatorID);
        EXPECT_FALSE(std::any_of(early.begin(), early.end(),
                                 [&](const auto& packet) { return packet.uiMessageID == c.answer; }));
        if (c.request == T::SPEED_DIE_ANY_TILE_CHOICE)
            P(0).SetPlayerSpeedDieAnyTileChoice(12);
        else
            P(0).SetPlayerSpeedDieBusChoice(7);
        Run();
        for (auto packet : Drain(Tenz::kFirstSimulatorID))
            if (packet.uiMessageID == c.answer)
                (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &packet);
        EXPECT_EQ(P(0).m_ePlayerState, S::WAIT_TO_MOVE);
    }
}

// After a triple, choosing the square the player stands on tells the game's
// scripts that the token goes once round the board to it; another square
// tells them nothing.
TEST_F(FlowTable, ChoosingTheOwnSquareAfterATripleAsksTheScriptsToWalkTheTokenRound)
{
    struct GlobalsHost final : Tenz::iTQGameHost
    {
        std::vector<std::pair<std::string, s32>> set;
        s32 GetClientDifficulty(s32) const override { return kNoClient; }
        s32 FindScript(const char*) override { return kNoScript; }
        void RunScript(s32, s32) override {}
        void SetScriptGlobal(const char* name, s32 value) override { set.emplace_back(name, value); }
    };
    game.rules.mUseSpeedDie = SPEEDDIE_ON;
    MakeLocal(0);
    for (const auto& [choice, walksRound] : {std::pair{5, true}, std::pair{12, false}})
    {
        SCOPED_TRACE(choice);
        GlobalsHost host;
        game.state.SetHost(&host);
        PutOn(0, 5);
        (void)Drain(Tenz::kFirstClientUID);
        (void)Drain(Tenz::kFirstSimulatorID);
        long faces[3] = {2, 2, 2};
        sim.DiceRollFinished(0, 3, faces);
        sim.DiceZoomFinishedToMove(0);
        ASSERT_EQ(P(0).m_ePlayerState, S::SPEED_DIE_SELECT_TILE);
        P(0).SetPlayerSpeedDieAnyTileChoice(choice);
        Run();
        for (auto packet : Drain(Tenz::kFirstSimulatorID))
            if (packet.uiMessageID == T::SPEED_DIE_ANY_TILE_CHOICE_FINISHED)
                (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &packet);
        EXPECT_EQ(P(0).m_ePlayerState, S::WAIT_TO_MOVE);
        const std::vector<std::pair<std::string, s32>> expected =
            walksRound ? std::vector<std::pair<std::string, s32>>{{"SpeedDieTriples_NeedToAdvance", 1}}
                       : std::vector<std::pair<std::string, s32>>{};
        EXPECT_EQ(host.set, expected);
        game.state.SetHost(nullptr);
    }
}

TEST_F(FlowTable, TheHostMoveTakesTheFirstBankPropertyElseAnOpponentsUnmortgagedOne)
{
    PutOn(0, 5);
    (void)P(0).SetTurnState(S::SPEED_DIE_MR_TENURA_MOVE);
    Run();
    EXPECT_EQ(sim.m_GoToMoveData.tileIndex, 6); // the next property square, still the bank's

    for (s32 p = 0; p < 28; ++p)
        (void)P(p < 3 ? 0 : 1).BuyProperty(game.state.GetProperty(p), false, true, true);
    for (s32 square = 6; square < 40; ++square)
        if (cTQPropertyTile* prop = game.state.GetProperty(game.state.GetPropertyID(square));
            prop != nullptr && prop->GetOwner() == &P(1))
        {
            prop->SetMortgaged(true); // the first opponent property is mortgaged
            break;
        }
    (void)P(0).SetTurnState(S::SPEED_DIE_MR_TENURA_MOVE);
    Run();
    const s32 target = sim.m_GoToMoveData.tileIndex % 40;
    const cTQPropertyTile* chosen = game.state.GetProperty(game.state.GetPropertyID(target));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetOwner(), &P(1));
    EXPECT_FALSE(chosen->IsMortgaged());
    EXPECT_GT(sim.m_GoToMoveData.tileIndex, 5);
}

} // namespace
