/*
 * Turns requests to hold a file into stream queue entries and follows a fixed table of slots until
 * each request settles. SlotLoad and SlotUnload find a slot by id and hand the request to
 * LoadFile, which compares the name with what the slot holds and wants before it touches the
 * queue. Stream events come back through the slot's handlers, which record the file and pass the
 * event to the registered callbacks. A change of file or state marks the slot in a bit set that
 * the manager's frame step reads. Init has to succeed first, because it creates the slots and ties
 * them to their buffers.
 */
#include "streaming/GlobalSlotManager.h"

#include <bit>
#include <cstring>
#include <new>

#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/SlotGroupManager.h"
#include "streaming/Stream.h"

namespace VOQ
{
namespace
{
// A ring: request number n lives at n % kRequestLogSize, so with 16 entries request 16 overwrites
// request 0.
SlotLoadRequest s_Requests[kRequestLogSize];
u32 s_RequestCount = 0;

void* AllocNamed(u32 size, const char* name)
{
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name, 0);
}

// Records the request before its outcome is known, so the log also holds requests that the queue
// did not accept.
void LogRequest(const Slot& slot, const FileName& name, s32 subType, u32 group, s32 priority)
{
    SlotLoadRequest& r = s_Requests[s_RequestCount % kRequestLogSize];
    r.mSlot = slot.GetSlotId().mSlotIDValue;
    r.mGroup = group;
    r.mSubType = subType;
    r.mPriority = priority;
    // Copies the full fixed-size array whatever the length of the name, so the array in FileName
    // must be at least as large as the one in the record.
    std::memcpy(r.mFileName, name.mFileName, sizeof(r.mFileName));
    ++s_RequestCount;
}
} // namespace

// ---- slots -------------------------------------------------------------------------

void Slot::Unsettle()
{
    // The mark outlives the change that follows it, since marks are cleared only in the scan at
    // the end of a manager step. A change made without this call could leave the slot unstepped
    // while the manager believes that all is settled.
    GlobalSlotManager::It()->MarkUnsettled(*this);
}

// Chooses by comparing hashes: a name the slot does not want yet starts a new request, a wanted
// name that has not reached the slot adjusts the pending one, and a held name is answered at once.
// A slot still loading the very file that is asked for falls through all branches and returns the
// id of the running request.
s32 Slot::LoadFile(const FileName& name, s32 priority, void* userData)
{
    Unsettle();
    mTimeStamp = GlobalSlotManager::It()->GetFrameCount();
    if (name.mHashCode != mDesiredFileName.mHashCode)
    {
        ForceLoadFile(name, priority, userData);
    }
    else if (name.mHashCode != mFileName.mHashCode)
    {
        AsyncStreamManager* stream = AsyncStreamManager::GetSingleton();
        if (userData == mDesiredUserData)
        {
            // With the same user data the pending entry can stay in the queue; only its priority
            // changes, and the id is taken again from the call's result.
            mDesiredFileID = stream->ChangeLoadPriority(mDesiredFileID, priority);
            mDesiredFilePriority = priority;
        }
        else
        {
            mDesiredUserData = userData;
            // New user data needs a new entry, because the old one was queued with the old
            // pointer. The entry is replaced only if the cancel succeeds; otherwise the id and
            // priority stay as they were.
            if (stream->CancelSlot(mStreamBufferID))
            {
                mDesiredFilePriority = priority;
                mDesiredFileID = stream->Load(name, mStreamBufferID, priority, userData, this);
            }
        }
    }
    else if (mSlotState == ssReady)
    {
        // The file is already in place, so no queue entry is made and no later event will come.
        // The callbacks are told from inside this call, which means a caller must have its own
        // state ready before asking.
        mUserData = userData;
        if (mFileLoadCallback)
        {
            mFileLoadCallback->OnStreamLoaded(mStreamBufferID, userData, name.mFileName);
        }
        if (mGlobalCallback)
        {
            mGlobalCallback->OnStreamLoaded(mStreamBufferID, userData, name.mFileName);
        }
    }
    else if (mSlotState == ssEmpty)
    {
        // Nothing asked of an empty slot: no request, whatever it last loaded.
        return 0;
    }
    return mDesiredFileID;
}

