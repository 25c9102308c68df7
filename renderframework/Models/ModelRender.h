// The drawable form of one loaded model block.
//
// Building: BuildModel checks the relocated block, takes its bounds and
// level-of-detail radii, registers its textures (in the resource context of
// the stream buffer that holds it) and queues it for preparation. Preparation
// turns one file material per step into an animated-material slot and tunes
// the slot's base material; Update, called first in every main-loop pass,
// spends 2 ms of the millisecond clock on the queue and at least one step (in
// lockstep, where the clock stands still, the whole queue). The stream waits
// for an empty queue (IsPrepareComplete) before it finishes a load.
//
// Drawing: the draw family walks the sub-models, picks a level, culls against
// the active region's culling matrices and hands each visible primitive with
// its matrices, lights and fog to the material shower. Every member answers
// false only when the model is not drawable (built, prepared, enabled). A
// material without an animated-material slot (none was free) is not drawn.
// Matrices, lights, fog and shadow projections are added to the frame once
// per draw (once per sub-model for rigid animation) and only when something
// is visible. Copies of instanced geometry go as one list primitive in
// Render, one by one in the other members.
//
// Main thread only, draws between Scene::Begin and Scene::End. The
// preparation queue and the per-draw copy tables are shared by every model.
#pragma once

#include "foundation/core/ConsolePtr.h"
#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Camera.h"
#include "renderframework/Models/FileGeom.h"
#include "shadercore/Scene.h"

class cSceneLights;
class Fogmap;

class cModelRender
{
public:
    enum eTYPE : u32
    {
        eTYPE_NORMAL = 0,
        eTYPE_FADE = 1,
    };

    static constexpr f32 kBoundEmpty = 3.4028235e38f;
    static constexpr u32 kMaxCopies = ModelFile::kMaxInstances;

    // Class-wide set-up: the allocator of the handle blocks; the two unused
    // materials of the game (in resource context 0).
    static void AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    static void AppDeInit();
    static void GameInit();
    static void GameDeInit();

    cModelRender();
    cModelRender(const cModelRender&) = delete;
    cModelRender& operator=(const cModelRender&) = delete;
    ~cModelRender();

    void Init(const char* name, const char* group, long base_layer, eTYPE type, bool);
    void SetLODMax(float value)
    {
        lod_max = value;
        lod_max2 = value * value;
    }

    // Checks the relocated block and queues it (or prepares it at once when
    // preparation is not asynchronous).
    void BuildModel(void* data, unsigned long size, const char* name, void* instance_id);
    // One material; true when nothing is left to prepare.
    bool ContinuePrepare();
    static void Update();
    static bool IsPrepareComplete() { return first_preparing_model == nullptr; }
    void Clean();

    bool IsLoaded(bool evenWhilePreparing) const
    {
        return loaded_ok && (evenWhilePreparing || mPrepareState == -1);
    }
    bool IsDrawable() const { return mDrawEnableFlag && mPrepareState == -1; }
    // The model's materials, and the animated-material slot of one (0 for none).
    u32 GetMaterialCount() const { return mMaterials; }
    u16 GetMaterialSlot(u16 index) const { return SlotOf(index); }
    FileGeomModelGroup GetModel() const;
    u32 GetSubmodels() const;
    const Bytes::ConsoleImage& GetImage() const { return mImage; }

    unsigned long FindLOD(const cMatrix& aInstMat, const cCamera& aLodCam, const cBound& bounds,
                          const cVector* centre) const;
    bool DistanceCull(const cMatrix& aInstMat, const cCamera& aLodCam) const;
    u32 SetFrameMask(unsigned long frame_mask);

