// Spline look-ups on a 50-point vector spline against their floors in the same
// run:
//   spline-fast / spline-pos: GetSplinePosFast and the remapped GetSplinePos at
//     10,000 increasing t against a hand-written Bernstein cubic over a plain
//     array of the same points;
//   spline-closest: GetClosestPoint against sampling every segment at steps of
//     0.1;
//   spline-tether: GetTetheredSplineT against the nearest of all tether samples.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchReporters.h"
#include "hybrids/spline/Spline.h"

namespace
{

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr u32 kPoints = 50;
constexpr u32 kSteps = 10000;

Spline g_Spline;
std::vector<cVector> g_Entries; // four per segment, as the spline lists them
// Shared by the closest-point and tether benchmarks and their floors, so both sides of a
// comparison answer the same 64 questions.
std::vector<cVector> g_Queries;

// Must run before the benchmarks, which read the three globals it fills and do not check them.
void Build()
{
    std::vector<cVector> points;
    for (u32 i = 0; i < kPoints; ++i)
    {
        // The points wind round a circle of radius 10 that moves 1 along x per point, so
        // successive turns do not lie on top of each other.
        const float a = 0.3f * static_cast<float>(i);
        points.emplace_back(10.0f * std::cos(a) + static_cast<float>(i), 0.5f * std::sin(3.0f * a),
                            10.0f * std::sin(a), 0.0f);
    }
    for (u32 i = 0; i < kPoints; ++i)
    {
        const cVector& p = points[i];
        const cVector prev = i > 0 ? points[i - 1] : p;
        const cVector next = i + 1 < kPoints ? points[i + 1] : p;
        // A sixth of the way between the neighbours gives the Bezier handles of a Catmull-Rom
        // curve. With neighbours at x = 0 and 12 and the point at 6, the controls lie at 4 and 8.
        // An end point stands in for its own missing neighbour, which shortens its handles.
        const cVector tangent = (next - prev) * (1.0f / 6.0f);
        g_Spline.AddPoint(new SplineNodeVector(p));
        g_Spline.AddInControl(new SplineNodeVector(p - tangent));
        g_Spline.AddOutControl(new SplineNodeVector(p + tangent));
    }
    g_Spline.FooBalicious();
    // Copies the positions out of the spline's nodes, so the floor evaluates the same curve from a
    // flat array without following pointers.
    for (const SplineNodeBase* node : g_Spline.m_PointsVec)
    {
        cVector p;
        node->GetPosition(p);
        g_Entries.push_back(p);
    }
    for (u32 i = 0; i < 64; ++i)
    {
        const float a = 0.37f * static_cast<float>(i);
        g_Queries.emplace_back(12.0f * std::cos(a) + static_cast<float>(i) * 0.7f, 1.0f, 11.0f * std::sin(a),
                               0.0f);
    }
    (void)g_Spline.GetTetheredSplineT(g_Queries[0], 1.0f, 0.0f); // the samples, made once
}

// One iteration is 10,000 look-ups, with t from 0 to 0.9999. The floor does the same batch, so the
// ratio of the times holds per look-up.
void BM_Fast(benchmark::State& state)
{
    for (auto _ : state)
    {
        cVector out(0, 0, 0, 0);
        for (u32 i = 0; i < kSteps; ++i)
        {
            g_Spline.GetSplinePosFast(static_cast<float>(i) / kSteps, out);
            benchmark::DoNotOptimize(out);
        }
    }
}

void BM_Pos(benchmark::State& state)
{
    // Made outside the loop so that constructing the node is not timed.
    SplineNodeVector node(cVector(0, 0, 0, 0));
    cVector orient;
    for (auto _ : state)
    {
        for (u32 i = 0; i < kSteps; ++i)
        {
            g_Spline.GetSplinePos(static_cast<float>(i) / kSteps, node, orient, false, true);
            benchmark::DoNotOptimize(node.point);
        }
    }
}

// Scales t to a segment number and a fraction within it. With 49 segments, t = 0.5 gives s = 24.5,
// so segment 24 at u = 0.5, which reads entries 96 to 99. t must not be negative, because s is
// cast to an unsigned integer.
cVector Bernstein(float t)
{
    const u32 segments = static_cast<u32>(g_Entries.size() / 4);
    const float s = t * static_cast<float>(segments);
    u32 k = static_cast<u32>(s);
    float u = s - static_cast<float>(k);
    // At t = 1 the segment number equals the count and would index past the array. The last
    // segment at u = 1 gives the curve's end point instead.
    if (k >= segments)
    {
        k = segments - 1;
        u = 1.0f;
    }
    const cVector* p = &g_Entries[4 * k];
    const float v = 1.0f - u;
    return p[0] * (v * v * v) + p[1] * (3.0f * u * v * v) + p[2] * (3.0f * u * u * v) + p[3] * (u * u * u);
}

void BM_Floor(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (u32 i = 0; i < kSteps; ++i)
            benchmark::DoNotOptimize(Bernstein(static_cast<float>(i) / kSteps));
    }
}

