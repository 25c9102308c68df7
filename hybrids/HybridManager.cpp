/*
 * Numbers the registered plugin and hybrid types, builds objects from seed chains and keeps them
 * in an active or an inactive list and in a hash table of entity names. PreInit has to run first,
 * because creation and the look-ups go through the type tables it fills. A new object starts
 * deferred; LinkDeferredHybrids binds the references to it, and the step passes over deferred
 * objects. Sleep, wake and unload pick objects by the stream buffer index stored at creation. The
 * walks that call into objects share one cursor per list, which HybridUnlink moves on when the
 * object it points at leaves.
 */
#include "hybrids/HybridManager.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "hybrids/HybridAssetHandler.h"
#include "hybrids/HybridRef.h"
#include "hybrids/NavigationManager.h"
#include "hybrids/PluginInteraction.h"
#include "hybrids/PluginLight.h"
#include "hybrids/SpatialIndex.h"
#include "streaming/PlatformResource.h"

// The stream layer's sleep callback carries no manager pointer, so SleepHybrids reaches the
// manager through this global.
HybridManager gHybridManager;

namespace
{

constexpr const char* kScratchName = "HybridManager::PreInit";
constexpr const char* kObjectName = "HybridManager::HybridCreate";
// How many objects ahead the step's walk asks for the line it reads.
constexpr std::uintptr_t kStepAhead = 4;

const char* NameOf(const Hybrid& object)
{
    return object.mpEntityName != nullptr ? object.mpEntityName : "";
}

// Cuts the id to one byte, the same way HybridCreate stores mbufferId, so the two can be compared.
// An index of -1 becomes 255, the value that objects made outside any buffer carry.
u8 BufferIndex(VOQ::StreamBufferId id)
{
    return static_cast<u8>(static_cast<u32>(id.mStreamIndex) & 0xFFu);
}

// Plugins are members inside the object's own block, so an entry's offset counts bytes from the
// start of the object. The result is only good for an entry of that object's own type.
HybridPlugin* PluginAt(Hybrid* object, const HybridPluginOffset& entry)
{
    return reinterpret_cast<HybridPlugin*>(reinterpret_cast<u8*>(object) + entry.mOffset);
}

} // namespace

// Folds the four bytes of the hash into one by exclusive or, giving a bucket from 0 to 255. For
// 0x12345678 that is 0x12 ^ 0x34 ^ 0x56 ^ 0x78 = 0x08.
u32 HybridManager::NameBucket(u32 nameHash)
{
    return (nameHash ^ (nameHash >> 8) ^ (nameHash >> 16) ^ (nameHash >> 24)) & 0xFFu;
}

// ---- types -----------------------------------------------------------------------------

void HybridManager::NumberPluginTypes()
{
    // Ids are dense and follow the order of the registration list. A refused type takes no number:
    // of three types with the second refused, the first gets 0 and the third gets 1.
    mPluginCount = 0;
    for (HybridPluginInfo* info = mpPluginInfosList; info != nullptr; info = info->mpNext)
    {
        // The enum later indexes each hybrid type's mpFirstPluginOffset table, so it must be in
        // range before the type is admitted.
        if (info->mEnum >= kHybridPluginEnumCount)
        {
            Trace::Line(Trace::kHybrids, "plugin type \"%s\" refused: its enum %u is not below %u",
                        info->mpName, info->mEnum, kHybridPluginEnumCount);
            *info->mpBaseID = kNoTypeId;
            continue;
        }
        // Tested before the write, so the table cannot overrun. The loop goes on rather than
        // stopping, so that the remaining types are marked with kNoTypeId too.
        if (mPluginCount == kMaxPluginTypes)
        {
            Trace::Line(Trace::kHybrids, "plugin type \"%s\" refused: more than %u plugin types",
                        info->mpName, kMaxPluginTypes);
            *info->mpBaseID = kNoTypeId;
            continue;
        }
        *info->mpBaseID = mPluginCount;
        mpPluginInfos[mPluginCount++] = info;
    }
}

