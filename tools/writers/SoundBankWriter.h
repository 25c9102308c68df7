// Sound banks ("SBNK") and sound file packages ("SPKG") of the sound engine,
// from records or from a readable text, for tests, fuzz seeds, fixture discs
// and hand-made sound.
//
// Ids are the engine's ids of the names. Vorbis data is encoded with a fixed
// stream serial, so the same text gives the same bytes.
//
// The text, one statement a line ('#' starts a comment):
//   bank NAME
//   package FILE                  packaged sounds go into FILE (next to OUT)
//   bus NAME [parent BUS] [volume V]
//   sound NAME SOURCE [rate HZ] [channels N] [volume V] [bus BUS] [radius R]
//                     [loop] [packaged]
//     SOURCE: tone HZ seconds S | wav FILE | silence seconds S
//   switch NAME group GROUP [default SOUND] [STATE=SOUND ...]
//   parameter NAME [bus BUS] [default V] VALUE=GAIN ...
//   event NAME ACTION [; ACTION ...]
//     ACTION: [delay MS] play TARGET | stop SOUND | stopall |
//             switch GROUP=STATE | param NAME=VALUE
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/os/OSTypes.h"

namespace SoundBankWriter
{

enum Source : u8
{
    kSilence = 0,
    kVorbisInBank = 1,
    kVorbisInPackage = 2,
};

struct Sound
{
    std::string name;
    Source source = kSilence;
    u32 channels = 1;
    bool loop = false;
    u32 rate = 48000;
    u32 length = 0; // frames
    f32 volume = 1.0f;
    std::string bus;
    f32 radius = 0.0f;
    std::vector<u8> vorbis; // kVorbisInBank: the stream; kVorbisInPackage: the package file's bytes
};

enum ActionKind : u8
{
    kPlay = 1,
    kStop = 2,
    kStopAll = 3,
    kSetSwitch = 4,
    kSetParameter = 5,
};

struct Action
{
    ActionKind kind = kPlay;
    u32 delayMs = 0;
    std::string target; // sound, switch container, switch group or parameter
    std::string state;
    f32 value = 0.0f;
};

struct Event
{
    std::string name;
    std::vector<Action> actions;
};

struct Switch
{
    std::string name;
    std::string group;
    std::string defaultSound;
    std::vector<std::pair<std::string, std::string>> entries; // state, sound
};

struct Parameter
{
    std::string name;
    std::string bus;
    f32 defaultValue = 0.0f;
    std::vector<std::pair<f32, f32>> points; // value, gain
};

struct Bus
{
    std::string name;
    std::string parent;
    f32 volume = 1.0f;
};

struct BankSpec
{
    std::string name;
    std::vector<Sound> sounds;
    std::vector<Event> events;
    std::vector<Switch> switches;
    std::vector<Parameter> parameters;
    std::vector<Bus> buses;
    std::string packageFile; // where the packaged sounds go
};

[[nodiscard]] u32 Id(const std::string& name);
// The bank image; the packaged sounds are referred to by the id of their name.
[[nodiscard]] std::vector<u8> WriteBank(const BankSpec& bank);
// The package of the bank's packaged sounds (each file named after its sound).
[[nodiscard]] std::vector<u8> WritePackage(const BankSpec& bank);
[[nodiscard]] std::vector<u8> WritePackage(const std::vector<std::pair<std::string, std::vector<u8>>>& files);

// A sine tone, 16-bit interleaved.
[[nodiscard]] std::vector<s16> Tone(f32 hz, u32 frames, u32 rate, u32 channels, f32 amplitude);
// A Vorbis stream of the samples (quality 0.4); empty when the encoder refuses.
[[nodiscard]] std::vector<u8> EncodeVorbis(const std::vector<s16>& interleaved, u32 channels, u32 rate);
// A Vorbis sound of a tone.
[[nodiscard]] Sound ToneSound(const std::string& name, f32 hz, f32 seconds, u32 rate, u32 channels);

// Reads the text; files (WAV) relative to folder. False with "line N: ...".
[[nodiscard]] bool ParseText(const std::string& text, const std::string& folder, BankSpec* bank,
                             std::string* error);

} // namespace SoundBankWriter
