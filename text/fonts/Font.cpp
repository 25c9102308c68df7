/*
 * Turns a font file in memory into a registered texture and up to three materials. The named Load
 * forms store the settings, pick the built-in file or the caller's buffer, and hand over to
 * Load(file, size), which checks the file and registers everything. A file without its own palette
 * gets one blended from the foreground and special colours, in a layout chosen by gettype. The
 * view must be open before that palette is made, because the style comes from the file's flags.
 */
#include "text/fonts/Font.h"

#include <cstring>

#include "foundation/core/ByteReader.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PlatformTrace.h"
#include "text/fonts/ConsoleFont.h"

namespace
{

constexpr char kConsoleFontName[] = "ConsoleFont";
constexpr u32 kRGB5A3 = 5;
// Used in place, already tiled.
constexpr unsigned long kFontTextureFlags = 0x02040000;

// An ARGB colour as an RGB5A3 palette entry: opaque colours in 5 bits a
// channel, others in 4 bits with 3 bits of alpha.
u16 ToRGB5A3(ARGB c)
{
    // Alpha 224 and above counts as opaque and loses its alpha bits. White at alpha 255 gives
    // 0xFFFF, while white at alpha 128 gives 0x4FFF.
    if ((c.a >> 5) == 7)
    {
        return static_cast<u16>(0x8000 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    }
    return static_cast<u16>((c.a >> 5) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
}

} // namespace

bool FONT::Load(const char* name, void* buffer, long fontId, const char* groupName, u16 layer, u32 bufferSize)
{
    return Load(name, buffer, fontId, groupName, ARGB{255, 255, 255, 255}, ARGB{0, 255, 255, 255}, 1, &layer,
                false, bufferSize);
}

bool FONT::Load(const char* name, void* buffer, long fontId, const char* groupName, ARGB foreground,
                ARGB special, u16 layerCount, const u16* layers, bool halfAlpha, u32 bufferSize)
{
    if (name == nullptr || std::strlen(name) > kMaxName)
    {
        return false;
    }
    std::strcpy(mName, name);
    // Load(file, size) refuses a font already marked loaded, so the flag is cleared before handing
    // over.
    loaded = false;
    miFontId = fontId;
    muNumlayersIn = layerCount;
    mForegroundCol = foreground;
    mSpecialCol = special;
    m_bHalfAlpha = halfAlpha;
    // The ids are copied because the caller's array may be short-lived: the one-layer form passes
    // the address of its own parameter. Only the first three ids become materials.
    for (u32 i = 0; i < layerCount && i < kMaxLayerIds && layers != nullptr; ++i)
    {
        mLayersIn[i] = layers[i];
    }
    // Only the pointer is kept, so the text must stay valid until the materials are registered.
    mpGroupName = groupName;
    if (std::strcmp(name, kConsoleFontName) == 0)
    {
        return Load(ConsoleFontFile(), kConsoleFontSize);
    }
    if (buffer == nullptr)
    {
        // A font other than the built-in one needs its file.
        PlatformTrace("FONT::Load() ERROR - no buffer for font %s\n", name);
        return false;
    }
    return Load(buffer, bufferSize);
}

bool FONT::Load(void* file, u32 size)
{
    pFontFile = file;
    if (size == 0 && file == ConsoleFontFile())
    {
        size = kConsoleFontSize;
    }
    // The sheet is used in place, already tiled.
    if (file == nullptr || loaded || !mView.Open(static_cast<const u8*>(file), size) ||
        !mView.SheetFits(kFontTextureFlags))
    {
        // Dropping the view makes gettype report 0 instead of reading a refused file's flags.
        mView = FontFileView{};
        PlatformTrace("FONT::Load() WARNING - failed to load resource!\n");
        return false;
    }
    font_height = static_cast<u32>(mView.Ascent() + mView.Descent());
    mFontCharStructSize = mView.RecordSize();

    void* clut = nullptr;
    u32 clutFormat = 0;
    if (mView.HasPalette())
    {
        // The file's palette is used as it stands, so the foreground and special colours do not
        // affect it.
        clut = const_cast<u8*>(mView.PaletteEntries());
        clutFormat = mView.Palette().Tag.GetPSM();
    }
    else
    {
        genpalette(mForegroundCol, mSpecialCol);
        for (u32 i = 0; i < 16; ++i)
        {
            Bytes::StoreBE16(mGeneratedClut + i * 2, ToRGB5A3(Palette[i]));
        }
        clut = mGeneratedClut;
        clutFormat = kRGB5A3;
    }
    twidth = static_cast<short>(mView.Image().Width);
    theight = static_cast<short>(mView.Image().Height);
    unsigned long flags = kFontTextureFlags;
    if (!mView.UsableInPlace())
    {
        // Sheet or palette where the graphics processor cannot read them: the
        // texture keeps copies of both (a generated palette it copies itself
        // when it must).
        flags &= ~static_cast<unsigned long>(TEXFLAG_IN_PLACE);
    }
    fonttexture_id = EngineTextureManager::Register_Texture(mName, mView.Image().Width, mView.Image().Height,
                                                            const_cast<u8*>(mView.Texels()), clut,
                                                            mView.Image().Tag.GetPSM(), clutFormat, flags, 1);
    EngineTextureManager::Reset_Cluts(fonttexture_id, 1);

    numLayers = 0;
    for (u32 i = 0; i < muNumlayersIn && i < kMaxLayers; ++i)
    {
        // Each layer gets its own material on the one shared texture, and only column 0 of its
        // fontmaterial row is filled here.
        const short m =
            LayerManager::_Register_Material(fonttexture_id, mpGroupName, static_cast<short>(mLayersIn[i]), 0,
                                             0, LayerManager::LT_TRANSPARENT, nullptr);
        fontmaterial[i][0] = m;
        EngineMaterialManager::SetClutIndex(m, 0, 0);
        EngineMaterialManager::SetAlphaMode(m, BLENDMODE_SRCALPHA);
        EngineMaterialManager::SetZWriteEnable(m, false);
        ++numLayers;
    }
    currpalette_id = 0;
    fontlayer_id = 0;
    fontmaterial_id = fontmaterial[0][0];
    loaded = true;
    return true;
}

int FONT::gettype() const
{
    const s32 flags = mView.IsOpen() ? mView.Flags() : 0;
    if (flags & FontFileView::kFlagShadow)
    {
        return 1;
    }
    return (flags & FontFileView::kFlagOutline) ? 2 : 0;
}

// Alpha is blended like the colour channels. Going from 255 to 0 at t = 0.25 gives 191.25, stored
// as 191.
ARGB FONT::blendcolour(ARGB a, ARGB b, float t)
{
    const auto mix = [t](u8 x, u8 y)
    {
        const float v = static_cast<float>(x) * (1.0f - t) + static_cast<float>(y) * t;
        return static_cast<u8>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
    };
    return ARGB{mix(a.a, b.a), mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

void FONT::genpalette(ARGB foreground, ARGB special)
{
    switch (gettype())
    {
    case 1:
        SetFontPaletteShadow(foreground, special);
        break;
    case 2:
        SetFontPaletteOutline(foreground, special);
        break;
    default:
        SetFontPaletteNormal(foreground, special);
        break;
    }
}

// The clear end keeps the foreground's red, green and blue, so the ramp fades through alpha and
// not towards black. Entry 15 is the foreground itself.
void FONT::SetFontPaletteNormal(ARGB foreground, ARGB)
{
    ARGB s = foreground;
    s.a = 0;
    for (u32 i = 0; i < 16; ++i)
    {
        Palette[i] = blendcolour(s, foreground, static_cast<float>(i) / 15.0f);
    }
}

void FONT::SetFontPaletteShadow(ARGB foreground, ARGB special)
{
    const ARGB clear{0, 0, 0, 0};
    Palette[0] = clear;
    Palette[1] = special;
    const float toClear[] = {0.25f, 0.5f, 0.75f};
    for (u32 i = 0; i < 3; ++i)
    {
        Palette[2 + i] = blendcolour(special, clear, toClear[i]);
    }
    const float steps[] = {0.2f, 0.4f, 0.6f, 0.8f};
    for (u32 i = 0; i < 4; ++i)
    {
        Palette[5 + i] = blendcolour(clear, foreground, steps[i]);
    }
    Palette[9] = foreground;
    for (u32 i = 0; i < 4; ++i)
    {
        Palette[10 + i] = blendcolour(foreground, special, steps[i]);
    }
    Palette[14] = clear;
    Palette[15] = clear;
}

// Two ramps meet at entry 8. Dividing by 8 stops the first at seven eighths, leaving special
// itself to entry 8, and dividing by 7 lets the second reach the full foreground at entry 15.
void FONT::SetFontPaletteOutline(ARGB foreground, ARGB special)
{
    const ARGB clear{0, 0, 0, 0};
    for (u32 k = 0; k < 8; ++k)
    {
        Palette[k] = blendcolour(clear, special, static_cast<float>(k) / 8.0f);
    }
    for (u32 j = 0; j < 8; ++j)
    {
        Palette[8 + j] = blendcolour(special, foreground, static_cast<float>(j) / 7.0f);
    }
}
