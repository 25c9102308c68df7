// The navigation-mesh manager: a static module. Navigation meshes come with the
// hybrid objects; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class NavigationManager final : public iModule
{
public:
    static NavigationManager* GetSingleton();

    const char* GetpModuleName() const override { return "NavigationManager"; }

private:
    NavigationManager() = default;
    static NavigationManager s_Singleton;
};
