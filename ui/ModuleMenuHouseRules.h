// The house-rules menu (screen 15): the player changes every rule of a rule
// set on four pages (game start, game play, board and properties, game end)
// and saves the result under a name of up to nine characters as one of the
// current profile's thirteen custom rule sets (6 to 18).
//
// The movie holds the values while the player edits. The module fills the
// movie's money lists and a set's values, names the set through the
// on-screen keyboard and writes a page's values into the profile's current
// rule set when the movie hands them over. A page whose values the profile's
// own check of a rule set refuses (an option outside its list, a hotel level
// outside 1-5, a negative charge) is not stored: stored, it would cost the
// whole profile at its next load.
//
// The movie's object, UIMenuHouseRules, reaches the module through
// GetModule() (nothing happens when there is none). Main thread only.
#pragma once

#include <array>
#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "rules/state/TenuraProfile.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleMenuHouseRules final : public ModuleBase
{
public:
    static constexpr s32 kScreenId = 15;     // UI_SCREEN_MENUHOUSERULES
    static constexpr s32 kAcceptButton = 18; // MENUHOUSERULES_ACCEPTBUTTON
    static constexpr s32 kBackButton = 19;   // MENUHOUSERULES_BACKBUTTON
    static constexpr u32 kNameCharacters = 9;
    static constexpr u32 kStartValues = 5;
    static constexpr u32 kPlayValues = 9;
    static constexpr u32 kBoardValues = 9;
    static constexpr u32 kEndValues = 5;

    ModuleMenuHouseRules(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleMenuHouseRules() override;
    [[nodiscard]] static ModuleMenuHouseRules* GetModule() { return s_pModule; }

    // MESSAGE_LAUNCH_MENUHOUSERULES opens the menu; MESSAGE_KYV_WIDEKEYBOARD_RETURN
    // brings the set's name.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // "ModuleMenuHouseRulesGet/Set" answer nothing.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    void OpenHouseRulesScreen(s32 screen);
    void CloseHouseRulesScreen();
    // The four pages of rule set index (0 to 19; another index: set 0).
    void GetCustomRules(s32 index);
    void GetMoneyValues();
    // A page's values, by position, into the profile's current rule set;
    // false when the set would not pass the profile's check (nothing is
    // stored then). Page 0 also gives the current saved game's four players
    // the new start cash.
    bool SetGameStartHouseRules(const std::array<s32, kStartValues>& values);
    bool SetGamePlayHouseRules(const std::array<s32, kPlayValues>& values);
    bool SetBoardPropertyHouseRules(const std::array<s32, kBoardValues>& values);
    bool SetGameEndHouseRules(const std::array<s32, kEndValues>& values);
    // The player saves: the keyboard opens for the set's name.
    void NameCustomHouseRules();
    // The player leaves, saving (non-zero) or not.
    void ExitHouseRules(s32 save);
    // The movie finished closing: the exit's button is queued.
    void ScreenIsClosed();

    bool m_IsActive = false;
    s32 m_CloseScreenButton = 0;
    std::string customHouseRulesName;
    bool m_Exiting = false;
    bool m_NamingRules = false;

private:
    void NameReturned(const std::u16string& typed, bool aborted);

    static inline ModuleMenuHouseRules* s_pModule = nullptr;
};

class BlueprintModuleMenuHouseRules final : public BlueprintModuleBase
{
public:
    BlueprintModuleMenuHouseRules() { SetKindOf(KindOf::KINDOF_MENUHOUSERULES); }
    ModuleBase* InstantiateModule(Entity& entity) override;
    static BlueprintModuleBase* Construct();
};

} // namespace Entities

namespace Mirel::UI
{

// The house-rules movie's object, "UIMenuHouseRules".
class UIMenuHouseRules final : public KyvExtObject
{
public:
    UIMenuHouseRules() : KyvExtObject(10) {}
    const char* GetName() override { return "UIMenuHouseRules"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
