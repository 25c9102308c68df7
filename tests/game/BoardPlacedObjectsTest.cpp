// The board's placed-object types, the effect pool, the injected-asset
// handler and the debug-shape module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "charanim/KZV.h"
#include "foundation/core/ElfHash.h"
#include "foundation/memory/GlobalAllocator.h"
#include "game/BoardHybrids.h"
#include "game/DrawSphereAndCircle.h"
#include "game/EffectArray.h"
#include "game/InjectedAssetAssetHandler.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameSceneBoard.h"
#include "game/VarnetDisplayUtils.h"
#include "hybrids/CameraManager.h"
#include "hybrids/HybridManager.h"
#include "hybrids/KZVUtils.h"
#include "renderframework/CameraMan.h"
#include "streaming/PloskAssetManager.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/charanim/MotionBankWriter.h"
#include "tests/effects/TarskEffectFiles.h"
#include "tests/game/BoardCameraFixture.h"
#include "tests/hybrids/HybridTestSupport.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"

namespace
{

// Adds two helpers on top of the shared object fixture. Create builds any registered type from its
// default seed and lets the test change that seed first; Effect uses it for effect objects. Every
// test here goes through them, so each object starts from the type's own defaults plus the few
// values the test sets.
class PlacedObjects : public HybridTest::Hybrids
{
protected:
    void SetUp() override
    {
        // Types are registered before the base set-up runs, so that set-up already finds all of
        // them.
        BoardCameraFixture::RegisterEveryType();
        HybridTest::Hybrids::SetUp();
    }

    // An object of the type from its default seed, the seed adjusted first.
    template <class Seed> Hybrid* Create(const char* type, void (*adjust)(Seed&) = nullptr)
    {
        // The buffer is static, one for each Seed type the template is used with, and each call
        // overwrites it. A seed pointer must therefore not be kept past the next Create of the
        // same type.
        alignas(16) static u8 s_Chain[kHybridSeedChainSize];
        auto* chain = reinterpret_cast<HybridSeed*>(s_Chain);
        // A null chain ends the call early, so callers check the result before they use it.
        if (CreateHybridSeed(ELFHASH::BuildHash(type), chain) == nullptr)
            return nullptr;
        // The change is made before HybridCreate, so the object is built from the adjusted values.
        // As adjust is a plain function pointer, only a lambda without captures fits; values from
        // the caller have to reach it through static storage.
        if (adjust != nullptr)
            adjust(*reinterpret_cast<Seed*>(chain));
        return gHybridManager.HybridCreate(chain);
    }

    // An effect object from its default seed ("StartOn" 1) naming that effect
    // file.
    cHybridTarskEffect* Effect(u32 lef)
    {
        // Static because the lambda below cannot capture the parameter. It is set again on each
        // call, before Create runs the lambda.
        static u32 s_Lef = 0;
        s_Lef = lef;
        return static_cast<cHybridTarskEffect*>(
            Create<HybridSeed>("HybridTarskEffect",
                               [](HybridSeed& s)
                               {
                                   // The effect name belongs to the plugin's seed, which sits
                                   // elsewhere in the same chain, so it is searched for by type
                                   // hash and not reached through the first seed.
                                   if (auto* tarsk = reinterpret_cast<PluginSeedTarsk*>(
                                           FindSeed(&s, ELFHASH::BuildHash("PluginTarsk"), 0)))
                                       tarsk->mLefName.m_Data[0] = s_Lef;
                               }));
    }
};

} // namespace

TEST_F(PlacedObjects, TheGeneralRecordGivesTheBoardItsRimModelsWhileItLives)
{
    auto* general =
        static_cast<cHybridTQGeneral*>(Create<HybridSeedTQGeneral>("HybridTQGeneral",
                                                                   [](HybridSeedTQGeneral& s)
                                                                   {
                                                                       // Three different values, so that a model id copied
                                                                       // into the wrong field shows up below.
                                                                       s.mTenzRimSiteMesh.m_Data[0] = 0x1111;
                                                                       s.mTenzRimUtilStationMesh.m_Data[0] =
                                                                           0x2222;
                                                                       s.mPlinthGlowMesh.m_Data[0] = 0x3333;
                                                                   }));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->mTenzRimSiteGuid, 0x1111u);
    EXPECT_EQ(general->mTenzRimUtilStationGuid, 0x2222u);
    EXPECT_EQ(general->mPlinthGlowGuid, 0x3333u);
    // Creation alone enters the record in the board; the test makes no call to do it.
    EXPECT_EQ(cTQGameSceneBoard::GetSingleton()->mpGeneralRenderInfo, general);
    gHybridManager.HybridDestroy(general);
    // Destroying the record must clear the board's pointer, or the board would go on reading a
    // dead object. Only the board is looked at here, as general is no longer valid.
    EXPECT_EQ(cTQGameSceneBoard::GetSingleton()->mpGeneralRenderInfo, nullptr);
}

