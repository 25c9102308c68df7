/*
 * Creates, finds, messages, updates and deletes the game's entities. A new entity enters an
 * id-hashed table and a cache of entities with the same kind-of bits, then gets its scripts, birth
 * message and place in the world; deletion undoes this and drops its hold on the blueprint last.
 * SimUpdate first deletes flagged entities, then settles load-finished messages, then walks the
 * table by dependency level, and Render makes the same walk for rendering. Handlers may create or
 * delete entities during a walk, so walks go by position or find their place again by id.
 * Reference records let outside references follow an entity by id.
 */
#include "entities/ManagerEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/HandlerBlueprintAsset.h"
#include "entities/PauseHost.h"
#include "entities/ScriptHost.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalOperators.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/PlatformResource.h"
#include "streaming/PloskAssetManager.h"

namespace Entities
{

namespace
{

// quirk: one counter for the generated names of every blueprint, for the whole
// run, so a generated name depends on what was created before.
u32 s_NameCounter = 1;

constexpr s32 kGameFlowPaused = 2; // the game-flow state of a paused game
constexpr s32 kAudioPauseAll = 106;
constexpr s32 kAudioResumeAll = 107;

// A stream manager that is absent or not yet initialised counts as nothing pending, so SimUpdate
// does not wait in its loading state for it.
bool StreamManagerPending()
{
    const VOQ::AsyncStreamManager* streams = VOQ::AsyncStreamManager::GetSingleton();
    return streams != nullptr && streams->IsInitialised() && streams->StreamsPending();
}

ManagerEntity::StreamsPendingQuery s_StreamsPending = &StreamManagerPending;

// The position of the first entry with an id above id, in an id-sorted list.
size_t FirstAfter(const ManagerEntity::TableBucket& list, u32 id)
{
    // For ids 3, 7, 7, 9 the answer is 1 for id 5, 3 for id 7 and 4, the list's size, for id 9.
    // The list must be sorted by id, since this is a binary search.
    return static_cast<size_t>(std::upper_bound(list.begin(), list.end(), id,
                                                [](u32 key, const ManagerEntity::TableEntry& e)
                                                { return key < e.id; }) -
                               list.begin());
}

// A cache stays in the list after its last entity has left, so empty ones are refused here;
// callers go on to read the first entry without a test of their own.
bool CacheMatches(const ManagerEntity::KindOfCache& cache, const KindOfBits& bits, KindOfBitMatch match,
                  bool findAll)
{
    return !cache.entityList.empty() && (findAll || KindOfBitsMatch(cache.bitSet, bits, match));
}

} // namespace

// ---- construction and module calls

void ManagerEntity::SetStreamsPendingQuery(StreamsPendingQuery query)
{
    // Null brings back the default query, so StreamsPending and SimUpdate can call through the
    // pointer untested.
    s_StreamsPending = query != nullptr ? query : &StreamManagerPending;
}

bool ManagerEntity::StreamsPending()
{
    return s_StreamsPending();
}

namespace
{
// Both pointers are cast back without a check, so each must point at a live EntityRef. The copy
// goes through that type's assignment.
void CopyEntityRef(void* destination, const void* source)
{
    *static_cast<EntityRef*>(destination) = *static_cast<const EntityRef*>(source);
}
} // namespace

ManagerEntity::ManagerEntity() : BasicSingleton<ManagerEntity>(this)
{
    SetEntityRefCopier(&CopyEntityRef);
    // An empty bucket's front copy pairs kNoEntity with null, so a match on that id also yields no
    // entity.
    for (TableEntry& front : m_BucketFront)
        front = TableEntry{kNoEntity, nullptr};
}

ManagerEntity::~ManagerEntity()
{
    SetEntityRefCopier(nullptr);
    // DeInit may have run before: by then the tables are empty, the owned pointers null and the
    // link flag false. The shared iterator is freed only here, so it survives a DeInit followed by
    // another Init.
    DeInit();
    delete m_pGlobalIterator;
}

eCallResult ManagerEntity::Init()
{
    // A repeated Init keeps the blueprint manager and message lists it finds. Both are made before
    // the asset handlers are added, because loading an image registers blueprints or creates
    // entities.
    if (m_pBlueprintManager == nullptr)
        m_pBlueprintManager = new ("ManagerBlueprint") ManagerBlueprint();
    if (m_EntityMessageMap == nullptr)
        m_EntityMessageMap = new ("Entities::EntityList") EntityList[KilnorMessage::KilnorMessage_TOTAL];
    gPloskAssetManager.AssetHandlerAdd(&g_HandlerBlueprintAsset, "Blueprint");
    gPloskAssetManager.AssetHandlerAdd(&g_HandlerConstructAsset, "Construct");
    // The flag keeps the link and unlink paired when Init or DeInit is called more than once.
    if (!m_bLinked)
    {
        LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
        m_bLinked = true;
    }
    return eCALL_SUCCESS;
}

eCallResult ManagerEntity::DeInit()
{
    // Entities go first, while the blueprint manager can still take back their references; that
    // manager is deleted last.
    ClearAllEntities();
    m_DeletionList.clear();
    delete[] m_EntityMessageMap;
    m_EntityMessageMap = nullptr;
    gPloskAssetManager.AssetHandlerRemove(&g_HandlerBlueprintAsset);
    gPloskAssetManager.AssetHandlerRemove(&g_HandlerConstructAsset);
    // What they loaded went with the tables above; a later image at one of
    // those addresses is a new one.
    g_HandlerBlueprintAsset.ForgetImages();
    g_HandlerConstructAsset.ForgetImages();
    if (m_bLinked)
    {
        UnLinkMsg(QXS::iMsgPausedTick);
        m_bLinked = false;
    }
    delete m_pBlueprintManager;
    m_pBlueprintManager = nullptr;
    return eCALL_SUCCESS;
}

void ManagerEntity::HandleEvents(QXS::CMsg& msg)
{
    if (!msg.Is(QXS::iMsgPausedTick))
        return;
    // SimUpdate returns early while the game is paused, so a paused tick reaches entities as this
    // broadcast, to those listed for the message.
    const MessageGeneric<cTime, KilnorMessage::MESSAGE_PAUSE_UPDATE> update(KESTRA::Clocks::m_Clocks[0]);
    BroadcastMessage(update, kNoEntity);
}

// ---- dispatch

bool ManagerEntity::EnterDispatch(const Message& message)
{
    // The depth limit ends chains of handlers that keep sending to each other. A true answer has
    // to be matched by one LeaveDispatch; a refused delivery must not call it.
    if (m_DispatchDepth >= kMaxDispatchDepth)
    {
        Trace::Line(Trace::kEntities, "message %d refused: %u nested deliveries", message.GetId(),
                    kMaxDispatchDepth);
        return false;
    }
    ++m_DispatchDepth;
    return true;
}

bool ManagerEntity::Deliver(Entity& entity, const Message& message, u32 senderId)
{
    // False means either that the message was refused or that the entity did not handle it; the
    // caller cannot tell which.
    if (!EnterDispatch(message))
        return false;
    const bool handled = entity.HandleMessage(message, senderId);
    LeaveDispatch();
    return handled;
}

bool ManagerEntity::SendMessageToEntity(u32 entityId, const Message& message, u32 senderId)
{
    Entity* entity = FindEntity(entityId);
    return entity != nullptr && Deliver(*entity, message, senderId);
}

bool ManagerEntity::BroadcastMessage(const Message& message, u32 senderId)
{
    const s32 id = message.GetId();
    // The id indexes the array of lists, so it is checked against both ends. The array itself
    // exists only between Init and DeInit.
    if (m_EntityMessageMap == nullptr || id < 0 || id >= KilnorMessage::KilnorMessage_TOTAL)
        return false;
    if (!EnterDispatch(message))
        return false;
    // By position, with the length taken now: entities a handler creates join
    // the end of the list and miss this broadcast; one taken off the list
    // shortens the walk, so nothing is read past the end.
    const EntityList& list = m_EntityMessageMap[id];
    const size_t count = list.size();
    bool handled = false;
    // The result is gathered with |=, which does not short-circuit: an entity that handles the
    // message does not keep it from the next one.
    for (size_t i = 0; i < count && i < list.size(); ++i)
        handled |= list[i]->HandleMessage(message, senderId);
    LeaveDispatch();
    return handled;
}

// Goes by kind-of caches, not by the message lists, so an entity need not be registered for the
// message id. Each entity sits in the one cache of its exact bit set, so matching several of the
// asked bits still brings it the message once.
bool ManagerEntity::MulticastMessage(const KindOfBits& kindOf, const Message& message, u32 senderId)
{
    if (!EnterDispatch(message))
        return false;
    const bool findAll = kindOf.test(KindOf::KINDOF_ANY);
    bool handled = false;
    // The number of caches is taken now; a cache appended by a handler for a new combination of
    // bits is not visited.
    const size_t caches = m_KindOfCacheList.size();
    for (size_t c = 0; c < caches && c < m_KindOfCacheList.size(); ++c)
    {
        if (!CacheMatches(m_KindOfCacheList[c], kindOf, MatchAnyBits, findAll))
            continue;
        // By position in the id-sorted list: re-found by id after each call,
        // so entities created or deleted by a handler neither derail the walk
        // nor get the message twice; one created during the walk is skipped.
        const u32 modification = m_CacheModificationCount;
        size_t i = 0;
        u32 lastId = 0;
        bool started = false;
        while (true)
        {
            const TableBucket& list = m_KindOfCacheList[c].entityList;
            // With ids 10, 20, 30, suppose the handler of 20 deletes 10. The list is now 20, 30
            // and i has moved to 2, past the end; searching after id 20 gives 1, so 30 still gets
            // the message. The saved count is not renewed, so after one change each further step
            // searches.
            if (started && m_CacheModificationCount != modification)
                i = FirstAfter(list, lastId);
            if (i >= list.size())
                break;
            Entity* entity = list[i].pEntity;
            lastId = list[i].id;
            started = true;
            handled |= entity->HandleMessage(message, senderId);
            ++i;
        }
    }
    LeaveDispatch();
    return handled;
}

void ManagerEntity::RegisterEntityForMessages(Entity* entity)
{
    if (m_EntityMessageMap == nullptr)
        return;
    // An entity joins one list for each bit that is set. Registering it twice would list it twice,
    // while UnregisterEntityForMessages takes out one entry per list.
    const MessageBits& bits = entity->GetMessageBitSet();
    for (size_t id = 0; id < bits.size(); ++id)
    {
        if (bits.test(id))
            m_EntityMessageMap[id].push_back(entity);
    }
}

void ManagerEntity::UnregisterEntityForMessages(Entity* entity)
{
    if (m_EntityMessageMap == nullptr)
        return;
    // The bits must be the ones the entity was registered with, since a list whose bit has been
    // cleared is not searched.
    const MessageBits& bits = entity->GetMessageBitSet();
    for (size_t id = 0; id < bits.size(); ++id)
    {
        if (!bits.test(id))
            continue;
        EntityList& list = m_EntityMessageMap[id];
        // A missing entry is normal: ClearAllEntities empties the lists before it deletes the
        // entities.
        auto at = std::find(list.begin(), list.end(), entity);
        if (at != list.end())
            list.erase(at);
    }
}

// The pointer is good until DeInit frees the lists; what it points at changes as entities register
// and unregister.
const ManagerEntity::EntityList* ManagerEntity::GetMessageList(s32 id) const
{
    if (m_EntityMessageMap == nullptr || id < 0 || id >= KilnorMessage::KilnorMessage_TOTAL)
        return nullptr;
    return &m_EntityMessageMap[id];
}

// ---- creation

u32 ManagerEntity::CreateEntity(u32 blueprintId, const char* blueprintName, const cMatrix* pMatrix,
                                const SmallString* pEntityName, bool broadcastBirthMessage,
                                bool callerIsNotManagerPool, bool addToWorldImmediately)
{
    // Declared outside the block because pEntityName points at it until the entity is built. For a
    // blueprint named "Crate" and a counter at 7 the name is "Crate7"; longer text is cut at 255
    // characters. The counter moves on even if the blueprint then proves absent.
    SmallString generated;
    if (pEntityName == nullptr)
    {
        char text[256];
        std::snprintf(text, sizeof text, "%s%u", blueprintName != nullptr ? blueprintName : "",
                      s_NameCounter++);
        generated.assign(text, SmallString::STRING_DYNAMIC);
        pEntityName = &generated;
    }
    if (m_pBlueprintManager == nullptr || !m_pBlueprintManager->BlueprintExists(blueprintId))
        return kNoEntity;
    // The context marks where an entity came from. kNoEntity means that it was spawned at run
    // time, and ClearSpawnedEntities deletes exactly the table entries marked so.
    const u32 context = m_Streaming ? PlatformResource::GetCurrentContext() : kNoEntity;
    auto* entity =
        new ("Entities::Entity", Jx::TagValuePair(Jx::kTagAlignment, static_cast<u32>(alignof(Entity))))
            Entity(*pEntityName, blueprintId, pMatrix, context);
    // A spawn point holds its blueprint as every entity does: its modules read
    // their blueprint's for as long as it lives.
    m_pBlueprintManager->AddEntityReference(blueprintId);
    if (entity->IsKindOf(KindOf::KINDOF_SPAWN_LAYER))
    {
        // quirk: a spawn-layer entity is created and kept for LayerSpawn, yet
        // the creation answers "nothing created": it is in no table.
        m_SpawnPoints.push_back(entity);
        return kNoEntity;
    }
    return AddEntity(entity, broadcastBirthMessage, callerIsNotManagerPool, addToWorldImmediately);
}

u32 ManagerEntity::CreateEntity(const char* blueprintName, const cMatrix* pMatrix,
                                const SmallString* pEntityName, bool broadcastBirthMessage,
                                bool callerIsNotManagerPool, bool addToWorldImmediately)
{
    // Here an absent blueprint is found out before a name is generated, so the failure uses up no
    // number of the name counter.
    if (m_pBlueprintManager == nullptr || blueprintName == nullptr)
        return kNoEntity;
    const u32 id = m_pBlueprintManager->GetBlueprintIdByName(blueprintName);
    if (id == kNoEntity)
        return kNoEntity;
    return CreateEntity(id, blueprintName, pMatrix, pEntityName, broadcastBirthMessage,
                        callerIsNotManagerPool, addToWorldImmediately);
}

u32 ManagerEntity::CreateEntity(u32 blueprintId, const cMatrix* pMatrix, bool broadcastBirthMessage,
                                bool callerIsNotManagerPool, bool addToWorldImmediately)
{
    const Blueprint* blueprint =
        m_pBlueprintManager != nullptr ? m_pBlueprintManager->GetBlueprint(blueprintId) : nullptr;
    if (blueprint == nullptr)
        return kNoEntity;
    // The blueprint's own name is passed on as the stem of the generated entity name.
    return CreateEntity(blueprintId, blueprint->GetName().c_str(), pMatrix, nullptr, broadcastBirthMessage,
                        callerIsNotManagerPool, addToWorldImmediately);
}

u32 ManagerEntity::CreateEntityFromStream(const char* blueprintName, const cMatrix* pMatrix,
                                          const SmallString* pEntityName)
{
    // The flag covers the whole creation, birth message included, so an entity that a birth
    // handler creates meanwhile is also tagged with the current stream context.
    m_Streaming = true;
    const u32 id = CreateEntity(blueprintName, pMatrix, pEntityName, true, true, false);
    m_Streaming = false;
    return id;
}

u32 ManagerEntity::AddEntity(Entity* entity, bool broadcastBirthMessage, bool callerIsNotManagerPool,
                             bool addToWorldImmediately)
{
    // The table and caches come first so that birth handlers can already find the entity by id,
    // and its scripts exist before the message goes out. Module activation and entry into the
    // world follow the birth message.
    AddEntityToHashTable(entity);
    CacheEntity(entity);
    GetScriptHost().CreateAllScriptsForEntity(*entity);
    const u32 id = entity->GetId();
    const MessageGeneric<u32, KilnorMessage::MESSAGE_ENTITY_BIRTH> birth(id);
    if (broadcastBirthMessage)
        BroadcastMessage(birth, id);
    else
        Deliver(*entity, birth, id);
    entity->SetInitialModuleActivation();
    if (callerIsNotManagerPool)
    {
        // The stop flag is written for every entity that gets here, true only for one that is
        // being streamed and has the no-add kind, and it is in place before OnAddToWorld runs.
        entity->SetStopAddToWorld(m_Streaming && entity->IsKindOf(KindOf::KINDOF_STREAMENTITY_NOADDTOWORLD));
        entity->OnAddToWorld(addToWorldImmediately);
    }
    // While streams are pending the message is put off: UpdateEntity sends it to spawned entities,
    // and StreamLoaded or the end of loading in SimUpdate to the rest.
    if (!m_Loading)
        SendLoadFinished(*entity);
    return id;
}

void ManagerEntity::SendLoadFinished(Entity& entity)
{
    // The flag is set before the delivery, so a handler that leads back to StreamLoaded does not
    // make the entity get the message twice.
    entity.SetStreamLoaded();
    const MessageGenericNoData<KilnorMessage::MESSAGE_ENTITY_LOAD_FINISHED> finished;
    Deliver(entity, finished, entity.GetId());
}

// ---- table and look-up

void ManagerEntity::AddEntityToHashTable(Entity* entity)
{
    const u32 id = entity->GetId();
    TableBucket& bucket = m_Entities[id & kBucketMask];
    // A name already in use is traced but not refused. The newcomer goes behind the older entity
    // in the bucket, so a look-up by id goes on finding the older one.
    if (FindEntity(id) != nullptr)
        Trace::Line(Trace::kEntities, "entity \"%s\" (0x%08X) added under a name already in use",
                    entity->GetName().c_str(), id);
    bucket.push_back(TableEntry{id, entity});
    RefreshBucketFront(id & kBucketMask);
    // A reference may have been made before its entity existed, leaving a record without one; it
    // is joined to the entity here. A record that already has an entity of this id keeps it.
    if (EntityRefCache* record = FindRecord(id))
    {
        if (record->pEntity == nullptr)
        {
            record->pEntity = entity;
            entity->SetEntityRefCache(record);
        }
    }
}

// The record stays for the references that hold it; only its entity and the module pointers found
// through it are cleared. Comparing the pointer as well as the id keeps a record that belongs to
// another entity of the same name. DeleteEntity reaches this twice, and the second pass finds
// nothing to clear.
void ManagerEntity::RemoveEnityFromEntityRefCache(u32 bucket, Entity* entity)
{
    for (EntityRefCache* record : m_EntityRefCaches[bucket & kBucketMask])
    {
        if (record->id != entity->GetId() || record->pEntity != entity)
            continue;
        record->pEntity = nullptr;
        for (ModuleSearchCache* search = record->pFirstModuleRef; search != nullptr; search = search->pNext)
            search->pModule = nullptr;
    }
    entity->SetEntityRefCache(nullptr);
}

void ManagerEntity::RemoveEntityFromHashTable(Entity* entity)
{
    const u32 id = entity->GetId();
    RemoveEnityFromEntityRefCache(id & kBucketMask, entity);
    TableBucket& bucket = m_Entities[id & kBucketMask];
    // Searched by pointer, because two entities may share an id and only this one may go.
    auto at =
        std::find_if(bucket.begin(), bucket.end(), [&](const TableEntry& e) { return e.pEntity == entity; });
    if (at != bucket.end())
    {
        bucket.erase(at);
        RefreshBucketFront(id & kBucketMask);
    }
}

// Must follow each change to a bucket. A copy left stale would still hand out an entity that has
// been deleted.
void ManagerEntity::RefreshBucketFront(u32 bucket)
{
    // An entity whose id is kNoEntity is never copied, so the copy answers
    // that id with null as FindEntity must.
    const TableBucket& entries = m_Entities[bucket];
    m_BucketFront[bucket] =
        entries.empty() || entries.front().id == kNoEntity ? TableEntry{kNoEntity, nullptr} : entries.front();
}

Entity* ManagerEntity::FindEntityPastFront(u32 entityId) const
{
    if (entityId == kNoEntity)
        return nullptr;
    // The scan covers the whole bucket, front included, and answers the earliest entry with this
    // id.
    for (const TableEntry& entry : m_Entities[entityId & kBucketMask])
    {
        if (entry.id == entityId)
            return entry.pEntity;
    }
    return nullptr;
}

Entity* ManagerEntity::FindFlaggedEntity(u32 entityId) const
{
    for (const TableEntry& entry : m_Entities[entityId & kBucketMask])
    {
        if (entry.id == entityId && entry.pEntity->IsFlagged())
            return entry.pEntity;
    }
    return nullptr;
}

// Can answer null where FindFlaggedEntity finds one, because a flagged entity need not be due yet.
Entity* ManagerEntity::FindDueEntity(u32 entityId) const
{
    for (const TableEntry& entry : m_Entities[entityId & kBucketMask])
    {
        if (entry.id == entityId && entry.pEntity->IsFlaggedForDeletion())
            return entry.pEntity;
    }
    return nullptr;
}

u32 ManagerEntity::CountFlaggedEntities(u32 entityId) const
{
    u32 count = 0;
    for (const TableEntry& entry : m_Entities[entityId & kBucketMask])
    {
        if (entry.id == entityId && entry.pEntity->IsFlagged())
            ++count;
    }
    return count;
}

u32 ManagerEntity::FindEntityIdByName(const char* name) const
{
    if (name == nullptr)
        return kNoEntity;
    // The id is the hash of the name; the name itself is not compared with the entity's.
    const u32 id = ELFHASH::BuildHash(name);
    return FindEntity(id) != nullptr ? id : kNoEntity;
}

u32 ManagerEntity::FindEntityId(const ResourceIdentifier& identifier) const
{
    // The first word is passed on without a look-up, so an id answered here may belong to no
    // entity. Zero stands for no entity.
    return identifier.m_Data[0] != 0 ? identifier.m_Data[0] : kNoEntity;
}

// ---- deletion

bool ManagerEntity::FlagEntityForDelete(u32 entityId, u32 deletionDelayMS)
{
    Entity* entity = FindEntity(entityId);
    if (entity == nullptr)
        return false;
    // Nothing is deleted here; the entity goes in a DeleteFlaggedEntities walk once it is due.
    entity->FlagForDeletion(true, deletionDelayMS);
    return true;
}

void ManagerEntity::AddDeletionToList(u32 entityId)
{
    // One entry per id: every flagged entity of the id is found from it.
    if (std::find(m_DeletionList.begin(), m_DeletionList.end(), entityId) == m_DeletionList.end())
        m_DeletionList.push_back(entityId);
}

void ManagerEntity::DeleteFlaggedEntities()
{
    // The walk looks at the ids listed when it begins, each once, for no more
    // entities than it has flagged when the walk reaches it: an entity flagged
    // during the walk (by a death handler) under an id not listed then, or one
    // already walked, waits for the next walk (one under a listed id not yet
    // reached goes in this one), so a handler that makes and flags a new
    // entity each time cannot keep this one going. An id leaves the list once
    // no entity of it is flagged any more (deleted, gone by another path, or
    // its flag cleared).
    const size_t listed = m_DeletionList.size();
    for (size_t i = 0; i < listed && i < m_DeletionList.size(); ++i)
    {
        // Copied by value, because a death handler may flag another entity and the list may move
        // in memory as it grows.
        const u32 id = m_DeletionList[i];
        // Each due one, whatever the due times of those flagged before it.
        for (u32 left = CountFlaggedEntities(id); left > 0; --left)
        {
            // If an id has two flagged entities and one is due, the first round deletes that one
            // and the second finds none and stops. The id then stays in the list for the entity
            // still waiting.
            Entity* due = FindDueEntity(id);
            if (due == nullptr)
                break;
            DeleteEntity(due, true);
        }
    }
    std::erase_if(m_DeletionList, [&](u32 id) { return FindFlaggedEntity(id) == nullptr; });
}

bool ManagerEntity::DeleteEntity(Entity* entity, bool broadcastDeathMessage)
{
    if (entity == nullptr)
        return false;
    const u32 id = entity->GetId();
    const MessageGeneric<u32, KilnorMessage::MESSAGE_ENTITY_DEATH> death(id);
    // The death message goes out while the entity is still in the table, so handlers can look it
    // up by the id they are given. It leaves the table before it is destroyed.
    if (broadcastDeathMessage)
        BroadcastMessage(death, id);
    else
        Deliver(*entity, death, id);
    RemoveEntityFromHashTable(entity);
    QuickDeleteEntityAndRemoveCachesInternal(entity);
    return true;
}

bool ManagerEntity::DeleteEntity(u32 entityId, bool broadcastDeathMessage, bool)
{
    return DeleteEntity(FindEntity(entityId), broadcastDeathMessage);
}

bool ManagerEntity::DeploskEntity(u32 entityId)
{
    // The table is tried first. A spawn-layer entity is in no table, so it is looked for among the
    // spawn points, and only one that came from a stream is taken.
    if (Entity* entity = FindEntity(entityId))
        return DeleteEntity(entity, true);
    // Left in the list, a point would outlive its file and spawn again beside
    // the one a new load of the file makes.
    const auto at =
        std::find_if(m_SpawnPoints.begin(), m_SpawnPoints.end(),
                     [&](const Entity* point)
                     { return point->GetId() == entityId && point->GetStreamContext() != kNoEntity; });
    if (at == m_SpawnPoints.end())
        return false;
    Entity* point = *at;
    m_SpawnPoints.erase(at);
    const u32 blueprintId = point->GetBlueprintId();
    delete point;
    ReleaseBlueprint(blueprintId);
    return true;
}

// Sends no death message and leaves the table alone: the caller must have taken the entity out of
// its bucket first. Scripts and the world let go while the entity is still whole, then the records
// and caches forget it, and only then is it deleted.
void ManagerEntity::QuickDeleteEntityAndRemoveCachesInternal(Entity* entity)
{
    GetScriptHost().DestroyAllScriptsForEntity(*entity);
    if (entity->IsInWorld())
        entity->OnRemoveFromWorld(true);
    RemoveEnityFromEntityRefCache(entity->GetId() & kBucketMask, entity);
    RemoveCachedEntity(entity);
    const u32 blueprintId = entity->GetBlueprintId();
    if (m_bWalking)
    {
        // Deleted from inside an update or render pass (entities should be
        // flagged there): a queued later level must not reach it.
        for (DependencyLevel& level : m_SortedEntities)
        {
            for (u32 i = 0; i < level.count; ++i)
            {
                // The entry is blanked, not erased, so the positions of the running walk stay
                // right; WalkByLevel passes over null entries.
                if (level.dependencyInfos[i].pEntity == entity)
                    level.dependencyInfos[i].pEntity = nullptr;
            }
        }
    }
    delete entity;
    // After the modules, which may read their blueprint's as they go.
    ReleaseBlueprint(blueprintId);
}

void ManagerEntity::ReleaseBlueprint(u32 blueprintId)
{
    if (m_pBlueprintManager != nullptr)
        m_pBlueprintManager->RemoveEntityReference(blueprintId);
}

void ManagerEntity::ClearAllEntities()
{
    // Spawned entities go first, then the caches and message lists are emptied in one stroke, so
    // deleting the streamed entities one by one has no long lists to search.
    ClearSpawnedEntities();
    ClearKindOfCaches();
    if (m_EntityMessageMap != nullptr)
    {
        for (u32 id = 0; id < KilnorMessage::KilnorMessage_TOTAL; ++id)
            m_EntityMessageMap[id].clear();
    }
    for (u32 b = 0; b < kEntityListCount; ++b)
    {
        TableBucket& bucket = m_Entities[b];
        while (!bucket.empty())
        {
            Entity* entity = bucket.back().pEntity;
            // Taken out of the bucket before it is destroyed, so no look-up meets a half-deleted
            // entity. The bucket is tested afresh each round, which also catches an entry added to
            // it meanwhile.
            bucket.pop_back();
            RefreshBucketFront(b);
            entity->ClearMessageBitSet();
            QuickDeleteEntityAndRemoveCachesInternal(entity);
        }
    }
    for (Entity* entity : m_SpawnPoints)
    {
        entity->ClearMessageBitSet();
        const u32 blueprintId = entity->GetBlueprintId();
        delete entity;
        ReleaseBlueprint(blueprintId);
    }
    m_SpawnPoints.clear();
    DestroyReferenceRecords();
    GetPauseHost().UnRegisterAllEntities();
}

void ManagerEntity::DestroyReferenceRecords()
{
    // Records still held by references stay (detached) until their last
    // reference lets go, so no reference is left pointing at freed memory.
    for (std::vector<EntityRefCache*>& bucket : m_EntityRefCaches)
    {
        // Counts and list membership are left as they are; UnRegisterEntityRef frees each record
        // when its last reference lets go.
        for (EntityRefCache* record : bucket)
        {
            record->pEntity = nullptr;
            for (ModuleSearchCache* search = record->pFirstModuleRef; search != nullptr;
                 search = search->pNext)
                search->pModule = nullptr;
        }
    }
}

void ManagerEntity::ClearSpawnedEntities()
{
    ResetLevelQueues();
    for (u32 b = 0; b < kEntityListCount; ++b)
    {
        TableBucket& bucket = m_Entities[b];
        for (size_t i = bucket.size(); i-- > 0;)
        {
            // The walk runs backwards so that an erase does not shift entries still to come.
            // Destroying one entity may remove others from the bucket, so the position is checked
            // again.
            if (i >= bucket.size())
                continue;
            Entity* entity = bucket[i].pEntity;
            if (entity->GetStreamContext() != kNoEntity)
                continue;
            bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
            RefreshBucketFront(b);
            QuickDeleteEntityAndRemoveCachesInternal(entity);
        }
    }
    // The ids of entities that are gone leave the list; a kept (streamed)
    // entity still flagged keeps its place, or nothing would delete it: it
    // stays flagged, and flagging it again changes nothing.
    std::erase_if(m_DeletionList, [&](u32 id) { return FindFlaggedEntity(id) == nullptr; });
    m_SortedEntities.clear();
}

// ---- spawn layers, streams, scripts

void ManagerEntity::LayerSpawn(s32 layerIdx)
{
    const MessageGenericNoData<KilnorMessage::MESSAGE_SPAWN_ENTITY> spawn;
    // By index: a spawn may create further spawn points.
    for (size_t i = 0; i < m_SpawnPoints.size(); ++i)
    {
        Entity* point = m_SpawnPoints[i];
        // A point without such a module, or whose module does not implement ISpawnLayerPoint,
        // gives null from the cast and is passed over.
        const auto* layer = dynamic_cast<const ISpawnLayerPoint*>(point->FindModuleOfType(
            KindOf::KINDOF_SPAWN_LAYER, ModuleSearchType::MS_FIRST_OF_TYPE, kAnySeed));
        if (layer != nullptr && layer->GetSpawnListZero() == layerIdx)
            point->HandleMessage(spawn, point->GetId());
    }
}

void ManagerEntity::StreamLoaded(u32 streamBufferId)
{
    const MessageGenericNoData<KilnorMessage::MESSAGE_ENTITY_LOAD_FINISHED> finished;
    for (iterator it; !it.end(); ++it)
    {
        Entity* entity = it.GetEntity();
        // Entities already told, and those of other stream buffers, are left out, so a second call
        // for the same buffer sends nothing to those told by the first.
        if (entity->IsStreamLoaded() || entity->GetStreamContext() != streamBufferId)
            continue;
        entity->SetStreamLoaded();
        Deliver(*entity, finished, entity->GetId());
    }
}

void ManagerEntity::CreateBlueprintScriptForEntities(u32 blueprintId, s32 scriptTemplateId)
{
    for (iterator it; !it.end(); ++it)
    {
        // A blueprint's template goes in the first number with -1 in the second;
        // CreateKindOfScriptForEntities passes them the other way round. The order tells the host
        // which sort of template it gets.
        if (it.GetEntity()->GetBlueprintId() == blueprintId)
            GetScriptHost().CreateScriptForEntity(*it.GetEntity(), scriptTemplateId, -1);
    }
}

void ManagerEntity::CreateKindOfScriptForEntities(KindOf::KindOf kindOf, s32 scriptTemplateId)
{
    for (iterator it; !it.end(); ++it)
    {
        if (it.GetEntity()->IsKindOf(kindOf))
            GetScriptHost().CreateScriptForEntity(*it.GetEntity(), -1, scriptTemplateId);
    }
}

// ---- per frame

void ManagerEntity::ResetLevelQueues()
{
    // Only the counts go back to 0. The entries stay allocated and SortEntityUpdate writes over
    // them, so a steady frame needs no new memory.
    for (DependencyLevel& level : m_SortedEntities)
        level.count = 0;
}

void ManagerEntity::SortEntityUpdate(Entity* entity, s32 level)
{
    // A negative level has no queue, so such an entity does not run in this pass.
    if (level < 0)
        return;
    // Rounds up to the next multiple of four above the level: levels 1 to 3 need 4 queues and
    // level 4 needs 8.
    const size_t wanted = static_cast<size_t>((level + 4) & ~3);
    if (m_SortedEntities.size() < wanted)
        m_SortedEntities.resize(wanted);
    DependencyLevel& queue = m_SortedEntities[static_cast<size_t>(level)];
    if (queue.count < queue.dependencyInfos.size())
    {
        queue.dependencyInfos[queue.count] = EntityDependencyInfo{entity, level};
    }
    else
    {
        // Room grows in steps of 32: an empty queue reserves 32 entries, and a full one of 32
        // reserves 64.
        if (queue.dependencyInfos.size() == queue.dependencyInfos.capacity())
            queue.dependencyInfos.reserve((queue.count + 32) & ~31u);
        queue.dependencyInfos.push_back(EntityDependencyInfo{entity, level});
    }
    ++queue.count;
}

void ManagerEntity::UpdateEntity(Entity& entity, const cTime& time)
{
    // A spawned entity does not wait for pending streams: it gets its load-finished message just
    // before its first update. Streamed ones are left for StreamLoaded or the end of loading.
    if (m_Loading && entity.GetStreamContext() == kNoEntity && !entity.IsStreamLoaded())
        SendLoadFinished(entity);
    entity.Update(time);
}

void ManagerEntity::RunEntity(Entity& entity, const cTime& time, bool render)
{
    if (render)
        entity.RenderUpdate(time);
    else
        UpdateEntity(entity, time);
}

void ManagerEntity::WalkByLevel(const cTime& time, bool render)
{
    // The table by bucket, then insertion: level 0 runs at once, higher levels
    // are queued and run level by level. quirk: so entities of one level run in
    // the order of their name hashes' low bits.
    ResetLevelQueues();
    m_bWalking = true;
    const u32 wanted = Entity::kInWorld | (render ? Entity::kHasRenderUpdates : Entity::kHasSimUpdates);
    for (TableBucket& bucket : m_Entities)
    {
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            Entity* entity = bucket[i].pEntity;
            // Both bits of the mask must be set: being in the world is not enough without updates
            // of the kind this pass runs.
            if ((entity->GetFlags() & wanted) != wanted || entity->IsFlaggedForDeletion())
                continue;
            const s32 level = entity->GetDependencyLevel();
            // A level 0 entity runs during the scan itself, so it comes before all queued ones.
            // With levels 2, 0 and 1 in table order, the run order is 0, 1, 2.
            if (level == 0)
                RunEntity(*entity, time, render);
            else
                SortEntityUpdate(entity, level);
        }
    }
    for (size_t level = 0; level < m_SortedEntities.size(); ++level)
    {
        for (u32 i = 0; i < m_SortedEntities[level].count; ++i)
        {
            // Null marks an entity that was deleted after it was queued in this pass.
            if (Entity* entity = m_SortedEntities[level].dependencyInfos[i].pEntity)
                RunEntity(*entity, time, render);
        }
    }
    m_bWalking = false;
}

