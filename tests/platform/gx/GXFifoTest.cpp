#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gx/GXCommands.h"
#include "platform/os/OSInterrupt.h"
#include "tests/platform/gx/GXTestScene.h"

namespace
{
std::vector<u32> g_Events; // token, or 0x10000 for draw-done

void OnSync(u16 token)
{
    g_Events.push_back(token);
}

void OnDone()
{
    g_Events.push_back(0x10000);
}

class GXFifo : public GXScene
{
protected:
    void SetUp() override
    {
        GXScene::SetUp();
        g_Events.clear();
        GXSetDrawSyncCallback(&OnSync);
        GXSetDrawDoneCallback(&OnDone);
    }
    void TearDown() override
    {
        GXSetDrawSyncCallback(nullptr);
        GXSetDrawDoneCallback(nullptr);
        GXHostSetStalled(false);
    }
};

TEST_F(GXFifo, MarkersRunAtFlushAndDrawDoneInOrder)
{
    GXSetDrawSync(0x8000);
    EXPECT_TRUE(g_Events.empty()); // not published yet
    GXFlush();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(GXReadDrawSync(), 0x8000);
    GXSetDrawSync(0x8001);
    GXSetDrawDone();
    EXPECT_EQ(g_Events, (std::vector<u32>{0x8000, 0x8001, 0x10000}));
    EXPECT_EQ(GXGetFifoCount(mFifo), 0u);
}

TEST_F(GXFifo, AFifoRunsOnlyOnceItIsTheReadFifoAndNeverPastItsWritePointer)
{
    static void* s_pMemory = GXTestAlloc(4096);
    GXFifoObj other;
    GXInitFifoBase(&other, s_pMemory, 4096);
    GXInitFifoPtrs(&other, s_pMemory, s_pMemory);
    GXSetCPUFifo(&other);
    GXSetDrawSync(0x1234);
    GXSetDrawDone();
    EXPECT_TRUE(g_Events.empty());
    EXPECT_EQ(GXGetFifoCount(&other), 4u);
    GXSetDrawSync(0x5678); // written, not published
    GXSetGPFifo(&other);
    EXPECT_EQ(g_Events, (std::vector<u32>{0x1234, 0x10000}));
    GXFlush();
    EXPECT_EQ(g_Events.back(), 0x5678u);
    GXSetCPUFifo(mFifo);
    GXSetGPFifo(mFifo);
}

TEST_F(GXFifo, AFullRingDropsAndCountsInsteadOfOverwriting)
{
    static void* s_pMemory = GXTestAlloc(64);
    GXFifoObj small;
    GXInitFifoBase(&small, s_pMemory, 64);
    GXInitFifoPtrs(&small, s_pMemory, s_pMemory);
    GXSetCPUFifo(&small);
    for (u32 i = 0; i < 30; ++i)
    {
        GXSetDrawSync(static_cast<u16>(i)); // 3 bytes each
    }
    GXFlush();
    EXPECT_EQ(GXGetFifoCount(&small), 64u);
    EXPECT_EQ(GXGetFifoOverflows(&small), 90u - 64u);
    GXSetGPFifo(&small);
    EXPECT_EQ(g_Events.size(), 21u); // the whole markers that fit; the cut one waits
    GXSetCPUFifo(mFifo);
    GXSetGPFifo(mFifo);
}

// A 64-word register load goes out as a 253-byte block and an 8-byte one; the
// first crosses the end of a ring nobody reads, and the ring holds the command
// byte for byte from where writing began, round the end and on.
TEST_F(GXFifo, ALongRegisterLoadWrapsRoundTheRingIntact)
{
    constexpr u32 kRing = 512;
    constexpr u32 kStart = 400;
    static u8* s_pMemory = static_cast<u8*>(GXTestAlloc(kRing));
    std::memset(s_pMemory, 0, kRing);
    GXFifoObj ring;
    GXInitFifoBase(&ring, s_pMemory, kRing);
    GXInitFifoPtrs(&ring, s_pMemory + kStart, s_pMemory + kStart);
    GXSetCPUFifo(&ring);
    u32 words[64];
    std::vector<u8> expected = {0x10, 0x00, 0x3F, 0x00, 0x40};
    for (u32 i = 0; i < 64; ++i)
    {
        words[i] = 0xA0B0C000u + i;
        expected.insert(expected.end(), {0xA0, 0xB0, 0xC0, static_cast<u8>(i)});
    }
    ASSERT_EQ(expected.size(), 261u);
    GXHostWriteXF(0x0040, words, 64);
    GXSetCPUFifo(mFifo);
    EXPECT_EQ(GXGetFifoCount(&ring), 261u);
    EXPECT_EQ(GXGetFifoOverflows(&ring), 0u);
    std::vector<u8> written;
    for (u32 i = 0; i < expected.size(); ++i)
        written.push_back(s_pMemory[(kStart + i) % kRing]);
    EXPECT_EQ(written, expected);
    const u32 end = (kStart + 261) % kRing;
    for (u32 i = end; i < kStart; ++i)
        EXPECT_EQ(s_pMemory[i], 0u) << "byte " << i << " is outside the command";
}

// The bytes a run of calls writes into a ring nobody reads, writing from
// start on (near the end, so that a short command wraps round it).
std::vector<u8> RingBytes(GXFifoObj* home, u32 start, void (*calls)())
{
    constexpr u32 kRing = 256;
    static u8* s_pMemory = static_cast<u8*>(GXTestAlloc(kRing));
    std::memset(s_pMemory, 0, kRing);
    GXFifoObj ring;
    GXInitFifoBase(&ring, s_pMemory, kRing);
    GXInitFifoPtrs(&ring, s_pMemory + start, s_pMemory + start);
    GXSetCPUFifo(&ring);
    calls();
    GXSetCPUFifo(home);
    std::vector<u8> bytes;
    for (u32 i = 0; i < GXGetFifoCount(&ring); ++i)
        bytes.push_back(s_pMemory[(start + i) % kRing]);
    return bytes;
}

void StateResetCalls()
{
    GXSetNumTexGens(2);
    GXSetNumTevStages(3);
    GXSetZMode(true, GX_LEQUAL, false);
    GXSetZCompLoc(true);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0x50, 0x51, 0x52, 0x53});
    GXSetChanCtrl(GX_COLOR0, true, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanCtrl(GX_ALPHA1, false, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_ALPHA0, GXColor{1, 2, 3, 4});
    GXSetCullMode(GX_CULL_FRONT);
    GXSetClipMode(GX_CLIP_DISABLE);
    GXSetDither(false);
}

