/*
 * Turns a tab-separated subtitle table into an array with one entry per data row, and looks
 * entries up by movie frame. Init counts line feeds to size the array, maps header cells to
 * fields, then walks the rows cell by cell and hands each mapped cell to Apply. A finished row is
 * copied into the next one before that is read, which is how values carry down. FindSubtitle is a
 * binary search over the result.
 */
#include "movies/AvSubtitle.h"

#include <cstring>
#include <new>

#include "movies/MovieDecoder.h"

namespace QVLT
{

namespace
{

// These values index kKeywords and kKeywordLengths and are what Init stores in its column map, so
// all three must keep the same order.
enum Column : int
{
    COL_FRAME,
    COL_STRINGID,
    COL_X,
    COL_Y,
    COL_WIDTH,
    COL_HEIGHT,
    COL_JUSTIFY_X,
    COL_JUSTIFY_Y,
    COL_SHAPE,
    COL_A,
    COL_R,
    COL_G,
    COL_B,
    COL_COUNT,
};

const char* const kKeywords[COL_COUNT] = {"FRAME",     "STRINGID", "X", "Y", "WIDTH", "HEIGHT", "JUSTIFY_X",
                                          "JUSTIFY_Y", "SHAPE",    "A", "R", "G",     "B"};
const u32 kKeywordLengths[COL_COUNT] = {5, 8, 1, 1, 5, 6, 9, 9, 5, 1, 1, 1, 1};

// FindJust returns an index into this list and Apply casts it to JUSTIFY_ENUM, so the order must
// match that enum.
const char* const kJustWords[] = {"RIGHT", "TOP", "CENTER", "LEFT", "BOTTOM"};

constexpr char kTab = 9;
constexpr char kLineFeed = 10;

// Only a is folded to upper case, so word must already be in capitals.
bool SameIgnoringCase(const char* a, u32 length, const char* word)
{
    if (std::strlen(word) != length)
        return false;
    for (u32 i = 0; i < length; ++i)
    {
        char c = a[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i])
            return false;
    }
    return true;
}

// The end of the cell starting at `at`: the next tab or line feed, or the end.
u32 CellEnd(const char* text, u32 length, u32 at)
{
    while (at < length && text[at] != kTab && text[at] != kLineFeed)
        ++at;
    return at;
}

// A cell that cannot be read returns before any setter runs, leaving the value inherited from the
// row above. Colours keep only the low eight bits, so 300 is stored as 44.
void Apply(AV_SUBTITLE& s, int column, const char* cell, u32 length)
{
    if (column == COL_JUSTIFY_X || column == COL_JUSTIFY_Y)
    {
        const int just = AV_SUBTITLE_ARRAY::FindJust(cell, length);
        if (just < 0)
            return;
        const auto j = static_cast<AV_SUBTITLE::JUSTIFY_ENUM>(just);
        if (column == COL_JUSTIFY_X)
            s.SetJustifyX(j);
        else
            s.SetJustifyY(j);
        return;
    }
    s32 v = 0;
    if (!AV_SUBTITLE_ARRAY::ReadNumber(cell, length, v))
        return;
    const u32 u = static_cast<u32>(v);
    switch (column)
    {
    case COL_FRAME:
        s.SetFrameNumber(u);
        break;
    case COL_STRINGID:
        s.SetStrID(u);
        break;
    case COL_X:
        s.SetPosX(v);
        break;
    case COL_Y:
        s.SetPosY(v);
        break;
    case COL_WIDTH:
        s.SetWidth(u);
        break;
    case COL_HEIGHT:
        s.SetHeight(u);
        break;
    case COL_SHAPE:
        s.SetShapeIndex(u);
        break;
    case COL_A:
        s.SetA(static_cast<u8>(u));
        break;
    case COL_R:
        s.SetR(static_cast<u8>(u));
        break;
    case COL_G:
        s.SetG(static_cast<u8>(u));
        break;
    case COL_B:
        s.SetB(static_cast<u8>(u));
        break;
    default:
        break;
    }
}

} // namespace

AV_SUBTITLE_ARRAY::~AV_SUBTITLE_ARRAY()
{
    Destroy();
}

void AV_SUBTITLE_ARRAY::Destroy()
{
    SysFree(mSubTitle);
    mSubTitle = nullptr;
    mNumberOfSubtitle = 0;
}

u32 AV_SUBTITLE_ARRAY::SkipWhiteSpace(const char* text, u32 length)
{
    u32 i = 0;
    while (i < length && (text[i] == ' ' || text[i] == kTab || text[i] == '\r' || text[i] == kLineFeed))
        ++i;
    return i;
}

// The text is not trimmed apart from the carriage return, so "left" gives 3 but " left" gives -1.
int AV_SUBTITLE_ARRAY::FindJust(const char* cell, u32 length)
{
    u32 n = 0;
    while (n < length && cell[n] != '\r')
        ++n;
    for (int i = 0; i < 5; ++i)
    {
        if (SameIgnoringCase(cell, n, kJustWords[i]))
            return i;
    }
    return -1;
}

