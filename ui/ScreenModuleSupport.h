// What the game screens' modules share: a UI sound that is no player's cue,
// the test for a script's request of a module's own data and the answers of a
// module that keeps none (such a request answers nothing), the profile's
// automatic save, and a popup's text and buttons for its movie. Main thread
// only.
#pragma once

#include <type_traits>

#include "entities/MessagePayloads.h"
#include "foundation/core/ElfHash.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "ui/UIScreenManager.h"

namespace Entities::ScreenModules
{

// Outside the seats: the sound is no player's cue.
constexpr long kNoPlayer = 4;

inline void PlayUiSound(TenuraAudioEvent::TenuraAudioEvent event)
{
    if (ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton())
        static_cast<void>(audio->TriggerTenuraAudioEvent(event, kNoPlayer));
}

// Whether a script's data request names the module's own data, by the name
// its hash was built from.
inline bool IsOwnScriptData(s32 typeHash, const char* name)
{
    return static_cast<u32>(typeHash) == ELFHASH::BuildHash(name);
}

// For a module that keeps no script data of its own: a request naming its own
// data answers nothing, any other is its base class's (named explicitly, never
// deduced, so that the call cannot come back to the module itself).
template <typename Base>
bool GetBaseScriptData(std::type_identity_t<Base>& module, const char* ownName, s32 typeHash, s32 attribute,
                       s32& out)
{
    return !IsOwnScriptData(typeHash, ownName) && module.Base::GetKilnishModuleData(typeHash, attribute, out);
}

template <typename Base>
bool SetBaseScriptData(std::type_identity_t<Base>& module, const char* ownName, s32 typeHash, s32 attribute,
                       s32 value)
{
    return !IsOwnScriptData(typeHash, ownName) &&
           module.Base::SetKilnishModuleData(typeHash, attribute, value);
}

// The current profile, when it is backed by a save, is saved automatically
// through the memory-card manager, so that no save starts while its storage
// tasks are held off (the save task runs after this step). Every menu that
// saves the profile on leaving or on a change starts the save here.
inline void StartProfileAutoSave()
{
    if (Tenura::IsCurrentProfileValid())
        if (ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton())
            memCard->SaveProfileNow();
}

// "SetPopupData" for the popup screen's movie: the button count, the message
// and the three labels; nothing for a popup of more than maxButtons buttons.
inline void SendPopupData(s32 screen, const KyvStartPopupData& popup, u32 maxButtons)
{
    if (popup.mNumButtons > maxButtons)
        return;
    Mirel::UI::UIScreenManager::CallKyvFunctionMultiArgFormat(
        screen, "SetPopupData", "%d%s%s%s%s", static_cast<int>(popup.mNumButtons), popup.mMessage.c_str(),
        popup.mButton0Text.c_str(), popup.mButton1Text.c_str(), popup.mButton2Text.c_str());
}

} // namespace Entities::ScreenModules
