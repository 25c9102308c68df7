// Builds LOCALE tables from the table layout: a little-endian
// header (+4 index offset, +8 flags, +12 language count, +14 current language,
// +16 block offsets), language blocks (+12 string count, +16 string offsets
// from the block) with their UTF-16LE strings, and an optional id index (+8
// entry count, +16 {u16 id, u16 number}). Offsets can be overridden to make
// broken tables.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"

namespace LocaleFixture
{

struct IndexEntry
{
    u16 mId;
    u16 mNumber;
};

struct Table
{
    std::vector<std::vector<std::u16string>> mLanguages;
    u16 mCurrent = 0;
    bool mIndexed = false;
    std::vector<IndexEntry> mIndex;
};

// Where the writer put things, for tests that break them.
struct Layout
{
    std::vector<u32> mBlocks;                     // block offsets
    std::vector<std::vector<u32>> mStringOffsets; // absolute offsets of each string
    u32 mIndex = 0;
};

inline std::vector<u8> Write(const Table& table, Layout* layout = nullptr)
{
    Bytes::ByteWriter w;
    const u32 languages = static_cast<u32>(table.mLanguages.size());
    w.le32(0);
    w.le32(0); // index offset, patched below
    w.le32(table.mIndexed ? 1u : 0u);
    w.le16(static_cast<u16>(languages));
    w.le16(table.mCurrent);
    w.zeros(4 * languages);
    Layout local;
    for (u32 l = 0; l < languages; ++l)
    {
        const auto& strings = table.mLanguages[l];
        w.pad(4);
        const u32 block = static_cast<u32>(w.tell());
        local.mBlocks.push_back(block);
        w.zeros(12);
        w.le32(static_cast<u32>(strings.size()));
        w.zeros(4 * strings.size());
        std::vector<u32> offsets;
        for (std::size_t s = 0; s < strings.size(); ++s)
        {
            const u32 at = static_cast<u32>(w.tell());
            offsets.push_back(at);
            for (char16_t unit : strings[s])
            {
                w.le16(unit);
            }
            w.le16(0);
            const std::size_t end = w.tell();
            w.seek(block + 16 + 4 * s);
            w.le32(at - block);
            w.seek(end);
        }
        local.mStringOffsets.push_back(offsets);
        const std::size_t end = w.tell();
        w.seek(16 + 4 * l);
        w.le32(block);
        w.seek(end);
    }
    if (table.mIndexed || !table.mIndex.empty())
    {
        w.pad(4);
        local.mIndex = static_cast<u32>(w.tell());
        w.zeros(8);
        w.le32(static_cast<u32>(table.mIndex.size()));
        w.le32(0);
        for (const IndexEntry& e : table.mIndex)
        {
            w.le16(e.mId);
            w.le16(e.mNumber);
        }
        const std::size_t end = w.tell();
        w.seek(4);
        w.le32(local.mIndex);
        w.seek(end);
    }
    if (layout != nullptr)
    {
        *layout = local;
    }
    return w.take();
}

inline void PutLE32(std::vector<u8>& bytes, std::size_t at, u32 value)
{
    Bytes::StoreLE32(bytes.data() + at, value);
}
inline void PutLE16(std::vector<u8>& bytes, std::size_t at, u16 value)
{
    Bytes::StoreLE16(bytes.data() + at, value);
}

// A host heap block of exactly the bytes given, so that AddressSanitizer sees
// any access past its end.
struct ExactBuffer
{
    explicit ExactBuffer(const std::vector<u8>& bytes)
        : mSize(static_cast<u32>(bytes.size())),
          mData(static_cast<u8*>(std::malloc(bytes.empty() ? 1 : bytes.size())))
    {
        if (!bytes.empty())
        {
            std::memcpy(mData.get(), bytes.data(), bytes.size());
        }
    }
    u8* data() const { return mData.get(); }
    u32 size() const { return mSize; }
    std::vector<u8> bytes() const { return std::vector<u8>(mData.get(), mData.get() + mSize); }

    struct Free
    {
        void operator()(u8* p) const { std::free(p); }
    };
    u32 mSize;
    std::unique_ptr<u8, Free> mData;
};

} // namespace LocaleFixture
