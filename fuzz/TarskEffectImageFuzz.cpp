// Effect definition images from arbitrary bytes through the runtime's load:
// no read or write leaves the image (the window past it is poisoned), a
// refused image is left byte for byte as it was, a loaded one keeps its
// version word and answers its durations and forces and plays an instance,
// its particle elements play (seen from a view and drawn by the shader-core
// renderer, scaled by the input, switched on and off, their particles built
// and drawn), and relocating an already relocated image (its addresses now
// read as offsets) stays as safe. The post-process system runs the nine
// plugins over a started scene and layer manager, so post-process elements
// are built from the image, collected, mixed and drawn with their values,
// counts, layers and texture names as the image gives them, in the same
// passes. Geometry elements are read and their shapes built on the shader core
// for the view in those passes; light elements register, update and unregister
// their lights with the renderer; and nothing of either is left once the
// definition is unloaded.
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "effects/ParticleRender.h"
#include "effects/ParticleSystem.h"
#include "effects/PostPro/Plugins/TarskPostProPlugins.h"
#include "effects/PostPro/TarskPostPro.h"
#include "effects/RenderMethods/ShaderCore/ParticleRenderSC.h"
#include "effects/TarskEffectImage.h"
#include "effects/TarskFX.h"
#include "effects/TarskForceManager.h"
#include "effects/TarskGeom.h"
#include "effects/TarskLight.h"
#include "effects/TarskModule.h"
#include "foundation/memory/Allocator.h"
#include "foundation/memory/GlobalAllocator.h"
#include "fuzz/FuzzCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSTime.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/RenderScene.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

namespace
{
// Wide enough for an offset field on the version word (0x00010010) to lead
// inside the image.
constexpr std::size_t kWindow = 1u << 17;

// The screen's console memory, from the global heap.
class GraphicsHeap final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 32, 0); }
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32) override
    {
        return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name, flags, align < 32 ? 32 : align, 0);
    }
    void Free(void* block, u32 size) override { KESTRA::GlobalAllocator::GetSingleton().Free(block, size); }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, "", 0); }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
};

constexpr u32 kSceneBytes = 4u << 20;

void StepOneMillisecond()
{
    OSAdvanceClock(OSMillisecondsToTicks(1));
}

// The scene and the layer manager as the engine starts them; frames are
// recorded only, and the scene's waits step the clock.
bool StartScene()
{
    static GraphicsHeap s_Graphics;
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    if (!EngineTextureManager::Init(&heap, &heap))
        return false;
    EngineMaterialManager::Init(nullptr);
    Screen::Open(0, 0, 0, 0, Screen::eTVSYSTEM_NTSC, false, false, 0, false, &s_Graphics);
    void* memory = heap.Alloc(kSceneBytes, "scene", 0, 128, 0);
    if (memory == nullptr || !Scene::Init(memory, kSceneBytes, 2))
        return false;
    OSUseSteppedClock(true);
    Scene::SetWaitStep(&StepOneMillisecond);
    GXHostSetRecordOnly(true);
    LayerManager::Init();
    return true;
}

// The view particles are seen from: 10 units back from the origin, where
// every instance is placed.
sRenderView s_View;

void StartView(long region)
{
    s_View = sRenderView();
    s_View.mRegionHandle = region;
    s_View.mCam.mPos = cVector(0.0f, 0.0f, -10.0f, 1.0f);
    s_View.mCam.mDir = cVector(0.0f, 0.0f, 1.0f);
    s_View.mCam.mUp = cVector(0.0f, 1.0f, 0.0f);
    s_View.mCam.mSide = cVector(1.0f, 0.0f, 0.0f);
    s_View.mCam.Update();
    cRenderFrameWork::GetMe()->ViewInit(s_View, PERSPECTIVE);
    gParticleRenderSC.SetView(&s_View);
    gParticleRenderSC.RenderUpdate();
    cTarskModule::GetSingleton()->mpView = &s_View;
}

bool Start()
{
    if (!StartScene())
        return false;
    cTarskPostProSystem::mSingleton.SetPlugins(gTarskPostProPlugins, 9);
    cTarskFX::SetPostProSystem(&cTarskPostProSystem::mSingleton);
    // A small particle pool (30 buckets, 8 matrix blocks): emitters run out
    // of buckets and blocks and take them from each other.
    if (!cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), &gParticleRenderSC, 8, 960, 256))
        return false;
    gParticleRenderSC.Init();
    return true;
}

