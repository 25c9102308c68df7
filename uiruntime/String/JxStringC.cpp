/*
 * Implements copy-on-write byte strings over counted blocks, with searching, formatting and UTF-8
 * reading on top. Edits reach a private block through ChangeBuffer, AssignBytes, Reserve or
 * Duplicate, which get memory from NewBlock and let go of the old block only after its bytes are
 * copied, so a source inside the string itself stays readable. Changing text in place resets the
 * cached hash to 0, meaning not computed, until UpdateHashValue fills it again. Much of the
 * copying, comparing and searching is charged to KyvScriptBudget, and some of it stops when the
 * budget is spent.
 */
#include "uiruntime/String/JxStringC.h"

#include <cstdio>
#include <cstring>

#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvScriptBudget.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"

namespace
{
struct alignas(8) EmptyBlock
{
    StringDataC header;
    char text[8];
};
// The hash of the empty text is known; it is cached from the start.
EmptyBlock s_Empty = {{0, 0, 0, 40389}, {0}};

KyvUserFunctions* s_KyvCallbacks = nullptr;
constexpr u32 kMax = KyvHostLimits::kMaxStringLength;

void ReportCap()
{
    KyvReportLimitOnce(KyvLimit_StringCut, "a string edit passed %u bytes; the text was cut", kMax);
}
} // namespace

// Only 0x41 to 0x5A change, so bytes of 0x80 and above, and with them UTF-8 sequences, pass
// through untouched. Only 0 maps to 0, which lets KyvStricmp and StrstrNoCase stop at a
// terminator.
const u8 KYV_WLOWER_MAP[256] = {
#define R8(b) b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7
    R8(0x00), R8(0x08), R8(0x10), R8(0x18), R8(0x20), R8(0x28), R8(0x30), R8(0x38), 0x40,     'a',
    'b',      'c',      'd',      'e',      'f',      'g',      'h',      'i',      'j',      'k',
    'l',      'm',      'n',      'o',      'p',      'q',      'r',      's',      't',      'u',
    'v',      'w',      'x',      'y',      'z',      0x5B,     0x5C,     0x5D,     0x5E,     0x5F,
    R8(0x60), R8(0x68), R8(0x70), R8(0x78), R8(0x80), R8(0x88), R8(0x90), R8(0x98), R8(0xA0), R8(0xA8),
    R8(0xB0), R8(0xB8), R8(0xC0), R8(0xC8), R8(0xD0), R8(0xD8), R8(0xE0), R8(0xE8), R8(0xF0), R8(0xF8),
#undef R8
};

constinit StringDataC* const gJxEmptyBlock = &s_Empty.header;

void MemInitialize(KyvUserFunctions* funcs)
{
    s_KyvCallbacks = funcs;
}

void MemUninitialize()
{
    s_KyvCallbacks = nullptr;
}

// Answers the difference of the first lowered bytes that differ, read as unsigned: "a" against
// "AB" gives 0 - 'b' = -98. Equal bytes with *p zero mean that both texts ended.
int KyvStricmp(const char* a, const char* b)
{
    const u8* p = reinterpret_cast<const u8*>(a);
    const u8* q = reinterpret_cast<const u8*>(b);
    for (;; ++p, ++q)
    {
        const int d = KYV_WLOWER_MAP[*p] - KYV_WLOWER_MAP[*q];
        if (d != 0 || *p == 0)
            return d;
    }
}

// Bytes are sign-extended before the XOR, so 0xC3 enters as 0xFFFFFFC3 and alters the higher bits
// too; hashing unsigned bytes would give other values for non-ASCII names. "a" and "A" both reach
// 0xE40C292C and answer 0x292C. An empty text keeps the start value, whose low half 0x9DC5 is the
// 40389 cached in s_Empty.
u16 CalculateHashValue(const char* text, u32 length)
{
    u32 h = 2166136261u;
    for (u32 i = 0; i < length; ++i)
    {
        s32 b = static_cast<s8>(text[i]);
        if (b >= 'A' && b <= 'Z')
            b += 32;
        h ^= static_cast<u32>(b);
        h *= 16777619u;
    }
    const u16 low = static_cast<u16>(h);
    // 0 is reserved in m_uHash for a hash not yet computed.
    return low ? low : 0x4567;
}

u16 CalculateHashValue(const char* text)
{
    return CalculateHashValue(text, static_cast<u32>(std::strlen(text)));
}

