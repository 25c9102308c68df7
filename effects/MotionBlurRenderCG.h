// The motion-blur post-process: a static module of the effects runtime. The
// effect itself comes with the effects runtime; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cMotionBlurRenderCG final : public iModule
{
public:
    static cMotionBlurRenderCG* GetSingleton();

    const char* GetpModuleName() const override { return "g_MotionBlurRenderCG"; }

private:
    cMotionBlurRenderCG() = default;
    static cMotionBlurRenderCG s_Singleton;
};
