// What a compiled script asks of the world around it while it loads and runs:
// the one narrow interface through which the loader and the machine reach
// entities, blueprints, enumerations, the string literals and the other scripts.
//
// The script manager implements it over the entity manager, the blueprint
// manager and the enum tables; tests use a table-backed one. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"
#include "script/ScriptTypes.h"

namespace Script
{

class ScriptKilnish;

class IScriptServices
{
public:
    static constexpr u32 kNoEntity = 0xFFFFFFFFu;

    virtual ~IScriptServices() = default;

    // The id of the entity whose name hashes to hash, or kNoEntity.
    virtual u32 FindEntityByHash(u32 hash) = 0;
    // Whether a blueprint of that name hash is loaded.
    virtual bool BlueprintExists(u32 hash) = 0;
    // The value of an enumerator named by the hashes of its type and value names;
    // false when the type or the value is unknown.
    virtual bool GetEnumValue(u32 typeHash, u32 valueHash, s32& value) = 0;
    // The index of text in the string-literal table, appended when absent.
    virtual u32 RegisterStringLiteral(const char* text) = 0;
    // The id of the first script with that name hash, or -1.
    virtual s32 GetScriptIdByHash(u32 hash) = 0;
    // The script of that id, or null.
    virtual ScriptKilnish* GetScript(s32 id) = 0;
    // Runs script id as a call from a script (IT_EXEC, IT_WAITEXEC) with the
    // caller's argument list; an unknown id or unresolved look-ups run nothing.
    virtual void ExecuteScript(s32 id, const cTime& now, RegisterSlot** args, s32 count,
                               InstructionType how) = 0;
};

} // namespace Script
