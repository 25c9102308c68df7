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

#include <span>

#include "rules/PacketBuffer.h"
#include "rules/PacketHandler.h"
#include "rules/TransactionHelper.h"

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
        return SendRecord(destination, packet.uiDestinationID, packet.uiMessageID, packet.mData, sender);
    }
    // Queues one record for the participant at destination straight from its
    // fields, as SendMsg would a packet holding them (the same refusals,
    // reports and observer call). A sender of kNoUID stands for this
    // handler's own id.
    [[gnu::always_inline]] bool SendRecord(u32 destination, u32 recordDestination, u32 type,
                                           std::span<const u8> payload, u32 sender)
    {
        sPacketBuffer* buffer = ResolveDestination(destination);
        if (buffer == nullptr)
            return RefuseAddress(destination);
        if (sender == kNoUID)
            sender = m_uiUID;
        const u8* record = buffer->AppendAt(sender, recordDestination, type, payload, kRecordSlack);
        if (record == nullptr)
            return RefuseSize();
        ++s_uiRecordsAccepted;
        // The observer is told last and reads the record where it was written,
        // so the common send keeps nothing across a call.
        if (IsObserved(type))
            return Tell(buffer, record);
        return true;
    }
    // Queues a packet of type for destination whose payload is record (one of
    // TransactionHelper's records), as SendRecord does; false when it was not
    // queued or the record could not be written.
    template <class R> bool Send(u32 destination, u32 type, const R& record, u32 sender = kNoUID)
    {
        const TransactionPayload payload(record);
        return payload.Written() && SendRecord(destination, destination, type, payload.Bytes(), sender);
    }
    // A packet of type without a payload.
    bool Send(u32 destination, u32 type) { return SendRecord(destination, destination, type, {}, kNoUID); }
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
        // Every record has the same type: whether the observer wants it is asked once.
        const bool observed = IsObserved(packet.uiMessageID);
        bool all = true;
        for (u32 i = 0; i < count; ++i)
        {
            sPacketBuffer* buffer = ResolveDestination(destinations[i]);
            if (buffer == nullptr)
            {
                all = RefuseAddress(destinations[i]) && all;
                continue;
            }
            const u8* record = buffer->AppendRecord(header, packet.mData, kRecordSlack);
            if (record == nullptr)
            {
                all = RefuseSize() && all;
                continue;
            }
            ++s_uiRecordsAccepted;
            if (observed)
                (void)Tell(buffer, record);
        }
        return all;
    }
    // Sends to every id 0 to 6 except this handler's own; true only when every
    // send succeeded.
    bool SendMsgToAll(const sPacket& packet) override;
    bool ReceiveMsg(u32& sender, sPacket& packet) override { return m_pQueue->Take(sender, packet); }
    // Whether ReceiveMsg may find a record: false when this handler has no
    // queue or nothing waits in it (a damaged rest counts as waiting, so that
    // ReceiveMsg reports and drops it).
    [[nodiscard]] bool HasRecordWaiting() const { return m_pQueue->m_pReadHead != nullptr; }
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
            return id < kNumMessageBuffers ? &m_MessageBuffers[id] : nullptr;
        }
        if (id >= kNumLocalRoutes || kLocalRoutes[id] == kNoRoute)
            return nullptr;
        return &m_MessageBuffers[kLocalRoutes[id]];
    }

    // The game's multiplayer mode, read by Init: true for an online game. The game
    // module sets it before its participants are initialised; it stays false in
    // local play.
    static void SetOnlineMultiplayer(bool online) { s_bOnlineMultiplayer = online; }

    static sPacketBuffer m_MessageBuffers[kNumMessageBuffers];

    // Told of the records a queue accepts, as each is accepted: the queue, the
    // record's sender, destination, type and payload (a trace sees the traffic
    // in the order it was sent, also records read back within the sender's own
    // update). Only the types it asks for are told: those below kObservedTypes
    // whose bit is set in m_Types, and every type from kObservedTypes up when
    // m_bHigherTypes is set.
    static constexpr u32 kObservedTypes = 128;
    struct sSendObserver
    {
        void* m_pContext = nullptr;
        void (*m_pOnSend)(void* context, u32 queue, u32 sender, u32 destination, u32 type,
                          std::span<const u8> payload) = nullptr;
        u64 m_Types[kObservedTypes / 64] = {~u64{0}, ~u64{0}};
        bool m_bHigherTypes = true;

        // Asks for the type only (of those below kObservedTypes), or for no
        // type at all.
        void WantOnly(u32 type)
        {
            m_Types[0] = m_Types[1] = 0;
            m_bHigherTypes = false;
            Want(type);
        }
        void Want(u32 type)
        {
            if (type < kObservedTypes)
                m_Types[type / 64] |= u64{1} << (type % 64);
        }
    };
    // Installs the observer (null, or one without m_pOnSend: nobody is told).
    // The types it asks for are read here: a change to them afterwards takes
    // effect when it is installed again. The observer must outlive its
    // installation.
    static void SetSendObserver(const sSendObserver* observer);
    [[nodiscard]] static const sSendObserver* GetSendObserver() { return s_pSendObserver; }

    // Records every queue has accepted since the process started (it never
    // goes back, also not when a queue is emptied or freed).
    [[nodiscard]] static u64 GetRecordsAccepted() { return s_uiRecordsAccepted; }

    u32 m_uiUID = kNoUID;
    u32 m_uiBufferIndex = kNumMessageBuffers; // kNumMessageBuffers: no queue

private:
    // The queue this handler reads, chosen by Init; without one, a queue that
    // is never allocated and so never holds a record.
    sPacketBuffer* m_pQueue = &s_NoQueue;
    static sPacketBuffer s_NoQueue;

    // Whether the installed observer asked for the type.
    [[nodiscard]] static bool IsObserved(u32 type)
    {
        // Types from kObservedTypes up all read the last word, all ones or none.
        const u32 word = type / 64 < kObservedWords - 1 ? type / 64 : kObservedWords - 1;
        return (s_ObservedTypes[word] >> (type % 64) & 1u) != 0;
    }
    // Tells the observer of the whole record the queue accepted at record; true.
    [[gnu::noinline]] static bool Tell(const sPacketBuffer* buffer, const u8* record);

    // The queue of each local address below kNumLocalRoutes (kNoRoute: none):
    // the dealer's address reads queue 0, one simulator or all of them queue 1.
    static constexpr u32 kNumLocalRoutes = 16;
    static constexpr u8 kNoRoute = 0xff;
    static constexpr u8 kLocalRoutes[kNumLocalRoutes] = {
        0, 1, 2, 3, 4, 5, 6, kNoRoute, kDealerUID, 1, 1, 1, 1, 1, kNoRoute, kNoRoute,
    };
    static_assert(kAllSimulatorsAddress == 13 && kDealerAddress == 8 && kFirstSimulatorID == 9);
    // The reports of a refused send; both answer false.
    static bool RefuseAddress(u32 destination);
    static bool RefuseSize();

    static bool s_bOnlineMultiplayer;
    static u64 s_uiRecordsAccepted;
    static const sSendObserver* s_pSendObserver;
    // The installed observer's types: its m_Types, then a word of all ones
    // when it asks for the higher types; all zero without an observer.
    static constexpr u32 kObservedWords = kObservedTypes / 64 + 1;
    static u64 s_ObservedTypes[kObservedWords];
};

} // namespace Tenz
