// Threads, one-slot signals and the mutex of the platform library, over the
// console operating system.
//
// Thread arguments take two special values: null means the initial thread (the
// one that called THREAD_init) and THREAD_SELF the calling thread. Priorities
// are the library's portable scale (3 highest .. -3 lowest), mapped to the
// operating system's 0..31.
#pragma once

#include "platform/os/OSThread.h"
#include "platform/os/OSTypes.h"
#include "platform/os/OSWord.h"

// A thread record, owned by the caller.
struct THREAD
{
    OSThread m_Os;
    int (*m_pEntry)(void*) = nullptr;
    void* m_pArgument = nullptr;
};

inline THREAD* const THREAD_SELF = reinterpret_cast<THREAD*>(-1);

// The thread that called THREAD_init (g_thMain), or null before it.
extern OSThread* g_thMain;

void THREAD_init();
// Creates a detached thread at the mapped priority on the given stack area (the
// size is recorded; the host gives every thread its own stack) and starts it.
[[nodiscard]] bool THREAD_create(THREAD* t, int (*entry)(void*), void* arg, void* stack, int stackSize,
                                 int priority);
int ThreadVrelPriority2NativePriority(int priority);
int THREAD_setpriority(THREAD* t, int priority);
bool THREAD_iscurrent(THREAD* t);
bool THREAD_testexit(THREAD* t);
// 1 once the thread has ended, checking every 10 ms.
int THREAD_waitexit(THREAD* t, int unused);
// Releases an ended thread. The host cannot stop a running thread safely, so a
// thread that has not ended is reported and left running.
void THREAD_destroy(THREAD* t);
// 0 gives up the processor once; otherwise sleeps ticks of the OS time base.
void THREAD_yield64(long long ticks);
void THREAD_yield(int ms);

// An auto-reset event holding at most one pending wake-up: a word that is 0
// (none), 1 (pending) or the destroyed-record pattern. A waiter spins a bounded
// while before it parks, so a wake-up soon after costs no sleep.
struct SIGNAL
{
    OSWord m_Word;
};

void SIGNAL_create(SIGNAL* s);
// Posts one wake-up without blocking; dropped when one is pending.
void SIGNAL_set(SIGNAL* s);
// Blocks until a wake-up is there and takes it.
void SIGNAL_wait(SIGNAL* s);
// Takes a pending wake-up without blocking; false when none was there.
bool SIGNAL_poll(SIGNAL* s);
void SIGNAL_destroy(SIGNAL* s);

namespace VrelSystem
{
// The recursive operating-system mutex.
class Mutex
{
public:
    Mutex() { OSInitMutex(&m_Os); }
    void Create() { OSInitMutex(&m_Os); }
    void Lock() { OSLockMutex(&m_Os); }
    void Unlock() { OSUnlockMutex(&m_Os); }
    void Destroy() {}
    OSMutex* GetOSMutex() { return &m_Os; }

private:
    OSMutex m_Os;
};
} // namespace VrelSystem
