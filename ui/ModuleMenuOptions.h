// The options menu (screen 22), one movie with two faces. The options face
// sets the current profile's three volumes (music, sound effects, voice) and
// two switches (tutorial, skip token movement), each change applied at once
// (the volumes straight to the sound engine), and on leaving keeps them (the
// profile saved when anything changed) or goes back to the values it opened
// with. The profile face shows the current profile's name, level, purse,
// online account and twelve statistics. The flow scripts choose the face
// through the two set-up calls. Main thread only.
#pragma once

#include "foundation/services/GameTimer.h"
#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

class cTenuraProfile;

namespace Entities
{

enum KyvOptionCategory : s32
{
    KYV_OPTION_CATEGORY_OPTIONS = 0,
    KYV_OPTION_CATEGORY_PROFILE = 1,
    KYV_OPTION_CATEGORY_NO_PROFILE = 2,
    NUM_KYV_OPTION_CATEGORIES = 3,
};

// The option ids the movie uses.
enum KyvMenuEnum_FE_Options : s32
{
    MENU_FE_OPTIONS_MUSICVOL = 0,
    MENU_FE_OPTIONS_SFXVOL = 1,
    MENU_FE_OPTIONS_MAINVOL = 2, // the voice volume
    MENU_FE_OPTIONS_TUTORIALMODE = 3,
    MENU_FE_OPTIONS_SKIPMOVEMENT = 4,
};

class BlueprintModuleMenuOptions;

class ModuleMenuOptions final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 22;          // UI_SCREEN_OPTIONS
    static constexpr s32 kCancelButton = 44;      // OPTIONS_CANCEL_PRESSED
    static constexpr s32 kEditAccountButton = 58; // MENUMAIN_PROFILE_EDIT_ACCOUNT_BUTTON
    static constexpr u32 kStats = 12;

    ModuleMenuOptions(BlueprintModuleBase* blueprint, Entity& entity);
    [[nodiscard]] static ModuleMenuOptions* GetModule();

    // A player signing in or the profile's memory going (while the screen
    // shows) rebuilds the profile face and opens the movie again.
    bool HandleMessage(const Message& message, u32 sender) override;
    // While the screen shows, the account line follows the profile's
    // registration.
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // "ModuleMenuOptionsGet/Set" 0-4: the five defaults.
    KILNOR_SCRIPT_ACCESS_DECL;

    void InitialSetupOptions();
    void InitialSetupProfile();
    void DefaultSetup();
    void GetOriginalOptionSettings();
    void SetOriginalOptionSettings();
    void SetDefaultOptionSettings();
    void RestoreDefaults() { SetDefaultOptionSettings(); }
    void SetOptionDefaults(u32 sfx, u32 music, u32 vo, bool skipMovement, bool tutorial);
    // option 0-2: a volume (above 100 is 100); any other option is ignored.
    void AudioSliderAdjusted(s32 option, s32 value);
    // option 3 or 4: a switch; any other option is ignored.
    void GameplayAdjusted(s32 option, bool on);
    void ProcessCancelButton();
    void ProcessSaveButton();
    void EditProfileSelected();
    void SetCategory(s32 category);
    void SetIsProfileScreen(bool on);
    void SetGameplayOptions(s32 a, s32 b);
    void SetProfileData();
    void SetAccountData();

    bool m_IsProfileInUse = false;
    bool m_IsAccountRegistered = false;
    u32 m_OriginalSfxVolume = 0;
    u32 m_OriginalMusicVolume = 0;
    u32 m_OriginalVoVolume = 0;
    bool m_OriginalSkipMovement = false;
    bool m_OriginalUseTutorial = false;
    KyvOptionCategory m_CurrentCategory = NUM_KYV_OPTION_CATEGORIES;
    // Set by every change sent or made.
    bool mUpdateChanges = false;
    // Updated while the screen shows; nothing starts it yet.
    GameTimer m_ConnectTimer;
    bool m_DefaultTutorialMode = false;
    bool m_DefaultSkipMovement = false;
    u32 m_DefaultSFXVolume = 0;
    u32 m_DefaultMusicVolume = 0;
    u32 m_DefaultVoVolume = 0;

private:
    // The five values through the adjust operations: sound effects, voice,
    // music, tutorial, skip movement.
    void Apply(u32 sfx, u32 music, u32 vo, bool tutorial, bool skipMovement);
    void SetProfileStats(s32 stat, const char16_t* first, const char16_t* second);
    void SetProfileStats(s32 stat, u32 first, u32 second);
};

class BlueprintModuleMenuOptions final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleMenuOptions() { SetKindOf(KindOf::KINDOF_MENUOPTIONS); }
    KILNOR_MODULE_FACTORY_DECL;

    bool m_DefaultTutorialMode = false;
    bool m_DefaultSkipMovement = false;
    u32 m_DefaultSFXVolume = 50;
    u32 m_DefaultMusicVolume = 50;
    u32 m_DefaultVoVolume = 50;
};

} // namespace Entities

namespace Mirel::UI
{

// The options movie's object, "UIMenuOptions".
class UIMenuOptions final : public KyvExtObject
{
public:
    UIMenuOptions() : KyvExtObject(8) {}
    const char* GetName() override { return "UIMenuOptions"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
