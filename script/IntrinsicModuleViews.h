// What the state-machine and condition natives ask of entity modules, as narrow
// views the modules implement beside ModuleBase. A native finds a module by its
// kind (Entity::FindModuleOfType) and uses it through its view; a module of the
// kind without the view counts as missing. Main thread only.
#pragma once

#include <string>

#include "platform/os/OSTypes.h"

namespace Entities
{
class Entity;
class ModuleBase;
} // namespace Entities

namespace Script
{

// A state-machine module (kind 147; the AI and game modules carry it too): the
// building and query operations on its machine. States are named after their
// scripts; ids are the hashes of the names.
class IHFStateMachineModuleView
{
public:
    virtual s32 DoesStateExist(const std::string& name) = 0;
    virtual s32 CreateState(const std::string& name, s32 scriptId, Entities::Entity* entity,
                            Entities::ModuleBase* callingModule) = 0;
    // The transitions added since the last definition become the state's.
    virtual void DefineState(s32 scriptId, const std::string& name, bool isDone) = 0;
    virtual s32 FindState(const std::string& name) = 0;
    virtual void AddTransition(const std::string& toState, const std::string& conditionName,
                               s32 conditionScriptId) = 0;
    virtual s32 CreateChildState(const std::string& parent, const std::string& child, s32 scriptId,
                                 Entities::Entity* entity, Entities::ModuleBase* callingModule) = 0;
    // Discards the transitions added since the last definition.
    virtual void DefineChildState(const std::string& parent, s32 scriptId, const std::string& child,
                                  bool isDone) = 0;
    virtual void AddTransitionChild(const std::string& parent, const std::string& fromChild,
                                    const std::string& toChild, const std::string& conditionName,
                                    s32 conditionScriptId) = 0;
    // id < 0: the current state's child machine; else that state's (true when
    // the state is missing or has none).
    virtual bool IsChildMachineDone(s32 id) = 0;

protected:
    ~IHFStateMachineModuleView() = default;
};

// An AI state-machine module (kind 149): its goal entity (0xFFFFFFFF: none).
class IHFStateMachineAIModuleView
{
public:
    [[nodiscard]] virtual u32 GetGoalID() const = 0;
    virtual void SetGoalID(u32 goal) = 0;

protected:
    ~IHFStateMachineAIModuleView() = default;
};

// A locomotor (kind 156).
class ILocomotorView
{
public:
    [[nodiscard]] virtual bool HasMoved() const = 0;

protected:
    ~ILocomotorView() = default;
};

// A rotating post-process of a locomotor (kind 173).
class ILocomotorRotateView
{
public:
    [[nodiscard]] virtual bool IsRotating() const = 0;

protected:
    ~ILocomotorRotateView() = default;
};

// A rail locomotor (kind 176).
class ILocomotorRailView
{
public:
    [[nodiscard]] virtual bool IsAtLastStepOfSpline() const = 0;
    // The attached spline entity's name, or null.
    [[nodiscard]] virtual const char* GetAttachedSplineName() const = 0;

protected:
    ~ILocomotorRailView() = default;
};

// A region (kind 124).
class IRegionView
{
public:
    [[nodiscard]] virtual bool IsEntityInRegion(u32 entityId, bool includeInactive) const = 0;

protected:
    ~IRegionView() = default;
};

// A body (kind 92): its health as a fraction 0-1.
class IBodyView
{
public:
    [[nodiscard]] virtual f32 GetHealthPercentage() const = 0;
    [[nodiscard]] virtual bool HasBeenDamagedByPlayer(s32 player) const = 0;

protected:
    ~IBodyView() = default;
};

// A container (kind 121).
class IContainView
{
public:
    [[nodiscard]] virtual bool IsContainingEntities() const = 0;

protected:
    ~IContainView() = default;
};

// A camera (kind 95).
class ICameraView
{
public:
    [[nodiscard]] virtual bool IsDefaultFOV() const = 0;

protected:
    ~ICameraView() = default;
};

} // namespace Script
