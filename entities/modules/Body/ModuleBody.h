// Health, damage and death: the body modules hold an entity's health and damage
// state and react to damage messages; the damager turns its entity's impacts
// with a body into damage; the death module runs death effects.
//
// A body's state only gets worse (pristine, damaged, really damaged, destroyed),
// by at most one step per change of health; with the default thresholds of -1
// a body goes from pristine straight to destroyed. The body acts on damage
// whether or not it is active. Point awards only answer: no score hook is
// installed on this system. Main thread only.
#pragma once

#include "entities/ModuleBase.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/Collide/PhysicsListener.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/IntrinsicModuleViews.h"

namespace Entities
{

class Blueprint;
struct FXParams;
struct BodyDamageData;

namespace BodyDamageState
{
enum BodyDamageState : s32
{
    BDS_DESTROYED = 0,
    BDS_REALLYDAMAGED = 1,
    BDS_DAMAGED = 2,
    BDS_PRISTINE = 3,
    BDS_NUM_BODY_DAMAGE_STATES = 4,
};
} // namespace BodyDamageState

class BlueprintModuleBodyBase : public BlueprintModuleBase
{
public:
    BlueprintModuleBodyBase() { SetKindOf(KindOf::KINDOF_BODY); }

    f32 m_MaxHealth = 100.0f;
    f32 m_InitialHealth = 100.0f;
    f32 m_DamagedHealth = -1.0f;
    KilnorArray<u32> m_DamagedFX;
    s32 m_DamagedRenderModuleSeed = -1;
    f32 m_ReallyDamagedHealth = -1.0f;
    KilnorArray<u32> m_ReallyDamagedFX;
    s32 m_ReallyDamagedRenderModuleSeed = -1;
    KilnorArray<u32> m_DestroyedFX;
    s32 m_DestroyedRenderModuleSeed = -1;
    bool m_AwardPointsOnHit = true;
    s32 m_PointsPristineAward = 0;
    s32 m_PointsDamagedAward = 0;
    s32 m_PointsReallyDamagedAward = 0;
    s32 m_PointsDeadAward = 250;
    KilnorArray<u32> m_IgnoreKindOfDamageFlag;
};

class BlueprintModuleBodyGeneric final : public BlueprintModuleBodyBase
{
public:
    BlueprintModuleBodyGeneric() { SetKindOf(KindOf::KINDOF_BODY_GENERIC); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_HitDamageFX = 0xFFFFFFFFu;
};

class BlueprintModuleDamager final : public BlueprintModuleBase
{
public:
    BlueprintModuleDamager() { SetKindOf(KindOf::KINDOF_DAMAGER); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 m_DamageAmount = 10.0f;
    f32 m_MinVelocityToDamage = 3.0f;
    s32 m_NumTimesToCauseDamage = 0;
};

class BlueprintModuleDeathGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModuleDeathGeneric() { SetKindOf(KindOf::KINDOF_DEATH); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_DeathFX = 0xFFFFFFFFu;
    u32 m_DeathFX_1 = 0xFFFFFFFFu;
};

class ModuleBodyBase : public ModuleBase, public Script::IBodyView, public Script::IBodyControlView
{
public:
    // The score hook a game may install: (player, points).
    using PlayerScoreCallback = void (*)(s32 player, f32 points);
    static PlayerScoreCallback s_PlayerScoreCallback;

    ModuleBodyBase(BlueprintModuleBodyBase* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void SetAbsoluteHealth(f32 health, u32 damagerId) override;
    virtual void DoAbsoluteDamage(const BodyDamageData& data);
    // percent: 0 to 100 of MaxHealth.
    virtual void SetPercentHealth(f32 percent);
    // amount: percentage points of MaxHealth taken off.
    virtual void DoPercentDamage(f32 amount);
    virtual bool AwardDamagePoints(u32 entityId);
    virtual bool AwardDamagePoints(Entity* entity, BodyDamageState::BodyDamageState state);
    [[nodiscard]] virtual s32 GetPointsAward(s32 state) const;
    virtual void SetPointsAward(s32 state, s32 points);
    virtual void EnablePointsOnHit() { m_AwardPointsOnHit = true; }
    virtual void DisablePointsOnHit() { m_AwardPointsOnHit = false; }
    [[nodiscard]] virtual bool IsAwardingPointsOnHit() const { return m_AwardPointsOnHit; }
    virtual void ExecuteDamageStateFX(FXParams& params, u32 damagerId) const;

    // Health as a fraction 0 to 1 (0 when MaxHealth is 0).
    [[nodiscard]] f32 GetPercentHealth() const;
    [[nodiscard]] f32 GetMaxHealth() const { return Data().m_MaxHealth; }
    [[nodiscard]] f32 GetCurrentHealth() const { return m_CurrentHealth; }
    [[nodiscard]] BodyDamageState::BodyDamageState GetDamageState() const { return m_CurrentDamageState; }
    [[nodiscard]] bool GetShouldIgnoreKindof(const KindOfBits& kinds) const;
    void HandleDamageStateTransition(s32 renderSeed, u32 damagerId);
    void SetDamagedByPlayerFlag(s32 player);
    [[nodiscard]] bool HasBeenDamagedByPlayer(s32 player) const override;
    [[nodiscard]] f32 GetHealthPercentage() const override { return GetPercentHealth(); }
    [[nodiscard]] const BlueprintModuleBodyBase& Data() const
    {
        return *static_cast<const BlueprintModuleBodyBase*>(m_pBlueprint);
    }

    f32 m_CurrentHealth;
    BodyDamageState::BodyDamageState m_CurrentDamageState = BodyDamageState::BDS_PRISTINE;
    u32 m_DamagerFlags = 0;
    bool m_AwardPointsOnHit;
    s32 m_PointsAward[BodyDamageState::BDS_NUM_BODY_DAMAGE_STATES];
};

class ModuleBodyGeneric final : public ModuleBodyBase
{
public:
    using ModuleBodyBase::ModuleBodyBase;

    void DoAbsoluteDamage(const BodyDamageData& data) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    [[nodiscard]] virtual Blueprint* GetHitDamageFXBlueprint() const;
};

class ModuleDamager final : public ModuleBase
{
public:
    ModuleDamager(BlueprintModuleDamager* blueprint, Entity& entity) : ModuleBase(blueprint, entity) {}

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    virtual void OnEntityImpact(Entity* other, const cVector& point, const cVector& normal,
                                const cVector& velocity, PhysicsPart* ownPart, PhysicsPart* otherPart);
    [[nodiscard]] const BlueprintModuleDamager& Data() const
    {
        return *static_cast<const BlueprintModuleDamager*>(m_pBlueprint);
    }
};

class ModuleDeathGeneric final : public ModuleBase
{
public:
    ModuleDeathGeneric(BlueprintModuleDeathGeneric* blueprint, Entity& entity) : ModuleBase(blueprint, entity)
    {
    }

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    virtual void OnDeath();
    [[nodiscard]] virtual u32 GetDeathFX(s32 index) const;
};

} // namespace Entities
