// The render-data bridge's module: a static render module. The time-stamped
// variable tree comes with the render framework; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cPruvoModule final : public iModule
{
public:
    static cPruvoModule* GetSingleton();

    const char* GetpModuleName() const override { return "m_PruvoModule"; }

private:
    cPruvoModule() = default;
    static cPruvoModule s_Singleton;
};
