/*
 * Builds frames in one memory block and hands them to the graphics processor through FIFOs. Begin
 * takes a slot of a ring of buffers, the stream functions fill it from the front, and End writes
 * two command lists: a copy list in its own FIFO and the main list in the rest of the slot. The
 * main list runs first; its closing token lets the callbacks start the copy list, whose closing
 * token flips the picture and starts a queued frame. Frame counters and the render_fifo slots tie
 * callbacks and callers together, and the waits sleep until signalled.
 */
#include "shadercore/Scene.h"

#include <cmath>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/gx/GX.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSThread.h"
#include "platform/vi/VI.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/RenderSurfaceManager.h"
#include "shadercore/SceneShadow.h"
#include "shadercore/Screen.h"
#include "shadercore/detail/SceneWalk.h"

std::atomic<Scene::PreFlipCallbackFn> Scene::msPreFlipCallback{nullptr};
std::atomic<void*> Scene::msPreFlipCallbackArg{nullptr};
void (*Scene::msPreDrawDoneCallback)() = nullptr;
void (*Scene::msPersonaInitCharactersCallback)() = nullptr;
std::atomic<bool> Scene::MaxDisplayRate_Enable{false};
std::atomic<s32> Scene::MaxDisplayRate{1};
s32 Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_2X;
s32 Scene::s_LastAntiAlias = Scene::ANTIALIAS_MSAA_2X;
u32 Scene::gNumTiles = 2;
u32 Scene::g_tile = 0;
f32 Scene::shaderTime = 0.0f;
u32 Scene::PrimBufferSize = 0;
u32 Scene::PrimNumDmaBuffers = 0;
u8* Scene::PrimDmaData[Scene::kMaxBuffers] = {};
u8* Scene::PrimDmaDataPtr = nullptr;
u8* Scene::PrimDmaDataBase = nullptr;
u8* Scene::PrimDmaDataEnd = nullptr;
u8* Scene::TextureCopyBuffer = nullptr;
u8* Scene::ZTextureCopyBuffer = nullptr;
u8* Scene::TextureInUse[Scene::kMaxBuffers] = {};
u32 Scene::TextureInUseSize[Scene::kMaxBuffers] = {};
u8* Scene::ident_ref = nullptr;
u8* Scene::nrmtexmtx_ref = nullptr;
u8* Scene::zeromtx_ref = nullptr;
u8* Scene::sphenv_ptmtx_ref = nullptr;
u8* Scene::uoffset_ref = nullptr;
u8* Scene::unoffset_ref = nullptr;
u8* Scene::voffset_ref = nullptr;
u8* Scene::vnoffset_ref = nullptr;
u32 Scene::modulatergba_lightind = 0;
u32 Scene::DisplayListUsed[Scene::kMaxBuffers] = {};
u32 Scene::LastDisplayListUsed = 0;
u32 Scene::display_list_hwm = 0;
std::atomic<bool> Scene::LayerProfileEnable{false};
Scene::LayerProfileData Scene::LayerProfile_DrawTimeCurrent = {};
Scene::LayerProfileData Scene::LayerProfile_DrawTime = {};
std::atomic<OSTime> Scene::drawtime_last{0};
std::atomic<bool> Scene::init{false};
std::atomic<bool> Scene::in_scene{false};
std::atomic<bool> Scene::error_handler_active{false};
// True while no frame is being drawn. StartRender clears it; Flip and Abandon set it again, as
// their last step before another frame may start.
std::atomic<bool> Scene::renderdone{true};
// Set when a frame's main list has finished. It stays set while the copy list runs and is cleared
// when the next frame starts.
std::atomic<bool> Scene::waitingforrendertargetcopy{false};
// True between the pre-retrace and post-retrace callbacks, when a display copy may start without
// waiting.
std::atomic<bool> Scene::in_retrace{false};
std::atomic<bool> Scene::gWaitForRetrace{true};
std::atomic<bool> Scene::in_start_render{false};
std::atomic<u32> Scene::vbl_count{0};
std::atomic<u32> Scene::last_copy_vbl_count{0};
// Frame numbers, not amounts in flight: started is the next frame to start, submitted the next to
// be built and finished the next to finish. Init sets these three back to zero together; Slot
// turns them into buffer indices.
std::atomic<u32> Scene::scenes_started{0};
std::atomic<u32> Scene::scenes_submitted{0};
std::atomic<u32> Scene::scenes_finished{0};
std::atomic<u32> Scene::total_scenes_submitted{0};
std::atomic<u32> Scene::scenes_abandoned{0};
// A slot holds its frame's main FIFO from the moment End queues it until Flip or Abandon clears
// it. Null therefore means the buffer is free.
std::atomic<GXFifoObj*> Scene::render_fifo[Scene::kMaxBuffers] = {};
s32 Scene::s_EnvmapTexture = -1;
s32 Scene::s_NrmmapTexture = -1;

