// One complete game at the table: the real dealer, simulator and clients
// exchanging packets on the board scene and screens without a picture, played
// through the game module (its set-up, seeding, seat choice, its session's
// frame and tear-down) on the table's world (TableWorld.h). The table program
// and the benchmark play games through PlayGame.
//
// A frame is one pass of the game's session (game/TenuraSession.h) at the
// frame's clock, one simulation step (1/25 s): the stream layer, the engine's
// modules (dealer, simulator, the scripted humans' controllers, the clients,
// the scripted humans' choices), the board scene and its screens, the game
// module's in-game step (message box, router), then the clock advances 160
// ticks. The table keeps only its seats (scripted humans, pinned
// personalities), its observers (trace, story, invariants, stall report), its
// figures and its world.
// Seats are scripted humans (the human client driven by TableSeats, tapping
// its own remote), a person on remote 0 (its buttons from the input script;
// TableSeats' TableRemotes runs the people's remotes), or
// computer opponents of the seat's difficulty; a computer seat's personality is
// drawn on the client channel unless pinned by name.
// A game stops when the game state reaches EXIT_GAME_TO_FE or the shell is
// asked to quit; at the turn cap (a capped game is reported, not a failure);
// or when nothing changes for a long stretch (a stall: reported with a dump;
// the stall report answers the session for its frame).
//
// Skipping idle frames (GameOptions::skipIdle): after a frame, when no record
// waits in any queue and every participant's next work lies ahead (the
// session's IdleFrames), the clock moves on to the frame of the earliest one,
// in whole frames, and that frame is stepped in full (after frames passed
// over for the scene's or a screen's own work, the last of which does it, the
// participants are asked again first). The games stay the same,
// packet for packet; only the clients' time-in-state sums, which nothing reads,
// and frames_stepped differ. Stepping every frame with checkWaits reports on
// standard error any frame inside such a wait that sent a packet, wrote a
// scene line or changed the board or the game's state.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/OSTypes.h"
#include "rules/state/TQBoardSize.h"

namespace TableSim
{

inline constexpr s32 kNumSeats = 4;
// rolls_end counts the move rolls by the square they end on, one bucket per
// square, then one for the rolls that end in jail (a rent throw is no move).
inline constexpr s32 kJailIndex = static_cast<s32>(Tenz::kBoardSquares);
// The square actions counted per game, one per square kind (an arrival on a
// square that the rules then act on: landing on the go-to-jail square is one,
// and so is the square a card moves the player to), then "in_jail": the move
// rolls that leave the player in jail, where no square acts.
inline constexpr s32 kNumSquareActions = 9;
// The highest start cash the table takes: the seats' cash, with salaries and
// rents on top, stays far inside 32 bits.
inline constexpr s32 kMaxStartCash = 1000000;

struct GameOptions
{
    s32 seed = 1; // game k is seeded with seed + k (which must stay a 32-bit seed)
    std::vector<std::string> seats = {"human", "human", "human", "human"};
    std::vector<std::string> personalities; // per seat; empty or "random": drawn
    std::vector<s32> tokens;                // per seat, from the first; the rest keep the set-up's
    s32 rules = 0;
    s32 startCash = -1;
    s32 maxTurns = 1000;  // the game stops once this many turns are played
    bool narrate = false; // tell the game on standard output as a person reads it
    bool skipIdle = true; // pass over idle frames (false: step every frame)
    // Stepping every frame, report a frame that does something inside a wait
    // skipping would pass over (tenura-sim does; the bench times the bare steps).
    bool checkWaits = false;
    // Whether the table's world shows the choice and trade screens. Without
    // them it plays as the program does on a disc without screens: a person's
    // pending choice reads as its second button, every trade offer to a person
    // is declined, and the scripted people only press accept (their choices,
    // trade answers and building are the screens').
    bool screens = true;
    // Called after each frame stepped in full, the clock already on the next
    // (a test watching the board); frames passed over are not told.
    std::function<void()> afterFrame;
};

struct GameResult
{
    s32 seed = 0;
    u32 turns = 0;
    s32 rounds = 0;    // rounds completed
    s32 lastRound = 0; // the round of the last turn played (the story's count)
    std::string ending;
    std::string condition; // told: the condition that ended a "condition" game
    bool stalled = false;
    std::vector<s32> ranking; // seats, best first (a capped game is ranked as it stands)
    s32 cash[kNumSeats] = {};
    s32 worth[kNumSeats] = {};
    s32 properties[kNumSeats] = {};
    u64 rollsEnd[kJailIndex + 1] = {};
    u64 squareActions[kNumSquareActions] = {};
    u32 invariantFailures = 0;
    s32 tradesAccepted = 0;
    s32 tradesRefused = 0;
    u64 frames = 0;        // simulated frames, skipped ones included
    u64 framesStepped = 0; // frames stepped in full
};

// The trace file: every packet in the order sent, every presenter call and the
// rules engine's debug lines, one line each, prefixed with the frame number.
class GameTrace
{
public:
    GameTrace() = default;
    ~GameTrace() { static_cast<void>(Close()); }
    GameTrace(const GameTrace&) = delete;
    GameTrace& operator=(const GameTrace&) = delete;

    [[nodiscard]] bool Open(const std::string& path);
    // Whether every line so far was written (always true without a file).
    [[nodiscard]] bool Healthy() const;
    // Flushes and closes the file; false when a line or the close failed.
    bool Close();

    FILE* file = nullptr;
    u32 frame = 0;
};

// The services a game needs that outlive it (input, the non-critical random
// stream, the command-line state, the game's own services its presenter
// reaches, the clients' presenter and the turn summary, the table's world once
// a game opens it): one per program, built before the first game.
class TableServices
{
public:
    TableServices();
    ~TableServices();
    TableServices(const TableServices&) = delete;
    TableServices& operator=(const TableServices&) = delete;

private:
    struct Impl;
    Impl* m_pImpl = nullptr;
};

// A seat name: human, remote (a person on remote 0, from the input script),
// easy, medium or hard.
[[nodiscard]] bool IsSeatName(const std::string& seat);
// The text id of the board data's personality named so, by its text id or by
// its readable name ("T_AIPER_STANDARD3" or "Standard 3", compared without
// case); empty when there is none.
[[nodiscard]] std::string PersonalityTextId(const std::string& name);
// The personalities of the board data a computer seat can be given by name.
[[nodiscard]] std::vector<std::string> PersonalityNames();

// Plays game gameIndex (seed options.seed + gameIndex) through the game module.
// False when the game cannot start (a seed past the 32-bit range, the table's
// world, board data, game state or a pinned personality refused); a game that
// stalls or breaks an invariant answers true and says so in the result.
[[nodiscard]] bool PlayGame(const GameOptions& options, s32 gameIndex, GameTrace& trace, GameResult& result);

} // namespace TableSim
