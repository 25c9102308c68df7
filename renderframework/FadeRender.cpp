/*
 * Keeps one full-screen colour fade as elapsed time, duration and coverage, and draws it as a
 * single blended quad. FadeRequest sets the direction, duration and starting progress, and nothing
 * moves until Render runs. On the full view of world 0, Render first calls Advance, which turns
 * clock ticks into progress and coverage, and then builds the quad from that coverage. Init
 * supplies the material handle; while it is negative the fade still advances but draws nothing.
 */
#include "renderframework/FadeRender.h"

#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderScene.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"

cFadeRender cFadeRender::m_Singleton;

namespace
{
// Float position and RGBA8 colour.
constexpr unsigned long kQuadFormat = 0x0A;
constexpr u32 kQuadFlags = 0x8030;
// The fade's own material: nothing else shares it.
constexpr unsigned long kFadeMaterialId = 0x46414445;
} // namespace

// The material handle, allocator and last update time stay with each object. DeInit unregisters
// the handle it holds, so a copied one would be given back twice.
cFadeRender& cFadeRender::operator=(const cFadeRender& other)
{
    mActive = other.mActive;
    mCurrentTime = other.mCurrentTime;
    mDuration = other.mDuration;
    mFadeOut = other.mFadeOut;
    mFade = other.mFade;
    mColour = other.mColour;
    mLastTimeDiff = other.mLastTimeDiff;
    return *this;
}

eCallResult cFadeRender::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    m_pAllocator = allocator;
    SetTimeline(KESTRA::Clocks::eTIMELINE_CONTINUOUS);
    mLastUpdateTime = cTime();
    mActive = false;
    mCurrentTime = 0.0f;
    mDuration = 0.0f;
    mFade = 0.0f;
    mFadeOut = false;
    // Seeds the stall rule in Advance: a first step of a second or more moves the fade 1.1 * 0.1 =
    // 0.11 s.
    mLastTimeDiff = 0.1f;
    return eCALL_SUCCESS;
}

eCallResult cFadeRender::Init()
{
    const u32 noTexture =
        EngineMaterialManager::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture);
    m_FadeMaterialHandlePaused =
        LayerManager::_Register_Material(static_cast<long>(noTexture), LayerManager::GROUP_DEFAULT_FE, 1,
                                         kFadeMaterialId, 0, LayerManager::LT_TRANSPARENT, nullptr);
    if (m_FadeMaterialHandlePaused == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        // Stored as -1 because DeInit and Render test only the sign. Start-up still succeeds, just
        // without a visible fade.
        m_FadeMaterialHandlePaused = -1;
        return eCALL_SUCCESS;
    }
    EngineMaterialManager::SetAlphaMode(m_FadeMaterialHandlePaused, BLENDMODE_SRCALPHA_KEEP);
    EngineMaterialManager::SetTexturingEnable(m_FadeMaterialHandlePaused, false);
    EngineMaterialManager::SetZWriteEnable(m_FadeMaterialHandlePaused, false);
    EngineMaterialManager::SetZCompareEnable(m_FadeMaterialHandlePaused, false);
    return eCALL_SUCCESS;
}

eCallResult cFadeRender::DeInit()
{
    if (m_FadeMaterialHandlePaused >= 0)
    {
        LayerManager::UnRegister_Material(m_FadeMaterialHandlePaused);
    }
    m_FadeMaterialHandlePaused = -1;
    return eCALL_SUCCESS;
}

u32 cFadeRender::AlphaFor(f32 fade)
{
    const f32 clear = 1.0f - fade;
    // Coverage eases out, rising fastest at the start: fade 0.25 gives 128 * (1 - 0.5625) = 56,
    // and 0.5 already gives 96. The clamp below keeps the result in 0 to 128 if the coverage
    // strays outside 0 to 1.
    const s32 a = FloatToS32(128.0f * (1.0f - clear * clear));
    return static_cast<u32>(a < 0 ? 0 : (a > 128 ? 128 : a));
}

