// The game summary screen (screen 26): closes a finished game. Its set-up
// ranks the players, computes 22 statistics of each and sends the first ten
// as rows of one column per player; 1250 ms later it shows its call-out and
// then waits for a local player's accept press (or an online invitation),
// which dismisses it and ends the game through the simulator. Scripts read
// the blueprint's 21 thresholds. Nothing of it moves while the system popup
// shows. Every movie call is written to the scene log besides. Main thread
// only.
#pragma once

#include <array>
#include <string>

#include "foundation/core/cTime.h"
#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

enum TenuraKyvGameSummaryMetrics : u32
{
    TENURA_KYV_GAME_SUMMARY_MONEY_PAYOUT = 0,
    TENURA_KYV_GAME_SUMMARY_TOTAL_WORTH,
    TENURA_KYV_GAME_SUMMARY_COLOR_GROUPS,
    TENURA_KYV_GAME_SUMMARY_NUMBER_HOUSES_BUILT,
    TENURA_KYV_GAME_SUMMARY_AMOUNT_COLLECTED_IN_RENT,
    TENURA_KYV_GAME_SUMMARY_NUMBER_AUCTIONS_WON,
    TENURA_KYV_GAME_SUMMARY_ROLLED_DOUBLES,
    TENURA_KYV_GAME_SUMMARY_NUMBER_TIMES_IN_JAIL,
    TENURA_KYV_GAME_SUMMARY_AMOUNT_PAID_IN_TAXES,
    TENURA_KYV_GAME_SUMMARY_AMOUNT_PAID_IN_RENT,
    TENURA_KYV_GAME_SUMMARY_PROPERTY_REPAIR_FEES,
    TENURA_KYV_GAME_SUMMARY_LOSSES_FROM_SELLING_AND_MORTGAGING,
    TENURA_KYV_GAME_SUMMARY_NUMBER_HOUSES_SOLD,
    TENURA_KYV_GAME_SUMMARY_HIGHEST_AMOUNT_OVERPAID_IN_AUCTION,
    TENURA_KYV_GAME_SUMMARY_PROPERTY_THAT_EARNED_MOST_MONEY,
    TENURA_KYV_GAME_SUMMARY_HIGHEST_TOTAL_WORTH,
    TENURA_KYV_GAME_SUMMARY_BEST_BARGAIN_IN_AUCTIONS,
    TENURA_KYV_GAME_SUMMARY_NUMBER_HOTELS_BUILT,
    TENURA_KYV_GAME_SUMMARY_HIGHEST_CASH_ON_HAND,
    TENURA_KYV_GAME_SUMMARY_NUMBER_MEDALS_EARNED,
    TENURA_KYV_GAME_SUMMARY_PLAYER_COLLECTED_MOST_RENT_FROM,
    TENURA_KYV_GAME_SUMMARY_NUMBER_TIMES_PASSED_GO,
    NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES,
};

// One statistic of one player: the amount or count, the property or player
// it names (-1 none) and that one's display name or a text id.
struct GameSummaryMetricData
{
    static constexpr u32 kChars = 128;
    s32 value1 = 0;
    s32 value2 = 0;
    char16_t wideStringDesc[kChars] = {};
};

class BlueprintModuleGameSummary;

class ModuleGameSummary final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 26; // UI_SCREEN_GAMESUMMARY
    static constexpr u32 kMaxRows = 10;
    static constexpr u32 kMaxPlayers = 4;
    static constexpr u32 kNoPlayer = 0xFFFFFFFFu;
    static constexpr u32 kNumThresholds = 21;
    static constexpr u32 kDismissDelayMs = 1250;
    static constexpr u32 kAcceptInput = 14;
    static constexpr s32 kAcceptSound = 1;

    ModuleGameSummary(BlueprintModuleBase* blueprint, Entity& entity);
    [[nodiscard]] static ModuleGameSummary* GetModule();

    // An online invitation (MESSAGE_ONLINE_INVITE) while the screen is open
    // dismisses it and ends the game.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // "ModuleGameSummaryGet" 0-20: the thresholds (their float bits);
    // "ModuleGameSummarySet" answers nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    void InitialSetup();
    [[nodiscard]] bool IsScreenDismissed() const { return m_ScreenDismissed; }
    void EnableScreen(bool enabled) { m_SreenEnabled = enabled; }
    void ExitButtonPressed() const;

    void CalculateMetricRatings();
    // False (outputs -1, -1, empty) without a game, a player of that index or
    // such a metric.
    bool GetMetricValues(u32 player, u32 metric, s32& value1, s32& value2, std::u16string& text) const;
    // The cell text of the player's metric; false (empty) for no such metric.
    bool CreateMetricString(u32 player, u32 metric, std::u16string& text) const;
    // The row title's text id; null for no such metric.
    [[nodiscard]] static const char* GetMetricTitle(u32 metric);
    void PopulateData();

    bool m_ScreenDismissed = false;
    bool m_TimeHasElapsed = false;
    bool m_SreenEnabled = true;
    u32 m_NumRowsToDisplay = 0;
    cTime m_StartTime;
    std::array<TenuraKyvGameSummaryMetrics, kMaxRows> m_RowList{};
    GameSummaryMetricData m_MetricData[kMaxPlayers][NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES];
    std::array<u32, kMaxPlayers> winnerArray{kNoPlayer, kNoPlayer, kNoPlayer, kNoPlayer};

private:
    // The accept press of a local player's controller this frame.
    [[nodiscard]] static bool LocalAcceptPressed();
    void Dismiss();
};

class BlueprintModuleGameSummary final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleGameSummary() { SetKindOf(KindOf::KINDOF_GAMESUMMARY); }
    KILNOR_MODULE_FACTORY_DECL;

    // In script index order.
    f32 m_MoneyPayoutThreshold = 1.0f;
    f32 m_TotalWorthThreshold = 1.0f;
    f32 m_TimesInJailThreshold = 5.0f;
    f32 m_AmountRentPaidThreshold = 2500.0f;
    f32 m_AmountTaxesPaidThreshold = 500.0f;
    f32 m_LossesFromPropertyRepairsThreshold = 100.0f;
    f32 m_LossesFromSellingAndUnmortgagingThreshold = 60.0f;
    f32 m_NumberHousesSoldThreshold = 8.0f;
    f32 m_HighestAmountOverpaidInAuctonThreshold = 50.0f;
    f32 m_HighestAmountEarnedFromAPropertyThreshold = 500.0f;
    f32 m_AmountCollectedInRentThreshold = 2500.0f;
    f32 m_HighestAmountCollectedInRentFromPlayerThreshold = 1000.0f;
    f32 m_NumberAuctionsWonThreshold = 4.0f;
    f32 m_NumberDoublesRolledThreshold = 8.0f;
    f32 m_BestBargainInAuctionThreshold = 50.0f;
    f32 m_NumberHotelsBuiltThreshold = 5.0f;
    f32 m_NumberHousesBuiltThreshold = 25.0f;
    f32 m_HighestCashOnHandThreshold = 2500.0f;
    f32 m_HighestTotalWorthThreshold = 8000.0f;
    f32 m_NumberMedalsWonThreshold = 3.0f;
    f32 m_NumberTimesPassedGoThreshold = 6.0f;
};

} // namespace Entities

namespace Mirel::UI
{

// The summary movie's object, "UIGameSummary".
class UIGameSummary final : public KyvExtObject
{
public:
    UIGameSummary() : KyvExtObject(3) {}
    const char* GetName() override { return "UIGameSummary"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
