/*
 * Assembles graphics draw commands in memory and puts a 32-byte header in front of them. Begin
 * picks the frame's primitive stream or the shared static buffer, the Add and Set calls append at
 * bufferaddr after asking Reserve for room, and End pads the data, fills in the header and returns
 * its address. A dynamic build holds the rest of the stream from Begin to End, so only one build
 * may be open across all builders. Lack of room is remembered in mFailed and makes End drop the
 * whole primitive.
 */
#include "shadercore/PrimitiveBuilder.h"

#include <cstdint>
#include <cstring>

#include "foundation/core/FloatToInt.h"
#include "platform/gx/GX.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/PrimitiveModifier.h"
#include "shadercore/Scene.h"

// Shared by all static builds, so the next one overwrites the data End returned for the last. The
// alignment lets Begin use its start without rounding.
alignas(32) u8 PRIMITIVE_BUILDER::temp_static_buffer[PRIMITIVE_BUILDER::kStaticBufferBytes];

namespace
{

// Zero or one, because Begin refuses to start while it is set. It has no locking, so builds must
// not run on several threads at once.
u32 g_prim_builders_active = 0;
// Counts builds lost for lack of room, through an ended frame or because they were left open.
u32 s_Dropped = 0;

u8* AlignUp32(u8* p)
{
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    // Adds the distance to the pointer rather than casting the rounded integer back. An address
    // ending in 0x21 moves on by 31 bytes, an aligned one by none.
    return p + (((a + 31u) & ~std::uintptr_t{31u}) - a);
}

// Where stream writes stop: the frame's display list keeps its room, as for
// every other stream write.
u8* StreamLimit()
{
    return Scene::PrimDmaDataBase + Scene::PrimBufferSize - 64 - Scene::kMinDisplayList;
}

inline void PutF32(u8*& p, float f)
{
    u32 v;
    // Copies the bit pattern, since reading the float through an integer pointer would break the
    // aliasing rules.
    std::memcpy(&v, &f, 4);
    FGDWrite_u32(p, v);
}

// A float texture coordinate from the fixed-point pair (12 fractional bits).
inline void PutUV32(u8*& p, const UV_32& uv)
{
    // A stored 4096 becomes 1.0 and 6144 becomes 1.5.
    PutF32(p, static_cast<float>(uv.u) * (1.0f / 4096.0f));
    PutF32(p, static_cast<float>(uv.v) * (1.0f / 4096.0f));
}

inline void PutUV16(u8*& p, const UV_S& uv)
{
    FGDWrite_u16(p, static_cast<u16>(uv.u));
    FGDWrite_u16(p, static_cast<u16>(uv.v));
}

inline void PutPosition(u8*& p, const PRIM_VERTEX& q)
{
    PutF32(p, q.pos.xyz32.x);
    PutF32(p, q.pos.xyz32.y);
    PutF32(p, q.pos.xyz32.z);
}

// The particles' and text's layout: float position, RGBA8, set 0 as a 16-bit pair.
inline void PutFixedVertex(u8*& p, const PRIM_VERTEX& q)
{
    PutPosition(p, q);
    FGDWrite_u32(p, q.colour.rgba32);
    PutUV16(p, q.uv[0].uv16s);
}

// Sets 0 up to the highest set bit of a four-bit mask.
u32 SetsOfMask(u32 mask)
{
    // Gaps below the highest bit are counted too: mask 4 gives three sets, so sets 0 and 1 are
    // written along with set 2.
    return mask & 8u ? 4u : mask & 4u ? 3u : mask & 2u ? 2u : mask & 1u ? 1u : 0u;
}

// A vector component truncated towards zero, keeping its low byte.
s8 NormalByte(float f)
{
    // There is no clamping, so 130 wraps to -126.
    return static_cast<s8>(static_cast<u8>(static_cast<u32>(FloatToS32(f)) & 0xFFu));
}

} // namespace

// Components must already be scaled to the signed byte range; a unit vector would be stored as
// zeros and ones.
void PRIM_VERTEX::Set_Normal(const cVector& v)
{
    normal.normal32 = {NormalByte(v.x), NormalByte(v.y), NormalByte(v.z), 0};
}

