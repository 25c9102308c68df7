/*
 * Runs the unlock cycle by keeping a lock flag in two places, the entity's unlock module and the
 * manager's lists, joined only by entity id. A module starts with its blueprint's flag and
 * registers its entity once loaded; the manager then lets a saved status override its own copy.
 * QueryUnlock puts an id on the pending list, and AwardUnlock takes it off and messages the
 * entity, whose module clears its flag. Deserialise changes the manager's lists alone, so
 * FixUpUnlocks has to run afterwards to carry the flags into modules that already exist.
 */
#include "entities/ManagerEntityUnlock.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Entities
{
namespace
{

// Sizes are written from the type, not from the member, so changing a member's type means changing
// its row too. The class is polymorphic, which makes offsetof only conditionally supported; hence
// the silenced warning around this code.
MetaBlueprintModuleVar s_VarsBlueprintModuleUnlockExplicit[] = {
    {"InitialActivated", 0, offsetof(BlueprintModuleUnlockExplicit, m_InitialActivated), sizeof(bool),
     "bool"},
    {"Seed", 0, offsetof(BlueprintModuleUnlockExplicit, m_Seed), sizeof(s32), "S32"},
    {"StringSeed", 0, offsetof(BlueprintModuleUnlockExplicit, m_StringSeed), sizeof(std::string),
     "jxstl::string"},
    {"IsLocked", 0, offsetof(BlueprintModuleUnlockExplicit, IsLocked), sizeof(bool), "bool"},
    {"", 0, kNoOffset, 0, ""},
};

InfoBlueprintModule s_InfoBlueprintModuleUnlockExplicit;

const Registration::ModuleTypeRow kUnlockTypes[] = {
    {6, 12, "BlueprintModuleUnlockExplicit", &s_InfoBlueprintModuleUnlockExplicit,
     &BlueprintModuleUnlockExplicit::Construct, nullptr, s_VarsBlueprintModuleUnlockExplicit},
};

// Null both when the entity has no module of the kind and when the one found is of another class,
// since dynamic_cast passes null through.
ModuleUnlockExplicit* UnlockModuleOf(const Entity& entity)
{
    return dynamic_cast<ModuleUnlockExplicit*>(
        entity.FindModuleOfType(KindOf::KINDOF_UNLOCK, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
}

Entity* FindEntity(u32 id)
{
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    return manager != nullptr ? manager->FindEntity(id) : nullptr;
}

} // namespace

std::span<const Registration::ModuleTypeRow> UnlockModuleTypes()
{
    return kUnlockTypes;
}

BlueprintModuleBase* BlueprintModuleUnlockExplicit::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleUnlockExplicit>("GeneratedBlueprintModuleUnlockExplicit");
}

ModuleBase* BlueprintModuleUnlockExplicit::InstantiateModule(Entity& entity)
{
    return new ModuleUnlockExplicit(this, entity);
}

// Takes the new flag from the payload; a message without one leaves the flag as it was. The answer
// is false even when the flag was set, so the return value does not tell whether the message was
// used.
bool ModuleUnlockExplicit::HandleMessage(const Message& message, u32)
{
    if (!IsActivated() || message.GetId() != KilnorMessage::MESSAGE_ENTITY_UNLOCK)
        return false;
    if (const UnlockMessageData* data = GetPayload<UnlockMessageData>(message))
        m_IsLocked = data->isLocked;
    return false;
}

s32 ModuleUnlockExplicit::Update(const cTime& time)
{
    ModuleBase::Update(time);
    return 0;
}

// Both registrations matter: the first lets UnlockItem's message arrive, the second makes the
// entity a candidate for QueryUnlock. With no manager the module simply keeps its blueprint's
// flag.
void ModuleUnlockExplicit::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ENTITY_UNLOCK, this);
    if (ManagerEntityUnlock* unlocks = ManagerEntityUnlock::GetSingleton())
        unlocks->RegisterUnlockable(m_Entity);
}

