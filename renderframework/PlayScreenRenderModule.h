// The play screen's render module: a static module of the system screens. The
// screens come with the input package; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class PlayScreenRenderModule final : public iModule
{
public:
    static PlayScreenRenderModule* GetSingleton();

    const char* GetpModuleName() const override { return "PlayScreenRenderModule"; }

private:
    PlayScreenRenderModule() = default;
    static PlayScreenRenderModule s_Singleton;
};