void HybridManager::NumberHybridTypes()
{
    // These numbers are provisional: RefuseUnbuildableTypes closes the gaps once the plugin
    // entries are known.
    mHybridCount = 0;
    mHybridSizeMax = 0;
    for (HybridInfo* info = mpHybridInfosList; info != nullptr; info = info->mpNext)
    {
        if (info->HasPluginEnumOutOfRange())
        {
            Trace::Line(Trace::kHybrids, "hybrid type \"%s\" refused: a plugin enum is not below %u",
                        info->mpName, kHybridPluginEnumCount);
            *info->mpBaseID = kNoTypeId;
            continue;
        }
        if (mHybridCount == kMaxHybridTypes)
        {
            Trace::Line(Trace::kHybrids, "hybrid type \"%s\" refused: more than %u hybrid types",
                        info->mpName, kMaxHybridTypes);
            *info->mpBaseID = kNoTypeId;
            continue;
        }
        *info->mpBaseID = mHybridCount;
        mpHybridInfos[mHybridCount++] = info;
        // The largest object size sets the size of the one scratch block FillPluginOffsets builds
        // every type in.
        if (info->mSize > mHybridSizeMax)
            mHybridSizeMax = info->mSize;
    }
}

// A plugin's type id and whether it has a step update can only be asked of a live plugin, so one
// object of each type is constructed in scratch memory and its plugins are queried in place.
void HybridManager::FillPluginOffsets()
{
    // One 16-aligned block serves all types in turn, each constructed over the last. With no types
    // there is no size to ask for, and the path below then has nothing to loop over.
    void* scratch = mpAllocator != nullptr && mHybridSizeMax != 0
                        ? mpAllocator->Alloc(mHybridSizeMax, kScratchName, 0, 16, 0)
                        : nullptr;
    if (scratch == nullptr)
    {
        // Without the block no entry learns its plugin: type id 0, no update.
        for (u32 t = 0; t < mHybridCount; ++t)
        {
            // RefuseUnbuildableTypes then drops the types with an entry whose enum differs from
            // that of plugin type 0.
            for (u32 i = 0; i < mpHybridInfos[t]->mPlugInCount; ++i)
                mpHybridInfos[t]->mpOffsets[i].SetPlugin(0, false);
        }
        return;
    }
    for (u32 t = 0; t < mHybridCount; ++t)
    {
        HybridInfo& info = *mpHybridInfos[t];
        // quirk: the scratch object is never destroyed; constructors have no
        // side effects, so nothing is left behind.
        Hybrid* object = info.mfConstruct(scratch);
        for (u32 i = 0; i < info.mPlugInCount; ++i)
        {
            const HybridPlugin* plugin = PluginAt(object, info.mpOffsets[i]);
            info.mpOffsets[i].SetPlugin(plugin->GetTypeID(), plugin->HasSimUpdate());
        }
    }
    // The block is given back with the size it was taken with, so mHybridSizeMax must not change
    // in between.
    mpAllocator->Free(scratch, mHybridSizeMax);
}

// Look-ups find a plugin by enum alone and callers cast the result to that enum's class, as
// UpdatePhysics does. An entry must therefore name a known type of the same enum that ends inside
// the object: offset 0x40 with size 0x20 fits an object of 0x60 bytes, but not one of 0x5C.
bool HybridManager::PluginEntriesValid(const HybridInfo& info) const
{
    for (u32 i = 0; i < info.mPlugInCount; ++i)
    {
        const HybridPluginOffset& entry = info.mpOffsets[i];
        const HybridPluginInfo* plugin = GetPluginInfo(entry.PluginTypeID());
        if (plugin == nullptr || plugin->mEnum != entry.Enum() || entry.mOffset + plugin->mSize > info.mSize)
            return false;
    }
    return true;
}

// Adds up one record for the hybrid's own seed, one for each plugin and one bare header. An
// unknown plugin would add nothing, which is why RefuseUnbuildableTypes checks the entries before
// it asks for this size.
u32 HybridManager::SeedChainSize(const HybridInfo& info) const
{
    u32 size = HybridSeedRecordSize(info.mSeedSize) + HybridSeedRecordSize(sizeof(HybridSeedHeader));
    for (u32 i = 0; i < info.mPlugInCount; ++i)
    {
        if (const HybridPluginInfo* plugin = GetPluginInfo(info.mpOffsets[i].PluginTypeID()))
            size += HybridSeedRecordSize(plugin->mSeedSize);
    }
    return size;
}

