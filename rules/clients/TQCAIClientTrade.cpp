// The computer's trading rules: which trade to propose (the best one-property
// trade, padded with cards, cash or further properties until both sides gain
// the margins the personality asks), how to answer an offer (accept, decline
// or counter), refusing trades that would let the other player win, and a
// short history of its recent targets so that it does not pester a player over
// the same property. What a trade is worth to the seat, and what of that is
// kept, is cTQCAITradeWorth's (TQCAITradeWorth.h).
//
// A trade is held from this player's side: mGiveCash and mGiveJailCards are
// what this player gives (negative: receives). On the wire (the trade record)
// the proposer's money and cards have the opposite sign: Money > 0 is paid by
// the receiver, NumGOJ > 0 passes from the receiver.
#include <algorithm>
#include <bit>

#include "foundation/core/SceneLog.h"
#include "rules/TransactionHelper.h"
#include "rules/clients/HudPopups.h"
#include "rules/clients/PresenterClients.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCAITradeWorth.h"
#include "rules/state/Money.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

namespace TT = TenuraTransactionType;

namespace
{

constexpr s32 kMaxTradesPerTurn = 2;
constexpr f32 kLateGameProportion = 0.75f;
constexpr f32 kOfferPauseSeconds = 2.0f;
constexpr f32 kContemplatePopupSeconds = 3.0f;
constexpr s32 kNumGroups = static_cast<s32>(cTQTenura::kNumGroups);

// Whether the list holds at least n properties.
bool AtLeast(cTQC_PropertyList list, s32 n)
{
    u32 left = list.m_PropertyList;
    for (; n > 1 && left != 0; --n)
        left &= left - 1;
    return n <= 0 || left != 0;
}

void NarrowName(const char16_t* name, char (&out)[64])
{
    u32 n = 0;
    for (; name && *name && n + 1 < sizeof(out); ++name)
        out[n++] = *name < 0x80 ? static_cast<char>(*name) : '?';
    out[n] = 0;
}

// The trade as a record from this player to the other.
TenzTradeData ToRecord(const cTQPlayerState& me, const cTQCAIClient::cTradeFleshedOut& trade, bool offer,
                       bool accept)
{
    TenzTradeData record;
    record.mFromPlayerID = me.GetPlayerID();
    record.mToPlayerID = trade.mpTradeWithPlayer ? trade.mpTradeWithPlayer->GetPlayerID() : -1;
    record.mFromPropertyList.m_PropertyList = trade.mGivePropertiesList.m_PropertyList;
    record.mToPropertyList.m_PropertyList = trade.mGetPropertiesList.m_PropertyList;
    record.mMoney = SaturatingNegate(trade.mGiveCash);
    record.mNumGOJ = SaturatingNegate(trade.mGiveJailCards);
    record.mbProposalOffer = offer;
    record.mbAcceptOffer = accept;
    return record;
}

} // namespace

cTQCAIClient::cTQCAIClient() : m_pTradeWorth(std::make_unique<cTQCAITradeWorth>(*this)) {}

cTQCAIClient::~cTQCAIClient() = default;

void cTQCAIClient::cTradeFleshedOut::Clear()
{
    *this = cTradeFleshedOut{};
}

bool cTQCAIClient::cTradeFleshedOut::IsEmpty() const
{
    // quirk: cards alone do not make a trade; a cards-only trade counts as empty.
    return mGetPropertiesList.m_PropertyList == 0 && mGivePropertiesList.m_PropertyList == 0 &&
           mGiveCash == 0;
}

