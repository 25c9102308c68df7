// An entity: a named object of the game world built from a blueprint, a list
// of modules that each add one behaviour.
//
// Only the entity manager creates and deletes entities. The constructor builds
// one module per blueprint module (in blueprint order), sorts their update
// entries by channel, lets every module register for messages and registers the
// entity with the manager's per-id lists. The manager updates an entity by
// dependency level and, within it, its modules by channel; modules of one
// channel keep blueprint order. The entity owns its modules. A kind's modules
// stand in m_KindOfToModuleMap in blueprint order, except that a module that
// becomes active moves ahead of an inactive first one. Main thread only.
#pragma once

#include <bitset>
#include <utility>
#include <vector>

#include "entities/Enums/InfoEnums.h"
#include "entities/Enums/KindOf.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/ModuleBase.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/services/SmallString.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class Blueprint;
class Message;
struct EntityRefCache;

enum ContainType : s32
{
    NOT_CONTAINED = 0,
    CONTAINED_BY_ENTITY = 1,
    CONTAINED_BY_BONE = 2,
};

using MessageBits = std::bitset<KilnorMessage::KilnorMessage_TOTAL>;

class Entity
{
public:
    enum Flag : u32
    {
        kInWorld = 1u << 0,
        kFlaggedForDeletion = 1u << 1,
        kStreamLoaded = 1u << 2,
        kHasSimUpdates = 1u << 3,
        kHasRenderUpdates = 1u << 4,
    };
    static constexpr u32 kDependencySlots = 6;

    struct ModuleUpdateInfo
    {
        ModuleBase* pModule;
        s32 nextUpdateFrame; // passes to wait; 0 = next pass; negative = asleep
        UpdateChannelId::UpdateChannelId updateChannel;
    };
    // The update entries of one list, sorted by channel: up to kInline entries
    // inside the entity (beside the fields every pass reads), more on the heap.
    class UpdateList
    {
    public:
        static constexpr u32 kInline = 4;

        UpdateList() = default;
        ~UpdateList() { delete[] m_pHeap; }
        UpdateList(const UpdateList&) = delete;
        UpdateList& operator=(const UpdateList&) = delete;

        [[nodiscard]] ModuleUpdateInfo* begin() { return Data(); }
        [[nodiscard]] ModuleUpdateInfo* end() { return Data() + m_Size; }
        [[nodiscard]] const ModuleUpdateInfo* begin() const { return Data(); }
        [[nodiscard]] const ModuleUpdateInfo* end() const { return Data() + m_Size; }
        [[nodiscard]] u32 size() const { return m_Size; }
        [[nodiscard]] bool empty() const { return m_Size == 0; }
        // Makes room for count entries (moving them to the heap past kInline).
        void reserve(u32 count);
        // Inserts the entry at position at (0 to size()).
        void Insert(u32 at, const ModuleUpdateInfo& info);

    private:
        [[nodiscard]] ModuleUpdateInfo* Data() { return m_pHeap != nullptr ? m_pHeap : m_Inline; }
        [[nodiscard]] const ModuleUpdateInfo* Data() const { return m_pHeap != nullptr ? m_pHeap : m_Inline; }

        ModuleUpdateInfo* m_pHeap = nullptr;
        u32 m_Size = 0;
        u32 m_Capacity = kInline;
        ModuleUpdateInfo m_Inline[kInline] = {};
    };
    using KindModule = std::pair<s32, ModuleBase*>;
    using KindModuleMap = std::vector<KindModule>;                     // sorted by kind, stable
    using MessageModuleMap = std::vector<std::pair<s32, ModuleBase*>>; // sorted by id, stable

    Entity(const SmallString& name, u32 blueprintId, const cMatrix* pInitialMatrix, u32 streamContext);
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Identity.
    [[nodiscard]] u32 GetId() const { return m_Id; }
    [[nodiscard]] const SmallString& GetName() const { return m_Name; }
    void SetName(const SmallString& name);
    [[nodiscard]] const char* GetBlueprintName() const;
    [[nodiscard]] u32 GetBlueprintId() const { return m_BlueprintId; }
    [[nodiscard]] Blueprint* GetBlueprint() const { return m_Blueprint; }
    [[nodiscard]] bool IsKindOf(KindOf::KindOf kind) const;
    [[nodiscard]] const KindOfBits& GetKindOfBitSet() const;
    // A number naming this entity object among the live ones, for render-data
    // node names: its console address (entities live in console memory), or
    // its id should one ever live elsewhere.
    [[nodiscard]] u32 GetObjectIdentity() const;

    // Modules.
    [[nodiscard]] const std::vector<ModuleBase*>& GetModuleVectorRef() const { return m_ModuleVec; }
    [[nodiscard]] KindModuleMap::const_iterator GetModuleMapLowerBound(KindOf::KindOf kind) const;
    [[nodiscard]] KindModuleMap::const_iterator GetModuleMapUpperBound(KindOf::KindOf kind) const;
    [[nodiscard]] ModuleBase* FindModuleOfType(KindOf::KindOf kindOf,
                                               ModuleSearchType::ModuleSearchType msType, s32 seed) const;

