/*
 * Keeps every blueprint module type in a linked list and answers hash look-ups of types and their
 * attribute rows from it. Each record links itself at the list head when constructed, and
 * BuildIndex then turns the finished list into one shared hash index. While that index matches the
 * list, GetModuleInfo and FindRow read it; otherwise they walk the list or the table and reach the
 * same answer. Cloning builds on both: BlueprintModuleBase::Clone finds its type's record, makes a
 * new object with the record's factory and lets DoClone copy the attributes row by row.
 */
#include "entities/Enums/InfoBlueprintModule.h"

#include <string>
#include <type_traits>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/detail/LookupIndex.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/Utilities/VectorPointer.h"
#include "foundation/core/Trace.h"
#include "foundation/math/Vector.h"
#include "hybrids/spline/Spline.h"

namespace Entities
{

// Constant initialisation gives the head its null value before any constructor runs, so a record
// built during static initialisation links to a proper list end.
constinit InfoBlueprintModule* g_InfoBlueprintModule = nullptr;

// Nothing runs when the program's static objects are destroyed at exit.
static_assert(std::is_trivially_destructible_v<InfoBlueprintModule> &&
              std::is_trivially_destructible_v<MetaBlueprintModuleVar>);
ManagerBlueprintModule g_ManagerBlueprintModule;

namespace
{
// Counts links, so that an index knows whether the list changed since it was built.
u32 s_LinkCount = 0;

// Owner 0: type records by their hash (value = ordinal); owner ordinal + 1: that
// record's attribute rows by hash.
constinit detail::LookupIndex s_Index;

// Linking a record changes both the head and the count, so an index built earlier stops being used
// at once. The count also catches a list that was reset and relinked with the same record at its
// head.
bool IndexValid()
{
    return s_Index.IsCurrent(g_InfoBlueprintModule, s_LinkCount);
}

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
    // For "KindOf::KindOf" the part before the colons has 6 characters and so has the part after,
    // and they match. "jxstl::string" fails on length alone, 5 against 6.
    const char* colons = std::strstr(type, "::");
    if (colons == nullptr || colons == type)
        return false;
    const std::size_t length = static_cast<std::size_t>(colons - type);
    return std::strlen(colons + 2) == length && std::strncmp(type, colons + 2, length) == 0;
}

// A type accepted here is copied with memcpy, so a type that owns memory or registers itself
// somewhere must not be added to the list.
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

// m_pNext takes the old head in the initialiser list, before the body replaces it; the other way
// round the record would point at itself and every walk would loop.
InfoBlueprintModule::InfoBlueprintModule(u32 hash, BlueprintModuleConstructor constructor,
                                         StructConstructor structConstructor,
                                         MetaBlueprintModuleVar* metaVars)
    : m_HashName(hash), m_fpConstructor(constructor), m_fpStructConstructor(structConstructor),
      m_pMetaVars(metaVars), m_pNext(g_InfoBlueprintModule)
{
    g_InfoBlueprintModule = this;
    ++s_LinkCount;
}

// The index holds only the newest record of a hash, so its rows are used only when that record is
// this one. An older record with the same hash searches its own table instead and still answers
// for its own rows.
const MetaBlueprintModuleVar* InfoBlueprintModule::FindRow(u32 attributeHash) const
{
    const detail::LookupIndex::Slot* record = IndexValid() ? s_Index.Find(0, m_HashName) : nullptr;
    if (record != nullptr && record->m_pItem == this)
    {
        // Owner 0 is taken by the type records, so rows are filed one higher: the record with
        // ordinal 0 has its rows under owner 1.
        const detail::LookupIndex::Slot* row =
            s_Index.Find(static_cast<u32>(record->m_Value) + 1, attributeHash);
        if (row != nullptr)
            return static_cast<const MetaBlueprintModuleVar*>(row->m_pItem);
    }
    else if (m_pMetaVars != nullptr)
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

// Since a header row's offset also turns into -1, this answer alone does not prove that the row is
// missing; GetVar tells the two apart.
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

namespace
{
// While this is null, an "EntityRef" row matches no branch of DoClone and makes the clone fail.
EntityRefCopier s_EntityRefCopier = nullptr;
}

void SetEntityRefCopier(EntityRefCopier copier)
{
    s_EntityRefCopier = copier;
}

// Both objects must already be constructed, because strings, splines and arrays are assigned over
// live members. A row that cannot be copied does not stop the loop: the remaining rows are still
// copied, and only the final answer turns false. A type without a table also answers false.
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
        // A missing type name becomes an empty text, which matches no branch, so the row is
        // reported as not cloned.
        const char* type = row->m_TypeName != nullptr ? row->m_TypeName : "";
        if (std::strcmp(type, "jxstl::string") == 0)
        {
            *reinterpret_cast<std::string*>(to) = *reinterpret_cast<const std::string*>(from);
        }
        else if (std::strcmp(type, "cVector") == 0)
        {
            *reinterpret_cast<cVector*>(to) = *reinterpret_cast<const cVector*>(from);
        }
        else if (std::strcmp(type, "Spline") == 0)
        {
            // Deep copies: the clone and its source are destroyed independently.
            *reinterpret_cast<Spline*>(to) = *reinterpret_cast<const Spline*>(from);
        }
        else if (std::strcmp(type, "Ribbon") == 0)
        {
            *reinterpret_cast<Ribbon*>(to) = *reinterpret_cast<const Ribbon*>(from);
        }
        else if (std::strcmp(type, "SplatterPoints") == 0)
        {
            *reinterpret_cast<SplatterPoints*>(to) = *reinterpret_cast<const SplatterPoints*>(from);
        }
        else if (std::strcmp(type, "cVector*") == 0)
        {
            // The &= evaluates the call even after an earlier failure, so one bad row does not
            // keep later buffers from being cloned.
            complete &=
                reinterpret_cast<const VectorPointer*>(from)->Clone(*reinterpret_cast<VectorPointer*>(to));
        }
        else if (StartsWith(type, "KilnorArray"))
        {
            // Only the start of the type text is compared, so whatever follows "KilnorArray" does
            // not matter; the copy goes through the common base.
            complete &=
                reinterpret_cast<const KilnorArrayBase*>(from)->Clone(reinterpret_cast<KilnorArrayBase*>(to));
        }
        else if (std::strcmp(type, "EntityRef") == 0 && s_EntityRefCopier != nullptr)
        {
            s_EntityRefCopier(to, from);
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

// Works in two passes: the first counts types and rows to size the table, the second fills it.
// Running from the head means the newest record of a hash is inserted first and keeps the key.
void InfoBlueprintModule::BuildIndex()
{
    u32 keys = 0;
    for (const InfoBlueprintModule* record = g_InfoBlueprintModule; record != nullptr;
         record = record->m_pNext)
    {
        ++keys;
        for (const MetaBlueprintModuleVar* row = record->m_pMetaVars; row != nullptr && row->m_HashName != 0;
             ++row)
            ++keys;
    }
    // Without storage the index stays empty and unsealed, and look-ups go on walking the list.
    if (!s_Index.Reset(keys))
        return;
    s32 ordinal = 0;
    for (const InfoBlueprintModule* record = g_InfoBlueprintModule; record != nullptr;
         record = record->m_pNext, ++ordinal)
    {
        // A refused insert means a newer record already holds this hash. The rows of the older one
        // are left out, but the loop still advances the ordinal, so owner numbers stay in step
        // with list positions.
        if (!s_Index.Insert(0, record->m_HashName, record, ordinal))
        {
            Trace::Line(Trace::kNames, "module type 0x%08X registered twice; the newer record answers",
                        record->m_HashName);
            continue;
        }
        for (const MetaBlueprintModuleVar* row = record->m_pMetaVars; row != nullptr && row->m_HashName != 0;
             ++row)
            s_Index.Insert(static_cast<u32>(ordinal) + 1, row->m_HashName, row, 0);
    }
    // Sealing comes last, so look-ups never use a half-filled table.
    s_Index.Seal(g_InfoBlueprintModule, s_LinkCount);
}

void InfoBlueprintModule::DropIndex()
{
    s_Index.Drop();
}

const InfoBlueprintModule* ManagerBlueprintModule::GetModuleInfo(u32 typeHash)
{
    // A current index covers the whole list, so a miss here is final and needs no walk.
    if (IndexValid())
    {
        const detail::LookupIndex::Slot* slot = s_Index.Find(0, typeHash);
        if (slot != nullptr)
            return static_cast<const InfoBlueprintModule*>(slot->m_pItem);
        Trace::Line(Trace::kNames, "no module type 0x%08X", typeHash);
        return nullptr;
    }
    for (const InfoBlueprintModule* record = g_InfoBlueprintModule; record != nullptr;
         record = record->m_pNext)
    {
        if (record->m_HashName == typeHash)
            return record;
    }
    Trace::Line(Trace::kNames, "no module type 0x%08X", typeHash);
    return nullptr;
}

BlueprintModuleBase* BlueprintModuleBase::Clone() const
{
    const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(m_PloskHash);
    if (info == nullptr || info->GetConstructor() == nullptr)
        return nullptr;
    BlueprintModuleBase* clone = info->GetConstructor()();
    if (clone == nullptr)
        return nullptr;
    // The base fields are copied by hand because DoClone touches only what the table lists, and
    // the kinds, id and type hash are not among the three shared attributes.
    clone->m_InitialActivated = m_InitialActivated;
    clone->m_Seed = m_Seed;
    clone->m_StringSeed = m_StringSeed;
    clone->m_KindOfBitSet = m_KindOfBitSet;
    clone->m_KindOfFamily = m_KindOfFamily;
    clone->m_KindOfSpecific = m_KindOfSpecific;
    clone->m_PloskID = m_PloskID;
    clone->m_PloskHash = m_PloskHash;
    if (!info->DoClone(clone, this))
    {
        // A partly copied clone is never handed out; the virtual destructor lets it be deleted
        // through the base.
        delete clone;
        return nullptr;
    }
    return clone;
}

} // namespace Entities
