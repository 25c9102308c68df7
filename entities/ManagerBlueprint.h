// The blueprint manager: every loaded blueprint in 521 buckets (id modulo 521),
// with a reference count per blueprint.
//
// The manager owns its blueprints. AddBlueprint takes a blueprint it is handed:
// a new id is kept (its modules' Init run), a known id keeps the blueprint
// already there, adds a reference to it and destroys the one handed in; either
// way the caller holds only the id afterwards. A referenced blueprint is not
// deleted. Look-ups answer null or -1 (0xFFFFFFFF) for absent ids. Created by
// the entity manager's Init; main thread only.
//
// The count holds two kinds of reference: the further loads of a blueprint
// file of the same name, and the entities built from the blueprint (and the
// spawn points). A file unload lets go of a further load when there is one;
// when only entities hold the blueprint, its last file is gone: the blueprint
// stays while they live and is deleted with the last of them, so a later load
// of the name brings its own data. A load while such entities still live
// joins the blueprint they use, as a second file of one name does.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "foundation/core/Singleton.h"
#include "foundation/services/ResourceIdentifier.h"
#include "foundation/services/SmallString.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

namespace GroupLayer
{
enum GroupLayer : s32
{
    GROUPLAYER_NONE = 0,
    GROUPLAYER_FEDEBUG,
    GROUPLAYER_DEBUG,
    GROUPLAYER_MISC,
    GROUPLAYER_FE,
    GROUPLAYER_POSTPRO3,
    GROUPLAYER_POSTPRO2,
    GROUPLAYER_POSTPRO1,
    GROUPLAYER_BLOOM,
    GROUPLAYER_FX2,
    GROUPLAYER_FSFX,
    GROUPLAYER_FADE,
    GROUPLAYER_FX,
    GROUPLAYER_DISTORTALPHA,
    GROUPLAYER_GLASS,
    GROUPLAYER_FOG,
    GROUPLAYER_CHARS,
    GROUPLAYER_PROPS,
    GROUPLAYER_SHADOW,
    GROUPLAYER_WORLD,
    GROUPLAYER_BACKDROP,
};
} // namespace GroupLayer

struct BlueprintInfo
{
    u32 id;
    s32 refCount;
    Blueprint* pBlueprint;
    // The part of refCount that entities hold.
    s32 entityRefs = 0;
    // Every file of the blueprint has unloaded; its entities keep it.
    bool unloaded = false;
};

class ManagerBlueprint final : public BasicSingleton<ManagerBlueprint>
{
public:
    static constexpr u32 kBucketCount = 521;
    // Each group layer's render layer-group name; fixed at construction.
    // GROUPLAYER_DISTORTALPHA has no group.
    using GroupLayerMap = std::map<GroupLayer::GroupLayer, const char*>;

    ManagerBlueprint();
    ~ManagerBlueprint();

    // Always 1.
    s32 AddBlueprint(std::unique_ptr<Blueprint> blueprint);

    [[nodiscard]] Blueprint* GetBlueprint(u32 id) const;
    [[nodiscard]] bool BlueprintExists(u32 id) const { return GetBlueprint(id) != nullptr; }
    [[nodiscard]] u32 GetBlueprintIdByNameHash(u32 hash) const;
    [[nodiscard]] u32 GetBlueprintIdByName(const char* name) const;
    [[nodiscard]] Blueprint* GetBlueprintByName(const char* name) const;
    [[nodiscard]] Blueprint* GetBlueprintByName(const SmallString& name) const;
    [[nodiscard]] Blueprint* GetBlueprintByName(const std::string& name) const;
    // The identifier's third word as a blueprint id.
    [[nodiscard]] u32 GetBlueprintId(const ResourceIdentifier& identifier) const;

    // The new count, or -1 when absent.
    s32 AddReference(u32 id);
    s32 RemoveReference(u32 id);
    s32 RemoveReference(const char* name);
    [[nodiscard]] s32 GetReferenceCount(u32 id) const;
    [[nodiscard]] s32 GetReferenceCount(const char* name) const;
    // An entity's reference, taken at its creation and let go after it is
    // deleted; letting go of the last one of an unloaded blueprint deletes it.
    s32 AddEntityReference(u32 id);
    s32 RemoveEntityReference(u32 id);
    // The unload of a file of a referenced blueprint: a further load's
    // reference goes, or, with only entities left, the blueprint is marked
    // unloaded. The new count, or -1 when absent.
    s32 ReleaseFile(const char* name);

    // 0 when absent, 1 otherwise (a referenced blueprint stays).
    s32 DeleteBlueprint(const char* name);
    s32 DeleteBlueprint(const SmallString& name);
    s32 DeleteBlueprintByNameHash(u32 hash);
    // quirk: deletes every blueprint without its modules' DeInit, as shutdown
    // always has.
    void ClearAllBlueprints();

    [[nodiscard]] const GroupLayerMap& GetGroupLayerMap() const { return m_GroupLayerMap; }

    // Whether the absence of the blueprint of this name hash is still to be
    // said, and from now on not: a refused file of the name or the first file
    // that names it says so once. A blueprint added under the name (or
    // clearing them all) makes a later absence said again.
    bool FirstToSayAbsent(u32 id) { return m_AbsenceSaid.insert(id).second; }

private:
    BlueprintInfo* Find(u32 id);
    const BlueprintInfo* Find(u32 id) const;
    // Unlinks the entry at bucket position i, runs the modules' DeInit and
    // deletes the blueprint.
    void Delete(std::vector<BlueprintInfo>& bucket, size_t i);

    std::vector<BlueprintInfo> m_Blueprints[kBucketCount];
    GroupLayerMap m_GroupLayerMap;
    std::set<u32> m_AbsenceSaid;
};

} // namespace Entities