eCallResult ManagerEntity::SimUpdate(const cTime& time)
{
    // A paused game stops everything here, deletions included. A paused simulation, tested further
    // down, still deletes flagged entities and finishes loading, and leaves out only the updates.
    if (m_GamePaused)
        return eCALL_SUCCESS;
    DeleteFlaggedEntities();
    if (s_StreamsPending())
    {
        m_Loading = true;
    }
    else if (m_Loading)
    {
        // Runs once, on the first update that finds no stream pending any more, and tells those
        // entities not reached before.
        for (iterator it; !it.end(); ++it)
        {
            if (!it.GetEntity()->IsStreamLoaded())
                SendLoadFinished(*it.GetEntity());
        }
        m_Loading = false;
    }
    if (m_SimulationPaused)
        return eCALL_SUCCESS;
    WalkByLevel(time, false);
    ++m_SimUpdateCounter;
    return eCALL_SUCCESS;
}

// quirk: rendering ignores both pause flags.
eCallResult ManagerEntity::Render(sRenderView& view, const cTime& time)
{
    m_pCurrentRenderView = &view;
    WalkByLevel(time, true);
    ++m_RenderUpdateCounter;
    ++m_CacheModificationCount; // held iterators find their place again after a render
    return eCALL_SUCCESS;
}

