/*
 * Turns posted events into mixed stereo 16-bit sound. SNDPostEvent finds the event in a loaded
 * bank and makes an Instance; its actions run at once or wait as Pending entries, and play actions
 * add Voices. SNDRenderAudio converts elapsed time into output frames and mixes them in chunks for
 * the device, a dump file and a test capture. The state sits in a single Engine behind one lock,
 * which the public functions take and the internal helpers expect to be held. Start-up runs
 * memory, stream, device, engine, in that order. An Instance ends once its voice and pending
 * counts are both zero.
 */
#include "platform/sound/SoundEngine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/dvd/DVD.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "platform/sound/detail/SoundFormat.h"
#include "platform/sound/detail/SoundOutput.h"
#include "platform/sound/detail/SoundVorbis.h"

using namespace SoundDetail;

namespace
{

// Once the log holds this many lines, each new one pushes out the oldest.
constexpr u32 kLogLines = 2048;
// The most output frames MixChunk may be given: accum and pcm are sized for exactly this many
// stereo frames. It is also the grain at which gains are refreshed and delayed actions are looked
// at.
constexpr u32 kChunkFrames = 1920;
// Frames asked of a Vorbis stream in one read. The stream's buffer has room for one frame more,
// the one StreamCover carries over from the previous read.
constexpr u32 kStreamChunk = 1024;

// An entry may exist without being registered: setting a switch or a parameter creates it.
// Registration is required for SNDSetPosition and SNDUnregisterObject, not for switches,
// parameters or posts.
struct Object
{
    bool registered = false;
    // Stays false until the first SNDSetPosition. Until then VoiceGains plays the object's sounds
    // at full level on both sides, whatever their radius.
    bool positioned = false;
    SNDVector position;
    SNDVector orientation;
    // Group id to state id, both as made by SNDGetIdFromString. Read when a voice starts, so a
    // change does not touch sounds already playing.
    std::unordered_map<u32, u32> switches;
    std::unordered_map<u32, f32> parameters;
};

// One posted event still in progress. It lives in Engine::instances by value, so pointers to it go
// stale when that vector grows or shrinks; other structures hold its id instead.
struct Instance
{
    SNDPlayingId id = 0;
    SNDId event = 0;
    SNDObjectId object = 0;
    u32 flags = 0;
    SNDCallback callback = nullptr;
    void* cookie = nullptr;
    // Voices of this instance not yet done: StartVoice raises it, FinishVoice lowers it.
    u32 voices = 0;
    // Delayed actions that have not finished running, plus one while SNDPostEvent is still going
    // through the event's actions.
    u32 pending = 0;
};

// A delayed action. The record is a copy but the bank is a plain pointer, so StopVoicesOf must
// drop these entries before their bank is destroyed.
struct Pending
{
    SNDPlayingId playing = 0;
    SNDObjectId object = 0;
    const Bank* bank = nullptr;
    ActionRecord action;
    u64 due = 0; // output frame
};

// A window of decoded, interleaved frames, start up to start + frames, that slides forward over a
// Vorbis stream. Going back means rewinding and decoding from the beginning.
struct Stream
{
    VorbisStream vorbis;
    std::vector<s16> buffer;
    u64 start = 0; // frame index of buffer[0]
    u32 frames = 0;
    // Set once the stream's header has agreed with the sound's record. A refused stream leaves the
    // object in place with this false.
    bool opened = false;
};

// One sounding (or silently timed) sound. The bank, sound and streamData pointers are borrowed, so
// a voice has to be finished before its bank or package goes away.
struct Voice
{
    SNDPlayingId playing = 0;
    SNDObjectId object = 0;
    const Bank* bank = nullptr;
    const SoundRecord* sound = nullptr;
    // Null for silence and for sounds decoded at load time; RunVoice decides by this whether to
    // read a stream or the sound's pcm.
    const u8* streamData = nullptr; // Vorbis bytes for a streamed sound
    u32 streamSize = 0;
    // The upper 32 bits are the frame index, the lower 32 the fraction: 0x380000000 is frame 3.5.
    u64 pos = 0;   // source frames, 32.32
    u64 step = 0;  // per output frame, 32.32
    u32 delay = 0; // output frames of silence before it starts
    std::unique_ptr<Stream> stream;
    // Voices are flagged and not erased on the spot, so loops over Engine::voices can finish them
    // while iterating; Sweep removes them later.
    bool done = false;
};

// Owns the package's bytes. Voices point into them, and those pointers survive when the list of
// packages grows or closes a gap, because moving a vector keeps its heap block.
struct Package
{
    std::string name;
    u32 id = 0;
    // A repeated load of the same name adds a hold, so the bytes go only after as many unloads as
    // loads.
    u32 holds = 1; // loads not yet unloaded
    std::vector<u8> bytes;
    std::vector<PackageFile> files;
};

// An end-of-event call waiting to be made. It copies what the callback needs because the Instance
// is erased as soon as the notice is queued.
struct Notice
{
    SNDCallback callback;
    SNDCallbackInfo info;
};

struct Engine
{
    // Recursive because SNDTestReset calls SNDEngineTerm, which takes it again, while holding it.
    std::recursive_mutex lock;
    SNDMemoryHooks hooks;
    // The start-up chain: stream needs memory, device needs stream, started needs device and music
    // needs started. Each flag also makes a second init of its step fail.
    bool memory = false, stream = false, device = false, started = false, music = false;
    // Both folders end in '/' when set (FolderName checks that), so LoadPackage can join them to a
    // file name directly.
    std::string basePath;
    std::string languageFolder;
    // Held by pointer so that the Bank addresses kept in voices and pending actions stay valid
    // when this vector grows. Lookups go in load order.
    std::vector<std::unique_ptr<Bank>> banks;
    std::vector<Package> packages;
    u32 nextPackage = 1;
    std::map<SNDObjectId, Object> objects;
    // Values set for kSNDAllObjects. An object's own value wins over these, and these win over the
    // bank's default.
    std::unordered_map<u32, f32> globalParameters;
    // By default the listener faces +z with +y up, which puts its right at +x.
    SNDVector listenerPosition, listenerFront{0.0f, 0.0f, 1.0f}, listenerTop{0.0f, 1.0f, 0.0f};
    std::vector<Instance> instances; // post order
    std::vector<Pending> pending;    // post order
    std::vector<std::unique_ptr<Voice>> voices;
    // Starts at 1 and skips 0 when it wraps, since SNDPostEvent returns 0 for a failed post.
    SNDPlayingId nextPlaying = 1;
    std::vector<Notice> notices;
    // The output clock: frames run since SNDEngineInit. Pending::due is measured on it.
    u64 totalFrames = 0;
    u32 lastFrames = 0;
    OSTime lastTime = 0;
    // Elapsed time not yet worth a whole frame, in timer ticks times the sample rate; it stays
    // below kOSTimerClock.
    u64 remainder = 0;
    // The thread that called SNDEngineInit, and the one whose SNDRenderAudio calls deliver the
    // notices.
    std::thread::id mainThread;
    std::deque<std::string> log;
    // Output.
    bool mixing = false;
    DeviceOutput output;
    WavDump dump;
    bool capture = false;
    std::vector<s16> captured;
    // Interleaved left and right sums at 16-bit scale, kept as floats so that many voices can add
    // up before MixChunk clamps once.
    std::vector<f32> accum;
    std::vector<s16> pcm;
    // Knobs.
    SNDStep failStep = SNDStep::kNone;
    SNDResult packageResult = SND_SUCCESS;
    bool failBanks = false;
    // Negative is off. Otherwise it counts the allocations still allowed: 2 lets two succeed,
    // fails the third and then switches itself off.
    s32 failAllocation = -1;
    SNDOutput outputChoice = SNDOutput::kHost;
    bool failDevice = false;
    SNDTraceSink traceSink = nullptr;
    void* traceContext = nullptr;
};

// The engine is made on the first call. This does not lock: callers take E().lock themselves.
Engine& E()
{
    static OSLasting<Engine> s_Engine;
    return *s_Engine;
}

using Hold = std::lock_guard<std::recursive_mutex>;

// Lines are cut at 191 characters. SNDTestFindLog and SNDTestCountPosts search this text, so the
// wording of the calls, and of "Post " lines above all, is something tests can depend on.
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* fmt, ...)
{
    char line[192];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    Engine& e = E();
    if (e.log.size() >= kLogLines)
        e.log.pop_front();
    e.log.emplace_back(line);
}

