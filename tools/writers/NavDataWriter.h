// The writer of "NAV_DATA" navigation-mesh images, for tests, fuzz corpora,
// benchmarks and sample data.
//
// A mesh is built in code: vertices, triangles (three vertex numbers; the
// centre and normal are worked out from the vertices unless given), and the
// four triangle lists. Write lays it out big-endian: the 80-byte header (with
// the box of the vertices), the vertices (twice for a mesh with dynamic
// vertices), the 96-byte triangles, then the connection, dynamic, airlock and
// special-connection lists.
#pragma once

#include <array>
#include <vector>

#include "platform/os/OSTypes.h"

namespace NavDataWriter
{

using Point = std::array<f32, 3>;

struct Triangle
{
    std::array<s16, 3> mVertices{0, 0, 0};
    std::array<s32, 3> mEdges{-1, -1, -1};
    std::array<u8, 3> mEdgeTypes{1, 1, 1};
    u16 mMaxRadius = 0xFFFF; // hundredths
    u32 mFlags = 0;
    u32 mId = 0xFFFFFFFFu; // 0xFFFFFFFF: its index
    bool mGivenCentre = false;
    Point mCentre{0, 0, 0};
    Point mNormal{0, 1, 0};
};

struct Mesh
{
    u32 mVersion = 1;
    u32 mFileId = 0x4E415644; // "NAVD"
    bool mDynamicVertices = false;
    std::vector<Point> mVertices;
    std::vector<Triangle> mTriangles;
    std::vector<s32> mConnections;
    std::vector<s32> mDynamics;
    std::vector<s32> mAirlocks;
    std::vector<s32> mSpecialConnections;

    // Adds a triangle of three new vertices; answers its index.
    s32 AddTriangle(const Point& a, const Point& b, const Point& c);
};

// A square of two triangles over (x0, z0)..(x0 + size, z0 + size) at height y,
// both on the border list; with its inner edge linked.
Mesh Square(f32 x0, f32 z0, f32 size, f32 y);
// A grid of n x n squares (2 n^2 triangles) at height y from (x0, z0).
Mesh Grid(f32 x0, f32 z0, f32 size, u32 n, f32 y);

std::vector<u8> Write(const Mesh& mesh);

} // namespace NavDataWriter
