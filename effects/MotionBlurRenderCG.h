// The motion-blur post-process: a static module of the effects runtime. The
// effect itself comes with the effects runtime; until then it takes no calls.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cMotionBlurRenderCG final : public iModule
{
public:
    static cMotionBlurRenderCG* GetSingleton();

    const char* GetpModuleName() const override { return "MotionBlurRenderCG"; }

private:
    cMotionBlurRenderCG() = default;
    static cMotionBlurRenderCG s_Singleton;
};
