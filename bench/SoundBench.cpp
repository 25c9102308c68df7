// The sound engine's step and the game's audio events, each against a floor in
// the same run:
//   mix32-vs-sum: 32 decoded voices mixed for a step (1,920 frames) with
//     volume, pan and resampling at ratio 1, against a saturating sum of the
//     same buffers;
//   vorbis-stream-vs-vorbisfile: four streamed voices for a step against
//     libvorbisfile's ov_read of the same frames of the same data;
//   audio-event-vs-post: TriggerTenuraAudioEvent with a per-player and a global
//     cue into the null output, against the same two posts made directly.
// It also prints the milliseconds of one step of 32 decoded and 4 streamed
// voices.
#include <benchmark/benchmark.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/Sound/ModuleSoundObject.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAudio.h"
#include "platform/os/OSTime.h"
#include "platform/sound/SoundEngine.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "tools/writers/SoundBankWriter.h"

namespace
{

namespace W = SoundBankWriter;

// A step is 40 ms of sound, and at 48,000 frames a second that makes 1,920 frames. The floors size
// their buffers from this so that they handle as much audio as one call of Step.
constexpr u32 kStep = 1920;
constexpr double kMinTime = 0.2;
constexpr int kRepetitions = 5;

void* Alloc(u32 size)
{
    return std::malloc(size);
}
void Free(void* block)
{
    std::free(block);
}

// Puts the test settings in place before the four init calls, so the engine comes up with the null
// output and the stepped clock. GameAudio makes its own similar setup and leaves out the mix
// capture.
void StartEngine(bool mixing)
{
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    SNDTestCaptureMix(mixing);
    OSUseSteppedClock(true);
    SNDMemoryHooks hooks{&Alloc, &Free, &Alloc, &Free};
    (void)SNDMemoryInit(hooks, 20);
    (void)SNDStreamInit();
    (void)SNDDeviceInit(512000, 2, false);
    (void)SNDEngineInit(655360, 393216);
}

// Moves the clock by exactly one step before rendering, so the amount of sound asked for does not
// depend on how fast the machine runs the loop.
void Step()
{
    OSAdvanceClock(OSMillisecondsToTicks(40));
    (void)SNDRenderAudio();
    benchmark::DoNotOptimize(SNDTestTakeMix());
}

W::Event Plays(const char* name, const char* sound)
{
    return {name, {{W::kPlay, 0, sound, "", 0.0f}}};
}

// One bank: a decoded tone (1 s) and a streamed one (6 s), both looping.
std::vector<u8> g_Bank;
// The long tone's Vorbis data as it went into the bank, kept so that BM_VorbisFile4 decodes the
// same bytes as the streamed voices.
std::vector<u8> g_LongStream;

void MakeBank()
{
    // Load and BM_VorbisFile4 both call this, in whatever order the chosen benchmarks run. The
    // first call builds the bank and later ones find it filled.
    if (!g_Bank.empty())
        return;
    W::BankSpec bank;
    bank.name = "Bench";
    W::Sound tone = W::ToneSound("Tone", 440.0f, 1.0f, 48000, 1);
    tone.loop = true;
    // Load places object 5 about 14.1 units from the listener (10 along x and 10 along z), well
    // within this radius.
    tone.radius = 100.0f;
    W::Sound long_ = W::ToneSound("Long", 330.0f, 6.0f, 48000, 1);
    long_.loop = true;
    g_LongStream = long_.vorbis;
    bank.sounds = {tone, long_};
    bank.events = {Plays("Play_Tone", "Tone"), Plays("Play_Long", "Long")};
    // The cue sets a parameter and starts no sound, so posting it over and over in the timed loops
    // does not pile up voices.
    bank.events.push_back({"Cue", {{W::kSetParameter, 0, "Volume", "", 1.0f}}});
    g_Bank = W::WriteBank(bank);
}

// Needs a running engine. Object 5 ends up ahead of the listener and off to one side, so the tones
// posted on it are not centred.
void Load()
{
    MakeBank();
    (void)SNDLoadBank(g_Bank.data(), static_cast<u32>(g_Bank.size()), nullptr);
    (void)SNDRegisterObject(5, nullptr);
    (void)SNDSetPosition(5, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
    (void)SNDSetListener(0, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
}

void BM_Mix32(benchmark::State& state)
{
    StartEngine(true);
    Load();
    // Posted before timing starts. The tone lasts 1 s, or 25 steps, so it has to loop for all 32
    // voices to be there throughout the run.
    for (int i = 0; i < 32; ++i)
        (void)SNDPostEventByName("Play_Tone", 5, 0, nullptr, nullptr);
    for (auto _ : state)
        Step();
    SNDTestReset();
}

void BM_SaturatingSum32(benchmark::State& state)
{
    std::vector<std::vector<s16>> buffers(32, std::vector<s16>(kStep * 2));
    // Samples run from -10000 to 9999. The arithmetic is unsigned, so a remainder below 10000
    // wraps and the cast to s16 restores the negative value: i = 0, v = 0 gives -10000.
    for (std::size_t v = 0; v < buffers.size(); ++v)
        for (std::size_t i = 0; i < buffers[v].size(); ++i)
            buffers[v][i] = static_cast<s16>((i * 37 + v * 101) % 20000 - 10000);
    // Sums need 32 bits: 32 voices at -10000 reach -320000, far outside s16, which is why the
    // output is clamped afterwards.
    std::vector<s32> sum(kStep * 2);
    std::vector<s16> out(kStep * 2);
    for (auto _ : state)
    {
        // Cleared in each iteration, or the totals would grow from one step to the next and in the
        // end overflow.
        std::fill(sum.begin(), sum.end(), 0);
        for (const auto& b : buffers)
            for (std::size_t i = 0; i < b.size(); ++i)
                sum[i] += b[i];
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<s16>(std::clamp(sum[i], -32768, 32767));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Stream4(benchmark::State& state)
{
    StartEngine(true);
    Load();
    for (int i = 0; i < 4; ++i)
        (void)SNDPostEventByName("Play_Long", 22, 0, nullptr, nullptr);
    for (auto _ : state)
        Step();
    SNDTestReset();
}

// An in-memory file for libvorbisfile's callbacks. The position stays between 0 and size:
// ReadMemory subtracts it from size without a check, and SeekMemory refuses to leave that range.
struct Memory
{
    const u8* data;
    std::size_t size;
    std::size_t pos;
};

// Works like fread: it copies what is left when less remains than was asked for and returns the
// number of items. At the end of the data it returns 0. The item size must not be zero.
std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source)
{
    auto* m = static_cast<Memory*>(source);
    const std::size_t n = std::min(size * count, m->size - m->pos);
    std::memcpy(out, m->data + m->pos, n);
    m->pos += n;
    return n / size;
}
int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<Memory*>(source);
    const ogg_int64_t base = whence == SEEK_CUR   ? static_cast<ogg_int64_t>(m->pos)
                             : whence == SEEK_END ? static_cast<ogg_int64_t>(m->size)
                                                  : 0;
    // A target outside the data is refused and the position kept. A target equal to size is
    // allowed, since seeking to the end and asking for the position is how the length is found.
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(m->size))
        return -1;
    m->pos = static_cast<std::size_t>(base + offset);
    return 0;
}
long TellMemory(void* source)
{
    return static_cast<long>(static_cast<Memory*>(source)->pos);
}

void BM_VorbisFile4(benchmark::State& state)
{
    MakeBank();
    // Each OggVorbis_File keeps a pointer to its Memory, so these must stay in place until
    // ov_clear. The four share the bytes but have their own positions.
    Memory memory[4];
    OggVorbis_File files[4];
    // There is no close callback because g_LongStream owns the data.
    const ov_callbacks callbacks = {&ReadMemory, &SeekMemory, nullptr, &TellMemory};
    for (int i = 0; i < 4; ++i)
    {
        memory[i] = {g_LongStream.data(), g_LongStream.size(), 0};
        ov_open_callbacks(&memory[i], &files[i], nullptr, 0, callbacks);
    }
    // The long tone has one channel, so 1,920 frames of 16-bit samples take 3,840 bytes.
    std::vector<char> pcm(kStep * 2);
    for (auto _ : state)
    {
        for (OggVorbis_File& f : files)
        {
            std::size_t got = 0;
            // One ov_read may return fewer bytes than asked for, so the loop goes on until a whole
            // step is filled.
            while (got < pcm.size())
            {
                int section = 0;
                const long n =
                    ov_read(&f, pcm.data() + got, static_cast<int>(pcm.size() - got), 0, 2, 1, &section);
                // At the end of the data the stream goes back to its first sample and fills the
                // rest of the buffer, matching the looping voice in the engine.
                if (n <= 0)
                    ov_pcm_seek(&f, 0);
                else
                    got += static_cast<std::size_t>(n);
            }
            benchmark::DoNotOptimize(pcm.data());
        }
    }
    for (OggVorbis_File& f : files)
        ov_clear(&f);
}

// Has no floor and no entry in kComparisons. Its median is what main prints in milliseconds.
void BM_Step32Plus4(benchmark::State& state)
{
    StartEngine(true);
    Load();
    for (int i = 0; i < 32; ++i)
        (void)SNDPostEventByName("Play_Tone", 5, 0, nullptr, nullptr);
    for (int i = 0; i < 4; ++i)
        (void)SNDPostEventByName("Play_Long", 22, 0, nullptr, nullptr);
    for (auto _ : state)
        Step();
    SNDTestReset();
}

// The game's audio events need a game in progress and a token with a sound
// object: the game module's own game state and a real entity manager.
class NoBoardWorld final : public iTenuraWorld
{
public:
    // No board is loaded here; GameAudio puts its token on the scene board itself through
    // SetToken.
    bool LoadBoard(Tenz::cTQCGameState&) override { return false; }
    const TenuraSession::sServices& GetSessionServices(TenuraSession&, Tenz::cTQCGameState&) override
    {
        return m_Services;
    }
    s32 GetGameStateManagerState() const override { return 0; }
    TenuraSession::sServices m_Services;
};

// Built anew on each call of the two audio event benchmarks, outside their timed loops, so both
// measure against the same setup.
struct GameAudio
{
    NoBoardWorld world;
    std::unique_ptr<Entities::ManagerEntity> entities;
    std::unique_ptr<MirelAudioManager> glue;
    Entities::ManagerTenuraAudio audio;
    u32 token = 0;

    GameAudio()
    {
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        entities = std::make_unique<Entities::ManagerEntity>();
        (void)entities->Init();
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        OSUseSteppedClock(true);
        glue = std::make_unique<MirelAudioManager>();
        (void)glue->Init();
        (void)audio.Init();
        Load();
        Tenura& game = *Tenura::GetSingleton();
        game.SetWorld(&world);
        (void)game.Init();
        (void)game.SimUpdate(cTime(0u));
        (void)game.InitGameUpdate();
        Tenz::cTQCGameState* state = game.GetGameState();
        // Player 1 and token 3 come back in the SetToken call below, and player 1 again in the
        // token's cue mapping. The numbers have to agree for the cue to find the entity.
        state->m_CurrentPlayer = 1;
        state->GetPlayer(1)->m_TokenID = 3;
        auto blueprint =
            std::make_unique<Entities::Blueprint>(SmallString("Token", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new Entities::BlueprintModuleSoundObject);
        // The blueprint must be registered before CreateEntity asks for it by the name Token.
        entities->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
        const SmallString name("Car", SmallString::STRING_STATIC);
        token = entities->CreateEntity("Token", nullptr, &name, true, true, false);
        cTQGameSceneBoard::GetSingleton()->SetToken(1, 3, token);
        // The event is mapped twice to the same cue, once globally and once for player 1, so one
        // trigger stands against the two posts in BM_TwoPosts.
        audio.AddAudioEventMapping(TenuraAudioEvent::DICE_THROW, "Cue");
        audio.AddTokenAudioEventMapping(TenuraAudioEvent::DICE_THROW, "Cue", 1);
    }
    ~GameAudio()
    {
        // The scene board and the game are reached through singletons that outlast this object, so
        // the token and the world pointer are taken out of them before the entities and the world
        // go away.
        cTQGameSceneBoard::GetSingleton()->SetToken(1, -1, 0xFFFFFFFF);
        Tenura& game = *Tenura::GetSingleton();
        (void)game.Init();
        game.SetWorld(nullptr);
        glue.reset();
        entities.reset();
        SNDTestReset();
    }
};

void BM_AudioEvent(benchmark::State& state)
{
    GameAudio game;
    for (auto _ : state)
        benchmark::DoNotOptimize(game.audio.TriggerTenuraAudioEvent(TenuraAudioEvent::DICE_THROW, -1));
}

void BM_TwoPosts(benchmark::State& state)
{
    GameAudio game;
    // The name is looked up once, outside the loop, so that the timing covers the posts alone.
    const SNDId cue = SNDGetIdFromString("Cue");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(SNDPostEvent(cue, game.token, 0, nullptr, nullptr));
        benchmark::DoNotOptimize(SNDPostEvent(cue, 22, 0, nullptr, nullptr));
    }
}

// Each row holds the printed name, the measured case and its baseline. The last two must match the
// names registered in main.
const SpeedupComparison kComparisons[] = {
    {"mix32-vs-sum", "Mix32", "SaturatingSum32"},
    {"vorbis-stream-vs-vorbisfile", "Stream4", "VorbisFile4"},
    {"audio-event-vs-post", "AudioEvent", "TwoPosts"},
};

} // namespace

int main(int argc, char** argv)
{
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"Mix32", BM_Mix32},
        {"SaturatingSum32", BM_SaturatingSum32},
        {"Stream4", BM_Stream4},
        {"VorbisFile4", BM_VorbisFile4},
        {"Step32Plus4", BM_Step32Plus4},
        {"AudioEvent", BM_AudioEvent},
        {"TwoPosts", BM_TwoPosts},
    };
    for (const auto& [name, fn] : benchmarks)
        BenchCase(name, fn, {.minTime = kMinTime, .repetitions = kRepetitions});
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // The reporter gives nanoseconds, so 2,500,000 prints as 2.500. A step holds 40 ms of sound,
    // and a figure below 40 means mixing keeps ahead of playback.
    std::printf("ms for a step of 32 voices, 4 streamed: %.3f\n", reporter.Ns("Step32Plus4") / 1e6);
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
