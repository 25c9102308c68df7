// The camera manager, its shots, director and shake, read from the records the
// render framework's camera bridge received.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "hybrids/CameraManager.h"
#include "hybrids/PluginBaseCamera.h"
#include "renderframework/CameraMan.h"
#include "streaming/YXZoneManager.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

namespace
{

using KESTRA::Clocks::eTIMELINE_INGAME;

// Clocks run at 4 ticks a millisecond, so this is 40 ms; it has to agree with the 0.04 s
// simulation rate set in SetUp.
constexpr s32 kStepTicks = 160; // 1/25 s

// Fixed draws make shakes repeatable. For type 0 a draw of 1.0 moves the camera by half of
// direction times magnitude.
f32 One()
{
    return 1.0f;
}
// Swapped in to show what a random direction of length zero does.
f32 Zero()
{
    return 0.0f;
}

// A shot whose state the test sets; an optional action runs in its update.
class TestShot final : public CameraShotBase
{
public:
    // Registers on construction by default; passing false leaves the shot out of the table, so a
    // test can switch it first and register it later.
    explicit TestShot(const char* name, bool registerShot = true) { Init(name, registerShot); }

    // The action runs before the state is returned, so it may unregister this shot but must not
    // destroy it: m_State is still read afterwards.
    CameraShotState& UpdateShotState() override
    {
        ++m_Updates;
        if (m_OnUpdate)
            m_OnUpdate();
        return m_State;
    }
    // Counts entries, to tell a shot the director really switched to from one that its search
    // merely returned.
    void EnterShot() override { ++m_Entered; }

    void LookFrom(const cVector& position, const cVector& target)
    {
        m_State.m_Position = position;
        m_State.m_TargetPosition = target;
    }
    // The two go together: the flag makes the shot a candidate and the time decides between
    // candidates.
    void SwitchOn(u32 ticks)
    {
        SetOn(true);
        SetOnTime(cTime(ticks));
    }

    // Runs inside the manager's or the director's walk over the table, which is how tests change
    // the table in mid-step.
    std::function<void()> m_OnUpdate;
    int m_Updates = 0;
    int m_Entered = 0;
};

// Gives each test a bridge, a clock at 4000 ticks and a fresh manager, with steps of fixed length,
// so expected records can be written as literal values.
class Cameras : public PruvoTest::Bridge
{
protected:
    void SetUp() override
    {
        // The bridge and its cameras come up before the manager, because Initialise takes two
        // bridge cameras and a manager made without a bridge gets none.
        Bridge::SetUp();
        CameraMan::AppInit();
        // 1/25 s in float32 (the dispatcher's own step reads 0.040000003).
        KESTRA::Clocks::Dispatcher::Detail::sSimRateSeconds = 0.04f;
        KESTRA::Clocks::m_TimeSpeedup = 1.0f;
        KESTRA::Clocks::m_ActiveTimeline = eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] = cTime(4000u);
        CameraShake::SetRandomSource(&One);
        m_Manager = std::make_unique<CameraManager>();
        m_Manager->Initialise();
    }
    void TearDown() override
    {
        // The manager goes first, while the bridge cameras it holds still exist, and the random
        // source and clock are put back for other tests.
        m_Manager.reset();
        CameraShake::SetRandomSource(nullptr);
        CameraMan::AppDeInit();
        KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] = cTime();
        Bridge::TearDown();
    }

    // One simulation step: the clock moves on, then the manager's step.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
        {
            // The clock moves before the manager runs, so the record sent in this step carries the
            // new time.
            KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] += cTime(static_cast<u32>(kStepTicks));
            m_Manager->Process(false);
        }
    }

    // The newest record the bridge camera received, and its stamp.
    static sCameraUpdate Newest(u16 cam, cTime* stamp = nullptr)
    {
        // The camera number is used as an index unchecked, so it must be a real bridge camera, not
        // kNoBridgeCamera.
        const cPruvoVar* var = CameraMan::mCameras[cam].mpWriter->mpVar;
        // Two buffers take turns and mIndex names the older, so the other one and its time stamp
        // are the newest.
        const u32 newer = var->mIndex ^ 1;
        sCameraUpdate r;
        std::memcpy(&r, var->mpData[newer], sizeof r);
        if (stamp != nullptr)
            *stamp = var->mTimes[newer];
        return r;
    }
    // Asks for the shown camera at every call, so after a cut it reads the other bridge camera.
    sCameraUpdate Shown() const { return Newest(m_Manager->GetShownBridgeCamera()); }
    sCameraUpdate Hidden() const
    {
        const u16 shown = m_Manager->GetShownBridgeCamera();
        // The manager owns two bridge cameras; whichever is not shown is the hidden one.
        return Newest(shown == m_Manager->GetBridgeCamera(0) ? m_Manager->GetBridgeCamera(1)
                                                             : m_Manager->GetBridgeCamera(0));
    }

    // Held by pointer so that a test can destroy the manager and make another while its shots live
    // on.
    std::unique_ptr<CameraManager> m_Manager;
};

// Compares exactly and leaves w out; a component that is NaN never matches.
bool SameVector(const cVector& a, f32 x, f32 y, f32 z)
{
    return a.x == x && a.y == y && a.z == z;
}

// As above but within a tolerance for each component, for axes that come out of normalising or
// trigonometry; w is left out here too.
bool Near(const cVector& a, f32 x, f32 y, f32 z, f32 tolerance = 1e-5f)
{
    return std::fabs(a.x - x) <= tolerance && std::fabs(a.y - y) <= tolerance &&
           std::fabs(a.z - z) <= tolerance;
}

