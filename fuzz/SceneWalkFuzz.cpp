// The scene's list walk over arbitrary primitives: the bytes become render
// regions, submission records (flags, colours, matrix, light-set, bone and
// primitive pointers into the bytes or the frame's stream) and the primitives
// and display lists they point at; the frame is walked and its main list
// executed, the graphics processor recording only.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bench/BenchScene.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"

namespace
{
constexpr u32 kAreaSize = 16 * 1024;
constexpr u32 kMaterials = 8;
constexpr u32 kMaxRecords = 256;

u8* s_pArea = nullptr;
short s_Materials[kMaterials];

bool Start()
{
    static bool s_bStarted = false;
    static bool s_bOk = false;
    if (s_bStarted)
    {
        return s_bOk;
    }
    s_bStarted = true;
    s_bOk = OpenHostScene(4u << 20, 2, "SceneWalkFuzz", false);
    Scene::SetWaitStep(&StepOneMillisecond);
    GXHostSetThreads(1);
    EngineMaterialManager::Init(&KESTRA::GlobalAllocator::GetSingleton());
    s_pArea = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kAreaSize, 64));
    // Sort types 2, 1 and 3; shaders and blend modes vary below.
    for (u32 i = 0; i < kMaterials; ++i)
    {
        const u32 sort = i % 3 == 0 ? 2u : (i % 3 == 1 ? 1u : 3u);
        s_Materials[i] = EngineMaterialManager::_Register_Material(0x1000 + (i & 3), static_cast<s32>(i * 3),
                                                                   0, sort, "fuzz");
    }
    return s_bOk && s_pArea != nullptr;
}

struct Bytes32
{
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    u32 Next()
    {
        u32 v = 0;
        for (u32 i = 0; i < 4; ++i)
        {
            v = v << 8 | (at < n ? p[at] : 0);
            ++at;
        }
        return v;
    }
    bool More() const { return at < n; }
};

// A pointer field from a word: into the bytes' area, into the frame's stream
// block, or the word itself when it names no console memory (callers hand the
// scene records they own, never other memory: a word inside console memory is
// taken into the area instead).
u32 Pointer(u32 word, u32 stream, u32 streamSize)
{
    switch (word >> 30)
    {
    case 0:
        return OSHostToConsole(s_pArea) + (word % kAreaSize & ~3u);
    case 1:
        return stream != 0 ? stream + (word % streamSize & ~31u) : 0;
    case 2:
        return 0;
    default:
        return OSIsConsoleRange(word, 1) ? OSHostToConsole(s_pArea) + (word % kAreaSize & ~3u) : word;
    }
}

