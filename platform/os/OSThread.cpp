#include "platform/os/OSThread.h"

#include "platform/os/OS.h"

namespace
{
std::atomic<u32> s_NextThreadId{1};
}

OSThread* OSGetCurrentThread()
{
    thread_local OSThread s_This{s_NextThreadId.fetch_add(1, std::memory_order_relaxed)};
    return &s_This;
}

void OSInitMutex(OSMutex* mutex)
{
    mutex->m_State.store(0, std::memory_order_relaxed);
    mutex->m_pOwner.store(nullptr, std::memory_order_relaxed);
    mutex->m_Count = 0;
}

namespace
{
void Acquire(OSMutex* mutex)
{
    u32 expected = 0;
    if (mutex->m_State.compare_exchange_strong(expected, 1, std::memory_order_acquire))
    {
        return;
    }
    // Contended: mark waiters and sleep until the holder hands over.
    while (mutex->m_State.exchange(2, std::memory_order_acquire) != 0)
    {
        mutex->m_State.wait(2, std::memory_order_relaxed);
    }
}
} // namespace

void OSLockMutex(OSMutex* mutex)
{
    OSThread* self = OSGetCurrentThread();
    if (mutex->m_pOwner.load(std::memory_order_relaxed) == self)
    {
        ++mutex->m_Count;
        return;
    }
    Acquire(mutex);
    mutex->m_pOwner.store(self, std::memory_order_relaxed);
    mutex->m_Count = 1;
}

bool OSTryLockMutex(OSMutex* mutex)
{
    OSThread* self = OSGetCurrentThread();
    if (mutex->m_pOwner.load(std::memory_order_relaxed) == self)
    {
        ++mutex->m_Count;
        return true;
    }
    u32 expected = 0;
    if (!mutex->m_State.compare_exchange_strong(expected, 1, std::memory_order_acquire))
    {
        return false;
    }
    mutex->m_pOwner.store(self, std::memory_order_relaxed);
    mutex->m_Count = 1;
    return true;
}

void OSUnlockMutex(OSMutex* mutex)
{
    if (mutex->m_pOwner.load(std::memory_order_relaxed) != OSGetCurrentThread() || mutex->m_Count <= 0)
    {
        OSPanic("OSMutex", __LINE__, "OSUnlockMutex: mutex not held by this thread");
    }
    if (--mutex->m_Count > 0)
    {
        return;
    }
    mutex->m_pOwner.store(nullptr, std::memory_order_relaxed);
    if (mutex->m_State.exchange(0, std::memory_order_release) == 2)
    {
        mutex->m_State.notify_one();
    }
}

OSThread* OSGetMutexOwner(const OSMutex* mutex)
{
    return mutex->m_pOwner.load(std::memory_order_relaxed);
}

s32 OSGetMutexHoldCount(const OSMutex* mutex)
{
    return mutex->m_pOwner.load(std::memory_order_relaxed) == OSGetCurrentThread() ? mutex->m_Count : 0;
}
