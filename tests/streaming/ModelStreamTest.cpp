// A model and its texture streamed from a fixture disc: the stream waits in
// model preparation until the last material is prepared, the model's
// resources belong to the stream buffer that holds it, and unloading gives
// every texture and material back after the frame in flight is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/memory/GlobalAllocator.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "streaming/GlobalSlotManager.h"
#include "tests/filesys/ArchiveTestDisc.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tests/streaming/BundlePacker.h"
#include "tests/streaming/StreamTestSupport.h"
#include "tools/writers/RpmWriter.h"

namespace
{
using namespace VOQ;

// The sign demo with its three materials on one texture.
std::vector<u8> ThreeMaterialModel()
{
    RpmWriter::Model m;
    EXPECT_TRUE(RpmWriter::Demo("sign", m));
    m.textures = {"signtex"};
    for (RpmWriter::Material& mat : m.materials)
    {
        mat.textures[0].texture = 0;
    }
    return RpmWriter::Write(m);
}

std::vector<u8> Packed(const std::vector<StreamTest::Asset>& assets)
{
    const std::vector<u8> container = StreamTest::Container(assets);
    const BundlePack::Bytes packed =
        BundlePack::PackGreedy(BundlePack::Bytes(container.begin(), container.end()));
    return std::vector<u8>(packed.begin(), packed.end());
}

class ModelStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        StreamTest::EnsureGameSlots();
        // Every slot empty, whatever a test before left.
        for (s32 i = 0; i < slots->GetSlotCount(); ++i)
        {
            SlotId id;
            id.mSlotIDValue = i;
            SlotUnload(id);
        }
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        ASSERT_EQ(cModelAssetManager::GetSingleton()->Init(), eCALL_SUCCESS);
        cFogMapRender::GetSingleton()->Init();
        VRANERS::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
        VRANERS::SetpRenderer(&gVranerRender_SC);
        cModelRender::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
        ASSERT_EQ(instances->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        slot = slots->GetSlotFromGroup(slots->GetSlotGroup(SlotGroupId("SSGToken"), eSST_NORMAL), 0);
        ASSERT_NE(slot, nullptr);
        disc.Write("tokens/sign.rpk",
                   Packed({{"sign3.jx3", ThreeMaterialModel()},
                           {"signtex.tga", RpmWriter::CheckerTarga(16, 0xFF0000FFu, 0xFFFFFFFFu)}}));
    }
    void TearDown() override
    {
        instances->Destroy(ins);
        SlotUnload(slot->GetSlotId());
        for (int i = 0; i < 4; ++i)
        {
            StreamTest::SceneFrame();
            StreamTest::LoadUpdate();
        }
        EXPECT_GE(StreamTest::RunUntilIdle(), 0);
        instances->PostDeInit();
        ASSERT_EQ(cModelAssetManager::GetSingleton()->DeInit(), eCALL_SUCCESS);
    }

    // Load updates (each with a scene frame) until `done` holds, at most
    // `limit` counted ones.
    template <typename Done> void RunUntil(Done done, int limit = 20000)
    {
        for (int n = 0; n < limit && !done();)
        {
            StreamTest::LoadUpdate();
            StreamTest::SceneFrame();
            if (StreamTest::PassCounts())
                ++n;
        }
    }

    // After the parse the stream waits on the preparation queue: in model
    // preparation, or still closing its file when the close came back after
    // the queue stopped the stream's steps.
    static bool WaitingOnPreparation()
    {
        const StreamState state = Stream::GetSingleton()->GetState();
        return state == STREAMSTATE_MODELPREPARE || state == STREAMSTATE_CLOSING;
    }

    TestDisc disc;
    VoqStack files{false};
    GlobalSlotManager* slots = GlobalSlotManager::It();
    Slot* slot = nullptr;
    cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
    cModelInstance* ins = nullptr;
};

