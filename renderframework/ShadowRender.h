// The shadow renderer: a static render module with the shadow techniques of
// the 3-D world (quad, projected quad, box and projected geometry shadows),
// which the model managers call per object while they draw. The techniques
// come with the shadows' own work; until then every operation is counted and
// draws nothing, the box-shadow search finds no plane and no pre-pass
// texture is set up.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"

class cModelRender;

class ShadowRender final : public iModule
{
public:
    enum eCall : u32
    {
        kCallCreate,
        kCallNext,
        kCallDestroy,
        kCallSetupShadowPrepass,
        kCallReleaseShadowPrepass,
        kCallSetPrepassTextureMemory,
        kCallRenderQShadow,
        kCallRenderQProjectedShadow,
        kCallCalcShadowProj,
        kCallRenderStaticShadow,
        kCallRenderProjectedGeometryShadow,
        kCallCount,
    };

    static ShadowRender* GetSingleton();
    // The start of a rendered frame; shadows make their regions here once
    // they exist. Frames begun so far.
    static void BeginFrame() { ++s_FramesBegun; }
    static u32 GetFramesBegun() { return s_FramesBegun; }

    const char* GetpModuleName() const override { return "ShadowRender"; }

    bool Create(bool flag, bool shadowprepass);
    bool Next();
    bool Destroy();
    bool SetupShadowPrepass(short& aResolveMat, short& aRenderMat, s32& aShadowTex);
    void ReleaseShadowPrepass(short& aResolveMat, short& aRenderMat, s32& aShadowTex);
    bool SetPrepassTextureMemory(s32 lTexture);
    void RenderQShadow(const sRenderView& view, const cMatrix& shadow_loc, const cVector& size,
                       const cVector& offset, short shadow_image, u32 shadow_colour,
                       bool ignoreOffset = false);
    void RenderQProjectedShadow(const sRenderView& view, const cVector& pos, const cVector& shadow_dir,
                                const cVector& size, short shadow_image, u32 shadow_colour);
    bool CalcShadowProj(const cMatrix& inst_mat, const cVector& shadow_origin, const cVector& shadow_size,
                        const cVector& shadow_dir, cMatrix& shadow_proj);
    void RenderStaticShadow(const sRenderView& view, const cVector& light, cModelRender& model,
                            const cMatrix& obj_to_world, const cBound& box, const cVector& lit_point,
                            cMatrix& shadowRender);
    void RenderProjectedGeometryShadow(const sRenderView& view, const cVector& light, cModelRender& model,
                                       const cMatrix& obj_to_world, const cBound& clipBounds,
                                       const cVector& lit_point, u32 shadow_colour);

    short GetDynamicShadowImage() const { return dynamic_shadow_image; }
    short GetBlobShadowImage() const { return blob_shadow_image; }
    short GetSquareShadowImage() const { return square_shadow_image; }
    short GetDynamicShadowPrepassImage() const { return dynamic_shadowprepass_image; }
    void SetDynamicShadowPrepassImage(short material) { dynamic_shadowprepass_image = material; }

    // The stand-in's record: calls made so far, by kind.
    u32 GetCallCount(eCall call) const { return call < kCallCount ? mCalls[call] : 0; }
    void ResetCallCounts();

private:
    ShadowRender() = default;
    void Count(eCall call) { ++mCalls[call]; }

    static ShadowRender s_Singleton;
    static inline u32 s_FramesBegun = 0;
    short dynamic_shadow_image = -1;
    short blob_shadow_image = -1;
    short square_shadow_image = -1;
    short dynamic_shadowprepass_image = -1;
    u32 mCalls[kCallCount] = {};
};
