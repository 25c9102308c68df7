/*
 * Places models in the world and draws them. Make takes an instance from a pool, links it into the
 * shown list and registers it as an asset client; the model itself is built later, when OnLoad
 * receives the block. Setters then change the instance's state, and Render walks the shown list
 * for a view: transform, cell mask, culling, fade, lights, shadow, draw. Most shadow types walk
 * that list a second time for receivers, with mpActiveInstance naming the caster to skip. Lights
 * in draw space go through one shared buffer, valid until the next UpdateLighting call.
 */
#include "renderframework/Models/ModelInstanceManager.h"

#include <cmath>
#include <cstring>
#include <new>

#include "foundation/core/ByteReader.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"
#include "foundation/math/Colour8.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Lights.h"
#include "renderframework/Models/ModelCommon.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/RenderScene.h"
#include "renderframework/ShadowRender.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "renderframework/Vraners/VranerModule.h"
#include "shadercore/Culling.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/PlatformResource.h"
#include "streaming/PloskAssetManager.h"

// Calls of UpdateLighting between two light searches of an unmoved instance. The second interval
// replaces the first when the search reports an effect light or the shadow is projected: at 1, the
// next call searches again.
u32 sModelInstanceLightUpdateInterval = 100;
u32 sModelInstanceFXLightUpdateInterval = 1;
// Between these two distances from the camera a shadow fades out linearly; see ShadowDistanceCull.
f32 g_ShadowDistMin = 20.0f;
f32 g_ShadowDistMax = 30.0f;
// A projected shadow is dropped from this distance on and starts its own extra fade at nine tenths
// of it, which is 22.5 at the default.
f32 g_ShadowCullDistance = 25.0f;
f32 g_ShadowReach = 2.2f;
bool gDoVisibilityCull = true;

cModelInstanceManager cModelInstanceManager::s_Singleton;

namespace
{
// Mostly compared with a squared length, so as a distance it is about 0.0032 units. UpdateLighting
// also uses it directly as the tolerance on an axis length of 1.
constexpr f32 kMoved = 0.00001f;

using ModelCommon::SetField;
constexpr u32 kFogEnableFlag = 0x01000000u;
constexpr u32 kModelKindWorld = 1;
constexpr u32 kModelKindCharacter = 4;

// UpdateLighting overwrites this on each call that returns lights and hands out its address. A
// caller that needs the lights for longer, or wants to change them, must take a copy, as the lit
// fade in Render does.
cSceneLights s_SharedLights;

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

// Gives 0 for a model without a group, so tests against the world and character kinds fail until
// the model is built.
u32 ModelKind(const cModelRender& model)
{
    const FileGeomModelGroup group = model.GetModel();
    return group ? group.type() : 0u;
}

bool HasBoneMap(const cModelRender& model)
{
    const FileGeomModelGroup group = model.GetModel();
    return group && !group.pBoneMap().IsNull();
}

// The model bounds' half extents and centre.
void Extents(const cModelRender& model, cVector& half, cVector& centre)
{
    const cVector size = model.bounds.size();
    half.Set(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f, 0.0f);
    centre = model.bounds.center();
}
} // namespace

// ---- the instance ------------------------------------------------------------------

cModelInstance::cModelInstance()
{
    mLastKnownCellMask = Visibility::CellMask{};
    mLightCellMask = Visibility::CellMask{};
    mSceneLights.Begin();
}

cModelInstance::~cModelInstance()
{
    mModel.Clean();
}

void cModelInstance::Init()
{
    mLocator.BuildIdentity();
    mShadowLocator.BuildIdentity();
    mpInstanceID = nullptr;
    mpFadeModel = nullptr;
    mLightingType = cModelInstanceManager::eNONE;
    mShadowType = cModelInstanceManager::eNOSHADOW;
    mSpecularLevel = 1;
    mTimeline = 0;
    mRGBA = 0x80808080u;
    mWorldIndex = 0;
    mCellIndex = -1;
    mAttachMode = cModelInstanceManager::eUNATTACHED;
    mFadeLevel = 0.0f;
    mShadowLevel = 1.0f;
    mLightSet = cLight::LIGHTSET_NONE;
    mRimLight = false;
    mFogEnable = true;
    mSceneLights.Begin();
    mLastLightUpdatePosition.Set(0.0f, 0.0f, 0.0f, 0.0f);
    mLastShadowDir.Set(0.0f, -1.0f, 0.0f, 0.0f);
    mLastShadowLevel = 1.0f;
    mShadowReceive = false;
    mCellMaskUpdateRequired = true;
    // With all cells set the mask meets any visible mask that is not empty, so an instance whose
    // mask has not been worked out yet is not culled by cell.
    mLastKnownCellMask.SetAll();
    mLightCellMask.SetAll();
    mpNext = mpPrev = nullptr;
    // Zero means no material of its own: GetShadowMaterial then picks one by shadow type.
    mShadowMaterial = 0;
    mShadowOffset.Set(0.5f, 0.5f, 0.5f, 0.0f);
    mShadowScale.Set(1.0f, 1.0f, 1.0f, 0.0f);
    mHiddenFlag = 0;
    mDisableCullingFlag = 0;
    mpContainingZone = nullptr;
    mShadowPrepass = false;
    mShadowPrepassMaterial = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    mShadowPrepassResolveMaterial = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    mShadowPrepassTextureMem = nullptr;
    mShadowPrepassTexture = -1;
    // Light searches are spread over 100 frames.
    mLightUpdateCounter = -static_cast<s32>(s_LightStagger);
    s_LightStagger = s_LightStagger + 1 >= 100 ? 0 : s_LightStagger + 1;
}

// Gives back the pre-pass alone. Destroy cleans the model and frees the fade model itself, then
// calls this before the destructor.
void cModelInstance::DeInit()
{
    ModelCommon::ReleaseShadowPrepass(mShadowPrepass, mShadowPrepassResolveMaterial, mShadowPrepassMaterial,
                                      mShadowPrepassTexture);
}

bool cModelInstance::OnLoad(void* apData, u32 aSize, const cPloskFileIdentifier* apID)
{
    const char* name = apID != nullptr ? apID->mpFileName : nullptr;
    mModel.BuildModel(apData, aSize, name, mpInstanceID);
    // Must come after BuildModel: the settings check and the zone lookup below both read the
    // model's group, which exists only once the block is built.
    cModelInstanceManager::GetSingleton()->OnAssetLoad(this);
    ZoneFromContext(PlatformResource::GetCurrentContext());
    // The fade model shares the block, so it is rebuilt along with the main one. One made by
    // SetFadeEnable before the load stays empty until this point.
    if (mpFadeModel != nullptr)
    {
        mpFadeModel->BuildModel(apData, aSize, name, nullptr);
    }
    return true;
}

