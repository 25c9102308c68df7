// The flash stand-in: the console's calls over a small set of file operations
// (NANDFileOps.h), with write transactions, the backup and trash folders, the
// name rule, quotas and fault knobs.
//
// TENURA_FLASH_FAULT words, read at NANDInit:
//   full          no free blocks: NANDCheck answers "home blocks short" and a
//                 write that would take a block the file did not hold at its
//                 open is refused (NAND_RESULT_NO_SPACE, nothing written);
//                 only the blocks of files deleted or committed shorter since
//                 are free again (a transaction that ends uncommitted gives
//                 back those it took);
//   missing       the folder is gone under the program: opens find nothing,
//                 listings are empty, commits fail;
//   damaged       every call answers NAND_RESULT_CORRUPT;
//   write-fail@N  the write that reaches byte N of the next transaction is short;
//   power-cut@N   once N bytes of the next transaction are staged the process
//                 ends at once, with one line and exit status 7.
#include "platform/nand/NAND.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/nand/NANDFileOps.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSTime.h"

namespace
{

using NANDHost::DirEntry;
using NANDHost::EntryKind;
using NANDHost::FileOps;

constexpr const char kHomeDir[] = "/tenura/home";
static_assert(sizeof(kHomeDir) <= kNANDHomeDirSize);
constexpr u32 kMaxHandles = 16;
constexpr u32 kTrashKept = 16;
constexpr u64 kLastTrashNumber = ~u64{0};
constexpr u32 kSkipLines = 16;
constexpr u64 kLargestFile = 0x7FFFFFFF;
constexpr int kPowerCutExitStatus = 7;
constexpr u64 kOff = ~u64{0};

struct Handle
{
    bool used = false;
    bool write = false;
    bool read = false;
    int fd = -1;
    u64 position = 0;
    u64 size = 0; // read handles: the file's size when opened (a commit replaces the file, not its bytes)
    std::string name;
    // Write transactions only.
    std::string staging;
    bool existed = false;   // a committed file was there at the open
    u64 blocksHeld = 0;     // the committed file's blocks at the open, and those its writes took since
    u64 blocksTaken = 0;    // with full: the blocks its writes took from what deleted files gave back
    s32 failure = 0;        // the first failure, or 0
    const char* why = "";   // what failed, for the trace
    u64 staged = 0;         // bytes written through NANDWrite
    u64 writeFailAt = kOff; // byte index whose write is short
    u64 powerCutAt = kOff;  // staged bytes at which the process ends
    bool lost = false;      // opened before the storage was taken out
};

struct Knob
{
    u32 nth = 0; // 0: off
    s32 result = 0;
};

struct State
{
    std::recursive_mutex mutex;
    FileOps* ops = nullptr;
    std::string folderOverride;
    bool overrideSet = false;
    std::string folder;

    bool initialised = false;
    bool locked = false;
    bool unusable = false; // the folder cannot be made, written or locked: -4 everywhere
    bool trace = false;

    // TENURA_FLASH_FAULT
    bool full = false;
    u64 freedBlocks = 0; // with full: the blocks deleted files and shorter commits gave back
    bool missing = false;
    bool damaged = false;
    u64 writeFailAt = kOff;
    u64 powerCutAt = kOff;
    // The value whose unknown words were said: read again, it says nothing.
    std::string faultWordsSaid;

    Handle handles[kMaxHandles];
    std::map<std::string, NANDStatus> pending;  // created, not yet committed
    std::map<std::string, NANDStatus> statuses; // set in this run
    u32 stagingSerial = 0;

    std::set<std::string> reported;
    u32 skipLines = 0;

    // Test knobs.
    Knob fail[static_cast<int>(NANDCall::kCount)];
    u32 shortWrite = 0;
    int commitError[static_cast<int>(NANDCommitStep::kCount)] = {};
    u32 checkBits = 0;
    bool removed = false;
    NANDQuotas quotas;
    bool logging = false;
    std::vector<std::string> log;

    // The files the last reading of the folder found, for the call that comes
    // next: a names call right after a count, or a count right after an
    // answer on the space used. The answers describe one reading of the
    // folder. Another program may change the folder in the meantime, so the
    // space answer's reading serves a count only at once after it (the search
    // of one step, not the next task's, minutes later).
    std::vector<std::pair<std::string, u64>> counted;
    // The entries of the folder's last listing: kept from call to call (under
    // the lock), as the files are, so that a reading allocates nothing once
    // the folder's size is known.
    std::vector<DirEntry> entries;
    bool countHeld = false;
    bool spaceHeld = false;
    OSTime spaceRead = 0;

    // A file opened ahead of its search (NANDHostReadAhead), for the read
    // open of its name that follows.
    int aheadFd = -1;
    u64 aheadSize = 0;
    std::string aheadName;
    OSTime aheadAt = 0;
};

constexpr OSTime kSpaceReadingKept = OSMillisecondsToTicks(1);
constexpr OSTime kOpenedAheadKept = OSMillisecondsToTicks(1);

State& S()
{
    static State s_State;
    return s_State;
}

// The stand-in's lock for one call. Any call but a listing ends the hold on
// the last reading's files.
class CallLock
{
public:
    explicit CallLock(State& s) : m_Lock(s.mutex) { s.countHeld = s.spaceHeld = false; }

private:
    std::lock_guard<std::recursive_mutex> m_Lock;
};

FileOps& Ops()
{
    State& s = S();
    return s.ops != nullptr ? *s.ops : NANDHost::PosixFileOps();
}

// A handle's length: a write handle's grows as it is written; a read handle
// keeps the size its open found (a commit renames a new file over the name and
// never changes the one opened).
int HandleSize(const Handle& h, u64* size)
{
    if (h.write)
        return Ops().Size(h.fd, size);
    *size = h.size;
    return 0;
}

void TraceLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void TraceLine(const char* fmt, ...)
{
    if (!S().trace)
    {
        return;
    }
    char text[320];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    OSReport("trace flash: %s\n", text);
}

void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* fmt, ...)
{
    State& s = S();
    if (!s.logging)
    {
        return;
    }
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    s.log.emplace_back(text);
}

bool IsGoodName(const char* name)
{
    if (name == nullptr || name[0] == 0 || name[0] == '.')
    {
        return false;
    }
    u32 length = 0;
    for (const char* p = name; *p != 0; ++p, ++length)
    {
        const char c = *p;
        const bool good = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '-';
        if (!good || length >= kNANDMaxName)
        {
            return false;
        }
    }
    return true;
}

