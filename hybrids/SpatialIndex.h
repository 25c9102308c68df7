// The spatial index of the placed objects: a static module. The index comes
// with the hybrid objects; until then it takes no calls.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class SpatialIndex final : public iModule
{
public:
    static SpatialIndex* GetSingleton();

    const char* GetpModuleName() const override { return "SpatialIndex"; }

private:
    SpatialIndex() = default;
    static SpatialIndex s_Singleton;
};