// p[n] is read, so the text must be longer than n; the callers here cut only in that case. For 61
// C3 A9 with n = 2, p[2] is a continuation byte and p[1] a lead, so the cut is 1. When three steps
// back find no lead, the bytes are not UTF-8 and n is kept.
u32 UTF8_CutLength(const char* p, u32 n)
{
    // Step back over continuation bytes so the cut lands on a lead byte.
    u32 k = n;
    for (int back = 0; back < 3 && k > 0 && (static_cast<u8>(p[k]) & 0xC0) == 0x80; ++back)
        --k;
    return (static_cast<u8>(p[k]) & 0xC0) == 0x80 ? n : k;
}

// The new block belongs to the caller with a count of 1; null means the pool had no room. An n
// above the limit is lowered here without a report, so callers that copy n bytes must cut it
// first.
StringDataC* JxStringC::NewBlock(u32 n)
{
    if (n > kMax)
        n = kMax;
    KyvScriptBudget::ChargeCopy(n);
    // Rounds up to a value of the form 4k + 3: 5 becomes 7, and the block takes 7 + 9 = 16 bytes.
    // 65535 stays as it is and still fits m_uMaxSize.
    const u32 capacity = n | 3;
    auto* block = static_cast<StringDataC*>(KyvNonGCAlloc(JxStringBlockBytes(capacity)));
    if (!block)
        return nullptr;
    block->m_uRefCount = 1;
    block->m_uSize = 0;
    block->m_uMaxSize = static_cast<u16>(capacity);
    block->m_uHash = 0;
    block->Text()[0] = 0;
    return block;
}

// A count that reaches 0xFFFF stays there, since the true number of handles is no longer known.
void JxStringC::IncreaseInternalRefCount()
{
    if (m_pData && !JxStringIsStaticBlock(m_pData) && m_pData->m_uRefCount < 0xFFFF)
        ++m_pData->m_uRefCount;
}

void JxStringC::DecreaseInternalRefCount(StringDataC* data)
{
    if (!data || JxStringIsStaticBlock(data) || data->m_uRefCount == 0xFFFF)
        return; // static, or saturated and so kept for good
    // The freed size is worked out from m_uMaxSize, so that field must keep the value NewBlock
    // gave it.
    if (--data->m_uRefCount == 0)
        KyvNonGCFree(data, JxStringBlockBytes(data->m_uMaxSize));
}

JxStringC::JxStringC() : m_pData(&s_Empty.header) {}
JxStringC::JxStringC(EmptyString_t) : m_pData(&s_Empty.header) {}

JxStringC::JxStringC(const char* text) : m_pData(&s_Empty.header)
{
    if (text)
        AssignBytes(text, static_cast<u32>(std::strlen(text)));
}

JxStringC::JxStringC(const char* text, u32 length) : m_pData(&s_Empty.header)
{
    AssignBytes(text, length);
}

JxStringC::JxStringC(u32 length) : m_pData(&s_Empty.header)
{
    if (length)
        if (StringDataC* block = NewBlock(length))
            m_pData = block;
}

JxStringC::JxStringC(u32 count, char fill) : m_pData(&s_Empty.header)
{
    if (count > kMax)
    {
        ReportCap();
        count = kMax;
    }
    if (count && ChangeBuffer(count, 0, 0, true, count))
        std::memset(m_pData->Text(), fill, count);
}

JxStringC::JxStringC(const JxStringC& other) : m_pData(other.m_pData)
{
    IncreaseInternalRefCount();
}

JxStringC::JxStringC(JxStringC&& other) noexcept : m_pData(other.m_pData)
{
    other.m_pData = &s_Empty.header;
}

JxStringC& JxStringC::operator=(const JxStringC& other)
{
    // Compares blocks, not handles, so self-assignment and handles that already share leave the
    // count alone.
    if (m_pData != other.m_pData)
    {
        StringDataC* old = m_pData;
        m_pData = other.m_pData;
        IncreaseInternalRefCount();
        DecreaseInternalRefCount(old);
    }
    return *this;
}

JxStringC& JxStringC::operator=(JxStringC&& other) noexcept
{
    // Here the handles are compared: two handles on one block must still give up one reference,
    // while a self-move would release its own text.
    if (this != &other)
    {
        DecreaseInternalRefCount(m_pData);
        m_pData = other.m_pData;
        other.m_pData = &s_Empty.header;
    }
    return *this;
}

