// The bitmap font file reader over untrusted bytes: an opened file has every
// record, kerning pair and palette entry read and every character looked up,
// then loads as a layout font that lays out and builds a fixed text with all
// its markup, with and without its kerning. The bytes are also taken by the
// second font registry, whose texture over the sheet is made through the
// graphics adapter.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FontLayoutSupport.h"
#include "shadercore/PrimitiveBuilder.h"
#include "text/AltFontDataManager.h"
#include "text/fonts/FontFile.h"
#include "text/fonts/FontGraphicsAdapter.h"
#include "text/fonts/VrelFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
    {
        return 0;
    }
    // A copy of exactly the input, so a read past it is caught.
    const std::vector<u8> file(data, data + size);
    FontFileView view;
    if (!view.Open(file.data(), static_cast<u32>(file.size())))
    {
        return 0;
    }
    u32 sum = 0;
    for (u32 i = 0; i < view.Count(); ++i)
    {
        const FONTCHARACTER c = view.Character(i);
        sum += static_cast<u32>(c.Advance(view.RecordSize())) + static_cast<u32>(view.Find(c.code));
    }
    for (u32 i = 0; i < view.KernCount(); ++i)
    {
        sum += view.Kern(i).code;
    }
    const u64 texels = view.Image().GetTextureSize(0);
    if (texels > 0)
    {
        sum += view.Texels()[texels - 1];
    }
    if (view.HasPalette() && view.Palette().GetEntryBytes() > 0)
    {
        sum += view.PaletteEntries()[view.Palette().GetEntryBytes() - 1];
    }
    if (StartFontManagers())
    {
        // The load writes its palette and tiling mark into the file.
        std::vector<u8> copy = file;
        KESTRA::RFW::cVrelFont font;
        if (font.Load("fuzz", copy.data(), static_cast<u32>(copy.size()), "FE"))
        {
            static const char16_t kText[] = u"AB \\C10FF20Wide\\tlines\\n\\X0041\\[:3,1:g]O M\\S\\R7 end";
            std::vector<u16> text(kText, kText + sizeof(kText) / 2);
            KESTRA::RFW::RenderInfo info;
            info.str = text.data();
            info.cliprect = {0.0f, 0.0f, 40.0f, 400.0f};
            info.justification = static_cast<int>(size % 3);
            KESTRA::RFW::SLineBreakInfo breaks[64];
            // Laid out and built as strips, then again with the file's
            // kerning pairs read (indices and counts from the records).
            for (const bool kern : {false, true})
            {
                font.m_Kern = kern;
                KESTRA::RFW::RenderInfo request = info;
                sum += font.GetFormatInfo(request, breaks, 64);
                PRIMITIVE_BUILDER strips;
                strips.Begin(KESTRA::RFW::cVrelFont::kFormatText, 0, PBT_STATIC);
                sum += font.ConstructPrimitives(strips, request, false);
                (void)strips.End();
            }
            sum += static_cast<u32>(font.GetFontHeight());
            font.UnLoad();
            EngineTextureManager::GarbageCollect();
        }
    }
    if (StartFontManagers())
    {
        // Init marks the image and writes its palette ramp into the file.
        [[maybe_unused]] static const bool s_bInstalled = (KESTRA::RFW::InstallFontGraphics(), true);
        std::vector<u8> copy = file;
        KESTRA::alt::Font alt;
        if (alt.Init("Fonts\\fuzz.ttf", copy.data(), static_cast<u32>(copy.size())) != 0)
        {
            KESTRA::alt::CHARACTER c;
            sum += alt.GetUniCharacter('A', c) ? c.width : 0u;
            alt.DeInit();
            EngineTextureManager::GarbageCollect();
        }
    }
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