// Drops types that could not be created and closes the gaps in place. kept never passes t, so no
// slot is overwritten before it is read. With types 0, 1 and 2 and type 1 refused, type 2 moves to
// slot 1, its id becomes 1 and slot 2 is cleared.
void HybridManager::RefuseUnbuildableTypes()
{
    u32 kept = 0;
    for (u32 t = 0; t < mHybridCount; ++t)
    {
        HybridInfo* info = mpHybridInfos[t];
        const char* reason = nullptr;
        if (info->mSeedSize < sizeof(HybridSeed))
            reason = "its seed is smaller than a hybrid seed";
        else if (!PluginEntriesValid(*info))
            reason = "a plugin member is not a registered plugin type of its enum";
        else if (SeedChainSize(*info) > kHybridSeedChainSize)
            reason = "its seed chain does not fit the 16384-byte scratch";
        if (reason != nullptr)
        {
            Trace::Line(Trace::kHybrids, "hybrid type \"%s\" refused: %s", info->mpName, reason);
            *info->mpBaseID = kNoTypeId;
            continue;
        }
        *info->mpBaseID = kept;
        mpHybridInfos[kept++] = info;
    }
    for (u32 t = kept; t < mHybridCount; ++t)
        mpHybridInfos[t] = nullptr;
    mHybridCount = kept;
}

// The order of the passes matters: plugin ids exist before the entries record them, sizes are
// known before the scratch block is taken, and LearnTheStep comes last because it indexes by the
// final type numbers. The lists and the name table are emptied without destroying anything, so
// objects of an earlier run must be gone by now.
eCallResult HybridManager::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    mpActiveHybrids = mpInactiveHybrids = nullptr;
    mpActiveHybridIterator = mpInactiveHybridIterator = nullptr;
    std::memset(HashNameTable, 0, sizeof(HashNameTable));
    std::memset(mpHybridInfos, 0, sizeof(mpHybridInfos));
    std::memset(mpPluginInfos, 0, sizeof(mpPluginInfos));
    NumberPluginTypes();
    NumberHybridTypes();
    FillPluginOffsets();
    RefuseUnbuildableTypes();
    LearnTheStep();
    return eCALL_SUCCESS;
}

namespace
{
constexpr std::size_t kUpdateOffsetRoom = 1024;
} // namespace

// Builds the two name look-ups and one flat array with the offsets of all updating plugins, in
// which each type owns a run given by first and count. If types 0, 1 and 2 have two, no and one
// updating plugin, the firsts are 0, 2, 2 and the counts 2, 0, 1. Objects keep a raw pointer to
// their run, so this must not be rebuilt while objects live.
void HybridManager::LearnTheStep()
{
    m_HybridsByName.Clear();
    m_PluginsByName.Clear();
    for (u32 t = 0; t < mHybridCount; ++t)
        m_HybridsByName.Add(mpHybridInfos[t]);
    for (u32 t = 0; t < mPluginCount; ++t)
        m_PluginsByName.Add(mpPluginInfos[t]);
    m_UpdateOffsets.clear();
    // Room for every updating plugin of a full type table at once, so that a
    // later start with more types takes no allocation.
    if (m_UpdateOffsets.capacity() < kUpdateOffsetRoom)
        m_UpdateOffsets.reserve(kUpdateOffsetRoom);
    // Set when at least one type has a physics plugin; otherwise UpdatePhysics skips its walk of
    // the list altogether.
    m_bPhysicsTypes = false;
    for (u32 t = 0; t < mHybridCount; ++t)
    {
        const HybridInfo& info = *mpHybridInfos[t];
        m_UpdateFirst[t] = static_cast<u32>(m_UpdateOffsets.size());
        for (u32 i = 0; i < info.mPlugInCount; ++i)
        {
            if (info.mpOffsets[i].HasSimUpdate())
                m_UpdateOffsets.push_back(info.mpOffsets[i].mOffset);
        }
        m_UpdateCount[t] = static_cast<u32>(m_UpdateOffsets.size()) - m_UpdateFirst[t];
        m_bPhysicsTypes =
            m_bPhysicsTypes || info.mpFirstPluginOffset[PluginPhysics::kEnum] != HybridInfo::kNoPlugin;
    }
}

// The stream singleton must exist by now, since its sleep callback is set here. All cell mask bits
// start set.
eCallResult HybridManager::Init()
{
    HybridAssetHandlerAdd();
    LightModulationMapHandlerAdd();
    for (u32& word : mVisibleCellMask.mBits)
        word = 0xFFFFFFFFu;
    std::memset(gpHybridRefUnbounds, 0, sizeof(gpHybridRefUnbounds));
    VOQ::Stream::GetSingleton()->mSleepCallback = &SleepHybrids;
    return eCALL_SUCCESS;
}

