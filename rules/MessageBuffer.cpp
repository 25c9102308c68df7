/*
 * Owns one heap block at a time, with m_Size as its length or 0 when there is none. Copy needs
 * both buffers initialised first.
 */
#include "rules/MessageBuffer.h"

#include <cstring>

#include "foundation/memory/GlobalAllocator.h"

namespace Tenz
{

bool cMessageBuffer::Init(s32 size)
{
    Deinit();
    if (size <= 0)
        return false;
    m_pBuffer = static_cast<u8*>(
        KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(size), "MessageBuffer", 0, 16, 0));
    m_Size = m_pBuffer != nullptr ? size : 0;
    return m_pBuffer != nullptr;
}

void cMessageBuffer::Deinit()
{
    // Free is given the block's size too, so m_Size is cleared only afterwards.
    if (m_pBuffer != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(m_pBuffer, static_cast<u32>(m_Size));
    m_pBuffer = nullptr;
    m_Size = 0;
}

bool cMessageBuffer::Copy(const cMessageBuffer& other)
{
    // A larger source is cut: 1024 bytes here take the first 1024 of 2048.
    if (m_pBuffer == nullptr || other.m_pBuffer == nullptr || other.m_Size < m_Size)
        return false;
    if (m_pBuffer != other.m_pBuffer)
        std::memcpy(m_pBuffer, other.m_pBuffer, static_cast<std::size_t>(m_Size));
    return true;
}

} // namespace Tenz
