/*
 * Answers the avatar library's calls from an in-memory list of names. PFLInitRes fills the slots
 * from the test list or the host setting, lays the placed avatars over them and marks the library
 * started; the slot queries, PFLGetAdditionalInfo and PFLInitCharModel refuse before that and
 * again after PFLExit. Middle-database entries are made up from their index rather than stored.
 * The calls share the one Library from L(), with the call counts beside it, and nothing here
 * locks.
 */
#include "platform/avatar/PFL.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/OS.h"
#include "platform/os/OSHost.h"

namespace
{

// One slot of the database; present is false for the gaps PFLInitRes opens below a placed slot.
struct Avatar
{
    std::u16string name;
    PFLCreateID id;
    bool present = true;
};

struct Library
{
    bool failInitRes = false;
    s32 waitResult = PFL_RESULT_SUCCESS;
    bool testListSet = false;
    std::string testList;
    // Kept until PFLTestReset, so the placements are laid down again at each start, in the order
    // given.
    std::vector<std::pair<u16, std::string>> placed;
    bool started = false;
    std::vector<Avatar> avatars; // slot i holds avatars[i]
    // The host setting's text as PFLCheckHostSetting read it (and reported
    // its bad names): the start reads it again quietly.
    bool hostChecked = false;
    std::string hostCheckedText;
};

// The calls counted, apart from the rest so that a call reaches them
// directly.
constinit PFLTestCounts s_Counts{};

Library& L()
{
    static Library library;
    return library;
}

PFLCreateID MakeCreateID(u32 slot, const std::string& name)
{
    // 64-bit FNV-1a of the name; its low seven bytes follow the slot.
    u64 hash = 0xcbf29ce484222325ull;
    for (unsigned char c : name)
        hash = (hash ^ c) * 0x100000001b3ull;
    PFLCreateID id;
    id.data[0] = static_cast<u8>(slot);
    // Lowest hash byte first, with the top byte dropped: slot 3 with an empty name gives 03 25 23
    // 22 84 e4 9c f2, as the hash is then still its start value.
    for (u32 i = 1; i < 8; ++i)
        id.data[i] = static_cast<u8>(hash >> (8 * (i - 1)));
    return id;
}

// Replaces the avatars with the names in the list. Kept names take slots in order, so a name left
// out leaves no gap: for "Ann,,Bob", name 2 is reported as empty and Bob lands in slot 1. A null
// or empty list gives no avatars. The report flag only turns the messages on or off.
void ReadAvatars(const char* list, std::vector<Avatar>& avatars, bool report)
{
    avatars.clear();
    if (list == nullptr)
        return;
    const std::string text(list);
    size_t at = 0;
    u32 position = 0;
    u32 overCap = 0;
    // The position may equal the text's size: that is the empty name after a trailing comma, and
    // it is reported too.
    while (at <= text.size() && !text.empty())
    {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        std::string name = text.substr(at, end - at);
        at = end + 1;
        // The name's place in the list, counting every name, kept or not.
        ++position;
        bool printable = !name.empty();
        for (unsigned char c : name)
            printable = printable && c >= 0x20 && c < 0x7f;
        if (!printable)
        {
            if (report)
                OSReport("TENURA_AVATARS: name %u is %s; names are 1-%u printable ASCII characters, it is "
                         "left out\n",
                         static_cast<unsigned>(position), name.empty() ? "empty" : "not ASCII",
                         kPFLNameLength);
            if (end == text.size())
                break;
            continue;
        }
        // Comes after the printable test, so a bad name past the cap is reported as bad and not
        // counted here.
        if (avatars.size() >= kPFLMaxHostAvatars)
        {
            ++overCap;
            if (end == text.size())
                break;
            continue;
        }
        if (name.size() > kPFLNameLength)
        {
            if (report)
                OSReport("TENURA_AVATARS: name '%s' is longer than %u characters, it is cut\n",
                         OSHostShownValue(name.c_str()).text, kPFLNameLength);
            name.resize(kPFLNameLength);
        }
        Avatar avatar;
        avatar.name.assign(name.begin(), name.end());
        // Hashes the name after the cut, so two names with the same first ten characters get ids
        // that differ in the slot byte alone.
        avatar.id = MakeCreateID(static_cast<u32>(avatars.size()), name);
        avatars.push_back(avatar);
        if (end == text.size())
            break;
    }
    if (overCap > 0 && report)
        OSReport("TENURA_AVATARS: %u names past the first %u are left out; at most %u avatars are stored\n",
                 static_cast<unsigned>(overCap), kPFLMaxHostAvatars, kPFLMaxHostAvatars);
}

} // namespace