bool cModelInstance::OnUnLoad(void*, u32, const cPloskFileIdentifier*)
{
    // A frame in flight may still read the block.
    ModelCommon::WaitForLastDraw(mModel);
    mModel.Clean();
    if (mpFadeModel != nullptr)
    {
        mpFadeModel->Clean();
    }
    // The zone was found through the context of the block that is going. Cleared, UpdateCellMask
    // falls back to the search that needs no zone until the next load.
    mpContainingZone = nullptr;
    return true;
}

bool cModelInstance::OnRelocate(void* apData, u32 aSize, const cPloskFileIdentifier* apID)
{
    // The full load path runs again, so the settings, the zone and the fade model follow the block
    // to its new address too.
    return OnLoad(apData, aSize, apID);
}

// Lets the loaded model's group decide how the instance is lit. A flat instance stays flat;
// another type becomes lit or none by the group's flag. The light set is cut to its target bit
// plus the sets of the model's kind, so other bits chosen before the load do not survive it.
void cModelInstance::ValidateModelSettings()
{
    if (!mModel.IsLoaded(true))
    {
        return;
    }
    const FileGeomModelGroup group = mModel.GetModel();
    if (mLightingType != cModelInstanceManager::eFLAT)
    {
        mLightingType =
            ModelCommon::GroupIsLit(group) ? cModelInstanceManager::eLIT : cModelInstanceManager::eNONE;
    }
    mLightSet = ModelCommon::LightSetOf(mLightSet, group.type());
}

void cModelInstance::SetLocator(const cMatrix& aMat)
{
    // The position row is compared first, so a plain move ends the loop after one row. The loop
    // only decides whether the cell mask is stale.
    for (int r : {3, 0, 1, 2})
    {
        // A row that is not a number, before or after, counts as moved: the
        // mask kept from before it would stand for wherever it goes next.
        const cVector d = aMat[r] - mLocator[r];
        if (!(d % d <= kMoved))
        {
            mCellMaskUpdateRequired = true;
            break;
        }
    }
    mLocator = aMat;
}

void cModelInstance::SetShadowType(cModelInstanceManager::eShadowType aType)
{
    // Runs before mShadowType is replaced, because the change is judged from the old type against
    // the new one.
    ModelCommon::ChangeShadowPrepass(
        mShadowType == cModelInstanceManager::ePROJECTED, aType == cModelInstanceManager::ePROJECTED,
        mShadowPrepass, mShadowPrepassResolveMaterial, mShadowPrepassMaterial, mShadowPrepassTexture);
    mShadowType = aType;
}

void cModelInstance::SetAttachMode(cModelInstanceManager::eAttachType aMode)
{
    mAttachMode = aMode;
    // In these modes the model travels with the camera, so a mask of the cells it once stood in
    // says nothing about where it is drawn. The update is switched off together with the culling
    // that would read it.
    if (aMode == cModelInstanceManager::eATTACH_XZ || aMode == cModelInstanceManager::eATTACH_XYZ)
    {
        mCellMaskUpdateRequired = false;
        EnableCulling(false);
    }
}

// Finds the visibility zone a world model was streamed with, following the resource context to its
// stream buffer, the slot holding that buffer and the slot's user data. Models of other kinds
// leave the zone pointer as it is.
void cModelInstance::ZoneFromContext(u32 aContext)
{
    if (ModelKind(mModel) != kModelKindWorld)
    {
        return;
    }
    // The stream buffer of the context is a slot's; its user data is the
    // visibility zone of a world stream.
    VOQ::GlobalSlotManager* slots = VOQ::GlobalSlotManager::It();
    VOQ::StreamBufferId buffer;
    buffer.mStreamIndex = static_cast<s32>(aContext);
    const VOQ::Slot* slot = slots->IsInitialised() ? slots->GetSlotByID(slots->GetSlotId(buffer)) : nullptr;
    mpContainingZone =
        Visibility::VisibilityModule::DynamicCastToZone(slot != nullptr ? slot->GetUserData() : nullptr);
}

// Works out the matrix the instance is drawn with in this view. The result depends on the camera
// for attached modes, so it has to be worked out again whenever the view changes.
void cModelInstance::UpdateInstanceTransform(const sRenderView& aView, cMatrix& m)
{
    using M = cModelInstanceManager;
    const cCamera& cam = aView.mCam;
    m = mLocator;
    switch (mAttachMode)
    {
    case M::eATTACH_XZ:
        // The height is taken from the stored locator. This also holds when m is mLocator itself,
        // as RenderShadow and RenderVerticalShadow pass it, because y is read before the row is
        // written.
        m.wa.Set(cam.mPos.x, mLocator.wa.y, cam.mPos.z, 1.0f);
        break;
    case M::eATTACH_XYZ:
        m.wa.Set(cam.mPos.x, cam.mPos.y, cam.mPos.z, 1.0f);
        break;
    case M::eATTACH_MATRIX:
    {
        // Here the locator is relative to the camera. Both translations are zeroed so that the
        // product is a pure rotation, and the position is then carried separately from view space
        // to world space.
        cMatrix rotation = mLocator;
        rotation.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
        cMatrix inverseView = cam.mView.Transpose3x3();
        inverseView.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
        m = rotation * inverseView;
        cVector position;
        cam.mView.ApplyInv(mLocator.wa, position);
        m.wa = position;
        // The camera can move the model without any call to SetLocator, so the mask is marked
        // stale each time.
        mCellMaskUpdateRequired = true;
        break;
    }
    case M::eATTACH_SPRITE:
        // The model takes the camera's axes and keeps just the locator's position: its rotation
        // and scale are dropped.
        m = cam.mView.Transpose3x3();
        m.wa = mLocator.wa;
        mCellMaskUpdateRequired = true;
        break;
    case M::eATTACH_ROTATING_SPRITE:
    {
        cMatrix inverseView = cam.mView.Transpose3x3();
        inverseView.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
        cMatrix rotation = mLocator;
        rotation.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
        // As for a sprite, but the locator's own rotation is applied first, so the model can spin
        // while it faces the camera.
        m = rotation * inverseView;
        m.wa = mLocator.wa;
        mCellMaskUpdateRequired = true;
        break;
    }
    default:
        break;
    }
    m.wa.w = 1.0f;
}

// Refreshes the set of cells the instance's box touches, and does nothing until something marks
// the mask stale. Render calls it before the cell test, with the matrix of the current view.
void cModelInstance::UpdateCellMask(const cMatrix& lpInstanceMat, const cVector& lBoxExtents)
{
    if (!mCellMaskUpdateRequired)
    {
        return;
    }
    const Visibility::Level* level = Visibility::VisibilityModule::GetLevel();
    // Without a loaded level there are no cell indices to set, so the zone is not used either.
    const Visibility::Zone* zone =
        level != nullptr ? Visibility::VisibilityModule::DynamicCastToZone(mpContainingZone) : nullptr;
    if (zone != nullptr)
    {
        // The zone's cells the box touches.
        Visibility::CellMask mask;
        for (u32 i = 0; i < zone->NumCells(); ++i)
        {
            const Visibility::Cell* cell = zone->GetCell(i);
            if (cell->IntersectOBB(lpInstanceMat, lBoxExtents))
            {
                mask.SetBit(level->CellIndex(cell));
            }
        }
        // A box that touches none of the zone's cells leaves an empty mask, which Render takes as
        // unknown and does not cull.
        mLastKnownCellMask = mask;
    }
    else
    {
        mLastKnownCellMask =
            Visibility::VisibilityModule::CellMaskFromOBBox(lpInstanceMat, lBoxExtents, mLastKnownCellMask);
    }
    mCellMaskUpdateRequired = false;
}

