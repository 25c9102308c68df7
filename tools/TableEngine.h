// The wiring of the rules engine under one game at the table: what builds the
// game state, dealer, simulator and seats' clients, steps them in a frame and
// tears them down. The table's loop (TableGame.h) keeps the seats' scripts,
// the presenter, the observers and the clock; a wiring fills in the steps
// between. tenura-sim plays through the game module's wiring
// (PlayGame(options, ...)); a program may give its own, which must play the
// same games, packet for packet.
//
// One frame, in order: StepDealer, StepSimulator, then (once ClientsStep)
// StepClients between the scripted humans' controllers and their choices,
// StepScene, the auction and card screens and the towers, StepLast; the game
// clock then advances one step. A quiet auction frame (see TableGame.h) is
// StepQuietDealer and StepQuietClients alone. Main thread only.
#pragma once

#include <functional>

#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"
#include "rules/state/TenuraProfile.h"

namespace Tenz
{
class cTQCAIClient;
class cTQCClient;
class cTQCDealer;
class cTQCGameState;
class cTQCSimulator;
class cTQGameSceneManager;
struct sTQPresenter;
} // namespace Tenz

namespace TableSim
{

struct GameOptions;

// The game being set up, as the loop gives it to the wiring.
struct TableGameSetUp
{
    const GameOptions& options;
    s32 gameIndex = 0;
    s32 numSeats = 0;
    // The seats (types and names) and the house rules.
    cTenuraProfile::LoadData& setup;
    const cTenuraProfile::ClassicRuleSet& rules;
    // Given the game state once it is set up, before the simulator starts: the
    // people's seats hold their personality and the pinned ones are taken.
    // False (with a line on standard error) when a pinned name is refused.
    std::function<bool(Tenz::cTQCGameState&)> holdPersonalities;
};

// The packet trace's label for the step whose packets follow, and the trade
// packets seen (for a wiring that times the computers' trading).
class TableTap
{
public:
    virtual ~TableTap() = default;
    void SetStep(const char* step) { m_Step = step; }
    // Whether a trade check or offer went to the address since the last ask.
    [[nodiscard]] virtual bool TakeTrade(u32 address) = 0;

protected:
    const char* m_Step = "setup";
};

class TableEngine
{
public:
    virtual ~TableEngine() = default;

    // Builds the game state with the seats and the rules, the dealer and the
    // simulator (not started). False when the game cannot start.
    [[nodiscard]] virtual bool Open(const TableGameSetUp& game) = 0;
    [[nodiscard]] virtual Tenz::cTQCGameState& GetGameState() = 0;
    [[nodiscard]] virtual Tenz::cTQCDealer& GetDealer() = 0;
    [[nodiscard]] virtual Tenz::cTQCSimulator& GetSimulator() = 0;
    // Starts the dealer, the simulator on the presenter (the board scene's
    // manager under it) and one client per seat, into clients; false when the
    // game cannot start (Close still follows).
    [[nodiscard]] virtual bool Start(const TableGameSetUp& game, const Tenz::sTQPresenter& presenter,
                                     Tenz::cTQGameSceneManager& scene, Tenz::cTQCClient** clients) = 0;

    virtual void StepDealer(const cTime& time, TableTap& tap) = 0;
    virtual void StepSimulator(const cTime& time) = 0;
    // Whether the clients step in this frame (once every seat is ready).
    [[nodiscard]] virtual bool ClientsStep(Tenz::cTQCClient* const* clients, s32 numSeats) const = 0;
    virtual void StepClients(const cTime& time, TableTap& tap) = 0;
    // The board scene's step at the frame's time.
    virtual void StepScene(const cTime& time, u32 nowMs) = 0;
    // After the screens: the message box and the router.
    virtual void StepLast(const cTime& time, TableTap& tap) = 0;
    virtual void StepQuietDealer(const cTime& time) = 0;
    virtual void StepQuietClients(const cTime& time) = 0;
    // Frames the clock jumped over or played without the game's step, for a
    // wiring whose time of play the clock does not count itself.
    virtual void CountPlayTime(u32 ms) { static_cast<void>(ms); }

    // Tears the game down; false when it could not be.
    [[nodiscard]] virtual bool Close() = 0;
};

} // namespace TableSim