    // World matrix; the source module and notify arguments change nothing.
    [[nodiscard]] const cMatrix& GetWorldMatrix() const { return m_World; }
    void SetWorldMatrix(const cMatrix& matrix, ModuleBase* sourceModule, bool notify);
    [[nodiscard]] const cVector& GetPosition() const { return m_World.wa; }
    void SetPosition(const cVector& position, ModuleBase* sourceModule, bool notify);
    [[nodiscard]] const cVector& GetDirection() const { return m_World.za; }
    [[nodiscard]] const cVector& GetScale() const { return m_Scale; }
    void SetScale(const cVector& scale) { m_Scale = scale; }

    // World membership and loading.
    void OnAddToWorld(bool addToWorldImmediately);
    void OnRemoveFromWorld(bool bDestroy);
    void LoadPostProcess();
    [[nodiscard]] bool IsInWorld() const { return (m_EntityFlags & kInWorld) != 0; }
    [[nodiscard]] bool IsStreamLoaded() const { return (m_EntityFlags & kStreamLoaded) != 0; }
    void SetStreamLoaded() { m_EntityFlags |= kStreamLoaded; }
    [[nodiscard]] u32 GetFlags() const { return m_EntityFlags; }
    [[nodiscard]] u32 GetStreamContext() const { return m_StreamContext; }
    void SetStopAddToWorld(bool stop) { m_StopAddToWorld = stop; }

    // Updates: true when every entry of the list was asleep (the flag of the
    // list then falls).
    bool Update(const cTime& time);
    bool RenderUpdate(const cTime& time);
    static bool ChannelUpdates(const cTime& time, UpdateList& list);
    static void InsertUpdate(UpdateList& list, const ModuleUpdateInfo& info);
    void WakeFromSleep(ModuleBase* module);
    [[nodiscard]] const UpdateList& GetSimUpdateList() const { return m_SimUpdateVec; }
    [[nodiscard]] const UpdateList& GetRenderUpdateList() const { return m_RenderUpdateVec; }

    // Activation.
    void SetInitialModuleActivation();
    bool ChangeModuleActivation(const KindOfBits& kindOf,
                                ModuleActivationType::ModuleActivationType activation, s32 seed);
    void DeactivateOthers(ModuleBase* module, KindOf::KindOf family);
    void RegisterActiveModule(ModuleBase* module);
    void RegisterInactiveModule(ModuleBase* module);

    // Messages.
    bool HandleMessage(const Message& message, u32 sender);
    void DoRegisterForMessage(s32 id, ModuleBase* module);
    [[nodiscard]] const MessageBits& GetMessageBitSet() const { return m_MessageBitSet; }
    void ClearMessageBitSet() { m_MessageBitSet.reset(); }

    // Deletion (due times in game-clock milliseconds, compared unsigned).
    void FlagForDeletion(bool bDelete, u32 deletionDelayMS);
    [[nodiscard]] bool IsFlaggedForDeletion() const { return IsFlagged() && IsDeletionDue(); }
    [[nodiscard]] bool IsFlagged() const { return (m_EntityFlags & kFlaggedForDeletion) != 0; }
    [[nodiscard]] u32 GetTimeForDeletion() const { return m_TimeForDeletion; }

    // Containment and update dependencies.
    void SetIsContained(ContainType type, u32 containerId);
    [[nodiscard]] ContainType GetIsContained() const { return m_ContainType; }
    [[nodiscard]] u32 GetContainerId() const { return m_ContainerId; }
    void AddDependency(u32 entityId);
    void RemoveDependency(u32 entityId);
    [[nodiscard]] s32 GetDependencyLevel() { return m_DependencyCount == 0 ? 0 : ComputeDependencyLevel(); }

    void SetAssociatedPlayer(PlayerNum player) { m_AssociatedPlayer = player; }
    [[nodiscard]] PlayerNum GetAssociatedPlayer() const { return m_AssociatedPlayer; }

    // Entity variables, held by the entity's variable modules; -1 when absent.
    [[nodiscard]] s32 GetVariable(const char* name) const;
    // Whether the entity holds a variable of that name (GetVariable's -1
    // also stands for a variable holding -1).
    [[nodiscard]] bool HasVariable(const char* name) const;
    [[nodiscard]] s32 GetVariableBySeed(s32 seed) const;
    void SetVariable(const char* name, s32 value);
    void SetVariableBySeed(s32 seed, s32 value);

    // Script access to module attributes.
    bool GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId, s32& kilnishValue,
                              s32 seed, bool requireActive, bool matchSeed);
    bool SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId, s32 kilnishValue,
                              s32 seed, bool requireActive, bool matchSeed, bool onlyFirst);

    [[nodiscard]] EntityRefCache* GetEntityRefCache() const { return m_pEntityRefCache; }
    void SetEntityRefCache(EntityRefCache* cache) { m_pEntityRefCache = cache; }

