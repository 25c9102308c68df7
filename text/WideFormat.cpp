/*
 * Formats printf-style char16_t texts into a bounded buffer. VFormatWide walks the format once,
 * copies plain units to Output and parses each '%' into a Conversion, whose value PutNumber or
 * PutText then lays out. Output alone knows the buffer's size, so the writers never test for room;
 * the walk goes on when the buffer is full, and Finish decides the result.
 */
#include "text/WideFormat.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace KESTRA::Text
{
namespace
{

// Keeps m_Used below m_Size whenever the size is not 0, so a unit is always left for the
// terminator that Finish writes.
class Output
{
public:
    Output(char16_t* buffer, u32 size) : m_pBuffer(buffer), m_Size(size) {}

    void Put(char16_t c)
    {
        // With a size of 4, three units are stored and the fourth sets m_bCut. With a size of 0
        // the test fails at once, so a null buffer is never written.
        if (m_Used + 1 < m_Size)
        {
            m_pBuffer[m_Used++] = c;
        }
        else
        {
            m_bCut = true;
        }
    }
    void Repeat(char16_t c, s64 count)
    {
        for (s64 i = 0; i < count; ++i)
        {
            Put(c);
        }
    }
    // Terminates the buffer on failure too, so it holds whatever was written up to that point. A
    // size of 0 gives -1 even for an empty text.
    int Finish(bool formatError)
    {
        if (m_Size > 0)
        {
            m_pBuffer[m_Used] = 0;
        }
        if (formatError || m_bCut || m_Size == 0)
        {
            return -1;
        }
        return static_cast<int>(m_Used);
    }

private:
    char16_t* m_pBuffer;
    u32 m_Size;
    u32 m_Used = 0;
    bool m_bCut = false;
};

struct Conversion
{
    bool mLeft = false;
    bool mZero = false;
    bool mPlus = false;
    bool mSpace = false;
    bool mAlternate = false;
    s64 mWidth = 0;
    // None is different from 0: a precision of 0 prints no digits for the value 0 and switches
    // zero padding off.
    s64 mPrecision = -1; // none
};

// Digits of value in base, least significant first; returns the count.
u32 Digits(u64 value, u32 base, bool upper, char16_t* out)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    u32 n = 0;
    // The body runs at least once, so the value 0 yields the digit "0".
    do
    {
        out[n++] = static_cast<char16_t>(digits[value % base]);
        value /= base;
    } while (value != 0);
    return n;
}

// Writes spaces, sign, prefix, zeros, digits and trailing spaces, in that order. For "%+06d" and
// 42 the body is 3 units wide, the 3 units of padding become zeros, and the result is "+00042".
void PutNumber(Output& out, const Conversion& conv, u64 magnitude, bool negative, u32 base, bool upper,
               bool isSigned)
{
    // The longest case is a 64-bit value in octal, which takes 22 digits.
    char16_t digits[24];
    u32 count = 0;
    if (!(conv.mPrecision == 0 && magnitude == 0))
    {
        count = Digits(magnitude, base, upper, digits);
    }
    char16_t sign = 0;
    if (negative)
    {
        sign = u'-';
    }
    else if (isSigned && conv.mPlus)
    {
        sign = u'+';
    }
    else if (isSigned && conv.mSpace)
    {
        sign = u' ';
    }
    const char16_t* prefix = u"";
    if (conv.mAlternate && magnitude != 0 && base == 16)
    {
        prefix = upper ? u"0X" : u"0x";
    }
    s64 zeros = conv.mPrecision > static_cast<s64>(count) ? conv.mPrecision - count : 0;
    // The '#' flag makes an octal number start with 0: 8 gives "010". A value of 0 already prints
    // "0", except at precision 0, where count is 0 and the zero is added here. Testing count first
    // also keeps digits[count - 1] inside the array.
    if (conv.mAlternate && base == 8 && zeros == 0 && (count == 0 || digits[count - 1] != u'0'))
    {
        zeros = 1;
    }
    const s64 body = (sign != 0 ? 1 : 0) + WideLength(prefix) + zeros + count;
    s64 pad = conv.mWidth > body ? conv.mWidth - body : 0;
    // A precision or the '-' flag overrides the '0' flag: "%05.3d" with 7 gives two spaces and
    // "007".
    if (conv.mZero && !conv.mLeft && conv.mPrecision < 0)
    {
        zeros += pad;
        pad = 0;
    }
    if (!conv.mLeft)
    {
        out.Repeat(u' ', pad);
    }
    if (sign != 0)
    {
        out.Put(sign);
    }
    for (const char16_t* p = prefix; *p != 0; ++p)
    {
        out.Put(*p);
    }
    out.Repeat(u'0', zeros);
    while (count > 0)
    {
        out.Put(digits[--count]);
    }
    if (conv.mLeft)
    {
        out.Repeat(u' ', pad);
    }
}

template <class Unit> void PutText(Output& out, const Conversion& conv, const Unit* text)
{
    static constexpr char16_t kNull[] = u"(null)";
    // The length is measured before anything is written, because right-aligned text needs its
    // padding first.
    s64 length = 0;
    if (text == nullptr)
    {
        // The precision cuts the replacement text as well: "%.3s" with null prints "(nu".
        for (const char16_t* p = kNull; *p != 0 && (conv.mPrecision < 0 || length < conv.mPrecision); ++p)
        {
            ++length;
        }
    }
    else
    {
        while (text[length] != 0 && (conv.mPrecision < 0 || length < conv.mPrecision))
        {
            ++length;
        }
    }
    const s64 pad = conv.mWidth > length ? conv.mWidth - length : 0;
    if (!conv.mLeft)
    {
        out.Repeat(u' ', pad);
    }
    for (s64 i = 0; i < length; ++i)
    {
        // Going through the unsigned type keeps the byte 0xE9 as 0x00E9; a signed char would be
        // extended to 0xFFE9.
        out.Put(text == nullptr ? kNull[i]
                                : static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(text[i])));
    }
    if (conv.mLeft)
    {
        out.Repeat(u' ', pad);
    }
}

