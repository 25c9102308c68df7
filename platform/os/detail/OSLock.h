// The platform's own lock and condition, each a word or two: what a hand-over between two threads reads and
// writes fits on one cache line with the lock and the condition its waiters sleep on, which the host's mutex
// (40 bytes) and condition (48) leave no room for.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/os/OSTypes.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TENURA_TSAN_LOCKS 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define TENURA_TSAN_LOCKS 1
#endif
#if defined(TENURA_TSAN_LOCKS)
#include <sanitizer/tsan_interface.h>
#endif

namespace OSDetail
{
// A lock of one word: 0 free, 1 held, 2 held with sleepers. Taking it free is
// one compare-exchange and letting go of it with nobody asleep one exchange;
// only a contended taker sleeps (on the word, in the kernel). Not recursive.
// The thread sanitizer is told of each taking and letting go, as it is of the
// host's mutex. Constant-initialised and trivially destructible.
class Lock
{
public:
    constexpr Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void lock()
    {
#if defined(TENURA_TSAN_LOCKS)
        __tsan_mutex_pre_lock(this, 0);
#endif
        u32 expected = 0;
        if (!m_State.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        {
            LockContended();
        }
#if defined(TENURA_TSAN_LOCKS)
        __tsan_mutex_post_lock(this, 0, 0);
#endif
    }

    [[nodiscard]] bool try_lock()
    {
#if defined(TENURA_TSAN_LOCKS)
        __tsan_mutex_pre_lock(this, __tsan_mutex_try_lock);
#endif
        u32 expected = 0;
        const bool taken = m_State.load(std::memory_order_relaxed) == 0 &&
                           m_State.compare_exchange_strong(expected, 1, std::memory_order_acquire);
#if defined(TENURA_TSAN_LOCKS)
        __tsan_mutex_post_lock(this, taken ? __tsan_mutex_try_lock : __tsan_mutex_try_lock_failed, 0);
#endif
        return taken;
    }

    void unlock()
    {
#if defined(TENURA_TSAN_LOCKS)
        __tsan_mutex_pre_unlock(this, 0);
#endif
        if (m_State.exchange(0, std::memory_order_release) == 2)
        {
            WakeOne();
        }
#if defined(TENURA_TSAN_LOCKS)
        __tsan_mutex_post_unlock(this, 0);
#endif
    }

private:
    void LockContended();
    void WakeOne();

    std::atomic<u32> m_State{0};
};
static_assert(sizeof(Lock) == 4);

// A condition for waiters on a Lock: a count of notifications the sleepers
// wait on and how many sleep, so that a notification with nobody asleep is a
// load. As with the host's condition, a waiter may wake with nothing notified
// and looks at what it waits for again.
class Condition
{
public:
    constexpr Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Lets go of the lock, sleeps until notified (or for no reason) and takes
    // the lock back.
    void wait(std::unique_lock<Lock>& lock);
    template <class Pred> void wait(std::unique_lock<Lock>& lock, Pred pred)
    {
        while (!pred())
        {
            wait(lock);
        }
    }
    // The same, but no later than until (the steady clock); the caller looks
    // at its own clock for whether the time is up.
    void wait_until(std::unique_lock<Lock>& lock, std::chrono::steady_clock::time_point until);

    void notify_one()
    {
        if (m_Sleepers.load() != 0)
        {
            Wake(1);
        }
    }
    void notify_all()
    {
        if (m_Sleepers.load() != 0)
        {
            Wake(-1);
        }
    }

private:
    // Moves the count and wakes up to n sleepers (every sleeper for -1).
    void Wake(s32 n);
    // The waits' one body: until is null for a wait without an end.
    void Sleep(std::unique_lock<Lock>& lock, const std::chrono::steady_clock::time_point* until);

    std::atomic<u32> m_Notes{0};
    std::atomic<u32> m_Sleepers{0};
};
static_assert(sizeof(Condition) == 8);
} // namespace OSDetail
