// The computer opponent's money sense: reserves held against the highest rent,
// what a square is worth landing on, building and lifting mortgages in the
// accounts phase, and the landing estimate of the opponents' next moves.
#include <algorithm>
#include <memory>
#include <vector>

#include "rules/clients/TQCAIClient.h"
#include "rules/state/BoardVersion.h"
#include "rules/state/Money.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

namespace
{
// Prices the computer player's choices in money and carries out one building or mortgage-lifting
// step per call. The highest rent it could owe sets a limit on each of three reserves, and the
// cash, mortgage and house-selling figures are taken net of those limits before the spending
// checks compare them with a cost. The evaluator below estimates where the opponents land next,
// and the building check uses those figures to rank its colour groups, so an evaluation has to run
// before that ranking means anything. Walks over a board are recorded once, kept per thread under
// a key of what they read, and summed per square when a square is asked for.
constexpr s32 kRentDiceForReserve = 12;
// Seven is the most likely total of two dice, so a landing is priced at a typical utility rent,
// while the reserve above is priced at the highest total, twelve.
constexpr s32 kRentDiceForLanding = 7;
constexpr s32 kNumSiteGroups = 8;
} // namespace

// Keeps the last rent of each property with the owner, level and lock level it was asked under,
// and calls GetRent again only where one of these, or something the rent depends on, has moved. A
// different game object or board layout makes all kept rents stale.
s32 cTQCAIClient::HighestRentAgainstMe()
{
    if (m_pGameState == nullptr)
        return 0;
    sRentsSeen& seen = m_RentsSeen;
    const u64 layout = sBoardVersion::GetLayout();
    const bool sameBoard = seen.m_pGame == m_pGameState && seen.m_Layout == layout;
    seen.m_pGame = m_pGameState;
    seen.m_Layout = layout;
    // A site's or a station's rent reads its own level and its group's owners,
    // a utility's the utilities its owner holds.
    const cTQPropertyTile* properties[kNumProperties];
    bool changed[kNumProperties];
    // One slot per property is enough, because a changed property adds at most one entry; the same
    // group may be listed twice, which costs only a repeated comparison.
    const cTQTenura* changedGroups[kNumProperties];
    s32 numChangedGroups = 0;
    bool anyChanged = !sameBoard;
    bool utilityChanged = false;
    // While nothing has moved, the kept rents answer at once.
    s32 highest = 0;
    for (s32 i = 0; i < kNumProperties; ++i)
    {
        const cTQPropertyTile* property = m_pGameState->GetProperty(i);
        properties[i] = property;
        const cTQPlayerState* owner = property != nullptr ? property->GetOwner() : nullptr;
        const s32 level = property != nullptr ? property->m_PropertyCondition : 0;
        const s32 lock = property != nullptr ? property->m_LockLevel : 0;
        changed[i] =
            !sameBoard || seen.m_Owner[i] != owner || seen.m_Level[i] != level || seen.m_LockLevel[i] != lock;
        // The running maximum built here is complete only if no property changed, which is the one
        // case in which it is returned.
        if (!changed[i])
        {
            if (property != nullptr && owner != m_pPlayer)
                highest = std::max(highest, seen.m_Rent[i]);
            continue;
        }
        anyChanged = true;
        seen.m_Owner[i] = owner;
        seen.m_Level[i] = level;
        seen.m_LockLevel[i] = lock;
        if (property != nullptr && property->GetTenura() != nullptr)
            changedGroups[numChangedGroups++] = property->GetTenura();
        // A utility changing hands can alter the rent of another utility that did not change
        // itself, so one changed utility makes the second pass ask for them all.
        utilityChanged = utilityChanged || (property != nullptr && property->m_PropertyType == ePT_Utility);
    }
    if (!anyChanged)
        return highest;
    // The first pass may have counted a kept rent that a change elsewhere in its group has made
    // stale, so the maximum starts again from zero.
    highest = 0;
    for (s32 i = 0; i < kNumProperties; ++i)
    {
        const cTQPropertyTile* property = properties[i];
        if (property == nullptr)
            continue;
        bool ask = changed[i] || (utilityChanged && property->m_PropertyType == ePT_Utility);
        for (s32 g = 0; g < numChangedGroups && !ask; ++g)
            ask = changedGroups[g] == property->GetTenura();
        if (ask)
            seen.m_Rent[i] = property->GetRent(kRentDiceForReserve);
        // Kept rents of this player's own properties are refreshed as well, but they do not count
        // towards what it could have to pay.
        if (seen.m_Owner[i] != m_pPlayer)
            highest = std::max(highest, seen.m_Rent[i]);
    }
    return highest;
}

