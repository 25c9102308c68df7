// The character-animation plugin of a placed object: it asks for the object's
// character definition ("RCB"), sets up a primary animation view and a
// secondary one chained behind it once the definition and the object's skin
// have both loaded, advances them once a step, hands the bone matrices to the
// skin, turns the root motion into the object's motion, answers the trees'
// variable queries and runs the bone-attached effects the animations' events
// ask for. Game code starts animations by id (names look ids up); the rest
// happens in SimUpdate. Main thread only, inside the hybrid manager's step.
#pragma once

#include "charanim/ChrCntl.h"
#include "effects/TarskInstance.h"
#include "hybrids/CharacterAssetClient.h"
#include "hybrids/Hybrid.h"
#include "hybrids/KZVEventHandler.h"
#include "streaming/PloskAssetClient.h"

class cModelSkin;
class cPruvoReader;
class PluginAnimate;
class PluginPhysics;
class PluginRenderSkinned;

struct HybridPluginSeedAnimate
{
    HybridPluginSeed mBase;
    ResourceIdentifier mRcbFileName;
    u32 mAdditionalBlends;
    const char* mPuppetEventName;
    u32 mAccurateMotion;
    u32 mEnableMotion;
    u32 mPhysicsMotion;
    u32 mEnableViewCull;
    u32 mDebuggingOutput;
    u32 mLogKZV;
    u32 mUseFootIK;
    u32 mDisableAnimTranslations;
    const char* mPuppetAnimState;
    f32 mScale;
    u32 mKZVLogChannels;
};
void HybridPluginSeedAnimate_Init(HybridPluginSeed* seed);

// The character definition's client: a load (or a move) builds the plugin's
// views on the character, an unload removes them. The client holds one take
// of the loaded character while it has views on it.
class cPluginAnimateRCBAssetClient final : public CharacterAssetClient
{
public:
    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnRelocate(void* data, u32 size, const cPloskFileIdentifier* file) override
    {
        return OnLoad(data, size, file);
    }

    PluginAnimate* mpPlugAnim = nullptr;
};

// Up to four effects on bones of the object's skin, started, let die and
// killed by animation events and moved with their bones each step.
class PluginAnimateTarskModule
{
public:
    static constexpr s32 kSlots = 4;
    enum EffectStatus : u32
    {
        EFFECT_UNUSED = 0,
        EFFECT_IN_USE = 1,
        EFFECT_DYING = 2,
        EFFECT_IN_USE_DONT_CLEAN = 3,
    };
    enum Action : s32
    {
        kStart = 0,
        kKill = 1,
        kLetDie = 2,
    };

    PluginAnimateTarskModule() = default;
    ~PluginAnimateTarskModule() { DeInit(); }
    PluginAnimateTarskModule(const PluginAnimateTarskModule&) = delete;
    PluginAnimateTarskModule& operator=(const PluginAnimateTarskModule&) = delete;

    void Init();
    void DeInit();
    void Update();
    void ReceiveTarskEvent(Hybrid* object, const char* effect, s32 action, const char* bone, bool attached,
                           f32 weight);

    // The slot taken, or -1 when all four are in use.
    s32 CreateTarskEffect(Hybrid* object, const char* effect, const char* bone, bool attached, f32 weight,
                          bool cleanWhenDone);
    void TurnTarskEffectOn(s32 slot);
    void TurnTarskEffectOff(Hybrid* object, const char* effect, const char* bone, bool forceKill);
    void InitialPlacement(s32 slot, Hybrid* object, const char* bone);
    void CleanTarskEffectSlot(s32 slot);

    cTarskInstance m_TarskEffects[kSlots];
    EffectStatus m_EffectStatus[kSlots] = {};
    bool m_IsEffectAttached[kSlots] = {true, true, true, true};
    u32 m_EffectNames[kSlots] = {};
    u32 m_BoneNames[kSlots] = {};
    cPruvoReader* m_pPruvoReaders[kSlots] = {};
};

