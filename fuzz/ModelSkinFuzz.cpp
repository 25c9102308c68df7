// Reads arbitrary bytes as a model block for a skin (the size word set to the
// input's length, as in the model block target): a block the model relocator
// takes is built for a skin, whose reader checks the bone map and every bone
// list against the palettes; the skin then matches its bones and morph
// targets to a bone variable of the render-data bridge holding a number of
// bones the input chooses, takes its pose and builds every level's palette,
// with and without the shadow block, and its rigid matrices, into one frame
// of the scene's lists (the graphics processor records only). The skin code
// is built with the fuzzer and sanitizers, the rest prebuilt.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bench/BenchScene.h"
#include "effects/Vraners/Vraner.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "fuzz/ModelBlockSupport.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Models/FileGeom.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoDefaultTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "renderframework/RenderScene.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{
constexpr u32 kSceneBytes = 4u << 20;
constexpr u32 kMaxBlock = 1u << 20;
constexpr const char* kNode = "fuzz/skin";

// Bone names the variable offers: the demos' and some of every shape.
const char* const kBoneNames[] = {"ROOT", "ARM1", "BASE", "ARM", "HEAD", "SPINE_02", "B", "", "X1", "LEG"};
constexpr u32 kNames = sizeof(kBoneNames) / sizeof(kBoneNames[0]);

struct World
{
    cSkinBones bones{};
    cSkinBlendShapes blends{};
    sRenderView view;
    cMatrix rigid[ModelFile::kMaxRigidSubModels];
};

World* Start()
{
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    if (!StartModelWorld(kSceneBytes) || !TarskSmallAlloc::Init(&heap, 65536, 4096) ||
        !PRUVO::AppInit(&heap) || !cPruvoDefaultTypes::Init(&heap) || !nRenderFrameWorkTypes::Register())
    {
        return nullptr;
    }
    static World w;
    w.bones.mOrigin.BuildTranslation(cVector(0, 0, 5, 1));
    for (u32 i = 0; i < cSkinBones::kMaxBones; ++i)
    {
        cMatrix turn;
        turn.BuildRotateZ(0.01f * static_cast<f32>(i));
        turn.SetTrans(cVector(0.1f * static_cast<f32>(i % 7), 0.2f * static_cast<f32>(i % 5), 5, 1));
        w.bones.mBones[i] = turn;
    }
    w.view.mRenderMat.BuildIdentity();
    return &w;
}

void Pose(cModelSkin& skin, World& w, u32 held, u32 small)
{
    const cTime t = cTime::FromMs(100);
    // Without bones the variable may be smaller than the record's head.
    const u32 bytes = held == 0 ? 4 + small % 128 : cSkinBones::GetSize(held);
    cPruvoWriter* writer =
        PRUVO::WriterCreate(nullptr, kNode, "BONESTACK", "cSkinBones", t, bytes, true, true);
    PRUVO::WriterDefineArray(writer, "BONES", held < kNames ? held : kNames, "cMatrix", kBoneNames);
    // The count may claim more than the variable holds.
    w.bones.mCount = held * 3;
    PRUVO::WriterUpdateForTeleport(writer, &w.bones, t);
    skin.SetNode(kNode, "BONESTACK", "BLENDS", t);
    cSkinBlendShapes anim{};
    if (skin.Update(skin.mCurrBlends, anim, true, true, t) && Scene::Begin())
    {
        const long region = RenderRegionManager::Create("fuzz", 0, 0, 64, 64, 0x36, -1, 7, 48, 64, 64);
        if (region >= 0 && skin.mpCurrBones != nullptr)
        {
            RenderRegionManager::SetActiveRenderRegion(region);
            LayerManager::UpdateLayerMapping();
            const FileGeomModelGroup group = skin.mModel.GetModel();
            const cMatrix xform = group.model_xform();
            cMatrix shadow;
            shadow.BuildIdentity();
            for (u32 lod = 0; lod < 5; ++lod)
            {
                for (const cMatrix* proj :
                     {static_cast<const cMatrix*>(nullptr), static_cast<const cMatrix*>(&shadow)})
                {
                    Scene::BonePalettes palettes{};
                    if (skin.BuildBoneMatrices(*skin.mpCurrBones, skin.BoneCount(), xform, lod, palettes,
                                               w.view, proj))
                    {
                        (void)skin.mModel.RenderSkin(w.view.mRenderMat, skin.mCurrClipLocation, lod, nullptr,
                                                     0x80808080u, cModelSkinBase::PaletteOf(palettes),
                                                     skin.mCurrBlends.mWeights, skin.mCurrClipBounds, 0);
                    }
                }
            }
            skin.BuildRigidMatrices(*skin.mpCurrBones, skin.BoneCount(), w.rigid);
        }
        Scene::End(false);
    }
    skin.SetNode(nullptr, nullptr, nullptr, t);
    PRUVO::WriterDestroy(writer, t);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* const s_pWorld = Start();
    if (s_pWorld == nullptr || size > kMaxBlock)
    {
        return 0;
    }
    const FuzzedModelBlock fuzzed(data, size, "fuzzed skin");
    u8* const block = fuzzed.data();
    const u32 n = fuzzed.size();
    if (block != nullptr && cFileGeomRelocator::Singleton.DoRelocate(block, n, 0, false))
    {
        cModelSkin* skin = new cModelSkin();
        skin->Init();
        skin->mModel.Init("fuzzed", nullptr, 0, cModelRender::eTYPE_NORMAL, false);
        cPloskFileIdentifier id;
        id.SetFileName(cPloskFileIdentifier::HashBaseName("fuzzed"), "Jx3");
        (void)skin->mAsset.OnLoad(block, n, &id);
        skin->mAsset.mpData = block;
        skin->mAsset.mSize = n;
        for (int step = 0; step < 4096 && skin->mModel.IsLoaded(true) && !skin->mModel.IsDrawable(); ++step)
        {
            (void)skin->mModel.ContinuePrepare();
        }
        // The held bones from the input's length: none, some, all.
        Pose(*skin, *s_pWorld, n % (cSkinBones::kMaxBones + 1), n);
        // A static skin takes the origin.
        skin->mAnimateFlag = false;
        Pose(*skin, *s_pWorld, 1, n);
        skin->mAsset.mpData = nullptr;
        (void)skin->mAsset.OnUnLoad(block, 0, &id);
        skin->DeInit();
        delete skin;
    }
    EngineTextureManager::GarbageCollect();
    EngineMaterialManager::GarbageCollect();
    return 0;
}
