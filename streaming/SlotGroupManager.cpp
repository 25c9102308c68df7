/*
 * Turns requests for files into loads on the physical slots of one group, which it reaches through
 * the global slot manager. In the plain manager an index goes straight to a slot. In the virtual
 * one SetSlot records a wish, and a later Update matches the wishes with the slots and issues the
 * loads. Both lean on the group handle fetched by Init, where null means not initialised, so Init
 * has to come first. The list of wishes takes its length from the group's size at Init and lasts
 * until UnInit or destruction.
 */
#include "streaming/SlotGroupManager.h"

#include <new>

#include "foundation/memory/GlobalAllocator.h"

namespace VOQ
{
namespace
{
GlobalSlotManager* Slots()
{
    return GlobalSlotManager::It();
}
} // namespace

// ---- the plain manager ----------------------------------------------------------------------

bool iSlotGroupManager::Init()
{
    mSlotGroupHandle = Slots()->GetSlotGroup(mSlotGroupID, mSlotGroupSubType);
    if (mSlotGroupHandle == nullptr)
    {
        return false;
    }
    return Slots()->AssignSlotManagerToGroup(mSlotGroupHandle, this);
}

// Not virtual, so UnInit and the destructor run the same detaching code. After UnInit the
// destructor finds a null handle and does nothing.
void iSlotGroupManager::UnInitBase()
{
    SlotGroupHandle group = mSlotGroupHandle;
    // Cleared before the group is told, so a call back into this manager during the removal
    // already sees it as uninitialised.
    mSlotGroupHandle = nullptr;
    if (group)
    {
        (void)Slots()->RemoveSlotManagerFromGroup(group, this);
    }
}

bool iSlotGroupManager::UnInit()
{
    UnInitBase();
    return true;
}

s32 iSlotGroupManager::GetSlotGroupSize() const
{
    return Slots()->GetSlotGroupSize(mSlotGroupHandle);
}

Slot* iSlotGroupManager::GetSlotByGroupIndx(s32 index) const
{
    return Slots()->GetSlotFromGroup(mSlotGroupHandle, index);
}

s32 iSlotGroupManager::GetSlotGroupBasePriority() const
{
    return Slots()->GetSlotGroupBasePriority(mSlotGroupHandle);
}

Slot* iSlotGroupManager::GetSlot(s32 index) const
{
    return GetSlotByGroupIndx(index);
}

void iSlotGroupManager::Flush()
{
    const u32 now = Slots()->GetFrameCount();
    for (s32 i = 0; i < GetSlotGroupSize(); ++i)
    {
        Slot* slot = GetSlotByGroupIndx(i);
        // Unsigned subtraction keeps the age right when the frame counter wraps: stamp 0xFFFFFFFE
        // and frame 4 give 6. A slot stamped at frame 100 is kept at 105 and emptied at 106.
        if (now - slot->GetTimeStamp() > 5)
        {
            // Unloading is a load request for a default-constructed name, at the priority reserved
            // for it.
            slot->LoadFile(FileName(), kUnloadPriority, nullptr);
        }
    }
}

void iSlotGroupManager::Reset(void* userData)
{
    // The handle is tested again before each slot, so the loop ends if resetting a slot
    // uninitialises the manager.
    for (s32 i = 0; IsManagerInitialised() && i < GetSlotGroupSize(); ++i)
    {
        GetSlotByGroupIndx(i)->Reset(userData);
    }
}

void iSlotGroupManager::SetSlot(s32 index, const FileName& name, s32 priority, void* userData)
{
    Slot* slot = IsManagerInitialised() ? GetSlotByGroupIndx(index) : nullptr;
    if (slot == nullptr)
    {
        return;
    }
    // kDefaultPriority is a marker, not a real priority; it must be swapped for the group's base
    // priority before it reaches the slot.
    slot->LoadFile(name, priority == kDefaultPriority ? GetSlotGroupBasePriority() : priority, userData);
}

void iSlotGroupManager::ClearSlot(FileNameHash name, void* userData)
{
    // No early exit: several slots may be associated with the same file, and each of them is
    // reset.
    for (s32 i = 0; IsManagerInitialised() && i < GetSlotGroupSize(); ++i)
    {
        Slot* slot = GetSlotByGroupIndx(i);
        if (slot->IsSlotAssociatedWithFile(name))
        {
            slot->Reset(userData);
        }
    }
}

s32 iSlotGroupManager::GetSlotFilePriority(s32 index) const
{
    const Slot* slot = GetSlotByGroupIndx(index);
    // A missing slot gives -1 here, but 0 in the virtual manager's override.
    return slot ? slot->GetDesiredFilePriority() : -1;
}

bool iSlotGroupManager::IsFileReady(FileNameHash name) const
{
    for (s32 i = 0; IsManagerInitialised() && i < GetSlotGroupSize(); ++i)
    {
        const Slot* slot = GetSlotByGroupIndx(i);
        // A slot that has the file but is not ready does not end the search, since a later slot
        // may have it ready.
        if (slot->GetState() == Slot::ssReady && slot->IsSlotAssociatedWithFile(name))
        {
            return true;
        }
    }
    return false;
}

bool iSlotGroupManager::IsFileNeeded(FileNameHash name) const
{
    // FindSlotIndx answers 0 for an uninitialised manager, so the index alone would read as found;
    // the second test corrects that.
    return FindSlotIndx(name) >= 0 && IsManagerInitialised();
}

bool iSlotGroupManager::IsSlotAssociatedWithFile(s32 index, FileNameHash name) const
{
    const Slot* slot = GetSlotByGroupIndx(index);
    return slot && slot->IsSlotAssociatedWithFile(name);
}

s32 iSlotGroupManager::FindSlotIndx(FileNameHash name) const
{
    if (!IsManagerInitialised())
    {
        // 0 is also a valid index, so a caller has to check IsManagerInitialised before relying on
        // it.
        return 0;
    }
    for (s32 i = 0; i < GetSlotGroupSize(); ++i)
    {
        if (GetSlotByGroupIndx(i)->IsSlotAssociatedWithFile(name))
        {
            return i;
        }
    }
    return -1;
}

bool iSlotGroupManager::IsBusy() const
{
    for (s32 i = 0; i < GetSlotNum(); ++i)
    {
        // A virtual call: in the virtual manager this loop asks about wishes, not physical slots.
        if (IsSlotBusy(i))
        {
            return true;
        }
    }
    return false;
}

bool iSlotGroupManager::IsSlotBusy(s32 index) const
{
    const Slot* slot = IsManagerInitialised() ? GetSlotByGroupIndx(index) : nullptr;
    return slot && slot->IsBusy();
}

// ---- the virtual manager ----------------------------------------------------------------------

VirtualSlotGroupManager::~VirtualSlotGroupManager()
{
    FreeList();
}

// Pointer and count are cleared together, so loops over the list run zero times afterwards and a
// second call does nothing.
void VirtualSlotGroupManager::FreeList()
{
    if (mVirtualSlotList)
    {
        KESTRA::GlobalAllocator::GetSingleton().Free(
            mVirtualSlotList, static_cast<u32>(sizeof(sVirtualSlot) * mVirtualSlotNum));
        mVirtualSlotList = nullptr;
        mVirtualSlotNum = 0;
    }
}

bool VirtualSlotGroupManager::Init()
{
    if (!iSlotGroupManager::Init())
    {
        return false;
    }
    // A repeated Init without UnInit keeps the existing list and the wishes in it.
    if (mVirtualSlotList == nullptr)
    {
        const s32 count = GetSlotGroupSize();
        // An empty group still asks for one entry, so a null result can be read as failure and not
        // as the answer to a zero-byte request.
        void* memory = KESTRA::GlobalAllocator::GetSingleton().Alloc(
            static_cast<u32>(sizeof(sVirtualSlot) * (count ? count : 1)),
            "VirtualSlotGroupManager::mVirtualSlotList", 0);
        // The base Init has already attached this manager to the group, so a failure here has to
        // detach it again.
        if (memory == nullptr)
        {
            (void)iSlotGroupManager::UnInit();
            return false;
        }
        mVirtualSlotList = static_cast<sVirtualSlot*>(memory);
        mVirtualSlotNum = count;
        for (s32 i = 0; i < count; ++i)
        {
            new (&mVirtualSlotList[i]) sVirtualSlot{false, FileName(), 0, nullptr, -1};
        }
    }
    return true;
}

bool VirtualSlotGroupManager::UnInit()
{
    FreeList();
    return iSlotGroupManager::UnInit();
}

const VirtualSlotGroupManager::sVirtualSlot* VirtualSlotGroupManager::GetVirtualSlot(s32 index) const
{
    return mVirtualSlotList && index >= 0 && index < mVirtualSlotNum ? &mVirtualSlotList[index] : nullptr;
}

// Leaves mSlotChanged false, so emptying an entry does not make Update place anything. The
// physical slots are the caller's concern: Reset and ClearSlot run the base version first.
void VirtualSlotGroupManager::EmptyVirtualSlot(sVirtualSlot& v)
{
    v.mSlotChanged = false;
    v.mDesiredFileName = FileName();
    v.mDesiredPriority = 0;
    v.mDesiredUserData = nullptr;
    v.mPhysicalSlot = -1;
}

void VirtualSlotGroupManager::Reset(void* userData)
{
    iSlotGroupManager::Reset(userData);
    for (s32 i = 0; i < mVirtualSlotNum; ++i)
    {
        EmptyVirtualSlot(mVirtualSlotList[i]);
    }
}

void VirtualSlotGroupManager::ClearSlot(FileNameHash name, void* userData)
{
    iSlotGroupManager::ClearSlot(name, userData);
    for (s32 i = 0; i < mVirtualSlotNum; ++i)
    {
        if (mVirtualSlotList[i].mDesiredFileName.mHashCode == name.mHashCode)
        {
            EmptyVirtualSlot(mVirtualSlotList[i]);
        }
    }
}

void VirtualSlotGroupManager::SetSlot(s32 index, const FileName& name, s32 priority, void* userData)
{
    if (!IsManagerInitialised() || index < 0 || index >= mVirtualSlotNum)
    {
        return;
    }
    sVirtualSlot& v = mVirtualSlotList[index];
    // The priority is compared and stored as given, kDefaultPriority included; LoadFile resolves
    // it when the load is issued.
    const bool changed = v.mDesiredFileName.mHashCode != name.mHashCode || v.mDesiredPriority != priority ||
                         v.mDesiredUserData != userData;
    if (changed)
    {
        v.mDesiredFileName = name;
        v.mDesiredPriority = priority;
        v.mDesiredUserData = userData;
        v.mSlotChanged = true;
        v.mPhysicalSlot = -1;
        return;
    }
    if (Slot* slot = v.mPhysicalSlot >= 0 ? GetSlot(v.mPhysicalSlot) : nullptr)
    {
        if (slot->GetDesiredFileName().mHashCode == name.mHashCode)
        {
            // Repeating an unchanged wish refreshes the slot's stamp, which Flush and the choice
            // of the oldest slot in Update go by.
            slot->UpdateTimestamp();
        }
        else
        {
            // The slot has since been given another file, so the wish is marked again for the next
            // Update to find it a new place.
            v.mSlotChanged = true;
            v.mPhysicalSlot = -1;
        }
    }
}

s32 VirtualSlotGroupManager::GetSlotFilePriority(s32 index) const
{
    const sVirtualSlot* v = GetVirtualSlot(index);
    return v ? v->mDesiredPriority : 0;
}

s32 VirtualSlotGroupManager::FindSlotIndx(FileNameHash name) const
{
    for (s32 i = 0; i < mVirtualSlotNum; ++i)
    {
        // Hash 0 marks an entry without a wish, so searching for it must not match the empty
        // entries.
        if (name.mHashCode != 0 && mVirtualSlotList[i].mDesiredFileName.mHashCode == name.mHashCode)
        {
            return i;
        }
    }
    return -1;
}

bool VirtualSlotGroupManager::IsFileNeeded(FileNameHash name) const
{
    return FindSlotIndx(name) >= 0;
}

bool VirtualSlotGroupManager::IsSlotAssociatedWithFile(s32 index, FileNameHash name) const
{
    const sVirtualSlot* v = GetVirtualSlot(index);
    return v && name.mHashCode != 0 && v->mDesiredFileName.mHashCode == name.mHashCode;
}

bool VirtualSlotGroupManager::IsSlotBusy(s32 index) const
{
    const sVirtualSlot* v = GetVirtualSlot(index);
    if (v == nullptr)
    {
        return false;
    }
    const Slot* slot = v->mPhysicalSlot >= 0 ? GetSlot(v->mPhysicalSlot) : nullptr;
    // A wish still waiting for Update counts as busy although no slot is working on it yet.
    return v->mSlotChanged || (slot && slot->IsBusy());
}

void VirtualSlotGroupManager::LoadFile(s32 slot, const FileName& name, s32 priority, void* userData)
{
    if (Slot* physical = GetSlot(slot))
    {
        physical->LoadFile(name, priority == kDefaultPriority ? GetSlotGroupBasePriority() : priority,
                           userData);
    }
}

// One changed wish makes Update place all of them anew. Files already in a slot are matched first;
// otherwise the second pass could recycle a slot whose file a later wish still needs.
void VirtualSlotGroupManager::Update()
{
    bool anyChanged = false;
    for (s32 i = 0; i < mVirtualSlotNum; ++i)
    {
        anyChanged = anyChanged || mVirtualSlotList[i].mSlotChanged;
    }
    if (!anyChanged)
    {
        return;
    }
    for (s32 i = 0; i < mVirtualSlotNum; ++i)
    {
        mVirtualSlotList[i].mPhysicalSlot = -1;
        // Cleared before any load is issued, so a wish changed from inside a load stays marked for
        // the next Update.
        mVirtualSlotList[i].mSlotChanged = false;
    }
    const u32 frame = Slots()->GetFrameCount();
    const s32 physicalNum = GetSlotGroupSize();

    // Keep what is already there.
    for (s32 i = 0; i < mVirtualSlotNum; ++i)
    {
        sVirtualSlot& v = mVirtualSlotList[i];
        if (v.mDesiredFileName.mHashCode == 0)
        {
            continue;
        }
        for (s32 p = 0; p < physicalNum; ++p)
        {
            Slot* slot = GetSlot(p);
            // Nothing reserves a slot, so two wishes for the same file end up sharing one.
            if (slot->GetCurrentFileName().mHashCode == v.mDesiredFileName.mHashCode)
            {
                v.mPhysicalSlot = p;
                if (slot->GetTimeStamp() < frame)
                {
                    LoadFile(p, v.mDesiredFileName, v.mDesiredPriority, v.mDesiredUserData);
                }
                break;
            }
        }
    }
    // Place the rest: on a slot that has the file on its way, else the least
    // recently requested one.
    for (s32 i = 0; i < mVirtualSlotNum; ++i)
    {
        sVirtualSlot& v = mVirtualSlotList[i];
        if (v.mDesiredFileName.mHashCode == 0 || v.mPhysicalSlot >= 0)
        {
            continue;
        }
        s32 oldest = -1;
        for (s32 p = 0; p < physicalNum; ++p)
        {
            Slot* slot = GetSlot(p);
            if (slot->IsSlotAssociatedWithFile(v.mDesiredFileName))
            {
                v.mPhysicalSlot = p;
                break;
            }
            // Slots stamped this frame are not recycled, and on a tie the lower index wins. At
            // frame 100 with stamps 97, 100 and 95, slot 0 is the first candidate, slot 1 is
            // passed over and slot 2 is taken.
            if (slot->GetTimeStamp() < frame &&
                (oldest < 0 || slot->GetTimeStamp() < GetSlot(oldest)->GetTimeStamp()))
            {
                oldest = p;
            }
        }
        if (v.mPhysicalSlot < 0)
        {
            // quirk: with every slot asked for this frame the file goes to slot 0, as it always did.
            v.mPhysicalSlot = oldest >= 0 ? oldest : 0;
        }
        LoadFile(v.mPhysicalSlot, v.mDesiredFileName, v.mDesiredPriority, v.mDesiredUserData);
    }
}

} // namespace VOQ
