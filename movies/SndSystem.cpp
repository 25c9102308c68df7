/*
 * Holds the library's common state: its lock, its table of voices, its list of server clients and
 * a few settings helpers. Voices are allocated in groups that share one handle, and SNDstop and
 * SNDpitchmult act on a group by searching the table for that handle. The voice and client
 * functions take no lock of their own; the stream channels call them inside the critical section.
 */
#include "movies/SndSystem.h"

#include <algorithm>

#include "movies/SndPlatform.h"
#include "platform/os/OSThread.h"

namespace Snd::System
{
s32 g_InitFlag = 0;

bool IsInited()
{
    return g_InitFlag == 1;
}
} // namespace Snd::System

namespace
{
OSMutex s_Mutex;
bool s_MutexReady = false;
SNDLOCKFN s_Lock = &SNDI_mutexlock;
SNDLOCKFN s_Unlock = &SNDI_mutexunlock;
// Kept per thread, so it counts only the entries the calling thread has yet to leave.
thread_local s32 t_Depth = 0;

SNDVOICE s_Voices[kSndVoiceCount];
// A counter, not a clock: it advances at each allocation and each free, and orders the voices by
// last use.
u32 s_VoiceTime = 0;
s32 s_VoiceSerial = 0;

struct Client
{
    SNDSERVERFN fn = nullptr;
    void* context = nullptr;
};
Client s_Clients[kSndServerClients];

// Sets the mutex up on first use, so the lock works without a start call.
OSMutex* Mutex()
{
    if (!s_MutexReady)
    {
        OSInitMutex(&s_Mutex);
        s_MutexReady = true;
    }
    return &s_Mutex;
}

// One octave in 256 steps: 4096 × 2^(i / 256).
struct OctaveTable
{
    s32 m_Steps[256];
    OctaveTable()
    {
        double v = 4096.0;
        const double step = 1.0027112750502025; // 2^(1/256)
        for (s32& t : m_Steps)
        {
            // Adding 0.5 rounds to the nearest whole number; entry 128, half an octave, is 5793.
            t = static_cast<s32>(v + 0.5);
            v *= step;
        }
    }
};

s32 OctaveStep(s32 i)
{
    static const OctaveTable table;
    return table.m_Steps[i & 0xFF];
}
} // namespace

bool g_SndStealEqual = false;

void SNDI_mutexlock()
{
    OSLockMutex(Mutex());
}

void SNDI_mutexunlock()
{
    OSUnlockMutex(Mutex());
}

// Null brings the built-in function back. Change the hooks only while nobody is inside, since a
// section entered through one lock would otherwise be left through another's unlock.
void SNDSYS_setlockhooks(SNDLOCKFN lock, SNDLOCKFN unlock)
{
    s_Lock = lock != nullptr ? lock : &SNDI_mutexlock;
    s_Unlock = unlock != nullptr ? unlock : &SNDI_mutexunlock;
}

void SNDSYS_entercritical()
{
    s_Lock();
    ++t_Depth;
}

void SNDSYS_leavecritical()
{
    // A leave without a matching enter on this thread is ignored and doesn't reach the unlock
    // hook.
    if (t_Depth == 0)
        return;
    --t_Depth;
    s_Unlock();
}

s32 SNDSYS_criticaldepth()
{
    return t_Depth;
}

s32 SNDPROFILE_outputlatency()
{
    return Snd::System::IsInited() ? SNDPLATFORM_outputlatency() : 0;
}

void SNDplaysetdef(SNDPLAYOPTS* o)
{
    o->vol = 127;
    o->bend = 64;
    o->keynum = 60;
    o->velocity = 127;
    o->drylevel = 127;
    o->fxlevel0 = 0;
    o->azimuth = 0;
    o->elevation = 0;
    o->pitchmult = 4096;
    o->timemult = 4096;
    o->tempomult = 4096;
    o->lowpasscutoff = 0xFFFF;
    o->highpasscutoff = 0;
}