void PFLCheckHostSetting()
{
    const char* host = OSGetHostSetting("TENURA_AVATARS");
    std::vector<Avatar> avatars;
    // Reads into a local list: only the messages are wanted, and the library's own slots stay as
    // they are.
    ReadAvatars(host, avatars, true);
    L().hostChecked = true;
    L().hostCheckedText = host ? host : "";
}

u32 PFLGetWorkSize(bool)
{
    return kPFLWorkSize;
}

PFLResult PFLInitRes(void* work, void* resource, u32 length, bool)
{
    ++s_Counts.initRes;
    // A refused start is still counted, but leaves the slots and the started flag as they were.
    if (L().failInitRes || work == nullptr || resource == nullptr || length == 0)
        return PFL_RESULT_FAILED;
    if (L().testListSet)
        ReadAvatars(L().testList.c_str(), L().avatars, true);
    else
    {
        const char* host = OSGetHostSetting("TENURA_AVATARS");
        // Compared by text, so a setting that changed since the check is reported on again; unset
        // and empty count as the same.
        const bool checked = L().hostChecked && L().hostCheckedText == (host ? host : "");
        ReadAvatars(host, L().avatars, !checked);
    }
    for (const auto& [slot, name] : L().placed)
    {
        std::vector<Avatar>& avatars = L().avatars;
        // Grows only as far as needed: with two listed avatars, placing one at slot 5 makes six
        // slots, of which 2 to 4 are absent.
        if (avatars.size() <= slot)
            avatars.resize(slot + 1u, Avatar{{}, {}, false});
        // Replaces a listed avatar in the same slot; of two placements in one slot, the later
        // wins.
        avatars[slot] = Avatar{std::u16string(name.begin(), name.end()), MakeCreateID(slot, name), true};
    }
    L().started = true;
    return PFL_RESULT_SUCCESS;
}

const char* PFLGetArcFilePath()
{
    return "pfl/resource.arc";
}

bool ARCInitHandle(void* archive, u32 size, ARCHandle* handle)
{
    if (handle == nullptr || archive == nullptr || size == 0)
        return false;
    handle->start = archive;
    handle->length = size;
    return true;
}

bool ARCOpen(ARCHandle* handle, const char* path, ARCFileInfo* file)
{
    if (handle == nullptr || file == nullptr || path == nullptr || handle->start == nullptr)
        return false;
    // The path must not be null but selects nothing.
    file->start = handle->start;
    file->length = handle->length;
    return true;
}

void PFLSetCoordinate(u32, u32) {}

u32 PFLGetMiddleDBBufferSize(u16 entries)
{
    return kPFLMiddleDBEntrySize * entries;
}

void PFLInitMiddleDB(PFLMiddleDB* db, u32 type, void* buffer, u16 entries)
{
    if (db == nullptr)
        return;
    db->type = type;
    db->buffer = buffer;
    db->count = entries;
    db->updated = false;
}

PFLResult PFLUpdateMiddleDBAsync(PFLMiddleDB* db)
{
    if (db == nullptr || db->buffer == nullptr)
        return PFL_RESULT_FAILED;
    // The outcome is settled here, yet the return value only says that the update began;
    // PFLWaitAsync gives the result. A failed update leaves the flag false, which makes
    // PFLInitCharModel refuse the entries.
    db->updated = L().waitResult == PFL_RESULT_SUCCESS;
    return PFL_RESULT_SUCCESS;
}

s32 PFLWaitAsync()
{
    return L().waitResult;
}

bool PFLIsAvailableOfficialData(u16 slot)
{
    // The bound is tested before indexing, and the started flag hides the slots that stay in
    // memory after PFLExit.
    return L().started && slot < L().avatars.size() && L().avatars[slot].present;
}

u32 PFLGetAvailableOfficialDataNum()
{
    if (!L().started)
        return 0;
    return static_cast<u32>(std::count_if(L().avatars.begin(), L().avatars.end(),
                                          [](const Avatar& avatar) { return avatar.present; }));
}

