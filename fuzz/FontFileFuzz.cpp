// The bitmap font file reader over untrusted bytes: an opened file has every
// record, kerning pair and palette entry read and every character looked up.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shadercore/fonts/FontFile.h"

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
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
