/*
 * Holds the queue's less travelled paths: measuring free space, discarding damaged contents and
 * forgetting the heads.
 */
#include "rules/PacketBuffer.h"

#include "platform/os/OS.h"

namespace Tenz
{

u32 sPacketBuffer::FreeBytes() const
{
    if (m_pBuffer == nullptr)
        return 0;
    // No write head yet means nothing was appended, so the whole area is free.
    if (m_pWriteHead == nullptr)
        return m_uiBufferSize;
    return m_uiBufferSize - static_cast<u32>(m_pWriteHead - m_pBuffer);
}

bool sPacketBuffer::DropDamaged()
{
    OSReport("Packet buffer damaged: %u waiting messages dropped\n", m_uiNumMessagesWaiting);
    Rewind();
    return false;
}

void sPacketBuffer::Reset()
{
    m_pWriteHead = nullptr;
    m_pReadHead = nullptr;
    m_uiNumMessagesWaiting = 0;
    m_uiReadSize = 0;
}

} // namespace Tenz
