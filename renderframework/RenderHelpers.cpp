/*
 * Carries bounding boxes through matrices, packs colours and matrices for the scene, counts free
 * render regions and fills primitive records with console addresses. Both box transforms share one
 * corner walk, which runs on four lanes or on x and y alone, and the shadow bounds build on the
 * full transform. The record setters convert their pointers first and write only when that
 * succeeds.
 */
#include "renderframework/RenderHelpers.h"

#include "foundation/core/FloatToInt.h"
#include "platform/os/OSMemory.h"
#include "shadercore/RenderRegionManager.h"

namespace
{
cVector Scaled(const cVector& row, float s)
{
    return cVector(row.x * s, row.y * s, row.z * s, row.w * s);
}

cVector Sum(const cVector& a, const cVector& b)
{
    return cVector(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

cVector Difference(const cVector& a, const cVector& b)
{
    return cVector(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

void Grow(cBound& box, const cVector& p)
{
    box.min.Set(p.x < box.min.x ? p.x : box.min.x, p.y < box.min.y ? p.y : box.min.y,
                p.z < box.min.z ? p.z : box.min.z, p.w < box.min.w ? p.w : box.min.w);
    box.max.Set(p.x > box.max.x ? p.x : box.max.x, p.y > box.max.y ? p.y : box.max.y,
                p.z > box.max.z ? p.z : box.max.z, p.w > box.max.w ? p.w : box.max.w);
}

// The x and y lanes alone, for the tests that read nothing else.
struct sXY
{
    f32 x;
    f32 y;
};

sXY Scaled(const sXY& row, float s)
{
    return {row.x * s, row.y * s};
}

sXY Sum(const sXY& a, const sXY& b)
{
    return {a.x + b.x, a.y + b.y};
}

sXY Difference(const sXY& a, const sXY& b)
{
    return {a.x - b.x, a.y - b.y};
}

// P appears only in the result, so callers must name it. There is no general body: another lane
// type needs its own specialisation.
template <typename P> P Lanes(const cVector& v);

template <> cVector Lanes<cVector>(const cVector& v)
{
    return v;
}

template <> sXY Lanes<sXY>(const cVector& v)
{
    return {v.x, v.y};
}

// A valid box's eight corners through m, in P's lanes: the first corner
// through the matrix, handed to start, then along the box's edges (z, y, back
// z, x, z, back y, back z) to the other seven, each handed to next.
template <typename P, typename Start, typename Next>
void VisitCorners(const cBound& in, const cMatrix& m, Start start, Next next)
{
    const P xa = Lanes<P>(m.xa);
    const P ya = Lanes<P>(m.ya);
    const P za = Lanes<P>(m.za);
    // The translation row enters once, here. The later corners differ from this one by edge
    // vectors, which carry no translation.
    P c = Sum(Sum(Sum(Scaled(xa, in.min.x), Scaled(ya, in.min.y)), Scaled(za, in.min.z)), Lanes<P>(m.wa));
    const P dx = Scaled(xa, in.max.x - in.min.x);
    const P dy = Scaled(ya, in.max.y - in.min.y);
    const P dz = Scaled(za, in.max.z - in.min.z);
    start(c);
    struct sStep
    {
        const P* edge;
        bool back;
    };
    // Each step changes one axis, so a corner costs one addition instead of a full transform. With
    // 1 for max and the digits in x, y, z order, the walk goes 000, 001, 011, 010, 110, 111, 101,
    // 100.
    const sStep steps[7] = {{&dz, false}, {&dy, false}, {&dz, true}, {&dx, false},
                            {&dz, false}, {&dy, true},  {&dz, true}};
    for (const sStep& step : steps)
    {
        c = step.back ? Difference(c, *step.edge) : Sum(c, *step.edge);
        next(c);
    }
}
} // namespace

void TransformBounds(const cBound& in, const cMatrix& m, cBound& out)
{
    // The conversion to void* gives null for an empty box. Its inverted corners must not be
    // walked, since the smallest and largest of them would form a box that looks valid.
    if (static_cast<void*>(in) == nullptr)
    {
        out = in;
        return;
    }
    // Built apart and stored last, so out may be the same box as in.
    cBound box;
    VisitCorners<cVector>(
        in, m,
        [&](const cVector& c)
        {
            box.min = c;
            box.max = c;
        },
        [&](const cVector& c) { Grow(box, c); });
    out = box;
}

void TransformedBoundsMaxXY(const cBound& in, const cMatrix& m, f32& maxX, f32& maxY)
{
    if (static_cast<void*>(in) == nullptr)
    {
        maxX = in.max.x;
        maxY = in.max.y;
        return;
    }
    VisitCorners<sXY>(
        in, m,
        [&](const sXY& c)
        {
            maxX = c.x;
            maxY = c.y;
        },
        [&](const sXY& c)
        {
            maxX = c.x > maxX ? c.x : maxX;
            maxY = c.y > maxY ? c.y : maxY;
        });
}

void CalcShadowCasterBounds(const cBound& in, const cMatrix& m, const cVector& aExtendDir,
                            const float& aExtendDist, cBound& out)
{
    TransformBounds(in, m, out);
    if (static_cast<void*>(out) == nullptr)
    {
        return;
    }
    // The direction is not normalised here, so the sweep is aExtendDist times its length. The zero
    // w keeps the sweep to x, y and z.
    const cVector e(aExtendDir.x * aExtendDist, aExtendDir.y * aExtendDist, aExtendDir.z * aExtendDist, 0.0f);
    const cVector low(out.min.x - e.x, out.min.y - e.y, out.min.z - e.z, out.min.w);
    // Both shifted corners are taken before out grows, or the second could start from an already
    // widened box. With x from 0 to 2, direction x 1 and distance 5, they lie at -5 and -3, and
    // the result spans -5 to 2.
    const cVector high(out.max.x - e.x, out.max.y - e.y, out.max.z - e.z, out.max.w);
    out.update(low);
    out.update(high);
}

void MatrixRows(const cMatrix& m, f32 rows[4][4])
{
    for (int r = 0; r < 4; ++r)
    {
        rows[r][0] = m[r].x;
        rows[r][1] = m[r].y;
        rows[r][2] = m[r].z;
        rows[r][3] = m[r].w;
    }
}

u64* AddFrameMatrix(const cMatrix& m)
{
    f32 rows[4][4];
    MatrixRows(m, rows);
    return Scene::in_scene.load() ? reinterpret_cast<u64*>(Scene::Add_Matrix(rows)) : nullptr;
}

u32 make_rgba_clamped(const cVector& colour)
{
    const float parts[4] = {colour.x, colour.y, colour.z, colour.w};
    u32 packed = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The cast keeps the shift unsigned, as 255 << 24 does not fit a signed int. For example
        // (1, 0.5, 0, 2) gives the bytes 128, 64, 0 and 255, packed as 0xFF004080.
        packed |= static_cast<u32>(FloatToByteSaturated(128.0f * parts[i])) << (8 * i);
    }
    return packed;
}

bool gNoFastEnvReflection = true;

s32 RenderRegionsLeft()
{
    // Joining the masks counts a region that is both in use and reserved once: 0x03 with 0x06
    // gives 0x07, three regions taken.
    const u32 taken =
        RenderRegionManager::RenderRegions_InUseMask | RenderRegionManager::RenderRegions_ReservedMask;
    s32 left = 0;
    for (s32 i = 0; i < RenderRegionManager::kMaxRegions; ++i)
    {
        left += (taken & (1u << i)) == 0 ? 1 : 0;
    }
    return left;
}

namespace
{
// The console address of p (0 for null); false outside console memory.
bool ConsoleWord(const void* p, u32 size, u32& out)
{
    if (p == nullptr)
    {
        // Null counts as success, so a caller can store 0 in a record's address word.
        out = 0;
        return true;
    }
    if (!OSIsHostInConsoleMemory(p, size))
    {
        return false;
    }
    out = OSHostToConsole(p);
    return true;
}
} // namespace

namespace PrimitiveRecord
{
bool Init(Scene::PrimitiveParameters& record, const unsigned long* prim, u32 flags)
{
    u32 address = 0;
    if (!ConsoleWord(prim, 4, address))
    {
        return false;
    }
    record.prim = address;
    // Assigns the flags whole, while the setters below add theirs, so Init has to come before
    // them.
    record.flags = flags;
    record.next = 0;
    return true;
}

void Copy(Scene::PrimitiveParameters& to, const Scene::PrimitiveParameters& from)
{
    // Saved because the assignment below overwrites the whole record, pad included.
    const u32 pad = to.pad;
    to = from;
    to.pad = pad;
}

bool SetEnvReflection(Scene::PrimitiveParameters& record, const u64* ref)
{
    u32 address = 0;
    if (!ConsoleWord(ref, 8, address))
    {
        return false;
    }
    record.matref2 = address;
    record.flags |= gNoFastEnvReflection ? 0x80u : 0x200u;
    return true;
}

bool SetSkinned(Scene::PrimitiveParameters& record, const cMatrix* matrices, const u8* boneMap)
{
    u32 m = 0;
    u32 map = 0;
    // Both addresses are worked out before either is stored, so a bad bone map cannot leave a
    // record with only its matrices changed.
    if (!ConsoleWord(matrices, sizeof(cMatrix), m) || !ConsoleWord(boneMap, 1, map))
    {
        return false;
    }
    record.matref3 = m;
    record.matref4 = map;
    record.flags |= 0x01u;
    return true;
}
} // namespace PrimitiveRecord

// Works in place and must run once per word, since a second call would add base again. The word
// stays changed even when the answer is false.
bool BlendShapeOffset2Ptr(u32& data, u32 base, u32 end)
{
    if (data != 0)
    {
        data = base + data;
    }
    // With base 0x1000 and end 0x2000, an offset of 0x20 becomes 0x1020 and passes, while 0x1000
    // becomes 0x2000, which equals end and fails.
    return data == 0 || (data > base && data < end);
}
