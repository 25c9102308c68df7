#include "platform/vi/VI.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/os/HostAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSWord.h"
#include "platform/vi/detail/VIWindow.h"

#if defined(TENURA_TSAN)
// The race checker's annotations (its runtime provides them).
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#endif
namespace
{
std::atomic<bool> s_bInited{false};
std::atomic<VITVFormat> s_Format{VI_NTSC};
std::atomic<bool> s_bBlack{true};
std::atomic<u32> s_RetraceCount{0};
std::atomic<VIRetraceCallback> s_PreRetrace{nullptr};
std::atomic<VIRetraceCallback> s_PostRetrace{nullptr};
std::atomic<void*> s_pNextFrameBuffer{nullptr};
std::atomic<void*> s_pCurrentFrameBuffer{nullptr};
std::atomic<bool> s_bFlushed{false};
OSAlarm s_RetraceAlarm;
OSWord s_RetraceWord; // the count of the last retrace whose callbacks ran

std::mutex s_PictureLock; // the mode, the picture and the frame record
GXRenderModeObj s_Mode = GXNtsc480Int;
u8* s_pPicture = nullptr; // host copy of the last picture
u32 s_PictureCapacity = 0;
VIHostFrame s_LastFrame{};
// What s_pPicture holds: the picture s_LastFrame's hash is of (its size from
// s_LastFrame's), and whether it is the black shown without a frame buffer.
bool s_bPictureHashed = false;
bool s_bPictureBlack = false;

VITVFormat FormatOf(const GXRenderModeObj& mode)
{
    switch (mode.viTVmode)
    {
    case VI_TVMODE_PAL_INT:
    case VI_TVMODE_PAL_DS:
        return VI_PAL;
    case VI_TVMODE_EURGB60_INT:
    case VI_TVMODE_EURGB60_DS:
    case VI_TVMODE_EURGB60_PROG:
        return VI_EURGB60;
    default:
        return VI_NTSC;
    }
}

OSTime PeriodOf(VITVFormat format)
{
    // 59.94 Hz is 60000 / 1001 Hz.
    return format == VI_PAL ? kOSTimerClock / 50 : kOSTimerClock * 1001 / 60000;
}

// The highest frame number a list can name: the frame count is 32 bits.
constexpr unsigned long kLastFrameNumber = 0xFFFFFFFFul;

// Reads a TENURA_DUMP_FRAMES value such as "1,10 20-30": whole numbers up to
// the last frame number or ranges of them from the lower end to the higher,
// split by commas or spaces. The list ends at its first entry that is
// neither: whole says whether there was none, and the answer is whether frame
// n is among the entries before it.
bool ReadFrameList(const char* list, u32 n, bool& whole)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    bool has = false;
    whole = false;
    for (const char* p = list; *p != '\0';)
    {
        if (!digit(*p))
        {
            return has;
        }
        char* end = nullptr;
        const unsigned long lo = std::strtoul(p, &end, 10);
        unsigned long hi = lo;
        const bool range = *end == '-';
        if (range && !digit(end[1]))
        {
            return has;
        }
        if (range)
        {
            hi = std::strtoul(end + 1, &end, 10);
        }
        if (lo > kLastFrameNumber || hi > kLastFrameNumber || hi < lo ||
            (*end != '\0' && *end != ',' && *end != ' '))
        {
            return has;
        }
        // A single number is compared for equality on its own. Written as the
        // range lo-lo (n >= lo && n <= hi with hi = lo), gcc 12.2 folds the
        // test to false in the optimised build: its backward jump threader
        // combines the two comparisons of the same pair, reversed, into an
        // empty range (a fault of the compiler's relation folding, not of
        // this code), and single frames were never dumped.
        has = has || (range ? lo <= n && n <= hi : n == lo);
        p = end;
        while (*p == ',' || *p == ' ')
        {
            ++p;
        }
    }
    whole = true;
    return has;
}

// Whether frame n is to be dumped (null or empty: every frame).
bool InList(const char* list, u32 n)
{
    bool whole = false;
    return list == nullptr || *list == '\0' || ReadFrameList(list, n, whole);
}

// Whether a TENURA_DUMP_FRAMES value is all frame list.
bool IsFrameList(const char* list)
{
    bool whole = false;
    (void)ReadFrameList(list, 0, whole);
    return whole;
}