JxStringC& JxStringC::operator=(const char* text)
{
    AssignBytes(text ? text : "", text ? static_cast<u32>(std::strlen(text)) : 0);
    return *this;
}

JxStringC::~JxStringC()
{
    DecreaseInternalRefCount(m_pData);
}

void JxStringC::Clear()
{
    DecreaseInternalRefCount(m_pData);
    m_pData = &s_Empty.header;
}

void JxStringC::Invalidate()
{
    DecreaseInternalRefCount(m_pData);
    m_pData = nullptr;
}

void JxStringC::Validate()
{
    if (!m_pData)
        m_pData = &s_Empty.header;
}

void JxStringC::Validate(const JxStringC& share)
{
    *this = share;
    Validate();
}

// block must be one that JxStringIsStaticBlock recognises: no reference is counted here, and a
// later release would otherwise decrement it.
void JxStringC::AttachStatic(StringDataC* block)
{
    DecreaseInternalRefCount(m_pData);
    m_pData = block;
}

// Gives the handle a private block with room for sizeNeeded bytes, holding sizeCopy bytes taken
// from offsetCopy, and sets the length to newLength. Callers fill the bytes beyond sizeCopy
// themselves. On failure nothing has changed. A sizeNeeded of 0 may end on the shared empty block,
// which must not be written to.
bool JxStringC::ChangeBuffer(u32 sizeNeeded, u32 offsetCopy, u32 sizeCopy, bool pushZero, u32 newLength)
{
    StringDataC* old = m_pData ? m_pData : &s_Empty.header;
    const bool isPrivate = m_pData && !JxStringIsStaticBlock(old) && old->m_uRefCount == 1;
    if (isPrivate && sizeNeeded <= old->m_uMaxSize)
    {
        if (sizeCopy && offsetCopy)
        {
            KyvScriptBudget::ChargeCopy(sizeCopy);
            std::memmove(old->Text(), old->Text() + offsetCopy, sizeCopy);
        }
        old->m_uSize = static_cast<u16>(newLength);
        old->m_uHash = 0;
        if (pushZero)
            old->Text()[newLength] = 0;
        return true;
    }
    StringDataC* block = &s_Empty.header;
    if (sizeNeeded)
    {
        // An eighth of spare room keeps repeated appends from allocating each time: 100 bytes ask
        // for 112, which NewBlock rounds to 115.
        u32 capacity = sizeNeeded + sizeNeeded / 8;
        block = NewBlock(capacity > kMax ? kMax : capacity);
        if (!block)
            return false;
        if (sizeCopy)
            std::memcpy(block->Text(), old->Text() + offsetCopy, sizeCopy);
        block->m_uSize = static_cast<u16>(newLength);
        block->m_uHash = 0;
        if (pushZero)
            block->Text()[newLength] = 0;
    }
    DecreaseInternalRefCount(m_pData);
    m_pData = block;
    return true;
}

bool JxStringC::Aliases(const char* p) const
{
    return m_pData && p >= m_pData->Text() && p <= m_pData->Text() + m_pData->m_uMaxSize;
}

bool JxStringC::AppendBytes(const char* p, u32 n)
{
    if (n == 0)
        return true;
    const u32 len = GetLength();
    // Subtracting from kMax avoids overflow in len + n. At length 65530, appending 10 bytes leaves
    // room for 5, or fewer if p[5] is a continuation byte; a cut to 0 still counts as success.
    if (n > kMax - len)
    {
        ReportCap();
        n = UTF8_CutLength(p, kMax - len);
        if (n == 0)
            return true;
    }
    // The extra reference makes the block shared, so ChangeBuffer moves to a new one instead of
    // editing or freeing the bytes p points at.
    JxStringC keep;
    if (Aliases(p))
        keep = *this; // p points into our own block: keep it alive
    if (!ChangeBuffer(len + n, 0, len, true, len + n))
        return false;
    KyvScriptBudget::ChargeCopy(n);
    std::memcpy(m_pData->Text() + len, p, n);
    return true;
}

