#include "foundation/memory/GeneralAllocator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/memory/ProgramMalloc.h"
#include "foundation/memory/detail/HeapPoison.h"
#include "platform/os/OS.h"
#include "platform/os/OSMemory.h"
// The leak checker's call, when a leak checker is linked into the program (the
// sanitizer and fuzz builds); null otherwise.
extern "C" void __lsan_ignore_object(const void* p) __attribute__((weak));

// Chunk size words: the size (a multiple of 16) with flags in bits 0-3 and 31.
//   bit 0         the previous chunk is in use
//   bit 1         the chunk was obtained outside the core blocks (never made here)
//   bits 2 and 31 the chunk sits in a fast bin
//   bit 3         fence chunk (size 8; two of them end every core block)
// A chunk is in use exactly when bit 0 of the next chunk's size word is set. The
// chunk after the top chunk always has bit 0 clear and the top's size as its
// prior size, so a chunk freed next to the top merges into it.

namespace Jx::Allocator
{
namespace
{
using detail::HeapChunk;
using detail::HeapCoreBlock;
using detail::HeapLargeChunk;

constexpr u32 kPrevInUse = 0x1;
constexpr u32 kObtainedElsewhere = 0x2;
constexpr u32 kFastBinFlags = 0x80000004u;
constexpr u32 kSizeMask = 0x7FFFFFF8u;
constexpr u32 kFenceChunkSize = 8;
constexpr u32 kCoreFenceBytes = 16;
constexpr u32 kChunkHeader = 16;
constexpr u32 kSmallBinLimit = 512;
constexpr u32 kUnsortedBin = 1;
constexpr u32 kMaxRequestSize = 0x7FFFFF00u; // larger requests can never be met
constexpr u32 kTrimCandidateSize = 65535;
constexpr u32 kQuickTopSize = 8192;
constexpr u32 kFarBelowTop = 0x1400000u; // 20,971,520
constexpr u32 kDefaultNewCoreSize = 0x800000u;
constexpr u32 kDefaultCoreIncrementSize = 0x200000u;
constexpr u32 kNoHookSlot = ~0u;
// mnDebugSwitches: a byte as before, read relaxed (a switch flipped while
// other threads allocate takes effect on their next call).
static_assert(sizeof(std::atomic<u8>) == 1 && std::atomic<u8>::is_always_lock_free);
constexpr u8 kSwitchAutoValidation = 0x1;
constexpr u8 kSwitchDebugFill = 0x2;

// Console address <-> host pointer. The heap only ever holds console memory, so
// the console window is reserved and the base is a plain load.
TENURA_HEAP_NO_ASAN inline std::uintptr_t HostBias()
{
    return reinterpret_cast<std::uintptr_t>(OSDetail::g_pConsoleMemHost) - kOSConsoleMemBase;
}
TENURA_HEAP_NO_ASAN inline HeapChunk* Ch(u32 address)
{
    return reinterpret_cast<HeapChunk*>(HostBias() + address);
}
TENURA_HEAP_NO_ASAN inline HeapLargeChunk* LC(u32 address)
{
    return reinterpret_cast<HeapLargeChunk*>(HostBias() + address);
}
TENURA_HEAP_NO_ASAN inline HeapCoreBlock* CB(u32 address)
{
    return reinterpret_cast<HeapCoreBlock*>(HostBias() + address);
}
TENURA_HEAP_NO_ASAN inline void* HostOf(u32 address)
{
    return reinterpret_cast<void*>(HostBias() + address);
}
TENURA_HEAP_NO_ASAN inline u32 ConsoleOf(const void* p)
{
    return static_cast<u32>(reinterpret_cast<std::uintptr_t>(p) - HostBias());
}
TENURA_HEAP_NO_ASAN inline void* BlockOf(u32 chunk)
{
    return reinterpret_cast<u8*>(Ch(chunk)) + kChunkHeader;
}
TENURA_HEAP_NO_ASAN inline u32 SizeOf(u32 chunk)
{
    return Ch(chunk)->mnSize & kSizeMask;
}
// True when the chunk of the given size is in use (or sits in a fast bin).
TENURA_HEAP_NO_ASAN inline bool InUse(u32 chunk, u32 size)
{
    return (Ch(chunk + size)->mnSize & kPrevInUse) != 0;
}
TENURA_HEAP_NO_ASAN inline void UnlinkFromList(u32 chunk)
{
    HeapChunk* c = Ch(chunk);
    Ch(c->mpPrevChunk)->mpNextChunk = c->mpNextChunk;
    Ch(c->mpNextChunk)->mpPrevChunk = c->mpPrevChunk;
}

// Bins by the spaced ranges of sizes: small bins every 8 bytes, then every 64,
// 512, 4,096, 32,768 and 262,144 bytes.
constexpr u32 BinIndexBySpacing(u32 size)
{
    if (size < kSmallBinLimit)
        return size >> 3;
    if (size < 2112)
        return 56 + (size >> 6);
    if (size < 10752)
        return 91 + (size >> 9);
    if (size < 45056)
        return 110 + (size >> 12);
    if (size < 163840)
        return 119 + (size >> 15);
    const u32 bin = 124 + (size >> 18);
    return bin < 126 ? bin : 126;
}

// From 512 bytes to the wide bins every range boundary is a multiple of 64, so
// there the bin is a look-up by size / 64 rather than a chain of branches on
// sizes that follow no pattern.
constexpr u32 kBinTableLimit = 163840;
struct BinTable
{
    u8 mBin[kBinTableLimit >> 6] = {};
};
constexpr BinTable MakeBinTable()
{
    BinTable table;
    for (u32 i = kSmallBinLimit >> 6; i < (kBinTableLimit >> 6); ++i)
        table.mBin[i] = static_cast<u8>(BinIndexBySpacing(i << 6));
    return table;
}
constexpr BinTable kBinTable = MakeBinTable();

inline u32 BinIndex(u32 size)
{
    if (size < kSmallBinLimit)
        return size >> 3;
    if (__builtin_expect(size < kBinTableLimit, 1))
        return kBinTable.mBin[size >> 6];
    return BinIndexBySpacing(size);
}

// The smallest chunk size of every large bin below the wide ones (0 for the bins
// no size maps to) and how many sizes (multiples of 16) the bin spans.
struct LargeBinSpans
{
    u32 mBase[128] = {};
    u32 mSlots[128] = {};
};
constexpr LargeBinSpans MakeLargeBinSpans(u32 firstWideBin)
{
    LargeBinSpans spans;
    for (u32 size = kSmallBinLimit; BinIndexBySpacing(size) < firstWideBin; size += 16)
    {
        const u32 bin = BinIndexBySpacing(size);
        if (!spans.mSlots[bin])
            spans.mBase[bin] = size;
        ++spans.mSlots[bin];
    }
    return spans;
}
constexpr u32 MostSlots(const LargeBinSpans& spans)
{
    u32 most = 0;
    for (const u32 slots : spans.mSlots)
        most = slots > most ? slots : most;
    return most;
}

// First chunk start at or after chunk whose block satisfies (block + offset) % align == 0.
TENURA_HEAP_NO_ASAN inline u64 FirstAlignedStart(u32 chunk, u32 align, u32 offset)
{
    const u64 mask = static_cast<u64>(align) - 1;
    const u64 target = (static_cast<u64>(chunk) + kChunkHeader + offset + mask) & ~mask;
    return target - kChunkHeader - offset;
}
// Last such chunk start whose chunk of chunkSize bytes still ends by chunk + size;
// below chunk when there is none.
TENURA_HEAP_NO_ASAN inline s64 LastAlignedStart(u32 chunk, u32 size, u32 chunkSize, u32 align, u32 offset)
{
    const u64 mask = static_cast<u64>(align) - 1;
    const u64 limit = static_cast<u64>(chunk) + size - chunkSize + kChunkHeader + offset;
    return static_cast<s64>(limit & ~mask) - kChunkHeader - offset;
}

TENURA_HEAP_NO_ASAN inline u32 RoundUpToPage(u32 value)
{
    return value > 0xFFFFF000u
               ? 0xFFFFF000u
               : (value + GeneralAllocator::kPageSize - 1) & ~(GeneralAllocator::kPageSize - 1);
}

// Frees into another heap in a row after which a thread's front moves there.
constexpr u32 kForeignFreesToMove = 8;
} // namespace

namespace detail
{
// One thread's front of one heap (see GeneralAllocator.h). Only the owning
// thread touches it, except that the registry lock also guards the binding and
// the request count, so that Shutdown and GetRequestCount may read them.
struct HeapFrontCache
{
    static constexpr u32 kRingSize = 32;
    static constexpr u32 kClassCount = GeneralAllocator::kMaxFastBinChunkSize / 16; // 16, 32, ..., 80
    static constexpr u32 kDepth = 64;

