/*
 * Fills texture records from raw texel and palette data, in a form the graphics processor can
 * read. Set is the main path: it releases what the record held, works out the stored format,
 * scales and flags, has ConvertTexels keep, copy or tile the texels, then builds palette records
 * through SetClut. The format families at the top supply the block layout and sizes for this.
 * Records hold console addresses, 0 meaning no memory, and mem_alloced tells whether the record
 * owns that memory and must free it. EngineTexture adds a name, links and load callbacks that pass
 * on to EngineTextureManager.
 */
#include "shadercore/EngineTexture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/Allocator.h"
#include "foundation/memory/String.h"
#include "platform/os/OS.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/TexelTiling.h"
#include "streaming/PlatformResource.h"

using namespace Bytes;

namespace
{

// The smallest p with 2^p >= v, stopping at 15. 0 and 1 give 0, 512 gives 9, 640 gives 10.
u8 Log2Up(u32 v)
{
    u8 p = 0;
    while (p < 15 && (1u << p) < v)
    {
        ++p;
    }
    return p;
}

bool IsPalettized(u32 psm)
{
    switch (psm)
    {
    case 8:
    case 9:
    case 10:
    case 19:
    case 20:
    case 27:
    case 36:
    case 44:
        return true;
    default:
        return false;
    }
}

// Formats grouped by block layout. None stands for a format whose size cannot be worked out here;
// such texels are never copied or tiled.
enum class Family
{
    None,
    Tile32,
    Tile16,
    Tile8,
    Tile4,
    Compressed,
    Yuv,
};

Family FamilyOf(u32 psm)
{
    switch (psm)
    {
    case 0:
    case 6:
        return Family::Tile32;
    case 3:
    case 4:
    case 5:
    case 10:
        return Family::Tile16;
    // The processor reads 4+4-bit intensity and alpha in 8 × 4 blocks of bytes,
    // as the 8-bit formats.
    case 2:
    case 1:
    case 9:
    case 19:
        return Family::Tile8;
    case 8:
    case 20:
        return Family::Tile4;
    case 14:
        return Family::Compressed;
    case 15:
        return Family::Yuv;
    default:
        return Family::None;
    }
}

u32 BitsOf(Family family)
{
    switch (family)
    {
    case Family::Tile32:
        return 32;
    case Family::Tile16:
        return 16;
    case Family::Tile8:
        return 8;
    case Family::Tile4:
    case Family::Compressed:
        return 4;
    case Family::Yuv:
        return 12;
    default:
        return 0;
    }
}

// Bytes of the image as the processor reads it. The products are taken in 64 bits so that large
// sides do not wrap before ConvertTexels checks the limit.
u64 TiledSize(Family family, u32 w, u32 h)
{
    switch (family)
    {
    case Family::Tile32:
        return SHAPE_swizzlesize32(w, h);
    case Family::Tile16:
        return SHAPE_swizzlesize16(w, h);
    case Family::Tile8:
        return SHAPE_swizzlesize8(w, h);
    case Family::Tile4:
        return SHAPE_swizzlesize4(w, h);
    case Family::Compressed:
        return u64{w} * h / 2;
    case Family::Yuv:
        return u64{w} * h * 3 / 2;
    default:
        return 0;
    }
}

void Tile(Family family, const u8* source, u32 w, u32 h, u8* destination)
{
    // Rows are rounded up to whole bytes: a 4-bit image 5 texels wide has (20 + 7) / 8 = 3 bytes a
    // row. SourceSize must round the same way, or the size checks would not match what is read
    // here.
    const u32 pitch = static_cast<u32>((u64{w} * BitsOf(family) + 7) / 8);
    switch (family)
    {
    case Family::Tile32:
        GC_swizzle32(source, w, h, pitch, destination);
        break;
    case Family::Tile16:
        GC_swizzle16(source, w, h, pitch, destination);
        break;
    case Family::Tile8:
        GC_swizzle8(source, w, h, pitch, destination);
        break;
    case Family::Tile4:
        GC_swizzle4(source, w, h, pitch, destination);
        break;
    default:
        break;
    }
}

// Bytes a tiling reads from its source.
u64 SourceSize(Family family, u32 w, u32 h)
{
    return (u64{w} * BitsOf(family) + 7) / 8 * h;
}

// The format a record keeps (and converts its texels by) for a requested one.
u32 StoredPSM(u32 nPSM)
{
    // Only the low six bits name the format, so 71 is taken as 7 and stored as 6.
    const u32 psm = nPSM & 63;
    if (psm == 7)
    {
        return 6;
    }
    if (psm >= 39 && psm <= 42)
    {
        return 1;
    }
    if (psm == 43 || psm == 44)
    {
        return 3;
    }
    return psm;
}

// Rounds the size up to 32 bytes and aligns the block to 32, which GraphicsReadsInPlace asks of an
// address. Null when the manager has no allocator.
void* AllocTexMem(u32 bytes, const char* name)
{
    Jx::Allocator::ITaggedAllocator* mem = EngineTextureManager::Mem;
    return mem != nullptr ? mem->Alloc((bytes + 31) & ~31u, name, 0, 32, 0) : nullptr;
}

// Repeats the rounding of AllocTexMem, so bytes must be the count that was asked for there; this
// is why records keep mem_size.
void FreeTexMem(void* block, u32 bytes)
{
    if (block != nullptr && EngineTextureManager::Mem != nullptr)
    {
        EngineTextureManager::Mem->Free(block, (bytes + 31) & ~31u);
    }
}

u32 ToConsole(const void* p)
{
    return p != nullptr ? OSHostToConsole(p) : 0;
}

} // namespace

