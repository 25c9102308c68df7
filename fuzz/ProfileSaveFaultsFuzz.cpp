// The live profile file "profile.tqsd" on the simulated flash under flash
// failures from the bytes: a start (no file, a good body, a refused body, a
// longer file), then steps that arm failing calls, short writes, failing commit
// steps, space-answer bits or a power cut, save, read at boot or load. After
// every step the file is one the program wrote or found, never a mix; a save
// that answered true left its body; a body taken is the file's, byte for
// byte; and "profile.bad", when there, holds a body the file once held.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "fuzz/FuzzCorpus.h"
#include "fuzz/FuzzInput.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "storage/ProfileSaveTask.h"

namespace
{

using StorageTasks::sProfileBodyHooks;
using StorageTasks::Task_SaveLoad;

constexpr u32 kBody = sProfileBodyHooks::kBodySize;

// A body: a generation's bytes with a sum at the end, which the reader checks.
std::vector<u8> Body(u32 generation)
{
    std::vector<u8> body(kBody);
    u32 sum = 0;
    for (u32 i = 0; i + 4 < kBody; ++i)
    {
        body[i] = static_cast<u8>(generation * 131 + i * 7 + (i >> 9));
        sum = sum * 31 + body[i];
    }
    std::memcpy(body.data() + kBody - 4, &sum, 4);
    return body;
}

bool Good(const u8* body, u32 size)
{
    if (size != kBody)
        return false;
    u32 sum = 0;
    for (u32 i = 0; i + 4 < kBody; ++i)
        sum = sum * 31 + body[i];
    return std::memcmp(&sum, body + kBody - 4, 4) == 0;
}

u32 s_Generation = 0;
std::vector<u8> s_Taken; // the last body the profile took

void Serialise(u8* body)
{
    const std::vector<u8> bytes = Body(s_Generation);
    std::memcpy(body, bytes.data(), kBody);
}

bool Deserialise(const u8* body, u32 size)
{
    if (!Good(body, size))
        return false;
    s_Taken.assign(body, body + size);
    return true;
}

constexpr s32 kResults[] = {NAND_RESULT_HOST,    NAND_RESULT_CORRUPT,    NAND_RESULT_DATA,
                            NAND_RESULT_NO_FILE, NAND_RESULT_NO_STORAGE, NAND_RESULT_NO_SPACE,
                            NAND_RESULT_BUSY,    NAND_RESULT_EXISTS,     NAND_RESULT_REFUSED};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // A save and a boot read; a refused body saved over; a write failing
    // half-way; a power cut inside a save over a longer file.
    SeedEmptyCorpus(FuzzCorpusFolder(*argc, *argv), {{1, 4, 0, 5},
                                                     {2, 5, 4, 0, 5},
                                                     {1, 0, static_cast<u8>(NANDCall::Write), 0, 0, 4, 0, 5},
                                                     {3, 7, 6, 0, 5}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    auto sim = std::make_unique<NANDHost::SimFileOps>();
    std::set<std::vector<u8>> held; // every content the file has had
    switch (in.Byte() % 4)
    {
    case 1:
        sim->PutFile("profile.tqsd", Body(1000));
        break;
    case 2:
    {
        std::vector<u8> refused = Body(1001);
        refused[100] ^= 1;
        sim->PutFile("profile.tqsd", refused);
        break;
    }
    case 3:
    {
        std::vector<u8> longer = Body(1002);
        longer.resize(30000, 0x5A);
        sim->PutFile("profile.tqsd", longer);
        break;
    }
    default:
        break;
    }
    NANDTestSetFolder("/fuzz/flash");
    NANDHostUseFileOps(sim.get());
    NANDTestClearFaults();
    Task_SaveLoad::Reset();
    sProfileBodyHooks hooks;
    hooks.m_Serialise = &Serialise;
    hooks.m_Deserialise = &Deserialise;
    Task_SaveLoad::SetHooks(hooks);
    Task_SaveLoad::SetEnabled(true);
    s_Generation = 0;

    std::vector<u8> file;
    bool present = sim->GetFile("profile.tqsd", file);
    if (present)
        held.insert(file);
    // What a reboot may find: the contents since the last save that answered
    // true (a commit whose folder could not be synced stands until then).
    std::set<std::vector<u8>> sinceDurable = held;
    bool absentSinceDurable = !present;
    std::vector<u8> bad;
    for (int step = 0; step < 12 && in.More(); ++step)
    {
        const std::vector<u8> before = file;
        const bool wasPresent = present;
        bool saved = false, saveAnswered = false;
        s_Taken.clear();
        bool taken = false, rebooted = false;
        switch (in.Byte() % 8)
        {
        case 0:
        {
            const auto call = static_cast<NANDCall>(in.Byte() % static_cast<u8>(NANDCall::kCount));
            NANDTestFailCall(call, 1 + in.Byte() % 12, kResults[in.Byte() % std::size(kResults)]);
            break;
        }
        case 1:
            NANDTestShortWrite(1 + in.Byte() % 4);
            break;
        case 2:
        {
            const u8 b = in.Byte();
            NANDTestFailCommitStep(static_cast<NANDCommitStep>(b % 3), (b & 4) != 0 ? EIO : ENOSPC);
            break;
        }
        case 3:
            NANDTestSetCheckBits(in.Byte() & 0x0F);
            break;
        case 4:
        {
            ++s_Generation;
            const s32 modes[] = {Task_SaveLoad::MODE_AUTO_SAVE, Task_SaveLoad::MODE_NEW_PROFILE,
                                 Task_SaveLoad::MODE_MANUAL_SAVE};
            saved = Task_SaveLoad::ActivateNoCB(modes[in.Byte() % 3]);
            saveAnswered = true;
            break;
        }
        case 5:
            taken = Task_SaveLoad::BootRead();
            break;
        case 6:
            taken = Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_MANUAL_LOAD);
            break;
        default:
        {
            // The power goes inside a save; the reboot keeps none or all of
            // what was not synced.
            const u8 b = in.Byte();
            sim->CutAfterOperations(b >> 1);
            ++s_Generation;
            (void)Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE);
            NANDHostShutdown();
            sim->Reboot((b & 1) != 0 ? NANDHost::SimFileOps::kKeepAll : 0);
            NANDTestClearFaults();
            NANDInit();
            saveAnswered = rebooted = true;
            break;
        }
        }
        present = sim->GetFile("profile.tqsd", file);
        const bool isNew = present && saveAnswered && file == Body(s_Generation);
        const bool found = present && rebooted ? sinceDurable.count(file) != 0 : wasPresent && file == before;
        if (present && !isNew && !found)
            std::abort(); // the file is neither what it held nor the save's body
        if (!present && wasPresent && !(rebooted && absentSinceDurable))
            std::abort(); // the profile file went away
        if (saved && !isNew)
            std::abort(); // a save answered true that the flash does not hold
        if (saved)
        {
            sinceDurable.clear();
            absentSinceDurable = false;
        }
        if (present)
        {
            held.insert(file);
            sinceDurable.insert(file);
        }
        // (A boot read of no file answers true with nothing taken: a new profile.)
        if (taken && !s_Taken.empty() && (!present || s_Taken != file))
            std::abort(); // a body taken that is not the file's
        if (sim->GetFile("profile.bad", bad) && held.count(bad) == 0)
            std::abort(); // a kept copy of something the file never held
    }
    NANDTestClearFaults();
    NANDHostUseFileOps(nullptr);
    return 0;
}
