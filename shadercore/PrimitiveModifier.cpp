/*
 * Wraps a finished primitive in a description and decodes its vertices one at a time from the
 * big-endian command data. The description has to be built first, since it carries the format word
 * and vertex count copied from the header and the block that bounds the reads. A walk starts by
 * working out the byte size of one vertex and stops on the first vertex; the caller then
 * alternates decoding and advancing until advancing answers false. Two cursors share the work, one
 * on the current vertex and one on the command after its batch.
 */
#include "shadercore/PrimitiveModifier.h"

#include <new>

#include "foundation/core/ByteReader.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/memory/HeapHeld.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSMemory.h"
#include "shadercore/PlatformTrace.h"

namespace
{

// Without a block the range has to pass both the console-memory and the heap test instead.
bool InBlock(const PRIMITIVE_DESCRIPTION& d, const void* p, std::size_t bytes)
{
    if (d.desc_block == nullptr)
    {
        return OSIsHostInConsoleMemory(p, bytes) && KESTRA::HeapRangeHeld(p, static_cast<u32>(bytes));
    }
    const auto base = reinterpret_cast<std::uintptr_t>(d.desc_block);
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    // Comparing by subtraction keeps a huge size from wrapping a sum. In a block of 100 bytes,
    // offset 40 leaves 60, so 60 bytes pass and 61 do not.
    return at >= base && at - base <= d.desc_block_size && d.desc_block_size - (at - base) >= bytes;
}

// The command data of the description's primitive, or false when the header
// or its data do not lie inside the primitive's block.
bool DataRange(const PRIMITIVE_DESCRIPTION& d, const u8*& begin, const u8*& end)
{
    // The header is tested alone first, because the size needed for the second test is read out of
    // it.
    if (d.prim == nullptr || !InBlock(d, d.prim, PRIMITIVE_HEADER::kBytes))
    {
        return false;
    }
    const u32 size = d.prim->DataSize();
    if (!InBlock(d, d.prim, std::size_t{PRIMITIVE_HEADER::kBytes} + size))
    {
        return false;
    }
    begin = d.prim->Data();
    end = begin + size;
    return true;
}

// Answers 0 when the attribute is stored directly in the vertex. The 8-bit flag wins if both are
// set.
u32 IndexBytes(u32 format, u32 index8, u32 index16)
{
    return format & index8 ? 1u : format & index16 ? 2u : 0u;
}

} // namespace

// A primitive outside its block still gets a description, which Begin later refuses, so a non-null
// answer says nothing about the primitive. Building again forgets the previous description;
// release one taken from the heap first.
PRIMITIVE_DESCRIPTION* PRIMITIVE_DESCRIPTION_BUILDER::Build(PRIMITIVE_DESCRIPTION* aDesc,
                                                            const PRIMITIVE_HEADER* prim,
                                                            Jx::Allocator::ITaggedAllocator* aHeap,
                                                            const void* block, u32 blockSize)
{
    heap = aHeap;
    desc_batch_mem = nullptr;
    mAllocated = false;
    if (aDesc == nullptr)
    {
        if (aHeap == nullptr)
        {
            return nullptr;
        }
        const Jx::Allocator::DebugParams params{"ShaderCore::PRIMITIVE_DESCRIPTION_BUILDER::Build",
                                                "primitivemodifier", 350};
        void* mem =
            aHeap->AllocDebug(sizeof(PRIMITIVE_DESCRIPTION), params, 0, alignof(PRIMITIVE_DESCRIPTION), 0);
        if (mem == nullptr)
        {
            return nullptr;
        }
        aDesc = new (mem) PRIMITIVE_DESCRIPTION();
        mAllocated = true;
    }
    desc = aDesc;
    desc->prim = prim;
    desc->desc_block = static_cast<const u8*>(block);
    desc->desc_block_size = block != nullptr ? blockSize : 0;
    Build_FromDmaData();
    return desc;
}

