// The tuning of one computer-player personality as the rules engine reads it:
// the attributes of its AI personality module's blueprint
// (Entities::BlueprintModuleAIPersonality), with the blueprint's defaults.
//
// An attribute whose name ends in Difficulty names the lowest difficulty at which
// the computer player uses the matching rule; below it that rule's factor is 1.
// Amounts are in the game's money, percentages run 0-100, factors multiply.
// Plain data; the rules that read it belong to the rules engine.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"

namespace AIDifficultyLevel
{
enum AIDifficultyLevel : s32
{
    AILEVELEASY = 0,
    AILEVELMEDIUM = 1,
    AILEVELHARD = 2,
};
} // namespace AIDifficultyLevel

namespace TenuraPropertyGroups
{
enum TenuraPropertyGroups : s32
{
    BROWN = 0,
    CYAN = 1,
    MAGENTA = 2,
    ORANGE = 3,
    RED = 4,
    YELLOW = 5,
    GREEN = 6,
    BLUE = 7,
    STATIONS = 8,
    UTILITIES = 9,
    NONE = 10,
};
} // namespace TenuraPropertyGroups

// A colour group the personality likes (factor above 1) or dislikes (below 1).
struct AIPersonalityLoveHatePropGroup
{
    TenuraPropertyGroups::TenuraPropertyGroups m_PropertyGroup = TenuraPropertyGroups::NONE;
    f32 m_ValuationMultiplier = 1.0f;
};

namespace Tenz
{

struct sTQPersonalityData
{
    using Level = AIDifficultyLevel::AIDifficultyLevel;

    const char* m_PersonalityName = "T_AIPER_"; // text id; the key for choosing by name
    f32 m_MistakeSizeEasy = 0.125f;
    f32 m_MistakeSizeMedium = 0.0625f;
    f32 m_MistakeSizeHard = 0.03125f;
    f32 m_CashReserveFactor = 0.25f;
    f32 m_CashReserveDollars = 100.0f;
    f32 m_MortgageReserveFactor = 0.0f;
    f32 m_MortgageReserveDollars = 0.0f;
    f32 m_SellHousesReserveFactor = 1.0f;
    f32 m_SellHousesReserveDollars = 400.0f;
    bool m_SingleColorTenurist = false;
    f32 m_ProfitMultipleToUseMortgagingMoney = 1.25f;
    f32 m_ProfitMultipleToUseSellHousesMoney = 2.0f;
    f32 m_HouseBuildingBudgetPercent = 75.0f;
    f32 m_HouseBuildingProximity = 0.25f;
    f32 m_UnmortgagingBudgetPercent = 50.0f;
    s32 m_PropertyCountGoal = -1;
    std::span<const AIPersonalityLoveHatePropGroup> m_OpinionatedPropertyGroups{};
    f32 m_TradePercentage = 25.0f;
    f32 m_TradeCounterPercentage = 60.0f;
    f32 m_TradeProfitMarginPercentageEasy = 10.0f;
    f32 m_TradeProfitMarginPercentageMedium = 20.0f;
    f32 m_TradeProfitMarginPercentageHard = 35.0f;
    f32 m_TradeBalanceProfitMultipleEasy = 0.125f;
    f32 m_TradeBalanceProfitMultipleMedium = 0.25f;
    f32 m_TradeBalanceProfitMultipleHard = 0.75f;
    f32 m_TradePropertyMagnatePremium = 0.0f;
    f32 m_ExpectedRentToStayInJail = 500.0f;
    f32 m_ProfitMultipleToAlwaysAuction = 0.75f;
    f32 m_ProfitMultipleToAvoidAuction = 1.0625f;
    f32 m_AuctionInitialBluffSize = 0.125f;
    f32 m_AuctionBidJump10Delay = 0.25f;
    f32 m_AuctionBidUpWorthless = 0.9375f;
    Level m_AuctionBidUpDifficulty = AIDifficultyLevel::AILEVELHARD;
    Level m_PaceBatchAuctionDifficulty = AIDifficultyLevel::AILEVELMEDIUM;
    Level m_ExpectedProfitabilityFactorDifficulty = AIDifficultyLevel::AILEVELMEDIUM;
    f32 m_MaturityBoost11to20 = 1.125f;
    f32 m_MaturityBoost21to28 = 1.25f;
    Level m_MaturityBoostDifficulty = AIDifficultyLevel::AILEVELHARD;
    f32 m_TenuraUnowned1Boost = 1.5f;
    f32 m_TenuraUnowned2Boost = 1.25f;
    f32 m_TenuraUnowned3Boost = 1.125f;
    Level m_TenuraUnownedBoostDifficulty = AIDifficultyLevel::AILEVELHARD;
    f32 m_TenuraOwnAllBoost = 2.0f;
    f32 m_TenuraOwnAllBut1Boost = 1.25f;
    f32 m_TenuraOwnAllBut2Boost = 1.0625f;
    Level m_TenuraOwnAllBoostDifficulty = AIDifficultyLevel::AILEVELMEDIUM;
    f32 m_TenuraBreakingEffort = 1.0625f;
    Level m_TenuraBreakingDifficulty = AIDifficultyLevel::AILEVELHARD;
    f32 m_PlayBalanceMultiplier = 1.0f;
};

} // namespace Tenz
