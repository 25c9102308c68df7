// The render-data node an entity's model is bound under, shared by the mesh
// render module (which reads its shadow locator there) and the animated
// material module (which writes its variables there): the blueprint name,
// cut to kRenderDataNodeNameChars, then "//" and eight hexadecimal digits
// each of the entity, the seed and the model's first word, which always fit.
#pragma once

#include "platform/os/OSTypes.h"

#include <cstddef>

namespace Entities
{
class Entity;

inline constexpr int kRenderDataNodeNameChars = 127;
inline constexpr std::size_t kRenderDataNodeSize = kRenderDataNodeNameChars + 3 * 10 + 1;

void RenderDataNodeName(const Entity& entity, u32 seed, u32 modelWord, char (&out)[kRenderDataNodeSize]);

} // namespace Entities
