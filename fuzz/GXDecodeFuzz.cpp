// The graphics stand-in's command decoder over untrusted lists: as a called
// display list and as FIFO contents, drawing on one rasteriser thread, or on
// two for inputs of odd sizes (where runs of draws decode on both).
//
// An input's first bytes choose a state the calls set up: a vertex format
// (each attribute absent, direct or indexed, of any component type), arrays
// inside a buffer this target owns and fills with the input, lighting, a
// texture stage and a small viewport and scissor box. A draw of that format,
// or two one after the other, follows: its vertices (256 at most) are the
// next bytes of the input, and the rest of the input is raw commands in the
// called list after the draws. The FIFO then reads the whole input as raw
// commands, in the state the list left. An input is at most 8 kilobytes, and
// the viewport and scissor box keep what is drawn inside 64 × 64 pixels until
// raw commands move them, so a run takes milliseconds.
//
// Random bytes point vertex, matrix, light, texture and palette arrays
// anywhere in console memory, and the decoder fetches from wherever they
// point, as the console's processor does: its one promise is that a fetch
// stays inside the arenas (an address outside them is refused and counted).
// Such a fetch is safe here because this process keeps no heap in the
// arenas: every arena byte is mapped and none is poisoned, so whatever a
// fetch reads is live memory, of no meaning but never a freed block. The
// first input checks that this still holds, so that a heap that poisons its
// free bytes moved into this process stops the target with that reason
// rather than as a fault of the decoder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define TENURA_FUZZ_ASAN 1
#endif
#endif

#include "fuzz/FuzzInput.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"

