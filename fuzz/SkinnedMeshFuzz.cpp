// Reads arbitrary bytes as a character asset (the loader's 16-byte record,
// then the image) and binds a skin of a two-bone model to it: for each of
// the character's first skeletons, and none, the skin's bone and blend-shape
// names are looked up in the character's tables and declared in the
// render-data bridge, and a pose of views holding more and fewer matrices
// than the skeleton's bones is written, normally and for a teleport. Seeded
// with characters of the model's bones and of dotted blend-shape names. The
// skinned mesh and the bridge writers are built with the fuzzer and
// sanitizers, the rest prebuilt.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "charanim/KZV.h"
#include "charanim/src/AnimView.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "fuzz/FuzzCorpus.h"
#include "fuzz/ModelBlockSupport.h"
#include "hybrids/SkinnedMesh.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoDefaultTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/renderframework/SkinTestSupport.h"

namespace
{
constexpr u32 kSceneBytes = 4u << 20;
constexpr size_t kMaxAsset = 1u << 20;
constexpr const char* kNode = "fuzz//skinned";

struct World
{
    ResourceIdentifier model;
    f32 pose[Jx::KZV::kMaxBones + 4][4][4] = {};
};

World* Start()
{
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    if (!StartModelWorld(kSceneBytes) || !TarskSmallAlloc::Init(&heap, 65536, 4096) ||
        !PRUVO::AppInit(&heap) || !cPruvoDefaultTypes::Init(&heap) || !nRenderFrameWorkTypes::Register() ||
        cModelAssetManager::GetSingleton()->Init() != eCALL_SUCCESS ||
        cModelSkinManager::GetSingleton()->PreInit(&heap) != eCALL_SUCCESS)
    {
        return nullptr;
    }
    Jx::KZV::Initialise(nullptr);
    // Past the bridge's start, so that writes are not taken for a cut's.
    KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
    KESTRA::Clocks::m_GameClock[0] = cTime(40000);
    // The model, loaded for good.
    const std::vector<u8> bytes = RpmWriter::Write(SkinTest::TwoBoneModel());
    u8* block = static_cast<u8*>(heap.Alloc(static_cast<u32>(bytes.size()), "fuzz skin model", 0, 32, 0));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, bytes.data(), bytes.size());
    static cPloskFileIdentifier s_Id;
    s_Id.SetFileName("walker", cPloskFileIdentifier::HashBaseName("walker"),
                     cPloskFileIdentifier::HashExtension("Jx3"));
    if (!gPloskAssetManager.AssetLoad(block, static_cast<u32>(bytes.size()), &s_Id))
        return nullptr;
    static World w;
    w.model.m_Data[0] = cPloskFileIdentifier::HashBaseName("walker");
    for (u32 i = 0; i < Jx::KZV::kMaxBones + 4; ++i)
    {
        for (u32 k = 0; k < 4; ++k)
            w.pose[i][k][k] = 1.0f;
        w.pose[i][3][1] = 0.1f * static_cast<f32>(i);
    }
    return &w;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CharacterTest::CharacterImageWriter bones;
    bones.skeletons.push_back(CharacterTest::SkeletonLayout{0x51u, {"Arm-1", "Spine", "root"}});
    CharacterTest::CharacterImageWriter shapes = bones;
    shapes.version = 26;
    shapes.blendShapeHashes = {1, 2, 3};
    shapes.blendShapeNames = {"face.smile", "a.b.blink", "wink"};
    SeedEmptyCorpus(FuzzCorpusFolder(*argc, *argv), {bones.Build(), shapes.Build()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* const s_pWorld = Start();
    if (s_pWorld == nullptr || size > kMaxAsset)
        return 0;
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    const u32 bytes = static_cast<u32>(size == 0 ? 1 : size);
    u8* block = static_cast<u8*>(heap.Alloc(bytes, "fuzzed character", 0, 16, 0));
    if (block == nullptr)
        return 0;
    if (size > 0)
        std::memcpy(block, data, size);
    if (const ChrCntl_ChrInfo_s* chr = Jx::KZV::Character_FromLoadedAsset(block, static_cast<u32>(size)))
    {
        {
            SkinnedMesh mesh;
            mesh.SetResource(s_pWorld->model, kNode);
            ChrCntl_AnimViewInfo_s view;
            view.character = chr;
            view.boneMatrices = s_pWorld->pose;
            for (s16 skeleton = -1; skeleton < 3; ++skeleton)
            {
                view.skeletonIndex = skeleton;
                mesh.BindAnimation(&view, kNode);
                for (const s32 held : {0, 2, Jx::KZV::kMaxBones + 4})
                {
                    view.maxBones = held;
                    view.aMorphTargetCtrl[held % Jx::KZV::kMaxBlendShapes] = 0.5f;
                    mesh.UpdateAnimation(&view, held == 2);
                }
            }
        }
        Jx::KZV::Character_ReleaseLoadedAsset(block);
        // A skin's model takes its textures and materials anew; what the
        // gone skin held is collected here, as between levels.
        EngineMaterialManager::GarbageCollect();
        EngineTextureManager::GarbageCollect();
    }
    heap.Free(block, bytes);
    return 0;
}
