// The stream sound library's system part: its initialised flag, its critical
// section, play options, pitch arithmetic, voice allocation and the list of
// periodic service routines.
//
// The library has no start-up call in this program: its initialised flag stays
// 0, so Snd::System::IsInited always answers false, every movie plays with
// sound off and none of the library's operations runs in the game (tests drive
// them directly). The game's own sound goes through its sound engine instead.
//
// Every operation answers a negative code on failure: kSndErrUnknownHandle for
// an unknown handle, kSndErrNoRoom when nothing is free, kSndErrNotNow when it
// cannot be done now, kSndErrGeneric otherwise. State is guarded by the
// nestable critical section (an operating-system mutex behind replaceable lock
// hooks).
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr s32 kSndErrGeneric = -1;
inline constexpr s32 kSndErrUnknownHandle = -8;
inline constexpr s32 kSndErrNoRoom = -9;
inline constexpr s32 kSndErrNotNow = -13;
inline constexpr s32 kSndErrPlatform = -15;

namespace Snd::System
{
// The library's initialised flag equals 1 (never, in this program).
[[nodiscard]] bool IsInited();
// The flag itself; nothing in the program writes it.
extern s32 g_InitFlag;
} // namespace Snd::System

// The nestable critical section through the lock hooks.
void SNDSYS_entercritical();
void SNDSYS_leavecritical();
// Nesting depth of the calling thread's hold (0 when not held).
[[nodiscard]] s32 SNDSYS_criticaldepth();
// The default hooks: an operating-system mutex.
void SNDI_mutexlock();
void SNDI_mutexunlock();
using SNDLOCKFN = void (*)();
void SNDSYS_setlockhooks(SNDLOCKFN lock, SNDLOCKFN unlock);

// The platform's output latency in ms when the library is initialised, else 0.
[[nodiscard]] s32 SNDPROFILE_outputlatency();

// Play options; 4096 = 1.0 for the multipliers.
struct SNDPLAYOPTS
{
    s8 vol;
    s8 bend;
    s8 keynum;
    s8 velocity;
    s8 drylevel;
    s8 fxlevel0;
    u16 azimuth;
    s16 elevation;
    u16 pitchmult;
    u16 timemult;
    u16 tempomult;
    u16 lowpasscutoff;
    u16 highpasscutoff;
};
void SNDplaysetdef(SNDPLAYOPTS* options);
// Clamps timemult to 2048..8192.
void SNDI_checkplayopts(SNDPLAYOPTS* options);

// 4096 × 2^(cents / 1200).
[[nodiscard]] s32 iSNDdetunetolinear(s32 cents);

// Voices: a sound holds one or more voices of a range; the first is its master.
inline constexpr s32 kSndVoiceCount = 64;
inline constexpr s32 kSndMaxStealPriority = 101; // voices at or above cannot be stolen
struct SNDVOICE
{
    bool inuse = false;
    s32 priority = 0;
    u32 timestamp = 0;
    s32 handle = -1; // the handle of the sound that holds it
    s32 master = -1;
    s32 pitchmult = 4096;
    s32 samplerate = 0;
};
// Steal voices of equal priority too (off by default).
extern bool g_SndStealEqual;
// count voices in [firstVoice, endVoice) at the priority; the sound's handle in
// *handle, or kSndErrNoRoom (nothing changes) when there are not enough.
[[nodiscard]] s32 SNDVOICEI_alloc(s32 count, s32 priority, s32* handle, s32 firstVoice, s32 endVoice);
void SNDVOICEI_free(s32 voice);
// Whether the voice is held by a sound whose priority keeps it from being
// stolen (kSndMaxStealPriority or above); false for a voice out of range.
[[nodiscard]] bool SNDVOICEI_isreserved(s32 voice);
// The master voice's index, or kSndErrUnknownHandle.
[[nodiscard]] s32 SNDVOICEI_get(s32 handle);
[[nodiscard]] const SNDVOICE* SNDVOICEI_voice(s32 voice);
void SNDVOICEI_setsamplerate(s32 voice, s32 rate);
// Stops the sound and frees its voices.
s32 SNDstop(s32 handle);
// Sets the pitch multiplier of every voice of the sound.
s32 SNDpitchmult(s32 handle, s32 mult);
// All voices free, time stamps and serials back to 0.
void SNDVOICEI_reset();

// The library's periodic service routines.
using SNDSERVERFN = void (*)(void* context);
inline constexpr s32 kSndServerClients = 8;
[[nodiscard]] s32 iSNDserveraddclient(SNDSERVERFN fn, void* context);
void iSNDserverremoveclient(SNDSERVERFN fn, void* context);
[[nodiscard]] s32 iSNDservernumclients();
