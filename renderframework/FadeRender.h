// The full-screen fade module: covers the screen with a colour (fade out) or
// uncovers it (fade in) over a given duration.
//
// A request starts or redirects a fade; a redirected fade continues from the
// coverage already reached. mActive is true while the fade quad is drawn: from
// a request until a fade in has completed (a completed fade out stays active,
// covering the screen). The per-view render step advances the fade and draws
// it; it comes with the render framework's view loop.
//
// The fade is a static module of the render framework; it moves itself to the
// continuous timeline at pre-initialisation, so fades run while the game is
// paused.
#pragma once

#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

namespace Fade
{
enum E_TYPE : s32
{
    E_FADE_IN = 0,
    E_FADE_OUT = 1, // cover the screen
};
} // namespace Fade

struct cFadeRequest
{
    Fade::E_TYPE type;
    f32 duration; // seconds
    bool restart; // start from no progress rather than the coverage reached
    u32 colour;   // 24 bits, red in the low byte

    cFadeRequest(Fade::E_TYPE fadeType, f32 seconds, bool restartFade, u32 colourWord)
        : type(fadeType), duration(seconds), restart(restartFade), colour(colourWord & 0x00FFFFFFu)
    {
    }
};

class cFadeRender final : public iModule
{
public:
    static cFadeRender m_Singleton;

    // Its module name finds its place in start-up's name order, which gives
    // the framework's call order at pre-initialisation.
    const char* GetpModuleName() const override { return "FadeRender"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;

    cFadeRender() = default;
    // Copies the fade's state; each object keeps its own module registration.
    cFadeRender& operator=(const cFadeRender& other);

    void FadeRequest(const cFadeRequest& request);

    bool mActive = false;
    f32 mCurrentTime = 0.0f; // seconds of the fade elapsed
    f32 mDuration = 0.0f;    // seconds of the whole fade
    bool mFadeOut = false;
    f32 mFade = 0.0f; // coverage, 0 clear to 1 covered
    u32 mColour = 0;
    f32 mLastTimeDiff = 0.1f;
};