bool cTQCAIClient::FleshOutTrade(cTradeFleshedOut& trade, s32 needMe, s32 needOpponent)
{
    cTQPlayerState* other = trade.mpTradeWithPlayer;
    cTQCAITradeWorth& worth = *m_pTradeWorth;
    // With the values kept, the sums of the trade's lists are carried from
    // round to round: cash and cards only move value between the sides.
    const bool kept = m_pPlayer && other && m_pGameState && worth.Keeps(trade);
    sTradeSums sums;
    const auto revalue = [&]
    {
        if (kept)
            cTQCAITradeWorth::SetValues(trade,
                                        cTQCAITradeWorth::Finish(sums, cTQCAITradeWorth::Goods(trade)));
        else
            trade.RecalculateValues(this, false);
    };
    if (kept)
    {
        cTQCAITradeWorth::ListOfferedProperties(trade);
        sums = worth.Sums(trade);
    }
    revalue();
    if (!m_pPlayer || !other || !m_pGameState)
        return true;
    const s32 e = cTQCAITradeWorth::Premium(*Personality()) == 0 ? 1 : 3;
    const auto met = [&]
    { return trade.mNetValueForMe >= needMe && trade.mNetValueForOpponent >= needOpponent; };
    const auto short_of = [&](s32 forMe, s32 forOpponent)
    {
        return std::max<s64>(0, static_cast<s64>(needMe) - forMe) +
               std::max<s64>(0, static_cast<s64>(needOpponent) - forOpponent);
    };
    const auto shortfall = [&](const cTradeFleshedOut& t)
    { return short_of(t.mNetValueForMe, t.mNetValueForOpponent); };
    // My cards to the other while I hold more than I give; answers what is left of f.
    const auto giveCards = [&](s64 f)
    {
        while (f > 0 && m_pPlayer->GetNumGetOutOfJailCards() > trade.mGiveJailCards)
        {
            ++trade.mGiveJailCards;
            f -= smGOOJValue;
        }
        return f;
    };
    const auto askCards = [&](s64 f)
    {
        while (f > 0 && other->GetNumGetOutOfJailCards() > -trade.mGiveJailCards)
        {
            --trade.mGiveJailCards;
            f -= smGOOJValue;
        }
        return f;
    };

    // Each round adds cards, cash or one property; a round that closes nothing
    // of the gap ends the padding (there are at most 28 properties to add). The
    // side that hands over properties is paid in cards and cash, once at least
    // e of them are listed.
    for (s32 round = 0; !met() && round <= 2 * kNumProperties; ++round)
    {
        const bool gives = AtLeast(trade.mGivePropertiesList, e);
        const bool gets = AtLeast(trade.mGetPropertiesList, e);
        const s64 before = shortfall(trade);
        bool padded = false;
        if (gets && needOpponent > trade.mNetValueForOpponent)
        {
            s64 f = giveCards(static_cast<s64>(needOpponent) - trade.mNetValueForOpponent);
            if (f > 0)
            {
                f = std::min<s64>(f, static_cast<s64>(ReservedCashAvailable(true)) - trade.mGiveCash);
                trade.mGiveCash = SaturateS32(trade.mGiveCash + f);
            }
            revalue();
            padded = true;
            if (met())
                break;
        }
        if (gives && needMe > trade.mNetValueForMe)
        {
            s64 f = askCards(static_cast<s64>(needMe) - trade.mNetValueForMe);
            if (f > 0)
            {
                f = std::min<s64>(f, static_cast<s64>(other->GetMoney()) + trade.mGiveCash);
                trade.mGiveCash = SaturateS32(trade.mGiveCash - f);
            }
            revalue();
            padded = true;
            if (met())
                break;
        }
        // Cash only shifts value between the sides: once it stops closing the
        // gap, a property has to.
        if (padded && shortfall(trade) < before)
            continue;

        // The one property, mine or theirs, that most reduces the shortfall
        // (the first of equals). With the values kept, a trial values the trade
        // again only in the added property's group, and only the chosen one is
        // added to the trade.
        const s64 current = shortfall(trade);
        s64 best = current;
        cTradeFleshedOut bestTrade;
        s32 bestIndex = -1;
        sTradeSums bestSums;
        const s64 goods = cTQCAITradeWorth::Goods(trade);
        cTradeFleshedOut trial;
        const u32 listed = trade.mGetPropertiesList.m_PropertyList | trade.mGivePropertiesList.m_PropertyList;
        u32 open = worth.Tradable() & ~listed;
        // With the values kept, only the two sides' properties.
        if (kept)
            open &= worth.HeldBySides(trade);
        for (; open != 0; open &= open - 1)
        {
            const s32 i = std::countr_zero(open);
            const cTQPlayerState* owner = m_pGameState->GetProperty(i)->GetOwner();
            if (owner != m_pPlayer && owner != other)
                continue;
            if (kept)
            {
                const sTradeSums with = worth.SumsWithProperty(trade, sums, i);
                const sNetValues values = cTQCAITradeWorth::Finish(with, goods);
                const s64 s = short_of(values.m_NetValueForMe, values.m_NetValueForOpponent);
                if (s < best)
                {
                    best = s;
                    bestIndex = i;
                    bestSums = with;
                }
                continue;
            }
            trial = trade;
            (owner == m_pPlayer ? trial.mGivePropertiesList : trial.mGetPropertiesList).Add(i);
            trial.RecalculateValues(this, false);
            const s64 s = shortfall(trial);
            if (s < best)
            {
                best = s;
                bestTrade = trial;
                bestIndex = i;
            }
        }
        if (bestIndex < 0)
            break;
        if (kept)
        {
            (m_pGameState->GetProperty(bestIndex)->GetOwner() == m_pPlayer ? trade.mGivePropertiesList
                                                                           : trade.mGetPropertiesList)
                .Add(bestIndex);
            sums = bestSums;
            revalue();
            // Only the chosen trial is kept whole, for a later valuation of
            // the same lists.
            worth.KeepSums(trade, sums);
        }
        else
        {
            trade = bestTrade;
        }
    }

    // What is still short is made up with cards and cash, without a cap here.
    if (trade.mNetValueForOpponent < needOpponent)
    {
        const s64 f = giveCards(static_cast<s64>(needOpponent) - trade.mNetValueForOpponent);
        trade.mGiveCash = SaturateS32(trade.mGiveCash + f);
    }
    if (trade.mNetValueForMe < needMe)
    {
        const s64 f = askCards(static_cast<s64>(needMe) - trade.mNetValueForMe);
        trade.mGiveCash = SaturateS32(trade.mGiveCash - f);
    }
    // The cash is held to what the other has and what I can spare.
    trade.mGiveCash =
        std::clamp(trade.mGiveCash, -other->GetMoney(), std::max(0, ReservedCashAvailable(true)));
    revalue();
    return true;
}

