// The avatar renderer over the avatar library stand-in: the library's start
// and its failures, the heads and the avatars they take, the database
// queries, the heads' placement from the render bridge and their drawing, and
// the preview characters.
#include "game/world/ManagerAvatarRendererConsole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "platform/avatar/PFL.h"
#include "renderframework/RenderScene.h"
#include "rules/state/TQBoardSaveData.h"
#include "rules/state/TQPlayerState.h"
#include "streaming/PloskAssetManager.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"
#include "tests/startup/GamePresentersInstalled.h"

namespace
{

using namespace Entities;
using Renderer = ManagerAvatarRendererConsole;

// Runs a ManagerAvatarRendererConsole inside a test world, against a library whose stored avatars,
// failures and call counters are set and read through the PFLTest functions. A test usually calls
// Start to hand over the archive, creates heads with CreateAvatar, and runs Frame so that models
// are built and the camera is known. RenderConsole then issues the draw calls, which the tests
// measure as differences between two counter readings. The library's test state and the home menu
// query outlive a single renderer, so set-up and tear-down put them back. Stored avatars have to
// be set before the archive arrives, because the library reads them when it starts.
class AvatarRenderer : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        // The heap has to be there before the allocator and the Pruvo module, and both before the
        // renderer; TearDown takes them down in the opposite order. A failed ASSERT here skips the
        // test's body, but TearDown still runs.
        ASSERT_TRUE(TarskSmallAlloc::Init(&m_Heap, 65536, 4096));
        ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&m_Heap), eCALL_SUCCESS);
        PFLTestReset();
        ASSERT_EQ(m_Avatars.Init(), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        // Entities go while the renderer and the Pruvo module are still up, since characters can
        // hold a head's id.
        m_Manager->ClearAllEntities();
        (void)m_Avatars.DeInit();
        // The query is set on the class, not on m_Avatars, so one installed by a test would
        // otherwise still answer in the next.
        Renderer::SetHomeMenuQuery(nullptr);
        PFLTestReset();
        cPruvoModule::GetSingleton()->PostDeInit();
        TarskSmallAlloc::DeInit();
        World::TearDown();
    }
    // Starts the library from a small archive with these stored avatars.
    void Start(const char* avatars)
    {
        // The order matters: SetPFLAsset starts the library at once, and an avatar list set after
        // that no longer changes the count.
        PFLTestSetAvatars(avatars);
        m_Avatars.SetPFLAsset(m_Archive.data(), static_cast<u32>(m_Archive.size()), nullptr);
    }
    // A view with a camera at z = 10 looking back along -z.
    sRenderView& View()
    {
        // Each call rewrites the shared m_View, so a change a test makes to the camera lasts only
        // until the next View() or Frame().
        m_View.mProjMat.BuildIdentity();
        m_View.mCam.mView.BuildIdentity();
        m_View.mCam.mView.wa = cVector(0, 0, -10, 1);
        // Head placement follows the camera's position and directions, not mView: a later test
        // changes mPos alone to z = 20 and the heads move from -10 to -20.
        m_View.mCam.mPos = cVector(0, 0, 10, 1);
        m_View.mCam.mDir = cVector(0, 0, -1, 0);
        m_View.mCam.mUp = cVector(0, 1, 0, 0);
        return m_View;
    }
    // RenderUpdate comes first and prepares models and head matrices; Render then takes note of
    // the camera. Neither stands in for RenderConsole, which tests call themselves when they want
    // heads drawn.
    void Frame()
    {
        (void)m_Avatars.RenderUpdate(m_Scene, cTime(static_cast<u32>(NowMs()) * 4));
        (void)m_Avatars.Render(View(), cTime(static_cast<u32>(NowMs()) * 4));
    }
    // Heads on the first `count` stored avatars, head i unturned at x = i; their
    // ids (fewer when a head is refused).
    std::vector<s32> HeadsAlongX(u32 count)
    {
        std::vector<s32> ids;
        for (u32 i = 0; i < count; ++i)
        {
            // Asks for avatar i by its position among the stored ones, so head i and model i
            // belong together in the tests that use this.
            Renderer::UserPersonaData* head =
                m_Avatars.FindUserPersonaData(m_Avatars.CreateAvatar(0, static_cast<s32>(i)));
            if (head == nullptr)
                break;
            // The matrix has three rows and four columns, with the translation in column 3. Head 2
            // ends up as {1,0,0,2}, {0,1,0,0}, {0,0,1,0}. These heads have no locator, so Frame
            // leaves the values alone.
            for (u32 r = 0; r < 3; ++r)
                for (u32 c = 0; c < 4; ++c)
                    head->m_renderMatrix[r][c] = r == c ? 1.0f : 0.0f;
            head->m_renderMatrix[0][3] = static_cast<f32>(i);
            ids.push_back(head->m_nId);
        }
        return ids;
    }
    // Gives the head's data source and its index there: source 0 is a stored avatar, source 7 an
    // extra. A missing head gives 99, 99, which no test expects, so the comparison fails instead
    // of reading through null.
    static std::pair<u32, u32> Source(const Renderer::UserPersonaData* head)
    {
        return head != nullptr ? std::pair<u32, u32>{head->m_PFLDataSource, head->m_nCreateIndex}
                               : std::pair<u32, u32>{99, 99};
    }

    PruvoTest::HostAllocator m_Heap;
    Renderer m_Avatars;
    // The bytes are filler; what the library holds comes from the PFLTest calls, and here only the
    // size matters.
    std::vector<u8> m_Archive = std::vector<u8>(100, 0x5A);
    sRenderScene m_Scene;
    sRenderView m_View;
};

