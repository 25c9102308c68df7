/*
 * Drives a hybrid object's character animation. The client hands a loaded character to LoadRCB,
 * which builds the views and binds the primary to the skinned mesh; RemoveResources takes them
 * down. Once a caller has started a state, each SimUpdate gives the skin the pose of the previous
 * step, updates the effects, steps the tree and turns the root's movement into a physics velocity
 * or a new placement. The trees read the plugin's members through one static variable table shared
 * by all instances, with FromView leading from a view back to its plugin. Building views needs
 * both mesh and character, so SimUpdate keeps trying until they are there.
 */
#include "hybrids/PluginAnimate.h"

#include <cstdio>
#include <cstring>

#include "charanim/KZV.h"
#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "hybrids/CameraManager.h"
#include "hybrids/HybridManager.h"
#include "hybrids/KZVUtils.h"
#include "hybrids/PluginInteraction.h"
#include "hybrids/PluginRenderSkinned.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

using PELK::Framework::Animation::GameViewStep;
using PELK::Framework::Animation::KZVDataManager;

// f.v below this: outside the view cone (a half-angle of about 45.6 degrees).
constexpr f32 kViewConeCosine = 0.7f;
// How fast the physics plugin is to take up the animation's velocity.
constexpr f32 kVelocityChangeTime = 500.0f;

const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

// The time one update advances by. A speed-up of 0 gives a step of 0, at which UpdateMotion
// returns early.
f32 Step()
{
    return KESTRA::Clocks::Dispatcher::GetSimRate() * KESTRA::Clocks::m_TimeSpeedup;
}

KZVDataManager* Banks()
{
    return KZVDataManager::GetSingleton();
}

ChrCntl_ChrInfo_s* CharacterOf(const ChrCntl_AnimViewInfo_s* view)
{
    return const_cast<ChrCntl_ChrInfo_s*>(view->character);
}

// The bones looked up once the character loads, in cache order.
constexpr const char* kCachedBoneNames[PluginAnimate::kCachedBones] = {
    "lt_ankle",   "lt_toe",   "lt_shin",  "rt_ankle", "rt_toe", "lt_clav02", "rt_clav02",
    "rt_forearm", "spine_01", "spine_02", "spine_03", "neck",   "head",
};
// These two are positions in kCachedBoneNames (0 is "lt_ankle", 2 is "lt_shin") and must follow
// any change to its order.
constexpr s32 kLeftAnkle = 0;
constexpr s32 kLeftShin = 2;

// ---- The trees' variables --------------------------------------------------------------------

ChrCntl_VariableFnEntry sVariables[PluginAnimate::kVariables] = {};
// Runs parallel to sVariables: the same index means the same variable in both.
PluginAnimate::VariableSetter sSetters[PluginAnimate::kVariables] = {};
bool sVariablesRegistered = false;

// Stands in for each index without a named variable, which therefore reads 1.
f32 Nada(ChrCntl_AnimViewInfo_s*, s32)
{
    return 1.0f;
}

// A variable whose value is the member with a parent and `without` else.
template <f32 PluginAnimate::*kMember, int kWithout = 1> f32 Member(ChrCntl_AnimViewInfo_s* view, s32)
{
    // A view that is not one of ours reads kWithout, 1 by default, even for members that
    // ResetVariables puts at 0.
    const PluginAnimate* plugin = PluginAnimate::FromView(view);
    return plugin != nullptr ? plugin->*kMember : static_cast<f32>(kWithout);
}

// A variable that is 0 with a parent and `without` else.
template <int kWithout> f32 Zero(ChrCntl_AnimViewInfo_s* view, s32)
{
    // The setter has no say in what the tree reads here. With kWithout at 0, as for "threat", the
    // value is 0 for foreign views too.
    return PluginAnimate::FromView(view) != nullptr ? 0.0f : static_cast<f32>(kWithout);
}

// The index is the variable's place in the shared table and must be below kVariables, since
// registration refuses others and its result is dropped. The setter may be null.
struct NamedVariable
{
    s32 index;
    const char* name;
    ChrCntl_VariableFn evaluator;
    PluginAnimate::VariableSetter setter;
};

