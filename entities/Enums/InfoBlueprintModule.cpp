#include "entities/Enums/InfoBlueprintModule.h"

#include <string>

#include "entities/Utilities/KilnorArray.h"
#include "entities/Utilities/VectorPointer.h"
#include "foundation/core/Trace.h"
#include "foundation/math/Vector.h"

namespace Entities
{

constinit InfoBlueprintModule* g_InfoBlueprintModule = nullptr;
ManagerBlueprintModule g_ManagerBlueprintModule;

namespace
{
// Types whose host field is plain bytes of the size the table gives.
constexpr const char* kPlainTypes[] = {"bool", "S32",      "U32",         "FP32",
                                       "F32",  "EntityID", "BlueprintID", "ResourceIdentifier"};

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// An enumeration type is written as its name twice, joined by "::" ("KindOf::KindOf").
bool IsEnumerationType(const char* type)
{
    const char* colons = std::strstr(type, "::");
    if (colons == nullptr || colons == type)
        return false;
    const std::size_t length = static_cast<std::size_t>(colons - type);
    return std::strlen(colons + 2) == length && std::strncmp(type, colons + 2, length) == 0;
}

bool IsPlainType(const char* type)
{
    for (const char* plain : kPlainTypes)
    {
        if (std::strcmp(type, plain) == 0)
            return true;
    }
    return IsEnumerationType(type);
}
} // namespace

InfoBlueprintModule::InfoBlueprintModule(u32 hash, BlueprintModuleConstructor constructor,
                                         StructConstructor structConstructor,
                                         MetaBlueprintModuleVar* metaVars)
    : m_HashName(hash), m_fpConstructor(constructor), m_fpStructConstructor(structConstructor),
      m_pMetaVars(metaVars), m_pNext(g_InfoBlueprintModule)
{
    g_InfoBlueprintModule = this;
}

const MetaBlueprintModuleVar* InfoBlueprintModule::FindRow(u32 attributeHash) const
{
    if (m_pMetaVars != nullptr)
    {
        for (const MetaBlueprintModuleVar* row = m_pMetaVars; row->m_HashName != 0; ++row)
        {
            if (row->m_HashName == attributeHash)
                return row;
        }
    }
    Trace::Line(Trace::kNames, "type 0x%08X has no attribute 0x%08X", m_HashName, attributeHash);
    return nullptr;
}

s32 InfoBlueprintModule::GetVarOffset(u32 attributeHash) const
{
    const MetaBlueprintModuleVar* row = FindRow(attributeHash);
    return row != nullptr ? static_cast<s32>(row->m_Offset) : -1;
}

s32 InfoBlueprintModule::GetTypeSize(u32 attributeHash) const
{
    const MetaBlueprintModuleVar* row = FindRow(attributeHash);
    return row != nullptr ? static_cast<s32>(row->m_Size) : -1;
}

bool InfoBlueprintModule::DoClone(void* destination, const void* source) const
{
    if (destination == nullptr || source == nullptr || m_pMetaVars == nullptr)
        return false;
    bool complete = true;
    for (const MetaBlueprintModuleVar* row = m_pMetaVars; row->m_HashName != 0; ++row)
    {
        if (row->m_Offset == kNoOffset)
            continue; // a record type's header row describes no field
        u8* to = static_cast<u8*>(destination) + row->m_Offset;
        const u8* from = static_cast<const u8*>(source) + row->m_Offset;
        const char* type = row->m_TypeName != nullptr ? row->m_TypeName : "";
        if (std::strcmp(type, "jxstl::string") == 0)
        {
            *reinterpret_cast<std::string*>(to) = *reinterpret_cast<const std::string*>(from);
        }
        else if (std::strcmp(type, "cVector") == 0)
        {
            *reinterpret_cast<cVector*>(to) = *reinterpret_cast<const cVector*>(from);
        }
        else if (std::strcmp(type, "cVector*") == 0)
        {
            complete &=
                reinterpret_cast<const VectorPointer*>(from)->Clone(*reinterpret_cast<VectorPointer*>(to));
        }
        else if (StartsWith(type, "KilnorArray"))
        {
            complete &=
                reinterpret_cast<const KilnorArrayBase*>(from)->Clone(reinterpret_cast<KilnorArrayBase*>(to));
        }
        else if (IsPlainType(type))
        {
            std::memcpy(to, from, row->m_Size);
        }
        else
        {
            Trace::Line(Trace::kNames, "type 0x%08X: attribute \"%s\" of type \"%s\" is not cloned",
                        m_HashName, row->m_VarName != nullptr ? row->m_VarName : "", type);
            complete = false;
        }
    }
    return complete;
}

const InfoBlueprintModule* ManagerBlueprintModule::GetModuleInfo(u32 typeHash)
{
    for (const InfoBlueprintModule* record = g_InfoBlueprintModule; record != nullptr;
         record = record->m_pNext)
    {
        if (record->m_HashName == typeHash)
            return record;
    }
    Trace::Line(Trace::kNames, "no module type 0x%08X", typeHash);
    return nullptr;
}

} // namespace Entities
