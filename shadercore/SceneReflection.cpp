/*
 * Computes sphere-map texture coordinates for reflective primitives on the CPU and, separately,
 * adds weighted blendshape deltas to primitive positions. A 64-byte block in the layout of
 * Add_EnvReflection holds the rotation, ray scale and camera position. EnvReflectionRecord
 * resolves a record's console addresses and hands the primitive, or a list of them, to code that
 * walks the vertices and calls EnvReflectionCoordinates for each. The result is a new primitive in
 * stream memory, and the record or list entry is repointed only when conversion succeeds.
 * ApplyBlendshape shares none of this state and edits its primitive in place.
 */
#include "shadercore/SceneReflection.h"

#include <cmath>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/memory/HeapHeld.h"
#include "platform/os/OSMemory.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/PrimitiveModifier.h"
#include "shadercore/Scene.h"

namespace
{

// One float[4][4], 16 values of 4 bytes. The memcpy calls that write and read the block copy the
// whole matrix, so its layout and this size must change together.
constexpr u32 kEnvBytes = 64;

// Returns 0 instead of dividing when the squared length is zero, overflows or is NaN, so a
// degenerate finite vector scales to zero.
float InvLength(float x, float y, float z)
{
    const float l2 = x * x + y * y + z * z;
    return l2 > 0.0f && std::isfinite(l2) ? 1.0f / std::sqrt(l2) : 0.0f;
}

u16 EnvCoordinate(float f)
{
    // Goes through s32 because converting a negative float straight to an unsigned type is
    // undefined; the mask then keeps the low 16 bits.
    return static_cast<u16>(static_cast<u32>(FloatToS32(f)) & 0xFFFFu);
}

s16 SaturateS16(s32 v)
{
    return static_cast<s16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

void ComputeUV(const float D[4][4], const PRIM_VERTEX& v, bool pos16, u16& U, u16& V)
{
    float P[3];
    if (pos16)
    {
        // 16-bit positions are widened as unsigned: a stored 0xFFFF becomes 65535.0, not -1. The
        // camera position in row 3 is subtracted from this value, so both must use the same range.
        P[0] = static_cast<float>(static_cast<u16>(v.pos.xyz16.x));
        P[1] = static_cast<float>(static_cast<u16>(v.pos.xyz16.y));
        P[2] = static_cast<float>(static_cast<u16>(v.pos.xyz16.z));
    }
    else
    {
        P[0] = v.pos.xyz32.x;
        P[1] = v.pos.xyz32.y;
        P[2] = v.pos.xyz32.z;
    }
    const s8 N[3] = {v.normal.normal32.X, v.normal.normal32.Y, v.normal.normal32.Z};
    EnvReflectionCoordinates(D, P, N, U, V);
}

} // namespace

// D holds the rotation in columns 0 to 2 of its first three rows, the ray scale in column 3 and
// the camera position in row 3. The scaled camera-to-vertex ray is mirrored about the normal,
// rotated, and turned into a sphere-map position centred on 2048.
void EnvReflectionCoordinates(const float D[4][4], const float P[3], const s8 N[3], u16& U, u16& V)
{
    const float s[3] = {D[0][3], D[1][3], D[2][3]};
    float e[3];
    for (u32 i = 0; i < 3; ++i)
    {
        e[i] = s[i] * P[i] - s[i] * D[3][i];
    }
    const float n[3] = {static_cast<float>(N[0]), static_cast<float>(N[1]), static_cast<float>(N[2])};
    const float en = e[0] * n[0] + e[1] * n[1] + e[2] * n[2];
    float r[3];
    for (u32 i = 0; i < 3; ++i)
    {
        // This is r = e - 2(e.n)n for normals stored with length 128: 2 / (128 * 128) = 1 / 8192.
        // Another normal scale needs another divisor.
        r[i] = e[i] - (n[i] / 8192.0f) * en;
    }
    float v[3];
    for (u32 j = 0; j < 3; ++j)
    {
        v[j] = r[0] * D[0][j] + r[1] * D[1][j] + r[2] * D[2][j];
    }
    const float iu = InvLength(v[0], v[1], v[2]);
    const float u[3] = {v[0] * iu, v[1] * iu, v[2] * iu};
    // The half vector lies between the reflected ray and -z. For u = (1, 0, 0) it is (1, 0, -1),
    // ih is about 0.7071, and the result is U = 3496, V = 2048. For u = (0, 0, 1) its length is
    // zero, so ih is 0 and both coordinates land on 2048.
    const float ih = InvLength(u[0], u[1], u[2] - 1.0f);
    const float hx = u[0] * ih;
    const float hy = u[1] * ih;
    U = EnvCoordinate(2048.0f * hx + 2048.0f);
    V = EnvCoordinate(2048.0f - 2048.0f * hy);
}

// Returns null when the stream allocation fails. The floats are stored in host byte order, unlike
// the big-endian primitive data, and EnvReflectionPrimitive reads them back with a plain memcpy.
u8* Scene::Add_EnvReflection(const cVector& cam_pos, const cMatrix& norm_xform, const cVector& ray_scale,
                             bool, float)
{
    u8* p = StreamAlloc(kEnvBytes, 64);
    if (p == nullptr)
    {
        return nullptr;
    }
    const float m[4][4] = {{norm_xform.xa.x, norm_xform.xa.y, norm_xform.xa.z, ray_scale.x},
                           {norm_xform.ya.x, norm_xform.ya.y, norm_xform.ya.z, ray_scale.y},
                           {norm_xform.za.x, norm_xform.za.y, norm_xform.za.z, ray_scale.z},
                           {cam_pos.x, cam_pos.y, cam_pos.z, 1.0f}};
    std::memcpy(p, m, sizeof m);
    return p;
}

// Keeps the three axis rows whole but zeroes the translation, so only direction affects the
// result; wa.w is carried over.
u8* Scene::Add_EnvSpherical(const cVector&, const cMatrix& norm_xform, bool, float)
{
    const f32 m[4][4] = {{norm_xform.xa.x, norm_xform.xa.y, norm_xform.xa.z, norm_xform.xa.w},
                         {norm_xform.ya.x, norm_xform.ya.y, norm_xform.ya.z, norm_xform.ya.w},
                         {norm_xform.za.x, norm_xform.za.y, norm_xform.za.z, norm_xform.za.w},
                         {0.0f, 0.0f, 0.0f, norm_xform.wa.w}};
    return Add_Matrix(m);
}

// Returns a newly built primitive and leaves the source untouched; null means it could not be
// converted. The environment block must lie wholly inside the primitive DMA buffer.
const PRIMITIVE_HEADER* EnvReflectionPrimitive(const PRIMITIVE_HEADER* prim, bool lit, const u8*,
                                               const u8* data)
{
    if (prim == nullptr || data == nullptr || Scene::PrimDmaDataBase == nullptr ||
        data < Scene::PrimDmaDataBase || data + kEnvBytes > Scene::PrimDmaDataBase + Scene::PrimBufferSize)
    {
        return nullptr;
    }
    float D[4][4];
    std::memcpy(D, data, sizeof D);
    PRIMITIVE_DESCRIPTION desc;
    PRIMITIVE_DESCRIPTION_BUILDER describe;
    // Primitives with per-vertex matrix indices are refused, since a single block D is applied to
    // all vertices here.
    if (describe.Build(&desc, prim, nullptr) == nullptr || (desc.desc_format & PRIMFMT_MATRIX_INDEX) != 0)
    {
        return nullptr;
    }
    const u32 f = desc.desc_format;
    const bool pos16 = (f & PRIMFMT_POS_F32) == 0;
    PRIMITIVE_MODIFIER walk;
    const u32 wanted = PRIMFMT_POS_S16 | PRIMFMT_POS_F32 | PRIMFMT_NORMAL | PRIMFMT_RGB565 | PRIMFMT_RGBA8 |
                       PRIMFMT_UV16_MASK | PRIMFMT_UV32_MASK | PRIMFMT_MATRIX_INDEX;

    if (f & PRIMFMT_UV1_SHARED_INDEX)
    {
        // The command data stays; a header marked "I" points at it and at a
        // new array of (U, V) pairs right behind the header.
        const u32 n = desc.desc_num_verts;
        // The new header stores the console address of the source's command data, so header and
        // data must both lie in console memory. They must also stay alive as long as the new
        // header is used.
        if (!OSIsHostInConsoleMemory(prim, PRIMITIVE_HEADER::kBytes + prim->DataSize()))
        {
            return nullptr;
        }
        // 64 bytes for the header area plus 4 per vertex for a U, V pair: 100 vertices take 464
        // bytes.
        u8* out = Scene::StreamAlloc(64 + 4 * n, 32);
        if (out == nullptr)
        {
            return nullptr;
        }
        std::memcpy(out, prim->mBytes, PRIMITIVE_HEADER::kBytes);
        out[0] = 'I';
        Bytes::StoreBE32(out + 32, OSHostToConsole(prim->Data()));
        // Stored relative to 0x80000000: a pair array at 0x80123440 is written as 0x00123440.
        Bytes::StoreBE32(out + 20, OSHostToConsole(out + 64) - 0x80000000u);
        u8* uv = out + 64;
        u32 count = 0;
        for (bool more = walk.Begin(&desc, wanted, 0); more; more = walk.NextVertex())
        {
            PRIM_VERTEX v{};
            // The count test comes before the write, so a walk yielding more than n vertices
            // cannot run past the array.
            if (!walk.GetCurrentVertex(v) || count == n)
            {
                return nullptr;
            }
            u16 U, V;
            ComputeUV(D, v, pos16, U, V);
            Bytes::StoreBE16(uv, U);
            Bytes::StoreBE16(uv + 2, V);
            uv += 4;
            ++count;
        }
        // A short walk would leave pairs at the end of the array unwritten, so it is rejected as
        // well.
        if (walk.Truncated() || count != n)
        {
            return nullptr;
        }
        return reinterpret_cast<const PRIMITIVE_HEADER*>(out);
    }

    PRIMITIVE_BUILDER build;
    // pos16 and lit also select the Set_XYZ and Set_Normal calls in the loop, so these format bits
    // and the emitted components have to stay in step.
    build.Begin((pos16 ? 0x31u : 0x32u) | (lit ? 0x2000u : 0u), 0, PBT_DYNAMIC);
    u32 inStrip = 0;
    bool ok = true;
    for (bool more = walk.Begin(&desc, wanted, 0); more; more = walk.NextVertex())
    {
        PRIM_VERTEX v{};
        if (!walk.GetCurrentVertex(v))
        {
            ok = false;
            break;
        }
        // The walk flags the first vertex of a strip, so the previous strip is closed here with
        // its vertex count; the last one is closed after the loop.
        if (walk.mStartOfStrip)
        {
            if (inStrip != 0)
            {
                build.EndStrip(inStrip);
            }
            build.BeginStrip();
            inStrip = 0;
        }
        if (pos16)
        {
            build.Set_XYZ_16(0, SVECTOR4{v.pos.xyz16.x, v.pos.xyz16.y, v.pos.xyz16.z, 0});
        }
        else
        {
            build.Set_XYZ_32(0, v.Get_XYZ_32());
        }
        if (lit)
        {
            build.Set_Normal(0, v.Get_Normal_24());
        }
        // The source coordinates go out first and the reflection pair second. A primitive without
        // source coordinates still emits (0, 0), keeping two pairs per vertex.
        s16 u0 = 0, v0 = 0;
        if (f & 0x10u)
        {
            u0 = v.uv[0].uv16s.u;
            v0 = v.uv[0].uv16s.v;
        }
        else if (f & 0x100u)
        {
            // 32-bit coordinates are clamped rather than wrapped: 40000 becomes 32767.
            u0 = SaturateS16(v.uv[0].uv32.u);
            v0 = SaturateS16(v.uv[0].uv32.v);
        }
        build.Set_UV_16(0, u0, v0);
        u16 U, V;
        ComputeUV(D, v, pos16, U, V);
        build.Set_UV_16(0, static_cast<s16>(U), static_cast<s16>(V));
        ++inStrip;
    }
    if (inStrip != 0)
    {
        build.EndStrip(inStrip);
    }
    if (!ok || walk.Truncated())
    {
        // Nothing is published for a primitive the walk could not finish.
        build.verts = 0;
    }
    return reinterpret_cast<const PRIMITIVE_HEADER*>(build.End());
}

// Converts the primitives of an "MH" list in place and returns how many succeeded. The list has a
// 16-byte header with a big-endian count at offset 2, then 8-byte entries that begin with a
// console address.
u32 EnvReflectionInstancedPrimitive(u8* list, bool lit, const u8* matrix, const u8* data)
{
    if (list == nullptr || !OSIsHostInConsoleMemory(list, 16) || list[0] != 'M' || list[1] != 'H')
    {
        return 0;
    }
    const u32 count = Bytes::LoadBE16(list + 2);
    // The first 16 bytes were checked so that count could be read; now the full extent is checked,
    // 40 bytes for three entries.
    if (!OSIsHostInConsoleMemory(list, 16 + std::size_t{8} * count))
    {
        return 0;
    }
    u32 converted = 0;
    for (u32 i = 0; i < count; ++i)
    {
        u8* entry = list + 16 + 8 * i;
        const u32 address = Bytes::LoadBE32(entry);
        const void* bytes = KESTRA::HeldConsoleBytes(address, PRIMITIVE_HEADER::kBytes);
        const auto* source = static_cast<const PRIMITIVE_HEADER*>(bytes);
        if (bytes == nullptr)
        {
            continue;
        }
        // Entry i uses the i-th 64-byte block, and the callee range-checks each one. An entry that
        // fails keeps its original address.
        const PRIMITIVE_HEADER* out =
            EnvReflectionPrimitive(source, lit, matrix != nullptr ? matrix + 64 * i : nullptr,
                                   data != nullptr ? data + 64 * i : nullptr);
        if (out != nullptr)
        {
            Bytes::StoreBE32(entry, OSHostToConsole(out));
            ++converted;
        }
    }
    return converted;
}

// On false the record is unchanged and its reflection flag stays set. On true the flag is cleared,
// so the record no longer asks for this conversion.
bool EnvReflectionRecord(Scene::PrimitiveParameters& record)
{
    if (!OSIsConsoleRange(record.prim, PRIMITIVE_HEADER::kBytes))
    {
        return false;
    }
    auto* prim = static_cast<u8*>(OSConsoleToHost(record.prim));
    const bool lit = (record.flags & 0x4u) != 0;
    auto host = [](u32 address) -> const u8* { return KESTRA::HeldConsoleBytes(address, kEnvBytes); };
    const u8* matrix = host(record.matref1);
    const u8* data = host(record.matref2);
    if (prim[0] == 'M' && prim[1] == 'H')
    {
        // The list is rewritten in place, so record.prim keeps its value. The number of converted
        // entries does not affect the result.
        EnvReflectionInstancedPrimitive(prim, lit, matrix, data);
        record.flags &= ~Scene::kFlagEnvReflection;
        return true;
    }
    const PRIMITIVE_HEADER* out =
        EnvReflectionPrimitive(reinterpret_cast<const PRIMITIVE_HEADER*>(prim), lit, matrix, data);
    if (out == nullptr)
    {
        return false;
    }
    record.prim = OSHostToConsole(out);
    record.flags &= ~Scene::kFlagEnvReflection;
    return true;
}

// Deltas are added to whatever the primitive currently holds, so a second call with the same data
// applies them again. An empty blendshape succeeds and changes nothing.
bool Scene::ApplyBlendshape(PRIMITIVE_HEADER* prim, const PRIMITIVE_BLENDSHAPE& blendshape, float weight)
{
    if (prim == nullptr || (blendshape.data == nullptr && blendshape.size != 0))
    {
        return false;
    }
    const bool floats = (prim->Format() & PRIMFMT_POS_F32) != 0;
    const u32 element = floats ? 12u : 6u; // a position and a delta
    const std::size_t primBytes = std::size_t{PRIMITIVE_HEADER::kBytes} + prim->DataSize();
    const u8* const runs = blendshape.data;
    const u32 bytes = blendshape.size;
    // Every run is checked before anything is changed.
    for (u32 pass = 0; pass < 2; ++pass)
    {
        u32 at = 0;
        while (at < bytes)
        {
            if (bytes - at < 4)
            {
                return false;
            }
            u32 count, stride, offset;
            PRIMITIVE_BLENDSHAPE::DecodeRunLength(Bytes::LoadBE32(runs + at), count, stride, offset);
            at += 4;
            // Dividing the remaining bytes, rather than multiplying count by element, keeps a huge
            // count from overflowing past the check.
            if ((bytes - at) / element < count)
            {
                return false;
            }
            // Offset counts from the start of the header, which a run may not touch. With 16-bit
            // positions, offset 64, stride 12 and count 3, last is 88, so the primitive needs at
            // least 94 bytes.
            const std::size_t last = std::size_t{offset} + std::size_t{stride} * (count != 0 ? count - 1 : 0);
            if (count != 0 && (offset < PRIMITIVE_HEADER::kBytes || last + element > primBytes))
            {
                return false;
            }
            if (pass == 1)
            {
                u8* pos = reinterpret_cast<u8*>(prim) + offset;
                const u8* delta = runs + at;
                // The weight as 16.16 fixed point, used only for 16-bit positions; float positions
                // use weight directly.
                const s32 w = FloatToS32(65536.0f * weight);
                for (u32 i = 0; i < count; ++i, pos += stride, delta += element)
                {
                    for (u32 c = 0; c < 3; ++c)
                    {
                        if (floats)
                        {
                            const float p = Bytes::BitsToFloat(Bytes::LoadBE32(pos + 4 * c));
                            const float d = Bytes::BitsToFloat(Bytes::LoadBE32(delta + 4 * c));
                            Bytes::StoreBE32(pos + 4 * c, Bytes::FloatToBits(p + d * weight));
                        }
                        else
                        {
                            const s64 d = static_cast<s16>(Bytes::LoadBE16(delta + 2 * c));
                            // With weight 0.5, w is 32768; a delta of -3 gives -98304 >> 16 = -2,
                            // not -1. The 64-bit product cannot overflow.
                            const s64 add = (s64{w} * d) >> 16; // arithmetic: rounds down
                            const u16 p = Bytes::LoadBE16(pos + 2 * c);
                            // The sum wraps modulo 65536 instead of saturating, which gives the
                            // same bits for signed and unsigned positions.
                            Bytes::StoreBE16(pos + 2 * c, static_cast<u16>(p + static_cast<u16>(add)));
                        }
                    }
                }
            }
            at += count * element;
        }
    }
    return true;
}