void SNDI_checkplayopts(SNDPLAYOPTS* o)
{
    // 4096 is 1.0, so this holds the time multiplier between half and double.
    o->timemult = std::clamp<u16>(o->timemult, 2048, 8192);
}

// Octaves are rounded down so that the rest is not negative: -100 cents is octave -1 with rest
// 1100, table step 234, then halved. 1200 cents gives 4096 doubled, 8192.
s32 iSNDdetunetolinear(s32 cents)
{
    // Whole octaves by doubling or halving, the rest from the octave table.
    s32 octaves = cents >= 0 ? cents / 1200 : -((-cents + 1199) / 1200);
    const s32 rest = cents - octaves * 1200; // 0..1199
    s64 value = OctaveStep(rest * 256 / 1200);
    octaves = std::clamp(octaves, -12, 12);
    if (octaves >= 0)
        value <<= octaves;
    else
        value >>= -octaves;
    return static_cast<s32>(std::min<s64>(value, 0x7FFFFFFF));
}

// Gives all the voices asked for or none: nothing is stopped or marked until enough have been
// found.
s32 SNDVOICEI_alloc(s32 count, s32 priority, s32* handle, s32 firstVoice, s32 endVoice)
{
    firstVoice = std::max(firstVoice, 0);
    endVoice = std::min(endVoice, kSndVoiceCount);
    if (count <= 0 || handle == nullptr || endVoice - firstVoice < count)
        return kSndErrNoRoom;
    s32 chosen[kSndVoiceCount];
    s32 found = 0;
    // Free voices first, the least recently used first.
    s32 order[kSndVoiceCount];
    s32 n = 0;
    for (s32 v = firstVoice; v < endVoice; ++v)
    {
        if (!s_Voices[v].inuse)
            order[n++] = v;
    }
    std::stable_sort(order, order + n,
                     [](s32 a, s32 b) { return s_Voices[a].timestamp < s_Voices[b].timestamp; });
    for (s32 i = 0; i < n && found < count; ++i)
        chosen[found++] = order[i];
    // Entries of chosen from here on are voices in use that must be stopped first.
    const s32 firstStolen = found;
    if (found < count)
    {
        n = 0;
        for (s32 v = firstVoice; v < endVoice; ++v)
        {
            const SNDVOICE& voice = s_Voices[v];
            const bool lower = g_SndStealEqual ? voice.priority <= priority : voice.priority < priority;
            // Voices at or above kSndMaxStealPriority are reserved and are not taken, whatever the
            // caller's priority.
            if (voice.inuse && voice.priority < kSndMaxStealPriority && lower)
                order[n++] = v;
        }
        std::stable_sort(order, order + n,
                         [](s32 a, s32 b)
                         {
                             // Lowest priority goes first and, among equals, the one used longest
                             // ago.
                             if (s_Voices[a].priority != s_Voices[b].priority)
                                 return s_Voices[a].priority < s_Voices[b].priority;
                             return s_Voices[a].timestamp < s_Voices[b].timestamp;
                         });
        for (s32 i = 0; i < n && found < count; ++i)
            chosen[found++] = order[i];
    }
    if (found < count)
        return kSndErrNoRoom;
    for (s32 i = firstStolen; i < found; ++i)
    {
        // SNDstop ends the whole group, so a later entry may already be free because it shared a
        // handle with an earlier one.
        if (s_Voices[chosen[i]].inuse)
            (void)SNDstop(s_Voices[chosen[i]].handle);
    }
    // Sorted only now, because firstStolen refers to the old order. The lowest voice becomes the
    // master and supplies the handle's low byte: a first group of voices 3 and 4 gets 256 | 3 =
    // 259.
    std::sort(chosen, chosen + found);
    s_VoiceSerial += 256;
    if (s_VoiceSerial < 0)
        s_VoiceSerial = 0;
    const s32 h = s_VoiceSerial | chosen[0];
    ++s_VoiceTime;
    for (s32 i = 0; i < found; ++i)
    {
        SNDVOICE& voice = s_Voices[chosen[i]];
        // Clears the last user's settings, among them rate and pitch, so they have to be set after
        // allocation.
        voice = SNDVOICE{};
        voice.inuse = true;
        voice.priority = priority;
        voice.timestamp = s_VoiceTime;
        voice.handle = h;
        voice.master = chosen[0];
    }
    *handle = h;
    return 0;
}