eCallResult HybridManager::DeInit()
{
    HybridAssetHandlerRemove();
    LightModulationMapHandlerRemove();
    return eCALL_SUCCESS;
}

eCallResult HybridManager::Render(sRenderView&, const cTime&)
{
    return eCALL_SUCCESS;
}

// ---- objects ---------------------------------------------------------------------------

void* HybridManager::TakeBufferMemory(u32 size, const char* what, bool& hostBlock)
{
    // The read buffer's own object area comes first and the global heap is the fallback, also when
    // the buffer returns a block that is not 16-aligned. hostBlock tells the caller which one it
    // got, because only heap blocks are freed one by one. With no read buffer the heap is used
    // without a trace line.
    hostBlock = false;
    VOQ::Stream* stream = VOQ::Stream::GetSingleton();
    VOQ::StreamBuffer* buffer = stream->GetBuffer(stream->GetReadBufferId());
    if (buffer != nullptr)
    {
        void* memory = buffer->BSS_Alloc(size);
        if (memory != nullptr && (reinterpret_cast<std::uintptr_t>(memory) & 15u) == 0)
            return memory;
        Trace::Line(Trace::kHybrids,
                    "object area of stream buffer %d full: %s takes %u bytes of the global heap",
                    buffer->mId.mStreamIndex, what, size);
    }
    hostBlock = true;
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, kObjectName, 0, 16, 0);
}

