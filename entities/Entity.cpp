/*
 * Turns a blueprint into a live object: the constructor instantiates the blueprint's modules and
 * sorts them by kind and by update channel, and later calls work on those lists. Update and
 * RenderUpdate run the modules that are due and clear a flag once a list is asleep; WakeFromSleep
 * sets it again. Message registrations sit in a map sorted by id, with an index of first positions
 * beside it, and HandleOwnMessage turns some messages into activation, wake and player changes.
 * The entity owns its modules through m_ModuleVec; the other lists borrow the same pointers.
 */
#include "entities/Entity.h"

#include <algorithm>

#include "entities/Blueprint.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "platform/os/OS.h"
#include "platform/os/OSMemory.h"

namespace Entities
{

namespace
{

// KINDOF_NONE and KINDOF_ANY get no entries in the module map, so FindModuleOfType finds nothing
// for either of them.
bool IsCountedKind(size_t kind)
{
    return kind != KindOf::KINDOF_NONE && kind != KindOf::KINDOF_ANY;
}

const KindOfBits& EmptyKinds()
{
    // Static because GetKindOfBitSet returns a reference, which has to outlive the call when there
    // is no blueprint.
    static const KindOfBits empty;
    return empty;
}

} // namespace

Entity::Entity(const SmallString& name, u32 blueprintId, const cMatrix* pInitialMatrix, u32 streamContext)
    : m_BlueprintId(blueprintId), m_StreamContext(streamContext)
{
    SetName(name);
    if (ManagerBlueprint* blueprints = ManagerBlueprint::GetSingleton())
        m_Blueprint = blueprints->GetBlueprint(blueprintId);
    for (u32& slot : m_Dependencies)
        slot = kNoEntity;
    if (pInitialMatrix != nullptr)
        m_World = *pInitialMatrix;
    else
        m_World.BuildIdentity();
    // The scale comes from the blueprint's matrix, not from pInitialMatrix. Without a blueprint
    // the entity still stands, with unit scale and no modules.
    m_Scale = m_Blueprint != nullptr ? m_Blueprint->GetScale() : cVector(1.0f, 1.0f, 1.0f);

    if (m_Blueprint != nullptr)
    {
        const std::vector<BlueprintModuleBase*>& modules = m_Blueprint->GetBlueprintModuleVector();
        m_ModuleVec.reserve(modules.size());
        m_SimUpdateVec.reserve(static_cast<u32>(modules.size()));
        m_RenderUpdateVec.reserve(static_cast<u32>(modules.size()));
        for (BlueprintModuleBase* blueprintModule : modules)
        {
            ModuleBase* module = blueprintModule->InstantiateModule(*this);
            // A blueprint module may yield no instance. It is skipped, so positions in m_ModuleVec
            // need not match those in the blueprint, and no list ever holds a null module.
            if (module == nullptr)
                continue;
            m_ModuleVec.push_back(module);
            const KindOfBits& kinds = blueprintModule->GetKindOfBitSet();
            for (size_t kind = 0; kind < kinds.size(); ++kind)
            {
                if (!kinds.test(kind) || !IsCountedKind(kind))
                    continue;
                const s32 key = static_cast<s32>(kind);
                // Inserting at the upper bound keeps the map sorted by kind and, within a kind, in
                // blueprint order. With keys 3, 5, 5, 8 a new 5 goes to position 3, behind the
                // older fives.
                auto at = std::upper_bound(m_KindOfToModuleMap.begin(), m_KindOfToModuleMap.end(), key,
                                           [](s32 k, const KindModule& e) { return k < e.first; });
                m_KindOfToModuleMap.insert(at, KindModule(key, module));
            }
            s32 sleepFrames = -1;
            UpdateChannelId::UpdateChannelId channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
            module->RegisterUpdate(sleepFrames, channel);
            // The countdown starts at 0, so the module is due on the first pass of its list,
            // whatever RegisterUpdate left in sleepFrames.
            const ModuleUpdateInfo info{module, 0, channel};
            // A module enters at most one of the two lists. A channel outside both ranges puts it
            // in neither, and ChannelUpdates then never calls it.
            if (channel >= UpdateChannelId::CHANNEL_UPDATE_BEGIN &&
                channel <= UpdateChannelId::CHANNEL_UPDATE_RENDER)
            {
                InsertUpdate(m_SimUpdateVec, info);
                m_EntityFlags |= kHasSimUpdates;
            }
            else if (channel >= UpdateChannelId::CHANNEL_RENDERUPDATE_BEGIN &&
                     channel <= UpdateChannelId::CHANNEL_RENDERUPDATE_POSTHUD)
            {
                InsertUpdate(m_RenderUpdateVec, info);
                m_EntityFlags |= kHasRenderUpdates;
            }
        }
    }
    m_ModuleVec.shrink_to_fit();

    // Comes after the loop, so that each module already finds its siblings in the module map when
    // its LoadPostProcess runs.
    LoadPostProcess();
    // These bits are set without any module registering for the ids; the other bits come from
    // DoRegisterForMessage.
    m_MessageBitSet.set(KilnorMessage::MESSAGE_MODULE_CHANGE_ACTIVATION);
    m_MessageBitSet.set(KilnorMessage::MESSAGE_MODULE_WAKE_FROM_SLEEP);
    m_MessageBitSet.set(KilnorMessage::MESSAGE_ENTITY_PUSHSTATE);
    m_MessageBitSet.set(KilnorMessage::MESSAGE_ENTITY_POPSTATE);
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        manager->RegisterEntityForMessages(this);
}

Entity::~Entity()
{
    // A module can stand in the kind map several times, once for each of its kinds, but only once
    // in m_ModuleVec, so deleting through this list frees it once.
    for (ModuleBase* module : m_ModuleVec)
        delete module;
    // These containers now hold pointers to deleted modules and are emptied before the manager is
    // called.
    m_ModuleVec.clear();
    m_KindOfToModuleMap.clear();
    m_MessageMap.clear();
    m_MessageFirst.clear();
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        manager->UnregisterEntityForMessages(this);
}

// The id is the hash of the name, so a rename also changes m_Id.
void Entity::SetName(const SmallString& name)
{
    m_Name.assign(name.c_str(), SmallString::STRING_DYNAMIC);
    m_Id = ELFHASH::BuildHash(m_Name.c_str());
}

const char* Entity::GetBlueprintName() const
{
    return m_Blueprint != nullptr ? m_Blueprint->GetName().c_str() : "";
}

// The range test comes before the cast to size_t, which would turn a negative kind into a huge
// index. An entity without a blueprint is of no kind, not even KINDOF_ANY.
bool Entity::IsKindOf(KindOf::KindOf kind) const
{
    return kind >= 0 && kind < KindOf::KindOf_TOTAL && GetKindOfBitSet().test(static_cast<size_t>(kind));
}

const KindOfBits& Entity::GetKindOfBitSet() const
{
    return m_Blueprint != nullptr ? m_Blueprint->GetKindOfBitSet() : EmptyKinds();
}

// Together with GetModuleMapUpperBound this gives the half-open run of one kind. With keys 3, 5,
// 5, 8, kind 5 gives positions 1 and 3; the absent kind 6 gives 3 and 3, an empty run.
Entity::KindModuleMap::const_iterator Entity::GetModuleMapLowerBound(KindOf::KindOf kind) const
{
    return std::lower_bound(m_KindOfToModuleMap.begin(), m_KindOfToModuleMap.end(), static_cast<s32>(kind),
                            [](const KindModule& e, s32 k) { return e.first < k; });
}

Entity::KindModuleMap::const_iterator Entity::GetModuleMapUpperBound(KindOf::KindOf kind) const
{
    return std::upper_bound(m_KindOfToModuleMap.begin(), m_KindOfToModuleMap.end(), static_cast<s32>(kind),
                            [](s32 k, const KindModule& e) { return k < e.first; });
}

// Walks the kind's run in map order and returns the first module that meets the search type. That
// order is the blueprint's until RegisterActiveModule brings an active module to the front, so the
// answer for MS_FIRST_OF_TYPE can change with activation. The seed counts only for the search
// types that test it, and an unknown search type gives null.
ModuleBase* Entity::FindModuleOfType(KindOf::KindOf kindOf, ModuleSearchType::ModuleSearchType msType,
                                     s32 seed) const
{
    using namespace ModuleSearchType;
    const auto end = GetModuleMapUpperBound(kindOf);
    for (auto it = GetModuleMapLowerBound(kindOf); it != end; ++it)
    {
        ModuleBase* module = it->second;
        const bool active = module->IsActivated();
        const bool specific = module->m_pBlueprint->m_KindOfSpecific == kindOf;
        const bool seeded = module->m_pBlueprint->m_Seed == seed;
        bool pass = false;
        switch (msType)
        {
        case MS_FIRST_OF_TYPE:
            pass = true;
            break;
        case MS_ACTIVE_ONLY:
            pass = active;
            break;
        case MS_KINDOFSPECIFIC:
            pass = specific;
            break;
        case MS_FIRST_WITH_SEED:
            pass = seeded;
            break;
        case MS_ACTIVE_KINDOFSPECIFIC:
            pass = active && specific;
            break;
        case MS_ACTIVE_AND_SEED:
            pass = seeded && active;
            break;
        case MS_KINDOFSPECIFIC_SEED:
            pass = seeded && specific;
            break;
        case MS_ACTIVE_KINDOFSPECIFIC_SEED:
            pass = seeded && active && specific;
            break;
        default:
            pass = false;
            break;
        }
        if (pass)
            return module;
    }
    return nullptr;
}

void Entity::SetWorldMatrix(const cMatrix& matrix, ModuleBase*, bool)
{
    m_World = matrix;
}

void Entity::SetPosition(const cVector& position, ModuleBase*, bool)
{
    // Only the translation row is replaced, so the rotation stays; the 1 in w keeps the row a
    // point.
    m_World.wa.Set(position.x, position.y, position.z, 1.0f);
}

void Entity::OnAddToWorld(bool addToWorldImmediately)
{
    m_EntityFlags |= kInWorld;
    for (ModuleBase* module : m_ModuleVec)
    {
        // The flag is read again for each module, so when it becomes set during the walk the
        // modules still to come take this branch.
        if (m_StopAddToWorld)
        {
            module->m_bNeedToAddToWorld = false;
            module->OnRemoveFromWorld(this, false);
        }
        else if (addToWorldImmediately)
        {
            module->OnAddToWorld();
        }
        else
        {
            module->m_bNeedToAddToWorld = true;
        }
    }
    if (m_StopAddToWorld)
        return;
    // A countdown of 0 makes each module due on the next pass, including those that had gone to
    // sleep with a negative one.
    for (ModuleUpdateInfo& info : m_SimUpdateVec)
        info.nextUpdateFrame = 0;
    // Update may have cleared this flag while the list slept, so it is set again along with the
    // countdowns.
    if (!m_SimUpdateVec.empty())
        m_EntityFlags |= kHasSimUpdates;
    for (ModuleUpdateInfo& info : m_RenderUpdateVec)
        info.nextUpdateFrame = 0;
}

void Entity::OnRemoveFromWorld(bool bDestroy)
{
    for (ModuleBase* module : m_ModuleVec)
        module->OnRemoveFromWorld(this, bDestroy);
    m_EntityFlags &= ~kInWorld;
}

void Entity::LoadPostProcess()
{
    // Goes by index and reads the size on each step, so the walk stays valid if a call appends to
    // the vector.
    for (size_t i = 0; i < m_ModuleVec.size(); ++i)
        m_ModuleVec[i]->LoadPostProcess();
}

// Returns true when nothing in the simulation list is awake, which includes an empty list.
// Clearing the flag cannot lose a wake made from inside a module's Update, because a pass that
// called any Update does not count as asleep.
bool Entity::Update(const cTime& time)
{
    const bool asleep = ChannelUpdates(time, m_SimUpdateVec);
    if (asleep)
        m_EntityFlags &= ~kHasSimUpdates;
    return asleep;
}

bool Entity::RenderUpdate(const cTime& time)
{
    const bool asleep = ChannelUpdates(time, m_RenderUpdateVec);
    if (asleep)
        m_EntityFlags &= ~kHasRenderUpdates;
    return asleep;
}

// Makes one pass over a list. The value a module's Update returns is the number of passes to skip:
// 0 runs it again on the next pass, while 2 is counted down to 1 and then 0 on the next two passes
// and runs it on the third. The list must not grow during a pass, since info refers into its
// storage.
bool Entity::ChannelUpdates(const cTime& time, UpdateList& list)
{
    bool allAsleep = true;
    for (ModuleUpdateInfo& info : list)
    {
        // The result is stored after the call, so a module that wakes itself inside its own Update
        // has that 0 overwritten by what it returns.
        if (info.nextUpdateFrame == 0)
        {
            // quirk: a module that answers -1 here still counts awake this
            // pass; the list falls asleep on the pass after.
            info.nextUpdateFrame = info.pModule->Update(time);
            allAsleep = false;
        }
        else if (info.nextUpdateFrame > 0)
        {
            --info.nextUpdateFrame;
            allAsleep = false;
        }
        // A negative countdown sleeps; it is left as it is, so that a module
        // asleep for ever cannot wrap it.
    }
    return allAsleep;
}

// Only ever grows the storage; m_Size stays as it is.
void Entity::UpdateList::reserve(u32 count)
{
    if (count <= m_Capacity)
        return;
    auto* grown = new ModuleUpdateInfo[count];
    // The entries are copied before the old block is deleted, since they may live in it.
    std::copy(begin(), end(), grown);
    delete[] m_pHeap;
    m_pHeap = grown;
    m_Capacity = count;
}

// Opens a gap at the given position, which may be at most m_Size; a position equal to m_Size
// appends.
void Entity::UpdateList::Insert(u32 at, const ModuleUpdateInfo& info)
{
    if (m_Size == m_Capacity)
        reserve(m_Capacity * 2);
    // Fetched after the possible growth, because reserve replaces the storage and an earlier
    // pointer would be stale.
    ModuleUpdateInfo* data = Data();
    // Source and target overlap, so the copy runs from the back. With 3 entries and a position of
    // 1, entry 2 moves to 3, then entry 1 to 2, and slot 1 is free for the new one.
    std::copy_backward(data + at, data + m_Size, data + m_Size + 1);
    data[at] = info;
    ++m_Size;
}

// Keeps the list sorted by channel, which makes the channel order the call order within a pass.
// Modules of one channel stay in order of insertion: with channels 1, 2, 2, 4 a new 2 goes to
// position 3.
void Entity::InsertUpdate(UpdateList& list, const ModuleUpdateInfo& info)
{
    const ModuleUpdateInfo* at =
        std::upper_bound(list.begin(), list.end(), info.updateChannel,
                         [](s32 channel, const ModuleUpdateInfo& e) { return channel < e.updateChannel; });
    list.Insert(static_cast<u32>(at - list.begin()), info);
}

// Makes the module due on the next pass, cutting short a positive countdown as well as a sleep.
// The list's flag is set too, since the pass that found the list asleep cleared it. Null is
// accepted because HandleOwnMessage hands over the result of FindModuleOfType directly.
void Entity::WakeFromSleep(ModuleBase* module)
{
    if (module == nullptr)
        return;
    for (ModuleUpdateInfo& info : m_SimUpdateVec)
    {
        if (info.pModule == module)
        {
            info.nextUpdateFrame = 0;
            m_EntityFlags |= kHasSimUpdates;
            // The constructor puts a module in one list at most, so the render list need not be
            // searched.
            return;
        }
    }
    for (ModuleUpdateInfo& info : m_RenderUpdateVec)
    {
        if (info.pModule == module)
        {
            info.nextUpdateFrame = 0;
            m_EntityFlags |= kHasRenderUpdates;
            return;
        }
    }
}

void Entity::SetInitialModuleActivation()
{
    for (size_t i = 0; i < m_ModuleVec.size(); ++i)
    {
        ModuleBase* module = m_ModuleVec[i];
        if (module->m_pBlueprint->m_InitialActivated)
            module->Activate(false);
        else
            module->Deactivate();
    }
}

// Applies one activation type to each module that shares at least one kind with kindOf and, unless
// the seed is kAnySeed, has that seed. Modules are taken in m_ModuleVec order, not in the order of
// the kind map. The result is true when at least one module was told to switch.
bool Entity::ChangeModuleActivation(const KindOfBits& kindOf,
                                    ModuleActivationType::ModuleActivationType activation, s32 seed)
{
    using namespace ModuleActivationType;
    bool changed = false;
    for (size_t i = 0; i < m_ModuleVec.size(); ++i)
    {
        ModuleBase* module = m_ModuleVec[i];
        const BlueprintModuleBase& blueprint = *module->m_pBlueprint;
        if (seed != kAnySeed && blueprint.m_Seed != seed)
            continue;
        if ((blueprint.GetKindOfBitSet() & kindOf).none())
            continue;
        const bool active = module->IsActivated();
        // The specific forms need kindOf to hold exactly one bit, and that bit must be the
        // module's own m_KindOfSpecific. The bounds are tested first, so that a kind outside the
        // set is never used as an index.
        const auto exactlySpecific = [&]
        {
            return kindOf.count() == 1 && blueprint.m_KindOfSpecific >= 0 &&
                   blueprint.m_KindOfSpecific < KindOf::KindOf_TOTAL &&
                   kindOf.test(static_cast<size_t>(blueprint.m_KindOfSpecific));
        };
        bool switched = false;
        bool endsAfterChange = false;
        switch (activation)
        {
        case ACTIVATE_ALL:
            if (!active)
                module->Activate(false), switched = true;
            break;
        case ACTIVATE_FIRST:
            // A module that is already active does not end the walk. With A active and B and C
            // inactive, A is passed over, B is activated and C is left alone.
            endsAfterChange = true;
            if (!active)
                module->Activate(true), switched = true;
            break;
        case ACTIVATE_SPECIFIC:
            if (!active && exactlySpecific())
                module->Activate(false), switched = true;
            break;
        case ACTIVATE_FIRST_DEACTIVATE_OTHERS:
            if (!active)
                module->Activate(true), switched = true;
            break;
        case DEACTIVATE_ALL:
            if (active)
                module->Deactivate(), switched = true;
            break;
        case DEACTIVATE_FIRST:
            endsAfterChange = true;
            if (active)
                module->Deactivate(), switched = true;
            break;
        case DEACTIVATE_SPECIFIC:
            if (active && exactlySpecific())
                module->Deactivate(), switched = true;
            break;
        case TOGGLE_FIRST:
            // A toggle always switches, so this ends at the first module that passes the filters.
            endsAfterChange = true;
            if (active)
                module->Deactivate();
            else
                module->Activate(true);
            switched = true;
            break;
        case TOGGLE_ALL:
            if (active)
                module->Deactivate();
            else
                module->Activate(false);
            switched = true;
            break;
        default:
            // An unknown activation type stops at the first matching module, before anything has
            // been switched.
            return changed;
        }
        changed |= switched;
        if (switched && endsAfterChange)
            break;
    }
    return changed;
}

// Passing null as the module deactivates the whole run, since no entry is null.
void Entity::DeactivateOthers(ModuleBase* module, KindOf::KindOf family)
{
    const auto lower = GetModuleMapLowerBound(family);
    // The run is held as positions rather than iterators, and each entry is read just before its
    // call, so a Deactivate that reorders the map or changes its size leaves no stale iterator
    // behind.
    const size_t first = static_cast<size_t>(lower - m_KindOfToModuleMap.begin());
    const size_t last = static_cast<size_t>(GetModuleMapUpperBound(family) - m_KindOfToModuleMap.begin());
    for (size_t i = first; i < last && i < m_KindOfToModuleMap.size(); ++i)
    {
        ModuleBase* other = m_KindOfToModuleMap[i].second;
        if (other != module)
            other->Deactivate();
    }
}

// Brings a newly active module to the front of each of its kinds, so that a first-of-type search
// prefers it to an inactive one. A front module that is already active keeps its place.
void Entity::RegisterActiveModule(ModuleBase* module)
{
    const KindOfBits& kinds = module->GetKindOfBitSet();
    for (size_t kind = 0; kind < kinds.size(); ++kind)
    {
        if (!kinds.test(kind) || !IsCountedKind(kind))
            continue;
        const auto kindOf = static_cast<KindOf::KindOf>(kind);
        const size_t first =
            static_cast<size_t>(GetModuleMapLowerBound(kindOf) - m_KindOfToModuleMap.begin());
        const size_t last = static_cast<size_t>(GetModuleMapUpperBound(kindOf) - m_KindOfToModuleMap.begin());
        // With a single entry there is nothing to reorder.
        if (last - first < 2)
            continue;
        ModuleBase* front = m_KindOfToModuleMap[first].second;
        if (front == module || front->IsActivated())
            continue;
        for (size_t i = first + 1; i < last; ++i)
        {
            if (m_KindOfToModuleMap[i].second == module)
            {
                // Only the module pointers are exchanged; both entries have the same key, so the
                // map stays sorted. A run of A, B, C with C newly active and A inactive becomes C,
                // B, A.
                std::swap(m_KindOfToModuleMap[first].second, m_KindOfToModuleMap[i].second);
                break;
            }
        }
    }
    // Shared here for its cache update, which has to follow the swaps so that the manager sees the
    // new order.
    RegisterInactiveModule(module);
}

// Does not reorder the kind map: a deactivated module keeps its front place until another one
// registers as active.
void Entity::RegisterInactiveModule(ModuleBase* module)
{
    // Without a cache on this entity there is nothing to bring up to date.
    if (m_pEntityRefCache == nullptr)
        return;
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        manager->UpdateModuleSearchCaches(m_pEntityRefCache, module->GetKindOfBitSet());
}

// Acts on the messages meant for the entity itself. A message whose payload does not come back
// from GetPayload is ignored, and so is an id not named here.
void Entity::HandleOwnMessage(s32 id, const Message& message)
{
    switch (id)
    {
    case KilnorMessage::MESSAGE_ENTITY_LOAD_FINISHED:
        for (size_t i = 0; i < m_ModuleVec.size(); ++i)
            m_ModuleVec[i]->OnStreamLoadFinished();
        break;
    case KilnorMessage::MESSAGE_MODULE_CHANGE_ACTIVATION:
        if (const ChangeActivationData* data = GetPayload<ChangeActivationData>(message))
            ChangeModuleActivation(
                data->kindOf, static_cast<ModuleActivationType::ModuleActivationType>(data->activationType),
                data->seed);
        break;
    case KilnorMessage::MESSAGE_MODULE_WAKE_FROM_SLEEP:
        if (const WakeFromSleepData* data = GetPayload<WakeFromSleepData>(message))
            WakeFromSleep(FindModuleOfType(
                data->kindOf, static_cast<ModuleSearchType::ModuleSearchType>(data->searchType), data->seed));
        break;
    case KilnorMessage::MESSAGE_ENTITY_ASSOCIATE:
        if (const PlayerNum* player = GetPayload<PlayerNum>(message))
            m_AssociatedPlayer = *player;
        break;
    default:
        break;
    }
}

// Calls the handlers of an id from the called-th on. With the id's first entry at 4 and one
// handler already called, it starts at 5. The id must already have its slot in the index, which is
// read here without a check.
bool Entity::HandleFurtherModules(s32 id, size_t called, const Message& message, u32 sender)
{
    // An id's entries are contiguous and a new one of the id goes at their
    // end, so the next one to call is the called-th after the id's first,
    // whose position is read again before each call: a call may have
    // registered entries before it.
    bool handled = false;
    for (;; ++called)
    {
        const size_t i = m_MessageFirst[IndexSlot(id)].position + called;
        if (i >= m_MessageMap.size() || m_MessageMap[i].first != id)
            break;
        // The result is gathered with an or, so a handler that answers true does not keep the
        // later ones from being called.
        handled |= m_MessageMap[i].second->HandleMessage(message, sender);
    }
    return handled;
}

// Registers a module for a message id. The same module may register twice for one id; it then has
// two entries and is called twice.
void Entity::DoRegisterForMessage(s32 id, ModuleBase* module)
{
    if (module == nullptr)
        return;
    // The index holds 16-bit positions: a registration past the last one it
    // can name is refused.
    if (m_MessageMap.size() >= kMaxMessageEntries)
    {
        OSReport("entities: entity %u refuses message %d: already %zu registrations\n", m_Id, id,
                 m_MessageMap.size());
        return;
    }
    // An id outside the range sets no bit, yet it still gets a map entry below.
    if (id >= 0 && id < KilnorMessage::KilnorMessage_TOTAL)
        m_MessageBitSet.set(static_cast<size_t>(id));
    auto at = std::upper_bound(m_MessageMap.begin(), m_MessageMap.end(), id,
                               [](s32 k, const std::pair<s32, ModuleBase*>& e) { return k < e.first; });
    const size_t position = static_cast<size_t>(at - m_MessageMap.begin());
    m_MessageMap.insert(at, std::pair<s32, ModuleBase*>(id, module));
    // Has to follow the insertion at once, since the index must name positions in the map as it
    // now stands.
    IndexMessageEntry(id, position, module);
}

// Keeps, for each id, the position of its first map entry, so that dispatch needs no search. The
// index is a dense array starting at m_MessageFirstBase, and a null pModule marks an id without an
// entry.
void Entity::IndexMessageEntry(s32 id, size_t position, ModuleBase* module)
{
    // The entries after the new one moved one place on.
    for (MessageIndexEntry& first : m_MessageFirst)
    {
        // Runs before the range test because an entry with an unindexed id moves the others too.
        // With id 5 first at 0 and id 7 first at 2, a second 5 goes in at 1: the 5 stays at 0 and
        // the 7 moves to 3.
        if (first.pModule != nullptr && first.position >= position)
            ++first.position;
    }
    // Ids no message can carry are never looked up.
    if (id < 0 || id >= KilnorMessage::KilnorMessage_TOTAL)
        return;
    if (m_MessageFirst.empty())
    {
        m_MessageFirstBase = id;
        m_MessageFirst.push_back(MessageIndexEntry{});
    }
    else if (id < m_MessageFirstBase)
    {
        // The array grows downwards: with base 10, a new id 7 puts three empty slots in front and
        // makes 7 the base.
        m_MessageFirst.insert(m_MessageFirst.begin(), static_cast<size_t>(m_MessageFirstBase - id),
                              MessageIndexEntry{});
        m_MessageFirstBase = id;
    }
    else if (static_cast<size_t>(id - m_MessageFirstBase) >= m_MessageFirst.size())
    {
        // The array grows upwards just far enough: with base 7, an id of 12 needs slot 5 and so a
        // size of 6.
        m_MessageFirst.resize(static_cast<size_t>(id - m_MessageFirstBase) + 1, MessageIndexEntry{});
    }
    // An entry of the same id already there comes first (the map keeps the
    // order of registration).
    MessageIndexEntry& first = m_MessageFirst[static_cast<size_t>(id - m_MessageFirstBase)];
    // The cast to 16 bits loses nothing, since DoRegisterForMessage refuses entries past
    // kMaxMessageEntries.
    if (first.pModule == nullptr)
        first = MessageIndexEntry{module, static_cast<u16>(position)};
}

void Entity::FlagForDeletion(bool bDelete, u32 deletionDelayMS)
{
    // A second request neither lists the entity again nor moves its deadline; the first delay
    // stands.
    if (IsFlagged() && bDelete)
        return;
    if (bDelete)
    {
        if (ManagerEntity* manager = ManagerEntity::GetSingleton())
            manager->AddDeletionToList(m_Id);
        m_EntityFlags |= kFlaggedForDeletion;
    }
    else
    {
        m_EntityFlags &= ~kFlaggedForDeletion;
    }
    // Wraps with the game clock (after about 49 days of milliseconds; the
    // clock's own tick count turns negative after about 149 hours).
    m_TimeForDeletion = deletionDelayMS + KESTRA::Clocks::GetActiveGameClockMs();
}

bool Entity::IsDeletionDue() const
{
    return KESTRA::Clocks::GetActiveGameClockMs() >= m_TimeForDeletion;
}

// The dependency changes only on the step into or out of containment. On the way out, the id
// removed is the one passed in, not the stored m_ContainerId.
void Entity::SetIsContained(ContainType type, u32 containerId)
{
    if (m_ContainType != NOT_CONTAINED && type == NOT_CONTAINED)
        RemoveDependency(containerId);
    else if (m_ContainType == NOT_CONTAINED && type != NOT_CONTAINED)
        AddDependency(containerId);
    m_ContainType = type;
    m_ContainerId = containerId;
}

// Adds each id once. When no slot is free, the dependency is dropped and the count stays as it is.
void Entity::AddDependency(u32 entityId)
{
    u32* free = nullptr;
    for (u32& slot : m_Dependencies)
    {
        if (slot == entityId)
            return;
        // The free slot is only remembered, since the same id may still follow behind a gap. With
        // slots of kNoEntity and 7, adding 7 must find the second slot and not fill the first.
        if (slot == kNoEntity && free == nullptr)
            free = &slot;
    }
    if (free != nullptr)
    {
        *free = entityId;
        ++m_DependencyCount;
    }
}

void Entity::RemoveDependency(u32 entityId)
{
    for (u32& slot : m_Dependencies)
    {
        if (slot == entityId)
        {
            slot = kNoEntity;
            --m_DependencyCount;
            return;
        }
    }
}

// The level is one more than the highest among the entities this one depends on, and 0 when there
// are none: levels 0 and 2 give 3. It is worked out once for each simulation frame and then
// answered from the stored value.
s32 Entity::ComputeDependencyLevel()
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    const s32 frame = manager != nullptr ? manager->GetSimUpdateFrame() : 0;
    if (m_DependencyLevelFrameId == frame)
        return m_DependencyLevel;
    // The frame is stamped before the other entities are asked, so if they lead back to this one
    // within the frame, the call returns the level reached so far instead of recursing without
    // end.
    m_DependencyLevelFrameId = frame;
    m_DependencyLevel = 0;
    for (u32& slot : m_Dependencies)
    {
        if (slot == kNoEntity)
            continue;
        Entity* other = manager != nullptr ? manager->FindEntity(slot) : nullptr;
        // The entity can no longer be found, so its slot is freed for AddDependency and the level
        // ignores it.
        if (other == nullptr)
        {
            slot = kNoEntity;
            --m_DependencyCount;
            continue;
        }
        m_DependencyLevel = std::max(m_DependencyLevel, other->GetDependencyLevel() + 1);
    }
    return m_DependencyLevel;
}

