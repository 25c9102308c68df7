/*
 * Runs the screen that shows either the game options or the profile's statistics. Changes from the
 * movie go at once into the current profile, and volumes also into the audio manager.
 * InitialSetupOptions therefore first copies the profile's settings into the m_Original fields:
 * cancelling writes that copy back, and saving compares with it to decide whether an auto-save
 * starts. m_CurrentCategory tells cancel and save which view is open, so one of the two
 * InitialSetup methods has to run before them. The natives at the end find the module by its
 * screen number and do nothing to it when there is none.
 */
#include "ui/ModuleMenuOptions.h"

#include <cstdio>
#include <string>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "rules/state/Money.h"
#include "rules/state/TenuraProfileManager.h"
#include "text/StringManager.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;
using Volume = ManagerTenuraAudio::OptionVolume;

constexpr s32 kScreen = ModuleMenuOptions::kScreenId;

// The profile the profile manager answers as current (null without one).
cTenuraProfile* Profile()
{
    TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
    return profiles != nullptr ? profiles->GetSlot() : nullptr;
}

// Volumes pass through here both when read from the profile and when written. Some pass twice, in
// Apply and again in AudioSliderAdjusted, so holding an already held value has to leave it
// unchanged.
u32 HeldVolume(u32 volume)
{
    return ManagerTenuraAudio::HeldOptionVolume(volume);
}

// Rebuilds a signed amount from two unsigned halves, where a wrap count of 1 means no wrap. Wraps
// 1 with money 1500 gives 1500; wraps 0 with money 4294966796 gives -500; wraps 2 with money 5
// gives 4294967301. The widening to s64 comes before the subtraction, since 0 - 1 in u32 would
// become 4294967295.
s64 Purse(const cTenuraProfile& profile)
{
    u32 wraps = 0;
    u32 money = 0;
    profile.GetTenuraMoney(&wraps, &money);
    return (static_cast<s64>(wraps) - 1) * (s64{1} << 32) + money;
}

// Money in the current language (the game's sign with gameSign, where the
// language's would be another), held to the 32-bit range.
std::u16string Money(s64 amount, bool gameSign = false)
{
    // Saturating keeps a huge amount at the limit where a plain cast could wrap: a purse of
    // 4294967301 shows as 2147483647, not as 5.
    return ManagerTenuraKyv::FormatMoney(Tenz::SaturateS32(amount), nullptr, false, gameSign);
}

// The s64 parameter takes a signed or unsigned 32-bit total with its value intact before it is
// saturated.
std::u16string Count(s64 count)
{
    return ManagerTenuraKyv::FormatNumbers(Tenz::SaturateS32(count), nullptr);
}

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleMenuOptions, ModuleMenuOptions)

ModuleMenuOptions::ModuleMenuOptions(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    // The cast is unchecked and rests on the factory line above, which pairs this module with its
    // own blueprint type.
    const auto* defaults = static_cast<const BlueprintModuleMenuOptions*>(blueprint);
    // The defaults are copied, so a script that changes them through SetKilnishModuleData alters
    // this module and not the blueprint.
    m_DefaultTutorialMode = defaults->m_DefaultTutorialMode;
    m_DefaultSkipMovement = defaults->m_DefaultSkipMovement;
    m_DefaultSFXVolume = defaults->m_DefaultSFXVolume;
    m_DefaultMusicVolume = defaults->m_DefaultMusicVolume;
    m_DefaultVoVolume = defaults->m_DefaultVoVolume;
    SetUiScreen(kScreenId);
}