// Checks a name from the caller; a refused one is traced.
bool NameAllowed(const char* call, const char* name)
{
    if (IsGoodName(name))
    {
        return true;
    }
    char shown[40] = {};
    if (name != nullptr)
    {
        std::snprintf(shown, sizeof shown, "%.32s%s", name, std::strlen(name) > 32 ? "..." : "");
    }
    TraceLine("%s refused the name \"%s\"", call, name != nullptr ? shown : "(null)");
    return false;
}

// What a host error number means to the console's callers.
s32 MapError(int error)
{
    switch (-error)
    {
    case EIO:
        return NAND_RESULT_CORRUPT;
    case ENOSPC:
    case EDQUOT:
        return NAND_RESULT_NO_SPACE;
    case ENOENT:
        return NAND_RESULT_NO_FOLDER;
    default:
        return NAND_RESULT_HOST;
    }
}

// The knob of a call kind, when it fires for this call.
bool Forced(NANDCall call, s32& result)
{
    Knob& knob = S().fail[static_cast<int>(call)];
    if (knob.nth == 0)
    {
        return false;
    }
    if (--knob.nth != 0)
    {
        return false;
    }
    result = knob.result;
    return true;
}

// Answers for states in which no call reaches the folder.
bool Unusable(s32& result)
{
    State& s = S();
    if (s.removed)
    {
        result = NAND_RESULT_NO_STORAGE;
        return true;
    }
    if (s.unusable || s.damaged)
    {
        result = NAND_RESULT_CORRUPT;
        return true;
    }
    if (!s.initialised)
    {
        result = NAND_RESULT_CORRUPT;
        return true;
    }
    return false;
}

// The common start of a call on a name: a knob that fires, a name the console
// cannot hold, a folder the stand-in cannot use. True, with the answer, when
// the call ends there.
bool EndsEarly(NANDCall call, const char* callName, const char* name, s32& result)
{
    if (Forced(call, result))
    {
        return true;
    }
    if (!NameAllowed(callName, name))
    {
        result = NAND_RESULT_INVALID_NAME;
        return true;
    }
    return Unusable(result);
}

Handle* HandleOf(NANDFileInfo* info)
{
    if (info == nullptr || info->m_Handle <= 0 || info->m_Handle > static_cast<s32>(kMaxHandles))
    {
        return nullptr;
    }
    Handle& h = S().handles[info->m_Handle - 1];
    return h.used ? &h : nullptr;
}

bool InTransaction(const std::string& name)
{
    for (const Handle& h : S().handles)
    {
        if (h.used && h.write && h.name == name)
        {
            return true;
        }
    }
    return false;
}

// A committed file: a regular file with a good name.
bool IsCommittedFile(const char* name, u64* size)
{
    if (S().missing)
    {
        return false;
    }
    EntryKind kind = EntryKind::Missing;
    u64 bytes = 0;
    if (Ops().Kind(name, &kind, &bytes) != 0 || kind != EntryKind::Regular)
    {
        return false;
    }
    if (size != nullptr)
    {
        *size = bytes;
    }
    return true;
}

// Lets go of the file opened ahead; with a name, only when it is that file.
void DropAhead(const char* name = nullptr)
{
    State& s = S();
    if (s.aheadFd < 0 || (name != nullptr && s.aheadName != name))
    {
        return;
    }
    Ops().Close(s.aheadFd);
    s.aheadFd = -1;
    s.aheadName.clear();
}

// The file opened ahead for a read open of name, when it is that file and
// still fresh (its descriptor and size, as an open now would have found
// them, the stand-in having changed nothing of that name since).
bool TakeAhead(const char* name, int* fd, u64* size)
{
    State& s = S();
    if (s.aheadFd < 0)
    {
        return false;
    }
    if (OSGetTime() - s.aheadAt >= kOpenedAheadKept)
    {
        DropAhead();
        return false;
    }
    if (s.aheadName != name)
    {
        return false;
    }
    *fd = s.aheadFd;
    *size = s.aheadSize;
    s.aheadFd = -1;
    s.aheadName.clear();
    return true;
}

void ReportSkipped(const DirEntry& entry)
{
    State& s = S();
    if (entry.name == ".staging" || entry.name == ".backup" || entry.name == ".trash" ||
        entry.name == ".lock")
    {
        return;
    }
    if (s.skipLines > kSkipLines || !s.reported.insert(entry.name).second)
    {
        return;
    }
    if (s.skipLines++ == kSkipLines)
    {
        OSReport("flash: more entries of %s skipped\n", s.folder.c_str());
        return;
    }
    const char* what = entry.kind == EntryKind::Regular  ? "its name is not a console name"
                       : entry.kind == EntryKind::Link   ? "it is a link"
                       : entry.kind == EntryKind::Folder ? "it is a folder"
                                                         : "it is not a regular file";
    OSReport("flash: \"%.64s%s\" in %s is skipped: %s\n", entry.name.c_str(),
             entry.name.size() > 64 ? "..." : "", s.folder.c_str(), what);
}

// The committed, listed files in byte order, with their sizes when asked. A
// folder that went away lists nothing; a listing the storage fails answers
// its error (never an empty folder).
s32 ListFiles(std::vector<std::pair<std::string, u64>>& files, bool sizes)
{
    files.clear();
    if (S().missing)
    {
        return NAND_RESULT_OK;
    }
    std::vector<DirEntry>& entries = S().entries;
    const int error = Ops().List("", entries);
    if (error == -ENOENT)
    {
        return NAND_RESULT_OK;
    }
    if (error != 0)
    {
        return MapError(error);
    }
    for (const DirEntry& entry : entries)
    {
        u64 size = 0;
        if (entry.kind != EntryKind::Regular || !IsGoodName(entry.name.c_str()) ||
            (sizes && !IsCommittedFile(entry.name.c_str(), &size)))
        {
            ReportSkipped(entry);
            continue;
        }
        files.emplace_back(entry.name, size);
    }
    std::sort(files.begin(), files.end());
    return NAND_RESULT_OK;
}

// The blocks a file of that many bytes takes.
u64 BlocksOf(u64 bytes)
{
    return (bytes + kNANDBlockSize - 1) / kNANDBlockSize;
}

// The space the committed files take. The reading is held for a count that
// comes next.
s32 Usage(u32& blocks, u32& files)
{
    State& s = S();
    std::vector<std::pair<std::string, u64>>& listed = s.counted;
    const s32 result = ListFiles(listed, true);
    if (result != NAND_RESULT_OK)
    {
        return result;
    }
    s.spaceHeld = true;
    s.spaceRead = OSGetTime();
    u64 used = 0;
    for (const auto& file : listed)
    {
        used += BlocksOf(file.second);
    }
    blocks = used > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(used);
    files = static_cast<u32>(listed.size());
    return NAND_RESULT_OK;
}