// The size must be the one the block was allocated with, which is the mSize of the object's type.
void HybridManager::FreeHostBlock(void* block, u32 size)
{
    if (block != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(block, size);
}

// Builds the object named by the chain's first header, which must not be null. An unknown type or
// a lack of memory gives null, and both are tested before anything is linked, so a refusal leaves
// no trace in the lists.
Hybrid* HybridManager::HybridCreate(HybridSeed* chain)
{
    const u32 typeId = chain->mHeader.mID;
    if (typeId >= mHybridCount)
        return nullptr;
    const HybridInfo& info = *mpHybridInfos[typeId];
    bool hostBlock = false;
    void* memory = TakeBufferMemory(info.mSize, info.mpName, hostBlock);
    if (memory == nullptr)
    {
        Trace::Line(Trace::kHybrids, "a %s refused: no memory for its %u bytes", info.mpName, info.mSize);
        return nullptr;
    }
    Hybrid* object = info.mfConstruct(memory);
    object->mbHostBlock = hostBlock ? 1 : 0;
    object->mpClients = nullptr;
    object->mpNext = object->mpPrev = nullptr;
    // Cached on the object so that the step finds its updating plugins without a look-up by type.
    const std::span<const u32> stepPlugins = GetUpdatingPlugins(typeId);
    object->mpStepPlugins = stepPlugins.data();
    object->mStepPluginCount = static_cast<u32>(stepPlugins.size());
    HybridLink(object, &mpActiveHybrids);
    object->Create();
    // Keeps the step and the list getters off the object until it has been linked.
    object->mbIsDeferred_loading = 1;
    // Buffer ids are stream indexes; 255 means none, so the stream layer keeps
    // fewer buffers than that.
    const u32 context = PlatformResource::GetCurrentContext();
    // Only the low byte is stored, so a buffer index of 300 would become 44 and the object would
    // sleep and unload with the wrong buffer. 0xFFFFFFFF is let through because it becomes 255, no
    // buffer.
    assert(context < Hybrid::kNoBuffer || context == 0xFFFFFFFFu);
    object->mbufferId = static_cast<u8>(context & 0xFFu);
    (void)object->Init(chain);
    // Added after Init because the bucket is chosen from the hash the object has at this point.
    // The hash must then stay as it is until removal, or Hybrid_NameHashRemove searches another
    // bucket.
    Hybrid_NameHashAdd(object);
    // Each record names a plugin by enum and by its index among the plugins of that enum. A record
    // that matches no plugin of the object is passed over.
    for (HybridSeedIterator it(&chain->mHeader); it.Next();)
    {
        if (HybridPlugin* plugin = GetpPluginIndexed(object, it.mpCurrent->mID, it.mpCurrent->mIndex))
        {
            // The owner is set first, so that the plugin's Init can already reach its object.
            plugin->mpHybrid = object;
            plugin->Init(reinterpret_cast<HybridPluginSeed*>(it.mpCurrent));
        }
    }
    Trace::Line(Trace::kHybrids, "created %s \"%s\" in buffer %u", info.mpName, NameOf(*object),
                object->mbufferId);
    return object;
}

// Undoes creation while the object is still whole: the loader, the spatial index, the references
// and the name table let go of it before its own DeInit runs, and the plugins go before their
// owner. Null is ignored.
void HybridManager::HybridDestroy(Hybrid* object)
{
    if (object == nullptr)
        return;
    const HybridInfo* info = GetHybridInfo(object->mTypeID);
    Trace::Line(Trace::kHybrids, "destroyed %s \"%s\"", info != nullptr ? info->mpName : "hybrid",
                NameOf(*object));
    HybridLoader_OnHybridDestroy(object);
    object->PreDeInit();
    if (info != nullptr)
    {
        for (u32 i = 0; i < info->mPlugInCount; ++i)
            PluginAt(object, info->mpOffsets[i])->DeInit();
    }
    SpatialIndex::GetSingleton()->Unlink(object);
    HybridRef_OnHybridDestroy(object);
    // Done while mEntityNameHash still selects the bucket the object was added to.
    Hybrid_NameHashRemove(object);
    (void)object->DeInit();
    object->Destroy();
    // Out of its list before the destructor, so the links are read while they live.
    HybridUnlink(object);
    // Read before the destructor ends the object's life, since the flag lies inside the object.
    const bool hostBlock = object->mbHostBlock != 0;
    // The destructor is called by hand because the memory did not come from new. Memory from a
    // stream buffer is not freed here; it stays part of the buffer.
    object->~Hybrid();
    if (hostBlock && info != nullptr)
        FreeHostBlock(object, info->mSize);
}

// Puts the object at the head. It must not be in a list, as its old links are overwritten. An
// object linked during a walk lands behind the cursor, so that walk does not visit it.
void HybridManager::HybridLink(Hybrid* object, Hybrid** head)
{
    object->mpPrev = nullptr;
    object->mpNext = *head;
    if (*head != nullptr)
        (*head)->mpPrev = object;
    *head = object;
}

void HybridManager::EndActiveWalk()
{
    // A walk of the active list inside a step leaves the cursor cleared, not
    // where it ended: the step's walk reads it back and so ends, rather than
    // going on to an object the inner walk did not guard.
    mpActiveHybridIterator = nullptr;
}

void HybridManager::HybridUnlink(Hybrid* object)
{
    // A walk that would visit the object next goes on with the one after it.
    if (mpActiveHybridIterator == object)
        mpActiveHybridIterator = object->mpNext;
    if (mpInactiveHybridIterator == object)
        mpInactiveHybridIterator = object->mpNext;
    // Without a predecessor the object is either the head of one of the two lists or in no list,
    // so both heads are compared. An unlinked object changes neither.
    if (object->mpPrev != nullptr)
        object->mpPrev->mpNext = object->mpNext;
    else if (mpActiveHybrids == object)
        mpActiveHybrids = object->mpNext;
    else if (mpInactiveHybrids == object)
        mpInactiveHybrids = object->mpNext;
    if (object->mpNext != nullptr)
        object->mpNext->mpPrev = object->mpPrev;
    object->mpNext = object->mpPrev = nullptr;
}

void HybridManager::HybridMoveToActive(Hybrid* object)
{
    if (object == nullptr)
        return;
    HybridUnlink(object);
    HybridLink(object, &mpActiveHybrids);
}

// SimUpdate and UpdatePhysics walk only the active list, so the object gets no more steps, but it
// can still be found by name.
void HybridManager::HybridMoveToInactive(Hybrid* object)
{
    if (object == nullptr)
        return;
    HybridUnlink(object);
    HybridLink(object, &mpInactiveHybrids);
}

// New objects go to the front of the bucket, so of two objects with the same name hash the later
// one is found first.
void HybridManager::Hybrid_NameHashAdd(Hybrid* object)
{
    if (object == nullptr)
        return;
    Hybrid*& head = HashNameTable[NameBucket(object->mEntityNameHash)];
    object->mpHashNameNext = head;
    head = object;
}

void HybridManager::Hybrid_NameHashRemove(Hybrid* object)
{
    if (object == nullptr)
        return;
    // Walks the addresses of the links rather than the objects, so the bucket head and a middle
    // entry are removed by the same assignment. An object that is not in the bucket leaves it
    // unchanged.
    for (Hybrid** link = &HashNameTable[NameBucket(object->mEntityNameHash)]; *link != nullptr;
         link = &(*link)->mpHashNameNext)
    {
        if (*link == object)
        {
            *link = object->mpHashNameNext;
            object->mpHashNameNext = nullptr;
            return;
        }
    }
}

// ---- look-ups --------------------------------------------------------------------------

HybridInfo* HybridManager::GetpHybridInfoByNameHash(u32 nameHash) const
{
    return m_HybridsByName.Find(nameHash);
}

HybridPluginInfo* HybridManager::GetpPluginInfoByNameHash(u32 nameHash) const
{
    return m_PluginsByName.Find(nameHash);
}

Hybrid* HybridManager::GetpHybridFromEntityNameHash(u32 nameHash) const
{
    for (Hybrid* h = HashNameTable[NameBucket(nameHash)]; h != nullptr; h = h->mpHashNameNext)
    {
        // Different hashes share a bucket, so the full hash has to be compared. The name itself is
        // not, so colliding names cannot be told apart here.
        if (h->mEntityNameHash == nameHash)
            return h;
    }
    return nullptr;
}

Hybrid* HybridManager::GetpHybridFromEntityName(const char* name, u32 nameHash) const
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    // A hash of 0 means the caller has not worked it out. The text is compared as well, so a
    // collision cannot return another entity.
    if (nameHash == 0)
        nameHash = ELFHASH::BuildHash(name);
    for (Hybrid* h = HashNameTable[NameBucket(nameHash)]; h != nullptr; h = h->mpHashNameNext)
    {
        if (h->mEntityNameHash == nameHash && h->mpEntityName != nullptr &&
            std::strcmp(h->mpEntityName, name) == 0)
            return h;
    }
    return nullptr;
}

