// Reading primitives back, relocating loaded ones, and the display-list
// command writers.
//
// The command writers store big-endian values at a cursor and advance it; they
// make no checks, so their callers reserve the room first (the primitive
// builder does, per add operation).
//
// PRIMITIVE_MODIFIER walks the vertices of an existing primitive (built at run
// time or loaded with a model) in display-list order across all its draw
// commands, one PRIM_VERTEX at a time. Primitives are untrusted: the walk
// never reads past the header's data size (it answers false when the commands
// run out), every array an index fetches from must lie in the primitive's
// block (given to PRIMITIVE_DESCRIPTION_BUILDER::Build) or else in console
// memory, and formats whose vertex size is not defined here (normal,
// binormal and tangent; the texture-matrix index byte) are refused by Begin.
//
// Primitive_Relocate turns the array offsets stored in a loaded primitive's
// header into the graphics processor's addresses of the arrays;
// Primitive_Unrelocate turns them back.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "shadercore/PrimitiveBuilder.h"

inline void FGDWrite_u16(u8*& cursor, u16 value)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        value = __builtin_bswap16(value);
    }
    std::memcpy(cursor, &value, 2);
    cursor += 2;
}

inline void FGDWrite_u32(u8*& cursor, u32 value)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        value = __builtin_bswap32(value);
    }
    std::memcpy(cursor, &value, 4);
    cursor += 4;
}

inline void FGDPosition3f32(u8*& cursor, float x, float y, float z)
{
    const float f[3] = {x, y, z};
    for (float c : f)
    {
        u32 v;
        std::memcpy(&v, &c, 4);
        FGDWrite_u32(cursor, v);
    }
}

// Zero bytes up to the next multiple of 32 (nothing on an aligned cursor).
inline void FGDPadCurr32(u8*& cursor)
{
    while ((reinterpret_cast<std::uintptr_t>(cursor) & 31u) != 0)
    {
        *cursor++ = 0;
    }
}

// What Primitive_Relocate adds to each array offset for a primitive base at
// console address `base`.
inline u32 Primitive_RelocationDelta(u32 base)
{
    return base - 0x80000000u;
}

// Adds (base - 0x80000000), modulo 2^32, to the four array offsets of a loaded
// primitive's header: an offset from the block at console address `base`
// becomes the graphics processor's address of the array. Always inlined: a
// loader relocates headers one at a time inside its walk of a block.
[[gnu::always_inline]] inline void Primitive_Relocate(PRIMITIVE_HEADER* header, u32 base)
{
    if (header == nullptr)
    {
        return;
    }
    const u32 delta = Primitive_RelocationDelta(base);
    for (u32 at = 16; at < 32; at += 4)
    {
        header->SetWord(at, header->Word(at) + delta);
    }
}

// Undoes Primitive_Relocate(header, base): the array words hold their
// offsets again.
inline void Primitive_Unrelocate(PRIMITIVE_HEADER* header, u32 base)
{
    if (header == nullptr)
    {
        return;
    }
    const u32 delta = Primitive_RelocationDelta(base);
    for (u32 at = 16; at < 32; at += 4)
    {
        header->SetWord(at, header->Word(at) - delta);
    }
}

struct PRIMITIVE_DESCRIPTION
{
    // Batch tables of other platforms; never filled here.
    void** desc_pos_batches = nullptr;
    void** desc_pos_dc_batches = nullptr;
    void** desc_rgba_batches = nullptr;
    void** desc_uv_batches = nullptr;
    void** desc_mat_ind_batches = nullptr;
    void** desc_norm_batches = nullptr;
    u16* desc_count_batches = nullptr;
    const PRIMITIVE_HEADER* prim = nullptr;
    u32 desc_format = 0;
    u16 desc_num_verts = 0;
    // The block the primitive and its arrays lie in (a model block), or null:
    // then they only have to lie in console memory.
    const u8* desc_block = nullptr;
    u32 desc_block_size = 0;
};

class PRIMITIVE_DESCRIPTION_BUILDER
{
public:
    // Fills `desc`, or when it is null and `heap` is given a description taken
    // from `heap`, for the primitive `prim`; null when there is neither or the
    // allocation fails. `block` and `blockSize` bound what the walk may read.
    PRIMITIVE_DESCRIPTION* Build(PRIMITIVE_DESCRIPTION* desc, const PRIMITIVE_HEADER* prim,
                                 Jx::Allocator::ITaggedAllocator* heap, const void* block = nullptr,
                                 u32 blockSize = 0);
    bool Build_FromDmaData();
    // Frees a description taken from the heap when `free` is set; forgets it.
    void Release(bool free);

    PRIMITIVE_DESCRIPTION* desc = nullptr;
    Jx::Allocator::ITaggedAllocator* heap = nullptr;
    void* desc_batch_mem = nullptr;
    u16 desc_norm_count = 0, desc_uv_count = 0, desc_pos_count = 0, desc_rgba_count = 0,
        desc_mat_ind_count = 0;
    u16 desc_norm_batchcount = 0, desc_uv_batchcount = 0, desc_pos_batchcount = 0, desc_pos_dc_batchcount = 0,
        desc_rgba_batchcount = 0, desc_mat_ind_batchcount = 0;

private:
    bool mAllocated = false;
};

class PRIMITIVE_MODIFIER
{
public:
    // Starts a walk decoding the attributes `getformat` asks for; true when the
    // primitive has a first vertex. False, and nothing walked, for a
    // description without a primitive, command data outside its block or a
    // format whose vertex size is not defined here.
    bool Begin(PRIMITIVE_DESCRIPTION* desc, u32 getformat, u32 setformat);
    // Decodes the current vertex. Attributes not asked for are neither read
    // nor skipped. False when an indexed attribute lies outside its block
    // (that attribute is left zero).
    bool GetCurrentVertex(PRIM_VERTEX& vert);
    // Moves to the next vertex; false once all vertices were visited or the
    // command data is used up.
    bool NextVertex();
    // True when the walk stopped at the end of the data before it had visited
    // every vertex the header counts.
    [[nodiscard]] bool Truncated() const { return mTruncated; }

    PRIMITIVE_DESCRIPTION* prim_desc = nullptr;
    u32 format = 0;
    u32 prim_getformat = 0;
    u32 prim_setformat = 0;
    const u8* CurrentDataPtr_pos = nullptr;
    const u8* CurrentDataPtr = nullptr;
    const u8* CurrentDataPtr_uv = nullptr;
    const u8* CurrentDataPtr_norm = nullptr;
    const u8* CurrentDataPtr_rgba = nullptr;
    const u8* CurrentDataPtr_mat_ind = nullptr;
    u32 CurrentBatchCount = 0;
    u32 CurrentVertexCount = 0;
    u32 CurrentCountLeftInBatch = 0;
    u32 CurrentDataPtr_pos_step = 0;
    u32 CurrentDataPtr_rgba_step = 0;
    u32 CurrentDataPtr_norm_step = 0;
    u32 CurrentDataPtr_uv_step = 0;
    u32 CurrentDataPtr_uv_count = 0;
    u32 CurrentDataPtr_mat_ind_step = 0;
    u32 CurrentDataPtr_vert_step = 0;
    bool mStartOfStrip = false;

private:
    bool NextBatch();
    // Host bytes of [address, address + bytes) from an index fetch, or null.
    const u8* Fetch(u32 patch, u32 index, u32 elementBytes, u32 bytes) const;

    const u8* mDataEnd = nullptr;
    bool mTruncated = false;
    bool mUnknownReported = false;
};
