// Whole frames drawn for real and pinned by their pictures, for the render
// framework's tests (each in a process of its own: FrameGolden::InOwnProcess).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "platform/gx/GXHost.h"
#include "platform/vi/VI.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/shadercore/FrameGoldenSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace FrameGolden
{

// The scene drawing for real and the render framework started over it, as
// the program starts them.
inline void StartFramework()
{
    SceneTest::StartScene();
    Scene::WaitRender(true);
    EXPECT_TRUE(TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096));
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    framework->AppInit(0, nullptr);
    framework->GameInit();
}

// Begins a frame with a region over the whole screen, active and with the
// layers mapped; answers the region.
inline long BeginScreenFrame()
{
    EXPECT_TRUE(Scene::Begin());
    const long w = static_cast<long>(Screen::rmode->fbWidth);
    const long h = static_cast<long>(Screen::rmode->xfbHeight);
    const long region = RenderRegionManager::Create("golden", 0, 0, w, h, 0x36, -1, 7, 48, 0, 0);
    RenderRegionManager::SetActiveRenderRegion(region);
    LayerManager::UpdateLayerMapping();
    return region;
}

struct Picture
{
    std::vector<u8> mBytes; // the shown picture (YCbCr 4:2:2)
    u64 mHash;              // as the frame hash computes it
};

// A frame's command hash and picture against their pins. With
// TENURA_MODEL_PICTURES=DIR the one-thread picture is written as
// DIR/<name>.png; a picture that differs from its pins is written there too
// as <name>-<threads>-threads.png (or to the working folder).
// TENURA_PRINT_GOLDENS prints "golden <name> <threads> <commands> <picture>".
inline void ExpectPins(const std::string& name, u32 threads, u64 fifo, const Picture& p, u64 pinnedFifo,
                       u64 pinnedPicture)
{
    const char* dir = std::getenv("TENURA_MODEL_PICTURES");
    const bool differs = fifo != pinnedFifo || p.mHash != pinnedPicture;
    if ((dir != nullptr && threads == 1) || differs)
    {
        const std::string path = std::string(dir != nullptr ? dir : ".") + "/" + name +
                                 (differs ? "-" + std::to_string(threads) + "-threads" : "") + ".png";
        EXPECT_TRUE(
            VIHostWritePng(path.c_str(), p.mBytes.data(), Screen::rmode->fbWidth, Screen::rmode->xfbHeight));
    }
    if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
    {
        std::printf("golden %s %u %#llx %#llx\n", name.c_str(), threads,
                    static_cast<unsigned long long>(fifo), static_cast<unsigned long long>(p.mHash));
    }
    EXPECT_EQ(fifo, pinnedFifo) << name << " on " << threads << " threads";
    EXPECT_EQ(p.mHash, pinnedPicture) << name << " on " << threads << " threads";
}

// Waits until the frame `id` is shown and every queued draw and copy is done,
// and reads the shown picture.
inline Picture Shown(u32 id)
{
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
    {
        SceneTest::StepOneMillisecond();
    }
    EXPECT_TRUE(Scene::IsComplete(id));
    (void)GXHostPeekColour(0, 0);
    const u8* bytes = static_cast<const u8*>(Screen::CurrentBuffer);
    Picture p;
    p.mBytes.assign(bytes, bytes + Screen::current_fbSize);
    p.mHash =
        VIHostHashPicture(bytes, Screen::current_fbSize, Screen::rmode->fbWidth, Screen::rmode->xfbHeight);
    return p;
}

// The luma and chroma of the shown pixel (x, y) (the chroma of its pair).
struct Shade
{
    int y, cb, cr;
};
inline Shade ShadeAt(const Picture& p, u32 x, u32 y)
{
    const u32 stride = ((Screen::rmode->fbWidth + 15u) & ~15u) * 2;
    const u8* q = p.mBytes.data() + y * stride + (x & ~1u) * 2;
    return Shade{q[(x & 1) * 2], q[1], q[3]};
}

// Largest difference of two pictures, byte by byte.
inline int MaxDifference(const std::vector<u8>& a, const std::vector<u8>& b)
{
    int most = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        const int d = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        most = d > most ? d : most;
    }
    return most;
}

} // namespace FrameGolden