// Queues the file without looking at what the slot holds, so it also serves to load the same file
// again. The wanted name, user data and priority are stored before Load, so that they already
// describe the new request when the slot is next stepped.
s32 Slot::ForceLoadFile(const FileName& name, s32 priority, void* userData)
{
    Unsettle();
    AsyncStreamManager* stream = AsyncStreamManager::GetSingleton();
    mDesiredFileName.mHashCode = name.mHashCode;
    mDesiredUserData = userData;
    mDesiredFilePriority = priority;
    (void)stream->CancelSlot(mStreamBufferID);
    mDesiredFileID = stream->Load(name, mStreamBufferID, priority, userData, this);
    // Stepping here rather than in the next frame makes IsBusy true as soon as the call returns,
    // provided the wanted name differs from the held one and the queue still has the entry.
    Update();
    return mDesiredFileID;
}

// An unload is a load of the empty name, so it goes through the same queue and the same
// comparisons as any other request. The priority is the largest s32.
s32 Slot::Reset(void* userData)
{
    return LoadFile(FileName(), 0x7FFFFFFF, userData);
}

// Repeats until a pass leaves the state unchanged. For example, an empty slot that wants a file
// moves to loading; if the queue no longer has the entry, the second pass returns it to empty, and
// the third finds equal names and stops.
void Slot::Update()
{
    Unsettle();
    for (;;)
    {
        const eSlotState before = mSlotState;
        if (mSlotState == ssEmpty || mSlotState == ssReady)
        {
            if (mFileName.mHashCode != mDesiredFileName.mHashCode)
            {
                mSlotState = ssLoading;
            }
        }
        else if (mSlotState == ssLoading &&
                 !AsyncStreamManager::GetSingleton()->IsFileStillLoading(mDesiredFileID))
        {
            // The request ended without bringing the wanted file. Both names are cleared together:
            // if the wanted name stayed, the next pass would go back to loading and the loop would
            // not end.
            mSlotState = ssEmpty;
            mFileName.mHashCode = 0;
            mDesiredFileName.mHashCode = 0;
            mDesiredUserData = mUserData;
        }
        if (mSlotState == before)
        {
            return;
        }
    }
}

void Slot::UpdateTimestamp()
{
    mTimeStamp = GlobalSlotManager::It()->GetFrameCount();
}

bool Slot::IsSlotAssociatedWithFile(FileNameHash name) const
{
    // A cleared slot has hash 0 in both names, so without this test a zero hash would match every
    // empty slot.
    if (name.mHashCode == 0)
    {
        return false;
    }
    return name.mHashCode == mFileName.mHashCode || name.mHashCode == mDesiredFileName.mHashCode ||
           AsyncStreamManager::GetSingleton()->IsFileInQueue(name, mStreamBufferID);
}

// The name is taken when the load starts, not when it ends. GetCurrentFileName can therefore name
// a file whose data is still arriving, and the state has to be checked as well.
void Slot::OnSlotStartLoad(StreamBufferId id, void* userData, const char* fileName)
{
    Unsettle();
    mUserData = userData;
    mFileName.mHashCode = FileName(fileName).mHashCode;
    if (mFileLoadCallback)
    {
        mFileLoadCallback->OnSlotStartLoad(id, userData, fileName);
    }
    if (mGlobalCallback)
    {
        mGlobalCallback->OnSlotStartLoad(id, userData, fileName);
    }
}