void ManagerEntity::PauseGame(bool pauseSound)
{
    IPauseHost& host = GetPauseHost();
    m_GamePaused = true;
    // Only the outermost pause saves the state. Pausing twice from state 5 saves 5 and gives level
    // 2; the second call would otherwise save the paused state 2. The first unpause returns at
    // level 1, and the second sets 5 again.
    if (m_PauseLevel <= 0)
        m_StateBeforePause = host.GetState();
    ++m_PauseLevel;
    if (host.IsMoviePlaying())
        host.PauseMovie();
    host.StopAllRumble();
    if (pauseSound)
        host.TriggerTenuraAudioEvent(kAudioPauseAll, -1);
    host.SetState(kGameFlowPaused);
    host.SetPausedONLYCallFromGameFlowStateController(true);
}

void ManagerEntity::UnpauseGame()
{
    IPauseHost& host = GetPauseHost();
    --m_PauseLevel;
    if (m_PauseLevel > 0)
        return;
    // quirk: an unpause without a pause drives the level below 0 and runs
    // these steps again.
    if (host.IsMoviePaused())
        host.ResumeMovie();
    // If something else has changed the state during the pause, that newer state is kept, and the
    // audio resume and the flow controller's unpause are left out too.
    if (host.GetState() == kGameFlowPaused)
    {
        host.TriggerTenuraAudioEvent(kAudioResumeAll, -1);
        host.SetState(m_StateBeforePause);
        host.SetPausedONLYCallFromGameFlowStateController(false);
    }
    m_GamePaused = false;
}