// False only means that there is no description. The format and count are cleared first, so a
// header that is refused leaves an empty description rather than the values of an earlier
// primitive.
bool PRIMITIVE_DESCRIPTION_BUILDER::Build_FromDmaData()
{
    if (desc == nullptr)
    {
        return false;
    }
    desc->desc_format = 0;
    desc->desc_num_verts = 0;
    if (desc->prim == nullptr || !InBlock(*desc, desc->prim, PRIMITIVE_HEADER::kBytes))
    {
        return true;
    }
    desc->desc_format = desc->prim->Format();
    desc->desc_num_verts = desc->prim->VertexCount();
    const u8* begin = nullptr;
    const u8* end = nullptr;
    // Data that overruns the block is not flushed, though the format and count already copied
    // stay. The flush covers the command data alone, not the header or the indexed arrays.
    if (DataRange(*desc, begin, end))
    {
        DCFlushRange(const_cast<u8*>(begin), static_cast<u32>(end - begin));
    }
    return true;
}

// A description supplied by the caller is only forgotten, never freed. After a free, pointers that
// Build handed out are dangling.
void PRIMITIVE_DESCRIPTION_BUILDER::Release(bool free)
{
    // Only a description this builder took from the heap goes back to it.
    if (free && heap != nullptr && mAllocated && desc != nullptr)
    {
        // Pairs with the placement new in Build; the heap only takes back the raw bytes.
        desc->~PRIMITIVE_DESCRIPTION();
        heap->Free(desc, sizeof(PRIMITIVE_DESCRIPTION));
    }
    desc = nullptr;
    mAllocated = false;
}

bool PRIMITIVE_MODIFIER::Begin(PRIMITIVE_DESCRIPTION* desc, u32 getformat, u32 setformat)
{
    // The walk state is reset before any refusal, so after a failed Begin the null cursors make
    // NextVertex and GetCurrentVertex answer false.
    prim_desc = desc;
    CurrentDataPtr = nullptr;
    CurrentDataPtr_pos = nullptr;
    mDataEnd = nullptr;
    CurrentVertexCount = 0;
    CurrentCountLeftInBatch = 0;
    CurrentBatchCount = 0;
    mStartOfStrip = false;
    mTruncated = false;
    mUnknownReported = false;
    if (desc == nullptr)
    {
        return false;
    }
    const u32 f = desc->desc_format;
    if (f & (PRIMFMT_NBT | PRIMFMT_TEXMTX1_INDEX))
    {
        PlatformTrace("PRIMITIVE_MODIFIER::Begin - format 0x%08X cannot be walked\n", f);
        return false;
    }
    const u8* begin = nullptr;
    const u8* end = nullptr;
    if (!DataRange(*desc, begin, end))
    {
        PlatformTrace("PRIMITIVE_MODIFIER::Begin - the primitive lies outside its block\n");
        return false;
    }
    format = f;
    // The index flags are kept even if the caller did not ask for them. With format 0x00080002 and
    // a request of 0x2 the result is 0x00080002; without the index flag, a 2-byte index would be
    // read as a 12-byte position.
    prim_getformat = f & (getformat | (f & PRIMFMT_INDEX_BITS));
    prim_setformat = f & (setformat | (f & PRIMFMT_INDEX_BITS));

    const u32 posIndex = IndexBytes(f, PRIMFMT_POS_INDEX8, PRIMFMT_POS_INDEX16);
    // Step sizes come from the whole format, not from the requested part, because the walk has to
    // pass over every attribute. Float position, RGBA8 and one 16-bit texture set give 12 + 4 + 4
    // = 20 bytes a vertex.
    CurrentDataPtr_pos_step = posIndex != 0         ? posIndex
                              : f & PRIMFMT_POS_F32 ? 12u
                              : f & PRIMFMT_POS_S16 ? 6u
                                                    : 0u;
    const u32 rgbaIndex = IndexBytes(f, PRIMFMT_RGBA_INDEX8, PRIMFMT_RGBA_INDEX16);
    CurrentDataPtr_rgba_step = rgbaIndex != 0       ? rgbaIndex
                               : f & PRIMFMT_RGBA8  ? 4u
                               : f & PRIMFMT_RGB565 ? 2u
                                                    : 0u;
    const u32 normIndex = IndexBytes(f, PRIMFMT_NORMAL_INDEX8, PRIMFMT_NORMAL_INDEX16);
    CurrentDataPtr_norm_step = normIndex != 0 ? normIndex : f & PRIMFMT_NORMAL ? 3u : 0u;
    const u32 uvIndex = IndexBytes(f, PRIMFMT_UV_INDEX8, PRIMFMT_UV_INDEX16);
    CurrentDataPtr_uv_step = 0;
    CurrentDataPtr_uv_count = 0;
    for (u32 n = 0; n < 4; ++n)
    {
        u32 bytes = 0;
        // Set 1 takes 2 bytes here whatever its own format bits say, and it still counts as a set,
        // which matters for the array stride in GetCurrentVertex.
        if (n == 1 && (f & PRIMFMT_UV1_SHARED_INDEX))
        {
            bytes = 2;
        }
        else if (f & (0x100u << n))
        {
            bytes = uvIndex != 0 ? uvIndex : 8u;
        }
        else if (f & (0x10u << n))
        {
            bytes = uvIndex != 0 ? uvIndex : 4u;
        }
        if (bytes != 0)
        {
            CurrentDataPtr_uv_step += bytes;
            ++CurrentDataPtr_uv_count;
        }
    }
    CurrentDataPtr_mat_ind_step = f & PRIMFMT_MATRIX_INDEX ? 1u : 0u;
    CurrentDataPtr_vert_step = CurrentDataPtr_pos_step + CurrentDataPtr_rgba_step + CurrentDataPtr_norm_step +
                               CurrentDataPtr_uv_step + CurrentDataPtr_mat_ind_step;
    CurrentDataPtr = begin;
    mDataEnd = end;
    // Begin already stands on the first vertex, so decode before calling NextVertex or that vertex
    // is lost.
    return NextVertex();
}