// Initialise sends a first record to both cameras; after that a step without a current shot leaves
// both the records and the selection alone.
TEST_F(Cameras, BothBridgeCamerasStartWithTheDefaultRecordAndNothingIsSentWithoutAShot)
{
    for (u32 i : {0u, 1u})
    {
        const u16 cam = m_Manager->GetBridgeCamera(i);
        ASSERT_NE(cam, CameraManager::kNoBridgeCamera);
        const sCameraUpdate r = Newest(cam);
        EXPECT_EQ(r.FovV, 45.0f);
        EXPECT_EQ(r.Near, 1.0f);
        EXPECT_EQ(r.Far, 100.0f);
        EXPECT_EQ(r.FocusDistance, 20.0f);
        EXPECT_EQ(r.FocusRange, 20.0f);
        EXPECT_TRUE(SameVector(r.Dir, 0, 0, -1));
        EXPECT_TRUE(SameVector(r.Up, 0, 1, 0));
        EXPECT_TRUE(SameVector(r.Right, 1, 0, 0));
        EXPECT_TRUE(SameVector(r.Pos, 0, 0, 0));
        EXPECT_EQ(r.ProjectionType, PERSPECTIVE);
        EXPECT_EQ(r.Index, 0u);
    }
    cTime before;
    (void)Newest(m_Manager->GetBridgeCamera(0), &before);
    // The stamps are compared rather than the contents, since sending the same record again would
    // change only the stamp.
    Step(3);
    cTime after;
    (void)Newest(m_Manager->GetBridgeCamera(0), &after);
    EXPECT_EQ(after, before) << "no shot: nothing sent";
    EXPECT_EQ(CameraMan::mSelections[0].mpCamNew, nullptr) << "and nothing selected";

    // Forced without a shot: the shot defaults' clips.
    m_Manager->UpdateRendererCamera(eTIMELINE_INGAME, true);
    // These are the clip distances of a default shot state, 0.1 and 5000, not the 1 and 100 of the
    // record sent at the start.
    EXPECT_EQ(Shown().Near, 0.1f);
    EXPECT_EQ(Shown().Far, 5000.0f);
}

// Uses no fixture, because the fixture would bring up the bridge whose absence is the point here.
TEST(CamerasWithoutBridge, AManagerMadeBeforeTheBridgeHasNoCamerasAndSendsNothing)
{
    ASSERT_EQ(PRUVO::GetRoot(), nullptr);
    CameraMan::AppInit();
    CameraManager manager;
    manager.Initialise();
    EXPECT_EQ(manager.GetBridgeCamera(0), CameraManager::kNoBridgeCamera);
    EXPECT_EQ(manager.GetBridgeCamera(1), CameraManager::kNoBridgeCamera);
    // Declared after the manager, so it is destroyed first and can still unregister.
    TestShot shot("Lone");
    shot.SwitchOn(4);
    shot.LookFrom(cVector(0, 0, 0), cVector(0, 0, 5));
    manager.Process(false);
    EXPECT_EQ(manager.GetDirector().m_pCurrentShot, &shot);
    EXPECT_TRUE(SameVector(manager.GetViewMatrix().za, 0, 0, 1)) << "the view is still built";
    // The director and the view work without a bridge; only sending and selecting are left out.
    EXPECT_EQ(CameraMan::mSelections[0].mpCamNew, nullptr);
}

// Covers what the table accepts, how lookups by place and by name differ, and what emptying it
// takes along.
TEST_F(Cameras, TheShotTableRefusesAFullTableDuplicatesAndEmptyNamesAndDoesNotRenumber)
{
    std::vector<std::unique_ptr<TestShot>> shots;
    for (int i = 0; i < CameraManager::kMaxShots; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Shot%d", i);
        shots.push_back(std::make_unique<TestShot>(name));
        // A shot gets its id from the place it is put in, so the ids run from 0 to 99 as the table
        // fills.
        ASSERT_EQ(shots.back()->m_ID, i);
    }
    EXPECT_EQ(m_Manager->GetNumActiveShots(), 100);
    TestShot extra("Shot100");
    EXPECT_FALSE(m_Manager->IsShotRegistered(&extra)) << "the 101st";
    // Destroys 97 of the 100 shots and leaves Shot0, Shot1 and Shot2 registered.
    shots.resize(3);
    EXPECT_EQ(m_Manager->GetNumActiveShots(), 3) << "destroyed shots unregister";
    TestShot twin("Shot1");
    EXPECT_FALSE(m_Manager->IsShotRegistered(&twin)) << "a duplicate name";
    EXPECT_EQ(m_Manager->GetShotByName("Shot1"), shots[1].get());
    TestShot nameless("");
    EXPECT_FALSE(m_Manager->IsShotRegistered(&nameless));
    EXPECT_EQ(m_Manager->GetShotByName(""), nullptr);
    // Removal goes by the shot itself and not by its name, otherwise this would remove the
    // registered Shot1.
    twin.DeInit();
    EXPECT_EQ(m_Manager->GetNumActiveShots(), 3) << "a shot not registered unregisters nothing";

    m_Manager->UnRegisterShot(shots[0].get());
    // Lookup by id is lookup by place: with Shot0 gone, Shot1 stands at place 0 while its own m_ID
    // is still 1.
    EXPECT_EQ(m_Manager->GetShotByID(0), shots[1].get());
    EXPECT_EQ(m_Manager->GetShotByID(0)->m_ID, 1) << "quirk: not renumbered";
    EXPECT_EQ(m_Manager->GetShotByID(2), nullptr);
    EXPECT_EQ(m_Manager->GetShotByID(-1), nullptr);
    // Removing the same shot a second time does nothing, so two stay.
    m_Manager->UnRegisterShot(shots[0].get());
    EXPECT_EQ(m_Manager->GetNumActiveShots(), 2);

    // Newest first, exact text.
    shots[2]->m_Name.Assign("Shot1");
    // Renaming after registration gets past the duplicate check, so two shots bear the name and
    // the one registered later is found.
    EXPECT_EQ(m_Manager->GetShotByName("Shot1"), shots[2].get());
    EXPECT_EQ(m_Manager->GetShotByName("shot1"), nullptr);
    EXPECT_EQ(m_Manager->GetShotByName("Shot1 "), nullptr);
    shots[2]->m_Name.Assign("Shot2");

    shots[1]->SwitchOn(8);
    // A shake and a current shot are set up so that Clean has both to drop along with the table.
    m_Manager->GetDirector().GetShake().TriggerShake(2, 1.0f, cVector(0, 1, 0), 1.0f, 5.0f, 5.0f, false);
    Step();
    ASSERT_EQ(m_Manager->GetDirector().m_pCurrentShot, shots[1].get());
    m_Manager->Clean();
    EXPECT_EQ(m_Manager->GetNumActiveShots(), 0);
    EXPECT_EQ(m_Manager->GetDirector().m_pCurrentShot, nullptr);
    EXPECT_FALSE(m_Manager->GetDirector().GetShake().IsActive());
}

