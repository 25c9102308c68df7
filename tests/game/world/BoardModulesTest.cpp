// The board modules through the entity framework: their registration, their
// script tables against the registry's property tables, and each module's
// behaviour on small scenes.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "entities/HandlerBlueprintAsset.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"
#include "game/TQGameSceneBoard.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleAIPersonality.h"
#include "game/world/Modules/Shared/ModuleCard.h"
#include "game/world/Modules/Shared/ModuleDataSplatter.h"
#include "game/world/Modules/Shared/ModuleDice.h"
#include "game/world/Modules/Shared/ModuleMoney.h"
#include "game/world/Modules/Shared/ModulePropertyMonitor.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "rules/state/TQPlayerState.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/game/world/BoardFiles.h"

namespace
{

using namespace Entities;

// Checks the board's module types by building them through their registered factories, placing
// them as entities in a test world and reading or stepping them. Spawn turns a type name into a
// live module, and Get reads one word of it as a script would. Tests then set blueprint or module
// fields, advance the clock and look at the module, its entity or the scene board. That board is a
// singleton shared by the tests, so the fixture empties it on both sides of each one. TileSpots
// adds a square with markers and four seated tokens.
class BoardModules : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        // Spawn looks factories up by name hash, so the types have to be installed before a test
        // builds its first module.
        InstallBoardModuleTypes();
        World::SetUp();
        // The singleton outlives a single test. Emptying it here lets a test expect absolute
        // counts, such as one player entity after one Spawn, whatever ran before.
        cTQGameSceneBoard::GetSingleton()->ClearBoardEntities();
    }
    void TearDown() override
    {
        // Emptied while the world is still up, in the reverse order of SetUp, because the board
        // has been told of entities that belong to this world.
        cTQGameSceneBoard::GetSingleton()->ClearBoardEntities();
        World::TearDown();
    }
    // An entity of one module of the registered type.
    template <typename T>
    T& Spawn(const char* type, const char* name, KindOf::KindOf kind,
             BlueprintModuleBase** blueprintOut = nullptr)
    {
        const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(type));
        EXPECT_NE(info, nullptr) << type;
        // The factory makes a blueprint module with its default values. The entity made from it
        // below creates the runtime module that is returned.
        BlueprintModuleBase* blueprint = info->GetConstructor()();
        if (blueprintOut != nullptr)
            *blueprintOut = blueprint;
        // The blueprint gets its own name derived from the entity's, so each Spawn in a test needs
        // a different entity name. Loops that spawn one type repeatedly append a counter for this
        // reason.
        const std::string print = std::string("Print") + name;
        AddBlueprint(print.c_str(), {blueprint});
        // The module is found by its kind and then handed back as T, so kind and T have to belong
        // together. ModuleBase also works as T when only the script interface is needed.
        return *ModuleOf<T>(Create(print.c_str(), name), kind);
    }
    static s32 Get(ModuleBase& m, const char* key, s32 index, bool* handled = nullptr)
    {
        // A recognisable fill instead of 0: many defaults are 0, and a read that wrote nothing
        // would otherwise look like a correct answer.
        s32 out = 0x5A5A5A5A;
        const bool ok = m.GetKilnishModuleData(Hash(key), index, out);
        if (handled != nullptr)
            *handled = ok;
        return out;
    }
    static s32 Bits(f32 value)
    {
        // Copies the bit pattern, it does not convert the number: 1.0f gives 0x3F800000, where a
        // cast would give 1. Scripts receive floats in this form, so expected values are written
        // the same way.
        s32 out;
        std::memcpy(&out, &value, sizeof(out));
        return out;
    }
};

// One row of expectations for a registered type: the names it is registered and addressed under,
// the kind its module is found by and the size of its script table.
struct TypeCase
{
    const char* blueprint;
    const char* module;
    KindOf::KindOf kind;
    // Number of rows in the script table, which makes it also the first index that must be
    // refused. It may be 0.
    u32 rows;
};

// The order matters: row t is compared with entry t of BoardScriptTables(), so a new type goes to
// the same position in both. Another test also relies on the tile being entry 0 and the
// personality entry 7.
const TypeCase kTypes[] = {
    {"BlueprintModuleTile", "ModuleTile", KindOf::KINDOF_TILE, 28},
    {"BlueprintModuleDice", "ModuleDice", KindOf::KINDOF_DICE, 1},
    {"BlueprintModuleCard", "ModuleCard", KindOf::KINDOF_CARD, 6},
    {"BlueprintModulePlayer", "ModulePlayer", KindOf::KINDOF_PLAYER, 2},
    {"BlueprintModuleMoney", "ModuleMoney", KindOf::KINDOF_MONEY, 4},
    {"BlueprintModulePropertyMonitor", "ModulePropertyMonitor", KindOf::KINDOF_PROPERTYMONITOR, 2},
    {"BlueprintModulePropertyMonitorFilter", "ModulePropertyMonitorFilter",
     KindOf::KINDOF_PROPERTYMONITORFILTER, 9},
    {"BlueprintModuleAIPersonality", "ModuleAIPersonality", KindOf::KINDOF_AI_PERSONALITY, 50},
    {"BlueprintModuleRegisterBoard", "ModuleRegisterBoard", KindOf::KINDOF_REGISTERBOARD, 11},
    {"BlueprintModuleRegisterToken", "ModuleRegisterToken", KindOf::KINDOF_REGISTERTOKEN, 12},
    {"BlueprintModuleUnlockBoard", "ModuleUnlockBoard", KindOf::KINDOF_UNLOCK_BOARD, 1},
    {"BlueprintModuleUnlockToken", "ModuleUnlockToken", KindOf::KINDOF_UNLOCK_TOKEN, 1},
    {"BlueprintModuleLocomotorFollow", "ModuleLocomotorFollow", KindOf::KINDOF_LOCOMOTORFOLLOW, 11},
    {"BlueprintModuleTileDangerZone", "ModuleTileDangerZone", KindOf::KINDOF_TILE_DANGERZONE, 2},
    {"BlueprintModuleToken", "ModuleToken", KindOf::KINDOF_TOKEN, 24},
    {"BlueprintModuleTileImprover", "ModuleTileImprover", KindOf::KINDOF_TILE_IMPROVER, 37},
    {"BlueprintModuleLocomotorDie", "ModuleLocomotorDie", KindOf::KINDOF_LOCOMOTORDIE, 0},
    {"BlueprintModuleLocomotorMoney", "ModuleLocomotorMoney", KindOf::KINDOF_LOCOMOTORMONEY, 10},
    {"BlueprintModuleHFStateMachineTenzSub", "ModuleHFStateMachineTenzSub",
     KindOf::KINDOF_HFSTATEMACHINETENZSUB, 1},
    {"BlueprintModuleHFStateMachinePlayerSub", "ModuleHFStateMachinePlayerSub",
     KindOf::KINDOF_HFSTATEMACHINEPLAYERSUB, 2},
    {"BlueprintModuleAICharacterBase", "ModuleAICharacterBase", KindOf::KINDOF_AI_CHARACTERBASE, 3},
    {"BlueprintModuleAICharacterAvatar", "ModuleAICharacterAvatar", KindOf::KINDOF_AI_CHARACTERAVATAR, 7},
    {"BlueprintModuleAICharacterMrTenura", "ModuleAICharacterMrTenura", KindOf::KINDOF_AI_CHARACTERMRTENURA,
     0},
    {"BlueprintModuleAIDemoGame", "ModuleAIDemoGame", KindOf::KINDOF_AI_DEMOGAME, 1},
    {"BlueprintModuleAIPedestrian", "ModuleAIPedestrian", KindOf::KINDOF_AI_PEDESTRIAN, 1},
    {"BlueprintModuleAnimateGenericTenura", "ModuleAnimateGenericTenura", KindOf::KINDOF_ANIMATE_TENURA, 57},
    {"BlueprintModuleAnimateTenuraCharacter", "ModuleAnimateTenuraCharacter",
     KindOf::KINDOF_ANIMATETENURACHARACTER, 5},
    {"BlueprintModuleHFStateMachineMrTenzCameo", "ModuleHFStateMachineMrTenzCameo",
     KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO, 5},
    {"BlueprintModuleHQTower", "ModuleHQTower", KindOf::KINDOF_HQTOWER, 7},
    {"BlueprintModuleAnimateTenuraHeadquarters", "ModuleAnimateTenuraHeadquarters",
     KindOf::KINDOF_ANIMATETENURAHEADQUARTERS, 6},
    {"BlueprintModuleDataSplatter", "ModuleDataSplatter", KindOf::KINDOF_SPLATTER, 3},
};

