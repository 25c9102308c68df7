/*
 * Plays one state animation on a skinned model for a hybrid plugin. Init creates the skin and asks
 * the asset manager for the character; when its block arrives the client takes it and LoadUpdate
 * builds the views. From then on SimUpdate advances the primary view and publishes bones and blend
 * shapes under the node name the skin was bound to. The views read the character's data, so they
 * are released before it is let go. A false mRunning makes the next step start the state named in
 * mAnimState.
 */
#include <algorithm>
#include <cstring>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "foundation/loop/Clocks.h"
#include "hybrids/KZVUtils.h"
#include "hybrids/PluginRenderSkinned.h"
#include "hybrids/detail/IdentifierBytes.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

cModelSkinManager& Skins()
{
    return *cModelSkinManager::GetSingleton();
}

} // namespace

// ---- The asset clients -----------------------------------------------------------------------

bool cPluginAnimModelAssetClient::OnLoad(void* data, u32 size, const cPloskFileIdentifier*)
{
    if (mpPlugin == nullptr || !IsCharacterBlock(data, size))
        return true;
    (void)TakeCharacter(data, size,
                        [this, data](const void* held)
                        {
                            // Views built on another block are dropped here; for the same block
                            // they stay until InitAnimViewInfo rebuilds them.
                            if (held != nullptr && held != data)
                                mpPlugin->ReleaseViews();
                        });
    mpPlugin->LoadUpdate();
    return true;
}

bool cPluginAnimModelAssetClient::OnUnLoad(void*, u32, const cPloskFileIdentifier*)
{
    // The views play the character's data: they go with it.
    if (mpPlugin != nullptr && TakenCharacter() != nullptr)
        mpPlugin->ReleaseViews();
    ReleaseCharacter();
    return true;
}

// ---- cPluginAnimModel ------------------------------------------------------------------------

cPluginAnimModel::~cPluginAnimModel()
{
    // The order counts: the client is withdrawn first, then the views go, and only then the
    // character they read.
    DeInit();
    ReleaseViews();
    mRCBClient.ReleaseCharacter();
    if (mpSkin != nullptr)
        Skins().Destroy(mpSkin);
    mpSkin = nullptr;
}

void cPluginAnimModel::NameBuild(char* out) const
{
    // The size passed is that of mNodeName, so out must have at least that much room; mpHybrid
    // must be set.
    BuildHybridNodePath(*mpHybrid, 0, out, sizeof(mNodeName));
}

void cPluginAnimModel::Init(HybridPluginSeed* seed)
{
    mRCBClient.mpPlugin = this;
    mBNKClient.mpPlugin = this;
    ++smUidModel;
    m_Bones.Destroy();
    m_BlendShapes.Destroy();
    ReleaseViews();
    mPosMatrix.BuildIdentity();
    mWorldIndex = 0;
    mLightSet = LIGHTSET_GLOBAL;
    NameBuild(mNodeName);
    const auto* s = reinterpret_cast<const cPluginSeedAnimModel*>(seed);
    if (s == nullptr)
        return;
    if (mpSkin != nullptr)
        Skins().Destroy(mpSkin);
    mpSkin = nullptr;
    // With a null mesh name mpSkin stays null, LoadUpdate builds no views and SimUpdate has
    // nothing to play.
    if (!s->mMeshName.IsNull())
    {
        mpSkin = Skins().Create(HybridDetail::IdentifierBytes(s->mMeshName).Get(), 0);
        Skins().SetNode(mpSkin, mNodeName, "BONESTACK", "BLENDSHAPES", Now());
    }
    // The mpAsset test keeps a repeated Init from adding a client that already holds its asset.
    if (s->mRcbName.m_Data[0] != 0 && mRCBClient.mpAsset == nullptr)
    {
        cPloskFileIdentifier file;
        file.SetFileName(s->mRcbName.m_Data[0], "RCB");
        (void)gPloskAssetManager.AssetClientAdd(&mRCBClient, &file);
    }
    // ReleaseViews ran above, so unless adding the client loaded the character at once, this only
    // stores the name for SimUpdate to start.
    SetAnimation(s->mpAnimStateName);
    mRunning = false;
    if (mpHybrid != nullptr)
        m_KZVEventHandler.Init(*mpHybrid);
}

void cPluginAnimModel::DeInit()
{
    if (mRCBClient.mpAsset != nullptr)
        gPloskAssetManager.AssetClientRemove(&mRCBClient);
    m_KZVEventHandler.DeInit();
}

void cPluginAnimModel::LoadUpdate()
{
    if (mRCBClient.TakenCharacter() == nullptr || mpSkin == nullptr ||
        Skins().GetBoneName(mpSkin, 0) == nullptr)
        return;
    InitAnimViewInfo(mRCBClient.TakenCharacter());
}

