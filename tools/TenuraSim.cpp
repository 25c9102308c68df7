// tenura-sim: plays complete games of the board game through the game module,
// with the real dealer, simulator and clients exchanging packets, on the board
// scene and screens without a picture. The game loop and its frame order are in
// TableGame.h.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/wpad/WPADHost.h"
#include "rules/state/TenuraProfile.h"
#include "tools/TableGame.h"
#include "tools/TableNames.h"

namespace
{

using namespace TableSim;

// Exit status for a command line that cannot be used, which covers a trace file that cannot be
// opened and an input script that cannot be read. Trouble after that point ends in 1, so a calling
// script can tell a wrong call from a failed run.
constexpr int kBadArguments = 2;
// Ids count from 0, so the highest is the table's size less one. The help text spells its token
// range as a literal, so a change of the table size has to be made there too.
constexpr s32 kMaxTokenId = cTenuraProfile::LoadData::kMaxTokenIds - 1;

// What the command line asks for. The game member goes to PlayGame as it stands for each game; the
// other fields steer main itself. Defaults matter here, since ParseOptions writes just the fields
// whose arguments are given.
struct Options
{
    s32 games = 1;
    GameOptions game;
    std::string trace;
    bool json = false;
    bool help = false;
};

// The long literal is a printf format whose one conversion is the cash limit, so a percent sign
// added to the text has to be doubled.
void Help()
{
    std::printf("usage: tenura-sim [--games N] [--seed S] [--seats human,remote,easy,medium,hard,...]\n"
                "                  [--personalities NAME|random,...] [--tokens T,...] [--rules T]\n"
                "                  [--start-cash N]\n"
                "                  [--max-turns N] [--trace FILE] [--json] [--skip-idle|--every-frame]\n"
                "                  [--no-screens] [--help]\n"
                "\n"
                "Plays N games (1 by default) through the game module on the table's world;\n"
                "game k uses seed S + k (S is 1 by default).\n"
                "  --seats           2 to 4 seats, at least one of them a person (a game without a\n"
                "                    person is over once the start roll is thrown): human is a\n"
                "                    scripted person; remote (one seat, one game) a person whose\n"
                "                    buttons are remote 0's, read from the input script that\n"
                "                    TENURA_INPUT names; easy, medium, hard are computer\n"
                "                    opponents. Without it four scripted people play, to the\n"
                "                    turn cap\n"
                "  --personalities   per seat, for computer seats: a name below (its text id or\n"
                "                    the name the story tells), or random (or empty) to draw\n"
                "                    one; a person's place stays empty or random\n"
                "  --tokens          per seat from the first, the token it plays: 0 to 63, each\n"
                "                    seat its own (by default 0, 2, 3, 5)\n"
                "  --rules           rule template 0 to 5 (0 by default)\n"
                "  --start-cash      each seat's cash at the start, 0 to %d (the template's\n"
                "                    by default)\n"
                "  --max-turns       stop a game once N turns are played, 1 or more (1000)\n"
                "  --trace           write every packet, presenter call and engine debug line\n"
                "  --json            one line of figures per game instead of the story\n"
                "  --every-frame     step every frame instead of jumping the clock over idle\n"
                "                    frames (for comparison: the games stay the same)\n"
                "  --skip-idle       jump the clock over idle frames (the default)\n"
                "  --no-screens      play as the program does without its choice and trade\n"
                "                    screens: a person's choice reads as its second button,\n"
                "                    every trade offer to a person is declined, and a scripted\n"
                "                    person only presses accept\n"
                "Personalities:",
                static_cast<int>(kMaxStartCash));
    // The literal above ends without a line break, so each name begins with one and the last break
    // comes after the loop. An empty list would still leave a complete last line.
    for (const std::string& name : PersonalityNames())
        std::printf("\n  %-20s %s", name.c_str(), PersonalityLabel(name.c_str()).c_str());
    std::printf("\n");
}

// Parses a whole decimal number within [low, high].
bool ParseInt(const char* text, s64 low, s64 high, s32& out)
{
    // strtoll sets errno on overflow but does not clear it on success, hence the reset first. An
    // empty text leaves end at text, and "12x" leaves end at the x; both are refused.
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < low || v > high)
        return false;
    // The cast loses nothing as long as the caller's bounds lie within s32. On a refusal out keeps
    // its former value, so a default survives.
    out = static_cast<s32>(v);
    return true;
}