// The frames to dump (null: every frame). A value that is not all frame list
// is said once: its frames up to the first word that is not one are dumped.
const char* DumpFrames()
{
    static HostString s_Said;
    const char* list = OSGetHostSetting("TENURA_DUMP_FRAMES");
    if (list != nullptr && !IsFrameList(list) && s_Said != list)
    {
        s_Said = list;
        OSReport(
            "TENURA_DUMP_FRAMES=%s is not a list of frames and ranges such as 1,10,20-30; only the frames "
            "before its first fault are written\n",
            OSHostShownValue(list).text);
    }
    return list;
}

} // namespace

void VIHostCheckSettings()
{
    const char* list = OSGetHostSetting("TENURA_DUMP_FRAMES");
    const char* dir = OSGetHostSetting("TENURA_DUMP");
    if (list != nullptr && *list != '\0' && (dir == nullptr || *dir == '\0'))
    {
        OSReport("TENURA_DUMP_FRAMES=%s has no effect without TENURA_DUMP, the folder the frames are "
                 "written to\n",
                 OSHostShownValue(list).text);
    }
    else
    {
        (void)DumpFrames();
    }
}

namespace
{

// The TENURA_HASH file, opened (and emptied) on first use; null when unset or
// when it cannot be written (opened, or a line written, as on a full disc),
// which is said once for each name.
std::FILE* s_pHashFile = nullptr;

void HashFileFailed(const char* file)
{
    const int error = errno;
    OSReport("TENURA_HASH=%s: the file cannot be written (%s); no hash lines are written\n",
             OSHostShownValue(file).text, std::strerror(error));
}

std::FILE* HashFile()
{
    static HostString s_HashName;
    static bool s_bOpened = false;
    const char* file = OSGetHostSetting("TENURA_HASH");
    if (file == nullptr || *file == '\0')
    {
        return nullptr;
    }
    if (!s_bOpened || s_HashName != file)
    {
        if (s_pHashFile != nullptr)
        {
            std::fclose(s_pHashFile);
        }
        s_HashName = file;
        s_bOpened = true;
        s_pHashFile = nullptr;
        if (OSHostWritesInputScript("TENURA_HASH", file, "no hash lines are written"))
        {
            return nullptr;
        }
        s_pHashFile = std::fopen(file, "w");
        if (s_pHashFile == nullptr)
        {
            HashFileFailed(file);
        }
    }
    return s_pHashFile;
}

// Writes one picture of TENURA_DUMP; a folder it cannot write to is said once.
void DumpPicture(const char* dir, u32 frame, const u8* picture, u32 width, u32 height)
{
    static HostString s_Refused;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06u.png", frame);
    const HostString path = HostString(dir) + name;
    if (OSHostWritesInputScript("TENURA_DUMP", path.c_str(), "that picture is left out"))
    {
        return;
    }
    if (!VIHostWritePng(path.c_str(), picture, width, height) && s_Refused != dir)
    {
        s_Refused = dir;
        OSReport("TENURA_DUMP=%s: %s cannot be written; pictures that cannot be written are left out\n",
                 OSHostShownValue(dir).text, OSHostShownValue(path.c_str()).text);
    }
}

void Present(u32 retrace)
{
    std::lock_guard<std::mutex> lock(s_PictureLock);
    const u32 width = (s_Mode.fbWidth + 15u) & ~15u;
    const u32 height = s_Mode.xfbHeight;
    const u32 size = width * height * 2;
    if (size == 0)
    {
        return;
    }
    if (s_PictureCapacity < size)
    {
        std::free(s_pPicture);
        s_pPicture = static_cast<u8*>(std::malloc(size)); // host memory, not the program's heaps
        s_PictureCapacity = s_pPicture ? size : 0;
        s_bPictureHashed = false;
        if (s_pPicture == nullptr)
        {
            return;
        }
    }
    // A picture byte for byte the last one keeps its hash: a screen that does
    // not change costs a comparison each retrace, not a copy and a hash.
    const bool sameSize = s_bPictureHashed && s_LastFrame.mWidth == width && s_LastFrame.mHeight == height;
    bool unchanged = false;
    void* xfb = s_pCurrentFrameBuffer.load();
    if (xfb != nullptr && !s_bBlack.load() && OSIsHostInConsoleMemory(xfb, size))
    {
        // The display scans the frame buffer while the game may still be
        // drawing into it, as the console's video output does: a picture taken
        // mid-draw is torn there too. The race checker is told so.
#if defined(TENURA_TSAN)
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
#endif
        unchanged = sameSize && std::memcmp(s_pPicture, xfb, size) == 0;
        if (!unchanged)
        {
            std::memcpy(s_pPicture, xfb, size);
        }
#if defined(TENURA_TSAN)
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
        s_bPictureBlack = false;
    }
    else
    {
        unchanged = sameSize && s_bPictureBlack;
        for (u32 i = 0; i < size && !unchanged; i += 2)
        {
            s_pPicture[i] = 16; // black
            s_pPicture[i + 1] = 128;
        }
        s_bPictureBlack = true;
    }
    s_LastFrame.mFrame += 1;
    s_LastFrame.mRetrace = retrace;
    if (!unchanged)
    {
        s_LastFrame.mHash = VIHostHashPicture(s_pPicture, size, width, height);
        s_bPictureHashed = true;
    }
    s_LastFrame.mWidth = width;
    s_LastFrame.mHeight = height;
    if (std::FILE* f = HashFile())
    {
        if (std::fprintf(f, "%u %u %016llx\n", s_LastFrame.mFrame, retrace,
                         static_cast<unsigned long long>(s_LastFrame.mHash)) < 0 ||
            std::fflush(f) != 0)
        {
            HashFileFailed(OSGetHostSetting("TENURA_HASH"));
            std::fclose(f);
            s_pHashFile = nullptr;
        }
    }
    if (const char* dir = OSGetHostSetting("TENURA_DUMP"); dir != nullptr && *dir != '\0')
    {
        if (InList(DumpFrames(), s_LastFrame.mFrame))
        {
            DumpPicture(dir, s_LastFrame.mFrame, s_pPicture, width, height);
        }
    }
    if (!OSHostSettingOn("TENURA_HEADLESS"))
    {
        VIDetail::ShowInWindow(s_pPicture, width, height, SCGetAspectRatio() == 1);
    }
}

u32 ReadFrameSetting()
{
    const char* text = OSGetHostSetting("TENURA_FRAMES");
    if (text == nullptr || *text == '\0')
    {
        return 0;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value > 0xFFFFFFFFul)
    {
        return 0;
    }
    return static_cast<u32>(value);
}
// The pre- and post-retrace callbacks run as one interrupt, so that a thread
// that looks at what they share with interrupts disabled sees both or neither.
void DeliverRetrace(void*, u32 count)
{
    if (VIRetraceCallback callback = s_PreRetrace.load())
    {
        callback(count);
    }
    if (VIRetraceCallback callback = s_PostRetrace.load())
    {
        callback(count);
    }
    OSStoreWord(&s_RetraceWord, count);
}

void OnRetrace(OSAlarm*, OSContext*)
{
    const u32 count = s_RetraceCount.fetch_add(1) + 1;
    if (s_bFlushed.exchange(false))
    {
        Present(count);
    }
    // The power button is pressed before the callbacks run: whoever they wake
    // sees it.
    const u32 limit = ReadFrameSetting();
    if (limit != 0 && count == limit)
    {
        OSPressPowerButton();
    }
    OSRaiseInterrupt(&DeliverRetrace, nullptr, count);
}

void StartRetraces()
{
    const OSTime period = PeriodOf(s_Format.load());
    OSSetPeriodicAlarm(&s_RetraceAlarm, OSGetTime() + period, period, &OnRetrace);
}

} // namespace

