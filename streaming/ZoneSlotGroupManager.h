// The zone slot group manager: maps the zones a zone policy manager wants onto
// the slots of the zone group.
//
// Each slot has a desired entry (a zone and its priority) that the policies set
// every frame. Each slot manager update places the entries: a zone already held
// by a slot stays there, one whose file is on its way to a slot goes to that
// slot, and otherwise the least recently requested slot is recycled. A zone is
// loaded from the stream named by GenerateStreamNameForZone (the zone's name
// unless a derived manager says otherwise) with the zone as the slot's user
// data; a zone whose name comes out empty is not loaded. While a movie context
// is set, slots 0 and 1 are the movie's: no zone is placed on or refreshed in
// them. A zone bundle's "ZDFR" asset is the visibility level, made current by
// the level handler this manager registers. Main thread only.
#pragma once

#include "streaming/PloskAssetHandler.h"
#include "streaming/SlotGroupManager.h"
#include "streaming/ZoneVisibility.h"

namespace VOQ
{

// The "ZDFR" handler: the visibility level, relocated in place and made
// current while the asset is loaded.
class LevelHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    // False when the visibility system refuses the data.
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

class ZoneSlotGroupManager : public iSlotGroupManager
{
public:
    struct DesiredZone
    {
        const Visibility::Zone* mDesiredZone;
        s32 mPriority;
        s32 mAssignedSlot; // slot of the group; -1 none
    };

    explicit ZoneSlotGroupManager(SlotGroupId id) : iSlotGroupManager(id, eSST_NORMAL) {}
    ~ZoneSlotGroupManager() override;

    bool Init() override;
    bool UnInit() override;
    void Flush() override;
    void Reset(void* userData) override;
    // Every request to a slot of the group passes here (the base rule).
    void SetSlot(s32 index, const FileName& name, s32 priority, void* userData) override;
    void ClearSlot(FileNameHash, void*) override {}
    using iSlotGroupManager::FindSlotIndx;
    using iSlotGroupManager::ReloadSlot;
    bool IsSlotBusy(s32 index) const override;
    bool IsBusy() const override;
    void Update() override;

    virtual void ClearSlot(const Visibility::Zone* zone);
    virtual void ReloadSlot(s32 index);
    virtual void GenerateStreamNameForZone(char* buffer, s32 size, const Visibility::Zone* zone);
    // No shadow-zone streams exist: always an empty name.
    virtual void GenerateStreamNameForShadowZone(char* buffer, s32 size, const Visibility::Zone* zone);
    // The slot loads the file directly, with no user data.
    virtual void SetSlot(s32 index, const FileName& name, s32 priority);

    // Entry i wants the zone (null: none) at that priority; a change of either
    // clears the entry's placement. Nothing outside the slots.
    void SetSlot(s32 index, const Visibility::Zone* zone, s32 priority);
    // The entry of the zone; -1 when none (also for no zone).
    s32 FindSlotIndx(const Visibility::Zone* zone) const;
    // A slot that is not loading holds the zone; strict: the zone is also wanted.
    bool IsZoneResident(const Visibility::Zone* zone, bool strict) const;
    // The cells of every zone held by a slot that is not loading; empty without
    // a current level.
    Visibility::CellMask GetResidentCells() const;
    bool IsSlotFMVLocked(s32 index) const { return mFMVContext != nullptr && (index == 0 || index == 1); }
    void SetFMVContext(void* context) { mFMVContext = context; }
    void* GetFMVContext() const { return mFMVContext; }
    const DesiredZone* GetDesiredZone(s32 index) const;

protected:
    // False when the entry cannot load (no slot, no zone, a movie slot, an empty name).
    bool LoadZone(DesiredZone& entry);

    LevelHandler* mpLevelHandler = nullptr;
    DesiredZone* mDesiredZoneList = nullptr;
    s32 mDesiredZoneNum = 0;
    bool mPause = false;
    s32 mLockRefCount = 0;
    void* mFMVContext = nullptr;

private:
    static constexpr s32 kMaxSlots = 128;

    void FreeList();
    void EmptyList();

    // The zone each slot was last asked to load (its wanted user data).
    const void* mRequestedZone[kMaxSlots] = {};
};

} // namespace VOQ
