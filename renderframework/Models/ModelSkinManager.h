// The skinned-model manager: a static render module that draws the
// characters and every other bone-animated model.
//
// A skin is a streaming-asset client of one model file whose pose comes each
// frame from the render-data bridge: a bone variable ("cSkinBones") and a
// blend-shape variable ("cSkinBlendShapes") on the skin's node, written by
// the simulation. Model bones and morph targets are matched to the
// variable's "BONES" and "WEIGHTS" arrays by name once a load; each view the
// skin builds a matrix palette for the graphics processor, bounds that follow
// its animated bones, finds its lights, draws itself with the skinned (or
// rigid) members of the draw family and casts its shadow. Subordinate skins
// are extra models that follow a parent skin's bones.
//
// The bone map is disc data: what the skin reads of it is checked at each
// load (ModelSkin::Inspect) and a level whose palette cannot be built, or is
// smaller than a bone its primitives name, is not drawn. The bone data is
// read only as far as the variable holds it; a model bone whose matrix the
// variable does not hold this frame takes bone 0 (the origin without bones).
//
// Its render waits for the fog-map renderer and the model instance manager:
// until both have run in the pass it answers eCALL_DEFER. The movie player
// disables it while a movie plays. Skins come from a slot pool of 64 that
// falls back to the heap; creation without memory answers null. Every
// setter ignores a null skin. Main thread only.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/modules/Module.h"
#include "renderframework/Lights.h"
#include "renderframework/Memory/SlotAllocator.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Models/ModelSkinData.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"
#include "streaming/PloskAssetClient.h"
#include "streaming/PloskFileIdentifier.h"
#include "streaming/ZoneVisibility.h"

class cModelSkin;
class cModelSkinBase;
class cModelSkinSubordinate;
class cPruvoReader;
struct sRenderScene;
struct sRenderView;

class cModelSkinAsset final : public cPloskAssetClient
{
public:
    bool OnLoad(void* apData, u32 aSize, const cPloskFileIdentifier* apID) override;
    bool OnUnLoad(void* apData, u32 aSize, const cPloskFileIdentifier* apID) override;
    bool OnRelocate(void* apData, u32 aSize, const cPloskFileIdentifier* apID) override;
    bool IsLoaded() const override { return mpData != nullptr; }

    cModelSkinBase* mpSkinBase = nullptr;
    cModelSkin* mpSkin = nullptr; // null for a subordinate
    cPruvoReader* const* mppPruvoBoneReader = nullptr;
    cPloskFileIdentifier mFileId;
};

class cModelSkinBase
{
public:
    static constexpr u8 kNoWeight = 127;

    cModelSkinBase();
    cModelSkinBase(const cModelSkinBase&) = delete;
    cModelSkinBase& operator=(const cModelSkinBase&) = delete;
    virtual ~cModelSkinBase();

    void InitBase();
    void DeInitBase();
    // Model bone i takes entry i of the bone variable's "BONES" array that
    // bears its name; a name not found takes 0 and, unless tolerated, marks
    // the skin mismatched. False without bones or reader.
    bool BuildBoneMappingTable(cPruvoReader* apPruvoBoneReader, bool handleMismatchedBones);
    // Morph target i takes the weight of the "WEIGHTS" entry of its name, 127
    // when not found; true at once without morph targets, reader or names.
    bool BuildBlendShapeMappingTable(cPruvoReader* apPruvoBlendShapeReader);
    // The palette of the level, in the frame: bone matrices carried by xform
    // and the view's render matrix (and, with a projected shadow, a second
    // block through the shadow's projection). False when nothing was built.
    bool BuildBoneMatrices(const cSkinBones& bones, u32 boneCount, const cMatrix& xform, u32 lod,
                           Scene::BonePalettes& out, const sRenderView& view, const cMatrix* shadowProj);
    // One matrix per sub-model (at most 256).
    void BuildRigidMatrices(const cSkinBones& bones, u32 boneCount, cMatrix* apDest) const;
    // Weights in model order from weights in the variable's order.
    void MapBlends(const cSkinBlendShapes& anim, cSkinBlendShapes& out) const;
    // The host address of a palette built in the frame.
    static const cMatrix* PaletteOf(const Scene::BonePalettes& palettes, u32 block = 0);

    cModelRender mModel;
    cModelRender* mpFadeModel = nullptr;
    cModelSkinAsset mAsset;
    u16 mResolvedFlag = 0;
    u16 mMismatchFlag = 0;
    u8 mIdxRemap[ModelFile::kMaxBones] = {};
    u8 mIdxBlendRemap[ModelFile::kMaxMorphTargets] = {};
    u32 mHiddenFlag = 0;
    // What the last load's bone map allows.
    ModelSkin::sLayout mLayout;
};