// Gives the lights for one draw, or null when the instance is unlit and no target. The lights
// found stay in mSceneLights in world space and are reused while the instance stays put; each call
// then turns a copy into the space of this draw. The shadow direction and level come from the
// search or from the values kept since the last one.
const cSceneLights* cModelInstance::UpdateLighting(sRenderView& aView, const cMatrix& aInstMat,
                                                   const cMatrix* aViewMat, const cBound& aClipBounds,
                                                   cVector& shadowDir, f32& shadowLevel,
                                                   bool updateLightCellMask)
{
    const bool target = (mLightSet & cLight::LIGHTSET_TARGET) != 0;
    if (mLightingType == cModelInstanceManager::eNONE && !target)
    {
        return nullptr;
    }
    --mLightUpdateCounter;
    const cVector centre = aInstMat.Apply(aClipBounds.center());
    const cVector moved = centre - mLastLightUpdatePosition;
    // Reuse needs all four conditions. A counter of 2 drops to 1 and reuses the lights; a counter
    // of 1 drops to 0 and searches. The move is measured from the place of the last search, so
    // slow drift adds up until it passes the limit.
    if (mShadowType == cModelInstanceManager::eNOSHADOW && mLightUpdateCounter >= 1 && !target &&
        moved % moved <= kMoved)
    {
        shadowDir = mLastShadowDir;
        shadowLevel = mLastShadowLevel;
    }
    else
    {
        if (updateLightCellMask)
        {
            // The light cells are narrowed to the bounds' centre, starting from the cells known
            // for the whole box. Without cell culling no mask is handed to the search at all.
            mLightCellMask = Visibility::VisibilityModule::CellMaskFromPoint(mLastKnownCellMask, centre);
        }
        u32 mask = cLight::eMASK_DIRECTIONAL | cLight::eMASK_AMBIENT | cLight::eMASK_POINT;
        if (mRimLight)
        {
            mask |= cLight::eMASK_RIM;
        }
        const FileGeomModelGroup group = mModel.GetModel();
        const cMatrix modelXform = group ? group.model_xform() : Identity();
        const cModelInstanceManager* manager = cModelInstanceManager::GetSingleton();
        const bool changed = cLights::GetSingleton()->FindLocalLights(
            aView, mSceneLights, shadowDir, shadowLevel, aClipBounds, aInstMat, cLights::eLIGHTSPACE_WORLD,
            static_cast<s32>(mSpecularLevel), updateLightCellMask ? &mLightCellMask : nullptr, &centre,
            mLightSet,
            mLightingType != cModelInstanceManager::eNONE ? cLights::LOCALLIGHT_DYNAMIC
                                                          : cLights::LOCALLIGHT_PRELIT,
            mask, mModel.bounds_xyz16 != nullptr ? &modelXform : nullptr, manager->mpDebugTarget == this);
        // A projected shadow asks for the short interval even when no effect light was found, so
        // its direction stays current.
        mLightUpdateCounter = ModelCommon::NextLightCount(
            mLightUpdateCounter, changed || mShadowType == cModelInstanceManager::ePROJECTED,
            sModelInstanceFXLightUpdateInterval, sModelInstanceLightUpdateInterval);
        // The direction and level are stored with the position they were found at, since the reuse
        // branch above returns them as a set.
        mLastLightUpdatePosition = centre;
        mLastShadowDir = shadowDir;
        mLastShadowLevel = shadowLevel;
    }
    // Into the space the draw lights its normals in: object space through
    // the inverse world matrix, its axes normalised when the world matrix
    // scales; view space under specular light.
    auto worldToObject = [&aInstMat]
    {
        cMatrix inverse = aInstMat.Invert4x3();
        // A world matrix scaled by 2 has an inverse with axes of length 0.5, which would halve the
        // light directions. Dividing by the length brings them back to 1.
        if (std::fabs(aInstMat.xa.Length() - 1.0f) > kMoved)
        {
            for (cVector* axis : {&inverse.xa, &inverse.ya, &inverse.za})
            {
                const f32 l = axis->Length();
                // An axis of length zero stays zero instead of being divided by zero.
                const f32 s = l != 0.0f ? 1.0f / l : 0.0f;
                axis->Set(axis->x * s, axis->y * s, axis->z * s, 0.0f);
            }
            inverse.wa.w = 1.0f;
        }
        return inverse;
    };
    if (aViewMat == nullptr)
    {
        // The transform works on the copy. Done in place on mSceneLights, it would turn lights
        // that are already in object space again at the next reuse.
        s_SharedLights = mSceneLights;
        s_SharedLights.m_NumSpecularLights = 0;
        cLights::TransformLocalLights(s_SharedLights, worldToObject(), nullptr, s_SharedLights);
    }
    else
    {
        cLights::TransformDrawLights(s_SharedLights, worldToObject, *aViewMat, mSceneLights);
    }
    return &s_SharedLights;
}

// Scales the shadow level by the camera's distance to the shadow locator, which is set apart from
// the model's own. With limits of 20 and 30, a distance of 25 halves the level, below 20 it is
// left alone and from 30 on it is zero.
void cModelInstance::ShadowDistanceCull(const cVector& camPos, f32 shadowMinDist, f32 shadowMaxDist,
                                        f32& shadowLevel) const
{
    const f32 d = (mShadowLocator.wa - camPos).Length();
    if (d < shadowMinDist)
    {
        return;
    }
    if (d >= shadowMaxDist)
    {
        shadowLevel = 0.0f;
        return;
    }
    // Both early returns leave a distance at or above the minimum and below the maximum, so the
    // divisor is greater than zero.
    shadowLevel *= 1.0f - (d - shadowMinDist) / (shadowMaxDist - shadowMinDist);
}

// ---- the manager -------------------------------------------------------------------

cModelInstanceManager* cModelInstanceManager::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cModelInstanceManager::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpBaseAllocator = allocator;
    // A second start gives the first pool back.
    mInstanceAllocator.DeInit();
    (void)mInstanceAllocator.Init("ModelInstanceManager", sizeof(cModelInstance), kSlots, allocator,
                                  cSlotAllocator::SFB_HEAPALLOC);
    // The lists pointed into the old pool, so they are emptied along with it.
    mpInstances = mpHiddenInstances = nullptr;
    // DrawShadow takes the low 24 bits of these two colours and replaces the top byte with an
    // alpha made from the shadow level.
    mBlobColour = 0x80808080u;
    mSilhouetteColour = 0x40000000u;
    mMipmapBias = 0.0f;
    mpDebugTarget = nullptr;
    return eCALL_SUCCESS;
}

