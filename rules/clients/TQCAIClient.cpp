/*
 * Plays a seat by computer: SetupAISeat turns a personality and a difficulty into a mistake size,
 * reserves and a name, and later decisions weigh money and property with them. ProcessTransaction
 * takes in the simulator's records and answers the build, trade and unmortgage checks, while
 * GetPlayerInput answers the current request, with -1 meaning no answer yet. Bidding has its own
 * path: BeginAuctionBidding fixes the target and opening bids once per auction, DecideAuction then
 * moves the slider step by step, and BidNextWork tells when the next step is due. One timer serves
 * both the thinking pauses and the delay after a bid jump, so the two share its state.
 */
#include "rules/clients/TQCAIClient.h"

#include <algorithm>

#include "foundation/services/RandomNumberManager.h"
#include "rules/TransactionHelper.h"
#include "rules/clients/PresenterClients.h"
#include "rules/state/Money.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"
#include "rules/state/TQTextHooks.h"
#include "rules/state/TenuraProfileHooks.h"

namespace Tenz
{

namespace TT = TenuraTransactionType;
using AuctionSupportClasses::AuctionSliderDirection;

// Shared by all computer seats. SetupAISeat overwrites it with half the rule set's bail amount
// when there is a rule set.
s32 cTQCAIClient::smGOOJValue = 25;
const sTQPersonalityData cTQCAIClient::s_DefaultPersonality{};

namespace
{
// Largest gap between the wanted and the current bid that the slider covers by sliding; a wider
// gap may be jumped.
constexpr s32 kBidDeadBand = 15;
// The two windows are compared with m_AuctionTimeLeft; the raise and the spread are amounts of
// money used inside them.
constexpr s32 kLastSecondsWindow = 4;
constexpr s32 kLateWindow = 9;
constexpr s32 kLastSecondsRaise = 30;
constexpr s32 kLateSpread = 80;
constexpr s32 kReactiveTimeMin = 12;
constexpr s32 kReactiveTimeMax = 23;
// The fallback when the non-critical stream is absent: the middle of its range.
constexpr u32 kReactiveTimeFallback = 17;

s32 Trunc(f32 v)
{
    return cTQCAIClient::Truncate(v);
}

} // namespace

// Both Init overloads run this after the base class's Init, so the values set here are the ones
// that stand. A multiplier of 1 means valuations without error until UpdateMistakeFactor draws
// one.
void cTQCAIClient::ResetSeatState()
{
    m_MistakeMultiplier = 1.0f;
    m_MistakeSizeSetting = 0.0f;
    m_pSingleColourTenuraFrenzy = nullptr;
    m_MoneySpentOnHousesThisTurn = 0;
    m_MoneySpentOnUnmortgagingThisTurn = 0;
    m_bImmitatePreviousPlayer = false;
    m_iControllerIndex = -1;
    m_NumHousesBuiltThisTurn = 0;
    m_WaitingOnTimer = false;
    for (cTQPropertyTile*& entry : maTradeOffers)
        entry = nullptr;
    m_OpportunityTradeSize = kInitialOpportunityTradeSize;
    m_TradesDoneThisTurn = 0;
    m_RentsSeen = sRentsSeen{};
    m_BidReadMs = 0;
    // Marks the bid plan as stale, so BidNextWork asks for a step at once.
    m_bBidStepChanged = true;
    m_bBidWorkKnown = false;
}

bool cTQCAIClient::Init()
{
    const bool ok = cTQCClient::Init();
    ResetSeatState();
    m_Evaluator.SetGameState(nullptr);
    return ok;
}

// The evaluator gets m_pGameState after the base Init has run, whereas the overload without a
// client gives it null until SetupAISeat.
bool cTQCAIClient::Init(cTQCClient* other)
{
    const bool ok = cTQCClient::Init(other);
    ResetSeatState();
    m_Evaluator.SetGameState(m_pGameState);
    if (m_pPlayer != nullptr)
        m_pPlayer->SetPlayerType(Tenz::ePT_AI);
    return ok;
}

void cTQCAIClient::Deinit()
{
    cTQCClient::Deinit();
}

bool cTQCAIClient::Setup(s32 playerIndex, cTQCSimulator* simulator)
{
    return SetupAISeat(playerIndex, simulator, SimulatorGameState(simulator));
}

// An inactive or absent player ends the set-up early with the base result; difficulty, reserves
// and name then keep their earlier values.
bool cTQCAIClient::SetupAISeat(s32 playerIndex, cTQCSimulator* simulator, cTQCGameState* gameState)
{
    const bool ok = SetupSeat(playerIndex, simulator, gameState);
    m_Evaluator.SetGameState(m_pGameState);
    if (m_pPlayer == nullptr || m_pPlayer->GetPlayerStatus() == ePS_Inactive)
        return ok;
    if (m_bImmitatePreviousPlayer)
        m_pPlayer->m_pPersonalitySettings = nullptr;
    m_pPlayer->SetPlayerType(Tenz::ePT_AI);

    // The seat counts as hard unless the game's set-up has an entry for this index, which is
    // checked before the array is read.
    cTenuraProfile::LoadData* setup = GetGameSetup();
    s32 type = ePT_HardAI;
    if (setup != nullptr && playerIndex >= 0 &&
        playerIndex < static_cast<s32>(cTenuraProfile::LoadData::kNumSeats))
        type = setup->mPlayerTypes[playerIndex];
    // An imitating seat takes its level from its standing, with equal worth counted as richer. Two
    // richer opponents and one poorer give easy, one of each gives medium, and one richer against
    // two poorer gives hard. With no opponents the counts tie at zero, which is medium.
    if (m_bImmitatePreviousPlayer && m_pGameState != nullptr)
    {
        const s32 mine = m_pPlayer->GetTotalWorth();
        s32 richer = 0;
        s32 poorer = 0;
        for (s32 i = 0; i < static_cast<s32>(m_pGameState->GetNumPlayers()); ++i)
        {
            const cTQPlayerState* other = m_pGameState->GetPlayer(i);
            if (other == nullptr || other == m_pPlayer)
                continue;
            if (other->GetTotalWorth() >= mine)
                ++richer;
            else
                ++poorer;
        }
        type = richer > poorer ? ePT_EasyAI : (richer == poorer ? ePT_MediumAI : ePT_HardAI);
    }
    // Folds the type into three levels: whatever is neither easy nor medium, a person's type
    // included, becomes hard.
    m_eDifficultyLevel = type == ePT_EasyAI ? ePT_EasyAI : (type == ePT_MediumAI ? ePT_MediumAI : ePT_HardAI);

    const sTQPersonalityData& p = *Personality();
    m_MistakeSizeSetting =
        m_eDifficultyLevel == ePT_EasyAI
            ? p.m_MistakeSizeEasy
            : (m_eDifficultyLevel == ePT_MediumAI ? p.m_MistakeSizeMedium : p.m_MistakeSizeHard);
    m_Reserve.cash = {p.m_CashReserveFactor, Trunc(p.m_CashReserveDollars), 0};
    m_Reserve.mortgage = {p.m_MortgageReserveFactor, Trunc(p.m_MortgageReserveDollars), 0};
    m_Reserve.sellHouses = {p.m_SellHousesReserveFactor, Trunc(p.m_SellHousesReserveDollars), 0};

    const cTenuraProfile::ClassicRuleSet* rules =
        m_pGameState != nullptr ? m_pGameState->GetRuleSet() : nullptr;
    // Integer division, so a bail of 50 gives 25 and one of 75 gives 37. The value is static: the
    // seat set up last decides it for all.
    if (rules != nullptr)
        smGOOJValue = rules->mBailAmount / 2;

    // The seat's name: the text of the personality's text id in its male or
    // female form. The token data carries no female flag in this game, so the
    // male form is used; an id the string tables have no text for (or no
    // string tables) is itself the name.
    char id[cTQPlayerState::kPersonalityNameLength + 8] = {};
    const char* base = m_pPlayer->m_bPersonalityWasRandom || m_pPlayer->m_pPersonalitySettings == nullptr
                           ? "T_AIPER_RANDOM"
                           : p.m_PersonalityName;
    // The name is cut at kPersonalityNameLength characters and the suffix adds five. The buffer
    // has eight more than that length and starts zeroed, so at least three zeros remain to end the
    // text.
    u32 n = 0;
    for (const char* c = base != nullptr ? base : ""; *c != 0 && n < cTQPlayerState::kPersonalityNameLength;
         ++c)
        id[n++] = *c;
    for (const char* c = "_MALE"; *c != 0; ++c)
        id[n++] = *c;
    char16_t wide[sizeof id] = {};
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a wrong
    // wide character.
    for (u32 i = 0; i < n; ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(id[i]));
    const char16_t* text = TenuraProfileHooks().GetString(id);
    m_pPlayer->SetName(text != nullptr ? text : wide);
    (void)SetPlayerNameText(playerIndex, m_pPlayer->GetName());
    if (setup != nullptr && playerIndex >= 0)
        setup->SetPlayerName(static_cast<u32>(playerIndex), m_pPlayer->GetName());
    return ok;
}

// Gives null for a square off the board or one that is not a property. The type test must come
// before the cast, which does no checking of its own.
cTQPropertyTile* cTQCAIClient::PropertyOnSquare(s32 square) const
{
    if (m_pGameState == nullptr || square < 0 || square >= cTQCSquareEvaluator::kNumSquares)
        return nullptr;
    cTQTile* tile = m_pGameState->GetTile(square);
    if (tile == nullptr || tile->GetType() != eTT_Property)
        return nullptr;
    return static_cast<cTQPropertyTile*>(tile);
}

cTQPropertyTile* cTQCAIClient::PropertyByIndex(s32 index) const
{
    if (m_pGameState == nullptr || index < 0 || index >= kNumProperties)
        return nullptr;
    return m_pGameState->GetProperty(index);
}

bool cTQCAIClient::WillRollAgain() const
{
    return m_pPlayer != nullptr && m_pPlayer->WasDoubleRolled() && !m_pPlayer->m_bInJail;
}

// Works across calls: the first starts a random wait and returns false, later ones return false
// while it runs, and the first call after it ends returns true and re-arms the method. Callers
// must therefore keep asking. Think(0.5f, 1.5f) may draw 0.8 seconds and holds the answer back
// that long.
bool cTQCAIClient::Think(f32 minSeconds, f32 maxSeconds)
{
    if (!m_WaitingOnTimer)
    {
        m_Timer.Start(FRand(RAND_CLIENT, minSeconds, maxSeconds));
        m_WaitingOnTimer = true;
        return false;
    }
    if (m_Timer.IsRunning())
        return false;
    m_WaitingOnTimer = false;
    return true;
}

namespace
{
// Another seat's slider and bid as the simulator passes them on.
void TakePropagatedBid(AuctionSupportClasses::DealerAuctionHandler& handler, s32 me,
                       const cPacketHandler::sPacket& packet)
{
    TransactionHelper::BidDirectionMessage bid;
    // The fields are read only once decoding has succeeded. The seat's own bid is skipped, since
    // DecideAuction sets that slider itself, and the range tests protect the seat index and the
    // cast to the slider type.
    if (TransactionHelper::Get(packet.mData, bid) == ePayloadResult::Ok &&
        static_cast<s32>(bid.m_PlayerId) != me && bid.m_PlayerId < cTQCClient::kNumSeats &&
        bid.m_PlayerInput <= AuctionSupportClasses::INVALID)
    {
        handler.UpdateBidDirection(bid.m_PlayerId, static_cast<AuctionSliderDirection>(bid.m_PlayerInput));
        handler.OverWriteBidAmount(bid.m_PlayerId, bid.m_CurrentBidAmount);
    }
}
} // namespace

// The seat's own handling runs first, then the base class sees the packet. For the three checks,
// done means that nothing was sent, so the simulator still needs a ready message to go on.
bool cTQCAIClient::ProcessTransaction(u32 sender, const cPacketHandler::sPacket& packet)
{
    // A record may change the bids or the clock, so the remembered time of the next bid step is
    // dropped before anything else.
    m_bBidStepChanged = true;
    m_bBidWorkKnown = false;
    // Most records of an auction: nothing else to do for them here.
    if (packet.uiMessageID == TT::AUCTION_PROPAGATE_BIDS)
    {
        TakePropagatedBid(m_AuctionHandler, PlayerId(), packet);
        return cTQCClient::ProcessTransaction(sender, packet);
    }
    const std::span<const u8> payload(packet.mData.data(), packet.mData.size());
    bool done = false;
    switch (packet.uiMessageID)
    {
    case TT::GENERATE_CASH:
    {
        TransactionHelper::sGenerateCash request;
        if (TransactionHelper::Get(payload, request) == ePayloadResult::Ok)
        {
            const s32 amount = SaturateS32(request.amount);
            // When no cash can be generated the ready message goes out here, before the base class
            // runs. That is why the common answer further down leaves this request out: it would
            // be answered twice.
            if (!GenerateCash(-1, amount))
            {
                static_cast<void>(SendReadyMessage());
                done = true;
            }
        }
        break;
    }
    case TT::AUCTION_START_AUCTION:
    {
        TransactionHelper::AuctionStartDataMessage start;
        if (TransactionHelper::Get(payload, start) == ePayloadResult::Ok)
        {
            // At least one, because BeginAuctionBidding divides the number of players by this
            // figure.
            m_AuctionCanUseMortgageMoney = start.m_bMortgagingAllowed;
            m_AuctionRemainingBatchSize = std::max<u32>(1u, start.m_nPropertiesRemainingInBatch);
        }
        // The clock mirror counts down from the full length until the first
        // timer update of this auction arrives.
        const cTenuraProfile::ClassicRuleSet* rules =
            m_pGameState != nullptr ? m_pGameState->GetRuleSet() : nullptr;
        // A negative length becomes zero; cast directly it would wrap to a huge unsigned time. A
        // rule set can only have come from a game state, so the pointer needs no second test.
        if (rules != nullptr)
            m_pGameState->m_AuctionTimeLeft =
                rules->mAuctionTimer > 0 ? static_cast<u32>(rules->mAuctionTimer) : 0u;
        break;
    }
    case TT::AUCTION_PROPAGATE_STATE:
    {
        TransactionHelper::AuctionPropagateDataMessage state;
        if (TransactionHelper::Get(payload, state) == ePayloadResult::Ok)
        {
            for (u32 i = 0; i < TransactionHelper::kNumAuctionPlayers && i < kNumSeats; ++i)
            {
                // A direction outside the slider type skips that seat, which keeps its last bid.
                // Unlike a single propagated bid, this record also overwrites the seat's own
                // entry.
                if (state.m_BidDirection[i] > AuctionSupportClasses::INVALID)
                    continue;
                m_AuctionHandler.UpdateBidDirection(
                    i, static_cast<AuctionSliderDirection>(state.m_BidDirection[i]));
                m_AuctionHandler.OverWriteBidAmount(i, state.m_BidAmount[i]);
            }
        }
        break;
    }
    case TT::AI_BUILD_HOUSES_CHECK:
        done = !CheckToBuildHouses();
        break;
    case TT::AI_TRADE_CHECK:
        done = !CheckToTrade();
        break;
    case TT::AI_UNMORTGAGE_CHECK:
        done = !CheckToUnmortgage();
        break;
    default:
        break;
    }
    const bool ok = cTQCClient::ProcessTransaction(sender, packet);
    // A check that sent nothing is answered at once; after an action the
    // simulator asks again.
    if (done && packet.uiMessageID != TT::GENERATE_CASH)
        static_cast<void>(SendReadyMessage());
    // Cleared after the base class has had the packet, so an answered request does not remain as
    // the one GetPlayerInput decides on.
    if (done)
        m_CurrentTransaction = kNoTransaction;
    return ok;
}

// A plain bid step goes straight to the decision and its answer, without the base class's Update.
void cTQCAIClient::Update()
{
    if (!IsPlainBidStep())
    {
        cTQCClient::Update();
        return;
    }
    AnswerBidStep(GetPlayerInput());
}

// The timer is advanced before deciding because Think and the slider choice both look at whether
// it still runs.
s32 cTQCAIClient::GetPlayerInput()
{
    // A stopped timer's step changes nothing.
    if (m_Timer.IsRunning())
        m_Timer.Update();
    if (m_pPlayer == nullptr)
        return -1;
    // The auction's requests come every frame of the bidding.
    switch (m_CurrentTransaction)
    {
    case TT::AUCTION_START_AUCTION:
    case TT::AUCTION_UPDATE_BIDS:
    case TT::AUCTION_PROPAGATE_BIDS:
    case TT::AUCTION_UPDATE_TIMER:
    case TT::AUCTION_PROPAGATE_STATE:
        return DecideAuction();
    default:
        return DecideOtherRequest();
    }
}

// The numbers returned have meaning only within their request: a 1 for one prompt is unrelated to
// a 1 for another.
s32 cTQCAIClient::DecideOtherRequest()
{
    switch (m_CurrentTransaction)
    {
    case TT::ROLL_DICE_FOR_INTRO_PROMPT:
    case TT::ROLL_DICE_FOR_FINE_PROMPT:
        return Think(0.5f, 1.5f) ? 1 : -1;
    case TT::C_BEGIN_ROUND:
        if (!Think(1.0f, 2.5f))
            return -1;
        // Reached when the wait is over, not on each call. It clears the turn's totals, draws a
        // new mistake factor and refreshes the landing odds that ExpectedRentIncome reads.
        m_NumHousesBuiltThisTurn = 0;
        m_MoneySpentOnHousesThisTurn = 0;
        m_MoneySpentOnUnmortgagingThisTurn = 0;
        m_TradesDoneThisTurn = 0;
        m_AuctionStartedByMe = false;
        UpdateMistakeFactor();
        UpdateReserveLimits();
        m_Evaluator.EvaluateProbabilityOfLanding(PlayerId());
        return 1;
    case TT::CHECK_JAIL_OPTIONS:
    case TT::CONTINUE:
    case TT::DEMO_MODE_CHOOSEENDGAME:
    case TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP:
        return 1;
    case TT::USE_GET_OUT_OF_JAIL_FREE:
    case TT::PAY_FINE_TIME_UP:
        return 2;
    case TT::PAY_FINE:
        return DecidePayFine();
    case TT::BUY_PROPERTY:
        return DecideBuyProperty();
    case TT::SEND_TRADE_OFFER:
        return GetTradeOfferInput();
    case TT::SPEED_DIE_BUS_CHOICE:
        return DecideBusChoice();
    case TT::SPEED_DIE_ANY_TILE_CHOICE:
        return DecideAnyTileChoice();
    case TT::PAY_INCOMETAX:
        return DecideIncomeTax();
    default:
        // quirk: the end-game confirmation (and bankruptcy danger) gets no
        // computer decision; a person at the table confirms the end.
        return -1;
    }
}

// Values the property as if this player already owned it, then distorts the result by the current
// mistake factor. A worth factor of 1.5 with a mistake of 1.2 gives 1.8 before the magnate
// multiplier. The result is a multiple of the price, and both the player and the property must
// exist.
f32 cTQCAIClient::PropertyMultiple(const cTQPropertyTile* property)
{
    cTQPlayerState::sWhatIf mine;
    mine.mWhatIfOwner = m_pPlayer;
    mine.mWhatIfProperties.Add(property->GetPropertyIndex());
    const f32 worth = m_pPlayer->WorthFactorOfProperty(property, false, &mine, 1);
    return ApplySinglePropertyMagnateMultiplier(worth * m_MistakeMultiplier, property);
}

// Returns 1 to buy and 0 to decline, either because the price exceeds what this multiple justifies
// or as a gamble on getting the property at auction.
s32 cTQCAIClient::DecideBuyProperty()
{
    const cTQPropertyTile* property = PropertyOnSquare(GetRequestedSquare());
    if (property == nullptr)
        return 0;
    const sTQPersonalityData& p = *Personality();
    const f32 m = PropertyMultiple(property);
    if (property->m_Value > MoneyAvailableForProfitMultiple(m, nullptr))
        return 0;
    f32 chance = 0.0f;
    // The chance of declining falls in a straight line between the two thresholds: with 2.0 to
    // avoid and 1.0 to always auction, a multiple of 1.75 gives 0.25. The last branch needs a
    // multiple between them, so its divisor cannot be zero even when the thresholds are equal.
    if (m >= p.m_ProfitMultipleToAvoidAuction)
        chance = 0.0f;
    else if (m < p.m_ProfitMultipleToAlwaysAuction)
        chance = 1.0f;
    else
        chance = (p.m_ProfitMultipleToAvoidAuction - m) /
                 (p.m_ProfitMultipleToAvoidAuction - p.m_ProfitMultipleToAlwaysAuction);
    if (FRand(RAND_CLIENT) < chance)
    {
        // Tells BeginAuctionBidding to keep the present mistake factor, so the bidding uses the
        // same valuation that led to declining.
        m_AuctionStartedByMe = true;
        return 0;
    }
    return 1;
}

// Sums landing odds times rent over the player's unmortgaged properties: odds of 0.1 and a rent of
// 50 add 5. The odds are those the evaluator last worked out.
f32 cTQCAIClient::ExpectedRentIncome() const
{
    f32 income = 0.0f;
    for (s32 i = 0; i < m_pPlayer->GetNumOwnedProperties(); ++i)
    {
        const cTQPropertyTile* property = m_pPlayer->GetOwnedProperties()[i];
        if (property == nullptr || property->IsMortgaged())
            continue;
        income += m_Evaluator.GetProbabilityOfLandingOnTile(static_cast<s32>(property->GetTileID())) *
                  static_cast<f32>(property->GetRent(7));
    }
    return income;
}

// Returns 1 to pay and 0 to stay in jail. Staying wins when the bail exceeds the cash in hand,
// when rent still comes in and is high enough, or when nothing is left to buy.
s32 cTQCAIClient::DecidePayFine()
{
    const cTenuraProfile::ClassicRuleSet* rules =
        m_pGameState != nullptr ? m_pGameState->GetRuleSet() : nullptr;
    if (rules == nullptr)
        return 0;
    if (m_pPlayer->GetMoney() < rules->mBailAmount)
        return 0;
    // The mistake factor distorts the expected rent as well: 120 at a factor of 1.25 counts as 150
    // and beats a threshold of 140, which the true figure would not.
    if (rules->mCollectRentInJail && ExpectedRentIncome() * m_MistakeMultiplier >
                                         static_cast<f32>(Trunc(Personality()->m_ExpectedRentToStayInJail)))
        return 0;
    // One property without an owner, or still with the banker, is reason enough to get out and
    // move.
    for (s32 i = 0; i < kNumProperties; ++i)
    {
        const cTQPropertyTile* property = PropertyByIndex(i);
        if (property != nullptr && (property->GetOwner() == nullptr || property->GetOwner()->IsBanker()))
            return 1;
    }
    return 0;
}

// Runs on the first step of an auction and fixes the target bid, the opening bid and the reaction
// time for the rest of it. It returns false when the requested square holds no property, and the
// seat then answers with a stopped slider.
bool cTQCAIClient::BeginAuctionBidding()
{
    const sTQPersonalityData& p = *Personality();
    // The flag serves one auction. If another cause started the auction, a fresh mistake is drawn.
    if (m_AuctionStartedByMe)
        m_AuctionStartedByMe = false;
    else
        UpdateMistakeFactor();
    UpdateReserveLimits();
    const cTQPropertyTile* property = PropertyOnSquare(GetRequestedSquare());
    if (property == nullptr)
        return false;
    const f32 m = PropertyMultiple(property);
    const f32 worth = m * static_cast<f32>(property->m_Value);
    m_AuctionTargetBid = Trunc(worth);
    // Spreads the opening bid evenly to both sides of the worth: for a worth of 200, a bluff size
    // of 0.25 and a draw of 0.75 it is 200 * 1.125 = 225.
    const f32 r = FRand(RAND_CLIENT);
    m_AuctionInitialBid = Trunc(worth * (1.0f + (2.0f * r - 1.0f) * p.m_AuctionInitialBluffSize));
    s32 budget = MoneyAvailableForProfitMultiple(m, nullptr);
    if (!m_AuctionCanUseMortgageMoney)
        budget = std::min(budget, m_pPlayer->GetMoney());
    s32 players = 0;
    for (s32 i = 0; i < static_cast<s32>(m_pGameState->GetNumPlayers()); ++i)
    {
        const cTQPlayerState* seat = m_pGameState->GetPlayer(i);
        if (seat != nullptr && seat->GetPlayerStatus() != ePS_Bankrupt &&
            seat->GetPlayerStatus() != ePS_Inactive)
            ++players;
    }
    // With fewer players than properties left in the batch, a skilled enough seat spreads its
    // money. Two players and eight properties give 0.25, so a budget of 1000 becomes 250; adding
    // 0.5 rounds to the nearest whole amount.
    const f32 ratio =
        static_cast<f32>(players) / static_cast<f32>(std::max<u32>(1u, m_AuctionRemainingBatchSize));
    if (static_cast<s32>(m_eDifficultyLevel) - 1 >= static_cast<s32>(p.m_PaceBatchAuctionDifficulty) &&
        ratio < 1.0f)
        budget = Trunc(static_cast<f32>(budget) * ratio + 0.5f);
    const s32 mortgageValue = property->m_MortgageValue;
    // Lifts a low budget towards the mortgage value. Without that much cash the figure is what
    // reaches the mortgage value once interest is added: 100 at 25 percent gives 80, or less if
    // mortgaging raises less. The larger of this and the old budget is kept.
    if (m_AuctionCanUseMortgageMoney && budget < mortgageValue)
    {
        if (m_pPlayer->GetMoney() >= mortgageValue)
            budget = mortgageValue;
        else
        {
            const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
            const f32 rate = rules != nullptr ? static_cast<f32>(rules->mMortgageRate) : 0.0f;
            const s32 raised = std::min(Trunc(static_cast<f32>(mortgageValue) / (1.0f + rate / 100.0f)),
                                        m_pPlayer->CalcMoneyFromMortgaging());
            budget = std::max(budget, raised);
        }
    }
    // Capped here because the steps above may still lower or raise the budget.
    m_AuctionTargetBid = std::min(m_AuctionTargetBid, budget);
    RandomNumberManager* nonCritical = RandomNumberManager::GetSingleton();
    const s32 reactive =
        nonCritical != nullptr ? nonCritical->NonCriticalRand(kReactiveTimeMin, kReactiveTimeMax) : 0;
    // A negative draw is treated like an absent stream and gives the fallback.
    m_ReactiveBidTime =
        nonCritical != nullptr && reactive >= 0 ? static_cast<u32>(reactive) : kReactiveTimeFallback;
    m_AuctionHandler.SetAuctionStartInfo(kNumSeats);
    // A running timer counts as a hold in ChooseSlider, so one left over from earlier would delay
    // the first jump.
    m_Timer.Stop();
    return true;
}

// Returns the clock time at which the next bid step is due; nowMs means at once. The result is
// cached from this const method until DecideAuction or a new record clears the flag, and it takes
// in the end of a running jump delay, since jumping is allowed again from then.
u32 cTQCAIClient::BidNextWork(u32 nowMs) const
{
    const s32 me = PlayerId();
    if (m_bBidStepChanged || m_pGameState == nullptr || me < 0 || me >= kNumSeats ||
        m_pGameState->m_AuctionClientInitialRun[me])
        return nowMs;
    // Before the seconds of reaction only its own bid counts. The answer
    // stands until the next decision or record.
    if (!m_bBidWorkKnown)
    {
        const u32 id = static_cast<u32>(me);
        const u32 moves = m_pGameState->m_AuctionTimeLeft <= m_ReactiveBidTime
                              ? m_AuctionHandler.BidsMoveAfter(m_BidReadMs)
                              : m_AuctionHandler.BidMovesAfter(id, m_BidReadMs);
        m_BidWorkAt =
            m_Timer.IsRunning() ? EarlierWork(moves, m_Timer.RunsOutAt(BasicGameTimer::StepMs())) : moves;
        m_bBidWorkKnown = true;
    }
    return m_BidWorkAt;
}

s32 cTQCAIClient::DecideAuction()
{
    const s32 me = PlayerId();
    if (m_pGameState == nullptr || me < 0 || me >= kNumSeats)
        return -1;
    // A reference, so clearing it changes the game state. It is cleared before the set-up runs,
    // which therefore is not repeated if it fails.
    bool& initialRun = m_pGameState->m_AuctionClientInitialRun[me];
    if (initialRun)
    {
        initialRun = false;
        if (!BeginAuctionBidding())
            return kAuctionInputStop;
    }

    const u32 id = static_cast<u32>(me);
    // One clock reading serves all bids of this step, so moving bids are compared at the same
    // moment.
    const u32 nowMs = KESTRA::Clocks::GetActiveGameClockMs();
    const s64 cur = m_AuctionHandler.LatestBidAt(id, nowMs);
    const AuctionSliderDirection dir = m_AuctionHandler.m_CurrentInputDirection[id];
    const AuctionSliderDirection next = ChooseSlider(
        id, cur, dir, m_Timer.IsRunning(),
        [this, nowMs](u32 i) { return static_cast<s64>(m_AuctionHandler.LatestBidAt(i, nowMs)); });
    if (next == AuctionSupportClasses::JUMP_UP || next == AuctionSupportClasses::JUMP_DOWN)
    {
        // Until this delay runs out ChooseSlider slides instead of jumping, which spaces the jumps
        // apart.
        m_Timer.Start(Personality()->m_AuctionBidJump10Delay);
        if (iTQPresenterClients* view = iTQPresenterClients::GetInstalled(); view != nullptr)
            view->TriggerAudioEvent(me);
    }
    const s32 input = SliderInput(next);
    m_BidReadMs = nowMs;
    // A new direction or a new input calls for another step right away; a steady slider lets
    // BidNextWork wait until a bid moves or the timer ends.
    m_bBidStepChanged = next != dir || input != m_PrevAuctionInput[me];
    m_bBidWorkKnown = false;
    if (next != dir)
        m_AuctionHandler.UpdateBidDirection(id, next);
    return input;
}

// Picks a wanted bid from the time left, then the slider move that brings the current bid towards
// it. Other seats' bids are read through bidOf, and only once the reaction time has come.
template <class BidOf>
AuctionSliderDirection cTQCAIClient::ChooseSlider(u32 id, s64 cur, AuctionSliderDirection dir,
                                                  bool timerRunning, BidOf&& bidOf) const
{
    const u32 timeLeft = m_pGameState->m_AuctionTimeLeft;
    // Take an opening bid of 150, a target of 260 and a best rival bid of 200. The seat wants 150
    // before the reaction time, then 175, halfway between the opening and the rival. With 8 left
    // it wants 201, kept within 180 to 340, and with 3 left 230, never above the target.
    s64 want = m_AuctionInitialBid;
    if (timeLeft <= m_ReactiveBidTime)
    {
        s64 best = 0;
        // Unrolled, each seat's read finds its fields at fixed places.
#pragma GCC unroll 4
        for (u32 i = 0; i < static_cast<u32>(kNumSeats); ++i)
        {
            if (i != id)
                best = std::max<s64>(best, bidOf(i));
        }
        const s64 target = m_AuctionTargetBid;
        if (timeLeft <= static_cast<u32>(kLastSecondsWindow))
            want = std::min<s64>(best + kLastSecondsRaise, target);
        else if (timeLeft <= static_cast<u32>(kLateWindow))
            want = std::clamp<s64>(best + 1, target - kLateSpread, target + kLateSpread);
        else
            want = (best + m_AuctionInitialBid) / 2;
    }
    if (want < 0)
        want = 0;

    // Jumping needs a slider that already moves and no running delay. With a current bid of 100, a
    // wish of 120 jumps up or, when held, slides up; 110 slides up, 90 slides down and 80 jumps
    // down or slides.
    const bool holdSlide = timerRunning || dir == AuctionSupportClasses::STOP;
    if (want > cur + kBidDeadBand)
        return holdSlide ? AuctionSupportClasses::UP : AuctionSupportClasses::JUMP_UP;
    if (want > cur)
        return AuctionSupportClasses::UP;
    if (want == cur)
        return AuctionSupportClasses::STOP;
    if (want >= cur - kBidDeadBand)
        return AuctionSupportClasses::DOWN;
    return holdSlide ? AuctionSupportClasses::DOWN : AuctionSupportClasses::JUMP_DOWN;
}

// Both STOP and INVALID end in the default, so an unknown direction halts the slider.
s32 cTQCAIClient::SliderInput(AuctionSliderDirection next)
{
    switch (next)
    {
    case AuctionSupportClasses::UP:
        return kAuctionInputUp;
    case AuctionSupportClasses::DOWN:
        return kAuctionInputDown;
    case AuctionSupportClasses::JUMP_UP:
        return kAuctionInputJumpUp;
    case AuctionSupportClasses::JUMP_DOWN:
        return kAuctionInputJumpDown;
    default:
        return kAuctionInputStop;
    }
}

// Answers 5 for the first die, 6 for the second and 7 for their sum. The first option is taken
// whatever its value, so a choice stands even if all are harmful, and a tie keeps the earlier one.
s32 cTQCAIClient::DecideBusChoice()
{
    const s32 from = m_pPlayer->GetCurrentTile() != nullptr
                         ? static_cast<s32>(m_pPlayer->GetCurrentTile()->GetTileID())
                         : 0;
    const s32 moves[3] = {m_pPlayer->m_iDice[0], m_pPlayer->m_iDice[1],
                          m_pPlayer->m_iDice[0] + m_pPlayer->m_iDice[1]};
    s32 best = 5;
    s32 bestValue = 0;
    constexpr s32 n = cTQCSquareEvaluator::kNumSquares;
    for (s32 i = 0; i < 3; ++i)
    {
        // Wraps past the last square: on forty squares, a move of 4 from square 38 lands on 2. The
        // second remainder keeps the result in range for a negative sum too.
        const s32 to = ((from + moves[i]) % n + n) % n;
        const s32 value = LandingOnSquareBenefit(to);
        if (i == 0 || value > bestValue)
        {
            best = 5 + i;
            bestValue = value;
        }
    }
    return best;
}

s32 cTQCAIClient::DecideAnyTileChoice()
{
    s32 best = 0;
    // Starting from square 0's own value, not from zero, still finds the least bad square when all
    // values are negative. Ties go to the lower square.
    s32 bestValue = LandingOnSquareBenefit(0);
    for (s32 square = 1; square < cTQCSquareEvaluator::kNumSquares; ++square)
    {
        const s32 value = LandingOnSquareBenefit(square);
        if (value > bestValue)
        {
            best = square;
            bestValue = value;
        }
    }
    return best;
}

// Answers 9 for the percentage and 8 for the fixed amount, which also wins ties and is used
// without rules. Ten percent of 1,234 rounds to 123, so against a fixed 200 the answer is 9. The
// product is taken in 64 bits so that a large worth cannot overflow.
s32 cTQCAIClient::DecideIncomeTax() const
{
    const cTenuraProfile::ClassicRuleSet* rules =
        m_pGameState != nullptr ? m_pGameState->GetRuleSet() : nullptr;
    if (rules == nullptr || m_pPlayer == nullptr)
        return 8;
    const s64 percentOfWorth =
        (static_cast<s64>(rules->mIncomeTaxPercent) * m_pPlayer->GetTotalWorth() + 50) / 100;
    return percentOfWorth < rules->mIncomeTaxAmount ? 9 : 8;
}

void cTQCAIClient::UpdateMistakeFactor()
{
    const f32 r = FRand(RAND_CLIENT);
    // A size of 0.2 and a draw of 0.75 give 1.1, a tenth too high. The clamp keeps the factor
    // positive, so a large mistake size cannot turn a valuation to zero or below.
    m_MistakeMultiplier = std::clamp(1.0f + m_MistakeSizeSetting * (2.0f * r - 1.0f), 0.1f, 10.0f);
}

} // namespace Tenz
