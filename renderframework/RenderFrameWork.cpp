/*
 * Brings the renderer up, keeps the table of viewports and turns it into drawn views. AppInit
 * starts the textures, materials, scene and modules in that order, and GameInit later runs the
 * modules' own Init and then the bridge's. From then on Update does the repeated work: it services
 * screen dumps, has ViewPortsUpdate build one view per usable viewport, and passes the list to the
 * modules, first whole and then view by view. Viewports, views and dump slots are members of the
 * object GetMe returns, so pointers to them stay valid between calls.
 */
#include "renderframework/RenderFrameWork.h"

#include <cstring>

#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/modules/ModuleManager.h"
#include "platform/os/OS.h"
#include "renderframework/CameraMan.h"
#include "renderframework/HeapManager.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Lights.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/RenderFrameWorkBridge.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/ShadowRender.h"
#include "renderframework/Vraners/VranerModule.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneReflection.h"
#include "shadercore/Screen.h"
#include "streaming/PlatformResource.h"

// ViewInit copies these four into each view as it is built, so a change takes effect at the next
// view built. The two LOD factors are multiplied: 1.2 and 1.0 give the camera a scale of 1.2.
u32 g_ClearColour = 0;
float g_fLODScale = 1.2f;
float g_LOD_Factor = 1.0f;
float g_fLODOffset = 0.0f;

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
const char* const kLetterboxRegion = "fullscreen4x3letterboxed";

} // namespace

// Clears mFlags and with it kInUse, so this both resets a slot and frees it. mRegionFlags is left
// alone; the framework's constructor sets it.
void cRenderViewPort::Init()
{
    mpRegionName = nullptr;
    mFlags = 0;
    mRegionX = 0;
    mRegionY = 0;
    mRegionWidth = 256;
    mRegionHeight = 128;
    mRegionAspect = 0.0f;
    mWorldIndex = 0;
    mViewID = 0;
    mViewType = RENDERVIEW_NONE;
}

cRenderFrameWork::cRenderFrameWork() : mColourScale(1.0f, 1.0f, 1.0f, 1.0f)
{
    for (cRenderViewPort& viewPort : mViewPorts)
    {
        viewPort.mRegionFlags = 0;
        viewPort.Init();
    }
    for (sRenderView& view : mRenderScene.mViews)
    {
        for (cMatrix* m :
             {&view.mProjMat, &view.mRenderMat, &view.mCullMat, &view.mCullScisMat, &view.mViewProjMat})
        {
            m->BuildIdentity();
        }
        for (cMatrix& tile : view.mCullTileMatrices)
        {
            tile.BuildIdentity();
        }
    }
}

// The object is built on the first call, not at program start.
cRenderFrameWork* cRenderFrameWork::GetMe()
{
    static cRenderFrameWork s_Framework;
    return &s_Framework;
}

namespace
{
constexpr u32 kSceneHeapReserve = 2622464;

// The copy colour of a colour scale: 128 × each component, clamped to a byte,
// red in the low byte (so (1, 1, 1, 1) is 0x80808080).
u32 CopyColour(const cVector& scale)
{
    const float c[4] = {scale.x, scale.y, scale.z, scale.w};
    u32 packed = 0;
    for (u32 i = 0; i < 4; ++i)
    {
        // 0.5 gives 64. 2.0 gives 256, which is clamped to 255, and a negative component gives 0,
        // so no component can spill into its neighbour's byte.
        const s32 v = FloatToS32(128.0f * c[i]);
        packed |= static_cast<u32>(v < 0 ? 0 : (v > 255 ? 255 : v)) << (8 * i);
    }
    return packed;
}

} // namespace