void ManagerEntity::StopSimulation()
{
    const MessageGenericNoData<KilnorMessage::MESSAGE_PAUSESIMULATION> stop;
    // Broadcasts do not look at the pause flags. The flag set below stops only the update walk in
    // SimUpdate.
    BroadcastMessage(stop, kNoEntity);
    m_SimulationPaused = true;
}

void ManagerEntity::BeginSimulation()
{
    const MessageGenericNoData<KilnorMessage::MESSAGE_BEGINSIMULATION> begin;
    BroadcastMessage(begin, kNoEntity);
    m_SimulationPaused = false;
}

float ManagerEntity::GetDistanceBetweenEntities(const Entity* pA, const Entity* pB)
{
    // A real distance is never below 0, so -1 marks a missing entity.
    if (pA == nullptr || pB == nullptr)
        return -1.0f;
    const cVector d = pA->GetPosition() - pB->GetPosition();
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// ---- kind-of caches and iteration

void ManagerEntity::CacheEntity(Entity* entity)
{
    // Each change to the caches moves this counter; iterators and MulticastMessage compare it to
    // learn that their position may be wrong.
    ++m_CacheModificationCount;
    const KindOfBits& bits = entity->GetKindOfBitSet();
    for (KindOfCache& cache : m_KindOfCacheList)
    {
        if (cache.bitSet != bits)
            continue;
        // Keeps the list sorted by id, on which FirstAfter depends; an entity with an id already
        // present goes behind it.
        const auto at = static_cast<std::ptrdiff_t>(FirstAfter(cache.entityList, entity->GetId()));
        cache.entityList.insert(cache.entityList.begin() + at, TableEntry{entity->GetId(), entity});
        return;
    }
    m_KindOfCacheList.push_back(KindOfCache{bits, TableBucket{TableEntry{entity->GetId(), entity}}});
}

void ManagerEntity::RemoveCachedEntity(Entity* entity)
{
    ++m_CacheModificationCount;
    // The cache is found by the entity's present bits, so they must not change while it is cached,
    // or it would be looked for in the wrong list. An emptied cache is kept, so the cache
    // positions that iterators hold stay right.
    const KindOfBits& bits = entity->GetKindOfBitSet();
    for (KindOfCache& cache : m_KindOfCacheList)
    {
        if (cache.bitSet != bits)
            continue;
        auto at = std::find_if(cache.entityList.begin(), cache.entityList.end(),
                               [&](const TableEntry& e) { return e.pEntity == entity; });
        if (at != cache.entityList.end())
            cache.entityList.erase(at);
        return;
    }
}

void ManagerEntity::ClearKindOfCaches()
{
    ++m_CacheModificationCount;
    m_KindOfCacheList.clear();
}

ManagerEntity::iterator& ManagerEntity::GetGlobalIterator()
{
    // quirk: one iterator shared by every user; two enumerations at once
    // disturb each other.
    if (m_pGlobalIterator == nullptr)
        m_pGlobalIterator = new iterator();
    // It keeps the position and filter of its last use, so a user has to restart it with the
    // wanted bits.
    return *m_pGlobalIterator;
}

Entity* ManagerEntity::FindFirstEntityByKindOf(const KindOfBits& bits) const
{
    const bool findAll = bits.test(KindOf::KINDOF_ANY);
    for (const KindOfCache& cache : m_KindOfCacheList)
    {
        // Answers the lowest id of the first matching cache, which need not be the lowest id among
        // all matches.
        if (CacheMatches(cache, bits, MatchAnyBits, findAll))
            return cache.entityList.front().pEntity;
    }
    return nullptr;
}

void ManagerEntity::EnumerateEntitiesByKindOf(const KindOfBits& bits,
                                              Delegates::Delegate1<u32, void>& rDelegate,
                                              KindOfBitMatch match)
{
    // The delegate may create or delete entities, because the iterator finds its place again when
    // the caches have changed.
    for (iterator it(bits, match); !it.end(); ++it)
        rDelegate(it.GetId());
}

ManagerEntity::iterator::iterator()
{
    m_BitSet.set(KindOf::KINDOF_ANY);
    m_BitMatch = MatchAnyBits;
    bFindAll = true;
    Restart();
}

ManagerEntity::iterator::iterator(const KindOfBits& bits, KindOfBitMatch match)
{
    if (const ManagerEntity* manager = ManagerEntity::GetSingleton())
        m_CurrentFrame = manager->GetRenderUpdateFrame();
    SetKindOfBits(bits, match);
    Restart();
}

void ManagerEntity::iterator::SetKindOfBits(const KindOfBits& bits, KindOfBitMatch match)
{
    m_BitSet = bits;
    m_BitMatch = match;
    // With MatchNoBits the shortcut must stay off: it would accept every cache where the caller
    // asked to leave matches out.
    bFindAll = match != MatchNoBits && bits.test(KindOf::KINDOF_ANY);
}

bool ManagerEntity::iterator::FindCache(u32 from)
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (manager == nullptr)
        return false;
    const std::vector<KindOfCache>& caches = manager->m_KindOfCacheList;
    // m_CacheIter moves only when a match is found; the caller then sets the entity position
    // itself.
    for (u32 c = from; c < caches.size(); ++c)
    {
        if (CacheMatches(caches[c], m_BitSet, m_BitMatch, bFindAll))
        {
            m_CacheIter = c;
            return true;
        }
    }
    return false;
}

