#include "foundation/core/BitPacker.h"

BitPacker::BitPacker()
{
    ResetBuffer();
}

void BitPacker::ResetBuffer()
{
    m_Buffer.assign(1, 0);
    m_BytePos = 0;
    m_BitPos = 0;
    m_BookmarkBytePos = 0;
    m_BookmarkBitPos = 0;
    m_AtEnd = false;
    m_Overrun = false;
}

void BitPacker::SetBuffer(const std::vector<u8>& bytes)
{
    ResetBuffer();
    m_Buffer = bytes;
}

// Steps one bit on. After the last bit of the last byte position the position
// stays there and the packer is at its end, instead of wrapping the 16-bit byte
// position back onto byte 0.
void BitPacker::Advance()
{
    if (m_BitPos < 7)
    {
        ++m_BitPos;
        return;
    }
    if (m_BytePos == 0xFFFF)
    {
        m_AtEnd = true;
        return;
    }
    m_BitPos = 0;
    ++m_BytePos;
}

void BitPacker::WriteBit(bool bit)
{
    if (m_AtEnd)
    {
        m_Overrun = true;
        return;
    }
    // After SetBuffer of fewer bytes than the position needs (an empty buffer).
    if (m_BytePos >= m_Buffer.size())
    {
        m_Buffer.resize(static_cast<std::size_t>(m_BytePos) + 1, 0);
    }
    const u8 mask = static_cast<u8>(1u << m_BitPos);
    if (bit)
    {
        m_Buffer[m_BytePos] |= mask;
    }
    else
    {
        m_Buffer[m_BytePos] &= static_cast<u8>(~mask);
    }
    const u16 bytePos = m_BytePos;
    Advance();
    if (m_BytePos != bytePos)
    {
        m_Buffer.push_back(0);
    }
}

bool BitPacker::ReadBit()
{
    if (m_AtEnd || m_BytePos >= m_Buffer.size())
    {
        m_Overrun = true;
        return false;
    }
    const bool bit = ((m_Buffer[m_BytePos] >> m_BitPos) & 1u) != 0;
    Advance();
    return bit;
}

void BitPacker::WriteU32(u32 value, u32 bits)
{
    for (u32 i = 0; i < bits; ++i)
    {
        WriteBit(i < 32 && ((value >> i) & 1u) != 0);
    }
}

u32 BitPacker::ReadU32(u32 bits)
{
    u32 value = 0;
    for (u32 i = 0; i < bits; ++i)
    {
        const bool bit = ReadBit();
        if (i < 32 && bit)
        {
            value |= 1u << i;
        }
    }
    return value;
}

void BitPacker::WriteS32(s32 value, u32 bits)
{
    const bool negative = value < 0;
    WriteBit(negative);
    // Unsigned negation, so that the most negative value has a magnitude too.
    const u32 magnitude = negative ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
    WriteU32(magnitude, bits);
}

s32 BitPacker::ReadS32(u32 bits)
{
    const bool negative = ReadBit();
    const u32 magnitude = ReadU32(bits);
    return static_cast<s32>(negative ? 0u - magnitude : magnitude);
}
