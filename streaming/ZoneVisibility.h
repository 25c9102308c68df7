// What zone streaming needs of the visibility system.
//
// A level's world is divided into zones, each a set of cells. The level data,
// its zones and cells, and the order in which zones around a zone should load
// belong to the visibility system of the render framework; streaming only holds
// pointers to them and asks the questions below. The render framework installs
// its answers with SetZoneVisibility. Until it does, no level can be loaded:
// every query answers none and the resident cell mask goes nowhere.
//
// Zone pointers held by streaming may be stale (a level can unload under
// them): streaming validates a zone with DynamicCastToZone before it passes it
// to any other query, so the queries below are only given zones of the current
// level and cells those queries returned. Main thread only.
#pragma once

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Visibility
{

// Owned by the visibility system; opaque to streaming.
struct Level;
struct Zone;
struct Cell;

// One bit per cell of the level (cell index 0-127).
struct CellMask
{
    static constexpr s32 kBits = 128;
    u32 mBits[4] = {};

    // Nothing for an index outside 0-127.
    void SetBit(long index)
    {
        if (index >= 0 && index < kBits)
        {
            mBits[index >> 5] |= 1u << (index & 31);
        }
    }
    bool IsBitSet(long index) const
    {
        return index >= 0 && index < kBits && (mBits[index >> 5] & (1u << (index & 31))) != 0;
    }
    void UnsetBit(long index)
    {
        if (index >= 0 && index < kBits)
        {
            mBits[index >> 5] &= ~(1u << (index & 31));
        }
    }
    // quirk: a cell the mask cannot hold (128 on) counts as set: an unknown
    // cell is visible.
    bool GetBit(long index) const { return index >= kBits || IsBitSet(index); }
    bool IsEmpty() const { return (mBits[0] | mBits[1] | mBits[2] | mBits[3]) == 0; }
    void SetAll() { mBits[0] = mBits[1] = mBits[2] = mBits[3] = 0xFFFFFFFFu; }
    // The highest set cell; kNoCell when none is set.
    static constexpr s32 kNoCell = 32767;
    s32 GetFirst() const
    {
        for (s32 w = 3; w >= 0; --w)
        {
            if (mBits[w] != 0)
            {
                return 32 * w + ilog2(mBits[w]);
            }
        }
        return kNoCell;
    }
    // The number of the highest set bit of a non-zero word, by halving.
    static s32 ilog2(u32 v)
    {
        s32 n = 0;
        for (s32 shift = 16; shift > 0; shift >>= 1)
        {
            if ((v >> shift) != 0)
            {
                v >>= shift;
                n += shift;
            }
        }
        return n;
    }
    friend CellMask operator&(const CellMask& a, const CellMask& b)
    {
        CellMask m;
        for (u32 i = 0; i < 4; ++i)
        {
            m.mBits[i] = a.mBits[i] & b.mBits[i];
        }
        return m;
    }
    friend bool operator==(const CellMask&, const CellMask&) = default;
};

class ZoneLoadOrderIterator;

} // namespace Visibility

namespace VOQ
{

class iZoneVisibility
{
public:
    // Relocates a visibility level that lies in memory (a "ZDFR" asset) in place;
    // null when the data is refused.
    virtual Visibility::Level* LoadLevel(void* data, u32 size) = 0;
    // The same for the asset `name` (null when unknown), which a refusal's
    // report names.
    virtual Visibility::Level* LoadNamedLevel(void* data, u32 size, const char* name)
    {
        (void)name;
        return LoadLevel(data, size);
    }
    virtual void SetCurrentLevel(Visibility::Level* level) = 0;
    virtual Visibility::Level* GetCurrentLevel() const = 0;
    // The cells whose zones are resident, written every frame.
    virtual void SetResidentCells(const Visibility::CellMask& mask) = 0;

    // The rest answer none (null, -1, 0) without a current level.
    virtual Visibility::Zone* FindZone(const cVector& point) const = 0;
    virtual Visibility::Zone* FindZone(const char* name) const = 0;
    virtual s32 FindZoneIndex(const char* name) const = 0;
    // The pointer as a zone of the current level, else null.
    virtual Visibility::Zone* DynamicCastToZone(const void* pointer) const = 0;
    virtual const Visibility::Cell* FindCellInZone(const Visibility::Zone* zone,
                                                   const cVector& point) const = 0;
    virtual s32 GetZoneNum() const = 0;
    // The zone at that position of the level's zone list; null outside it.
    virtual Visibility::Zone* GetZone(s32 index) const = 0;
    // The zone's position in the level's zone list; -1 when it is not a zone.
    virtual s32 GetZoneIndex(const Visibility::Zone* zone) const = 0;
    virtual const char* GetZoneName(const Visibility::Zone* zone) const = 0;
    virtual const char* GetCellName(const Visibility::Cell* cell) const = 0;
    virtual s32 GetZoneCellNum(const Visibility::Zone* zone) const = 0;
    // The index in the level's cell array of the zone's n-th cell; -1 when none.
    virtual s32 GetZoneCellIndex(const Visibility::Zone* zone, s32 n) const = 0;
    // The n-th zone (from 0) to load around `zone`, given the zone tracked
    // before it; null past the end. The order must end.
    virtual Visibility::Zone* GetZoneLoadOrder(const Visibility::Zone* zone, const Visibility::Zone* previous,
                                               s32 n) const = 0;

protected:
    ~iZoneVisibility() = default;
};

// The installed visibility services (null: none); never null, answering none
// for everything while nothing is installed.
void SetZoneVisibility(iZoneVisibility* visibility);
iZoneVisibility* GetZoneVisibility();

} // namespace VOQ

namespace Visibility
{

// The zones to load around a zone, first to last.
class ZoneLoadOrderIterator
{
public:
    ZoneLoadOrderIterator(const Zone* zone, const Zone* previous) : mZone(zone), mPrevious(previous) {}
    Zone* GetFirst()
    {
        mNext = 0;
        return GetNext();
    }
    Zone* GetNext() { return VOQ::GetZoneVisibility()->GetZoneLoadOrder(mZone, mPrevious, mNext++); }

private:
    const Zone* mZone;
    const Zone* mPrevious;
    s32 mNext = 0;
};

} // namespace Visibility