// Red moves from the lowest byte to the highest, and alpha is doubled with a ceiling of 255, so
// 0x80 counts as opaque. 0x80402010 becomes 0x102040FF.
u32 PS2_To_GXColor(unsigned long colour)
{
    const u32 c = static_cast<u32>(colour);
    const u32 r = c & 0xFFu;
    const u32 g = (c >> 8) & 0xFFu;
    const u32 b = (c >> 16) & 0xFFu;
    const u32 a2 = ((c >> 24) & 0xFFu) * 2u;
    const u32 a = a2 > 255u ? 255u : a2;
    return (r << 24) | (g << 16) | (b << 8) | a;
}

PRIMITIVE_BUILDER::~PRIMITIVE_BUILDER()
{
    if (!mOpen)
    {
        return;
    }
    PlatformTrace("PRIMITIVE_BUILDER - a build was left open and is dropped\n");
    mOpen = false;
    --g_prim_builders_active;
    ++s_Dropped;
    // Begin moved the stream pointer to the limit, so it is put back to free the room for later
    // writers. This is done only while the same frame is open; afterwards the pointer belongs to
    // another frame.
    if (buffer_type == PBT_DYNAMIC && Scene::in_scene.load() && Scene::GetID() == mFrame &&
        displayliststart >= Scene::PrimDmaDataBase && displayliststart < StreamLimit())
    {
        Scene::PrimDmaDataPtr = displayliststart;
    }
}

u32 PRIMITIVE_BUILDER::GetActiveCount()
{
    return g_prim_builders_active;
}

u32 PRIMITIVE_BUILDER::GetDroppedCount()
{
    return s_Dropped;
}

// On refusal nothing is claimed and mOpen keeps its value. A build already open on this object
// therefore goes on undisturbed, while on a closed one the later Add calls do nothing and End
// returns null.
void PRIMITIVE_BUILDER::Begin(unsigned long aFormat, unsigned long, PrimitiveBufferType bufferType)
{
    if (g_prim_builders_active != 0)
    {
        PlatformTrace("PRIMITIVE_BUILDER::Begin - WARNING! builder is already begun!\n");
        return;
    }
    u8* cursor = nullptr;
    u8* end = nullptr;
    if (bufferType == PBT_DYNAMIC)
    {
        if (Scene::PrimDmaDataBase == nullptr || !Scene::in_scene.load())
        {
            PlatformTrace("PRIMITIVE_BUILDER::Begin - no scene frame is open\n");
            return;
        }
        cursor = AlignUp32(Scene::PrimDmaDataPtr);
        end = StreamLimit();
    }
    else if (bufferType == PBT_STATIC)
    {
        cursor = temp_static_buffer;
        end = temp_static_buffer + kStaticBufferBytes;
    }
    else
    {
        PlatformTrace("PRIMITIVE_BUILDER::Begin - unknown buffer type %u\n", static_cast<u32>(bufferType));
        return;
    }
    // The header and the line after it are cleared.
    if (cursor > end || end - cursor < 64)
    {
        ++s_Dropped;
        PlatformTrace("PRIMITIVE_BUILDER::Begin - no room for a primitive\n");
        return;
    }
    ++g_prim_builders_active;
    mOpen = true;
    mFailed = false;
    mEnd = end;
    buffer_type = bufferType;
    // Bits 18 to 25 of the caller's format are cleared here; End later merges kRunTimeFormat into
    // what remains.
    format = static_cast<u32>(aFormat) & 0xFC03FFFFu;
    verts = 0;
    size = 0;
    patch_strip_addr = nullptr;
    static_buffer_inuse = bufferType == PBT_STATIC ? 1 : 0;
    displayliststart = cursor;
    std::memset(cursor, 0, 64);
    // Commands start after the 32 bytes kept for the header, which End fills in once the counts
    // are known.
    bufferaddr = cursor + 32;
    if (bufferType == PBT_DYNAMIC)
    {
        mFrame = Scene::GetID();
        // The rest of the stream is this build's until End.
        Scene::PrimDmaDataPtr = end;
    }
}

// Checks for room but does not move the cursor. A failure sticks: later, smaller requests are
// refused as well, so a primitive cannot go on with a piece missing from its middle.
bool PRIMITIVE_BUILDER::Reserve(u32 bytes)
{
    if (!mOpen || mFailed)
    {
        return false;
    }
    if (static_cast<std::size_t>(mEnd - bufferaddr) < bytes)
    {
        mFailed = true;
        return false;
    }
    return true;
}

