// Thread and mutex services for the save library's tests, over the platform's
// threads and mutex:
// - RealThread runs the library's task thread on a platform thread; its sleep
//   is the platform's sleep to a time, so on the stepped clock it waits until
//   a test moves the clock, and in lockstep its sleeps are virtual;
// - ManualThread starts nothing: a test runs the task thread's passes itself
//   (REVInterface::RunOnePass) on its own thread;
// - SharedMutex answers the one shared mutex to every CreateInstance.
// The factories belong to the test; the thread objects they make free
// themselves at their last Release.
#pragma once

#include <atomic>

#include "filesys/VrelThread.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "storage/lib/cmn/VrelmcTypes.h"

// While held, the library's own thread stops where it next takes the shared
// mutex, as a thread kept from the processor on a loaded machine does.
class LibraryThreadHold
{
public:
    static void Set(bool held) { s_bHeld.store(held); }
    static void MarkLibraryThread() { t_bLibrary = true; }
    static void WaitIfHeld()
    {
        while (t_bLibrary && s_bHeld.load())
            OSYieldThread();
    }

private:
    static inline std::atomic<bool> s_bHeld{false};
    static inline thread_local bool t_bLibrary = false;
};

class SharedMutex final : public Vrelmc::IMutex
{
public:
    Vrelmc::IMutex* CreateInstance() override
    {
        ++m_Refs;
        return this;
    }
    int AddRef() override { return ++m_Refs; }
    int Release() override { return --m_Refs; }
    void Lock() override
    {
        LibraryThreadHold::WaitIfHeld();
        m_Mutex.Lock();
    }
    void Unlock() override { m_Mutex.Unlock(); }
    int References() const { return m_Refs; }

private:
    VrelSystem::Mutex m_Mutex;
    int m_Refs = 0;
};

class CountedThread : public Vrelmc::IThread
{
public:
    int AddRef() override { return ++m_Refs; }
    int Release() override
    {
        const int left = --m_Refs;
        if (left == 0 && m_bMade)
            delete this;
        return left;
    }
    void SetStackSize(u32 size) override { m_StackSize = size; }
    void SetPriority(int priority) override { m_Priority = priority; }

    u32 m_StackSize = 0;
    int m_Priority = 0;

protected:
    bool m_bMade = false;
    int m_Refs = 0;
};

class ManualThread final : public CountedThread
{
public:
    Vrelmc::IThread* CreateInstance() override
    {
        ManualThread* made = new ManualThread;
        made->m_bMade = true;
        made->m_Refs = 1;
        s_pLast = made;
        return made;
    }
    void Begin(int (*entry)(void*)) override { m_Entry = entry; }
    void WaitForEnd(int) override {}
    void Sleep(int) override {}

    int (*m_Entry)(void*) = nullptr;
    // The thread object the library made last (its recorded values).
    static inline ManualThread* s_pLast = nullptr;
};

class RealThread final : public CountedThread
{
public:
    Vrelmc::IThread* CreateInstance() override
    {
        RealThread* made = new RealThread;
        made->m_bMade = true;
        made->m_Refs = 1;
        return made;
    }
    void Begin(int (*entry)(void*)) override
    {
        s_Entry = entry;
        m_bStarted = THREAD_create(&m_Thread, &Run, nullptr, nullptr, static_cast<int>(m_StackSize), 0);
    }
    void SetPriority(int priority) override
    {
        CountedThread::SetPriority(priority);
        if (m_bStarted)
            THREAD_setpriority(&m_Thread, priority);
    }
    // A sleep to the end it notes, so that what SleepingUntilLater answers is
    // the sleep's own end. A sleep of no time is a yield.
    void Sleep(int milliseconds) override
    {
        const OSTime end = OSGetTime() + OSMillisecondsToTicks(milliseconds > 0 ? milliseconds : 0);
        s_SleepEnd.store(end);
        if (milliseconds > 0)
            OSSleepUntil(end);
        else
            OSYieldThread();
        s_SleepEnd.store(kAwake);
    }
    // Whether the library's thread is in one of its sleeps and the time it
    // wakes at has not come: until the clock reaches it, the thread does
    // nothing. False while it runs or waits on anything else, and once its
    // time has come but it has not yet taken up its work again.
    static bool SleepingUntilLater()
    {
        const OSTime end = s_SleepEnd.load();
        return end != kAwake && OSGetTime() < end;
    }
    void WaitForEnd(int) override
    {
        if (!m_bStarted)
            return;
        // On the stepped clock the thread's sleep ends only when time moves.
        while (OSIsClockStepped() && !THREAD_testexit(&m_Thread))
        {
            OSAdvanceClock(OSMillisecondsToTicks(5));
            OSYieldThread();
        }
        THREAD_waitexit(&m_Thread, 0);
    }

private:
    static int Run(void* argument)
    {
        LibraryThreadHold::MarkLibraryThread();
        return s_Entry(argument);
    }

    // The entry and the sleep's end are the class's, not the object's: right
    // while the library runs one thread of its own at a time (a second
    // RealThread would take over the first one's entry and sleep).
    static inline int (*s_Entry)(void*) = nullptr;
    static constexpr OSTime kAwake = -1;
    static inline std::atomic<OSTime> s_SleepEnd{kAwake};
    THREAD m_Thread;
    bool m_bStarted = false;
};
