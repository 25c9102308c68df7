// Message templates and parameters from arbitrary bytes, into small buffers:
// the first byte is the output size (0-63), the second the parameter count
// (0-11); then per parameter a kind byte (text, number, money), a format byte
// and four value bytes, and the rest as the template's 16-bit units (texts
// are the template's own units from an offset). Nothing may be written past
// the size, and a success must end within it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rules/state/Locale.h"

using namespace Tenz::Locale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const u32 outSize = data[0] % 64;
    const u32 count = data[1] % 12;
    size_t pos = 2;
    const CountryFormatting* countries[] = {&g_EN_US_CountryFormatting, &g_NL_NL_CountryFormatting,
                                            &g_FR_FR_CountryFormatting, &g_DE_DE_CountryFormatting,
                                            &g_ES_MX_CountryFormatting, &g_SV_SE_CountryFormatting};
    struct Raw
    {
        u8 kind, format;
        s32 value;
    };
    std::vector<Raw> raws;
    for (u32 i = 0; i < count && pos + 6 <= size; ++i, pos += 6)
        raws.push_back(
            {data[pos], data[pos + 1],
             static_cast<s32>(static_cast<u32>(data[pos + 2]) << 24 | static_cast<u32>(data[pos + 3]) << 16 |
                              static_cast<u32>(data[pos + 4]) << 8 | data[pos + 5])});
    std::vector<char16_t> units;
    for (; pos + 2 <= size; pos += 2)
        units.push_back(static_cast<char16_t>(data[pos] << 8 | data[pos + 1]));
    units.push_back(0);
    std::vector<Param> params;
    for (const Raw& r : raws)
    {
        const CountryFormatting& country = *countries[r.format % 6];
        const INumberFormat* number =
            (r.format & 0x80) != 0 ? static_cast<const INumberFormat*>(country.m_pCompressedNumberFormat)
                                   : country.m_pNormalNumberFormat;
        switch (r.kind % 3)
        {
        case 0:
            params.push_back(StringParam(units.data() + static_cast<u32>(r.value) % units.size()));
            break;
        case 1:
            params.push_back(IntParam(r.value, number));
            break;
        default:
            params.push_back(
                MoneyParam(r.value, country.m_pCurrencyFormat, &g_TenuraDollars_CurrencySymbol, number));
            break;
        }
    }
    constexpr char16_t kGuard = 0xFEED;
    std::vector<char16_t> out(outSize + 8, kGuard);
    const bool ok = Format(out.data(), outSize, units.data(), std::span<const Param>(params));
    for (u32 i = outSize; i < out.size(); ++i)
        if (out[i] != kGuard)
            std::abort();
    if (ok)
    {
        bool ended = false;
        for (u32 i = 0; i < outSize && !ended; ++i)
            ended = out[i] == 0;
        if (!ended)
            std::abort();
    }
    return 0;
}