// Answers attribute 0 of its own hash with 1 for locked and 0 for unlocked. Another attribute
// fails with kilnishParam untouched, and another hash goes to the base class.
bool ModuleUnlockExplicit::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleUnlockExplicitGet");
    if (static_cast<u32>(variableEnumTypeHash) != kGet)
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    kilnishParam = m_IsLocked ? 1 : 0;
    return true;
}

// Writes the module's flag only. The manager's lists do not follow, so IsEntityLocked may answer
// differently, and the next FixUpUnlocks overwrites the value set here.
bool ModuleUnlockExplicit::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleUnlockExplicitSet");
    if (static_cast<u32>(variableEnumTypeHash) != kSet)
        return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    m_IsLocked = kilnishParam != 0;
    return true;
}

} // namespace Entities

#pragma GCC diagnostic pop

using Entities::Entity;
using Entities::ModuleUnlockExplicit;

eCallResult ManagerEntityUnlock::SimUpdate(const cTime&)
{
    // Updated before the test, so a countdown that stops in this call is started again at once.
    // Nothing is picked or awarded here.
    m_UnlockTimer.Update();
    if (m_UnlockTimer.m_State == GameTimer::STATE_STOPPED)
        m_UnlockTimer.CountDownSeconds(GetUnlockInterval());
    return eCALL_SUCCESS;
}

void ManagerEntityUnlock::Initialise()
{
    m_GamePlayTime = 0;
    // Saved statuses are kept, so an entry may still say pending while this list is empty.
    // QueryUnlock looks only at the list and can pick such an item again.
    m_PendingUnlock.clear();
    m_LastPendingIdx = 0;
}

void ManagerEntityUnlock::RegisterUnlockable(Entity& entity)
{
    const ModuleUnlockExplicit* module = Entities::UnlockModuleOf(entity);
    if (module == nullptr)
        return;
    // The default-unlock flag is fixed here from the module; a saved status applied below changes
    // m_IsLocked alone.
    UnlockableInfo info{entity.GetId(), module->GetIsLocked(), !module->GetIsLocked()};
    for (const UnlockableInfo& known : m_Unlockables)
    {
        if (known.m_EntityId == info.m_EntityId)
            return;
    }
    auto saved = std::find_if(m_SavedUnlockInfo.begin(), m_SavedUnlockInfo.end(),
                              [&](const SavedUnlockInfo& s) { return s.mEntityId == info.m_EntityId; });
    // A saved status beats the module's flag, and pending still counts as locked. An id seen for
    // the first time gets a saved entry, so that Serialise has something to store for it.
    if (saved != m_SavedUnlockInfo.end())
        info.m_IsLocked = saved->mLockStatus != LOCKSTATUS_UNLOCKED;
    else
        m_SavedUnlockInfo.push_back(
            {info.m_EntityId, info.m_IsLocked ? LOCKSTATUS_LOCKED : LOCKSTATUS_UNLOCKED});
    m_Unlockables.push_back(info);
}

bool ManagerEntityUnlock::IsEntityLocked(u32 entityId) const
{
    for (const UnlockableInfo& info : m_Unlockables)
    {
        if (info.m_EntityId == entityId)
            return info.m_IsLocked;
    }
    return true;
}

// Null when the entity is gone, fails a filter or has no unlock module. QueryUnlock uses it purely
// as a test and keeps the id, not the pointer.
ModuleUnlockExplicit* ManagerEntityUnlock::GetTargetUnlockable(const UnlockableInfo& info, u32 entityId,
                                                               Entities::KindOf::KindOf kind) const
{
    const Entity* entity = Entities::FindEntity(info.m_EntityId);
    if (entity == nullptr)
        return nullptr;
    if (kind != Entities::KindOf::KINDOF_NONE && !entity->IsKindOf(kind))
        return nullptr;
    if (entityId != 0 && entity->GetId() != entityId)
        return nullptr;
    return Entities::UnlockModuleOf(*entity);
}