void cTQCAIClient::UpdateReserveLimits()
{
    const s32 highest = HighestRentAgainstMe();
    // Each reserve is the larger of a fixed sum and a share of the highest rent. With dollars 100
    // and a ratio of 0.5, a highest rent of 400 gives 200, while one of 150 gives 75 and so stays
    // at 100. The Reserved methods read currentLimit as it stands, so they are as fresh as the
    // last call here.
    for (ReserveStruct* r : {&m_Reserve.cash, &m_Reserve.mortgage, &m_Reserve.sellHouses})
        r->currentLimit = std::max(r->dollars, Truncate(static_cast<f32>(highest) * r->expensiveRatio));
}

s32 cTQCAIClient::ReservedCashAvailable(bool useReserve) const
{
    if (m_pPlayer == nullptr)
        return 0;
    // The difference is taken in 64 bits and may be negative when the player holds less than the
    // limit.
    return SaturateNonNegative(static_cast<s64>(m_pPlayer->GetMoney()) -
                               (useReserve ? m_Reserve.cash.currentLimit : 0));
}

s32 cTQCAIClient::ReservedMortgageAvailable(bool useReserve, const cTQC_PropertyList* excluded) const
{
    if (m_pPlayer == nullptr)
        return 0;
    s64 sum = 0;
    for (s32 i = 0; i < m_pPlayer->GetNumOwnedProperties(); ++i)
    {
        const cTQPropertyTile* property = m_pPlayer->GetOwnedProperties()[i];
        // Only an unmortgaged property without buildings counts here; money from buildings is
        // counted by ReservedSellHousesAvailable. The excluded list lets a caller leave out
        // properties it does not want to mortgage for the same purchase.
        if (property == nullptr || property->IsMortgaged() || property->GetLevel() != 0 ||
            (excluded != nullptr && excluded->Contains(property->GetPropertyIndex())))
            continue;
        sum += property->m_MortgageValue;
    }
    return SaturateNonNegative(sum - (useReserve ? m_Reserve.mortgage.currentLimit : 0));
}

s32 cTQCAIClient::ReservedSellHousesAvailable(bool useReserve) const
{
    if (m_pPlayer == nullptr)
        return 0;
    // What the buildings would bring is the total from all assets less the part that comes from
    // mortgaging.
    const s64 buildings =
        static_cast<s64>(m_pPlayer->CalcMoneyFromAssets()) - m_pPlayer->CalcMoneyFromMortgaging();
    return SaturateNonNegative(buildings - (useReserve ? m_Reserve.sellHouses.currentLimit : 0));
}

// The better the deal, the more sources are opened: cash always, then mortgages and house sales
// once the multiple reaches the personality's threshold for each. The two thresholds are tested
// separately, and each source has already had its own reserve taken off.
s32 cTQCAIClient::MoneyAvailableForProfitMultiple(f32 multiple, const cTQC_PropertyList* excluded) const
{
    const sTQPersonalityData& p = *Personality();
    s64 money = ReservedCashAvailable(true);
    if (multiple >= p.m_ProfitMultipleToUseMortgagingMoney)
        money += ReservedMortgageAvailable(true, excluded);
    if (multiple >= p.m_ProfitMultipleToUseSellHousesMoney)
        money += ReservedSellHousesAvailable(true);
    return SaturateNonNegative(money);
}

f32 cTQCAIClient::ApplySinglePropertyMagnateMultiplier(f32 multiple, const cTQPropertyTile* property) const
{
    const s32 premium = Truncate(Personality()->m_TradePropertyMagnatePremium);
    if (premium == 0 || property == nullptr)
        return multiple;
    // Raises the multiple so that the property's valued price grows by about the premium. With
    // multiple 0.5, value 200 and premium 50, valued is 100 and the result is 0.5 * 150 / 100 =
    // 0.75, which prices the property at 150. The floor of 1 keeps the division below from
    // dividing by zero.
    const s32 valued = std::max(1, Truncate(multiple * static_cast<f32>(property->m_Value)));
    return multiple * static_cast<f32>(static_cast<s64>(premium) + valued) / static_cast<f32>(valued);
}

