#include "renderframework/Visibility/VisibilityLevel.h"

#include <cmath>
#include <cstring>

#include "renderframework/RelocationCheck.h"

namespace Visibility
{

const Zone* Zone::mZoneArrayStart = nullptr;
u32 Zone::mZoneArrayCount = 0;

namespace
{
constexpr const char* kCheckTexts[] = {
    "no check failed",
    "the block is smaller than its level record",
    "the zones are missing or outside the block",
    "the cells are missing or outside the block",
    "a name is not terminated inside the block",
    "a zone's cell list is missing or outside the block",
    "a cell pointer is not the start of a cell record of the level",
    "a zone's load-order table is outside the block or names no zone",
    "a cell's volumes or a volume's planes are missing or outside the block",
    "a cell's portals or teleportals are missing or outside the block",
    "a portal's corners are outside the block, or a portal without corners has offsets",
    "a sister portal is not a portal record of the level",
    "a cell's occluders or their corners are missing or outside the block",
    "an occluder's projection axis is past 2",
    "a plane, corner or transform is not finite",
    "a record lies across a field the relocation rewrites",
    "there is no memory to check the block",
    "the block is the current level already",
};
static_assert(sizeof(kCheckTexts) / sizeof(kCheckTexts[0]) == static_cast<u32>(eLevelCheck::kCount));

using RelocationCheck::cBits;
using RelocationCheck::cRewrites;

// One walk over every record of the block in the relocation's order (level,
// zones, cells). The check walk reads and writes nothing, noting the offset
// fields the relocation will rewrite and the portal records; the overlap walk
// (given those) refuses a block where a value, a text or a table the checks
// read lies in such a field; the relocation walk writes each offset field's
// console address. A field that already holds an address (its record shared
// and reached before) is left as it is.
class cLevelWalk
{
public:
    enum class ePass
    {
        kCheck,
        kOverlap,
        kRelocate,
    };

    cLevelWalk(u8* data, u32 size, u32 address, ePass pass, cRewrites* rewrites, cBits* portals)
        : d(data), sz(size), base(address), mPass(pass), mRewrites(rewrites), mPortals(portals)
    {
    }

    bool Run()
    {
        if (sz < Level::kSize)
        {
            return Fail(eLevelCheck::kHeader, 0);
        }
        const u32 zones = W(4);
        const u32 cells = W(12);
        if (!Text(0) || !Ref(8, u64{zones} * Zone::kSize, zones != 0, eLevelCheck::kZones, mZones) ||
            !Ref(16, u64{cells} * Cell::kSize, cells != 0, eLevelCheck::kCells, mCells))
        {
            return false;
        }
        mNumZones = zones;
        mNumCells = cells;
        for (u32 z = 0; mZones != 0 && z < zones; ++z)
        {
            if (!ZoneRecord(mZones + z * Zone::kSize))
            {
                return false;
            }
        }
        // The portal records are all known before any sister is looked at.
        for (u32 c = 0; mCells != 0 && c < cells; ++c)
        {
            if (!CellArrays(mCells + c * Cell::kSize))
            {
                return false;
            }
        }
        for (u32 c = 0; mCells != 0 && c < cells; ++c)
        {
            if (!CellContents(mCells + c * Cell::kSize))
            {
                return false;
            }
        }
        if (mOverlapAt != kNoOverlap)
        {
            return Fail(eLevelCheck::kOverlap, mOverlapAt);
        }
        return true;
    }

    LevelRefusal mRefusal;

private:
    static constexpr u32 kNoOverlap = ~0u;

    bool Fail(eLevelCheck check, u32 at)
    {
        mRefusal.mCheck = check;
        mRefusal.mAt = at;
        return false;
    }
    bool Checking() const { return mPass != ePass::kRelocate; }

