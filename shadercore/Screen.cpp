/*
 * Sets up the console's video output and keeps the chosen mode in static fields that other code
 * reads. Open does its work once: a non-null FrameBuffer1 marks the display as open. It
 * initialises video first, then lets SetDispEnv fill rmodeobj, because the frame buffer size, the
 * viewport and the copy settings are all derived from that structure. GetIsProgressive feeds both
 * the table choice and current_InterlaceMode.
 */
#include "shadercore/Screen.h"

#include <cstdint>

#include "platform/os/OS.h"
#include "platform/os/OSCache.h"
#include "platform/sc/SC.h"
#include "platform/vi/VI.h"

void (*Screen::s_pResetCheck)() = nullptr;
// A writable copy, so SetDispEnv can adjust sizes without touching the library's own mode tables;
// rmode points here.
GXRenderModeObj Screen::rmodeobj = GXNtsc480Int;
GXRenderModeObj* Screen::rmode = &Screen::rmodeobj;
Screen::eTvSystemType Screen::m_TVSystemType = Screen::eTVSYSTEM_NTSC;
s32 Screen::m_TVAspectType = Screen::eTVASPECT_4_3;
f32 Screen::m_TVSystemRefreshRate = 59.94f;
u16 Screen::current_ScreenWidth = 0;
u16 Screen::current_ScreenHeight = 0;
f32 Screen::current_ScreenAspect = 0.875f;
u16 Screen::current_PSM = 0;
u16 Screen::current_zPSM = 0;
s32 Screen::current_InterlaceMode = 1;
void* Screen::FrameBuffer1 = nullptr;
void* Screen::FrameBuffer2 = nullptr;
void* Screen::CurrentBuffer = nullptr;
u32 Screen::current_fbSize = 0;
f32 g_CullingDistance = 0.0f;

namespace
{
constexpr u32 kDefaultFifoSize = 65536;

// Callers carry on without a null check after calling this, so it must not return.
[[noreturn]] void OutOfMemory()
{
    OSReport("Screen::Open() - out of memory!\n");
    OSHaltProgram();
}
} // namespace

bool Screen::GetIsProgressive()
{
    // Both the console setting and the video status must agree; either one alone leaves the output
    // interlaced.
    return SCGetProgressiveMode() == 1 && VIGetDTVStatus() != 0;
}

void Screen::WaitVSync()
{
    // The flush comes first so that pending video settings are taken up at the retrace being
    // waited for.
    VIFlush();
    VIWaitForRetrace();
}

void Screen::SetDispEnv(s32)
{
    const bool progressive = GetIsProgressive();
    u16 height = 448;
    switch (VIGetTvFormat())
    {
    case VI_NTSC:
        m_TVSystemRefreshRate = 59.94f;
        m_TVSystemType = eTVSYSTEM_NTSC;
        rmodeobj = progressive ? GXNtsc480Prog : GXNtsc480Int;
        break;
    case VI_PAL:
    case VI_EURGB60:
        // Both European formats land here; the console's 60 Hz setting decides between 448 lines
        // at 59.94 Hz and 512 lines at 50 Hz.
        if (SCGetEuRgb60Mode() != 0)
        {
            m_TVSystemRefreshRate = 59.94f;
            m_TVSystemType = eTVSYSTEM_PAL60;
            rmodeobj = progressive ? GXEurgb60Hz480Prog : GXEurgb60Hz480IntDf;
            rmodeobj.efbHeight = 448;
        }
        else
        {
            m_TVSystemRefreshRate = 50.0f;
            m_TVSystemType = eTVSYSTEM_PAL;
            rmodeobj = GXPal528Int;
            rmodeobj.xfbHeight = 574;
            rmodeobj.viHeight = 574;
            rmodeobj.viYOrigin = 0;
            rmodeobj.efbHeight = 512;
            height = 512;
        }
        break;
    default:
        OSPanic("Screen", __LINE__, "Screen::SetDispEnv - unknown television format\n");
    }
    rmode = &rmodeobj;
    m_TVAspectType = SCGetAspectRatio() == 1 ? eTVASPECT_16_9 : eTVASPECT_4_3;
    current_ScreenWidth = 512;
    current_ScreenHeight = height;
    // Height over width: 448 / 512 gives 0.875, 512 / 512 gives 1.0.
    current_ScreenAspect = static_cast<f32>(height) / 512.0f;
    rmodeobj.fbWidth = 512;
    // 20 + 680 + 20 = 720, so the picture sits centred on a 720-pixel line.
    rmodeobj.viWidth = 680;
    rmodeobj.viXOrigin = 20;
    GXAdjustForOverscan(rmode, rmode, 0, 16);
    // The overscan adjustment shrinks efbHeight along with the output height. Restoring it keeps
    // the full render height, which Open uses for its viewport, scissor and copy source.
    rmodeobj.efbHeight = height;
    // Must be read before VIConfigure, since the long wait below is only for a change into
    // progressive output.
    const VIScanMode previous = VIGetScanMode();
    VIConfigure(rmode);
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
    if (previous != VI_PROGRESSIVE && progressive)
    {
        // 100 retraces take about 1.7 seconds at 59.94 Hz, so the reset hook is polled at each
        // one.
        for (u32 i = 0; i < 100; ++i)
        {
            VIFlush();
            VIWaitForRetrace();
            if (s_pResetCheck != nullptr)
            {
                s_pResetCheck();
            }
        }
    }
}