TEST_F(PlacedObjects, TokenAndFlyByRecordsCopyTheirAttributes)
{
    // Static storage lets the captureless lambda name it, and keeps the text alive for as long as
    // the token may point to it.
    static const char* const kName = "Boot";
    auto* token = static_cast<cHybridTQToken*>(Create<HybridSeedTQToken>("HybridTQToken",
                                                                         [](HybridSeedTQToken& s)
                                                                         {
                                                                             s.mCounterMesh.m_Data[0] = 7;
                                                                             s.mMoveEffectBlend = 0.25f;
                                                                             s.mPlayerTagIndex = 3;
                                                                             s.mOwnerShipTagIndex = 5;
                                                                             s.mpPlayerTagName = kName;
                                                                         }));
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->mCounterMeshGuid, 7u);
    // Exact comparison is fine, since 0.25 has an exact binary form and is only copied.
    EXPECT_EQ(token->mMoveEffectBlend, 0.25f);
    EXPECT_EQ(token->mPlayerTagIndex, 3u);
    EXPECT_EQ(token->mOwnerShipTagIndex, 5u);
    // Compares the text, so the check holds whether the token keeps the pointer or a copy.
    EXPECT_STREQ(token->mpPlayerTagName, "Boot");
    EXPECT_EQ(token->mpNext, nullptr);

    auto* flyBy = static_cast<cHybridTQFlyByCam*>(Create<HybridSeedTQFlyByCam>("HybridTQFlyByCam",
                                                                               [](HybridSeedTQFlyByCam& s)
                                                                               {
                                                                                   s.mOrbitTime = 12.0f;
                                                                                   s.mTarget.Set(1, 2, 3);
                                                                               }));
    ASSERT_NE(flyBy, nullptr);
    EXPECT_EQ(flyBy->mOrbitTime, 12.0f);
    EXPECT_EQ(flyBy->mTarget.z, 3.0f);
    // quirk: the data keys the target by the hash of "Taregt".
    const HybridInfo* info = gHybridManager.GetpHybridInfoByNameHash(ELFHASH::BuildHash("HybridTQFlyByCam"));
    ASSERT_NE(info, nullptr);
    // Looks in the attribute table itself, because the test sets mTarget directly and would pass
    // with either spelling. The misspelt key must stay, or existing data would no longer find its
    // attribute.
    EXPECT_NE(info->mpAttributeTable->Find(ELFHASH::BuildHash("Taregt")), nullptr);
    EXPECT_EQ(info->mpAttributeTable->Find(ELFHASH::BuildHash("Target")), nullptr);
}

// The entity plays its loop state to the end and starts it again; a state id
// is a hash, so one with its top bit set ("wave") is a state like any other.
TEST_F(PlacedObjects, AnAnimatedEntityLoopsItsAnimation)
{
    using namespace CharacterTest;
    Jx::KZV::Initialise(nullptr);
    PELK::Framework::Animation::KZVDataManager banks(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator(),
                                                     64);
    ConsoleBlock character(Walker().Build());
    MotionBankWriter writer;
    writer.motions = {MotionLayout{1, 0, -1, 7, 3, 0, 3, UncompressedData(3, 3)}};
    writer.states = {StateLayout{"wave", {}, 0}};
    ConsoleBlock bank(writer.Build());
    banks.MotionBankLoad(bank.data(), bank.size(), "wave");
    banks.CharacterBankLoad(character.data(), character.size(), "walker");
    const u32 nameId[1] = {0x77u};
    ChrCntl_ChrInfo_s* chr = banks.FindMostRecentCharacter(nameId);
    ASSERT_NE(chr, nullptr);
    // Makes an entity with the given loop state and gives it an animation view on the loaded
    // character. The inner lambda passes through Create as a function pointer, so the name goes
    // through a static that is set just before.
    const auto place = [chr, this](const char* loop)
    {
        static const char* s_Loop = nullptr;
        s_Loop = loop;
        auto* entity = static_cast<cHybridTQAnimatedEntity*>(Create<HybridSeedTQAnimatedEntity>(
            "HybridTQAnimatedEntity", [](HybridSeedTQAnimatedEntity& s) { s.mLoopAnimName = s_Loop; }));
        // The entity's skin has no model here: its view is set up by hand.
        PluginAnimate& animate = entity->m_Animate;
        animate.m_pKZVData = new ChrCntl_AnimViewInfo_s();
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and this
        // lambda returns the entity.
        EXPECT_TRUE(KZVUtils::SetupAnimViewInfo(animate.m_pKZVData, chr, &animate, &animate.m_KZVEventHandler,
                                                0, nullptr));
        return entity;
    };
    // The rate is global to the program, so it is saved here and put back at the end for the tests
    // that follow.
    const f32 simRate = KESTRA::Clocks::Dispatcher::GetSimRate();
    // The frame numbers expected below belong to this rate, at which one step moves the animation
    // on by one frame.
    KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 59.94f);
    cHybridTQAnimatedEntity* entity = place("wave");
    PluginAnimate& animate = entity->m_Animate;
    // The first step only asks for the state; the animation enters it at frame 0 on the step
    // after, which is the first one recorded in frames.
    entity->SimUpdate(cTime(100));
    ASSERT_TRUE(animate.m_Running);
    // The hash is compared as a signed value. With its top bit set it is negative, so code that
    // took ids below zero to mean "no animation" would fail here.
    EXPECT_EQ(animate.m_CurrentAnimation, static_cast<s32>(Jx::KZV::Character_MakeStateId("wave")));
    // Three frames played once: at its last frame it is complete and the
    // entity starts it again within the same step.
    f32 frames[4] = {};
    // Four steps over a three-frame motion read 0, 1, 2 and then 0. The fourth shows the restart,
    // with no step spent stopped in between.
    for (f32& frame : frames)
    {
        entity->SimUpdate(cTime(100));
        frame = animate.m_pKZVData->frameNum;
    }
    EXPECT_EQ(frames[0], 0.0f) << "the state entered";
    EXPECT_EQ(frames[1], 1.0f);
    EXPECT_EQ(frames[2], 2.0f);
    EXPECT_EQ(frames[3], 0.0f) << "started again";
    EXPECT_TRUE(animate.m_Running);

    // A state the character does not have starts nothing.
    cHybridTQAnimatedEntity* other = place("missing");
    other->SimUpdate(cTime(100));
    EXPECT_FALSE(other->m_Animate.m_Running);

    KESTRA::Clocks::Dispatcher::SetSimRate(simRate);
    // The entities go before the banks are unloaded, because their views were set up from the
    // character the banks hold.
    HybridTest::DestroyAll();
    banks.MotionBankUnLoad(bank.data());
    banks.CharacterBankUnLoad(character.data());
}

