#include <gtest/gtest.h>

#include <iterator>

#include "entities/HandlerBlueprintAsset.h"
#include "entities/modules/Sound/ModuleSoundObject.h"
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

} // namespace
