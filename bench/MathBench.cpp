// The maths routines against plain code and the C library: the vector-list
// transform against a plain loop, the fast scalar functions against sqrtf, cosf
// and atanf, and the name hash's throughput. Prints the largest error of each fast
// function over [-4pi, 4pi] (measured outside the timed loops), then one ratio
// line "speedup NAME X" per comparison (baseline time over ours; above 1 means
// ours is faster).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "foundation/core/ElfHash.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/FloatArrayMath.h"

namespace
{

constexpr int kVectors = 1000000;
constexpr int kScalars = 4096;
constexpr int kNames = 100000;
constexpr double kFourPi = 4.0 * 3.14159265358979323846;
constexpr double kMinTime = 0.05; // seconds per benchmark

// Host memory for the workloads, so that the program's heaps are not involved.
template <class T> struct HostArray
{
    explicit HostArray(std::size_t n)
        : p(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64)))
    {
    }
    ~HostArray() { std::free(p); }
    HostArray(const HostArray&) = delete;
    HostArray& operator=(const HostArray&) = delete;
    T& operator[](std::size_t i) { return p[i]; }
    T* p;
};

struct Rng
{
    u32 s = 0x2545F491u;
    u32 Next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 8) * (1.0f / 16777216.0f); }
};

// The matrix lives in a global so neither loop can specialise on its values.
float g_Matrix[4][4] = {
    {0.8f, -0.6f, 0.0f, 0.0f}, {0.6f, 0.8f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.1f}, {3.0f, -2.0f, 5.0f, 1.0f}};

// The straightforward form: out_j = sum_i in_i * m[i][j], reading the matrix as
// it goes.
__attribute__((noinline)) void PlainMultiplyList44(const float m[4][4], const float* in, float* out,
                                                   int count)
{
    for (int n = 0; n < count; ++n)
        for (int j = 0; j < 4; ++j)
        {
            float s = in[4 * n] * m[0][j];
            for (int i = 1; i < 4; ++i)
                s += in[4 * n + i] * m[i][j];
            out[4 * n + j] = s;
        }
}

struct VectorData
{
    HostArray<float> in{4 * std::size_t(kVectors)};
    HostArray<float> out{4 * std::size_t(kVectors)};
    VectorData()
    {
        Rng rng;
        for (int i = 0; i < 4 * kVectors; ++i)
            in[i] = rng.Uniform(-100.0f, 100.0f);
    }
};

VectorData& Vectors()
{
    static VectorData d;
    return d;
}

template <bool Ours> void BM_MultiplyList44(benchmark::State& state)
{
    VectorData& d = Vectors();
    for (auto _ : state)
    {
        if constexpr (Ours)
            vec4flt_mat44fltMultiplyList44(g_Matrix, d.in.p, d.out.p, kVectors);
        else
            PlainMultiplyList44(g_Matrix, d.in.p, d.out.p, kVectors);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVectors);
}

float LibSqrt(float x)
{
    return std::sqrt(x);
}
float LibCos(float x)
{
    return std::cos(x);
}
float LibAtan(float x)
{
    return std::atan(x);
}

// Arguments spread over [-4pi, 4pi] ([0, 4pi] for the roots).
template <bool Positive> struct ScalarData
{
    HostArray<float> in{kScalars};
    HostArray<float> out{kScalars};
    ScalarData()
    {
        Rng rng;
        for (int i = 0; i < kScalars; ++i)
            in[i] = rng.Uniform(Positive ? 0.0f : -float(kFourPi), float(kFourPi));
    }
};

