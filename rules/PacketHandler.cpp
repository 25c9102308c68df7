/*
 * Supplies the defaults a transport inherits, the shared client id counter, and the bounds-checked
 * conversion between packets and record bytes. The default Init calls succeed, while sending and
 * receiving report failure until overridden.
 */
#include "rules/PacketHandler.h"

#include <bit>
#include <cstring>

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
    // Base 9 restarts the ids at 2, and base 12 at 5.
    s_ClientUID = (base >= kDealerAddress && base <= kLastSimulatorID) ? base - 7 : kFirstClientUID;
}

u32 cPacketHandler::AllocClientUID()
{
    return s_ClientUID++;
}

u32 cPacketHandler::WriteRecord(std::span<u8> out, u32 sender, u32 destination, u32 type,
                                std::span<const u8> payload)
{
    // Comparing the sizes first keeps the subtraction from wrapping. With 20 bytes of room, a
    // 4-byte payload fits exactly and a 5-byte one is refused.
    if (payload.size() > out.size() || out.size() - payload.size() < kRecordHeaderSize)
        return 0;
    // Checked once above: the header and the payload fit.
    StoreRecordHeader(out.data(), sender, destination, type, static_cast<u32>(payload.size()));
    if (!payload.empty())
        std::memcpy(out.data() + kRecordHeaderSize, payload.data(), payload.size());
    return static_cast<u32>(kRecordHeaderSize + payload.size());
}

bool cPacketHandler::ReadRecord(Bytes::ByteReader& in, u32& sender, sPacket& packet)
{
    const std::size_t rest = in.remaining();
    // TakeRecord works on raw bytes and leaves the cursor alone, so the skip below moves it to the
    // next record.
    const u32 taken = rest == 0 ? 0 : TakeRecord(in.data().data() + in.tell(), rest, sender, packet);
    if (taken == 0)
    {
        // Marks the reader failed, as a read past its end does.
        (void)in.skip(rest + 1);
        return false;
    }
    return in.skip(taken);
}

} // namespace Tenz
