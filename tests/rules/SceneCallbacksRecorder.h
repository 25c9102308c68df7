// A recorder of what the board scene and the screens call back into the rules
// engine, for the tests of the scene and the screens.
#pragma once

#include <utility>
#include <vector>

#include "rules/TQSceneCallbacks.h"

namespace Tenz::Test
{

class RecordingRules final : public iTQSceneCallbacks
{
public:
    struct Roll
    {
        s32 player;
        std::vector<s32> faces;
    };
    std::vector<Roll> rolls;
    std::vector<s32> stops;
    int endRounds = 0;
    int endAuctions = 0;
    std::vector<std::pair<s32, s32>> bankruptcies;
    s32 activePlayer = 0;

    void DiceRollFinished(s32 player, s32 numDice, s32* faces) override
    {
        rolls.push_back({player, std::vector<s32>(faces, faces + numDice)});
    }
    void SendDiceStopMessage(s32 player) override { stops.push_back(player); }
    s32 GetActivePlayerID() override { return activePlayer; }
    void EndRound() override { ++endRounds; }
    void EndAuction() override { ++endAuctions; }
    void BankruptPlayer(s32 payer, s32 payee) override { bankruptcies.emplace_back(payer, payee); }
};

} // namespace Tenz::Test
