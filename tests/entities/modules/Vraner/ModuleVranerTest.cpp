/*
 * Checks a module that publishes a value, a tint and a use-tint flag as named variables on a
 * model's node. Place() builds an entity from an edited blueprint, and Read() looks at the node
 * from outside through a reader of its own, so the tests see what a consumer would see and not
 * just the module's fields. Changes arrive by direct setters or by messages sent to the entity.
 * The variable store is brought up after the world and taken down only after the entities are
 * gone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "entities/modules/Vraner/ModuleVraner.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

namespace
{

using namespace ModuleTest;
namespace Msg = KilnorMessage;

// Fixture that adds the small-block allocator and the variable store to the world. Both draw on
// m_Heap, which as a member outlives TearDown().
class Vraners : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // The allocator comes up before the store's PreInit() and goes down after its
        // PostDeInit().
        ASSERT_TRUE(TarskSmallAlloc::Init(&m_Heap, 65536, 4096));
        ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&m_Heap), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        // Destroying the manager destroys the entities and their modules, which must give up their
        // writers. This has to come first: the check below expects an empty root, and the store is
        // shut down right after it.
        m_Manager.reset();
        EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr) << "the writers went with their modules";
        cPruvoModule::GetSingleton()->PostDeInit();
        TarskSmallAlloc::DeInit();
        World::TearDown();
    }
    // Fills in a name, seed and model id that suit most tests, then lets the caller override any
    // of them before the entity is created. The counter gives each blueprint its own name, Sign0,
    // Sign1 and so on, so one test can place several.
    ModuleVraner& Place(const std::function<void(BlueprintModuleVraner&)>& edit)
    {
        auto* blueprint = static_cast<BlueprintModuleVraner*>(BlueprintModuleVraner::Construct());
        blueprint->m_VarName = "Glow";
        blueprint->m_Seed = 7;
        blueprint->m_ModelId.m_Data[0] = 0xABCDu;
        edit(*blueprint);
        const std::string name = "Sign" + std::to_string(m_Placed++);
        AddBlueprint(name.c_str(), {blueprint});
        // Overwritten by the next Place(); a test with two modules has to copy the id in between.
        m_Id = Create(name.c_str(), name.c_str());
        return *ModuleOf<ModuleVraner>(m_Id, KindOf::KINDOF_VRANER);
    }
    // The newest value of a "U32" variable of the module's node; -1 when it
    // has none.
    s64 Read(const ModuleVraner& module, const std::string& variable)
    {
        // The reader is opened and updated at the current game time and lives for this one call,
        // so no earlier value can linger in it.
        const cTime now = KESTRA::Clocks::GetActiveGameClock();
        cPruvoReader* reader = PRUVO::ReaderCreate(nullptr, module.BuildNodeName().c_str(), variable.c_str(),
                                                   "U32", now, sizeof(u32));
        u32 value = 0;
        const bool read = reader != nullptr && PRUVO::ReaderUpdate(reader, &value, now);
        PRUVO::ReaderDestroy(reader, now);
        // The wider signed type keeps "no value" apart from every real one: a tint of 0xFFFFFFFF
        // comes back as 4294967295 and not as -1.
        return read ? static_cast<s64>(value) : -1;
    }
    // Hands the message straight to one entity and returns its answer, which is how the tests tell
    // a handled message from a refused one.
    bool Send(u32 id, const Message& message) { return EntityOf(id).HandleMessage(message, kNoEntity); }
    // Same payload as Tint(), a variable name and a number; only the message id tells the module
    // which of the two is meant.
    static MessageGeneric<VariableData, Msg::MESSAGE_VRANER_STATE_CHANGE> State(const char* name, u32 value)
    {
        return MessageGeneric<VariableData, Msg::MESSAGE_VRANER_STATE_CHANGE>(VariableData{name, value});
    }
    static MessageGeneric<VariableData, Msg::MESSAGE_VRANER_RGBATINT> Tint(const char* name, u32 rgba)
    {
        return MessageGeneric<VariableData, Msg::MESSAGE_VRANER_RGBATINT>(VariableData{name, rgba});
    }

    PruvoTest::HostAllocator m_Heap;
    u32 m_Id = kNoEntity;
    u32 m_Placed = 0;
};

// The three variables stand on the model's node, the seed in its name unless
// the blueprint binds without it, and hold the blueprint's settings.
TEST_F(Vraners, TheVariablesStandOnTheModelsNodeWithTheBlueprintsSettings)
{
    ModuleVraner& sign = Place(
        [](BlueprintModuleVraner& b)
        {
            b.m_Value = 3;
            b.m_RGBATint = 0x11223344u;
            b.m_UseRGBATint = true;
        });
    char node[128];
    // The node name is built from the blueprint name, the entity's identity, the seed and the
    // model id, each number as eight hex digits. Seed 7 gives 00000007 and model 0xABCD gives
    // 0000abcd.
    std::snprintf(node, sizeof(node), "%s//%08x//00000007//0000abcd", EntityOf(m_Id).GetBlueprintName(),
                  EntityOf(m_Id).GetObjectIdentity());
    EXPECT_EQ(sign.BuildNodeName(), node);
    EXPECT_EQ(Read(sign, "Glow"), 3);
    EXPECT_EQ(Read(sign, "GlowRGBATint"), 0x11223344);
    EXPECT_EQ(Read(sign, "GlowUseRGBATint"), 1);

    // This one also shows the defaults: value 0, all tint bits set, and the tint not in use.
    ModuleVraner& unseeded = Place([](BlueprintModuleVraner& b) { b.m_BindToModelUsingSeed = false; });
    EXPECT_NE(unseeded.BuildNodeName().find("//00000000//0000abcd"), std::string::npos);
    EXPECT_EQ(Read(unseeded, "Glow"), 0);
    EXPECT_EQ(Read(unseeded, "GlowRGBATint"), 0xFFFFFFFF);
    EXPECT_EQ(Read(unseeded, "GlowUseRGBATint"), 0);

    // Renaming carries the current value and tint over to the new variables; nothing is set again
    // here.
    sign.SetVranerVarName("Pulse");
    EXPECT_EQ(Read(sign, "Pulse"), 3);
    EXPECT_EQ(Read(sign, "PulseRGBATint"), 0x11223344);
    sign.SetVranerVarName("");
    // The module still stores the 9 although there is no variable to publish it in.
    sign.SetVranerValue(9);
    EXPECT_EQ(sign.GetVranerValue(), 9u);
    EXPECT_EQ(Read(sign, "Pulse"), -1) << "no value writer for an empty name";
    sign.SetVranerRGBATint(0x55u, false);
    EXPECT_EQ(Read(sign, "PulseRGBATint"), 0x55) << "the tint writers stay";
}

// A state or tint message naming the module's variable, or a seeded tint
// with its seed, changes it and is answered true; others are answered false
// and change nothing; an inactive module swallows everything.
TEST_F(Vraners, MessagesNamingTheVariableOrTheSeedChangeIt)
{
    // Both modules use the variable name "Glow" and differ in their seeds, 7 and 8, so a seeded
    // message can pick out one of them.
    ModuleVraner& sign = Place([](BlueprintModuleVraner&) {});
    const u32 signId = m_Id;
    ModuleVraner& other = Place([](BlueprintModuleVraner& b) { b.m_Seed = 8; });
    const u32 otherId = m_Id;

    EXPECT_FALSE(Send(signId, State("Dim", 4)));
    // A null name is a valid input that matches nothing.
    EXPECT_FALSE(Send(signId, State(nullptr, 4)));
    EXPECT_EQ(Read(sign, "Glow"), 0);
    EXPECT_TRUE(Send(signId, State("Glow", 4)));
    EXPECT_EQ(Read(sign, "Glow"), 4);

    EXPECT_TRUE(Send(signId, Tint("Glow", 0x80FF00FFu)));
    EXPECT_EQ(Read(sign, "GlowRGBATint"), 0x80FF00FF);
    // The flag was 0 by default, so a tint message also switches the tint on.
    EXPECT_EQ(Read(sign, "GlowUseRGBATint"), 1);

    using Seeded = MessageGeneric<std::pair<s32, u32>, Msg::MESSAGE_VRANER_RGBATINT_SEED>;
    EXPECT_TRUE(Send(otherId, Seeded({8, 0x12u})));
    // The same message that module 8 accepted is refused by module 7, whose tint stays as the
    // named message left it.
    EXPECT_FALSE(Send(signId, Seeded({8, 0x12u})));
    EXPECT_EQ(other.GetVranerRGBATint(), 0x12u);
    EXPECT_EQ(sign.GetVranerRGBATint(), 0x80FF00FFu);
    EXPECT_FALSE(Send(signId, MessageGenericNoData<Msg::MESSAGE_VRANER_STATE_CHANGE>())) << "no payload";

    sign.Deactivate();
    // Answered true, yet the value stays 4 and does not become 6.
    EXPECT_TRUE(Send(signId, State("Glow", 6)));
    EXPECT_EQ(sign.GetVranerValue(), 4u);
}

TEST_F(Vraners, ScriptsReadTheBlueprintValues)
{
    // A negative value shows that scripts get the number back with its sign, although the setter
    // and the messages treat it as unsigned.
    ModuleVraner& sign = Place([](BlueprintModuleVraner& b) { b.m_Value = -2; });
    const s32 table = Hash("ModuleVranerGet");
    s32 value = 0;
    ASSERT_TRUE(sign.GetKilnishModuleData(table, Index("ModuleVranerGet", "VarName"), value));
    EXPECT_STREQ(m_Scripts.GetStringLiteral(value), "Glow");
    ASSERT_TRUE(sign.GetKilnishModuleData(table, Index("ModuleVranerGet", "Value"), value));
    EXPECT_EQ(value, -2);
    ASSERT_TRUE(sign.GetKilnishModuleData(table, Index("ModuleVranerGet", "BindToModelUsingSeed"), value));
    EXPECT_EQ(value, 1);
    // The model id is not offered as a single integer, so the read is refused.
    EXPECT_FALSE(sign.GetKilnishModuleData(table, Index("ModuleVranerGet", "ModelId"), value));
}

} // namespace
