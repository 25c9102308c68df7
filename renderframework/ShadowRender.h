// The shadow renderer: a static render module. Shadows come with the render
// framework's models; until then it takes no calls.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class ShadowRender final : public iModule
{
public:
    static ShadowRender* GetSingleton();
    // The start of a rendered frame; shadows make their regions here once
    // they exist. Frames begun so far.
    static void BeginFrame() { ++s_FramesBegun; }
    static u32 GetFramesBegun() { return s_FramesBegun; }

    const char* GetpModuleName() const override { return "ShadowRender"; }

private:
    ShadowRender() = default;
    static ShadowRender s_Singleton;
    static inline u32 s_FramesBegun = 0;
};
