// The storage module: the game's entry to save storage. It owns the game's
// memory-card interface and drives the save library through it once a tick,
// on the continuous timeline (it keeps running while the game is paused).
//
// Initialize, called once right after construction, makes the storage heap
// (the storage layer's small objects: the message-text table, the icon
// registry, the library thread's stack) and the library heap the save library
// allocates from, then the interface; the create task initialises the
// interface. None of them is destroyed while the program runs. Main thread
// only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace KESTRA
{
class LocalAllocator;
}

namespace KESTRA::MEMCARD
{
// The storage heap (32,768 bytes); null before the storage module starts.
extern Jx::Allocator::ICoreAllocator* gStorageSystemAllocator;
} // namespace KESTRA::MEMCARD

namespace NStorage
{

class VrelmcGame;

class System final : public iModule, public BasicSingleton<System>
{
public:
    static constexpr u32 kStorageHeapBytes = 32768;
    static constexpr u32 kLibraryHeapBytes = 131072;

    System() : BasicSingleton<System>(this) {}
    ~System() override;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    const char* GetpModuleName() const override { return "Storage::System"; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    eCallResult SimUpdate(const cTime& time) override;

    void Initialize();
    // The hook the interface calls after each message it stores.
    void SetOnUpdateGuidelineCallback(void (*callback)());

    [[nodiscard]] VrelmcGame* GetVrelmcGame() const { return m_pVrelmcGame; }
    // An interface the module drives and does not own (a test's, with thread
    // services of its own); null gives it up. The interface the module made
    // stays its own: handed back, it is driven again, and it goes with the
    // module whatever the module drives then.
    void UseVrelmcGame(VrelmcGame* game) { m_pVrelmcGame = game; }
    [[nodiscard]] bool IsInitialised() const { return m_pVrelmcGame != nullptr; }

private:
    VrelmcGame* m_pVrelmcGame = nullptr;
    VrelmcGame* m_pOwnGame = nullptr;
    KESTRA::LocalAllocator* m_pStorageHeap = nullptr;
    KESTRA::LocalAllocator* m_pLibraryHeap = nullptr;
};

// The storage module's interface, or null.
[[nodiscard]] VrelmcGame* GetVrelmcGame();

} // namespace NStorage
