// Writers of the texture files for the shader core's tests: shape containers
// built block by block and targa images.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"

namespace TextureFixture
{

// A shape file: the header and table of contents, then the blocks as added.
// Each Entry starts a new chain; blocks added after it link from the previous
// block of that chain.
class ShapeWriter
{
public:
    explicit ShapeWriter(u32 entries, bool littleEndian = false) : m_Little(littleEndian)
    {
        m_Bytes.resize(16 + entries * 8, 0);
        std::memcpy(m_Bytes.data(), littleEndian ? "SHPS" : "SHPG", 4);
        Word(8, entries);
    }
    // Starts chain `entry` at the next block.
    ShapeWriter& Entry(u32 entry)
    {
        Align();
        Word(16 + entry * 8 + 4, static_cast<u32>(m_Bytes.size()));
        m_Last = -1;
        return *this;
    }
    ShapeWriter& Image(u8 type, u16 w, u16 h, const std::vector<u8>& texels, u32 flags = 0)
    {
        Block(type);
        std::vector<u8> d(12, 0);
        Bytes::StoreBE16(&d[0], w);
        Bytes::StoreBE16(&d[2], h);
        Bytes::StoreBE32(&d[8], flags);
        m_Bytes.insert(m_Bytes.end(), d.begin(), d.end());
        m_Bytes.insert(m_Bytes.end(), texels.begin(), texels.end());
        return *this;
    }
    ShapeWriter& Palette(u8 type, u16 w, u16 h, const std::vector<u8>& entries)
    {
        Block(type);
        std::vector<u8> d(12, 0);
        Bytes::StoreBE16(&d[0], w);
        Bytes::StoreBE16(&d[2], h);
        m_Bytes.insert(m_Bytes.end(), d.begin(), d.end());
        m_Bytes.insert(m_Bytes.end(), entries.begin(), entries.end());
        return *this;
    }
    // Sets the link of the block at `at` (an offset in the file).
    ShapeWriter& Link(u32 at, s32 link)
    {
        const u32 raw = static_cast<u32>(link) & 0xFFFFFF;
        if (m_Little)
            m_Bytes[at + 1] = u8(raw), m_Bytes[at + 2] = u8(raw >> 8), m_Bytes[at + 3] = u8(raw >> 16);
        else
            m_Bytes[at + 1] = u8(raw >> 16), m_Bytes[at + 2] = u8(raw >> 8), m_Bytes[at + 3] = u8(raw);
        return *this;
    }
    std::vector<u8> Bytes()
    {
        Word(4, static_cast<u32>(m_Bytes.size()));
        return m_Bytes;
    }
    u32 Size() const { return static_cast<u32>(m_Bytes.size()); }

private:
    void Word(u32 at, u32 v)
    {
        if (m_Little && at != 4)
            Bytes::StoreLE32(&m_Bytes[at], v);
        else
            Bytes::StoreBE32(&m_Bytes[at], v);
    }
    void Align()
    {
        while (m_Bytes.size() % 16 != 8 && m_Bytes.size() % 16 != 0)
            m_Bytes.push_back(0);
    }
    void Block(u8 type)
    {
        Align();
        const u32 at = static_cast<u32>(m_Bytes.size());
        if (m_Last >= 0)
            Link(static_cast<u32>(m_Last), static_cast<s32>(at - static_cast<u32>(m_Last)));
        m_Bytes.push_back(type);
        m_Bytes.insert(m_Bytes.end(), 3, 0);
        m_Last = static_cast<s32>(at);
    }

    bool m_Little;
    s32 m_Last = -1;
    std::vector<u8> m_Bytes;
};

// The 168-byte file of an 8 × 8 RGB565 image whose texel bytes count up.
inline std::vector<u8> CountingRgb565Shape(u32 flags = 0, u16 size = 8)
{
    std::vector<u8> texels(size * size * 2u);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<u8>(i);
    return ShapeWriter(1).Entry(0).Image(0x14, size, size, texels, flags).Bytes();
}

// A targa image: header, ID field and the pixel bytes as given.
inline std::vector<u8> Targa(u8 type, u16 w, u16 h, u8 bits, u8 descriptor, const std::vector<u8>& pixels,
                             u8 idLength = 0)
{
    const std::size_t head = 18u + idLength;
    std::vector<u8> f(head + pixels.size(), 0);
    f[0] = idLength;
    f[2] = type;
    Bytes::StoreLE16(&f[12], w);
    Bytes::StoreLE16(&f[14], h);
    f[16] = bits;
    f[17] = descriptor;
    std::copy(pixels.begin(), pixels.end(), f.begin() + std::ptrdiff_t(head));
    return f;
}

// A square 32-bit targa of one colour (file order B, G, R, A).
inline std::vector<u8> SolidTarga32(u16 size, u8 r, u8 g, u8 b, u8 a)
{
    std::vector<u8> px;
    for (u32 i = 0; i < u32{size} * size; ++i)
        px.insert(px.end(), {b, g, r, a});
    return Targa(2, size, size, 32, 8, px);
}

} // namespace TextureFixture
