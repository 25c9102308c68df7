// The state-machine and condition natives on the entity modules themselves:
// a creation script builds a real state-machine module, and the conditions
// read real bodies and containers.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "entities/modules/Body/ModuleBody.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "foundation/core/ElfHash.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "tests/script/ScriptManagerWorld.h"

namespace
{

using namespace Script;
using Entities::Entity;
namespace KindOf = Entities::KindOf;

// Puts entities that each carry one module into a live entity world and drives them through the
// natives that scripts use. Make wraps a module in a blueprint of its own and creates an entity
// from it. Call finds a native by name and runs it on register slots that m_Args keeps alive. The
// tests build the entities first, then run a creation script or single natives on them, and check
// the answers or the state left in the module.
class ModuleNativesTest : public ScriptTest::ScriptManagerWorld
{
protected:
    // True makes SetUp register the game's natives; otherwise the registry stays empty and Call
    // finds no handle.
    ModuleNativesTest() : ScriptManagerWorld(true) {}

    u32 Make(const char* name, Entities::BlueprintModuleBase* module)
    {
        auto blueprint = std::make_unique<Entities::Blueprint>(SmallString(name, SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(module);
        Blueprints().AddBlueprint(std::move(blueprint));
        return Create(name, name);
    }
    // Calls a registered native with element 0 of each argument.
    s32 Call(const char* native, std::vector<s32> values)
    {
        // All eight slots exist before their addresses are taken, so m_Args cannot reallocate
        // under the pointers in list. Slots past the given values hold -1.
        m_Args.assign(8, RegisterSlot());
        RegisterSlot* list[8];
        for (std::size_t k = 0; k < 8; ++k)
        {
            m_Args[k].Allocate(1);
            m_Args[k].Set(0, k < values.size() ? values[k] : -1);
            list[k] = &m_Args[k];
        }
        const s32 handle = GetIntrinsicIdByName(native);
        EXPECT_NE(handle, 0) << native;
        return CallIntrinsic(handle, list);
    }
    s32 Id(const char* script) const { return m_Scripts->GetScriptIdByName(script); }

    std::vector<RegisterSlot> m_Args;
};

// The empty CODE section matters when these texts are joined: with it the next NAME starts a new
// script, while a script of declarations alone would take over that name.
std::string Script(const char* name)
{
    return std::string("NAME \"") + name + "\"\nRUNONCALL\nPARAM INT#1\nPARAM INT#2\nCODE\n";
}

TEST_F(ModuleNativesTest, ACreationScriptBuildsTheModulesMachine)
{
    const u32 owner = Make("Runner", new Entities::BlueprintModuleHFStateMachineGeneric());
    LoadAsset(Script("Idle") + Script("Run") + Script("Walk") +
              "NAME \"Create\"\nRUNONCALL\nPARAM INT#1\n"
              "DEFFP FUNCTION#1 \"DefineHFSMGenericState\"\nDEFFP FUNCTION#2 \"DefineHFSMGenericChild\"\n"
              "DEFSCR SCRIPT#0 \"Idle\"\nDEFSCR SCRIPT#1 \"Run\"\nDEFSCR SCRIPT#2 \"Walk\"\nCODE\n"
              "PUSHARG INT#1\nPUSHARG SCRIPT#0\nCALL INT#9 FUNCTION#1\n"
              "PUSHARG INT#1\nPUSHARG SCRIPT#1\nCALL INT#9 FUNCTION#1\n"
              "PUSHARG INT#1\nPUSHARG SCRIPT#1\nPUSHARG SCRIPT#2\nCALL INT#9 FUNCTION#2\n");
    s32 values[1] = {static_cast<s32>(owner)};
    ASSERT_TRUE(m_Scripts->ExecuteScript(Id("Create"), cTime(0u), values, 1));
    auto* module = static_cast<Entities::ModuleHFStateMachineGeneric*>(EntityOf(owner).FindModuleOfType(
        KindOf::KINDOF_HFSTATEMACHINE, Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    ASSERT_NE(module, nullptr);
    // Walk was added as a child of Run, so only Idle and Run count here. Idle, defined first, is
    // the default.
    EXPECT_EQ(module->GetMachine().GetNumberOfStates(), 2);
    EXPECT_EQ(module->GetMachine().GetDefaultStateId(), static_cast<s32>(ELFHASH::BuildHash("Idle")));
    EXPECT_GE(module->FindChildState("Run", "Walk"), 0);
    EXPECT_EQ(Call("IsNamedStateChildMachineDone",
                   {static_cast<s32>(owner), m_Scripts->RegisterStringLiteral("Idle")}),
              1);
}

TEST_F(ModuleNativesTest, ConditionsReadRealBodiesAndContainers)
{
    auto* blueprint = new Entities::BlueprintModuleBodyGeneric();
    blueprint->m_InitialHealth = 40.0f;
    const u32 body = Make("Body", blueprint);
    const u32 carrier = Make("Carrier", new Entities::BlueprintModuleContainGeneric());
    const s32 b = static_cast<s32>(body);
    EXPECT_EQ(Call("IsAlive", {b}), 1);
    // Slots hold s32 values, so the threshold travels as its float bits, 0x3F000000 for 0.5f. A
    // numeric cast would pass 0.
    EXPECT_EQ(Call("IsHealthLessThan", {b, std::bit_cast<s32>(0.5f)}), 1);
    EXPECT_EQ(Call("IsHealthGreaterThan", {b, std::bit_cast<s32>(0.5f)}), 0);
    EXPECT_EQ(Call("IsEntityContainingEntities", {static_cast<s32>(carrier)}), 0);
    auto* contain = static_cast<Entities::ModuleContainGeneric*>(EntityOf(carrier).FindModuleOfType(
        KindOf::KINDOF_CONTAIN, Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    // The same carrier answered 0 before this call; afterwards the link must be visible from both
    // the carrier and the body.
    contain->OnAddToContainer(body, nullptr, -1.0f, false);
    EXPECT_EQ(Call("IsEntityContainingEntities", {static_cast<s32>(carrier)}), 1);
    EXPECT_EQ(Call("IsContainedBy", {b, static_cast<s32>(carrier)}), 1);
}

} // namespace
