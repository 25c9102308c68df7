// The board's debug-shape helper: a static module that draws debug spheres and
// circles. Nothing asks it to draw in the shipped game, so it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class DrawSphereAndCircle final : public iModule
{
public:
    static DrawSphereAndCircle* GetSingleton();

    const char* GetpModuleName() const override { return "DrawSphereAndCircle"; }

private:
    DrawSphereAndCircle() = default;
    static DrawSphereAndCircle s_Singleton;
};
