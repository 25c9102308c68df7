// The general heap against the C library's malloc and against mimalloc, on the
// same workloads. The general heap runs as shipped (its lock on), directly and
// through the global allocator; the baselines take their memory from the host.
// Each workload runs five times; the median is reported as ns per operation,
// followed by the ratio lines "speedup NAME X" (baseline time over ours).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"
#include <dlfcn.h>
#include <mimalloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/memory/GeneralAllocator.h"
#include "foundation/memory/GlobalAllocator.h"

namespace
{
using Jx::Allocator::GeneralAllocator;

struct Rng
{
    u64 s = 0x9E3779B97F4A7C15ull;
    u64 Next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    u32 Below(u32 n) { return static_cast<u32>((Next() >> 32) % n); }
};

// Host memory for the workloads' own tables, so that they do not take room in
// the heap under test.
template <class T> struct HostArray
{
    explicit HostArray(std::size_t n) : p(static_cast<T*>(std::calloc(n, sizeof(T)))), size(n) {}
    ~HostArray() { std::free(p); }
    T& operator[](std::size_t i) { return p[i]; }
    T* p;
    std::size_t size;
};

struct HeapDirect
{
    // Looked up once, as the C library's functions are: the calls measure the heap.
    static GeneralAllocator* Heap()
    {
        static GeneralAllocator* const s_pHeap = KESTRA::GlobalAllocator::GetSingleton().GetHeap();
        return s_pHeap;
    }
    static void* Alloc(u32 n, bool high)
    {
        return Heap()->Malloc(n, high ? u32{GeneralAllocator::kAllocFlagHigh} : 0u);
    }
    static void* Aligned(u32 n, u32 a) { return Heap()->MallocAligned(n, a, 0, 0); }
    static void Free(void* p) { Heap()->Free(p); }
};

struct ViaGlobalAllocator
{
    static void* Alloc(u32 n, bool high)
    {
        return KESTRA::GlobalAllocator::GetSingleton().Alloc(n, "Bench::Block", high ? 1u : 0u);
    }
    static void* Aligned(u32 n, u32 a)
    {
        return KESTRA::GlobalAllocator::GetSingleton().Alloc(n, "Bench::Aligned", 0, a, 0);
    }
    static void Free(void* p) { KESTRA::GlobalAllocator::GetSingleton().Free(p, 0); }
};

// The C library's own allocator. Linking mimalloc's shared library replaces the
// process's malloc and free, and mimalloc exports the C library's internal entry
// points (__libc_malloc and the like) too; the C library's functions are looked
// up in libc.so.6 itself.
struct Glibc
{
    using MallocFn = void* (*)(std::size_t);
    using FreeFn = void (*)(void*);
    using MemalignFn = void* (*)(std::size_t, std::size_t);
    static inline MallocFn sMalloc = nullptr;
    static inline FreeFn sFree = nullptr;
    static inline MemalignFn sMemalign = nullptr;