// The host's trace setting is read once, at the first call, while a sink set later takes effect at
// once and replaces stderr. The sink gets a pointer to a local buffer, good for the duration of
// the call.
void Trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* fmt, ...)
{
    Engine& e = E();
    static const bool s_bOn = OSHostTraceHas("sound");
    if (!s_bOn && e.traceSink == nullptr)
        return;
    char line[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (e.traceSink != nullptr)
        e.traceSink(line, e.traceContext);
    else
        std::fprintf(stderr, "trace sound: %s\n", line);
}

// The result of a start-up step: a missing earlier step is reported ahead of a failure requested
// by a test.
SNDResult Step(SNDStep step, bool ready)
{
    if (!ready)
        return SND_NOT_STARTED;
    return E().failStep == step ? SND_FAIL : SND_SUCCESS;
}

// Without an alloc hook this returns null, so a bank with a sound short enough to decode then
// fails to load with SND_NO_MEMORY.
void* HookAlloc(u32 size)
{
    Engine& e = E();
    if (e.failAllocation == 0)
    {
        e.failAllocation = -1;
        return nullptr;
    }
    if (e.failAllocation > 0)
        --e.failAllocation;
    return e.hooks.alloc != nullptr ? e.hooks.alloc(size) : nullptr;
}

// Null is accepted because FreeBank hands over the pcm of every sound, including those that were
// not decoded.
void HookFree(void* block)
{
    if (block != nullptr && E().hooks.free != nullptr)
        E().hooks.free(block);
}

// Returns one of four rotating buffers per thread, so one Log call can format up to four vectors;
// SNDSetListener uses three. A fifth call overwrites the first text.
const char* V(const SNDVector& v)
{
    static thread_local char text[4][64];
    static thread_local int at = 0;
    at = (at + 1) % 4;
    // "(%g,%g,%g)", without the formatter's cost on every logged call.
    char* out = text[at];
    // Six digits give at most 12 characters a number, as in -1.17549e-38. Three of those with
    // brackets, commas and the end mark take 41 of the 64 bytes.
    char* const stop = text[at] + sizeof text[at] - 1;
    *out++ = '(';
    const f32 parts[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k)
    {
        out = std::to_chars(out, stop, static_cast<double>(parts[k]), std::chars_format::general, 6).ptr;
        *out++ = k < 2 ? ',' : ')';
    }
    *out = '\0';
    return text[at];
}

// Null once the instance has ended. The pointer is good only until the list of instances next
// changes, so callers look the id up afresh.
Instance* FindInstance(SNDPlayingId id)
{
    for (Instance& i : E().instances)
        if (i.id == id)
            return &i;
    return nullptr;
}

// ---- Looking things up across the loaded banks -----------------------------

const ParameterRecord* FindParameter(u32 id, const Bank** owner)
{
    // If two banks define the same parameter, the one loaded first answers.
    for (const auto& bank : E().banks)
        if (const ParameterRecord* p = bank->FindParameter(id))
        {
            *owner = bank.get();
            return p;
        }
    return nullptr;
}

// The object's own value comes first, then the global one, then the default in the bank.
f32 ParameterValue(const ParameterRecord& p, SNDObjectId object)
{
    Engine& e = E();
    if (auto o = e.objects.find(object); o != e.objects.end())
        if (auto v = o->second.parameters.find(p.id); v != o->second.parameters.end())
            return v->second;
    if (auto v = e.globalParameters.find(p.id); v != e.globalParameters.end())
        return v->second;
    return p.defaultValue;
}

// Straight lines between the points, held flat before the first and after the last. With points
// (0, 1.0) and (10, 0.5) a value of 4 gives t = 0.4 and a gain of 0.8. The curve needs at least
// one point, with values in rising order.
f32 CurveGain(const Bank& bank, const ParameterRecord& p, f32 value)
{
    const CurvePoint* c = &bank.points[p.firstPoint];
    if (value <= c[0].value)
        return c[0].gain;
    // Having passed the earlier tests, value is at or above the previous point and below this one,
    // so the divisor is positive even where two points share a value.
    for (u32 i = 1; i < p.pointCount; ++i)
        if (value < c[i].value)
        {
            const f32 t = (value - c[i - 1].value) / (c[i].value - c[i - 1].value);
            return c[i - 1].gain + (c[i].gain - c[i - 1].gain) * t;
        }
    return c[p.pointCount - 1].gain;
}

// The product of the bus chain's volumes and of the curves of the parameters
// on each bus of it.
f32 BusGain(const Bank& bank, u32 bus, SNDObjectId object)
{
    // Example: a bus at volume 0.5 with a curve now giving 0.5, under a parent at 0.8, yields 0.5
    // * 0.5 * 0.8 = 0.2.
    f32 gain = 1.0f;
    // The round count is bounded by the number of buses, so a parent chain that runs in a circle
    // still ends.
    for (std::size_t guard = 0; guard <= bank.buses.size(); ++guard)
    {
        for (const ParameterRecord& p : bank.parameters)
            if (p.bus == bus)
                gain *= CurveGain(bank, p, ParameterValue(p, object));
        // Bus 0 is the top: its parameters have been applied just above, and no volume is looked
        // up for it.
        if (bus == 0)
            break;
        const BusRecord* b = bank.FindBus(bus);
        if (b == nullptr)
            break;
        gain *= b->volume;
        bus = b->parent;
    }
    return gain;
}

// Finds a file by id, first loaded package first. The result points into the package's own bytes,
// and size is written only when the file is found.
const u8* PackageFileData(u32 fileId, u32* size)
{
    for (const Package& p : E().packages)
        for (const PackageFile& f : p.files)
            if (f.id == fileId)
            {
                *size = f.size;
                return p.bytes.data() + f.offset;
            }
    return nullptr;
}

// ---- Playing ids and voices -------------------------------------------------

void EndInstanceIfDone(SNDPlayingId id)
{
    Engine& e = E();
    for (auto it = e.instances.begin(); it != e.instances.end(); ++it)
    {
        if (it->id != id)
            continue;
        // Something still sounds or waits: the instance stays, and a later Sweep will ask again.
        if (it->voices != 0 || it->pending != 0)
            return;
        Log("End playing=%u object=%u", it->id, it->object);
        // Queued, not called: the engine's lock is held here. SNDRenderAudio makes the call after
        // letting go of it.
        if ((it->flags & kSNDEndOfEvent) != 0 && it->callback != nullptr)
            e.notices.push_back({it->callback, {it->cookie, it->object, it->id, it->event}});
        e.instances.erase(it);
        return;
    }
}

// Marks the voice and lowers its instance's count exactly once, however often it is called. It
// neither removes the voice nor ends the instance, so it may be used inside loops over the voices;
// Sweep does the rest.
void FinishVoice(Voice& v)
{
    if (v.done)
        return;
    v.done = true;
    if (Instance* i = FindInstance(v.playing))
        --i->voices;
}

// Removes finished voices, then ends the instances left with nothing. The ids are gathered first
// because EndInstanceIfDone erases from the list being walked.
void Sweep()
{
    Engine& e = E();
    std::erase_if(e.voices, [](const std::unique_ptr<Voice>& v) { return v->done; });
    std::vector<SNDPlayingId> ids;
    for (const Instance& i : e.instances)
        if (i.voices == 0 && i.pending == 0)
            ids.push_back(i.id);
    for (SNDPlayingId id : ids)
        EndInstanceIfDone(id);
}

// Finishes the instance's voices and drops its waiting actions. An unknown or ended id does
// nothing.
void StopInstance(SNDPlayingId id)
{
    Engine& e = E();
    Instance* instance = FindInstance(id);
    if (instance == nullptr)
        return;
    for (auto& v : e.voices)
        if (v->playing == id)
            FinishVoice(*v);
    const auto before = e.pending.size();
    std::erase_if(e.pending, [id](const Pending& p) { return p.playing == id; });
    // The pointer is still good here, as nothing above changes the list of instances; after Sweep
    // it may not be. Only the entries really erased are subtracted, so an action being run by
    // RunPending keeps its count.
    instance->pending -= static_cast<u32>(before - e.pending.size());
    Sweep();
}

// Target is a sound id or, failing that, a switch id that is resolved to a sound through the
// object's current state. When no sound or package file is found, nothing has been counted yet and
// the instance just gets no voice.
void StartVoice(const Instance& instance, const Bank& bank, u32 target, u32 delay)
{
    Engine& e = E();
    const SoundRecord* sound = bank.FindSound(target);
    if (sound == nullptr)
    {
        if (const SwitchRecord* w = bank.FindSwitch(target))
        {
            // The default stands when the object has no state for the group or no entry matches
            // it. If several entries match, the last one wins; a chosen id of 0 means no sound.
            u32 chosen = w->defaultSound;
            const auto o = e.objects.find(instance.object);
            if (o != e.objects.end())
                if (auto s = o->second.switches.find(w->group); s != o->second.switches.end())
                    for (u32 k = 0; k < w->entryCount; ++k)
                        if (bank.entries[w->firstEntry + k].state == s->second)
                            chosen = bank.entries[w->firstEntry + k].sound;
            sound = chosen != 0 ? bank.FindSound(chosen) : nullptr;
        }
    }
    if (sound == nullptr)
        return;
    auto voice = std::make_unique<Voice>();
    voice->playing = instance.id;
    voice->object = instance.object;
    voice->bank = &bank;
    voice->sound = sound;
    voice->delay = delay;
    // Source frames per output frame. A sound at half the output rate gets 0x80000000, which is
    // 0.5. The rate is widened to 64 bits first, or the shift would lose it.
    voice->step = (u64{sound->rate} << 32) / kSNDSampleRate;
    if (sound->source == kSourcePackage)
    {
        // For a sound kept in a package, dataOffset holds the file's id and not an offset. The
        // package is looked up now, so it must be loaded by the time the sound starts, not when
        // the bank is loaded.
        voice->streamData = PackageFileData(sound->dataOffset, &voice->streamSize);
        if (voice->streamData == nullptr)
        {
            Trace("sound %08x: package file %08x is not loaded", sound->id, sound->dataOffset);
            return;
        }
    }
    else if (sound->source == kSourceBank && sound->pcm == nullptr)
    {
        // No pcm means PrepareSounds found the sound too long to decode in advance, so it is
        // streamed from the bank's own bytes.
        voice->streamData = bank.data + bank.dataStart + sound->dataOffset;
        voice->streamSize = sound->dataSize;
    }
    // The instance came in as const; the count is raised on the entry in the list.
    Instance* i = FindInstance(instance.id);
    ++i->voices;
    e.voices.push_back(std::move(voice));
}

// Compares the sound a voice really plays, which for a switch is the one chosen. It works across
// instances and leaves the removal to the next Sweep.
void StopSoundOnObject(SNDObjectId object, u32 soundId)
{
    for (auto& v : E().voices)
        if (v->object == object && v->sound->id == soundId)
            FinishVoice(*v);
}

// Carries out one action, immediate or delayed. Only a play uses delay; other actions due inside a
// chunk take effect from the chunk's start, because RunPending comes before the voices are run.
void RunAction(SNDPlayingId playing, SNDObjectId object, const Bank& bank, const ActionRecord& a, u32 delay)
{
    Engine& e = E();
    switch (a.kind)
    {
    case kActionPlay:
        if (Instance* i = FindInstance(playing))
            StartVoice(*i, bank, a.target, delay);
        break;
    case kActionStop:
        StopSoundOnObject(object, a.target);
        break;
    case kActionStopAll:
    {
        // Collected first, since StopInstance erases from the list of instances. The posting
        // instance itself is spared.
        std::vector<SNDPlayingId> others;
        for (const Instance& i : e.instances)
            if (i.object == object && i.id != playing)
                others.push_back(i.id);
        for (SNDPlayingId id : others)
            StopInstance(id);
        break;
    }
    case kActionSetSwitch:
        // Creates the object's entry if there is none, registered or not.
        e.objects[object].switches[a.target] = a.state;
        break;
    case kActionSetParameter:
        if (object == kSNDAllObjects)
            e.globalParameters[a.target] = a.value;
        else
            e.objects[object].parameters[a.target] = a.value;
        break;
    default:
        break;
    }
}

// ---- The mix ------------------------------------------------------------------

bool EnsureStream(Voice& v)
{
    // Opened when the voice is first mixed and not when it starts, so an engine that only keeps
    // time makes no decoder.
    if (v.stream == nullptr)
    {
        v.stream = std::make_unique<Stream>();
        std::string why;
        // Rate, channels and length must match the record because RunVoice indexes the buffer by
        // the record's numbers. A negative total means the length is unknown and is not compared.
        if (!v.stream->vorbis.Open(v.streamData, v.streamSize, &why) ||
            v.stream->vorbis.Rate() != v.sound->rate || v.stream->vorbis.Channels() != v.sound->channels ||
            (v.stream->vorbis.TotalFrames() >= 0 &&
             static_cast<u64>(v.stream->vorbis.TotalFrames()) != v.sound->length))
        {
            Trace("sound %08x: stream refused (%s)", v.sound->id,
                  why.empty() ? "rate, channels or length differ from the bank" : why.c_str());
            return false;
        }
        // One read plus the carried frame.
        v.stream->buffer.resize((kStreamChunk + 1) * v.sound->channels);
        v.stream->opened = true;
    }
    return v.stream->opened;
}

// Makes the stream's buffer hold frame index (and index + 1 when there is one).
bool StreamCover(Voice& v, u64 index)
{
    Stream& s = *v.stream;
    const u32 ch = v.sound->channels;
    // Happens when a looping sound comes round. The decoder starts over and the buffer counts as
    // empty.
    if (index < s.start)
    {
        if (!s.vorbis.Rewind())
            return false;
        s.start = 0;
        s.frames = 0;
    }
    // Two frames are wanted for interpolation, but no more than the sound has: at its last frame
    // one is enough.
    const u64 need = std::min<u64>(index + 2, v.sound->length);
    while (s.start + s.frames < need)
    {
        if (s.frames > 0)
        {
            // The last frame is kept as the new first one. With frames 0 to 1023 held and index
            // 1023 wanted, frame 1023 moves to the front, start becomes 1023 and the read brings
            // in 1024 onwards. Without it, the frame being played would be lost.
            std::copy_n(&s.buffer[(s.frames - 1) * ch], ch, s.buffer.begin());
            s.start += s.frames - 1;
            s.frames = 1;
        }
        // At most one frame is held here, so a full read fits. A short read is fine: the loop asks
        // again until enough is there.
        const s32 got = s.vorbis.Read(&s.buffer[s.frames * ch], kStreamChunk);
        if (got <= 0)
        {
            Trace("sound %08x: stream failed at frame %llu", v.sound->id,
                  static_cast<unsigned long long>(index));
            return false;
        }
        s.frames += static_cast<u32>(got);
    }
    return true;
}

struct Gains
{
    f32 left = 1.0f, right = 1.0f;
    bool mono = true; // mix the channels together before panning
};

// Called once per voice and chunk, so moves and parameter changes are heard from the next chunk.
// Pans by how far the source lies to the listener's right, and fades it with distance.
Gains VoiceGains(const Voice& v)
{
    Engine& e = E();
    const SoundRecord& s = *v.sound;
    const f32 level = s.volume * BusGain(*v.bank, s.bus, v.object);
    Gains g;
    g.mono = s.channels == 1;
    const auto o = e.objects.find(v.object);
    if (s.radius <= 0.0f || o == e.objects.end() || !o->second.positioned)
    {
        // No radius or no position: full level on both sides, and a stereo sound keeps its two
        // channels.
        g.left = g.right = level;
        return g;
    }
    // A placed sound is a single point, so stereo is folded together before panning.
    g.mono = true;
    const SNDVector& p = o->second.position;
    const f32 rx = p.x - e.listenerPosition.x, ry = p.y - e.listenerPosition.y,
              rz = p.z - e.listenerPosition.z;
    const f32 d = std::sqrt(rx * rx + ry * ry + rz * rz);
    // Falls in a straight line to nothing at the radius: with radius 20, a distance of 5 gives
    // 0.75.
    const f32 att = d >= s.radius ? 0.0f : 1.0f - d / s.radius;
    const SNDVector& f = e.listenerFront;
    const SNDVector& t = e.listenerTop;
    // The listener's right is top x front.
    f32 ax = t.y * f.z - t.z * f.y, ay = t.z * f.x - t.x * f.z, az = t.x * f.y - t.y * f.x;
    // Dividing by this length below means front and top need not be unit vectors.
    const f32 len = std::sqrt(ax * ax + ay * ay + az * az);
    f32 x = 0.0f;
    // A source at the listener, or a front parallel to top, gives no direction; x stays 0 and the
    // sound is centred instead of dividing by zero.
    if (d > 1e-6f && len > 1e-6f)
        x = std::clamp((rx * ax + ry * ay + rz * az) / (d * len), -1.0f, 1.0f);
    // Maps x from -1..1 to 0..pi/2 for a constant-power pan: -1 is left only, 0 gives about 0.707
    // on each side, 1 is right only.
    const f32 angle = (x + 1.0f) * 0.785398163f;
    g.left = std::cos(angle) * att * level;
    g.right = std::sin(angle) * att * level;
    return g;
}

// Adds n frames of decoded samples, as stored, to the accumulator: the
// general loop's sums for a voice whose every frame falls on a sample (the
// interpolation adds nothing there).
void MixRun(const s16* pcm, u32 ch, const Gains& g, f32* acc, u32 n)
{
    const f32 gl = g.left, gr = g.right;
    if (ch == 1)
    {
        for (std::size_t k = 0; k < n; ++k)
        {
            const f32 m = pcm[k];
            acc[k * 2] += m * gl;
            acc[k * 2 + 1] += m * gr;
        }
    }
    else if (g.mono)
    {
        for (std::size_t k = 0; k < n; ++k)
        {
            const f32 l = pcm[k * 2], r = pcm[k * 2 + 1];
            // Halved so that two equal channels come out as loud as one of them.
            const f32 m = (l + r) * 0.5f;
            acc[k * 2] += m * gl;
            acc[k * 2 + 1] += m * gr;
        }
    }
    else
    {
        for (std::size_t k = 0; k < n; ++k)
        {
            const f32 l = pcm[k * 2], r = pcm[k * 2 + 1];
            acc[k * 2] += l * gl;
            acc[k * 2 + 1] += r * gr;
        }
    }
}

// Mixes (or, when not mixing, only times) frames [from, count) of one voice;
// false when the voice ended.
void RunVoice(Voice& v, f32* acc, u32 count, bool audible)
{
    // The end of a voice is signalled through FinishVoice, which sets done; the voice object stays
    // until MixChunk's Sweep. A voice that is not audible still decodes and moves on, so it is in
    // the right place if it becomes audible later.
    Engine& e = E();
    const SoundRecord& s = *v.sound;
    const u64 end = u64{s.length} << 32;
    u32 i = 0;
    // A delay can span chunks: 3000 frames use up a first chunk of 1920, and the sound then starts
    // at frame 1080 of the second.
    if (v.delay > 0)
    {
        const u32 skip = std::min(v.delay, count);
        v.delay -= skip;
        i = skip;
    }
    const bool decode = e.mixing && s.source != kSourceSilence;
    if (!decode)
    {
        // Keeps time only: the voice moves on by the frames of this chunk.
        for (; i < count; ++i)
        {
            // A loop keeps what it overshot: in a sound of 100 frames, position 100.25 becomes
            // 0.25.
            if (v.pos >= end)
                v.pos %= end;
            v.pos += v.step;
            if (v.pos >= end && !s.loop)
            {
                FinishVoice(v);
                return;
            }
        }
        return;
    }
    const bool streamed = v.streamData != nullptr;
    if (streamed && !EnsureStream(v))
    {
        FinishVoice(v);
        return;
    }
    const Gains g = VoiceGains(v);
    const u32 ch = s.channels;
    // Exactly one source frame per output frame with no fraction. Whole steps and whole lengths
    // keep the fraction at zero, so the test holds for the rest of the chunk.
    if (v.step == (u64{1} << 32) && (v.pos & 0xFFFFFFFFu) == 0)
    {
        // A sound at the output's rate, on a sample: runs of stored samples
        // up to the sound's end or what the stream's buffer holds, with the
        // general loop's answer (and its stream reads, at the same frames).
        while (i < count)
        {
            if (v.pos >= end)
                v.pos %= end;
            const u64 index = v.pos >> 32;
            u64 last = s.length - 1; // the last frame of this run
            const s16* from = nullptr;
            if (streamed)
            {
                if (!StreamCover(v, index))
                {
                    FinishVoice(v);
                    return;
                }
                const Stream& st = *v.stream;
                // A frame is covered while the one after it is held too.
                if (st.start + st.frames < s.length)
                    last = st.start + st.frames - 2;
                from = &st.buffer[(index - st.start) * ch];
            }
            else
                from = &s.pcm[index * ch];
            // The shorter of what the chunk needs and what can be read in one piece. With frames 0
            // to 1023 held of a longer stream, last is 1022, so from index 1000 the run is 23
            // frames. StreamCover guarantees at least one, so the loop moves on.
            const u32 n = static_cast<u32>(std::min<u64>(count - i, last - index + 1));
            if (audible)
                MixRun(from, ch, g, acc + i * 2, n);
            v.pos += u64{n} << 32;
            i += n;
            if (v.pos >= end && !s.loop)
            {
                FinishVoice(v);
                return;
            }
        }
        return;
    }
    for (; i < count; ++i)
    {
        // Only a loop comes round: a sound that reaches its end has finished.
        if (v.pos >= end)
            v.pos %= end;
        const u64 index = v.pos >> 32;
        // After the last frame a loop blends towards frame 0, while a sound that ends blends with
        // itself and holds its value.
        u64 next = index + 1;
        if (next >= s.length)
            next = s.loop ? 0 : index;
        // The lower 32 bits as a share of one frame: 0x80000000 becomes 0.5.
        const f32 frac = static_cast<f32>(v.pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        const s16* a;
        const s16* b;
        s16 wrap[2];
        if (streamed)
        {
            if (!StreamCover(v, index))
            {
                FinishVoice(v);
                return;
            }
            const Stream& st = *v.stream;
            a = &st.buffer[(index - st.start) * ch];
            if (next > index)
                b = &st.buffer[(next - st.start) * ch];
            else
            {
                // The loop's first frame is not in the buffer: hold the last one.
                wrap[0] = a[0], wrap[1] = a[ch - 1];
                b = wrap;
            }
        }
        else
        {
            a = &s.pcm[index * ch];
            b = &s.pcm[next * ch];
        }
        v.pos += v.step;
        // Settled before mixing but acted on after it, so the sound's final frame is still heard.
        const bool last = v.pos >= end && !s.loop;
        if (audible)
        {
            // Linear interpolation: 100 and 200 at a fraction of 0.25 give 125.
            const f32 l = a[0] + (b[0] - a[0]) * frac;
            const f32 r = ch == 2 ? a[1] + (b[1] - a[1]) * frac : l;
            if (g.mono)
            {
                const f32 m = ch == 2 ? (l + r) * 0.5f : l;
                acc[i * 2] += m * g.left;
                acc[i * 2 + 1] += m * g.right;
            }
            else
            {
                acc[i * 2] += l * g.left;
                acc[i * 2 + 1] += r * g.right;
            }
        }
        if (last)
        {
            FinishVoice(v);
            return;
        }
    }
}

void RunPending(u64 chunkStart, u32 count)
{
    Engine& e = E();
    // Actions due in this chunk, in due order and then post order.
    std::vector<Pending> due;
    // Due actions are taken out of the list before any is run, because running one can itself
    // erase from the list.
    for (auto it = e.pending.begin(); it != e.pending.end();)
    {
        if (it->due < chunkStart + count)
        {
            due.push_back(*it);
            it = e.pending.erase(it);
        }
        else
            ++it;
    }
    // A stable sort: actions due on the same frame keep the order in which they were posted.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (const Pending& p : due)
    {
        // Places a play on its exact frame inside the chunk: with the chunk starting at 1920 and
        // the action due at 2000, the voice waits 80 frames.
        const u32 delay = p.due > chunkStart ? static_cast<u32>(p.due - chunkStart) : 0;
        RunAction(p.playing, p.object, *p.bank, p.action, delay);
        // Lowered only after the action has run, so the instance cannot end between its last
        // delayed play falling due and the voice being counted.
        if (Instance* i = FindInstance(p.playing))
            --i->pending;
    }
}

// Runs one chunk of at most kChunkFrames. Delayed actions come first, so that a play due in this
// chunk gets a voice that is mixed in the same chunk.
void MixChunk(u32 count)
{
    Engine& e = E();
    RunPending(e.totalFrames, count);
    if (e.mixing)
        std::fill_n(e.accum.begin(), count * 2, 0.0f);
    u32 audible = 0;
    for (std::size_t k = 0; k < e.voices.size(); ++k)
    {
        Voice& v = *e.voices[k];
        if (v.done)
            continue;
        // The oldest kSNDMixedVoices voices are heard; later ones only run along and move up as
        // earlier ones end. A voice still waiting out its delay takes a place too.
        const bool heard = audible < kSNDMixedVoices;
        if (heard)
            ++audible;
        RunVoice(v, e.accum.data(), count, heard);
    }
    if (e.mixing)
    {
        for (u32 i = 0; i < count * 2; ++i)
        {
            // Clamped before rounding, so the added half cannot leave the 16-bit range: 32767.5 is
            // cut to 32767. Halves round away from zero, 1.5 to 2 and -1.5 to -2.
            const f32 x = std::clamp(e.accum[i], -32768.0f, 32767.0f);
            e.pcm[i] = static_cast<s16>(x >= 0.0f ? x + 0.5f : x - 0.5f);
        }
        if (e.output.IsOpen())
            e.output.Push(e.pcm.data(), count);
        e.dump.Write(e.pcm.data(), count);
        if (e.capture)
            e.captured.insert(e.captured.end(), e.pcm.begin(), e.pcm.begin() + count * 2);
    }
    // Moved on after the voices have run, because RunPending took the old value as the chunk's
    // first frame.
    e.totalFrames += count;
    Sweep();
}

// Returns the decoded sounds to the memory hooks. It does not look for voices still reading them:
// callers stop those first. The pointers are cleared, so a second call does nothing.
void FreeBank(Bank& bank)
{
    for (SoundRecord& s : bank.sounds)
    {
        HookFree(s.pcm);
        s.pcm = nullptr;
    }
}

// Called before a bank or a package is released, with the other argument null. It finishes the
// voices that read from it and ends the instances this leaves empty.
void StopVoicesOf(const Bank* bank, const u8* packageData, u32 packageSize)
{
    Engine& e = E();
    for (auto& v : e.voices)
        if (v->bank == bank || (packageData != nullptr && v->streamData >= packageData &&
                                v->streamData < packageData + packageSize))
            FinishVoice(*v);
    if (bank != nullptr)
    {
        // Waiting actions point at their bank, so they go with it and their instances' counts are
        // lowered to match. Unloading a package leaves them alone, as package files are looked up
        // only when a sound starts.
        for (auto it = e.pending.begin(); it != e.pending.end();)
            if (it->bank == bank)
            {
                if (Instance* i = FindInstance(it->playing))
                    --i->pending;
                it = e.pending.erase(it);
            }
            else
                ++it;
    }
    Sweep();
}

// Decodes the short in-bank sounds and checks the long ones' headers.
SNDResult PrepareSounds(Bank& bank, std::string* why)
{
    for (SoundRecord& s : bank.sounds)
    {
        // Sounds in packages cannot be checked yet, since their package may be loaded later;
        // EnsureStream compares those when they are first mixed.
        if (s.source != kSourceBank)
            continue;
        VorbisStream vorbis;
        if (!vorbis.Open(bank.data + bank.dataStart + s.dataOffset, s.dataSize, why))
            return SND_BAD_DATA;
        if (vorbis.Rate() != s.rate || vorbis.Channels() != s.channels ||
            (vorbis.TotalFrames() >= 0 && static_cast<u64>(vorbis.TotalFrames()) != s.length))
        {
            *why = "rate, channels or length differ from the stream";
            return SND_BAD_DATA;
        }
        // Long sounds keep a null pcm, which StartVoice takes as the sign to stream them. Their
        // header has been checked all the same, so a mismatch shows at load time.
        if (u64{s.length} > u64{s.rate} * kSNDDecodeSeconds)
            continue;
        // Two bytes a sample. If a later sound fails, what was decoded so far stays on the bank's
        // records, and SNDLoadBank gives it back through FreeBank.
        s.pcm = static_cast<s16*>(HookAlloc(s.length * s.channels * 2));
        if (s.pcm == nullptr)
        {
            *why = "no memory for a decoded sound";
            return SND_NO_MEMORY;
        }
        const s32 got = vorbis.Read(s.pcm, s.length);
        if (got != static_cast<s32>(s.length))
        {
            *why = "the stream is shorter than its length";
            return SND_BAD_DATA;
        }
    }
    return SND_SUCCESS;
}

// "sound/" passes; "sound", "/", "../" and "a/b/" do not.
bool FolderName(const char* text)
{
    // "Name/" with a plain name.
    if (text == nullptr)
        return false;
    const std::size_t n = std::strlen(text);
    if (n < 2 || text[n - 1] != '/')
        return false;
    const std::string name(text, n - 1);
    return SNDIsPlainName(name.c_str());
}

// Lives on the stack of ReadDiscFile and is listed in s_Reads while the read is under way. Its
// address must not change in that time, as the callback finds it by the address of info.
struct DiscRead
{
    DVDFileInfo info;
    OSSemaphore done;
    s32 result = 0;
};

// The reads in flight, found again by their file record in the drive's callback.
std::mutex s_ReadsLock;
std::vector<DiscRead*> s_Reads;

// The drive's callback. It takes only s_ReadsLock, never the engine's lock, which the thread
// waiting in ReadDiscFile may be holding.
void DiscReadDone(s32 result, DVDFileInfo* info)
{
    std::lock_guard<std::mutex> hold(s_ReadsLock);
    for (DiscRead* read : s_Reads)
        if (&read->info == info)
        {
            read->result = result;
            OSSignalSemaphore(&read->done);
        }
}

// Reads a whole file and blocks until the drive is done. An empty file counts as a failure.
bool ReadDiscFile(const std::string& path, std::vector<u8>* bytes)
{
    DiscRead read;
    if (!DVDOpen(path.c_str(), &read.info))
        return false;
    const u32 length = read.info.length;
    // Rounds up to the drive's alignment, which must be a power of two: with 32, a length of 100
    // becomes 131 & ~31 = 128.
    const u32 rounded = (length + kDVDAlign - 1) & ~(kDVDAlign - 1);
    struct FreeAligned
    {
        void operator()(u8* p) const { std::free(p); }
    };
    // The extra alignment unit keeps the size a nonzero multiple of the alignment, as
    // aligned_alloc asks for. Memory from it is released with free, hence the deleter.
    std::unique_ptr<u8, FreeAligned> buffer(
        static_cast<u8*>(std::aligned_alloc(kDVDAlign, rounded + kDVDAlign)));
    bool ok = buffer != nullptr && length > 0;
    if (ok)
    {
        OSInitSemaphore(&read.done, 0);
        {
            std::lock_guard<std::mutex> hold(s_ReadsLock);
            // Listed before the read is started, as the callback could come before
            // DVDReadAsyncPrio returns.
            s_Reads.push_back(&read);
        }
        ok = DVDReadAsyncPrio(&read.info, buffer.get(), static_cast<s32>(rounded), 0, &DiscReadDone, 2);
        if (ok)
        {
            OSWaitSemaphore(&read.done);
            // The rounded read may bring more than the file's length; fewer bytes, or a negative
            // error, is a failure.
            ok = read.result >= static_cast<s32>(length);
        }
        // Taking the lock also waits for a callback that is still signalling, so read is not
        // destroyed under it.
        std::lock_guard<std::mutex> hold(s_ReadsLock);
        std::erase(s_Reads, &read);
    }
    DVDClose(&read.info);
    if (ok)
        bytes->assign(buffer.get(), buffer.get() + length);
    return ok;
}

// Whether TENURA_AUDIO asks for the null output: a value other than null or
// sdl does too, and is said once for each value.
bool AudioSettingIsNull()
{
    // Has a lock of its own because SNDHostCheckSettings comes here without the engine's.
    static std::mutex s_Lock;
    static std::string s_Said;
    const char* audio = OSGetHostSetting("TENURA_AUDIO");
    if (audio == nullptr || audio[0] == '\0' || std::strcmp(audio, "sdl") == 0)
        return false;
    if (std::strcmp(audio, "null") == 0)
        return true;
    const std::lock_guard<std::mutex> lock(s_Lock);
    if (s_Said != audio)
    {
        s_Said = audio;
        std::fprintf(stderr, "sound: TENURA_AUDIO=%s is not understood (null or sdl): null output\n",
                     OSHostShownValue(audio).text);
    }
    return true;
}

} // namespace

// ---- Ids, names -------------------------------------------------------------

SNDId SNDGetIdFromString(const char* name)
{
    // The 32-bit FNV-1a hash of the lower-cased name, so "Play" and "play" are the same id. A null
    // name hashes like an empty one, and a result of 0 becomes 1, so 0 stays free to mean none.
    u32 h = 2166136261u;
    for (const char* p = name != nullptr ? name : ""; *p != '\0'; ++p)
    {
        h ^= static_cast<u8>(std::tolower(static_cast<unsigned char>(*p)));
        h *= 16777619u;
    }
    return h != 0 ? h : 1;
}

// Refuses path separators, colons and the two dot names, so that a name joined to a folder stands
// for an entry directly in it.
bool SNDIsPlainName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return std::strpbrk(name, ":\\/") == nullptr;
}