// Rebuilds both views from scratch; a null character, or a primary view that cannot be set up,
// leaves the plugin with none.
void cPluginAnimModel::InitAnimViewInfo(const ChrCntl_ChrInfo_s* character)
{
    ReleaseViews();
    if (character == nullptr)
        return;
    m_pAnimViewInfo = new ChrCntl_AnimViewInfo_s();
    if (!KZVUtils::SetupAnimViewInfo(m_pAnimViewInfo, const_cast<ChrCntl_ChrInfo_s*>(character), this,
                                     &m_KZVEventHandler, 0, Skins().GetModelName(mpSkin)))
    {
        ReleaseViews();
        return;
    }
    KZVUtils::BindCurrentEntityAnimationBanks(m_pAnimViewInfo);
    InitSecondaryAnimInfo(character);
    Jx::KZV::Skeleton skeleton;
    // Without a skeleton the count is 0, and the clamp below keeps a negative count from turning
    // into a huge unsigned one.
    const s32 bones = ChrCntl_AnimView_GetCurrentSkeleton(m_pAnimViewInfo, skeleton) ? skeleton.numBones : 0;
    m_Bones.Create(mNodeName, "BONESTACK", cSkinBones::GetSize(static_cast<u32>(std::max(bones, 0))), true);
    m_BlendShapes.Create(mNodeName, "BLENDSHAPES", SkinnedMesh::kBlendShapeBytes, false);
    // Binds the skin again, now that both buffers have been created under the node name.
    Skins().SetNode(mpSkin, mNodeName, "BONESTACK", "BLENDSHAPES", Now());
    DefineSkinBoneNames(mpSkin, m_pAnimViewInfo, m_Bones);
    // A state asked for before the views were there starts now.
    mRunning = false;
}

void cPluginAnimModel::InitSecondaryAnimInfo(const ChrCntl_ChrInfo_s*)
{
    // The secondary view is optional: if it cannot be set up the pointer returns to null and the
    // primary plays alone.
    m_pSecondaryAnimViewInfo = new ChrCntl_AnimViewInfo_s();
    if (!ChrCntl_AnimView_SetupSecondary(m_pSecondaryAnimViewInfo, m_pAnimViewInfo))
    {
        delete m_pSecondaryAnimViewInfo;
        m_pSecondaryAnimViewInfo = nullptr;
        return;
    }
    // The secondary view reports no events.
    m_pSecondaryAnimViewInfo->pKZVEventHandler = nullptr;
    ChrCntl_Secondary_ForceReset(m_pSecondaryAnimViewInfo);
}

void cPluginAnimModel::DeinitSecondaryAnimViewInfo()
{
    if (m_pSecondaryAnimViewInfo == nullptr)
        return;
    ChrCntl_AnimView_Release(m_pSecondaryAnimViewInfo);
    delete m_pSecondaryAnimViewInfo;
    m_pSecondaryAnimViewInfo = nullptr;
}

void cPluginAnimModel::ReleaseViews()
{
    // The secondary view was set up from the primary, so it goes first.
    DeinitSecondaryAnimViewInfo();
    if (m_pAnimViewInfo != nullptr)
    {
        ChrCntl_AnimView_Release(m_pAnimViewInfo);
        delete m_pAnimViewInfo;
        m_pAnimViewInfo = nullptr;
    }
    mRunning = false;
}

void cPluginAnimModel::SetAnimation(const char* name)
{
    // Kept even when there is no view yet, since SimUpdate starts and restarts the state from this
    // name.
    mAnimState = name != nullptr ? name : "";
    long id = 0;
    if (m_pAnimViewInfo != nullptr &&
        Character_StateIdFromName(mAnimState.c_str(), m_pAnimViewInfo, &id) != 0)
        SetAnimation(static_cast<int>(id));
}

void cPluginAnimModel::SetAnimation(int stateId)
{
    (void)ChrCntl_Extensions_TransitionToStateById(m_pAnimViewInfo, stateId, true, false);
}

// Sets the state at once, without the transition SetAnimation makes; an unknown name or invalid id
// leaves the view as it was.
void cPluginAnimModel::StartAnimationByName(const char* name)
{
    long id = 0;
    if (m_pAnimViewInfo != nullptr && name != nullptr &&
        Character_StateIdFromName(name, m_pAnimViewInfo, &id) != 0 &&
        Jx::KZV::Character_IsValidStateId(m_pAnimViewInfo->character, id))
        (void)ChrCntl_Extensions_SetToStateById(m_pAnimViewInfo, id);
}

void cPluginAnimModel::SimUpdate(const cTime&)
{
    if (m_pAnimViewInfo == nullptr)
        return;
    // A fresh view takes two steps to move: the first finds mRunning false and only starts the
    // state below, the second advances it.
    if (mpSkin != nullptr && mRunning)
    {
        const f32 step = KESTRA::Clocks::Dispatcher::GetSimRate() * KESTRA::Clocks::m_TimeSpeedup;
        (void)ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(m_pAnimViewInfo, step, nullptr, -1, nullptr);
        WriteSkinPose(m_Bones, mPosMatrix, m_pAnimViewInfo, false);
        cSkinBlendShapes shapes;
        shapes.BuildZero();
        shapes.mCount = Jx::KZV::kMaxBlendShapes;
        // The skin's target count is capped at the size of the weight array; with no targets the
        // weights published stay zero.
        const u32 targets = std::min<u32>(Skins().GetMorphTargets(mpSkin), Jx::KZV::kMaxBlendShapes);
        m_pAnimViewInfo->numBlendShapes = static_cast<s16>(targets);
        if (targets != 0)
            std::memcpy(shapes.mWeights, m_pAnimViewInfo->aMorphTargetCtrl,
                        sizeof(m_pAnimViewInfo->aMorphTargetCtrl));
        m_BlendShapes.Update(shapes);
    }
    // Restarting at the end makes the state loop. mRunning is set even if the name was unknown, so
    // the look-up is not repeated on each step.
    if (!mRunning || ChrCntl_Extensions_AnimEnd(m_pAnimViewInfo))
    {
        StartAnimationByName(mAnimState.c_str());
        mRunning = true;
    }
}
