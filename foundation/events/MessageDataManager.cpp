/*
 * Hands out payload blocks from a fixed array, using a cursor as a hint to where a free one may
 * be. CreateMsg moves the cursor past the block it takes, and ReleaseMsg moves it back to a block
 * it frees; a reference count of 0 alone marks a block as free.
 */
#include "foundation/events/MessageDataManager.h"

#include <cstdint>

MessageDataManager::MessageDataManager() : BasicSingleton<MessageDataManager>(this)
{
    for (MessageBigPad& block : m_MessageArray)
    {
        block.m_Type = MESSAGEDATATYPE_INVALID;
        block.m_RefCount = 0;
        block.m_PadSpaceFor16byteAlign1 = 0;
        block.m_PadSpaceFor16byteAlign2 = 0;
        for (u8& byte : block.mPad)
        {
            byte = 0;
        }
    }
    m_PotentiallyFreeMessage = &m_MessageArray[0];
}

void MessageDataManager::Initialise()
{
    // Moves only the cursor; counts are untouched, so payloads already held stay held.
    m_PotentiallyFreeMessage = &m_MessageArray[0];
}

bool MessageDataManager::Owns(const StandardMessageDataHeader* header) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(header);
    const auto first = reinterpret_cast<std::uintptr_t>(&m_MessageArray[0]);
    // The remainder test refuses addresses inside a block: with 80 bytes per block, offset 160 is
    // block 2 but 168 is no block.
    return at >= first && at < first + sizeof(m_MessageArray) && (at - first) % sizeof(MessageBigPad) == 0;
}

StandardMessageDataHeader* MessageDataManager::CreateMsg(MessageDataType type)
{
    MessageBigPad* const first = &m_MessageArray[0];
    MessageBigPad* block = m_PotentiallyFreeMessage;
    // Wraps from block 127 to block 0 and looks at each block once, so null is returned only after
    // a full circle.
    for (int examined = 0; examined < kMessageCount; ++examined)
    {
        if (block->m_RefCount == 0)
        {
            m_PotentiallyFreeMessage = (block + 1 == first + kMessageCount) ? first : block + 1;
            block->m_RefCount = 1;
            block->m_Type = type;
            return block;
        }
        block = (block + 1 == first + kMessageCount) ? first : block + 1;
    }
    return nullptr;
}

void MessageDataManager::ReleaseMsg(StandardMessageDataHeader* header)
{
    // Lowering a count of 0 would give -1, and the search, which looks for exactly 0, would never
    // hand that block out again.
    if (header == nullptr || header->m_RefCount == 0)
    {
        return;
    }
    --header->m_RefCount;
    if (header->m_RefCount == 0)
    {
        header->m_Type = MESSAGEDATATYPE_INVALID;
        // A header from outside the array must not become the cursor, or the next search would
        // walk foreign memory.
        if (Owns(header))
        {
            m_PotentiallyFreeMessage = static_cast<MessageBigPad*>(header);
        }
    }
}

void MessageDataManager::RegisterBroadcast(QXS::CEventId& id, long, const char* name)
{
    QXS::CEventHandler::RegisterMsg(id, name, kFormatMessageData);
}

void MessageDataManager::Link(QXS::CEventHandler& handler, QXS::CEventId& id, long priority)
{
    if (id.IsNull())
    {
        return;
    }
    // Priorities wrap to 16 bits: 0x18000 links as 0x8000.
    handler.LinkMsg(id, kFormatMessageData, static_cast<unsigned short>(priority & 0xFFFF));
}

void MessageDataManager::Send(const QXS::CEventId& id, StandardMessageDataHeader* header)
{
    if (id.IsNull())
    {
        return;
    }
    QXS::CMsg msg(id, header);
    QXS::SendMsg(msg);
}
