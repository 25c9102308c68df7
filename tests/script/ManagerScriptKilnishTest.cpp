#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "entities/ScriptHost.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "streaming/PlatformResource.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/script/ScriptManagerWorld.h"
#include "tools/writers/ScriptAssembler.h"

namespace
{

using namespace Script;

// The world with a recording native "Record" (element 0 of its one argument).
class ScriptManagerTest : public ScriptTest::ScriptManagerWorld
{
protected:
    void SetUp() override
    {
        ScriptManagerWorld::SetUp();
        s_Calls.clear();
        ASSERT_TRUE(RegisterIntrinsic(m_Record));
    }

    static s32 Record(RegisterSlot** args)
    {
        s_Calls.push_back(args[0]->Get(0));
        return 1;
    }

    // A script that records value each time it runs.
    static std::string Recorder(const char* name, const char* frequency, s32 value)
    {
        return std::string("NAME \"") + name + "\"\nDEFFP FUNCTION#0 \"Record\"\nDEFI INT#9 \"1\"\n" +
               frequency + "\nDEFI INT#1 \"" + std::to_string(value) +
               "\"\nCODE\nPUSHARG INT#1\nCALL INT#0 FUNCTION#0\n";
    }
    // A template of the blueprint "Square" that runs every frame with the
    // recorder in FUNCTION#0 and INT#0 as its result.
    static std::string SquareTemplate(const char* name, const char* declarations, const char* code)
    {
        return std::string("NAME \"") + name + "\"\nDEFBL BLUEPRINT#3 \"Square\"\nCTXTB BLUEPRINT#3\n" +
               declarations + "DEFFP FUNCTION#0 \"Record\"\nDEFI INT#9 \"1\"\nEVERYF INT#9\nCODE\n" + code;
    }
    void ScriptStep()
    {
        m_Scripts->SimUpdate(m_Now);
        m_Now = cTime(static_cast<u32>(m_Now.m_Ticks) + 160u);
    }

    // A callee that waits 100 ms and then records its first parameter.
    static constexpr const char* kWaitingCallee =
        "NAME \"Callee\"\nRUNONCALL\nPARAM INT#4\nDEFFP FUNCTION#0 \"Record\"\nDEFI INT#3 \"100\"\n"
        "CODE\nWAITMS INT#3\nPUSHARG INT#4\nCALL INT#0 FUNCTION#0\n";
    static RegisterSlot* FirstParameterEntry(const ScriptKilnish& script)
    {
        return script.m_Registers[static_cast<std::size_t>(script.m_ParamVec[0])];
    }
    // The callee waits with a register its caller lent it; once the caller's
    // asset goes, the callee holds its own register again and reads it fresh.
    void ExpectTheCalleeGetsItsOwnRegisterBack(const u8* callerAsset, const ScriptKilnish& callee)
    {
        m_Scripts->UnloadScripts(callerAsset, 0);
        EXPECT_EQ(FirstParameterEntry(callee), callee.m_ParamCopyRegisters[0]);
        for (int i = 0; i < 8; ++i)
            ScriptStep();
        EXPECT_EQ(s_Calls, (std::vector<s32>{-1})) << "the callee reads its own fresh register";
    }

