/*
 * Unregisters a handle only when it is not negative, then overwrites the caller's variable, so
 * releasing it again does nothing.
 */
#include "effects/TarskRenderRelease.h"

#include "renderframework/LayerManager.h"
#include "shadercore/EngineTextureManager.h"

namespace TarskRender
{

void Release(short& material)
{
    if (material >= 0)
        (void)LayerManager::UnRegister_Material(material);
    material = -1;
}

void Release(long& texture)
{
    if (texture >= 0)
        (void)EngineTextureManager::UnRegister_Texture(texture);
    texture = -1;
}

} // namespace TarskRender