    // Value reads: in the overlap walk the first one from a rewritten field
    // is noted (the walk goes on over the untouched block).
    void Value(u32 at, u64 bytes)
    {
        if (mPass == ePass::kOverlap && mOverlapAt == kNoOverlap && !mRewrites->Untouched(at, bytes))
        {
            mOverlapAt = at;
        }
    }
    u32 W(u32 at)
    {
        Value(at, 4);
        return Bytes::LoadBE32(d + at);
    }
    u8 B(u32 at)
    {
        Value(at, 1);
        return d[at];
    }
    bool Finite(u32 at, u32 floats)
    {
        Value(at, u64{floats} * 4);
        for (u32 i = 0; i < floats; ++i)
        {
            if (!std::isfinite(Bytes::BitsToFloat(Bytes::LoadBE32(d + at + 4 * i))))
            {
                return Fail(eLevelCheck::kNotFinite, at + 4 * i);
            }
        }
        return true;
    }

    // The offset field at `at`: its target's block offset in t (0 for an
    // absent optional one). The target and `bytes` after it lie inside the
    // block.
    bool Ref(u32 at, u64 bytes, bool required, eLevelCheck check, u32& t)
    {
        const u32 v = Bytes::LoadBE32(d + at);
        if (!Checking() && v >= base)
        {
            t = v - base;
            return true;
        }
        if (v == 0)
        {
            // A null field stays as it is, so it must not lie in a field the
            // relocation rewrites either.
            Value(at, 4);
            t = 0;
            return !required || Fail(check, at);
        }
        if (v >= sz || bytes > sz - v)
        {
            return Fail(check, at);
        }
        t = v;
        if (!Checking())
        {
            Bytes::StoreBE32(d + at, base + v);
            return true;
        }
        return mPass != ePass::kCheck || mRewrites->Add(at) || Fail(eLevelCheck::kOverlap, at);
    }

    // A name: absent, or terminated inside the block.
    bool Text(u32 at)
    {
        u32 t = 0;
        if (!Ref(at, 1, false, eLevelCheck::kName, t))
        {
            return false;
        }
        if (t == 0 || !Checking())
        {
            return true;
        }
        const void* end = std::memchr(d + t, 0, sz - t);
        if (end == nullptr)
        {
            return Fail(eLevelCheck::kName, at);
        }
        Value(t, static_cast<const u8*>(end) - (d + t) + 1);
        return true;
    }

    // A pointer field to a cell record of the level.
    bool CellPointer(u32 at, bool required)
    {
        u32 t = 0;
        if (!Ref(at, Cell::kSize, required, eLevelCheck::kCellPointer, t))
        {
            return false;
        }
        return t == 0 || !Checking() ||
               (mCells != 0 && t >= mCells && (t - mCells) % Cell::kSize == 0 &&
                (t - mCells) / Cell::kSize < mNumCells) ||
               Fail(eLevelCheck::kCellPointer, at);
    }

    bool ZoneRecord(u32 at)
    {
        const u32 cells = B(at + 4);
        const u32 entries = B(at + 5);
        const u32 row = B(at + 6);
        u32 list = 0;
        u32 order = 0;
        if (!Text(at) || !Ref(at + 8, u64{cells} * 4, cells != 0, eLevelCheck::kZoneCells, list) ||
            !Ref(at + 12, u64{entries} + u64{entries} * row, false, eLevelCheck::kLoadOrder, order))
        {
            return false;
        }
        for (u32 i = 0; list != 0 && i < cells; ++i)
        {
            if (!CellPointer(list + 4 * i, true))
            {
                return false;
            }
        }
        for (u32 i = 0; Checking() && order != 0 && i < entries + entries * row; ++i)
        {
            const u32 zone = B(order + i);
            if (zone != 255 && zone >= mNumZones)
            {
                return Fail(eLevelCheck::kLoadOrder, order + i);
            }
        }
        return true;
    }

