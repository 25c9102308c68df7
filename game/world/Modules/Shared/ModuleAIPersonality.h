// A computer player's personality: a data entity with an AI personality module
// (kind AI personality) whose blueprint is the personality's tuning. The board
// world copies it, with its liked and disliked colour groups, into the rules
// engine's records when a game loads its board; the module itself does
// nothing at run time. Script access: "ModuleAIPersonalityGet" index = the
// attribute's row (0, the name, as a string-literal id; floats as their bits;
// 10 as 0 or 1; 17, the array, refused); "ModuleAIPersonalitySet" refuses
// every index. Main thread only.
#pragma once

#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/ModuleDeclare.h"
#include "rules/state/TQPersonalityData.h"

// The personality's attributes 0-49 in table order, one list for the
// attribute table, the script table and the copies made of a blueprint:
// ROW(name, attribute type, script value), the field being m_<name>.
#define AI_PERSONALITY_ATTRIBUTES(ROW)                                                                       \
    ROW(PersonalityName, "jxstl::string", TEXT)                                                              \
    ROW(MistakeSizeEasy, "FP32", FLOAT)                                                                      \
    ROW(MistakeSizeMedium, "FP32", FLOAT)                                                                    \
    ROW(MistakeSizeHard, "FP32", FLOAT)                                                                      \
    ROW(CashReserveFactor, "FP32", FLOAT)                                                                    \
    ROW(CashReserveDollars, "FP32", FLOAT)                                                                   \
    ROW(MortgageReserveFactor, "FP32", FLOAT)                                                                \
    ROW(MortgageReserveDollars, "FP32", FLOAT)                                                               \
    ROW(SellHousesReserveFactor, "FP32", FLOAT)                                                              \
    ROW(SellHousesReserveDollars, "FP32", FLOAT)                                                             \
    ROW(SingleColorTenurist, "bool", BOOL)                                                                   \
    ROW(ProfitMultipleToUseMortgagingMoney, "FP32", FLOAT)                                                   \
    ROW(ProfitMultipleToUseSellHousesMoney, "FP32", FLOAT)                                                   \
    ROW(HouseBuildingBudgetPercent, "FP32", FLOAT)                                                           \
    ROW(HouseBuildingProximity, "FP32", FLOAT)                                                               \
    ROW(UnmortgagingBudgetPercent, "FP32", FLOAT)                                                            \
    ROW(PropertyCountGoal, "S32", WORD)                                                                      \
    ROW(OpinionatedPropertyGroups, "KilnorArray<AIPersonalityLoveHatePropGroup>", NONE)                      \
    ROW(TradePercentage, "FP32", FLOAT)                                                                      \
    ROW(TradeCounterPercentage, "FP32", FLOAT)                                                               \
    ROW(TradeProfitMarginPercentageEasy, "FP32", FLOAT)                                                      \
    ROW(TradeProfitMarginPercentageMedium, "FP32", FLOAT)                                                    \
    ROW(TradeProfitMarginPercentageHard, "FP32", FLOAT)                                                      \
    ROW(TradeBalanceProfitMultipleEasy, "FP32", FLOAT)                                                       \
    ROW(TradeBalanceProfitMultipleMedium, "FP32", FLOAT)                                                     \
    ROW(TradeBalanceProfitMultipleHard, "FP32", FLOAT)                                                       \
    ROW(TradePropertyMagnatePremium, "FP32", FLOAT)                                                          \
    ROW(ExpectedRentToStayInJail, "FP32", FLOAT)                                                             \
    ROW(ProfitMultipleToAlwaysAuction, "FP32", FLOAT)                                                        \
    ROW(ProfitMultipleToAvoidAuction, "FP32", FLOAT)                                                         \
    ROW(AuctionInitialBluffSize, "FP32", FLOAT)                                                              \
    ROW(AuctionBidJump10Delay, "FP32", FLOAT)                                                                \
    ROW(AuctionBidUpWorthless, "FP32", FLOAT)                                                                \
    ROW(AuctionBidUpDifficulty, "AIDifficultyLevel::AIDifficultyLevel", WORD)                                \
    ROW(PaceBatchAuctionDifficulty, "AIDifficultyLevel::AIDifficultyLevel", WORD)                            \
    ROW(ExpectedProfitabilityFactorDifficulty, "AIDifficultyLevel::AIDifficultyLevel", WORD)                 \
    ROW(MaturityBoost11to20, "FP32", FLOAT)                                                                  \
    ROW(MaturityBoost21to28, "FP32", FLOAT)                                                                  \
    ROW(MaturityBoostDifficulty, "AIDifficultyLevel::AIDifficultyLevel", WORD)                               \
    ROW(TenuraUnowned1Boost, "FP32", FLOAT)                                                                  \
    ROW(TenuraUnowned2Boost, "FP32", FLOAT)                                                                  \
    ROW(TenuraUnowned3Boost, "FP32", FLOAT)                                                                  \
    ROW(TenuraUnownedBoostDifficulty, "AIDifficultyLevel::AIDifficultyLevel", WORD)                          \
    ROW(TenuraOwnAllBoost, "FP32", FLOAT)                                                                    \
    ROW(TenuraOwnAllBut1Boost, "FP32", FLOAT)                                                                \
    ROW(TenuraOwnAllBut2Boost, "FP32", FLOAT)                                                                \
    ROW(TenuraOwnAllBoostDifficulty, "AIDifficultyLevel::AIDifficultyLevel", WORD)                           \
    ROW(TenuraBreakingEffort, "FP32", FLOAT)                                                                 \
    ROW(TenuraBreakingDifficulty, "AIDifficultyLevel::AIDifficultyLevel", WORD)                              \
    ROW(PlayBalanceMultiplier, "FP32", FLOAT)