bool cTQCAIClient::CheckToTrade()
{
    if (!m_pPlayer || !m_pGameState || WillRollAgain() || m_TradesDoneThisTurn >= kMaxTradesPerTurn)
        return false;
    const cTQCAITradeWorth::cCheck check(*m_pTradeWorth);
    return CheckToTradeOnBoard();
}

bool cTQCAIClient::BestTradeAlone(cTradeFleshedOut& best)
{
    // A property is eligible when it is no recent target, or when its trade
    // is worth the opportunity size to me.
    return m_pTradeWorth->BestAlone(best,
                                    [this](s32 index, s32 forMe)
                                    {
                                        cTradeOffer offer;
                                        offer.mpTradeGetProperty = m_pGameState->GetProperty(index);
                                        return IsAcceptableTradeOffer(offer) ||
                                               forMe >= m_OpportunityTradeSize;
                                    });
}

bool cTQCAIClient::CheckToTradeOnBoard()
{
    ++m_TradesDoneThisTurn;
    m_OpportunityTradeSize -= m_OpportunityTradeSize / 16;

    cTradeFleshedOut best;
    const bool found = BestTradeAlone(best);
    if (!found)
    {
        AddToTradeOfferHistory(cTradeOffer{});
        return false;
    }

    const s32 t = best.mNetValueForMe;
    s32 want = cTQCAIClient::Truncate(static_cast<f32>(best.mTradeOverallSize) * m_MistakeMultiplier *
                                      GetMyProfitMargin());
    (void)FleshOutTrade(best, want, 0);
    const f32 balance = GetMyGetTradeBalanceProfitMultiple();
    if (best.mNetValueForOpponent > 0 &&
        static_cast<f32>(best.mNetValueForMe) < static_cast<f32>(best.mNetValueForOpponent) * balance)
    {
        want = cTQCAIClient::Truncate(static_cast<f32>(best.mNetValueForOpponent) * balance);
        (void)FleshOutTrade(best, want, 0);
    }
    if (best.IsEmpty() || best.mNetValueForMe < want || best.mNetValueForOpponent < 0 ||
        TradeMakesOpponentWin(best))
    {
        AddToTradeOfferHistory(best);
        if (m_OpportunityTradeSize < t)
            m_OpportunityTradeSize = SaturateS32(static_cast<s64>(t) * 3 / 2);
        return false;
    }

    f32 chance = Personality()->m_TradePercentage;
    if (m_OpportunityTradeSize < t)
    {
        m_OpportunityTradeSize = SaturateS32(static_cast<s64>(t) * 3 / 2);
        chance *= 10.0f;
    }
    if (static_cast<f32>(Rand(RAND_CLIENT, 0, 100)) >= chance)
        return false;

    AddToTradeOfferHistory(best);
    return SendProposeTradeMessage(ToRecord(*m_pPlayer, best, true, false));
}

