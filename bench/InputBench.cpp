// The input package against its floors in the same run:
//   poll_filter_4_remotes: PollDevices over 119 new nunchuk records on each of
//     four remotes with the pointer on (the pointer filters run on the newest
//     three; the records already written by the remote library, as the
//     console's writes them ahead) against a memcpy of the same 4 x 119 x 50
//     bytes, the least any reading of the rings costs;
//   controller_states: the input module's step in play (four remotes, buttons
//     only, a 40-ms step's eight new records each, a button changing every
//     step) against a floor over the same values: the 67 values copied, their
//     on/off masks against the previous step by bit operations, and the two
//     64-entry acceleration histories shifted by memmove;
//   script_read: reading a 100,000-line input script against a loop that
//     only splits its lines and converts their numbers with std::from_chars;
//   entity_input_8_views: the entity input layer's update over 8 views with
//     4 players, 16 held buttons each and 3 registrations a player, into a
//     recording delivery, against a loop of as many indirect calls (one per
//     message delivered) that do nothing.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/ManagerEntity.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "input/InputMan/InputMan.h"
#include "input/InputManManager.h"
#include "input/game/ManagerController.h"
#include "input/game/ManagerEntityInput.h"
#include "platform/os/OSTime.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

namespace
{

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr OSTime kPeriod = kOSTimerClock / kWPADSampleRate;
constexpr s64 kNewRecords = 119;

class HeapAllocator final : public Jx::Allocator::ICoreAllocator
{
public:
    void* Alloc(u32 size, const char*, u32) override { return std::aligned_alloc(32, (size + 31) / 32 * 32); }
    void* Alloc(u32 size, const char* name, u32 flags, u32, u32) override { return Alloc(size, name, flags); }
    void Free(void* block, u32) override { std::free(block); }
};

HeapAllocator g_Allocator;
Jx::Input::InputMan* g_pMan = nullptr;
std::string g_Script;

void Step()
{
    OSAdvanceClock(kPeriod);
    g_pMan->PollDevices();
}

// Four remotes with nunchuks, sampling in format 5, their sticks and
// accelerometers moving.
void StartRemotes()
{
    OSUseSteppedClock(true);
    // The game's own package, so that the input module can take it over later.
    g_pMan = &Jx::Input::gInputMan;
    g_pMan->Init(&g_Allocator);
    for (s32 chan = 0; chan < 4; ++chan)
    {
        WPADHostConnect(chan);
        WPADHostAttach(chan, WPAD_DEV_NUNCHUK);
        WPADHostPointer(chan, 100 * chan, -50 * chan);
        WPADHostEvent stick;
        stick.mKind = WPAD_EV_STICK;
        stick.mRemote = static_cast<s8>(chan);
        stick.mArgs[0] = 40;
        stick.mArgs[1] = -20;
        WPADHostPost(stick);
        WPADHostPress(chan, WPAD_BUTTON_A | WPAD_BUTTON_Z);
    }
    for (int i = 0; i < 10; ++i)
        Step();
}

void WriteAhead()
{
    OSAdvanceClock(kPeriod * kNewRecords);
    for (s32 chan = 0; chan < 4; ++chan)
        benchmark::DoNotOptimize(WPADGetLatestIndexInBuf(chan));
}

void BM_Poll(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        WriteAhead();
        state.ResumeTiming();
        g_pMan->PollDevices();
    }
}

