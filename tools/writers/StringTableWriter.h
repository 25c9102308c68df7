// Builds string-table assets from the asset layout: a big-endian
// u32 index size, the big-endian index (+4 entry count, +8 entries {u32 id
// hash, u32 string number} sorted by hash), then a little-endian LOCALE table
// (tools/writers/LocaleWriter.h).
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "text/LexmoorDataBase.h"
#include "tools/writers/LocaleWriter.h"

namespace StringTableFixture
{

// One language: each id maps to the string of the same position.
inline std::vector<u8> Write(const std::vector<std::pair<std::string, std::u16string>>& texts)
{
    std::vector<std::pair<u32, u32>> entries;
    LocaleFixture::Table table;
    table.mLanguages.resize(1);
    for (u32 i = 0; i < texts.size(); ++i)
    {
        entries.emplace_back(KESTRA::ComputeHash(texts[i].first.c_str()), i);
        table.mLanguages[0].push_back(texts[i].second);
    }
    std::sort(entries.begin(), entries.end());
    Bytes::ByteWriter w;
    w.be32(static_cast<u32>(8 + 8 * entries.size()));
    w.be32(0);
    w.be32(static_cast<u32>(entries.size()));
    for (const auto& [hash, number] : entries)
    {
        w.be32(hash);
        w.be32(number);
    }
    const std::vector<u8> locale = LocaleFixture::Write(table);
    w.bytes(locale.data(), locale.size());
    return w.take();
}

} // namespace StringTableFixture