TEST_F(PlacedObjects, TheBoardCentreFadesAsTheCameraLooksLevel)
{
    // The camera system is started before the manager is made and initialised, and both are needed
    // before the centre can read a view.
    CameraMan::AppInit();
    CameraManager manager;
    manager.Initialise();
    auto* centre = static_cast<cHybridTQWWBoardCentre*>(Create<HybridSeed>("HybridTQWWBoardCentre"));
    ASSERT_NE(centre, nullptr);
    struct Case
    {
        cVector from, to;
        f32 level;
    };
    // The expected levels match the upward part of the unit view direction, held at zero. From the
    // origin to (0, 3, 4) the length is 5, so the level is 3 / 5 = 0.6. The first direction, (0,
    // -50, 1), points down and gives 0.
    const Case cases[] = {
        {cVector(0, 50, 0), cVector(0, 0, 1), 0.0f}, // looking down: fully faded
        {cVector(0, 0, 0), cVector(0, 3, 4), 0.6f},  // looking up
        {cVector(0, 0, 0), cVector(0, 0, 10), 0.0f}, // level
    };
    BoardCameraFixture::LookShot shot("Look");
    for (const Case& c : cases)
    {
        shot.m_State.m_Position = c.from;
        shot.m_State.m_TargetPosition = c.to;
        // The camera is processed before the centre steps, so that the centre reads the view of
        // this case and not that of the one before.
        manager.Process(false);
        centre->SimUpdate(cTime(100));
        EXPECT_NEAR(centre->GetFadeLevel(), c.level, 1e-4f);
    }
}

TEST_F(PlacedObjects, AnEffectPoolRestartsOnlyWhatItHoldsAndTriggerNextSkipsRunningEffects)
{
    constexpr u32 kFountain = 0xF0F0;
    TarskTest::EffectFiles files;
    files.Start();
    files.Load(kFountain, TarskTest::EndlessEffect());
    EffectArray pool;
    cHybridTarskEffect* effects[2] = {};
    for (auto*& e : effects)
    {
        e = Effect(kFountain);
        ASSERT_NE(e, nullptr);
        // Effect builds the object switched on, and the file is already loaded. It is turned off
        // so that a later IsOn can only come from the pool.
        e->mTarsk.TurnOff(); // placed switched off ("StartOn" 0)
        pool.Add(e);
    }
    pool.Trigger(0, cVector(1, 2, 3));
    EXPECT_TRUE(effects[0]->mTarsk.IsOn());
    EXPECT_EQ(effects[0]->mPosition.wa.y, 2.0f);
    // Trigger takes a position; the object's matrix must still end with a w of 1 to remain a valid
    // transform.
    EXPECT_EQ(effects[0]->mPosition.wa.w, 1.0f);
    // The pool holds two elements, so 5, -1 and 9 are all outside it. The calls must do nothing,
    // which also leaves effects[1] off for the TriggerNext below.
    pool.Trigger(5, cVector(0, 0, 0));
    pool.Trigger(-1, cVector(0, 0, 0));
    pool.TurnOff(9, true);
    cMatrix m;
    m.BuildTranslation(cVector(4, 5, 6));
    // effects[0] is running, so the search passes over it and takes effects[1], moving it to the
    // matrix given.
    pool.TriggerNext(m);
    EXPECT_TRUE(effects[1]->mTarsk.IsOn());
    EXPECT_EQ(effects[1]->mPosition.wa.x, 4.0f);
    // All running: none moved or restarted.
    pool.TriggerNext(cMatrix(VectorXAxis, VectorYAxis, VectorZAxis, cVector(9, 9, 9, 1)));
    EXPECT_EQ(effects[0]->mPosition.wa.x, 1.0f);
    EXPECT_EQ(effects[1]->mPosition.wa.x, 4.0f);
    // With true the running effect is destroyed at once and not left to fade, yet the object keeps
    // its place in the pool and can be triggered again.
    pool.TurnOff(0, true);
    EXPECT_FALSE(effects[0]->mTarsk.IsOn());
    EXPECT_FALSE(effects[0]->mTarsk.mDesiredActive);
    EXPECT_EQ(effects[0]->mTarsk.mTarskEffect.GetEffect(), nullptr) << "destroyed";
    pool.Trigger(0, cVector(0, 0, 0));
    EXPECT_TRUE(effects[0]->mTarsk.IsOn()) << "a destroyed effect starts again";
    // Destroying the pool destroys its objects too, which the empty active list confirms. It is
    // done before the effect files stop, while what the objects were made from is still there.
    pool.Destroy();
    EXPECT_EQ(pool.GetSize(), 0u);
    EXPECT_EQ(gHybridManager.mpActiveHybrids, nullptr);
    files.Stop();
}