void Slot::OnStreamLoaded(StreamBufferId id, void* userData, const char* fileName)
{
    Unsettle();
    mUserData = userData;
    mFileName.mHashCode = FileName(fileName).mHashCode;
    // A load that finishes after another file was asked for does not match, so the slot stays in
    // its present state and waits for the newer request. The state is set before the callbacks
    // run, so they see the result and may ask for another file.
    if (mFileName == mDesiredFileName)
    {
        mSlotState = mFileName.mHashCode != 0 ? ssReady : ssEmpty;
    }
    if (mFileLoadCallback)
    {
        mFileLoadCallback->OnStreamLoaded(id, userData, fileName);
    }
    if (mGlobalCallback)
    {
        mGlobalCallback->OnStreamLoaded(id, userData, fileName);
    }
}

// Only the held name is dropped; the state and the wanted name stay. If a ready slot is cleared
// while it still wants its file, the next step moves it to loading, and on to empty when its queue
// entry is gone.
void Slot::OnSlotStartClear(StreamBufferId id, void* userData)
{
    Unsettle();
    mFileName.mHashCode = 0;
    mUserData = userData;
    if (mFileLoadCallback)
    {
        mFileLoadCallback->OnSlotStartClear(id, userData);
    }
    if (mGlobalCallback)
    {
        mGlobalCallback->OnSlotStartClear(id, userData);
    }
}

void Slot::OnSlotCleared(StreamBufferId id, void* userData)
{
    Unsettle();
    mFileName.mHashCode = 0;
    mUserData = userData;
    if (mFileLoadCallback)
    {
        mFileLoadCallback->OnSlotCleared(id, userData);
    }
    if (mGlobalCallback)
    {
        mGlobalCallback->OnSlotCleared(id, userData);
    }
}

void Slot::OnSlotOperationFailed(StreamBufferId id, void* userData, const char* fileName,
                                 StreamSlotError error)
{
    Unsettle();
    mFileName.mHashCode = FileName(fileName).mHashCode;
    mUserData = userData;
    if (mFileLoadCallback)
    {
        mFileLoadCallback->OnSlotOperationFailed(id, userData, fileName, error);
    }
    if (mGlobalCallback)
    {
        mGlobalCallback->OnSlotOperationFailed(id, userData, fileName, error);
    }
    // Ends the request on the same path as a load, so a slot waiting for this file leaves the
    // loading state. Callbacks hear of the failure first and then get OnStreamLoaded for the same
    // name.
    OnStreamLoaded(id, userData, fileName);
}

// ---- the manager -----------------------------------------------------------------------

constinit GlobalSlotManager GlobalSlotManager::s_Manager;