// True means that a locked match existed, not that a new one was picked: if all matches are
// already pending, the list and m_LastPendingIdx stay as they were.
bool ManagerEntityUnlock::QueryUnlock(Entities::KindOf::KindOf kind, u32 entityId)
{
    std::vector<u32> candidates;
    for (const UnlockableInfo& info : m_Unlockables)
    {
        if (info.m_IsLocked && GetTargetUnlockable(info, entityId, kind) != nullptr)
            candidates.push_back(info.m_EntityId);
    }
    if (candidates.empty())
        return false;
    RandomNumberManager* random = RandomNumberManager::GetSingleton();
    while (!candidates.empty())
    {
        const s32 n = static_cast<s32>(candidates.size());
        s32 r = random != nullptr ? random->Rand(0, n) : 0;
        // Keeps the index inside the list whatever the generator returns.
        if (r < 0 || r >= n)
            r = 0;
        const u32 id = candidates[static_cast<size_t>(r)];
        if (std::find(m_PendingUnlock.begin(), m_PendingUnlock.end(), id) != m_PendingUnlock.end())
        {
            // Drops a pending candidate by moving the last one into its place: with {5, 8, 9} and
            // r = 0 the list becomes {9, 8}. Each pass removes one or ends the loop, so it
            // terminates.
            candidates[static_cast<size_t>(r)] = candidates.back();
            candidates.pop_back();
            continue;
        }
        m_LastPendingIdx = AddToPendingList(id);
        break;
    }
    return true;
}

// Marks the saved entry and returns the id's position; an id already in the list keeps its old
// position and is not added twice.
u32 ManagerEntityUnlock::AddToPendingList(u32 entityId)
{
    for (SavedUnlockInfo& saved : m_SavedUnlockInfo)
    {
        if (saved.mEntityId == entityId)
        {
            saved.mLockStatus = LOCKSTATUS_PENDING;
            break;
        }
    }
    auto pending = std::find(m_PendingUnlock.begin(), m_PendingUnlock.end(), entityId);
    if (pending != m_PendingUnlock.end())
        return static_cast<u32>(pending - m_PendingUnlock.begin());
    m_PendingUnlock.push_back(entityId);
    return static_cast<u32>(m_PendingUnlock.size() - 1);
}

u32 ManagerEntityUnlock::AwardUnlock(u32 index)
{
    if (index >= m_PendingUnlock.size())
        return 0;
    const u32 id = m_PendingUnlock[index];
    auto info = std::find_if(m_Unlockables.begin(), m_Unlockables.end(),
                             [&](const UnlockableInfo& u) { return u.m_EntityId == id; });
    // A pending id loaded from a record may have no registered unlockable yet; it then stays
    // pending and can be awarded later.
    if (info == m_Unlockables.end())
        return 0;
    // Later items move down by one, so an index taken before an award may name another item after
    // it. The info iterator stays valid because it points into another list.
    m_PendingUnlock.erase(m_PendingUnlock.begin() + index);
    UnlockItem(*info, true);
    return id;
}

void ManagerEntityUnlock::UnlockItem(UnlockableInfo& info, bool)
{
    for (SavedUnlockInfo& saved : m_SavedUnlockInfo)
    {
        if (saved.mEntityId == info.m_EntityId)
            saved.mLockStatus = LOCKSTATUS_UNLOCKED;
    }
    info.m_IsLocked = false;
    // Sent last because delivery is synchronous: a handler may create entities whose registration
    // grows m_Unlockables and moves info. An entity that is gone still has its unlock recorded
    // above.
    if (Entities::FindEntity(info.m_EntityId) != nullptr)
        SendUnlockMessage(info.m_EntityId);
}

void ManagerEntityUnlock::SendUnlockMessage(u32 entityId)
{
    if (Entities::ManagerEntity* manager = Entities::ManagerEntity::GetSingleton())
    {
        Entities::UnlockMessageData data;
        data.isLocked = false;
        manager->SendMessageToEntity(
            entityId,
            Entities::MessageGeneric<Entities::UnlockMessageData,
                                     Entities::KilnorMessage::MESSAGE_ENTITY_UNLOCK>(data),
            Entities::kNoEntity);
    }
}