// A run of state calls held as one (GXHostHold) writes byte for byte what the
// calls write one by one, at any place in the ring; a one-register load
// writes what the general register load writes for one word.
TEST_F(GXFifo, HeldStateCallsAndOneRegisterLoadsWriteTheGeneralBytes)
{
    // Once first: the masked writes then start from the registers the run
    // leaves behind, every time.
    (void)RingBytes(mFifo, 0, &StateResetCalls);
    for (u32 start : {0u, 200u, 251u})
    {
        const std::vector<u8> one = RingBytes(mFifo, start, &StateResetCalls);
        const std::vector<u8> held = RingBytes(mFifo, start,
                                               []
                                               {
                                                   const GXHostHold hold;
                                                   StateResetCalls();
                                               });
        EXPECT_EQ(one.size(), 89u) << start; // seven BP loads of 5 bytes, six XF loads of 9
        EXPECT_EQ(held, one) << start;
        const std::vector<u8> clip = RingBytes(mFifo, start, [] { GXSetClipMode(GX_CLIP_DISABLE); });
        const std::vector<u8> general = RingBytes(mFifo, start,
                                                  []
                                                  {
                                                      const u32 word = GX_CLIP_DISABLE;
                                                      GXHostWriteXF(GXXF::kClip, &word, 1);
                                                  });
        EXPECT_EQ(clip, (std::vector<u8>{0x10, 0, 0, 0x10, 0x05, 0, 0, 0, 1})) << start;
        EXPECT_EQ(general, clip) << start;
    }
}

// A load of one register of each kind, and its length.
struct OneRegisterLoad
{
    const char* name;
    u32 size;
    void (*call)();
};
const OneRegisterLoad kOneRegisterLoads[] = {
    {"BP", 5, [] { GXSetZMode(true, GX_LEQUAL, true); }},
    {"CP", 6, [] { GXSetVtxDesc(GX_VA_POS, GX_DIRECT); }},
    {"XF", 9, [] { GXSetClipMode(GX_CLIP_ENABLE); }},
};

