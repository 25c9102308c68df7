// The console's sound engine: banks of sounds and events, game objects with
// positions, one listener, switches, parameters, and a mixer that plays it all
// to the host's audio device.
//
// Start-up runs in steps, each of which needs the one before: the memory
// manager (with the caller's allocation hooks), the stream manager, the
// streaming device, the engine itself and the music engine; then the file
// locations, the codec and the silence source. Every call made before the
// engine is started fails (posts answer playing id 0) and nothing is faked:
// an event no loaded bank holds answers 0 as well.
//
// Ids are the FNV-1a 32-bit hash of the lower-cased name (never 0: a hash of 0
// becomes 1). Playing ids count up from 1.
//
// Time: SNDRenderAudio (once a simulation step, from the main thread) mixes
// exactly the samples of the time elapsed on the OS time base since the last
// call, carrying the remainder, so that lockstep runs mix the same samples in
// the same steps. The mix is 48,000 Hz stereo; 32 voices are mixed, voices past
// those are virtual (they keep time unheard). End-of-event notices (posts made
// with kSNDEndOfEvent) go out in post order at the end of SNDRenderAudio, on the
// thread that started the engine; a SNDRenderAudio from another thread (the
// disc-error handler's) mixes and keeps the notices for the next one.
//
// Output: the host's audio device (SDL2, opened when the engine starts and fed
// through a ring of a few steps) unless TENURA_HEADLESS=1, TENURA_LOCKSTEP=1,
// TENURA_AUDIO=null or no device opens (one line); else the null output, which
// keeps time from the sounds' lengths without decoding. TENURA_AUDIO_DUMP=FILE
// writes the mix as a 16-bit stereo WAV file in either mode. The trace word
// "sound" (TENURA_TRACE) writes refusals and output decisions on stderr.
//
// Bank format ("SBNK", version 1, big-endian; offsets from the bank's start):
//   header, 48 bytes: magic "SBNK", u16 version, u16 0, u32 bank id (the id
//     of its name), then nine u32: counts of sounds, events, actions, switch
//     containers, switch entries, parameters, curve points, buses, and the
//     size of the data block that follows the tables.
//   tables in that order, packed:
//   sound, 36: u32 id; u8 source (0 silence, 1 Vorbis in the bank's data,
//     2 Vorbis in a package file); u8 channels (1-2); u8 loop (0-1); u8 0;
//     u32 rate (1-192000 Hz); u32 length in frames; f32 volume (0-4);
//     u32 bus id (0: the master bus); f32 attenuation radius (0: not
//     positioned); u32 data offset (source 1) or package file id (source 2);
//     u32 data size (source 1).
//   event, 12: u32 id; u32 first action; u32 action count.
//   action, 20: u8 kind (1 play, 2 stop, 3 stop all, 4 set switch, 5 set
//     parameter); u8 0 x3; u32 delay in ms; u32 target (1: a sound or switch
//     container id, 2: a sound id, 3: 0, 4: switch group id, 5: parameter id);
//     u32 switch state id (4); f32 parameter value (5).
//   switch container, 20: u32 id; u32 group id; u32 default sound id; u32
//     first entry; u32 entry count.   switch entry, 8: u32 state id; u32 sound id.
//   parameter, 20: u32 id; u32 bus id; f32 default value; u32 first point;
//     u32 point count (1-32). curve point, 8: f32 value; f32 gain (0-4),
//     values ascending; the gain is linear between points, flat outside them.
//   bus, 12: u32 id; u32 parent bus id (0: master); f32 volume (0-4).
// Sounds up to 4 s are decoded when the bank loads (into memory from the
// allocation hooks), longer ones per voice while they play. A bank refers to
// its own data in place: its bytes must stay put while it is loaded.
//
// Package format ("SPKG", version 1, big-endian): magic, u16 version, u16 0,
// u32 file count; then per file u32 id, u32 offset, u32 size; then the data.
// Packages load through the disc from <base path><language folder><name>.
//
// Every reader checks sizes, offsets and counts before use: a damaged bank or
// package is refused with a status and one trace line, and nothing already
// loaded is lost. Thread-safe; one lock guards the engine.
#pragma once

#include <string>
#include <vector>

#include "platform/os/OSTypes.h"

using SNDId = u32;
using SNDObjectId = u32;
using SNDPlayingId = u32;