// True when the processor can use the bytes where they lie: wholly in console memory and starting
// on a 32-byte boundary. Null, empty and larger than 32-bit ranges are refused first, before the
// size is narrowed.
bool GraphicsReadsInPlace(const void* p, u64 bytes)
{
    return p != nullptr && bytes > 0 && bytes <= 0xFFFFFFFFu &&
           OSIsHostInConsoleMemory(p, static_cast<std::size_t>(bytes)) && OSHostToConsole(p) % 32 == 0;
}

// Overwrites the whole record without freeing anything, so memory it owns must be released
// beforehand. The level keeps four bits: the 255 given to palette records becomes 15.
void EngineTextureMipMap::Init(u32 level)
{
    *this = EngineTextureMipMap{};
    EngineTextureSentinel = kSentinel;
    MipMapLevel = static_cast<u8>(level & 15);
    bind_state = 3;
    pre_alloc_page_align = 1;
    pst_alloc_page_align = 0;
    u_scale = v_scale = 1.0f;
}

u8* EngineTextureMipMap::Texels() const
{
    return memory_address != 0 ? static_cast<u8*>(OSConsoleToHost(memory_address)) : nullptr;
}

// PalTexture is the address of one array of max_palettes records. An index within it may still
// name a record without entries, since Set fills only the first.
EngineTextureMipMap* EngineTextureMipMap::GetPalette(u32 i) const
{
    if (PalTexture == 0 || i >= max_palettes)
    {
        return nullptr;
    }
    return static_cast<EngineTextureMipMap*>(OSConsoleToHost(PalTexture)) + i;
}

// Bytes in a row of w texels. It is asked about the requested format as well as the stored one,
// hence the cases 39 to 44, which StoredPSM replaces. An unknown format is traced and gives 0.
u32 EngineTextureMipMap::CalculatePitch(u32 psm, u32 w)
{
    switch (psm)
    {
    case 0:
    case 6:
        return w * 4;
    case 2:
    case 3:
    case 4:
    case 5:
    case 10:
    case 43:
    case 44:
        return w * 2;
    case 1:
    case 9:
    case 15:
    case 19:
    case 39:
    case 40:
    case 41:
    case 42:
        return w;
    case 8:
    case 20:
        return w / 2;
    case 14:
        return w / 4;
    default:
        PlatformTrace("EngineTextureMipMap::CalculatePitch on unknown texture format\n");
        return 0;
    }
}