TEST_F(ModelStream, TheLoadWaitsForTheThirdMaterialAndTheModelBelongsToItsBuffer)
{
    cModelRender::gbShouldPrepareAsync = true;
    ins = instances->CreateFromFileName("sign3", 0, cModelInstanceManager::eUNATTACHED);
    ASSERT_NE(ins, nullptr);
    ASSERT_TRUE(SlotLoad(slot->GetSlotId(), "tokens/sign.str", nullptr, nullptr));
    RunUntil(&WaitingOnPreparation);
    ASSERT_TRUE(WaitingOnPreparation()) << Stream::GetSingleton()->GetState();
    ASSERT_TRUE(ins->IsLoaded());
    cModelRender& model = ins->mModel;
    EXPECT_EQ(model.mContext, static_cast<u32>(slot->GetStreamBufferId().mStreamIndex));
    for (int step = 1; step <= 3; ++step)
    {
        EXPECT_EQ(model.ContinuePrepare(), step == 3) << step;
        for (int n = 0; n < 5; ++n)
        {
            StreamTest::LoadUpdate();
        }
        // The preparation queue still holds the model until a pass unlinks it.
        EXPECT_TRUE(WaitingOnPreparation()) << step << " " << Stream::GetSingleton()->GetState();
    }
    EXPECT_TRUE(model.IsDrawable());
    cModelRender::Update();
    RunUntil([] { return Stream::GetSingleton()->GetState() == STREAMSTATE_NULL; });
    EXPECT_EQ(Stream::GetSingleton()->GetState(), STREAMSTATE_NULL);
    // The texture the model named is the bundle's targa, in the buffer's context.
    const EngineTexture* texture =
        EngineTextureManager::FromHandle(static_cast<long>(static_cast<u32>(model.texture[0])));
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->mpData, nullptr);
}

TEST_F(ModelStream, UnloadingGivesBackTexturesAndMaterialsAfterTheFrameInFlight)
{
    cModelRender::gbShouldPrepareAsync = false;
    const u32 textures = EngineTextureManager::NumTexturesRegistered;
    const s32 materials = EngineMaterialManager::NumMaterialsRegistered;
    ins = instances->CreateFromFileName("sign3", 0, cModelInstanceManager::eUNATTACHED);
    ASSERT_TRUE(SlotLoad(slot->GetSlotId(), "tokens/sign.str", nullptr, nullptr));
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    ASSERT_TRUE(ins->mModel.IsDrawable());
    EXPECT_GT(EngineTextureManager::NumTexturesRegistered, textures);
    EXPECT_GT(EngineMaterialManager::NumMaterialsRegistered, materials);

    // A frame draws the model for real and is not yet shown when the unload
    // comes: the model goes only once the frame's drawing is done (under
    // ASan a read of the freed block would stop the test).
    {
        SceneTest::Drawing drawing;
        ASSERT_TRUE(Scene::Begin());
        const long region = RenderRegionManager::Create("stream", 0, 0, 640, 448, 0x36, -1, 7, 48, 800, 450);
        RenderRegionManager::SetActiveRenderRegion(region);
        LayerManager::UpdateLayerMapping();
        cCamera camera;
        camera.mPos.Set(0, 0, 0, 1);
        camera.mDir.Set(0, 0, 1, 0);
        camera.mUp.Set(0, 1, 0, 0);
        camera.mSide.Set(1, 0, 0, 0);
        camera.Update();
        cMatrix tiles[4];
        RenderRegionManager::SetCulling_Params(region, camera.mView, camera.mView * camera.BuildProjMat(1, 1),
                                               camera.mView * camera.BuildProjMat(1, 1), tiles);
        cMatrix at;
        at.BuildTranslation(cVector(0, -1.5f, 5, 1));
        ASSERT_TRUE(ins->mModel.Render(at * camera.mView, at, camera, nullptr, nullptr, 0));
        Scene::End(false);
        // The stream's own frame count moves on without the scene: the model
        // goes while the scene's frame is still in flight.
        SlotUnload(slot->GetSlotId());
        for (int n = 0; n < 100 && ins->IsLoaded(); ++n)
        {
            StreamTest::TestFrames().fetch_add(1);
            StreamTest::LoadUpdate();
        }
        EXPECT_FALSE(ins->IsLoaded());
        // Drawn (its copy to the picture and its flip may be still to come).
        EXPECT_TRUE(Scene::IsRenderDone() || Scene::waitingforrendertargetcopy.load());
    }
    for (int i = 0; i < 4; ++i)
    {
        StreamTest::SceneFrame();
        StreamTest::LoadUpdate();
    }
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EngineTextureManager::GarbageCollect();
    EngineMaterialManager::GarbageCollect();
    EXPECT_EQ(EngineTextureManager::NumTexturesRegistered, textures);
    EXPECT_EQ(EngineMaterialManager::NumMaterialsRegistered, materials);
}

} // namespace