// Positive means good for this player, negative means a cost. A square off the board, or a missing
// game or player, gives -1000, while a square without a tile or a game without rules is neutral at
// 0.
s32 cTQCAIClient::LandingOnSquareBenefit(s32 square)
{
    if (square < 0 || square >= cTQCSquareEvaluator::kNumSquares || m_pGameState == nullptr ||
        m_pPlayer == nullptr)
        return -1000;
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    const cTQTile* tile = m_pGameState->GetTile(square);
    if (tile == nullptr || rules == nullptr)
        return 0;
    switch (tile->GetType())
    {
    case eTT_Property:
    {
        const auto* property = static_cast<const cTQPropertyTile*>(tile);
        const cTQPlayerState* owner = property->GetOwner();
        if (owner == m_pPlayer)
            return 0;
        // An unowned property is worth the chance to buy it, so it scores as the player's worth
        // factor times the price.
        if (owner == nullptr || owner->IsBanker())
            return Truncate(m_pPlayer->WorthFactorOfProperty(property, false, nullptr, 0) *
                            static_cast<f32>(property->m_Value));
        return property->IsMortgaged() ? 0 : -property->GetRent(kRentDiceForLanding);
    }
    case eTT_GoTo:
        // Where rent is still collected in jail, the expected income is set against the bail;
        // otherwise the square costs the full bail.
        if (rules->mCollectRentInJail)
            return SaturatingAdd(Truncate(ExpectedRentIncome()), -static_cast<s64>(rules->mBailAmount));
        return SaturatingNegate(rules->mBailAmount);
    case eTT_Tax:
    {
        const auto* tax = static_cast<const cTQTaxTile*>(tile);
        if (tax->m_eTaxType == eTT_Super)
            return SaturatingNegate(rules->mLuxuryTaxAmount);
        // The added 50 rounds the percentage to the nearest whole unit: 10 percent of 1234 is
        // (12340 + 50) / 100 = 123. The smaller of this and the fixed amount is charged, so with a
        // fixed amount of 200 a worth of 3000 costs 200, not 300.
        const s64 percent =
            (static_cast<s64>(rules->mIncomeTaxPercent) * m_pPlayer->GetTotalWorth() + 50) / 100;
        return SaturateS32(-std::min<s64>(percent, rules->mIncomeTaxAmount));
    }
    case eTT_Go:
        return rules->SalaryOnGo();
    default:
        return 0;
    }
}

// Gives the full sum that could be raised outside the group, with no reserve held back. A null
// group leaves nothing out.
s32 cTQCAIClient::HowMuchCashFromMortgagingAndSellingAllBut(const cTQTenura* group) const
{
    if (m_pPlayer == nullptr)
        return 0;
    s64 sum = 0;
    for (s32 i = 0; i < m_pPlayer->GetNumOwnedProperties(); ++i)
    {
        const cTQPropertyTile* property = m_pPlayer->GetOwnedProperties()[i];
        if (property == nullptr || property->IsMortgaged() ||
            (group != nullptr && property->GetTenura() == group))
            continue;
        sum += static_cast<s64>(property->m_MortgageValue) + property->GetHousesValue();
    }
    return SaturateNonNegative(sum);
}

// Makes at most one purchase per call: picks a group, then a member, then a budget, and buys or
// tries to raise the cash. The spending counters carry over between calls in a turn, so repeated
// calls share one budget.
bool cTQCAIClient::CheckToBuildHouses()
{
    if (m_pPlayer == nullptr || m_pGameState == nullptr || WillRollAgain())
        return false;
    if ((m_eDifficultyLevel == ePT_EasyAI && m_NumHousesBuiltThisTurn >= kMaxHousesPerTurnEasy) ||
        m_NumHousesBuiltThisTurn >= kMaxHousesPerTurn)
        return false;
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    const bool cities = rules != nullptr && rules->mEvenlyBuildHouses == CITIES_BUILD;
    const sTQPersonalityData& p = *Personality();

    cTQTenura* chosen = nullptr;
    f32 chosenProbability = 0.0f;
    s32 fullyBuilt = 0;
    for (s32 g = 0; g < kNumSiteGroups; ++g)
    {
        cTQTenura* group = m_pGameState->GetTenura(static_cast<u32>(g));
        if (group == nullptr || group->GetNumProperties() == 0)
            continue;
        // Under the CITIES_BUILD rule one held member is enough to make a group a candidate;
        // otherwise the player has to hold the whole group.
        const bool held =
            cities ? group->GetNumPropertiesHeldByPlayer(m_pPlayer) > 0 : group->PlayerHoldsTenura(m_pPlayer);
        if (!held)
            continue;
        if (group->FullyBuilt())
        {
            ++fullyBuilt;
            continue;
        }
        s32 remaining = 0;
        f32 probability = 0.0f;
        for (s32 i = 0; i < group->GetNumProperties(); ++i)
        {
            const cTQPropertyTile* member = group->GetProperty(i);
            if (member == nullptr || member->GetOwner() != m_pPlayer || member->IsMortgaged())
                continue;
            // Room is counted up to each member's lock level, over the player's unmortgaged
            // members only, so a group with nothing left to build is passed over even if
            // FullyBuilt does not report it.
            remaining += member->m_LockLevel - member->GetLevel();
            probability += m_Evaluator.GetProbabilityOfLandingOnTile(static_cast<s32>(member->GetTileID()));
        }
        // The group the opponents are most likely to land on wins. The comparison is strict, so
        // equal groups go to the lower index, and if no landing estimate has been made the first
        // group with room is taken.
        if (remaining >= 1 && (chosen == nullptr || probability > chosenProbability))
        {
            chosen = group;
            chosenProbability = probability;
        }
    }
    if (chosen == nullptr)
    {
        m_pSingleColourTenuraFrenzy = nullptr;
        return false;
    }
    // The all-in mode needs the personality flag and no fully built group among those held. It is
    // decided anew on each call that gets this far, and it picks both the budget source and
    // whether the percentage cap applies.
    m_pSingleColourTenuraFrenzy = p.m_SingleColorTenurist && fullyBuilt == 0 ? chosen : nullptr;

    // The last member that can take a building (asking changes nothing).
    cTQPropertyTile* property = nullptr;
    for (s32 i = chosen->GetNumProperties() - 1; i >= 0 && property == nullptr; --i)
    {
        cTQPropertyTile* member = chosen->GetProperty(i);
        if (member != nullptr && member->GetOwner() == m_pPlayer && member->CanBuild())
            property = member;
    }
    // Room in the group does not guarantee a member that CanBuild accepts, so this can still end
    // without a purchase.
    if (property == nullptr)
        return false;
    const s32 cost = property->GetCostOfNextUpgrade();
    if (cost < 0)
        return false;

    s64 budget = 0;
    // In the all-in mode the cash reserve is ignored and everything outside the chosen group
    // counts as money to raise. Otherwise reserves hold, and mortgage money is added only above
    // Easy and for a group that reaches the personality's landing threshold.
    if (m_pSingleColourTenuraFrenzy != nullptr)
        budget = static_cast<s64>(HowMuchCashFromMortgagingAndSellingAllBut(m_pSingleColourTenuraFrenzy)) +
                 ReservedCashAvailable(false);
    else if (m_eDifficultyLevel == ePT_EasyAI || chosenProbability < p.m_HouseBuildingProximity)
        budget = ReservedCashAvailable(true);
    else
        budget = static_cast<s64>(ReservedMortgageAvailable(true, nullptr)) + ReservedCashAvailable(true);
    if (m_pSingleColourTenuraFrenzy == nullptr)
    {
        // Money already spent this turn is added back so that the share is measured against the
        // same pool on each call, not a shrinking one. With a budget of 600, 200 spent on houses,
        // 200 on lifting mortgages and 50 percent, the pool is 1000, the share 500, and 300 is
        // left for houses.
        const f32 pool =
            static_cast<f32>(budget + m_MoneySpentOnHousesThisTurn + m_MoneySpentOnUnmortgagingThisTurn);
        const s64 cap = static_cast<s64>(Truncate(pool * p.m_HouseBuildingBudgetPercent / 100.0f)) -
                        m_MoneySpentOnHousesThisTurn;
        budget = std::min(budget, cap);
    }
    if (budget < cost)
        return false;
    // The budget may include money still tied up in mortgages, so the cash in hand is checked
    // separately before buying.
    if (m_pPlayer->GetMoney() >= cost)
    {
        BuyHouse(property->GetPropertyIndex());
        m_MoneySpentOnHousesThisTurn += cost;
        ++m_NumHousesBuiltThisTurn;
        return true;
    }
    // The cash falls short but could be raised. The spending and house counters are left alone
    // here, since this branch buys nothing itself.
    return GenerateCash(static_cast<s32>(chosen->GetTenuraIndex()), cost);
}

