// The start screen's module: a static render module. The start screen itself
// (cStartScreen) is driven by start-up; the module takes no calls yet.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cStartScreenModule final : public iModule
{
public:
    static cStartScreenModule* GetSingleton();

    const char* GetpModuleName() const override { return "p_StartScreenModule"; }

private:
    cStartScreenModule() = default;
    static cStartScreenModule s_Singleton;
};