// Works in two passes over the table: the first counts and checks, the second fills in the groups.
// Nothing is allocated for a table that breaks a limit, and mSlotList is set only once both lists
// have memory, so IsInitialised stays false after a failure.
bool GlobalSlotManager::Init(const StreamDefinition* table, int count)
{
    if (mSlotList != nullptr || table == nullptr || count <= 0)
    {
        return false;
    }
    mFrameCount = 0;
    mLastChange = 0;
    s32 slots = 0;
    s32 groups = 0;
    for (int row = 0; row < count; ++row)
    {
        // One main group plus one for each twin with a size. A row of 3 streams with a localised
        // size and no shader size gives 2 groups and 6 slots.
        const s32 twins = 1 + (table[row].mLocalisedStreamSize != 0) + (table[row].mShaderStreamSize != 0);
        // Checked before the cast and the multiplication, so a huge unsigned count cannot turn
        // negative or overflow the product.
        if (table[row].mNumStreams > 127)
        {
            return false;
        }
        slots += twins * static_cast<s32>(table[row].mNumStreams);
        groups += twins;
    }
    // The group records hold slot indices in 8 bits.
    if (slots <= 0 || slots > kMaxSlots || groups > 127)
    {
        return false;
    }
    KESTRA::GlobalAllocator& allocator = KESTRA::GlobalAllocator::GetSingleton();
    Stream* stream = Stream::GetSingleton();
    // The queue comes with the streaming module; start-up may ask for loads
    // before the module runs, so the slots make sure it exists.
    if (!AsyncStreamManager::GetSingleton()->AppInit(&allocator) || !stream->SetStreamBufferNum(slots))
    {
        return false;
    }
    void* slotMemory = AllocNamed(static_cast<u32>(sizeof(Slot) * slots), "GlobalSlotManager::mSlotList");
    void* groupMemory =
        AllocNamed(static_cast<u32>(sizeof(sSlotGroup) * groups), "GlobalSlotManager::mSlotGroupList");
    if (slotMemory == nullptr || groupMemory == nullptr)
    {
        return false;
    }
    mSlotList = static_cast<Slot*>(slotMemory);
    for (s32 i = 0; i < slots; ++i)
    {
        new (&mSlotList[i]) Slot();
    }
    mSlotGroupList = static_cast<sSlotGroup*>(groupMemory);
    std::memset(static_cast<void*>(mSlotGroupList), 0, sizeof(sSlotGroup) * groups);
    mSlotNum = slots;
    mSlotGroupNum = groups;

    s32 firstSlot = 0;
    s32 groupIndex = 0;
    for (int row = 0; row < count; ++row)
    {
        const StreamDefinition& d = table[row];
        const u32 sizes[3] = {d.mStreamSize, d.mLocalisedStreamSize, d.mShaderStreamSize};
        for (s32 subType = eSST_NORMAL; subType <= eSST_SHADER; ++subType)
        {
            // The main group is made even when its size is 0; a twin is made only when it has a
            // size. This must agree with the count of the first pass, or the group list would be
            // filled short or past its end.
            if (subType != eSST_NORMAL && sizes[subType] == 0)
            {
                continue;
            }
            InitSlotGroup(groupIndex, d.mSlotGroupID, static_cast<s32>(d.mNumStreams), d.mGroupBasePriority,
                          sizes[subType], firstSlot, subType);
            firstSlot += static_cast<s32>(d.mNumStreams);
            ++groupIndex;
        }
    }
    // Runs after every slot has had its stream buffer set in InitSlotGroup.
    stream->Init();
    return true;
}

// Slot ids, buffer indices and table positions are the same number here, and groups take
// consecutive runs of it. The twin lookup in GetSlotId depends on that, and on twins having as
// many slots as their main group.
void GlobalSlotManager::InitSlotGroup(s32 groupIndex, SlotGroupId id, s32 count, s32 basePriority,
                                      u32 bufferSize, s32 firstSlot, s32 subType)
{
    sSlotGroup& g = mSlotGroupList[groupIndex];
    g.mSlotGroupID = id;
    g.mSlotGroupManager = nullptr;
    g.mGroupSize = static_cast<s8>(count);
    g.mFirstSlotIndx = static_cast<s8>(firstSlot);
    g.mStreamSubType = static_cast<s8>(subType);
    g.mGroupIndx = static_cast<s8>(groupIndex);
    g.mGroupBasePriority = basePriority;
    g.mLastChange = 0;
    g.mBufferSize = bufferSize;
    // A row may have no streams; asking for at least one pointer avoids a zero-size allocation, so
    // null here means that memory ran out.
    g.mSlotRefList =
        static_cast<Slot**>(AllocNamed(static_cast<u32>(sizeof(Slot*) * static_cast<u32>(count ? count : 1)),
                                       "GlobalSlotManager::mSlotRefList"));
    if (g.mSlotRefList == nullptr)
    {
        // Size 0 keeps every loop over the group away from the null list. The slots themselves are
        // still set up below and can be reached by id.
        g.mGroupSize = 0;
    }
    for (s32 n = 0; n < count; ++n)
    {
        Slot& slot = mSlotList[firstSlot + n];
        SlotId slotId;
        slotId.mSlotIDValue = firstSlot + n;
        StreamBufferId bufferId;
        bufferId.mStreamIndex = slotId.mSlotIDValue;
        Stream::GetSingleton()->SetStreamBuffer(bufferId.mStreamIndex, bufferSize,
                                                static_cast<BufferType>(GetBufferType(subType, id)), &slot);
        slot.SetSlotId(slotId);
        slot.SetStreamBufferId(bufferId);
        slot.SetSlotGroupHandle(&g);
        if (g.mSlotRefList)
        {
            g.mSlotRefList[n] = &slot;
        }
    }
}