bool JxStringC::AssignBytes(const char* p, u32 n)
{
    if (n > kMax)
    {
        ReportCap();
        n = UTF8_CutLength(p, kMax);
    }
    if (n == 0)
    {
        Clear();
        return true;
    }
    // A fresh text gets a block of exactly its length unless ours is private
    // and big enough.
    const bool reuse =
        m_pData && !JxStringIsStaticBlock(m_pData) && m_pData->m_uRefCount == 1 && n <= m_pData->m_uMaxSize;
    if (reuse)
    {
        KyvScriptBudget::ChargeCopy(n);
        // p may lie inside this same block, as when a string is assigned its own tail, so the
        // ranges can overlap.
        std::memmove(m_pData->Text(), p, n);
        m_pData->Text()[n] = 0;
        m_pData->m_uSize = static_cast<u16>(n);
        m_pData->m_uHash = 0;
        return true;
    }
    StringDataC* block = NewBlock(n);
    if (!block)
        return false;
    std::memcpy(block->Text(), p, n);
    block->Text()[n] = 0;
    block->m_uSize = static_cast<u16>(n);
    DecreaseInternalRefCount(m_pData);
    m_pData = block;
    return true;
}

bool JxStringC::Equal(const JxStringC& other) const
{
    if (GetLength() != other.GetLength())
        return false;
    KyvScriptBudget::ChargeScan(GetLength());
    return m_pData == other.m_pData || std::memcmp(c_str(), other.c_str(), GetLength()) == 0;
}

bool JxStringC::EqualNoCase(const JxStringC& other) const
{
    if (GetLength() != other.GetLength())
        return false;
    KyvScriptBudget::ChargeWalk(GetLength());
    return m_pData == other.m_pData || KyvStricmp(c_str(), other.c_str()) == 0;
}

bool JxStringC::EqualNoCase(const char* text) const
{
    return KyvStricmp(c_str(), text ? text : "") == 0;
}

// A spent budget answers false without comparing. Matching hashes and lengths are not enough on
// their own, since different texts can share the same 16 bits.
bool JxStringC::EqualNoCaseWalk(const JxStringC& other) const
{
    return KyvScriptBudget::ChargeWalk(GetLength()) && KyvStricmp(c_str(), other.c_str()) == 0;
}

int JxStringC::CompareNoCase(const JxStringC& other) const
{
    KyvScriptBudget::ChargeWalk(GetLength() < other.GetLength() ? GetLength() : other.GetLength());
    return m_pData == other.m_pData ? 0 : KyvStricmp(c_str(), other.c_str());
}

// The hash is written into the shared block, so every handle on it gains the value.
// EqualNoCaseHash reads only stored hashes: with one block hashed and the other still 0 it answers
// false, so hash both first.
void JxStringC::UpdateHashValue()
{
    if (m_pData && m_pData->m_uHash == 0)
    {
        KyvScriptBudget::ChargeWalk(m_pData->m_uSize);
        m_pData->m_uHash = CalculateHashValue(m_pData->Text(), m_pData->m_uSize);
    }
}

u16 JxStringC::Hash()
{
    UpdateHashValue();
    return m_pData ? m_pData->m_uHash : CalculateHashValue("", 0);
}

namespace
{
const char* StrstrNoCase(const char* text, const char* pattern)
{
    if (!*pattern)
        return text;
    for (; *text; ++text)
    {
        const u8* t = reinterpret_cast<const u8*>(text);
        const u8* p = reinterpret_cast<const u8*>(pattern);
        while (*p && KYV_WLOWER_MAP[*t] == KYV_WLOWER_MAP[*p])
        {
            ++t;
            ++p;
        }
        if (!*p)
            return text;
    }
    return nullptr;
}
} // namespace

// A start at or past the end gives -1 even for an empty pattern. The ignoreCase branch stops at
// the first zero byte of the text, while SearchBytes goes by length and sees past it.
s32 JxStringC::Find(const char* pattern, s32 start, bool ignoreCase) const
{
    const s32 len = static_cast<s32>(GetLength());
    if (start >= len)
        return -1;
    if (start < 0)
        start = 0;
    const char* base = c_str();
    if (ignoreCase)
    {
        const char* hit = StrstrNoCase(base + start, pattern);
        return hit ? static_cast<s32>(hit - base) : -1;
    }
    return SearchBytes(base, static_cast<u32>(len), static_cast<u32>(start), pattern,
                       static_cast<u32>(std::strlen(pattern)), false);
}

s32 JxStringC::Find(char ch, s32 start) const
{
    const char pattern[2] = {ch, 0};
    return Find(pattern, start, false);
}

