// The save library's costs, each against the floor of the same work in the
// same run. The library runs on a real task thread in lockstep virtual time,
// so its designed waits (the game's 10 ms frames, the task thread's 5 ms polls
// while a step waits, the 3 s warnings, ended here as the game ends them when
// it hides them) cost no wall time, over a
// flash folder in the build tree (its file system is printed: on tmpfs every
// sync is free and the figures say little; run it on a disk).
//
// - The hand-over: round trips of CardExists (the public call, the step
//   posting its message, GetMessage collecting it) against a bare ping-pong of
//   two platform threads over a mutex and a condition variable. The real-time
//   round trip is printed beside, measured in a child process on the real
//   clock.
// - A whole save of the 24,576-byte profile image over an existing save (mount,
//   space check, overwrite question, ready, warning, create, three writes,
//   close and commit) against write + fsync + rename of the same 32,768 bytes.
// - A whole load (mount, search, unmount, the load flow, three reads, both
//   CRCs) against open + read + close of the same bytes, both from storage as
//   at boot (the file's pages dropped after its sync). The same load with the
//   file in memory is printed beside: the library's own work.
// - The same two through the game-facing interface, its message classes
//   hidden: a save request, and a boot-up check that loads its autoload entry
//   (the start-game check, the search and the load); the same load with the
//   file in memory (the game path's own work) and the first save's cost,
//   banner file included, are printed beside.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchFolders.h"
#include "bench/BenchReporters.h"
#include "filesys/VrelThread.h"
#include "platform/nand/NAND.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "storage/VrelmcGame.h"
#include "storage/lib/cmn/McTaskManager.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "storage/lib/rev/REVInterface.h"
#include "storage/lib/rev/VrelmcMemory.h"
#include "tests/storage/lib/FlowDriver.h"
#include "tests/storage/lib/SaveFixture.h"
#include "tests/storage/lib/TestLibrary.h"

namespace
{

using namespace Vrelmc;

const char16_t* NoText(int)
{
    return nullptr;
}

// The library core on a real task thread, over the flash folder of the build
// tree.
struct Library : TestLibrary
{
    Library() : TestLibrary(true, &NoText) {}

    // One request and its answer.
    bool RoundTrip()
    {
        core->CardExists(CardID{});
        for (;;)
        {
            if (Message* message = core->GetMessage(0))
            {
                const bool good = message->mMsg == LMSG_CARD_EXISTS_DONE;
                REVInterface::ReleaseMessage();
                return good;
            }
            // Lockstep: a frame's sleep, virtual time that moves once every
            // thread waits; on the real clock a yield.
            if (OSIsClockStepped())
                THREAD_yield(10);
            else
                OSYieldThread();
        }
    }
};

void Handoff(benchmark::State& state)
{
    Library library;
    if (library.core == nullptr)
    {
        state.SkipWithError("no library core");
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < 10000; ++i)
        {
            if (!library.RoundTrip())
            {
                state.SkipWithError("a round trip went wrong");
                return;
            }
        }
    }
}

std::string g_Folder;