bool GlobalSlotManager::IsSettled(const Slot& slot)
{
    return slot.mSlotState != Slot::ssLoading && slot.mFileName.mHashCode == slot.mDesiredFileName.mHashCode;
}

// Slot 70 sets bit 6 of word 1. Comparing the address as well as the id keeps a separate Slot
// object with a valid-looking id from marking a table slot.
void GlobalSlotManager::MarkUnsettled(const Slot& slot)
{
    mSlotsSettled = false;
    // A slot outside the table is never stepped.
    const s32 i = slot.mSlotID.mSlotIDValue;
    if (i >= 0 && i < mSlotNum && &mSlotList[i] == &slot)
    {
        mUnsettled[i >> 6] |= u64{1} << (i & 63);
    }
}

s32 GlobalSlotManager::NextUnsettled(s32 index) const
{
    // Moves on to the first slot of the next word, for example from 5 to 64.
    for (; index < mSlotNum; index = (index | 63) + 1)
    {
        const u64 bits = mUnsettled[index >> 6] >> (index & 63);
        if (bits != 0)
        {
            // The word was shifted down by the start position, so the zero count is an offset from
            // index. From 70, with slot 73 marked, the shift is 6, the count is 3 and the result
            // is 73.
            const s32 next = index + std::countr_zero(bits);
            return next < mSlotNum ? next : mSlotNum;
        }
    }
    return mSlotNum;
}

void GlobalSlotManager::StepSlotsAndManagers()
{
    // Only the slots marked unsettled are stepped, in slot order: a settled
    // slot's step does nothing. The mark is read again for each slot, since a
    // step's notifications may change a later slot.
    const bool settled = mSlotsSettled;
    // A mark set on an earlier slot during this loop waits for the next frame, since the search
    // only moves forward.
    for (s32 i = settled ? mSlotNum : NextUnsettled(0); i < mSlotNum; i = NextUnsettled(i + 1))
    {
        mSlotList[i].Update();
    }
    for (s32 i = 0; mManagedGroups > 0 && i < mSlotGroupNum; ++i)
    {
        iSlotGroupManager* manager = mSlotGroupList[i].mSlotGroupManager;
        if (manager && manager->IsManagerInitialised())
        {
            manager->Update();
        }
    }
    // Both values are needed: a manager's update may have asked for a load after the first was
    // read, and that slot must still be scanned in this frame.
    if (settled && mSlotsSettled)
    {
        return;
    }
    // Busy slots are never settled, so the marked slots hold all of them.
    // quirk: the scan skips a group's size past a busy slot, as the bookkeeping always did.
    s32 scanFrom = 0;
    for (s32 i = NextUnsettled(0); i < mSlotNum; i = NextUnsettled(i + 1))
    {
        Slot& slot = mSlotList[i];
        if (slot.IsBusy())
        {
            if (i >= scanFrom)
            {
                mLastChange = mFrameCount;
                sSlotGroup* g = slot.mSlotGroupHandle;
                // A busy slot 2 in a group of 4 moves scanFrom to 6, so busy slots 3 to 5 stamp no
                // group in this frame.
                g->mLastChange = mFrameCount;
                // A group left empty by a failed allocation still moves the scan on.
                scanFrom = i + (g->mGroupSize > 1 ? g->mGroupSize : 1);
            }
        }
        else if (IsSettled(slot))
        {
            // A slot that is neither busy nor settled, such as one cleared while it still wants a
            // file, keeps its mark and is stepped in the next frame.
            mUnsettled[i >> 6] &= ~(u64{1} << (i & 63));
        }
    }
    mSlotsSettled = mUnsettled[0] == 0 && mUnsettled[1] == 0;
}

