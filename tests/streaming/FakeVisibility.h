// A visibility level of the tests' own: named zones with their cells and a
// load order per zone, installed as the visibility services zone streaming
// asks. A point names its zone by y and the zone's cell by x (the x-th cell of
// the zone). A "ZDFR" level is accepted when its data starts with "LEVL".
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "streaming/ZoneVisibility.h"

namespace StreamTest
{

// Zone, cell and level handles are plain addresses of this object's own records cast to the
// Visibility types. They serve only as identities, so nothing but these methods may look behind
// them. While current is null the lookups find no zone, as if no level were loaded.
class FakeVisibility final : public VOQ::iZoneVisibility
{
public:
    struct FakeZone
    {
        std::string name;
        std::vector<int> cells;     // indices into the level's cells (any value: data)
        std::vector<int> loadOrder; // indices into the zones
    };

    // Installs itself for its whole lifetime. The destructor sets null rather than an earlier
    // service, so two of these must not overlap.
    FakeVisibility() { VOQ::SetZoneVisibility(this); }
    ~FakeVisibility() { VOQ::SetZoneVisibility(nullptr); }
    // The installed service is this object's address, so a copy would not be the one that gets
    // asked.
    FakeVisibility(const FakeVisibility&) = delete;
    FakeVisibility& operator=(const FakeVisibility&) = delete;

    // Returns the index that load orders and Z use. A load order may name zones added later,
    // because it is resolved only when asked.
    int AddZone(const std::string& name, std::vector<int> cells = {}, std::vector<int> loadOrder = {})
    {
        zones.push_back({name, std::move(cells), std::move(loadOrder)});
        return static_cast<int>(zones.size()) - 1;
    }
    // Works without a current level, unlike the private Zone, and throws on a bad index instead of
    // returning null.
    Visibility::Zone* Z(int i)
    {
        return reinterpret_cast<Visibility::Zone*>(&zones.at(static_cast<size_t>(i)));
    }
    void MakeCurrent() { current = TheLevel(); }
    Visibility::Level* TheLevel() { return reinterpret_cast<Visibility::Level*>(&levelRecord); }