// The bytes Set needs for the base level. Texels to be tiled are counted in plain rows, others at
// their final size; tiling in place needs room for the larger of the two, as the result is written
// over the source. A 64 x 64 image of format 14 needs 64 * 64 / 2 = 2048. Unknown formats give 0.
u64 EngineTextureMipMap::TexelBytes(u32 nPSM, u32 w, u32 h, u32 pFlags)
{
    const Family family = FamilyOf(StoredPSM(nPSM));
    if (family == Family::None)
    {
        return 0;
    }
    const u64 tiled = TiledSize(family, w, h);
    const bool tiling = family != Family::Compressed && family != Family::Yuv && (pFlags & TEXFLAG_TILE) != 0;
    const u64 read = tiling ? SourceSize(family, w, h) : tiled;
    return (pFlags & TEXFLAG_IN_PLACE) != 0 && tiled > read ? tiled : read;
}

u64 EngineTextureMipMap::CompressedBytes(const u8* data, u64 available)
{
    if (data == nullptr || available < kCompressedMarkBytes || data[0] != 'M' || data[1] != 'G')
    {
        return 0;
    }
    // The upper 20 bits of the big-endian second word hold the size, rounded up to 64: 0x00064000
    // gives 100, then 128. With fewer than 8 bytes the word cannot be read, and available + 1 is
    // answered so that ConvertTexels finds the block too long and refuses it.
    return available < 8 ? available + 1 : ((u64{LoadBE32(data + 4)} >> 12) + 63) & ~u64{63};
}

u64 EngineTextureMipMap::TexelBytes(u32 nPSM, u32 w, u32 h, u32 pFlags, const u8* data, u64 available)
{
    if (data == nullptr)
    {
        return TexelBytes(nPSM, w, h, pFlags);
    }
    // Set reads the first two bytes of any texels to tell a compressed block,
    // however few the texels are.
    const u64 compressed = CompressedBytes(data, available);
    return std::max<u64>(kCompressedMarkBytes, compressed != 0 ? compressed : TexelBytes(nPSM, w, h, pFlags));
}

