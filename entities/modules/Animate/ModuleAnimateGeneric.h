// The generic animation module (kind KINDOF_ANIMATE): animates its entity's
// skinned model from a character animation resource ("RCB").
//
// It registers as the resource's asset client once loaded; when the asset
// arrives and the entity's skinned render module of the same seed has its skin
// loaded, it builds a primary animation view and a secondary one chained
// behind it and binds the primary to the skin. The first stream load after
// that initialises the animations and starts the animation asked for by name
// (an animation asked for earlier is remembered). Each update advances the
// views by the step (0 while paused), unless the entity is out of view, and
// hands the bone matrices to the skin. It answers bone and locator look-ups
// relative to the character's root, scaled by the module's scale; identity,
// the zero vector or -1 without data. Script natives reach it through its
// animation view. Main thread only.
#pragma once

#include <string>

#include "charanim/ChrCntl.h"
#include "entities/modules/Animate/AnimatedSkin.h"
#include "entities/modules/Animate/KZVEntityEventHandler.h"
#include "foundation/services/ResourceIdentifier.h"
#include "hybrids/CharacterAssetClient.h"
#include "streaming/PloskAssetClient.h"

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

class ModuleAnimateGeneric;

// The module's client of its character resource.
class ModuleAnimateGenericRCBAssetClient final : public CharacterAssetClient
{
public:
    ~ModuleAnimateGenericRCBAssetClient() override;
    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnRelocate(void* data, u32 size, const cPloskFileIdentifier* file) override;

    ModuleAnimateGeneric* m_pModuleAnim = nullptr;
};

class ModuleAnimateGeneric : public ModuleBase, public Script::IAnimateView
{
public:
    // The character runtime's fixed raw rate, frames a second.
    static constexpr f32 kRawFramesPerSecond = 59.94f;
    static constexpr u32 kBoneOffsets = 46;
    // View option bits: no matrices are built; a state starts at frame 0.
    static constexpr u32 kOptSkipMatrices = 0x1000;
    static constexpr u32 kOptFrameZero = 8;
    // Transitions at all.
    static inline bool ms_EnableTransitions = true;

    ModuleAnimateGeneric(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleAnimateGeneric() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void OnStreamLoadFinished() override;
    void LoadPostProcess() override;
    void OnAddToWorld() override;
    bool GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                              s32& kilnishParam) override;

    // Hooks of the game's character modules.
    virtual void RegisterKZVEventHandlers();
    virtual void RegisterKZVGameVariables() {}
    virtual void SetRcbResource(const ResourceIdentifier& id);
    virtual void ReplaceRcbResource(const ResourceIdentifier& id);
    virtual void RefreshRcbResource();
    virtual void LoadRCB(ChrCntl_ChrInfo_s* chrInfo);
    virtual bool RemoveResources();
    [[nodiscard]] virtual bool IsInView();
    virtual void SetSubordinateWorldMatrix(const cMatrix& matrix) { m_SubordinateWorldMatrix = matrix; }
    [[nodiscard]] virtual bool AnimationsLoaded() const { return m_pCCTData != nullptr; }
    [[nodiscard]] bool IsAnimationComplete() const override;
    virtual void BindBlendShapeCallbackInfo() {}
    [[nodiscard]] virtual bool IsSafeToSwitchStates() const
    {
        return m_IsInterruptable || IsAnimationComplete();
    }
    // The current state's name (brought up to date from the view), null for none.
    [[nodiscard]] const char* GetCurrentAnimationName() const override;

    // Starting states: false without a view, for a state the character lacks
    // or when the runtime refuses.
    bool StartAnimationById(long id, bool transitionTo, bool forceFrameZero);
    // Before the animations are ready the name is kept (and started once
    // they are) and the answer is false; an unknown name changes nothing.
    virtual bool StartAnimationByName(const char* name, bool transitionTo, bool forceFrameZero);
    bool StartAnimationByName(const std::string& name, bool transitionTo, bool forceFrameZero)
    {
        return StartAnimationByName(name.c_str(), transitionTo, forceFrameZero);
    }
    virtual void ResetToInitialAnimation();

    // Locators first, then bones; false (index -1) without a character.
    bool GetBoneIdFromName(const char* name, BoneIdentifier& out) const;
    bool GetBoneIdFromName(const std::string& name, BoneIdentifier& out) const
    {
        return GetBoneIdFromName(name.c_str(), out);
    }
    // The bone's or locator's matrix relative to the character's root, its
    // translation scaled; identity without a view, for index -1 and for an
    // index past the bones.
    bool GetRootToBoneMatrixById(const BoneIdentifier& bone, cMatrix& out) const;
    bool GetRootToBoneMatrixByName(const char* name, cMatrix& out) const;
    // Its position, scaled (fourth component 1); the zero vector without data.
    bool GetRootToBoneOffsetById(const BoneIdentifier& bone, cVector& out) const;
    void SetClipNode(u32 clipNodeHash);
    void CheckAnimTreeAndFixup();
    [[nodiscard]] bool IsTransitionComplete() const override;
    [[nodiscard]] ChrCntl_AnimViewInfo_s* GetPrimaryView() const { return m_pCCTData; }
    [[nodiscard]] ChrCntl_AnimViewInfo_s* GetSecondaryView() const { return m_pCCTDataSecondary; }
    [[nodiscard]] long GetCurrentAnimationId() const;