TEST_F(AvatarRenderer, HeadsTakeStoredAvatarsThenExtrasAndIdsRestartWhenAllAreGone)
{
    Start("a,b,c");
    ASSERT_FALSE(m_Avatars.IsPersonaDatabaseCorrupt());
    ASSERT_EQ(m_Avatars.GetNumStoredPersonas(), 3u);
    std::vector<s32> ids;
    // An index of -1 leaves the choice to the renderer. Three heads use up a, b and c, so the
    // fourth gets the first extra, 7, 0.
    for (s32 i = 0; i < 4; ++i)
        ids.push_back(m_Avatars.CreateAvatar(0, -1));
    EXPECT_EQ(ids, (std::vector<s32>{0, 1, 2, 3}));
    using P = std::pair<u32, u32>;
    EXPECT_EQ(Source(m_Avatars.FindUserPersonaData(0)), P(0, 0));
    EXPECT_EQ(Source(m_Avatars.FindUserPersonaData(1)), P(0, 1));
    EXPECT_EQ(Source(m_Avatars.FindUserPersonaData(2)), P(0, 2));
    EXPECT_EQ(Source(m_Avatars.FindUserPersonaData(3)), P(7, 0));
    // quirk: a deleted head's avatar stays taken while another head remains.
    EXPECT_TRUE(m_Avatars.DeleteAvatar(1));
    // Avatar 0, 1 is not handed out again although its head is gone, so the new head, with id 4,
    // gets the second extra.
    EXPECT_EQ(Source(m_Avatars.FindUserPersonaData(m_Avatars.CreateAvatar(0, -1))), P(7, 1));
    EXPECT_FALSE(m_Avatars.DeleteAvatar(42));
    for (s32 id : {0, 2, 3, 4})
        EXPECT_TRUE(m_Avatars.DeleteAvatar(id)) << id;
    // Only an empty head list resets the ids and the marks for taken avatars together.
    EXPECT_EQ(m_Avatars.CreateAvatar(0, -1), 0);
    EXPECT_EQ(Source(m_Avatars.FindUserPersonaData(0)), P(0, 0)) << "every avatar free again";
    // An index at or past the stored avatars is taken as "any".
    EXPECT_EQ(Source(m_Avatars.FindUserPersonaData(m_Avatars.CreateAvatar(0, 3))), P(0, 1));
    // Index 2 is within the three stored avatars and still free, so exactly that one is given,
    // whereas index 3 above fell back to the first free one.
    EXPECT_EQ(Source(m_Avatars.FindUserPersonaData(m_Avatars.CreateAvatar(0, 2))), P(0, 2));
}

