// The render-data bridge against plain code on the same data, in one run.
//
// pruvo_frame: one frame of 500 variables (cMatrix, sCameraUpdate and U32 in
// turn): one write each, then one read between the two newest samples, through
// writers and readers made once. The baseline does the same job without the
// tree: a std::unordered_map<u32, record> look-up, a memcpy of the sample and a
// plain lerp of the same data into the output.
// skinlerp: cSkinBonesInterpolator::Lerp of 150 bones against an Eigen array
// lerp (1 - w) a + w b of the same 2,400 floats, and a memcpy of the 9,728
// bytes, the floor no blend can beat.
// Ends with "speedup NAME X" lines (baseline time over ours).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <Eigen/Core>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/memory/TarskSmallAlloc.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoDefaultTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"

namespace
{

// Dealt out by i % 3, this makes 167 matrices, 167 camera updates and 166 integers.
constexpr int kVars = 500;
constexpr double kMinTime = 0.2;

// Host memory for both of the bridge's heaps.
class HostAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 16, 0); }
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 4 become 112 bytes at alignment 16. The alignment has to be a power
    // of two.
    void* Alloc(u32 size, const char*, u32, u32 align, u32) override
    {
        const u32 a = align < 16 ? 16 : align;
        return std::aligned_alloc(a, (size + a - 1) / a * a);
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32) override { std::free(block); }
    // The count is a constant because the allocator is a local of BM_PruvoFrame: its scope ends
    // its life, and Release never deletes it.
    int AddRef() override { return 1; }
    int Release() override { return 1; }
};

struct Kind
{
    const char* type;
    u32 size;
};

// The order matters: i % 3 picks the row here and is also stored as Record::kind, which PlainLerp
// tests by number.
const Kind kKinds[3] = {{"cMatrix", 64}, {"sCameraUpdate", 96}, {"U32", 4}};

// A slot is as large as the largest kind, 96 bytes; smaller kinds use only its front.
alignas(64) u8 g_Samples[kVars][96];
alignas(64) u8 g_Out[kVars][96];

// Float f of variable i is i + f / 4, so variable 3 holds 3.5 at float 2. The U32 variables get
// the bit pattern of a float and blend it as an integer. The samples stay the same from frame to
// frame; only their times move on.
void FillSamples()
{
    for (int i = 0; i < kVars; ++i)
        for (int f = 0; f < 24; ++f)
        {
            const f32 v = f32(i) + 0.25f * f32(f);
            std::memcpy(&g_Samples[i][4 * f], &v, 4);
        }
}

// The library may call this function several times while it looks for an iteration count, so each
// call sets the bridge up from nothing and takes it down again, all outside the timed loop.
void BM_PruvoFrame(benchmark::State& state)
{
    HostAllocator host;
    TarskSmallAlloc::Init(&host, 65536, 4096);
    PRUVO::AppInit(&host);
    cPruvoDefaultTypes::Init(&host);
    nRenderFrameWorkTypes::Register();
    std::vector<cPruvoWriter*> writers;
    std::vector<cPruvoReader*> readers;
    for (int i = 0; i < kVars; ++i)
    {
        const Kind& k = kKinds[i % 3];
        // Ten variables share a node: 0 to 9 go under Bench/Node0, and the 500 fill 50 nodes.
        const std::string node = "Bench/Node" + std::to_string(i / 10);
        const std::string var = "Var" + std::to_string(i);
        writers.push_back(
            PRUVO::WriterCreate(nullptr, node.c_str(), var.c_str(), k.type, cTime(1), k.size, true, false));
        readers.push_back(PRUVO::ReaderCreate(nullptr, node.c_str(), var.c_str(), k.type, cTime(1), k.size));
    }
    FillSamples();
    // Writes fall on even times and reads one tick earlier. The second frame writes at 12 and
    // reads at 11, halfway between the samples of 10 and 12. The first reads at 9, before its only
    // sample.
    u32 t = 10;
    for (auto _ : state)
    {
        for (int i = 0; i < kVars; ++i)
            PRUVO::WriterUpdate(writers[i], g_Samples[i], cTime(t));
        for (int i = 0; i < kVars; ++i)
            PRUVO::ReaderUpdate(readers[i], g_Out[i], cTime(t - 1));
        benchmark::DoNotOptimize(g_Out);
        t += 2;
    }
    // Handles go first, then the types, the bridge and the small allocator, the reverse of the
    // set-up, since each layer was started on top of the one before.
    for (int i = 0; i < kVars; ++i)
    {
        PRUVO::ReaderDestroy(readers[i], cTime(1));
        PRUVO::WriterDestroy(writers[i], cTime(1));
    }
    nRenderFrameWorkTypes::UnRegister();
    cPruvoDefaultTypes::DeInit();
    PRUVO::AppDeInit();
    TarskSmallAlloc::DeInit();
}

