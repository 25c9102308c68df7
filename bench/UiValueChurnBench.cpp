// Value churn of the UI runtime: 10^6 integers, floats and short strings made
// and dropped through the deferred-release vector and the free lists, against
// the same object count and sizes through glibc malloc/free and through
// std::pmr::unsynchronized_pool_resource.
#include <gnu/libc-version.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory_resource>
#include <vector>

#include "bench/BenchReporters.h"
#include "tests/uiruntime/RecordingHost.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

namespace
{
constexpr int kValues = 1000000;
constexpr int kBatch = 200; // values between two drains

void BM_KyvValues(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kValues; i += kBatch)
        {
            // Each round makes three values, and 200 is not a multiple of 3: j runs 0, 3 ... 198,
            // which is 67 rounds and 201 values a batch. Churn steps the same way, so the object
            // counts stay equal.
            for (int j = 0; j < kBatch; j += 3)
            {
                benchmark::DoNotOptimize(KyvInteger::Create(i + j));
                benchmark::DoNotOptimize(KyvFloat::Create(static_cast<float>(j) * 0.5f));
                benchmark::DoNotOptimize(KyvString::Create("short"));
            }
            KyvReleaseDeferredValues();
        }
    }
}

// Both baselines share this loop. The release callback also gets the block's size, which the pool
// needs back exactly as allocated and free ignores.
template <class Alloc, class Free> void Churn(Alloc alloc, Free release)
{
    // The spare slots take the overshoot of the last round: 201 pointers are stored for a batch of
    // 200.
    void* live[kBatch + 3];
    for (int i = 0; i < kValues; i += kBatch)
    {
        int n = 0;
        for (int j = 0; j < kBatch; j += 3)
        {
            live[n++] = alloc(sizeof(KyvInteger));
            live[n++] = alloc(sizeof(KyvFloat));
            void* s = alloc(sizeof(KyvString));
            char* text = static_cast<char*>(alloc(16));
            std::memcpy(text, "short", 6);
            // The string's block is raw storage with no constructor run; its first bytes keep the
            // pointer to the text so that the release loop can find it.
            std::memcpy(s, &text, sizeof text);
            live[n++] = s;
        }
        benchmark::DoNotOptimize(live);
        for (int k = 0; k < n; ++k)
        {
            // Slots repeat as integer, float, string, so k = 5 is the second round's string. Its
            // text pointer is read out before the block holding it is released.
            if (k % 3 == 2)
            {
                char* text;
                std::memcpy(&text, live[k], sizeof text);
                release(text, 16);
                release(live[k], sizeof(KyvString));
            }
            else
            {
                release(live[k], k % 3 == 0 ? sizeof(KyvInteger) : sizeof(KyvFloat));
            }
        }
    }
}

void BM_Malloc(benchmark::State& state)
{
    for (auto _ : state)
        Churn([](std::size_t n) { return std::malloc(n); }, [](void* p, std::size_t) { std::free(p); });
}

void BM_PmrPool(benchmark::State& state)
{
    // Static, so the pool keeps its memory from one pass to the next, and the captureless lambdas
    // can reach it.
    static std::pmr::unsynchronized_pool_resource pool;
    for (auto _ : state)
        Churn([](std::size_t n) { return pool.allocate(n, 8); },
              [](void* p, std::size_t n) { pool.deallocate(p, n, 8); });
}

BENCHMARK(BM_KyvValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Malloc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PmrPool)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    const char* glibc = gnu_get_libc_version();
    std::printf("baseline malloc: glibc %s\n", glibc ? glibc : "(not glibc)");
    if (!StartRuntime())
        return 1;
    RecordingHost::Get().bKeepLogs = false;
    // Warm-up: the pools reach their working size.
    for (int i = 0; i < 10; ++i)
    {
        for (int j = 0; j < kBatch; ++j)
            KyvString::Create("short");
        KyvReleaseDeferredValues();
    }
    // Taken after the last drain, so growth during the runs shows as a difference between the two
    // printed figures.
    const auto warm = RecordingHost::Get().LiveBytes();
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    std::printf("host bytes after warm-up %llu, after the runs %llu\n", static_cast<unsigned long long>(warm),
                static_cast<unsigned long long>(RecordingHost::Get().LiveBytes()));
    const double ours = reporter.Time("BM_KyvValues");
    // Guards the divisions below. A ratio above 1 means the runtime is faster: 20 ms against 10 ms
    // prints 2.000.
    if (ours > 0)
    {
        std::printf("speedup value-churn-vs-malloc %.3f\n", reporter.Time("BM_Malloc") / ours);
        std::printf("speedup value-churn-vs-pmr-pool %.3f\n", reporter.Time("BM_PmrPool") / ours);
    }
    StopRuntime();
    return 0;
}