// Removes a transaction's staged file and frees its handle; the free blocks
// its writes took are free again.
void EndTransaction(Handle& h, const char* why)
{
    FileOps& ops = Ops();
    S().freedBlocks += h.blocksTaken;
    if (h.fd >= 0)
    {
        ops.Close(h.fd);
    }
    ops.Remove(h.staging.c_str());
    S().pending.erase(h.name);
    TraceLine("abandon %s (%s)", h.name.c_str(), why);
    h = Handle{};
}

void CloseHandle(Handle& h)
{
    if (h.fd >= 0)
    {
        Ops().Close(h.fd);
    }
    h = Handle{};
}

// Commits a transaction with nothing failed; the handle is freed either way.
s32 Commit(Handle& h)
{
    State& s = S();
    FileOps& ops = Ops();
    auto fail = [&](int error, const char* why)
    {
        const s32 result = MapError(error);
        EndTransaction(h, why);
        return result;
    };
    if (s.missing)
    {
        return fail(-ENOENT, "the flash folder is missing");
    }
    int error = s.commitError[static_cast<int>(NANDCommitStep::SyncFile)];
    if (error == 0)
    {
        error = ops.Sync(h.fd);
    }
    else
    {
        error = -error;
    }
    if (error != 0)
    {
        return fail(error, "the staged file could not be synced");
    }
    u64 size = 0;
    const bool sized = ops.Size(h.fd, &size) == 0;
    ops.Close(h.fd);
    h.fd = -1;
    // One generation back: a second name for the file being replaced (never a
    // rename, so the final name is always there), which takes the backup's
    // place once the commit stands.
    const std::string backup = ".backup/" + h.name;
    const std::string nextBackup = backup + ".next";
    bool linked = false;
    if (h.existed && IsCommittedFile(h.name.c_str(), nullptr))
    {
        ops.Remove(nextBackup.c_str());
        linked = ops.Link(h.name.c_str(), nextBackup.c_str()) == 0;
        if (!linked)
        {
            TraceLine("%s: the previous version could not be kept in .backup/", h.name.c_str());
        }
    }
    DropAhead(h.name.c_str());
    error = s.commitError[static_cast<int>(NANDCommitStep::Rename)];
    error = error != 0 ? -error : ops.Rename(h.staging.c_str(), h.name.c_str());
    if (error != 0)
    {
        if (linked)
        {
            ops.Remove(nextBackup.c_str());
        }
        return fail(error, "the staged file could not be renamed over the file");
    }
    if (linked)
    {
        ops.Rename(nextBackup.c_str(), backup.c_str());
    }
    if (s.full && sized && h.blocksHeld > BlocksOf(size))
    {
        // A file written anew shorter gives back the blocks it no longer holds.
        s.freedBlocks += h.blocksHeld - BlocksOf(size);
    }
    error = s.commitError[static_cast<int>(NANDCommitStep::SyncFolder)];
    error = error != 0 ? -error : ops.SyncFolder("");
    if (error != 0)
    {
        // The new file stands under its name but may not survive a power cut:
        // the caller hears of a failure and saves again.
        const s32 result = MapError(error);
        s.pending.erase(h.name);
        TraceLine("abandon %s (the folder could not be synced after the rename)", h.name.c_str());
        h = Handle{};
        return result;
    }
    s.pending.erase(h.name);
    const long long ms = OSTicksToMilliseconds(OSGetTime());
    TraceLine("commit %s (%llu bytes staged) at %lld.%03lld s", h.name.c_str(),
              static_cast<unsigned long long>(h.staged), ms / 1000, ms % 1000);
    h = Handle{};
    return NAND_RESULT_OK;
}

// Reads TENURA_FLASH_FAULT, saying its unknown words once for each value;
// with turnOn the faults it names are turned on (and said), and the rest off.
void ReadFaults(bool turnOn)
{
    State& s = S();
    struct
    {
        bool full = false, missing = false, damaged = false;
        u64 writeFailAt = kOff, powerCutAt = kOff;
    } faults;
    const char* list = OSGetHostSetting("TENURA_FLASH_FAULT");
    if (list == nullptr || *list == 0)
    {
        list = "";
    }
    std::string on, unknown;
    std::size_t length = 0;
    for (const char* p = OSHostNextWord(list, &length); p != nullptr; p = OSHostNextWord(p + length, &length))
    {
        const std::string word(p, length);
        bool known = true;
        u64 at = 0;
        auto number = [&](const char* prefix)
        {
            const std::size_t n = std::strlen(prefix);
            if (word.compare(0, n, prefix) != 0 || word.size() == n || word.size() > n + 19)
                return false;
            at = 0;
            for (std::size_t i = n; i < word.size(); ++i)
            {
                if (word[i] < '0' || word[i] > '9')
                    return false;
                at = at * 10 + static_cast<u64>(word[i] - '0');
            }
            return true;
        };
        if (word == "full")
            faults.full = true;
        else if (word == "missing")
            faults.missing = true;
        else if (word == "damaged")
            faults.damaged = true;
        else if (number("write-fail@"))
            faults.writeFailAt = at;
        else if (number("power-cut@"))
            faults.powerCutAt = at;
        else
            known = false;
        std::string& into = known ? on : unknown;
        into += (into.empty() ? "" : ", ") + (known ? word : "\"" + word + "\"");
    }
    if (!unknown.empty() && s.faultWordsSaid != list)
    {
        s.faultWordsSaid = list;
        OSReport("TENURA_FLASH_FAULT: unknown %s %s ignored; the words are full, missing, damaged, "
                 "write-fail@N and power-cut@N\n",
                 unknown.find(',') != std::string::npos ? "words" : "word",
                 OSHostShownValue(unknown.c_str()).text);
    }
    if (!turnOn)
    {
        return;
    }
    s.full = faults.full;
    s.missing = faults.missing;
    s.damaged = faults.damaged;
    s.freedBlocks = 0;
    s.writeFailAt = faults.writeFailAt;
    s.powerCutAt = faults.powerCutAt;
    if (!on.empty())
    {
        OSReport("flash: faults on: %s\n", on.c_str());
    }
}