// An element whose object left play another way (its level unloaded) is
// empty: nothing plays it and the pool's end does not destroy it again.
TEST_F(PlacedObjects, AnElementWhoseObjectLeftPlayIsEmptyAndNotDestroyedAgain)
{
    constexpr u32 kFountain = 0xF0F1;
    TarskTest::EffectFiles files;
    files.Start();
    files.Load(kFountain, TarskTest::EndlessEffect());
    EffectArray pool;
    cHybridTarskEffect* effects[3] = {};
    for (auto*& e : effects)
    {
        e = Effect(kFountain);
        ASSERT_NE(e, nullptr);
        e->mTarsk.TurnOff();
        pool.Add(e);
    }
    // The first and last are removed and the middle one kept, so the search has to step over an
    // empty element before it finds one to play.
    gHybridManager.HybridDestroy(effects[0]);
    gHybridManager.HybridDestroy(effects[2]);
    // The size still counts the empty elements, so the others keep their index: effects[1] stays
    // element 1.
    EXPECT_EQ(pool.GetSize(), 3u);
    EXPECT_EQ(pool.GetElement(0), nullptr);
    EXPECT_EQ(pool.GetElement(1), effects[1]);
    EXPECT_EQ(pool.GetElement(2), nullptr);
    // Calls aimed at an empty element do nothing; they neither fail nor move on to a neighbour.
    pool.Trigger(0, cVector(1, 2, 3));
    pool.TurnOff(2, true);
    pool.TriggerNext(cMatrix(VectorXAxis, VectorYAxis, VectorZAxis, cVector(4, 0, 0, 1)));
    EXPECT_TRUE(effects[1]->mTarsk.IsOn()) << "the one element left";
    EXPECT_EQ(effects[1]->mPosition.wa.x, 4.0f);
    // A later object is not the pool's, whatever its name.
    cHybridTarskEffect* later = Effect(kFountain);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(pool.GetElement(0), nullptr);
    // Element 1 is destroyed and the two empty ones are passed over. The later object, which was
    // never added, survives as the only one in the active list.
    pool.Destroy();
    EXPECT_EQ(gHybridManager.mpActiveHybrids, later) << "the pool destroyed only its own";
    gHybridManager.HybridDestroy(later);
    files.Stop();
}

TEST_F(PlacedObjects, TriggerNextTakesNoEffectThatWaitsForItsFileOrIsToComeOnAtItsNextStep)
{
    constexpr u32 kLate = 0x1A7E;
    TarskTest::EffectFiles files;
    files.Start();
    EffectArray pool;
    cHybridTarskEffect* effects[3] = {};
    for (auto*& e : effects)
    {
        // Created while the file is still missing: each object wants to be on but has no effect to
        // play yet.
        e = Effect(kLate);
        ASSERT_NE(e, nullptr);
        pool.Add(e);
    }
    effects[2]->mTarsk.TurnOff();
    // Two placed switched on ("StartOn"), their file not loaded yet.
    ASSERT_FALSE(effects[0]->mTarsk.IsOn());
    const auto at = [](f32 x) { return cMatrix(VectorXAxis, VectorYAxis, VectorZAxis, cVector(x, 0, 0, 1)); };
    // A search that asked only IsOn would take effects[0], which is not on yet. An element counts
    // as free only if it is also not meant to come on, so the third is taken even though its file
    // is missing too.
    pool.TriggerNext(at(7));
    EXPECT_EQ(effects[0]->mPosition.wa.x, 0.0f) << "waiting for its file";
    EXPECT_EQ(effects[1]->mPosition.wa.x, 0.0f);
    EXPECT_EQ(effects[2]->mPosition.wa.x, 7.0f) << "the one switched off";
    // Loading makes the effects of the waiting objects, but they come on only in their next step.
    // This is the gap in which the next TriggerNext is tried.
    files.Load(kLate, TarskTest::EndlessEffect());
    ASSERT_NE(effects[0]->mTarsk.mTarskEffect.GetEffect(), nullptr) << "made as the file arrived";
    ASSERT_FALSE(effects[0]->mTarsk.IsOn());
    // No element is free now: the first two are about to come on, and the third was asked for by
    // the call before.
    pool.TriggerNext(at(8));
    for (cHybridTarskEffect* e : effects)
        EXPECT_NE(e->mPosition.wa.x, 8.0f) << "each on or about to come on";
    // Only the first is stepped, which turns it on; the second is still waiting when it is
    // switched off below.
    effects[0]->mTarsk.SimUpdate(cTime());
    EXPECT_TRUE(effects[0]->mTarsk.IsOn());
    effects[1]->mTarsk.TurnOff();
    pool.TriggerNext(at(9));
    EXPECT_EQ(effects[1]->mPosition.wa.x, 9.0f) << "switched off: free again";
    pool.Destroy();
    files.Stop();
}

namespace
{

// The board's effect pools on the fixture's classic board, a pool filled
// with effect objects as a level would place them, switched off.
class BoardEffects : public PlacedObjects
{
protected:
    static constexpr u32 kFountain = 0xB0A7;

    void SetUp() override
    {
        PlacedObjects::SetUp();
        files.Start();
        files.Load(kFountain, TarskTest::EndlessEffect());
        // Done after the effect file is loaded, so that the objects Fill makes later find it
        // ready.
        entities.StartBoard(board, game.state, &rules);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the board first, while its effects still have
        // their file, then the files, then the base.
        Tenz::cTQBoardFixture::StopBoard(board);
        files.Stop();
        PlacedObjects::TearDown();
    }
    void Fill(EffectArray& pool, u32 count)
    {
        for (u32 i = 0; i < count; ++i)
        {
            cHybridTarskEffect* e = Effect(kFountain);
            ASSERT_NE(e, nullptr);
            // Switched off so that every element starts free and Running begins as all zeros.
            e->mTarsk.TurnOff();
            pool.Add(e);
        }
    }
    // The elements that run, as a string of 0s and 1s.
    static std::string Running(const EffectArray& pool)
    {
        // Character i stands for element i, so "010" means that only element 1 runs. Each element
        // must still have its object, since it is read without a null check.
        std::string on;
        for (u32 i = 0; i < pool.GetSize(); ++i)
            on += pool.GetElement(i)->mTarsk.IsOn() ? '1' : '0';
        return on;
    }
    static void AllOff(EffectArray& pool)
    {
        // Stops the elements one by one without touching the board's running indices, so the next
        // trigger goes on from where the last one left off.
        for (u32 i = 0; i < pool.GetSize(); ++i)
            pool.GetElement(i)->mTarsk.TurnOff();
    }
    cVector SquareAt(s32 square) { return board.GetTile(square)->GetPosition(); }

