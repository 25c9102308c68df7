// Small writers of UI container files for the tests: chunks, the title's
// header chunk and their joins.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"

namespace UixWriter
{

using Data = std::vector<u8>;

inline void Put32(Data& out, u32 v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    Bytes::StoreBE32(out.data() + at, v);
}

// A chunk {tag, size, contents}; size, when given, replaces the true one.
inline Data Chunk(const char* tag, const Data& contents, s64 size = -1)
{
    Data out(contents.size() + 8);
    std::memcpy(out.data(), tag, 4);
    Bytes::StoreBE32(out.data() + 4,
                     size >= 0 ? static_cast<u32>(size) : static_cast<u32>(contents.size() + 8));
    if (!contents.empty())
        std::memcpy(out.data() + 8, contents.data(), contents.size());
    return out;
}

inline Data Text(const std::string& text)
{
    Data out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// The header chunk holding the title sub-chunk.
inline Data Header(const std::string& title, const char* subTag = "titl")
{
    return Chunk("uixf", Chunk(subTag, Text(title)));
}

inline Data Join(std::initializer_list<Data> parts)
{
    Data out;
    for (const Data& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace UixWriter