// A one-register load that ends exactly at the ring's end leaves the write
// place at the ring's start, so the next load lands there; a ring full of
// unread bytes drops and counts a load instead of writing over them; with no
// write FIFO the bytes are only counted.
TEST_F(GXFifo, OneRegisterLoadsKeepToTheRingAtItsEndAndWhenItIsFull)
{
    for (const OneRegisterLoad& load : kOneRegisterLoads)
    {
        SCOPED_TRACE(load.name);
        static void (*s_Call)() = nullptr;
        s_Call = load.call;
        const auto twice = []
        {
            s_Call();
            s_Call();
        };
        const std::vector<u8> fromStart = RingBytes(mFifo, 0, twice);
        ASSERT_EQ(fromStart.size(), 2 * load.size);
        EXPECT_EQ(RingBytes(mFifo, 256 - load.size, twice), fromStart);

        constexpr u32 kSmall = 64;
        static u8* s_pSmall = static_cast<u8*>(GXTestAlloc(kSmall));
        std::memset(s_pSmall, 0xEE, kSmall);
        GXFifoObj small;
        GXInitFifoBase(&small, s_pSmall, kSmall);
        GXInitFifoPtrs(&small, s_pSmall + 32, s_pSmall); // bytes 32 to 63 unread
        GXSetCPUFifo(&small);
        const u32 calls = 40 / load.size + 1;
        for (u32 i = 0; i < calls; ++i)
            load.call();
        GXSetCPUFifo(mFifo);
        EXPECT_EQ(GXGetFifoCount(&small), kSmall);
        EXPECT_EQ(GXGetFifoOverflows(&small), calls * load.size - 32);
        for (u32 i = 32; i < kSmall; ++i)
            ASSERT_EQ(s_pSmall[i], 0xEE) << "unread byte " << i << " written over";

        const u64 before = GXHostGetCounters().mNoFifo;
        GXSetCPUFifo(nullptr);
        load.call();
        GXSetCPUFifo(mFifo);
        EXPECT_EQ(GXHostGetCounters().mNoFifo - before, load.size);
    }
}

// A ring the processor reads runs once what is queued in it reaches its
// high-water mark, and not a load before, for each length of register load.
TEST_F(GXFifo, ARingTheProcessorReadsRunsWhenALoadReachesItsHighWaterMark)
{
    constexpr u32 kRing = 1024;
    constexpr u32 kHighWater = 100;
    static u8* s_pMemory = static_cast<u8*>(GXTestAlloc(kRing));
    for (const OneRegisterLoad& load : kOneRegisterLoads)
    {
        GXFifoObj ring;
        GXInitFifoBase(&ring, s_pMemory, kRing);
        GXInitFifoPtrs(&ring, s_pMemory, s_pMemory);
        GXInitFifoLimits(&ring, kHighWater, kHighWater / 2);
        GXSetCPUFifo(&ring);
        GXSetGPFifo(&ring);
        u32 queued = 0;
        while (queued + load.size < kHighWater)
        {
            load.call();
            queued += load.size;
            ASSERT_EQ(GXGetFifoCount(&ring), queued) << load.name;
        }
        load.call();
        EXPECT_EQ(GXGetFifoCount(&ring), 0u) << load.name << ": the processor ran what reached the mark";
        GXSetCPUFifo(mFifo);
        GXSetGPFifo(mFifo);
    }
}

TEST_F(GXFifo, AbortDropsTheRestWithoutCallbacks)
{
    GXHostSetStalled(true);
    GXSetDrawSync(1);
    GXSetDrawDone();
    EXPECT_TRUE(g_Events.empty());
    EXPECT_EQ(GXGetFifoCount(mFifo), 4u);
    GXAbortFrame();
    GXHostSetStalled(false);
    EXPECT_TRUE(g_Events.empty());
    EXPECT_EQ(GXGetFifoCount(mFifo), 0u);
    GXSetDrawSync(2);
    GXFlush();
    EXPECT_EQ(g_Events, (std::vector<u32>{2}));
}

TEST_F(GXFifo, CallbacksWaitWhileInterruptsAreDisabledAndArriveInOrder)
{
    const bool level = OSDisableInterrupts();
    GXSetDrawSync(7);
    GXSetDrawDone();
    EXPECT_TRUE(g_Events.empty());
    EXPECT_EQ(GXReadDrawSync(), 7); // passed, only its callback waits
    OSRestoreInterrupts(level);
    EXPECT_EQ(g_Events, (std::vector<u32>{7, 0x10000}));
}

