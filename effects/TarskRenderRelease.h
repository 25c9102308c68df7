// Giving back the layer materials and textures the effects runtime's renders
// registered: each handle is released once and then reads as none (-1).
#pragma once

namespace TarskRender
{

void Release(short& material);
void Release(long& texture);

} // namespace TarskRender
