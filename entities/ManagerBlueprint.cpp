/*
 * Stores blueprints in buckets chosen by name hash and counts who holds them. File loads arrive
 * through AddBlueprint and leave through ReleaseFile or the delete calls, while entities take and
 * drop their own share of the count. Deletion depends on both sides: a held blueprint outlives its
 * file, and the last entity to go then removes it.
 */
#include "entities/ManagerBlueprint.h"

#include "foundation/core/ElfHash.h"

namespace Entities
{

namespace
{
// ManagerEntity::CreateEntity compares a looked-up blueprint id with its own kNoEntity, so the two
// values must stay equal.
constexpr u32 kAbsent = 0xFFFFFFFFu;
}

ManagerBlueprint::ManagerBlueprint() : BasicSingleton<ManagerBlueprint>(this)
{
    static constexpr const char* kGroupNames[] = {
        "FEDEBUG", "DEBUG", "MISC",  "FE",  "POSTPRO3", "POSTPRO2", "POSTPRO1", "BLOOM", "FX2",     "FSFX",
        "FADE",    "FX",    "GLASS", "FOG", "CHARS",    "PROPS",    "SHADOW",   "WORLD", "BACKDROP"};
    m_GroupLayerMap[GroupLayer::GROUPLAYER_NONE] = "NONE";
    s32 layer = GroupLayer::GROUPLAYER_FEDEBUG;
    for (const char* name : kGroupNames)
    {
        // The names run in enum order except for the layer without a group. FX takes 12, the next
        // value 13 is GROUPLAYER_DISTORTALPHA and is stepped over, so GLASS lands on 14 and
        // BACKDROP on 20. A name added or moved here must keep step with the enum.
        if (layer == GroupLayer::GROUPLAYER_DISTORTALPHA)
            ++layer;
        m_GroupLayerMap[static_cast<GroupLayer::GroupLayer>(layer++)] = name;
    }
}

ManagerBlueprint::~ManagerBlueprint()
{
    m_GroupLayerMap.clear();
    ClearAllBlueprints();
}

// The pointer goes into the bucket's vector, so it holds only until that bucket gains or loses an
// entry.
BlueprintInfo* ManagerBlueprint::Find(u32 id)
{
    for (BlueprintInfo& info : m_Blueprints[id % kBucketCount])
    {
        if (info.id == id)
            return &info;
    }
    return nullptr;
}

const BlueprintInfo* ManagerBlueprint::Find(u32 id) const
{
    return const_cast<ManagerBlueprint*>(this)->Find(id);
}

s32 ManagerBlueprint::AddBlueprint(std::unique_ptr<Blueprint> blueprint)
{
    if (blueprint == nullptr)
        return 1;
    const u32 id = blueprint->GetNameHash();
    m_AbsenceSaid.erase(id);
    if (BlueprintInfo* existing = Find(id))
    {
        // The blueprint already here stays; the one handed in goes with its
        // owner at the end of this call. A blueprint whose files had all gone
        // has a file again.
        if (existing->unloaded)
            existing->unloaded = false;
        else
            ++existing->refCount;
        return 1;
    }
    Blueprint* kept = blueprint.release();
    // The count starts at 0: the first file is not counted, only further loads and entities are.
    // Two loads and three entities give refCount 4 and entityRefs 3.
    m_Blueprints[id % kBucketCount].push_back(BlueprintInfo{id, 0, kept});
    for (BlueprintModuleBase* module : kept->GetBlueprintModuleVector())
        module->Init();
    return 1;
}

Blueprint* ManagerBlueprint::GetBlueprint(u32 id) const
{
    const BlueprintInfo* info = Find(id);
    return info != nullptr ? info->pBlueprint : nullptr;
}

u32 ManagerBlueprint::GetBlueprintIdByNameHash(u32 hash) const
{
    return Find(hash) != nullptr ? hash : kAbsent;
}

u32 ManagerBlueprint::GetBlueprintIdByName(const char* name) const
{
    return name != nullptr ? GetBlueprintIdByNameHash(ELFHASH::BuildHash(name)) : kAbsent;
}

Blueprint* ManagerBlueprint::GetBlueprintByName(const char* name) const
{
    return name != nullptr ? GetBlueprint(ELFHASH::BuildHash(name)) : nullptr;
}

Blueprint* ManagerBlueprint::GetBlueprintByName(const SmallString& name) const
{
    return GetBlueprintByName(name.c_str());
}

Blueprint* ManagerBlueprint::GetBlueprintByName(const std::string& name) const
{
    return GetBlueprintByName(name.c_str());
}

u32 ManagerBlueprint::GetBlueprintId(const ResourceIdentifier& identifier) const
{
    return GetBlueprintIdByNameHash(identifier.m_Data[2]);
}

s32 ManagerBlueprint::AddReference(u32 id)
{
    BlueprintInfo* info = Find(id);
    return info != nullptr ? ++info->refCount : -1;
}

// Lowers the count and nothing more; reaching 0 here does not delete the blueprint.
s32 ManagerBlueprint::RemoveReference(u32 id)
{
    BlueprintInfo* info = Find(id);
    return info != nullptr ? --info->refCount : -1;
}

s32 ManagerBlueprint::RemoveReference(const char* name)
{
    return name != nullptr ? RemoveReference(ELFHASH::BuildHash(name)) : -1;
}

s32 ManagerBlueprint::GetReferenceCount(u32 id) const
{
    const BlueprintInfo* info = Find(id);
    return info != nullptr ? info->refCount : -1;
}

s32 ManagerBlueprint::GetReferenceCount(const char* name) const
{
    return name != nullptr ? GetReferenceCount(ELFHASH::BuildHash(name)) : -1;
}

s32 ManagerBlueprint::AddEntityReference(u32 id)
{
    BlueprintInfo* info = Find(id);
    if (info == nullptr)
        return -1;
    ++info->entityRefs;
    return ++info->refCount;
}

s32 ManagerBlueprint::RemoveEntityReference(u32 id)
{
    std::vector<BlueprintInfo>& bucket = m_Blueprints[id % kBucketCount];
    for (size_t i = 0; i < bucket.size(); ++i)
    {
        BlueprintInfo& info = bucket[i];
        if (info.id != id)
            continue;
        if (info.entityRefs > 0)
            --info.entityRefs;
        // The count is copied out first because Delete erases the entry that info refers to.
        const s32 count = --info.refCount;
        if (info.unloaded && info.entityRefs == 0)
            Delete(bucket, i);
        return count;
    }
    return -1;
}

s32 ManagerBlueprint::ReleaseFile(const char* name)
{
    BlueprintInfo* info = name != nullptr ? Find(ELFHASH::BuildHash(name)) : nullptr;
    if (info == nullptr)
        return -1;
    // With refCount 4 and entityRefs 3, the first unload finds a further load and leaves 3. The
    // second finds 3 against 3, so only entities are left and the blueprint is marked unloaded.
    if (info->refCount > info->entityRefs)
        return --info->refCount;
    info->unloaded = true;
    return info->refCount;
}

s32 ManagerBlueprint::DeleteBlueprint(const char* name)
{
    return name != nullptr ? DeleteBlueprintByNameHash(ELFHASH::BuildHash(name)) : 0;
}

s32 ManagerBlueprint::DeleteBlueprint(const SmallString& name)
{
    return DeleteBlueprint(name.c_str());
}

s32 ManagerBlueprint::DeleteBlueprintByNameHash(u32 hash)
{
    std::vector<BlueprintInfo>& bucket = m_Blueprints[hash % kBucketCount];
    for (size_t i = 0; i < bucket.size(); ++i)
    {
        if (bucket[i].id != hash)
            continue;
        // The answer 1 says that the blueprint was found, not that it was deleted.
        if (bucket[i].refCount >= 1 || bucket[i].entityRefs > 0)
            return 1;
        Delete(bucket, i);
        return 1;
    }
    return 0;
}

void ManagerBlueprint::Delete(std::vector<BlueprintInfo>& bucket, size_t i)
{
    // The pointer is taken before the erase destroys the entry. With the entry gone first, a
    // look-up made from a module's DeInit no longer finds this blueprint.
    Blueprint* blueprint = bucket[i].pBlueprint;
    bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
    for (BlueprintModuleBase* module : blueprint->GetBlueprintModuleVector())
        module->DeInit();
    delete blueprint;
}

void ManagerBlueprint::ClearAllBlueprints()
{
    for (std::vector<BlueprintInfo>& bucket : m_Blueprints)
    {
        for (BlueprintInfo& info : bucket)
            delete info.pBlueprint;
        bucket.clear();
    }
    m_AbsenceSaid.clear();
}

} // namespace Entities
