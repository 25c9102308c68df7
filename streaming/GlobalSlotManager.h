// The stream slots: fixed memory slots that stream bundles are loaded into,
// arranged in slot groups (one per purpose, with localised and shader twins).
//
// The table of groups is given once at start-up (Init); the slot list, the group
// list, each group's slot references and the slots' stream buffers are
// allocated then and never again. Slot n owns stream buffer n. A slot turns
// its requests into stream queue entries and follows them: empty, loading,
// ready. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/StreamNames.h"

namespace VOQ
{

enum StreamSlotError : s32
{
    sseNoError = 0,
    sseFileNotFound = 1,
};

// Told of a slot's events.
class cStreamCBs
{
public:
    virtual void OnStreamLoaded(StreamBufferId id, void* userData, const char* fileName) = 0;
    virtual void OnSlotStartLoad(StreamBufferId, void*, const char*) {}
    virtual void OnSlotCleared(StreamBufferId, void*) {}
    virtual void OnSlotStartClear(StreamBufferId, void*) {}
    virtual void OnSlotOperationCanceled(StreamBufferId, void*, const char*) {}
    virtual void OnSlotOperationFailed(StreamBufferId, void*, const char*, StreamSlotError) {}

protected:
    ~cStreamCBs() = default;
};

// One row of the group table.
struct StreamDefinition
{
    SlotGroupId mSlotGroupID;
    s32 mGroupBasePriority;
    u32 mStreamSize;
    u32 mNumStreams;
    u32 mLocalisedStreamSize; // 0: no localised twin
    u32 mShaderStreamSize;    // 0: no shader twin
};

class GlobalSlotManager;
class iSlotGroupManager;
struct sSlotGroup;
using SlotGroupHandle = sSlotGroup*;

class Slot final : public cStreamCBs
{
public:
    enum eSlotState : s32
    {
        ssEmpty = 0,
        ssReady = 1,
        ssLoading = 2,
    };

    // Asks the slot to hold the file; the queue entry id (0: not accepted, or
    // nothing to ask: the empty name of an empty slot). A file the slot holds
    // answers the id of the request that loaded it.
    s32 LoadFile(const FileName& name, s32 priority, void* userData);
    s32 ForceLoadFile(const FileName& name, s32 priority, void* userData);
    // An unload request at the highest priority; 0 for an empty slot.
    s32 Reset(void* userData);
    void Update();

    void OnStreamLoaded(StreamBufferId id, void* userData, const char* fileName) override;
    void OnSlotStartLoad(StreamBufferId id, void* userData, const char* fileName) override;
    void OnSlotCleared(StreamBufferId id, void* userData) override;
    void OnSlotStartClear(StreamBufferId id, void* userData) override;
    void OnSlotOperationFailed(StreamBufferId id, void* userData, const char* fileName,
                               StreamSlotError error) override;

    bool IsBusy() const { return mSlotState == ssLoading; }
    bool IsEmpty() const { return mSlotState == ssEmpty; }
    // The file is held, wanted or queued for this slot's buffer.
    bool IsSlotAssociatedWithFile(FileNameHash name) const;
    void SetLoadCallback(cStreamCBs* callbacks) { mFileLoadCallback = callbacks; }
    void SetGlobalCallback(cStreamCBs* callbacks) { mGlobalCallback = callbacks; }
    void UpdateTimestamp();
    SlotId GetSlotId() const { return mSlotID; }
    void SetSlotId(SlotId id) { mSlotID = id; }
    void SetStreamBufferId(StreamBufferId id) { mStreamBufferID = id; }
    StreamBufferId GetStreamBufferId() const { return mStreamBufferID; }
    SlotGroupHandle GetSlotGroupHandle() const { return mSlotGroupHandle; }
    void SetSlotGroupHandle(SlotGroupHandle group) { mSlotGroupHandle = group; }
    void* GetUserData() const { return mUserData; }
    const FileNameHash& GetCurrentFileName() const { return mFileName; }
    const FileNameHash& GetDesiredFileName() const { return mDesiredFileName; }
    s32 GetDesiredFilePriority() const { return mDesiredFilePriority; }
    u32 GetTimeStamp() const { return mTimeStamp; }
    eSlotState GetState() const { return mSlotState; }

private:
    friend class GlobalSlotManager;

    // Every change to the slot's state or files passes here: the manager's
    // update steps the slot again.
    void Unsettle();

    eSlotState mSlotState = ssEmpty;
    SlotId mSlotID;
    StreamBufferId mStreamBufferID;
    SlotGroupHandle mSlotGroupHandle = nullptr;
    FileNameHash mFileName;
    FileNameHash mDesiredFileName;
    cStreamCBs* mFileLoadCallback = nullptr;
    cStreamCBs* mGlobalCallback = nullptr;
    u32 mTimeStamp = 0;
    void* mUserData = nullptr;
    void* mDesiredUserData = nullptr;
    s32 mDesiredFileID = 0;
    s32 mDesiredFilePriority = 0;
};

struct sSlotGroup
{
    SlotGroupId mSlotGroupID;
    iSlotGroupManager* mSlotGroupManager;
    s8 mGroupSize;
    s8 mFirstSlotIndx;
    s8 mStreamSubType;
    s8 mGroupIndx;
    Slot** mSlotRefList;
    s32 mGroupBasePriority;
    u32 mLastChange;
    u32 mBufferSize; // bytes of each slot buffer
};

class GlobalSlotManager
{
public:
    static GlobalSlotManager* It() { return &s_Manager; }

