// The UI movies' sounds: a movie's sound is a handle naming the sound by its
// export name with the extension ".emx"; starting it hands that name to the
// manager's sound handler (KyvManager::RegisterSoundHandler), and without one
// (the game registers none: its UI sounds go through the system object) the
// start plays nothing. Stream starts ("StartSoundStream": name, loop, value)
// go to the handler as "audiostreams\<name>", with ".exa" for a name without
// an extension or with ".aif". Handles are 1-based slots of a fixed table (a
// full table answers 0). Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvUserFunctions.h"

namespace Mirel::Kyv
{

class KyvAuxSound
{
public:
    static constexpr u32 kMaxSounds = 256;
    static constexpr u32 kNameSize = 64;

    static void FillCallbacks(KyvUserFunctions& funcs);

    static KyvHandle KyvCallbackLoadSound(KyvHandle userData, s32 id, const char* name);
    static void KyvCallbackFreeSound(KyvHandle handle);
    static void KyvCallbackStartSound(KyvHandle handle, const char* name);
    static void KyvCallbackStartSoundStream(KyvHandle, s32) {}

    // The name a handle holds (null for none).
    static const char* SoundName(KyvHandle handle);
    static u32 ActiveSounds();
    // The "StartSoundStream" command's words.
    static void StartSoundStream(const char* name, const char* loop, const char* value);
    // Forgets every sound.
    static void Reset();
};

} // namespace Mirel::Kyv
