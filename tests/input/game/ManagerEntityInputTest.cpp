/*
 * Feeds controller records to a fresh entity input layer and checks the messages it sends, in
 * order. A test switches a player on with Enable, registers the receiver entity for message ids,
 * sets a record and calls Views, whose Render passes turn the record into deliveries. These land
 * in m_Delivered, not in the entity, which serves only as a target id. The layer compares each
 * record with the one it kept from before, so the order of records and views is part of each case.
 * The accessor tests need no views at all.
 */
#include <cmath>
#include <limits>

#include "foundation/services/RandomNumberManager.h"
#include "shadercore/RenderRegionManager.h"
#include "tests/input/game/InputGameSupport.h"

namespace InputGameTest
{
namespace
{

constexpr s32 kLinked = 200; // a message id the tests link to an action
constexpr u32 kA = 16;       // record slot of button 8 (A)

using Entities::InputType::INPUT_GESTURE_FLICK;
using Entities::InputType::INPUT_NONE;
using Entities::InputType::INPUT_PAUSEGAME;
using Entities::InputType::INPUT_TURN_LEFT;

class EntityInput : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        Record();
        // The listener's id set is empty because these tests register with the layer directly
        // through Register, without an input module.
        m_Entity = Listener("receiver", {});
        // The link is stored in the layer, so it has to be made again for each new layer whose
        // test expects kLinked.
        m_Layer->LinkMessage(INPUT_TURN_LEFT, static_cast<KilnorMessage::KilnorMessage>(kLinked));
    }
    void Register(std::initializer_list<s32> ids, PlayerNum p = PLAYER_1)
    {
        for (s32 id : ids)
            m_Layer->RegisterEntity(id, EntityOf(m_Entity), p);
    }
    u32 m_Entity = 0;
};

// Button 8 (A) mapped to an action, pressed, held and released over views.
TEST_F(EntityInput, ButtonActionsBecomeEvents)
{
    struct Case
    {
        const char* what;
        s32 type;
        bool disablePause;
        std::vector<Delivered> press, hold, release;
    };
    const std::vector<Case> cases = {
        {"none sends nothing", INPUT_NONE, false, {}, {}, {}},
        {"a linked action: start, continue, stop",
         INPUT_TURN_LEFT,
         false,
         {{0, kLinked, EVENTSTATE_START, 0}},
         {{0, kLinked, EVENTSTATE_CONTINUE, 0}},
         {{0, kLinked, EVENTSTATE_STOP, 0}}},
        {"pause on its press only", INPUT_PAUSEGAME, false, {{0, 100, EVENTSTATE_START, 0}}, {}, {}},
        {"pause disabled", INPUT_PAUSEGAME, true, {}, {}, {}},
        {"a flick, then gesture 2's start",
         INPUT_GESTURE_FLICK,
         false,
         {{0, 101, EVENTSTATE_START, 0}, {0, kLinked, EVENTSTATE_START, 0}},
         {{0, 101, EVENTSTATE_CONTINUE, 0}, {0, kLinked, EVENTSTATE_START, 0}},
         {{0, 101, EVENTSTATE_STOP, 0}, {0, kLinked, EVENTSTATE_START, 0}}},
        {"an action outside 0-24 reads as none", 77, false, {}, {}, {}},
    };
    Enable(PLAYER_1);
    Register({kLinked, 100, 101});
    // Gesture 2 keeps this action through all cases, but it is sent only when the button's action
    // is INPUT_GESTURE_FLICK. Then each frame carries two messages: 101 follows the button's
    // state, and kLinked reports a start every time.
    m_Layer->SetRemapData(PLAYER_1, REMAP_GESTURE2, INPUT_TURN_LEFT);
    // The case is copied because the expected lists leave entity at 0 and the receiver's id, known
    // only at run time, is filled in here.
    for (Case c : cases)
    {
        for (auto* list : {&c.press, &c.hold, &c.release})
            for (Delivered& d : *list)
                d.entity = m_Entity;
        // Set for every case, so that one case's disabled pause does not reach the next.
        m_Layer->SetDisablePause(c.disablePause);
        m_Layer->SetRemapData(PLAYER_1, static_cast<RemapEnumInputType>(8),
                              static_cast<InputType::InputType>(c.type));
        // Press has the value and the on edge, hold the value without an edge, release a zero
        // value with the off edge. These give start, continue and stop.
        const std::vector<Slot> frames[] = {{{kA, 1, true}}, {{kA, 1}}, {{kA, 0, false, true}}};
        const std::vector<Delivered>* expected[] = {&c.press, &c.hold, &c.release};
        for (u32 f = 0; f < 3; ++f)
        {
            ControllerState state;
            for (const Slot& s : frames[f])
                state.mState[s.slot] = s.value, state.mChangedOn[s.slot] = s.on,
                state.mChangedOff[s.slot] = s.off;
            m_Input->SetControllerState(0, state);
            m_Delivered.m_Log.clear();
            Views();
            EXPECT_EQ(m_Delivered.m_Log, *expected[f]) << c.what << ", frame " << f;
        }
    }
}