// The save's bytes on the host, its pages dropped so the next read comes from
// storage.
void DropPages(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0)
    {
        fsync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

void LibrarySave(benchmark::State& state)
{
    Library library;
    FlowDriver driver(library.core);
    driver.thread = FlowDriver::Thread::Lockstep;
    driver.replies = {UMSG_OPTION1};
    library.core->TrcSaveFile(CardID{}, driver.SaveInfo(), SAVETASK_SAVE, 0, 0);
    driver.Run(); // the first save, and the banner's place taken
    for (auto _ : state)
    {
        driver.replies = {UMSG_OPTION2, UMSG_OPTION1};
        library.core->TrcSaveFile(CardID{}, driver.SaveInfo(), SAVETASK_SAVE, 0, 0);
        const std::vector<FlowDriver::Event> events = driver.Run();
        if (events.empty() || events.back().result != RESULT_SUCCESS)
        {
            state.SkipWithError("a save failed");
            return;
        }
    }
}

// The bytes of a save of the profile image, as the plain baselines write and
// read them.
std::vector<u8> PlainBytes()
{
    return SaveFixture::Container(SaveFixture::Pattern(56, 1), SaveFixture::Pattern(24576, 2));
}

// Writes the file whole and syncs it; false when any step fails.
bool WriteSynced(const std::string& path, const std::vector<u8>& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
    return close(fd) == 0 && written;
}

void FsyncRename(benchmark::State& state)
{
    const std::vector<u8> bytes = PlainBytes();
    const std::string staged = g_Folder + "/PLAIN.new";
    const std::string final = g_Folder + "/PLAIN";
    for (auto _ : state)
    {
        if (!WriteSynced(staged, bytes) || rename(staged.c_str(), final.c_str()) != 0)
        {
            state.SkipWithError("the plain save failed");
            break;
        }
    }
    // The folder as the case found it: a later case's searches list no file
    // of the baseline's.
    unlink(staged.c_str());
    unlink(final.c_str());
}

// What the game interface does before a load: mount, search, unmount.
u32 FindLength(REVInterface* core)
{
    u32 length = 0;
    core->Mount(CardID{});
    for (;;)
    {
        Message* message = core->GetMessage(0);
        if (message == nullptr)
        {
            THREAD_yield(10);
            continue;
        }
        const LibMessage kind = message->mMsg;
        if (kind == LMSG_FILE_INFO)
            length = static_cast<u32>(message->info.fileInfo.fileSize);
        REVInterface::ReleaseMessage();
        if (kind == LMSG_MOUNT_DONE)
            core->FindFile(CardID{}, nullptr, "VORLAINE0");
        else if (kind == LMSG_FIND_FILE_DONE)
            core->Unmount(CardID{});
        else if (kind == LMSG_UNMOUNT_DONE)
            return length;
    }
}

// A whole load, from storage (the file's pages dropped first) or with the file
// in memory: the library's own work, the part that is not the read's.
void Load(benchmark::State& state, bool fromStorage)
{
    Library library;
    FlowDriver driver(library.core);
    driver.thread = FlowDriver::Thread::Lockstep;
    driver.replies = {UMSG_OPTION1};
    library.core->TrcSaveFile(CardID{}, driver.SaveInfo(), SAVETASK_SAVE, 0, 0);
    driver.Run();
    const std::string path = g_Folder + "/VORLAINE0";
    for (auto _ : state)
    {
        if (fromStorage)
        {
            state.PauseTiming();
            DropPages(path);
            state.ResumeTiming();
        }
        driver.flashLength = FindLength(library.core);
        driver.replies = {UMSG_OPTION1};
        library.core->TrcLoadFile(CardID{}, driver.SaveInfo());
        const std::vector<FlowDriver::Event> events = driver.Run();
        if (events.empty() || events.back().result != RESULT_SUCCESS || !driver.dataGood)
        {
            state.SkipWithError("a load failed");
            return;
        }
    }
}

void LibraryLoad(benchmark::State& state)
{
    Load(state, true);
}

void LibraryLoadInMemory(benchmark::State& state)
{
    Load(state, false);
}

// The read of a file of the save's size, made here so that the case stands
// alone; its pages are dropped before each read, as the load's are.
void PlainRead(benchmark::State& state)
{
    const std::string path = g_Folder + "/PLAIN.read";
    std::vector<u8> bytes = PlainBytes();
    if (!WriteSynced(path, bytes))
    {
        state.SkipWithError("the plain read's file could not be written");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        DropPages(path);
        state.ResumeTiming();
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0 || read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            close(fd) != 0)
        {
            state.SkipWithError("the plain read failed");
            break;
        }
    }
    unlink(path.c_str());
}

BENCHMARK(LibrarySave)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(FsyncRename)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(LibraryLoad)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(LibraryLoadInMemory)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));

struct PingPong
{
    OSMutex mutex;
    OSCond changed;
    int turn = 0; // 1: the partner's, 2: the caller's
    bool stop = false;
};

