/*
 * Turns a script's row index into a typed load or store on a blueprint or a module. Both accessors
 * look the row up first, add its byte offset to the object its place selects, and convert by its
 * value kind. A row's offset and kind must match the real field, since the bytes are reached by
 * pointer arithmetic alone.
 */
#include "game/world/Modules/Shared/ScriptModuleData.h"

#include <cstring>
#include <string>

#include "entities/ScriptHost.h"
#include "foundation/core/Trace.h"

namespace Entities
{
namespace
{

// A NONE row answers null just like an index outside the table, so the accessors need one test for
// both.
const ScriptDataRow* FindRow(std::span<const ScriptDataRow> rows, s32 index)
{
    if (index < 0 || static_cast<u32>(index) >= rows.size())
        return nullptr;
    const ScriptDataRow& row = rows[static_cast<u32>(index)];
    return row.m_Value == eScriptValue::NONE ? nullptr : &row;
}

} // namespace

bool ScriptDataTable::Read(s32 index, const void* blueprint, const void* module, s32& out) const
{
    const ScriptDataRow* row = FindRow(m_Rows, index);
    if (row == nullptr)
        return false;
    const auto* field =
        static_cast<const u8*>(row->m_Place == eScriptPlace::BLUEPRINT ? blueprint : module) + row->m_Offset;
    switch (row->m_Value)
    {
    case eScriptValue::WORD:
    case eScriptValue::FLOAT:
        // The four bytes go over unchanged, so a float of 1.0 reads as 1065353216 (0x3F800000).
        std::memcpy(&out, field, sizeof(out));
        return true;
    case eScriptValue::BOOL:
        out = *reinterpret_cast<const bool*>(field) ? 1 : 0;
        return true;
    case eScriptValue::TEXT:
        out = GetScriptHost().RegisterStringLiteral(reinterpret_cast<const std::string*>(field)->c_str());
        return true;
    case eScriptValue::NONE:
        break;
    }
    return false;
}

bool ScriptDataTable::Write(s32 index, void* blueprint, void* module, s32 value) const
{
    const ScriptDataRow* row = FindRow(m_Rows, index);
    if (row == nullptr || !row->m_Writable)
        return false;
    auto* field =
        static_cast<u8*>(row->m_Place == eScriptPlace::BLUEPRINT ? blueprint : module) + row->m_Offset;
    switch (row->m_Value)
    {
    case eScriptValue::WORD:
    case eScriptValue::FLOAT:
        std::memcpy(field, &value, sizeof(value));
        return true;
    case eScriptValue::BOOL:
        *reinterpret_cast<bool*>(field) = value != 0;
        return true;
    case eScriptValue::TEXT:
    {
        const IScriptHost& host = GetScriptHost();
        // Checked before the field is touched, so a refused id leaves the old text in place.
        if (!host.HasStringLiteral(value))
        {
            Trace::Line(Trace::kEntities, "script write to %s refused: %d is no string literal", row->m_Name,
                        value);
            return false;
        }
        *reinterpret_cast<std::string*>(field) = host.GetStringLiteral(value);
        return true;
    }
    case eScriptValue::NONE:
        break;
    }
    return false;
}

} // namespace Entities
