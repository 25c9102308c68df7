// The client of a seat played by the computer. It answers every request of the
// simulator by itself: a short random thinking pause where a person would press
// a button, property values through the seat's personality, cash, mortgage and
// building reserves held against the highest rent on the board, timed bidding in
// auctions, jail, bonus-die and income-tax choices, building and lifting
// mortgages in its accounts phase, and trades.
//
// The difficulty comes from the seat's type in the game set-up (easy, medium,
// hard); a computer that takes over a person's seat judges it by the seat's
// standing instead. Every random choice draws on the client channel, so the
// computer's thinking never moves the dice; the reactive bid time of auctions
// comes from the non-critical stream. A seat without a personality plays on
// the personality defaults. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "foundation/services/BasicGameTimer.h"
#include "rules/DealerAuctionHandler.h"
#include "rules/clients/TQCClient.h"
#include "rules/state/TQPlayerState.h"

class cTQPropertyTile;
class cTQTenura;

namespace Tenz
{
class cTQCAITradeWorth;

// Where the opponents are likely to land on their next move: expected landings
// per square over up to three rolls (doubles roll again), with the card decks'
// moves followed.
class cTQCSquareEvaluator
{
public:
    static constexpr s32 kNumSquares = static_cast<s32>(kBoardSquares);
    static constexpr s32 kMaxDepth = 3;
    // Ways to throw each total 2-12 with two dice.
    static const s32 ms_DieRollProbability[11];

    // Cells still to be summed from the recorded landings are filled on their
    // first read; the rest hold their value.
    mutable f32 m_fSquareProbability[kNumSquares] = {};
    s32 m_SquareValue[kNumSquares] = {};
    s32 m_TenuraValue[5][10] = {};

    // The game state whose board and decks are walked; none: nothing is walked.
    void SetGameState(cTQCGameState* gameState) { m_pGameState = gameState; }

    void ResetProbability();
    // Every other seat still playing rolls from its square. The landings of a
    // roll from each start square are recorded once per board and decks (per
    // thread), and a square's estimate is summed from them on its first read,
    // in the order the rolls add them, so it equals the full walk bit for bit.
    // The board is looked up again only once the board's layout count moves.
    void EvaluateProbabilityOfLanding(s32 playerId);
    // The same estimate walked in full into every square at once.
    void EvaluateProbabilityOfLandingEagerly(s32 playerId);
    void EvaluateRoll(s32 square, s32 depth, f32 weight);
    void EvaluateCardMove(s32 square, s32 depth, f32 weight, bool rollAgain);
    // 0 outside the board.
    [[nodiscard]] f32 GetProbabilityOfLandingOnTile(s32 square) const;

    // What a walk adds to each square, in order; one per start square. The
    // adds to square s are values[begin[s]] up to values[begin[s + 1]], and
    // first[s] is their sum from zero in that order (an estimate's sum up to
    // the end of its first start's adds).
    struct Landings
    {
        std::vector<f32> values;
        u32 begin[kNumSquares + 1] = {};
        f32 first[kNumSquares] = {};
    };
    // Everything on the board a walk reads, and the landings walked on it.
    struct Board;

private:
    void CollectStarts(s32 playerId);
    void SumCell(s32 square) const;

    cTQCGameState* m_pGameState = nullptr;
    std::shared_ptr<Board> m_pBoard; // the board the last estimate read
    // The board last looked up, for the game state and the layout count it
    // was looked up with: while neither moves, its key would come out the same.
    std::shared_ptr<Board> m_pKnownBoard;
    const cTQCGameState* m_pKnownState = nullptr;
    u64 m_KnownLayout = 0;
    std::vector<s32> m_Starts;      // its start squares, in order
    mutable u64 m_PendingCells = 0; // squares not summed yet
};

class cTQCAIClient final : public cTQCClient
{
public:
    struct ReserveStruct
    {
        f32 expensiveRatio = 0.0f; // share of the highest rent kept back
        s32 dollars = 0;           // the least kept back
        s32 currentLimit = 0;
    };
    struct ReserveGroup
    {
        ReserveStruct cash;
        ReserveStruct mortgage;
        ReserveStruct sellHouses;
    };

    static constexpr s32 kTradeHistorySize = 6;
    static constexpr s32 kInitialOpportunityTradeSize = 500;
    static constexpr s32 kMaxHousesPerTurnEasy = 3;
    static constexpr s32 kMaxHousesPerTurn = 15;
    static constexpr s32 kNumProperties = static_cast<s32>(kBoardProperties);
    // Every property's bit in a property list.
    static constexpr u32 kAllProperties = (1u << kNumProperties) - 1u;
    // Auction slider inputs the base turns into directions.
    static constexpr s32 kAuctionInputUp = 1;
    static constexpr s32 kAuctionInputDown = 0;
    static constexpr s32 kAuctionInputStop = 2;
    static constexpr s32 kAuctionInputJumpUp = 3;
    static constexpr s32 kAuctionInputJumpDown = 4;