// Expects Set to have stored width, height, flags, NoMipMapLevels and is_compressed already. On
// success memory_address names the texels, and mem_alloced is set only if they were put in new
// memory. On failure no new memory is left behind.
bool EngineTextureMipMap::ConvertTexels(u32 format, u32 dataBytes, u8* data, u32 pFlags, u32 levelBytes)
{
    const bool inPlace = (pFlags & TEXFLAG_IN_PLACE) != 0;
    if (is_compressed)
    {
        // A compressed ("MG") block keeps its own size in its second word. It
        // is kept as it is, in place or copied, and not decoded here: no data
        // of this program has such blocks.
        const u64 size = CompressedBytes(data, dataBytes);
        if (size > dataBytes)
        {
            return false;
        }
        // Set computes the pitch after this call, so it follows format 4, while uploadPSM keeps
        // the requested one.
        PSM = 4;
        if (inPlace && GraphicsReadsInPlace(data, size))
        {
            memory_address = ToConsole(data);
            return true;
        }
        u8* own = static_cast<u8*>(AllocTexMem(static_cast<u32>(size), "EngineTextureMipMap::Compressed"));
        if (own == nullptr)
        {
            return false;
        }
        std::memcpy(own, data, size);
        memory_address = ToConsole(own), mem_size = static_cast<u32>(size), mem_alloced = 1;
        DCFlushRange(own, static_cast<u32>(size));
        return true;
    }
    const Family family = FamilyOf(format);
    if (family == Family::None)
    {
        // Of a format kept as it is the size is not known, so nothing can be
        // copied: texels the processor cannot read where they are are not
        // taken.
        if (inPlace && GraphicsReadsInPlace(data, 1))
        {
            memory_address = ToConsole(data);
        }
        else if (inPlace && data != nullptr)
        {
            PlatformTrace("EngineTextureMipMap::Set - texels @ %p are not readable in place; none taken\n",
                          static_cast<const void*>(data));
        }
        // Counts as success even when no texels were taken; memory_address is then 0 and Texels
        // answers null.
        return true;
    }
    const u64 size64 = TiledSize(family, width, height);
    const bool tiling = family != Family::Compressed && family != Family::Yuv && (pFlags & TEXFLAG_TILE) != 0;
    const u64 read = tiling ? SourceSize(family, width, height) : size64;
    // The upper limit keeps size plus levels within 32 bits below. Data shorter than what will be
    // read is refused before anything is allocated.
    if (size64 > 0x7FFFFFFF || read > dataBytes)
    {
        return false;
    }
    const u32 size = static_cast<u32>(size64);
    // In place only where the image has room for its tiled size and the
    // processor reads it there; an image smaller than a block, or one outside
    // console memory or off a 32-byte boundary, gets memory of its own.
    u8* destination = data;
    if (!inPlace || size > dataBytes || !GraphicsReadsInPlace(data, size))
    {
        // The further levels, as stored, right after the base: where the
        // processor reads them, as it would in place.
        const u32 levels = NoMipMapLevels > 1 && levelBytes <= 0x7FFFFFFFu - size ? levelBytes : 0;
        destination = static_cast<u8*>(AllocTexMem(size + levels, tiling ? "EngineTextureMipMap::Swizzle"
                                                                         : "EngineTextureMipMap::Copy"));
        if (destination == nullptr)
        {
            return false;
        }
        mem_alloced = 1;
        mem_size = size + levels;
        if (levels != 0)
        {
            // In the source the levels begin after dataBytes, in the copy after the tiled size,
            // which may differ. The caller must therefore have levelBytes readable beyond the
            // base. They are copied unchanged even when the base is tiled.
            std::memcpy(destination + size, data + dataBytes, levels);
        }
    }
    if (tiling)
    {
        if (destination == data)
        {
            // Tiling in place: from a scratch copy of the source.
            const u32 bytes = static_cast<u32>(read);
            // Tiling reorders texels, so writing blocks straight over the source would destroy
            // rows not yet read.
            u8* scratch = static_cast<u8*>(AllocTexMem(bytes, "EngineTextureMipMap::Scratch"));
            if (scratch == nullptr)
            {
                return false;
            }
            std::memcpy(scratch, data, bytes);
            Tile(family, scratch, width, height, destination);
            FreeTexMem(scratch, bytes);
        }
        else
        {
            Tile(family, data, width, height, destination);
        }
        // The record keeps the flags from bit 16 upwards, so the constant is shifted down to
        // match.
        flags = static_cast<u16>(flags | (TEXFLAG_TILED >> 16));
    }
    else if (destination != data)
    {
        std::memcpy(destination, data, size);
    }
    memory_address = ToConsole(destination);
    // The processor reads memory, not the CPU cache, so what was written must be flushed: the
    // whole block with its levels if it is new, just the base if in place.
    DCFlushRange(destination, destination != data ? mem_size : size);
    return true;
}