    bool CellArrays(u32 at)
    {
        const u32 volumes = B(at + 4);
        const u32 portals = B(at + 5);
        const u32 occluders = B(at + 6);
        const u32 teleportals = B(at + 7);
        u32 v = 0;
        u32 p = 0;
        u32 o = 0;
        u32 t = 0;
        if (!Text(at) || !Ref(at + 8, u64{volumes} * Volume::kSize, volumes != 0, eLevelCheck::kVolumes, v) ||
            !Ref(at + 12, u64{portals} * Portal::kSize, portals != 0, eLevelCheck::kPortals, p) ||
            !Ref(at + 16, u64{occluders} * Occluder::kSize, occluders != 0, eLevelCheck::kOccluders, o) ||
            !Ref(at + 20, u64{teleportals} * Teleportal::kSize, teleportals != 0, eLevelCheck::kPortals, t))
        {
            return false;
        }
        for (u32 i = 0; mPass == ePass::kCheck && p != 0 && i < portals; ++i)
        {
            mPortals->Set(p + i * Portal::kSize);
        }
        for (u32 i = 0; mPass == ePass::kCheck && t != 0 && i < teleportals; ++i)
        {
            mPortals->Set(t + i * Teleportal::kSize);
        }
        return true;
    }

    bool CellContents(u32 at)
    {
        const u32 volumes = d[at + 4];
        const u32 portals = d[at + 5];
        const u32 occluders = d[at + 6];
        const u32 teleportals = d[at + 7];
        const u32 v = Offset(at + 8);
        const u32 p = Offset(at + 12);
        const u32 o = Offset(at + 16);
        const u32 t = Offset(at + 20);
        for (u32 i = 0; v != 0 && i < volumes; ++i)
        {
            if (!VolumeRecord(v + i * Volume::kSize))
            {
                return false;
            }
        }
        for (u32 i = 0; p != 0 && i < portals; ++i)
        {
            if (!PortalRecord(p + i * Portal::kSize))
            {
                return false;
            }
        }
        for (u32 i = 0; o != 0 && i < occluders; ++i)
        {
            if (!OccluderRecord(o + i * Occluder::kSize))
            {
                return false;
            }
        }
        for (u32 i = 0; t != 0 && i < teleportals; ++i)
        {
            const u32 rec = t + i * Teleportal::kSize;
            if (!PortalRecord(rec) || (Checking() && !Finite(rec + Portal::kSize, 16)))
            {
                return false;
            }
        }
        return true;
    }

    // The block offset an offset field names, whatever the pass has made of
    // it (checked already by the arrays' walk).
    u32 Offset(u32 at) const
    {
        const u32 v = Bytes::LoadBE32(d + at);
        return v >= base ? v - base : v;
    }

    bool VolumeRecord(u32 at)
    {
        const u32 planes = W(at);
        u32 t = 0;
        if (!Ref(at + 4, u64{planes} * 16, planes != 0, eLevelCheck::kVolumes, t))
        {
            return false;
        }
        return !Checking() || t == 0 || Finite(t, 4 * planes);
    }

    bool PortalRecord(u32 at)
    {
        if (Checking() && !Finite(at + 32, 4))
        {
            return false;
        }
        const u32 corners = W(at + 48);
        if (corners == 0)
        {
            // Not relocated: its offsets must be null.
            return !Checking() ||
                   (Bytes::LoadBE32(d + at + 52) == 0 && Bytes::LoadBE32(d + at + 56) == 0 &&
                    Bytes::LoadBE32(d + at + 60) == 0) ||
                   Fail(eLevelCheck::kPortalCorners, at + 52);
        }
        u32 vertices = 0;
        u32 sister = 0;
        if (!Ref(at + 52, u64{corners} * 16, true, eLevelCheck::kPortalCorners, vertices) ||
            (Checking() && !Finite(vertices, 4 * corners)) || !CellPointer(at + 56, true) ||
            !Ref(at + 60, Portal::kSize, false, eLevelCheck::kSisterPortal, sister))
        {
            return false;
        }
        return sister == 0 || !Checking() || mPortals->Get(sister) ||
               Fail(eLevelCheck::kSisterPortal, at + 60);
    }

    bool OccluderRecord(u32 at)
    {
        if (Checking() && !Finite(at, 4))
        {
            return false;
        }
        const u32 corners = B(at + 16);
        if (Checking() && B(at + 17) > 2)
        {
            return Fail(eLevelCheck::kProjection, at + 17);
        }
        if (corners == 0)
        {
            return true;
        }
        u32 t = 0;
        if (!Ref(at + 20, u64{corners} * 8, true, eLevelCheck::kOccluders, t))
        {
            return false;
        }
        return !Checking() || Finite(t, 2 * corners);
    }

