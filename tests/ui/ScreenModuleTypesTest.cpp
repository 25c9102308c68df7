// The game screens' module types as start-up registers them: their places in
// the registration units, the blueprints their constructors make, and the
// script data the modules keep to themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "entities/Entity.h"
#include "foundation/core/ElfHash.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModulePauseScreen.h"
#include "ui/ScreenModuleTypes.h"

using namespace Entities;

namespace
{

TEST(ScreenModuleTypes, TheTypesTakeTheirPlacesAndBuildBlueprintsOfTheirKinds)
{
    struct Case
    {
        const char* type;
        u32 unit, order;
        s32 kind;
        const char* scriptData; // the modules' own data names, without Get and Set (null: not checked)
    };
    const Case cases[] = {
        {"BlueprintModuleHudTrade", 1, 14, 22, "ModuleHudTrade"},
        {"BlueprintModuleHud", 7, 11, 150, "ModuleHud"},
        {"BlueprintModulePauseScreen", 7, 13, 72, "ModulePauseScreen"},
        {"BlueprintModulePropertyManagement", 1, 16, 51, "ModulePropertyManagement"},
        {"BlueprintModuleTRCPopup", 4, 17, 78, "ModuleTRCPopup"},
        {"BlueprintModuleControllerChangedPopup", 4, 14, 79, "ModuleControllerChangedPopup"},
        {"BlueprintModuleMenuKeyboard", 5, 13, 29, "ModuleMenuKeyboard"},
        {"BlueprintModuleMenuHouseRules", 4, 15, 28, "ModuleMenuHouseRules"},
        {"BlueprintModuleMenuProfile", 1, 15, 53, "ModuleMenuProfile"},
        {"BlueprintModuleMenuSavedGame", 2, 14, 54, "ModuleMenuSavedGame"},
        {"BlueprintModuleMenuLanguage", 6, 15, 84, "ModuleMenuLanguage"},
        // These two keep script data of their own (their tests read it).
        {"BlueprintModuleMenuOptions", 8, 13, 52, nullptr},
        {"BlueprintModuleMenuBonus", 2, 13, 77, nullptr}};
    for (const Case& c : cases)
    {
        const Registration::ModuleTypeRow* row = nullptr;
        for (const Registration::ModuleTypeRow& r : ScreenModuleTypes())
            if (std::string(r.m_TypeName) == c.type)
                row = &r;
        ASSERT_NE(row, nullptr) << c.type;
        EXPECT_EQ(row->m_Unit, c.unit) << c.type;
        EXPECT_EQ(row->m_Order, c.order) << c.type;
        std::unique_ptr<BlueprintModuleBase> blueprint(row->m_fpConstructor());
        ASSERT_NE(blueprint, nullptr) << c.type;
        EXPECT_EQ(blueprint->m_KindOfSpecific, c.kind) << c.type;

        Entity entity(SmallString("Screen", SmallString::STRING_STATIC), 0, nullptr, 0);
        std::unique_ptr<ModuleBase> module(blueprint->InstantiateModule(entity));
        s32 value = 7;
        if (c.scriptData == nullptr)
            continue;
        const std::string name = c.scriptData;
        EXPECT_FALSE(module->GetKilnishModuleData(
            static_cast<s32>(ELFHASH::BuildHash((name + "Get").c_str())), 0, value));
        EXPECT_FALSE(
            module->SetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash((name + "Set").c_str())), 0, 1));
        EXPECT_EQ(value, 7);
        EXPECT_TRUE(
            module->GetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleBaseGet")), 1, value));
    }
}

} // namespace
