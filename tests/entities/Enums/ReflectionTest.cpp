/*
 * Checks the lookup of types, attributes and enumerators by hash, together with the factories and
 * the cloning that work from the same attribute rows. Constructing an InfoBlueprintModule or
 * InfoEnums puts it on a global list, so the tests declare their records as locals and then ask
 * the registries for them. The fixture empties both lists before a test and puts the old heads
 * back afterwards. Lookups can walk the list or use an index built from it, and the tests require
 * the same answers from both. Rows must be hashed before a lookup can find them, which SetUp does.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/Enums/InfoEnums.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/Utilities/VectorPointer.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/math/Vector.h"

namespace
{

using ELFHASH::BuildHash;
using Entities::InfoBlueprintModule;
using Entities::kNoOffset;
using Entities::MetaBlueprintModuleVar;

// Has one field for each attribute type in ModuleRows, so a single DoClone passes through all of
// them. m_Target is the one field whose type DoClone has to refuse.
struct TestModule : Entities::BlueprintModuleBase
{
    u32 m_Count = 0;
    float m_Speed = 0.0f;
    cVector m_Offset{0, 0, 0, 0};
    std::string m_Script;
    u32 m_TileType = 0;
    Entities::KilnorArray<u32> m_Ids;
    Entities::VectorPointer m_Points;
    u32 m_Target = 0;

    // Null will do, since the tests here build blueprint modules but don't instantiate entity
    // modules from them.
    Entities::ModuleBase* InstantiateModule(Entities::Entity&) override { return nullptr; }
    static Entities::BlueprintModuleBase* Construct()
    {
        return Entities::ConstructBlueprintModule<TestModule>("GeneratedBlueprintModuleTest");
    }
};

// The leading byte moves the described fields away from offset 0: m_Value lies at 4, m_Weight at
// 8, and the size is 12. The nonzero defaults show whether a constructor has run.
struct TestRecord
{
    u8 IGNORE_ME = 0;
    u32 m_Value = 7;
    float m_Weight = 0.5f;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define ROW(Type, name, field, type)                                                                         \
    {                                                                                                        \
        name, 0, offsetof(Type, field), sizeof(Type::field), type                                            \
    }
// The empty name marks the end of a table; HashRows stops on it.
MetaBlueprintModuleVar kEnd = {"", 0, kNoOffset, 0, ""};

// The type strings must match the fields, since DoClone picks its way of copying by them. "Hidden"
// comes with a finished hash and offset 4, so a walk that ran past kEnd would show itself by
// answering 4 instead of -1.
std::vector<MetaBlueprintModuleVar> ModuleRows()
{
    return {ROW(TestModule, "InitialActivated", m_InitialActivated, "bool"),
            ROW(TestModule, "Seed", m_Seed, "S32"),
            ROW(TestModule, "StringSeed", m_StringSeed, "jxstl::string"),
            ROW(TestModule, "Count", m_Count, "U32"),
            ROW(TestModule, "Speed", m_Speed, "FP32"),
            ROW(TestModule, "Offset", m_Offset, "cVector"),
            ROW(TestModule, "Script", m_Script, "jxstl::string"),
            ROW(TestModule, "TileType", m_TileType, "TQTileTypes::TQTileTypes"),
            ROW(TestModule, "Ids", m_Ids, "KilnorArray< EntityID >"),
            ROW(TestModule, "Points", m_Points, "cVector*"),
            ROW(TestModule, "Target", m_Target, "EntityRef"),
            kEnd,
            // Beyond the end row: never hashed by registration, never reached by a walk.
            {"Hidden", BuildHash("Hidden"), 4, 4, "U32"}};
}

// The first row is a header: it names the record itself and carries the size of the whole struct,
// but no offset. It is hashed like the others, so it can be looked up by name.
std::vector<MetaBlueprintModuleVar> RecordRows()
{
    return {{"TestRecord", 0, kNoOffset, sizeof(TestRecord), "TestRecord"},
            ROW(TestRecord, "Value", m_Value, "U32"),
            ROW(TestRecord, "Weight", m_Weight, "F32"),
            kEnd};
}
#undef ROW
// Computed before the pop, while the offsetof warning is still off.
const u32 kInitialOffset = offsetof(TestModule, m_InitialActivated);
const s32 kCountOffset = offsetof(TestModule, m_Count);
#pragma GCC diagnostic pop

// Fills in the hashes up to the first empty name and leaves the rows behind it alone. A row that
// is skipped keeps hash 0 and can't be found by its name.
void HashRows(std::vector<MetaBlueprintModuleVar>& rows)
{
    for (MetaBlueprintModuleVar& row : rows)
    {
        if (row.m_VarName[0] == '\0')
            break;
        row.m_HashName = BuildHash(row.m_VarName);
    }
}

// Saves the registry heads and restores them, so each test works on its own records.
class Reflection : public ::testing::Test
{
protected:
    // The indexes are dropped along with the heads, since one built earlier could still answer
    // with records from outside this test. The rows are built anew each time, so no test sees
    // another's changes.
    void SetUp() override
    {
        m_SavedModules = Entities::g_InfoBlueprintModule;
        m_SavedEnums = g_InfoEnums;
        Entities::g_InfoBlueprintModule = nullptr;
        g_InfoEnums = nullptr;
        InfoEnums::DropIndex();
        InfoBlueprintModule::DropIndex();
        m_ModuleRows = ModuleRows();
        m_RecordRows = RecordRows();
        HashRows(m_ModuleRows);
        HashRows(m_RecordRows);
        m_EmptyRows = {kEnd};
    }
    // By now the locals of the test body are gone, among them the records and the vector the sink
    // may point to. The indexes and the sink are therefore cleared before the old heads return.
    void TearDown() override
    {
        InfoEnums::DropIndex();
        InfoBlueprintModule::DropIndex();
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
        Entities::g_InfoBlueprintModule = m_SavedModules;
        g_InfoEnums = m_SavedEnums;
    }

    InfoBlueprintModule* m_SavedModules = nullptr;
    InfoEnums* m_SavedEnums = nullptr;
    // Records are given data() of these vectors, so a vector must not grow or be reassigned while
    // a record uses it.
    std::vector<MetaBlueprintModuleVar> m_ModuleRows;
    std::vector<MetaBlueprintModuleVar> m_RecordRows;
    std::vector<MetaBlueprintModuleVar> m_EmptyRows;
};

// Keeps lines of the names channel and drops others, so the line counts in the tests cover
// registry messages alone.
void CatchLine(Trace::Channel channel, const char* text, void* context)
{
    if (channel == Trace::kNames)
        static_cast<std::vector<std::string>*>(context)->push_back(text);
}

// The signed 64-bit value holds offsets and sizes as well as the -1 of a miss; yes-or-no cases are
// written as 1 and 0.
struct EdgeCase
{
    const char* m_What;
    s64 m_Expected;
};

// The edge cases of the registries, each computed over the fixture's records.
TEST_F(Reflection, EdgeCases)
{
    const InfoBlueprintModule module(BuildHash("BlueprintModuleTest"), &TestModule::Construct, nullptr,
                                     m_ModuleRows.data());
    const InfoBlueprintModule record(BuildHash("TestRecord"), nullptr, &Entities::ConstructStruct<TestRecord>,
                                     m_RecordRows.data());
    const InfoBlueprintModule empty(BuildHash("BlueprintModuleEmpty"), nullptr, nullptr, m_EmptyRows.data());
    // The order of the twins matters: both have the same hash, and the one constructed last is
    // expected to answer.
    const InfoBlueprintModule twinOld(BuildHash("BlueprintModuleTwin"), nullptr, nullptr, m_EmptyRows.data());
    const InfoBlueprintModule twinNew(BuildHash("BlueprintModuleTwin"), nullptr, nullptr,
                                      m_RecordRows.data());

    // The {0} entry ends the table. "A" stands at 0 and 2 and must answer 0; the duplicate still
    // takes up a place, so "C" answers 3, not 2.
    MetaEnum values[] = {{BuildHash("A")}, {BuildHash("B")}, {BuildHash("A")}, {BuildHash("C")}, {0}};
    MetaEnum noValues[] = {{0}};
    const InfoEnums letters(BuildHash("Letters"), values, nullptr);
    const InfoEnums emptyTable(BuildHash("EmptyGet"), noValues, nullptr);
    const InfoEnums nullTable(BuildHash("NullTable"), nullptr, nullptr);

    // Bit 5 is set beforehand to show that EnumToBitSet replaces the old content instead of adding
    // to it. Of 3, 233 and 87 two bits are expected, 3 and 87; 233 must set none.
    Entities::KindOfBits bits;
    bits.set(5);
    const u32 kinds[] = {3, 233, 87};
    Entities::EnumToBitSet(bits, 3, kinds);

    // The lookups are wrapped in functions so that they run inside the loop below, once before the
    // indexes exist and once after. Called while the table is being built, they would test the
    // list walk alone.
    const std::vector<std::pair<EdgeCase, std::function<s64()>>> cases = {
        {{"'initialactivated' finds InitialActivated", kInitialOffset},
         [&] { return module.GetVarOffset(BuildHash("initialactivated")); }},
        {{"'SEED' finds Seed's size", sizeof(s32)}, [&] { return module.GetTypeSize(BuildHash("SEED")); }},
        {{"the seed hash ignores case", 0x00079BB4}, [] { return BuildHash("seed"); }},
        {{"a row past the end row is never reached", -1},
         [&] { return module.GetVarOffset(BuildHash("Hidden")); }},
        {{"hash 0 names no row", -1}, [&] { return module.GetVarOffset(0); }},
        {{"a header row answers offset -1", -1},
         [&] { return record.GetVarOffset(BuildHash("testrecord")); }},
        {{"a header row answers the record size", sizeof(TestRecord)},
         [&] { return record.GetTypeSize(BuildHash("TestRecord")); }},
        {{"a record field", offsetof(TestRecord, m_Weight)},
         [&] { return record.GetVarOffset(BuildHash("Weight")); }},
        {{"an unknown attribute's offset", -1}, [&] { return module.GetVarOffset(BuildHash("Nothing")); }},
        {{"an unknown attribute's size", -1}, [&] { return module.GetTypeSize(BuildHash("Nothing")); }},
        {{"a table that starts with its end row", -1}, [&] { return empty.GetVarOffset(BuildHash("Seed")); }},
        {{"of two types with one hash the later answers", 1},
         [&] {
             return Entities::ManagerBlueprintModule::GetModuleInfo(BuildHash("BlueprintModuleTwin")) ==
                    &twinNew;
         }},
        {{"an unknown type", 1},
         [] { return Entities::ManagerBlueprintModule::GetModuleInfo(BuildHash("Nothing")) == nullptr; }},
        {{"a duplicated enumerator answers the lower index", 0},
         [&] { return InfoEnums::GetValue(BuildHash("Letters"), BuildHash("a")); }},
        {{"an enumerator after the duplicate", 3}, [&] { return letters.GetValue(BuildHash("C")); }},
        {{"an absent enumerator", -1}, [&] { return letters.GetValue(BuildHash("D")); }},
        {{"an empty table", -1}, [&] { return emptyTable.GetValue(BuildHash("A")); }},
        {{"a record without values", -1}, [&] { return nullTable.GetValue(BuildHash("A")); }},
        {{"an unknown enumeration", -1},
         [] { return InfoEnums::GetValue(BuildHash("Nothing"), BuildHash("A")); }},
        {{"EnumToBitSet(3, 233, 87) sets two bits", 2}, [&] { return bits.count(); }},
        {{"bit 3", 1}, [&] { return bits.test(3); }},
        {{"bit 87", 1}, [&] { return bits.test(87); }},
        {{"the old bit is cleared", 0}, [&] { return bits.test(5); }},
    };
    // The list walks first, then the indexes, which must answer the same.
    for (const bool indexed : {false, true})
    {
        if (indexed)
        {
            InfoEnums::BuildIndex();
            InfoBlueprintModule::BuildIndex();
        }
        for (const auto& [edge, run] : cases)
            EXPECT_EQ(run(), edge.m_Expected) << edge.m_What << (indexed ? " (indexed)" : "");
    }
}

TEST_F(Reflection, TheIndexFollowsTheList)
{
    // "X" stands at 0 in the older table and at 1 in the newer, so the number returned tells which
    // of the two records answered.
    MetaEnum oldValues[] = {{BuildHash("X")}, {0}};
    MetaEnum newValues[] = {{BuildHash("Y")}, {BuildHash("X")}, {0}};
    const InfoEnums older(BuildHash("Twin"), oldValues, nullptr);
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kNames);
    Trace::SetSink(&CatchLine, &lines);
    InfoEnums::BuildIndex();
    EXPECT_EQ(InfoEnums::GetInfoEnum(BuildHash("twin")), &older);
    // Linked after BuildIndex and looked up without a rebuild: the lookup has to notice that the
    // list has grown and must not return the older record from the index.
    const InfoEnums newer(BuildHash("Twin"), newValues, nullptr);
    EXPECT_EQ(InfoEnums::GetInfoEnum(BuildHash("Twin")), &newer) << "a link after the build";
    EXPECT_EQ(InfoEnums::GetValue(BuildHash("Twin"), BuildHash("X")), 1);
    EXPECT_EQ(older.GetValue(BuildHash("X")), 0) << "a shadowed record still answers for itself";
    // Leaves just the lines of the rebuild, which now meets both "Twin" records and must report
    // the pair once.
    lines.clear();
    InfoEnums::BuildIndex();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("registered twice"), std::string::npos);
    EXPECT_EQ(InfoEnums::GetValue(BuildHash("Twin"), BuildHash("X")), 1);
    EXPECT_EQ(older.GetValue(BuildHash("X")), 0);
    // The head is reset directly, without DropIndex. An index that still answered from its own
    // entries would return a record that is no longer on the list.
    g_InfoEnums = nullptr;
    EXPECT_EQ(InfoEnums::GetInfoEnum(BuildHash("Twin")), nullptr) << "a reset list";

    // The same for module types: the index answers for a record it was built with, and a record
    // linked after the build is found too.
    const InfoBlueprintModule module(BuildHash("BlueprintModuleTest"), nullptr, nullptr, m_ModuleRows.data());
    InfoBlueprintModule::BuildIndex();
    EXPECT_EQ(module.GetVarOffset(BuildHash("Count")), kCountOffset);
    const InfoBlueprintModule later(BuildHash("BlueprintModuleLater"), nullptr, nullptr, m_RecordRows.data());
    EXPECT_EQ(Entities::ManagerBlueprintModule::GetModuleInfo(BuildHash("BlueprintModuleLater")), &later);
    EXPECT_EQ(later.GetTypeSize(BuildHash("Value")), 4);
}

// A miss must write one line holding the hash as eight hex digits, so 0x1234 appears as
// 0x00001234. The hashes are written as plain numbers to make that text predictable.
TEST_F(Reflection, MissesAreTracedOnTheNamesChannel)
{
    MetaEnum values[] = {{BuildHash("A")}, {0}};
    const InfoEnums letters(BuildHash("Letters"), values, nullptr);
    const InfoBlueprintModule module(BuildHash("BlueprintModuleTest"), nullptr, nullptr, m_ModuleRows.data());
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kNames);
    Trace::SetSink(&CatchLine, &lines);
    EXPECT_EQ(InfoEnums::GetValue(BuildHash("Letters"), BuildHash("A")), 0);
    EXPECT_TRUE(lines.empty()) << "a hit writes nothing";
    EXPECT_EQ(InfoEnums::GetValue(BuildHash("Letters"), 0x1234u), -1);
    EXPECT_EQ(InfoEnums::GetInfoEnum(0x5678u), nullptr);
    EXPECT_EQ(Entities::ManagerBlueprintModule::GetModuleInfo(0x9ABCu), nullptr);
    EXPECT_EQ(module.GetVarOffset(0xDEFu), -1);
    // One line each for the enumerator, the enumeration, the type and the attribute, in the order
    // of the calls. ASSERT stops the test here, since the checks below index the vector.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("0x00001234"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("0x00005678"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("0x00009ABC"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("0x00000DEF"), std::string::npos) << lines[3];
}

TEST_F(Reflection, FactoriesMakeAlignedObjectsOfTheirType)
{
    const InfoBlueprintModule module(BuildHash("BlueprintModuleTest"), &TestModule::Construct, nullptr,
                                     m_ModuleRows.data());
    // Asked for in capitals: the hash ignores case, so the same record must come back.
    const InfoBlueprintModule* info =
        Entities::ManagerBlueprintModule::GetModuleInfo(BuildHash("BLUEPRINTMODULETEST"));
    ASSERT_EQ(info, &module);
    ASSERT_NE(info->GetConstructor(), nullptr);
    EXPECT_EQ(info->GetStructConstructor(), nullptr);
    Entities::BlueprintModuleBase* made = info->GetConstructor()();
    ASSERT_NE(made, nullptr);
    // The factory must return memory on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made) % 16, 0u);
    EXPECT_TRUE(made->m_InitialActivated);
    EXPECT_EQ(made->m_Seed, 0);
    EXPECT_EQ(static_cast<TestModule*>(made)->m_Ids.GetCount(), 0u);
    delete made;

    // The buffer starts as zeros, so the 7 read back can only come from TestRecord's constructor.
    // ConstructStruct builds in memory the caller supplies, which is why the buffer has the
    // record's size and alignment.
    alignas(TestRecord) unsigned char memory[sizeof(TestRecord)] = {};
    Entities::ConstructStruct<TestRecord>(memory);
    EXPECT_EQ(reinterpret_cast<TestRecord*>(memory)->m_Value, 7u);
}

TEST_F(Reflection, DoCloneCopiesByTypeAndRefusesWhatItCannotCopy)
{
    const InfoBlueprintModule module(BuildHash("BlueprintModuleTest"), &TestModule::Construct, nullptr,
                                     m_ModuleRows.data());
    // The source is given values unlike those of a new module, for example Count 9 against 0, so a
    // field that wasn't copied shows up in the checks below.
    TestModule source;
    source.m_InitialActivated = false;
    source.m_Seed = -4;
    source.m_StringSeed = "seed text";
    source.m_Count = 9;
    source.m_Speed = 2.5f;
    source.m_Offset = cVector(1, 2, 3, 4);
    source.m_Script = "OnEnter";
    source.m_TileType = 7;
    const u32 ids[] = {10, 20, 30};
    ASSERT_TRUE(source.m_Ids.Assign(ids, 3));
    const cVector points[] = {cVector(5, 6, 7, 0)};
    ASSERT_TRUE(source.m_Points.Assign(points, 1));
    source.m_Target = 0x1111;

    TestModule clone;
    // Differs from the source's 0x1111, so a copy made in spite of the refusal would be visible.
    clone.m_Target = 0x2222;
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kNames);
    Trace::SetSink(&CatchLine, &lines);
    // False doesn't mean that nothing was copied. The EntityRef row is the last one before kEnd,
    // and the fields of the rows ahead of it are expected in the clone.
    EXPECT_FALSE(module.DoClone(&clone, &source)) << "the EntityRef row is refused";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("EntityRef"), std::string::npos);
    EXPECT_EQ(clone.m_Target, 0x2222u) << "a refused field stays as it was";

    EXPECT_FALSE(clone.m_InitialActivated);
    EXPECT_EQ(clone.m_Seed, -4);
    EXPECT_EQ(clone.m_StringSeed, "seed text");
    EXPECT_EQ(clone.m_Count, 9u);
    EXPECT_EQ(clone.m_Speed, 2.5f);
    EXPECT_EQ(clone.m_Offset.w, 4.0f);
    EXPECT_EQ(clone.m_Script, "OnEnter");
    EXPECT_EQ(clone.m_TileType, 7u);
    ASSERT_EQ(clone.m_Ids.GetCount(), 3u);
    // Equal contents at a different address: the clone needs its own buffer, so that neither
    // object depends on the other's memory. The points below are held to the same rule.
    EXPECT_NE(clone.m_Ids.GetData(), source.m_Ids.GetData());
    EXPECT_EQ(clone.m_Ids[2], 30u);
    ASSERT_EQ(clone.m_Points.GetCount(), 1u);
    EXPECT_NE(clone.m_Points.GetData(), source.m_Points.GetData());
    EXPECT_EQ(clone.m_Points.GetData()[0].y, 6.0f);

    const InfoBlueprintModule record(BuildHash("TestRecord"), nullptr, &Entities::ConstructStruct<TestRecord>,
                                     m_RecordRows.data());
    TestRecord a;
    a.m_Value = 99;
    TestRecord b;
    // The header row has a size but no offset, so DoClone must pass over it without counting it as
    // a refusal; the Value row still carries the 99 across.
    EXPECT_TRUE(record.DoClone(&b, &a)) << "the header row describes no field";
    EXPECT_EQ(b.m_Value, 99u);
}

} // namespace