// The near distance is raised to at least 0.1 and the far one lowered to at most 7000. NaN ends at
// those same limits and does not reach the renderer.
TEST_F(Cameras, ClipDistancesAreHeldToTheirLimits)
{
    struct Case
    {
        f32 nearIn, farIn, nearOut, farOut;
    } cases[] = {
        {0.01f, 9000.0f, 0.1f, 7000.0f},
        {2.0f, 300.0f, 2.0f, 300.0f},
        {NAN, NAN, 0.1f, 7000.0f},
    };
    TestShot shot("Clips");
    shot.SwitchOn(4);
    shot.LookFrom(cVector(0, 0, 0), cVector(0, 0, 5));
    for (const Case& c : cases)
    {
        // The shot stays current through the loop, so one step is enough to bring new distances to
        // the shown camera.
        shot.m_State.m_NearClipDistance = c.nearIn;
        shot.m_State.m_FarClipDistance = c.farIn;
        Step();
        EXPECT_EQ(Shown().Near, c.nearOut) << c.nearIn;
        EXPECT_EQ(Shown().Far, c.farOut) << c.farIn;
        EXPECT_EQ(Shown().FocusDistance, 0.0f) << "quirk: the focus is sent as 0";
        EXPECT_EQ(Shown().FocusRange, 0.0f);
    }
}

// Two bridge cameras take turns. The shown one gets the new view, the hidden one gets the view of
// the step before, and a cut swaps their roles so the renderer does not blend between two shots.
TEST_F(Cameras, ACutFlipsTheShownCameraAndTheHiddenOneTrailsAStep)
{
    TestShot a("A"), b("B");
    a.LookFrom(cVector(1, 0, 0), cVector(1, 0, 5));
    b.LookFrom(cVector(2, 0, 0), cVector(2, 0, 5));
    a.SwitchOn(4);
    Step();
    const u16 first = m_Manager->GetShownBridgeCamera();
    EXPECT_EQ(Shown().Pos.x, 1.0f);
    EXPECT_EQ(Hidden().FovV, 45.0f) << "the hidden camera got the default record";
    EXPECT_EQ(CameraMan::mSelections[0].mpCamNew, &CameraMan::mCameras[first]);
    a.m_State.m_Position.x = 1.5f;
    Step();
    EXPECT_EQ(m_Manager->GetShownBridgeCamera(), first) << "no cut";
    EXPECT_EQ(Shown().Pos.x, 1.5f);
    // The shown camera has moved on to 1.5 while the hidden one now receives the 1.0 of the
    // previous step.
    EXPECT_EQ(Hidden().Pos.x, 1.0f) << "quirk: a step behind";

    // Set directly, since the director keeps its current shot and would not search for another.
    m_Manager->GetDirector().m_pCurrentShot = &b;
    Step();
    const u16 second = m_Manager->GetShownBridgeCamera();
    EXPECT_NE(second, first) << "a change of shot flips the camera";
    EXPECT_EQ(Shown().Pos.x, 2.0f);
    // The camera that was shown until now is left with the last view of the old shot.
    EXPECT_EQ(Hidden().Pos.x, 1.5f);
    EXPECT_EQ(CameraMan::mSelections[0].mpCamNew, &CameraMan::mCameras[second]);
    Step();
    EXPECT_EQ(m_Manager->GetShownBridgeCamera(), second) << "once";
    m_Manager->GetDirector().m_pCurrentShot = &a;
    Step();
    EXPECT_EQ(m_Manager->GetShownBridgeCamera(), first) << "and back";
    // Asks for a cut without a change of shot; the step that makes the cut clears the request, so
    // it happens once.
    a.m_SkipRenderInterpolation = true;
    Step();
    EXPECT_EQ(m_Manager->GetShownBridgeCamera(), second) << "a shot may ask for a cut";
    EXPECT_FALSE(a.m_SkipRenderInterpolation);

    // The director camera takes viewport 0: records go on, selection stops.
    QXS::SendMsg(QXS::iMsg_SetEnableDirectorsCamera);
    EXPECT_TRUE(m_Manager->IsDirectorCameraEnabled());
    // A change of shot while the director camera is on: the cut still flips from second to first,
    // and the 2.0 of shot b arrives there, but the selection stays where it was.
    m_Manager->GetDirector().m_pCurrentShot = &b;
    // Shot a is no longer current, so this 3.0 must not appear in a record.
    a.m_State.m_Position.x = 3.0f;
    Step();
    EXPECT_EQ(CameraMan::mSelections[0].mpCamNew, &CameraMan::mCameras[second]) << "not selected";
    EXPECT_EQ(Newest(first).Pos.x, 2.0f) << "but sent";
    QXS::SendMsg(QXS::iMsg_SetDisableDirectorsCamera);
    // No cut happens in this step; selection simply resumes with the camera that is now shown.
    Step();
    EXPECT_EQ(CameraMan::mSelections[0].mpCamNew, &CameraMan::mCameras[first]);

    cTime stamp;
    (void)Newest(first, &stamp);
    EXPECT_EQ(stamp, KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME]) << "stamped with the game clock";
    // Streaming follows b's target (2, 0, 5), not the camera position (2, 0, 0).
    EXPECT_TRUE(SameVector(YXZoneManager::It()->GetTrackedPosition(), 2, 0, 5))
        << "streaming tracks the target";
}

