#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "audio/MirelAudioManager.h"
#include "entities/HandlerBlueprintAsset.h"
#include "entities/modules/Sound/ModuleSoundObject.h"
#include "platform/sound/SoundEngine.h"
#include "tests/entities/BlueprintFileWriter.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;

class SoundObjectTest : public World
{
};

// A world with the sound glue started on the null output and one sound-object
// entity of the given settings, its module not yet added to the world.
class SoundObjectPlay : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        ASSERT_EQ(m_Glue.Init(), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        m_Manager.reset();
        (void)m_Glue.DeInit();
        SNDTestReset();
        World::TearDown();
    }
    ModuleSoundObject& Make(const char* start, u32 maxDelay, s32 frequency = -1)
    {
        auto* blueprint = new BlueprintModuleSoundObject;
        blueprint->m_InitSoundEventName = start;
        blueprint->m_DeInitSoundEventName = "Gone";
        blueprint->m_MaxDelayUntilSoundTrigger = maxDelay;
        blueprint->m_UpdateFrequency = frequency;
        const std::string name = "Speaker" + std::to_string(m_Count++);
        AddBlueprint(name.c_str(), {blueprint});
        m_Id = Create(name.c_str(), name.c_str(), cVector(1, 2, 3));
        // The tests add the module to the world themselves.
        auto* module = ModuleOf<ModuleSoundObject>(m_Id, KindOf::KINDOF_SOUNDOBJECT);
        module->m_bNeedToAddToWorld = false;
        return *module;
    }
    [[nodiscard]] u32 Posts(const char* event) const { return SNDTestCountPosts(event, m_Id); }
    [[nodiscard]] SNDVector Position() const
    {
        SNDVector position{}, orientation{};
        EXPECT_TRUE(SNDTestGetPosition(m_Id, &position, &orientation));
        return position;
    }

    MirelAudioManager m_Glue;
    u32 m_Id = 0;
    s32 m_Count = 0;
};

// The start sound's delay k (0 to MaxDelayUntilSoundTrigger) plays it inside
// the add to the world for k = 0 and in the (k + 1)-th activated update
// otherwise, the first k updates only counting down; every delay turns up.
TEST_F(SoundObjectPlay, TheStartSoundWaitsItsRandomDelayInUpdates)
{
    bool seen[6] = {};
    for (s32 round = 0; round < 60; ++round)
    {
        ModuleSoundObject& sound = Make("Hello", 5);
        sound.OnAddToWorld();
        const s32 k = sound.GetFramesUntilSoundTrigger();
        ASSERT_GE(k, -1);
        ASSERT_LE(k, 5);
        seen[k < 0 ? 0 : k] = true;
        EXPECT_EQ(Posts("Hello"), k < 0 ? 1u : 0u) << "delay " << k;
        for (s32 i = 0; i < k; ++i)
        {
            EXPECT_EQ(sound.Update(KESTRA::Clocks::m_GameClock[0]), -1) << "the update frequency";
            EXPECT_EQ(Posts("Hello"), 0u) << "counting down, update " << i + 1;
        }
        (void)sound.Update(KESTRA::Clocks::m_GameClock[0]);
        EXPECT_EQ(Posts("Hello"), 1u) << "delay " << k;
        (void)sound.Update(KESTRA::Clocks::m_GameClock[0]);
        EXPECT_EQ(Posts("Hello"), 1u) << "played once";
        m_Manager->DeleteEntity(m_Id, false, false);
    }
    for (s32 k = 0; k <= 5; ++k)
        EXPECT_TRUE(seen[k]) << "delay " << k;
}

