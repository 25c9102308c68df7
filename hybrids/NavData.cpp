/*
 * Validates a big-endian navigation-mesh image and reads or writes its fields in place. Check
 * works out from the header counts where each array lies and hands out a Layout only after the
 * indices have passed, so the Triangle accessors can go straight to their offsets without tests of
 * their own. They convert the byte order on each call, and the image stays big-endian after
 * writes.
 */
#include "hybrids/NavData.h"

#include "foundation/core/ByteReader.h"

namespace NavData
{

cVector LoadVector(const u8* p)
{
    return cVector(Bytes::BitsToFloat(Bytes::LoadBE32(p)), Bytes::BitsToFloat(Bytes::LoadBE32(p + 4)),
                   Bytes::BitsToFloat(Bytes::LoadBE32(p + 8)), Bytes::BitsToFloat(Bytes::LoadBE32(p + 12)));
}

s32 LoadS32(const u8* p)
{
    return static_cast<s32>(Bytes::LoadBE32(p));
}

namespace
{

// Only the low 16 bits are compared, because a registered image carries its cell in the upper
// half: with 10 triangles 0x00030009 passes and 0x0003000A does not.
bool IsTriangleIndex(s32 entry, u32 triangles)
{
    return entry == -1 || (static_cast<u32>(entry) & 0xFFFFu) < triangles;
}

const char* CheckList(const u8* image, u32 offset, u32 count, u32 triangles, const char* what)
{
    // Tests the full count, including entries behind a -1 at which later walks stop.
    for (u32 i = 0; i < count; ++i)
    {
        if (!IsTriangleIndex(LoadS32(image + offset + 4 * i), triangles))
            return what;
    }
    return nullptr;
}

} // namespace

const char* Check(const u8* image, u32 size, Layout& layout)
{
    if (image == nullptr || size < kHeaderSize)
        return "is shorter than its header";
    Layout l;
    l.mDynamicVertices = Bytes::LoadBE32(image + kDynamic) != 0;
    l.mVertices = Bytes::LoadBE32(image + kNumVertices);
    l.mTriangles = Bytes::LoadBE32(image + kNumTriangles);
    l.mConnections = Bytes::LoadBE32(image + kNumConnections);
    l.mDynamics = Bytes::LoadBE32(image + kNumDynamics);
    l.mAirlocks = Bytes::LoadBE32(image + kNumAirlocks);
    l.mSpecialConnections = Bytes::LoadBE32(image + kNumSpecialConnections);
    if (l.mTriangles > kMaxTriangles)
        return "has more triangles than an id can number";
    // The counts come from the image, so the sums are done in 64 bits: 0x10000000 vertices of 16
    // bytes would wrap to 0 in 32.
    const u64 vertexBytes = u64{kVertexSize} * l.mVertices;
    const u64 listBytes = 4 * (u64{l.mConnections} + l.mDynamics + l.mAirlocks + l.mSpecialConnections);
    const u64 total = kHeaderSize + vertexBytes * (l.mDynamicVertices ? 2 : 1) +
                      u64{kTriangleSize} * l.mTriangles + listBytes;
    if (total > size)
        return "has counts that pass the end of the image";
    // The narrowing casts lose nothing, since the total was found to fit a 32-bit size. With 4
    // vertices and a dynamic copy, the copy starts at 80 + 64 = 144 and the triangles at 208.
    u32 at = kHeaderSize + static_cast<u32>(vertexBytes);
    if (l.mDynamicVertices)
    {
        l.mDynamicVertexOffset = at;
        at += static_cast<u32>(vertexBytes);
    }
    l.mTriangleOffset = at;
    at += kTriangleSize * l.mTriangles;
    l.mConnectionOffset = at;
    l.mDynamicOffset = l.mConnectionOffset + 4 * l.mConnections;
    l.mAirlockOffset = l.mDynamicOffset + 4 * l.mDynamics;
    l.mSpecialOffset = l.mAirlockOffset + 4 * l.mAirlocks;
    l.mSize = static_cast<u32>(total);

    for (u32 t = 0; t < l.mTriangles; ++t)
    {
        const u8* record = image + l.mTriangleOffset + kTriangleSize * t;
        // Rays answer a triangle's own id, which look-ups must find again.
        if ((Bytes::LoadBE32(record + kTriId) & 0xFFFFu) != t)
            return "has a triangle whose id is not its index";
        for (u32 i = 0; i < 3; ++i)
        {
            // The index is a signed 16-bit value; a negative one has to be refused before the
            // unsigned comparison.
            const s32 vertex = static_cast<s16>(Bytes::LoadBE16(record + kTriVertIndex + 2 * i));
            if (vertex < 0 || static_cast<u32>(vertex) >= l.mVertices)
                return "has a triangle with a vertex index past its vertices";
            if (!IsTriangleIndex(LoadS32(record + kTriEdgeConnections + 4 * i), l.mTriangles))
                return "has a neighbour that is not one of its triangles";
        }
    }
    const struct
    {
        u32 offset, count;
        const char* what;
    } lists[] = {
        {l.mConnectionOffset, l.mConnections, "has a connection that is not one of its triangles"},
        {l.mDynamicOffset, l.mDynamics, "has a dynamic entry that is not one of its triangles"},
        {l.mAirlockOffset, l.mAirlocks, "has an airlock that is not one of its triangles"},
        {l.mSpecialOffset, l.mSpecialConnections,
         "has a special connection that is not one of its triangles"},
    };
    for (const auto& list : lists)
    {
        if (const char* reason = CheckList(image, list.offset, list.count, l.mTriangles, list.what))
            return reason;
    }
    // Written last, so a refused image leaves the caller's layout as it was.
    layout = l;
    return nullptr;
}

u32 Triangle::Id() const
{
    return Bytes::LoadBE32(m_p + kTriId);
}
// Replaces the whole word; the caller must keep the triangle's index in the low 16 bits.
void Triangle::SetId(u32 id)
{
    Bytes::StoreBE32(m_p + kTriId, id);
}
s32 Triangle::Vertex(u32 i) const
{
    return static_cast<s16>(Bytes::LoadBE16(m_p + kTriVertIndex + 2 * i));
}
// The raw stored value; the ray cast divides it by 100.
u32 Triangle::MaxRadius() const
{
    return Bytes::LoadBE16(m_p + kTriMaxRadius);
}
cVector Triangle::Centre() const
{
    return LoadVector(m_p + kTriCentre);
}
cVector Triangle::Normal() const
{
    return LoadVector(m_p + kTriNormal);
}
u32 Triangle::Flags() const
{
    return Bytes::LoadBE32(m_p + kTriFlags);
}
void Triangle::SetFlags(u32 flags)
{
    Bytes::StoreBE32(m_p + kTriFlags, flags);
}
// The neighbour's full id, or -1 where the edge has none.
s32 Triangle::Edge(u32 edge) const
{
    return LoadS32(m_p + kTriEdgeConnections + 4 * edge);
}
void Triangle::SetEdge(u32 edge, s32 id)
{
    Bytes::StoreBE32(m_p + kTriEdgeConnections + 4 * edge, static_cast<u32>(id));
}

} // namespace NavData
