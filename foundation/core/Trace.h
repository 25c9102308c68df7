// The host trace: one line on stderr per traced event, for checking the order of
// start-up, module calls and message dispatch from outside the program.
//
// Off by default; the host setting TENURA_TRACE switches channels on, as a comma
// list of channel names ("modules,messages,services,streams,names,scripts,
// uiruntime,entities,flow,hybrids,flash,world,ui,input,gx,sound,profile,game") or "all". The setting is read
// once, on the first question. Lines look like "trace messages: iMsgRunningTick -> EventManager". Main thread
// only (the line writer itself is safe from any thread). A disabled channel costs one load and one test.
#pragma once

#include "platform/os/OSTypes.h"

namespace Trace
{

enum Channel : u32
{
    kModules = 1u << 0,   // module registration, list order and module calls
    kMessages = 1u << 1,  // message dispatch, one line per handler called
    kServices = 1u << 2,  // service creation with its allocation name
    kStreams = 1u << 3,   // stream load requests
    kNames = 1u << 4,     // reflection look-up misses and refused enumerator names
    kScripts = 1u << 5,   // compiled scripts stopped by the machine's limits
    kUiRuntime = 1u << 6, // UI movie runtime reports (limits reached, host faults)
    kEntities = 1u << 7,  // ignored payload reads, dispatch-depth hits, duplicate entity names
    kFlow = 1u << 8,      // game-flow waits that last past their threshold, refused game set-ups
    kHybrids = 1u << 9,   // placed objects created, linked, deferred, destroyed or refused
    kFlash = 1u << 10,    // flash commits, abandons and refused names; save requests refused
    kWorld = 1u << 11,    // the 3-D world's data: refused model blocks and levels, model preparation
    kUi = 1u << 12,       // the UI host: the runtime's prints, refused unit sets and movie names
    kInput = 1u << 13,    // the remotes: connections, attachments, formats, pointer modes, button words
    kGx = 1u << 14,       // refused graphics commands (the graphics stand-in reads the word itself)
    kSound = 1u << 15,    // refused banks and packages, the output chosen (read by the sound stand-in)
    kProfile = 1u << 16,  // refused profile save bodies: the field and its offset
    kGame = 1u << 17,     // the board game as its scene is told it: dice, moves, messages, screens
    kAll = kModules | kMessages | kServices | kStreams | kNames | kScripts | kUiRuntime | kEntities | kFlow |
           kHybrids | kFlash | kWorld | kUi | kInput | kGx | kSound | kProfile | kGame,
};

namespace detail
{
inline constexpr u32 kUnread = 1u << 31;
inline u32 s_Channels = kUnread;
u32 ReadChannels();
} // namespace detail

// True when the channel is on.
inline bool Enabled(Channel channel)
{
    u32 channels = detail::s_Channels;
    if (channels & detail::kUnread)
    {
        channels = detail::ReadChannels();
    }
    return (channels & channel) != 0;
}

// Parses a channel list as TENURA_TRACE gives it ("modules,messages", "all");
// unknown names are ignored. The second form also writes the unknown words,
// quoted and cut to fit, into unknown (empty when there are none). Reading the
// setting reports its unknown words in one line on stderr.
u32 ParseChannels(const char* list);
u32 ParseChannels(const char* list, char* unknown, u32 unknownSize);

// The channel's name as used in the setting and in the lines.
const char* ChannelName(Channel channel);

// Writes "trace <channel>: <text>\n" when the channel is on.
void Line(Channel channel, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Tests: replace the channel set (and so the setting), and catch the lines
// (text without the "trace <channel>: " prefix and the newline) instead of
// writing them. A null sink writes to stderr again.
using Sink = void (*)(Channel channel, const char* text, void* context);
void SetChannels(u32 channels);
void SetSink(Sink sink, void* context);

} // namespace Trace
