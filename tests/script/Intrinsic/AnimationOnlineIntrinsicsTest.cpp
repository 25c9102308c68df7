#include <gtest/gtest.h>

#include "tests/script/Intrinsic/ActionTestWorld.h"

namespace ActionTest
{
namespace
{

class AnimationNatives : public ActionWorld
{
};

TEST_F(AnimationNatives, Table)
{
    const u32 actorId = Make("Actor", {{{KindOf::KINDOF_ANIMATE}}});
    const s32 actor = static_cast<s32>(actorId);
    const u32 stillId = Make("Still", {{{KindOf::KINDOF_ANIMATE}}});
    const s32 still = static_cast<s32>(stillId);
    // Bare exists but has no modules, while no entity is made with the id below. The rows use both
    // to cover the two ways a native can find nothing to act on.
    const s32 bare = static_cast<s32>(Make("Bare", {}));
    const s32 missing = 0x1234567;
    AnswersOf(stillId).frame = -1.0f; // no animation loaded
    AnswersOf(stillId).frames = 30.0f;
    AnswersOf(stillId).animComplete = true;
    AnswersOf(stillId).transitionComplete = true;
    // Equal to the default frame count of 30, which is what makes IsTransitionLastFrame answer 1
    // for this entity.
    AnswersOf(actorId).frame = 30.0f;
    // The setters answer 1 even when nothing receives the call, while the value getters answer 0.
    // The 9 passed in slot 1 is a marker: a getter that fails must leave it there, and one that
    // succeeds must overwrite it. Speed and scale rows depend on order: 0.5 is set, read back,
    // reset to 1 and read again. The still entity's frame of -1.0f comes back as its bits,
    // 0xBF800000.
    Run({
        {"SetAnimationState", {actor, Lit("Walk")}, 1, {}, {"Actor msg228 text Walk"}},
        {"SetAnimationState", {missing, Lit("Walk")}, 1}, // delivers nothing, still 1
        {"RestartAnimation", {actor}, 1, {}, {"Actor StartAnimationById 7 1 0"}},
        {"RestartAnimation", {bare}, 1},
        {"SetAnimSpeed", {actor, F(0.5f)}, 1, {}, {"Actor SetAnimSpeed 0.5"}},
        {"GetAnimSpeed", {actor, 9}, 1, {{1, F(0.5f)}}},
        {"ResetAnimSpeed", {actor}, 1, {}, {"Actor SetAnimSpeed 1"}},
        {"GetAnimSpeed", {actor, 9}, 1, {{1, F(1.0f)}}},
        {"GetAnimSpeed", {bare, 9}, 0, {{1, 9}}},
        {"ResetAnimSpeed", {missing}, 1},
        {"GetNumAnimFrames", {actor, 9}, 1, {{1, F(30)}}},
        {"GetCurrentAnimFrameNumber", {actor, 9}, 1, {{1, F(30)}}},
        {"GetCurrentAnimFrameNumber", {still, 9}, 1, {{1, static_cast<s32>(0xBF800000u)}}},
        {"GetCurrentAnimFrameNumber", {missing, 9}, 0, {{1, 9}}},
        {"GetAnimFPS", {actor, 9}, 1, {{1, F(59.94f)}}},
        {"GetAnimFPS", {bare, 9}, 0, {{1, 9}}},
        {"SetAnimScale", {actor, F(2)}, 1, {}, {"Actor SetScale 2"}},
        {"GetAnimScale", {actor, 9}, 1, {{1, F(2)}}},
        {"GetAnimScale", {bare, 9}, 0, {{1, 9}}},
        {"PauseAnimation", {actor}, 1, {}, {"Actor PauseAnimation"}},
        {"UnpauseAnimation", {actor}, 1, {}, {"Actor UnpauseAnimation"}},
        {"PauseAnimation", {missing}, 1},
        {"IsAnimationComplete", {actor}, 0},
        {"IsAnimationComplete", {still}, 1},
        {"IsAnimationComplete", {missing}, 0},
        {"IsTransitionComplete", {still}, 1},
        {"IsTransitionComplete", {bare}, 0},
        {"IsTransitionLastFrame", {actor}, 1}, // frame 30 of 30
        {"IsTransitionLastFrame", {still}, 0},
        {"IsTransitionLastFrame", {bare}, 0},
        {"IsCurrentAnimationNamed", {actor, Lit("Idle")}, 1},
        {"IsCurrentAnimationNamed", {actor, Lit("idle")}, 0}, // exact
        {"IsCurrentAnimationNamed", {missing, Lit("Idle")}, 0},
    });
}

class OnlineNatives : public ActionWorld
{
};

TEST_F(OnlineNatives, ConstantsTable)
{
    // The natives here are called with the same arguments 1, 2, 3 and must leave no record, so the
    // table fails if one starts to report to the world or the shell.
    std::vector<Row> rows;
    for (const auto& [name, answer] : std::vector<std::pair<const char*, s32>>{
             {"Startup", 0},
             {"IsStartupComplete", 1},
             {"IsMonitorError", 0},
             {"IsConnectError", 0},
             {"IsAccountRegistration", 0},
             {"IsDisconnected", 1},
             {"IsLoggedIn", 0},
             {"CensusSubscribe", 1},
             {"GameListSubscribe", 1},
             {"VundraConnect", 1},
             {"VundraDisconnect", 1},
             {"UiIsAuthenticated", 0},
             {"ConnectToUiSelectedGame", 1},
             {"CreateUiGame", 1},
             {"JoinGame", 1},
             {"AllPlayersReady", 0},
             {"IsGameHost", 0},
             {"UiIsGameConnected", 0},
             {"UiIsGameConnectFailed", 0},
             {"StartQuickMatch", 0},
             {"CancelMatchmaking", 0},
             {"IsMatchMaking", 0},
             {"UiIsMatchmakingSuccess", 0},
             {"UiIsMatchmakingInProgress", 0},
             {"CreateNewGame", 0},
             {"SetAsOnlineCasualGame", 1},
             {"SetAsOnlineRankedGame", 1},
             {"IsOnlineCasualGame", 1},
             {"IsOnlineRankedGame", 1},
             {"ShouldJoinInvitedGame", 0},
             {"JoinInvitedGame", 0},
             {"IsPendingEvent", 0},
         })
        rows.push_back({name, {1, 2, 3}, answer});
    // Stops the test before any call when a name is added or dropped without updating the count.
    ASSERT_EQ(rows.size(), 32u);
    Run(rows);
}

TEST_F(OnlineNatives, ShellFieldsTable)
{
    // GetEventMask adds the bit of the given type to the mask: type 3 turns 0 into 8 and leaves 8
    // as it is, and type 31 turns 1 into 0x80000001. The rows with 63 and -1 would catch a shift
    // count that wraps to 31, which would give 0x80000005 and not 5. IsOnlineGame is asked before
    // and after SetAsOnlineGame, so those rows must keep their order.
    Run({
        {"StartupAccountRegistration", {Lit("name")}, 0},
        {"IsOnlineGame", {}, 0},
        {"IsOnlineGameStarted", {}, 0},
        {"OnlineGameFound", {}, 0},
        {"GetEventMask", {0, 3}, 8},
        {"GetEventMask", {8, 3}, 8},
        {"GetEventMask", {1, 31}, static_cast<s32>(0x80000001u)},
        // Types outside 0-31 add no bit.
        {"GetEventMask", {5, 32}, 5},
        {"GetEventMask", {5, 63}, 5},
        {"GetEventMask", {5, -1}, 5},
        {"SetUiNumClients", {3}, 1},
        {"SetAsOnlineGame", {1}, 1},
        {"SetUiMultiplayerMode", {}, 1},
        {"IsOnlineGame", {}, 1},
        {"IsDisconnected", {}, 1}, // nothing connects
        {"IsLoggedIn", {}, 0},
    });
    // Reads the shell directly, since no row above gives back the client count that
    // SetUiNumClients stored.
    EXPECT_EQ(m_Shell.m_NumClients, 3);
    EXPECT_TRUE(m_Shell.m_IsOnlineGame);
}

} // namespace
} // namespace ActionTest
