/*
 * Turns a bank or package image into host tables and refuses one whose counts, ranges or values
 * break the rules. ParseBank first proves that header, tables and data block fit the image, then
 * reads the tables in file order through one Cursor, and last resolves the ids by which records
 * name each other, using the Bank lookups. The Bank keeps a pointer to the image rather than a
 * copy, so the image must outlive it. After a false return the output may be partly filled and
 * must not be used.
 */
#include "platform/sound/detail/SoundFormat.h"

#include <cmath>
#include <unordered_set>

#include "platform/sound/SoundEngine.h"

namespace SoundDetail
{

namespace
{

// Bytes a record takes in the image, not sizeof the host struct. Each must match what its read
// loop consumes: a sound is eight 4-byte fields and four single bytes, 36 in all.
constexpr u32 kSoundSize = 36;
constexpr u32 kEventSize = 12;
constexpr u32 kActionSize = 20;
constexpr u32 kSwitchSize = 20;
constexpr u32 kEntrySize = 8;
constexpr u32 kParameterSize = 20;
constexpr u32 kPointSize = 8;
constexpr u32 kBusSize = 12;
constexpr u32 kMaxDelayMs = 10 * 60 * 1000;

// Both ends are allowed, so 0 (silent) and kMaxGain itself pass; NaN and infinities do not.
bool Gain(f32 v)
{
    return std::isfinite(v) && v >= 0.0f && v <= kMaxGain;
}

// The sum is taken in 64 bits: first 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and pass.
// An empty range may start right at the end of the table.
bool Range(u32 first, u32 count, std::size_t size)
{
    return u64{first} + count <= size;
}

// A linear scan. The pointer goes into the vector, so it lasts only until that table is resized.
template <typename T> const T* FindById(const std::vector<T>& table, u32 id)
{
    for (const T& record : table)
        if (record.id == id)
            return &record;
    return nullptr;
}

// Id 0 is refused because references use 0 for "none" or the master bus; a record with that id
// could not be told from no record.
template <typename T> bool UniqueIds(const std::vector<T>& table)
{
    std::unordered_set<u32> seen;
    for (const T& record : table)
        if (record.id == 0 || !seen.insert(record.id).second)
            return false;
    return true;
}

bool Fail(std::string* why, const char* text)
{
    *why = text;
    return false;
}

} // namespace

const SoundRecord* Bank::FindSound(u32 recordId) const
{
    return FindById(sounds, recordId);
}
const EventRecord* Bank::FindEvent(u32 recordId) const
{
    return FindById(events, recordId);
}
const SwitchRecord* Bank::FindSwitch(u32 recordId) const
{
    return FindById(switches, recordId);
}
const ParameterRecord* Bank::FindParameter(u32 recordId) const
{
    return FindById(parameters, recordId);
}
const BusRecord* Bank::FindBus(u32 recordId) const
{
    return FindById(buses, recordId);
}

bool ParseBank(const u8* data, u32 size, Bank* bank, std::string* why)
{
    Cursor in(data, size);
    // The size comes first: the magic and the header fields are read on the strength of it.
    if (size < kBankHeaderSize)
        return Fail(why, "shorter than its header");
    if (std::memcmp(data, "SBNK", 4) != 0)
        return Fail(why, "not a bank");
    in.Seek(4);
    if (in.Be16() != kBankVersion || in.Be16() != 0)
        return Fail(why, "unknown version");
    bank->id = in.Be32();
    // A braced list is evaluated left to right, so the counts come out in file order. The sizes
    // below must keep that same order.
    const u32 counts[8] = {in.Be32(), in.Be32(), in.Be32(), in.Be32(),
                           in.Be32(), in.Be32(), in.Be32(), in.Be32()};
    const u32 sizes[8] = {kSoundSize, kEventSize,     kActionSize, kSwitchSize,
                          kEntrySize, kParameterSize, kPointSize,  kBusSize};
    const u32 dataSize = in.Be32();
    // Summed in 64 bits so that huge counts cannot wrap. One sound, one event and one action give
    // 48 + 36 + 12 + 20 = 116, which is then where the data block starts. Passing this check also
    // bounds the resizes below by the image's size.
    u64 total = kBankHeaderSize;
    for (int i = 0; i < 8; ++i)
        total += u64{counts[i]} * sizes[i];
    if (bank->id == 0)
        return Fail(why, "bank id 0");
    if (total + dataSize > size)
        return Fail(why, "tables or data pass the end");
    bank->data = data;
    bank->size = size;
    bank->dataStart = static_cast<u32>(total);
    bank->dataSize = dataSize;

    bank->sounds.resize(counts[0]);
    for (SoundRecord& s : bank->sounds)
    {
        s.id = in.Be32();
        s.source = in.U8();
        s.channels = in.U8();
        // The raw byte is kept until the check below, so that a 2 is refused instead of becoming
        // true.
        const u8 loop = in.U8();
        (void)in.U8();
        s.loop = loop != 0;
        s.rate = in.Be32();
        s.length = in.Be32();
        s.volume = in.BeFloat();
        s.bus = in.Be32();
        s.radius = in.BeFloat();
        s.dataOffset = in.Be32();
        s.dataSize = in.Be32();
        if (s.source > kSourcePackage)
            return Fail(why, "unknown sound source");
        if (s.channels < 1 || s.channels > 2)
            return Fail(why, "sound channels not 1 or 2");
        if (loop > 1)
            return Fail(why, "sound loop flag not 0 or 1");
        if (s.rate == 0 || s.rate > kSNDMaxRate)
            return Fail(why, "sound rate outside 1-192000 Hz");
        if (s.length == 0)
            return Fail(why, "sound of length 0");
        if (!Gain(s.volume) || !std::isfinite(s.radius) || s.radius < 0.0f)
            return Fail(why, "sound volume or radius out of range");
        // The offset counts from the start of the data block, not of the image. For a package
        // sound the field is a file id, so no range is checked here.
        if (s.source == kSourceBank && (s.dataSize == 0 || u64{s.dataOffset} + s.dataSize > dataSize))
            return Fail(why, "sound data outside the data block");
    }
    bank->events.resize(counts[1]);
    for (EventRecord& e : bank->events)
    {
        e.id = in.Be32();
        e.firstAction = in.Be32();
        e.actionCount = in.Be32();
        if (!Range(e.firstAction, e.actionCount, counts[2]))
            return Fail(why, "event actions outside the table");
    }
    bank->actions.resize(counts[2]);
    for (ActionRecord& a : bank->actions)
    {
        // Three unused bytes follow the kind and must be consumed to reach the delay.
        a.kind = in.U8();
        (void)in.U8(), (void)in.U8(), (void)in.U8();
        a.delayMs = in.Be32();
        a.target = in.Be32();
        a.state = in.Be32();
        a.value = in.BeFloat();
        if (a.kind < kActionPlay || a.kind > kActionSetParameter)
            return Fail(why, "unknown action");
        if (a.delayMs > kMaxDelayMs || !std::isfinite(a.value))
            return Fail(why, "action delay or value out of range");
    }
    bank->switches.resize(counts[3]);
    for (SwitchRecord& w : bank->switches)
    {
        w.id = in.Be32();
        w.group = in.Be32();
        w.defaultSound = in.Be32();
        w.firstEntry = in.Be32();
        w.entryCount = in.Be32();
        if (!Range(w.firstEntry, w.entryCount, counts[4]))
            return Fail(why, "switch entries outside the table");
    }
    bank->entries.resize(counts[4]);
    for (SwitchEntry& e : bank->entries)
    {
        e.state = in.Be32();
        e.sound = in.Be32();
    }
    bank->parameters.resize(counts[5]);
    for (ParameterRecord& p : bank->parameters)
    {
        p.id = in.Be32();
        p.bus = in.Be32();
        p.defaultValue = in.BeFloat();
        p.firstPoint = in.Be32();
        p.pointCount = in.Be32();
        // At least one point is required, so a curve is never empty.
        if (p.pointCount < 1 || p.pointCount > kMaxCurvePoints ||
            !Range(p.firstPoint, p.pointCount, counts[6]))
            return Fail(why, "parameter curve outside the table");
        if (!std::isfinite(p.defaultValue))
            return Fail(why, "parameter default not a number");
    }
    bank->points.resize(counts[6]);
    for (CurvePoint& c : bank->points)
    {
        c.value = in.BeFloat();
        c.gain = in.BeFloat();
        if (!std::isfinite(c.value) || !Gain(c.gain))
            return Fail(why, "curve point out of range");
    }
    bank->buses.resize(counts[7]);
    for (BusRecord& b : bank->buses)
    {
        b.id = in.Be32();
        b.parent = in.Be32();
        b.volume = in.BeFloat();
        if (!Gain(b.volume))
            return Fail(why, "bus volume out of range");
    }
    // A failed read returns 0 and the cursor stays failed, so one check after the last table
    // covers them all.
    if (in.Failed())
        return Fail(why, "tables pass the end");

    // References are resolved only now because they point forward: actions name switches, and
    // sounds name buses, that are read later. Ids are unique within a table, not across tables.
    if (!UniqueIds(bank->sounds) || !UniqueIds(bank->events) || !UniqueIds(bank->switches) ||
        !UniqueIds(bank->parameters) || !UniqueIds(bank->buses))
        return Fail(why, "an id of 0 or used twice");
    const auto soundOrNone = [&](u32 id) { return id == 0 || bank->FindSound(id) != nullptr; };
    const auto busOrMaster = [&](u32 id) { return id == 0 || bank->FindBus(id) != nullptr; };
    for (const SoundRecord& s : bank->sounds)
        if (!busOrMaster(s.bus))
            return Fail(why, "sound on an unknown bus");
    // Only play targets must exist in this bank; the targets of other kinds are accepted as they
    // are.
    for (const ActionRecord& a : bank->actions)
        if (a.kind == kActionPlay && bank->FindSound(a.target) == nullptr &&
            bank->FindSwitch(a.target) == nullptr)
            return Fail(why, "play action of an unknown sound");
    for (const SwitchRecord& w : bank->switches)
    {
        if (!soundOrNone(w.defaultSound))
            return Fail(why, "switch default of an unknown sound");
        // The index needs no check, as the entry range was proved against the table above. Unlike
        // the default, an entry cannot name sound 0.
        for (u32 i = 0; i < w.entryCount; ++i)
            if (bank->FindSound(bank->entries[w.firstEntry + i].sound) == nullptr)
                return Fail(why, "switch entry of an unknown sound");
    }
    for (const ParameterRecord& p : bank->parameters)
    {
        if (!busOrMaster(p.bus))
            return Fail(why, "parameter on an unknown bus");
        // Strictly ascending: 0, 0.5, 0.5 is refused, so neighbouring points never share a value.
        for (u32 i = 1; i < p.pointCount; ++i)
            if (!(bank->points[p.firstPoint + i - 1].value < bank->points[p.firstPoint + i].value))
                return Fail(why, "curve values not ascending");
    }
    for (const BusRecord& b : bank->buses)
    {
        u32 parent = b.parent;
        // Walks from each bus up to the master (0). A chain without a cycle visits fewer parents
        // than there are buses, so with two buses that name each other the third step fails
        // instead of looping for ever.
        for (std::size_t steps = 0; parent != 0; ++steps)
        {
            const BusRecord* up = bank->FindBus(parent);
            if (up == nullptr || steps >= bank->buses.size())
                return Fail(why, "bus parent unknown or in a cycle");
            parent = up->parent;
        }
    }
    return true;
}

bool ParsePackage(const u8* data, u32 size, std::vector<PackageFile>* files, std::string* why)
{
    Cursor in(data, size);
    if (size < 12 || std::memcmp(data, "SPKG", 4) != 0)
        return Fail(why, "not a package");
    in.Seek(4);
    if (in.Be16() != kPackageVersion || in.Be16() != 0)
        return Fail(why, "unknown package version");
    const u32 count = in.Be32();
    // The subtraction cannot wrap, since size is at least 12 here. An image of 36 bytes has room
    // for two table entries.
    if (u64{count} * 12 > size - 12)
        return Fail(why, "file table passes the end");
    files->resize(count);
    std::unordered_set<u32> seen;
    for (PackageFile& f : *files)
    {
        f.id = in.Be32();
        f.offset = in.Be32();
        f.size = in.Be32();
        // File offsets count from the start of the package, and an empty file is refused.
        if (f.size == 0 || u64{f.offset} + f.size > size)
            return Fail(why, "package file outside the package");
        if (!seen.insert(f.id).second)
            return Fail(why, "package file id used twice");
    }
    return !in.Failed() || Fail(why, "file table passes the end");
}

} // namespace SoundDetail