void BM_Memcpy(benchmark::State& state)
{
    static u8 rings[4][120 * 54];
    static u8 out[4][120 * 54];
    std::memset(rings, 1, sizeof rings);
    for (auto _ : state)
    {
        state.PauseTiming();
        benchmark::ClobberMemory();
        state.ResumeTiming();
        for (u32 chan = 0; chan < 4; ++chan)
            std::memcpy(out[chan], rings[chan], kNewRecords * 50);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

// ---- the input module's step

constexpr u32 kStepSamples = 8; // 40 ms at 200 samples a second
Jx::Input::InputManManager* g_pModule = nullptr;
u32 g_NowMs = 0;
bool g_Pressed = false;

// A button changes, the remotes sample on through one step and the library
// writes the records (outside the timing, as the console's writes them ahead).
void NextStep()
{
    g_Pressed = !g_Pressed;
    for (s32 chan = 0; chan < 4; ++chan)
        (g_Pressed ? WPADHostPress : WPADHostRelease)(chan, WPAD_BUTTON_B);
    OSAdvanceClock(kPeriod * kStepSamples);
    for (s32 chan = 0; chan < 4; ++chan)
        benchmark::DoNotOptimize(WPADGetLatestIndexInBuf(chan));
    g_NowMs += 40;
}

void BM_SimUpdate(benchmark::State& state)
{
    // Taken over once, after the other benchmarks: the module switches the
    // remotes to buttons only and reads their attachments as plain remotes.
    if (g_pModule == nullptr)
    {
        g_pModule = new Jx::Input::InputManManager();
        g_pModule->Init();
        for (int i = 0; i < 4; ++i)
        {
            NextStep();
            g_pModule->SimUpdate(cTime::FromMs(g_NowMs));
        }
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        NextStep();
        state.ResumeTiming();
        g_pModule->SimUpdate(cTime::FromMs(g_NowMs));
    }
    benchmark::DoNotOptimize(g_pModule->GetControllerState(0).mChangedOn[17]);
}

// The floor: per controller the 67 values copied, the masks of the values set
// against the previous step's, and the two histories shifted.
struct FloorController
{
    f32 mValues[Jx::Input::ControllerState::kNumSlots] = {};
    u64 mSet[2] = {};
    u64 mOn[2] = {};
    u64 mOff[2] = {};
    Jx::Input::cVector mHistory[2][Jx::Input::InputManManager::kAccelHistorySize];
};

void BM_StatesFloor(benchmark::State& state)
{
    static FloorController controllers[4];
    static f32 source[4][Jx::Input::Controller::kNumSlots] = {};
    bool pressed = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        pressed = !pressed;
        for (auto& values : source)
            values[17] = pressed ? 1.0f : 0.0f;
        benchmark::ClobberMemory();
        state.ResumeTiming();
        for (u32 c = 0; c < 4; ++c)
        {
            FloorController& f = controllers[c];
            std::memcpy(f.mValues, source[c], sizeof source[c]);
            u64 set[2] = {};
            for (u32 k = 0; k < Jx::Input::Controller::kNumSlots; ++k)
                set[k / 64] |= static_cast<u64>(f.mValues[k] != 0.0f) << (k % 64);
            for (u32 w = 0; w < 2; ++w)
            {
                f.mOn[w] = set[w] & ~f.mSet[w];
                f.mOff[w] = f.mSet[w] & ~set[w];
                f.mSet[w] = set[w];
            }
            for (u32 h = 0; h < 2; ++h)
            {
                std::memmove(f.mHistory[h] + 1, f.mHistory[h],
                             sizeof(Jx::Input::cVector) *
                                 (Jx::Input::InputManManager::kAccelHistorySize - 1));
                const u32 slot = h == 0 ? 24 : 33;
                f.mHistory[h][0].Set(f.mValues[slot], f.mValues[slot + 1], f.mValues[slot + 2]);
            }
        }
        benchmark::DoNotOptimize(controllers);
        benchmark::ClobberMemory();
    }
}

void BuildScript()
{
    const char* const events[] = {"0 down a b",         "1 up a",           "2 stick -40 100",
                                  "3 pointer -600 300", "0 accel 1 -100 7", "1 triggers 0 255",
                                  "2 connect",          "3 attach nunchuk", "0 points 10 20 8 300 400 8"};
    g_Script = "tenura-input 1\n";
    for (u32 i = 0; i < 100000; ++i)
        g_Script += std::to_string(i * 5) + " " + events[i % std::size(events)] + "\n";
}

void BM_ScriptRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        WPADScriptStatus status;
        WPADScript* script = WPADHostReadScript(g_Script.data(), static_cast<u32>(g_Script.size()), &status);
        benchmark::DoNotOptimize(script);
        WPADHostFreeScript(script);
    }
}