    // The script natives' view.
    [[nodiscard]] s32 GetBoneIdFromName(const char* name) const override
    {
        BoneIdentifier bone;
        (void)GetBoneIdFromName(name != nullptr ? name : "", bone);
        return bone.m_Index;
    }
    [[nodiscard]] cMatrix GetRootToBoneMatrix(s32 bone) const override
    {
        cMatrix out;
        (void)GetRootToBoneMatrixById(BoneIdentifier{false, bone}, out);
        return out;
    }
    void StartAnimationById(s32 id, bool transitionTo, bool forceFrameZero) override
    {
        (void)StartAnimationById(static_cast<long>(id), transitionTo, forceFrameZero);
    }
    [[nodiscard]] s32 GetCurrentAnimation() const override
    {
        return static_cast<s32>(GetCurrentAnimationId());
    }
    // The speed factor is the primary view's; without one the module keeps it.
    void SetAnimSpeed(f32 factor) override;
    [[nodiscard]] f32 GetAnimSpeed() const override;
    // The view's frame count and frame, -1 without a view.
    [[nodiscard]] f32 GetNumFrames() const override
    {
        return m_pCCTData != nullptr ? m_pCCTData->numFrames : -1.0f;
    }
    [[nodiscard]] f32 GetCurrentFrame() const override
    {
        return m_pCCTData != nullptr ? m_pCCTData->frameNum : -1.0f;
    }
    [[nodiscard]] f32 GetAnimRawFPS() const override { return kRawFramesPerSecond; }
    void SetScale(f32 scale) override;
    [[nodiscard]] f32 GetScale() const override { return m_Scale; }
    void PauseAnimation() override { m_Paused = true; }
    void UnpauseAnimation() override { m_Paused = false; }
    [[nodiscard]] bool IsPaused() const { return m_Paused; }
    [[nodiscard]] AnimatedSkin* GetRenderSkinned() const { return m_pRenderSkinned; }
    [[nodiscard]] KZVEntityEventHandler& GetEventHandler() { return m_KZVEventHandler; }

    mutable std::string m_CurrentAnimationName;
    bool m_bIsInitialized = false;
    AnimatedSkin* m_pRenderSkinned = nullptr;
    bool m_bIAmSubordinate = false;
    cMatrix m_SubordinateWorldMatrix;
    ResourceIdentifier m_ResourceIdentifierRcb;
    f32 m_Scale = 1.0f;
    ChrCntl_AnimViewInfo_s* m_pCCTData = nullptr;
    ChrCntl_AnimViewInfo_s* m_pCCTDataSecondary = nullptr;
    KZVEntityEventHandler m_KZVEventHandler;
    u32 m_ClipNodeHash = 0;
    mutable long m_CurrentAnimation = -1;
    long m_CurrentSecondaryAnimation = -1;
    u32 m_CharacterDataTimestamp = 0;
    bool m_UpdateMotion = false;
    bool m_CalculateVelocities = false;
    bool m_UseVerticalVelocities = false;
    bool m_DirectMotion = false;
    bool m_Looping = false;
    bool m_Running = false;
    bool m_Paused = false;
    bool m_AnimWillEnd = false;
    bool m_AnimEnded = false;
    bool m_EnableViewConeCulling = true;
    bool m_InViewCone = true;
    bool m_UseRotationData = false;
    bool m_IsInterruptable = false;
    bool m_BoneMappingValid = false;
    bool m_BoneOffsetsValid = false;
    bool m_IsCharacterInAir = false;
    bool m_CharacterInAirLastFrame = false;
    bool m_ForceNoFOVCullNextFrame = false;
    bool m_ClampLeft = false;
    bool m_ClampRight = false;
    bool m_MismatchedBonesWarning = false;
    bool m_SubordinateMeshLoaded = false;
    bool m_AssetClientAdded = false;
    bool m_AssetJustRemoved = false;
    bool m_FirstKZVTickDone = false;
    bool m_KZVTickedLastFrame = false;
    bool m_ClonedAnimations = false;
    bool m_UpdateRenderer = true;
    ModuleAnimateGenericRCBAssetClient m_RCBClient;
    long m_ClipNodeBoneIdx = -1;
    f32 m_BoneOffset[kBoneOffsets][4] = {};
    // The speed factor while there is no view.
    f32 m_AnimSpeed = 1.0f;

private:
    [[nodiscard]] const BlueprintModuleAnimateGeneric& Data() const
    {
        return *static_cast<const BlueprintModuleAnimateGeneric*>(m_pBlueprint);
    }
    // The client's registration with the asset manager.
    void RemoveClient();
    // Advances the primary view by seconds and builds its matrices.
    bool AdvanceAndBuild(f32 seconds);
};

} // namespace Entities
