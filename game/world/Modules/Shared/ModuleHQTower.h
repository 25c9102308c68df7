// The headquarters towers' modules. ModuleHQTower (kind HQ tower), a scripted
// machine on each tower entity, turns its player's total worth into a height
// (1 the lowest standing tower, 20 the highest, 0 collapsed) through the
// blueprint's ascending worth-to-height table and remembers what changed, for
// the scripts' questions (grew, shrank, went bankrupt) and the net-worth
// read-out. ModuleAnimateTenuraHeadquarters (kind animate-tenura
// headquarters) moves the tower model between heights over the blueprint's
// duration with its sounds; its animation graph reads the target height and
// the speed through data inputs 13 and 14. The blueprint's seed is the
// player (0-3) who owns the tower. Main thread only.
#pragma once

#include <string>

#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"

namespace Entities
{

// One row of the worth-to-height table: the height reached at that worth.
struct TowerInfoRecord
{
    s32 m_HeightLevel = 0;
    s32 m_HeightValue = 1500;
    static void Construct(void* place);
};

// One row of the animated-material table: the variable switched on from that
// height.
struct VranerInfoRecord
{
    s32 m_VranerHeight = 0;
    std::string m_VranerName;
    static void Construct(void* place);
};

enum HQStatus : s32
{
    TOWER_NOCHANGE = 0,
    TOWER_GROWTH = 1,
    TOWER_DECAY = 2,
    TOWER_BANKRUPT = 3,
};

struct HQValues
{
    u32 towerHeight = 0;
    u32 towerWorth = 0;
};

class BlueprintModuleHQTower final : public BlueprintModuleHFStateMachineAI
{
public:
    BlueprintModuleHQTower() { SetKindOf(KindOf::KINDOF_HQTOWER); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_MinimumHQHeight = 1;
    u32 m_MaximumHQHeight = 20;
    u32 m_PipDisplay = 0;
    KilnorArray<TowerInfoRecord> m_StateLevels;
    KilnorArray<VranerInfoRecord> m_VranerLevels;
    s32 m_CashCompareValue = 1500;
    u32 m_MoveDurationMS = 5000;
};

class ModuleHQTower final : public ModuleHFStateMachineAI
{
public:
    // The fixed heights the table's ends give (not the blueprint's bounds).
    static constexpr s32 kHighest = 20;
    static constexpr s32 kLowest = 1;

    ModuleHQTower(BlueprintModuleHQTower* blueprint, Entity& entity);
    bool HandleMessage(const Message&, u32) override { return false; }
    s32 Update(const cTime& now) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // The player the tower belongs to (its blueprint's seed).
    [[nodiscard]] s32 Player() const { return GetBlueprintModule()->m_Seed; }

    void StartAnimationSequence();
    bool IsHQGrowth();
    bool IsHQDecay();
    bool IsHQBankrupt();
    bool IsTowerChangeSignificant(s32 player);
    void SetHQAvatarAnimation(s32 player);
    // 0 no change, 1 up, 2 down.
    [[nodiscard]] s32 GetTowerValueChange() const;
    bool IsPlayerBankrupt(s32 player);
    void SetStartingHeight();
    void SetStartingWorth(s32 player);
    bool SetHeightAndWorth(s32 player);
    [[nodiscard]] s32 DetermineHeight(u32 worth) const;
    // Taken only from the minimum up to below the maximum.
    void SetCurrentHeight(u32 height);
    [[nodiscard]] bool IsChangeInWorthOfValue(s32 player) const;
    void StartUpdatingMoneyDisplay(const cTime& now);
    void UpdateMoneyDisplay(const cTime& now);
    void UpdateMoneyDisplay(f32 t);
    void FinalizeMoneyDisplay();

    [[nodiscard]] const BlueprintModuleHQTower& TowerData() const
    {
        return *static_cast<const BlueprintModuleHQTower*>(m_pBlueprint);
    }

    bool AnswerHeightChange(bool growth);

    HQValues m_LastDeterminedValue;
    HQValues m_CurrentDeterminedValue;
    cTime mMoneyUpdateStartStamp;
    u32 mStartPiPWorth = 0;
    u32 mEndPiPWorth = 0;
    s32 mMoneyPipID = -1;
    u32 mDisplayWorth = 0;
    u32 mCurrentDisplayedWorth = 0;
    bool mStartedMove = false;
    bool mTowerIsBankrupt = false;
    bool mTowerNeedsChangingAudio = false;
    bool mTowerLoadedBankrupt = false;
    std::string mMoneyString;
    s32 m_HQStatus = TOWER_NOCHANGE;
    u32 m_MoveDurationMS;
};

class BlueprintModuleAnimateTenuraHeadquarters final : public BlueprintModuleAnimateGenericTenura
{
public:
    BlueprintModuleAnimateTenuraHeadquarters() { SetKindOf(KindOf::KINDOF_ANIMATETENURAHEADQUARTERS); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_AudioEventEnum = 43;     // the first tower's rise
    s32 m_AudioStopEventEnum = 47; // and its end
    std::string m_AudioRTPC;
    bool m_StartMove = false;
    bool m_IsMoving = false;
    u32 m_MoveDurationMS = 5000;
};

class ModuleAnimateTenuraHeadquarters final : public ModuleAnimateGenericTenura
{
public:
    static constexpr s32 kMetalToGold = 51;
    static constexpr s32 kGoldToMetal = 52;

    ModuleAnimateTenuraHeadquarters(BlueprintModuleAnimateTenuraHeadquarters* blueprint, Entity& entity);
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& now) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // The last 5 % of a move to or from the highest height sounds the change
    // between metal and gold.
    void PlaySpecialSFX(f32 percentComplete);

    [[nodiscard]] const BlueprintModuleAnimateTenuraHeadquarters& HeadquartersData() const
    {
        return *static_cast<const BlueprintModuleAnimateTenuraHeadquarters*>(m_pBlueprint);
    }

    u32 mStartTimeMS = 0;
    f32 mStartHeight = 3.0f;
    f32 mEndHeight = 3.0f;
    f32 mHQSpeed = 1.0f;
    f32 mHQState = 3.0f;
    f32 mMaxHeighPossible = 20.0f;
    bool m_StartMove;
    bool m_IsMoving;
    u32 m_MoveDurationMS;
};

} // namespace Entities