class cModelSkinManager final : public iModule
{
public:
    enum eLightingType : u32
    {
        eNONE = 0,
        eFLAT = 1,
        eLIT = 2,
    };
    enum eShadowType : u32
    {
        eNOSHADOW = 0,
        eQBLOB = 1,
        eBLOB = 2,
        ePROJECTED = 3,
        eQSQUARE = 4,
        eSQUARE = 5,
        ePROJECTEDGEOM = 6,
    };

    static constexpr u32 kSlots = 64;
    static constexpr u32 kMaxCollected = 256;

    static cModelSkinManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelSkinManager"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult RenderUpdate(sRenderScene&, const cTime&) override { return eCALL_SUCCESS; }
    eCallResult Render(sRenderView& view, const cTime& time) override;

    // apModelName points at the model's resource identifier, whose first
    // (big-endian) word is the model file's name hash.
    cModelSkin* Create(const char* apModelName, unsigned long aBaseLayer);
    cModelSkinSubordinate* CreateSubordinate(const char* apModelName, cModelSkin& parent,
                                             const char* apHybridName);
    void Destroy(cModelSkin* apSkin);
    void Destroy(cModelSkinSubordinate* apSub);

    void SetHiddenFlag(cModelSkin* apSkin, unsigned long aBits);
    void SetHiddenFlag(cModelSkinSubordinate* apSub, unsigned long aBits);
    void SetRigidAnimationFlag(cModelSkin* apSkin, unsigned long aBits);
    void SetModulatedColor(cModelSkin* apSkin, u32 aColour);
    void SetFogEnable(cModelSkin* apSkin, bool aOn);
    void SetSpecularLevel(cModelSkin* apSkin, s32 aLevel);
    void SetWorldIndex(cModelSkin* apSkin, u32 aWorld);
    void SetFadeLevel(cModelSkin* apSkin, f32 aLevel);
    void SetClipScale(cModelSkin* apSkin, f32 aScale);
    void SetShadowLevel(cModelSkin* apSkin, f32 aLevel);
    // Takes only eFLAT.
    void SetLightingType(cModelSkin* apSkin, eLightingType aType);
    void SetShadowType(cModelSkin* apSkin, eShadowType aType);
    long SetBaseLayer(cModelSkin* apSkin, const char* apGroupName, long aBaseLayer);
    void SetNode(cModelSkin* apSkin, const char* apNodeName, const char* apBonesVarName,
                 const char* apBlendsVarName, const cTime& aTime);
    void SetClipLocator(cModelSkin* apSkin, const char* apNodeName, const char* apElementName,
                        const cTime& aTime);
    void SetLightLocator(cModelSkin* apSkin, const char* apNodeName, const char* apElementName,
                         const cTime& aTime);
    void SetShadowLocator(cModelSkin* apSkin, const char* apNodeName, const char* apElementName,
                          const cTime& aTime);
    void SetFadeEnable(cModelSkin* apSkin, bool aOn);

    const char* GetBoneName(const cModelSkin* apSkin, u32 aIndex) const;
    u32 GetMorphTargets(const cModelSkin* apSkin) const;
    const char* GetModelName(const cModelSkin* apSkin) const;
    cModelRender* GetpModel(cModelSkin* apSkin) const;
    cModelRender* GetpModel(cModelSkinSubordinate* apSub) const;
    bool IsBoneRemapValid(const cModelSkin* apSkin) const;
    bool IsBoneRemapValid(const cModelSkinSubordinate* apSub) const;
    Visibility::CellMask GetCellMask(const cModelSkin* apSkin) const;

    cModelSkin* GetSkins() const { return mpSkins; }
    cModelSkin* GetHiddenSkins() const { return mpHiddenSkins; }
    // Skins drawn by the last render (after culling).
    u32 GetCollected() const { return mCollected; }

    u32 mBlobColour = 0x80808080u;
    u32 mSilhouetteColour = 0x40000000u;
    f32 mMipmapBias = 0.0f;
    cModelSkin* mpDebugTarget = nullptr;

private:
    cModelSkinManager() = default;
    void LinkHead(cModelSkin* apSkin);
    void Unlink(cModelSkin* apSkin);
    bool Collect(sRenderView& view, cModelSkin& skin, bool cellCull, const Visibility::CellMask* visible);
    void DrawSkin(sRenderView& view, cModelSkin& skin);
    void DrawLitShadow(sRenderView& view, cModelSkin& skin, const Scene::BonePalettes& palettes,
                       const cMatrix* rigid, u32 lod);

    static cModelSkinManager s_Singleton;
    cModelSkin* mpSkins = nullptr;
    cModelSkin* mpHiddenSkins = nullptr;
    cSlotAllocator mAllocator;
    Jx::Allocator::ITaggedAllocator* mpBaseAllocator = nullptr;
    u32 mCollected = 0;
};

class cModelSkin final : public cModelSkinBase
{
public:
    cModelSkin();
    ~cModelSkin() override;

