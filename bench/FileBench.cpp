// The asynchronous file system against the host's own reads, in one run.
//
//  - 4 KiB FILESYS_read operations per second on an open disc file (issue,
//    wait, complete), waited from a worker thread and from the initial thread
//    (the one that called THREAD_init, which runs the system tasks while it
//    waits), against pread of the same file at the same offsets;
//  - fairness: how long a priority-50 4 KiB read issued while a priority-100
//    64 MiB large read runs takes to finish, next to one 32 KiB slice and to the
//    whole large read.
// Large buffers come from host memory, not the program's heaps. Each figure is
// the median of several runs; the last lines are "speedup NAME X".
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "filesys/FileSys.h"
#include "filesys/VrelThread.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSThread.h"

namespace
{

constexpr std::size_t kLargeSize = 64u << 20;
constexpr std::size_t kSmallSpan = 16u << 20; // the 4 KiB reads cycle through this
constexpr u32 kSmall = 4096;

std::string g_Disc;
std::string g_HostFile;
int g_Handle = 0;
int g_Fd = -1;
u8* g_pSmall = nullptr; // 4 KiB, console memory
u8* g_pLarge = nullptr; // 64 MiB, host memory

void MakeDisc()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tenura-filebench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
    {
        std::perror("mkdtemp");
        std::exit(1);
    }
    g_Disc = name.data();
    g_HostFile = g_Disc + "/data.big";
    std::vector<char> chunk(1u << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 131 + (i >> 9));
    std::ofstream out(g_HostFile, std::ios::binary);
    for (std::size_t done = 0; done < kLargeSize; done += chunk.size())
        out.write(chunk.data(), std::streamsize(chunk.size()));
}

void StartFileSystem()
{
    DVDTestSetDiscRoot(g_Disc.c_str());
    FILESYSOPTS o;
    o.size = kFileSysOptsSize;
    FILE_getopts(&o);
    o.allocator = KESTRA::GlobalAllocator::GetSingleton().GetIAllocator();
    o.MaxOpenFiles = 16;
    o.MaxFileOps = 256;
    o.nSearchLocs = 4;
    o.ThreadStackSize = 16384;
    FILE_setopts(&o);
    if (FILE_init(nullptr, 0) != 1)
    {
        std::fprintf(stderr, "FILE_init failed\n");
        std::exit(1);
    }
    g_Handle = FILESYS_opensync("dvd:data.big", 0x11, 100);
    g_Fd = open(g_HostFile.c_str(), O_RDONLY);
    const Jx::TagValuePair align(Jx::kTagAlignment, 32u);
    const Jx::TagValuePair name(Jx::kTagName, static_cast<const void*>("bench 4 KiB"), &align);
    g_pSmall = static_cast<u8*>(FILE_getallocator()->Alloc(kSmall, name));
    if (posix_memalign(reinterpret_cast<void**>(&g_pLarge), 32, kLargeSize) != 0)
        g_pLarge = nullptr;
    if (!g_Handle || g_Fd < 0 || !g_pSmall || !g_pLarge)
    {
        std::fprintf(stderr, "bench set-up failed\n");
        std::exit(1);
    }
}

u64 Complete(int id)
{
    FILESYS_waitop(id);
    return FILESYS_completeop64(id);
}

// One 4 KiB read issued, waited for and completed; false on a short read.
bool Read4K(u64& offset)
{
    const int id = FILESYS_read(g_Handle, int(offset), g_pSmall, int(kSmall), 100, nullptr);
    offset = (offset + 7 * kSmall) % kSmallSpan;
    return Complete(id) == kSmall;
}

// Waited from the initial thread: main() called THREAD_init.
void FilesysRead4KMain(benchmark::State& state)
{
    u64 offset = 0;
    for (auto _ : state)
    {
        if (!Read4K(offset))
            state.SkipWithError("short read");
    }
    state.SetItemsProcessed(state.iterations());
}

// A thread of its own that runs batches of reads when told and times them.
constexpr int kWorkerBatch = 2048;

struct ReadWorker
{
    THREAD m_Thread;
    OSSemaphore m_Go;
    OSSemaphore m_Done;
    bool m_bQuit = false;
    bool m_bShort = false;
    double m_Seconds = 0;
    u64 m_Offset = 0;
};

ReadWorker g_Worker;

int ReadWorkerEntry(void*)
{
    for (;;)
    {
        OSWaitSemaphore(&g_Worker.m_Go);
        if (g_Worker.m_bQuit)
            return 0;
        bool ok = true;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kWorkerBatch; ++i)
            ok = Read4K(g_Worker.m_Offset) && ok;
        g_Worker.m_Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g_Worker.m_bShort = !ok;
        OSSignalSemaphore(&g_Worker.m_Done);
    }
}

void StartReadWorker()
{
    OSInitSemaphore(&g_Worker.m_Go, 0);
    OSInitSemaphore(&g_Worker.m_Done, 0);
    if (!THREAD_create(&g_Worker.m_Thread, &ReadWorkerEntry, nullptr, nullptr, 16384, 0))
    {
        std::fprintf(stderr, "cannot start the read worker\n");
        std::exit(1);
    }
}

void StopReadWorker()
{
    g_Worker.m_bQuit = true;
    OSSignalSemaphore(&g_Worker.m_Go);
    THREAD_waitexit(&g_Worker.m_Thread, 0);
}