// Every type: registered by its name hash with a factory and its attribute
// table; its script table has the registry's property names at the same
// indices, blueprint rows at the attribute table's offsets; every row but the
// arrays reads, no index past the table does, only writable rows write; another
// key reaches the base module's table, and keys fold case.
TEST_F(BoardModules, EveryTypeAnswersItsTablesAsTheRegistryNamesThem)
{
    // Has to stop the test on a mismatch, since the loop indexes both lists with the same t.
    ASSERT_EQ(BoardScriptTables().size(), std::size(kTypes));
    for (u32 t = 0; t < std::size(kTypes); ++t)
    {
        const TypeCase& c = kTypes[t];
        const ScriptDataTable& table = *BoardScriptTables()[t].m_pTable;
        SCOPED_TRACE(c.blueprint);
        ASSERT_STREQ(BoardScriptTables()[t].m_BlueprintName, c.blueprint);
        const InfoBlueprintModule* info =
            ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(c.blueprint));
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->GetConstructor(), nullptr);
        // Script keys are the module's name followed by Get or Set, for example ModuleTileGet.
        // They are built from the runtime module's name, not from the blueprint's.
        const std::string get = std::string(c.module) + "Get";
        const std::string set = std::string(c.module) + "Set";
        EXPECT_EQ(table.GetGetKey(), ELFHASH::BuildHash(get.c_str()));
        ASSERT_EQ(table.GetRows().size(), c.rows);

        BlueprintModuleBase* blueprint = nullptr;
        ModuleBase& module = Spawn<ModuleBase>(c.blueprint, c.module, c.kind, &blueprint);
        EXPECT_TRUE(blueprint->GetKindOfBitSet().test(static_cast<size_t>(c.kind)));
        // A value set by hand so that the ModuleBaseGet read further down can prove it reached
        // this blueprint's base fields and not a default.
        blueprint->m_Seed = 77;
        for (u32 i = 0; i < c.rows; ++i)
        {
            const ScriptDataRow& row = table.GetRows()[i];
            SCOPED_TRACE(row.m_Name);
            // The registry is asked for the index of the row's name under both keys. A row
            // inserted in the middle of a table shifts the later ones and fails here, even when
            // the row count was corrected.
            EXPECT_EQ(Index(get.c_str(), row.m_Name), static_cast<s32>(i));
            EXPECT_EQ(Index(set.c_str(), row.m_Name), static_cast<s32>(i));
            if (row.m_Place == eScriptPlace::BLUEPRINT && row.m_Value != eScriptValue::NONE)
            {
                // Only blueprint rows are compared, because the attribute table describes the
                // blueprint's fields. Rows without a readable value, the arrays, are left out too.
                EXPECT_EQ(info->GetVarOffset(ELFHASH::BuildHash(row.m_Name)), static_cast<s32>(row.m_Offset));
            }
            bool handled = false;
            const s32 value = Get(module, get.c_str(), static_cast<s32>(i), &handled);
            // An array row keeps its index but refuses to be read, so the indices after it stay in
            // step with the registry.
            EXPECT_EQ(handled, row.m_Value != eScriptValue::NONE);
            if (!row.m_Writable)
            {
                // Writes back the word just read, so the refusal comes from the row being
                // read-only and not from an unsuitable value. Accepted writes are covered by
                // separate tests.
                EXPECT_FALSE(module.SetKilnishModuleData(Hash(set.c_str()), static_cast<s32>(i), value));
            }
        }
        bool handled = true;
        // With 28 rows the tile's valid indices are 0 to 27 and 28 is tried here. For a table with
        // no rows this is index 0.
        Get(module, get.c_str(), static_cast<s32>(c.rows), &handled);
        EXPECT_FALSE(handled) << "an index past the table";
        Get(module, get.c_str(), -1, &handled);
        EXPECT_FALSE(handled);
        // The module does not own this key, so the request has to pass on to the base table, where
        // index 1 is the seed set above.
        EXPECT_EQ(Get(module, "ModuleBaseGet", 1, &handled), 77);
        EXPECT_TRUE(handled);
        std::string lower = get;
        // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
        // values, which a plain char can hold.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        Get(module, lower.c_str(), 0, &handled);
        // Row 0 cannot be expected to answer for every type. The die locomotor has no rows at all,
        // and the splatter's row 0 is its point list, which scripts cannot read.
        EXPECT_EQ(handled, c.rows > 0 && table.GetRows()[0].m_Value != eScriptValue::NONE) << lower;
    }
}

