#include <gtest/gtest.h>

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
