/*
 * Exercises the global, local and graphics allocators and the replaced new and delete operators
 * against the live heaps, not mocks. Tests share one global heap through Global(), so a check on
 * serials, request counts or block positions holds only while nothing else allocates between its
 * steps. Paths that halt the program, or that would use up the first arena, run as death tests in
 * a child process, where the exit code and the text on stderr are the result. CHILD_CHECK reports
 * failures there, since the parent sees only how the child ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/GlobalOperators.h"
#include "foundation/memory/GraphicsAllocator.h"
#include "foundation/memory/LeftismAllocator.h"
#include "foundation/memory/LightWeightContext.h"
#include "foundation/memory/LocalAllocator.h"
#include "foundation/memory/LocalHeap.h"
#include "foundation/memory/ProgramMalloc.h"
#include "platform/os/OS.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSTime.h"

namespace
{
using Jx::TagValuePair;
using KESTRA::GlobalAllocator;

GlobalAllocator& Global()
{
    return GlobalAllocator::GetSingleton();
}

std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// Looks the record up through the global heap, so the block must come from that heap and still be
// live: read it before Free, not after.
KESTRA::LightWeightContext::Record RecordOf(const void* block)
{
    return KESTRA::LightWeightContext::ReadRecord(Global().GetHeap(), block);
}

// Checks inside a child process (death-test machinery): a failed check exits 1.
#define CHILD_CHECK(cond)                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
        {                                                                                                    \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__);                           \
            OSExitProcess(1);                                                                                \
        }                                                                                                    \
    } while (0)

// The serials are compared as neighbours, so no other allocation may come between the two Alloc
// calls. One block has a name and the other a null name, yet both records are expected to hold the
// same name address, the one of the fallback text.
TEST(GlobalAllocator, EveryBlockCarriesTheContextRecord)
{
    void* a = Global().Alloc(10, "Test::A", 0);
    void* b = Global().Alloc(100, nullptr, 0);
    ASSERT_TRUE(a && b);
    const auto ra = RecordOf(a);
    const auto rb = RecordOf(b);
    EXPECT_STREQ(KESTRA::LightWeightContext::NameOf(ra.mNameAddress), "CONTEXTREGISTRYUNAVAILABLE");
    EXPECT_EQ(ra.mNameAddress, rb.mNameAddress);
    // 27 is the 26 characters of the fallback text plus its terminator, so the whole string has to
    // lie in console memory.
    EXPECT_TRUE(OSIsConsoleRange(ra.mNameAddress, 27)) << "the name word holds a console address";
    EXPECT_EQ(rb.mSerial, ra.mSerial + 1);
    // 10 bytes round to 12, plus the 8-byte record.
    EXPECT_GE(Global().GetHeap()->GetUsableSize(a), 20);
    Global().Free(a, 0);
    Global().Free(b, 0);
}

// Each thread appends only to its own inner vector, and the outer one gets its four elements
// before the first thread starts, so the lists need no lock. Serials are read after the joins. A
// serial handed out twice would collapse in the set and leave fewer than 4 * 500 = 2000 entries.
TEST(GlobalAllocator, SerialNumbersStayUniqueAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kBlocks = 500;
    std::vector<std::vector<void*>> blocks(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The index is captured by value because the loop changes it while earlier threads may
        // still be starting; by reference, two threads could write to the same list.
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kBlocks; ++i)
                    blocks[t].push_back(Global().Alloc(16 + i % 50, "Test::Thread", 0));
            });
    }
    for (auto& th : threads)
        th.join();
    std::set<u32> serials;
    for (auto& list : blocks)
        for (void* p : list)
        {
            // The serial is taken before the block is freed, while its record can still be read.
            serials.insert(RecordOf(p).mSerial);
            Global().Free(p, 0);
        }
    EXPECT_EQ(serials.size(), static_cast<std::size_t>(kThreads * kBlocks));
}

struct AlignCase
{
    u32 align;
    u32 offset;
    u32 expectedOffset; // the offset the block actually satisfies
};

class GlobalAllocatorAlignment : public ::testing::TestWithParam<AlignCase>
{
};

// The rule checked is (console address + offset) % align == 0. For {256, 48, 48} the block must
// sit at 208 past a multiple of 256, since 208 + 48 = 256. For {64, 8, 0} the requested 8 is
// ignored and the block itself lies on a multiple of 64. The offsets that survive here, 32 and 48,
// are multiples of 16.
TEST_P(GlobalAllocatorAlignment, OffsetsWithLowBitsAreDropped)
{
    const AlignCase c = GetParam();
    void* p = Global().Alloc(40, "Test::Aligned", 0, c.align, c.offset);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((OSHostToConsole(p) + c.expectedOffset) % c.align, 0u);
    Global().Free(p, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlobalAllocatorAlignment,
                         ::testing::Values(AlignCase{16, 8, 0}, AlignCase{64, 8, 0}, AlignCase{64, 32, 32},
                                           AlignCase{128, 0, 0}, AlignCase{256, 48, 48}));

// The list is built back to front because the first node stores the address of the second, which
// must outlive the Alloc calls. Both nodes carry an alignment, 64 and then 128, and the block has
// to meet the later one. An option node without a tag leaves the default alignment of 16.
TEST(GlobalAllocator, OptionListsApplyInOrder)
{
    const TagValuePair second(Jx::kTagAlignment, 128u);
    const TagValuePair first(Jx::kTagAlignment, 64u, &second);
    for (int i = 0; i < 8; ++i)
    {
        void* p = Global().Alloc(24, first);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(OSHostToConsole(p) % 128, 0u) << "the last node wins";
        Global().Free(p, 0);
    }
    const TagValuePair empty;
    void* q = Global().Alloc(24, empty);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(OSHostToConsole(q) % 16, 0u);
    Global().Free(q, 0);
}

// Both blocks must be live at once for the address comparison to mean anything. Blocks from new
// and named blocks grow from opposite ends, so a change to the default flags of either path shows
// up here. After both are freed the largest free block is still expected to be below the full heap
// size.
TEST(GlobalAllocator, NewTakesTheHighEndAndNamedBlocksTheLowEnd)
{
    int* high = new int(5);
    void* low = Global().Alloc(32, "Test::Low", 0);
    EXPECT_GT(Addr(high), Addr(low));
    EXPECT_TRUE(Global().Owns(high));
    EXPECT_TRUE(Global().Owns(low));
    delete high;
    Global().Free(low, 0);
    u32 size = 0;
    u32 largest = 0;
    Global().GrabMemInfo(size, largest);
    EXPECT_EQ(size, KESTRA::MainHeapSize);
    EXPECT_GT(largest, 0u);
    EXPECT_LT(largest, KESTRA::MainHeapSize);
}

struct alignas(256) OverAligned
{
    char bytes[256];
};

// The position in the vector decides which delete form a block goes through, so a new form belongs
// at the end. Indices 0 to 4 are released one by one through different forms, and 5 to 8 share the
// sized array form. The two null deletes at the end must do nothing.
TEST(GlobalOperators, EveryFormGoesToTheGlobalHeap)
{
    std::vector<void*> blocks;
    blocks.push_back(::operator new(8));
    blocks.push_back(::operator new[](8));
    blocks.push_back(::operator new(8, std::nothrow));
    blocks.push_back(::operator new[](8, std::nothrow));
    blocks.push_back(::operator new(8, "Test::Named"));
    blocks.push_back(::operator new[](8, "Test::Named"));
    const TagValuePair flags(Jx::kTagFlags, 0u);
    blocks.push_back(::operator new(8, "Test::Options", flags));
    blocks.push_back(::operator new[](8, "Test::Options", flags));
    blocks.push_back(::operator new[](8, "Test::Debug", 0, 0u, __FILE__, __LINE__));
    for (void* p : blocks)
        EXPECT_TRUE(Global().Owns(p));
    ::operator delete(blocks[0]);
    ::operator delete[](blocks[1]);
    ::operator delete(blocks[2], std::nothrow);
    ::operator delete[](blocks[3], std::nothrow);
    ::operator delete(blocks[4], 8);
    for (std::size_t i = 5; i < blocks.size(); ++i)
        ::operator delete[](blocks[i], 8);
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
}

// Alignment is measured on the host address here, unlike the console address used for direct Alloc
// calls. The third form takes its alignment and offset as plain numbers, and its block goes back
// through the ordinary delete[], so release must not depend on being told the alignment.
TEST(GlobalOperators, AlignedFormsHonourTheirAlignment)
{
    for (std::size_t align : {32u, 64u, 256u, 4096u})
    {
        void* a = ::operator new(24, std::align_val_t(align));
        void* b = ::operator new[](24, std::align_val_t(align), std::nothrow);
        void* c = ::operator new[](24, align, 0, "Test::AlignedArray", 0, 0u, __FILE__, __LINE__);
        for (void* p : {a, b, c})
        {
            EXPECT_TRUE(Global().Owns(p));
            EXPECT_EQ(Addr(p) % align, 0u) << align;
        }
        ::operator delete(a, std::align_val_t(align));
        ::operator delete[](b, std::align_val_t(align), std::nothrow);
        ::operator delete[](c);
    }
    // An alignment of 256 is above the default for new, so the language picks the align_val_t form
    // by itself. The type has a trivial destructor, so no element count is normally stored in
    // front and the array starts where the block does.
    auto* over = new OverAligned[3];
    EXPECT_EQ(Addr(over) % 256, 0u);
    delete[] over;
    // With offset 16 it is the address plus 16 that is a multiple of 64, so the block itself
    // starts 48 past one.
    void* off = ::operator new[](40, 64, 16, "Test::Offset", 0, 0u, __FILE__, __LINE__);
    EXPECT_EQ((Addr(off) + 16) % 64, 0u);
    ::operator delete[](off);
}

// A static variable has a valid address that lies outside the heap. The message is matched as a
// regular expression, which is why its parentheses are escaped, and the exit code must be the one
// of a halt.
TEST(GlobalAllocatorDeath, FreeingAForeignBlockStopsTheProgram)
{
    static int s_NotFromTheHeap;
    EXPECT_EXIT(Global().Free(&s_NotFromTheHeap, 0), ::testing::ExitedWithCode(kOSHaltExitCode),
                "GlobalAllocator::GetCorrectAllocator\\(\\) - failure, [0-9a-f]+ \n");
}

// 60000000 bytes plus the 8-byte record give the 60000008 in the message, more than the heap size
// of 56489984. The text is matched word for word, so a change to the record or heap size has to be
// carried over to it.
TEST(GlobalAllocatorDeath, ExhaustionReportsAndStops)
{
    EXPECT_EXIT((void)Global().Alloc(60000000, "Test::TooBig", 0), ::testing::ExitedWithCode(kOSHaltExitCode),
                "\n!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!\n GlobalAllocator\n Failed to allocate "
                "60000008 bytes.\n Heap size 56489984, largest free [0-9]+.\n"
                "!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!\n");
    // The size is 2 to the power 40, whose low 32 bits are all zero. Cut down to a u32 it would
    // turn into a request for 0 bytes and succeed, so the operator has to catch the overflow.
    EXPECT_EXIT((void)::operator new (std::size_t{1} << 40), ::testing::ExitedWithCode(kOSHaltExitCode),
                "Failed to allocate");
}

// The test knob: the next n allocations of the calling thread answer null
// (every form: named, aligned, with options, the named block of a service)
// without touching the heap; another thread's allocations go on.
TEST(GlobalAllocator, FailNextAllocationsRefusesThatManyOnTheCallingThreadOnly)
{
    std::atomic<bool> armed{false};
    void* other = nullptr;
    // The thread is created before the knob is set, since creating it can itself allocate on the
    // calling thread and would use up a refusal. It spins until armed is true, so its allocation
    // falls within the time the main thread is being refused.
    std::thread thread(
        [&]
        {
            while (!armed.load())
            {
                std::this_thread::yield();
            }
            other = Global().Alloc(32, "Test::OtherThread", 0);
        });
    // Counted after the thread exists, so what its creation took is left out. Refused calls must
    // not reach the heap, which leaves one request to count: the other thread's.
    const u32 requestsBefore = Global().GetHeap()->GetRequestCount();
    // Four refusals for the four calls below, one for each form. Another allocation on this thread
    // in between would use one up and let the last of them succeed.
    GlobalAllocator::FailNextAllocations(4);
    armed.store(true);
    thread.join();
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(Global().Alloc(32, "Test::Refused", 0), nullptr);
    EXPECT_EQ(Global().Alloc(32, "Test::Refused", 0, 64, 0), nullptr);
    EXPECT_EQ(Global().Alloc(32, TagValuePair(Jx::kTagName, "Test::Refused")), nullptr);
    EXPECT_EQ(NewNamedBlock(32, "Test::Refused"), nullptr);
    EXPECT_EQ(Global().GetHeap()->GetRequestCount(), requestsBefore + 1) << "only the other thread's request";
    void* after = Global().Alloc(32, "Test::AfterTheKnob", 0);
    EXPECT_NE(after, nullptr);
    // A new call replaces what is left of the earlier one, so 0 cancels the three pending
    // refusals.
    GlobalAllocator::FailNextAllocations(3);
    GlobalAllocator::FailNextAllocations(0);
    void* cleared = NewNamedBlock(32, "Test::Cleared");
    EXPECT_NE(cleared, nullptr);
    // With a count let through first: those are met, the next ones refused,
    // and the one after them met again.
    GlobalAllocator::FailNextAllocations(2, 1);
    void* first = Global().Alloc(32, "Test::LetThrough", 0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(Global().Alloc(32, "Test::Refused", 0), nullptr);
    EXPECT_EQ(Global().Alloc(32, "Test::Refused", 0), nullptr);
    void* last = Global().Alloc(32, "Test::AfterTheKnob", 0);
    EXPECT_NE(last, nullptr);
    Global().Free(other, 0);
    Global().Free(after, 0);
    Global().Free(cleared, 0);
    Global().Free(first, 0);
    Global().Free(last, 0);
}

// The platform's clock lock and condition are not taken from the program's
// heaps: in lockstep a contended heap lock takes the clock lock, so a clock
// lock built from a heap could wait for itself. In a fresh process with every
// allocation of the main thread refused, the clock's first wait works.
namespace
{
void ClockWithoutTheHeap()
{
    // One million stands in for "every allocation": far more than a single sleep could use up.
    GlobalAllocator::FailNextAllocations(1000000);
    OSSleepTicks(OSMillisecondsToTicks(1));
    GlobalAllocator::FailNextAllocations(0);
    // Leaves at once, without static destructors or atexit handlers, so the exit code 0 shows only
    // that the sleep came back.
    std::_Exit(0);
}
} // namespace

TEST(GlobalAllocator, ThePlatformsClockLockComesFromNoHeap)
{
    // In this style the child starts the test program anew instead of going on from a fork, so no
    // earlier test has used the clock in it and the sleep really is the first wait.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ClockWithoutTheHeap(), ::testing::ExitedWithCode(0), "");
}

// Follows one sub-heap from Init to DeInit. While live it appears in the static slot table and
// refuses a second Init; DeInit clears both its slot and its heap pointer. The blocks are freed
// before DeInit, because the heap they came from is gone afterwards.
TEST(LocalAllocator, CarvesANamedSubHeap)
{
    KESTRA::LocalAllocator heap;
    ASSERT_TRUE(heap.Init(64 * 1024, "TestLocal", 0, 0, 0, 0, &Global()));
    EXPECT_EQ(heap.GetAlignment(), 16);
    EXPECT_FALSE(heap.Init(1024, "Again", 0, 0, 0, 0, &Global())) << "a second Init refuses";
    EXPECT_STREQ(heap.GetName(), "TestLocal");
    EXPECT_STREQ(heap.GetHeap()->GetName(), "TestLocal");

    bool registered = false;
    for (auto* slot : KESTRA::LocalAllocator::s_pLocalAllocators)
        registered |= slot == &heap;
    EXPECT_TRUE(registered);

    const TagValuePair empty;
    void* p = heap.Alloc(10, empty);
    void* q = heap.Alloc(40, "Test::Local", 0, 64, 8);
    ASSERT_TRUE(p && q);
    EXPECT_EQ(OSHostToConsole(p) % 16, 0u);
    EXPECT_EQ(OSHostToConsole(q) % 64, 0u) << "offset 8 has low bits set and is dropped";
    EXPECT_FALSE(Global().Owns(nullptr));
    u32 size = 0;
    u32 largest = 0;
    heap.GrabMemInfo(size, largest);
    EXPECT_EQ(size, 64u * 1024);
    // Both blocks are still live at this point, so the largest free piece has to be smaller than
    // the full 64 KB.
    EXPECT_LT(largest, 64u * 1024);
    heap.Free(p, 0);
    heap.Free(q, 0);
    KESTRA::LocalAllocator::DefragAllFreeSpace();
    EXPECT_FALSE(heap.AddNewCorePage(4096));

    heap.DeInit();
    EXPECT_EQ(heap.GetHeap(), nullptr);
    for (auto* slot : KESTRA::LocalAllocator::s_pLocalAllocators)
        EXPECT_NE(slot, &heap);
}

// Here the caller supplies the memory instead of a parent allocator. The two passes differ only in
// the last argument of Init, which the CLI flag must mirror until DeInit resets it.
TEST(LocalAllocator, OverGivenCoreMarksItsConsoleCommandsUntilDeInit)
{
    for (const bool initCLI : {false, true})
    {
        SCOPED_TRACE(initCLI);
        KESTRA::LocalAllocator heap;
        void* core = Global().Alloc(16 * 1024, "Test::LocalCore", 0);
        ASSERT_TRUE(core);
        ASSERT_TRUE(heap.Init(16 * 1024, core, "GivenCore", 0, false, initCLI));
        EXPECT_EQ(heap.IsCLIInitted(), initCLI);
        EXPECT_EQ(heap.GetHeap()->GetMutex(), nullptr) << "thread safety as asked";
        // DeInit comes before the core is freed, since the sub-heap lives inside that memory. The
        // caller took the core from the global heap and gives it back there itself.
        heap.DeInit();
        EXPECT_FALSE(heap.IsCLIInitted());
        Global().Free(core, 0);
    }
}

// The request of 20000 cannot fit the 8192-byte heap. The message reports 20072, 72 more than
// asked for, so a change to what is added per block also changes this text.
TEST(LocalAllocatorDeath, ExhaustionNamesTheHeapAndStops)
{
    EXPECT_EXIT(
        {
            KESTRA::LocalAllocator heap;
            (void)heap.Init(8192, "Tiny", 0, 0, 0, 0, &Global());
            (void)heap.Alloc(20000, "Test::TooBig", 0);
        },
        ::testing::ExitedWithCode(kOSHaltExitCode),
        "LocalAllocator Tiny: Failed to Allocate Memory Block size 20072\n");
}

// Construction only stores the settings; the heap pointer stays null until the first allocate. The
// total counts bytes as requested, 100 + 50 = 150, with no rounding or record included.
TEST(LocalHeap, MakesItsHeapOnFirstUse)
{
    LocalHeap strings(4096, "TestStrings");
    EXPECT_EQ(strings.GetHeap(), nullptr);
    void* a = strings.allocate(100, "Test::String");
    void* b = strings.allocate(50, "Test::String");
    ASSERT_TRUE(a && b);
    ASSERT_NE(strings.GetHeap(), nullptr);
    EXPECT_STREQ(strings.GetHeap()->GetName(), "TestStrings");
    EXPECT_EQ(strings.GetTotal(), 150u);
    EXPECT_TRUE(Global().Owns(strings.GetHeap()));
}

// Both the plain and the aligned overload must draw from the global heap, and both blocks go back
// through the same deallocate with their requested size.
TEST(OverflowAllocator, UsesTheGlobalHeap)
{
    jxstl_overflow_error_allocator overflow("Test::Overflow");
    void* p = overflow.allocate(100);
    void* q = overflow.allocate(100, 64, 0);
    EXPECT_TRUE(Global().Owns(p));
    EXPECT_TRUE(Global().Owns(q));
    overflow.deallocate(p, 100);
    overflow.deallocate(q, 100);
}

// The graphics heap takes all that is left of the first arena, so its checks run
// in a child process and leave the arena to the other tests of this program.
TEST(GraphicsAllocatorDeath, TakesTheFirstArenaAndRetriesBeforeFailing)
{
    // The arena is measured before the first GetSingleton call, because creating the allocator
    // takes all of it: the heap is 4096 bytes smaller than the arena, and the low and high marks
    // then meet. A request as large as the whole arena must return null here rather than halt, and
    // the line it prints to stderr is what the pattern matches. The leftism allocator and
    // KESTRA_malloc are both expected to hand out blocks owned by this same heap.
    EXPECT_EXIT(
        {
            const u32 arena =
                static_cast<u32>(static_cast<u8*>(OSGetArenaHi()) - static_cast<u8*>(OSGetArenaLo()));
            auto& gfx = KESTRA::GraphicsAllocator::GetSingleton();
            CHILD_CHECK(gfx.GetHeapSize() == arena - 4096);
            CHILD_CHECK(OSGetArenaLo() == OSGetArenaHi());

            void* plain = gfx.Alloc(100, "Test::Gfx", 0);
            CHILD_CHECK(plain && gfx.Owns(plain));
            const TagValuePair empty;
            void* tagged = gfx.Alloc(100, empty);
            CHILD_CHECK(tagged && OSHostToConsole(tagged) % 32 == 0);
            void* offset = gfx.Alloc(100, "Test::Gfx", 0, 64, 16);
            CHILD_CHECK(offset && (OSHostToConsole(offset) + 16) % 64 == 0);
            void* leftist = g_LeftismAllocator.Alloc(77, "ignored", 0, 4096, 0);
            CHILD_CHECK(leftist && gfx.Owns(leftist) && OSHostToConsole(leftist) % 32 == 0);
            void* hook = KESTRA_malloc(1000);
            CHILD_CHECK(hook && gfx.Owns(hook));

            CHILD_CHECK(gfx.Alloc(arena, "Test::TooBig", 0) == nullptr);
            CHILD_CHECK(KESTRA_malloc(arena) == nullptr);

            gfx.Free(plain, 0);
            gfx.Free(tagged, 0);
            gfx.Free(offset, 0);
            g_LeftismAllocator.Free(leftist, 0);
            KESTRA_free(hook);
            KESTRA_free(nullptr);
            OSExitProcess(0);
        },
        ::testing::ExitedWithCode(0), "Mem1 Space: [0-9]+\n");
}

// The block is valid but belongs to the global heap. The graphics allocator has to notice that and
// halt instead of passing it to its own heap.
TEST(GraphicsAllocatorDeath, FreeingAForeignBlockStopsTheProgram)
{
    EXPECT_EXIT(
        {
            void* global = Global().Alloc(16, "Test::Global", 0);
            KESTRA::GraphicsAllocator::GetSingleton().Free(global, 0);
        },
        ::testing::ExitedWithCode(kOSHaltExitCode), "GraphicsAllocator::Free\\(\\) - failure, [0-9a-f]+ \n");
}

// EXPECT_EQ on two char pointers compares addresses, so this demands the caller's own pointer
// back, not an equal copy in the buffer.
TEST(MakeMemBlockName, WithoutAPrefixTheNameStands)
{
    char buffer[256];
    const char* name = "Test::Name";
    EXPECT_EQ(KESTRA::MakeMemBlockName(name, buffer), name);
}
} // namespace
