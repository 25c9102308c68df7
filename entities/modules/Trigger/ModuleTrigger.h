// Triggers: region modules that watch chosen entities and react when one
// enters the region (OnStart, then OnTriggering in the same frame), stays in it
// (OnTriggering every frame) and leaves it (OnStop). A positive TriggerRange
// also counts entities within that distance of the trigger's entity, and extra
// regions (active or not) count as inside too.
//
// Five kinds act on the events: a message, scripts, camera messages, a module
// activation and a rail locomotor's switch to another spline. The watched list
// keeps entities in the order added; one listed twice is tested twice, and an
// entity that is skipped (out of the world or being deleted) keeps its inside
// mark. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "entities/EntityRef.h"
#include "entities/Enums/KindOf.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/DataBlob/ModuleDataRegion.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/services/ResourceIdentifier.h"

namespace Entities
{

namespace TriggerMessageState
{
// The values are a plain count, not bit flags, so a combination can't be built or tested with bit
// operations: ONENTER is 1 and TRIGGERING is 3, but 1 | 3 gives 3 again, not ONENTER_AND_TRIGGER,
// which is 2. Code that asks whether an event is covered has to name each value that covers it.
enum TriggerMessageState : s32
{
    TRIGGERMESSAGEEVENT_STATE_NONE = 0,
    TRIGGERMESSAGEEVENT_STATE_ONENTER = 1,
    TRIGGERMESSAGEEVENT_STATE_ONENTER_AND_TRIGGER = 2,
    TRIGGERMESSAGEEVENT_STATE_TRIGGERING = 3,
    TRIGGERMESSAGEEVENT_STATE_TRIGGERING_AND_ONEXIT = 4,
    TRIGGERMESSAGEEVENT_STATE_ONEXIT = 5,
    TRIGGERMESSAGEEVENT_STATE_ONENTER_AND_ONEXIT = 6,
    TRIGGERMESSAGEEVENT_STATE_ONENTER_TRIGGERING_ONEXIT = 7,
};
} // namespace TriggerMessageState

namespace TriggerMessageSendMethod
{
enum TriggerMessageSendMethod : s32
{
    TRIGGERMESSAGEEVENT_SENDMETHOD_NONE = 0,
    TRIGGERMESSAGEEVENT_SENDMETHOD_PARTICULARENTITY = 1,
    TRIGGERMESSAGEEVENT_SENDMETHOD_TRIGGERINGENTITY = 2,
    TRIGGERMESSAGEEVENT_SENDMETHOD_MULTICAST = 3,
    TRIGGERMESSAGEEVENT_SENDMETHOD_BROADCAST = 4,
};
} // namespace TriggerMessageSendMethod

class BlueprintModuleTriggerBase : public BlueprintModuleDataRegion
{
public:
    // A derived blueprint's constructor runs after this one, so SetKindOf is called twice: first
    // with KINDOF_TRIGGER, then with the derived kind.
    BlueprintModuleTriggerBase() { SetKindOf(KindOf::KINDOF_TRIGGER); }