    std::atomic<GeneralAllocator*> mpHeap{nullptr};
    std::atomic<u32> mnRequests{0}; // requests served here not yet counted by the heap
    u32 mnMaxChunkSize = 0;         // the heap's fast-bin limit when last seen
    // The ring: the owner writes slots and the head; whoever applies it holds the
    // heap's lock and moves the tail, so another thread may apply it too.
    std::atomic<u32> mnRingHead{0};
    std::atomic<u32> mnRingTail{0};
    u32 mnForeignFrees = 0;
    bool mbRegistered = false;
    bool mbRetired = false; // the thread is exiting: no front any more
    HeapFrontCache* mpPrev = nullptr;
    HeapFrontCache* mpNext = nullptr;
    std::atomic<u32> mRing[kRingSize] = {};
    u32 mCount[kClassCount] = {};
    u32 mStack[kClassCount][kDepth] = {};
};

// Returns the thread's front to its heap when the thread exits.
struct HeapFrontCacheReaper
{
    bool mbArmed = false;
    ~HeapFrontCacheReaper();
};
} // namespace detail

namespace
{
constinit thread_local detail::HeapFrontCache t_Front;
thread_local detail::HeapFrontCacheReaper t_FrontReaper;
// Guards every front's binding and the list of fronts. Taken before a heap's
// mutex, never while holding one (binding only tries it).
constinit std::mutex g_FrontLock;
detail::HeapFrontCache* g_pFronts = nullptr;
// Set while the calling thread holds g_FrontLock: a core-free hook run then
// must not bind (the lock is not recursive).
constinit thread_local bool t_HoldsFrontLock = false;

struct FrontLockGuard
{
    FrontLockGuard() : mLock(g_FrontLock) { t_HoldsFrontLock = true; }
    ~FrontLockGuard() { t_HoldsFrontLock = false; }
    FrontLockGuard(const FrontLockGuard&) = delete;
    FrontLockGuard& operator=(const FrontLockGuard&) = delete;
    std::lock_guard<std::mutex> mLock;
};

inline bool RingIsEmpty(const detail::HeapFrontCache& front)
{
    return front.mnRingHead.load(std::memory_order_acquire) ==
           front.mnRingTail.load(std::memory_order_relaxed);
}

inline u32 FrontClass(u32 chunkSize)
{
    return (chunkSize >> 4) - 1;
}
} // namespace

detail::HeapFrontCacheReaper::~HeapFrontCacheReaper()
{
    GeneralAllocator::RetireFront(t_Front);
}

u32 GeneralAllocator::BinIndexFor(u32 chunkSize)
{
    return BinIndex(chunkSize);
}

void GeneralAllocator::DefaultAssertionFailureFunction(GeneralAllocator*, const char* description, void*)
{
    OSReport("%s\n", description);
    OSPanic("GeneralAllocator", __LINE__, "heap assertion failed");
}

void GeneralAllocator::DefaultTraceFunction(GeneralAllocator*, const char* text, void*)
{
    if (text)
        OSReport("%s\n", text);
}

GeneralAllocator::GeneralAllocator(void* core, u32 coreSize, bool shouldFreeCore, bool shouldTrimCore,
                                   CoreFreeFunction coreFreeFunction, void* context)
{
    mpAssertionFailureFunction = DefaultAssertionFailureFunction;
    mpAssertionFailureFunctionContext = this;
    mpTraceFunction = DefaultTraceFunction;
    mpTraceFunctionContext = this;
    static_cast<void>(Init(core, coreSize, shouldFreeCore, shouldTrimCore, coreFreeFunction, context));
}

GeneralAllocator::~GeneralAllocator()
{
    Shutdown();
    ReleaseGroupIndexes();
}

// The size index of a large bin below the wide ones: bit s of the words is set
// while the bin holds chunks of mBase + 16 s bytes, the first of which is
// leader s; bit w of the summary while word w is not 0.
struct GeneralAllocator::SizeMap
{
    static constexpr u32 kWords = 32;
    static constexpr LargeBinSpans kSpans = MakeLargeBinSpans(kFirstWideBin);
    u64 mSummary;
    u64 mWords[kWords];
    // The leaders follow the map in the same allocation.
    u32* Leaders() { return reinterpret_cast<u32*>(this + 1); }
    const u32* Leaders() const { return reinterpret_cast<const u32*>(this + 1); }
};

namespace
{
// First run (largest first) whose size is at most size; the count when none is.
template <class Group> inline u32 FirstGroupAtMost(const Group* groups, u32 count, u32 size)
{
    // Without branches on the sizes: the runs' order is not predictable.
    u32 lo = 0;
    u32 len = count;
    while (len > 1)
    {
        const u32 half = len / 2;
        lo += groups[lo + half - 1].mnSize > size ? half : 0;
        len -= half;
    }
    return lo + (len == 1 && groups[lo].mnSize > size ? 1 : 0);
}
} // namespace

void GeneralAllocator::ReleaseGroupIndexes()
{
    for (SizeMap*& map : mpSizeMap)
    {
        std::free(map);
        map = nullptr;
    }
    for (SizeGroupIndex& index : mGroupIndex)
    {
        std::free(index.mpGroups);
        index = SizeGroupIndex{};
    }
}

inline bool GeneralAllocator::HasSizeIndex(u32 bin) const
{
    return bin < kFirstWideBin ? mpSizeMap[bin - kFirstLargeBin] != nullptr
                               : mGroupIndex[bin - kFirstWideBin].mbValid;
}

// The bin is about to get its first chunk: its index starts empty. A map that
// cannot be made leaves the bin without an index until it is empty again.
void GeneralAllocator::StartSizeIndex(u32 bin)
{
    static_assert(MostSlots(SizeMap::kSpans) <= SizeMap::kWords * 64);
    if (bin >= kFirstWideBin)
    {
        SizeGroupIndex& index = mGroupIndex[bin - kFirstWideBin];
        index.mnCount = 0;
        index.mbValid = !mbSizeIndexOff;
        return;
    }
    SizeMap*& map = mpSizeMap[bin - kFirstLargeBin];
    if (map || mbSizeIndexOff)
        return; // an empty bin's map is empty
    map = static_cast<SizeMap*>(std::calloc(1, sizeof(SizeMap) + SizeMap::kSpans.mSlots[bin] * sizeof(u32)));
    // The heap object lives in console memory, which the leak checker does not
    // scan, so it cannot see the map is still held.
    if (map && &__lsan_ignore_object != nullptr)
        __lsan_ignore_object(map);
}

// The largest run of at most size bytes; {0, 0} when there is none. The index
// must be valid.
inline GeneralAllocator::SizeGroup GeneralAllocator::RunAtMost(u32 bin, u32 size) const
{
    if (bin >= kFirstWideBin)
    {
        const SizeGroupIndex& index = mGroupIndex[bin - kFirstWideBin];
        const u32 at = FirstGroupAtMost(index.mpGroups, index.mnCount, size);
        return at < index.mnCount ? index.mpGroups[at] : SizeGroup{0, 0};
    }
    const u32 base = SizeMap::kSpans.mBase[bin];
    if (size < base)
        return {0, 0};
    const SizeMap* map = mpSizeMap[bin - kFirstLargeBin];
    const u32 slot = (size - base) >> 4;
    u32 word = slot >> 6;
    u64 bits = map->mWords[word] & (~0ull >> (63 - (slot & 63)));
    if (!bits)
    {
        const u64 lower = map->mSummary & ((1ull << word) - 1);
        if (!lower)
            return {0, 0};
        word = 63 - static_cast<u32>(std::countl_zero(lower));
        bits = map->mWords[word];
    }
    const u32 found = (word << 6) + 63 - static_cast<u32>(std::countl_zero(bits));
    return {base + (found << 4), map->Leaders()[found]};
}

// The smallest run of a bin that holds chunks (the index must be valid).
inline GeneralAllocator::SizeGroup GeneralAllocator::SmallestRun(u32 bin) const
{
    if (bin >= kFirstWideBin)
    {
        const SizeGroupIndex& index = mGroupIndex[bin - kFirstWideBin];
        return index.mpGroups[index.mnCount - 1];
    }
    const SizeMap* map = mpSizeMap[bin - kFirstLargeBin];
    const u32 word = static_cast<u32>(std::countr_zero(map->mSummary));
    const u32 found = (word << 6) + static_cast<u32>(std::countr_zero(map->mWords[word]));
    return {SizeMap::kSpans.mBase[bin] + (found << 4), map->Leaders()[found]};
}

// The largest size of a bin that holds chunks (the index must be valid).
inline u32 GeneralAllocator::LargestRunSize(u32 bin) const
{
    if (bin >= kFirstWideBin)
        return mGroupIndex[bin - kFirstWideBin].mpGroups[0].mnSize;
    const SizeMap* map = mpSizeMap[bin - kFirstLargeBin];
    const u32 word = 63 - static_cast<u32>(std::countl_zero(map->mSummary));
    const u32 found = (word << 6) + 63 - static_cast<u32>(std::countl_zero(map->mWords[word]));
    return SizeMap::kSpans.mBase[bin] + (found << 4);
}

// How many runs the index holds (the index must be valid); for checks.
inline u32 GeneralAllocator::RunCount(u32 bin) const
{
    if (bin >= kFirstWideBin)
        return mGroupIndex[bin - kFirstWideBin].mnCount;
    const SizeMap* map = mpSizeMap[bin - kFirstLargeBin];
    u32 count = 0;
    for (const u64 word : map->mWords)
        count += static_cast<u32>(std::popcount(word));
    return count;
}

// The run of size bytes gets a new first chunk, or is added with it.
inline void GeneralAllocator::SetRun(u32 bin, u32 size, u32 leader)
{
    if (bin >= kFirstWideBin)
    {
        SizeGroupIndex& index = mGroupIndex[bin - kFirstWideBin];
        const u32 at = FirstGroupAtMost(index.mpGroups, index.mnCount, size);
        if (at < index.mnCount && index.mpGroups[at].mnSize == size)
            index.mpGroups[at].mpLeader = leader;
        else
            static_cast<void>(InsertGroup(index, at, size, leader));
        return;
    }
    SizeMap* map = mpSizeMap[bin - kFirstLargeBin];
    const u32 slot = (size - SizeMap::kSpans.mBase[bin]) >> 4;
    map->mWords[slot >> 6] |= 1ull << (slot & 63);
    map->mSummary |= 1ull << (slot >> 6);
    map->Leaders()[slot] = leader;
}

// The bin's last chunk of size bytes has gone.
inline void GeneralAllocator::RemoveRun(u32 bin, u32 size)
{
    if (bin >= kFirstWideBin)
    {
        SizeGroupIndex& index = mGroupIndex[bin - kFirstWideBin];
        const u32 at = FirstGroupAtMost(index.mpGroups, index.mnCount, size);
        std::memmove(index.mpGroups + at, index.mpGroups + at + 1,
                     (index.mnCount - at - 1) * sizeof(SizeGroup));
        --index.mnCount;
        return;
    }
    SizeMap* map = mpSizeMap[bin - kFirstLargeBin];
    const u32 slot = (size - SizeMap::kSpans.mBase[bin]) >> 4;
    u64& word = map->mWords[slot >> 6];
    word &= ~(1ull << (slot & 63));
    if (!word)
        map->mSummary &= ~(1ull << (slot >> 6));
}

// Puts a run at position at; false (and the index invalid) when it cannot grow.
bool GeneralAllocator::InsertGroup(SizeGroupIndex& index, u32 at, u32 size, u32 leader)
{
    if (index.mnCount == index.mnCapacity)
    {
        const u32 capacity = index.mnCapacity ? index.mnCapacity * 2 : 16;
        auto* groups = static_cast<SizeGroup*>(std::realloc(index.mpGroups, capacity * sizeof(SizeGroup)));
        if (!groups)
        {
            index.mbValid = false;
            return false;
        }
        // As for the maps: the leak checker cannot see the heap holds it.
        if (&__lsan_ignore_object != nullptr)
        {
            __lsan_ignore_object(groups);
        }
        index.mpGroups = groups;
        index.mnCapacity = capacity;
    }
    std::memmove(index.mpGroups + at + 1, index.mpGroups + at, (index.mnCount - at) * sizeof(SizeGroup));
    index.mpGroups[at] = {size, leader};
    ++index.mnCount;
    return true;
}

TENURA_HEAP_NO_ASAN inline u32 GeneralAllocator::BinAt(u32 bin) const
{
    return mnBinHeads + bin * 8;
}

// The head of bin 1 or above, as Ch(BinAt(bin)) without the address round trip.
TENURA_HEAP_NO_ASAN inline detail::HeapChunk* GeneralAllocator::HeadOf(u32 bin)
{
    return reinterpret_cast<HeapChunk*>(&mpBinArray[bin * 2 - 2]);
}

// The head of the unsorted bin doubles as "no top chunk" (its size word is 0).
TENURA_HEAP_NO_ASAN inline u32 GeneralAllocator::NoTopChunk() const
{
    return BinAt(kUnsortedBin);
}

TENURA_HEAP_NO_ASAN void GeneralAllocator::ResetBins()
{
    // Every bin head's console address derives from this one (the object never moves).
    mnBinHeads = ConsoleOf(&mpBinArray[0]) - 8;
    for (u32& head : mpFastBinArray)
        head = 0;
    // Words 0 and 1 stay zero: they are the prior size and size of the no-top
    // pseudo-chunk (bin 1's head), so "no top chunk" reads as a top of size 0.
    mpBinArray[0] = 0;
    mpBinArray[1] = 0;
    for (u32 bin = 1; bin < kBinCount; ++bin)
    {
        mpBinArray[bin * 2] = BinAt(bin);
        mpBinArray[bin * 2 + 1] = BinAt(bin);
    }
    for (u32& word : mBinBitmap)
        word = 0;
    for (u32 bin = 0; bin < kBinCount; ++bin)
        ForgetBinBounds(bin);
    for (SizeMap* map : mpSizeMap)
    {
        if (map)
        {
            map->mSummary = 0;
            std::memset(map->mWords, 0, sizeof map->mWords);
        }
    }
    for (SizeGroupIndex& index : mGroupIndex)
    {
        index.mnCount = 0;
        index.mbValid = !mbSizeIndexOff;
    }
    mpTopChunk = NoTopChunk();
    mpInitialTopChunk = NoTopChunk();
    mpLastRemainderChunk = 0;
}

bool GeneralAllocator::Init(void* core, u32 coreSize, bool shouldFreeCore, bool shouldTrimCore,
                            CoreFreeFunction coreFreeFunction, void* context)
{
    if (!OSIsHostInConsoleMemory(this, sizeof *this))
    {
        OSPanic("GeneralAllocator", __LINE__, "a GeneralAllocator must live in console memory");
    }
    if (!mbInitialized)
    {
        mbInitialized = true;
        SetOption(kOptionEnableThreadSafety, 1);
        KWMAutoMutex lock(mpMutex);
        mnMaxFastBinChunkSize = ChunkSizeFor(64);
        ResetBins();
        const u32 head = ConsoleOf(&mHeadCoreBlock);
        mHeadCoreBlock.mpPrevCoreBlock = head;
        mHeadCoreBlock.mpNextCoreBlock = head;
        mpHighFence = 0;
        mnMMapMaxAllowed = 65536;
        mnMMapThreshold = 131072;
        const u32 mmapHead = ConsoleOf(&mHeadMMapChunk);
        mHeadMMapChunk.mpPrevChunk = mmapHead;
        mHeadMMapChunk.mpNextChunk = mmapHead;
        mnTrimThreshold = 262144;
        mnTopPad = 65536;
        // The init-notification list is empty in this program; only its state is kept.
        mNotifyInitState = 1;
    }
    if (core || coreSize)
    {
        // A core that cannot be added is reported, not taken as success.
        return AddCore(core, coreSize, shouldFreeCore, shouldTrimCore, coreFreeFunction, context);
    }
    return true;
}

TENURA_HEAP_NO_ASAN void GeneralAllocator::Shutdown()
{
    if (mNotifyInitState == 1)
        mNotifyInitState = 0;
    {
        // Every thread's front of this heap is dropped: its chunks go with the cores.
        FrontLockGuard guard;
        for (HeapFrontCache* front = g_pFronts; front; front = front->mpNext)
        {
            if (front->mpHeap.load(std::memory_order_relaxed) == this)
            {
                mnRequestCount += front->mnRequests.exchange(0, std::memory_order_relaxed);
                front->mpHeap.store(nullptr, std::memory_order_relaxed);
            }
        }
    }
    OSMutex* mutex = mpMutex;
    if (mutex)
        OSLockMutex(mutex);
    if (mbInitialized)
    {
        mbInitialized = false;
        // The fast bins are not consolidated first: every core is released below
        // anyway, and with fast bins switched off consolidating would re-run the
        // first Init and lose the cores before they were released.
        const u32 head = ConsoleOf(&mHeadCoreBlock);
        for (u32 block; (block = mHeadCoreBlock.mpNextCoreBlock) != head;)
        {
            HeapCoreBlock* b = CB(block);
            CB(b->mpPrevCoreBlock)->mpNextCoreBlock = b->mpNextCoreBlock;
            CB(b->mpNextCoreBlock)->mpPrevCoreBlock = b->mpPrevCoreBlock;
            FreeCore(block, true);
        }
        ResetBins();
        mpHighFence = 0;
        mbHighFenceInternallyDisabled = false;
    }
    if (mutex)
        OSUnlockMutex(mutex);
    mpMutex = nullptr;
}

// ---- bins and the top chunk -------------------------------------------------

TENURA_HEAP_NO_ASAN inline void GeneralAllocator::SetTopChunk(u32 chunk)
{
    mpTopChunk = chunk;
    if (!mbHighFenceInternallyDisabled)
    {
        // With no top chunk there is nothing to split: no fence.
        mpHighFence = chunk == NoTopChunk() ? 0 : chunk + (SizeOf(chunk) >> 1);
    }
}

// Whether a chunk may serve a low request (it starts below the fence) or a high
// one (it ends at or above it). With no fence every chunk qualifies.
TENURA_HEAP_NO_ASAN inline bool GeneralAllocator::Qualifies(u32 chunk, u32 size, bool high) const
{
    const u32 fence = mpHighFence;
    return fence == 0 || (high ? chunk + size >= fence : chunk < fence);
}

TENURA_HEAP_NO_ASAN inline void GeneralAllocator::InsertUnsorted(u32 chunk, u32 size)
{
    if (size >= kSmallBinLimit)
        LC(chunk)->mpNextSize = 0;
    InsertAtHead(kUnsortedBin, chunk);
}

// Takes a free chunk out of whatever list holds it.
TENURA_HEAP_NO_ASAN inline void GeneralAllocator::Unlink(u32 chunk)
{
    HeapChunk* c = Ch(chunk);
    const u32 next = c->mpNextChunk;
    const u32 prev = c->mpPrevChunk;
    // Both neighbours are written below; their misses are started together.
    __builtin_prefetch(Ch(prev), 1);
    __builtin_prefetch(Ch(next), 1);
    Ch(prev)->mpNextChunk = next;
    Ch(next)->mpPrevChunk = prev;
    const u32 size = c->mnSize & kSizeMask;
    if (size >= kSmallBinLimit && LC(chunk)->mpNextSize)
        UnlinkSizeGroup(chunk, size, next);
}

// The chunk led its size group in a large bin: its successor of the same size
// takes over, or the group leaves the ring.
TENURA_HEAP_NO_ASAN void GeneralAllocator::UnlinkSizeGroup(u32 chunk, u32 size, u32 next)
{
    HeapLargeChunk* c = LC(chunk);
    const u32 nextSize = c->mpNextSize;
    const u32 prevSize = c->mpPrevSize;
    c->mpNextSize = 0;
    const u32 bin = BinIndex(size);
    const bool staysInUse = next != BinAt(bin) && SizeOf(next) == size;
    if (HasSizeIndex(bin))
    {
        if (staysInUse)
            SetRun(bin, size, next);
        else
            RemoveRun(bin, size);
    }
    if (staysInUse)
    {
        HeapLargeChunk* n = LC(next);
        if (nextSize == chunk)
        {
            n->mpNextSize = next;
            n->mpPrevSize = next;
        }
        else
        {
            n->mpNextSize = nextSize;
            n->mpPrevSize = prevSize;
            LC(nextSize)->mpPrevSize = next;
            LC(prevSize)->mpNextSize = next;
        }
    }
    else if (nextSize != chunk)
    {
        LC(prevSize)->mpNextSize = nextSize;
        LC(nextSize)->mpPrevSize = prevSize;
    }
}

TENURA_HEAP_NO_ASAN inline void GeneralAllocator::InsertAtHead(u32 index, u32 chunk)
{
    const u32 bin = BinAt(index);
    HeapChunk* b = HeadOf(index);
    HeapChunk* c = Ch(chunk);
    const u32 first = b->mpNextChunk;
    c->mpPrevChunk = bin;
    c->mpNextChunk = first;
    Ch(first)->mpPrevChunk = chunk;
    b->mpNextChunk = chunk;
}

// Files a free chunk into its sorted bin: small bins in arrival order, large bins
// by size with the largest at the head (before the first chunk that is not
// larger). The size ring of a large bin skips runs of equal sizes.
TENURA_HEAP_NO_ASAN inline void GeneralAllocator::InsertIntoBin(u32 chunk, u32 size)
{
    const u32 index = BinIndex(size);
    mBinBitmap[index >> 5] |= 1u << (index & 31);
    mBinLowest[index] = std::min(mBinLowest[index], chunk);
    mBinHighestEnd[index] = std::max(mBinHighestEnd[index], chunk + size);
    if (size < kSmallBinLimit)
        InsertAtHead(index, chunk);
    else
        InsertIntoLargeBin(chunk, size, index);
}

// The large-bin part of InsertIntoBin (bitmap and bounds are done).
TENURA_HEAP_NO_ASAN void GeneralAllocator::InsertIntoLargeBin(u32 chunk, u32 size, u32 index)
{
    const u32 bin = BinAt(index);
    HeapLargeChunk* c = LC(chunk);
    const u32 first = HeadOf(index)->mpNextChunk;
    if (first == bin)
    {
        // An empty bin starts a fresh index.
        StartSizeIndex(index);
        if (HasSizeIndex(index))
            SetRun(index, size, chunk);
        c->mpNextSize = chunk;
        c->mpPrevSize = chunk;
        InsertAtHead(index, chunk);
        return;
    }
    // The run of the largest size not above the new one (the chunk goes in
    // front of its first chunk); none: a new smallest size.
    u32 before = 0;
    bool sameSize = false;
    u32 smallest = 0;
    SizeMap* const map = index < kFirstWideBin ? mpSizeMap[index - kFirstLargeBin] : nullptr;
    if (map)
    {
        // RunAtMost, SmallestRun and SetRun of a map in one pass over its words.
        const u32 slot = (size - SizeMap::kSpans.mBase[index]) >> 4;
        const u32 at = slot >> 6;
        const u64 own = map->mWords[at];
        u32* const leaders = map->Leaders();
        u64 bits = own & (~0ull >> (63 - (slot & 63)));
        u32 word = at;
        if (!bits)
        {
            const u64 lower = map->mSummary & ((1ull << at) - 1);
            if (lower)
            {
                word = 63 - static_cast<u32>(std::countl_zero(lower));
                bits = map->mWords[word];
            }
        }
        if (bits)
        {
            const u32 found = (word << 6) + 63 - static_cast<u32>(std::countl_zero(bits));
            before = leaders[found];
            sameSize = found == slot;
        }
        else
        {
            const u32 low = static_cast<u32>(std::countr_zero(map->mSummary));
            smallest = leaders[(low << 6) + static_cast<u32>(std::countr_zero(map->mWords[low]))];
        }
        map->mWords[at] = own | 1ull << (slot & 63);
        map->mSummary |= 1ull << at;
        leaders[slot] = chunk;
    }
    else if (index >= kFirstWideBin && mGroupIndex[index - kFirstWideBin].mbValid)
    {
        const SizeGroup run = RunAtMost(index, size);
        if (run.mpLeader)
        {
            before = run.mpLeader;
            sameSize = run.mnSize == size;
        }
        else
        {
            smallest = SmallestRun(index).mpLeader;
        }
        SetRun(index, size, chunk);
    }
    else
    {
        smallest = LC(first)->mpPrevSize;
        if (size >= SizeOf(smallest))
        {
            smallest = 0;
            before = first;
            while (SizeOf(before) > size)
                before = LC(before)->mpNextSize;
            sameSize = SizeOf(before) == size;
        }
    }
    if (!before)
    {
        // A new smallest size: the new tail.
        before = bin;
        c->mpNextSize = first;
        c->mpPrevSize = smallest;
        LC(smallest)->mpNextSize = chunk;
        LC(first)->mpPrevSize = chunk;
    }
    else
    {
        HeapLargeChunk* b = LC(before);
        if (sameSize)
        {
            // The new chunk leads the run of its size.
            if (b->mpNextSize == before)
            {
                c->mpNextSize = chunk;
                c->mpPrevSize = chunk;
            }
            else
            {
                c->mpNextSize = b->mpNextSize;
                c->mpPrevSize = b->mpPrevSize;
                LC(c->mpNextSize)->mpPrevSize = chunk;
                LC(c->mpPrevSize)->mpNextSize = chunk;
            }
            b->mpNextSize = 0;
        }
        else
        {
            const u32 larger = b->mpPrevSize;
            c->mpNextSize = before;
            c->mpPrevSize = larger;
            LC(larger)->mpNextSize = chunk;
            b->mpPrevSize = chunk;
        }
    }
    HeapChunk* x = Ch(before);
    const u32 after = x->mpPrevChunk;
    HeapChunk* n = Ch(chunk);
    n->mpPrevChunk = after;
    n->mpNextChunk = before;
    Ch(after)->mpNextChunk = chunk;
    x->mpPrevChunk = chunk;
}

// Takes chunkSize bytes from the front of an unlinked free chunk; a remainder of
// at least 16 bytes goes to the head of the unsorted bin.
TENURA_HEAP_NO_ASAN inline u32 GeneralAllocator::Split(u32 chunk, u32 size, u32 chunkSize)
{
    const u32 rest = size - chunkSize;
    if (rest >= kMinChunkSize)
    {
        Ch(chunk)->mnSize = chunkSize | kPrevInUse;
        const u32 remainder = chunk + chunkSize;
        Ch(remainder)->mnSize = rest | kPrevInUse;
        Ch(remainder + rest)->mnPriorSize = rest;
        InsertUnsorted(remainder, rest);
        if (chunkSize < kSmallBinLimit)
            mpLastRemainderChunk = remainder;
    }
    else
    {
        Ch(chunk + size)->mnSize |= kPrevInUse;
    }
    return chunk;
}

// ---- allocation ----------------------------------------------------------------

TENURA_HEAP_NO_ASAN void* GeneralAllocator::Malloc(u32 size, u32 flags)
{
    // While the debugging switches are off they cost this one test.
    if (__builtin_expect(Switches() != 0, 0))
        return MallocWithDebugSwitches(size, flags);
    u32 usable;
    return MallocFront(size, flags, usable);
}

TENURA_HEAP_NO_ASAN void* GeneralAllocator::MallocUsable(u32 size, u32 flags, u32& usable)
{
    if (__builtin_expect(Switches() != 0, 0))
        return MallocWithDebugSwitches(size, flags, usable);
    return MallocFront(size, flags, usable);
}

TENURA_HEAP_NO_ASAN void* GeneralAllocator::MallocWithDebugSwitches(u32 size, u32 flags)
{
    u32 usable;
    return MallocWithDebugSwitches(size, flags, usable);
}

TENURA_HEAP_NO_ASAN void* GeneralAllocator::MallocWithDebugSwitches(u32 size, u32 flags, u32& usable)
{
    void* block = MallocFront(size, flags, usable);
    DebugMalloc(block, size, usable);
    return block;
}

// A small low request pops the calling thread's front without the lock.
TENURA_HEAP_NO_ASAN inline void* GeneralAllocator::MallocFront(u32 size, u32 flags, u32& usable)
{
    if (size <= kMaxFastBinChunkSize - 16 && !(flags & (kAllocFlagHigh | kAllocFlagTryTopFirst)))
    {
        HeapFrontCache& front = t_Front;
        const u32 chunkSize = ChunkSizeFor(size);
        if (front.mpHeap.load(std::memory_order_relaxed) == this && chunkSize <= front.mnMaxChunkSize)
        {
            const u32 cls = FrontClass(chunkSize);
            if (u32 n = front.mCount[cls])
            {
                const u32 chunk = front.mStack[cls][--n];
                front.mCount[cls] = n;
                // The next chunk of the size is brought in for its user.
                if (n)
                {
                    u8* next = static_cast<u8*>(BlockOf(front.mStack[cls][n - 1]));
                    __builtin_prefetch(next, 1);
                    __builtin_prefetch(next + chunkSize - 13, 1);
                }
                // Only this thread writes its count.
                front.mnRequests.store(front.mnRequests.load(std::memory_order_relaxed) + 1,
                                       std::memory_order_relaxed);
                void* block = BlockOf(chunk);
                TENURA_HEAP_UNPOISON(block, chunkSize - 12);
                usable = chunkSize - 12;
                return block;
            }
        }
    }
    return MallocLocked(size, flags, usable);
}

TENURA_HEAP_NO_ASAN void* GeneralAllocator::MallocLocked(u32 size, u32 flags, u32& usable)
{
    KWMAutoMutex lock(mpMutex);
    ++mnRequestCount;
    SettleForRequest();
    // The fast-bin pop of MallocChunk, without a call.
    if (size <= kMaxFastBinChunkSize - 16 && !(flags & (kAllocFlagHigh | kAllocFlagTryTopFirst)))
    {
        const u32 chunkSize = ChunkSizeFor(size);
        if (chunkSize <= mnMaxFastBinChunkSize)
        {
            u32 chunk = PopFront(chunkSize);
            if (!chunk)
            {
                u32& head = mpFastBinArray[(chunkSize >> 3) - 2];
                if ((chunk = head) != 0)
                {
                    HeapChunk* c = Ch(chunk);
                    head = c->mpNextChunk;
                    c->mnSize &= ~kFastBinFlags;
                }
            }
            if (chunk)
            {
                void* block = BlockOf(chunk);
                TENURA_HEAP_UNPOISON(block, chunkSize - 12);
                usable = chunkSize - 12;
                return block;
            }
        }
    }
    const u32 chunkSize = size <= kMaxRequestSize ? ChunkSizeFor(size) : 0;
    const u32 chunk = chunkSize ? MallocChunkInline(chunkSize, flags) : 0;
    if (__builtin_expect(chunk != 0, 1))
    {
        const u32 chunkBytes = SizeOf(chunk);
        void* block = BlockOf(chunk);
        TENURA_HEAP_UNPOISON(block, chunkBytes - 12);
        usable = chunkBytes - 12;
        return block;
    }
    void* block = MallocRetry(size, flags, chunkSize, 0);
    usable = block ? SizeOf(ConsoleOf(block) - kChunkHeader) - 12 : 0;
    return block;
}

TENURA_HEAP_NO_ASAN void* GeneralAllocator::MallocInternal(u32 n, u32 flags)
{
    const u32 chunkSize = n <= kMaxRequestSize ? ChunkSizeFor(n) : 0;
    return MallocRetry(n, flags, chunkSize, chunkSize ? MallocChunk(chunkSize, flags) : 0);
}

TENURA_HEAP_NO_ASAN void* GeneralAllocator::CallocInternal(u32 count, u32 size, u32 flags)
{
    u32 bytes;
    // A product that wraps would hand out a block shorter than asked for; it is
    // a request that cannot be met, so the failure hook still has its say.
    if (__builtin_mul_overflow(count, size, &bytes))
        bytes = ~0u;
    void* block = MallocInternal(bytes, flags);
    if (block)
        std::memset(block, 0, SizeOf(ConsoleOf(block) - kChunkHeader) - 12);
    return block;
}

// Finishes a request whose first pass found chunk (0: none): the other half of
// the heap, core growth, other threads' pending frees and the failure hook.
TENURA_HEAP_NO_ASAN void* GeneralAllocator::MallocRetry(u32 n, u32 flags, u32 chunkSize, u32 chunk)
{
    u32 attempts = 0;
    bool othersApplied = false;
    for (;;)
    {
        if (__builtin_expect(chunk == 0, 0) && chunkSize)
        {
            if (!(flags & kAllocFlagOtherHalfTried) && !mbHighFenceInternallyDisabled)
            {
                // Once, the other half of the heap.
                const u32 other = (flags & kAllocFlagHigh) ? (flags & ~3u) : (flags | kAllocFlagHigh);
                chunk = MallocChunk(chunkSize, other | kAllocFlagOtherHalfTried);
            }
            if (!chunk && mbSystemAllocEnabled)
                chunk = ExtendCoreInternal(chunkSize);
        }
        if (__builtin_expect(chunk != 0, 1))
        {
            void* block = BlockOf(chunk);
            TENURA_HEAP_UNPOISON(block, SizeOf(chunk) - 12);
            return block;
        }
        if (chunkSize && !othersApplied)
        {
            // Once: what other threads freed may be waiting in their rings.
            othersApplied = true;
            if (ApplyOtherThreadsFrees())
            {
                chunk = MallocChunk(chunkSize, flags);
                continue;
            }
        }
        if (!mpMallocFailureFunction || attempts >= mnMaxMallocFailureCount)
            return nullptr;
        ++attempts;
        // On a retry the request starts again in its own half, so that memory the
        // hook freed there is found.
        if (!CallMallocFailureFunction(n))
            return nullptr;
        // What the hook freed through this thread's ring is free before the retry.
        Settle();
        chunk = chunkSize ? MallocChunk(chunkSize, flags) : 0;
    }
}

// One pass over fast bins, small bin, unsorted bin, sorted bins and the top
// chunk. Returns the chunk, marked in use, or 0.
TENURA_HEAP_NO_ASAN u32 GeneralAllocator::MallocChunk(u32 chunkSize, u32 flags)
{
    return MallocChunkInline(chunkSize, flags);
}

TENURA_HEAP_NO_ASAN inline u32 GeneralAllocator::MallocChunkInline(u32 chunkSize, u32 flags)
{
    const bool high = (flags & kAllocFlagHigh) != 0;
    if (__builtin_expect((flags & kAllocFlagTryTopFirst) != 0, 0))
    {
        for (;;)
        {
            if (const u32 chunk = CarveTop(chunkSize, high))
                return chunk;
            if (!(mnMaxFastBinChunkSize & 1))
                break;
            ClearFastBins();
        }
        // The pass is repeated without the flag.
    }
    u32 bin;
    if (chunkSize < kSmallBinLimit)
    {
        if (!high && chunkSize <= mnMaxFastBinChunkSize)
        {
            if (const u32 chunk = PopFront(chunkSize))
                return chunk;
            u32& head = mpFastBinArray[(chunkSize >> 3) - 2];
            if (const u32 chunk = head)
            {
                HeapChunk* c = Ch(chunk);
                head = c->mpNextChunk;
                c->mnSize &= ~kFastBinFlags;
                return chunk;
            }
        }
        // Small bins hold one size each: only the oldest chunk is tried.
        bin = chunkSize >> 3;
        const u32 head = BinAt(bin);
        const u32 tail = HeadOf(bin)->mpPrevChunk;
        if (tail != head && Qualifies(tail, chunkSize, high))
        {
            UnlinkFromList(tail);
            Ch(tail + chunkSize)->mnSize |= kPrevInUse;
            return tail;
        }
    }
    else
    {
        bin = BinIndex(chunkSize);
        if (mnMaxFastBinChunkSize & 1)
            ClearFastBins();
    }
    for (;;)
    {
        if (const u32 chunk = TakeFromUnsorted(chunkSize, high))
            return chunk;
        if (const u32 chunk = TakeFromBins(chunkSize, bin, high))
            return chunk;
        if (const u32 chunk = CarveTop(chunkSize, high))
            return chunk;
        if (!(mnMaxFastBinChunkSize & 1))
            return 0;
        ClearFastBins();
        bin = BinIndex(chunkSize);
    }
}

// Empties the unsorted bin from its tail: the last remainder serves small
// requests, an exact fit is returned, everything else is filed into its bin.
TENURA_HEAP_NO_ASAN inline u32 GeneralAllocator::TakeFromUnsorted(u32 chunkSize, bool high)
{
    const u32 unsorted = BinAt(kUnsortedBin);
    HeapChunk* u = HeadOf(kUnsortedBin);
    for (u32 chunk; (chunk = u->mpPrevChunk) != unsorted;)
    {
        HeapChunk* c = Ch(chunk);
        const u32 size = c->mnSize & kSizeMask;
        if (chunkSize < kSmallBinLimit && chunk == mpLastRemainderChunk && u->mpNextChunk == chunk &&
            size > chunkSize + kMinChunkSize && Qualifies(chunk, size, high))
        {
            u->mpPrevChunk = unsorted;
            u->mpNextChunk = unsorted;
            return Split(chunk, size, chunkSize);
        }
        const u32 prev = c->mpPrevChunk;
        u->mpPrevChunk = prev;
        Ch(prev)->mpNextChunk = unsorted;
        if (size == chunkSize && Qualifies(chunk, size, high))
        {
            Ch(chunk + size)->mnSize |= kPrevInUse;
            return chunk;
        }
        InsertIntoBin(chunk, size);
    }
    return 0;
}

// The request's own large bin smallest first, then every non-empty bin above it
// through the bitmap.
inline void GeneralAllocator::ForgetBinBounds(u32 bin)
{
    mBinLowest[bin] = ~0u;
    mBinHighestEnd[bin] = 0;
}

// True when the bin's bounds show the fence keeps every chunk of it from the
// request.
inline bool GeneralAllocator::FencedOut(u32 bin, bool high) const
{
    const u32 fence = mpHighFence;
    return fence != 0 && (high ? mBinHighestEnd[bin] < fence : mBinLowest[bin] >= fence);
}

TENURA_HEAP_NO_ASAN inline u32 GeneralAllocator::TakeFromBins(u32 chunkSize, u32 bin, bool high)
{
    if (chunkSize >= kSmallBinLimit)
    {
        // Smallest first: from the last chunk of the smallest size that fits
        // towards the head.
        const u32 head = BinAt(bin);
        HeapChunk* h = HeadOf(bin);
        const u32 first = h->mpNextChunk;
        const bool indexed = first != head && HasSizeIndex(bin);
        if (first != head && (indexed ? LargestRunSize(bin) : SizeOf(first)) >= chunkSize &&
            !FencedOut(bin, high))
        {
            u32 start;
            if (indexed)
            {
                // The run of the smallest size that fits, from its last chunk:
                // the one before the first chunk of the next smaller run.
                const u32 below = RunAtMost(bin, chunkSize - 1).mpLeader;
                start = below ? Ch(below)->mpPrevChunk : h->mpPrevChunk;
            }
            else
            {
                const u32 smallest = LC(first)->mpPrevSize;
                u32 group = smallest;
                while (SizeOf(group) < chunkSize)
                    group = LC(group)->mpPrevSize;
                start = group == smallest ? h->mpPrevChunk : Ch(LC(group)->mpNextSize)->mpPrevChunk;
            }
            for (u32 chunk = start; chunk != head;)
            {
                // The next chunk is requested before the fence test, whose
                // outcome branch prediction cannot know.
                const HeapChunk* c = Ch(chunk);
                const u32 prev = c->mpPrevChunk;
                __builtin_prefetch(Ch(prev));
                const u32 size = c->mnSize & kSizeMask;
                if (Qualifies(chunk, size, high))
                    return TakeChunk(chunk, size, chunkSize);
                chunk = prev;
            }
        }
    }
    for (u32 index = bin + 1; index < kBinCount; ++index)
    {
        u32 word = index >> 5;
        u32 bits = mBinBitmap[word] & (~0u << (index & 31));
        while (!bits)
        {
            if (++word >= kBinCount / 32)
                return 0;
            bits = mBinBitmap[word];
        }
        index = (word << 5) + static_cast<u32>(std::countr_zero(bits));
        const u32 head = BinAt(index);
        u32 chunk = HeadOf(index)->mpPrevChunk;
        if (chunk == head)
        {
            mBinBitmap[word] &= ~(1u << (index & 31));
            ForgetBinBounds(index);
            continue;
        }
        if (FencedOut(index, high))
            continue;
        u32 lowest = ~0u;
        u32 highestEnd = 0;
        while (chunk != head)
        {
            const HeapChunk* c = Ch(chunk);
            const u32 prev = c->mpPrevChunk;
            __builtin_prefetch(Ch(prev));
            const u32 size = c->mnSize & kSizeMask;
            if (Qualifies(chunk, size, high))
                return TakeChunk(chunk, size, chunkSize);
            lowest = std::min(lowest, chunk);
            highestEnd = std::max(highestEnd, chunk + size);
            chunk = prev;
        }
        // Every chunk of the bin was read: its bounds are exact now.
        mBinLowest[index] = lowest;
        mBinHighestEnd[index] = highestEnd;
    }
    return 0;
}

// Unlinks a filed chunk and splits chunkSize bytes off it. The lines its
// remainder's tags go to are requested first, so that their misses overlap the
// unlinking's.
TENURA_HEAP_NO_ASAN inline u32 GeneralAllocator::TakeChunk(u32 chunk, u32 size, u32 chunkSize)
{
    __builtin_prefetch(Ch(chunk + size), 1);
    if (size - chunkSize >= kMinChunkSize)
        __builtin_prefetch(Ch(chunk + chunkSize), 1);
    Unlink(chunk);
    return Split(chunk, size, chunkSize);
}

// Low requests take the front of the top chunk, high requests its end.
TENURA_HEAP_NO_ASAN inline u32 GeneralAllocator::CarveTop(u32 chunkSize, bool high)
{
    const u32 top = mpTopChunk;
    HeapChunk* t = Ch(top);
    const u32 word = t->mnSize;
    const u32 size = word & kSizeMask;
    if (size < chunkSize + kMinChunkSize)
        return 0;
    u32 chunk;
    u32 rest;
    u32 newTop;
    if (!high)
    {
        rest = size - chunkSize;
        chunk = top;
        newTop = top + chunkSize;
        t->mnSize = chunkSize | (word & kPrevInUse);
        Ch(newTop)->mnSize = rest | kPrevInUse;
        Ch(newTop + rest)->mnPriorSize = rest;
        mpTopChunk = newTop;
    }
    else
    {
        const u32 end = top + size;
        chunk = (end - chunkSize) & ~15u;
        rest = chunk - top;
        newTop = top;
        HeapChunk* c = Ch(chunk);
        c->mnPriorSize = rest;
        c->mnSize = end - chunk;
        Ch(end)->mnSize |= kPrevInUse;
        t->mnSize = rest | (word & kPrevInUse);
    }
    if (!mbHighFenceInternallyDisabled)
        mpHighFence = newTop + (rest >> 1);
    return chunk;
}

bool GeneralAllocator::CallMallocFailureFunction(u32 n)
{
    const MallocFailureFunction hook = mpMallocFailureFunction;
    void* const context = mpMallocFailureFunctionContext;
    // The hook may use this heap from any thread: release the lock completely.
    OSMutex* const mutex = mpMutex;
    const s32 held = mutex ? OSGetMutexHoldCount(mutex) : 0;
    for (s32 i = 0; i < held; ++i)
        OSUnlockMutex(mutex);
    const bool again = hook(this, n, n + 64, context);
    for (s32 i = 0; i < held; ++i)
        OSLockMutex(mutex);
    return again;
}

// ---- aligned allocation -----------------------------------------------------

TENURA_HEAP_NO_ASAN void* GeneralAllocator::MallocAligned(u32 size, u32 align, u32 alignOffset, u32 flags)
{
    u32 usable;
    return MallocAlignedUsable(size, align, alignOffset, flags, usable);
}

TENURA_HEAP_NO_ASAN void* GeneralAllocator::MallocAlignedUsable(u32 size, u32 align, u32 alignOffset,
                                                                u32 flags, u32& usable)
{
    KWMAutoMutex lock(mpMutex);
    ++mnRequestCount;
    SettleForRequest();
    void* block = MallocAlignedInternal(size, align, alignOffset, flags);
    usable = block ? SizeOf(ConsoleOf(block) - kChunkHeader) - 12 : 0;
    if (__builtin_expect(Switches() != 0, 0))
        DebugMalloc(block, size, usable);
    return block;
}

TENURA_HEAP_NO_ASAN void* GeneralAllocator::MallocAlignedInternal(u32 n, u32 align, u32 alignOffset,
                                                                  u32 flags)
{
    if (align <= 16 && alignOffset == 0 && !(flags & kAllocFlagForceAligned))
        return MallocInternal(n, flags);
    const u64 alignment = align < 16 ? 16 : std::bit_ceil(static_cast<u64>(align));
    // quirk: an offset that is not a multiple of 16 is rounded up to one, so the
    // promise holds for the rounded offset; blocks start 16 bytes into 16-aligned
    // chunks, so no other residue can be met.
    const u64 offset = (static_cast<u64>(alignOffset) + 15) & ~u64{15};
    const u64 worst = offset + ChunkSizeFor(n < kMaxRequestSize ? n : kMaxRequestSize) + alignment + 16;
    if (n > kMaxRequestSize || alignment > 0x40000000u || worst > kMaxRequestSize)
        return MallocInternal(~0u, flags); // cannot be met: the failure hook decides
    const u32 chunkSize = ChunkSizeFor(n);
    const u32 a = static_cast<u32>(alignment);
    const u32 off = static_cast<u32>(offset);
    const u32 w = static_cast<u32>(worst);

    if ((flags & kAllocFlagBestAligned) == kAllocFlagBestAligned)
    {
        if (const u32 chunk = MallocBestAligned(chunkSize, a, off, flags, w))
        {
            void* block = BlockOf(chunk);
            TENURA_HEAP_UNPOISON(block, SizeOf(chunk) - 12);
            return block;
        }
    }

    void* p = MallocInternal(w, flags);
    if (!p)
        return nullptr;
    u32 chunk = ConsoleOf(p) - kChunkHeader;
    u32 size = SizeOf(chunk);
    TENURA_HEAP_POISON(p, size - 12);
    u32 start = static_cast<u32>(FirstAlignedStart(chunk, a, off));
    if (start != chunk && start - chunk < kMinChunkSize)
        start += a;
    if (start != chunk)
    {
        // The lead becomes a chunk of its own and is freed.
        const u32 lead = start - chunk;
        HeapChunk* c = Ch(chunk);
        c->mnSize = lead | (c->mnSize & kPrevInUse);
        Ch(start)->mnSize = (size - lead) | kPrevInUse;
        FreeInternal(BlockOf(chunk));
        chunk = start;
        size -= lead;
    }
    const u32 tail = size - chunkSize;
    if (tail > kMinChunkSize)
    {
        HeapChunk* c = Ch(chunk);
        c->mnSize = chunkSize | (c->mnSize & kPrevInUse);
        const u32 rest = chunk + chunkSize;
        Ch(rest)->mnSize = tail | kPrevInUse;
        const u32 next = rest + tail;
        if (next == mpTopChunk || !InUse(next, SizeOf(next)))
            ReleaseChunk(rest, tail, false);
        else
            FreeInternal(BlockOf(rest));
    }
    void* block = BlockOf(chunk);
    TENURA_HEAP_UNPOISON(block, SizeOf(chunk) - 12);
    return block;
}

// The best-placed search of flags 2|4: every free chunk that can hold an aligned
// block is a candidate. The lowest one far (more than 20 MiB) below the top
// chunk serves low requests (and high ones with kAllocFlagPreferLow while the
// top is not larger than that); the highest one above the top chunk serves high
// requests, which may otherwise carve from the top's end.
TENURA_HEAP_NO_ASAN u32 GeneralAllocator::MallocBestAligned(u32 chunkSize, u32 align, u32 offset, u32 flags,
                                                            u32 worstCase)
{
    const u32 top = mpTopChunk;
    const u32 topSize = SizeOf(top);
    const bool high = (flags & kAllocFlagHigh) != 0;
    const bool preferLow = (flags & kAllocFlagPreferLow) && topSize <= kFarBelowTop;
    u32 low = 0;
    u32 lowSize = 0;
    u32 highest = 0;
    u32 highestSize = 0;
    for (u32 index = kUnsortedBin; index < kBinCount;
         index = index == kUnsortedBin ? BinIndex(chunkSize) : index + 1)
    {
        if (index != kUnsortedBin && !(mBinBitmap[index >> 5] & (1u << (index & 31))))
            continue;
        const u32 head = BinAt(index);
        for (u32 chunk = Ch(head)->mpNextChunk; chunk != head; chunk = Ch(chunk)->mpNextChunk)
        {
            const u32 size = SizeOf(chunk);
            if (size < chunkSize || FirstAlignedStart(chunk, align, offset) + chunkSize > u64{chunk} + size)
                continue;
            if (chunk < top && top - chunk > kFarBelowTop)
            {
                if (!low || chunk < low)
                {
                    low = chunk;
                    lowSize = size;
                }
            }
            else if (chunk >= top && chunk > highest)
            {
                highest = chunk;
                highestSize = size;
            }
        }
    }
    if (high && highest)
    {
        Unlink(highest);
        const u32 start = static_cast<u32>(LastAlignedStart(highest, highestSize, chunkSize, align, offset));
        CarveAligned(highest, highestSize, start, chunkSize);
        return start;
    }
    if (low && (!high || preferLow))
    {
        Unlink(low);
        const u32 start = static_cast<u32>(FirstAlignedStart(low, align, offset));
        CarveAligned(low, lowSize, start, chunkSize);
        return start;
    }
    if (high && topSize >= worstCase)
    {
        // The last aligned position of the top chunk; what lies beyond it is freed.
        const u32 end = top + topSize;
        const u32 start = static_cast<u32>(LastAlignedStart(top, topSize, chunkSize, align, offset));
        const u32 rest = start - top;
        HeapChunk* t = Ch(top);
        t->mnSize = rest | (t->mnSize & kPrevInUse);
        HeapChunk* c = Ch(start);
        c->mnPriorSize = rest;
        c->mnSize = chunkSize;
        const u32 tail = end - start - chunkSize;
        if (tail)
        {
            const u32 after = start + chunkSize;
            Ch(after)->mnSize = tail | kPrevInUse;
            Ch(end)->mnPriorSize = tail;
            InsertUnsorted(after, tail);
        }
        else
        {
            Ch(end)->mnSize |= kPrevInUse;
        }
        SetTopChunk(top);
        return start;
    }
    return 0;
}

// Splits an unlinked free chunk into a free lead, an in-use chunk at start and a
// free tail; lead and tail go to the unsorted bin.
TENURA_HEAP_NO_ASAN void GeneralAllocator::CarveAligned(u32 chunk, u32 size, u32 start, u32 chunkSize)
{
    const u32 lead = start - chunk;
    const u32 end = chunk + size;
    HeapChunk* c = Ch(start);
    if (lead)
    {
        Ch(chunk)->mnSize = lead | kPrevInUse;
        c->mnPriorSize = lead;
        c->mnSize = chunkSize;
        InsertUnsorted(chunk, lead);
    }
    else
    {
        c->mnSize = chunkSize | kPrevInUse;
    }
    const u32 tail = end - start - chunkSize;
    if (tail)
    {
        const u32 after = start + chunkSize;
        Ch(after)->mnSize = tail | kPrevInUse;
        Ch(end)->mnPriorSize = tail;
        InsertUnsorted(after, tail);
    }
    else
    {
        Ch(end)->mnSize |= kPrevInUse;
    }
}

// ---- freeing ----------------------------------------------------------------------

TENURA_HEAP_NO_ASAN void GeneralAllocator::Free(void* block)
{
    if (!block)
        return;
    // While the debugging switches are off they cost this one test.
    if (__builtin_expect(Switches() != 0, 0))
        return FreeWithDebugSwitches(block);
    FreeToFrontOrUnbound(block);
}

TENURA_HEAP_NO_ASAN inline void GeneralAllocator::FreeToFrontOrUnbound(void* block)
{
    HeapFrontCache& front = t_Front;
    GeneralAllocator* const bound = front.mpHeap.load(std::memory_order_relaxed);
    if (bound == this)
    {
        FreeThroughFront(front, block);
        return;
    }
    FreeUnbound(front, block);
}

TENURA_HEAP_NO_ASAN void GeneralAllocator::FreeWithDebugSwitches(void* block)
{
    DebugFree(block);
    FreeToFrontOrUnbound(block);
    if (Switches() & kSwitchAutoValidation)
        CountDebugEvent();
}

// A free into a heap the thread's front is not bound to: the front may move
// here, else the block is freed at once under the lock.
TENURA_HEAP_NO_ASAN void GeneralAllocator::FreeUnbound(HeapFrontCache& front, void* block)
{
    GeneralAllocator* const bound = front.mpHeap.load(std::memory_order_relaxed);
    if (mpMutex && !front.mbRetired && (!bound || ++front.mnForeignFrees >= kForeignFreesToMove) &&
        BindFront(front))
    {
        FreeThroughFront(front, block);
        return;
    }
    KWMAutoMutex lock(mpMutex);
    FreeInternal(block);
}

TENURA_HEAP_NO_ASAN inline void GeneralAllocator::FreeInternal(void* block)
{
    if (!block)
        return;
    const u32 chunk = ConsoleOf(block) - kChunkHeader;
    HeapChunk* c = Ch(chunk);
    const u32 word = c->mnSize;
    const u32 size = word & kSizeMask;
    if (size <= mnMaxFastBinChunkSize && (mpHighFence == 0 || chunk < mpHighFence))
    {
        // Small low chunks are kept as they are, without coalescing.
        TENURA_HEAP_POISON(block, size - 12);
        HeapFrontCache& front = t_Front;
        if (front.mpHeap.load(std::memory_order_relaxed) == this)
        {
            PushFront(front, chunk, size);
            return;
        }
        mnMaxFastBinChunkSize |= 1;
        u32& head = mpFastBinArray[(size >> 3) - 2];
        c->mpNextChunk = head;
        head = chunk;
        c->mnSize = word | kFastBinFlags;
        return;
    }
    FreeSlow(chunk, word);
}

TENURA_HEAP_NO_ASAN inline void GeneralAllocator::FreeSlow(u32 chunk, u32 word)
{
    if (word & kObtainedElsewhere)
        return;
    const u32 size = word & kSizeMask;
    TENURA_HEAP_POISON(BlockOf(chunk), size - 12);
    ReleaseChunkInline(chunk, size, true);
}

// Returns a chunk that is not in any list to the free space: it merges with free
// neighbours, joins the top chunk when it borders it, else goes to the unsorted
// bin. mayTrim: a large free area that ends at a core block's fence may trim.
TENURA_HEAP_NO_ASAN void GeneralAllocator::ReleaseChunk(u32 chunk, u32 size, bool mayTrim)
{
    ReleaseChunkInline(chunk, size, mayTrim);
}

TENURA_HEAP_NO_ASAN inline void GeneralAllocator::ReleaseChunkInline(u32 chunk, u32 size, bool mayTrim)
{
    const u32 top = mpTopChunk;
    bool isTop = false;
    HeapChunk* c = Ch(chunk);
    if (!(c->mnSize & kPrevInUse))
    {
        const u32 prior = c->mnPriorSize;
        chunk -= prior;
        size += prior;
        if (chunk == top)
            isTop = true;
        else
            Unlink(chunk);
    }
    const u32 next = chunk + size;
    if (next == top)
    {
        size += SizeOf(top);
        isTop = true;
    }
    else
    {
        const u32 nextSize = SizeOf(next);
        if (!InUse(next, nextSize))
        {
            Unlink(next);
            size += nextSize;
        }
    }
    Ch(chunk)->mnSize = size | kPrevInUse;
    HeapChunk* after = Ch(chunk + size);
    after->mnPriorSize = size;
    after->mnSize &= ~kPrevInUse;
    if (isTop)
        SetTopChunk(chunk);
    else if (mbUnsortedBinEnabled)
        InsertUnsorted(chunk, size);
    else
        InsertIntoBin(chunk, size);
    if (mayTrim && size > kTrimCandidateSize && (after->mnSize & kSizeMask) < kMinChunkSize &&
        size >= mnTrimThreshold)
        static_cast<void>(TrimCoreInternal());
}

// Empties one fast bin into the free space (a part of ClearFastBins).
TENURA_HEAP_NO_ASAN inline void GeneralAllocator::ReleaseFastBin(u32 bin)
{
    u32 chunk = mpFastBinArray[bin];
    mpFastBinArray[bin] = 0;
    while (chunk)
    {
        HeapChunk* c = Ch(chunk);
        const u32 next = c->mpNextChunk;
        c->mnSize &= ~kFastBinFlags;
        ReleaseChunkInline(chunk, c->mnSize & kSizeMask, false);
        chunk = next;
    }
}

// Fast-bin consolidation: every fast chunk merges with its free neighbours.
TENURA_HEAP_NO_ASAN void GeneralAllocator::ClearFastBins()
{
    if (mnMaxFastBinChunkSize == 0)
    {
        // Not initialised yet (a no-op once it is).
        static_cast<void>(Init(nullptr, 0));
        return;
    }
    // The calling thread's chunks go first, in the order spilling them to the
    // fast bins would have put them: a size's stack newest first, ahead of what
    // its bin held.
    HeapFrontCache& front = t_Front;
    const bool ownFront = front.mpHeap.load(std::memory_order_relaxed) == this;
    if (ownFront && !RingIsEmpty(front))
        ApplyPending(front);
    // Every bin, not only those up to the current limit, so that lowering the
    // limit never strands chunks. Fast bin 2k holds the chunks of the thread's
    // size class k (odd bins stay empty: chunk sizes are multiples of 16).
    static_assert(kFastBinCount == 2 * HeapFrontCache::kClassCount);
    for (u32 cls = 0; cls < HeapFrontCache::kClassCount; ++cls)
    {
        if (ownFront)
        {
            for (u32 k = front.mCount[cls]; k-- > 0;)
            {
                const u32 chunk = front.mStack[cls][k];
                ReleaseChunkInline(chunk, SizeOf(chunk), false);
            }
            front.mCount[cls] = 0;
        }
        ReleaseFastBin(2 * cls);
        ReleaseFastBin(2 * cls + 1);
    }
    mnMaxFastBinChunkSize &= ~1u;
}

// ---- the calling thread's front ------------------------------------------------------

// Applies the calling thread's pending frees of this heap (the lock is held).
TENURA_HEAP_NO_ASAN inline void GeneralAllocator::Settle()
{
    HeapFrontCache& front = t_Front;
    if (front.mpHeap.load(std::memory_order_relaxed) == this && !RingIsEmpty(front))
        ApplyPending(front);
}

// Settle for a request: a single pending free (a free between requests) is
// applied in place, as ApplyPending would.
TENURA_HEAP_NO_ASAN inline void GeneralAllocator::SettleForRequest()
{
    HeapFrontCache& front = t_Front;
    if (front.mpHeap.load(std::memory_order_relaxed) != this)
        return;
    const u32 tail = front.mnRingTail.load(std::memory_order_relaxed);
    const u32 n = front.mnRingHead.load(std::memory_order_acquire) - tail;
    if (n == 1)
    {
        const u32 chunk = front.mRing[tail % HeapFrontCache::kRingSize].load(std::memory_order_relaxed);
        front.mnRingTail.store(tail + 1, std::memory_order_release);
        front.mnMaxChunkSize = mnMaxFastBinChunkSize & ~1u;
        FreeInternal(BlockOf(chunk));
    }
    else if (n)
    {
        ApplyPending(front);
    }
}

// The pending frees in the order they were made, each as freeing at once would
// have done it. Their headers were prefetched when they were recorded; the
// neighbours a release reads are prefetched together before the first one.
TENURA_HEAP_NO_ASAN void GeneralAllocator::ApplyPending(HeapFrontCache& front)
{
    // A core-free hook run by a trim may free again: the ring is taken first.
    const u32 tail = front.mnRingTail.load(std::memory_order_relaxed);
    const u32 n = front.mnRingHead.load(std::memory_order_acquire) - tail;
    u32 pending[HeapFrontCache::kRingSize];
    pending[0] = front.mRing[tail % HeapFrontCache::kRingSize].load(std::memory_order_relaxed);
    for (u32 i = 1; i < n; ++i)
        pending[i] = front.mRing[(tail + i) % HeapFrontCache::kRingSize].load(std::memory_order_relaxed);
    front.mnRingTail.store(tail + n, std::memory_order_release);
    if (&front == &t_Front)
        front.mnMaxChunkSize = mnMaxFastBinChunkSize & ~1u;
    // A single free (one between requests) has nothing to prefetch together.
    for (u32 i = 0; i < n && n > 1; ++i)
    {
        const u32 chunk = pending[i];
        const u32 word = Ch(chunk)->mnSize;
        const u32 size = word & kSizeMask;
        if (size > kMaxFastBinChunkSize)
        {
            __builtin_prefetch(Ch(chunk + size), 1);
            if (!(word & kPrevInUse))
                __builtin_prefetch(Ch(chunk - Ch(chunk)->mnPriorSize), 1);
        }
    }
    for (u32 i = 0; i < n; ++i)
        FreeInternal(BlockOf(pending[i]));
}

// Files a small low chunk on the thread's stack of its size (the lock is held).
TENURA_HEAP_NO_ASAN inline void GeneralAllocator::PushFront(HeapFrontCache& front, u32 chunk, u32 size)
{
    const u32 cls = FrontClass(size);
    if (front.mCount[cls] == HeapFrontCache::kDepth)
        SpillFront(front, cls, HeapFrontCache::kDepth / 2);
    front.mStack[cls][front.mCount[cls]++] = chunk;
    // Consolidation has something to do (it spills the front first).
    mnMaxFastBinChunkSize |= 1;
}

// The newest chunk of the size from the thread's stack, or 0 (the lock is held).
TENURA_HEAP_NO_ASAN inline u32 GeneralAllocator::PopFront(u32 chunkSize)
{
    HeapFrontCache& front = t_Front;
    if (front.mpHeap.load(std::memory_order_relaxed) != this)
        return 0;
    const u32 cls = FrontClass(chunkSize);
    if (!front.mCount[cls])
        return 0;
    return front.mStack[cls][--front.mCount[cls]];
}

// Moves the oldest count chunks of a stack to the heap's fast bin, oldest first,
// so that the bin's head stays the newest of them (the lock is held).
TENURA_HEAP_NO_ASAN void GeneralAllocator::SpillFront(HeapFrontCache& front, u32 cls, u32 count)
{
    u32* stack = front.mStack[cls];
    u32& head = mpFastBinArray[cls * 2];
    for (u32 i = 0; i < count; ++i)
    {
        const u32 chunk = stack[i];
        HeapChunk* c = Ch(chunk);
        c->mpNextChunk = head;
        head = chunk;
        c->mnSize |= kFastBinFlags;
    }
    const u32 left = front.mCount[cls] - count;
    for (u32 i = 0; i < left; ++i)
        stack[i] = stack[count + i];
    front.mCount[cls] = left;
    if (count)
        mnMaxFastBinChunkSize |= 1;
}

// Everything the calling thread holds for this heap goes to the fast bins.
TENURA_HEAP_NO_ASAN void GeneralAllocator::SpillOwnFront()
{
    HeapFrontCache& front = t_Front;
    if (front.mpHeap.load(std::memory_order_relaxed) != this)
        return;
    if (!RingIsEmpty(front))
        ApplyPending(front);
    for (u32 cls = 0; cls < HeapFrontCache::kClassCount; ++cls)
        SpillFront(front, cls, front.mCount[cls]);
}

// Records a free in the ring; a full ring is applied under one lock.
TENURA_HEAP_NO_ASAN inline void GeneralAllocator::FreeThroughFront(HeapFrontCache& front, void* block)
{
    const u32 chunk = ConsoleOf(block) - kChunkHeader;
    front.mnForeignFrees = 0;
#if defined(TENURA_ASAN) && TENURA_ASAN
    // The sanitizer build poisons the block at once, as freeing at once would.
    if (!(Ch(chunk)->mnSize & kObtainedElsewhere))
        TENURA_HEAP_POISON(block, SizeOf(chunk) - 12);
#endif
    __builtin_prefetch(Ch(chunk), 1);
    const u32 head = front.mnRingHead.load(std::memory_order_relaxed);
    front.mRing[head % HeapFrontCache::kRingSize].store(chunk, std::memory_order_relaxed);
    front.mnRingHead.store(head + 1, std::memory_order_release);
    if (head + 1 - front.mnRingTail.load(std::memory_order_acquire) >= HeapFrontCache::kRingSize)
        ApplyFullRing(front);
}

// The ring is full: it is applied under one lock (a call of its own, so that the
// recording path saves no registers for it).
TENURA_HEAP_NO_ASAN void GeneralAllocator::ApplyFullRing(HeapFrontCache& front)
{
    KWMAutoMutex lock(mpMutex);
    ApplyPending(front);
}

// Moves the calling thread's front to this heap, returning what it held for
// another heap first. False when the registry is busy (the free then goes the
// plain way; binding must never wait while the caller may hold a heap's lock).
bool GeneralAllocator::BindFront(HeapFrontCache& front)
{
    // The thread's record exists before the reaper, so it outlives it.
    static_cast<void>(OSGetCurrentThread());
    t_FrontReaper.mbArmed = true;
    if (t_HoldsFrontLock)
        return false;
    std::unique_lock<std::mutex> guard(g_FrontLock, std::try_to_lock);
    if (!guard.owns_lock())
        return false;
    t_HoldsFrontLock = true;
    struct Clear
    {
        ~Clear() { t_HoldsFrontLock = false; }
    } clear;
    if (GeneralAllocator* old = front.mpHeap.load(std::memory_order_relaxed))
        old->ReturnFront(front);
    if (!front.mbRegistered)
    {
        front.mpPrev = nullptr;
        front.mpNext = g_pFronts;
        if (g_pFronts)
            g_pFronts->mpPrev = &front;
        g_pFronts = &front;
        front.mbRegistered = true;
    }
    // What a dropped front still lists belonged to a heap that shut down (which
    // took its count).
    front.mnRequests.store(0, std::memory_order_relaxed);
    front.mnRingHead.store(0, std::memory_order_relaxed);
    front.mnRingTail.store(0, std::memory_order_relaxed);
    for (u32& count : front.mCount)
        count = 0;
    front.mnForeignFrees = 0;
    {
        KWMAutoMutex lock(mpMutex);
        front.mnMaxChunkSize = mnMaxFastBinChunkSize & ~1u;
    }
    front.mpHeap.store(this, std::memory_order_relaxed);
    return true;
}

// The front's pending frees are applied and its chunks go to the fast bins; the
// front is unbound. The registry lock is held.
void GeneralAllocator::ReturnFront(HeapFrontCache& front)
{
    KWMAutoMutex lock(mpMutex);
    SpillOwnFront();
    mnRequestCount += front.mnRequests.exchange(0, std::memory_order_relaxed);
    front.mpHeap.store(nullptr, std::memory_order_relaxed);
}

// The thread exits: its front goes back to its heap and leaves the registry.
void GeneralAllocator::RetireFront(HeapFrontCache& front)
{
    FrontLockGuard guard;
    front.mbRetired = true;
    if (GeneralAllocator* heap = front.mpHeap.load(std::memory_order_relaxed))
        heap->ReturnFront(front);
    if (front.mbRegistered)
    {
        if (front.mpPrev)
            front.mpPrev->mpNext = front.mpNext;
        else
            g_pFronts = front.mpNext;
        if (front.mpNext)
            front.mpNext->mpPrev = front.mpPrev;
        front.mbRegistered = false;
    }
}

// Before a request fails, the frees other threads left in their rings are
// applied (the lock is held and is released around taking the registry).
// True when there were any.
TENURA_HEAP_NO_ASAN bool GeneralAllocator::ApplyOtherThreadsFrees()
{
    OSMutex* const mutex = mpMutex;
    if (!mutex || t_HoldsFrontLock)
        return false;
    const s32 held = OSGetMutexHoldCount(mutex);
    for (s32 i = 0; i < held; ++i)
        OSUnlockMutex(mutex);
    bool any = false;
    {
        FrontLockGuard guard;
        for (s32 i = 0; i < held; ++i)
            OSLockMutex(mutex);
        for (HeapFrontCache* front = g_pFronts; front; front = front->mpNext)
        {
            if (front->mpHeap.load(std::memory_order_relaxed) == this && !RingIsEmpty(*front))
            {
                ApplyPending(*front);
                any = true;
            }
        }
    }
    return any;
}

u32 GeneralAllocator::GetRequestCount() const
{
    FrontLockGuard guard;
    u32 count = mnRequestCount;
    for (const HeapFrontCache* front = g_pFronts; front; front = front->mpNext)
    {
        if (front->mpHeap.load(std::memory_order_relaxed) == this)
            count += front->mnRequests.load(std::memory_order_relaxed);
    }
    return count;
}

// ---- inspection and options -------------------------------------------------------

TENURA_HEAP_NO_ASAN s32 GeneralAllocator::GetUsableSize(const void* block)
{
    if (!block)
        return -1;
    KWMAutoMutex lock(mpMutex);
    Settle();
    const u32 chunk = ConsoleOf(block) - kChunkHeader;
    const u32 word = Ch(chunk)->mnSize;
    const u32 size = word & kSizeMask;
    if (word & kObtainedElsewhere)
        return static_cast<s32>(size - 16);
    if (InUse(chunk, size))
        return static_cast<s32>(size - 12);
    return -1;
}

TENURA_HEAP_NO_ASAN u32 GeneralAllocator::GetLargestFreeBlock(bool clearFastBins)
{
    KWMAutoMutex lock(mpMutex);
    Settle();
    if (clearFastBins)
        ClearFastBins();
    else
        SpillOwnFront();
    u32 largest = SizeOf(mpTopChunk);
    // Bins grow with their index and large bins keep their largest chunk at the
    // head, so the head of the highest non-empty bin is the largest filed chunk.
    for (u32 index = kBinCount - 1; index >= 1; --index)
    {
        const u32 head = BinAt(index);
        const u32 first = Ch(head)->mpNextChunk;
        if (first != head)
        {
            if (SizeOf(first) > largest)
                largest = SizeOf(first);
            break;
        }
    }
    const u32 unsorted = BinAt(kUnsortedBin);
    for (u32 chunk = Ch(unsorted)->mpNextChunk; chunk != unsorted; chunk = Ch(chunk)->mpNextChunk)
    {
        if (SizeOf(chunk) > largest)
            largest = SizeOf(chunk);
    }
    if (!clearFastBins && largest < mnMaxFastBinChunkSize)
    {
        for (u32 i = kFastBinCount; i-- > 0;)
        {
            if (mpFastBinArray[i])
            {
                if (SizeOf(mpFastBinArray[i]) > largest)
                    largest = SizeOf(mpFastBinArray[i]);
                break;
            }
        }
    }
    return largest;
}

TENURA_HEAP_NO_ASAN const void* GeneralAllocator::GetTopChunk()
{
    KWMAutoMutex lock(mpMutex);
    Settle();
    return mpTopChunk == NoTopChunk() ? nullptr : HostOf(mpTopChunk);
}

TENURA_HEAP_NO_ASAN u32 GeneralAllocator::GetTopChunkSize()
{
    KWMAutoMutex lock(mpMutex);
    Settle();
    return SizeOf(mpTopChunk);
}

u32 GeneralAllocator::GetMaxFastBinChunkSize() const
{
    KWMAutoMutex lock(mpMutex);
    return mnMaxFastBinChunkSize & ~1u;
}

const void* GeneralAllocator::GetHighFence()
{
    KWMAutoMutex lock(mpMutex);
    Settle();
    return mpHighFence ? HostOf(mpHighFence) : nullptr;
}

void GeneralAllocator::ClearCache()
{
    KWMAutoMutex lock(mpMutex);
    Settle();
    ClearFastBins();
}

void GeneralAllocator::SetOption(int option, s32 value)
{
    const u32 v = static_cast<u32>(value);
    switch (option)
    {
    case kOptionEnableThreadSafety:
        if (value)
        {
            if (!mpMutex)
            {
                OSInitMutex(&mMutexData);
                mpMutex = &mMutexData;
            }
        }
        else if (OSMutex* mutex = mpMutex)
        {
            OSLockMutex(mutex);
            mpMutex = nullptr;
            OSUnlockMutex(mutex);
        }
        break;
    case kOptionEnableSystemAlloc:
        mbSystemAllocEnabled = value != 0;
        break;
    case kOptionNewCoreSize:
        mnNewCoreSize = v ? RoundUpToPage(v < mnPageSize ? mnPageSize : v) : kDefaultNewCoreSize;
        break;
    case kOptionCoreIncrementSize:
        if (v)
        {
            const u32 size = RoundUpToPage(v < mnPageSize ? mnPageSize : v);
            mnCoreIncrementSize = size < mnNewCoreSize ? size : mnNewCoreSize;
        }
        else
        {
            mnCoreIncrementSize = kDefaultCoreIncrementSize;
        }
        break;
    case kOptionMaxFastBinRequestSize:
    {
        KWMAutoMutex lock(mpMutex);
        Settle();
        ClearFastBins();
        SetMaxFastBinDataSize(v);
        break;
    }
    case kOptionTrimThreshold:
        mnTrimThreshold = v;
        break;
    case kOptionTopPad:
        mnTopPad = v;
        break;
    case kOptionMMapThreshold:
        mnMMapThreshold = v;
        break;
    case kOptionMMapMaxAllowed:
        mnMMapMaxAllowed = value;
        break;
    case kOptionMMapTopDown:
        mbMMapTopDown = value != 0;
        break;
    case kOptionMMapPageSize:
        mnMMapPageSize = v;
        break;
    case kOptionTraceInternalMemory:
        mbTraceInternalMemory = value != 0;
        break;
    case kOptionMaxMallocFailureCount:
        mnMaxMallocFailureCount = v;
        break;
    case kOptionEnableUnsortedBin:
        mbUnsortedBinEnabled = value != 0;
        break;
    case kOptionCoreTopDown:
        mbCoreTopDown = value != 0;
        break;
    default: // 0, 2 and unknown options have no effect
        break;
    }
}

void GeneralAllocator::SetMallocFailureFunction(MallocFailureFunction hook, void* context)
{
    KWMAutoMutex lock(mpMutex);
    mpMallocFailureFunction = hook;
    mpMallocFailureFunctionContext = context;
}

void GeneralAllocator::SetMaxFastBinDataSize(u32 n)
{
    KWMAutoMutex lock(mpMutex);
    const u32 holdsChunks = mnMaxFastBinChunkSize & 1;
    if (n == 0)
        mnMaxFastBinChunkSize = holdsChunks;
    else
        mnMaxFastBinChunkSize = (n >= 64 ? kMaxFastBinChunkSize : ChunkSizeFor(n)) | holdsChunks;
    HeapFrontCache& front = t_Front;
    if (front.mpHeap.load(std::memory_order_relaxed) == this)
        front.mnMaxChunkSize = mnMaxFastBinChunkSize & ~1u;
}

bool GeneralAllocator::IsConsistent()
{
    return ValidateHeap(kHeapValidationLevelFull);
}

TENURA_HEAP_NO_ASAN bool GeneralAllocator::ValidateHeap(HeapValidationLevel level)
{
    if (level <= kHeapValidationLevelNone)
        return true;
    KWMAutoMutex lock(mpMutex);
    Settle();
    const u32 top = mpTopChunk;
    u32 freeChunks = 0;
    const u32 head = ConsoleOf(&mHeadCoreBlock);
    for (u32 block = mHeadCoreBlock.mpNextCoreBlock; block != head; block = CB(block)->mpNextCoreBlock)
    {
        const HeapCoreBlock* b = CB(block);
        if (CB(b->mpNextCoreBlock)->mpPrevCoreBlock != block)
            return false;
        const u32 fence = ((block + b->mnSize) & ~15u) - kCoreFenceBytes;
        bool prevFree = false;
        u32 chunk = b->mpCore;
        if (!(Ch(chunk)->mnSize & kPrevInUse))
            return false;
        while (chunk != fence)
        {
            const u32 size = SizeOf(chunk);
            if (size < kMinChunkSize || size % 16 || chunk + size > fence || chunk + size < chunk)
                return false;
            const bool isFree = !InUse(chunk, size);
            if (isFree)
            {
                if (prevFree || Ch(chunk + size)->mnPriorSize != size)
                    return false;
                if (chunk != top)
                    ++freeChunks;
            }
            if (((Ch(chunk)->mnSize & kPrevInUse) == 0) != prevFree)
                return false;
            if ((Ch(chunk)->mnSize & kFastBinFlags) && isFree)
                return false;
            prevFree = isFree;
            chunk += size;
        }
        if ((Ch(fence)->mnSize & kSizeMask) != kFenceChunkSize ||
            Ch(fence + 8)->mnSize != (kFenceChunkSize | 1) || Ch(fence + 8)->mnPriorSize != kFenceChunkSize)
            return false;
    }
    if (level == kHeapValidationLevelBasic)
        return true;
    const bool full = level >= kHeapValidationLevelFull;
    u32 filed = 0;
    for (u32 index = kUnsortedBin; index < kBinCount; ++index)
    {
        const u32 bin = BinAt(index);
        u32 prevSize = ~0u;
        u32 firstGroup = 0;
        u32 lastGroup = 0;
        const bool indexed = full && index >= kFirstLargeBin && HasSizeIndex(index);
        u32 groupCount = 0;
        for (u32 chunk = Ch(bin)->mpNextChunk, prev = bin; chunk != bin;
             prev = chunk, chunk = Ch(chunk)->mpNextChunk)
        {
            const u32 size = SizeOf(chunk);
            if (Ch(chunk)->mpPrevChunk != prev || InUse(chunk, size) || chunk == top || ++filed > freeChunks)
                return false;
            if (index == kUnsortedBin)
            {
                if (size >= kSmallBinLimit && LC(chunk)->mpNextSize)
                    return false;
                continue;
            }
            if (BinIndex(size) != index || !(mBinBitmap[index >> 5] & (1u << (index & 31))) ||
                size > prevSize || chunk < mBinLowest[index] || chunk + size > mBinHighestEnd[index])
                return false;
            if (full && size >= kSmallBinLimit)
            {
                // The size ring links the first chunk of every run, largest first.
                const bool leads = size != prevSize;
                if (leads != (LC(chunk)->mpNextSize != 0))
                    return false;
                if (leads)
                {
                    if (indexed)
                    {
                        const SizeGroup run = RunAtMost(index, size);
                        if (run.mnSize != size || run.mpLeader != chunk)
                            return false;
                    }
                    ++groupCount;
                    if (lastGroup &&
                        (LC(lastGroup)->mpNextSize != chunk || LC(chunk)->mpPrevSize != lastGroup))
                        return false;
                    if (!firstGroup)
                        firstGroup = chunk;
                    lastGroup = chunk;
                }
            }
            prevSize = size;
        }
        if (firstGroup &&
            (LC(lastGroup)->mpNextSize != firstGroup || LC(firstGroup)->mpPrevSize != lastGroup))
            return false;
        if (indexed && groupCount != RunCount(index))
            return false;
    }
    if (filed != freeChunks)
        return false;
    bool anyFast = false;
    for (u32 i = 0; i < kFastBinCount; ++i)
    {
        for (u32 chunk = mpFastBinArray[i]; chunk; chunk = Ch(chunk)->mpNextChunk)
        {
            anyFast = true;
            const u32 word = Ch(chunk)->mnSize;
            if ((word & kFastBinFlags) != kFastBinFlags || (word & kSizeMask) != (i + 2) * 8 ||
                !InUse(chunk, word & kSizeMask))
                return false;
        }
    }
    if (anyFast && !(mnMaxFastBinChunkSize & 1))
        return false;
    if (top != NoTopChunk())
    {
        const u32 size = SizeOf(top);
        if (InUse(top, size) || Ch(top + size)->mnPriorSize != size)
            return false;
        if (!mbHighFenceInternallyDisabled && mpHighFence != top + size / 2)
            return false;
    }
    return true;
}

// ---- debugging switches ----------------------------------------------------------------

void GeneralAllocator::SetAutoHeapValidation(HeapValidationLevel level, u32 frequency)
{
    KWMAutoMutex lock(mpMutex);
    const bool on = level > kHeapValidationLevelNone;
    mAutoHeapValidationLevel = on ? level : kHeapValidationLevelNone;
    mnAutoHeapValidationFrequency = frequency ? frequency : 1;
    mnAutoHeapValidationEventCount = 0;
    SetSwitch(kSwitchAutoValidation, on);
}

void GeneralAllocator::SetAssertionFailureFunction(AssertionFailureFunction hook, void* context)
{
    KWMAutoMutex lock(mpMutex);
    mpAssertionFailureFunction = hook ? hook : DefaultAssertionFailureFunction;
    mpAssertionFailureFunctionContext = hook ? context : this;
}

void GeneralAllocator::SetDebugFill(bool on)
{
    KWMAutoMutex lock(mpMutex);
    Settle();
    if (on && !(Switches() & kSwitchDebugFill) && mpTopChunk != NoTopChunk())
        FillFreeSpace(mpTopChunk, SizeOf(mpTopChunk), kFillUnusedCore);
    SetSwitch(kSwitchDebugFill, on);
}

// Fills a free chunk's data, past its header, with value.
TENURA_HEAP_NO_ASAN void GeneralAllocator::FillFreeSpace(u32 chunk, u32 size, u8 value)
{
    void* data = BlockOf(chunk);
    TENURA_HEAP_UNPOISON(data, size - kChunkHeader);
    std::memset(data, value, size - kChunkHeader);
    TENURA_HEAP_POISON(data, size - kChunkHeader);
}

void GeneralAllocator::DebugMalloc(void* block, u32 size, u32 usable)
{
    if (block && (Switches() & kSwitchDebugFill))
    {
        const u32 asked = size < usable ? size : usable;
        std::memset(block, kFillNew, asked);
        std::memset(static_cast<u8*>(block) + asked, kFillGuard, usable - asked);
    }
    if (Switches() & kSwitchAutoValidation)
        CountDebugEvent();
}

TENURA_HEAP_NO_ASAN void GeneralAllocator::DebugFree(void* block)
{
    if (!(Switches() & kSwitchDebugFill))
        return;
    const u32 word = Ch(ConsoleOf(block) - kChunkHeader)->mnSize;
    if (!(word & kObtainedElsewhere))
        std::memset(block, kFillFree, (word & kSizeMask) - 12);
}

// One allocation or free: every frequency-th one validates the heap.
void GeneralAllocator::CountDebugEvent()
{
    KWMAutoMutex lock(mpMutex);
    const HeapValidationLevel level = mAutoHeapValidationLevel;
    if (level == kHeapValidationLevelNone || mbHeapValidationActive ||
        ++mnAutoHeapValidationEventCount < mnAutoHeapValidationFrequency)
        return;
    mnAutoHeapValidationEventCount = 0;
    mbHeapValidationActive = true;
    const bool sound = ValidateHeap(level);
    mbHeapValidationActive = false;
    if (!sound)
    {
        char description[96];
        std::snprintf(description, sizeof description, "heap %s failed validation",
                      mpName ? mpName : "(unnamed)");
        mpAssertionFailureFunction(this, description, mpAssertionFailureFunctionContext);
    }
}

// ---- core blocks ------------------------------------------------------------------

bool GeneralAllocator::AddCore(void* core, u32 size, bool shouldFreeCore, bool shouldTrimCore,
                               CoreFreeFunction coreFreeFunction, void* context)
{
    KWMAutoMutex lock(mpMutex);
    Settle();
    if (!core)
        return size != 0 && AddCoreInternal(size);
    if (size < 64)
        return false;
    const u32 hook = FindCoreFreeHook(coreFreeFunction, context);
    if (hook == kNoHookSlot)
        return false;
    return AddCoreBlock(core, size, shouldFreeCore, shouldTrimCore, shouldFreeCore, hook);
}

u32 GeneralAllocator::FindCoreFreeHook(CoreFreeFunction function, void* context)
{
    if (!function)
        return 0;
    for (u32 i = 0; i < kCoreFreeHookCount; ++i)
    {
        if (mCoreFreeHooks[i].mpFunction == function && mCoreFreeHooks[i].mpContext == context)
            return i + 1;
    }
    for (u32 i = 0; i < kCoreFreeHookCount; ++i)
    {
        if (!mCoreFreeHooks[i].mpFunction)
        {
            mCoreFreeHooks[i] = {function, context};
            return i + 1;
        }
    }
    return kNoHookSlot;
}

// Writes the core-block header and the two fences and makes the block's one chunk
// the top chunk; a previous top chunk goes to the unsorted bin.
TENURA_HEAP_NO_ASAN bool GeneralAllocator::AddCoreBlock(void* core, u32 size, bool shouldFree,
                                                        bool shouldTrim, bool shouldFreeOnShutdown, u32 hook)
{
    size = ManagedCoreSize(size);
    if (size == 0 || !OSIsHostInConsoleMemory(core, size))
        return false;
    const u32 block = ConsoleOf(core);
    const u32 first = (block + 47) & ~15u;
    const u32 end = (block + size) & ~15u;
    if (end < first + kCoreFenceBytes + kMinChunkSize)
        return false;
    TENURA_HEAP_POISON(core, size);

    HeapCoreBlock* b = CB(block);
    b->mpCore = first;
    b->mnSize = size;
    b->mnReservedSize = size;
    b->mbMMappedMemory = false;
    b->mbShouldFree = shouldFree;
    b->mbShouldFreeOnShutdown = shouldFreeOnShutdown;
    b->mbShouldTrim = shouldTrim;
    b->mpCoreFreeFunction = hook;
    b->mpCoreFreeFunctionContext = 0;
    const u32 head = ConsoleOf(&mHeadCoreBlock);
    b->mpPrevCoreBlock = head;
    b->mpNextCoreBlock = mHeadCoreBlock.mpNextCoreBlock;
    CB(mHeadCoreBlock.mpNextCoreBlock)->mpPrevCoreBlock = block;
    mHeadCoreBlock.mpNextCoreBlock = block;

    const u32 fence = end - kCoreFenceBytes;
    const u32 chunkSize = fence - first;
    HeapChunk* c = Ch(first);
    c->mnPriorSize = 0;
    c->mnSize = chunkSize | kPrevInUse;
    HeapChunk* f = Ch(fence);
    f->mnPriorSize = chunkSize;
    f->mnSize = kFenceChunkSize; // the chunk before it is free
    HeapChunk* f2 = Ch(fence + kFenceChunkSize);
    f2->mnPriorSize = kFenceChunkSize;
    f2->mnSize = kFenceChunkSize | kPrevInUse;

    if (Switches() & kSwitchDebugFill)
        FillFreeSpace(first, chunkSize, kFillUnusedCore);
    if (mpTopChunk != NoTopChunk())
        InsertUnsorted(mpTopChunk, SizeOf(mpTopChunk));
    SetTopChunk(first);
    return true;
}

// Core growth through the program's malloc (only with kOptionEnableSystemAlloc).
TENURA_HEAP_NO_ASAN bool GeneralAllocator::AddCoreInternal(u32 chunkSize)
{
    if (chunkSize > kMaxRequestSize)
        return false;
    const u32 need = RoundUpToPage(chunkSize + 64);
    u32 size = need < mnNewCoreSize ? mnNewCoreSize : need;
    void* core = nullptr;
    while (!(core = KESTRA_malloc(size)))
    {
        size = (size / 4 * 3) & ~(mnPageSize - 1);
        if (size < need)
            return false;
    }
    if (!OSIsHostInConsoleMemory(core, size))
    {
        KESTRA_free(core);
        return false;
    }
    const bool first = mHeadCoreBlock.mpNextCoreBlock == ConsoleOf(&mHeadCoreBlock);
    if (!first)
    {
        // From the second block the heap has made itself, halves no longer make sense.
        mbHighFenceInternallyDisabled = true;
        mpHighFence = 0;
    }
    if (!AddCoreBlock(core, size, !first, !first, true, 0))
    {
        KESTRA_free(core);
        return false;
    }
    return true;
}

TENURA_HEAP_NO_ASAN u32 GeneralAllocator::ExtendCoreInternal(u32 chunkSize)
{
    if (!AddCoreInternal(chunkSize))
        return 0;
    return CarveTop(chunkSize, false);
}

TENURA_HEAP_NO_ASAN void GeneralAllocator::FreeCore(u32 block, bool shutdown)
{
    HeapCoreBlock* b = CB(block);
    const bool release = shutdown ? b->mbShouldFreeOnShutdown : b->mbShouldFree;
    const u32 hook = b->mpCoreFreeFunction;
    void* core = HostOf(block);
    // The memory goes back to its owner clean.
    TENURA_HEAP_UNPOISON(core, b->mnSize);
    if (!release)
        return;
    if (hook && hook <= kCoreFreeHookCount)
        mCoreFreeHooks[hook - 1].mpFunction(this, core, mCoreFreeHooks[hook - 1].mpContext);
    else
        KESTRA_free(core);
}

u32 GeneralAllocator::TrimCore(u32 pad)
{
    static_cast<void>(pad); // not used
    KWMAutoMutex lock(mpMutex);
    Settle();
    return TrimCoreInternal();
}

// Releases every core block that may be freed and is entirely free.
TENURA_HEAP_NO_ASAN u32 GeneralAllocator::TrimCoreInternal()
{
    u32 released = 0;
    bool lostTop = false;
    const u32 head = ConsoleOf(&mHeadCoreBlock);
    for (u32 block = mHeadCoreBlock.mpNextCoreBlock; block != head;)
    {
        HeapCoreBlock* b = CB(block);
        const u32 next = b->mpNextCoreBlock;
        if (b->mbShouldFree && b->mbShouldTrim)
        {
            const u32 first = b->mpCore;
            const u32 fence = ((block + b->mnSize) & ~15u) - kCoreFenceBytes;
            const u32 size = SizeOf(first);
            if (first + size == fence && !InUse(first, size))
            {
                if (first == mpTopChunk)
                {
                    mpTopChunk = NoTopChunk();
                    lostTop = true;
                }
                else
                {
                    Unlink(first);
                }
                if (mpLastRemainderChunk == first)
                    mpLastRemainderChunk = 0;
                CB(b->mpPrevCoreBlock)->mpNextCoreBlock = next;
                CB(next)->mpPrevCoreBlock = b->mpPrevCoreBlock;
                released += b->mnSize;
                FreeCore(block, false);
            }
        }
        block = next;
    }
    if (lostTop)
        FindAndSetNewTopChunk();
    return released;
}

// After the top chunk's block was released: the first free chunk larger than
// 8 KiB or ending at its block's fence, else the largest free chunk, becomes the
// top chunk.
TENURA_HEAP_NO_ASAN void GeneralAllocator::FindAndSetNewTopChunk()
{
    u32 best = 0;
    u32 bestSize = 0;
    bool found = false;
    const u32 head = ConsoleOf(&mHeadCoreBlock);
    for (u32 block = mHeadCoreBlock.mpNextCoreBlock; block != head && !found;
         block = CB(block)->mpNextCoreBlock)
    {
        for (u32 chunk = CB(block)->mpCore;;)
        {
            const u32 size = SizeOf(chunk);
            if (size < kMinChunkSize)
                break;
            const u32 next = chunk + size;
            if (!InUse(chunk, size))
            {
                if (size > kQuickTopSize || SizeOf(next) < kMinChunkSize)
                {
                    best = chunk;
                    found = true;
                    break;
                }
                if (size > bestSize)
                {
                    best = chunk;
                    bestSize = size;
                }
            }
            chunk = next;
        }
    }
    if (!best)
    {
        SetTopChunk(NoTopChunk());
        return;
    }
    Unlink(best);
    Ch(best)->mpPrevChunk = best;
    Ch(best)->mpNextChunk = best;
    SetTopChunk(best);
}

} // namespace Jx::Allocator