template <float (*F)(float), bool Positive> void BM_Scalar(benchmark::State& state)
{
    static ScalarData<Positive> d;
    for (auto _ : state)
    {
        for (int i = 0; i < kScalars; ++i)
            d.out[i] = F(d.in[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScalars);
}

struct NameData
{
    HostArray<char> text{std::size_t(kNames) * 41};
    HostArray<u32> start{kNames};
    std::size_t bytes = 0;
    NameData()
    {
        static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.";
        Rng rng;
        std::size_t at = 0;
        for (int n = 0; n < kNames; ++n)
        {
            const u32 len = 8 + rng.Next() % 33;
            start[n] = u32(at);
            for (u32 i = 0; i < len; ++i)
                text[at++] = kAlphabet[rng.Next() % (sizeof(kAlphabet) - 1)];
            text[at++] = 0;
            bytes += len;
        }
    }
};

void BM_BuildHash(benchmark::State& state)
{
    static NameData d;
    for (auto _ : state)
    {
        u32 acc = 0;
        for (int n = 0; n < kNames; ++n)
            acc ^= ELFHASH::BuildHash(d.text.p + d.start[n], 0, 0);
        benchmark::DoNotOptimize(acc);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(d.bytes));
    state.SetItemsProcessed(state.iterations() * kNames);
}

// Records the real time of every run and passes it on to the console.
// Largest absolute error of f against the double-precision reference over [lo, hi].
template <typename F, typename R> double MaxError(F f, R ref, double lo, double hi)
{
    constexpr int kSamples = 2000000;
    double worst = 0.0;
    for (int i = 0; i <= kSamples; ++i)
    {
        const float x = float(lo + (hi - lo) * i / kSamples);
        worst = std::fmax(worst, std::fabs(double(f(x)) - ref(double(x))));
    }
    return worst;
}

void PrintErrors()
{
    const auto refSqrt = [](double x) { return std::sqrt(x); };
    const auto refCos = [](double x) { return std::cos(x); };
    const auto refAtan = [](double x) { return std::atan(x); };
    std::printf("max error qsqrtf over [0, 4pi]: %.3g (sqrtf %.3g)\n",
                MaxError(qsqrtf, refSqrt, 0.0, kFourPi), MaxError(LibSqrt, refSqrt, 0.0, kFourPi));
    std::printf("max error qcosf over [-4pi, 4pi]: %.3g (cosf %.3g)\n",
                MaxError(qcosf, refCos, -kFourPi, kFourPi), MaxError(LibCos, refCos, -kFourPi, kFourPi));
    std::printf("max error qatanf over [-4pi, 4pi]: %.3g (atanf %.3g)\n",
                MaxError(qatanf, refAtan, -kFourPi, kFourPi), MaxError(LibAtan, refAtan, -kFourPi, kFourPi));
}

const SpeedupComparison kComparisons[] = {
    {"vec4flt_mat44fltMultiplyList44", "MultiplyList44/ours", "MultiplyList44/plain_loop"},
    {"qsqrtf", "qsqrtf", "sqrtf"},
    {"qcosf", "qcosf", "cosf"},
    {"qatanf", "qatanf", "atanf"},
};

} // namespace

int main(int argc, char** argv)
{
    BenchCase("MultiplyList44/ours", BM_MultiplyList44<true>,
              {.unit = benchmark::kMicrosecond, .minTime = kMinTime});
    BenchCase("MultiplyList44/plain_loop", BM_MultiplyList44<false>,
              {.unit = benchmark::kMicrosecond, .minTime = kMinTime});
    BenchCase("qsqrtf", BM_Scalar<qsqrtf, true>, {.minTime = kMinTime});
    BenchCase("sqrtf", BM_Scalar<LibSqrt, true>, {.minTime = kMinTime});
    BenchCase("qcosf", BM_Scalar<qcosf, false>, {.minTime = kMinTime});
    BenchCase("cosf", BM_Scalar<LibCos, false>, {.minTime = kMinTime});
    BenchCase("qatanf", BM_Scalar<qatanf, false>, {.minTime = kMinTime});
    BenchCase("atanf", BM_Scalar<LibAtan, false>, {.minTime = kMinTime});
    BenchCase("ELFHASH::BuildHash/100000_names", BM_BuildHash,
              {.unit = benchmark::kMicrosecond, .minTime = kMinTime});

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;

    PrintErrors();
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
