// The animation-curve manager: a static module that owns the curve assets.
// Curves come with the hybrid objects; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class AnimManager final : public iModule
{
public:
    static AnimManager* GetSingleton();

    const char* GetpModuleName() const override { return "TheAnimManager"; }

private:
    AnimManager() = default;
    static AnimManager s_Singleton;
};
