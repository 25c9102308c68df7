/*
 * Plays the animations of an entity's character and hands the resulting pose to its skinned render
 * module. LoadPostProcess finds the skin and registers the asset client; when the character
 * arrives, the client calls LoadRCB, which builds a primary and a secondary view over it.
 * OnStreamLoadFinished then attaches events and variables and starts the stored animation, and
 * Update steps the primary view and writes it to the skin. The views point to the character's
 * data, so RemoveResources has to run before that data goes or moves.
 */
#include "entities/modules/Animate/ModuleAnimateGeneric.h"

#include <cstring>

#include "charanim/KZV.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/EntityViewTest.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace Entities
{

namespace
{

using PELK::Framework::Animation::GameViewStep;
using PELK::Framework::Animation::KZVDataManager;

KZVDataManager* Banks()
{
    return KZVDataManager::GetSingleton();
}

} // namespace

ModuleBase* BlueprintModuleAnimateGeneric::InstantiateModule(Entity& entity)
{
    return new ModuleAnimateGeneric(this, entity);
}

// ---- The asset client

ModuleAnimateGenericRCBAssetClient::~ModuleAnimateGenericRCBAssetClient()
{
    if (m_pModuleAnim != nullptr)
        (void)m_pModuleAnim->RemoveResources();
}

bool ModuleAnimateGenericRCBAssetClient::OnLoad(void* data, u32 size, const cPloskFileIdentifier*)
{
    if (m_pModuleAnim == nullptr || !IsCharacterBlock(data, size))
        return true;
    ChrCntl_ChrInfo_s* chr = TakeCharacter(data, size,
                                           [this, data](const void* held)
                                           {
                                               if (held != nullptr && held != data)
                                                   (void)m_pModuleAnim->RemoveResources();
                                           });
    m_pModuleAnim->LoadRCB(chr);
    return true;
}

bool ModuleAnimateGenericRCBAssetClient::OnUnLoad(void*, u32, const cPloskFileIdentifier*)
{
    // Has to come before ReleaseCharacter: the views still point to the character.
    if (m_pModuleAnim != nullptr)
        (void)m_pModuleAnim->RemoveResources();
    // Only this client's take goes: the character stays for the asset's other
    // clients until the last of them lets it go.
    ReleaseCharacter();
    return true;
}

// A move is handled as a removal followed by a fresh load, since the views keep addresses in the
// old place. The speed survives through m_AnimSpeed.
bool ModuleAnimateGenericRCBAssetClient::OnRelocate(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (m_pModuleAnim == nullptr)
        return true;
    (void)m_pModuleAnim->RemoveResources();
    return OnLoad(data, size, file);
}

// ---- The module

ModuleAnimateGeneric::ModuleAnimateGeneric(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    const BlueprintModuleAnimateGeneric& b = Data();
    m_CurrentAnimationName = b.m_InitialAnimationName;
    m_ResourceIdentifierRcb = b.m_RcbFileId;
    m_Scale = entity.GetScale().y;
    m_EnableViewConeCulling = b.m_EnableViewCull;
    m_SubordinateWorldMatrix.BuildIdentity();
    // Component 1 rises by 0.1 per entry: entry 0 has 0, entry 3 has 0.3; the other components
    // keep their initial values.
    for (u32 i = 0; i < kBoneOffsets; ++i)
        m_BoneOffset[i][1] = 0.1f * static_cast<f32>(i);
}

ModuleAnimateGeneric::~ModuleAnimateGeneric()
{
    // A client still linked (a cleared id unhooks only the module) must not
    // outlive the module in its asset's list.
    if (m_RCBClient.mpAsset != nullptr)
        RemoveClient();
    // The handler is bound in OnStreamLoadFinished, so it is unbound only after that ran; its own
    // destructor covers the case without a view.
    if (m_bIsInitialized && m_pCCTData != nullptr)
        m_KZVEventHandler.DeInit();
    (void)RemoveResources();
    // The client is a member and is destroyed after this body; with the pointer cleared its
    // destructor does not call back into the module.
    m_RCBClient.m_pModuleAnim = nullptr;
}

void ModuleAnimateGeneric::RemoveClient()
{
    gPloskAssetManager.AssetClientRemove(&m_RCBClient);
    m_AssetClientAdded = false;
}

void ModuleAnimateGeneric::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_ANIMATE;
}

