/*
 * Looks up enumerations by name hash and turns an enumerator's hash into its position in the
 * table. Records link themselves into a list, and BuildIndex files them and their values in one
 * hash index that serves look-ups until the list changes. Without a current index the same
 * questions are answered by walking the list and scanning the table. A separate helper turns a
 * list of kind numbers into a bit set.
 */
#include "entities/Enums/InfoEnums.h"

#include <type_traits>

#include "entities/Enums/detail/LookupIndex.h"
#include "foundation/core/Trace.h"

constinit InfoEnums* g_InfoEnums = nullptr;

// Nothing runs when the program's static objects are destroyed at exit.
static_assert(std::is_trivially_destructible_v<InfoEnums> && std::is_trivially_destructible_v<MetaEnum> &&
              std::is_trivially_destructible_v<MetaEnumName>);

namespace
{
// Counts links, so that an index knows whether the list changed since it was built.
u32 s_LinkCount = 0;

// Owner 0: records by their hash (value = ordinal); owner ordinal + 1: that
// record's values by hash (value = position).
constinit Entities::detail::LookupIndex s_Index;

// A link made after the build changes the head and the count, which sends look-ups back to the
// walk.
bool IndexValid()
{
    return s_Index.IsCurrent(g_InfoEnums, s_LinkCount);
}
} // namespace

InfoEnums::InfoEnums(u32 hash, MetaEnum* metaEnum, const MetaEnumName* metaEnumName)
    : m_HashName(hash), m_pMetaEnum(metaEnum), m_pMetaEnumName(metaEnumName), m_pNext(g_InfoEnums)
{
    g_InfoEnums = this;
    ++s_LinkCount;
}

const InfoEnums* InfoEnums::GetInfoEnum(u32 enumHash)
{
    if (IndexValid())
    {
        const Entities::detail::LookupIndex::Slot* slot = s_Index.Find(0, enumHash);
        if (slot != nullptr)
            return static_cast<const InfoEnums*>(slot->m_pItem);
    }
    else
    {
        for (const InfoEnums* record = g_InfoEnums; record != nullptr; record = record->m_pNext)
        {
            if (record->m_HashName == enumHash)
                return record;
        }
    }
    Trace::Line(Trace::kNames, "no enumeration 0x%08X", enumHash);
    return nullptr;
}

// An unknown enumeration is traced once by GetInfoEnum; the value look-up is then not tried.
s32 InfoEnums::GetValue(u32 enumHash, u32 valueHash)
{
    const InfoEnums* record = GetInfoEnum(enumHash);
    return record != nullptr ? record->GetValue(valueHash) : -1;
}

// In a table holding the hashes of A, B and C before the closing 0, the hash of C answers 2. The
// number is a position, so reordering a table changes its values.
s32 InfoEnums::GetValue(u32 valueHash) const
{
    if (m_pMetaEnum == nullptr)
    {
        Trace::Line(Trace::kNames, "enumeration 0x%08X has no values (0x%08X)", m_HashName, valueHash);
        return -1;
    }
    s32 position = -1;
    bool answered = false;
    if (IndexValid())
    {
        const Entities::detail::LookupIndex::Slot* record = s_Index.Find(0, m_HashName);
        // An older record whose hash a newer one has taken is not in the index, so it scans its
        // own array rather than answer with the newer record's values.
        if (record != nullptr && record->m_pItem == this)
        {
            const Entities::detail::LookupIndex::Slot* value =
                s_Index.Find(static_cast<u32>(record->m_Value) + 1, valueHash);
            position = value != nullptr ? value->m_Value : -1;
            answered = true;
        }
    }
    if (!answered)
        position = ScanValue(valueHash);
    if (position < 0)
        Trace::Line(Trace::kNames, "enumeration 0x%08X has no value 0x%08X", m_HashName, valueHash);
    return position;
}

// The array must be present and closed by a 0; the caller has already ruled out a null array. A
// hash of 0 is never found, since it ends the scan.
s32 InfoEnums::ScanValue(u32 valueHash) const
{
    for (s32 i = 0; m_pMetaEnum[i].m_HashName != 0; ++i)
    {
        if (m_pMetaEnum[i].m_HashName == valueHash)
            return i;
    }
    return -1;
}

void InfoEnums::BuildIndex()
{
    u32 keys = 0;
    for (const InfoEnums* record = g_InfoEnums; record != nullptr; record = record->m_pNext)
    {
        ++keys;
        for (const MetaEnum* value = record->m_pMetaEnum; value != nullptr && value->m_HashName != 0; ++value)
            ++keys;
    }
    // On failure nothing is sealed, and look-ups keep walking the list.
    if (!s_Index.Reset(keys))
        return;
    // From the head: the newest record of a hash wins, as the walk would answer,
    // and within a record the lowest position of a hash.
    s32 ordinal = 0;
    for (const InfoEnums* record = g_InfoEnums; record != nullptr; record = record->m_pNext, ++ordinal)
    {
        if (!s_Index.Insert(0, record->m_HashName, record, ordinal))
        {
            Trace::Line(Trace::kNames, "enumeration 0x%08X registered twice; the newer record answers",
                        record->m_HashName);
            continue;
        }
        // Positions go in ascending order, so when a hash repeats the lowest position keeps the
        // key, as in ScanValue.
        for (s32 i = 0; record->m_pMetaEnum != nullptr && record->m_pMetaEnum[i].m_HashName != 0; ++i)
            s_Index.Insert(static_cast<u32>(ordinal) + 1, record->m_pMetaEnum[i].m_HashName, record, i);
    }
    s_Index.Seal(g_InfoEnums, s_LinkCount);
}

void InfoEnums::DropIndex()
{
    s_Index.Drop();
}

namespace Entities
{

void EnumToBitSet(KindOfBits& bits, u32 count, const u32* values)
{
    bits.reset();
    if (values == nullptr)
        return;
    // With 233 kinds, 232 sets the last bit and 233 is skipped; std::bitset::set would throw for
    // it.
    for (u32 i = 0; i < count; ++i)
    {
        if (values[i] < kKindOfBitCount)
            bits.set(values[i]);
    }
}

} // namespace Entities