// ---- Start and shut-down -------------------------------------------------

SNDResult SNDMemoryInit(const SNDMemoryHooks& hooks, u32 maxPools)
{
    Engine& e = E();
    Hold hold(e.lock);
    // A second init fails and keeps the first hooks; the same pattern guards the steps that
    // follow.
    const SNDResult r = e.memory ? SND_FAIL : Step(SNDStep::kMemory, true);
    Log("MemoryInit pools=%u -> %d", maxPools, r);
    if (r == SND_SUCCESS)
    {
        e.hooks = hooks;
        e.memory = true;
    }
    return r;
}

SNDResult SNDStreamInit()
{
    Engine& e = E();
    Hold hold(e.lock);
    const SNDResult r = e.stream ? SND_FAIL : Step(SNDStep::kStream, e.memory);
    Log("StreamInit -> %d", r);
    // The old value is kept in the expression so that a refused second call does not clear the
    // flag.
    e.stream = e.stream || r == SND_SUCCESS;
    return r;
}

// The sizes, flags and asyncOpen are written to the log and have no other effect.
SNDResult SNDDeviceInit(u32 ioMemorySize, u32 schedulerFlags, bool asyncOpen)
{
    Engine& e = E();
    Hold hold(e.lock);
    const SNDResult r = e.device ? SND_FAIL : Step(SNDStep::kDevice, e.stream);
    Log("DeviceInit io=%u scheduler=%u async=%d -> %d", ioMemorySize, schedulerFlags, asyncOpen ? 1 : 0, r);
    e.device = e.device || r == SND_SUCCESS;
    return r;
}

