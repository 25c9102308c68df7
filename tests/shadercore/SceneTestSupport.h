// The screen and the scene for the shader core's tests, on the stepped clock.
//
// StartScene opens the screen and gives the scene its frame memory once for
// the test program; from then on every wait of the scene moves the stepped
// clock a millisecond at a time (the retraces that end the waits come only as
// the clock moves), and the graphics processor draws nothing unless a test
// asks for pictures (Drawing).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "foundation/memory/Allocator.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSTime.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

namespace SceneTest
{
// Console memory from the global heap, with the names and the blocks given
// back recorded.
class ArenaAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 32, 0); }
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32) override
    {
        mNames.push_back(name != nullptr ? name : "");
        return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name, flags, align < 32 ? 32 : align, 0);
    }
    void Free(void* block, u32 size) override
    {
        mFreed.push_back(block);
        KESTRA::GlobalAllocator::GetSingleton().Free(block, size);
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, "", 0); }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    std::vector<const char*> mNames;
    std::vector<void*> mFreed;
};

inline ArenaAllocator& Graphics()
{
    static ArenaAllocator s_Allocator;
    return s_Allocator;
}

inline void StepOneMillisecond()
{
    OSAdvanceClock(OSMillisecondsToTicks(1));
}

// A helper thread moves the stepped clock while this lives (for waits outside
// the scene: the screen's retraces).
class MovingClock
{
public:
    MovingClock()
        : mStepper(
              [this]
              {
                  while (!mbDone.load())
                  {
                      OSAdvanceClock(OSMillisecondsToTicks(1));
                      std::this_thread::yield();
                  }
              })
    {
    }
    ~MovingClock()
    {
        mbDone.store(true);
        mStepper.join();
    }
    MovingClock(const MovingClock&) = delete;
    MovingClock& operator=(const MovingClock&) = delete;

private:
    std::atomic<bool> mbDone{false};
    std::thread mStepper;
};

template <typename Fn> void WithMovingClock(Fn fn)
{
    MovingClock moving;
    fn();
}

constexpr u32 kSceneBytes = 4u << 20;

// The scene's block: 4 MB of frame memory, 128-byte aligned.
inline u8* SceneMemory()
{
    static u8* const s_pMemory =
        static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(kSceneBytes, "scene", 0, 128, 0));
    return s_pMemory;
}

// The texture manager over the global heap, as the engine start makes it.
inline void StartTextures()
{
    if (!EngineTextureManager::IsInitialised())
    {
        ASSERT_TRUE(EngineTextureManager::Init(&KESTRA::GlobalAllocator::GetSingleton(),
                                               &KESTRA::GlobalAllocator::GetSingleton()));
        // Tests of the material manager and the walk name made-up textures:
        // they keep the material manager's own view; the texture tests put the
        // manager's in for themselves.
        EngineMaterialManager::SetTextureSource(nullptr);
    }
}

inline void StartScene()
{
    static bool s_bStarted = false;
    if (s_bStarted)
    {
        return;
    }
    s_bStarted = true;
    // The textures first: the material manager's built-ins use theirs.
    StartTextures();
    EngineMaterialManager::Init(nullptr);
    OSUseSteppedClock(true);
    WithMovingClock(
        [] { Screen::Open(0, 0, 0, 0, Screen::eTVSYSTEM_NTSC, false, false, 0, false, &Graphics()); });
    bool ok = false;
    WithMovingClock([&ok] { ok = Scene::Init(SceneMemory(), kSceneBytes, 2); });
    ASSERT_TRUE(ok);
    Scene::SetWaitStep(&StepOneMillisecond);
    GXHostSetRecordOnly(true);
}

// One empty frame.
inline void NextFrame()
{
    ASSERT_TRUE(Scene::Begin());
    Scene::End(false);
}

// The records submitted this frame with a material, on its layer.
inline std::vector<const UnsortedPrimitiveParameters*> Records(short material)
{
    std::vector<const UnsortedPrimitiveParameters*> records;
    const u32 layer = EngineMaterialManager::GetMaterial(material)->layer;
    for (const UnsortedPrimitiveParameters* r = Scene::m_UnsortedPrim_Start[layer]; r != nullptr;
         r = r->params.next != 0
                 ? static_cast<const UnsortedPrimitiveParameters*>(OSConsoleToHost(r->params.next))
                 : nullptr)
    {
        if (r->material() == material)
            records.push_back(r);
    }
    return records;
}

// Draws for real while alive.
struct Drawing
{
    Drawing() { GXHostSetRecordOnly(false); }
    ~Drawing() { GXHostSetRecordOnly(true); }
};
// A test's texture, unregistered (and collected) when the holder goes, a
// failed ASSERT included, so no later test finds it.
class HeldTexture
{
public:
    explicit HeldTexture(long handle) : mHandle(handle) {}
    HeldTexture(const HeldTexture&) = delete;
    HeldTexture& operator=(const HeldTexture&) = delete;
    ~HeldTexture()
    {
        // One release a reference and one more: a texture that never goes
        // stops the loop instead of hanging it.
        const EngineTexture* t = EngineTextureManager::FromHandle(mHandle);
        u32 tries = t != nullptr ? t->refcount + 1u : 0u;
        while (tries-- > 0 && EngineTextureManager::FromHandle(mHandle) != nullptr &&
               !EngineTextureManager::UnRegister_Texture(mHandle))
        {
        }
        EngineTextureManager::GarbageCollect();
    }
    long Handle() const { return mHandle; }

private:
    long mHandle;
};

} // namespace SceneTest
