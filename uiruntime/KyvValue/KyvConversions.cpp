// Conversions between any value and an integer, a float, a boolean or text,
// with the console C library's 32-bit semantics spelled out: strtol and atoi
// saturate at the 32-bit limits, float to integer saturates (NaN gives the
// smallest integer), "%d" and "%f" are printed and atof is parsed without the
// locale.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/core/DigitValue.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/KyvArrayMethods.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvScriptBudget.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvCIH.h"

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Takes just the lower-case prefix, with at least one character after it. toInteger therefore
// reads "0X1F" as decimal text and gets 0 from its leading zero.
bool BeginsHex(const JxStringC& s)
{
    return s.GetLength() > 2 && s[0] == '0' && s[1] == 'x';
}

// For a number [p, end) that from_chars found too large or too small for a
// double: whether it is too large (strtod's HUGE_VAL) rather than too small
// (0). Its size is where its first non-zero digit stands against the point
// (a hexadecimal digit counts four binary places) plus its exponent (binary
// after "p" in base 16); the two cases lie hundreds of places apart.
bool TooLarge(const char* p, const char* end, int base)
{
    // "1e400" gives magnitude 1 and exponent 400, together 401, so it is too large. "0.001e-400"
    // gives -2 and -400, together -402, so it is too small.
    s64 magnitude = 0; // digits before the point from the first non-zero one, or minus the zeros after it
    bool point = false, nonZero = false;
    for (; p < end; ++p)
    {
        if (*p == '.')
        {
            point = true;
            continue;
        }
        const int d = DigitValue(static_cast<unsigned char>(*p));
        if (d >= base)
            break;
        nonZero = nonZero || d != 0;
        if (!point && nonZero)
            ++magnitude;
        else if (point && !nonZero)
            --magnitude;
    }
    if (!nonZero)
        return false;
    // An "e" is a digit in base 16, so only "p" can open the exponent there. Setting bit 0x20
    // below folds the upper-case letter into the lower-case one.
    const char mark = base == 16 ? 'p' : 'e';
    s64 exponent = 0;
    bool negative = false;
    if (p < end && (*p | 0x20) == mark)
    {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        // The cap keeps a long run of exponent digits from overflowing the 64-bit sum.
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            exponent = std::min<s64>(exponent * 10 + (*p - '0'), 1000000000);
    }
    return magnitude * (base == 16 ? 4 : 1) + (negative ? -exponent : exponent) > 0;
}
} // namespace

// The out-of-range cases are settled before the cast, because casting a float that does not fit
// the integer is undefined. 2147483648.0f is exactly 2^31, and the next float below it,
// 2147483520, still fits. NaN needs its own test since it fails both range comparisons and would
// reach the cast.
int KyvFloatToInt(float f)
{
    if (f != f)
        return std::numeric_limits<s32>::min();
    if (f >= 2147483648.0f)
        return std::numeric_limits<s32>::max();
    if (f < -2147483648.0f)
        return std::numeric_limits<s32>::min();
    return static_cast<s32>(f);
}

// Skips leading space, takes one sign and, in base 16, an optional prefix, then reads digits up to
// the first character that is not one. "-0x1F" in base 16 gives -31, and text with no digits gives
// 0. The text must end in a zero byte, which is what stops the scan.
s32 KyvStrtol32(const char* text, int base)
{
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // The prefix is skipped only when a hexadecimal digit follows it. "0xg" is read as the number
    // "0", ending at the "x".
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        DigitValue(static_cast<unsigned char>(p[2])) < 16)
        p += 2;
    s64 value = 0;
    for (int d; (d = DigitValue(static_cast<unsigned char>(*p))) < base; ++p)
    {
        // Clamping at 2^31 instead of the largest s32 keeps "-2147483648" exact, while
        // "2147483648" becomes 2147483647. The clamp runs after each digit, so the next
        // multiplication cannot overflow 64 bits.
        value = value * base + d;
        if (value > 0x80000000ll)
            value = 0x80000000ll; // saturated; keep consuming digits
    }
    // The charge covers the characters consumed, saturated digits included, not the whole length
    // of the text.
    KyvScriptBudget::ChargeWalk(static_cast<u64>(p - text));
    if (negative)
        return value >= 0x80000000ll ? std::numeric_limits<s32>::min() : static_cast<s32>(-value);
    return value >= 0x80000000ll ? std::numeric_limits<s32>::max() : static_cast<s32>(value);
}

