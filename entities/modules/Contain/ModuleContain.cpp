/*
 * Keeps lists of entities carried by a container and writes a new world matrix to their locomotors
 * on update. Messages, blueprint lists and direct calls add pairs; Update then walks them, drops
 * those whose entity is gone, places the rest and releases generic pairs whose time has run out.
 * The bone module keeps a second list beside the inherited one and handles its own pairs before or
 * after delegating to the generic code. Release messages and forwarded messages can re-enter these
 * methods and change the lists, so the walks that send them detach pairs or copy ids first. An
 * entity's contained state is set when a pair is made and cleared on release.
 */
#include "entities/modules/Contain/ModuleContain.h"

#include <cstdint>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/ScriptHost.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

namespace
{
// Table ids hashed at compile time from these exact strings. The script accessors below compare
// incoming hashes with them, so changing a string changes which requests match.
constexpr u32 kGenericGet = ELFHASH::BuildHash("ModuleContainGenericGet");
constexpr u32 kGenericSet = ELFHASH::BuildHash("ModuleContainGenericSet");
constexpr u32 kBoneGet = ELFHASH::BuildHash("ModuleContainAtBoneGet");
constexpr u32 kBoneSet = ELFHASH::BuildHash("ModuleContainAtBoneSet");

ManagerEntity* Manager()
{
    return ManagerEntity::GetSingleton();
}

// Searches active locomotors only. The reference may resolve to no module, so users of it test
// GetModule() before moving the entity.
ModuleRef<ModuleLocomotorGeneric*> LocomotorOf(Entity* entity)
{
    return ModuleRef<ModuleLocomotorGeneric*>(entity, KindOf::KINDOF_LOCOMOTOR,
                                              ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed);
}

// The axes of m normalised (fourth components 0), the translation's fourth 1.
cMatrix WithNormalisedAxes(cMatrix m)
{
    cVector* axes[3] = {&m.xa, &m.ya, &m.za};
    // Drops any scale from the axes, so an axis of (0, 2, 0) becomes (0, 1, 0). A fourth component
    // of 0 marks a direction, which translation leaves alone; the 1 set on wa below marks a
    // position, which translation moves.
    for (cVector* axis : axes)
    {
        (void)SafeNormalise(*axis);
        axis->w = 0.0f;
    }
    m.wa.w = 1.0f;
    return m;
}

// The message goes out by id, with the container as the sender. Without a manager nothing is sent.
void SendReleased(u32 entityId, u32 containerId)
{
    if (ManagerEntity* manager = Manager())
        (void)manager->SendMessageToEntity(
            entityId, MessageGenericNoData<KilnorMessage::MESSAGE_JUST_RELEASED_FROM_CONTAINER>(),
            containerId);
}
} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleContainGeneric, ModuleContainGeneric)
KILNOR_MODULE_FACTORY(BlueprintModuleContainAtBone, ModuleContainAtBone)

// ---- generic ----

ModuleContainGeneric::ModuleContainGeneric(BlueprintModuleContainGeneric* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
}

// The call is qualified because virtual dispatch no longer reaches a derived class at this point.
// A derived module has to release its own pairs in its own destructor, which has already run.
ModuleContainGeneric::~ModuleContainGeneric()
{
    ModuleContainGeneric::OnReleaseFromContainer(kNoEntity);
}

void ModuleContainGeneric::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    // Zero here, like the zero returned by Update, asks for no sleep between updates, so contained
    // entities keep up with a moving container.
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_CONTAIN;
}

void ModuleContainGeneric::RegisterGenericMessages()
{
    // This list has to match the cases in HandleGenericMessage: an id missing here is not
    // registered for, and one missing there is answered with false.
    const s32 ids[] = {KilnorMessage::MESSAGE_CONTAIN_ENTITY,
                       KilnorMessage::MESSAGE_CONTAIN_ENTITY_OBJECT_SPACE,
                       KilnorMessage::MESSAGE_CONTAIN_ENTITY_CURRENT_OFFSET,
                       KilnorMessage::MESSAGE_CONTAIN_RELEASE,
                       KilnorMessage::MESSAGE_CONTAIN_RELEASE_ENTITY,
                       KilnorMessage::MESSAGE_DESTROY_CONTAINED_ENTITIES};
    for (s32 id : ids)
        m_Entity.DoRegisterForMessage(id, this);
}

