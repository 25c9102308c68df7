// The save-storage system: a module that runs the flash-memory commands of the
// memory-card glue. Created with the game's own services (after the glue);
// the saves come with the save storage. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace NStorage
{

class System final : public iModule, public BasicSingleton<System>
{
public:
    System() : BasicSingleton<System>(this) {}

    const char* GetpModuleName() const override { return "NStorage::System"; }
    void Initialize() { m_bInitialised = true; }
    bool IsInitialised() const { return m_bInitialised; }

private:
    bool m_bInitialised = false;
};

} // namespace NStorage
