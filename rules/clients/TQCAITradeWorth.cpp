// What a trade is worth to a computer seat: the full valuation and the parts
// of it kept within and across checks (see the header for what is kept and
// when it is dropped).
#include "rules/clients/TQCAITradeWorth.h"

#include <algorithm>
#include <bit>

#include "rules/state/BoardVersion.h"
#include "rules/state/Money.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

namespace
{

// A kept group part's key holds the property (5 bits), the opponent's seat
// (2 bits) and both lists within the property's group (28 bits each).
static_assert(cTQCAIClient::kNumProperties <= 28);
static_assert(cTQCAIClient::kNumSeats <= 4);
static_assert(5 + 2 + 28 + 28 <= 64);
// A group's holdings code gives each member 7 bits (its owner's code, 0-3 a
// seat, 4 the bank, 5 anyone else, in bits 4-6; mortgaged in bit 3; the
// building level in bits 0-2), the members in one 32-bit word: at most four
// members a group.
static_assert(cTQTenura::kMaxProperties <= 4);
static_assert(cTQTenura::kMaxProperties * 7 <= 32);
static_assert(cTQPropertyTile::kTopLevel < 8);

} // namespace

// The seats a ranking of one-property trades was made with: their players,
// those still playing, those on the checked game, and the premiums.
struct cTQCAITradeWorth::sSeats
{
    const cTQPlayerState* m_pSeats[kNumSeats] = {};
    u32 m_Playing = 0; // bit per seat
    u32 m_OnGame = 0;  // bit per seat: the seat's player reads this game
    s64 m_MyPremium = 0;
    s64 m_Premium[kNumSeats] = {};
    bool operator==(const sSeats&) const = default;
};

// Everything kept from one check to the next. One generation (m_Stamp) lasts
// while the game, the layout count, this seat, the seats' personalities and
// difficulties, the rules the values read and the card's worth stand; the
// group parts carry the holdings code of their group, the whole trades the
// stamp of the holdings they were found with (m_TradeStamp). Direct-mapped
// tables: a miss is worked out and takes the slot.
struct cTQCAITradeWorth::sKept
{
    static constexpr u32 kNumSlots = 1024;
    struct sEntry
    {
        u64 m_Key = 0;
        u64 m_Holdings = 0; // the group's holdings it was worked out on
        u64 m_Stamp = 0;    // the valid entries carry the current stamp
        s64 m_ToMe = 0;
        s64 m_ToOpponent = 0;
    };
    std::vector<sEntry> m_Slots;
    u64 m_Stamp = 0;         // of the group entries
    u64 m_TradeStamp = 0;    // of the whole trades
    u64 m_Layout = 0;        // the board's layout count they were kept with
    u64 m_HoldingsCount = 0; // the board's holdings count the last check read
    const cTQGameState* m_pGame = nullptr;
    const cTQPlayerState* m_pMine = nullptr;
    s32 m_CardValue = 0; // the jail card's trade worth the values were kept with
    const sTQPersonalityData* m_pPersonality[kNumSeats] = {};
    s32 m_Difficulty[kNumSeats] = {};
    bool m_HasRules = false;
    s32 m_MortgageRate = 0;
    s32 m_SellRate = 0;
    s32 m_WinCondition = 0;
    bool m_TradeImproved = false;
    u32 m_GroupMask[kNumProperties] = {}; // per property: its group's members (itself without one)
    // Whether every property's group mask holds exactly its group's members
    // and each member's mask is the same: only then are group entries kept.
    bool m_GroupsKept = false;
    // Per property, as the whole trades were kept with them: the owner,
    // the building level and the mortgage; and which properties can be
    // traded, as far as asked (kept as long).
    const cTQPlayerState* m_Owner[kNumProperties] = {};
    s32 m_Level[kNumProperties] = {};
    bool m_Mortgaged[kNumProperties] = {};
    u32 m_TradableKnown = 0;
    u32 m_Tradable = 0;
    // Whether every property stands on the checked game's board, as the
    // running check found them.
    bool m_AllOnBoard = false;
    // Per group, at its lowest member: the members' owners (by seat) and
    // holdings as the running check found them.
    u32 m_GroupHoldings[kNumProperties] = {};
    // The seats' players and the bank the holdings were read with.
    const cTQPlayerState* m_HoldingsSeats[kNumSeats] = {};
    const cTQPlayerState* m_pHoldingsBanker = nullptr;
    // Per seat: the properties its player holds, read with the holdings.
    u32 m_OwnedBy[kNumSeats] = {};

    // Drops what no longer holds for this game, board and seat (mine), and
    // reads the holdings for the check that starts.
    void Refresh(const cTQGameState& game, const cTQPlayerState* mine);
    // Starts over for this game, board and seat: new stamps, the group masks.
    void Relayout(const cTQGameState& game, const cTQPlayerState* mine);
    [[nodiscard]] sEntry& Slot(u64 key)
    {
        return m_Slots[static_cast<u32>((key * 0x9E3779B97F4A7C15ull) >> 54) & (kNumSlots - 1)];
    }
    // A whole trade's sums without its cash and cards (which only move
    // value from one side to the other): by its lists and opponent.
    struct sTrade
    {
        u64 m_Stamp = 0;
        u32 m_Get = 0;
        u32 m_Give = 0;
        s32 m_Opponent = -1;
        s64 m_ForMe = 0;
        s64 m_ForOpponent = 0;
        s64 m_Received = 0;
        s64 m_Given = 0;