namespace
{
constexpr u32 kGuard0 = 0x01234567u;
constexpr u32 kGuard1 = 0x89ABCDEFu;
constexpr u32 kTempAreaSize = 2 * Scene::kTextureCopyBufferSize;

Jx::Allocator::ITaggedAllocator* s_pManagementMem = nullptr;
Jx::Allocator::ITaggedAllocator* s_pSceneMem = nullptr;
void* s_pDisplayListMem = nullptr;
u32 s_DisplayListMemSize = 0;

GXFifoObj s_CpuFifo[Scene::kMaxBuffers];
GXFifoObj s_CopyFifo[Scene::kMaxBuffers];
u8* s_pCopyFifoMemory = nullptr; // 2 × 64 KB of console memory, taken once
std::atomic<GXFifoObj*> s_SaveGpuFifo{nullptr};
std::atomic<bool> s_CopyStarted{false};

u32 s_TempUsed = 0;
std::atomic<u32> s_RefusedWrites{0};

// The waits sleep here; every callback signals. The retrace and draw-done
// callbacks run on the platform's threads, which go on until the process ends:
// the condition is never destroyed, so that a callback while the process exits
// still finds it.
OSLasting<OSCond> s_WaitCond;
OSMutex s_WaitLock;
u32 s_WaitSignals = 0; // signals so far (s_WaitLock)
std::atomic<bool> s_WaitInit{false};
std::atomic<Scene::WaitStepFn> s_WaitStep{nullptr};

void InitWait()
{
    // The exchange lets the mutex and the condition be set up once, however often Init runs again
    // after a Close.
    if (!s_WaitInit.exchange(true))
    {
        OSInitMutex(&s_WaitLock);
        OSInitCond(s_WaitCond.Get());
    }
}

void SignalWaiters()
{
    OSLockMutex(&s_WaitLock);
    // WaitFor compares this count, so a signal that comes while nobody sleeps still shows.
    ++s_WaitSignals;
    OSSignalCond(s_WaitCond.Get());
    OSUnlockMutex(&s_WaitLock);
}

u32 Slot(u32 frame)
{
    // Frame numbers run on while the ring wraps: with two buffers, frame 5 is in slot 1. Before
    // Init and after Close there are no buffers, and answering 0 avoids a division by zero.
    return Scene::PrimNumDmaBuffers != 0 ? frame % Scene::PrimNumDmaBuffers : 0;
}

void StoreMtx34(u8* out, const f32 m[3][4])
{
    for (u32 r = 0; r < 3; ++r)
    {
        for (u32 c = 0; c < 4; ++c)
        {
            u32 bits;
            std::memcpy(&bits, &m[r][c], 4);
            // Row by row and big-endian: row 1, column 2 goes to byte (1 * 4 + 2) * 4 = 24. The
            // twelve floats take 48 bytes, while StoreFrameMatrix and Add_Matrix reserve 64.
            Bytes::StoreBE32(out + (r * 4 + c) * 4, bits);
        }
    }
}

u8* StoreFrameMatrix(const f32 m[3][4])
{
    u8* p = Scene::StreamAlloc(64, 64);
    if (p != nullptr)
    {
        StoreMtx34(p, m);
    }
    return p;
}

// The frame-constant data at the head of a frame's stream.
void WriteFrameConstants(u32 slot)
{
    // One byte per texture id up to the manager's high-water mark, 64-aligned.
    const u32 slots = (EngineTextureManager::GetHighWaterMark() + 1 + 63) & ~63u;
    // A high-water mark of 63 needs 64 bytes, one of 64 needs 65 and gets 128. StreamAlloc clears
    // them, so a frame starts with no texture marked.
    Scene::TextureInUse[slot] = Scene::StreamAlloc(slots, 64);
    Scene::TextureInUseSize[slot] = Scene::TextureInUse[slot] != nullptr ? slots : 0;
    const f32 ident[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // The first three columns are zero, so the input does not matter: the result is (0.5, 0.5, 1)
    // for any vector.
    const f32 nrm[3][4] = {{0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}, {0, 0, 0, 1}};
    const f32 zero[3][4] = {};
    // Maps -1..1 to the middle half of a texture and turns y over: x = 1 gives 0.75, x = -1 gives
    // 0.25, and y = 1 gives 0.25.
    const f32 sph[3][4] = {{0.25f, 0, 0, 0.5f}, {0, -0.25f, 0, 0.5f}, {0, 0, 0, 1}};
    Scene::ident_ref = StoreFrameMatrix(ident);
    Scene::nrmtexmtx_ref = StoreFrameMatrix(nrm);
    Scene::zeromtx_ref = StoreFrameMatrix(zero);
    Scene::sphenv_ptmtx_ref = StoreFrameMatrix(sph);
    Scene::uoffset_ref = Scene::StreamAlloc(64, 64);
    Scene::unoffset_ref = Scene::StreamAlloc(64, 64);
    Scene::voffset_ref = Scene::StreamAlloc(64, 64);
    Scene::vnoffset_ref = Scene::StreamAlloc(64, 64);
    GXLightObj obj{};
    GXInitLightColor(&obj, GXColor{128, 128, 128, 255});
    if (u8* light = Scene::StreamCopy(&obj, sizeof(obj), 64); light != nullptr)
    {
        // The light is addressed by index, in steps of 64 bytes from the start of the frame's
        // buffer: one stored 640 bytes in has index 10. This is why the copy asks for 64-byte
        // alignment.
        Scene::modulatergba_lightind = static_cast<u32>((light - Scene::PrimDmaDataBase) / 64);
    }
}

// Starts the copy list of the oldest unfinished frame when the display-rate
// limit allows.
void TriggerRenderTargetCopy(s32 offset)
{
    // Several callbacks may ask for the same copy. The s_CopyStarted test makes the first one win,
    // and StartRender clears the flag for the next frame.
    if (Scene::scenes_started.load() == Scene::scenes_finished.load() || s_CopyStarted.load())
    {
        return;
    }
    const u32 rate =
        Scene::MaxDisplayRate_Enable.load() ? static_cast<u32>(Scene::MaxDisplayRate.load()) : 1u;
    const u32 vbl = Scene::vbl_count.load();
    // With a limit of 2, offset 0 and the last copy at retrace 100, retrace 101 gives 1 and is
    // refused, 102 gives 2 and goes on. A refused copy is tried again by a later callback.
    if (vbl + static_cast<u32>(offset) - Scene::last_copy_vbl_count.load() < rate)
    {
        return;
    }
    // The finished counter names the oldest unfinished frame, so its slot is the one whose copy
    // list is due.
    GXFifoObj* fifo = &s_CopyFifo[Slot(Scene::scenes_finished.load())];
    Scene::last_copy_vbl_count.store(vbl + static_cast<u32>(offset > 0 ? offset : 0));
    s_SaveGpuFifo.store(fifo);
    s_CopyStarted.store(true);
    GXSetGPFifo(fifo);
}

void CallPreFlip()
{
    if (Scene::PreFlipCallbackFn hook = Scene::msPreFlipCallback.load())
    {
        hook(Scene::msPreFlipCallbackArg.load());
    }
}

void DrawSyncCallback(u16 token)
{
    if (token >= Scene::kTokenLayerBase && token < Scene::kTokenLayerBase + Scene::kNumLayers)
    {
        const OSTime now = OSGetTime();
        const u32 layer = token - Scene::kTokenLayerBase;
        // The exchange reads the time of the previous token and stores this one in a single step,
        // so a layer is charged with the time since the token before it. StartRender supplies the
        // first time. Adding up matters when a layer is drawn in more than one tile.
        Scene::LayerProfile_DrawTimeCurrent.LayerDrawTime[layer] +=
            static_cast<u64>(now - Scene::drawtime_last.exchange(now));
        Scene::LayerProfile_DrawTimeCurrent.LayerDrawTimeValid[layer] = true;
    }
    else if (token == Scene::kTokenMainEnd)
    {
        // Three cases when the main list ends: inside a retrace the copy may start now; outside
        // it, it starts now only if gWaitForRetrace is off; otherwise PreRetraceCallback starts
        // it.
        if (Scene::in_retrace.load())
        {
            TriggerRenderTargetCopy(0);
        }
        else if (!Scene::gWaitForRetrace.load())
        {
            TriggerRenderTargetCopy(-1);
            CallPreFlip();
        }
    }
    SignalWaiters();
}

void Flip()
{
    // A frame that Abandon has already counted as finished must not be counted a second time here.
    if (Scene::renderdone.load())
    {
        return;
    }
    VISetNextFrameBuffer(Screen::CurrentBuffer);
    VIFlush();
    const u32 finished = Scene::scenes_finished.load();
    // The slot is emptied and the frame counted before renderdone is set, because StartRender does
    // nothing until renderdone is true and then expects both to be up to date.
    Scene::render_fifo[Slot(finished)].store(nullptr);
    Scene::scenes_finished.store(finished + 1);
    Scene::renderdone.store(true);
    if (Scene::LayerProfileEnable.load(std::memory_order_relaxed))
    {
        // The times are handed over as a whole at the end of a frame, so readers of
        // LayerProfile_DrawTime get sums for a complete frame; the running sums start again from
        // zero.
        Scene::LayerProfile_DrawTime = Scene::LayerProfile_DrawTimeCurrent;
        Scene::LayerProfile_DrawTimeCurrent = {};
    }
}

void DrawDoneCallback()
{
    GXFifoObj saved;
    GXGetGPFifo(&saved);
    // The main list and the copy list both end with a draw-done command. The last token the
    // processor passed tells which of them has ended.
    const u16 token = GXReadDrawSync();
    if (token == Scene::kTokenMainEnd)
    {
        Scene::waitingforrendertargetcopy.store(true);
        if (Scene::in_retrace.load())
        {
            TriggerRenderTargetCopy(0);
        }
        else if (!Scene::gWaitForRetrace.load())
        {
            TriggerRenderTargetCopy(-1);
            CallPreFlip();
        }
    }
    else if (token == Scene::kTokenFrameEnd)
    {
        // The order matters: Flip sets renderdone, without which StartRender would return at once
        // and a queued frame would stay unstarted.
        Flip();
        Scene::StartRender();
    }
    SignalWaiters();
}

void PreRetraceCallback(u32)
{
    Scene::in_retrace.store(true);
    // The main-end token is still the last one only while the copy list has not reached its own
    // first token, so a match means a finished picture is waiting to be copied.
    if (GXReadDrawSync() == Scene::kTokenMainEnd && Scene::waitingforrendertargetcopy.load() &&
        !s_CopyStarted.load())
    {
        CallPreFlip();
        TriggerRenderTargetCopy(0);
    }
}

void PostRetraceCallback(u32)
{
    if (GXReadDrawSync() == Scene::kTokenMainEnd && Scene::waitingforrendertargetcopy.load())
    {
        TriggerRenderTargetCopy(0);
    }
    Scene::in_retrace.store(false);
    // Counted after the copy attempt, so the attempts before and after one retrace measure the
    // rate limit against the same number. The signal that follows wakes the waits at each retrace
    // even if the processor has stopped.
    Scene::vbl_count.fetch_add(1);
    SignalWaiters();
}

// A frame the processor did not finish within the wait limit: its read FIFO is
// dropped and it counts as finished without a flip, so that the slot is free
// and the next frame can start.
void Abandon()
{
    const bool level = OSDisableInterrupts();
    GXAbortFrame();
    // Tested again with interrupts off: the frame may have finished between the end of the wait
    // and this point, and would then be counted twice.
    if (!Scene::renderdone.load() && Scene::scenes_started.load() != Scene::scenes_finished.load())
    {
        const u32 finished = Scene::scenes_finished.load();
        Scene::render_fifo[Slot(finished)].store(nullptr);
        Scene::scenes_finished.store(finished + 1);
        Scene::scenes_abandoned.fetch_add(1);
        Scene::renderdone.store(true);
        PlatformTrace("Scene: frame %u given up after %u retraces\n", finished, Scene::kGiveUpRetraces);
    }
    Scene::StartRender();
    OSRestoreInterrupts(level);
}

// Waits until done() holds; false after the give-up (more than 10 retraces
// from the start of the wait). done() is read with interrupts disabled, so it
// sees what a callback changes all at once or not at all.
template <typename Done> bool WaitFor(Done done)
{
    const u32 start = Scene::vbl_count.load();
    for (;;)
    {
        OSLockMutex(&s_WaitLock);
        // Read before done() is tested. If a callback changes the state after the test but before
        // the sleep below, the count no longer matches and the loop tests again instead of
        // sleeping through the signal.
        const u32 signals = s_WaitSignals;
        OSUnlockMutex(&s_WaitLock);
        const bool level = OSDisableInterrupts();
        const bool finished = done();
        // The unsigned difference stays right when vbl_count wraps: from 0xFFFFFFFE to 3 is 5
        // retraces.
        const u32 waited = Scene::vbl_count.load() - start;
        OSRestoreInterrupts(level);
        if (finished)
        {
            return true;
        }
        if (waited > Scene::kGiveUpRetraces)
        {
            return false;
        }
        // An installed step takes the place of sleeping: it is called between tests until done()
        // holds or the wait gives up, so it has to let the retrace count move on.
        if (Scene::WaitStepFn step = s_WaitStep.load())
        {
            step();
            continue;
        }
        OSLockMutex(&s_WaitLock);
        while (s_WaitSignals == signals)
        {
            OSWaitCond(s_WaitCond.Get(), &s_WaitLock);
        }
        OSUnlockMutex(&s_WaitLock);
    }
}

// Blending and alpha test off, the identity position matrix and direct
// positions and colours (and texture coordinates when textured): the state the
// scene's own quads draw with.
void SetDirectQuadState(bool textured)
{
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    SceneShadow::SetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    const f32 ident[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(ident, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXClearVtxDesc();
    // Direct attributes are sent with each vertex in the order position, colour, texture
    // coordinate. DrawFlatQuad and DrawStrip must send just what is described here, or the
    // processor reads the following commands as vertex data.
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    if (textured)
    {
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    }
    else
    {
        GXSetNumTexGens(0);
    }
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
}

// Fills the region's rectangle (virtual coordinates) with a flat colour quad.
void DrawFlatQuad(f32 x0, f32 y0, f32 x1, f32 y1, f32 z, u32 rgba)
{
    SetDirectQuadState(false);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(x0, y0, z);
    GXColor1u32(rgba);
    GXPosition3f32(x1, y0, z);
    GXColor1u32(rgba);
    GXPosition3f32(x1, y1, z);
    GXColor1u32(rgba);
    GXPosition3f32(x0, y1, z);
    GXColor1u32(rgba);
    GXEnd();
}

void SetRegionViewport(const RenderRegion& r)
{
    GXSetViewport(static_cast<f32>(r.x), static_cast<f32>(r.y), static_cast<f32>(r.Width),
                  static_cast<f32>(r.Height), 0.0f, 1.0f);
    GXSetScissor(static_cast<u32>(r.x), static_cast<u32>(r.y), static_cast<u32>(r.Width),
                 static_cast<u32>(r.Height));
}

// The region's viewport and an orthographic projection over its virtual size,
// depth test and blending off: what the copy strips draw with.
void SetStripState(const RenderRegion& r)
{
    SetRegionViewport(r);
    f32 proj[4][4];
    RenderRegionManager::OrthographicProjection(proj, static_cast<f32>(r.VirtualWidth),
                                                static_cast<f32>(r.VirtualHeight), -1.0f, 0.0f, 0.0f);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);
    GXSetZMode(true, GX_ALWAYS, false);
    GXSetCullMode(GX_CULL_NONE);
    SetDirectQuadState(true);
}

// Copies a rectangle of the frame buffer (pixels) into the texture copy area
// and binds it as texture 0, unfiltered.
void CopyStrip(const RenderRegion& r, s32 x, s32 y, s32 w, s32 h)
{
    GXSetTexCopySrc(static_cast<u16>(r.x + x), static_cast<u16>(r.y + y), static_cast<u16>(w),
                    static_cast<u16>(h));
    GXSetTexCopyDst(static_cast<u16>(w), static_cast<u16>(h), GX_TF_RGBA8, false);
    GXCopyTex(Scene::TextureCopyBuffer, false);
    // The copy has to reach memory before the texture unit reads it, and cached texels of the
    // previous strip, which lay at the same address, have to go. Without these two calls a strip
    // could show old pixels.
    GXPixModeSync();
    GXInvalidateTexAll();
    GXTexObj texture;
    GXInitTexObj(&texture, Scene::TextureCopyBuffer, static_cast<u16>(w), static_cast<u16>(h), GX_TF_RGBA8,
                 GX_CLAMP, GX_CLAMP, false);
    GXInitTexObjLOD(&texture, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, false, false, GX_ANISO_1);
    SceneShadow::LoadTexObj(texture, GX_TEXMAP0);
}

// Draws the copied strip back over itself (pixel rectangle, drawn in the
// region's virtual coordinates).
void DrawStrip(const RenderRegion& r, s32 x, s32 y, s32 w, s32 h, u32 rgba)
{
    // Dividing by the scale turns pixels into virtual units: with a Virtual_xs of 0.5, pixel 100
    // is at virtual 200. The region's viewport scales it back, so the strip lands where it was
    // copied from.
    const f32 x0 = static_cast<f32>(x) / r.Virtual_xs;
    const f32 y0 = static_cast<f32>(y) / r.Virtual_ys;
    const f32 x1 = static_cast<f32>(x + w) / r.Virtual_xs;
    const f32 y1 = static_cast<f32>(y + h) / r.Virtual_ys;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(x0, y0, -1.0f);
    GXColor1u32(rgba);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(x1, y0, -1.0f);
    GXColor1u32(rgba);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(x1, y1, -1.0f);
    GXColor1u32(rgba);
    GXTexCoord2f32(1.0f, 1.0f);
    GXPosition3f32(x0, y1, -1.0f);
    GXColor1u32(rgba);
    GXTexCoord2f32(0.0f, 1.0f);
    GXEnd();
}

// Working in eighths keeps the copy area small: a 640 by 480 region in RGBA8 needs 640 * 60 * 4 =
// 153600 bytes per horizontal strip. The strips share that memory, so each must be drawn before
// the next is copied.
constexpr s32 kCopyStrips = 8;

// Swap tables 1-3 put red, green or blue into every colour channel, and into
// alpha as well or (as the processor starts) alpha stays.
void SetChannelSwapTables(bool intoAlpha)
{
    const GXTevColorChan channels[3] = {GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE};
    for (u32 k = 0; k < 3; ++k)
    {
        const GXTevColorChan c = channels[k];
        GXSetTevSwapModeTable(static_cast<GXTevSwapSel>(GX_TEV_SWAP1 + k), c, c, c,
                              intoAlpha ? c : GX_CH_ALPHA);
    }
}

// Grey: eight strips across the region, each the average of its red, green
// and blue (three stages, one channel each through the swap tables, times
// 0x55 and added up).
void GreyStrips(const RenderRegion& r)
{
    // 480 rows give strips of 60. A region under 8 rows gives 0 and is left in colour, as a copy
    // of no rows cannot be made.
    const s32 h = r.Height / kCopyStrips;
    if (h == 0)
    {
        return;
    }
    SetStripState(r);
    SetChannelSwapTables(true);
    // 0x55 is 85, a third of 255, so three stages add up to the average: pure red (255, 0, 0)
    // becomes 85 in every channel, and white stays 255.
    SceneShadow::SetKColour(GX_KCOLOR0, GXColor{0x55, 0x55, 0x55, 0x55});
    GXSetNumTevStages(3);
    for (u32 k = 0; k < 3; ++k)
    {
        const GXTevStageID stage = static_cast<GXTevStageID>(GX_TEVSTAGE0 + k);
        GXSetTevOrder(stage, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevSwapMode(stage, GX_TEV_SWAP0, static_cast<GXTevSwapSel>(GX_TEV_SWAP1 + k));
        GXSetTevKColorSel(stage, GX_TEV_KCSEL_K0);
        GXSetTevKAlphaSel(stage, GX_TEV_KASEL_K0_A);
        // The first stage starts the sum from zero, because the previous-stage register holds
        // nothing of use yet; the other two add to it.
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, k == 0 ? GX_CC_ZERO : GX_CC_CPREV);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, k == 0 ? GX_CA_ZERO : GX_CA_APREV);
        // Clamping is left to the last stage, whose result is the pixel written.
        GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, k == 2, GX_TEVPREV);
        GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, k == 2, GX_TEVPREV);
    }
    for (s32 i = 0; i < kCopyStrips; ++i)
    {
        CopyStrip(r, 0, i * h, r.Width, h);
        DrawStrip(r, 0, i * h, r.Width, h, 0xFFFFFFFFu);
    }
    // The swap tables back as the processor starts with them.
    for (u32 k = 0; k < 3; ++k)
    {
        // TintStrips and the main list draw with the same stages, so a swap mode left here would
        // put one channel into all of them.
        GXSetTevSwapMode(static_cast<GXTevStageID>(GX_TEVSTAGE0 + k), GX_TEV_SWAP0, GX_TEV_SWAP0);
    }
    SetChannelSwapTables(false);
}