s32 JxStringC::LastIndexOf(const char* pattern, s32 start) const
{
    const s32 len = static_cast<s32>(GetLength());
    const s32 plen = static_cast<s32>(std::strlen(pattern));
    // A later start is lowered to the last place the pattern fits: for "bc" in "abcabc", start 99
    // becomes 6 - 2 = 4 and matches there, while start 3 finds 1. A pattern longer than the text
    // makes i negative.
    const s32 i = start < len - plen ? start : len - plen;
    if (i < 0)
        return -1;
    return SearchBytes(c_str(), static_cast<u32>(len), static_cast<u32>(i), pattern, static_cast<u32>(plen),
                       true);
}

// Forward search lets memchr jump to the next possible first byte; backward search tries one
// position at a time. For "nan" in "banana" from 0, last is 3, memchr stops at 2 and memcmp
// matches there, for a work of 3 + 3 = 6. No match can start after last, so memcmp stays inside
// the length bytes.
s32 JxStringC::SearchBytes(const char* text, u32 length, u32 from, const char* pattern, u32 n, bool backward)
{
    if (n > length)
        return -1;
    if (from > length - n)
    {
        if (!backward)
            return -1;
        from = length - n;
    }
    if (n == 0)
        return static_cast<s32>(from);
    // Work is counted as bytes looked at and charged every 64 KiB, so that a
    // search whose script runs out of budget stops there.
    constexpr u64 kChargeEvery = 1u << 16;
    u64 work = 0;
    const u32 last = length - n;
    for (u32 i = from;;)
    {
        u32 at;
        if (backward)
        {
            at = i;
            ++work;
        }
        else
        {
            const void* hit = std::memchr(text + i, pattern[0], last - i + 1);
            if (!hit)
            {
                work += last - i + 1;
                break;
            }
            at = static_cast<u32>(static_cast<const char*>(hit) - text);
            work += at - i + 1;
        }
        if (text[at] == pattern[0])
        {
            work += n;
            if (std::memcmp(text + at, pattern, n) == 0)
            {
                KyvScriptBudget::ChargeScan(work);
                return static_cast<s32>(at);
            }
        }
        if (work >= kChargeEvery)
        {
            if (!KyvScriptBudget::ChargeScan(work))
                return -1;
            work = 0;
        }
        // Tested before i moves, since going back from 0 would wrap around.
        if (backward ? at == 0 : at == last)
            break;
        i = backward ? at - 1 : at + 1;
    }
    KyvScriptBudget::ChargeScan(work);
    return -1;
}

// Returning *this shares the block instead of copying. n counts bytes, so the cut may fall inside
// a UTF-8 sequence; UTF8_Mid counts characters.
JxStringC JxStringC::Left(s32 n) const
{
    if (n <= 0)
        return JxStringC();
    if (static_cast<u32>(n) >= GetLength())
        return *this;
    return JxStringC(c_str(), static_cast<u32>(n));
}

JxStringC JxStringC::Right(s32 n) const
{
    if (n <= 0)
        return JxStringC();
    if (static_cast<u32>(n) >= GetLength())
        return *this;
    return JxStringC(c_str() + GetLength() - static_cast<u32>(n), static_cast<u32>(n));
}

JxStringC JxStringC::Mid(s32 start) const
{
    if (start <= 0)
        return *this;
    if (static_cast<u32>(start) >= GetLength())
        return JxStringC();
    return JxStringC(c_str() + start, GetLength() - static_cast<u32>(start));
}

JxStringC JxStringC::Mid(s32 start, s32 n) const
{
    // Positions before the text use up the count: Mid(-2, 5) of "hello" becomes start 0 and count
    // 3, which gives "hel".
    if (start < 0)
    {
        n += start;
        start = 0;
    }
    const s32 len = static_cast<s32>(GetLength());
    if (n <= 0 || start >= len)
        return JxStringC();
    const s32 take = n < len - start ? n : len - start;
    if (start == 0 && take == len)
        return *this;
    return JxStringC(c_str() + start, static_cast<u32>(take));
}

bool JxStringC::operator+=(const JxStringC& other)
{
    if (other.IsEmpty())
        return true;
    if (IsEmpty())
    {
        *this = other;
        return true;
    }
    return AppendBytes(other.c_str(), other.GetLength());
}

bool JxStringC::operator+=(const char* text)
{
    return text ? AppendBytes(text, static_cast<u32>(std::strlen(text))) : true;
}

