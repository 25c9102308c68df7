/*
 * Checks two small services that publish themselves as singletons while they live: the environment
 * manager and the set of debug switches. The manager reaches the screen fade through a pair of
 * function pointers, which the fixture points at recorders here. The debug tests work directly on
 * the fields, to tell what is stored from what the queries answer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "foundation/services/DebugGlobals.h"
#include "foundation/services/EnvironmentManager.h"

namespace
{

// The full-screen fade as start-up installs it, recorded.
int g_FadeRequests = 0;
// Plain function pointers carry no state of their own, so the recorders keep theirs in globals,
// which SetUp has to clear before each test.
bool g_FadeActive = false;

void RecordFadeRequest(bool, float, u32)
{
    ++g_FadeRequests;
}

bool FadeActive()
{
    return g_FadeActive;
}

class EnvironmentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_FadeRequests = 0;
        g_FadeActive = false;
        m_Fade.mpRequest = &RecordFadeRequest;
        m_Fade.mpIsActive = &FadeActive;
    }

    EnvironmentFade m_Fade;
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
    // With no function pointers installed the manager has nothing to ask, so it answers false even
    // while this flag is set.
    g_FadeActive = true;
    EXPECT_FALSE(manager.IsFadeActive()) << "no fade module installed";

    manager.SetFade(m_Fade);
    g_FadeActive = false;
    manager.FadeToBlack(0.5f);
    manager.FadeFromBlack(0.5f);
    EXPECT_EQ(g_FadeRequests, 0);
    EXPECT_FALSE(manager.IsFadeActive());

    // The flag is changed behind the manager's back. A true answer shows that the state is asked
    // for at the time of the call, not remembered from the manager's own fades.
    g_FadeActive = true; // a fade someone else started
    EXPECT_TRUE(manager.IsFadeActive());
    manager.Deinitialise();
}

TEST(DebugGlobals, EverySwitchStartsFalseEvenOnDirtyMemory)
{
    // A constructor that left out a switch would leave its 0xFF byte standing, which fresh zeroed
    // memory would hide.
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
    // Placement new has no matching delete, so the destructor is called by hand; it also withdraws
    // the singleton pointer, which would otherwise outlive this local buffer.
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

    // The three switches checked below were all set above, so they are false only if this call
    // clears them.
    globals.SetDefaults();
    EXPECT_FALSE(globals.m_bEnableInvincible);
    EXPECT_FALSE(globals.m_bDebugPCWidescreen);
    EXPECT_FALSE(globals.m_bEnableDebugLockCursor);
}

} // namespace
