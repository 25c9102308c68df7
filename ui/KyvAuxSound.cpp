/*
 * Gives the movie runtime its sound callbacks and passes playback on to the manager's sound
 * handler. Loading a sound only records its name in a fixed table and returns a handle; starting
 * it looks the name up again and hands it over. Streams skip the table and go to the handler by
 * path. The table and its count are shared by all callers and have no lock.
 */
#include "ui/KyvAuxSound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "ui/KyvManager.h"

namespace Mirel::Kyv
{
namespace
{
const char* const kSoundExtension = ".emx";
const char* const kStreamExtension = ".exa";

// The flag, not the name, marks a slot as taken: a sound loaded with a null name still holds one.
struct Sound
{
    bool used = false;
    char name[KyvAuxSound::kNameSize] = {};
};

Sound s_Sounds[KyvAuxSound::kMaxSounds];
u32 s_NumActiveSounds = 0;

// The extension of a path: its last '.' after the last folder separator.
char* Extension(char* path)
{
    char* dot = std::strrchr(path, '.');
    const char* folder = std::strrchr(path, '\\');
    // A dot in a folder's name does not count: "a.b\c" has no extension.
    return dot != nullptr && (folder == nullptr || dot > folder) ? dot : nullptr;
}

// name with its extension set to extension, cut to fit out.
void SetExtension(char (&out)[KyvAuxSound::kNameSize], const char* name, const char* extension)
{
    std::snprintf(out, sizeof out, "%s", name);
    char* dot = Extension(out);
    const size_t stem = dot != nullptr ? static_cast<size_t>(dot - out) : std::strlen(out);
    // The stem is cut, never the extension: "click.wav" and "click" both become "click.emx". The
    // name must not lie in out, which is written first.
    const size_t room = sizeof out - 1 - std::strlen(extension);
    std::snprintf(out + (stem < room ? stem : room), sizeof out - (stem < room ? stem : room), "%s",
                  extension);
}

ISoundHandler* Handler()
{
    const KyvManager* manager = KyvManager::GetSingleton();
    return manager != nullptr ? manager->GetSoundHandler() : nullptr;
}
} // namespace

void KyvAuxSound::FillCallbacks(KyvUserFunctions& funcs)
{
    funcs.pfnLoadSound = &KyvCallbackLoadSound;
    funcs.pfnFreeSound = &KyvCallbackFreeSound;
    funcs.pfnStartSound = &KyvCallbackStartSound;
    funcs.pfnStartSoundStream = &KyvCallbackStartSoundStream;
}

KyvHandle KyvAuxSound::KyvCallbackLoadSound(KyvHandle, s32, const char* name)
{
    for (u32 i = 0; i < kMaxSounds; ++i)
    {
        Sound& s = s_Sounds[i];
        if (s.used)
            continue;
        s.used = true;
        SetExtension(s.name, name != nullptr ? name : "", kSoundExtension);
        ++s_NumActiveSounds;
        // Handles are the slot plus one, so 0 can mean that the table is full.
        return i + 1;
    }
    return 0;
}

void KyvAuxSound::KyvCallbackFreeSound(KyvHandle handle)
{
    // Freeing twice is ignored, which keeps the unsigned count from wrapping below zero.
    if (handle == 0 || handle > kMaxSounds || !s_Sounds[handle - 1].used)
        return;
    s_Sounds[handle - 1] = Sound{};
    --s_NumActiveSounds;
}

void KyvAuxSound::KyvCallbackStartSound(KyvHandle handle, const char*)
{
    const char* name = SoundName(handle);
    if (ISoundHandler* handler = Handler(); handler != nullptr && name != nullptr)
        handler->StartSound(name);
}

const char* KyvAuxSound::SoundName(KyvHandle handle)
{
    if (handle == 0 || handle > kMaxSounds || !s_Sounds[handle - 1].used)
        return nullptr;
    // Points into the table, so the text lasts only until the sound is freed or Reset runs.
    return s_Sounds[handle - 1].name;
}

u32 KyvAuxSound::ActiveSounds()
{
    return s_NumActiveSounds;
}

void KyvAuxSound::StartSoundStream(const char* name, const char* loop, const char* value)
{
    ISoundHandler* handler = Handler();
    if (handler == nullptr || name == nullptr)
        return;
    char path[kNameSize];
    std::snprintf(path, sizeof path, "audiostreams\\%s", name);
    const char* extension = Extension(path);
    // "music" and "music.aif" both become "audiostreams\music.exa"; another extension is kept.
    if (extension == nullptr || strcasecmp(extension, ".aif") == 0)
    {
        char withExtension[kNameSize];
        SetExtension(withExtension, path, kStreamExtension);
        std::memcpy(path, withExtension, sizeof path);
    }
    const bool looping = loop != nullptr && strcasecmp(loop, "true") == 0;
    handler->StartSoundStream(path, looping, value != nullptr ? std::strtof(value, nullptr) : 0.0f);
}

// Handles given out earlier stop working, and later loads reuse their numbers.
void KyvAuxSound::Reset()
{
    for (Sound& s : s_Sounds)
        s = Sound{};
    s_NumActiveSounds = 0;
}

} // namespace Mirel::Kyv