void ModuleAnimateGeneric::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ANIMATION_SETSTATE, this);
    // Found before the resource is requested: LoadRCB gives up without a loaded skin. The seed
    // picks the skin that belongs to this module when the entity has several.
    m_pRenderSkinned = dynamic_cast<AnimatedSkin*>(m_Entity.FindModuleOfType(
        KindOf::KINDOF_RENDER_3D_SKINNED, ModuleSearchType::MS_FIRST_WITH_SEED, m_pBlueprint->m_Seed));
    if (m_pRenderSkinned != nullptr)
        m_pRenderSkinned->SetScale(m_Scale);
    SetRcbResource(m_ResourceIdentifierRcb);
}

bool ModuleAnimateGeneric::HandleMessage(const Message& message, u32)
{
    if (message.GetId() == KilnorMessage::MESSAGE_ANIMATION_SETSTATE)
    {
        // The payload holds a pointer to the name; a missing, null or empty one is ignored. The
        // false at the end is returned for a handled message too.
        const char* const* name = GetPayload<const char*>(message);
        if (name != nullptr && *name != nullptr && **name != '\0')
            (void)StartAnimationByName(*name, true, false);
    }
    return false;
}

void ModuleAnimateGeneric::OnAddToWorld()
{
    // Until OnStreamLoadFinished has run, this just stores the name again. A copy is passed
    // because the call assigns to the member it would otherwise read from.
    if (!m_CurrentAnimationName.empty())
        (void)StartAnimationByName(std::string(m_CurrentAnimationName), true, false);
}

void ModuleAnimateGeneric::SetRcbResource(const ResourceIdentifier& id)
{
    // A refused client is tried again next time.
    RegisterCharacterClient(m_RCBClient, m_RCBClient.m_pModuleAnim, this, id.m_Data[0], m_AssetClientAdded,
                            m_AssetJustRemoved);
}

void ModuleAnimateGeneric::ReplaceRcbResource(const ResourceIdentifier& id)
{
    RefreshRcbResource();
    SetRcbResource(id);
}

void ModuleAnimateGeneric::RefreshRcbResource()
{
    if (m_RCBClient.m_pModuleAnim == nullptr)
        return;
    m_AssetJustRemoved = false;
    if (m_AssetClientAdded)
        RemoveClient();
}

void ModuleAnimateGeneric::LoadRCB(ChrCntl_ChrInfo_s* chrInfo)
{
    if (chrInfo == nullptr || !chrInfo->ValidVersion() || m_pRenderSkinned == nullptr ||
        !m_pRenderSkinned->IsSkinLoaded())
        return;
    // Data taken again (a reload or a refresh) replaces the views.
    (void)RemoveResources();
    // RemoveResources has just set this flag, so it is cleared after the call.
    m_AssetJustRemoved = false;
    m_FirstKZVTickDone = false;
    m_KZVTickedLastFrame = false;
    // A view whose set-up failed holds nothing and is neither kept nor bound:
    // without a primary the module has no animations; without a secondary
    // the primary plays alone.
    auto* primary = new ChrCntl_AnimViewInfo_s();
    if (!ChrCntl_AnimView_Setup(primary, chrInfo, static_cast<ModuleBase*>(this), &m_KZVEventHandler, 0,
                                m_pRenderSkinned->GetSkinModelName()))
    {
        delete primary;
        return;
    }
    m_pCCTData = primary;
    // RemoveResources saved the old view's speed here, so a reload keeps it.
    m_pCCTData->m_AnimSpeed = m_AnimSpeed;
    m_pCCTDataSecondary = new ChrCntl_AnimViewInfo_s();
    if (!ChrCntl_AnimView_SetupSecondary(m_pCCTDataSecondary, m_pCCTData))
    {
        delete m_pCCTDataSecondary;
        m_pCCTDataSecondary = nullptr;
    }
    m_pRenderSkinned->BindAnimation(*m_pCCTData, m_pRenderSkinned->GetSkinNodeName());
    // The bone index belongs to one character, so the stored hash is looked up again in the new
    // one.
    if (m_ClipNodeHash != 0)
        SetClipNode(m_ClipNodeHash);
}

