// The older script manager: a static module. It holds no scripts in this game
// (the script manager of the entity scripts is Script::ManagerScriptKilnish), so
// it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class ScriptManager final : public iModule
{
public:
    static ScriptManager* GetSingleton();

    const char* GetpModuleName() const override { return "l_ScriptManager"; }

private:
    ScriptManager() = default;
    static ScriptManager s_Singleton;
};