// Tint: eight strips side by side, each texture × vertex colour × 2 (a channel
// of 0x80 leaves the colour as it is), alpha = vertex alpha × 2.
void TintStrips(const RenderRegion& r)
{
    // 640 columns give strips of 80. Under 8 columns the width is 0 and the region stays untinted.
    const s32 w = r.Width / kCopyStrips;
    if (w == 0)
    {
        return;
    }
    SetStripState(r);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, GX_TEVPREV);
    // 0xAABBGGRR to the vertex's 0xRRGGBBAA.
    const u32 c = r.RenderCopyTarget_rgba;
    // Reverses the four bytes: 0x11223344 becomes 0x44332211.
    const u32 rgba = (c & 0xFFu) << 24 | ((c >> 8) & 0xFFu) << 16 | ((c >> 16) & 0xFFu) << 8 | (c >> 24);
    for (s32 i = 0; i < kCopyStrips; ++i)
    {
        CopyStrip(r, i * w, 0, w, r.Height);
        DrawStrip(r, i * w, 0, w, r.Height, rgba);
    }
}

// The copy list of the shown regions. It is written before this frame's main
// list and runs after it, so the state copies say nothing of what the
// processor holds when it starts: it sends every state it draws with.
void WriteCopyList()
{
    SceneShadow::ForgetDirectState();
    for (s32 i = 0; i < RenderRegionManager::kMaxRegions; ++i)
    {
        const RenderRegion* r = RenderRegionManager::GetRegion(i);
        if (r == nullptr || (r->m_dFlags & 0x10u) == 0)
        {
            continue;
        }
        // Replaces the main-end token as the last one passed, so the retrace callbacks no longer
        // take the frame for one that waits for its copy.
        GXSetDrawSync(Scene::kTokenCopyRegion);
        GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
        GXSetColorUpdate(true);
        GXSetAlphaUpdate(true);
        if ((r->m_dFlags & 0x80u) != 0)
        {
            GreyStrips(*r);
        }
        // 0x80808080 is the neutral tint, since TintStrips doubles the product, and the pass is
        // skipped for it. Flag 0x100 asks for the pass even then, which also brings the alpha
        // write and the bars below.
        const bool tint = r->RenderCopyTarget_rgba != 0x80808080u || (r->m_dFlags & 0x100u) != 0;
        if (tint)
        {
            TintStrips(*r);
        }
        if (tint && RenderRegionManager::Copy_YScale != 1.0f)
        {
            // Bars above and below the part the display copy keeps.
            SetStripState(*r);
            // A height of 480 and a scale of 0.9 keep 432 rows, which leaves 24 above and 24
            // below. Dividing by Virtual_ys turns the rows into the units the quads are drawn in.
            const s32 kept = static_cast<s32>(std::lround(r->Height * RenderRegionManager::Copy_YScale));
            const f32 bar = static_cast<f32>((r->Height - kept) / 2) / r->Virtual_ys;
            const f32 w = static_cast<f32>(r->VirtualWidth);
            const f32 h = static_cast<f32>(r->VirtualHeight);
            DrawFlatQuad(0, 0, w, bar, 1.0f, 0);
            DrawFlatQuad(0, h - bar, w, h, 1.0f, 0);
        }
        const GXRenderModeObj* mode = Screen::rmode;
        GXSetCopyFilter(mode->aa != 0, mode->sample_pattern, true, mode->vfilter);
        GXSetDispCopySrc(static_cast<u16>(r->x), static_cast<u16>(r->y), static_cast<u16>(r->Width),
                         static_cast<u16>(r->Height));
        // The display copy also clears the frame buffer behind it, and the clear touches depth
        // only while depth writes are on. The strips turned them off.
        GXSetZMode(true, GX_ALWAYS, true);
        GXCopyDisp(Screen::CurrentBuffer, true);
    }
    GXFlush();
    // DrawDoneCallback flips when it finds this token, so it has to come after the last display
    // copy and before the draw-done command.
    GXSetDrawSync(Scene::kTokenFrameEnd);
    GXSetDrawDone();
    GXFlush();
}

