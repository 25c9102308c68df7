/*
 * Builds navigation meshes and writes them as one big-endian image. AddTriangle, Grid and Square
 * fill a mesh whose triangles refer to vertices by number, and Write turns the finished mesh into
 * header, vertices, triangle records and index lists. Write leaves the mesh unchanged: the box,
 * centres and normals are worked out while writing, so vertices may still be moved up to that
 * call. Small helpers append each value to the end of the output, which makes the order of calls
 * the file layout.
 */
#include "tools/writers/NavDataWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NavDataWriter
{

namespace
{

void Be32(std::vector<u8>& out, u32 v)
{
    out.push_back(static_cast<u8>(v >> 24));
    out.push_back(static_cast<u8>(v >> 16));
    out.push_back(static_cast<u8>(v >> 8));
    out.push_back(static_cast<u8>(v));
}
void Be16(std::vector<u8>& out, u16 v)
{
    out.push_back(static_cast<u8>(v >> 8));
    out.push_back(static_cast<u8>(v));
}
void Float(std::vector<u8>& out, f32 f)
{
    u32 bits;
    std::memcpy(&bits, &f, 4);
    Be32(out, bits);
}
void Vector(std::vector<u8>& out, const Point& p, f32 w)
{
    Float(out, p[0]);
    Float(out, p[1]);
    Float(out, p[2]);
    Float(out, w);
}
void List(std::vector<u8>& out, const std::vector<s32>& list)
{
    for (s32 entry : list)
        Be32(out, static_cast<u32>(entry));
}

Point Sub(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

} // namespace

// Corners are not shared with earlier triangles: on an empty mesh the second call adds vertices 3,
// 4 and 5 and answers 1. Vertex numbers are kept as s16, so a mesh has room for 32768 vertices.
s32 Mesh::AddTriangle(const Point& a, const Point& b, const Point& c)
{
    const auto first = static_cast<s16>(mVertices.size());
    mVertices.push_back(a);
    mVertices.push_back(b);
    mVertices.push_back(c);
    Triangle t;
    t.mVertices = {first, static_cast<s16>(first + 1), static_cast<s16>(first + 2)};
    mTriangles.push_back(t);
    return static_cast<s32>(mTriangles.size() - 1);
}

Mesh Grid(f32 x0, f32 z0, f32 size, u32 n, f32 y)
{
    Mesh mesh;
    for (u32 i = 0; i <= n; ++i)
    {
        for (u32 j = 0; j <= n; ++j)
            mesh.mVertices.push_back({x0 + size * static_cast<f32>(i), y, z0 + size * static_cast<f32>(j)});
    }
    // Vertices lie in rows of n + 1, so with n = 2 corner (1, 2) is number 5. The s16 result holds
    // for n up to 180, where the last number is 32760.
    const auto at = [n](u32 i, u32 j) { return static_cast<s16>(i * (n + 1) + j); };
    for (u32 i = 0; i < n; ++i)
    {
        for (u32 j = 0; j < n; ++j)
        {
            Triangle lower;
            lower.mVertices = {at(i, j), at(i + 1, j), at(i + 1, j + 1)};
            Triangle upper;
            upper.mVertices = {at(i, j), at(i + 1, j + 1), at(i, j + 1)};
            // Taken before either push, so lower will be index and upper index + 1, and each can
            // name the other.
            const auto index = static_cast<s32>(mesh.mTriangles.size());
            // The diagonal is shared: lower's edge 2 (2-0) and upper's edge 0 (0-1).
            lower.mEdges[2] = index + 1;
            lower.mEdgeTypes[2] = 0;
            upper.mEdges[0] = index;
            upper.mEdgeTypes[0] = 0;
            mesh.mTriangles.push_back(lower);
            mesh.mTriangles.push_back(upper);
            // Both triangles of a square at the rim are listed, even one without an outer edge of
            // its own. With n = 3 just the middle square is left out, giving 16 entries.
            if (i == 0 || j == 0 || i + 1 == n || j + 1 == n)
            {
                mesh.mConnections.push_back(index);
                mesh.mConnections.push_back(index + 1);
            }
        }
    }
    return mesh;
}

Mesh Square(f32 x0, f32 z0, f32 size, f32 y)
{
    return Grid(x0, z0, size, 1, y);
}

std::vector<u8> Write(const Mesh& mesh)
{
    // The box grows from the first vertex, not from zero, so a mesh far from the origin does not
    // have the origin pulled into its box. A mesh without vertices gets a zero box.
    Point lo{0, 0, 0};
    Point hi{0, 0, 0};
    if (!mesh.mVertices.empty())
    {
        lo = hi = mesh.mVertices[0];
        for (const Point& p : mesh.mVertices)
        {
            for (u32 k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
    }
    std::vector<u8> out;
    Be32(out, mesh.mVersion);
    Be32(out, mesh.mFileId);
    Be32(out, mesh.mDynamicVertices ? 1 : 0);
    Be32(out, static_cast<u32>(mesh.mVertices.size()));
    Vector(out, lo, 1.0f);
    Vector(out, hi, 1.0f);
    Be32(out, static_cast<u32>(mesh.mTriangles.size()));
    Be32(out, static_cast<u32>(mesh.mConnections.size()));
    Be32(out, static_cast<u32>(mesh.mDynamics.size()));
    Be32(out, static_cast<u32>(mesh.mAirlocks.size()));
    Be32(out, static_cast<u32>(mesh.mSpecialConnections.size()));
    // The fields above make 68 bytes; zeros fill the header up to 80.
    out.resize(80, 0);
    for (u32 copy = 0; copy < (mesh.mDynamicVertices ? 2u : 1u); ++copy)
    {
        for (const Point& p : mesh.mVertices)
            Vector(out, p, 1.0f);
    }
    for (size_t i = 0; i < mesh.mTriangles.size(); ++i)
    {
        const Triangle& t = mesh.mTriangles[i];
        Point centre = t.mCentre;
        Point normal = t.mNormal;
        const auto vertex = [&](u32 k) -> Point
        {
            const auto v = static_cast<size_t>(t.mVertices[k]);
            // A number outside the vertex list counts as the origin here, negative ones included
            // since the cast makes them huge. The record below still stores the number as given.
            return v < mesh.mVertices.size() ? mesh.mVertices[v] : Point{0, 0, 0};
        };
        if (!t.mGivenCentre)
        {
            const Point a = vertex(0);
            const Point b = vertex(1);
            const Point c = vertex(2);
            centre = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
            const Point e1 = Sub(b, a);
            const Point e2 = Sub(c, a);
            // Cross product of the two edges from the first corner, so the vertex order decides
            // the side: (0,0,0), (0,0,1), (1,0,0) gives (0,1,0).
            Point n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                    e1[0] * e2[1] - e1[1] * e2[0]};
            const f32 length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // Corners in one line have no normal; the triangle's own mNormal is then kept, and the
            // division by zero avoided.
            if (length > 0)
                normal = {n[0] / length, n[1] / length, n[2] / length};
        }
        Be32(out, t.mId == 0xFFFFFFFFu ? static_cast<u32>(i) : t.mId);
        for (s16 v : t.mVertices)
            Be16(out, static_cast<u16>(v));
        for (u8 type : t.mEdgeTypes)
            out.push_back(type);
        out.push_back(0);
        Be16(out, t.mMaxRadius);
        Vector(out, centre, 1.0f);
        Vector(out, normal, 0.0f);
        Vector(out, centre, 1.0f);
        Be32(out, t.mFlags);
        for (s32 e : t.mEdges)
            Be32(out, static_cast<u32>(e));
        Be32(out, 0xFFFFFFFFu); // parent node
        for (u32 k = 0; k < 3; ++k)
            Float(out, 0.0f);
    }
    List(out, mesh.mConnections);
    List(out, mesh.mDynamics);
    List(out, mesh.mAirlocks);
    List(out, mesh.mSpecialConnections);
    return out;
}

} // namespace NavDataWriter
