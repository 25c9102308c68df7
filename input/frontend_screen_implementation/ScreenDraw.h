// The front end's drawing: untextured materials and screen-space quads added
// to the scene as 2D primitives, at depth -1. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "shadercore/PrimitiveBuilder.h"

namespace FE
{

// A transparent material without texture in group at layer, keyed by key;
// the invalid handle when none is left.
[[nodiscard]] short RegisterFlatMaterial(const char* group, short layer, const void* key);

// Adds the quad of four corners (their colours already the render layer's).
void AddScreenQuad(short material, PRIM_VERTEX (&corners)[4], unsigned long format, u32 flags);

// Fills left..right x top..bottom in colour (0xAABBGGRR, alpha 0..0x80).
void FillScreenRect(short material, f32 left, f32 top, f32 right, f32 bottom, u32 colour, u32 flags);

} // namespace FE
