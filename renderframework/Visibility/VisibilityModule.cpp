/*
 * Holds the current level and answers questions about it: which cells or zones hold a point, a
 * sphere or a box, and which zone or cell bears a name. A level becomes current in two steps,
 * first the load that checks and relocates its block, then SetLevel. Without a level the lookups
 * give null, an empty mask or a negative index. Each render update clears the culling result,
 * finds the camera's cell for every full view and lets CVisibilityCull compute the visible cells
 * from it. Zone streaming reaches the same lookups through an adapter object that keeps no state.
 */
#include "renderframework/Visibility/VisibilityModule.h"

#include <cstring>

#include "foundation/core/Trace.h"
#include "platform/os/OS.h"

namespace Visibility
{

VisibilityModule VisibilityModule::s_Singleton;
u32 VisibilityModule::s_Refused = 0;

namespace
{
// The camera's cell of the last full view, a hint for the next frame.
s32 s_LastCameraCell = CellMask::kNoCell;

// Compares whole texts, folding only the letters A to Z, so "Hall_A" equals "hall_a" while other
// bytes must match exactly. Both pointers must be non-null; the callers test for that first.
bool SameText(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const int ca = *a >= 'A' && *a <= 'Z' ? *a - 'A' + 'a' : *a;
        const int cb = *b >= 'A' && *b <= 'Z' ? *b - 'A' + 'a' : *b;
        if (ca != cb)
        {
            return false;
        }
        // The characters are known to be equal here, so one zero means both texts ended together.
        // A text that is only a prefix of the other has already failed at its terminator.
        if (ca == 0)
        {
            return true;
        }
    }
}

const Level* TheLevel()
{
    return VisibilityModule::GetLevel();
}

// Cell indices run from 0 to NumCells() - 1. The sign is tested before the cast, so a negative
// index never takes part in the unsigned comparison.
bool ValidCell(const Level* level, s32 cell)
{
    return level != nullptr && cell >= 0 && static_cast<u32>(cell) < level->NumCells();
}

// Zone streaming's questions, answered from the current level.
class ZoneVisibility final : public VOQ::iZoneVisibility
{
public:
    Level* LoadLevel(void* data, u32 size) override { return LoadNamedLevel(data, size, nullptr); }
    // A successful load moves the current zone array to the new block but leaves the module's
    // level as it was; the caller still has to pass the result to SetCurrentLevel. On refusal the
    // result is null and the block is unchanged. The name serves only the report.
    Level* LoadNamedLevel(void* data, u32 size, const char* name) override
    {
        LevelRefusal why;
        Level* level = Level::Load(data, size, &why);
        if (level == nullptr)
        {
            ++VisibilityModule::s_Refused;
            OSReport("world: level \"%s\" refused: %s\n", name != nullptr ? name : "?",
                     LevelCheckText(why.mCheck));
            Trace::Line(Trace::kWorld, "level block of %u bytes refused at block offset 0x%X (check %u)",
                        size, why.mAt, static_cast<u32>(why.mCheck));
        }
        return level;
    }
    void SetCurrentLevel(Level* level) override { VisibilityModule::SetLevel(level); }
    Level* GetCurrentLevel() const override { return VisibilityModule::GetLevel(); }
    void SetResidentCells(const CellMask&) override {}
    Zone* FindZone(const cVector& point) const override
    {
        return const_cast<Zone*>(VisibilityModule::FindZone(point));
    }
    Zone* FindZone(const char* name) const override
    {
        return const_cast<Zone*>(VisibilityModule::FindZone(name));
    }
    s32 FindZoneIndex(const char* name) const override { return VisibilityModule::FindZoneIndex(name); }
    Zone* DynamicCastToZone(const void* pointer) const override
    {
        return VisibilityModule::DynamicCastToZone(pointer);
    }
    const Cell* FindCellInZone(const Zone* zone, const cVector& point) const override
    {
        return VisibilityModule::FindCellInZone(zone, point);
    }
    s32 GetZoneNum() const override
    {
        const Level* level = TheLevel();
        return level != nullptr ? static_cast<s32>(level->NumZones()) : 0;
    }
    Zone* GetZone(s32 index) const override
    {
        const Level* level = TheLevel();
        return level != nullptr && index >= 0 && static_cast<u32>(index) < level->NumZones()
                   ? const_cast<Zone*>(&level->Zones()[index])
                   : nullptr;
    }
    // Gives -1 for a zone that is not a record of the current level, unlike Zone::GetZoneIndex,
    // which gives 255. The membership test comes first because subtracting pointers is only
    // defined within one array.
    s32 GetZoneIndex(const Zone* zone) const override
    {
        const Level* level = TheLevel();
        return level != nullptr && level->DynamicCastToZone(zone) != nullptr
                   ? static_cast<s32>(zone - level->Zones())
                   : -1;
    }
    const char* GetZoneName(const Zone* zone) const override
    {
        return zone != nullptr ? zone->Name() : nullptr;
    }
    const char* GetCellName(const Cell* cell) const override
    {
        return cell != nullptr ? cell->Name() : nullptr;
    }
    s32 GetZoneCellNum(const Zone* zone) const override
    {
        return zone != nullptr ? static_cast<s32>(zone->NumCells()) : 0;
    }
    // Turns place n of the zone's cell list into an index in the level's cell array. The zone must
    // belong to the current level, since its cell pointer is measured against that level's cells.
    s32 GetZoneCellIndex(const Zone* zone, s32 n) const override
    {
        const Level* level = TheLevel();
        if (level == nullptr || zone == nullptr || n < 0 || static_cast<u32>(n) >= zone->NumCells())
        {
            return -1;
        }
        return level->CellIndex(zone->GetCell(static_cast<u32>(n)));
    }
    // Here n is a place in the load-order row, not a zone index. With a row of 3, 255 and a count
    // of 2, n = 0 gives zone 3, n = 1 gives null for the empty place and n = 2 gives null for
    // being past the count.
    Zone* GetZoneLoadOrder(const Zone* zone, const Zone* previous, s32 n) const override
    {
        const Level* level = TheLevel();
        // A row stores eight places, so n is bounded before it indexes mZones.
        if (level == nullptr || n < 0 || n >= 8)
        {
            return nullptr;
        }
        const Zone::LoadOrderRow row = Zone::GetZoneLoadOrder(zone, previous);
        if (static_cast<u32>(n) >= row.mCount || row.mZones[n] == 255 || row.mZones[n] >= level->NumZones())
        {
            return nullptr;
        }
        return const_cast<Zone*>(&level->Zones()[row.mZones[n]]);
    }
};

ZoneVisibility s_ZoneVisibility;
} // namespace

