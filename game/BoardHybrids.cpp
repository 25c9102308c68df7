// The type records of the board's placed-object and camera types, each at its
// place in its game unit (the rows of hybrids/ fill the other places).
#include "game/BoardHybrids.h"

#include <cstddef>

#include "foundation/services/RandFloat.h"
#include "game/TQGameSceneBoard.h"
#include "hybrids/CameraManager.h"
#include "hybrids/HybridManager.h"
#include "hybrids/types/HybridTypes.h"
#include "registration/RegistrationTables.h"
#include "renderframework/Models/ModelPropManager.h"

// The plugin offset tables take offsetof of the hybrid classes, which have a
// table of virtual functions: conditionally supported, and supported here.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

u32 cHybridTQGeneral::mBaseID = HybridManager::kNoTypeId;
// Like the other ids in this group, this holds kNoTypeId from static initialisation. The type's
// HybridInfo below is built with the address of this variable, not its value, so the record stays
// tied to whatever id is stored here later.
u32 cHybridTQToken::mBaseID = HybridManager::kNoTypeId;
u32 cHybridTQFlyByCam::mBaseID = HybridManager::kNoTypeId;
u32 cHybridTQAnimatedEntity::mBaseID = HybridManager::kNoTypeId;
u32 cHybridTQWWBoardCentre::mBaseID = HybridManager::kNoTypeId;
u32 cTQCameraHybrid::mBaseID = HybridManager::kNoTypeId;
u32 cTQCameraHotSpotHybrid::mBaseID = HybridManager::kNoTypeId;

// Handed to the type's HybridInfo as its last argument. It runs only the common HybridSeed_Init
// and sets no field of HybridSeedTQGeneral itself; the three functions after it do the same for
// their own seeds. A field that needs a particular default would have to be set here, after the
// common call.
void HybridTQGeneral_SeedInit(HybridSeed* seed)
{
    HybridSeed_Init(seed);
}

void HybridTQToken_SeedInit(HybridSeed* seed)
{
    HybridSeed_Init(seed);
}

void HybridTQFlyByCam_SeedInit(HybridSeed* seed)
{
    HybridSeed_Init(seed);
}

void HybridTQAnimatedEntity_SeedInit(HybridSeed* seed)
{
    HybridSeed_Init(seed);
}

// Takes the mesh ids from the seed, then makes this object the board scene's general render info.
// The second step does not depend on the seed: with a null seed the ids keep their earlier values
// and the object is still published. The base result is discarded, so the answer is always true.
bool cHybridTQGeneral::Init(HybridSeed* seed)
{
    (void)Hybrid::Init(seed);
    if (seed != nullptr)
    {
        // The cast holds only if the caller's seed really is the head of a HybridSeedTQGeneral.
        // The type's record gives that struct's size as its seed size, so the two must change
        // together.
        const auto* s = reinterpret_cast<const HybridSeedTQGeneral*>(seed);
        // The attribute is a quad, but only its first element is kept as the id; the same goes for
        // the two below.
        mTenzRimUtilStationGuid = s->mTenzRimUtilStationMesh.m_Data[0];
        mTenzRimSiteGuid = s->mTenzRimSiteMesh.m_Data[0];
        mPlinthGlowGuid = s->mPlinthGlowMesh.m_Data[0];
    }
    // The board scene must exist by now. If two of these objects are initialised, the later one
    // replaces the earlier.
    cTQGameSceneBoard::GetSingleton()->mpGeneralRenderInfo = this;
    return true;
}

bool cHybridTQGeneral::DeInit()
{
    // Clears the pointer only while it still names this object. If A and then B were initialised,
    // A's DeInit leaves B in place and B's own DeInit clears it. It comes before the base DeInit,
    // so the scene no longer points here once the base is torn down.
    if (cTQGameSceneBoard::GetSingleton()->mpGeneralRenderInfo == this)
        cTQGameSceneBoard::GetSingleton()->mpGeneralRenderInfo = nullptr;
    return Hybrid::DeInit();
}

