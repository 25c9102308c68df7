/*
 * Acts as the UI host for the runtime: Install points the slots of gKyvFuncs at small lambdas,
 * which reach the one RecordingHost through H(). Memory callbacks go to Alloc and Free, which use
 * an OS heap made on first use and keep the size of each live block by address. Drawing callbacks
 * add a text line through Draw, so that tests can compare strings, and most others do so through
 * Log. StartRuntime installs the host before it starts the pools and then the runtime; StopRuntime
 * takes them down in reverse.
 */
#include "tests/uiruntime/RecordingHost.h"

#include <cstdio>

#include "platform/os/OSMemory.h"
#include "uiruntime/Render/KyvRenderItem.h"

namespace
{
// Tries 20 MiB, then 18, and so on down to 2, asking the first arena and then MEM2 at each size.
// The first heap made is kept for good; if none could be made, the handle stays kOSNoHeap and the
// next call tries again.
OSHeapHandle Heap()
{
    // One heap for the whole program, as large as the arenas still allow (the
    // program's global heap may already hold most of the second arena).
    static OSHeapHandle s_Heap = kOSNoHeap;
    if (s_Heap == kOSNoHeap)
    {
        for (u32 mib = 20; mib >= 2 && s_Heap == kOSNoHeap; mib -= 2)
        {
            const u32 bytes = mib << 20;
            void* lo = OSAllocFromArenaLo(bytes, 32);
            if (!lo)
                lo = OSAllocFromMEM2ArenaLo(bytes, 32);
            if (!lo)
                continue;
            void* hi = static_cast<u8*>(lo) + bytes;
            // OSInitAlloc takes its bookkeeping for one heap from the start of the range and
            // returns the address after it, so the heap must begin there and not at lo.
            s_Heap = OSCreateHeap(OSInitAlloc(lo, hi, 1), hi);
        }
    }
    return s_Heap;
}

std::string Hex(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", v);
    return buf;
}

// A null pointer prints as a bare null and text in quotes, so a callback given null can be told
// from one given the word null.
std::string Text(const char* s)
{
    return s ? std::string("\"") + s + "\"" : "null";
}

RecordingHost& H()
{
    return RecordingHost::Get();
}

// Floats printed so that equal texts mean equal values.
std::string Matrix(const KyvMath::Mat44_t& m)
{
    std::string out = "[";
    for (int i = 0; i < 16; ++i)
    {
        // Nine significant digits bring a 32-bit float back exactly. The longest field, with
        // comma, sign, point and exponent, takes 16 characters and fits.
        char buf[24];
        std::snprintf(buf, sizeof buf, "%s%.9g", i ? "," : "", static_cast<double>(m.m[i]));
        out += buf;
    }
    return out + "]";
}

std::string Colours(std::uint32_t mul, std::uint32_t add)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "mul=%08X add=%08X", mul, add);
    return buf;
}

// The sign of meMaskOper picks the word: 0 none, above 0 add, below 0 sub. Keep the field order,
// because tests cut a line at " level=" or " m=[" and read the matrix as the last field.
std::string Info(const KyvRenderInfo& info)
{
    const char* op = info.meMaskOper == 0 ? "none" : (info.meMaskOper > 0 ? "add" : "sub");
    return "level=" + std::to_string(info.mnLevel) + " mask=" + std::to_string(info.mnMaskDepth) + "/" + op +
           " " + Colours(info.mTransform.vColorMul4, info.mTransform.vColorAdd4) +
           " m=" + Matrix(info.mTransform.Pos44);
}
} // namespace

RecordingHost& RecordingHost::Get()
{
    static RecordingHost s_Host;
    return s_Host;
}

void* RecordingHost::Alloc(std::uint32_t size)
{
    // Logged and counted before the checks, so requests and Allocations() include the refused
    // ones.
    if (bKeepLogs)
        requests.push_back(size);
    ++m_nAllocations;
    // The sum is 64-bit, so it does not wrap at 4 GiB. With a budget of 20000 and 16384 out, a
    // request for 3616 passes this check and one for 3617 is refused.
    if (m_Budget && m_LiveBytes + size > m_Budget)
    {
        ++m_nRefused;
        return nullptr;
    }
    void* p = OSAllocFromHeap(Heap(), size);
    if (!p)
    {
        ++m_nRefused;
        return nullptr;
    }
    m_Blocks[p] = size;
    m_LiveBytes += size;
    return p;
}

