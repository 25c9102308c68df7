// The font registry of the user interface: up to four fonts from streamed font
// assets, a font map of up to four entries that ties a small font index to a
// font name, and the custom glyphs of glyph-list assets.
//
// A font's name is the asset name after its last '\\', cut at the first '.',
// at most 31 characters; it is looked up by that name's name hash. Each font
// slot has a bitmap font in the graphics back end (FontGraphics.h). Font-map
// ("FMP") lines are "<digit><separator><font name>"; glyph-list ("GLY") lines
// are "<character code text>:<image resource name>" (TextAssetLines.h). Font
// maps and glyph lists point into their assets, which must stay loaded while
// they are registered; an asset without its "EOF" line is refused.
// One object, built before the program starts. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

namespace KESTRA
{

struct SFontResource
{
    static constexpr u32 kNameSize = 32;

    char Name[kNameSize] = {};
    u32 nameHash = 0;
    void* pData = nullptr; // null = slot free
    int nDataSize = 0;     // -1 when freed by an unload
};

struct SFontUseSpecifier
{
    static constexpr u32 kMaxResources = 4;
    SFontResource m_Resource[kMaxResources];
};

struct FontMap
{
    int Index = 0;             // the font index
    char* pFontName = nullptr; // into the loaded font-map asset; null = entry free
    u32 fontNameHash = 0;
};

class FontDataManager final : public Singleton<FontDataManager>
{
public:
    static constexpr u32 kMaxFontMaps = 4;

    SFontUseSpecifier m_FontInfo;
    FontMap m_FontMap[kMaxFontMaps];

    FontDataManager() : Singleton(this) {}

    // RegisterFontResource; false when no slot took the font.
    bool AssetLoad(void* data, u32 size, const char* name);
    void AssetUnLoad(void* data);

    // The slot index the font took, or -1 (nothing written) when there is no
    // data or all four slots are in use.
    s32 RegisterFontResource(const char* name, void* data, u32 size);
    // The slot holding data unloads its font and becomes free; nothing for
    // unknown data.
    void UnregisterFontResource(void* data);

    [[nodiscard]] int GetResourceCount() const;
    // For a font index: the first loaded font whose name begins with the name of
    // a map entry of that index (entries in order); else the first loaded font;
    // null when none is loaded.
    [[nodiscard]] const SFontResource* GetResource(int index) const;
    // The loaded font whose name hash equals the hash of name, or null.
    [[nodiscard]] const SFontResource* GetResourceFromFontName(const char* name) const;
    // The same for a name's hash (ELFHASH::BuildHash of the name).
    [[nodiscard]] const SFontResource* GetResourceFromFontHash(u32 hash) const;

    // Each line takes the first free map entry; lines beyond the four entries
    // are ignored, lines too short for a digit and a separator skipped. The
    // eTextAssetStatus bits.
    [[nodiscard]] u32 FontMapAssetLoad(void* data, u32 size, const char* name);
    // Clears all four entries.
    void FontMapAssetUnLoad(void* data);

    [[nodiscard]] u32 GlyphAssetLoad(void* data, u32 size, const char* name);
    void GlyphAssetUnLoad(void* data);
    // Each line with ':' is cut there (the ':' becomes a zero byte) and its code
    // and resource go to the custom glyph set; lines without ':' add nothing.
    [[nodiscard]] u32 RegisterGlyphResource(void* data, u32 size);
    // Removes the glyph of every line of an asset that RegisterGlyphResource
    // accepted.
    void UnregisterGlyphResource(void* data);

    static char* ReadFontMapLine(char* buffer, const char* end, char** line);
    static char* ReadLineFromGlyphAsset(char* buffer, const char* end, char** line);
};

} // namespace KESTRA
