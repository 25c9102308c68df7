// The animated-material module: a static render module. Animated materials
// come with the render framework; until then it takes no calls.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/modules/Module.h"

class cVranerModule final : public iModule
{
public:
    static cVranerModule* GetSingleton();
    // The time animated materials show for the view about to render.
    static void SetVranerTime(const cTime& time) { s_VranerTime = time; }
    static const cTime& GetVranerTime() { return s_VranerTime; }

    const char* GetpModuleName() const override { return "VranerModule"; }

private:
    cVranerModule() = default;
    static cVranerModule s_Singleton;
    static inline cTime s_VranerTime;
};
