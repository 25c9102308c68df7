// The seats of the table program: a scripted human is the real human client,
// fed through its controller state and the message box's choice.
//
// Its policy: accept the round; stop the dice; buy when cash >= price + 200,
// else auction; never bid; always leave jail at once (a held card, else bail);
// decline every trade offer; build through the building packets when it holds a
// full group, owes nothing (no payment of its own waits in the simulator, no
// cash is being raised for it) and cash >= cost + 300; raise cash
// automatically (never building while it does); pay the lower
// income tax; with the bonus die move by the sum, or to the start square when
// any square may be chosen.
#pragma once

#include "rules/clients/TQCPlayerClient.h"

namespace Tenz
{
class cTQCGameState;
class cTQCSimulator;
class cTQGameSceneManager;
} // namespace Tenz

namespace TableSim
{

class ScriptedHuman
{
public:
    static constexpr s32 kBuyReserve = 200;
    static constexpr s32 kBuildReserve = 300;
    static constexpr s32 kBusChoiceSum = 7;
    static constexpr s32 kAnyTileChoice = 0;

    void Bind(Tenz::cTQCPlayerClient* client, Tenz::cTQCGameState* gameState,
              const Tenz::cTQCSimulator* simulator, s32 seat);
    // Before the clients' step: this frame's controller (accept is tapped, one
    // frame pressed and one released, while the round waits or the seat's dice
    // tumble).
    void FeedController(u32 frame, const Tenz::cTQGameSceneManager& scene, s32 activePlayer);
    // After the clients' step: the popup's choice, trade answers and building.
    void Decide();

    [[nodiscard]] s32 GetSeat() const { return m_Seat; }

private:
    // Whether the seat owes money: a payment of its own waits to be settled, or
    // cash is being raised for it.
    [[nodiscard]] bool InDebt() const;
    void Build();

    Tenz::cTQCPlayerClient* m_pClient = nullptr;
    Tenz::cTQCGameState* m_pGameState = nullptr;
    const Tenz::cTQCSimulator* m_pSimulator = nullptr;
    s32 m_Seat = -1;
    u32 m_LastPacketType = 0xffffffffu;
};

} // namespace TableSim
