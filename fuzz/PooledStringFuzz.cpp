// Drives the pooled string, the small string and the path-name helper with
// arbitrary names and paths (they come from data files and scripts), checked
// against std::string: the text, its length, a capacity that always holds the
// terminator, and texts given from inside the string's own buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/memory/String.h"
#include "foundation/services/SmallString.h"
#include "fuzz/FuzzCheck.h"

namespace
{

using PELK::Common::String;

// The input picks one of three drivers: pooled string, small string or path trimmer. Each string
// driver runs a loop of operations, applies every one to the real object and to a std::string
// model, and compares the two before the next, so a failure shows at the operation that caused it.
// Object and model live through the loop, so an operation meets whatever text its predecessors
// left. The trimmer makes a single call and compares it with a name worked out here.
std::string Text(FuzzedDataProvider& in)
{
    std::string s = in.ConsumeRandomLengthString(in.ConsumeBool() ? 24 : 400);
    // c_str() callers stop at the first zero byte while std::string counts on: "ab\0cd" would be 2
    // characters to one side and 5 to the other.
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Where the extension of the model's file name starts (its length when none).
std::size_t ModelExtension(const std::string& s)
{
    std::size_t name = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        // Dots in folder names must not count: in "a.b/c.d" the name starts at 4, so the extension
        // is found at 5.
        if (IsSeparator(s[i]))
        {
            name = i + 1;
        }
    }
    for (std::size_t i = name; i < s.size(); ++i)
    {
        if (s[i] != '.')
        {
            continue;
        }
        // Dots are skipped in pairs, so "a..b" has no extension and gives its length 4, while in
        // "a...b" the third dot is left over and gives 3.
        if (i + 1 < s.size() && s[i + 1] == '.')
        {
            ++i;
            continue;
        }
        // The first single dot wins, not the last: "a.b.c" gives 1, and so does "a." with nothing
        // after the dot.
        return i;
    }
    return s.size();
}

void Same(const String& s, const std::string& model)
{
    FUZZ_CHECK(s.length() == model.size());
    FUZZ_CHECK(std::strlen(s.c_str()) == model.size() && model == s.c_str());
    // Strictly greater leaves room for the terminator: 5 characters need a capacity of at least 6.
    FUZZ_CHECK(model.empty() || s.capacity() > model.size());
}

void FuzzString(FuzzedDataProvider& in)
{
    String s;
    std::string model;
    for (int op = 0; op < 40 && in.remaining_bytes() > 0; ++op)
    {
        // Appending a text to itself doubles it: past a few kilobytes a string
        // only shrinks or starts again.
        int kind = in.ConsumeIntegralInRange<int>(0, 10);
        if (model.size() > 4096 && (kind == 1 || kind == 2 || kind == 3 || kind == 5))
        {
            kind = 0;
        }
        switch (kind)
        {
        case 0:
        {
            const std::string t = Text(in);
            s.assign(t.c_str());
            model = t;
            break;
        }
        case 1:
        {
            const std::string t = Text(in);
            s.append(t.c_str());
            model += t;
            break;
        }
        case 2:
        {
            // A text inside the string's own buffer: its tail.
            const std::size_t from = in.ConsumeIntegralInRange<std::size_t>(0, model.size());
            // from may equal the length, which points at the terminator: assign must then empty
            // the string and append must leave it as it was.
            if (in.ConsumeBool())
            {
                s.assign(s.c_str() + from);
                model = model.substr(from);
            }
            else
            {
                // The first appended character lands on the terminator that ends the source, so
                // the end must be known before copying: "hello" from 2 becomes "hellollo".
                s.append(s.c_str() + from);
                model += model.substr(from);
            }
            break;
        }
        case 3:
        {
            const std::string t = Text(in);
            const u32 pos = in.ConsumeIntegralInRange<u32>(0, static_cast<u32>(t.size()));
            const u32 n = in.ConsumeIntegralInRange<u32>(0, static_cast<u32>(t.size()) - pos);
            if (in.ConsumeBool())
            {
                s.assign(t.c_str(), pos, n);
                model = t.substr(pos, n);
            }
            else
            {
                s.append(t.c_str(), pos, n);
                model += t.substr(pos, n);
            }
            break;
        }
        case 4:
        {
            const u32 n = in.ConsumeIntegralInRange<u32>(0, 600);
            // A zero fill is left out because it would put terminators inside the text, and strlen
            // would no longer match the length.
            const char c = static_cast<char>(in.ConsumeIntegralInRange<int>(1, 255));
            s.resize(n, c);
            model.resize(n, c);
            break;
        }
        case 5:
        {
            const std::string pattern = Text(in);
            const std::string subst = Text(in);
            s.replace(pattern.c_str(), subst.c_str());
            // An empty pattern leaves the text alone. The model needs the test too: find would hit
            // at the same place forever, since at would not advance.
            if (!pattern.empty() && !model.empty())
            {
                std::string out;
                std::size_t at = 0;
                // Hits go left to right without overlap, and substituted text is not searched
                // again: "aa" to "a" turns "aaaa" into "aa".
                for (std::size_t hit; (hit = model.find(pattern, at)) != std::string::npos;
                     at = hit + pattern.size())
                {
                    out += model.substr(at, hit - at) + subst;
                }
                model = out + model.substr(at);
            }
            break;
        }
        case 6:
        {
            const std::size_t dot = ModelExtension(model);
            FUZZ_CHECK(s.strip_extension() == (dot != model.size()));
            model.resize(dot);
            break;
        }
        case 7:
        {
            const std::string ext = Text(in);
            s.set_extension(ext.c_str());
            // No dot is supplied for the caller: "a.b" given "c" becomes "ac".
            model.resize(ModelExtension(model));
            model += ext;
            break;
        }
        case 8:
        {
            const char* ext = s.get_extension();
            // Compared by address: a text without an extension yields a pointer to its terminator,
            // while null stands for an empty text.
            FUZZ_CHECK(model.empty() ? ext == nullptr : ext == s.c_str() + ModelExtension(model));
            const std::string pattern = Text(in);
            const char* hit = s.find(pattern.c_str());
            const std::size_t at = model.find(pattern);
            // std::string finds an empty pattern at 0, but the pooled string must answer null for
            // it, hence the separate case.
            FUZZ_CHECK(pattern.empty() || model.empty()
                           ? hit == nullptr
                           : (at == std::string::npos ? hit == nullptr : hit == s.c_str() + at));
            break;
        }
        case 9:
        {
            const std::string t = Text(in);
            const int n = in.ConsumeIntegralInRange<int>(-5, 5);
            const int written = s.format("%s|%d", t.c_str(), n);
            model = t + "|" + std::to_string(n);
            FUZZ_CHECK(written == static_cast<int>(model.size()));
            break;
        }
        default:
        {
            String copy(s);
            Same(copy, model);
            s.downcase();
            std::transform(model.begin(), model.end(), model.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
            copy = s;
            Same(copy, model);
            break;
        }
        }
        Same(s, model);
    }
}

void FuzzSmallString(FuzzedDataProvider& in)
{
    SmallString s;
    std::string model;
    // The text a static string refers to. Each new text is a new block made
    // while the old one lives: assigning the current text's address again
    // changes nothing, even when the bytes there have changed.
    std::unique_ptr<std::string> held = std::make_unique<std::string>();
    for (int op = 0; op < 24 && in.remaining_bytes() > 0; ++op)
    {
        if (in.ConsumeBool() && s.size() != 0)
        {
            // From inside its own text, as a copy or as a reference.
            const std::size_t from = in.ConsumeIntegralInRange<std::size_t>(0, s.size());
            const bool dynamic = in.ConsumeBool();
            model = model.substr(from);
            s.assign(s.c_str() + from, dynamic ? SmallString::STRING_DYNAMIC : SmallString::STRING_STATIC);
        }
        else
        {
            auto next = std::make_unique<std::string>(Text(in));
            const bool dynamic = in.ConsumeBool();
            s.assign(next->c_str(), dynamic ? SmallString::STRING_DYNAMIC : SmallString::STRING_STATIC);
            model = *next;
            if (dynamic)
            {
                next->assign(next->size(), 'x'); // the copy must not follow the original
            }
            // The old block is freed here, once s has left it; a static string would otherwise
            // refer to freed memory.
            held = std::move(next);
        }
        FUZZ_CHECK(s.size() == model.size() && model == s.c_str());
    }
}

void FuzzTrimName(FuzzedDataProvider& in)
{
    const std::string path = Text(in);
    // The 8 extra bytes are a guard: they must still hold the fill after the call, whatever the
    // path's length.
    char out[PELK::Common::kTrimmedNameSize + 8];
    std::memset(out, 0x5A, sizeof out);
    FUZZ_CHECK(PELK::Common::TrimNameFromPath(path.c_str(), out) == out);
    std::size_t start = 0;
    // Starting at 1 means a leading separator stays in the name: "/abc" gives "/abc", while "/a/b"
    // gives "b".
    for (std::size_t i = 1; i < path.size(); ++i)
    {
        if (IsSeparator(path[i]))
        {
            start = i + 1;
        }
    }
    std::string name = path.substr(start);
    // With no dot find gives npos, the largest value, so min falls back to the size limit, which
    // keeps one byte for the terminator. "dir/a.b.c" gives "a".
    name = name.substr(0, std::min<std::size_t>(name.find('.'), PELK::Common::kTrimmedNameSize - 1));
    FUZZ_CHECK(name == out);
    FUZZ_CHECK(std::all_of(out + PELK::Common::kTrimmedNameSize, out + sizeof out,
                           [](char c) { return c == 0x5A; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 2))
    {
    case 0:
        FuzzString(in);
        break;
    case 1:
        FuzzSmallString(in);
        break;
    default:
        FuzzTrimName(in);
        break;
    }
    return 0;
}
