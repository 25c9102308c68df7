/*
 * Turns the zones that the policies ask for into slots, priorities and stream file names. The slot
 * group half holds the level name and the per-zone substitute names and builds the file paths from
 * them. The manager half hands out slots in sequence with falling priorities, and puts off a
 * change of tracked zone until its next Process. FindZone goes the other way, from a zone name or
 * a substitute name back to the zone.
 */
#include "streaming/YXZoneManager.h"

#include <cstdio>
#include <cstring>

#include "streaming/VoqAllocator.h"
#include "streaming/YXStreamSetup.h"

namespace
{
VOQ::iZoneVisibility* Vis()
{
    return VOQ::GetZoneVisibility();
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        if (LowerAscii(*a) != LowerAscii(*b))
        {
            return false;
        }
    }
    // The loop stops at the end of the shorter string, so this holds only when both ended
    // together: "Zone" against "zone1" compares '\0' with '1' and fails.
    return *a == *b;
}

// Copies at most size - 1 characters and zeroes the rest, so the result is terminated; size must
// be at least 1. With size 4, "abcdef" becomes "abc". A null source gives an empty string.
void CopyCut(char* to, s32 size, const char* from)
{
    const size_t length = from ? std::strlen(from) : 0;
    const size_t copy = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
    if (copy > 0)
    {
        std::memcpy(to, from, copy);
    }
    std::memset(to + copy, 0, static_cast<size_t>(size) - copy);
}
} // namespace

// ---- the zone group ---------------------------------------------------------------------------

YXZoneSlotGroupManager::YXZoneSlotGroupManager() : ZoneSlotGroupManager(VOQ::SlotGroupId("SSGZone"))
{
    (void)VoqAllocator_Init(mSlotGroupID);
}

void YXZoneSlotGroupManager::SetLevelName(const char* name)
{
    // quirk: a longer level name is cut silently, as the chapter loader always had it.
    CopyCut(mCurrentLevelName, kLevelNameSize, name);
}

bool YXZoneSlotGroupManager::SetZoneFileSubstitute(s32 zoneIndex, const char* name)
{
    if (zoneIndex < 0 || zoneIndex >= kZoneSubstituteNum)
    {
        return false;
    }
    // A null or empty name removes the substitute, because the getter takes an empty entry as
    // none.
    CopyCut(mZoneSubstitute[zoneIndex], kZoneSubstituteSize, name);
    return true;
}

// Without a current level the stored names are ignored but kept. The answer points into the table,
// so a later SetZoneFileSubstitute for that zone changes the text under the caller.
const char* YXZoneSlotGroupManager::GetZoneFileSubstitute(s32 zoneIndex) const
{
    if (Vis()->GetCurrentLevel() == nullptr || zoneIndex < 0 || zoneIndex >= kZoneSubstituteNum ||
        mZoneSubstitute[zoneIndex][0] == '\0')
    {
        return nullptr;
    }
    return mZoneSubstitute[zoneIndex];
}

const char* YXZoneSlotGroupManager::GetZoneFileSubstitute(const Visibility::Zone* zone) const
{
    zone = Vis()->DynamicCastToZone(zone);
    return zone ? GetZoneFileSubstitute(Vis()->GetZoneIndex(zone)) : nullptr;
}

const char* YXZoneSlotGroupManager::GetZoneFileSubstitute(const char* zoneName) const
{
    return zoneName ? GetZoneFileSubstitute(Vis()->FindZoneIndex(zoneName)) : nullptr;
}

// Leaves an empty string when the zone has no name or no level name is set. For level "Ch1", zone
// "Hall" gives "Chapters/Ch1/Zones/Hall.str", while "cutscenes/zones/Intro" gives
// "Chapters/Ch1/cutscenes/zones/Intro.str".
void YXZoneSlotGroupManager::GenerateStreamNameForZone(char* buffer, s32 size, const Visibility::Zone* zone)
{
    if (buffer == nullptr || size <= 0)
    {
        return;
    }
    buffer[0] = '\0';
    zone = Vis()->DynamicCastToZone(zone);
    const char* zoneName = zone ? Vis()->GetZoneName(zone) : nullptr;
    if (zoneName == nullptr || mCurrentLevelName[0] == '\0')
    {
        return;
    }
    // The folder follows the zone's own name even when a substitute replaces it in the path.
    const char* folder = std::strstr(zoneName, "cutscenes/zones/") ? "" : "Zones/";
    const char* substitute = GetZoneFileSubstitute(zone);
    std::snprintf(buffer, static_cast<size_t>(size), "Chapters/%s/%s%s.str", mCurrentLevelName, folder,
                  substitute ? substitute : zoneName);
}

