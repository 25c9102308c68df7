#include "rules/PacketHandler.h"

#include <bit>
#include <cstring>

namespace Tenz
{

namespace
{
// A word as its big-endian bytes lie in memory.
u32 BigEndian(u32 v)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap32(v);
    else
        return v;
}
} // namespace

u32 cPacketHandler::s_ClientUID = kFirstClientUID;
bool cPacketHandler::s_UseNetwork = false;

bool cPacketHandler::Init(bool, u32)
{
    return true;
}

bool cPacketHandler::Init(cPacketHandler*)
{
    return true;
}

bool cPacketHandler::SendMsg(u32, const sPacket&, u32)
{
    return false;
}

bool cPacketHandler::SendMsgToAll(const sPacket&)
{
    return false;
}

bool cPacketHandler::ReceiveMsg(u32&, sPacket&)
{
    return false;
}

void cPacketHandler::ResetClientUIDs(u32 base)
{
    s_ClientUID = (base >= kDealerAddress && base <= kLastSimulatorID) ? base - 7 : kFirstClientUID;
}

u32 cPacketHandler::AllocClientUID()
{
    return s_ClientUID++;
}

u32 cPacketHandler::WriteRecord(std::span<u8> out, u32 sender, u32 destination, u32 type,
                                std::span<const u8> payload)
{
    if (payload.size() > out.size() || out.size() - payload.size() < kRecordHeaderSize)
        return 0;
    // Checked once above: the header and the payload fit.
    u8* at = out.data();
    const u32 header[4] = {BigEndian(sender), BigEndian(destination), BigEndian(type),
                           BigEndian(static_cast<u32>(payload.size()))};
    static_assert(sizeof header == kRecordHeaderSize);
    std::memcpy(at, header, sizeof header);
    if (!payload.empty())
        std::memcpy(at + kRecordHeaderSize, payload.data(), payload.size());
    return static_cast<u32>(kRecordHeaderSize + payload.size());
}

bool cPacketHandler::ReadRecord(Bytes::ByteReader& in, u32& sender, sPacket& packet)
{
    const std::span<const u8> header = in.bytes(kRecordHeaderSize);
    if (!in.ok())
        return false;
    const u32 length = Bytes::LoadBE32(header.data() + 12);
    const std::span<const u8> payload = in.bytes(length);
    if (!in.ok())
        return false;
    sender = Bytes::LoadBE32(header.data());
    packet.uiDestinationID = Bytes::LoadBE32(header.data() + 4);
    packet.uiMessageID = Bytes::LoadBE32(header.data() + 8);
    packet.mData.assign(payload.begin(), payload.end());
    return true;
}

} // namespace Tenz