    // False when the C library cannot be opened or lacks one of the functions.
    static bool Resolve()
    {
        void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!libc)
            libc = dlopen("libc.so.6", RTLD_NOW);
        if (!libc)
            return false;
        sMalloc = reinterpret_cast<MallocFn>(dlsym(libc, "malloc"));
        sFree = reinterpret_cast<FreeFn>(dlsym(libc, "free"));
        sMemalign = reinterpret_cast<MemalignFn>(dlsym(libc, "memalign"));
        return sMalloc && sFree && sMemalign &&
               reinterpret_cast<void*>(sMalloc) != reinterpret_cast<void*>(&mi_malloc) &&
               FromTheCLibrary(reinterpret_cast<void*>(sMalloc)) &&
               FromTheCLibrary(reinterpret_cast<void*>(sFree)) &&
               FromTheCLibrary(reinterpret_cast<void*>(sMemalign));
    }
    // The object file a function's code lies in, for the report.
    static const char* ObjectOf(void* fn)
    {
        Dl_info info{};
        return dladdr(fn, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "?";
    }
    static bool FromTheCLibrary(void* fn)
    {
        const std::string object = ObjectOf(fn);
        return object.size() >= 9 && object.compare(object.size() - 9, 9, "libc.so.6") == 0;
    }
    static void* Alloc(u32 n, bool) { return sMalloc(n); }
    static void* Aligned(u32 n, u32 a) { return sMemalign(a, n); }
    static void Free(void* p) { sFree(p); }
};

struct Mimalloc
{
    static void* Alloc(u32 n, bool) { return mi_malloc(n); }
    static void* Aligned(u32 n, u32 a) { return mi_malloc_aligned(n, a); }
    static void Free(void* p) { mi_free(p); }
};

void Touch(void* p)
{
    if (p)
        *static_cast<volatile u8*>(p) = 1;
}

// W1: random replace operations over live slots of 1-64 bytes.
template <class A> struct W1
{
    static void Run(benchmark::State& state)
    {
        constexpr std::size_t kSlots = 200000;
        const u64 kOps = BenchOps<u64>(20000000);
        for (auto _ : state)
        {
            HostArray<void*> slots(kSlots);
            Rng rng;
            for (std::size_t i = 0; i < kSlots; ++i)
                slots[i] = A::Alloc(1 + rng.Below(64), false);
            for (u64 op = 0; op < kOps; ++op)
            {
                const u32 i = rng.Below(kSlots);
                A::Free(slots[i]);
                slots[i] = A::Alloc(1 + rng.Below(64), false);
                Touch(slots[i]);
            }
            for (std::size_t i = 0; i < kSlots; ++i)
                A::Free(slots[i]);
        }
        state.counters["ops"] = static_cast<double>(kOps);
    }
};

u32 LogUniform(Rng& rng, double lo, double hi)
{
    const double u = static_cast<double>(rng.Next() >> 11) / 9007199254740992.0;
    return static_cast<u32>(lo * std::pow(hi / lo, u));
}

u32 g_LargestAfterW2 = 0;
u32 g_LargestAfterW2Live = 0;

// W2: log-uniform sizes of 16 B to 64 KiB, live set capped at 24 MiB, half the
// requests from the high end.
template <class A> struct W2
{
    static void Run(benchmark::State& state)
    {
        constexpr std::size_t kSlots = 8192;
        const u64 kOps = BenchOps<u64>(5000000);
        constexpr u64 kCap = 24u << 20;
        for (auto _ : state)
        {
            HostArray<void*> slots(kSlots);
            HostArray<u32> sizes(kSlots);
            u64 live = 0;
            Rng rng;
            for (u64 op = 0; op < kOps; ++op)
            {
                const u32 i = rng.Below(kSlots);
                if (slots[i])
                {
                    A::Free(slots[i]);
                    live -= sizes[i];
                    slots[i] = nullptr;
                }
                const u32 n = LogUniform(rng, 16, 65536);
                const bool high = (rng.Next() & 1) != 0;
                if (live + n <= kCap)
                {
                    slots[i] = A::Alloc(n, high);
                    sizes[i] = n;
                    live += n;
                    Touch(slots[i]);
                }
            }
            if constexpr (std::is_same_v<A, HeapDirect>)
                g_LargestAfterW2Live = HeapDirect::Heap()->GetLargestFreeBlock(false);
            for (std::size_t i = 0; i < kSlots; ++i)
                A::Free(slots[i]);
            if constexpr (std::is_same_v<A, HeapDirect>)
                g_LargestAfterW2 = HeapDirect::Heap()->GetLargestFreeBlock(false);
        }
        state.counters["ops"] = static_cast<double>(kOps);
    }
};

// W3: aligned requests of 32, 64 and 128 bytes' alignment.
template <class A> struct W3
{
    static void Run(benchmark::State& state)
    {
        constexpr std::size_t kSlots = 50000;
        const u64 kOps = BenchOps<u64>(2000000);
        static const u32 kAligns[3] = {32, 64, 128};
        for (auto _ : state)
        {
            HostArray<void*> slots(kSlots);
            Rng rng;
            for (u64 op = 0; op < kOps; ++op)
            {
                const u32 i = rng.Below(kSlots);
                A::Free(slots[i]);
                slots[i] = A::Aligned(1 + rng.Below(256), kAligns[rng.Below(3)]);
                Touch(slots[i]);
            }
            for (std::size_t i = 0; i < kSlots; ++i)
                A::Free(slots[i]);
        }
        state.counters["ops"] = static_cast<double>(kOps);
    }
};

// W4: stream buffers of 256 KiB to 2 MiB replaced among small-block traffic.
template <class A> struct W4
{
    static void Run(benchmark::State& state)
    {
        constexpr std::size_t kSlots = 100000;
        constexpr std::size_t kBuffers = 8;
        const u64 kOps = BenchOps<u64>(5000000);
        for (auto _ : state)
        {
            HostArray<void*> slots(kSlots);
            HostArray<void*> buffers(kBuffers);
            Rng rng;
            for (u64 op = 0; op < kOps; ++op)
            {
                if (op % 1000 == 0)
                {
                    const u32 b = rng.Below(kBuffers);
                    A::Free(buffers[b]);
                    buffers[b] = A::Alloc(LogUniform(rng, 256 * 1024, 2 * 1024 * 1024), false);
                    Touch(buffers[b]);
                    continue;
                }
                const u32 i = rng.Below(kSlots);
                A::Free(slots[i]);
                slots[i] = A::Alloc(1 + rng.Below(64), true);
                Touch(slots[i]);
            }
            for (std::size_t i = 0; i < kSlots; ++i)
                A::Free(slots[i]);
            for (std::size_t i = 0; i < kBuffers; ++i)
                A::Free(buffers[i]);
        }
        state.counters["ops"] = static_cast<double>(kOps);
    }
};

// Keeps the median real time (ns per operation) of every benchmark.
template <template <class> class W> void Register(const char* name)
{
    auto add = [&](const char* who, void (*fn)(benchmark::State&))
    {
        BenchCase(std::string(name) + "/" + who, fn, {.unit = benchmark::kMillisecond, .repetitions = 5})
            ->Iterations(1)
            ->ReportAggregatesOnly(true);
    };
    add("GeneralHeap", &W<HeapDirect>::Run);
    add("GlobalAllocator", &W<ViaGlobalAllocator>::Run);
    add("glibc", &W<Glibc>::Run);
    add("mimalloc", &W<Mimalloc>::Run);
}
} // namespace

