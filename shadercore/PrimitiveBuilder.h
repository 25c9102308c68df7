// The primitive builder: writes draw commands and their vertex data into
// memory in the graphics processor's display-list layout, behind a 32-byte
// header, and hands back the header for the scene to draw this frame.
//
// Vertices are prepared in PRIM_VERTEX records; the builder copies out the
// attributes the vertex-format word selects. One build may be open at a time
// in the whole program. Dynamic builds take their memory from the open scene
// frame's stream (Scene::PrimDmaDataPtr) and are valid for that frame only;
// while one is open the stream is reserved for it, so no other stream write
// can land inside it. Static builds use temp_static_buffer (10,240 bytes,
// header included).
//
// Every write is bounded: an add that would pass the stream's limit (the room
// the frame's display list keeps, as for every stream write) or the static
// buffer drops the whole primitive, End answers null, and the drop is counted
// and traced. A builder whose Begin was refused stays closed: its adds do
// nothing and its End answers null, whatever other build is open.
// Main thread only.
#pragma once

#include "foundation/core/ByteReader.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

// Converts a colour 0xAABBGGRR whose alpha counts 0x80 as opaque into the
// graphics processor's 0xRRGGBBAA with alpha = min(2 x A, 255).
[[nodiscard]] u32 PS2_To_GXColor(unsigned long colour);

struct PFVECTOR3
{
    float x, y, z;
};

struct PFVECTOR4
{
    float x, y, z, w;
};

struct SVECTOR3
{
    s16 x, y, z;
};

struct SVECTOR4
{
    s16 x, y, z, w;
};

struct CVECTOR3
{
    s8 x, y, z;
};

struct CVECTOR4
{
    s8 x, y, z, w;
};

struct U128
{
    u32 w[4];
};

struct UV_S
{
    s16 u, v;
};

// Fixed point with 12 fractional bits: 4096 is 1.0.
struct UV_32
{
    s32 u, v;
};

struct NORMAL_32
{
    s8 X, Y, Z, pad;
};

struct PRIM_VERTEX
{
    union
    {
        PFVECTOR3 xyz32;
        PFVECTOR4 xyzw32;
        SVECTOR3 xyz16;
        SVECTOR4 xyzw16;
        CVECTOR3 xyz8;
        CVECTOR4 xyzw8;
        U128 xyzw32_u128;
    } pos;
    union
    {
        UV_S uv16s;
        u32 uv16;
        UV_32 uv32;
        u16 uv8;
    } uv[4];
    union
    {
        u32 rgba32; // 0xRRGGBBAA
        u16 rgba16;
    } colour;
    union
    {
        NORMAL_32 normal32;
        u32 l;
    } normal;
    u32 matrix_index;
    u32 pad;

    void Set_XYZ_32(float x, float y, float z) { pos.xyz32 = {x, y, z}; }
    void Set_XYZ_32(const cVector& v) { pos.xyz32 = {v.x, v.y, v.z}; }
    void Set_UV_16(s16 u, s16 v, int set) { uv[set & 3].uv16s = {u, v}; }
    void Set_Normal(s8 X, s8 Y, s8 Z) { normal.normal32 = {X, Y, Z, 0}; }
    void Set_Normal(const cVector& v);
    [[nodiscard]] cVector Get_XYZ_32() const { return cVector(pos.xyz32.x, pos.xyz32.y, pos.xyz32.z); }
    // The three normal bytes as plain integers, unscaled.
    [[nodiscard]] cVector Get_Normal_24() const
    {
        return cVector(normal.normal32.X, normal.normal32.Y, normal.normal32.Z);
    }
};
static_assert(sizeof(PRIM_VERTEX) == 64);

enum PrimitiveBufferType : u32
{
    PBT_STATIC = 0,
    PBT_DYNAMIC = 1,
    PBT_TYPE_MAX = 2,
};

// Vertex-format word bits.
enum : u32
{
    PRIMFMT_POS_S16 = 0x00000001,
    PRIMFMT_POS_F32 = 0x00000002,
    PRIMFMT_RGB565 = 0x00000004,
    PRIMFMT_RGBA8 = 0x00000008,
    PRIMFMT_UV16_MASK = 0x000000F0, // set n: 0x10 << n
    PRIMFMT_UV32_MASK = 0x00000F00, // set n: 0x100 << n
    PRIMFMT_NORMAL = 0x00006000,
    PRIMFMT_NBT = 0x00018000,
    PRIMFMT_MATRIX_INDEX = 0x00020000,
    PRIMFMT_POS_INDEX8 = 0x00040000,
    PRIMFMT_POS_INDEX16 = 0x00080000,
    PRIMFMT_RGBA_INDEX8 = 0x00100000,
    PRIMFMT_RGBA_INDEX16 = 0x00200000,
    PRIMFMT_UV_INDEX8 = 0x00400000,
    PRIMFMT_UV_INDEX16 = 0x00800000,
    PRIMFMT_NORMAL_INDEX8 = 0x01000000,
    PRIMFMT_NORMAL_INDEX16 = 0x02000000,
    PRIMFMT_INDEX_BITS = 0x03FC0000,
    PRIMFMT_RUNTIME = 0x04000000,
    PRIMFMT_UV1_SHARED_INDEX = 0x08000000,
    PRIMFMT_TEXMTX1_INDEX = 0x10000000,
};