void cTQCAIClient::CheckOffer()
{
    const cTQCAITradeWorth::cCheck check(*m_pTradeWorth);
    CheckOfferOnBoard();
}

void cTQCAIClient::CheckOfferOnBoard()
{
    TransactionHelper::sCTradeOffer offer;
    if (!m_pPlayer || !m_pGameState ||
        TransactionHelper::Get(m_CurrentPacket.mData, offer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* proposer =
        m_pGameState->GetPlayer(static_cast<s32>(std::min<u32>(offer.FromPlayerID, 0x7fffffffu)));
    if (!proposer || proposer == m_pPlayer)
        return;

    cTradeFleshedOut trade;
    trade.mpTradeWithPlayer = proposer;
    trade.mGetPropertiesList.m_PropertyList = offer.GivePropertyList & cTQCAIClient::kAllProperties;
    trade.mGivePropertiesList.m_PropertyList = offer.WantPropertyList & cTQCAIClient::kAllProperties;
    trade.mGiveCash = offer.Money;
    // Cards a side does not hold cannot change hands (the simulator refuses
    // such a trade); an offer of more is valued at what the giver holds.
    trade.mGiveJailCards =
        std::clamp(offer.NumGOJ, -proposer->GetNumGetOutOfJailCards(), m_pPlayer->GetNumGetOutOfJailCards());
    trade.RecalculateValues(this, false);

    const f32 margin = static_cast<f32>(trade.mTradeOverallSize) * m_MistakeMultiplier * GetMyProfitMargin();
    const f32 balance = static_cast<f32>(trade.mNetValueForOpponent) * GetMyGetTradeBalanceProfitMultiple();
    const f32 mine = static_cast<f32>(trade.mNetValueForMe);
    const bool accept = mine >= margin && mine >= balance && ReservedCashAvailable(true) >= trade.mGiveCash &&
                        !TradeMakesOpponentWin(trade);
    bool counter = false;
    if (!accept && static_cast<f32>(Rand(RAND_CLIENT, 0, 100)) < Personality()->m_TradeCounterPercentage)
    {
        const s32 need = cTQCAIClient::Truncate(std::max(margin, balance));
        trade.mGiveCash = std::min(trade.mGiveCash, ReservedCashAvailable(true));
        trade.mGiveJailCards = std::min(trade.mGiveJailCards, m_pPlayer->GetNumGetOutOfJailCards());
        (void)FleshOutTrade(trade, need, 0);
        counter = !trade.IsEmpty() && trade.mNetValueForMe >= need && trade.mNetValueForOpponent >= 0 &&
                  !TradeMakesOpponentWin(trade);
    }
    if (!counter)
    {
        // An accepted or declined offer is answered with the offer as it came.
        trade.mGetPropertiesList.m_PropertyList = offer.GivePropertyList;
        trade.mGivePropertiesList.m_PropertyList = offer.WantPropertyList;
        trade.mGiveCash = offer.Money;
        trade.mGiveJailCards = offer.NumGOJ;
    }
    (void)SendProposeTradeMessage(ToRecord(*m_pPlayer, trade, counter, accept));
}

bool cTQCAIClient::TradeMakesOpponentWin(const cTradeFleshedOut& trade)
{
    const cTQPlayerState* other = trade.mpTradeWithPlayer;
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState ? m_pGameState->GetRuleSet() : nullptr;
    if (!m_pPlayer || !other || !rules || rules->mWinCondition == WIN_ONLYPLAYERLEFT)
        return false;
    const s32 seats = std::min<s32>(static_cast<s32>(m_pGameState->GetNumPlayers()), kNumSeats);
    const s32 meId = m_pPlayer->GetPlayerID();
    const s32 otherId = other->GetPlayerID();

    // Worth and held groups per seat after the trade (and the groups held now).
    s64 worth[kNumSeats] = {};
    s32 count[kNumSeats][kNumGroups] = {};
    s32 countNow[kNumSeats][kNumGroups] = {};
    s32 groupSize[kNumGroups] = {};
    bool playing[kNumSeats] = {};
    for (s32 s = 0; s < seats; ++s)
    {
        const cTQPlayerState* p = m_pGameState->GetPlayer(s);
        playing[s] = cTQCAITradeWorth::InGame(p);
        if (playing[s])
            worth[s] = p->GetMoney();
    }
    const auto seatOf = [&](const cTQPlayerState* p)
    { return p && p->GetPlayerID() >= 0 && p->GetPlayerID() < seats ? p->GetPlayerID() : -1; };
    for (s32 i = 0; i < kNumProperties; ++i)
    {
        const cTQPropertyTile* property = m_pGameState->GetProperty(i);
        if (!property)
            continue;
        const cTQPlayerState* after = trade.mGetPropertiesList.Contains(i)    ? m_pPlayer
                                      : trade.mGivePropertiesList.Contains(i) ? other
                                                                              : property->GetOwner();
        const cTQTenura* group = property->GetTenura();
        const s32 g = group ? static_cast<s32>(group->GetTenuraIndex()) : -1;
        if (g >= 0 && g < kNumGroups)
            groupSize[g] = group->GetNumProperties();
        const s32 s = seatOf(after);
        if (s >= 0 && playing[s])
        {
            worth[s] += static_cast<s64>(property->m_Value) -
                        (property->IsMortgaged() ? property->m_MortgageValue : 0) +
                        property->GetBuildingWorth();
            if (g >= 0 && g < kNumGroups)
                ++count[s][g];
        }
        const s32 now = seatOf(property->GetOwner());
        if (now >= 0 && g >= 0 && g < kNumGroups)
            ++countNow[now][g];
    }
    const s32 me = seatOf(m_pPlayer);
    const s32 them = seatOf(other);
    if (me < 0 || them < 0)
        return false;
    worth[me] -= trade.mGiveCash;
    worth[them] += trade.mGiveCash;
    s32 held[kNumSeats] = {};
    s32 heldNow[kNumSeats] = {};
    for (s32 s = 0; s < seats; ++s)
        for (s32 g = 0; g < kNumGroups; ++g)
        {
            held[s] += groupSize[g] > 0 && count[s][g] >= groupSize[g] ? 1 : 0;
            heldNow[s] += groupSize[g] > 0 && countNow[s][g] >= groupSize[g] ? 1 : 0;
        }

    bool threshold = m_pGameState->GetNumRoundsInGame() >= 1 &&
                     m_pGameState->GetCurrentTurnIndex() >= m_pGameState->GetNumRoundsInGame();
    for (s32 s = 0; s < seats; ++s)
    {
        if (!playing[s])
            continue;
        threshold = threshold || (rules->mNumTenuries > 0 && held[s] >= rules->mNumTenuries) ||
                    (rules->mNumTotalWorth > 0 && worth[s] >= rules->mNumTotalWorth);
    }
    const bool mostGroups = rules->mWinCondition == WIN_MOSTTENURIES;
    if (threshold)
    {
        if (mostGroups && held[them] < held[me])
            return false;
        if (mostGroups && held[them] > held[me])
            return true;
        for (s32 s = 0; s < seats; ++s)
            if (s != me && playing[s] && worth[s] >= worth[me])
                return true;
        return false;
    }

    s32 leader = -1;
    const f32 progress = m_pGameState->GetGameCompletedProportion(leader, meId);
    if (progress < kLateGameProportion || leader != otherId)
        return false;
    if (mostGroups)
        return held[me] < heldNow[me] || held[them] > heldNow[them];
    const s64 myGain = worth[me] - m_pPlayer->GetTotalWorth();
    const s64 theirGain = worth[them] - other->GetTotalWorth();
    return myGain < theirGain;
}

bool cTQCAIClient::IsAcceptableTradeOffer(const cTradeOffer& offer) const
{
    for (const cTQPropertyTile* recent : maTradeOffers)
        if (recent && recent == offer.mpTradeGetProperty)
            return false;
    return true;
}

void cTQCAIClient::AddToTradeOfferHistory(const cTradeOffer& offer)
{
    for (s32 i = kTradeHistorySize - 1; i > 0; --i)
        maTradeOffers[i] = maTradeOffers[i - 1];
    maTradeOffers[0] = offer.mpTradeGetProperty;
}

f32 cTQCAIClient::GetMyProfitMargin() const
{
    const sTQPersonalityData& p = *Personality();
    const f32 percent = m_eDifficultyLevel == ePT_EasyAI     ? p.m_TradeProfitMarginPercentageEasy
                        : m_eDifficultyLevel == ePT_MediumAI ? p.m_TradeProfitMarginPercentageMedium
                                                             : p.m_TradeProfitMarginPercentageHard;
    return percent / 100.0f;
}

f32 cTQCAIClient::GetMyGetTradeBalanceProfitMultiple() const
{
    const sTQPersonalityData& p = *Personality();
    return m_eDifficultyLevel == ePT_EasyAI     ? p.m_TradeBalanceProfitMultipleEasy
           : m_eDifficultyLevel == ePT_MediumAI ? p.m_TradeBalanceProfitMultipleMedium
                                                : p.m_TradeBalanceProfitMultipleHard;
}

s32 cTQCAIClient::GetTradeOfferInput()
{
    TransactionHelper::sCTradeOffer offer;
    const bool read = TransactionHelper::Get(m_CurrentPacket.mData, offer) == ePayloadResult::Ok;
    const bool toMe =
        read && m_pPlayer && offer.bOffer && static_cast<s32>(offer.ToPlayerID) == m_pPlayer->GetPlayerID();
    if (!m_WaitingOnTimer)
    {
        m_Timer.Start(kOfferPauseSeconds);
        m_WaitingOnTimer = true;
        if (toMe && m_pGameState)
        {
            const cTQPlayerState* proposer =
                m_pGameState->GetPlayer(static_cast<s32>(std::min<u32>(offer.FromPlayerID, 0x7fffffffu)));
            const u32 lists =
                (offer.GivePropertyList | offer.WantPropertyList) & cTQCAIClient::kAllProperties;
            s64 value = 0;
            s32 properties = 0;
            for (s32 i = 0; i < kNumProperties; ++i)
                if (const cTQPropertyTile* p = m_pGameState->GetProperty(i); p && (lists >> i & 1u) != 0)
                {
                    ++properties;
                    value += cTQCAITradeWorth::TradeValue(*p, cTQCAITradeWorth::MortgageRate(m_pGameState));
                }
            const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
            const s64 cards = offer.NumGOJ < 0 ? -static_cast<s64>(offer.NumGOJ) : offer.NumGOJ;
            value += cards * (rules ? rules->mBailAmount : 0);
            value += offer.Money < 0 ? -static_cast<s64>(offer.Money) : offer.Money;
            const char* text =
                properties > 0 ? "T_TradeContemplatedNoWorth" : "T_TradeContemplatedNoProperty";
            const s32 shown = static_cast<s32>(std::min<s64>(value, 0x7fffffff));
            HudPopups::Show(text,
                            {Locale::StringParam(m_pPlayer->GetName()),
                             Locale::StringParam(proposer ? proposer->GetName() : nullptr),
                             Locale::IntParam(properties), Locale::MoneyParam(shown)},
                            static_cast<u32>(kContemplatePopupSeconds));
            char me[64];
            char from[64];
            NarrowName(m_pPlayer->GetName(), me);
            NarrowName(proposer ? proposer->GetName() : nullptr, from);
            SceneLog::Write("hud message-popup %s [%s,%s,%d,%lld] %.0fs", text, me, from,
                            static_cast<int>(properties), static_cast<long long>(value),
                            static_cast<double>(kContemplatePopupSeconds));
        }
        return -1;
    }
    if (m_Timer.IsRunning())
        return -1;
    m_WaitingOnTimer = false;
    if (!toMe)
        return 1;
    if (iTQPresenterClients* view = iTQPresenterClients::GetInstalled(); view != nullptr)
        view->ClearGameMessage();
    CheckOffer();
    m_CurrentTransaction = kNoTransaction;
    return -1;
}

} // namespace Tenz
