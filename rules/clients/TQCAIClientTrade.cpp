// The computer's trading: it values a trade for itself and for the other side
// through the personality's property valuation (colour groups completed or
// broken, buildings kept or sold), pads a trade with cards, cash or further
// properties until both sides gain enough, refuses trades that would let the
// other player win, and keeps a short history of its recent targets so that it
// does not pester a player over the same property.
//
// A trade is held from this player's side: mGiveCash and mGiveJailCards are
// what this player gives (negative: receives). On the wire (the trade record)
// the proposer's money and cards have the opposite sign: Money > 0 is paid by
// the receiver, NumGOJ > 0 passes from the receiver.
#include <algorithm>
#include <bit>

#include "foundation/core/SceneLog.h"
#include "rules/TransactionHelper.h"
#include "rules/clients/PresenterClients.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/state/BoardVersion.h"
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
constexpr u32 kPropertyMask = (1u << cTQCAIClient::kNumProperties) - 1u;
// A kept trade value's key holds the property (5 bits), the opponent's seat
// (2 bits) and both lists within the property's group (28 bits each).
static_assert(cTQCAIClient::kNumProperties <= 28);
static_assert(cTQCAIClient::kNumSeats <= 4);
// A group's holdings code gives each member 7 bits (its owner's code, 0-3 a
// seat, 4 the bank, 5 anyone else, in bits 4-6; mortgaged in bit 3; the
// building level in bits 0-2), the members in one 32-bit word.
static_assert(cTQTenura::kMaxProperties * 7 <= 32);
static_assert(cTQPropertyTile::kTopLevel < 8);
constexpr s32 kNumGroups = static_cast<s32>(cTQTenura::kNumGroups);

s32 Trunc(f32 value)
{
    return cTQCAIClient::Truncate(value);
}

s32 Premium(const sTQPersonalityData& p)
{
    return Trunc(p.m_TradePropertyMagnatePremium);
}

bool InGame(const cTQPlayerState* player)
{
    return player && !player->IsBanker() && player->GetPlayerStatus() != ePS_Bankrupt &&
           player->GetPlayerStatus() != ePS_Inactive;
}

// A property's worth in a trade: its price, less what lifting its mortgage costs.
s64 TradeValue(const cTQPropertyTile& property, s32 mortgageRate)
{
    return static_cast<s64>(property.m_Value) -
           (property.IsMortgaged() ? property.GetUnMortgageValue(mortgageRate) : 0);
}

// Whether the list holds at least n properties.
bool AtLeast(cTQC_PropertyList list, s32 n)
{
    u32 left = list.m_PropertyList;
    for (; n > 1 && left != 0; --n)
        left &= left - 1;
    return n <= 0 || left != 0;
}

