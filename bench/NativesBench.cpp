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
// look-ups, the out slots, the send) with the C++ time for the same work; a
// "whole loop" figure gives the plain ratio of the two loops as well.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

void RunLoop(benchmark::State& state, ScriptKilnish& script)
{
    RegisterSlot* counter = Find(script, RT_INT, 1);
    ScriptKilnish::SetLineBudget(0xFFFFFFFFu);
    for (auto _ : state)
    {
        counter->values[0] = 0;
        script.Execute(cTime(0u));
        benchmark::DoNotOptimize(counter->values[0]);
    }
    ScriptKilnish::SetLineBudget(0);
    if (counter->values[0] != kCalls)
        state.SkipWithError("the loop did not count to its end");
}

void BM_ScriptGetPosition(benchmark::State& state)
{
    auto script = LoadLoop("DEFFP FUNCTION#0 \"GetPosition\"\n",
                           "PUSHARG INT#3\nPUSHARG FLOAT#1\nPUSHARG FLOAT#2\nPUSHARG FLOAT#3\n"
                           "CALL INT#6 FUNCTION#0\n");
    RunLoop(state, *script);
    if (Find(*script, RT_FLOAT, 2)->values[0] != std::bit_cast<s32>(2.0f))
        state.SkipWithError("the position was not read");
}

void BM_FloorGetPosition(benchmark::State& state)
{
    auto script =
        LoadLoop("DEFFP FUNCTION#0 \"BenchNothing\"\n",
                 "PUSHARG INT#3\nPUSHARG FLOAT#1\nPUSHARG FLOAT#2\nPUSHARG FLOAT#3\nCALL INT#6 FUNCTION#0\n");
    RunLoop(state, *script);
}

void BM_CppGetPosition(benchmark::State& state)
{
    f32 out[3];
    for (auto _ : state)
    {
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
    }
}

void BM_ScriptMoveToXYZ(benchmark::State& state)
{
    auto script = LoadLoop("DEFFP FUNCTION#0 \"MoveToXYZ\"\nDEFF FLOAT#4 \"1.5\"\nDEFI INT#4 \"500\"\n",
                           "PUSHARG INT#3\nPUSHARG FLOAT#4\nPUSHARG FLOAT#4\nPUSHARG FLOAT#4\nPUSHARG INT#4\n"
                           "CALL INT#6 FUNCTION#0\n");
    RunLoop(state, *script);
}

void BM_FloorMoveToXYZ(benchmark::State& state)
{
    auto script = LoadLoop("DEFFP FUNCTION#0 \"BenchNothing\"\nDEFF FLOAT#4 \"1.5\"\nDEFI INT#4 \"500\"\n",
                           "PUSHARG INT#3\nPUSHARG FLOAT#4\nPUSHARG FLOAT#4\nPUSHARG FLOAT#4\nPUSHARG "
                           "INT#4\nCALL INT#6 FUNCTION#0\n");
    RunLoop(state, *script);
}

void BM_CppMoveToXYZ(benchmark::State& state)
{
    for (auto _ : state)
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
    }
}

// The attribute: ModuleBaseGet's Seed (1), read from every active module.
void BM_ScriptGetModuleAttribute(benchmark::State& state)
{
    auto script = LoadLoop("DEFFP FUNCTION#0 \"GetModuleAttribute\"\nVARDECL ENUM#0 \"2\"\n",
                           "PUSHARG INT#3\nPUSHARG ENUM#0\nPUSHARG INT#7\nCALL INT#6 FUNCTION#0\n");
    RegisterSlot* attribute = Find(*script, RT_ENUM, 0);
    attribute->values[0] = 1;
    attribute->values[1] = static_cast<s32>(ELFHASH::BuildHash("ModuleBaseGet"));
    RunLoop(state, *script);
}

void BM_FloorGetModuleAttribute(benchmark::State& state)
{
    auto script = LoadLoop("DEFFP FUNCTION#0 \"BenchNothing\"\nVARDECL ENUM#0 \"2\"\n",
                           "PUSHARG INT#3\nPUSHARG ENUM#0\nPUSHARG INT#7\nCALL INT#6 FUNCTION#0\n");
    RunLoop(state, *script);
}

void BM_CppGetModuleAttribute(benchmark::State& state)
{
    const s32 hash = static_cast<s32>(ELFHASH::BuildHash("ModuleBaseGet"));
    for (auto _ : state)
    {
        for (s32 i = 0; i < kCalls; ++i)
        {
            s32 value = 0;
            if (Entity* entity = g_Scene->entities->FindEntity(g_Scene->id))
                entity->GetKilnishModuleData(hash, 1, value, 0x7FFFFFFF, true, true);
            benchmark::DoNotOptimize(value);
        }
    }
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

    for (const auto& [label, function] : std::vector<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"ScriptGetPosition", BM_ScriptGetPosition},
             {"FloorGetPosition", BM_FloorGetPosition},
             {"CppGetPosition", BM_CppGetPosition},
             {"ScriptMoveToXYZ", BM_ScriptMoveToXYZ},
             {"FloorMoveToXYZ", BM_FloorMoveToXYZ},
             {"CppMoveToXYZ", BM_CppMoveToXYZ},
             {"ScriptGetModuleAttribute", BM_ScriptGetModuleAttribute},
             {"FloorGetModuleAttribute", BM_FloorGetModuleAttribute},
             {"CppGetModuleAttribute", BM_CppGetModuleAttribute},
         })
        benchmark::RegisterBenchmark(label, function)->MinTime(kMinTime)->Unit(benchmark::kMillisecond);

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    for (const char* native : {"GetPosition", "MoveToXYZ", "GetModuleAttribute"})
    {
        const double script = reporter.Time(std::string("Script") + native);
        const double floor = reporter.Time(std::string("Floor") + native);
        const double cpp = reporter.Time(std::string("Cpp") + native);
        if (script <= 0.0 || cpp <= 0.0)
            continue;
        std::printf(
            "%s: %.1f ns per script call, %.1f ns of it the machine's, %.1f ns in C++; whole loop %.3f\n",
            native, script * 1e6 / kCalls, floor * 1e6 / kCalls, cpp * 1e6 / kCalls, cpp / script);
        const double share = script - floor;
        if (share > 0.0)
            std::printf("speedup native-%s %.3f\n", native, cpp / share);
    }
    std::fflush(stdout);
    scene.entities.reset();
    return 0;
}
