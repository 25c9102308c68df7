/*
 * Builds entities from hand-filled input, remap and cursor blueprints and checks what the modules
 * do to the entity input layer, to the script tables and to the cursor's sprites. The fixtures
 * stack: Modules adds entity builders to World, and Cursor adds cursor blueprints and the WPAD
 * host's cleanup. A blueprint goes through AddBlueprint and Create, and the outcome is read back
 * from g_ManagerEntityInput, from a table lookup by hash or from the module itself. World saves
 * that global pointer before it builds its own layer and puts it back on teardown, so a test may
 * point it elsewhere but must leave the other layer empty.
 */
#include <algorithm>
#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "entities/ScriptHost.h"
#include "entities/modules/Render/ModuleRender2DSprite.h"
#include "game/world/ManagerEntityInputProject.h"
#include "input/InputMan/InputMan.h"
#include "input/InputNeighbours.h"
#include "platform/wpad/WPADHost.h"
#include "registration/Registration.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "streaming/PlatformResource.h"
#include "tests/input/game/InputGameSupport.h"
#include "tools/writers/ScriptAssembler.h"

namespace InputGameTest
{
namespace
{

using R = ManagerEntityInput::Registration;

// The entity builders return entity ids, not pointers; modules are then fetched with ModuleOf,
// which the tests check for null before use.
class Modules : public World
{
protected:
    // An entity with an input module watching the players and a listener
    // registering the ids (its message set).
    u32 InputEntity(const char* name, std::vector<s32> ids, std::initializer_list<bool> watch = {true})
    {
        // The raw pointer is handed on to AddBlueprint below and is not deleted here.
        auto* input = static_cast<BlueprintModuleInput*>(BlueprintModuleInput::Construct());
        // The position in watch picks the player: {true, false, true} sets players 1 and 3, clears
        // player 2 and leaves player 4 as constructed. The list may hold at most four entries,
        // since i indexes this array unchecked.
        bool* flags[] = {&input->m_WatchPlayer1, &input->m_WatchPlayer2, &input->m_WatchPlayer3,
                         &input->m_WatchPlayer4};
        u32 i = 0;
        for (const bool w : watch)
            *flags[i++] = w;
        // The prefix keeps the blueprint's name apart from the entity's: "all" gives blueprint
        // "Inputall" and entity "all".
        const std::string blueprint = std::string("Input") + name;
        // The listener and the input module share one blueprint because the input module registers
        // only ids its own entity listens to.
        AddBlueprint(blueprint.c_str(), {new ModuleTest::ListenerBlueprint(std::move(ids), m_Heard), input});
        return Create(blueprint.c_str(), name);
    }
    // An entity with the three modules: the input watching player 3, the
    // remap's B on grid up, the cursor on player 3.
    u32 TablesEntity(const char* name)
    {
        // The three settings made here are values the script tests look for: watch entry 2 reads
        // 1, ButtonB reads INPUT_GRID_UP and the cursor's player reads 3. Everything else keeps
        // its constructed value, so the same tests also pin the defaults.
        auto* inputData = static_cast<BlueprintModuleInput*>(BlueprintModuleInput::Construct());
        inputData->m_WatchPlayer3 = true;
        auto* remapData = static_cast<BlueprintModuleInputRemap*>(BlueprintModuleInputRemap::Construct());
        remapData->m_ButtonB = InputType::INPUT_GRID_UP;
        auto* cursorData = static_cast<BlueprintModuleGUICursor*>(BlueprintModuleGUICursor::Construct());
        cursorData->m_PlayerIndex = 3;
        AddBlueprint(name, {inputData, remapData, cursorData});
        return Create(name, name);
    }
    // Gives one element per registration, in the layer's order, so an id registered for two
    // players appears twice. It reads whichever layer g_ManagerEntityInput points at when called.
    std::vector<s32> RegisteredIds(u32 entity) const
    {
        std::vector<s32> ids;
        for (const R& r : g_ManagerEntityInput->GetRegistrations())
            if (r.entityId == entity)
                ids.push_back(r.messageId);
        return ids;
    }
};

TEST(InputModuleTypes, RegisterInTheirUnitsOrder)
{
    // No fixture runs for this test, so the module types are installed by hand before RegisterAll.
    Entities::InstallModuleTypes();
    Entities::InstallInputModuleTypes();
    Registration::RegisterAll();
    const char* kOrder[] = {
        "BlueprintModuleCollideBox",     "BlueprintModuleInputRemap", "BlueprintModuleSpawnGeneric",
        "BlueprintModuleSpawner",        "BlueprintModuleGUICursor",  "BlueprintModuleUnlockExplicit",
        "BlueprintModuleContainGeneric", "BlueprintModuleInput",      "BlueprintModuleSpawnerSingle"};
    std::vector<u32> expected;
    for (const char* name : kOrder)
        expected.push_back(ELFHASH::BuildHash(name));
    // The list is walked from its head and each match is inserted at the front, which turns the
    // order round: a list C, B, A yields A, B, C. kOrder is therefore the list read from its tail,
    // and modules not named in kOrder are skipped.
    std::vector<u32> linked;
    for (const InfoBlueprintModule* r = g_InfoBlueprintModule; r != nullptr; r = r->m_pNext)
        if (std::find(expected.begin(), expected.end(), r->m_HashName) != expected.end())
            linked.insert(linked.begin(), r->m_HashName);
    EXPECT_EQ(linked, expected);
    const InfoBlueprintModule* remap =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleInputRemap"));
    ASSERT_NE(remap, nullptr);
    // The constructor is reached through the registration record, as a factory would do it, and
    // the unique_ptr deletes the object through its base class.
    std::unique_ptr<BlueprintModuleBase> made(remap->GetConstructor()());
    const auto* fields = static_cast<const BlueprintModuleInputRemap*>(made.get());
    // The offset found by the variable's name hash must equal the field's real byte distance from
    // the start of the object, measured on the instance just built.
    EXPECT_EQ(remap->GetVarOffset(ELFHASH::BuildHash("Gesture4Threshold")),
              reinterpret_cast<const char*>(&fields->m_Gesture4Threshold) -
                  reinterpret_cast<const char*>(fields));
    // These constructed defaults matter to the script table test, where the smoothing entry of an
    // otherwise untouched remap blueprint reads 3.
    EXPECT_EQ(fields->m_AccelerometerSmoothing, 3u);
    EXPECT_EQ(fields->m_ButtonZ, InputType::INPUT_NONE);
}

TEST_F(Modules, AnInputModuleRegistersWhatItsEntityListensTo)
{
    // Every input message in registration order, for the watched players only.
    const u32 all = InputEntity("all", {1, 0, 100, 96, 105, 101, 102, 103, 99, 98, 97}, {true, false, true});
    // The ids were passed in shuffled, so this order can only come from the module. Players are
    // the inner loop: 97 for player 0, 97 for player 2, then 98 for player 0, making 11 ids times
    // 2 players, 22 entries.
    std::vector<R> expected;
    for (const s32 id : {97, 98, 99, 103, 102, 101, 105, 96, 100, 0, 1})
        for (const u8 p : {0, 2})
            expected.push_back({id, all, p});
    // The whole list is compared, not just this entity's part, so a stray registration by anything
    // else fails too.
    EXPECT_EQ(g_ManagerEntityInput->GetRegistrations(), expected);
    // A missing message bit: no registration for it.
    const u32 some = InputEntity("some", {97});
    EXPECT_EQ(RegisteredIds(some), (std::vector<s32>{97}));

    // Activating twice registers once; deactivation unregisters, twice is harmless.
    ModuleInput* input = ModuleOf<ModuleInput>(some, KindOf::KINDOF_INPUT);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->IsRegistered());
    // Create has already activated the module, so this is the second activation and must add
    // nothing.
    input->Activate(false);
    EXPECT_EQ(RegisteredIds(some), (std::vector<s32>{97}));
    input->Deactivate();
    input->Deactivate();
    EXPECT_TRUE(RegisteredIds(some).empty());
    // The second Deactivate must not remove anything of the other entity: its 22 entries are still
    // there.
    EXPECT_EQ(g_ManagerEntityInput->GetRegistrations().size(), expected.size());
    // Deactivation has to clear the registered state as well as the entries, or this activation
    // would be taken for a repeat and add nothing.
    input->Activate(false);
    EXPECT_EQ(RegisteredIds(some), (std::vector<s32>{97}));
    EXPECT_TRUE(input->GetWatchPlayer(PLAYER_1));
    EXPECT_FALSE(input->GetWatchPlayer(PLAYER_2));
    // A player number past the four flags answers false instead of indexing beyond them.
    EXPECT_FALSE(input->GetWatchPlayer(static_cast<PlayerNum>(9)));
    // Deleting the entity drops its registrations.
    m_Manager->DeleteEntity(some, false, false);
    EXPECT_TRUE(RegisteredIds(some).empty());
}

TEST_F(Modules, TheGamesLayerLinksItsActionsAndAddsItsMessage)
{
    // The game's own layer takes the place of the fixture's for this test. It lives as long as the
    // program, so it is cleared first of whatever an earlier user left in it.
    ManagerEntityInputProject* project = ManagerEntityInputProject::GetSingleton();
    g_ManagerEntityInput = project;
    ClearLayer(*project);
    const u32 e = InputEntity("joins", {260, 0, 97});
    // The ids went in as 260, 0, 97. The project's own message, 260, comes out after the shared
    // ones.
    EXPECT_EQ(RegisteredIds(e), (std::vector<s32>{97, 0, 260}));
    Record();
    project->SetRemapData(PLAYER_1, REMAP_CANMESSAGE, true);
    // Button entries 8 and 9 read record slots 16 and 17, so the single record fed below presses
    // both. INPUT_EZJOIN is delivered as message 260 and INPUT_SPECIAL_ABILITY_1 as message 0, in
    // button order.
    project->SetRemapData(PLAYER_1, static_cast<RemapEnumInputType>(8), InputType::INPUT_EZJOIN);
    project->SetRemapData(PLAYER_1, static_cast<RemapEnumInputType>(9), InputType::INPUT_SPECIAL_ABILITY_1);
    Feed(0, {{16, 1, true}, {17, 1, true}});
    project->UpdateInput(KESTRA::Clocks::GetActiveGameClock());
    EXPECT_EQ(m_Delivered.m_Log,
              (std::vector<Delivered>{{e, 260, EVENTSTATE_START, 0}, {e, 0, EVENTSTATE_START, 0}}));
    // The entities go while g_ManagerEntityInput still points at this layer, so their input
    // modules unregister from it. TearDown's own reset then finds an empty pointer. Clearing
    // afterwards leaves nothing behind for the next test that uses the object.
    m_Manager.reset();
    ClearLayer(*project);
}

TEST_F(Modules, ARemapModuleFillsEveryPlayersTable)
{
    // Each field set here shows one rule of the transfer: a normal action, an action out of range,
    // entries that are not carried over, a player without input, and a smoothing and a threshold
    // outside their ranges.
    auto* remap = static_cast<BlueprintModuleInputRemap*>(BlueprintModuleInputRemap::Construct());
    remap->m_ButtonLeft = InputType::INPUT_GRID_LEFT;
    remap->m_ButtonA = InputType::INPUT_EZJOIN;
    remap->m_ButtonZ = InputType::INPUT_PAUSEGAME;
    remap->m_ButtonHome = 99; // outside 0-24
    remap->m_Button10 = InputType::INPUT_TURN_LEFT;
    remap->m_Gesture1 = InputType::INPUT_SPECIAL_ABILITY_1;
    remap->m_Gesture2 = InputType::INPUT_SPECIAL_ABILITY_2;
    remap->m_Gesture3 = InputType::INPUT_TURN_RIGHT;
    remap->m_Player3HasInput = false;
    remap->m_AccelerometerSmoothing = 0;
    remap->m_Gesture2Threshold = std::numeric_limits<f32>::quiet_NaN();
    // An entity of player 1 hears the main trigger switched on.
    const u32 heard = Listener("trigger", {254});
    // This registration has to come before Create, because message 254 goes out while the remap
    // entity is being set up. All four players' triggers are switched on, but the listener is
    // registered for PLAYER_2 alone and so hears one message, not four. Record is not called, so
    // the message really reaches the entity.
    g_ManagerEntityInput->RegisterEntity(254, EntityOf(heard), PLAYER_2);
    AddBlueprint("Remap", {remap});
    const u32 e = Create("Remap", "remap");
    EXPECT_EQ(HeardIds("trigger").size(), 1u);
    EXPECT_EQ(g_ManagerEntityInput->GetRemapEntityID(), e);

    for (s32 i = 0; i < 4; ++i)
    {
        const PlayerNum p = static_cast<PlayerNum>(i);
        const RemapData& t = *g_ManagerEntityInput->GetRemapTable(p);
        EXPECT_TRUE(t.canUseMainTrigger);
        // Index 2 is player 3, whose m_Player3HasInput was cleared above; that flag ends up as
        // canMessage.
        EXPECT_EQ(t.canMessage, i != 2);
        EXPECT_TRUE(t.usePointer && t.useAnalog && t.useAccelerometer1 && !t.useAccelerometer2);
        EXPECT_EQ(t.button[0], InputType::INPUT_GRID_LEFT);
        EXPECT_EQ(t.button[8], InputType::INPUT_EZJOIN);
        EXPECT_EQ(t.button[12], InputType::INPUT_PAUSEGAME);
        EXPECT_EQ(t.button[10], InputType::INPUT_NONE) << "an action outside 0-24";
        // quirk: Button10-12 and gestures 3 and 4 are not transferred; gestures 1 and 2 swap.
        EXPECT_EQ(t.button[13], InputType::INPUT_NONE);
        EXPECT_EQ(g_ManagerEntityInput->GetRemapDataInputType(p, REMAP_GESTURE1),
                  InputType::INPUT_SPECIAL_ABILITY_2);
        EXPECT_EQ(g_ManagerEntityInput->GetRemapDataInputType(p, REMAP_GESTURE2),
                  InputType::INPUT_SPECIAL_ABILITY_1);
        // Gesture 3 was set to INPUT_TURN_RIGHT in the blueprint, yet the table still holds plain
        // 0.
        EXPECT_EQ(g_ManagerEntityInput->GetRemapDataInputType(p, REMAP_GESTURE3),
                  static_cast<InputType::InputType>(0));
        // A smoothing of 0 is raised to 1, the low end of its range.
        EXPECT_EQ(t.accelerometerSmoothing, 1u);
        // Threshold 0 was left alone and shows the default 0.5, while the NaN given for gesture 2
        // is stored as 0.
        EXPECT_EQ(t.gestureThreshold[0], 0.5f);
        EXPECT_EQ(t.gestureThreshold[1], 0.0f) << "not a number";
    }
    ModuleInputRemap* module = ModuleOf<ModuleInputRemap>(e, KindOf::KINDOF_INPUTREMAP);
    ASSERT_NE(module, nullptr);
    // PLAYER_ALL asks whether all four players can, so player 3 alone makes it false until
    // EnableMessages switches everyone on.
    EXPECT_FALSE(module->CanMessage(PLAYER_ALL));
    module->EnableMessages(PLAYER_ALL);
    EXPECT_TRUE(module->CanMessage(PLAYER_ALL));
    // Switching off one player is enough to turn the answer for PLAYER_ALL to false, while
    // PLAYER_1 keeps its own switch.
    module->DisableMainTrigger(PLAYER_4);
    EXPECT_FALSE(module->CanUseMainTrigger(PLAYER_4));
    EXPECT_FALSE(module->CanUseMainTrigger(PLAYER_ALL));
    EXPECT_TRUE(module->CanUseMainTrigger(PLAYER_1));
    EXPECT_FALSE(module->CanUseMainTrigger(static_cast<PlayerNum>(9)));
}

// Scripts read the settings through the tables' name hashes; an index past a
// table goes to the module base, which knows none of them.
TEST_F(Modules, ScriptTablesAnswerByTheirHashes)
{
    const u32 id = TablesEntity("Tables");
    Entity& e = EntityOf(id);
    struct Case
    {
        u32 table;
        s32 index;
        bool found;
        s32 value;
    };
    // The three hashes are the get tables of the input, remap and cursor modules. In the first,
    // entry 0 is on by default, entry 2 was set by TablesEntity and entry 1 is off. The indices 4,
    // 37 and 3 lie one past the end of their tables and must not be found, nor may -1. A float
    // entry is handed over as its bits, so entry 36 is compared with the bit pattern of 0.5f
    // rather than with a converted number.
    const Case cases[] = {
        {0x00C08104u, 0, true, 1},
        {0x00C08104u, 2, true, 1},
        {0x00C08104u, 1, true, 0},
        {0x00C08104u, 4, false, 0},
        {0x00C08104u, -1, false, 0},
        {0x08346484u, 0, true, 1},
        {0x08346484u, 3, true, 0},
        {0x08346484u, 13, true, InputType::INPUT_GRID_UP},
        {0x08346484u, 8, true, InputType::INPUT_NONE},
        {0x08346484u, 31, true, 1},
        {0x08346484u, 32, true, 3},
        {0x08346484u, 36, true, std::bit_cast<s32>(0.5f)},
        {0x08346484u, 37, false, 0},
        {0x0548CB24u, 0, true, 3},
        {0x0548CB24u, 1, true, 0},
        {0x0548CB24u, 3, false, 0},
    };
    for (const Case& c : cases)
    {
        // No case expects -7, so a lookup that reports success without writing the value still
        // fails.
        s32 value = -7;
        EXPECT_EQ(e.GetKilnishModuleData(static_cast<s32>(c.table), c.index, value, kAnySeed, false, false),
                  c.found)
            << std::hex << c.table << " " << std::dec << c.index;
        // Only a successful lookup promises a value; after a failed one its content is not
        // checked.
        if (c.found)
        {
            EXPECT_EQ(value, c.value) << std::hex << c.table << " " << std::dec << c.index;
        }
    }
    // The input and remap set tables take nothing; the cursor's its three fields.
    ModuleBase* input =
        EntityOf(id).FindModuleOfType(KindOf::KINDOF_INPUT, ModuleSearchType::MS_FIRST_OF_TYPE, 0);
    ModuleBase* remap =
        EntityOf(id).FindModuleOfType(KindOf::KINDOF_INPUTREMAP, ModuleSearchType::MS_FIRST_OF_TYPE, 0);
    auto* cursor = ModuleOf<ModuleGUICursor>(id, KindOf::KINDOF_GUI_CURSOR);
    ASSERT_TRUE(input && remap && cursor);
    EXPECT_FALSE(input->SetKilnishModuleData(static_cast<s32>(0x00C09504u), 0, 0));
    EXPECT_FALSE(remap->SetKilnishModuleData(static_cast<s32>(0x08347084u), 0, 0));
    // Setting uses another hash than getting: the write goes to 0x0548DF24 and the read below to
    // 0x0548CB24. Entry 1 is a switch, so the 5 written here reads back as 1. Entry 0 changes from
    // the blueprint's 3 to 1, and entry 3 is one past the end.
    EXPECT_TRUE(cursor->SetKilnishModuleData(static_cast<s32>(0x0548DF24u), 1, 5));
    EXPECT_TRUE(cursor->SetKilnishModuleData(static_cast<s32>(0x0548DF24u), 0, 1));
    EXPECT_FALSE(cursor->SetKilnishModuleData(static_cast<s32>(0x0548DF24u), 3, 1));
    s32 value = 0;
    ASSERT_TRUE(cursor->GetKilnishModuleData(static_cast<s32>(0x0548CB24u), 1, value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(cursor->GetKilnishModuleData(static_cast<s32>(0x0548CB24u), 0, value));
    EXPECT_EQ(value, 1);
}

// A script reads the modules' data by the tables' names: the assembler turns
// "ModuleInputGet::WatchPlayer3" into the table's name hash and the entry's
// index through the registered tables, GetModuleAttribute asks the entity, and
// the values the script hands on are the blueprint's.
TEST_F(Modules, AnAssembledScriptReadsTheBlueprintValuesByTheTablesHashes)
{
    // The tables have to be registered before the text is assembled, because the assembler
    // resolves the entry names through them. Intrinsics are cleared first so that the set
    // registered here starts from empty.
    Registration::RegisterAll();
    Script::ClearIntrinsics();
    Script::RegisterScriptIntrinsics();
    // The lambda must convert to a plain function pointer and so cannot capture; a static local
    // can be used without capture. It outlives the test, hence the clear.
    static std::vector<s32> s_Read;
    s_Read.clear();
    Script::IntrinsicInfo record{"Record", [](Script::RegisterSlot** args)
                                 {
                                     s_Read.push_back(args[0]->Get(0));
                                     return 1;
                                 }};
    ASSERT_TRUE(Script::RegisterIntrinsic(record));
    Script::ManagerScriptKilnish scripts;
    ASSERT_EQ(scripts.Init(), eCALL_SUCCESS);
    SetScriptHost(&scripts);

    const u32 id = TablesEntity("Scripted");

    // Each entry read into a register of its own and handed to Record.
    const char* entries[] = {"ModuleInputGet::WatchPlayer1", "ModuleInputGet::WatchPlayer3",
                             "ModuleInputGet::WatchPlayer4", "ModuleInputRemapGet::ButtonB",
                             "ModuleInputRemapGet::ButtonA", "ModuleGUICursorGet::PlayerIndex"};
    // INT#1 is the script's parameter, the entity's id. FUNCTION#0 and FUNCTION#1 are the two
    // intrinsics the generated code calls.
    std::string text = "NAME \"Read\"\nRUNONCALL\nPARAM INT#1\nDEFFP FUNCTION#0 \"GetModuleAttribute\"\n"
                       "DEFFP FUNCTION#1 \"Record\"\n";
    // The declarations have to stand before CODE, but the loop produces both for each entry, so
    // instructions are gathered separately and appended once all declarations are written.
    std::string code = "CODE\n";
    for (size_t k = 0; k < std::size(entries); ++k)
    {
        const std::string n = std::to_string(k);
        // Value registers start at 20, clear of INT#1, the parameter, and INT#9, the call result:
        // entry 0 uses INT#20 and entry 5 uses INT#25.
        const std::string value = "INT#" + std::to_string(20 + k);
        text += "DEFEN ENUM#" + n + " \"" + entries[k] + "\"\nVARDECL " + value + " \"1\"\n";
        // Each entry becomes two calls: GetModuleAttribute(entity, entry, value) fills the value
        // register, then Record(value) appends it to s_Read. INT#9 takes both results and is not
        // read.
        code += "PUSHARG INT#1\nPUSHARG ENUM#" + n + "\nPUSHARG " + value +
                "\nCALL INT#9 FUNCTION#0\nPUSHARG " + value + "\nCALL INT#9 FUNCTION#1\n";
    }
    text += code;
    std::vector<u8> asset;
    std::string error;
    ASSERT_TRUE(Script::AssembleScript(text, asset, &error)) << error;
    // asset must stay alive until UnloadScripts, which is given the same pointer to say which
    // scripts to drop.
    scripts.LoadScripts(asset.data(), static_cast<u32>(asset.size()));
    scripts.StreamLoaded(PlatformResource::GetCurrentContext());
    s32 values[1] = {static_cast<s32>(id)};
    ASSERT_TRUE(scripts.ExecuteScript(scripts.GetScriptIdByName("Read"), cTime(0u), values, 1));
    // In the order of entries: player 1 is watched by default, player 3 by TablesEntity, player 4
    // not at all, then the two buttons and the cursor's player.
    EXPECT_EQ(s_Read, (std::vector<s32>{1, 1, 0, InputType::INPUT_GRID_UP, InputType::INPUT_NONE, 3}));

    scripts.UnloadScripts(asset.data(), 0);
    // The host pointer is global and scripts is a local, so it must be cleared before the function
    // returns.
    SetScriptHost(nullptr);
    Script::ClearIntrinsics();
}

class Cursor : public Modules
{
protected:
    // gInputMan and the WPAD host are program-wide and would carry a connected controller into the
    // next test. They are put back before World destroys m_Input.
    void TearDown() override
    {
        Jx::Input::gInputMan.Shutdown();
        WPADHostReset();
        Modules::TearDown();
    }
    // Here the blueprint and the entity share one name. The sprites are added after the cursor,
    // and their number lets a test check that all of them are moved.
    u32 CursorEntity(const char* name, s32 player, bool byController, u32 sprites = 1)
    {
        auto* cursor = static_cast<BlueprintModuleGUICursor*>(BlueprintModuleGUICursor::Construct());
        cursor->m_PlayerIndex = player;
        cursor->m_ActivatedByController = byController;
        std::vector<BlueprintModuleBase*> modules{cursor};
        for (u32 i = 0; i < sprites; ++i)
            modules.push_back(new BlueprintModuleRender2DSprite());
        AddBlueprint(name, modules);
        return Create(name, name);
    }
};

TEST_F(Cursor, PlayerTwosCursorFollowsItsControllersConnection)
{
    WPADHostReset();
    ASSERT_EQ(m_Input->Init(), eCALL_SUCCESS);
    // Each cursor isolates one rule: two depends on controller 2's connection, zero does not need
    // one, off is not activated by its controller, and bad names a player that does not exist.
    ModuleGUICursor* two = ModuleOf<ModuleGUICursor>(CursorEntity("two", 2, true), KindOf::KINDOF_GUI_CURSOR);
    ModuleGUICursor* zero =
        ModuleOf<ModuleGUICursor>(CursorEntity("zero", 0, true), KindOf::KINDOF_GUI_CURSOR);
    ModuleGUICursor* off =
        ModuleOf<ModuleGUICursor>(CursorEntity("off", 1, false), KindOf::KINDOF_GUI_CURSOR);
    ModuleGUICursor* bad = ModuleOf<ModuleGUICursor>(CursorEntity("bad", 7, true), KindOf::KINDOF_GUI_CURSOR);
    ASSERT_TRUE(two && zero && off && bad);
    auto step = [&]
    {
        // The order matters: time passes, the input manager then picks up the connection state,
        // and the entities step last so the cursors see this step's state.
        OSAdvanceClock(OSMillisecondsToTicks(40));
        m_Input->SimUpdate(KESTRA::Clocks::GetActiveGameClock());
        Step();
    };
    step();
    EXPECT_FALSE(two->Visible());
    EXPECT_TRUE(zero->Visible()) << "player 0 shows whenever activated by controller";
    EXPECT_FALSE(off->Visible());
    EXPECT_FALSE(bad->Visible()) << "a player outside 0-3 shows nothing";
    WPADHostConnect(2);
    step();
    EXPECT_TRUE(two->Visible());
    WPADHostDisconnect(2);
    step();
    EXPECT_FALSE(two->Visible());
    // The flag belongs to the class, not to one cursor, and takes effect without a step. It must
    // be cleared again for the checks that follow.
    ModuleGUICursor::m_LoadingScreenActivated = true;
    EXPECT_FALSE(zero->Visible());
    ModuleGUICursor::m_LoadingScreenActivated = false;

    struct HomeMenuOpen final : Jx::Input::IInputNeighbours
    {
        bool InHomeButtonMenu() const override { return true; }
    } menu;
    // The previous neighbours are kept because menu is a local: the global pointer has to be put
    // back before it goes out of scope.
    Jx::Input::IInputNeighbours* previous = Jx::Input::SetInputNeighbours(&menu);
    EXPECT_FALSE(zero->Visible()) << "hidden while the home-button menu is open";
    (void)Jx::Input::SetInputNeighbours(previous);
    EXPECT_TRUE(zero->Visible());
}

TEST_F(Cursor, ItsPlayersPointerMovesTheSprites)
{
    const u32 e = CursorEntity("mover", 1, false, 2);
    ModuleGUICursor* cursor = ModuleOf<ModuleGUICursor>(e, KindOf::KINDOF_GUI_CURSOR);
    ASSERT_NE(cursor, nullptr);
    // PLAYER_2 has the value 1, which matches the cursor's player index of 1; the other pointer
    // carries PLAYER_1, value 0.
    const PointerData mine{10, 20, 0.5f, true, {EVENTSTATE_UNKNOWN, PLAYER_2, false}};
    const PointerData other{30, 40, 0.25f, true, {EVENTSTATE_UNKNOWN, PLAYER_1, false}};
    EXPECT_TRUE(m_Manager->SendMessageToEntity(e, MessageGeneric<PointerData, 97>(other), kNoEntity));
    EXPECT_TRUE(m_Manager->SendMessageToEntity(e, MessageGeneric<PointerData, 97>(mine), kNoEntity));
    // An entity can hold several modules of one type, so the range between the two bounds is
    // walked to check both sprites.
    for (auto it = EntityOf(e).GetModuleMapLowerBound(KindOf::KINDOF_RENDER_2D_SPRITE);
         it != EntityOf(e).GetModuleMapUpperBound(KindOf::KINDOF_RENDER_2D_SPRITE); ++it)
    {
        const auto* sprite = static_cast<ModuleRender2DSprite*>(it->second);
        EXPECT_EQ(sprite->m_X, 10);
        EXPECT_EQ(sprite->m_Y, 20);
        // The sprite's rotation is a quarter turn less the pointer's angle: 1.5707964 - 0.5 =
        // 1.0707964.
        EXPECT_EQ(sprite->m_Rotate, 1.5707964f - 0.5f);
    }
    // quirk: the cursor answers every message.
    EXPECT_TRUE(cursor->HandleMessage(MessageGenericNoData<3>(), kNoEntity));
    struct Texture
    {
        s32 in, stored;
    };
    // Valid indices are 0 to 39. One outside falls back to 0 instead of the nearest end, so 40
    // becomes 0, not 39.
    for (const Texture t : {Texture{39, 39}, Texture{40, 0}, Texture{-1, 0}, Texture{5, 5}})
    {
        cursor->setTextureIndex(t.in);
        EXPECT_EQ(cursor->TextureIndex(), t.stored) << t.in;
    }
}

} // namespace
} // namespace InputGameTest
