// The light system: a static render module. The lights and their search come
// with the render framework's models; until then it takes no calls.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cLights final : public iModule
{
public:
    static cLights* GetSingleton();
    // Set when a light changes; the frame loop clears it after each frame.
    static inline bool has_changed = false;
    static void ClearChanged() { has_changed = false; }

    const char* GetpModuleName() const override { return "Lights"; }

private:
    cLights() = default;
    static cLights s_Singleton;
};
