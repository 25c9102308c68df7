// The save library's thread and mutex services over the platform's threads
// and mutex.
//
// Thread: the library's task thread. Its stack comes from the storage heap
// (alignment 16; 4,096 bytes unless the library sets another size); the host
// gives every thread its own stack of at least 256 KiB, so the size is a
// recorded value. The thread's start routine waits until Begin has marked the
// thread active, then runs the library's entry with the Thread as argument.
//
// Mutex: every mutex the library asks for through CreateInstance is the one
// shared mutex the interface makes (pCreateInstanceMutex), whichever Mutex it
// asks; no object is made, and each answer adds a reference that the asker's
// Release gives back.
//
// Both count references from 1 and destroy themselves at their last Release.
#pragma once

#include <atomic>

#include "filesys/VrelThread.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTime.h"
#include "storage/lib/cmn/VrelmcTypes.h"

namespace KESTRA::MEMCARD
{

class Thread final : public Vrelmc::IThread
{
public:
    static constexpr u32 kDefaultStackSize = 4096;

    // The heap the stacks come from (the storage heap); set by the storage
    // module before the library starts its thread.
    static void SetStackHeap(Jx::Allocator::ICoreAllocator* heap) { s_pStackHeap = heap; }

    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    Vrelmc::IThread* CreateInstance() override;
    int AddRef() override;
    int Release() override;
    void SetStackSize(u32 size) override { mStackSize = size; }
    // Allocates the stack and starts the thread; without a stack (no heap, or
    // no room) nothing starts and a flash trace line says so.
    void Begin(int (*entry)(void*)) override;
    // Waits for the thread to end, then frees its stack.
    void WaitForEnd(int unused) override;
    // A sleep on the OS time base to the end it notes (a yield for no time).
    void Sleep(int milliseconds) override;
    void SetPriority(int priority) override;

    [[nodiscard]] bool IsActive() const { return mActive.load(); }
    // Whether the library's task thread (it has one) has done what it can
    // until the clock or the game moves it on: it is in one of its sleeps
    // whose end the clock has not reached, or waits for the game's next call;
    // true when no thread of the library runs. False while it runs or waits
    // on anything else, and once its time has come but it has not yet taken
    // up its work again.
    [[nodiscard]] static bool TaskThreadSettled();
    [[nodiscard]] u32 GetStackSize() const { return mStackSize; }
    [[nodiscard]] int GetPriority() const { return mPriority; }
    [[nodiscard]] const void* GetStackBuffer() const { return mStackBuffer; }

protected:
    ~Thread() override;

private:
    static int StartRoutine(void* self);

    int mRefcount = 1;
    int (*mEntryFunc)(void*) = nullptr;
    u32 mStackSize = kDefaultStackSize;
    u32 mStackAllocated = 0;
    void* mStackBuffer = nullptr;
    THREAD mThreadData;
    int mPriority = 0;
    std::atomic<bool> mActive{false};
    bool mCreated = false; // a platform thread was made

    static inline Jx::Allocator::ICoreAllocator* s_pStackHeap = nullptr;
    static constexpr OSTime kAwake = 0;
    static inline std::atomic<OSTime> s_SleepEnd{kAwake};
    static inline std::atomic<int> s_Running{0};
};

class Mutex final : public Vrelmc::IMutex
{
public:
    Mutex() { mMutex.Create(); }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    Vrelmc::IMutex* CreateInstance() override;
    int AddRef() override;
    int Release() override;
    void Lock() override { mMutex.Lock(); }
    void Unlock() override { mMutex.Unlock(); }

protected:
    ~Mutex() override { mMutex.Destroy(); }

private:
    VrelSystem::Mutex mMutex;
    int mRefcount = 1;
};

// The shared mutex every Mutex::CreateInstance answers; made by the game
// interface (null before).
extern Mutex* pCreateInstanceMutex;

} // namespace KESTRA::MEMCARD