// quirk: a press is started again by every view before the next step.
TEST_F(EntityInput, EveryViewReportsThePressAgain)
{
    Enable(PLAYER_1);
    Register({kLinked});
    m_Layer->SetRemapData(PLAYER_1, static_cast<RemapEnumInputType>(8), INPUT_TURN_LEFT);
    Feed(0, {{kA, 1, true}});
    Views(2);
    EXPECT_EQ(m_Delivered.m_Log, (std::vector<Delivered>{{m_Entity, kLinked, EVENTSTATE_START, 0},
                                                         {m_Entity, kLinked, EVENTSTATE_START, 0}}));
}

TEST_F(EntityInput, WithoutDeliveryOrWhileDisconnectedOnlyTheRightRecordsAdvance)
{
    // Enable has not been called yet, so canMessage is still false for the first view.
    Register({kLinked, 96, 97});
    m_Layer->SetRemapData(PLAYER_1, static_cast<RemapEnumInputType>(8), INPUT_TURN_LEFT);
    m_Layer->SetRemapData(PLAYER_1, REMAP_USEPOINTER, true);
    // canMessage false: nothing is sent, the previous record still advances.
    Feed(0, {{kA, 1, true}, {2, 40}});
    Views();
    EXPECT_TRUE(m_Delivered.m_Log.empty());
    EXPECT_EQ(m_Layer->GetOldControllerState(0).mState[2], 40);
    EXPECT_EQ(m_Layer->GetInputCounter(), 1u);
    // quirk: while a controller is disconnected nothing flows and the records stay.
    Enable(PLAYER_1, true, true);
    m_Layer->SetAnyControllerDisconnected(true);
    Feed(0, {{kA, 1, true}, {2, 80}});
    // Three views pass, yet the counter stays at 1 and the kept pointer value at 40, although the
    // record now says 80.
    Views(3);
    EXPECT_TRUE(m_Delivered.m_Log.empty());
    EXPECT_EQ(m_Layer->GetOldControllerState(0).mState[2], 40);
    EXPECT_EQ(m_Layer->GetInputCounter(), 1u);
    m_Layer->SetAnyControllerDisconnected(false);
    Views();
    // The ids were registered as kLinked, 96, 97 but arrive as pointer, analog, then button: the
    // order is that of the layer's processing, not of registration.
    EXPECT_EQ(m_Delivered.Ids(), (std::vector<s32>{97, 96, kLinked}));
}

TEST_F(EntityInput, RegistrationsAreKeptOncePerPlayer)
{
    const u32 other = Listener("other", {});
    // The same id, entity and player given twice is kept once.
    Register({97, 97});
    // 255 stands for all players and expands to four entries, 0 to 3. The calls with 4 and -1 add
    // nothing.
    m_Layer->RegisterEntity(97, EntityOf(other), static_cast<PlayerNum>(255));
    m_Layer->RegisterEntity(97, EntityOf(other), static_cast<PlayerNum>(4));
    m_Layer->RegisterEntity(97, EntityOf(other), static_cast<PlayerNum>(-1));
    using R = ManagerEntityInput::Registration;
    EXPECT_EQ(
        m_Layer->GetRegistrations(),
        (std::vector<R>{{97, m_Entity, 0}, {97, other, 0}, {97, other, 1}, {97, other, 2}, {97, other, 3}}));
    m_Layer->UnRegisterEntity(97, EntityOf(other), static_cast<PlayerNum>(255));
    EXPECT_EQ(m_Layer->GetRegistrations(), (std::vector<R>{{97, m_Entity, 0}}));
    m_Layer->UnRegisterAllEntities();
    EXPECT_TRUE(m_Layer->GetRegistrations().empty());
}

