// The data half of every module type: what all blueprint modules share.
//
// Every module type's attribute table starts with these three attributes
// ("InitialActivated", "Seed", "StringSeed"). The base itself is abstract: it is
// registered without a factory, and only derived types are made (by their
// Construct factories). Blueprint modules are destroyed through this base.
#pragma once

#include <string>

#include "platform/os/OSTypes.h"

namespace Entities
{

class BlueprintModuleBase
{
public:
    BlueprintModuleBase(const BlueprintModuleBase&) = delete;
    BlueprintModuleBase& operator=(const BlueprintModuleBase&) = delete;
    virtual ~BlueprintModuleBase() = default;

    virtual void Init() {}
    virtual void DeInit() {}

    bool m_InitialActivated = true; // whether the module starts active
    s32 m_Seed = 0;                 // picks one module among several of a kind
    std::string m_StringSeed;       // a text seed, readable by scripts

protected:
    BlueprintModuleBase() = default;
};

} // namespace Entities
