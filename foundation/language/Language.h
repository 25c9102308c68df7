// The game's current language, held as a language code text ("EN-GB",
// "FR-FR" ...), and the display name of each language in that language.
//
// Every code is a constant text reached through a named pointer (gpEnglish
// ...); codes may be compared by content or by the pointer's identity. The
// current language is a copy in cLanguage, so it is compared by content.
// Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace KESTRA::Modules
{

extern const char* const gpEnglish;
extern const char* const gpEnglishUS;
extern const char* const gpFrench;
extern const char* const gpFrenchCanadian;
extern const char* const gpSpanish;
extern const char* const gpSpanishMexico;
extern const char* const gpGerman;
extern const char* const gpItalian;
extern const char* const gpDutch;
extern const char* const gpSwedish;
extern const char* const gpNorwegian;
extern const char* const gpDanish;
extern const char* const gpFinnish;
extern const char* const gpGreek;
extern const char* const gpChineseSimplified;
extern const char* const gpChineseTraditional;
extern const char* const gpCzech;
extern const char* const gpPolish;
extern const char* const gpHungarian;
extern const char* const gpKorean;
extern const char* const gpJapanese;
extern const char* const gpThai;
extern const char* const gpPortugueseBrazilan;
extern const char* const gpPortuguesePortugal;
extern const char* const gpRussian;

class cLanguage
{
public:
    static constexpr u32 kCodeSize = 64;
    static constexpr u32 kMaxNames = 32;

    struct sLocalisedName
    {
        const char* mpCode;
        const char16_t* mpName;
    };

    char sLanguage[kCodeSize] = {};
    sLocalisedName m_LanguageNameMap[kMaxNames] = {}; // code -> display name
    u32 m_LanguageNameCount = 0;
    char* m_CommandLineLanguage = nullptr;
    bool m_bCommandLineLanguage = false;

    // Current code "EN-GB", the display names of every known code, no
    // command-line override.
    void Initialise();
    // Ignores a null code and codes of 63 characters or more.
    void Set(const char* code);
    // The current code (after the command-line override, which nothing sets).
    [[nodiscard]] const char* Get();
    // The display name of a code, or null for a code not in the map.
    [[nodiscard]] const char16_t* LocalisedName(const char* code) const;
};

} // namespace KESTRA::Modules
