/*
 * Connects the library's voices to AX voices or to the software mix channels. A non-null entry in
 * s_AxVoices sends volume, pan and effect level to the DSP mixer; otherwise volume and pan become
 * dry gains and the effect level a wet gain. Time stretch and filters go to the mix channel either
 * way. Volume, level and azimuth are remembered in s_Hal, so changing one recomputes the result
 * from all three. Functions here enter the critical section again while holding it, so it must
 * allow nesting.
 */
#include "movies/SndPlatform.h"

#include <algorithm>

#include "movies/SndMixer.h"
#include "movies/SndSystem.h"
#include "platform/ax/AX.h"

namespace
{
// Null means the voice holds no AX voice. Entries are filled by SNDPLATFORM_packetplay and cleared
// by SNDDRV_freeaxvoice.
AXVPB* s_AxVoices[kSndVoiceCount] = {};

struct HalVoice
{
    s32 volume = 127;
    s32 level = 127;
    u16 azimuth = 0;
};
HalVoice s_Hal[kSndVoiceCount];
SNDOUTPUTMODE s_OutputMode = SNDOUT_STEREO;

struct Critical
{
    Critical() { SNDSYS_entercritical(); }
    ~Critical() { SNDSYS_leavecritical(); }
    Critical(const Critical&) = delete;
    Critical& operator=(const Critical&) = delete;
};

bool Valid(s32 voice)
{
    return voice >= 0 && voice < kSndVoiceCount;
}

// A Q15 value on the scale -63 .. 63, rounded to nearest.
s32 ScaleTo63(s32 q15)
{
    const s32 scaled = q15 * 63;
    // Adding half the divisor with the sign of the value rounds both sides alike, since division
    // cuts toward zero: 23170 gives 45 and -23170 gives -45.
    return (scaled + (scaled < 0 ? -16383 : 16383)) / 32767;
}

// The mix channel of the voice, tuned to the voice's rate when it has one.
void TuneMix(s32 voice)
{
    const SNDVOICE* v = SNDVOICEI_voice(voice);
    // A voice without a rate leaves the mix channel's current rate in place.
    if (v->samplerate > 0)
        (void)SNDMIX_setrate(voice, v->samplerate);
}
} // namespace

void SNDPLATFORM_getvoicerange(s32* first, s32* end)
{
    *first = 0;
    *end = kSndVoiceCount;
}

s32 SNDPLATFORM_packetoverhead()
{
    return 0;
}

s32 SNDPLATFORM_packetplaycreate()
{
    return 0;
}

s32 SNDPLATFORM_packetplay(s32 voice)
{
    if (!Valid(voice))
        return kSndErrUnknownHandle;
    // A voice that still holds an AX voice keeps it, so playing again does not acquire a second
    // one.
    if (s_AxVoices[voice] == nullptr)
    {
        const SNDVOICE* v = SNDVOICEI_voice(voice);
        s_AxVoices[voice] = AXAcquireVoice(static_cast<u32>(v->priority));
        if (s_AxVoices[voice] == nullptr)
            return kSndErrNoRoom;
    }
    // The ratio is set before the voice runs, so playback starts at the right pitch. It needs the
    // AX voice acquired above, since SNDPLATFORM_setpitch does nothing without one.
    SNDPLATFORM_setpitch(voice);
    AXSetVoiceState(s_AxVoices[voice], AX_PB_STATE_RUN);
    return 0;
}

s32 SNDPLATFORM_packetplaydestroy()
{
    return 0;
}

s32 SNDPLATFORM_outputlatency()
{
    return kSndErrPlatform;
}

void SNDPLATFORM_setpitch(s32 voice)
{
    if (!Valid(voice) || s_AxVoices[voice] == nullptr)
        return;
    const SNDVOICE* v = SNDVOICEI_voice(voice);
    // A pitchmult of 4096 is normal pitch and 8192 doubles the ratio. Dividing by the output rate
    // converts from the voice's own sample rate.
    const f32 ratio = static_cast<f32>(v->pitchmult) / 4096.0f * static_cast<f32>(v->samplerate) /
                      static_cast<f32>(AX_OUTPUT_RATE);
    AXSetVoiceSrcRatio(s_AxVoices[voice], ratio);
}

void SNDPLATFORM_stop(s32 voice)
{
    if (!Valid(voice) || s_AxVoices[voice] == nullptr)
        return;
    // Stopped before it is freed, because freeing clears the entry through which the voice is
    // reached.
    AXSetVoiceState(s_AxVoices[voice], AX_PB_STATE_STOP);
    SNDDRV_freeaxvoice(voice);
}

void SNDDRV_freeaxvoice(s32 voice)
{
    if (!Valid(voice) || s_AxVoices[voice] == nullptr)
        return;
    AXFreeVoice(s_AxVoices[voice]);
    // Clearing the entry makes a repeated free harmless and sends later volume changes to the
    // software mixer.
    s_AxVoices[voice] = nullptr;
}

bool SNDPLATFORM_hasaxvoice(s32 voice)
{
    return Valid(voice) && s_AxVoices[voice] != nullptr;
}

void SNDDRV_DSPMixerSetVol(u32 channel, s32 volume)
{
    DSPMixerSetVol(channel, volume);
}