void YXZoneSlotGroupManager::GenerateStreamNameForShadowZone(char* buffer, s32 size, const Visibility::Zone*)
{
    if (buffer != nullptr && size > 0)
    {
        buffer[0] = '\0';
    }
}

// ---- the zone manager -------------------------------------------------------------------------

YXZoneManager* YXZoneManager::It()
{
    static YXZoneManager s_Manager;
    return &s_Manager;
}

YXZoneManager::YXZoneManager() : iZonePolicyManager(&mSlotGroupManager) {}

void YXZoneManager::Init()
{
    // Tracker 0 is filled before the base class initialises, so the policy is in place for it.
    mPolicies[0] = {0, VOQ::NeighborZonePolicy::It()};
    iZonePolicyManager::Init();
}

void YXZoneManager::UnInit()
{
    iZonePolicyManager::UnInit();
}

void YXZoneManager::BeginAllocateSlots()
{
    iZonePolicyManager::BeginAllocateSlots();
    // Starts above the base by 4 for each slot of each policy. With one slot, one policy and a
    // base of 300 this gives 304; BeginAllocatingPolicy takes off 4, and the first zone with the
    // default priority gets 300.
    mCurrentPriority = GetSlotGroupManager()->GetSlotNum() * GetPolicyNum() * 4 + GetSlotGroupBasePriority();
}

void YXZoneManager::BeginAllocatingPolicy(VOQ::iPolicy*)
{
    mCurrentPriority -= GetSlotGroupManager()->GetSlotNum() * 4;
}

s32 YXZoneManager::AllocateSlot(const Visibility::Zone* zone, s32 priority)
{
    if (zone == nullptr)
    {
        return -1;
    }
    s32 slot = mSlotGroupManager.FindSlotIndx(zone);
    // A zone found among the slots already handed out keeps its slot, so asking twice uses one
    // slot. A match at or past mAllocatedSlotNum does not count, and the zone takes the next slot
    // in sequence.
    if (slot < 0 || slot >= mAllocatedSlotNum)
    {
        slot = mAllocatedSlotNum++;
    }
    if (slot >= mSlotGroupManager.GetSlotNum())
    {
        return -1;
    }
    // The mask has 32 bits and a shift by 32 or more is undefined, so higher slots are not
    // recorded. Slot 3 sets 0x8.
    if (slot < 32)
    {
        mPolicies[mCurrentPolicy].mSlotMask |= 1u << slot;
    }
    // Only a default request uses up a step of the running priority; an explicit one leaves it
    // alone.
    if (priority == VOQ::kDefaultPriority)
    {
        priority = mCurrentPriority;
        mCurrentPriority -= 4;
    }
    mSlotGroupManager.SetSlot(slot, zone, priority);
    return slot;
}

void YXZoneManager::SetTrackedZone(Visibility::Zone* zone)
{
    // Just notes the request and its frame; Process passes the zone to the base class before the
    // policies run, and the last request before then wins.
    mNextTrackedZone = zone;
    const YXStreamManagerModule* module = YXStreamManagerModule::GetSingleton();
    mNextTrackedZoneFrame = module != nullptr ? module->mFrameCounter : 0;
}

void YXZoneManager::Process()
{
    if (mNextTrackedZone != mTrackedZone)
    {
        iZonePolicyManager::SetTrackedZone(mNextTrackedZone);
    }
    iZonePolicyManager::Process();
}

Visibility::Zone* YXZoneManager::FindZone(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    if (Visibility::Zone* zone = Vis()->FindZone(name))
    {
        return zone;
    }
    if (name[0] == '\0' || Vis()->GetCurrentLevel() == nullptr)
    {
        return nullptr;
    }
    const s32 zones = Vis()->GetZoneNum();
    // Substitutes are tried after the real zone names, so a real name wins. The loop is bounded by
    // the table too, since a level may have more zones than it has entries; the lowest matching
    // index is taken.
    for (s32 i = 0; i < zones && i < YXZoneSlotGroupManager::kZoneSubstituteNum; ++i)
    {
        const char* substitute = mSlotGroupManager.GetZoneFileSubstitute(i);
        if (substitute && std::strlen(substitute) == std::strlen(name) && EqualIgnoringCase(substitute, name))
        {
            return Vis()->GetZone(i);
        }
    }
    return nullptr;
}