Hybrid* HybridManager::GetpHybridFromGUID(const u32* guid) const
{
    // Only the first word of the GUID is used, and it is taken as an entity name hash.
    return guid != nullptr ? GetpHybridFromEntityNameHash(guid[0]) : nullptr;
}

const char* HybridManager::GetpHybridName(u32 typeId) const
{
    const HybridInfo* info = GetHybridInfo(typeId);
    return info != nullptr ? info->mpName : nullptr;
}

// Returns the first plugin of the enum, or null for a null object, an enum out of range, an
// unknown type or a type without such a plugin.
HybridPlugin* HybridManager::GetpPlugin(Hybrid* object, u32 pluginEnum) const
{
    if (object == nullptr || pluginEnum >= kHybridPluginEnumCount)
        return nullptr;
    const HybridInfo* info = GetHybridInfo(object->mTypeID);
    if (info == nullptr)
        return nullptr;
    const u8 first = info->mpFirstPluginOffset[pluginEnum];
    return first == HybridInfo::kNoPlugin ? nullptr : PluginAt(object, info->mpOffsets[first]);
}

HybridPlugin* HybridManager::GetpPluginIndexed(Hybrid* object, u32 pluginEnum, u32 index) const
{
    if (object == nullptr || pluginEnum >= kHybridPluginEnumCount)
        return nullptr;
    const HybridInfo* info = GetHybridInfo(object->mTypeID);
    if (info == nullptr)
        return nullptr;
    const u8 first = info->mpFirstPluginOffset[pluginEnum];
    if (first == HybridInfo::kNoPlugin)
        return nullptr;
    u32 count = 0;
    // Counts only entries of the wanted enum, starting at its first one. With entries of enums 3,
    // 5, 3, asking for enum 3 and index 1 skips the middle entry and returns the last.
    for (u32 i = first; i < info->mPlugInCount; ++i)
    {
        if (info->mpOffsets[i].Enum() != pluginEnum)
            continue;
        if (count == index)
            return PluginAt(object, info->mpOffsets[i]);
        ++count;
    }
    return nullptr;
}

