/*
 * Turns the console's language setting into a language code by table lookup, with the TV format
 * choosing between the two English entries.
 */
#include "foundation/text/SystemLanguage.h"

#include "foundation/text/Language.h"
#include "platform/sc/SC.h"

namespace KESTRA::System
{
namespace
{
constexpr u32 kPALEnglish = 10;
constexpr u32 kUnknown = 11;
} // namespace

const char* const gpSystemLanguages[kSystemLanguageCount] = {
    Modules::gpJapanese, Modules::gpEnglishUS,         Modules::gpGerman,
    Modules::gpFrench,   Modules::gpSpanish,           Modules::gpItalian,
    Modules::gpDutch,    Modules::gpChineseSimplified, Modules::gpChineseTraditional,
    Modules::gpKorean,   Modules::gpEnglish,           nullptr,
};

const char* GetLanguageCode()
{
    const u32 language = SCGetLanguage();
    if (language == SC_LANG_ENGLISH)
    {
        return gpSystemLanguages[VIGetTvFormat() == VI_NTSC ? u32{SC_LANG_ENGLISH} : kPALEnglish];
    }
    // Settings past Korean go to the null entry, so callers must handle null. Unclamped, a raw 10
    // would pick the second English entry.
    return gpSystemLanguages[language <= u32{SC_LANG_KOREAN} ? language : kUnknown];
}

} // namespace KESTRA::System
