// What the fuzz targets over the game-facing save interface share: a game that
// hears every callback and gives buffers of exactly the save description's
// sizes, the description and the boot-up check's parameters for the one save
// "VORLAINE0", and the interface over the library core on the manual thread,
// made once for the run.
#pragma once

#include <cstdlib>
#include <vector>

#include "platform/nand/NAND.h"
#include "storage/lib/cmn/McTaskManager.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "tests/storage/lib/TestLibrary.h"

namespace SaveGameSupport
{

using namespace VrelmcIface;

constexpr u32 kHeaderSize = 56;
constexpr u32 kBodySize = 24576;

// Every callback heard and dropped; a load gets the game's buffers, and sizes
// beyond the description stop the run.
class QuietGame : public IGameInterface
{
public:
    void ShowMessage(const char16_t*, u32, const char16_t**) override {}
    void ClearMessage() override {}
    void BootupCheckDone(CardStatus, BootupCheckResults) override {}
    void SaveCheckDone(TaskResult, CardStatus) override {}
    void ReturnToMenuScreen(TaskResult, CardStatus) override {}
    void SaveDone(const char*) override {}
    Vrelmc::TaskStatus LoadReady(const char*, u32 h, u32 b, char*& header, char*& body) override
    {
        if (h > kHeaderSize || b > kBodySize)
            std::abort(); // sizes beyond the description must never reach the game
        header = headerBuffer.data();
        body = bodyBuffer.data();
        return Vrelmc::TASK_CONTINUE;
    }
    int CheckLoadedData(const char*) override { return 0; }
    void LoadDone(const char*) override {}
    void DeleteDone(const char*) override {}
    void ClearEntries() override {}
    void FoundEntry(const EntryInfo*) override {}
    void FindEntriesDone(CardStatus) override {}
    void Retry(CardStatus) override {}
    void Failed(TaskResult, CardStatus) override {}
    void CardChecked(const CardInfo*) override {}
    void SetAutosaveDone(TaskResult, CardStatus, AutosaveState) override {}
    void CardRemoved() override {}
    void CardChanged(CardStatus) override {}

    std::vector<char> headerBuffer = std::vector<char>(kHeaderSize);
    std::vector<char> bodyBuffer = std::vector<char>(kBodySize);
};

// The one save's description, its name and pattern, and the boot-up check
// that loads it.
struct SaveRequests
{
    SaveInfo saveInfo;
    SaveReq req{1, &saveInfo};
    SaveReq* reqs[1] = {&req};
    char pattern[10] = "VORLAINE*";
    char name[10] = "VORLAINE0";
    BootupCheckParams params;
    AutoloadEntry entry{name, u"Profile"};

    SaveRequests()
    {
        saveInfo.mHeaderSize = kHeaderSize;
        saveInfo.mBodySize = kBodySize;
        params.mEntryNamePattern = pattern;
        params.mNumSaveTypes = 1;
        params.mSaveReqs = reqs;
    }
    SaveRequests(const SaveRequests&) = delete;
    SaveRequests& operator=(const SaveRequests&) = delete;
};

// The interface for the game, made at the first call over a library core on the
// manual thread with these texts; null when it could not be made. The library
// lives for the whole run: its heap's record of blocks is made one input's.
inline MemcardInterface* Interface(IGameInterface& game, Vrelmc::GetStrCallback texts)
{
    static TestLibrary* s_Library = [texts]
    {
        NANDTestSetFolder("/fuzz/flash");
        return new TestLibrary(false, texts);
    }();
    static GameInfo s_Info(u"Title", 1, false, nullptr);
    static MemcardInterface* s_Interface =
        MemcardInterface::CreateInstance(&s_Library->system, &game, &s_Info);
    if (s_Library->core == nullptr || s_Interface == nullptr)
        return nullptr;
    s_Library->allocator.ForgetHistory();
    return s_Interface;
}

} // namespace SaveGameSupport
