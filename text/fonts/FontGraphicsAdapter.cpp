/*
 * Forwards the font services' graphics calls to the layout fonts, the custom glyph set and the
 * texture, material and layer managers. The adapter's own state is one font per slot; glyphs live
 * in the shared set, and textures and materials are known only by the handles given to the caller.
 * Installing hands the services a pointer to the single adapter, and removal empties it before
 * taking that pointer away.
 */
#include "text/fonts/FontGraphicsAdapter.h"

#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/ShapeFile.h"
#include "text/fonts/CustomGlyphSet.h"

namespace KESTRA::RFW
{

namespace
{

// The tag word of a block: its type in the top byte.
sSHAPE_TAG Tag(u32 tag)
{
    // Only the type is filled in, which is what the format queries below are asked about: a word
    // of 0x12345678 gives type 0x12.
    sSHAPE_TAG t;
    t.Type = static_cast<u8>(tag >> 24);
    return t;
}

} // namespace

cVrelFont* cFontGraphicsAdapter::GetVrelFont(s32 slot)
{
    // Slots 0 to 7 are accepted; the load and unload calls do nothing for another number.
    return slot >= 0 && slot < kSlots ? &mFonts[slot] : nullptr;
}

void cFontGraphicsAdapter::LoadVrelFont(s32 slot, const char* name, void* data, u32 size,
                                        const char* layerGroup)
{
    if (cVrelFont* font = GetVrelFont(slot))
    {
        // Load refuses a null or overlong name before it unloads anything, so without this call
        // the slot would keep its old font after such a failure.
        font->UnLoad();
        (void)font->Load(name, data, size, layerGroup);
    }
}

void cFontGraphicsAdapter::UnLoadVrelFont(s32 slot)
{
    if (cVrelFont* font = GetVrelFont(slot))
    {
        font->UnLoad();
    }
}

void cFontGraphicsAdapter::AddGlyph(char* code, char* resource)
{
    (void)gCustomGlyphSet.AddGlyph(code, resource);
}

void cFontGraphicsAdapter::RemoveGlyph(char* code)
{
    gCustomGlyphSet.RemoveGlyph(code);
}

u32 cFontGraphicsAdapter::GetPSM(u32 tag)
{
    return Tag(tag).GetPSM();
}

u32 cFontGraphicsAdapter::GetBitsPerTexel(u32 tag)
{
    const sSHAPE_TAG t = Tag(tag);
    // A block that is not an image gives 0, so a caller can tell it from a sheet of known texel
    // size.
    return t.GetCategory() == SHAPE_CATEGORY_IMAGE ? t.GetBitsPerTexel() : 0;
}

u64 cFontGraphicsAdapter::GetTextureBytes(u32 tag, u16 width, u16 height, u32 flags, const u8* pixels,
                                          u64 available)
{
    return EngineTextureMipMap::TexelBytes(GetPSM(tag), width, height, flags, pixels, available);
}

u32 cFontGraphicsAdapter::GetPaletteEntries(u32 tag)
{
    return EngineTextureManager::DirectPaletteEntries(GetPSM(tag));
}

s32 cFontGraphicsAdapter::RegisterTexture(const char* name, u16 width, u16 height, const u8* pixels,
                                          const u8* palette, u32 pixelFormat, u32 paletteFormat, u32 flags,
                                          u32 mipLevels)
{
    // The font image is used in place: the texture manager tiles it there.
    const long handle = EngineTextureManager::Register_Texture(name, width, height, const_cast<u8*>(pixels),
                                                               const_cast<u8*>(palette), pixelFormat,
                                                               paletteFormat, flags, mipLevels);
    // The manager's long handle is narrowed to the interface's 32 bits; UnRegisterTexture widens
    // it again.
    return static_cast<s32>(handle);
}

void cFontGraphicsAdapter::UnRegisterTexture(s32& handle)
{
    long h = handle;
    if (h != EngineTextureManager::INVALID_TEXTURE_HANDLE)
    {
        EngineTextureManager::UnRegister_Texture(h);
    }
    // The caller's handle is made invalid whether or not there was a texture to release.
    handle = KESTRA::kInvalidTextureHandle;
}

s16 cFontGraphicsAdapter::RegisterMaterial(s32 texture, const char* group, s16 layer)
{
    // Blending and depth states are not set here; the caller sets them through the methods below.
    return LayerManager::_Register_Material(texture, group, layer, 0, 0, LayerManager::LT_TRANSPARENT,
                                            nullptr);
}

void cFontGraphicsAdapter::UnRegisterMaterial(s16& handle)
{
    if (handle != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        LayerManager::UnRegister_Material(handle);
    }
    handle = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
}

void cFontGraphicsAdapter::SetAlphaMode(s16 material, u32 blendMode)
{
    // The number is cast unchecked, so blendMode must already be an eBlendMode value.
    EngineMaterialManager::SetAlphaMode(material, static_cast<eBlendMode>(blendMode));
}

void cFontGraphicsAdapter::SetZCompareEnable(s16 material, bool enable)
{
    EngineMaterialManager::SetZCompareEnable(material, enable);
}

void cFontGraphicsAdapter::SetZWriteEnable(s16 material, bool enable)
{
    EngineMaterialManager::SetZWriteEnable(material, enable);
}

void cFontGraphicsAdapter::SetZTestMode(s16 material, s32 depthTest)
{
    EngineMaterialManager::SetZTestMode(material, static_cast<ZDepthTestMethod>(depthTest));
}

void cFontGraphicsAdapter::SetIsWrapping(s16 material, u16 wrap, u32 stage)
{
    EngineMaterialManager::SetIsWrapping(material, wrap, stage);
}

void cFontGraphicsAdapter::UnLoadAll()
{
    for (cVrelFont& font : mFonts)
    {
        font.UnLoad();
    }
    gCustomGlyphSet.Clear();
}

cFontGraphicsAdapter& FontGraphicsAdapter()
{
    // Built on the first call and the same object on each later one, which lets RemoveFontGraphics
    // compare addresses.
    static cFontGraphicsAdapter s_Adapter;
    return s_Adapter;
}

void InstallFontGraphics()
{
    KESTRA::SetFontGraphics(&FontGraphicsAdapter());
}

void RemoveFontGraphics()
{
    // Does nothing when other graphics, or none, are installed. Fonts go first, while the services
    // still have their graphics.
    if (KESTRA::GetFontGraphics() == &FontGraphicsAdapter())
    {
        FontGraphicsAdapter().UnLoadAll();
        KESTRA::SetFontGraphics(nullptr);
    }
}

} // namespace KESTRA::RFW
