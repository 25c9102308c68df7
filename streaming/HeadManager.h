// The head-stream manager: a static module that streams the characters' heads
// and bodies. Head streams come with the streaming layer; until then it takes no
// calls and nothing is pending.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class HeadManager final : public iModule
{
public:
    static HeadManager* GetSingleton();

    const char* GetpModuleName() const override { return "E_HeadManager"; }
    // True while a head or body load is in flight (never yet).
    bool IsLoadPending() const { return false; }
    void UnloadAllHeadsAndBodies() {}
    static HeadManager* GetMe() { return GetSingleton(); }

private:
    HeadManager() = default;
    static HeadManager s_Singleton;
};