// Waited from a worker thread; each iteration is one batch (manual time, per
// read through the "ops" counter).
void FilesysRead4KWorker(benchmark::State& state)
{
    for (auto _ : state)
    {
        OSSignalSemaphore(&g_Worker.m_Go);
        OSWaitSemaphore(&g_Worker.m_Done);
        state.SetIterationTime(g_Worker.m_Seconds);
        if (g_Worker.m_bShort)
            state.SkipWithError("short read");
    }
    state.counters["ops"] = kWorkerBatch;
    state.SetItemsProcessed(state.iterations() * kWorkerBatch);
}

void Pread4K(benchmark::State& state)
{
    u64 offset = 0;
    for (auto _ : state)
    {
        if (pread(g_Fd, g_pSmall, kSmall, off_t(offset)) != ssize_t(kSmall))
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(g_pSmall[0]);
        offset = (offset + 7 * kSmall) % kSmallSpan;
    }
    state.SetItemsProcessed(state.iterations());
}

// Seconds of one 32 KiB slice read alone.
void OneSlice(benchmark::State& state)
{
    for (auto _ : state)
    {
        const int id = FILESYS_readlarge(g_Handle, 0, g_pLarge, 32768, 100, nullptr);
        if (Complete(id) != 32768)
            state.SkipWithError("short read");
    }
}

// The whole 64 MiB large read alone.
void WholeLargeRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        const int id = FILESYS_readlarge(g_Handle, 0, g_pLarge, kLargeSize, 100, nullptr);
        if (Complete(id) != kLargeSize)
            state.SkipWithError("short read");
    }
}

// A priority-50 read issued once the large read has started; the time is from
// issuing it to its completion (manual time).
void UrgentDuringLargeRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        const u32 before = DVDTestReadCount();
        const int large = FILESYS_readlarge(g_Handle, 0, g_pLarge, kLargeSize, 100, nullptr);
        while (DVDTestReadCount() < before + 4)
        {
        }
        const auto start = std::chrono::steady_clock::now();
        const int urgent =
            FILESYS_read(g_Handle, int(kLargeSize - 8 * kSmall), g_pSmall, int(kSmall), 50, nullptr);
        const u64 got = Complete(urgent);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (got != kSmall || Complete(large) != kLargeSize)
            state.SkipWithError("short read");
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    THREAD_init();
    MakeDisc();
    StartFileSystem();
    StartReadWorker();
    BenchCase("filesys_read_4k_worker", FilesysRead4KWorker, {.repetitions = 5})
        ->UseManualTime()
        ->ReportAggregatesOnly(true);
    BenchCase("filesys_read_4k_main", FilesysRead4KMain, {.repetitions = 5})->ReportAggregatesOnly(true);
    BenchCase("pread_4k", Pread4K, {.repetitions = 5})->ReportAggregatesOnly(true);
    BenchCase("one_slice_32k", OneSlice, {.repetitions = 5})->ReportAggregatesOnly(true);
    BenchCase("large_read_64m", WholeLargeRead, {.unit = benchmark::kMillisecond, .repetitions = 3})
        ->Iterations(3)
        ->ReportAggregatesOnly(true);
    BenchCase("urgent_during_large", UrgentDuringLargeRead,
              {.unit = benchmark::kMicrosecond, .repetitions = 3})
        ->UseManualTime()
        ->Iterations(10)
        ->ReportAggregatesOnly(true);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto at = [&](const char* name)
    {
        const auto it = reporter.mNs.find(name);
        return it == reporter.mNs.end() ? 0.0 : it->second;
    };
    std::printf("\nmedians:\n");
    for (const char* name : {"filesys_read_4k_worker", "filesys_read_4k_main", "pread_4k"})
    {
        if (at(name) > 0)
            std::printf("  %-24s %10.0f ops/s %8.2f us\n", name, 1e9 / at(name), at(name) / 1e3);
    }
    std::printf("  one 32 KiB slice alone %10.1f us\n", at("one_slice_32k") / 1e3);
    // A slice of the large read moves 32 KiB into memory the cache has not
    // seen; the slice read alone moves it into the same cached buffer again.
    const double largeSlice = at("large_read_64m") / double(kLargeSize / 32768);
    std::printf("  one 32 KiB slice of the large read %10.1f us\n", largeSlice / 1e3);
    std::printf(
        "  priority-50 read during a 64 MiB large read %10.1f us (%.2f slices alone, %.2f slices of the "
        "large read)\n",
        at("urgent_during_large") / 1e3,
        at("one_slice_32k") > 0 ? at("urgent_during_large") / at("one_slice_32k") : 0.0,
        largeSlice > 0 ? at("urgent_during_large") / largeSlice : 0.0);
    std::printf("  whole 64 MiB large read %10.1f ms\n", at("large_read_64m") / 1e6);
    for (const char* name : {"filesys_read_4k_worker", "filesys_read_4k_main"})
    {
        if (at(name) > 0)
            std::printf("speedup %s_vs_pread %.3f\n", name, at("pread_4k") / at(name));
    }
    if (at("urgent_during_large") > 0)
        std::printf("speedup priority50_vs_waiting_for_large_read %.3f\n",
                    at("large_read_64m") / at("urgent_during_large"));

    StopReadWorker();
    FILESYS_closesync(g_Handle, 100);
    close(g_Fd);
    free(g_pLarge);
    std::filesystem::remove_all(g_Disc);
    return 0;
}
