/*
 * Turns a level of zones, cells, portals, volumes and occluders into one block of bytes whose
 * records link to each other by position, and builds small demo levels to feed it. Write claims
 * the fixed-size level, zone and cell records first, then walks the zones and the cells to append
 * their variable parts, then links sister portals and stores the strings last. The positions it
 * hands out are also gathered in a Layout, which a caller can ask for. Demo finds a builder by
 * name in a table; the builders refer to cells by index, and Write turns those indices into
 * positions.
 */
#include "tools/writers/ZdfrWriter.h"

#include <functional>

#include "tools/writers/BlockOut.h"

namespace ZdfrWriter
{
namespace
{
// Pairs a written portal record with the portal it came from, for the later pass that links
// sisters. The pointer reaches into the caller's Level, so it holds only while that Level stays
// unchanged, as it does during Write.
struct PortalAt
{
    u32 record;
    const Portal* portal;
};

// A portal record at `at`; its corners appended. The sister is filled later.
void WritePortal(BlockOut& out, u32 at, const Portal& p, const std::vector<u32>& cellRecords)
{
    // Offsets within the record: plane at 32, corner count at 48, position of the corners at 52,
    // connected cell at 56, sister at 60, flags at 64.
    out.WVec(at + 32, p.plane);
    out.W32(at + 48, static_cast<u32>(p.corners.size()));
    out.W32(at + 64, p.flags);
    // A portal without corners ends here, so its connected cell is not written even when the index
    // is valid. The sister pass in Write skips such portals too.
    if (p.corners.empty())
    {
        return;
    }
    const u32 corners = out.Alloc(16 * p.corners.size(), 16);
    for (size_t i = 0; i < p.corners.size(); ++i)
    {
        out.WVec(corners + 16 * static_cast<u32>(i), p.corners[i]);
    }
    out.W32(at + 52, corners);
    // A negative or too large index leaves the cell link unwritten.
    if (p.connected >= 0 && static_cast<size_t>(p.connected) < cellRecords.size())
    {
        out.W32(at + 56, cellRecords[static_cast<size_t>(p.connected)]);
    }
}
} // namespace

std::vector<u8> Write(const Level& level, Layout* layoutOut)
{
    Layout layout;
    BlockOut out;
    const u32 levelAt = out.Alloc(20, 4);
    // The zone and cell records are claimed before any is filled, each kind in one run, so that a
    // zone's list or a portal can link to a cell whose contents come later. An empty array is
    // stored as count 0 and position 0.
    layout.zones = level.zones.empty() ? 0u : out.Alloc(16 * level.zones.size(), 4);
    layout.cells = level.cells.empty() ? 0u : out.Alloc(24 * level.cells.size(), 4);
    for (size_t z = 0; z < level.zones.size(); ++z)
    {
        layout.zoneRecords.push_back(layout.zones + 16 * static_cast<u32>(z));
    }
    for (size_t c = 0; c < level.cells.size(); ++c)
    {
        layout.cellRecords.push_back(layout.cells + 24 * static_cast<u32>(c));
    }
    // Strings are queued here and stored after all other data. Each closure copies the field's
    // position and the text but refers to out, so it must run while out lives. An empty name
    // queues nothing and its field is not written.
    std::vector<std::function<void()>> names;
    auto name = [&](u32 field, const std::string& text)
    {
        if (!text.empty())
        {
            names.emplace_back([&out, field, text] { out.W32(field, out.Text(text)); });
        }
    };
    name(levelAt, level.name);
    out.W32(levelAt + 4, static_cast<u32>(level.zones.size()));
    out.W32(levelAt + 8, layout.zones);
    out.W32(levelAt + 12, static_cast<u32>(level.cells.size()));
    out.W32(levelAt + 16, layout.cells);

    for (size_t z = 0; z < level.zones.size(); ++z)
    {
        const Zone& zone = level.zones[z];
        const u32 at = layout.zoneRecords[z];
        name(at, zone.name);
        // Each count takes one byte, so a zone can describe at most 255 cells and 255 entry
        // points. The counts in a cell record have the same range.
        out.W8(at + 4, static_cast<u8>(zone.cells.size()));
        out.W8(at + 5, static_cast<u8>(zone.entryPoints.size()));
        out.W8(at + 6, zone.rowLength);
        if (!zone.cells.empty())
        {
            const u32 list = out.Alloc(4 * zone.cells.size(), 4);
            // Only a zone with cells adds an entry, so an index into this list equals the zone's
            // index only while no earlier zone is empty. The same goes for loadOrders and zones
            // without entry points.
            layout.zoneCellLists.push_back(list);
            for (size_t i = 0; i < zone.cells.size(); ++i)
            {
                // Each number in zone.cells must be an index into level.cells, as it picks the
                // record directly.
                out.W32(list + 4 * static_cast<u32>(i),
                        layout.cellRecords[static_cast<size_t>(zone.cells[i])]);
            }
            out.W32(at + 8, list);
        }
        if (!zone.entryPoints.empty())
        {
            const size_t n = zone.entryPoints.size();
            // The table holds the n entry points, then n rows of rowLength bytes. The middle zone
            // of the world1 demo has entry points 0 and 2 and rows of 3, so it takes 2 + 2 * 3 = 8
            // bytes: 0 2, 1 0 2, 1 2 0. The second row starts at 2 + 1 * 3 = 5.
            const u32 table = out.Alloc(n + n * zone.rowLength, 1);
            layout.loadOrders.push_back(table);
            for (size_t i = 0; i < n; ++i)
            {
                out.W8(table + static_cast<u32>(i), zone.entryPoints[i]);
                for (u32 k = 0; k < zone.rowLength; ++k)
                {
                    // A missing row counts as empty, and places that a short row does not fill get
                    // 255. Values past rowLength are dropped.
                    const std::vector<u8>& row = i < zone.rows.size() ? zone.rows[i] : std::vector<u8>{};
                    out.W8(table + static_cast<u32>(n + i * zone.rowLength + k),
                           k < row.size() ? row[k] : 255);
                }
            }
            out.W32(at + 12, table);
        }
    }

    // Every portal and teleportal record, by cell, for the sisters.
    std::vector<std::vector<u32>> portalAt(level.cells.size());
    std::vector<std::vector<u32>> teleportalAt(level.cells.size());
    std::vector<PortalAt> all;
    for (size_t c = 0; c < level.cells.size(); ++c)
    {
        const Cell& cell = level.cells[c];
        const u32 at = layout.cellRecords[c];
        name(at, cell.name);
        out.W8(at + 4, static_cast<u8>(cell.volumes.size()));
        out.W8(at + 5, static_cast<u8>(cell.portals.size()));
        out.W8(at + 6, static_cast<u8>(cell.occluders.size()));
        out.W8(at + 7, static_cast<u8>(cell.teleportals.size()));
        if (!cell.volumes.empty())
        {
            const u32 volumes = out.Alloc(8 * cell.volumes.size(), 4);
            out.W32(at + 8, volumes);
            for (size_t v = 0; v < cell.volumes.size(); ++v)
            {
                const u32 rec = volumes + 8 * static_cast<u32>(v);
                // The volumes of all cells run on in one list, as do the portals, occluders and
                // teleportals, so finding a cell's own entries means adding up the counts of the
                // cells before it.
                layout.volumeRecords.push_back(rec);
                const std::vector<cVector>& planes = cell.volumes[v].planes;
                out.W32(rec, static_cast<u32>(planes.size()));
                if (!planes.empty())
                {
                    const u32 p = out.Alloc(16 * planes.size(), 16);
                    for (size_t i = 0; i < planes.size(); ++i)
                    {
                        out.WVec(p + 16 * static_cast<u32>(i), planes[i]);
                    }
                    out.W32(rec + 4, p);
                }
            }
        }
        if (!cell.portals.empty())
        {
            const u32 portals = out.Alloc(80 * cell.portals.size(), 16);
            out.W32(at + 12, portals);
            for (size_t i = 0; i < cell.portals.size(); ++i)
            {
                const u32 rec = portals + 80 * static_cast<u32>(i);
                portalAt[c].push_back(rec);
                layout.portalRecords.push_back(rec);
                all.push_back({rec, &cell.portals[i]});
                WritePortal(out, rec, cell.portals[i], layout.cellRecords);
            }
        }
        if (!cell.occluders.empty())
        {
            const u32 occluders = out.Alloc(32 * cell.occluders.size(), 16);
            out.W32(at + 16, occluders);
            for (size_t i = 0; i < cell.occluders.size(); ++i)
            {
                const Occluder& o = cell.occluders[i];
                const u32 rec = occluders + 32 * static_cast<u32>(i);
                layout.occluderRecords.push_back(rec);
                out.WVec(rec, o.plane);
                out.W8(rec + 16, static_cast<u8>(o.corners.size()));
                out.W8(rec + 17, o.axis);
                if (!o.corners.empty())
                {
                    // A corner is two floats, 8 bytes, because the coordinate along the occluder's
                    // axis is left out.
                    const u32 p = out.Alloc(8 * o.corners.size(), 4);
                    for (size_t k = 0; k < o.corners.size(); ++k)
                    {
                        out.WF(p + 8 * static_cast<u32>(k), o.corners[k].first);
                        out.WF(p + 8 * static_cast<u32>(k) + 4, o.corners[k].second);
                    }
                    out.W32(rec + 20, p);
                }
            }
        }
        if (!cell.teleportals.empty())
        {
            const u32 teleportals = out.Alloc(144 * cell.teleportals.size(), 16);
            out.W32(at + 20, teleportals);
            for (size_t i = 0; i < cell.teleportals.size(); ++i)
            {
                const u32 rec = teleportals + 144 * static_cast<u32>(i);
                teleportalAt[c].push_back(rec);
                layout.teleportalRecords.push_back(rec);
                // A teleportal record is an 80-byte portal record followed by a 64-byte matrix,
                // 144 in all. That shared start lets WritePortal and the sister pass handle both
                // kinds alike.
                all.push_back({rec, &cell.teleportals[i].portal});
                WritePortal(out, rec, cell.teleportals[i].portal, layout.cellRecords);
                out.WMat(rec + 80, cell.teleportals[i].toSister);
            }
        }
    }
    // Sisters need a pass of their own because a portal may name one in a later cell: when room 0
    // of a row is written, the door of room 1 has no position yet.
    for (const PortalAt& p : all)
    {
        const Portal& portal = *p.portal;
        if (portal.corners.empty() || portal.sisterCell < 0 ||
            static_cast<size_t>(portal.sisterCell) >= level.cells.size())
        {
            continue;
        }
        // sisterIndex counts within one kind, portals or teleportals, of the sister cell. An index
        // outside that list leaves the link unwritten.
        const std::vector<u32>& in = portal.sisterIsTeleportal
                                         ? teleportalAt[static_cast<size_t>(portal.sisterCell)]
                                         : portalAt[static_cast<size_t>(portal.sisterCell)];
        if (portal.sisterIndex >= 0 && static_cast<size_t>(portal.sisterIndex) < in.size())
        {
            out.W32(p.record + 60, in[static_cast<size_t>(portal.sisterIndex)]);
        }
    }
    // This still adds to the block, so it has to come before the size is taken.
    for (const auto& write : names)
    {
        write();
    }
    layout.size = static_cast<u32>(out.Bytes().size());
    if (layoutOut != nullptr)
    {
        *layoutOut = layout;
    }
    return out.Bytes();
}

// Makes a cell with one volume of six inward-facing planes. A point is inside when the dot product
// with each normal is at least the fourth component: for x from 0 to 10, a point at x 5 gives 5 >=
// 0 and -5 >= -10.
Cell BoxCell(const std::string& name, const cVector& min, const cVector& max)
{
    Cell c;
    c.name = name;
    Volume v;
    v.planes = {cVector(1, 0, 0, min.x),   cVector(-1, 0, 0, -max.x), cVector(0, 1, 0, min.y),
                cVector(0, -1, 0, -max.y), cVector(0, 0, 1, min.z),   cVector(0, 0, -1, -max.z)};
    c.volumes.push_back(v);
    return c;
}

// Makes an upright rectangular door in the plane at x, its corners in order around the edge. The
// fourth component is -x, so points on the plane give x - x = 0; this sign is the opposite of the
// one BoxCell uses. No sister is set here.
Portal WallPortal(f32 x, f32 y0, f32 y1, f32 z0, f32 z1, int to)
{
    Portal p;
    p.plane = cVector(1, 0, 0, -x);
    p.corners = {cVector(x, y0, z0, 1), cVector(x, y1, z0, 1), cVector(x, y1, z1, 1), cVector(x, y0, z1, 1)};
    p.connected = to;
    return p;
}

namespace
{
// Rooms of 10 × 4 × 10 along +x, joined both ways by a door 3 high and 2
// wide; room i spans x 10i to 10i + 10.
void Row(Level& l, int rooms, int firstCell, f32 z0 = -5.0f)
{
    // The cells are appended but later found by firstCell + i, so firstCell must equal the number
    // of cells already in the level.
    for (int i = 0; i < rooms; ++i)
    {
        const f32 x = 10.0f * static_cast<f32>(i);
        l.cells.push_back(BoxCell("CELL----room" + std::to_string(firstCell + i), cVector(x, 0, z0, 1),
                                  cVector(x + 10, 4, z0 + 10, 1)));
    }
    for (int i = 0; i < rooms; ++i)
    {
        Cell& c = l.cells[static_cast<size_t>(firstCell + i)];
        const f32 x = 10.0f * static_cast<f32>(i);
        if (i + 1 < rooms)
        {
            // The sister is the next room's door back, its first portal.
            Portal p = WallPortal(x + 10, 0, 3, z0 + 4, z0 + 6, firstCell + i + 1);
            p.sisterCell = firstCell + i + 1;
            p.sisterIndex = 0;
            c.portals.push_back(p);
        }
        if (i > 0)
        {
            // The sister is the room before's door on, after its own door back.
            Portal p = WallPortal(x, 0, 3, z0 + 4, z0 + 6, firstCell + i - 1);
            p.sisterCell = firstCell + i - 1;
            // Room 0 has no door back, so its door on is portal 0; in later rooms it is portal 1.
            // Room 1 therefore names portal 0 of room 0, and room 2 names portal 1 of room 1.
            p.sisterIndex = i > 1 ? 1 : 0;
            // Going in front of the door on keeps the door back at index 0, which the sisterIndex
            // of the room before relies on.
            c.portals.insert(c.portals.begin(), p);
        }
    }
}

// Makes a zone of count consecutive cells starting at index from, without entry points.
Zone AllCells(const std::string& name, int from, int count)
{
    Zone z;
    z.name = name;
    for (int i = 0; i < count; ++i)
    {
        z.cells.push_back(from + i);
    }
    return z;
}

void Rooms(Level& l)
{
    l.name = "rooms";
    Row(l, 6, 0);
    l.zones.push_back(AllCells("Zone_Rooms", 0, 6));
}

// Builds 4 by 4 rooms, cell 4 * r + c at column c along x and row r along z, with a door to each
// neighbour. Cell 5 gets doors to 6, 4, 1 and 9, in that order. No sisters are set.
void Grid(Level& l)
{
    l.name = "grid";
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const f32 x = 10.0f * c;
            const f32 z = 10.0f * r;
            l.cells.push_back(BoxCell("CELL----grid" + std::to_string(4 * r + c), cVector(x, 0, z, 1),
                                      cVector(x + 10, 4, z + 10, 1)));
        }
    }
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            Cell& cell = l.cells[static_cast<size_t>(4 * r + c)];
            const f32 x = 10.0f * c;
            const f32 z = 10.0f * r;
            if (c + 1 < 4)
            {
                cell.portals.push_back(WallPortal(x + 10, 0, 3, z + 4, z + 6, 4 * r + c + 1));
            }
            if (c > 0)
            {
                cell.portals.push_back(WallPortal(x, 0, 3, z + 4, z + 6, 4 * r + c - 1));
            }
            for (int dr : {-1, 1})
            {
                if (r + dr < 0 || r + dr >= 4)
                {
                    continue;
                }
                // The shared wall is at the far side of the room for the next row and at the near
                // side for the row before: for z 10 that is 20 or 10.
                const f32 zw = dr > 0 ? z + 10 : z;
                Portal p;
                p.plane = cVector(0, 0, 1, -zw);
                p.corners = {cVector(x + 4, 0, zw, 1), cVector(x + 4, 3, zw, 1), cVector(x + 6, 3, zw, 1),
                             cVector(x + 6, 0, zw, 1)};
                p.connected = 4 * (r + dr) + c;
                cell.portals.push_back(p);
            }
        }
    }
    l.zones.push_back(AllCells("Zone_Grid", 0, 16));
}

