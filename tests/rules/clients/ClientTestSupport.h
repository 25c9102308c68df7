// Shared pieces of the client tests: the packet queues, a simulator-side
// handler that sends requests and collects the replies, and a game on the
// classic board.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/SceneLog.h"
#include "rules/SharedMemoryPacketHandler.h"
#include "rules/TransactionHelper.h"
#include "tests/rules/state/StateTestSupport.h"
#include "ui/TQClientsPresenter.h"

namespace ClientTest
{

using Tenz::cPacketHandler;
using Tenz::cSharedMemoryPacketHandler;
using Tenz::TransactionHelper;

struct Reply
{
    u32 sender = 0;
    u32 type = 0;
    std::vector<u8> data;

    // Payload word i (big-endian).
    [[nodiscard]] u32 Word(size_t i) const
    {
        if (data.size() < (i + 1) * 4)
            return 0xdeadbeef;
        return static_cast<u32>(data[i * 4]) << 24 | static_cast<u32>(data[i * 4 + 1]) << 16 |
               static_cast<u32>(data[i * 4 + 2]) << 8 | data[i * 4 + 3];
    }
};

// The simulator's end of the transport: queue 1.
class SimulatorEnd
{
public:
    SimulatorEnd() { static_cast<void>(m_Handler.Init(false, Tenz::kFirstSimulatorID)); }

    bool Send(u32 client, u32 type, const std::vector<u8>& payload = {})
    {
        cPacketHandler::sPacket p;
        p.uiDestinationID = client;
        p.uiMessageID = type;
        p.mData = payload;
        return m_Handler.SendMsg(client, p, Tenz::kFirstSimulatorID);
    }

    std::vector<Reply> Drain()
    {
        std::vector<Reply> out;
        u32 sender = 0;
        cPacketHandler::sPacket p;
        while (m_Handler.ReceiveMsg(sender, p))
            out.push_back({sender, p.uiMessageID, p.mData});
        return out;
    }

private:
    cSharedMemoryPacketHandler m_Handler;
};

template <class Record> std::vector<u8> Payload(const Record& r)
{
    const Tenz::TransactionPayload payload(r);
    return std::vector<u8>(payload.Bytes().begin(), payload.Bytes().end());
}

inline std::vector<u8> ReadyPayload(u32 id)
{
    TransactionHelper::sReady r;
    r.id = id;
    return Payload(r);
}

// The clients reach the game's screens and managers as the program installs
// them.
inline const bool kClientsPresenterInstalled =
    (Tenz::iTQPresenterClients::Install(Tenz::cTQClientsPresenter::GetSingleton()), true);

// Every line of the scene log, while alive.
class SceneRecorder
{
public:
    SceneRecorder() { SceneLog::SetSink(&SceneRecorder::Record, this); }
    ~SceneRecorder() { SceneLog::SetSink(nullptr, nullptr); }
    SceneRecorder(const SceneRecorder&) = delete;
    SceneRecorder& operator=(const SceneRecorder&) = delete;

    [[nodiscard]] int Count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> lines;

private:
    static void Record(void* self, const char* line)
    {
        static_cast<SceneRecorder*>(self)->lines.emplace_back(line);
    }
};

// Queues for one test.
class TransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cSharedMemoryPacketHandler::CreateMessageBuffers(2048);
        cPacketHandler::ResetClientUIDs(Tenz::kFirstSimulatorID);
    }
    void TearDown() override { cSharedMemoryPacketHandler::DestroyMessageBuffers(); }
};

} // namespace ClientTest