    // A trade's values as a valuation gives them.
    struct sNetValues
    {
        s32 m_NetValueForMe = 0;
        s32 m_NetValueForOpponent = 0;
        s32 m_TradeOverallSize = 0;
    };
    s32 m_NumHousesBuiltThisTurn = 0;
    s32 m_MoneySpentOnHousesThisTurn = 0;
    s32 m_MoneySpentOnUnmortgagingThisTurn = 0;
    eSeatType m_eDifficultyLevel = ePT_HardAI;
    bool m_bImmitatePreviousPlayer = false;
    f32 m_MistakeMultiplier = 1.0f;
    f32 m_MistakeSizeSetting = 0.0f;
    ReserveGroup m_Reserve;
    cTQTenura* m_pSingleColourTenuraFrenzy = nullptr;
    cTQPropertyTile* maTradeOffers[kTradeHistorySize] = {}; // newest first
    s32 m_OpportunityTradeSize = kInitialOpportunityTradeSize;
    s32 m_TradesDoneThisTurn = 0;
    // What a trade is worth to this seat, and what of that it keeps from one
    // check to the next (TQCAITradeWorth.h).
    std::unique_ptr<cTQCAITradeWorth> m_pTradeWorth;
    cTQCSquareEvaluator m_Evaluator;
    BasicGameTimer m_Timer;
    bool m_WaitingOnTimer = false;
    s32 m_AuctionInitialBid = 0;
    s32 m_AuctionTargetBid = 0;
    u32 m_ReactiveBidTime = 0;
    u32 m_AuctionRemainingBatchSize = 1;
    bool m_AuctionCanUseMortgageMoney = false;
    bool m_AuctionStartedByMe = false;
    AuctionSupportClasses::DealerAuctionHandler m_AuctionHandler;
    // The game time of the last bidding decision, and whether it moved the
    // slider or sent an input (or a record came since).
    u32 m_BidReadMs = 0;
    bool m_bBidStepChanged = true;
    // BidNextWork's answer, kept until the next decision or record.
    mutable bool m_bBidWorkKnown = false;
    mutable u32 m_BidWorkAt = 0;

    // ---- trading (TQCAIClientTrade.cpp) ----
    // Entry points the rest of the client calls: CheckToTrade (the simulator's
    // trade check in the accounts phase) and GetTradeOfferInput (the decision
    // for a SEND_TRADE_OFFER request: -1 while undecided, else the decision; it
    // answers the offer itself and may end the request). Init resets the trade
    // history, m_OpportunityTradeSize and m_TradesDoneThisTurn; the start of
    // each round zeroes m_TradesDoneThisTurn.
    struct cTradeOffer
    {
        cTQPlayerState* mpTradeWithPlayer = nullptr;
        cTQPropertyTile* mpTradeGetProperty = nullptr;  // the property wanted
        cTQPropertyTile* mpTradeGiveProperty = nullptr; // a property offered
    };
    struct cTradeFleshedOut : cTradeOffer
    {
        cTQC_PropertyList mGetPropertiesList;  // properties this player receives
        cTQC_PropertyList mGivePropertiesList; // properties this player gives
        s32 mGiveCash = 0;                     // negative: receives
        s32 mGiveJailCards = 0;                // negative: receives
        s32 mNetValueForMe = 0;
        s32 mNetValueForOpponent = 0;
        s32 mTradeOverallSize = 0; // the larger of the property values given and received

        cTradeFleshedOut() = default;
        cTradeFleshedOut(const cTradeFleshedOut& other) = default;
        cTradeFleshedOut& operator=(const cTradeFleshedOut& other) = default;

        void Clear();
        // No property either way and no cash (cards are not considered).
        [[nodiscard]] bool IsEmpty() const;
        // Fills the lists from the offer's properties and values the trade for
        // me and for the other player; the flag changes nothing.
        void RecalculateValues(cTQCAIClient* me, bool flag);
    };

    // The worth of a get-out-of-jail card in trades: half the bail.
    static s32 smGOOJValue;