// Clears the regions that ask for it; answers the last region cleared (whose
// 2-D projection the processor then holds), or -1.
s32 ClearRegions()
{
    s32 last = -1;
    for (s32 i = 0; i < RenderRegionManager::kMaxRegions; ++i)
    {
        const RenderRegion* r = RenderRegionManager::GetRegion(i);
        if (r == nullptr || (r->m_dFlags & 0x6u) == 0)
        {
            continue;
        }
        SetRegionViewport(*r);
        GXSetProjection(RenderRegionManager::GetScreen2DMatrix(i), GX_ORTHOGRAPHIC);
        // Bit 0x2 clears depth and bit 0x4 colour and alpha, independently: with 0x2 alone the
        // quad writes depth and leaves the picture as it is. The test always passes, so the old
        // depth cannot hide the quad.
        GXSetZMode(true, GX_ALWAYS, (r->m_dFlags & 0x2u) != 0);
        GXSetColorUpdate((r->m_dFlags & 0x4u) != 0);
        GXSetAlphaUpdate((r->m_dFlags & 0x4u) != 0);
        DrawFlatQuad(0, 0, static_cast<f32>(r->VirtualWidth), static_cast<f32>(r->VirtualHeight), 1.0f,
                     PS2_To_GXColor(r->m_Col));
        last = i;
    }
    // Undoes the masks of the last region; one that cleared depth only would otherwise leave
    // colour writes off for what follows.
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetColorUpdate(true);
    GXSetAlphaUpdate(true);
    return last;
}
} // namespace

