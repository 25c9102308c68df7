// The light system: a static render module. The lights and their search come
// with the render framework's models; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cLights final : public iModule
{
public:
    static cLights* GetSingleton();

    const char* GetpModuleName() const override { return "G_Lights"; }

private:
    cLights() = default;
    static cLights s_Singleton;
};