// dataBytes covers the base level alone; levelBytes counts the further levels behind it. Null
// texture_data describes a texture without texels. When it returns false, the record owns no texel
// or palette memory, though its format and size fields may already be the new ones.
bool EngineTextureMipMap::Set(u32 nPSM, u32 w, u32 h, u32 dataBytes, void* texture_data, u32 clut_psm, u32 cw,
                              u32 ch, void* clut_data, u32 pFlags, u32 mipmaplevels, u32 clutBytes,
                              u32 levelBytes)
{
    if (pFlags & TEXFLAG_CLUT32)
    {
        // The caller sees success here: the record goes to SetBadPlaceholder and none of the given
        // data is read.
        PlatformTrace("EngineTextureMipMap::Set ... 32BIT CLUT detected - not supported ...  \n");
        EngineTextureManager::SetBadPlaceholder(*this);
        return true;
    }
    u8* data = static_cast<u8*>(texture_data);
    // Texel memory of its own given back in place stays its own; anything else
    // the record held is released first.
    const bool ownInPlace = data != nullptr && data == Texels() && mem_alloced;
    const u32 ownSize = mem_size;
    if (ownInPlace)
    {
        const u32 keep = memory_address;
        // With the address cleared, ReleaseTextureData drops only the palettes and leaves alone
        // the texels about to be converted.
        memory_address = 0;
        mem_alloced = 0;
        ReleaseTextureData();
        memory_address = keep;
    }
    else
    {
        ReleaseTextureData();
    }
    memory_address = 0;
    PalTexture = 0;
    flags = static_cast<u16>((pFlags >> 16) & 0xFFF);
    const u32 psm = nPSM & 63;
    // uploadPSM stays as requested except for 7, while PSM is what the texels are converted by: a
    // request for 40 gives uploadPSM 40 and PSM 1.
    uploadPSM = static_cast<u8>(psm == 7 ? 6 : psm);
    PSM = static_cast<u8>(StoredPSM(psm));
    width = uploadwidth = static_cast<u16>(w);
    height = uploadheight = static_cast<u16>(h);
    p2w = Log2Up(w);
    p2h = Log2Up(h);
    if ((1u << p2w) != w || (1u << p2h) != h)
    {
        // The scales give the part of the enclosing power-of-two size that the image covers: 640 x
        // 480 lies in 1024 x 512, so u_scale is 0.625 and v_scale 0.9375.
        nonpwr2texture = 1;
        u_scale = static_cast<f32>(w) / static_cast<f32>(1u << p2w);
        v_scale = static_cast<f32>(h) / static_cast<f32>(1u << p2h);
    }
    else
    {
        nonpwr2texture = 0;
        u_scale = v_scale = 1.0f;
    }
    has_alpha = 0;
    no_palettes = 0;
    // With the flag, the low byte of pFlags is the count; a count of 0 means no palette records
    // are built.
    max_palettes = static_cast<u8>((pFlags & TEXFLAG_PALETTE_COUNT) ? (pFlags & 0xFF) : 1);
    is_compressed = CompressedBytes(data, dataBytes) != 0;
    NoMipMapLevels = static_cast<u8>(mipmaplevels & 15);
    // Must come before ConvertTexels, which changes PSM to 4 for a compressed block.
    is_palettized = IsPalettized(PSM);
    if (data != nullptr && !ConvertTexels(PSM, dataBytes, data, pFlags, levelBytes))
    {
        if (ownInPlace)
        {
            // Ownership was taken off the record above, so this is the only place left to free the
            // old texels.
            FreeTexMem(data, ownSize);
        }
        return false;
    }
    // The texels stayed where they were: the record owns them again, with the size they were
    // allocated by, not the size of the new image. Otherwise they were converted into other memory
    // or not taken, and the old block is freed.
    if (ownInPlace && memory_address == ToConsole(data))
    {
        mem_alloced = 1;
        mem_size = ownSize;
    }
    else if (ownInPlace)
    {
        FreeTexMem(data, ownSize);
    }
    pitch = static_cast<u16>(CalculatePitch(PSM, w));
    uploadpitch = static_cast<u16>(CalculatePitch(uploadPSM, w));
    if (clut_data != nullptr && is_palettized && max_palettes > 0)
    {
        const u32 bytes = max_palettes * static_cast<u32>(sizeof(EngineTextureMipMap));
        void* block = AllocTexMem(bytes, "EngineTextureMipMap::Palettes");
        if (block == nullptr)
        {
            ReleaseTextureData();
            return false;
        }
        EngineTextureMipMap* records = static_cast<EngineTextureMipMap*>(block);
        for (u32 i = 0; i < max_palettes; ++i)
        {
            // Every record is made valid before SetClut can fail, because ReleaseTextureData walks
            // all max_palettes of them.
            new (&records[i]) EngineTextureMipMap();
            records[i].Init(255);
        }
        // Stored before SetClut so that the release on failure finds the array.
        PalTexture = ToConsole(block);
        if (!records[0].SetClut(*this, clut_data, cw, ch, clut_psm, pFlags, clutBytes))
        {
            ReleaseTextureData();
            return false;
        }
        no_palettes = 1;
    }
    if ((memory_address & 31) != 0)
    {
        PlatformTrace("WARNING!!! source data is not aligned @ %X (is palette - %d)\n", memory_address, 0);
    }
    return true;
}