        [[nodiscard]] bool SameTrade(const sTrade& o) const
        {
            return m_Stamp == o.m_Stamp && m_Get == o.m_Get && m_Give == o.m_Give &&
                   m_Opponent == o.m_Opponent;
        }
        void Keep(const sTrade& key, const cTQCAIClient::sTradeSums& sums)
        {
            *this = key;
            m_ForMe = sums.m_ForMe;
            m_ForOpponent = sums.m_ForOpponent;
            m_Received = sums.m_Received;
            m_Given = sums.m_Given;
        }
    };
    // The trade of one property alone from its owner (seat), by property:
    // kept while the property's group holdings and both premiums stand.
    struct sSingle
    {
        u64 m_Stamp = 0; // the group entries' stamp
        u32 m_Holdings = 0;
        s32 m_Opponent = -1;
        s64 m_MyPremium = 0;
        s64 m_OpponentPremium = 0;
        sNetValues m_Values;
    };
    sSingle m_Single[kNumProperties] = {};
    // A group's part kept by seat and property while the group's holdings
    // stand: what it adds to my value and to the other's, and a worth.
    struct sKeptPart
    {
        u64 m_Stamp = 0; // the group entries' stamp
        u32 m_Holdings = 0;
        bool m_Variant = false; // as below
        s64 m_ToMe = 0;
        s64 m_ToOpponent = 0;
        s64 m_Worth = 0;
    };
    // What one property adds to a trade with a seat in which no other
    // member of its group is listed: its group's part with it alone listed
    // (variant: on my give list, else on my get list) and its worth to
    // the side that gets it.
    sKeptPart m_AlonePart[kNumSeats][kNumProperties] = {};
    // What a group's members are worth to me and to a seat as they stand
    // (taken off both sides in a trade that moves one of them), at the
    // group's lowest member (variant: with the buildings sold back).
    sKeptPart m_BeforePart[kNumSeats][kNumProperties] = {};
    // A seat's worth factor of its own property as the board stands, by
    // seat and property: kept while the group's holdings stand.
    struct sStanding
    {
        u64 m_Stamp = 0; // the group entries' stamp
        u32 m_Holdings = 0;
        f32 m_Value = 0.0f;
    };
    sStanding m_Standing[kNumSeats][kNumProperties] = {};
    // The last check's trades of one property alone, best first (the most
    // for me, then the lowest index), kept when every one was: with every
    // owner the bank, no one or a seat, and the seats, those still playing
    // and the premiums as then, a group's trades stand while its holdings
    // and which of its members can be traded do; only the groups that
    // moved are valued again and merged into the rest.
    struct sAlone
    {
        s32 m_Index = 0;
        sNetValues m_Values;
    };
    sAlone m_Alone[kNumProperties] = {};
    s32 m_NumAlone = 0;
    u64 m_AloneStamp = 0; // the group entries' stamp they were found with (0: none)
    sSeats m_AloneStanding;
    u32 m_AloneHoldings[kNumProperties] = {}; // per group, at its lowest member
    u32 m_AloneTradable = 0;
    // The whole trade's key: its lists and opponent, and the whole trades' stamp.
    [[nodiscard]] sTrade TradeKey(const cTQCAIClient::cTradeFleshedOut& trade) const
    {
        sTrade key;
        key.m_Stamp = m_TradeStamp;
        key.m_Get = trade.mGetPropertiesList.m_PropertyList;
        key.m_Give = trade.mGivePropertiesList.m_PropertyList;
        key.m_Opponent = trade.mpTradeWithPlayer->GetPlayerID();
        return key;
    }
    static constexpr u32 kNumTradeSlots = 512;
    std::vector<sTrade> m_Trades;
    [[nodiscard]] sTrade& TradeSlot(const sTrade& key)
    {
        const u64 h = u64{key.m_Get} | u64{key.m_Give} << 28 | u64(static_cast<u32>(key.m_Opponent)) << 56;
        return m_Trades[static_cast<u32>((h * 0x9E3779B97F4A7C15ull) >> 55) & (kNumTradeSlots - 1)];
    }
};

// What one check keeps: nothing on the board changes while it runs.
struct cTQCAITradeWorth::sCheckState
{
    // Each seat's worth factor of each property as it stands (no trade assumed).
    f32 m_Value[kNumSeats][kNumProperties]; // read only where m_Known has its bit
    u64 m_Known[kNumSeats] = {};
    bool m_TradeValuesChecked = false;
    u32 m_TradableKnown = 0;
    u32 m_Tradable = 0;
    // Per seat: the player whose trades were found keepable in this check,
    // and the premiums a listed property adds to the kept valuations with
    // that player (mine and theirs).
    const cTQPlayerState* m_KeptWith[kNumSeats] = {};
    s64 m_MyPremium[kNumSeats] = {};
    s64 m_OpponentPremium[kNumSeats] = {};
    // Which properties can be traded, all read at the first ask.
    bool m_TradableRead = false;
    u32 m_TradableAll = 0;
};