// File-level because the hook is a plain function that carries no state of its own; the test sets
// the count back to 0 before use.
int s_ListenerCalls = 0;
cVector s_ListenerPosition;
// Counts the calls and keeps the last position, so a step that skips the listener can be told from
// one that repeats the old view.
void CountListener(const cVector& position, const cVector&, const cVector&)
{
    ++s_ListenerCalls;
    s_ListenerPosition = position;
}

// A record that is not finite is not sent, the view, the listener and
// streaming keep the last finite one, and the step leaves the cut it asked
// for to the next record that is sent.
TEST_F(Cameras, ACutWhoseRecordIsNotSentIsMadeByTheNextRecord)
{
    TestShot a("A");
    a.LookFrom(cVector(1, 0, 0), cVector(1, 0, 5));
    a.SwitchOn(4);
    SetCameraListenerHook(&CountListener);
    s_ListenerCalls = 0;
    // Two steps, because the hidden camera trails by one: after the second, both bridge cameras
    // hold position 1, which the last check of the test depends on.
    Step(2);
    const u16 first = m_Manager->GetShownBridgeCamera();
    const int heard = s_ListenerCalls;
    // The cut is asked for in the very step whose record cannot be sent, so the request has to
    // outlive that step.
    a.m_SkipRenderInterpolation = true;
    a.m_State.m_Position.x = NAN;
    a.m_State.m_TargetPosition.x = NAN;
    Step();
    // Unhooked before the checks, so the listener count stays that of the failed step.
    SetCameraListenerHook(nullptr);
    EXPECT_EQ(m_Manager->GetShownBridgeCamera(), first) << "nothing sent, nothing flipped";
    EXPECT_EQ(Shown().Pos.x, 1.0f);
    EXPECT_EQ(m_Manager->GetViewMatrix().wa.x, 1.0f);
    EXPECT_EQ(m_Manager->GetViewPosition(false)->x, 1.0f);
    // The view is not rotated, so the inverse translation is the position negated.
    EXPECT_EQ(m_Manager->GetInvViewMatrix().wa.x, -1.0f);
    EXPECT_EQ(s_ListenerCalls, heard) << "the listener keeps the last view";
    EXPECT_EQ(s_ListenerPosition.x, 1.0f);
    EXPECT_TRUE(SameVector(YXZoneManager::It()->GetTrackedPosition(), 1, 0, 5)) << "streaming too";
    a.m_State.m_Position.x = 4.0f;
    a.m_State.m_TargetPosition.x = 4.0f;
    Step();
    EXPECT_NE(m_Manager->GetShownBridgeCamera(), first);
    EXPECT_EQ(Shown().Pos.x, 4.0f);
    // The pending cut is made with the first finite record: the camera flips, the record carries
    // the flag and the request is cleared.
    EXPECT_TRUE(Shown().CutFlag);
    EXPECT_FALSE(a.m_SkipRenderInterpolation);
    EXPECT_EQ(Hidden().Pos.x, 1.0f) << "the camera left behind keeps the last view sent";
}

// On-times are compared in whole milliseconds, 4 ticks each, and by signed difference so that a
// wrapped clock still orders. 803 and 800 both fall in millisecond 200 and tie, which goes to the
// later registered; 804 falls in 201 and wins.
TEST_F(Cameras, TheDirectorTakesTheShotSwitchedOnLast)
{
    TestShot a("A"), b("B"), c("C");
    struct Case
    {
        const char* what;
        u32 onA, onB, onC;
        const CameraShotBase* winner;
        bool aIsOn = true;
    } cases[] = {
        {"the latest", 400, 800, 40, &b},
        {"the same tick: the later registered", 800, 800, 40, &b},
        {"within one millisecond: the later registered", 803, 800, 40, &b},
        {"a whole millisecond earlier loses", 804, 800, 40, &a},
        {"a shot that is off is not weighed", 900, 800, 40, &b, false},
        {"after one that is off, across the wrap", 900, 0x100u, 0xFFFFFF00u, &b, false},
        {"a wrapped clock is still later", 0x7FFFFF00u, 0x80000100u, 0x7FFFFE00u, &b},
    };
    for (const Case& k : cases)
    {
        // The search returns null while a shot is current, as the end of this test shows, so the
        // current shot is cleared for each case.
        m_Manager->GetDirector().m_pCurrentShot = nullptr;
        a.SwitchOn(k.onA);
        // Switched off after its time was set, so a shot that is off keeps a tempting time and
        // must be passed over for its flag alone.
        a.SetOn(k.aIsOn);
        b.SwitchOn(k.onB);
        c.SwitchOn(k.onC);
        EXPECT_EQ(m_Manager->GetDirector().FindMostRecentlyActivatedShotThatIsOn(), k.winner) << k.what;
    }
    // With b off, the last case leaves a at 0x7FFFFF00 ahead of c at 0x7FFFFE00.
    b.SetOn(false);
    m_Manager->GetDirector().m_pCurrentShot = nullptr;
    Step();
    EXPECT_EQ(m_Manager->GetDirector().m_pCurrentShot, &a);
    // The search has already returned a in an earlier case; only the step that makes it current
    // enters it.
    EXPECT_EQ(a.m_Entered, 1);
    EXPECT_EQ(m_Manager->GetDirector().FindMostRecentlyActivatedShotThatIsOn(), nullptr)
        << "a shot is current";
}