TEST_F(AvatarRenderer, TheDatabaseAnswersBySlotAndPositionAndChecksItsIndex)
{
    // Slot and position are different numbers: slots 3 and 7 hold the avatars at positions 0 and
    // 1. The first query below turns a position into a slot, the second a slot into a position.
    PFLTestPlaceAvatar(3, "Third");
    PFLTestPlaceAvatar(7, "Seventh");
    Start("");
    ASSERT_EQ(m_Avatars.GetNumStoredPersonas(), 2u);
    EXPECT_EQ(m_Avatars.GetOfficialDBNthEntry(1), 7u);
    // Both queries answer 0 when nothing matches, here for position 5 of two and for the unused
    // slot 4. Slot 3 is itself at position 0, so a 0 from the slot query does not prove that the
    // slot is filled.
    EXPECT_EQ(m_Avatars.GetOfficialDBNthEntry(5), 0u);
    EXPECT_EQ(m_Avatars.GetPersonaDBFromOfficialDB(7), 1u);
    EXPECT_EQ(m_Avatars.GetPersonaDBFromOfficialDB(4), 0u);
    std::u16string name;
    ASSERT_TRUE(m_Avatars.GetPersonaNameFromDatabaseIndex(1, name));
    EXPECT_EQ(name, u"Seventh");
    EXPECT_FALSE(m_Avatars.GetPersonaNameFromDatabaseIndex(2, name));
    PFLCreateID id;
    ASSERT_TRUE(m_Avatars.GetCreateIDFromDatabaseIndex(1, &id));
    // The first byte of the creation id carries the slot, 7, and not the position asked for.
    EXPECT_EQ(id.data[0], 7);
    // Starts at a value that is no valid position, so the check below shows that the call wrote
    // its result.
    u32 position = 9;
    ASSERT_TRUE(m_Avatars.GetDatabaseIndexFromCreateId(&id, &position));
    EXPECT_EQ(position, 1u);
    EXPECT_FALSE(m_Avatars.GetCreateIDFromDatabaseIndex(2, &id)) << "past the stored avatars";
    // Index 0 is valid here, so it is the null output pointer alone that makes the call fail.
    EXPECT_FALSE(m_Avatars.GetCreateIDFromDatabaseIndex(0, nullptr));
}

