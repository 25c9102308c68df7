// Arbitrary bytes as the save file "VORLAINE0" on the simulated flash, read by
// one boot-up check of the game-facing interface with that file as its autoload
// entry, the library core on the manual thread and every question answered in
// turn with option 1 and option 2. The check must end in BootupCheckDone
// within its frames and read nothing outside the game's buffers (the game
// gives buffers of exactly the save description's sizes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/SaveFileMutator.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "storage/lib/cmn/McTaskManager.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "tests/storage/lib/TestLibrary.h"

namespace
{

using namespace VrelmcIface;

constexpr u32 kHeaderSize = 56;
constexpr u32 kBodySize = 24576;

const char16_t* Text(int)
{
    return u"%1 %2 %3 %4";
}

class Game final : public IGameInterface
{
public:
    void ShowMessage(const char16_t*, u32 numOptions, const char16_t**) override
    {
        question = numOptions != 0;
    }
    void ClearMessage() override {}
    void BootupCheckDone(CardStatus, BootupCheckResults) override { done = true; }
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

    bool question = false;
    bool done = false;
    std::vector<char> headerBuffer = std::vector<char>(kHeaderSize);
    std::vector<char> bodyBuffer = std::vector<char>(kBodySize);
};

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return SaveFileMutator::Mutate(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TestLibrary* s_Library = []
    {
        NANDTestSetFolder("/fuzz/flash");
        return new TestLibrary(false, &Text);
    }();
    static Game s_Game;
    static GameInfo s_Info(u"Title", 1, false, nullptr);
    static MemcardInterface* s_Interface =
        MemcardInterface::CreateInstance(&s_Library->system, &s_Game, &s_Info);
    if (s_Library->core == nullptr || s_Interface == nullptr)
        return 0;
    // The library lives for the whole run: its heap's record of blocks stays one input's.
    s_Library->allocator.ForgetHistory();
    auto sim = std::make_unique<NANDHost::SimFileOps>();
    sim->PutFile("VORLAINE0", std::vector<u8>(data, data + size));
    NANDHostUseFileOps(sim.get());
    NANDInit();

    SaveInfo saveInfo;
    saveInfo.mHeaderSize = kHeaderSize;
    saveInfo.mBodySize = kBodySize;
    SaveReq req{1, &saveInfo};
    SaveReq* reqs[1] = {&req};
    char pattern[] = "VORLAINE*";
    char name[] = "VORLAINE0";
    BootupCheckParams params;
    params.mEntryNamePattern = pattern;
    params.mNumSaveTypes = 1;
    params.mSaveReqs = reqs;
    AutoloadEntry entry{name, u"Profile"};
    s_Game.done = false;
    if (!s_Interface->BootupCheck(&params, 1, &entry))
        std::abort();
    MessageChoices next = CHOICE_OPTION1;
    for (int frame = 0; frame < 4000 && !s_Game.done; ++frame)
    {
        if (s_Game.question)
        {
            s_Game.question = false;
            s_Interface->MessageDone(next);
            next = next == CHOICE_OPTION1 ? CHOICE_OPTION2 : CHOICE_OPTION1;
        }
        s_Interface->Update(1000);
        Vrelmc::REVInterface::RunOnePass();
    }
    if (!s_Game.done || !s_Interface->mImpl->GetTaskManager()->IsIdle())
        std::abort();
    NANDHostUseFileOps(nullptr);
    return 0;
}