// Splits at commas and keeps empty places, since a place stands for a seat: "easy,,hard" gives
// three words with an empty one in the middle. An empty list gives one empty word, so the result
// has at least one entry.
std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The test is <= so that a closing comma still yields its empty last word: for "a," the start
    // moves to 2, which equals the size, and substr(2) gives "".
    while (start <= list.size())
    {
        const size_t comma = list.find(',', start);
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

// One line on standard error naming the argument and what is allowed; false.
bool Refuse(const std::string& message)
{
    // Returning false lets a parser report and give up in one statement, "return Refuse(...)", so
    // one refused command line prints one line.
    std::fprintf(stderr, "tenura-sim: %s\n", message.c_str());
    return false;
}

// Reads the arguments from left to right, then checks what depends on several of them, because
// --tokens may stand before --seats. When a value option is repeated, the later value replaces the
// earlier. On false the reason is already printed and o may be half filled.
bool ParseOptions(int argc, char** argv, Options& o)
{
    constexpr s64 kMaxS32 = 2147483647;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
        {
            // Help ends the parse at once with success, so later arguments and the checks after
            // the loop are skipped; a bad argument before it is still refused.
            o.help = true;
            return true;
        }
        if (a == "--json")
        {
            o.json = true;
            continue;
        }
        if (a == "--no-screens")
        {
            o.game.screens = false;
            continue;
        }
        if (a == "--skip-idle" || a == "--every-frame")
        {
            // The two pace the same games two ways: both at once asks for neither.
            const std::string other = a == "--skip-idle" ? "--every-frame" : "--skip-idle";
            // Searches just the arguments before this one, so the second of the two is where the
            // refusal happens. Giving the same one twice is allowed.
            if (std::find(argv + 1, argv + i, other) != argv + i)
                return Refuse(a + " and " + other + " cannot both be given (one pace a run)");
            o.game.skipIdle = a == "--skip-idle";
            // The waits are checked when each frame is stepped, so this flag is the opposite of
            // skipIdle and the two must change together.
            o.game.checkWaits = !o.game.skipIdle;
            continue;
        }
        const bool takesValue = a == "--games" || a == "--seed" || a == "--rules" || a == "--start-cash" ||
                                a == "--max-turns" || a == "--personalities" || a == "--trace" ||
                                a == "--seats" || a == "--tokens";
        // Tested before looking for a value, so a mistyped last argument is called unknown instead
        // of being told that it lacks a value.
        if (!takesValue)
            return Refuse("unknown argument " + a + " (tenura-sim --help lists them)");
        if (i + 1 >= argc)
            return Refuse(a + " needs a value");
        // Takes the next argument whatever it looks like, so "--seed -5" works; the increment
        // keeps the loop from reading the value as an option.
        const char* v = argv[++i];
        const std::string value = v;
        if (a == "--games")
        {
            if (!ParseInt(v, 1, kMaxS32, o.games))
                return Refuse("--games " + value +
                              ": the number of games is a whole number from 1 to 2147483647");
        }
        else if (a == "--seed")
        {
            if (!ParseInt(v, -kMaxS32, kMaxS32, o.game.seed))
                return Refuse("--seed " + value +
                              ": a seed is a whole number from -2147483647 to 2147483647");
        }
        else if (a == "--rules")
        {
            if (!ParseInt(v, 0, 5, o.game.rules))
                return Refuse("--rules " + value + ": the rule template is 0 to 5");
        }
        else if (a == "--start-cash")
        {
            if (!ParseInt(v, 0, kMaxStartCash, o.game.startCash))
                return Refuse("--start-cash " + value + ": the start cash is a whole number from 0 to " +
                              std::to_string(kMaxStartCash));
        }
        else if (a == "--max-turns")
        {
            if (!ParseInt(v, 1, kMaxS32, o.game.maxTurns))
                return Refuse("--max-turns " + value +
                              ": the turn cap is a whole number from 1 to 2147483647");
        }
        else if (a == "--personalities")
        {
            o.game.personalities = SplitList(value);
            // The size is checked before the names are looked up, so too long a list is refused as
            // such even if it also holds an unknown name.
            if (o.game.personalities.size() > static_cast<size_t>(kNumSeats))
                return Refuse("--personalities " + value + ": at most 4 personalities, one per seat");
            for (std::string& name : o.game.personalities)
            {
                // Empty and "random" stay as written, and other words are replaced by their text
                // id. After this loop the list holds just those three forms, which the seat check
                // further down relies on.
                if (name.empty() || name == "random")
                    continue;
                const std::string id = PersonalityTextId(name);
                if (id.empty())
                    return Refuse("--personalities: no personality is named " + name +
                                  " (tenura-sim --help lists them)");
                name = id;
            }
        }
        else if (a == "--tokens")
        {
            // Without this a second --tokens would add to the first list, and a repeated token
            // would be refused as a duplicate.
            o.game.tokens.clear();
            for (const std::string& word : SplitList(value))
            {
                s32 token = 0;
                // The count is tested before the token is added, so the fifth word is the one
                // refused. An empty place fails as a number: unlike personalities, tokens cannot
                // skip a seat.
                if (!ParseInt(word.c_str(), 0, kMaxTokenId, token) ||
                    std::find(o.game.tokens.begin(), o.game.tokens.end(), token) != o.game.tokens.end() ||
                    o.game.tokens.size() >= static_cast<size_t>(kNumSeats))
                    return Refuse("--tokens " + value +
                                  ": at most 4 tokens, one per seat, each a whole number " + "from 0 to " +
                                  std::to_string(kMaxTokenId) + " and no two the same");
                o.game.tokens.push_back(token);
            }
        }
        else if (a == "--trace")
        {
            // main takes an empty name to mean that no trace is wanted, so an empty value would
            // silently write nothing.
            if (value.empty())
                return Refuse("--trace needs a file name");
            o.trace = value;
        }
        else
        {
            // This last branch is --seats by elimination. An option added to takesValue without a
            // branch of its own would have its value read as a seat list.
            o.game.seats = SplitList(value);
            // Seat words ignore case, as the program's setting does.
            for (std::string& s : o.game.seats)
                std::transform(s.begin(), s.end(), s.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (o.game.seats.size() < 2 || o.game.seats.size() > static_cast<size_t>(kNumSeats))
                return Refuse("--seats " + value + ": a game has 2 to 4 seats");
            bool person = false;
            s32 remotes = 0;
            for (const std::string& s : o.game.seats)
            {
                if (!IsSeatName(s))
                    return Refuse("--seats: " + (s.empty() ? std::string("an empty seat") : s) +
                                  " is not a seat (human, remote, easy, medium or hard)");
                // A remote seat counts as a person too, so "remote,easy" meets the rule that a
                // game needs one.
                person = person || s == "human" || s == "remote";
                remotes += s == "remote" ? 1 : 0;
            }
            if (remotes > 1)
                return Refuse("--seats " + value + ": at most one seat is on the remote");
            if (!person)
                return Refuse("--seats " + value +
                              ": at least one seat must be human; by the rules a game with no person in it "
                              "is over once the start roll is thrown");
        }
    }
    // Shorter lists are fine, longer ones are not. This also makes the loop below sound, as it
    // uses the index of a personality to look up its seat.
    if (o.game.tokens.size() > o.game.seats.size())
        return Refuse("--tokens: more tokens than seats (" + std::to_string(o.game.seats.size()) + ")");
    if (o.game.personalities.size() > o.game.seats.size())
        return Refuse("--personalities: more personalities than seats (" +
                      std::to_string(o.game.seats.size()) + ")");
    for (size_t i = 0; i < o.game.personalities.size(); ++i)
    {
        const std::string& name = o.game.personalities[i];
        if (!name.empty() && name != "random" && (o.game.seats[i] == "human" || o.game.seats[i] == "remote"))
            return Refuse("--personalities: seat " + std::to_string(i + 1) +
                          " is a person, who plays without a "
                          "personality: leave its place empty or random (" +
                          name + " is for a computer seat)");
    }
    if (std::find(o.game.seats.begin(), o.game.seats.end(), "remote") != o.game.seats.end())
    {
        // A variable set to nothing counts as unset. Whether the script can be read is found out
        // later, in main.
        const char* script = std::getenv("TENURA_INPUT");
        if (script == nullptr || *script == '\0')
            return Refuse("--seats remote: the remote's buttons come from an input script; set TENURA_INPUT "
                          "to one");
        if (o.games != 1)
            return Refuse("--seats remote with --games " + std::to_string(o.games) +
                          ": the input script plays one game");
    }
    // Summed in 64 bits, because the sum may pass the s32 range: seed 2147483647 with 2 games
    // gives 2147483648 and is refused. The last game has index games - 1, so one game with that
    // seed is accepted.
    const s64 lastSeed = static_cast<s64>(o.game.seed) + o.games - 1;
    if (lastSeed > kMaxS32)
        return Refuse("--seed " + std::to_string(o.game.seed) + " with --games " + std::to_string(o.games) +
                      ": the last game's seed would pass 2147483647");
    return true;
}

// Writes one game as a single line, since dump without an indent adds no line breaks. The ordered
// type keeps the keys in the order they are set below.
void PrintJson(const GameResult& r, s32 numSeats)
{
    // Indexed by square action, so the order must follow the numbering of squareActions. The
    // assertion below catches a missing or extra name but not two names swapped.
    static const char* const kKinds[] = {"property", "skellan", "tolvane_chest", "free", "go_to", "jail",
                                         "tax",      "go",      "in_jail"};
    static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == kNumSquareActions);
    nlohmann::ordered_json line;
    line["seed"] = r.seed;
    line["turns"] = r.turns;
    line["rounds"] = r.rounds;
    line["ending"] = r.ending;
    line["ranking"] = r.ranking;
    // The result's arrays have a place per possible seat; this cuts them to the seats in play, so
    // a two-seat game writes two numbers.
    const auto seats = [numSeats](const s32* values) { return std::vector<s32>(values, values + numSeats); };
    line["cash"] = seats(r.cash);
    line["worth"] = seats(r.worth);
    line["properties"] = seats(r.properties);
    nlohmann::ordered_json actions = nlohmann::ordered_json::object();
    for (s32 k = 0; k < kNumSquareActions; ++k)
        actions[kKinds[k]] = r.squareActions[k];
    line["square_actions"] = actions;
    // The end pointer lies one past kJailIndex, so the jail's own counter is the last number
    // written.
    line["rolls_end"] = std::vector<u64>(r.rollsEnd, r.rollsEnd + kJailIndex + 1);
    line["trades_accepted"] = r.tradesAccepted;
    line["trades_refused"] = r.tradesRefused;
    line["frames"] = r.frames;
    line["frames_stepped"] = r.framesStepped;
    line["invariant_failures"] = r.invariantFailures;
    std::printf("%s\n", line.dump().c_str());
}

