// The native registry: every function a compiled script may call, by name.
//
// A record holds the native's name, its name hash and its function; records are
// linked into one list headed by g_pIntrinsics, the most recently registered
// first, and numbered in registration order. A script register holds a native's
// handle, its record number + 1 (0 = none), never an address; CallIntrinsic
// calls nothing and answers 0 for a handle that names no record.
//
// Records live for the whole run and are registered at start-up in one fixed
// order (RegisterScriptIntrinsics), so the winner of a duplicate name is the
// same on every run. Main thread only.
//
// The calling convention: a native takes the caller's argument list (pointers to
// the caller's registers, in push order) and returns a 32-bit value for the
// call's result register, by convention 1 for done or true and 0 for not done or
// false. No count is passed; entries past the ones pushed point at scratch
// registers that read -1, so a native that reads too far reads -1 and writes
// nowhere that matters.
#pragma once

#include <span>

#include "foundation/core/ElfHash.h"
#include "platform/os/OSTypes.h"
#include "script/ScriptTypes.h"

namespace Script
{

using IntrinsicFunction = s32 (*)(RegisterSlot** args);

struct IntrinsicInfo
{
    const char* m_Name;
    u32 m_NameHash;
    IntrinsicFunction m_Ptr;
    IntrinsicInfo* m_pNext = nullptr;

    constexpr IntrinsicInfo(const char* name, IntrinsicFunction function)
        : m_Name(name), m_NameHash(ELFHASH::BuildHash(name)), m_Ptr(function)
    {
    }
};

// Head of the registry: the most recently registered record, null when empty.
extern constinit IntrinsicInfo* g_pIntrinsics;

// Room in the registry (the game registers 668 natives).
inline constexpr u32 kMaxIntrinsics = 1024;

// Links a record at the head and numbers it; false (nothing changes) when the
// record is registered already or the registry is full.
bool RegisterIntrinsic(IntrinsicInfo& record);
// Hands a library's records for a unit (1 to 9) to the registry; run before
// RegisterScriptIntrinsics (start-up and tests do). The unit's handed-in lists
// follow the unit's own records, in the order they were handed in. A list
// already handed in is not taken again; false for a unit outside 1-9 or when
// the room for lists (kIntrinsicListCapacity) is used up.
inline constexpr u32 kIntrinsicListCapacity = 16;
bool AddIntrinsics(u32 unit, std::span<IntrinsicInfo* const> records);
// Registers the fixed table of the game's natives with the handed-in lists at
// their units, once (later calls do nothing), and reports when two of its
// names share a hash.
void RegisterScriptIntrinsics();
// Empties the registry (tests and tools that build their own).
void ClearIntrinsics();

// Number of registered records.
[[nodiscard]] u32 GetIntrinsicCount();
// The handle of the first record from the head whose name hash equals the hash
// of name (letter case does not matter); 0 when none.
[[nodiscard]] s32 GetIntrinsicIdByName(const char* name);
// The record a handle names, or null.
[[nodiscard]] const IntrinsicInfo* GetIntrinsic(s32 handle);
// Calls the native a handle names with args and answers its result; 0 without a
// call when the handle names no record.
s32 CallIntrinsic(s32 handle, RegisterSlot** args);
// Whether two registered records share a name hash (the registry's start-up
// check: a look-up of either name would find only the later one).
[[nodiscard]] bool HasDuplicateIntrinsicHash();

} // namespace Script
