// A bit stream in a growable byte buffer, for compact save records.
//
// Bits are stored least significant bit first within each byte, bytes in order.
// One position (byte, bit) serves both writing and reading: write a record from
// a fresh packer, or hand its bytes to SetBuffer and read them from the start.
//
// Positions are 16-bit, so a packer holds at most 65,536 bytes. Reading past the
// last byte, or writing past the last position, transfers no bit: reads answer
// 0 bits and both set the overrun flag, which stays set until ResetBuffer or
// SetBuffer. Buffers given to SetBuffer may be untrusted.
#pragma once

#include <vector>

#include "platform/os/OSTypes.h"

class BitPacker
{
public:
    static constexpr u32 kMaxBytes = 0x10000;

    BitPacker();

    void ResetBuffer();

    void WriteBit(bool bit);
    [[nodiscard]] bool ReadBit();

    // The low `bits` bits of value, least significant first (bits past the
    // 32nd write 0).
    void WriteU32(u32 value, u32 bits);
    // Bit i of the result is the i-th bit read; bits past the 32nd are read
    // and dropped.
    [[nodiscard]] u32 ReadU32(u32 bits);

    // A sign bit (1 for negative), then the magnitude in `bits` bits.
    void WriteS32(s32 value, u32 bits);
    [[nodiscard]] s32 ReadS32(u32 bits);

    void WriteBool(bool value) { WriteBit(value); }
    [[nodiscard]] bool ReadBool() { return ReadBit(); }

    // Bytes in use, counting a partly filled last byte.
    u32 GetBufferSize() const { return static_cast<u32>(m_BytePos) + 1; }
    std::vector<u8> GetBuffer() const { return m_Buffer; }
    // Starts over with a copy of bytes, ready to be read from the start.
    void SetBuffer(const std::vector<u8>& bytes);

    // True once a read ran past the data or a write past the last position.
    bool IsOverrun() const { return m_Overrun; }

private:
    void Advance();

    u16 m_BytePos;
    u16 m_BitPos;
    std::vector<u8> m_Buffer;
    u16 m_BookmarkBytePos;
    u16 m_BookmarkBitPos;
    bool m_AtEnd; // the last bit of the last position has been passed
    bool m_Overrun;
};