Slot* GlobalSlotManager::GetSlotByID(SlotId id) const
{
    if (id.mSlotIDValue < 0 || id.mSlotIDValue >= mSlotNum)
    {
        return nullptr;
    }
    return &mSlotList[id.mSlotIDValue];
}

SlotGroupHandle GlobalSlotManager::GetSlotGroup(SlotGroupId id, StreamSubType subType) const
{
    for (s32 i = 0; i < mSlotGroupNum; ++i)
    {
        if (mSlotGroupList[i].mSlotGroupID == id && mSlotGroupList[i].mStreamSubType == subType)
        {
            return &mSlotGroupList[i];
        }
    }
    return nullptr;
}

SlotGroupHandle GlobalSlotManager::GetSlotGroup(SlotId id) const
{
    const Slot* slot = GetSlotByID(id);
    return slot ? slot->GetSlotGroupHandle() : nullptr;
}

s32 GlobalSlotManager::GetSlotGroupSize(SlotGroupHandle group) const
{
    return group ? group->mGroupSize : 0;
}

s32 GlobalSlotManager::GetSlotGroupBasePriority(SlotGroupHandle group) const
{
    return group ? group->mGroupBasePriority : 0;
}

s32 GlobalSlotManager::GetSlotGroupSubType(SlotGroupHandle group) const
{
    return group ? group->mStreamSubType : static_cast<s32>(eSST_INVALID);
}

SlotGroupId GlobalSlotManager::GetSlotGroupId(SlotGroupHandle group) const
{
    return group ? group->mSlotGroupID : SlotGroupId();
}

Slot* GlobalSlotManager::GetSlotFromGroup(SlotGroupHandle group, s32 index) const
{
    if (group == nullptr || group->mSlotRefList == nullptr || index < 0 || index >= group->mGroupSize)
    {
        return nullptr;
    }
    return group->mSlotRefList[index];
}

SlotId GlobalSlotManager::GetSlotId(StreamBufferId id) const
{
    SlotId result;
    for (s32 i = 0; i < mSlotNum; ++i)
    {
        if (id.mStreamIndex >= 0 && mSlotList[i].GetStreamBufferId().mStreamIndex == id.mStreamIndex)
        {
            result = mSlotList[i].GetSlotId();
            break;
        }
    }
    return result;
}

// Finds the main group of the slot's row, then looks through that group and its twins for the
// sub-type. Asking for the slot's own sub-type gives back the same id.
SlotId GlobalSlotManager::GetSlotId(SlotId id, StreamSubType subType) const
{
    SlotId result;
    const sSlotGroup* own = GetSlotGroup(id);
    if (own == nullptr)
    {
        return result;
    }
    // The twins follow their main group in the list and share its id.
    s32 main = own->mGroupIndx;
    while (main > 0 && mSlotGroupList[main].mStreamSubType != eSST_NORMAL)
    {
        --main;
    }
    for (s32 g = main; g < mSlotGroupNum && mSlotGroupList[g].mSlotGroupID == own->mSlotGroupID; ++g)
    {
        // A second main group means that another row with the same id has begun, and its twins do
        // not belong to this slot.
        if (g != main && mSlotGroupList[g].mStreamSubType == eSST_NORMAL)
        {
            break;
        }
        if (mSlotGroupList[g].mStreamSubType == subType)
        {
            // Keeps the place within the group: if the main group starts at 0 and its localised
            // twin at 3, slot 1 maps to 3 + (1 - 0) = 4.
            result.mSlotIDValue = mSlotGroupList[g].mFirstSlotIndx + (id.mSlotIDValue - own->mFirstSlotIndx);
            break;
        }
    }
    return result;
}

