// The palette bitmap font: a font file's glyph sheet as a palettized texture
// with up to three materials on render layers, and a 16-colour palette made
// from a foreground and a "special" colour in the file's style (normal,
// shadow or outline). "ConsoleFont" is the font held in the program's data.
//
// A font is loaded once; nothing unloads it, and its texture and materials
// stay registered when it is destroyed. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "shadercore/EngineTextureManager.h"
#include "text/fonts/FontFile.h"

struct ARGB
{
    u8 a = 0;
    u8 r = 0;
    u8 g = 0;
    u8 b = 0;

    friend bool operator==(const ARGB&, const ARGB&) = default;
};

class FONT
{
public:
    static constexpr u32 kMaxName = 64;
    static constexpr u32 kMaxLayers = 3;
    static constexpr u32 kMaxLayerIds = 144;

    FONT() = default;
    ~FONT() = default;
    FONT(const FONT&) = delete;
    FONT& operator=(const FONT&) = delete;

    // The common form: opaque white on transparent white, one layer.
    bool Load(const char* name, void* buffer, long fontId, const char* groupName, u16 layer,
              u32 bufferSize = 0);
    // The full form. "ConsoleFont" loads the built-in file and ignores the
    // buffer; any other name reads the buffer's bufferSize bytes (a buffer of
    // unknown size is refused: the file is checked against its size).
    bool Load(const char* name, void* buffer, long fontId, const char* groupName, ARGB foreground,
              ARGB special, u16 numLayers, const u16* layers, bool halfAlpha, u32 bufferSize = 0);
    // Builds the font from a font file of size bytes in memory (or the
    // built-in file, whose size is known, with size 0).
    bool Load(void* file, u32 size = 0);

    // 1 shadow (flag 0x2), else 2 outline (flag 0x4), else 0 normal.
    [[nodiscard]] int gettype() const;
    void genpalette(ARGB foreground, ARGB special);
    void SetFontPaletteNormal(ARGB foreground, ARGB special);
    void SetFontPaletteShadow(ARGB foreground, ARGB special);
    void SetFontPaletteOutline(ARGB foreground, ARGB special);
    // a x (1 - t) + b x t per byte, in single precision, clamped and truncated.
    [[nodiscard]] static ARGB blendcolour(ARGB a, ARGB b, float t);

    u16 numLayers = 0;
    long fonttexture_id = -1;
    short fontmaterial_id = -1;
    u8 fontlayer_id = 0;
    u8 currpalette_id = 0;
    short fontmaterial[kMaxLayers][8] = {};
    u32 font_height = 0;
    void* pFontFile = nullptr;
    short twidth = 0;
    short theight = 0;
    bool m_bHalfAlpha = false;
    ARGB Palette[16] = {};
    u16 mLayersIn[kMaxLayerIds] = {};
    ARGB mForegroundCol;
    ARGB mSpecialCol;
    bool loaded = false;
    bool m_Kern = true; // stored for the font's users
    long miFontId = 0;
    long mFontCharStructSize = 12;
    u16 muNumlayersIn = 0;
    char mName[kMaxName + 1] = {};
    const char* mpGroupName = nullptr;

    // The checked view of the loaded file.
    FontFileView mView;

private:
    // The most palette entries a texture reads: an 8-bit indexed sheet's.
    static constexpr u32 kIndexed8 = 9;
    static constexpr u32 kGeneratedEntries = EngineTextureManager::DirectPaletteEntries(kIndexed8);

    // The generated palette as 16 RGB5A3 entries (big-endian), which the
    // texture reads when the file carries no palette: as many entries as the
    // texture takes for any sheet, those past the 16 clear.
    u8 mGeneratedClut[kGeneratedEntries * 2] = {};
};
