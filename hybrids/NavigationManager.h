// The navigation-mesh manager: a static module. Navigation meshes and the
// nav-locked objects come with the hybrid objects' later part; until then no
// object is locked to a mesh, so processing the nav-locked list finds nobody.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

class NavigationManager final : public iModule
{
public:
    static NavigationManager* GetSingleton();

    const char* GetpModuleName() const override { return "NavigationManager"; }

    // Visits the nav-locked objects (none yet).
    void ProcessNavLockedEntities() { ++m_ProcessPasses; }
    // How many times the list was processed (for tests of the step order).
    [[nodiscard]] u32 GetProcessPasses() const { return m_ProcessPasses; }

private:
    NavigationManager() = default;
    static NavigationManager s_Singleton;
    u32 m_ProcessPasses = 0;
};
