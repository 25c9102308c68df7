/*
 * Keeps the message queues that handlers in one process exchange packets through, and ties each
 * handler to one of them by its id. The queues are static and outlive the handlers, so
 * CreateMessageBuffers has to run before Init for Init to succeed. An optional observer, also
 * shared by all handlers, is told of sent records through Tell.
 */
#include "rules/SharedMemoryPacketHandler.h"

#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OS.h"

namespace Tenz
{

sPacketBuffer cSharedMemoryPacketHandler::m_MessageBuffers[kNumMessageBuffers];
sPacketBuffer cSharedMemoryPacketHandler::s_NoQueue;
bool cSharedMemoryPacketHandler::s_bOnlineMultiplayer = false;
u64 cSharedMemoryPacketHandler::s_uiRecordsAccepted = 0;
const cSharedMemoryPacketHandler::sSendObserver* cSharedMemoryPacketHandler::s_pSendObserver = nullptr;
u64 cSharedMemoryPacketHandler::s_ObservedTypes[kObservedWords] = {};

void cSharedMemoryPacketHandler::SetSendObserver(const sSendObserver* observer)
{
    if (observer == nullptr || observer->m_pOnSend == nullptr)
    {
        s_pSendObserver = nullptr;
        for (u64& word : s_ObservedTypes)
            word = 0;
        return;
    }
    // The observer itself is not copied and must stay alive while it is set. Its type mask is
    // copied, so later changes to m_Types count only after another call.
    s_pSendObserver = observer;
    for (u32 i = 0; i + 1 < kObservedWords; ++i)
        s_ObservedTypes[i] = observer->m_Types[i];
    // The last word does not come from m_Types: m_bHigherTypes sets all 64 of its bits or none.
    s_ObservedTypes[kObservedWords - 1] = observer->m_bHigherTypes ? ~u64{0} : 0;
}

// Needs an observer to be set and a buffer that is an element of m_MessageBuffers, since the queue
// number is the distance from the array's start. The payload span points into the record and is
// valid only as long as the record is.
bool cSharedMemoryPacketHandler::Tell(const sPacketBuffer* buffer, const u8* record)
{
    u32 header[4];
    std::memcpy(header, record, sizeof header);
    const u32 length = BigEndian(header[3]);
    s_pSendObserver->m_pOnSend(s_pSendObserver->m_pContext, static_cast<u32>(buffer - m_MessageBuffers),
                               BigEndian(header[0]), BigEndian(header[1]), BigEndian(header[2]),
                               std::span<const u8>(record + kRecordHeaderSize, length));
    return true;
}

// Id 3 gets queue 3, id 7 gets s_NoQueue, and 8 or above shares queue 1. The result is false while
// the chosen queue has no memory.
bool cSharedMemoryPacketHandler::Init(bool, u32 uid)
{
    m_uiUID = uid;
    // Id 7 would name an eighth queue; it reads none.
    m_uiBufferIndex = uid < kNumMessageBuffers ? uid : (uid == kNumMessageBuffers ? kNumMessageBuffers : 1);
    m_pQueue = m_uiBufferIndex < kNumMessageBuffers ? &m_MessageBuffers[m_uiBufferIndex] : &s_NoQueue;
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

bool cSharedMemoryPacketHandler::RefuseAddress(u32 destination)
{
    OSReport("Packet address %u has no buffer!\n", destination);
    return false;
}

bool cSharedMemoryPacketHandler::RefuseSize()
{
    OSReport("Message exceeds buffer size!\n");
    return false;
}

// A refused send does not stop the later ones; it only makes the result false.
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

void cSharedMemoryPacketHandler::CreateMessageBuffers(u32 size)
{
    if (size == 0)
        return;
    for (sPacketBuffer& buffer : m_MessageBuffers)
    {
        // A queue that has memory keeps its size and its records, even if another size is asked
        // for now.
        if (buffer.m_uiBufferSize != 0)
            continue;
        buffer.m_pBuffer =
            static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(size, "PacketHandler", 0, 16, 0));
        // A failed allocation leaves the size at 0, which marks the queue as absent, so a later
        // call tries again.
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
        // Free needs the old size, so it has to come before the size is cleared.
        KESTRA::GlobalAllocator::GetSingleton().Free(buffer.m_pBuffer, buffer.m_uiBufferSize);
        buffer.m_uiBufferSize = 0;
        buffer.m_pBuffer = nullptr;
        buffer.Reset();
    }
}

} // namespace Tenz
