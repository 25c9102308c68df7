// The model instance manager: a static render module that owns every placed,
// non-skinned model of the world. An instance is a streaming-asset client of
// one model file with its locator, attach mode, lighting, shadow, colour,
// fade and visibility cells, and its own cModelRender; it lives in the
// manager's visible or hidden list.
//
// Each view's render draws every visible instance with the draw member its
// lighting type and fade choose, and casts its shadow. The render waits for
// the fog-map renderer: until that has run in the pass it answers eCALL_DEFER.
// The movie player disables the module while a movie plays. Characters with a
// bone map are the skin manager's and are skipped. Every manager operation
// ignores a null instance. Instances come from a slot pool of 256 that falls
// back to the heap. Unloading a model waits (at a safe point of the main
// thread) for the frame that last drew it.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "renderframework/Memory/SlotAllocator.h"
#include "renderframework/Models/ModelRender.h"
#include "shadercore/SceneLights.h"
#include "streaming/PloskAssetClient.h"
#include "streaming/PloskFileIdentifier.h"
#include "streaming/ZoneVisibility.h"

class cModelInstance;
class Fogmap;

class cModelInstanceManager final : public iModule
{
public:
    enum eLightingType : u32
    {
        eNONE = 0,
        eFLAT = 1,
        eLIT = 2,
        eFX_LIT = 3,
    };
    enum eShadowType : u32
    {
        eNOSHADOW = 0,
        eQBLOB = 1,
        eBLOB = 2,
        ePROJECTED = 3,
        eQSQUARE = 4,
        eSQUARE = 5,
        eQPROJECTEDBLOB = 6,
        ePROJECTEDGEOM = 7,
    };
    enum eAttachType : u32
    {
        eUNATTACHED = 0,
        eATTACH_XZ = 1,
        eATTACH_XYZ = 2,
        eATTACH_MATRIX = 3,
        eATTACH_SPRITE = 4,
        eATTACH_ROTATING_SPRITE = 5,
    };

    static constexpr u32 kSlots = 256;

    static cModelInstanceManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelInstanceManager"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult Init() override;
    eCallResult Render(sRenderView& view, const cTime& time) override;

    // apModelName points at the model's resource identifier, whose first
    // (big-endian) word is the model file's name hash. Null for a null id or
    // without memory.
    cModelInstance* Create(const char* apModelName, long aBaseLayer, eAttachType aMode);
    cModelInstance* CreateFromFileName(const char* apModelName, long aBaseLayer, eAttachType aMode);
    void Destroy(cModelInstance* apIns);
    void OnAssetLoad(cModelInstance* apIns);

    void SetLocator(cModelInstance* apIns, const cMatrix& aMat);
    void SetShadowLocator(cModelInstance* apIns, const cMatrix& aMat);
    void SetRGBA(cModelInstance* apIns, u32 aRGBA);
    void SetSpecularLevel(cModelInstance* apIns, u32 aLevel);
    void SetFadeLevel(cModelInstance* apIns, f32 aLevel);
    void SetLightSet(cModelInstance* apIns, u32 aLightSet);
    void SetWorldIndex(cModelInstance* apIns, u32 aWorld);
    void SetShadowReceive(cModelInstance* apIns, bool aReceive);
    void SetShadowLevel(cModelInstance* apIns, f32 aLevel);
    // quirk: only eFLAT is taken; every other type follows the model's lit
    // flag, so eFX_LIT is never reached through here.
    void SetLightingType(cModelInstance* apIns, eLightingType aType);
    void SetShadowType(cModelInstance* apIns, eShadowType aType);
    void SetAttachMode(cModelInstance* apIns, eAttachType aMode);
    void SetInstanceID(cModelInstance* apIns, void* apID);
    long SetBaseLayer(cModelInstance* apIns, const char* apGroupName, long aBaseLayer);
    void SetShadowMaterial(cModelInstance* apIns, short aMaterial, const cVector& aOffset,
                           const cVector& aScale);
    short GetShadowMaterial(const cModelInstance* apIns) const;
    void SetFadeEnable(cModelInstance* apIns, bool aOn);
    void SetHiddenFlag(cModelInstance* apIns, unsigned long aBits);
    void SetCellMask(cModelInstance* apIns, const Visibility::CellMask& aMask);
    Visibility::Zone* ContainingZone(const cModelInstance* apIns) const;
    u32 GetTimeline(const cModelInstance* apIns) const;

    // Shadow receivers: every other visible, loaded, receiving instance.
    void RenderShadow(sRenderView* apView, const cMatrix& shadowproj, short shadowmat,
                      s32 aShadowCasterCellIndex, const cBound& shadow_bounds, u32 shadow_colour);
    void RenderVerticalShadow(sRenderView* apView, const cMatrix& aCasterWorld, const cVector& aShadowSize,
                              const cMatrix& shadowproj, short shadowmat, u32 shadow_colour);

    cModelInstance* GetInstances() const { return mpInstances; }
    cModelInstance* GetHiddenInstances() const { return mpHiddenInstances; }
    const cSlotAllocator& GetInstanceAllocator() const { return mInstanceAllocator; }
    short GetFXLightImage() const { return mFXLightImage; }
    // The instance casting a shadow now (it does not receive it).
    const cModelInstance* GetActiveInstance() const { return mpActiveInstance; }