TEST_F(EntityInput, RemapAccessorsHoldTheirRanges)
{
    const PlayerNum p = PLAYER_2;
    struct Smoothing
    {
        u32 in, stored;
    };
    // Smoothing is held to 1-64: 0 is raised to 1 and 100 lowered to 64. The call still reports
    // success.
    for (const Smoothing s : {Smoothing{0, 1}, Smoothing{3, 3}, Smoothing{100, 64}})
    {
        EXPECT_TRUE(m_Layer->SetRemapData(p, REMAP_ACCELEROMETERSMOOTHING, s.in));
        EXPECT_EQ(m_Layer->GetRemapTable(p)->accelerometerSmoothing, s.stored) << s.in;
    }
    struct Threshold
    {
        f32 in, stored;
    };
    // Thresholds are held to 0-1, so -1 gives 0 and 2 gives 1. NaN fails every comparison and
    // needs its own outcome, 0.
    for (const Threshold t : {Threshold{-1, 0}, Threshold{0.25f, 0.25f}, Threshold{2, 1},
                              Threshold{std::numeric_limits<f32>::quiet_NaN(), 0}})
    {
        EXPECT_TRUE(m_Layer->SetRemapData(p, static_cast<RemapEnumFP32>(2), t.in));
        EXPECT_EQ(m_Layer->GetRemapTable(p)->gestureThreshold[2], t.stored);
        EXPECT_EQ(m_Layer->GetOrigGestureThreshold(2), t.stored) << "kept manager-wide";
    }
    // quirk: the gesture 2-4 switches read false even when set.
    for (s32 k = REMAP_CANUSEMAINTRIGGER; k <= REMAP_USEGESTURE4; ++k)
    {
        const RemapEnumBool key = static_cast<RemapEnumBool>(k);
        EXPECT_TRUE(m_Layer->SetRemapData(p, key, true));
        EXPECT_EQ(m_Layer->GetRemapData(p, key), k <= REMAP_USEGESTURE1) << k;
    }
    // Actions: 13-15 read none, gestures 3 and 4 are not set, an action out of range is none.
    m_Layer->SetRemapData(p, static_cast<RemapEnumInputType>(13), INPUT_TURN_LEFT);
    // The value does reach the table; it is the accessor that reports entry 13 as none.
    EXPECT_EQ(m_Layer->GetRemapTable(p)->button[13], INPUT_TURN_LEFT);
    EXPECT_EQ(m_Layer->GetRemapDataInputType(p, static_cast<RemapEnumInputType>(13)), INPUT_NONE);
    EXPECT_FALSE(m_Layer->SetRemapData(p, REMAP_GESTURE3, INPUT_TURN_LEFT));
    m_Layer->SetRemapData(p, REMAP_GESTURE1, static_cast<InputType::InputType>(-3));
    EXPECT_EQ(m_Layer->GetRemapDataInputType(p, REMAP_GESTURE1), INPUT_NONE);
    // Players outside 0-3 are refused.
    for (const s32 bad : {-1, 4, 6, 255})
    {
        const PlayerNum q = static_cast<PlayerNum>(bad);
        EXPECT_FALSE(m_Layer->SetRemapData(q, REMAP_CANMESSAGE, true)) << bad;
        EXPECT_FALSE(m_Layer->GetRemapData(q, REMAP_CANMESSAGE)) << bad;
        EXPECT_FALSE(m_Layer->SetRemapData(q, REMAP_ACCELEROMETERSMOOTHING, 3u)) << bad;
        EXPECT_EQ(m_Layer->GetRemapDataInputType(q, REMAP_GESTURE1), INPUT_NONE) << bad;
    }
}