VisibilityModule* VisibilityModule::GetSingleton()
{
    return &s_Singleton;
}

VOQ::iZoneVisibility* VisibilityModule::GetZoneVisibility()
{
    return &s_ZoneVisibility;
}

s32 VisibilityModule::GetZoneCount()
{
    const Level* level = TheLevel();
    return level != nullptr ? static_cast<s32>(level->NumZones()) : -1;
}

void VisibilityModule::SetLevel(Level* level)
{
    // Unload runs only when the level goes away. On a direct switch to another level, Level::Load
    // has already installed the new zone array, and unloading here would forget it.
    if (level == nullptr && s_Singleton.mLevel != nullptr)
    {
        Level::Unload();
        // Nothing of the unloaded level is in view any more, not only from
        // the next render update on.
        CVisibilityCull::Clear();
    }
    s_Singleton.mLevel = level;
}

eCallResult VisibilityModule::RenderUpdate(sRenderScene& scene, const cTime&)
{
    // Clearing first means a scene without a full view ends with no result left from the previous
    // update.
    CVisibilityCull::Clear();
    // quirk: each full view recomputes the whole result: it describes the
    // last full view of the scene.
    for (u32 i = 0; i < scene.mViewCount; ++i)
    {
        const sRenderView& view = scene.mViews[i];
        if ((view.mViewType & RENDERVIEW_FULL) == 0)
        {
            continue;
        }
        // The cell found becomes both the starting cell of the computation below and the hint for
        // the next full view, whether in this scene or a later frame.
        s_LastCameraCell = CellFromCameraPosition(view.mCam.mPos, s_LastCameraCell);
        CVisibilityCull::ComputeVisibleCellMask(mLevel, view, s_LastCameraCell);
    }
    return eCALL_SUCCESS;
}

s32 VisibilityModule::CellFromPoint(const cVector& p)
{
    const Level* level = TheLevel();
    return level != nullptr ? level->CellFromPoint(p) : CellMask::kNoCell;
}

// Tries the hint before searching the level. Where cells overlap the hint wins: if cells 2 and 5
// both hold the point, hint 5 returns 5, while the search without a hint returns 2. An
// out-of-range hint falls through to the search.
s32 VisibilityModule::CellFromPoint(const cVector& p, s32 hint)
{
    const Level* level = TheLevel();
    if (ValidCell(level, hint) && level->Cells()[hint].IntersectPoint(p))
    {
        return hint;
    }
    return CellFromPoint(p);
}

s32 VisibilityModule::CellFromCellMaskContainingPoint(const CellMask& mask, const cVector& point)
{
    const Level* level = TheLevel();
    if (level == nullptr)
    {
        return CellMask::kNoCell;
    }
    // The loop consumes a copy of the mask; each tested bit must be removed, or GetFirst would
    // hand out the same cell again.
    CellMask left = mask;
    for (s32 cell = left.GetFirst(); cell != CellMask::kNoCell; cell = left.GetFirst())
    {
        if (static_cast<u32>(cell) >= level->NumCells())
        {
            break;
        }
        if (level->Cells()[cell].IntersectPoint(point))
        {
            return cell;
        }
        left.UnsetBit(cell);
    }
    return CellMask::kNoCell;
}

