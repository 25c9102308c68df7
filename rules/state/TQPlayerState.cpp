/*
 * Keeps one player's record through a game: money, the owned-property list, dice, turn state,
 * personality and statistics. Create ties the record to a game state and Init resets it; without
 * that tie the queries that need the game give neutral answers. Ownership is held twice, in the
 * player's list and in the property's owner pointer, and BuyProperty and DisownProperty change
 * both together. Turn states pass through bound sub-state machines, where SetTurnState parks the
 * player and CheckForTurnStateTransition completes the change. The worth factor combines
 * personality, difficulty and the group's owners into one multiplier. Changes to money or holdings
 * bump the shared board version.
 */
#include "rules/state/TQPlayerState.h"

#include <bit>

#include "rules/state/BoardVersion.h"
#include "rules/state/Locale.h"
#include "rules/state/Money.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQGameHost.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

// Shared by all players: BankruptPlayer takes the next number from it, so the first to fail gets 0
// and the second 1.
s32 cTQPlayerState::s_BankruptcyCounter = 0;
// Null means nobody listens. Either callback in it may also be null, so callers test both pointers
// before the call.
const cTQPlayerState::sMoneyObserver* cTQPlayerState::s_pMoneyObserver = nullptr;

namespace
{

constexpr const char* kHumanPersonality = "T_AIPER_HUMANPLAYER";
constexpr const char* kRandomPersonality = "T_AIPER_RANDOM";
constexpr const char* kUnknownPersonality = "UNKNOWN";

// Compares two names without case (A-Z only), the first at most limit characters.
bool NamesEqual(const char* a, const char* b, u32 limit)
{
    // A null name equals nothing, not even another null.
    if (!a || !b)
        return false;
    // Folding by hand keeps the result independent of the C locale.
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    u32 i = 0;
    for (; i < limit && a[i] != '\0'; ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    // The second name must end where the first stopped or was cut. With limit 3, "ABCD" equals
    // "abc", while "AB" does not equal "abc". A shorter second name has already failed in the
    // loop, because its terminator differs from the first name's letter.
    return b[i] == '\0';
}

bool IsNamed(const sTQPersonalityData* p, const char* name)
{
    // The largest u32 as limit means the name is compared in full.
    return p && NamesEqual(p->m_PersonalityName, name, ~0u);
}

// Valuation factors by board square: the expected payoff, and the weight of a
// group when groups win.
constexpr f32 s_PayoffFactor[kBoardSquares] = {
    0.0f, 0.75f, 0.0f, 0.9f, 0.0f, 1.0f, 0.95f, 0.0f, 0.95f, 0.95f, 0.0f, 1.2f, 0.7f, 1.2f,
    1.2f, 1.0f,  1.5f, 0.0f, 1.5f, 1.5f, 0.0f,  1.3f, 0.0f,  1.3f,  1.3f, 1.0f, 1.0f, 1.0f,
    0.7f, 1.0f,  0.0f, 0.8f, 0.8f, 0.0f, 0.8f,  1.0f, 0.0f,  1.0f,  0.0f, 1.0f,
};
// Used in place of a plain 1 only under the WIN_MOSTTENURIES win condition, and then just for
// groups this player holds whole or shares with the bank alone.
constexpr f32 s_GroupCountFactor[kBoardSquares] = {
    1.0f,  2.0f, 1.0f, 2.0f, 1.0f, 0.9f, 1.5f, 1.0f, 1.5f, 1.5f, 1.0f, 1.25f, 1.75f, 1.25f,
    1.25f, 0.9f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 1.0f, 0.9f, 0.9f, 0.9f,  0.9f,  0.9f,
    1.75f, 0.9f, 1.0f, 0.8f, 0.8f, 1.0f, 0.8f, 0.9f, 1.0f, 1.1f, 1.0f, 1.1f,
};

// Lowest factor an unmortgaged property can get from FactorInGroup; a mortgaged one may fall below
// it.
constexpr f32 kWorthFloor = 0.45f;

} // namespace

s32 cTQC_PropertyList::GetCount() const
{
    // The list is a bit mask, so the count is its number of set bits: binary 1011 gives 3.
    return std::popcount(m_PropertyList);
}

cTQPlayerState::cTQPlayerState()
{
    // Set here and not in Init, so resetting the player for another game leaves these positions as
    // they are.
    for (s32& position : m_aiCounterPositions)
        position = -1;
}

void cTQPlayerState::SetName(const char16_t* name)
{
    Locale::CopyCut(m_szDisplayName, kNameLength, name);
}

// Sets the link before the reset. Init never touches m_pGameState, so a later Init for a new game
// keeps the player tied to the same state.
void cTQPlayerState::Create(cTQGameState* gameState)
{
    m_pGameState = gameState;
    Init(u"", 0, 0);
}

// Resets the record to the start of a game. The game state link and the bound sub-state machines
// survive; Deinit drops the latter. Because the shared bankruptcy order restarts at each call,
// initialise all seats before play: a call after a bankruptcy would hand out the same order
// numbers again.
void cTQPlayerState::Init(const char16_t* name, s32 tokenIndex, s32 playerId)
{
    SetName(name);
    m_TokenID = tokenIndex;
    m_PlayerID = playerId;
    // Written directly and not through SetMoney, so the money observer hears nothing of the reset.
    m_Money = 0;
    // The owned list is emptied in this method as well, hence the holdings bump and not the plain
    // one that a change of money gets.
    sBoardVersion::BumpHoldings();
    m_bInJail = false;
    m_bJailEscape = m_forfeit = m_bPayingHighRent = m_bPayingLowRent = false;
    m_bCollectingFreeParking = m_bExpectsSalary = m_bDoubleSalary = false;
    m_bWasInJail = m_bHasPassedGo = false;
    m_bWasMrTenuraRolled = m_bDeferMrTenuraMove = false;
    m_bTileCheckedAtLoad = m_bGOCheckedAtLoad = false;
    m_SpeedDieBusChoice = -1;
    m_SpeedDieAnyTileChoice = -1;
    m_bIncomeTaxChoice = 0;
    m_NumGetOutOfJailCards = 0;
    m_pCurrentTile = nullptr;
    m_TurnsInJail = -1;
    m_TimesSentToJail = -1;
    m_CurrentPlayerStatus = ePS_OnBoard;
    m_eJailState = eJS_Enter;
    // Clears the player's side alone. The properties' own m_pOwnedPlayer pointers are not touched
    // here.
    m_NumOwnedProperties = 0;
    for (cTQPropertyTile*& p : m_apOwnedProperties)
        p = nullptr;
    for (s32& d : m_iDice)
        d = 0;
    m_iDieValue = 0;
    m_iDoubleCount = 0;
    m_iLastRoundRank = -1;
    // The type goes back to human but no personality is looked up. Until SetPlayerType or one of
    // the Choose methods sets one, the worth factors are a neutral 1.
    m_ePlayerType = ePT_Human;
    m_pPersonalitySettings = nullptr;
    m_bPersonalityWasRandom = false;
    // Makes the next GetAIDifficultyLevel work the level out afresh instead of returning the one
    // from the last game.
    m_eAIDifficultyLevel = kUnresolvedDifficulty;
    m_ePlayerState = eTQPlayerTurnState::NONE;
    m_ePendingPlayerState = eTQPlayerTurnState::NONE;
    m_MetricBankruptcyOrder = kNotBankrupt;
    m_BankruptcyRound = -1;
    m_MetricTenuraMoneyPayout = 0;
    m_MetricHighestTotalWorth = 0;
    m_MetricsHighestCashOnHand = 0;
    // Each of these counters is a pair. Both halves are raised together, but ClearSavedMetrics
    // empties element 1 alone while element 0 runs on until the next Init.
    for (s32* pair : {m_MetricsTimesPassedGo, m_MetricsNumberTimesInJail, m_MetricsNumberTimesRolledDoubles,
                      m_MetricsNumberHousesBuilt, m_MetricsNumberHotelsBuilt, m_MetricsNumberProperties,
                      m_MetricsNumberTenuries, m_MetricsAmountPaidInTaxes, m_MetricsOnlineAuctionWins})
        pair[0] = pair[1] = 0;
    m_MetricsNumberMedalsEarned = m_MetricsNumberAuctionsWon = m_MetricsAmountPaidInRent = 0;
    m_MetricsNumberHousesSold = m_MetricsLossesFromSellingAndMortgaging = m_MetricsPropertyRepairFees = 0;
    for (s32 i = 0; i < kMaxOwnedProperties; ++i)
    {
        m_MetricsHighestAmountOverpaidInAuction[i] = 0;
        m_MetricsBestBargainInAuction[i] = 0;
        m_MetricsAmountCollectedInRent[i] = 0;
    }
    for (s32& r : m_MetricsRentCollectedFromPlayer)
        r = 0;
    m_MetricsTotalRentCollected = 0;
    m_onlineRank = kDefaultOnlineRank;
    m_numOnlineGames = 0;
    // A new game (or the banker) starts the shared bankruptcy order again.
    s_BankruptcyCounter = 0;
}

// Drops the bindings without destroying the machines. It also frees the slots, since
// RegisterSubMachineForState refuses a state that already has a machine.
void cTQPlayerState::Deinit()
{
    for (iTQSubStateMachine*& machine : m_SubStateMachines)
        machine = nullptr;
}

// One machine may be bound to several states, so the search goes on after the first match. Call it
// before a machine is destroyed, or SetTurnState could call into a dead object.
void cTQPlayerState::UnregisterSubMachine(const iTQSubStateMachine* machine)
{
    for (iTQSubStateMachine*& bound : m_SubStateMachines)
    {
        if (bound == machine)
            bound = nullptr;
    }
}

// Cash plus the value of each owned property and its buildings, less the mortgage value where it
// is mortgaged. With 500 in cash and one unbuilt property of value 200, mortgaged for 100, the
// result is 500 + 200 - 100 = 600.
s32 cTQPlayerState::GetTotalWorth() const
{
    // Summed in 64 bits so that a large balance cannot overflow before the result is clamped to
    // s32.
    s64 worth = m_Money;
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
    {
        const cTQPropertyTile* p = m_apOwnedProperties[i];
        if (!p)
            continue;
        worth += p->m_Value;
        if (p->m_Mortgaged)
            worth -= p->m_MortgageValue;
        worth += p->GetBuildingWorth();
    }
    return SaturateS32(worth);
}

// Goes by the player's list and not by the property's owner pointer, which lets AddProperty use it
// to refuse duplicates even after BuyProperty has set the pointer.
bool cTQPlayerState::OwnsProperty(const cTQPropertyTile* property) const
{
    if (!property)
        return false;
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
        if (m_apOwnedProperties[i] == property)
            return true;
    return false;
}

// Sets the balance outright; a negative amount is ignored without any notice. Pay does not come
// through here: it has its own observer callback and leaves both peak statistics alone.
void cTQPlayerState::SetMoney(s32 amount)
{
    if (amount < 0)
        return;
    const s32 before = m_Money;
    m_Money = amount;
    sBoardVersion::Bump();
    if (s_pMoneyObserver != nullptr && s_pMoneyObserver->m_pOnSetMoney != nullptr)
        s_pMoneyObserver->m_pOnSetMoney(s_pMoneyObserver->m_pContext, this, before, amount);
    if (amount > m_MetricsHighestCashOnHand)
        m_MetricsHighestCashOnHand = amount;
    // Must follow the assignment above, because the total worth is computed from m_Money.
    MetricsRecomputeTotalWorth();
}

// Moves the whole amount or nothing. A player with 50 who owes 80 keeps the 50, the payee gets
// nothing and the result is false; mayBankrupt then also marks the payer bankrupt. An amount of 0
// succeeds and is still reported to the observer.
bool cTQPlayerState::Pay(cTQPlayerState* payee, s32 amount, bool mayBankrupt)
{
    if (amount < 0)
        return false;
    if (m_Money < amount)
    {
        if (mayBankrupt)
            BankruptPlayer();
        return false;
    }
    // The banker has to hold the amount like anyone else, but its balance is not reduced.
    if (!IsBanker())
        m_Money -= amount;
    // With no payee, or the banker as payee, the money simply leaves play. A seat's balance stops
    // at the s32 limit instead of wrapping negative.
    if (payee && !payee->IsBanker())
        payee->m_Money = SaturatingAdd(payee->m_Money, amount);
    sBoardVersion::Bump();
    if (s_pMoneyObserver != nullptr && s_pMoneyObserver->m_pOnPay != nullptr)
        s_pMoneyObserver->m_pOnPay(s_pMoneyObserver->m_pContext, this, payee, amount);
    return true;
}

// Acts on whoever owns the property, which need not be this player. Afterwards the owner is null,
// not the banker, until the caller assigns a new one as BuyProperty does.
void cTQPlayerState::DisownProperty(cTQPropertyTile* property)
{
    if (!property)
        return;
    if (property->m_pOwnedPlayer)
        (void)property->m_pOwnedPlayer->RemoveProperty(property);
    property->m_pOwnedPlayer = nullptr;
    sBoardVersion::BumpHoldings();
}

// Fills the list only; the property's owner pointer is left to the caller. Null, a duplicate or a
// full list is refused with nothing changed.
bool cTQPlayerState::AddProperty(cTQPropertyTile* property)
{
    if (!property || m_NumOwnedProperties >= kMaxOwnedProperties || OwnsProperty(property))
        return false;
    m_apOwnedProperties[m_NumOwnedProperties++] = property;
    sBoardVersion::BumpHoldings();
    return true;
}

bool cTQPlayerState::RemoveProperty(const cTQPropertyTile* property)
{
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
    {
        if (m_apOwnedProperties[i] != property)
            continue;
        // The last entry fills the gap, so the list stays dense but loses its order: removing B
        // from A, B, C, D leaves A, D, C. Code that walks the list while properties are removed
        // must allow for this.
        m_apOwnedProperties[i] = m_apOwnedProperties[m_NumOwnedProperties - 1];
        m_apOwnedProperties[--m_NumOwnedProperties] = nullptr;
        sBoardVersion::BumpHoldings();
        return true;
    }
    return false;
}

// Transfers ownership without taking any payment; the price is the caller's business. The result
// is false for a null property only.
bool cTQPlayerState::BuyProperty(cTQPropertyTile* property, bool traded, bool dealt, bool loaded)
{
    if (!property)
        return false;
    // Comes first so that the former owner's list loses the property. It also lets a player who
    // already owns it pass through cleanly, as AddProperty would otherwise refuse the duplicate.
    DisownProperty(property);
    // Has to be set before the set and achievement checks below, which ask who holds the group
    // with this purchase included.
    property->m_pOwnedPlayer = this;
    sBoardVersion::BumpHoldings();
    (void)AddProperty(property);
    if (!loaded)
    {
        ++m_MetricsNumberProperties[0];
        ++m_MetricsNumberProperties[1];
        if (property->IsSetComplete())
        {
            ++m_MetricsNumberTenuries[0];
            ++m_MetricsNumberTenuries[1];
        }
    }
    TriggerPurchaseAchievements(*property, traded, dealt);
    return true;
}

// Reports what this purchase has earned. It needs a host and a human player, and expects the list,
// the owner pointer and the purchase counter to include the property already.
void cTQPlayerState::TriggerPurchaseAchievements(const cTQPropertyTile& property, bool traded, bool dealt)
{
    iTQGameHost* host = m_pGameState ? m_pGameState->GetHost() : nullptr;
    if (!host || m_ePlayerType != ePT_Human)
        return;
    constexpr u32 kStationsGroup = 8;
    constexpr u32 kLastSquare = 39;
    const s32 id = GetPlayerID();
    if (!dealt)
    {
        // Reached at the 75th property: 70 from the profile and 5 in this game make 75, which is
        // over 74. The sum is done in 64 bits so it cannot overflow.
        if (static_cast<s64>(m_MetricsNumberProperties[0]) + host->GetProfilePropertiesBought() > 74)
            host->TriggerAchievement(id, 13);
        if (!traded && OwnsOneOfEveryColor())
            host->TriggerAchievement(id, 23);
        if (property.GetTileID() == kLastSquare)
            host->TriggerAchievement(id, 6);
        const cTQTenura* group = property.GetTenura();
        if (!traded && group && group->PlayerHoldsTenura(this))
        {
            if (group->GetTenuraIndex() == kStationsGroup)
                host->TriggerAchievement(id, 22);
            // The single-group test goes first, and the three-group one is tried only when it
            // fails, so one purchase reports at most one of the two.
            if (OwnsOnlyOneTenura())
                host->TriggerAchievement(id, 31);
            else if (OwnsNumTenuries(3))
                host->TriggerAchievement(id, 17);
        }
    }
    // Stands outside the block above, so a dealt property can complete this one too.
    if (host->IsOnlineGame() && OwnsAllUtilities() && OwnsAllRailroads())
        host->TriggerAchievement(id, 38);
}

// The most the player could raise: cash, the mortgage value of each unmortgaged property and the
// value of its houses. With 100 in cash and one property that mortgages for 60 and has houses
// worth 50, the result is 210. A mortgaged property adds nothing, as its money is already paid
// out.
s32 cTQPlayerState::CalcMoneyFromAssets() const
{
    s64 sum = m_Money;
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
    {
        const cTQPropertyTile* p = m_apOwnedProperties[i];
        if (!p || p->m_Mortgaged)
            continue;
        sum += p->m_MortgageValue;
        if (p->m_PropertyCondition > 0)
            sum += p->GetHousesValue();
    }
    return SaturateS32(sum);
}

// What can be raised without selling buildings. A property with houses is left out altogether, so
// the example of 210 in CalcMoneyFromAssets gives just the 100 in cash here.
s32 cTQPlayerState::CalcMoneyFromMortgaging() const
{
    s64 sum = m_Money;
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
    {
        const cTQPropertyTile* p = m_apOwnedProperties[i];
        if (p && !p->m_Mortgaged && p->m_PropertyCondition == 0)
            sum += p->m_MortgageValue;
    }
    return SaturateS32(sum);
}

// Below the lock level the property condition is the number of houses; from that level on it
// stands for a hotel and no houses. With a lock level of 5, conditions 3, 4 and 5 make 7 houses,
// and GetNumHotels counts 1.
s32 cTQPlayerState::GetNumHouses() const
{
    s32 n = 0;
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
        if (const cTQPropertyTile* p = m_apOwnedProperties[i]; p && p->m_PropertyCondition < p->m_LockLevel)
            n += p->m_PropertyCondition;
    return n;
}

s32 cTQPlayerState::GetNumHotels() const
{
    s32 n = 0;
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
        if (const cTQPropertyTile* p = m_apOwnedProperties[i]; p && p->m_PropertyCondition >= p->m_LockLevel)
            ++n;
    return n;
}

// Counts properties below the hotel level, including those with no building at all.
s32 cTQPlayerState::CalcNumUnlockedOwnedProperties() const
{
    s32 n = 0;
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
        if (const cTQPropertyTile* p = m_apOwnedProperties[i]; p && p->m_PropertyCondition < p->m_LockLevel)
            ++n;
    return n;
}

bool cTQPlayerState::OwnsATenura() const
{
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
        if (const cTQPropertyTile* p = m_apOwnedProperties[i];
            p && p->m_pTenura && p->m_pTenura->PlayerHoldsTenura(this))
            return true;
    return false;
}

s32 cTQPlayerState::NumTenuriesOwned() const
{
    // A shortcut that takes a group to have at least two properties.
    if (m_NumOwnedProperties < 2)
        return 0;
    const cTQTenura* counted[kMaxOwnedProperties] = {};
    s32 n = 0;
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
    {
        const cTQPropertyTile* p = m_apOwnedProperties[i];
        if (!p || !p->m_pTenura || !p->m_pTenura->PlayerHoldsTenura(this))
            continue;
        bool seen = false;
        // Each property of a held group leads to the same group, so groups already counted are
        // remembered; otherwise a group of three would count three times.
        for (s32 j = 0; j < n; ++j)
            seen = seen || counted[j] == p->m_pTenura;
        if (!seen)
            counted[n++] = p->m_pTenura;
    }
    return n;
}

bool cTQPlayerState::OwnsNumTenuries(s32 count) const
{
    // Skips the full count when it cannot succeed: 3 groups need at least 6 properties. The 64-bit
    // product keeps a very large count from overflowing.
    if (m_NumOwnedProperties < 2 * static_cast<s64>(count))
        return false;
    return NumTenuriesOwned() >= count;
}

bool cTQPlayerState::OwnsOnlyOneTenura() const
{
    if (m_NumOwnedProperties <= 0 || !m_apOwnedProperties[0])
        return false;
    const cTQTenura* group = m_apOwnedProperties[0]->m_pTenura;
    if (!group || !group->PlayerHoldsTenura(this))
        return false;
    // quirk: only the first owned property's group and the count are looked at,
    // so a held pair with one more property elsewhere still counts as one group.
    const s32 n = m_NumOwnedProperties;
    // Four properties pass only when the first one belongs to a held stations group.
    return n == 2 || n == 3 || (n == 4 && group->GetTenuraIndex() == cTQTenura::kStationsGroup);
}

bool cTQPlayerState::OwnsOneOfEveryColor() const
{
    // Eight colour groups need at least eight properties, so a shorter list cannot cover them.
    if (m_NumOwnedProperties <= 7)
        return false;
    bool has[8] = {};
    for (s32 i = 0; i < m_NumOwnedProperties; ++i)
    {
        const cTQPropertyTile* p = m_apOwnedProperties[i];
        const u32 group = p && p->m_pTenura ? p->m_pTenura->GetTenuraIndex() : cTQTenura::kNoGroup;
        // Indices 0-7 are the colour groups; stations (8) and utilities (9) are passed over.
        if (group < 8)
            has[group] = true;
    }
    for (bool h : has)
        if (!h)
            return false;
    return true;
}

namespace
{

// The first owned property of the group settles the answer and the rest of the list is not
// searched. A player with none of them gets false.
bool FirstOfGroupIsHeld(const cTQPlayerState& player, u32 groupIndex)
{
    cTQPropertyTile* const* list = player.GetOwnedProperties();
    for (s32 i = 0; i < player.GetNumOwnedProperties(); ++i)
    {
        const cTQPropertyTile* p = list[i];
        if (p && p->m_pTenura && p->m_pTenura->GetTenuraIndex() == groupIndex)
            return p->m_pTenura->PlayerHoldsTenura(&player);
    }
    return false;
}

} // namespace

bool cTQPlayerState::OwnsAllRailroads() const
{
    return FirstOfGroupIsHeld(*this, cTQTenura::kStationsGroup);
}

bool cTQPlayerState::OwnsAllUtilities() const
{
    return FirstOfGroupIsHeld(*this, cTQTenura::kUtilitiesGroup);
}

// Only takes a card off the count; the jail state is not changed here.
bool cTQPlayerState::UseGetOutOfJailCard()
{
    if (m_NumGetOutOfJailCards <= 0)
        return false;
    --m_NumGetOutOfJailCards;
    return true;
}

// Clears the count of doubles along with the dice, so calling it between two rolls of one turn
// would lose the doubles rolled so far.
void cTQPlayerState::ResetDice()
{
    for (s32& d : m_iDice)
        d = 0;
    m_iDieValue = 0;
    m_iDoubleCount = 0;
    m_bWasMrTenuraRolled = false;
    m_bDeferMrTenuraMove = false;
    m_SpeedDieBusChoice = -1;
    m_SpeedDieAnyTileChoice = -1;
}

bool cTQPlayerState::WasDoubleRolled() const
{
    // Zero means not rolled, so two cleared dice are no double. The third die plays no part.
    return m_iDice[0] == m_iDice[1] && m_iDice[0] != 0;
}

bool cTQPlayerState::WasTripleRolled() const
{
    // The third die counts as a number only from 1 to 3: 2-2-2 is a triple, while 4-4-4 and three
    // cleared dice are not.
    return m_iDice[2] >= 1 && m_iDice[2] <= 3 && m_iDice[2] == m_iDice[0] && m_iDice[2] == m_iDice[1];
}

bool cTQPlayerState::Was15Rolled() const
{
    return m_iDice[0] == 6 && m_iDice[1] == 6 && m_iDice[2] == 3;
}

void cTQPlayerState::IncrementDoubleCount()
{
    // ResetDice clears this count; the two statistics below go on counting through the game.
    ++m_iDoubleCount;
    ++m_MetricsNumberTimesRolledDoubles[0];
    ++m_MetricsNumberTimesRolledDoubles[1];
}

void cTQPlayerState::SetHasPassedGo(bool passed)
{
    m_bHasPassedGo = passed;
    ++m_MetricsTimesPassedGo[0];
    ++m_MetricsTimesPassedGo[1];
}

// Marks the player and records order and round, the round being -1 without a game. Money and
// properties stay where they are, so the caller has to pass them on.
void cTQPlayerState::BankruptPlayer()
{
    TenzPrint(u"%ls is Bankrupt!\n", m_szDisplayName);
    m_MetricBankruptcyOrder = s_BankruptcyCounter++;
    m_BankruptcyRound = m_pGameState ? m_pGameState->GetCurrentTurnIndex() : -1;
    m_CurrentPlayerStatus = ePS_Bankrupt;
}

bool cTQPlayerState::IsCurrentPlayer() const
{
    // Compares the current seat with the player id, so the id given to Init must be the seat
    // index. Without a game nobody is current.
    return m_pGameState && m_pGameState->GetCurrentPlayerIdx() == m_PlayerID;
}

// Asks for a new turn state. If this player is current and the state has a machine, the player
// waits in WAIT_FOR_PLAYER_SUB_STATE_HFSM until the machine is done; otherwise the state applies
// at once. True means accepted, not yet entered.
bool cTQPlayerState::SetTurnState(eTQPlayerTurnState::eTQPlayerTurnState state)
{
    // The upper bound is inclusive here and in the other range checks on turn states, so
    // m_SubStateMachines needs a slot for NUM_TURN_STATES itself.
    if (state < 0 || state > eTQPlayerTurnState::NUM_TURN_STATES)
        return false;
    const bool current = IsCurrentPlayer();
    if (current)
    {
        const s32 old = m_ePlayerState;
        if (old >= 0 && old <= eTQPlayerTurnState::NUM_TURN_STATES && m_SubStateMachines[old])
            m_SubStateMachines[old]->Deactivate();
    }
    iTQSubStateMachine* machine = m_SubStateMachines[state];
    if (!machine || !current)
    {
        m_ePlayerState = state;
        return true;
    }
    m_ePendingPlayerState = state;
    m_ePlayerState = eTQPlayerTurnState::WAIT_FOR_PLAYER_SUB_STATE_HFSM;
    // The game state cannot be null here, because IsCurrentPlayer was true. In any other game
    // state the start is put off: the cleared flag tells CheckForTurnStateTransition to activate
    // the machine.
    if (m_pGameState->GetCurrentState() == eTQCState::PROCESS_BOARD)
    {
        machine->Activate();
        // A machine still finished from an earlier run is started over; otherwise the next
        // transition check would see it done and move on without it having run.
        if (machine->IsDone())
            machine->Restart();
    }
    else
        m_bSubStateMachineProcessingEnabled = false;
    return true;
}

// Second half of SetTurnState, to be called while the player waits for a machine. Once a
// transition is complete the pending state is NONE, and a further call could copy that over the
// player's state.
void cTQPlayerState::CheckForTurnStateTransition()
{
    const s32 pending = m_ePendingPlayerState;
    iTQSubStateMachine* machine = pending >= 0 && pending <= eTQPlayerTurnState::NUM_TURN_STATES
                                      ? m_SubStateMachines[pending]
                                      : nullptr;
    // Performs the start SetTurnState put off. The flag is raised first, so this happens once per
    // request.
    if (!m_bSubStateMachineProcessingEnabled)
    {
        m_bSubStateMachineProcessingEnabled = true;
        if (machine)
        {
            machine->Activate();
            if (machine->IsDone())
                machine->Restart();
        }
    }
    // A machine activated just above is normally not done yet, so the player goes on waiting and a
    // later call finishes the change.
    if (!machine || machine->IsDone())
    {
        m_ePlayerState = m_ePendingPlayerState;
        m_ePendingPlayerState = eTQPlayerTurnState::NONE;
    }
}

bool cTQPlayerState::RegisterSubMachineForState(s32 state, iTQSubStateMachine* machine)
{
    // A state keeps its first machine; a second is refused until the slot is freed by
    // UnregisterSubMachine or Deinit.
    if (state < 0 || state > eTQPlayerTurnState::NUM_TURN_STATES || m_SubStateMachines[state] || !machine)
        return false;
    m_SubStateMachines[state] = machine;
    return true;
}

void cTQPlayerState::SetPlayerType(eTQPlayerType type)
{
    m_ePlayerType = type;
    switch (type)
    {
    case ePT_Human:
        (void)ChooseHumanPersonality();
        break;
    case ePT_AI:
        // A personality already set, for example one chosen by name beforehand, is kept and no
        // draw takes place.
        if (m_pPersonalitySettings)
            break;
        // Cleared before the draw, since a flag left from earlier would make the random entry
        // count as taken.
        m_bPersonalityWasRandom = false;
        (void)ChooseRandomPersonality();
        if (IsNamed(m_pPersonalitySettings, kRandomPersonality))
        {
            // Must be set before the second draw. IsPersonalityInUse then reports the random entry
            // as taken, so the second draw yields a different one. The flag stays set afterwards,
            // which keeps other seats from drawing the random entry too.
            m_bPersonalityWasRandom = true;
            (void)ChooseRandomPersonality();
        }
        break;
    case ePT_Banker:
        m_pPersonalitySettings = nullptr;
        break;
    }
}

// Compares by address, so it works on entries of the board data and not on copies. The asking
// player's own seat counts as well, which means a new draw cannot return the personality the
// player already has.
bool cTQPlayerState::IsPersonalityInUse(const sTQPersonalityData* personality) const
{
    if (!m_pGameState)
        return false;
    const bool isRandom = IsNamed(personality, kRandomPersonality);
    for (s32 seat = 0; seat < static_cast<s32>(m_pGameState->GetNumPlayers()); ++seat)
    {
        const cTQPlayerState* player = m_pGameState->GetPlayer(seat);
        if (!player)
            continue;
        if (player->m_pPersonalitySettings == personality)
            return true;
        if (isRandom && player->m_bPersonalityWasRandom)
            return true;
    }
    return false;
}

// Counts the free personalities, picks a number and walks to that entry: with 5 free and k = 2,
// the third free one is taken. The assignments must not change between the two passes, or the
// number would no longer fit.
bool cTQPlayerState::ChooseRandomPersonality()
{
    const iTQBoardData* world = m_pGameState ? m_pGameState->GetWorldData() : nullptr;
    const u32 all = world ? world->GetPersonalityCount() : 0;
    // The person's personality is no computer's to draw, even when no person
    // holds it: a computer drawing it played a person's tuning and was named
    // like a person. It stays the fallback when nothing else is free.
    const auto drawable = [this](const sTQPersonalityData& p)
    { return !IsNamed(&p, kHumanPersonality) && !IsPersonalityInUse(&p); };
    s32 count = 0;
    for (u32 i = 0; i < all; ++i)
        if (drawable(world->GetPersonality(i)))
            ++count;
    const s32 k = Rand(RAND_CLIENT, 0, count);
    s32 seen = 0;
    for (u32 i = 0; i < all; ++i)
    {
        const sTQPersonalityData& p = world->GetPersonality(i);
        if (!drawable(p))
            continue;
        if (seen++ == k)
        {
            // Keeps a pointer into the board data, so that data must outlive its use by the
            // player.
            m_pPersonalitySettings = &p;
            return true;
        }
    }
    return ChooseHumanPersonality();
}

const sTQPersonalityData* cTQPlayerState::FindPersonality(const char* name) const
{
    const iTQBoardData* world = m_pGameState ? m_pGameState->GetWorldData() : nullptr;
    if (!world || !name)
        return nullptr;
    // The length limit cuts the name asked for, not the stored one, so a stored name longer than
    // the limit cannot match. The first match wins.
    for (u32 i = 0; i < world->GetPersonalityCount(); ++i)
        if (NamesEqual(name, world->GetPersonality(i).m_PersonalityName, kPersonalityNameLength))
            return &world->GetPersonality(i);
    return nullptr;
}

bool cTQPlayerState::ChooseHumanPersonality()
{
    // Before the board is loaded, or when its data lacks this entry, the player is left without a
    // personality.
    m_pPersonalitySettings = FindPersonality(kHumanPersonality);
    return m_pPersonalitySettings != nullptr;
}

bool cTQPlayerState::ChooseNamedPersonality(const char* name)
{
    // Cleared first, so a failed look-up leaves no personality and a later SetPlayerType(ePT_AI)
    // draws one.
    m_pPersonalitySettings = nullptr;
    if (!name || name[0] == '\0')
        return false;
    m_pPersonalitySettings = FindPersonality(name);
    return m_pPersonalitySettings != nullptr;
}

const char* cTQPlayerState::GetPlayerPersonalityName() const
{
    return m_pPersonalitySettings ? m_pPersonalitySettings->m_PersonalityName : kUnknownPersonality;
}

// Works the level out once and keeps it until Init. A computer player takes its own client's
// setting; anyone else takes the highest level among the computer seats. Settings of 1 and 2 on
// two such seats give medium, and with no computer seat the level is easy.
s32 cTQPlayerState::GetAIDifficultyLevel()
{
    if (m_eAIDifficultyLevel != kUnresolvedDifficulty)
        return m_eAIDifficultyLevel;
    const iTQGameHost* host = m_pGameState ? m_pGameState->GetHost() : nullptr;
    auto levelOfClient = [host](s32 playerId)
    {
        const s32 setting = host ? host->GetClientDifficulty(playerId) : iTQGameHost::kNoClient;
        if (setting == 1)
            return static_cast<s32>(AIDifficultyLevel::AILEVELEASY);
        if (setting == 2)
            return static_cast<s32>(AIDifficultyLevel::AILEVELMEDIUM);
        // Any setting other than 1 or 2 counts as hard.
        return static_cast<s32>(AIDifficultyLevel::AILEVELHARD);
    };
    if (m_ePlayerType == ePT_AI)
        m_eAIDifficultyLevel = levelOfClient(m_PlayerID);
    else
    {
        s32 highest = AIDifficultyLevel::AILEVELEASY;
        for (s32 seat = 0; m_pGameState && seat < static_cast<s32>(m_pGameState->GetNumPlayers()); ++seat)
        {
            const cTQPlayerState* other = m_pGameState->GetPlayer(seat);
            if (other && other != this && other->m_ePlayerType == ePT_AI)
            {
                const s32 level = levelOfClient(other->m_PlayerID);
                highest = level > highest ? level : highest;
            }
        }
        m_eAIDifficultyLevel = highest;
    }
    return m_eAIDifficultyLevel;
}

// Who would own the property if the what-ifs came true. The first what-if that names it wins; with
// none, the real owner stands.
const cTQPlayerState* cTQPlayerState::EffectiveOwner(const cTQPropertyTile* member, const sWhatIf* whatIfs,
                                                     s32 whatIfCount) const
{
    for (s32 i = 0; whatIfs && i < whatIfCount; ++i)
        if (whatIfs[i].mWhatIfProperties.Contains(member->m_PropertyIndex))
            return whatIfs[i].mWhatIfOwner;
    return member->m_pOwnedPlayer;
}

// Multiplies payoff, game progress, group standing and taste into one factor. With default tuning
// at the hard level, take a bank property on square 16 in a group of three, the other two being
// this player's, and 15 properties sold: 1.5 * 1.125 * 1.5 gives about 2.53, before any taste
// factor.
inline f32 cTQPlayerState::FactorInGroup(const cTQPropertyTile* property, const cTQPlayerState* ownerOfThis,
                                         const sGroupStanding& standing)
{
    if (!m_pPersonalitySettings || !property || !property->m_pTenura || !m_pGameState)
        return 1.0f;
    const sTQPersonalityData& P = *m_pPersonalitySettings;
    const s32 D = GetAIDifficultyLevel();
    // A square beyond the tables falls back to entry 0, which keeps the look-ups in range.
    const u32 L = property->GetTileID() < kBoardSquares ? property->GetTileID() : 0;
    const cTQTenura* G = property->m_pTenura;
    const cTQPlayerState* banker = m_pGameState->GetBanker();

    f32 v = D < P.m_ExpectedProfitabilityFactorDifficulty ? 1.0f : s_PayoffFactor[L];
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    const f32 w = rules && rules->mWinCondition == WIN_MOSTTENURIES ? s_GroupCountFactor[L] : 1.0f;

    const s32 unowned = standing.m_Unowned;
    const s32 mine = standing.m_Mine;
    const s32 theirs = standing.m_Theirs;
    const cTQPropertyTile* firstMine = standing.m_pFirstMine;

    // Game progress matters only for a property the bank still holds. Sales are counted over the
    // whole board: up to 10 leave the factor unchanged, 11-20 use one boost and 21 or more the
    // other.
    if (ownerOfThis == banker || !ownerOfThis)
    {
        s32 ownedByPlayers = 0;
        for (s32 p = 0; p < static_cast<s32>(cTQGameState::kNumProperties); ++p)
        {
            const cTQPropertyTile* any = m_pGameState->GetProperty(p);
            if (any && any->m_pOwnedPlayer && any->m_pOwnedPlayer != banker)
                ++ownedByPlayers;
        }
        const f32 boost = ownedByPlayers > 20   ? P.m_MaturityBoost21to28
                          : ownedByPlayers > 10 ? P.m_MaturityBoost11to20
                                                : 1.0f;
        if (D >= P.m_MaturityBoostDifficulty)
            v *= boost;
    }

    // Three exclusive cases: this player would hold the whole group, another player has a part of
    // it, or the rest is still with the bank.
    if (mine == G->GetNumProperties())
    {
        if (D >= P.m_TenuraOwnAllBoostDifficulty)
            v *= w * P.m_TenuraOwnAllBoost;
    }
    else if (theirs > 0)
    {
        if (D >= P.m_TenuraOwnAllBoostDifficulty)
        {
            // Properties this player lacks, wherever they are. In a group of three with one of its
            // own and one of a rival's, 2 are missing, and the default boost is 1.0625.
            const s32 missing = theirs + unowned;
            v *= missing <= 1 ? P.m_TenuraOwnAllBut1Boost : missing == 2 ? P.m_TenuraOwnAllBut2Boost : 1.0f;
        }
    }
    else if (D >= P.m_TenuraUnownedBoostDifficulty)
    {
        v *= w * (unowned == 1   ? P.m_TenuraUnowned1Boost
                  : unowned == 2 ? P.m_TenuraUnowned2Boost
                                 : P.m_TenuraUnowned3Boost);
    }

    // Applied to a single property of the group, the one recorded as firstMine, so the effort is
    // not counted again for each one held. While the bank still has part of the group only half
    // the extra applies: 1.0625 becomes 1.03125.
    if (mine >= 1 && D >= P.m_TenuraBreakingDifficulty && firstMine == property)
        v *= unowned == 0 ? P.m_TenuraBreakingEffort : (1.0f + P.m_TenuraBreakingEffort) / 2.0f;

    const u32 groupIndex = G->GetTenuraIndex();
    // There is no stop at the first match, so a group listed twice gets both multipliers.
    for (auto it = P.m_OpinionatedPropertyGroups.rbegin(); it != P.m_OpinionatedPropertyGroups.rend(); ++it)
        if (static_cast<u32>(it->m_PropertyGroup) == groupIndex)
            v *= it->m_ValuationMultiplier;

    // Square 12 has a payoff of 0.7; a dislike of 0.5 with no other boost makes 0.35, which is
    // raised to 0.45. If the property is mortgaged, 0.35 stands.
    if (!property->m_Mortgaged && v < kWorthFloor)
        return kWorthFloor;
    return v;
}

// Counts who holds the group under the what-ifs, then leaves the arithmetic to FactorInGroup.
// Without a personality, group or game the factor is 1.
f32 cTQPlayerState::WorthFactorOfProperty(const cTQPropertyTile* property, bool, const sWhatIf* whatIfs,
                                          s32 whatIfCount)
{
    if (!m_pPersonalitySettings || !property || !property->m_pTenura || !m_pGameState)
        return 1.0f;
    const cTQTenura* G = property->m_pTenura;
    const cTQPlayerState* banker = m_pGameState->GetBanker();
    sGroupStanding standing;
    // The property's own owner as the what-ifs make it, when it is a member.
    const cTQPlayerState* ownerOfThis = property->m_pOwnedPlayer;
    for (s32 i = 0; i < G->GetNumProperties(); ++i)
    {
        const cTQPropertyTile* member = G->GetProperty(i);
        if (!member)
            continue;
        const cTQPlayerState* owner = EffectiveOwner(member, whatIfs, whatIfCount);
        // The property's owner must follow the what-ifs too, or a property given away in the
        // what-if would still get the boost for bank property.
        if (member == property)
            ownerOfThis = owner;
        standing.Count(member, owner, this, banker);
    }
    return FactorInGroup(property, ownerOfThis, standing);
}

// For a caller that has already counted the group. The standing must belong to this property's
// group and be seen from this player's side; nothing here checks that.
f32 cTQPlayerState::WorthFactorInGroup(const cTQPropertyTile* property, const cTQPlayerState* ownerOfThis,
                                       const sGroupStanding& standing)
{
    return FactorInGroup(property, ownerOfThis, standing);
}

void cTQPlayerState::MetricsUpdateAmountCollectedInRentFromPlayer(s32 seat, s32 amount)
{
    if (seat < 0 || seat >= kNumSeats)
        return;
    // Totals stop at the s32 limit instead of wrapping.
    m_MetricsRentCollectedFromPlayer[seat] = SaturatingAdd(m_MetricsRentCollectedFromPlayer[seat], amount);
}

void cTQPlayerState::MetricsUpdateAmountCollectedInRentForProperty(s32 property, s32 amount)
{
    if (property < 0 || property >= kMaxOwnedProperties)
        return;
    m_MetricsAmountCollectedInRent[property] =
        SaturatingAdd(m_MetricsAmountCollectedInRent[property], amount);
}

void cTQPlayerState::MetricsUpdateAmountOverpaidInAuction(s32 property, s32 amount)
{
    if (property < 0 || property >= kMaxOwnedProperties)
        return;
    // Keeps the highest amount seen. Entries start at 0, so zero or negative amounts leave no
    // trace.
    if (amount > m_MetricsHighestAmountOverpaidInAuction[property])
        m_MetricsHighestAmountOverpaidInAuction[property] = amount;
}

void cTQPlayerState::MetricsUpdateBestBargainInAuction(s32 property, s32 amount)
{
    if (property < 0 || property >= kMaxOwnedProperties)
        return;
    if (amount > m_MetricsBestBargainInAuction[property])
        m_MetricsBestBargainInAuction[property] = amount;
}

s32 cTQPlayerState::GetMetricsAmountOverpaidInAuction(s32 property) const
{
    return property >= 0 && property < kMaxOwnedProperties ? m_MetricsHighestAmountOverpaidInAuction[property]
                                                           : 0;
}

// Overwrites the entry even with a smaller amount, unlike the update method, which only raises it.
void cTQPlayerState::SetMetricsAmountOverpaidInAuction(s32 property, s32 amount)
{
    if (property >= 0 && property < kMaxOwnedProperties)
        m_MetricsHighestAmountOverpaidInAuction[property] = amount;
}

s32 cTQPlayerState::GetMetricsBestBargainInAuction(s32 property) const
{
    return property >= 0 && property < kMaxOwnedProperties ? m_MetricsBestBargainInAuction[property] : 0;
}

void cTQPlayerState::SetMetricsBestBargainInAuction(s32 property, s32 amount)
{
    if (property >= 0 && property < kMaxOwnedProperties)
        m_MetricsBestBargainInAuction[property] = amount;
}

namespace
{

// Index of the largest positive value, the first one on a tie: 0, 40, 40, 10 gives index 1 and
// amount 40. When nothing is above zero the index is -1 and the amount 0. outAmount may be null.
s32 IndexOfLargest(const s32* values, s32 count, s32* outAmount)
{
    s32 best = -1;
    for (s32 i = 0; i < count; ++i)
        if (values[i] > 0 && (best < 0 || values[i] > values[best]))
            best = i;
    if (outAmount)
        *outAmount = best >= 0 ? values[best] : 0;
    return best;
}

} // namespace

s32 cTQPlayerState::GetMetricsPlayerIdCollectedMostRentFrom(s32* outAmount) const
{
    return IndexOfLargest(m_MetricsRentCollectedFromPlayer, kNumSeats, outAmount);
}

s32 cTQPlayerState::GetMetricsPropertyIdThatCollectedMostInRent(s32* outAmount) const
{
    return IndexOfLargest(m_MetricsAmountCollectedInRent, kMaxOwnedProperties, outAmount);
}

s32 cTQPlayerState::GetMetricsPropertyIdOfLargestAuctionLoss(s32* outAmount) const
{
    return IndexOfLargest(m_MetricsHighestAmountOverpaidInAuction, kMaxOwnedProperties, outAmount);
}

s32 cTQPlayerState::GetMetricsPropertyIdOfBestAuctionBargain(s32* outAmount) const
{
    return IndexOfLargest(m_MetricsBestBargainInAuction, kMaxOwnedProperties, outAmount);
}

// Raises the recorded peak and never lowers it. SetMoney calls it; BuyProperty and Pay do not, so
// a peak reached through them is recorded at the next call.
void cTQPlayerState::MetricsRecomputeTotalWorth()
{
    const s32 worth = GetTotalWorth();
    if (worth > m_MetricHighestTotalWorth)
        m_MetricHighestTotalWorth = worth;
}

// Empties element 1 of each pair and leaves the running totals in element 0. A new paired counter
// has to be added both here and to the list in Init.
void cTQPlayerState::ClearSavedMetrics()
{
    for (s32* pair : {m_MetricsTimesPassedGo, m_MetricsNumberTimesInJail, m_MetricsNumberTimesRolledDoubles,
                      m_MetricsNumberHousesBuilt, m_MetricsNumberHotelsBuilt, m_MetricsNumberProperties,
                      m_MetricsNumberTenuries, m_MetricsAmountPaidInTaxes, m_MetricsOnlineAuctionWins})
        pair[1] = 0;
}

} // namespace Tenz