// Scans from the command cursor to the next draw command that has vertices, stepping over other
// commands by their length.
bool PRIMITIVE_MODIFIER::NextBatch()
{
    const u8* p = CurrentDataPtr;
    const u8* const end = mDataEnd;
    while (p != nullptr && p < end)
    {
        const u8 command = *p++;
        const std::size_t left = static_cast<std::size_t>(end - p);
        std::size_t skip = 0;
        switch (command)
        {
        case 0x00:
            continue;
        case 0x08:
            skip = 5;
            break;
        case 0x10:
            // The length word holds one less than the number of 4-byte values: 2 gives 4 + 4 x 3 =
            // 16 bytes. If the word itself is cut off, left + 1 makes the check after the switch
            // end the walk.
            skip = left >= 2 ? 4 + 4 * (std::size_t{Bytes::LoadBE16(p)} + 1) : left + 1;
            break;
        case 0x20:
        case 0x28:
        case 0x30:
        case 0x38:
        case 0x61:
            skip = 4;
            break;
        case 0x80:
        case 0x90:
        case 0x98:
        case 0xA0:
        case 0xA8:
        case 0xB0:
        case 0xB8:
        {
            if (left < 2)
            {
                p = end;
                continue;
            }
            const u32 n = Bytes::LoadBE16(p);
            const std::size_t bytes = std::size_t{n} * CurrentDataPtr_vert_step;
            // A batch is taken whole or not at all, which is why NextVertex can step through it
            // without a bounds check.
            if (left - 2 < bytes)
            {
                // The vertices are cut off by the end of the data.
                p = end;
                continue;
            }
            // An empty batch must not be opened: NextVertex decrements the count right after, and
            // 0 would wrap.
            if (n == 0)
            {
                p += 2;
                continue;
            }
            CurrentCountLeftInBatch = n;
            CurrentDataPtr_pos = p + 2;
            mStartOfStrip = true;
            // The command cursor moves past all the vertices at once, so the next scan resumes at
            // the following command.
            CurrentDataPtr = p + 2 + bytes;
            ++CurrentBatchCount;
            return true;
        }
        // Only this one byte is passed over; the byte after it is tried as a command.
        default:
            // Reported once a walk; a damaged list may hold thousands.
            if (mUnknownReported)
            {
                continue;
            }
            mUnknownReported = true;
            PlatformTrace("WARNING UNKNOWN CMD type %X at addr %X ,%d verts out of %d\n", command,
                          static_cast<u32>(reinterpret_cast<std::uintptr_t>(p - 1)), CurrentVertexCount,
                          prim_desc != nullptr ? prim_desc->desc_num_verts : 0);
            continue;
        }
        if (skip > left)
        {
            p = end;
            continue;
        }
        p += skip;
    }
    // Parking the cursor at the end makes further calls answer false again.
    CurrentDataPtr = end;
    return false;
}