    // The board is the program's single one, shared by all tests, so what a test does to it has to
    // be undone in TearDown.
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    TarskTest::EffectFiles files;
    Tenz::cTQBoardFixture entities;
    StateTest::Game game;
    Tenz::Test::RecordingRules rules;
};

} // namespace

TEST_F(BoardEffects, BuildingAndEarthquakeEffectsTakeTheNextElementOfTheirOwnRunningIndex)
{
    Fill(board.mHouseFormedEffect, 3);
    Fill(board.mHotelFormedEffect, 2);
    // Pre-incremented from the game's start: 1, 2, then wrapping to 0.
    const cVector at(4.0f, 0.5f, -2.0f);
    std::string order;
    for (int i = 0; i < 4; ++i)
    {
        // Cleared before each call so that the string shows only the element of that call. The
        // choice follows the index and not which elements are free: although all are off, the
        // element taken still moves on.
        AllOff(board.mHouseFormedEffect);
        EXPECT_EQ(board.TriggerHouseCreatedEffect(at), 3.0f);
        order += Running(board.mHouseFormedEffect) + " ";
    }
    EXPECT_EQ(order, "010 001 100 010 ");
    // The fourth and last call played element 1 again, so that is the one to look at.
    EXPECT_EQ(board.mHouseFormedEffect.GetElement(1)->mPosition.wa.x, 4.0f);
    EXPECT_EQ(board.mHouseFormedEffect.GetElement(1)->mPosition.wa.w, 1.0f);
    // The hotel's index is its own.
    EXPECT_EQ(board.TriggerHotelCreatedEffect(at), 3.0f);
    // Four house effects have been played, yet the hotel pool takes its element 1, the first step
    // of its own index.
    EXPECT_EQ(Running(board.mHotelFormedEffect), "01");
    // Empty pools play nothing and still answer their times.
    EXPECT_EQ(board.TriggerHouseDestroyedEffect(at), 0.0f);
    EXPECT_EQ(board.TriggerHotelDestroyedEffect(at), 0.0f);
    EXPECT_EQ(board.TriggerEarthQuakeEffect(at), 5.0f);
    Fill(board.mEarthQuakeEffect, 1);
    EXPECT_EQ(board.TriggerEarthQuakeEffect(at), 5.0f);
    // With a single element each step of the index wraps back to 0, so the same effect is played
    // every time.
    EXPECT_EQ(Running(board.mEarthQuakeEffect), "1") << "a pool of one wraps to it";
}

TEST_F(BoardEffects, AResetCounterPlaysTheRemovedEffectsInTurnAndStopsItsPlacingEffect)
{
    // An empty pool (no element to take a turn) and an empty counter: nothing.
    board.ResetCounter(3);
    Fill(board.mRemovedEffectArray, 2);
    board.ResetCounter(3);
    EXPECT_EQ(Running(board.mRemovedEffectArray), "00") << "the counter was empty";

    // Pools are picked by the counter's player index, 1 here. Six elements are needed so that
    // square 5 has one at index 5.
    Fill(board.maPlacingEffects[1], 6);
    Fill(board.maPlacingCornerEffects[1], 1);
    board.maPlacingEffects[1].Trigger(5, SquareAt(5));
    board.maPlacingCornerEffects[1].Trigger(0, SquareAt(10));
    // Writes a placed counter of player 1 straight into the board, without the placing sequence,
    // so that the placing effects triggered above are the only ones running.
    const auto place = [&](s32 square)
    {
        cTQGameSceneCounter& counter = *board.GetCounter(square);
        counter.mState = cTQGameSceneCounter::PLACED;
        counter.mPlayerIndex = 1;
        counter.mpSpawnTile = board.GetTile(square);
    };
    place(5);
    place(10);
    place(12);
    board.ResetCounter(5);
    // Element 0 is the first taken, so the reset of an empty counter above used up no turn.
    EXPECT_EQ(Running(board.mRemovedEffectArray), "10") << "from the first, post-incremented";
    EXPECT_EQ(board.mRemovedEffectArray.GetElement(0)->mPosition.wa.x, SquareAt(5).x);
    EXPECT_EQ(Running(board.maPlacingEffects[1]), "000000") << "the square's own element";
    EXPECT_TRUE(board.GetCounter(5)->IsEmpty());
    board.ResetCounter(10);
    EXPECT_EQ(Running(board.mRemovedEffectArray), "11");
    EXPECT_EQ(Running(board.maPlacingCornerEffects[1]), "0") << "a corner square's is the corner effect";
    AllOff(board.mRemovedEffectArray);
    // 52 is one lap of 40 squares and 12 more, so the counter placed on square 12 is the one
    // removed. The pool of two has handed out 0 and 1, so its third turn is 0 again.
    board.MoveCounter(52, 3); // square 12
    EXPECT_EQ(Running(board.mRemovedEffectArray), "10") << "wrapped to the first";
}