    // The draw family.
    bool Render(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                const cSceneLights* aLights, const Fogmap* fogmap, u32 aFlags,
                const cMatrix* lpAltRenderMat = nullptr, const cMatrix* apShadowMapProjMat = nullptr,
                s32 aShadowMapTex = -1);
    bool RenderFade(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                    const cSceneLights* aLights, u32 aColour, u32 aFlags,
                    const cMatrix* lpAltRenderMat = nullptr, const cMatrix* apShadowMapProjMat = nullptr,
                    s32 aShadowMapTex = -1);
    bool RenderFadeFog(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                       const cSceneLights* aLights, u32 aColour, const Fogmap& fogmap, u32 aFlags,
                       const cMatrix* lpAltRenderMat = nullptr, const cMatrix* apShadowMapProjMat = nullptr,
                       s32 aShadowMapTex = -1);
    bool RenderLit(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                   const cSceneLights& aLights, u32 aFlags, const cMatrix* lpAltRenderMat = nullptr,
                   const cMatrix* apShadowMapProjMat = nullptr, s32 aShadowMapTex = -1);
    bool RenderLitFade(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                       const cSceneLights& aLights, u32 aColour, u32 aFlags,
                       const cMatrix* lpAltRenderMat = nullptr, const cMatrix* apShadowMapProjMat = nullptr,
                       s32 aShadowMapTex = -1);
    bool RenderFogLit(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                      const cSceneLights& aLights, const Fogmap& fogmap, u32 aFlags,
                      const cMatrix* lpAltRenderMat = nullptr, const cMatrix* apShadowMapProjMat = nullptr,
                      s32 aShadowMapTex = -1);
    bool RenderFogLitFade(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                          const cSceneLights& aLights, u32 aColour, const Fogmap& fogmap, u32 aFlags,
                          const cMatrix* lpAltRenderMat = nullptr,
                          const cMatrix* apShadowMapProjMat = nullptr, s32 aShadowMapTex = -1);
    bool RenderFlat(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam, u32 aColour,
                    u32 aFlags, const cMatrix* lpAltRenderMat = nullptr);
    // aRigidBones: one bone matrix per sub-model.
    bool RenderRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones, const cCamera& aLodCam,
                              const cSceneLights* aLights, u32 aColour, u32 aFlags,
                              const cMatrix* lpAltRenderMat = nullptr,
                              const cMatrix* apShadowMapProjMat = nullptr, s32 aShadowMapTex = -1);
    bool RenderLitRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones,
                                 const cCamera& aLodCam, const cSceneLights& aLights, u32 aFlags,
                                 const cMatrix* lpAltRenderMat = nullptr,
                                 const cMatrix* apShadowMapProjMat = nullptr, s32 aShadowMapTex = -1);
    bool RenderFogRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones,
                                 const cCamera& aLodCam, const cSceneLights* aLights, u32 aColour,
                                 const Fogmap& fogmap, u32 aFlags, const cMatrix* lpAltRenderMat = nullptr,
                                 const cMatrix* apShadowMapProjMat = nullptr, s32 aShadowMapTex = -1);
    bool RenderFogLitRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones,
                                    const cCamera& aLodCam, const cSceneLights& aLights, const Fogmap& fogmap,
                                    u32 aFlags, const cMatrix* lpAltRenderMat = nullptr,
                                    const cMatrix* apShadowMapProjMat = nullptr, s32 aShadowMapTex = -1);
    // Skinned: the palette (in the frame), the blend-shape weights (128) and
    // the clip bounds the caller built.
    bool RenderSkin(const cMatrix& aRenderMat, const cMatrix& aInstMat, u32 aLod, const cSceneLights* aLights,
                    u32 aColour, const cMatrix* aMatrixPalette, const float* aBlendshapeFactor,
                    const cBound& aClipBounds, u32 aFlags, const cMatrix* lpAltRenderMat = nullptr,
                    const cMatrix* apShadowMapProjMat = nullptr, s32 aShadowMapTex = -1);
    bool RenderLitSkin(const cMatrix& aRenderMat, const cMatrix& aInstMat, u32 aLod,
                       const cSceneLights& aLights, const cMatrix* aMatrixPalette,
                       const float* aBlendshapeFactor, const cBound& aClipBounds, u32 aFlags,
                       const cMatrix* lpAltRenderMat = nullptr, const cMatrix* apShadowMapProjMat = nullptr,
                       s32 aShadowMapTex = -1);
    bool RenderLitFadeSkin(const cMatrix& aRenderMat, const cMatrix& aInstMat, u32 aLod,
                           const cSceneLights& aLights, u32 aColour, const cMatrix* aMatrixPalette,
                           const float* aBlendshapeFactor, const cBound& aClipBounds, u32 aFlags,
                           const cMatrix* lpAltRenderMat = nullptr,
                           const cMatrix* apShadowMapProjMat = nullptr, s32 aShadowMapTex = -1);
    bool RenderFlatSkin(const cMatrix& aRenderMat, const cMatrix& aInstMat, u32 aLod, u32 aColour,
                        const cMatrix* aMatrixPalette, const float* aBlendshapeFactor,
                        const cBound& aClipBounds, u32 aFlags);
    bool RenderFogSkin(const cMatrix& aRenderMat, u32 aLod, const cSceneLights* aLights, u32 aColour,
                       const Fogmap& fogmap, const cMatrix* aMatrixPalette, const float* aBlendshapeFactor,
                       const cBound& aClipBounds, u32 aFlags, const cMatrix* lpAltRenderMat = nullptr,
                       const cMatrix* apShadowMapProjMat = nullptr, s32 aShadowMapTex = -1);

    // Shadow receiving: the base primitives drawn again with the shadow material.
    bool RenderShadow(const cMatrix& viewproj, const cMatrix& aInstMat, const cMatrix& shadowproj,
                      short shadow_material, const cBound& shadow_bounds, u32 shadow_colour,
                      const Fogmap* fogmap);
    bool RenderWorldShadow(const cMatrix& viewproj, const cMatrix& shadowproj, short shadow_material,
                           const cBound& shadow_bounds, u32 shadow_colour, const Fogmap* fogmap);
    bool RenderWorldVerticalShadow(const cMatrix& viewproj, const cMatrix& shadowproj,
                                   const cBound& shadow_bounds, short shadowmat, u32 shadow_colour);
    // Silhouettes: flat in one colour with the given material, the least
    // detailed level of every group, no visibility test.
    bool RenderSilhouette(const cMatrix& aRenderMat, short material, u32 aColour, u32 aFlags);
    bool RenderSilhouetteSkin(const cMatrix& aRenderMat, short material, const cMatrix* aMatrixPalette,
                              const float* aBlendshapeFactor, u32 aFlags, u32 aColour = 0x80808080u);
    bool RenderSilhouetteRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones, short material,
                                        u32 aFlags, u32 aColour = 0x80808080u);

    // The primitive to draw for a blend-shaped primitive: a frame copy with
    // every shape of weight magnitude above 0.01 applied, or the stored one.
    const PRIMITIVE_HEADER* ApplyBlendshapePrimitive(const FilePrim& prim, const float* blendshapeFactor,
                                                     const u8* morphTargetIndex) const;
    static cMatrix InvertLightingTransform(const cMatrix& m);

    // Fields, as the framework reads them.
    cBound bounds;
    cVector center;
    const cMatrix* xform = nullptr;
    bool loaded = false;
    bool loaded_ok = false;
    bool mDrawEnableFlag = false;
    bool mHasSoftDiffuse = false;
    bool mShadowMappable = false;
    s32 base_layer = 0; // 27 bits
    f32 scale = 1.0f;
    f32 radius = 0.0f;
    f32 lod_radius = 0.0f;
    f32 lod_max = 0.5f;
    f32 lod_max2 = 0.25f;
    u32 lods = 0;
    void* header = nullptr;
    s32 filesize = 0;
    const char* name = nullptr;
    const char* texpath = "";
    const char* pContextName = nullptr;
    u32 mSceneID = 0;
    u16* vraner = nullptr;
    s32* texture = nullptr;
    eTYPE type = eTYPE_NORMAL;
    const cBound* bounds_xyz16 = nullptr;
    s32 mPrepareState = -1;
    cModelRender* mNextPreparing = nullptr;
    u32 mContext = 0;
    u32 mModulateColor = 0;
    void* mapInstanceID = nullptr;
    u16 shaderVariantSet = 0xFFFF;
    u16 shaderVariantNext = 0;

    static Jx::Allocator::ITaggedAllocator* pAllocator;
    static short untex_image;
    static short xray_image;
    static cModelRender* first_preparing_model;
    static bool gbShouldPrepareAsync;
    static bool modeltex_usecontext;

private:
    struct DrawSpec;
    bool Draw(const DrawSpec& spec);
    bool DrawSkin(const DrawSpec& spec);
    bool DrawShadow(const cMatrix& viewproj, const cMatrix* aInstMat, const cMatrix& shadowproj,
                    short material, const cBound& shadow_bounds, u32 colour, const Fogmap* fogmap, bool world,
                    bool vertical);
    void Unqueue();
    // The animated-material slot of a material; 0 (not drawn) when it has none.
    u16 SlotOf(u16 index) const { return index < mMaterials && vraner != nullptr ? vraner[index] : 0; }

    u32 mHandleBlockBytes = 0;
    u32 mTextures = 0;
    u32 mMaterials = 0;
    Bytes::ConsoleImage mImage;
};
