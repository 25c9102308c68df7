/*
 * Recognises an archive header in memory by its first bytes, derives its size and field widths,
 * and reads its directory: entries made of an offset, a size and a NUL-terminated name. Lookups
 * wrap the caller's bytes with View, build a Directory, which is valid only if the whole header is
 * present, and then go through ReadEntry, which checks an entry's bounds before it is used.
 * Nothing is stored between calls, and entry names point into the caller's memory, so they last no
 * longer than it does. BIG_checkheader takes the same path but says what failed.
 */
#include "filesys/BigHeader.h"

#include <cstring>
#include <span>

#include "foundation/core/ByteReader.h"

namespace Jx::Endian
{

// Builds the value from the most significant byte down: the bytes 01 02 with width 2 give 1, then
// 1 * 256 + 2 = 258. A null pointer or a width outside 1 to 4 gives 0, which can't be told from a
// stored 0.
u32 big_get(const void* p, long width)
{
    if (p == nullptr || width < 1 || width > 4)
        return 0;
    Bytes::ByteReader reader(p, static_cast<std::size_t>(width));
    u32 value = 0;
    for (long i = 0; i < width; ++i)
        value = (value << 8) | reader.u8v();
    return value;
}

u64 big_get64(const void* p, long width)
{
    // There is no upper limit on the width. Past 8 bytes the leading ones are shifted out, so a
    // 9-byte field, the widest a numbered header can ask for, yields its last 8 bytes.
    if (p == nullptr || width < 1)
        return 0;
    Bytes::ByteReader reader(p, static_cast<std::size_t>(width));
    u64 value = 0;
    for (long i = 0; i < width; ++i)
        value = (value << 8) | reader.u8v();
    return value;
}

} // namespace Jx::Endian