// Copies the token's settings out of its seed. A null seed is not a failure: the call returns true
// and the fields keep the values they had.
bool cHybridTQToken::Init(HybridSeed* seed)
{
    (void)Hybrid::Init(seed);
    if (seed == nullptr)
        return true;
    const auto* s = reinterpret_cast<const HybridSeedTQToken*>(seed);
    mCounterMeshGuid = s->mCounterMesh.m_Data[0];
    mMoveEffectGuid = s->mMoveEffect.m_Data[0];
    mMoveEffectBlend = s->mMoveEffectBlend;
    mMoveEffectOffset = s->mMoveEffectOffset;
    mPlayerTagIndex = s->mPlayerTagIndex;
    // The data knows this field as "OwnerShipVranerIndex" and the one above as "Index", as the
    // token's attribute list below shows.
    mOwnerShipTagIndex = s->mOwnerShipTagIndex;
    mpPlayerTagName = s->mpPlayerTagName;
    mpIconTextureName = s->mpIconTextureName;
    return true;
}

bool cHybridTQFlyByCam::Init(HybridSeed* seed)
{
    (void)Hybrid::Init(seed);
    if (seed == nullptr)
        return true;
    const auto* s = reinterpret_cast<const HybridSeedTQFlyByCam*>(seed);
    mOrbitTime = s->mOrbitTime;
    // Offset and target are taken over whole, unlike the id quads of the other types, where only
    // the first element is used.
    mOffset = s->mOffset;
    mTarget = s->mTarget;
    return true;
}

bool cHybridTQAnimatedEntity::Init(HybridSeed* seed)
{
    (void)Hybrid::Init(seed);
    // Set ahead of the null test, so initialising again re-arms the first-start handling in
    // SimUpdate even when no seed is given.
    m_FirstRun = true;
    if (seed == nullptr)
        return true;
    const auto* s = reinterpret_cast<const HybridSeedTQAnimatedEntity*>(seed);
    // Only the pointer is stored, so the text it names must outlive this entity; SimUpdate reads
    // it again on later updates.
    m_LoopAnimName = s->mLoopAnimName;
    m_RandomiseAnimStart = s->mRandomiseAnimStart != 0;
    return true;
}

// Keeps the named animation looping by starting it again whenever the animate plugin reports
// completion, rather than by asking for a looped play. The base update runs first, and nothing
// more happens while an animation is still running or when the name is null or empty.
void cHybridTQAnimatedEntity::SimUpdate(const cTime& time)
{
    Hybrid::SimUpdate(time);
    if (m_LoopAnimName == nullptr || m_LoopAnimName[0] == '\0' || !m_Animate.IsAnimationComplete())
        return;
    // A state id is its name's hash: any value but -1 names a state.
    const s32 id = m_Animate.GetAnimationIdFromNameNoAssert(m_LoopAnimName);
    // Leaving here keeps m_FirstRun set, so an entity whose name is not found yet still gets its
    // first-start treatment when a later update finds it.
    if (id == -1)
        return;
    PluginAnimate::TransitionData data;
    data.m_Id = id;
    if (m_FirstRun)
    {
        // The random factor scales the frame count: 0.5 on a 60-frame animation starts it at frame
        // 30. Later starts leave m_StartFrame as TransitionData set it up.
        data.m_StartFrame = RandFloat() * static_cast<f32>(m_Animate.GetNumFramesInAnimationById(id));
        m_FirstRun = false;
    }
    (void)m_Animate.StartAnimationById(data);
}

// Fades the centre model by the camera's tilt, read from the y part of the view matrix's za
// vector. The level is set before the base update, so that update already runs with this frame's
// fade.
void cHybridTQWWBoardCentre::SimUpdate(const cTime& time)
{
    const CameraManager* camera = CameraManager::GetSingleton();
    const f32 level = camera != nullptr ? camera->GetViewMatrix().za.y : 0.0f;
    // Negative levels become 0: -0.3 gives 0, while 0.8 stays 0.8. No upper limit is applied.
    // Written as a "greater than" test, it also turns a NaN into 0.
    m_FadeLevel = level > 0.0f ? level : 0.0f;
    cModelPropManager* props = cModelPropManager::GetSingleton();
    // Fading is enabled and set through the model pointer of the dynamic mesh, not through this
    // entity.
    props->SetFadeEnable(mRender.mDynamicMesh.m_pModel, true);
    props->SetFadeLevel(mRender.mDynamicMesh.m_pModel, m_FadeLevel);
    Hybrid::SimUpdate(time);
}