// Gives "1 turn" but "0 turns" and "2 turns".
std::string Count(u64 n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void PrintStanding(const GameResult& r, const std::vector<std::string>& seats, s32 game)
{
    const std::string ending = r.condition.empty() ? r.ending : r.ending + " (" + r.condition + ")";
    const std::string played = r.turns == 0 ? "before the first turn"
                                            : "after " + Count(r.turns, "turn", "turns") + " in " +
                                                  Count(static_cast<u64>(r.lastRound), "round", "rounds");
    std::printf("Game %d (seed %d) ended: %s %s\n", static_cast<int>(game + 1), static_cast<int>(r.seed),
                ending.c_str(), played.c_str());
    // The seat column is as wide as its longest label.
    int width = 4;
    // Starts from 4, the length of the heading "Seat", so the column is never narrower than its
    // title. The labels are built here once to measure them and again below to print them.
    for (size_t seat = 0; seat < seats.size(); ++seat)
        width = std::max(width, static_cast<int>(SeatLabel(static_cast<s32>(seat), seats[seat]).size()));
    std::printf("  %-5s  %-*s  %8s  %8s  %10s\n", "Place", width, "Seat", "Cash", "Worth", "Properties");
    for (size_t i = 0; i < r.ranking.size(); ++i)
    {
        const s32 seat = r.ranking[i];
        // Guards the lookups below against a ranking entry that names no seat. The place is taken
        // from the position in the ranking, so a skipped entry still uses up its number.
        if (seat < 0 || static_cast<size_t>(seat) >= seats.size())
            continue;
        std::printf("  %-5zu  %-*s  %8d  %8d  %10d\n", i + 1, width,
                    SeatLabel(seat, seats[static_cast<size_t>(seat)]).c_str(), static_cast<int>(r.cash[seat]),
                    static_cast<int>(r.worth[seat]), static_cast<int>(r.properties[seat]));
    }
}

} // namespace

