// Writer of stream bundles from the container layout:
// STRM{ AGRP{ GHDR, ASET x n, STRS, (PADD,) DATA x n } ... }, big-endian, offsets
// from the bundle's start, each asset's bytes on its group's alignment (a
// padding chunk before a DATA chunk where needed); Stored packs a bundle as the disc holds it (the six-byte
// header, literal runs and the end command).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "streaming/PloskFileIdentifier.h"

namespace BundleWrite
{

struct Asset
{
    std::string name; // as stored, e.g. "Textures/Wall.TGA"
    std::string ext;  // e.g. "TGA"
    std::vector<uint8_t> data;
    bool extra = false; // an extra-data offset (to the asset's own data)
};

struct Group
{
    std::string type;
    uint32_t alignment = 16;
    std::vector<Asset> assets;
};

inline void Patch(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Bytes::StoreBE32(b.data() + at, v);
}

inline size_t Begin(std::vector<uint8_t>& b, const char* magic)
{
    const size_t at = b.size();
    b.insert(b.end(), magic, magic + 4);
    b.resize(b.size() + 4);
    return at;
}

inline void End(std::vector<uint8_t>& b, size_t at)
{
    while (b.size() % 4 != 0)
        b.push_back(0);
    Patch(b, at + 4, uint32_t(b.size() - at));
}

inline void Word(std::vector<uint8_t>& b, uint32_t v)
{
    b.resize(b.size() + 4);
    Patch(b, b.size() - 4, v);
}

inline std::vector<uint8_t> Write(const std::vector<Group>& groups)
{
    std::vector<uint8_t> b;
    const size_t strm = Begin(b, "STRM");
    for (const Group& g : groups)
    {
        const size_t agrp = Begin(b, "AGRP");
        const size_t ghdr = Begin(b, "GHDR");
        Word(b, g.alignment);
        Word(b, 0);
        End(b, ghdr);
        std::vector<size_t> headers;
        for (const Asset& a : g.assets)
        {
            const size_t aset = Begin(b, "ASET");
            headers.push_back(aset + 8);
            Word(b, cPloskFileIdentifier::HashBaseName(a.name.c_str()));
            Word(b, cPloskFileIdentifier::HashExtension(a.ext.c_str()));
            Word(b, 0);
            Word(b, 0);
            for (int i = 0; i < 4; ++i)
                Word(b, 0);
            End(b, aset);
        }
        const size_t strs = Begin(b, "STRS");
        Patch(b, ghdr + 12, uint32_t(b.size()));
        b.insert(b.end(), g.type.begin(), g.type.end());
        b.push_back(0);
        for (size_t i = 0; i < g.assets.size(); ++i)
        {
            Patch(b, headers[i] + 24, uint32_t(b.size()));
            b.insert(b.end(), g.assets[i].name.begin(), g.assets[i].name.end());
            b.push_back(0);
        }
        End(b, strs);
        for (size_t i = 0; i < g.assets.size(); ++i)
        {
            // A padding chunk before the data when its bytes would not start
            // on the group's alignment (from the bundle's start).
            if (const size_t align = g.alignment; align > 4 && (b.size() + 8) % align != 0)
            {
                size_t pad = align - (b.size() + 8) % align;
                pad += pad < 8 ? align : 0;
                const size_t padd = Begin(b, "PADD");
                b.resize(padd + pad);
                Patch(b, padd + 4, uint32_t(pad));
            }
            const size_t data = Begin(b, "DATA");
            Patch(b, headers[i] + 16, uint32_t(b.size()));
            Patch(b, headers[i] + 20, uint32_t(g.assets[i].data.size()));
            if (g.assets[i].extra)
                Patch(b, headers[i] + 28, uint32_t(b.size()));
            b.insert(b.end(), g.assets[i].data.begin(), g.assets[i].data.end());
            End(b, data);
        }
        End(b, agrp);
    }
    End(b, strm);
    return b;
}

inline Asset MakeAsset(const std::string& name, const std::string& ext, size_t size, uint8_t fill)
{
    return Asset{name + "." + ext, ext, std::vector<uint8_t>(size, fill), false};
}

// The disc form of a bundle: the packed stream's six-byte header (0x15FB and
// the unpacked size), literal runs of 4..112 bytes and the end command with
// the last 0..3 bytes.
inline std::vector<uint8_t> Stored(const std::vector<uint8_t>& data)
{
    const uint32_t size = uint32_t(data.size());
    std::vector<uint8_t> out = {
        0x15, 0xFB, uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
    size_t at = 0;
    while (data.size() - at >= 4)
    {
        const size_t run = std::min<size_t>(112, (data.size() - at) & ~size_t{3});
        out.push_back(uint8_t(0xE0 | (run / 4 - 1)));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + run));
        at += run;
    }
    out.push_back(uint8_t(0xFC | (data.size() - at)));
    out.insert(out.end(), data.begin() + long(at), data.end());
    return out;
}

} // namespace BundleWrite
