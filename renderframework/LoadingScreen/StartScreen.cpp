#include "renderframework/LoadingScreen/StartScreen.h"

#include "foundation/core/FloatToInt.h"
#include "renderframework/LayerManager.h"
#include "renderframework/LoadingScreen/StartScreenModule.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

u32 gStartScreenDotColour = 0x80808080u;
float gStartScreenDotSpeed = 1.0f;

namespace
{
// The start screen's own material: nothing else shares it.
constexpr unsigned long kStartScreenMaterialId = 0x53545254;
} // namespace

cStartScreen* cStartScreen::GetSingleton()
{
    static cStartScreen s_StartScreen;
    return &s_StartScreen;
}

void cStartScreen::AppInit()
{
    mColour = gStartScreenDotColour;
    mDotCount = 1;
    mActiveFlag = 0;
    mGameStatePaused = false;
    // Straight down the -y axis from 7 units up.
    mCam = sCameraUpdate{};
    mCam.Pos.Set(0.1f, 7.0f, 0.05f, 0.0f);
    mCam.Up.Set(0.0f, 0.0f, 1.0f, 0.0f);
    mCam.Dir.Set(0.0f, -1.0f, 0.0f, 0.0f);
    mCam.Right.Set(1.0f, 0.0f, 0.0f, 0.0f);
    mCam.FovV = 25.0f;
    mCam.Near = 1.0f;
    mCam.Far = 1000.0f;
    mCam.Index = 2;
    mCam.ProjectionType = PERSPECTIVE;
    if (EngineMaterialManager::GetMaterial(mMaterial) == nullptr ||
        mMaterial == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        const u32 noTexture = EngineMaterialManager::GetTextureSource().GetBuiltInHandle(
            IEngineMaterialTextureSource::kNoTexture);
        mMaterial = LayerManager::_Register_Material(
            static_cast<long>(noTexture), LayerManager::GROUP_DEFAULT_DEBUG, 0, kStartScreenMaterialId, 0,
            LayerManager::LT_TRANSPARENT, nullptr);
        if (mMaterial != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        {
            EngineMaterialManager::SetTexturingEnable(mMaterial, false);
            EngineMaterialManager::SetAlphaMode(mMaterial, BLENDMODE_SRCALPHA);
        }
    }
    mTimeFirst = cTime();
    mTransitionedFlag = 0;
    mbBuilt = true;
}

void cStartScreen::Update()
{
    if (mActiveFlag == 0 || !Scene::IsRenderDone() || !Scene::Begin())
    {
        return;
    }
    mView.mRegionHandle =
        RenderRegionManager::Create("fullscreen", 0, 0, Screen::current_ScreenWidth,
                                    Screen::current_ScreenHeight, 0x36, -1, 7, 48, 800, 450);
    RenderRegionManager::SetActiveRenderRegion(mView.mRegionHandle);
    cRenderFrameWork::GetMe()->ViewInit(mView, &mCam);
    Render();
    Scene::End(false);
    ++mFramesRendered;
}

void cStartScreen::Next()
{
    ++mDotCount;
    Update();
}

void cStartScreen::Update(const cTime& time)
{
    if (mTimeFirst.m_Ticks == 0)
    {
        mTimeFirst = time;
        mDotFirst = mDotCount;
    }
    const s32 ticks = static_cast<s32>(static_cast<u32>(time.m_Ticks) - static_cast<u32>(mTimeFirst.m_Ticks));
    const s32 dots = FloatToS32(gStartScreenDotSpeed * (static_cast<float>(ticks) * 0.00025f));
    mDotCount = mDotFirst + static_cast<u32>(dots < 0 ? 0 : dots);
}

void cStartScreen::SetActiveFlag(unsigned long flag)
{
    mActiveFlag = static_cast<u32>(flag);
    if (flag == 0)
    {
        mTransitionedFlag = 1;
        cStartScreenModule::GetSingleton()->ScreenDisabledEvent();
    }
}
