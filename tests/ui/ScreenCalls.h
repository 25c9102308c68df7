// The movie calls a screen made, read back from the scene-log lines a test
// recorded ("kyv <screen> <function> <arguments>").
#pragma once

#include <string>
#include <vector>

#include "platform/os/OSTypes.h"
#include "ui/MoneyText.h"

namespace UiTest
{

// The screen's calls whose text starts with start, without the screen's
// prefix, in order.
inline std::vector<std::string> ScreenCalls(const std::vector<std::string>& lines, s32 screen,
                                            const std::string& start = "")
{
    const std::string prefix = "kyv " + std::to_string(screen) + " ";
    std::vector<std::string> calls;
    for (const std::string& line : lines)
        if (line.rfind(prefix + start, 0) == 0)
            calls.push_back(line.substr(prefix.size()));
    return calls;
}

// Whether the screen made exactly this call.
inline bool ScreenCalled(const std::vector<std::string>& lines, s32 screen, const std::string& call)
{
    for (const std::string& c : ScreenCalls(lines, screen))
        if (c == call)
            return true;
    return false;
}

// A money text as a call's line shows it (the money texts are ASCII).
inline std::string Money(s64 amount)
{
    const Entities::MoneyText money = Entities::FormatMoney(amount);
    std::string text;
    for (const char16_t* c = money.text; *c != 0; ++c)
        text += static_cast<char>(*c);
    return text;
}

} // namespace UiTest