bool Scene::Init(Jx::Allocator::ITaggedAllocator* management, Jx::Allocator::ITaggedAllocator* sceneMem,
                 u32 displaylistsize, u32 buffers)
{
    if (init.load())
    {
        return false;
    }
    s_pManagementMem = management;
    // The second test keeps displaylistsize + 127 from wrapping to a small number, which would
    // allocate far less than the other Init is told it has.
    if (sceneMem == nullptr || displaylistsize > 0xFFFFFFFFu - 127u)
    {
        PlatformTrace("WARNING WARNING! Scene::Init() - FAILED!\n");
        return false;
    }
    void* block = sceneMem->Alloc(displaylistsize + 127, "ShaderCore::Scene::Init", 0);
    if (block == nullptr)
    {
        PlatformTrace("WARNING WARNING! Scene::Init() - FAILED!\n");
        return false;
    }
    // Rounds up to the next multiple of 128, for which the 127 extra bytes make room: a block at
    // 0x1010 is used from 0x1080.
    u8* aligned = reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(block) + 127) & ~uintptr_t{127});
    if (!Init(aligned, displaylistsize, buffers))
    {
        sceneMem->Free(block, displaylistsize + 127);
        PlatformTrace("WARNING WARNING! Scene::Init() - FAILED!\n");
        return false;
    }
    // Ownership is recorded only once the scene is up. The address kept is the one Alloc returned,
    // not the aligned one, because Close passes it to Free.
    s_pSceneMem = sceneMem;
    s_pDisplayListMem = block;
    s_DisplayListMemSize = displaylistsize + 127;
    return true;
}

