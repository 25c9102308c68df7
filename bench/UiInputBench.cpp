// The UI movies' input.
//
// The hit test: GetButton over 256 listed buttons with 16-triangle meshes at
// random pointer positions, against a brute-force loop over the same
// triangles transformed once (PointInTri over a flat array, last button
// first): "speedup ui-hit-test X" (the loop's time over ours).
//
// The routing: 64 queued pointer and button words a frame routed into an
// input set of 512 clips with press handlers, the handlers run; the
// microseconds a frame are printed.
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{
constexpr double kMinTime = 0.2;
constexpr u32 kButtons = 256;
constexpr u32 kTriangles = 16;
constexpr u32 kClips = 512;
constexpr u32 kWordsPerFrame = 64;
constexpr u32 kPoints = 1024;

// A fan of 16 triangles round a 40 x 40 square's centre.
void Mesh(KyvAsm::Character& b)
{
    b.vertices = {20, 20};
    for (u32 k = 0; k < kTriangles; ++k)
    {
        const u32 side = k / 4, step = k % 4;
        const float t = 10.0f * static_cast<float>(step);
        // The 16 rim points go round the outline ten units apart, each side beginning at the
        // corner where the last one ended. Point 5 is side 1, step 1, so (40, 10); point 13 is
        // side 3, step 1, so (0, 30).
        const float pts[4][2] = {{t, 0}, {40, t}, {40 - t, 40}, {0, 40 - t}};
        b.vertices.push_back(pts[side][0]);
        b.vertices.push_back(pts[side][1]);
    }
    for (u32 k = 0; k < kTriangles; ++k)
    {
        b.indices.push_back(0);
        b.indices.push_back(static_cast<u16>(1 + k));
        // The modulo closes the fan: triangle 15 joins vertices 0, 16 and 1.
        b.indices.push_back(static_cast<u16>(1 + (k + 1) % kTriangles));
    }
}

struct World
{
    ScriptHarness harness;
    std::vector<float> flat; // per button, per triangle, three transformed corners
    std::vector<std::pair<int, int>> points;
    u32 calls = 0;
};
// Made by the first Start and shared by the three benchmarks; still null in main when a name
// filter let none of them run.
World* s_World = nullptr;

KyvValue* Pressed(KyvValue*, int)
{
    ++s_World->calls;
    return nullptr;
}

// Each benchmark calls this before its timed loop, and only the first call builds anything.
// s_World has to exist before the buttons are placed, because their triangles are stored in it as
// they are made.
void Start()
{
    if (s_World)
        return;
    if (!StartRuntime(nullptr, 1u << 20))
        std::abort();
    s_World = new World();
    KyvUpdate(0, KyvAnimLevel_ALL);
    KyvAsm::Movie m = KyvAsm::NewMovie(3);
    m.width = 640;
    m.height = 480;
    m.characters[1].kind = KyvLayout::kShape;
    KyvAsm::Character& b = m.characters[2];
    b.kind = KyvLayout::kButton;
    Mesh(b);
    KyvAsm::ButtonRecord shown, hit;
    shown.states = 7;
    shown.character = 1;
    hit.states = 8;
    hit.character = 1;
    b.buttonRecords = {shown, hit};
    std::mt19937 random(7);
    // Offsets stop 40 short of the 640 x 480 stage, the size of a button, so that each button lies
    // inside it.
    std::uniform_real_distribution<float> x(0, 600), y(0, 440);
    KyvAsm::Frame frame;
    for (u32 i = 0; i < kButtons; ++i)
    {
        KyvAsm::Control c = KyvAsm::Control::Place(i + 1, 2);
        c.hasMatrix = true;
        c.matrix[4] = x(random);
        c.matrix[5] = y(random);
        frame.push_back(c);
        // The same triangles, transformed once.
        for (u32 t = 0; t < kTriangles; ++t)
            for (u32 k = 0; k < 3; ++k)
            {
                // Only the offset is added to the mesh corners. A scale or rotation put into
                // c.matrix would have to be applied here too, or the two hit tests would see
                // different triangles.
                const u16 v = b.indices[3 * t + k];
                s_World->flat.push_back(b.vertices[2 * v] + c.matrix[4]);
                s_World->flat.push_back(b.vertices[2 * v + 1] + c.matrix[5]);
            }
    }
    m.characters[0].frames = {frame};
    if (!s_World->harness.Load("buttons", m))
        std::abort();
    KyvProcessClipPass(KyvAnimLevel_ALL);
    for (u32 i = 0; i < kPoints; ++i)
        s_World->points.emplace_back(static_cast<int>(x(random)), static_cast<int>(y(random)));
    // The input set: clips with a press handler.
    KyvCIH* root = ScriptHarness::Clip(0);
    KyvNativeFunction* fn = KyvNativeFunction::Create(Pressed);
    const JxStringC onPress("onPress"), keep("pressed");
    root->Set(&keep, fn);
    for (u32 i = 0; i < kClips; ++i)
    {
        KyvCIH* c = KyvCIH::Create(root, static_cast<s32>(1000 + i), KyvCIH::kSprite,
                                   ("clip" + std::to_string(i)).c_str());
        if (c)
        {
            c->SetEventMember(onPress, fn);
            c->Release();
        }
    }
}

void BM_GetButton(benchmark::State& state)
{
    Start();
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    u32 i = 0, hits = 0;
    for (auto _ : state)
    {
        const auto [px, py] = s_World->points[i++ % kPoints];
        hits += t.GetButton(px, py) != nullptr;
    }
    benchmark::DoNotOptimize(hits);
}

void BM_FlatTriangles(benchmark::State& state)
{
    Start();
    const std::vector<float>& flat = s_World->flat;
    u32 i = 0, hits = 0;
    for (auto _ : state)
    {
        const auto [px, py] = s_World->points[i++ % kPoints];
        const float fx = static_cast<float>(px), fy = static_cast<float>(py);
        // b is signed so that the loop can end: an unsigned index would never fall below 0. Going
        // down from 255 meets the button at the highest depth first, since button i was placed at
        // depth i + 1.
        for (s32 b = static_cast<s32>(kButtons) - 1; b >= 0; --b)
        {
            bool hit = false;
            // Six floats a triangle and 16 triangles a button: button 2, triangle 3 starts at (2 *
            // 16 + 3) * 6 = 210.
            for (u32 t = 0; t < kTriangles && !hit; ++t)
                hit = PointInTri(&flat[(static_cast<u32>(b) * kTriangles + t) * 6], fx, fy);
            if (hit)
            {
                ++hits;
                break;
            }
        }
    }
    benchmark::DoNotOptimize(hits);
}

void BM_Route(benchmark::State& state)
{
    Start();
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    u32 i = 0;
    for (auto _ : state)
    {
        for (u32 w = 0; w < kWordsPerFrame; ++w)
        {
            const auto [px, py] = s_World->points[i++ % kPoints];
            // Odd words move the pointer and even ones are mouse button words whose value
            // alternates: words 0, 2, 4 and 6 carry 0, 1, 0 and 1. A frame thus holds 32 moves and
            // 16 button words of each value.
            t.AddInput(
                w % 2 ? KyvInputWord::Pointer(px, py)
                      : KyvInputWord::Key(KyvInputType_MouseButton0, (w / 2) % 2, KyvInputController_Mouse));
        }
        // Routing comes first because it queues the handlers that the next call runs; swapped, a
        // frame's handlers would wait for the following frame.
        t.ProcessInputs();
        KyvRunQueuedActions();
    }
}

const SpeedupComparison kComparisons[] = {
    {"ui-hit-test", "hit/ours", "hit/flat-triangles"},
};

} // namespace

int main(int argc, char** argv)
{
    BenchCase("hit/ours", BM_GetButton, {.minTime = kMinTime, .repetitions = 5});
    BenchCase("hit/flat-triangles", BM_FlatTriangles, {.minTime = kMinTime, .repetitions = 5});
    BenchCase("route/64-words-512-clips", BM_Route,
              {.unit = benchmark::kMicrosecond, .minTime = kMinTime, .repetitions = 5});
    MedianReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // Dividing nanoseconds by 1000 gives microseconds. The call count is the total over all the
    // frames run, repetitions included, not a figure per frame.
    std::printf("route: %.1f us a frame of %u words into %u clips (%u handler calls)\n",
                reporter.Ns("route/64-words-512-clips") / 1000.0, kWordsPerFrame, kClips,
                s_World ? s_World->calls : 0);
    PrintSpeedups(reporter, kComparisons);
    // s_World is set only once StartRuntime has succeeded, so it also tells whether there is a
    // runtime to shut down.
    if (s_World)
    {
        KyvShutdown(1);
        delete s_World;
        s_World = nullptr;
        StopRuntime();
    }
    return 0;
}
