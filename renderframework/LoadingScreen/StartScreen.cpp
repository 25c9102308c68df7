/*
 * Draws a row of one to three square dots that fades in, and keeps the clock state behind it.
 * AppInit comes first: it resets that state and registers the material Render needs. Update(time)
 * turns elapsed ticks into a dot count and a fade factor, which Render only reads, so nothing
 * shows until time has moved past the first timed update. Update() wraps Render in a scene of its
 * own, while the module calls Render directly.
 */
#include "renderframework/LoadingScreen/StartScreen.h"

#include "foundation/core/FloatToInt.h"
#include "renderframework/LayerManager.h"
#include "renderframework/LoadingScreen/StartScreenModule.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

u32 gStartScreenDotColour = 0x80808080u;
float gStartScreenDotSpeed = 1.0f;

namespace
{
// The start screen's own material: nothing else shares it.
constexpr unsigned long kStartScreenMaterialId = 0x53545254;
// Float position and RGBA8 colour; a screen-space quad without culling or
// clipping.
constexpr unsigned long kDotFormat = 0x0A;
constexpr u32 kDotFlags = 0x8030;
// The dots in the region's pixels: squares of 8, 16 apart, the first 64 from
// the right edge, their bottom 40 above the region's.
constexpr float kDotSize = 8.0f;
constexpr float kDotStep = 16.0f;
constexpr float kDotRight = 64.0f;
constexpr float kDotBottom = 40.0f;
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
    // Up has to differ from the view direction, which runs along the y axis, so z serves as up.
    mCam.Up.Set(0.0f, 0.0f, 1.0f, 0.0f);
    mCam.Dir.Set(0.0f, -1.0f, 0.0f, 0.0f);
    mCam.Right.Set(1.0f, 0.0f, 0.0f, 0.0f);
    mCam.FovV = 25.0f;
    mCam.Near = 1.0f;
    mCam.Far = 1000.0f;
    mCam.Index = 2;
    mCam.ProjectionType = PERSPECTIVE;
    // A repeated AppInit keeps a handle that still resolves to a material. The dots carry only
    // position and colour, hence no texturing, and blending by source alpha makes the fade
    // visible.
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
    // A zero time means the clock has not started; the next timed update becomes its origin.
    mTimeFirst = cTime();
    mTransitionedFlag = 0;
    mFadeIn = 0.0f;
    mbBuilt = true;
}

void cStartScreen::Render()
{
    const RenderRegionManager::Region* region =
        RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion);
    if (mTransitionedFlag != 0 || mFadeIn <= 0.0f || region == nullptr ||
        EngineMaterialManager::GetMaterial(mMaterial) == nullptr)
    {
        return;
    }
    // The colour's alpha (0x80 is one) scaled by the fade.
    const u32 alpha = static_cast<u32>(FloatToS32(static_cast<float>(mColour >> 24) * mFadeIn));
    // With the default colour and a fade of 0.5 the alpha is 128 x 0.5 = 64, placed above the
    // unchanged 24 colour bits.
    const u32 colour = PS2_To_GXColor((mColour & 0x00FFFFFFu) | (alpha << 24));
    // Count 3 gives 3 dots and 4 gives 1; 0 is handled apart because 0 - 1 would wrap.
    const u32 dots = mDotCount == 0 ? 1 : (mDotCount - 1) % kShownDots + 1;
    // Pixels to the region's virtual units.
    const float ux = region->Virtual_xs > 0.0f ? 1.0f / region->Virtual_xs : 1.0f;
    const float uy = region->Virtual_ys > 0.0f ? 1.0f / region->Virtual_ys : 1.0f;
    // At two pixels per virtual unit ux is 0.5, so the row starts 32 units from the right edge.
    const float x0 = static_cast<float>(region->VirtualWidth) - kDotRight * ux;
    const float y1 = static_cast<float>(region->VirtualHeight) - kDotBottom * uy;
    PRIMITIVE_BUILDER builder;
    builder.Begin(kDotFormat, 0, PBT_DYNAMIC);
    for (u32 i = 0; i < dots; ++i)
    {
        const float l = x0 + kDotStep * ux * static_cast<float>(i), r = l + kDotSize * ux;
        const float xs[4] = {l, r, r, l};
        const float ys[4] = {y1, y1, y1 - kDotSize * uy, y1 - kDotSize * uy};
        PRIM_VERTEX v[4] = {};
        for (int c = 0; c < 4; ++c)
        {
            v[c].Set_XYZ_32(xs[c], ys[c], -1.0f);
            v[c].colour.rgba32 = colour;
        }
        builder.AddQuad(v);
    }
    if (const unsigned long* quads = builder.End())
    {
        Scene::Add2DPrimitive(mMaterial, quads, kDotFlags);
    }
}

void cStartScreen::Update()
{
    // The order matters: Begin is tried last, so a scene is opened only when the End below will
    // close it.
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
    // Once the clock has started, the next timed update recomputes the count from mDotFirst and
    // replaces this step.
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
    // Unsigned subtraction keeps the difference right across a wrap of the tick counter. With 4000
    // ticks to a second, 8000 ticks at speed 1 add 2 dots, taking a first count of 1 to 3.
    const s32 ticks = static_cast<s32>(static_cast<u32>(time.m_Ticks) - static_cast<u32>(mTimeFirst.m_Ticks));
    const float seconds = static_cast<float>(ticks) * 0.00025f;
    const s32 dots = FloatToS32(gStartScreenDotSpeed * seconds);
    mDotCount = mDotFirst + static_cast<u32>(dots < 0 ? 0 : dots);
    mFadeIn = seconds <= 0.0f ? 0.0f : (seconds >= kFadeInSeconds ? 1.0f : seconds / kFadeInSeconds);
}

void cStartScreen::SetActiveFlag(unsigned long flag)
{
    mActiveFlag = static_cast<u32>(flag);
    // A later non-zero flag lets Update() begin frames again, but Render stays silent until
    // AppInit clears mTransitionedFlag.
    if (flag == 0)
    {
        mTransitionedFlag = 1;
        cStartScreenModule::GetSingleton()->ScreenDisabledEvent();
    }
}