// Updating a shot in transition can change its switch in the middle of the search, so the best
// candidate so far must survive the update and the updated shot must be weighed by its new time.
TEST_F(Cameras, ASearchPastAShotUpdatedOnTheWayKeepsWhatItWeighedBefore)
{
    // Three shots registered in the order given; 'U' is in transition and its
    // update switches it on at onU (0: it stays off).
    struct Case
    {
        const char* order;
        u32 onA, onB, onU;
        char winner;
    } cases[] = {
        {"UAB", 400, 800, 900, 'U'}, {"AUB", 800, 400, 0, 'A'},   {"AUB", 400, 800, 0, 'B'},
        {"ABU", 800, 400, 0, 'A'},   {"ABU", 400, 800, 600, 'B'}, {"AUB", 400, 300, 900, 'U'},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.order << " winner " << k.winner);
        // Rebuilt for each case, so the one-letter names are free again and the table order
        // follows the case.
        std::vector<std::unique_ptr<TestShot>> shots;
        TestShot* named[3] = {};
        for (int i = 0; i < 3; ++i)
        {
            const char name[2] = {k.order[i], '\0'};
            shots.push_back(std::make_unique<TestShot>(name));
            // Places in named are fixed as A, B, U, whatever the order of registration.
            named[k.order[i] == 'A' ? 0 : k.order[i] == 'B' ? 1 : 2] = shots.back().get();
        }
        TestShot* updated = named[2];
        named[0]->SwitchOn(k.onA);
        named[1]->SwitchOn(k.onB);
        updated->SetInTransition(true);
        // Captures the case by reference, which holds because the shot is destroyed before the
        // loop moves on.
        updated->m_OnUpdate = [updated, &k]
        {
            if (k.onU != 0)
                updated->SwitchOn(k.onU);
        };
        const CameraShotBase* winner = named[k.winner == 'A' ? 0 : k.winner == 'B' ? 1 : 2];
        EXPECT_EQ(m_Manager->GetDirector().FindMostRecentlyActivatedShotThatIsOn(), winner);
        // One search updates the shot once, even when the update makes it the winner.
        EXPECT_EQ(updated->m_Updates, 1);
    }
}

// The on flag and on-time belong to the shot and must follow it through registering, removal, a
// change of place and the end of the manager.
TEST_F(Cameras, AShotKeepsItsSwitchesAcrossTheTableChanging)
{
    TestShot early("Early");
    TestShot late("Late", false);
    late.SwitchOn(800);
    ASSERT_TRUE(m_Manager->RegisterShot(&late));
    early.SwitchOn(400);
    CameraDirector& director = m_Manager->GetDirector();
    EXPECT_EQ(director.FindMostRecentlyActivatedShotThatIsOn(), &late) << "switched on before registering";

    // Removing the first shot moves Late from place 1 to place 0; the switch that follows has to
    // act on its new place.
    m_Manager->UnRegisterShot(&early);
    EXPECT_TRUE(early.IsOn());
    EXPECT_EQ(early.GetOnTime().m_Ticks, 400);
    late.SetOn(false);
    EXPECT_EQ(director.FindMostRecentlyActivatedShotThatIsOn(), nullptr) << "moved down a place";
    late.SwitchOn(1200);
    EXPECT_EQ(director.FindMostRecentlyActivatedShotThatIsOn(), &late);
    ASSERT_TRUE(m_Manager->RegisterShot(&early));
    // Early comes back with its old time of 400, so it does not beat Late at 1200 merely by
    // registering later.
    EXPECT_EQ(director.FindMostRecentlyActivatedShotThatIsOn(), &late);
    early.SwitchOn(1600);
    EXPECT_EQ(director.FindMostRecentlyActivatedShotThatIsOn(), &early);

    m_Manager->Clean();
    // Switched while outside the table; registering it again must bring the off state along and
    // not the on state it had before.
    early.SetOn(false);
    EXPECT_TRUE(late.IsOn()) << "kept by the shot after the table is emptied";
    EXPECT_EQ(late.GetOnTime().m_Ticks, 1200);
    ASSERT_TRUE(m_Manager->RegisterShot(&early));
    EXPECT_EQ(director.FindMostRecentlyActivatedShotThatIsOn(), nullptr) << "switched off while out";

    // Shots outliving their manager keep their switches (ASan watches).
    m_Manager.reset();
    // No manager exists at this point, so the switch can act on the shot alone.
    early.SwitchOn(2000);
    EXPECT_TRUE(early.IsOn());
    // Gives the fixture a live manager again before the shots leave scope and TearDown runs.
    m_Manager = std::make_unique<CameraManager>();
    m_Manager->Initialise();
}

