// The tables behind the start-up registration, as descriptors that the unit
// routines register and that tests and tools can walk.
//
// An enumeration row lists its names in value order, the closing
// "KILNOR_ENUM_TOTAL( Name )" text last, followed by one empty text; its value
// array has room for one hash per name and the closing 0. Enumerators whose names
// are not known carry invented names beginning with "UNNAMED_" (see
// EnumNameReplacements.h). A property table lists the property names of one
// module class; its array is registered twice, under the class name followed by
// "Get" and by "Set", without name texts.
#pragma once

#include <span>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/Enums/InfoEnums.h"
#include "platform/os/OSTypes.h"

struct HybridInfo;
struct HybridPluginInfo;
class HybridAttributeTable;

namespace Registration
{

inline constexpr const char* kPlaceholderPrefix = "UNNAMED_";

struct EnumTable
{
    const char* m_Name;
    MetaEnumName* m_pNames; // m_Count names, then an empty text
    u32 m_Count;            // names including the closing text
    MetaEnum* m_pValues;    // m_Count hashes, then 0
    bool m_KeepNames;       // the record points at m_pNames (else at one empty text)
    InfoEnums* m_pInfo;
};

struct PropertyTable
{
    const char* m_GetName; // module class name + "Get"
    const char* m_SetName; // module class name + "Set"
    const char* const* m_pNames;
    u32 m_Count;
    MetaEnum* m_pValues; // m_Count hashes, then 0
    InfoEnums* m_pGet;
    InfoEnums* m_pSet;
};

struct UnitTables
{
    std::span<const EnumTable> m_Enums;
    std::span<const PropertyTable> m_PropertyTables;
};

extern const UnitTables g_Unit1Tables;
extern const UnitTables g_Unit2Tables;
extern const UnitTables g_Unit3Tables;
extern const UnitTables g_Unit4Tables;
extern const UnitTables g_Unit5Tables;
extern const UnitTables g_Unit6Tables;
extern const UnitTables g_Unit7Tables;
extern const UnitTables g_Unit8Tables;
extern const UnitTables g_Unit9Tables;

// Units 1 to 9, in order.
const UnitTables* const* AllUnits();
inline constexpr u32 kUnitCount = 9;

// What the unit routines do with one row: apply the name replacements, hash the
// names into the value array and link the record(s).
void RegisterEnum(const EnumTable& table);
void RegisterPropertyTable(const PropertyTable& table);
// Hashes every row of metaVars up to the end row and links the type's record.
void RegisterModuleType(Entities::InfoBlueprintModule& record, const char* typeName,
                        Entities::BlueprintModuleConstructor constructor,
                        Entities::StructConstructor structConstructor,
                        Entities::MetaBlueprintModuleVar* metaVars);

// A module or record type defined by a library above the tables. Its unit's
// routine registers it after the unit's enumerations and before its property
// tables; the types of one unit go in m_Order.
struct ModuleTypeRow
{
    u32 m_Unit;  // 1 to 9
    u32 m_Order; // position in the unit's list of types
    const char* m_TypeName;
    Entities::InfoBlueprintModule* m_pRecord;
    Entities::BlueprintModuleConstructor m_fpConstructor;
    Entities::StructConstructor m_fpStructConstructor;
    Entities::MetaBlueprintModuleVar* m_pMetaVars;
};
// Hands a library's types to the unit routines; run before RegisterAll (start-up
// and tests do). A list already added is not added again; false, with a line on
// the debug output, when the room for lists (kModuleTypeListCapacity) is used up.
inline constexpr u32 kModuleTypeListCapacity = 32;
bool AddModuleTypes(std::span<const ModuleTypeRow> rows);
// Registers the added types of one unit, in order (the unit routines call it).
void RegisterModuleTypesOfUnit(u32 unit);
// The same walk over the given lists instead of the added ones.
void RegisterModuleTypesOfUnit(std::span<const std::span<const ModuleTypeRow>> lists, u32 unit);

// A placed-object (hybrid) or plugin type record with its attribute table,
// defined by a library above the tables. Its unit's routine registers the table
// and then the record, after the unit's module types; the rows of one unit, of
// every list, go in m_Order. Exactly one of m_pHybrid and m_pPlugin is set.
struct HybridTypeRow
{
    u32 m_Unit;  // 1 to 9
    u32 m_Order; // position in the unit's list of hybrid and plugin types
    HybridAttributeTable* m_pAttributes;
    HybridInfo* m_pHybrid;
    HybridPluginInfo* m_pPlugin;
};
// Hands a library's hybrid and plugin types to the unit routines; run before
// RegisterAll. A list already added is not added again; false, with a line on the
// debug output, when the room for lists (kHybridTypeListCapacity) is used up.
inline constexpr u32 kHybridTypeListCapacity = 8;
bool AddHybridTypes(std::span<const HybridTypeRow> rows);
// Registers the added hybrid and plugin types of one unit, in order.
void RegisterHybridTypesOfUnit(u32 unit);

} // namespace Registration
