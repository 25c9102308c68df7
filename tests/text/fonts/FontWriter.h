// A "FntG" writer for the font tests, from the file layout.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSTypes.h"

namespace FontTest
{

// A "FntG" writer: characters of 12 or 16 bytes, kerning pairs, and a 4-bit
// or 8-bit 16 x 8 sheet with or without a palette block.
struct FontWriter
{
    struct Char
    {
        u16 code;
        u8 width, height;
        u16 u, v;
        s8 advance, xoffset, yoffset;
    };
    bool longRecords = false;
    bool palette = true;
    s32 flags = 0;
    std::vector<Char> chars = {
        {'A', 4, 6, 0, 0, 5, 0, 1}, {'B', 4, 6, 4, 0, 6, 1, 1}, {'M', 6, 6, 8, 0, 7, 0, 1}};
    std::vector<u32> kerns = {0x0041FF42}; // 'A' then 'B' closer by one
    u32 lineHeight = 10;
    bool twiddled = true;
    // 0x18 a 4-bit sheet, 0x19 an 8-bit one.
    u8 sheetType = 0x18;
    // Texels and palette entries on 32-byte boundaries of the file, where the
    // graphics processor reads them in place; false: the palette block right
    // after the texels, its entries 16 bytes off a boundary.
    bool alignedData = true;

    std::vector<u8> Write() const
    {
        const u32 recordSize = longRecords ? 16 : 12;
        const u32 chartbl = 128;
        const u32 kerntbl = chartbl + static_cast<u32>(chars.size()) * recordSize;
        const auto dataOn32 = [](u32 at) { return ((at + 16 + 31) & ~31u) - 16; };
        const u32 shape = dataOn32(kerntbl + 4 + static_cast<u32>(kerns.size()) * 4);
        const u32 texels = sheetType == 0x19 ? 16 * 8 : 16 * 8 / 2;
        const u32 clut = alignedData ? dataOn32(shape + 16 + texels) : shape + 16 + texels;
        std::vector<u8> f(palette ? clut + 16 + 32 : shape + 16 + texels, 0);
        std::memcpy(f.data(), "FntG", 4);
        Bytes::StoreBE32(&f[4], static_cast<u32>(f.size()));
        Bytes::StoreBE16(&f[10], static_cast<u16>(chars.size()));
        Bytes::StoreBE32(&f[12], static_cast<u32>(flags | (longRecords ? 0x40000 : 0)));
        f[18] = 7;
        f[19] = 2;
        Bytes::StoreBE32(&f[20], chartbl);
        Bytes::StoreBE32(&f[24], kerntbl);
        Bytes::StoreBE32(&f[28], shape);
        Bytes::StoreBE32(&f[36], lineHeight);
        for (size_t i = 0; i < chars.size(); ++i)
        {
            u8* r = &f[chartbl + i * recordSize];
            const Char& c = chars[i];
            Bytes::StoreBE16(r, c.code);
            r[2] = c.width;
            r[3] = c.height;
            Bytes::StoreBE16(r + 4, c.u);
            Bytes::StoreBE16(r + 6, c.v);
            r[8] = static_cast<u8>(longRecords ? 0 : c.advance);
            r[9] = static_cast<u8>(c.xoffset);
            r[10] = static_cast<u8>(c.yoffset);
            if (longRecords)
                Bytes::StoreBE16(r + 14, static_cast<u16>(c.advance));
        }
        Bytes::StoreBE32(&f[kerntbl], static_cast<u32>(kerns.size()));
        for (size_t i = 0; i < kerns.size(); ++i)
            Bytes::StoreBE32(&f[kerntbl + 4 + i * 4], kerns[i]);
        Bytes::StoreBE32(&f[shape], u32{sheetType} << 24 | (palette ? clut - shape : 0));
        Bytes::StoreBE16(&f[shape + 4], 16);
        Bytes::StoreBE16(&f[shape + 6], 8);
        Bytes::StoreBE32(&f[shape + 12], twiddled ? 1u << 29 : 0);
        for (u32 i = 0; i < texels; ++i)
            f[shape + 16 + i] = static_cast<u8>(i);
        if (palette)
        {
            Bytes::StoreBE32(&f[clut], 0x30u << 24);
            Bytes::StoreBE16(&f[clut + 4], 16);
            Bytes::StoreBE16(&f[clut + 6], 1);
            for (u32 i = 0; i < 16; ++i)
                Bytes::StoreBE16(&f[clut + 16 + i * 2], static_cast<u16>(i * 0x1111));
        }
        return f;
    }
};

// A copy of bytes outside console memory (the C library's heap; the program's
// new and vectors take console memory), where the graphics processor reads
// nothing.
struct HostCopy
{
    explicit HostCopy(const std::vector<u8>& bytes) : p(static_cast<u8*>(std::malloc(bytes.size())))
    {
        if (p != nullptr)
        {
            std::memcpy(p, bytes.data(), bytes.size());
        }
    }
    ~HostCopy() { std::free(p); }
    HostCopy(const HostCopy&) = delete;
    HostCopy& operator=(const HostCopy&) = delete;
    u8* p;
};

// A copy of bytes in console memory, skew bytes past a 32-byte boundary (the
// tests' files are small and kept to the end).
inline u8* InConsoleMemory(const std::vector<u8>& bytes, u32 skew = 0)
{
    u8* p = static_cast<u8*>(OSAllocFromMEM2ArenaLo(static_cast<u32>(bytes.size()) + 32, 32));
    if (p != nullptr)
    {
        p += skew;
        std::memcpy(p, bytes.data(), bytes.size());
    }
    return p;
}

} // namespace FontTest
