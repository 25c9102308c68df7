// Texel tiling: row-ordered texels into the graphics processor's block layout.
//
// The processor reads textures in 32-byte blocks, blocks left to right and then
// top to bottom, each block's rows one after the other:
//   32-bit texels: 4 × 4 texels in 64 bytes; bytes 0 and 1 of each texel in the
//                  first 32 bytes, bytes 2 and 3 in the second 32;
//   16-bit texels: 4 × 4 texels in 32 bytes;
//   8-bit texels:  8 × 4 texels in 32 bytes;
//   4-bit texels:  8 × 8 texels in 32 bytes, two texels a byte.
// Arguments: the source, its width and height in texels, the bytes from one
// source row to the next, and a destination of the tiled size. Only the
// (width × bits + 7) ÷ 8 bytes of each row are read; the parts of the last
// blocks of a row or column that no texel fills are written as zero. Source and
// destination must not overlap.
#pragma once

#include "platform/os/OSTypes.h"

void GC_swizzle32(const void* source, u32 width, u32 height, u32 sourcePitch, void* destination);
void GC_swizzle16(const void* source, u32 width, u32 height, u32 sourcePitch, void* destination);
void GC_swizzle8(const void* source, u32 width, u32 height, u32 sourcePitch, void* destination);
void GC_swizzle4(const void* source, u32 width, u32 height, u32 sourcePitch, void* destination);

// Tiled sizes in bytes (64-bit: a 65535 × 65535 image does not overflow).
[[nodiscard]] u64 SHAPE_swizzlesize32(u32 width, u32 height);
[[nodiscard]] u64 SHAPE_swizzlesize16(u32 width, u32 height);
[[nodiscard]] u64 SHAPE_swizzlesize8(u32 width, u32 height);
[[nodiscard]] u64 SHAPE_swizzlesize4(u32 width, u32 height);