// Shot updates run test code that may change the table, so the step has to cope with the current
// shot, or the shot being walked, going away beneath it.
TEST_F(Cameras, AShotThatUnregistersMidStepLeavesTheStepToTheNextOne)
{
    TestShot early("Early"), late("Late");
    auto always = std::make_unique<TestShot>("Always");
    early.SwitchOn(400);
    late.SwitchOn(800);
    early.LookFrom(cVector(1, 0, 0), cVector(1, 0, 5));
    late.LookFrom(cVector(2, 0, 0), cVector(2, 0, 5));
    Step();
    ASSERT_EQ(m_Manager->GetDirector().m_pCurrentShot, &late);
    // The current shot removes itself during its own update; the step must not send its state but
    // choose again at once.
    late.m_OnUpdate = [&] { late.DeInit(); };
    Step();
    EXPECT_EQ(m_Manager->GetDirector().m_pCurrentShot, &early) << "the next most recent, in the same step";
    EXPECT_EQ(Shown().Pos.x, 1.0f);
    // Entered within the same step, and only once.
    EXPECT_EQ(early.m_Entered, 1);

    // An always-updated shot's update unregisters others, itself last: the
    // walk and the current shot stay valid (ASan watches the shots' memory).
    auto doomed = std::make_unique<TestShot>("Doomed");
    always->SetUpdateAlways(true);
    always->m_OnUpdate = [&]
    {
        // Takes out a shot after this one in the table, then the current shot before it, then
        // itself, so places shift on both sides of the walk. Doomed is really destroyed, while
        // Always only unregisters and so can finish its own call.
        doomed.reset();
        m_Manager->UnRegisterShot(&early);
        always->DeInit();
    };
    Step();
    // The current shot was removed after the director last chose, and no other shot is on, so
    // nothing takes its place.
    EXPECT_EQ(m_Manager->GetDirector().m_pCurrentShot, nullptr)
        << "the current shot went in another's update";
    EXPECT_EQ(m_Manager->GetNumActiveShots(), 0);
    const u32 updates = static_cast<u32>(always->m_Updates);
    Step();
    EXPECT_EQ(static_cast<u32>(always->m_Updates), updates) << "unregistered: not updated";
}

// An update that unregisters an earlier shot moves the later ones down a
// place: the walks still reach the shot that followed the updated one.
TEST_F(Cameras, AShotUnregisteringAnEarlierOneSkipsNone)
{
    // Registered in this order. When Always at place 1 removes Gone at place 0, Next drops from
    // place 2 to 1, and a walk that simply went on to place 2 would miss it.
    TestShot gone("Gone"), always("Always"), next("Next"), current("Current");
    always.SetUpdateAlways(true);
    next.SetUpdateAlways(true);
    current.SwitchOn(800);
    Step();
    ASSERT_EQ(m_Manager->GetDirector().m_pCurrentShot, &current);
    // Next has been updated in the first step already, so the check is for one more and not for a
    // total.
    const int before = next.m_Updates;
    always.m_OnUpdate = [&] { m_Manager->UnRegisterShot(&gone); };
    Step();
    EXPECT_EQ(next.m_Updates, before + 1) << "the update-always walk";

    // The search for a new shot weighs the one that moved into the freed place.
    ASSERT_TRUE(m_Manager->RegisterShot(&gone));
    m_Manager->UnRegisterShot(&current);
    // Only Always is to act in the search, so Next no longer asks for an update every step.
    next.SetUpdateAlways(false);
    TestShot latest("Latest", false);
    latest.SwitchOn(1200);
    // Taken out and put back to move Always behind Gone; removing Gone then shifts Latest from
    // place 3 to place 2.
    m_Manager->UnRegisterShot(&always);
    ASSERT_TRUE(m_Manager->RegisterShot(&always));
    ASSERT_TRUE(m_Manager->RegisterShot(&latest)); // Next, Gone, Always, Latest
    always.m_OnUpdate = [&] { m_Manager->UnRegisterShot(&gone); };
    m_Manager->GetDirector().m_pCurrentShot = nullptr;
    // Latest is the only shot switched on in the table, so passing over it would return null.
    EXPECT_EQ(m_Manager->GetDirector().FindMostRecentlyActivatedShotThatIsOn(), &latest);
}

// Goes from the ordinary view to the cases where position and target give no usable direction or
// no usable up axis.
TEST_F(Cameras, ShotStatesBuildTheirViews)
{
    CameraShotState state;
    state.m_Position.Set(1, 2, 3);
    state.m_TargetPosition = state.m_Position;
    cMatrix view;
    EXPECT_EQ(state.SetOrientFromTarget(view, true, true), 1.0f);
    EXPECT_TRUE(SameVector(view.za, 0, 0, 1)) << "a target on the position looks along +z";
    // The state itself is corrected: the target is put one unit ahead on z, from 3 to 4, so later
    // code finds a real direction.
    EXPECT_TRUE(SameVector(state.m_TargetPosition, 1, 2, 4));

    // Roll 90 degrees turns the view about its axis: right becomes down, up
    // becomes right.
    state.m_TargetPosition.Set(1, 2, 10);
    state.m_Roll = 90.0f;
    state.BuildViewMatrix(view);
    EXPECT_TRUE(Near(view.xa, 0, -1, 0));
    EXPECT_TRUE(Near(view.ya, 1, 0, 0));
    EXPECT_TRUE(Near(view.za, 0, 0, 1));
    EXPECT_TRUE(SameVector(view.wa, 1, 2, 3));
    // Checked on its own, because SameVector does not look at w.
    EXPECT_EQ(view.wa.w, 1.0f);

    // A view-matrix state ignores roll and target.
    state.m_UseViewMatrix = true;
    // The roll of 90 and the old target are still set, which is what shows that they are ignored.
    state.m_ViewMatrix.BuildRotateY(0.5f);
    state.m_ViewMatrix.SetTrans(7, 8, 9);
    state.BuildViewMatrix(view);
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(
            SameVector(view[r], state.m_ViewMatrix[r].x, state.m_ViewMatrix[r].y, state.m_ViewMatrix[r].z));

    // Straight down (a board view): a right axis, never a zero one.
    CameraShotState down;
    // The view direction (0, -1, 0) is parallel to the usual up axis, whose cross product with it
    // would be zero. The reference (0, 0, 1) crossed with it gives (1, 0, 0).
    down.m_Position.Set(0, 20, 0);
    down.m_TargetPosition.Set(0, 0, 0);
    down.BuildViewMatrix(view);
    EXPECT_TRUE(SameVector(view.za, 0, -1, 0));
    EXPECT_TRUE(Near(view.xa, 1, 0, 0)) << "from the reference (0, 0, 1)";
    EXPECT_TRUE(Near(view.ya, 0, 0, 1));
    // Passing the last right axis keeps the picture from spinning when a view passes through
    // straight down; the fallback would have given (1, 0, 0).
    const cVector previous(0, 0, -1);
    down.BuildViewMatrix(view, &previous);
    EXPECT_TRUE(Near(view.xa, 0, 0, -1)) << "the previous right axis is kept";
    EXPECT_TRUE(Near(view.ya, 1, 0, 0));
}