inline constexpr SNDObjectId kSNDAllObjects = 0xFFFFFFFF;
inline constexpr u32 kSNDSampleRate = 48000;
inline constexpr u32 kSNDMixedVoices = 32;
// Sounds up to this many seconds are decoded at bank load.
inline constexpr u32 kSNDDecodeSeconds = 4;
inline constexpr u32 kSNDMaxRate = 192000;

enum SNDResult : s32
{
    SND_SUCCESS = 1,
    SND_FAIL = 2,
    SND_NOT_STARTED = 3,
    SND_BAD_DATA = 4,
    SND_NO_MEMORY = 5,
    SND_NOT_FOUND = 6,
    SND_BAD_NAME = 7,
    SND_ID_IN_USE = 8,
    SND_ALREADY_LOADED = 22, // a package of that name is loaded: its id is given again, held once more
};

// Callback types (a bit set in the post's flags).
inline constexpr u32 kSNDEndOfEvent = 1;

struct SNDVector
{
    f32 x = 0.0f, y = 0.0f, z = 0.0f;
};

struct SNDCallbackInfo
{
    void* cookie = nullptr;
    SNDObjectId object = 0;
    SNDPlayingId playingId = 0;
    SNDId eventId = 0;
};
using SNDCallback = void (*)(u32 type, const SNDCallbackInfo& info);

// The caller's memory: the main hooks (decoded sounds) and the second ones.
struct SNDMemoryHooks
{
    void* (*alloc)(u32 size) = nullptr;
    void (*free)(void* block) = nullptr;
    void* (*allocSecond)(u32 size) = nullptr;
    void (*freeSecond)(void* block) = nullptr;
};

[[nodiscard]] SNDId SNDGetIdFromString(const char* name);

// ---- Start and shut-down -------------------------------------------------
SNDResult SNDMemoryInit(const SNDMemoryHooks& hooks, u32 maxPools);
SNDResult SNDStreamInit();
SNDResult SNDDeviceInit(u32 ioMemorySize, u32 schedulerFlags, bool asyncOpen);
SNDResult SNDEngineInit(u32 defaultPoolSize, u32 lowerPoolSize);
SNDResult SNDMusicInit();
SNDResult SNDSetBasePath(const char* path);
SNDResult SNDSetLanguageFolder(const char* folder);
SNDResult SNDRegisterCodec(u32 company, u32 codec);
SNDResult SNDRegisterPlugin(u32 type, u32 company, u32 id);
[[nodiscard]] bool SNDIsStarted();
// Unloads every bank (the packages stay).
SNDResult SNDClearBanks();
void SNDMusicTerm();
// Stops every voice, closes the output; packages stay listed.
void SNDEngineTerm();
void SNDDeviceTerm();
void SNDStreamTerm();
void SNDMemoryTerm();

// ---- Banks and packages ---------------------------------------------------
SNDResult SNDLoadBank(const void* data, u32 size, SNDId* bankId);
SNDResult SNDUnloadBank(const char* name);
// The bank of that id, as SNDLoadBank answered it.
SNDResult SNDUnloadBankId(SNDId bankId);
// Moves the loaded bank of that id to the same bytes at data, which must be
// equal to its own (SND_BAD_DATA otherwise, nothing changed): what plays from
// it goes on from there, and its old bytes may go.
SNDResult SNDMoveBank(SNDId bankId, const void* data, u32 size);
// SND_SUCCESS, SND_ALREADY_LOADED (the same id again) or a failure. Each
// load that answers either holds the package: it goes with the last unload.
SNDResult SNDLoadPackage(const char* name, u32* packageId);
SNDResult SNDUnloadPackage(u32 packageId);
// True for a plain file name: not empty, not "." or "..", no ':', '\\' or '/'.
[[nodiscard]] bool SNDIsPlainName(const char* name);

// ---- Game objects, events ------------------------------------------------
SNDResult SNDRegisterObject(SNDObjectId object, const char* name);
SNDResult SNDUnregisterObject(SNDObjectId object);
SNDResult SNDSetPosition(SNDObjectId object, const SNDVector& position, const SNDVector& orientation);
SNDResult SNDSetListener(u32 listener, const SNDVector& position, const SNDVector& front,
                         const SNDVector& top);
