// The level environment service: asks the full-screen fade module for fades to
// and from black while levels load.
//
// Fading is disabled from construction and nothing enables it, so this manager
// never requests a fade; IsFadeActive still reports fades that others start.
#pragma once

#include "foundation/core/Singleton.h"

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

private:
    // quirk: stays true for the object's life; the loading states' fades are
    // therefore never made.
    bool mFadeDisabled = true;
};