int main(int argc, char** argv)
{
    // The repetitions of all benchmarks run interleaved in random order, so that
    // a change in the machine's load falls on every column alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (!Glibc::Resolve())
    {
        std::fprintf(stderr, "HeapBench: the C library's malloc and free cannot be found in libc.so.6\n");
        return 1;
    }
    std::printf("baseline glibc: malloc from %s, free from %s\n",
                Glibc::ObjectOf(reinterpret_cast<void*>(Glibc::sMalloc)),
                Glibc::ObjectOf(reinterpret_cast<void*>(Glibc::sFree)));
    Register<W1>("W1");
    Register<W2>("W2");
    Register<W3>("W3");
    Register<W4>("W4");
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nmedian ns/op:\n");
    for (const auto& [name, ns] : reporter.mNs)
        std::printf("  %-22s %8.2f\n", name.c_str(), ns);
    std::printf("largest free block after W2: %u bytes with its live set, %u bytes after it was freed\n",
                g_LargestAfterW2Live, g_LargestAfterW2);
    for (const char* w : {"W1", "W2", "W3", "W4"})
    {
        const std::string base(w);
        auto at = [&](const char* who)
        {
            auto it = reporter.mNs.find(base + "/" + who);
            return it == reporter.mNs.end() ? 0.0 : it->second;
        };
        for (const char* ours : {"GeneralHeap", "GlobalAllocator"})
        {
            if (at(ours) <= 0)
                continue;
            std::printf("speedup %s/%s_vs_glibc %.3f\n", w, ours, at("glibc") / at(ours));
            std::printf("speedup %s/%s_vs_mimalloc %.3f\n", w, ours, at("mimalloc") / at(ours));
        }
    }
    return 0;
}
