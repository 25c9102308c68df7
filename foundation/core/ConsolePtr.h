// Data images fixed up in place, and typed references into them.
//
// A loaded image keeps its file's byte order. Fixing a field up turns the
// 32-bit offset stored in it into the 32-bit console address of its target
// (the image lives in console memory), written back big-endian. A ConsolePtr<T>
// is such a field read back: it resolves only to a range that lies wholly inside
// the image, so a damaged offset fails with a status instead of reaching
// outside. A 64-bit host pointer is never written into an image.
#pragma once

#include <concepts>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"

namespace Bytes
{

// The byte size of one T in an image: T::kSize for record views, else sizeof(T).
template <class T> constexpr u32 ImageSizeOf()
{
    if constexpr (requires { T::kSize; })
        return static_cast<u32>(T::kSize);
    else
        return static_cast<u32>(sizeof(T));
}

class ConsoleImage
{
public:
    ConsoleImage() = default;
    // data must lie in console memory; otherwise the image is invalid.
    ConsoleImage(void* data, u32 size)
    {
        if (data && OSIsHostInConsoleMemory(data, size))
        {
            m_pData = static_cast<u8*>(data);
            m_Size = size;
            m_Base = OSHostToConsole(data);
        }
    }

    bool valid() const { return m_pData != nullptr; }
    u32 base() const { return m_Base; }
    u32 size() const { return m_Size; }
    std::span<u8> bytes() const { return {m_pData, m_Size}; }
    ByteReader reader() const { return valid() ? ByteReader(bytes()) : ByteReader::Failed(); }

    bool Contains(u32 address, u32 length) const
    {
        return valid() && address >= m_Base && InRange(m_Size, address - m_Base, length);
    }
    // The text that starts at address, or null unless it starts and ends
    // (its terminating zero) inside the image.
    const char* StringAt(u32 address) const
    {
        if (!Contains(address, 1))
            return nullptr;
        const u8* at = m_pData + (address - m_Base);
        return std::memchr(at, 0, m_Size - (address - m_Base)) != nullptr ? reinterpret_cast<const char*>(at)
                                                                          : nullptr;
    }
    // Reader over [address, address + length), failed unless inside the image.
    ByteReader ReaderAt(u32 address, u32 length) const
    {
        return Contains(address, length) ? ByteReader(bytes().subspan(address - m_Base, length))
                                         : ByteReader::Failed();
    }

    // Replaces the big-endian offset at fieldOffset by the console address of
    // its target. With zeroIsNull an offset of 0 stays 0 (a null reference).
    // False, and nothing written, when the field or the target is outside.
    [[nodiscard]] bool FixUp(u32 fieldOffset, bool zeroIsNull = true)
    {
        u32 offset;
        if (!valid() || !be32(bytes(), fieldOffset, offset))
            return false;
        if (offset == 0 && zeroIsNull)
            return true;
        if (offset >= m_Size)
            return false;
        StoreBE32(m_pData + fieldOffset, m_Base + offset);
        return true;
    }

private:
    u8* m_pData = nullptr;
    u32 m_Size = 0;
    u32 m_Base = 0;
};

// A fixed-up reference to count T in an image.
template <class T> class ConsolePtr
{
public:
    ConsolePtr() = default;
    explicit ConsolePtr(u32 address) : m_Address(address) {}

    // Reads the field at the reader's cursor.
    static ConsolePtr Read(ByteReader& reader) { return ConsolePtr(reader.be32()); }
    // Reads the field at fieldOffset of the image; null when the field is outside.
    static ConsolePtr ReadAt(const ConsoleImage& image, u32 fieldOffset)
    {
        u32 address = 0;
        return image.valid() && be32(image.bytes(), fieldOffset, address) ? ConsolePtr(address)
                                                                          : ConsolePtr();
    }

    u32 address() const { return m_Address; }
    bool IsNull() const { return m_Address == 0; }

    // True when count elements at the target lie inside the image.
    bool Valid(const ConsoleImage& image, u32 count = 1) const
    {
        const u64 bytes = u64{ImageSizeOf<T>()} * count;
        return !IsNull() && bytes <= 0xFFFFFFFFu && image.Contains(m_Address, static_cast<u32>(bytes));
    }
    // A reader over count elements at the target; failed when null or outside.
    ByteReader Get(const ConsoleImage& image, u32 count = 1) const
    {
        return Valid(image, count) ? image.ReaderAt(m_Address, ImageSizeOf<T>() * count)
                                   : ByteReader::Failed();
    }
    // The offset of the target inside the image (only after Valid).
    u32 OffsetIn(const ConsoleImage& image) const { return m_Address - image.base(); }

private:
    u32 m_Address = 0;
};

} // namespace Bytes