// Lifts at most one mortgage per call, paid from reserved cash alone; no other property is
// mortgaged to fund it.
bool cTQCAIClient::CheckToUnmortgage()
{
    if (m_pPlayer == nullptr || m_pGameState == nullptr || WillRollAgain())
        return false;
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    const s32 rate = rules != nullptr ? rules->mMortgageRate : 0;
    const s32 cash = ReservedCashAvailable(true);
    // The same add-back as for building: with cash 400, 100 already spent on mortgages, 100 on
    // houses and 50 percent, the pool is 600, the share 300 and the remaining share 200. The
    // budget never exceeds the cash itself.
    const f32 pool = static_cast<f32>(static_cast<s64>(cash) + m_MoneySpentOnUnmortgagingThisTurn +
                                      m_MoneySpentOnHousesThisTurn);
    const s64 share = static_cast<s64>(Truncate(pool * Personality()->m_UnmortgagingBudgetPercent / 100.0f)) -
                      m_MoneySpentOnUnmortgagingThisTurn;
    const s64 budget = std::min<s64>(cash, share);

    cTQPropertyTile* chosen = nullptr;
    // The first pass accepts only a property in a group the player holds completely; the second
    // takes the first affordable one in owned order.
    for (s32 pass = 0; pass < 2 && chosen == nullptr; ++pass)
    {
        for (s32 i = 0; i < m_pPlayer->GetNumOwnedProperties() && chosen == nullptr; ++i)
        {
            cTQPropertyTile* property = m_pPlayer->GetOwnedProperties()[i];
            if (property == nullptr || !property->IsMortgaged() ||
                property->GetUnMortgageValue(rate) > budget)
                continue;
            const bool completesGroup =
                property->GetTenura() != nullptr && property->GetTenura()->PlayerHoldsTenura(m_pPlayer);
            if (pass == 1 || completesGroup)
                chosen = property;
        }
    }
    if (chosen == nullptr)
        return false;
    MortgageProperty(chosen->GetPropertyIndex(), false);
    m_MoneySpentOnUnmortgagingThisTurn += chosen->GetUnMortgageValue(rate);
    return true;
}

