// The scene's submission calls over untrusted primitives: the bytes after the
// first eight are a primitive (header, then command data) in console memory,
// which is copied for the frame, listed in an instance list and submitted
// with the flags and material the first eight bytes pick, also with the
// environment-reflection flag. Frames run on the stepped clock; a frame whose
// stream has filled is ended and the next begun.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bench/BenchScene.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneReflection.h"

namespace
{
constexpr u32 kSceneBytes = 4u << 20;
constexpr u32 kBlockBytes = 16u << 10;
short s_Materials[3] = {-1, -1, -1};

bool Start()
{
    EngineMaterialManager::Init(nullptr);
    if (!OpenHostScene(kSceneBytes, 2, "scene", false))
    {
        return false;
    }
    Scene::SetWaitStep(&StepOneMillisecond);
    s_Materials[0] =
        EngineMaterialManager::_Register_Material(EngineMaterialManager::kNoTexture, 3, 0, 0, "a");
    s_Materials[1] =
        EngineMaterialManager::_Register_Material(EngineMaterialManager::kNoTexture, 3, 0, 1, "b");
    s_Materials[2] =
        EngineMaterialManager::_Register_Material(EngineMaterialManager::kNoTexture, 4, 0, 3, "c");
    return true;
}

void OpenFrame()
{
    if (Scene::in_scene.load() && Scene::PrimDmaDataPtr < Scene::PrimDmaDataBase + Scene::PrimBufferSize -
                                                              Scene::kMinDisplayList - 8192)
    {
        return;
    }
    if (Scene::in_scene.load())
    {
        Scene::End(false);
    }
    (void)Scene::Begin();
    const long region = RenderRegionManager::Create("fuzz", 0, 0, 64, 64, 0x36, -1, 7, 48, 64, 64);
    if (region >= 0)
    {
        RenderRegionManager::SetActiveRenderRegion(region);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bStarted = Start();
    static u8* s_pBlock = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kBlockBytes, 32));
    if (!s_bStarted || s_pBlock == nullptr || size < 8 || size - 8 > kBlockBytes)
    {
        return 0;
    }
    OpenFrame();
    if (!Scene::in_scene.load())
    {
        return 0;
    }
    const u32 flags = (u32{data[0]} << 24) | (u32{data[1]} << 16) | (u32{data[2]} << 8) | data[3];
    const short material = s_Materials[data[4] % 3];
    const u32 instances = data[5];
    const u32 bytes = static_cast<u32>(size - 8);
    std::memset(s_pBlock, 0, kBlockBytes);
    std::memcpy(s_pBlock, data + 8, bytes);

    (void)Scene::CopyPrimitive(s_pBlock);
    const void* list[256];
    u32 listFlags[256];
    for (u32 i = 0; i < 256; ++i)
    {
        list[i] = s_pBlock + 32u * (i % (kBlockBytes / 32u - 1u));
        listFlags[i] = flags ^ i;
    }
    u8* instanceList = Scene::AddInstanceListPrimitive(instances, list, listFlags);

    Scene::PrimitiveParameters params;
    params.Init();
    params.flags = flags;
    params.prim = (data[6] & 1) != 0 && instanceList != nullptr ? OSHostToConsole(instanceList)
                                                                : OSHostToConsole(s_pBlock);
    params.matref1 = OSHostToConsole(Scene::ident_ref);
    if ((data[6] & 2) != 0)
    {
        cMatrix ident;
        ident.BuildIdentity();
        if (const u8* env = Scene::Add_EnvReflection(cVector(0, 0, 0), ident, cVector(1, 1, 1), false, 1))
        {
            params.matref2 = OSHostToConsole(env);
            params.flags |= Scene::kFlagEnvReflection;
        }
    }
    Scene::AddPrimitive(material, params);
    Scene::Add2DPrimitiveNP2T(material, s_pBlock, flags);
    return 0;
}