// A saved game's avatar fields come through start-up's adapter: the
// launcher's token choice and persona index, and the library's creation id
// of that index; a token not played as an avatar records none.
TEST_F(AvatarRenderer, ASavedGameRecordsItsAvatarsThroughStartUpsAdapter)
{
    PFLTestPlaceAvatar(3, "Third");
    PFLTestPlaceAvatar(7, "Seventh");
    Start("");
    ManagerTenuraGameLauncher launcher;
    for (u32 slot = 0; slot < 2; ++slot)
    {
        // The token ids 100 and 101 are the ones given to the two players below, which is how a
        // player's token is matched to its entry here.
        launcher.m_TokenInfos.emplace_back();
        launcher.m_TokenInfos.back().tokenId = 100 + slot;
        launcher.m_TokenInfos.back().tokenName = slot == 0 ? "Lantern" : "Anvil";
        launcher.m_PlayerType[slot] = HUMAN;
        launcher.m_TokenList[slot] = static_cast<s32>(slot);
    }
    // The 1 is a position among the stored avatars, so it means the one in slot 7. The save is
    // therefore expected to hold persona 1 with a creation id that begins with 7.
    launcher.SetTokenToBeAvatar("Lantern", 1);
    // A named object, so that it lives past save.Create; an unnamed temporary would be gone at the
    // end of its own statement.
    const StartUpTest::GamePresentersInstalled presenters;
    Tenz::cTQPlayerState players[Tenz::cTQBoardSaveData::kNumPlayers];
    players[0].m_TokenID = 100;
    players[1].m_TokenID = 101;
    Tenz::cTQBoardSaveData save;
    save.Create(players, 0, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(save.m_pPlayers[0].m_PlayerWasAvatar, 1);
    EXPECT_EQ(save.m_pPlayers[0].m_PersonaID, 1);
    EXPECT_EQ(save.m_pPlayers[0].m_PersonaCreateID[0], 7);
    EXPECT_EQ(save.m_pPlayers[1].m_PlayerWasAvatar, 0);
    EXPECT_EQ(save.m_pPlayers[1].m_PersonaCreateID[0], 0);
}

// The console keeps up to 100 slots: an avatar stored in a slot past the
// fortieth still gets its model and its head is drawn.
TEST_F(AvatarRenderer, AnAvatarInAHighSlotGetsItsModelAndIsDrawn)
{
    PFLTestPlaceAvatar(3, "Third");
    PFLTestPlaceAvatar(70, "Seventieth");
    Start("");
    ASSERT_EQ(m_Avatars.GetNumStoredPersonas(), 2u);
    // CreateAvatar and GetPFLCharModel take the position, 1, while the head records the slot, 70.
    // Mixing the two up would look for a seventy-first avatar among two.
    const s32 high = m_Avatars.CreateAvatar(0, 1);
    EXPECT_EQ(Source(m_Avatars.FindUserPersonaData(high)), (std::pair<u32, u32>{0, 70}));
    Frame();
    EXPECT_NE(m_Avatars.GetPFLCharModel(0, 1), nullptr) << "the second stored avatar's model";
    const PFLTestCounts before = PFLTestGetCounts();
    EXPECT_EQ(m_Avatars.RenderConsole(), 0);
    EXPECT_EQ(PFLTestGetCounts().drawOpa - before.drawOpa, 1u);
}

TEST_F(AvatarRenderer, EachStartFailureMarksTheDatabaseCorrupt)
{
    // Each case breaks one thing and leaves the rest at values that work, so a failure points at a
    // single cause.
    struct Case
    {
        const char* what;
        bool failInitRes;
        s32 wait;
        u32 archiveSize;
    };
    const Case cases[] = {
        {"the library refuses to start", true, PFL_RESULT_SUCCESS, 100},
        {"the middle database fails", false, PFL_RESULT_BROKEN, 100},
        {"an empty archive", false, PFL_RESULT_SUCCESS, 0},
        {"an archive too large to copy", false, PFL_RESULT_SUCCESS, 0xFFFFFFF0u},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own renderer, since a library start is attempted once and the corrupt
        // mark belongs to the renderer. The reset after it clears the failures set by the case
        // before.
        Renderer avatars;
        ASSERT_EQ(avatars.Init(), eCALL_SUCCESS);
        PFLTestReset();
        PFLTestSetAvatars("a,b");
        PFLTestFailInitRes(c.failInitRes);
        PFLTestSetWaitResult(c.wait);
        // The size is only claimed: m_Archive holds 100 bytes in every case, so the renderer has
        // to turn the huge size down before reading that far.
        avatars.SetPFLAsset(m_Archive.data(), c.archiveSize, nullptr);
        EXPECT_TRUE(avatars.IsPersonaDatabaseCorrupt()) << c.what;
        std::u16string name;
        EXPECT_FALSE(avatars.GetPersonaNameFromDatabaseIndex(0, name)) << c.what;
        (void)avatars.Render(View(), cTime(0u));
        // A usable camera was given just before, so the refusal comes from the failed start and
        // not from a missing view.
        EXPECT_EQ(avatars.RenderConsole(), Renderer::kCannotDraw) << c.what;
        (void)avatars.DeInit();
    }
}

TEST_F(AvatarRenderer, TheLibraryStartsOnceAndTheModelsAreBuiltAtTheFirstRenderUpdate)
{
    Start("a,b,c");
    // The list is now a single avatar, but the second archive is ignored, so the count stays at
    // three and initRes at one.
    Start("d");
    EXPECT_EQ(PFLTestGetCounts().initRes, 1u) << "only the first archive counts";
    EXPECT_EQ(m_Avatars.GetNumStoredPersonas(), 3u);
    // Starting the library makes the avatars countable, yet models stay null until a frame has
    // run.
    EXPECT_FALSE(m_Avatars.ArePersonasCreated());
    EXPECT_EQ(m_Avatars.GetPFLCharModel(0, 0), nullptr);
    Frame();
    EXPECT_TRUE(m_Avatars.ArePersonasCreated());
    EXPECT_EQ(PFLTestGetCounts().initCharModel, 8u) << "three stored and five extras";
    EXPECT_NE(m_Avatars.GetPFLCharModel(0, 2), nullptr);
    // Index 4 is the last of the five extras; index 3 of source 0 is one past the three stored
    // avatars and gives null.
    EXPECT_NE(m_Avatars.GetPFLCharModel(7, 4), nullptr);
    EXPECT_EQ(m_Avatars.GetPFLCharModel(0, 3), nullptr);
    Frame();
    EXPECT_EQ(PFLTestGetCounts().initCharModel, 8u) << "once";
}

// The archive as a disc delivers it: an asset of its type in a loaded bundle
// reaches the renderer through the asset manager and starts the library.
TEST_F(AvatarRenderer, AnArchiveInABundleStartsTheLibrary)
{
    // Set before the load, because AssetLoad by itself starts the library; SetPFLAsset is not
    // called directly here.
    PFLTestSetAvatars("a,b");
    cPloskFileIdentifier id;
    id.SetFileName("Avatars\\Archive", "ConsolePFLAssets");
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(m_Archive.data(), static_cast<u32>(m_Archive.size()), &id));
    EXPECT_EQ(PFLTestGetCounts().initRes, 1u);
    EXPECT_EQ(m_Avatars.GetNumStoredPersonas(), 2u);
    gPloskAssetManager.AssetUnLoad(m_Archive.data(), 0, &id);
}