    u8* d;
    u32 sz;
    u32 base;
    ePass mPass;
    cRewrites* mRewrites;
    cBits* mPortals;
    u32 mOverlapAt = kNoOverlap;
    u32 mZones = 0;
    u32 mCells = 0;
    u32 mNumZones = 0;
    u32 mNumCells = 0;
};

const Level* s_pLoaded = nullptr;

bool Walk(void* base, u32 size, bool relocate, LevelRefusal* refusal)
{
    LevelRefusal local;
    LevelRefusal& r = refusal != nullptr ? *refusal : local;
    r = LevelRefusal{};
    if (base == nullptr || !OSIsHostInConsoleMemory(base, size) || size < Level::kSize)
    {
        r.mCheck = eLevelCheck::kHeader;
        return false;
    }
    if (base == s_pLoaded)
    {
        r.mCheck = eLevelCheck::kLoaded;
        return false;
    }
    cRewrites rewrites(size);
    cBits portals(size);
    if (!rewrites.Ready() || !portals.Ready())
    {
        r.mCheck = eLevelCheck::kCheckRoom;
        return false;
    }
    u8* const block = static_cast<u8*>(base);
    const u32 address = OSHostToConsole(base);
    for (cLevelWalk::ePass pass : {cLevelWalk::ePass::kCheck, cLevelWalk::ePass::kOverlap})
    {
        cLevelWalk check(block, size, address, pass, &rewrites, &portals);
        if (!check.Run())
        {
            r = check.mRefusal;
            return false;
        }
    }
    if (relocate)
    {
        cLevelWalk fix(block, size, address, cLevelWalk::ePass::kRelocate, &rewrites, &portals);
        (void)fix.Run();
    }
    return true;
}

f32 Dot3(const cVector& a, const cVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

const char* LevelCheckText(eLevelCheck check)
{
    const u32 i = static_cast<u32>(check);
    return i < static_cast<u32>(eLevelCheck::kCount) ? kCheckTexts[i] : "an unknown check failed";
}

// ---- load ----------------------------------------------------------------------------------

Level* Level::Load(void* base, u32 size, LevelRefusal* refusal)
{
    if (!Walk(base, size, true, refusal))
    {
        return nullptr;
    }
    Level* level = static_cast<Level*>(base);
    s_pLoaded = level;
    Zone::mZoneArrayStart = level->Zones();
    Zone::mZoneArrayCount = level->NumZones();
    return level;
}

bool Level::Check(const void* base, u32 size, LevelRefusal* refusal)
{
    return Walk(const_cast<void*>(base), size, false, refusal);
}

void Level::Unload()
{
    s_pLoaded = nullptr;
    Zone::mZoneArrayStart = nullptr;
    Zone::mZoneArrayCount = 0;
}

// ---- containment ---------------------------------------------------------------------------

bool Volume::IntersectPoint(const cVector& p) const
{
    return EveryPlane([&](const cVector& n) { return Dot3(n, p) >= n.w; });
}

bool Volume::IntersectSphere(const cVector& sphere) const
{
    return EveryPlane([&](const cVector& n) { return !(Dot3(n, sphere) < n.w - sphere.w); });
}

bool Volume::IntersectOBB(const cMatrix& box, const cVector& e) const
{
    return EveryPlane(
        [&](const cVector& n)
        {
            const f32 reach = e.x * std::fabs(Dot3(n, box.xa)) + e.y * std::fabs(Dot3(n, box.ya)) +
                              e.z * std::fabs(Dot3(n, box.za));
            return !(Dot3(n, box.wa) - n.w < -reach);
        });
}

bool Cell::IntersectPoint(const cVector& p) const
{
    for (u32 i = 0; i < NumVolumes(); ++i)
    {
        if (GetVolume(i).IntersectPoint(p))
        {
            return true;
        }
    }
    return false;
}

bool Cell::IntersectSphere(const cVector& sphere) const
{
    for (u32 i = 0; i < NumVolumes(); ++i)
    {
        if (GetVolume(i).IntersectSphere(sphere))
        {
            return true;
        }
    }
    return false;
}

bool Cell::IntersectOBB(const cMatrix& box, const cVector& halfExtents) const
{
    for (u32 i = 0; i < NumVolumes(); ++i)
    {
        if (GetVolume(i).IntersectOBB(box, halfExtents))
        {
            return true;
        }
    }
    return false;
}

bool Zone::IntersectPoint(const cVector& p) const
{
    for (u32 i = 0; i < NumCells(); ++i)
    {
        if (GetCell(i)->IntersectPoint(p))
        {
            return true;
        }
    }
    return false;
}

u32 Zone::GetZoneIndex(const Zone* zone)
{
    if (zone == nullptr || mZoneArrayStart == nullptr || zone < mZoneArrayStart ||
        zone >= mZoneArrayStart + mZoneArrayCount)
    {
        return 255;
    }
    const u32 index = static_cast<u32>(zone - mZoneArrayStart);
    return index > 254 ? 255 : index;
}

Zone::LoadOrderRow Zone::GetZoneLoadOrder(const Zone* zone, const Zone* from)
{
    LoadOrderRow row;
    if (zone == nullptr || GetZoneIndex(zone) == 255 || zone->LoadOrder() == nullptr)
    {
        return row;
    }
    const u8* table = zone->LoadOrder();
    const u32 entries = zone->NumEntryPoints();
    const u32 fromIndex = GetZoneIndex(from);
    u32 r = 0;
    for (u32 i = 0; fromIndex != 255 && i < entries; ++i)
    {
        if (table[i] == fromIndex)
        {
            r = i;
            break;
        }
    }
    if (entries == 0)
    {
        return row;
    }
    // quirk: a row longer than 8 is cut to 8.
    const u32 length = zone->MaxZoneNumPerEntry() < 8 ? zone->MaxZoneNumPerEntry() : 8u;
    const u8* start = table + entries + r * zone->MaxZoneNumPerEntry();
    for (u32 i = 0; i < length; ++i)
    {
        row.mZones[i] = start[i];
    }
    row.mCount = length;
    return row;
}

// ---- level queries ---------------------------------------------------------------------------

s32 Level::CellFromPoint(const cVector& p) const
{
    const Cell* cells = Cells();
    for (u32 i = 0; cells != nullptr && i < NumCells(); ++i)
    {
        if (cells[i].IntersectPoint(p))
        {
            return static_cast<s32>(i);
        }
    }
    return CellMask::kNoCell;
}

s32 Level::CellFromSphere(const cVector& sphere, s32 first) const
{
    const Cell* cells = Cells();
    for (u32 i = first < 0 ? 0u : static_cast<u32>(first); cells != nullptr && i < NumCells(); ++i)
    {
        if (cells[i].IntersectSphere(sphere))
        {
            return static_cast<s32>(i);
        }
    }
    return CellMask::kNoCell;
}

s32 Level::CellFromOBBox(const cMatrix& box, const cVector& halfExtents, s32 first) const
{
    const Cell* cells = Cells();
    for (u32 i = first < 0 ? 0u : static_cast<u32>(first); cells != nullptr && i < NumCells(); ++i)
    {
        if (cells[i].IntersectOBB(box, halfExtents))
        {
            return static_cast<s32>(i);
        }
    }
    return CellMask::kNoCell;
}

s32 Level::ZoneFromPointAfterZone(const cVector& p, s32 after) const
{
    const Zone* zones = Zones();
    for (u32 i = after < 0 ? 0u : static_cast<u32>(after) + 1; zones != nullptr && i < NumZones(); ++i)
    {
        if (zones[i].IntersectPoint(p))
        {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

const Zone* Level::DynamicCastToZone(const void* pointer) const
{
    const Zone* zones = Zones();
    const auto* p = static_cast<const u8*>(pointer);
    const auto* start = reinterpret_cast<const u8*>(zones);
    if (p == nullptr || zones == nullptr || p < start || p >= start + u64{NumZones()} * Zone::kSize ||
        (p - start) % Zone::kSize != 0)
    {
        return nullptr;
    }
    return static_cast<const Zone*>(pointer);
}

} // namespace Visibility