// Compares hashes only, so two names with the same hash count as one variable, and the first in
// module order wins.
ModuleVariableValue* Entity::FindVariable(u32 nameHash) const
{
    for (ModuleBase* module : m_ModuleVec)
    {
        if (!module->GetKindOfBitSet().test(KindOf::KINDOF_VARIABLE))
            continue;
        // The kind bit is a quick filter and does not prove the type, so the cast result is tested
        // as well.
        auto* variable = dynamic_cast<ModuleVariableValue*>(module);
        if (variable != nullptr && variable->m_NameHash == nameHash)
            return variable;
    }
    return nullptr;
}

// Here the seed from the blueprint module identifies the variable; when several share it, the
// first in module order is returned.
ModuleVariableValue* Entity::FindVariableBySeed(s32 seed) const
{
    for (ModuleBase* module : m_ModuleVec)
    {
        if (!module->GetKindOfBitSet().test(KindOf::KINDOF_VARIABLE) || module->m_pBlueprint->m_Seed != seed)
            continue;
        if (auto* variable = dynamic_cast<ModuleVariableValue*>(module))
            return variable;
    }
    return nullptr;
}

// quirk: -1 answers both "no such variable" and a variable holding -1.
s32 Entity::GetVariable(const char* name) const
{
    ModuleVariableValue* variable = name != nullptr ? FindVariable(ELFHASH::BuildHash(name)) : nullptr;
    return variable != nullptr ? variable->GetVariableValue() : -1;
}

