/*
 * Turns static descriptor tables into linked reflection records: names are hashed into value
 * arrays, then each record is constructed in place. Libraries first hand in lists of module and
 * hybrid types, which are held as spans in fixed arrays. RegisterAll then runs the unit routines,
 * which call back into the functions here for their enumerations, added types and property tables.
 * The look-up indexes come last, once the records are linked, so a list added after that is held
 * but not registered.
 */
#include "registration/Registration.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "hybrids/types/HybridTypes.h"
#include "platform/os/OS.h"
#include "registration/EnumNameReplacements.h"
#include "registration/RegistrationTables.h"

namespace Registration
{
namespace
{
// Records whose table has m_KeepNames false point here, so they still have a terminated list of
// names rather than a null pointer.
constexpr MetaEnumName kNoNames[] = {{""}};

// Unit u sits at index u - 1; the length is kUnitCount and no null closes the array.
constexpr const UnitTables* kUnits[kUnitCount] = {&g_Unit1Tables, &g_Unit2Tables, &g_Unit3Tables,
                                                  &g_Unit4Tables, &g_Unit5Tables, &g_Unit6Tables,
                                                  &g_Unit7Tables, &g_Unit8Tables, &g_Unit9Tables};

// The start-up objects of the framework, engine and middleware packages, which
// follow every game unit (the effects module, the asset handlers, the material
// pools and the motion-blur module join here as they are built).
void RegisterPackages() {}

// A replacement that names no enumeration would otherwise vanish unseen.
void TraceUnmatchedReplacements()
{
    for (const EnumNameReplacement& entry : EnumNameReplacements())
    {
        bool found = false;
        for (const UnitTables* unit : kUnits)
        {
            // The null test must come before strcmp, which cannot take null; an entry without an
            // enumeration name stays unmatched and is traced below.
            for (const EnumTable& table : unit->m_Enums)
                found |= entry.m_EnumName != nullptr && std::strcmp(entry.m_EnumName, table.m_Name) == 0;
        }
        if (!found)
            Trace::Line(Trace::kNames, "name \"%s\" refused: no enumeration \"%s\"",
                        entry.m_Name != nullptr ? entry.m_Name : "",
                        entry.m_EnumName != nullptr ? entry.m_EnumName : "");
    }
}
} // namespace

const UnitTables* const* AllUnits()
{
    return kUnits;
}

// Replacements go in first because the hash must be that of the final name. The closing text is
// hashed too: LetterBoxStyle has m_Count 3, so elements 0 to 2 are written and element 3 stays 0.
void RegisterEnum(const EnumTable& table)
{
    (void)ApplyEnumNameReplacements(table.m_Name, table.m_pNames, table.m_Count, EnumNameReplacements());
    for (u32 i = 0; i < table.m_Count; ++i)
        table.m_pValues[i].m_HashName = ELFHASH::BuildHash(table.m_pNames[i].m_pName);
    ::new (table.m_pInfo) InfoEnums(ELFHASH::BuildHash(table.m_Name), table.m_pValues,
                                    table.m_KeepNames ? table.m_pNames : kNoNames);
}

// Both records share one value array, so a property has the same position in each. With m_Count 0
// the loop does not touch m_pNames, which may then be null.
void RegisterPropertyTable(const PropertyTable& table)
{
    for (u32 i = 0; i < table.m_Count; ++i)
        table.m_pValues[i].m_HashName = ELFHASH::BuildHash(table.m_pNames[i]);
    ::new (table.m_pGet) InfoEnums(ELFHASH::BuildHash(table.m_GetName), table.m_pValues, nullptr);
    ::new (table.m_pSet) InfoEnums(ELFHASH::BuildHash(table.m_SetName), table.m_pValues, nullptr);
}

void RegisterModuleType(Entities::InfoBlueprintModule& record, const char* typeName,
                        Entities::BlueprintModuleConstructor constructor,
                        Entities::StructConstructor structConstructor,
                        Entities::MetaBlueprintModuleVar* metaVars)
{
    // An empty m_VarName ends the rows, so a type without variables must still pass one such row;
    // metaVars is read without a null test.
    for (Entities::MetaBlueprintModuleVar* row = metaVars; row->m_VarName[0] != '\0'; ++row)
        row->m_HashName = ELFHASH::BuildHash(row->m_VarName);
    ::new (&record)
        Entities::InfoBlueprintModule(ELFHASH::BuildHash(typeName), constructor, structConstructor, metaVars);
}

namespace
{
// The spans refer to the callers' rows without copying them, so those rows must outlive the
// registration.
std::span<const ModuleTypeRow> s_ModuleTypeLists[kModuleTypeListCapacity];
u32 s_ModuleTypeListCount = 0;
std::span<const HybridTypeRow> s_HybridTypeLists[kHybridTypeListCapacity];
u32 s_HybridTypeListCount = 0;

// A refused list is reported here, once for every caller: its types would
// otherwise be missing with no word.
template <class Row, u32 Capacity>
bool AddRows(const char* kind, std::span<const Row> (&lists)[Capacity], u32& count, std::span<const Row> rows)
{
    // A list is recognised by its address alone. This search precedes the room test, so adding a
    // held list again succeeds even when the array is full.
    for (u32 i = 0; i < count; ++i)
    {
        if (lists[i].data() == rows.data())
            return true;
    }
    if (count == Capacity)
    {
        OSReport(
            "registration: no room for another %s type list (%u held); its %u types are not registered\n",
            kind, Capacity, static_cast<u32>(rows.size()));
        return false;
    }
    lists[count++] = rows;
    return true;
}

// Calls registerRow for the rows of one unit, of every list, by place. Rows
// that share a place (two lists numbering their types alike) are all
// registered, in list order, and the clash is traced: dropping one would lose
// a type without a word.
template <class Row, class Register>
void ForRowsOfUnit(const std::span<const Row>* lists, u32 count, u32 unit, Register registerRow)
{
    // Orders 2, 0, 2 sort to 0, 2, 2. The first round below has k 0 and end 1; the second has k 1
    // and end 3, so place 2 is traced with 2 types. The inner loop advances k, hence the outer one
    // has no step.
    std::vector<const Row*> rows;
    for (u32 i = 0; i < count; ++i)
    {
        for (const Row& row : lists[i])
        {
            if (row.m_Unit == unit)
                rows.push_back(&row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row* a, const Row* b) { return a->m_Order < b->m_Order; });
    for (std::size_t k = 0; k < rows.size();)
    {
        std::size_t end = k + 1;
        while (end < rows.size() && rows[end]->m_Order == rows[k]->m_Order)
            ++end;
        if (end - k > 1)
            Trace::Line(Trace::kNames, "unit %u place %u holds %u types; all are registered", unit,
                        rows[k]->m_Order, static_cast<u32>(end - k));
        for (; k < end; ++k)
            registerRow(*rows[k]);
    }
}
} // namespace

bool AddModuleTypes(std::span<const ModuleTypeRow> rows)
{
    return AddRows("module", s_ModuleTypeLists, s_ModuleTypeListCount, rows);
}

void RegisterModuleTypesOfUnit(u32 unit)
{
    RegisterModuleTypesOfUnit(
        std::span<const std::span<const ModuleTypeRow>>(s_ModuleTypeLists, s_ModuleTypeListCount), unit);
}

void RegisterModuleTypesOfUnit(std::span<const std::span<const ModuleTypeRow>> lists, u32 unit)
{
    ForRowsOfUnit(lists.data(), static_cast<u32>(lists.size()), unit,
                  [](const ModuleTypeRow& row)
                  {
                      RegisterModuleType(*row.m_pRecord, row.m_TypeName, row.m_fpConstructor,
                                         row.m_fpStructConstructor, row.m_pMetaVars);
                  });
}

bool AddHybridTypes(std::span<const HybridTypeRow> rows)
{
    return AddRows("hybrid", s_HybridTypeLists, s_HybridTypeListCount, rows);
}

void RegisterHybridTypesOfUnit(u32 unit)
{
    ForRowsOfUnit(s_HybridTypeLists, s_HybridTypeListCount, unit,
                  [](const HybridTypeRow& row)
                  {
                      // The attribute table is registered before the record it belongs to; a null
                      // pointer in the row is skipped.
                      if (row.m_pAttributes != nullptr)
                          row.m_pAttributes->Register();
                      if (row.m_pHybrid != nullptr)
                          row.m_pHybrid->Register();
                      if (row.m_pPlugin != nullptr)
                          row.m_pPlugin->Register();
                  });
}

void RegisterAll()
{
    // Set before the work starts, so a nested call returns too. Without it a second run would
    // construct records that are already linked.
    static constinit bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    RegisterUnit1();
    RegisterUnit2();
    RegisterUnit3();
    RegisterUnit4();
    RegisterUnit5();
    RegisterUnit6();
    RegisterUnit7();
    RegisterUnit8();
    RegisterUnit9();
    RegisterPackages();
    TraceUnmatchedReplacements();
    InfoEnums::BuildIndex();
    Entities::InfoBlueprintModule::BuildIndex();
}

} // namespace Registration
