// The generic animation module, as far as containment, the aggregates, the
// natives and the game's animation modules need it: its blueprint's settings,
// bone look-ups and root-to-bone matrices, the speed factor, the scale and the
// pause, the animation last asked for by name and the primary animation view.
// No character is loaded until the character runtime lands, so no name is a
// bone, every bone matrix is the identity, no numbered animation state exists
// (the current one is -1), a named start only records the name (the current
// name, until the next start or a reset to the blueprint's initial
// animation), the animation has no frames and stands at frame -1, and nothing
// is left to play: the animation and its transition count as complete. The
// module counts as in view (nothing culls on this host). The first stream load
// marks the module initialised and registers the game's animation variables
// (RegisterKZVGameVariables, which a game's module overrides). Main thread
// only.
#pragma once

#include <string>

#include "charanim/ChrCntl.h"
#include "foundation/services/ResourceIdentifier.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Entities
{

class BlueprintModuleAnimateGeneric : public BlueprintModuleBase
{
public:
    BlueprintModuleAnimateGeneric() { SetKindOf(KindOf::KINDOF_ANIMATE); }
    static BlueprintModuleBase* Construct()
    {
        return ConstructBlueprintModule<BlueprintModuleAnimateGeneric>(
            "GeneratedBlueprintModuleAnimateGeneric");
    }
    ModuleBase* InstantiateModule(Entity& entity) override;

    ResourceIdentifier m_RcbFileId;
    bool m_EnableMotion = false;
    bool m_EnablePhysicsMotion = false;
    bool m_EnableViewCull = true;
    bool m_LogKZV = false;
    s32 m_KZVLogChannels = 0;
    std::string m_InitialAnimationName;
    bool m_UseTransitions = false;
    bool m_FrustrumClippingEnabled = false;
    f32 m_FrustrumClippingRange = 1.0f;
    f32 m_ClippingDistance = 1000.0f;
};

// The generic animation blueprint's rows (after the base rows), for the
// attribute tables of its type and of the types built on it.
#define KILNOR_ANIMATE_GENERIC_ROWS(T)                                                                       \
    KILNOR_BASE_ROWS(T), KILNOR_ROW(T, "RcbFileId", m_RcbFileId, "ResourceIdentifier"),                      \
        KILNOR_ROW(T, "EnableMotion", m_EnableMotion, "bool"),                                               \
        KILNOR_ROW(T, "EnablePhysicsMotion", m_EnablePhysicsMotion, "bool"),                                 \
        KILNOR_ROW(T, "EnableViewCull", m_EnableViewCull, "bool"),                                           \
        KILNOR_ROW(T, "LogKZV", m_LogKZV, "bool"), KILNOR_ROW(T, "KZVLogChannels", m_KZVLogChannels, "S32"), \
        KILNOR_ROW(T, "InitialAnimationName", m_InitialAnimationName, "jxstl::string"),                      \
        KILNOR_ROW(T, "UseTransitions", m_UseTransitions, "bool"),                                           \
        KILNOR_ROW(T, "FrustrumClippingEnabled", m_FrustrumClippingEnabled, "bool"),                         \
        KILNOR_ROW(T, "FrustrumClippingRange", m_FrustrumClippingRange, "FP32"),                             \
        KILNOR_ROW(T, "ClippingDistance", m_ClippingDistance, "FP32")

class ModuleAnimateGeneric : public ModuleBase, public Script::IAnimateView
{
public:
    // The character runtime's fixed raw rate, frames a second.
    static constexpr f32 kRawFramesPerSecond = 59.94f;

    ModuleAnimateGeneric(BlueprintModuleBase* blueprint, Entity& entity) : ModuleBase(blueprint, entity)
    {
        m_PrimaryView.parentObject = static_cast<ModuleBase*>(this);
    }

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    void OnStreamLoadFinished() override
    {
        if (m_bIsInitialized)
            return;
        m_bIsInitialized = true;
        RegisterKZVGameVariables();
    }
    // Hands the game's animation variables to the character runtime; the
    // generic module has none.
    virtual void RegisterKZVGameVariables() {}

    // Starts the named animation state (only the name is kept here).
    virtual void StartAnimationByName(const std::string& name, bool transitionTo, bool forceFrameZero)
    {
        (void)transitionTo, (void)forceFrameZero;
        m_CurrentAnimationName = name;
    }
    // Back to the blueprint's initial animation.
    virtual void ResetToInitialAnimation()
    {
        const auto* data = static_cast<const BlueprintModuleAnimateGeneric*>(m_pBlueprint);
        m_CurrentAnimationName = data != nullptr ? data->m_InitialAnimationName : std::string();
    }
    [[nodiscard]] virtual bool IsInView() const { return true; }
    [[nodiscard]] ChrCntl_AnimViewInfo_s& GetPrimaryView() { return m_PrimaryView; }

    // Locators first, then bones; false (index -1) without a character.
    bool GetBoneIdFromName(const std::string& name, BoneIdentifier& out) const
    {
        (void)name;
        out.m_Index = -1;
        return false;
    }
    // The bone's matrix relative to the character's root; identity without a
    // character, for index -1 and for an index past the bones.
    bool GetRootToBoneMatrixById(const BoneIdentifier& bone, cMatrix& out) const
    {
        (void)bone;
        out.BuildIdentity();
        return true;
    }

    [[nodiscard]] s32 GetBoneIdFromName(const char* name) const override
    {
        BoneIdentifier bone;
        (void)GetBoneIdFromName(std::string(name != nullptr ? name : ""), bone);
        return bone.m_Index;
    }
    [[nodiscard]] cMatrix GetRootToBoneMatrix(s32 bone) const override
    {
        cMatrix out;
        (void)GetRootToBoneMatrixById(BoneIdentifier{false, bone}, out);
        return out;
    }
    void StartAnimationById(s32, bool, bool) override {}
    [[nodiscard]] s32 GetCurrentAnimation() const override { return -1; }
    void SetAnimSpeed(f32 factor) override { m_AnimSpeed = factor; }
    [[nodiscard]] f32 GetAnimSpeed() const override { return m_AnimSpeed; }
    [[nodiscard]] f32 GetNumFrames() const override { return 0.0f; }
    [[nodiscard]] f32 GetCurrentFrame() const override { return -1.0f; }
    [[nodiscard]] f32 GetAnimRawFPS() const override { return kRawFramesPerSecond; }
    void SetScale(f32 scale) override { m_Scale = scale; }
    [[nodiscard]] f32 GetScale() const override { return m_Scale; }
    void PauseAnimation() override { m_Paused = true; }
    void UnpauseAnimation() override { m_Paused = false; }
    [[nodiscard]] bool IsPaused() const { return m_Paused; }
    [[nodiscard]] bool IsAnimationComplete() const override { return true; }
    [[nodiscard]] bool IsTransitionComplete() const override { return true; }
    // The name last started, null before any.
    [[nodiscard]] const char* GetCurrentAnimationName() const override
    {
        return m_CurrentAnimationName.empty() ? nullptr : m_CurrentAnimationName.c_str();
    }

    std::string m_CurrentAnimationName;
    ChrCntl_AnimViewInfo_s m_PrimaryView;
    bool m_bIsInitialized = false;
    f32 m_Scale = 1.0f;
    f32 m_AnimSpeed = 1.0f;
    bool m_Paused = false;
};

inline ModuleBase* BlueprintModuleAnimateGeneric::InstantiateModule(Entity& entity)
{
    return new ModuleAnimateGeneric(this, entity);
}

} // namespace Entities
