// The entity action natives called from a script against the same operations
// called from C++ on the same entity in the same run: 100,000 calls each of
// GetPosition, MoveToXYZ (a message send to a locomotor that reads the
// payload) and GetModuleAttribute. Then the game natives on a game of the game
// module in play (a person and three computers on the classic board, seed 1):
// GetCurrentPlayerMoney, MoveTokenOffBoard (a token parked on square 0's
// marker, again and again) and TriggerTenuraAudioEvent (a bound event posted
// to the sound engine, whose output goes nowhere). Each script loop pays the
// pushes, the call and the loop's own three lines; the C++ side looks the
// entity, the module or the game up as a caller holding an id or the game
// module must.
//
// The machine's own cost (the loop's three lines, the pushes, the call
// instruction) is measured by the same loops calling a native that does
// nothing. The closing lines "speedup native-NAME X" (one per native above)
// compare the natives' share (the script's time less that floor: argument reading, the
// look-ups, the out slots, the send) with the C++ time for the same work; the
// "whole loop" figure is the plain ratio of the two loops. The machine is
// shared, so each benchmark runs the script, the floor and the C++ loop in
// turn, round after round, and keeps the fastest round of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "foundation/core/ElfHash.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"
#include "game/TQGameSceneBoard.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "platform/sound/SoundEngine.h"
#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"
#include "tests/game/natives/NativesGame.h"
#include "tools/writers/ScriptAssembler.h"
#include "tools/writers/ScriptTableServices.h"

namespace
{

using namespace Script;
using namespace Entities;

constexpr s32 kCalls = 100000;
constexpr double kMinTime = 0.5;

// A locomotor that takes moves: it reads the payload of each.
class MoverModule final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message& message, u32) override
    {
        if (const MoveXYZData* move = GetPayload<MoveXYZData>(message))
        {
            m_Last = move->location;
            ++m_Moves;
        }
        return true;
    }
    void LoadPostProcess() override
    {
        m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_MOVEABSOLUTE, this);
    }

    cVector m_Last{0, 0, 0, 0};
    u32 m_Moves = 0;
};

class MoverBlueprintModule final : public BlueprintModuleBase
{
public:
    MoverBlueprintModule()
    {
        SetKindOf(KindOf::KINDOF_LOCOMOTOR);
        m_Seed = 42;
    }
    ModuleBase* InstantiateModule(Entity& entity) override { return new MoverModule(this, entity); }
};

struct BenchWorld
{
    ManagerEntity* entities = nullptr; // the game's
    ScriptTableServices services;
    u32 id = kNoEntity;
    // The game natives' arguments: a token, the square it parks on, an
    // audio event bound to a sound.
    u32 token = kNoEntity;
    u32 square = kNoEntity;
    s32 event = 0;
};
BenchWorld* g_Scene = nullptr;

std::unique_ptr<ScriptKilnish> LoadLoop(const std::string& declarations, const std::string& body)
{
    const std::string text =
        "DEFI INT#9 \"0\"\nDEFI INT#2 \"" + std::to_string(kCalls) + "\"\nDEFI INT#3 \"" +
        std::to_string(static_cast<s32>(g_Scene->id)) + "\"\nDEFI INT#10 \"" +
        std::to_string(static_cast<s32>(g_Scene->token)) + "\"\nDEFI INT#11 \"" +
        std::to_string(static_cast<s32>(g_Scene->square)) + "\"\nDEFI INT#12 \"" +
        std::to_string(g_Scene->event) + "\"\n" + declarations +
        "VARDECL INT#1\nVARDECL INT#6\nVARDECL FLOAT#1\nVARDECL FLOAT#2\nVARDECL FLOAT#3\n"
        "CODE\nLABEL INT#5\n" +
        body +
        "INCRI (INT#1, INT#9)\nLESSI INT#0 (INT#1, INT#9) (INT#2, INT#9)\n"
        "JUMPT (INT#0, INT#9) INT#5\n";
    std::vector<u8> bytes;
    std::string error;
    if (!AssembleScript(text, bytes, &error))
    {
        std::fprintf(stderr, "NativesBench: %s\n", error.c_str());
        std::abort();
    }
    auto script = std::make_unique<ScriptKilnish>(g_Scene->services);
    script->Load(bytes.data(), static_cast<u32>(bytes.size()));
    return script;
}

