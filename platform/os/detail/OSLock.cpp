#include "platform/os/detail/OSLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace
{
static_assert(sizeof(std::atomic<u32>) == sizeof(u32) && std::atomic<u32>::is_always_lock_free);

// The kernel's wait on a word of this process: a wait returns at once unless
// the word still reads value.
long Futex(std::atomic<u32>& word, int op, u32 value, const timespec* until = nullptr)
{
    return syscall(SYS_futex, reinterpret_cast<u32*>(&word), op | FUTEX_PRIVATE_FLAG, value, until, nullptr,
                   FUTEX_BITSET_MATCH_ANY);
}
} // namespace

namespace OSDetail
{
void Lock::LockContended()
{
    // Marked as held with sleepers while this thread sleeps, so that the
    // holder's letting go wakes one.
    while (m_State.exchange(2, std::memory_order_acquire) != 0)
    {
        Futex(m_State, FUTEX_WAIT, 2);
    }
}

void Lock::WakeOne()
{
    Futex(m_State, FUTEX_WAKE, 1);
}

void Condition::wait(std::unique_lock<Lock>& lock)
{
    Sleep(lock, nullptr);
}

void Condition::wait_until(std::unique_lock<Lock>& lock, std::chrono::steady_clock::time_point until)
{
    Sleep(lock, &until);
}

void Condition::Wake(s32 n)
{
    m_Notes.fetch_add(1);
    Futex(m_Notes, FUTEX_WAKE, n < 0 ? static_cast<u32>(INT_MAX) : static_cast<u32>(n));
}

void Condition::Sleep(std::unique_lock<Lock>& lock, const std::chrono::steady_clock::time_point* until)
{
    // The count is read and the sleeper counted with the lock held: a notifier
    // that changed what the waiter waits for after the waiter looked at it has
    // taken the lock since, so it sees the sleeper and moves the count past
    // the one read, and the kernel's wait then returns at once.
    const u32 seen = m_Notes.load();
    m_Sleepers.fetch_add(1);
    lock.unlock();
    if (until == nullptr)
    {
        Futex(m_Notes, FUTEX_WAIT, seen);
    }
    else
    {
        // An absolute time on the monotonic clock, the steady clock's.
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(until->time_since_epoch()).count();
        const s64 at = ns > 0 ? ns : 0;
        const timespec when{static_cast<time_t>(at / 1000000000), static_cast<long>(at % 1000000000)};
        Futex(m_Notes, FUTEX_WAIT_BITSET, seen, &when);
    }
    m_Sleepers.fetch_sub(1);
    lock.lock();
}
} // namespace OSDetail
