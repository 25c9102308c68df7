// Giving back the layer materials and textures the effects runtime's renders
// registered: each handle is released once and then reads as none (-1).
#pragma once

#include "renderframework/LayerManager.h"
#include "shadercore/EngineTextureManager.h"

namespace TarskRender
{

inline void Release(short& material)
{
    if (material >= 0)
        (void)LayerManager::UnRegister_Material(material);
    material = -1;
}

inline void Release(long& texture)
{
    if (texture >= 0)
        (void)EngineTextureManager::UnRegister_Texture(texture);
    texture = -1;
}

} // namespace TarskRender
