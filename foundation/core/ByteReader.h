// Bounds-checked access to big- and little-endian data images.
//
// Every file the program reads (disc images, stream chunks, saves, movies) is
// untrusted. A ByteReader is a cursor over [begin, end): each read reports
// failure instead of passing the end, and a failed reader stays failed, so a
// loader can read a whole header and check once. ByteWriter builds or patches
// images the same way. Data stays in its file's byte order in memory; values are
// converted on access, never by swapping a buffer.
#pragma once

#include <cstring>
#include <span>
#include <vector>

#include "platform/os/OSTypes.h"

namespace Bytes
{

inline u16 LoadBE16(const u8* p)
{
    return static_cast<u16>((p[0] << 8) | p[1]);
}
inline u32 LoadBE32(const u8* p)
{
    return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | u32{p[3]};
}
inline u16 LoadLE16(const u8* p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}
inline u32 LoadLE32(const u8* p)
{
    return u32{p[0]} | (u32{p[1]} << 8) | (u32{p[2]} << 16) | (u32{p[3]} << 24);
}
inline void StoreBE16(u8* p, u16 v)
{
    p[0] = static_cast<u8>(v >> 8);
    p[1] = static_cast<u8>(v);
}
// One 4-byte store: written byte by byte, a loop writing neighbouring words
// can have the compiler build their bytes together in registers instead.
inline void StoreBE32(u8* p, u32 v)
{
    const u8 bytes[4] = {static_cast<u8>(v >> 24), static_cast<u8>(v >> 16), static_cast<u8>(v >> 8),
                         static_cast<u8>(v)};
    std::memcpy(p, bytes, sizeof bytes);
}
inline void StoreLE16(u8* p, u16 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
inline void StoreLE32(u8* p, u32 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
    p[2] = static_cast<u8>(v >> 16);
    p[3] = static_cast<u8>(v >> 24);
}
inline f32 BitsToFloat(u32 bits)
{
    f32 f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline u32 FloatToBits(f32 f)
{
    u32 bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// True when [offset, offset + length) lies inside a buffer of size bytes.
[[nodiscard]] inline bool InRange(std::size_t size, std::size_t offset, std::size_t length)
{
    return offset <= size && length <= size - offset;
}

// Value reads at an absolute offset; false (and out untouched) past the end.
[[nodiscard]] inline bool be16(std::span<const u8> d, std::size_t off, u16& out)
{
    if (!InRange(d.size(), off, 2))
        return false;
    out = LoadBE16(d.data() + off);
    return true;
}
[[nodiscard]] inline bool be32(std::span<const u8> d, std::size_t off, u32& out)
{
    if (!InRange(d.size(), off, 4))
        return false;
    out = LoadBE32(d.data() + off);
    return true;
}
[[nodiscard]] inline bool befloat(std::span<const u8> d, std::size_t off, f32& out)
{
    u32 bits;
    if (!be32(d, off, bits))
        return false;
    out = BitsToFloat(bits);
    return true;
}
[[nodiscard]] inline bool le16(std::span<const u8> d, std::size_t off, u16& out)
{
    if (!InRange(d.size(), off, 2))
        return false;
    out = LoadLE16(d.data() + off);
    return true;
}
[[nodiscard]] inline bool le32(std::span<const u8> d, std::size_t off, u32& out)
{
    if (!InRange(d.size(), off, 4))
        return false;
    out = LoadLE32(d.data() + off);
    return true;
}
[[nodiscard]] inline bool lefloat(std::span<const u8> d, std::size_t off, f32& out)
{
    u32 bits;
    if (!le32(d, off, bits))
        return false;
    out = BitsToFloat(bits);
    return true;
}

class ByteReader
{
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const u8> data) : m_Data(data) {}
    ByteReader(const void* data, std::size_t size) : m_Data(static_cast<const u8*>(data), size) {}

    bool ok() const { return !m_bFailed; }
    std::size_t size() const { return m_Data.size(); }
    std::size_t tell() const { return m_Pos; }
    std::size_t remaining() const { return m_bFailed ? 0 : m_Data.size() - m_Pos; }
    std::span<const u8> data() const { return m_Data; }

    // Moves to an absolute offset (the end itself is allowed).
    bool seek(std::size_t pos)
    {
        if (m_bFailed || pos > m_Data.size())
            return fail();
        m_Pos = pos;
        return true;
    }
    bool skip(std::size_t n)
    {
        if (!Have(n))
            return fail();
        m_Pos += n;
        return true;
    }
    // Moves forward to the next multiple of align (a power of two) from the
    // start; any other alignment (0 among them) fails the reader.
    bool align(std::size_t alignment)
    {
        if (alignment == 0 || (alignment & (alignment - 1)) != 0)
            return fail();
        const std::size_t rest = m_Pos & (alignment - 1);
        return skip(rest == 0 ? 0 : alignment - rest);
    }

    // Each read returns 0 once the reader has failed.
    u8 u8v() { return Have(1) ? m_Data[m_Pos++] : (fail(), u8{0}); }
    u16 be16() { return Read<2>(&LoadBE16); }
    u32 be32() { return Read<4>(&LoadBE32); }
    f32 befloat() { return BitsToFloat(be32()); }
    s16 bes16() { return static_cast<s16>(be16()); }
    s32 bes32() { return static_cast<s32>(be32()); }
    u16 le16() { return Read<2>(&LoadLE16); }
    u32 le32() { return Read<4>(&LoadLE32); }
    f32 lefloat() { return BitsToFloat(le32()); }
    s32 les32() { return static_cast<s32>(le32()); }

    // n bytes at the cursor; empty (and the reader failed) past the end.
    std::span<const u8> bytes(std::size_t n)
    {
        if (!Have(n))
        {
            fail();
            return {};
        }
        std::span<const u8> s = m_Data.subspan(m_Pos, n);
        m_Pos += n;
        return s;
    }
    // A reader over [offset, offset + length) of the same data; a failed reader
    // when that range is not inside.
    ByteReader sub(std::size_t offset, std::size_t length) const
    {
        if (m_bFailed || !InRange(m_Data.size(), offset, length))
            return Failed();
        return ByteReader(m_Data.subspan(offset, length));
    }

    static ByteReader Failed()
    {
        ByteReader r;
        r.m_bFailed = true;
        return r;
    }

private:
    bool Have(std::size_t n) const { return !m_bFailed && n <= m_Data.size() - m_Pos; }
    bool fail()
    {
        m_bFailed = true;
        return false;
    }
    template <std::size_t N, class Load> auto Read(Load load) -> decltype(load(nullptr))
    {
        if (!Have(N))
        {
            fail();
            return 0;
        }
        auto v = load(m_Data.data() + m_Pos);
        m_Pos += N;
        return v;
    }

    std::span<const u8> m_Data;
    std::size_t m_Pos = 0;
    bool m_bFailed = false;
};

// Writes into a fixed buffer (patching an image in place) or, when made without
// one, into its own growing buffer (building fixtures and files).
class ByteWriter
{
public:
    ByteWriter() = default;
    explicit ByteWriter(std::span<u8> fixed) : m_Fixed(fixed), m_bFixedBuffer(true) {}

    bool ok() const { return !m_bFailed; }
    std::size_t tell() const { return m_Pos; }
    const std::vector<u8>& buffer() const { return m_Own; }
    std::vector<u8> take() { return std::move(m_Own); }

    bool seek(std::size_t pos)
    {
        if (m_bFailed || (m_bFixedBuffer && pos > m_Fixed.size()))
            return fail();
        if (!m_bFixedBuffer && pos > m_Own.size())
            m_Own.resize(pos);
        m_Pos = pos;
        return true;
    }
    bool u8v(u8 v) { return Put(&v, 1); }
    bool be16(u16 v)
    {
        u8 b[2];
        StoreBE16(b, v);
        return Put(b, 2);
    }
    bool be32(u32 v)
    {
        u8 b[4];
        StoreBE32(b, v);
        return Put(b, 4);
    }
    bool befloat(f32 v) { return be32(FloatToBits(v)); }
    bool le16(u16 v)
    {
        u8 b[2];
        StoreLE16(b, v);
        return Put(b, 2);
    }
    bool le32(u32 v)
    {
        u8 b[4];
        StoreLE32(b, v);
        return Put(b, 4);
    }
    bool lefloat(f32 v) { return le32(FloatToBits(v)); }
    bool bytes(const void* p, std::size_t n) { return Put(static_cast<const u8*>(p), n); }
    bool zeros(std::size_t n)
    {
        if (m_bFailed)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (!u8v(0))
                return false;
        return true;
    }
    // Zero-fills up to the next multiple of alignment.
    bool pad(std::size_t alignment) { return zeros(((m_Pos + alignment - 1) & ~(alignment - 1)) - m_Pos); }

private:
    bool fail()
    {
        m_bFailed = true;
        return false;
    }
    bool Put(const u8* p, std::size_t n)
    {
        if (m_bFailed)
            return false;
        if (n == 0)
            return true;
        if (m_bFixedBuffer)
        {
            if (!InRange(m_Fixed.size(), m_Pos, n))
                return fail();
            std::memcpy(m_Fixed.data() + m_Pos, p, n);
        }
        else
        {
            if (m_Own.size() < m_Pos + n)
                m_Own.resize(m_Pos + n);
            std::memcpy(m_Own.data() + m_Pos, p, n);
        }
        m_Pos += n;
        return true;
    }

    std::span<u8> m_Fixed;
    std::vector<u8> m_Own;
    std::size_t m_Pos = 0;
    bool m_bFixedBuffer = false;
    bool m_bFailed = false;
};

} // namespace Bytes