void SNDVOICEI_free(s32 voice)
{
    if (voice < 0 || voice >= kSndVoiceCount)
        return;
    s_Voices[voice].inuse = false;
    // A fresh time stamp puts the voice last among the free ones. Its old handle stays in the
    // record, but SNDVOICEI_get refuses it while the voice is not in use.
    s_Voices[voice].timestamp = ++s_VoiceTime;
}

// Answers the master voice. Comparing the whole handle rejects an old one whose voice has since
// been given to another group.
s32 SNDVOICEI_get(s32 handle)
{
    const s32 voice = handle & 0xFF;
    if (handle < 0 || voice >= kSndVoiceCount || !s_Voices[voice].inuse || s_Voices[voice].handle != handle)
        return kSndErrUnknownHandle;
    return voice;
}

bool SNDVOICEI_isreserved(s32 voice)
{
    if (voice < 0 || voice >= kSndVoiceCount)
        return false;
    return s_Voices[voice].inuse && s_Voices[voice].priority >= kSndMaxStealPriority;
}

const SNDVOICE* SNDVOICEI_voice(s32 voice)
{
    return voice >= 0 && voice < kSndVoiceCount ? &s_Voices[voice] : nullptr;
}

void SNDVOICEI_setsamplerate(s32 voice, s32 rate)
{
    if (voice >= 0 && voice < kSndVoiceCount)
        s_Voices[voice].samplerate = rate;
}

s32 SNDstop(s32 handle)
{
    const s32 master = SNDVOICEI_get(handle);
    if (master < 0)
        return master;
    // The voices of a group need not be neighbours, so the whole table is searched.
    for (s32 v = 0; v < kSndVoiceCount; ++v)
    {
        if (s_Voices[v].inuse && s_Voices[v].handle == handle)
        {
            SNDPLATFORM_stop(v);
            SNDVOICEI_free(v);
        }
    }
    return 0;
}

s32 SNDpitchmult(s32 handle, s32 mult)
{
    if (SNDVOICEI_get(handle) < 0)
        return kSndErrUnknownHandle;
    for (s32 v = 0; v < kSndVoiceCount; ++v)
    {
        if (s_Voices[v].inuse && s_Voices[v].handle == handle)
        {
            // Stored first, because SNDPLATFORM_setpitch is given only the voice and works from
            // its record.
            s_Voices[v].pitchmult = mult;
            SNDPLATFORM_setpitch(v);
        }
    }
    return 0;
}

// Clears records only and stops nothing on the platform. The serial restarts too, so earlier
// handle values come up again.
void SNDVOICEI_reset()
{
    for (SNDVOICE& v : s_Voices)
        v = SNDVOICE{};
    s_VoiceTime = 0;
    s_VoiceSerial = 0;
}

// Adding the same pair twice takes two places.
s32 iSNDserveraddclient(SNDSERVERFN fn, void* context)
{
    for (Client& c : s_Clients)
    {
        if (c.fn == nullptr)
        {
            c.fn = fn;
            c.context = context;
            return 0;
        }
    }
    return kSndErrNoRoom;
}

void iSNDserverremoveclient(SNDSERVERFN fn, void* context)
{
    for (Client& c : s_Clients)
    {
        // Function and context must both match, and all places holding the pair are emptied.
        if (c.fn == fn && c.context == context)
            c = Client{};
    }
}

s32 iSNDservernumclients()
{
    return static_cast<s32>(std::count_if(std::begin(s_Clients), std::end(s_Clients),
                                          [](const Client& c) { return c.fn != nullptr; }));
}
