// The visibility level: a chapter's world in convex cells joined by portals,
// the cells grouped into zones (the units of streaming). One big-endian block
// delivered as a "ZDFR" asset and fixed up in place: every offset field
// becomes the console address of its target (0 stays null). The records are
// views over the block's own bytes.
//
// The block is disc data with no magic and no version: Level::Load checks it
// whole before a byte changes (records and counts inside the block, texts
// terminated inside it, cell pointers on cell records of the level's cell
// array, sister portals on portal records, load-order tables with zones of
// the level or 255, finite planes, corner-less portals with null offsets, no
// record lying across an offset the relocation rewrites) and refuses it
// untouched otherwise.
#pragma once

#include "foundation/core/ByteReader.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSMemory.h"
#include "streaming/ZoneVisibility.h"

namespace Visibility
{

namespace detail
{
inline u32 W(const u8* p, u32 at)
{
    return Bytes::LoadBE32(p + at);
}
inline f32 F(const u8* p, u32 at)
{
    return Bytes::BitsToFloat(Bytes::LoadBE32(p + at));
}
inline cVector V(const u8* p, u32 at)
{
    return cVector(F(p, at), F(p, at + 4), F(p, at + 8), F(p, at + 12));
}
// The target of a fixed-up offset field; null for 0.
template <class T> const T* P(const u8* p, u32 at)
{
    const u32 a = W(p, at);
    return a != 0 ? static_cast<const T*>(OSConsoleToHost(a)) : nullptr;
}
} // namespace detail

// The checks a level must pass, in the order they are made.
enum class eLevelCheck : u32
{
    kNone,
    kHeader,        // the block is smaller than its level record
    kZones,         // the zones are missing or outside the block
    kCells,         // the cells are missing or outside the block
    kName,          // a name is not terminated inside the block
    kZoneCells,     // a zone's cell list is missing or outside the block
    kCellPointer,   // a cell pointer is not the start of a cell record of the level
    kLoadOrder,     // a zone's load-order table is missing or outside the block, or names no zone
    kVolumes,       // a cell's volumes or a volume's planes are missing or outside the block
    kPortals,       // a cell's portals or teleportals are missing or outside the block
    kPortalCorners, // a portal's corners are outside the block, or a corner-less portal has offsets
    kSisterPortal,  // a sister portal is not a portal record of the level
    kOccluders,     // a cell's occluders or their corners are missing or outside the block
    kProjection,    // an occluder's projection axis is past 2
    kNotFinite,     // a plane or transform is not finite
    kOverlap,       // a record lies across an offset the relocation rewrites
    kCheckRoom,     // no memory to check the block
    kLoaded,        // the block is the current level already
    kCount,
};

const char* LevelCheckText(eLevelCheck check);

struct LevelRefusal
{
    eLevelCheck mCheck = eLevelCheck::kNone;
    u32 mAt = 0; // block offset of the field or record that failed
};

struct Volume
{
    static constexpr u32 kSize = 8;
    u8 mBytes[kSize];

    u32 NumPlanes() const { return detail::W(mBytes, 0); }
    cVector Plane(u32 i) const { return detail::V(detail::P<u8>(mBytes, 4), 16 * i); }
    // Whether `inside` holds for every plane; the plane table's address is
    // looked up once, not per plane.
    template <class Inside> bool EveryPlane(Inside inside) const
    {
        const u32 count = NumPlanes();
        const u8* planes = count != 0 ? detail::P<u8>(mBytes, 4) : nullptr;
        for (u32 i = 0; i < count; ++i)
        {
            if (!inside(detail::V(planes, 16 * i)))
            {
                return false;
            }
        }
        return true;
    }
    bool IntersectPoint(const cVector& p) const;
    bool IntersectSphere(const cVector& sphere) const;
    bool IntersectOBB(const cMatrix& box, const cVector& halfExtents) const;
};

struct Portal
{
    static constexpr u32 kSize = 80;
    u8 mBytes[kSize];

    cVector PlaneOf() const { return detail::V(mBytes, 32); }
    u32 NumVertices() const { return detail::W(mBytes, 48); }
    cVector Vertex(u32 i) const { return detail::V(detail::P<u8>(mBytes, 52), 16 * i); }
    const struct Cell* ConnectedCell() const { return detail::P<struct Cell>(mBytes, 56); }
    const Portal* SisterPortal() const { return detail::P<Portal>(mBytes, 60); }
    u32 Flags() const { return detail::W(mBytes, 64); }
    // Any of the upper sixteen flag bits closes the portal.
    bool IsClosed() const { return (Flags() & 0xFFFF0000u) != 0; }
};

struct Teleportal
{
    static constexpr u32 kSize = 144;
    u8 mBytes[kSize];

    const Portal& AsPortal() const { return *reinterpret_cast<const Portal*>(mBytes); }
    cMatrix GetTransformToSisterTeleportal() const
    {
        return cMatrix(detail::V(mBytes, 80), detail::V(mBytes, 96), detail::V(mBytes, 112),
                       detail::V(mBytes, 128));
    }
};

struct Occluder
{
    static constexpr u32 kSize = 32;
    u8 mBytes[kSize];

