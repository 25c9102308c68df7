// The per-entity half of every module type, and the enumerations of update
// channels, module searches and module activation.
//
// A module is built by its blueprint module's InstantiateModule for one entity
// and owned by that entity. Update answers the passes to skip: 0 runs it again
// next pass, N > 0 skips N passes, a negative answer sleeps until woken. A module
// registers for message ids in LoadPostProcess (Entity::DoRegisterForMessage);
// the base Update runs an owed add-to-world hook and sleeps; the base
// RegisterUpdate asks for channel 0. Main thread only.
#pragma once

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoEnums.h"
#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class Entity;
class Message;

namespace UpdateChannelId
{
enum UpdateChannelId : s32
{
    CHANNEL_UPDATE_BEGIN = 0,
    CHANNEL_UPDATE_AI = 1,
    CHANNEL_UPDATE_PRELOCOMOTOR = 2,
    CHANNEL_UPDATE_PHYSICS = 3,
    CHANNEL_UPDATE_LOCOMOTOR = 4,
    CHANNEL_UPDATE_POSTCONTAIN = 5,
    CHANNEL_UPDATE_ANIMATE = 6,
    CHANNEL_UPDATE_PRERENDER = 7,
    CHANNEL_UPDATE_CONTAIN = 8,
    CHANNEL_UPDATE_RENDER = 9,
    CHANNEL_RENDERUPDATE_BEGIN = 10,
    CHANNEL_RENDERUPDATE_PREINPUT = 11,
    CHANNEL_RENDERUPDATE_INPUT = 12,
    CHANNEL_RENDERUPDATE_POSTINPUT = 13,
    CHANNEL_RENDERUPDATE_HUD = 14,
    CHANNEL_RENDERUPDATE_POSTHUD = 15,
    CHANNEL_NO_UPDATE_NEEDED = 16,
    UpdateChannelId_TOTAL = 17,
};
} // namespace UpdateChannelId

namespace ModuleSearchType
{
enum ModuleSearchType : s32
{
    MS_FIRST_OF_TYPE = 0,
    MS_ACTIVE_ONLY = 1,
    MS_KINDOFSPECIFIC = 2,
    MS_FIRST_WITH_SEED = 3,
    MS_ACTIVE_KINDOFSPECIFIC = 4,
    MS_ACTIVE_AND_SEED = 5,
    MS_KINDOFSPECIFIC_SEED = 6,
    MS_ACTIVE_KINDOFSPECIFIC_SEED = 7,
    ModuleSearchType_TOTAL = 8,
};
} // namespace ModuleSearchType

namespace ModuleActivationType
{
enum ModuleActivationType : s32
{
    ACTIVATE_ALL = 0,
    ACTIVATE_FIRST = 1,
    ACTIVATE_SPECIFIC = 2,
    ACTIVATE_FIRST_DEACTIVATE_OTHERS = 3,
    DEACTIVATE_ALL = 4,
    DEACTIVATE_FIRST = 5,
    DEACTIVATE_SPECIFIC = 6,
    TOGGLE_FIRST = 7,
    TOGGLE_ALL = 8,
    ModuleActivationType_TOTAL = 9,
};
} // namespace ModuleActivationType

// The seed that stands for every seed where modules are filtered by seed.
inline constexpr s32 kAnySeed = 0x7FFFFFFF;
// No entity (ids, senders).
inline constexpr u32 kNoEntity = 0xFFFFFFFFu;

class ModuleBase
{
public:
    static constexpr u32 kSignature = 0x12345678u;

    ModuleBase(BlueprintModuleBase* blueprint, Entity& entity) : m_pBlueprint(blueprint), m_Entity(entity) {}
    ModuleBase(const ModuleBase&) = delete;
    ModuleBase& operator=(const ModuleBase&) = delete;

    virtual ~ModuleBase() = default;
    virtual bool HandleMessage(const Message& message, u32 sender) = 0;
    virtual s32 Update(const cTime& time);
    virtual void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel);
    virtual void WakeFromSleep();
    virtual void Activate(bool deactivateOthers);
    virtual void Deactivate();
    virtual void OnStreamLoadFinished() {}
    virtual void LoadPostProcess() = 0;
    virtual void OnAddToWorld() {}
    virtual void OnRemoveFromWorld(Entity* entity, bool destroy) { (void)entity, (void)destroy; }
    virtual Entity& GetEntity() { return m_Entity; }
    // "ModuleBaseGet": 0 InitialActivated (0 or 1), 1 Seed, 2 the string-literal
    // id of StringSeed; false for anything else.
    virtual bool GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                      s32& kilnishParam);
    virtual bool SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                      s32 kilnishParam);

    [[nodiscard]] bool IsActivated() const { return m_Activated; }
    [[nodiscard]] const KindOfBits& GetKindOfBitSet() const { return m_pBlueprint->GetKindOfBitSet(); }
    [[nodiscard]] BlueprintModuleBase* GetBlueprintModule() const { return m_pBlueprint; }

    u32 m_Signature = kSignature;
    BlueprintModuleBase* m_pBlueprint;
    Entity& m_Entity;
    bool m_bNeedToAddToWorld = false; // the add-to-world hook is still owed
    bool m_Activated = false;
};

// The part of a variable module (kind KINDOF_VARIABLE) that the entity's
// variable calls read and write: the variable's name hash and its value (a
// read may first settle the initial value).
class ModuleVariableValue : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;

    [[nodiscard]] u32 GetNameHash() const { return m_NameHash; }
    virtual s32 GetVariableValue() = 0;
    virtual void SetVariableValue(s32 value) = 0;

    u32 m_NameHash = 0;
};

// The part of a body module (kind KINDOF_BODY) that the spawners read: its
// health as a percentage, 0 or below for a dead body.
class IBodyHealth
{
public:
    [[nodiscard]] virtual f32 GetPercentHealth() const = 0;

protected:
    ~IBodyHealth() = default;
};

// What the spawner natives read of a spawner module (kind KINDOF_SPAWNER_BASE).
class ISpawnerProgress
{
public:
    [[nodiscard]] virtual u32 GetNumSpawned() const = 0;
    [[nodiscard]] virtual u32 GetNumSpawnedInPhase() const = 0;
    [[nodiscard]] virtual u32 GetNumSpawnPhasesComplete() const = 0;
    // The oldest spawn still tracked, or 0xFFFFFFFF.
    [[nodiscard]] virtual u32 GetOldestSpawnId() const = 0;
    [[nodiscard]] virtual bool IsSpawningComplete() const = 0;

protected:
    ~ISpawnerProgress() = default;
};

// The part of a spawn-layer module (kind KINDOF_SPAWN_LAYER) that the entity
// manager's layer spawn reads: the layer, counted from 0.
class ISpawnLayerPoint
{
public:
    [[nodiscard]] virtual s32 GetSpawnListZero() const = 0;

protected:
    ~ISpawnLayerPoint() = default;
};

} // namespace Entities
