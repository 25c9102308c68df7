// Whole turns through the dealer and the simulator: four scripted seats that
// answer every request at once and a scene that finishes every roll.
#pragma once

#include <vector>

#include "rules/state/RandomNumberChannelManager.h"
#include "tests/rules/SimulatorFlowTestSupport.h"

namespace FlowTest
{

namespace T = TenuraTransactionType;

struct ScriptedGameTable : Table
{
    // startMoney 0 keeps the rule set's starting cash.
    explicit ScriptedGameTable(s32 startMoney)
    {
        sim.SetIsUserInputRequired(false);
        for (u32 i = 0; i < 4; ++i)
        {
            P(static_cast<s32>(i)).m_ePlayerType = Tenz::ePT_Human;
            if (startMoney != 0)
                P(static_cast<s32>(i)).SetMoney(startMoney);
            MakeLocal(i);
        }
        sim.m_NumClientsWaitingToConnect = 0;
        ToDealer(Tenz::kFirstSimulatorID, Packet(T::CREATE_LOCAL_SIMULATOR, {}));
    }

    void Answer(u32 seat, TT type, std::vector<u32> words)
    {
        Tenz::cSharedMemoryPacketHandler writer;
        (void)writer.Init(true, Tenz::kFirstClientUID + seat);
        (void)writer.SendMsg(Tenz::kAllSimulatorsAddress, Packet(type, std::move(words)), Tenz::kNoUID);
    }

    // The scripted seats: ready for every prompt, buy what they can pay (an
    // auction needs the game clock and the auction screen, which this table
    // does not run),
    // leave jail at once, confirm the end of the game.
    void Clients()
    {
        for (u32 seat = 0; seat < 4; ++seat)
        {
            for (const auto& packet : Drain(Tenz::kFirstClientUID + seat))
            {
                switch (packet.uiMessageID)
                {
                case T::BUY_PROPERTY:
                {
                    const cTQPropertyTile* property = game.state.GetProperty(
                        game.state.GetPropertyID(static_cast<s32>(Word(packet.mData, 1))));
                    const bool buy =
                        property != nullptr && P(static_cast<s32>(seat)).GetMoney() >= property->m_Value;
                    Answer(seat, T::BUY_PROPERTY, {seat, buy ? 1u : 0u});
                    break;
                }
                case T::USE_GET_OUT_OF_JAIL_FREE:
                    Answer(seat, T::USE_GET_OUT_OF_JAIL_FREE, {seat, 1});
                    break;
                case T::PAY_FINE:
                    Answer(seat, T::PAY_FINE, {seat, 1});
                    break;
                case T::PAY_FINE_TIME_UP:
                    Answer(seat, T::PAY_FINE_TIME_UP, {seat, 1});
                    break;
                case T::END_GAME_CONDITION_MET:
                    Answer(seat, T::END_GAME_CONDITION_MET, {seat, 1});
                    break;
                case T::AUCTION_START_AUCTION:
                case T::AUCTION_PROPAGATE_BIDS:
                case T::AUCTION_PROPAGATE_STATE:
                case T::AUCTION_UPDATE_TIMER:
                case T::BANKRUPTCY_DANGER:
                    break;
                default:
                    Answer(seat, T::READY, {seat, 0});
                    break;
                }
            }
        }
    }

    // The scene: a spinning roll stops at once with faces from the dice channel.
    void Scene()
    {
        scene.ticks += 160;
        // The end-of-tile event is shown at once; the scene then ends the round.
        if (!scene.events.empty() && scene.events.back() == Tenz::eTQE_EndTileProcessing)
        {
            scene.events.clear();
            sim.EndRound();
        }
        for (u32 seat = 0; seat < 4; ++seat)
        {
            const s32 first = scene.dice[0] == Tenz::DIESTATE_ROLLING ? 0 : static_cast<s32>(3 * seat);
            if (scene.dice[first] != Tenz::DIESTATE_ROLLING)
                continue;
            long faces[3] = {};
            long n = 0;
            for (s32 d = first; d < first + 3 && scene.dice[d] == Tenz::DIESTATE_ROLLING; ++d)
            {
                faces[n++] = Rand(RAND_DICE, 1, 7);
                scene.dice[d] = Tenz::DIESTATE_WORLD;
            }
            sim.DiceRollFinished(first == 0 ? sim.GetActivePlayerID() : seat, n, faces);
            break;
        }
    }

    void Frame()
    {
        (void)dealer.Update();
        (void)sim.Update();
        Clients();
        Scene();
    }
};

} // namespace FlowTest