using P = PluginAnimate;
// Indexes left out, such as 0 to 3 and 11 to 14, keep the "nada" entry and read 1.
const NamedVariable kNamedVariables[] = {
    {4, "player_motion", &Zero<1>, &P::SetVariableMotionSpeed},
    {5, "walk_to_run_ratio", &Member<&P::m_WalkToRunRatio>, &P::SetVariableWalkToRunRatio},
    {6, "walk_speed", &Member<&P::m_WalkSpeed>, &P::SetVariableWalkSpeed},
    {7, "run_speed", &Member<&P::m_RunSpeed>, &P::SetVariableRunSpeed},
    {8, "leanroll", &Member<&P::m_LocomotionLeanRatio>, &P::SetVariableLocomotionLeanRatio},
    {9, "bank_fly", &Zero<1>, &P::SetVariableBankRatio},
    {10, "bank_boost", &Zero<1>, &P::SetVariableBoostBankRatio},
    {15, "pitch", &Member<&P::m_PitchRatio>, &P::SetVariablePitchRatio},
    {16, "threat", &Zero<0>, nullptr},
    {19, "charms_pitch", &Zero<1>, &P::SetVariableCharmPitchRatio},
    {20, "charms_strain", &Member<&P::m_PreemptTurn>, &P::SetVariablePreemptTurn},
    {21, "swim", &Zero<1>, &P::SetVariableSwimRatio},
    {24, "variant", &Member<&P::m_VariantRatio>, &P::SetVariantRatio},
    {25, "blowdart", &Zero<1>, &P::SetBlowDartRatio},
    {27, "bent_arm", &Member<&P::m_BentArmRatio>, &P::SetBentArmRatio},
    {28, "right_stick_magnitude", &Member<&P::m_RightStickMag>, &P::SetRightStickMag},
    {29, "right_stick_angle", &Member<&P::m_RightStickAngle>, &P::SetRightStickAngle},
    {30, "right_stick_left_right", &Member<&P::m_RightStickLR>, &P::SetRightStickLR},
    {31, "right_stick_up_down", &Member<&P::m_RightStickUD>, &P::SetRightStickUD},
    {32, "left_stick_magnitude", &Member<&P::m_LeftStickMag>, &P::SetLeftStickMag},
    {33, "left_stick_angle", &Member<&P::m_LeftStickAngle>, &P::SetLeftStickAngle},
    {34, "left_stick_left_right", &Member<&P::m_LeftStickLR>, &P::SetLeftStickLR},
    {35, "left_stick_up_down", &Member<&P::m_LeftStickUD>, &P::SetLeftStickUD},
    {36, "strafe_cbt_fwd_left", &Member<&P::m_StrafeFwdLeft>, &P::SetStrafeFwdLeft},
    {37, "strafe_cbt_bwd_left", &Member<&P::m_StrafeBwdLeft>, &P::SetStrafeBwdLeft},
    {38, "strafe_cbt_bwd_right", &Member<&P::m_StrafeBwdRight>, &P::SetStrafeBwdRight},
    {39, "strafe_cbt_fwd_right", &Member<&P::m_StrafeFwdRight>, &P::SetStrafeFwdRight},
    {40, "jog_frame_rate", &Member<&P::m_JogFrameRate>, &P::SetJogFrameRate},
    {41, "walk_frame_rate", &Member<&P::m_WalkFrameRate>, &P::SetWalkFrameRate},
};

// Fills the whole table with defaults first and then lays the named variables over them; the other
// way round the defaults would wipe them out. Runs for the first plugin initialised and is skipped
// for later ones.
void RegisterVariablesOnce()
{
    if (sVariablesRegistered)
        return;
    sVariablesRegistered = true;
    for (s32 i = 0; i < PluginAnimate::kVariables; ++i)
        (void)PluginAnimate::RegisterVariableHandlerCallback(i, &Nada, "nada", nullptr);
    for (const NamedVariable& v : kNamedVariables)
        (void)PluginAnimate::RegisterVariableHandlerCallback(v.index, v.evaluator, v.name, v.setter);
    ChrCntl_RegisterVariableFnTable(sVariables, PluginAnimate::kVariables);
}

} // namespace

// ---- The character's client ------------------------------------------------------------------

bool cPluginAnimateRCBAssetClient::OnLoad(void* data, u32 size, const cPloskFileIdentifier*)
{
    if (mpPlugAnim == nullptr || !IsCharacterBlock(data, size))
        return true;
    ChrCntl_ChrInfo_s* character = TakeCharacter(data, size,
                                                 [this](const void*)
                                                 {
                                                     // The old views read the character held so far, so
                                                     // they go with it. With no primary view nothing is
                                                     // removed and m_AssetJustRemoved keeps its value.
                                                     if (mpPlugAnim->m_pKZVData != nullptr)
                                                         mpPlugAnim->RemoveResources();
                                                 });
    mpPlugAnim->LoadRCB(character);
    // LoadRCB builds no view when the mesh is not loaded, the version does not fit or the set-up
    // fails. The character is then let go rather than held unused.
    if (mpPlugAnim->m_pKZVData == nullptr)
        ReleaseCharacter();
    return true;
}

bool cPluginAnimateRCBAssetClient::OnUnLoad(void*, u32, const cPloskFileIdentifier*)
{
    // The views must go before the character they read is released.
    if (mpPlugAnim != nullptr)
        mpPlugAnim->RemoveResources();
    ReleaseCharacter();
    return true;
}

// ---- The effects -----------------------------------------------------------------------------

void PluginAnimateTarskModule::Init()
{
    // Overwrites the reader pointers without destroying the readers, so a module with slots in use
    // has to pass through DeInit first.
    for (s32 slot = 0; slot < kSlots; ++slot)
    {
        m_EffectStatus[slot] = EFFECT_UNUSED;
        m_IsEffectAttached[slot] = true;
        m_EffectNames[slot] = 0;
        m_BoneNames[slot] = 0;
        m_pPruvoReaders[slot] = nullptr;
        m_TarskEffects[slot].Init();
    }
}

void PluginAnimateTarskModule::DeInit()
{
    for (s32 slot = 0; slot < kSlots; ++slot)
        CleanTarskEffectSlot(slot);
}

void PluginAnimateTarskModule::ReceiveTarskEvent(Hybrid* object, const char* effect, s32 action,
                                                 const char* bone, bool attached, f32 weight)
{
    switch (action)
    {
    case kStart:
    {
        // The slot is -1 when none is free or an argument is null. Both calls below ignore it, so
        // the start is simply dropped.
        const s32 slot = CreateTarskEffect(object, effect, bone, attached, weight, true);
        TurnTarskEffectOn(slot);
        // Update moves only attached effects, so a detached one keeps this placement for good; an
        // attached one keeps it until its reader first delivers a matrix.
        InitialPlacement(slot, object, bone);
        break;
    }
    case kKill:
        TurnTarskEffectOff(object, effect, bone, true);
        break;
    case kLetDie:
        TurnTarskEffectOff(object, effect, bone, false);
        break;
    default:
        break;
    }
}

