/*
 * Gathers one player's building and mortgage activity over a turn and boils it down to a single
 * popup line. PlayerBeginTurn opens the record, the report methods add to its counters and bit
 * sets while the player matches, and ShowSummary picks the text and empties the record. The second
 * half keeps the testing switches, whose defaults live apart from the overrides and are copied in
 * at a reset.
 */
#include "rules/clients/TurnSummary.h"

#include <bit>

#include "foundation/core/SceneLog.h"
#include "rules/Simulator.h"
#include "rules/clients/HudPopups.h"
#include "rules/state/TQPlayerState.h"

namespace Tenz
{
namespace
{
// A bit set counts a property once however often it is reported: two houses on property 5 set bit
// 5 once. Numbers outside 0 to 31 are dropped, as shifting by them would be undefined.
void AddProperty(u32& set, s32 property)
{
    if (property >= 0 && property < 32)
        set |= 1u << property;
}
} // namespace

TurnSummary& TurnSummary::Instance()
{
    static TurnSummary s_Summary;
    return s_Summary;
}

// Clears mPlayer too, so reports are ignored until the next PlayerBeginTurn.
void TurnSummary::Reset()
{
    *this = TurnSummary();
}

bool TurnSummary::IsTurnPlayer(const cTQPlayerState* player) const
{
    // The null test matters after a reset, when a null player would otherwise equal the empty
    // mPlayer.
    return player != nullptr && player == mPlayer;
}

void TurnSummary::PlayerBeginTurn(cTQPlayerState* player)
{
    Reset();
    mPlayer = player;
}

void TurnSummary::PlayerBoughtHouse(const cTQPlayerState* player, s32 property)
{
    if (!IsTurnPlayer(player))
        return;
    ++mHousesBought;
    AddProperty(mPropertiesImproved, property);
}

void TurnSummary::PlayerBoughtHotel(const cTQPlayerState* player, s32 property)
{
    if (!IsTurnPlayer(player))
        return;
    ++mHotelsBought;
    AddProperty(mPropertiesImproved, property);
}

void TurnSummary::PlayerSoldHouse(const cTQPlayerState* player, s32 property)
{
    if (!IsTurnPlayer(player))
        return;
    ++mHousesSold;
    AddProperty(mPropertiesDowngraded, property);
}

void TurnSummary::PlayerSoldHotel(const cTQPlayerState* player, s32 property)
{
    if (!IsTurnPlayer(player))
        return;
    ++mHotelsSold;
    AddProperty(mPropertiesDowngraded, property);
}

void TurnSummary::PlayerMortgagedProperty(const cTQPlayerState* player, s32 property)
{
    if (IsTurnPlayer(player))
        AddProperty(mPropertiesMortgaged, property);
}

void TurnSummary::PlayerUnMortgagedProperty(const cTQPlayerState* player, s32 property)
{
    if (IsTurnPlayer(player))
        AddProperty(mPropertiesUnMortgaged, property);
}

u32 TurnSummary::CountBits(u32 mask)
{
    return static_cast<u32>(std::popcount(mask));
}

const char* TurnSummary::ShowSummary(const cTQPlayerState* player, s32* outNumber)
{
    if (outNumber != nullptr)
        *outNumber = 0;
    // This exit leaves the record as it is; only a call that gets past it resets.
    if (mPlayer == nullptr || mPlayer->GetPlayerStatus() == ePS_Bankrupt || player != mPlayer)
        return nullptr;
    // A mortgage placed and lifted in the same turn counts as neither; a lift of
    // a mortgage placed before this turn counts as an improvement.
    const u32 both = mPropertiesMortgaged & mPropertiesUnMortgaged;
    // With 3 and 5 mortgaged and 5 and 9 lifted, 5 drops out of both sets: one mortgage (3) and
    // one improvement (9) remain.
    const u32 mortgaged = CountBits(mPropertiesMortgaged & ~both);
    // The union counts a property both built on and freed of its mortgage once.
    const u32 improved = CountBits(mPropertiesImproved | (mPropertiesUnMortgaged & ~both));
    // Counts buildings, not properties: two houses sold from one property give 2.
    const u32 sold = mHousesSold + mHotelsSold;
    const char* text = nullptr;
    u32 number = 0;
    // The order sets the priority: improvements hide sales, and sales hide mortgages. Three houses
    // bought on one property and two sold elsewhere show the singular improvement text.
    if (improved >= 2)
    {
        text = "T_ImprovedProperties";
        number = improved;
    }
    else if (improved == 1)
        text = "T_ImprovedProperty";
    else if (sold >= 2)
    {
        text = "T_SoldBuildings";
        number = sold;
    }
    else if (sold == 1)
        text = "T_SoldBuilding";
    else if (mortgaged >= 2)
    {
        text = "T_MortgagedProperties";
        number = mortgaged;
    }
    else if (mortgaged == 1)
        text = "T_MortgagedProperty";
    if (text != nullptr)
    {
        HudPopups::Show(text,
                        {Locale::StringParam(mPlayer->GetName()), Locale::IntParam(static_cast<s32>(number))},
                        static_cast<u32>(kPopupSeconds));
        // Player ids start at 0, the logged player names at 1.
        SceneLog::Write("hud message-popup %s [T_Player%d,%u] %.0fs", text,
                        static_cast<int>(mPlayer->m_PlayerID + 1), static_cast<unsigned>(number),
                        static_cast<double>(kPopupSeconds));
        if (outNumber != nullptr)
            *outNumber = static_cast<s32>(number);
    }
    // Comes after the popup and the log, which still read mPlayer. It also runs when no text was
    // chosen.
    Reset();
    return text;
}

} // namespace Tenz

namespace Tenz_CLI
{
namespace
{
// Kept outside s_Overrides so that a reset, which replaces that whole struct, does not lose them.
bool s_UserInputRequiredDefault = true;
bool s_DebugKZVAnimsDefault = false;
bool s_DebugProfilesDefault = false;
bool s_DebugSimulatorDefault = false;
} // namespace

sCLIOverrides s_Overrides;
s32 s_ForcedSquares[kNumForcedSquares] = {};
s32 s_ForcedDice[kNumForcedDice] = {};
s32 s_SelectedCard = 0;

void InitCommonCLICommands()
{
    ResetCLIState();
}

void ResetCLIState()
{
    // The struct is replaced first; the other way round it would overwrite the four defaults.
    s_Overrides = sCLIOverrides();
    s_Overrides.isUserInputRequired = s_UserInputRequiredDefault;
    s_Overrides.isDebugKZVAnims = s_DebugKZVAnimsDefault;
    s_Overrides.isDebugProfiles = s_DebugProfilesDefault;
    s_Overrides.isDebugSimulator = s_DebugSimulatorDefault;
    // Static initialisation leaves these at 0, which is not the "none" value, so a reset has to
    // run before they are read.
    for (s32& square : s_ForcedSquares)
        square = -1;
    for (s32& die : s_ForcedDice)
        die = 0;
    s_SelectedCard = 0;
}

void SetUserInputRequireDefault(bool flag)
{
    s_UserInputRequiredDefault = flag;
}

void SetDebugKZVAnimsDefault(bool flag)
{
    s_DebugKZVAnimsDefault = flag;
}

void SetDebugProfilesDefault(bool flag)
{
    s_DebugProfilesDefault = flag;
}

void SetDebugSimulatorDefault(bool flag)
{
    s_DebugSimulatorDefault = flag;
}

bool IsUserInputRequired()
{
    return s_Overrides.isUserInputRequired;
}

} // namespace Tenz_CLI
