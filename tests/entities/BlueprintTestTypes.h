// Module and record types with one attribute per data-file type, for the
// blueprint file tests and the fuzz target over the same readers.
// LinkBlueprintTestTypes links them at the head of the module-type registry;
// the caller restores the head it saved to unlink them.
#pragma once

#include <cstddef>
#include <string>

#include "entities/EntityRef.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/Utilities/VectorPointer.h"
#include "foundation/math/Vector.h"
#include "hybrids/spline/Spline.h"
#include "registration/RegistrationTables.h"

namespace BlueprintTestTypes
{

using namespace Entities;

// Record element type of BlueprintModuleAllTypes::Spawns. IGNORE_ME has no row in s_SpawnRows, so
// no attribute addresses that byte.
struct TestSpawn
{
    u8 IGNORE_ME = 0;
    // A start value of 7 rather than 0 lets a test tell a constructed record from zeroed memory
    // when the data leaves Count out.
    s32 Count = 7; // set by the record's constructor
    float Delay = 0.0f;
};

// No module type here holds a TestPlace; it is registered as a record type in its own right.
struct TestPlace
{
    u8 IGNORE_ME = 0;
    s32 X = 0;
    float Y = 0.0f;
};

class BlueprintModuleTimer final : public BlueprintModuleBase
{
public:
    // Returns null because the type serves only as blueprint data; a caller that instantiates it
    // gets no module.
    ModuleBase* InstantiateModule(Entity&) override { return nullptr; }
    static BlueprintModuleBase* Construct()
    {
        return ConstructBlueprintModule<BlueprintModuleTimer>("GeneratedBlueprintModuleTimer");
    }
    s32 DurationMS = 0;
    bool Loop = false;
};

class BlueprintModuleAllTypes final : public BlueprintModuleBase
{
public:
    ModuleBase* InstantiateModule(Entity&) override { return nullptr; }
    static BlueprintModuleBase* Construct()
    {
        return ConstructBlueprintModule<BlueprintModuleAllTypes>("GeneratedBlueprintModuleAllTypes");
    }
    bool Flag = false;
    s32 Count = 0;
    float Speed = 0.0f;
    // A plain u32 in memory; only the type string in its row marks it as an EntityID, so the C++
    // type does not tell it from an ordinary number.
    u32 Target = 0;
    // Starts at -5, so a field that was never written differs from one that was read as 0.
    s32 Kind = -5;
    cVector Where{0, 0, 0, 0};
    std::string Name = "default";
    // The row says "U32" but carries sizeof the whole array, 32 bytes, so the size and not the
    // type string shows there are eight words.
    u32 KindWords[8] = {};
    VectorPointer Points;
    EntityRef Ref;
    KilnorArray<u32> Ids;
    // Its row is named "TestSpawn" after the record type, not "Spawns" after the field.
    KilnorArray<TestSpawn> Spawns;
    s32 Gated = 0;
    Spline Path;
    Spline Rail;
    Ribbon Road;
    SplatterPoints Splats;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The offset and size come from the field itself, so moving a member keeps the table right.
// ROW(TestSpawn, "Delay", Delay, "F32") gives offset 8 and size 4, as padding puts Count at 4. The
// module classes are not standard-layout, hence the silenced offsetof warning.
#define ROW(Type, name, field, type)                                                                         \
    {                                                                                                        \
        name, 0, offsetof(Type, field), sizeof(Type::field), type                                            \
    }
// Measures the inherited members within the derived type. It expands to three rows with no
// trailing comma, so the user adds one.
#define BASE_ROWS(Type)                                                                                      \
    ROW(Type, "InitialActivated", m_InitialActivated, "bool"), ROW(Type, "Seed", m_Seed, "S32"),             \
        ROW(Type, "StringSeed", m_StringSeed, "jxstl::string")
// The closing row describes no field, with kNoOffset and size 0; new rows go before it.
inline MetaBlueprintModuleVar s_TimerRows[] = {
    BASE_ROWS(BlueprintModuleTimer),
    ROW(BlueprintModuleTimer, "DurationMS", DurationMS, "S32"),
    ROW(BlueprintModuleTimer, "Loop", Loop, "bool"),
    {"", 0, kNoOffset, 0, ""},
};
inline MetaBlueprintModuleVar s_AllRows[] = {
    BASE_ROWS(BlueprintModuleAllTypes),
    ROW(BlueprintModuleAllTypes, "Flag", Flag, "bool"),
    ROW(BlueprintModuleAllTypes, "Count", Count, "S32"),
    ROW(BlueprintModuleAllTypes, "Speed", Speed, "FP32"),
    ROW(BlueprintModuleAllTypes, "Target", Target, "EntityID"),
    ROW(BlueprintModuleAllTypes, "Kind", Kind, "KindOf::KindOf"),
    ROW(BlueprintModuleAllTypes, "Where", Where, "cVector"),
    ROW(BlueprintModuleAllTypes, "Name", Name, "jxstl::string"),
    ROW(BlueprintModuleAllTypes, "KindWords", KindWords, "U32"),
    ROW(BlueprintModuleAllTypes, "Points", Points, "cVector*"),
    ROW(BlueprintModuleAllTypes, "Ref", Ref, "EntityRef"),
    ROW(BlueprintModuleAllTypes, "Ids", Ids, "KilnorArray< EntityID >"),
    ROW(BlueprintModuleAllTypes, "TestSpawn", Spawns, "KilnorArray< TestSpawn >"),
    ROW(BlueprintModuleAllTypes, "Gated", Gated, "S32"),
    ROW(BlueprintModuleAllTypes, "Path", Path, "Spline"),
    ROW(BlueprintModuleAllTypes, "Rail", Rail, "Spline"),
    ROW(BlueprintModuleAllTypes, "Road", Road, "Ribbon"),
    ROW(BlueprintModuleAllTypes, "Splats", Splats, "SplatterPoints"),
    {"", 0, kNoOffset, 0, ""},
};
// The first row stands for the record itself: no offset, and the size of a whole element. Floats
// are spelled "F32" here but "FP32" in s_AllRows, over the same C++ type.
inline MetaBlueprintModuleVar s_SpawnRows[] = {
    {"TestSpawn", 0, kNoOffset, sizeof(TestSpawn), "TestSpawn"},
    ROW(TestSpawn, "Count", Count, "S32"),
    ROW(TestSpawn, "Delay", Delay, "F32"),
    {"", 0, kNoOffset, 0, ""},
};
inline MetaBlueprintModuleVar s_PlaceRows[] = {
    {"TestPlace", 0, kNoOffset, sizeof(TestPlace), "TestPlace"},
    ROW(TestPlace, "X", X, "S32"),
    ROW(TestPlace, "Y", Y, "F32"),
    {"", 0, kNoOffset, 0, ""},
};
#undef BASE_ROWS
#undef ROW
#pragma GCC diagnostic pop

// Being inline, each info is one object shared by all sources that include this header.
inline InfoBlueprintModule s_TimerInfo;
inline InfoBlueprintModule s_AllInfo;
inline InfoBlueprintModule s_SpawnInfo;
inline InfoBlueprintModule s_PlaceInfo;

inline void LinkBlueprintTestTypes()
{
    Registration::RegisterModuleType(s_TimerInfo, "BlueprintModuleTimer", &BlueprintModuleTimer::Construct,
                                     nullptr, s_TimerRows);
    Registration::RegisterModuleType(s_AllInfo, "BlueprintModuleAllTypes",
                                     &BlueprintModuleAllTypes::Construct, nullptr, s_AllRows);
    // Records pass their constructor in the fourth argument and null in the third; the module
    // types above do the reverse.
    Registration::RegisterModuleType(s_SpawnInfo, "TestSpawn", nullptr, &ConstructStruct<TestSpawn>,
                                     s_SpawnRows);
    Registration::RegisterModuleType(s_PlaceInfo, "TestPlace", nullptr, &ConstructStruct<TestPlace>,
                                     s_PlaceRows);
}

} // namespace BlueprintTestTypes
