/*
 * Keeps one scenery choice, mVariant, in step with the tracked zone. AllocateSlots looks the zone
 * up in the table, then asks for the matching variant's file or lets go of the held one. Enable
 * has no policy manager at hand, so switching off clears the files through the event slot manager
 * instead.
 */
#include "streaming/QJBackgroundEventPolicy.h"

#include <cstring>

#include "streaming/YXEventSlotManager.h"
#include "streaming/YXZoneManager.h"

QJBackgroundEventPolicy* QJBackgroundEventPolicy::It()
{
    static QJBackgroundEventPolicy s_Policy;
    return &s_Policy;
}

void QJBackgroundEventPolicy::SetSceneryData(const char* const* variantFiles,
                                             const BackgroundSceneryRow* rows)
{
    for (s32 i = 0; i < kVariantNum; ++i)
    {
        // The pointers are copied out of the array, so only the strings and the rows must stay
        // valid after this call.
        mVariantFiles[i] = variantFiles ? variantFiles[i] : nullptr;
    }
    mpRows = rows;
}

const char* QJBackgroundEventPolicy::VariantFile(s32 variant) const
{
    return variant >= 0 && variant < kVariantNum ? mVariantFiles[variant] : nullptr;
}

void QJBackgroundEventPolicy::Enable(bool enable)
{
    // Only the change from on to off clears; switching off twice touches no slot the second time.
    if (!enable && mEnabled)
    {
        YXEventSlotManager* events = YXEventSlotManager::It();
        events->ClearSlot(VOQ::FileName(kBackgroundFile), nullptr);
        if (const char* file = VariantFile(mVariant))
        {
            events->ClearSlot(VOQ::FileName(file), nullptr);
        }
        mVariant = -1;
    }
    mEnabled = enable;
}

void QJBackgroundEventPolicy::AllocateSlots(VOQ::iPolicyManager* manager)
{
    YXZoneManager* zones = YXZoneManager::It();
    const Visibility::Zone* zone = zones->GetTrackedZone();
    if (zone == nullptr && !(mpGamePaused && mpGamePaused()))
    {
        return;
    }
    (void)manager->AllocateSlot(VOQ::FileName(kBackgroundFile), VOQ::kDefaultPriority, nullptr);
    if (zone == nullptr)
    {
        return;
    }
    VOQ::iZoneVisibility* vis = VOQ::GetZoneVisibility();
    const char* zoneName = vis->GetZoneName(zone);
    const char* cellName = nullptr;
    // A null cellName can also mean that no cell was found, so this flag is what limits the search
    // to one per call.
    bool cellLooked = false;
    const BackgroundSceneryRow* match = nullptr;
    for (const BackgroundSceneryRow* row = mpRows; zoneName && row && row->mZoneName; ++row)
    {
        if (std::strcmp(row->mZoneName, zoneName) != 0)
        {
            continue;
        }
        if (row->mCellName != nullptr)
        {
            if (!cellLooked)
            {
                const Visibility::Cell* cell = vis->FindCellInZone(zone, zones->GetTrackedPosition());
                cellName = cell ? vis->GetCellName(cell) : nullptr;
                cellLooked = true;
            }
            if (cellName == nullptr || std::strcmp(row->mCellName, cellName) != 0)
            {
                continue;
            }
        }
        // The first fit wins, so a row naming a cell must stand before the same zone's row without
        // one, or it is never reached.
        match = row;
        break;
    }
    if (match != nullptr)
    {
        // Held even if the variant has no file or the group is full. Going from variant 1 to 2
        // clears nothing here; the first file is just not asked for again.
        mVariant = match->mVariant;
        if (const char* file = VariantFile(mVariant))
        {
            (void)manager->AllocateSlot(VOQ::FileName(file), VOQ::kDefaultPriority, nullptr);
        }
    }
    else if (mVariant >= 0)
    {
        if (const char* file = VariantFile(mVariant))
        {
            manager->ClearSlot(VOQ::FileName(file), nullptr);
        }
        // With -1 held, further calls without a match skip the clear.
        mVariant = -1;
    }
}