std::string DefaultFolder()
{
    const char* flash = OSGetHostSetting("TENURA_FLASH");
    if (flash != nullptr && *flash != 0)
    {
        return flash;
    }
    const char* data = OSGetHostSetting("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
    {
        return std::string(data) + "/tenura/flash";
    }
    const char* home = OSGetHostSetting("HOME");
    if (home != nullptr && home[0] == '/')
    {
        return std::string(home) + "/.local/share/tenura/flash";
    }
    return "./flash";
}

// One line for a flash folder the program cannot use, naming the setting that
// chooses the folder and what it takes.
void ReportUnusableFolder(const State& s, const char* why)
{
    const char* flash = OSGetHostSetting("TENURA_FLASH");
    constexpr const char* kTakes =
        "a folder this program can write and lock, or a path where one can be made";
    if (!s.overrideSet && flash != nullptr && *flash != 0)
        OSReport("TENURA_FLASH=%s: the flash memory folder %s; saving is off (it takes %s)\n",
                 OSHostShownValue(flash).text, why, kTakes);
    else
        OSReport("flash: %s %s; saving is off (TENURA_FLASH names another folder: %s)\n", s.folder.c_str(),
                 why, kTakes);
}

void CopyComment(u8* into, const char16_t* text)
{
    if (text == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < 31 && text[i] != 0; ++i)
    {
        into[2 * i] = static_cast<u8>(text[i] >> 8);
        into[2 * i + 1] = static_cast<u8>(text[i]);
    }
}

} // namespace

s32 NANDInit()
{
    State& s = S();
    const CallLock lock(s);
    if (s.initialised)
    {
        if (s.removed)
            return NAND_RESULT_NO_STORAGE;
        return s.unusable || s.damaged ? NAND_RESULT_CORRUPT : NAND_RESULT_OK;
    }
    s.initialised = true;
    s.unusable = false;
    s.trace = OSHostTraceHas("flash");
    ReadFaults(true);
    s.folder = s.overrideSet ? s.folderOverride : DefaultFolder();
    FileOps& ops = Ops();
    int error = ops.Prepare(s.folder.c_str());
    if (error == 0)
    {
        error = ops.Lock();
        if (error == -EWOULDBLOCK)
        {
            ReportUnusableFolder(s, "is in use by another program");
            s.unusable = true;
            Log("NANDInit = %d", NAND_RESULT_CORRUPT);
            return NAND_RESULT_CORRUPT;
        }
        s.locked = error == 0;
    }
    for (const char* folder : {".staging", ".backup", ".trash"})
    {
        if (error == 0)
        {
            error = ops.MakeFolder(folder);
        }
    }
    if (error != 0)
    {
        ReportUnusableFolder(s, (std::string("cannot be used (") + std::strerror(-error) + ")").c_str());
        s.unusable = true;
        Log("NANDInit = %d", NAND_RESULT_CORRUPT);
        return NAND_RESULT_CORRUPT;
    }
    // Staged files of an earlier run were never committed.
    std::vector<DirEntry> entries;
    if (ops.List(".staging", entries) == 0)
    {
        for (const DirEntry& entry : entries)
        {
            ops.Remove((".staging/" + entry.name).c_str());
        }
    }
    const s32 result = s.removed ? NAND_RESULT_NO_STORAGE : s.damaged ? NAND_RESULT_CORRUPT : NAND_RESULT_OK;
    Log("NANDInit = %d", result);
    return result;
}

s32 NANDGetHomeDir(char* path)
{
    if (path == nullptr)
    {
        return NAND_RESULT_REFUSED;
    }
    std::memcpy(path, kHomeDir, sizeof kHomeDir);
    return NAND_RESULT_OK;
}

s32 NANDChangeDir(const char* path)
{
    return path != nullptr && std::strcmp(path, kHomeDir) == 0 ? NAND_RESULT_OK : NAND_RESULT_NO_FILE;
}

s32 NANDCreate(const char* name, u8 permission, u8 attributes)
{
    State& s = S();
    const CallLock lock(s);
    s32 result = NAND_RESULT_OK;
    if (EndsEarly(NANDCall::Create, "NANDCreate", name, result))
    {
    }
    else if (s.pending.count(name) != 0 || IsCommittedFile(name, nullptr))
    {
        result = NAND_RESULT_EXISTS;
    }
    else
    {
        NANDStatus status;
        status.permission = permission;
        status.attribute = attributes;
        s.pending[name] = status;
    }
    Log("NANDCreate %s 0x%x %u = %d", name != nullptr ? name : "(null)", permission, attributes, result);
    return result;
}

s32 NANDOpen(const char* name, NANDFileInfo* info, u8 access)
{
    State& s = S();
    const CallLock lock(s);
    s32 result = NAND_RESULT_OK;
    auto done = [&](s32 r)
    {
        Log("NANDOpen %s %u = %d", name != nullptr ? name : "(null)", access, r);
        return r;
    };
    if (info == nullptr || access < NAND_ACCESS_READ || access > NAND_ACCESS_RW)
    {
        return done(NAND_RESULT_REFUSED);
    }
    info->m_Handle = 0;
    if (EndsEarly(NANDCall::Open, "NANDOpen", name, result))
    {
        return done(result);
    }
    u32 slot = 0;
    while (slot < kMaxHandles && s.handles[slot].used)
    {
        ++slot;
    }
    if (slot == kMaxHandles)
    {
        return done(NAND_RESULT_BUSY);
    }
    FileOps& ops = Ops();
    Handle h;
    h.name = name;
    if (access == NAND_ACCESS_READ)
    {
        // The open itself refuses anything but a regular file, looked at
        // through the descriptor it made (no look-up before it to race with).
        if (s.missing)
        {
            return done(NAND_RESULT_NO_FILE);
        }
        const int error = TakeAhead(name, &h.fd, &h.size) ? 0 : ops.OpenRead(name, &h.fd, &h.size);
        if (error != 0)
        {
            return done(error == -EIO ? NAND_RESULT_CORRUPT : NAND_RESULT_NO_FILE);
        }
        if (h.size > kLargestFile)
        {
            ops.Close(h.fd);
            return done(NAND_RESULT_DATA);
        }
        h.read = true;
    }
    else
    {
        u64 size = 0;
        const bool committed = IsCommittedFile(name, &size);
        if (InTransaction(name))
        {
            return done(NAND_RESULT_BUSY);
        }
        if (!committed && s.pending.count(name) == 0)
        {
            return done(NAND_RESULT_NO_FILE);
        }
        if (size > kLargestFile)
        {
            return done(NAND_RESULT_DATA);
        }
        h.write = true;
        h.read = access == NAND_ACCESS_RW;
        h.existed = committed;
        h.blocksHeld = BlocksOf(size);
        h.staging = ".staging/" + h.name + "." + std::to_string(++s.stagingSerial);
        int error = ops.Create(h.staging.c_str(), &h.fd);
        if (error == 0 && committed)
        {
            // The transaction starts from the current content.
            int source = -1;
            u64 opened = 0;
            error = ops.OpenRead(name, &source, &opened);
            std::vector<u8> chunk(65536);
            for (u64 at = 0; error == 0 && at < size;)
            {
                const s64 n = ops.Read(source, chunk.data(), chunk.size(), at);
                if (n <= 0)
                {
                    error = n < 0 ? static_cast<int>(n) : -EIO;
                    break;
                }
                const s64 w = ops.Write(h.fd, chunk.data(), static_cast<u64>(n), at);
                if (w != n)
                {
                    error = w < 0 ? static_cast<int>(w) : -ENOSPC;
                    break;
                }
                at += static_cast<u64>(n);
            }
            if (source >= 0)
            {
                ops.Close(source);
            }
        }
        if (error != 0)
        {
            if (h.fd >= 0)
            {
                ops.Close(h.fd);
            }
            ops.Remove(h.staging.c_str());
            return done(MapError(error));
        }
        h.writeFailAt = s.writeFailAt;
        h.powerCutAt = s.powerCutAt;
        s.writeFailAt = s.powerCutAt = kOff;
    }
    h.used = true;
    s.handles[slot] = h;
    info->m_Handle = static_cast<s32>(slot + 1);
    return done(NAND_RESULT_OK);
}