// Writes the flags directly instead of sending messages, so modules that are not activated, which
// ignore the message, are updated too.
void ManagerEntityUnlock::FixUpUnlocks()
{
    for (const UnlockableInfo& info : m_Unlockables)
    {
        if (const Entity* entity = Entities::FindEntity(info.m_EntityId))
        {
            if (ModuleUnlockExplicit* module = Entities::UnlockModuleOf(*entity))
                module->m_IsLocked = info.m_IsLocked;
        }
    }
}

// m_GamePlayTime is only the loaded base; the running clock is added on each call and never stored
// back.
u32 ManagerEntityUnlock::GetTotalPlayTime() const
{
    return m_GamePlayTime + KESTRA::Clocks::GetActiveGameClockMs();
}

s32 ManagerEntityUnlock::Serialise(IOutputStream& stream) const
{
    u8 record[kRecordSize] = {};
    Bytes::StoreBE32(record, GetTotalPlayTime());
    Bytes::StoreBE32(record + 4, static_cast<u32>(m_SavedUnlockInfo.size()));
    const size_t stored = std::min<size_t>(m_SavedUnlockInfo.size(), kRecordEntries);
    for (size_t i = 0; i < stored; ++i)
    {
        // Entry i starts at byte 8 + i * 8. The last, i = 199, has its id at 1600 and its status
        // at 1604, ending exactly at 1608.
        Bytes::StoreBE32(record + 8 + i * 8, m_SavedUnlockInfo[i].mEntityId);
        Bytes::StoreBE32(record + 12 + i * 8, static_cast<u32>(m_SavedUnlockInfo[i].mLockStatus));
    }
    const bool written = stream.Write(record, static_cast<s32>(kRecordSize)) == 0;
    // quirk: more than 200 entries are stored as 200 with the true count.
    return written && m_SavedUnlockInfo.size() <= kRecordEntries ? 1 : 0;
}

s32 ManagerEntityUnlock::Deserialise(IInputStream& stream)
{
    u8 record[kRecordSize];
    if (stream.Read(record, static_cast<s32>(kRecordSize)) != static_cast<s32>(kRecordSize))
        return 0;
    Bytes::ByteReader reader(record, kRecordSize);
    const u32 playTime = reader.be32();
    const u32 count = reader.be32();
    // Works on a copy, merged by id: entries the record lacks keep their status, and for an id
    // stored twice the later pair wins.
    std::vector<SavedUnlockInfo> saved = m_SavedUnlockInfo;
    // The stored count can exceed the pairs present, so it is capped: a count of 250 reads 200
    // pairs.
    for (u32 i = 0; i < std::min(count, kRecordEntries); ++i)
    {
        const u32 id = reader.be32();
        const u32 word = reader.be32();
        // A status this program does not know counts as locked.
        const LockStatus status =
            word <= LOCKSTATUS_UNLOCKED ? static_cast<LockStatus>(word) : LOCKSTATUS_LOCKED;
        auto known = std::find_if(saved.begin(), saved.end(),
                                  [&](const SavedUnlockInfo& s) { return s.mEntityId == id; });
        if (known != saved.end())
            known->mLockStatus = status;
        else
            saved.push_back({id, status});
    }
    if (!reader.ok())
        return 0;

    // From here on the manager changes; every failure has returned before this point.
    m_GamePlayTime = playTime;
    m_SavedUnlockInfo = std::move(saved);
    for (UnlockableInfo& info : m_Unlockables)
    {
        if (info.m_EntityId == 0)
            continue;
        for (const SavedUnlockInfo& s : m_SavedUnlockInfo)
        {
            if (s.mEntityId == info.m_EntityId)
                info.m_IsLocked = s.mLockStatus != LOCKSTATUS_UNLOCKED;
        }
    }
    // Rebuilds pending items from their statuses. Ids already in the list keep their positions and
    // new ones go to the end.
    for (const SavedUnlockInfo& s : m_SavedUnlockInfo)
    {
        if (s.mLockStatus == LOCKSTATUS_PENDING &&
            std::find(m_PendingUnlock.begin(), m_PendingUnlock.end(), s.mEntityId) == m_PendingUnlock.end())
            m_PendingUnlock.push_back(s.mEntityId);
    }
    return 1;
}
