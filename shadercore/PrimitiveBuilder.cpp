#include "shadercore/PrimitiveBuilder.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/gx/GXDisplayList.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/Scene.h"

u8* PrimDmaDataBase = nullptr;
u8* PrimDmaDataPtr = nullptr;
u8* PrimDmaDataEnd = nullptr;

namespace
{

u32 g_prim_builders_active = 0;
alignas(32) u8 s_TempStaticBuffer[PRIMITIVE_BUILDER::kStaticBufferBytes];
u32 s_StreamFrame = 0;

u8* AlignUp32(u8* p)
{
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    return p + (((a + 31u) & ~std::uintptr_t{31u}) - a);
}

// The stream lives in the program's heaps (console memory, where the graphics
// processor can read it) and starts again with each new scene frame.
bool PrepareFrameStream()
{
    if (PrimDmaDataBase == nullptr)
    {
        u8* block = new (std::nothrow) u8[PRIMITIVE_BUILDER::kFrameStreamBytes + 32];
        if (block == nullptr)
        {
            return false;
        }
        PrimDmaDataBase = AlignUp32(block);
        PrimDmaDataEnd = block + PRIMITIVE_BUILDER::kFrameStreamBytes + 32;
        PrimDmaDataPtr = PrimDmaDataBase;
        s_StreamFrame = Scene::GetID();
    }
    if (Scene::GetID() != s_StreamFrame)
    {
        PrimDmaDataPtr = PrimDmaDataBase;
        s_StreamFrame = Scene::GetID();
    }
    return true;
}

} // namespace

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

u32 PRIMITIVE_BUILDER::GetActiveCount()
{
    return g_prim_builders_active;
}

void PRIMITIVE_BUILDER::Begin(unsigned long aFormat, unsigned long, PrimitiveBufferType bufferType)
{
    if (g_prim_builders_active != 0)
    {
        PlatformTrace("PRIMITIVE_BUILDER::Begin - WARNING! builder is already begun!\n");
        return;
    }
    buffer_type = bufferType;
    format = static_cast<u32>(aFormat) & 0xFC03FFFFu;
    verts = 0;
    size = 0;
    mOverflow = false;
    u8* cursor = nullptr;
    if (bufferType == PBT_DYNAMIC)
    {
        if (!PrepareFrameStream())
        {
            return;
        }
        cursor = AlignUp32(PrimDmaDataPtr);
        mEnd = PrimDmaDataEnd;
        static_buffer_inuse = 0;
    }
    else
    {
        cursor = s_TempStaticBuffer;
        mEnd = s_TempStaticBuffer + kStaticBufferBytes;
        static_buffer_inuse = 1;
    }
    // The header and the line after it are cleared.
    if (cursor > mEnd || static_cast<std::size_t>(mEnd - cursor) < 64)
    {
        return;
    }
    ++g_prim_builders_active;
    mOpen = true;
    displayliststart = cursor;
    std::memset(cursor, 0, 64);
    bufferaddr = cursor + 32;
    if (bufferType == PBT_DYNAMIC)
    {
        PrimDmaDataPtr = bufferaddr;
    }
}

void PRIMITIVE_BUILDER::AddVertices(u8 command, const PRIM_VERTEX* v, u32 n)
{
    if (!mOpen || v == nullptr)
    {
        return;
    }
    GXListWriter w{bufferaddr, mEnd, mOverflow};
    w.U8(command);
    w.U16(static_cast<u16>(n));
    if (format & 0x2u)
    {
        for (u32 i = 0; i < n; ++i)
        {
            const PRIM_VERTEX& p = v[i];
            w.Position3f32(p.pos.xyz32.x, p.pos.xyz32.y, p.pos.xyz32.z);
            if (format & 0x8u)
            {
                w.U32(p.colour.rgba32);
            }
            else if (format & 0x6000u)
            {
                w.U8(static_cast<u8>(p.normal.normal32[0]));
                w.U8(static_cast<u8>(p.normal.normal32[1]));
                w.U8(static_cast<u8>(p.normal.normal32[2]));
            }
            else if (format & 0x4u)
            {
                w.U16(p.colour.rgba16);
            }
            if (format & 0x10u)
            {
                w.U16(static_cast<u16>(p.uv[0].uv16s.u));
                w.U16(static_cast<u16>(p.uv[0].uv16s.v));
            }
            else if (format & 0x100u)
            {
                w.F32(static_cast<float>(p.uv[0].uv32[0]) * (1.0f / 4096.0f));
                w.F32(static_cast<float>(p.uv[0].uv32[1]) * (1.0f / 4096.0f));
            }
        }
    }
    bufferaddr = w.mCursor;
    mOverflow = w.mOverflow;
    verts += n;
}

void PRIMITIVE_BUILDER::AddTri(const PRIM_VERTEX* v)
{
    AddVertices(GX_TRIANGLES, v, 3);
}

void PRIMITIVE_BUILDER::AddQuad(const PRIM_VERTEX* v)
{
    AddVertices(GX_QUADS, v, 4);
}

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
    if (verts == 0)
    {
        return nullptr;
    }
    GXListWriter w{bufferaddr, mEnd, mOverflow};
    w.PadTo(displayliststart, 32);
    // The line after the padded end is cleared as well.
    if (w.Room(32))
    {
        std::memset(w.mCursor, 0, 32);
    }
    if (w.mOverflow)
    {
        // Nothing is published; a dynamic build's bytes are given back.
        if (buffer_type == PBT_DYNAMIC)
        {
            PrimDmaDataPtr = displayliststart;
        }
        return nullptr;
    }
    bufferaddr = w.mCursor;
    size = static_cast<u32>(bufferaddr - displayliststart) - 32u;
    u8* h = displayliststart;
    const u32 primFormat = format | kRunTimeFormat;
    const u8 header[16] = {'P',
                           'H',
                           u8(verts >> 8),
                           u8(verts),
                           u8((verts - 2) >> 8),
                           u8(verts - 2),
                           0,
                           0,
                           u8(primFormat >> 24),
                           u8(primFormat >> 16),
                           u8(primFormat >> 8),
                           u8(primFormat),
                           u8(size >> 24),
                           u8(size >> 16),
                           u8(size >> 8),
                           u8(size)};
    std::memcpy(h, header, sizeof header);
    if (buffer_type == PBT_DYNAMIC)
    {
        PrimDmaDataPtr = bufferaddr;
    }
    // The display list is handed over as the console hands its header address.
    return reinterpret_cast<const unsigned long*>(static_cast<const void*>(displayliststart));
}