private:
    [[nodiscard]] bool IsDeletionDue() const;
    s32 ComputeDependencyLevel();
    ModuleVariableValue* FindVariable(u32 nameHash) const;
    ModuleVariableValue* FindVariableBySeed(s32 seed) const;
    [[nodiscard]] bool PassesFilter(const ModuleBase* module, s32 seed, bool requireActive,
                                    bool matchSeed) const;
    // Keeps m_MessageFirst in step with module's entry for id inserted at
    // position.
    void IndexMessageEntry(s32 id, size_t position, ModuleBase* module);
    // What the entity does itself with the ids it acts on before its modules.
    [[gnu::cold]] void HandleOwnMessage(s32 id, const Message& message);
    // The walk past an id's first called entries (most ids have one module:
    // out of line).
    [[gnu::noinline]] bool HandleFurtherModules(s32 id, size_t called, const Message& message, u32 sender);
    // The slot of an id in the index (at or past its size: none), read again
    // after any call: a registration may move the index's base.
    [[nodiscard]] u32 IndexSlot(s32 id) const
    {
        return static_cast<u32>(id) - static_cast<u32>(m_MessageFirstBase);
    }
    static constexpr bool IsEntityOwnMessage(s32 id);

    u32 m_TYPE_ID = 0;
    u32 m_Id = kNoEntity;
    u32 m_EntityFlags = 0;
    // What every update pass reads, kept together at the front.
    u32 m_DependencyCount = 0; // used slots: without any the level is 0 in every frame
    UpdateList m_SimUpdateVec;
    UpdateList m_RenderUpdateVec;
    cMatrix m_World;
    cVector m_Scale;
    u32 m_BlueprintId;
    Blueprint* m_Blueprint = nullptr;
    std::vector<ModuleBase*> m_ModuleVec;
    KindModuleMap m_KindOfToModuleMap;
    SmallString m_Name;
    u32 m_ContainerId = kNoEntity;
    ContainType m_ContainType = NOT_CONTAINED;
    u32 m_TimeForDeletion = 0;
    PlayerNum m_AssociatedPlayer = PLAYER_NONE;
    s32 m_StateIdx = 0;
    u32 m_Dependencies[kDependencySlots];
    s32 m_DependencyLevel = 0;
    s32 m_DependencyLevelFrameId = -1;
    MessageBits m_MessageBitSet;
    MessageModuleMap m_MessageMap;
    // Each id's first entry in m_MessageMap (its module and position), for
    // the ids from m_MessageFirstBase on (a null module: none): what
    // HandleMessage looks an id up in. Positions fit 16 bits: the map takes
    // at most kMaxMessageEntries entries.
    struct MessageIndexEntry
    {
        ModuleBase* pModule = nullptr;
        u16 position = 0;
    };
    static constexpr size_t kMaxMessageEntries = 0xFFFF;
    std::vector<MessageIndexEntry> m_MessageFirst;
    s32 m_MessageFirstBase = 0;
    bool m_StopAddToWorld = false;
    EntityRefCache* m_pEntityRefCache = nullptr;
    u32 m_StreamContext;
};

// The ids the entity acts on itself before its modules see them: 92, 94, 95
// and 178.
constexpr bool Entity::IsEntityOwnMessage(s32 id)
{
    const u32 fromLoadFinished =
        static_cast<u32>(id) - static_cast<u32>(KilnorMessage::MESSAGE_ENTITY_LOAD_FINISHED);
    if (fromLoadFinished <=
        KilnorMessage::MESSAGE_MODULE_WAKE_FROM_SLEEP - KilnorMessage::MESSAGE_ENTITY_LOAD_FINISHED)
        return id != KilnorMessage::MESSAGE_ENTITY_UNLOCK;
    return id == KilnorMessage::MESSAGE_ENTITY_ASSOCIATE;
}

// Defined here so that the manager's deliveries take it in line.
inline bool Entity::HandleMessage(const Message& message, u32 sender)
{
    const s32 id = message.GetId();
    if (IsEntityOwnMessage(id)) [[unlikely]]
        HandleOwnMessage(id, message);
    // An id past the index has no module registered; an id inside it is one
    // a message can carry, so its bit can be read unchecked.
    const u32 slot = IndexSlot(id);
    if (slot >= m_MessageFirst.size() || !m_MessageBitSet[static_cast<size_t>(id)])
        return false;
    // The index names the id's first module (an id's first entry never
    // changes once made), so it is called without reading the map; the rest
    // are walked by how many of the id's entries have been called, the
    // position read again after each call: a module registering during one
    // (which moves later entries and may move the index's base) does not
    // disturb the walk, and the walk never reads past the map.
    ModuleBase* const first = m_MessageFirst[slot].pModule;
    if (first == nullptr)
        return false;
    const bool handled = first->HandleMessage(message, sender);
    // Laid out for the usual case: further entries follow, of other ids.
    const size_t next = m_MessageFirst[IndexSlot(id)].position + 1u;
    if (next < m_MessageMap.size()) [[likely]]
    {
        if (m_MessageMap[next].first == id) [[unlikely]]
            return HandleFurtherModules(id, 1, message, sender) || handled;
    }
    return handled;
}

} // namespace Entities