ModuleMenuOptions* ModuleMenuOptions::GetModule()
{
    return dynamic_cast<ModuleMenuOptions*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

void ModuleMenuOptions::LoadPostProcess()
{
    ModuleKyvScreenBase::LoadPostProcess();
    // These are the two ids HandleMessage tests for, and the two places have to agree.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PLAYER_SIGNIN, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_MU_PULLED, this);
}

bool ModuleMenuOptions::HandleMessage(const Message& message, u32 sender)
{
    static_cast<void>(ModuleKyvScreenBase::HandleMessage(message, sender));
    const s32 id = message.GetId();
    // Both messages are ignored while the screen is not up. Otherwise the screen ends on the
    // profile view or the no-profile category, whichever view was open before, and the data is
    // sent ahead of OpenScreen.
    if ((id == KilnorMessage::MESSAGE_PLAYER_SIGNIN || id == KilnorMessage::MESSAGE_MU_PULLED) &&
        IsActivated() && IsScreenShowing())
    {
        InitialSetupProfile();
        CallKyvFunctionNoArg("OpenScreen");
    }
    return true;
}

s32 ModuleMenuOptions::Update(const cTime& time)
{
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    if (IsActivated() && IsScreenShowing())
    {
        m_ConnectTimer.Update();
        const cTenuraProfile* profile = Profile();
        const bool registered = profile != nullptr && profile->IsJxAccountRegistered();
        // Comparing with the last known state sends the account data only on a change, not on each
        // update. A missing profile counts as unregistered.
        if (registered != m_IsAccountRegistered)
        {
            m_IsAccountRegistered = registered;
            SetAccountData();
        }
    }
    // No frames are slept between updates, so a change of registration shows without delay.
    return 0;
}

bool ModuleMenuOptions::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    // Other script types belong to the base class. The attribute numbers 0 to 4 mean the same
    // fields in the setter, so both switches change together; an unknown number answers false and
    // leaves out untouched.
    if (!ScreenModules::IsOwnScriptData(typeHash, "ModuleMenuOptionsGet"))
        return ModuleKyvScreenBase::GetKilnishModuleData(typeHash, attribute, out);
    switch (attribute)
    {
    case 0:
        out = m_DefaultTutorialMode ? 1 : 0;
        return true;
    case 1:
        out = m_DefaultSkipMovement ? 1 : 0;
        return true;
    case 2:
        out = static_cast<s32>(m_DefaultSFXVolume);
        return true;
    case 3:
        out = static_cast<s32>(m_DefaultMusicVolume);
        return true;
    case 4:
        out = static_cast<s32>(m_DefaultVoVolume);
        return true;
    default:
        return false;
    }
}

// Changes only the module's defaults; profile and audio follow when SetDefaultOptionSettings
// applies them. Volumes are stored as given and held only on use, so the getter returns what the
// script wrote.
bool ModuleMenuOptions::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    if (!ScreenModules::IsOwnScriptData(typeHash, "ModuleMenuOptionsSet"))
        return ModuleKyvScreenBase::SetKilnishModuleData(typeHash, attribute, value);
    switch (attribute)
    {
    case 0:
        m_DefaultTutorialMode = value != 0;
        return true;
    case 1:
        m_DefaultSkipMovement = value != 0;
        return true;
    case 2:
        m_DefaultSFXVolume = static_cast<u32>(value);
        return true;
    case 3:
        m_DefaultMusicVolume = static_cast<u32>(value);
        return true;
    case 4:
        m_DefaultVoVolume = static_cast<u32>(value);
        return true;
    default:
        return false;
    }
}

void ModuleMenuOptions::InitialSetupOptions()
{
    DefaultSetup();
    SetIsProfileScreen(false);
    // The copy has to be taken before it is applied. Applying it sets the audio to the profile's
    // volumes and puts the held values into the profile, so a stored volume outside the range does
    // not later look like a change to ProcessSaveButton.
    GetOriginalOptionSettings();
    SetOriginalOptionSettings();
    // Despite the call's name, the movie receives the profile's present settings here, not the
    // module's defaults.
    SetOptionDefaults(m_OriginalSfxVolume, m_OriginalMusicVolume, m_OriginalVoVolume, m_OriginalSkipMovement,
                      m_OriginalUseTutorial);
}