bool ModuleAnimateGeneric::RemoveResources()
{
    // The secondary was set up from the primary and goes first. A repeated call finds both views
    // null and just resets the flags.
    if (m_pCCTDataSecondary != nullptr)
    {
        ChrCntl_AnimView_Release(m_pCCTDataSecondary);
        delete m_pCCTDataSecondary;
        m_pCCTDataSecondary = nullptr;
    }
    if (m_pCCTData != nullptr)
    {
        m_AnimSpeed = m_pCCTData->m_AnimSpeed;
        ChrCntl_AnimView_Release(m_pCCTData);
        delete m_pCCTData;
        m_pCCTData = nullptr;
        m_Running = false;
    }
    m_AssetJustRemoved = true;
    m_FirstKZVTickDone = false;
    m_KZVTickedLastFrame = false;
    return true;
}

void ModuleAnimateGeneric::OnStreamLoadFinished()
{
    // Does its work once, and not before a character has come: without one the flag stays false,
    // so a later call can still do it.
    if (m_pCCTData == nullptr || m_bIsInitialized)
        return;
    // Set before the start below: StartAnimationByName stores the name and returns while this is
    // false.
    m_bIsInitialized = true;
    ChrCntl_ChrInfo_s* character = const_cast<ChrCntl_ChrInfo_s*>(m_pCCTData->character);
    if (KZVDataManager* banks = Banks(); banks != nullptr && banks->IsNewBankAvailable(character))
        banks->FindAndRegisterSharedBanks(character);
    if (m_ClipNodeBoneIdx == -1 && m_ClipNodeHash != 0)
        SetClipNode(m_ClipNodeHash);
    RegisterKZVEventHandlers();
    RegisterKZVGameVariables();
    if (!m_CurrentAnimationName.empty())
        (void)StartAnimationByName(std::string(m_CurrentAnimationName), true, false);
    if (Data().m_UseTransitions)
    {
        ChrCntl_Extensions_SetUseInternalTransitionLogic(m_pCCTData, true);
        if (m_pCCTDataSecondary != nullptr)
            ChrCntl_Extensions_SetUseInternalTransitionLogic(m_pCCTDataSecondary, true);
    }
}

void ModuleAnimateGeneric::RegisterKZVEventHandlers()
{
    m_KZVEventHandler.Init(m_Entity, *this);
}

bool ModuleAnimateGeneric::StartAnimationById(long id, bool transitionTo, bool forceFrameZero)
{
    // An invalid id is refused before anything changes, so the present animation plays on.
    if (m_pCCTData == nullptr || !Jx::KZV::Character_IsValidStateId(m_pCCTData->character, id))
        return false;
    // Blends from the present state only if the caller asks for it, something is running and
    // transitions are enabled; the first animation after a load is set at once, since
    // RemoveResources clears m_Running.
    const bool started = transitionTo && m_Running && ms_EnableTransitions
                             ? ChrCntl_Extensions_TransitionToStateById(m_pCCTData, id, true, false)
                             : ChrCntl_Extensions_SetToStateById(m_pCCTData, id);
    if (!started)
    {
        m_CurrentAnimation = -1;
        m_Running = false;
        return false;
    }
    m_CurrentAnimation = id;
    m_Running = true;
    m_AnimEnded = false;
    m_AnimWillEnd = false;
    m_IsInterruptable = false;
    m_IsCharacterInAir = false;
    if (forceFrameZero)
        m_pCCTData->flags |= kOptFrameZero;
    return true;
}