SNDResult SNDEngineInit(u32 defaultPoolSize, u32 lowerPoolSize)
{
    Engine& e = E();
    Hold hold(e.lock);
    const SNDResult r = e.started ? SND_FAIL : Step(SNDStep::kEngine, e.device);
    Log("EngineInit pool=%u lower=%u -> %d", defaultPoolSize, lowerPoolSize, r);
    if (r != SND_SUCCESS)
        return r;
    // The clock starts here: time before this call is not mixed, and output frames count from 0.
    e.started = true;
    e.mainThread = std::this_thread::get_id();
    e.lastTime = OSGetTime();
    e.remainder = 0;
    e.totalFrames = 0;
    bool device = false;
    switch (e.outputChoice)
    {
    case SNDOutput::kNull:
        break;
    case SNDOutput::kDevice:
        device = true;
        break;
    case SNDOutput::kHost:
    {
        // On the host's choice, a null TENURA_AUDIO, headless or lockstep each keep the device
        // closed.
        device = !AudioSettingIsNull() && !OSHostSettingOn("TENURA_HEADLESS") &&
                 !OSHostSettingOn("TENURA_LOCKSTEP");
        break;
    }
    }
    if (device)
    {
        std::string why = "refused by a test";
        // A device that will not open is no error: the engine starts with null output and the call
        // still succeeds. failDevice is tested first, so the preset reason is the one shown.
        if (e.failDevice || !e.output.Open(&why))
            std::fprintf(stderr, "sound: no audio device (%s): null output\n", why.c_str());
    }
    Trace("output %s", e.output.IsOpen() ? "device" : "null");
    if (const char* dump = OSGetHostSetting("TENURA_AUDIO_DUMP"); dump != nullptr && dump[0] != '\0')
        if (!OSHostWritesInputScript("TENURA_AUDIO_DUMP", dump, "no dump") && !e.dump.Open(dump))
            std::fprintf(stderr, "sound: TENURA_AUDIO_DUMP=%s cannot be written: no dump\n",
                         OSHostShownValue(dump).text);
    // With no device, dump or capture nobody would hear the mix, so RunVoice then only keeps time;
    // events still end at the right moment.
    e.mixing = e.output.IsOpen() || e.dump.IsOpen() || e.capture;
    e.accum.assign(kChunkFrames * 2, 0.0f);
    e.pcm.assign(kChunkFrames * 2, 0);
    return r;
}