TEST_F(AvatarRenderer, HeadsFollowTheirLocatorsAndDrawWhenVisible)
{
    Start("a");
    const s32 shown = m_Avatars.CreateAvatar(0, -1);
    const s32 hidden = m_Avatars.CreateAvatar(0, -1);
    const s32 preview = m_Avatars.CreateAvatar(0, -1);
    // Two separate conditions keep a head from being drawn: its visibility flag, and a preview
    // status of -1. The shown head needs neither set, as heads start out visible.
    m_Avatars.UpdateAvatarVisibility(hidden, false);
    m_Avatars.FindUserPersonaData(preview)->m_nPreviewCharacterStatus = -1;
    EXPECT_EQ(m_Avatars.RenderConsole(), Renderer::kCannotDraw) << "no camera known yet";

    const cTime now(static_cast<u32>(NowMs()) * 4);
    // The writer's two names are repeated in CreatePersonaHeadLocator below; that pair is what
    // ties the head to this matrix.
    cPruvoWriter* writer = PRUVO::WriterCreate(nullptr, "Avatar//00801234//Avatar1", "AvatarLocator",
                                               "cMatrix", now, 64, true, false);
    ASSERT_NE(writer, nullptr);
    cMatrix locator;
    locator.BuildIdentity();
    locator.wa = cVector(1, 2, 3, 1);
    PRUVO::WriterUpdate(writer, &locator, now);
    PRUVO::WriterUpdate(writer, &locator, now);
    ASSERT_TRUE(m_Avatars.CreatePersonaHeadLocator(shown, "Avatar//00801234//Avatar1", "AvatarLocator", now));
    Frame();
    const Renderer::UserPersonaData* head = m_Avatars.FindUserPersonaData(shown);
    // The locator's matrix is unscaled, so the factor is the renderer's own. It applies to the
    // axes and not to the translation, which stays at 2 and 3 below.
    EXPECT_FLOAT_EQ(head->m_renderMatrix[0][0], Renderer::kGlobalScale);
    EXPECT_FLOAT_EQ(head->m_renderMatrix[1][3], 2.0f) << "the translation is the column's";
    EXPECT_FLOAT_EQ(head->m_renderMatrix[2][3], 3.0f);

    const PFLTestCounts before = PFLTestGetCounts();
    EXPECT_EQ(m_Avatars.RenderConsole(), 0);
    EXPECT_EQ(PFLTestGetCounts().drawOpa - before.drawOpa, 1u)
        << "the hidden head and the hidden preview are not drawn";
    EXPECT_EQ(PFLTestGetCounts().drawXlu - before.drawXlu, 1u);

    // While the home menu shows, nothing is drawn, unless it is fading up.
    Renderer::SetHomeMenuQuery(
        [](s32& state)
        {
            state = 2;
            return true;
        });
    // A menu that hides the heads is not an error: the result is 0 and not kCannotDraw, and only
    // the unchanged counter shows that nothing was drawn.
    EXPECT_EQ(m_Avatars.RenderConsole(), 0);
    EXPECT_EQ(PFLTestGetCounts().drawOpa - before.drawOpa, 1u);
    Renderer::SetHomeMenuQuery(
        [](s32& state)
        {
            state = 4;
            return true;
        });
    EXPECT_EQ(m_Avatars.RenderConsole(), 0);
    // Counted from the same earlier reading: one draw before the menu, none in state 2 and one in
    // state 4 make 2.
    EXPECT_EQ(PFLTestGetCounts().drawOpa - before.drawOpa, 2u);
    // Has to happen here, while the Pruvo module is still up; TearDown shuts it down.
    PRUVO::WriterDestroy(writer, now);
}