s32 KyvAtoi(const char* text)
{
    return KyvStrtol32(text, 10);
}

// The sign is taken off first and applied to the result at the end. "-0x1.8p1" loses its sign and
// prefix, "1.8p1" is read in base 16 as 3, and the answer is -3.
double KyvAtof(const char* text)
{
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    const char* end = p + std::strlen(p);
    // The whole text is charged even when the number ends early, because strlen has walked all of
    // it.
    KyvScriptBudget::ChargeWalk(static_cast<u64>(end - text));
    // from_chars takes a minus sign of its own and, in either format, "inf"
    // and "nan". The longest valid prefix ends before a second sign, and after
    // "0x" before anything but a hexadecimal digit or point (it is then the
    // "0"): either way the number is 0.
    const bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const char* digits = hex ? p + 2 : p;
    const bool valid =
        hex ? HexDigitValue(static_cast<unsigned char>(*digits)) >= 0 || *digits == '.' : *digits != '-';
    double value = 0.0;
    if (valid)
    {
        // The hexadecimal format of from_chars does not accept "0x", so digits already points past
        // it. An out-of-range result leaves value unchanged and does not tell which way it failed,
        // so TooLarge decides: "1e400" gives infinity and "1e-400" gives 0.
        auto r =
            std::from_chars(digits, end, value, hex ? std::chars_format::hex : std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range)
            value = TooLarge(digits, r.ptr, hex ? 16 : 10) ? HUGE_VAL : 0.0;
        else if (r.ec != std::errc())
            value = 0.0;
    }
    return negative ? -value : value;
}

float Kyv_atoff(const char* text)
{
    // Rounded to nearest as the conversion rounds: from half a step above the
    // largest float (0x1.ffffffp127, a tie that rounds to even) on, infinity;
    // below that the largest float.
    constexpr double kOverflow = 0x1.ffffffp+127;
    // A NaN fails both comparisons below and passes through the cast as a NaN.
    const double d = KyvAtof(text);
    if (d >= kOverflow)
        return std::numeric_limits<float>::infinity();
    if (d <= -kOverflow)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// The longest text, "-2147483648", has 11 characters, so the buffer cannot run out and r.ec needs
// no test. to_chars writes no terminator, hence the explicit length.
bool KyvAppendInt(JxStringC& out, s32 n)
{
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return out.Append(buf, static_cast<u32>(r.ptr - buf));
}

// The largest double has 309 digits before the point, so with sign, point and six decimals the
// text takes at most 317 characters of the buffer. NaN and infinity are spelled out first, and a
// NaN loses its sign.
bool KyvAppendFloatF(JxStringC& out, double f)
{
    if (f != f)
        return out += "nan";
    if (std::isinf(f))
        return out += (f < 0 ? "-inf" : "inf");
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed, 6);
    return out.Append(buf, static_cast<u32>(r.ptr - buf));
}

// Strings are read as far as they look like an integer: "12abc" gives 12, "1e3" gives 1 and "0x1F"
// gives 31. "-0x1F" gives 0, since BeginsHex wants the prefix at the very start and the decimal
// parse stops at the "x". Kinds without a case of their own count as 1.
int KyvValue::toInteger() const
{
    if (!getIsDefined())
        return 0;
    switch (GetKind())
    {
    case KyvVFT_StringValue:
    case KyvVFT_StringObject:
    {
        const JxStringC& s = const_cast<KyvValue*>(this)->c_string()->str;
        return BeginsHex(s) ? KyvStrtol32(s.c_str(), 16) : KyvAtoi(s.c_str());
    }
    case KyvVFT_Boolean:
        return reinterpret_cast<const KyvBoolean*>(this)->mbValue ? 1 : 0;
    case KyvVFT_Integer:
        return reinterpret_cast<const KyvInteger*>(this)->mnValue;
    case KyvVFT_Float:
        return KyvFloatToInt(reinterpret_cast<const KyvFloat*>(this)->mfValue);
    default:
        return this == gpUndefinedValue ? 0 : 1;
    }
}

