// The primitive builder: writes draw commands and their vertex data into
// memory in the graphics processor's display-list layout, behind a 32-byte
// header, and hands back the header for the scene to draw this frame.
//
// Vertices are prepared in PRIM_VERTEX records; the builder copies out the
// attributes the vertex-format word selects. One build may be open at a time
// in the whole program. Dynamic builds take their memory from the frame's
// primitive stream (PrimDmaDataPtr), which starts again with each frame the
// scene submits; a build that would not fit the stream is dropped (End
// answers null). Static builds use a 10,240-byte buffer of their own.
//
// Built here: Begin, AddTri and AddQuad (array forms), End. Strips, the
// quad forms with references and fixed layout, and the direct strip mode come
// with their callers. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

// Converts a colour 0xAABBGGRR whose alpha counts 0x80 as opaque into the
// graphics processor's 0xRRGGBBAA with alpha = min(2 x A, 255).
[[nodiscard]] u32 PS2_To_GXColor(unsigned long colour);

struct PFVECTOR3
{
    float x, y, z;
};

struct UV_S
{
    s16 u, v;
};

struct PRIM_VERTEX
{
    union
    {
        PFVECTOR3 xyz32;
        float xyzw32[4];
        s16 xyzw16[4];
    } pos;
    union
    {
        UV_S uv16s;
        u32 uv16;
        s32 uv32[2]; // 12 fractional bits
    } uv[4];
    union
    {
        u32 rgba32; // 0xRRGGBBAA
        u16 rgba16;
    } colour;
    union
    {
        s8 normal32[4];
        u32 l;
    } normal;
    u32 matrix_index;
    u32 pad;

    void Set_XYZ_32(float x, float y, float z) { pos.xyz32 = {x, y, z}; }
    void Set_UV_16(s16 u, s16 v, int set) { uv[set & 3].uv16s = {u, v}; }
};
static_assert(sizeof(PRIM_VERTEX) == 64);

enum PrimitiveBufferType : u32
{
    PBT_STATIC = 0,
    PBT_DYNAMIC = 1,
    PBT_TYPE_MAX = 2,
};

// The header in front of a built primitive's command data (big-endian words,
// as the scene reads it).
struct PRIMITIVE_HEADER
{
    static constexpr u32 kBytes = 32;
    u8 mBytes[kBytes];

    [[nodiscard]] u16 VertexCount() const { return u16((mBytes[2] << 8) | mBytes[3]); }
    [[nodiscard]] u16 PrimCount() const { return u16((mBytes[4] << 8) | mBytes[5]); }
    [[nodiscard]] u32 Format() const { return Word(8); }
    [[nodiscard]] u32 DataSize() const { return Word(12); }
    [[nodiscard]] const u8* Data() const { return mBytes + kBytes; }

private:
    [[nodiscard]] u32 Word(u32 at) const
    {
        return (u32{mBytes[at]} << 24) | (u32{mBytes[at + 1]} << 16) | (u32{mBytes[at + 2]} << 8) |
               mBytes[at + 3];
    }
};

// The frame's primitive stream: base, cursor and end (null before first use).
extern u8* PrimDmaDataBase;
extern u8* PrimDmaDataPtr;
extern u8* PrimDmaDataEnd;

class PRIMITIVE_BUILDER
{
public:
    static constexpr u32 kStaticBufferBytes = 10240;
    static constexpr u32 kFrameStreamBytes = 65536;
    static constexpr u32 kRunTimeFormat = 0x04000000;

    void Begin(unsigned long format, unsigned long ignored, PrimitiveBufferType bufferType);
    void AddTri(const PRIM_VERTEX* verts);
    void AddQuad(const PRIM_VERTEX* verts);
    // The header of the build, or null when nothing was built, the build was
    // never begun or it did not fit its buffer.
    [[nodiscard]] const unsigned long* End();

    // Builds open in the program (0 or 1).
    [[nodiscard]] static u32 GetActiveCount();

    PrimitiveBufferType buffer_type = PBT_DYNAMIC;
    u8* bufferaddr = nullptr;
    u32 format = 0;
    u8* displayliststart = nullptr;
    u32 verts = 0;
    u32 size = 0;
    u8* patch_strip_addr = nullptr;
    u8 static_buffer_inuse = 0;

private:
    void AddVertices(u8 command, const PRIM_VERTEX* v, u32 n);

    bool mOpen = false;
    u8* mEnd = nullptr;
    bool mOverflow = false;
};
