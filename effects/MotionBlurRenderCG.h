// The screen motion-blur module: at initialisation it prepares the textures
// and materials of a screen-space blur (a screen copy, the "ET_mask_01" mask
// and a downsampled blur image) on the "FX" layer group, and its per-view
// render draws only when the blur amount is not 0, which nothing ever sets:
// the scene is drawn without motion blur. Its module name finds its place in
// start-up's name order, which gives the framework's call order.
#pragma once

#include "foundation/modules/Module.h"

class cMotionBlurRenderCG final : public iModule
{
public:
    static cMotionBlurRenderCG* GetSingleton();

    const char* GetpModuleName() const override { return "MotionBlurRenderCG"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult RenderUpdate(sRenderScene&, const cTime&) override { return eCALL_SUCCESS; }
    eCallResult Render(sRenderView& view, const cTime& time) override;
    void ModuleEnableStateChanged() override {}

    // The amount the blur is drawn with: the override when it is 0 or more.
    [[nodiscard]] f32 GetBlurAmount() const
    {
        return mBlurFactorOverride >= 0.0f ? mBlurFactorOverride : m_BlurFactor;
    }

    Jx::Allocator::ITaggedAllocator* m_pAllocator = nullptr;
    long m_ScreenTex = -1;
    short m_ScreenImageMat = -1;
    f32 m_BlurFactor = 0.0f;
    f32 mBlurFactorOverride = -1.0f;
    long mMaskTex = -1;
    long mBlurTex = -1;
    short mMaskMaterial = -1;
    short mBlurMaterial = -1;
    short mCopyBlurMaterial = -1;
    short mDebugMaterial = -1;
    u32 mNumPasses = 4;
    f32 mBlurScale = 0.005f;
    u32 mPassColour = 0x00808080u;

    static inline bool g_MotionBlurCG_enable = true;

private:
    cMotionBlurRenderCG() = default;
    static cMotionBlurRenderCG s_Singleton;
};
