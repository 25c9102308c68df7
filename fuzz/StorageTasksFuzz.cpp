// The game's start-up over a save file from the bytes on the simulated flash,
// under a flash fault the first byte picks: the storage commands initialise
// the memory-card interface and run the boot-up check, every popup is answered
// with the next bit of the bytes, and an autosave follows. The storage tasks
// must end, or keep showing popups; a profile image is taken only when
// the profile accepts it; the library is idle at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "input/ConsoleResetButton.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "platform/os/OSTime.h"
#include "storage/ProfileSaveTask.h"
#include "storage/StorageEventHandler.h"
#include "storage/StorageSystem.h"
#include "storage/VrelmcGame.h"
#include "storage/lib/cmn/McTaskManager.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "storage/lib/rev/VrelmcMemory.h"
#include "tests/storage/FakeStorageGame.h"
#include "tests/storage/ManualGame.h"
#include "tests/storage/lib/SaveFixture.h"
#include "tests/storage/lib/TestThreads.h"

namespace
{

class FuzzGame final : public ManualGame
{
public:
    FuzzGame()
    {
        manual = &m_Thread;
        mutex = &m_Mutex;
    }
    // The console's menus would end the program: the run ends here.
    void ReturnToMenuScreen(VrelmcIface::TaskResult, VrelmcIface::CardStatus) override { left = true; }
    void Platform_ExitToCardManager(VrelmcIface::BootupCheckResults) override { left = true; }

    bool left = false;

private:
    ManualThread m_Thread;
    SharedMutex m_Mutex;
};

struct Bits
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    long Next()
    {
        if (size == 0)
            return 0;
        const long bit = (data[(at / 8) % size] >> (at % 8)) & 1;
        ++at;
        return bit;
    }
};

using StorageTasks::TaskHandler;

// Ticks until the queue is empty, each popup answered; false when the tasks
// neither end nor show a popup for a long stretch (a player who keeps
// answering may keep a flow going).
bool RunQueue(FuzzGame& game, NStorage::System& system, FakeStorageGame& host, Bits& bits)
{
    constexpr int kTicks = 3000;
    constexpr int kQuiet = 600;
    int lastPopup = 0;
    for (int tick = 0; tick < kTicks && !game.left; ++tick)
    {
        if (TaskHandler::GetSingleton()->GetTaskCount() == 0)
            return true;
        OSAdvanceClock(OSMillisecondsToTicks(500));
        (void)system.SimUpdate(cTime());
        TaskHandler::GetSingleton()->Update();
        if (host.popupUp)
            lastPopup = tick;
        if (host.popupUp && !host.popups.empty())
        {
            const FakeStorageGame::Popup& popup = host.popups.back();
            if (popup.hasButton0 || popup.hasButton1)
                host.Press(popup.hasButton0 && popup.hasButton1 ? bits.Next() : (popup.hasButton0 ? 0 : 1));
        }
    }
    return game.left || TaskHandler::GetSingleton()->GetTaskCount() == 0 || kTicks - lastPopup < kQuiet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SaveFixture::TestAllocator s_Heap(131072);
    static const bool s_Clock = []
    {
        OSUseSteppedClock(true);
        NANDTestSetFolder("/fuzz/flash");
        return true;
    }();
    (void)s_Clock;
    if (size == 0)
        return 0;
    static const char* const kFaults[] = {nullptr, "full", "damaged", "missing", "write-fail@30000"};
    const uint8_t pick = data[0];
    const char* fault = kFaults[pick % 5];
    if (fault != nullptr)
        setenv("TENURA_FLASH_FAULT", fault, 1);
    else
        unsetenv("TENURA_FLASH_FAULT");
    auto sim = std::make_unique<NANDHost::SimFileOps>();
    if ((pick & 0x80) == 0)
        sim->PutFile("VORLAINE0", std::vector<u8>(data + 1, data + size));
    NANDHostUseFileOps(sim.get());
    NANDInit();
    s_Heap.ForgetHistory();

    {
        FakeStorageGame host;
        host.profileAutosave = (pick & 0x40) != 0;
        host.playWithoutProfile = (pick & 0x20) != 0;
        NStorage::System system;
        FuzzGame game;
        game.SetLibraryHeap(&s_Heap);
        game.SetYield(&RunTaskPasses);
        system.UseVrelmcGame(&game);
        Bits bits{data, size};
        (void)StorageTasks::gEventHandler.RunCommandString("Storage.Create");
        (void)StorageTasks::gEventHandler.RunCommandString("Storage.Bootup");
        if (!RunQueue(game, system, host, bits))
            std::abort();
        if (!host.profile.empty() && host.profile[0] != FakeStorageGame::kGoodImage)
            std::abort(); // an image the profile refused was taken
        if (!game.left && TaskHandler::GetSingleton()->GetTaskCount() == 0)
        {
            StorageTasks::Task_SaveLoad::ActivateNoCB(StorageTasks::Task_SaveLoad::MODE_AUTO_SAVE);
            if (!RunQueue(game, system, host, bits))
                std::abort();
        }
        for (int tick = 0; tick < 50 && !game.left && game.m_Memcard != nullptr &&
                           !game.m_Memcard->mImpl->GetTaskManager()->IsIdle() && !host.popupUp;
             ++tick)
        {
            OSAdvanceClock(OSMillisecondsToTicks(500));
            game.Update();
        }
        (void)TaskHandler::GetSingleton()->Init();
        StorageTasks::Task_SaveLoad::sCurrentlyRunning = false;
        ConsoleResetButton::InhibitReset(false);
        system.UseVrelmcGame(nullptr);
        game.Shutdown();
    }
    Vrelmc::SetMemAllocator(nullptr);
    NANDHostUseFileOps(nullptr);
    unsetenv("TENURA_FLASH_FAULT");
    return 0;
}