s32 Nothing(RegisterSlot**)
{
    return 1;
}
IntrinsicInfo s_Nothing{"BenchNothing", &Nothing};

RegisterSlot* Find(ScriptKilnish& script, RegType type, u8 index)
{
    for (RegisterSlot* reg : script.m_Registers)
    {
        if (reg->regType == type && reg->regIndex == index)
            return reg;
    }
    std::abort();
}

void RunScript(ScriptKilnish& script)
{
    RegisterSlot* counter = Find(script, RT_INT, 1);
    counter->values[0] = 0;
    script.Execute(cTime(0u));
    if (counter->values[0] != kCalls)
    {
        std::fprintf(stderr, "NativesBench: the loop did not count to its end\n");
        std::abort();
    }
}

// One comparison: the script, its floor (the same pushes and call of a native
// that does nothing) and the C++ loop.
struct Case
{
    const char* name;
    std::unique_ptr<ScriptKilnish> script;
    std::unique_ptr<ScriptKilnish> floor;
    std::function<void()> cpp;
    double best[3] = {1e300, 1e300, 1e300}; // ns per call
};

template <typename F> double Nanoseconds(F run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
           kCalls;
}

void Interleaved(benchmark::State& state, Case& c)
{
    ScriptKilnish::SetLineBudget(0xFFFFFFFFu);
    for (auto _ : state)
    {
        c.best[0] = std::min(c.best[0], Nanoseconds([&] { RunScript(*c.script); }));
        c.best[1] = std::min(c.best[1], Nanoseconds([&] { RunScript(*c.floor); }));
        c.best[2] = std::min(c.best[2], Nanoseconds(c.cpp));
    }
    ScriptKilnish::SetLineBudget(0);
    state.counters["script_ns"] = c.best[0];
    state.counters["floor_ns"] = c.best[1];
    state.counters["cpp_ns"] = c.best[2];
}

std::unique_ptr<Case> GetPositionCase()
{
    auto c = std::make_unique<Case>();
    c->name = "GetPosition";
    const char* pushes =
        "PUSHARG INT#3\nPUSHARG FLOAT#1\nPUSHARG FLOAT#2\nPUSHARG FLOAT#3\nCALL INT#6 FUNCTION#0\n";
    c->script = LoadLoop("DEFFP FUNCTION#0 \"GetPosition\"\n", pushes);
    c->floor = LoadLoop("DEFFP FUNCTION#0 \"BenchNothing\"\n", pushes);
    c->cpp = []
    {
        f32 out[3];
        for (s32 i = 0; i < kCalls; ++i)
        {
            benchmark::DoNotOptimize(g_Scene->id);
            if (const Entity* entity = g_Scene->entities->FindEntity(g_Scene->id))
            {
                const cVector& p = entity->GetPosition();
                out[0] = p.x, out[1] = p.y, out[2] = p.z;
            }
            benchmark::DoNotOptimize(out);
        }
    };
    return c;
}

std::unique_ptr<Case> MoveToXYZCase()
{
    auto c = std::make_unique<Case>();
    c->name = "MoveToXYZ";
    const char* pushes = "PUSHARG INT#3\nPUSHARG FLOAT#4\nPUSHARG FLOAT#4\nPUSHARG FLOAT#4\nPUSHARG "
                         "INT#4\nCALL INT#6 FUNCTION#0\n";
    c->script =
        LoadLoop("DEFFP FUNCTION#0 \"MoveToXYZ\"\nDEFF FLOAT#4 \"1.5\"\nDEFI INT#4 \"500\"\n", pushes);
    c->floor =
        LoadLoop("DEFFP FUNCTION#0 \"BenchNothing\"\nDEFF FLOAT#4 \"1.5\"\nDEFI INT#4 \"500\"\n", pushes);
    c->cpp = []
    {
        for (s32 i = 0; i < kCalls; ++i)
        {
            MoveXYZData data;
            data.location = cVector(1.5f, 1.5f, 1.5f, 0.0f);
            data.msecs = 500;
            benchmark::DoNotOptimize(g_Scene->entities->SendMessageToEntity(
                g_Scene->id,
                MessageGeneric<MoveXYZData, KilnorMessage::MESSAGE_LOCOMOTION_MOVEABSOLUTE>(data),
                kNoEntity));
        }
    };
    return c;
}