void ModuleMenuOptions::InitialSetupProfile()
{
    DefaultSetup();
    // In this category neither cancel nor save touches any settings, as both test for the options
    // category.
    if (!m_IsProfileInUse)
    {
        m_CurrentCategory = KYV_OPTION_CATEGORY_NO_PROFILE;
        SetCategory(m_CurrentCategory);
        return;
    }
    SetIsProfileScreen(true);
    const cTenuraProfile* profile = Profile();
    // Recorded before the account data is sent, so the next Update sees no difference and does not
    // send it again.
    m_IsAccountRegistered = profile != nullptr && profile->IsJxAccountRegistered();
    SetProfileData();
    SetAccountData();
    // The two calls above cope with a missing profile themselves, but the statistics read its
    // fields directly. The validity test in DefaultSetup asks a different object, so it does not
    // replace this check.
    if (profile == nullptr)
        return;
    const cTenuraProfile& p = *profile;
    const std::u16string games = Count(p.mTotalGames);
    const std::u16string earned = Money(p.mTotalTenuraMoney, true);
    // Rows 0 and 1 have only a total, which fills both columns. From row 2 on, the first column is
    // the record and the second the total.
    SetProfileStats(0, games.c_str(), games.c_str());
    SetProfileStats(1, earned.c_str(), earned.c_str());
    SetProfileStats(2, p.mMostHouses, p.mTotalHouses);
    SetProfileStats(3, p.mMostHotels, p.mTotalHotels);
    SetProfileStats(4, p.mMostProperties, p.mTotalProperties);
    SetProfileStats(5, p.mMostTenuries, p.mTotalTenuries);
    SetProfileStats(6, p.mMostJailStays, p.mTotalJailStays);
    SetProfileStats(7, p.mMostPassedGo, p.mTotalPassedGo);
    SetProfileStats(8, p.mMostDoublesRolled, p.mTotalDoublesRolled);
    // The temporary strings live until the end of the full call expression, so their pointers stay
    // valid while the movie is called.
    SetProfileStats(9, Money(p.mMostTaxesPaid).c_str(), Money(p.mTotalTaxesPaid).c_str());
    SetProfileStats(10, Money(p.mLargestWinWealth).c_str(), Money(p.mTotalWealth).c_str());
    SetProfileStats(11, Count(p.mLongestTime).c_str(), Count(p.mTotalTime).c_str());
}

void ModuleMenuOptions::SetProfileStats(s32 stat, const char16_t* first, const char16_t* second)
{
    mUpdateChanges = true;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetProfileStats", "%d%L%L",
                                                   static_cast<int>(stat), first, second);
}

// Calls the same movie function as the overload above, but with raw numbers that skip the language
// formatting of Count and Money. The argument types alone pick the overload.
void ModuleMenuOptions::SetProfileStats(s32 stat, u32 first, u32 second)
{
    mUpdateChanges = true;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetProfileStats", "%d%d%d",
                                                   static_cast<int>(stat), static_cast<int>(first),
                                                   static_cast<int>(second));
}

// Both InitialSetup methods start here, since InitialSetupProfile branches on the flag right
// afterwards. Update does not refresh it, so it describes the moment of the last setup.
void ModuleMenuOptions::DefaultSetup()
{
    m_IsProfileInUse = Tenura::IsCurrentProfileValid();
    SetGameplayOptions(3, m_IsProfileInUse ? 1 : 0);
}

void ModuleMenuOptions::GetOriginalOptionSettings()
{
    const cTenuraProfile* profile = Profile();
    // Without a profile the fields keep their earlier values, and applying them then changes
    // nothing, because both adjusting methods also stop without one.
    if (profile == nullptr)
        return;
    m_OriginalSfxVolume = HeldVolume(profile->mSFXVolume);
    m_OriginalMusicVolume = HeldVolume(profile->mMusicVolume);
    m_OriginalVoVolume = HeldVolume(profile->mVoVolume);
    m_OriginalSkipMovement = profile->IsSkipMovementEnabled();
    m_OriginalUseTutorial = profile->IsTutorialEnabled();
}

// Uses the same methods as the movie's own changes, so profile, audio and mUpdateChanges are kept
// in step. It starts no save. The tutorial flag comes before skipMovement here but after it in
// SetOptionDefaults; both are bool, so a swap would compile unnoticed.
void ModuleMenuOptions::Apply(u32 sfx, u32 music, u32 vo, bool tutorial, bool skipMovement)
{
    AudioSliderAdjusted(MENU_FE_OPTIONS_SFXVOL, static_cast<s32>(HeldVolume(sfx)));
    // The option named MAINVOL carries the Vo volume, matching the default branch in
    // AudioSliderAdjusted.
    AudioSliderAdjusted(MENU_FE_OPTIONS_MAINVOL, static_cast<s32>(HeldVolume(vo)));
    AudioSliderAdjusted(MENU_FE_OPTIONS_MUSICVOL, static_cast<s32>(HeldVolume(music)));
    GameplayAdjusted(MENU_FE_OPTIONS_TUTORIALMODE, tutorial);
    GameplayAdjusted(MENU_FE_OPTIONS_SKIPMOVEMENT, skipMovement);
}