void BM_FromChars(benchmark::State& state)
{
    for (auto _ : state)
    {
        s64 sum = 0;
        const char* p = g_Script.data();
        const char* const end = p + g_Script.size();
        while (p < end)
        {
            while (p < end && (*p == ' ' || *p == '\n'))
                ++p;
            const char* word = p;
            while (p < end && *p != ' ' && *p != '\n')
                ++p;
            s64 v = 0;
            if (word < p && (*word == '-' || (*word >= '0' && *word <= '9')))
                std::from_chars(word, p, v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// ---- the entity input layer

constexpr u32 kViews = 8;
constexpr s32 kLinked = 200;

class BenchEntityInput final : public Entities::ManagerEntityInput
{
};

// Keeps the last id and counts the deliveries, as a recording entity manager would.
class CountingDelivery final : public Entities::IEntityInputDelivery
{
public:
    void SendMessageToEntity(u32 entityId, const Entities::Message& message, u32) override
    {
        m_Last = entityId ^ static_cast<u32>(message.GetId());
        ++m_Count;
    }
    u32 m_Last = 0;
    u64 m_Count = 0;
};

struct EntityInputWorld
{
    Jx::Input::InputManManager input;
    Entities::ManagerController controllers;
    std::unique_ptr<Entities::ManagerEntity> entities;
    std::unique_ptr<BenchEntityInput> layer;
    CountingDelivery delivery;
    sRenderView view;
    u64 perPass = 0; // deliveries of one pass of 8 views
};

EntityInputWorld* g_pWorld = nullptr;

// Four players, every button held and mapped to the linked action, the
// pointer and the stick on; each player's entity is registered for the
// pointer, the stick and the linked message.
void StartEntityInput()
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    auto* w = new EntityInputWorld;
    w->entities = std::make_unique<Entities::ManagerEntity>();
    w->entities->Init();
    w->entities->GetBlueprintManager()->AddBlueprint(
        std::make_unique<Entities::Blueprint>(SmallString("Receiver", SmallString::STRING_STATIC)));
    w->layer = std::make_unique<BenchEntityInput>();
    w->layer->LinkMessage(Entities::InputType::INPUT_TURN_LEFT,
                          static_cast<Entities::KilnorMessage::KilnorMessage>(kLinked));
    Entities::ManagerEntityInput::SetDelivery(&w->delivery);
    for (u32 p = 0; p < 4; ++p)
    {
        const PlayerNum player = static_cast<PlayerNum>(p);
        const u32 id = w->entities->CreateEntity("Receiver", nullptr, nullptr, false, true, true);
        const Entities::Entity& entity = *w->entities->FindEntity(id);
        for (const s32 message : {97, 96, kLinked})
            w->layer->RegisterEntity(message, entity, player);
        w->layer->SetRemapData(player, Entities::REMAP_CANMESSAGE, true);
        w->layer->SetRemapData(player, Entities::REMAP_USEPOINTER, true);
        w->layer->SetRemapData(player, Entities::REMAP_USEANALOG, true);
        w->layer->SetRemapData(player, Entities::REMAP_ACCELEROMETERSMOOTHING, 3u);
        Jx::Input::ControllerState state;
        state.mState[0] = 0.25f * static_cast<f32>(p);
        state.mState[2] = 10.0f * static_cast<f32>(p);
        for (u32 b = 0; b < Entities::RemapData::kButtons; ++b)
        {
            w->layer->SetRemapData(player, static_cast<Entities::RemapEnumInputType>(b),
                                   Entities::InputType::INPUT_TURN_LEFT);
            state.mState[8 + b] = 1.0f;
        }
        w->input.SetControllerState(p, state);
    }
    const u64 before = w->delivery.m_Count;
    for (u32 v = 0; v < kViews; ++v)
        w->layer->Render(w->view, KESTRA::Clocks::GetActiveGameClock());
    w->perPass = w->delivery.m_Count - before;
    g_pWorld = w;
}

void BM_EntityInput(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (u32 v = 0; v < kViews; ++v)
            g_pWorld->layer->Render(g_pWorld->view, KESTRA::Clocks::GetActiveGameClock());
        benchmark::DoNotOptimize(g_pWorld->delivery.m_Last);
    }
}

[[gnu::noinline]] void Nothing(u32) {}

void BM_IndirectCalls(benchmark::State& state)
{
    void (*volatile call)(u32) = &Nothing;
    for (auto _ : state)
    {
        for (u64 i = 0; i < g_pWorld->perPass; ++i)
            call(static_cast<u32>(i));
    }
}

const SpeedupComparison kComparisons[] = {
    {"poll_filter_4_remotes", "PollDevices", "memcpy"},
    {"controller_states", "SimUpdate", "StatesFloor"},
    {"script_read", "ReadScript", "from_chars"},
    {"entity_input_8_views", "EntityInput", "IndirectCalls"},
};

} // namespace

int main(int argc, char** argv)
{
    StartRemotes();
    BuildScript();
    StartEntityInput();
    BenchCase("PollDevices", BM_Poll, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("memcpy", BM_Memcpy, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("ReadScript", BM_ScriptRead, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("from_chars", BM_FromChars, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("EntityInput", BM_EntityInput, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("IndirectCalls", BM_IndirectCalls, {.minTime = kMinTime, .repetitions = kRepetitions});
    // Last: the module takes the package over for the game (and becomes the
    // input module the entity layer reads).
    BenchCase("SimUpdate", BM_SimUpdate, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("StatesFloor", BM_StatesFloor, {.minTime = kMinTime, .repetitions = kRepetitions});
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