bool Scene::Init(void* mem, u32 size, u32 buffers)
{
    constexpr u32 kReserved = kTempAreaSize + 0x80;
    // The caller keeps ownership of the block here: Close frees only memory recorded by the
    // allocator form of Init. The block is used from the address given, so its alignment is the
    // caller's to bring.
    if (init.load() || mem == nullptr || buffers == 0 || buffers > kMaxBuffers || size <= kReserved)
    {
        return false;
    }
    // What is left after the copy areas is shared out in multiples of 128: 1000000 bytes for two
    // buffers give 499968 each. A share too small for a useful list fails before any state has
    // changed.
    const u32 bufferSize = ((size - kReserved) / buffers) & ~127u;
    if (bufferSize < kMinDisplayList + 4096)
    {
        return false;
    }
    InitWait();
    Screen::WaitVSync();
    if (s_pCopyFifoMemory == nullptr)
    {
        s_pCopyFifoMemory = static_cast<u8*>(OSAllocStaticData(kCopyFifoSize * kMaxBuffers, 32));
    }
    u8* base = static_cast<u8*>(mem);
    PrimNumDmaBuffers = buffers;
    PrimBufferSize = bufferSize;
    for (u32 i = 0; i < kMaxBuffers; ++i)
    {
        PrimDmaData[i] = i < buffers ? base + i * bufferSize : nullptr;
        if (PrimDmaData[i] != nullptr)
        {
            std::memset(PrimDmaData[i], 0, bufferSize);
        }
        TextureInUse[i] = nullptr;
        TextureInUseSize[i] = 0;
        render_fifo[i].store(nullptr);
        std::memset(&s_CpuFifo[i], 0, sizeof(GXFifoObj));
        std::memset(&s_CopyFifo[i], 0, sizeof(GXFifoObj));
    }
    // The two copy areas lie behind the last buffer, one after the other. TempAlloc treats them as
    // a single area, so they must stay adjacent.
    TextureCopyBuffer = base + buffers * bufferSize;
    ZTextureCopyBuffer = TextureCopyBuffer + kTextureCopyBufferSize;
    PrimDmaDataPtr = PrimDmaDataBase = PrimDmaData[0];
    PrimDmaDataEnd = PrimDmaData[0] + bufferSize;
    RenderRegionManager::ResetForFrame();
    GXSetDrawDoneCallback(&DrawDoneCallback);
    VISetPreRetraceCallback(&PreRetraceCallback);
    VISetPostRetraceCallback(&PostRetraceCallback);
    GXSetDrawSyncCallback(&DrawSyncCallback);
    scenes_started.store(0);
    scenes_submitted.store(0);
    scenes_finished.store(0);
    renderdone.store(true);
    waitingforrendertargetcopy.store(false);
    s_CopyStarted.store(false);
    last_copy_vbl_count.store(vbl_count.load());
    SetMaxDisplayRate(false, MaxDisplayRate.load());
    EngineMaterialManager::GlobalMipmapBias = -1.0f;
    Screen::WaitVSync();
    // Set last: Begin and the waits do nothing useful while it is false, so no frame can start on
    // a half-prepared scene.
    init.store(true);
    return true;
}

void Scene::Close()
{
    if (!init.load())
    {
        return;
    }
    // Has to run while init is still true, since WaitRender returns at once without it. Past this
    // point no frame is drawing from the memory freed below.
    WaitRender(true);
    // The FIFO objects are the scene's: the processor lets go of them.
    const bool level = OSDisableInterrupts();
    GXSetCPUFifo(nullptr);
    GXSetGPFifo(nullptr);
    OSRestoreInterrupts(level);
    // The callbacks are taken off before the buffers go, because they reach into the FIFO slots
    // and would start further work.
    VISetPreRetraceCallback(nullptr);
    VISetPostRetraceCallback(nullptr);
    GXSetDrawSyncCallback(nullptr);
    GXSetDrawDoneCallback(nullptr);
    if (s_pSceneMem != nullptr && s_pDisplayListMem != nullptr)
    {
        s_pSceneMem->Free(s_pDisplayListMem, s_DisplayListMemSize);
    }
    s_pDisplayListMem = nullptr;
    s_pSceneMem = nullptr;
    TextureCopyBuffer = ZTextureCopyBuffer = nullptr;
    for (u32 i = 0; i < kMaxBuffers; ++i)
    {
        PrimDmaData[i] = nullptr;
        TextureInUse[i] = nullptr;
        render_fifo[i].store(nullptr);
    }
    PrimDmaDataPtr = PrimDmaDataBase = PrimDmaDataEnd = nullptr;
    PrimNumDmaBuffers = 0;
    PrimBufferSize = 0;
    // The surfaces may still have been read by the last frame, so they go after the wait. The
    // scene's allocator is already forgotten here; DeleteEntry uses the one stored in each entry.
    RenderSurfaceManager::DestroySurfaceList();
    init.store(false);
}

void Scene::SetMaxDisplayRate(bool enable, int rate)
{
    MaxDisplayRate_Enable.store(enable);
    // A rate of 0 or less becomes 1, a copy at each retrace. The rate is stored even when the
    // limit is disabled, and is then ignored.
    MaxDisplayRate.store(rate > 0 ? rate : 1);
}

namespace
{
// The stream's cursor moved past `bytes` bytes aligned to `align`: where they
// start, or null (counted and traced) when the write is refused.
u8* StreamReserve(u32 bytes, u32 align)
{
    // Outside a frame, or with an alignment that is not a power of two, the write is counted as
    // refused but not traced. Zero has its own test because 0 & (0 - 1) is 0 and would pass.
    if (Scene::PrimDmaDataBase == nullptr || !Scene::in_scene.load() || align == 0 ||
        (align & (align - 1)) != 0)
    {
        s_RefusedWrites.fetch_add(1);
        return nullptr;
    }
    const uintptr_t cursor =
        (reinterpret_cast<uintptr_t>(Scene::PrimDmaDataPtr) + align - 1) & ~uintptr_t{align - 1};
    // The stream may not grow into the last 64 bytes, where the guard words are, nor into the
    // kMinDisplayList bytes before them: End writes the main list into what the stream leaves.
    const uintptr_t limit = reinterpret_cast<uintptr_t>(Scene::PrimDmaDataBase) + Scene::PrimBufferSize - 64 -
                            Scene::kMinDisplayList;
    // Comparing the remaining room with bytes cannot overflow, as adding bytes to the cursor
    // could. The first test keeps the subtraction from wrapping. A refused write leaves the cursor
    // where it was, so a smaller one may still fit.
    if (cursor > limit || limit - cursor < bytes)
    {
        s_RefusedWrites.fetch_add(1);
        PlatformTrace("Scene: stream write of %u bytes refused, the display list would be too small\n",
                      bytes);
        return nullptr;
    }
    u8* p = reinterpret_cast<u8*>(cursor);
    Scene::PrimDmaDataPtr = p + bytes;
    return p;
}
} // namespace

u8* Scene::StreamAlloc(u32 bytes, u32 align)
{
    u8* p = StreamReserve(bytes, align);
    // Zeroed ahead as a cache-block zero would, never past the buffer's end.
    if (p != nullptr)
    {
        std::memset(p, 0, bytes);
    }
    return p;
}

u8* Scene::StreamCopy(const void* from, u32 bytes, u32 align)
{
    u8* p = StreamReserve(bytes, align);
    if (p != nullptr && bytes > 0)
    {
        // The bytes are overwritten in full, so unlike StreamAlloc nothing is cleared first. With
        // a count of 0 the source is not touched and may be null.
        std::memcpy(p, from, bytes);
    }
    return p;
}

void Scene::StoreMatrix(u8* out, const f32 matrix[4][4])
{
    f32 m[3][4];
    for (u32 c = 0; c < 4; ++c)
    {
        // Turns columns into rows, drops the fourth component and changes the sign of z: a matrix
        // whose matrix[3] is (1, 2, 3, 1) gets 1, 2 and -3 in its last column. StoreMtx34 then
        // writes the rows.
        m[0][c] = matrix[c][0];
        m[1][c] = matrix[c][1];
        m[2][c] = -matrix[c][2];
    }
    StoreMtx34(out, m);
}

