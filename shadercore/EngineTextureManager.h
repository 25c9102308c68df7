// The texture table of the shader core. Unbound textures are names that a
// render target is bound to later (the multisample surfaces); textures with
// image data come with the graphics back end. Handles index a fixed table of
// kMaxTextures entries; INVALID_TEXTURE_HANDLE when it is full. Main thread
// only.
#pragma once

#include "platform/os/OSTypes.h"

class EngineTextureManager
{
public:
    static constexpr long INVALID_TEXTURE_HANDLE = -1;
    static constexpr s32 kMaxTextures = 64;
    static constexpr u32 kNameSize = 32;

    struct Texture
    {
        char mName[kNameSize];
        u32 mLevels;
        s32 mBoundRegion; // -1: not bound
        u32 mBoundTarget;
        bool mUsed;
        // Textures with image data (0 / null for unbound ones).
        u8* mpData;
        u32 mWidth;
        u32 mHeight;
        u32 mPixelFormat;
        u32 mFlags;
    };

    // A texture over image data the caller owns and keeps alive until it is
    // unregistered; INVALID_TEXTURE_HANDLE when the table is full.
    static long Register_Texture(const char* name, unsigned long width, unsigned long height, void* data,
                                 void* palette, unsigned long pixelFormat, unsigned long paletteFormat,
                                 unsigned long flags, unsigned long levels);
    static long Register_TextureUnBound(const char* name, unsigned long levels);
    // Binds the texture to the region's render target; false for a bad handle.
    static bool Bind_Texture(long texture, long region, unsigned long target);
    static void UnBind_Texture(long texture);
    static void UnRegister_Texture(long& handle);
    static const Texture* GetTexture(long handle);

private:
    static Texture s_Textures[kMaxTextures];
};