// The record ViewPortsUpdate fills in before CameraMan::CameraBuild gets it: a camera at the
// origin looking along +Z with +Y up. The fields not named here come from the empty initialiser.
sCameraUpdate cRenderFrameWork::FallbackCamera()
{
    sCameraUpdate record{};
    record.Pos.Set(0.0f, 0.0f, 0.0f, 1.0f);
    record.Dir.Set(0.0f, 0.0f, 1.0f, 0.0f);
    record.Up.Set(0.0f, 1.0f, 0.0f, 0.0f);
    record.Right.Set(1.0f, 0.0f, 0.0f, 0.0f);
    record.FovV = 90.0f;
    record.Near = cCamera::default_near;
    record.Far = cCamera::default_far;
    record.Index = 0;
    record.ProjectionType = PERSPECTIVE;
    return record;
}

void cRenderFrameWork::EngineInit()
{
    PlatformResource::SetCurrentContext(0);
    // The textures before the materials, whose built-ins use the built-in
    // textures; a second start keeps the manager it has.
    if (!EngineTextureManager::IsInitialised())
    {
        KESTRA::LocalAllocator* heap = cHeapManager::Singleton.GetAllocator();
        Jx::Allocator::ITaggedAllocator* render = heap;
        if (!heap->IsInitialised())
        {
            render = &KESTRA::GlobalAllocator::GetSingleton();
        }
        (void)EngineTextureManager::Init(render, render);
    }
    // The material table comes before the scene, which resets its lists.
    EngineMaterialManager::Init(&KESTRA::GlobalAllocator::GetSingleton());
    // The scene's frame memory: the scene heap less what its other users need.
    KESTRA::LocalAllocator* scene = cHeapManager::Singleton.GetHeap(cHeapManager::kSceneHeap);
    // The strict comparison keeps the size handed to Scene::Init above zero; a heap of the
    // reserve's size or smaller starts no scene here.
    if (scene != nullptr && cHeapManager::Singleton.HeapSizes[cHeapManager::kSceneHeap] > kSceneHeapReserve)
    {
        Scene::Init(cHeapManager::Singleton.GetAllocator(), scene,
                    cHeapManager::Singleton.HeapSizes[cHeapManager::kSceneHeap] - kSceneHeapReserve, 2);
    }
    SetColourScale(cVector(1.0f, 1.0f, 1.0f, 1.0f));
}

bool cRenderFrameWork::AppInit(long, char**)
{
    if (mbAppInitDone)
    {
        return true;
    }
    // Set before the work starts, so a call made from inside one of the steps below returns true
    // at once instead of starting everything again.
    mbAppInitDone = true;
    CameraMan::AppInit();
    // An optional hook: it runs after the cameras are set up but before the texture, material and
    // scene start-up in EngineInit.
    if (s_pAssetListInit != nullptr)
    {
        s_pAssetListInit();
    }
    EngineInit();
    LayerManager::Init();
    // Start-up carves the render heaps before this; a host without them (a
    // test of a single library) pre-initialises on the global heap.
    Jx::Allocator::ITaggedAllocator* heap = cHeapManager::Singleton.GetAllocator();
    if (!cHeapManager::Singleton.GetAllocator()->IsInitialised())
    {
        heap = &KESTRA::GlobalAllocator::GetSingleton();
    }
    cModuleManager::GetMe()->PreInit(heap);
    cModelRender::AppInit(heap);
    mVblCountLast = mVblDropCount = mVblFirstCount = mUpdateCount = mVblDisplayEnableFlag = 0;
    // If nothing took a viewport earlier, this is slot 0, the slot whose view ViewPortsUpdate
    // times by the game render clock.
    mpViewPortMain = ViewPortCreate();
    mpViewPortMain->mViewType = RENDERVIEW_FULL;
    // Both start from the television's shape but serve different code: mRenderAspect shapes the
    // views without a region of their own, mDisplayAspect sizes the letterbox region.
    const float aspect = TelevisionAspect(Screen::m_TVAspectType);
    mDisplayAspect = aspect;
    mRenderAspect = aspect;
    ResetScreenDumps();
    return true;
}

void cRenderFrameWork::ResetScreenDumps()
{
    mScreenDumpBuffer = 0;
    for (cScreenDump& dump : mScreenDump)
    {
        dump.mActive = false;
        dump.mPath[0] = '\0';
    }
    mScreenDumpCB = {};
}