TEST_F(BoardEffects, ABoughtPropertyBurstsMoneyAtItsPlaceInItsGroup)
{
    // Three elements, one for each place a property can have in a colour group; the place picks
    // the element and not a running index.
    Fill(board.mMoneyBurstEffectArray, 3);
    // Square 3 is the second of the first colour group, square 1 its first.
    board.PurchaseProperty(&game.Player(0), 3);
    EXPECT_EQ(Running(board.mMoneyBurstEffectArray), "010");
    EXPECT_EQ(board.mMoneyBurstEffectArray.GetElement(1)->mPosition.wa.z, SquareAt(3).z);
    AllOff(board.mMoneyBurstEffectArray);
    // Showing the flag bursts as well. Square 1 comes first in its group, so element 0 plays, for
    // a different player than before.
    board.ShowPropertyTenuraFlag(&game.Player(1), 1);
    EXPECT_EQ(Running(board.mMoneyBurstEffectArray), "100");
    AllOff(board.mMoneyBurstEffectArray);
    // A station is a property of its group too.
    board.PurchaseProperty(&game.Player(0), 15);
    // The stations are 5, 15, 25 and 35, so 15 is the second and plays element 1.
    EXPECT_EQ(Running(board.mMoneyBurstEffectArray), "010");
    AllOff(board.mMoneyBurstEffectArray);
    // Not a property (tax, a card square); a player without a token.
    board.PurchaseProperty(&game.Player(0), 4);
    board.PurchaseProperty(&game.Player(0), 7);
    // Takes the token away from player 2. Square 6 is a property that would otherwise burst, so
    // the missing token is what stops it.
    board.SetToken(2, -1, 0xFFFFFFFF);
    board.PurchaseProperty(&game.Player(2), 6);
    board.PurchaseProperty(nullptr, 8);
    // One check covers all four purchases: two squares that are no property, a player without a
    // token, and no player at all.
    EXPECT_EQ(Running(board.mMoneyBurstEffectArray), "000");
}

TEST_F(BoardEffects, TheOverheadMarkersStandOverTheTokensAndStopTogether)
{
    for (s32 seat = 0; seat < 4; ++seat)
        Fill(board.maPieceLocationEffects[seat], 2);
    // Seats 0 and 2 stand on the same square and seats 1 and 3 on none, so each marker must come
    // from its own seat's pool.
    board.ActivateToken(game.Player(0).GetTokenID(), 7);
    board.ActivateToken(game.Player(2).GetTokenID(), 7);
    board.ActivateCounterPlanMarkers();
    EXPECT_EQ(Running(board.maPieceLocationEffects[0]), "10");
    EXPECT_EQ(Running(board.maPieceLocationEffects[1]), "00") << "no token on a square";
    EXPECT_EQ(Running(board.maPieceLocationEffects[2]), "10");
    const cMatrix token0 = board.GetToken(game.Player(0).GetTokenID())->GetSceneEntity()->GetWorldMatrix();
    const cVector marker = board.maPieceLocationEffects[0].GetElement(0)->mPosition.wa;
    EXPECT_FLOAT_EQ(marker.x, token0.wa.x);
    // The marker is placed 1.25 above the token and keeps its x.
    EXPECT_FLOAT_EQ(marker.y, token0.wa.y + 1.25f);
    // A marker asked again takes the seat's next free element; a seat
    // outside 0-3 is ignored.
    board.TriggerPieceLocationEffect(token0, 0);
    board.TriggerPieceLocationEffect(token0, 4);
    board.TriggerPieceLocationEffect(token0, -1);
    EXPECT_EQ(Running(board.maPieceLocationEffects[0]), "11");
    board.DeactivateCounterPlanMarkers();
    for (s32 seat = 0; seat < 4; ++seat)
    {
        EXPECT_EQ(Running(board.maPieceLocationEffects[seat]), "00") << seat;
        // Stopping destroys the running effect but leaves the elements in the pool, so they can
        // still be reached here.
        EXPECT_EQ(board.maPieceLocationEffects[seat].GetElement(0)->mTarsk.mTarskEffect.GetEffect(), nullptr)
            << "destroyed";
    }
}

TEST_F(BoardEffects, ADieHighlightFollowsTheDieUntilItIsUnhighlightedOrFliesToItsCorner)
{
    Fill(board.maDieSelectionEffects[2], 1);
    cTQDie& die = board.GetDie(6);
    die.SetPosition(cVector(3.0f, 1.0f, -2.0f));
    die.OnPlayerHighlight(2);
    EXPECT_EQ(Running(board.maDieSelectionEffects[2]), "1");
    EXPECT_EQ(die.GetHighlightEffectSeat(), 2);
    // A reference, not a copy, so the checks further down read where the effect is after each
    // update.
    const cMatrix& effect = board.maDieSelectionEffects[2].GetElement(0)->mPosition;
    EXPECT_EQ(effect.wa.x, 3.0f);
    // The matrix keeps its rotation whole: the die's facing turned about x.
    const cMatrix expected = die.CalcEffectMatrix(board.GetView());
    // The axis has length 1 and its product with the expected axis is 1 as well, which together
    // means the two point the same way.
    EXPECT_NEAR(effect.ya.Dot(effect.ya), 1.0f, 1e-5f);
    EXPECT_NEAR(effect.ya.Dot(expected.ya), 1.0f, 1e-5f);

    // Setting the position alone does not move the highlight; the Update that follows carries it
    // along.
    die.SetPosition(cVector(5.0f, 1.0f, 0.0f));
    (void)die.Update(board.GetView(), cTime::FromMs(20));
    EXPECT_EQ(effect.wa.x, 5.0f) << "moved with the die";
    die.OnPlayerUnhighlight();
    EXPECT_EQ(Running(board.maDieSelectionEffects[2]), "0");
    EXPECT_EQ(die.GetHighlightEffectSeat(), -1);

    die.OnPlayerHighlight(2);
    die.FlyToPlayerCorner(2, 0, board.GetView(), cTime::FromMs(40));
    EXPECT_EQ(Running(board.maDieSelectionEffects[2]), "0") << "a flight to the corner stops it";
    // The die is moved by hand once more. If it still held the highlight, the update would bring
    // the effect to x = 9.
    die.SetPosition(cVector(9.0f, 1.0f, 0.0f));
    (void)die.Update(board.GetView(), cTime::FromMs(60));
    EXPECT_NE(effect.wa.x, 9.0f) << "no longer followed";
}