class PluginAnimate final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 0;
    static u32 mBaseID;
    // The length of the variable table handed to the character runtime.
    static constexpr s32 kVariables = 42;
    static constexpr s32 kCachedBones = 13;
    static inline bool ms_EnableTransitions = true;
    using VariableSetter = void (PluginAnimate::*)(f32 value);

    // A start request.
    struct TransitionData
    {
        s32 m_Id = -1;
        f32 m_StartFrame = 0.0f;
        f32 m_Delay = 0.0f; // not used
        f32 m_Duration = 0.0f;
        ChrCntl_MotionOut m_OutType = CHRCNTL_LOOP;
        ChrCntl_MotionIn m_InType = CHRCNTL_PLAY_LOOP;
        bool m_UsePercentBlend = false;
    };
    // A bone of the primary view or (m_IsLocator) a locator of the character.
    struct BoneIdentifier
    {
        bool m_IsLocator = false;
        s32 m_Index = -1;
    };

    PluginAnimate() = default;
    ~PluginAnimate() override;

    void DeInit() override;
    void Tweak(u32, const void*) override {}
    void SimUpdate(const cTime& time) override;
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    void Init(HybridPluginSeed* seed) override;
    void UnlinkEvents() {}

    // Loading: the request for the definition (one at a time; a file id of 0
    // asks for nothing), the views on a loaded character, and their removal.
    void SetRcbResource(const ResourceIdentifier& id);
    void LoadRCB(ChrCntl_ChrInfo_s* character);
    void RemoveResources();
    // The bone the visibility test follows, by the hash of its name.
    void SetClipNode(u32 clipNodeHash);

    // Starting an animation: true when its state was entered.
    bool StartAnimationById(const TransitionData& data);
    bool StartAnimationById(long id, bool transitionTo, bool forceFrameZero);
    // The state id of that name, -1 when the character has none.
    [[nodiscard]] s32 GetAnimationIdFromNameNoAssert(const char* name) const;
    [[nodiscard]] s32 GetAnimationIdFromName(const char* name) const
    {
        return GetAnimationIdFromNameNoAssert(name);
    }
    [[nodiscard]] u32 GetNumFramesInAnimationById(long id) const;
    [[nodiscard]] bool IsAnimationComplete() const;
    [[nodiscard]] bool IsTransitionComplete() const;

    // Root motion: moving the object directly, through its physics plugin's
    // velocity, or not at all.
    void EnableDirectMotion();
    void EnablePhysicalMotion(bool vertical);
    void DisableMotion();
    void ClearMotionDeltas() { m_TranslationDelta = cVector(0.0f, 0.0f, 0.0f, 0.0f); }

    bool GetBoneIdFromName(const char* name, BoneIdentifier& out) const;
    // The bone's model-space matrix, its translation scaled; the identity
    // for no view or an index outside the view's bones.
    void GetRootToBoneMatrixById(const BoneIdentifier& bone, cMatrix& out) const;
    void GetRootToBoneMatrixByName(const char* name, cMatrix& out) const;

    // The trees' variables: the plugin that set a view up, or null when the
    // view's parent is not such a plugin.
    static PluginAnimate* FromView(const ChrCntl_AnimViewInfo_s* view);
    // Entry `index` of the table and its setter; false for an index past it.
    static bool RegisterVariableHandlerCallback(long index, ChrCntl_VariableFn evaluator, const char* name,
                                                VariableSetter setter);
    [[nodiscard]] static const ChrCntl_VariableFnEntry* VariableTable();
    [[nodiscard]] static VariableSetter VariableSetterAt(s32 index);

    void SetVariableMotionSpeed(f32) {}
    void SetVariableWalkToRunRatio(f32 v) { m_WalkToRunRatio = v; }
    void SetVariableWalkSpeed(f32 v) { m_WalkSpeed = v; }
    void SetVariableRunSpeed(f32 v) { m_RunSpeed = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    void SetVariableLocomotionLeanRatio(f32 v) { m_LocomotionLeanRatio = v; }
    void SetVariableBankRatio(f32) {}
    void SetVariableBoostBankRatio(f32) {}
    void SetVariablePitchRatio(f32 v) { m_PitchRatio = v; }
    void SetVariableCharmPitchRatio(f32) {}
    void SetVariablePreemptTurn(f32 v) { m_PreemptTurn = v; }
    void SetVariableSwimRatio(f32) {}
    void SetVariantRatio(f32 v) { m_VariantRatio = v; }
    void SetBlowDartRatio(f32) {}
    void SetBentArmRatio(f32 v) { m_BentArmRatio = v; }
    void SetRightStickMag(f32 v) { m_RightStickMag = v; }
    void SetRightStickAngle(f32 v) { m_RightStickAngle = v; }
    void SetRightStickLR(f32 v) { m_RightStickLR = v; }
    void SetRightStickUD(f32 v) { m_RightStickUD = v; }
    void SetLeftStickMag(f32 v) { m_LeftStickMag = v; }
    void SetLeftStickAngle(f32 v) { m_LeftStickAngle = v; }
    void SetLeftStickLR(f32 v) { m_LeftStickLR = v; }
    void SetLeftStickUD(f32 v) { m_LeftStickUD = v; }
    void SetStrafeFwdLeft(f32 v) { m_StrafeFwdLeft = v; }
    void SetStrafeBwdLeft(f32 v) { m_StrafeBwdLeft = v; }
    void SetStrafeBwdRight(f32 v) { m_StrafeBwdRight = v; }
    void SetStrafeFwdRight(f32 v) { m_StrafeFwdRight = v; }
    void SetJogFrameRate(f32 v) { m_JogFrameRate = v; }
    void SetWalkFrameRate(f32 v) { m_WalkFrameRate = v; }

    // The view-cone and cell test, once a step.
    [[nodiscard]] bool IsInView();
    void CheckAnimTreeAndFixup();
    void UpdateMotion();

    ResourceIdentifier m_ResourceIdentifierRcb;
    f32 m_LeftLeglength = 1.0f;
    f32 m_Scale = 1.0f;
    s8 m_BoneIxCache[kCachedBones] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    ChrCntl_AnimViewInfo_s* m_pKZVData = nullptr;
    ChrCntl_AnimViewInfo_s* m_pKZVDataSecondary = nullptr;
    s32 m_CurrentAnimation = -1;
    bool m_UpdateMotion = false;
    bool m_CalculateVelocities = false;
    bool m_UseVerticalVelocities = false;
    bool m_DirectMotion = false;
    bool m_UseAccurateGM = false;
    bool m_Running = false;
    bool m_AnimWillEnd = false;
    bool m_AnimEnded = false;
    bool m_EnableViewConeCulling = true;
    bool m_InViewCone = true;
    bool m_InViewConeCached = false;
    bool m_IsInterruptable = false;
    bool m_AssetClientAdded = false;
    bool m_AssetJustRemoved = false;
    bool m_FirstKZVTickDone = false;
    bool m_KZVTickedLastFrame = false;
    cVector m_TranslationDelta{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_TranslationVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_GameMovementScale{1.0f, 1.0f, 1.0f, 1.0f};
    f32 m_WalkToRunRatio = 1.0f;
    f32 m_WalkSpeed = 1.0f;
    f32 m_RunSpeed = 1.0f;
    f32 m_LocomotionLeanRatio = 0.0f;
    f32 m_PitchRatio = 0.0f;
    f32 m_PreemptTurn = 0.0f;
    f32 m_VariantRatio = 0.0f;
    f32 m_BentArmRatio = 0.0f;
    f32 m_RightStickMag = 0.0f;
    f32 m_RightStickAngle = 0.0f;
    f32 m_RightStickLR = 0.0f;
    f32 m_RightStickUD = 0.0f;
    f32 m_LeftStickMag = 0.0f;
    f32 m_LeftStickAngle = 0.0f;
    f32 m_LeftStickLR = 0.0f;
    f32 m_LeftStickUD = 0.0f;
    f32 m_StrafeFwdLeft = 0.0f;
    f32 m_StrafeBwdLeft = 0.0f;
    f32 m_StrafeBwdRight = 0.0f;
    f32 m_StrafeFwdRight = 0.0f;
    f32 m_JogFrameRate = 1.0f;
    f32 m_WalkFrameRate = 1.0f;
    KZVEventHandler m_KZVEventHandler;
    s32 m_ClipNodeBoneIdx = -1;
    cPluginAnimateRCBAssetClient mRCBClient;
    PluginPhysics* m_pPhysics = nullptr;
    PluginRenderSkinned* m_pRenderSkinned = nullptr;
    PluginAnimateTarskModule m_TarskModule;
    u32 m_ClipNodeHash = 0;
    cModelSkin* mpSkin = nullptr;
    u32 m_CharacterDataTimestamp = 0;

private:
    void ResetVariables();
    [[nodiscard]] bool MeshLoaded() const;
    // One advance of the primary view (and its chain) by `step`.
    bool Advance(f32 step);
    void Started(s32 id);
};