// Stores the path in the slot now being filled; the dump itself is made in a later Update. The
// path may have at most kPathSize - 1 characters, to leave room for its terminator, and a second
// request before the slots swap replaces the first.
bool cRenderFrameWork::RequestScreenDump(const char* path)
{
    const std::size_t length = path != nullptr ? std::strlen(path) : 0;
    if (length == 0 || length >= cScreenDump::kPathSize)
    {
        return false;
    }
    cScreenDump& dump = mScreenDump[mScreenDumpBuffer];
    std::memcpy(dump.mPath, path, length + 1);
    dump.mActive = true;
    return true;
}

// Keeps one pending pair of callbacks, so a later request replaces an earlier one.
// ScreenDumpService calls both without a further choice, hence neither may be null.
bool cRenderFrameWork::RequestScreenDump(void (*write)(const char* bytes, int count), void (*finish)())
{
    if (write == nullptr || finish == nullptr)
    {
        return false;
    }
    mScreenDumpCB = {write, finish};
    return true;
}

// The request posted during the last update, and a pending writer.
void cRenderFrameWork::ScreenDumpService()
{
    // Requests go to slot mScreenDumpBuffer and the other slot is serviced here. A request in slot
    // 0 makes Update flip the index to 1 at its end, and the next Update finds it at 1 ^ 1 = 0.
    cScreenDump& posted = mScreenDump[mScreenDumpBuffer ^ 1];
    if (posted.mPath[0] != '\0')
    {
        if (Scene::ScreenDump(posted.mPath) == 0)
        {
            OSReport("Error dumping screen to %s\n", posted.mPath);
        }
        // The empty path marks the slot as done, whether or not the dump worked; otherwise it
        // would be written again at each Update.
        posted.mPath[0] = '\0';
    }
    if (mScreenDumpCB.mWriteCB != nullptr && mScreenDumpCB.mFinishCB != nullptr)
    {
        static_cast<void>(Scene::ScreenDump(mScreenDumpCB.mWriteCB));
        // The dump's result is dropped, so the finish callback runs in either case and the
        // requester can close what it opened.
        mScreenDumpCB.mFinishCB();
        mScreenDumpCB = {};
    }
}

void cRenderFrameWork::AppDeInit()
{
    cModuleManager::GetMe()->PostDeInit();
    cModelRender::AppDeInit();
    ViewPortDestroy(mpViewPortMain);
    mpViewPortMain = nullptr;
    CameraMan::AppDeInit();
}

void cRenderFrameWork::GameInit()
{
    if (mbGameInitDone)
    {
        return;
    }
    mbGameInitDone = true;
    cModuleManager::GetMe()->Init();
    cModelRender::GameInit();
    // After the module initialisation pass, so that the bridge stands behind the
    // links the modules made there (the entity input module's paused tick).
    mQXS_RenderFrameWorkBridge = QXS::cRenderFrameWorkBridge::GetSingleton();
    mQXS_RenderFrameWorkBridge->Init();
    ResetFrameOuts();
}

void cRenderFrameWork::GameDeInit()
{
    cModuleManager::GetMe()->DeInit();
    cModelRender::GameDeInit();
}

// Hands out the lowest free slot, or null when all are taken. The order matters later, since
// ViewPortsUpdate builds the views in slot order.
cRenderViewPort* cRenderFrameWork::ViewPortCreate()
{
    for (cRenderViewPort& viewPort : mViewPorts)
    {
        if ((viewPort.mFlags & cRenderViewPort::kInUse) == 0)
        {
            viewPort.Init();
            // Must follow Init, which zeroes the flags.
            viewPort.mFlags |= cRenderViewPort::kInUse;
            return &viewPort;
        }
    }
    return nullptr;
}

void cRenderFrameWork::ViewPortDestroy(cRenderViewPort* viewPort)
{
    if (viewPort != nullptr)
    {
        viewPort->Init();
    }
}

