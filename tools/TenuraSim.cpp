// tenura-sim: plays complete games of the board game with the real dealer,
// simulator and clients exchanging packets, on the board scene and screens
// without a picture. The game loop and its frame order are in TableGame.h.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/TableGame.h"

namespace
{

using namespace TableSim;

struct Options
{
    s32 games = 1;
    GameOptions game;
    std::string trace;
    bool json = false;
};

void Usage()
{
    std::fprintf(stderr, "usage: tenura-sim [--games N] [--seed S] [--seats human,easy,medium,hard,...]\n"
                         "                  [--personalities NAME|random,...] [--rules T] [--start-cash N]\n"
                         "                  [--max-turns N] [--trace FILE] [--json] [--skip-idle]\n");
}

bool ParseInt(const char* text, s32& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -2147483647L || v > 2147483647L)
        return false;
    out = static_cast<s32>(v);
    return true;
}

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> out;
    size_t start = 0;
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

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--json")
            o.json = true;
        else if (a == "--skip-idle")
            o.game.skipIdle = true;
        else if (a == "--games" && hasValue)
        {
            if (!ParseInt(argv[++i], o.games) || o.games < 1)
                return false;
        }
        else if (a == "--seed" && hasValue)
        {
            if (!ParseInt(argv[++i], o.game.seed))
                return false;
        }
        else if (a == "--rules" && hasValue)
        {
            if (!ParseInt(argv[++i], o.game.rules) || o.game.rules < 0 || o.game.rules > 5)
                return false;
        }
        else if (a == "--start-cash" && hasValue)
        {
            if (!ParseInt(argv[++i], o.game.startCash) || o.game.startCash < 0)
                return false;
        }
        else if (a == "--max-turns" && hasValue)
        {
            if (!ParseInt(argv[++i], o.game.maxTurns) || o.game.maxTurns < 1)
                return false;
        }
        else if (a == "--personalities" && hasValue)
        {
            o.game.personalities = SplitList(argv[++i]);
            if (o.game.personalities.size() > static_cast<size_t>(kNumSeats))
                return false;
            for (const std::string& name : o.game.personalities)
            {
                if (!name.empty() && name != "random" && !IsPersonalityName(name))
                {
                    std::fprintf(stderr, "tenura-sim: no personality is named %s\n", name.c_str());
                    return false;
                }
            }
        }
        else if (a == "--trace" && hasValue)
            o.trace = argv[++i];
        else if (a == "--seats" && hasValue)
        {
            o.game.seats = SplitList(argv[++i]);
            if (o.game.seats.size() < 2 || o.game.seats.size() > static_cast<size_t>(kNumSeats))
                return false;
            for (const std::string& s : o.game.seats)
                if (!IsSeatName(s))
                    return false;
        }
        else
            return false;
    }
    return o.game.personalities.size() <= o.game.seats.size();
}

void PrintJson(const GameResult& r, s32 numSeats)
{
    static const char* const kKinds[] = {"property", "skellan", "tolvane_chest", "free", "go_to", "jail", "tax", "go",
                                         "in_jail"};
    std::printf("{\"seed\":%d,\"turns\":%u,\"rounds\":%d,\"ending\":\"%s\",\"ranking\":[", static_cast<int>(r.seed),
                static_cast<unsigned>(r.turns), static_cast<int>(r.rounds), r.ending.c_str());
    for (size_t i = 0; i < r.ranking.size(); ++i)
        std::printf("%s%d", i != 0 ? "," : "", static_cast<int>(r.ranking[i]));
    const auto array = [numSeats](const char* key, const s32* values) {
        std::printf("],\"%s\":[", key);
        for (s32 i = 0; i < numSeats; ++i)
            std::printf("%s%d", i != 0 ? "," : "", static_cast<int>(values[i]));
    };
    array("cash", r.cash);
    array("worth", r.worth);
    array("properties", r.properties);
    std::printf("],\"square_actions\":{");
    for (s32 k = 0; k <= kNumSquareActions - 1; ++k)
        std::printf("%s\"%s\":%llu", k != 0 ? "," : "", kKinds[k], static_cast<unsigned long long>(r.landedByKind[k]));
    std::printf("},\"rolls_end\":[");
    for (s32 k = 0; k <= kJailIndex; ++k)
        std::printf("%s%llu", k != 0 ? "," : "", static_cast<unsigned long long>(r.rollsEnd[k]));
    std::printf("],\"trades_accepted\":%d,\"trades_refused\":%d,\"frames\":%llu,\"frames_stepped\":%llu,"
                "\"invariant_failures\":%u}\n",
                static_cast<int>(r.tradesAccepted), static_cast<int>(r.tradesRefused),
                static_cast<unsigned long long>(r.frames), static_cast<unsigned long long>(r.framesStepped),
                static_cast<unsigned>(r.invariantFailures));
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o))
    {
        Usage();
        return 2;
    }
    GameTrace trace;
    if (!o.trace.empty() && !trace.Open(o.trace))
    {
        std::fprintf(stderr, "tenura-sim: cannot write the trace file %s\n", o.trace.c_str());
        return 2;
    }
    o.game.narrate = !o.json;
    TableServices services;

    int failures = 0;
    for (s32 g = 0; g < o.games; ++g)
    {
        GameResult result;
        if (!PlayGame(o.game, g, trace, result))
            return 1;
        if (o.json)
            PrintJson(result, static_cast<s32>(o.game.seats.size()));
        else
        {
            std::printf("Game %d (seed %d) ended: %s after %u turns, %d rounds\nRanking:", static_cast<int>(g),
                        static_cast<int>(result.seed), result.ending.c_str(), static_cast<unsigned>(result.turns),
                        static_cast<int>(result.rounds));
            for (size_t i = 0; i < result.ranking.size(); ++i)
                std::printf(" %zu. Player %d", i + 1, static_cast<int>(result.ranking[i]) + 1);
            std::printf("\n");
            for (size_t i = 0; i < o.game.seats.size(); ++i)
                std::printf("  Player %zu: cash %d, worth %d, properties %d\n", i + 1, static_cast<int>(result.cash[i]),
                            static_cast<int>(result.worth[i]), static_cast<int>(result.properties[i]));
        }
        if (result.stalled || result.invariantFailures != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