void cFadeRender::Advance(const cTime& now)
{
    if (mCurrentTime < mDuration)
    {
        // Subtracting as unsigned keeps the difference right when the low 32 bits wrap; the signed
        // cast then makes a clock that went back negative.
        const s32 ticks =
            static_cast<s32>(static_cast<u32>(now.m_Ticks) - static_cast<u32>(mLastUpdateTime.m_Ticks));
        // Four ticks count as one millisecond: 67 ticks give 16, so 0.016 s.
        f32 dt = static_cast<f32>(ticks >> 2) * 0.001f;
        if (dt < 0.0f)
        {
            dt = 0.0001f;
        }
        else if (dt >= 1.0f)
        {
            // quirk: a stall advances 1.1 times the last step, and repeated
            // stalls grow it.
            dt = 1.1f * mLastTimeDiff;
        }
        mCurrentTime += dt;
        if (mCurrentTime >= mDuration)
        {
            // Clamping makes t exactly 1, so the coverage ends at exactly 1 or 0. From then on the
            // outer test fails and a finished fade out holds its coverage.
            mCurrentTime = mDuration;
            if (!mFadeOut)
            {
                mActive = false;
            }
        }
        // mDuration is above zero here, because FadeRequest zeroes both times when less than 0.01
        // s is left.
        const f32 t = mCurrentTime / mDuration;
        mLastTimeDiff = dt;
        mFade = mFadeOut ? t : 1.0f - t;
    }
    // Taken even with no fade running; otherwise the first step of a new fade would span the whole
    // idle time and count as a stall.
    mLastUpdateTime = now;
}

eCallResult cFadeRender::Render(sRenderView& view, const cTime&)
{
    if (view.mViewType != RENDERVIEW_FULL || view.mWorldIndex != 0)
    {
        return eCALL_SUCCESS;
    }
    // Advance comes before the tests below so that the clock is followed while nothing is drawn.
    Advance(KESTRA::Clocks::m_Clocks[1]);
    const RenderRegionManager::Region* region = RenderRegionManager::GetRegion(view.mRegionHandle);
    if (!mActive || region == nullptr || m_FadeMaterialHandlePaused < 0)
    {
        return eCALL_SUCCESS;
    }
    const f32 w = static_cast<f32>(region->VirtualWidth);
    const f32 h = static_cast<f32>(region->VirtualHeight);
    const f32 xs[4] = {0.0f, w, w, 0.0f};
    const f32 ys[4] = {h, h, 0.0f, 0.0f};
    const u32 colour = PS2_To_GXColor(GetQuadColour());
    PRIM_VERTEX v[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(xs[i], ys[i], -1.0f);
        v[i].colour.rgba32 = colour;
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(kQuadFormat, 0, PBT_DYNAMIC);
    builder.AddQuad(v);
    if (const unsigned long* quad = builder.End())
    {
        Scene::Add2DPrimitive(m_FadeMaterialHandlePaused, quad, kQuadFlags);
    }
    return eCALL_SUCCESS;
}

void cFadeRender::FadeRequest(const cFadeRequest& request)
{
    mColour = request.colour;
    mDuration = request.duration;
    mFadeOut = request.type == Fade::E_FADE_OUT;
    if (request.restart)
    {
        mCurrentTime = 0.0f;
    }
    else
    {
        // The inverse of the mapping in Advance, so the coverage does not jump. Turning to a fade
        // in over 2 s at coverage 0.75 starts at 2 * 0.25 = 0.5 s, and Advance gives back 1 - 0.5
        // / 2 = 0.75.
        mCurrentTime = mFadeOut ? mDuration * mFade : mDuration * (1.0f - mFade);
    }
    mActive = true;
    // With less than 0.01 s to go the fade ends at once. Zero times make Advance skip it, so the
    // final coverage must be set here; a zero duration is therefore a cut.
    if (mDuration - mCurrentTime < 0.01f)
    {
        mFade = mFadeOut ? 1.0f : 0.0f;
        mActive = mFadeOut;
        mDuration = 0.0f;
        mCurrentTime = 0.0f;
    }
}
