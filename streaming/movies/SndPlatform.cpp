/*
 * Ties the stream library's voice numbers to AX voices through one table, where null means the
 * voice holds none. packetplay takes an AX voice when the slot is empty, setpitch retunes it, and
 * stop or freeaxvoice gives it back. The mixer calls at the end pass their arguments straight on.
 */
#include "streaming/movies/SndPlatform.h"

#include "platform/ax/AX.h"
#include "streaming/movies/SndSystem.h"

namespace
{
AXVPB* s_AxVoices[kSndVoiceCount] = {};

bool Valid(s32 voice)
{
    return voice >= 0 && voice < kSndVoiceCount;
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
    // A voice played again keeps the AX voice it has, so its priority counts only when one is
    // acquired.
    if (s_AxVoices[voice] == nullptr)
    {
        const SNDVOICE* v = SNDVOICEI_voice(voice);
        s_AxVoices[voice] = AXAcquireVoice(static_cast<u32>(v->priority));
        if (s_AxVoices[voice] == nullptr)
            return kSndErrNoRoom;
    }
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
    // Converting to float first keeps the fraction: a multiplier of 2048 at a sample rate equal to
    // the output rate gives 0.5, where integer division would give 0.
    const f32 ratio = static_cast<f32>(v->pitchmult) / 4096.0f * static_cast<f32>(v->samplerate) /
                      static_cast<f32>(AX_OUTPUT_RATE);
    AXSetVoiceSrcRatio(s_AxVoices[voice], ratio);
}

void SNDPLATFORM_stop(s32 voice)
{
    if (!Valid(voice) || s_AxVoices[voice] == nullptr)
        return;
    // Stopped before the release, which clears the slot and with it the handle needed here.
    AXSetVoiceState(s_AxVoices[voice], AX_PB_STATE_STOP);
    SNDDRV_freeaxvoice(voice);
}

void SNDDRV_freeaxvoice(s32 voice)
{
    if (!Valid(voice) || s_AxVoices[voice] == nullptr)
        return;
    AXFreeVoice(s_AxVoices[voice]);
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