// Takes the first unused slot and returns it, or -1. The effect is set up but not triggered, and
// cleanWhenDone decides whether Update may free the slot by itself.
s32 PluginAnimateTarskModule::CreateTarskEffect(Hybrid* object, const char* effect, const char* bone,
                                                bool attached, f32 weight, bool cleanWhenDone)
{
    if (object == nullptr || effect == nullptr)
        return -1;
    // A null bone becomes the empty name here and in TurnTarskEffectOff, so that the two hashes
    // agree.
    const char* boneName = bone != nullptr ? bone : "";
    s32 slot = 0;
    while (slot < kSlots && m_EffectStatus[slot] != EFFECT_UNUSED)
        ++slot;
    if (slot == kSlots)
        return -1;
    // A slot marked not to be cleaned is passed over by Update's freeing and by TurnTarskEffectOff
    // alike; it stays taken until CleanTarskEffectSlot is called, as DeInit does.
    m_EffectStatus[slot] = cleanWhenDone ? EFFECT_IN_USE : EFFECT_IN_USE_DONT_CLEAN;
    m_IsEffectAttached[slot] = attached;
    m_EffectNames[slot] = ELFHASH::BuildHash(effect);
    m_BoneNames[slot] = ELFHASH::BuildHash(boneName);
    cTarskInstance& instance = m_TarskEffects[slot];
    instance.Init();
    instance.SetLefName(effect);
    cTarskFX::ScalerUpdate(instance.GetScaler(), weight, Now());
    char node[kHybridNodePathSize];
    BuildHybridNodePath(*object, 0, node, sizeof(node));
    char variable[128];
    // For the bone "head" this gives "BONESTACK.BONES.head", read under the object's node. The
    // prefix takes 16 of the 127 usable characters, so a bone name is cut after 111.
    std::snprintf(variable, sizeof(variable), "BONESTACK.BONES.%s", boneName);
    m_pPruvoReaders[slot] = PRUVO::ReaderCreate(nullptr, node, variable, "cMatrix", Now(), 0);
    return slot;
}

void PluginAnimateTarskModule::TurnTarskEffectOn(s32 slot)
{
    if (slot >= 0 && slot < kSlots && m_EffectStatus[slot] != EFFECT_UNUSED)
        m_TarskEffects[slot].SetTrigger(1, Now());
}

void PluginAnimateTarskModule::InitialPlacement(s32 slot, Hybrid* object, const char* bone)
{
    if (slot < 0 || slot >= kSlots || object == nullptr)
        return;
    const auto* animate =
        static_cast<PluginAnimate*>(gHybridManager.GetpPlugin(object, PluginAnimate::kEnum));
    if (animate == nullptr)
        return;
    cMatrix rootToBone;
    animate->GetRootToBoneMatrixByName(bone, rootToBone);
    // Row-vector order: the bone's matrix relative to the root comes first, then the object's
    // placement in the world.
    m_TarskEffects[slot].SetLocator(rootToBone * object->mPosition, Now());
}

void PluginAnimateTarskModule::TurnTarskEffectOff(Hybrid*, const char* effect, const char* bone,
                                                  bool forceKill)
{
    if (effect == nullptr)
        return;
    const u32 effectHash = ELFHASH::BuildHash(effect);
    const u32 boneHash = ELFHASH::BuildHash(bone != nullptr ? bone : "");
    for (s32 slot = 0; slot < kSlots; ++slot)
    {
        const EffectStatus status = m_EffectStatus[slot];
        // Letting an effect die acts on slots in use only, while a kill also reaches one that is
        // already dying. A second let-die for the same effect and bone therefore passes over the
        // dying slot and stops the next match.
        const bool live = status == EFFECT_IN_USE || (forceKill && status == EFFECT_DYING);
        if (!live || m_EffectNames[slot] != effectHash || m_BoneNames[slot] != boneHash)
            continue;
        if (forceKill)
        {
            CleanTarskEffectSlot(slot);
        }
        else
        {
            // A dying effect keeps its slot and goes on being updated until Update finds it
            // finished.
            m_EffectStatus[slot] = EFFECT_DYING;
            m_TarskEffects[slot].SetTrigger(0, Now());
        }
        // One call ends one slot: an effect started twice on a bone must be stopped twice.
        return;
    }
}

void PluginAnimateTarskModule::Update()
{
    for (s32 slot = 0; slot < kSlots; ++slot)
    {
        if (m_EffectStatus[slot] == EFFECT_UNUSED)
            continue;
        cTarskInstance& instance = m_TarskEffects[slot];
        cMatrix bone;
        // The published matrix is used as it stands, without the object's placement. If there is
        // no reader or the read fails, the effect stays where it last was.
        if (m_IsEffectAttached[slot] && m_pPruvoReaders[slot] != nullptr &&
            PRUVO::ReaderUpdate(m_pPruvoReaders[slot], &bone, Now()))
            instance.SetLocator(bone, Now());
        instance.Update(Now());
        // Tested after the update, so an effect that ends in this step frees its slot in the same
        // step. One still waiting to start counts as live.
        if (!instance.IsOnOrToStart() && instance.GetEffect() == nullptr &&
            m_EffectStatus[slot] != EFFECT_IN_USE_DONT_CLEAN)
            CleanTarskEffectSlot(slot);
    }
}