bool GlobalSlotManager::AssignSlotManagerToGroup(SlotGroupHandle group, iSlotGroupManager* manager)
{
    if (group == nullptr)
    {
        return false;
    }
    // Returning early also keeps mManagedGroups from counting the same group twice.
    if (group->mSlotGroupManager == manager)
    {
        return true;
    }
    // The present manager has to go first, and it is refused while it is still initialised. The
    // removal also lowers the count that is raised again below.
    if (group->mSlotGroupManager && !RemoveSlotManagerFromGroup(group, group->mSlotGroupManager))
    {
        return false;
    }
    group->mSlotGroupManager = manager;
    if (manager)
    {
        ++mManagedGroups;
    }
    for (s32 i = 0; i < group->mGroupSize; ++i)
    {
        // Replaces any callback set on the slots through SlotLoad. A null manager clears them.
        group->mSlotRefList[i]->SetLoadCallback(manager);
    }
    return true;
}

bool GlobalSlotManager::RemoveSlotManagerFromGroup(SlotGroupHandle group, iSlotGroupManager* manager)
{
    if (group == nullptr || manager == nullptr)
    {
        return true;
    }
    iSlotGroupManager* assigned = group->mSlotGroupManager;
    if (assigned && assigned->IsManagerInitialised())
    {
        return false;
    }
    // A removed manager is told nothing more: it may be gone soon after.
    for (s32 i = 0; assigned && i < group->mGroupSize; ++i)
    {
        // A callback that someone else has put on the slot since then is left alone.
        if (group->mSlotRefList[i]->mFileLoadCallback == assigned)
        {
            group->mSlotRefList[i]->mFileLoadCallback = nullptr;
        }
    }
    if (assigned)
    {
        --mManagedGroups;
    }
    group->mSlotGroupManager = nullptr;
    return true;
}

s32 GlobalSlotManager::GetBufferType(s32, SlotGroupId id) const
{
    // InitSlotGroup asks this once for each slot, so SelectScatterBuffer affects the slots'
    // buffers only when it is called before Init. Group id 0 is always given the main type.
    return id.mGroupID != 0 && id == mScatterBufferId ? BUFFERTYPE_SCATTER : BUFFERTYPE_MAIN;
}

// ---- requests ---------------------------------------------------------------------------

bool SlotLoad(SlotId slotId, const char* fileName, void* userData, cStreamCBs* callbacks)
{
    GlobalSlotManager* manager = GlobalSlotManager::It();
    Slot* slot = manager->GetSlotByID(slotId);
    if (slot == nullptr)
    {
        return false;
    }
    const SlotGroupHandle group = slot->GetSlotGroupHandle();
    const s32 priority = manager->GetSlotGroupBasePriority(group);
    // Set before LoadFile, which may call back at once when the file is already held. Null keeps
    // the callback that the slot has.
    if (callbacks)
    {
        slot->SetLoadCallback(callbacks);
    }
    const FileName name(fileName);
    const s32 subType = group ? static_cast<s32>(group->mStreamSubType) : static_cast<s32>(eSST_INVALID);
    const u32 groupId = group ? group->mSlotGroupID.mGroupID : 0;
    Trace::Line(Trace::kStreams, "SlotLoad \"%s\" slot %d group 0x%08X sub-type %d priority %d",
                fileName ? fileName : "", slotId.mSlotIDValue, groupId, subType, priority);
    LogRequest(*slot, name, subType, groupId, priority);
    return slot->LoadFile(name, priority, userData) != 0;
}

void SlotUnload(SlotId slotId)
{
    if (Slot* slot = GlobalSlotManager::It()->GetSlotByID(slotId))
    {
        slot->Reset(nullptr);
    }
}

u32 GetSlotLoadRequestCount()
{
    return s_RequestCount;
}

const SlotLoadRequest* GetSlotLoadRequest(u32 index)
{
    // With 20 requests made, indices 4 to 19 are still kept: 20 - 4 is 16 and passes, 20 - 3 is 17
    // and gives null.
    if (index >= s_RequestCount || s_RequestCount - index > kRequestLogSize)
    {
        return nullptr;
    }
    return &s_Requests[index % kRequestLogSize];
}

} // namespace VOQ