// The header in front of a primitive's command data (big-endian words, as the
// graphics processor and the scene read it).
struct PRIMITIVE_HEADER
{
    static constexpr u32 kBytes = 32;
    u8 mBytes[kBytes];

    [[nodiscard]] u16 VertexCount() const { return u16((mBytes[2] << 8) | mBytes[3]); }
    [[nodiscard]] u16 PrimCount() const { return u16((mBytes[4] << 8) | mBytes[5]); }
    [[nodiscard]] u16 StripCount() const { return u16((mBytes[6] << 8) | mBytes[7]); }
    [[nodiscard]] u32 Format() const { return Word(8); }
    [[nodiscard]] u32 DataSize() const { return Word(12); }
    [[nodiscard]] u32 PatchXyz() const { return Word(16); }
    [[nodiscard]] u32 PatchUv() const { return Word(20); }
    [[nodiscard]] u32 PatchNrm() const { return Word(24); }
    [[nodiscard]] u32 PatchRgba() const { return Word(28); }
    // The command data after the header (data_size bytes).
    [[nodiscard]] const u8* Data() const { return reinterpret_cast<const u8*>(this) + kBytes; }
    [[nodiscard]] u8* Data() { return reinterpret_cast<u8*>(this) + kBytes; }

    [[nodiscard]] u32 Word(u32 at) const { return Bytes::LoadBE32(mBytes + at); }
    void SetWord(u32 at, u32 value) { Bytes::StoreBE32(mBytes + at, value); }
};

class PRIMITIVE_BUILDER
{
public:
    static constexpr u32 kStaticBufferBytes = 10240;
    static constexpr u32 kRunTimeFormat = PRIMFMT_RUNTIME;

    PRIMITIVE_BUILDER() = default;
    // A build still open is dropped (traced), so that later builds are not
    // refused for ever.
    ~PRIMITIVE_BUILDER();
    PRIMITIVE_BUILDER(const PRIMITIVE_BUILDER&) = delete;
    PRIMITIVE_BUILDER& operator=(const PRIMITIVE_BUILDER&) = delete;

    // Opens a build; the second argument is ignored. Refused (traced, the
    // builder stays closed) while another build is open, for a dynamic build
    // outside an open scene frame and when the header does not fit.
    void Begin(unsigned long format, unsigned long ignored, PrimitiveBufferType bufferType);
    void AddTri(const PRIM_VERTEX* verts);
    void AddQuad(const PRIM_VERTEX* verts);
    void AddQuad(const PRIM_VERTEX& v0, const PRIM_VERTEX& v1, const PRIM_VERTEX& v2, const PRIM_VERTEX& v3);
    // The particles' fixed layout: float position, RGBA8, texture set 0 as a
    // 16-bit pair, whatever the format.
    void AddQuad_XYZ32RGBA32UV16(const PRIM_VERTEX* verts);
    void AddStrip(int stripverts, const PRIM_VERTEX* verts);

    // Direct strip mode: BeginStrip opens a strip command, the setters write
    // one attribute each at the cursor (their first argument is ignored), and
    // EndStrip stores the count of vertices written at patch_strip_addr and
    // adds it to verts; do that before the next BeginStrip and before End.
    void BeginStrip();
    void Set_XYZ_32(int ignored, const cVector& v);
    void Set_XYZ_16(int ignored, const SVECTOR4& v);
    void Set_Normal(int ignored, const cVector& v);
    void Set_UV_16(int ignored, s16 u, s16 v);
    void EndStrip(u32 count);

    // The header of the build, or null when nothing was built, the build was
    // never begun or a write did not fit.
    [[nodiscard]] const unsigned long* End();

    // Builds open in the program (0 or 1).
    [[nodiscard]] static u32 GetActiveCount();
    // Primitives dropped because a write did not fit, since start-up.
    [[nodiscard]] static u32 GetDroppedCount();

    static u8 temp_static_buffer[kStaticBufferBytes];

    PrimitiveBufferType buffer_type = PBT_DYNAMIC;
    u8* bufferaddr = nullptr;
    u32 format = 0;
    u8* displayliststart = nullptr;
    u32 verts = 0;
    u32 size = 0;
    u8* patch_strip_addr = nullptr;
    u8 static_buffer_inuse = 0;

private:
    // Room for `bytes` more at the cursor; otherwise the build is marked failed.
    [[nodiscard]] bool Reserve(u32 bytes);
    void AddGeneral(u8 command, const PRIM_VERTEX* const* v, u32 n, bool allTextureSets);

    bool mOpen = false;
    bool mFailed = false;
    u8* mEnd = nullptr; // writes stop here
    u32 mFrame = 0;     // the scene frame a dynamic build belongs to
};