// Ways out of 36 to roll each total from 2 to 12, indexed by total - 2. Total 7 sits in the middle
// with 6 ways, and the entries add up to 36.
const s32 cTQCSquareEvaluator::ms_DieRollProbability[11] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};

namespace
{
// Where a card drawn on square sends the player, and whether a roll owed
// after it stands (a card to jail ends the turn): false for a card that moves
// nowhere (no card, another kind, no square of that kind on the board).
bool CardDestination(cTQCGameState& state, s32 square, const cTQCard* card, s32& to, bool& keepsRoll)
{
    constexpr s32 kSquares = cTQCSquareEvaluator::kNumSquares;
    to = -1;
    keepsRoll = true;
    if (card == nullptr)
        return false;
    switch (card->m_CardType)
    {
    case CardType::MOVE:
        // A negative value marks the card to jail, the one move that cancels a roll owed for
        // doubles.
        if (card->m_Value < 0)
        {
            to = state.GetJailSquare();
            keepsRoll = false;
        }
        else
            to = card->m_Value % kSquares;
        break;
    case CardType::MOVENEARESTRAIL:
    case CardType::MOVENEARESTUTILITY:
    {
        const cTQPropertyTile* nearest = state.GetNearestPropertyOfType(
            square, card->m_CardType == CardType::MOVENEARESTRAIL ? ePT_Station : ePT_Utility);
        to = nearest != nullptr ? static_cast<s32>(nearest->GetTileID()) % kSquares : -1;
        break;
    }
    case CardType::MOVEBACK:
        // The remainder of a negative number is negative in C++, so a turn of the board is added
        // and reduced again: 3 back from square 2 gives -1, which becomes the last square.
        to = ((square - card->m_Value) % kSquares + kSquares) % kSquares;
        break;
    default:
        break;
    }
    // A missing jail or nearest property leaves -1 in the target and is rejected here, so callers
    // may index with it only after a true result.
    return to >= 0 && to < kSquares;
}

bool IsCardSquare(eTileType type)
{
    return type == eTT_Skellan || type == eTT_TolvaneChest;
}

// The walk's view of one board: what each square does to a roll, and each
// card square's deck as the moves it makes from there.
struct WalkTable
{
    enum eKind : u8
    {
        kPlain,
        kCards,
        kGoTo,
    };
    struct Move
    {
        s32 to = 0;
        bool keepsRoll = true;
    };
    struct Deck
    {
        s32 numCards = 0;
        s32 others = 0;          // cards that move nowhere
        std::vector<Move> moves; // the others left out, in deck order
    };
    eKind kind[cTQCSquareEvaluator::kNumSquares] = {};
    // Decks are worked out per square, not per card type, because the nearest station or utility
    // and a move back depend on where the card is drawn.
    Deck decks[cTQCSquareEvaluator::kNumSquares];

    explicit WalkTable(cTQCGameState& state)
    {
        for (s32 square = 0; square < cTQCSquareEvaluator::kNumSquares; ++square)
        {
            const cTQTile* tile = state.GetTile(square);
            // A square without a tile is treated as a free one: it can be landed on and rolled
            // from, with no further effect.
            const eTileType type = tile != nullptr ? tile->GetType() : eTT_Free;
            kind[square] = IsCardSquare(type) ? kCards : (type == eTT_GoTo ? kGoTo : kPlain);
            if (kind[square] != kCards)
                continue;
            const cTQCCardDeck& deck =
                type == eTT_Skellan ? state.GetSkellanCards() : state.GetTolvaneChestCards();
            Deck& d = decks[square];
            d.numCards = deck.GetNumCards();
            for (s32 i = 0; i < d.numCards; ++i)
            {
                Move move;
                if (CardDestination(state, square, deck.GetCard(i), move.to, move.keepsRoll))
                    d.moves.push_back(move);
                else
                    ++d.others;
            }
        }
    }
};

// The full walk on a table: the same additions in the same order as
// EvaluateRoll and EvaluateCardMove make, each noted with its square.
class WalkRecorder
{
public:
    struct Add
    {
        s32 square;
        f32 p;
    };

    WalkRecorder(const WalkTable& table, std::vector<Add>& out) : m_Table(table), m_Out(out) {}

