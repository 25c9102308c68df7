/*
 * Checks the manager's timer table at its edges, the replacing and removing of registered scripts,
 * and the tick that SimUpdate records.
 */
#include <gtest/gtest.h>

#include "script/ScriptManager.h"

namespace
{

// Never needs to run; its address marks a timer as occupied.
void Callback(Hybrid*, s32) {}

TEST(ScriptManager, TimersOutsideTheTableAndRegistrations)
{
    ScriptManager manager;
    ASSERT_EQ(manager.Init(), eCALL_SUCCESS);
    for (ScriptManager::TimerInfo& timer : manager.m_TimerInfos)
        timer.m_fpCallback = &Callback;
    // Valid timers run from 0 to 63, so both calls must leave the whole table as it was.
    manager.StopTimer(64);
    manager.StopTimer(-1);
    for (const ScriptManager::TimerInfo& timer : manager.m_TimerInfos)
        EXPECT_EQ(timer.m_fpCallback, &Callback);
    manager.StopTimer(63);
    EXPECT_EQ(manager.GetTimer(63).m_fpCallback, nullptr);
    manager.RemoveAllTimerCallbacks();
    EXPECT_EQ(manager.GetTimer(0).m_fpCallback, nullptr);

    Hybrid first;
    Hybrid second;
    manager.RegisterScript(&first, ScriptId::GLOBAL);
    manager.RegisterScript(&second, ScriptId::GLOBAL);
    // A second registration under the same id replaces the first.
    EXPECT_EQ(manager.GetScript(ScriptId::GLOBAL), &second);
    EXPECT_EQ(manager.GetScript(ScriptId::NONE), nullptr);
    manager.UnregisterScript(ScriptId::GLOBAL);
    EXPECT_EQ(manager.GetScript(ScriptId::GLOBAL), nullptr);

    manager.SimUpdate(cTime(40u));
    EXPECT_EQ(manager.GetLastTick().m_Ticks, 40);
    EXPECT_EQ(ScriptManager::GetSingleton(), &gScriptManager);
    EXPECT_STREQ(gScriptManager.GetpModuleName(), "ScriptManager");
}

} // namespace
