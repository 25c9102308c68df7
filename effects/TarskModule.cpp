/*
 * Ties the effects runtime to the module life cycle and the render step. PreInit and PostDeInit
 * start and stop the runtime itself, while Init and DeInit handle the particle renderer and the
 * asset handlers. RenderUpdate and Render both take the clock from ClockFor and the tag from
 * ConstructFilterTag, so a timeline of a world is advanced and drawn under the same pair. The time
 * argument handed to either is ignored.
 */
#include "effects/TarskModule.h"

#include "effects/ParticleRender.h"
#include "effects/TarskFX.h"
#include "effects/TarskInstance.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/RenderScene.h"
#include "streaming/PloskAssetManager.h"

cTarskModule cTarskModule::s_Singleton;
iParticleViewRender* cTarskModule::s_pParticleRenderer = nullptr;

namespace
{
constexpr u32 kTimelines = 2;
constexpr u32 kLastRenderGroup = 63;
} // namespace

eCallResult cTarskModule::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mTimeOverrideFlag = 0;
    mTime = cTime();
    mpAllocator = allocator;
    return cTarskFX::Init(allocator, s_pParticleRenderer, 512, 9600, 2048) ? eCALL_SUCCESS : eCALL_FAILURE;
}

eCallResult cTarskModule::PostDeInit()
{
    // The modules after this one (the render-data bridge among them) give
    // their blocks back in their own post-de-initialisation, after this one's.
    cTarskFX::DeInit();
    return eCALL_SUCCESS;
}

eCallResult cTarskModule::Init()
{
    if (s_pParticleRenderer != nullptr)
        s_pParticleRenderer->Init();
    gPloskAssetManager.AssetHandlerAdd(&cTarskLebHandler::mSingleton, "LEB");
    gPloskAssetManager.AssetHandlerAdd(&cTarskLefHandler::mSingleton, "LEF");
    return eCALL_SUCCESS;
}

eCallResult cTarskModule::DeInit()
{
    if (s_pParticleRenderer != nullptr)
        s_pParticleRenderer->DeInit();
    gPloskAssetManager.AssetHandlerRemove(&cTarskLebHandler::mSingleton);
    gPloskAssetManager.AssetHandlerRemove(&cTarskLefHandler::mSingleton);
    return eCALL_SUCCESS;
}

const cTime& cTarskModule::ClockFor(u32 timeline, u32 world) const
{
    // The bound on world is tested first because shifting a 32-bit value by 32 or more is
    // undefined; such worlds use the render clock. With mTimeOverrideFlag 0x4, world 2 gives 0x4
    // >> 2 & 1 = 1 and reads mTime for both timelines.
    const bool overridden = world < 32 && (mTimeOverrideFlag >> world & 1u) != 0;
    return overridden ? mTime : KESTRA::Clocks::m_GameRenderClock[timeline];
}

eCallResult cTarskModule::RenderUpdate(sRenderScene& scene, const cTime&)
{
    // Only the address is kept, so mpScene is good for no longer than the caller's scene.
    mpScene = &scene;
    // A count above kMaxViews is cut to it, which bounds the index into mViews.
    const u32 views = scene.mViewCount < sRenderScene::kMaxViews ? scene.mViewCount : sRenderScene::kMaxViews;
    for (u32 j = 0; j < views; ++j)
    {
        const u32 world = scene.mViews[j].mWorldIndex;
        if (s_pParticleRenderer != nullptr)
            s_pParticleRenderer->SetView(&scene.mViews[j]);
        for (u32 k = 0; k < kTimelines; ++k)
            cTarskFX::Update(ClockFor(k, world), ConstructFilterTag(k, world));
    }
    return eCALL_SUCCESS;
}

eCallResult cTarskModule::Render(sRenderView& view, const cTime&)
{
    if (s_pParticleRenderer != nullptr)
    {
        if (view.mWorldIndex == 0)
            s_pParticleRenderer->RenderUpdate();
        s_pParticleRenderer->SetView(&view);
    }
    mpView = &view;
    for (u32 k = 0; k < kTimelines; ++k)
        cTarskFX::Render(ClockFor(k, view.mWorldIndex), ConstructFilterTag(k, view.mWorldIndex), 0,
                         kLastRenderGroup);
    return eCALL_SUCCESS;
}
