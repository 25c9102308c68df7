// The start screen's module: a static render module. The start screen itself
// (cStartScreen) is driven by start-up; the module takes no calls yet.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cStartScreenModule final : public iModule
{
public:
    static cStartScreenModule* GetSingleton();

    const char* GetpModuleName() const override { return "StartScreenModule"; }

private:
    cStartScreenModule() = default;
    static cStartScreenModule s_Singleton;
};
