// The fuzzer's bytes read front to back as the values a target draws from
// them; past the end every read answers 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size) : m_pData(data), m_Size(size) {}
    bool More() const { return m_At < m_Size; }
    // Bytes read so far.
    size_t At() const { return m_At; }
    uint8_t Byte() { return m_At < m_Size ? m_pData[m_At++] : 0; }
    // Four bytes, big-endian.
    uint32_t Word()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = (bits << 8) | Byte();
        return bits;
    }
    // Any float, non-finite ones included.
    float Raw()
    {
        const uint32_t bits = Word();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

private:
    const uint8_t* m_pData;
    size_t m_Size;
    size_t m_At = 0;
};