// A splatter file's points load into the blueprint; scripts read only the two
// drawing settings, and the module sleeps, its drawing switched off.
TEST_F(BoardModules, ASplatterCarriesItsPointsAndAnswersOnlyItsDrawingSettings)
{
    namespace B = BoardFiles;
    // The record starts with the number of points. Each point is then eight floats, four of
    // position and four of normal, followed by its neighbour count and that many neighbour
    // indices. The first point has two neighbours, 1 and 0xFFFFFFFF, which reads back as -1; the
    // second has a count of 0 and no indices after it.
    B::Image points = B::Words({2});
    B::Append(points, B::Floats({1, 2, 3, 1, 0, 1, 0, 0}));
    B::Append(points, B::Words({2, 1, 0xFFFFFFFFu}));
    B::Append(points, B::Floats({-4, 0, 8, 1, 0, 0, 1, 0}));
    B::Append(points, B::Words({0}));
    const B::Image file =
        B::Blup("Scatter", {},
                {{"BlueprintModuleDataSplatter",
                  1,
                  {B::Record("SplatterPoints", "Splatter", points), B::Bool("DebugDraw", true),
                   B::Record("DebugColor", "U32", B::Words({0x00FF00FFu}))}}});
    // Init takes a mutable pointer to the file image, and the same buffer is passed to DeInit at
    // the end, so the image has to live for the whole test.
    ASSERT_TRUE(
        g_HandlerBlueprintAsset.Init(const_cast<u8*>(file.data()), static_cast<u32>(file.size()), nullptr));
    const u32 id = Create("Scatter", "Scatter1");
    auto& module = *ModuleOf<ModuleDataSplatter>(id, KindOf::KINDOF_SPLATTER);
    const std::vector<SplatterPoint*>& loaded = module.SplatterData().m_SplatterPoints.m_SplatterPointsVec;
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->m_pPosition->z, 3.0f);
    EXPECT_EQ(loaded[0]->m_pNormal->y, 1.0f);
    // Checked with ASSERT because the next line reads the second neighbour, which exists only if
    // the count is really 2.
    ASSERT_EQ(loaded[0]->m_NeighborCount, 2);
    EXPECT_EQ(loaded[0]->m_pNeighbor[1], -1);
    EXPECT_EQ(loaded[1]->m_pPosition->x, -4.0f);
    EXPECT_EQ(loaded[1]->m_NeighborCount, 0);

    bool handled = true;
    (void)Get(module, "ModuleDataSplatterGet", 0, &handled);
    EXPECT_FALSE(handled) << "the point list";
    EXPECT_EQ(Get(module, "ModuleDataSplatterGet", 1), 1);
    EXPECT_EQ(Get(module, "ModuleDataSplatterGet", 2), 0x00FF00FF);
    for (s32 index : {0, 1, 2})
        EXPECT_FALSE(module.SetKilnishModuleData(Hash("ModuleDataSplatterSet"), index, 0)) << index;
    // Starts at 0 so that the -1 checked below can only have been written by RegisterUpdate.
    s32 sleep = 0;
    UpdateChannelId::UpdateChannelId channel = UpdateChannelId::CHANNEL_UPDATE_RENDER;
    module.RegisterUpdate(sleep, channel);
    EXPECT_EQ(sleep, -1);
    // The file switched DebugDraw on and the script read above returned 1, yet the update still
    // answers -1. The setting is carried as data without waking the module.
    EXPECT_EQ(module.Update(KESTRA::Clocks::m_GameClock[0]), -1) << "debug drawing is never on";
    EXPECT_FALSE(
        module.HandleMessage(MessageDataDrivenNoData(KilnorMessage::MESSAGE_PEDESTRIAN_STOP), kNoEntity));
    // The entity goes before the file it was made from: its module still refers to the blueprint
    // whose data DeInit takes back.
    m_Manager->ClearAllEntities();
    EXPECT_TRUE(g_HandlerBlueprintAsset.DeInit(const_cast<u8*>(file.data()), 0, nullptr));
}

TEST_F(BoardModules, KeysAndRegistrationHashesAreTheNameHashes)
{
    // Literal numbers are used on purpose. Comparing two BuildHash calls would still pass if the
    // hash function itself changed, while these constants would fail.
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTileGet"), 0x0EB97F74u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTileSet"), 0x0EB90B74u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleAIPersonalityGet"), 0x03BDDC74u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTokenGet"), 0x01A86634u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTileDangerZoneGet"), 0x099ED834u);
    EXPECT_EQ(BoardScriptTables()[0].m_pTable->GetGetKey(), 0x0EB97F74u);
    EXPECT_EQ(BoardScriptTables()[0].m_pTable->GetSetKey(), 0x0EB90B74u);
    EXPECT_EQ(BoardScriptTables()[7].m_pTable->GetGetKey(), 0x03BDDC74u);
    EXPECT_NE(ManagerBlueprintModule::GetModuleInfo(0x0D4FAE75u), nullptr) << "BlueprintModuleTile";
    // The record type: a header row with its size, an in-place factory only.
    const InfoBlueprintModule* record =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("AIPersonalityLoveHatePropGroup"));
    ASSERT_NE(record, nullptr);
    // There is no factory that allocates the record, because it exists only as an element of an
    // array. The array's allocation builds it in place through the struct constructor, as
    // AllocateForLoad does for a personality's property groups.
    EXPECT_EQ(record->GetConstructor(), nullptr);
    ASSERT_NE(record->GetStructConstructor(), nullptr);
    EXPECT_EQ(record->GetTypeSize(ELFHASH::BuildHash("AIPersonalityLoveHatePropGroup")), 12);
    EXPECT_EQ(record->GetVarOffset(ELFHASH::BuildHash("IGNORE_ME")), -1) << "not an attribute";
    // Zeroed storage with the record's own alignment. Since the bytes start at 0, a true flag and
    // a multiplier of 1.0 can only come from the constructor called on them.
    alignas(LoveHatePropGroupRecord) unsigned char place[sizeof(LoveHatePropGroupRecord)] = {};
    record->GetStructConstructor()(place);
    const auto* built = reinterpret_cast<const LoveHatePropGroupRecord*>(place);
    EXPECT_TRUE(built->IGNORE_ME);
    EXPECT_EQ(built->m_PropertyGroup, TenuraPropertyGroups::NONE);
    EXPECT_EQ(built->m_ValuationMultiplier, 1.0f);
}

