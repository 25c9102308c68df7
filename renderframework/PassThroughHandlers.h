// Asset handlers for textures and shaders that take their data as it is
// loaded: they accept every file offered, and starting or stopping an asset
// does nothing. Which asset types they serve is set by whoever adds them to
// the asset manager.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"

namespace VOQ
{

class TextureHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool DeInit(void*, u32, const cPloskFileIdentifier*) override { return true; }
};

class ShaderHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool DeInit(void*, u32, const cPloskFileIdentifier*) override { return true; }
};

extern TextureHandler gTextureHandler;
extern ShaderHandler gPixelShaderHandler;
extern ShaderHandler gVertexShaderHandler;

} // namespace VOQ