    void Init();
    void DeInit();
    long SetBaseLayer(const char* apGroupName, long aBaseLayer);
    void SetNode(const char* apNodeName, const char* apBonesVarName, const char* apBlendsVarName,
                 const cTime& aTime);
    void SetClipLocator(const char* apNodeName, const char* apElementName, const cTime& aTime);
    void SetLightLocator(const char* apNodeName, const char* apElementName, const cTime& aTime);
    void SetShadowLocator(const char* apNodeName, const char* apElementName, const cTime& aTime);
    void SetShadowType(cModelSkinManager::eShadowType aType);
    void ValidateModelSettings();
    // The pose of the frame: bone data, weights, clip, light and shadow
    // matrices and clip bounds. False when the skin cannot be drawn this frame.
    bool Update(cSkinBlendShapes& apBlends, cSkinBlendShapes& apAnimBlends, bool bLit, bool bShadow,
                const cTime& aTime);
    const cSceneLights* UpdateLighting(sRenderView& aView, cVector& shadowDir, f32& shadowLevel,
                                       bool updateLightCellMask);
    // The bones this frame's bone data holds (its count held to the variable).
    u32 BoneCount() const { return mCurrBoneCount; }
    bool IsFading() const
    {
        return mFadeLevel != 0.0f && mpFadeModel != nullptr && mpFadeModel->IsDrawable();
    }

    cPruvoReader* mpPruvoBoneReader = nullptr;
    cPruvoReader* mpPruvoBlendShapeReader = nullptr;
    cPruvoReader* mpClipLocatorReader = nullptr;
    cPruvoReader* mpLightLocatorReader = nullptr;
    cPruvoReader* mpShadowLocatorReader = nullptr;
    u32 mClipNodeIndex = 0;
    bool mAnimateFlag = false;
    bool mRigidAnimationFlag = false;
    u32 mRGBA = 0x80808080u;
    s32 mBaseLayer = 0;
    bool mFogEnable = true;
    u32 mWorldIndex = 0;
    f32 mFadeLevel = 0.0f;
    f32 mClipScale = 1.0f;
    f32 mShadowLevel = 1.0f;
    u32 mLightSet = cLight::LIGHTSET_GLOBAL;
    const char* mpGroupName = nullptr;
    const char* mpNodeName = nullptr;
    s32 mSpecularLevel = 0;
    cModelSkinManager::eLightingType mLightingType = cModelSkinManager::eNONE;
    cModelSkinManager::eShadowType mShadowType = cModelSkinManager::eNOSHADOW;
    u32 mTimeline = 0; // the game clock it is drawn on
    cSceneLights mSceneLights;
    const cSkinBones* mpCurrBones = nullptr;
    u32 mCurrBoneCount = 0;
    cMatrix mCurrClipLocation;
    cBound mCurrClipBounds;
    cMatrix mCurrLightLocation;
    cMatrix mCurrShadowLocation;
    const cMatrix* mpCurrCullMat = nullptr;
    const cSceneLights* mpSceneLights = nullptr;
    cMatrix mCurrShadowProj;
    cSkinBlendShapes mCurrBlends{};
    cSkinBlendShapes mCurrAnimBlends{};
    cVector mLastLightUpdatePosition;
    cVector mLastShadowDir;
    f32 mLastShadowLevel = 1.0f;
    s32 mLightUpdateCounter = 0;
    s32 mCellIndex = -1;
    Visibility::CellMask mLastKnownCellMask;
    Visibility::CellMask mLightCellMask;
    cModelSkin* mpNext = nullptr;
    cModelSkin* mpPrev = nullptr;
    cModelSkinSubordinate* mpSubordinates = nullptr;
    bool mShadowPrepass = false;
    short mShadowPrepassMaterial = -1;
    short mShadowPrepassResolveMaterial = -1;
    s32 mShadowPrepassTexture = -1;
    // The frame's view, shadow direction and level (faded by distance).
    sRenderView* mpCurrView = nullptr;
    cVector mCurrShadowDir;
    f32 mCurrShadowLevel = 0.0f;

    static inline u32 s_LightStagger = 0;
};

class cModelSkinSubordinate final : public cModelSkinBase
{
public:
    void Init();
    void AttachParent(cModelSkin& parent);
    void DetachParent();
    // Its weights from the parent's weights as read.
    void Update();

    cModelSkinSubordinate* mpNext = nullptr;
    cModelSkinSubordinate* mpPrev = nullptr;
    cModelSkin* mpParent = nullptr;
    Scene::BonePalettes mBonePalettes{};
    cSkinBlendShapes mCurrBlends{};
};

// Module-level settings.
extern u32 sModelSkinLightUpdateInterval;
extern u32 sModelSkinFXLightUpdateInterval;
extern bool gUseSubordinateLOD;