void VIInit()
{
    if (s_bInited.exchange(true))
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s_PictureLock);
        if (std::FILE* f = HashFile())
        {
            std::fflush(f); // the file exists even when no frame is presented
        }
    }
    {
        std::lock_guard<std::mutex> lock(s_PictureLock);
        s_Mode = VIGetTvFormat() == VI_PAL ? GXPal528Int : GXNtsc480Int;
    }
    s_Format.store(VIGetTvFormat());
    OSCreateAlarm(&s_RetraceAlarm);
    StartRetraces();
}

void VIConfigure(const GXRenderModeObj* mode)
{
    if (mode == nullptr)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s_PictureLock);
        s_Mode = *mode;
    }
    const VITVFormat previous = s_Format.exchange(FormatOf(*mode));
    if (s_bInited.load() && PeriodOf(previous) != PeriodOf(FormatOf(*mode)))
    {
        OSCancelAlarm(&s_RetraceAlarm);
        StartRetraces();
    }
}

VITVFormat VIGetConfiguredFormat()
{
    return s_Format.load();
}

VIScanMode VIGetScanMode()
{
    std::lock_guard<std::mutex> lock(s_PictureLock);
    switch (s_Mode.viTVmode)
    {
    case VI_TVMODE_NTSC_PROG:
    case VI_TVMODE_EURGB60_PROG:
        return VI_PROGRESSIVE;
    case VI_TVMODE_NTSC_DS:
    case VI_TVMODE_PAL_DS:
    case VI_TVMODE_EURGB60_DS:
        return VI_NON_INTERLACE;
    default:
        return VI_INTERLACE;
    }
}