    // Builds the groups, slots and stream buffers of the table (and the stream
    // queue when it does not exist yet). False when it was built already, the
    // table is empty or holds more than 127 slots, or memory runs out.
    virtual bool Init(const StreamDefinition* table, int count);
    // One frame: the slots' and the managers' steps, then the busy scan. Settled
    // slots without a manager have nothing to step.
    void Update()
    {
        ++mFrameCount;
        if (!mSlotsSettled || mManagedGroups != 0)
        {
            StepSlotsAndManagers();
        }
    }

    Slot* GetSlotByID(SlotId id) const;
    // The first group with that id and sub-type; null when none.
    SlotGroupHandle GetSlotGroup(SlotGroupId id, StreamSubType subType) const;
    SlotGroupHandle GetSlotGroup(SlotId id) const;
    s32 GetSlotGroupSize(SlotGroupHandle group) const;
    s32 GetSlotGroupBasePriority(SlotGroupHandle group) const;
    s32 GetSlotGroupSubType(SlotGroupHandle group) const;
    SlotGroupId GetSlotGroupId(SlotGroupHandle group) const;
    // Null for a null handle or an index outside the group.
    Slot* GetSlotFromGroup(SlotGroupHandle group, s32 index) const;
    // The slot owning the buffer; -1 when none.
    SlotId GetSlotId(StreamBufferId id) const;
    // The slot at the same place in the twin group of that sub-type; -1 when none.
    SlotId GetSlotId(SlotId id, StreamSubType subType) const;

    bool AssignSlotManagerToGroup(SlotGroupHandle group, iSlotGroupManager* manager);
    bool RemoveSlotManagerFromGroup(SlotGroupHandle group, iSlotGroupManager* manager);

    void SelectScatterBuffer(SlotGroupId id) { mScatterBufferId = id; }
    s32 GetBufferType(s32 subType, SlotGroupId id) const;

    u32 GetFrameCount() const { return mFrameCount; }
    u32 GetLastChange() const { return mLastChange; }
    s32 GetSlotCount() const { return mSlotNum; }
    s32 GetSlotGroupCount() const { return mSlotGroupNum; }
    bool IsInitialised() const { return mSlotList != nullptr; }

protected:
    GlobalSlotManager() = default;
    virtual ~GlobalSlotManager() = default;

private:
    friend class Slot;

    void InitSlotGroup(s32 groupIndex, SlotGroupId id, s32 count, s32 basePriority, u32 bufferSize,
                       s32 firstSlot, s32 subType);
    void StepSlotsAndManagers();
    // Empty, or ready with the file it was asked for: its step does nothing.
    [[nodiscard]] static bool IsSettled(const Slot& slot);
    // A slot of the table changed: it is stepped and scanned again.
    void MarkUnsettled(const Slot& slot);
    // The first slot from index on marked unsettled; mSlotNum when none.
    [[nodiscard]] s32 NextUnsettled(s32 index) const;

    static constexpr s32 kMaxSlots = 127;
    static GlobalSlotManager s_Manager;

    // True while every slot is settled and none has changed since: stepping
    // the slots and scanning them for busy ones would do nothing.
    bool mSlotsSettled = false;
    // A bit per slot changed or not settled since the last step; every other
    // slot is settled, so its step and its scan would do nothing.
    u64 mUnsettled[2] = {0, 0};
    static_assert(kMaxSlots <= 128, "a bit per slot");
    // Groups with a manager (the update visits the groups only when one has).
    s32 mManagedGroups = 0;
    u32 mFrameCount = 0;
    u32 mLastChange = 0;
    s32 mSlotNum = 0;
    Slot* mSlotList = nullptr;
    s32 mSlotGroupNum = 0;
    sSlotGroup* mSlotGroupList = nullptr;
    SlotGroupId mScatterBufferId;
};

// Asks a slot to hold a file at its group's base priority; true when accepted.
bool SlotLoad(SlotId slot, const char* fileName, void* userData, cStreamCBs* callbacks);
// Unloads the slot at the highest priority; nothing for a slot outside the table.
void SlotUnload(SlotId slot);

// The requests made through SlotLoad so far (the last kRequestLogSize kept), for
// diagnostics and tests.
struct SlotLoadRequest
{
    s32 mSlot;
    u32 mGroup;
    s32 mSubType;
    s32 mPriority;
    char mFileName[FileName::kSize];
};
inline constexpr u32 kRequestLogSize = 16;
u32 GetSlotLoadRequestCount();
const SlotLoadRequest* GetSlotLoadRequest(u32 index);

} // namespace VOQ