void ModuleMenuOptions::SetOriginalOptionSettings()
{
    Apply(m_OriginalSfxVolume, m_OriginalMusicVolume, m_OriginalVoVolume, m_OriginalUseTutorial,
          m_OriginalSkipMovement);
}

void ModuleMenuOptions::SetDefaultOptionSettings()
{
    Apply(m_DefaultSFXVolume, m_DefaultMusicVolume, m_DefaultVoVolume, m_DefaultTutorialMode,
          m_DefaultSkipMovement);
    // The profile is already changed, and this brings the movie's controls into line. The
    // m_Original fields stay as they were, so a cancel still returns to the settings from before
    // the defaults, and a save still sees the difference.
    SetOptionDefaults(m_DefaultSFXVolume, m_DefaultMusicVolume, m_DefaultVoVolume, m_DefaultSkipMovement,
                      m_DefaultTutorialMode);
}

void ModuleMenuOptions::SetOptionDefaults(u32 sfx, u32 music, u32 vo, bool skipMovement, bool tutorial)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "SetOptionDefaults", "%d%d%d%d%d", static_cast<int>(HeldVolume(sfx)),
        static_cast<int>(HeldVolume(music)), static_cast<int>(HeldVolume(vo)), skipMovement ? 1 : 0,
        tutorial ? 1 : 0);
}

void ModuleMenuOptions::AudioSliderAdjusted(s32 option, s32 value)
{
    cTenuraProfile* profile = Profile();
    // The range test relies on the three volume options having adjacent values with MUSICVOL
    // lowest and MAINVOL highest. That leaves only MAINVOL for the default branch below.
    if (profile == nullptr || option < MENU_FE_OPTIONS_MUSICVOL || option > MENU_FE_OPTIONS_MAINVOL)
        return;
    // A negative value from the movie reads as the loudest value does.
    const u32 volume = HeldVolume(static_cast<u32>(value));
    switch (option)
    {
    case MENU_FE_OPTIONS_MUSICVOL:
        profile->mMusicVolume = volume;
        ManagerTenuraAudio::SetOptionVolume(Volume::Music, volume);
        break;
    case MENU_FE_OPTIONS_SFXVOL:
        profile->mSFXVolume = volume;
        ManagerTenuraAudio::SetOptionVolume(Volume::Sfx, volume);
        break;
    default:
        profile->mVoVolume = volume;
        ManagerTenuraAudio::SetOptionVolume(Volume::Vo, volume);
        break;
    }
    mUpdateChanges = true;
}

// An unknown option returns before mUpdateChanges is set, so only a setting that was really
// written marks a change.
void ModuleMenuOptions::GameplayAdjusted(s32 option, bool on)
{
    cTenuraProfile* profile = Profile();
    if (profile == nullptr)
        return;
    if (option == MENU_FE_OPTIONS_TUTORIALMODE)
        profile->SetTutorialEnabled(on);
    else if (option == MENU_FE_OPTIONS_SKIPMOVEMENT)
        profile->SetSkipMovementEnabled(on);
    else
        return;
    mUpdateChanges = true;
}

void ModuleMenuOptions::ProcessCancelButton()
{
    // Only InitialSetupOptions fills the m_Original fields, so from the profile view they could be
    // unset or left from an earlier visit and must not be written back.
    if (m_CurrentCategory == KYV_OPTION_CATEGORY_OPTIONS)
        SetOriginalOptionSettings();
    CallKyvFunctionNoArg("CloseScreen");
}

void ModuleMenuOptions::ProcessSaveButton()
{
    const cTenuraProfile* profile = Profile();
    if (m_CurrentCategory == KYV_OPTION_CATEGORY_OPTIONS && profile != nullptr)
    {
        // The settings are already in the profile, so this only decides whether to start the
        // auto-save. Comparing values rather than noting events means a slider moved away and back
        // again starts none.
        const bool changed = profile->mSFXVolume != m_OriginalSfxVolume ||
                             profile->mMusicVolume != m_OriginalMusicVolume ||
                             profile->mVoVolume != m_OriginalVoVolume ||
                             profile->IsSkipMovementEnabled() != m_OriginalSkipMovement ||
                             profile->IsTutorialEnabled() != m_OriginalUseTutorial;
        if (changed)
            ScreenModules::StartProfileAutoSave();
    }
    CallKyvFunctionNoArg("CloseScreen");
}

void ModuleMenuOptions::EditProfileSelected()
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(kEditAccountButton));
}