SNDResult SNDMusicInit()
{
    Engine& e = E();
    Hold hold(e.lock);
    const SNDResult r = e.music ? SND_FAIL : Step(SNDStep::kMusic, e.started);
    Log("MusicInit -> %d", r);
    // This flag has one use, to make a second init fail; playing does not depend on it.
    e.music = e.music || r == SND_SUCCESS;
    return r;
}

SNDResult SNDSetBasePath(const char* path)
{
    Engine& e = E();
    Hold hold(e.lock);
    SNDResult r = Step(SNDStep::kBasePath, e.device);
    // A null path is refused here too, so the assignment below never sees one. It is enough that
    // SNDDeviceInit has succeeded; the engine need not be started.
    if (r == SND_SUCCESS && !FolderName(path))
        r = SND_BAD_NAME;
    Log("BasePath %s -> %d", path != nullptr ? path : "", r);
    if (r == SND_SUCCESS)
        e.basePath = path;
    return r;
}

SNDResult SNDSetLanguageFolder(const char* folder)
{
    Engine& e = E();
    Hold hold(e.lock);
    SNDResult r = e.device ? SND_SUCCESS : SND_NOT_STARTED;
    // An empty folder is refused like any other bad name, so once set the folder can be replaced
    // but not removed by this call.
    if (r == SND_SUCCESS && !FolderName(folder))
        r = SND_BAD_NAME;
    Log("LanguageFolder %s -> %d", folder != nullptr ? folder : "", r);
    if (r == SND_SUCCESS)
        e.languageFolder = folder;
    return r;
}

