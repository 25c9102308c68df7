// The follow locomotor on the stepped clock: the distance band, the limits,
// the jump, and the steps that must move nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "entities/modules/ModuleEvents.h"
#include "foundation/core/Trace.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleLocomotorFollow.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace Entities;

class FollowLocomotor : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        Trace::SetChannels(Trace::kEntities);
        Trace::SetSink([](Trace::Channel, const char* text, void* context)
                       { static_cast<std::vector<std::string>*>(context)->emplace_back(text); },
                       &m_Lines);
    }
    BlueprintModuleLocomotorFollow* Blueprint()
    {
        auto* b = static_cast<BlueprintModuleLocomotorFollow*>(BlueprintModuleLocomotorFollow::Construct());
        b->m_InitialActivated = true;
        b->m_FollowEntity = ELFHASH::BuildHash("Leader");
        return b;
    }
    // The leader at x = 10 and a follower at the origin; one step records the
    // follower's first frame.
    ModuleLocomotorFollow& Pair(BlueprintModuleLocomotorFollow* b)
    {
        AddBlueprint("PrintLeader", {});
        Create("PrintLeader", "Leader", cVector(10, 0, 0));
        AddBlueprint("PrintFollower", {b});
        m_Follower = Create("PrintFollower", "Follower", cVector(0, 0, 0));
        auto& follow = *ModuleOf<ModuleLocomotorFollow>(m_Follower, KindOf::KINDOF_LOCOMOTORFOLLOW);
        Step();
        return follow;
    }
    f32 X() { return EntityOf(m_Follower).GetPosition().x; }

    u32 m_Follower = 0;
    std::vector<std::string> m_Lines;
};

// Exactly at the follow distance or the minimum distance: no correction.
TEST_F(FollowLocomotor, ExactlyAtEitherDistanceNothingIsCorrected)
{
    const struct
    {
        f32 min, follow;
    } cases[] = {{2.0f, 10.0f}, {10.0f, 20.0f}, {10.0f, 10.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.min);
        TearDown();
        SetUp();
        auto* b = Blueprint();
        b->m_MinDistance = c.min;
        b->m_FollowDistance = c.follow;
        Pair(b);
        Step();
        EXPECT_EQ(X(), 0.0f);
    }
}

// Beyond the follow distance the follower closes in, bounded by the
// acceleration and the maximum speed; a maximum speed of 0 lifts both speed
// limits; closer than the minimum it backs off.
TEST_F(FollowLocomotor, TheLimitsBoundEachStepAndZeroMaximumLiftsThem)
{
    const struct
    {
        f32 minDistance, acceleration, minSpeed, maxSpeed, x;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 10.0f, 0.4f},     // the maximum speed: 10 units/s over 40 ms
        {0.0f, 5.0f, 0.0f, 100.0f, 0.2f},    // the acceleration: 5 per second over 40 ms
        {0.0f, 0.0f, 1000.0f, 0.0f, 10.0f},  // no limits: the whole way
        {12.0f, 0.0f, 0.0f, 0.0f, -2.0f},    // backs off to the minimum distance
        {0.0f, 0.0f, 500.0f, 1000.0f, 20.0f} // the minimum speed overshoots
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        TearDown();
        SetUp();
        auto* b = Blueprint();
        b->m_MinDistance = c.minDistance;
        b->m_Acceleration = c.acceleration;
        b->m_FollowMinSpeed = c.minSpeed;
        b->m_FollowMaxSpeed = c.maxSpeed;
        Pair(b);
        Step();
        EXPECT_NEAR(X(), c.x, 1e-5f);
    }
}

TEST_F(FollowLocomotor, TheJumpActsOnceThenTheFollowerFollows)
{
    auto* b = Blueprint();
    b->m_FollowOffset = cVector(0, 0, 3);
    b->m_JumpToFollowPosition = true;
    ModuleLocomotorFollow& follow = Pair(b);
    EXPECT_TRUE(follow.m_JumpToFollowPosition) << "no frame recorded yet: nothing happens";
    Step();
    EXPECT_FALSE(follow.m_JumpToFollowPosition);
    EXPECT_EQ(EntityOf(m_Follower).GetPosition(), cVector(10, 0, 3, 1));
    Step();
    const cVector at = EntityOf(m_Follower).GetPosition();
    EXPECT_NE(at, cVector(10, 0, 3, 1)) << "the jump's speed carries on, bounded";
    EXPECT_LE(std::fabs(at.x - 10.0f), 0.4f + 1e-5f);
}