// Strings need no BeginsHex test here because KyvAtof recognises the prefix itself, also after a
// sign. The results can differ from toInteger: "1e3" is 1000 here and 1 there, "-0x10" is -16 here
// and 0 there.
float KyvValue::toFloat() const
{
    if (!getIsDefined())
        return 0.0f;
    switch (GetKind())
    {
    case KyvVFT_StringValue:
    case KyvVFT_StringObject:
        return Kyv_atoff(const_cast<KyvValue*>(this)->c_string()->str.c_str());
    case KyvVFT_Boolean:
        return reinterpret_cast<const KyvBoolean*>(this)->mbValue ? 1.0f : 0.0f;
    case KyvVFT_Float:
        return reinterpret_cast<const KyvFloat*>(this)->mfValue;
    case KyvVFT_Integer:
        // A float holds 24 significant bits, so larger integers may be rounded: 16777217 becomes
        // 16777216.
        return static_cast<float>(reinterpret_cast<const KyvInteger*>(this)->mnValue);
    default:
        return this == gpUndefinedValue ? 0.0f : 1.0f;
    }
}

// The string rule depends on the movie version. In version 7 any non-empty string is true, "0"
// included; in the others the text must be a number other than 0, so "0" and "abc" are both false.
bool KyvValue::toBool() const
{
    switch (GetKind())
    {
    case KyvVFT_StringValue:
    case KyvVFT_StringObject:
    {
        const JxStringC& s = const_cast<KyvValue*>(this)->c_string()->str;
        if (KyvGetMovieVersion() == 7)
            return !s.IsEmpty();
        // The integer parse stops at a point, so "0x0.8" is false here although KyvAtof would read
        // it as 0.5.
        if (BeginsHex(s))
            return KyvStrtol32(s.c_str(), 16) != 0;
        return KyvAtof(s.c_str()) != 0.0; // NaN counts as not 0
    }
    case KyvVFT_Boolean:
        return reinterpret_cast<const KyvBoolean*>(this)->mbValue;
    case KyvVFT_Float:
        return reinterpret_cast<const KyvFloat*>(this)->mfValue != 0.0f;
    case KyvVFT_Integer:
        return reinterpret_cast<const KyvInteger*>(this)->mnValue != 0;
    default:
        return this != gpUndefinedValue;
    }
}

// out is cleared before the value is read, so it must not be the value's own string.
bool KyvValue::toString(JxStringC& out) const
{
    out.Clear();
    return Append_ToString(out);
}

// A defined string value answers with a pointer to its own text and leaves the buffer untouched;
// other values are printed into the buffer. The result is therefore good only while both the value
// and the buffer live unchanged.
const JxStringC* KyvValue::Get_ToString(JxStringC& sPotentialBuffer) const
{
    if (getIsDefined() && (GetKind() == KyvVFT_StringValue || GetKind() == KyvVFT_StringObject))
        return &const_cast<KyvValue*>(this)->c_string()->str;
    toString(sPotentialBuffer);
    return &sPotentialBuffer;
}

