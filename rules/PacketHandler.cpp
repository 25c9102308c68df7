#include "rules/PacketHandler.h"

namespace Tenz
{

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
    Bytes::ByteWriter w(out);
    w.be32(sender);
    w.be32(destination);
    w.be32(type);
    w.be32(static_cast<u32>(payload.size()));
    w.bytes(payload.data(), payload.size());
    return w.ok() ? static_cast<u32>(w.tell()) : 0;
}

bool cPacketHandler::ReadRecord(Bytes::ByteReader& in, u32& sender, sPacket& packet)
{
    const u32 from = in.be32();
    const u32 destination = in.be32();
    const u32 type = in.be32();
    const u32 length = in.be32();
    const std::span<const u8> payload = in.bytes(length);
    if (!in.ok())
        return false;
    sender = from;
    packet.uiDestinationID = destination;
    packet.uiMessageID = type;
    packet.mData.assign(payload.begin(), payload.end());
    return true;
}

} // namespace Tenz