// Fills one palette record and may change the owner's format to match. With null clut_data and no
// TEXFLAG_CLUT32, only the format and size fields change and a table already held stays.
bool EngineTextureMipMap::SetClut(EngineTextureMipMap& owner, void* clut_data, u32 w, u32 h, u32 psm,
                                  u32 pFlags, u32 clutBytes)
{
    if (psm != 3 && psm != 4 && psm != 5 && psm != 6)
    {
        PlatformTrace(
            "EngineTextureMipMap::SetClut ... Warning unknown CLUT PSM ... (setting to GX_TL_RGB565) \n");
        psm = 4;
    }
    // Counted in 16-bit units, two for each colour of format 6: 16 x 16 gives 512 units or 1024
    // bytes there, and 256 units or 512 bytes in the other formats.
    const u64 entries = u64{w} * h * (psm == 6 ? 2 : 1);
    if (entries * 2 > clutBytes)
    {
        return false;
    }
    PSM = uploadPSM = static_cast<u8>(psm);
    width = uploadwidth = static_cast<u16>(w);
    height = uploadheight = static_cast<u16>(h);
    pitch = uploadpitch = static_cast<u16>(CalculatePitch(psm, w));
    const u32 bytes = static_cast<u32>(entries * 2);
    u8* table = static_cast<u8*>(clut_data);
    // A table of the record's own memory is given back when the record takes
    // another one.
    u8* const held = mem_alloced ? Texels() : nullptr;
    const u32 heldSize = mem_size;
    if (clut_data != nullptr || (pFlags & TEXFLAG_CLUT32))
    {
        // The processor loads a palette from a 32-byte boundary of console
        // memory: entries anywhere else are copied.
        if (!(pFlags & TEXFLAG_IN_PLACE) || !GraphicsReadsInPlace(clut_data, bytes))
        {
            u8* own = static_cast<u8*>(AllocTexMem(bytes, "EngineTextureMipMap::SetClut"));
            if (own == nullptr)
            {
                return false;
            }
            if (clut_data != nullptr)
            {
                std::memcpy(own, clut_data, bytes);
            }
            else
            {
                std::memset(own, 0, bytes);
            }
            table = own;
        }
        // Freed only after the copy, so clut_data may point into the table being replaced.
        if (held != nullptr && held != table)
        {
            FreeTexMem(held, heldSize);
        }
        mem_alloced = table != clut_data || (held != nullptr && held == table) ? 1 : 0;
        // A table handed back keeps its allocated size, which FreeTexMem needs even if fewer
        // entries are now used.
        mem_size = mem_alloced ? (held == table ? heldSize : bytes) : 0;
        memory_address = ToConsole(table);
    }
    if (table != nullptr && (owner.flags & (TEXFLAG_ALPHA_PALETTE >> 16)))
    {
        // Turns each entry into alpha in the high byte and 255 in the low one. In format 5, 0x800A
        // gives 10 * 16 = 160 and is stored as 0xA0FF; results above 255 are clamped. This writes
        // into the caller's table when it is used in place. It must run once per table: a second
        // pass would read the low 255 and make every entry opaque.
        for (u32 i = 0; i < entries; ++i)
        {
            const u32 e = LoadBE16(table + i * 2);
            u32 alpha;
            if (psm == 3)
            {
                alpha = ((e & 255) * 255) / 128;
            }
            else if (psm == 5 && (e & 0x8000))
            {
                alpha = (e & 31) * 16;
            }
            else
            {
                alpha = (e & 15) * 32;
            }
            StoreBE16(table + i * 2, static_cast<u16>((alpha > 255 ? 255 : alpha) << 8 | 255));
        }
        PSM = uploadPSM = 3;
    }
    else if (owner.PSM == 19)
    {
        // The pitch Set has already computed stays right, as 19 and 9 share one row size, and so
        // do 20 and 8.
        owner.PSM = 9;
    }
    else if (owner.PSM == 20)
    {
        owner.PSM = 8;
    }
    if (table != nullptr)
    {
        DCFlushRange(table, bytes);
    }
    return true;
}