    Visibility::Level* LoadLevel(void* data, u32 size) override
    {
        // Logged before the check, so refused data shows up in loads too. Accepting data does not
        // make the level current; that takes a call of SetCurrentLevel.
        loads.emplace_back(static_cast<const char*>(data), size);
        return size >= 4 && std::memcmp(data, "LEVL", 4) == 0 ? TheLevel() : nullptr;
    }
    void SetCurrentLevel(Visibility::Level* level) override { current = level; }
    Visibility::Level* GetCurrentLevel() const override { return current; }
    void SetResidentCells(const Visibility::CellMask& mask) override
    {
        published = mask;
        ++publishCount;
    }
    // The y value is cut to a whole number, so 2.0 and 2.9 both mean zone 2. Past the last zone
    // the answer is null.
    Visibility::Zone* FindZone(const cVector& point) const override
    {
        return Zone(static_cast<int>(point.y));
    }
    Visibility::Zone* FindZone(const char* name) const override { return Zone(FindZoneIndex(name)); }
    // Compares exactly, with case, and gives the first match. A null name or no current level
    // gives -1.
    s32 FindZoneIndex(const char* name) const override
    {
        for (size_t i = 0; current && name && i < zones.size(); ++i)
        {
            if (zones[i].name == name)
            {
                return static_cast<s32>(i);
            }
        }
        return -1;
    }
    // The pointer is only compared with the zones' addresses and never read, so any pointer may be
    // passed; one that is no zone gives null.
    Visibility::Zone* DynamicCastToZone(const void* pointer) const override
    {
        return Zone(GetZoneIndex(static_cast<const Visibility::Zone*>(pointer)));
    }
    const Visibility::Cell* FindCellInZone(const Visibility::Zone* zone, const cVector& point) const override
    {
        const s32 i = GetZoneIndex(zone);
        const size_t n = static_cast<size_t>(point.x);
        if (i < 0 || point.x < 0 || n >= zones[static_cast<size_t>(i)].cells.size())
        {
            return nullptr;
        }
        // Two steps: x picks an entry of the zone's list, and that entry picks a cell name. With
        // cells {7, 8}, x = 1 gives entry 8 and so the ninth name. An entry without a name gives
        // null.
        const int cell = zones[static_cast<size_t>(i)].cells[n];
        return cell >= 0 && static_cast<size_t>(cell) < cellNames.size()
                   ? reinterpret_cast<const Visibility::Cell*>(&cellNames[static_cast<size_t>(cell)])
                   : nullptr;
    }
    s32 GetZoneNum() const override { return current ? static_cast<s32>(zones.size()) : 0; }
    Visibility::Zone* GetZone(s32 index) const override { return Zone(index); }
    // The way back from handle to index, on which the other zone queries rest. Null and foreign
    // pointers give -1.
    s32 GetZoneIndex(const Visibility::Zone* zone) const override
    {
        for (size_t i = 0; current && i < zones.size(); ++i)
        {
            if (reinterpret_cast<const Visibility::Zone*>(&zones[i]) == zone)
            {
                return static_cast<s32>(i);
            }
        }
        return -1;
    }
    const char* GetZoneName(const Visibility::Zone* zone) const override
    {
        const s32 i = GetZoneIndex(zone);
        return i >= 0 ? zones[static_cast<size_t>(i)].name.c_str() : nullptr;
    }
    const char* GetCellName(const Visibility::Cell* cell) const override
    {
        return cell ? reinterpret_cast<const std::string*>(cell)->c_str() : nullptr;
    }
    s32 GetZoneCellNum(const Visibility::Zone* zone) const override
    {
        const s32 i = GetZoneIndex(zone);
        return i >= 0 ? static_cast<s32>(zones[static_cast<size_t>(i)].cells.size()) : 0;
    }
    // Returns the stored number as it is, even one for which FindCellInZone has no cell name.
    s32 GetZoneCellIndex(const Visibility::Zone* zone, s32 n) const override
    {
        const s32 i = GetZoneIndex(zone);
        return i >= 0 && n >= 0 && static_cast<size_t>(n) < zones[static_cast<size_t>(i)].cells.size()
                   ? zones[static_cast<size_t>(i)].cells[static_cast<size_t>(n)]
                   : -1;
    }
    Visibility::Zone* GetZoneLoadOrder(const Visibility::Zone* zone, const Visibility::Zone* previous,
                                       s32 n) const override
    {
        // Logged before the range check, so the question that runs off the end of a load order is
        // recorded as well. The previous zone has no influence on the answer.
        orderAsked.push_back({GetZoneIndex(zone), GetZoneIndex(previous)});
        const s32 i = GetZoneIndex(zone);
        if (i < 0 || n < 0 || static_cast<size_t>(n) >= zones[static_cast<size_t>(i)].loadOrder.size())
        {
            return nullptr;
        }
        return Zone(zones[static_cast<size_t>(i)].loadOrder[static_cast<size_t>(n)]);
    }

    std::deque<FakeZone> zones; // a deque: zone addresses stay put as zones are added
    // Cell handles point into this vector, so fill it before handing any out: growing it may move
    // the strings.
    std::vector<std::string> cellNames;
    Visibility::Level* current = nullptr;
    Visibility::CellMask published;
    int publishCount = 0;
    std::vector<std::string> loads;
    // Mutable because the load order is asked through a const method.
    mutable std::vector<std::pair<int, int>> orderAsked; // (zone, previous) of each step

private:
    // Turns an index into a handle, with null for a bad index or no current level. The const_cast
    // is needed because const queries hand out non-const handles.
    Visibility::Zone* Zone(s32 i) const
    {
        return current && i >= 0 && static_cast<size_t>(i) < zones.size()
                   ? reinterpret_cast<Visibility::Zone*>(
                         const_cast<FakeZone*>(&zones[static_cast<size_t>(i)]))
                   : nullptr;
    }
    // Only its address matters: it stands for the one level this class knows.
    char levelRecord = 0;
};

} // namespace StreamTest