// A zero largest delay always plays at once; a deactivated module neither
// counts down nor places its object; no start sound means none is due; leaving
// the world posts the end sound.
TEST_F(SoundObjectPlay, ZeroDelayPlaysAtOnceAndLeavingPostsTheEndSound)
{
    ModuleSoundObject& now = Make("Hello", 0);
    now.OnAddToWorld();
    EXPECT_EQ(Posts("Hello"), 1u);
    EntityOf(m_Id).OnRemoveFromWorld(false);
    EXPECT_EQ(Posts("Gone"), 1u);
    EXPECT_EQ(now.GetFramesUntilSoundTrigger(), -1);

    ModuleSoundObject* later = nullptr;
    for (s32 round = 0; later == nullptr && round < 60; ++round)
    {
        ModuleSoundObject& sound = Make("Hello", 5);
        sound.OnAddToWorld();
        if (sound.GetFramesUntilSoundTrigger() == 1)
            later = &sound;
    }
    ASSERT_NE(later, nullptr);
    later->Deactivate();
    for (int i = 0; i < 4; ++i)
        (void)later->Update(KESTRA::Clocks::m_GameClock[0]);
    EXPECT_EQ(later->GetFramesUntilSoundTrigger(), 1) << "no count while deactivated";
    EXPECT_EQ(Posts("Hello"), 0u);

    ModuleSoundObject& silent = Make("", 5);
    silent.OnAddToWorld();
    EXPECT_EQ(silent.GetFramesUntilSoundTrigger(), -1);
}

// A module that does not update moves its object only for an offset longer
// than 0.1; one that updates always; an update places the object at the entity.
// (The glue hands the engine its own axes, so distances are compared.)
TEST_F(SoundObjectPlay, TheObjectMovesForAnOffsetOrAnUpdatingModule)
{
    const auto distance = [](const SNDVector& a, const SNDVector& b)
    { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); };
    ModuleSoundObject& sleeper = Make("", 5);
    sleeper.OnAddToWorld();
    (void)sleeper.Update(KESTRA::Clocks::m_GameClock[0]);
    const SNDVector atEntity = Position();
    sleeper.UpdateObjectPositionIfNeeded(cVector(0, 0, 0));
    EXPECT_FLOAT_EQ(distance(Position(), atEntity), 0.0f) << "unchanged";
    sleeper.UpdateObjectPositionIfNeeded(cVector(0.2f, 0, 0));
    EXPECT_NEAR(distance(Position(), atEntity), 0.2f, 1e-5f);

    ModuleSoundObject& updater = Make("", 5, 2);
    updater.OnAddToWorld();
    updater.UpdateObjectPositionIfNeeded(cVector(0, 0, 0.05f));
    EXPECT_NEAR(distance(Position(), atEntity), 0.05f, 1e-5f) << "an updating module always moves it";
    EXPECT_EQ(updater.Update(KESTRA::Clocks::m_GameClock[0]), 2) << "the update frequency";
    EXPECT_NEAR(distance(Position(), atEntity), 0.0f, 1e-5f);
}

// Re-adding the entity stops its sounds and registers its object afresh under
// the entity's name.
TEST_F(SoundObjectPlay, ReAddingStopsTheSoundsAndRegistersAfresh)
{
    ModuleSoundObject& sound = Make("", 5);
    sound.OnAddToWorld();
    SNDTestClearLog();
    sound.OnAddToWorld();
    const std::vector<std::string> log = SNDTestGetLog();
    const std::string id = std::to_string(m_Id);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "StopAll " + id);
    EXPECT_EQ(log[1].rfind("UnregisterObject " + id, 0), 0u) << log[1];
    EXPECT_EQ(log[2].rfind("RegisterObject " + id + " name=Speaker0", 0), 0u) << log[2];
}

