// The board's camera and cursor costs against their floors in the same run:
//   anim_evaluate: the camera animation player's Evaluate over a five-key
//     animation with an intro and an outro, 1,000 times a pass, against a bare
//     evaluation of the same six cubics (coefficients made once) and the
//     matrix from their angles;
//   cursor_render: the tile cursor's Render over the forty squares of the
//     board fixture, in an open scene frame, against forty DrawFlatQuad3D
//     calls with the corners and colours made once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchReporters.h"
#include "bench/BenchScene.h"
#include "foundation/core/ElfHash.h"
#include "foundation/memory/GlobalAllocator.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneSelection.h"
#include "game/VarnetAnimPlayer.h"
#include "game/VarnetDisplayUtils.h"
#include "hybrids/AnimCurves.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"

namespace
{

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr u32 kEvaluations = 1000;
constexpr u32 kKeys = 5;

// Six curves "benchcam.<attribute>" through five keys, tangents along chords.
struct Anim
{
    std::string names[6];
    animKey keys[6][kKeys];
    animCurve curves[6];
    animChannel channels[6];
    animDataHeader header;
    AnimAssetClient client;

    Anim()
    {
        for (u32 c = 0; c < 6; ++c)
        {
            names[c] = std::string("benchcam") + kAnimTransformSuffixes[c];
            for (u32 k = 0; k < kKeys; ++k)
            {
                const f32 t = static_cast<f32>(k);
                const f32 v =
                    c < 3 ? 10.0f * t + 3.0f * std::sin(t + static_cast<f32>(c)) : 0.3f * std::sin(t + c);
                keys[c][k] = animKey{t, v, 1.0f, 0.0f, 1.0f, 0.0f};
            }
            for (u32 k = 0; k < kKeys; ++k)
            {
                const u32 a = k == 0 ? 0 : k - 1, b = k + 1 < kKeys ? k + 1 : kKeys - 1;
                const f32 dv = (keys[c][b].value - keys[c][a].value) / static_cast<f32>(b - a);
                keys[c][k].inTanY = keys[c][k].outTanY = dv;
            }
            curves[c].numKeys = kKeys;
            curves[c].keyList = keys[c];
            channels[c] =
                animChannel{names[c].c_str(), ELFHASH::BuildHash(names[c].c_str(), 0, 0), &curves[c]};
        }
        header.numChannels = 6;
        header.channels = channels;
        client.SetData(&header);
    }
};

Anim& TheAnim()
{
    static Anim s_Anim;
    return s_Anim;
}

VarnetAnimPlayer& ThePlayer()
{
    static VarnetAnimPlayer s_Player;
    static bool s_Set = false;
    if (!s_Set)
    {
        cMatrix from, to;
        from.BuildTranslation(cVector(-20, 5, 0));
        to.BuildTranslation(cVector(80, 5, 0));
        s_Player.SetAnim(&TheAnim().client, &from, true, 1.0f, 1.0f);
        s_Player.SetDestination(to, 1.0f);
        s_Set = true;
    }
    return s_Player;
}

void BM_Evaluate(benchmark::State& state)
{
    VarnetAnimPlayer& player = ThePlayer();
    const f32 step = player.GetAnimDuration() / kEvaluations;
    for (auto _ : state)
    {
        for (u32 i = 0; i < kEvaluations; ++i)
        {
            player.Evaluate(step * static_cast<f32>(i));
            benchmark::DoNotOptimize(player.GetAnimatedMatrix());
        }
    }
}

// The floor: the six cubics of one segment each, their coefficients made
// once, then the matrix from the angles as the player builds it.
void BM_BareCubics(benchmark::State& state)
{
    f32 coeff[6][4];
    for (u32 c = 0; c < 6; ++c)
    {
        const animKey& a = TheAnim().keys[c][1];
        const animKey& b = TheAnim().keys[c][2];
        const f32 dx = b.time - a.time, dy = b.value - a.value;
        const f32 m1 = a.outTanY / a.outTanX, m2 = b.inTanY / b.inTanX;
        const f32 l = 1.0f / (dx * dx);
        coeff[c][0] = (dx * m1 + dx * m2 - 2.0f * dy) * l / dx;
        coeff[c][1] = (3.0f * dy - 2.0f * dx * m1 - dx * m2) * l;
        coeff[c][2] = m1;
        coeff[c][3] = a.value;
    }
    const f32 duration = ThePlayer().GetAnimDuration();
    const f32 step = duration / kEvaluations;
    for (auto _ : state)
    {
        for (u32 i = 0; i < kEvaluations; ++i)
        {
            const f32 s = std::fmod(step * static_cast<f32>(i), 1.0f);
            f32 v[6];
            for (u32 c = 0; c < 6; ++c)
                v[c] = ((coeff[c][0] * s + coeff[c][1]) * s + coeff[c][2]) * s + coeff[c][3];
            cMatrix rx, ry, rz, m;
            rx.BuildRotateX(v[3]);
            ry.BuildRotateY(v[4]);
            rz.BuildRotateZ(v[5]);
            m.Mul(rx, ry);
            m.Mul(m, rz);
            m = m.Transpose3x3();
            m.wa.Set(v[0], v[1], v[2], 1.0f);
            benchmark::DoNotOptimize(m);
        }
    }
}

// The board with its fixture's squares and a cursor enabled over it, in an
// open scene frame with registered materials.
struct CursorScene
{
    Tenz::cTQBoardFixture entities;
    StateTest::Game game;
    Tenz::Test::RecordingRules rules;
    cTQGameSceneTileSelection cursor;
    cMatrix view;
    u8* mark = nullptr;