void PRIMITIVE_BUILDER::AddGeneral(u8 command, const PRIM_VERTEX* const* v, u32 n, bool allTextureSets)
{
    if (!mOpen)
    {
        return;
    }
    const u32 f = format;
    u32 stride = 0;
    if (f & PRIMFMT_POS_F32)
    {
        stride = 12;
        // This order of choice, colour before normal before 16-bit colour, must match the writing
        // loop below, or the reserved size would differ from the bytes written. Float position,
        // RGBA8 and one 16-bit pair make 12 + 4 + 4 = 20 bytes a vertex.
        stride += f & PRIMFMT_RGBA8 ? 4 : f & PRIMFMT_NORMAL ? 3 : f & PRIMFMT_RGB565 ? 2 : 0;
        const u32 sets = allTextureSets ? 4 : 1;
        for (u32 s = 0; s < sets; ++s)
        {
            stride += f & (0x10u << s) ? 4 : f & (0x100u << s) ? 8 : 0;
        }
    }
    if (!Reserve(3 + n * stride))
    {
        return;
    }
    u8* p = bufferaddr;
    *p++ = command;
    FGDWrite_u16(p, static_cast<u16>(n));
    // quirk: without float positions only the command and count are written,
    // yet the vertices are counted; the graphics processor's reader is bounded
    // by the primitive's data size and survives the short list.
    if (f & PRIMFMT_POS_F32)
    {
        for (u32 i = 0; i < n; ++i)
        {
            const PRIM_VERTEX& q = *v[i];
            PutPosition(p, q);
            if (f & PRIMFMT_RGBA8)
            {
                FGDWrite_u32(p, q.colour.rgba32);
            }
            else if (f & PRIMFMT_NORMAL)
            {
                *p++ = static_cast<u8>(q.normal.normal32.X);
                *p++ = static_cast<u8>(q.normal.normal32.Y);
                *p++ = static_cast<u8>(q.normal.normal32.Z);
            }
            else if (f & PRIMFMT_RGB565)
            {
                FGDWrite_u16(p, q.colour.rgba16);
            }
            const u32 sets = allTextureSets ? 4 : 1;
            for (u32 s = 0; s < sets; ++s)
            {
                // The 16-bit form wins if a set has both bits, as in the stride above. Sets with
                // neither bit take no space.
                if (f & (0x10u << s))
                {
                    PutUV16(p, q.uv[s].uv16s);
                }
                else if (f & (0x100u << s))
                {
                    PutUV32(p, q.uv[s].uv32);
                }
            }
        }
    }
    bufferaddr = p;
    verts += n;
}

// Reads three consecutive vertices and writes no texture set but 0.
void PRIMITIVE_BUILDER::AddTri(const PRIM_VERTEX* v)
{
    if (v == nullptr)
    {
        return;
    }
    const PRIM_VERTEX* const refs[3] = {&v[0], &v[1], &v[2]};
    AddGeneral(GX_TRIANGLES, refs, 3, false);
}

void PRIMITIVE_BUILDER::AddQuad(const PRIM_VERTEX* v)
{
    if (v == nullptr)
    {
        return;
    }
    const PRIM_VERTEX* const refs[4] = {&v[0], &v[1], &v[2], &v[3]};
    AddGeneral(GX_QUADS, refs, 4, false);
}

// Unlike the array form, this one writes each of the four texture sets that the format names.
void PRIMITIVE_BUILDER::AddQuad(const PRIM_VERTEX& v0, const PRIM_VERTEX& v1, const PRIM_VERTEX& v2,
                                const PRIM_VERTEX& v3)
{
    const PRIM_VERTEX* const refs[4] = {&v0, &v1, &v2, &v3};
    AddGeneral(GX_QUADS, refs, 4, true);
}

// Writes its fixed layout without looking at format, so the format given to Begin has to describe
// the same layout: End puts that format in the header. The quad takes 3 + 4 * 20 = 83 bytes.
void PRIMITIVE_BUILDER::AddQuad_XYZ32RGBA32UV16(const PRIM_VERTEX* v)
{
    if (v == nullptr || !Reserve(3 + 4 * 20))
    {
        return;
    }
    u8* p = bufferaddr;
    *p++ = GX_QUADS;
    FGDWrite_u16(p, 4);
    for (u32 i = 0; i < 4; ++i)
    {
        PutFixedVertex(p, v[i]);
    }
    bufferaddr = p;
    verts += 4;
}