// A two-sample history. index names the slot to be written next; as it flips after each write, it
// also names the older sample when the frame is read.
struct Record
{
    u32 kind;
    u32 size;
    u32 index;
    s32 times[2];
    alignas(16) u8 data[2][96];
};

void PlainLerp(const Record& r, f32 w, u8* out)
{
    const u8* a = r.data[r.index];
    const u8* b = r.data[r.index ^ 1];
    if (r.kind == 2)
    {
        u32 x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        // The difference is taken as signed so that falling values blend too: from 10 to 4 at w =
        // 0.5 it is -6, half of it is -3, and the result is 7. The product is cut towards zero.
        const u32 v = x + u32(s32(w * f32(s32(y - x))));
        std::memcpy(out, &v, 4);
        return;
    }
    // A matrix blends all 16 floats. A camera update blends 21, or 84 bytes, and its last 12 bytes
    // are copied unblended from the older sample below.
    const u32 floats = r.kind == 0 ? 16 : 21;
    f32 fa[24], fb[24];
    std::memcpy(fa, a, 4 * floats);
    std::memcpy(fb, b, 4 * floats);
    for (u32 f = 0; f < floats; ++f)
        fa[f] = fa[f] + w * (fb[f] - fa[f]);
    std::memcpy(out, fa, 4 * floats);
    if (r.kind == 1)
        std::memcpy(out + 84, a + 84, 12);
}

void BM_UnorderedMapFrame(benchmark::State& state)
{
    std::unordered_map<u32, Record> map;
    std::vector<u32> keys;
    for (int i = 0; i < kVars; ++i)
    {
        // Multiplying by an odd number modulo 2^32 is one-to-one, so the 500 keys are distinct and
        // no emplace is turned away. The look-ups below therefore use the result of find
        // unchecked.
        const u32 key = 0x9E3779B1u * u32(i + 1);
        keys.push_back(key);
        Record r{};
        r.kind = u32(i % 3);
        r.size = kKinds[i % 3].size;
        map.emplace(key, r);
    }
    FillSamples();
    s32 t = 10;
    for (auto _ : state)
    {
        for (int i = 0; i < kVars; ++i)
        {
            Record& r = map.find(keys[i])->second;
            std::memcpy(r.data[r.index], g_Samples[i], r.size);
            r.times[r.index] = t;
            r.index ^= 1;
        }
        for (int i = 0; i < kVars; ++i)
        {
            const Record& r = map.find(keys[i])->second;
            const s32 older = r.times[r.index], newer = r.times[r.index ^ 1];
            // With samples at 10 and 12 and t = 12, w is (11 - 10) / 2 = 0.5. In the first frame
            // the unwritten slot counts as a zero sample at time 0, giving w = 9 / 10. Equal times
            // would divide by zero, hence the test.
            f32 w = newer == older ? 0.0f : f32(t - 1 - older) / f32(newer - older);
            w = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
            PlainLerp(r, w, g_Out[i]);
        }
        benchmark::DoNotOptimize(g_Out);
        t += 2;
    }
}

