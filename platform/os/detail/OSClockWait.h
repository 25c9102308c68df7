// Waiting on the OS time base, whichever clock is in use (platform/os only).
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/os/OSTime.h"
#include "platform/os/detail/OSLock.h"
#include "platform/os/detail/OSLockstep.h"

namespace OSDetail
{
// One lock and condition for everything that waits on time (sleeps, alarms).
Lock& ClockLock();
Condition& ClockCondition();
// Wakes every waiter: the clock in use changed, or what a waiter waits for.
void ClockChanged();
// Notifies the clock condition and tells the waiters that watch it (with the
// clock lock held, or just after letting go of it past the change).
void NotifyClock();
// Lockstep: before a counted thread sleeps on the clock condition or an
// object's it watches for a notification a while. A hand-over between threads
// that are awake costs far less than a sleep and a wake-up; correctness never
// rests on the watch, the condition is looked at with the lock held either way.
const std::atomic<u32>& ClockNotes();
// Lockstep: the notes a thread makes while it holds the clock lock inside one
// of these reach the watchers only once it lets go of the lock (at the scope's
// end, or where a wait lets go of it), so that a watcher seeing one finds the
// lock free instead of taking the line of a lock still held, and the holder
// does not have to take it back to let go. The condition is still notified at
// once: a sleeper needs the lock anyway. Declared before the lock it covers.
class NotesAfterUnlock
{
public:
    NotesAfterUnlock();
    ~NotesAfterUnlock();
    NotesAfterUnlock(const NotesAfterUnlock&) = delete;
    NotesAfterUnlock& operator=(const NotesAfterUnlock&) = delete;

private:
    bool m_bOuter;
};
// Passes on a note kept back by NotesAfterUnlock (the clock lock let go of, or
// about to be by a wait); seen, the caller's last look at the notes, moves
// past the caller's own note when nobody else's came first.
void PublishNotes(u32* seen = nullptr);
// A spin outside lockstep that waits for a thread that is awake: about a
// wake-up's cost.
constexpr auto kHandOverWatch = std::chrono::microseconds(40);
// One lockstep wait's watch, learnt for each thread: a thread whose last wait
// ended within kLongWatch (while it watched, or soon after it slept) watches
// that long, as its partner works a moment and hands back (a task thread
// reading a file); one whose last kLongWaitsForShort waits each took longer
// watches only kShortWatch, so a worker idle until the next frame burns next
// to nothing. One long wait alone says little: a thread left idle a while (a
// game that paused between two requests) is then answered at once again, and
// a short watch there would put a sleep and a wake-up on every exchange that
// follows it. A thread on a busy host does not watch for its next kBusyWaits
// waits: on a busy host a watcher spends the share of the processor that
// would wake it quickly, and is not woken when its answer comes but waits for
// its next turn; a sleeper there is woken soon, no processor being idle. Busy
// means the host took the processor from the thread while it watched for
// longer than kPreempted between two looks (a time slice: a busy host gives
// its threads a millisecond or so in turn; the kernel's own workers, the
// disk's or a page drop's, take a processor of a quiet host for up to about
// 120 microseconds, and that is no reason to sleep), or kBusySwitches times
// (involuntary switches, counted every kUsageEvery waits, a system call each
// time) within kBusyWindow waits; on a busy host that is about once a wait. A
// switch now and then says little: on a quiet host the kernel's own workers
// take a processor for a few microseconds.
class WaitWatch
{
public:
    static constexpr auto kLongWatch = std::chrono::microseconds(100);
    static constexpr auto kShortWatch = std::chrono::microseconds(5);
    static constexpr int kLongWaitsForShort = 2;
    static constexpr auto kPreempted = std::chrono::microseconds(250);
    static constexpr int kBusyWaits = 256;
    static constexpr int kBusyWindow = 32;
    static constexpr int kBusySwitches = 4;
    static constexpr int kUsageEvery = 8;
    WaitWatch();
    ~WaitWatch();
    WaitWatch(const WaitWatch&) = delete;
    WaitWatch& operator=(const WaitWatch&) = delete;
    // Lets go of the lock, watches notes (a count of notifications its waker
    // moves) for a value other than seen until the watch is over, and takes
    // the lock back; false once the time is up.
    bool Notes(std::unique_lock<Lock>& lock, const std::atomic<u32>& notes, u32 seen);
    // The same, but on a note it returns true with the lock let go.
    bool Watch(std::unique_lock<Lock>& lock, const std::atomic<u32>& notes, u32 seen);
    // Watches without a lock to let go of: true once notes moved, false once
    // the watch is over (or there is none).
    bool Look(const std::atomic<u32>& notes, u32 seen);

private:
    // The clock is read where it delays nobody: a watch begins at its first
    // look, once the lock is let go of, and one that ends on a note needs no
    // reading at its end.
    std::chrono::steady_clock::time_point m_Start;
    std::chrono::steady_clock::time_point m_Until;
    std::chrono::microseconds m_Length{0}; // none: sleeps at once
    bool m_bStarted = false;
    bool m_bEndedOnNote = false;
    bool m_bPreempted = false;
    bool m_bCountSwitches = false; // this wait counts the switches
};

// How long a thread tries a held lock before it sleeps on it: one its holders
// keep for a few steps only (the clock lock, an object's), as a sleep on a
// lock and the holder's wake-up cost far more than the hold; one another
// thread is about to let go of (a waker that noted, then lets go), as long as
// a hand-over's watch.
constexpr auto kBriefHold = std::chrono::microseconds(5);
// Takes lock (owning none on entry), trying it a pause apart for up to limit
// before sleeping on it; on a busy host, where the holder may be off the
// processor, it sleeps at once.
void RelockWithin(std::unique_lock<Lock>& lock, std::chrono::microseconds limit);
// Takes a lock held briefly (RelockWithin kBriefHold).
std::unique_lock<Lock> LockBriefly(Lock& lock);
// A waiter on the stepped clock (the clock lock held) tells the time it waits
// for, so that moving the clock wakes the waiters only once one is due. A
// move reads the time told without the lock: the waiter reads the clock again
// after telling, and sleeps only if its time has still not come.
void NoteSteppedDeadlineLocked(OSTime deadline);
// The time, read after a note another thread's move of the clock reads
// without the lock (a deadline told, an alarm's time published): either this
// reading sees the move or the move sees the note.
OSTime TimeAfterNote();
// On the stepped clock: returns once every alarm due at the current time has run.
void WaitAlarmsCaughtUp();
// On the stepped clock outside lockstep, after a move of the clock: runs on the
// calling thread the handlers of the alarms due (the clock lock held on entry
// and exit), unless another thread runs one.
void RunDueAlarmsLocked(std::unique_lock<Lock>& lock);
// Lockstep: a counted thread that woke at a clock jump waits (the clock lock
// held on entry and exit) until every alarm due at the new time has run, so
// that it sees their work whichever the host runs first. Nothing on the alarm
// thread itself.
void WaitAlarmsDueLocked(std::unique_lock<Lock>& lock);
// The time from which the alarms have work for a move of the clock (0 while a
// handler runs), without the clock lock: a move short of it and of every
// stepped waiter's deadline has nothing to run or wake.
OSTime NextAlarmDue();
// True once no alarm runs and none is due at the current time (the clock lock
// held).
bool AlarmsCaughtUpLocked();
// The real-clock time point of an OS time.
std::chrono::steady_clock::time_point RealTimePointOf(OSTime t);

// Waits on the clock condition (the clock lock held on entry and exit) until
// done() holds; in lockstep watching first.
template <class Done> void ClockWait(std::unique_lock<Lock>& lock, Done done)
{
    if (done())
    {
        return;
    }
    if (!LockstepOn())
    {
        ClockCondition().wait(lock, done);
        return;
    }
    WaitWatch watch;
    do
    {
        if (!watch.Notes(lock, ClockNotes(), ClockNotes().load(std::memory_order_relaxed)))
        {
            break;
        }
    } while (!done());
    PublishNotes();
    while (!done())
    {
        ClockCondition().wait(lock);
    }
}

// Waits (lock held on entry and exit) until the OS time reaches deadline or
// done() holds.
template <class Done> void WaitForTime(std::unique_lock<Lock>& lock, OSTime deadline, Done done)
{
    if (LockstepOn() && OSIsClockStepped())
    {
        // Stepped time is notified under the clock lock after it moves.
        ClockWait(lock, [&] { return done() || OSGetTime() >= deadline; });
        return;
    }
    // A note held back for the lock's release goes out before a sleep that
    // may last the whole wait.
    PublishNotes();
    while (!done() && OSGetTime() < deadline)
    {
        if (OSIsClockStepped())
        {
            NoteSteppedDeadlineLocked(deadline);
            if (TimeAfterNote() < deadline)
                ClockCondition().wait(lock);
        }
        else
            ClockCondition().wait_until(lock, RealTimePointOf(deadline));
    }
}
} // namespace OSDetail
