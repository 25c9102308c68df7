#include "storage/ProfileSaveTask.h"

#include <vector>

#include "platform/nand/NAND.h"
#include "platform/os/OS.h"

namespace StorageTasks
{

namespace
{

struct sState
{
    sProfileBodyHooks hooks;
    bool enabled = false;
    bool badFileKept = false;
    u32 activations = 0;
    u32 saves = 0;
};

sState& State()
{
    static sState s_State;
    return s_State;
}

constexpr u8 kOwnerReadWrite = 0x30;

// A game's whole home on the medium: a refused file longer than this could
// never be written back as a copy.
constexpr u32 kKeptFileCap = 256 * kNANDBlockSize;

// The whole file, or its first cap + 1 bytes when it is longer (enough to
// tell that it is); false (and why) when it cannot be read.
bool ReadFile(const char* name, std::vector<u8>& bytes, s32& result, u32 cap = sProfileBodyHooks::kBodySize)
{
    NANDFileInfo file{};
    result = NANDOpen(name, &file, NAND_ACCESS_READ);
    if (result != NAND_RESULT_OK)
        return false;
    u32 length = 0;
    result = NANDGetLength(&file, &length);
    if (result == NAND_RESULT_OK && length > cap)
        length = cap + 1;
    bytes.assign(length, 0);
    const s32 read = result == NAND_RESULT_OK && length > 0 ? NANDRead(&file, bytes.data(), length) : 0;
    (void)NANDClose(&file);
    if (read < 0)
    {
        result = read;
        return false;
    }
    bytes.resize(static_cast<u32>(read));
    return result == NAND_RESULT_OK;
}

enum class eWrite
{
    Written,
    NoRoom, // the flash has not the blocks or the file it needs; nothing written
    Failed,
};

u32 BlocksOf(u64 bytes)
{
    return static_cast<u32>((bytes + kNANDBlockSize - 1) / kNANDBlockSize);
}

// Whether the flash has room for what a write needs beyond what the file
// already holds. A check the flash cannot answer leaves the outcome to the
// write, which meets the same fault.
bool HasRoom(u32 blocks, u32 files)
{
    if (blocks == 0 && files == 0)
        return true;
    u32 answer = 0;
    return NANDCheck(blocks, files, &answer) != NAND_RESULT_OK || answer == 0;
}

// One transaction: the file holds these bytes after it, or what it held. A
// write goes over a file from its start and never shortens it, so the
// transaction over a longer file (a refused profile, whose copy is already
// owed or kept, or an older, longer copy) starts from an empty one: the tail
// would make every later read refuse the file again. The room is asked for
// first, as the blocks the new bytes need beyond the file's own and a file
// when there is none yet.
eWrite WriteFile(const char* name, const u8* bytes, u32 size)
{
    NANDStatus status{};
    bool created = false;
    if (NANDGetStatus(name, &status) == NAND_RESULT_NO_FILE)
    {
        if (!HasRoom(BlocksOf(size), 1))
            return eWrite::NoRoom;
        const s32 made = NANDCreate(name, kOwnerReadWrite, 0);
        if (made != NAND_RESULT_OK && made != NAND_RESULT_EXISTS)
            return eWrite::Failed;
        created = made == NAND_RESULT_OK;
    }
    NANDFileInfo file{};
    if (NANDOpen(name, &file, NAND_ACCESS_WRITE) != NAND_RESULT_OK)
    {
        // The name made for this write goes too: left, it would tell the
        // next write that the file is there, and its room check would leave
        // the file out.
        if (created)
            (void)NANDDelete(name);
        return eWrite::Failed;
    }
    // Without the file's length neither the room nor a longer file's tail can
    // be told: nothing is written.
    u32 length = 0;
    if (NANDGetLength(&file, &length) != NAND_RESULT_OK)
    {
        (void)NANDHostAbandon(&file);
        return eWrite::Failed;
    }
    if (BlocksOf(size) > BlocksOf(length) && !HasRoom(BlocksOf(size) - BlocksOf(length), 0))
    {
        (void)NANDHostAbandon(&file);
        return eWrite::NoRoom;
    }
    if (length > size && NANDHostEmpty(&file) != NAND_RESULT_OK)
    {
        (void)NANDHostAbandon(&file);
        return eWrite::Failed;
    }
    const s32 written = NANDWrite(&file, bytes, size);
    if (written != static_cast<s32>(size))
    {
        (void)NANDHostAbandon(&file);
        return eWrite::Failed;
    }
    return NANDClose(&file) == NAND_RESULT_OK ? eWrite::Written : eWrite::Failed;
}

bool Ready()
{
    const sState& s = State();
    return s.enabled && s.hooks.m_Serialise != nullptr && s.hooks.m_Deserialise != nullptr;
}

// The refused file's bytes kept whole as the bad file; false (and one line)
// when they are there but could not be read back or written.
bool KeepRefusedFile()
{
    std::vector<u8> old;
    s32 result = 0;
    if (ReadFile(Task_SaveLoad::kFileName, old, result, kKeptFileCap))
    {
        if (old.size() <= kKeptFileCap && WriteFile(Task_SaveLoad::kBadFileName, old.data(),
                                                    static_cast<u32>(old.size())) == eWrite::Written)
            return true;
    }
    else if (result == NAND_RESULT_NO_FILE)
        return true; // nothing is left to keep
    OSReport("profile: the refused %s could not be kept as %s; the new profile is saved over it\n",
             Task_SaveLoad::kFileName, Task_SaveLoad::kBadFileName);
    return false;
}

bool Save()
{
    sState& s = State();
    // The refused body is kept once, beside the new one; a copy that cannot be
    // written never holds the profile back, and is tried again only while the
    // refused body is still there.
    if (s.badFileKept && KeepRefusedFile())
        s.badFileKept = false;
    std::vector<u8> body(sProfileBodyHooks::kBodySize);
    s.hooks.m_Serialise(body.data());
    const eWrite written = WriteFile(Task_SaveLoad::kFileName, body.data(), static_cast<u32>(body.size()));
    if (written == eWrite::NoRoom)
    {
        // As when the storage is full: the game goes on, and saves nothing
        // more for this profile.
        OSReport("profile: the flash has no room for %s; saving is off for this profile\n",
                 Task_SaveLoad::kFileName);
        if (s.hooks.m_StopSaving != nullptr)
            s.hooks.m_StopSaving();
        return false;
    }
    if (written != eWrite::Written)
    {
        OSReport("profile: %s could not be written; the profile stays in memory\n", Task_SaveLoad::kFileName);
        return false;
    }
    s.badFileKept = false;
    ++s.saves;
    return true;
}

} // namespace

void Task_SaveLoad::SetHooks(const sProfileBodyHooks& hooks)
{
    State().hooks = hooks;
}

void Task_SaveLoad::SetEnabled(bool enabled)
{
    State().enabled = enabled;
    if (enabled)
        (void)NANDInit();
}

bool Task_SaveLoad::IsEnabled()
{
    return State().enabled;
}

bool Task_SaveLoad::ActivateNoCB(s32 mode)
{
    sState& s = State();
    ++s.activations;
    if (!Ready())
        return false;
    if (mode != MODE_MANUAL_LOAD)
        return Save();
    std::vector<u8> body;
    s32 result = 0;
    return ReadFile(kFileName, body, result) &&
           s.hooks.m_Deserialise(body.data(), static_cast<u32>(body.size()));
}

bool Task_SaveLoad::BootRead()
{
    sState& s = State();
    if (!Ready())
        return false;
    std::vector<u8> body;
    s32 result = 0;
    if (!ReadFile(kFileName, body, result))
    {
        if (result != NAND_RESULT_NO_FILE)
        {
            OSReport("profile: %s cannot be read (flash result %d); the profile starts from its defaults\n",
                     kFileName, static_cast<int>(result));
            s.badFileKept = true;
        }
        if (s.hooks.m_SetProfileValid != nullptr)
            s.hooks.m_SetProfileValid();
        return result == NAND_RESULT_NO_FILE;
    }
    const bool taken = s.hooks.m_Deserialise(body.data(), static_cast<u32>(body.size()));
    if (!taken)
    {
        OSReport(
            "profile: %s is damaged (%u bytes refused); the profile starts from its defaults and the next "
            "save keeps the old file as %s\n",
            kFileName, static_cast<unsigned>(body.size()), kBadFileName);
        s.badFileKept = true;
    }
    if (s.hooks.m_SetProfileValid != nullptr)
        s.hooks.m_SetProfileValid();
    return taken;
}

u32 Task_SaveLoad::GetActivations()
{
    return State().activations;
}

u32 Task_SaveLoad::GetSavesWritten()
{
    return State().saves;
}

void Task_SaveLoad::Reset()
{
    const bool enabled = State().enabled;
    State() = sState();
    State().enabled = enabled;
}

} // namespace StorageTasks