void RecordingHost::Free(void* p)
{
    if (!p)
        return;
    auto it = m_Blocks.find(p);
    // An address not in the table, such as a block already freed, does not reach the OS heap. The
    // entry goes straight into calls and so is kept even with bKeepLogs off.
    if (it == m_Blocks.end())
    {
        calls.push_back("bad free");
        return;
    }
    // The size noted by Alloc is what counts; the one given to pfnMemFreeSize is only recorded, so
    // a wrong one does not upset LiveBytes().
    m_LiveBytes -= it->second;
    m_Blocks.erase(it);
    OSFreeToHeap(Heap(), p);
}

KyvHandle RecordingHost::AllocateString(KyvAllocateStringParameters& p)
{
    const std::string text(p.szString ? p.szString : "", p.nStringLength);
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%x", p.eFlags);
    Log("pfnAllocateString(" + text + "," + flags + ")");
    // The refusal comes after the log line and before the layout, so the attempt is visible and p
    // stays as the caller filled it.
    if (bRefuseStrings)
        return 0;
    // Fixed metrics: 8 pixels a character, 12 a line; lines end at '\n' and,
    // with word wrap, at the box's width.
    const float boxWidth = p.x1 - p.x0, boxHeight = p.y1 - p.y0;
    // Boxes come from movies and scripts: any float, NaN and huge ones too.
    const u32 perLine = p.bWordWrap && boxWidth >= 8.0f && boxWidth < 1.0e9f
                            ? static_cast<u32>(boxWidth / 8.0f)
                            : 0xFFFFFFFFu;
    // perLine is at least 1, as boxes under 8 wide do not wrap, and the upper bound keeps the cast
    // in range; NaN fails both comparisons. A box 20 wide gives perLine 2, so "abcde" becomes 3
    // lines with widest 2: 16 pixels wide and 36 high.
    u32 lines = 1, column = 0, widest = 0;
    for (char c : text)
    {
        // A full line breaks only when a further character arrives, so text that just fills it
        // adds no empty line. A '\n' at that point is one break, not two, and takes no column.
        if (c == '\n' || column == perLine)
        {
            ++lines;
            column = 0;
            if (c == '\n')
                continue;
        }
        ++column;
        widest = column > widest ? column : widest;
    }
    p.fTextWidth = 8.0f * static_cast<float>(widest);
    p.fTextHeight = 12.0f * static_cast<float>(lines);
    p.fStrLen = static_cast<float>(text.size());
    // Whole lines that fit, at least 1. Five lines in a box 30 high have 2 visible, so nMaxScroll
    // is 5 - 2 + 1 = 4; text that fits gives 1.
    const s32 visible = boxHeight >= 12.0f && boxHeight < 1.0e9f ? static_cast<s32>(boxHeight / 12.0f) : 1;
    p.nMaxScroll = static_cast<s32>(lines) - visible + 1 > 1 ? static_cast<s32>(lines) - visible + 1 : 1;
    // Unless eBoxAlignment is 3, the box is fitted to the text with 4 to spare, though a wrapped
    // box keeps its width. "abc" without wrap from x0 = 10 ends at x1 = 10 + 24 + 4 = 38. The old
    // width and height were read above, before this changes them.
    if (p.eBoxAlignment != 3)
    {
        if (!p.bWordWrap)
            p.x1 = p.x0 + p.fTextWidth + 4.0f;
        p.y1 = p.y0 + p.fTextHeight + 4.0f;
    }
    // Increments first, so the first handle is 1 and 0 is left to mean a refusal. Install does not
    // restart the count.
    return ++m_LastString;
}