void TeleportalPair(Level& l)
{
    l.name = "teleportal";
    // Two rooms far apart; a teleportal in each carries space 100 along z.
    l.cells.push_back(BoxCell("CELL----near", cVector(0, 0, -5, 1), cVector(10, 4, 5, 1)));
    l.cells.push_back(BoxCell("CELL----far", cVector(0, 0, 95, 1), cVector(10, 4, 105, 1)));
    cMatrix there;
    there.BuildTranslation(cVector(0, 0, 100, 1));
    cMatrix back;
    back.BuildTranslation(cVector(0, 0, -100, 1));
    Teleportal go;
    go.portal = WallPortal(10, 0, 3, -1, 1, 1);
    go.portal.sisterCell = 1;
    go.portal.sisterIndex = 0;
    // Without this the index would be looked up among the far cell's ordinary portals, of which it
    // has none, and the sister would stay unlinked.
    go.portal.sisterIsTeleportal = true;
    // Moving the near door by 100 takes its z range of -1 to 1 onto 99 to 101, where the far door
    // stands; back undoes it.
    go.toSister = there;
    l.cells[0].teleportals.push_back(go);
    Teleportal ret;
    ret.portal = WallPortal(10, 0, 3, 99, 101, 0);
    ret.portal.sisterCell = 0;
    ret.portal.sisterIndex = 0;
    ret.portal.sisterIsTeleportal = true;
    ret.toSister = back;
    l.cells[1].teleportals.push_back(ret);
    l.zones.push_back(AllCells("Zone_Teleportal", 0, 2));
}