eCallResult cModelInstanceManager::PostDeInit()
{
    mInstanceAllocator.DeInit();
    (void)LayerManager::UnRegister_Material(mFXLightImage);
    // The material goes before the texture it was registered with.
    mFXLightImage = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    if (mFXLightTexture != EngineTextureManager::INVALID_TEXTURE_HANDLE)
    {
        (void)EngineTextureManager::UnRegister_Texture(mFXLightTexture);
    }
    return eCALL_SUCCESS;
}

// Registers the additive image that Render projects under instances of type eFX_LIT. Depth writes
// are off, so the glow adds its colour without changing the depth of the surface it lies on.
eCallResult cModelInstanceManager::Init()
{
    mFXLightTexture = EngineTextureManager::Register_Texture("fx_light", 0x000C0000u);
    mFXLightImage = LayerManager::_Register_Material(mFXLightTexture, LayerManager::GROUP_DEFAULT_WORLD, 144,
                                                     0, 0, LayerManager::LT_TRANSPARENT, nullptr);
    EngineMaterialManager::SetAlphaMode(mFXLightImage, BLENDMODE_SRCALPHA_ADD_KEEP);
    EngineMaterialManager::SetZWriteEnable(mFXLightImage, false);
    return eCALL_SUCCESS;
}

// The hidden flag picks the list, here and in Unlink. It must therefore not change while the
// instance is linked, or Unlink would work on the wrong head.
void cModelInstanceManager::LinkHead(cModelInstance* apIns)
{
    ModelCommon::LinkHead(apIns->mHiddenFlag != 0 ? mpHiddenInstances : mpInstances, apIns);
}

void cModelInstanceManager::Unlink(cModelInstance* apIns)
{
    ModelCommon::Unlink(apIns->mHiddenFlag != 0 ? mpHiddenInstances : mpInstances, apIns);
}

cModelInstance* cModelInstanceManager::Make(const cPloskFileIdentifier& id, const char* name, long aBaseLayer,
                                            eAttachType aMode)
{
    void* slot = mInstanceAllocator.Alloc(sizeof(cModelInstance), "ModelInstanceManager::Create", 0);
    if (slot == nullptr)
    {
        // No free slot means no instance, so callers of both Create functions must be ready for
        // null.
        return nullptr;
    }
    cModelInstance* ins = new (slot) cModelInstance();
    ins->Init();
    ins->mModel.Init(name, nullptr, aBaseLayer, cModelRender::eTYPE_NORMAL, false);
    // Comes after Init, which resets the attach mode and the cell mask flag this call may change.
    ins->SetAttachMode(aMode);
    // Copied into the instance first, because the asset manager is given the address of this
    // member and not of the caller's identifier.
    ins->mFileId = id;
    LinkHead(ins);
    (void)gPloskAssetManager.AssetClientAdd(ins, &ins->mFileId);
    return ins;
}

cModelInstance* cModelInstanceManager::Create(const char* apModelName, long aBaseLayer, eAttachType aMode)
{
    if (apModelName == nullptr)
    {
        return nullptr;
    }
    // The resource identifier is data: its name hash is read big-endian.
    cPloskFileIdentifier id;
    // The argument is not read as text here: its first four bytes make the hash, so bytes 12 34 56
    // 78 in hex give 0x12345678. At least four bytes must be readable.
    id.SetFileName(Bytes::LoadBE32(reinterpret_cast<const u8*>(apModelName)), "Jx3");
    return Make(id, apModelName, aBaseLayer, aMode);
}

// Takes a real file name and hashes its base name. Make gets no model name in this case; OnLoad
// later passes the file name from the asset identifier to BuildModel.
cModelInstance* cModelInstanceManager::CreateFromFileName(const char* apModelName, long aBaseLayer,
                                                          eAttachType aMode)
{
    if (apModelName == nullptr)
    {
        return nullptr;
    }
    cPloskFileIdentifier id;
    id.SetFileName(cPloskFileIdentifier::HashBaseName(apModelName), "Jx3");
    return Make(id, nullptr, aBaseLayer, aMode);
}

// Takes the instance apart in the order its users need: models cleaned, asset client removed,
// links undone, fade model and pre-pass released, then the slot freed. Unlink clears mpNext, so an
// instance must not be destroyed while a list walk stands on it.
void cModelInstanceManager::Destroy(cModelInstance* apIns)
{
    if (apIns == nullptr)
    {
        return;
    }
    apIns->mModel.Clean();
    if (apIns->mpFadeModel != nullptr)
    {
        apIns->mpFadeModel->Clean();
    }
    // Removed before the memory goes, so that the asset manager holds no client in a slot that the
    // pool can hand out again.
    gPloskAssetManager.AssetClientRemove(apIns);
    Unlink(apIns);
    ModelCommon::FreeFadeModel(mpBaseAllocator, apIns->mpFadeModel);
    apIns->DeInit();
    // These two pointers are compared with live instances, so an old address left in them could
    // match a new instance in the same slot.
    if (mpActiveInstance == apIns)
    {
        mpActiveInstance = nullptr;
    }
    if (mpDebugTarget == apIns)
    {
        mpDebugTarget = nullptr;
    }
    apIns->~cModelInstance();
    mInstanceAllocator.Free(apIns, sizeof(cModelInstance));
}

void cModelInstanceManager::OnAssetLoad(cModelInstance* apIns)
{
    if (apIns != nullptr)
    {
        apIns->ValidateModelSettings();
    }
}

void cModelInstanceManager::SetLocator(cModelInstance* apIns, const cMatrix& aMat)
{
    if (apIns != nullptr)
    {
        apIns->SetLocator(aMat);
    }
}

// The shadow locator is kept apart from the model's: it places the eQBLOB and eQSQUARE shadows and
// is the point the distance fade measures from. Moving the model does not move it.
void cModelInstanceManager::SetShadowLocator(cModelInstance* apIns, const cMatrix& aMat)
{
    if (apIns != nullptr)
    {
        apIns->mShadowLocator = aMat;
    }
}

// The colour is read when drawing types eFLAT and eFX_LIT; the other types do not use it.
void cModelInstanceManager::SetRGBA(cModelInstance* apIns, u32 aRGBA)
{
    SetField(apIns, &cModelInstance::mRGBA, aRGBA);
}

void cModelInstanceManager::SetSpecularLevel(cModelInstance* apIns, u32 aLevel)
{
    SetField(apIns, &cModelInstance::mSpecularLevel, aLevel);
}

// 0 draws normally and 1 is fully faded out. Render skips a fully faded instance, shadow included.
void cModelInstanceManager::SetFadeLevel(cModelInstance* apIns, f32 aLevel)
{
    SetField(apIns, &cModelInstance::mFadeLevel, aLevel);
}

