// The board scene's step against the bare updates of its objects: one
// cTQGameSceneBoard::Step on the fixture board (the tokens' scripts, four
// tokens moving, twelve dice tumbling for a person, the scene actions and
// events, the roll's check and forty tiles dropping and shrinking rims and
// changing buildings) against a loop of the same dice's, tokens' and tiles'
// own Update calls over the same motion. Both re-arm the same motion the
// same way every few steps. Prints the median ns a step and its share of the
// 40-ms simulation step, then "speedup scene_step X" (baseline time over
// ours).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <cstdio>

#include "foundation/loop/Clocks.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameSceneBoard.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPropertyTile.h"

using namespace Tenz;

namespace
{

constexpr double kMinTime = 0.1; // seconds per repetition
constexpr int kRepetitions = 7;  // medians: the machine is shared
constexpr u32 kStepMs = 40;

struct World
{
    cTQCGameState state;
    cTenuraProfile::ClassicRuleSet rules;
    cTenuraProfile::LoadData setup;
    cTQBoardFixture entities;
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    u32 now = 0;
    u32 step = 0;

    bool Open()
    {
        for (RandomNumber& channel : g_RandomNumberChannelManager.m_Channels)
            channel.SetSeed(1);
        rules.SetDefaults(0);
        if (!state.Load(GetClassicBoard()) || !state.Initialise(setup, &rules))
            return false;
        board.SetEntities(&entities);
        board.SetClassicBoard(true);
        entities.PlaceOnBoard(board, &state);
        board.SetSimulator(nullptr, &state);
        board.StartGame();
        for (s32 seat = 0; seat < 4; ++seat)
            board.ActivateToken(state.GetPlayer(seat)->GetTokenID(), seat * 10);
        return true;
    }

    // The motion both loops keep up: the dice thrown again every four
    // seconds, each token sent five squares on once it stands, and every
    // two seconds a quarter of the squares' rims lit or put out and their
    // building levels moved.
    void Rearm()
    {
        if (step % 100 == 0)
            for (u32 i = 0; i < cTQGameSceneBoard::kDiceCount; ++i)
            {
                cTQDie& die = board.GetDie(i);
                die.SetOwner(i / 3);
                die.ThrowDie(static_cast<s32>(i), board.GetView(), cVector(0.0f, 0.0f, 0.0f));
                die.ShowDie();
            }
        for (s32 seat = 0; seat < 4; ++seat)
        {
            cTQGameSceneToken* token = board.GetToken(state.GetPlayer(seat)->GetTokenID());
            if (token != nullptr && token->IsAtTarget())
                token->Move((token->mTargetTile + 5) % 40, false);
        }
        if (step % 50 == 0)
        {
            const u32 quarter = (step / 50) % 4;
            for (s32 square = static_cast<s32>(quarter); square < 40; square += 4)
            {
                cTQGameSceneTile* tile = board.GetTile(square);
                if ((step / 200) % 2 == 0)
                    tile->TurnRimOn();
                else
                    tile->TurnRimOff();
                cTQTile* rulesTile = state.GetTile(square);
                if (rulesTile != nullptr && rulesTile->GetType() == eTT_Property)
                {
                    auto* property = static_cast<cTQPropertyTile*>(rulesTile);
                    property->SetLevel(static_cast<s32>((step / 50) % 6));
                }
            }
        }
        ++step;
        now += kStepMs;
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime::FromMs(now);
    }
};

World* g_World = nullptr;

void BM_BoardStep(benchmark::State& state)
{
    World& w = *g_World;
    for (auto _ : state)
    {
        w.Rearm();
        w.board.Step(cTime::FromMs(w.now));
    }
}

void BM_BareUpdates(benchmark::State& state)
{
    World& w = *g_World;
    for (auto _ : state)
    {
        w.Rearm();
        const cTime now = cTime::FromMs(w.now);
        w.entities.StepScripts();
        for (s32 seat = 0; seat < 4; ++seat)
            if (cTQGameSceneToken* token = w.board.GetToken(w.state.GetPlayer(seat)->GetTokenID()))
                token->Update(now);
        for (u32 i = 0; i < cTQGameSceneBoard::kDiceCount; ++i)
            static_cast<void>(w.board.GetDie(i).Update(w.board.GetView(), now));
        for (s32 square = 0; square < 40; ++square)
            w.board.GetTile(square)->Update(now, static_cast<f32>(kStepMs) / 1000.0f);
        w.board.SetNow(now);
    }
}

const SpeedupComparison kComparisons[] = {
    {"scene_step", "BoardScene/board_step", "BoardScene/bare_updates"},
};

} // namespace

int main(int argc, char** argv)
{
    static World world;
    if (!world.Open())
        return 1;
    g_World = &world;
    benchmark::RegisterBenchmark("BoardScene/board_step", BM_BoardStep)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    benchmark::RegisterBenchmark("BoardScene/bare_updates", BM_BareUpdates)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    const double ours = reporter.Ns("BoardScene/board_step");
    if (ours > 0.0)
        std::printf("BoardScene/board_step: %.1f ns per step, %.4f %% of the %u-ms step\n", ours,
                    100.0 * ours / (kStepMs * 1.0e6), static_cast<unsigned>(kStepMs));
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
