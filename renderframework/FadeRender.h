// The full-screen fade module: covers the screen with a colour (fade out) or
// uncovers it (fade in) over a given duration.
//
// A request starts or redirects a fade; a redirected fade continues from the
// coverage already reached. mActive is true while the fade quad is drawn: from
// a request until a fade in has completed (a completed fade out stays active,
// covering the screen). The render call of the main full view advances the
// fade by the render-step time since the last call and draws it on the
// transparent layer 1 of "FE"; a clock that goes back advances it 0.0001 s and
// a gap of a second or more only 1.1 times the last step.
//
// The fade is a static module of the render framework; it moves itself to the
// continuous timeline at pre-initialisation, so fades run while the game is
// paused.
#pragma once

#include "foundation/core/cTime.h"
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
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult Render(sRenderView& view, const cTime& time) override;

    cFadeRender() = default;
    // Copies the fade's state; each object keeps its own module registration.
    cFadeRender& operator=(const cFadeRender& other);

    void FadeRequest(const cFadeRequest& request);
    // Advances a running fade to the render-step time now.
    void Advance(const cTime& now);
    // The quad's alpha for a coverage: trunc(128 * (1 - (1 - fade)^2)); 128
    // is opaque.
    static u32 AlphaFor(f32 fade);
    // The colour of the quad's corners (alpha in the top byte).
    u32 GetQuadColour() const { return mColour | (AlphaFor(mFade) << 24); }

    Jx::Allocator::ITaggedAllocator* m_pAllocator = nullptr;
    short m_FadeMaterialHandlePaused = -1;
    cTime mLastUpdateTime;

    bool mActive = false;
    f32 mCurrentTime = 0.0f; // seconds of the fade elapsed
    f32 mDuration = 0.0f;    // seconds of the whole fade
    bool mFadeOut = false;
    f32 mFade = 0.0f; // coverage, 0 clear to 1 covered
    u32 mColour = 0;
    f32 mLastTimeDiff = 0.1f;
};
