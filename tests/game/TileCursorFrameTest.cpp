// The tile cursor drawn for real: the fixture's board with its placed cameras,
// the cursor enabled for a player and faded in, a square picked, and one
// lockstep frame of the program's renderer seen from the board's "Diagonal"
// camera (the cut to it, the camera record the camera manager makes of the
// shot, the framework's view of that record). The frame runs in a process of
// its own and pins the second frame's commands and picture, the same on one
// and on eight rasteriser threads. TENURA_MODEL_PICTURES=DIR writes the
// picture as DIR/tile_cursor.png; a picture that differs from its pin is
// written there too (or to the test's working folder). The one looked at is
// tests/game/pictures/tile_cursor.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/memory/TarskSmallAlloc.h"
#include "game/TQBoardFixture.h"
#include "game/TQCameras.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneSelection.h"
#include "hybrids/CameraManager.h"
#include "platform/gx/GXHost.h"
#include "platform/vi/VI.h"
#include "renderframework/CameraMan.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/game/BoardCameraFixture.h"
#include "tests/hybrids/HybridTestSupport.h"
#include "tests/renderframework/FrameGoldenSupport.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"

using namespace Tenz;

namespace
{

constexpr u64 kFifo = 0x497cc036721b3e98ull;
constexpr u64 kPicture = 0x9ac40c57ba8ce84eull;
// The picked region: the sixth site of the list, square 11.
constexpr s32 kPickedRegion = 5;
constexpr unsigned long kBoardGrey = 0x80707070;

// The board, its cameras and the cursor, faded in with a square picked.
class CursorBoard
{
public:
    CursorBoard()
    {
        FrameGolden::StartFramework();
        BoardCameraFixture::RegisterEveryType();
        HybridTest::StartHybrids();
        CameraMan::AppInit();
        manager.Initialise();
        EXPECT_EQ(entities.PlaceCameras(), cTQBoardFixture::kNumCameras);

        cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
        entities.StartBoard(board, game.state, &rules);
        EXPECT_EQ(cursor.Init(), eCALL_SUCCESS);
        cursor.Enable(&game.Player(0), nullptr, false, false);
        cursor.Update(cTime::FromMs(800));
        gTQGameSceneRegionSelection.SetSelectedRegion(kPickedRegion);

        // The board's overhead camera: the cut to "Diagonal", as the camera
        // manager would send it to the renderer.
        cTQCutTransition cut;
        cut.Set("Diagonal");
        EXPECT_NE(cut.mpCameraPlugin, nullptr);
        CameraShotState state;
        EXPECT_TRUE(cut.Intro(state, 0.0f));
        cMatrix view;
        state.BuildViewMatrix(view);
        manager.BuildCameraUpdate(view, cut.mpCameraPlugin, state.m_Fov, record);
    }

    // One frame as the frame loop makes it: a region over the screen, the
    // view of the camera record, the cursor under the view's render matrix.
    u32 Frame()
    {
        EXPECT_TRUE(Scene::Begin());
        const long w = static_cast<long>(Screen::rmode->fbWidth);
        const long h = static_cast<long>(Screen::rmode->xfbHeight);
        const long region = RenderRegionManager::Create("golden", 0, 0, w, h, 0x36, -1, 7, 48, 0, 0);
        RenderRegionManager::SetActiveRenderRegion(region);
        LayerManager::UpdateLayerMapping();
        sRenderView view;
        view.mRegionHandle = region;
        view.mCam.mAspect = static_cast<f32>(w) / static_cast<f32>(h);
        cRenderFrameWork::GetMe()->ViewInit(view, &record);
        // The board's squares stand on a grey the darkened ones dim.
        RenderRegionManager::SetClearColour(region, kBoardGrey);
        cursor.Render(view.mRenderMat, cTime::FromMs(800));
        const u32 id = Scene::GetID();
        Scene::End(false);
        return id;
    }

    CameraManager manager;
    cTQBoardFixture entities;
    StateTest::Game game;
    Test::RecordingRules rules;
    cTQGameSceneTileSelection cursor;
    sCameraUpdate record{};
};

} // namespace

TEST(TileCursorFrame, TheCursorOverTheBoardFromDiagonalMatchesItsPins)
{
    FrameGolden::InOwnProcess(
        []
        {
            CursorBoard board;
            SceneTest::Drawing drawing;
            const u32 w = Screen::rmode->fbWidth;
            const u32 h = Screen::rmode->xfbHeight;
            const char* dir = std::getenv("TENURA_MODEL_PICTURES");
            for (u32 threads : {1u, 8u})
            {
                GXHostSetThreads(threads);
                FrameGolden::Fnv fnv;
                u32 id = 0;
                for (int pass = 0; pass < 2; ++pass)
                {
                    GXHostSetRecorder(pass == 1 ? &FrameGolden::Record : nullptr, &fnv);
                    id = board.Frame();
                    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
                        SceneTest::StepOneMillisecond();
                }
                GXHostSetRecorder(nullptr, nullptr);
                const FrameGolden::Picture p = FrameGolden::Shown(id);
                // The picked square is framed white; the corner square
                // nearest the camera (30) is darkened below the board's grey.
                EXPECT_GT(FrameGolden::ShadeAt(p, 240, 130).y, 200);
                EXPECT_LT(FrameGolden::ShadeAt(p, 256, 386).y + 30, FrameGolden::ShadeAt(p, 256, 20).y);
                // Forty squares and the picked one's frame of four.
                EXPECT_EQ(board.cursor.GetQuadCount(), 44u);
                EXPECT_EQ(board.cursor.GetFinalSelectedTileIndex(), 11);
                const bool differs = fnv.mHash != kFifo || p.mHash != kPicture;
                if ((dir != nullptr && threads == 1) || differs)
                {
                    const std::string path = std::string(dir != nullptr ? dir : ".") + "/tile_cursor" +
                                             (differs ? "-" + std::to_string(threads) + "-threads" : "") +
                                             ".png";
                    EXPECT_TRUE(VIHostWritePng(path.c_str(), p.mBytes.data(), w, h));
                }
                if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
                    std::printf("golden tile_cursor %u %#llx %#llx\n", threads,
                                static_cast<unsigned long long>(fnv.mHash),
                                static_cast<unsigned long long>(p.mHash));
                EXPECT_EQ(fnv.mHash, kFifo) << threads << " threads";
                EXPECT_EQ(p.mHash, kPicture) << threads << " threads";
            }
            GXHostSetThreads(0);
        });
}