// Leaves out w, which is not part of the position.
float Distance(const cVector& a, const cVector& b)
{
    const cVector d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void BM_Closest(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const cVector& q : g_Queries)
            benchmark::DoNotOptimize(g_Spline.GetClosestPoint(q));
    }
}

void BM_ClosestBrute(benchmark::State& state)
{
    const float segments = static_cast<float>(g_Entries.size() / 4);
    for (auto _ : state)
    {
        for (const cVector& q : g_Queries)
        {
            float best = 1.0e12f;
            // Here s counts segments, so it is divided by their number to get the t that Bernstein
            // expects. With 49 segments that is about 490 samples per query.
            for (float s = 0.0f; s < segments; s += 0.1f)
                best = std::fmin(best, Distance(Bernstein(s / segments), q));
            benchmark::DoNotOptimize(best);
        }
    }
}

void BM_Tether(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const cVector& q : g_Queries)
            benchmark::DoNotOptimize(g_Spline.GetTetheredSplineT(q, 1.0f, 0.0f));
    }
}

void BM_TetherBrute(benchmark::State& state)
{
    // The spline's own samples, made by the GetTetheredSplineT call at the end of Build. Without
    // that call this list could be empty and the floor would measure nothing.
    const std::vector<cVector>& samples = g_Spline.m_TetherRefVec;
    for (auto _ : state)
    {
        for (const cVector& q : g_Queries)
        {
            float best = 1.0e30f;
            float t = 0.0f;
            for (const cVector& r : samples)
            {
                // Height differences are doubled, so they weigh four times as much once squared: 3
                // along x and 2 in height give 9 + 16 = 25. Squared distances are enough to find
                // the nearest, so no root is taken.
                const float dx = r.x - q.x, dy = 2.0f * (r.y - q.y), dz = r.z - q.z;
                const float d = dx * dx + dy * dy + dz * dz;
                if (d < best)
                {
                    best = d;
                    // Each sample carries its t in w. The strict comparison keeps the earlier
                    // sample when two are equally near.
                    t = r.w;
                }
            }
            benchmark::DoNotOptimize(t);
        }
    }
}

// The names must match those registered in main. Bernstein is the floor for both position
// look-ups.
const SpeedupComparison kComparisons[] = {
    {"spline-fast", "GetSplinePosFast", "Bernstein"},
    {"spline-pos", "GetSplinePos", "Bernstein"},
    {"spline-closest", "GetClosestPoint", "GetClosestPoint/brute"},
    {"spline-tether", "GetTetheredSplineT", "GetTetheredSplineT/brute"},
};

} // namespace

int main(int argc, char** argv)
{
    Build();
    BenchCase("GetSplinePosFast", BM_Fast, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("GetSplinePos", BM_Pos, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("Bernstein", BM_Floor, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("GetClosestPoint", BM_Closest, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("GetClosestPoint/brute", BM_ClosestBrute, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("GetTetheredSplineT", BM_Tether, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("GetTetheredSplineT/brute", BM_TetherBrute, {.minTime = kMinTime, .repetitions = kRepetitions});
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the floor's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