// Defaults as scripts read them: words as values, floats as bits, bools 0 or
// 1, texts as the literal ids of their texts.
TEST_F(BoardModules, DefaultsReadAsScriptWords)
{
    struct Case
    {
        const char* type;
        const char* module;
        KindOf::KindOf kind;
        s32 index;
        // Compared only when text is null. Literal ids depend on what has been registered earlier,
        // so a text row cannot state its id here.
        s32 expected;
        const char* text; // the literal's text instead of expected
    };
    const Case cases[] = {
        {"BlueprintModuleTile", "ModuleTile", KindOf::KINDOF_TILE, 0, 0, nullptr},
        {"BlueprintModuleTile", "ModuleTile", KindOf::KINDOF_TILE, 6, 0, ""},
        {"BlueprintModuleTile", "ModuleTile", KindOf::KINDOF_TILE, 15, -1, nullptr},
        {"BlueprintModuleTile", "ModuleTile", KindOf::KINDOF_TILE, 27, -1, nullptr},
        {"BlueprintModuleCard", "ModuleCard", KindOf::KINDOF_CARD, 1, 2, nullptr},
        {"BlueprintModuleCard", "ModuleCard", KindOf::KINDOF_CARD, 2, 6, nullptr},
        {"BlueprintModuleCard", "ModuleCard", KindOf::KINDOF_CARD, 5, -1, nullptr},
        {"BlueprintModulePlayer", "ModulePlayer", KindOf::KINDOF_PLAYER, 1, 0, "CursorTextureName"},
        {"BlueprintModuleMoney", "ModuleMoney", KindOf::KINDOF_MONEY, 1, 7, nullptr},
        {"BlueprintModuleMoney", "ModuleMoney", KindOf::KINDOF_MONEY, 2, 10, nullptr},
        {"BlueprintModulePropertyMonitorFilter", "ModulePropertyMonitorFilter",
         KindOf::KINDOF_PROPERTYMONITORFILTER, 3, Bits(0.25f), nullptr},
        {"BlueprintModulePropertyMonitorFilter", "ModulePropertyMonitorFilter",
         KindOf::KINDOF_PROPERTYMONITORFILTER, 8, Bits(100.0f), nullptr},
        {"BlueprintModuleAIPersonality", "ModuleAIPersonality", KindOf::KINDOF_AI_PERSONALITY, 0, 0,
         "T_AIPER_"},
        {"BlueprintModuleAIPersonality", "ModuleAIPersonality", KindOf::KINDOF_AI_PERSONALITY, 1,
         Bits(0.125f), nullptr},
        {"BlueprintModuleAIPersonality", "ModuleAIPersonality", KindOf::KINDOF_AI_PERSONALITY, 10, 0,
         nullptr},
        {"BlueprintModuleAIPersonality", "ModuleAIPersonality", KindOf::KINDOF_AI_PERSONALITY, 16, -1,
         nullptr},
        {"BlueprintModuleAIPersonality", "ModuleAIPersonality", KindOf::KINDOF_AI_PERSONALITY, 33, 2,
         nullptr},
        {"BlueprintModuleAIPersonality", "ModuleAIPersonality", KindOf::KINDOF_AI_PERSONALITY, 49, Bits(1.0f),
         nullptr},
    };
    u32 n = 0;
    for (const Case& c : cases)
    {
        // Several cases use the same module, so the counter keeps entity and blueprint names
        // apart: ModuleTile0, ModuleTile1 and so on.
        const std::string name = std::string(c.module) + std::to_string(n++);
        ModuleBase& m = Spawn<ModuleBase>(c.type, name.c_str(), c.kind);
        const std::string key = std::string(c.module) + "Get";
        bool handled = false;
        const s32 value = Get(m, key.c_str(), c.index, &handled);
        EXPECT_TRUE(handled) << name;
        // For a text row the returned word is an id. It is turned back into its text through the
        // script manager before comparing.
        if (c.text != nullptr)
            EXPECT_STREQ(m_Scripts.GetStringLiteral(value), c.text) << name;
        else
            EXPECT_EQ(value, c.expected) << name << " index " << c.index;
    }
}

TEST_F(BoardModules, WritesStoreBoolsAsNonZeroAndOnlyWhereWritable)
{
    ModuleDice& dice = Spawn<ModuleDice>("BlueprintModuleDice", "Dice", KindOf::KINDOF_DICE);
    EXPECT_TRUE(dice.SetKilnishModuleData(Hash("ModuleDiceSet"), 0, 7));
    // The 7 written above reads back as 1: a bool field keeps only whether the word was non-zero.
    // The money module below does the same with -3.
    EXPECT_EQ(Get(dice, "ModuleDiceGet", 0), 1);
    // The dice table has one row, so index 1 lies past its end and the write is refused.
    EXPECT_FALSE(dice.SetKilnishModuleData(Hash("ModuleDiceSet"), 1, 1));

    ModuleMoney& money = Spawn<ModuleMoney>("BlueprintModuleMoney", "Money", KindOf::KINDOF_MONEY);
    EXPECT_TRUE(money.SetKilnishModuleData(Hash("ModuleMoneySet"), 0, -3));
    EXPECT_TRUE(money.m_StartPayment);
    EXPECT_EQ(Get(money, "ModuleMoneyGet", 0), 1);
    EXPECT_FALSE(money.SetKilnishModuleData(Hash("ModuleMoneySet"), 1, 3)) << "counts are read-only";
    // The refused write left the count at its default of 7.
    EXPECT_EQ(Get(money, "ModuleMoneyGet", 1), 7);
}

// A text write takes the text of a literal the script manager holds and
// refuses any other id, leaving the field as it was.
TEST_F(BoardModules, TextWritesTakeOnlyHeldLiteralIds)
{
    // A stand-alone target for the table, so that Read and Write can be tried on one text field
    // without a registered module.
    struct Record
    {
        std::string text = "before";
    };
    KILNOR_ROWS_BEGIN
    const ScriptDataRow rows[] = {{"Text", static_cast<u32>(offsetof(Record, text)), eScriptValue::TEXT,
                                   eScriptPlace::BLUEPRINT, true}};
    KILNOR_ROWS_END
    const ScriptDataTable table("TestGet", "TestSet", rows);
    Record record;
    const s32 held = m_Scripts.RegisterStringLiteral("after");
    // The ids tried are a negative one, the one just after the newest literal and the largest s32.
    // held + 1 is unused because nothing is registered between the two lines.
    for (s32 bad : {-1, held + 1, 0x7FFFFFFF})
    {
        // The row is placed in the blueprint, so the record is passed as the blueprint and the
        // module pointer can be null.
        EXPECT_FALSE(table.Write(0, &record, nullptr, bad)) << bad;
        EXPECT_EQ(record.text, "before");
    }
    EXPECT_TRUE(table.Write(0, &record, nullptr, held));
    EXPECT_EQ(record.text, "after");
    s32 id = -1;
    EXPECT_TRUE(table.Read(0, &record, nullptr, id));
    // Reading the field gives the id the text was registered under, so a written literal makes the
    // round trip with the same id.
    EXPECT_EQ(id, held);
}

TEST_F(BoardModules, DiceHideOnTheNextActiveUpdateAndRememberBeingContained)
{
    EXPECT_EQ(ModuleDice::GetP(), nullptr) << "no entity named Dice";
    // The entity's name matters here: GetP finds the module through the entity named Dice, so
    // another name would leave it null.
    ModuleDice& dice = Spawn<ModuleDice>("BlueprintModuleDice", "Dice", KindOf::KINDOF_DICE);
    ASSERT_EQ(ModuleDice::GetP(), &dice);
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    // Taken as a starting value because the scene board is shared between tests. The checks below
    // use only the difference.
    const u32 hides = board.GetDiceHideCount();
    ASSERT_TRUE(dice.SetKilnishModuleData(Hash("ModuleDiceSet"), 0, 1));
    Step();
    EXPECT_EQ(board.GetDiceHideCount(), hides + 1);
    // The update clears the request once it has passed it to the board. That makes it a single
    // shot: the next step adds nothing, and a new write is needed to hide the dice again.
    EXPECT_FALSE(dice.m_HideDice);
    Step();
    EXPECT_EQ(board.GetDiceHideCount(), hides + 1) << "the request was used up";
    ASSERT_TRUE(dice.SetKilnishModuleData(Hash("ModuleDiceSet"), 0, 1));
    Step();
    EXPECT_EQ(board.GetDiceHideCount(), hides + 2);

    cMatrix at;
    at.BuildIdentity();
    // The position is set before the dice become contained, so the update that notices the
    // containment finds it and records it as the throw's start.
    at.wa = cVector(3.0f, 4.0f, 5.0f, 1.0f);
    dice.m_Entity.SetWorldMatrix(at, nullptr, false);
    dice.m_Entity.SetIsContained(CONTAINED_BY_ENTITY, 1);
    Step();
    EXPECT_TRUE(dice.GetHasBeenContained());
    EXPECT_EQ(dice.mThrowStartPosition.x, 3.0f);
    dice.m_Entity.SetIsContained(NOT_CONTAINED, kNoEntity);
    Step();
    // quirk: the flag never clears.
    EXPECT_TRUE(dice.GetHasBeenContained());
}

