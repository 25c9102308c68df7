// The base of the movement post-processes: modules that change the matrix a
// locomotor produced before it becomes the entity's world matrix (smoothing,
// jitter, offsets, turning, riding, extra rotation).
//
// A post-process never runs on an update channel: the entity's active
// locomotor hands it OnPostProcess(matrix, now) once per step, in the order of
// the entity's blueprint, each seeing the matrix as the previous one left it.
// The base owns how strong the effect is, the on factor from 0 (off) to 1
// (on): the larger of two timed smooth-step switches, on/off (TurnOn, TurnOff)
// and force-on (ForceOn, RemoveForceOn), so a forced-on effect stays on
// whatever TurnOff asks. Switches start at the current game time and are read
// only while the module is activated; an inactive post-process is still called
// and keeps its last factor. Once both switches have reached their ends they
// are not stepped until one starts again, so a clock that goes back cannot
// move a settled factor. Each kind overrides OnPostProcess and calls the
// base first. Main thread only.
#pragma once

#include "entities/ModuleBase.h"
#include "entities/Transition.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Entities
{

// Abstract: each kind's blueprint derives from it and adds its own kind.
class BlueprintModuleLocomotorPostProcessBase : public BlueprintModuleBase
{
public:
    BlueprintModuleLocomotorPostProcessBase() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS); }

    bool m_InitialOn = true;
};

#define KILNOR_POSTPROCESS_BASE_ROWS(Type_) KILNOR_ROW(Type_, "InitialOn", m_InitialOn, "bool")

class ModuleLocomotorPostProcessBase : public ModuleBase, public Script::ILocomotorPostProcessView
{
public:
    ModuleLocomotorPostProcessBase(BlueprintModuleLocomotorPostProcessBase* blueprint, Entity& entity);

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    // The base updates the on factor (while activated) and leaves the matrix.
    virtual void OnPostProcess(cMatrix& world, const cTime& now);
    void TurnOn(s32 msecs) override;
    void TurnOff(s32 msecs) override;
    virtual void ForceOn(s32 msecs);
    virtual void RemoveForceOn(s32 msecs);
    [[nodiscard]] virtual f32 GetOnFactor() const { return m_OnFactor; }
    // Only the boil kind has a cycle to randomise.
    void SetCycleRandomness(f32) override {}

    Transition m_OnOffTransition;
    Transition m_ForceOnTransition;
    f32 m_OnFactor = 0.0f;

private:
    // Starts the switch towards target from where it stands, now.
    void Switch(Transition& transition, s32 msecs, f32 target);

    // Both switches have reached their ends and the factor is theirs: until a
    // switch starts again the steps leave them (and the factor) as they are.
    bool m_SwitchesSettled = false;
};

} // namespace Entities