TEST_F(Cameras, AStraightDownShotSendsAFiniteRecord)
{
    TestShot board("Board");
    board.SwitchOn(4);
    board.LookFrom(cVector(0, 30, 0), cVector(0, 0, 0));
    // The second step starts from a view that already points straight down, so the axes must also
    // hold from one step to the next.
    Step(2);
    const sCameraUpdate r = Shown();
    EXPECT_TRUE(SameVector(r.Dir, 0, -1, 0));
    EXPECT_TRUE(Near(r.Right, 1, 0, 0));
    EXPECT_TRUE(Near(r.Up, 0, 0, 1));
}

// Sustain 1 s, decay 2 s at 1/25 s steps, in float32: the shake's factor as
// the camera positions show it (type 0 along +x at magnitude 2 with every draw
// 1.0 moves the camera by exactly the factor).
TEST_F(Cameras, TheInverseViewMatrixFollowsTheView)
{
    TestShot shot("Inverse");
    shot.SwitchOn(4);
    // Two positions, so an inverse left over from the first step would fail in the second.
    for (const cVector& from : {cVector(3, 10, -4), cVector(-6, 2, 5)})
    {
        shot.LookFrom(from, cVector(0, 1, 0));
        Step();
        const cMatrix product = m_Manager->GetViewMatrix() * m_Manager->GetInvViewMatrix();
        // Rows 0 to 2 must be the unit axes; for row 3, the translation, the same expressions give
        // (0, 0, 0).
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(Near(product[r], r == 0 ? 1 : 0, r == 1 ? 1 : 0, r == 2 ? 1 : 0)) << "row " << r;
        EXPECT_TRUE(Near(m_Manager->GetViewMatrix().wa, from.x, from.y, from.z));
    }
}

// The factor stays 1 through the sustain and then falls in a straight line as 1 - (time - sustain)
// / decay. The expected values carry the rounding of adding 0.04 in float32, so summing the time
// another way would break them.
TEST_F(Cameras, AShakeSustainsThenDecaysAndEnds)
{
    TestShot shot("Shaken");
    shot.SwitchOn(4);
    shot.LookFrom(cVector(0, 0, 0), cVector(0, 0, 10));
    CameraShake& shake = m_Manager->GetDirector().GetShake();
    shake.TriggerShake(0, 1.0f, cVector(1, 0, 0), 2.0f, 1.0f, 2.0f, false);
    // 24 steps make 0.96 s, still inside the 1 s sustain; the 25th lands a hair past it.
    Step(24);
    EXPECT_EQ(Shown().Pos.x, 1.0f) << "sustained";
    Step();
    EXPECT_FLOAT_EQ(shake.m_Time, 1.0000001f);
    EXPECT_EQ(Shown().Pos.x, 0.99999994f) << "the time has just passed the sustain";
    Step(25);
    EXPECT_FLOAT_EQ(shake.m_Time, 1.9999992f);
    // At 1.9999992 s the factor is 1 - 0.9999992 / 2 = 0.5000004, halfway through the decay.
    EXPECT_FLOAT_EQ(Shown().Pos.x, 0.5000004f);
    Step(25);
    EXPECT_FLOAT_EQ(shake.m_Time, 2.9999983f);
    // After 75 steps the sum is just short of 3 s, so the shake is still active with almost
    // nothing left of it.
    EXPECT_NEAR(Shown().Pos.x, 8.3e-7f, 5e-8f);
    EXPECT_TRUE(shake.IsActive());
    Step();
    EXPECT_FALSE(shake.IsActive()) << "ends on step 76";
    EXPECT_NEAR(shake.m_Time, 3.04f, 1e-5f);
    EXPECT_EQ(shake.m_ShakeScaleFactor, 1.0f) << "quirk: the ending step's factor, unapplied";
    EXPECT_EQ(Shown().Pos.x, 0.0f);
    EXPECT_TRUE(SameVector(Shown().Dir, 0, 0, 1)) << "the target never moved";
}

