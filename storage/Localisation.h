// The save messages' texts: the save library asks for a message by its id and
// gets the game's localised text of the text id the table gives it, cut to
// 1,023 characters, or the placeholder "VMC" when the game has no text. The
// text is built in the table's own buffer, which the next request overwrites
// (the library copies it at once). An id the table does not know is added with
// an empty text id on first use.
//
// The hook runs on the save library's task thread; the table keeps its own
// lock. The texts come through the interface's text service.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "foundation/core/Singleton.h"

namespace KESTRA::MEMCARD
{

extern const char16_t pPlaceholderString[];

class Localisation final : public BasicSingleton<Localisation>
{
public:
    static constexpr int kMessageLength = 1024; // terminator included

    Localisation();
    Localisation(const Localisation&) = delete;
    Localisation& operator=(const Localisation&) = delete;

    // The text of the message id (see above).
    const char16_t* GetStr(int messageId);
    // The text id of the message id, or null when the table has no entry.
    [[nodiscard]] const char* FindTextId(int messageId) const;

private:
    mutable std::mutex m_Lock;
    std::map<int, std::string> m_StringIdToNameMap;
    char16_t m_MessageAligned[kMessageLength] = {};
};

// The message-text hook: the table's text, or the placeholder without a table.
const char16_t* xPlatformLocaleGetStrCallback(int messageId);

} // namespace KESTRA::MEMCARD

namespace NStorage
{
// The hook the save library is given.
const char16_t* PlatformLocaleGetStrCallback(int messageId);
} // namespace NStorage
