/*
 * Keeps volume fades in a fixed table whose slot index is the handle. StreamAddFader claims a
 * slot, FadersAdvance moves its clock, FaderValue works out the volume from that clock, and
 * StreamRemoveFaders frees the slot for reuse.
 */
#include "movies/SndFader.h"

#include "movies/SndSystem.h"

namespace
{

struct Fader
{
    bool used = false;
    s32 channel = -1;
    s32 from = 0;
    s32 to = 0;
    s32 duration = 0;
    s32 elapsed = 0;
};

Fader s_Faders[kSndFaders];

const Fader* FaderOf(s32 fader)
{
    return fader >= 0 && fader < kSndFaders && s_Faders[fader].used ? &s_Faders[fader] : nullptr;
}

} // namespace

namespace Snd
{

s32 StreamAddFader(s32 channel, s32 from, s32 to, s32 durationMs)
{
    for (s32 i = 0; i < kSndFaders; ++i)
    {
        Fader& f = s_Faders[i];
        if (f.used)
            continue;
        f = Fader{true, channel, from, to, durationMs > 0 ? durationMs : 0, 0};
        return i;
    }
    return kSndErrNoRoom;
}

s32 FaderValue(s32 fader)
{
    const Fader* f = FaderOf(fader);
    if (f == nullptr)
        return kSndErrUnknownHandle;
    if (f->elapsed >= f->duration)
        return f->to;
    // The duration is above 0 here, as the test before has already answered for a fade without
    // length. From 100 to 0 over 200 ms, 50 ms in, gives 100 - 25 = 75.
    return f->from + static_cast<s32>(s64(f->to - f->from) * f->elapsed / f->duration);
}

bool FaderDone(s32 fader)
{
    const Fader* f = FaderOf(fader);
    return f != nullptr && f->elapsed >= f->duration;
}

void FadersAdvance(s32 ms)
{
    if (ms <= 0)
        return;
    for (Fader& f : s_Faders)
    {
        // Comparing with the time left avoids a sum that could overflow for a large ms.
        if (f.used && f.elapsed < f.duration)
            f.elapsed = ms >= f.duration - f.elapsed ? f.duration : f.elapsed + ms;
    }
}

s32 StreamRemoveFaders(s32 channel)
{
    s32 removed = 0;
    for (Fader& f : s_Faders)
    {
        if (f.used && f.channel == channel)
        {
            f = Fader{};
            ++removed;
        }
    }
    return removed;
}

} // namespace Snd