void ModuleContainGeneric::LoadPostProcess()
{
    RegisterGenericMessages();
}

s32 ModuleContainGeneric::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // Stored even while inactive, because an add carries no time of its own and stamps its pair
    // with this value.
    m_CurrTime = time;
    if (IsActivated())
        DoContainment(time);
    return 0;
}

void ModuleContainGeneric::Deactivate()
{
    // A virtual call, so in a bone module it empties both lists.
    OnReleaseFromContainer(kNoEntity);
    ModuleBase::Deactivate();
}

void ModuleContainGeneric::OnRemoveFromWorld(Entity*, bool)
{
    OnReleaseFromContainer(kNoEntity);
}

void ModuleContainGeneric::OnStreamLoadFinished()
{
    const cVector zero(0.0f, 0.0f, 0.0f, 0.0f);
    // The zero offset puts these entities at the container's origin, and the release time of -1
    // leaves them without a timed release. Ids that find no entity are skipped by the add itself.
    for (u32 id : static_cast<const BlueprintModuleContainGeneric*>(m_pBlueprint)->m_EntityToContain)
        OnAddToContainer(id, &zero, -1.0f, false);
}

bool ModuleContainGeneric::HandleMessage(const Message& message, u32)
{
    return IsActivated() && HandleGenericMessage(message);
}

bool ModuleContainGeneric::HandleGenericMessage(const Message& message)
{
    // The result says whether the message was understood, not whether anything changed. An unknown
    // entity id still gives true; a missing payload or an unlisted id gives false.
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_CONTAIN_ENTITY:
    case KilnorMessage::MESSAGE_CONTAIN_ENTITY_OBJECT_SPACE:
    {
        const ContainOffsetData* data = GetPayload<ContainOffsetData>(message);
        if (data == nullptr)
            return false;
        const bool objectSpace = message.GetId() == KilnorMessage::MESSAGE_CONTAIN_ENTITY_OBJECT_SPACE;
        if (Entity* entity = FindEntity(data->entityId))
            OnAddToContainer(entity, &data->offset, -1.0f, objectSpace);
        return true;
    }
    case KilnorMessage::MESSAGE_CONTAIN_ENTITY_CURRENT_OFFSET:
    {
        const u32* id = GetPayload<u32>(message);
        if (id == nullptr)
            return false;
        // A null offset means no translation is imposed on the pair. The lookup may return null,
        // which OnAddToContainer ignores.
        OnAddToContainer(FindEntity(*id), nullptr, -1.0f, false);
        return true;
    }
    case KilnorMessage::MESSAGE_CONTAIN_RELEASE:
        OnReleaseFromContainer(kNoEntity);
        return true;
    case KilnorMessage::MESSAGE_CONTAIN_RELEASE_ENTITY:
    {
        const u32* id = GetPayload<u32>(message);
        if (id == nullptr)
            return false;
        OnReleaseFromContainer(*id);
        return true;
    }
    case KilnorMessage::MESSAGE_DESTROY_CONTAINED_ENTITIES:
        OnDestroyContained(0);
        return true;
    default:
        return false;
    }
}

ModuleContainGeneric::ModuleContainPair* ModuleContainGeneric::GetPair(u32 entityId) const
{
    for (const auto& pair : m_ContainPairs)
    {
        if (pair->containedEntity.GetId() == entityId)
            return pair.get();
    }
    return nullptr;
}

void ModuleContainGeneric::OnAddToContainer(u32 entityId, const cVector* offset, f32 releaseTime,
                                            bool inObjectSpace)
{
    OnAddToContainer(FindEntity(entityId), offset, releaseTime, inObjectSpace);
}

