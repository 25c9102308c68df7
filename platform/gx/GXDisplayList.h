// The graphics processor's display-list format: a command byte, for draw
// commands a big-endian 16-bit vertex count and the vertices, each attribute
// big-endian in the processor's attribute order (position, normal, colour,
// texture coordinates). Zero bytes are no-operation commands that pad a list
// to its 32-byte fetch units.
//
// GXListWriter writes at a bounded cursor; GXReadDisplayList walks a list
// back into vertices for the vertex layouts of screen-space primitives, so
// that what was built can be checked (and later drawn by a rasteriser).
// Header-only: the writers are the inner loop of every primitive build.
#pragma once

#include <cstring>

#include "platform/gx/GX.h"
#include "platform/os/OSTypes.h"

inline constexpr u8 GX_NOP = 0x00;

// Vertex-layout bits of the lists this reader understands.
enum : u32
{
    GX_VTX_POS_F32 = 0x00000002,   // position, three floats
    GX_VTX_CLR_RGBA8 = 0x00000008, // colour 0, R G B A bytes
    GX_VTX_TEX0_S16 = 0x00000010,  // texture set 0, two signed 16-bit with 12 fractional bits
    GX_VTX_TEX0_F32 = 0x00000100,  // texture set 0, two floats
};

// Writes big-endian values at a cursor and never past the end; a write that
// does not fit is dropped and marks the writer as overflowed.
struct GXListWriter
{
    u8* mCursor = nullptr;
    u8* mEnd = nullptr;
    bool mOverflow = false;

    [[nodiscard]] bool Room(u32 bytes)
    {
        if (mOverflow || mCursor == nullptr || static_cast<std::size_t>(mEnd - mCursor) < bytes)
        {
            mOverflow = true;
            return false;
        }
        return true;
    }
    void U8(u8 v)
    {
        if (Room(1))
        {
            *mCursor++ = v;
        }
    }
    void U16(u16 v)
    {
        if (Room(2))
        {
            mCursor[0] = u8(v >> 8);
            mCursor[1] = u8(v);
            mCursor += 2;
        }
    }
    void U32(u32 v)
    {
        if (Room(4))
        {
            mCursor[0] = u8(v >> 24);
            mCursor[1] = u8(v >> 16);
            mCursor[2] = u8(v >> 8);
            mCursor[3] = u8(v);
            mCursor += 4;
        }
    }
    void F32(float f)
    {
        u32 v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Position3f32(float x, float y, float z)
    {
        F32(x);
        F32(y);
        F32(z);
    }
    // Zero bytes up to the next multiple of `unit` from `base`.
    void PadTo(const u8* base, u32 unit)
    {
        while (!mOverflow && static_cast<std::size_t>(mCursor - base) % unit != 0)
        {
            U8(GX_NOP);
        }
    }
};

// One vertex read back from a list, with the draw command it belongs to.
struct GXVertex
{
    u8 mPrimitive;
    float mX, mY, mZ;
    u32 mColour; // 0xRRGGBBAA
    s16 mU, mV;  // 1/4096 units (float coordinates are converted)
};

// Walks the list's commands with vertex layout `format` (the bits above, no
// others) and stores up to maxVertices vertices. False for an unknown command,
// a layout it cannot read, a vertex cut off by the list's end or more vertices
// than there is room for; `count` is then the vertices read before.
[[nodiscard]] inline bool GXReadDisplayList(const void* list, u32 bytes, u32 format, GXVertex* out,
                                            u32 maxVertices, u32& count)
{
    count = 0;
    constexpr u32 kKnown = GX_VTX_POS_F32 | GX_VTX_CLR_RGBA8 | GX_VTX_TEX0_S16 | GX_VTX_TEX0_F32;
    if ((format & ~kKnown) != 0 || ((format & GX_VTX_TEX0_S16) != 0 && (format & GX_VTX_TEX0_F32) != 0) ||
        (list == nullptr && bytes != 0))
    {
        return false;
    }
    const u32 stride = (format & GX_VTX_POS_F32 ? 12u : 0u) + (format & GX_VTX_CLR_RGBA8 ? 4u : 0u) +
                       (format & GX_VTX_TEX0_S16 ? 4u : 0u) + (format & GX_VTX_TEX0_F32 ? 8u : 0u);
    const u8* p = static_cast<const u8*>(list);
    const u8* const end = p + bytes;
    auto word = [](const u8* q) { return (u32{q[0]} << 24) | (u32{q[1]} << 16) | (u32{q[2]} << 8) | q[3]; };
    auto bef = [&](const u8* q)
    {
        const u32 v = word(q);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    };
    // 1/4096 units, saturated (a list's floats may be anything).
    auto fixed = [](float f) -> s16
    {
        const float t = f * 4096.0f;
        if (!(t > -32768.0f))
        {
            return t < 0.0f ? s16(-32768) : s16(0); // also NaN
        }
        return t < 32767.0f ? static_cast<s16>(t) : s16(32767);
    };
    while (p < end)
    {
        const u8 command = *p++;
        if (command == GX_NOP)
        {
            continue;
        }
        if (command != GX_QUADS && command != GX_TRIANGLES && command != GX_TRIANGLESTRIP)
        {
            return false;
        }
        if (end - p < 2)
        {
            return false;
        }
        const u32 n = (u32{p[0]} << 8) | p[1];
        p += 2;
        if (static_cast<std::size_t>(end - p) < std::size_t{n} * stride || n > maxVertices - count)
        {
            return false;
        }
        for (u32 i = 0; i < n; ++i)
        {
            GXVertex v{command, 0, 0, 0, 0, 0, 0};
            if (format & GX_VTX_POS_F32)
            {
                v.mX = bef(p);
                v.mY = bef(p + 4);
                v.mZ = bef(p + 8);
                p += 12;
            }
            if (format & GX_VTX_CLR_RGBA8)
            {
                v.mColour = word(p);
                p += 4;
            }
            if (format & GX_VTX_TEX0_S16)
            {
                v.mU = static_cast<s16>((u32{p[0]} << 8) | p[1]);
                v.mV = static_cast<s16>((u32{p[2]} << 8) | p[3]);
                p += 4;
            }
            if (format & GX_VTX_TEX0_F32)
            {
                v.mU = fixed(bef(p));
                v.mV = fixed(bef(p + 4));
                p += 8;
            }
            out[count++] = v;
        }
    }
    return true;
}