// One valuation of a trade's lists between me and the other side: what each
// property adds to my value and to the other's. A property's part depends on
// the owners of its group, its own building level and mortgage and the lists
// within the group only.
struct cTQCAITradeWorth::sValuation
{
    cTQCAITradeWorth& worth;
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

    sValuation(cTQCAITradeWorth& w, cTQPlayerState* other_, cTQC_PropertyList get_, cTQC_PropertyList give_)
        : worth(w), me(w.m_Me), mine(w.m_Me.m_pPlayer), other(other_), game(*w.m_Me.m_pGameState), get(get_),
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
        const s64 before = cTQCAIClient::Truncate(worth.StandingWorth(*who, property, i) *
                                                  static_cast<f32>(property.m_Value)) -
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
        const f32 factor =
            shared != nullptr
                ? who->WorthFactorInGroup(&property, after, after == mine ? shared->mine : shared->other)
                : who->WorthFactorOfProperty(&property, false, whatIfs, 2);
        const s64 unmortgage = property.IsMortgaged() ? property.GetUnMortgageValue(rate) : 0;
        s64 value = cTQCAIClient::Truncate(factor * static_cast<f32>(property.m_Value)) - unmortgage;
        if (!sellBuildings)
            value += property.GetBuildingWorth();
        (after == mine ? toMe : toOpponent) += value;
    }

    // What the group whose lowest member is first adds, kept while the
    // group's holdings stand as the running check found them.
    void AddGroup(sKept& kept, s32 first, s64& toMe, s64& toOpponent)
    {
        const u32 members = kept.m_GroupMask[first];
        const u32 holdings = kept.m_GroupHoldings[first];
        const u64 key = static_cast<u64>(first) | static_cast<u64>(other->GetPlayerID()) << 5 |
                        static_cast<u64>(get.m_PropertyList & members) << 7 |
                        static_cast<u64>(give.m_PropertyList & members) << 35;
        // The holdings pick the slot too: a group's earlier holdings, come
        // back, find their parts again.
        sKept::sEntry& e = kept.Slot(key ^ static_cast<u64>(holdings) * 0xD6E8FEB86659FD93ull);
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
                sKept::sKeptPart& b = kept.m_BeforePart[seat][first];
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

namespace
{

// What the listed properties' count adds through the personalities' premium.
void AddPlainPremiums(cTQCAIClient& me, const cTQPlayerState& other, s64 count, s64& forMe, s64& forOpponent)
{
    forMe += count * cTQCAITradeWorth::Premium(*me.Personality());
    if (other.m_pPersonalitySettings)
        forOpponent += -count * cTQCAITradeWorth::Premium(*other.m_pPersonalitySettings);
}

} // namespace

// The same for a kept valuation, from the premiums read once a check.
void cTQCAITradeWorth::AddPremiums(const cTQPlayerState& other, s64 count, s64& forMe, s64& forOpponent) const
{
    const s32 seat = other.GetPlayerID();
    if (!m_InCheck || seat < 0 || seat >= kNumSeats || m_pCheck->m_KeptWith[seat] != &other)
    {
        AddPlainPremiums(m_Me, other, count, forMe, forOpponent);
        return;
    }
    forMe += count * m_pCheck->m_MyPremium[seat];
    forOpponent += -count * m_pCheck->m_OpponentPremium[seat];
}

s32 cTQCAITradeWorth::Premium(const sTQPersonalityData& p)
{
    return cTQCAIClient::Truncate(p.m_TradePropertyMagnatePremium);
}

bool cTQCAITradeWorth::InGame(const cTQPlayerState* player)
{
    return player && !player->IsBanker() && player->GetPlayerStatus() != ePS_Bankrupt &&
           player->GetPlayerStatus() != ePS_Inactive;
}

s64 cTQCAITradeWorth::Goods(const cTradeFleshedOut& trade)
{
    return static_cast<s64>(trade.mGiveCash) +
           static_cast<s64>(trade.mGiveJailCards) * cTQCAIClient::smGOOJValue;
}

void cTQCAITradeWorth::ListOfferedProperties(cTradeFleshedOut& trade)
{
    if (trade.mpTradeGetProperty)
        trade.mGetPropertiesList.Add(trade.mpTradeGetProperty->GetPropertyIndex());
    if (trade.mpTradeGiveProperty)
        trade.mGivePropertiesList.Add(trade.mpTradeGiveProperty->GetPropertyIndex());
    trade.mGetPropertiesList.m_PropertyList &= cTQCAIClient::kAllProperties;
    trade.mGivePropertiesList.m_PropertyList &= cTQCAIClient::kAllProperties;
}

void cTQCAITradeWorth::SetValues(cTradeFleshedOut& trade, const sNetValues& values)
{
    trade.mNetValueForMe = values.m_NetValueForMe;
    trade.mNetValueForOpponent = values.m_NetValueForOpponent;
    trade.mTradeOverallSize = values.m_TradeOverallSize;
}

cTQCAITradeWorth::sNetValues cTQCAITradeWorth::Finish(const sTradeSums& sums, s64 goods)
{
    return {SaturateS32(sums.m_ForMe - goods), SaturateS32(sums.m_ForOpponent + goods),
            SaturateS32(std::max(sums.m_Received, sums.m_Given))};
}

s32 cTQCAITradeWorth::MortgageRate(const cTQCGameState* game)
{
    const cTenuraProfile::ClassicRuleSet* rules = game ? game->GetRuleSet() : nullptr;
    return rules ? rules->mMortgageRate : 0;
}

s64 cTQCAITradeWorth::TradeValue(const cTQPropertyTile& property, s32 mortgageRate)
{
    return static_cast<s64>(property.m_Value) -
           (property.IsMortgaged() ? property.GetUnMortgageValue(mortgageRate) : 0);
}

void cTQCAITradeWorth::AddAlonePart(cTQPlayerState* other, s32 seat, s32 index, bool gives, sTradeSums& sums)
{
    sKept& kept = *m_pKept;
    sKept::sKeptPart& part = kept.m_AlonePart[seat][index];
    const s32 first = std::countr_zero(kept.m_GroupMask[index]);
    const u32 holdings = kept.m_GroupHoldings[first];
    if (part.m_Stamp != kept.m_Stamp || part.m_Holdings != holdings || part.m_Variant != gives)
    {
        cTQC_PropertyList alone;
        alone.Add(index);
        s64 toMe = 0;
        s64 toOpponent = 0;
        sValuation(*this, other, gives ? cTQC_PropertyList{} : alone, gives ? alone : cTQC_PropertyList{})
            .AddGroup(kept, first, toMe, toOpponent);
        part = {kept.m_Stamp,
                holdings,
                gives,
                toMe,
                toOpponent,
                TradeValue(*m_Me.m_pGameState->GetProperty(index), MortgageRate(m_Me.m_pGameState))};
    }
    (gives ? sums.m_Given : sums.m_Received) += part.m_Worth;
    sums.m_ForMe += part.m_ToMe;
    sums.m_ForOpponent += part.m_ToOpponent;
}

bool cTQCAITradeWorth::Keeps(const cTradeFleshedOut& trade)
{
    const cTQPlayerState* other = trade.mpTradeWithPlayer;
    if (!m_InCheck || !m_Me.m_pPlayer || !other || !m_Me.m_pGameState)
        return false;
    const s32 seat = other->GetPlayerID();
    if (seat < 0 || seat >= kNumSeats)
        return false;
    if (m_pCheck->m_KeptWith[seat] == other)
        return m_pKept->m_GroupsKept;
    if (m_Me.m_pGameState->GetPlayer(seat) != other ||
        m_Me.m_pGameState->GetPlayer(m_Me.m_pPlayer->GetPlayerID()) != m_Me.m_pPlayer ||
        m_Me.m_pPlayer->m_pGameState != m_Me.m_pGameState || other->m_pGameState != m_Me.m_pGameState)
        return false;
    Refresh();
    m_pCheck->m_KeptWith[seat] = other;
    m_pCheck->m_MyPremium[seat] = Premium(*m_Me.Personality());
    m_pCheck->m_OpponentPremium[seat] =
        other->m_pPersonalitySettings ? Premium(*other->m_pPersonalitySettings) : 0;
    return m_pKept->m_GroupsKept;
}

void cTQCAITradeWorth::Refresh()
{
    if (!m_InCheck || m_pCheck->m_TradeValuesChecked || !m_Me.m_pPlayer || !m_Me.m_pGameState)
        return;
    m_pKept->Refresh(*m_Me.m_pGameState, m_Me.m_pPlayer);
    m_pCheck->m_TradeValuesChecked = true;
}

cTQCAITradeWorth::sTradeSums cTQCAITradeWorth::Sums(const cTradeFleshedOut& trade)
{
    sKept& kept = *m_pKept;
    const sKept::sTrade key = kept.TradeKey(trade);
    sKept::sTrade& whole = kept.TradeSlot(key);
    if (whole.SameTrade(key))
        return {whole.m_ForMe, whole.m_ForOpponent, whole.m_Received, whole.m_Given};
    sValuation v(*this, trade.mpTradeWithPlayer, trade.mGetPropertiesList, trade.mGivePropertiesList);
    const s32 rate = MortgageRate(m_Me.m_pGameState);
    const s32 seat = v.other->GetPlayerID();
    const u32 listed = v.get.m_PropertyList | v.give.m_PropertyList;
    sTradeSums sums;
    AddPremiums(*v.other,
                std::popcount(v.get.m_PropertyList) -
                    std::popcount(v.give.m_PropertyList & ~v.get.m_PropertyList),
                sums.m_ForMe, sums.m_ForOpponent);
    for (u32 groups = listed; groups != 0;)
    {
        const u32 members = kept.m_GroupMask[std::countr_zero(groups)];
        groups &= ~members;
        const u32 inGroup = listed & members;
        if ((inGroup & (inGroup - 1)) == 0 && (inGroup & v.get.m_PropertyList & v.give.m_PropertyList) == 0 &&
            seat >= 0 && seat < kNumSeats)
        {
            // The group's only listed member: its kept part alone.
            const s32 i = std::countr_zero(inGroup);
            AddAlonePart(v.other, seat, i, !v.get.Contains(i), sums);
            continue;
        }
        for (u32 m = inGroup; m != 0; m &= m - 1)
        {
            const s32 i = std::countr_zero(m);
            (v.get.Contains(i) ? sums.m_Received : sums.m_Given) +=
                TradeValue(*m_Me.m_pGameState->GetProperty(i), rate);
        }
        v.AddGroup(kept, std::countr_zero(members), sums.m_ForMe, sums.m_ForOpponent);
    }
    whole.Keep(key, sums);
    return sums;
}

void cTQCAITradeWorth::KeepSums(const cTradeFleshedOut& trade, const sTradeSums& sums)
{
    const sKept::sTrade key = m_pKept->TradeKey(trade);
    m_pKept->TradeSlot(key).Keep(key, sums);
}

void cTQCAITradeWorth::ValueWithProperty(const cTradeFleshedOut& trade, const sTradeSums& sums, s32 index,
                                         cTradeFleshedOut& out)
{
    const sNetValues values = Finish(SumsWithProperty(trade, sums, index), Goods(trade));
    out = trade;
    (m_Me.m_pGameState->GetProperty(index)->GetOwner() == m_Me.m_pPlayer ? out.mGivePropertiesList
                                                                         : out.mGetPropertiesList)
        .Add(index);
    SetValues(out, values);
}

cTQCAITradeWorth::sTradeSums cTQCAITradeWorth::SumsWithProperty(const cTradeFleshedOut& trade,
                                                                const sTradeSums& sums, s32 index)
{
    const cTQPropertyTile& property = *m_Me.m_pGameState->GetProperty(index);
    const bool gives = property.GetOwner() == m_Me.m_pPlayer;
    cTQPlayerState* other = trade.mpTradeWithPlayer;
    sTradeSums with = sums;
    AddPremiums(*other, gives ? -1 : 1, with.m_ForMe, with.m_ForOpponent);
    const u32 members = m_pKept->m_GroupMask[index];
    const s32 first = std::countr_zero(members);
    const u32 listed = trade.mGetPropertiesList.m_PropertyList | trade.mGivePropertiesList.m_PropertyList;
    const s32 seat = other->GetPlayerID();
    if ((listed & members) == 0 && seat >= 0 && seat < kNumSeats)
    {
        // No other member of its group is listed: its group's part with it
        // alone listed.
        AddAlonePart(other, seat, index, gives, with);
        return with;
    }
    (gives ? with.m_Given : with.m_Received) += TradeValue(property, MortgageRate(m_Me.m_pGameState));
    cTQC_PropertyList get = trade.mGetPropertiesList;
    cTQC_PropertyList give = trade.mGivePropertiesList;
    (gives ? give : get).Add(index);
    // The property's group is valued again with the new lists.
    if ((listed & members) != 0)
    {
        s64 toMe = 0;
        s64 toOpponent = 0;
        sValuation(*this, other, trade.mGetPropertiesList, trade.mGivePropertiesList)
            .AddGroup(*m_pKept, first, toMe, toOpponent);
        with.m_ForMe -= toMe;
        with.m_ForOpponent -= toOpponent;
    }
    sValuation(*this, other, get, give).AddGroup(*m_pKept, first, with.m_ForMe, with.m_ForOpponent);
    return with;
}

void cTQCAIClient::cTradeFleshedOut::RecalculateValues(cTQCAIClient* me, bool)
{
    if (!me || !me->m_pPlayer || !mpTradeWithPlayer || !me->m_pGameState)
    {
        mNetValueForMe = 0;
        mNetValueForOpponent = 0;
        mTradeOverallSize = 0;
        return;
    }
    cTQCAITradeWorth::ListOfferedProperties(*this);
    me->m_pTradeWorth->Value(*this);
}

void cTQCAITradeWorth::Value(cTradeFleshedOut& trade)
{
    // Kept while a trade check or an offer's answer runs, and from one to the
    // next.
    if (Keeps(trade))
    {
        SetValues(trade, Finish(Sums(trade), Goods(trade)));
        return;
    }
    FullValuation(trade);
}

void cTQCAITradeWorth::ValueInFull(cTradeFleshedOut& trade)
{
    const bool inCheck = m_InCheck;
    m_InCheck = false;
    FullValuation(trade);
    m_InCheck = inCheck;
}

void cTQCAITradeWorth::FullValuation(cTradeFleshedOut& trade)
{
    cTQPlayerState* other = trade.mpTradeWithPlayer;
    cTQCGameState* game = m_Me.m_pGameState;
    if (!m_Me.m_pPlayer || !other || !game)
        return;
    // The lists, their values and every property whose group they touch (the
    // sums are whole numbers: the order they are taken in does not matter).
    sValuation v(*this, other, trade.mGetPropertiesList, trade.mGivePropertiesList);
    v.Prepare();
    u32 affected = 0;
    s64 received = 0;
    s64 given = 0;
    s64 n = 0;
    for (u32 listed = trade.mGetPropertiesList.m_PropertyList | trade.mGivePropertiesList.m_PropertyList;
         listed != 0; listed &= listed - 1)
    {
        const s32 i = std::countr_zero(listed);
        const bool gets = trade.mGetPropertiesList.Contains(i);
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
    trade.mTradeOverallSize = SaturateS32(std::max(received, given));

    const s64 goods = Goods(trade);
    s64 forOpponent = goods;
    s64 forMe = -goods;
    AddPlainPremiums(m_Me, *other, n, forMe, forOpponent);
    for (; affected != 0; affected &= affected - 1)
    {
        const s32 i = std::countr_zero(affected);
        if (const cTQPropertyTile* property = game->GetProperty(i))
            v.Add(*property, i, forMe, forOpponent);
    }
    trade.mNetValueForMe = SaturateS32(forMe);
    trade.mNetValueForOpponent = SaturateS32(forOpponent);
}

void cTQCAITradeWorth::sKept::Refresh(const cTQGameState& game, const cTQPlayerState* mine)
{
    const cTenuraProfile::ClassicRuleSet* rules = game.GetRuleSet();
    const bool hasRules = rules != nullptr;
    const s32 mortgageRate = hasRules ? rules->mMortgageRate : 0;
    const s32 sellRate = hasRules ? rules->mSellHouseRate : 0;
    const s32 winCondition = hasRules ? static_cast<s32>(rules->mWinCondition) : 0;
    const bool tradeImproved = hasRules && rules->mTradeImproved;
    bool same = m_Stamp != 0 && &game == m_pGame && sBoardVersion::GetLayout() == m_Layout &&
                mine == m_pMine && m_CardValue == cTQCAIClient::smGOOJValue && hasRules == m_HasRules &&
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
    // No owner, building level or mortgage has moved since the last check:
    // everything kept stands.
    const u64 holdingsCount = sBoardVersion::GetHoldings();
    if (same && holdingsCount == m_HoldingsCount)
        return;
    m_HoldingsCount = holdingsCount;
    // Else the squares that moved are found, and only what read them goes.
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
        u32 stale = cTQCAIClient::kAllProperties;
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
    u32 stale = cTQCAIClient::kAllProperties;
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
    for (u32 c = stale == cTQCAIClient::kAllProperties ? cTQCAIClient::kAllProperties : changed; c != 0;
         c &= c - 1)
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

void cTQCAITradeWorth::sKept::Relayout(const cTQGameState& game, const cTQPlayerState* mine)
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
    m_CardValue = cTQCAIClient::smGOOJValue;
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

f32 cTQCAITradeWorth::StandingWorth(cTQPlayerState& who, const cTQPropertyTile& property, s32 index)
{
    const s32 seat = who.GetPlayerID();
    if (!m_InCheck || seat < 0 || seat >= kNumSeats || index < 0 || index >= kNumProperties)
        return who.WorthFactorOfProperty(&property, false, nullptr, 0);
    const u64 bit = u64{1} << index;
    f32& value = m_pCheck->m_Value[seat][index];
    if ((m_pCheck->m_Known[seat] & bit) == 0)
    {
        // A seat's factor of its own property reads the property's group
        // only: kept from check to check while the group's holdings stand.
        sKept& kept = (*m_pKept);
        if (m_pCheck->m_TradeValuesChecked && kept.m_GroupsKept && kept.m_AllOnBoard &&
            property.GetOwner() == &who && m_Me.m_pGameState->GetPlayer(seat) == &who &&
            m_Me.m_pGameState->GetProperty(index) == &property)
        {
            sKept::sStanding& standing = kept.m_Standing[seat][index];
            const u32 holdings = kept.m_GroupHoldings[std::countr_zero(kept.m_GroupMask[index])];
            if (standing.m_Stamp != kept.m_Stamp || standing.m_Holdings != holdings)
                standing = {kept.m_Stamp, holdings, who.WorthFactorOfProperty(&property, false, nullptr, 0)};
            value = standing.m_Value;
        }
        else
        {
            value = who.WorthFactorOfProperty(&property, false, nullptr, 0);
        }
        m_pCheck->m_Known[seat] |= bit;
    }
    return value;
}

u32 cTQCAITradeWorth::Tradable()
{
    if (m_InCheck && m_pCheck->m_TradableRead)
        return m_pCheck->m_TradableAll;
    // With every property on this board each answer is kept from check to
    // check (as CanTrade keeps it); those not kept yet are read.
    Refresh();
    if (m_InCheck && m_pCheck->m_TradeValuesChecked && m_pKept->m_AllOnBoard)
    {
        for (u32 unread = cTQCAIClient::kAllProperties & ~m_pKept->m_TradableKnown; unread != 0;
             unread &= unread - 1)
            if (m_Me.m_pGameState->GetProperty(std::countr_zero(unread))->CanTrade())
                m_pKept->m_Tradable |= unread & (0u - unread);
        m_pKept->m_TradableKnown = cTQCAIClient::kAllProperties;
        m_pCheck->m_TradableRead = true;
        m_pCheck->m_TradableAll = m_pKept->m_Tradable;
        return m_pKept->m_Tradable;
    }
    u32 tradable = 0;
    for (s32 i = 0; i < kNumProperties; ++i)
        if (const cTQPropertyTile* property = m_Me.m_pGameState->GetProperty(i);
            property && CanTrade(*property, i))
            tradable |= 1u << i;
    if (m_InCheck)
    {
        m_pCheck->m_TradableRead = true;
        m_pCheck->m_TradableAll = tradable;
    }
    return tradable;
}

bool cTQCAITradeWorth::CanTrade(const cTQPropertyTile& property, s32 index)
{
    if (!m_InCheck || index < 0 || index >= kNumProperties)
        return property.CanTrade();
    // Kept from check to check while the holdings, the layout and the rules
    // stand; else for the running check only.
    Refresh();
    const bool lasting = m_pCheck->m_TradeValuesChecked && property.m_pGameState == m_Me.m_pGameState &&
                         m_Me.m_pGameState->GetProperty(index) == &property;
    u32& known = lasting ? m_pKept->m_TradableKnown : m_pCheck->m_TradableKnown;
    u32& tradable = lasting ? m_pKept->m_Tradable : m_pCheck->m_Tradable;
    const u32 bit = 1u << index;
    if ((known & bit) == 0)
    {
        known |= bit;
        if (property.CanTrade())
            tradable |= bit;
    }
    return (tradable & bit) != 0;
}

bool cTQCAITradeWorth::ValuesAlone(cTQPlayerState& owner, s32 index, sNetValues& values)
{
    const s32 seat = owner.GetPlayerID();
    if (!m_InCheck || seat < 0 || seat >= kNumSeats || index < 0 || index >= kNumProperties)
        return false;
    cTradeFleshedOut wanted;
    wanted.mpTradeWithPlayer = &owner;
    if (m_pCheck->m_KeptWith[seat] == &owner ? !m_pKept->m_GroupsKept : !Keeps(wanted))
        return false;
    sKept::sSingle& single = m_pKept->m_Single[index];
    const u32 holdings = m_pKept->m_GroupHoldings[std::countr_zero(m_pKept->m_GroupMask[index])];
    const s64 myPremium = m_pCheck->m_MyPremium[seat];
    const s64 theirPremium = m_pCheck->m_OpponentPremium[seat];
    if (single.m_Stamp != m_pKept->m_Stamp || single.m_Holdings != holdings || single.m_Opponent != seat ||
        single.m_MyPremium != myPremium || single.m_OpponentPremium != theirPremium)
    {
        values = Finish(SumsWithProperty(wanted, sTradeSums{}, index), Goods(wanted));
        single = {m_pKept->m_Stamp, holdings, seat, myPremium, theirPremium, values};
        return true;
    }
    values = single.m_Values;
    return true;
}

bool cTQCAITradeWorth::BestAlone(cTradeFleshedOut& best, const std::function<bool(s32, s32)>& eligible)
{
    const u32 tradable = Tradable();
    sKept& keptValues = (*m_pKept);
    sSeats seats;
    seats.m_MyPremium = Premium(*m_Me.Personality());
    for (s32 seat = 0; seat < kNumSeats; ++seat)
    {
        const cTQPlayerState* p = m_Me.m_pGameState->GetPlayer(seat);
        seats.m_pSeats[seat] = p;
        seats.m_Playing |= InGame(p) ? 1u << seat : 0u;
        seats.m_OnGame |= p && p->m_pGameState == m_Me.m_pGameState ? 1u << seat : 0u;
        seats.m_Premium[seat] = p && p->m_pPersonalitySettings ? Premium(*p->m_pPersonalitySettings) : 0;
    }
    const auto take = [&](s32 index, const sNetValues& values)
    {
        cTQPropertyTile* property = m_Me.m_pGameState->GetProperty(index);
        best = cTradeFleshedOut{};
        best.mpTradeWithPlayer = property->GetOwner();
        best.mGetPropertiesList.Add(index);
        SetValues(best, values);
        best.mpTradeGetProperty = property;
    };
    const bool lasting = m_InCheck && m_pCheck->m_TradeValuesChecked && keptValues.m_AllOnBoard;
    bool reuse = lasting && keptValues.m_GroupsKept && keptValues.m_AloneStamp == keptValues.m_Stamp &&
                 keptValues.m_AloneStanding == seats;
    if (reuse)
    {
        // The groups whose holdings or tradable members moved since the
        // ranking was made (the kept groups are closed: the lowest member
        // left is its group's lowest).
        u32 redo = 0;
        for (u32 heads = cTQCAIClient::kAllProperties; heads != 0;)
        {
            const s32 first = std::countr_zero(heads);
            const u32 members = keptValues.m_GroupMask[first];
            heads &= ~members;
            if (keptValues.m_GroupHoldings[first] != keptValues.m_AloneHoldings[first] ||
                ((tradable ^ keptValues.m_AloneTradable) & members) != 0)
                redo |= members;
        }
        reuse = redo == 0 || Rerank(redo, tradable, seats);
    }
    if (reuse)
    {
        for (s32 k = 0; k < keptValues.m_NumAlone; ++k)
        {
            const sKept::sAlone& alone = keptValues.m_Alone[k];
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
        cTQPropertyTile* property = m_Me.m_pGameState->GetProperty(i);
        cTQPlayerState* owner = property->GetOwner();
        const s32 seat = owner ? owner->GetPlayerID() : -1;
        ranked = ranked && (owner == nullptr || owner->IsBanker() ||
                            (seat >= 0 && seat < kNumSeats && seats.m_pSeats[seat] == owner));
        if (!InGame(owner) || owner == m_Me.m_pPlayer)
            continue;
        sNetValues values;
        const bool kept = property->GetPropertyIndex() == i && ValuesAlone(*owner, i, values);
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
            trade.RecalculateValues(&m_Me, false);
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
                         [](const sKept::sAlone& a, const sKept::sAlone& b)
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

bool cTQCAITradeWorth::Rerank(u32 redo, u32 tradable, const sSeats& seats)
{
    sKept& kept = (*m_pKept);
    sKept::sAlone fresh[kNumProperties];
    s32 count = 0;
    for (u32 open = tradable & redo; open != 0; open &= open - 1)
    {
        const s32 i = std::countr_zero(open);
        cTQPropertyTile* property = m_Me.m_pGameState->GetProperty(i);
        cTQPlayerState* owner = property->GetOwner();
        const s32 seat = owner ? owner->GetPlayerID() : -1;
        if (owner != nullptr && !owner->IsBanker() &&
            (seat < 0 || seat >= kNumSeats || seats.m_pSeats[seat] != owner))
            return false;
        if (!InGame(owner) || owner == m_Me.m_pPlayer)
            continue;
        sNetValues values;
        if (property->GetPropertyIndex() != i || !ValuesAlone(*owner, i, values))
            return false;
        fresh[count++] = {i, values};
    }
    // The most for me first, equals by index: the order a full ranking gives.
    const auto before = [](const sKept::sAlone& a, const sKept::sAlone& b)
    {
        return a.m_Values.m_NetValueForMe > b.m_Values.m_NetValueForMe ||
               (a.m_Values.m_NetValueForMe == b.m_Values.m_NetValueForMe && a.m_Index < b.m_Index);
    };
    std::sort(fresh, fresh + count, before);
    sKept::sAlone rest[kNumProperties];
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

u32 cTQCAITradeWorth::HeldBySides(const cTradeFleshedOut& trade) const
{
    const cTQPlayerState* other = trade.mpTradeWithPlayer;
    const s32 mySeat = m_Me.m_pPlayer ? m_Me.m_pPlayer->GetPlayerID() : -1;
    const s32 seat = other ? other->GetPlayerID() : -1;
    if (!m_InCheck || mySeat < 0 || mySeat >= kNumSeats || seat < 0 || seat >= kNumSeats ||
        m_pKept->m_HoldingsSeats[mySeat] != m_Me.m_pPlayer || m_pKept->m_HoldingsSeats[seat] != other)
        return cTQCAIClient::kAllProperties;
    return m_pKept->m_OwnedBy[mySeat] | m_pKept->m_OwnedBy[seat];
}

cTQCAITradeWorth::cTQCAITradeWorth(cTQCAIClient& me)
    : m_Me(me), m_pKept(std::make_unique<sKept>()), m_pCheck(std::make_unique<sCheckState>())
{
}

cTQCAITradeWorth::~cTQCAITradeWorth() = default;

cTQCAITradeWorth::cCheck::cCheck(cTQCAITradeWorth& worth) : m_Worth(worth)
{
    *worth.m_pCheck = sCheckState{};
    worth.m_InCheck = true;
}

cTQCAITradeWorth::cCheck::~cCheck()
{
    m_Worth.m_InCheck = false;
}

void cTQCAITradeWorth::Forget()
{
    *m_pKept = sKept{};
}

u64 cTQCAITradeWorth::Generation() const
{
    return m_pKept->m_Stamp;
}

bool cTQCAITradeWorth::ReadWith(s32 seat) const
{
    return seat >= 0 && seat < kNumSeats && m_pCheck->m_KeptWith[seat] != nullptr;
}

std::vector<s32> cTQCAITradeWorth::KeptRanking() const
{
    std::vector<s32> out;
    if (m_pKept->m_AloneStamp == 0)
        return out;
    for (s32 k = 0; k < m_pKept->m_NumAlone; ++k)
    {
        const sKept::sAlone& a = m_pKept->m_Alone[k];
        out.insert(out.end(), {a.m_Index, a.m_Values.m_NetValueForMe, a.m_Values.m_NetValueForOpponent,
                               a.m_Values.m_TradeOverallSize});
    }
    return out;
}

} // namespace Tenz