u8* Scene::Add_Matrix(const f32 matrix[4][4])
{
    u8* p = StreamAlloc(64, 32);
    if (p == nullptr)
    {
        return nullptr;
    }
    StoreMatrix(p, matrix);
    return p;
}

Jx::Allocator::ITaggedAllocator* Scene::GetSceneMem()
{
    // Null when the scene was started on a plain block, and again after Close; callers need a
    // fallback, as SceneMemory in the surface manager has.
    return s_pSceneMem;
}

u32 Scene::GetRefusedWrites()
{
    return s_RefusedWrites.load();
}

bool Scene::Begin()
{
    if (in_scene.exchange(true))
    {
        return false;
    }
    s_TempUsed = 0;
    // Nothing may be written into a slot while a queued frame still needs it. If the processor
    // hangs, the wait gives the frame up, so this returns in either case.
    WaitNextRender();
    // The frame is marked before the handler's flag is read: the handler sets
    // its flag and then waits while a frame is marked, so one of the two
    // always sees the other.
    if (error_handler_active.load() || !init.load())
    {
        in_scene.store(false);
        return false;
    }
    const u32 slot = Slot(scenes_submitted.load());
    PrimDmaDataBase = PrimDmaDataPtr = PrimDmaData[slot];
    PrimDmaDataEnd = PrimDmaDataBase + PrimBufferSize;
    // The stream and the main FIFO both end at least 64 bytes short of the buffer's end, so End
    // finds these two words changed only if something wrote beyond its share.
    Bytes::StoreBE32(PrimDmaDataEnd - 8, kGuard0);
    Bytes::StoreBE32(PrimDmaDataEnd - 4, kGuard1);
    WriteFrameConstants(slot);
    // Ages the surfaces before any region of this frame can ask for one; run later, it would move
    // this frame's marks to the last frame.
    RenderSurfaceManager::Reset();
    RenderRegionManager::ResetForFrame();
    SimpleRectangleManager::Init(640, 528);
    ResetPrimitiveLists();
    ResetLayerRemap();
    return true;
}

void Scene::End(bool wait)
{
    if (!in_scene.load())
    {
        PlatformTrace("Scene::End - called without a preceeding Scene::Begin\n");
        if (!init.load())
        {
            return;
        }
        // quirk: the frame is built anyway. The lists still name the last
        // frame's records, in a buffer this frame may overwrite: it is built
        // from empty lists.
        ResetPrimitiveLists();
        const u32 slot = Slot(scenes_submitted.load());
        PrimDmaDataBase = PrimDmaDataPtr = PrimDmaData[slot];
        PrimDmaDataEnd = PrimDmaDataBase + PrimBufferSize;
        Bytes::StoreBE32(PrimDmaDataEnd - 8, kGuard0);
        Bytes::StoreBE32(PrimDmaDataEnd - 4, kGuard1);
        in_scene.store(true);
    }
    if (Bytes::LoadBE32(PrimDmaDataEnd - 8) != kGuard0 || Bytes::LoadBE32(PrimDmaDataEnd - 4) != kGuard1)
    {
        PlatformTrace("Scene::End - the frame's stream ran into its guard words\n");
    }
    // Space after the stream (512 bytes beyond it, 32-byte aligned).
    u8* streamEnd = PrimDmaDataPtr + 512;
    streamEnd = reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(streamEnd) + 31) & ~uintptr_t{31});
    // Waits for the previous frame to be shown, so the started and submitted counters meet and the
    // StartRender below picks this frame's slot.
    WaitRender(true);
    const u32 used = static_cast<u32>(streamEnd - PrimDmaDataBase);
    const u32 space = (PrimBufferSize - 64) - used;
    if (space <= 65536)
    {
        PlatformTrace(
            "Scene::End WARNING fifo is very small - %d (bytes) - you should increase the displaylist "
            "size (currently %d bytes)\n",
            static_cast<int>(space), static_cast<int>(PrimBufferSize));
    }
    const u32 frame = scenes_submitted.load();
    const u32 slot = Slot(frame);

    // The copy list.
    bool level = OSDisableInterrupts();
    // With nothing queued or drawing the processor may still point at the
    // FIFO of a frame already shown, possibly this slot's copy FIFO: it lets go
    // of it, or it would read the new copy list as it is written.
    if (renderdone.load())
    {
        GXSetGPFifo(nullptr);
    }
    u8* copyMem = s_pCopyFifoMemory + slot * kCopyFifoSize;
    GXInitFifoBase(&s_CopyFifo[slot], copyMem, kCopyFifoSize);
    GXInitFifoPtrs(&s_CopyFifo[slot], copyMem, copyMem);
    GXInitFifoLimits(&s_CopyFifo[slot], 0xFC00, 0xA000);
    // From here on GX commands go into the copy FIFO, until the main FIFO takes its place below.
    // The copy list is therefore complete before the processor can reach the end of the main list
    // and ask for it.
    GXSetCPUFifo(&s_CopyFifo[slot]);
    OSRestoreInterrupts(level);
    WriteCopyList();

    // The main list over the rest of the buffer.
    const u32 fifoSize = space & ~31u;
    level = OSDisableInterrupts();
    GXInitFifoBase(&s_CpuFifo[slot], streamEnd, fifoSize);
    GXInitFifoPtrs(&s_CpuFifo[slot], streamEnd, streamEnd);
    GXInitFifoLimits(&s_CpuFifo[slot], fifoSize - 1024, (fifoSize / 2) & ~31u);
    // StartRender looks for the frame in render_fifo, so the slot is filled first. With nothing
    // drawing, the list starts at once and the processor reads it while the code below is still
    // writing.
    render_fifo[slot].store(&s_CpuFifo[slot]);
    GXSetCPUFifo(&s_CpuFifo[slot]);
    StartRender();
    OSRestoreInterrupts(level);

    switch (s_AntiAlias)
    {
    case ANTIALIAS_NONE:
        gNumTiles = 1;
        break;
    case ANTIALIAS_MSAA_2X:
        gNumTiles = 2;
        break;
    case ANTIALIAS_MSAA_4X:
        gNumTiles = 4;
        break;
    default:
        break;
    }
    if (msPersonaInitCharactersCallback != nullptr)
    {
        msPersonaInitCharactersCallback();
    }
    SetDefaultGraphicsState(true);
    const s32 cleared = ClearRegions();
    // The clears drew behind the shadows: the lists start from the default,
    // with the projection the last clear sent.
    SetDefaultGraphicsState(false);
    if (cleared >= 0)
    {
        // ClearRegions sent its projection past the shadow copies. Recording it here keeps them
        // equal to what the processor holds, so a later comparison is not made against an outdated
        // matrix.
        SceneShadows& sh = *SceneShadows::GetSingleton();
        sh.LastPrim_ProjectionType = GX_ORTHOGRAPHIC;
        std::memcpy(sh.LastPrim_ProjectionMtx, RenderRegionManager::GetScreen2DMatrix(cleared),
                    sizeof(sh.LastPrim_ProjectionMtx));
    }
    sBegunTiling = false;
    sEndedTiling = false;
    sTileStartLayerIndex = 0;
    u32 chains = 0;
    u32 mark = LayerProfileEnable.load(std::memory_order_relaxed) ? SceneWalk::FifoWritePosition() : 0;
    for (g_tile = 0; g_tile < gNumTiles; ++g_tile)
    {
        ProcessTile(EngineMaterialManager::MaterialList, chains, mark);
        // Later tiles redraw from where tiling began; a frame with no tiled
        // region has nothing for them, and drawing its lists again would
        // blend every translucent record twice.
        if (!sBegunTiling)
        {
            break;
        }
    }
    g_tile = 0;
    RenderSurfaceManager::GarbageCollect();
    // The lists hold no material references once the main list is written.
    EngineMaterialManager::GarbageCollect();
    if (msPreDrawDoneCallback != nullptr)
    {
        msPreDrawDoneCallback();
    }
    // The token has to precede the draw-done command, as DrawDoneCallback reads it to learn that
    // the main list ended, not the copy list.
    GXSetDrawSync(kTokenMainEnd);
    GXFlush();
    GXSetDrawDone();
    GXFlush();

    void* readPtr = nullptr;
    void* writePtr = nullptr;
    GXGetFifoPtrs(&s_CpuFifo[slot], &readPtr, &writePtr);
    // Bytes of commands written after the stream, rounded up to 64: 100 becomes 128. The
    // high-water mark below keeps the largest value.
    DisplayListUsed[slot] = (static_cast<u32>(static_cast<u8*>(writePtr) - streamEnd) + 63) & ~63u;
    if (DisplayListUsed[slot] > display_list_hwm)
    {
        display_list_hwm = DisplayListUsed[slot];
    }
    // Despite its name this counts the stream's bytes, not those of the command list in
    // DisplayListUsed.
    LastDisplayListUsed = static_cast<u32>(PrimDmaDataPtr - PrimDmaDataBase);
    // Until this line GetID still names the frame being built.
    scenes_submitted.store(frame + 1);
    total_scenes_submitted.fetch_add(1);
    SignalWaiters();
    // Comes after the count, so that IsTextureInUse already covers this frame's map while textures
    // are collected.
    EngineTextureManager::GarbageCollect();
    if (wait)
    {
        WaitRender(true);
    }
    // The cursor rests on the first buffer, but with in_scene cleared StreamReserve refuses to
    // write there.
    PrimDmaDataBase = PrimDmaDataPtr = PrimDmaData[0];
    PrimDmaDataEnd = PrimDmaData[0] + PrimBufferSize;
    in_scene.store(false);
}

