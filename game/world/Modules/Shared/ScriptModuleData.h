// Script access to the settings of the board world's modules: one table per
// module type, one pair of accessors for all of them.
//
// A module type answers two keys, the name hashes of its class name followed by
// "Get" and by "Set" (for example "ModuleTileGet"; the hash folds case, so
// "moduletileget" is the same key). Under its key a script index picks one row
// of the type's table: integers, ids and enumerations travel as their 32-bit
// value, bools as 0 or 1 (a write stores value != 0), floats as their bit
// pattern, texts as script string-literal ids (a read registers the text, a
// write takes the text of an id the script manager holds and refuses any
// other). Rows that stand for arrays or vectors, indices outside the table and
// rows that are not writable answer false. Any other key goes to the module's
// base class. A row reads its field from the blueprint or from the module's own
// copy of it. Main thread only.
#pragma once

#include <cstddef>
#include <span>

#include "entities/ModuleBase.h"
#include "entities/modules/ModuleRows.h"
#include "foundation/core/ElfHash.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

// How a row's field travels as a script word.
enum class eScriptValue : u8
{
    WORD,  // any 4-byte integer, id or enumeration
    BOOL,  // a bool
    FLOAT, // an f32, as its bits
    TEXT,  // a std::string, as a string-literal id
    NONE,  // an array or a vector: not readable by scripts
};

// Where a row's field lives.
enum class eScriptPlace : u8
{
    BLUEPRINT,
    MODULE,
};

struct ScriptDataRow
{
    const char* m_Name; // the attribute's name
    u32 m_Offset;       // in the blueprint class or the module class the table names
    eScriptValue m_Value;
    eScriptPlace m_Place;
    bool m_Writable;
};

class ScriptDataTable
{
public:
    constexpr ScriptDataTable(const char* getKey, const char* setKey, std::span<const ScriptDataRow> rows)
        : m_GetKey(ELFHASH::BuildHash(getKey)), m_SetKey(ELFHASH::BuildHash(setKey)), m_Rows(rows)
    {
    }

    [[nodiscard]] constexpr bool IsGetKey(s32 key) const { return static_cast<u32>(key) == m_GetKey; }
    [[nodiscard]] constexpr bool IsSetKey(s32 key) const { return static_cast<u32>(key) == m_SetKey; }
    [[nodiscard]] constexpr u32 GetGetKey() const { return m_GetKey; }
    [[nodiscard]] constexpr u32 GetSetKey() const { return m_SetKey; }
    [[nodiscard]] constexpr std::span<const ScriptDataRow> GetRows() const { return m_Rows; }

    // The row's value, false for an index outside the table or a NONE row.
    bool Read(s32 index, const void* blueprint, const void* module, s32& out) const;
    // Stores a writable row's value; false for anything else and for a text id
    // that the script manager does not hold.
    bool Write(s32 index, void* blueprint, void* module, s32 value) const;

private:
    u32 m_GetKey;
    u32 m_SetKey;
    std::span<const ScriptDataRow> m_Rows;
};

} // namespace Entities

// Rows of a script table (inside KILNOR_ROWS_BEGIN / KILNOR_ROWS_END, since the
// offsets are taken on non-standard-layout classes).
#define SCRIPT_ROW(Type, name, field, value)                                                                 \
    Entities::ScriptDataRow                                                                                  \
    {                                                                                                        \
        name, static_cast<u32>(offsetof(Type, field)), Entities::eScriptValue::value,                        \
            Entities::eScriptPlace::BLUEPRINT, false                                                         \
    }
#define SCRIPT_ROW_RW(Type, name, field, value)                                                              \
    Entities::ScriptDataRow                                                                                  \
    {                                                                                                        \
        name, static_cast<u32>(offsetof(Type, field)), Entities::eScriptValue::value,                        \
            Entities::eScriptPlace::BLUEPRINT, true                                                          \
    }
// A row on the module's own copy (Type is the module class).
#define SCRIPT_COPY_ROW(Type, name, field, value, writable)                                                  \
    Entities::ScriptDataRow                                                                                  \
    {                                                                                                        \
        name, static_cast<u32>(offsetof(Type, field)), Entities::eScriptValue::value,                        \
            Entities::eScriptPlace::MODULE, writable                                                         \
    }
// A row that scripts cannot reach (an array or a vector).
#define SCRIPT_NO_ROW(name)                                                                                  \
    Entities::ScriptDataRow                                                                                  \
    {                                                                                                        \
        name, 0, Entities::eScriptValue::NONE, Entities::eScriptPlace::BLUEPRINT, false                      \
    }

// The module class's two accessors over its table: its own keys through the
// table (the blueprint cast to BlueprintType), every other key to Base.
#define SCRIPT_MODULE_ACCESS(ModuleClass, Base, BlueprintType, table)                                        \
    bool ModuleClass::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,            \
                                           s32& kilnishParam)                                                \
    {                                                                                                        \
        if (!(table).IsGetKey(variableEnumTypeHash))                                                         \
            return Base::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);  \
        return (table).Read(variableEnumAttributeId, static_cast<const BlueprintType*>(m_pBlueprint), this,  \
                            kilnishParam);                                                                   \
    }                                                                                                        \
    bool ModuleClass::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,            \
                                           s32 kilnishParam)                                                 \
    {                                                                                                        \
        if (!(table).IsSetKey(variableEnumTypeHash))                                                         \
            return Base::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);  \
        return (table).Write(variableEnumAttributeId, static_cast<BlueprintType*>(m_pBlueprint), this,       \
                             kilnishParam);                                                                  \
    }