// Rebuilds the view list from nothing. A viewport that is free, skipped or without a usable region
// adds no view, so a view's index need not match its viewport's slot.
void cRenderFrameWork::ViewPortsUpdate()
{
    using namespace KESTRA::Clocks;
    mRenderScene.mViewCount = 0;
    for (u32 i = 0; i < kViewPortCount && mRenderScene.mViewCount < sRenderScene::kMaxViews; ++i)
    {
        const cRenderViewPort& viewPort = mViewPorts[i];
        if ((viewPort.mFlags & cRenderViewPort::kInUse) == 0 ||
            (viewPort.mFlags & cRenderViewPort::kSkipped) != 0)
        {
            continue;
        }
        // Only a provisional place: the count goes up at the end of the loop body, so after an
        // early continue the next viewport writes over the same entry.
        sRenderView& view = mRenderScene.mViews[mRenderScene.mViewCount];
        sCameraUpdate record = FallbackCamera();
        CameraMan::CameraBuild(&record, static_cast<u16>(viewPort.mWorldIndex));
        // Slot 0 follows the active timeline's clock; the other viewports share mRenderTime.
        const cTime time = i == 0 ? m_GameRenderClock[m_ActiveTimeline] : mRenderTime;

        // Read anew for each viewport, because ViewInit passes the region of each view it builds
        // to SetActiveRenderRegion.
        long region = RenderRegionManager::active_RenderRegion;
        float aspect = mRenderAspect;
        if ((viewPort.mFlags & (cRenderViewPort::kOwnRegion | cRenderViewPort::kChildRegion)) != 0)
        {
            // The scene holds eight regions a frame, counted from its Begin
            // (the main loop's and "shadow" among them); a viewport past
            // them builds no view rather than stopping the program.
            if (RenderRegionsLeft() == 0)
            {
                ++mViewPortsWithoutRegion;
                continue;
            }
            // When both flags are set the own region wins. Only this branch replaces the aspect; a
            // child region keeps mRenderAspect.
            if ((viewPort.mFlags & cRenderViewPort::kOwnRegion) != 0)
            {
                region = RenderRegionManager::Create(viewPort.mpRegionName, viewPort.mRegionX,
                                                     viewPort.mRegionY, viewPort.mRegionWidth,
                                                     viewPort.mRegionHeight, 6, 0, 6, 48, 0, 0);
                aspect = viewPort.mRegionAspect;
            }
            else
            {
                // The parent's whole rectangle; a sub-region's position is
                // relative to its parent (the parent's own would count twice).
                const long parent = RenderRegionManager::active_RenderRegion;
                const RenderRegion* p = RenderRegionManager::GetRegion(parent);
                const S_RECT rect = RenderRegionManager::GetRect(parent);
                // The child takes the parent's flags with bits 0, 1, 2 and 4 cleared and bit 0
                // then set: 0x36 becomes 0x20, then 0x21.
                region =
                    p == nullptr
                        ? -1
                        : RenderRegionManager::Create(viewPort.mpRegionName, 0, 0, rect.width, rect.height,
                                                      (p->m_dFlags & ~0x17u) | 0x01u, parent, p->PSM, p->zPSM,
                                                      p->VirtualWidth, p->VirtualHeight);
            }
            if (region == -1)
            {
                continue;
            }
        }
        else if (RenderRegionManager::GetRegion(region) != nullptr)
        {
            // The colour scale reaches only a region used as it stands, not one created above for
            // a viewport.
            RenderRegionManager::SetCopyRGBA(region, CopyColour(mColourScale));
        }
        // A view needs a live region to draw into.
        if (RenderRegionManager::GetRegion(region) == nullptr)
        {
            continue;
        }
        view.mTime = time;
        view.mRegionHandle = region;
        view.mViewType = viewPort.mViewType;
        view.mViewID = static_cast<long>(viewPort.mViewID);
        // The aspect and the region handle must be in place before ViewInit, which reads both to
        // build the projection.
        view.mCam.mAspect = aspect;
        ViewInit(view, &record);
        ++mRenderScene.mViewCount;
    }
}