void ManagerEntity::iterator::TakeEntity(const TableBucket& list)
{
    m_pList = list.data();
    m_ListSize = static_cast<u32>(list.size());
    m_pEntity = list[m_EntityIter].pEntity;
    // The id is kept beside the pointer so that Advance can go on from it even after the entity
    // has been deleted.
    m_EntityId = list[m_EntityIter].id;
}

void ManagerEntity::iterator::Restart()
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (manager == nullptr || !FindCache(0))
    {
        SetToEnd();
        return;
    }
    m_CurrentModification = manager->m_CacheModificationCount;
    m_EntityIter = 0;
    TakeEntity(manager->m_KindOfCacheList[m_CacheIter].entityList);
}

void ManagerEntity::iterator::Restart(const KindOfBits& bits, KindOfBitMatch match)
{
    SetKindOfBits(bits, match);
    Restart();
}

void ManagerEntity::iterator::SetToEnd()
{
    m_pEntity = nullptr;
    m_EntityId = kNoEntity;
    m_pList = nullptr;
    m_ListSize = 0;
}

ManagerEntity::iterator& ManagerEntity::iterator::Advance()
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (m_pEntity == nullptr || manager == nullptr)
    {
        SetToEnd();
        return *this;
    }
    const std::vector<KindOfCache>& caches = manager->m_KindOfCacheList;
    // Say the list is 10, 20, 30 with the iterator at 20, position 1, and 15 is added. A plain
    // step would give position 2, which is 20 again; searching after id 20 gives 3, which is 30.
    if (m_CurrentModification == manager->m_CacheModificationCount)
    {
        ++m_EntityIter;
    }
    else
    {
        // The caches changed (or a render ran) since the position was taken:
        // find it again as the first entity past the current id.
        m_CurrentFrame = manager->m_RenderUpdateCounter;
        m_CurrentModification = manager->m_CacheModificationCount;
        // The caches may have been cleared since the last step, which ends the walk.
        if (m_CacheIter >= caches.size())
        {
            SetToEnd();
            return *this;
        }
        m_EntityIter = static_cast<u32>(FirstAfter(caches[m_CacheIter].entityList, m_EntityId));
    }
    if (m_CacheIter < caches.size() && m_EntityIter < caches[m_CacheIter].entityList.size())
    {
        TakeEntity(caches[m_CacheIter].entityList);
        return *this;
    }
    // The current list is used up, so go on with the next matching cache that has entities.
    if (!FindCache(m_CacheIter + 1))
    {
        SetToEnd();
        return *this;
    }
    m_EntityIter = 0;
    TakeEntity(caches[m_CacheIter].entityList);
    return *this;
}

