// The render framework's hot paths against common baselines, in one run.
//
// slot_pool: a pool of 256 slots of 784 bytes (the model instances' pool)
// filled, half of it freed in a fixed random order and refilled, against the
// same pattern through glibc malloc/free and through
// std::pmr::unsynchronized_pool_resource.
// inview: the camera's sphere test and level-of-detail index over 10,000
// spheres, against the same early-exit five-plane test written with Eigen
// Vector4f.
// layermap: the frame's draw order of 143 layers in 32 groups, against a
// std::stable_sort of the same layers' keys.
// Ends with "speedup NAME X" lines (baseline time over ours).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <Eigen/Core>
#include <algorithm>
#include <cstdlib>
#include <memory_resource>
#include <random>
#include <string>
#include <vector>

#include "renderframework/Camera.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Memory/SlotAllocator.h"

namespace
{

constexpr double kMinTime = 0.2;
constexpr u32 kSlots = 256;
constexpr u32 kSlotSize = 784;
constexpr int kSpheres = 10000;

// Backs the pool with the host heap. The reference calls return a constant and count nothing,
// because the object lives on the stack of BM_SlotPool and is never deleted through them.
class HostAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    using ITaggedAllocator::Alloc;
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 16, 0); }
    void* Alloc(u32 size, const char*, u32, u32, u32) override
    {
        // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding: 784
        // stays 784, 785 becomes 800. The alignment passed in is ignored and 16 always used.
        return std::aligned_alloc(16, (size + 15) / 16 * 16);
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32) override { std::free(block); }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
};

// The fixed seed gives every case in the run the same order. Cutting a shuffled list of all
// indexes to its first half yields 128 distinct slots, so no block is released twice.
std::vector<u32> FreeOrder()
{
    std::vector<u32> order(kSlots);
    for (u32 i = 0; i < kSlots; ++i)
    {
        order[i] = i;
    }
    std::mt19937 random(7);
    std::shuffle(order.begin(), order.end(), random);
    order.resize(kSlots / 2);
    return order;
}

// Fill, free half in the fixed order, refill, free all.
template <typename AllocFn, typename FreeFn>
void Churn(benchmark::State& state, AllocFn alloc, FreeFn release)
{
    const std::vector<u32> order = FreeOrder();
    std::vector<void*> blocks(kSlots);
    for (auto _ : state)
    {
        for (u32 i = 0; i < kSlots; ++i)
        {
            blocks[i] = alloc();
        }
        for (const u32 i : order)
        {
            release(blocks[i]);
        }
        // Refills exactly the entries just freed, whose pointers are stale until now. Afterwards
        // all 256 are live again, so the last loop can release every one and leave the allocator
        // empty for the next iteration. One iteration makes 384 allocations and 384 releases.
        for (const u32 i : order)
        {
            blocks[i] = alloc();
        }
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks)
        {
            release(b);
        }
    }
}

void BM_SlotPool(benchmark::State& state)
{
    HostAllocator host;
    cSlotAllocator pool;
    // The capacity equals the most blocks Churn ever holds at once. Init and DeInit stay outside
    // the timed loop, and host is declared before the pool so that it outlives it.
    pool.Init("bench", kSlotSize, kSlots, &host, cSlotAllocator::SFB_HEAPALLOC);
    Churn(
        state, [&] { return pool.SlotAlloc(); }, [&](void* p) { pool.Free(p, 0); });
    pool.DeInit();
}

void BM_Malloc(benchmark::State& state)
{
    Churn(
        state, [] { return std::malloc(kSlotSize); }, [](void* p) { std::free(p); });
}

void BM_Pmr(benchmark::State& state)
{
    // Lives across all iterations, so blocks given back can be reused rather than fetched from
    // upstream again. Deallocation must repeat the size and alignment of the allocation.
    std::pmr::unsynchronized_pool_resource resource;
    Churn(
        state, [&] { return resource.allocate(kSlotSize, 16); },
        [&](void* p) { resource.deallocate(p, kSlotSize, 16); });
}

// Parallel arrays: r2[i] is the squared radius of the sphere at centres[i].
struct Spheres
{
    std::vector<cVector> centres;
    std::vector<float> r2;
};