enum class Length
{
    kNone,
    kChar,
    kShort,
    kLong,
    kLongLong,
    kSize,
    kMax,
    kPtrDiff,
};

// The list is taken by reference so that each fetch advances the caller's position.
s64 SignedArg(Length length, va_list& args)
{
    switch (length)
    {
    case Length::kChar:
        // Arguments shorter than int arrive promoted to int, so they are fetched as int and then
        // narrowed: "%hhd" with 300 prints 44.
        return static_cast<signed char>(va_arg(args, int));
    case Length::kShort:
        return static_cast<short>(va_arg(args, int));
    case Length::kLong:
        return va_arg(args, long);
    case Length::kLongLong:
        return va_arg(args, long long);
    case Length::kSize:
        return static_cast<s64>(va_arg(args, std::size_t));
    case Length::kMax:
        return va_arg(args, std::intmax_t);
    case Length::kPtrDiff:
        return va_arg(args, std::ptrdiff_t);
    case Length::kNone:
        break;
    }
    return va_arg(args, int);
}

u64 UnsignedArg(Length length, va_list& args)
{
    switch (length)
    {
    case Length::kChar:
        return static_cast<unsigned char>(va_arg(args, unsigned));
    case Length::kShort:
        return static_cast<unsigned short>(va_arg(args, unsigned));
    case Length::kLong:
        return va_arg(args, unsigned long);
    case Length::kLongLong:
        return va_arg(args, unsigned long long);
    case Length::kSize:
        return va_arg(args, std::size_t);
    case Length::kMax:
        return va_arg(args, std::uintmax_t);
    case Length::kPtrDiff:
        return static_cast<u64>(va_arg(args, std::ptrdiff_t));
    case Length::kNone:
        break;
    }
    return va_arg(args, unsigned);
}

} // namespace

u32 WideLength(const char16_t* text)
{
    u32 n = 0;
    if (text != nullptr)
    {
        while (text[n] != 0)
        {
            ++n;
        }
    }
    return n;
}