s32 NANDClose(NANDFileInfo* info)
{
    State& s = S();
    const CallLock lock(s);
    Handle* h = HandleOf(info);
    if (h == nullptr)
    {
        Log("NANDClose = %d", NAND_RESULT_REFUSED);
        return NAND_RESULT_REFUSED;
    }
    const std::string name = h->name;
    s32 result = NAND_RESULT_OK;
    if (h->lost)
    {
        result = NAND_RESULT_NO_STORAGE;
        if (h->write)
            EndTransaction(*h, "the storage was taken out");
        else
            CloseHandle(*h);
    }
    else if (!h->write)
    {
        if (!Forced(NANDCall::Close, result))
        {
            result = NAND_RESULT_OK;
        }
        CloseHandle(*h);
    }
    else if (Forced(NANDCall::Close, result))
    {
        EndTransaction(*h, "the commit was made to fail");
        if (result == NAND_RESULT_OK)
        {
            result = NAND_RESULT_CORRUPT;
        }
    }
    else if (h->failure != 0)
    {
        result = h->failure;
        EndTransaction(*h, h->why);
    }
    else
    {
        result = Commit(*h);
    }
    info->m_Handle = 0;
    Log("NANDClose %s = %d", name.c_str(), result);
    return result;
}

s32 NANDHostAbandon(NANDFileInfo* info)
{
    State& s = S();
    const CallLock lock(s);
    Handle* h = HandleOf(info);
    if (h == nullptr)
    {
        return NAND_RESULT_REFUSED;
    }
    const std::string name = h->name;
    if (h->write)
    {
        EndTransaction(*h, "the writer gave it up");
    }
    else
    {
        CloseHandle(*h);
    }
    info->m_Handle = 0;
    Log("NANDHostAbandon %s = 0", name.c_str());
    return NAND_RESULT_OK;
}

s32 NANDHostEmpty(NANDFileInfo* info)
{
    State& s = S();
    const CallLock lock(s);
    Handle* h = HandleOf(info);
    s32 result = NAND_RESULT_OK;
    if (h == nullptr || !h->write)
    {
        result = NAND_RESULT_REFUSED;
    }
    else if (h->lost)
    {
        result = NAND_RESULT_NO_STORAGE;
    }
    else if (h->failure != 0)
    {
        result = h->failure;
    }
    else
    {
        // A new empty staged file in place of the copy; the blocks the
        // transaction holds stay its own until the close.
        FileOps& ops = Ops();
        ops.Close(h->fd);
        h->fd = -1;
        const int error = ops.Create(h->staging.c_str(), &h->fd);
        h->position = 0;
        if (error != 0)
        {
            h->fd = -1;
            h->failure = result = MapError(error);
            h->why = "the staged file could not be made again";
        }
    }
    Log("NANDHostEmpty %s = %d", h != nullptr ? h->name.c_str() : "(none)", result);
    return result;
}

s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length)
{
    State& s = S();
    const CallLock lock(s);
    Handle* h = HandleOf(info);
    s32 result = 0;
    if (h == nullptr || !h->read || buffer == nullptr || length > kLargestFile)
    {
        result = NAND_RESULT_REFUSED;
    }
    else if (h->lost)
    {
        result = NAND_RESULT_NO_STORAGE;
    }
    else if (s.damaged)
    {
        result = NAND_RESULT_CORRUPT;
    }
    else if (!Forced(NANDCall::Read, result))
    {
        const s64 n = Ops().Read(h->fd, buffer, length, h->position);
        if (n < 0)
        {
            result = n == -EIO ? NAND_RESULT_CORRUPT : NAND_RESULT_HOST;
        }
        else
        {
            h->position += static_cast<u64>(n);
            result = static_cast<s32>(n);
        }
    }
    Log("NANDRead %s %u = %d", h != nullptr ? h->name.c_str() : "(none)", length, result);
    return result;
}

