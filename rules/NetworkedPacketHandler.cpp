/*
 * Lays each outgoing packet out in a fixed block, and unpacks incoming blocks into a receive area
 * that ReceiveMsg drains in order. Init must come before the first block, because nothing can be
 * queued without the area.
 */
#include "rules/NetworkedPacketHandler.h"

#include <cstring>

#include "foundation/memory/GlobalAllocator.h"

namespace Tenz
{

namespace
{
constexpr u8 kEndOfBlock = 0xff;
}

bool cNetworkedPacketHandler::Init(bool, u32 uid)
{
    // A repeated Init keeps the area and its waiting records.
    if (m_MessageBuffer.m_pBuffer == nullptr)
    {
        m_MessageBuffer.m_pBuffer = static_cast<u8*>(
            KESTRA::GlobalAllocator::GetSingleton().Alloc(kReceiveAreaSize, "PacketHandler", 0, 16, 0));
        m_MessageBuffer.m_uiBufferSize = m_MessageBuffer.m_pBuffer != nullptr ? kReceiveAreaSize : 0;
        m_MessageBuffer.Rewind();
    }
    m_uiUID = uid;
    mCnt = 0;
    return m_MessageBuffer.m_pBuffer != nullptr;
}

void cNetworkedPacketHandler::Deinit()
{
    if (m_MessageBuffer.m_pBuffer != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(m_MessageBuffer.m_pBuffer,
                                                     m_MessageBuffer.m_uiBufferSize);
    m_MessageBuffer = sPacketBuffer{};
    mCnt = 0;
}

bool cNetworkedPacketHandler::SendMsg(u32, const sPacket& packet, u32 sender)
{
    // At most 256 - 16 = 240 payload bytes fit.
    if (packet.mData.size() > kSendBlockSize - kRecordHeaderSize)
        return false;
    // Filling first leaves an end mark behind the record: a 12-byte payload ends at byte 28, which
    // stays 0xff.
    std::memset(mData, kEndOfBlock, sizeof(mData));
    return WriteRecord(mData, sender == kNoUID ? m_uiUID : sender, packet.uiDestinationID, packet.uiMessageID,
                       packet.mData) != 0;
}

bool cNetworkedPacketHandler::ReceiveMsg(u32& sender, sPacket& packet)
{
    return m_MessageBuffer.Take(sender, packet);
}

u32 cNetworkedPacketHandler::RecieveData(std::span<const u8> block)
{
    mCnt = 0;
    Bytes::ByteReader in(block);
    // The byte tested is the top byte of the big-endian sender, so small ids, and even 0xffff,
    // never look like the end mark.
    while (in.remaining() > 0 && block[in.tell()] != kEndOfBlock)
    {
        u32 sender = 0;
        sPacket packet;
        if (!ReadRecord(in, sender, packet))
            break;
        if (!m_MessageBuffer.Append(sender, packet.uiDestinationID, packet.uiMessageID, packet.mData, 0))
            break;
        ++mCnt;
    }
    return mCnt;
}

} // namespace Tenz