void PRIMITIVE_BUILDER::AddStrip(int stripverts, const PRIM_VERTEX* v)
{
    if (!mOpen)
    {
        return;
    }
    const u32 f = format;
    const u32 uv16mask = (f >> 4) & 0xFu;
    const u32 uv32mask = (f >> 8) & 0xFu;
    // Mixed coordinate sizes only skip this strip. mFailed is not set, so the rest of the build
    // can still be published.
    if (uv16mask != 0 && uv32mask != 0)
    {
        PlatformTrace("VN: ERROR: Different UV sizes across UV sets are not currently supported by the "
                      "primitive builder.\n");
        PlatformTrace("Mainly because of lazyness. But also because of efficiency.\n");
        return;
    }
    if (stripverts < 0 || stripverts > 0xFFFF || (stripverts > 0 && v == nullptr))
    {
        // A count the command cannot hold drops the primitive.
        PlatformTrace("PRIMITIVE_BUILDER::AddStrip - bad vertex count %d\n", stripverts);
        mFailed = true;
        return;
    }
    const u32 n = static_cast<u32>(stripverts);
    const u32 sets16 = SetsOfMask(uv16mask);
    const u32 sets32 = SetsOfMask(uv32mask);
    // Positions without the float flag take three 16-bit values, 6 bytes. The widest vertex is 48
    // bytes, so even 65535 of them cannot overflow the 32-bit size.
    const u32 stride = (f & PRIMFMT_POS_F32 ? 12u : 6u) +
                       (f & PRIMFMT_RGBA8    ? 4u
                        : f & PRIMFMT_NORMAL ? 3u
                                             : 0u) +
                       sets16 * 4 + sets32 * 8;
    if (!Reserve(3 + n * stride))
    {
        return;
    }
    u8* p = bufferaddr;
    *p++ = GX_TRIANGLESTRIP;
    FGDWrite_u16(p, static_cast<u16>(n));
    if ((f & (PRIMFMT_POS_F32 | PRIMFMT_RGBA8)) == (PRIMFMT_POS_F32 | PRIMFMT_RGBA8) && sets16 == 1 &&
        sets32 == 0)
    {
        // Text's layout, in one tight loop.
        for (u32 i = 0; i < n; ++i)
        {
            PutFixedVertex(p, v[i]);
        }
        bufferaddr = p;
        verts += n;
        return;
    }
    for (u32 i = 0; i < n; ++i)
    {
        const PRIM_VERTEX& q = v[i];
        if (f & PRIMFMT_POS_F32)
        {
            PutPosition(p, q);
        }
        else
        {
            FGDWrite_u16(p, static_cast<u16>(q.pos.xyz16.x));
            FGDWrite_u16(p, static_cast<u16>(q.pos.xyz16.y));
            FGDWrite_u16(p, static_cast<u16>(q.pos.xyz16.z));
        }
        if (f & PRIMFMT_RGBA8)
        {
            FGDWrite_u32(p, q.colour.rgba32);
        }
        else if (f & PRIMFMT_NORMAL)
        {
            *p++ = static_cast<u8>(q.normal.normal32.X);
            *p++ = static_cast<u8>(q.normal.normal32.Y);
            *p++ = static_cast<u8>(q.normal.normal32.Z);
        }
        for (u32 s = 0; s < sets16; ++s)
        {
            PutUV16(p, q.uv[s].uv16s);
        }
        for (u32 s = 0; s < sets32; ++s)
        {
            PutUV32(p, q.uv[s].uv32);
        }
    }
    bufferaddr = p;
    verts += n;
}

// Opens a strip whose length is not known yet: the count is written as zero and its address kept
// for EndStrip. The Set calls then append vertex data in the order they are made, which must be
// the order the format expects.
void PRIMITIVE_BUILDER::BeginStrip()
{
    if (!Reserve(3))
    {
        // With no address kept, EndStrip leaves the build alone.
        patch_strip_addr = nullptr;
        return;
    }
    u8* p = bufferaddr;
    *p++ = GX_TRIANGLESTRIP;
    patch_strip_addr = p;
    p[0] = 0;
    p[1] = 0;
    bufferaddr = p + 2;
}

// The vertex index is ignored and the data goes to the cursor, so vertices cannot be filled in out
// of order. The same holds for the other Set calls.
void PRIMITIVE_BUILDER::Set_XYZ_32(int, const cVector& v)
{
    if (Reserve(12))
    {
        FGDPosition3f32(bufferaddr, v.x, v.y, v.z);
    }
}

void PRIMITIVE_BUILDER::Set_XYZ_16(int, const SVECTOR4& v)
{
    if (Reserve(6))
    {
        FGDWrite_u16(bufferaddr, static_cast<u16>(v.x));
        FGDWrite_u16(bufferaddr, static_cast<u16>(v.y));
        FGDWrite_u16(bufferaddr, static_cast<u16>(v.z));
    }
}