void ModuleContainGeneric::OnAddToContainer(Entity* entity, const cVector* offset, f32 releaseTime,
                                            bool inObjectSpace)
{
    if (entity == nullptr)
        return;
    // Adding an entity that is already listed reuses its pair: the time stamp, release time and
    // transform are replaced, and no second entry appears.
    ModuleContainPair* pair = GetPair(entity->GetId());
    if (pair == nullptr)
    {
        auto fresh = std::make_unique<ModuleContainPair>();
        fresh->containedEntity.Register(entity->GetId());
        fresh->containedLocomotor = LocomotorOf(entity);
        pair = fresh.get();
        m_ContainPairs.push_back(std::move(fresh));
        entity->SetIsContained(CONTAINED_BY_ENTITY, m_Entity.GetId());
    }
    // The time of the latest Update, or zero if none has run yet; the release delay counts from
    // here.
    pair->containTime = m_CurrTime;
    pair->releaseTime = releaseTime;
    pair->posTransform.BuildIdentity();
    const ModuleLocomotorGeneric* locomotor = pair->containedLocomotor.GetModule();
    // Stores the entity's pose relative to the container, so multiplying by the container's matrix
    // later gives the present pose back, less any axis scale. With no rotation, an entity at x 13
    // in a container at x 10 stores 3, and 3 + 10 is 13 again. In the other cases the axes stay
    // identity.
    if (locomotor != nullptr && locomotor->GetUseContainOrientationFlag() &&
        !locomotor->GetUseContainOffsetLockFlag() && !inObjectSpace)
        pair->posTransform =
            WithNormalisedAxes(entity->GetWorldMatrix() * m_Entity.GetWorldMatrix().Invert4x3());
    // Overwrites only the translation; axes computed above are kept.
    if (offset != nullptr)
        pair->posTransform.wa.Set(offset->x, offset->y, offset->z, 1.0f);
}

// With kNoEntity the front pair is taken until the list is empty; otherwise the first match is
// released and the loop ends. Emptiness is tested again on each pass because a release message may
// have removed further pairs.
void ModuleContainGeneric::OnReleaseFromContainer(u32 entityId)
{
    // The pair leaves the list before its entity hears of it, so whatever the
    // message does to the list finds it consistent.
    while (!m_ContainPairs.empty())
    {
        size_t at = 0;
        if (entityId != kNoEntity)
        {
            while (at < m_ContainPairs.size() && m_ContainPairs[at]->containedEntity.GetId() != entityId)
                ++at;
            if (at == m_ContainPairs.size())
                return;
        }
        std::unique_ptr<ModuleContainPair> pair = std::move(m_ContainPairs[at]);
        m_ContainPairs.erase(m_ContainPairs.begin() + static_cast<std::ptrdiff_t>(at));
        // Id and pointer are copied out because the pair is destroyed before the message is sent.
        const u32 id = pair->containedEntity.GetId();
        Entity* entity = pair->containedEntity.GetEntity();
        pair.reset();
        SendReleased(id, m_Entity.GetId());
        // The message may have caused the entity to be deleted, so the pointer is used only if its
        // id still finds the same object. Until this line the entity still counts as contained,
        // also while it handles the message.
        if (entity != nullptr && FindEntity(id) == entity)
            entity->SetIsContained(NOT_CONTAINED, kNoEntity);
        if (entityId != kNoEntity)
            return;
    }
}

void ModuleContainGeneric::DoContainment(const cTime& now)
{
    // The index moves on only when the pair just handled is still in its slot; after an erase, the
    // next pair has slid into position i and must be visited there.
    for (size_t i = 0; i < m_ContainPairs.size();)
    {
        ModuleContainPair* pair = m_ContainPairs[i].get();
        Entity* entity = pair->containedEntity.GetEntity();
        if (entity == nullptr)
        {
            m_ContainPairs.erase(m_ContainPairs.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        cMatrix base = m_Entity.GetWorldMatrix();
        ModuleLocomotorGeneric* locomotor = pair->containedLocomotor.GetModule();
        if (locomotor != nullptr && !locomotor->GetUseContainOrientationFlag() &&
            !locomotor->GetUseContainOffsetLockFlag())
        {
            // This locomotor does not follow the container's orientation: the entity keeps its own
            // axes and takes only the container's position. An offset of (1, 0, 0) then runs along
            // the entity's own x axis, so an unrotated entity lands at x 11 for a container at x
            // 10, however the container is turned.
            base = entity->GetWorldMatrix();
            base.wa = m_Entity.GetWorldMatrix().wa;
            base.wa.w = 1.0f;
        }
        if (locomotor != nullptr)
            locomotor->SetContainedWorld(pair->posTransform * base);
        // Zero and negative times mean no timed release. A time of 2 releases on the first update
        // where more than 2 seconds have passed, after the entity has been placed once more.
        if (pair->releaseTime > 0.0f && now.GetTimeDiffSeconds(pair->containTime) > pair->releaseTime)
            OnReleaseFromContainer(pair->containedEntity.GetId());
        // A release (or what its message did) may have changed the list.
        if (i < m_ContainPairs.size() && m_ContainPairs[i].get() == pair)
            ++i;
    }
}

bool ModuleContainGeneric::SendMessageToContained(const Message& message)
{
    ManagerEntity* manager = Manager();
    if (manager == nullptr)
        return false;
    // Ids are copied first because a handler may add or release pairs while messages go out. Each
    // id is looked up again just before sending, as an earlier handler may have removed that
    // entity.
    std::vector<u32> ids;
    for (const auto& pair : m_ContainPairs)
        ids.push_back(pair->containedEntity.GetId());
    bool any = false;
    for (u32 id : ids)
    {
        if (manager->FindEntity(id) != nullptr)
            any |= manager->SendMessageToEntity(id, message, m_Entity.GetId());
    }
    return any;
}

bool ModuleContainGeneric::IsContainingEntities() const
{
    return !m_ContainPairs.empty();
}

void ModuleContainGeneric::OnDestroyContained(u32 deletionDelayMS)
{
    ManagerEntity* manager = Manager();
    if (manager == nullptr)
        return;
    // Only flags the entities; their pairs stay listed until an update finds the entity gone.
    for (const auto& pair : m_ContainPairs)
    {
        if (pair->containedEntity.GetEntity() != nullptr)
            (void)manager->FlagEntityForDelete(pair->containedEntity.GetId(), deletionDelayMS);
    }
}

u32 ModuleContainGeneric::GetNumberContainedEntites() const
{
    return static_cast<u32>(m_ContainPairs.size());
}

bool ModuleContainGeneric::GetContainedEntityTransform(s32 index, cMatrix& out) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_ContainPairs.size())
        return false;
    // This is the transform stored relative to the container, not a world matrix.
    out = m_ContainPairs[static_cast<size_t>(index)]->posTransform;
    return true;
}

