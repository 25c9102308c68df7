// The render framework started over a host scene of its own for the
// benchmarks that draw whole frames (as the model goldens' world starts it),
// the stepped-clock wait for a frame's picture, and files handed to the asset
// manager for the run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "bench/BenchScene.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/Vraners/VranerModule.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace BenchWorld
{

// The framework over a scene of its own, once.
inline void Start(const char* name)
{
    static bool s_bStarted = false;
    if (s_bStarted)
    {
        return;
    }
    s_bStarted = true;
    // The modules the frame loop runs (naming them links them in).
    benchmark::DoNotOptimize(cModelAssetManager::GetSingleton());
    benchmark::DoNotOptimize(cFogMapRender::GetSingleton());
    benchmark::DoNotOptimize(cVranerModule::GetSingleton());
    benchmark::DoNotOptimize(cPruvoModule::GetSingleton());
    benchmark::DoNotOptimize(cModelPropManager::GetSingleton());
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    (void)EngineTextureManager::Init(&heap, &heap);
    EngineMaterialManager::Init(nullptr);
    (void)OpenHostScene(8u << 20, 2, name, false);
    Scene::SetWaitStep(&StepOneMillisecond);
    Scene::WaitRender(true);
    (void)TarskSmallAlloc::Init(&heap, 65536, 4096);
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    framework->AppInit(0, nullptr);
    framework->GameInit();
    cModelRender::gbShouldPrepareAsync = false;
}

// Waits (on the stepped clock) until the frame is shown and drawn.
inline void WaitShown(u32 id)
{
    for (int ms = 0; ms < 10000 && !Scene::IsComplete(id); ++ms)
    {
        StepOneMillisecond();
    }
}

// A block of console memory from the global heap, kept for the run.
inline u8* ConsoleCopy(const std::vector<u8>& bytes)
{
    u8* block = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(bytes.size()),
                                                                               "bench block", 0, 32, 0));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// A file handed to the asset manager (kept loaded for the run).
inline void LoadAsset(const std::string& name, const char* ext, const std::vector<u8>& bytes)
{
    static std::deque<std::string> s_Names;
    static std::deque<cPloskFileIdentifier> s_Ids;
    const std::string& kept = s_Names.emplace_back(name);
    cPloskFileIdentifier& id = s_Ids.emplace_back();
    id.SetFileName(kept.c_str(), cPloskFileIdentifier::HashBaseName(kept.c_str()),
                   cPloskFileIdentifier::HashExtension(ext));
    u8* block = ConsoleCopy(bytes);
    if (!gPloskAssetManager.AssetLoad(block, static_cast<u32>(bytes.size()), &id))
    {
        std::fprintf(stderr, "bench: %s.%s was refused\n", name.c_str(), ext);
    }
}

} // namespace BenchWorld
