/*
 * Runs the program's main loop: Open brings up the framework and the game, Poll steps the
 * dispatcher, and the dispatcher calls back through cLoopDispatcher into the simulation or the
 * renderer. Render::Poll draws one frame by beginning the scene, making a region that fits the
 * display, sending the draw messages and ending the scene. It also notices a changed anti-aliasing
 * setting by comparing it with the last one used. Rendering asked for through SetDoRender begins
 * only after a countdown in RenderUpdate.
 */
#include "startup/MainLoop.h"

#include <cmath>

#include "foundation/events/FrameworkMessages.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/modules/ModuleManager.h"
#include "foundation/services/CommandLine.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/RenderSurfaceManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "startup/GameServices.h"
#include "startup/StorageServices.h"
#include "streaming/VOQModule.h"

cLoopDispatcher gLoopDispatch;

namespace
{
// What the dispatcher asks of the render side: the models prepared ahead of
// every pass, and the scene's display rate.
class RenderPassServices final : public KESTRA::Clocks::Dispatcher::iPassServices
{
public:
    void PreparePass() override { cModelRender::Update(); }
    s32 RefreshesPerFrame() const override { return Scene::MaxDisplayRate.load(); }
};
RenderPassServices s_RenderPassServices;
} // namespace

namespace QXS::MainLoop
{
namespace
{
s32 s_bServicesOpen = 0;
bool s_bShowFramerate = false;
bool s_bTrackMemoryLWM = false;
// Starts at the largest s32 so that the first smaller reading replaces it. Readings of 500, 300
// and 400 leave 300.
s32 s_MemoryLWM = 0x7FFFFFFF;

bool HasOption(const char* name)
{
    const char* value = nullptr;
    // Only the option's presence counts; the value that FindOption fills in is dropped.
    return KESTRA::Framework::CommandLine::GetSingleton().FindOption(name, &value);
}
} // namespace

// The two sizes are ignored, and regions take theirs from Screen. The order matters: the
// dispatcher, logic and renderer are opened before the game's services are created.
void Open(int width, int height)
{
    (void)width;
    (void)height;
    using namespace KESTRA::Clocks;
    KESTRA::GameServices_PreInit();

    // What the dispatcher and the module passes read from the layers above them.
    Dispatcher::SetPassServices(&s_RenderPassServices);
    Dispatcher::SetIdleModule(VOQ::VOQModule::GetSingleton());
    cModuleManager::GetMe()->SetActiveTimelineSource(&m_ActiveTimeline);

    Dispatcher::AppInit(25.0f, Screen::m_TVSystemRefreshRate);
    Dispatcher::SetCallbacks(&gLoopDispatch);
    CEventHandler::Open(0, 0);
    Logic::Open();
    Logic::Running();
    Render::Open();
    // Two frames are drawn before GameServices_Create, so a listener already registered for the
    // render messages can be called while the game's services do not exist yet.
    Render::Poll();
    Render::Poll();
    CEventHandler::RegisterMsg(iMsgStartSystem, "iMsgStartSystem");
    CEventHandler::RegisterMsg(iMsgStopSystem, "iMsgStopSystem");
    cRenderFrameWork::GetMe()->GameInit();
    KESTRA::GameServices_Create();
    KESTRA::GameServices_Open();
    QXS::StartUp::FinishStorageStart();
    // Set after the last opening step, so AreServicesOpen answers false to anything that asks
    // during Open.
    s_bServicesOpen = 1;
    s_bShowFramerate = HasOption("showfps");
    s_bTrackMemoryLWM = HasOption("memorylwm");
}

bool Poll()
{
    // The storage question is handled before the dispatcher and on every poll, including those
    // where Update reports no step.
    QXS::StartUp::AnswerStorageQuestion();
    const bool stepped = KESTRA::Clocks::Dispatcher::Update();
    if (s_bTrackMemoryLWM)
    {
        u32 size = 0;
        u32 largestFree = 0;
        KESTRA::GlobalAllocator::GetSingleton().GrabMemInfo(size, largestFree);
        if (static_cast<s32>(largestFree) < s_MemoryLWM)
        {
            s_MemoryLWM = static_cast<s32>(largestFree);
        }
    }
    return stepped;
}

bool AreServicesOpen()
{
    return s_bServicesOpen != 0;
}

namespace Render
{
namespace
{
u32 sm_frame_count = 0;
void* g_pCamera = nullptr;
bool s_bSurfacesRegistered = false;
long s_MsaaTexture = EngineTextureManager::INVALID_TEXTURE_HANDLE;
long s_MsaaZTexture = EngineTextureManager::INVALID_TEXTURE_HANDLE;
short s_ResolveMaterial = EngineMaterialManager::INVALID_MATERIAL_HANDLE;

void RegisterSurfaces()
{
    // Both textures are registered without a surface. Poll binds them to the active region in
    // frames that use anti-aliasing.
    s_MsaaTexture = EngineTextureManager::Register_TextureUnBound("msaa", 1);
    s_MsaaZTexture = EngineTextureManager::Register_TextureUnBound("msaaZ", 1);
    const short m =
        LayerManager::_Register_Material(s_MsaaZTexture, LayerManager::GROUP_DEFAULT_MSAA_DOWNSAMPLE, 0, 0, 1,
                                         LayerManager::LT_TRANSPARENT, "SHADERTYPE_MSAA_DS");
    EngineMaterialManager::SetZCompareEnable(m, true);
    EngineMaterialManager::SetZWriteEnable(m, true);
    EngineMaterialManager::SetPixelShaderHandle(m, Scene::GetPixelShaderHandle(Scene::SHADERTYPE_MSAA_DS, 0));
    // With the depth test on ALWAYS, every pixel drawn passes and writes its depth. Compare stays
    // enabled above because graphics hardware commonly skips depth writes when the depth test is
    // off.
    EngineMaterialManager::SetZTestMode(m, ZDEPTHTEST_ALWAYS);
    EngineMaterialManager::SetAlphaMode(m, BLENDMODE_COPYRGB);
    EngineMaterialManager::RegisterPassTexture(m, static_cast<u32>(s_MsaaTexture), 1);
    EngineMaterialManager::SetTextureMode(m, static_cast<TextureMode>(1), 1);
    EngineMaterialManager::SetTextureMode(m, static_cast<TextureMode>(0), 0);
    s_ResolveMaterial = m;
}

u32 AntiAliasFlags()
{
    // The result is a single bit to be joined with the region's other flags: 2X gives 1024
    // (0x400), which turns 0x36 into 0x436. Zero means no anti-aliasing, and Poll then skips the
    // resolve.
    switch (Scene::s_AntiAlias)
    {
    case Scene::ANTIALIAS_MSAA_2X:
        return 1024;
    case Scene::ANTIALIAS_MSAA_4X:
        return 2048;
    default:
        return 0;
    }
}

long MakeRegion(u32 antiAliasFlags)
{
    const long W = Screen::current_ScreenWidth;
    const long H = Screen::current_ScreenHeight;
    const cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    // Compares the display's shape with the rendered one. A 4:3 display showing a 16:9 picture
    // gives 1.333 / 1.778 = 0.75, and a display wider than the picture gives more than 1.
    // Differences up to 0.01 count as a match.
    const f32 r = framework->GetDisplayAspect() / framework->GetRenderAspect();
    if (std::fabs(r - 1.0f) <= 0.01f)
    {
        return RenderRegionManager::Create("fullscreen", 0, 0, W, H, antiAliasFlags | 0x36, -1, 7, 48, 800,
                                           450);
    }
    if (r < 1.0f)
    {
        // A narrower display keeps a full-size region and puts the correction into the vertical
        // copy scale, 0.75 in the example above.
        RenderRegionManager::Copy_YScale = r;
        return RenderRegionManager::Create("fullscreen", 0, 0, W, H, antiAliasFlags | 0x136, -1, 7, 48, 800,
                                           450);
    }
    const long letterbox = RenderRegionManager::Create("letterboxscreen", 0, 0, W, H, 0x16, -1, 6, 48, 0, 0);
    RenderRegionManager::SetClearColour(letterbox, 0);
    // A wider display gets a narrower, centred region over a cleared full-screen one. With W 1920
    // and r 1.25 the width is 1536 and the left edge is (1920 - 1536) / 2 = 192.
    const long w = static_cast<long>(static_cast<f32>(W) / r);
    return RenderRegionManager::Create("fullscreen", (W - w) / 2, 0, w, H, 0x21, letterbox, 7, 48, 800, 450);
}
} // namespace

void Open()
{
    CEventHandler::RegisterMsg(iMsgDoRender, "iMsgDoRender", kFormatCamera);
    CEventHandler::RegisterMsg(iMsgDoRenderDirectorsCamera, "iMsgDoRenderDirectorsCamera", kFormatCamera);
    CEventHandler::RegisterMsg(iMsgPreShowRaster, "iMsgPreShowRaster", kFormatCamera);
    // Starting the two equal keeps the first Poll from treating the initial setting as a change
    // and destroying surfaces.
    Scene::s_LastAntiAlias = Scene::s_AntiAlias;
    RegisterStreamChunkHandlers();
}

void RegisterStreamChunkHandlers() {}

void Poll()
{
    // Counted before Scene::Begin, so a frame that is then given up still counts.
    ++sm_frame_count;
    if (!s_bSurfacesRegistered)
    {
        s_bSurfacesRegistered = true;
        RegisterSurfaces();
    }
    const u32 antiAliasFlags = AntiAliasFlags();
    if (Scene::s_AntiAlias != Scene::s_LastAntiAlias)
    {
        // Rendering is waited for before the surfaces are destroyed, since a frame in progress may
        // still use them. The textures are then unbound and get new bindings below only if the new
        // setting needs them.
        Scene::WaitRender(true);
        RenderSurfaceManager::DestroySurfaceList();
        Scene::s_LastAntiAlias = Scene::s_AntiAlias;
        EngineTextureManager::UnBind_Texture(s_MsaaTexture);
        EngineTextureManager::UnBind_Texture(s_MsaaZTexture);
    }
    if (!Scene::Begin())
    {
        return;
    }
    const long region = MakeRegion(antiAliasFlags);
    LayerManager::UpdateLayerMapping();
    RenderRegionManager::SetClearColour(region, 0);
    RenderRegionManager::SetActiveRenderRegion(region);
    if (antiAliasFlags != 0)
    {
        EngineTextureManager::Bind_Texture(s_MsaaTexture, region, 32);
        EngineTextureManager::Bind_Texture(s_MsaaZTexture, region, 33);
        // The resolve record goes to the region it resolves, so the region
        // is active first.
        Scene::AddResolvePrimitive(s_ResolveMaterial);
    }
    // Listeners draw on the first message and get the second one before the scene ends, so both
    // have to be sent between Begin and End.
    CMsg render(iMsgDoRender, g_pCamera);
    SendMsg(render);
    CMsg raster(iMsgPreShowRaster, g_pCamera);
    SendMsg(raster);
    Scene::End(false);
}

u32 GetFrameCount()
{
    return sm_frame_count;
}

// Gives the invalid handle until the first Poll has registered the surfaces, as do the two getters
// below.
long GetMsaaTexture()
{
    return s_MsaaTexture;
}

long GetMsaaZTexture()
{
    return s_MsaaZTexture;
}

short GetResolveMaterial()
{
    return s_ResolveMaterial;
}
} // namespace Render

} // namespace QXS::MainLoop

void cLoopDispatcher::SimUpdate(const cTime&)
{
    QXS::MainLoop::Logic::Poll();
}

void cLoopDispatcher::RenderUpdate(const cTime&)
{
    // After SetDoRender(true) the count runs 5, 4, 3, 2, 1, 0 over five calls that draw nothing.
    // The fifth turns sDoRender on and still returns, so the sixth call is the first to draw.
    if (sDoRenderCount != 0)
    {
        --sDoRenderCount;
        sDoRender = sDoRenderCount == 0;
        return;
    }
    if (sDoRender)
    {
        QXS::MainLoop::Render::Poll();
    }
}

void cLoopDispatcher::SetDoRender(bool doRender)
{
    if (doRender)
    {
        // Asking again during a countdown starts it over at five, and sDoRender stays off until
        // RenderUpdate has counted down to zero.
        sDoRenderCount = 5;
    }
    sDoRender = false;
}
