/*
 * Checks how the achievement manager queues unlocks and remembers them by controller. The fixture
 * hands it a fixed table of players, calls Init and only then adds the controllers, an order that
 * matters because Init forgets controllers added earlier. TriggerAchievement takes a player id,
 * filters it and fills a queue that Update drains, while IsUnlocked is asked by controller index.
 */
#include <gtest/gtest.h>

#include "rules/state/TQAchievementManager.h"

namespace
{

using Tenz::cTQAchievementManager;

// Players 0 and 1 are local people on controllers 2 and 0; player 2 a
// computer; player 3 a remote person on controller 1.
struct Players final : Tenz::iTQAchievementPlayers
{
    bool IsHumanPlayer(s32 id) const override { return id != 2; }
    bool IsLocalPlayer(s32 id) const override { return id != 3; }
    s32 GetControllerIndexFromPlayerIndex(s32 id) const override
    {
        const s32 controllers[4] = {2, 0, 3, 1};
        return id >= 0 && id < 4 ? controllers[id] : -1;
    }
};

class Achievements : public ::testing::Test
{
protected:
    Players players;
    cTQAchievementManager manager;
    void SetUp() override
    {
        manager.SetPlayers(&players);
        manager.Init();
        for (s32 c = 0; c < 4; ++c)
            manager.AddPlayer(c);
    }
};

TEST_F(Achievements, OnceAPersonAndControllerEvenAfterTheQueueEmpties)
{
    manager.TriggerAchievement(0, 12, false);
    ASSERT_EQ(manager.GetNumWaitingUnlocks(), 1);
    EXPECT_EQ(manager.GetWaitingUnlock(0).gamerIndex, 2);
    EXPECT_EQ(manager.GetWaitingUnlock(0).achievement, 12u);
    manager.Update();
    EXPECT_EQ(manager.GetNumWaitingUnlocks(), 0);
    manager.TriggerAchievement(0, 12, false);
    EXPECT_EQ(manager.GetNumWaitingUnlocks(), 0);
    // The unlock is remembered for controller 2 apart from the queue, so draining the queue does
    // not make it awardable again.
    EXPECT_TRUE(manager.IsUnlocked(2, 12));
    // Locked to the passport holder: player 0's controller.
    manager.TriggerAchievement(1, 13, true);
    EXPECT_TRUE(manager.IsUnlocked(2, 13));
    EXPECT_FALSE(manager.IsUnlocked(0, 13));
}

TEST_F(Achievements, IgnoredTriggers)
{
    const struct
    {
        s32 player;
        u32 id;
        const char* why;
    } cases[] = {
        {2, 5, "a computer"}, {3, 5, "a remote person"}, {4, 5, "player id 4"}, {-1, 5, "a negative id"},
        {0, 0, "id 0"},       {0, 41, "id 41"},
    };
    for (const auto& c : cases)
    {
        manager.TriggerAchievement(c.player, c.id, false);
        EXPECT_EQ(manager.GetNumWaitingUnlocks(), 0) << c.why;
    }
    // Init drops the controllers added in SetUp, so a trigger that is valid in itself is now
    // ignored.
    manager.Init();
    manager.TriggerAchievement(0, 5, false);
    EXPECT_EQ(manager.GetNumWaitingUnlocks(), 0) << "a controller not added";
    EXPECT_FALSE(manager.IsPlayerInitialised(2));
}

TEST_F(Achievements, TheQueueTakesFourAndTheFifthStaysAwardable)
{
    for (u32 id = 1; id <= 5; ++id)
        manager.TriggerAchievement(1, id, false);
    // quirk: five entries, four accepted.
    EXPECT_EQ(manager.GetNumWaitingUnlocks(), 4);
    EXPECT_FALSE(manager.IsUnlocked(0, 5));
    // Update makes room. Id 5 was turned away without being marked as unlocked, so the same
    // trigger is accepted now.
    manager.Update();
    manager.TriggerAchievement(1, 5, false);
    EXPECT_EQ(manager.GetNumWaitingUnlocks(), 1);
    EXPECT_TRUE(manager.IsUnlocked(0, 5));
    EXPECT_TRUE(manager.IsUnlocked(0, 40) == false);
}

} // namespace