    s32 m_KindOfTrigger = KindOf::KINDOF_NONE;
    KilnorArray<u32> m_ExtraEntityTriggers;
    KilnorArray<u32> m_ExtraRegions;
    // The default of 0 leaves the distance test out, because just a positive range counts; the
    // regions alone then decide what is inside.
    f32 m_TriggerRange = 0.0f;
};

class BlueprintModuleTriggerMessage final : public BlueprintModuleTriggerBase
{
public:
    BlueprintModuleTriggerMessage() { SetKindOf(KindOf::KINDOF_TRIGGER_MESSAGE); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_MessageToPump = 87;
    // Holds a TriggerMessageState value as u32, while the enum is based on s32. The default 0 is
    // the NONE value, so a blueprint that leaves this alone selects no event; m_SendMethod starts
    // at its own NONE in the same way.
    u32 m_TriggerState = 0;
    u32 m_SendMethod = 0;
    u32 m_NotifyEntity = 0xFFFFFFFFu;
    u32 m_MulticastKindOf = KindOf::KINDOF_NONE;
};

class BlueprintModuleTriggerScript final : public BlueprintModuleTriggerBase
{
public:
    BlueprintModuleTriggerScript() { SetKindOf(KindOf::KINDOF_TRIGGER_SCRIPT); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_EnterScript;
    std::string m_ExitScript;
    std::string m_InsideScript;
    u32 m_EntityParam1 = 0xFFFFFFFFu;
    u32 m_EntityParam2 = 0xFFFFFFFFu;
    u32 m_BlueprintParam1 = 0xFFFFFFFFu;
    u32 m_BlueprintParam2 = 0xFFFFFFFFu;
};

class BlueprintModuleTriggerCamera final : public BlueprintModuleTriggerBase
{
public:
    BlueprintModuleTriggerCamera() { SetKindOf(KindOf::KINDOF_TRIGGER_CAMERA); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_CameraEntity;
    ResourceIdentifier m_AttachEntity;
    ResourceIdentifier m_TargetEntity;
    f32 m_FOV = -1.0f;
    cVector m_TargetOffset{-1.0f, -1.0f, -1.0f, 0.0f};
    cVector m_AttachOffset{-1.0f, -1.0f, -1.0f, 0.0f};
    f32 m_TargetOffsetRadius = 0.0f;
    f32 m_AttachOffsetRadius = 0.0f;
    std::string m_AttachBone = "LEAVE";
    std::string m_TargetBone = "LEAVE";
    f32 m_Pitch = 0.0f;
    f32 m_Pan = 0.0f;
    f32 m_Tilt = 0.0f;
    // The angles start at 0, which is also a usable angle, so the number can't show whether one
    // was set. These switches carry that, one per angle.
    bool m_DoPitch = false;
    bool m_DoPan = false;
    bool m_DoTilt = false;
    f32 m_TransitionTime = 0.0f;
};

class BlueprintModuleTriggerActivation final : public BlueprintModuleTriggerBase
{
public:
    BlueprintModuleTriggerActivation() { SetKindOf(KindOf::KINDOF_TRIGGER_ACTIVATION); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_EntityToActivate;
    s32 m_KindOfToChange = KindOf::KINDOF_NONE;
    s32 m_ActivationType = 3;
    s32 m_SeedToChange = 0;
    bool m_UseSeed = false;
};

class BlueprintModuleTriggerLocomotor final : public BlueprintModuleTriggerBase
{
public:
    BlueprintModuleTriggerLocomotor() { SetKindOf(KindOf::KINDOF_TRIGGER_LOCOMOTOR); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_AttachedSplineName;
    bool m_PrecateSpline = true;
};

// Abstract: the three event handlers are pure virtual, so a concrete trigger has to define each of
// them and gives an empty body to an event it ignores. The base holds the watched list and the
// inside marks; the derived kinds add the reaction.
class ModuleTriggerBase : public ModuleDataRegion
{
public:
    // The mark remembers the result of the last test, and events come from its change. It starts
    // false, so an entity that already stands in the region when its entry is made counts as
    // entering at its first test.
    struct EntityTrigger
    {
        bool bInside = false;
        EntityRef entity;
    };

