// The game screens' module types as start-up registers them: their places in
// the registration units, the blueprints their constructors make, and the
// script data the modules keep to themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "entities/Entity.h"
#include "foundation/core/ElfHash.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModuleKYVScreen.h"
#include "ui/ModulePauseScreen.h"
#include "ui/ScreenModuleTypes.h"

using namespace Entities;

namespace
{

// Names are compared by their text, through std::string, not by pointer. The result points into
// the table ScreenModuleTypes() hands out, so that table has to outlive the call. An unknown name
// gives null, and of two rows with one name the first would win.
const Registration::ModuleTypeRow* FindRow(const char* type)
{
    for (const Registration::ModuleTypeRow& row : ScreenModuleTypes())
        if (std::string(row.m_TypeName) == type)
            return &row;
    return nullptr;
}

TEST(ScreenModuleTypes, TheTypesTakeTheirPlacesAndBuildBlueprintsOfTheirKinds)
{
    struct Case
    {
        const char* type;
        u32 unit, order;
        // Expected m_KindOfSpecific. Where onTheBase is false it is the expected m_KindOfFamily as
        // well.
        s32 kind;
        // Null skips the script data checks for that row, so only its place and kinds are tested.
        const char* scriptData; // the modules' own data names, without Get and Set
        bool onTheBase;         // of the screen base's kind
    };
    // The screen base, the screen stream and the store keep script data of
    // their own (their own tests read it).
    const Case cases[] = {
        {"BlueprintModuleKyvScreenBase", 1, 13, 9, nullptr, true},
        {"BlueprintModuleKYVScreen", 6, 4, 151, nullptr, false},
        {"BlueprintModuleMenuMain", 7, 12, 14, "ModuleMenuMain", true},
        {"BlueprintModulePreGameLandingScreen", 8, 14, 49, "ModulePreGameLandingScreen", false},
        {"BlueprintModuleMenuGameSetup", 3, 13, 74, "ModuleMenuGameSetup", true},
        {"BlueprintModuleMenuStore", 3, 14, 75, nullptr, true},
        {"BlueprintModuleHudTrade", 1, 14, 22, "ModuleHudTrade", false},
        {"BlueprintModuleHud", 7, 11, 150, "ModuleHud", false},
        {"BlueprintModulePauseScreen", 7, 13, 72, "ModulePauseScreen", false},
        {"BlueprintModulePropertyManagement", 1, 16, 51, "ModulePropertyManagement", true},
        {"BlueprintModuleTRCPopup", 4, 17, 78, "ModuleTRCPopup", true},
        {"BlueprintModuleControllerChangedPopup", 4, 14, 79, "ModuleControllerChangedPopup", true},
        {"BlueprintModuleTestOnline", 3, 15, 63, "ModuleTestOnline", false},
        {"BlueprintModuleOnlineLobby", 6, 16, 47, "ModuleOnlineLobby", false},
        {"BlueprintModuleOnlineBrowser", 4, 16, 55, "ModuleOnlineBrowser", true},
        {"BlueprintModuleOnlineLeaderboard", 5, 14, 56, "ModuleOnlineLeaderboard", true},
        {"BlueprintModuleMenuKeyboard", 5, 13, 29, "ModuleMenuKeyboard", false},
        {"BlueprintModuleMenuHouseRules", 4, 15, 28, "ModuleMenuHouseRules", false},
        {"BlueprintModuleMenuProfile", 1, 15, 53, "ModuleMenuProfile", true},
        {"BlueprintModuleMenuSavedGame", 2, 14, 54, "ModuleMenuSavedGame", true},
        {"BlueprintModuleMenuLanguage", 6, 15, 84, "ModuleMenuLanguage", true},
        {"BlueprintModuleHudHQ", 9, 14, 82, "ModuleHudHQ", true},
        {"BlueprintModuleSpeedDie", 2, 15, 76, "ModuleSpeedDie", false},
        {"BlueprintModuleSkellanCard", 3, 12, 13, "ModuleSkellanCard", false},
        // The deed viewer and the auction entity keep script data of their own.
        {"BlueprintModuleAuction", 2, 12, 11, nullptr, false},
        {"BlueprintModuleGameSummary", 6, 14, 80, nullptr, true},
        {"BlueprintModuleHudDeeds", 8, 12, 81, nullptr, true},
        // The options and bonus menus keep script data of their own too.
        {"BlueprintModuleMenuOptions", 8, 13, 52, nullptr, true},
        {"BlueprintModuleMenuBonus", 2, 13, 77, nullptr, true}};
    for (const Case& c : cases)
    {
        const Registration::ModuleTypeRow* row = FindRow(c.type);
        // The assertion ends the whole test at a missing row, since the lines after it read
        // through the pointer.
        ASSERT_NE(row, nullptr) << c.type;
        EXPECT_EQ(row->m_Unit, c.unit) << c.type;
        EXPECT_EQ(row->m_Order, c.order) << c.type;
        // The constructor returns a bare pointer, and the unique_ptr takes ownership so that each
        // blueprint is freed at the end of its round.
        std::unique_ptr<BlueprintModuleBase> blueprint(row->m_fpConstructor());
        ASSERT_NE(blueprint, nullptr) << c.type;
        EXPECT_EQ(blueprint->m_KindOfSpecific, c.kind) << c.type;
        // A type of the screen base shares the base's family and differs only in its specific
        // kind: ModuleMenuMain's blueprint has 14 and KINDOF_KYVSCREENBASE, while ModuleHud's has
        // 150 for both.
        EXPECT_EQ(blueprint->m_KindOfFamily,
                  c.onTheBase ? static_cast<s32>(KindOf::KINDOF_KYVSCREENBASE) : c.kind)
            << c.type;
        if (c.scriptData == nullptr)
            continue;

        // The entity is declared before the module instantiated on it, so the module is destroyed
        // first and never outlives its entity.
        Entity entity(SmallString("Screen", SmallString::STRING_STATIC), 0, nullptr, 0);
        std::unique_ptr<ModuleBase> module(blueprint->InstantiateModule(entity));
        // 7 is a marker: a refused read has to leave the caller's value as it was, which is
        // checked before the read of the base's data may change it.
        s32 value = 7;
        const std::string name = c.scriptData;
        // The script reaches data by the ELF hash of its name, so the row of ModuleHud asks for
        // "ModuleHudGet" and then "ModuleHudSet". Both must be answered with false.
        EXPECT_FALSE(module->GetKilnishModuleData(
            static_cast<s32>(ELFHASH::BuildHash((name + "Get").c_str())), 0, value));
        EXPECT_FALSE(
            module->SetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash((name + "Set").c_str())), 0, 1));
        EXPECT_EQ(value, 7);
        // The same module still answers the data of its base, so the refusals above concern its
        // own names and are not a module that answers nothing.
        EXPECT_TRUE(
            module->GetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleBaseGet")), 1, value));
    }
}

TEST(ScreenModuleTypes, TheScreenStreamNamesNoScreenUntilItsDataDoes)
{
    // The row types its constructor as giving a BlueprintModuleBase. The static_cast below rests
    // on this row making a BlueprintModuleKYVScreen.
    std::unique_ptr<BlueprintModuleBase> stream(FindRow("BlueprintModuleKYVScreen")->m_fpConstructor());
    EXPECT_EQ(static_cast<BlueprintModuleKYVScreen*>(stream.get())->m_ScreenID,
              BlueprintModuleKYVScreen::kNoScreen);
}

} // namespace
