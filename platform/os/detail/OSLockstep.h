// Lockstep mode (TENURA_LOCKSTEP=1): virtual time that starts at 0 and moves
// only when every platform thread (the main thread and the threads
// OSCreateThread made) waits in a platform call; the clock then jumps to the
// next alarm or sleep deadline.
//
// Each wait tells the count it blocks, and whoever wakes it gives the count
// back before the waiter runs, so "everybody waits" is never seen early.
//
// The main thread and the others take turns, so that what the main thread
// sees of their work never depends on the host's scheduling: after a wait the
// main thread goes on once every due alarm has run and every other thread has
// blocked again; another thread coming back from a wait, or starting, runs only
// while the main thread waits. A thread spinning on a yield counts as blocked
// for that; a main thread spinning on a yield, waiting for a mutex another
// counted thread holds or moving the clock itself lets the others go. Threads
// that run beside the main thread (OSSetThreadRunsBesideMain) take no turns.
// Everything here does nothing when the mode is off (platform/os only).
#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>

#include "platform/os/OSTime.h"
#include "platform/os/detail/OSLock.h"

struct OSThread;

namespace OSDetail
{
// A lockstep sleeper's slot: its deadline, and whether a move of the clock has
// given its count back (the clock lock guards both).
struct LockstepSleeper
{
    OSTime mDeadline = 0;
    bool mbUsed = false;
    bool mbCredited = false;
};
// The clock lock, the condition its waiters sleep on, what it guards of
// lockstep, the notes its watchers look at, the stepped time and the first
// sleeper slot, on one cache line of their own (the whole line): a thread that
// takes the lock to block, be woken or jump the clock moves this one line, and
// a watcher that sees a note, or a sleeper a jump credits, finds the lock, the
// counts and the time in the line it has just taken. The counts are small (a
// few dozen threads), the jumps and notes counts compared only for a change.
// The time moves with the clock lock held, or by the main thread's own moves.
// The price: in lockstep every reading of the time, and every look of a
// watcher, reads the line the lock's takers write, which costs little there,
// where one thread at a time runs (a hand-over measured about a fifth quicker
// than with the notes on a line of their own). Constant-initialised and never
// destroyed (the alarm thread waits on the lock until the process ends).
constexpr s32 kLineSleepers = 1;
struct alignas(64) ClockLine
{
    Lock m_Lock;
    Condition m_Changed;
    // The turns: while the main thread runs, another counted thread coming
    // back from a wait (or starting) is held until the main thread waits
    // again; a main thread coming back from a wait goes on once every due
    // alarm has run and every other thread has blocked again. So what the
    // others do between two of the main thread's waits is all done, or not
    // begun, whenever it looks. Moved with the clock lock held; read without
    // it only as a hint.
    std::atomic<bool> m_bMainTurn{true};
    bool m_bMainResuming = false; // the main thread waits for the others to block
    s16 m_Threads = 0;            // counted threads alive
    s16 m_Running = 0;            // counted threads not blocked (and alarm handlers running)
    // Of those: the main thread once it has taken its count back after a
    // wait, threads that run beside it (likewise), the alarm handlers, and
    // other threads that spin on a yield or wait for a contended mutex
    // (blocked for the main thread, running for the clock). What is left are
    // the other threads that run or have been woken and not yet run.
    s16 m_MainRunning = 0;
    s16 m_BesideRunning = 0;
    s16 m_Handlers = 0;
    s16 m_OthersAside = 0;
    s16 m_SleeperSlots = 0; // sleeper slots up to the highest one in use
    s16 m_Pausers = 0;      // counted threads in OSHostPause
    u32 m_Jumps = 0;        // clock jumps so far (wrapping)
    // Notifications of the clock condition so far, for the waiters that watch
    // (wrapping; a watcher compares it only for a change).
    std::atomic<u32> m_Notes{0};
    std::atomic<OSTime> m_Now{0}; // the stepped clock
    LockstepSleeper m_Sleepers[kLineSleepers];
};
static_assert(sizeof(ClockLine) == 64 && std::is_trivially_destructible_v<ClockLine>);
extern constinit ClockLine g_Clock;

// Read at nearly every platform call and written only when they change:
// whether lockstep is on (-1 until the first reading, then 0 or 1) and whether
// the clock is stepped, on a line of their own that stays in every reader's
// cache.
struct alignas(64) ModeLine
{
    std::atomic<s8> m_Lockstep{-1};
    std::atomic<bool> m_bStepped{false};
};
extern constinit ModeLine g_Modes;

bool LockstepOn();
// True when the calling thread is counted.
bool LockstepCounted();
// The calling thread blocks (the clock lock held); a sleeper gives its deadline
// and gets a slot back for LockstepSleepEndLocked.
void LockstepBlockLocked();
s32 LockstepSleepLocked(OSTime deadline);
void LockstepSleepEndLocked(s32 slot);
// Takes the clock lock.
void LockstepBlock();
// The end of a counted wait, once the waiter has its count back and has let go
// of every other lock: the main thread waits for every due alarm and for the
// others to block again, another thread for the main thread to wait; after a
// wait on the clock (clockWait) another thread let go at once waits for the
// due alarms (the Locked form with the clock lock held; the plain one takes
// it and is for waits on other threads).
void LockstepResumeLocked(std::unique_lock<Lock>& lock, bool clockWait);
void LockstepResume();
// n blocked threads become runnable (takes the clock lock; the Locked form
// with it held).
void LockstepWake(u32 n);
void LockstepWakeLocked(u32 n);
// The alarm thread runs a handler: it counts as running until the handler
// returns, so the clock stands still while the handler works and every wake it
// gives is seen before the next jump (the clock lock held).
void LockstepHandlerBeginLocked();
void LockstepHandlerEndLocked();
// A created thread is counted from the moment it is first resumed, by the
// resumer (takes the clock lock), so that the clock cannot jump between the
// resume and the thread's first step; the thread then adopts the count (and
// waits for its turn unless it runs beside the main thread).
void LockstepThreadStart();
void LockstepThreadAdopt(bool besideMain);
void LockstepThreadEnd();
// Around a host yield of a counted thread: the main thread lets the others go
// and takes its turn back once they block; another thread counts as blocked
// for the main thread meanwhile. Start returns false when End is not to be
// called.
bool LockstepYieldStart();
void LockstepYieldEnd();
// The main thread waits for a mutex owner holds: when that is another counted
// thread that takes turns, the main thread lets the others go (true; it takes
// its turn back with LockstepResume once it has the mutex).
bool LockstepMainLetsOthersGo(const OSThread* owner);
// True on the main thread in lockstep.
bool LockstepMainThread();
// The main thread moved the stepped clock: the sleepers it reached are woken
// and run, with every alarm due, before it goes on (takes the clock lock).
void LockstepMainAdvancedClock();
// Jumps the clock when every counted thread waits (the clock lock held).
void LockstepAdvanceLocked();
// The next alarm's time (the clock lock held); false when there is none.
bool NextAlarmLocked(OSTime& when);
// Sets the stepped clock (the clock lock held; wakes nobody).
void SetSteppedTimeLocked(OSTime t);
// Switches to the stepped clock at the current time, waking nobody.
void EnterSteppedQuietly();
} // namespace OSDetail