namespace
{

constexpr u32 kFooterSize = 8;

// What the first bytes of a header say about its layout.
struct Layout
{
    int mKind = kBigNotArchive;
    u32 mHeaderSize = 0; // 0 when the size field could not be read
    u32 mDirStart = 0;
    u32 mOffsetWidth = 0;
    u32 mSizeWidth = 0;
    // A flag of its own, because a numbered header with the digit 0 has known widths that are both
    // 0.
    bool mbWidthsKnown = false;
};

bool IsDigit(u8 c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(u8 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ASCII case folding, the same in every locale and for every byte value.
struct FoldTable
{
    u8 mTable[256];
    constexpr FoldTable() : mTable()
    {
        // 'A' is 65 and becomes 97, 'a'. Bytes from 128 up stay as they are, so accented letters
        // match in their exact case only.
        for (int i = 0; i < 256; ++i)
            mTable[i] = static_cast<u8>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
    }
};
constexpr FoldTable kFold;

int KindOf(std::span<const u8> d)
{
    // Every kind needs four bytes, so ReadLayout can look at d[3] once a kind is known.
    if (d.size() < 4)
        return kBigNotArchive;
    if (d[0] == 0xC0 && d[1] == 0xFB)
        return kBigCompact;
    // Has to be tested before the three-letter form, which would also match it and then find no
    // digit in 'F'.
    if (d[0] == 'B' && d[1] == 'I' && d[2] == 'G' && d[3] == 'F')
        return kBigFull;
    if (d[0] == 'B' && d[1] == 'I' && d[2] == 'G')
        return kBigNumbered;
    if (d[0] == 'S' && d[1] == 'h' && d[2] == 'p')
        return kBigFull;
    return kBigNotArchive;
}

Layout ReadLayout(std::span<const u8> d)
{
    Layout l;
    l.mKind = KindOf(d);
    switch (l.mKind)
    {
    case kBigCompact:
    {
        u16 field = 0;
        // The field leaves out the first four bytes: a stored 256 means a header of 260. Widening
        // to u32 first lets the largest field, 65535, give 65539.
        if (Bytes::be16(d, 2, field))
            l.mHeaderSize = u32{field} + 4;
        l.mDirStart = 6;
        l.mOffsetWidth = 3;
        l.mSizeWidth = 3;
        l.mbWidthsKnown = true;
        break;
    }
    case kBigFull:
    case kBigNumbered:
    {
        u32 field = 0;
        // Fails when fewer than 16 bytes are there, and the size then stays 0.
        if (Bytes::be32(d, 12, field))
            l.mHeaderSize = field;
        l.mDirStart = 16;
        if (l.mKind == kBigFull)
        {
            l.mOffsetWidth = 4;
            l.mSizeWidth = 4;
            l.mbWidthsKnown = true;
        }
        else if (IsDigit(d[3]))
        {
            // The digit is the offset width, and the size takes the same width up to 4, the most
            // big_get reads: "BIG3" gives 3 and 3, "BIG5" gives 5 and 4. Without a digit the
            // widths stay unknown and the directory can't be read.
            l.mOffsetWidth = static_cast<u32>(d[3] - '0');
            l.mSizeWidth = l.mOffsetWidth < 4 ? l.mOffsetWidth : 4;
            l.mbWidthsKnown = true;
        }
        break;
    }
    default:
        break;
    }
    return l;
}

// The whole header, when all of it is in memory; empty otherwise.
std::span<const u8> WholeHeader(std::span<const u8> d, const Layout& l)
{
    // An empty result covers both an unread size and a header that is only partly loaded.
    if (l.mHeaderSize == 0 || l.mHeaderSize > d.size())
        return {};
    return d.first(l.mHeaderSize);
}

bool HasFooter(std::span<const u8> header)
{
    if (header.size() < kFooterSize)
        return false;
    // The footer is recognised by its look alone: a letter and three digits at the start of the
    // last eight bytes, followed by a 4-byte value.
    const u8* f = header.data() + header.size() - kFooterSize;
    return IsLetter(f[0]) && IsDigit(f[1]) && IsDigit(f[2]) && IsDigit(f[3]);
}

// One directory entry, as offsets into the header.
struct RawEntry
{
    u32 mFields;  // offset of the member offset field
    u32 mName;    // offset of the name
    u32 mNameLen; // bytes before the NUL
};

// The directory of a header that is wholly in memory.
struct Directory
{
    std::span<const u8> mHeader;
    Layout mLayout;
    u32 mEnd = 0; // the header end less the footer
    bool mbValid = false;
};

Directory DirectoryOf(std::span<const u8> d)
{
    Directory dir;
    dir.mLayout = ReadLayout(d);
    dir.mHeader = WholeHeader(d, dir.mLayout);
    if (dir.mHeader.empty() || !dir.mLayout.mbWidthsKnown || dir.mHeader.size() < dir.mLayout.mDirStart)
        return dir;
    // HasFooter is true only for eight bytes or more, so the subtraction can't go below zero.
    dir.mEnd = static_cast<u32>(dir.mHeader.size()) - (HasFooter(dir.mHeader) ? kFooterSize : 0);
    // A footer may reach into the fixed part: a full header of 20 bytes with one ends at 12,
    // before the directory start at 16, and is not valid.
    dir.mbValid = dir.mEnd >= dir.mLayout.mDirStart;
    return dir;
}

enum class eEntry
{
    kEntry,  // a whole entry
    kEnd,    // pos is the directory end
    kBroken, // the entry runs past the directory end
};

// The entry at pos (an offset inside the directory).
eEntry ReadEntry(const Directory& dir, u32 pos, RawEntry& out)
{
    if (pos >= dir.mEnd)
        return pos == dir.mEnd ? eEntry::kEnd : eEntry::kBroken;
    const u32 fieldBytes = dir.mLayout.mOffsetWidth + dir.mLayout.mSizeWidth;
    // Asks for at least one byte after the fields, for the name's NUL, so the shortest entry of a
    // full header takes 9 bytes. Comparing with the remaining length avoids a sum that could wrap.
    if (fieldBytes >= dir.mEnd - pos)
        return eEntry::kBroken;
    const u32 name = pos + fieldBytes;
    // The search stops at the directory end, so a name can't run on into the footer.
    const void* nul = std::memchr(dir.mHeader.data() + name, 0, dir.mEnd - name);
    if (nul == nullptr)
        return eEntry::kBroken;
    out = RawEntry{pos, name, static_cast<u32>(static_cast<const u8*>(nul) - (dir.mHeader.data() + name))};
    return eEntry::kEntry;
}

enum class eWalk
{
    kStopped, // the visitor asked to stop
    kEnded,   // every entry read, the directory ends exactly at its end
    kBroken,  // an entry runs past the directory end
    kNoTable, // the header is not in memory or has no usable directory
};

// Visits each entry in order until visit returns true.
template <class Visit> eWalk Walk(const Directory& dir, Visit&& visit)
{
    if (!dir.mbValid)
        return eWalk::kNoTable;
    RawEntry e;
    // The next entry starts right after the NUL. In a full header, an entry at 16 named "a.txt"
    // has its name at 24 and is followed by one at 30. Each step moves forward, so the walk ends.
    for (u32 pos = dir.mLayout.mDirStart;; pos = e.mName + e.mNameLen + 1)
    {
        switch (ReadEntry(dir, pos, e))
        {
        case eEntry::kEnd:
            return eWalk::kEnded;
        case eEntry::kBroken:
            return eWalk::kBroken;
        case eEntry::kEntry:
            if (visit(e))
                return eWalk::kStopped;
            break;
        }
    }
}

BigEntry MakeEntry(const Directory& dir, const RawEntry& e)
{
    const u8* fields = dir.mHeader.data() + e.mFields;
    BigEntry out;
    out.mpName = reinterpret_cast<const char*>(dir.mHeader.data() + e.mName);
    out.mAt = e.mFields;
    // Offsets are unsigned: a member past 2 GiB keeps its place in the file.
    out.mOffset = Jx::Endian::big_get64(fields, dir.mLayout.mOffsetWidth);
    out.mSize = Jx::Endian::big_get(fields + dir.mLayout.mOffsetWidth, dir.mLayout.mSizeWidth);
    return out;
}

bool NameMatches(const u8* entry, u32 entryLen, const u8* wanted)
{
    for (u32 i = 0; i < entryLen; ++i)
    {
        // Entry names contain no NUL, so a shorter wanted name already differs at its own NUL and
        // is not read past it. The test after the loop rejects a longer one.
        if (kFold.mTable[entry[i]] != kFold.mTable[wanted[i]])
            return false;
    }
    return wanted[entryLen] == 0;
}

std::span<const u8> View(const void* header, u32 available)
{
    if (header == nullptr)
        return {};
    return {static_cast<const u8*>(header), available};
}

} // namespace

const char* BIG_statusname(eBigStatus status)
{
    switch (status)
    {
    case eBigStatus::kOk:
        return "ok";
    case eBigStatus::kTooShort:
        return "too short";
    case eBigStatus::kUnknownMagic:
        return "unknown magic";
    case eBigStatus::kBadFieldWidth:
        return "bad field width";
    case eBigStatus::kHeaderTooSmall:
        return "header too small";
    case eBigStatus::kHeaderPastFile:
        return "header past the end of the file";
    case eBigStatus::kHeaderIncomplete:
        return "header incomplete";
    case eBigStatus::kEntryPastHeader:
        return "entry past the directory end";
    case eBigStatus::kMemberPastFile:
        return "member past the end of the file";
    case eBigStatus::kNoFreeRecord:
        return "no free archive record";
    case eBigStatus::kPathTooLong:
        return "path too long";
    case eBigStatus::kOpenFailed:
        return "cannot open";
    case eBigStatus::kShortRead:
        return "short read";
    case eBigStatus::kNoMemory:
        return "no memory for the header";
    }
    return "?";
}

int BIG_typeofheader(const void* header, u32 available)
{
    return KindOf(View(header, available));
}

u32 BIG_sizeofheader(const void* header, u32 available)
{
    return ReadLayout(View(header, available)).mHeaderSize;
}

int BIG_debuginfo(const void* header, u32 available, int* number, unsigned int* value)
{
    const std::span<const u8> d = View(header, available);
    const std::span<const u8> whole = WholeHeader(d, ReadLayout(d));
    // An incomplete header gives an empty span and so counts as having no footer; both outputs are
    // then left untouched.
    if (!HasFooter(whole))
        return 0;
    const u8* f = whole.data() + whole.size() - kFooterSize;
    // The digits "231" give 2 * 100 + 3 * 10 + 1 = 231.
    if (number != nullptr)
        *number = (f[1] - '0') * 100 + (f[2] - '0') * 10 + (f[3] - '0');
    if (value != nullptr)
        *value = Bytes::LoadBE32(f + 4);
    return static_cast<int>(kFooterSize);
}

bool BIG_findentry(const void* header, u32 available, const char* name, BigEntry& out)
{
    out = BigEntry{};
    if (name == nullptr)
        return false;
    const Directory dir = DirectoryOf(View(header, available));
    const u8* wanted = reinterpret_cast<const u8*>(name);
    const u8 first = kFold.mTable[wanted[0]];
    bool found = false;
    (void)Walk(dir,
               [&](const RawEntry& e)
               {
                   const u8* entry = dir.mHeader.data() + e.mName;
                   // The first byte is there even for an empty name, where it is the NUL.
                   // Comparing it first spares most entries the full match.
                   if (kFold.mTable[entry[0]] != first || !NameMatches(entry, e.mNameLen, wanted))
                       return false;
                   out = MakeEntry(dir, e);
                   found = true;
                   // Stops at the first match, so of two entries with the same name the earlier
                   // one wins, and a broken entry further on doesn't matter.
                   return true;
               });
    return found;
}

bool BIG_entryat(const void* header, u32 available, int index, BigEntry& out)
{
    out = BigEntry{};
    if (index < 0)
        return false;
    const Directory dir = DirectoryOf(View(header, available));
    int at = 0;
    bool found = false;
    (void)Walk(dir,
               [&](const RawEntry& e)
               {
                   // Entries vary in length, so an index is reached by counting from the start. To
                   // go through all of them, BIG_nextentry avoids the repeated walk.
                   if (at++ != index)
                       return false;
                   out = MakeEntry(dir, e);
                   found = true;
                   return true;
               });
    return found;
}

const char* BIG_locateentryz(const void* header, u32 available, const char* name, int index, int* offset,
                             int* size)
{
    BigEntry entry;
    // A non-null name takes precedence, and index is then ignored.
    const bool found = name != nullptr ? BIG_findentry(header, available, name, entry)
                                       : BIG_entryat(header, available, index, entry);
    // Cut to 32 bits and returned as signed: an offset of 3221225472 comes out as -1073741824 and
    // has to be read as u32 again. From 4 GiB up the high bits are lost, so use BigEntry there.
    if (offset != nullptr)
        *offset = static_cast<int>(static_cast<u32>(entry.mOffset));
    if (size != nullptr)
        *size = static_cast<int>(static_cast<u32>(entry.mSize));
    return found ? entry.mpName : nullptr;
}

eBigStatus BIG_checkheader(const void* header, u32 available, u64 fileSize)
{
    const std::span<const u8> d = View(header, available);
    if (d.size() < 4)
        return eBigStatus::kTooShort;
    const Layout l = ReadLayout(d);
    if (l.mKind == kBigNotArchive)
        return eBigStatus::kUnknownMagic;
    // Separates a size field that could not be read from one that really holds 0; the latter is
    // reported as too small further down.
    if (l.mHeaderSize == 0 && d.size() < l.mDirStart)
        return eBigStatus::kTooShort;
    if (!l.mbWidthsKnown)
        return eBigStatus::kBadFieldWidth;
    if (l.mHeaderSize < kFooterSize || l.mHeaderSize < l.mDirStart)
        return eBigStatus::kHeaderTooSmall;
    // Tested before the completeness check, because a header larger than its file can't be
    // completed, while an incomplete one can be checked again with more bytes.
    if (l.mHeaderSize > fileSize)
        return eBigStatus::kHeaderPastFile;
    if (l.mHeaderSize > d.size())
        return eBigStatus::kHeaderIncomplete;
    const std::span<const u8> whole = d.first(l.mHeaderSize);
    // Eight bytes or more are certain by now, so the difference can't wrap.
    if (HasFooter(whole) && l.mHeaderSize - kFooterSize < l.mDirStart)
        return eBigStatus::kHeaderTooSmall;

    bool memberPastFile = false;
    const Directory dir = DirectoryOf(d);
    const eWalk walk = Walk(dir,
                            [&](const RawEntry& e)
                            {
                                const BigEntry entry = MakeEntry(dir, e);
                                // Written without adding offset and size, which could overflow. In
                                // a file of 1000 bytes, a member at 900 with size 200 fails
                                // because 200 is more than the 100 left. The first test keeps the
                                // difference from wrapping.
                                memberPastFile =
                                    entry.mOffset > fileSize || entry.mSize > fileSize - entry.mOffset;
                                return memberPastFile;
                            });
    // Must come before the test on walk: stopping at such a member gives kStopped, which would
    // otherwise be reported as an entry past the header.
    if (memberPastFile)
        return eBigStatus::kMemberPastFile;
    if (walk != eWalk::kEnded)
        return eBigStatus::kEntryPastHeader;
    return eBigStatus::kOk;
}

bool BIG_nextentry(const void* header, u32 available, u32& cursor, BigEntry& out)
{
    out = BigEntry{};
    const Directory dir = DirectoryOf(View(header, available));
    if (!dir.mbValid)
        return false;
    RawEntry e;
    // The cursor is a byte offset, not an index. Start with 0 and pass back what the last call
    // stored, with the same header. The end and a broken entry both give false and leave the
    // cursor alone.
    const u32 pos = cursor == 0 ? dir.mLayout.mDirStart : cursor;
    if (pos < dir.mLayout.mDirStart || ReadEntry(dir, pos, e) != eEntry::kEntry)
        return false;
    out = MakeEntry(dir, e);
    cursor = e.mName + e.mNameLen + 1;
    return true;
}

bool BIG_namesmatch(const char* a, const char* b)
{
    const u8* x = reinterpret_cast<const u8*>(a);
    const u8* y = reinterpret_cast<const u8*>(b);
    for (;; ++x, ++y)
    {
        // Names of different length differ where the shorter one has its NUL, so neither is read
        // past its end. Both pointers must be non-null.
        if (kFold.mTable[*x] != kFold.mTable[*y])
            return false;
        if (*x == 0)
            return true;
    }
}

u32 BIG_namehash(const char* name)
{
    // This is 32-bit FNV-1a over the folded bytes, with the product wrapping as unsigned
    // arithmetic does. It uses the fold table of BIG_namesmatch, so names that match there hash
    // alike; equal hashes still need a name comparison.
    u32 h = 2166136261u;
    for (const u8* p = reinterpret_cast<const u8*>(name); *p != 0; ++p)
        h = (h ^ kFold.mTable[*p]) * 16777619u;
    return h;
}