// Replaces the set as given until the next load, when ValidateModelSettings keeps just the target
// bit of it.
void cModelInstanceManager::SetLightSet(cModelInstance* apIns, u32 aLightSet)
{
    SetField(apIns, &cModelInstance::mLightSet, aLightSet);
}

void cModelInstanceManager::SetWorldIndex(cModelInstance* apIns, u32 aWorld)
{
    SetField(apIns, &cModelInstance::mWorldIndex, aWorld);
}

void cModelInstanceManager::SetShadowReceive(cModelInstance* apIns, bool aReceive)
{
    SetField(apIns, &cModelInstance::mShadowReceive, aReceive);
}

void cModelInstanceManager::SetShadowLevel(cModelInstance* apIns, f32 aLevel)
{
    SetField(apIns, &cModelInstance::mShadowLevel, aLevel);
}

void cModelInstanceManager::SetLightingType(cModelInstance* apIns, eLightingType aType)
{
    // Flat is the one type a caller can force. Other requests are ignored, because the model's
    // group settles between lit and none at load.
    if (apIns != nullptr && aType == eFLAT)
    {
        apIns->mLightingType = eFLAT;
    }
}

void cModelInstanceManager::SetShadowType(cModelInstance* apIns, eShadowType aType)
{
    if (apIns != nullptr)
    {
        apIns->SetShadowType(aType);
    }
}

void cModelInstanceManager::SetAttachMode(cModelInstance* apIns, eAttachType aMode)
{
    if (apIns != nullptr)
    {
        apIns->SetAttachMode(aMode);
    }
}

void cModelInstanceManager::SetInstanceID(cModelInstance* apIns, void* apID)
{
    if (apIns != nullptr)
    {
        apIns->mpInstanceID = apID;
        // The ID is handed to BuildModel as the owner, so the model has to be built again to take
        // it up.
        gPloskAssetManager.AssetClientReload(apIns);
    }
}

long cModelInstanceManager::SetBaseLayer(cModelInstance* apIns, const char* apGroupName, long aBaseLayer)
{
    if (apIns == nullptr || apGroupName == nullptr || !LayerManager::LayerGroupExists(apGroupName))
    {
        return 0;
    }
    cModelRender& model = apIns->mModel;
    // Keeps the low 27 bits and extends their sign: 3 stays 3, while 0x07FFFFFF becomes -1. Done
    // before the comparison, so that a value stored earlier is recognised as the same layer.
    const s32 layer = static_cast<s32>(static_cast<u32>(aBaseLayer) << 5) >> 5;
    const bool sameGroup = model.pContextName != nullptr && std::strcmp(model.pContextName, apGroupName) == 0;
    if (sameGroup && model.base_layer == layer)
    {
        return 0;
    }
    // The pointer itself is stored, so the group name must outlive the model's use of it. The
    // reload then rebuilds the model under the new group and layer, and the result of 1 tells the
    // caller so.
    model.pContextName = apGroupName;
    model.base_layer = layer;
    gPloskAssetManager.AssetClientReload(apIns);
    return 1;
}

void cModelInstanceManager::SetShadowMaterial(cModelInstance* apIns, short aMaterial, const cVector& aOffset,
                                              const cVector& aScale)
{
    if (apIns != nullptr)
    {
        apIns->mShadowMaterial = aMaterial;
        apIns->mShadowOffset = aOffset;
        apIns->mShadowScale = aScale;
    }
}

// A material set on the instance wins; otherwise the shadow type decides. DrawShadow uses the
// answer for the blob and square types, while the projected types choose their image themselves.
short cModelInstanceManager::GetShadowMaterial(const cModelInstance* apIns) const
{
    if (apIns == nullptr)
    {
        return 0;
    }
    if (apIns->mShadowMaterial != 0)
    {
        return apIns->mShadowMaterial;
    }
    const ShadowRender* shadows = ShadowRender::GetSingleton();
    switch (apIns->mShadowType)
    {
    case eNOSHADOW:
        return 0;
    case ePROJECTED:
        return shadows->GetDynamicShadowImage();
    case eQSQUARE:
    case eSQUARE:
        return shadows->GetSquareShadowImage();
    default:
        return shadows->GetBlobShadowImage();
    }
}

void cModelInstanceManager::SetFadeEnable(cModelInstance* apIns, bool aOn)
{
    if (apIns == nullptr)
    {
        return;
    }
    // Enabling twice keeps the first fade model. With no block loaded it is created empty and
    // OnLoad builds it. An instance with a fade level but no drawable fade model fades with its
    // main model.
    if (aOn && apIns->mpFadeModel == nullptr)
    {
        apIns->mpFadeModel =
            ModelCommon::MakeFadeModel(mpBaseAllocator, "ModelInstanceManager::FadeEnable", apIns->mModel, 3,
                                       apIns->IsLoaded() ? apIns->mpData : nullptr, apIns->mSize, nullptr);
    }
    else if (!aOn)
    {
        ModelCommon::FreeFadeModel(mpBaseAllocator, apIns->mpFadeModel);
    }
}

void cModelInstanceManager::SetHiddenFlag(cModelInstance* apIns, unsigned long aBits)
{
    // The bits are cut to 16 before the comparison, so 0x10000 counts as 0. Any bit left set hides
    // the instance.
    if (apIns == nullptr || static_cast<u16>(aBits) == apIns->mHiddenFlag)
    {
        return;
    }
    // Unlinked under the old flag and linked again under the new one, since the flag names the
    // list.
    Unlink(apIns);
    apIns->mHiddenFlag = static_cast<u16>(aBits);
    LinkHead(apIns);
}

void cModelInstanceManager::SetCellMask(cModelInstance* apIns, const Visibility::CellMask& aMask)
{
    if (apIns != nullptr)
    {
        // The caller's mask stands until something marks it stale again, such as a SetLocator call
        // that moves the instance.
        apIns->mLastKnownCellMask = aMask;
        apIns->mCellMaskUpdateRequired = false;
    }
}

Visibility::Zone* cModelInstanceManager::ContainingZone(const cModelInstance* apIns) const
{
    return apIns != nullptr ? apIns->mpContainingZone : nullptr;
}

u32 cModelInstanceManager::GetTimeline(const cModelInstance* apIns) const
{
    return apIns != nullptr ? apIns->mTimeline : 0u;
}

// ---- drawing -----------------------------------------------------------------------

