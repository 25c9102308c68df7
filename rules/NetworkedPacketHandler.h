// A network transport that sends nothing: SendMsg lays one record out in a
// 256-byte block, padded with 0xff bytes, ready for a connection that this system
// does not have. Blocks that arrive are handed to RecieveData, which queues the
// records they hold for ReceiveMsg. Nothing in the game creates this transport.
//
// A received block is untrusted: its records are read up to the first record
// that starts with the byte 0xff, and reading stops at a record that is cut short
// or that the 100000-byte receive area cannot hold.
#pragma once

#include <span>

#include "rules/PacketBuffer.h"
#include "rules/PacketHandler.h"

namespace Tenz
{

class cNetworkedPacketHandler final : public cPacketHandler
{
public:
    static constexpr u32 kReceiveAreaSize = 100000;
    static constexpr u32 kSendBlockSize = 256;

    cNetworkedPacketHandler() = default;
    ~cNetworkedPacketHandler() override { Deinit(); }
    cNetworkedPacketHandler(const cNetworkedPacketHandler&) = delete;
    cNetworkedPacketHandler& operator=(const cNetworkedPacketHandler&) = delete;

    // Allocates the receive area ("PacketHandler") and stores the id.
    bool Init(bool flag, u32 uid) override;
    using cPacketHandler::Init;
    void Deinit() override;
    // Writes the record into the send block; false, with the block as it was,
    // when the record is longer than the block.
    bool SendMsg(u32 destination, const sPacket& packet, u32 sender) override;
    bool SendMsgToAll(const sPacket&) override { return true; }
    bool ReceiveMsg(u32& sender, sPacket& packet) override;
    void SetHostingDealer(bool) override {}
    u32 GetUID() const override { return m_uiUID; }
    void PrepareForSend() {}

    // Queues the records of a received block; answers how many were queued.
    u32 RecieveData(std::span<const u8> block);

    sPacketBuffer m_MessageBuffer;
    u32 m_uiUID = kNoUID;
    u32 mCnt = 0; // records queued by the last block
    u8 mData[kSendBlockSize] = {};
};

} // namespace Tenz
