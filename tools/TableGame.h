// One complete game at the table: the real dealer, simulator and clients
// exchanging packets on the board scene and screens without a picture, played
// through the game module (its set-up, seeding, seat choice, the engine's
// modules, the board scene, its router step and tear-down) on the table's world
// (TableWorld.h). The table program and the benchmarks play games through
// PlayGame; a benchmark may give its own wiring of the engine (TableEngine.h).
//
// Frame loop, in the game module's order, one simulation step (1/25 s) per frame:
//   1. the engine's modules: dealer Update, simulator Update, the scripted
//      humans' controllers, then every client's Update in seat order (only once
//      the game module has seen every seated client ready), then the scripted
//      humans' choices,
//   2. the board scene and screens: scene (dice, then events), auction screen,
//      card screen, bankruptcy scene,
//   3. the game module's in-game step: message box, then router Update,
//   4. the game clock advances 160 ticks.
// Seats are scripted humans (the human client driven by TableSeats) or
// computer opponents of the seat's difficulty; a computer seat's personality is
// drawn on the client channel unless pinned by name.
// A game stops when the game state reaches EXIT_GAME_TO_FE or the shell is
// asked to quit; at the turn cap (a capped game is reported, not a failure);
// or when nothing changes for a long stretch (a stall: reported with a dump).
//
// Skipping idle frames (GameOptions::skipIdle): after a frame in which nothing
// happened, or one that began a wait whose end is known (the dice's throw,
// zoom or pause at the centre of the screen, a computer seat's thinking timer,
// a card on the screen) without moving a seat's turn on but to the card, when
// no packet waits in any queue and no participant has work before its next
// deadline, the clock jumps straight to the frame of the earliest deadline, in
// whole frames, and that frame is stepped in full; the screens are given the
// time of the last frame skipped. Stepping every frame reports on standard
// error any frame inside a wait so predicted that does something. The
// deadlines are: a computer seat's thinking or trade pause (the frame its timer
// runs out when updated every frame, and only when a single update there runs
// it out too: the timer counts down in floating point), each phase of the dice
// (the wait for the throw, the throw, a computer thrower's tumble, the frozen
// dice: a person's from the scripted seat's press, which the scene answers with
// the dice's stop in the same step; a zoom or a flight), the simulator's pause
// with the dice at the centre of the screen and the card minimum. Frames with a
// scene event, a modal message or a choice up, a person's dice tumbling until
// the press, an auction, a scripted human with a request, or a
// computer seat with any other request are stepped; a computer seat that asked
// something after a trade, building or unmortgaging check only waits for the
// answer's packet. In a frame stepped, a seat (a person's or a computer's)
// with no record waiting, no update owed and no request it times or reads input
// for is not stepped. No participant draws on a random stream in a frame
// skipped. In a running auction (no story told), the frames in which no step
// would send anything are played by the dealer and the people's seats alone
// (by the game module's dealer module and its clients' module's quiet auction
// pass): a computer bidder's choice is read ahead at that
// frame's clock (its slider and its last input stay), the simulator has nothing
// to read and the screens nothing to show (the winner stays shown until the
// frame the screen closes, which is stepped); a bidder's running jump pause is
// stepped with its seat, and once no bid moves with time the dealer rests too
// until its clock shows the next second (these frames count as stepped).
// Frame numbers, the scripted humans' presses (on even frames), the stall
// detector's count and every packet stay as when stepping every frame; only
// the clients' time-in-state sums, which nothing reads, count fewer frames.
// The game module counts the time of play from the game clock itself.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/OSTypes.h"
#include "rules/state/TQBoardSize.h"
#include "tools/TableEngine.h"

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
    s32 rules = 0;
    s32 startCash = -1;
    s32 maxTurns = 1000;  // the game stops once this many turns are played
    bool narrate = false; // tell the game on standard output as a person reads it
    bool skipIdle = true; // jump the clock over idle frames (false: step every frame)
    // Stepping every frame, report a frame that does something inside a wait
    // skipping would jump over (tenura-sim does; the bench times the bare steps).
    bool checkWaits = false;
};

struct GameResult
{
    s32 seed = 0;
    u32 turns = 0;
    s32 rounds = 0;
    std::string ending;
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
// stream, the command-line state, the table's world once a game opens it): one
// per program, built before the first game.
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

// A seat name: human, easy, medium or hard.
[[nodiscard]] bool IsSeatName(const std::string& seat);
// A personality of the board data by that name (compared without case).
[[nodiscard]] bool IsPersonalityName(const std::string& name);
// The personalities of the board data a computer seat can be given by name.
[[nodiscard]] std::vector<std::string> PersonalityNames();

// Plays game gameIndex (seed options.seed + gameIndex) through the game module.
// False when the game cannot start (a seed past the 32-bit range, the table's
// world, board data, game state or a pinned personality refused); a game that
// stalls or breaks an invariant answers true and says so in the result.
[[nodiscard]] bool PlayGame(const GameOptions& options, s32 gameIndex, GameTrace& trace, GameResult& result);
// The same on the engine as the wiring builds and steps it.
[[nodiscard]] bool PlayGame(const GameOptions& options, s32 gameIndex, GameTrace& trace, GameResult& result,
                            TableEngine& engine);

} // namespace TableSim