bool PRIMITIVE_MODIFIER::NextVertex()
{
    if (prim_desc == nullptr || CurrentDataPtr == nullptr)
    {
        return false;
    }
    // The count excludes the current vertex. A batch of 3 drops to 2 when opened, then to 1 and 0,
    // and the next call looks for another batch.
    if (CurrentCountLeftInBatch > 0)
    {
        mStartOfStrip = false;
        CurrentDataPtr_pos += CurrentDataPtr_vert_step;
    }
    else
    {
        // The header's count is compared between batches, not inside one: with a count of 4 and
        // batches of 3 and 3, the second batch is still opened and walked to its end.
        if (CurrentVertexCount >= prim_desc->desc_num_verts)
        {
            return false;
        }
        if (!NextBatch())
        {
            // Set only when the commands run out while the header promises more vertices.
            mTruncated = true;
            return false;
        }
    }
    --CurrentCountLeftInBatch;
    ++CurrentVertexCount;
    return true;
}

const u8* PRIMITIVE_MODIFIER::Fetch(u32 patch, u32 index, u32 elementBytes, u32 bytes) const
{
    // Adding 0x80000000 turns the header's array word back into a console address: a block at
    // 0x80100000 with an array at offset 0x40 stores 0x00100040 and gives 0x80100040 for index 0.
    const u32 address = patch + 0x80000000u + index * elementBytes;
    const PRIMITIVE_DESCRIPTION& d = *prim_desc;
    if (d.desc_block != nullptr)
    {
        if (!OSIsHostInConsoleMemory(d.desc_block, d.desc_block_size))
        {
            return nullptr;
        }
        const u32 base = OSHostToConsole(d.desc_block);
        // The lower bound is tested first, since the subtraction would wrap for an address below
        // the block.
        if (address < base || !Bytes::InRange(d.desc_block_size, address - base, bytes))
        {
            return nullptr;
        }
        return d.desc_block + (address - base);
    }
    return KESTRA::HeldConsoleBytes(address, bytes);
}