bool ModuleAnimateGeneric::StartAnimationByName(const char* name, bool transitionTo, bool forceFrameZero)
{
    // Copied before the assignment below, as name may point into m_CurrentAnimationName, for
    // example when it came from GetCurrentAnimationName.
    const std::string wanted = name != nullptr ? name : "";
    if (!m_bIsInitialized || m_pCCTData == nullptr)
    {
        // Kept as a request: OnStreamLoadFinished starts the name stored last.
        m_CurrentAnimationName = wanted;
        return false;
    }
    long id = -1;
    if (!Jx::KZV::Character_StateIdFromName(wanted.c_str(), m_pCCTData, &id))
        return false;
    m_CurrentAnimationName = wanted;
    return StartAnimationById(id, transitionTo, forceFrameZero);
}

void ModuleAnimateGeneric::ResetToInitialAnimation()
{
    const std::string& initial = Data().m_InitialAnimationName;
    if (initial.empty())
        return;
    // Stored here as well, because StartAnimationByName keeps the old name when the character does
    // not know the new one.
    m_CurrentAnimationName = initial;
    (void)StartAnimationByName(std::string(initial), true, false);
}

void ModuleAnimateGeneric::SetAnimSpeed(f32 factor)
{
    m_AnimSpeed = factor;
    if (m_pCCTData != nullptr)
        m_pCCTData->m_AnimSpeed = factor;
}

f32 ModuleAnimateGeneric::GetAnimSpeed() const
{
    return m_pCCTData != nullptr ? m_pCCTData->m_AnimSpeed : m_AnimSpeed;
}

void ModuleAnimateGeneric::SetScale(f32 scale)
{
    m_Scale = scale;
    if (m_pRenderSkinned != nullptr)
        m_pRenderSkinned->SetScale(scale);
}

bool ModuleAnimateGeneric::IsAnimationComplete() const
{
    if (m_pCCTData == nullptr || !m_Running || GetCurrentAnimationId() == -1)
        return true;
    return ChrCntl_Extensions_AnimEnd(m_pCCTData);
}

bool ModuleAnimateGeneric::IsTransitionComplete() const
{
    if (m_ClonedAnimations || !m_Running)
        return true;
    return m_pCCTData != nullptr &&
           !ChrCntl_Transition_CurrentlyTransitioning(m_pCCTData, m_pCCTData->prevStateHeadIndex);
}

long ModuleAnimateGeneric::GetCurrentAnimationId() const
{
    // The runtime can change state without StartAnimationById, so the view's state is compared
    // with the stored id. With 4 stored and 7 in the view, id and name both move to state 7; a
    // state without a name gives an empty one. Both members thus change inside a const method.
    if (m_pCCTData != nullptr && m_pCCTData->stateId != m_CurrentAnimation)
    {
        m_CurrentAnimation = m_pCCTData->stateId;
        const char* name = Jx::KZV::Character_GetStateName(m_pCCTData->character, m_CurrentAnimation);
        m_CurrentAnimationName = name != nullptr ? name : "";
    }
    return m_CurrentAnimation;
}

// Refreshes the id first, which also updates the name. The pointer leads into
// m_CurrentAnimationName and lasts until that string next changes; null stands for no name.
const char* ModuleAnimateGeneric::GetCurrentAnimationName() const
{
    (void)GetCurrentAnimationId();
    return m_CurrentAnimationName.empty() ? nullptr : m_CurrentAnimationName.c_str();
}

bool ModuleAnimateGeneric::GetBoneIdFromName(const char* name, BoneIdentifier& out) const
{
    out.m_Index = ChrCntl_Extensions_BoneOrLocatorFromName(m_pCCTData, name, out.m_IsLocator);
    return out.m_Index != -1;
}

bool ModuleAnimateGeneric::GetRootToBoneMatrixById(const BoneIdentifier& bone, cMatrix& out) const
{
    ChrCntl_Extensions_RootToBoneMatrix(m_pCCTData, bone.m_IsLocator, bone.m_Index, m_Scale, out);
    return true;
}

