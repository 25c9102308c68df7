// What the list walk and the record state share: checked access to records
// and data in the frame's stream and in console memory.
#pragma once

#include "platform/os/OSTypes.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/Scene.h"

namespace SceneWalk
{
// The record at a console address if `bytes` of it lie in the written part
// of the frame's stream (4-byte aligned), else null.
const Scene::PrimitiveParameters* Record(u32 address, u32 bytes);
// Host pointer of `bytes` of console memory at a console address or the
// processor's view of one (address − 0x80000000); null outside the arenas
// (and, in the sanitizer build, in memory a heap keeps free).
const u8* Console(u32 address, u32 bytes);
void TextureHandles(const EngineMaterial& m, u32 out[8]);
// The flags of the special records: texture-binding resets, callbacks,
// resolves, immediate commands, indirect matrices.
constexpr u32 kSpecialFlags = 0x96000002u;
// True when the record, walked next, programs its material's stage chain for
// specular light before anything is drawn: a plain record of a lit
// primitive with normals whose light set has specular lights.
bool ProgramsSpecularChain(const Scene::PrimitiveParameters* rec);
// True when a record with these flags lies outside the current tile of a
// tiled region.
bool OutsideTile(u32 flags);
// Tile culling of a record in a region: true when it lies outside the
// current tile. The first record of a tiled region marks where later tiles
// start.
bool TileCulled(s32 region, u32 flags);
// Console address of the processor's write position in its current FIFO.
u32 FifoWritePosition();
} // namespace SceneWalk

// What the walk reads and changes of the render regions, in one place.
namespace SceneRegion
{
struct View
{
    s32 x, y, Width, Height;
    u32 flags; // 0x400 / 0x800 tiled in two or four, 0x1000 overlay
    u32 PSM;
    bool fog_enable;
    u32 fog_type;
    f32 fog_near, fog_far;
    u32 fog_colour; // engine colour
    void* overlay_memory_address;
    void* overlaysave_memory_address;
    u32 resolve[2]; // console addresses of the resolve primitives (0 none)
};
// False for a region not in use this frame.
bool Get(s32 region, View* out);
// The record's projection: the 2D one or the region's, the tile's for a
// tiled region; type GX_ORTHOGRAPHIC or GX_PERSPECTIVE.
void Projection(s32 region, bool screen2D, u32 tile, f32 out[4][4], u32* type);
// The region and the regions whose parent it is.
void SetPSM(s32 region, u32 psm);
void ClearTiling(s32 region);
} // namespace SceneRegion