// ---- reference records

EntityRefCache* ManagerEntity::FindRecord(u32 id) const
{
    for (EntityRefCache* record : m_EntityRefCaches[id & kBucketMask])
    {
        if (record->id == id)
            return record;
    }
    return nullptr;
}

const EntityRefCache* ManagerEntity::FindEntityRefCache(u32 id) const
{
    return FindRecord(id);
}

void ManagerEntity::RegisterEntityRef(EntityRef* ref)
{
    const u32 id = ref->m_Id;
    if (id == kNoEntity)
        return;
    EntityRefCache* record = FindRecord(id);
    if (record != nullptr)
    {
        ++record->refCount;
    }
    else
    {
        // There may be no entity of this id yet. The record is made all the same, and
        // AddEntityToHashTable joins it to the entity once that is created.
        Entity* entity = FindEntity(id);
        record = new EntityRefCache{id, entity, 1, nullptr};
        m_EntityRefCaches[id & kBucketMask].push_back(record);
        if (entity != nullptr)
            entity->SetEntityRefCache(record);
    }
    ref->m_pEntityRefCache = record;
}

void ManagerEntity::UnRegisterEntityRef(EntityRef* ref)
{
    EntityRefCache* record = ref->m_pEntityRefCache;
    if (record == nullptr)
        return;
    if (--record->refCount > 0)
        return;
    std::vector<EntityRefCache*>& bucket = m_EntityRefCaches[record->id & kBucketMask];
    auto at = std::find(bucket.begin(), bucket.end(), record);
    if (at != bucket.end())
        bucket.erase(at);
    // The entity may hold a different record or none, so its pointer is cleared only if it is this
    // one; otherwise it would be left pointing at freed memory.
    if (record->pEntity != nullptr && record->pEntity->GetEntityRefCache() == record)
        record->pEntity->SetEntityRefCache(nullptr);
    for (ModuleSearchCache* search = record->pFirstModuleRef; search != nullptr;)
    {
        ModuleSearchCache* next = search->pNext;
        delete search;
        search = next;
    }
    delete record;
}