void PluginAnimateTarskModule::CleanTarskEffectSlot(s32 slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // The instance is taken down whatever the slot's status; the reader is only there to destroy
    // in a slot that is in use.
    m_TarskEffects[slot].DeInit();
    if (m_EffectStatus[slot] == EFFECT_UNUSED)
        return;
    m_EffectStatus[slot] = EFFECT_UNUSED;
    if (m_pPruvoReaders[slot] != nullptr)
        PRUVO::ReaderDestroy(m_pPruvoReaders[slot], Now());
    m_pPruvoReaders[slot] = nullptr;
}

// ---- The plugin ------------------------------------------------------------------------------

PluginAnimate::~PluginAnimate()
{
    // DeInit runs while the client still knows the plugin, because OnUnLoad needs that pointer to
    // remove the views.
    DeInit();
    mRCBClient.mpPlugAnim = nullptr;
}

PluginAnimate* PluginAnimate::FromView(const ChrCntl_AnimViewInfo_s* view)
{
    // Other owners (entities, animated models) set views up too: only a
    // view whose parent is the animation plugin of its handler's object is
    // one of ours.
    if (view == nullptr || view->parentObject == nullptr)
        return nullptr;
    // The cast gives null for another handler class and for a view without a handler; both count
    // as foreign, and their variables take the fallback values.
    const auto* handler = dynamic_cast<const KZVEventHandler*>(view->pKZVEventHandler);
    if (handler == nullptr || handler->mpHybrid == nullptr)
        return nullptr;
    HybridPlugin* animate = gHybridManager.GetpPlugin(handler->mpHybrid, kEnum);
    return animate != nullptr && static_cast<void*>(animate) == view->parentObject
               ? static_cast<PluginAnimate*>(animate)
               : nullptr;
}

// Replaces evaluator, name and setter together. The tables are static, so a change holds for all
// plugins; an index out of range changes nothing and returns false.
bool PluginAnimate::RegisterVariableHandlerCallback(long index, ChrCntl_VariableFn evaluator,
                                                    const char* name, VariableSetter setter)
{
    if (index < 0 || index >= kVariables)
        return false;
    sVariables[index] = ChrCntl_VariableFnEntry{name, evaluator};
    sSetters[index] = setter;
    return true;
}

const ChrCntl_VariableFnEntry* PluginAnimate::VariableTable()
{
    return sVariables;
}

PluginAnimate::VariableSetter PluginAnimate::VariableSetterAt(s32 index)
{
    // Null also for an index that is in range but has no setter, such as 16, "threat", or the
    // "nada" entries.
    return index >= 0 && index < kVariables ? sSetters[index] : nullptr;
}

// Speeds, frame rates and the walk-to-run ratio rest at 1, leans, turns and stick values at 0.
void PluginAnimate::ResetVariables()
{
    m_WalkToRunRatio = 1.0f;
    m_WalkSpeed = 1.0f;
    m_RunSpeed = 1.0f;
    m_LocomotionLeanRatio = 0.0f;
    m_PitchRatio = 0.0f;
    m_PreemptTurn = 0.0f;
    m_VariantRatio = 0.0f;
    m_BentArmRatio = 0.0f;
    m_RightStickMag = m_RightStickAngle = m_RightStickLR = m_RightStickUD = 0.0f;
    m_LeftStickMag = m_LeftStickAngle = m_LeftStickLR = m_LeftStickUD = 0.0f;
    m_StrafeFwdLeft = m_StrafeBwdLeft = m_StrafeBwdRight = m_StrafeFwdRight = 0.0f;
    m_JogFrameRate = 1.0f;
    m_WalkFrameRate = 1.0f;
}

bool PluginAnimate::MeshLoaded() const
{
    return m_pRenderSkinned != nullptr && m_pRenderSkinned->mSkinnedMesh.IsLoaded();
}

