// The "NAV_DATA" navigation-mesh image: its layout and the check every image
// passes before the navigation manager lays a slot over it.
//
// An image is big-endian and used in place: an 80-byte header, the vertices
// (16 bytes each; a second array of the same size when the header's dynamic
// word is non-zero), the 96-byte triangles, then four lists of triangle indices
// (border connections, dynamics, airlocks, special connections; the first and
// the last may end early with -1). Registration writes into it: the mesh's cell
// in the top 16 bits of every triangle id and neighbour id, and the stitching
// writes neighbour ids, edge types and flags. Every access goes through the
// views below, whose offsets the check has proved inside the image.
#pragma once

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace NavData
{

inline constexpr u32 kHeaderSize = 80;
inline constexpr u32 kVertexSize = 16;
inline constexpr u32 kTriangleSize = 96;
inline constexpr u32 kMaxTriangles = 0x10000; // a triangle id holds its index in 16 bits

// Header offsets.
inline constexpr u32 kVersionId = 0;
inline constexpr u32 kFileId = 4;
inline constexpr u32 kDynamic = 8;
inline constexpr u32 kNumVertices = 12;
inline constexpr u32 kMin = 16;
inline constexpr u32 kMax = 32;
inline constexpr u32 kNumTriangles = 48;
inline constexpr u32 kNumConnections = 52;
inline constexpr u32 kNumDynamics = 56;
inline constexpr u32 kNumAirlocks = 60;
inline constexpr u32 kNumSpecialConnections = 64;

// Triangle offsets.
inline constexpr u32 kTriId = 0;
inline constexpr u32 kTriVertIndex = 4;
inline constexpr u32 kTriEdgeType = 10;
inline constexpr u32 kTriMaxRadius = 14;
inline constexpr u32 kTriCentre = 16;
inline constexpr u32 kTriNormal = 32;
inline constexpr u32 kTriIntersectionCentre = 48;
inline constexpr u32 kTriFlags = 64;
inline constexpr u32 kTriEdgeConnections = 68;
inline constexpr u32 kTriParentNode = 80;

// Triangle flags.
inline constexpr u32 kFlagSpecialConnection = 0x1; // cleared when the mesh is connected
inline constexpr u32 kFlagLinked = 0x4;
inline constexpr u32 kFlagRayIgnoredA = 0x40;
inline constexpr u32 kFlagRayIgnoredB = 0x8000;
inline constexpr u32 kFlagSpecial = 0x20000;

inline constexpr u8 kEdgeLinked = 0;
inline constexpr u8 kEdgeOpen = 1;

// The counts and array offsets of an image that passed Check.
struct Layout
{
    bool mDynamicVertices = false;
    u32 mVertices = 0;
    u32 mTriangles = 0;
    u32 mConnections = 0;
    u32 mDynamics = 0;
    u32 mAirlocks = 0;
    u32 mSpecialConnections = 0;
    u32 mVertexOffset = kHeaderSize;
    u32 mDynamicVertexOffset = 0; // 0: none
    u32 mTriangleOffset = 0;
    u32 mConnectionOffset = 0;
    u32 mDynamicOffset = 0;
    u32 mAirlockOffset = 0;
    u32 mSpecialOffset = 0;
    u32 mSize = 0; // bytes the layout covers
};

// Checks an image of size bytes: the counts against the size, every
// triangle's id its index (in the low 16 bits), every vertex index below the
// vertex count, every neighbour id and list entry -1 or a
// triangle index (the low 16 bits of an id). Answers null and fills layout, or
// the reason it refused the image. Reads only.
[[nodiscard]] const char* Check(const u8* image, u32 size, Layout& layout);

// One triangle of a checked image.
class Triangle
{
public:
    explicit Triangle(u8* record = nullptr) : m_p(record) {}
    explicit operator bool() const { return m_p != nullptr; }
    [[nodiscard]] u8* Record() const { return m_p; }

    [[nodiscard]] u32 Id() const;
    void SetId(u32 id);
    [[nodiscard]] s32 Vertex(u32 i) const;
    [[nodiscard]] u8 EdgeType(u32 edge) const { return m_p[kTriEdgeType + edge]; }
    void SetEdgeType(u32 edge, u8 type) { m_p[kTriEdgeType + edge] = type; }
    [[nodiscard]] u32 MaxRadius() const;
    [[nodiscard]] cVector Centre() const;
    [[nodiscard]] cVector Normal() const;
    [[nodiscard]] u32 Flags() const;
    void SetFlags(u32 flags);
    [[nodiscard]] s32 Edge(u32 edge) const;
    void SetEdge(u32 edge, s32 id);

private:
    u8* m_p;
};

// A cVector stored at p (four big-endian floats).
[[nodiscard]] cVector LoadVector(const u8* p);
[[nodiscard]] s32 LoadS32(const u8* p);

} // namespace NavData