// Reading stops at the first character that is not a digit, so "12abc" gives 12. Without any digit
// the result is false and value is left untouched. 4294967295 comes out as -1, which Apply turns
// back into 0xFFFFFFFF for unsigned fields.
bool AV_SUBTITLE_ARRAY::ReadNumber(const char* text, u32 length, s32& value)
{
    u32 i = 0;
    while (i < length && (text[i] == ' ' || text[i] == kTab || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    u32 v = 0;
    u32 digits = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9')
    {
        v = v * 10u + u32(text[i] - '0'); // wraps like a 32-bit accumulator
        ++digits;
        ++i;
    }
    if (digits == 0)
        return false;
    value = static_cast<s32>(negative ? 0u - v : v);
    return true;
}

// The position decides first and the keyword order second, with case respected. "SHAPE" is
// therefore found at its S before the A inside it is reached, while "MAXWIDTH" yields the column
// A, because that letter comes before WIDTH.
int AV_SUBTITLE_ARRAY::FindFirstCommand(const char* text, u32 length, const char* const* keywords,
                                        const u32* lengths, int count, u32& end)
{
    const u32 start = SkipWhiteSpace(text, length);
    for (u32 at = start; at < length; ++at)
    {
        for (int k = 0; k < count; ++k)
        {
            // The length test must come first, as it keeps memcmp from reading past the text.
            if (lengths[k] <= length - at && std::memcmp(text + at, keywords[k], lengths[k]) == 0)
            {
                end = at + lengths[k];
                return k;
            }
        }
    }
    return -1;
}

void AV_SUBTITLE_ARRAY::Init(const char* text, u32 length)
{
    // Clearing first means that every early return below leaves an empty array rather than the
    // previous table.
    Destroy();
    if (text == nullptr || length == 0)
        return;
    u32 end = 0;
    if (FindFirstCommand(text, length, kKeywords, kKeywordLengths, COL_COUNT, end) < 0)
        return;
    u32 lineFeeds = 0;
    for (u32 i = 0; i < length; ++i)
        lineFeeds += text[i] == kLineFeed ? 1u : 0u;
    // A text without a line feed has no header line and no rows.
    if (lineFeeds < 2)
        return;
    // The header's own line feed is not a row: three line feeds make two entries. A blank line
    // counts as a row too and becomes a copy of the one above.
    const u32 count = lineFeeds - 1;
    // Keeps the byte size below from being cut short by the cast to u32.
    if (count > 0xFFFFFFFFu / sizeof(AV_SUBTITLE))
        return;
    void* block = SysAlloc("QVLT::AV_SUBTITLE_ARRAY::AV_SUBTITLE", u32(count * sizeof(AV_SUBTITLE)), 8);
    if (block == nullptr)
        return;
    mSubTitle = static_cast<AV_SUBTITLE*>(block);
    // The block is raw memory, so the defaults that the first row falls back on exist only once
    // the entries are constructed.
    for (u32 i = 0; i < count; ++i)
        new (&mSubTitle[i]) AV_SUBTITLE();
    mNumberOfSubtitle = count;

    // The header: one keyword per cell decides its column's field.
    int columns[256];
    int columnCount = 0;
    u32 at = 0;
    for (;;)
    {
        const u32 cellEnd = CellEnd(text, length, at);
        u32 past = 0;
        const int k = FindFirstCommand(text + at, cellEnd - at, kKeywords, kKeywordLengths, COL_COUNT, past);
        if (columnCount < 256)
        {
            // A later cell naming the same keyword takes the field over.
            for (int c = 0; c < columnCount && k >= 0; ++c)
                if (columns[c] == k)
                    columns[c] = -1;
            // Unrecognised cells are stored as -1 to keep later columns in position. A header of
            // X, Y, X ends as -1, COL_Y, COL_X.
            columns[columnCount++] = k;
        }
        at = cellEnd + 1;
        if (cellEnd >= length || text[cellEnd] == kLineFeed)
            break;
    }

    // The rows.
    u32 row = 0;
    int column = 0;
    while (at < length && row < count)
    {
        const u32 cellEnd = CellEnd(text, length, at);
        if (cellEnd >= length)
            break; // a last line without a line feed is not read
        if (column < columnCount && columns[column] >= 0)
            Apply(mSubTitle[row], columns[column], text + at, cellEnd - at);
        // Empty cells advance the column as well, so two tabs in a row skip one field.
        ++column;
        if (text[cellEnd] == kLineFeed)
        {
            // The copy has to happen before the next row's cells are applied, or it would
            // overwrite them.
            if (row + 1 < count)
                mSubTitle[row + 1] = mSubTitle[row];
            ++row;
            column = 0;
        }
        at = cellEnd + 1;
    }
}

// The search finds the first entry whose frame is not below the one asked for, and the entry
// before it is returned. With entries at 10, 20 and 30, frame 21 gives the entry at 20, and frame
// 20 still gives the one at 10. Frames up to the first entry's give that first entry.
const AV_SUBTITLE* AV_SUBTITLE_ARRAY::FindSubtitle(u32 frame) const
{
    if (mNumberOfSubtitle == 0)
        return nullptr;
    u32 lo = 0;
    u32 hi = mNumberOfSubtitle;
    while (lo < hi)
    {
        const u32 mid = lo + (hi - lo) / 2;
        if (mSubTitle[mid].mFrameNumber >= frame)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == 0)
        return &mSubTitle[0];
    return &mSubTitle[lo - 1];
}

} // namespace QVLT