// ---- bad lists ------------------------------------------------------------------

struct ListWriter
{
    u8* mBase;
    u32 mSize = 0;
    void U8(u8 v) { mBase[mSize++] = v; }
    void U16(u16 v)
    {
        U8(u8(v >> 8));
        U8(u8(v));
    }
    void U32(u32 v)
    {
        U16(u16(v >> 16));
        U16(u16(v));
    }
    void Token(u16 t)
    {
        U8(GXCmd::kDrawSync);
        U16(t);
    }
    u32 Padded()
    {
        while (mSize % 32)
        {
            U8(0);
        }
        return mSize;
    }
};

struct BadCase
{
    const char* mName;
    void (*mWrite)(ListWriter& w, u8* other);
    std::vector<u32> mTokens;
    u64 GXHostCounters::*mCounter;
};

TEST_F(GXFifo, BadListsAreRefusedCountedAndTheCallerGoesOn)
{
    static u8* s_pList = static_cast<u8*>(GXTestAlloc(1024));
    static u8* s_pOther = static_cast<u8*>(GXTestAlloc(1024));
    const BadCase cases[] = {
        {"unknown command ends the list",
         [](ListWriter& w, u8*)
         {
             w.Token(1);
             w.U8(0xEE);
             w.Token(2);
         },
         {1},
         &GXHostCounters::mUnknown},
        {"call from inside a called list",
         [](ListWriter& w, u8* other)
         {
             ListWriter o{other};
             o.Token(9);
             const u32 size = o.Padded();
             w.U8(GXCmd::kCallList);
             w.U32(OSHostToConsole(other));
             w.U32(size);
             w.Token(3);
         },
         {3},
         &GXHostCounters::mNestedCall},
        {"command cut off by the list's end",
         [](ListWriter& w, u8*)
         {
             w.Token(4);
             while (w.mSize < 31)
             {
                 w.U8(0);
             }
             w.U8(GXCmd::kLoadBP);
         },
         {4},
         &GXHostCounters::mBadCount},
        {"indexed load outside console memory",
         [](ListWriter& w, u8*)
         {
             w.U8(GXCmd::kLoadCP);
             w.U8(GXCP::kArrayBase + 12);
             w.U32(0x7F000000); // processor address past the arenas
             w.U8(GXCmd::kLoadIndexA);
             w.U16(0);
             w.U16(0xB000);
             w.Token(5);
         },
         {5},
         &GXHostCounters::mBadAddress},
        {"transform load past the registers",
         [](ListWriter& w, u8*)
         {
             w.U8(GXCmd::kLoadXF);
             w.U16(1);
             w.U16(0xFFFF);
             w.U32(0);
             w.U32(0);
             w.Token(6);
         },
         {6},
         &GXHostCounters::mBadCount},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::memset(s_pList, 0, 1024);
        ListWriter w{s_pList};
        c.mWrite(w, s_pOther);
        const u32 size = w.Padded();
        g_Events.clear();
        const GXHostCounters before = GXHostGetCounters();
        GXCallDisplayList(s_pList, size);
        GXSetDrawSync(0xAAAA); // the caller goes on
        GXFlush();
        std::vector<u32> want = c.mTokens;
        want.push_back(0xAAAA);
        EXPECT_EQ(g_Events, want);
        EXPECT_EQ(GXHostGetCounters().*c.mCounter, before.*c.mCounter + 1);
    }
}

// Runs of no-operation bytes of any length end where the next command starts.
TEST_F(GXFifo, NoOperationRunsInACalledListEndAtTheNextCommand)
{
    static u8* s_pList = static_cast<u8*>(GXTestAlloc(1024));
    std::memset(s_pList, 0, 1024);
    ListWriter w{s_pList};
    for (u32 token : {7u, 8u, 9u})
    {
        for (u32 i = 0; i < 63 + 64 * (token - 7); ++i)
            w.U8(GXCmd::kNop);
        w.Token(token);
    }
    GXCallDisplayList(s_pList, w.Padded());
    GXFlush();
    EXPECT_EQ(g_Events, (std::vector<u32>{7, 8, 9}));
}

