// Flash failures from the bytes while the game-facing interface runs requests
// over a good save: up to five of save, boot-up check, load, delete, find
// entries and the autosave switch, the library core on the manual thread and
// each question answered as the bytes say. Every input starts with autosave
// off. Each request arms up to four failing calls (kind, which call, result),
// a short write, a failing commit step and space-answer bits, may have the
// storage taken out for a while and may be met by a second request part-way,
// which is refused. After every request it has ended and the save file is
// whole: what it was, or the new save after a save (the new one when the game
// heard the save was made). A load the game heard as done holds exactly the
// file's parts. The save is gone only after a delete or where the flash
// answered that some data is bad; otherwise a clean boot-up check loads it at
// the end.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzCorpus.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/SaveGameSupport.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "storage/lib/rev/REVTask.h"
#include "tests/storage/lib/SaveFixture.h"

namespace
{

using namespace VrelmcIface;

using SaveGameSupport::kBodySize;
using SaveGameSupport::kHeaderSize;

// Every text is its id ("#44"), so that the player can tell the options apart.
const char16_t* Text(int id)
{
    static char16_t s_Texts[128][8];
    if (id < 0 || id >= 128)
        return u"%1 %2 %3 %4";
    char16_t* text = s_Texts[id];
    text[0] = u'#';
    text[1] = static_cast<char16_t>(u'0' + id / 100);
    text[2] = static_cast<char16_t>(u'0' + id / 10 % 10);
    text[3] = static_cast<char16_t>(u'0' + id % 10);
    text[4] = 0;
    return text;
}

int IdOf(const char16_t* text)
{
    if (text == nullptr || text[0] != u'#')
        return -1;
    return (text[1] - u'0') * 100 + (text[2] - u'0') * 10 + (text[3] - u'0');
}

class Game final : public SaveGameSupport::QuietGame
{
public:
    void ShowMessage(const char16_t*, u32 numOptions, const char16_t** options) override
    {
        if (numOptions == 0)
            return;
        question = true;
        // The first option that is not a retry: what a player who gives up picks.
        giveUp = CHOICE_OPTION1;
        for (u32 i = 0; i < numOptions && options != nullptr; ++i)
        {
            if (IdOf(options[i]) != Vrelmc::LC_RETRY)
            {
                giveUp = static_cast<MessageChoices>(CHOICE_OPTION1 + i);
                break;
            }
        }
    }
    void BootupCheckDone(CardStatus, BootupCheckResults) override { bootupDone = true; }
    void SaveDone(const char*) override { saved = true; }
    void LoadDone(const char*) override { loaded = true; }

    void Clear()
    {
        question = bootupDone = saved = loaded = false;
        std::memset(headerBuffer.data(), 0, kHeaderSize);
        std::memset(bodyBuffer.data(), 0, kBodySize);
    }

