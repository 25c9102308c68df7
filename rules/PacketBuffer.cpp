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

bool sPacketBuffer::TakeWaiting(u32& sender, cPacketHandler::sPacket& packet)
{
    const u8* end = m_pWriteHead != nullptr ? m_pWriteHead : m_pBuffer;
    if (m_pBuffer == nullptr || m_pReadHead < m_pBuffer || m_pReadHead > end)
    {
        Rewind();
        return false;
    }
    const u32 taken = m_uiNumMessagesWaiting == 0
                          ? 0
                          : cPacketHandler::TakeRecord(
                                m_pReadHead, static_cast<std::size_t>(end - m_pReadHead), sender, packet);
    if (taken == 0)
    {
        OSReport("Packet buffer damaged: %u waiting messages dropped\n", m_uiNumMessagesWaiting);
        Rewind();
        return false;
    }
    m_pReadHead += taken;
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
