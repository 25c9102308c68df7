// The shader core behind the font services' graphics interface: the layout
// font of each font slot, the custom glyph set, textures from font images and
// their materials. Start-up installs it once the texture and material
// managers are up and removes it before they close. Main thread only.
#pragma once

#include "text/FontGraphics.h"
#include "text/fonts/VrelFont.h"

namespace KESTRA::RFW
{

class cFontGraphicsAdapter final : public KESTRA::iFontGraphics
{
public:
    static constexpr s32 kSlots = 8;

    void LoadVrelFont(s32 slot, const char* name, void* data, u32 size, const char* layerGroup) override;
    void UnLoadVrelFont(s32 slot) override;
    void AddGlyph(char* code, char* resource) override;
    void RemoveGlyph(char* code) override;
    u32 GetPSM(u32 tag) override;
    u32 GetBitsPerTexel(u32 tag) override;
    u64 GetTextureBytes(u32 tag, u16 width, u16 height, u32 flags, const u8* pixels, u64 available) override;
    u32 GetPaletteEntries(u32 tag) override;
    s32 RegisterTexture(const char* name, u16 width, u16 height, const u8* pixels, const u8* palette,
                        u32 pixelFormat, u32 paletteFormat, u32 flags, u32 mipLevels) override;
    void UnRegisterTexture(s32& handle) override;
    s16 RegisterMaterial(s32 texture, const char* group, s16 layer) override;
    void UnRegisterMaterial(s16& handle) override;
    void SetAlphaMode(s16 material, u32 blendMode) override;
    void SetZCompareEnable(s16 material, bool enable) override;
    void SetZWriteEnable(s16 material, bool enable) override;
    void SetZTestMode(s16 material, s32 depthTest) override;
    void SetIsWrapping(s16 material, u16 wrap, u32 stage) override;

    // The layout font of a slot (null for a slot out of range); loaded or not.
    [[nodiscard]] cVrelFont* GetVrelFont(s32 slot);
    // Unloads every slot's font and empties the glyph set.
    void UnLoadAll();

private:
    cVrelFont mFonts[kSlots];
};

// The program's adapter.
[[nodiscard]] cFontGraphicsAdapter& FontGraphicsAdapter();
// Installs the adapter as the font services' graphics.
void InstallFontGraphics();
// Releases every font and glyph and installs no graphics.
void RemoveFontGraphics();

} // namespace KESTRA::RFW