bool ModuleAnimateGeneric::GetRootToBoneMatrixByName(const char* name, cMatrix& out) const
{
    BoneIdentifier bone;
    (void)GetBoneIdFromName(name, bone);
    return GetRootToBoneMatrixById(bone, out);
}

bool ModuleAnimateGeneric::GetRootToBoneOffsetById(const BoneIdentifier& bone, cVector& out) const
{
    // Zero is the answer for a missing view, bone or matrix; the return value is true in these
    // cases too.
    out.Zero();
    if (m_pCCTData == nullptr || bone.m_Index < 0)
        return true;
    float p[4] = {};
    if (bone.m_IsLocator)
    {
        if (!ChrCntl_Locator_GetPosition(m_pCCTData, bone.m_Index, p))
            return true;
    }
    else
    {
        if (m_pCCTData->boneMatrices == nullptr || bone.m_Index >= m_pCCTData->maxBones)
            return true;
        std::memcpy(p, m_pCCTData->boneMatrices[bone.m_Index][3], sizeof(p));
    }
    // The positions read above are unscaled: (0, 1.5, 0) with a scale of 2 gives (0, 3, 0).
    out.Set(p[0] * m_Scale, p[1] * m_Scale, p[2] * m_Scale, 1.0f);
    return true;
}

void ModuleAnimateGeneric::SetClipNode(u32 clipNodeHash)
{
    m_ClipNodeHash = clipNodeHash;
    // Without a view the index is -1 and the hash alone is kept; LoadRCB and OnStreamLoadFinished
    // resolve it later.
    m_ClipNodeBoneIdx =
        m_pCCTData != nullptr ? ChrCntl_Extensions_BoneIndexFromHashedName(m_pCCTData, clipNodeHash) : -1;
}

void ModuleAnimateGeneric::CheckAnimTreeAndFixup()
{
    if (m_pCCTData == nullptr)
        return;
    // The tree pointer comes from the character's data; Update has it fetched again when the
    // data's timestamp changes, as the old node may no longer be the right one.
    m_pCCTData->animTree = Jx::KZV::Character_GetStateNode(m_pCCTData->character, m_pCCTData->stateId);
}

bool ModuleAnimateGeneric::IsInView()
{
    // Counts as visible until a first pose has been built, so that the skin does not stay without
    // one because the entity began out of view.
    if (!m_FirstKZVTickDone)
        return true;
    const BlueprintModuleAnimateGeneric& b = Data();
    m_InViewCone = IsPositionInView(m_Entity.GetPosition(), b.m_ClippingDistance, b.m_FrustrumClippingEnabled,
                                    b.m_FrustrumClippingRange);
    return m_InViewCone;
}

bool ModuleAnimateGeneric::AdvanceAndBuild(f32 seconds)
{
    // The runtime takes one offset for every bone of the skeleton it poses, so
    // the offsets go only to a character none of whose skeletons has more bones.
    const bool offsets = m_BoneMappingValid && m_pCCTData->maxBones <= static_cast<s32>(kBoneOffsets);
    return ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(
        m_pCCTData, seconds, offsets ? m_BoneOffset : nullptr, offsets ? static_cast<int>(kBoneOffsets) : 0,
        nullptr);
}

