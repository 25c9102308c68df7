/*
 * Registers the textures and materials of a screen blur in Init and gives them back in DeInit,
 * with the singleton holding the handles in between. The Material helper sets the state that the
 * five materials share, and Init adds what single ones need. Render draws nothing and reports
 * success.
 */
#include "effects/MotionBlurRenderCG.h"

#include "effects/TarskRenderRelease.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"

cMotionBlurRenderCG cMotionBlurRenderCG::s_Singleton;

namespace
{

using EMM = EngineMaterialManager;
using TarskRender::Release;

constexpr short kLayer = 3;
constexpr u32 kAlphaKept = 0xFF000000u;

// A material of the blur on layer 3 of "FX": no depth write, test always.
short Material(long texture, u32 id, eBlendMode blend, u32 frameMask)
{
    const short m = LayerManager::_Register_Material(texture, LayerManager::GROUP_DEFAULT_FX, kLayer, id, 0,
                                                     LayerManager::LT_TRANSPARENT, nullptr);
    // Callers test for a handle of 0 or more before setting further state, so a failed
    // registration is turned into -1.
    if (m == EMM::INVALID_MATERIAL_HANDLE)
        return -1;
    EMM::SetZWriteEnable(m, false);
    EMM::SetZTestMode(m, ZDEPTHTEST_ALWAYS);
    EMM::SetAlphaMode(m, blend);
    // A mask of 0 leaves the frame mask as registered; only the material that copies alpha asks
    // for that.
    if (frameMask != 0)
        EMM::SetFramemask(m, frameMask);
    return m;
}

// The materials' own ids ("MBL" and the resource's number).
constexpr u32 Id(u32 n)
{
    // n must stay below 256 to keep the tag intact: Id(3) is 0x4D424C03.
    return 0x4D424C00u | n;
}

} // namespace

cMotionBlurRenderCG* cMotionBlurRenderCG::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cMotionBlurRenderCG::Init()
{
    m_ScreenTex = EngineTextureManager::Register_TextureUnBound("MotionBlur", 1);
    m_ScreenImageMat = Material(m_ScreenTex, Id(1), BLENDMODE_COPYRGB, kAlphaKept);
    if (m_ScreenImageMat >= 0)
        EMM::SetTextureColourComponent(m_ScreenImageMat, static_cast<TextureColorComponent>(0));
    mMaskTex = EngineTextureManager::Register_Texture("ET_mask_01", 0xC0000);
    mMaskMaterial = Material(mMaskTex, Id(2), BLENDMODE_COPYALPHA, 0);
    mBlurTex = EngineTextureManager::Register_TextureUnBound("MotionBlurDownsampled", 1);
    mBlurMaterial = Material(mBlurTex, Id(3), BLENDMODE_SRCALPHA, kAlphaKept);
    // The mask is this material's own texture; the blurred image is added below as pass texture 1.
    mCopyBlurMaterial = Material(mMaskTex, Id(4), BLENDMODE_SRCALPHA, kAlphaKept);
    if (mCopyBlurMaterial >= 0)
    {
        EMM::RegisterPassTexture(mCopyBlurMaterial, static_cast<u32>(mBlurTex), 1);
        EMM::SetPixelShaderHandle(mCopyBlurMaterial,
                                  Scene::GetPixelShaderHandle(static_cast<Scene::SHADERTYPE>(23), 0));
    }
    mDebugMaterial = Material(mBlurTex, Id(5), BLENDMODE_SRCALPHA, kAlphaKept);
    m_BlurFactor = 0.0f;
    mNumPasses = 4;
    mBlurScale = 0.005f;
    mPassColour = 0x00808080u;
    // A negative override is inactive, so GetBlurAmount returns m_BlurFactor, here 0.
    mBlurFactorOverride = -1.0f;
    return eCALL_SUCCESS;
}

eCallResult cMotionBlurRenderCG::DeInit()
{
    // Each material is released before the texture it was registered with.
    Release(mDebugMaterial);
    Release(mCopyBlurMaterial);
    Release(m_ScreenImageMat);
    Release(m_ScreenTex);
    Release(mMaskMaterial);
    Release(mMaskTex);
    Release(mBlurMaterial);
    Release(mBlurTex);
    return eCALL_SUCCESS;
}

eCallResult cMotionBlurRenderCG::Render(sRenderView&, const cTime&)
{
    // Only a full view with the switch on and an amount other than 0 would
    // be blurred; nothing sets an amount, and the blur's passes are not part
    // of this program.
    return eCALL_SUCCESS;
}
