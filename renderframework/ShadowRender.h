// The shadow renderer: a static render module. Shadows come with the render
// framework's models; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class ShadowRender final : public iModule
{
public:
    static ShadowRender* GetSingleton();

    const char* GetpModuleName() const override { return "n_ShadowRender"; }

private:
    ShadowRender() = default;
    static ShadowRender s_Singleton;
};
