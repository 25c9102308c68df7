// The heads-up display's popups as a test installs their side: each popup as
// "TEXT-ID p1|p2|... Ns", its parameters filled into "%1|%2|...". Installed for
// the recorder's life.
#pragma once

#include <string>
#include <vector>

#include "rules/clients/HudPopups.h"

namespace ClientTest
{

class HudPopupsRecorder
{
public:
    HudPopupsRecorder()
    {
        s_pCurrent = this;
        Tenz::HudPopups::Install(&Record);
    }
    ~HudPopupsRecorder()
    {
        Tenz::HudPopups::Install(nullptr);
        s_pCurrent = nullptr;
    }
    HudPopupsRecorder(const HudPopupsRecorder&) = delete;
    HudPopupsRecorder& operator=(const HudPopupsRecorder&) = delete;

    std::vector<std::string> popups;

private:
    static void Record(const char* textId, std::span<const Tenz::Locale::Param> params, u32 seconds)
    {
        std::u16string format;
        for (size_t i = 0; i < params.size(); ++i)
            format += (i == 0 ? u"%" : u"|%") + std::u16string(1, static_cast<char16_t>(u'1' + i));
        char16_t text[256] = {};
        std::string line = std::string(textId) + " ";
        if (Tenz::Locale::Format(text, 256, format.c_str(), params))
            for (const char16_t* c = text; *c != 0; ++c)
                line += *c < 0x80 ? static_cast<char>(*c) : '?';
        else
            line += "(unformatted)";
        s_pCurrent->popups.push_back(line + " " + std::to_string(seconds) + "s");
    }

    static inline HudPopupsRecorder* s_pCurrent = nullptr;
};

} // namespace ClientTest