// Plays an instance's particles over a few steps and builds every particle.
void PlayParticles(cTarskEffectInstance* instance, f32 scale)
{
    cTarskBindings& bindings = instance->mBindings;
    cTarskFX::ScalerUpdate(bindings.mpScaler, scale, cTime::FromMs(1));
    cTarskFX::TriggerUpdate(bindings.mpTrigger, 1, cTime::FromMs(0));
    // Twelve quarter-second passes, switched off after the seventh, then one
    // much later (looping, ending or endless), and one switched on again, so
    // that the instance goes with its lights on.
    for (u32 step = 1; step <= 14; ++step)
    {
        const cTime now = cTime::FromMs(step <= 12 ? 250 * step : 10000 + 100 * (step - 13));
        if (step == 8)
            cTarskFX::TriggerUpdate(bindings.mpTrigger, 0, now);
        if (step == 14)
            cTarskFX::TriggerUpdate(bindings.mpTrigger, 1, now);
        FUZZ_CHECK(Scene::Begin());
        const long screen = RenderRegionManager::Create("screen", 0, 0, 640, 448, 0, -1, 7, 48, 640, 448);
        RenderRegionManager::SetActiveRenderRegion(screen);
        StartView(screen);
        cTarskFX::Update(now, 0);
        for (cParticleEmitter* e = cParticleEmitterManager::Singleton.mpUsed; e != nullptr; e = e->mpNext)
            for (cParticleBucket* b = e->mpBucket; b != nullptr; b = b->mpEmitterNext)
            {
                sParticle p;
                for (u32 more = b->GetFirst(&p, now); more != 0; more = b->GetNext(&p))
                {
                }
            }
        cTarskFX::Render(now, 0, 0, 63);
        gParticleRenderSC.SetView(nullptr);
        RenderRegionManager::SetActiveRenderRegion(screen);
        Scene::End(true);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static u8* const s_pWindow = static_cast<u8*>(OSAllocStaticData(kWindow, 16));
    // Small inputs are the interesting ones; long ones are cut to the window.
    size = size < kWindow ? size : kWindow;
    // An image of at least the version word, usually a valid one, so that the
    // walk gets past the first check.
    std::vector<u8> image(data, data + size);
    if (image.size() >= 4 && (image[0] & 0x80) == 0)
    {
        const u8 version[4] = {0x00, 0x01, 0x00, 0x10};
        std::memcpy(image.data(), version, 4);
    }
    if (!image.empty())
        std::memcpy(s_pWindow, image.data(), image.size());
    ASAN_POISON_MEMORY_REGION(s_pWindow + image.size(), kWindow - image.size());

    static const bool s_Started = Start();
    FUZZ_CHECK(s_Started);

    cTarskEffectDefinition* definition = cTarskFX::BinLoad(s_pWindow, static_cast<u32>(image.size()));
    FUZZ_CHECK(cTarskFX::GetLastLoadStatus() != nullptr);
    if (definition == nullptr)
        FUZZ_CHECK(image.empty() || std::memcmp(s_pWindow, image.data(), image.size()) == 0);
    else
    {
        FUZZ_CHECK(std::memcmp(s_pWindow, image.data(), 4) == 0);
        (void)cTarskFX::DefinitionGetEmitterDuration(definition);
        (void)cTarskFX::DefinitionGetElementDuration(definition);
        cVector force;
        (void)cTarskForceManager::mSingleton.CollectForces(cVector(), 1.0f, force);
        cTarskEffectInstance* instance =
            cTarskFX::EffectCreate(definition, cTarskFX::LocatorRegister(nullptr),
                                   cTarskFX::ScalerRegister(nullptr), cTarskFX::TriggerRegister(nullptr), 0);
        FUZZ_CHECK(instance != nullptr);
        PlayParticles(instance, size > 4 ? static_cast<f32>(data[4] & 0x1F) / 8.0f : 0.0f);
        cTarskBindings bindings = instance->mBindings;
        cTarskFX::EffectDestroy(instance);
        cTarskFX::LocatorUnRegister(bindings.mpLocator);
        cTarskFX::ScalerUnRegister(bindings.mpScaler);
        cTarskFX::TriggerUnRegister(bindings.mpTrigger);
        cTarskFX::BinUnLoad(definition);
        FUZZ_CHECK(cTarskFX::GetEffectCount() == 0);
        FUZZ_CHECK(cParticleEmitterManager::Singleton.mUsedCount == 0);
        FUZZ_CHECK(cParticleBucketManager::Singleton.mpUsed == nullptr);
        FUZZ_CHECK(cTarskGeomEffectManager::mSingleton.mpEffects == nullptr);
        FUZZ_CHECK(cTarskGeomEffectManager::mSingleton.mpEmitters == nullptr);
        FUZZ_CHECK(cTarskLightEffectManager::mSingleton.mpEffects == nullptr);
        (void)TarskImage::Relocate(Bytes::ConsoleImage(s_pWindow, static_cast<u32>(image.size())));
    }
    ASAN_UNPOISON_MEMORY_REGION(s_pWindow + image.size(), kWindow - image.size());
    return 0;
}
