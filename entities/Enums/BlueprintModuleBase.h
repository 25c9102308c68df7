// The data half of every module type: what all blueprint modules share.
//
// Every module type's attribute table starts with these three attributes
// ("InitialActivated", "Seed", "StringSeed"). The base itself is abstract: it is
// registered without a factory, and only derived types are made (by their
// Construct factories). Blueprint modules are destroyed through this base. A
// type's constructor calls SetKindOf for each of its kinds, family first and
// specific last; InstantiateModule builds the per-entity half of the type for
// one entity (null for types that only act through Execute).
#pragma once

#include <string>

#include "entities/Enums/InfoEnums.h"
#include "entities/Enums/KindOf.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class Entity;
class ModuleBase;
struct FXParams;

class BlueprintModuleBase
{
public:
    BlueprintModuleBase(const BlueprintModuleBase&) = delete;
    BlueprintModuleBase& operator=(const BlueprintModuleBase&) = delete;

    virtual void Init() {}
    virtual void DeInit() {}
    [[nodiscard]] virtual ModuleBase* InstantiateModule(Entity& entity) = 0;
    virtual void Execute(Entity& entity, u32 seed, const FXParams* params) const
    {
        (void)entity, (void)seed, (void)params;
    }
    virtual void StopExecute(Entity& entity, u32 seed, const FXParams* params) const
    {
        (void)entity, (void)seed, (void)params;
    }
    virtual ~BlueprintModuleBase() = default;

    [[nodiscard]] const KindOfBits& GetKindOfBitSet() const { return m_KindOfBitSet; }

    // A new module of this module's registered type (m_PloskHash) with the base
    // fields and every attribute of the type's table copied; null when the type
    // has no factory, the factory fails or an attribute cannot be copied.
    [[nodiscard]] BlueprintModuleBase* Clone() const;

    // The first kind set becomes the family, every kind the specific one; kinds
    // above the last one set no bit.
    void SetKindOf(KindOf::KindOf kind)
    {
        if (m_KindOfFamily == KindOf::KINDOF_ANY)
            m_KindOfFamily = kind;
        m_KindOfSpecific = kind;
        if (kind >= 0 && kind < KindOf::KindOf_TOTAL)
            m_KindOfBitSet.set(static_cast<size_t>(kind));
    }

    KindOfBits m_KindOfBitSet;                            // every kind the type is (KINDOF_ANY included)
    KindOf::KindOf m_KindOfFamily = KindOf::KINDOF_ANY;   // the first kind the type set
    KindOf::KindOf m_KindOfSpecific = KindOf::KINDOF_ANY; // the last kind the type set
    u16 m_PloskID = 0xFFFF;                               // the module's id within its blueprint file
    u32 m_PloskHash = 0;                                  // name hash of the module type
    bool m_InitialActivated = true;                       // whether the module starts active
    s32 m_Seed = 0;                                       // picks one module among several of a kind
    std::string m_StringSeed;                             // a text seed, readable by scripts

protected:
    BlueprintModuleBase() { SetKindOf(KindOf::KINDOF_ANY); }
};

} // namespace Entities