// Tells the movie only. Callers set m_CurrentCategory themselves, because cancel and save read the
// field.
void ModuleMenuOptions::SetCategory(s32 category)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetCategory", "%d", static_cast<int>(category));
}

void ModuleMenuOptions::SetIsProfileScreen(bool on)
{
    m_CurrentCategory = on ? KYV_OPTION_CATEGORY_PROFILE : KYV_OPTION_CATEGORY_OPTIONS;
    SetCategory(m_CurrentCategory);
}

void ModuleMenuOptions::SetGameplayOptions(s32 a, s32 b)
{
    mUpdateChanges = true;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetGameplayOptions", "%d%d", static_cast<int>(a),
                                                   static_cast<int>(b));
}

void ModuleMenuOptions::SetProfileData()
{
    mUpdateChanges = true;
    const cTenuraProfile* profile = Profile();
    if (profile == nullptr)
        return;
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    // The player index counts from 0 and the text ids from 1: index 0 looks up T_Player1, which is
    // also the result without an input manager.
    const s32 player =
        input != nullptr
            ? input->GetPlayerIndexFromControllerIndex(Jx::Input::InputManManager::mActiveController)
            : 0;
    // The longest result is 8 characters of prefix, 11 of a negative 32-bit number and the
    // terminator, 20 in all.
    char nameId[24];
    std::snprintf(nameId, sizeof nameId, "T_Player%d", static_cast<int>(player) + 1);
    // The level comes from the total earned, not from the purse, so a shrinking purse does not
    // lower it. A computed 0 is shown as 1.
    const s32 level = cTenuraProfile::ComputeExperienceLevel(profile->mTotalTenuraMoney) + 1;
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "SetProfileData", "%L%d%L%d", StringManager::Manager::GetMe()->GetString(nameId),
        static_cast<int>(level), Money(Purse(*profile), true).c_str(), 1);
}

// A missing profile is shown like an unregistered account, with a rank of 0.
void ModuleMenuOptions::SetAccountData()
{
    const cTenuraProfile* profile = Profile();
    if (profile != nullptr && profile->IsJxAccountRegistered())
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetAccountData", "%L%L", u"T_Player1",
                                                       Count(profile->mRank).c_str());
    else
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetAccountData", "%L%L",
                                                       u"T_UnregisteredAccount", Count(0).c_str());
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ManagerTenuraKyv;
using Entities::ModuleMenuOptions;
using ScreenNatives::IntArgument;
using ScreenNatives::Undefined;

// A leaving native: the module's work, then the cancel button for the flow
// scripts.
template <void (ModuleMenuOptions::*Leave)()> KyvValue* LeaveScreen(KyvValue*, int)
{
    // The module's work comes first, so settings are restored or the save started before the
    // button is queued. The button is queued even without a module, and it is the same for both
    // ways of leaving, so it does not tell a save from a cancel.
    if (ModuleMenuOptions* options = ModuleMenuOptions::GetModule())
        (options->*Leave)();
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(ModuleMenuOptions::kCancelButton));
    return Undefined();
}

// Turns the movie's second number into a flag: any value but 0 switches the option on.
KyvValue* GameplayAdjusted(KyvValue*, int)
{
    if (ModuleMenuOptions* options = ModuleMenuOptions::GetModule())
        options->GameplayAdjusted(IntArgument(0), IntArgument(1) != 0);
    return Undefined();
}

} // namespace

void UIMenuOptions::Initialize()
{
    using M = ModuleMenuOptions;
    // The number in a Forward entry goes with the method's parameters: AudioSliderAdjusted takes
    // an option and a value, hence 2, and EditProfileSelected takes none, hence 0.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<M::kScreenId>},
        {"ExitScreen", &LeaveScreen<&M::ProcessCancelButton>},
        {"SaveAndExit", &LeaveScreen<&M::ProcessSaveButton>},
        {"RestoreDefaults", &ScreenNatives::Forward<M, &M::RestoreDefaults, 0>},
        {"EditProfileSelected", &ScreenNatives::Forward<M, &M::EditProfileSelected, 0>},
        {"AudioSliderAdjusted", &ScreenNatives::Forward<M, &M::AudioSliderAdjusted, 2>},
        {"GameplayAdjusted", &GameplayAdjusted},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIMenuOptions::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuOptions>();
}

} // namespace Mirel::UI