void cModelInstanceManager::DrawShadow(sRenderView& view, cModelInstance& ins, const cMatrix& world,
                                       const cBound& worldBounds, const cVector& extents,
                                       const cVector& shadowDir, f32 lightShadowLevel, const Fogmap*)
{
    // Three factors make the final level: the one from the lights, the fade over distance and the
    // instance's own. The test below is written so that a level that is not a number also ends
    // here.
    f32 level = lightShadowLevel;
    ins.ShadowDistanceCull(view.mCam.mPos, g_ShadowDistMin, g_ShadowDistMax, level);
    level *= ins.mShadowLevel;
    if (!(level > 0.0f) || ins.mShadowType == eNOSHADOW)
    {
        return;
    }
    ShadowRender* shadows = ShadowRender::GetSingleton();
    // A level past 255/128 holds full alpha (its byte would wrap).
    const u32 alpha = FloatToByteSaturated(128.0f * level);
    // 128 stands for full strength: a level of 0.5 gives an alpha of 64, and the default blob
    // colour becomes 0x40808080.
    const u32 colour = (mBlobColour & 0x00FFFFFFu) | (alpha << 24);
    // The extents are half sizes, hence the 2.
    const cVector size(2.0f * extents.x * ins.mShadowScale.x, 2.0f * extents.y * ins.mShadowScale.y,
                       2.0f * extents.z * ins.mShadowScale.z, 0.0f);
    const short material = GetShadowMaterial(&ins);
    // Keeps the caster from receiving its own shadow when the receiver walks below run. The cases
    // leave by break, not return, so that the pointer is cleared at the end.
    mpActiveInstance = &ins;
    switch (ins.mShadowType)
    {
    case eQBLOB:
    case eQSQUARE:
        shadows->RenderQShadow(view, ins.mShadowLocator, size, ins.mShadowOffset, material, colour);
        break;
    case eBLOB:
    case eSQUARE:
        if (ins.mShadowLevel != 0.0f)
        {
            cMatrix proj;
            // Blob and square shadows fall straight down, whatever the direction of the light.
            const cVector down(0.0f, -1.0f, 0.0f, 0.0f);
            if (shadows->CalcShadowProj(world, extents, size, down, proj))
            {
                RenderVerticalShadow(&view, world, size, proj, material, colour);
            }
        }
        break;
    case eQPROJECTEDBLOB:
        if (ins.mShadowLevel != 0.0f)
        {
            shadows->RenderQProjectedShadow(view, world.wa, shadowDir, size, shadows->GetBlobShadowImage(),
                                            colour);
        }
        break;
    case ePROJECTED:
    {
        const cVector toCentre = worldBounds.center() - view.mCam.mPos;
        const f32 d = toCentre.Length();
        if (d >= g_ShadowCullDistance)
        {
            break;
        }
        // Fades over the last tenth of the cull distance, by squared distances. At the default of
        // 25 the fade starts at 22.5, and a caster at 24 keeps 1 - (576 - 506.25) / (625 -
        // 506.25), about 0.41 of its level.
        const f32 start = 0.9f * g_ShadowCullDistance;
        if (d > start)
        {
            level *= 1.0f -
                     (d * d - start * start) / (g_ShadowCullDistance * g_ShadowCullDistance - start * start);
        }
        // The instance's own pre-pass texture is used only if its memory can be set now; otherwise
        // the shadow goes through the shared dynamic image.
        const bool prepass =
            ins.mShadowPrepass && shadows->SetPrepassTextureMemory(ins.mShadowPrepassTexture);
        cModelRender& model = ins.mModel;
        if (prepass)
        {
            // The silhouette's end resolves into the pre-pass texture: the
            // resolve material is handed over before it.
            shadows->SetDynamicShadowPrepassImage(ins.mShadowPrepassResolveMaterial);
        }
        if (!shadows->Create(true, prepass))
        {
            break;
        }
        cMatrix shadowRender;
        shadows->RenderStaticShadow(view, shadowDir, model, world, model.bounds, worldBounds.center(),
                                    shadowRender);
        // The silhouette ends before the receivers draw: its region is
        // given back to the view.
        (void)shadows->Destroy();
        // The receivers must sample the image the silhouette has just been resolved into, so this
        // choice follows the same flag as Create.
        const short image = prepass ? ins.mShadowPrepassMaterial : shadows->GetDynamicShadowImage();
        // Worked out again because the fade above may have lowered the level since the first alpha
        // was made.
        const u32 a = FloatToByteSaturated(128.0f * level);
        cBound caster;
        CalcShadowCasterBounds(model.bounds, world, shadowDir, g_ShadowReach, caster);
        RenderShadow(&view, shadowRender, image, ins.mCellIndex, caster,
                     (mSilhouetteColour & 0x00FFFFFFu) | (a << 24));
        (void)shadows->Next();
        break;
    }
    case ePROJECTEDGEOM:
        if (ins.mShadowLevel != 0.0f)
        {
            // The colour is fixed, so for this type the level decides whether the shadow is drawn
            // but not how dark it is.
            shadows->RenderProjectedGeometryShadow(view, shadowDir, ins.mModel, world, ins.mModel.bounds,
                                                   world.wa, 0xFF303030u);
        }
        break;
    default:
        break;
    }
    mpActiveInstance = nullptr;
}

