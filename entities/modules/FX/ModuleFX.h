// The effect actions: the modules of an effect blueprint. Playing the effect
// on an entity calls Execute of each (StopExecute when it is stopped); they
// live only on the blueprint side (InstantiateModule makes nothing) and keep no
// state between calls. Each does nothing when the module, entity or manager it
// needs is missing. Main thread only.
#pragma once

#include <span>
#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/FXParams.h"
#include "foundation/math/Vector.h"
#include "foundation/services/ResourceIdentifier.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

// Declares Construct() and an InstantiateModule that makes no module.
#define KILNOR_ACTION_FACTORY_DECL                                                                           \
    static BlueprintModuleBase* Construct();                                                                 \
    ModuleBase* InstantiateModule(Entity&) override                                                          \
    {                                                                                                        \
        return nullptr;                                                                                      \
    }

// Starts (stops) a visual effect through the effects manager, at the request's
// bone when it names one, else at the blueprint's BoneName (UseBone).
class BlueprintModuleFXTarskGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXTarskGeneric() { SetKindOf(KindOf::KINDOF_FX_TARSK); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;
    void StopExecute(Entity& entity, u32 seed, const FXParams* params) const override;

    ResourceIdentifier m_LefId;
    s32 m_InstanceCount = 5;
    f32 m_LifeDuration = 5.0f; // seconds; 0 until the effect ends
    bool m_UseBone = false;
    std::string m_BoneName;
    bool m_Attached = true;
    bool m_DestroyWithEntity = false;
    bool m_UsesAttachmentRotation = true;
};

// The effect action module types, as rows for the start-up registration.
std::span<const Registration::ModuleTypeRow> EffectActionModuleTypes();

} // namespace Entities