TEST_F(GXFifo, ListsOutsideConsoleMemoryAndBadCoordinatesAreRefused)
{
    static u8 s_Host[64]; // host memory: no console address
    const GXHostCounters before = GXHostGetCounters();
    GXCallDisplayList(s_Host, 64);
    GXFlush();
    EXPECT_EQ(GXHostGetCounters().mBadAddress, before.mBadAddress + 1);

    const float nan = __builtin_nanf("");
    Quad(0, 0, nan, 10, 0xFF0000FF);
    Quad(0, 0, 1e30f, 10, 0xFF0000FF);
    Quad(0, 0, 4, 4, 0x00FF00FF);
    GXFlush();
    const GXHostCounters after = GXHostGetCounters();
    EXPECT_EQ(after.mBadGeometry, before.mBadGeometry + 2);
    EXPECT_EQ(after.mTriangles, before.mTriangles + 2);
    EXPECT_EQ(Rgb(1, 1), 0x00FF00FFu);
}

TEST_F(GXFifo, TheRecorderSeesEveryExecutedCommand)
{
    struct Seen
    {
        std::vector<u8> mBytes;
    } seen;
    GXHostSetRecorder(
        [](const u8* b, u32 n, void* ctx)
        { static_cast<Seen*>(ctx)->mBytes.insert(static_cast<Seen*>(ctx)->mBytes.end(), b, b + n); },
        &seen);
    GXHostSetRecordOnly(true);
    GXSetDrawSync(0x8003);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    GXFlush();
    GXHostSetRecorder(nullptr, nullptr);
    GXHostSetRecordOnly(false);
    ASSERT_EQ(seen.mBytes.size(), 3u + 3u + 4u * 16u);
    EXPECT_EQ(seen.mBytes[0], GXCmd::kDrawSync);
    EXPECT_EQ(seen.mBytes[3], GX_QUADS);
    EXPECT_EQ(GXHostGetCounters().mTriangles, 0u); // record only draws nothing
    EXPECT_EQ(Rgb(2, 2), 0x000000FFu);
}
// TENURA_NO_DRAW on (any value but 0) starts the processor drawing nothing,
// its markers still running; off, or unset, it draws.
TEST_F(GXFifo, TheNoDrawSettingStartsTheProcessorDrawingNothing)
{
    struct Case
    {
        const char* value; // null: unset
        bool draws;
    };
    for (const Case c :
         {Case{"1", false}, Case{"yes", false}, Case{"0", true}, Case{"", true}, Case{nullptr, true}})
    {
        if (c.value != nullptr)
            setenv("TENURA_NO_DRAW", c.value, 1);
        else
            unsetenv("TENURA_NO_DRAW");
        GXFifo::SetUp();
        Quad(0, 0, 8, 8, 0xFFFFFFFF);
        GXSetDrawSync(0x8004);
        GXFlush();
        const char* shown = c.value != nullptr ? c.value : "(unset)";
        EXPECT_EQ(GXHostGetCounters().mTriangles != 0, c.draws) << shown;
        EXPECT_EQ(g_Events, (std::vector<u32>{0x8004})) << shown;
    }
    unsetenv("TENURA_NO_DRAW");
    GXFifo::SetUp();
}

// The normal-binormal-tangent attribute is described in the normal's fields.
TEST_F(GXFifo, TheNormalBinormalTangentAttributeSetsTheNormalsFields)
{
    auto recorded = [](GXAttr attr)
    {
        std::vector<u8> bytes;
        GXClearVtxDesc();
        GXHostSetRecorder(
            [](const u8* b, u32 n, void* ctx) {
                static_cast<std::vector<u8>*>(ctx)->insert(static_cast<std::vector<u8>*>(ctx)->end(), b,
                                                           b + n);
            },
            &bytes);
        GXHostSetRecordOnly(true);
        GXSetVtxDesc(attr, GX_INDEX8);
        GXSetVtxAttrFmt(GX_VTXFMT0, attr, GX_NRM_NBT, GX_S8, 6);
        GXFlush();
        GXHostSetRecorder(nullptr, nullptr);
        GXHostSetRecordOnly(false);
        return bytes;
    };
    const std::vector<u8> normal = recorded(GX_VA_NRM);
    EXPECT_FALSE(normal.empty());
    EXPECT_EQ(recorded(GX_VA_NBT), normal);
}
} // namespace