bool ModuleContainGeneric::GetContainedEntityID(s32 index, u32& entityId) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_ContainPairs.size())
        return false;
    const ModuleContainPair& pair = *m_ContainPairs[static_cast<size_t>(index)];
    // The id is written even when the entity is gone, and only the return value tells the two
    // cases apart. An index out of range leaves the output untouched.
    entityId = pair.containedEntity.GetId();
    return pair.containedEntity.GetEntity() != nullptr;
}

u32 ModuleContainGeneric::GetContainedEntityID(u32 index) const
{
    u32 entityId = kNoEntity;
    // A larger index would turn negative in the cast, so it yields kNoEntity directly. The call is
    // virtual, so a bone module applies its own numbering, and ignoring the result keeps the id of
    // an entity that is gone.
    if (index <= static_cast<u32>(INT32_MAX))
        (void)GetContainedEntityID(static_cast<s32>(index), entityId);
    return entityId;
}

bool ModuleContainGeneric::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kGenericGet))
        return ModuleBase::GetKilnishModuleData(hash, index, out);
    // The generic table is recognised but holds no values, so any index reads 0 and succeeds.
    out = 0;
    return true;
}

bool ModuleContainGeneric::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    // A write to the generic table is refused here without asking the base class; other tables are
    // passed on.
    return !IsTable(hash, kGenericSet) && ModuleBase::SetKilnishModuleData(hash, index, value);
}

// ---- at bone ----

ModuleContainAtBone::ModuleContainAtBone(BlueprintModuleContainAtBone* blueprint, Entity& entity)
    : ModuleContainGeneric(blueprint, entity),
      m_ActiveAnimate(&entity, KindOf::KINDOF_ANIMATE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed)
{
}

ModuleContainAtBone::~ModuleContainAtBone()
{
    // Only the bone pairs are released here; the base destructor runs next and releases the
    // generic ones.
    ReleaseAllBonePairs();
}

void ModuleContainAtBone::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_CONTAIN_ATBONE_ENTITY, this);
    RegisterGenericMessages();
}

void ModuleContainAtBone::OnStreamLoadFinished()
{
    ModuleContainGeneric::OnStreamLoadFinished();
    // The bone name can be resolved only through the animation module, so without one the
    // blueprint's bone list is not added. The generic list has been added by then.
    const ModuleAnimateGeneric* animate = m_ActiveAnimate.GetModule();
    if (animate == nullptr)
        return;
    const auto& data = *static_cast<const BlueprintModuleContainAtBone*>(m_pBlueprint);
    BoneIdentifier bone;
    (void)animate->GetBoneIdFromName(data.m_BoneName, bone);
    for (u32 id : data.m_EntityToContainOnBone)
        OnAddToContainer(FindEntity(id), bone, nullptr);
}

