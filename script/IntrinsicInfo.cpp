/*
 * Keeps the registry that turns a native's name into a handle and a handle into a function call.
 * Libraries first hand in extra lists, then one registration pass merges them with the built-in
 * lists and numbers the records. After that, look-ups and calls only read. The record array and
 * the linked list hold the same records and must change together, since handles index the array.
 */
#include "script/IntrinsicInfo.h"

#include <span>

#include "platform/os/OS.h"
#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsics.h"

namespace Script
{

constinit IntrinsicInfo* g_pIntrinsics = nullptr;

namespace
{

// Records by number (handle - 1).
constinit IntrinsicInfo* s_Records[kMaxIntrinsics] = {};
// Both the number of records and the next free index, so valid handles run from 1 to s_Count.
constinit u32 s_Count = 0;
constinit bool s_TableRegistered = false;

// The lists libraries above this one handed in, with their units.
struct HandedIn
{
    u32 unit;
    std::span<IntrinsicInfo* const> records;
};
constinit HandedIn s_HandedIn[kIntrinsicListCapacity] = {};
constinit u32 s_HandedInCount = 0;

// The game's natives in registration order, unit by unit: each unit's own
// records in their order, then the lists handed in for it.
std::span<IntrinsicInfo* const> ScriptIntrinsicTable()
{
    // Static because the returned span points into it; each call refills it from index 0.
    static IntrinsicInfo* s_Table[kMaxIntrinsics] = {};
    u32 size = 0;
    const auto add = [&size](std::span<IntrinsicInfo* const> records)
    {
        for (IntrinsicInfo* record : records)
        {
            // Records beyond the capacity are dropped without a report.
            if (size < kMaxIntrinsics)
                s_Table[size++] = record;
        }
    };
    const auto handedIn = [&add](u32 unit)
    {
        for (u32 i = 0; i < s_HandedInCount; ++i)
        {
            if (s_HandedIn[i].unit == unit)
                add(s_HandedIn[i].records);
        }
    };
    // This order decides the handles: inserting a record shifts the handle of each one after it.
    add(StateMachineIntrinsicsUnit1());
    handedIn(1);
    add(ActionIntrinsicsUnit5());
    handedIn(5);
    add(StateMachineIntrinsicsUnit6());
    handedIn(6);
    add(SpawnerIntrinsicsUnit7());
    add(AnimationIntrinsicsUnit7());
    handedIn(7);
    add(ConditionIntrinsicsUnit8());
    add(OnlineIntrinsicsUnit8());
    handedIn(8);
    add(StateMachineIntrinsicsUnit9());
    handedIn(9);
    return {s_Table, size};
}

} // namespace

bool AddIntrinsics(u32 unit, std::span<IntrinsicInfo* const> records)
{
    if (unit < 1 || unit > 9)
        return false;
    // A list is recognised by its address alone, and before the room check, so handing one in
    // again succeeds even when the room is used up; it keeps its first unit.
    for (u32 i = 0; i < s_HandedInCount; ++i)
    {
        if (s_HandedIn[i].records.data() == records.data())
            return true;
    }
    if (s_HandedInCount >= kIntrinsicListCapacity)
        return false;
    s_HandedIn[s_HandedInCount++] = {unit, records};
    return true;
}

bool RegisterIntrinsic(IntrinsicInfo& record)
{
    if (s_Count >= kMaxIntrinsics)
        return false;
    // Linking a record twice would make the list loop: a head linked again would point to itself.
    for (u32 i = 0; i < s_Count; ++i)
    {
        if (s_Records[i] == &record)
            return false;
    }
    s_Records[s_Count++] = &record;
    record.m_pNext = g_pIntrinsics;
    g_pIntrinsics = &record;
    return true;
}

void RegisterScriptIntrinsics()
{
    if (s_TableRegistered)
        return;
    s_TableRegistered = true;
    for (IntrinsicInfo* record : ScriptIntrinsicTable())
        RegisterIntrinsic(*record);
    if (HasDuplicateIntrinsicHash())
        OSReport("script natives: two names share a hash; scripts find only the later one\n");
}

void ClearIntrinsics()
{
    // The handed-in lists stay, so a later RegisterScriptIntrinsics includes them again.
    for (u32 i = 0; i < s_Count; ++i)
    {
        s_Records[i]->m_pNext = nullptr;
        s_Records[i] = nullptr;
    }
    s_Count = 0;
    g_pIntrinsics = nullptr;
    s_TableRegistered = false;
}

u32 GetIntrinsicCount()
{
    return s_Count;
}

s32 GetIntrinsicIdByName(const char* name)
{
    if (name == nullptr)
        return 0;
    const u32 hash = ELFHASH::BuildHash(name);
    // The list runs from the newest record to the oldest, so a name registered
    // twice finds its later record.
    for (u32 i = s_Count; i > 0; --i)
    {
        if (s_Records[i - 1]->m_NameHash == hash)
            return static_cast<s32>(i);
    }
    return 0;
}

const IntrinsicInfo* GetIntrinsic(s32 handle)
{
    // Handle 0 has to stop here, as it would index element -1.
    if (handle < 1 || static_cast<u32>(handle) > s_Count)
        return nullptr;
    return s_Records[handle - 1];
}

s32 CallIntrinsic(s32 handle, RegisterSlot** args)
{
    const IntrinsicInfo* record = GetIntrinsic(handle);
    if (record == nullptr || record->m_Ptr == nullptr)
        return 0;
    return record->m_Ptr(args);
}

bool HasDuplicateIntrinsicHash()
{
    // Compares each pair once, about 223,000 comparisons for 668 records, so it suits start-up
    // rather than frequent calls.
    for (u32 i = 0; i < s_Count; ++i)
    {
        for (u32 j = i + 1; j < s_Count; ++j)
        {
            if (s_Records[i]->m_NameHash == s_Records[j]->m_NameHash)
                return true;
        }
    }
    return false;
}

} // namespace Script
