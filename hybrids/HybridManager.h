// The owner of every placed object (hybrid) of the running game.
//
// Pre-initialisation numbers the registered plugin types and then the hybrid
// types, from the head of their lists (the reverse of registration order), and
// fills each plugin offset entry's type id and has-update flag by constructing
// each class once in a scratch block (the scratch objects are never destroyed).
// Types that cannot be described are refused there with a trace line ("hybrids"):
// records beyond 256 plugin or 512 hybrid types, plugin enums of 102 or more,
// plugins that are not numbered types, seed chains past the 16,384-byte scratch.
// Initialisation registers the "Entity" asset handler and the stream's sleep
// callback.
//
// Objects are created from seed chains in the memory of the stream buffer
// being read, pushed on the active list and the name table (buckets chosen by
// the XOR of the hash's four bytes, newest first), and stay deferred, not
// ticked, until the stream's prepare callback links them. Switched-off objects
// sit on the inactive list; sleeping and deferred-for-unload objects are not
// ticked either. Each simulation step, only while the game flow runs (the query
// start-up installs; none: not running), the manager ticks the nav-locked
// objects, the physics pass and every live object. The walks keep cursors, so
// switching or destroying the object a walk would visit next is safe.
//
// A host object area can be smaller than the host objects need (they are
// larger than the console's); an object that does not fit takes a block of the
// global heap instead, freed when the object goes. The single instance is
// gHybridManager, a static module; its module name is a sort key of the static
// modules' call order. Main thread only.
#pragma once

#include <algorithm>
#include <bit>
#include <iterator>
#include <span>
#include <vector>

#include "foundation/modules/Module.h"
#include "hybrids/Hybrid.h"
#include "hybrids/types/HybridTypes.h"
#include "platform/os/OSTypes.h"
#include "streaming/Stream.h"

class HybridManager final : public iModule
{
public:
    static constexpr u32 kNameBuckets = 256;
    static constexpr u32 kMaxHybridTypes = 512;
    static constexpr u32 kMaxPluginTypes = 256;
    static constexpr s32 kGameFlowRunning = 3;
    static constexpr u32 kNoTypeId = 0xFFFFFFFFu;

    // The registration lists (hybrids/types), newest first.
    static inline HybridInfo*& mpHybridInfosList = HybridTypeLists::spHybridInfos;
    static inline HybridPluginInfo*& mpPluginInfosList = HybridTypeLists::spPluginInfos;

    // The game flow's state; start-up installs it.
    using GameFlowStateQuery = s32 (*)();
    static void SetGameFlowStateQuery(GameFlowStateQuery query) { s_GameFlowState = query; }

    const char* GetpModuleName() const override { return "HybridClassManager"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override { return eCALL_SUCCESS; }
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime& time) override;
    eCallResult Render(sRenderView& view, const cTime& time) override;

    // Null for a type id out of range or when no memory is left.
    Hybrid* HybridCreate(HybridSeed* chain);
    // Null is ignored.
    void HybridDestroy(Hybrid* object);
    // Memory of the stream buffer being read (16-aligned) for what an object
    // or an image keeps while the buffer lives, or, when its object area is
    // full or there is none, of the global heap (hostBlock set; give it back
    // with FreeHostBlock). Null when neither has room.
    void* TakeBufferMemory(u32 size, const char* what, bool& hostBlock);
    static void FreeHostBlock(void* block, u32 size);
    void HybridMoveToActive(Hybrid* object);
    void HybridMoveToInactive(Hybrid* object);
    static void HybridLink(Hybrid* object, Hybrid** head);
    void HybridUnlink(Hybrid* object);
    void EndActiveWalk();
    void Hybrid_NameHashAdd(Hybrid* object);
    void Hybrid_NameHashRemove(Hybrid* object);

    [[nodiscard]] HybridInfo* GetpHybridInfoByNameHash(u32 nameHash) const;
    [[nodiscard]] HybridPluginInfo* GetpPluginInfoByNameHash(u32 nameHash) const;
    // The numbered records by id; null out of range.
    [[nodiscard]] HybridInfo* GetHybridInfo(u32 typeId) const
    {
        return typeId < mHybridCount ? mpHybridInfos[typeId] : nullptr;
    }
    [[nodiscard]] HybridPluginInfo* GetPluginInfo(u32 typeId) const
    {
        return typeId < mPluginCount ? mpPluginInfos[typeId] : nullptr;
    }
    // The offsets of a type's plugins that update, in table order (learnt at
    // pre-initialisation); none for an unknown type.
    [[nodiscard]] std::span<const u32> GetUpdatingPlugins(u32 typeId) const
    {
        return typeId < mHybridCount ? std::span<const u32>(m_UpdateOffsets.data() + m_UpdateFirst[typeId],
                                                            m_UpdateCount[typeId])
                                     : std::span<const u32>();
    }
    // The most recently created object with that entity name hash (deferred
    // objects included), or null.
    [[nodiscard]] Hybrid* GetpHybridFromEntityNameHash(u32 nameHash) const;
    // The object with that name (and hash; 0 hashes the name here), or null;
    // null or empty names answer null.
    [[nodiscard]] Hybrid* GetpHybridFromEntityName(const char* name, u32 nameHash) const;
    [[nodiscard]] Hybrid* GetpHybridFromGUID(const u32* guid) const;
    [[nodiscard]] const char* GetpHybridName(u32 typeId) const;
    [[nodiscard]] HybridPlugin* GetpPlugin(Hybrid* object, u32 pluginEnum) const;
    [[nodiscard]] HybridPlugin* GetpPluginIndexed(Hybrid* object, u32 pluginEnum, u32 index) const;
    // Walks that skip deferred objects.
    [[nodiscard]] Hybrid* GetFirstActiveHybrid() const;
    [[nodiscard]] Hybrid* GetFirstInactiveHybrid() const;
    [[nodiscard]] Hybrid* GetNextHybrid(Hybrid* object) const;