bool PFLGetAdditionalInfo(PFLAdditionalInfo* info, PFLDataSource source, u16 index, const PFLMiddleDB* db)
{
    if (info == nullptr || !L().started)
        return false;
    *info = PFLAdditionalInfo{};
    if (source == PFL_DATASOURCE_MIDDLEDB)
    {
        if (db == nullptr || index >= db->count)
            return false;
        const std::string name = "Guest" + std::to_string(index + 1);
        for (size_t i = 0; i < name.size() && i < kPFLNameLength; ++i)
            info->name[i] = static_cast<char16_t>(name[i]);
        // Index 2 gives Guest3 with first byte 0xF2. Indexes 0 to 15 stay above the official
        // slots, which end at 99, so their ids cannot match an official one.
        info->createID = MakeCreateID(0xF0u + index, name);
        return true;
    }
    if (!PFLIsAvailableOfficialData(index))
        return false;
    const Avatar& avatar = L().avatars[index];
    for (size_t i = 0; i < avatar.name.size() && i < kPFLNameLength; ++i)
        info->name[i] = avatar.name[i];
    info->createID = avatar.id;
    return true;
}

bool PFLSearchOfficialData(const PFLCreateID* id, u16* slot)
{
    if (id == nullptr || slot == nullptr || !L().started)
        return false;
    for (u16 i = 0; i < L().avatars.size(); ++i)
    {
        // Gap slots hold a default id, so starting from the present flag keeps them from matching.
        bool same = L().avatars[i].present;
        for (u32 b = 0; b < 8; ++b)
            same = same && L().avatars[i].id.data[b] == id->data[b];
        if (same)
        {
            *slot = i;
            return true;
        }
    }
    return false;
}

u32 PFLGetModelBufferSize(u32, u32)
{
    return kPFLModelBufferSize;
}

PFLResult PFLInitCharModel(PFLCharModel* model, PFLDataSource source, u16 index, const PFLMiddleDB* db,
                           void* buffer, u32, u32)
{
    ++s_Counts.initCharModel;
    if (model == nullptr || buffer == nullptr || !L().started)
        return PFL_RESULT_FAILED;
    // A middle-database model needs a successful update as well, where PFLGetAdditionalInfo asks
    // only for an index in range.
    const bool exists = source == PFL_DATASOURCE_MIDDLEDB ? db != nullptr && db->updated && index < db->count
                                                          : PFLIsAvailableOfficialData(index);
    if (!exists)
        return PFL_RESULT_FAILED;
    model->ready = true;
    model->source = source;
    model->index = index;
    return PFL_RESULT_SUCCESS;
}

void PFLSetMtx(PFLCharModel* model, const f32 (*mtx)[4])
{
    // Counted before the null checks, so refused calls show in the counts too.
    ++s_Counts.setMtx;
    if (model == nullptr || mtx == nullptr)
        return;
    // Sized by the destination, 3 x 4 floats or 48 bytes; the parameter is a pointer, so its own
    // sizeof would be wrong here.
    std::memcpy(model->mtx, mtx, sizeof model->mtx);
}

void PFLLoadDrawSetting(const PFLDrawSetting*)
{
    ++s_Counts.loadDrawSetting;
}

void PFLDrawOpa(const PFLCharModel*)
{
    ++s_Counts.drawOpa;
}

void PFLDrawXlu(const PFLCharModel*)
{
    ++s_Counts.drawXlu;
}

void PFLExit()
{
    ++s_Counts.exit;
    // Knobs and placements stay, and the next PFLInitRes rebuilds the slots.
    L().started = false;
}

void PFLTestReset()
{
    // Also forgets that the host setting was checked, so the next start reports its bad names
    // again.
    L() = Library{};
    s_Counts = PFLTestCounts{};
}

void PFLTestFailInitRes(bool fail)
{
    L().failInitRes = fail;
}

void PFLTestSetWaitResult(s32 result)
{
    L().waitResult = result;
}

void PFLTestPlaceAvatar(u16 slot, const char* name)
{
    if (slot < kPFLOfficialSlots && name != nullptr)
        L().placed.emplace_back(slot, name);
}

void PFLTestSetAvatars(const char* list)
{
    // An empty list still counts as set and gives no avatars; only null goes back to the host
    // setting.
    L().testListSet = list != nullptr;
    L().testList = list != nullptr ? list : "";
}

const PFLTestCounts& PFLTestGetCounts()
{
    // Refers to the live counters, so a before-and-after comparison needs its own copy.
    return s_Counts;
}
