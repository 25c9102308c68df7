// The shadow renderer: a static render module with the shadow techniques of
// the 3-D world, which the model managers call per object while they draw:
// - quad shadows: a blob ("shadow") or square ("shadow_square") quad laid on
//   the ground under the object, sized and turned by its box;
// - projected quad shadows: the same quad where the object's position
//   projects onto the ground along the light;
// - box shadows: the object's silhouette drawn from the light into the
//   128 x 128 "DynamicShadow" texture (between Create and Destroy, one at a
//   time), with a projection that maps world points onto it; FindBoxShadow
//   picks the box face that makes the smallest shadow plane;
// - projected geometry shadows: the object's geometry flattened onto the
//   ground along the light in a darkening material.
//
// BeginFrame makes the frame's "shadow" region first, before the views take
// theirs; when the frame has no region left, or its frame-buffer area no room
// for the region apart from the frame's others (the region would be kept over
// the frame's pixels and show in it), it makes none and that frame's
// silhouettes are refused (counted and traced; quad shadows need no region).
// A shadow whose projection would divide by a light parallel to its plane or
// by a box side of no size is refused. Main thread only.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"

class cModelRender;
struct sRenderView;

class ShadowRender final : public iModule
{
public:
    static constexpr s32 SHADOW_XSIZE = 128;
    static constexpr s32 SHADOW_YSIZE = 128;
    static constexpr f32 PSM_PIXEL_SIZE = 1.0f;
    static constexpr u32 AXIS_X_MASK = 1;
    static constexpr u32 AXIS_Y_MASK = 2;
    static constexpr u32 AXIS_Z_MASK = 4;
    static constexpr u32 AXIS_ALL_MASK = 7;
    static constexpr f32 geometry_zbias = 0.4f;
    static constexpr f32 g_ShadowMapBias = 0.06f;
    static constexpr f32 kFaceTolerance = 0.001f;
    // Below it a light along the shadow plane or a side of the box makes no
    // projection.
    static constexpr f32 kProjectionTolerance = 0.0001f;
    static inline bool g_EnableShadowPrepass = true;

    static ShadowRender* GetSingleton();
    // The start of a rendered frame (inside the scene's frame): the "shadow"
    // region and the clear primitives. Frames begun so far.
    static void BeginFrame();
    static u32 GetFramesBegun() { return s_FramesBegun; }

