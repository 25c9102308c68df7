// The camera manager's step and the director's shot search against the same
// work written out by hand.
//
// camera-step: Process with one registered shot and a running type-2 shake
// (director, look-at, record, both bridge cameras) against a loop doing the
// same look-at, shake, record and two CameraMan::CameraUpdate calls.
// shot-search: the director's search over 100 registered shots, the latest
// switched on last, against a plain maximum over an array of the on-times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchReporters.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "foundation/services/RandomNumber.h"
#include "hybrids/CameraManager.h"
#include "renderframework/CameraMan.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoModule.h"

namespace
{

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared

using KESTRA::Clocks::eTIMELINE_INGAME;

class BenchShot final : public CameraShotBase
{
public:
    explicit BenchShot(const char* name) { Init(name, true); }
    CameraShotState& UpdateShotState() override { return m_State; }
};

void AdvanceClock()
{
    KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] += cTime(160u);
}

void BM_CameraStep(benchmark::State& state)
{
    auto manager = std::make_unique<CameraManager>();
    manager->Initialise();
    BenchShot shot("Bench");
    shot.SetOn(true);
    shot.m_State.m_Position.Set(3, 10, -4);
    shot.m_State.m_TargetPosition.Set(0, 0, 0);
    for (auto _ : state)
    {
        if (!manager->GetDirector().GetShake().IsActive())
            manager->GetDirector().GetShake().TriggerShake(2, 1.0f, cVector(0, 1, 0), 0.1f, 1e6f, 1e6f,
                                                           false);
        AdvanceClock();
        manager->Process(false);
        benchmark::ClobberMemory();
    }
}

// The same step by hand: the shake's draws and fade, the look-at, the record,
// the two bridge writes.
void BM_CameraStepByHand(benchmark::State& state)
{
    const u16 cams[2] = {CameraMan::CameraCreate(), CameraMan::CameraCreate()};
    RandomNumber random;
    const cVector position(3, 10, -4), target(0, 0, 0);
    sCameraUpdate last{};
    f32 time = 0.0f;
    for (auto _ : state)
    {
        time += 0.04f;
        const f32 factor = time <= 1e6f ? 1.0f : 0.5f;
        const cVector draw(random.FRand(), random.FRand(), random.FRand(), 0.0f);
        const cVector shaken = position + draw * (draw.RecipLength() * 0.1f * factor);
        cMatrix view;
        LookAt(shaken, target, VectorYAxis, view);
        view.SetTrans(shaken);
        sCameraUpdate r{};
        r.Pos = cVector(view.wa.x, view.wa.y, view.wa.z, 0.0f);
        r.Dir = view.za;
        r.Up = view.ya;
        r.Right = view.xa;
        r.FovV = 90.0f;
        r.Near = 0.1f;
        r.Far = 5000.0f;
        r.ProjectionType = PERSPECTIVE;
        AdvanceClock();
        const cTime& stamp = KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME];
        CameraMan::CameraUpdate(cams[0], &r, stamp, false);
        CameraMan::CameraUpdate(cams[1], &last, stamp, false);
        last = r;
        benchmark::ClobberMemory();
    }
    CameraMan::CameraDestroy(cams[0]);
    CameraMan::CameraDestroy(cams[1]);
}

void BM_ShotSearch(benchmark::State& state)
{
    auto manager = std::make_unique<CameraManager>();
    manager->Initialise();
    std::vector<std::unique_ptr<BenchShot>> shots;
    for (int i = 0; i < CameraManager::kMaxShots; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Shot%d", i);
        shots.push_back(std::make_unique<BenchShot>(name));
        shots.back()->SetOn(true);
        shots.back()->SetOnTime(cTime(static_cast<u32>(1000 + 8 * i)));
    }
    CameraDirector& director = manager->GetDirector();
    for (auto _ : state)
        benchmark::DoNotOptimize(director.FindMostRecentlyActivatedShotThatIsOn());
    shots.clear();
}

void BM_ShotSearchByHand(benchmark::State& state)
{
    std::vector<s32> onTimes;
    for (int i = 0; i < CameraManager::kMaxShots; ++i)
        onTimes.push_back(1000 + 8 * i);
    for (auto _ : state)
    {
        size_t best = 0;
        for (size_t i = 1; i < onTimes.size(); ++i)
            if (onTimes[i] >= onTimes[best])
                best = i;
        benchmark::DoNotOptimize(best);
    }
}

const SpeedupComparison kComparisons[] = {
    {"camera-step", "CameraStep", "CameraStep/hand"},
    {"shot-search", "ShotSearch", "ShotSearch/array"},
};

} // namespace

int main(int argc, char** argv)
{
    (void)TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096);
    (void)cPruvoModule::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton());
    CameraMan::AppInit();
    KESTRA::Clocks::Dispatcher::SetSimRate(0.04f);
    KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] = cTime(4000u);
    BenchCase("CameraStep", BM_CameraStep, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("CameraStep/hand", BM_CameraStepByHand, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("ShotSearch", BM_ShotSearch, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("ShotSearch/array", BM_ShotSearchByHand, {.minTime = kMinTime, .repetitions = kRepetitions});
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
