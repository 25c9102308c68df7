// The spatial index of the placed objects: a static module. The grid comes with
// the hybrid objects' later part; until then it files no object, so taking an
// object out only clears its cell links.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class Hybrid;

class SpatialIndex final : public iModule
{
public:
    static SpatialIndex* GetSingleton();

    const char* GetpModuleName() const override { return "SpatialIndex"; }

    // The object leaves its cell: no cell links, cell -1.
    void Unlink(Hybrid* object);

private:
    SpatialIndex() = default;
    static SpatialIndex s_Singleton;
};