TEST_F(EntityInput, TheMainTriggerSwitchTellsThePlayersEntities)
{
    Register({254, 255}, PLAYER_3);
    Register({254, 255}, PLAYER_1);
    // The messages go out from SetRemapData itself, with no view and without canMessage: 254 for
    // on, 255 for off. PLAYER_1's registrations stay silent. Neither message has event data, hence
    // the unknown state and player -1.
    m_Layer->SetRemapData(PLAYER_3, REMAP_CANUSEMAINTRIGGER, true);
    m_Layer->SetRemapData(PLAYER_3, REMAP_CANUSEMAINTRIGGER, false);
    EXPECT_EQ(m_Delivered.m_Log, (std::vector<Delivered>{{m_Entity, 254, EVENTSTATE_UNKNOWN, -1},
                                                         {m_Entity, 255, EVENTSTATE_UNKNOWN, -1}}));
}

TEST_F(EntityInput, AnalogChangesComeFromThePointerSlots)
{
    Enable(PLAYER_1, false, true);
    Register({96});
    struct Case
    {
        const char* what;
        std::vector<Slot> record;
        bool xChanged, yChanged;
    };
    // quirk: xChanged and yChanged compare slots 2 and 3, not the stick's 0 and 1.
    const Case cases[] = {
        {"the stick moves", {{0, 0.9f}, {1, -0.9f}}, false, false},
        {"the pointer moves past 0.05", {{2, 0.06f}, {3, 0.0f}}, true, false},
        {"then only y", {{2, 0.06f}, {3, -1.0f}}, false, true},
    };
    // The cases build on each other, as each record is compared with the one before. Slot 2 going
    // from 0 to 0.06 passes the 0.05 limit; in the last case it stays at 0.06 and only slot 3
    // changes, from 0 to -1.
    for (const Case& c : cases)
    {
        ControllerState state;
        for (const Slot& s : c.record)
            state.mState[s.slot] = s.value;
        m_Input->SetControllerState(0, state);
        m_Delivered.m_Analog.clear();
        Views();
        ASSERT_EQ(m_Delivered.m_Analog.size(), 1u) << c.what;
        // The position still comes from the stick's slot 0, even though the changed flags do not.
        EXPECT_EQ(m_Delivered.m_Analog[0].xd, state.mState[0]) << c.what;
        EXPECT_EQ(m_Delivered.m_Analog[0].xChanged, c.xChanged) << c.what;
        EXPECT_EQ(m_Delivered.m_Analog[0].yChanged, c.yChanged) << c.what;
        EXPECT_EQ(m_Delivered.m_Analog[0].mEventData.state, EVENTSTATE_UNKNOWN) << "continuous: state 0";
    }
    // The last record had no stick values, so both axes read 0; controller 9 does not exist and
    // reads 0 as well.
    EXPECT_EQ(m_Layer->GetAnalogX(0), 0.0f);
    EXPECT_EQ(m_Layer->GetAnalogY(0), 0.0f);
    EXPECT_EQ(m_Layer->GetAnalogX(9), 0.0f);
}

// quirk: one running sum for every player, never cleared.
TEST_F(EntityInput, AccelerationSumsAreSharedByThePlayers)
{
    Enable(PLAYER_1);
    Enable(PLAYER_2);
    m_Layer->SetRemapData(PLAYER_1, REMAP_USEACCELEROMETER1, true);
    m_Layer->SetRemapData(PLAYER_2, REMAP_USEACCELEROMETER1, true);
    Register({98}, PLAYER_1);
    Register({98}, PLAYER_2);
    Feed(0, {{24, 1.0f}});
    Feed(1, {{25, 1.0f}});
    Views();
    // Player 1 adds (1, 0, 0) and reads it back unchanged. Player 2 adds (0, 1, 0) to the same
    // sum, making (1, 1, 0), which normalised is (0.7071, 0.7071, 0).
    const f32 h = std::sqrt(0.5f);
    EXPECT_EQ(m_Layer->GetAccelerator1(0), cVector(1, 0, 0));
    EXPECT_NEAR(m_Layer->GetAccelerator1(1).x, h, 1e-6f);
    EXPECT_NEAR(m_Layer->GetAccelerator1(1).y, h, 1e-6f);
    // A zero sum stays zero.
    EXPECT_EQ(m_Layer->GetAccelerator2(0), cVector(0, 0, 0));
    ASSERT_EQ(m_Delivered.m_Accel.size(), 2u);
    EXPECT_EQ(m_Delivered.m_Accel[1].mEventData.playerIndex, PLAYER_2);
}

