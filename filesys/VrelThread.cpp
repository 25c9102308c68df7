/*
 * Puts the library's thread records, priorities and signals on top of the operating system's
 * threads and atomic words. Calls on an existing thread go through Resolve, which turns null into
 * the thread recorded by THREAD_init, so that must run first on the initial thread. A new thread
 * starts in ThreadEntry and reads its entry and argument from the caller's THREAD record, which
 * must stay alive meanwhile. Signals use no lock: setters and waiters change one word by
 * compare-exchange.
 */
#include "filesys/VrelThread.h"

#include "platform/os/OS.h"
#include "platform/os/OSAlarm.h"

OSThread* g_thMain = nullptr;

namespace
{

// A thread argument: null the initial thread, THREAD_SELF the caller.
OSThread* Resolve(THREAD* t)
{
    if (t == nullptr)
    {
        return g_thMain;
    }
    // Checked before the member access below, since THREAD_SELF is a marker value and not a real
    // record.
    if (t == THREAD_SELF)
    {
        return OSGetCurrentThread();
    }
    return &t->m_Os;
}

void* ThreadEntry(void* arg)
{
    THREAD* t = static_cast<THREAD*>(arg);
    // The entry's int result is dropped; THREAD_waitexit reports only that the thread ended.
    t->m_pEntry(t->m_pArgument);
    return nullptr;
}

} // namespace

void THREAD_init()
{
    g_thMain = OSGetCurrentThread();
}

// The scales run in opposite directions: 3 becomes 0, the most urgent, and -3 becomes 31. Zero and
// values off the scale give 16.
int ThreadVrelPriority2NativePriority(int priority)
{
    switch (priority)
    {
    case 3:
        return 0;
    case 2:
        return 5;
    case 1:
        return 10;
    case -1:
        return 20;
    case -2:
        return 25;
    case -3:
        return 31;
    default:
        return 16;
    }
}

bool THREAD_create(THREAD* t, int (*entry)(void*), void* arg, void* stack, int stackSize, int priority)
{
    if (t == nullptr || t == THREAD_SELF || entry == nullptr || stackSize < 0)
    {
        return false;
    }
    // Stored before the thread is resumed, because ThreadEntry reads both fields.
    t->m_pEntry = entry;
    t->m_pArgument = arg;
    // The system wants the upper end: an area at 0x1000 of 0x800 bytes gives 0x1800.
    void* top = stack ? static_cast<u8*>(stack) + stackSize : nullptr;
    if (!OSCreateThread(&t->m_Os, &ThreadEntry, t, top, static_cast<u32>(stackSize),
                        ThreadVrelPriority2NativePriority(priority), 1))
    {
        return false;
    }
    OSResumeThread(&t->m_Os);
    return true;
}

int THREAD_setpriority(THREAD* t, int priority)
{
    if (OSThread* os = Resolve(t))
    {
        OSSetThreadPriority(os, ThreadVrelPriority2NativePriority(priority));
    }
    return 1;
}

bool THREAD_iscurrent(THREAD* t)
{
    const OSThread* os = Resolve(t);
    // Before THREAD_init a null argument resolves to null, and the answer is false on every
    // thread.
    return os != nullptr && os == OSGetCurrentThread();
}

bool THREAD_testexit(THREAD* t)
{
    const OSThread* os = Resolve(t);
    return os != nullptr && OSIsThreadTerminated(os);
}

int THREAD_waitexit(THREAD* t, int)
{
    OSThread* os = Resolve(t);
    // A thread joining itself would wait for ever.
    if (os == nullptr || os == OSGetCurrentThread())
    {
        return 0;
    }
    // The host joins instead of checking every 10 ms: the same result, and it
    // also ends on the stepped clock.
    if (!OSJoinThread(os, nullptr))
    {
        // A refused join still counts as success when the thread has already ended.
        return OSIsThreadTerminated(os) ? 1 : 0;
    }
    return 1;
}

void THREAD_destroy(THREAD* t)
{
    OSThread* os = Resolve(t);
    if (os == nullptr)
    {
        return;
    }
    if (os != OSGetCurrentThread() && OSIsThreadTerminated(os))
    {
        OSJoinThread(os, nullptr);
        return;
    }
    if (!OSIsThreadTerminated(os))
    {
        OSReport("THREAD_destroy: thread %u is running; the host cannot stop it\n", os->m_Id);
    }
}

void THREAD_yield64(long long ticks)
{
    if (ticks <= 0)
    {
        OSYieldThread();
        return;
    }
    // A sleep on the OS time base: the same wait as an alarm posting a
    // signal, without waking the alarm thread to hand the wake-up on.
    OSSleepTicks(static_cast<OSTime>(ticks));
}

void THREAD_yield(int ms)
{
    // Widened before multiplying, so a long wait does not overflow int. Zero or negative ms only
    // yields.
    THREAD_yield64(ms > 0 ? static_cast<long long>(ms) * (kOSTimerClock / 1000) : 0);
}

namespace
{
constexpr u32 kSignalNone = 0;
constexpr u32 kSignalPending = 1;
constexpr u32 kSignalDestroyed = 0xDEADBEEFu;
} // namespace

void SIGNAL_create(SIGNAL* s)
{
    OSInitWord(&s->m_Word, kSignalNone);
}

// Exchanges only from none to pending, so repeated sets leave one wake-up and a destroyed signal
// stays destroyed.
void SIGNAL_set(SIGNAL* s)
{
    (void)OSCompareExchangeWord(&s->m_Word, kSignalNone, kSignalPending);
}

void SIGNAL_wait(SIGNAL* s)
{
    // Loops because another waiter or SIGNAL_poll may take the wake-up between the load and the
    // exchange.
    for (;;)
    {
        const u32 now = OSLoadWord(&s->m_Word);
        if (now == kSignalPending && OSCompareExchangeWord(&s->m_Word, kSignalPending, kSignalNone))
        {
            return;
        }
        // After a lost exchange the word is read again at once, without waiting on the stale
        // pending value.
        if (now != kSignalPending)
        {
            (void)OSWaitWord(&s->m_Word, now);
        }
    }
}

bool SIGNAL_poll(SIGNAL* s)
{
    // The test and the taking are one atomic step, so two pollers cannot both take the same
    // wake-up.
    return OSCompareExchangeWord(&s->m_Word, kSignalPending, kSignalNone);
}

void SIGNAL_destroy(SIGNAL* s)
{
    // A destroyed signal takes no wake-up and never wakes a waiter.
    OSStoreWord(&s->m_Word, kSignalDestroyed);
}
