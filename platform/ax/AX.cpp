/*
 * Stands in for the audio library's voices and the mixer's channels with fixed tables that record
 * what they are told; no registered callback is run here. AXInit opens the handout of voices,
 * AXAcquireVoice lends table entries by pointer, and the voice setters act only on a pointer
 * IsOurs accepts. Mixer calls go by channel number and do not need AXInit. One mutex guards it
 * all, and s_Calls counts the voice and mixer calls, refused ones included.
 */
#include "platform/ax/AX.h"

#include <mutex>
#include <utility>

#include "platform/os/OSHost.h"

namespace
{
std::mutex s_Lock;
bool s_Init = false;
AXVPB s_Voices[AX_MAX_VOICES];
DSPMixerChannel s_Channels[DSP_MIXER_CHANNELS];
u32 s_Calls = 0;
u32 s_Mode = AX_MODE_STEREO;

// Callers hold s_Lock. The range test comes first, so the acquired flag is read only from a real
// table entry; a voice already freed is refused.
bool IsOurs(const AXVPB* voice)
{
    return voice >= &s_Voices[0] && voice < &s_Voices[AX_MAX_VOICES] && voice->acquired;
}
} // namespace

void AXInit()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Init = true;
}

void AXQuit()
{
    // Logged before the lock is taken, as in the registration calls, so s_Lock is not held while
    // the log runs.
    OSHostLogCall("AXQuit");
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Init = false;
    for (u32 i = 0; i < AX_MAX_VOICES; ++i)
    {
        // Frees the voice whether or not its holder gave it back. Resetting the whole entry also
        // clears its index, so that is set again next.
        s_Voices[i] = AXVPB{};
        s_Voices[i].index = i;
    }
    for (DSPMixerChannel& c : s_Channels)
        c = DSPMixerChannel{};
    s_Calls = 0;
    s_Mode = AX_MODE_STEREO;
}

void AXSetMode(u32 mode)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Mode = mode;
}

u32 AXGetMode()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_Mode;
}

bool AXIsInit()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_Init;
}

namespace
{
AXUserCallback s_UserCallback = nullptr;
// Indexed by bus, 0 to 2 for A to C; the contexts below run in parallel.
AXAuxCallback s_AuxCallbacks[3] = {};
void* s_AuxContexts[3] = {};
AXExceedCallback s_ExceedCallback = nullptr;

const char* Named(const void* callback)
{
    return callback != nullptr ? "callback" : "null";
}

void RegisterAux(u32 bus, AXAuxCallback callback, void* context)
{
    // The bus number becomes the letter, so bus 1 logs AXRegisterAuxBCallback.
    OSHostLogCall("AXRegisterAux%cCallback(%s)", static_cast<char>('A' + bus),
                  Named(reinterpret_cast<const void*>(callback)));
    std::lock_guard<std::mutex> lock(s_Lock);
    // Both are set under one hold of the lock, so a callback and its context stay a pair.
    s_AuxCallbacks[bus] = callback;
    s_AuxContexts[bus] = context;
}
} // namespace

AXUserCallback AXRegisterCallback(AXUserCallback callback)
{
    OSHostLogCall("AXRegisterCallback(%s)", Named(reinterpret_cast<const void*>(callback)));
    std::lock_guard<std::mutex> lock(s_Lock);
    return std::exchange(s_UserCallback, callback);
}

void AXRegisterAuxACallback(AXAuxCallback callback, void* context)
{
    RegisterAux(0, callback, context);
}

void AXRegisterAuxBCallback(AXAuxCallback callback, void* context)
{
    RegisterAux(1, callback, context);
}

void AXRegisterAuxCCallback(AXAuxCallback callback, void* context)
{
    RegisterAux(2, callback, context);
}

AXExceedCallback AXRegisterExceedCallback(AXExceedCallback callback)
{
    OSHostLogCall("AXRegisterExceedCallback(%s)", Named(reinterpret_cast<const void*>(callback)));
    std::lock_guard<std::mutex> lock(s_Lock);
    return std::exchange(s_ExceedCallback, callback);
}

AXVPB* AXAcquireVoice(u32 priority)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    ++s_Calls;
    if (!s_Init)
        return nullptr;
    // Takes the lowest free entry: with 0 to 2 held and 1 then freed, the next call gets 1. The
    // priority is stored but takes no voice from another holder, so a full table answers null.
    for (u32 i = 0; i < AX_MAX_VOICES; ++i)
    {
        if (!s_Voices[i].acquired)
        {
            // Clears what the last holder left, such as the ratio, before the entry is lent again.
            s_Voices[i] = AXVPB{};
            s_Voices[i].index = i;
            s_Voices[i].priority = priority;
            s_Voices[i].acquired = true;
            return &s_Voices[i];
        }
    }
    return nullptr;
}

void AXFreeVoice(AXVPB* voice)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    ++s_Calls;
    if (IsOurs(voice))
    {
        // The other fields keep their values until the entry is acquired again.
        voice->acquired = false;
        voice->state = AX_PB_STATE_STOP;
    }
}

void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    ++s_Calls;
    if (IsOurs(voice))
        voice->srcRatio = ratio;
}

void AXSetVoiceState(AXVPB* voice, u16 state)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    ++s_Calls;
    if (IsOurs(voice))
        voice->state = state;
}

void DSPMixerSetVol(u32 channel, s32 volume)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    ++s_Calls;
    // A channel out of range is counted and otherwise ignored.
    if (channel < DSP_MIXER_CHANNELS)
    {
        s_Channels[channel].volume = volume;
        // Each setter marks the channel, and the mark stays until DSPMixerReleaseChannel or AXQuit
        // resets the entry.
        s_Channels[channel].used = true;
    }
}

void DSPMixerSetPan(u32 channel, s32 pan, s32 span)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    ++s_Calls;
    if (channel < DSP_MIXER_CHANNELS)
    {
        s_Channels[channel].pan = pan;
        s_Channels[channel].span = span;
        s_Channels[channel].used = true;
    }
}

void DSPMixerSetAuxBus(u32 channel, u32 bus, s32 volume)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    ++s_Calls;
    if (channel < DSP_MIXER_CHANNELS)
    {
        s_Channels[channel].auxBus = bus;
        s_Channels[channel].auxVolume = volume;
        s_Channels[channel].used = true;
    }
}

void DSPMixerReleaseChannel(u32 channel)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    ++s_Calls;
    if (channel < DSP_MIXER_CHANNELS)
        s_Channels[channel] = DSPMixerChannel{};
}

DSPMixerChannel AXTestGetMixerChannel(u32 channel)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    // Returns a copy, which can be read after the lock is released; a channel out of range gives a
    // default one.
    return channel < DSP_MIXER_CHANNELS ? s_Channels[channel] : DSPMixerChannel{};
}

u32 AXTestGetCallCount()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_Calls;
}
