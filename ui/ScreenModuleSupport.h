// What the game screens' modules share: a UI sound that is no player's cue,
// and the test for a script's request of a module's own data where the
// module keeps none (such a request answers nothing). Main thread only.
#pragma once

#include "foundation/core/ElfHash.h"
#include "game/world/ManagerTenuraAudio.h"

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

} // namespace Entities::ScreenModules
