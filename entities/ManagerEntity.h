// The entity manager: the module that owns every entity, creates and deletes
// them, updates them by dependency level and update channel, renders them once
// per view and routes entity messages.
//
// Entities live in 1024 buckets (id & 1023, insertion order); two entities with
// one name can coexist and look-ups find the first. Deletion is deferred to the
// start of the simulation update (FlagEntityForDelete); only loaders and
// shutdown delete at once. Messages go to one entity, to every entity on the
// id's list (broadcast) or to every entity of some kinds (multicast); delivery
// is synchronous and re-entrant: a handler may send, create entities and flag
// them. A broadcast or multicast in progress does not reach entities created
// during it, and a delivery nested more than kMaxDispatchDepth deep answers
// false without reaching anyone (traced on "entities"). Upward calls go through
// the installed script and pause hosts (ScriptHost.h, PauseHost.h). Main
// thread only.
#pragma once

#include <vector>

#include "entities/Entity.h"
#include "entities/EntityRef.h"
#include "entities/Enums/KindOf.h"
#include "entities/ManagerBlueprint.h"
#include "entities/Message.h"
#include "foundation/core/Delegate.h"
#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/modules/Module.h"
#include "foundation/services/ResourceIdentifier.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class ManagerEntity final : public iModule, public QXS::CEventHandler, public BasicSingleton<ManagerEntity>
{
public:
    static constexpr u32 kReferenceCacheCount = 1024;
    static constexpr u32 kEntityListCount = 1024;
    static constexpr u32 kBucketMask = 1023;
    static constexpr u32 kMaxDispatchDepth = 64;

    using KindOfBitMatch = Entities::KindOfBitMatch;
    using EntityList = std::vector<Entity*>;
    // One entry of the entity table: the id kept beside the entity, so a
    // look-up reads one bucket's ids without touching the entities.
    struct TableEntry
    {
        u32 id;
        Entity* pEntity;
    };
    using TableBucket = std::vector<TableEntry>;

    struct KindOfCache
    {
        KindOfBits bitSet;
        TableBucket entityList; // ascending id; equal ids in insertion order
    };

    struct EntityDependencyInfo
    {
        Entity* pEntity;
        s32 level;
    };
    struct DependencyLevel
    {
        std::vector<EntityDependencyInfo> dependencyInfos;
        u32 count = 0;
    };

    // Walks the entities whose kind-of sets match a request, cache by cache,
    // each cache in ascending id. The position is found again by id whenever the
    // caches changed (or a render ran) since it was taken, so entities created
    // or deleted meanwhile neither derail it nor make it skip or repeat.
    class iterator
    {
    public:
        iterator();
        iterator(const KindOfBits& bits, KindOfBitMatch match);

        iterator& operator++();
        void operator++(int) { ++*this; }
        [[nodiscard]] Entity* operator*() const { return m_pEntity; }
        [[nodiscard]] Entity* GetEntity() const { return m_pEntity; }
        [[nodiscard]] u32 GetId() const { return m_EntityId; }
        [[nodiscard]] bool end() const { return m_pEntity == nullptr; }
        void Restart();
        void Restart(const KindOfBits& bits, KindOfBitMatch match);
        void SetKindOfBits(const KindOfBits& bits, KindOfBitMatch match);
        void SetToEnd();

    private:
        iterator& Advance();
        [[nodiscard]] bool FindCache(u32 from);
        void TakeEntity(const TableBucket& list);

        Entity* m_pEntity = nullptr;
        KindOfBits m_BitSet;
        KindOfBitMatch m_BitMatch = MatchAnyBits;
        u32 m_CacheIter = 0;
        u32 m_EntityIter = 0;
        s32 m_CurrentFrame = -1;
        // Apart from m_EntityIter: the two are written in every step, and one
        // merged store would make the next step's reads wait for it.
        u32 m_EntityId = kNoEntity;
        u32 m_CurrentModification = 0;
        bool bFindAll = true;
        // The current cache's entries, valid while the caches are unchanged.
        const TableEntry* m_pList = nullptr;
        u32 m_ListSize = 0;
    };

    ManagerEntity();
    ~ManagerEntity() override;

    // Module calls.
    const char* GetpModuleName() const override { return "ManagerEntity"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult PostDeInit() override { return eCALL_SUCCESS; }
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime& time) override;
    eCallResult Render(sRenderView& view, const cTime& time) override;
    void HandleEvents(QXS::CMsg& msg) override;

    // Creation: the new id, or 0xFFFFFFFF when nothing was created.
    u32 CreateEntity(const char* blueprintName, const cMatrix* pMatrix, const SmallString* pEntityName,
                     bool broadcastBirthMessage, bool callerIsNotManagerPool, bool addToWorldImmediately);
    u32 CreateEntity(u32 blueprintId, const cMatrix* pMatrix, bool broadcastBirthMessage,
                     bool callerIsNotManagerPool, bool addToWorldImmediately);
    u32 CreateEntity(u32 blueprintId, const char* blueprintName, const cMatrix* pMatrix,
                     const SmallString* pEntityName, bool broadcastBirthMessage, bool callerIsNotManagerPool,
                     bool addToWorldImmediately);
    u32 CreateEntityFromStream(const char* blueprintName, const cMatrix* pMatrix,
                               const SmallString* pEntityName);
    u32 AddEntity(Entity* entity, bool broadcastBirthMessage, bool callerIsNotManagerPool,
                  bool addToWorldImmediately);

    // Deletion.
    bool FlagEntityForDelete(u32 entityId, u32 deletionDelayMS);
    bool DeleteEntity(Entity* entity, bool broadcastDeathMessage);
    bool DeleteEntity(u32 entityId, bool broadcastDeathMessage, bool unused);
    // The placed-entity loader's removal: DeleteEntity(id, true, true), or,
    // with no entity of the id in the table, the first spawn point a placed
    // file made under that id (spawn points are in no table).
    bool DeploskEntity(u32 entityId);
    void DeleteFlaggedEntities();
    void AddDeletionToList(u32 entityId);
    void ClearAllEntities();
    void ClearSpawnedEntities();
    void QuickDeleteEntityAndRemoveCachesInternal(Entity* entity);
    [[nodiscard]] const std::vector<u32>& GetDeletionList() const { return m_DeletionList; }

    // Table and look-up.
    void AddEntityToHashTable(Entity* entity);
    void RemoveEntityFromHashTable(Entity* entity);
    [[nodiscard]] Entity* FindEntity(u32 entityId) const;
    [[nodiscard]] u32 FindEntityIdByName(const char* name) const;
    [[nodiscard]] u32 FindEntityIdByName(const std::string& name) const
    {
        return FindEntityIdByName(name.c_str());
    }
    // quirk: the identifier's first word, without checking that the entity exists.
    [[nodiscard]] u32 FindEntityId(const ResourceIdentifier& identifier) const;

    // Spawn layers and streams.
    void AddToSpawnLayer(Entity* entity) { m_SpawnPoints.push_back(entity); }
    void LayerSpawn(s32 layerIdx);
    [[nodiscard]] const EntityList& GetSpawnPoints() const { return m_SpawnPoints; }
    void StreamLoaded(u32 streamBufferId);

    // Scripts for the existing entities of a blueprint or a kind.
    void CreateBlueprintScriptForEntities(u32 blueprintId, s32 scriptTemplateId);
    void CreateKindOfScriptForEntities(KindOf::KindOf kindOf, s32 scriptTemplateId);

    // Per frame.
    void SortEntityUpdate(Entity* entity, s32 level);
    void PauseGame(bool pauseSound);
    void UnpauseGame();
    [[nodiscard]] bool GamePaused() const { return m_GamePaused; }
    void StopSimulation();
    void BeginSimulation();
    [[nodiscard]] bool SimulationPaused() const { return m_SimulationPaused; }
    [[nodiscard]] s32 GetPauseLevel() const { return m_PauseLevel; }
    [[nodiscard]] bool IsLoading() const { return m_Loading; }
    [[nodiscard]] s32 GetSimUpdateFrame() const { return m_SimUpdateCounter; }
    [[nodiscard]] s32 GetRenderUpdateFrame() const { return m_RenderUpdateCounter; }
    [[nodiscard]] sRenderView* GetCurrentRenderView() const { return m_pCurrentRenderView; }
    [[nodiscard]] static float GetDistanceBetweenEntities(const Entity* pA, const Entity* pB);

    // Routes. The sender is the sending entity's id, 0xFFFFFFFF for the framework.
    bool SendMessageToEntity(u32 entityId, const Message& message, u32 senderId);
    bool BroadcastMessage(const Message& message, u32 senderId);
    bool MulticastMessage(const KindOfBits& kindOf, const Message& message, u32 senderId);

    // Message lists.
    void RegisterEntityForMessages(Entity* entity);
    void UnregisterEntityForMessages(Entity* entity);
    [[nodiscard]] const EntityList* GetMessageList(s32 id) const;

    // Kind-of caches and iteration.
    void CacheEntity(Entity* entity);
    void RemoveCachedEntity(Entity* entity);
    void ClearKindOfCaches();
    [[nodiscard]] const std::vector<KindOfCache>& GetKindOfCacheList() const { return m_KindOfCacheList; }
    [[nodiscard]] u32 GetCacheModificationCount() const { return m_CacheModificationCount; }
    iterator& GetGlobalIterator();
    [[nodiscard]] Entity* FindFirstEntityByKindOf(const KindOfBits& bits) const;
    void EnumerateEntitiesByKindOf(const KindOfBits& bits, Delegates::Delegate1<u32, void>& rDelegate,
                                   KindOfBitMatch match);

    // Reference records.
    void RegisterEntityRef(EntityRef* ref);
    void UnRegisterEntityRef(EntityRef* ref);
    void RemoveEnityFromEntityRefCache(u32 bucket, Entity* entity);
    void RegisterModuleRef(ModuleRefBase* ref);
    void UnRegisterModuleRef(ModuleRefBase* ref);
    void UpdateModuleSearchCaches(EntityRefCache* record, const KindOfBits& kinds);
    [[nodiscard]] const EntityRefCache* FindEntityRefCache(u32 id) const;

    [[nodiscard]] ManagerBlueprint* GetBlueprintManager() const { return m_pBlueprintManager; }
    // Where the simulation update asks whether streams are pending: the stream
    // manager unless replaced (null: the stream manager again).
    using StreamsPendingQuery = bool (*)();
    static void SetStreamsPendingQuery(StreamsPendingQuery query);
    // The installed query's answer.
    [[nodiscard]] static bool StreamsPending();
    [[nodiscard]] u32 GetDispatchDepth() const { return m_DispatchDepth; }

private:
    bool Deliver(Entity& entity, const Message& message, u32 senderId);
    bool EnterDispatch(const Message& message);
    void LeaveDispatch() { --m_DispatchDepth; }
    void SendLoadFinished(Entity& entity);
    void UpdateEntity(Entity& entity, const cTime& time);
    void RunEntity(Entity& entity, const cTime& time, bool render);
    void WalkByLevel(const cTime& time, bool render);
    void ResetLevelQueues();
    void DestroyReferenceRecords();
    // Lets go of a deleted entity's reference to its blueprint.
    void ReleaseBlueprint(u32 blueprintId);
    [[nodiscard]] Entity* FindFlaggedEntity(u32 entityId) const;
    [[nodiscard]] u32 CountFlaggedEntities(u32 entityId) const;
    // The first entity of the id that is flagged and due.
    [[nodiscard]] Entity* FindDueEntity(u32 entityId) const;
    [[nodiscard]] EntityRefCache* FindRecord(u32 id) const;
    // Copies the bucket's first entry into m_BucketFront.
    void RefreshBucketFront(u32 bucket);
    // FindEntity past a bucket's first entry.
    [[nodiscard]] Entity* FindEntityPastFront(u32 entityId) const;

    std::vector<EntityRefCache*> m_EntityRefCaches[kReferenceCacheCount];
    TableBucket m_Entities[kEntityListCount];
    // Each bucket's first entry, or {kNoEntity, null} for an empty one, kept
    // by every change to the bucket: a look-up reads it without the bucket's
    // own storage.
    TableEntry m_BucketFront[kEntityListCount];
    std::vector<KindOfCache> m_KindOfCacheList;
    std::vector<u32> m_DeletionList;
    EntityList* m_EntityMessageMap = nullptr;
    EntityList m_SpawnPoints;
    bool m_Loading = false;
    bool m_SimulationPaused = false;
    bool m_GamePaused = false;
    s32 m_PauseLevel = 0;
    s32 m_StateBeforePause = 0;
    s32 m_SimUpdateCounter = 0;
    s32 m_RenderUpdateCounter = 0;
    std::vector<DependencyLevel> m_SortedEntities;
    sRenderView* m_pCurrentRenderView = nullptr;
    bool m_Streaming = false;

    ManagerBlueprint* m_pBlueprintManager = nullptr;
    iterator* m_pGlobalIterator = nullptr;
    // Bumped by CacheEntity, RemoveCachedEntity, ClearKindOfCaches and every
    // render: an iterator whose count differs finds its position again by id.
    u32 m_CacheModificationCount = 0;
    u32 m_DispatchDepth = 0;
    bool m_bWalking = false; // an update or render pass is walking the table
    bool m_bLinked = false;
};

// Inline, so that deliveries take the common case (the bucket's first entity)
// without a call. kNoEntity is answered with null from the copy.
inline Entity* ManagerEntity::FindEntity(u32 entityId) const
{
    const TableEntry& front = m_BucketFront[entityId & kBucketMask];
    if (front.id == entityId) [[likely]]
        return front.pEntity;
    return FindEntityPastFront(entityId);
}

// The common step, inline: the next entity of the same cache while nothing
// changed since the position was taken.
inline ManagerEntity::iterator& ManagerEntity::iterator::operator++()
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (m_EntityIter + 1 < m_ListSize && manager != nullptr &&
        m_CurrentModification == manager->m_CacheModificationCount)
    {
        const TableEntry& entry = m_pList[++m_EntityIter];
        m_pEntity = entry.pEntity;
        m_EntityId = entry.id;
        return *this;
    }
    return Advance();
}

} // namespace Entities