// The pointer's bits seed the presentation stream: a zero pointer leaves it
// alone, and the same pointers over the same views give the same state.
TEST_F(EntityInput, PointerMessagesReseedTheNonCriticalStream)
{
    Enable(PLAYER_1, true);
    Register({97});
    Feed(0, {{2, 0.0f}, {3, 0.0f}});
    const s32 start = m_Random->m_NonCriticalRand.GetSeed();
    Views();
    EXPECT_EQ(m_Random->m_NonCriticalRand.GetSeed(), start);
    EXPECT_EQ(m_Delivered.Ids(), (std::vector<s32>{97}));

    auto run = [&](ManagerEntityInput& layer)
    {
        // Both runs start from the same seed, so any difference in the end state would come from
        // the layer.
        m_Random->SetNonCriticalSeed(start);
        for (const f32 x : {3.0f, 4.5f, -2.0f})
        {
            Feed(0, {{2, x}, {3, 1.0f}});
            layer.Render(m_View, KESTRA::Clocks::GetActiveGameClock());
        }
        return m_Random->m_NonCriticalRand.GetSeed();
    };
    const s32 first = run(*m_Layer);
    const u32 firstSum = m_Layer->GetRandomSeed();
    // The old layer is destroyed before the new one is built, so the two are not alive together.
    // The new one has no switches or registrations, which is why both are set again.
    m_Layer.reset();
    m_Layer = std::make_unique<TestEntityInput>();
    Enable(PLAYER_1, true);
    Register({97});
    // Without this check the equality below would also hold if the pointer never touched the
    // stream.
    EXPECT_NE(first, start);
    EXPECT_EQ(run(*m_Layer), first);
    EXPECT_EQ(m_Layer->GetRandomSeed(), firstSum);
}

// The aim through a hand-built view cone: top-left (0, 0, -1), top-right
// (-1, 0, 0), bottom-left (0, -1, 0) on a 640 x 480 region.
TEST_F(EntityInput, TheAimVectorIsMirroredAcrossTheRegion)
{
    EXPECT_EQ(m_Layer->GetAimVectorFrom2DPointer(0, 0), cVector(0, 0, 0)) << "no region";
    const long region = RenderRegionManager::Create("aim", 0, 0, 640, 448, 0x36, -1, 7, 48, 640, 480);
    ASSERT_NE(region, RenderRegionManager::INVALID_RENDERREGION_HANDLE);
    RenderRegionManager::SetActiveRenderRegion(region);
    // Each corner is the cross product of two neighbouring normals: top x left = (0, 0, -1), right
    // x top = (-1, 0, 0), left x bottom = (0, -1, 0).
    m_View.mCam.mLeft.normal = cVector(1, 0, 0);
    m_View.mCam.mTop.normal = cVector(0, 1, 0);
    m_View.mCam.mRight.normal = cVector(0, 0, 1);
    m_View.mCam.mBottom.normal = cVector(0, 0, 1);
    // The layer learns the view through Render, so the planes must be set before this call and the
    // aim asked for after it.
    Views();
    const f32 h = std::sqrt(0.5f);
    struct Case
    {
        f32 x, y;
        cVector aim;
    };
    // x runs backwards: 640 gives the top-left corner and 0 the top-right. At 320 the aim is
    // halfway, (-0.5, 0, -0.5), normalised to (-h, 0, -h).
    for (const Case& c : {Case{640, 0, cVector(0, 0, -1)}, Case{0, 0, cVector(-1, 0, 0)},
                          Case{640, 480, cVector(0, -1, 0)}, Case{320, 0, cVector(-h, 0, -h)}})
    {
        const cVector aim = m_Layer->GetAimVectorFrom2DPointer(c.x, c.y);
        EXPECT_NEAR(aim.x, c.aim.x, 1e-6f) << c.x << "," << c.y;
        EXPECT_NEAR(aim.y, c.aim.y, 1e-6f) << c.x << "," << c.y;
        EXPECT_NEAR(aim.z, c.aim.z, 1e-6f) << c.x << "," << c.y;
    }
    // The active region is global; left set, it would break the "no region" check on a repeated
    // run.
    RenderRegionManager::active_RenderRegion = RenderRegionManager::INVALID_RENDERREGION_HANDLE;
}

} // namespace
} // namespace InputGameTest