void SNDDRV_DSPMixerSetPan(u32 channel, s32 pan, s32 span)
{
    DSPMixerSetPan(channel, pan, span);
}

void SNDDRV_DSPMixerSetAuxBus(u32 channel, u32 bus, s32 volume)
{
    DSPMixerSetAuxBus(channel, bus, volume);
}

void SNDDRV_DSPMixerReleaseChannel(u32 channel)
{
    DSPMixerReleaseChannel(channel);
}

s32 SNDPLATFORM_timemult(s32 voice, s32 mult)
{
    if (!Valid(voice))
        return kSndErrUnknownHandle;
    Critical critical;
    return MIX_settimemult(voice, mult);
}

s32 SNDPLATFORM_lowpass(s32 voice, s32 cutoff)
{
    if (!Valid(voice))
        return kSndErrUnknownHandle;
    Critical critical;
    // Must come before the filter call, because a new filter takes its tuning from the mix
    // channel's rate.
    TuneMix(voice);
    return MIX_setlowpass(voice, cutoff);
}

s32 SNDPLATFORM_highpass(s32 voice, s32 cutoff)
{
    if (!Valid(voice))
        return kSndErrUnknownHandle;
    Critical critical;
    TuneMix(voice);
    return MIX_sethighpass(voice, cutoff);
}

s32 SNDPLATFORM_filteradd(s32 voice, SFILTER* filter)
{
    if (!Valid(voice))
        return kSndErrUnknownHandle;
    Critical critical;
    return MIX_filteradd(voice, filter);
}

s32 SNDPLATFORM_setfxlevel(s32 voice, s32 level)
{
    if (!Valid(voice))
        return kSndErrUnknownHandle;
    Critical critical;
    // Maps 0 .. 127 onto Q15: 127 gives 32767 and 64 gives 16512. Multiplying before dividing
    // keeps the precision.
    const s32 gain = std::clamp(level, 0, 127) * 32767 / 127;
    if (s_AxVoices[voice] != nullptr)
    {
        SNDDRV_DSPMixerSetAuxBus(static_cast<u32>(voice), 0, gain);
        return 0;
    }
    return SNDMIX_setwetgain(voice, 0, gain);
}

namespace Snd::Hal
{

void SetOutputMode(SNDOUTPUTMODE mode)
{
    Critical critical;
    // Gains already set are not recomputed; a voice on the software mixer follows the new mode at
    // its next volume or pan change.
    s_OutputMode = mode;
}

SNDOUTPUTMODE GetOutputMode()
{
    Critical critical;
    return s_OutputMode;
}

s32 SetVol(s32 voice, s32 volume, s32 level)
{
    if (!Valid(voice))
        return kSndErrUnknownHandle;
    Critical critical;
    s_Hal[voice].volume = std::clamp(volume, 0, 127);
    s_Hal[voice].level = std::clamp(level, 0, 127);
    // Enters the critical section a second time, so the stored values and the gains made from them
    // change as one step.
    return SetVolInternal(voice);
}

// Applies the remembered settings without changing them. An AX voice gets the plain gain, since
// its position is set separately by SetPan; a software voice has its position folded into the
// gains of the speakers.
s32 SetVolInternal(s32 voice)
{
    if (!Valid(voice))
        return kSndErrUnknownHandle;
    Critical critical;
    const HalVoice& h = s_Hal[voice];
    const s32 gain = h.volume * h.level * kVolScale;
    if (s_AxVoices[voice] != nullptr)
    {
        SNDDRV_DSPMixerSetVol(static_cast<u32>(voice), gain);
        return 0;
    }
    s32 speakers[SNDSPKR_COUNT];
    (void)SNDI_aztospkrvol(h.azimuth, s_OutputMode, speakers);
    // All speakers are written, not just those of the mode, so a speaker the mode lacks is set to
    // 0 and keeps no old gain.
    for (s32 i = 0; i < SNDSPKR_COUNT; ++i)
        (void)SNDMIX_setdrygain(voice, i, gain * speakers[i] / 32767);
    return 0;
}

s32 SetPan(s32 voice, u16 azimuth)
{
    if (!Valid(voice))
        return kSndErrUnknownHandle;
    Critical critical;
    s_Hal[voice].azimuth = azimuth;
    if (s_AxVoices[voice] != nullptr)
    {
        // Both values stay within 1 .. 127. Straight ahead gives pan 64 and span 1, full right
        // gives pan 127 and span 64, and directly behind gives pan 64 and span 127.
        const s32 pan = 64 + ScaleTo63(SNDI_sin(azimuth));
        const s32 span = 64 - ScaleTo63(SNDI_cos(azimuth));
        SNDDRV_DSPMixerSetPan(static_cast<u32>(voice), pan, span);
    }
    // Needed for software voices, whose speaker gains depend on the azimuth; an AX voice just gets
    // its volume again.
    return SetVolInternal(voice);
}

// Restores only the remembered settings and the output mode. AX voices stay held and mix channels
// keep their gains until they are set again.
void Reset()
{
    Critical critical;
    for (HalVoice& h : s_Hal)
        h = HalVoice{};
    s_OutputMode = SNDOUT_STEREO;
}

} // namespace Snd::Hal
