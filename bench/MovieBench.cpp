// The movie path against plain copies:
//  - the chunked stream's consumer rate (MB/s of chunk bytes taken and
//    released) with the file-system worker filling a movie-sized ring from a
//    disc file, against sequential read() of the same file;
//  - YUV_convert of 640 x 480 and 1280 x 720 pictures per frame against memcpy
//    of the same number of bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "filesys/ChunkStream.h"
#include "filesys/FileSys.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "movies/YuvConvert.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSThread.h"
#include "platform/vp6/VP6.h"

namespace
{

constexpr std::size_t kMovieBytes = 32u << 20;
// 1.25 MiB, so one pass over the 32 MiB file goes through the ring about 25 times and space must
// keep being released.
constexpr int kRingBytes = 0x140000;
std::string g_Disc;
std::string g_HostFile;

// Writes the movie file into a fresh temporary directory, makes that directory the disc root and
// starts the file system. Exits with status 1 if the directory or the file system can't be set up.
void MakeDisc()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tenura-moviebench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        std::exit(1);
    g_Disc = name.data();
    g_HostFile = g_Disc + "/movie.vp6";
    std::vector<u8> bytes;
    // The last chunk may overrun kMovieBytes by up to 32,006 bytes; the slack avoids a
    // reallocation.
    bytes.reserve(kMovieBytes + 65536);
    u32 n = 0;
    while (bytes.size() < kMovieBytes)
    {
        // Sizes include the 8-byte header and vary from 2,008 to 32,007: n = 0 gives 2,008, n = 1
        // gives 9,927, and n = 4 wraps to 3,684.
        const u32 size = 8 + 2000 + (n * 7919) % 30000;
        const std::size_t at = bytes.size();
        bytes.resize(at + size, u8(n));
        std::memcpy(&bytes[at], n % 10 == 0 ? "MV0K" : "MV0F", 4);
        Bytes::StoreLE32(&bytes[at + 4], size);
        ++n;
    }
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before anything reads it.
    std::ofstream(g_HostFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    DVDTestSetDiscRoot(g_Disc.c_str());
    FILESYSOPTS o;
    o.size = kFileSysOptsSize;
    FILE_getopts(&o);
    o.allocator = KESTRA::GlobalAllocator::GetSingleton().GetIAllocator();
    o.MaxOpenFiles = 16;
    o.MaxFileOps = 256;
    o.ThreadStackSize = 16384;
    FILE_setopts(&o);
    if (FILE_init(nullptr, 0) != 1)
        std::exit(1);
}

// Each iteration creates a stream, drains the whole file and destroys the stream; the ring is
// allocated once, outside the timed loop.
void StreamConsumer(benchmark::State& state)
{
    void* ring = KESTRA::GlobalAllocator::GetSingleton().Alloc(kRingBytes, "bench ring", 0, 128, 0);
    u64 bytes = 0;
    for (auto _ : state)
    {
        const int s = STREAM_create(2, 2, 1, ring, kRingBytes);
        (void)STREAM_queuefile(s, "movie.vp6", 0, 0);
        for (;;)
        {
            STREAMCHUNKHDR* c = STREAM_get(s);
            if (c == nullptr)
            {
                // A null chunk means either the end of the file or that none is ready yet; in the
                // second case the thread yields and asks again.
                if (STREAM_isendofstream(s))
                    break;
                OSYieldThread();
                continue;
            }
            // Read the size before the release, after which the chunk's ring space may be reused.
            // It counts the header too, so the total is comparable with the bytes read() returns.
            bytes += Bytes::LoadLE32(reinterpret_cast<const u8*>(c) + 4) & 0xFFFFFF;
            (void)STREAM_release(s, c);
        }
        STREAM_destroy(s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    KESTRA::GlobalAllocator::GetSingleton().Free(ring, 0);
}

void SequentialRead(benchmark::State& state)
{
    std::vector<u8> buffer(262144);
    u64 bytes = 0;
    for (auto _ : state)
    {
        const int fd = open(g_HostFile.c_str(), O_RDONLY);
        ssize_t got = 0;
        while ((got = read(fd, buffer.data(), buffer.size())) > 0)
            bytes += u64(got);
        close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Converts one flat picture per iteration into a buffer of four bytes per pixel.
void YuvConvert(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    std::vector<u8> block(VP6_BlockBytes(w, h), 0x40);
    std::vector<u8> texture(std::size_t(w) * std::size_t(h) * 4 + 128);
    // Rounds up to a 128-byte boundary, for example 0x1010 to 0x1080; the 128 spare bytes
    // allocated above leave room for the shift.
    u8* destination = reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(texture.data()) + 127) &
                                            ~std::uintptr_t(127));
    const QVLT::YUV_PLANES p = QVLT::VD_PlaneStarts(block.data(), w, h);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(YUV_convert(p.m_Y, p.m_U, p.m_V, p.m_YStride, w, h, destination, w * 4, 1));
        benchmark::ClobberMemory();
    }
    // Counts the planes read, not the pixels written: 640 x 480 gives 460,800 bytes, the same
    // count MemcpyPlanes uses.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 3 / 2);
}

void MemcpyPlanes(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(state.range(0)) * std::size_t(state.range(1)) * 3 / 2;
    std::vector<u8> from(bytes, 0x40);
    std::vector<u8> to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

} // namespace

// Wall time is needed because the worker's share of the streaming is not in this thread's CPU
// time. It also adds the "/real_time" suffix that main looks up.
BENCHMARK(StreamConsumer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(YuvConvert)->Args({640, 480})->Args({1280, 720});
BENCHMARK(MemcpyPlanes)->Args({640, 480})->Args({1280, 720});

namespace
{
// Keeps each run's bytes per second under its full name (with its arguments).
class RateReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> mRate;

    // Stores the rates before passing the runs on, so the usual console table still appears.
    // Failed runs are left out, and a repeated name keeps its last rate.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const auto it = run.counters.find("bytes_per_second");
            if (!run.error_occurred && it != run.counters.end())
                mRate[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Ours over the baseline, both in bytes per second (0 when one is missing).
    double Speedup(const std::string& ours, const std::string& baseline) const
    {
        const auto a = mRate.find(ours);
        const auto b = mRate.find(baseline);
        return a == mRate.end() || b == mRate.end() || b->second <= 0 ? 0.0 : a->second / b->second;
    }
};
} // namespace

int main(int argc, char** argv)
{
    MakeDisc();
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("speedup stream_consumer_vs_sequential_read %.3f\n",
                reporter.Speedup("StreamConsumer/real_time", "SequentialRead/real_time"));
    for (const char* size : {"640/480", "1280/720"})
    {
        // The printed name uses "640x480", while the lookup keeps the slash that the library puts
        // between arguments. A benchmark filtered out on the command line prints 0.000.
        std::string name = size;
        name[name.find('/')] = 'x';
        std::printf("speedup yuv_convert_%s_vs_memcpy %.3f\n", name.c_str(),
                    reporter.Speedup(std::string("YuvConvert/") + size, std::string("MemcpyPlanes/") + size));
    }
    FILE_restore();
    // With an error code, remove_all reports failure without throwing, so a failed clean-up
    // doesn't change the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(g_Disc, ignored);
    return 0;
}
