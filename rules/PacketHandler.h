// The packet transport between the rules engine's participants.
//
// The dealer, every simulator and every seat's client never call each other for
// rules decisions: each owns one packet handler, sends transaction packets to the
// others' addresses and drains its own queue once per update. cPacketHandler is
// the interface; cSharedMemoryPacketHandler is the transport the game uses.
//
// A packet travels as one record: four big-endian 32-bit words (sender,
// destination, transaction type, payload length n) followed by n payload bytes.
// Every transport writes and reads records through WriteRecord and ReadRecord,
// which refuse a record that does not fit the bytes given; records read from a
// queue are untrusted (in online play they come from elsewhere).
//
// All participants run on the main thread; nothing here takes a lock.
#pragma once

#include <bit>
#include <cstring>
#include <span>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"

namespace Tenz
{

// Participant ids: the id of a handler and the address of a packet.
inline constexpr u32 kDealerUID = 0;          // the dealer's own handler id
inline constexpr u32 kSimulatorBufferUID = 1; // the queue every simulator reads
inline constexpr u32 kFirstClientUID = 2;     // clients are 2 to 5, in order of allocation
inline constexpr u32 kLastClientUID = 5;
inline constexpr u32 kRouterUID = 6;        // the router's local handler
inline constexpr u32 kDealerAddress = 8;    // the address of the dealer
inline constexpr u32 kFirstSimulatorID = 9; // single simulators are 9 to 12; this console's is 9
inline constexpr u32 kLastSimulatorID = 12;
inline constexpr u32 kAllSimulatorsAddress = 13;
// No id: as a sender it stands for the sending handler's own id, as a packet's
// destination it means not set.
inline constexpr u32 kNoUID = 0xffff;

// True for the address of one simulator (9 to 12); index receives id minus 9.
[[nodiscard]] inline bool GetSimulatorIndex(u32 id, u32& index)
{
    if (id < kFirstSimulatorID || id > kLastSimulatorID)
        return false;
    index = id - kFirstSimulatorID;
    return true;
}

class cPacketHandler
{
public:
    // One packet in memory.
    struct sPacket
    {
        u32 uiDestinationID = kNoUID;
        u32 uiMessageID = 0; // a TenuraTransactionType value
        std::vector<u8> mData;
    };

    // Bytes of a record's header.
    static constexpr u32 kRecordHeaderSize = 16;

    virtual ~cPacketHandler() = default;

    // Starts the handler with a flag and its participant id.
    virtual bool Init(bool flag, u32 uid);
    // Starts the handler with the id of another handler.
    virtual bool Init(cPacketHandler* other);
    virtual void Deinit() {}
    virtual bool Update() { return true; }
    // Queues a packet for the participant at destination. A sender of kNoUID
    // stands for this handler's own id. False when the packet was not queued.
    virtual bool SendMsg(u32 destination, const sPacket& packet, u32 sender);
    virtual bool SendMsgToAll(const sPacket& packet);
    // Takes the oldest packet waiting for this handler; false when none is.
    virtual bool ReceiveMsg(u32& sender, sPacket& packet);
    virtual void SetHostingDealer(bool hosting) = 0;
    // This handler's participant id (kNoUID for the interface itself).
    virtual u32 GetUID() const { return kNoUID; }

    // Sets the next client id from the id of the simulator that owns the
    // clients: base minus 7 for a simulator id (8 to 12), else 2.
    static void ResetClientUIDs(u32 base);
    // Hands out the next client id.
    static u32 AllocClientUID();

    // Writes one record at the start of out. Answers the bytes written (16 plus
    // the payload), or 0 when the record does not fit; nothing is written then.
    [[nodiscard]] static u32 WriteRecord(std::span<u8> out, u32 sender, u32 destination, u32 type,
                                         std::span<const u8> payload);
    // Reads one record at the reader's cursor into sender and packet (the
    // packet's destination, type and payload). False, with sender and packet
    // untouched, when the header or the payload runs past the reader's end.
    [[nodiscard]] static bool ReadRecord(Bytes::ByteReader& in, u32& sender, sPacket& packet);

    // Copies size bytes between areas that do not overlap. Most payloads are
    // a few words: up to 32 bytes are copied as two fixed-size pieces that may
    // overlap each other, without a call.
    static void CopyBytes(u8* out, const u8* in, std::size_t size)
    {
        // Most payloads are two or three words: one test finds them.
        if (size - 8 <= 8)
        {
            std::memcpy(out, in, 8);
            std::memcpy(out + size - 8, in + size - 8, 8);
        }
        else if (size > 32)
            std::memcpy(out, in, size);
        else if (size >= 16)
        {
            std::memcpy(out, in, 16);
            std::memcpy(out + size - 16, in + size - 16, 16);
        }
        else if (size >= 8)
        {
            std::memcpy(out, in, 8);
            std::memcpy(out + size - 8, in + size - 8, 8);
        }
        else if (size >= 4)
        {
            std::memcpy(out, in, 4);
            std::memcpy(out + size - 4, in + size - 4, 4);
        }
        else
            for (std::size_t i = 0; i < size; ++i)
                out[i] = in[i];
    }
    // Makes the size bytes at payload the packet's payload (none for size 0).
    static void SetPayload(sPacket& packet, const u8* payload, std::size_t size)
    {
        std::vector<u8>& data = packet.mData;
        if (size <= data.size())
        {
            // One copy, then the size cut to the payload's.
            CopyBytes(data.data(), payload, size);
            data.resize(size);
        }
        else
        {
            // Emptied first, the bytes are copied once, not in two parts.
            data.clear();
            data.assign(payload, payload + size);
        }
    }
    // Writes a record's header at out, which must hold kRecordHeaderSize bytes.
    static void StoreRecordHeader(u8* out, u32 sender, u32 destination, u32 type, u32 length)
    {
        const u32 header[4] = {BigEndian(sender), BigEndian(destination), BigEndian(type), BigEndian(length)};
        static_assert(sizeof header == kRecordHeaderSize);
        std::memcpy(out, header, sizeof header);
    }
    // Reads the record at the start of the size bytes at in into sender and
    // packet. Answers the bytes it takes, or 0, with sender and packet untouched,
    // when the header or the payload runs past size.
    [[nodiscard]] static u32 TakeRecord(const u8* in, std::size_t size, u32& sender, sPacket& packet)
    {
        if (size < kRecordHeaderSize)
            return 0;
        u32 header[4];
        std::memcpy(header, in, sizeof header);
        const u32 length = BigEndian(header[3]);
        if (length > size - kRecordHeaderSize)
            return 0;
        sender = BigEndian(header[0]);
        packet.uiDestinationID = BigEndian(header[1]);
        packet.uiMessageID = BigEndian(header[2]);
        const u8* payload = in + kRecordHeaderSize;
        SetPayload(packet, payload, length);
        return kRecordHeaderSize + length;
    }

    static u32 s_ClientUID;   // the next client id to hand out
    static bool s_UseNetwork; // online routing: every address above 7 goes to the router

protected:
    // A word as its big-endian bytes lie in memory, and back.
    static constexpr u32 BigEndian(u32 v)
    {
        if constexpr (std::endian::native == std::endian::little)
            return __builtin_bswap32(v);
        else
            return v;
    }
};

} // namespace Tenz
