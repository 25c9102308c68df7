/*
 * Copies bytes out of a fixed buffer, advancing the read head only when the whole request fits.
 */
#include "foundation/core/MemoryInputStream.h"

#include <cstring>

MemoryInputStream::MemoryInputStream(u8* buffer, s32 length)
    : m_pBuffer(buffer), m_pReadHead(buffer), m_Length(length)
{
}

s32 MemoryInputStream::Read(unsigned char* destination, s32 length)
{
    // The cast selects the void overload; without it this method would call itself forever.
    return Read(static_cast<void*>(destination), length);
}

s32 MemoryInputStream::Read(void* destination, s32 length)
{
    if (m_pBuffer == nullptr || length < 0)
    {
        return 0;
    }
    // Compared as counts, never by forming a pointer past the buffer.
    const s64 remaining = static_cast<s64>(m_Length) - (m_pReadHead - m_pBuffer);
    // With 10 bytes and the head at 8, 3 are refused but 2 still succeed.
    if (static_cast<s64>(length) > remaining)
    {
        return 0;
    }
    if (length > 0)
    {
        std::memcpy(destination, m_pReadHead, static_cast<std::size_t>(length));
        m_pReadHead += length;
    }
    return length;
}
