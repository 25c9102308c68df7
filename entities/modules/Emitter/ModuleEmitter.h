// The emitter modules: something fired on a timetable, after InitialWait
// seconds and then (a MORTAL emitter) every Interval seconds, RepeatCount
// times (0: without end); an IMMORTAL emitter fires once.
//
// ModuleEmitter runs the effect modules of its FX-list blueprint on its entity
// each time it fires and stops them when it stops; ModuleEmitterTarsk starts a
// visual effect through the effects manager. A restart message (or a new
// activation) sends an emitter back to its initial wait and a stop message (or
// a deactivation) stops it, except that a Tarsk emitter ignores both: once
// stopped it stays stopped, and an inactive one simply does not update. Every
// emitter updates each step in the first channel. Main thread only.
#pragma once

#include <span>
#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/services/ResourceIdentifier.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

namespace EmitterType
{
enum EmitterType : s32
{
    IMMORTAL = 0, // fires once
    MORTAL = 1,   // fires every Interval
};
} // namespace EmitterType

enum EmitterState : s32
{
    STATE_WAITINGINITIAL = 0,
    STATE_RUNNING = 1,
    STATE_STOPPED = 2,
};

class BlueprintModuleEmitterBase : public BlueprintModuleBase
{
public:
    EmitterType::EmitterType m_EmitterType = EmitterType::MORTAL;
    std::string m_BoneName;
    f32 m_InitialWait = 0.0f;
    f32 m_Interval = 0.0f;
    s32 m_RepeatCount = 0;

protected:
    BlueprintModuleEmitterBase() { SetKindOf(KindOf::KINDOF_EMITTER); }
};

class ModuleEmitterBase : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void Activate(bool deactivateOthers) override;
    void Deactivate() override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // Back to the initial wait (no firing counted).
    virtual void OnRestart();
    // One firing at time.
    virtual void OnExecute(const cTime& time);
    virtual void OnStop();

    [[nodiscard]] const BlueprintModuleEmitterBase& GetEmitterBlueprint() const
    {
        return *static_cast<const BlueprintModuleEmitterBase*>(m_pBlueprint);
    }

    EmitterState m_State = STATE_WAITINGINITIAL;
    cTime m_StartTime; // the last firing, or the first update; 0 not yet
    s32 m_ExecutionCount = 0;
};

class BlueprintModuleEmitter final : public BlueprintModuleEmitterBase
{
public:
    BlueprintModuleEmitter() { SetKindOf(KindOf::KINDOF_EMITTER_FXLIST); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_ParticleColor = 0xFFFFFFFFu;
    u32 m_FXList = 0xFFFFFFFFu; // blueprint id; none
};

class ModuleEmitter final : public ModuleEmitterBase
{
public:
    ModuleEmitter(BlueprintModuleEmitter* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnExecute(const cTime& time) override;
    void OnStop() override;

    u32 m_ParticleColor;
    u32 m_FXList;
};

class BlueprintModuleEmitterTarsk final : public BlueprintModuleEmitterBase
{
public:
    BlueprintModuleEmitterTarsk() { SetKindOf(KindOf::KINDOF_EMITTERTARSK); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_LefId;
    s32 m_InstanceCount = 5;
    f32 m_LifeDuration = 5.0f; // seconds; 0 until the effect ends
    bool m_AttachedToEntity = true;
    bool m_DestroyWithEntity = false;
    bool m_UsesAttachmentRotation = true;
    u32 m_TintColor = 0x80808080u;
};

class ModuleEmitterTarsk final : public ModuleEmitterBase
{
public:
    ModuleEmitterTarsk(BlueprintModuleEmitterTarsk* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnRestart() override {}
    void OnExecute(const cTime& time) override;
    void OnStop() override {}

    s32 m_InstanceCount;
    f32 m_LifeDuration;
    bool m_AttachedToEntity;
    bool m_DestroyWithEntity;
    bool m_UsesAttachmentRotation;
    u32 m_TintColor;
};

// The emitter module types, as rows for the start-up registration.
std::span<const Registration::ModuleTypeRow> EmitterModuleTypes();

} // namespace Entities
