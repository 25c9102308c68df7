#include "shadercore/EngineTextureManager.h"

#include <cstring>

EngineTextureManager::Texture EngineTextureManager::s_Textures[EngineTextureManager::kMaxTextures] = {};

long EngineTextureManager::Register_TextureUnBound(const char* name, unsigned long levels)
{
    for (s32 i = 0; i < kMaxTextures; ++i)
    {
        Texture& t = s_Textures[i];
        if (t.mUsed)
        {
            continue;
        }
        std::memset(&t, 0, sizeof(t));
        if (name)
        {
            std::strncpy(t.mName, name, kNameSize - 1);
        }
        t.mLevels = static_cast<u32>(levels);
        t.mBoundRegion = -1;
        t.mUsed = true;
        return i;
    }
    return INVALID_TEXTURE_HANDLE;
}

long EngineTextureManager::Register_Texture(const char* name, unsigned long width, unsigned long height,
                                            void* data, void* /*palette*/, unsigned long pixelFormat,
                                            unsigned long /*paletteFormat*/, unsigned long flags,
                                            unsigned long levels)
{
    const long handle = Register_TextureUnBound(name, levels);
    if (handle == INVALID_TEXTURE_HANDLE)
    {
        return handle;
    }
    Texture& t = s_Textures[handle];
    t.mpData = static_cast<u8*>(data);
    t.mWidth = static_cast<u32>(width);
    t.mHeight = static_cast<u32>(height);
    t.mPixelFormat = static_cast<u32>(pixelFormat);
    t.mFlags = static_cast<u32>(flags);
    return handle;
}

bool EngineTextureManager::Bind_Texture(long texture, long region, unsigned long target)
{
    Texture* t = const_cast<Texture*>(GetTexture(texture));
    if (t == nullptr)
    {
        return false;
    }
    t->mBoundRegion = static_cast<s32>(region);
    t->mBoundTarget = static_cast<u32>(target);
    return true;
}

void EngineTextureManager::UnBind_Texture(long texture)
{
    if (Texture* t = const_cast<Texture*>(GetTexture(texture)))
    {
        t->mBoundRegion = -1;
        t->mBoundTarget = 0;
    }
}

void EngineTextureManager::UnRegister_Texture(long& handle)
{
    if (Texture* t = const_cast<Texture*>(GetTexture(handle)))
    {
        t->mUsed = false;
    }
    handle = INVALID_TEXTURE_HANDLE;
}

const EngineTextureManager::Texture* EngineTextureManager::GetTexture(long handle)
{
    if (handle < 0 || handle >= kMaxTextures || !s_Textures[handle].mUsed)
    {
        return nullptr;
    }
    return &s_Textures[handle];
}