    void Roll(s32 square, s32 depth, f32 weight)
    {
        const s32 level = depth + 1;
        // Only doubles lead to another roll, and this limit on successive rolls is what ends the
        // recursion.
        if (level > cTQCSquareEvaluator::kMaxDepth)
            return;
        for (s32 total = 2; total <= 12; ++total)
        {
            const s32 to = (square + total) % cTQCSquareEvaluator::kNumSquares;
            const s32 ways = cTQCSquareEvaluator::ms_DieRollProbability[total - 2];
            const f32 p = weight * static_cast<f32>(ways) / 36.0f;
            m_Out.push_back({to, p});
            // An even total can be rolled as doubles in exactly one of its ways. Total 4 has 3
            // ways, so a third of its 3/36 carries on, which is 1/36; totals 2 and 12 are always
            // doubles, and odd totals never are.
            const f32 doubles = total % 2 == 0 ? 1.0f / static_cast<f32>(ways) : 0.0f;
            const WalkTable::eKind kind = m_Table.kind[to];
            if (kind == WalkTable::kCards)
            {
                // Landings with and without a further roll are walked apart, because a card can
                // move the player in both cases but only doubles go on rolling.
                if (doubles < 1.0f)
                    Cards(to, level, p * (1.0f - doubles), false);
                if (doubles > 0.0f)
                    Cards(to, level, p * doubles, true);
            }
            else if (kind != WalkTable::kGoTo && doubles > 0.0f)
            {
                // A go-to square ends the walk even on doubles: the landing is counted, but no
                // roll follows.
                Roll(to, level, p * doubles);
            }
        }
    }

private:
    void Cards(s32 square, s32 depth, f32 weight, bool rollAgain)
    {
        const WalkTable::Deck& deck = m_Table.decks[square];
        const s32 n = deck.numCards;
        if (n <= 0)
            return;
        const f32 share = weight / static_cast<f32>(n);
        for (const WalkTable::Move& move : deck.moves)
        {
            // The target is counted on top of the card square itself, and its own kind is not
            // looked at, so a card that leads to another card square draws no second card.
            m_Out.push_back({move.to, share});
            if (rollAgain && move.keepsRoll)
                Roll(move.to, depth, share);
        }
        // Cards that move nowhere leave the player on the card square, so they share one onward
        // roll with their combined weight: 10 such cards in a deck of 16 carry 10/16 of it.
        // Regrouping this expression could change the rounding and part it from EvaluateCardMove.
        if (rollAgain && deck.others > 0)
            Roll(square, depth, static_cast<f32>(deck.others) * weight / static_cast<f32>(n));
    }

    const WalkTable& m_Table;
    std::vector<Add>& m_Out;
};
} // namespace

// A board's walks depend on nothing but its key, so evaluators and games whose keys match can
// share them. The table and the walks are filled in as they are needed.
struct cTQCSquareEvaluator::Board
{
    std::vector<s32> key;                         // every tile, card and target a walk reads
    std::unique_ptr<WalkTable> table;             // made on the first walk
    std::unique_ptr<Landings> walks[kNumSquares]; // the walk from each start, once taken
};

