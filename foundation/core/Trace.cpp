/*
 * Turns the host setting into a set of channel bits and writes a formatted line for each event
 * whose channel is on. The first Enabled call finds the unread mark and goes through ReadChannels,
 * which stores the parsed set; later calls test the stored bits. Line hands its text to the sink,
 * or to OSReport when none is set.
 */
#include "foundation/core/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/os/OS.h"
#include "platform/os/OSHost.h"

namespace Trace
{
namespace
{
Sink s_Sink = nullptr;
void* s_SinkContext = nullptr;

struct NamedChannel
{
    const char* name;
    Channel channel;
};

// Read in both directions, word to bit in ParseChannels and bit to word in ChannelName; a channel
// left out here would have no word and print as "trace".
constexpr NamedChannel kChannelNames[] = {
    {"modules", kModules},
    {"messages", kMessages},
    {"services", kServices},
    {"streams", kStreams},
    {"names", kNames},
    {"scripts", kScripts},
    {"uiruntime", kUiRuntime},
    {"entities", kEntities},
    {"flow", kFlow},
    {"hybrids", kHybrids},
    {"flash", kFlash},
    {"world", kWorld},
    {"ui", kUi},
    {"input", kInput},
    {"gx", kGx},
    {"sound", kSound},
    {"profile", kProfile},
    {"game", kGame},
};
} // namespace

u32 detail::ReadChannels()
{
    char unknown[128] = {};
    // Storing the parsed set also clears kUnread, which no channel bit overlaps, so the setting is
    // not read again.
    s_Channels = ParseChannels(OSGetHostSetting("TENURA_TRACE"), unknown, sizeof(unknown));
    if (unknown[0] != '\0')
    {
        // One line for the setting, whatever it held; the program goes on.
        char words[160] = {};
        for (const NamedChannel& named : kChannelNames)
        {
            // The names with their separators take 141 characters, which leaves 18 for further
            // channels.
            const std::size_t used = std::strlen(words);
            std::snprintf(words + used, sizeof(words) - used, "%s, ", named.name);
        }
        std::fprintf(stderr, "TENURA_TRACE: unknown %s %s ignored; the words are %sand all\n",
                     std::strchr(unknown, ',') != nullptr ? "words" : "word", OSHostShownValue(unknown).text,
                     words);
    }
    return s_Channels;
}

u32 ParseChannels(const char* list)
{
    return ParseChannels(list, nullptr, 0);
}

u32 ParseChannels(const char* list, char* unknown, u32 unknownSize)
{
    u32 channels = 0;
    if (unknown != nullptr && unknownSize > 0)
    {
        unknown[0] = '\0';
    }
    if (list == nullptr)
    {
        return 0;
    }
    std::size_t length = 0;
    for (const char* start = list; (start = OSHostNextWord(start, &length)) != nullptr; start += length)
    {
        if (length == 3 && std::strncmp(start, "all", 3) == 0)
        {
            channels |= kAll;
            continue;
        }
        bool known = false;
        for (const NamedChannel& named : kChannelNames)
        {
            // The lengths must match first: comparing two characters alone would let "ui" switch
            // on "uiruntime" as well.
            if (std::strlen(named.name) == length && std::strncmp(start, named.name, length) == 0)
            {
                channels |= named.channel;
                known = true;
            }
        }
        if (!known && unknown != nullptr && unknownSize > 0)
        {
            // "a", "b": the list of words, cut to fit.
            const std::size_t used = std::strlen(unknown);
            // used stays below unknownSize, so the size passed is at least 1 and a full buffer
            // simply drops further words.
            std::snprintf(unknown + used, unknownSize - used, "%s\"%.*s\"", used == 0 ? "" : ", ",
                          static_cast<int>(length), start);
        }
    }
    return channels;
}

const char* ChannelName(Channel channel)
{
    for (const NamedChannel& named : kChannelNames)
    {
        if (named.channel == channel)
        {
            return named.name;
        }
    }
    return "trace";
}

void Line(Channel channel, const char* fmt, ...)
{
    if (!Enabled(channel))
    {
        return;
    }
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    if (s_Sink != nullptr)
    {
        s_Sink(channel, text, s_SinkContext);
        return;
    }
    OSReport("trace %s: %s\n", ChannelName(channel), text);
}

void SetChannels(u32 channels)
{
    // The mask also clears kUnread, so a set given here is not replaced by a later read of the
    // setting.
    detail::s_Channels = channels & kAll;
}

void SetSink(Sink sink, void* context)
{
    s_Sink = sink;
    s_SinkContext = context;
}

} // namespace Trace
