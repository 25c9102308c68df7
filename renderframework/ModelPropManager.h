// The prop manager: a static render module that draws the placed props. Props
// come with the render framework; until then it takes no calls.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cModelPropManager final : public iModule
{
public:
    static cModelPropManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelPropManager"; }

private:
    cModelPropManager() = default;
    static cModelPropManager s_Singleton;
};
