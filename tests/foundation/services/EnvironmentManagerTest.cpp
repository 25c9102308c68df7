#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "foundation/services/DebugGlobals.h"
#include "foundation/services/EnvironmentManager.h"
#include "renderframework/FadeRender.h"

namespace
{

class EnvironmentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { cFadeRender::m_Singleton = cFadeRender(); }
    void TearDown() override { cFadeRender::m_Singleton = cFadeRender(); }
};

TEST_F(EnvironmentManagerTest, PublishesItselfWhileItLives)
{
    EXPECT_EQ(EnvironmentManager::GetSingleton(), nullptr);
    {
        EnvironmentManager manager;
        EXPECT_EQ(EnvironmentManager::GetSingleton(), &manager);
    }
    EXPECT_EQ(EnvironmentManager::GetSingleton(), nullptr);
}

TEST_F(EnvironmentManagerTest, RequestsNoFadeButReportsFadesOthersStart)
{
    EnvironmentManager manager;
    manager.Initialise();
    manager.FadeToBlack(0.5f);
    EXPECT_FALSE(cFadeRender::m_Singleton.mActive);
    EXPECT_FALSE(manager.IsFadeActive());
    manager.FadeFromBlack(0.5f);
    EXPECT_FALSE(manager.IsFadeActive());

    cFadeRender::m_Singleton.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, 1.0f, false, 0));
    EXPECT_TRUE(manager.IsFadeActive());
    manager.Deinitialise();
}

TEST(DebugGlobals, EverySwitchStartsFalseEvenOnDirtyMemory)
{
    alignas(Debug::DebugGlobals) unsigned char storage[sizeof(Debug::DebugGlobals)];
    std::memset(storage, 0xFF, sizeof(storage)); // the global heap does not clear blocks
    auto* globals = new (storage) Debug::DebugGlobals();
    EXPECT_EQ(Debug::DebugGlobals::GetSingleton(), globals);
    const bool switches[] = {
        globals->m_bEnableDebugSpline,         globals->m_bEnableDebugBox,
        globals->m_bEnableDebugPC4Controllers, globals->m_bEnableDebugWeapons,
        globals->m_bEnableDebugDarts,          globals->m_bEnableInvincible,
        globals->m_bDebugPCWidescreen,         globals->m_bEnableDebugLockCursor,
        globals->m_InStartupSequence,
    };
    for (bool on : switches)
    {
        EXPECT_FALSE(on);
    }
    globals->~DebugGlobals();
    EXPECT_EQ(Debug::DebugGlobals::GetSingleton(), nullptr);
}

TEST(DebugGlobals, SettersStoreButQueriesStayFalse)
{
    Debug::DebugGlobals globals;
    globals.EnableDebugSpline(true);
    globals.EnableDebugBox(true);
    globals.EnableDebugControllersPC(true);
    globals.EnableDebugInvincible(true);
    globals.SetDebugPCWidescreen(true);
    globals.EnableDebugLockCursorPC(true);
    EXPECT_TRUE(globals.m_bEnableDebugSpline);
    EXPECT_TRUE(globals.m_bEnableDebugBox);
    EXPECT_TRUE(globals.m_bEnableDebugPC4Controllers);
    EXPECT_TRUE(globals.m_bEnableInvincible);
    EXPECT_TRUE(globals.m_bDebugPCWidescreen);
    EXPECT_TRUE(globals.m_bEnableDebugLockCursor);
    EXPECT_FALSE(globals.IsDebugSplineEnabled());
    EXPECT_FALSE(globals.IsDebugControllersPCEnabled());
    EXPECT_FALSE(globals.IsDebugPCWidescreen());

    globals.SetDefaults();
    EXPECT_FALSE(globals.m_bEnableInvincible);
    EXPECT_FALSE(globals.m_bDebugPCWidescreen);
    EXPECT_FALSE(globals.m_bEnableDebugLockCursor);
}

} // namespace
