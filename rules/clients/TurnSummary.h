// What one player did with buildings and mortgages during a turn, told in one
// short line at the end of the turn so that the others at the console see it.
// The simulator reports the turn's start, each building bought or sold and each
// mortgage placed or lifted, and asks for the summary when the turn ends.
// Reports about a player other than the turn's player change nothing. One
// instance, which start-up installs as the simulator's turn summary; main
// thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "rules/PresenterTurnSummary.h"
#include "rules/state/TQBoardSize.h"

namespace Tenz
{

class cTQPlayerState;

class TurnSummary final : public iTQPresenterTurnSummary
{
public:
    static constexpr u32 kMaxTextLength = 128;
    static constexpr f32 kPopupSeconds = 5.0f;

    cTQPlayerState* mPlayer = nullptr;
    u32 mHousesBought = 0;
    u32 mHousesSold = 0;
    u32 mHotelsBought = 0;
    u32 mHotelsSold = 0;
    u32 mPropertiesMortgaged = 0; // bit i: property i
    u32 mPropertiesUnMortgaged = 0;
    u32 mPropertiesImproved = 0;
    u32 mPropertiesDowngraded = 0;

    static TurnSummary& Instance();

    void Reset();
    void PlayerBeginTurn(cTQPlayerState* player) override;
    void PlayerBoughtHouse(const cTQPlayerState* player, s32 property) override;
    void PlayerBoughtHotel(const cTQPlayerState* player, s32 property) override;
    void PlayerSoldHouse(const cTQPlayerState* player, s32 property) override;
    void PlayerSoldHotel(const cTQPlayerState* player, s32 property) override;
    void PlayerMortgagedProperty(const cTQPlayerState* player, s32 property) override;
    void PlayerUnMortgagedProperty(const cTQPlayerState* player, s32 property) override;

    // At the end of the turn: shows the line as a heads-up display popup for 5
    // seconds and resets. Answers the text id shown (none when nothing is) and
    // its number (0 for the singular texts).
    const char* ShowSummary(const cTQPlayerState* player, s32* outNumber = nullptr) override;

    [[nodiscard]] static u32 CountBits(u32 mask);

private:
    [[nodiscard]] bool IsTurnPlayer(const cTQPlayerState* player) const;
};

} // namespace Tenz

// The switches the command line could set for testing. The shipped command line
// sets none, so the overrides keep their defaults; the rules engine reads only
// whether user input is required.
namespace Tenz_CLI
{

struct sCLIOverrides
{
    bool bDiceRoll = false;
    bool bDealtCounters = false;
    bool bSelectedCard = false;
    bool bSelectedClassicTolvaneChestCard = false;
    bool bSelectedSkellanCard = false;
    bool bRoundNum = false;
    bool isUserInputRequired = true;
    bool isDebugKZVAnims = false;
    bool isDebugProfiles = false;
    bool isDebugSimulator = false;
};

inline constexpr s32 kNumForcedSquares = static_cast<s32>(Tenz::kBoardSquares);
inline constexpr s32 kNumForcedDice = 3;

extern sCLIOverrides s_Overrides;
extern s32 s_ForcedSquares[kNumForcedSquares]; // -1 none
extern s32 s_ForcedDice[kNumForcedDice];
extern s32 s_SelectedCard;

// The overrides take their defaults.
void InitCommonCLICommands();
void ResetCLIState();
// The defaults of the four flags; each applies at the next reset.
void SetUserInputRequireDefault(bool flag);
void SetDebugKZVAnimsDefault(bool flag);
void SetDebugProfilesDefault(bool flag);
void SetDebugSimulatorDefault(bool flag);
[[nodiscard]] bool IsUserInputRequired();

} // namespace Tenz_CLI
