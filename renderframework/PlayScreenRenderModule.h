// The play screen's render module: a static module of the system screens. It
// loads the minimap's arrow texture and a material for it at initialisation;
// nothing draws with them yet.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"

class PlayScreenRenderModule final : public iModule
{
public:
    static PlayScreenRenderModule* GetSingleton();

    const char* GetpModuleName() const override { return "PlayScreenRenderModule"; }
    // Registers "tf_mmap_arrow" and its material (the "FE" group, layer 4,
    // blended by the texture's alpha).
    eCallResult Init() override;
    // Gives both back.
    eCallResult DeInit() override;

    [[nodiscard]] long GetArrowTexture() const { return m_ArrowTexture; }
    [[nodiscard]] short GetArrowMaterial() const { return m_ArrowMaterial; }

private:
    PlayScreenRenderModule() = default;
    static PlayScreenRenderModule s_Singleton;

    long m_ArrowTexture = EngineTextureManager::INVALID_TEXTURE_HANDLE;
    short m_ArrowMaterial = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
};