// Tells a missing variable from one that holds -1, which GetVariable cannot do.
bool Entity::HasVariable(const char* name) const
{
    return name != nullptr && FindVariable(ELFHASH::BuildHash(name)) != nullptr;
}

// As with GetVariable, -1 may be the value itself or mean that no variable has this seed.
s32 Entity::GetVariableBySeed(s32 seed) const
{
    ModuleVariableValue* variable = FindVariableBySeed(seed);
    return variable != nullptr ? variable->GetVariableValue() : -1;
}

// Writes only to a variable that exists; with a null or unknown name the value is dropped and
// nothing is created.
void Entity::SetVariable(const char* name, s32 value)
{
    if (ModuleVariableValue* variable = name != nullptr ? FindVariable(ELFHASH::BuildHash(name)) : nullptr)
        variable->SetVariableValue(value);
}

void Entity::SetVariableBySeed(s32 seed, s32 value)
{
    if (ModuleVariableValue* variable = FindVariableBySeed(seed))
        variable->SetVariableValue(value);
}

// The seed is compared only when matchSeed is set and the seed is not kAnySeed; otherwise any seed
// passes.
bool Entity::PassesFilter(const ModuleBase* module, s32 seed, bool requireActive, bool matchSeed) const
{
    if (requireActive && !module->IsActivated())
        return false;
    return !(matchSeed && seed != kAnySeed && module->m_pBlueprint->m_Seed != seed);
}