bool JxStringC::Append(const char* text, u32 n)
{
    if (!text)
        return true;
    const void* zero = std::memchr(text, 0, n);
    const u32 take = zero ? static_cast<u32>(static_cast<const char*>(zero) - text) : n;
    return AppendBytes(text, take);
}

JxStringC operator+(const char* text, const JxStringC& s)
{
    JxStringC out(text);
    out += s;
    return out;
}

// For "abcdef", Delete(1, 2) gives end 3 and moves "def" with its terminator down to 1, leaving
// "adef" and length 4. ChangeBuffer is asked for the full length only to make the block private
// before bytes move.
bool JxStringC::Delete(s32 start, s32 count)
{
    const s32 len = static_cast<s32>(GetLength());
    if (start < 0)
        start = 0;
    if (start >= len || count <= 0)
        return true;
    const s32 end = count > len - start ? len : start + count;
    if (!ChangeBuffer(static_cast<u32>(len), 0, static_cast<u32>(len), true, static_cast<u32>(len)))
        return false;
    char* t = m_pData->Text();
    std::memmove(t + start, t + end, static_cast<std::size_t>(len - end) + 1);
    m_pData->m_uSize = static_cast<u16>(len - (end - start));
    m_pData->m_uHash = 0;
    return true;
}

bool JxStringC::MakeLower()
{
    const u32 len = GetLength();
    if (len == 0)
        return true;
    if (!ChangeBuffer(len, 0, len, true, len))
        return false;
    for (u32 i = 0; i < len; ++i)
        m_pData->Text()[i] = static_cast<char>(KYV_WLOWER_MAP[static_cast<u8>(m_pData->Text()[i])]);
    return true;
}

bool JxStringC::TrimRight(const char* chars)
{
    u32 len = GetLength();
    // strchr also finds its own terminator, so the test against 0 keeps a zero byte in the text
    // from being trimmed.
    while (len > 0 && std::strchr(chars, c_str()[len - 1]) && c_str()[len - 1] != 0)
        --len;
    if (len == GetLength())
        return true;
    *this = Left(static_cast<s32>(len));
    return true;
}

// The tail runs to the terminator, so strcmp must match all of it: removing "_mc" from "list_mc"
// compares from 7 - 3 = 4 and keeps "list".
bool JxStringC::EndWithRemove(const char* suffix)
{
    const u32 n = static_cast<u32>(std::strlen(suffix));
    if (n > GetLength() || std::strcmp(c_str() + GetLength() - n, suffix) != 0)
        return false;
    *this = Left(static_cast<s32>(GetLength() - n));
    return true;
}

bool JxStringC::EndWithRemoveIgnoreCase(const char* suffix)
{
    const u32 n = static_cast<u32>(std::strlen(suffix));
    if (n > GetLength() || KyvStricmp(c_str() + GetLength() - n, suffix) != 0)
        return false;
    *this = Left(static_cast<s32>(GetLength() - n));
    return true;
}

bool JxStringC::Format(const char* fmt, ...)
{
    va_list list;
    va_start(list, fmt);
    const bool ok = vsFormat(fmt, list);
    va_end(list);
    return ok;
}

bool JxStringC::vsFormat(const char* fmt, va_list list)
{
    char local[256];
    va_list copy;
    // Each vsnprintf uses up its list, and a long text needs a second pass.
    va_copy(copy, list);
    const int n = std::vsnprintf(local, sizeof local, fmt, copy);
    va_end(copy);
    if (n < 0)
        return false;
    // 255 characters fit with the terminator; 256 need a pool buffer of 257 bytes.
    if (static_cast<u32>(n) < sizeof local)
        return AssignBytes(local, static_cast<u32>(n));
    // Formats longer than the local buffer are rare; format again into a
    // pool block of the exact size.
    const u32 size = static_cast<u32>(n) + 1;
    char* buf = static_cast<char*>(KyvNonGCAlloc(size));
    if (!buf)
        return false;
    std::vsnprintf(buf, size, fmt, list);
    const bool ok = AssignBytes(buf, static_cast<u32>(n));
    KyvNonGCFree(buf, size);
    return ok;
}

