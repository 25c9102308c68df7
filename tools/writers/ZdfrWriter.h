// Visibility levels from a description, as the "ZDFR" block lays them out
// (big-endian, every offset from the block's start, 0 for none): the level,
// its zones, cells, volumes, portals, teleportals and occluders; the demos;
// and single-field edits of a written block (through Layout, which says
// where each record landed).
#pragma once

#include <string>
#include <vector>

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace ZdfrWriter
{

struct Volume
{
    std::vector<cVector> planes; // normal xyz, w: inside when n.p >= w
};

struct Portal
{
    cVector plane{0, 0, 1, 0};
    std::vector<cVector> corners; // none: the three offsets stay 0
    int connected = -1;           // cell index
    int sisterCell = -1;          // the sister's cell and its portal (or teleportal) there
    int sisterIndex = -1;
    bool sisterIsTeleportal = false;
    u32 flags = 0; // bits 16-31 close it
};

struct Teleportal
{
    Portal portal;
    cMatrix toSister;
};

struct Occluder
{
    cVector plane{0, 0, 1, 0}; // distance n.p + w
    u8 axis = 2;               // the dropped axis: 0 keeps (y, z), 1 (x, z), 2 (x, y)
    std::vector<std::pair<f32, f32>> corners;
};

struct Cell
{
    std::string name;
    std::vector<Volume> volumes;
    std::vector<Portal> portals;
    std::vector<Occluder> occluders;
    std::vector<Teleportal> teleportals;
};

struct Zone
{
    std::string name;
    std::vector<int> cells;
    std::vector<u8> entryPoints;       // zone indices
    u8 rowLength = 0;                  // places a row
    std::vector<std::vector<u8>> rows; // one per entry point, rowLength zone indices (255 empty)
};

struct Level
{
    std::string name = "demo";
    std::vector<Zone> zones;
    std::vector<Cell> cells;
};

// Where each record of a written block lies.
struct Layout
{
    u32 zones = 0;
    u32 cells = 0;
    std::vector<u32> zoneRecords;
    std::vector<u32> zoneCellLists;
    std::vector<u32> loadOrders;
    std::vector<u32> cellRecords;
    std::vector<u32> volumeRecords;
    std::vector<u32> portalRecords;     // every portal, cell by cell
    std::vector<u32> teleportalRecords; // every teleportal, cell by cell
    std::vector<u32> occluderRecords;
    u32 size = 0;
};

std::vector<u8> Write(const Level& level, Layout* layout = nullptr);

// An axis-aligned box cell (one volume of six planes).
Cell BoxCell(const std::string& name, const cVector& min, const cVector& max);
// A square portal in the plane x = `x` between y0-y1 and z0-z1, leading to `to`.
Portal WallPortal(f32 x, f32 y0, f32 y1, f32 z0, f32 z1, int to);

const std::vector<std::string>& DemoNames();
// rooms: six rooms in a row along +x; grid: 4 × 4 rooms; teleportal: two rooms
// joined by a teleportal pair; hall: a hall with an occluder before its far
// door; world1: three zones ("Zone_World1" between two neighbours).
bool Demo(const std::string& name, Level& out);

} // namespace ZdfrWriter
