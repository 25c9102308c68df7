/*
 * Checks that registration links the expected enumeration, property and module type records and
 * that names resolve through them by hash. The tests walk the tables the units declare, compare
 * them with the expected lists, and then ask the look-ups for the same entries through the linked
 * records. The list heads, their indexes and the trace sink are global state shared between tests,
 * so a test that changes them puts them back. A look-up needs registration to have run, which the
 * Registered fixture sees to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/Enums/InfoEnums.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/math/Vector.h"
#include "foundation/services/ResourceIdentifier.h"
#include "registration/EnumNameReplacements.h"
#include "registration/Registration.h"
#include "registration/RegistrationTables.h"
#include "tests/registration/ExpectedTables.h"

namespace
{

using ELFHASH::BuildHash;
using Registration::EnumTable;
using Registration::PropertyTable;

u32 CountEnums()
{
    u32 n = 0;
    for (const InfoEnums* r = g_InfoEnums; r != nullptr; r = r->m_pNext)
        ++n;
    return n;
}

// Compares just the length of the prefix. A name shorter than the prefix differs at its
// terminator, so it counts as a real name.
bool IsPlaceholder(const char* name)
{
    return std::strncmp(name, Registration::kPlaceholderPrefix,
                        std::strlen(Registration::kPlaceholderPrefix)) == 0;
}

// Trace sink whose context must be a live std::vector<std::string>, passed by address to SetSink.
// It stores kNames lines as strings of its own, so a test can read them after the traced call, and
// drops lines of other channels.
void CatchLine(Trace::Channel channel, const char* text, void* context)
{
    if (channel == Trace::kNames)
        static_cast<std::vector<std::string>*>(context)->push_back(text);
}

// RegisterAll runs before each test but links nothing after the first call, so the tests share one
// registry, and a test that rearranges it has to restore the order itself.
class Registered : public ::testing::Test
{
protected:
    void SetUp() override { Registration::RegisterAll(); }
    // The sink's context is a vector local to a test body, so the sink is cleared before another
    // test can trace a name into it.
    void TearDown() override
    {
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
    }
};

TEST_F(Registered, TheEnumListHoldsEveryTableOnceEndingWithTheLastTable)
{
    EXPECT_EQ(CountEnums(), 436u) << "114 enumerations and 161 property tables twice";
    std::set<u32> hashes;
    for (const InfoEnums* r = g_InfoEnums; r != nullptr; r = r->m_pNext)
        hashes.insert(r->m_HashName);
    EXPECT_EQ(hashes.size(), 436u);
    ASSERT_NE(g_InfoEnums, nullptr);
    // Records are linked at the head, so the list reads backwards: the last table registered comes
    // first, with its Set record before its Get record.
    EXPECT_EQ(g_InfoEnums->m_HashName, BuildHash("ModuleUnlockTokenSet"));
    ASSERT_NE(g_InfoEnums->m_pNext, nullptr);
    EXPECT_EQ(g_InfoEnums->m_pNext->m_HashName, BuildHash("ModuleUnlockTokenGet")) << "Get links before Set";

    const InfoEnums* head = g_InfoEnums;
    Registration::RegisterAll();
    EXPECT_EQ(g_InfoEnums, head) << "a second call links nothing";
    EXPECT_EQ(CountEnums(), 436u);
}

// Goes through the units' tables and the expected list in step. Since row advances once per table,
// a table added, removed or moved in a unit shifts the comparison from there on.
TEST_F(Registered, EveryEnumerationMatchesTheListAndResolvesEachPosition)
{
    const u32 kPerUnit[] = {13, 7, 43, 13, 17, 3, 7, 8, 3};
    u32 row = 0;
    u32 placeholders = 0;
    for (u32 unit = 0; unit < Registration::kUnitCount; ++unit)
    {
        const auto& enums = Registration::AllUnits()[unit]->m_Enums;
        EXPECT_EQ(enums.size(), kPerUnit[unit]) << "unit " << unit + 1;
        for (const EnumTable& table : enums)
        {
            // An ASSERT leaves the test at once, which keeps a surplus table from reading past the
            // expected list.
            ASSERT_LT(row, std::size(kExpectedEnums));
            const ExpectedEnum& expected = kExpectedEnums[row++];
            SCOPED_TRACE(table.m_Name);
            EXPECT_EQ(expected.m_Unit, unit + 1);
            EXPECT_STREQ(table.m_Name, expected.m_Name);
            // The count includes the closing total but not the end row. For KindOf it is 234:
            // position 232 is KINDOF_COUNTER, 233 the total and 234 the end row with an empty name
            // and hash 0. A wrong count would put the indexes below on other rows, so the test
            // stops here.
            ASSERT_EQ(table.m_Count, expected.m_Count);
            EXPECT_STREQ(table.m_pNames[0].m_pName, expected.m_First);
            EXPECT_STREQ(table.m_pNames[table.m_Count - 2].m_pName, expected.m_LastBeforeTotal);
            EXPECT_EQ(table.m_pNames[table.m_Count - 1].m_pName,
                      std::string("KILNOR_ENUM_TOTAL( ") + table.m_Name + " )");
            EXPECT_STREQ(table.m_pNames[table.m_Count].m_pName, "");
            EXPECT_EQ(table.m_pValues[table.m_Count].m_HashName, 0u);

            const InfoEnums* info = InfoEnums::GetInfoEnum(BuildHash(table.m_Name));
            ASSERT_EQ(info, table.m_pInfo);
            EXPECT_EQ(info->m_pMetaEnum, table.m_pValues);
            // A table that does not keep its names still has them in m_pNames, but its record gets
            // a list that is empty from the first row, not a null pointer.
            if (table.m_KeepNames)
                EXPECT_EQ(info->m_pMetaEnumName, table.m_pNames);
            else
                EXPECT_STREQ(info->m_pMetaEnumName[0].m_pName, "");

            // Within one enumeration the hash alone identifies a value. Hash 0 marks the end row,
            // and a repeated hash would leave one of the two positions out of reach.
            std::set<u32> hashes;
            for (u32 i = 0; i < table.m_Count; ++i)
            {
                const u32 hash = table.m_pValues[i].m_HashName;
                EXPECT_NE(hash, 0u) << table.m_pNames[i].m_pName;
                EXPECT_EQ(hash, BuildHash(table.m_pNames[i].m_pName));
                EXPECT_TRUE(hashes.insert(hash).second) << "collision at " << i;
                EXPECT_EQ(InfoEnums::GetValue(info->m_HashName, hash), static_cast<s32>(i));
                placeholders += IsPlaceholder(table.m_pNames[i].m_pName) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(row, std::size(kExpectedEnums));
    EXPECT_EQ(row, 114u);
    // The sum of the positions listed in PlaceholdersStandExactlyWhereNamesAreUnknown: 3 + 5 + 28
    // + 28 + 28 + 6 + 5 = 103. Giving an invented name its real one changes both places.
    EXPECT_EQ(placeholders, 103u);
}

TEST_F(Registered, OnlyThreeEnumerationsKeepTheirNames)
{
    struct Kept
    {
        const char* m_Name;
        u32 m_Texts;
    };
    for (const Kept kept : {Kept{"KindOf", 234}, Kept{"eTQCState", 21}, Kept{"TenuraTransactionType", 87}})
    {
        const InfoEnums* info = InfoEnums::GetInfoEnum(BuildHash(kept.m_Name));
        ASSERT_NE(info, nullptr) << kept.m_Name;
        u32 texts = 0;
        // The empty end name stops the count, and the closing total is counted too: KindOf has its
        // total at 233, hence 234 texts.
        while (info->m_pMetaEnumName[texts].m_pName[0] != '\0')
            ++texts;
        EXPECT_EQ(texts, kept.m_Texts) << kept.m_Name;
    }
    const InfoEnums* kindOf = InfoEnums::GetInfoEnum(0x07204B56u);
    ASSERT_NE(kindOf, nullptr);
    EXPECT_STREQ(kindOf->m_pMetaEnumName[37].m_pName, "KINDOF_MRTENURA_ENTITY_BOOT") << "the data's text";
    EXPECT_STREQ(kindOf->m_pMetaEnumName[40].m_pName, "KINDOF_MRTENURA_ENTITY_DOG");
    EXPECT_STREQ(kindOf->m_pMetaEnumName[232].m_pName, "KINDOF_COUNTER");
}

struct PlaceholderCase
{
    const char* m_Enum;
    std::vector<u32> m_Positions;
};

// Checks both directions: a listed position must carry the placeholder built for it, and an
// unlisted one must not.
TEST_F(Registered, PlaceholdersStandExactlyWhereNamesAreUnknown)
{
    const PlaceholderCase cases[] = {
        {"KindOf", {39, 44, 45}},
        {"TenuraAudioEvent", {22, 23, 24, 90, 91}},
        {"TenuraWorldSpace", {0,  2,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 17,
                              18, 19, 20, 21, 23, 24, 26, 27, 28, 29, 32, 33, 34, 35}},
        {"TenuraSpace", {1,  3,  5,  6,  8,  9,  11, 12, 13, 14, 15, 16, 18, 19,
                         21, 23, 24, 25, 26, 27, 28, 29, 31, 32, 34, 35, 37, 39}},
        {"TenuraProperties", {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                              14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}},
        {"CharacterIndex", {0, 1, 2, 3, 4, 5}},
        {"GUIGameType", {1, 2, 3, 4, 5}},
    };
    for (const PlaceholderCase& c : cases)
    {
        const InfoEnums* info = InfoEnums::GetInfoEnum(BuildHash(c.m_Enum));
        ASSERT_NE(info, nullptr) << c.m_Enum;
        for (u32 i = 0; info->m_pMetaEnum[i].m_HashName != 0; ++i)
        {
            // A placeholder is the prefix, the enumeration's name and the position, in capitals.
            // For TenuraSpace position 1 the tail is TENURASPACE_01, the name the look-up cases
            // resolve to 1.
            const std::string name = std::string(Registration::kPlaceholderPrefix) + c.m_Enum + "_";
            std::string upper = name;
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            char position[8];
            std::snprintf(position, sizeof(position), "%02u", i);
            const bool expected =
                std::find(c.m_Positions.begin(), c.m_Positions.end(), i) != c.m_Positions.end();
            // Hashes are compared because a record that does not keep its names exposes no text.
            EXPECT_EQ(info->m_pMetaEnum[i].m_HashName == BuildHash((upper + position).c_str()), expected)
                << c.m_Enum << " position " << i;
        }
    }
}

// A property table is registered twice, as the class name plus Get and plus Set, with both records
// pointing at one value array. There is no closing total here, so the last name stands at m_Count
// - 1.
TEST_F(Registered, EveryPropertyTableMatchesTheListUnderBothNames)
{
    const u32 kPerUnit[] = {19, 18, 18, 20, 17, 19, 16, 17, 17};
    u32 row = 0;
    u32 empty = 0;
    std::set<std::string> classes;
    for (u32 unit = 0; unit < Registration::kUnitCount; ++unit)
    {
        const auto& tables = Registration::AllUnits()[unit]->m_PropertyTables;
        EXPECT_EQ(tables.size(), kPerUnit[unit]) << "unit " << unit + 1;
        for (const PropertyTable& table : tables)
        {
            ASSERT_LT(row, std::size(kExpectedPropertyTables));
            const ExpectedPropertyTable& expected = kExpectedPropertyTables[row++];
            SCOPED_TRACE(table.m_GetName);
            EXPECT_EQ(expected.m_Unit, unit + 1);
            EXPECT_EQ(std::string(table.m_GetName), std::string(expected.m_Class) + "Get");
            EXPECT_EQ(std::string(table.m_SetName), std::string(expected.m_Class) + "Set");
            classes.insert(expected.m_Class);
            ASSERT_EQ(table.m_Count, expected.m_Count);
            // An empty table has no first or last name to compare: its row 0 is already the end
            // row.
            if (table.m_Count == 0)
            {
                ++empty;
            }
            else
            {
                EXPECT_STREQ(table.m_pNames[0], expected.m_First);
                EXPECT_STREQ(table.m_pNames[table.m_Count - 1], expected.m_Last);
            }
            EXPECT_EQ(table.m_pValues[table.m_Count].m_HashName, 0u);

            const InfoEnums* get = InfoEnums::GetInfoEnum(BuildHash(table.m_GetName));
            const InfoEnums* set = InfoEnums::GetInfoEnum(BuildHash(table.m_SetName));
            ASSERT_EQ(get, table.m_pGet);
            ASSERT_EQ(set, table.m_pSet);
            EXPECT_EQ(get->m_pMetaEnum, table.m_pValues);
            EXPECT_EQ(set->m_pMetaEnum, table.m_pValues);
            // Property records carry a null name pointer, unlike enumerations without kept names,
            // which point at an empty list. Code that reads names through a record has to allow
            // for both.
            EXPECT_EQ(get->m_pMetaEnumName, nullptr);
            EXPECT_EQ(set->m_pMetaEnumName, nullptr);
            EXPECT_EQ(set->m_pNext, get) << "Set is linked right after Get";
            std::set<u32> hashes;
            for (u32 i = 0; i < table.m_Count; ++i)
            {
                const u32 hash = table.m_pValues[i].m_HashName;
                EXPECT_NE(hash, 0u);
                EXPECT_TRUE(hashes.insert(hash).second) << table.m_pNames[i];
                EXPECT_EQ(get->GetValue(hash), static_cast<s32>(i));
                EXPECT_EQ(set->GetValue(hash), static_cast<s32>(i));
            }
            EXPECT_EQ(get->GetValue(BuildHash("NoSuchProperty")), -1);
        }
    }
    EXPECT_EQ(row, 161u);
    EXPECT_EQ(empty, 33u);
    for (const char* fx :
         {"ModuleFXChapterLoader", "ModuleFXSoundRemote", "ModuleFXExplodeShrapnel", "ModuleFXTarskGeneric",
          "ModuleFXMessageGeneric", "ModuleFXMixerSnapshot", "ModuleFXAmbientGeneric", "ModuleFXReverb",
          "ModuleFXAnimation", "ModuleFXRumbleGeneric", "ModuleFXAreaForce", "ModuleFXScriptGeneric",
          "ModuleFXCameraShakeGeneric", "ModuleFXSoundGeneric", "ModuleBase"})
        EXPECT_EQ(classes.count(fx), 0u) << fx << " has no property table";
}

struct LookUpCase
{
    const char* m_Table;
    const char* m_Name;
    s32 m_Expected;
};

// Inherits Registered so that a case finds the registry filled, and takes WithParamInterface
// because the fixture already brings ::testing::Test as a base.
class LookUps : public Registered, public ::testing::WithParamInterface<LookUpCase>
{
};

TEST_P(LookUps, ResolveThroughTheNamedTable)
{
    const LookUpCase& c = GetParam();
    EXPECT_EQ(InfoEnums::GetValue(BuildHash(c.m_Table), BuildHash(c.m_Name)), c.m_Expected)
        << c.m_Table << "::" << c.m_Name;
}

// Upper and lower case are alike, since kindof finds KindOf. GO is 3 in TenuraWorldSpaceType and 7
// in TQTileTypes, so a name has a position only within its table. GroupLayer is 0 in
// ModuleRenderBaseGet but -1 in ModuleRender2DLetterBoxGet, so a miss is not passed on to another
// table. An unknown table gives -1 just as an unknown name does.
INSTANTIATE_TEST_SUITE_P(
    Facts, LookUps,
    ::testing::Values(LookUpCase{"KindOf", "KILNOR_ENUM_TOTAL( KindOf )", 233},
                      LookUpCase{"kindof", "kindof_mrtenura_entity_dog", 40},
                      LookUpCase{"LightSet", "LIGHTSET_CREATURE", 3},
                      LookUpCase{"TenuraWorldSpaceType", "GO", 3}, LookUpCase{"TQTileTypes", "GO", 7},
                      LookUpCase{"TQTileTypes", "FREE", 3}, LookUpCase{"DialogCardType", "FREE", 4},
                      LookUpCase{"FXParamType", "KILNOR_ENUM_TOTAL( FXParamType )", 11},
                      LookUpCase{"ModuleCollideBoxGet", "CollisionSize", 0},
                      LookUpCase{"ModuleCollideBoxSet", "CollisionSize", 0},
                      LookUpCase{"ModuleRender2DLetterBoxGet", "InitialOn", 1},
                      LookUpCase{"ModuleRenderBaseGet", "GroupLayer", 0},
                      LookUpCase{"ModuleRender2DLetterBoxGet", "GroupLayer", -1},
                      LookUpCase{"ModuleKyvScreenBaseGet", "InitialOn", -1},
                      LookUpCase{"ModuleCollideFXGet", "CollideFX", 0},
                      LookUpCase{"TenuraSpace", "UNNAMED_TENURASPACE_01", 1},
                      LookUpCase{"TenuraSpace", "KILNOR_ENUM_TOTAL( TenuraSpace )", 40},
                      LookUpCase{"NoSuchEnum", "GO", -1}, LookUpCase{"TQTileTypes", "NOSUCHVALUE", -1}));

struct HashCase
{
    const char* m_Text;
    u32 m_Hash;
};

class Hashes : public ::testing::TestWithParam<HashCase>
{
};

TEST_P(Hashes, NamesHashAsTheDataExpects)
{
    EXPECT_EQ(BuildHash(GetParam().m_Text), GetParam().m_Hash) << GetParam().m_Text;
}

// For short names the hash shifts the running value left by four bits and adds the next character,
// lowercased and signed. "seed" goes 0x73, 0x795, 0x79B5, 0x79BB4. In "A\xE9" the second byte
// counts as -0x17, so 0x610 - 0x17 = 0x5F9; unsigned characters would give 0x6F9.
INSTANTIATE_TEST_SUITE_P(
    Facts, Hashes,
    ::testing::Values(HashCase{"", 0}, HashCase{"a", 0x00000061u}, HashCase{"A\xE9", 0x000005F9u},
                      HashCase{"InitialActivated", 0x01FDA814u}, HashCase{"INITIALACTIVATED", 0x01FDA814u},
                      HashCase{"SEED", 0x00079BB4u}, HashCase{"seed", 0x00079BB4u},
                      HashCase{"KindOf", 0x07204B56u}, HashCase{"LightSet", 0x0FDFBEE4u},
                      HashCase{"KILNOR_ENUM_TOTAL( KindOf )", 0x04C28199u},
                      HashCase{"LIGHTSET_CREATURE", 0x0356C4D5u}, HashCase{"FXParamType", 0x082956E5u},
                      HashCase{"KILNOR_ENUM_TOTAL( FXParamType )", 0x039E5129u},
                      HashCase{"ModuleCollideBoxGet", 0x05AC00A4u},
                      HashCase{"ModuleCollideBoxSet", 0x05AC14A4u}, HashCase{"CollisionSize", 0x0646B1F5u}));

TEST_F(Registered, TheModuleBaseIsRegisteredWithoutFactories)
{
    const Entities::InfoBlueprintModule* base =
        Entities::ManagerBlueprintModule::GetModuleInfo(BuildHash("BlueprintModuleBase"));
    ASSERT_NE(base, nullptr);
    // The type is found although both constructors are null, so a caller has to test them before
    // use.
    EXPECT_EQ(base->GetConstructor(), nullptr);
    EXPECT_EQ(base->GetStructConstructor(), nullptr);
    EXPECT_EQ(base->m_pMetaVars[3].m_HashName, 0u) << "three rows, then the end row";
    EXPECT_EQ(base->m_pMetaVars[3].m_Offset, Entities::kNoOffset);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    EXPECT_EQ(base->GetVarOffset(BuildHash("initialactivated")),
              static_cast<s32>(offsetof(Entities::BlueprintModuleBase, m_InitialActivated)));
    EXPECT_EQ(base->GetVarOffset(BuildHash("Seed")),
              static_cast<s32>(offsetof(Entities::BlueprintModuleBase, m_Seed)));
#pragma GCC diagnostic pop
    // Where the host size and the data width agree, the table says so.
    EXPECT_EQ(base->GetTypeSize(BuildHash("InitialActivated")), 1);
    EXPECT_EQ(base->GetTypeSize(BuildHash("Seed")), 4);
    EXPECT_EQ(base->GetTypeSize(BuildHash("StringSeed")), static_cast<s32>(sizeof(std::string)));
    // Checked at compile time: a platform with other sizes fails to build before the widths in the
    // table could disagree with it.
    static_assert(sizeof(bool) == 1 && sizeof(s32) == 4 && sizeof(u32) == 4 && sizeof(float) == 4);
    static_assert(sizeof(cVector) == 16 && sizeof(ResourceIdentifier) == 16);
}

// Snapshot of every look-up answer, to compare between registration orders.
std::vector<const void*> Answers()
{
    // Positions share the vector with record pointers by being turned into pointer values through
    // intptr_t; they are compared, never dereferenced. Addresses can be compared across
    // registrations because the same records are linked again.
    std::vector<const void*> answers;
    for (u32 unit = 0; unit < Registration::kUnitCount; ++unit)
    {
        for (const EnumTable& table : Registration::AllUnits()[unit]->m_Enums)
        {
            answers.push_back(InfoEnums::GetInfoEnum(BuildHash(table.m_Name)));
            for (u32 i = 0; i < table.m_Count; ++i)
                answers.push_back(reinterpret_cast<const void*>(static_cast<std::intptr_t>(
                    InfoEnums::GetValue(BuildHash(table.m_Name), BuildHash(table.m_pNames[i].m_pName)))));
        }
        for (const PropertyTable& table : Registration::AllUnits()[unit]->m_PropertyTables)
        {
            answers.push_back(InfoEnums::GetInfoEnum(BuildHash(table.m_GetName)));
            answers.push_back(InfoEnums::GetInfoEnum(BuildHash(table.m_SetName)));
        }
    }
    answers.push_back(Entities::ManagerBlueprintModule::GetModuleInfo(BuildHash("BlueprintModuleBase")));
    return answers;
}

TEST_F(Registered, ReverseRegistrationOrderChangesNoLookUp)
{
    using Unit = void (*)();
    // In unit order, so the countdown from index 8 registers unit 9 first and unit 1 last.
    const Unit units[] = {
        Registration::RegisterUnit1, Registration::RegisterUnit2, Registration::RegisterUnit3,
        Registration::RegisterUnit4, Registration::RegisterUnit5, Registration::RegisterUnit6,
        Registration::RegisterUnit7, Registration::RegisterUnit8, Registration::RegisterUnit9};
    const std::vector<const void*> before = Answers();
    const InfoEnums* head = g_InfoEnums;

    // Both lists start empty again, so the units link their records afresh and the count can still
    // come out at 436.
    g_InfoEnums = nullptr;
    Entities::g_InfoBlueprintModule = nullptr;
    for (int i = 8; i >= 0; --i)
        units[i]();
    // A different head shows that the order did change, which gives the equal answers their
    // meaning.
    EXPECT_NE(g_InfoEnums, head);
    EXPECT_EQ(CountEnums(), 436u);
    EXPECT_EQ(Answers(), before);

    // Registers in unit order and rebuilds both indexes, so that the registry is as RegisterAll
    // left it. Later tests depend on this, since their SetUp links nothing any more.
    g_InfoEnums = nullptr;
    Entities::g_InfoBlueprintModule = nullptr;
    for (const Unit unit : units)
        unit();
    InfoEnums::BuildIndex();
    Entities::InfoBlueprintModule::BuildIndex();
    EXPECT_EQ(g_InfoEnums, head);
    EXPECT_EQ(Answers(), before);
}

// An unknown name in a known table and an unknown table both return -1 and leave one line each.
TEST_F(Registered, MissesAreTraced)
{
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kNames);
    Trace::SetSink(&CatchLine, &lines);
    EXPECT_EQ(InfoEnums::GetValue(BuildHash("TenuraSpace"), BuildHash("NoSuchSquare")), -1);
    EXPECT_EQ(InfoEnums::GetValue(BuildHash("NoSuchEnum"), BuildHash("Go")), -1);
    EXPECT_EQ(lines.size(), 2u);
}

// Lists that number types of one unit alike: every type is registered (none is
// lost), by place and then in list order, and each shared place is traced once.
// The lists are the test's own, never added to the ones the units walk, and the
// registry is put back as registration left it.
TEST(ModuleTypeRows, TypesSharingAPlaceAreAllRegistered)
{
    // A plain TEST has no fixture to register for it, and the head saved below has to be that of
    // the full registry.
    Registration::RegisterAll();
    static Entities::MetaBlueprintModuleVar s_Vars[6][1];
    for (Entities::MetaBlueprintModuleVar(&vars)[1] : s_Vars)
        vars[0] = {"", 0, Entities::kNoOffset, 0, ""};
    static Entities::InfoBlueprintModule s_Records[6];
    // Rows start with unit, place and name. Place 901 comes before 900 here, so the result shows
    // the sorting by place, and the unit 8 row shows that other units are passed over.
    static const Registration::ModuleTypeRow kFirst[] = {
        {9, 901, "SharedPlaceC", &s_Records[2], nullptr, nullptr, s_Vars[2]},
        {9, 900, "SharedPlaceA", &s_Records[0], nullptr, nullptr, s_Vars[0]},
        {8, 900, "OtherUnit", &s_Records[5], nullptr, nullptr, s_Vars[5]}};
    static const Registration::ModuleTypeRow kSecond[] = {
        {9, 900, "SharedPlaceB", &s_Records[1], nullptr, nullptr, s_Vars[1]}};
    static const Registration::ModuleTypeRow kThird[] = {
        {9, 901, "SharedPlaceD", &s_Records[3], nullptr, nullptr, s_Vars[3]},
        {9, 901, "SharedPlaceE", &s_Records[4], nullptr, nullptr, s_Vars[4]}};
    const std::span<const Registration::ModuleTypeRow> lists[] = {kFirst, kSecond, kThird};

    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kNames);
    Trace::SetSink(&CatchLine, &lines);
    Entities::InfoBlueprintModule* const head = Entities::g_InfoBlueprintModule;
    // With the head emptied, the walk below meets just the records this call links.
    Entities::g_InfoBlueprintModule = nullptr;
    Registration::RegisterModuleTypesOfUnit(lists, 9);
    std::vector<u32> linked;
    for (const Entities::InfoBlueprintModule* r = Entities::g_InfoBlueprintModule; r != nullptr;
         r = r->m_pNext)
        linked.push_back(r->m_HashName);
    // The index is rebuilt from the restored head, so the look-ups at the end answer from the real
    // registry and miss the test's types.
    Entities::g_InfoBlueprintModule = head;
    Entities::InfoBlueprintModule::BuildIndex();
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);

    // A and B are linked for place 900, then C, D and E for 901. Each goes in at the head, so the
    // walk runs from E back to A.
    EXPECT_EQ(linked, (std::vector<u32>{BuildHash("SharedPlaceE"), BuildHash("SharedPlaceD"),
                                        BuildHash("SharedPlaceC"), BuildHash("SharedPlaceB"),
                                        BuildHash("SharedPlaceA")}))
        << "by place, then in list order (the last at the head)";
    // One line per shared place, not per type. Place 900 counts 2, since the third row numbered
    // 900 belongs to unit 8.
    EXPECT_EQ(lines, (std::vector<std::string>{"unit 9 place 900 holds 2 types; all are registered",
                                               "unit 9 place 901 holds 3 types; all are registered"}));
    EXPECT_NE(Entities::ManagerBlueprintModule::GetModuleInfo(BuildHash("BlueprintModuleBase")), nullptr);
    EXPECT_EQ(Entities::ManagerBlueprintModule::GetModuleInfo(BuildHash("SharedPlaceA")), nullptr)
        << "the registry holds none of the test's types";
}

// A copy of an enumeration's names, to apply replacement tables to.
std::vector<MetaEnumName> NamesOf(const char* enumName)
{
    // Reads the units' tables and not the registered records, which expose no text when names are
    // not kept. The copy takes m_Count + 1 rows to include the end row. An unknown enumeration
    // gives an empty vector, which the caller's size check catches.
    for (u32 unit = 0; unit < Registration::kUnitCount; ++unit)
    {
        for (const EnumTable& table : Registration::AllUnits()[unit]->m_Enums)
        {
            if (std::strcmp(table.m_Name, enumName) == 0)
                return std::vector<MetaEnumName>(table.m_pNames, table.m_pNames + table.m_Count + 1);
        }
    }
    return {};
}

TEST(EnumNameReplacements, ShipEmptyAndReplaceOnlyInventedNamesSafely)
{
    EXPECT_TRUE(Registration::EnumNameReplacements().empty());
    std::vector<MetaEnumName> names = NamesOf("TenuraSpace");
    // 40 names, the closing total at position 40 and the end row make 42; count leaves out the end
    // row and is 41.
    ASSERT_EQ(names.size(), 42u);
    const u32 count = static_cast<u32>(names.size() - 1);
    const char* invented = names[3].m_pName;
    // The entries are taken in order, which the test_square_one row needs: its hash is in use only
    // once the first row has gone in. The limit must also hold for 0xFFFFFFFF, where adding 1
    // would wrap to 0. A name that hashes to 0 would pass for the end row.
    const Registration::EnumNameReplacement table[] = {
        {"TenuraSpace", 1, "TEST_SQUARE_ONE"},     // applied
        {"TenuraSpace", 0, "TEST_GO"},             // "Go" is a real name
        {"TenuraSpace", 3, ""},                    // empty
        {"TenuraSpace", 3, nullptr},               // no text
        {"TenuraSpace", 3, "\x01\xF0"},            // hashes to 0
        {"TenuraSpace", 3, "jail"},                // the hash of "Jail"
        {"TenuraSpace", 3, "test_square_one"},     // the hash of the name applied above
        {"TenuraSpace", 40, "TEST_TOTAL"},         // the closing text
        {"TenuraSpace", 99, "TEST_FAR"},           // past the end
        {"TenuraSpace", 0xFFFFFFFFu, "TEST_WRAP"}, // past the end by any count
        {"TenuraProperties", 0, "TEST_ELSEWHERE"}, // another enumeration: not looked at here
    };
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kNames);
    Trace::SetSink(&CatchLine, &lines);
    // 0x01 shifted by four bits is 0x10, and the signed byte 0xF0 adds -16, which gives 0.
    EXPECT_EQ(BuildHash("\x01\xF0"), 0u);
    EXPECT_EQ(Registration::ApplyEnumNameReplacements("TenuraSpace", names.data(), count, table), 1u);
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_STREQ(names[1].m_pName, "TEST_SQUARE_ONE");
    EXPECT_STREQ(names[0].m_pName, "Go");
    EXPECT_EQ(names[3].m_pName, invented) << "every refused entry leaves the invented name";
    EXPECT_STREQ(names[40].m_pName, "KILNOR_ENUM_TOTAL( TenuraSpace )");
    // Eleven rows, less the one applied and the one for another enumeration, which is passed over
    // without a line.
    ASSERT_EQ(lines.size(), 9u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find("refused"), std::string::npos) << line;
}

} // namespace