namespace
{

// unit 2
HybridAttributeEntry gHybridTQWWBoardCentreMetaTags[] = {kHybridAttributeEnd};
// The list holds just its end mark, as this type adds no attributes to the plain HybridSeed.
HybridAttributeTable gHybridTQWWBoardCentreAttributeTable(gHybridTQWWBoardCentreMetaTags);
// Pairs the byte offset of each plugin member with its plugin kind, closed by End(). A plugin
// member added to the class needs its own entry here.
HybridPluginOffset gHybridTQWWBoardCentreOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridTQWWBoardCentre, mRender), PluginRender::kEnum),
    HybridPluginOffset::End(),
};
// Gathers what is needed to build the type: name, constructor, plugin offsets, id address, object
// and seed sizes, and attributes. The last argument is null because this type has no seed
// initialiser of its own.
HybridInfo gHybridTQWWBoardCentreInfo("HybridTQWWBoardCentre", &ConstructHybrid<cHybridTQWWBoardCentre>,
                                      gHybridTQWWBoardCentreOffsets, &cHybridTQWWBoardCentre::mBaseID,
                                      sizeof(cHybridTQWWBoardCentre), sizeof(HybridSeed),
                                      &gHybridTQWWBoardCentreAttributeTable, nullptr);

// unit 3
HybridAttributeEntry gTQCameraHotSpotHybridMetaTags[] = {kHybridAttributeEnd};
HybridAttributeTable gTQCameraHotSpotHybridAttributeTable(gTQCameraHotSpotHybridMetaTags);
HybridPluginOffset gTQCameraHotSpotHybridOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cTQCameraHotSpotHybrid, mRegion), PluginRegion::kEnum),
    HybridPluginOffset::Entry(offsetof(cTQCameraHotSpotHybrid, mHotSpot), cTQCameraHotSpotPlugin::kEnum),
    HybridPluginOffset::End(),
};
HybridInfo gTQCameraHotSpotHybridInfo("TQCameraHotSpotHybrid", &ConstructHybrid<cTQCameraHotSpotHybrid>,
                                      gTQCameraHotSpotHybridOffsets, &cTQCameraHotSpotHybrid::mBaseID,
                                      sizeof(cTQCameraHotSpotHybrid), sizeof(HybridSeed),
                                      &gTQCameraHotSpotHybridAttributeTable, nullptr);

// unit 4
HybridAttributeEntry gTQCameraHybridMetaTags[] = {kHybridAttributeEnd};
HybridAttributeTable gTQCameraHybridAttributeTable(gTQCameraHybridMetaTags);
// The camera hybrid has no attributes itself; settings such as field of view and lerp speed belong
// to the seed of the plugin listed here.
HybridPluginOffset gTQCameraHybridOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cTQCameraHybrid, mCamera), cTQCameraPlugin::kEnum),
    HybridPluginOffset::End(),
};
HybridInfo gTQCameraHybridInfo("TQCameraHybrid", &ConstructHybrid<cTQCameraHybrid>, gTQCameraHybridOffsets,
                               &cTQCameraHybrid::mBaseID, sizeof(cTQCameraHybrid), sizeof(HybridSeed),
                               &gTQCameraHybridAttributeTable, nullptr);

// unit 5
HybridAttributeEntry gcTQCameraHotSpotPluginMetaTags[] = {
    HYBRID_QUAD(cTQCameraHotSpotPluginSeed, mCameraToSelect, "CameraToSelect"),
    kHybridAttributeEnd,
};
HybridAttributeTable gcTQCameraHotSpotPluginAttributeTable(gcTQCameraHotSpotPluginMetaTags);
// A plugin's record has no constructor or offset table. Its kEnum is the same value the hot-spot
// hybrid's offset table uses, which links the two.
HybridPluginInfo gcTQCameraHotSpotPluginInfo("cTQCameraHotSpotPlugin", &cTQCameraHotSpotPlugin::mBaseID,
                                             cTQCameraHotSpotPlugin::kEnum, sizeof(cTQCameraHotSpotPlugin),
                                             sizeof(cTQCameraHotSpotPluginSeed),
                                             &gcTQCameraHotSpotPluginAttributeTable, nullptr);