    bool question = false;
    MessageChoices giveUp = CHOICE_OPTION1;
    bool bootupDone = false;
    bool saved = false;
    bool loaded = false;
};

constexpr s32 kResults[] = {NAND_RESULT_HOST,    NAND_RESULT_CORRUPT,     NAND_RESULT_DATA,
                            NAND_RESULT_NO_FILE, NAND_RESULT_NO_STORAGE,  NAND_RESULT_AUTH,
                            NAND_RESULT_BUSY,    NAND_RESULT_NO_SPACE,    NAND_RESULT_EXISTS,
                            NAND_RESULT_REFUSED, NAND_RESULT_INVALID_NAME};

// Arms one phase's failures.
void ArmFaults(FuzzInput& in)
{
    NANDTestClearFaults();
    const u32 count = in.Byte() % 5;
    for (u32 i = 0; i < count; ++i)
    {
        const auto call = static_cast<NANDCall>(in.Byte() % static_cast<u8>(NANDCall::kCount));
        const u32 nth = 1 + in.Byte() % 24;
        const s32 result = kResults[in.Byte() % std::size(kResults)];
        NANDTestFailCall(call, nth, result);
    }
    const u8 extra = in.Byte();
    if ((extra & 0x0F) != 0)
        NANDTestShortWrite(extra & 0x0F);
    if (const u8 step = (extra >> 4) & 3; step != 0)
        NANDTestFailCommitStep(static_cast<NANDCommitStep>(step - 1), (extra & 0x40) != 0 ? EIO : ENOSPC);
    if ((extra & 0x80) != 0)
        NANDTestSetCheckBits(in.Byte() & 0x0F);
}

// Whether a flash call since the call log was started answered that a file's
// data is bad (the one answer that may cost the save).
bool DataCalledBad()
{
    for (const std::string& line : NANDTestCallLog())
    {
        const std::size_t at = line.find(" = ");
        if (at == std::string::npos)
            continue;
        const long result = std::strtol(line.c_str() + at + 3, nullptr, 10);
        if (result == NAND_RESULT_DATA || result == NAND_RESULT_AUTH)
            return true;
    }
    return false;
}

// Frames until the library is idle again, each question answered by the next
// bit of the bytes (option 1 or 2) for sixteen questions, then the first
// option that is no retry; on frame interloperAt, while this request runs,
// the interloper asks for another request, which must be refused; from frame
// removedAt for removedFor frames the storage is out.
template <typename Interloper>
void Run(MemcardInterface& iface, Game& game, FuzzInput& in, int interloperAt, Interloper interloper,
         int removedAt = -1, int removedFor = 0)
{
    u32 bits = 0, left = 0, answered = 0;
    for (int frame = 0; frame < 6000; ++frame)
    {
        // An autosave switched off ends at once: nothing is left to refuse.
        if (frame == interloperAt && !iface.mImpl->GetTaskManager()->IsIdle() && interloper())
            std::abort(); // a second request taken while one runs
        if (frame == removedAt)
            NANDTestRemoveStorage(true);
        if (frame == removedAt + removedFor)
            NANDTestRemoveStorage(false);
        if (game.question)
        {
            game.question = false;
            // After sixteen answers from the bytes the player gives up.
            MessageChoices choice = game.giveUp;
            if (left == 0 && in.More() && answered++ < 2)
            {
                bits = in.Byte();
                left = 8;
            }
            if (left > 0)
            {
                choice = (bits & 1) != 0 ? CHOICE_OPTION2 : CHOICE_OPTION1;
                bits >>= 1;
                --left;
            }
            iface.MessageDone(choice);
        }
        if (iface.Update(100) == TASK_NONE && iface.mImpl->GetTaskManager()->IsIdle())
        {
            NANDTestRemoveStorage(false);
            return;
        }
        Vrelmc::REVInterface::RunOnePass();
    }
    std::abort(); // the request never ended
}

std::vector<u8> Bytes(std::size_t size, u32 seed)
{
    std::vector<u8> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<u8>(seed * 37 + i * 11 + (i >> 8));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Each request: its kind, its failures (count, then kind, call and result
    // of each, then the extra byte), the interloper's byte (and frame), the
    // removal's byte (and frame and length), then the answers.
    // A boot-up check then a clean save; a save whose write fails, then a
    // load; a load whose search cannot measure the file, the player saying
    // delete and yes; a delete said yes to; a boot-up check met by a search;
    // the autosave switch with a commit step failing; a save with the storage
    // taken out part-way.
    constexpr u8 kWrite = static_cast<u8>(NANDCall::Write);
    constexpr u8 kLength = static_cast<u8>(NANDCall::GetLength);
    SeedEmptyCorpus(FuzzCorpusFolder(*argc, *argv),
                    {{1, 0, 0, 1, 1, 0, 0, 0, 1, 1},
                     {1, 0, 0, 1, 1, 0, 1, kWrite, 0, 0, 0, 1, 1, 0, 2, 0, 0, 1, 1},
                     {1, 0, 0, 1, 1, 2, 1, kLength, 2, 0, 0, 1, 1, 0x06},
                     {1, 0, 0, 1, 1, 3, 0, 0, 1, 1, 0xFF},
                     {1, 0, 0, 0, 5, 1, 4, 0, 0, 1, 1},
                     {1, 0, 0, 1, 1, 5, 0, 0x20, 1, 1},
                     {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 6, 10}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Game s_Game;
    MemcardInterface* const memcard = SaveGameSupport::Interface(s_Game, &Text);
    static const std::vector<u8> s_OldHeader = Bytes(kHeaderSize, 1), s_OldBody = Bytes(kBodySize, 2);
    static std::vector<u8> s_NewHeader = Bytes(kHeaderSize, 3), s_NewBody = Bytes(kBodySize, 4);
    static const std::vector<u8> s_Old = SaveFixture::Container(s_OldHeader, s_OldBody);
    static const std::vector<u8> s_New = SaveFixture::Container(s_NewHeader, s_NewBody);
    if (memcard == nullptr)
        return 0;
    auto sim = std::make_unique<NANDHost::SimFileOps>();
    sim->PutFile("VORLAINE0", s_Old);
    NANDHostUseFileOps(sim.get());
    NANDTestClearFaults();
    NANDInit();
    // The interface lives for the whole run: an earlier input's autosave is
    // switched off, so that every input starts alike.
    static const uint8_t s_Yes[16] = {};
    if (!memcard->SetAutosave(AUTOSAVE_DISABLE, 0, nullptr, nullptr, REV_FLASHMEMORY_PORT))
        std::abort(); // a request refused with none running
    {
        FuzzInput yes(s_Yes, sizeof s_Yes);
        Run(*memcard, s_Game, yes, -1, [] { return false; });
    }
    FuzzInput in(data, size);

    SaveGameSupport::SaveRequests requests;
    char* const name = requests.name;
    char* const pattern = requests.pattern;
    std::vector<u8> file = s_Old;
    auto loadedIsTheFile = [&]
    {
        const std::vector<u8>& header = file == s_New ? s_NewHeader : s_OldHeader;
        const std::vector<u8>& body = file == s_New ? s_NewBody : s_OldBody;
        if (std::memcmp(s_Game.headerBuffer.data(), header.data(), kHeaderSize) != 0 ||
            std::memcmp(s_Game.bodyBuffer.data(), body.data(), kBodySize) != 0)
            std::abort(); // a load taken that is not the save on flash
    };

    // A boot-up check first gives the library the save description.
    bool present = true;
    for (int request = 0; request < 5 && in.More(); ++request)
    {
        const u8 raw = in.Byte();
        const u8 kind = raw % 6;
        ArmFaults(in);
        const int interloperAt = in.Byte() % 8 == 0 ? in.Byte() % 64 : -1;
        const u8 removal = in.Byte();
        const int removedAt = removal % 4 == 0 ? in.Byte() % 64 : -1;
        const int removedFor = removedAt >= 0 ? 1 + in.Byte() % 48 : 0;
        const auto interloper = [&] { return memcard->FindEntries(pattern, nullptr); };
        s_Game.Clear();
        const std::vector<u8> before = present ? file : std::vector<u8>{};
        bool asked = false;
        switch (request == 0 ? 1 : kind)
        {
        case 0:
            asked = memcard->Save(name, reinterpret_cast<char*>(s_NewHeader.data()),
                                  reinterpret_cast<char*>(s_NewBody.data()), &requests.saveInfo, nullptr);
            break;
        case 1:
            asked = memcard->BootupCheck(&requests.params, 1, &requests.entry);
            break;
        case 2:
            asked = memcard->Load(name, s_Game.headerBuffer.data(), s_Game.bodyBuffer.data(), u"Profile",
                                  nullptr, nullptr);
            break;
        case 3:
            asked = memcard->Delete(name, u"Profile");
            break;
        case 4:
            asked = memcard->FindEntries(pattern, nullptr);
            break;
        default:
            asked = memcard->SetAutosave((raw & 0x80) != 0 ? AUTOSAVE_DISABLE : AUTOSAVE_ENABLE, 1,
                                         requests.reqs, name, REV_FLASHMEMORY_PORT);
            break;
        }
        if (!asked)
            std::abort(); // a request refused with none running
        NANDTestSetCallLog(true);
        Run(*memcard, s_Game, in, interloperAt, interloper, removedAt, removedFor);
        NANDTestClearFaults();
        const bool dataCalledBad = DataCalledBad();
        NANDTestSetCallLog(false);
        const bool wasPresent = present;
        present = sim->GetFile("VORLAINE0", file);
        if (present && file != s_Old && file != s_New)
            std::abort(); // a torn or foreign save
        if (present && wasPresent && file != before && !(kind == 0 && request != 0 && file == s_New))
            std::abort(); // the save changed by a request that does not write it
        if (!present && wasPresent && !(request != 0 && kind == 3) && !dataCalledBad)
            std::abort(); // a save lost without a delete or the flash calling it bad
        if (s_Game.saved && (!present || file != s_New))
            std::abort(); // the game heard of a save the flash does not hold
        if (s_Game.loaded)
            loadedIsTheFile();
    }

    // A clean boot-up check loads what is left.
    if (present)
    {
        s_Game.Clear();
        if (!memcard->BootupCheck(&requests.params, 1, &requests.entry))
            std::abort();
        FuzzInput yes(s_Yes, sizeof s_Yes); // option 1 to the first sixteen questions
        Run(*memcard, s_Game, yes, -1, [] { return false; });
        if (!s_Game.bootupDone || !s_Game.loaded)
            std::abort(); // a whole save on a working flash that does not load
        loadedIsTheFile();
    }
    NANDHostUseFileOps(nullptr);
    return 0;
}