    // A trade's values before they are held to 32 bits, without its cash and
    // cards: the parts a property added to one of its lists moves.
    struct sTradeSums
    {
        s64 m_ForMe = 0;
        s64 m_ForOpponent = 0;
        s64 m_Received = 0; // the worth of the properties I get
        s64 m_Given = 0;
    };
    // The best trade of one property alone from a seat still playing that is
    // no recent target or is worth the opportunity size; false when none is.
    [[nodiscard]] bool BestTradeAlone(cTradeFleshedOut& best);

    // Pads the trade with cards, cash and properties until it is worth needMe
    // to me and needOpponent to the other, as far as it can be.
    bool FleshOutTrade(cTradeFleshedOut& trade, s32 needMe, s32 needOpponent);
    // At most one proposal; true when one was sent.
    bool CheckToTrade();
    // CheckToTrade's work inside one check of the trade values.
    bool CheckToTradeOnBoard();
    // Answers the pending received offer (accept, decline or counter-offer).
    void CheckOffer();
    // CheckOffer's work inside one check of the trade values.
    void CheckOfferOnBoard();
    [[nodiscard]] bool TradeMakesOpponentWin(const cTradeFleshedOut& trade);
    [[nodiscard]] bool IsAcceptableTradeOffer(const cTradeOffer& offer) const;
    void AddToTradeOfferHistory(const cTradeOffer& offer);
    [[nodiscard]] f32 GetMyProfitMargin() const;
    [[nodiscard]] f32 GetMyGetTradeBalanceProfitMultiple() const;
    [[nodiscard]] s32 GetTradeOfferInput();
    // ---- end trading ----

    cTQCAIClient();
    ~cTQCAIClient() override;
    cTQCAIClient(const cTQCAIClient&) = delete;
    cTQCAIClient& operator=(const cTQCAIClient&) = delete;

    // nowMs while a record waits, an update is owed or a request needs its
    // decision; kNoWork with no request, one that only waits for its answer's
    // record or an auction's opening; for a request whose step only waits on
    // the seat's thinking or offer pause, the pause's run-out; while bidding,
    // BidNextWork.
    [[nodiscard]] u32 NextWork(u32 nowMs) const
    {
        if (m_SkipUpdate || HasRecordWaiting())
            return nowMs;
        if (m_CurrentTransaction == kNoTransaction || IsRecordWait(m_CurrentTransaction) ||
            m_CurrentTransaction == TenuraTransactionType::AUCTION_START_AUCTION)
            return kNoWork;
        if (IsBidRequest(m_CurrentTransaction))
            return BidNextWork(nowMs);
        if (m_WaitingOnTimer && m_Timer.IsRunning() && IsPauseRequest(m_CurrentTransaction))
            return m_Timer.RunsOutAt(BasicGameTimer::StepMs());
        return nowMs;
    }
    // A bidding step decides from the bids it reads, its jump pause and the
    // auction's seconds (which come by record): after a step that kept its
    // slider and sent nothing, the next to decide anew is the first at which
    // a bid it reads moves on or the pause runs out.
    [[nodiscard]] u32 BidNextWork(u32 nowMs) const;
    // The requests whose every step, once the seat's pause runs, only counts
    // the pause down: the start roll's and the fine's dice prompts, the
    // round's start and a trade offer to answer.
    [[nodiscard]] static bool IsPauseRequest(eTransaction request)
    {
        namespace T = TenuraTransactionType;
        return request == T::ROLL_DICE_FOR_INTRO_PROMPT || request == T::ROLL_DICE_FOR_FINE_PROMPT ||
               request == T::C_BEGIN_ROUND || request == T::SEND_TRADE_OFFER;
    }

    bool Init() override;
    bool Init(cTQCClient* other) override;
    void Deinit() override;
    // A bidding step with nothing waiting and no update owed goes straight to
    // the bidder's choice; every other step is the client's own.
    void Update() override;
    bool ProcessTransaction(u32 sender, const cPacketHandler::sPacket& packet) override;
    bool Setup(s32 playerIndex, cTQCSimulator* simulator) override;
    void SetImmitatePreviousPlayer(bool flag) override { m_bImmitatePreviousPlayer = flag; }
    void PromptPlayer(f32) override {}
    [[nodiscard]] s32 GetPlayerInput() override;
    void InternalUpdate() override {}
    void InternalEndCurrentTask() override {}

    // The seat part of Setup, with the game state given.
    bool SetupAISeat(s32 playerIndex, cTQCSimulator* simulator, cTQCGameState* gameState);

    // The personality of the seat's player; the blueprint's defaults when the
    // seat has no player or the player no personality.
    [[nodiscard]] const sTQPersonalityData* Personality() const
    {
        if (m_pPlayer == nullptr || m_pPlayer->m_pPersonalitySettings == nullptr)
            return &s_DefaultPersonality;
        return m_pPlayer->m_pPersonalitySettings;
    }
    // Used when a seat has no personality, so that no decision reads through a
    // missing one.
    static const sTQPersonalityData s_DefaultPersonality;