// Copies a camera record into the view's camera, then has the other overload derive the matrices.
// A null record leaves the view as it was.
void cRenderFrameWork::ViewInit(sRenderView& view, const sCameraUpdate* record)
{
    if (record == nullptr)
    {
        return;
    }
    RenderRegionManager::SetActiveRenderRegion(view.mRegionHandle);
    RenderRegionManager::SetClearColour(view.mRegionHandle, g_ClearColour);
    cCamera& cam = view.mCam;
    cam.mPos = record->Pos;
    cam.mDir = record->Dir;
    cam.mUp = record->Up;
    cam.mSide = record->Right;
    cam.SetNear(record->Near);
    cam.SetFar(record->Far);
    // quirk: the record's angle, in degrees, is the full horizontal field.
    cam.SetHFOV(record->FovV * kDegreesToRadians);
    cam.mFocusDistance = record->FocusDistance;
    cam.mFocusRange = record->FocusRange;
    // A focus distance of exactly 0 means no blur.
    cam.mBlurFactor = record->FocusDistance != 0.0f ? 1.0f : 0.0f;
    cam.SetLODScale(g_fLODScale * g_LOD_Factor);
    cam.mLodOffset = g_fLODOffset;
    cam.mCut = record->CutFlag;
    view.mWorldIndex = record->Index;
    // Comes after the last setter and before the overload below, which reads the camera's mView
    // and mVfov.
    cam.Update();
    ViewInit(view, record->ProjectionType);
}