s32 Screen::Open(unsigned long, unsigned long, unsigned long PSM, unsigned long zPSM, eTvSystemType, bool,
                 bool, short, bool, Jx::Allocator::ITaggedAllocator* mem)
{
    if (IsOpen())
    {
        return 0;
    }
    if (mem == nullptr)
    {
        OutOfMemory();
    }
    VIInit();
    current_InterlaceMode = GetIsProgressive() ? 2 : 1;
    SetDispEnv(0);
    // Rounds the width up to a multiple of 16: 500 becomes 512, and 512 stays.
    const u32 width = (static_cast<u32>(rmodeobj.fbWidth) + 15u) & ~15u;
    // Two bytes a pixel: 512 by 448 would need 458,752 bytes.
    current_fbSize = width * rmodeobj.xfbHeight * 2;
    FrameBuffer1 = mem->Alloc(current_fbSize, "Shadercore::Screen::Open::FrameBuffer", 0, 32, 0);
    if (FrameBuffer1 == nullptr)
    {
        OutOfMemory();
    }
    CurrentBuffer = FrameBuffer1;
    void* fifoUa = mem->Alloc(kDefaultFifoSize + 31, "ShaderCore::Screen::Open::DefaultFifo", 0);
    if (fifoUa == nullptr)
    {
        OutOfMemory();
    }
    // The 31 spare bytes let the start move up to a 32-byte boundary with the full FIFO size still
    // behind it: an address ending in 0x05 moves to 0x20. fifoUa is kept because Free needs the
    // original pointer.
    void* fifo = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(fifoUa) + 31) & ~uintptr_t{31});
    GXInit(fifo, kDefaultFifoSize);
    const u16 efbHeight = rmodeobj.efbHeight;
    GXSetViewport(0, 0, rmodeobj.fbWidth, efbHeight, 0, 1);
    GXSetScissor(0, 0, rmodeobj.fbWidth, efbHeight);
    GXSetDispCopySrc(0, 0, rmodeobj.fbWidth, efbHeight);
    GXSetDispCopyDst(rmodeobj.fbWidth, rmodeobj.xfbHeight);
    GXSetDispCopyYScale(static_cast<f32>(rmodeobj.xfbHeight) / static_cast<f32>(efbHeight));
    GXSetCopyFilter(rmodeobj.aa != 0, rmodeobj.sample_pattern, true, rmodeobj.vfilter);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    // Each copy clears the embedded buffer after reading it. The first sends out whatever was
    // there; the second sends the cleared black picture.
    GXCopyDisp(FrameBuffer1, true);
    GXCopyDisp(FrameBuffer1, true);
    GXSetDispCopyGamma(GX_GM_1_0);
    // Waits for the graphics processor to finish, as it still reads commands from the FIFO that is
    // released below.
    GXDrawDone();
    // The start-up FIFO is given back; the scene sets its own FIFOs per frame.
    GXSetCPUFifo(nullptr);
    GXSetGPFifo(nullptr);
    mem->Free(fifoUa, kDefaultFifoSize + 31);
    VISetNextFrameBuffer(FrameBuffer1);
    VIFlush();
    VIWaitForRetrace();
    if (rmodeobj.xFBmode == VI_XFBMODE_SF)
    {
        VIWaitForRetrace();
    }
    // Only recorded, cut to 16 bits; the pixel format set above does not depend on them.
    current_PSM = static_cast<u16>(PSM);
    current_zPSM = static_cast<u16>(zPSM);
    g_CullingDistance = 0.002f;
    return 0;
}

namespace KESTRA::System
{

int GetScreenAspectRatio()
{
    // Gives 0 until SetDispEnv has read the console's aspect setting.
    return Screen::m_TVAspectType == 1 ? 1 : 0;
}

} // namespace KESTRA::System