    void UpdateMistakeFactor();
    void UpdateReserveLimits();
    // The rent each property asked at a roll of 12 when last worked out, and
    // what it was worked out on: the game, the board's layout count and each
    // property's owner, building level and hotel level. A rent is asked again
    // once one of those moves for the property or its group (for a utility:
    // for any utility).
    struct sRentsSeen
    {
        const cTQCGameState* m_pGame = nullptr;
        u64 m_Layout = 0;
        const cTQPlayerState* m_Owner[kNumProperties] = {};
        s32 m_Level[kNumProperties] = {};
        s32 m_LockLevel[kNumProperties] = {};
        s32 m_Rent[kNumProperties] = {};
    };
    sRentsSeen m_RentsSeen;
    // The highest rent a roll of 12 costs on a property another holds.
    [[nodiscard]] s32 HighestRentAgainstMe();
    [[nodiscard]] s32 ReservedCashAvailable(bool useReserve) const;
    [[nodiscard]] s32 ReservedMortgageAvailable(bool useReserve, const cTQC_PropertyList* excluded) const;
    [[nodiscard]] s32 ReservedSellHousesAvailable(bool useReserve) const;
    [[nodiscard]] s32 MoneyAvailableForProfitMultiple(f32 multiple, const cTQC_PropertyList* excluded) const;
    [[nodiscard]] f32 ApplySinglePropertyMagnateMultiplier(f32 multiple,
                                                           const cTQPropertyTile* property) const;
    [[nodiscard]] s32 LandingOnSquareBenefit(s32 square);
    // One building per call; true when a packet was sent.
    bool CheckToBuildHouses();
    // One mortgage lifted per call; true when a packet was sent.
    bool CheckToUnmortgage();
    [[nodiscard]] s32 HowMuchCashFromMortgagingAndSellingAllBut(const cTQTenura* group) const;

    // The decisions behind GetPlayerInput: every request but the auction's,
    // out of the auction's per-frame step.
    [[gnu::noinline]] [[nodiscard]] s32 DecideOtherRequest();
    [[nodiscard]] s32 DecideBuyProperty();
    [[nodiscard]] s32 DecidePayFine();
    [[nodiscard]] s32 DecideAuction();
    // An auction's first call for this seat: the bids it aims at, its budget and
    // its reaction time, its copy of the auction started; false without a
    // property on the requested square. Kept out of the per-frame bidding step.
    [[gnu::noinline]] bool BeginAuctionBidding();
    // The slider a bidding seat chooses with its own bid at cur and its slider
    // at dir; bidOf(i) reads seat i's bid.
    template <class BidOf>
    [[nodiscard]] AuctionSupportClasses::AuctionSliderDirection
    ChooseSlider(u32 id, s64 cur, AuctionSupportClasses::AuctionSliderDirection dir, bool timerRunning,
                 BidOf&& bidOf) const;
    [[nodiscard]] static s32 SliderInput(AuctionSupportClasses::AuctionSliderDirection next);
    [[nodiscard]] s32 DecideBusChoice();
    [[nodiscard]] s32 DecideAnyTileChoice();
    [[nodiscard]] s32 DecideIncomeTax() const;

    // Truncation towards zero held inside the 32-bit range (not-a-number: 0).
    [[nodiscard]] static s32 Truncate(f32 value)
    {
        if (value != value)
            return 0;
        if (value <= -2147483520.0f)
            return -0x7fffffff;
        if (value >= 2147483520.0f)
            return 0x7fffffff;
        return static_cast<s32>(value);
    }

private:
    // The per-seat decision state both Init forms start from.
    void ResetSeatState();
    // The valuation multiple of a property with the mistake factor and the
    // premium applied.
    [[nodiscard]] f32 PropertyMultiple(const cTQPropertyTile* property);
    // Expected rent income of the next opponents' moves (for jail).
    [[nodiscard]] f32 ExpectedRentIncome() const;
    // Thinks for a..b seconds: true once the pause is over (a new pause starts
    // on the first call).
    [[nodiscard]] bool Think(f32 minSeconds, f32 maxSeconds);
    // After a double, a player out of jail rolls again before its checks.
    [[nodiscard]] bool WillRollAgain() const;
    [[nodiscard]] cTQPropertyTile* PropertyOnSquare(s32 square) const;
    [[nodiscard]] cTQPropertyTile* PropertyByIndex(s32 index) const;
};

} // namespace Tenz
