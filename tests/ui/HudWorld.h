// What the display's tests stand on: the classic board dealt to a game
// without a board, the display placed on its entity and the movie calls
// recorded from the scene log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/world/ManagerTenuraKyv.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/ui/GameWithoutABoard.h"
#include "tests/ui/ScreenCalls.h"
#include "ui/ModuleHud.h"
#include "ui/UIScreenManager.h"

namespace UiTest
{

class HudWorld : public EntityTest::World
{
protected:
    using H = Entities::ModuleHud;

    void SetUp() override
    {
        World::SetUp();
        ASSERT_TRUE(m_Game.started);
        ASSERT_TRUE(DealClassicBoard(Game(), m_RuleSet));
        m_Hud = BoardEntities::PlaceOne(*m_Manager, "Hud", new Entities::BlueprintModuleHud());
        ASSERT_NE(H::GetModule(), nullptr);
        Mirel::UI::UIScreenManager::m_CurrentPlayerIndex = 0;
    }
    void TearDown() override
    {
        m_Manager.reset();
        EXPECT_EQ(H::GetModule(), nullptr);
        Game().m_pRuleSet = nullptr;
        World::TearDown();
    }
    static H& Hud() { return *H::GetModule(); }
    static Tenz::cTQCGameState& Game() { return UiTest::Game(); }
    static Tenz::cTQPlayerState& Player(s32 seat) { return UiTest::Player(seat); }
    static cTQPropertyTile& Square(s32 square) { return UiTest::Square(square); }
    static void Give(s32 seat, s32 square, s32 level = 0, bool mortgaged = false)
    {
        ASSERT_TRUE(UiTest::Give(seat, square, level, mortgaged));
    }
    // The display's movie calls since the last clear (those starting with
    // start).
    std::vector<std::string> Calls(const std::string& start = "") const
    {
        return ScreenCalls(m_Log.lines, H::kScreenId, start);
    }
    bool Called(const std::string& call) const { return ScreenCalled(m_Log.lines, H::kScreenId, call); }
    bool Logged(const std::string& line) const
    {
        return std::find(m_Log.lines.begin(), m_Log.lines.end(), line) != m_Log.lines.end();
    }
    void Clear() { m_Log.lines.clear(); }

    GameWithoutABoard m_Game;
    cTenuraProfile::ClassicRuleSet m_RuleSet;
    Entities::ManagerTenuraKyv m_Kyv;
    SceneLogTest::Recorder m_Log{false};
    u32 m_Hud = Entities::kNoEntity;
};

} // namespace UiTest
