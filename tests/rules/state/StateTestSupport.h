// Shared pieces of the state tests: an editable copy of the classic board data,
// a game set up on it, a sub-machine and a host that record what they are told.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"

namespace StateTest
{

// A board whose records a test may change before building the look-up.
struct EditableWorld
{
    std::vector<Tenz::sTQTileData> tiles;
    std::vector<Tenz::sTQCardData> cards;
    std::vector<Tenz::sTQPersonalityData> personalities;
    Tenz::cTQBoardRecords world;

    EditableWorld()
    {
        const Tenz::cTQBoardRecords& classic = Tenz::GetClassicBoard();
        tiles.assign(classic.GetTiles().begin(), classic.GetTiles().end());
        cards.assign(classic.GetCards().begin(), classic.GetCards().end());
        personalities.assign(classic.GetPersonalities().begin(), classic.GetPersonalities().end());
    }

    // The look-up over the records as they stand now.
    const Tenz::cTQBoardRecords& Build()
    {
        world = Tenz::cTQBoardRecords(tiles, cards, personalities);
        return world;
    }
};

// The blueprint of board square i (the classic data holds every square).
inline Tenz::sTQTileData& Square(EditableWorld& w, s32 i)
{
    for (auto& t : w.tiles)
        if (t.m_TQTileIndex == i)
            return t;
    return w.tiles.front();
}

class RecordingMachine final : public Tenz::iTQSubStateMachine
{
public:
    bool done = false;
    int activations = 0;
    int deactivations = 0;
    int restarts = 0;
    // When set, a restart leaves the machine not done.
    bool restartClearsDone = true;

    void Activate() override { ++activations; }
    void Deactivate() override { ++deactivations; }
    bool IsDone() const override { return done; }
    void Restart() override
    {
        ++restarts;
        if (restartClearsDone)
            done = false;
    }
};

class RecordingHost final : public Tenz::iTQGameHost
{
public:
    s32 difficulty[4] = {kNoClient, kNoClient, kNoClient, kNoClient};
    bool knowsScript = true;
    int lookups = 0;
    std::vector<s32> ran;                    // arguments of the scripts run
    std::vector<std::pair<s32, u32>> tokens; // (player, square) of every token shown

    s32 GetClientDifficulty(s32 playerId) const override
    {
        return playerId >= 0 && playerId < 4 ? difficulty[playerId] : kNoClient;
    }
    s32 FindScript(const char* name) override
    {
        ++lookups;
        return knowsScript && std::string(name) == "OnGameStateEnter" ? 7 : kNoScript;
    }
    void RunScript(s32 scriptId, s32 argument) override
    {
        if (scriptId == 7)
            ran.push_back(argument);
    }
    void ActivateToken(s32 playerId, u32 square) override { tokens.emplace_back(playerId, square); }
};

// A live game on a board, with the rule template given, every channel at seed 1.
struct Game
{
    Tenz::cTQCGameState state;
    cTenuraProfile::ClassicRuleSet rules;
    cTenuraProfile::LoadData setup;

    explicit Game(u32 ruleTemplate = 0, const Tenz::iTQBoardData& world = Tenz::GetClassicBoard())
    {
        for (RandomNumber& channel : g_RandomNumberChannelManager.m_Channels)
            channel.SetSeed(1);
        rules.SetDefaults(ruleTemplate);
        setup.SetPlayerName(0, u"Anna");
        setup.SetPlayerName(1, u"Ben");
        setup.SetPlayerName(2, u"Cleo");
        setup.SetPlayerName(3, u"Dev");
        loaded = state.Load(world);
        initialised = state.Initialise(setup, &rules);
    }

    Tenz::cTQPlayerState& Player(s32 i) { return *state.GetPlayer(i); }
    cTQPropertyTile& OnSquare(s32 square) { return *state.GetProperty(state.GetPropertyID(square)); }
    // Gives the property to the player without payment or statistics.
    void Give(s32 player, s32 square)
    {
        (void)Player(player).BuyProperty(&OnSquare(square), false, true, true);
    }

    bool loaded = false;
    bool initialised = false;
};

} // namespace StateTest
