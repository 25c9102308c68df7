/*
 * Appends whole requests to a fixed buffer, with the write head marking both the next position and
 * the amount used.
 */
#include "foundation/core/MemoryOutputStream.h"

#include <cstring>

MemoryOutputStream::MemoryOutputStream(u8* buffer, s32 capacity)
    : m_pBuffer(buffer), m_pWriteHead(buffer), m_Length(capacity)
{
}

s32 MemoryOutputStream::Write(const unsigned char* source, s32 length)
{
    if (m_pBuffer == nullptr || length < 0)
    {
        return -1;
    }
    const s64 room = static_cast<s64>(m_Length) - (m_pWriteHead - m_pBuffer);
    // A request equal to room fits; after it only empty writes succeed until Reset.
    if (static_cast<s64>(length) > room)
    {
        return -1;
    }
    if (length > 0)
    {
        std::memcpy(m_pWriteHead, source, static_cast<std::size_t>(length));
        m_pWriteHead += length;
    }
    return 0;
}