namespace
{
constexpr size_t kBoardsKept = 32;
constexpr u64 kAllCells = (u64{1} << cTQCSquareEvaluator::kNumSquares) - 1;
static_assert(cTQCSquareEvaluator::kNumSquares <= 64);

// Each thread has its own list, so looking up and adding boards needs no lock. Shared ownership
// keeps a board alive for an evaluator that still holds it after it has left the list.
thread_local std::vector<std::shared_ptr<cTQCSquareEvaluator::Board>> t_Boards;

void AppendDeck(std::vector<s32>& key, const cTQCCardDeck& deck)
{
    const s32 n = deck.GetNumCards();
    // The count goes first so that the two decks cannot run into each other in the flat key. Card
    // order is part of the key as well, because it sets the order of the floating-point additions.
    key.push_back(n);
    for (s32 i = 0; i < n; ++i)
    {
        const cTQCard* card = deck.GetCard(i);
        key.push_back(card != nullptr ? static_cast<s32>(card->m_CardType) : -1);
        key.push_back(card != nullptr ? card->m_Value : 0);
    }
}

// What the walks read of the game: the tile types, the card squares' nearest
// stations and utilities (the first property of that type after the square,
// going round), the jail and both decks' cards. Built into key, which is
// emptied first.
void BoardKey(cTQCGameState& state, std::vector<s32>& key)
{
    constexpr s32 kSquares = cTQCSquareEvaluator::kNumSquares;
    static_assert(kSquares == static_cast<s32>(cTQGameState::kNumTiles));
    // Per square: its tile's type, and its square as a station or utility.
    s32 type[kSquares];
    s32 station[kSquares];
    s32 utility[kSquares];
    for (s32 square = 0; square < kSquares; ++square)
    {
        const cTQTile* tile = state.GetTile(square);
        type[square] = tile != nullptr ? static_cast<s32>(tile->GetType()) : -1;
        station[square] = -1;
        utility[square] = -1;
        if (tile == nullptr || tile->GetType() != eTT_Property)
            continue;
        const ePropertyType kind = static_cast<const cTQPropertyTile*>(tile)->GetPropertyType();
        const s32 at = static_cast<s32>(tile->GetTileID()) % kSquares;
        if (kind == ePT_Station)
            station[square] = at;
        else if (kind == ePT_Utility)
            utility[square] = at;
    }
    const auto nearest = [&](const s32(&of)[kSquares], s32 square)
    {
        // Starting at step 1 looks at the squares ahead first and comes back to the starting
        // square last; -1 means the board has no property of that type.
        for (s32 step = 1; step <= kSquares; ++step)
            if (const s32 at = of[(square + step) % kSquares]; at >= 0)
                return at;
        return -1;
    };
    key.clear();
    for (s32 square = 0; square < kSquares; ++square)
    {
        key.push_back(type[square]);
        // The nearest properties are read only by cards, so other squares leave them out and
        // boards that differ only there still match where the walks would be equal.
        if (type[square] == eTT_Skellan || type[square] == eTT_TolvaneChest)
        {
            key.push_back(nearest(station, square));
            key.push_back(nearest(utility, square));
        }
    }
    key.push_back(state.GetJailSquare());
    AppendDeck(key, state.GetSkellanCards());
    AppendDeck(key, state.GetTolvaneChestCards());
}

std::shared_ptr<cTQCSquareEvaluator::Board> FindBoard(const std::vector<s32>& key)
{
    for (const std::shared_ptr<cTQCSquareEvaluator::Board>& board : t_Boards)
        if (board->key == key)
            return board;
    // The board added longest ago makes way, however recently it was used.
    if (t_Boards.size() >= kBoardsKept)
        t_Boards.erase(t_Boards.begin());
    auto board = std::make_shared<cTQCSquareEvaluator::Board>();
    board->key = key;
    t_Boards.push_back(board);
    return board;
}

// The walk from start on table, its additions grouped by square in order.
std::unique_ptr<cTQCSquareEvaluator::Landings> RecordWalk(const WalkTable& table, s32 start)
{
    thread_local std::vector<WalkRecorder::Add> adds;
    adds.clear();
    WalkRecorder(table, adds).Roll(start, 0, 1.0f);
    auto walk = std::make_unique<cTQCSquareEvaluator::Landings>();
    // A counting sort by square: counts go one place to the right, so the running sum below turns
    // them into start offsets. Additions on squares 2, 5, 2 give begin[2] = 0, begin[3] = 2,
    // begin[5] = 2 and begin[6] = 3.
    for (const WalkRecorder::Add& add : adds)
        ++walk->begin[add.square + 1];
    for (s32 square = 0; square < cTQCSquareEvaluator::kNumSquares; ++square)
        walk->begin[square + 1] += walk->begin[square];
    u32 next[cTQCSquareEvaluator::kNumSquares];
    std::copy(walk->begin, walk->begin + cTQCSquareEvaluator::kNumSquares, next);
    walk->values.resize(adds.size());
    // Filling in recorded order keeps each square's additions in their original sequence, which
    // the sums need in order to round the same way as the direct walk.
    for (const WalkRecorder::Add& add : adds)
        walk->values[next[add.square]++] = add.p;
    for (s32 square = 0; square < cTQCSquareEvaluator::kNumSquares; ++square)
    {
        f32 sum = 0.0f;
        for (u32 i = walk->begin[square]; i < walk->begin[square + 1]; ++i)
            sum += walk->values[i];
        walk->first[square] = sum;
    }
    return walk;
}
} // namespace

// Clearing the pending bits goes together with dropping the board and starts, since a bit left set
// would make a later query sum from a board that is gone. The known board is kept, so the next
// evaluation can reuse it.
void cTQCSquareEvaluator::ResetProbability()
{
    for (f32& p : m_fSquareProbability)
        p = 0.0f;
    m_pBoard.reset();
    m_Starts.clear();
    m_PendingCells = 0;
}

// Two opponents on one square give two entries, and both count. The caller has to make sure there
// is a game state.
void cTQCSquareEvaluator::CollectStarts(s32 playerId)
{
    m_Starts.clear();
    for (s32 i = 0; i < static_cast<s32>(m_pGameState->GetNumPlayers()); ++i)
    {
        const cTQPlayerState* other = m_pGameState->GetPlayer(i);
        if (other == nullptr || other->GetPlayerID() == playerId || !other->IsInPlay() ||
            other->GetCurrentTile() == nullptr)
            continue;
        m_Starts.push_back(static_cast<s32>(other->GetCurrentTile()->GetTileID()) % kNumSquares);
    }
}

// Walks the live board directly and adds straight into the square array. No bits are left pending,
// so queries afterwards simply read the array.
void cTQCSquareEvaluator::EvaluateProbabilityOfLandingEagerly(s32 playerId)
{
    ResetProbability();
    if (m_pGameState == nullptr)
        return;
    CollectStarts(playerId);
    for (const s32 start : m_Starts)
        EvaluateRoll(start, 0, 1.0f);
    m_Starts.clear();
}