u32 VIGetDTVStatus()
{
    return OSHostSettingOn("TENURA_PROGRESSIVE") ? 1u : 0u;
}

f32 VIGetRefreshRate()
{
    return s_Format.load() == VI_PAL ? 50.0f : 59.94f;
}

void VISetBlack(bool black)
{
    OSHostLogCall("VISetBlack(%d)", black ? 1 : 0);
    s_bBlack.store(black);
}

namespace
{
std::atomic<u32> s_Gamma{10};
} // namespace

void VISetGamma(u32 gamma)
{
    OSHostLogCall("VISetGamma(%u)", gamma);
    s_Gamma.store(gamma);
}

u32 VIGetGamma()
{
    return s_Gamma.load();
}

namespace
{
std::atomic<bool> s_Dimming{true};
} // namespace

bool VIEnableDimming(bool enable)
{
    OSHostLogCall("VIEnableDimming(%d)", enable ? 1 : 0);
    return s_Dimming.exchange(enable);
}

bool VIIsDimmingEnabled()
{
    return s_Dimming.load();
}

bool VIIsBlack()
{
    return s_bBlack.load();
}

u32 VIGetRetraceCount()
{
    return s_RetraceCount.load();
}

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback)
{
    OSHostLogCall("VISetPreRetraceCallback(%s)", callback != nullptr ? "callback" : "null");
    return s_PreRetrace.exchange(callback);
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback)
{
    OSHostLogCall("VISetPostRetraceCallback(%s)", callback != nullptr ? "callback" : "null");
    return s_PostRetrace.exchange(callback);
}

void VIWaitForRetrace()
{
    OSHostLogCall("VIWaitForRetrace");
    if (!s_bInited.load())
        return;
    const u32 seen = OSLoadWord(&s_RetraceWord);
    OSParkWord(&s_RetraceWord, seen);
}

void VIFlush()
{
    OSHostLogCall("VIFlush");
    s_pCurrentFrameBuffer.store(s_pNextFrameBuffer.load());
    s_bFlushed.store(true);
}

void VISetNextFrameBuffer(void* frameBuffer)
{
    s_pNextFrameBuffer.store(frameBuffer);
}

void* VIGetNextFrameBuffer()
{
    return s_pNextFrameBuffer.load();
}

void* VIGetCurrentFrameBuffer()
{
    return s_pCurrentFrameBuffer.load();
}

VIHostFrame VIHostGetLastFrame()
{
    std::lock_guard<std::mutex> lock(s_PictureLock);
    return s_LastFrame;
}

bool VIHostWriteLastPicture(const char* path)
{
    std::lock_guard<std::mutex> lock(s_PictureLock);
    return s_LastFrame.mFrame != 0 &&
           VIHostWritePng(path, s_pPicture, s_LastFrame.mWidth, s_LastFrame.mHeight);
}

bool VIHostEncodeLastPicture(VIHostPngWriter write)
{
    std::lock_guard<std::mutex> lock(s_PictureLock);
    return s_LastFrame.mFrame != 0 &&
           VIHostEncodePng(s_pPicture, s_LastFrame.mWidth, s_LastFrame.mHeight, write);
}

u64 VIHostHashPicture(const u8* bytes, u32 size, u32 width, u32 height)
{
    u64 h = 14695981039346656037ull;
    auto mix = [&](u8 b) { h = (h ^ b) * 1099511628211ull; };
    for (u32 v : {width, height})
    {
        mix(u8(v >> 24));
        mix(u8(v >> 16));
        mix(u8(v >> 8));
        mix(u8(v));
    }
    for (u32 i = 0; i < size; ++i)
    {
        mix(bytes[i]);
    }
    return h;
}