void PluginAnimate::Init(HybridPluginSeed* seed)
{
    m_UpdateMotion = m_CalculateVelocities = m_UseVerticalVelocities = m_DirectMotion = false;
    m_UseAccurateGM = m_Running = m_AnimWillEnd = m_AnimEnded = false;
    m_EnableViewConeCulling = true;
    m_CurrentAnimation = -1;
    m_GameMovementScale = cVector(1.0f, 1.0f, 1.0f, 1.0f);
    m_AssetClientAdded = m_AssetJustRemoved = m_FirstKZVTickDone = m_KZVTickedLastFrame = false;
    m_CharacterDataTimestamp = 0;
    m_ClipNodeBoneIdx = -1;
    ResetVariables();
    ClearMotionDeltas();

    // Either sibling plugin may be missing; the pointers are tested wherever they are used.
    m_pPhysics = static_cast<PluginPhysics*>(gHybridManager.GetpPlugin(mpHybrid, PluginPhysics::kEnum));
    m_pRenderSkinned =
        static_cast<PluginRenderSkinned*>(gHybridManager.GetpPlugin(mpHybrid, PluginRenderSkinned::kEnum));

    const auto* s = reinterpret_cast<const HybridPluginSeedAnimate*>(seed);
    if (s != nullptr)
    {
        m_UseAccurateGM = s->mAccurateMotion != 0;
        // Direct motion wins when the seed asks for both kinds: with mEnableMotion and
        // mPhysicsMotion both 1 the object is moved directly and physics gets no velocity.
        if (s->mEnableMotion != 0)
            EnableDirectMotion();
        else if (s->mPhysicsMotion != 0)
            EnablePhysicalMotion(false);
        else
            DisableMotion();
        m_EnableViewConeCulling = s->mEnableViewCull != 0;
        m_ResourceIdentifierRcb = s->mRcbFileName;
    }
    // LoadRCB refuses a character while the mesh is not loaded, so the client is held back until
    // then. With mpPlugAnim null it ignores loads, and SimUpdate registers it later.
    if (MeshLoaded())
        SetRcbResource(m_ResourceIdentifierRcb);
    else
        mRCBClient.mpPlugAnim = nullptr;
    // The render plugin gets the same scale that GetRootToBoneMatrixById uses, so bone queries
    // agree with the drawn mesh.
    m_Scale = s != nullptr ? s->mScale : 1.0f;
    if (m_pRenderSkinned != nullptr)
        m_pRenderSkinned->mScale = m_Scale;

    RegisterVariablesOnce();
    if (mpHybrid != nullptr)
        m_KZVEventHandler.Init(*mpHybrid);
    // The views can be here already if registering the client loaded the character at once.
    if (m_pKZVData != nullptr)
    {
        ChrCntl_ChrInfo_s* character = CharacterOf(m_pKZVData);
        if (KZVDataManager* banks = Banks(); banks != nullptr && banks->IsNewBankAvailable(character))
            banks->FindAndRegisterSharedBanks(character);
    }
    m_TarskModule.Init();
    // Init resets the index but not the hash, so a clip node chosen earlier is looked up again.
    if (m_ClipNodeBoneIdx == -1 && m_ClipNodeHash != 0)
        SetClipNode(m_ClipNodeHash);
    mpSkin = nullptr;
    m_InViewCone = true;
    m_InViewConeCached = false;
}

void PluginAnimate::DeInit()
{
    // The client is withdrawn before anything is taken down, and the views go before the character
    // they read.
    if (m_AssetClientAdded)
    {
        if (mRCBClient.mpAsset != nullptr)
            gPloskAssetManager.AssetClientRemove(&mRCBClient);
        m_AssetClientAdded = false;
        m_AssetJustRemoved = false;
    }
    m_KZVEventHandler.DeInit();
    m_TarskModule.DeInit();
    RemoveResources();
    mRCBClient.ReleaseCharacter();
    m_FirstKZVTickDone = false;
    m_KZVTickedLastFrame = false;
}

// Called again by SimUpdate for as long as there is no primary view; the two flags carry the
// client's state from one try to the next.
void PluginAnimate::SetRcbResource(const ResourceIdentifier& id)
{
    // A refused client is tried again next step.
    RegisterCharacterClient(mRCBClient, mRCBClient.mpPlugAnim, this, id.m_Data[0], m_AssetClientAdded,
                            m_AssetJustRemoved);
}

// Expects the old views to be gone, since it overwrites the pointers without freeing them;
// OnLoad's callback sees to that. On refusal m_pKZVData stays null, which OnLoad takes as failure.
void PluginAnimate::LoadRCB(ChrCntl_ChrInfo_s* character)
{
    if (character == nullptr || !character->ValidVersion() || !MeshLoaded())
        return;
    m_FirstKZVTickDone = false;
    m_KZVTickedLastFrame = false;
    SkinnedMesh& mesh = m_pRenderSkinned->mSkinnedMesh;
    auto* primary = new ChrCntl_AnimViewInfo_s();
    if (!KZVUtils::SetupAnimViewInfo(primary, character, this, &m_KZVEventHandler, m_UseAccurateGM ? 1 : 0,
                                     mesh.GetModelName()))
    {
        delete primary;
        return;
    }
    m_pKZVData = primary;
    auto* secondary = new ChrCntl_AnimViewInfo_s();
    // The secondary view is optional: a failed one is deleted and the primary goes on alone.
    if (KZVUtils::SetupSecondaryAnimViewInfo(secondary, primary, character, mesh.GetModelName()))
        m_pKZVDataSecondary = secondary;
    else
        delete secondary;
    mesh.BindAnimation(primary, mesh.m_NodeName);
    if (m_ClipNodeHash != 0)
        SetClipNode(m_ClipNodeHash);
    // Looked up once here, so that Advance needs no search by name on each step. An entry is an s8
    // and holds bone indexes up to 127.
    for (s32 i = 0; i < kCachedBones; ++i)
        m_BoneIxCache[i] =
            static_cast<s8>(ChrCntl_Extensions_BoneIndexFromName(primary, kCachedBoneNames[i]));
}

void PluginAnimate::RemoveResources()
{
    // The secondary view was set up from the primary, so it is taken down first.
    if (m_pKZVDataSecondary != nullptr)
    {
        KZVUtils::DeinitAnimViewInfo(m_pKZVDataSecondary);
        delete m_pKZVDataSecondary;
        m_pKZVDataSecondary = nullptr;
    }
    if (m_pKZVData != nullptr)
    {
        KZVUtils::DeinitAnimViewInfo(m_pKZVData);
        delete m_pKZVData;
        m_pKZVData = nullptr;
        // The state that was playing went with the view. A new character does not resume it; a
        // caller has to start a state again.
        m_Running = false;
    }
    // Set even when there were no views to remove.
    m_AssetJustRemoved = true;
    m_FirstKZVTickDone = false;
    m_KZVTickedLastFrame = false;
}

