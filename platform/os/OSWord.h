// Hand-offs between threads on one 32-bit word, without a lock.
//
// A waiter names the value it saw and waits until the word holds another one.
// It first spins a bounded while, since the other side usually answers within
// microseconds, and then parks on the host's futex; a store wakes every parked
// waiter and costs a system call only when one is parked. A timed wait ends at
// a time of the OS time base instead, on whichever clock is in use (the stepped
// clock too), so it is a platform wait like every other.
//
// Loads acquire and stores release: what the storing thread wrote before the
// store is visible to a waiter once it sees the new value.
#pragma once

#include <atomic>

#include "platform/os/OSTime.h"
#include "platform/os/OSTypes.h"

struct OSWord
{
    std::atomic<u32> m_Value{0};
    std::atomic<u32> m_Parked{0}; // waiters parked on the futex
    std::atomic<u32> m_Timed{0};  // waiters parked on the time base
    u32 m_LockstepWaiters = 0;    // lockstep: counted waiters (the clock lock)
    u32 m_LockstepWakes = 0;      // lockstep: wakes given to them (the clock lock)
};

void OSInitWord(OSWord* word, u32 value);
inline u32 OSLoadWord(const OSWord* word)
{
    return word->m_Value.load(std::memory_order_acquire);
}
void OSStoreWord(OSWord* word, u32 value);
// Stores desired when the word holds expected; false (nothing stored) otherwise.
bool OSCompareExchangeWord(OSWord* word, u32 expected, u32 desired);
// Waits until the word holds a value other than seen and returns it.
u32 OSWaitWord(OSWord* word, u32 seen);
// As OSWaitWord, without the spin (for waits known to be long).
u32 OSParkWord(OSWord* word, u32 seen);
// Waits until the word holds a value other than seen (true) or the OS time
// reaches deadline (false).
bool OSWaitWordUntil(OSWord* word, u32 seen, OSTime deadline);
