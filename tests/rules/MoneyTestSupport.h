// Shared pieces of the money tests: a simulator over a live game on the classic
// board, with its packet queues, and writers for the packets the tests send.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "rules/SharedMemoryPacketHandler.h"
#include "rules/Simulator.h"
#include "rules/TenuraTransactionType.h"
#include "rules/TransactionHelper.h"
#include "tests/rules/state/StateTestSupport.h"

namespace MoneyTest
{

using TT = TenuraTransactionType::TenuraTransactionType;
using TurnState = eTQPlayerTurnState::eTQPlayerTurnState;

inline void PutWord(std::vector<u8>& out, u32 word)
{
    out.push_back(static_cast<u8>(word >> 24));
    out.push_back(static_cast<u8>(word >> 16));
    out.push_back(static_cast<u8>(word >> 8));
    out.push_back(static_cast<u8>(word));
}

inline Tenz::cPacketHandler::sPacket Packet(TT type, std::vector<u32> words)
{
    Tenz::cPacketHandler::sPacket packet;
    packet.uiDestinationID = Tenz::kAllSimulatorsAddress;
    packet.uiMessageID = type;
    for (u32 w : words)
        PutWord(packet.mData, w);
    return packet;
}

// One word of a property-management batch.
inline u32 Word(u32 property, u32 flags, u32 count = 0)
{
    return property << 16 | flags | count;
}
constexpr u32 kSell = 0x40;
constexpr u32 kBuy = 0x20;
constexpr u32 kLift = 0x10;
constexpr u32 kMortgage = 0x08;

// The batch on the wire: count first, then the player, then the words.
inline Tenz::cPacketHandler::sPacket Batch(u32 player, std::vector<u32> words)
{
    std::vector<u32> all = {static_cast<u32>(words.size()), player};
    all.insert(all.end(), words.begin(), words.end());
    return Packet(TenuraTransactionType::MULTI_PROPERTY_TRANSACTION, all);
}

constexpr u32 kBanker = 0xffffffffu;

// A game of four seats on the classic board with a simulator over it. Seat 0 is
// the current player.
struct Table : ::testing::Test
{
    StateTest::Game game{0};
    Tenz::cTQCSimulator sim;

    Table()
    {
        Tenz::cSharedMemoryPacketHandler::CreateMessageBuffers(2048);
        (void)sim.Init(&game.state, Tenz::kFirstSimulatorID);
        game.rules.mSellHouseRate = 50;
        game.rules.mMortgageRate = 10;
        game.rules.mHotelLockLevel = 5;
        game.rules.mEvenlyBuildHouses = EVEN_BUILD;
        for (s32 i = 0; i < 4; ++i)
            game.Player(i).SetMoney(1500);
    }
    ~Table() override { Tenz::cSharedMemoryPacketHandler::DestroyMessageBuffers(); }

    // Binds seat i to a client on this console (client address 2 + i).
    void MakeLocal(u32 i)
    {
        sim.m_SimPlayers[i].m_ClientID = static_cast<s32>(Tenz::kFirstClientUID + i);
        sim.m_pLocalPlayers[sim.m_NumLocalPlayers++] = &sim.m_SimPlayers[i];
    }
    Tenz::cTQPlayerState& P(s32 i) { return game.Player(i); }
    cTQPropertyTile& Prop(s32 index) { return *game.state.GetProperty(index); }
    Tenz::cTQPlayerState* Banker() { return game.state.GetBanker(); }

    // The money of the four seats and the pot, for conservation checks.
    s64 SeatMoney()
    {
        s64 sum = 0;
        for (s32 i = 0; i < 4; ++i)
            sum += P(i).GetMoney();
        return sum;
    }

    // Takes every packet waiting in the simulators' queue.
    std::vector<Tenz::cPacketHandler::sPacket> DrainSimulatorQueue()
    {
        std::vector<Tenz::cPacketHandler::sPacket> out;
        Tenz::cSharedMemoryPacketHandler reader;
        (void)reader.Init(true, Tenz::kFirstSimulatorID);
        u32 sender = 0;
        Tenz::cPacketHandler::sPacket packet;
        while (reader.ReceiveMsg(sender, packet))
            out.push_back(packet);
        return out;
    }
};

} // namespace MoneyTest