// The attribute: ModuleBaseGet's Seed (1), read from every active module.
const s32 kModuleBaseGet = static_cast<s32>(ELFHASH::BuildHash("ModuleBaseGet"));

std::unique_ptr<Case> GetModuleAttributeCase()
{
    auto c = std::make_unique<Case>();
    c->name = "GetModuleAttribute";
    const char* pushes = "PUSHARG INT#3\nPUSHARG ENUM#0\nPUSHARG INT#7\nCALL INT#6 FUNCTION#0\n";
    c->script = LoadLoop("DEFFP FUNCTION#0 \"GetModuleAttribute\"\nVARDECL ENUM#0 \"2\"\n", pushes);
    c->floor = LoadLoop("DEFFP FUNCTION#0 \"BenchNothing\"\nVARDECL ENUM#0 \"2\"\n", pushes);
    RegisterSlot* attribute = Find(*c->script, RT_ENUM, 0);
    attribute->values[0] = 1;
    attribute->values[1] = kModuleBaseGet;
    c->cpp = []
    {
        const s32 hash = kModuleBaseGet;
        for (s32 i = 0; i < kCalls; ++i)
        {
            s32 value = 0;
            if (Entity* entity = g_Scene->entities->FindEntity(g_Scene->id))
                entity->GetKilnishModuleData(hash, 1, value, 0x7FFFFFFF, true, true);
            benchmark::DoNotOptimize(value);
        }
    };
    return c;
}

std::unique_ptr<Case> GetCurrentPlayerMoneyCase()
{
    auto c = std::make_unique<Case>();
    c->name = "GetCurrentPlayerMoney";
    const char* pushes = "PUSHARG INT#7\nCALL INT#6 FUNCTION#0\n";
    c->script = LoadLoop("DEFFP FUNCTION#0 \"GetCurrentPlayerMoney\"\nVARDECL INT#7\n", pushes);
    c->floor = LoadLoop("DEFFP FUNCTION#0 \"BenchNothing\"\nVARDECL INT#7\n", pushes);
    c->cpp = []
    {
        for (s32 i = 0; i < kCalls; ++i)
        {
            const Tenura& game = *Tenura::GetSingleton();
            s32 money = 0;
            const Tenz::cTQCGameState* state = game.GetGameState();
            if (game.GetSimulator() != nullptr && state != nullptr && state->GetCurrentPlayerIdx() != -1)
            {
                if (const Tenz::cTQPlayerState* player = state->GetPlayer(state->GetCurrentPlayerIdx()))
                    money = player->GetMoney();
            }
            benchmark::DoNotOptimize(money);
        }
    };
    return c;
}

std::unique_ptr<Case> MoveTokenOffBoardCase()
{
    auto c = std::make_unique<Case>();
    c->name = "MoveTokenOffBoard";
    const char* pushes = "PUSHARG INT#10\nPUSHARG INT#11\nPUSHARG INT#9\nCALL INT#6 FUNCTION#0\n";
    c->script = LoadLoop("DEFFP FUNCTION#0 \"MoveTokenOffBoard\"\n", pushes);
    c->floor = LoadLoop("DEFFP FUNCTION#0 \"BenchNothing\"\n", pushes);
    c->cpp = []
    {
        for (s32 i = 0; i < kCalls; ++i)
        {
            Entity* token = g_Scene->entities->FindEntity(g_Scene->token);
            Entity* square = g_Scene->entities->FindEntity(g_Scene->square);
            auto* tile = square != nullptr
                             ? dynamic_cast<ModuleTile*>(square->FindModuleOfType(
                                   KindOf::KINDOF_TILE, ModuleSearchType::MS_ACTIVE_ONLY, 0x7FFFFFFF))
                             : nullptr;
            const ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton();
            const bool loading = memCard != nullptr && memCard->m_LoadProfileGame != -1;
            if (token != nullptr && tile != nullptr)
                benchmark::DoNotOptimize(tile->AddInactiveToken(token, 0, loading));
        }
    };
    return c;
}