void* Partner(void* argument)
{
    PingPong& p = *static_cast<PingPong*>(argument);
    OSLockMutex(&p.mutex);
    for (;;)
    {
        while (p.turn != 1 && !p.stop)
            OSWaitCond(&p.changed, &p.mutex);
        if (p.stop)
            break;
        p.turn = 2;
        OSSignalCond(&p.changed);
    }
    OSUnlockMutex(&p.mutex);
    return nullptr;
}

void PingPongBaseline(benchmark::State& state)
{
    PingPong p;
    OSInitMutex(&p.mutex);
    OSInitCond(&p.changed);
    OSThread partner;
    if (!OSCreateThread(&partner, &Partner, &p, nullptr, 0, 16, 0))
    {
        state.SkipWithError("no thread");
        return;
    }
    OSResumeThread(&partner);
    for (auto _ : state)
    {
        for (int i = 0; i < 10000; ++i)
        {
            OSLockMutex(&p.mutex);
            p.turn = 1;
            OSSignalCond(&p.changed);
            while (p.turn != 2)
                OSWaitCond(&p.changed, &p.mutex);
            OSUnlockMutex(&p.mutex);
        }
    }
    OSLockMutex(&p.mutex);
    p.stop = true;
    OSSignalCond(&p.changed);
    OSUnlockMutex(&p.mutex);
    OSJoinThread(&partner, nullptr);
}

BENCHMARK(Handoff)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(PingPongBaseline)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));

// The game's path: the game's memory-card interface over the same core (its
// thread and mutex the library's), every message class hidden so that the
// interface answers the questions itself and ends the delays; each frame's
// Update yields 10 ms to the task thread while a request runs.
class BenchGame final : public NStorage::VrelmcGame
{
public:
    explicit BenchGame(Library& library) : m_Library(library) {}
    void SetSystemInterface(Vrelmc::SystemInterface& system, KESTRA::MEMCARD::SInitParams& params) override
    {
        VrelmcGame::SetSystemInterface(system, params);
        system.mThread = m_Library.system.mThread;
        system.mMutex = m_Library.system.mMutex;
        system.mAllocator = m_Library.system.mAllocator;
    }
    void ReturnToMenuScreen(VrelmcIface::TaskResult, VrelmcIface::CardStatus) override { left = true; }
    void Platform_ExitToCardManager(VrelmcIface::BootupCheckResults) override { left = true; }

    bool left = false;

private:
    Library& m_Library;
};

struct GamePath
{
    GamePath()
    {
        KESTRA::MEMCARD::SInitParams params;
        params.pGameTitle = u"Title";
        params.pTypeName = u"Profile";
        params.pContentName = u"Profile";
        params.m_pfnPlatformLocaleGetStrCallback = &NoText;
        game.Init(params);
        iface = game.m_Memcard;
        if (iface != nullptr)
            iface->SetMessage(VrelmcIface::MESSAGE_HIDE, 0xFFFFFFFFu);
        for (u32 i = 0; i < NStorage::VrelmcGame::kBodyBytes; ++i)
            game.m_TaskParams.m_pFileBody[i] = 2;
        // The game saves only after its boot-up check, which gives the save
        // its description.
        if (iface != nullptr)
        {
            game.TASK_BootupCheck();
            Run(game.m_TaskBootupCheck.m_bCompleted);
        }
    }
    ~GamePath() { game.Shutdown(); }
    // Frames until the request's record completes and the library idles.
    void Run(const bool& completed)
    {
        while (!game.left && !(completed && iface->mImpl->GetTaskManager()->IsIdle()))
            game.Update();
    }
    bool Save()
    {
        game.TASK_Save();
        Run(game.m_TaskSave.m_bCompleted);
        return game.m_TaskSave.m_Result == VrelmcIface::RESULT_SUCCESS;
    }
    bool BootLoad()
    {
        game.TASK_BootupCheck();
        Run(game.m_TaskBootupCheck.m_bCompleted);
        return game.m_TaskBootupCheck.WasEntryFound() && !game.m_TaskBootupCheck.IsLoadDataCorrupted() &&
               game.m_TaskLoad.m_bCompleted && game.m_TaskLoad.m_Result == VrelmcIface::RESULT_SUCCESS;
    }