// Frees owned memory and merely forgets the rest; calling it again does nothing. Format and size
// fields stay.
void EngineTextureMipMap::ReleaseTextureData()
{
    if (PalTexture != 0)
    {
        EngineTextureMipMap* records = static_cast<EngineTextureMipMap*>(OSConsoleToHost(PalTexture));
        for (u32 i = 0; i < max_palettes; ++i)
        {
            records[i].ReleaseTextureData();
        }
        // The array's size comes from max_palettes, so that field must not change while PalTexture
        // is set; Set releases before it stores a new count.
        FreeTexMem(records, max_palettes * static_cast<u32>(sizeof(EngineTextureMipMap)));
        PalTexture = 0;
    }
    if (mem_alloced && memory_address != 0)
    {
        FreeTexMem(Texels(), mem_size);
    }
    mem_alloced = 0;
    mem_size = 0;
    memory_address = 0;
}

void EngineTextureMipMap::Release()
{
    ReleaseTextureData();
    EngineTextureSentinel = 0;
}

EngineTexture::EngineTexture(u32 id, const char* newname, bool use_context)
{
    // Init resets only the base part of the record, so the fields added here are set one by one.
    // The new texture has no references, hash links or materials.
    Init(0);
    refcount = 0;
    texture_id = static_cast<u16>(id);
    HashPrev = HashNext = kNoLink;
    FirstMatUsesTexture = -1;
    mUserData = 0xC0000;
    mTextureFileType = EngineTextureManager::mTextureFileType;
    mContext = use_context ? static_cast<s32>(PlatformResource::GetCurrentContext()) : -1;
    SetName(newname);
}

void EngineTexture::SetName(const char* newname)
{
    // The whole buffer is cleared first so nothing of a longer old name remains; a null name
    // leaves it empty.
    std::memset(name, 0, sizeof name);
    if (newname != nullptr)
    {
        PELK::Common::TrimNameFromPath(newname, name);
    }
}

void EngineTexture::Release()
{
    EngineTextureMipMap::Release();
    std::memset(name, 0, sizeof name);
}

// The record's own console address, so the handle holds only while the record stays where it is.
u32 EngineTexture::Handle() const
{
    return OSHostToConsole(this);
}

bool EngineTexture::OnLoad(void* data, u32 size, const cPloskFileIdentifier* file)
{
    return EngineTextureManager::On_Register_Texture_Load(this, data, size, file);
}

bool EngineTexture::OnUnLoad(void* data, u32, const cPloskFileIdentifier*)
{
    return EngineTextureManager::On_Register_Texture_UnLoad(this, data);
}

// Unloads without naming the old data address, then loads from the new one. Only the result of the
// load is reported.
bool EngineTexture::OnRelocate(void* data, u32 size, const cPloskFileIdentifier* file)
{
    EngineTextureManager::On_Register_Texture_UnLoad(this);
    return EngineTextureManager::On_Register_Texture_Load(this, data, size, file);
}
