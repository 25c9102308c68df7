#include "rules/PacketBuffer.h"

#include "platform/os/OS.h"

namespace Tenz
{

u32 sPacketBuffer::FreeBytes() const
{
    if (m_pBuffer == nullptr)
        return 0;
    if (m_pWriteHead == nullptr)
        return m_uiBufferSize;
    return m_uiBufferSize - static_cast<u32>(m_pWriteHead - m_pBuffer);
}

bool sPacketBuffer::Append(u32 sender, u32 destination, u32 type, std::span<const u8> payload, u32 slack)
{
    if (m_pBuffer == nullptr)
        return false;
    if (m_pWriteHead == nullptr)
        m_pWriteHead = m_pBuffer;
    const u64 needed = u64{cPacketHandler::kRecordHeaderSize} + payload.size() + slack;
    const u32 room = FreeBytes();
    if (needed > room)
        return false;
    const u32 written =
        cPacketHandler::WriteRecord(std::span<u8>(m_pWriteHead, room), sender, destination, type, payload);
    if (written == 0)
        return false;
    m_pWriteHead += written;
    if (m_pReadHead == nullptr)
        m_pReadHead = m_pBuffer;
    ++m_uiNumMessagesWaiting;
    return true;
}

bool sPacketBuffer::Take(u32& sender, cPacketHandler::sPacket& packet)
{
    if (m_pReadHead == nullptr)
        return false;
    const u8* end = m_pWriteHead != nullptr ? m_pWriteHead : m_pBuffer;
    if (m_pBuffer == nullptr || m_pReadHead < m_pBuffer || m_pReadHead > end)
    {
        Rewind();
        return false;
    }
    Bytes::ByteReader in(m_pReadHead, static_cast<std::size_t>(end - m_pReadHead));
    if (m_uiNumMessagesWaiting == 0 || !cPacketHandler::ReadRecord(in, sender, packet))
    {
        OSReport("Packet buffer damaged: %u waiting messages dropped\n", m_uiNumMessagesWaiting);
        Rewind();
        return false;
    }
    m_pReadHead += in.tell();
    if (--m_uiNumMessagesWaiting == 0)
        Rewind();
    return true;
}

void sPacketBuffer::Rewind()
{
    m_pReadHead = nullptr;
    m_pWriteHead = m_pBuffer;
    m_uiNumMessagesWaiting = 0;
}

void sPacketBuffer::Reset()
{
    m_pWriteHead = nullptr;
    m_pReadHead = nullptr;
    m_uiNumMessagesWaiting = 0;
    m_uiReadSize = 0;
}

} // namespace Tenz