// Both passes place every head where the camera sees it, however many heads
// there are (the camera at z = 10 looking along -z: x stays, z moves by -10).
TEST_F(AvatarRenderer, BothPassesPlaceEveryHeadForTheCamera)
{
    constexpr u32 kHeads = 20;
    std::string names;
    for (u32 i = 0; i < kHeads; ++i)
        names += (i == 0 ? "" : ",") + std::string("p") + std::to_string(i);
    Start(names.c_str());
    ASSERT_EQ(m_Avatars.GetNumStoredPersonas(), kHeads);
    // HeadsAlongX stops at the first refused head, so the size is checked before anything is
    // counted.
    ASSERT_EQ(HeadsAlongX(kHeads).size(), kHeads);
    Frame();
    const PFLTestCounts before = PFLTestGetCounts();
    EXPECT_EQ(m_Avatars.RenderConsole(), 0);
    EXPECT_EQ(PFLTestGetCounts().drawOpa - before.drawOpa, kHeads);
    EXPECT_EQ(PFLTestGetCounts().drawXlu - before.drawXlu, kHeads);
    // A head's matrix is set once for each of the two passes, so 20 heads give 40 calls.
    EXPECT_EQ(PFLTestGetCounts().setMtx - before.setMtx, 2 * kHeads);
    for (u32 i = 0; i < kHeads; ++i)
    {
        const PFLCharModel* model = m_Avatars.GetPFLCharModel(0, i);
        ASSERT_NE(model, nullptr) << i;
        // Head 5, for example, is at (5, 0, 0) in the world and the camera at z = 10, so its
        // column is 5, 0, 0 - 10 = -10. The camera is not turned, so the axes stay those of the
        // identity.
        const f32 expected[3][4] = {{1, 0, 0, static_cast<f32>(i)}, {0, 1, 0, 0}, {0, 0, 1, -10}};
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(model->mtx[r][c], expected[r][c])
                    << "head " << i << " [" << r << "][" << c << "]";
    }
}