namespace Entities
{

// One liked or disliked colour group, as an element of the personality's
// array: the in-place factory builds the defaults (group none, factor 1).
struct LoveHatePropGroupRecord
{
    // Not carried into the rules engine's list: BoardWorldData::Load copies just the group and the
    // factor.
    bool IGNORE_ME = true;
    // An element left at NONE is still copied by BoardWorldData::Load, which filters nothing out,
    // so the list keeps its length and order.
    TenuraPropertyGroups::TenuraPropertyGroups m_PropertyGroup = TenuraPropertyGroups::NONE;
    f32 m_ValuationMultiplier = 1.0f;

    // The caller provides the storage, which must be large enough and suitably aligned for one
    // record.
    static void Construct(void* place);
};

// Holds the tuning values. Each field must be named m_ followed by its row name in
// AI_PERSONALITY_ATTRIBUTES, because BoardWorldData::Load pastes the names together to copy them;
// renaming one side alone breaks the build. The initialisers are the values a field keeps when
// nothing else sets it.
class BlueprintModuleAIPersonality final : public BlueprintModuleBase
{
public:
    using Level = AIDifficultyLevel::AIDifficultyLevel;

    // BoardWorldData::Load finds personalities by this kind and then casts the blueprint to this
    // class without a check, so no other blueprint type may use the kind.
    BlueprintModuleAIPersonality() { SetKindOf(KindOf::KINDOF_AI_PERSONALITY); }
    KILNOR_MODULE_FACTORY_DECL;

