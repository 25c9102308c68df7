// Slot group managers: what stands between a policy manager and the physical
// slots of one slot group.
//
// The plain manager maps request n to slot n. The virtual manager keeps a list
// of wanted files (virtual slots) and places them on the physical slots each
// frame, so that a file already in some slot stays there and otherwise the
// least recently requested slot is recycled. A manager, once initialised, is
// the group's manager and receives all of its slots' notifications.
// Main thread only.
#pragma once

#include "streaming/GlobalSlotManager.h"

namespace VOQ
{

// Passed as a priority: use the default one.
inline constexpr s32 kDefaultPriority = static_cast<s32>(0x80000000u);
inline constexpr s32 kUnloadPriority = 0x7FFFFFFF;

class iSlotGroupManager : public cStreamCBs
{
public:
    iSlotGroupManager(SlotGroupId id, StreamSubType subType) : mSlotGroupID(id), mSlotGroupSubType(subType) {}

    void OnStreamLoaded(StreamBufferId, void*, const char*) override {}

    virtual ~iSlotGroupManager() { UnInitBase(); }
    virtual bool Init();
    virtual bool UnInit();
    // Unloads every slot not asked to load during the last 5 frames.
    virtual void Flush();
    virtual bool IsManagerInitialised() const { return mSlotGroupHandle != nullptr; }
    virtual void Reset(void* userData);
    virtual void SetSlot(s32 index, const FileName& name, s32 priority, void* userData);
    virtual void ReloadSlot(s32, void*) {}
    virtual void ClearSlot(FileNameHash name, void* userData);
    virtual s32 GetSlotNum() const { return GetSlotGroupSize(); }
    virtual Slot* GetSlot(s32 index) const;
    virtual s32 GetSlotFilePriority(s32 index) const;
    virtual bool IsFileReady(FileNameHash name) const;
    virtual bool IsFileNeeded(FileNameHash name) const;
    virtual bool IsSlotAssociatedWithFile(s32 index, FileNameHash name) const;
    virtual s32 FindSlotIndx(FileNameHash name) const;
    virtual bool IsBusy() const;
    virtual bool IsSlotBusy(s32 index) const;
    virtual void Update() {}

    s32 GetSlotGroupSize() const;
    Slot* GetSlotByGroupIndx(s32 index) const;
    SlotGroupId GetSlotGroupId() const { return mSlotGroupID; }
    s32 GetSlotGroupBasePriority() const;
    SlotGroupHandle GetSlotGroupHandle() const { return mSlotGroupHandle; }

protected:
    SlotGroupId mSlotGroupID;
    StreamSubType mSlotGroupSubType;
    SlotGroupHandle mSlotGroupHandle = nullptr;

private:
    void UnInitBase();
};

class VirtualSlotGroupManager : public iSlotGroupManager
{
public:
    struct sVirtualSlot
    {
        bool mSlotChanged;
        FileName mDesiredFileName;
        s32 mDesiredPriority;
        void* mDesiredUserData;
        s32 mPhysicalSlot; // index in the group; -1 none
    };

    explicit VirtualSlotGroupManager(SlotGroupId id) : iSlotGroupManager(id, eSST_NORMAL) {}
    ~VirtualSlotGroupManager() override;

    bool Init() override;
    bool UnInit() override;
    void Reset(void* userData) override;
    void SetSlot(s32 index, const FileName& name, s32 priority, void* userData) override;
    void ClearSlot(FileNameHash name, void* userData) override;
    s32 GetSlotFilePriority(s32 index) const override;
    bool IsFileNeeded(FileNameHash name) const override;
    bool IsSlotAssociatedWithFile(s32 index, FileNameHash name) const override;
    s32 FindSlotIndx(FileNameHash name) const override;
    bool IsSlotBusy(s32 index) const override;
    void Update() override;
    // Loads into physical slot `slot` of the group.
    virtual void LoadFile(s32 slot, const FileName& name, s32 priority, void* userData);

    const sVirtualSlot* GetVirtualSlot(s32 index) const;

private:
    void EmptyVirtualSlot(sVirtualSlot& v);
    void FreeList();

    sVirtualSlot* mVirtualSlotList = nullptr;
    s32 mVirtualSlotNum = 0;
};

} // namespace VOQ