    cVector PlaneOf() const { return detail::V(mBytes, 0); }
    u32 NumVertices() const { return mBytes[16]; }
    u32 ProjectionAxis() const { return mBytes[17]; }
    // Corner i flattened onto the kept axes.
    f32 X(u32 i) const { return detail::F(detail::P<u8>(mBytes, 20), 8 * i); }
    f32 Y(u32 i) const { return detail::F(detail::P<u8>(mBytes, 20), 8 * i + 4); }
};

struct Cell
{
    static constexpr u32 kSize = 24;
    u8 mBytes[kSize];

    const char* Name() const { return detail::P<char>(mBytes, 0); }
    u32 NumVolumes() const { return mBytes[4]; }
    u32 NumPortals() const { return mBytes[5]; }
    u32 NumOccluders() const { return mBytes[6]; }
    u32 NumTeleportals() const { return mBytes[7]; }
    const Volume& GetVolume(u32 i) const { return detail::P<Volume>(mBytes, 8)[i]; }
    const Portal& GetPortal(u32 i) const { return detail::P<Portal>(mBytes, 12)[i]; }
    const Occluder* Occluders() const { return detail::P<Occluder>(mBytes, 16); }
    const Teleportal& GetTeleportal(u32 i) const { return detail::P<Teleportal>(mBytes, 20)[i]; }

    bool IntersectPoint(const cVector& p) const;
    bool IntersectSphere(const cVector& sphere) const;
    bool IntersectOBB(const cMatrix& box, const cVector& halfExtents) const;
};

struct Zone
{
    static constexpr u32 kSize = 16;
    u8 mBytes[kSize];

    const char* Name() const { return detail::P<char>(mBytes, 0); }
    u32 NumCells() const { return mBytes[4]; }
    u32 NumEntryPoints() const { return mBytes[5]; }
    u32 MaxZoneNumPerEntry() const { return mBytes[6]; }
    const Cell* GetCell(u32 i) const
    {
        return static_cast<const Cell*>(OSConsoleToHost(detail::W(detail::P<u8>(mBytes, 8), 4 * i)));
    }
    const u8* LoadOrder() const { return detail::P<u8>(mBytes, 12); }

    bool IntersectPoint(const cVector& p) const;

    // The address of the current level's zone array (null without a level);
    // zone indices are counted against it.
    static const Zone* mZoneArrayStart;
    static u32 mZoneArrayCount;
    // The zone's index in the current level's zone array: 255 for null, for a
    // zone outside it or for an index above 254.
    static u32 GetZoneIndex(const Zone* zone);
    // The row to load when `zone` is entered from `from` (the entry point's
    // row, else row 0), cut to 8 places; a place of 255 or past the row is no
    // zone.
    struct LoadOrderRow
    {
        u8 mZones[8] = {255, 255, 255, 255, 255, 255, 255, 255};
        u32 mCount = 0;
    };
    static LoadOrderRow GetZoneLoadOrder(const Zone* zone, const Zone* from);
};

struct Level
{
    static constexpr u32 kSize = 20;
    u8 mBytes[kSize];

    const char* Name() const { return detail::P<char>(mBytes, 0); }
    u32 NumZones() const { return detail::W(mBytes, 4); }
    const Zone* Zones() const { return detail::P<Zone>(mBytes, 8); }
    u32 NumCells() const { return detail::W(mBytes, 12); }
    const Cell* Cells() const { return detail::P<Cell>(mBytes, 16); }
    // The index of a cell record of this level; kNoCell for null.
    s32 CellIndex(const Cell* cell) const
    {
        return cell != nullptr ? static_cast<s32>(cell - Cells()) : CellMask::kNoCell;
    }

    // Checks the block whole and, when it passes, relocates it in place and
    // makes its zones the current zone array; null (the block untouched, the
    // refusal filled) otherwise. `base` lies in console memory.
    static Level* Load(void* base, u32 size, LevelRefusal* refusal);
    // The same checks only; nothing written.
    static bool Check(const void* base, u32 size, LevelRefusal* refusal);
    // Forgets the current zone array (the level unloads).
    static void Unload();

    // The lowest cell holding the point; kNoCell when none.
    s32 CellFromPoint(const cVector& p) const;
    // The lowest cell from `first` that the sphere (radius in w) touches.
    s32 CellFromSphere(const cVector& sphere, s32 first) const;
    // The lowest cell from `first` that the oriented box touches.
    s32 CellFromOBBox(const cMatrix& box, const cVector& halfExtents, s32 first) const;
    // The lowest zone after `after` that holds the point; -1 when none.
    s32 ZoneFromPointAfterZone(const cVector& p, s32 after) const;
    // The pointer when it is a zone record of this level, else null.
    const Zone* DynamicCastToZone(const void* pointer) const;
};

} // namespace Visibility
