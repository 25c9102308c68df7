#include "rules/SharedMemoryPacketHandler.h"

#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OS.h"

namespace Tenz
{

sPacketBuffer cSharedMemoryPacketHandler::m_MessageBuffers[kNumMessageBuffers];
bool cSharedMemoryPacketHandler::s_bOnlineMultiplayer = false;
const cSharedMemoryPacketHandler::sSendObserver* cSharedMemoryPacketHandler::s_pSendObserver = nullptr;

bool cSharedMemoryPacketHandler::Init(bool, u32 uid)
{
    m_uiUID = uid;
    // Id 7 would name an eighth queue; it reads none.
    m_uiBufferIndex = uid < kNumMessageBuffers ? uid : (uid == kNumMessageBuffers ? kNumMessageBuffers : 1);
    s_UseNetwork = s_bOnlineMultiplayer;
    return m_uiBufferIndex < kNumMessageBuffers && m_MessageBuffers[m_uiBufferIndex].m_uiBufferSize != 0;
}

bool cSharedMemoryPacketHandler::Init(cPacketHandler* other)
{
    return Init(false, other != nullptr ? other->GetUID() : kNoUID);
}

void cSharedMemoryPacketHandler::Deinit()
{
    if (m_uiBufferIndex < kNumMessageBuffers)
        m_MessageBuffers[m_uiBufferIndex].Reset();
}

sPacketBuffer* cSharedMemoryPacketHandler::ResolveDestination(u32 id)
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

bool cSharedMemoryPacketHandler::SendMsg(u32 destination, const sPacket& packet, u32 sender)
{
    sPacketBuffer* buffer = ResolveDestination(destination);
    if (buffer == nullptr)
    {
        OSReport("Packet address %u has no buffer!\n", destination);
        return false;
    }
    if (sender == kNoUID)
        sender = m_uiUID;
    if (!buffer->Append(sender, packet.uiDestinationID, packet.uiMessageID, packet.mData, kRecordSlack))
    {
        OSReport("Message exceeds buffer size!\n");
        return false;
    }
    if (s_pSendObserver != nullptr && s_pSendObserver->m_pOnSend != nullptr)
        s_pSendObserver->m_pOnSend(s_pSendObserver->m_pContext, static_cast<u32>(buffer - m_MessageBuffers),
                                   sender, packet);
    return true;
}

bool cSharedMemoryPacketHandler::SendMsgToAll(const sPacket& packet)
{
    bool all = true;
    for (u32 id = 0; id < kNumMessageBuffers; ++id)
    {
        if (id != m_uiUID && !SendMsg(id, packet, kNoUID))
            all = false;
    }
    return all;
}

bool cSharedMemoryPacketHandler::ReceiveMsg(u32& sender, sPacket& packet)
{
    if (m_uiBufferIndex >= kNumMessageBuffers)
        return false;
    return m_MessageBuffers[m_uiBufferIndex].Take(sender, packet);
}

void cSharedMemoryPacketHandler::CreateMessageBuffers(u32 size)
{
    if (size == 0)
        return;
    for (sPacketBuffer& buffer : m_MessageBuffers)
    {
        if (buffer.m_uiBufferSize != 0)
            continue;
        buffer.m_pBuffer =
            static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(size, "PacketHandler", 0, 16, 0));
        buffer.m_uiBufferSize = buffer.m_pBuffer != nullptr ? size : 0;
        buffer.m_pWriteHead = buffer.m_pBuffer;
        buffer.m_pReadHead = nullptr;
        buffer.m_uiNumMessagesWaiting = 0;
    }
}

void cSharedMemoryPacketHandler::DestroyMessageBuffers()
{
    for (sPacketBuffer& buffer : m_MessageBuffers)
    {
        if (buffer.m_uiBufferSize == 0)
            continue;
        KESTRA::GlobalAllocator::GetSingleton().Free(buffer.m_pBuffer, buffer.m_uiBufferSize);
        buffer.m_uiBufferSize = 0;
        buffer.m_pBuffer = nullptr;
        buffer.Reset();
    }
}

} // namespace Tenz