// A playing id, or 0: not started, or no loaded bank holds the event.
SNDPlayingId SNDPostEvent(SNDId event, SNDObjectId object, u32 flags, SNDCallback callback, void* cookie);
SNDPlayingId SNDPostEventByName(const char* event, SNDObjectId object, u32 flags, SNDCallback callback,
                                void* cookie);
void SNDStopPlaying(SNDPlayingId playing);
// Every sound of the object (kSNDAllObjects: of every object).
void SNDStopAll(SNDObjectId object);
SNDResult SNDSetSwitch(const char* group, const char* state, SNDObjectId object);
// object kSNDAllObjects sets the value for every object without its own.
SNDResult SNDSetParameter(SNDId parameter, f32 value, SNDObjectId object);
// The object's value (or the global one, or the default); *objectValue says
// whether it was the object's own.
SNDResult SNDGetParameter(SNDId parameter, SNDObjectId object, f32* value, bool* objectValue);
SNDResult SNDRenderAudio();

// ---- Test interface ------------------------------------------------------

// Start steps a knob can fail.
enum class SNDStep : u32
{
    kNone,
    kMemory,
    kStream,
    kDevice,
    kEngine,
    kMusic,
    kBasePath,
    kCodec,
    kPlugin,
};
enum class SNDOutput : u32
{
    kHost, // as the host settings say
    kNull,
    kDevice,
};

// Reads TENURA_AUDIO as the engine's start does, saying a value it does not
// understand: the program calls it at start-up, so a run that ends before the
// engine starts hears of it too. The start reading the same value says
// nothing again.
void SNDHostCheckSettings();

// Terminates everything, forgets banks, packages, knobs and the log.
void SNDTestReset();
void SNDTestFailStep(SNDStep step);
// The next package loads answer this failure (SND_SUCCESS: as the disc says).
void SNDTestSetPackageResult(SNDResult result);
void SNDTestFailBankLoads(bool fail);
// The allocation-hook call that many from now answers null (0: the next one;
// -1: none).
void SNDTestFailAllocation(s32 countdown);
// Chosen before SNDEngineInit; kDevice with no device falls back to null.
void SNDTestSetOutput(SNDOutput output);
// The host device refuses to open (the null output follows, as without one).
void SNDTestFailDeviceOpen(bool fail);
// Keeps every mixed frame (interleaved stereo) for SNDTestTakeMix.
void SNDTestCaptureMix(bool capture);
std::vector<s16> SNDTestTakeMix();
// The call log: one line per engine call, oldest first, the last 2048.
std::vector<std::string> SNDTestGetLog();
void SNDTestClearLog();
// Lines containing text, in order.
std::vector<std::string> SNDTestFindLog(const char* text);
// How many posts of the event (any event for nullptr) on the object (any
// object for kSNDAllObjects) the log holds.
[[nodiscard]] u32 SNDTestCountPosts(const char* event, SNDObjectId object = kSNDAllObjects);

struct SNDStats
{
    u32 voices = 0;       // playing now
    u32 mixedFrames = 0;  // by the last SNDRenderAudio
    u64 totalFrames = 0;  // since the engine started
    u32 underruns = 0;    // device: callbacks that found the ring short
    u32 deviceFrames = 0; // frames the device took
    u64 fedFrames = 0;    // frames given to the device
    u32 banks = 0;
    u32 packages = 0;
    bool deviceOpen = false;
    bool mixing = false; // the mix is made (device, dump or capture)
};
[[nodiscard]] SNDStats SNDTestGetStats();
// A game object's last position as the engine was given it.
[[nodiscard]] bool SNDTestGetPosition(SNDObjectId object, SNDVector* position, SNDVector* orientation);
[[nodiscard]] bool SNDTestGetListener(SNDVector* position, SNDVector* front, SNDVector* top);
[[nodiscard]] std::string SNDTestGetLanguageFolder();
// Reads package bytes as if they had come from the disc under that name.
SNDResult SNDTestAddPackage(const char* name, const void* data, u32 size, u32* packageId);
// The ids of the events of every loaded bank, in load order.
std::vector<SNDId> SNDTestGetEventIds();
// Trace lines ("sound" word) go here instead of stderr while set.
using SNDTraceSink = void (*)(const char* line, void* context);
void SNDTestSetTraceSink(SNDTraceSink sink, void* context);