// Prepares the walks but sums nothing: each square is added up on its first query. With no
// opponents in play the figures stay zero and nothing is pending.
void cTQCSquareEvaluator::EvaluateProbabilityOfLanding(s32 playerId)
{
    ResetProbability();
    if (m_pGameState == nullptr)
        return;
    CollectStarts(playerId);
    if (m_Starts.empty())
        return;
    // Building the key reads the whole board and both decks, so it is skipped while the game
    // object and the layout version are unchanged.
    if (m_pKnownBoard == nullptr || m_pKnownState != m_pGameState ||
        m_KnownLayout != sBoardVersion::GetLayout())
    {
        thread_local std::vector<s32> key;
        BoardKey(*m_pGameState, key);
        m_pKnownBoard = FindBoard(key);
        m_pKnownState = m_pGameState;
        m_KnownLayout = sBoardVersion::GetLayout();
    }
    std::shared_ptr<Board> board = m_pKnownBoard;
    for (const s32 start : m_Starts)
    {
        // A walk depends on the start square and not on who stands there, so it is recorded once
        // and reused for later turns and other players.
        if (board->walks[start] != nullptr)
            continue;
        if (board->table == nullptr)
            board->table = std::make_unique<WalkTable>(*m_pGameState);
        board->walks[start] = RecordWalk(*board->table, start);
    }
    m_pBoard = std::move(board);
    // Set last, once the board and the walk of each start are in place, because SumCell relies on
    // both without checking.
    m_PendingCells = kAllCells;
}

// Needs at least one start and a walk for each; a pending bit implies both. Starting from the
// stored first sum and then adding the other walks value by value, not as subtotals, keeps the
// rounding the same as one continuous sum.
void cTQCSquareEvaluator::SumCell(s32 square) const
{
    // The sum runs from zero through every start's adds in order: up to the end
    // of the first start's it is that walk's own sum.
    f32 sum = m_pBoard->walks[m_Starts[0]]->first[square];
    for (size_t k = 1; k < m_Starts.size(); ++k)
    {
        const Landings& walk = *m_pBoard->walks[m_Starts[k]];
        for (u32 i = walk.begin[square]; i < walk.begin[square + 1]; ++i)
            sum += walk.values[i];
    }
    m_fSquareProbability[square] = sum;
}

// Each landing adds its weight, so a square's figure is an expected number of landings over the
// opponents and their doubles rolls, and is not capped at one.
void cTQCSquareEvaluator::EvaluateRoll(s32 square, s32 depth, f32 weight)
{
    const s32 level = depth + 1;
    if (level > kMaxDepth || m_pGameState == nullptr || square < 0 || square >= kNumSquares)
        return;
    for (s32 total = 2; total <= 12; ++total)
    {
        const s32 to = (square + total) % kNumSquares;
        const s32 ways = ms_DieRollProbability[total - 2];
        const f32 p = weight * static_cast<f32>(ways) / 36.0f;
        m_fSquareProbability[to] += p;
        const f32 doubles = total % 2 == 0 ? 1.0f / static_cast<f32>(ways) : 0.0f;
        const cTQTile* tile = m_pGameState->GetTile(to);
        const eTileType type = tile != nullptr ? tile->GetType() : eTT_Free;
        if (IsCardSquare(type))
        {
            if (doubles < 1.0f)
                EvaluateCardMove(to, level, p * (1.0f - doubles), false);
            if (doubles > 0.0f)
                EvaluateCardMove(to, level, p * doubles, true);
        }
        else if (type != eTT_GoTo && doubles > 0.0f)
        {
            EvaluateRoll(to, level, p * doubles);
        }
    }
}

// Expects the landing on the card square to have been counted by the caller and adds only what the
// cards do next. An empty deck ends the walk here, even when a roll is owed.
void cTQCSquareEvaluator::EvaluateCardMove(s32 square, s32 depth, f32 weight, bool rollAgain)
{
    if (m_pGameState == nullptr || square < 0 || square >= kNumSquares)
        return;
    const cTQTile* tile = m_pGameState->GetTile(square);
    if (tile == nullptr || !IsCardSquare(tile->GetType()))
        return;
    const cTQCCardDeck& deck = tile->GetType() == eTT_Skellan ? m_pGameState->GetSkellanCards()
                                                              : m_pGameState->GetTolvaneChestCards();
    const s32 n = deck.GetNumCards();
    if (n <= 0)
        return;
    const f32 share = weight / static_cast<f32>(n);
    s32 others = 0;
    for (s32 i = 0; i < n; ++i)
    {
        s32 to = -1;
        bool keepsRoll = true;
        if (!CardDestination(*m_pGameState, square, deck.GetCard(i), to, keepsRoll))
        {
            ++others;
            continue;
        }
        m_fSquareProbability[to] += share;
        if (rollAgain && keepsRoll)
            EvaluateRoll(to, depth, share);
    }
    if (rollAgain && others > 0)
        EvaluateRoll(square, depth, static_cast<f32>(others) * weight / static_cast<f32>(n));
}

// The first query for a square after a lazy evaluation sums it and clears its bit; later ones read
// the stored figure. So this const call can write to the evaluator's state.
f32 cTQCSquareEvaluator::GetProbabilityOfLandingOnTile(s32 square) const
{
    if (square < 0 || square >= kNumSquares)
        return 0.0f;
    const u64 bit = u64{1} << square;
    if ((m_PendingCells & bit) != 0)
    {
        SumCell(square);
        m_PendingCells &= ~bit;
    }
    return m_fSquareProbability[square];
}

} // namespace Tenz