// unit 6
HybridAttributeEntry gHybridTQAnimatedEntityMetaTags[] = {
    HYBRID_WORD(HybridSeedTQAnimatedEntity, mBase.mFlags, "FilterFlags"),
    HYBRID_TEXT(HybridSeedTQAnimatedEntity, mLoopAnimName, "LoopAnimName"),
    HYBRID_WORD(HybridSeedTQAnimatedEntity, mRandomiseAnimStart, "RandomiseAnimStart"),
    kHybridAttributeEnd,
};
// "FilterFlags" writes into the common seed embedded as mBase; the other two attributes belong to
// this type's own part.
HybridAttributeTable gHybridTQAnimatedEntityAttributeTable(gHybridTQAnimatedEntityMetaTags);
HybridPluginOffset gHybridTQAnimatedEntityOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cHybridTQAnimatedEntity, m_RenderSkinned), PluginRenderSkinned::kEnum),
    HybridPluginOffset::Entry(offsetof(cHybridTQAnimatedEntity, m_Animate), PluginAnimate::kEnum),
    HybridPluginOffset::End(),
};
HybridInfo gHybridTQAnimatedEntityInfo("HybridTQAnimatedEntity", &ConstructHybrid<cHybridTQAnimatedEntity>,
                                       gHybridTQAnimatedEntityOffsets, &cHybridTQAnimatedEntity::mBaseID,
                                       sizeof(cHybridTQAnimatedEntity), sizeof(HybridSeedTQAnimatedEntity),
                                       &gHybridTQAnimatedEntityAttributeTable,
                                       &HybridTQAnimatedEntity_SeedInit);

// This plugin is registered in unit 6 beside the animated entity, although the hybrid that carries
// it, cTQCameraHybrid, sits in unit 4.
HybridAttributeEntry gcTQCameraPluginMetaTags[] = {
    HYBRID_WORD(cTQCameraPluginSeed, mFOV, "FOV"),
    HYBRID_QUAD(cTQCameraPluginSeed, mFollowOrbitOffset, "FollowOrbitOffset"),
    HYBRID_WORD(cTQCameraPluginSeed, mLerpSpeed, "LerpSpeed"),
    HYBRID_WORD(cTQCameraPluginSeed, mNear, "Near"),
    HYBRID_WORD(cTQCameraPluginSeed, mFar, "Far"),
    HYBRID_WORD(cTQCameraPluginSeed, mType, "Type"),
    HYBRID_WORD(cTQCameraPluginSeed, mPathNodeType, "PathNodeType"),
    HYBRID_QUAD(cTQCameraPluginSeed, mNextPathCam, "NextPathCam"),
    kHybridAttributeEnd,
};
HybridAttributeTable gcTQCameraPluginAttributeTable(gcTQCameraPluginMetaTags);
HybridPluginInfo gcTQCameraPluginInfo("cTQCameraPlugin", &cTQCameraPlugin::mBaseID, cTQCameraPlugin::kEnum,
                                      sizeof(cTQCameraPlugin), sizeof(cTQCameraPluginSeed),
                                      &gcTQCameraPluginAttributeTable, nullptr);

// unit 7
HybridAttributeEntry gHybridTQFlyByCamMetaTags[] = {
    HYBRID_WORD(HybridSeedTQFlyByCam, mOrbitTime, "OrbitTime"),
    HYBRID_QUAD(HybridSeedTQFlyByCam, mOffset, "Offset"),
    HYBRID_QUAD(HybridSeedTQFlyByCam, mTarget, "Taregt"),
    kHybridAttributeEnd,
};
HybridAttributeTable gHybridTQFlyByCamAttributeTable(gHybridTQFlyByCamMetaTags);
// No plugin members, so the table is only its end mark.
HybridPluginOffset gHybridTQFlyByCamOffsets[] = {HybridPluginOffset::End()};
HybridInfo gHybridTQFlyByCamInfo("HybridTQFlyByCam", &ConstructHybrid<cHybridTQFlyByCam>,
                                 gHybridTQFlyByCamOffsets, &cHybridTQFlyByCam::mBaseID,
                                 sizeof(cHybridTQFlyByCam), sizeof(HybridSeedTQFlyByCam),
                                 &gHybridTQFlyByCamAttributeTable, &HybridTQFlyByCam_SeedInit);