    static inline std::vector<s32> s_Calls;
    static inline bool s_Pending = false;
    IntrinsicInfo m_Record{"Record", &Record};
    cTime m_Now{4u};
};

TEST_F(ScriptManagerTest, RunStatesFollowLoadsAndStreams)
{
    LoadAsset(Recorder("Start", "RUNONSTART", 1) + Recorder("Every", "EVERYF INT#9", 2));
    ScriptStep(); // start-up: only the start-up script
    EXPECT_EQ(s_Calls, (std::vector<s32>{1}));
    s_Pending = true;
    ManagerScriptKilnish::SetStreamsPendingQuery([] { return s_Pending; });
    ScriptStep(); // normal while streams are pending
    s_Pending = false;
    ScriptStep(); // the load step: no every-frames pass
    ScriptStep(); // normal again
    EXPECT_EQ(s_Calls, (std::vector<s32>{1, 2, 2}));

    // Each asset load makes the next step a start-up step again.
    s_Calls.clear();
    LoadAsset(Recorder("Other", "EVERYF INT#9", 3));
    ScriptStep();
    EXPECT_TRUE(s_Calls.empty());
    ScriptStep();
    EXPECT_EQ(s_Calls, (std::vector<s32>{2, 3})) << "globals in id order";
}

TEST_F(ScriptManagerTest, AnActivationTakesEffectAtTheNextStep)
{
    LoadAsset(Recorder("Sleeper", "DACTV\nEVERYF INT#9", 4));
    ScriptStep();
    ScriptStep();
    EXPECT_TRUE(s_Calls.empty());
    const s32 id = m_Scripts->GetScriptIdByName("Sleeper");
    m_Scripts->ActivateScript(id);
    EXPECT_FALSE(m_Scripts->GetScript(id)->IsActive());
    ScriptStep();
    EXPECT_EQ(s_Calls, (std::vector<s32>{4}));
    m_Scripts->DeactivateScript(id);
    ScriptStep();
    EXPECT_EQ(s_Calls, (std::vector<s32>{4})) << "deactivation is at once";
}

TEST_F(ScriptManagerTest, StoppedSimulationServesOnlyAsynchronousCalls)
{
    LoadAsset(Recorder("Every", "EVERYF INT#9", 2) + Recorder("Async", "RUNONCALLASYNC", 5));
    ScriptStep();
    m_Scripts->StopSimulation();
    const s32 async = m_Scripts->GetScriptIdByName("Async");
    s32 none[1] = {};
    EXPECT_TRUE(m_Scripts->ExecuteScript(async, m_Now, none, 0));
    ScriptStep();
    ScriptStep();
    EXPECT_EQ(s_Calls, (std::vector<s32>{5}));
    m_Scripts->BeginSimulation();
    ScriptStep();
    EXPECT_EQ(s_Calls, (std::vector<s32>{5, 2}));
}

TEST_F(ScriptManagerTest, BlueprintTemplatesMakeOneInstancePerEntity)
{
    AddBlueprint("Square", {EntityTest::Module("S")});
    const u32 tile07 = Create("Square", "Tile07");
    const u32 tile08 = Create("Square", "Tile08");
    LoadAsset("NAME \"OnLoadScript\"\nDEFBL BLUEPRINT#3 \"Square\"\nCTXTB BLUEPRINT#3\n"
              "DEFFP FUNCTION#0 \"Record\"\nDEFE ENTITY#0 \"MyEntity\"\nDEFI INT#9 \"1\"\nEVERYF INT#9\n"
              "CODE\nPUSHARG ENTITY#0\nCALL INT#0 FUNCTION#0\n");
    EXPECT_EQ(m_Scripts->GetBlueprintTemplateCount(), 1u);
    EXPECT_EQ(m_Scripts->GetScriptCount(), 2) << "templates have no id";
    const s32 id07 = m_Scripts->GetBlueprintScriptIdByName(tile07, "OnLoadScript");
    ASSERT_NE(id07, -1);
    EXPECT_EQ(m_Scripts->GetScript(id07)->GetNameHash(), 0x0751ED37u);
    EXPECT_STREQ(m_Scripts->GetScript(id07)->GetName(), "OnLoadScriptTile07");
    EXPECT_EQ(m_Scripts->GetScriptIdByHash(0x0751ED37u), id07);
    ScriptStep();
    ScriptStep();
    // "MyEntity" (0x0FC5B7F9) names each instance's own entity.
    EXPECT_EQ(s_Calls, (std::vector<s32>{static_cast<s32>(tile07), static_cast<s32>(tile08)}));

    const u32 tile09 = Create("Square", "Tile09");
    EXPECT_EQ(m_Scripts->GetScriptCount(), 3);
    EXPECT_NE(m_Scripts->GetBlueprintScriptIdByName(tile09, "OnLoadScript"), -1);

    // Deleting an entity removes only its instance; the others keep their ids.
    const s32 id08 = m_Scripts->GetBlueprintScriptIdByName(tile08, "OnLoadScript");
    const s32 id09 = m_Scripts->GetBlueprintScriptIdByName(tile09, "OnLoadScript");
    ASSERT_TRUE(m_Manager->DeleteEntity(tile08, false, false));
    EXPECT_EQ(m_Scripts->GetScript(id08), nullptr);
    EXPECT_EQ(m_Scripts->GetBlueprintScriptIdByName(tile09, "OnLoadScript"), id09);
    EXPECT_EQ(m_Scripts->GetBlueprintScriptIdByName(tile07, "OnLoadScript"), id07);
    s_Calls.clear();
    ScriptStep();
    EXPECT_EQ(s_Calls, (std::vector<s32>{static_cast<s32>(tile07), static_cast<s32>(tile09)}));
}

TEST_F(ScriptManagerTest, AnInstanceKeepsItsIdWhenGlobalScriptsLoadAfterIt)
{
    // The instance names itself (resolved once, then kept in its register) and
    // records that id each step.
    AddBlueprint("Square", {EntityTest::Module("S")});
    const u32 tile = Create("Square", "Tile07");
    LoadAsset(
        SquareTemplate("Self", "DEFSCR SCRIPT#0 \"Self\"\n", "PUSHARG SCRIPT#0\nCALL INT#0 FUNCTION#0\n"));
    LoadAsset(Recorder("Early", "RUNONCALL", 1));
    ScriptStep();
    ScriptStep();
    ASSERT_EQ(s_Calls.size(), 1u);
    const s32 own = s_Calls[0];
    ASSERT_NE(own, -1);
    EXPECT_EQ(m_Scripts->GetBlueprintScriptIdByName(tile, "Self"), own);
    const s32 early = m_Scripts->GetScriptIdByName("Early");

    // Global scripts loaded while the instance lives take ids of their own; the
    // ids held before name what they named.
    LoadAsset(Recorder("Late", "RUNONCALL", 2) + Recorder("Later", "RUNONCALL", 3));
    ScriptStep();
    ScriptStep();
    EXPECT_EQ(s_Calls, (std::vector<s32>{own, own}));
    EXPECT_EQ(m_Scripts->GetBlueprintScriptIdByName(tile, "Self"), own);
    ASSERT_NE(m_Scripts->GetScript(own), nullptr);
    EXPECT_STREQ(m_Scripts->GetScript(own)->GetName(), "SelfTile07");
    EXPECT_EQ(m_Scripts->GetScriptIdByName("Early"), early);
    const s32 late = m_Scripts->GetScriptIdByName("Late");
    const s32 later = m_Scripts->GetScriptIdByName("Later");
    EXPECT_EQ(std::set<s32>({own, early, late, later}).size(), 4u) << "every script has an id of its own";
    EXPECT_EQ(m_Scripts->GetScriptCount(), 4);
    for (const s32 id : {own, early, late, later})
        EXPECT_LT(id, m_Scripts->GetScriptCount());

    // An id that names nothing any more stays empty when more scripts load.
    s_Calls.clear();
    ASSERT_TRUE(m_Manager->DeleteEntity(tile, false, false));
    LoadAsset(Recorder("Last", "EVERYF INT#9", 4));
    EXPECT_EQ(m_Scripts->GetScript(own), nullptr);
}

TEST_F(ScriptManagerTest, UnloadingKeepsInstancesAndKindTemplatesCloneAlike)
{
    EntityTest::ModuleScript character = EntityTest::Module("C", {Entities::KindOf::KINDOF_AI_PEDESTRIAN});
    AddBlueprint("Walker", {character});
    const u32 walker = Create("Walker", "Bob");
    const u8* asset = LoadAsset(
        Recorder("Global", "EVERYF INT#9", 1) +
        "NAME \"Walk\"\nDEFI INT#5 \"4\"\nCTXTK INT#5\nDEFFP FUNCTION#0 \"Record\"\nDEFI INT#9 \"1\"\n"
        "EVERYF INT#9\nDEFI INT#1 \"7\"\nCODE\nPUSHARG INT#1\nCALL INT#0 FUNCTION#0\n");
    EXPECT_EQ(m_Scripts->GetKindOfTemplateCount(), 1u);
    EXPECT_NE(m_Scripts->GetBlueprintScriptIdByName(walker, "Walk"), -1);
    const u32 second = Create("Walker", "Ann");
    EXPECT_NE(m_Scripts->GetBlueprintScriptIdByName(second, "Walk"), -1);
    EXPECT_EQ(m_Scripts->GetScriptCount(), 3);

    m_Scripts->UnloadScripts(asset, 0);
    EXPECT_EQ(m_Scripts->GetKindOfTemplateCount(), 0u);
    EXPECT_EQ(m_Scripts->GetScriptIdByName("Global"), -1);
    ScriptStep();
    ScriptStep();
    EXPECT_EQ(s_Calls, (std::vector<s32>{7, 7})) << "the instances stay and run";
    // No template any more: a new entity of the kind gets no instance.
    const u32 third = Create("Walker", "Cid");
    EXPECT_EQ(m_Scripts->GetBlueprintScriptIdByName(third, "Walk"), -1);
}

TEST_F(ScriptManagerTest, AnUnloadedScriptsOldIdRunsNothing)
{
    // Script ids are places: the script after an unloaded one keeps its id.
    const u8* first = LoadAsset(Recorder("A", "RUNONCALL", 1));
    LoadAsset(Recorder("B", "RUNONCALL", 2));
    const s32 a = m_Scripts->GetScriptIdByName("A");
    const s32 b = m_Scripts->GetScriptIdByName("B");
    m_Scripts->UnloadScripts(first, 0);
    EXPECT_EQ(m_Scripts->GetScript(a), nullptr);
    EXPECT_EQ(m_Scripts->GetScriptIdByName("B"), b);
    EXPECT_EQ(m_Scripts->GetScriptCount(), 2) << "the empty place is counted";
    s32 none[1] = {};
    EXPECT_FALSE(m_Scripts->ExecuteScript(a, m_Now, none, 0));
    m_Scripts->ActivateScript(a);
    m_Scripts->HaltScriptExecution(a);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_TRUE(m_Scripts->ExecuteScript(b, m_Now, none, 0));
    EXPECT_EQ(s_Calls, (std::vector<s32>{2}));

    m_Scripts->ClearScripts();
    EXPECT_EQ(m_Scripts->GetScriptCount(), 0) << "clearing takes the places back";
}

TEST_F(ScriptManagerTest, ACalleeGetsItsRegistersBackWhenItsCallerGoes)
{
    // The caller waits on a callee that borrowed its register by reference; the
    // caller's asset goes while the callee waits.
    LoadAsset(kWaitingCallee);
    const u8* caller =
        LoadAsset("NAME \"Caller\"\nDEFI INT#9 \"1\"\nEVERYF INT#9\nDEFSCR SCRIPT#0 \"Callee\"\n"
                  "DEFI INT#6 \"6\"\nCODE\nPUSHARG INT#6\nWAITEXEC SCRIPT#0\n");
    ScriptStep();
    ScriptStep();
    ScriptKilnish* callee = m_Scripts->GetScript(m_Scripts->GetScriptIdByName("Callee"));
    ASSERT_NE(callee, nullptr);
    ASSERT_EQ(callee->m_WaitState, SWS_WAITING_MSECS);
    ASSERT_NE(FirstParameterEntry(*callee), callee->m_ParamCopyRegisters[0]);
    ExpectTheCalleeGetsItsOwnRegisterBack(caller, *callee);
}

TEST_F(ScriptManagerTest, ACalleeGetsBackARegisterItsCallerOwnsButHasLentOut)
{
    // The caller's own parameter register is lent to the waiting callee; then
    // the caller itself is called by reference, so its table entry holds a
    // register of its own caller. When the caller goes, the callee must not
    // keep the caller's own register.
    LoadAsset(kWaitingCallee);
    const u8* caller = LoadAsset("NAME \"Caller\"\nRUNONCALL\nPARAM INT#5\nDEFSCR SCRIPT#0 \"Callee\"\n"
                                 "DEFI INT#9 \"0\"\nCODE\nJUMPF (INT#5, INT#9) INT#8\nPUSHARG INT#5\n"
                                 "WAITEXEC SCRIPT#0\nLABEL INT#8\n");
    const s32 callerId = m_Scripts->GetScriptIdByName("Caller");
    s32 value[1] = {7};
    ASSERT_TRUE(m_Scripts->ExecuteScript(callerId, m_Now, value, 1));
    ScriptKilnish* callee = m_Scripts->GetScript(m_Scripts->GetScriptIdByName("Callee"));
    ASSERT_NE(callee, nullptr);
    ASSERT_EQ(callee->m_WaitState, SWS_WAITING_MSECS);

    RegisterSlot outer;
    outer.regType = RT_INT;
    outer.Allocate(1);
    outer.Set(0, 0);
    RegisterSlot* outerArgs[1] = {&outer};
    m_Scripts->ExecuteScript(callerId, m_Now, outerArgs, 1, IT_WAITEXEC);
    ScriptKilnish* callerScript = m_Scripts->GetScript(callerId);
    ASSERT_NE(callerScript, nullptr);
    ASSERT_EQ(FirstParameterEntry(*callerScript), &outer);
    ExpectTheCalleeGetsItsOwnRegisterBack(caller, *callee);
}

TEST_F(ScriptManagerTest, NamesGlobalsAndLiterals)
{
    LoadAsset(Recorder("Twin", "RUNONCALL", 1) + Recorder("Twin", "RUNONCALL", 2));
    EXPECT_EQ(m_Scripts->GetScriptIdByName("Twin"), 0) << "the first of two globals of one name";
    EXPECT_EQ(m_Scripts->GetScriptIdByName("Nobody"), -1);
    EXPECT_EQ(m_Scripts->GetScript(-1), nullptr);
    EXPECT_EQ(m_Scripts->GetScript(2), nullptr);

    EXPECT_EQ(m_Scripts->GetGlobalVariable("Lives"), -1);
    m_Scripts->SetGlobalVariable("Lives", 3);
    EXPECT_EQ(m_Scripts->GetGlobalVariable("Lives"), -1) << "Set never appends";
    m_Scripts->AddGlobalVariable("Lives", 3);
    m_Scripts->AddGlobalVariable("Lives", 4);
    m_Scripts->SetGlobalVariable("LIVES", 5) /* names hash without case */;
    EXPECT_EQ(m_Scripts->GetGlobalVariable("Lives"), 5);

    const s32 red = m_Scripts->RegisterStringLiteral("red");
    const char* text = m_Scripts->GetStringLiteral(red);
    EXPECT_EQ(m_Scripts->RegisterStringLiteral("red"), red);
    EXPECT_NE(m_Scripts->RegisterStringLiteral("RED"), red) << "case-sensitive";
    // Past the reserved room the table grows, and earlier texts stay put.
    for (int i = 0; i < 2000; ++i)
        m_Scripts->RegisterStringLiteral(("bone" + std::to_string(i)).c_str());
    EXPECT_EQ(m_Scripts->GetStringLiteral(red), text);
    EXPECT_STREQ(text, "red");
    EXPECT_STREQ(m_Scripts->GetStringLiteral(-1), "");
    EXPECT_STREQ(m_Scripts->GetStringLiteral(5000), "");
    EXPECT_EQ(m_Scripts->RegisterStringLiteral(nullptr), -1);
}

TEST_F(ScriptManagerTest, AnUnresolvedTemplateStillClonesInstancesThatNeverRun)
{
    // quirk: the template waits for a script that never comes; its instances
    // are made all the same and wait for it too.
    AddBlueprint("Square", {EntityTest::Module("S")});
    const u32 tile = Create("Square", "Tile01");
    LoadAsset(
        SquareTemplate("Lost", "DEFSCR SCRIPT#0 \"Nowhere\"\n", "PUSHARG INT#9\nCALL INT#0 FUNCTION#0\n"));
    const s32 id = m_Scripts->GetBlueprintScriptIdByName(tile, "Lost");
    ASSERT_NE(id, -1);
    ScriptStep();
    ScriptStep();
    s32 none[1] = {};
    EXPECT_FALSE(m_Scripts->ExecuteScript(id, m_Now, none, 0));
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(ScriptManagerTest, AnIdleStepKeepsNoMemory)
{
    // Only what a pass keeps can be seen from here: the free space of the
    // global heap is the same after idle steps.
    std::string asset;
    for (int i = 0; i < 20; ++i)
        asset += Recorder(("Idle" + std::to_string(i)).c_str(), "RUNONCALLASYNC", i);
    LoadAsset(asset);
    ScriptStep();
    u32 before = 0, largest = 0, after = 0;
    KESTRA::GlobalAllocator::GetSingleton().GrabMemInfo(before, largest);
    for (int i = 0; i < 10; ++i)
        ScriptStep();
    KESTRA::GlobalAllocator::GetSingleton().GrabMemInfo(after, largest);
    EXPECT_EQ(before, after);
}

// Elements of four arrays of 65,535: a quarter of a million, the most one
// script may hold.
std::string BigArrays()
{
    return "VARDECL INT#1 \"65535\"\nVARDECL INT#2 \"65535\"\nVARDECL INT#3 \"65535\"\n"
           "VARDECL INT#4 \"65535\"\n";
}

TEST_F(ScriptManagerTest, TheElementsOfAllScriptsAreBoundedAndAClonePastThemIsRefused)
{
    Trace::SetChannels(Trace::kScripts);
    AddBlueprint("Square", {EntityTest::Module("S")});
    LoadAsset("NAME \"Big\"\nDEFBL BLUEPRINT#3 \"Square\"\nCTXTB BLUEPRINT#3\n" + BigArrays() + "CODE\n");
    std::vector<u32> tiles;
    std::vector<s32> instances;
    for (int i = 0; i < 12; ++i)
    {
        tiles.push_back(Create("Square", ("Tile" + std::to_string(i)).c_str()));
        ASSERT_NE(tiles.back(), Entities::kNoEntity) << "the entity is made without its instance";
        instances.push_back(m_Scripts->GetBlueprintScriptIdByName(tiles.back(), "Big"));
    }
    EXPECT_LE(ScriptKilnish::GetElementsHeld(), ScriptKilnish::kMaxHeldElements);
    EXPECT_EQ(std::count(instances.begin(), instances.end(), -1), 5)
        << "the template and seven instances fit";
    EXPECT_EQ(instances[11], -1);
    ASSERT_FALSE(m_Trace.empty());
    EXPECT_NE(m_Trace.back().find("Tile11"), std::string::npos) << m_Trace.back();
    // An instance that goes makes room for the next.
    ASSERT_TRUE(m_Manager->DeleteEntity(tiles[0], false, false));
    const u32 next = Create("Square", "Tile12");
    EXPECT_NE(m_Scripts->GetBlueprintScriptIdByName(next, "Big"), -1);
}

TEST_F(ScriptManagerTest, AScriptWhoseElementsWouldPassTheBoundIsInvalid)
{
    Trace::SetChannels(Trace::kScripts);
    std::string asset;
    for (int i = 0; i < 9; ++i)
        asset += "NAME \"Big" + std::to_string(i) + "\"\n" + BigArrays() + "CODE\n";
    LoadAsset(asset);
    for (int i = 0; i < 9; ++i)
    {
        const ScriptKilnish* script = m_Scripts->GetScript(i);
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->m_Valid, i < 8) << i;
    }
    EXPECT_LE(ScriptKilnish::GetElementsHeld(), ScriptKilnish::kMaxHeldElements);
    ASSERT_FALSE(m_Trace.empty());
    EXPECT_NE(m_Trace[0].find("Big8"), std::string::npos) << m_Trace[0];
    m_Scripts->ClearScripts();
    EXPECT_EQ(ScriptKilnish::GetElementsHeld(), 0u) << "the elements go with their scripts";
}

// A script that does not read whole is said in one line naming it and its
// asset, and stays loaded; the whole scripts before it say nothing.
TEST_F(ScriptManagerTest, ADamagedScriptOrAnEmptyAssetIsSaidInOneLine)
{
    std::vector<u8> bytes;
    std::string error;
    ASSERT_TRUE(AssembleScript(Recorder("Whole", "EVERYF INT#9", 1) + Recorder("Cut", "EVERYF INT#9", 2),
                               bytes, &error))
        << error;
    // The last parameter's length now reaches past the asset's end.
    bytes.pop_back();
    testing::internal::CaptureStderr();
    m_Scripts->LoadScripts(bytes.data(), static_cast<u32>(bytes.size()), "Board.KilnishScript");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "scripts: script \"Cut\" of \"Board.KilnishScript\" is damaged; it runs as far as it was "
                    "read\n");
    ASSERT_NE(m_Scripts->GetScript(1), nullptr);
    EXPECT_FALSE(m_Scripts->GetScript(1)->m_Valid);
    EXPECT_TRUE(m_Scripts->GetScript(0)->m_Valid);