// The hash is kept even without a view, so LoadRCB can resolve it later. Until then the index is
// -1 and IsInView tests the object's own position.
void PluginAnimate::SetClipNode(u32 clipNodeHash)
{
    m_ClipNodeHash = clipNodeHash;
    m_ClipNodeBoneIdx =
        m_pKZVData != nullptr ? ChrCntl_Extensions_BoneIndexFromHashedName(m_pKZVData, clipNodeHash) : -1;
}

// Fetches the node of the current state again, because the stored pointer may no longer fit once
// the character's data has changed.
void PluginAnimate::CheckAnimTreeAndFixup()
{
    if (m_pKZVData != nullptr)
        m_pKZVData->animTree = Jx::KZV::Character_GetStateNode(m_pKZVData->character, m_pKZVData->stateId);
}

bool PluginAnimate::Advance(f32 step)
{
    // Depends on the bone cache LoadRCB fills, so a primary view must exist. The record is a local
    // and lives only for this call.
    const RootBoneScaleCalc record{m_BoneIxCache[kLeftShin], m_BoneIxCache[kLeftAnkle], m_LeftLeglength};
    return ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(m_pKZVData, step, nullptr, -1, &record);
}

void PluginAnimate::SimUpdate(const cTime&)
{
    // Init clears mpSkin and the mesh may get its skin later, so it is fetched here until there is
    // one.
    if (mpSkin == nullptr && m_pRenderSkinned != nullptr)
        mpSkin = m_pRenderSkinned->mSkinnedMesh.m_pSkin;
    KZVDataManager* banks = Banks();
    // Tries on each step until mesh and character have both arrived. If the load completes inside
    // the call, the shared banks are registered in the same step.
    if (!m_ResourceIdentifierRcb.IsNull() && m_pKZVData == nullptr && MeshLoaded())
    {
        SetRcbResource(m_ResourceIdentifierRcb);
        if (m_pKZVData != nullptr && banks != nullptr)
            banks->FindAndRegisterSharedBanks(CharacterOf(m_pKZVData));
    }
    if (m_pKZVData == nullptr)
        return;
    ChrCntl_ChrInfo_s* character = CharacterOf(m_pKZVData);
    if (m_FirstKZVTickDone && banks != nullptr)
    {
        // The stored stamp starts at 0, so the first non-zero stamp seen also triggers a fix-up.
        const u32 stamp = banks->GetCharacterTimestamp(character);
        if (stamp != m_CharacterDataTimestamp)
        {
            m_CharacterDataTimestamp = stamp;
            CheckAnimTreeAndFixup();
        }
    }
    // Nothing below runs while no state plays: the skin gets no pose and the effects are not
    // updated either.
    if (!m_Running)
    {
        m_AnimWillEnd = false;
        return;
    }
    // Makes IsInView work the answer out afresh once per step; later calls in the step reuse it.
    m_InViewConeCached = false;
    const bool inView = m_EnableViewConeCulling ? IsInView() : true;
    // The skin takes the matrices the previous step built.
    if (m_pRenderSkinned != nullptr)
    {
        m_pRenderSkinned->UpdateWorldFrame();
        m_pRenderSkinned->mSkinnedMesh.UpdateAnimation(m_pKZVData, false);
    }
    m_TarskModule.Update();
    const f32 step = Step();
    if (banks != nullptr && banks->IsNewBankAvailable(character))
        banks->FindAndRegisterSharedBanks(character);
    m_KZVTickedLastFrame = inView;
    // Out of view only the game movement is asked for, and UpdateMotion still runs, so an unseen
    // character goes on moving.
    ChrCntl_AnimView_SetOptFlags(m_pKZVData,
                                 inView ? 0 : static_cast<long>(CHRCNTL_VIEW_OPT_GAME_MOVEMENT_ONLY));
    // m_AnimEnded trails by one step: an end detected in step n sets m_AnimWillEnd there and
    // m_AnimEnded in step n + 1.
    m_AnimEnded = m_AnimWillEnd;
    m_AnimWillEnd = ChrCntl_Extensions_AnimEnd(m_pKZVData);
    switch (StepGameView(m_pKZVData, banks, step, [this](f32 seconds) { return Advance(seconds); }))
    {
    case GameViewStep::kBankGone:
        // No step (and no motion) until the state resolves again.
        m_KZVTickedLastFrame = false;
        return;
    case GameViewStep::kAdvanced:
        // Only a step taken in view counts as the first tick. Until it has happened IsInView does
        // not cull, so one full step is made before culling can set in.
        if (inView)
            m_FirstKZVTickDone = true;
        break;
    case GameViewStep::kNotAdvanced:
        m_KZVTickedLastFrame = false;
        break;
    }
    if (m_UpdateMotion)
        UpdateMotion();
}

