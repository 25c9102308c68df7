// The UI movies' clips frame by frame.
//
// A frame over 1,000 clips: 300 playing sprites of 10 frames (each moves its
// shape every frame), 100 with an enterFrame clip action of a few
// instructions, 600 still: the level tick, the queued actions and the
// per-clip pass; the microseconds a frame are printed (goal: at most 500).
//
// The pass alone against a flat loop doing the same per-clip work (the
// visibility test, the pass's hooks given the parent's stage matrix, and the
// composed stage matrix) over the same clips from a std::vector: "speedup
// ui-clip-pass X".
//
// The seek back from the last frame of a 100-frame clip whose 50 depths
// change across its frames (25 replaced, 25 moved) to its first, against
// clearing its list and placing frame 0 from scratch: "speedup ui-seek-merge
// X".
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Render/KyvRenderingContext.h"

namespace
{
constexpr double kMinTime = 0.2;
constexpr u32 kPlaying = 300, kEntering = 100, kStill = 600;
constexpr u32 kSeekFrames = 100, kSeekDepths = 50;

struct World
{
    ScriptHarness harness;
    std::vector<KyvCIH*> clips; // every clip under the root, in list order
    KyvCIH* seek = nullptr;
};
World* s_World = nullptr;

KyvAsm::Control Moved(u32 depth, float x)
{
    KyvAsm::Control c = KyvAsm::Control::Place(depth, -1);
    c.flags = 1;
    c.hasMatrix = true;
    c.matrix[4] = x;
    return c;
}

KyvAsm::Control PlacedAt(u32 depth, s32 id, float x)
{
    KyvAsm::Control c = KyvAsm::Control::Place(depth, id);
    c.hasMatrix = true;
    c.matrix[4] = x;
    return c;
}

void Collect(KyvCIH* parent)
{
    for (KyvCIH* c = parent->FirstChild(); c; c = c->mpNext)
    {
        s_World->clips.push_back(c);
        Collect(c);
    }
}

void Start()
{
    if (s_World)
        return;
    KyvInitParmsT parms;
    parms.iMaxNewMovieClipsPerFrame = 2048;
    parms.iActionPoolSize = 1024;
    if (!StartRuntime(&parms, 1u << 22))
        std::abort();
    RecordingHost::Get().bKeepLogs = false;
    s_World = new World();
    KyvUpdate(0, KyvAnimLevel_ALL);
    // 1: the playing sprite, 2: a still sprite, 3: the seek sprite, 4: a shape.
    KyvAsm::Movie m = KyvAsm::NewMovie(5);
    m.characters[1].kind = KyvLayout::kSprite;
    for (u32 f = 0; f < 10; ++f)
        m.characters[1].frames.push_back({f == 0 ? PlacedAt(1, 4, 0.0f) : Moved(1, static_cast<float>(f))});
    m.characters[2].kind = KyvLayout::kSprite;
    m.characters[2].frames = {{PlacedAt(1, 4, 0.0f)}};
    m.characters[3].kind = KyvLayout::kSprite;
    KyvAsm::Frame first;
    for (u32 d = 1; d <= kSeekDepths; ++d)
        first.push_back(PlacedAt(d, 4, static_cast<float>(d)));
    first.push_back(KyvAsm::Control::DoAction("Stop\nEnd\n"));
    m.characters[3].frames.push_back(first);
    for (u32 f = 1; f < kSeekFrames; ++f)
    {
        const u32 replaced = 1 + f % (kSeekDepths / 2), moved = 1 + kSeekDepths / 2 + f % (kSeekDepths / 2);
        m.characters[3].frames.push_back({KyvAsm::Control::Remove(replaced),
                                          PlacedAt(replaced, 4, static_cast<float>(f)),
                                          Moved(moved, static_cast<float>(f))});
    }
    m.characters[4].kind = KyvLayout::kShape;
    KyvAsm::Frame frame;
    u32 depth = 1;
    for (u32 i = 0; i < kPlaying; ++i)
        frame.push_back(PlacedAt(depth++, 1, static_cast<float>(i)));
    for (u32 i = 0; i < kEntering; ++i)
    {
        KyvAsm::Control c = PlacedAt(depth++, 2, static_cast<float>(i));
        c.hasEvents = true;
        c.flags |= 128;
        c.events = {{0x2, 0, "Push 1 2\nAdd2\nPop\nEnd\n"}};
        frame.push_back(c);
    }
    for (u32 i = 0; i < kStill; ++i)
        frame.push_back(PlacedAt(depth++, 2, static_cast<float>(i)));
    KyvAsm::Control seek = PlacedAt(depth++, 3, 0.0f);
    seek.text = "seek";
    seek.flags |= 32;
    frame.push_back(seek);
    m.characters[0].frames = {frame};
    if (!s_World->harness.Load("clips", m))
        std::abort();
    ScriptHarness::Pump();
    KyvCIH* root = ScriptHarness::Clip(0);
    const JxStringC name("seek");
    KyvValue* v = root->Lookup(&name);
    if (!v || v->GetKind() != KyvVFT_CharacterInstHandle)
        std::abort();
    s_World->seek = static_cast<KyvCIH*>(v);
    Collect(root);
}

void BM_Frame(benchmark::State& state)
{
    Start();
    for (auto _ : state)
    {
        KyvTickLevels(KyvAnimLevel_ALL);
        KyvRunQueuedActions();
        KyvProcessClipPass(KyvAnimLevel_ALL);
    }
}

void BM_Pass(benchmark::State& state)
{
    Start();
    for (auto _ : state)
        KyvProcessClipPass(KyvAnimLevel_ALL);
}

// The same clips from a vector: the visibility test, the pass's hooks and the
// stage matrix composed from the parent's, kept per clip.
void BM_FlatPass(benchmark::State& state)
{
    Start();
    const std::vector<KyvCIH*>& clips = s_World->clips;
    std::vector<KyvMatrix> stage(clips.size());
    KyvMatrix root = ScriptHarness::Clip(0)->GetCharacterInst()->GetPositionMatrixConst();
    // Each clip's parent slot (parents come first), -1 under the root.
    std::vector<s32> parent(clips.size(), -1);
    std::unordered_map<const KyvCIH*, s32> slot;
    for (size_t i = 0; i < clips.size(); ++i)
    {
        slot[clips[i]] = static_cast<s32>(i);
        if (const auto it = slot.find(clips[i]->GetParent()); it != slot.end())
            parent[i] = it->second;
    }
    u32 visible = 0;
    for (auto _ : state)
    {
        KyvAnimationTarget::ClearBIL();
        for (size_t i = 0; i < clips.size(); ++i)
        {
            KyvCIH* clip = clips[i];
            const KyvCharacterInst* inst = clip->GetCharacterInst();
            if (!inst || !inst->GetIsVisible())
                continue;
            ++visible;
            KyvMatrix& above = parent[i] < 0 ? root : stage[static_cast<size_t>(parent[i])];
            visible += KyvCIH::ProcessCustomControls(clip, &above) |
                       KyvCIH::ProcessMaskMatricies(clip, &above) | KyvCIH::ProcessButtonState(clip, &above);
            KyvRenderingContext::multMatrix(above, inst->GetPositionMatrixConst(), stage[i]);
        }
        benchmark::DoNotOptimize(stage.data());
    }
    benchmark::DoNotOptimize(visible);
}

// Out of the timing: the clip to its last frame and the queued scripts run.
void Settle(KyvCIH* seek)
{
    seek->jumpToFrame(kSeekFrames - 1);
    KyvRunQueuedActions();
}

void BM_SeekMerge(benchmark::State& state)
{
    Start();
    KyvCIH* seek = s_World->seek;
    for (auto _ : state)
    {
        state.PauseTiming();
        Settle(seek);
        state.ResumeTiming();
        seek->jumpToFrame(0);
    }
    KyvRunQueuedActions();
}

void BM_SeekReplay(benchmark::State& state)
{
    Start();
    KyvCIH* seek = s_World->seek;
    for (auto _ : state)
    {
        state.PauseTiming();
        Settle(seek);
        state.ResumeTiming();
        seek->GetDisplayList()->clear(false);
        seek->SpriteInst()->mnFrame = -1;
        seek->jumpToFrame(0);
    }
    KyvRunQueuedActions();
}

const SpeedupComparison kComparisons[] = {
    {"ui-clip-pass", "pass/ours", "pass/flat-vector"},
    {"ui-seek-merge", "seek/merge", "seek/clear-and-replay"},
};

} // namespace

int main(int argc, char** argv)
{
    const BenchSettings settings{.unit = benchmark::kMicrosecond, .minTime = kMinTime, .repetitions = 5};
    BenchCase("frame/1000-clips", BM_Frame, settings);
    BenchCase("pass/ours", BM_Pass, settings);
    BenchCase("pass/flat-vector", BM_FlatPass, settings);
    BenchCase("seek/merge", BM_SeekMerge, settings);
    BenchCase("seek/clear-and-replay", BM_SeekReplay, settings);
    MedianReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    std::printf("frame: %.1f us a frame over %zu clips and shapes (%u playing, %u with enterFrame)\n",
                reporter.Ns("frame/1000-clips") / 1000.0, s_World ? s_World->clips.size() : size_t{0},
                kPlaying, kEntering);
    PrintSpeedups(reporter, kComparisons);
    if (s_World)
    {
        KyvShutdown(1);
        delete s_World;
        s_World = nullptr;
        StopRuntime();
    }
    return 0;
}