    testing::internal::CaptureStderr();
    m_Scripts->LoadScripts(bytes.data(), 0, "Empty.KilnishScript");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "scripts: \"Empty.KilnishScript\" is empty; it holds no script\n");
}

// Places emptied by instances that went are not kept: after many entities
// came and went, the manager walks its live scripts only, while an old
// instance's id still names nothing and each new instance gets a new id.
TEST_F(ScriptManagerTest, InstancesThatComeAndGoLeaveNoPlacesBehind)
{
    AddBlueprint("Square", {EntityTest::Module("S")});
    LoadAsset("NAME \"Global\"\nCODE\nNOOP\nNAME \"Walk\"\nDEFBL BLUEPRINT#3 \"Square\"\nCTXTB "
              "BLUEPRINT#3\nCODE\n");
    const u32 stays = Create("Square", "Stays");
    const s32 staysId = m_Scripts->GetBlueprintScriptIdByName(stays, "Walk");
    s32 firstId = -1;
    for (int cycle = 0; cycle < 500; ++cycle)
    {
        const u32 tile = Create("Square", "Passing");
        const s32 id = m_Scripts->GetBlueprintScriptIdByName(tile, "Walk");
        ASSERT_NE(id, -1);
        if (cycle == 0)
            firstId = id;
        else
            ASSERT_GT(id, firstId) << "ids are not given again";
        ASSERT_TRUE(m_Manager->DeleteEntity(tile, false, false));
        if (cycle % 100 == 0)
            ScriptStep();
    }
    ScriptStep();
    EXPECT_EQ(m_Scripts->GetHeldSlotCount(), 2u) << "the global and the instance that stays";
    EXPECT_EQ(m_Scripts->GetScript(firstId), nullptr);
    EXPECT_EQ(m_Scripts->GetBlueprintScriptIdByName(stays, "Walk"), staysId);
    EXPECT_NE(m_Scripts->GetScript(staysId), nullptr);
    EXPECT_EQ(m_Scripts->GetScriptCount(), 1 + 1 + 500) << "every place given is counted";
}

// The module's name, and the host it is for the entity framework.
TEST(ManagerScriptKilnish, IsTheEntityFrameworksScriptHost)
{
    ManagerScriptKilnish scripts;
    ASSERT_EQ(scripts.Init(), eCALL_SUCCESS);
    EXPECT_STREQ(scripts.GetpModuleName(), "ManagerScriptKilnish");
    Entities::SetScriptHost(&scripts);
    EXPECT_EQ(&Entities::GetScriptHost(), static_cast<Entities::IScriptHost*>(&scripts));
    Entities::SetScriptHost(nullptr);
    EXPECT_EQ(Entities::GetScriptHost().RegisterStringLiteral("red"), -1) << "the neutral host keeps nothing";
    EXPECT_STREQ(Entities::GetScriptHost().GetStringLiteral(0), "");
}

} // namespace
