// Volume fades of the stream sound library's stream channels: a fade moves a
// volume from one value to another over a time in ms, in straight steps, as
// the library's server advances it. A finished fade holds its end value until
// it is removed; destroying a stream channel removes its fades.
//
// Inside the library's critical section.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr s32 kSndFaders = 16;

namespace Snd
{
// The fade's handle, or kSndErrNoRoom when every fade is in use.
[[nodiscard]] s32 StreamAddFader(s32 channel, s32 from, s32 to, s32 durationMs);
// The fade's volume now, or kSndErrUnknownHandle.
[[nodiscard]] s32 FaderValue(s32 fader);
// Whether the fade has reached its end value.
[[nodiscard]] bool FaderDone(s32 fader);
// Moves every fade on by ms.
void FadersAdvance(s32 ms);
// Removes the channel's fades; answers how many.
s32 StreamRemoveFaders(s32 channel);
} // namespace Snd