void ManagerEntity::RegisterModuleRef(ModuleRefBase* ref)
{
    EntityRefCache* record = ref->m_EntityRef.GetCache();
    if (record == nullptr)
        return;
    for (ModuleSearchCache* search = record->pFirstModuleRef; search != nullptr; search = search->pNext)
    {
        // References that ask the same kind, search type and seed of one entity share a single
        // search, so two of them give a count of 2 and one stored result.
        if (search->kindOf == ref->m_KindOf && search->searchType == ref->m_ModuleSearchType &&
            search->seed == ref->m_Seed)
        {
            ++search->refCount;
            ref->m_pModuleCache = search;
            return;
        }
    }
    ModuleBase* module = nullptr;
    // For an entity that is absent or not in the world, null is stored as the result until
    // UpdateModuleSearchCaches searches again.
    if (record->pEntity != nullptr && record->pEntity->IsInWorld())
        module = record->pEntity->FindModuleOfType(ref->m_KindOf, ref->m_ModuleSearchType, ref->m_Seed);
    auto* search = new ("ModuleSearchCache") ModuleSearchCache{ref->m_ModuleSearchType, ref->m_KindOf, module,
                                                               record->pFirstModuleRef, ref->m_Seed,   1};
    record->pFirstModuleRef = search;
    ref->m_pModuleCache = search;
}