    CursorScene()
    {
        StartBenchScene(8u << 20, 1, true);
        KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
        (void)EngineTextureManager::Init(&heap, &heap);
        EngineMaterialManager::Init(nullptr);
        LayerManager::Init();
        cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
        entities.StartBoard(board, game.state, &rules);
        (void)cursor.Init();
        cursor.Enable(&game.Player(0), nullptr, false, false);
        cursor.Update(cTime::FromMs(800));
        view.BuildIdentity();
        mark = Scene::PrimDmaDataPtr;
    }
};

CursorScene& TheScene()
{
    static CursorScene s_Scene;
    return s_Scene;
}

void BM_CursorRender(benchmark::State& state)
{
    CursorScene& scene = TheScene();
    for (auto _ : state)
    {
        Scene::PrimDmaDataPtr = scene.mark;
        scene.cursor.Render(scene.view, cTime::FromMs(800));
        benchmark::DoNotOptimize(scene.cursor.GetQuadCount());
    }
}

void BM_FlatQuads(benchmark::State& state)
{
    CursorScene& scene = TheScene();
    scene.cursor.Render(scene.view, cTime::FromMs(800));
    std::vector<sTQCursorQuad> quads;
    for (u32 i = 0; i < scene.cursor.GetQuadCount(); ++i)
        quads.push_back(scene.cursor.GetQuad(i));
    for (auto _ : state)
    {
        Scene::PrimDmaDataPtr = scene.mark;
        for (const sTQCursorQuad& q : quads)
            benchmark::DoNotOptimize(VarnetDisplayUtils::DrawFlatQuad3D(
                q.corners[0], q.corners[1], q.corners[2], q.corners[3], q.colour, scene.view, q.material));
    }
}

const SpeedupComparison kComparisons[] = {
    {"anim_evaluate", "VarnetAnimPlayer::Evaluate", "BareCubics"},
    {"cursor_render", "cTQGameSceneTileSelection::Render", "DrawFlatQuad3D"},
};

} // namespace

int main(int argc, char** argv)
{
    BenchCase("VarnetAnimPlayer::Evaluate", BM_Evaluate, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("BareCubics", BM_BareCubics, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("cTQGameSceneTileSelection::Render", BM_CursorRender,
              {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("DrawFlatQuad3D", BM_FlatQuads, {.minTime = kMinTime, .repetitions = kRepetitions});
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the floor's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
