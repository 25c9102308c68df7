// Start-up, language, profiles and saving. The profile natives read the
// current profile of the profile manager and the memory-card glue's switches;
// without either they answer 0 and change nothing.
#include "audio/MirelAudioManager.h"
#include "foundation/language/SystemLanguage.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "platform/sound/SoundEngine.h"
#include "rules/state/TenuraProfileManager.h"
#include "storage/StorageEventHandler.h"
#include "storage/StorageSystem.h"
#include "text/Locale.h"

namespace Script
{

using namespace GameArgs;
using Entities::ManagerTenuraVrelMemCard;

namespace
{

// Stays null until SetLoadGameLocalised installs a hook, and LoadGameLocalised tests for that.
// Setting null again turns the load step off.
LoadGameLocalisedHook s_LoadGameLocalised = nullptr;

ManagerTenuraVrelMemCard* MemCard()
{
    return ManagerTenuraVrelMemCard::GetSingleton();
}
TenuraProfileManager* Profiles()
{
    return TenuraProfileManager::GetSingleton();
}
cTenuraProfile* Profile()
{
    TenuraProfileManager* profiles = Profiles();
    return profiles != nullptr ? profiles->GetSlot() : nullptr;
}
// Relies on the game module's verdict alone and does not check that Profile() is non-null, which
// is why CheckValidSaveSlot tests the pointer separately.
bool ProfileFlag2()
{
    return Tenura::IsCurrentProfileValid();
}
// Reads the option bit stored in the profile, which is separate from the memory card's
// m_AutoSaveEnabled. CheckAutoSave brings the bit into line with the card's switches.
bool AutoSaveOption()
{
    const cTenuraProfile* profile = Profile();
    return profile != nullptr && (profile->mOptions.mFlags & cTenuraProfile::Options::kAutoSave) != 0;
}
KESTRA::Modules::Locale* TheLocale()
{
    return KESTRA::Modules::Locale::GetSingleton();
}

} // namespace

void SetLoadGameLocalised(LoadGameLocalisedHook hook)
{
    s_LoadGameLocalised = hook;
}

s32 IsLanguageLoaded(RegisterSlot**)
{
    KESTRA::Modules::Locale* locale = TheLocale();
    return Answer(locale != nullptr && locale->SKU()->LanguageCount() > 0);
}

s32 HasSelectedLanguage(RegisterSlot**)
{
    KESTRA::Modules::Locale* locale = TheLocale();
    // The current language has to be one the SKU lists; a language that is set but not listed
    // gives 0.
    return Answer(locale != nullptr && locale->SKU()->HasLanguage(locale->Language()->Get()));
}

s32 SelectDefaultLanguage(RegisterSlot**)
{
    KESTRA::Modules::Locale* locale = TheLocale();
    if (locale == nullptr)
        return 0;
    const cSKU& sku = *locale->SKU();
    const char* console = KESTRA::System::GetLanguageCode();
    const char* chosen = nullptr;
    // The console's language wins if the SKU has it. Otherwise a choice is made only when there is
    // exactly one language to take; with several, nothing is set and the answer is 0, leaving the
    // selection open.
    if (console != nullptr && sku.HasLanguage(console))
        chosen = console;
    else if (sku.LanguageCount() == 1)
        chosen = sku.GetLanguage(0);
    if (chosen == nullptr)
        return 0;
    locale->Language()->Set(chosen);
    return 1;
}

// The answer is 1 whether or not the hook ran, and the hook's own result is dropped, so a script
// cannot learn of a failed load from it.
s32 LoadGameLocalised(RegisterSlot**)
{
    KESTRA::Modules::Locale* locale = TheLocale();
    if (s_LoadGameLocalised != nullptr && locale != nullptr)
        static_cast<void>(s_LoadGameLocalised(locale->Language()->Get()));
    return 1;
}

s32 AreTenuraStreamsLoaded(RegisterSlot**)
{
    return Answer(Game().AreStreamsLoaded());
}

s32 IsPausedForTRCMessage(RegisterSlot**)
{
    return Answer(Tenz::gTQGameSceneMessageBox.m_bPausedForTRCMessage);
}

// quirk: a restart for a sign-in never happens here.
s32 IsRestartForSignIn(RegisterSlot**)
{
    return 0;
}

s32 IsProfileValid(RegisterSlot**)
{
    const ManagerTenuraVrelMemCard* memCard = MemCard();
    if (memCard == nullptr)
        return 0;
    // With tasking off the profile is not looked at and counts as valid. With tasking on, a valid
    // profile or the permission set by AllowPlayNoAutoSave is needed.
    if (!memCard->m_TaskingEnabled)
        return 1;
    return Answer(ProfileFlag2() || memCard->m_AllowPlayWithoutProfile);
}

s32 IsTaskingEnabled(RegisterSlot**)
{
    const ManagerTenuraVrelMemCard* memCard = MemCard();
    return Answer(memCard != nullptr && memCard->m_TaskingEnabled);
}

// The save storage is ready once its memory-card interface exists.
s32 IsVMCIntialized(RegisterSlot**)
{
    const NStorage::System* storage = NStorage::System::GetSingleton();
    return Answer(storage != nullptr && storage->IsInitialised());
}

s32 EnableAutoSave(RegisterSlot** args)
{
    if (ManagerTenuraVrelMemCard* memCard = MemCard())
        memCard->EnableAutoSave(Bool(args, 0));
    return 1;
}

s32 StartVMCTasking(RegisterSlot**)
{
    if (ManagerTenuraVrelMemCard* memCard = MemCard())
        memCard->StartupVMC();
    return 1;
}

// True when a storage command ran.
s32 RunTaskCommandString(RegisterSlot** args)
{
    const char* command = Name(args, 0);
    // The null test comes first, so a missing name answers 0 without reaching the event handler.
    return Answer(command != nullptr && StorageTasks::gEventHandler.RunCommandString(command));
}

s32 IsLoadingProfileGame(RegisterSlot**)
{
    const ManagerTenuraVrelMemCard* memCard = MemCard();
    return Answer(memCard != nullptr && memCard->m_LoadProfileGame != -1);
}

// Puts the save slot, the load slot and the card's load request back to -1, the value the checks
// here read as none. Profile and card are handled separately, so one is still cleared when the
// other is absent.
s32 ClearSaveLoadStatus(RegisterSlot**)
{
    if (cTenuraProfile* profile = Profile())
    {
        profile->mClassicGameSlot.mSaveGameIdx = -1;
        profile->mClassicGameSlot.mLoadGameIdx = -1;
    }
    if (ManagerTenuraVrelMemCard* memCard = MemCard())
        memCard->m_LoadProfileGame = -1;
    return 1;
}

s32 DetermineValidSaveSlot(RegisterSlot**)
{
    if (ProfileFlag2())
        Profiles()->FindSaveSlot();
    return 1;
}

// Without a valid profile the answer is 1, since DetermineValidSaveSlot does no search in that
// case either. Only with a valid profile does an mSaveGameIdx of -1 give 0.
s32 CheckValidSaveSlot(RegisterSlot**)
{
    if (!ProfileFlag2())
        return 1;
    const cTenuraProfile* profile = Profile();
    return Answer(profile != nullptr && profile->mClassicGameSlot.mSaveGameIdx != -1);
}

s32 IsSelectedSaveSlotValid(RegisterSlot**)
{
    const ManagerTenuraVrelMemCard* memCard = MemCard();
    // Three things must hold together: the profile's auto-save bit, a valid profile and a pending
    // load. After ClearSaveLoadStatus this answers 0 if there is a card, because the load request
    // is -1 again.
    return Answer(AutoSaveOption() && ProfileFlag2() && memCard != nullptr &&
                  memCard->m_LoadProfileGame != -1);
}

s32 AllowPlayNoAutoSave(RegisterSlot** args)
{
    if (ManagerTenuraVrelMemCard* memCard = MemCard())
    {
        const bool allow = Bool(args, 0);
        // The two switches are set as opposites: allowing play without a profile asks for
        // auto-save off, and withdrawing it asks for auto-save on.
        memCard->EnableAutoSave(!allow);
        memCard->m_AllowPlayWithoutProfile = allow;
    }
    return 1;
}

s32 CheckAutoSave(RegisterSlot**)
{
    cTenuraProfile* profile = Profile();
    const ManagerTenuraVrelMemCard* memCard = MemCard();
    if (profile == nullptr || memCard == nullptr)
        return 1;
    // The bit is cleared only when auto-save is disabled and play without a profile is allowed;
    // the other three combinations set it. Only this bit changes, the other option flags are kept.
    if (memCard->m_AutoSaveEnabled || !memCard->m_AllowPlayWithoutProfile)
        profile->mOptions.mFlags |= cTenuraProfile::Options::kAutoSave;
    else
        profile->mOptions.mFlags &= ~cTenuraProfile::Options::kAutoSave;
    // Has to follow the flag change, so that the refresh works from the new value.
    profile->mOptions.RefreshGameState();
    return 1;
}

s32 RestoreAudioLevelsFromProfile(RegisterSlot**)
{
    using Entities::ManagerTenuraAudio;
    const cTenuraProfile* profile = Profile();
    // Both the audio manager and a profile are required before any volume is set. If either is
    // missing the levels stay as they are, and the answer is still 1.
    if (MirelAudioManager::GetSingleton() == nullptr || profile == nullptr)
        return 1;
    ManagerTenuraAudio::SetOptionVolume(ManagerTenuraAudio::OptionVolume::Sfx, profile->mSFXVolume);
    ManagerTenuraAudio::SetOptionVolume(ManagerTenuraAudio::OptionVolume::Music, profile->mMusicVolume);
    ManagerTenuraAudio::SetOptionVolume(ManagerTenuraAudio::OptionVolume::Vo, profile->mVoVolume);
    return 1;
}

// The online store is inactive: fixed answers.
s32 RefreshDLC(RegisterSlot**)
{
    return 0;
}
s32 RefreshOnlineStore(RegisterSlot**)
{
    return 0;
}
s32 GetOnlineStoreRefreshState(RegisterSlot**)
{
    return 0;
}
s32 GetPackRefreshState(RegisterSlot**)
{
    return 0;
}
s32 GetOnlineStoreDownloadState(RegisterSlot**)
{
    return 0;
}
// From here on the fixed answer is 1, while the refresh and state natives above answer 0.
s32 HasMissingContent(RegisterSlot**)
{
    return 1;
}
s32 HasNewContent(RegisterSlot**)
{
    return 1;
}
s32 DownloadMissingContent(RegisterSlot**)
{
    return 1;
}
s32 DownloadNewContent(RegisterSlot**)
{
    return 1;
}

} // namespace Script
