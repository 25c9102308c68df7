// Writes archive files and headers for the tests from the archive layout: a
// header (magic, sizes, directory of {offset, size, NUL-terminated name},
// optional 8-byte footer) followed by member data. Every number is big-endian.
// Broken headers are made by editing the entry list or the stated size.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"

namespace ArchiveFixture
{

enum class eForm
{
    kCompact,  // u16 0xC0FB, u16 size - 4, u16 (count), 3-byte fields
    kFull,     // "BIGF", 4-byte fields
    kShp,      // "Shp" + any byte, 4-byte fields
    kNumbered, // "BIG" + digit, digit-byte offsets, min(digit, 4)-byte sizes
};

struct Footer
{
    char mLetter = 'L';
    char mDigits[3] = {'2', '3', '1'};
    u32 mValue = 0x12345678;
};

struct Entry
{
    u64 mOffset = 0;
    u64 mSize = 0;
    std::string mName;
    bool mbTerminated = true; // false: the name has no NUL
};

struct Header
{
    eForm mForm = eForm::kFull;
    char mFourth = '4'; // the digit of the numbered form, the free byte of "Shp"
    std::vector<Entry> mEntries;
    std::optional<Footer> mFooter;
    std::optional<u32> mStatedSize; // the size written in the header; default: its real size
};

inline u32 DirStart(eForm form)
{
    return form == eForm::kCompact ? 6 : 16;
}
inline u32 OffsetWidth(const Header& h)
{
    switch (h.mForm)
    {
    case eForm::kCompact:
        return 3;
    case eForm::kNumbered:
        return static_cast<u32>(h.mFourth - '0');
    default:
        return 4;
    }
}
inline u32 SizeWidth(const Header& h)
{
    const u32 w = OffsetWidth(h);
    return w < 4 ? w : 4;
}

inline u32 HeaderBytes(const Header& h)
{
    u32 n = DirStart(h.mForm);
    for (const Entry& e : h.mEntries)
        n += OffsetWidth(h) + SizeWidth(h) + static_cast<u32>(e.mName.size()) + (e.mbTerminated ? 1 : 0);
    return n + (h.mFooter ? 8 : 0);
}

inline void PutWide(Bytes::ByteWriter& w, u64 value, u32 width)
{
    for (u32 i = width; i-- > 0;)
        w.u8v(static_cast<u8>(i < 8 ? value >> (8 * i) : 0));
}

// The header bytes; fileSize goes where the usual tools put it (not read).
inline std::vector<u8> WriteHeader(const Header& h, u32 fileSize = 0)
{
    const u32 real = HeaderBytes(h);
    const u32 stated = h.mStatedSize.value_or(real);
    Bytes::ByteWriter w;
    switch (h.mForm)
    {
    case eForm::kCompact:
        w.be16(0xC0FB);
        w.be16(static_cast<u16>(stated - 4));
        w.be16(static_cast<u16>(h.mEntries.size()));
        break;
    case eForm::kFull:
    case eForm::kShp:
    case eForm::kNumbered:
        if (h.mForm == eForm::kFull)
            w.bytes("BIGF", 4);
        else
        {
            w.bytes(h.mForm == eForm::kShp ? "Shp" : "BIG", 3);
            w.u8v(static_cast<u8>(h.mFourth));
        }
        w.be32(fileSize);
        w.be32(static_cast<u32>(h.mEntries.size()));
        w.be32(stated);
        break;
    }
    for (const Entry& e : h.mEntries)
    {
        PutWide(w, e.mOffset, OffsetWidth(h));
        PutWide(w, e.mSize, SizeWidth(h));
        w.bytes(e.mName.data(), e.mName.size());
        if (e.mbTerminated)
            w.u8v(0);
    }
    if (h.mFooter)
    {
        w.u8v(static_cast<u8>(h.mFooter->mLetter));
        w.bytes(h.mFooter->mDigits, 3);
        w.be32(h.mFooter->mValue);
    }
    return w.take();
}

struct Member
{
    std::string mName;
    std::vector<u8> mData;
};

// Bytes of a member whose content tells where it came from.
inline std::vector<u8> Pattern(u32 size, u8 seed)
{
    std::vector<u8> data(size);
    for (u32 i = 0; i < size; ++i)
        data[i] = static_cast<u8>(seed + i * 7 + (i >> 8));
    return data;
}

// A whole archive: the header, then each member's data in order, each starting
// at a multiple of align after the header.
inline std::vector<u8> WriteArchive(eForm form, const std::vector<Member>& members, char fourth = '4',
                                    std::optional<Footer> footer = std::nullopt, u32 align = 1)
{
    Header h;
    h.mForm = form;
    h.mFourth = fourth;
    h.mFooter = footer;
    for (const Member& m : members)
        h.mEntries.push_back(Entry{0, m.mData.size(), m.mName, true});
    u64 at = HeaderBytes(h);
    for (Entry& e : h.mEntries)
    {
        at = (at + align - 1) / align * align;
        e.mOffset = at;
        at += e.mSize;
    }
    std::vector<u8> file = WriteHeader(h, static_cast<u32>(at));
    file.resize(static_cast<std::size_t>(at), 0);
    for (std::size_t i = 0; i < members.size(); ++i)
        std::copy(members[i].mData.begin(), members[i].mData.end(), file.begin() + h.mEntries[i].mOffset);
    return file;
}

} // namespace ArchiveFixture
