/*
 * Holds the state of the software mix channels and applies it to sample blocks. Setters check the
 * channel through MixOf and store gains, rate and filters; SNDMIX_filter then runs the chain, and
 * SNDMIX_mixblock adds a block to an output using the gain it is given. The lowpass and highpass
 * pointers refer to filters that also sit in the channel's chain, so the two must change together.
 */
#include "movies/SndMixer.h"

#include <algorithm>

namespace
{

SNDMIXCHANNEL s_Mix[kSndMixChannels];

SNDMIXCHANNEL* MixOf(s32 channel)
{
    return channel >= 0 && channel < kSndMixChannels ? &s_Mix[channel] : nullptr;
}

s32 Gain(s32 gain)
{
    return std::clamp(gain, 0, 32767);
}

} // namespace

s32 SNDMIX_setdrygain(s32 channel, s32 speaker, s32 gain)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr || speaker < 0 || speaker >= SNDSPKR_COUNT)
        return kSndErrUnknownHandle;
    m->drygain[speaker] = Gain(gain);
    m->dirty = true;
    return 0;
}

s32 SNDMIX_setwetgain(s32 channel, s32 bus, s32 gain)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr || bus < 0 || bus >= kSndMixWetBuses)
        return kSndErrUnknownHandle;
    m->wetgain[bus] = Gain(gain);
    m->dirty = true;
    return 0;
}

const SNDMIXCHANNEL* SNDMIX_channel(s32 channel)
{
    return MixOf(channel);
}

bool SNDMIX_takedirty(s32 channel)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr)
        return false;
    // Reading and clearing go together, so one change is reported once.
    const bool dirty = m->dirty;
    m->dirty = false;
    return dirty;
}

s32 SNDMIX_setrate(s32 channel, s32 rate)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr)
        return kSndErrUnknownHandle;
    if (rate <= 0)
        return kSndErrGeneric;
    // Only filters created later use this rate, so it must be set before a channel's first cutoff.
    m->rate = rate;
    return 0;
}

void SNDMIX_reset(s32 channel)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr)
        return;
    // Destroys whatever is on the chain, including filters given to MIX_filteradd, so callers must
    // not use those afterwards. The default state assigned next also drops the lowpass and
    // highpass pointers to destroyed filters.
    while (SFILTER* f = m->filters)
    {
        SFILTER_remove(&m->filters, f);
        SFILTER_destroy(f);
    }
    *m = SNDMIXCHANNEL{};
}

s32 MIX_filteradd(s32 channel, SFILTER* filter)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr)
        return kSndErrUnknownHandle;
    if (filter == nullptr)
        return kSndErrGeneric;
    SFILTER_add(&m->filters, filter);
    return 0;
}

s32 MIX_setlowpass(s32 channel, s32 cutoff)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr)
        return kSndErrUnknownHandle;
    if (m->lowpass == nullptr)
    {
        // With no filter yet, a cutoff this high needs none. Once created, the low-pass stays in
        // the chain and later cutoffs, high ones included, only retune it.
        if (cutoff >= kSndTopCutoff)
            return 0;
        m->lowpass = SFILTER_createLPFRC(cutoff, m->rate, kSndLowPassOrder);
        if (m->lowpass == nullptr)
            return kSndErrNoRoom;
        SFILTER_add(&m->filters, m->lowpass);
        return 0;
    }
    return SFILTER_modifyLPFRC(m->lowpass, cutoff);
}

s32 MIX_sethighpass(s32 channel, s32 cutoff)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr)
        return kSndErrUnknownHandle;
    if (cutoff < 1)
    {
        if (m->highpass != nullptr)
        {
            // Unlinked before it is destroyed, so the chain never points at a dead filter. The
            // null pointer then makes a later cutoff create a new one.
            SFILTER_remove(&m->filters, m->highpass);
            SFILTER_destroy(m->highpass);
            m->highpass = nullptr;
        }
        return 0;
    }
    if (m->highpass == nullptr)
    {
        m->highpass = SFILTER_createHPFFIR8(cutoff, m->rate, kSndHighPassOrder);
        if (m->highpass == nullptr)
            return kSndErrNoRoom;
        SFILTER_add(&m->filters, m->highpass);
        return 0;
    }
    return SFILTER_modifyHPFFIR8(m->highpass, cutoff);
}

s32 MIX_settimemult(s32 channel, s32 mult)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr)
        return kSndErrUnknownHandle;
    m->timemult = std::clamp(mult, kSndMinTimeStretch, kSndMaxTimeStretch);
    return 0;
}

s32 SNDMIX_filter(s32 channel, s16* samples, u32 count)
{
    SNDMIXCHANNEL* m = MixOf(channel);
    if (m == nullptr)
        return kSndErrUnknownHandle;
    SFILTER_run(m->filters, samples, count);
    return 0;
}

void SNDMIX_mixblock(s16* output, const s16* input, u32 count, s32 gain)
{
    const s32 g = Gain(gain);
    for (u32 i = 0; i < count; ++i)
    {
        // Half gain, 16384, turns a sample of 10000 into 5000. The product of two 16-bit values
        // fits in 32 bits, and the sum is limited only afterwards: 30000 + 5000 becomes 32767.
        const s32 v = output[i] + ((input[i] * g) >> 15);
        output[i] = static_cast<s16>(std::clamp(v, -32768, 32767));
    }
}