TEST_F(BoardModules, PlayerAndTileRegisterTheirEntitiesWithTheBoard)
{
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    Spawn<ModulePlayer>("BlueprintModulePlayer", "Seat1", KindOf::KINDOF_PLAYER);
    // Counted straight after Spawn without a step, so the player registers while its entity is
    // being created.
    EXPECT_EQ(board.GetPlayerEntityCount(), 1u);
    ModuleTile& tile = Spawn<ModuleTile>("BlueprintModuleTile", "Square0", KindOf::KINDOF_TILE);
    // The tile registers when its stream load finishes, which the test triggers by hand. The
    // second call shows that repeating it adds no second entry.
    tile.OnStreamLoadFinished();
    tile.OnStreamLoadFinished();
    EXPECT_EQ(board.GetTileEntityCount(), 1u) << "an entity registered again is kept once";
    EXPECT_EQ(board.GetTileEntityId(0), tile.m_Entity.GetId());
}

// ---- tile spots

class TileSpots : public BoardModules
{
protected:
    // Lays out one square with four placement, four jail and four orientation markers, and seats
    // four players who are on the board with a token each. No token is parked yet.
    void SetUp() override
    {
        BoardModules::SetUp();
        AddBlueprint("Marker", {});
        for (u32 i = 0; i < 4; ++i)
        {
            const std::string n = std::to_string(i + 1);
            // Each set of markers lies on its own axis at 10, 20, 30 and 40: placement on x, jail
            // on y, orientation on z. The non-zero coordinate of a token's target therefore tells
            // which set was used and its size tells which spot.
            markers[i] = Create("Marker", ("Place" + n).c_str(), cVector(10.0f * (i + 1), 0, 0));
            jail[i] = Create("Marker", ("Jail" + n).c_str(), cVector(0, 10.0f * (i + 1), 0));
            look[i] = Create("Marker", ("Look" + n).c_str(), cVector(0, 0, 10.0f * (i + 1)));
        }
        BlueprintModuleBase* print = nullptr;
        tile = &Spawn<ModuleTile>("BlueprintModuleTile", "Square10", KindOf::KINDOF_TILE, &print);
        auto& data = *static_cast<BlueprintModuleTile*>(print);
        for (u32 i = 0; i < 4; ++i)
        {
            data.m_TokenPlacementMarker[i] = markers[i];
            data.m_TokenJailMarker[i] = jail[i];
            data.m_TokenJailOrientMarker[i] = look[i];
        }
        // The marker ids were written after the entity was created, so the load step is run now to
        // make the tile take them up. Any later change to the ids needs the same call.
        tile->OnStreamLoadFinished();
        AddBlueprint("Token", {BlueprintModuleLocomotorPostProcessOffset::Construct(),
                               BlueprintModuleLocomotorPostProcessOrient::Construct()});
        // Has neither post-process module, for the case of a token that cannot be offset or
        // turned.
        AddBlueprint("BareToken", {});
        for (s32 p = 0; p < 4; ++p)
        {
            players[p].m_CurrentPlayerStatus = ePS_OnBoard;
            tokens[p] = &EntityOf(Create("Token", ("Token" + std::to_string(p)).c_str()));
            // The board is given the address of the player state. Tests change a player's status
            // afterwards and the tile sees it at the next call, without seating the token again.
            cTQGameSceneBoard::GetSingleton()->SetPlayerToken(p, tokens[p], &players[p]);
        }
    }
    // Only for tokens made from the Token blueprint. The result of the cast is dereferenced
    // directly, so an entity without the offset module, such as a BareToken, must not be passed.
    static ModuleLocomotorPostProcessOffset& Offset(Entity& token)
    {
        return *dynamic_cast<ModuleLocomotorPostProcessOffset*>(token.FindModuleOfType(
            KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    }
    static ModuleLocomotorPostProcessOrient& Orient(Entity& token)
    {
        return *dynamic_cast<ModuleLocomotorPostProcessOrient*>(token.FindModuleOfType(
            KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    }
    // Where a token's offset is going (at once: its end is its point), and
    // how; kUntouched once Untouch has marked it and nothing moved it since.
    struct Move
    {
        cVector to;
        s32 type;
    };
    static constexpr s32 kUntouched = -1;
    static Move MoveOf(Entity& token)
    {
        const ModuleLocomotorPostProcessOffset& offset = Offset(token);
        // Reads the end of the transition and not the token's current position, so a test can see
        // where a token was sent without stepping the world.
        return {offset.m_OffsetTransition.m_EndPoint, offset.m_OffsetType};
    }
    // Marks only the four seated tokens. Tokens that a test creates itself, such as a stray or a
    // bare one, are not covered by this or by Untouched.
    void Untouch()
    {
        for (Entity* token : tokens)
            Offset(*token).m_OffsetType = kUntouched;
    }
    [[nodiscard]] bool Untouched(u32 p) const { return MoveOf(*tokens[p]).type == kUntouched; }

    u32 markers[4] = {};
    u32 jail[4] = {};
    u32 look[4] = {};
    ModuleTile* tile = nullptr;
    // Has to stay alive and in place while the tokens are seated, since the board looks at these
    // objects through the pointers it was given.
    Tenz::cTQPlayerState players[4];
    Entity* tokens[4] = {};
};

TEST_F(TileSpots, TheFourthParkedTokenStandsOnTheFirstMarker)
{
    for (u32 p = 0; p < 4; ++p)
    {
        // Not a valid spot, so a correct number afterwards must have been written by the call.
        u32 spot = 99;
        ASSERT_TRUE(tile->TryAddInactiveToken(tokens[p], 0, false, spot));
        EXPECT_EQ(spot, p);
        const Move move = MoveOf(*tokens[p]);
        EXPECT_EQ(move.type, OffsetType::MOVE_TO_XYZ);
        // quirk: spot 3 reuses the first placement marker.
        EXPECT_EQ(move.to.x, p == 3 ? 10.0f : 10.0f * static_cast<f32>(p + 1));
        EXPECT_EQ(Offset(*tokens[p]).m_OffsetTransition.m_Duration, 0) << "the token stands there at once";
    }
    // Parking a token again frees its spot first (spot 3's record moves into
    // it), so it takes the first free one: spot 3.
    EXPECT_EQ(tile->AddInactiveToken(tokens[1], 0, false), 3u);
    EXPECT_EQ(tile->m_InactiveToken[1], tokens[3]);
}

TEST_F(TileSpots, JailedTokensTakeOnlyJailSpotsAndFaceTheirMarker)
{
    players[0].m_CurrentPlayerStatus = ePS_InJail;
    u32 spot = 99;
    ASSERT_TRUE(tile->TryAddInactiveToken(tokens[0], 0, false, spot));
    EXPECT_EQ(spot, 0u);
    EXPECT_EQ(MoveOf(*tokens[0]).to.y, 10.0f) << "the jail marker";
    // The orientation marker has the same index as the jail spot: spot 0 stands at y = 10 and
    // faces the first look marker.
    EXPECT_EQ(Orient(*tokens[0]).m_Target, look[0]) << "facing the jail's orientation marker";
    // forceJail sends a free player's token to a jail spot too.
    ASSERT_TRUE(tile->TryAddInactiveToken(tokens[1], 0, true, spot));
    EXPECT_EQ(spot, 1u);
    EXPECT_EQ(MoveOf(*tokens[1]).to.y, 20.0f);
    // With every jail spot taken a jailed token is not parked at all.
    players[2].m_CurrentPlayerStatus = ePS_InJail;
    players[3].m_CurrentPlayerStatus = ePS_InJail;
    // Tokens 2 and 3 take the last two jail spots after tokens 0 and 1, which fills all four
    // before the extra token is tried.
    ASSERT_TRUE(tile->TryAddInactiveToken(tokens[2], 0, false, spot));
    ASSERT_TRUE(tile->TryAddInactiveToken(tokens[3], 0, false, spot));
    Entity& extra = EntityOf(Create("Token", "Token4"));
    Tenz::cTQPlayerState jailed;
    jailed.m_CurrentPlayerStatus = ePS_InJail;
    // Seat 0 now belongs to the extra token, because a token without a player would be refused for
    // that reason alone. Token 0 keeps its recorded jail spot, so the spots remain full.
    cTQGameSceneBoard::GetSingleton()->SetPlayerToken(0, &extra, &jailed);
    EXPECT_FALSE(tile->TryAddInactiveToken(&extra, 0, false, spot));
    // AddInactiveToken answers 0 both for spot 0 and for a token it did not park. A caller that
    // has to tell these apart uses TryAddInactiveToken and its return value.
    EXPECT_EQ(tile->AddInactiveToken(&extra, 0, false), 0u);
}

TEST_F(TileSpots, TokensThatCannotBeParkedOrMoved)
{
    // A token of no player: not parked, answer 0 (as for spot 0).
    Entity& stray = EntityOf(Create("Token", "Stray"));
    u32 spot = 99;
    EXPECT_FALSE(tile->TryAddInactiveToken(&stray, 0, false, spot));
    EXPECT_EQ(tile->AddInactiveToken(&stray, 0, false), 0u);
    // The record confirms that the 0 above meant not parked and did not stand for spot 0.
    EXPECT_EQ(tile->m_InactiveToken[0], nullptr);
    // A bankrupt player's token is no player's.
    players[1].m_CurrentPlayerStatus = ePS_Bankrupt;
    EXPECT_FALSE(tile->TryAddInactiveToken(tokens[1], 0, false, spot));
    // A marker that names nothing leaves its spot unusable.
    auto& data = const_cast<BlueprintModuleTile&>(tile->Data());
    // An id that none of the entities made here has. The load step is then repeated so that the
    // tile finds marker 0 unresolved, and token 0 goes to spot 1 instead of spot 0.
    data.m_TokenPlacementMarker[0] = 0x7777u;
    tile->OnStreamLoadFinished();
    ASSERT_TRUE(tile->TryAddInactiveToken(tokens[0], 0, false, spot));
    EXPECT_EQ(spot, 1u);
    // A token without post-process modules is recorded without a move.
    Entity& bare = EntityOf(Create("BareToken", "Bare"));
    cTQGameSceneBoard::GetSingleton()->SetPlayerToken(2, &bare, &players[2]);
    Untouch();
    ASSERT_TRUE(tile->TryAddInactiveToken(&bare, 0, false, spot));
    // Spot 0 has no marker and spot 1 holds token 0, so the bare token gets spot 2. The loop then
    // checks that recording it moved none of the other tokens.
    EXPECT_EQ(spot, 2u);
    for (u32 p = 0; p < 4; ++p)
        EXPECT_TRUE(Untouched(p)) << p;
}

TEST_F(TileSpots, RemovingResetsTheOffsetAndMovesOnlySpotThreesRecord)
{
    for (u32 p = 0; p < 4; ++p)
        ASSERT_EQ(tile->AddInactiveToken(tokens[p], 0, false), p);
    // Marked after parking, so that only what the removal does shows up below.
    Untouch();
    tile->RemoveInactiveToken(tokens[1], 0);
    EXPECT_EQ(MoveOf(*tokens[1]).type, OffsetType::OFFSET_ABSOLUTE);
    // An absolute offset of zero takes the token off its marker and back to its entity's own
    // position.
    EXPECT_EQ(MoveOf(*tokens[1]).to, cVector(0.0f, 0.0f, 0.0f, 0.0f));
    // quirk: spot 3's token moves into the freed spot by its record only.
    EXPECT_EQ(tile->m_InactiveToken[1], tokens[3]);
    EXPECT_EQ(tile->m_InactiveToken[3], nullptr);
    EXPECT_TRUE(Untouched(3)) << "token 3 itself does not move";
    // A token in no spot still gets its offset reset.
    Untouch();
    tile->RemoveInactiveToken(tokens[1], 0);
    EXPECT_EQ(MoveOf(*tokens[1]).type, OffsetType::OFFSET_ABSOLUTE);
    Untouch();
    // A null token is accepted and changes none of the four.
    tile->RemoveInactiveToken(nullptr, 0);
    for (u32 p = 0; p < 4; ++p)
        EXPECT_TRUE(Untouched(p)) << p;
}

TEST_F(TileSpots, ASavedGameLoadingLeavesAnExaminedJailedTokenInPlace)
{
    players[0].m_CurrentPlayerStatus = ePS_InJail;
    ASSERT_EQ(tile->AddInactiveToken(tokens[0], 0, false), 0u);
    ManagerTenuraVrelMemCard memCard;
    memCard.m_LoadProfileGame = 2;
    // Three things together keep the token in place: its player is in jail, a game slot is being
    // loaded (2 here) and the player's tile was already checked during that load.
    players[0].m_bTileCheckedAtLoad = true;
    Untouch();
    tile->RemoveInactiveToken(tokens[0], 0);
    EXPECT_EQ(tile->m_InactiveToken[0], tokens[0]);
    EXPECT_TRUE(Untouched(0));
    // With -1 no saved game is loading. The player is still jailed and still marked as checked,
    // yet the same removal now goes through.
    memCard.m_LoadProfileGame = -1;
    tile->RemoveInactiveToken(tokens[0], 0);
    EXPECT_EQ(tile->m_InactiveToken[0], nullptr);
}

// ---- money

TEST_F(BoardModules, MoneyBuildsItsPoolOnceWithinTheCountsAndBlueprintsItHas)
{
    const u32 bill = AddBlueprint("Bill", {});
    struct Case
    {
        s32 denominations;
        s32 bills;
        u32 blueprints;
        s32 builtDenominations;
        s32 builtBills;
    };
    const Case cases[] = {
        {2, 3, 2, 2, 3},  {7, 2, 1, 1, 2},     // the array is shorter: bills only for its entry
        {2, -5, 2, 2, 0},                      // a negative count holds to 0
        {-1, 3, 2, 0, 3}, {1, 1000, 1, 1, 64}, // a huge count holds to 64
    };
    std::vector<std::string> lines;
    // Collects the lines of the entities channel so that the test can count them. The lambda
    // captures nothing, so the vector reaches it through the context pointer.
    Trace::SetChannels(Trace::kEntities);
    Trace::SetSink([](Trace::Channel, const char* text, void* c)
                   { static_cast<std::vector<std::string>*>(c)->push_back(text); },
                   &lines);
    u32 n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n);
        BlueprintModuleBase* print = nullptr;
        ModuleMoney& money = Spawn<ModuleMoney>(
            "BlueprintModuleMoney", ("Money" + std::to_string(n++)).c_str(), KindOf::KINDOF_MONEY, &print);
        auto& data = *static_cast<BlueprintModuleMoney*>(print);
        // The counts are set after the entity exists and still take effect, because the pool is
        // built on the first update and not on creation.
        data.m_NumberOfDenominations = c.denominations;
        data.m_NumberOfBillsPerDenomination = c.bills;
        ASSERT_TRUE(data.m_BlueprintIdArray.AllocateForLoad(c.blueprints, nullptr));
        for (u32 i = 0; i < c.blueprints; ++i)
            data.m_BlueprintIdArray[i] = bill;
        // Drops whatever creating the entity traced, so that only lines from the building step are
        // counted.
        lines.clear();
        Step();
        EXPECT_EQ(money.GetDenominationCount(), c.builtDenominations);
        EXPECT_EQ(money.GetBillsPerDenomination(), c.builtBills);
        // The pool holds denominations times bills. For the case {7, 2} with one blueprint that is
        // 1 * 2 = 2, for {1, 1000} it is 1 * 64 = 64, and if either count is held to 0 it is
        // empty.
        EXPECT_EQ(money.mBills.size(), static_cast<size_t>(c.builtDenominations * c.builtBills));
        // Only a count forced into its range is traced, with one line. Seven denominations cut
        // down to a shorter blueprint array stay silent.
        const bool held = c.bills != c.builtBills || c.denominations < 0;
        EXPECT_EQ(lines.size(), held ? 1u : 0u);
        for (u32 id : money.mBills)
            EXPECT_FALSE(EntityOf(id).IsInWorld());
        // Switching the module off and on again and stepping must not build a second set: the
        // number of bills stays the same.
        money.Deactivate();
        money.Activate(false);
        Step();
        EXPECT_EQ(money.mBills.size(), static_cast<size_t>(c.builtDenominations * c.builtBills))
            << "built once";
    }
}

TEST_F(BoardModules, TakeBillHandsOutTheLeastRecentlyUsedBill)
{
    const u32 bill = AddBlueprint("Bill", {});
    BlueprintModuleBase* print = nullptr;
    ModuleMoney& money = Spawn<ModuleMoney>("BlueprintModuleMoney", "Money", KindOf::KINDOF_MONEY, &print);
    auto& data = *static_cast<BlueprintModuleMoney*>(print);
    data.m_NumberOfDenominations = 2;
    data.m_NumberOfBillsPerDenomination = 2;
    ASSERT_TRUE(data.m_BlueprintIdArray.AllocateForLoad(2, nullptr));
    data.m_BlueprintIdArray[0] = bill;
    data.m_BlueprintIdArray[1] = bill;
    EXPECT_EQ(money.TakeBill(0), nullptr) << "no pool yet";
    Step();
    Entity* first = money.TakeBill(1);
    ASSERT_NE(first, nullptr);
    // Bills are stored denomination by denomination. With two bills each, denomination 1 starts at
    // 1 * 2 = 2, so its bills are entries 2 and 3, and the third request comes back to entry 2.
    EXPECT_EQ(first->GetId(), money.mBills[2]);
    EXPECT_TRUE(first->IsInWorld());
    EXPECT_EQ(money.TakeBill(1)->GetId(), money.mBills[3]);
    EXPECT_EQ(money.TakeBill(1), first) << "round again";
    // Denominations 0 and 1 exist, so 2 and -1 are outside the pool and get null.
    EXPECT_EQ(money.TakeBill(2), nullptr);
    EXPECT_EQ(money.TakeBill(-1), nullptr);
}

// ---- monitors

TEST_F(BoardModules, TheDefaultFilterBandsItsInput)
{
    BlueprintModuleBase* print = nullptr;
    AddBlueprint("Characterless", {});
    // Built by hand because both modules have to sit on one entity, while Spawn makes entities
    // with a single module.
    auto* monitorPrint = static_cast<BlueprintModulePropertyMonitor*>(
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModulePropertyMonitor"))
            ->GetConstructor()());
    monitorPrint->m_MonitorProperty = ModulePropertyMonitor::SET_VALUE;
    monitorPrint->m_OutputDataChannel = "in";
    print = ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModulePropertyMonitorFilter"))
                ->GetConstructor()();
    auto* filterPrint = static_cast<BlueprintModulePropertyMonitorFilter*>(print);
    // The two modules are connected by name only: the monitor publishes its value as "in", and the
    // filter reads that channel and publishes as "out".
    filterPrint->m_InputDataChannel = "in";
    filterPrint->m_OutputDataChannel = "out";
    AddBlueprint("Character", {monitorPrint, filterPrint});
    Entity& e = EntityOf(Create("Character", "Avatar"));
    auto* filter = static_cast<ModulePropertyMonitorFilter*>(
        e.FindModuleOfType(KindOf::KINDOF_PROPERTYMONITORFILTER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    // A search by channel name returns the address of the float the module publishes, so the
    // result can be compared with the filter's own output pointer.
    ASSERT_EQ(MonitorHelpers::FindMonitor(e, "out"), filter->GetOutputChannel());
    EXPECT_EQ(MonitorHelpers::FindMonitor(e, ""), nullptr);
    EXPECT_EQ(MonitorHelpers::FindMonitor(e, "missing"), nullptr);
    const f32 inputs[] = {0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f};
    // The response rises and falls again: 0.125 gives 50, 0.25 and 0.5 give 100, 0.75 gives 50,
    // and 1.0 and 2.0 give 0.
    const f32 outputs[] = {50.0f, 100.0f, 100.0f, 50.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < std::size(inputs); ++i)
    {
        PropertyMonitorData data{"in", inputs[i]};
        ASSERT_TRUE(e.HandleMessage(
            MessageGeneric<PropertyMonitorData, KilnorMessage::MESSAGE_SET_PROPERTY_MONITOR>(data), 0));
        // The value passes through two modules, so two steps are taken to let it arrive at the
        // filter's output before it is compared.
        Step();
        Step();
        EXPECT_EQ(*filter->GetOutputChannel(), outputs[i]) << inputs[i];
    }
    // A set-value monitor takes only its own channel.
    PropertyMonitorData other{"elsewhere", 0.25f};
    EXPECT_FALSE(e.HandleMessage(
        MessageGeneric<PropertyMonitorData, KilnorMessage::MESSAGE_SET_PROPERTY_MONITOR>(other), 0));
}

TEST_F(BoardModules, TheRateLimitComparesWithTheOutputBeforeLast)
{
    ModulePropertyMonitorFilter& filter = Spawn<ModulePropertyMonitorFilter>(
        "BlueprintModulePropertyMonitorFilter", "F", KindOf::KINDOF_PROPERTYMONITORFILTER);
    auto& data = const_cast<BlueprintModulePropertyMonitorFilter&>(filter.Data());
    // Limits how far the output may move: the target drops from 100 to 0 below, but a step takes
    // off 10 at most.
    data.m_MaxChangeSpeed = 10.0f;
    f32 input = 0.25f; // band 100
    // Feeds the filter from a local variable in place of a monitor's channel. Setting m_First
    // makes the next update take the target directly, which gives the later steps a known start of
    // 100.
    filter.m_InputValue = &input;
    filter.m_First = true;
    Step();
    EXPECT_EQ(filter.m_OutputValue, 100.0f) << "the first update sets without limit";
    input = 1.0f; // band 0
    Step();
    EXPECT_EQ(filter.m_OutputValue, 90.0f);
    Step();
    // quirk: limited against 100 (the output before the last), not 90.
    EXPECT_EQ(filter.m_OutputValue, 90.0f);
    Step();
    // The outputs run 100, 90, 90, 80. The third is limited against 100 and gives 90 again, the
    // fourth against the earlier 90 and gives 80, so the value falls by 10 only on every second
    // step.
    EXPECT_EQ(filter.m_OutputValue, 80.0f);
    filter.m_InputValue = nullptr;
    Step();
    EXPECT_EQ(filter.m_OutputValue, 80.0f) << "no input: the output stays";
}

TEST_F(BoardModules, TurnRateUsesTheMonitorsDegreesFactorAndHoldsTo90)
{
    // Compared as bits because the neighbouring float also prints as about 57.2958. This pattern
    // is 57.2957763671875, one float step below the one nearest to 180/pi.
    EXPECT_EQ(std::bit_cast<u32>(ModulePropertyMonitor::kDegreesPerRadian), 0x42652EE0u);
    struct Case
    {
        f32 sine; // of the angle turned about y in one game second
        f32 expected;
    };
    // sin(1 rad) in single precision turns exactly one radian through the
    // monitors' arc sine: the factor itself comes out (the factor nearest
    // 180/pi would give 57.295780181884766); a full quarter turn is held to 90.
    const Case cases[] = {
        {0.84147096f, 57.2957763671875f}, {0.0f, 0.0f}, {-0.84147096f, -57.2957763671875f}, {1.0f, 90.0f}};
    u32 n = 0;
    for (const Case& c : cases)
    {
        BlueprintModuleBase* print = nullptr;
        ModulePropertyMonitor& m = Spawn<ModulePropertyMonitor>("BlueprintModulePropertyMonitor",
                                                                ("Turn" + std::to_string(n++)).c_str(),
                                                                KindOf::KINDOF_PROPERTYMONITOR, &print);
        static_cast<BlueprintModulePropertyMonitor*>(print)->m_MonitorProperty =
            ModulePropertyMonitor::TURN_RATE;
        // The property was written to the blueprint after the module was created. LoadPostProcess
        // carries it over to the module, and without the call the turn rate would not be the
        // property measured.
        m.LoadPostProcess();
        // Starts the measurement now, so that the 1000 ms advance below is exactly the elapsed
        // time and the rate in degrees per second equals the angle turned.
        m.m_PreviousFrame = KESTRA::Clocks::m_GameClock[0];
        cMatrix turned;
        turned.BuildIdentity();
        // Derived from the sine so that the x and z axes stay unit length and at right angles. A
        // sine of 1 gives a cosine of 0, the quarter turn.
        const f32 cosine = std::sqrt(1.0f - c.sine * c.sine);
        turned.xa = cVector(cosine, 0.0f, c.sine, 0.0f);
        turned.za = cVector(-c.sine, 0.0f, cosine, 0.0f);
        m.m_Entity.SetWorldMatrix(turned, nullptr, false);
        Advance(1000);
        static_cast<void>(m.Update(KESTRA::Clocks::m_GameClock[0]));
        EXPECT_EQ(m.m_OutputValue, c.expected) << c.sine;
        // A second update at the same time measures nothing.
        m.m_OutputValue = -1.0f;
        // The clock has not moved, so there is no elapsed time to divide by. The -1 put into the
        // output must survive, which shows that the update left it alone.
        static_cast<void>(m.Update(KESTRA::Clocks::m_GameClock[0]));
        EXPECT_EQ(m.m_OutputValue, -1.0f);
    }
}

TEST_F(BoardModules, AMonitorPropertyOutsideItsListIsHeldToNothing)
{
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kEntities);
    Trace::SetSink([](Trace::Channel, const char* text, void* c)
                   { static_cast<std::vector<std::string>*>(c)->push_back(text); },
                   &lines);
    // One value above the list of properties and one below it, so both ends of the range check are
    // used.
    for (s32 property : {12, -1})
    {
        BlueprintModuleBase* print = nullptr;
        ModulePropertyMonitor& m = Spawn<ModulePropertyMonitor>("BlueprintModulePropertyMonitor",
                                                                ("Odd" + std::to_string(property)).c_str(),
                                                                KindOf::KINDOF_PROPERTYMONITOR, &print);
        static_cast<BlueprintModulePropertyMonitor*>(print)->m_MonitorProperty = property;
        lines.clear();
        m.LoadPostProcess();
        // The blueprint keeps the odd number. It is the module's own m_Property that is replaced,
        // and the replacement is reported with a single trace line.
        EXPECT_EQ(m.m_Property, ModulePropertyMonitor::NOTHING) << property;
        EXPECT_EQ(lines.size(), 1u);
        Advance(1000);
        static_cast<void>(m.Update(KESTRA::Clocks::m_GameClock[0]));
        // A full second passes before the update, so the output stays 0 because nothing is
        // measured and not because no time has elapsed.
        EXPECT_EQ(m.m_OutputValue, 0.0f);
    }
}

} // namespace
