// The save library's task handler: a static module that runs the flash-memory
// tasks. The tasks come with the save storage; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

namespace StorageTasks
{

class TaskHandler final : public iModule
{
public:
    static TaskHandler* GetSingleton();

    const char* GetpModuleName() const override { return "StorageTasks::TaskHandler"; }

private:
    TaskHandler() = default;
    static TaskHandler s_Singleton;
};

} // namespace StorageTasks