// A head keeps its placement while neither its matrix nor the camera moved:
// one that moved, a camera that moved, a head list that shifted and a camera
// that came back after none was usable each place the heads again.
TEST_F(AvatarRenderer, AHeadIsPlacedAgainWhenItsMatrixTheCameraOrTheHeadListMoves)
{
    Start("a,b,c");
    const std::vector<s32> ids = HeadsAlongX(3);
    ASSERT_EQ(ids.size(), 3u);
    Frame();
    // Reads the x and z that reached the model. The index is the stored avatar's position, not the
    // place in the head list, so it keeps naming the same head after a deletion.
    const auto placed = [&](u32 i) -> std::pair<f32, f32>
    {
        const PFLCharModel* model = m_Avatars.GetPFLCharModel(0, i);
        return model != nullptr ? std::pair<f32, f32>{model->mtx[0][3], model->mtx[2][3]}
                                : std::pair<f32, f32>{-99.0f, -99.0f};
    };
    using P = std::pair<f32, f32>;
    ASSERT_EQ(m_Avatars.RenderConsole(), 0);
    EXPECT_EQ(placed(1), P(1.0f, -10.0f));

    // No Frame runs between this write and RenderConsole, so the draw itself has to notice the new
    // matrix, and only this head may move.
    m_Avatars.FindUserPersonaData(ids[1])->m_renderMatrix[0][3] = 7.0f;
    ASSERT_EQ(m_Avatars.RenderConsole(), 0);
    EXPECT_EQ(placed(0), P(0.0f, -10.0f));
    EXPECT_EQ(placed(1), P(7.0f, -10.0f)) << "its matrix moved";
    EXPECT_EQ(placed(2), P(2.0f, -10.0f));

    // The reference is to m_View itself, so later View() calls also change what it shows.
    sRenderView& view = View();
    view.mCam.mPos = cVector(0, 0, 20, 1);
    (void)m_Avatars.Render(view, cTime(0u));
    ASSERT_EQ(m_Avatars.RenderConsole(), 0);
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(placed(i).second, -20.0f) << "the camera moved: head " << i;

    // The first head gone, the others take its place in the list.
    ASSERT_TRUE(m_Avatars.DeleteAvatar(ids[0]));
    // Deletion moves the second head to the front and the third into its place, where the last
    // placement had x = 7. A placement remembered by place in the list would then go to the wrong
    // head; the third must still show x = 2.
    m_Avatars.FindUserPersonaData(ids[1])->m_renderMatrix[0][3] = 5.0f;
    ASSERT_EQ(m_Avatars.RenderConsole(), 0);
    EXPECT_EQ(placed(1), P(5.0f, -20.0f));
    EXPECT_EQ(placed(2), P(2.0f, -20.0f));

    // A direction of zero length gives no orientation, which is what makes the camera unusable.
    view.mCam.mDir = cVector(0, 0, 0, 0);
    (void)m_Avatars.Render(view, cTime(0u));
    EXPECT_EQ(m_Avatars.RenderConsole(), Renderer::kCannotDraw) << "no usable camera";
    (void)m_Avatars.Render(View(), cTime(0u));
    ASSERT_EQ(m_Avatars.RenderConsole(), 0);
    EXPECT_EQ(placed(1), P(5.0f, -10.0f));
    EXPECT_EQ(placed(2), P(2.0f, -10.0f));

    // The same camera back after an unusable one draws again.
    View().mCam.mDir = cVector(0, 0, 0, 0);
    (void)m_Avatars.Render(m_View, cTime(0u));
    // The camera about to return equals the last usable one, unlike above, where it went from z =
    // 20 to 10. Finding it unchanged must not leave drawing refused.
    EXPECT_EQ(m_Avatars.RenderConsole(), Renderer::kCannotDraw);
    (void)m_Avatars.Render(View(), cTime(0u));
    ASSERT_EQ(m_Avatars.RenderConsole(), 0) << "the camera it had before the unusable one";
    EXPECT_EQ(placed(1), P(5.0f, -10.0f));
}