std::unique_ptr<Case> TriggerTenuraAudioEventCase()
{
    auto c = std::make_unique<Case>();
    c->name = "TriggerTenuraAudioEvent";
    const char* pushes = "PUSHARG INT#12\nCALL INT#6 FUNCTION#0\n";
    c->script = LoadLoop("DEFFP FUNCTION#0 \"TriggerTenuraAudioEvent\"\n", pushes);
    c->floor = LoadLoop("DEFFP FUNCTION#0 \"BenchNothing\"\n", pushes);
    c->cpp = []
    {
        for (s32 i = 0; i < kCalls; ++i)
        {
            if (ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton())
                benchmark::DoNotOptimize(audio->TriggerTenuraAudioEvent(
                    static_cast<TenuraAudioEvent::TenuraAudioEvent>(g_Scene->event), -1));
        }
    };
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    // The sound engine's output goes nowhere; the game's audio binds one event.
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    MirelAudioManager sound;
    ManagerTenuraAudio audio;
    if (sound.Init() != eCALL_SUCCESS || audio.Init() != eCALL_SUCCESS)
    {
        std::fprintf(stderr, "NativesBench: the sound glue did not start\n");
        return 1;
    }
    auto game = std::make_unique<NativesGame::Game>();
    if (!game->Start(1))
    {
        std::fprintf(stderr, "NativesBench: the game did not reach play\n");
        return 1;
    }
    BenchWorld scene;
    g_Scene = &scene;
    scene.entities = game->entities.get();
    // A token parked on square 0's first marker (any entity stands for seat
    // 0's token here), and the roll's sound.
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    Entity* square0 = scene.entities->FindEntity(game->squares[0]);
    auto* tile0 = square0 != nullptr ? dynamic_cast<ModuleTile*>(square0->FindModuleOfType(
                                           KindOf::KINDOF_TILE, ModuleSearchType::MS_ACTIVE_ONLY, 0x7FFFFFFF))
                                     : nullptr;
    if (tile0 == nullptr)
    {
        std::fprintf(stderr, "NativesBench: square 0 has no tile module\n");
        return 1;
    }
    tile0->m_TokenPosition[0] = game->squares[1];
    scene.token = game->squares[20];
    scene.square = game->squares[0];
    board.SetPlayerToken(0, scene.entities->FindEntity(scene.token));
    scene.event = 3;
    audio.AddAudioEventMapping(static_cast<TenuraAudioEvent::TenuraAudioEvent>(scene.event), "Play_DiceRoll");
    auto blueprint = std::make_unique<Blueprint>(SmallString("Mover", SmallString::STRING_STATIC));
    blueprint->AddBlueprintModule(new MoverBlueprintModule);
    scene.entities->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
    cMatrix at;
    at.BuildIdentity();
    at.SetTrans(1.0f, 2.0f, 3.0f);
    const SmallString name("Walker", SmallString::STRING_STATIC);
    scene.id = scene.entities->CreateEntity("Mover", &at, &name, false, true, true);
    RegisterIntrinsic(s_Nothing);

    std::vector<std::unique_ptr<Case>> cases;
    cases.push_back(GetPositionCase());
    cases.push_back(MoveToXYZCase());
    cases.push_back(GetModuleAttributeCase());
    cases.push_back(GetCurrentPlayerMoneyCase());
    cases.push_back(MoveTokenOffBoardCase());
    cases.push_back(TriggerTenuraAudioEventCase());
    for (const std::unique_ptr<Case>& c : cases)
    {
        Case* one = c.get();
        BenchCase(c->name, [one](benchmark::State& state) { Interleaved(state, *one); },
                  {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    }

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    for (const std::unique_ptr<Case>& c : cases)
    {
        const double script = c->best[0], floor = c->best[1], cpp = c->best[2];
        if (script >= 1e300)
            continue;
        std::printf(
            "%s: %.1f ns per script call, %.1f ns of it the machine's, %.1f ns in C++; whole loop %.3f\n",
            c->name, script, floor, cpp, cpp / script);
        if (script > floor)
            std::printf("speedup native-%s %.3f\n", c->name, cpp / (script - floor));
    }
    std::fflush(stdout);
    cases.clear();
    board.SetPlayerToken(0, nullptr);
    game.reset();
    SNDTestReset();
    return 0;
}