void ManagerEntity::UnRegisterModuleRef(ModuleRefBase* ref)
{
    EntityRefCache* record = ref->m_EntityRef.GetCache();
    ModuleSearchCache* held = ref->m_pModuleCache;
    if (record == nullptr || held == nullptr)
        return;
    // Walking the links themselves lets the first entry be unlinked like the others. It also means
    // that an entry not in this record's list is left alone.
    for (ModuleSearchCache** link = &record->pFirstModuleRef; *link != nullptr; link = &(*link)->pNext)
    {
        if (*link != held)
            continue;
        if (--held->refCount <= 0)
        {
            *link = held->pNext;
            delete held;
        }
        return;
    }
}

void ManagerEntity::UpdateModuleSearchCaches(EntityRefCache* record, const KindOfBits& kinds)
{
    if (record == nullptr || record->pEntity == nullptr)
        return;
    for (ModuleSearchCache* search = record->pFirstModuleRef; search != nullptr; search = search->pNext)
    {
        // The range is tested first because the kind is used as a bit position. Searches for kinds
        // outside the given set keep the module they have.
        if (search->kindOf >= 0 && search->kindOf < KindOf::KindOf_TOTAL &&
            kinds.test(static_cast<size_t>(search->kindOf)))
            search->pModule =
                record->pEntity->FindModuleOfType(search->kindOf, search->searchType, search->seed);
    }
}

} // namespace Entities