s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length)
{
    State& s = S();
    const CallLock lock(s);
    Handle* h = HandleOf(info);
    s32 result = 0;
    auto done = [&](s32 r)
    {
        Log("NANDWrite %s %u = %d", h != nullptr ? h->name.c_str() : "(none)", length, r);
        return r;
    };
    if (h == nullptr || !h->write || buffer == nullptr || length > kLargestFile)
    {
        return done(NAND_RESULT_REFUSED);
    }
    if (h->lost)
    {
        return done(NAND_RESULT_NO_STORAGE);
    }
    if (h->failure != 0)
    {
        return done(h->failure);
    }
    auto poison = [&](s32 failure, const char* why)
    {
        h->failure = failure;
        h->why = why;
    };
    if (s.damaged)
    {
        poison(NAND_RESULT_CORRUPT, "the storage is damaged");
        return done(NAND_RESULT_CORRUPT);
    }
    if (Forced(NANDCall::Write, result))
    {
        poison(result < 0 ? result : NAND_RESULT_CORRUPT, "a write was made to fail");
        return done(result);
    }
    if (s.full && length > 0)
    {
        // The blocks past the file's own come from what deleted files gave back.
        const u64 needed = BlocksOf(h->position + length);
        if (needed > h->blocksHeld)
        {
            if (needed - h->blocksHeld > s.freedBlocks)
            {
                poison(NAND_RESULT_NO_SPACE, "no free blocks");
                return done(NAND_RESULT_NO_SPACE);
            }
            s.freedBlocks -= needed - h->blocksHeld;
            h->blocksTaken += needed - h->blocksHeld;
            h->blocksHeld = needed;
        }
    }
    u64 allowed = length;
    bool shortByKnob = false;
    if (s.shortWrite != 0 && --s.shortWrite == 0)
    {
        allowed = length / 2;
        shortByKnob = true;
    }
    if (h->writeFailAt != kOff && h->writeFailAt >= h->staged && h->writeFailAt < h->staged + allowed)
    {
        allowed = h->writeFailAt - h->staged;
        shortByKnob = true;
    }
    bool powerCut = false;
    if (h->powerCutAt != kOff && h->staged + allowed >= h->powerCutAt)
    {
        allowed = h->powerCutAt - h->staged;
        powerCut = true;
    }
    s64 n = allowed == 0 ? 0 : Ops().Write(h->fd, buffer, allowed, h->position);
    if (powerCut)
    {
        OSReport("flash: power cut with %llu bytes of %s's transaction staged "
                 "(TENURA_FLASH_FAULT=power-cut@%llu)\n",
                 static_cast<unsigned long long>(h->powerCutAt), h->name.c_str(),
                 static_cast<unsigned long long>(h->powerCutAt));
        OSExitProcess(kPowerCutExitStatus);
    }
    if (n < 0)
    {
        const s32 failure = MapError(static_cast<int>(n));
        poison(failure == NAND_RESULT_NO_FOLDER ? NAND_RESULT_HOST : failure, "a write failed");
        return done(h->failure);
    }
    h->position += static_cast<u64>(n);
    h->staged += static_cast<u64>(n);
    if (shortByKnob || static_cast<u64>(n) < length)
    {
        poison(NAND_RESULT_CORRUPT, "a write was short");
    }
    return done(static_cast<s32>(n));
}

s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 origin)
{
    State& s = S();
    const CallLock lock(s);
    Handle* h = HandleOf(info);
    s32 result = 0;
    if (h == nullptr)
    {
        result = NAND_RESULT_REFUSED;
    }
    else if (h->lost)
    {
        result = NAND_RESULT_NO_STORAGE;
    }
    else if (!Forced(NANDCall::Seek, result))
    {
        s64 base = 0;
        u64 size = 0;
        if (origin == NAND_SEEK_CUR)
        {
            base = static_cast<s64>(h->position);
        }
        else if (origin == NAND_SEEK_END)
        {
            base = HandleSize(*h, &size) == 0 ? static_cast<s64>(size) : -1;
        }
        else if (origin != NAND_SEEK_SET)
        {
            base = -1;
        }
        const s64 target = base < 0 ? -1 : base + offset;
        if (target < 0 || target > static_cast<s64>(kLargestFile))
        {
            result = NAND_RESULT_REFUSED;
        }
        else
        {
            h->position = static_cast<u64>(target);
            result = static_cast<s32>(target);
        }
    }
    Log("NANDSeek %s %d %d = %d", h != nullptr ? h->name.c_str() : "(none)", offset, origin, result);
    return result;
}

s32 NANDGetLength(NANDFileInfo* info, u32* length)
{
    State& s = S();
    const CallLock lock(s);
    Handle* h = HandleOf(info);
    s32 result = NAND_RESULT_OK;
    u64 size = 0;
    if (h == nullptr || length == nullptr)
    {
        result = NAND_RESULT_REFUSED;
    }
    else if (h->lost)
    {
        result = NAND_RESULT_NO_STORAGE;
    }
    else if (!Forced(NANDCall::GetLength, result))
    {
        const int error = HandleSize(*h, &size);
        if (error != 0)
        {
            result = error == -EIO ? NAND_RESULT_CORRUPT : NAND_RESULT_HOST;
        }
        else if (size > kLargestFile)
        {
            result = NAND_RESULT_DATA;
        }
        else
        {
            *length = static_cast<u32>(size);
        }
    }
    Log("NANDGetLength %s = %d length %llu", h != nullptr ? h->name.c_str() : "(none)", result,
        static_cast<unsigned long long>(size));
    return result;
}

s32 NANDGetStatus(const char* name, NANDStatus* status)
{
    State& s = S();
    const CallLock lock(s);
    s32 result = NAND_RESULT_OK;
    if (!EndsEarly(NANDCall::GetStatus, "NANDGetStatus", name, result))
    {
        NANDStatus found;
        found.permission = 0x30;
        const auto pending = s.pending.find(name);
        if (pending != s.pending.end())
        {
            found = pending->second;
        }
        else if (!IsCommittedFile(name, nullptr))
        {
            result = NAND_RESULT_NO_FILE;
        }
        else
        {
            const auto set = s.statuses.find(name);
            if (set != s.statuses.end())
            {
                found = set->second;
            }
        }
        if (result == NAND_RESULT_OK && status != nullptr)
        {
            *status = found;
        }
    }
    Log("NANDGetStatus %s = %d", name != nullptr ? name : "(null)", result);
    return result;
}

s32 NANDSetStatus(const char* name, const NANDStatus* status)
{
    State& s = S();
    const CallLock lock(s);
    s32 result = NAND_RESULT_OK;
    if (EndsEarly(NANDCall::SetStatus, "NANDSetStatus", name, result))
    {
    }
    else if (status == nullptr)
    {
        result = NAND_RESULT_REFUSED;
    }
    else if (s.pending.count(name) != 0)
    {
        s.pending[name] = *status;
    }
    else if (IsCommittedFile(name, nullptr))
    {
        // Kept for the run: the host file system has no place for them.
        s.statuses[name] = *status;
    }
    else
    {
        result = NAND_RESULT_NO_FILE;
    }
    Log("NANDSetStatus %s = %d", name != nullptr ? name : "(null)", result);
    return result;
}