// A seat's highlight follows the die highlighted for it last: an earlier die
// neither moves nor stops it, and a die highlighted for another seat stops
// the highlight of the seat it showed.
TEST_F(BoardEffects, ASeatsHighlightFollowsOneDie)
{
    Fill(board.maDieSelectionEffects[1], 1);
    Fill(board.maDieSelectionEffects[2], 1);
    cTQDie& first = board.GetDie(3);
    cTQDie& second = board.GetDie(4);
    first.SetPosition(cVector(1.0f, 1.0f, 0.0f));
    second.SetPosition(cVector(2.0f, 1.0f, 0.0f));
    first.OnPlayerHighlight(2);
    second.OnPlayerHighlight(2);
    // Highlighting the second die for seat 2 takes the effect over, and the first die forgets its
    // seat. That is why its later update and unhighlight have no effect.
    EXPECT_EQ(first.GetHighlightEffectSeat(), -1);
    EXPECT_EQ(second.GetHighlightEffectSeat(), 2);
    const cMatrix& effect = board.maDieSelectionEffects[2].GetElement(0)->mPosition;
    (void)first.Update(board.GetView(), cTime::FromMs(20));
    EXPECT_EQ(effect.wa.x, 2.0f) << "not moved by the earlier die";
    first.OnPlayerUnhighlight();
    EXPECT_EQ(Running(board.maDieSelectionEffects[2]), "1") << "not stopped by the earlier die";

    // The same die changes seat without being unhighlighted first, so the call itself must stop
    // seat 2's effect before it shows seat 1's.
    second.OnPlayerHighlight(1);
    EXPECT_EQ(Running(board.maDieSelectionEffects[2]), "0");
    EXPECT_EQ(Running(board.maDieSelectionEffects[1]), "1");
    second.OnPlayerUnhighlight();
    EXPECT_EQ(Running(board.maDieSelectionEffects[1]), "0");
}

TEST_F(BoardEffects, TheShakeFireworksAndGroupEffectsUseTheirElementsAndTheEndDestroysEveryPool)
{
    Fill(board.mCameraShakeEffect, 1);
    Fill(board.mFireworksEffect, 1);
    Fill(board.mTenuraFormedEffect, 3);
    cHybridTarskEffect* shake = board.mCameraShakeEffect.GetElement(0);
    // The shake is triggered without a position, so it has to play where the object was put.
    shake->mPosition.SetTrans(cVector(1.0f, 2.0f, 3.0f, 1.0f));
    board.TriggerCameraShake();
    EXPECT_TRUE(shake->mTarsk.IsOn());
    EXPECT_EQ(shake->mPosition.wa.y, 2.0f) << "restarted where it stands";
    // Moved away from the origin first, so that the x of 0 below can only come from the trigger.
    board.mFireworksEffect.GetElement(0)->mPosition.SetTrans(cVector(7.0f, 7.0f, 7.0f, 1.0f));
    board.TriggerEndFireWorks();
    EXPECT_EQ(Running(board.mFireworksEffect), "1");
    EXPECT_EQ(board.mFireworksEffect.GetElement(0)->mPosition.wa.x, 0.0f) << "at the origin";
    // The group number is the element: 2 plays the last of three, and 3 in the next call is
    // outside the pool and is ignored.
    board.TriggerTenuraFormedEffect(SquareAt(6), 2);
    board.TriggerTenuraFormedEffect(SquareAt(6), 3);
    EXPECT_EQ(Running(board.mTenuraFormedEffect), "001");

    Fill(board.maDieRemovedEffects[3], 1);
    Fill(board.mPlacedEffectArray, 1);
    board.FinishGame();
    // Sizes are unsigned, so the sum is zero only if each pool is empty.
    EXPECT_EQ(board.mCameraShakeEffect.GetSize() + board.mTenuraFormedEffect.GetSize() +
                  board.maDieRemovedEffects[3].GetSize() + board.mPlacedEffectArray.GetSize(),
              0u);
    // This also covers the fireworks pool, which is not in the sum above.
    EXPECT_EQ(gHybridManager.mpActiveHybrids, nullptr) << "every element destroyed";
}