// Keeps the cells of the mask that hold the point, and searches the whole level only when none
// does. If cells 2 and 5 hold the point, mask {2, 5} gives {2, 5}, but mask {7} gives just {2},
// the lowest match.
CellMask VisibilityModule::CellMaskFromPoint(const CellMask& mask, const cVector& point)
{
    CellMask out;
    const Level* level = TheLevel();
    if (level == nullptr)
    {
        return out;
    }
    CellMask left = mask;
    for (s32 cell = left.GetFirst(); cell != CellMask::kNoCell; cell = left.GetFirst())
    {
        if (ValidCell(level, cell) && level->Cells()[cell].IntersectPoint(point))
        {
            out.SetBit(cell);
        }
        left.UnsetBit(cell);
    }
    if (out.IsEmpty())
    {
        out.SetBit(level->CellFromPoint(point));
    }
    return out;
}

// Tests each cell by itself, without following portals. Cells at or past CellMask::kBits have no
// bit and are not reported.
CellMask VisibilityModule::CellMaskFromSphere(const cVector& sphere)
{
    CellMask out;
    const Level* level = TheLevel();
    for (u32 i = 0; level != nullptr && i < level->NumCells() && i < CellMask::kBits; ++i)
    {
        if (level->Cells()[i].IntersectSphere(sphere))
        {
            out.SetBit(static_cast<long>(i));
        }
    }
    return out;
}

// Every hinted cell starts a recursive search that adds to the same output mask. If that yields
// anything it is the answer, and cells the searches did not reach are not tested; the scan over
// the level's cells runs only when the mask is still empty.
CellMask VisibilityModule::CellMaskFromOBBox(const cMatrix& box, const cVector& extents, const CellMask& hint)
{
    CellMask out;
    const Level* level = TheLevel();
    if (level == nullptr)
    {
        return out;
    }
    CellMask left = hint;
    for (s32 cell = left.GetFirst(); cell != CellMask::kNoCell; cell = left.GetFirst())
    {
        CVisibilityCull::RecursiveComputeCellMaskFromOBB(*level, box, extents, cell, out);
        left.UnsetBit(cell);
    }
    if (!out.IsEmpty())
    {
        return out;
    }
    for (u32 i = 0; i < level->NumCells() && i < CellMask::kBits; ++i)
    {
        if (level->Cells()[i].IntersectOBB(box, extents))
        {
            out.SetBit(static_cast<long>(i));
        }
    }
    return out;
}

s32 VisibilityModule::ZoneFromPoint(const cVector& p)
{
    const Level* level = TheLevel();
    // Passing -1 as the zone to search after makes zone 0 the first candidate.
    return level != nullptr ? level->ZoneFromPointAfterZone(p, -1) : -1;
}

const Zone* VisibilityModule::FindZone(const cVector& p)
{
    const s32 zone = ZoneFromPoint(p);
    // An index of 0 or more implies a current level, so the pointer needs no second test.
    return zone >= 0 ? &TheLevel()->Zones()[zone] : nullptr;
}

const Zone* VisibilityModule::FindZone(const char* name)
{
    const s32 index = FindZoneIndex(name);
    return index >= 0 ? &TheLevel()->Zones()[index] : nullptr;
}

// Ignores letter case and returns the lowest matching index when names repeat. A null or empty
// name finds nothing.
s32 VisibilityModule::FindZoneIndex(const char* name)
{
    const Level* level = TheLevel();
    if (level == nullptr || name == nullptr || name[0] == 0)
    {
        return -1;
    }
    for (u32 i = 0; i < level->NumZones(); ++i)
    {
        const char* zoneName = level->Zones()[i].Name();
        if (zoneName != nullptr && SameText(zoneName, name))
        {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// Matches against the cell's name without its first eight characters: a cell named "abcdefghHall"
// is found by "hall", not by its full name.
const Cell* VisibilityModule::FindCell(const char* name)
{
    const Level* level = TheLevel();
    if (level == nullptr || name == nullptr)
    {
        return nullptr;
    }
    for (u32 i = 0; i < level->NumCells(); ++i)
    {
        const char* cellName = level->Cells()[i].Name();
        // A name under 8 characters has no ninth character to compare from.
        if (cellName != nullptr && std::strlen(cellName) >= 8 && SameText(cellName + 8, name))
        {
            return &level->Cells()[i];
        }
    }
    return nullptr;
}

const Cell* VisibilityModule::FindCellInZone(const Zone* zone, const cVector& p)
{
    const Level* level = TheLevel();
    // The zone is confirmed as a record of the current level before its cell list is read; null
    // fails this test too.
    if (level == nullptr || level->DynamicCastToZone(zone) == nullptr)
    {
        return nullptr;
    }
    // The search follows the zone's own list order, so with overlapping cells the first listed
    // wins, not necessarily the one with the lowest level index.
    for (u32 i = 0; i < zone->NumCells(); ++i)
    {
        if (zone->GetCell(i)->IntersectPoint(p))
        {
            return zone->GetCell(i);
        }
    }
    return nullptr;
}

Zone* VisibilityModule::DynamicCastToZone(const void* pointer)
{
    const Level* level = TheLevel();
    return level != nullptr ? const_cast<Zone*>(level->DynamicCastToZone(pointer)) : nullptr;
}

} // namespace Visibility
