/*
 * Splits a byte buffer into lines and parses each into a TfoLine that is handed to a callback.
 * ReadTfoLines does the splitting, counting and tracing, while ParseTfoLine judges a single line;
 * a malformed line costs only itself, since reading goes on behind it. The TfoLine lives on the
 * stack for one turn of the loop, so a callback that keeps the data must copy it.
 */
#include "game/world/TextureInfoFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/core/Trace.h"

namespace Mirel::Kyv
{
namespace
{

constexpr u32 kTfoNumbers = 6;

bool IsBlank(char c)
{
    // A carriage return counts as blank, so lines ended by CR LF parse like those ended by LF.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The line's name and six numbers; false when it does not hold them.
bool ParseTfoLine(const std::string& text, TfoLine& line)
{
    size_t at = 0;
    auto token = [&]() -> std::string
    {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        const size_t start = at;
        while (at < text.size() && !IsBlank(text[at]))
            ++at;
        return text.substr(start, at - start);
    };
    const std::string name = token();
    if (name.empty() || name.size() > kMaxTfoName)
        return false;
    std::memcpy(line.name, name.c_str(), name.size() + 1);
    if (name[0] == '~')
        return true;
    s32 numbers[kTfoNumbers] = {};
    for (s32& number : numbers)
    {
        const std::string word = token();
        if (word.empty())
            return false;
        // strtoll sets errno on overflow but does not clear it, so an old error would refuse a
        // good number.
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(word.c_str(), &end, 10);
        // The end test refuses words such as 12px or 1.5, which strtoll reads in part.
        if (errno != 0 || *end != 0 || value < INT_MIN || value > INT_MAX)
            return false;
        number = static_cast<s32>(value);
    }
    // Red 255, green 128 and blue 0 give 0xFF8000; the sixth number must parse but is not stored.
    const s32 red = numbers[2];
    const u32 r = red < 0 ? 0u : static_cast<u32>(red) & 0xFFu;
    const u32 g = red < 0 ? 0u : static_cast<u32>(numbers[3]) & 0xFFu;
    const u32 b = red < 0 ? 0u : static_cast<u32>(numbers[4]) & 0xFFu;
    line.info =
        KyvTextureInfo{static_cast<u16>(numbers[0]), static_cast<u16>(numbers[1]), (r << 16) | (g << 8) | b};
    return true;
}

} // namespace

u32 ReadTfoLines(std::span<const u8> bytes, void (*each)(const TfoLine& line, void* context), void* context)
{
    u32 skipped = 0;
    size_t at = 0;
    u32 number = 0;
    while (at < bytes.size())
    {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        ++number;
        const size_t length = end - at;
        std::string text;
        bool ok = length <= kMaxTfoLine;
        if (ok)
        {
            text.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
            // A NUL ends the text there, as it would a C string.
            text.resize(std::strlen(text.c_str()));
        }
        at = end + 1;
        bool blank = true;
        for (char c : text)
            blank = blank && IsBlank(c);
        // An overlong line leaves text empty and so looks blank; testing ok first sends it to the
        // skip count.
        if (ok && blank)
            continue;
        TfoLine line;
        if (ok && ParseTfoLine(text, line))
        {
            if (line.name[0] == '~')
                break;
            each(line, context);
            continue;
        }
        ++skipped;
        Trace::Line(Trace::kUi, "texture information line %u skipped (a name and six numbers expected)",
                    static_cast<unsigned>(number));
    }
    return skipped;
}

} // namespace Mirel::Kyv