bool ModuleContainAtBone::HandleMessage(const Message& message, u32 senderId)
{
    // Other messages go to the generic handler, which makes its own activation check.
    if (message.GetId() != KilnorMessage::MESSAGE_CONTAIN_ATBONE_ENTITY)
        return ModuleContainGeneric::HandleMessage(message, senderId);
    if (!IsActivated())
        return false;
    const ContainAtBoneData* data = GetPayload<ContainAtBoneData>(message);
    if (data == nullptr)
        return false;
    if (Entity* entity = FindEntity(data->entityId))
        OnAddToContainer(entity, BoneIdentifier{false, data->boneId}, nullptr);
    return true;
}

s32 ModuleContainAtBone::Update(const cTime& time)
{
    (void)ModuleContainGeneric::Update(time);
    PlaceBonePairs();
    return 0;
}

void ModuleContainAtBone::PlaceBonePairs()
{
    const ModuleAnimateGeneric* animate = m_ActiveAnimate.GetModule();
    // Without an animation module this value is used unchanged, so the entity gets the container's
    // own matrix and the pair's offset is not applied.
    cMatrix world = m_Entity.GetWorldMatrix();
    for (size_t i = 0; i < m_ContainAtBonePairs.size();)
    {
        ModuleContainAtBonePair& pair = *m_ContainAtBonePairs[i];
        if (pair.containedEntity.GetEntity() == nullptr)
        {
            m_ContainAtBonePairs.erase(m_ContainAtBonePairs.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (animate != nullptr)
        {
            cMatrix rootToBone;
            (void)animate->GetRootToBoneMatrixById(pair.m_BoneId, rootToBone);
            // Read from left to right: from the entity to the bone, from the bone to the
            // container's root, then to the world. Changing the order would apply the offset in
            // the wrong space.
            world = pair.offset * rootToBone * m_Entity.GetWorldMatrix();
        }
        if (ModuleLocomotorGeneric* locomotor = pair.containedLocomotor.GetModule())
            locomotor->SetContainedWorld(world);
        ++i;
    }
}

void ModuleContainAtBone::Deactivate()
{
    // Releases both lists, which is why the base of the generic module is called next rather than
    // the generic Deactivate.
    ModuleContainAtBone::OnReleaseFromContainer(kNoEntity);
    ModuleBase::Deactivate();
}

void ModuleContainAtBone::OnAddToContainer(Entity* entity, const BoneIdentifier& bone, const cMatrix* offset)
{
    if (entity == nullptr)
        return;
    entity->SetIsContained(CONTAINED_BY_BONE, m_Entity.GetId());
    auto pair = std::make_unique<ModuleContainAtBonePair>();
    pair->containedEntity.Register(entity->GetId());
    pair->containedLocomotor = LocomotorOf(entity);
    pair->m_BoneId = bone;
    if (offset != nullptr)
    {
        cMatrix rootToBone;
        // Identity stands in when there is no animation module, leaving the offset relative to the
        // container.
        rootToBone.BuildIdentity();
        if (const ModuleAnimateGeneric* animate = m_ActiveAnimate.GetModule())
            (void)animate->GetRootToBoneMatrixById(bone, rootToBone);
        // The given offset is relative to the container and is converted to bone space, because
        // placement multiplies the bone matrix back in. Without rotation, an offset of 3 with the
        // bone at 2 stores 1; a container at 10 then places the entity at 1 + 2 + 10 = 13.
        pair->offset = *offset * rootToBone.Invert4x4();
    }
    else
    {
        pair->offset.BuildIdentity();
    }
    pair->scale = 1.0f;
    m_ContainAtBonePairs.push_back(std::move(pair));
}

void ModuleContainAtBone::OnAddToContainerAtCurrentOffset(Entity* entity, const BoneIdentifier& bone)
{
    if (entity == nullptr)
        return;
    // The entity's pose relative to the container, which the call below turns into one relative to
    // the bone.
    const cMatrix matrix =
        WithNormalisedAxes(entity->GetWorldMatrix()) * m_Entity.GetWorldMatrix().Invert4x4();
    OnAddToContainer(entity, bone, &matrix);
}

// Removes the first matching bone pair and clears the contained state; unlike ReleaseAllBonePairs,
// it sends no message.
void ModuleContainAtBone::OnReleaseFromContainer(Entity* entity)
{
    if (entity == nullptr)
        return;
    for (size_t i = 0; i < m_ContainAtBonePairs.size(); ++i)
    {
        if (m_ContainAtBonePairs[i]->containedEntity.GetId() == entity->GetId())
        {
            m_ContainAtBonePairs.erase(m_ContainAtBonePairs.begin() + static_cast<std::ptrdiff_t>(i));
            entity->SetIsContained(NOT_CONTAINED, kNoEntity);
            return;
        }
    }
}

void ModuleContainAtBone::ReleaseAllBonePairs()
{
    // The pairs move to a local list first, so a handler that looks at or changes the member list
    // does not disturb this loop. Each entity is resolved on its own turn, which skips one deleted
    // by an earlier message.
    std::vector<std::unique_ptr<ModuleContainAtBonePair>> pairs = std::move(m_ContainAtBonePairs);
    m_ContainAtBonePairs.clear();
    for (const auto& pair : pairs)
    {
        if (Entity* entity = pair->containedEntity.GetEntity())
        {
            entity->SetIsContained(NOT_CONTAINED, kNoEntity);
            SendReleased(pair->containedEntity.GetId(), m_Entity.GetId());
        }
    }
}

void ModuleContainAtBone::OnReleaseFromContainer(u32 entityId)
{
    if (entityId == kNoEntity)
    {
        ReleaseAllBonePairs();
        ModuleContainGeneric::OnReleaseFromContainer(kNoEntity);
        return;
    }
    // The id is tried in both lists, since an entity may be held by either kind of pair.
    OnReleaseFromContainer(FindEntity(entityId));
    ModuleContainGeneric::OnReleaseFromContainer(entityId);
}

bool ModuleContainAtBone::SendMessageToContained(const Message& message)
{
    ManagerEntity* manager = Manager();
    if (manager == nullptr)
        return false;
    std::vector<u32> ids;
    for (const auto& pair : m_ContainAtBonePairs)
        ids.push_back(pair->containedEntity.GetId());
    bool any = false;
    for (u32 id : ids)
    {
        if (manager->FindEntity(id) != nullptr)
            any |= manager->SendMessageToEntity(id, message, m_Entity.GetId());
    }
    // The generic call stands on the left so that it runs even when a bone entity has already
    // accepted the message; the other way round, || would skip it.
    return ModuleContainGeneric::SendMessageToContained(message) || any;
}

void ModuleContainAtBone::OnDestroyContained()
{
    if (ManagerEntity* manager = Manager())
    {
        for (const auto& pair : m_ContainAtBonePairs)
        {
            if (pair->containedEntity.GetEntity() != nullptr)
                (void)manager->FlagEntityForDelete(pair->containedEntity.GetId(), 0);
        }
    }
    ModuleContainGeneric::OnDestroyContained(0);
}

u32 ModuleContainAtBone::GetNumberContainedEntites() const
{
    return static_cast<u32>(m_ContainAtBonePairs.size()) + ModuleContainGeneric::GetNumberContainedEntites();
}

bool ModuleContainAtBone::GetContainedEntityID(s32 index, u32& entityId) const
{
    const s32 bones = static_cast<s32>(m_ContainAtBonePairs.size());
    if (index >= 0 && index < bones)
    {
        const ModuleContainAtBonePair& pair = *m_ContainAtBonePairs[static_cast<size_t>(index)];
        entityId = pair.containedEntity.GetId();
        return pair.containedEntity.GetEntity() != nullptr;
    }
    // With 2 bone pairs, index 3 becomes generic index 1. A negative index only gets more negative
    // and is rejected there.
    return ModuleContainGeneric::GetContainedEntityID(index - bones, entityId);
}

bool ModuleContainAtBone::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kBoneGet))
        return ModuleContainGeneric::GetKilnishModuleData(hash, index, out);
    // Index 0 yields the script host's handle for the blueprint's bone name; other indices read 0.
    out = index == 0 ? GetScriptHost().RegisterStringLiteral(
                           static_cast<const BlueprintModuleContainAtBone*>(m_pBlueprint)->m_BoneName.c_str())
                     : 0;
    return true;
}

bool ModuleContainAtBone::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kBoneSet) && ModuleContainGeneric::SetKilnishModuleData(hash, index, value);
}

} // namespace Entities