// Draws the shown instances of the view's world. Instances are handled one by one, and any test
// that fails moves on to the next, so the work on lights, fog and shadows is spent on those that
// remain.
eCallResult cModelInstanceManager::Render(sRenderView& aView, const cTime&)
{
    if (!CheckPrerequisite("FogMapRender"))
    {
        return eCALL_DEFER;
    }
    using namespace KESTRA::Clocks;
    const long region = RenderRegionManager::active_RenderRegion;
    const RenderRegionManager::Region* active = RenderRegionManager::GetRegion(region);
    const bool ortho = active != nullptr && region >= 0 && region < RenderRegionManager::kMaxRegions &&
                       RenderRegionManager::ProjectionMatrixType[region] == 0;
    cMatrix orthoMat = Identity();
    if (ortho)
    {
        // Maps a unit square with its origin at the top left to pixels around the centre. For a
        // region of 1280 by 720, the point (0, 0) goes to (-640, 360) and (1, 1) to (640, -360).
        const f32 w = static_cast<f32>(active->Width);
        const f32 h = static_cast<f32>(active->Height);
        orthoMat.SetAxisX(w, 0.0f, 0.0f, 0.0f);
        orthoMat.SetAxisY(0.0f, -h, 0.0f, 0.0f);
        orthoMat.SetAxisZ(0.0f, 0.0f, 0.0001f, 0.0f);
        orthoMat.SetAxisW(-0.5f * w, 0.5f * h, 0.0f, 1.0f);
    }
    const Visibility::CellMask* visibleCells = Visibility::VisibilityModule::GetVisibleCellMask();
    // Cell culling needs a visible mask with something in it, since an empty one would hide each
    // instance that has cells. Views other than the full one draw without it.
    const bool cellCull = gDoVisibilityCull && visibleCells != nullptr && !visibleCells->IsEmpty() &&
                          aView.mViewType == RENDERVIEW_FULL;
    const bool fogWorld = aView.mWorldIndex == 0;
    if (cLights::has_changed)
    {
        // Hidden instances too: shown again, they search at once.
        for (cModelInstance* list : {mpInstances, mpHiddenInstances})
        {
            for (cModelInstance* ins = list; ins != nullptr; ins = ins->mpNext)
            {
                if (ins->mLightUpdateCounter > 0)
                {
                    // A counter of 60 becomes -40, the next call makes it -41 and searches, and 59
                    // follows. The searches happen at once, yet the stagger between instances is
                    // kept.
                    ins->mLightUpdateCounter -= 100;
                }
            }
        }
    }
    const cFogMapRender* fogmaps = cFogMapRender::GetSingleton();
    // Remembers the view whose culling parameters are set, so that they change only when the view
    // does.
    sRenderView* culledFor = &aView;
    for (cModelInstance* ins = mpInstances; ins != nullptr; ins = ins->mpNext)
    {
        cModelRender& base = ins->mModel;
        // Characters with a bone map are left out here, as are models that are not loaded, not
        // drawable or in another world.
        if (!ins->IsLoaded() || ins->mWorldIndex != aView.mWorldIndex || !base.IsDrawable() ||
            (ModelKind(base) == kModelKindCharacter && HasBoneMap(base)))
        {
            continue;
        }
        sRenderView* view = &aView;
        cMatrix world;
        ins->UpdateInstanceTransform(*view, world);
        cVector half;
        cVector centre;
        Extents(base, half, centre);
        ins->UpdateCellMask(world, half);
        if (cellCull && ins->mDisableCullingFlag == 0)
        {
            const Visibility::CellMask& mask = ins->mLastKnownCellMask;
            // An empty mask means that the cells are not known, and such an instance is drawn
            // rather than culled.
            if (!mask.IsEmpty() && (mask & *visibleCells).IsEmpty())
            {
                continue;
            }
            ins->mCellIndex = ins->mpContainingZone != nullptr
                                  ? mask.GetFirst()
                                  : Visibility::VisibilityModule::CellFromCellMaskContainingPoint(
                                        mask, world.Apply(centre));
            // Entry 0 is the culled view's own copy: the view itself.
            if (sRenderView* teleport =
                    Visibility::CVisibilityCull::GetTeleportalViewForCell(aView, ins->mCellIndex);
                teleport != &aView && teleport != &Visibility::CVisibilityCull::GetTeleportalView(0))
            {
                view = teleport;
                // Attached modes depend on the camera, and the matrix above was made for the
                // caller's view.
                if (ins->mAttachMode != eUNATTACHED)
                {
                    ins->UpdateInstanceTransform(*view, world);
                }
            }
            if (view != culledFor)
            {
                RenderRegionManager::SetCulling_Params(view->mRegionHandle, view->mRenderMat, view->mCullMat,
                                                       view->mCullScisMat, view->mCullTileMatrices);
                culledFor = view;
            }
        }
        u32 flags = ins->mFogEnable ? kFogEnableFlag : 0u;
        const bool fading = ins->mFadeLevel != 0.0f;
        // The fade model is used once it can be drawn. Until then the main model is drawn with the
        // fade colour.
        cModelRender* model = fading && ins->mpFadeModel != nullptr && ins->mpFadeModel->IsDrawable()
                                  ? ins->mpFadeModel
                                  : &base;
        if (ins->mDisableCullingFlag == 0 && model->DistanceCull(world, view->mCam))
        {
            continue;
        }
        cMatrix render;
        // World to the camera space the render matrix ends in. An
        // orthographic region's render matrix ends in its pixels, flipped in
        // y and flattened in z: normals turned by its inverse transpose would
        // face down for up and nearly all along z, so its instances are lit
        // in object space, without the specular light.
        const cMatrix* lightView = ortho ? nullptr : &view->mRenderMat;
        if (ortho)
        {
            // From here on the world matrix holds the pixel mapping too, so the bounds, fog and
            // lights below are worked out with it. The clip test is skipped for these regions.
            world = world * orthoMat;
            render = world;
            flags |= 0x10u;
        }
        else
        {
            render = world * view->mRenderMat;
            // Hands over the matrix that the next test reads, so the two calls belong together.
            Culling::Object_CalcVisibility_SetMat(world);
            u32 clip = 0;
            f32 n = 0.0f;
            f32 f = 1.0f;
            if (Culling::Object_CalcVisibility_FromSetMat(model->bounds, clip, n, f) == 0)
            {
                continue;
            }
        }
        u32 fadeColour = 0x80808080u;
        if (fading)
        {
            // A fade level that is not a number leaves no alpha; a huge
            // negative one holds full alpha.
            const s32 alpha = FloatToS32(128.0f * (1.0f - ins->mFadeLevel));
            // quirk: a fade that leaves no alpha skips the instance, its
            // shadow too.
            if (alpha <= 0)
            {
                continue;
            }
            // A fade level of 0.25 leaves 128 * 0.75 = 96, which is 0x60, so the colour becomes
            // 0x60808080.
            fadeColour = 0x00808080u | (static_cast<u32>(alpha > 255 ? 255 : alpha) << 24);
        }
        // Timelines 0 and 1 have a clock each; a higher value falls back to clock 0. The time is
        // set per instance, before its model is drawn.
        cVranerModule::SetVranerTime(m_GameRenderClock[ins->mTimeline < 2 ? ins->mTimeline : 0]);
        cBound worldBounds;
        TransformBounds(model->bounds, world, worldBounds);
        Fogmap fog;
        // Fills the fog map only when asked and only for world 0, so the map may be read just
        // where the answer was true.
        auto inFog = [&] {
            return fogWorld &&
                   fogmaps->InFog(view->mCam, world, model->bounds, model->pContextName, fog, true);
        };
        // Straight down at full level is what an unlit instance keeps, because UpdateLighting then
        // returns before it writes either value.
        cVector shadowDir(0.0f, -1.0f, 0.0f, 0.0f);
        f32 shadowLevel = 1.0f;
        switch (ins->mLightingType)
        {
        case eNONE:
        {
            const cSceneLights* lights =
                ins->UpdateLighting(*view, world, lightView, model->bounds, shadowDir, shadowLevel, cellCull);
            const bool fogged = inFog();
            if (fading)
            {
                if (fogged)
                {
                    (void)model->RenderFadeFog(render, world, view->mCam, lights, fadeColour, fog, flags);
                }
                else
                {
                    (void)model->RenderFade(render, world, view->mCam, lights, fadeColour, flags);
                }
            }
            else
            {
                (void)model->Render(render, world, view->mCam, lights, fogged ? &fog : nullptr, flags);
            }
            // Unlit models cast just these two shadow types; others set on them are not drawn.
            if (ins->mShadowType == eQBLOB || ins->mShadowType == eQSQUARE)
            {
                DrawShadow(*view, *ins, world, worldBounds, half, shadowDir, shadowLevel, nullptr);
            }
            break;
        }
        // Flat models take neither lights nor fog and cast no shadow. A fade is multiplied into
        // their colour.
        case eFLAT:
        {
            u32 colour = ins->mRGBA;
            if (fading)
            {
                cColour8 a;
                a.m_RGBA = colour;
                cColour8 b;
                b.m_RGBA = fadeColour;
                colour = (a * b).m_RGBA;
            }
            (void)model->RenderFlat(render, world, view->mCam, colour, flags);
            break;
        }
        case eLIT:
        {
            const cSceneLights* lights =
                ins->UpdateLighting(*view, world, lightView, model->bounds, shadowDir, shadowLevel, cellCull);
            // The shadow is drawn ahead of the model itself. The lights pointer stays good across
            // this call, as the receiver walks do not call UpdateLighting.
            DrawShadow(*view, *ins, world, worldBounds, half, shadowDir, shadowLevel, nullptr);
            const bool fogged = inFog();
            if (lights == nullptr)
            {
                (void)model->Render(render, world, view->mCam, nullptr, fogged ? &fog : nullptr, flags);
                break;
            }
            if (fading)
            {
                // A copy, because the shared lights are read-only here. The ambient colour's w
                // carries what the fade leaves: 0.75 for a level of 0.25.
                cSceneLights faded = *lights;
                faded.m_AmbientColour.w = 1.0f - ins->mFadeLevel;
                if (fogged)
                {
                    (void)model->RenderFogLitFade(render, world, view->mCam, faded, fadeColour, fog, flags);
                }
                else
                {
                    (void)model->RenderLitFade(render, world, view->mCam, faded, fadeColour, flags);
                }
            }
            else if (fogged)
            {
                (void)model->RenderFogLit(render, world, view->mCam, *lights, fog, flags);
            }
            else
            {
                (void)model->RenderLit(render, world, view->mCam, *lights, flags);
            }
            break;
        }
        case eFX_LIT:
        {
            (void)model->Render(render, world, view->mCam, nullptr, nullptr, 0);
            // Treats the model as a ball of radius r at height h and lights the circle where it
            // cuts the plane y = 0. A ball that does not reach the plane lights nothing, and the
            // test on r keeps the division below from zero.
            const f32 r = 0.5f * (worldBounds.max.x - worldBounds.min.x);
            const f32 h = world.wa.y;
            if (r > 0.0f && std::fabs(h) < r)
            {
                // The circle's radius as a share of r. With r = 2 and h = 1.2 it is sqrt(4 - 1.44)
                // / 2 = 0.8, and both the size and the colour of the glow are scaled by that.
                const f32 k = std::sqrt(r * r - h * h) / r;
                const cVector size = worldBounds.size() * k;
                cColour8 c;
                c.m_RGBA = ins->mRGBA;
                cMatrix caster = world;
                caster.wa.y += r;
                cMatrix proj;
                const cVector down(0.0f, -1.0f, 0.0f, 0.0f);
                if (ShadowRender::GetSingleton()->CalcShadowProj(caster, size * 0.5f, size, down, proj))
                {
                    mpActiveInstance = ins;
                    RenderVerticalShadow(view, caster, size, proj, mFXLightImage, (c * k).m_RGBA);
                    mpActiveInstance = nullptr;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // The last instance may have been drawn through another view, so the caller gets its own
    // culling parameters back.
    if (culledFor != &aView)
    {
        RenderRegionManager::SetCulling_Params(aView.mRegionHandle, aView.mRenderMat, aView.mCullMat,
                                               aView.mCullScisMat, aView.mCullTileMatrices);
    }
    return eCALL_SUCCESS;
}

// Draws a projected shadow onto the shown instances that receive shadows, apart from the caster.
// DrawShadow calls it after the silhouette is finished.
void cModelInstanceManager::RenderShadow(sRenderView* apView, const cMatrix& shadowproj, short shadowmat,
                                         s32 aShadowCasterCellIndex, const cBound& shadow_bounds,
                                         u32 shadow_colour)
{
    if (apView == nullptr)
    {
        return;
    }
    (void)aShadowCasterCellIndex;
    const cFogMapRender* fogmaps = cFogMapRender::GetSingleton();
    for (cModelInstance* ins = mpInstances; ins != nullptr; ins = ins->mpNext)
    {
        cModelRender& model = ins->mModel;
        if (ins == mpActiveInstance || !ins->mShadowReceive || !ins->IsLoaded() || !model.IsDrawable())
        {
            continue;
        }
        Fogmap fog;
        const bool world0 = apView->mWorldIndex == 0;
        // World geometry is drawn with an identity matrix, so its vertices are taken as already in
        // world space and the locator plays no part.
        if (ModelKind(model) == kModelKindWorld)
        {
            cMatrix identity;
            identity.BuildIdentity();
            const bool fogged =
                world0 && fogmaps->InFog(apView->mCam, identity, model.bounds, model.pContextName, fog, true);
            (void)model.RenderWorldShadow(apView->mRenderMat, shadowproj, shadowmat, shadow_bounds,
                                          shadow_colour, fogged ? &fog : nullptr);
            continue;
        }
        // quirk: a receiver attached to the camera has its stored locator
        // moved to the camera here.
        if (ins->mAttachMode == eATTACH_XZ || ins->mAttachMode == eATTACH_XYZ)
        {
            ins->UpdateInstanceTransform(*apView, ins->mLocator);
        }
        const cMatrix& locator = ins->mLocator;
        const cMatrix toShadow = locator * shadowproj;
        // Receivers outside the shadow's square are dropped before the fog lookup and the draw.
        if (ShadowRender::MissesShadowSquare(model.bounds, toShadow))
        {
            continue;
        }
        const bool fogged =
            world0 && fogmaps->InFog(apView->mCam, locator, model.bounds, model.pContextName, fog, true);
        (void)model.RenderShadow(locator * apView->mRenderMat, locator, toShadow, shadowmat, shadow_bounds,
                                 shadow_colour, fogged ? &fog : nullptr);
    }
}

// Draws a shadow or glow projected straight down onto the receivers. The bounds centre on the
// caster's position: a size of (2, 4, 2) at (10, 0, 5) spans (9, -2, 4) to (11, 2, 6). Unlike
// RenderShadow, it uses the stored locator for world geometry too and applies no fog.
void cModelInstanceManager::RenderVerticalShadow(sRenderView* apView, const cMatrix& aCasterWorld,
                                                 const cVector& aShadowSize, const cMatrix& shadowproj,
                                                 short shadowmat, u32 shadow_colour)
{
    if (apView == nullptr)
    {
        return;
    }
    cBound bounds;
    const cVector half = aShadowSize * 0.5f;
    bounds.min = aCasterWorld.wa - half;
    bounds.max = aCasterWorld.wa + half;
    for (cModelInstance* ins = mpInstances; ins != nullptr; ins = ins->mpNext)
    {
        if (ins == mpActiveInstance || !ins->mShadowReceive || !ins->IsLoaded() || ins->mHiddenFlag != 0 ||
            !ins->mModel.IsDrawable())
        {
            continue;
        }
        if (ins->mAttachMode == eATTACH_XZ || ins->mAttachMode == eATTACH_XYZ)
        {
            ins->UpdateInstanceTransform(*apView, ins->mLocator);
        }
        (void)ins->mModel.RenderWorldVerticalShadow(ins->mLocator * apView->mRenderMat, shadowproj, bounds,
                                                    shadowmat, shadow_colour);
    }
}
