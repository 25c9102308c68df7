// The scaler module (kind KINDOF_SCALER): scales its entity smoothly to a new
// per-axis scale on request (OnScale, or a scale-change message), along the
// transition's S-curve over the requested milliseconds.
//
// The scaler sleeps until it is woken: a wake or activation message naming
// it, a script, or its entity entering the world (which wakes every module);
// a request alone does not wake it, and a request made before still runs from
// the time it was made. Once woken it is updated every frame and, from a
// request up to and including the update at which the transition ends, writes
// the scale reached into the entity's scale vector;
// the entity ends exactly at the requested scale. It starts from the
// blueprint's Scale when UseOverride is set, else from the entity blueprint's
// scale. A Scale or a target that is not finite is not taken. Main thread
// only.
#pragma once

#include <span>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/Transition.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

class BlueprintModuleScaler final : public BlueprintModuleBase
{
public:
    BlueprintModuleScaler() { SetKindOf(KindOf::KINDOF_SCALER); }
    KILNOR_MODULE_FACTORY_DECL;

    cVector m_Scale{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_UseOverride = false;
};

class ModuleScaler final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // The Get table of its blueprint values; nothing is settable.
    bool GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                              s32& kilnishParam) override;

    // Restarts the transition at the current game time from the scale
    // reached to newScale over msecs milliseconds.
    void OnScale(const cVector& newScale, u32 msecs);

    [[nodiscard]] const cVector& GetScale() const { return m_Scale; }
    // A request's transition is still to be followed into the entity.
    [[nodiscard]] bool IsChanging() const { return m_Changing; }

    Transition m_ScaleTransition;
    cVector m_Scale{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_Changing = false;

private:
    [[nodiscard]] const BlueprintModuleScaler& Data() const
    {
        return *static_cast<const BlueprintModuleScaler*>(m_pBlueprint);
    }
};

// The scaler's module type, as a row for the start-up registration.
std::span<const Registration::ModuleTypeRow> ScalerModuleTypes();

} // namespace Entities
