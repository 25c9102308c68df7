#include <gtest/gtest.h>

#include "entities/ManagerEntity.h"
#include "entities/ManagerGameState.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/MainLoopLogic.h"

namespace
{

// The two managers' places among the paused tick's handlers come from when
// they link: the game-state manager when it is made, the entity manager in Init.
TEST(EntityManagers, LinkToThePausedTickWhereTheirPlaceNeedsIt)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    {
        ManagerGameState state;
        EXPECT_EQ(state.IsLinked(QXS::iMsgPausedTick), 1);
        EXPECT_EQ(state.GetState(), ManagerGameState::GAMESTATE_INITIAL);
        state.LoadGame();
        EXPECT_EQ(state.GetState(), ManagerGameState::GAMESTATE_WAITING_GAMESTREAM);

        Entities::ManagerEntity entities;
        EXPECT_EQ(entities.IsLinked(QXS::iMsgPausedTick), 0);
        EXPECT_EQ(entities.Init(), eCALL_SUCCESS);
        EXPECT_EQ(entities.IsLinked(QXS::iMsgPausedTick), 1);
        EXPECT_EQ(entities.Init(), eCALL_SUCCESS); // links once
    }
    EXPECT_EQ(QXS::FindRegisteredMsg("iMsgPausedTick")->Erm, nullptr);
}

} // namespace