const Spheres& TheSpheres()
{
    // Built once, on the first call, so both inview cases test the same spheres and neither times
    // their creation.
    static const Spheres spheres = []
    {
        Spheres s;
        std::mt19937 random(3);
        std::uniform_real_distribution<float> pos(-200.0f, 200.0f);
        std::uniform_real_distribution<float> radius(0.1f, 4.0f);
        for (int i = 0; i < kSpheres; ++i)
        {
            // Heights are squeezed to a fifth, so centres span -200 to 200 in x and z but only -40
            // to 40 in y.
            s.centres.emplace_back(pos(random), pos(random) * 0.2f, pos(random), 1.0f);
            const float r = radius(random);
            s.r2.push_back(r * r);
        }
        return s;
    }();
    return spheres;
}

cCamera TheCamera()
{
    cCamera c;
    c.mPos.Set(0.0f, 2.0f, 0.0f, 1.0f);
    c.mDir.Set(0.0f, 0.0f, 1.0f, 0.0f);
    c.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
    c.mSide.Set(1.0f, 0.0f, 0.0f, 0.0f);
    // Called after the position and the three perpendicular axes are set, and before the cases
    // read the planes and mLodScale2.
    c.Update();
    return c;
}

void BM_InView(benchmark::State& state)
{
    const cCamera camera = TheCamera();
    const Spheres& s = TheSpheres();
    for (auto _ : state)
    {
        unsigned long sum = 0;
        for (int i = 0; i < kSpheres; ++i)
        {
            if (camera.InView2(s.centres[i], s.r2[i]))
            {
                // The index is asked for only when the sphere is in view, as in the Eigen case.
                // Adding 1 lets a visible sphere at index 0 still change the sum.
                sum += camera.FindLODIndex(s.centres[i], s.r2[i], 0.01f, 4) + 1;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_InViewEigen(benchmark::State& state)
{
    const cCamera camera = TheCamera();
    const Spheres& s = TheSpheres();
    const cPlane* planes[5] = {&camera.mLeft, &camera.mRight, &camera.mTop, &camera.mBottom, &camera.mFront};
    Eigen::Vector4f eq[5];
    for (int p = 0; p < 5; ++p)
    {
        // With the offset as fourth component and 1 as the centre's, a single dot product gives
        // the signed distance to the plane.
        eq[p] =
            Eigen::Vector4f(planes[p]->normal.x, planes[p]->normal.y, planes[p]->normal.z, planes[p]->offset);
    }
    std::vector<Eigen::Vector4f> centres;
    for (const cVector& c : s.centres)
    {
        centres.emplace_back(c.x, c.y, c.z, 1.0f);
    }
    const Eigen::Vector4f eye(camera.mPos.x, camera.mPos.y, camera.mPos.z, 1.0f);
    const float scale = camera.mLodScale2;
    for (auto _ : state)
    {
        unsigned long sum = 0;
        for (int i = 0; i < kSpheres; ++i)
        {
            bool in = true;
            for (int p = 0; p < 5 && in; ++p)
            {
                // Multiplying by the absolute value squares the distance but keeps its sign, so
                // the squared radius serves without a root. With r2 = 4, d = -3 gives -9 < -4 and
                // the sphere is out; d = -1 gives -1 and it stays in, as does any positive d.
                const float d = eq[p].dot(centres[i]);
                in = !(d * std::abs(d) < -s.r2[i]);
            }
            if (in)
            {
                // Both vectors have 1 as fourth component, so it cancels and the result is the
                // plain squared distance.
                const float d2 = (centres[i] - eye).squaredNorm();
                const float f = scale * s.r2[i] / (0.01f * d2);
                // Clamped at zero before the cast, since converting a negative float to an
                // unsigned type is undefined. f = 0.3 gives 2.8 and index 2; f of 1 or more gives
                // index 0; f near 0 gives almost 4, and the min below holds the index at 3. The
                // 0.01 and the 4 repeat the arguments BM_InView passes.
                const float x = std::max(0.0f, 4.0f * (1.0f - f));
                sum += std::min(static_cast<unsigned long>(x), 3ul) + 1;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// 143 layers in 32 groups: every type, mixed offsets.
void FillLayers()
{
    LayerManager::Init();
    // Names the remaining group indexes, because the loop below asks for the name of every index
    // up to kMaxGroups.
    for (int g = 25; g < LayerManager::kMaxGroups; ++g)
    {
        LayerManager::RegisterGroup(("BENCH" + std::to_string(g)).c_str(), LayerManager::LT_NONE);
    }
    int made = 0;
    // i counts attempts and made counts layers: a refused registration moves on to the next
    // combination without adding to the total. The total is read back from the manager, so it
    // includes any layer already active after Init.
    for (int i = 0; made < 143; ++i)
    {
        LayerManager::LayerGroup* group = LayerManager::RegisterGroup(
            LayerManager::GetLayerGroupName(i % LayerManager::kMaxGroups), LayerManager::LT_NONE);
        const auto type = static_cast<LayerManager::LayerType>(i % 3);
        // Offsets run from -5 to 5 in scattered order: i = 0, 1, 2, 3 give -5, 2, -2, 5.
        if (group->RegisterLayer(static_cast<short>((i * 7) % 11 - 5), type) != LayerManager::kNoLayer)
        {
            made = LayerManager::GetActiveLayers();
        }
    }
}

void BM_LayerMapping(benchmark::State& state)
{
    FillLayers();
    for (auto _ : state)
    {
        LayerManager::UpdateLayerMapping();
        benchmark::DoNotOptimize(LayerManager::GetLayerRemap());
    }
}

// Flat copy of what the ordering needs, so the timed sort never touches LayerManager.
struct LayerKey
{
    int type;
    int group;
    int offset;
    u16 layer;
};

void BM_LayerStableSort(benchmark::State& state)
{
    // Starts with LayerManager::Init, so this case sorts the same layers whatever ran before it.
    FillLayers();
    std::vector<LayerKey> keys;
    // Keys are gathered in rising layer number, which the stable sort preserves between layers
    // equal in type, group and offset. Layers without a group are unused and left out.
    for (u16 l = 0; l < LayerManager::kAssignableLayers; ++l)
    {
        const LayerManager::LayerMap* m = LayerManager::GetLayerMap(l);
        if (m->group != nullptr)
        {
            keys.push_back({m->type, m->group->index, m->layer_offset, l});
        }
    }
    std::vector<LayerKey> work;
    signed char remap[LayerManager::kMaxLayers];
    for (auto _ : state)
    {
        // Each iteration needs the unsorted order back. The copy is timed too, though after the
        // first one it reuses the vector's storage.
        work = keys;
        std::stable_sort(work.begin(), work.end(),
                         [](const LayerKey& a, const LayerKey& b)
                         {
                             if (a.type != b.type)
                                 return a.type < b.type;
                             // Priority layers compare offset before group, the other types group
                             // before offset. Group 3 at offset -5 therefore precedes group 1 at
                             // offset 2 among priority layers and follows it elsewhere.
                             if (a.type == LayerManager::LT_PRIORITY && a.offset != b.offset)
                                 return a.offset < b.offset;
                             if (a.group != b.group)
                                 return a.group < b.group;
                             return a.offset < b.offset;
                         });
        for (size_t i = 0; i < work.size(); ++i)
        {
            // Keeps the low eight bits: a layer 200 would be stored as -56 and read back as 200
            // through u8.
            remap[i] = static_cast<signed char>(static_cast<u8>(work[i].layer));
        }
        benchmark::DoNotOptimize(remap);
    }
}

const SpeedupComparison kComparisons[] = {
    {"slot_vs_malloc", "slot_pool/ours", "slot_pool/malloc"},
    {"slot_vs_pmr", "slot_pool/ours", "slot_pool/pmr"},
    {"inview_vs_eigen", "inview/ours", "inview/eigen"},
    {"layermap_vs_stable_sort", "layermap/ours", "layermap/stable_sort"},
};

} // namespace

int main(int argc, char** argv)
{
    BenchCase("slot_pool/ours", BM_SlotPool, {.minTime = kMinTime});
    BenchCase("slot_pool/malloc", BM_Malloc, {.minTime = kMinTime});
    BenchCase("slot_pool/pmr", BM_Pmr, {.minTime = kMinTime});
    BenchCase("inview/ours", BM_InView, {.minTime = kMinTime});
    BenchCase("inview/eigen", BM_InViewEigen, {.minTime = kMinTime});
    BenchCase("layermap/ours", BM_LayerMapping, {.minTime = kMinTime});
    BenchCase("layermap/stable_sort", BM_LayerStableSort, {.minTime = kMinTime});

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // slot_pool/ours appears in two comparisons, so its one timing is set against both malloc and
    // the pmr pool.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