    u32 mBlobColour = 0x80808080u;
    u32 mSilhouetteColour = 0x40000000u;
    f32 mMipmapBias = 0.0f;
    cModelInstance* mpDebugTarget = nullptr;

private:
    cModelInstanceManager() = default;
    void Unlink(cModelInstance* apIns);
    void LinkHead(cModelInstance* apIns);
    cModelInstance* Make(const cPloskFileIdentifier& id, const char* name, long aBaseLayer,
                         eAttachType aMode);
    void DrawShadow(sRenderView& view, cModelInstance& ins, const cMatrix& world, const cBound& worldBounds,
                    const cVector& extents, const cVector& shadowDir, f32 lightShadowLevel,
                    const Fogmap* fog);

    static cModelInstanceManager s_Singleton;
    cModelInstance* mpInstances = nullptr;
    cModelInstance* mpHiddenInstances = nullptr;
    cSlotAllocator mInstanceAllocator;
    Jx::Allocator::ITaggedAllocator* mpBaseAllocator = nullptr;
    short mFXLightImage = -1;
    long mFXLightTexture = -1;
    const cModelInstance* mpActiveInstance = nullptr;
};

class cModelInstance final : public cPloskAssetClient
{
public:
    cModelInstance();
    ~cModelInstance() override;

    bool OnLoad(void* apData, u32 aSize, const cPloskFileIdentifier* apID) override;
    bool OnUnLoad(void* apData, u32 aSize, const cPloskFileIdentifier* apID) override;
    bool OnRelocate(void* apData, u32 aSize, const cPloskFileIdentifier* apID) override;
    bool IsLoaded() const override { return mpData != nullptr; }

    void Init();
    void DeInit();
    void ValidateModelSettings();
    void SetLocator(const cMatrix& aMat);
    void SetShadowType(cModelInstanceManager::eShadowType aType);
    void SetAttachMode(cModelInstanceManager::eAttachType aMode);
    void EnableCulling(bool aOn) { mDisableCullingFlag = aOn ? 0 : 1; }
    void ZoneFromContext(u32 aContext);

    // The world matrix for a view by attach mode.
    void UpdateInstanceTransform(const sRenderView& aView, cMatrix& lInsMat);
    void UpdateCellMask(const cMatrix& lpInstanceMat, const cVector& lBoxExtents);
    // The lights to draw with, or null; the record is shared and overwritten
    // by the next instance. They are in object space, or under specular light
    // in the view space of aViewMat (world to the camera space the render
    // matrix ends in), where the draw turns its normals then. Without
    // aViewMat (a render matrix that does not end in a camera space) the
    // draw has no specular light and its lights are in object space.
    const cSceneLights* UpdateLighting(sRenderView& aView, const cMatrix& aInstMat, const cMatrix* aViewMat,
                                       const cBound& aClipBounds, cVector& shadowDir, f32& shadowLevel,
                                       bool updateLightCellMask);
    void ShadowDistanceCull(const cVector& camPos, f32 shadowMinDist, f32 shadowMaxDist,
                            f32& shadowLevel) const;

    cMatrix mLocator;
    cMatrix mShadowLocator;
    void* mpInstanceID = nullptr;
    cModelRender mModel;
    cModelRender* mpFadeModel = nullptr;
    cModelInstanceManager::eLightingType mLightingType = cModelInstanceManager::eNONE;
    cModelInstanceManager::eShadowType mShadowType = cModelInstanceManager::eNOSHADOW;
    u32 mSpecularLevel = 1;
    u32 mTimeline = 0;
    u32 mRGBA = 0x80808080u;
    u32 mWorldIndex = 0;
    s32 mCellIndex = -1;
    cModelInstanceManager::eAttachType mAttachMode = cModelInstanceManager::eUNATTACHED;
    f32 mFadeLevel = 0.0f;
    f32 mShadowLevel = 1.0f;
    u32 mLightSet = 0;
    bool mRimLight = false;
    bool mFogEnable = true;
    cSceneLights mSceneLights;
    cVector mLastLightUpdatePosition;
    cVector mLastShadowDir;
    f32 mLastShadowLevel = 0.0f;
    s32 mLightUpdateCounter = 0;
    bool mShadowReceive = false;
    bool mCellMaskUpdateRequired = true;
    Visibility::CellMask mLastKnownCellMask;
    Visibility::CellMask mLightCellMask;
    cModelInstance* mpNext = nullptr;
    cModelInstance* mpPrev = nullptr;
    short mShadowMaterial = 0;
    cVector mShadowOffset;
    cVector mShadowScale;
    u16 mHiddenFlag = 0;
    u16 mDisableCullingFlag = 0;
    Visibility::Zone* mpContainingZone = nullptr;
    bool mShadowPrepass = false;
    short mShadowPrepassMaterial = -1;
    short mShadowPrepassResolveMaterial = -1;
    void* mShadowPrepassTextureMem = nullptr;
    s32 mShadowPrepassTexture = -1;
    // The file the instance is a client of.
    cPloskFileIdentifier mFileId;

    // Light searches so far are staggered by this class-wide counter.
    static inline u32 s_LightStagger = 0;
};

// Module-level settings.
extern u32 sModelInstanceLightUpdateInterval;
extern u32 sModelInstanceFXLightUpdateInterval;
extern f32 g_ShadowDistMin;
extern f32 g_ShadowDistMax;
extern f32 g_ShadowCullDistance;
extern f32 g_ShadowReach;
extern bool gDoVisibilityCull;