    // A stream finished loading: links every deferred object.
    void StreamPrepareCallback(VOQ::StreamBufferId id);
    // A stream buffer starts unloading: its objects stop and their references wait.
    void DeferrForUnload_Hybrids(VOQ::StreamBufferId id);
    // After a buffer's assets were de-initialised: destroys (with a trace line)
    // every object still created in it.
    void DestroyBufferHybrids(VOQ::StreamBufferId id);
    void Sleep_Hybrids(VOQ::StreamBufferId id);
    void Wake_Hybrids(VOQ::StreamBufferId id);
    void LinkDeferredHybrids();
    void UpdatePhysics();

    [[nodiscard]] static u32 NameBucket(u32 nameHash);

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    u32 mHybridCount = 0;
    u32 mPluginCount = 0;
    u32 mHybridSizeMax = 0;
    HybridInfo* mpHybridInfos[kMaxHybridTypes] = {};
    HybridPluginInfo* mpPluginInfos[kMaxPluginTypes] = {};
    HybridPluginOffset* mpPluginOffsets = nullptr; // not used
    Hybrid* mpActiveHybrids = nullptr;
    Hybrid* mpInactiveHybrids = nullptr;
    Hybrid* mpActiveHybridIterator = nullptr;
    Hybrid* mpInactiveHybridIterator = nullptr;
    Hybrid* HashNameTable[kNameBuckets] = {};
    Visibility::CellMask mVisibleCellMask; // all ones after Init; not read

private:
    static inline GameFlowStateQuery s_GameFlowState = nullptr;

    // What pre-initialisation learns for the step: each type's updating
    // plugins, and whether any type has a physics plugin at all.
    std::vector<u32> m_UpdateOffsets;
    u32 m_UpdateFirst[kMaxHybridTypes] = {};
    u32 m_UpdateCount[kMaxHybridTypes] = {};
    bool m_bPhysicsTypes = false;
    void LearnTheStep();

    // The numbered records by name hash (the first in id order of a hash),
    // open-addressed at twice the tables' room.
    template <class Info, u32 kSlots> struct NameIndex
    {
        Info* mSlots[kSlots] = {};
        void Clear() { std::fill(std::begin(mSlots), std::end(mSlots), nullptr); }
        static u32 Home(u32 hash) { return (hash * 0x9E3779B1u) >> (32 - std::countr_zero(kSlots)); }
        void Add(Info* info)
        {
            u32 i = Home(info->mNameHash);
            while (mSlots[i] != nullptr && mSlots[i]->mNameHash != info->mNameHash)
                i = (i + 1) & (kSlots - 1);
            if (mSlots[i] == nullptr)
                mSlots[i] = info;
        }
        Info* Find(u32 hash) const
        {
            for (u32 i = Home(hash); mSlots[i] != nullptr; i = (i + 1) & (kSlots - 1))
            {
                if (mSlots[i]->mNameHash == hash)
                    return mSlots[i];
            }
            return nullptr;
        }
    };
    NameIndex<HybridInfo, 2 * kMaxHybridTypes> m_HybridsByName;
    NameIndex<HybridPluginInfo, 2 * kMaxPluginTypes> m_PluginsByName;

    void NumberPluginTypes();
    void NumberHybridTypes();
    void FillPluginOffsets();
    // Drops the numbered hybrid types that cannot be built and numbers the rest again.
    void RefuseUnbuildableTypes();
    [[nodiscard]] bool PluginEntriesValid(const HybridInfo& info) const;
    [[nodiscard]] u32 SeedChainSize(const HybridInfo& info) const;
};

extern HybridManager gHybridManager;

// The stream's sleep callback: asleep puts the buffer's objects to sleep, any
// other state wakes them.
void SleepHybrids(const VOQ::StreamBufferId& id, VOQ::SleepState state);
