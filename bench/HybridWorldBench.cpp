// The spatial index and the navigation ray cast against their floors in the
// same run:
//   spatial-rebuild: the enabled index's rebuild over 2,000 objects that all
//     move each time, against a std::sort of the same positions by cell index;
//   spatial-sphere: a sphere query of radius 5 in a +-80 extent against a
//     brute-force distance test over all 2,000 objects;
//   navray-steep / navray-shallow: NavigationManager::RayCast on a 5,000-
//     triangle static mesh against a plain RayToTriangleIntersection loop over
//     every triangle (the same image reads, first hit wins), for a vertical and
//     a shallow ray.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "bench/BenchReporters.h"
#include "foundation/math/Geometry.h"
#include "hybrids/HybridManager.h"
#include "hybrids/NavigationManager.h"
#include "hybrids/SpatialIndex.h"
#include "tools/writers/NavDataWriter.h"

namespace
{

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr u32 kObjects = 2000;

// Held by pointer so that an object keeps its address: the manager's active list and the floor's
// sort array both store raw Hybrid pointers.
std::vector<std::unique_ptr<Hybrid>> g_Objects;
// Two sets of positions for the same objects. The rebuild cases switch between them, and the
// sphere cases place the objects by set 0 and take their query centres from set 1.
std::vector<cVector> g_Positions[2];
// The registered navigation is looked up by this buffer's address, so the vector must not be
// changed or moved after Build.
std::vector<u8> g_Mesh;
const NavigationSlot* g_pSlot = nullptr;

// Links the objects into the active list, brings the index up and registers the mesh. It must run
// before the cases, which use g_Objects and g_pSlot unchecked.
void Build()
{
    // A fixed seed gives the same positions on each run, so results can be compared between runs.
    std::mt19937 random(58);
    std::uniform_real_distribution<f32> coordinate(-80.0f, 80.0f);
    for (std::vector<cVector>& positions : g_Positions)
    {
        for (u32 i = 0; i < kObjects; ++i)
            positions.emplace_back(coordinate(random), 0.0f, coordinate(random), 1.0f);
    }
    for (u32 i = 0; i < kObjects; ++i)
    {
        g_Objects.push_back(std::make_unique<Hybrid>());
        g_Objects.back()->mPosition.wa = g_Positions[0][i];
        HybridManager::HybridLink(g_Objects.back().get(), &gHybridManager.mpActiveHybrids);
    }
    (void)gSpatialIndex.Init();
    gSpatialIndex.SetEnabledForHost(true);
    (void)gSpatialIndex.SimUpdate(cTime(0));
    (void)gSpatialIndex.SimUpdate(cTime(0));

    // Unit squares: a reach of 1 (100 hundredths) holds every point of a triangle.
    NavDataWriter::Mesh mesh = NavDataWriter::Grid(0, 0, 1, 50, 0);
    // The reach is set before Write turns the mesh into the image. The grid of 50 by 50 squares,
    // two triangles each, gives the 5,000 triangles.
    for (NavDataWriter::Triangle& triangle : mesh.mTriangles)
        triangle.mMaxRadius = 100;
    g_Mesh = NavDataWriter::Write(mesh);
    // A result other than null means the registration failed. The ray cases would have nothing to
    // work on, so the program stops.
    if (gNavManager.RegisterNavigation(0, 1, false, 0.5f, 1.0f, 1.0f, "bench", g_Mesh.data(),
                                       static_cast<u32>(g_Mesh.size())) != nullptr)
        std::abort();
    g_pSlot = &gNavManager.GetSlot(static_cast<u32>(gNavManager.FindSlotIndex(g_Mesh.data())));
}

// Changes the positions only. The index still reflects the old ones until its next SimUpdate.
void MoveAll(u32 set)
{
    for (u32 i = 0; i < kObjects; ++i)
        g_Objects[i]->mPosition.wa = g_Positions[set][i];
}

void BM_Rebuild(benchmark::State& state, bool)
{
    u32 set = 0;
    for (auto _ : state)
    {
        // Flips between 1 and 0, so each iteration moves the objects to the other set. MoveAll is
        // timed here and in the floor alike.
        set ^= 1;
        MoveAll(set);
        (void)gSpatialIndex.SimUpdate(cTime(0));
        benchmark::DoNotOptimize(gSpatialIndex.GetCellHead(2080));
    }
}

void BM_RebuildSort(benchmark::State& state, bool)
{
    std::vector<std::pair<long, Hybrid*>> cells(kObjects);
    u32 set = 0;
    const cBound bounds = gSpatialIndex.GetCurrentBounds();
    // Cells per unit of length, for 64 cells along each axis. With bounds from -80 to 80 this is
    // 0.4, so x = 10 falls in cell 90 * 0.4 = 36.
    const f32 recipX = 64.0f / (bounds.max.x - bounds.min.x);
    const f32 recipZ = 64.0f / (bounds.max.z - bounds.min.z);
    for (auto _ : state)
    {
        set ^= 1;
        MoveAll(set);
        for (u32 i = 0; i < kObjects; ++i)
        {
            const cVector& p = g_Objects[i]->mPosition.wa;
            // A point on the upper bound comes out as 64 and is held at 63, so the index stays
            // inside the grid.
            long x = std::clamp(static_cast<long>((p.x - bounds.min.x) * recipX), 0L, 63L);
            long z = std::clamp(static_cast<long>((p.z - bounds.min.z) * recipZ), 0L, 63L);
            // Column and row make one number: x = 36 and z = 5 give 36 * 64 + 5 = 2309. Objects in
            // the same cell are then ordered by their pointer.
            cells[i] = {x * 64 + z, g_Objects[i].get()};
        }
        std::sort(cells.begin(), cells.end());
        benchmark::DoNotOptimize(cells.data());
    }
}

void BM_Sphere(benchmark::State& state, bool)
{
    // An earlier case may have left the objects at either set, so they are put back to set 0 and
    // the index is updated to match before timing.
    MoveAll(0);
    (void)gSpatialIndex.SimUpdate(cTime(0));
    u32 q = 0;
    for (auto _ : state)
    {
        // Walks through the centres and starts over after 2,000 queries. BM_SphereBrute takes them
        // in the same order.
        const cVector& centre = g_Positions[1][q++ % kObjects];
        u32 found = 0;
        SphereSpatialIterator it(centre, 5.0f, -1, -1, -1, false);
        for (Hybrid* h = it.Get(); h != nullptr; h = it.Next())
            ++found;
        benchmark::DoNotOptimize(found);
    }
}

void BM_SphereBrute(benchmark::State& state, bool)
{
    MoveAll(0);
    u32 q = 0;
    for (auto _ : state)
    {
        const cVector& centre = g_Positions[1][q++ % kObjects];
        u32 found = 0;
        for (const std::unique_ptr<Hybrid>& h : g_Objects)
        {
            const cVector d = h->mPosition.wa - centre;
            // Compares squared lengths, 25 being 5 * 5, which saves a square root per object. Both
            // points have w = 1, so w adds nothing to the difference.
            found += d % d < 25.0f ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

NavRayData Ray(bool steep)
{
    NavRayData ray;
    // Clearing comes first, as it would otherwise be free to wipe the end points set below.
    NavigationManager::ClearNavRayData(ray);
    ray.m_p1 = steep ? cVector(41.3f, 2, 37.6f) : cVector(1.3f, 1, 2.6f);
    // The steep ray drops straight down through y = 0. The shallow one falls 1.2 over its length
    // and passes y = 0 after 1 / 1.2, about 83 percent of the way, near x = 38.7, z = 40.4.
    ray.m_p2 = steep ? cVector(41.3f, -2, 37.6f) : cVector(46.2f, -0.2f, 47.9f);
    return ray;
}

void BM_Ray(benchmark::State& state, bool steep)
{
    // One ray record is used for all casts and is not cleared between them.
    NavRayData ray = Ray(steep);
    for (auto _ : state)
        benchmark::DoNotOptimize(gNavManager.RayCast(0, ray));
}

void BM_RayLoop(benchmark::State& state, bool steep)
{
    const NavRayData ray = Ray(steep);
    const cVector d = ray.m_p2 - ray.m_p1;
    // Length and unit direction are worked out once outside the timing. The end points from Ray
    // differ, so the division is never by zero.
    const f32 length = std::sqrt(d % d);
    const cVector dir = d * (1.0f / length);
    for (auto _ : state)
    {
        long found = -1;
        // Ends at the first triangle hit in storage order, so the cost depends on how far into the
        // mesh that triangle lies; a miss would read them all.
        for (u32 t = 0; t < g_pSlot->m_Layout.mTriangles && found == -1; ++t)
        {
            const NavData::Triangle triangle = g_pSlot->TriangleAt(t);
            cVector hit;
            if (RayToTriangleIntersection(g_pSlot->VertexAt(static_cast<u32>(triangle.Vertex(0))),
                                          g_pSlot->VertexAt(static_cast<u32>(triangle.Vertex(1))),
                                          g_pSlot->VertexAt(static_cast<u32>(triangle.Vertex(2))), ray.m_p1,
                                          ray.m_p1, dir, length, hit))
                found = static_cast<long>(triangle.Id());
        }
        benchmark::DoNotOptimize(found);
    }
}

const SpeedupComparison kComparisons[] = {
    {"spatial-rebuild", "SpatialIndex::SimUpdate", "std::sort"},
    {"spatial-sphere", "SphereSpatialIterator", "SphereSpatialIterator/brute"},
    {"navray-steep", "RayCast/steep", "RayToTriangleIntersection/steep"},
    {"navray-shallow", "RayCast/shallow", "RayToTriangleIntersection/shallow"},
};

} // namespace

int main(int argc, char** argv)
{
    Build();
    // Wraps a case function and its flag into the one-argument form BenchCase is given. Only the
    // two ray functions use the flag; the others take it to share the signature.
    const auto add = [](const char* name, void (*fn)(benchmark::State&, bool), bool steep)
    {
        BenchCase(name, [fn, steep](benchmark::State& state) { fn(state, steep); },
                  {.minTime = kMinTime, .repetitions = kRepetitions});
    };
    add("SpatialIndex::SimUpdate", BM_Rebuild, false);
    add("std::sort", BM_RebuildSort, false);
    add("SphereSpatialIterator", BM_Sphere, false);
    add("SphereSpatialIterator/brute", BM_SphereBrute, false);
    add("RayCast/steep", BM_Ray, true);
    add("RayToTriangleIntersection/steep", BM_RayLoop, true);
    add("RayCast/shallow", BM_Ray, false);
    add("RayToTriangleIntersection/shallow", BM_RayLoop, false);
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the floor's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
