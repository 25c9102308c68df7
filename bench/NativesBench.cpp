// The entity action natives called from a script against the same operations
// called from C++ on the same entity in the same run: 100,000 calls each of
// GetPosition, MoveToXYZ (a message send to a locomotor that reads the
// payload) and GetModuleAttribute. Each script loop pays the pushes, the call
// and the loop's own three lines; the C++ side looks the entity up by id as a
// caller holding an id must.
//
// The machine's own cost (the loop's three lines, the pushes, the call
// instruction) is measured by the same loops calling a native that does
// nothing. The closing lines "speedup native-GetPosition X", "speedup
// native-MoveToXYZ X" and "speedup native-GetModuleAttribute X" compare the
// natives' share (the script's time less that floor: argument reading, the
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

#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "foundation/core/ElfHash.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"
#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"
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

struct Scene
{
    std::unique_ptr<ManagerEntity> entities;
    ScriptTableServices services;
    u32 id = kNoEntity;
};
Scene* g_Scene = nullptr;

std::unique_ptr<ScriptKilnish> LoadLoop(const std::string& declarations, const std::string& body)
{
    const std::string text =
        "DEFI INT#9 \"0\"\nDEFI INT#2 \"" + std::to_string(kCalls) + "\"\nDEFI INT#3 \"" +
        std::to_string(static_cast<s32>(g_Scene->id)) + "\"\n" + declarations +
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

} // namespace

int main(int argc, char** argv)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    Scene scene;
    g_Scene = &scene;
    scene.entities = std::make_unique<ManagerEntity>();
    scene.entities->Init();
    auto blueprint = std::make_unique<Blueprint>(SmallString("Mover", SmallString::STRING_STATIC));
    blueprint->AddBlueprintModule(new MoverBlueprintModule);
    scene.entities->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
    cMatrix at;
    at.BuildIdentity();
    at.SetTrans(1.0f, 2.0f, 3.0f);
    const SmallString name("Walker", SmallString::STRING_STATIC);
    scene.id = scene.entities->CreateEntity("Mover", &at, &name, false, true, true);
    RegisterScriptIntrinsics();
    RegisterIntrinsic(s_Nothing);

    std::vector<std::unique_ptr<Case>> cases;
    cases.push_back(GetPositionCase());
    cases.push_back(MoveToXYZCase());
    cases.push_back(GetModuleAttributeCase());
    for (const std::unique_ptr<Case>& c : cases)
    {
        Case* one = c.get();
        benchmark::RegisterBenchmark(c->name, [one](benchmark::State& state) { Interleaved(state, *one); })
            ->MinTime(BenchMinTime(kMinTime))
            ->Unit(benchmark::kMillisecond);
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
    scene.entities.reset();
    return 0;
}