// This getter does not touch the list cursor, so a caller that may destroy the object has to fetch
// the next one beforehand.
Hybrid* HybridManager::GetFirstActiveHybrid() const
{
    Hybrid* h = mpActiveHybrids;
    while (h != nullptr && h->IsDeferred())
        h = h->mpNext;
    return h;
}

Hybrid* HybridManager::GetFirstInactiveHybrid() const
{
    Hybrid* h = mpInactiveHybrids;
    while (h != nullptr && h->IsDeferred())
        h = h->mpNext;
    return h;
}

// Serves both lists, as an object's links stay within the list it is in.
Hybrid* HybridManager::GetNextHybrid(Hybrid* object) const
{
    Hybrid* h = object != nullptr ? object->mpNext : nullptr;
    while (h != nullptr && h->IsDeferred())
        h = h->mpNext;
    return h;
}

// ---- the step --------------------------------------------------------------------------

void HybridManager::UpdatePhysics()
{
    if (!m_bPhysicsTypes)
        return;
    // The next object is taken from the cursor, not from h, because an update may unlink objects,
    // h included. With A, B, C in the list and B destroyed while A updates, HybridUnlink moves the
    // cursor from B to C and the walk goes on there.
    for (Hybrid* h = mpActiveHybrids; h != nullptr; h = mpActiveHybridIterator)
    {
        mpActiveHybridIterator = h->mpNext;
        if (h->IsDeferred() || h->IsOff())
            continue;
        if (HybridPlugin* physics = GetpPlugin(h, PluginPhysics::kEnum))
            static_cast<PluginPhysics*>(physics)->UpdatePhysics(h);
    }
    EndActiveWalk();
}

eCallResult HybridManager::SimUpdate(const cTime& time)
{
    // With no game flow callback set, or in a state other than running, nothing steps at all.
    if (s_GameFlowState == nullptr || s_GameFlowState() != kGameFlowRunning)
        return eCALL_SUCCESS;
    NavigationManager* navigation = NavigationManager::GetSingleton();
    navigation->ProcessNavLockedEntities();
    // This walk ends by clearing the active cursor, so it has to finish before the loop below
    // starts to use it.
    UpdatePhysics();
    for (Hybrid* h = mpActiveHybrids; h != nullptr;)
    {
        Hybrid* next = h->mpNext;
        mpActiveHybridIterator = next;
        // A guess, only a hint: objects made one after another often lie one
        // stride apart (a buffer hands out its memory in order) and the walk
        // meets them newest first, at that stride, so the step's line of the
        // object a few strides on is asked for now and a long walk need not
        // wait on each link in turn. A wrong guess costs a line's fetch (and
        // perhaps a page walk); nothing depends on it. The address is worked
        // out on integers and never read.
        const auto at = reinterpret_cast<std::uintptr_t>(h);
        const auto to = reinterpret_cast<std::uintptr_t>(next);
        // With h at 0x2400 and next at 0x2000 the stride is -0x400, so the guess is 0x2000 - 4 *
        // 0x400 = 0x1000 plus the field offset. The unsigned subtraction wraps for a falling
        // stride and the sum wraps back.
        if (next != nullptr)
            __builtin_prefetch(
                reinterpret_cast<const void*>(to + kStepAhead * (to - at) + Hybrid::kStepFields));
        // The same call either way; the base step inline, without the
        // virtual hop. The four bits share one byte: each compared with its
        // value, the compiler tests them in one masked compare, and an
        // object on the base step goes on without a taken branch.
        if (h->mbBaseStep == 1 && h->mbIsAsleep == 0 && h->mbIsDeferred_unloading == 0 &&
            h->mbIsDeferred_loading == 0) [[likely]]
            h->Hybrid::SimUpdate(time);
        else if (!h->mbIsAsleep && !h->IsDeferred())
            h->SimUpdate(time);
        // The cursor, read back: unlinking the next object moved it on,
        // ending another walk of the list (a step's own included) cleared it.
        // The load hits the line just written.
        h = mpActiveHybridIterator;
    }
    mpActiveHybridIterator = nullptr;
    navigation->ProcessNavLockedEntities();
    return eCALL_SUCCESS;
}