s32 NANDDelete(const char* name)
{
    State& s = S();
    const CallLock lock(s);
    s32 result = NAND_RESULT_OK;
    auto done = [&](s32 r)
    {
        Log("NANDDelete %s = %d", name != nullptr ? name : "(null)", r);
        return r;
    };
    if (EndsEarly(NANDCall::Delete, "NANDDelete", name, result))
    {
        return done(result);
    }
    if (InTransaction(name))
    {
        return done(NAND_RESULT_BUSY);
    }
    const bool pending = s.pending.erase(name) != 0;
    u64 size = 0;
    if (!IsCommittedFile(name, &size))
    {
        return done(pending ? NAND_RESULT_OK : NAND_RESULT_NO_FILE);
    }
    DropAhead(name);
    FileOps& ops = Ops();
    // Deleted files wait in the trash, numbered in the order of deletion.
    std::vector<DirEntry> trash;
    ops.List(".trash", trash);
    std::vector<std::pair<u64, std::string>> numbered;
    u64 last = 0;
    for (const DirEntry& entry : trash)
    {
        // The trash is the host's folder too: only a plain number after the
        // last dot counts, and only one below the largest there is, so the
        // next number never wraps onto an entry already there.
        const std::size_t dot = entry.name.rfind('.');
        if (dot == std::string::npos || dot + 1 == entry.name.size())
        {
            continue;
        }
        u64 n = 0;
        const char* first = entry.name.data() + dot + 1;
        const char* end = entry.name.data() + entry.name.size();
        const auto [stop, error] = std::from_chars(first, end, n); // digits only, no wrap
        if (error == std::errc{} && stop == end && n < kLastTrashNumber)
        {
            numbered.emplace_back(n, entry.name);
            last = std::max<u64>(last, n);
        }
    }
    // Every name with a number below the largest is counted, so only the
    // largest number itself may be held already (the host's, or this file's
    // last delete after the host put a name just below it). Numbers never
    // wrap: the newest file takes the top one over the file there, or is
    // removed outright if a folder holds that name.
    const u64 next = last + 1;
    const std::string into = std::string(name) + "." + std::to_string(next);
    const bool noNumber =
        next == kLastTrashNumber &&
        std::any_of(trash.begin(), trash.end(),
                    [&](const DirEntry& e) { return e.name == into && e.kind == EntryKind::Folder; });
    int error = noNumber ? ops.Remove(name) : ops.Rename(name, (".trash/" + into).c_str());
    if (error == 0 && !noNumber)
    {
        error = ops.SyncFolder(".trash");
    }
    if (error == 0)
    {
        error = ops.SyncFolder("");
    }
    if (error != 0)
    {
        return done(error == -ENOENT ? NAND_RESULT_NO_FILE : MapError(error));
    }
    s.statuses.erase(name);
    if (s.full)
    {
        s.freedBlocks += BlocksOf(size);
    }
    if (noNumber)
    {
        TraceLine("delete %s (the trash has no number left for it)", name);
        return done(NAND_RESULT_OK);
    }
    numbered.emplace_back(next, into);
    std::sort(numbered.begin(), numbered.end());
    for (std::size_t i = 0; i + kTrashKept < numbered.size(); ++i)
    {
        ops.Remove((".trash/" + numbered[i].second).c_str());
    }
    TraceLine("delete %s (kept as .trash/%s)", name, into.c_str());
    return done(NAND_RESULT_OK);
}

s32 NANDReadDir(const char* path, char* names, u32* count)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const bool countHeld = s.countHeld;
    const bool spaceHeld = s.spaceHeld && OSGetTime() - s.spaceRead < kSpaceReadingKept;
    s.countHeld = s.spaceHeld = false;
    s32 result = NAND_RESULT_OK;
    auto done = [&](s32 r)
    {
        Log("NANDReadDir %s = %d count %u", names != nullptr ? "names" : "count", r,
            count != nullptr ? *count : 0);
        return r;
    };
    if (count == nullptr)
    {
        return done(NAND_RESULT_REFUSED);
    }
    if (path == nullptr || (std::strcmp(path, kHomeDir) != 0 && std::strcmp(path, ".") != 0))
    {
        return done(NAND_RESULT_NO_FILE);
    }
    if (Unusable(result) || Forced(NANDCall::ReadDir, result))
    {
        return done(result);
    }
    if (names == nullptr)
    {
        if (!spaceHeld && (result = ListFiles(s.counted, false)) != NAND_RESULT_OK)
        {
            return done(result);
        }
        s.countHeld = true;
        *count = static_cast<u32>(s.counted.size());
        return done(NAND_RESULT_OK);
    }
    // The count's reading, or one of the names call's own in the same room.
    if (!countHeld && (result = ListFiles(s.counted, false)) != NAND_RESULT_OK)
    {
        return done(result);
    }
    const u32 room = *count;
    u32 written = 0;
    char* at = names;
    for (const auto& file : s.counted)
    {
        if (written == room)
        {
            break;
        }
        std::memcpy(at, file.first.c_str(), file.first.size() + 1);
        at += file.first.size() + 1;
        ++written;
    }
    *count = written;
    return done(NAND_RESULT_OK);
}

s32 NANDCheck(u32 blocks, u32 files, u32* answer)
{
    State& s = S();
    const CallLock lock(s);
    s32 result = NAND_RESULT_OK;
    u32 bits = 0;
    u32 usedBlocks = 0, usedFiles = 0;
    if (answer == nullptr)
    {
        result = NAND_RESULT_REFUSED;
    }
    else if (!Unusable(result) && !Forced(NANDCall::Check, result) &&
             (result = Usage(usedBlocks, usedFiles)) == NAND_RESULT_OK)
    {
        const NANDQuotas& q = s.quotas;
        const u64 systemBlocks = q.systemBlocks > usedBlocks ? q.systemBlocks - usedBlocks : 0;
        const u64 systemFiles = q.systemFiles > usedFiles ? q.systemFiles - usedFiles : 0;
        if (u64{usedBlocks} + blocks > q.homeBlocks || (s.full && blocks > s.freedBlocks))
            bits |= NAND_CHECK_HOME_BLOCKS;
        if (u64{usedFiles} + files > q.homeFiles)
            bits |= NAND_CHECK_HOME_FILES;
        if (blocks > systemBlocks)
            bits |= NAND_CHECK_SYSTEM_BLOCKS;
        if (files > systemFiles)
            bits |= NAND_CHECK_SYSTEM_FILES;
        bits |= s.checkBits;
        *answer = bits;
    }
    Log("NANDCheck %u %u = %d answer %u", blocks, files, result, bits);
    return result;
}

