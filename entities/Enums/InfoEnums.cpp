#include "entities/Enums/InfoEnums.h"

#include <cstring>

#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"

constinit InfoEnums* g_InfoEnums = nullptr;

namespace
{
// Counts links, so that an index knows whether the list changed since it was built.
u32 s_LinkCount = 0;

struct RecordSlot
{
    u32 m_Hash;
    const InfoEnums* m_pRecord; // null: empty slot
};

struct ValueSlot
{
    u32 m_ValueHash; // 0: empty slot (no enumerator hashes to 0)
    u32 m_Record;    // index of the record's slot
    s32 m_Position;
};

// The index: open-addressed tables with power-of-two capacities. Its storage
// comes from the global heap, is replaced on rebuild, and is never freed at exit.
struct Index
{
    bool m_Valid = false;
    const InfoEnums* m_pHead = nullptr;
    u32 m_LinkCount = 0;
    RecordSlot* m_pRecords = nullptr;
    u32 m_RecordMask = 0;
    ValueSlot* m_pValues = nullptr;
    u32 m_ValueMask = 0;
};
constinit Index s_Index;

u32 Mix(u32 h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

u32 CapacityFor(u32 count)
{
    u32 capacity = 16;
    while (capacity < count * 2)
        capacity <<= 1;
    return capacity;
}

bool IndexValid()
{
    return s_Index.m_Valid && s_Index.m_pHead == g_InfoEnums && s_Index.m_LinkCount == s_LinkCount;
}

// The slot of the record with hash, or the empty slot where it would go.
u32 FindRecordSlot(u32 hash)
{
    u32 i = Mix(hash) & s_Index.m_RecordMask;
    while (s_Index.m_pRecords[i].m_pRecord != nullptr && s_Index.m_pRecords[i].m_Hash != hash)
        i = (i + 1) & s_Index.m_RecordMask;
    return i;
}

u32 FindValueSlot(u32 record, u32 valueHash)
{
    u32 i = Mix(valueHash ^ (record * 0x9E3779B9u)) & s_Index.m_ValueMask;
    while (s_Index.m_pValues[i].m_ValueHash != 0 &&
           (s_Index.m_pValues[i].m_ValueHash != valueHash || s_Index.m_pValues[i].m_Record != record))
        i = (i + 1) & s_Index.m_ValueMask;
    return i;
}

void* AllocateZeroed(u32 bytes, const char* name)
{
    void* block = KESTRA::GlobalAllocator::GetSingleton().Alloc(bytes, name, 0, 16, 0);
    if (block != nullptr)
        std::memset(block, 0, bytes);
    return block;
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
        const RecordSlot& slot = s_Index.m_pRecords[FindRecordSlot(enumHash)];
        if (slot.m_pRecord != nullptr)
            return slot.m_pRecord;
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

s32 InfoEnums::GetValue(u32 enumHash, u32 valueHash)
{
    const InfoEnums* record = GetInfoEnum(enumHash);
    return record != nullptr ? record->GetValue(valueHash) : -1;
}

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
        const u32 record = FindRecordSlot(m_HashName);
        if (s_Index.m_pRecords[record].m_pRecord == this)
        {
            const ValueSlot& slot = s_Index.m_pValues[FindValueSlot(record, valueHash)];
            position = slot.m_ValueHash != 0 ? slot.m_Position : -1;
            answered = true;
        }
    }
    if (!answered)
        position = ScanValue(valueHash);
    if (position < 0)
        Trace::Line(Trace::kNames, "enumeration 0x%08X has no value 0x%08X", m_HashName, valueHash);
    return position;
}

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
    DropIndex();
    u32 records = 0;
    u32 values = 0;
    for (const InfoEnums* record = g_InfoEnums; record != nullptr; record = record->m_pNext)
    {
        ++records;
        if (record->m_pMetaEnum != nullptr)
        {
            for (const MetaEnum* value = record->m_pMetaEnum; value->m_HashName != 0; ++value)
                ++values;
        }
    }
    const u32 recordCapacity = CapacityFor(records);
    const u32 valueCapacity = CapacityFor(values);
    auto* recordSlots = static_cast<RecordSlot*>(
        AllocateZeroed(recordCapacity * static_cast<u32>(sizeof(RecordSlot)), "InfoEnums::RecordIndex"));
    auto* valueSlots = static_cast<ValueSlot*>(
        AllocateZeroed(valueCapacity * static_cast<u32>(sizeof(ValueSlot)), "InfoEnums::ValueIndex"));
    if (recordSlots == nullptr || valueSlots == nullptr)
    {
        KESTRA::GlobalAllocator::GetSingleton().Free(recordSlots, 0);
        KESTRA::GlobalAllocator::GetSingleton().Free(valueSlots, 0);
        return;
    }
    s_Index.m_pRecords = recordSlots;
    s_Index.m_RecordMask = recordCapacity - 1;
    s_Index.m_pValues = valueSlots;
    s_Index.m_ValueMask = valueCapacity - 1;
    // From the head: the newest record of a hash wins, as the walk would answer,
    // and within a record the lowest position of a hash.
    for (const InfoEnums* record = g_InfoEnums; record != nullptr; record = record->m_pNext)
    {
        const u32 slot = FindRecordSlot(record->m_HashName);
        if (recordSlots[slot].m_pRecord != nullptr)
        {
            Trace::Line(Trace::kNames, "enumeration 0x%08X registered twice; the newer record answers",
                        record->m_HashName);
            continue;
        }
        recordSlots[slot] = RecordSlot{record->m_HashName, record};
        if (record->m_pMetaEnum == nullptr)
            continue;
        for (s32 i = 0; record->m_pMetaEnum[i].m_HashName != 0; ++i)
        {
            const u32 valueHash = record->m_pMetaEnum[i].m_HashName;
            ValueSlot& value = valueSlots[FindValueSlot(slot, valueHash)];
            if (value.m_ValueHash == 0)
                value = ValueSlot{valueHash, slot, i};
        }
    }
    s_Index.m_pHead = g_InfoEnums;
    s_Index.m_LinkCount = s_LinkCount;
    s_Index.m_Valid = true;
}

void InfoEnums::DropIndex()
{
    if (s_Index.m_pRecords != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(s_Index.m_pRecords, 0);
    if (s_Index.m_pValues != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(s_Index.m_pValues, 0);
    s_Index = Index{};
}

namespace Entities
{

void EnumToBitSet(KindOfBits& bits, u32 count, const u32* values)
{
    bits.reset();
    if (values == nullptr)
        return;
    for (u32 i = 0; i < count; ++i)
    {
        if (values[i] < kKindOfBitCount)
            bits.set(values[i]);
    }
}

} // namespace Entities
