// A game of a person (seat 0) and three computers on the game shell, without a
// board: the game state and its players, no clients in play. For the screens'
// tests; one at a time.
#pragma once

#include "game/Tenura.h"
#include "game/TenuraSession.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TenuraProfileManager.h"
#include "ui/UIScreenManager.h"

namespace UiTest
{

// A game of a person (seat 0) and three computers, without a board.
class GameWithoutABoard final : public iTenuraWorld
{
public:
    GameWithoutABoard()
    {
        Tenura& shell = *Tenura::GetSingleton();
        Tenura::sbRandomNumberSeedRandom = false;
        shell.SetWorld(this);
        m_Profiles.SetDefaults();
        static_cast<void>(shell.Init());
        static_cast<void>(shell.SimUpdate(cTime(0u)));
        cTenuraProfile::LoadData& setup = *m_Profiles.GetSlot()->mClassicGameSlot.GetLoadData(true);
        for (s32 seat = 0; seat < 4; ++seat)
            setup.mPlayerTypes[seat] = seat;
        started = shell.InitGameUpdate() && shell.GetGameState() != nullptr &&
                  shell.GetGameState()->GetNumPlayers() == 4;
        // The seats' clients would say so as they join.
        for (s32 seat = 0; started && seat < 4; ++seat)
            shell.GetGameState()->GetPlayer(seat)->SetPlayerType(seat == 0 ? Tenz::ePT_Human : Tenz::ePT_AI);
    }
    ~GameWithoutABoard()
    {
        Tenura& shell = *Tenura::GetSingleton();
        static_cast<void>(shell.Init());
        shell.SetWorld(nullptr);
        Tenura::sbRandomNumberSeedRandom = true;
        Tenura::sRandomNumberSeed = 5;
        Mirel::UI::UIScreenManager::m_CurrentPlayerIndex = 0;
    }
    bool LoadBoard(Tenz::cTQCGameState&) override { return false; }
    const TenuraSession::sServices& GetSessionServices(TenuraSession&, Tenz::cTQCGameState&) override
    {
        return m_Services;
    }
    void OnGameTornDown() override {}
    s32 GetGameStateManagerState() const override { return 0; }

    TenuraProfileManager& Profiles() { return m_Profiles; }

    bool started = false;

private:
    TenuraSession::sServices m_Services;
    TenuraProfileManager m_Profiles;
};

// The game's board made the classic one, under the rule set's defaults (the
// rules stay the caller's), every player on the board without money.
inline bool DealClassicBoard(Tenz::cTQCGameState& game, cTenuraProfile::ClassicRuleSet& rules)
{
    if (!game.Load(Tenz::GetClassicBoard()))
        return false;
    rules.SetDefaults(0);
    game.m_pRuleSet = &rules;
    for (s32 seat = 0; seat < 4; ++seat)
    {
        Tenz::cTQPlayerState& player = *game.GetPlayer(seat);
        player.m_Money = 0;
        player.m_CurrentPlayerStatus = ePS_OnBoard;
    }
    return true;
}

// The running game, its players and the property on a square (the square
// must have one).
inline Tenz::cTQCGameState& Game()
{
    return *Tenura::GetSingleton()->GetGameState();
}
inline Tenz::cTQPlayerState& Player(s32 seat)
{
    return *Game().GetPlayer(seat);
}
inline cTQPropertyTile& Square(s32 square)
{
    return *Game().GetProperty(Game().GetPropertyID(square));
}
// The square's property goes to the seat's player with the building level
// and mortgage given; false when the player may hold no more.
[[nodiscard]] inline bool Give(s32 seat, s32 square, s32 level = 0, bool mortgaged = false)
{
    cTQPropertyTile& tile = Square(square);
    tile.m_pOwnedPlayer = &Player(seat);
    tile.m_PropertyCondition = level;
    tile.m_Mortgaged = mortgaged;
    return Player(seat).AddProperty(&tile);
}

} // namespace UiTest