// Adds to what out already holds and answers whether the append worked. An undefined value adds
// the word "undefined" in version 7 and nothing in other versions, which still counts as success.
bool KyvValue::Append_ToString(JxStringC& out) const
{
    if (!getIsDefined())
        return KyvGetMovieVersion() == 7 ? (out += "undefined") : true;
    const u32 kind = GetKind();
    switch (kind)
    {
    case KyvVFT_StringValue:
    case KyvVFT_StringObject:
        return out += const_cast<KyvValue*>(this)->c_string()->str;
    case KyvVFT_Boolean:
        return out += (reinterpret_cast<const KyvBoolean*>(this)->mbValue ? "true" : "false");
    case KyvVFT_Integer:
        return KyvAppendInt(out, reinterpret_cast<const KyvInteger*>(this)->mnValue);
    case KyvVFT_Float:
    {
        const float f = reinterpret_cast<const KyvFloat*>(this)->mfValue;
        // A whole number is printed without decimals: 3.0f gives "3" and 2.5f gives "2.500000".
        // For an infinity fmod gives NaN, so the test fails and KyvAppendFloatF spells it.
        if (std::fmod(static_cast<double>(f), 1.0) == 0.0)
            return KyvAppendInt(out, KyvFloatToInt(f));
        return KyvAppendFloatF(out, f);
    }
    case KyvVFT_Array:
    {
        return KyvArrayAppendText(reinterpret_cast<const KyvArray*>(this), out, JxStringC(","));
    }
    case KyvVFT_CharacterInstHandle:
        return const_cast<KyvCIH*>(static_cast<const KyvCIH*>(this))->AppendText(out);
    case KyvVFT_Sound:
        return out += "[sound]";
    case KyvVFT_NativeFunction:
    {
        // The text takes 28 characters with its eight address digits, plus the terminator.
        char buf[40];
        std::snprintf(buf, sizeof buf, "[native function 0x%08x]", OSPrintableAddress(this));
        return out += buf;
    }
    case KyvVFT_ScriptFunction1:
    case KyvVFT_ScriptFunction2:
    case KyvVFT_ScriptFunctionByteCodeBlock:
        return out += "[function]";
    case KyvVFT_Math:
    case KyvVFT_Key:
    case KyvVFT_Global:
    case KyvVFT_ScriptColour:
    case KyvVFT_Object:
    case KyvVFT_Mouse:
    case KyvVFT_LoadVars:
    case KyvVFT_TextFormat:
    case KyvVFT_Stage:
        return out += "[object Object]";
    case KyvVFT_XmlNode:
    case KyvVFT_Xml:
    case KyvVFT_XmlAttributes:
        return out += "[object]";
    case KyvVFT_Prototype:
        return out += "[object (prototype)]";
    case KyvVFT_MovieClip:
        return out += "[MovieClip]";
    case KyvVFT_MovieClipLoader:
        return out += "[MovieClipLoader]";
    case KyvVFT_Register:
        return out += "[Register]";
    case KyvVFT_Lookup:
        return out += "[Lookup]";
    case KyvVFT_Extern:
        return out += "[Extern]";
    case KyvVFT_FrameStack:
        return out += "[FrameStack]";
    case KyvVFT_Extension:
        return out += "[Extension]";
    case KyvVFT_GlobalExtension:
        return out += "[GlobalExtension]";
    case KyvVFT_Date:
    {
        // The date is printed into a local string first, so out stays unchanged when that fails.
        JxStringC text;
        return static_cast<const KyvDate*>(this)->toString(text) && (out += text);
    }
    case KyvVFT_Error:
        return out += static_cast<const KyvError*>(this)->msMessage;
    default:
    {
        // Kinds 0, 2, 3, 37 and above 38.
        char buf[24];
        std::snprintf(buf, sizeof buf, "[Type=0x%X]", kind);
        return out += buf;
    }
    }
}

namespace
{
// Joins the value's own table entries as key=value pairs in table order, without following the
// prototype link. Entries a=1 and b=2 build "a=1&b=2&", and the last "&" is cut at the end. An
// undefined value or one without a table gives an empty string.
JxStringC UrlEncodeImpl(const KyvValue* v, bool customRender)
{
    JxStringC out;
    if (!v->getIsDefined())
        return out;
    KyvNativeHash* table = v->GetNativeHashVirtual();
    if (!table)
        return out;
    for (KyvHashItem* item = table->GetFirstItem(); item; item = table->GetNextItem(item))
    {
        if (item->Key.EqualNoCase("__proto__") || item->Key.EqualNoCase("prototype"))
            continue;
        // The custom-render form keeps only names that begin with an underscore, leaving out
        // "_type" and entries that hold a native function.
        if (customRender && (item->Key[0] != '_' || item->Key == "_type" ||
                             (item->mValue && item->mValue->GetKind() == KyvVFT_NativeFunction)))
            continue;
        out += item->Key;
        out += "=";
        // An entry with no value still appears, as its key followed by "=".
        if (item->mValue)
            item->mValue->Append_ToString(out);
        out += "&";
    }
    if (!out.IsEmpty())
        out = out.Left(static_cast<s32>(out.GetLength()) - 1);
    return out;
}
} // namespace

JxStringC KyvValue::urlEncode() const
{
    return UrlEncodeImpl(this, false);
}

JxStringC KyvValue::urlEncodeCustomRender() const
{
    return UrlEncodeImpl(this, true);
}