    // Taking a trigger blueprint, not the plain base type, is what makes the cast in TriggerData
    // valid. Modules that inherit this constructor accept any trigger blueprint, so whoever builds
    // one has to pass the kind that belongs to it.
    ModuleTriggerBase(BlueprintModuleTriggerBase* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    void OnAddToWorld() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // final: the per-frame test calls these directly.
    bool IsPointInRegion(const cVector& point, bool force) final
    {
        // The qualified name switches virtual dispatch off. Without it the call would come
        // straight back to this override and never end.
        return ModuleDataRegion::IsPointInRegion(point, force);
    }
    // Virtual and final together: a derived trigger can't replace the volume test, so the kinds
    // differ in how they react and not in what counts as inside.
    virtual bool IsPositionInsideOfVolume(const cVector& point) final;
    virtual void TestTrigger();
    virtual void OnStart(Entity* entity) = 0;
    virtual void OnStop(Entity* entity) = 0;
    virtual void OnTriggering(Entity* entity) = 0;
    virtual void AddEntityToTriggerList(u32 entityId);
    virtual void RemoveEntityFromTriggerList(u32 entityId);
    [[nodiscard]] virtual bool IsThisEntityInTheTriggerList(u32 entityId) const;
    virtual void ClearAllEntitiesFromTriggerList();
    // Goes through the virtual AddEntityToTriggerList, so an override of that also sees the ids
    // delivered here. An id delivered twice is handed on twice.
    virtual void EntityIdsCallback(u32 entityId) { AddEntityToTriggerList(entityId); }

    // This is the live list, not a copy. Adding, removing or clearing entities can move or destroy
    // the entries, so don't keep the reference's iterators or elements across such a call, nor
    // across an event handler that may make one.
    [[nodiscard]] const std::vector<EntityTrigger>& GetTriggerList() const { return m_TriggerableEntityVec; }
    [[nodiscard]] const BlueprintModuleTriggerBase& TriggerData() const
    {
        return *static_cast<const BlueprintModuleTriggerBase*>(m_pBlueprint);
    }

    std::vector<EntityTrigger> m_TriggerableEntityVec;
    std::vector<ModuleRef<ModuleDataRegion*>> m_ExtraDataRegionModules;
    KindOfBits m_TriggererKindOfBitSet;

protected:
    // The entity's kind bits share one with the watched kind.
    [[nodiscard]] bool IsWatchedKind(const Entity& entity) const;
};

class ModuleTriggerMessage final : public ModuleTriggerBase
{
public:
    using ModuleTriggerBase::ModuleTriggerBase;
    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnStart(Entity* entity) override;
    void OnStop(Entity* entity) override;
    void OnTriggering(Entity* entity) override;

private:
    void Send(Entity* triggering);
};

class ModuleTriggerScript final : public ModuleTriggerBase
{
public:
    static constexpr u32 kParamCount = 6;

    ModuleTriggerScript(BlueprintModuleTriggerScript* blueprint, Entity& entity);
    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnStart(Entity* entity) override;
    void OnStop(Entity* entity) override;
    void OnTriggering(Entity* entity) override;

    // The three ids start at -1. Run takes one of them by non-const reference along with the
    // script's name, so it can store an id in the field for later events.
    s32 m_StartScriptId = -1;
    s32 m_StopScriptId = -1;
    s32 m_TriggerScriptId = -1;
    cTime m_Now = cTime(0u);
    // There is no initialiser here, unlike the fields above, so the elements have no defined value
    // until code writes them. Write all kParamCount of them before the array is read.
    s32 m_ParamsArray[kParamCount];

private:
    void Run(s32& scriptId, const std::string& name, Entity* entity);
};

class ModuleTriggerCamera final : public ModuleTriggerBase
{
public:
    using ModuleTriggerBase::ModuleTriggerBase;
    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnStart(Entity* entity) override;
    // Leaving and staying are ignored, so the camera reaction belongs to the moment of entry: an
    // entity has to leave and enter again to cause another.
    void OnStop(Entity*) override {}
    void OnTriggering(Entity*) override {}
};

class ModuleTriggerActivation final : public ModuleTriggerBase
{
public:
    using ModuleTriggerBase::ModuleTriggerBase;
    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnStart(Entity* entity) override;
    // As with the camera trigger, only entry acts. Leaving does not undo the activation.
    void OnStop(Entity*) override {}
    void OnTriggering(Entity*) override {}
};

class ModuleTriggerLocomotor final : public ModuleTriggerBase
{
public:
    ModuleTriggerLocomotor(BlueprintModuleTriggerLocomotor* blueprint, Entity& entity);
    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnStart(Entity* entity) override;
    void OnStop(Entity*) override {}
    // Overridden here, unlike in the camera and activation triggers, so this kind can act in each
    // frame the entity stays inside, including the entry frame, right after OnStart.
    void OnTriggering(Entity* entity) override;
    virtual void SetLocomotorNameToTrigger(const std::string& name);
    [[nodiscard]] virtual bool IsSplineToBePrecated() const;

    // Has no initialiser, so the constructor has to give it a value before an event handler reads
    // it.
    u32 m_SplineToSwitchToo;
};

} // namespace Entities
