// What disc and front end give the top-level game module at the table: an empty
// disc folder of the table's own with the file layer and the stream slots on it,
// the game's stream request (an empty token pack), one zone "Zone_World1"
// through the visibility interface, the game-state manager's chapter states
// after the quit (the front-end chapter loading, then a level manager in
// control), and the game's world: the board data, the program's presenter
// (start-up's, as the program's world gives it) and, for a game that shows the
// screens, the UI's trigger entity with the menu popup's, heads-up display's
// and card screen's entities, which the seats and the viewer answer
// (TableSeats.h). Opened once per program, on the main thread.
#pragma once

#include <functional>
#include <memory>

#include "game/Tenura.h"
#include "rules/state/TenuraProfile.h"

namespace TableSim
{

class TableWorld final : public iTenuraWorld
{
public:
    // The table's world, opened at the first call; null (with a line on
    // standard error) when its disc folder cannot be made.
    static TableWorld* GetSingleton();
    // Stops the file layer and removes the disc folder; GetSingleton opens them
    // again.
    static void Close();

    TableWorld(const TableWorld&) = delete;
    TableWorld& operator=(const TableWorld&) = delete;

    // What the table's seats do with the next game's state before the
    // simulator's Init (after the game state is set up; the rules and the
    // set-up are the profile's, which the table fills as the menus would).
    using SeatsSetUp = std::function<void(Tenz::cTQCGameState&)>;
    // screens: whether the world shows the choice and trade screens (false: a
    // pending choice reads as its second button, as in the program without them).
    void SetGame(SeatsSetUp seats, bool screens = true);

    bool PlaceBoardEntities() override;
    bool LoadBoard(Tenz::cTQCGameState& gameState) override;
    const TenuraSession::sServices& GetSessionServices(TenuraSession& session,
                                                       Tenz::cTQCGameState& gameState) override;
    void ConfigureSimulator(Tenz::cTQCSimulator& simulator) override;
    s32 GetGameStateManagerState() const override { return m_GameState; }
    bool ShowsChoices() const override { return m_bScreens; }
    void OnGameTornDown() override;

    // The game's stream request: the table's token pack, with nothing in it.
    void RequestGameStream(s32 game);
    // The stream layer's step, before the engine's modules.
    void LoadUpdate();
    // The front end after the quit: its chapter loads while the game module
    // tears the game down, then its level manager is in control.
    void FrontEndStep(Tenura::State state)
    {
        if (state == Tenura::DEINIT_GAME)
            m_GameState = Tenura::kGameStateLoadChapter;
        else if (state == Tenura::WAIT_GAME_STREAMS_UNLOADING)
            m_GameState = Tenura::kGameStateLevelManagerControl;
    }

private:
    TableWorld() = default;
    [[nodiscard]] bool Open();
    static TableWorld& Instance();

    struct Disc;
    struct Screens;
    std::unique_ptr<Disc> m_pDisc;
    std::unique_ptr<Screens> m_pScreens;
    SeatsSetUp m_Seats;
    Tenz::cTQCGameState* m_pGameState = nullptr;
    s32 m_GameState = 0;
    bool m_bScreens = true;
};

} // namespace TableSim
