// The transport the game uses: seven packet queues in memory, shared by every
// handler of the process.
//
// Queue 0 is the dealer's, 1 every simulator's, 2 to 5 the clients', 6 the
// router's. A handler reads the queue of its own id (ids above 7 read queue 1)
// and writes into the queue its destination resolves to. The game creates the
// queues when it sets a game up and destroys them when it leaves the game; a
// handler whose queue is not allocated cannot send to it or read from it.
//
// A record is refused, with "Message exceeds buffer size!\n" on the debug port
// and nothing written, unless 8 bytes beyond it stay free. Addresses without a
// queue (7, and 14 and above except in online play) are refused with a report.
#pragma once

#include "rules/PacketBuffer.h"
#include "rules/PacketHandler.h"

namespace Tenz
{

class cSharedMemoryPacketHandler final : public cPacketHandler
{
public:
    static constexpr u32 kNumMessageBuffers = 7;
    // Bytes that must stay free after a record for it to be accepted.
    static constexpr u32 kRecordSlack = 8;

    cSharedMemoryPacketHandler() = default;

    // Stores the id and chooses the queue to read; sets s_UseNetwork from the
    // multiplayer mode. Answers whether that queue is allocated (always false for
    // id 7, which has no queue). The flag is ignored.
    bool Init(bool flag, u32 uid) override;
    bool Init(cPacketHandler* other) override;
    // Empties this handler's queue (its bytes stay allocated).
    void Deinit() override;
    bool SendMsg(u32 destination, const sPacket& packet, u32 sender) override
    {
        sPacketBuffer* buffer = ResolveDestination(destination);
        if (buffer == nullptr)
            return RefuseAddress(destination);
        if (sender == kNoUID)
            sender = m_uiUID;
        if (!buffer->Append(sender, packet.uiDestinationID, packet.uiMessageID, packet.mData, kRecordSlack))
            return RefuseSize();
        if (s_pSendObserver != nullptr && s_pSendObserver->m_pOnSend != nullptr)
            s_pSendObserver->m_pOnSend(s_pSendObserver->m_pContext,
                                       static_cast<u32>(buffer - m_MessageBuffers), sender, packet);
        return true;
    }
    // Sends the packet to each of count destinations in turn, as that many
    // SendMsg calls would (the same refusals, reports and observer calls, in
    // the same order), with the record's header built once. True only when
    // every send succeeded.
    bool SendMsgToEach(const u32* destinations, u32 count, const sPacket& packet, u32 sender)
    {
        if (sender == kNoUID)
            sender = m_uiUID;
        u8 header[kRecordHeaderSize];
        StoreRecordHeader(header, sender, packet.uiDestinationID, packet.uiMessageID,
                          static_cast<u32>(packet.mData.size()));
        bool all = true;
        for (u32 i = 0; i < count; ++i)
        {
            sPacketBuffer* buffer = ResolveDestination(destinations[i]);
            if (buffer == nullptr)
                all = RefuseAddress(destinations[i]) && all;
            else if (!buffer->AppendRecord(header, packet.mData, kRecordSlack))
                all = RefuseSize() && all;
            else if (s_pSendObserver != nullptr && s_pSendObserver->m_pOnSend != nullptr)
                s_pSendObserver->m_pOnSend(s_pSendObserver->m_pContext,
                                           static_cast<u32>(buffer - m_MessageBuffers), sender, packet);
        }
        return all;
    }
    // Sends to every id 0 to 6 except this handler's own; true only when every
    // send succeeded.
    bool SendMsgToAll(const sPacket& packet) override;
    bool ReceiveMsg(u32& sender, sPacket& packet) override
    {
        return m_uiBufferIndex < kNumMessageBuffers && m_MessageBuffers[m_uiBufferIndex].Take(sender, packet);
    }
    // Whether ReceiveMsg may find a record: false when this handler has no
    // queue or nothing waits in it (a damaged rest counts as waiting, so that
    // ReceiveMsg reports and drops it).
    [[nodiscard]] bool HasRecordWaiting() const
    {
        return m_uiBufferIndex < kNumMessageBuffers &&
               m_MessageBuffers[m_uiBufferIndex].m_pReadHead != nullptr;
    }
    void SetHostingDealer(bool) override {}
    u32 GetUID() const override { return m_uiUID; }

    // Allocates every queue that is not allocated yet with size bytes ("PacketHandler",
    // 16-byte aligned, from the global heap); allocated queues stay as they are.
    static void CreateMessageBuffers(u32 size);
    // Frees every allocated queue and clears its heads and count.
    static void DestroyMessageBuffers();
    // The queue an address resolves to, null when it has none.
    [[nodiscard]] static sPacketBuffer* ResolveDestination(u32 id)
    {
        if (s_UseNetwork)
        {
            if (id > kNumMessageBuffers)
                return &m_MessageBuffers[kRouterUID];
        }
        else
        {
            if (id >= kFirstSimulatorID && id <= kAllSimulatorsAddress)
                return &m_MessageBuffers[kSimulatorBufferUID];
            if (id == kDealerAddress)
                return &m_MessageBuffers[kDealerUID];
        }
        return id < kNumMessageBuffers ? &m_MessageBuffers[id] : nullptr;
    }

    // The game's multiplayer mode, read by Init: true for an online game. The game
    // module sets it before its participants are initialised; it stays false in
    // local play.
    static void SetOnlineMultiplayer(bool online) { s_bOnlineMultiplayer = online; }

    static sPacketBuffer m_MessageBuffers[kNumMessageBuffers];

    // Told of every record a queue accepts, as it is accepted: the queue, the
    // record's sender and the packet (a trace sees the traffic in the order it
    // was sent, also records read back within the sender's own update). Null:
    // nobody is told.
    struct sSendObserver
    {
        void* m_pContext = nullptr;
        void (*m_pOnSend)(void* context, u32 queue, u32 sender, const sPacket& packet) = nullptr;
    };
    static const sSendObserver* s_pSendObserver;

    u32 m_uiUID = kNoUID;
    u32 m_uiBufferIndex = kNumMessageBuffers; // kNumMessageBuffers: no queue

private:
    // The reports of a refused send; both answer false.
    static bool RefuseAddress(u32 destination);
    static bool RefuseSize();

    static bool s_bOnlineMultiplayer;
};

} // namespace Tenz
