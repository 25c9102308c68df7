// The full-screen fade overlay of the front end: one alpha, 1 opaque and 0
// clear, moving linearly to a target. A fade of the whole range takes the
// given milliseconds; a shorter step takes its share of them. Time is the
// wall clock of the main loop, so a fade runs on while the game is paused.
// This overlay draws nothing yet; it keeps the alpha and whether it is still
// fading for those who wait on it. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"

namespace FE
{

class cFadeScreen
{
public:
    // Starts a fade from the alpha of now to alpha (clamped to 0-1; not a
    // number counts as 0), at rangeMs for the whole range.
    void Fade(f32 alpha, u32 rangeMs);
    [[nodiscard]] bool IsFading() const;
    [[nodiscard]] f32 GetAlpha() const;
    // The last fade asked for, for those who check it.
    [[nodiscard]] f32 GetTargetAlpha() const { return m_To; }
    [[nodiscard]] u32 GetFadeCount() const { return m_FadeCount; }

private:
    [[nodiscard]] f32 AlphaAt(const cTime& now) const;

    f32 m_From = 0.0f;
    f32 m_To = 0.0f;
    cTime m_Start;
    s32 m_DurationTicks = 0;
    u32 m_FadeCount = 0;
};

extern cFadeScreen gFadeScreen;

} // namespace FE