// Answers whether the codec is known and records nothing.
SNDResult SNDRegisterCodec(u32 company, u32 codec)
{
    Engine& e = E();
    Hold hold(e.lock);
    SNDResult r = Step(SNDStep::kCodec, e.started);
    // The one codec there is: Vorbis.
    if (r == SND_SUCCESS && (company != 0 || codec != 4))
        r = SND_NOT_FOUND;
    Log("Codec company=%u codec=%u -> %d", company, codec, r);
    return r;
}

// Like SNDRegisterCodec, a check with no lasting effect.
SNDResult SNDRegisterPlugin(u32 type, u32 company, u32 id)
{
    Engine& e = E();
    Hold hold(e.lock);
    SNDResult r = Step(SNDStep::kPlugin, e.started);
    // The one source plug-in there is: silence.
    if (r == SND_SUCCESS && (type != 2 || company != 0 || id != 101))
        r = SND_NOT_FOUND;
    Log("Plugin type=%u company=%u id=%u -> %d", type, company, id, r);
    return r;
}

bool SNDIsStarted()
{
    Hold hold(E().lock);
    return E().started;
}

SNDResult SNDClearBanks()
{
    Engine& e = E();
    Hold hold(e.lock);
    Log("ClearBanks");
    if (!e.started)
        return SND_NOT_STARTED;
    // Voices and waiting actions go before any sample is freed. Instances that end through this
    // still get their notices queued.
    for (auto& bank : e.banks)
        StopVoicesOf(bank.get(), nullptr, 0);
    for (auto& bank : e.banks)
        FreeBank(*bank);
    e.banks.clear();
    return SND_SUCCESS;
}

void SNDMusicTerm()
{
    Hold hold(E().lock);
    Log("MusicTerm");
    E().music = false;
}

// Voices are dropped first because they point into banks and packages. Notices not yet delivered
// are discarded, so their callbacks are not made. Packages, folders, hooks and the listener stay
// for a later SNDEngineInit.
void SNDEngineTerm()
{
    Engine& e = E();
    Hold hold(e.lock);
    Log("EngineTerm");
    e.voices.clear();
    e.pending.clear();
    e.instances.clear();
    e.notices.clear();
    for (auto& bank : e.banks)
        FreeBank(*bank);
    e.banks.clear();
    e.objects.clear();
    e.globalParameters.clear();
    e.output.Close();
    e.dump.Close();
    e.started = false;
    e.mixing = false;
}

// Clears the flag alone; the output itself is closed by SNDEngineTerm.
void SNDDeviceTerm()
{
    Hold hold(E().lock);
    Log("DeviceTerm");
    E().device = false;
}

void SNDStreamTerm()
{
    Hold hold(E().lock);
    Log("StreamTerm");
    E().stream = false;
}

void SNDMemoryTerm()
{
    Hold hold(E().lock);
    Log("MemoryTerm");
    E().memory = false;
}

// ---- Banks and packages ---------------------------------------------------

SNDResult SNDLoadBank(const void* data, u32 size, SNDId* bankId)
{
    Engine& e = E();
    Hold hold(e.lock);
    SNDResult r = SND_SUCCESS;
    std::string why;
    // Parsed and decoded off to the side; it joins the engine's list only after every check has
    // passed.
    auto bank = std::make_unique<Bank>();
    if (!e.started)
        r = SND_NOT_STARTED;
    else if (e.failBanks)
        r = SND_FAIL, why = "refused by a test";
    else if (data == nullptr || !ParseBank(static_cast<const u8*>(data), size, bank.get(), &why))
        r = SND_BAD_DATA;
    else
    {
        // The id is checked before PrepareSounds, so a duplicate costs no decoding and no memory.
        for (const auto& loaded : e.banks)
            if (loaded->id == bank->id)
                r = SND_ID_IN_USE, why = "a bank of that id is loaded";
        if (r == SND_SUCCESS)
            r = PrepareSounds(*bank, &why);
    }
    Log("LoadBank size=%u -> %d id=%08x", size, r, r == SND_SUCCESS ? bank->id : 0u);
    if (r != SND_SUCCESS)
    {
        // Gives back the sounds decoded before the failure.
        FreeBank(*bank);
        if (r != SND_NOT_STARTED)
            Trace("bank refused: %s", why.c_str());
        return r;
    }
    if (bankId != nullptr)
        *bankId = bank->id;
    Trace("bank %08x loaded: %zu sounds, %zu events", bank->id, bank->sounds.size(), bank->events.size());
    e.banks.push_back(std::move(bank));
    return r;
}

namespace
{

SNDResult UnloadBank(SNDId id)
{
    Engine& e = E();
    if (!e.started)
        return SND_NOT_STARTED;
    for (auto it = e.banks.begin(); it != e.banks.end(); ++it)
        if ((*it)->id == id)
        {
            // Stop, free, erase, in that order: the voices read the samples, and the samples hang
            // on the bank.
            StopVoicesOf(it->get(), nullptr, 0);
            FreeBank(**it);
            e.banks.erase(it);
            return SND_SUCCESS;
        }
    return SND_NOT_FOUND;
}

} // namespace

// The name is hashed, so it matches a bank whose id is the hash of that name.
SNDResult SNDUnloadBank(const char* name)
{
    Hold hold(E().lock);
    const SNDResult r = UnloadBank(SNDGetIdFromString(name));
    Log("UnloadBank %s -> %d", name != nullptr ? name : "", r);
    return r;
}

SNDResult SNDUnloadBankId(SNDId bankId)
{
    Hold hold(E().lock);
    const SNDResult r = UnloadBank(bankId);
    Log("UnloadBank id=%08x -> %d", bankId, r);
    return r;
}

namespace
{

// Lets the bank's bytes change address while it is loaded and playing.
SNDResult MoveBank(SNDId id, const u8* data, u32 size)
{
    Engine& e = E();
    if (!e.started)
        return SND_NOT_STARTED;
    const auto it = std::find_if(e.banks.begin(), e.banks.end(), [id](const auto& b) { return b->id == id; });
    if (it == e.banks.end())
        return SND_NOT_FOUND;
    Bank& bank = **it;
    // The new copy must be identical, byte for byte, so that every offset still holds. The old
    // bytes are read for this, so they must remain valid until the call returns.
    if (data == nullptr || size != bank.size || std::memcmp(data, bank.data, size) != 0)
        return SND_BAD_DATA;
    // Voices streaming from the bank's own bytes read on at the same offsets.
    for (auto& v : e.voices)
    {
        // Passes over voices of other banks and those reading a package or decoded samples.
        if (v->bank != &bank || v->streamData < bank.data || v->streamData >= bank.data + bank.size)
            continue;
        v->streamData = data + (v->streamData - bank.data);
        // A decoder already opened keeps its own pointer to the data and has to be told as well.
        if (v->stream != nullptr)
            v->stream->vorbis.MoveTo(v->streamData);
    }
    // Changed last, because the offsets above are worked out from the old address.
    bank.data = data;
    return SND_SUCCESS;
}

} // namespace

SNDResult SNDMoveBank(SNDId bankId, const void* data, u32 size)
{
    Hold hold(E().lock);
    const SNDResult r = MoveBank(bankId, static_cast<const u8*>(data), size);
    Log("MoveBank id=%08x size=%u -> %d", bankId, size, r);
    return r;
}

namespace
{

// Checks the name and the loaded packages; bytes (null: read from the disc).
SNDResult LoadPackage(const char* name, const void* bytes, u32 size, u32* packageId)
{
    // Needs the device step and not a started engine, so packages can be loaded before
    // SNDEngineInit and they outlive SNDEngineTerm.
    Engine& e = E();
    SNDResult r = SND_SUCCESS;
    std::string why;
    Package package;
    if (!e.device)
        r = SND_NOT_STARTED;
    else if (!SNDIsPlainName(name))
        r = SND_BAD_NAME, why = "not a plain file name";
    else
    {
        for (Package& p : e.packages)
            if (strcasecmp(p.name.c_str(), name) == 0)
            {
                // Names are compared without regard to case. A package already there gains a hold
                // and its id is handed out, so the caller owes one more SNDUnloadPackage although
                // the result is not SND_SUCCESS.
                r = SND_ALREADY_LOADED;
                ++p.holds;
                if (packageId != nullptr)
                    *packageId = p.id;
            }
        if (r == SND_SUCCESS && e.packageResult != SND_SUCCESS)
            r = e.packageResult, why = "refused by a test";
        if (r == SND_SUCCESS)
        {
            // Built from the folders in force at this moment, for example "sound/" + "english/" +
            // "voices.pck".
            const std::string path = e.basePath + e.languageFolder + name;
            if (bytes != nullptr)
                package.bytes.assign(static_cast<const u8*>(bytes), static_cast<const u8*>(bytes) + size);
            else if (!ReadDiscFile(path, &package.bytes))
                r = SND_NOT_FOUND, why = "no such file on the disc: " + path;
            if (r == SND_SUCCESS &&
                !ParsePackage(package.bytes.data(), static_cast<u32>(package.bytes.size()), &package.files,
                              &why))
                r = SND_BAD_DATA;
        }
    }
    if (r == SND_SUCCESS)
    {
        package.name = name;
        package.id = e.nextPackage++;
        if (packageId != nullptr)
            *packageId = package.id;
        Trace("package %s%s%s loaded: %zu files", e.basePath.c_str(), e.languageFolder.c_str(), name,
              package.files.size());
        e.packages.push_back(std::move(package));
    }
    Log("LoadPackage %s -> %d id=%u", name != nullptr ? name : "", r,
        r == SND_SUCCESS || r == SND_ALREADY_LOADED ? (packageId != nullptr ? *packageId : 0u) : 0u);
    if (r != SND_SUCCESS && r != SND_ALREADY_LOADED && r != SND_NOT_STARTED)
        Trace("package %s refused: %s", name != nullptr ? name : "", why.c_str());
    return r;
}

} // namespace