struct SkinData
{
    SkinData()
    {
        for (int s = 0; s < 2; ++s)
        {
            sample[s].mCount = cSkinBones::kMaxBones;
            // The bones are filled as one run of floats, 16 for each of 150 bones. Sample 1 is
            // -0.5 times sample 0: float 10 is 5 and -2.5, which blend to 2.75 at w = 0.3.
            f32* f = &sample[s].mBones[0].xa.x;
            for (int i = 0; i < 2400; ++i)
                f[i] = f32(i % 97) * (s == 0 ? 0.5f : -0.25f);
        }
    }
    alignas(64) cSkinBones sample[2];
    alignas(64) cSkinBones out;
};

// Points at a local of main, set before the benchmarks run and valid until main returns.
SkinData* g_Skin = nullptr;

void BM_SkinLerp(benchmark::State& state)
{
    const cSkinBonesInterpolator lerp;
    f32 w = 0.3f;
    for (auto _ : state)
    {
        lerp.Lerp(nullptr, &g_Skin->sample[0], &g_Skin->sample[1], w, &g_Skin->out, sizeof(cSkinBones));
        benchmark::DoNotOptimize(g_Skin->out);
        // The weight climbs by 0.01 until it passes 0.9 and then restarts at 0.1, so it is no
        // constant the compiler could fold. BM_EigenLerp steps it the same way.
        w = w > 0.9f ? 0.1f : w + 0.01f;
    }
}

void BM_EigenLerp(benchmark::State& state)
{
    // The maps are views on the same samples and output as BM_SkinLerp uses, so nothing is copied
    // in or out, and the assignment in the loop evaluates the whole expression in one pass without
    // a temporary.
    Eigen::Map<const Eigen::ArrayXf> a(&g_Skin->sample[0].mBones[0].xa.x, 2400);
    Eigen::Map<const Eigen::ArrayXf> b(&g_Skin->sample[1].mBones[0].xa.x, 2400);
    Eigen::Map<Eigen::ArrayXf> out(&g_Skin->out.mBones[0].xa.x, 2400);
    f32 w = 0.3f;
    for (auto _ : state)
    {
        out = (1.0f - w) * a + w * b;
        benchmark::DoNotOptimize(g_Skin->out);
        w = w > 0.9f ? 0.1f : w + 0.01f;
    }
}

void BM_SkinMemcpy(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Copies the whole struct, 128 bytes more than the 2,400 floats.
        std::memcpy(&g_Skin->out, &g_Skin->sample[0], sizeof(cSkinBones));
        benchmark::DoNotOptimize(g_Skin->out);
    }
}

// The strings must match the names given to BenchCase in main; skinlerp/ours serves two rows.
const SpeedupComparison kComparisons[] = {
    {"pruvo_frame_vs_unordered_map", "pruvo_frame/ours", "pruvo_frame/unordered_map"},
    {"skinlerp_vs_eigen", "skinlerp/ours", "skinlerp/eigen"},
    {"skinlerp_vs_memcpy", "skinlerp/ours", "skinlerp/memcpy"},
};

} // namespace

int main(int argc, char** argv)
{
    SkinData skin;
    g_Skin = &skin;
    BenchCase("pruvo_frame/ours", BM_PruvoFrame, {.unit = benchmark::kMicrosecond, .minTime = kMinTime});
    BenchCase("pruvo_frame/unordered_map", BM_UnorderedMapFrame,
              {.unit = benchmark::kMicrosecond, .minTime = kMinTime});
    BenchCase("skinlerp/ours", BM_SkinLerp, {.minTime = kMinTime});
    BenchCase("skinlerp/eigen", BM_EigenLerp, {.minTime = kMinTime});
    BenchCase("skinlerp/memcpy", BM_SkinMemcpy, {.minTime = kMinTime});

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
