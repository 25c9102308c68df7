#include "renderframework/RenderFrameWork.h"

#include "foundation/memory/GlobalAllocator.h"
#include "foundation/modules/ModuleManager.h"
#include "renderframework/CameraMan.h"
#include "renderframework/HeapManager.h"
#include "renderframework/RenderFrameWorkBridge.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

cRenderFrameWork* cRenderFrameWork::GetMe()
{
    static cRenderFrameWork s_Framework;
    return &s_Framework;
}

namespace
{
constexpr u32 kSceneHeapReserve = 2622464;
}

bool cRenderFrameWork::AppInit(long, char**)
{
    if (mbAppInitDone)
    {
        return true;
    }
    mbAppInitDone = true;
    CameraMan::AppInit();
    // The scene's frame memory: the scene heap less what its other users need.
    KESTRA::LocalAllocator* scene = cHeapManager::Singleton.GetHeap(cHeapManager::kSceneHeap);
    if (scene != nullptr && cHeapManager::Singleton.HeapSizes[cHeapManager::kSceneHeap] > kSceneHeapReserve)
    {
        Scene::Init(cHeapManager::Singleton.GetAllocator(), scene,
                    cHeapManager::Singleton.HeapSizes[cHeapManager::kSceneHeap] - kSceneHeapReserve, 2);
    }
    cModuleManager::GetMe()->PreInit(&KESTRA::GlobalAllocator::GetSingleton());
    if (s_pAssetListInit != nullptr)
    {
        s_pAssetListInit();
    }
    return true;
}

void cRenderFrameWork::GameInit()
{
    if (mbGameInitDone)
    {
        return;
    }
    mbGameInitDone = true;
    cModuleManager::GetMe()->Init();
    // After the module initialisation pass, so that the bridge stands behind the
    // links the modules made there (the entity input module's paused tick).
    QXS::cRenderFrameWorkBridge::GetSingleton()->Open();
}

f32 cRenderFrameWork::GetDisplayAspect() const
{
    return Screen::m_TVAspectType == 1 ? 16.0f / 9.0f : 4.0f / 3.0f;
}

void cRenderFrameWork::BuildViews()
{
    // One full-screen view of world 0 into the active region. With a camera
    // record in the main selection its view matrix comes from the record;
    // without one (no camera selected, or no sample yet) the matrices are the
    // identity.
    const cMatrix identity(cVector(1.0f, 0.0f, 0.0f, 0.0f), cVector(0.0f, 1.0f, 0.0f, 0.0f),
                           cVector(0.0f, 0.0f, 1.0f, 0.0f), cVector(0.0f, 0.0f, 0.0f, 1.0f));
    sRenderView& view = mScene.mViews[0];
    view.mProjection = identity;
    view.mRenderMatrix = identity;
    view.mCullMatrix = identity;
    view.mpCamera = nullptr;
    view.mViewId = 0;
    view.mWorldIndex = 0;
    sCameraUpdate& record = mViewRecords[0];
    if (CameraMan::CameraBuild(&record, 0))
    {
        const cVector to(record.Pos.x + record.Dir.x, record.Pos.y + record.Dir.y,
                         record.Pos.z + record.Dir.z);
        view.mRenderMatrix = SetViewMatrix(record.Pos, to, record.Up, record.Right);
        view.mCullMatrix = view.mRenderMatrix;
        view.mpCamera = &record;
        view.mWorldIndex = static_cast<s32>(record.Index);
    }
    view.mRegion = static_cast<s32>(RenderRegionManager::active_RenderRegion);
    mScene.mViewCount = 1;
    mScene.mRegion = view.mRegion;
    mScene.mViewType = RENDERVIEW_FULL;
}

void cRenderFrameWork::Update()
{
    BuildViews();
    cModuleManager* modules = cModuleManager::GetMe();
    modules->RenderUpdate(mScene, mRenderClock);
    for (s32 i = 0; i < mScene.mViewCount; ++i)
    {
        modules->Render(mScene.mViews[i], mRenderClock);
    }
}