void Hall(Level& l)
{
    l.name = "hall";
    Row(l, 2, 0);
    // A wall panel in the hall at x 8 covering the door at x 10 as seen from
    // the hall's middle (y 0-3, z -1-1), flattened onto (y, z).
    Occluder o;
    o.plane = cVector(1, 0, 0, -8);
    o.axis = 0;
    // Seen from x 5, z 0, the panel at x 8 widens by 5 / 3 on its way to x 10, so its z reach of 3
    // becomes 5 and more than covers the door.
    o.corners = {{-1.0f, -3.0f}, {5.0f, -3.0f}, {5.0f, 3.0f}, {-1.0f, 3.0f}};
    l.cells[0].occluders.push_back(o);
    l.zones.push_back(AllCells("Zone_Hall", 0, 2));
}

// Three rooms in a row, each a zone of its own. Entry points and rows are zone numbers, that is,
// positions in l.zones. Each row starts with the zone itself, followed by the one it was entered
// from.
void World1(Level& l)
{
    l.name = "world1";
    Row(l, 3, 0);
    Zone north = AllCells("Zone_North", 0, 1);
    Zone world = AllCells("Zone_World1", 1, 1);
    Zone south = AllCells("Zone_South", 2, 1);
    // Entered from either neighbour, the world zone loads itself and both.
    world.entryPoints = {0, 2};
    world.rowLength = 3;
    world.rows = {{1, 0, 2}, {1, 2, 0}};
    north.entryPoints = {1};
    north.rowLength = 2;
    north.rows = {{0, 1}};
    south.entryPoints = {1};
    south.rowLength = 2;
    south.rows = {{2, 1}};
    // The zones are copied, so they must be complete by now, and their order must match the
    // numbers used above.
    l.zones = {north, world, south};
}

struct DemoEntry
{
    const char* name;
    void (*build)(Level&);
};
const DemoEntry kDemos[] = {{"rooms", &Rooms},
                            {"grid", &Grid},
                            {"teleportal", &TeleportalPair},
                            {"hall", &Hall},
                            {"world1", &World1}};
} // namespace

// The list is built from kDemos on the first call and lives until the program ends, so callers may
// keep the reference. A new entry in the table shows up here and in Demo alike.
const std::vector<std::string>& DemoNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> n;
        for (const DemoEntry& d : kDemos)
        {
            n.emplace_back(d.name);
        }
        return n;
    }();
    return names;
}

bool Demo(const std::string& name, Level& out)
{
    for (const DemoEntry& d : kDemos)
    {
        if (name == d.name)
        {
            // The builders append and count cells from 0, so they need an empty level. An unknown
            // name returns false and leaves out as it was.
            out = Level();
            d.build(out);
            return true;
        }
    }
    return false;
}

} // namespace ZdfrWriter