// Also shortens: Reserve(3) on "hello" keeps "hel". Shared text is copied to a private block even
// when its room would do, and a private block that is big enough keeps its capacity.
bool JxStringC::Reserve(u32 n)
{
    if (n > kMax)
        n = kMax;
    const u32 keepLen = GetLength() < n ? GetLength() : n;
    const bool isPrivate = m_pData && !JxStringIsStaticBlock(m_pData) && m_pData->m_uRefCount == 1;
    if (isPrivate && n <= m_pData->m_uMaxSize)
    {
        m_pData->m_uSize = static_cast<u16>(keepLen);
        m_pData->Text()[keepLen] = 0;
        m_pData->m_uHash = 0;
        return true;
    }
    if (n == 0)
    {
        Clear();
        return true;
    }
    StringDataC* block = NewBlock(n);
    if (!block)
        return false;
    std::memcpy(block->Text(), c_str(), keepLen);
    block->Text()[keepLen] = 0;
    block->m_uSize = static_cast<u16>(keepLen);
    DecreaseInternalRefCount(m_pData);
    m_pData = block;
    return true;
}

// Makes an unshared copy, where assignment would share. The text is the same, so other's stored
// hash still fits, even when it is 0.
bool JxStringC::Duplicate(const JxStringC& other)
{
    const StringDataC* from = other.m_pData;
    const u32 n = from ? from->m_uSize : 0;
    if (n == 0)
    {
        Clear();
        return true;
    }
    StringDataC* block = NewBlock(n);
    if (!block)
        return false;
    std::memcpy(block->Text(), from->Text(), n + 1);
    block->m_uSize = static_cast<u16>(n);
    block->m_uHash = other.GetHashValue();
    DecreaseInternalRefCount(m_pData);
    m_pData = block;
    return true;
}

// Judges by the first byte alone. Whatever matches no shorter form counts as 4, stray continuation
// bytes included, so readers must limit the size to the bytes left.
u32 JxStringC::UTF8_GetCharacterSize(const char* p)
{
    const u8 lead = static_cast<u8>(*p);
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    return 4;
}

