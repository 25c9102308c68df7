// The board scene's step against the bare updates of its objects: one
// cTQGameSceneBoard::Step on the fixture board (the tokens' scripts, four
// tokens moving, twelve dice tumbling for a person, the scene actions and
// events, the roll's check and forty tiles dropping and shrinking rims and
// changing buildings) against a loop of the same dice's, tokens' and tiles'
// own Update calls over the same motion. Both re-arm the same motion the
// same way every few steps. Prints the median ns a step and its share of the
// 40-ms simulation step, then "speedup scene_step X" (baseline time over
// ours).
//
// Two more: the scene's action step with both slots busy (an action on a
// timed trigger and one polling a function) while the scene manager waits on
// an event, against a bare loop of the same actions' calls ("speedup
// board_step"); and a game message with three parameters through the UI
// trigger entity to the popup screen's start message, against formatting the
// same text and copying the launch message once ("speedup game_message").
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <cstdio>

#include <cstring>
#include <memory>
#include <utility>

#include "entities/ManagerEntity.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "game/ModuleKyvTrigger.h"
#include "game/TQAction.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQGameSceneMessageBox.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/game/world/BoardEntities.h"
#include "text/WideFormat.h"
#include "ui/KyvScreenModules.h"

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
        w.entities.StepScripts(now);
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

// An action re-armed a quarter second ahead each time it fires.
class TimedAction final : public cTQAction
{
public:
    u32 fired = 0;
    void Init() override { SetTrigger(0.25f); }
    void Trigger() override
    {
        ++fired;
        SetTrigger(0.25f);
    }
};

// An action polling a function that answers true one frame in eight.
u32 g_Polls = 0;
bool EveryEighthPoll()
{
    return (++g_Polls & 7u) == 0;
}
class PollingAction final : public cTQAction
{
public:
    u32 fired = 0;
    void Init() override { SetTrigger(&EveryEighthPoll); }
    void Trigger() override
    {
        ++fired;
        SetTrigger(&EveryEighthPoll);
    }
};

TimedAction g_Timed;
PollingAction g_Polling;

void BM_ActionStep(benchmark::State& state)
{
    gTQActionManager.CancelCurrentAction();
    static_cast<void>(gTQActionManager.SetAction(&g_Timed));
    static_cast<void>(gTQActionManager.SetAction(&g_Polling));
    cTQGameSceneManager::m_Manager.WaitForEvent(eTQE_MoveToken);
    u32 now = 0;
    for (auto _ : state)
    {
        now += kStepMs;
        const cTime time = cTime::FromMs(now);
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = time;
        gTQActionManager.Update(time);
        cTQGameSceneManager::m_Manager.Update();
        benchmark::DoNotOptimize(cTQGameSceneManager::m_Manager.IsBusy());
    }
    gTQActionManager.CancelCurrentAction();
    cTQGameSceneManager::m_Manager.EventEnded(eTQE_MoveToken);
}

void BM_ActionBare(benchmark::State& state)
{
    gTQActionManager.CancelCurrentAction();
    g_Timed.Init();
    g_Polling.Init();
    cTQAction* const actions[] = {&g_Timed, &g_Polling};
    u32 now = 0;
    for (auto _ : state)
    {
        now += kStepMs;
        const cTime time = cTime::FromMs(now);
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = time;
        for (cTQAction* action : actions)
        {
            action->Update(time);
            benchmark::DoNotOptimize(action->UpdateTrigger(time));
        }
    }
}

// The trigger entity and a popup screen on an entity manager; the message box
// with one template for every text id.
struct MessageWorld
{
    std::unique_ptr<Entities::ManagerEntity> manager;

    template <class Print> void Make(const char* name)
    {
        static_cast<void>(BoardEntities::PlaceOne(*manager, name, new Print()));
    }
    static const char16_t* Template(const char*) { return u"%1 pays %2 in rent to %3"; }
    bool Open()
    {
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        manager = std::make_unique<Entities::ManagerEntity>();
        if (manager->Init() != eCALL_SUCCESS)
            return false;
        Make<Entities::BlueprintModuleKyvTrigger>("UITrigger");
        Make<Entities::BlueprintModuleMenuPopup>("MenuPopup");
        gTQGameSceneMessageBox.SetTextLookup(&Template);
        return gTQGameSceneMessageBox.Init(eTQGM_Classic) &&
               Entities::ModuleMenuPopup::GetModule() != nullptr;
    }
};

MessageWorld* g_Messages = nullptr;

void BM_GameMessage(benchmark::State& state)
{
    Entities::ModuleMenuPopup& popup = *Entities::ModuleMenuPopup::GetModule();
    for (auto _ : state)
    {
        gTQGameSceneMessageBox.DisplayGameMessage(
            eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, nullptr, 30,
            {Locale::StringParam(u"Player 1"), Locale::IntParam(50), Locale::StringParam(u"Player 2")});
        benchmark::DoNotOptimize(popup.m_IsActive);
        popup.CloseKyvScreen();
        gTQGameSceneMessageBox.ShowingDialog(false);
    }
}

void BM_GameMessageBare(benchmark::State& state)
{
    Entities::TenuraUIMessage message;
    static Entities::TenuraUIMessage copy;
    for (auto _ : state)
    {
        static_cast<void>(
            KESTRA::Text::FormatWide(message.messageString, Entities::TenuraUIMessage::kMessageChars,
                                     u"%ls pays %d in rent to %ls", u"Player 1", 50, u"Player 2"));
        std::memcpy(&copy, &message, sizeof(message));
        benchmark::DoNotOptimize(copy.messageString[0]);
    }
}

const SpeedupComparison kComparisons[] = {
    {"scene_step", "BoardScene/board_step", "BoardScene/bare_updates"},
    {"board_step", "BoardScene/action_step", "BoardScene/action_bare"},
    {"game_message", "BoardScene/game_message", "BoardScene/game_message_bare"},
};

} // namespace

int main(int argc, char** argv)
{
    static World world;
    if (!world.Open())
        return 1;
    g_World = &world;
    static MessageWorld messages;
    if (!messages.Open())
        return 1;
    g_Messages = &messages;
    BenchCase("BoardScene/board_step", BM_BoardStep, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("BoardScene/bare_updates", BM_BareUpdates, {.minTime = kMinTime, .repetitions = kRepetitions});
    for (const auto& [name, function] : {std::pair{"BoardScene/action_step", &BM_ActionStep},
                                         std::pair{"BoardScene/action_bare", &BM_ActionBare},
                                         std::pair{"BoardScene/game_message", &BM_GameMessage},
                                         std::pair{"BoardScene/game_message_bare", &BM_GameMessageBare}})
        BenchCase(name, function, {.minTime = kMinTime, .repetitions = kRepetitions});
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    const double ours = reporter.Ns("BoardScene/board_step");
    if (ours > 0.0)
        std::printf("BoardScene/board_step: %.1f ns per step, %.4f %% of the %u-ms step\n", ours,
                    100.0 * ours / (kStepMs * 1.0e6), static_cast<unsigned>(kStepMs));
    for (const char* name : {"BoardScene/action_step", "BoardScene/game_message"})
    {
        const double ns = reporter.Ns(name);
        if (ns > 0.0)
            std::printf("%s: %.1f ns per step, %.4f %% of the %u-ms step\n", name, ns,
                        100.0 * ns / (kStepMs * 1.0e6), static_cast<unsigned>(kStepMs));
    }
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