void HybridManager::LinkDeferredHybrids()
{
    // quirk: every deferred object is linked, whichever buffer it came from.
    for (Hybrid** head : {&mpActiveHybrids, &mpInactiveHybrids})
    {
        // Each list has its own cursor, and it must be the matching one, because HybridUnlink
        // repairs the walk through it when linking an object removes others.
        Hybrid*& cursor = head == &mpActiveHybrids ? mpActiveHybridIterator : mpInactiveHybridIterator;
        for (Hybrid* h = *head; h != nullptr; h = cursor)
        {
            cursor = h->mpNext;
            if (!h->IsDeferred())
                continue;
            // References are bound before PreUpdate, so that the count in the trace includes them
            // and other objects' references already resolve when PreUpdate runs.
            HybridRef_OnHybridCreate(h);
            u32 references = 0;
            for (const HybridRef* ref = h->mpClients; ref != nullptr; ref = ref->mpNext)
                ++references;
            const HybridInfo* info = GetHybridInfo(h->mTypeID);
            Trace::Line(Trace::kHybrids, "linked %s \"%s\" (%u reference%s bound)",
                        info != nullptr ? info->mpName : "hybrid", NameOf(*h), references,
                        references == 1 ? "" : "s");
            h->PreUpdate();
        }
        if (head == &mpActiveHybrids)
            EndActiveWalk();
        else
            cursor = nullptr;
    }
}

void HybridManager::StreamPrepareCallback(VOQ::StreamBufferId)
{
    LinkDeferredHybrids();
}

// Marks the buffer's objects and drops the references to them, but leaves them in their lists; the
// destruction comes later. Nothing may unlink an object during this walk, since it follows mpNext
// without a cursor.
void HybridManager::DeferrForUnload_Hybrids(VOQ::StreamBufferId id)
{
    const u8 buffer = BufferIndex(id);
    for (Hybrid* head : {mpActiveHybrids, mpInactiveHybrids})
    {
        for (Hybrid* h = head; h != nullptr; h = h->mpNext)
        {
            if (h->mbufferId != buffer)
                continue;
            h->mbIsDeferred_unloading = 1;
            HybridRef_OnHybridDestroy(h);
            const HybridInfo* info = GetHybridInfo(h->mTypeID);
            Trace::Line(Trace::kHybrids, "deferred for unload %s \"%s\"",
                        info != nullptr ? info->mpName : "hybrid", NameOf(*h));
        }
    }
}

void HybridManager::DestroyBufferHybrids(VOQ::StreamBufferId id)
{
    const u8 buffer = BufferIndex(id);
    // The heads are taken by address, so the inactive list's head is read only after the active
    // objects have been destroyed, when it may have changed.
    for (Hybrid** head : {&mpActiveHybrids, &mpInactiveHybrids})
    {
        for (Hybrid* h = *head; h != nullptr;)
        {
            // Read before HybridDestroy, which clears the links and may free the object.
            Hybrid* next = h->mpNext;
            if (h->mbufferId == buffer)
            {
                Trace::Line(Trace::kHybrids, "\"%s\" outlived its asset in stream buffer %u", NameOf(*h),
                            buffer);
                HybridDestroy(h);
            }
            h = next;
        }
    }
}

// SimUpdate passes over objects with this flag set. Those with mbDontSleep keep stepping while the
// rest of their buffer sleeps.
void HybridManager::Sleep_Hybrids(VOQ::StreamBufferId id)
{
    const u8 buffer = BufferIndex(id);
    for (Hybrid* head : {mpActiveHybrids, mpInactiveHybrids})
    {
        for (Hybrid* h = head; h != nullptr; h = h->mpNext)
        {
            if (h->mbufferId == buffer && !h->mbDontSleep)
                h->mbIsAsleep = 1;
        }
    }
}

void HybridManager::Wake_Hybrids(VOQ::StreamBufferId id)
{
    const u8 buffer = BufferIndex(id);
    for (Hybrid* head : {mpActiveHybrids, mpInactiveHybrids})
    {
        for (Hybrid* h = head; h != nullptr; h = h->mpNext)
        {
            if (h->mbufferId == buffer && !h->mbDontSleep)
                h->mbIsAsleep = 0;
        }
    }
}

// Init installs this as the stream layer's sleep callback. Any state other than asleep counts as
// awake.
void SleepHybrids(const VOQ::StreamBufferId& id, VOQ::SleepState state)
{
    if (state == VOQ::SLEEPSTATE_ASLEEP)
        gHybridManager.Sleep_Hybrids(id);
    else
        gHybridManager.Wake_Hybrids(id);
}
