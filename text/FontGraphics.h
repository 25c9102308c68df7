// What the font services ask of the graphics back end (the shader core): the
// bitmap font object of each font slot, the custom glyph set, textures made
// from a font's embedded image and the materials drawn with them.
//
// The font services sit below the graphics back end, so they reach it through
// this interface; the back end installs its implementation with
// SetFontGraphics when it starts. Until then (and in builds without graphics)
// there is none: fonts and font maps are still registered as data, no bitmap
// font is built, textures get the invalid handle -1 and materials the invalid
// material handle, which the font code already handles. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace KESTRA
{

// The front-end layer group the fonts of the font slots are drawn in.
inline constexpr const char* kFontLayerGroup = "FE";

inline constexpr s32 kInvalidTextureHandle = -1;
inline constexpr s16 kInvalidMaterialHandle = -1;

// The blend mode of the font materials: by source alpha.
inline constexpr u32 kFontBlendModeSrcAlpha = 2;

class iFontGraphics
{
public:
    virtual ~iFontGraphics() = default;

    // The bitmap font of font slot `slot`, built from the font file of size
    // bytes in data (checked against that size).
    virtual void LoadVrelFont(s32 slot, const char* name, void* data, u32 size, const char* layerGroup) = 0;
    virtual void UnLoadVrelFont(s32 slot) = 0;

    // The custom glyph set: the image resource drawn for a character code text.
    virtual void AddGlyph(char* code, char* resource) = 0;
    virtual void RemoveGlyph(char* code) = 0;

    // The pixel format and the bits per texel of an image block with this tag
    // (the first word of its descriptor); 0 bits for a tag that is no image.
    virtual u32 GetPSM(u32 tag) = 0;
    virtual u32 GetBitsPerTexel(u32 tag) = 0;
    // What a texture over such an image (RegisterTexture with these flags)
    // reads at its pixels (available bytes there) and, tiling them in place,
    // writes there; and the palette entries it reads with them. A file must
    // hold both.
    virtual u64 GetTextureBytes(u32 tag, u16 width, u16 height, u32 flags, const u8* pixels,
                                u64 available) = 0;
    virtual u32 GetPaletteEntries(u32 tag) = 0;

    // A texture over image data in memory; kInvalidTextureHandle on failure.
    virtual s32 RegisterTexture(const char* name, u16 width, u16 height, const u8* pixels, const u8* palette,
                                u32 pixelFormat, u32 paletteFormat, u32 flags, u32 mipLevels) = 0;
    // Releases a texture and sets the handle to kInvalidTextureHandle.
    virtual void UnRegisterTexture(s32& handle) = 0;

    // A material drawing texture on a transparent layer of a layer group;
    // kInvalidMaterialHandle on failure.
    virtual s16 RegisterMaterial(s32 texture, const char* group, s16 layer) = 0;
    virtual void UnRegisterMaterial(s16& handle) = 0;
    virtual void SetAlphaMode(s16 material, u32 blendMode) = 0;
    virtual void SetZCompareEnable(s16 material, bool enable) = 0;
    virtual void SetZWriteEnable(s16 material, bool enable) = 0;
    virtual void SetZTestMode(s16 material, s32 depthTest) = 0;
    virtual void SetIsWrapping(s16 material, u16 wrap, u32 stage) = 0;
};

// The installed back end, or null.
[[nodiscard]] iFontGraphics* GetFontGraphics();
void SetFontGraphics(iFontGraphics* graphics);

} // namespace KESTRA
