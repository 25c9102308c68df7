// Custom glyphs: named images that text draws inline ("\[name]"), each a
// texture registered by asset name and a material on the font layer. The one
// set is gCustomGlyphSet; the font resources add and remove its entries.
// Names are copied, so an entry outlives the text it was named from. Render
// thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace KESTRA::RFW
{

class cCustomGlyphSet
{
public:
    static constexpr u32 kMaxGlyphs = 32;
    static constexpr u32 kMaxName = 63;
    static constexpr long kNoTexture = -1;

    struct SGlyph
    {
        char m_Code[kMaxName + 1] = {}; // the name; empty for a free slot
        long m_texture_id = kNoTexture;
        short m_material_id = -1;
    };

    // Maps a name to the name looked up.
    using GlyphRemapFn = const char* (*)(const char* name);

    // Registers textureName's texture and a material for name, in name's slot
    // when it has one (releasing what the slot held), else in a free slot.
    // False for no texture name, no name, a name longer than 63 bytes or no
    // free slot.
    bool AddGlyph(const char* name, const char* textureName);
    // Releases the slot's material and texture and frees the slot.
    void RemoveGlyph(const char* name);
    [[nodiscard]] const SGlyph* GetGlyph(const char* name) const;
    // The glyph of length characters of text (their low bytes, at most 63),
    // named through the remap function when one is set.
    [[nodiscard]] const SGlyph* GetGlyph(const u16* text, u32 length) const;
    SGlyph* FindEmptyGlyphSlot();
    // Releases every entry (the set is empty again).
    void Clear();

    SGlyph m_Glyph[kMaxGlyphs];
    u32 m_GlyphCount = 0;
    GlyphRemapFn m_GlyphRemapCB = nullptr;

private:
    static void Release(SGlyph& glyph);
};

extern cCustomGlyphSet gCustomGlyphSet;

} // namespace KESTRA::RFW