// Status 0 means that the games ran to an end with their invariants kept; 1 means a game or the
// trace failed.
int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o))
        return kBadArguments;
    // Answered before the trace is opened, so asking for help creates no file.
    if (o.help)
    {
        Help();
        return 0;
    }
    // One trace serves the whole run. It is asked for Healthy and Close below even when no --trace
    // opened it.
    GameTrace trace;
    if (!o.trace.empty() && !trace.Open(o.trace))
    {
        std::fprintf(stderr, "tenura-sim: --trace %s: the file cannot be written\n", o.trace.c_str());
        return kBadArguments;
    }
    o.game.narrate = !o.json;
    // The remotes read the input script (a script that cannot be read stops
    // here with its one line).
    if (std::find(o.game.seats.begin(), o.game.seats.end(), "remote") != o.game.seats.end() &&
        !WPADHostLoadSettings())
        return kBadArguments;
    // Set up once the arguments are accepted and shared by the games of the run. Being declared
    // after the trace, it is destroyed before it.
    TableServices services;

    int failures = 0;
    for (s32 g = 0; g < o.games; ++g)
    {
        GameResult result;
        // A game that could not be played ends the run here, without its result line and without
        // the games after it.
        if (!PlayGame(o.game, g, trace, result))
            return 1;
        if (o.json)
            PrintJson(result, static_cast<s32>(o.game.seats.size()));
        else
            PrintStanding(result, o.game.seats, g);
        // A stalled game or a broken invariant is counted and the run goes on, so one bad seed
        // does not hide the results of the others; the count decides the exit status.
        if (result.stalled || result.invariantFailures != 0)
            ++failures;
        // Looked at after each game, so a long run stops soon after the trace can no longer be
        // written.
        if (!trace.Healthy())
        {
            std::fprintf(stderr, "tenura-sim: --trace %s: writing the trace failed\n", o.trace.c_str());
            return 1;
        }
    }
    // Trouble that shows up just on closing must fail the run as well, or a cut trace would pass
    // for a complete one.
    if (!trace.Close())
    {
        std::fprintf(stderr, "tenura-sim: --trace %s: writing the trace failed\n", o.trace.c_str());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