void cRenderFrameWork::ViewInit(sRenderView& view, eProjectionType type)
{
    cCamera& cam = view.mCam;
    const long region = view.mRegionHandle;
    const RenderRegion* r = RenderRegionManager::GetRegion(region);
    const u32 flags = r != nullptr ? r->m_dFlags : 0;
    if (type == ORTHOGRAPHIC)
    {
        view.mProjMat =
            RenderRegionManager::SetOrthographicProjection(region, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    else
    {
        // The angle is doubled and turned from radians into degrees: an mVfov of 0.5 passes
        // 57.29578. Without a region the width and height are passed as 0.
        view.mProjMat = RenderRegionManager::SetPerspectiveProjection(
            region, 2.0f * cam.mVfov * 57.29578f, cam.mAspect,
            r != nullptr ? static_cast<f32>(r->Width) : 0.0f,
            r != nullptr ? static_cast<f32>(r->Height) : 0.0f, cam.mNear, cam.mFar);
    }
    view.mRenderMat = cam.mView;
    view.mViewProjMat = cam.mView * view.mProjMat;
    view.mRenderMatRef = AddFrameMatrix(view.mRenderMat);
    // Culling takes its projection from the camera for both projection types, not from mProjMat.
    view.mCullMat = cam.mView * cam.BuildProjMat(1.0f, 1.0f);
    view.mCullScisMat = view.mCullMat;
    if ((flags & 0x400) != 0 || (flags & 0x800) != 0)
    {
        // Flag 0x400 gives 2 × 1 tiles and 0x800 gives 2 × 2, so the four entries always suffice;
        // with both set, 0x400 decides. With neither, the view's tile matrices keep their earlier
        // contents.
        const int ny = (flags & 0x400) != 0 ? 1 : 2;
        cMatrix tiles[4];
        cam.BuildTiledProjMat(1.0f, 1.0f, 2, ny, tiles);
        for (int t = 0; t < 2 * ny; ++t)
        {
            view.mCullTileMatrices[t] = cam.mView * tiles[t];
        }
    }
    // The region's zoom never goes below 1, however wide the camera's angle.
    const float zoom = cam.GetZoom(2.0f * cCamera::default_hfov);
    (void)RenderRegionManager::SetZoom(region, zoom > 1.0f ? zoom : 1.0f);
    RenderRegionManager::SetActiveRenderRegion(region);
    RenderRegionManager::SetCulling_Params(region, view.mRenderMat, view.mCullMat, view.mCullScisMat,
                                           view.mCullTileMatrices);
}

void cRenderFrameWork::Update()
{
    using namespace KESTRA::Clocks;
    mGameTime = m_GameRenderClock[m_ActiveTimeline];
    ShadowRender::BeginFrame();
    // Runs before new views are built, and also while loading, so a posted dump is not held up by
    // a load.
    ScreenDumpService();
    if (!mbLoading)
    {
        ViewPortsUpdate();
        cModuleManager* modules = cModuleManager::GetMe();
        // The modules see the complete list once here, before Render is called for any single
        // view.
        modules->RenderUpdate(mRenderScene, mGameTime);
        Scene::shaderTime = mGameTime.GetTimeSeconds();
        // Runs from the last view to the first: three views are drawn 2, 1, 0, so the lowest
        // viewport's view comes last. Testing before the decrement keeps the unsigned index from
        // wrapping when there are no views.
        for (u32 i = mRenderScene.mViewCount; i-- > 0;)
        {
            sRenderView& view = mRenderScene.mViews[i];
            // Set again although ViewInit did so, since building the later views and RenderUpdate
            // came in between.
            RenderRegionManager::SetCulling_Params(view.mRegionHandle, view.mRenderMat, view.mCullMat,
                                                   view.mCullScisMat, view.mCullTileMatrices);
            RenderRegionManager::SetActiveRenderRegion(view.mRegionHandle);
            // This clock follows the view's own time, while Render gets the game time for every
            // view.
            cVranerModule::SetVranerTime(view.mTime);
            modules->Render(view, mGameTime);
        }
    }
    cLights::ClearChanged();
    if (mScreenDump[mScreenDumpBuffer].mActive)
    {
        mScreenDump[mScreenDumpBuffer].mActive = false;
        // Swaps only when a request was made, so the next Update services that slot while new
        // requests go to the other one.
        mScreenDumpBuffer ^= 1;
    }
}

// Makes a centred sub-region of the parent's full width, its height scaled by the display aspect
// over the widescreen one. Returns -1 for an unknown parent and then leaves both outputs
// unwritten; either pointer may be null.
long cRenderFrameWork::Get4x3LetterboxRegion(long parent, long* offset, long* height)
{
    const RenderRegionManager::Region* p = RenderRegionManager::GetRegion(parent);
    if (p == nullptr)
    {
        return -1;
    }
    const float s = mDisplayAspect / dASPECT_WIDESCREEN;
    // With s at 0.75 a parent 448 high gives h = 336, and the region starts at (448 - 336) / 2 =
    // 56.
    const s32 h = FloatToS32(static_cast<float>(p->Height) * s + 0.5f);
    const s32 virtualHeight = p->VirtualHeight;
    const long region =
        RenderRegionManager::Create(kLetterboxRegion, 0, (p->Height - h) >> 1, p->Width, h, 0x21, parent,
                                    p->PSM, 48, p->VirtualWidth, p->VirtualHeight);
    // The same scaling on the virtual height: the caller gets offset and height in the parent's
    // virtual units, not in those of the region just made.
    const s32 vh = FloatToS32(static_cast<float>(virtualHeight) * s + 0.5f);
    if (offset != nullptr)
    {
        *offset = (virtualHeight - vh) / 2;
    }
    if (height != nullptr)
    {
        *height = vh;
    }
    return region;
}

long cRenderFrameWork::Create4x3RegionFor16x9(long parent, long*, long*)
{
    const RenderRegionManager::Region* p = RenderRegionManager::GetRegion(parent);
    if (p == nullptr)
    {
        return -1;
    }
    // The movie's 4:3 area inside 16:9: the region's projections are narrowed
    // across while it is made. A sub-region's position is the parent's plus
    // its own, so the parent's whole rectangle lies at (0, 0).
    gHackMovieWideScale = 0.75f;
    const long region = RenderRegionManager::Create(kLetterboxRegion, 0, 0, p->Width, p->Height, 0x21, parent,
                                                    p->PSM & 0xFFFF, 48, p->VirtualWidth, p->VirtualHeight);
    // Put back straight after the one Create call, since the scale is global and would otherwise
    // narrow regions made later too.
    gHackMovieWideScale = 1.0f;
    return region;
}