bool PluginAnimate::IsInView()
{
    // Comes before the sleep test, so even a sleeping object counts as in view until its first
    // full tick.
    if (!m_FirstKZVTickDone)
        return true;
    if (mpHybrid != nullptr && mpHybrid->mbIsAsleep != 0)
        return false;
    if (m_InViewConeCached)
        return m_InViewCone;
    // The two tests above are made on each call; only the cone and cell result is cached.
    m_InViewConeCached = true;
    cVector point = mpHybrid != nullptr ? mpHybrid->mPosition.wa : cVector(0.0f, 0.0f, 0.0f, 1.0f);
    // Tests the clip bone instead of the object's origin when it is known and within the view's
    // bones. Row 3 of its matrix is the bone's position, carried into the world by the object's
    // placement.
    if (m_ClipNodeBoneIdx >= 0 && m_pKZVData != nullptr && m_pKZVData->boneMatrices != nullptr &&
        m_ClipNodeBoneIdx < m_pKZVData->maxBones)
    {
        const f32(&bone)[4][4] = m_pKZVData->boneMatrices[m_ClipNodeBoneIdx];
        const cVector local(bone[3][0], bone[3][1], bone[3][2], 1.0f);
        point = mpHybrid != nullptr ? mpHybrid->mPosition.Apply(local) : local;
    }
    m_InViewCone = true;
    if (const CameraManager* cameras = CameraManager::GetSingleton())
    {
        const cMatrix& view = cameras->GetViewMatrix();
        const cVector& forward = view.za;
        // The cone starts one forward length behind the camera, so near objects beside it still
        // count. With the camera at the origin looking along z, a point at x = 1 gives 1 /
        // sqrt(2), about 0.707, and is in view; at x = 1.1 it gives about 0.673 and is out.
        const cVector apex = view.wa - forward;
        const cVector toPoint = (point - apex).NormalisedOrZero();
        // A point exactly on the apex has no direction; its zero vector counts as in view.
        if (toPoint.Dot(toPoint) != 0.0f && forward.Dot(toPoint) < kViewConeCosine)
            m_InViewCone = false;
    }
    if (m_InViewCone && mpSkin != nullptr)
    {
        const Visibility::CellMask* visible = Visibility::CVisibilityCull::GetVisibleCellMask();
        const Visibility::CellMask cells = cModelSkinManager::GetSingleton()->GetCellMask(mpSkin);
        // An empty or missing visible mask tells nothing, so it culls nothing. Otherwise one
        // shared bit in the four words is enough to keep the object in view.
        if (visible != nullptr && !visible->IsEmpty())
        {
            bool shared = false;
            for (u32 i = 0; i < 4; ++i)
                shared = shared || (visible->mBits[i] & cells.mBits[i]) != 0;
            if (!shared)
                m_InViewCone = false;
        }
    }
    return m_InViewCone;
}

void PluginAnimate::UpdateMotion()
{
    const f32 step = Step();
    // The velocity below divides by the step, so a zero step has to stop here.
    if (m_pKZVData == nullptr || step <= 0.0f)
        return;
    f32(&moved)[4] = m_pKZVData->gameMovement.translation;
    moved[3] = 0.0f;
    m_TranslationDelta += cVector(moved[0], moved[1], moved[2], 0.0f);
    const cMatrix& placement = mpHybrid->mPosition;
    // Turns the local movement into the object's orientation and divides by the step: 0.1 units in
    // a step of 1/30 make 3 units per second.
    const cVector velocity = placement.Apply3x3(m_TranslationDelta) * (1.0f / step);
    // The scale works on world axes, after the rotation. It shapes the velocity only; direct
    // motion below uses the unscaled movement.
    m_TranslationVelocity = cVector(velocity.x * m_GameMovementScale.x, velocity.y * m_GameMovementScale.y,
                                    velocity.z * m_GameMovementScale.z, 0.0f);
    if (m_CalculateVelocities)
    {
        // Without a physics plugin the velocity is still worked out and kept in
        // m_TranslationVelocity, but it moves nothing.
        if (m_pPhysics != nullptr)
        {
            if (m_UseVerticalVelocities)
                m_pPhysics->ChangeVelocityTo(m_TranslationVelocity, kVelocityChangeTime);
            else
                m_pPhysics->ChangeHorizontalVelocityTo(m_TranslationVelocity, kVelocityChangeTime);
        }
        ClearMotionDeltas();
    }
    // Skipping a zero movement spares a standing object a teleport on each step.
    if (m_DirectMotion && m_TranslationDelta.Dot(m_TranslationDelta) != 0.0f)
    {
        // Works on a copy: rotation and w stay, only x, y and z move. With a physics plugin the
        // new placement goes through it instead of being written to the object here.
        cMatrix placed = placement;
        const cVector offset = placement.Apply3x3(m_TranslationDelta);
        placed.wa = cVector(placement.wa.x + offset.x, placement.wa.y + offset.y, placement.wa.z + offset.z,
                            placement.wa.w);
        if (m_pPhysics != nullptr)
            m_pPhysics->TeleportWithInterpolation(placed, static_cast<PluginPhysics::TeleportType>(0), false);
        else
            mpHybrid->mPosition = placed;
        ClearMotionDeltas();
    }
}

// Shared by both ways of starting a state. Clearing the end flags keeps the end of the previous
// animation from being reported for the new one.
void PluginAnimate::Started(s32 id)
{
    m_CurrentAnimation = id;
    m_Running = true;
    m_AnimEnded = false;
    m_AnimWillEnd = false;
    m_IsInterruptable = false;
}