// Asks the modules that pass the filter in turn and stops at the first that answers true. False
// means that none of them did.
bool Entity::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId, s32& kilnishValue,
                                  s32 seed, bool requireActive, bool matchSeed)
{
    for (size_t i = 0; i < m_ModuleVec.size(); ++i)
    {
        ModuleBase* module = m_ModuleVec[i];
        if (PassesFilter(module, seed, requireActive, matchSeed) &&
            module->GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishValue))
            return true;
    }
    return false;
}

bool Entity::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId, s32 kilnishValue,
                                  s32 seed, bool requireActive, bool matchSeed, bool onlyFirst)
{
    for (size_t i = 0; i < m_ModuleVec.size(); ++i)
    {
        ModuleBase* module = m_ModuleVec[i];
        if (!PassesFilter(module, seed, requireActive, matchSeed))
            continue;
        module->SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishValue);
        // Ends after the first module that passes the filter, whether or not that module had a use
        // for the value.
        if (onlyFirst)
            break;
    }
    // quirk: true whether or not a module took the write; the scripts' native
    // answers 1 for every entity it finds.
    return true;
}

// Uses the object's console address when the whole entity lies in console memory and the name hash
// otherwise. In the second case a rename changes the identity too.
u32 Entity::GetObjectIdentity() const
{
    return OSIsHostInConsoleMemory(this, sizeof(Entity)) ? OSHostToConsole(this) : m_Id;
}

} // namespace Entities