void PRIMITIVE_BUILDER::Set_Normal(int, const cVector& v)
{
    if (Reserve(3))
    {
        *bufferaddr++ = static_cast<u8>(NormalByte(v.x));
        *bufferaddr++ = static_cast<u8>(NormalByte(v.y));
        *bufferaddr++ = static_cast<u8>(NormalByte(v.z));
    }
}

void PRIMITIVE_BUILDER::Set_UV_16(int, s16 u, s16 v)
{
    if (Reserve(4))
    {
        FGDWrite_u16(bufferaddr, static_cast<u16>(u));
        FGDWrite_u16(bufferaddr, static_cast<u16>(v));
    }
}

// count is taken on trust from the caller: it must equal the number of vertices appended and fit
// in 16 bits. Clearing the address makes a second call harmless to the total.
void PRIMITIVE_BUILDER::EndStrip(u32 count)
{
    if (!mOpen || mFailed || patch_strip_addr == nullptr)
    {
        return;
    }
    // A copy of the pointer is used so that patching the count leaves bufferaddr at the end of the
    // vertex data.
    u8* p = patch_strip_addr;
    FGDWrite_u16(p, static_cast<u16>(count));
    verts += count;
    patch_strip_addr = nullptr;
}

// Returns the header's address, or null when nothing can be drawn. The build is closed before the
// checks, so a new Begin is possible whichever way this one ends.
const unsigned long* PRIMITIVE_BUILDER::End()
{
    if (!mOpen)
    {
        PlatformTrace("PRIMITIVE_BUILDER::END called with no BEGIN!\n");
        return nullptr;
    }
    mOpen = false;
    --g_prim_builders_active;
    static_buffer_inuse = 0;
    const bool dynamic = buffer_type == PBT_DYNAMIC;
    // A dynamic build outlived by its frame has nothing left to publish.
    if (dynamic && (!Scene::in_scene.load() || Scene::GetID() != mFrame ||
                    displayliststart < Scene::PrimDmaDataBase || displayliststart >= StreamLimit()))
    {
        ++s_Dropped;
        PlatformTrace("PRIMITIVE_BUILDER::End - the build's scene frame has ended\n");
        return nullptr;
    }
    // A build that failed before any vertex was counted is not treated as empty; it goes on to the
    // drop below.
    if (verts == 0 && !mFailed)
    {
        // The header space is skipped.
        if (dynamic)
        {
            Scene::PrimDmaDataPtr = displayliststart + 32;
        }
        return nullptr;
    }
    u8* padded = AlignUp32(bufferaddr);
    // Padding is part of the fit: the data may end before mEnd while its rounded end does not.
    // Testing first keeps FGDPadCurr32 from writing past the limit.
    if (mFailed || padded > mEnd)
    {
        ++s_Dropped;
        PlatformTrace("PRIMITIVE_BUILDER::End - the primitive did not fit and is dropped\n");
        if (dynamic)
        {
            // Hands back everything the build had claimed, so the next one can start at the same
            // place.
            Scene::PrimDmaDataPtr = displayliststart;
        }
        return nullptr;
    }
    FGDPadCurr32(bufferaddr);
    // The line after the padded end is cleared as well, where it is ours.
    if (mEnd - bufferaddr >= 32)
    {
        std::memset(bufferaddr, 0, 32);
    }
    // The header is left out of the size but the padding is counted. A single 83-byte quad ends at
    // 115, is padded to 128 and gives size 96.
    size = static_cast<u32>(bufferaddr - displayliststart) - 32u;
    u8* h = displayliststart;
    h[0] = 'P';
    h[1] = 'H';
    // Both counts are stored high byte first: 300 vertices give 0x01, 0x2C. The second is two
    // less, the number of triangles in a single strip of that length.
    h[2] = u8(verts >> 8);
    h[3] = u8(verts);
    h[4] = u8((verts - 2) >> 8);
    h[5] = u8(verts - 2);
    h[6] = 0;
    h[7] = 0;
    u8* w = h + 8;
    FGDWrite_u32(w, format | kRunTimeFormat);
    FGDWrite_u32(w, size);
    if (dynamic)
    {
        // The next build starts right after the padding and may reuse the extra line cleared
        // above.
        Scene::PrimDmaDataPtr = bufferaddr;
    }
    // The display list is handed over as the console hands its header address.
    return reinterpret_cast<const unsigned long*>(static_cast<const void*>(displayliststart));
}