// unit 8
HybridAttributeEntry gHybridTQGeneralMetaTags[] = {
    HYBRID_QUAD(HybridSeedTQGeneral, mTenzRimUtilStationMesh, "TenuraUtilStationRimMeshName"),
    HYBRID_QUAD(HybridSeedTQGeneral, mTenzRimSiteMesh, "TenuraSiteRimMeshName"),
    HYBRID_QUAD(HybridSeedTQGeneral, mPlinthGlowMesh, "PlinthGlowMeshName"),
    kHybridAttributeEnd,
};
// Attribute strings are separate from member names: "TenuraSiteRimMeshName" fills
// mTenzRimSiteMesh, so renaming a member leaves the string alone.
HybridAttributeTable gHybridTQGeneralAttributeTable(gHybridTQGeneralMetaTags);
HybridPluginOffset gHybridTQGeneralOffsets[] = {HybridPluginOffset::End()};
HybridInfo gHybridTQGeneralInfo("HybridTQGeneral", &ConstructHybrid<cHybridTQGeneral>,
                                gHybridTQGeneralOffsets, &cHybridTQGeneral::mBaseID, sizeof(cHybridTQGeneral),
                                sizeof(HybridSeedTQGeneral), &gHybridTQGeneralAttributeTable,
                                &HybridTQGeneral_SeedInit);

// unit 9
HybridAttributeEntry gHybridTQTokenMetaTags[] = {
    HYBRID_QUAD(HybridSeedTQToken, mCounterMesh, "CounterMeshName"),
    HYBRID_QUAD(HybridSeedTQToken, mMoveEffect, "TokenMoveEffect"),
    HYBRID_WORD(HybridSeedTQToken, mMoveEffectBlend, "MoveEffectBlend"),
    HYBRID_QUAD(HybridSeedTQToken, mMoveEffectOffset, "MoveEffectOffset"),
    HYBRID_WORD(HybridSeedTQToken, mPlayerTagIndex, "Index"),
    HYBRID_WORD(HybridSeedTQToken, mOwnerShipTagIndex, "OwnerShipVranerIndex"),
    HYBRID_TEXT(HybridSeedTQToken, mpPlayerTagName, "Name"),
    HYBRID_TEXT(HybridSeedTQToken, mpIconTextureName, "IconTextureName"),
    kHybridAttributeEnd,
};
HybridAttributeTable gHybridTQTokenAttributeTable(gHybridTQTokenMetaTags);
HybridPluginOffset gHybridTQTokenOffsets[] = {HybridPluginOffset::End()};
// The seed size must stay that of the struct cHybridTQToken::Init casts to.
HybridInfo gHybridTQTokenInfo("HybridTQToken", &ConstructHybrid<cHybridTQToken>, gHybridTQTokenOffsets,
                              &cHybridTQToken::mBaseID, sizeof(cHybridTQToken), sizeof(HybridSeedTQToken),
                              &gHybridTQTokenAttributeTable, &HybridTQToken_SeedInit);

// Each row's place in its unit's list of hybrid and plugin types.
const Registration::HybridTypeRow kRows[] = {
    {2, 2, &gHybridTQWWBoardCentreAttributeTable, &gHybridTQWWBoardCentreInfo, nullptr},
    {3, 2, &gTQCameraHotSpotHybridAttributeTable, &gTQCameraHotSpotHybridInfo, nullptr},
    {4, 2, &gTQCameraHybridAttributeTable, &gTQCameraHybridInfo, nullptr},
    {5, 6, &gcTQCameraHotSpotPluginAttributeTable, nullptr, &gcTQCameraHotSpotPluginInfo},
    {6, 2, &gHybridTQAnimatedEntityAttributeTable, &gHybridTQAnimatedEntityInfo, nullptr},
    {6, 5, &gcTQCameraPluginAttributeTable, nullptr, &gcTQCameraPluginInfo},
    {7, 2, &gHybridTQFlyByCamAttributeTable, &gHybridTQFlyByCamInfo, nullptr},
    {8, 1, &gHybridTQGeneralAttributeTable, &gHybridTQGeneralInfo, nullptr},
    {9, 2, &gHybridTQTokenAttributeTable, &gHybridTQTokenInfo, nullptr},
};

} // namespace

// Registers every row of kRows. A row starts with its unit and its place there, so {6, 5, ...} is
// place 5 of unit 6, and fills either the hybrid or the plugin pointer, leaving the other null.
// The rows point at the static tables above, so call this only after this file's statics are
// constructed. The result is discarded, so the caller gets no status.
void InstallBoardHybridTypes()
{
    (void)Registration::AddHybridTypes(kRows);
}
