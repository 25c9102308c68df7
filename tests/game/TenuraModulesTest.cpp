// The rules engine's entity modules and the board entity's module.
#include <gtest/gtest.h>

#include <memory>

#include "entities/Entity.h"
#include "foundation/core/ElfHash.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/TenuraModules.h"

using namespace Entities;

namespace
{

// Builds the rules engine's modules by hand on a bare entity and checks their script name hashes,
// blueprint kinds, script data access and stepping, then how the board module ties itself to the
// board scene. A module is given its blueprint by pointer and its entity by reference, so the
// tests declare both before it and they outlive it. The Tenura and board scene singletons are
// shared by the whole process, so what a test leaves in them reaches the next one.
std::unique_ptr<Entity> MakeEntity(const char* name)
{
    return std::make_unique<Entity>(SmallString(name, SmallString::STRING_STATIC), 0, nullptr, 0);
}

TEST(TenuraModules, TheScriptDataNamesHashAsTheDataFilesHaveThem)
{
    // Get and Set hashes of a pair differ just in the bits 0x1400: G is 0x47 and S is 0x53, which
    // differ in 0x14, and the two letters after them each shift that up by four bits.
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTenuraDealerGet"), 0x0A264984u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTenuraDealerSet"), 0x0A265D84u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTenuraSimulatorGet"), 0x0BE72144u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTenuraClientGet"), 0x01CF6514u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTenuraBoardGet"), 0x0A6801B4u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleKyvTriggerGet"), 0x0A8AF7E4u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleKyvTriggerSet"), 0x0A8AE3E4u);
}

TEST(TenuraModules, TheBlueprintsSetTheirKinds)
{
    BlueprintModuleTenuraDealer dealer;
    BlueprintModuleTenuraSimulator simulator;
    BlueprintModuleTenuraClient client;
    BlueprintModuleTenuraBoard board;
    EXPECT_EQ(dealer.m_KindOfSpecific, 34);
    EXPECT_EQ(simulator.m_KindOfSpecific, 36);
    EXPECT_EQ(client.m_KindOfSpecific, 33);
    EXPECT_EQ(board.m_KindOfSpecific, 32);
}

TEST(TenuraModules, ScriptsGetNothingOfTheModulesOwnData)
{
    auto entity = MakeEntity("Engine");
    BlueprintModuleTenuraDealer blueprint;
    ModuleTenuraDealer dealer(&blueprint, *entity);
    // A marker value: a refused read must leave the caller's variable as it was.
    s32 value = 7;
    EXPECT_FALSE(
        dealer.GetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleTenuraDealerGet")), 0, value));
    EXPECT_FALSE(
        dealer.SetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleTenuraDealerSet")), 0, 1));
    EXPECT_EQ(value, 7);
    // The base's own data still answers.
    blueprint.m_Seed = 12;
    EXPECT_TRUE(dealer.GetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleBaseGet")), 1, value));
    EXPECT_EQ(value, 12);
}

TEST(TenuraModules, WithoutAGameOrDeactivatedTheEngineModulesTickNothingAndRunAgain)
{
    Tenura* game = Tenura::GetSingleton();
    // Init drops a game an earlier test may have left in the singleton, which the modules would
    // otherwise step.
    ASSERT_EQ(game->Init(), eCALL_SUCCESS);
    auto entity = MakeEntity("Engine");
    BlueprintModuleTenuraDealer dealerPrint;
    BlueprintModuleTenuraSimulator simulatorPrint;
    BlueprintModuleTenuraClient clientPrint;
    ModuleTenuraDealer dealer(&dealerPrint, *entity);
    ModuleTenuraSimulator simulator(&simulatorPrint, *entity);
    ModuleTenuraClient client(&clientPrint, *entity);
    for (bool active : {false, true})
    {
        for (ModuleBase* module : std::initializer_list<ModuleBase*>{&dealer, &simulator, &client})
        {
            module->m_Activated = active;
            // An owed add-to-world hook runs in the module's next step.
            module->m_bNeedToAddToWorld = true;
            EXPECT_EQ(module->Update(cTime()), 0);
            EXPECT_FALSE(module->m_bNeedToAddToWorld);
        }
    }
}

TEST(TenuraModules, TheBoardModuleGivesItsOffsetsAndLeavesTheSceneWhenItGoes)
{
    BlueprintModuleTenuraBoard blueprint;
    blueprint.m_Building1Offset = cVector(1, 0, 0, 0);
    blueprint.m_Building2Offset = cVector(2, 0, 0, 0);
    blueprint.m_Building3Offset = cVector(3, 0, 0, 0);
    blueprint.m_Building4Offset = cVector(4, 0, 0, 0);
    blueprint.m_RimOffset = cVector(0, 5, 0, 0);
    auto entity = MakeEntity("Board");
    cTQGameSceneBoard* scene = cTQGameSceneBoard::GetSingleton();
    {
        // Both modules write the same scene pointer. When the inner one goes, the pointer becomes
        // null and is not handed back to this one, which is still alive.
        ModuleTenuraBoard first(&blueprint, *entity);
        {
            ModuleTenuraBoard board(&blueprint, *entity);
            EXPECT_EQ(scene->mpModuleTenuraBoard, &board); // the last one built wins
            // Each offset's x is its building number, so x tells which one was picked: HOTEL
            // shares building 1's offset, and the out-of-range 6 and -1 give zero.
            const float expected[] = {0, 1, 2, 3, 4, 1, 0, 0};
            const s32 statuses[] = {NOHOUSES, ONEHOUSE, TWOHOUSES, THREEHOUSES, FOURHOUSES, HOTEL, 6, -1};
            for (size_t i = 0; i < std::size(statuses); ++i)
                EXPECT_EQ(board.GetBuildingOffset(statuses[i]).x, expected[i]) << statuses[i];
            EXPECT_EQ(board.GetBuildingOffset(NOHOUSES).y, 0.0f);
            // The rim offset lands in the matrix's translation row when the module is built, so
            // the blueprint must be filled in before that.
            EXPECT_EQ(board.m_RimMatrix.wa.y, 5.0f);
            EXPECT_EQ(board.Update(cTime()), -1);
        }
        EXPECT_EQ(scene->mpModuleTenuraBoard, nullptr); // cleared, not left dangling
    }
    EXPECT_EQ(scene->mpModuleTenuraBoard, nullptr);
}

} // namespace