// A primitive's pointer: as any pointer, but the header and the data its size
// word gives lie inside the block holding it, as a model file's primitives lie
// inside the file its loader checked; else none.
u32 PrimitivePointer(u32 word, u32 stream, u32 streamSize)
{
    const u32 p = Pointer(word, stream, streamSize);
    const u32 area = OSHostToConsole(s_pArea);
    u32 base = 0;
    u32 size = 0;
    if (p >= area && p - area < kAreaSize)
    {
        base = area;
        size = kAreaSize;
    }
    else if (stream != 0 && p >= stream && p - stream < streamSize)
    {
        base = stream;
        size = streamSize;
    }
    else
    {
        return 0;
    }
    const u32 left = size - (p - base);
    if (left < PRIMITIVE_HEADER::kBytes)
    {
        return 0;
    }
    const u32 data = reinterpret_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(p))->DataSize();
    return data <= left - PRIMITIVE_HEADER::kBytes ? p : 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Start() || size < 8)
    {
        return 0;
    }
    const size_t areaBytes = size < kAreaSize ? size : kAreaSize;
    std::memset(s_pArea, 0, kAreaSize);
    std::memcpy(s_pArea, data, areaBytes);
    Bytes32 in{data, size};
    const u32 setup = in.Next();
    Scene::s_AntiAlias = (setup & 1u) != 0 ? Scene::ANTIALIAS_MSAA_2X : Scene::ANTIALIAS_NONE;
    for (u32 i = 0; i < kMaterials; ++i)
    {
        EngineMaterialManager::SetPixelShaderHandle(
            s_Materials[i], (setup >> (i + 4)) & 1u ? 0x8000u | (i * 4 + 1) : i * 3 + 1);
        EngineMaterialManager::SetAlphaMode(s_Materials[i],
                                            static_cast<eBlendMode>((setup >> 8) % 29 + i % 3));
    }
    if (!Scene::Begin())
    {
        return 0;
    }
    const unsigned long flags = 0x16u | ((setup & 2u) != 0 ? 0x400u : 0u);
    const long main = RenderRegionManager::Create("fuzz", 0, 0, 320, 240, flags, -1, 7, 48, 320, 240);
    const long sub =
        RenderRegionManager::Create("fuzzsub", 16, 16, 64, 64, 0x1000u | 0x6u, main, 7, 48, 64, 64);
    if ((setup & 4u) != 0)
    {
        RenderRegionManager::SetFogEnable(main, true);
        RenderRegionManager::SetFogParams(main, static_cast<FogType>((setup >> 12) % 5), 1.0f, 50.0f, 1.0f,
                                          100.0f, in.Next());
        RenderRegionManager::SetPerspectiveProjection(main, 60.0f, 1.3f, 0, 0, 1.0f, 100.0f);
    }
    // A block of the frame's stream holding the next bytes: matrices, light
    // sets, bone lists and indirect matrices point here.
    const u32 streamSize = 1024;
    u8* block = Scene::StreamAlloc(streamSize, 64);
    if (block != nullptr)
    {
        // Its first words from the bytes, the rest a repeat of them.
        const u32 words = (setup >> 20 & 63u) + 1;
        for (u32 i = 0; i < words && in.More(); ++i)
        {
            Bytes::StoreBE32(block + 4 * i, in.Next());
        }
        for (u32 i = words * 4; i < streamSize; ++i)
        {
            block[i] = block[i % (words * 4)];
        }
    }
    const u32 stream = block != nullptr ? OSHostToConsole(block) : 0;
    const u8 order[4] = {static_cast<u8>(setup >> 16 & 15), 3, 0, 21};
    if ((setup & 8u) != 0)
    {
        Scene::SetLayerRemapTable(order, 4);
    }
    for (u32 r = 0; r < kMaxRecords && in.More(); ++r)
    {
        const u32 kind = in.Next();
        RenderRegionManager::SetActiveRenderRegion((kind & 1u) != 0 && sub >= 0 ? sub : main);
        const short material = s_Materials[(kind >> 1) % kMaterials];
        if ((kind >> 8 & 15u) == 1)
        {
            const void* instances[4];
            u32 instanceFlags[4];
            const u32 count = 1 + (kind >> 12 & 3u);
            for (u32 i = 0; i < count; ++i)
            {
                const u32 p = Pointer(in.Next(), stream, streamSize);
                instances[i] = p != 0 && OSIsConsoleRange(p, 32) ? OSConsoleToHost(p) : nullptr;
                instanceFlags[i] = in.Next();
            }
            if (instances[0] == nullptr)
            {
                continue;
            }
            const u8* list = Scene::AddInstanceListPrimitive(count, instances, instanceFlags);
            Scene::PrimitiveParameters p{};
            p.matref1 = Pointer(in.Next(), stream, streamSize);
            p.matref2 = Pointer(in.Next(), stream, streamSize);
            p.flags = in.Next() & ~0x02000000u;
            p.prim = list != nullptr ? OSHostToConsole(list) : 0;
            Scene::AddPrimitive(material, p);
            continue;
        }
        if ((kind >> 8 & 15u) == 2)
        {
            Scene::AddResolvePrimitive(material);
            continue;
        }
        Scene::PrimitiveParameters p{};
        p.matref1 = Pointer(in.Next(), stream, streamSize);
        // Callback records carry a host function: the bytes never make one.
        p.flags = in.Next() & ~0x02000000u;
        p.prim = PrimitivePointer(in.Next(), stream, streamSize);
        p.rgba = in.Next();
        p.litref1 = Pointer(in.Next(), stream, streamSize);
        p.matref2 = Pointer(in.Next(), stream, streamSize);
        p.matref3 = Pointer(in.Next(), stream, streamSize);
        p.matref4 = Pointer(in.Next(), stream, streamSize);
        p.matref6 = Pointer(in.Next(), stream, streamSize);
        p.rgba2 = in.Next();
        Scene::AddPrimitive(material, p);
    }
    Scene::End(false);
    Scene::WaitRender(true);
    return 0;
}
