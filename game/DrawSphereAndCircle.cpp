/*
 * Registers one transparent material and uses it to draw a flat circle at a fixed screen point.
 * The material handle and the module's disabled flag together decide whether Render does anything.
 */
#include "game/DrawSphereAndCircle.h"

#include "game/VarnetDisplayUtils.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"

namespace
{
constexpr unsigned long kMaterialId = 0x44534331u; // 'DSC1'
constexpr u32 kCircleColour = 0x80FFFFFFu;
} // namespace

DrawSphereAndCircle DrawSphereAndCircle::s_Singleton;

DrawSphereAndCircle* DrawSphereAndCircle::GetSingleton()
{
    return &s_Singleton;
}

eCallResult DrawSphereAndCircle::Init()
{
    const u32 noTexture =
        EngineMaterialManager::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture);
    mMaterial =
        LayerManager::_Register_Material(static_cast<long>(noTexture), LayerManager::GROUP_DEFAULT_DEBUG, 0,
                                         kMaterialId, 0, LayerManager::LT_TRANSPARENT, nullptr);
    // A failed registration is stored as -1, so DeInit and Render need only test the sign.
    if (mMaterial != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        EngineMaterialManager::SetAlphaMode(mMaterial, BLENDMODE_SRCALPHA);
        // Without depth tests or depth writes the circle shows over what is already drawn and does
        // not hide what comes later.
        EngineMaterialManager::SetZCompareEnable(mMaterial, false);
        EngineMaterialManager::SetZTestMode(mMaterial, ZDEPTHTEST_ALWAYS);
        EngineMaterialManager::SetZWriteEnable(mMaterial, false);
        EngineMaterialManager::SetFramemask(mMaterial, 0xff000000u);
        EngineMaterialManager::SetIsWrapping(mMaterial, 0, 0);
    }
    else
        mMaterial = -1;
    // quirk: the helper switches itself off; nothing switches it on again.
    mIsModuleDisabled = true;
    // Success is returned even when no material was registered; the module then just has nothing
    // to draw with.
    return eCALL_SUCCESS;
}

eCallResult DrawSphereAndCircle::DeInit()
{
    if (mMaterial >= 0)
        LayerManager::UnRegister_Material(mMaterial);
    // Back to -1, so a second DeInit releases nothing and Render returns early.
    mMaterial = -1;
    return eCALL_SUCCESS;
}

eCallResult DrawSphereAndCircle::Render(sRenderView& view, const cTime& time)
{
    (void)view, (void)time;
    if (mIsModuleDisabled || mMaterial < 0)
        return eCALL_SUCCESS;
    (void)VarnetDisplayUtils::DrawFlatCircle2D(kScreenX, kScreenY, kRadius, kCircleColour, kSubdivisions,
                                               mMaterial);
    return eCALL_SUCCESS;
}