// Live blocks and their byte count are kept, so blocks from before can still be freed; bKeepLogs
// and bKeepDraws also keep their values. Set a budget after this call, since it lifts any earlier
// one.
void RecordingHost::Install()
{
    requests.clear();
    freeSizes.clear();
    prints.clear();
    calls.clear();
    draws.clear();
    nMemFreeCalls = 0;
    bRefuseStrings = false;
    clockLocal = clockUtc = KyvSysClock{0, 0, 0, 6, 1, 0, 2000, 0};
    m_Budget = 0;
    m_nAllocations = 0;
    m_nRefused = 0;
    KyvUserFunctions& f = gKyvFuncs;
    // Emptying the table first also undoes slots that a test replaced or set to null.
    f = {};
    f.pfnMemAlloc = [](u32 size) { return H().Alloc(size); };
    f.pfnMemFree = [](void* p)
    {
        ++H().nMemFreeCalls;
        H().Free(p);
    };
    f.pfnMemFreeSize = [](void* p, u32 size)
    {
        if (H().bKeepLogs)
            H().freeSizes.push_back(size);
        H().Free(p);
    };
    f.pfnAssertFail = [](const char* a, const char* b, u32 n)
    { H().Log("pfnAssertFail(" + Text(a) + "," + Text(b) + "," + std::to_string(n) + ")"); };
    f.pfnAssertFailMsg = [](const char* a, const char* b, const char* c, u32 n) {
        H().Log("pfnAssertFailMsg(" + Text(a) + "," + Text(b) + "," + Text(c) + "," + std::to_string(n) +
                ")");
    };
    f.pfnSetBackgroundColour = [](u32 c) { H().Log("pfnSetBackgroundColour(" + Hex(c) + ")"); };
    // Kept whatever bKeepLogs says; a null text becomes an empty entry.
    f.pfnDebugPrint = [](const char* text) { H().prints.push_back(text ? text : ""); };
    f.pfnDebugAddSavedInput = [](const void*, s32 n)
    { H().Log("pfnDebugAddSavedInput(" + std::to_string(n) + ")"); };
    f.pfnDebugSetScreenGrabPending = [](const char* s)
    { H().Log("pfnDebugSetScreenGrabPending(" + Text(s) + ")"); };
    f.pfnLoadAnimation = [](const char* name, KyvFile*) { H().Log("pfnLoadAnimation(" + Text(name) + ")"); };
    f.pfnFreeAnimation = [](KyvHandle h) { H().Log("pfnFreeAnimation(" + Hex(h) + ")"); };
    f.pfnFreeConstantTable = [](void*) { H().Log("pfnFreeConstantTable()"); };
    f.pfnLoadAnimationCompleted = [](const char* a, const char* b)
    { H().Log("pfnLoadAnimationCompleted(" + Text(a) + "," + Text(b) + ")"); };
    f.pfnCommand = [](const char* a, const char* b)
    { H().Log("pfnCommand(" + Text(a) + "," + Text(b) + ")"); };
    f.pfnLoadVariables = [](const char* url) -> KyvValue*
    {
        H().Log("pfnLoadVariables(" + Text(url) + ")");
        return nullptr;
    };
    f.pfnLoadVariablesNULL = []() -> KyvValue*
    {
        H().Log("pfnLoadVariablesNULL()");
        return nullptr;
    };
    f.pfnSetExternVariable = [](const char* n, const char* t)
    { H().Log("pfnSetExternVariable(" + Text(n) + "," + Text(t) + ")"); };
    f.pfnGetExternVariable = [](const char* n) -> KyvValue*
    {
        H().Log("pfnGetExternVariable(" + Text(n) + ")");
        return nullptr;
    };
    f.pfnSendVariables = [](const char* a, const char* b, const char* c, const char* d, s32 n)
    {
        H().Log("pfnSendVariables(" + Text(a) + "," + Text(b) + "," + Text(c) + "," + Text(d) + "," +
                std::to_string(n) + ")");
    };
    // The slot passes const void*, yet the measured size goes back through the same structure, so
    // the const is cast away and callers must pass an object that can be written to.
    f.pfnAllocateString = [](const void* params) -> KyvHandle
    { return H().AllocateString(*static_cast<KyvAllocateStringParameters*>(const_cast<void*>(params))); };
    f.pfnDeallocateString = [](KyvHandle h, u32 n)
    { H().Log("pfnDeallocateString(" + Hex(h) + "," + std::to_string(n) + ")"); };
    // Draw takes a lambda and calls it only with bKeepDraws on, so a run without the draw log pays
    // for no formatting. Capturing by reference works because the lambda is finished before Draw
    // returns.
    f.pfnDrawString = [](KyvHandle h, const KyvRenderInfo& info)
    { H().Draw([&] { return "string " + std::to_string(h) + " " + Info(info); }); };
    f.pfnLoadSound = [](KyvHandle u, s32 id, const char* e) -> KyvHandle
    {
        H().Log("pfnLoadSound(" + Hex(u) + "," + std::to_string(id) + "," + Text(e) + ")");
        return static_cast<KyvHandle>(id);
    };
    f.pfnFreeSound = [](KyvHandle h) { H().Log("pfnFreeSound(" + Hex(h) + ")"); };
    f.pfnStartSound = [](KyvHandle h, const char* n)
    { H().Log("pfnStartSound(" + Hex(h) + "," + Text(n) + ")"); };
    f.pfnStartSoundStream = [](KyvHandle h, s32 n)
    { H().Log("pfnStartSoundStream(" + Hex(h) + "," + std::to_string(n) + ")"); };
    f.pfnLoadTexture = [](KyvHandle u, s32 id) -> KyvHandle
    {
        H().Log("pfnLoadTexture(" + Hex(u) + "," + std::to_string(id) + ")");
        return static_cast<KyvHandle>(id);
    };
    f.pfnFreeTexture = [](KyvHandle h) { H().Log("pfnFreeTexture(" + Hex(h) + ")"); };
    f.pfnBindTexture = [](KyvHandle u, s32 id, KyvHandle t)
    { H().Log("pfnBindTexture(" + Hex(u) + "," + std::to_string(id) + "," + Hex(t) + ")"); };
    // The handle is the id itself, so "draw unit=3" in the log names character 3; RenderTest tells
    // its shapes apart by this.
    f.pfnLoadRenderingUnit = [](KyvHandle u, s32 id) -> KyvHandle
    {
        H().Log("pfnLoadRenderingUnit(" + Hex(u) + "," + std::to_string(id) + ")");
        return static_cast<KyvHandle>(id);
    };
    f.pfnFreeRenderingUnit = [](KyvHandle h) { H().Log("pfnFreeRenderingUnit(" + Hex(h) + ")"); };
    f.pfnSetVertexMatrix = [](const KyvMath::Mat44_t& m) { H().Draw([&] { return "matrix " + Matrix(m); }); };
    f.pfnSetColourTransform = [](const KyvCXForm& cx)
    { H().Draw([&] { return "cx " + Colours(cx.scale.mnVal, cx.translate.mnVal); }); };
    f.pfnDrawRenderingUnit = [](KyvHandle h, const KyvRenderInfo& info)
    { H().Draw([&] { return "draw unit=" + std::to_string(h) + " " + Info(info); }); };
    f.pfnCustomControlRender =
        [](const char* a, const char* b, KyvHandle h, const char* c, const KyvRenderInfo& info)
    {
        H().Draw(
            [&]
            {
                return "custom type=" + Text(a) + " target=" + Text(b) + " unit=" + std::to_string(h) +
                       " props=" + Text(c) + " " + Info(info);
            });
    };
    f.pfnCustomControlUpdate = [](KyvHandle h)
    {
        H().Log("pfnCustomControlUpdate(" + Hex(h) + ")");
        return false;
    };
    f.pfnCreateCustomControlZid = [](KyvHandle h, const char* s, KyvValue*, const void*, bool b) -> KyvHandle
    {
        H().Log("pfnCreateCustomControlZid(" + Hex(h) + "," + Text(s) + "," + (b ? "true" : "false") + ")");
        return 1;
    };
    f.pfnDestroyCustomControlZid = [](KyvHandle h) { H().Log("pfnDestroyCustomControlZid(" + Hex(h) + ")"); };
    f.pfnCustomControlRenderWithZid = [](KyvHandle h, const void* unit, const KyvRenderInfo& info)
    {
        H().Draw(
            [&]
            {
                return "custom zid=" + std::to_string(h) +
                       " unit=" + std::to_string(reinterpret_cast<std::uintptr_t>(unit)) + " " + Info(info);
            });
    };
    f.pfnOnUnload = [](KyvValue*) { H().Log("pfnOnUnload()"); };
    f.pfnPointHitTest = [](float x, float y, KyvHandle h) -> s32
    {
        H().Log("pfnPointHitTest(" + std::to_string(x) + "," + std::to_string(y) + "," + Hex(h) + ")");
        return 0;
    };
    // A test sets clockLocal or clockUtc to choose the time; nothing here advances them, so
    // results repeat.
    f.pfnGetRealTimeClock = [](KyvSysClock* c, bool local)
    {
        H().Log(std::string("pfnGetRealTimeClock(") + (local ? "true" : "false") + ")");
        *c = local ? H().clockLocal : H().clockUtc;
    };
    f.pfnGetBytesTotal = [](const char* n, KyvGetBytesEnum k) -> s32
    {
        H().Log("pfnGetBytesTotal(" + Text(n) + "," + std::to_string(k) + ")");
        return 0;
    };
    f.pfnGetBytesLoaded = [](const char* n, KyvGetBytesEnum k) -> s32
    {
        H().Log("pfnGetBytesLoaded(" + Text(n) + "," + std::to_string(k) + ")");
        return 0;
    };
    f.pfnUninitializedVarAccess = [](const char* n)
    { H().Log("pfnUninitializedVarAccess(" + Text(n) + ")"); };
    f.pfnGetStageHeight = []()
    {
        H().Log("pfnGetStageHeight()");
        return 448.0f;
    };
    f.pfnGetStageWidth = []()
    {
        H().Log("pfnGetStageWidth()");
        return 512.0f;
    };
    f.pfnCustomSavedInputHandler = [](const void*, u32 n)
    { H().Log("pfnCustomSavedInputHandler(" + std::to_string(n) + ")"); };
    f.pfnPlaySavedInputsDone = [](bool b, const char* s)
    { H().Log(std::string("pfnPlaySavedInputsDone(") + (b ? "true" : "false") + "," + Text(s) + ")"); };
    f.pfnHandleZombieState = [](bool, bool, const char* a, const char* b)
    { H().Log("pfnHandleZombieState(" + Text(a) + "," + Text(b) + ")"); };
    f.pfnPushRenderFlags = [](const char* s) { H().Draw([&] { return "flags+ " + Text(s); }); };
    f.pfnPopRenderFlags = [](const char* s) { H().Draw([&] { return "flags- " + Text(s); }); };
    f.pfnSyncOpenFile = [](const char* s) -> KyvHandle
    {
        H().Log("pfnSyncOpenFile(" + Text(s) + ")");
        return 0;
    };
    f.pfnSyncWriteToFile = [](KyvHandle h, u32, const void*, u32 n)
    { H().Log("pfnSyncWriteToFile(" + Hex(h) + "," + std::to_string(n) + ")"); };
    f.pfnSyncCloseFile = [](KyvHandle h) { H().Log("pfnSyncCloseFile(" + Hex(h) + ")"); };
    f.pfnGetCurrentTime = []() -> u32
    {
        H().Log("pfnGetCurrentTime()");
        return 0;
    };
    // A null e logs blend mode 0, the same line as an effect whose mode is 0.
    f.pfnCreateEffect = [](const KyvEffectData* e, KyvValue*) -> KyvHandle
    {
        H().Log("pfnCreateEffect(" + std::to_string(e ? e->mnBlendMode : 0) + ")");
        return 1;
    };
    f.pfnDestroyEffect = [](KyvHandle h) { H().Log("pfnDestroyEffect(" + Hex(h) + ")"); };
    f.pfnPushEffect = [](const KyvRenderInfo& info)
    { H().Draw([&] { return "effect+ " + std::to_string(info.mpEffect) + " " + Info(info); }); };
    f.pfnPopEffect = [](const KyvRenderInfo& info)
    { H().Draw([&] { return "effect- " + std::to_string(info.mpEffect) + " " + Info(info); }); };
}

bool StartRuntime(const KyvInitParmsT* parms, std::uint32_t poolSize)
{
    // Comes first because the pools take their memory through the callbacks. It also lifts the
    // budget, so one set before StartRuntime has no effect on the start.
    RecordingHost::Get().Install();
    if (!KyvAllocatorInitialize(poolSize, poolSize, poolSize, poolSize))
        return false;
    // The stack size of 400 goes only with the defaults; a caller's parms are passed on as they
    // are.
    KyvInitParmsT defaults;
    defaults.iStackSize = 400;
    if (!KyvInitialize(parms ? parms : &defaults, true))
    {
        // The pools are already up at this point, so they are handed back before the failure is
        // reported.
        KyvAllocatorShutdown();
        return false;
    }
    return true;
}

void StopRuntime()
{
    // The reverse of the start, so that the pools outlast the runtime that uses them.
    KyvShutdown(0);
    KyvAllocatorShutdown();
    // A global, cleared so that its value does not carry over into the next start.
    nMovieVersion = 0;
}