    // Row 0. Load makes its own copy of the string and points the record at that, so a later
    // change here does not reach a board already loaded.
    std::string m_PersonalityName = "T_AIPER_";
    // Rows 1 to 3, one value per difficulty. The defaults halve at each step: 1/8, 1/16, 1/32.
    f32 m_MistakeSizeEasy = 0.125f;
    f32 m_MistakeSizeMedium = 0.0625f;
    f32 m_MistakeSizeHard = 0.03125f;
    // Rows 4 to 9 are three pairs, each a factor followed by a dollar amount. The dollar amounts
    // are floats as well, so scripts receive their bits: 100.0 reads as 0x42C80000, not as 100.
    f32 m_CashReserveFactor = 0.25f;
    f32 m_CashReserveDollars = 100.0f;
    f32 m_MortgageReserveFactor = 0.0f;
    f32 m_MortgageReserveDollars = 0.0f;
    f32 m_SellHousesReserveFactor = 1.0f;
    f32 m_SellHousesReserveDollars = 400.0f;
    // Row 10, the one BOOL row in the list.
    bool m_SingleColorTenurist = false;
    f32 m_ProfitMultipleToUseMortgagingMoney = 1.25f;
    f32 m_ProfitMultipleToUseSellHousesMoney = 2.0f;
    // Percent fields are on a scale of 100: 75.0 means 75 percent, where the factor fields would
    // hold 0.75.
    f32 m_HouseBuildingBudgetPercent = 75.0f;
    f32 m_HouseBuildingProximity = 0.25f;
    f32 m_UnmortgagingBudgetPercent = 50.0f;
    // Row 16, signed, with a negative default. Load copies it unchanged, so code that reads the
    // record has to expect -1.
    s32 m_PropertyCountGoal = -1;
    // Row 17, the one NONE row. The copying macro skips it, because its element type differs from
    // the rules engine's; Load converts it element by element instead. A count of 0 gives an empty
    // list.
    KilnorArray<LoveHatePropGroupRecord> m_OpinionatedPropertyGroups;
    f32 m_TradePercentage = 25.0f;
    f32 m_TradeCounterPercentage = 60.0f;
    // Rows 20 to 22, on the scale of 100 like the two percentages above, and rising with
    // difficulty: 10, 20, 35.
    f32 m_TradeProfitMarginPercentageEasy = 10.0f;
    f32 m_TradeProfitMarginPercentageMedium = 20.0f;
    f32 m_TradeProfitMarginPercentageHard = 35.0f;
    // Rows 23 to 25 also rise with difficulty, but as plain multiples: 0.125, 0.25, 0.75. They
    // must not be entered as percentages.
    f32 m_TradeBalanceProfitMultipleEasy = 0.125f;
    f32 m_TradeBalanceProfitMultipleMedium = 0.25f;
    f32 m_TradeBalanceProfitMultipleHard = 0.75f;
    f32 m_TradePropertyMagnatePremium = 0.0f;
    f32 m_ExpectedRentToStayInJail = 500.0f;
    // Rows 28 and 29 are separate limits with a gap between their defaults, 0.75 and 1.0625. Load
    // copies both without comparing them, so their order is up to the data.
    f32 m_ProfitMultipleToAlwaysAuction = 0.75f;
    f32 m_ProfitMultipleToAvoidAuction = 1.0625f;
    f32 m_AuctionInitialBluffSize = 0.125f;
    f32 m_AuctionBidJump10Delay = 0.25f;
    f32 m_AuctionBidUpWorthless = 0.9375f;
    // Rows 33 to 35 hold difficulty levels. Load copies a level as it stands, without the hold to
    // 0 that it applies to a card's enums.
    Level m_AuctionBidUpDifficulty = AIDifficultyLevel::AILEVELHARD;
    Level m_PaceBatchAuctionDifficulty = AIDifficultyLevel::AILEVELMEDIUM;
    Level m_ExpectedProfitabilityFactorDifficulty = AIDifficultyLevel::AILEVELMEDIUM;
    // Rows 36 and 37 are multiples, not percentages: 1.125 is one eighth above 1, and 1.25 a
    // quarter. Row 38 is the level that goes with them.
    f32 m_MaturityBoost11to20 = 1.125f;
    f32 m_MaturityBoost21to28 = 1.25f;
    Level m_MaturityBoostDifficulty = AIDifficultyLevel::AILEVELHARD;
    // Rows 39 to 41 shrink as the number in the name grows: 1.5, 1.25, 1.125. Row 42 is their
    // level.
    f32 m_TenuraUnowned1Boost = 1.5f;
    f32 m_TenuraUnowned2Boost = 1.25f;
    f32 m_TenuraUnowned3Boost = 1.125f;
    Level m_TenuraUnownedBoostDifficulty = AIDifficultyLevel::AILEVELHARD;
    // Rows 43 to 45 likewise fall, 2.0, 1.25, 1.0625, from owning all to all but two. Row 46 is
    // their level, by default medium where the two boost groups above have hard.
    f32 m_TenuraOwnAllBoost = 2.0f;
    f32 m_TenuraOwnAllBut1Boost = 1.25f;
    f32 m_TenuraOwnAllBut2Boost = 1.0625f;
    Level m_TenuraOwnAllBoostDifficulty = AIDifficultyLevel::AILEVELMEDIUM;
    f32 m_TenuraBreakingEffort = 1.0625f;
    Level m_TenuraBreakingDifficulty = AIDifficultyLevel::AILEVELHARD;
    // Row 49, the last. Its default reads in scripts as 0x3F800000, the bits of 1.0. A row
    // inserted before it would shift the index scripts use for it.
    f32 m_PlayBalanceMultiplier = 1.0f;
};

// Adds no data of its own to ModuleBase; the tuning stays in the blueprint and is reached through
// Data().
class ModuleAIPersonality final : public ModuleBase
{
public:
    // Taking the exact blueprint type here is what the cast in Data() rests on, since the base
    // class stores the pointer under a more general type.
    ModuleAIPersonality(BlueprintModuleAIPersonality* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity)
    {
    }

    // Answers true to every message without looking at it or at the second argument.
    bool HandleMessage(const Message&, u32) override { return true; }
    // Deliberately empty: the values are used straight from the blueprint, so nothing has to be
    // worked out after loading.
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    // Read-only view of the blueprint, not a copy; the reference is good only while the blueprint
    // exists.
    [[nodiscard]] const BlueprintModuleAIPersonality& Data() const
    {
        // There is no null check, so the module must have been built with a blueprint.
        return *static_cast<const BlueprintModuleAIPersonality*>(m_pBlueprint);
    }
};

} // namespace Entities
