/*
 * Keeps a string's text, length and capacity in step while it is copied, edited, searched and
 * formatted. Assignments and appends funnel into AssignBytes and AppendBytes, which work in place
 * when the text and its terminator fit and otherwise fill a new pool buffer and pass it to Adopt.
 * Because Adopt frees the old buffer, copying has to be finished before it is called. In-place
 * edits must leave m_len below m_allocLen with a zero at m_len, since the searches and the
 * extension scan rely on that terminator. The path helper at the end works on plain character
 * arrays and uses no pool.
 */
#include "foundation/memory/String.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory/StringAllocator.h"

namespace PELK::Common
{

const char String::s_NullStr[1] = {0};
constinit const String String::s_NullString;
char trimedName[kTrimmedNameSize];

namespace
{
constexpr u32 kNotFound = 0xFFFFFFFFu;
constexpr u32 kFormatFirstSize = 1024;
// A formatter that keeps failing (an encoding error) is not retried past this.
constexpr u32 kFormatGiveUpSize = 1u << 20;
constexpr u32 kFormatMaxSize = 1u << 30;

// A pool buffer for len characters; null when the pool fails or len is too long.
char* NewBuffer(u64 len, u32& allocLen)
{
    // The pool adds one byte for the terminator, so a length of 0xFFFFFFFF would wrap to a request
    // for 0 bytes.
    if (len >= 0xFFFFFFFFu)
    {
        return nullptr;
    }
    // Goes in as the length and comes back as the capacity: 20 characters return with allocLen 32
    // under the default bucket sizes.
    allocLen = static_cast<u32>(len);
    return StringAllocator::Alloc(allocLen);
}

// Index of the first occurrence of pattern in text[from, len), or kNotFound.
u32 FindBytes(const char* text, u32 len, u32 from, const char* pattern, u32 patternLen)
{
    if (patternLen > len)
    {
        return kNotFound;
    }
    // The bound keeps memcmp inside the text. After a match at the very end, from equals len and
    // the search stops at once.
    for (u32 i = from; i + patternLen <= len; ++i)
    {
        if (std::memcmp(text + i, pattern, patternLen) == 0)
        {
            return i;
        }
    }
    return kNotFound;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}
} // namespace

String::String(const char* s)
{
    if (s != nullptr && *s != 0)
    {
        Construct(s, static_cast<u32>(std::strlen(s)));
    }
}

String::String(const String& other)
{
    // The members start out null and zero, so the Adopt inside Construct has nothing to free. An
    // empty source gives a copy without a buffer.
    Construct(other.m_pCStr, other.m_len);
}

String& String::operator=(const String& other)
{
    if (this != &other)
    {
        if (other.m_len == 0)
        {
            // other.m_pCStr may be null here. The own buffer is kept for later text.
            SetEmpty();
        }
        else
        {
            AssignBytes(other.m_pCStr, other.m_len);
        }
    }
    return *this;
}

String::~String()
{
    StringAllocator::Free(m_pCStr, m_allocLen);
}

void String::Zero()
{
    m_pCStr = nullptr;
    m_len = 0;
    m_allocLen = 0;
}

void String::Construct(const char* s, u32 n)
{
    if (s == nullptr || n == 0)
    {
        Adopt(nullptr, 0, 0);
        return;
    }
    u32 allocLen = 0;
    char* buffer = NewBuffer(n, allocLen);
    if (buffer == nullptr)
    {
        return;
    }
    std::memcpy(buffer, s, n);
    buffer[n] = 0;
    Adopt(buffer, allocLen, n);
}

void String::Adopt(char* buffer, u32 allocLen, u32 len)
{
    StringAllocator::Free(m_pCStr, m_allocLen);
    m_pCStr = buffer;
    m_allocLen = allocLen;
    m_len = len;
}

void String::SetEmpty()
{
    m_len = 0;
    if (m_pCStr != nullptr)
    {
        m_pCStr[0] = 0;
    }
}

void String::AssignBytes(const char* src, u32 n)
{
    // Strictly greater, because the terminator needs a byte too: a capacity of 16 takes 15
    // characters. A string without a buffer has capacity 0 and fails this for every n.
    if (m_allocLen > n)
    {
        // src may lie inside the own buffer.
        std::memmove(m_pCStr, src, n);
        m_pCStr[n] = 0;
        m_len = n;
        return;
    }
    u32 allocLen = 0;
    char* buffer = NewBuffer(n, allocLen);
    if (buffer == nullptr)
    {
        return;
    }
    // src may point into the old buffer, which therefore stays alive until Adopt below.
    std::memcpy(buffer, src, n);
    buffer[n] = 0;
    Adopt(buffer, allocLen, n);
}

void String::AppendBytes(const char* src, u32 n)
{
    if (m_pCStr == nullptr)
    {
        AssignBytes(src, n);
        return;
    }
    // Added in 64 bits so that two large lengths cannot wrap and pass for a small total.
    const u64 total = u64{m_len} + n;
    if (total < m_allocLen)
    {
        // When a string is appended to itself, src ends at the terminator that this copy
        // overwrites. That works because n was measured beforehand and the new zero is written
        // last.
        std::memmove(m_pCStr + m_len, src, n);
        m_len = static_cast<u32>(total);
        m_pCStr[m_len] = 0;
        return;
    }
    u32 allocLen = 0;
    char* buffer = NewBuffer(total, allocLen);
    if (buffer == nullptr)
    {
        return;
    }
    std::memcpy(buffer, m_pCStr, m_len);
    std::memcpy(buffer + m_len, src, n);
    buffer[total] = 0;
    Adopt(buffer, allocLen, static_cast<u32>(total));
}

void String::assign(const char* s)
{
    if (s == nullptr || *s == 0)
    {
        SetEmpty();
        return;
    }
    if (s == m_pCStr)
    {
        return;
    }
    AssignBytes(s, static_cast<u32>(std::strlen(s)));
}

void String::assign(const char* s, u32 pos, u32 n)
{
    if (s == nullptr || n == 0)
    {
        SetEmpty();
        return;
    }
    AssignBytes(s + pos, n);
}

void String::append(const char* s)
{
    if (s == nullptr || *s == 0)
    {
        return;
    }
    AppendBytes(s, static_cast<u32>(std::strlen(s)));
}

void String::append(const char* s, u32 pos, u32 n)
{
    if (m_len == 0)
    {
        assign(s, pos, n);
        return;
    }
    if (s == nullptr || n == 0)
    {
        return;
    }
    AppendBytes(s + pos, n);
}

void String::resize(u32 n, char c)
{
    // A capacity of 16 serves lengths up to 15 in place. A string without a buffer never takes
    // this branch, so even resize(0, 0) requests one for it.
    if (n < m_allocLen)
    {
        if (n > m_len)
        {
            std::memset(m_pCStr + m_len, c, n - m_len);
        }
        m_len = n;
        m_pCStr[n] = 0;
        return;
    }
    u32 allocLen = 0;
    char* buffer = NewBuffer(n, allocLen);
    if (buffer == nullptr)
    {
        return;
    }
    if (m_len != 0)
    {
        std::memcpy(buffer, m_pCStr, m_len);
    }
    // Here n is at least m_allocLen, which exceeds m_len whenever there is a buffer, so the
    // subtraction cannot go below zero.
    std::memset(buffer + m_len, c, n - m_len);
    buffer[n] = 0;
    Adopt(buffer, allocLen, n);
}

const char* String::find(const char* pattern, const char* start) const
{
    if (pattern == nullptr || *pattern == 0)
    {
        return nullptr;
    }
    if (start == nullptr)
    {
        if (m_pCStr == nullptr)
        {
            return nullptr;
        }
        start = m_pCStr;
    }
    return std::strstr(start, pattern);
}

// Formats into a scratch buffer and appends only a complete result, so arguments may point into
// the string's own text. A 1500-character result fails at 1024 bytes, is retried at 2048 and fits
// there.
int String::vaformat(const char* fmt, va_list args)
{
    char first[kFormatFirstSize];
    char* scratch = first;
    u32 scratchAlloc = 0; // capacity of a pool scratch buffer, 0 for first
    u32 size = kFormatFirstSize;
    int result = -1;
    for (;;)
    {
        va_list copy;
        // vsnprintf uses up the list it is given, so each attempt needs a fresh copy.
        va_copy(copy, args);
        const int written = std::vsnprintf(scratch, size, fmt, copy);
        va_end(copy);
        // The count leaves out the terminator, so written equal to size means the last character
        // was cut off.
        if (written >= 0 && static_cast<u32>(written) < size)
        {
            append(scratch);
            result = written;
            break;
        }
        // A negative answer does not say how much room is needed: give up once
        // a generous buffer has failed too.
        if ((written < 0 && size >= kFormatGiveUpSize) || size >= kFormatMaxSize)
        {
            break;
        }
        if (scratch != first)
        {
            StringAllocator::Free(scratch, scratchAlloc);
        }
        size *= 2;
        // Alloc adds the terminator byte itself, then overwrites scratchAlloc with the capacity
        // that Free must be given.
        scratchAlloc = size - 1;
        scratch = StringAllocator::Alloc(scratchAlloc);
        if (scratch == nullptr)
        {
            return -1;
        }
    }
    if (scratch != first)
    {
        StringAllocator::Free(scratch, scratchAlloc);
    }
    return result;
}

int String::format(const char* fmt, ...)
{
    // Empties the text first, since vaformat appends. The string stays empty if formatting fails.
    resize(0, 0);
    va_list args;
    va_start(args, fmt);
    const int result = vaformat(fmt, args);
    va_end(args);
    return result;
}

// Works by length: an equal subst overwrites in place, a longer one counts the matches and builds
// a new buffer, a shorter one compacts in place. Searching resumes behind each match, so inserted
// text is never matched again.
void String::replace(const char* pattern, const char* subst)
{
    if (m_len == 0 || pattern == nullptr || *pattern == 0)
    {
        return;
    }
    if (subst == nullptr)
    {
        subst = "";
    }
    const u32 patternLen = static_cast<u32>(std::strlen(pattern));
    const u32 substLen = static_cast<u32>(std::strlen(subst));
    u32 pos = FindBytes(m_pCStr, m_len, 0, pattern, patternLen);
    if (pos == kNotFound)
    {
        return;
    }

    if (substLen == patternLen)
    {
        for (; pos != kNotFound; pos = FindBytes(m_pCStr, m_len, pos + patternLen, pattern, patternLen))
        {
            std::memcpy(m_pCStr + pos, subst, substLen);
        }
        return;
    }

    if (substLen > patternLen)
    {
        u64 count = 0;
        for (u32 p = pos; p != kNotFound; p = FindBytes(m_pCStr, m_len, p + patternLen, pattern, patternLen))
        {
            ++count;
        }
        // Replacing "." by "--" in "a.b.c" counts 2 matches, so newLen = 5 + 2 * (2 - 1) = 7. The
        // 64-bit sum lets NewBuffer reject a result that is too long.
        const u64 newLen = m_len + count * (substLen - patternLen);
        u32 allocLen = 0;
        char* buffer = NewBuffer(newLen, allocLen);
        if (buffer == nullptr)
        {
            return;
        }
        u32 read = 0;
        char* write = buffer;
        for (; pos != kNotFound; pos = FindBytes(m_pCStr, m_len, read, pattern, patternLen))
        {
            std::memcpy(write, m_pCStr + read, pos - read);
            write += pos - read;
            std::memcpy(write, subst, substLen);
            write += substLen;
            read = pos + patternLen;
        }
        std::memcpy(write, m_pCStr + read, m_len - read);
        buffer[newLen] = 0;
        Adopt(buffer, allocLen, static_cast<u32>(newLen));
        return;
    }

    // Shorter: the write position never overtakes the text still to be read.
    u32 read = 0;
    u32 write = 0;
    // For "aXXbXX" with "XX" to "-", the first match leaves write 2 and read 3, the second write 4
    // and read 6, giving "a-b-". m_len keeps the old length until the loop ends because the
    // searches still scan the old text.
    for (; pos != kNotFound; pos = FindBytes(m_pCStr, m_len, read, pattern, patternLen))
    {
        std::memmove(m_pCStr + write, m_pCStr + read, pos - read);
        write += pos - read;
        std::memcpy(m_pCStr + write, subst, substLen);
        write += substLen;
        read = pos + patternLen;
    }
    std::memmove(m_pCStr + write, m_pCStr + read, m_len - read);
    m_len = write + (m_len - read);
    m_pCStr[m_len] = 0;
}

void String::downcase()
{
    for (u32 i = 0; i < m_len; ++i)
    {
        if (m_pCStr[i] >= 'A' && m_pCStr[i] <= 'Z')
        {
            m_pCStr[i] = static_cast<char>(m_pCStr[i] + ('a' - 'A'));
        }
    }
}

// Finds where the file name begins before looking for a dot, so folder dots do not count:
// "dir.d/a.tar.gz" gives the index of ".tar.gz".
u32 String::ExtensionStart() const
{
    u32 name = 0;
    for (u32 i = 0; i < m_len; ++i)
    {
        if (IsSeparator(m_pCStr[i]))
        {
            name = i + 1;
        }
    }
    for (u32 i = name; i < m_len; ++i)
    {
        if (m_pCStr[i] != '.')
        {
            continue;
        }
        // ".." (a parent folder) is no extension; the buffer is terminated, so
        // the look-ahead stays inside it.
        if (m_pCStr[i + 1] == '.')
        {
            // Steps over the second dot as well, so "a..b.c" yields index 4.
            ++i;
            continue;
        }
        return i;
    }
    return m_len;
}

bool String::strip_extension()
{
    if (m_len == 0)
    {
        return false;
    }
    const u32 dot = ExtensionStart();
    if (dot == m_len)
    {
        return false;
    }
    m_len = dot;
    m_pCStr[dot] = 0;
    return true;
}

void String::set_extension(const char* ext)
{
    // The result does not matter: a name without an extension just gets ext appended, and a null
    // ext only removes the old one.
    strip_extension();
    append(ext);
}

const char* String::get_extension() const
{
    if (m_len == 0)
    {
        return nullptr;
    }
    return m_pCStr + ExtensionStart();
}

char* TrimNameFromPath(const char* path, char* out)
{
    out[0] = 0;
    if (path == nullptr)
    {
        return out;
    }
    u32 start = 0;
    // Scanning starts at index 1, so "/abc" keeps its slash while "/a/b.txt" gives "b". Testing
    // path[i - 1] stops an empty path before path[1] is read.
    for (u32 i = 1; path[i - 1] != 0 && path[i] != 0; ++i)
    {
        if (IsSeparator(path[i]))
        {
            start = i + 1;
        }
    }
    u32 n = 0;
    // Ends at the first dot, so "a.tar.gz" gives "a" and ".cfg" gives an empty name.
    for (const char* p = path + start; *p != 0 && *p != '.' && n < kTrimmedNameSize - 1; ++p)
    {
        out[n++] = *p;
    }
    out[n] = 0;
    return out;
}

} // namespace PELK::Common