namespace
{
// Stops the target when any arena byte is poisoned (see above).
bool ArenasAreLive()
{
#if defined(TENURA_FUZZ_ASAN)
    for (const auto& [base, size] :
         {std::pair{kOSMem1Base, kOSMem1Size}, std::pair{kOSMem2Base, kOSMem2Size}})
    {
        if (const void* poisoned = __asan_region_is_poisoned(OSConsoleToHost(base), size))
        {
            std::fprintf(stderr,
                         "GXDecodeFuzz: console memory 0x%08X is poisoned: a heap in this process makes the "
                         "decoder's fetches into the arenas reads of freed blocks\n",
                         OSHostToConsole(poisoned));
            std::abort();
        }
    }
#endif
    return true;
}

// Bytes an attribute of the chosen kind takes in a vertex.
u32 VertexBytes(GXAttrType type, u32 direct)
{
    return type == GX_NONE ? 0 : type == GX_INDEX8 ? 1 : type == GX_INDEX16 ? 2 : direct;
}

u32 CompBytes(u32 comp)
{
    return comp <= GX_S8 ? 1 : comp <= GX_S16 ? 2 : 4;
}

GXAttrType TypeOf(u8 bits, bool required)
{
    const u32 type = bits & 3;
    return static_cast<GXAttrType>(required && type == GX_NONE ? GX_DIRECT : type);
}

// Sets up format `format` from the input's bytes and points its indexed
// attributes into data (dataSize bytes); the bytes a vertex takes.
u32 SetUpFormat(FuzzInput& in, GXVtxFmt format, u8* data, u32 dataSize)
{
    GXClearVtxDesc();
    u32 stride = 0;
    auto array = [&](GXAttr attr, GXAttrType type)
    {
        if (type == GX_INDEX8 || type == GX_INDEX16)
        {
            GXSetArray(attr, data + (in.Byte() * 16u) % dataSize, in.Byte());
        }
    };
    const u8 matrix = in.Byte();
    if (matrix & 1)
    {
        GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
        stride += 1;
    }
    // Position (always there, or the draw is skipped before any vertex), normal,
    // two colours and two texture coordinates.
    struct Attribute
    {
        GXAttr mAttr;
        bool mRequired;
    };
    static constexpr Attribute kAttributes[] = {{GX_VA_POS, true},   {GX_VA_NRM, false},
                                                {GX_VA_CLR0, false}, {GX_VA_CLR1, false},
                                                {GX_VA_TEX0, false}, {GX_VA_TEX1, false}};
    for (const Attribute& a : kAttributes)
    {
        const u8 bits = in.Byte();
        const GXAttrType type = TypeOf(bits, a.mRequired);
        const u32 cnt = (bits >> 2) & 1;
        const u32 frac = (bits >> 3) & 15;
        const bool colour = a.mAttr == GX_VA_CLR0 || a.mAttr == GX_VA_CLR1;
        const u32 comp = colour ? (bits >> 5) % 6 : (bits >> 5) % 5;
        if (type == GX_NONE)
        {
            continue;
        }
        GXSetVtxDesc(a.mAttr, type);
        GXSetVtxAttrFmt(format, a.mAttr, static_cast<GXCompCnt>(a.mAttr == GX_VA_NRM ? 0 : cnt),
                        static_cast<GXCompType>(comp), static_cast<u8>(frac));
        array(a.mAttr, type);
        static constexpr u32 kColourBytes[6] = {2, 3, 4, 2, 3, 4};
        const u32 count = a.mAttr == GX_VA_POS ? 2 + cnt : a.mAttr == GX_VA_NRM ? 3 : 1 + cnt;
        stride += VertexBytes(type, colour ? kColourBytes[comp] : count * CompBytes(comp));
    }
    return stride;
}

// Lighting, the texture stage and the raster state, from the input's bytes.
void SetUpShading(FuzzInput& in, u8* data)
{
    const u8 light = in.Byte();
    GXSetNumChans(static_cast<u8>(light & 1 ? 2 : 1));
    GXSetChanCtrl(GX_COLOR0A0, (light & 2) != 0, static_cast<GXColorSrc>((light >> 2) & 1),
                  static_cast<GXColorSrc>((light >> 3) & 1), GX_LIGHT0,
                  static_cast<GXDiffuseFn>((light >> 4) % 3), static_cast<GXAttnFn>((light >> 6) % 3));
    GXLightObj obj{};
    GXInitLightColor(&obj, GXColor{in.Byte(), in.Byte(), in.Byte(), 255});
    GXInitLightPos(&obj, in.Raw(), in.Raw(), in.Raw());
    GXInitLightDir(&obj, 0, 0, -1);
    GXInitLightAttn(&obj, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&obj, GX_LIGHT0);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{in.Byte(), in.Byte(), in.Byte(), in.Byte()});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{in.Byte(), in.Byte(), in.Byte(), in.Byte()});

    const u8 texture = in.Byte();
    static constexpr GXTexFmt kFormats[] = {GX_TF_I4,     GX_TF_I8,     GX_TF_IA4,   GX_TF_IA8,
                                            GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_RGBA8, GX_TF_CMPR};
    GXTexObj tex;
    GXInitTexObj(&tex, data, static_cast<u16>(8u << (texture & 1)),
                 static_cast<u16>(8u << ((texture >> 1) & 1)), kFormats[(texture >> 2) & 7],
                 static_cast<GXTexWrapMode>((texture >> 5) % 3),
                 static_cast<GXTexWrapMode>((texture >> 6) % 3), false);
    const u8 coord = in.Byte();
    GXInitTexObjFilter(&tex, static_cast<GXTexFilter>(coord & 1), GX_LINEAR);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    static constexpr GXTexGenSrc kSources[] = {GX_TG_POS,  GX_TG_NRM,  GX_TG_BINRM,  GX_TG_TEX0,
                                               GX_TG_TEX1, GX_TG_TEX7, GX_TG_COLOR0, GX_TG_COLOR1};
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, coord & 16 ? GX_TG_MTX3x4 : GX_TG_MTX2x4, kSources[(coord >> 1) & 7],
                      GX_IDENTITY, (coord & 32) != 0, GX_PTIDENTITY);
    const u8 stage = in.Byte();
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, stage & 8 ? GX_TEXMAP_NULL : GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, static_cast<GXTevMode>((stage & 7) % 5));
    GXSetCullMode(static_cast<GXCullMode>((stage >> 4) & 3));
    GXSetZMode((stage & 64) != 0, GX_LEQUAL, true);
    GXSetBlendMode(stage & 128 ? GX_BM_BLEND : GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr u32 kListSize = 8 * 1024;
    constexpr u32 kFifoSize = 64 * 1024;
    constexpr u32 kDataSize = 8 * 1024;
    static u8* s_pList = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kListSize, 32));
    static u8* s_pFifo = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kFifoSize, 32));
    static u8* s_pData = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kDataSize, 32));
    static const bool s_bLive = ArenasAreLive();
    // The list holds two draw commands and the input.
    if (s_pList == nullptr || s_pFifo == nullptr || s_pData == nullptr || !s_bLive || size > kListSize - 64)
    {
        return 0;
    }
    GXHostSetThreads(size % 2 == 0 ? 1 : 2);
    GXInit(s_pFifo, kFifoSize);
    // The arrays and the texture read the input over and over.
    for (u32 i = 0; i < kDataSize; ++i)
    {
        s_pData[i] = size == 0 ? 0 : data[i % size];
    }

    FuzzInput in(data, size);
    const u8 draw = in.Byte();
    const GXVtxFmt format = static_cast<GXVtxFmt>(draw & 7);
    const u8 primitive = static_cast<u8>(GX_QUADS + 8 * ((draw >> 3) & 7));
    const u32 stride = SetUpFormat(in, format, s_pData, kDataSize);
    SetUpShading(in, s_pData);
    // Positions of -1..1 cover a 64 × 64 box, and nothing is drawn outside it.
    GXSetViewport(0, 0, 64, 64, 0, 1);
    GXSetScissor(0, 0, 64, 64);
    GXFlush();

    // The draw takes as many whole vertices as the input holds after the
    // set-up, up to its count byte's 1-256; the rest is raw commands.
    const u32 wanted = in.Byte() + 1u;
    const std::size_t begin = std::min(in.At(), size);
    const u32 vertices = std::min<u32>(wanted, static_cast<u32>((size - begin) / stride));
    // Split in two draws one after the other, which the drawing threads may
    // decode together.
    const u32 first = draw & 64 ? vertices / 2 : vertices;
    std::memset(s_pList, 0, kListSize);
    u8* at = s_pList;
    auto header = [&](u32 count)
    {
        at[0] = static_cast<u8>(primitive | format);
        at[1] = static_cast<u8>(count >> 8);
        at[2] = static_cast<u8>(count);
        at += 3;
    };
    header(first);
    std::memcpy(at, data + begin, std::size_t{first} * stride);
    at += std::size_t{first} * stride;
    if (first != vertices)
    {
        header(vertices - first);
    }
    if (size > begin + std::size_t{first} * stride)
    {
        const std::size_t rest = size - begin - std::size_t{first} * stride;
        std::memcpy(at, data + begin + std::size_t{first} * stride, rest);
        at += rest;
    }
    GXCallDisplayList(s_pList, static_cast<u32>((at - s_pList + 31) & ~std::ptrdiff_t{31}));
    GXFlush();
    GXHostWriteFifo(data, static_cast<u32>(size));
    GXFlush();
    GXSetDrawDone();
    GXHostPeekColour(0, 0);
    return 0;
}
