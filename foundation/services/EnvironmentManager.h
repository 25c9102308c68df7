// The level environment service: asks the full-screen fade module for fades to
// and from black while levels load.
//
// Fading is disabled from construction and nothing enables it, so this manager
// never requests a fade; IsFadeActive still reports fades that others start.
// The fade module belongs to the render framework: start-up installs the way to
// it (SetFade); without one no fade is active.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

// The full-screen fade module, as this service reaches it.
struct EnvironmentFade
{
    // A fade to black (true) or from black, over the seconds given, in the colour.
    void (*mpRequest)(bool toBlack, float seconds, u32 colour) = nullptr;
    // True while a fade runs.
    bool (*mpIsActive)() = nullptr;
};

class EnvironmentManager : public BasicSingleton<EnvironmentManager>
{
public:
    EnvironmentManager();
    ~EnvironmentManager() = default;

    void Initialise() {}
    void Deinitialise() {}

    void FadeToBlack(float seconds);
    void FadeFromBlack(float seconds);
    [[nodiscard]] bool IsFadeActive() const;

    void SetFade(const EnvironmentFade& fade) { mFade = fade; }

private:
    void RequestFade(bool toBlack, float seconds);

    EnvironmentFade mFade;
    // quirk: stays true for the object's life; the loading states' fades are
    // therefore never made.
    bool mFadeDisabled = true;
};