// No time since the last frame, a clock that went back and a follower on its
// target (a zero direction) move nothing and stay finite.
TEST_F(FollowLocomotor, NoTimeAndZeroDirectionsMoveNothing)
{
    auto* b = Blueprint();
    b->m_FollowOffset = cVector(-10, 0, 0);
    b->m_MinDistance = 5.0f;
    b->m_Acceleration = 0.0f;
    b->m_FollowMaxSpeed = 0.0f;
    ModuleLocomotorFollow& follow = Pair(b);
    follow.SetPosition(cVector(1, 0, 0));
    follow.DoUpdateLocomotor(follow.m_PreviousFrame);
    EXPECT_EQ(follow.GetPosition().x, 1.0f) << "dt 0";
    follow.DoUpdateLocomotor(cTime(follow.m_PreviousFrame.m_Ticks - 40));
    EXPECT_EQ(follow.GetPosition().x, 1.0f) << "dt < 0";
    follow.SetPosition(cVector(0, 0, 0));
    Step();
    const cVector at = EntityOf(m_Follower).GetPosition();
    EXPECT_EQ(at, cVector(0, 0, 0, 1));
    EXPECT_TRUE(follow.IsAtRest());
}

TEST_F(FollowLocomotor, BadBlueprintValuesAreHeldWithALine)
{
    auto* b = Blueprint();
    b->m_MinDistance = -3.0f;
    b->m_FollowMaxSpeed = std::numeric_limits<f32>::quiet_NaN();
    b->m_Acceleration = std::numeric_limits<f32>::infinity();
    ModuleLocomotorFollow& follow = Pair(b);
    EXPECT_EQ(follow.m_MinDistance, 0.0f);
    EXPECT_EQ(follow.m_FollowMaxSpeed, 10.0f);
    EXPECT_EQ(follow.m_Acceleration, 1.0f);
    EXPECT_EQ(m_Lines.size(), 3u);
    // A follower of itself or of nothing stays.
    follow.m_FollowEntity = m_Follower;
    Step();
    follow.m_FollowEntity = 12345;
    Step();
    EXPECT_EQ(X(), 0.0f);
}

// A script's settings are held as the blueprint's are: a negative minimum
// speed would turn each slow step round, away from the target, and a negative
// at-rest speed would leave the follower never at rest.
TEST_F(FollowLocomotor, BadScriptValuesAreHeldAsTheBlueprintsAre)
{
    auto* b = Blueprint();
    b->m_Acceleration = 0.0f;
    b->m_FollowMaxSpeed = 1000.0f;
    ModuleLocomotorFollow& follow = Pair(b);
    const s32 set = Hash("ModuleLocomotorFollowSet");
    ASSERT_TRUE(follow.SetKilnishModuleData(set, 5, FloatBits(-500.0f)));
    ASSERT_TRUE(follow.SetKilnishModuleData(set, 9, FloatBits(-1.0f)));
    Step();
    EXPECT_NEAR(X(), 10.0f, 1e-5f) << "the whole way to the leader, not 20 units away from it";
    EXPECT_EQ(follow.m_FollowMinSpeed, 0.0f);
    EXPECT_EQ(follow.m_AtRestMaxSpeed, 0.0f);
    EXPECT_EQ(m_Lines.size(), 2u);
    Step();
    EXPECT_TRUE(follow.IsAtRest());
}

// A follower with no leader does not move, and is at rest whatever at-rest
// speed a script wrote.
TEST_F(FollowLocomotor, AFollowerWithNoLeaderHoldsAScriptsAtRestSpeedToo)
{
    auto* b = Blueprint();
    b->m_FollowEntity = ELFHASH::BuildHash("Nobody");
    AddBlueprint("PrintFollower", {b});
    m_Follower = Create("PrintFollower", "Follower", cVector(0, 0, 0));
    auto& follow = *ModuleOf<ModuleLocomotorFollow>(m_Follower, KindOf::KINDOF_LOCOMOTORFOLLOW);
    ASSERT_TRUE(follow.SetKilnishModuleData(Hash("ModuleLocomotorFollowSet"), 9, FloatBits(-1.0f)));
    Step();
    EXPECT_TRUE(follow.IsAtRest());
}

} // namespace