// Attributes are taken in stored order: matrix index, position, normal, colour, texture set 0.
// Since unrequested ones do not move the cursor, a caller wanting a later attribute must also
// request those stored before it. Fields not decoded keep what the caller had in them.
bool PRIMITIVE_MODIFIER::GetCurrentVertex(PRIM_VERTEX& vert)
{
    if (prim_desc == nullptr || prim_desc->prim == nullptr || CurrentDataPtr_pos == nullptr)
    {
        return false;
    }
    const u32 g = prim_getformat;
    const PRIMITIVE_HEADER& h = *prim_desc->prim;
    const u8* p = CurrentDataPtr_pos;
    const u8* const vend = p + CurrentDataPtr_vert_step;
    bool ok = true;
    // The next `bytes` of the vertex, or null once they would pass its end.
    auto take = [&](u32 bytes) -> const u8*
    {
        // Running past the vertex also parks the cursor at its end, so the attributes that follow
        // fail too.
        if (static_cast<std::size_t>(vend - p) < bytes)
        {
            ok = false;
            p = vend;
            return nullptr;
        }
        const u8* at = p;
        p += bytes;
        return at;
    };
    // An index of 1 or 2 bytes at the cursor.
    auto index = [&](u32 bytes, u32& out) -> bool
    {
        const u8* at = take(bytes);
        if (at == nullptr)
        {
            return false;
        }
        out = bytes == 1 ? u32{at[0]} : u32{Bytes::LoadBE16(at)};
        return true;
    };
    // An attribute of `bytes` bytes, direct or fetched through its index.
    auto attribute = [&](u32 indexBytes, u32 patch, u32 element, u32 bytes) -> const u8*
    {
        if (indexBytes == 0)
        {
            return take(bytes);
        }
        u32 i = 0;
        if (!index(indexBytes, i))
        {
            return nullptr;
        }
        const u8* at = Fetch(patch, i, element, bytes);
        // A failed fetch has already consumed its index, so the attributes after it are still
        // decoded correctly aligned.
        if (at == nullptr)
        {
            ok = false;
        }
        return at;
    };

    if (g & PRIMFMT_MATRIX_INDEX)
    {
        if (const u8* at = take(1))
        {
            vert.matrix_index = at[0];
        }
    }
    if (g & (PRIMFMT_POS_F32 | PRIMFMT_POS_S16))
    {
        const u32 ib = IndexBytes(g, PRIMFMT_POS_INDEX8, PRIMFMT_POS_INDEX16);
        if (g & PRIMFMT_POS_F32)
        {
            if (const u8* at = attribute(ib, h.PatchXyz(), 12, 12))
            {
                vert.pos.xyz32 = {Bytes::BitsToFloat(Bytes::LoadBE32(at)),
                                  Bytes::BitsToFloat(Bytes::LoadBE32(at + 4)),
                                  Bytes::BitsToFloat(Bytes::LoadBE32(at + 8))};
            }
        }
        else if (const u8* at = attribute(ib, h.PatchXyz(), 6, 6))
        {
            // The integers are stored unscaled and share the union with the float position, so the
            // reader must pick the member by format.
            vert.pos.xyz16 = {static_cast<s16>(Bytes::LoadBE16(at)),
                              static_cast<s16>(Bytes::LoadBE16(at + 2)),
                              static_cast<s16>(Bytes::LoadBE16(at + 4))};
        }
    }
    if (g & PRIMFMT_NORMAL)
    {
        const u32 ib = IndexBytes(g, PRIMFMT_NORMAL_INDEX8, PRIMFMT_NORMAL_INDEX16);
        if (const u8* at = attribute(ib, h.PatchNrm(), 3, 3))
        {
            vert.Set_Normal(static_cast<s8>(at[0]), static_cast<s8>(at[1]), static_cast<s8>(at[2]));
        }
    }
    if (g & (PRIMFMT_RGBA8 | PRIMFMT_RGB565))
    {
        const u32 ib = IndexBytes(g, PRIMFMT_RGBA_INDEX8, PRIMFMT_RGBA_INDEX16);
        if (g & PRIMFMT_RGBA8)
        {
            if (const u8* at = attribute(ib, h.PatchRgba(), 4, 4))
            {
                vert.colour.rgba32 = Bytes::LoadBE32(at);
            }
        }
        else if (const u8* at = attribute(ib, h.PatchRgba(), 2, 2))
        {
            vert.colour.rgba16 = Bytes::LoadBE16(at);
        }
    }
    if (g & (0x10u | 0x100u))
    {
        const u32 ib = IndexBytes(g, PRIMFMT_UV_INDEX8, PRIMFMT_UV_INDEX16);
        // An array element holds all the sets side by side, and only set 0 is read from it. With
        // two sets, index 5 starts at byte 80 for 32-bit pairs and at byte 40 for 16-bit pairs.
        const u32 sets = CurrentDataPtr_uv_count != 0 ? CurrentDataPtr_uv_count : 1;
        if (g & 0x100u)
        {
            if (const u8* at = attribute(ib, h.PatchUv(), sets * 8, 8))
            {
                // Floats become fixed point with 12 fractional bits, so 0.5 is stored as 2048; the
                // 16-bit pairs below are kept raw.
                vert.uv[0].uv32 = {FloatToS32(4096.0f * Bytes::BitsToFloat(Bytes::LoadBE32(at))),
                                   FloatToS32(4096.0f * Bytes::BitsToFloat(Bytes::LoadBE32(at + 4)))};
            }
        }
        else if (const u8* at = attribute(ib, h.PatchUv(), sets * 4, 4))
        {
            vert.uv[0].uv16s = {static_cast<s16>(Bytes::LoadBE16(at)),
                                static_cast<s16>(Bytes::LoadBE16(at + 2))};
        }
    }
    return ok;
}