s32 MortgageRate(const cTQCGameState* game)
{
    const cTenuraProfile::ClassicRuleSet* rules = game ? game->GetRuleSet() : nullptr;
    return rules ? rules->mMortgageRate : 0;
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

namespace
{

// One valuation of a trade's lists between me and the other side: what each
// property adds to my value and to the other's. A property's part depends on
// the owners of its group, its own building level and mortgage and the lists
// within the group only.
struct sValuation
{
    cTQCAIClient& me;
    cTQPlayerState* mine;
    cTQPlayerState* other;
    cTQCGameState& game;
    cTQC_PropertyList get;
    cTQC_PropertyList give;
    // What the parts read of the rules and the lists as owners, once a part
    // is worked out.
    bool prepared = false;
    s32 rate = 0;
    bool tradeImproved = false;
    cTQPlayerState::sWhatIf whatIfs[2];

    sValuation(cTQCAIClient& client, cTQPlayerState* other_, cTQC_PropertyList get_, cTQC_PropertyList give_)
        : me(client), mine(client.m_pPlayer), other(other_), game(*client.m_pGameState), get(get_),
          give(give_)
    {
    }

    void Prepare()
    {
        const cTenuraProfile::ClassicRuleSet* rules = game.GetRuleSet();
        rate = MortgageRate(&game);
        tradeImproved = rules && rules->mTradeImproved;
        whatIfs[0].mWhatIfOwner = mine;
        whatIfs[0].mWhatIfProperties = get;
        whatIfs[1].mWhatIfOwner = other;
        whatIfs[1].mWhatIfProperties = give;
        prepared = true;
    }

    [[nodiscard]] const cTQPlayerState* EffectiveOwner(const cTQPropertyTile& p) const
    {
        if (get.Contains(p.GetPropertyIndex()))
            return mine;
        if (give.Contains(p.GetPropertyIndex()))
            return other;
        return p.GetOwner();
    }

    // What every member of one group shares in Add: whether any member
    // changes hands, and how the group stands for each side after the trade.
    struct sGroupAfter
    {
        bool changesHands = false;
        cTQPlayerState::sGroupStanding mine;
        cTQPlayerState::sGroupStanding other;
    };

    [[nodiscard]] sGroupAfter GroupAfter(const cTQTenura& group)
    {
        if (!prepared)
            Prepare();
        sGroupAfter after;
        const cTQPlayerState* banker = game.GetBanker();
        for (s32 m = 0; m < group.GetNumProperties(); ++m)
            if (const cTQPropertyTile* member = group.GetProperty(m))
            {
                const cTQPlayerState* owner = EffectiveOwner(*member);
                after.changesHands = after.changesHands || owner != member->GetOwner();
                after.mine.Count(member, owner, mine, banker);
                after.other.Count(member, owner, other, banker);
            }
        return after;
    }

    // Adds what property i adds to my value and to the other's; shared, its
    // group's part of that worked out once (the property a member of it).
    void Add(const cTQPropertyTile& property, s32 i, s64& toMe, s64& toOpponent,
             const sGroupAfter* shared = nullptr)
    {
        if (!prepared)
            Prepare();
        bool changesHands = false;
        if (shared != nullptr)
            changesHands = shared->changesHands;
        else if (const cTQTenura* group = property.GetTenura())
        {
            for (s32 m = 0; m < group->GetNumProperties(); ++m)
                if (const cTQPropertyTile* member = group->GetProperty(m))
                    changesHands = changesHands || EffectiveOwner(*member) != member->GetOwner();
        }
        else
        {
            changesHands = EffectiveOwner(property) != property.GetOwner();
        }
        const bool sellBuildings = changesHands && !tradeImproved;
        Before(property, i, sellBuildings, toMe, toOpponent);
        After(property, sellBuildings, shared, toMe, toOpponent);
    }

    // What property i is worth to its owner now, taken off (its buildings
    // sold back when they are).
    void Before(const cTQPropertyTile& property, s32 i, bool sellBuildings, s64& toMe, s64& toOpponent)
    {
        const cTQPlayerState* owner = property.GetOwner();
        if (owner != mine && owner != other)
            return;
        cTQPlayerState* who = owner == mine ? mine : other;
        const s64 unmortgage = property.IsMortgaged() ? property.GetUnMortgageValue(rate) : 0;
        const s64 before = Trunc(me.StandingWorth(*who, property, i) * static_cast<f32>(property.m_Value)) -
                           unmortgage + property.GetBuildingWorth();
        (owner == mine ? toMe : toOpponent) -= before;
        if (sellBuildings && property.GetLevel() > 0) // without buildings there is nothing to sell
            (owner == mine ? toMe : toOpponent) += property.GetHousesValue();
    }

    // What the property is worth to its owner after the trade, added.
    void After(const cTQPropertyTile& property, bool sellBuildings, const sGroupAfter* shared, s64& toMe,
               s64& toOpponent)
    {
        const cTQPlayerState* after = EffectiveOwner(property);
        if (after != mine && after != other)
            return;
        cTQPlayerState* who = after == mine ? mine : other;
        const f32 worth =
            shared != nullptr
                ? who->WorthFactorInGroup(&property, after, after == mine ? shared->mine : shared->other)
                : who->WorthFactorOfProperty(&property, false, whatIfs, 2);
        const s64 unmortgage = property.IsMortgaged() ? property.GetUnMortgageValue(rate) : 0;
        s64 value = Trunc(worth * static_cast<f32>(property.m_Value)) - unmortgage;
        if (!sellBuildings)
            value += property.GetBuildingWorth();
        (after == mine ? toMe : toOpponent) += value;
    }

    // What the group whose lowest member is first adds, kept while the
    // group's holdings stand as the running check found them.
    void AddGroup(cTQCAIClient::sTradeValues& kept, s32 first, s64& toMe, s64& toOpponent)
    {
        const u32 members = kept.m_GroupMask[first];
        const u32 holdings = kept.m_GroupHoldings[first];
        const u64 key = static_cast<u64>(first) | static_cast<u64>(other->GetPlayerID()) << 5 |
                        static_cast<u64>(get.m_PropertyList & members) << 7 |
                        static_cast<u64>(give.m_PropertyList & members) << 35;
        // The holdings pick the slot too: a group's earlier holdings, come
        // back, find their parts again.
        cTQCAIClient::sTradeValues::sEntry& e =
            kept.Slot(key ^ static_cast<u64>(holdings) * 0xD6E8FEB86659FD93ull);
        if (e.m_Stamp != kept.m_Stamp || e.m_Key != key || e.m_Holdings != holdings)
        {
            e.m_ToMe = 0;
            e.m_ToOpponent = 0;
            // The kept groups are closed: every member listed in its group, the
            // mask holding just those members.
            const cTQTenura* group = kept.m_GroupsKept ? game.GetProperty(first)->GetTenura() : nullptr;
            const sGroupAfter shared = group ? GroupAfter(*group) : sGroupAfter{};
            const u32 moved = (get.m_PropertyList | give.m_PropertyList) & members;
            const s32 seat = other->GetPlayerID();
            if (group != nullptr && moved != 0 && (moved & (moved - 1)) == 0 &&
                (get.m_PropertyList & give.m_PropertyList & moved) == 0 && seat >= 0 &&
                seat < cTQCAIClient::kNumSeats)
            {
                // One member moves: what the members are worth to their
                // owners now is the same whichever it is, kept per seat.
                const bool sellBuildings = shared.changesHands && !tradeImproved;
                cTQCAIClient::sTradeValues::sKeptPart& b = kept.m_BeforePart[seat][first];
                if (b.m_Stamp != kept.m_Stamp || b.m_Holdings != holdings || b.m_Variant != sellBuildings)
                {
                    b = {kept.m_Stamp, holdings, sellBuildings, 0, 0, 0};
                    for (u32 m = members; m != 0; m &= m - 1)
                    {
                        const s32 i = std::countr_zero(m);
                        Before(*game.GetProperty(i), i, sellBuildings, b.m_ToMe, b.m_ToOpponent);
                    }
                }
                e.m_ToMe = b.m_ToMe;
                e.m_ToOpponent = b.m_ToOpponent;
                for (u32 m = members; m != 0; m &= m - 1)
                    After(*game.GetProperty(std::countr_zero(m)), sellBuildings, &shared, e.m_ToMe,
                          e.m_ToOpponent);
            }
            else
            {
                for (u32 m = members; m != 0; m &= m - 1)
                {
                    const s32 i = std::countr_zero(m);
                    Add(*game.GetProperty(i), i, e.m_ToMe, e.m_ToOpponent, group ? &shared : nullptr);
                }
            }
            e.m_Key = key;
            e.m_Holdings = holdings;
            e.m_Stamp = kept.m_Stamp;
        }
        toMe += e.m_ToMe;
        toOpponent += e.m_ToOpponent;
    }
};

// What the listed properties' count adds through the personalities' premium.
void AddPremiums(cTQCAIClient& me, const cTQPlayerState& other, s64 count, s64& forMe, s64& forOpponent)
{
    forMe += count * Premium(*me.Personality());
    if (other.m_pPersonalitySettings)
        forOpponent += -count * Premium(*other.m_pPersonalitySettings);
}

// The same for a kept valuation, from the premiums read once a check.
void AddKeptPremiums(cTQCAIClient& me, const cTQPlayerState& other, s64 count, s64& forMe, s64& forOpponent)
{
    const cTQCAIClient::sStandingWorth* standing = me.m_pStandingWorth;
    const s32 seat = other.GetPlayerID();
    if (standing == nullptr || seat < 0 || seat >= cTQCAIClient::kNumSeats ||
        standing->m_KeptWith[seat] != &other)
    {
        AddPremiums(me, other, count, forMe, forOpponent);
        return;
    }
    forMe += count * standing->m_MyPremium[seat];
    forOpponent += -count * standing->m_OpponentPremium[seat];
}

cTQCAIClient::sTradeValues::sTrade WholeTradeKey(const cTQCAIClient::sTradeValues& kept,
                                                 cTQC_PropertyList get, cTQC_PropertyList give,
                                                 const cTQPlayerState& other)
{
    cTQCAIClient::sTradeValues::sTrade key;
    key.m_Stamp = kept.m_TradeStamp;
    key.m_Get = get.m_PropertyList;
    key.m_Give = give.m_PropertyList;
    key.m_Opponent = other.GetPlayerID();
    return key;
}

cTQCAIClient::sTradeSums SumsOf(const cTQCAIClient::sTradeValues::sTrade& whole)
{
    return {whole.m_ForMe, whole.m_ForOpponent, whole.m_Received, whole.m_Given};
}

void Keep(cTQCAIClient::sTradeValues::sTrade& whole, const cTQCAIClient::sTradeValues::sTrade& key,
          const cTQCAIClient::sTradeSums& sums)
{
    whole = key;
    whole.m_ForMe = sums.m_ForMe;
    whole.m_ForOpponent = sums.m_ForOpponent;
    whole.m_Received = sums.m_Received;
    whole.m_Given = sums.m_Given;
}

// What the trade's cash and cards move from me to the other.
s64 Goods(const cTQCAIClient::cTradeFleshedOut& trade)
{
    return static_cast<s64>(trade.mGiveCash) +
           static_cast<s64>(trade.mGiveJailCards) * cTQCAIClient::smGOOJValue;
}

// The offer's properties on the trade's lists, and the lists held to the board.
void ListOfferedProperties(cTQCAIClient::cTradeFleshedOut& trade)
{
    if (trade.mpTradeGetProperty)
        trade.mGetPropertiesList.Add(trade.mpTradeGetProperty->GetPropertyIndex());
    if (trade.mpTradeGiveProperty)
        trade.mGivePropertiesList.Add(trade.mpTradeGiveProperty->GetPropertyIndex());
    trade.mGetPropertiesList.m_PropertyList &= kPropertyMask;
    trade.mGivePropertiesList.m_PropertyList &= kPropertyMask;
}

void SetValues(cTQCAIClient::cTradeFleshedOut& trade, const cTQCAIClient::sNetValues& values)
{
    trade.mNetValueForMe = values.m_NetValueForMe;
    trade.mNetValueForOpponent = values.m_NetValueForOpponent;
    trade.mTradeOverallSize = values.m_TradeOverallSize;
}

// The values of a trade with these sums and goods.
cTQCAIClient::sNetValues Finish(const cTQCAIClient::sTradeSums& sums, s64 goods)
{
    return {SaturateS32(sums.m_ForMe - goods), SaturateS32(sums.m_ForOpponent + goods),
            SaturateS32(std::max(sums.m_Received, sums.m_Given))};
}

// What the property at index adds to a kept trade with other (at seat, a seat
// index) in which it is the only member of its group listed, on my give list
// or my get list: kept by seat and property while its group's holdings stand.
const cTQCAIClient::sTradeValues::sKeptPart& AlonePart(cTQCAIClient& me, cTQPlayerState* other, s32 seat,
                                                       s32 index, bool gives)
{
    cTQCAIClient::sTradeValues& kept = me.m_TradeValues;
    cTQCAIClient::sTradeValues::sKeptPart& part = kept.m_AlonePart[seat][index];
    const s32 first = std::countr_zero(kept.m_GroupMask[index]);
    const u32 holdings = kept.m_GroupHoldings[first];
    if (part.m_Stamp != kept.m_Stamp || part.m_Holdings != holdings || part.m_Variant != gives)
    {
        cTQC_PropertyList alone;
        alone.Add(index);
        s64 toMe = 0;
        s64 toOpponent = 0;
        sValuation(me, other, gives ? cTQC_PropertyList{} : alone, gives ? alone : cTQC_PropertyList{})
            .AddGroup(kept, first, toMe, toOpponent);
        part = {
            kept.m_Stamp, holdings,
            gives,        toMe,
            toOpponent,   TradeValue(*me.m_pGameState->GetProperty(index), MortgageRate(me.m_pGameState))};
    }
    return part;
}

} // namespace

bool cTQCAIClient::KeepsTradeValues(const cTradeFleshedOut& trade)
{
    const cTQPlayerState* other = trade.mpTradeWithPlayer;
    if (m_pStandingWorth == nullptr || !m_pPlayer || !other || !m_pGameState)
        return false;
    const s32 seat = other->GetPlayerID();
    if (seat < 0 || seat >= kNumSeats)
        return false;
    if (m_pStandingWorth->m_KeptWith[seat] == other)
        return m_TradeValues.m_GroupsKept;
    if (m_pGameState->GetPlayer(seat) != other ||
        m_pGameState->GetPlayer(m_pPlayer->GetPlayerID()) != m_pPlayer ||
        m_pPlayer->m_pGameState != m_pGameState || other->m_pGameState != m_pGameState)
        return false;
    RefreshTradeValues();
    m_pStandingWorth->m_KeptWith[seat] = other;
    m_pStandingWorth->m_MyPremium[seat] = Premium(*Personality());
    m_pStandingWorth->m_OpponentPremium[seat] =
        other->m_pPersonalitySettings ? Premium(*other->m_pPersonalitySettings) : 0;
    return m_TradeValues.m_GroupsKept;
}

void cTQCAIClient::RefreshTradeValues()
{
    if (m_pStandingWorth == nullptr || m_pStandingWorth->m_TradeValuesChecked || !m_pPlayer || !m_pGameState)
        return;
    m_TradeValues.Refresh(*m_pGameState, m_pPlayer);
    m_pStandingWorth->m_TradeValuesChecked = true;
}

void cTQCAIClient::KeptTradeSums(const cTradeFleshedOut& trade, sTradeSums& sums)
{
    const sTradeValues::sTrade key = WholeTradeKey(m_TradeValues, trade.mGetPropertiesList,
                                                   trade.mGivePropertiesList, *trade.mpTradeWithPlayer);
    sTradeValues::sTrade& whole = m_TradeValues.TradeSlot(key);
    if (whole.SameTrade(key))
    {
        sums = SumsOf(whole);
        return;
    }
    sValuation v(*this, trade.mpTradeWithPlayer, trade.mGetPropertiesList, trade.mGivePropertiesList);
    const s32 rate = MortgageRate(m_pGameState);
    const s32 seat = v.other->GetPlayerID();
    const u32 listed = v.get.m_PropertyList | v.give.m_PropertyList;
    sums = sTradeSums{};
    AddKeptPremiums(*this, *v.other,
                    std::popcount(v.get.m_PropertyList) -
                        std::popcount(v.give.m_PropertyList & ~v.get.m_PropertyList),
                    sums.m_ForMe, sums.m_ForOpponent);
    for (u32 groups = listed; groups != 0;)
    {
        const u32 members = m_TradeValues.m_GroupMask[std::countr_zero(groups)];
        groups &= ~members;
        const u32 inGroup = listed & members;
        if ((inGroup & (inGroup - 1)) == 0 && (inGroup & v.get.m_PropertyList & v.give.m_PropertyList) == 0 &&
            seat >= 0 && seat < kNumSeats)
        {
            // The group's only listed member: its kept part alone.
            const s32 i = std::countr_zero(inGroup);
            const bool gives = !v.get.Contains(i);
            const sTradeValues::sKeptPart& part = AlonePart(*this, v.other, seat, i, gives);
            (gives ? sums.m_Given : sums.m_Received) += part.m_Worth;
            sums.m_ForMe += part.m_ToMe;
            sums.m_ForOpponent += part.m_ToOpponent;
            continue;
        }
        for (u32 m = inGroup; m != 0; m &= m - 1)
        {
            const s32 i = std::countr_zero(m);
            (v.get.Contains(i) ? sums.m_Received : sums.m_Given) +=
                TradeValue(*m_pGameState->GetProperty(i), rate);
        }
        v.AddGroup(m_TradeValues, std::countr_zero(members), sums.m_ForMe, sums.m_ForOpponent);
    }
    Keep(whole, key, sums);
}

void cTQCAIClient::ValueWithProperty(const cTradeFleshedOut& trade, const sTradeSums& sums, s32 index,
                                     cTradeFleshedOut& out)
{
    const sNetValues values = ValuesWithProperty(trade, sums, index);
    out = trade;
    (m_pGameState->GetProperty(index)->GetOwner() == m_pPlayer ? out.mGivePropertiesList
                                                               : out.mGetPropertiesList)
        .Add(index);
    SetValues(out, values);
}

cTQCAIClient::sNetValues cTQCAIClient::ValuesWithProperty(const cTradeFleshedOut& trade,
                                                          const sTradeSums& sums, s32 index)
{
    return Finish(SumsWithProperty(trade, sums, index), Goods(trade));
}

cTQCAIClient::sTradeSums cTQCAIClient::SumsWithProperty(const cTradeFleshedOut& trade, const sTradeSums& sums,
                                                        s32 index)
{
    const cTQPropertyTile& property = *m_pGameState->GetProperty(index);
    const bool gives = property.GetOwner() == m_pPlayer;
    cTQPlayerState* other = trade.mpTradeWithPlayer;
    sTradeSums with = sums;
    AddKeptPremiums(*this, *other, gives ? -1 : 1, with.m_ForMe, with.m_ForOpponent);
    const u32 members = m_TradeValues.m_GroupMask[index];
    const s32 first = std::countr_zero(members);
    const u32 listed = trade.mGetPropertiesList.m_PropertyList | trade.mGivePropertiesList.m_PropertyList;
    const s32 seat = other->GetPlayerID();
    if ((listed & members) == 0 && seat >= 0 && seat < kNumSeats)
    {
        // No other member of its group is listed: its group's part with it
        // alone listed.
        const sTradeValues::sKeptPart& part = AlonePart(*this, other, seat, index, gives);
        (gives ? with.m_Given : with.m_Received) += part.m_Worth;
        with.m_ForMe += part.m_ToMe;
        with.m_ForOpponent += part.m_ToOpponent;
        return with;
    }
    (gives ? with.m_Given : with.m_Received) += TradeValue(property, MortgageRate(m_pGameState));
    cTQC_PropertyList get = trade.mGetPropertiesList;
    cTQC_PropertyList give = trade.mGivePropertiesList;
    (gives ? give : get).Add(index);
    // The property's group is valued again with the new lists.
    if ((listed & members) != 0)
    {
        s64 toMe = 0;
        s64 toOpponent = 0;
        sValuation(*this, other, trade.mGetPropertiesList, trade.mGivePropertiesList)
            .AddGroup(m_TradeValues, first, toMe, toOpponent);
        with.m_ForMe -= toMe;
        with.m_ForOpponent -= toOpponent;
    }
    sValuation(*this, other, get, give).AddGroup(m_TradeValues, first, with.m_ForMe, with.m_ForOpponent);
    return with;
}

void cTQCAIClient::cTradeFleshedOut::RecalculateValues(cTQCAIClient* me, bool)
{
    cTQPlayerState* mine = me ? me->m_pPlayer : nullptr;
    cTQPlayerState* other = mpTradeWithPlayer;
    cTQCGameState* game = me ? me->m_pGameState : nullptr;
    if (!mine || !other || !game)
    {
        mNetValueForMe = 0;
        mNetValueForOpponent = 0;
        mTradeOverallSize = 0;
        return;
    }
    ListOfferedProperties(*this);

    // Kept while a trade check or an offer's answer runs, and from one to the
    // next: whole trades (without cash and cards) while the board's holdings
    // stand, and what each group of properties adds to one while its own
    // holdings stand.
    if (me->KeepsTradeValues(*this))
    {
        sTradeSums sums;
        me->KeptTradeSums(*this, sums);
        SetValues(*this, Finish(sums, Goods(*this)));
        return;
    }

    // The lists, their values and every property whose group they touch (the
    // sums are whole numbers: the order they are taken in does not matter).
    sValuation v(*me, other, mGetPropertiesList, mGivePropertiesList);
    v.Prepare();
    u32 affected = 0;
    s64 received = 0;
    s64 given = 0;
    s64 n = 0;
    for (u32 listed = mGetPropertiesList.m_PropertyList | mGivePropertiesList.m_PropertyList; listed != 0;
         listed &= listed - 1)
    {
        const s32 i = std::countr_zero(listed);
        const bool gets = mGetPropertiesList.Contains(i);
        const cTQPropertyTile* property = game->GetProperty(i);
        if (!property)
            continue;
        n += gets ? 1 : -1;
        (gets ? received : given) += TradeValue(*property, v.rate);
        affected |= 1u << i;
        if (const cTQTenura* group = property->GetTenura())
            for (s32 m = 0; m < group->GetNumProperties(); ++m)
                if (const cTQPropertyTile* member = group->GetProperty(m))
                    if (member->GetPropertyIndex() >= 0 && member->GetPropertyIndex() < kNumProperties)
                        affected |= 1u << member->GetPropertyIndex();
    }
    mTradeOverallSize = SaturateS32(std::max(received, given));

    const s64 goods = static_cast<s64>(mGiveCash) + static_cast<s64>(mGiveJailCards) * smGOOJValue;
    s64 forOpponent = goods;
    s64 forMe = -goods;
    AddPremiums(*me, *other, n, forMe, forOpponent);
    for (; affected != 0; affected &= affected - 1)
    {
        const s32 i = std::countr_zero(affected);
        if (const cTQPropertyTile* property = game->GetProperty(i))
            v.Add(*property, i, forMe, forOpponent);
    }
    mNetValueForMe = SaturateS32(forMe);
    mNetValueForOpponent = SaturateS32(forOpponent);
}

void cTQCAIClient::sTradeValues::Refresh(const cTQGameState& game, const cTQPlayerState* mine)
{
    const cTenuraProfile::ClassicRuleSet* rules = game.GetRuleSet();
    const bool hasRules = rules != nullptr;
    const s32 mortgageRate = hasRules ? rules->mMortgageRate : 0;
    const s32 sellRate = hasRules ? rules->mSellHouseRate : 0;
    const s32 winCondition = hasRules ? static_cast<s32>(rules->mWinCondition) : 0;
    const bool tradeImproved = hasRules && rules->mTradeImproved;
    bool same = m_Stamp != 0 && &game == m_pGame && sBoardVersion::GetLayout() == m_Layout &&
                mine == m_pMine && m_CardValue == smGOOJValue && hasRules == m_HasRules &&
                mortgageRate == m_MortgageRate && sellRate == m_SellRate && winCondition == m_WinCondition &&
                tradeImproved == m_TradeImproved;
    for (s32 seat = 0; seat < kNumSeats; ++seat)
    {
        const cTQPlayerState* p = game.GetPlayer(seat);
        const sTQPersonalityData* personality = p ? p->m_pPersonalitySettings : nullptr;
        const s32 difficulty = p ? p->m_eAIDifficultyLevel : -1;
        // A difficulty resolved since is the one every value kept since read:
        // each valuation by a seat resolves that seat's.
        const bool resolved = m_Difficulty[seat] == cTQPlayerState::kUnresolvedDifficulty &&
                              difficulty >= 0 && difficulty != cTQPlayerState::kUnresolvedDifficulty;
        same = same && personality == m_pPersonality[seat] && (difficulty == m_Difficulty[seat] || resolved);
        m_pPersonality[seat] = personality;
        m_Difficulty[seat] = difficulty;
    }
    bool held = same;
    bool onBoard = true;
    u32 relevelled = 0;
    u32 changed = 0;
    for (s32 i = 0; i < kNumProperties; ++i)
    {
        const cTQPropertyTile* property = game.GetProperty(i);
        onBoard = onBoard & (property && property->m_pGameState == &game);
        const cTQPlayerState* owner = property ? property->GetOwner() : nullptr;
        const s32 level = property ? property->GetLevel() : 0;
        const bool mortgaged = property && property->IsMortgaged();
        if ((owner != m_Owner[i]) | (level != m_Level[i]) | (mortgaged != m_Mortgaged[i]))
        {
            held = false;
            changed |= 1u << i;
            relevelled |= level != m_Level[i] ? 1u << i : 0u;
            m_Owner[i] = owner;
            m_Level[i] = level;
            m_Mortgaged[i] = mortgaged;
        }
    }
    m_AllOnBoard = onBoard;
    if (!held)
    {
        ++m_TradeStamp;
        // Whether a property can be traded reads the building levels of its
        // group only (with the layout and the rules as they were).
        u32 stale = kPropertyMask;
        if (same && m_GroupsKept)
        {
            stale = 0;
            for (u32 r = relevelled; r != 0; r &= r - 1)
                stale |= m_GroupMask[std::countr_zero(r)];
        }
        m_TradableKnown &= ~stale;
        m_Tradable &= ~stale;
    }
    if (!same)
        Relayout(game, mine);
    if (held || !m_GroupsKept)
        return;
    // Each group's holdings: per member, its owner's seat (4: the bank or no
    // one, 5: anyone else) and its building level and mortgage. Only the
    // groups of the changed properties are read again while the layout, the
    // seats and the bank stand.
    const cTQPlayerState* seats[kNumSeats] = {};
    for (s32 seat = 0; seat < kNumSeats; ++seat)
        seats[seat] = game.GetPlayer(seat);
    const cTQPlayerState* banker = game.GetBanker();
    u32 stale = kPropertyMask;
    if (same && banker == m_pHoldingsBanker && std::equal(seats, seats + kNumSeats, m_HoldingsSeats))
    {
        stale = 0;
        for (u32 c = changed; c != 0; c &= c - 1)
            stale |= m_GroupMask[std::countr_zero(c)];
    }
    m_pHoldingsBanker = banker;
    std::copy(seats, seats + kNumSeats, m_HoldingsSeats);
    // The seats' properties: those that changed hands, or all of them when
    // the groups are read again.
    for (u32 c = stale == kPropertyMask ? kPropertyMask : changed; c != 0; c &= c - 1)
    {
        const s32 i = std::countr_zero(c);
        for (s32 seat = 0; seat < kNumSeats; ++seat)
            m_OwnedBy[seat] = (m_OwnedBy[seat] & ~(1u << i)) |
                              (seats[seat] != nullptr && m_Owner[i] == seats[seat] ? 1u << i : 0u);
    }
    for (u32 groups = stale; groups != 0; groups &= groups - 1)
    {
        const s32 i = std::countr_zero(groups);
        if (std::countr_zero(m_GroupMask[i]) != i)
            continue;
        u32 holdings = 0;
        for (u32 m = m_GroupMask[i]; m != 0; m &= m - 1)
        {
            const s32 member = std::countr_zero(m);
            const cTQPlayerState* owner = m_Owner[member];
            u32 code = owner == banker || !owner ? 4 : 5;
            for (u32 seat = 0; code == 5 && seat < static_cast<u32>(kNumSeats); ++seat)
                code = seats[seat] == owner ? seat : 5;
            const s32 level = std::clamp(m_Level[member], 0, cTQPropertyTile::kTopLevel);
            holdings = holdings << 7 | code << 4 | static_cast<u32>(level) | (m_Mortgaged[member] ? 8u : 0u);
        }
        m_GroupHoldings[i] = holdings;
    }
}

void cTQCAIClient::sTradeValues::Relayout(const cTQGameState& game, const cTQPlayerState* mine)
{
    const cTenuraProfile::ClassicRuleSet* rules = game.GetRuleSet();
    if (m_Slots.empty())
        m_Slots.resize(kNumSlots);
    if (m_Trades.empty())
        m_Trades.resize(kNumTradeSlots);
    ++m_Stamp;
    m_pGame = &game;
    m_Layout = sBoardVersion::GetLayout();
    m_pMine = mine;
    m_CardValue = smGOOJValue;
    m_HasRules = rules != nullptr;
    m_MortgageRate = rules ? rules->mMortgageRate : 0;
    m_SellRate = rules ? rules->mSellHouseRate : 0;
    m_WinCondition = rules ? static_cast<s32>(rules->mWinCondition) : 0;
    m_TradeImproved = rules && rules->mTradeImproved;
    bool closed = true;
    for (s32 i = 0; i < kNumProperties; ++i)
    {
        const cTQPropertyTile* property = game.GetProperty(i);
        closed = closed && property != nullptr && property->GetPropertyIndex() == i;
        const cTQTenura* group = property ? property->GetTenura() : nullptr;
        u32 mask = 1u << i;
        for (s32 m = 0; group && m < group->GetNumProperties(); ++m)
        {
            const cTQPropertyTile* member = group->GetProperty(m);
            const bool fits =
                member && member->GetPropertyIndex() >= 0 && member->GetPropertyIndex() < kNumProperties;
            closed = closed && fits && member->GetTenura() == group;
            if (fits)
                mask |= 1u << member->GetPropertyIndex();
        }
        m_GroupMask[i] = mask;
    }
    // Every member of a group reads the same group.
    for (s32 i = 0; i < kNumProperties; ++i)
        for (u32 m = m_GroupMask[i]; closed && m != 0; m &= m - 1)
            closed = m_GroupMask[std::countr_zero(m)] == m_GroupMask[i];
    m_GroupsKept = closed;
}

bool cTQCAIClient::FleshOutTrade(cTradeFleshedOut& trade, s32 needMe, s32 needOpponent)
{
    cTQPlayerState* other = trade.mpTradeWithPlayer;
    // With the values kept, the sums of the trade's lists are carried from
    // round to round: cash and cards only move value between the sides.
    const bool kept = m_pPlayer && other && m_pGameState && KeepsTradeValues(trade);
    sTradeSums sums;
    const auto revalue = [&]
    {
        if (kept)
            SetValues(trade, Finish(sums, Goods(trade)));
        else
            trade.RecalculateValues(this, false);
    };
    if (kept)
    {
        ListOfferedProperties(trade);
        KeptTradeSums(trade, sums);
    }
    revalue();
    if (!m_pPlayer || !other || !m_pGameState)
        return true;
    const s32 e = Premium(*Personality()) == 0 ? 1 : 3;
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
        const s64 goods = Goods(trade);
        cTradeFleshedOut trial;
        const u32 listed = trade.mGetPropertiesList.m_PropertyList | trade.mGivePropertiesList.m_PropertyList;
        // A property alone in its group adds its kept part and the premiums.
        const s32 seat = other->GetPlayerID();
        const sTradeValues::sKeptPart* parts = kept ? m_TradeValues.m_AlonePart[seat] : nullptr;
        const s64 myPremium = kept ? m_pStandingWorth->m_MyPremium[seat] : 0;
        const s64 theirPremium = kept ? m_pStandingWorth->m_OpponentPremium[seat] : 0;
        u32 open = TradableProperties() & ~listed;
        // With the values kept, only the two sides' properties, known from the
        // holdings the running check read.
        const s32 mySeat = m_pPlayer->GetPlayerID();
        const bool owners = kept && mySeat >= 0 && mySeat < kNumSeats &&
                            m_TradeValues.m_HoldingsSeats[mySeat] == m_pPlayer &&
                            m_TradeValues.m_HoldingsSeats[seat] == other;
        if (owners)
            open &= m_TradeValues.m_OwnedBy[mySeat] | m_TradeValues.m_OwnedBy[seat];
        for (; open != 0; open &= open - 1)
        {
            const s32 i = std::countr_zero(open);
            const cTQPlayerState* owner =
                owners ? ((m_TradeValues.m_OwnedBy[mySeat] >> i & 1u) != 0 ? m_pPlayer : other)
                       : m_pGameState->GetProperty(i)->GetOwner();
            if (owner != m_pPlayer && owner != other)
                continue;
            if (kept)
            {
                const bool mine = owner == m_pPlayer;
                const u32 members = m_TradeValues.m_GroupMask[i];
                const sTradeValues::sKeptPart& part = parts[i];
                sTradeSums with = sums;
                if ((listed & members) == 0 && part.m_Stamp == m_TradeValues.m_Stamp &&
                    part.m_Holdings == m_TradeValues.m_GroupHoldings[std::countr_zero(members)] &&
                    part.m_Variant == mine)
                {
                    (mine ? with.m_Given : with.m_Received) += part.m_Worth;
                    with.m_ForMe += part.m_ToMe + (mine ? -myPremium : myPremium);
                    with.m_ForOpponent += part.m_ToOpponent + (mine ? theirPremium : -theirPremium);
                }
                else
                {
                    with = SumsWithProperty(trade, sums, i);
                }
                const s64 s =
                    short_of(SaturateS32(with.m_ForMe - goods), SaturateS32(with.m_ForOpponent + goods));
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
            const sTradeValues::sTrade key =
                WholeTradeKey(m_TradeValues, trade.mGetPropertiesList, trade.mGivePropertiesList, *other);
            Keep(m_TradeValues.TradeSlot(key), key, sums);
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

f32 cTQCAIClient::StandingWorth(cTQPlayerState& who, const cTQPropertyTile& property, s32 index)
{
    const s32 seat = who.GetPlayerID();
    if (m_pStandingWorth == nullptr || seat < 0 || seat >= kNumSeats || index < 0 || index >= kNumProperties)
        return who.WorthFactorOfProperty(&property, false, nullptr, 0);
    const u64 bit = u64{1} << index;
    f32& value = m_pStandingWorth->m_Value[seat][index];
    if ((m_pStandingWorth->m_Known[seat] & bit) == 0)
    {
        // A seat's factor of its own property reads the property's group
        // only: kept from check to check while the group's holdings stand.
        sTradeValues& kept = m_TradeValues;
        if (m_pStandingWorth->m_TradeValuesChecked && kept.m_GroupsKept && kept.m_AllOnBoard &&
            property.GetOwner() == &who && m_pGameState->GetPlayer(seat) == &who &&
            m_pGameState->GetProperty(index) == &property)
        {
            sTradeValues::sStanding& standing = kept.m_Standing[seat][index];
            const u32 holdings = kept.m_GroupHoldings[std::countr_zero(kept.m_GroupMask[index])];
            if (standing.m_Stamp != kept.m_Stamp || standing.m_Holdings != holdings)
                standing = {kept.m_Stamp, holdings, who.WorthFactorOfProperty(&property, false, nullptr, 0)};
            value = standing.m_Value;
        }
        else
        {
            value = who.WorthFactorOfProperty(&property, false, nullptr, 0);
        }
        m_pStandingWorth->m_Known[seat] |= bit;
    }
    return value;
}

u32 cTQCAIClient::TradableProperties()
{
    if (m_pStandingWorth != nullptr && m_pStandingWorth->m_TradableRead)
        return m_pStandingWorth->m_TradableAll;
    // With every property on this board each answer is kept from check to
    // check (as CanTrade keeps it); those not kept yet are read.
    RefreshTradeValues();
    if (m_pStandingWorth != nullptr && m_pStandingWorth->m_TradeValuesChecked && m_TradeValues.m_AllOnBoard)
    {
        for (u32 unread = kPropertyMask & ~m_TradeValues.m_TradableKnown; unread != 0; unread &= unread - 1)
            if (m_pGameState->GetProperty(std::countr_zero(unread))->CanTrade())
                m_TradeValues.m_Tradable |= unread & (0u - unread);
        m_TradeValues.m_TradableKnown = kPropertyMask;
        m_pStandingWorth->m_TradableRead = true;
        m_pStandingWorth->m_TradableAll = m_TradeValues.m_Tradable;
        return m_TradeValues.m_Tradable;
    }
    u32 tradable = 0;
    for (s32 i = 0; i < kNumProperties; ++i)
        if (const cTQPropertyTile* property = m_pGameState->GetProperty(i);
            property && CanTrade(*property, i))
            tradable |= 1u << i;
    if (m_pStandingWorth != nullptr)
    {
        m_pStandingWorth->m_TradableRead = true;
        m_pStandingWorth->m_TradableAll = tradable;
    }
    return tradable;
}

bool cTQCAIClient::CanTrade(const cTQPropertyTile& property, s32 index)
{
    if (m_pStandingWorth == nullptr || index < 0 || index >= kNumProperties)
        return property.CanTrade();
    // Kept from check to check while the holdings, the layout and the rules
    // stand; else for the running check only.
    RefreshTradeValues();
    const bool lasting = m_pStandingWorth->m_TradeValuesChecked && property.m_pGameState == m_pGameState &&
                         m_pGameState->GetProperty(index) == &property;
    u32& known = lasting ? m_TradeValues.m_TradableKnown : m_pStandingWorth->m_TradableKnown;
    u32& tradable = lasting ? m_TradeValues.m_Tradable : m_pStandingWorth->m_Tradable;
    const u32 bit = 1u << index;
    if ((known & bit) == 0)
    {
        known |= bit;
        if (property.CanTrade())
            tradable |= bit;
    }
    return (tradable & bit) != 0;
}

bool cTQCAIClient::CheckToTrade()
{
    if (!m_pPlayer || !m_pGameState || WillRollAgain() || m_TradesDoneThisTurn >= kMaxTradesPerTurn)
        return false;
    sStandingWorth standing;
    m_pStandingWorth = &standing;
    const bool sent = CheckToTradeOnBoard();
    m_pStandingWorth = nullptr;
    return sent;
}

bool cTQCAIClient::KeptValuesAlone(cTQPlayerState& owner, s32 index, sNetValues& values)
{
    const s32 seat = owner.GetPlayerID();
    if (m_pStandingWorth == nullptr || seat < 0 || seat >= kNumSeats || index < 0 || index >= kNumProperties)
        return false;
    cTradeFleshedOut wanted;
    wanted.mpTradeWithPlayer = &owner;
    if (m_pStandingWorth->m_KeptWith[seat] == &owner ? !m_TradeValues.m_GroupsKept
                                                     : !KeepsTradeValues(wanted))
        return false;
    sTradeValues::sSingle& single = m_TradeValues.m_Single[index];
    const u32 holdings = m_TradeValues.m_GroupHoldings[std::countr_zero(m_TradeValues.m_GroupMask[index])];
    const s64 myPremium = m_pStandingWorth->m_MyPremium[seat];
    const s64 theirPremium = m_pStandingWorth->m_OpponentPremium[seat];
    if (single.m_Stamp != m_TradeValues.m_Stamp || single.m_Holdings != holdings ||
        single.m_Opponent != seat || single.m_MyPremium != myPremium ||
        single.m_OpponentPremium != theirPremium)
    {
        values = ValuesWithProperty(wanted, sTradeSums{}, index);
        single = {m_TradeValues.m_Stamp, holdings, seat, myPremium, theirPremium, values};
        return true;
    }
    values = single.m_Values;
    return true;
}

bool cTQCAIClient::BestTradeAlone(cTradeFleshedOut& best)
{
    const u32 tradable = TradableProperties();
    sTradeValues& keptValues = m_TradeValues;
    sTradeValues::sAloneStanding seats;
    seats.m_MyPremium = Premium(*Personality());
    for (s32 seat = 0; seat < kNumSeats; ++seat)
    {
        const cTQPlayerState* p = m_pGameState->GetPlayer(seat);
        seats.m_pSeats[seat] = p;
        seats.m_Playing |= InGame(p) ? 1u << seat : 0u;
        seats.m_OnGame |= p && p->m_pGameState == m_pGameState ? 1u << seat : 0u;
        seats.m_Premium[seat] = p && p->m_pPersonalitySettings ? Premium(*p->m_pPersonalitySettings) : 0;
    }
    const auto take = [&](s32 index, const sNetValues& values)
    {
        cTQPropertyTile* property = m_pGameState->GetProperty(index);
        best = cTradeFleshedOut{};
        best.mpTradeWithPlayer = property->GetOwner();
        best.mGetPropertiesList.Add(index);
        SetValues(best, values);
        best.mpTradeGetProperty = property;
    };
    const auto eligible = [this](s32 index, s32 forMe)
    {
        cTradeOffer offer;
        offer.mpTradeGetProperty = m_pGameState->GetProperty(index);
        return IsAcceptableTradeOffer(offer) || forMe >= m_OpportunityTradeSize;
    };
    const bool lasting =
        m_pStandingWorth != nullptr && m_pStandingWorth->m_TradeValuesChecked && keptValues.m_AllOnBoard;
    bool reuse = lasting && keptValues.m_GroupsKept && keptValues.m_AloneStamp == keptValues.m_Stamp &&
                 keptValues.m_AloneStanding == seats;
    if (reuse)
    {
        // The groups whose holdings or tradable members moved since the
        // ranking was made (the kept groups are closed: the lowest member
        // left is its group's lowest).
        u32 redo = 0;
        for (u32 heads = kPropertyMask; heads != 0;)
        {
            const s32 first = std::countr_zero(heads);
            const u32 members = keptValues.m_GroupMask[first];
            heads &= ~members;
            if (keptValues.m_GroupHoldings[first] != keptValues.m_AloneHoldings[first] ||
                ((tradable ^ keptValues.m_AloneTradable) & members) != 0)
                redo |= members;
        }
        reuse = redo == 0 || RerankTradesAlone(redo, tradable, seats);
    }
    if (reuse)
    {
        for (s32 k = 0; k < keptValues.m_NumAlone; ++k)
        {
            const sTradeValues::sAlone& alone = keptValues.m_Alone[k];
            if (eligible(alone.m_Index, alone.m_Values.m_NetValueForMe))
            {
                take(alone.m_Index, alone.m_Values);
                return true;
            }
        }
        return false;
    }

    // Each property of a seat still playing, wanted alone; with the values
    // kept, its value is kept while its group's holdings stand. Only a trade
    // that would be the best so far is checked against the recent targets.
    bool found = false;
    bool ranked = lasting;
    s32 count = 0;
    cTradeFleshedOut trade;
    for (u32 open = tradable; open != 0; open &= open - 1)
    {
        const s32 i = std::countr_zero(open);
        cTQPropertyTile* property = m_pGameState->GetProperty(i);
        cTQPlayerState* owner = property->GetOwner();
        const s32 seat = owner ? owner->GetPlayerID() : -1;
        ranked = ranked && (owner == nullptr || owner->IsBanker() ||
                            (seat >= 0 && seat < kNumSeats && seats.m_pSeats[seat] == owner));
        if (!InGame(owner) || owner == m_pPlayer)
            continue;
        sNetValues values;
        const bool kept = property->GetPropertyIndex() == i && KeptValuesAlone(*owner, i, values);
        if (kept)
        {
            keptValues.m_Alone[count++] = {i, values};
        }
        else
        {
            ranked = false;
            trade = cTradeFleshedOut{};
            trade.mpTradeWithPlayer = owner;
            trade.mpTradeGetProperty = property;
            trade.RecalculateValues(this, false);
            values = {trade.mNetValueForMe, trade.mNetValueForOpponent, trade.mTradeOverallSize};
        }
        if ((found && values.m_NetValueForMe <= best.mNetValueForMe) || !eligible(i, values.m_NetValueForMe))
            continue;
        if (kept)
            take(i, values);
        else
            best = trade;
        found = true;
    }
    keptValues.m_AloneStamp = 0;
    if (ranked)
    {
        // Found in the order of the indices: equals stay in it.
        std::stable_sort(keptValues.m_Alone, keptValues.m_Alone + count,
                         [](const sTradeValues::sAlone& a, const sTradeValues::sAlone& b)
                         { return a.m_Values.m_NetValueForMe > b.m_Values.m_NetValueForMe; });
        keptValues.m_NumAlone = count;
        keptValues.m_AloneStamp = keptValues.m_Stamp;
        keptValues.m_AloneStanding = seats;
        std::copy(keptValues.m_GroupHoldings, keptValues.m_GroupHoldings + kNumProperties,
                  keptValues.m_AloneHoldings);
        keptValues.m_AloneTradable = tradable;
    }
    return found;
}

bool cTQCAIClient::RerankTradesAlone(u32 redo, u32 tradable, const sTradeValues::sAloneStanding& seats)
{
    sTradeValues& kept = m_TradeValues;
    sTradeValues::sAlone fresh[kNumProperties];
    s32 count = 0;
    for (u32 open = tradable & redo; open != 0; open &= open - 1)
    {
        const s32 i = std::countr_zero(open);
        cTQPropertyTile* property = m_pGameState->GetProperty(i);
        cTQPlayerState* owner = property->GetOwner();
        const s32 seat = owner ? owner->GetPlayerID() : -1;
        if (owner != nullptr && !owner->IsBanker() &&
            (seat < 0 || seat >= kNumSeats || seats.m_pSeats[seat] != owner))
            return false;
        if (!InGame(owner) || owner == m_pPlayer)
            continue;
        sNetValues values;
        if (property->GetPropertyIndex() != i || !KeptValuesAlone(*owner, i, values))
            return false;
        fresh[count++] = {i, values};
    }
    // The most for me first, equals by index: the order a full ranking gives.
    const auto before = [](const sTradeValues::sAlone& a, const sTradeValues::sAlone& b)
    {
        return a.m_Values.m_NetValueForMe > b.m_Values.m_NetValueForMe ||
               (a.m_Values.m_NetValueForMe == b.m_Values.m_NetValueForMe && a.m_Index < b.m_Index);
    };
    std::sort(fresh, fresh + count, before);
    sTradeValues::sAlone rest[kNumProperties];
    s32 left = 0;
    for (s32 k = 0; k < kept.m_NumAlone; ++k)
        if ((redo >> kept.m_Alone[k].m_Index & 1u) == 0)
            rest[left++] = kept.m_Alone[k];
    kept.m_NumAlone = static_cast<s32>(
        std::merge(rest, rest + left, fresh, fresh + count, kept.m_Alone, before) - kept.m_Alone);
    for (u32 heads = redo; heads != 0; heads &= ~kept.m_GroupMask[std::countr_zero(heads)])
        kept.m_AloneHoldings[std::countr_zero(heads)] = kept.m_GroupHoldings[std::countr_zero(heads)];
    kept.m_AloneTradable = (kept.m_AloneTradable & ~redo) | (tradable & redo);
    return true;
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
    s32 want = Trunc(static_cast<f32>(best.mTradeOverallSize) * m_MistakeMultiplier * GetMyProfitMargin());
    (void)FleshOutTrade(best, want, 0);
    const f32 balance = GetMyGetTradeBalanceProfitMultiple();
    if (best.mNetValueForOpponent > 0 &&
        static_cast<f32>(best.mNetValueForMe) < static_cast<f32>(best.mNetValueForOpponent) * balance)
    {
        want = Trunc(static_cast<f32>(best.mNetValueForOpponent) * balance);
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
    sStandingWorth standing;
    m_pStandingWorth = &standing;
    CheckOfferOnBoard();
    m_pStandingWorth = nullptr;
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
    trade.mGetPropertiesList.m_PropertyList = offer.GivePropertyList & kPropertyMask;
    trade.mGivePropertiesList.m_PropertyList = offer.WantPropertyList & kPropertyMask;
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
        const s32 need = Trunc(std::max(margin, balance));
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
        playing[s] = InGame(p);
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
            // The heads-up display comes with the game UI; the popup is logged.
            const cTQPlayerState* proposer =
                m_pGameState->GetPlayer(static_cast<s32>(std::min<u32>(offer.FromPlayerID, 0x7fffffffu)));
            const u32 lists = (offer.GivePropertyList | offer.WantPropertyList) & kPropertyMask;
            s64 value = 0;
            s32 properties = 0;
            for (s32 i = 0; i < kNumProperties; ++i)
                if (const cTQPropertyTile* p = m_pGameState->GetProperty(i); p && (lists >> i & 1u) != 0)
                {
                    ++properties;
                    value += TradeValue(*p, MortgageRate(m_pGameState));
                }
            const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
            const s64 cards = offer.NumGOJ < 0 ? -static_cast<s64>(offer.NumGOJ) : offer.NumGOJ;
            value += cards * (rules ? rules->mBailAmount : 0);
            value += offer.Money < 0 ? -static_cast<s64>(offer.Money) : offer.Money;
            char me[64];
            char from[64];
            NarrowName(m_pPlayer->GetName(), me);
            NarrowName(proposer ? proposer->GetName() : nullptr, from);
            SceneLog::Write("hud message-popup %s [%s,%s,%d,%lld] %.0fs",
                            properties > 0 ? "T_TradeContemplatedNoWorth" : "T_TradeContemplatedNoProperty",
                            me, from, static_cast<int>(properties), static_cast<long long>(value),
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