SNDResult SNDLoadPackage(const char* name, u32* packageId)
{
    // The engine's lock is held throughout the disc read, so other sound calls wait until it is
    // finished.
    Hold hold(E().lock);
    return LoadPackage(name, nullptr, 0, packageId);
}

SNDResult SNDUnloadPackage(u32 packageId)
{
    Engine& e = E();
    Hold hold(e.lock);
    SNDResult r = SND_NOT_FOUND;
    for (auto it = e.packages.begin(); it != e.packages.end(); ++it)
        if (it->id == packageId)
        {
            r = SND_SUCCESS;
            // Other loads still count on the package: it stays, and the call succeeds.
            if (--it->holds > 0)
                break;
            // Voices streaming from these bytes must be finished before the bytes are freed.
            StopVoicesOf(nullptr, it->bytes.data(), static_cast<u32>(it->bytes.size()));
            e.packages.erase(it);
            break;
        }
    Log("UnloadPackage %u -> %d", packageId, r);
    return r;
}

// ---- Game objects, events ------------------------------------------------

SNDResult SNDRegisterObject(SNDObjectId object, const char* name)
{
    Engine& e = E();
    Hold hold(e.lock);
    // kSNDAllObjects stands for every object in other calls and cannot be registered as one.
    const SNDResult r = e.started && object != kSNDAllObjects ? SND_SUCCESS : SND_FAIL;
    Log("RegisterObject %u name=%s -> %d", object, name != nullptr ? name : "", r);
    // An entry made earlier by a switch or parameter keeps those values.
    if (r == SND_SUCCESS)
        e.objects[object].registered = true;
    return r;
}

SNDResult SNDUnregisterObject(SNDObjectId object)
{
    Engine& e = E();
    Hold hold(e.lock);
    const auto o = e.objects.find(object);
    const SNDResult r = e.started && o != e.objects.end() && o->second.registered ? SND_SUCCESS : SND_FAIL;
    Log("UnregisterObject %u -> %d", object, r);
    if (r == SND_SUCCESS)
    {
        // Its events are stopped while the object still exists; then the entry goes, with its
        // switches, parameters and position.
        std::vector<SNDPlayingId> ids;
        for (const Instance& i : e.instances)
            if (i.object == object)
                ids.push_back(i.id);
        for (SNDPlayingId id : ids)
            StopInstance(id);
        e.objects.erase(object);
    }
    return r;
}

SNDResult SNDSetPosition(SNDObjectId object, const SNDVector& position, const SNDVector& orientation)
{
    Engine& e = E();
    Hold hold(e.lock);
    const auto o = e.objects.find(object);
    const SNDResult r = e.started && o != e.objects.end() && o->second.registered ? SND_SUCCESS : SND_FAIL;
    Log("SetPosition %u pos=%s orient=%s -> %d", object, V(position), V(orientation), r);
    if (r == SND_SUCCESS)
    {
        o->second.positioned = true;
        o->second.position = position;
        // Kept for SNDTestGetPosition; the gains use the position alone.
        o->second.orientation = orientation;
    }
    return r;
}

SNDResult SNDSetListener(u32 listener, const SNDVector& position, const SNDVector& front,
                         const SNDVector& top)
{
    Engine& e = E();
    Hold hold(e.lock);
    // There is a single listener, number 0.
    const SNDResult r = e.started && listener == 0 ? SND_SUCCESS : SND_FAIL;
    Log("Listener %u pos=%s front=%s top=%s -> %d", listener, V(position), V(front), V(top), r);
    if (r == SND_SUCCESS)
    {
        e.listenerPosition = position;
        e.listenerFront = front;
        e.listenerTop = top;
    }
    return r;
}

// Runs the event's immediate actions before it returns and queues the delayed ones. Returns 0 when
// the engine is not started or no loaded bank has the event.
SNDPlayingId SNDPostEvent(SNDId event, SNDObjectId object, u32 flags, SNDCallback callback, void* cookie)
{
    Engine& e = E();
    Hold hold(e.lock);
    const Bank* bank = nullptr;
    const EventRecord* record = nullptr;
    if (e.started)
        for (const auto& b : e.banks)
            if ((record = b->FindEvent(event)) != nullptr)
            {
                bank = b.get();
                break;
            }
    if (record == nullptr)
    {
        Log("Post event=%08x object=%u flags=%u -> 0", event, object, flags);
        return 0;
    }
    Instance instance;
    instance.id = e.nextPlaying++;
    // After the largest id the counter wraps to 0, which means failure, so it moves on to 1.
    if (e.nextPlaying == 0)
        e.nextPlaying = 1;
    instance.event = event;
    instance.object = object;
    instance.flags = flags;
    instance.callback = callback;
    instance.cookie = cookie;
    // Held open while its actions run, so that a stop among them cannot end it.
    instance.pending = 1;
    e.instances.push_back(instance);
    Log("Post event=%08x object=%u flags=%u -> %u", event, object, flags, instance.id);
    for (u32 k = 0; k < record->actionCount; ++k)
    {
        const ActionRecord& a = bank->actions[record->firstAction + k];
        if (a.delayMs == 0)
        {
            RunAction(instance.id, object, *bank, a, 0);
            continue;
        }
        // The due time counts from the frames already run. At an output rate of 48000, a delay of
        // 250 ms is 250 * 48 = 12000 frames.
        e.pending.push_back(
            {instance.id, object, bank, a, e.totalFrames + u64{a.delayMs} * (kSNDSampleRate / 1000)});
        // The hold set above keeps the instance in the list, so this lookup cannot come back null.
        ++FindInstance(instance.id)->pending;
    }
    --FindInstance(instance.id)->pending;
    // An event that leaves nothing playing or waiting ends at once; its notice
    // still goes out with the next step.
    EndInstanceIfDone(instance.id);
    // The instance may already be over by now; stopping an ended id does nothing.
    return instance.id;
}

SNDPlayingId SNDPostEventByName(const char* event, SNDObjectId object, u32 flags, SNDCallback callback,
                                void* cookie)
{
    return SNDPostEvent(SNDGetIdFromString(event), object, flags, callback, cookie);
}

void SNDStopPlaying(SNDPlayingId playing)
{
    Engine& e = E();
    Hold hold(e.lock);
    Log("StopPlaying %u", playing);
    StopInstance(playing);
}

void SNDStopAll(SNDObjectId object)
{
    Engine& e = E();
    Hold hold(e.lock);
    Log("StopAll %u", object);
    // With kSNDAllObjects this takes in every instance. The ids are copied first because
    // StopInstance changes the list.
    std::vector<SNDPlayingId> ids;
    for (const Instance& i : e.instances)
        if (object == kSNDAllObjects || i.object == object)
            ids.push_back(i.id);
    for (SNDPlayingId id : ids)
        StopInstance(id);
}

SNDResult SNDSetSwitch(const char* group, const char* state, SNDObjectId object)
{
    Engine& e = E();
    Hold hold(e.lock);
    // The object need not be registered, and names that no bank uses are accepted.
    const SNDResult r = e.started && group != nullptr && state != nullptr ? SND_SUCCESS : SND_FAIL;
    Log("SetSwitch %s=%s object=%u -> %d", group != nullptr ? group : "", state != nullptr ? state : "",
        object, r);
    if (r == SND_SUCCESS)
        e.objects[object].switches[SNDGetIdFromString(group)] = SNDGetIdFromString(state);
    return r;
}

SNDResult SNDSetParameter(SNDId parameter, f32 value, SNDObjectId object)
{
    Engine& e = E();
    Hold hold(e.lock);
    // Infinities and NaN are refused. The id is not checked against the banks: a value set early
    // is picked up once a bank with that parameter is loaded.
    const SNDResult r = e.started && std::isfinite(value) ? SND_SUCCESS : SND_FAIL;
    Log("SetParameter %08x=%g object=%u -> %d", parameter, static_cast<double>(value), object, r);
    if (r == SND_SUCCESS)
    {
        if (object == kSNDAllObjects)
            e.globalParameters[parameter] = value;
        else
            e.objects[object].parameters[parameter] = value;
    }
    return r;
}