    const char* GetpModuleName() const override { return "ShadowRender"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult Init() override;
    eCallResult DeInit() override;

    // A silhouette: false when the module is disabled, one is active or the
    // frame has no "shadow" region.
    bool Create(bool flag, bool shadowprepass);
    bool Next();
    // True when a silhouette was active; it ends and is counted.
    bool Destroy();
    // A 128 x 128 texture named from the field's console address and its two
    // materials.
    bool SetupShadowPrepass(short& aResolveMat, short& aRenderMat, s32& aShadowTex);
    void ReleaseShadowPrepass(short& aResolveMat, short& aRenderMat, s32& aShadowTex);
    // Frame memory for a prepass texture; false (counted) when there is none.
    bool SetPrepassTextureMemory(s32 lTexture);

    void RenderQShadow(const sRenderView& view, const cMatrix& shadow_loc, const cVector& size,
                       const cVector& offset, short shadow_image, u32 shadow_colour,
                       bool ignoreOffset = false);
    void RenderQProjectedShadow(const sRenderView& view, const cVector& pos, const cVector& shadow_dir,
                                const cVector& size, short shadow_image, u32 shadow_colour);
    // The projection of points onto the frame's y = 0 plane along
    // shadow_dir, as (u, depth, v) with u, v in 0-1 across the size; false
    // (identity) when the light runs along the plane or a size is below the
    // tolerance.
    bool CalcShadowProj(const cMatrix& inst_mat, const cVector& shadow_origin, const cVector& shadow_size,
                        const cVector& shadow_dir, cMatrix& shadow_proj);
    // The box face of smallest shadow plane seen from `light` (the direction
    // towards the light) among the axes of axis_mask; false (axis 0,
    // identity) when there is none.
    bool FindBoxShadow(const cVector& light, const cBound& box, const cMatrix& obj_to_world, u32 axis_mask,
                       cMatrix& shadow_proj, u32& shadow_axis);
    // Whether a receiver whose bounds are `bounds` lies wholly off the shadow
    // texture's square once carried by to_shadow (its object space to the
    // shadow projection): it then reads only the clear border and the
    // receiving pass would leave its pixels as they are. Empty bounds answer
    // false.
    static bool MissesShadowSquare(const cBound& bounds, const cMatrix& to_shadow);
    // shadowRender scaled to the shadow texture's texels, biased in depth.
    void GetProjectedXForm(const cMatrix* shadowRender, cMatrix* shadow_xform) const;
    void RenderStaticShadow(const sRenderView& view, const cVector& light, cModelRender& model,
                            const cMatrix& obj_to_world, const cBound& box, const cVector& lit_point,
                            cMatrix& shadowRender);
    void RenderProjectedGeometryShadow(const sRenderView& view, const cVector& light, cModelRender& model,
                                       const cMatrix& obj_to_world, const cBound& clipBounds,
                                       const cVector& lit_point, u32 shadow_colour);
    // The silhouettes of animated models: a skinned model's through its
    // palettes and blend-shape weights, or (rigidAnimationFlag) a rigidly
    // animated one's through its sub-models' matrices. The object shadow
    // draws into the active silhouette through shadowRender's texture
    // matrix; the projected one flattens onto the ground along the light.
    // Silhouettes draw every sub-model's least detailed level without a
    // visibility test, so the level of detail and the clip bounds are not
    // read.
    void RenderObjectShadow(const sRenderView& view, cModelRender& model, const cMatrix& obj_to_world,
                            const cBound& clipBounds, const cMatrix* aRigidStack,
                            const cMatrix* aSkinnedPalettes, const float* aWeights, u32 aLod,
                            const cMatrix& shadowRender, bool rigidAnimationFlag);
    void RenderProjectedSkinnedGeometryShadow(const sRenderView& view, const cVector& light,
                                              cModelRender& model, const cMatrix& obj_to_world,
                                              const cBound& clipBounds, const cMatrix* aRigidStack,
                                              const cMatrix* aSkinnedPalettes, const float* aWeights,
                                              u32 aLod, u32 shadow_colour, bool rigidAnimationFlag);
    short GetSilhouetteFill() const { return silhouette_fill; }
    short GetSilhouetteClear() const { return silhouette_clear; }
    short GetSilhouetteClearEdge() const { return silhouette_clear_edge; }
    short GetGeometryShadowFill() const { return geom_shadow_fill; }

    // The quad shadow's four corners (strip order), before it is drawn.
    void QuadShadowCorners(const cMatrix& shadow_loc, const cVector& size, const cVector& offset,
                           bool ignoreOffset, cVector out[4]) const;
    // The ground projection along the light, as the projected shadows use it.
    static cMatrix GroundProjection(const cVector& shadow_dir);

    short GetDynamicShadowImage() const { return dynamic_shadow_image; }
    short GetBlobShadowImage() const { return blob_shadow_image; }
    short GetSquareShadowImage() const { return square_shadow_image; }
    short GetDynamicShadowPrepassImage() const { return dynamic_shadowprepass_image; }
    void SetDynamicShadowPrepassImage(short material) { dynamic_shadowprepass_image = material; }
    long GetSilhouetteRegion() const { return silhouette_region; }
    bool IsActive() const { return active; }
    u32 GetShadowCount() const { return shadow_count; }
    // Frames that had no region left for "shadow", frames whose frame-buffer
    // area had no room for it apart from their other regions, and silhouettes
    // refused for either.
    u32 GetRegionlessFrames() const { return mRegionlessFrames; }
    u32 GetCrampedFrames() const { return mCrampedFrames; }
    u32 GetRefusedSilhouettes() const { return mRefusedSilhouettes; }
    u32 GetPrepassAllocCount() const { return shadow_prepass_alloc_count; }
    u32 GetPrepassFailCount() const { return shadow_prepass_fail_count; }

    f32 qblob_yshift = 0.1f;

private:
    ShadowRender() = default;
    void StartFrame();
    void DrawQuad(const sRenderView& view, const cVector corners[4], short shadow_image, u32 shadow_colour);
    f32 FindShadowPlane(const cVector p[8], u32 plane_mask, bool lit_face, const cVector v[8],
                        cVector shadow_quad[4]) const;

    static ShadowRender s_Singleton;
    static inline u32 s_FramesBegun = 0;

    u32 shadow_prepass_alloc_count = 0;
    u32 shadow_prepass_fail_count = 0;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    s32 dynamic_shadow_tex = -1;
    long silhouette_region = -1;
    long original_region = -1;
    short dynamic_shadow_image = -1;
    short silhouette_fill = -1;
    short silhouette_clear = -1;
    short silhouette_clear_edge = -1;
    short silhouette_fill_prepass = -1;
    short silhouette_clear_prepass = -1;
    short silhouette_clear_edge_prepass = -1;
    short dynamic_shadowprepass_image = -1;
    bool mCurrentShadowIsPrepass = false;
    short blob_shadow_image = -1;
    short square_shadow_image = -1;
    short geom_shadow_fill = -1;
    short geom_shadow_fill_main = -1;
    short geom_shadow_fill_preview = -1;
    bool active = false;
    u32 shadow_count = 0;
    u32 mRegionlessFrames = 0;
    u32 mCrampedFrames = 0;
    u32 mRefusedSilhouettes = 0;
    const unsigned long* mClearPrim = nullptr;
    const unsigned long* mClearEdgePrim = nullptr;
};