// Scripts read and write the four settings; names travel as string literals.
TEST_F(SoundObjectPlay, ScriptsReadAndWriteTheSettings)
{
    ModuleSoundObject& sound = Make("Hello", 5, 7);
    const s32 get = Hash("ModuleSoundObjectGet"), set = Hash("ModuleSoundObjectSet");
    s32 value = 0;
    ASSERT_TRUE(sound.GetKilnishModuleData(get, 0, value));
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(sound.GetKilnishModuleData(get, 1, value));
    EXPECT_EQ(m_Scripts.GetStringLiteral(value), std::string("Hello"));
    ASSERT_TRUE(sound.SetKilnishModuleData(set, 2, m_Scripts.RegisterStringLiteral("Bye")));
    EXPECT_EQ(sound.m_DeInitSoundEventName, "Bye");
    ASSERT_TRUE(sound.SetKilnishModuleData(set, 3, 2));
    ASSERT_TRUE(sound.GetKilnishModuleData(get, 3, value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(sound.GetKilnishModuleData(get, 4, value));
    EXPECT_FALSE(sound.SetKilnishModuleData(set, 4, 0));
    EXPECT_FALSE(sound.GetKilnishModuleData(set, 0, value)) << "the Set table is not read";
}

// A blueprint file's sound object: the type is found by its name, its four
// settings load over their defaults and an entity of it has the module.
TEST_F(SoundObjectTest, ASoundObjectLoadsFromABlueprintFile)
{
    const InfoBlueprintModule* info =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleSoundObject"));
    ASSERT_NE(info, nullptr);
    const char* names[] = {"InitialActivated",
                           "Seed",
                           "StringSeed",
                           "UpdateFrequency",
                           "InitSoundEventName",
                           "DeInitSoundEventName",
                           "MaxDelayUntilSoundTrigger"};
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_STREQ(info->m_pMetaVars[i].m_VarName, names[i]);
    EXPECT_EQ(info->m_pMetaVars[std::size(names)].m_HashName, 0u) << "the end row";

    using namespace BlueprintWrite;
    Image file = Blup("Speaker", {},
                      {{"BlueprintModuleSoundObject", 1, {Record("UpdateFrequency", "S32", Words({3}))}}});
    ASSERT_TRUE(g_HandlerBlueprintAsset.Init(file.data(), u32(file.size()), nullptr));
    Blueprint* blueprint = m_Manager->GetBlueprintManager()->GetBlueprintByName("Speaker");
    ASSERT_NE(blueprint, nullptr);
    ASSERT_EQ(blueprint->GetBlueprintModuleVector().size(), 1u);
    auto* sound = dynamic_cast<BlueprintModuleSoundObject*>(blueprint->GetBlueprintModuleVector()[0]);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_UpdateFrequency, 3);
    EXPECT_EQ(sound->m_MaxDelayUntilSoundTrigger, 5u) << "unset settings keep their defaults";
    EXPECT_TRUE(sound->m_InitSoundEventName.empty());

    const u32 id = Create("Speaker", "Speaker_A");
    EXPECT_NE(ModuleOf<ModuleSoundObject>(id, KindOf::KINDOF_SOUNDOBJECT), nullptr);
    m_Manager->DeleteEntity(id, false, false);
    EXPECT_TRUE(g_HandlerBlueprintAsset.DeInit(file.data(), 0, nullptr));
}

// The entity's sound object is registered with the glue while the entity is in
// the world and again when it plays out of it; it goes with the module, so a
// deleted entity leaves no object behind whatever its state.
TEST_F(SoundObjectTest, TheSoundObjectIsRegisteredWhileNeededAndGoesWithTheModule)
{
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    MirelAudioManager glue;
    ASSERT_EQ(glue.Init(), eCALL_SUCCESS);
    AddBlueprint("Speaker", {new BlueprintModuleSoundObject});
    const u32 id = Create("Speaker", "Speaker_A");
    Step();
    // Only a registered object takes a position.
    const auto registered = [id] { return SNDSetPosition(id, {}, {}) == SND_SUCCESS; };
    EXPECT_TRUE(registered()) << "in the world";

    EntityOf(id).OnRemoveFromWorld(false);
    EXPECT_FALSE(registered()) << "out of the world";
    (void)ModuleOf<ModuleSoundObject>(id, KindOf::KINDOF_SOUNDOBJECT)->PlaySoundEvent("Anything");
    EXPECT_TRUE(registered()) << "placed to play";

    m_Manager->DeleteEntity(id, false, false);
    EXPECT_FALSE(registered()) << "deleted out of the world";
    (void)glue.DeInit();
    SNDTestReset();
}

} // namespace