int VFormatWide(char16_t* buffer, u32 size, const char16_t* format, va_list args)
{
    Output out(buffer, buffer != nullptr ? size : 0);
    if (format == nullptr)
    {
        return out.Finish(true);
    }
    va_list ap;
    // The copy leaves the caller's list untouched. It is also a true va_list object: where va_list
    // is an array type, the parameter has decayed to a pointer and could not bind to the va_list&
    // of SignedArg and UnsignedArg.
    va_copy(ap, args);
    bool formatError = false;
    // formatError must be tested before *p. After a lone '%' at the end of the format, p has
    // already stepped past the terminator.
    for (const char16_t* p = format; !formatError && *p != 0; ++p)
    {
        if (*p != u'%')
        {
            out.Put(*p);
            continue;
        }
        ++p;
        Conversion conv;
        // Flags may come in any order and repeat. Leading zeros are consumed here, so "%08d" gives
        // the '0' flag and a width of 8.
        for (;; ++p)
        {
            if (*p == u'-')
                conv.mLeft = true;
            else if (*p == u'0')
                conv.mZero = true;
            else if (*p == u'+')
                conv.mPlus = true;
            else if (*p == u' ')
                conv.mSpace = true;
            else if (*p == u'#')
                conv.mAlternate = true;
            else
                break;
        }
        if (*p == u'*')
        {
            const int width = va_arg(ap, int);
            // A negative width argument means left-aligned at its absolute value, so -6 acts like
            // "-6" in the format. Widening to s64 before negating keeps the smallest int from
            // overflowing.
            conv.mLeft |= width < 0;
            conv.mWidth = width < 0 ? -static_cast<s64>(width) : width;
            ++p;
        }
        else
        {
            // The limit stops the number from growing without bound. After 123456 the loop ends,
            // and a seventh digit is then taken for the conversion letter and ends in a format
            // error.
            for (; *p >= u'0' && *p <= u'9' && conv.mWidth < 100000; ++p)
            {
                conv.mWidth = conv.mWidth * 10 + (*p - u'0');
            }
        }
        if (*p == u'.')
        {
            ++p;
            // A '.' without digits means precision 0, while a negative '*' argument below means
            // none.
            conv.mPrecision = 0;
            if (*p == u'*')
            {
                const int precision = va_arg(ap, int);
                conv.mPrecision = precision < 0 ? -1 : precision;
                ++p;
            }
            else
            {
                for (; *p >= u'0' && *p <= u'9' && conv.mPrecision < 100000; ++p)
                {
                    conv.mPrecision = conv.mPrecision * 10 + (*p - u'0');
                }
            }
        }
        Length length = Length::kNone;
        if (*p == u'h')
        {
            length = p[1] == u'h' ? Length::kChar : Length::kShort;
            p += length == Length::kChar ? 2 : 1;
        }
        else if (*p == u'l')
        {
            length = p[1] == u'l' ? Length::kLongLong : Length::kLong;
            p += length == Length::kLongLong ? 2 : 1;
        }
        else if (*p == u'z' || *p == u'j' || *p == u't')
        {
            length = *p == u'z' ? Length::kSize : *p == u'j' ? Length::kMax : Length::kPtrDiff;
            ++p;
        }
        switch (*p)
        {
        case u'd':
        case u'i':
        {
            const s64 value = SignedArg(length, ap);
            // Negating in unsigned arithmetic is defined for the smallest s64 too, whose magnitude
            // does not fit in an s64.
            const u64 magnitude = value < 0 ? 0 - static_cast<u64>(value) : static_cast<u64>(value);
            PutNumber(out, conv, magnitude, value < 0, 10, false, true);
            break;
        }
        case u'u':
            PutNumber(out, conv, UnsignedArg(length, ap), false, 10, false, false);
            break;
        case u'o':
            PutNumber(out, conv, UnsignedArg(length, ap), false, 8, false, false);
            break;
        case u'x':
        case u'X':
            PutNumber(out, conv, UnsignedArg(length, ap), false, 16, *p == u'X', false);
            break;
        case u'c':
        {
            // Unit 0 is stored and counted like any other, so the result can exceed what
            // WideLength finds in the buffer.
            const char16_t unit = static_cast<char16_t>(va_arg(ap, int));
            const s64 pad = conv.mWidth > 1 ? conv.mWidth - 1 : 0;
            if (!conv.mLeft)
                out.Repeat(u' ', pad);
            out.Put(unit);
            if (conv.mLeft)
                out.Repeat(u' ', pad);
            break;
        }
        case u'S':
            PutText(out, conv, va_arg(ap, const char16_t*));
            break;
        case u's':
            // Only a single 'l' selects a char16_t text; with any other modifier the argument is
            // read as a narrow text.
            if (length == Length::kLong)
                PutText(out, conv, va_arg(ap, const char16_t*));
            else
                PutText(out, conv, va_arg(ap, const char*));
            break;
        case u'%':
            out.Put(u'%');
            break;
        default:
            // The type of an unknown conversion's argument is not known, so later arguments could
            // not be fetched reliably and the walk stops here.
            formatError = true;
            break;
        }
    }
    va_end(ap);
    return out.Finish(formatError);
}

int FormatWide(char16_t* buffer, u32 size, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = VFormatWide(buffer, size, format, args);
    va_end(args);
    return result;
}

} // namespace KESTRA::Text