    Library library;
    BenchGame game{library};
    VrelmcIface::MemcardInterface* iface = nullptr;
};

void GameSave(benchmark::State& state)
{
    GamePath path;
    if (path.iface == nullptr || !path.Save()) // the first save and the banner
    {
        state.SkipWithError("the first save failed");
        return;
    }
    for (auto _ : state)
    {
        if (!path.Save())
        {
            state.SkipWithError("a save failed");
            return;
        }
    }
}

// The boot-up load, from storage or with the file in memory (the game path's
// own work).
void BootLoad(benchmark::State& state, bool fromStorage)
{
    GamePath path;
    if (path.iface == nullptr || !path.Save())
    {
        state.SkipWithError("the save failed");
        return;
    }
    const std::string file = g_Folder + "/VORLAINE0";
    for (auto _ : state)
    {
        if (fromStorage)
        {
            state.PauseTiming();
            DropPages(file);
            state.ResumeTiming();
        }
        if (!path.BootLoad())
        {
            state.SkipWithError("a boot-up load failed");
            return;
        }
    }
}

void GameLoad(benchmark::State& state)
{
    BootLoad(state, true);
}

void GameLoadInMemory(benchmark::State& state)
{
    BootLoad(state, false);
}

// The first save of a title also writes its banner file.
void PrintFirstSaveCost()
{
    std::error_code ignored;
    std::filesystem::remove(g_Folder + "/VORLAINE0", ignored);
    std::filesystem::remove(g_Folder + "/banner.bin", ignored);
    GamePath path;
    if (path.iface == nullptr)
    {
        std::printf("first save: no interface\n");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool first = path.Save();
    const auto middle = std::chrono::steady_clock::now();
    const bool second = path.Save();
    const auto end = std::chrono::steady_clock::now();
    if (!first || !second)
        std::printf("first save: a save failed (%d %d)\n", first ? 1 : 0, second ? 1 : 0);
    else
        std::printf("first save (with the banner file) %.2f ms, a later save %.2f ms\n",
                    std::chrono::duration<double, std::milli>(middle - start).count(),
                    std::chrono::duration<double, std::milli>(end - middle).count());
}

BENCHMARK(GameSave)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(GameLoad)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(GameLoadInMemory)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));

// The round trip on the real clock, in a child process (the clock's mode is
// the process's, fixed at its first reading).
void PrintRealRoundTrip()
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
    {
        unsetenv("TENURA_LOCKSTEP");
        Library library;
        constexpr int kTrips = 100;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTrips; ++i)
            library.RoundTrip();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
            kTrips;
        std::printf("real-time round trip %.3f ms\n", ms);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // The flash folder lies in the build tree, beside the program, one for
    // each run.
    g_Folder = BenchFolder("flash-save-bench");
    std::printf("flash folder %s on %s\n", g_Folder.c_str(), FileSystemName(g_Folder));
    NANDTestSetFolder(g_Folder.c_str());
    PrintRealRoundTrip();
    setenv("TENURA_LOCKSTEP", "1", 1);
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return RemoveBenchFolder(g_Folder, 1);
    const SpeedupComparison comparisons[] = {
        {"handoff_vs_pingpong", "Handoff", "PingPongBaseline"},
        {"save_vs_fsync_rename", "LibrarySave", "FsyncRename"},
        {"load_vs_read", "LibraryLoad", "PlainRead"},
        {"save_game_vs_fsync_rename", "GameSave", "FsyncRename"},
        {"load_game_vs_read", "GameLoad", "PlainRead"},
    };
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, comparisons);
    PrintFirstSaveCost();
    NANDHostShutdown();
    return RemoveBenchFolder(g_Folder, 0);
}