u32 JxStringC::UTF8_GetCharacterSize(u32 code)
{
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// Moves at least one byte while p < end, so loops over it finish. C3 A9 gives 0xC3 & 0x1F = 3,
// then 3 << 6 | 0x29 = 0xE9; a sequence cut off by end yields the bits read so far.
const char* JxStringC::UTF8_ReadCharacter(const char* p, const char* end, u32& code)
{
    if (p >= end)
    {
        code = 0;
        return end;
    }
    u32 size = UTF8_GetCharacterSize(p);
    if (size > static_cast<u32>(end - p))
        size = static_cast<u32>(end - p);
    const u8 lead = static_cast<u8>(*p);
    static constexpr u8 kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    code = lead & kLeadMask[UTF8_GetCharacterSize(p)];
    for (u32 i = 1; i < size; ++i)
        code = (code << 6) | (static_cast<u8>(p[i]) & 0x3F);
    return p + size;
}

// Writes one to four bytes with no terminator and returns the position after them, so buf needs
// room for four. 0xE9 becomes C3 A9.
char* JxStringC::UTF8_SetCharacter(char* buf, u32 code)
{
    u8* b = reinterpret_cast<u8*>(buf);
    if (code < 0x80)
    {
        *b++ = static_cast<u8>(code);
    }
    else if (code < 0x800)
    {
        *b++ = static_cast<u8>(0xC0 | (code >> 6));
        *b++ = static_cast<u8>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        *b++ = static_cast<u8>(0xE0 | (code >> 12));
        *b++ = static_cast<u8>(0x80 | ((code >> 6) & 0x3F));
        *b++ = static_cast<u8>(0x80 | (code & 0x3F));
    }
    else
    {
        *b++ = static_cast<u8>(0xF0 | ((code >> 18) & 0x07));
        *b++ = static_cast<u8>(0x80 | ((code >> 12) & 0x3F));
        *b++ = static_cast<u8>(0x80 | ((code >> 6) & 0x3F));
        *b++ = static_cast<u8>(0x80 | (code & 0x3F));
    }
    return reinterpret_cast<char*>(b);
}

u32 JxStringC::UTF8_GetSize() const
{
    const char* p = c_str();
    const char* end = p + GetLength();
    KyvScriptBudget::ChargeWalk(GetLength());
    u32 n = 0;
    for (u32 code; p < end; ++n)
        p = UTF8_ReadCharacter(p, end, code);
    return n;
}

// Null for a negative index or one past the last character, so a non-null result points at a byte
// of the text. Characters vary in size, so each call walks from the start.
const char* JxStringC::UTF8_GetBuffer(s32 n) const
{
    if (n < 0)
        return nullptr;
    const char* p = c_str();
    const char* end = p + GetLength();
    for (u32 code; n > 0 && p < end; --n)
        p = UTF8_ReadCharacter(p, end, code);
    KyvScriptBudget::ChargeWalk(static_cast<u64>(p - c_str()));
    return p < end ? p : nullptr;
}

s32 JxStringC::UTF8_CharAt(s32 n) const
{
    const char* p = UTF8_GetBuffer(n);
    if (!p)
        return -1;
    u32 code;
    UTF8_ReadCharacter(p, c_str() + GetLength(), code);
    return static_cast<s32>(code);
}

JxStringC JxStringC::UTF8_Mid(s32 start) const
{
    if (start <= 0)
        return *this;
    const char* p = UTF8_GetBuffer(start);
    if (!p)
        return JxStringC();
    return JxStringC(p, static_cast<u32>(c_str() + GetLength() - p));
}

JxStringC JxStringC::UTF8_Mid(s32 start, s32 n) const
{
    // UTF8_Mid(-2, 3) asks for 3 + 2 = 5 characters, where Mid(-2, 3) asks for 1 byte.
    if (start < 0)
    {
        // quirk: unlike the byte Mid, a negative start lengthens the count.
        n -= start;
        start = 0;
    }
    if (n <= 0)
        return JxStringC();
    const char* p = UTF8_GetBuffer(start);
    if (!p)
        return JxStringC();
    const char* end = c_str() + GetLength();
    const char* q = p;
    for (u32 code; n > 0 && q < end; --n)
        q = UTF8_ReadCharacter(q, end, code);
    KyvScriptBudget::ChargeWalk(static_cast<u64>(q - p));
    return JxStringC(p, static_cast<u32>(q - p));
}

// n is an upper limit in characters; a shorter text is appended whole.
bool JxStringC::UTF8_Append(const char* text, s32 n)
{
    if (!text || n <= 0)
        return true;
    const char* end = text + std::strlen(text);
    const char* q = text;
    for (u32 code; n > 0 && q < end; --n)
        q = UTF8_ReadCharacter(q, end, code);
    return AppendBytes(text, static_cast<u32>(q - text));
}

s32 JxStringC::UTF8_Find(const char* pattern, s32 start) const
{
    if (start < 0)
        start = 0;
    // UTF8_GetBuffer(0) is null for an empty string, so start 0 is handled apart and an empty
    // pattern can still match there.
    const char* from = start == 0 ? c_str() : UTF8_GetBuffer(start);
    if (!from)
        return -1;
    const char* hit = std::strstr(from, pattern);
    KyvScriptBudget::ChargeScan(static_cast<u64>(c_str() + GetLength() - from) + std::strlen(pattern));
    if (!hit)
        return -1;
    const char* p = c_str();
    const char* end = c_str() + GetLength();
    KyvScriptBudget::ChargeWalk(static_cast<u64>(hit - p));
    // The index counts from the beginning of the string, not from start: in "éab", "b" sought from
    // 1 is hit at byte 3, and walking é and a gives 2.
    s32 index = 0;
    for (u32 code; p < hit && p < end; ++index)
        p = UTF8_ReadCharacter(p, end, code);
    return index;
}

bool JxStringC::UTF8_Initialize(u32 code)
{
    char buf[4];
    const char* end = UTF8_SetCharacter(buf, code);
    return AssignBytes(buf, static_cast<u32>(end - buf));
}

u32 JxStringC::UTF8_MakeLower(u32 code)
{
    if (code >= 'A' && code <= 'Z')
        return code + 32;
    // Latin-1 capitals lie 32 below their small forms: 0xC9 becomes 0xE9. 0xD7 is the
    // multiplication sign and has no case.
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7)
        return code + 32;
    return code;
}

u32 JxStringC::UTF8_MakeUpper(u32 code)
{
    if (code >= 'a' && code <= 'z')
        return code - 32;
    // 0xF7 is the division sign. 0xDF and 0xFF fall outside the range because they have no capital
    // 32 below them.
    if (code >= 0xE0 && code <= 0xFE && code != 0xF7)
        return code - 32;
    return code;
}