// Each part triggers a fresh shake on the same shot, whose rest position is the origin, so the
// shown position is the displacement itself.
TEST_F(Cameras, ShakeKindsTable)
{
    TestShot shot("Shaken");
    shot.SwitchOn(4);
    shot.LookFrom(cVector(0, 0, 0), cVector(0, 0, 10));
    CameraShake& shake = m_Manager->GetDirector().GetShake();
    const f32 step = 0.04f;

    // Decay 0 ends on the first step after the sustain.
    shake.TriggerShake(2, 1.0f, cVector(0, 1, 0), 1.0f, 0.1f, 0.0f, false);
    // Two steps reach 0.08 s, inside the 0.1 s sustain; the third reaches 0.12 s and, with no
    // decay, ends the shake.
    Step(2);
    EXPECT_TRUE(shake.IsActive());
    Step();
    EXPECT_FALSE(shake.IsActive());

    // Type 1 oscillates: without the target the view turns, with it the
    // view only moves.
    for (bool target : {false, true})
    {
        shake.TriggerShake(1, 1.0f, cVector(1, 0, 0), 1.0f, 5.0f, 5.0f, target);
        Step();
        // After one step of a 1 s period the angle is 0.04 × 2π, about 0.251, with cosine 0.969.
        // Triggering again restarts the time, so both rounds expect the same value.
        const f32 expected = std::cos(step * 6.2831855f);
        EXPECT_FLOAT_EQ(Shown().Pos.x, expected);
        if (target)
            EXPECT_TRUE(SameVector(Shown().Dir, 0, 0, 1));
        else
            EXPECT_LT(Shown().Dir.x, 0.0f) << "turned back towards the target";
    }
    // A period of 0 does not oscillate (angle factor 0, cos 0 = 1).
    shake.TriggerShake(1, 0.0f, cVector(1, 0, 0), 1.0f, 5.0f, 5.0f, false);
    // A period of 0 gets the factor 0 and no division, so the displacement stays at its full
    // value.
    EXPECT_EQ(shake.m_AngleFactor, 0.0f);
    Step();
    EXPECT_EQ(Shown().Pos.x, 1.0f);

    // Reset mid-shake: the next step shows no displacement.
    shake.Reset();
    Step();
    EXPECT_TRUE(SameVector(Shown().Pos, 0, 0, 0));

    // Type 2: a random direction with non-negative components, normalised;
    // three zero draws stay zero.
    shake.TriggerShake(2, 1.0f, cVector(0, 0, 0), 3.0f, 5.0f, 5.0f, false);
    Step();
    // Three draws of 1.0 have length √3, so magnitude 3 gives about 1.732 on each axis; the
    // direction passed in is zero and plays no part.
    const f32 each = 3.0f / std::sqrt(3.0f);
    EXPECT_TRUE(Near(Shown().Pos, each, each, each)) << "quirk: only towards +x, +y, +z";
    CameraShake::SetRandomSource(&Zero);
    // A zero direction has no length to divide by; it must stay zero and not turn into NaN.
    Step();
    EXPECT_TRUE(SameVector(Shown().Pos, 0, 0, 0));
    CameraShake::SetRandomSource(&One);

    // Values that are not finite start nothing; negative periods count as 0.
    shake.Reset();
    // The three calls spoil one argument each, the period, the direction and the sustain, and a
    // bad value rejects the whole trigger.
    shake.TriggerShake(2, NAN, cVector(0, 1, 0), 1.0f, 1.0f, 1.0f, false);
    shake.TriggerShake(2, 1.0f, cVector(0, INFINITY, 0), 1.0f, 1.0f, 1.0f, false);
    shake.TriggerShake(2, 1.0f, cVector(0, 1, 0), 1.0f, NAN, 1.0f, false);
    EXPECT_FALSE(shake.IsActive());
    shake.TriggerShake(2, 1.0f, cVector(0, 1, 0), 1.0f, -1.0f, -2.0f, false);
    EXPECT_EQ(shake.m_SustainPeriod, 0.0f);
    EXPECT_EQ(shake.m_DecayPeriod, 0.0f);
    // With both periods at 0 the first step is already past the end.
    Step();
    EXPECT_FALSE(shake.IsActive());

    // An unknown type moves nothing.
    shake.TriggerShake(7, 1.0f, cVector(1, 0, 0), 1.0f, 5.0f, 5.0f, false);
    // The shake still runs its time, but its last displacement has to be zero so that nothing
    // carries over to the camera.
    Step();
    EXPECT_TRUE(SameVector(Shown().Pos, 0, 0, 0));
    EXPECT_TRUE(SameVector(shake.m_LastDisplacement, 0, 0, 0));
}

// A shot that supplies its own matrix has no target to move, so the target flag is set here to
// show that it changes nothing.
TEST_F(Cameras, AViewMatrixShotShakesOnlyItsPosition)
{
    TestShot shot("Fixed");
    shot.SwitchOn(4);
    shot.m_State.m_UseViewMatrix = true;
    shot.m_State.m_ViewMatrix.BuildRotateY(0.25f);
    shot.m_State.m_ViewMatrix.SetTrans(5, 0, 0);
    m_Manager->GetDirector().GetShake().TriggerShake(0, 1.0f, cVector(1, 0, 0), 2.0f, 5.0f, 5.0f, true);
    Step();
    const cMatrix& m = shot.m_State.m_ViewMatrix;
    // Half of magnitude 2 along x adds 1 to the 5 of the matrix.
    EXPECT_TRUE(SameVector(Shown().Pos, 6, 0, 0));
    EXPECT_TRUE(SameVector(Shown().Dir, m.za.x, m.za.y, m.za.z)) << "the view does not turn";
    // The displacement goes into the view that is sent and not back into the shot; otherwise it
    // would add up from step to step.
    EXPECT_TRUE(SameVector(shot.m_State.m_ViewMatrix.wa, 5, 0, 0)) << "the shot's own matrix stays";
}

// The plugin registers as a shot in Init and leaves the table only when it is destroyed, so the
// inner scope is what ends it.
TEST_F(Cameras, TheCameraPluginIsAShotNamedByItsSeedUntilItGoes)
{
    {
        PluginBaseCamera plugin;
        PluginSeedBaseCamera seed{};
        seed.mCameraName = "Cam01";
        // Only the base part of the seed is passed, so the seed must really be a camera seed for
        // the name to be found from it.
        plugin.Init(&seed.mBase);
        EXPECT_EQ(m_Manager->GetShotByName("Cam01"), static_cast<CameraShotBase*>(&plugin));
        EXPECT_FALSE(plugin.HasSimUpdate());
        EXPECT_EQ(&plugin.UpdateShotState(), &plugin.m_State);
        plugin.DeInit();
        EXPECT_EQ(m_Manager->GetNumActiveShots(), 1) << "the plugin's own DeInit keeps the shot";
    }
    EXPECT_EQ(m_Manager->GetNumActiveShots(), 0) << "it goes with the plugin";
    PluginBaseCamera unnamed;
    // Without a seed there is no name, and a shot without a name is not registered.
    unnamed.Init(nullptr);
    EXPECT_EQ(m_Manager->GetNumActiveShots(), 0);
}

} // namespace
