// Text with markup over untrusted bytes (string tables, UI movies): the bytes
// as 16-bit characters, terminated just after them, laid out by the built-in
// font at a width and alignment the first bytes choose. No walk may read past
// the terminator.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FontLayoutSupport.h"
#include "text/fonts/ConsoleFont.h"
#include "text/fonts/VrelFont.h"

namespace
{

KESTRA::RFW::cVrelFont* Font()
{
    static std::vector<u8> s_File(ConsoleFontFile(), ConsoleFontFile() + kConsoleFontSize);
    static KESTRA::RFW::cVrelFont* const s_pFont = []
    {
        auto* font = new KESTRA::RFW::cVrelFont;
        if (!StartFontManagers() || !font->Load("ConsoleFont", s_File.data(), kConsoleFontSize, "FE"))
        {
            delete font;
            return static_cast<KESTRA::RFW::cVrelFont*>(nullptr);
        }
        return font;
    }();
    return s_pFont;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KESTRA::RFW::cVrelFont* font = Font();
    if (font == nullptr || size < 2 || size > 4096)
    {
        return 0;
    }
    std::vector<u16> text;
    for (size_t i = 2; i + 1 < size; i += 2)
    {
        const u16 c = static_cast<u16>(data[i] | data[i + 1] << 8);
        if (c == 0)
        {
            break;
        }
        text.push_back(c);
    }
    text.push_back(0);
    KESTRA::RFW::RenderInfo info;
    info.str = text.data();
    info.cliprect = {0.0f, 0.0f, static_cast<f32>(data[0]), 448.0f};
    info.justification = data[1] % 3;
    info.xScale = 1.0f + static_cast<f32>(data[1] >> 4) / 4.0f;
    KESTRA::RFW::SLineBreakInfo breaks[8];
    const u32 end = font->GetFormatInfo(info, breaks, 8);
    return end < text.size() ? 0 : 1;
}