s32 ModuleAnimateGeneric::Update(const cTime& time)
{
    const s32 answer = m_bIAmSubordinate ? -1 : 0;
    (void)ModuleBase::Update(time);
    if (!IsActivated() || m_pCCTData == nullptr || m_ClonedAnimations)
        return answer;
    ChrCntl_ChrInfo_s* character = const_cast<ChrCntl_ChrInfo_s*>(m_pCCTData->character);
    KZVDataManager* banks = Banks();
    if (m_FirstKZVTickDone && banks != nullptr)
    {
        const u32 stamp = banks->GetCharacterTimestamp(character);
        if (stamp != m_CharacterDataTimestamp)
        {
            m_CharacterDataTimestamp = stamp;
            CheckAnimTreeAndFixup();
        }
    }
    if (!m_Running || !AnimationsLoaded())
    {
        m_AnimWillEnd = false;
        return answer;
    }
    bool inView = true;
    if (m_EnableViewConeCulling && !m_ForceNoFOVCullNextFrame)
        inView = IsInView();
    m_CharacterInAirLastFrame = m_IsCharacterInAir;
    const f32 step = KESTRA::Clocks::Dispatcher::GetSimRate() * KESTRA::Clocks::m_TimeSpeedup;
    // A pause still runs the step, with time 0, so the pose and the skin stay up to date.
    const f32 frameTime = m_Paused ? 0.0f : step;
    if (banks != nullptr && banks->IsNewBankAvailable(character))
        banks->FindAndRegisterSharedBanks(character);
    m_ForceNoFOVCullNextFrame = false;
    m_KZVTickedLastFrame = inView;
    // Out of view the step still advances time and only the matrices are skipped, so the animation
    // is at the right point when the entity returns.
    ChrCntl_AnimView_SetOptFlags(m_pCCTData, inView ? 0 : static_cast<long>(kOptSkipMatrices));
    // m_AnimEnded follows m_AnimWillEnd one update later: an end found in update 10 sets
    // m_AnimWillEnd there and m_AnimEnded in update 11. The order of these two lines makes the
    // delay.
    m_AnimEnded = m_AnimWillEnd;
    m_AnimWillEnd = ChrCntl_Extensions_AnimEnd(m_pCCTData);
    switch (
        StepGameView(m_pCCTData, banks, frameTime, [this](f32 seconds) { return AdvanceAndBuild(seconds); }))
    {
    case GameViewStep::kBankGone:
        m_KZVTickedLastFrame = false;
        return answer;
    case GameViewStep::kAdvanced:
        // An update out of view builds no matrices and so does not count as the first tick, which
        // would end the exception made in IsInView.
        if (inView)
            m_FirstKZVTickDone = true;
        break;
    case GameViewStep::kNotAdvanced:
        m_KZVTickedLastFrame = false;
        break;
    }
    if (AnimationsLoaded() && m_UpdateRenderer && m_pRenderSkinned != nullptr)
    {
        // The bones are placed in this frame, so it is set before they are written. A subordinate
        // is placed by m_SubordinateWorldMatrix, not by its own entity.
        m_pRenderSkinned->UpdateWorldFrame(m_bIAmSubordinate ? m_SubordinateWorldMatrix
                                                             : m_Entity.GetWorldMatrix());
        m_pRenderSkinned->UpdateAnimation(*m_pCCTData);
        m_BoneOffsetsValid = true;
    }
    return answer;
}

bool ModuleAnimateGeneric::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleAnimateGenericGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const BlueprintModuleAnimateGeneric& b = Data();
    const auto flag = [](bool value) { return value ? 1 : 0; };
    // The values come from the blueprint, so they show its settings and not the present state; an
    // unknown id leaves kilnishParam untouched.
    switch (variableEnumAttributeId)
    {
    case 1:
        kilnishParam = flag(b.m_EnableMotion);
        return true;
    case 2:
        kilnishParam = flag(b.m_EnablePhysicsMotion);
        return true;
    case 3:
        kilnishParam = flag(b.m_EnableViewCull);
        return true;
    case 4:
        kilnishParam = flag(b.m_LogKZV);
        return true;
    case 5:
        kilnishParam = b.m_KZVLogChannels;
        return true;
    case 6:
        // A string does not fit an s32, so the script gets what RegisterScriptName returns for it.
        kilnishParam = RegisterScriptName(b.m_InitialAnimationName);
        return true;
    case 7:
        kilnishParam = flag(b.m_UseTransitions);
        return true;
    case 8:
        kilnishParam = flag(b.m_FrustrumClippingEnabled);
        return true;
    case 9:
        kilnishParam = FloatBits(b.m_FrustrumClippingRange);
        return true;
    case 10:
        kilnishParam = FloatBits(b.m_ClippingDistance);
        return true;
    default:
        return false;
    }
}

} // namespace Entities