void Scene::SetWaitStep(WaitStepFn step)
{
    s_WaitStep.store(step);
}

u32 Scene::GetID()
{
    return scenes_submitted.load();
}

bool Scene::IsComplete(u32 id)
{
    // Finished counts frames, so frame 5 is complete when it reaches 6. An abandoned frame counts
    // as complete too.
    return scenes_finished.load() > id;
}

bool Scene::IsTextureInUse(u32 textureId)
{
    const u32 submitted = scenes_submitted.load();
    // Walks the frames submitted but not finished: with finished at 7, submitted at 9 and two
    // buffers, it looks at slots 1 and 0. The frame being built is not among them, and an id
    // beyond a frame's map counts as unused there.
    for (u32 f = scenes_finished.load(); f != submitted; ++f)
    {
        const u32 slot = Slot(f);
        if (TextureInUse[slot] != nullptr && textureId < TextureInUseSize[slot] &&
            TextureInUse[slot][textureId] != 0)
        {
            return true;
        }
    }
    return false;
}

void* Scene::TempAlloc(u32 bytes)
{
    // s_TempUsed is held at or below the area's size, so the subtraction cannot wrap. Nothing is
    // freed singly: Begin takes the whole area back by setting the count to 0. CopyStrip copies
    // into the same memory.
    if (TextureCopyBuffer == nullptr || bytes > kTempAreaSize - s_TempUsed)
    {
        return nullptr;
    }
    void* p = TextureCopyBuffer + s_TempUsed;
    // Advances in steps of 32: a request for 40 bytes takes 64, so the next one starts on a
    // 32-byte boundary relative to the area.
    s_TempUsed += (bytes + 31) & ~31u;
    if (s_TempUsed > kTempAreaSize)
    {
        s_TempUsed = kTempAreaSize;
    }
    return p;
}

s32 Scene::ScreenDump(void (*write)(const char* bytes, int count))
{
    return VIHostEncodeLastPicture(write) ? 1 : 0;
}

s32 Scene::ScreenDump(const char* path)
{
    return path != nullptr && *path != '\0' && VIHostWriteLastPicture(path) ? 1 : 0;
}

void Scene::StartRender()
{
    // Called from End, from DrawDoneCallback and from Abandon. When a frame is still drawing, the
    // first test ends the expression before the flag is taken, so this return has nothing to
    // release.
    if (!renderdone.load() || in_start_render.exchange(true))
    {
        return;
    }
    const bool level = OSDisableInterrupts();
    const u32 started = scenes_started.load();
    // An empty slot means no frame is queued. Nothing changes then, and the frame starts when End
    // fills the slot and calls again.
    GXFifoObj* fifo = render_fifo[Slot(started)].load();
    if (fifo != nullptr)
    {
        drawtime_last.store(OSGetTime());
        renderdone.store(false);
        waitingforrendertargetcopy.store(false);
        s_CopyStarted.store(false);
        scenes_started.store(started + 1);
        s_SaveGpuFifo.store(fifo);
        GXSetGPFifo(fifo);
    }
    in_start_render.store(false);
    OSRestoreInterrupts(level);
}

void Scene::WaitNextRender()
{
    if (!init.load())
    {
        return;
    }
    // The slot of the frame due to start next is empty when nothing is queued. With two buffers
    // one frame may still be drawing; with one buffer the slot is the drawing frame's own, so the
    // wait lasts until that frame is finished.
    const bool ok = WaitFor([] { return render_fifo[Slot(scenes_started.load())].load() == nullptr; });
    if (!ok)
    {
        Abandon();
    }
}

void Scene::WaitRender(bool waitforfliptoo)
{
    if (!init.load())
    {
        return;
    }
    WaitNextRender();
    // With waitforfliptoo false, a finished main list is enough and the copy to the display may
    // still be to come. With true, the frame must have been flipped or given up.
    const bool ok =
        WaitFor([waitforfliptoo]
                { return renderdone.load() || (!waitforfliptoo && waitingforrendertargetcopy.load()); });
    if (!ok)
    {
        Abandon();
    }
}
