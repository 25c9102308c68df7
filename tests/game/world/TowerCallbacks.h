// The rules engine's side of the towers for tests: the bankruptcies the
// towers carry out, in order (payer, payee).
#pragma once

#include <utility>
#include <vector>

#include "rules/TQSceneCallbacks.h"

namespace TowerTest
{

class BankruptcyRecorder final : public Tenz::iTQSceneCallbacks
{
public:
    void DiceRollFinished(s32, s32, s32*) override {}
    void SendDiceStopMessage(s32) override {}
    s32 GetActivePlayerID() override { return 0; }
    void EndRound() override {}
    void EndAuction() override {}
    void BankruptPlayer(s32 payer, s32 payee) override { bankrupted.emplace_back(payer, payee); }
    std::vector<std::pair<s32, s32>> bankrupted;
};

} // namespace TowerTest