bool PluginAnimate::StartAnimationById(const TransitionData& data)
{
    if (m_pKZVData == nullptr)
        return false;
    bool ok = false;
    // A blend needs a running state to come from; otherwise the state is set at once, and the
    // start frame and blend settings in data go unused.
    if (m_Running)
    {
        // With transitions switched off the call is still a transition, but with a duration of 1
        // whatever the data asks for.
        const f32 duration = ms_EnableTransitions ? data.m_Duration : 1.0f;
        ok = ChrCntl_Extensions_TransitionToStateByIdDynamic(m_pKZVData, data.m_Id, data.m_StartFrame,
                                                             duration, data.m_OutType, data.m_InType,
                                                             data.m_UsePercentBlend);
    }
    else
    {
        ok = ChrCntl_Extensions_SetToStateById(m_pKZVData, data.m_Id);
    }
    // A failed start also stops what was playing: SimUpdate no longer advances and
    // IsAnimationComplete answers true.
    if (!ok)
    {
        m_Running = false;
        m_CurrentAnimation = -1;
        return false;
    }
    Started(data.m_Id);
    return true;
}

bool PluginAnimate::StartAnimationById(long id, bool transitionTo, bool forceFrameZero)
{
    // An invalid id is turned away before anything changes, so the current animation plays on,
    // unlike after a failed start below.
    if (m_pKZVData == nullptr || !Jx::KZV::Character_IsValidStateId(m_pKZVData->character, id))
        return false;
    // Blends only if asked to, if something is running and if transitions are on; in the other
    // cases the state is set directly.
    const bool ok = transitionTo && m_Running && ms_EnableTransitions
                        ? ChrCntl_Extensions_TransitionToStateById(m_pKZVData, id, true, false)
                        : ChrCntl_Extensions_SetToStateById(m_pKZVData, id);
    if (!ok)
    {
        m_Running = false;
        m_CurrentAnimation = -1;
        return false;
    }
    Started(static_cast<s32>(id));
    if (forceFrameZero)
        m_pKZVData->flags |= CHRCNTL_VIEW_SKIP_ADVANCE;
    return true;
}

// Returns -1 for a missing view, a null name and an unknown name alike, so a caller cannot tell
// them apart.
s32 PluginAnimate::GetAnimationIdFromNameNoAssert(const char* name) const
{
    long id = -1;
    if (m_pKZVData == nullptr || name == nullptr ||
        !Jx::KZV::Character_StateIdFromName(name, m_pKZVData, &id))
        return -1;
    return static_cast<s32>(id);
}

u32 PluginAnimate::GetNumFramesInAnimationById(long id) const
{
    const long frames = ChrCntl_LengthOfFirstMotionInState(m_pKZVData, id);
    // Lengths of zero or below become 0; a plain cast would turn -1 into 4294967295.
    return frames > 0 ? static_cast<u32>(frames) : 0u;
}

bool PluginAnimate::IsAnimationComplete() const
{
    // With nothing playing the answer is true, so a caller waiting for the end is not held up by a
    // missing view or a failed start.
    if (m_pKZVData == nullptr || !m_Running || m_CurrentAnimation == -1)
        return true;
    return ChrCntl_Extensions_AnimEnd(m_pKZVData);
}

bool PluginAnimate::IsTransitionComplete() const
{
    // A stopped plugin has no transition left to wait for. RemoveResources clears m_Running
    // together with the view, so this test answers after an unload.
    if (!m_Running)
        return true;
    if (m_pKZVData == nullptr)
        return false;
    return !ChrCntl_Transition_CurrentlyTransitioning(m_pKZVData, m_pKZVData->prevStateHeadIndex);
}

// Excludes physical motion. The deltas are cleared so that movement gathered before the switch
// does not show up as a jump.
void PluginAnimate::EnableDirectMotion()
{
    m_UpdateMotion = true;
    m_CalculateVelocities = false;
    m_DirectMotion = true;
    ClearMotionDeltas();
}

void PluginAnimate::EnablePhysicalMotion(bool vertical)
{
    m_UpdateMotion = true;
    m_CalculateVelocities = true;
    // Read only while m_CalculateVelocities is set, which is why the other two modes leave it
    // alone.
    m_UseVerticalVelocities = vertical;
    m_DirectMotion = false;
    ClearMotionDeltas();
}

// Leaves gathered movement in place; either enabling call clears it before motion starts again.
void PluginAnimate::DisableMotion()
{
    m_UpdateMotion = false;
    m_CalculateVelocities = false;
    m_DirectMotion = false;
}

bool PluginAnimate::GetBoneIdFromName(const char* name, BoneIdentifier& out) const
{
    // out is written even when the name is unknown, and then holds the index -1.
    out.m_Index = ChrCntl_Extensions_BoneOrLocatorFromName(m_pKZVData, name, out.m_IsLocator);
    return out.m_Index != -1;
}

void PluginAnimate::GetRootToBoneMatrixById(const BoneIdentifier& bone, cMatrix& out) const
{
    ChrCntl_Extensions_RootToBoneMatrix(m_pKZVData, bone.m_IsLocator, bone.m_Index, m_Scale, out);
}

void PluginAnimate::GetRootToBoneMatrixByName(const char* name, cMatrix& out) const
{
    // The look-up result is dropped: an unknown name goes on as index -1, and what out then holds
    // is up to ChrCntl_Extensions_RootToBoneMatrix.
    BoneIdentifier bone;
    (void)GetBoneIdFromName(name, bone);
    GetRootToBoneMatrixById(bone, out);
}
