/*
 * Registers a texture and then a material made from it, and gives them back in the reverse order.
 * The two handles kept in the static instance are the only state, and an invalid handle means
 * there is nothing to release.
 */
#include "renderframework/PlayScreenRenderModule.h"

#include <cstdint>

#include "renderframework/LayerManager.h"

namespace
{
constexpr unsigned long kArrowTextureFlags = 0x000C0000u;
constexpr short kArrowLayer = 4;
} // namespace

PlayScreenRenderModule PlayScreenRenderModule::s_Singleton;

PlayScreenRenderModule* PlayScreenRenderModule::GetSingleton()
{
    return &s_Singleton;
}

eCallResult PlayScreenRenderModule::Init()
{
    // Initialised again, the module gives back what it took first.
    (void)DeInit();
    m_ArrowTexture = EngineTextureManager::Register_Texture("tf_mmap_arrow", kArrowTextureFlags);
    m_ArrowMaterial = LayerManager::_Register_Material(
        m_ArrowTexture, LayerManager::GROUP_DEFAULT_FE, kArrowLayer,
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&m_ArrowMaterial)), 1,
        LayerManager::LT_TRANSPARENT, nullptr);
    if (m_ArrowMaterial != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        EngineMaterialManager::SetAlphaMode(m_ArrowMaterial, BLENDMODE_SRCALPHA);
    // Success is returned even when a handle came back invalid; the getters show which.
    return eCALL_SUCCESS;
}

eCallResult PlayScreenRenderModule::DeInit()
{
    // The material was registered with the texture's handle, so it goes first, while that handle
    // is still registered.
    if (m_ArrowMaterial != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        (void)LayerManager::UnRegister_Material(m_ArrowMaterial);
    // Marked invalid so that a repeated DeInit, or the one opening a first Init, releases nothing.
    m_ArrowMaterial = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    if (m_ArrowTexture != EngineTextureManager::INVALID_TEXTURE_HANDLE)
        (void)EngineTextureManager::UnRegister_Texture(m_ArrowTexture);
    m_ArrowTexture = EngineTextureManager::INVALID_TEXTURE_HANDLE;
    return eCALL_SUCCESS;
}