TEST_F(BoardEffects, TheBoardsExtentSpansTheSquaresAtTwoCorners)
{
    // Laid out in pairs of lowest and highest: x in 0 and 1, y in 2 and 3, z in 4 and 5.
    f32 extent[6];
    board.GetDimensions(extent);
    const cVector a = SquareAt(0);
    const cVector b = SquareAt(20);
    const cVector ha = cTQGameSceneTile::HalfExtent(board.GetTile(0)->GetWorldMatrix());
    // The test does not assume which corner has the smaller coordinate, so it takes the lowest and
    // highest of both. The half size of square 0 is used for the two corners.
    EXPECT_FLOAT_EQ(extent[0], std::min(a.x - ha.x, b.x - ha.x));
    EXPECT_FLOAT_EQ(extent[1], std::max(a.x + ha.x, b.x + ha.x));
    EXPECT_FLOAT_EQ(extent[4], std::min(a.z - ha.z, b.z - ha.z));
    EXPECT_FLOAT_EQ(extent[5], std::max(a.z + ha.z, b.z + ha.z));
    EXPECT_LT(extent[2], extent[3]);
    // A unit cube turned by a quarter turn about y keeps its size.
    cMatrix turned;
    // After the quarter turn the x and z axes have changed places, one of them with a minus sign.
    // The half size must use magnitudes, so that it stays 0.5 and does not come out negative.
    turned.BuildRotateY(1.5707964f);
    const cVector h = cTQGameSceneTile::HalfExtent(turned);
    EXPECT_NEAR(h.x, 0.5f, 1e-5f);
    EXPECT_NEAR(h.z, 0.5f, 1e-5f);
}

TEST(InjectedAssets, SixAreKeptAndFoundByShortNameInAnyCase)
{
    // A handler of its own and not the global one, so all six records start free.
    InjectedAssetAssetHandler handler;
    void* data = nullptr;
    u32 size = 0, hash = 0;
    // fixed: without a name and with the first record free, nothing is found.
    EXPECT_FALSE(handler.FindByFilename(nullptr, data, size, hash));

    cPloskFileIdentifier files[7];
    u8 blobs[7][4] = {};
    // The first two begin with a separator, yet are looked up without it below; the short name is
    // what is left after it.
    const char* const names[7] = {"/Board.sav", "\\a.bin", "b.bin", "c", "d", "e", "seventh"};
    for (int i = 0; i < 7; ++i)
        files[i].SetFileName(names[i], "InjectedAsset");
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(handler.Init(blobs[i], 4, &files[i]));
    // All six records are taken, so the seventh is refused and cannot be found afterwards.
    EXPECT_FALSE(handler.Init(blobs[6], 4, &files[6]));
    EXPECT_FALSE(handler.FindByFilename("seventh", data, size, hash));
    ASSERT_TRUE(handler.FindByFilename("BOARD.SAV", data, size, hash));
    EXPECT_EQ(data, blobs[0]);
    EXPECT_EQ(hash, files[0].mNameHash);
    EXPECT_TRUE(handler.FindByFilename("A.bin", data, size, hash));
    // Without a name the first record is returned if it is in use, here the board's data.
    EXPECT_TRUE(handler.FindByFilename(nullptr, data, size, hash));
    EXPECT_EQ(data, blobs[0]);
    // Frees the first record. Doing it twice fails, as no record holds that data any more.
    EXPECT_TRUE(handler.DeInit(blobs[0], 4, &files[0]));
    EXPECT_FALSE(handler.DeInit(blobs[0], 4, &files[0]));
    EXPECT_FALSE(handler.FindByFilename("board.sav", data, size, hash));
    // The freed record can be used again, so the file refused before now fits.
    EXPECT_TRUE(handler.Init(blobs[6], 4, &files[6]));
    EXPECT_TRUE(handler.FindByFilename("Seventh", data, size, hash));
}

TEST(InjectedAssets, TheHandlerIsRegisteredUnderItsTypeWhileTheGameModuleRuns)
{
    // Pins the hash of the type name, since assets are matched to their handler by this number.
    EXPECT_EQ(ELFHASH::BuildHash("InjectedAsset"), 0x0BF81314u);
    InjectedAssetAssetHandler_Init();
    EXPECT_EQ(gInjectedAssetAssetHandler.mExtHash, 0x0BF81314u);
    bool listed = false;
    // Walks the manager's list and compares addresses, so only the global handler itself counts
    // and not another one with the same hash.
    for (cPloskAssetHandler* h = gPloskAssetManager.mpHandlers; h != nullptr; h = h->mpNext)
        listed = listed || h == &gInjectedAssetAssetHandler;
    EXPECT_TRUE(listed);
    // Takes the handler off the list again, which also leaves the global manager without it for
    // later tests.
    InjectedAssetAssetHandler_DeInit();
    listed = false;
    for (cPloskAssetHandler* h = gPloskAssetManager.mpHandlers; h != nullptr; h = h->mpNext)
        listed = listed || h == &gInjectedAssetAssetHandler;
    EXPECT_FALSE(listed);
}

TEST(DebugShapes, TheModuleSwitchesItselfOffAndFlatDrawsNeedAFrame)
{
    DrawSphereAndCircle* module = DrawSphereAndCircle::GetSingleton();
    EXPECT_EQ(module->Init(), eCALL_SUCCESS);
    // quirk: the debug module is disabled by its own initialisation.
    EXPECT_TRUE(module->mIsModuleDisabled);
    EXPECT_EQ(module->DeInit(), eCALL_SUCCESS);
    cMatrix m;
    m.BuildIdentity();
    // No frame has been started here, so the flat draws have nowhere to put their vertices and
    // answer false.
    EXPECT_FALSE(VarnetDisplayUtils::DrawFlatQuad3D(cVector(0, 0, 0), cVector(1, 0, 0), cVector(1, 1, 0),
                                                    cVector(0, 1, 0), 0x80FFFFFFu, m, 0));
    EXPECT_FALSE(VarnetDisplayUtils::DrawFlatCircle2D(10, 10, 5, 0x80FFFFFFu, 16, 0));
}
