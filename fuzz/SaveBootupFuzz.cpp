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
#include "fuzz/SaveGameSupport.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"

namespace
{

using namespace VrelmcIface;

const char16_t* Text(int)
{
    return u"%1 %2 %3 %4";
}

class Game final : public SaveGameSupport::QuietGame
{
public:
    void ShowMessage(const char16_t*, u32 numOptions, const char16_t**) override
    {
        question = numOptions != 0;
    }
    void BootupCheckDone(CardStatus, BootupCheckResults) override { done = true; }

    bool question = false;
    bool done = false;
};

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return SaveFileMutator::Mutate(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Game s_Game;
    MemcardInterface* const memcard = SaveGameSupport::Interface(s_Game, &Text);
    if (memcard == nullptr)
        return 0;
    auto sim = std::make_unique<NANDHost::SimFileOps>();
    sim->PutFile("VORLAINE0", std::vector<u8>(data, data + size));
    NANDHostUseFileOps(sim.get());
    NANDInit();

    SaveGameSupport::SaveRequests requests;
    s_Game.done = false;
    if (!memcard->BootupCheck(&requests.params, 1, &requests.entry))
        std::abort();
    MessageChoices next = CHOICE_OPTION1;
    for (int frame = 0; frame < 4000 && !s_Game.done; ++frame)
    {
        if (s_Game.question)
        {
            s_Game.question = false;
            memcard->MessageDone(next);
            next = next == CHOICE_OPTION1 ? CHOICE_OPTION2 : CHOICE_OPTION1;
        }
        memcard->Update(1000);
        Vrelmc::REVInterface::RunOnePass();
    }
    if (!s_Game.done || !memcard->mImpl->GetTaskManager()->IsIdle())
        std::abort();
    NANDHostUseFileOps(nullptr);
    return 0;
}
