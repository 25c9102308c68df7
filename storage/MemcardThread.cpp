/*
 * Runs the save library's task on a platform thread and hands the library one shared mutex. Begin
 * takes a stack from the heap, creates the thread and raises the active flag; StartRoutine holds
 * back until that flag is up, then runs the library's entry. WaitForEnd joins, frees the stack and
 * lowers the flag. Two static atomics, the running count and the end of the current sleep, let
 * TaskThreadSettled judge the thread from outside.
 */
#include "storage/MemcardThread.h"

#include "foundation/core/Trace.h"
#include "storage/lib/rev/REVInterface.h"

namespace KESTRA::MEMCARD
{

Mutex* pCreateInstanceMutex = nullptr;

Vrelmc::IThread* Thread::CreateInstance()
{
    return new Thread;
}

int Thread::AddRef()
{
    return ++mRefcount;
}

int Thread::Release()
{
    if (--mRefcount > 0)
    {
        return mRefcount;
    }
    delete this;
    return 0;
}

Thread::~Thread()
{
    // A thread still active uses this object, so it is joined before the members go.
    if (mActive.load())
    {
        WaitForEnd(0);
    }
    if (mCreated)
    {
        THREAD_destroy(&mThreadData);
    }
}

void Thread::Begin(int (*entry)(void*))
{
    mEntryFunc = entry;
    mStackBuffer =
        s_pStackHeap != nullptr ? s_pStackHeap->Alloc(mStackSize, "Memcard Thread Stack", 0, 16, 0) : nullptr;
    if (mStackBuffer == nullptr)
    {
        Trace::Line(Trace::kFlash, "the save library's thread has no stack of %u bytes: not started",
                    static_cast<unsigned>(mStackSize));
        return;
    }
    // Kept apart because SetStackSize may change mStackSize later, while Free needs the size
    // really taken.
    mStackAllocated = mStackSize;
    if (!THREAD_create(&mThreadData, &StartRoutine, this, mStackBuffer, static_cast<int>(mStackSize),
                       mPriority))
    {
        Trace::Line(Trace::kFlash, "the save library's thread could not be created");
        s_pStackHeap->Free(mStackBuffer, mStackAllocated);
        mStackBuffer = nullptr;
        return;
    }
    mCreated = true;
    // Counted before the flag goes up: the new thread waits for the flag, so its decrement cannot
    // come first.
    ++s_Running;
    mActive.store(true);
}

int Thread::StartRoutine(void* self)
{
    Thread* thread = static_cast<Thread*>(self);
    while (!thread->mActive.load())
    {
        THREAD_yield(1);
    }
    thread->mEntryFunc(thread);
    --s_Running;
    return 0;
}

void Thread::Sleep(int milliseconds)
{
    if (milliseconds <= 0)
    {
        THREAD_yield(0);
        return;
    }
    // The absolute end is published before sleeping, so TaskThreadSettled compares the clock with
    // the very deadline slept to.
    const OSTime end = OSGetTime() + OSMillisecondsToTicks(milliseconds);
    s_SleepEnd.store(end);
    OSSleepUntil(end);
    s_SleepEnd.store(kAwake);
}

bool Thread::TaskThreadSettled()
{
    // Read once, so both tests below see the same end even if Sleep resets it meanwhile.
    const OSTime end = s_SleepEnd.load();
    return s_Running.load() == 0 || (end != kAwake && OSGetTime() < end) ||
           Vrelmc::REVInterface::TaskThreadWaitsOnTheGame();
}

void Thread::WaitForEnd(int)
{
    if (!mActive.load())
    {
        return;
    }
    THREAD_waitexit(&mThreadData, 0);
    s_pStackHeap->Free(mStackBuffer, mStackAllocated);
    mStackBuffer = nullptr;
    mActive.store(false);
}

void Thread::SetPriority(int priority)
{
    mPriority = priority;
    if (mActive.load())
    {
        THREAD_setpriority(&mThreadData, priority);
    }
}

Vrelmc::IMutex* Mutex::CreateInstance()
{
    // The library releases every mutex it asked for (twice, for the core's
    // two holders), so each answer carries a reference of its own; without it
    // the shared mutex would be destroyed while still held.
    if (pCreateInstanceMutex != nullptr)
    {
        pCreateInstanceMutex->AddRef();
    }
    return pCreateInstanceMutex;
}

int Mutex::AddRef()
{
    return ++mRefcount;
}

int Mutex::Release()
{
    if (--mRefcount > 0)
    {
        return mRefcount;
    }
    delete this;
    return 0;
}

} // namespace KESTRA::MEMCARD