// Looks in the same order as ParameterValue. On failure the outputs are left as they were;
// objectValue tells an object's own value from a global or default one.
SNDResult SNDGetParameter(SNDId parameter, SNDObjectId object, f32* value, bool* objectValue)
{
    Engine& e = E();
    Hold hold(e.lock);
    SNDResult r = e.started ? SND_NOT_FOUND : SND_NOT_STARTED;
    bool own = false;
    f32 v = 0.0f;
    if (e.started)
    {
        const auto o = e.objects.find(object);
        const Bank* owner = nullptr;
        if (o != e.objects.end() && o->second.parameters.count(parameter) != 0)
            v = o->second.parameters[parameter], own = true, r = SND_SUCCESS;
        else if (auto g = e.globalParameters.find(parameter); g != e.globalParameters.end())
            v = g->second, r = SND_SUCCESS;
        else if (const ParameterRecord* p = FindParameter(parameter, &owner))
            v = p->defaultValue, r = SND_SUCCESS;
    }
    Log("GetParameter %08x object=%u -> %d", parameter, object, r);
    if (r == SND_SUCCESS)
    {
        if (value != nullptr)
            *value = v;
        if (objectValue != nullptr)
            *objectValue = own;
    }
    return r;
}

// The engine's heartbeat: it runs the mix for the time passed since the last call, then makes the
// callbacks that have become due.
SNDResult SNDRenderAudio()
{
    Engine& e = E();
    std::vector<Notice> deliver;
    {
        Hold hold(e.lock);
        if (!e.started)
            return SND_NOT_STARTED;
        const OSTime now = OSGetTime();
        // A clock that has not moved on, or has gone back, gives no frames.
        const u64 elapsed = now > e.lastTime ? static_cast<u64>(now - e.lastTime) : 0;
        e.lastTime = now;
        // The part left over is carried so that no time is lost. With 3 frames per 10 ticks, a
        // first 5 ticks give 15: one frame and 5 left; the next 5 give 20: two frames, three in
        // all.
        const u64 scaled = elapsed * kSNDSampleRate + e.remainder;
        u64 frames = scaled / static_cast<u64>(kOSTimerClock);
        e.remainder = scaled % static_cast<u64>(kOSTimerClock);
        e.lastFrames = static_cast<u32>(frames);
        // 5000 frames run as 1920, 1920 and 1160.
        while (frames > 0)
        {
            const u32 n = static_cast<u32>(std::min<u64>(frames, kChunkFrames));
            MixChunk(n);
            frames -= n;
        }
        // Needed when no frame has passed: a stop action run by a post marks voices done without
        // sweeping them.
        Sweep();
        // Calls from other threads mix as well but leave the notices queued for the main thread.
        if (std::this_thread::get_id() == e.mainThread)
            deliver.swap(e.notices);
    }
    // Made with this function's hold on the lock released, so a callback may call the engine
    // without keeping other threads out. Notices queued meanwhile go out with a later call.
    for (const Notice& n : deliver)
        n.callback(kSNDEndOfEvent, n.info);
    return SND_SUCCESS;
}

// ---- Test interface ------------------------------------------------------

void SNDHostCheckSettings()
{
    (void)AudioSettingIsNull();
}

void SNDTestReset()
{
    Engine& e = E();
    Hold hold(e.lock);
    // Must come before the hooks are cleared below, since freeing the banks' decoded sounds goes
    // through them. The trace sink is left as it is.
    SNDEngineTerm();
    e.packages.clear();
    e.nextPackage = 1;
    e.memory = e.stream = e.device = e.music = false;
    e.basePath.clear();
    e.languageFolder.clear();
    e.listenerPosition = {};
    e.listenerFront = {0.0f, 0.0f, 1.0f};
    e.listenerTop = {0.0f, 1.0f, 0.0f};
    e.nextPlaying = 1;
    e.failStep = SNDStep::kNone;
    e.packageResult = SND_SUCCESS;
    e.failBanks = false;
    e.failAllocation = -1;
    e.outputChoice = SNDOutput::kHost;
    e.failDevice = false;
    e.capture = false;
    e.captured.clear();
    e.log.clear();
    e.hooks = {};
}

void SNDTestFailStep(SNDStep step)
{
    Hold hold(E().lock);
    E().failStep = step;
}

// SND_SUCCESS turns the forced result off. A package already loaded is still answered with
// SND_ALREADY_LOADED.
void SNDTestSetPackageResult(SNDResult result)
{
    Hold hold(E().lock);
    E().packageResult = result;
}

void SNDTestFailBankLoads(bool fail)
{
    Hold hold(E().lock);
    E().failBanks = fail;
}

void SNDTestFailAllocation(s32 countdown)
{
    Hold hold(E().lock);
    E().failAllocation = countdown;
}

// Read by SNDEngineInit, so a change made later waits for the next start.
void SNDTestSetOutput(SNDOutput output)
{
    Hold hold(E().lock);
    E().outputChoice = output;
}

void SNDTestFailDeviceOpen(bool fail)
{
    Hold hold(E().lock);
    E().failDevice = fail;
}

void SNDTestCaptureMix(bool capture)
{
    Engine& e = E();
    Hold hold(e.lock);
    e.capture = capture;
    // Mixing may have been off for want of an output, so it is worked out again. Before the start,
    // SNDEngineInit does this itself.
    if (e.started)
        e.mixing = e.output.IsOpen() || e.dump.IsOpen() || e.capture;
}

// Hands over what was captured and leaves the store empty, so each sample is returned once.
std::vector<s16> SNDTestTakeMix()
{
    Hold hold(E().lock);
    std::vector<s16> out;
    out.swap(E().captured);
    return out;
}

std::vector<std::string> SNDTestGetLog()
{
    Hold hold(E().lock);
    return {E().log.begin(), E().log.end()};
}

void SNDTestClearLog()
{
    Hold hold(E().lock);
    E().log.clear();
}

std::vector<std::string> SNDTestFindLog(const char* text)
{
    Hold hold(E().lock);
    std::vector<std::string> out;
    for (const std::string& line : E().log)
        if (line.find(text) != std::string::npos)
            out.push_back(line);
    return out;
}

// Counts matching "Post " lines still in the log, failed posts included. A null event matches any
// event and kSNDAllObjects any object, because an empty field is found in every line.
u32 SNDTestCountPosts(const char* event, SNDObjectId object)
{
    // The post's fields each end with a space: object 1 is not object 12.
    char eventField[32] = "";
    if (event != nullptr)
        std::snprintf(eventField, sizeof eventField, " event=%08x ", SNDGetIdFromString(event));
    char objectField[32] = "";
    if (object != kSNDAllObjects)
        std::snprintf(objectField, sizeof objectField, " object=%u ", static_cast<unsigned>(object));
    Hold hold(E().lock);
    u32 count = 0;
    for (const std::string& line : E().log)
        if (line.starts_with("Post ") && line.find(eventField) != std::string::npos &&
            line.find(objectField) != std::string::npos)
            ++count;
    return count;
}

// A snapshot: voices counts those past the mixing limit too, mixedFrames belongs to the latest
// SNDRenderAudio alone, and the device figures are 0 when no device is open.
SNDStats SNDTestGetStats()
{
    Engine& e = E();
    Hold hold(e.lock);
    SNDStats s;
    s.voices = static_cast<u32>(e.voices.size());
    s.mixedFrames = e.lastFrames;
    s.totalFrames = e.totalFrames;
    s.underruns = e.output.IsOpen() ? e.output.Underruns() : 0;
    s.deviceFrames = e.output.IsOpen() ? e.output.DeviceFrames() : 0;
    s.fedFrames = e.output.IsOpen() ? e.output.FedFrames() : 0;
    s.banks = static_cast<u32>(e.banks.size());
    s.packages = static_cast<u32>(e.packages.size());
    s.deviceOpen = e.output.IsOpen();
    s.mixing = e.mixing;
    return s;
}

bool SNDTestGetPosition(SNDObjectId object, SNDVector* position, SNDVector* orientation)
{
    Engine& e = E();
    Hold hold(e.lock);
    const auto o = e.objects.find(object);
    if (o == e.objects.end() || !o->second.positioned)
        return false;
    *position = o->second.position;
    *orientation = o->second.orientation;
    return true;
}

// The outputs are filled in either way; the result only says whether the engine is started.
bool SNDTestGetListener(SNDVector* position, SNDVector* front, SNDVector* top)
{
    Engine& e = E();
    Hold hold(e.lock);
    *position = e.listenerPosition;
    *front = e.listenerFront;
    *top = e.listenerTop;
    return e.started;
}

std::string SNDTestGetLanguageFolder()
{
    Hold hold(E().lock);
    return E().languageFolder;
}

SNDResult SNDTestAddPackage(const char* name, const void* data, u32 size, u32* packageId)
{
    Hold hold(E().lock);
    // Null is replaced because LoadPackage takes null bytes as an order to read the disc.
    return LoadPackage(name, data != nullptr ? data : "", size, packageId);
}

std::vector<SNDId> SNDTestGetEventIds()
{
    Hold hold(E().lock);
    std::vector<SNDId> ids;
    for (const auto& bank : E().banks)
        for (const EventRecord& event : bank->events)
            ids.push_back(event.id);
    return ids;
}

// Sink and context change together under the lock, so a traced line does not meet one with the
// other's old value. The sink is called while the engine's lock is held.
void SNDTestSetTraceSink(SNDTraceSink sink, void* context)
{
    Hold hold(E().lock);
    E().traceSink = sink;
    E().traceContext = context;
}