s32 NANDGetAvailableArea(u32* blocks, u32* files)
{
    State& s = S();
    const CallLock lock(s);
    s32 result = NAND_RESULT_OK;
    u32 freeBlocks = 0, freeFiles = 0;
    u32 usedBlocks = 0, usedFiles = 0;
    if (blocks == nullptr || files == nullptr)
    {
        result = NAND_RESULT_REFUSED;
    }
    else if (!Unusable(result) && !Forced(NANDCall::GetAvailableArea, result) &&
             (result = Usage(usedBlocks, usedFiles)) == NAND_RESULT_OK)
    {
        freeBlocks = s.full ? static_cast<u32>(std::min<u64>(s.freedBlocks, s.quotas.systemBlocks))
                     : s.quotas.systemBlocks < usedBlocks ? 0
                                                          : s.quotas.systemBlocks - usedBlocks;
        freeFiles = s.quotas.systemFiles < usedFiles ? 0 : s.quotas.systemFiles - usedFiles;
        *blocks = freeBlocks;
        *files = freeFiles;
    }
    Log("NANDGetAvailableArea = %d blocks %u files %u", result, freeBlocks, freeFiles);
    return result;
}

void NANDInitBanner(NANDBanner* banner, u32 flag, const char16_t* comment1, const char16_t* comment2)
{
    if (banner == nullptr)
    {
        return;
    }
    std::memset(banner, 0, sizeof *banner);
    banner->flag[0] = static_cast<u8>(flag >> 24);
    banner->flag[1] = static_cast<u8>(flag >> 16);
    banner->flag[2] = static_cast<u8>(flag >> 8);
    banner->flag[3] = static_cast<u8>(flag);
    CopyComment(banner->comment[0], comment1);
    CopyComment(banner->comment[1], comment2);
}

u16 NANDBannerGetIconSpeed(const NANDBanner* banner)
{
    return static_cast<u16>((banner->iconSpeed[0] << 8) | banner->iconSpeed[1]);
}

void NANDBannerSetIconSpeed(NANDBanner* banner, u16 speed)
{
    banner->iconSpeed[0] = static_cast<u8>(speed >> 8);
    banner->iconSpeed[1] = static_cast<u8>(speed);
}

void NANDHostReadAhead(const char* name)
{
    State& s = S();
    // A listing's held reading stays held: the hint is no call.
    const std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (!IsGoodName(name))
    {
        // A pattern names no file of its own: a file opened ahead for a name
        // it may list stays for that name's open.
        return;
    }
    DropAhead();
    s32 unused = 0;
    if (!Ops().OpenAsksAhead() || Unusable(unused) || s.missing)
    {
        return;
    }
    // Opened under the lock, as every call does its host work: a commit or a
    // delete of the name cannot come between the open and the record. The
    // open never waits on the file (a non-blocking open and a stat, shorter
    // than a read or a commit's sync) and takes no other lock.
    if (Ops().OpenRead(name, &s.aheadFd, &s.aheadSize) != 0)
    {
        s.aheadFd = -1;
        return;
    }
    s.aheadName = name;
    s.aheadAt = OSGetTime();
}

void NANDHostForgetReadAhead()
{
    State& s = S();
    const std::lock_guard<std::recursive_mutex> lock(s.mutex); // a held listing stays held
    DropAhead();
}

void NANDHostCheckSettings()
{
    State& s = S();
    const CallLock lock(s);
    ReadFaults(false);
}

void NANDHostShutdown()
{
    State& s = S();
    const CallLock lock(s);
    FileOps& ops = Ops();
    for (Handle& h : s.handles)
    {
        if (h.used)
        {
            CloseHandle(h);
        }
    }
    DropAhead();
    s.pending.clear();
    s.statuses.clear();
    // The entries skipped and the fault words said so far were said for this
    // run; the next is told again.
    s.reported.clear();
    s.faultWordsSaid.clear();
    s.skipLines = 0;
    if (s.locked)
    {
        ops.Unlock();
    }
    s.locked = false;
    s.initialised = false;
    s.unusable = false;
}

void NANDHostUseFileOps(NANDHost::FileOps* ops)
{
    NANDHostShutdown();
    State& s = S();
    const CallLock lock(s);
    s.ops = ops;
}

void NANDTestSetFolder(const char* path)
{
    State& s = S();
    const CallLock lock(s);
    s.overrideSet = path != nullptr;
    s.folderOverride = path != nullptr ? path : "";
}

std::string NANDTestGetFolder()
{
    State& s = S();
    const std::lock_guard<std::recursive_mutex> lock(s.mutex); // reading leaves a held listing held
    return s.folder;
}

void NANDTestFailCall(NANDCall call, u32 nth, s32 result)
{
    State& s = S();
    const CallLock lock(s);
    s.fail[static_cast<int>(call)] = Knob{nth, result};
}

void NANDTestShortWrite(u32 nth)
{
    State& s = S();
    const CallLock lock(s);
    s.shortWrite = nth;
}

void NANDTestFailCommitStep(NANDCommitStep step, int hostError)
{
    State& s = S();
    const CallLock lock(s);
    s.commitError[static_cast<int>(step)] = hostError;
}

void NANDTestRemoveStorage(bool removed)
{
    State& s = S();
    const CallLock lock(s);
    if (removed && !s.removed)
    {
        for (Handle& h : s.handles)
        {
            h.lost = h.lost || h.used;
        }
        DropAhead();
    }
    s.removed = removed;
    TraceLine("the storage was %s", removed ? "taken out" : "put back");
}

void NANDTestSetCheckBits(u32 bits)
{
    State& s = S();
    const CallLock lock(s);
    s.checkBits = bits;
}

void NANDTestSetQuotas(const NANDQuotas& quotas)
{
    State& s = S();
    const CallLock lock(s);
    s.quotas = quotas;
}

NANDQuotas NANDTestGetQuotas()
{
    State& s = S();
    const std::lock_guard<std::recursive_mutex> lock(s.mutex); // reading leaves a held listing held
    return s.quotas;
}

void NANDTestClearFaults()
{
    State& s = S();
    const CallLock lock(s);
    for (Knob& knob : s.fail)
    {
        knob = Knob{};
    }
    s.shortWrite = 0;
    for (int& error : s.commitError)
    {
        error = 0;
    }
    s.checkBits = 0;
    s.removed = false;
    s.quotas = NANDQuotas{};
}

void NANDTestSetCallLog(bool on)
{
    State& s = S();
    const CallLock lock(s);
    s.logging = on;
    s.log.clear();
}

std::vector<std::string> NANDTestCallLog()
{
    State& s = S();
    const std::lock_guard<std::recursive_mutex> lock(s.mutex); // reading leaves a held listing held
    return s.log;
}