TEST_F(AvatarRenderer, PreviewCharactersAreThePedestriansAndArePlacedOnlyOnceAViewIsKnown)
{
    Start("a,b");
    std::vector<u32> ids;
    for (s32 i = 0; i < 3; ++i)
    {
        const std::string name = "Walker" + std::to_string(i);
        // The blueprint joins a pedestrian module with a character module: the first makes the
        // entity a preview candidate, the second holds its head's id.
        AddBlueprint(("Print" + name).c_str(), {BlueprintModuleAIPedestrian::Construct(),
                                                BlueprintModuleAnimateTenuraCharacter::Construct()});
        ids.push_back(Create(("Print" + name).c_str(), name.c_str()));
    }
    EXPECT_FALSE(m_Avatars.InitPreviewCharacters()) << "three: no fade";
    EXPECT_EQ(m_Avatars.GetNumPreviewEntities(), 3u);
    AddBlueprint("PrintWalker3", {BlueprintModuleAIPedestrian::Construct(),
                                  BlueprintModuleAnimateTenuraCharacter::Construct()});
    ids.push_back(Create("PrintWalker3", "Walker3"));
    // The call looks for the characters afresh, so the one created since the first call is
    // counted. The result only says whether to fade; with three it was false and they were found
    // all the same.
    EXPECT_TRUE(m_Avatars.InitPreviewCharacters()) << "four: the fade is asked for";
    // Four characters have indices 0 to 3, so 4 is refused.
    EXPECT_FALSE(m_Avatars.EnablePreviewCharacter(4, 0, 0.5f, 0.5f, 10.0f));

    const u32 first = m_Avatars.GetPreviewEntityId(0);
    auto* character = ModuleOf<ModuleAnimateTenuraCharacter>(first, KindOf::KINDOF_ANIMATETENURACHARACTER);
    // An id of -1 means no head yet. The call is made only if the character has not already got
    // one, and it then needs the library to have started.
    if (character->m_nPersonaId == -1)
        character->OnStreamLoadFinished();
    ASSERT_NE(character->m_nPersonaId, -1) << "an extra takes a default head";
    m_Avatars.DisablePreviewCharacter(0);
    EXPECT_EQ(m_Avatars.FindUserPersonaData(character->m_nPersonaId)->m_nPreviewCharacterStatus, -1);
    // The second argument becomes the head's preview status, replacing the -1 that kept it from
    // being drawn. The others are the screen position, as fractions, and the distance from the
    // camera.
    ASSERT_TRUE(m_Avatars.EnablePreviewCharacter(0, 1, 0.5f, 0.5f, 10.0f));
    EXPECT_EQ(m_Avatars.FindUserPersonaData(character->m_nPersonaId)->m_nPreviewCharacterStatus, 1);

    const cVector before = EntityOf(first).GetPosition();
    m_Avatars.UpdatePreviewCharacters();
    EXPECT_EQ(EntityOf(first).GetPosition().z, before.z) << "no view yet: no placement";
    (void)m_Avatars.Render(View(), cTime(0u));
    // The same call now moves the entity, because Render has supplied a view: 10 units from z = 10
    // along -z gives z = 0.
    m_Avatars.UpdatePreviewCharacters();
    // The screen's middle at distance 10 in front of the camera at z = 10.
    EXPECT_FLOAT_EQ(EntityOf(first).GetPosition().z, 0.0f);
    // The entity's z axis points to +z, towards the camera at z = 10 and against its viewing
    // direction.
    EXPECT_FLOAT_EQ(EntityOf(first).GetWorldMatrix().za.z, 1.0f) << "facing the camera";
}

} // namespace
