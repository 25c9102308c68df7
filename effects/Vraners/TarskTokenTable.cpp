/*
 * Reads, blends and byte-swaps the members of effect records through rows that give each member's
 * type and byte offset, so no code here needs a record's C++ type. BuildArgs leaves a text line's
 * arguments in the parser; MemberBuild then finds the row named by the first and stores the values
 * as the row's type demands. The table's Lerp, Add, Mul and EndianTwiddle walk the rows up to the
 * one of type 0 and hand the work to the row's method of that name. The table's constructor must
 * run before a lookup, as it fills in the hashes GetpToken compares.
 */
#include "effects/Vraners/TarskTokenTable.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "foundation/core/ElfHash.h"
#include "foundation/math/Colour8.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Quat.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "platform/os/OSMemory.h"

// Indexed by eTarskMemberType, like the sizes below, so a new type needs its entry at the same
// place in both arrays.
const char* const gTarskMemberTypeNameStrings[TARSK_MEMBER_TYPES] = {
    "none",     "U8",   "S8",   "U16",  "S16",    "U32",  "S32",    "FP32",
    "CALLBACK", "FLAG", "HASH", "RGBA", "MATRIX", "QUAT", "STRING", "VECTOR"};
// Bytes a member occupies in the record. Add and Mul divide these by 4 to get their float counts:
// 1 for FP32, 4 for QUAT and VECTOR, 16 for MATRIX.
const u32 gTarskMemberTypeSizes[TARSK_MEMBER_TYPES] = {0, 1, 1, 2, 2, 4, 4, 4, 4, 4, 4, 4, 64, 16, 4, 16};

namespace
{

// Character classes of the splitter.
enum eCharClass : u8
{
    CHAR_ORDINARY = 0,
    CHAR_QUOTE = 1,
    CHAR_END_OF_LINE = 2,
    CHAR_SEPARATOR = 3,
    CHAR_SINGLE = 4,
    CHAR_SPACE = 5,
};

eCharClass ClassOf(char c)
{
    // Compared as unsigned: where char is signed, bytes from 128 up would be negative, pass the b
    // <= 32 test and be split on as spaces.
    const u8 b = static_cast<u8>(c);
    switch (b)
    {
    case '"':
        return CHAR_QUOTE;
    case '\n':
    case '\r':
        return CHAR_END_OF_LINE;
    case ',':
        return CHAR_SEPARATOR;
    case '<':
    case '=':
    case '>':
    case '{':
    case '}':
        return CHAR_SINGLE;
    default:
        return b <= 32 ? CHAR_SPACE : CHAR_ORDINARY; // 0 never reaches here
    }
}

// ASCII letters only and independent of the locale; bytes above 127 pass through unchanged.
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// trunc(v) with its low 32 bits kept: defined for every float, NaN giving 0.
u32 TruncLow32(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double kLimit = 4611686018427387904.0; // 2^62
    // Converting a double outside the s64 range is undefined, so infinities and huge products are
    // held at 2^62 in magnitude first, whose low 32 bits are 0. Negative values wrap: -2.5
    // truncates to -2 and gives 0xFFFFFFFE.
    v = v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v);
    return static_cast<u32>(static_cast<u64>(static_cast<s64>(v)));
}

// Goes through memcpy, so a member needs no alignment within the record and T must be trivially
// copyable.
template <class T> T Load(const void* record, u32 offset)
{
    T value;
    std::memcpy(&value, static_cast<const u8*>(record) + offset, sizeof(T));
    return value;
}
template <class T> void Store(void* record, u32 offset, T value)
{
    std::memcpy(static_cast<u8*>(record) + offset, &value, sizeof(T));
}

// An integer member of T read as a signed or unsigned value, widened.
template <class T> s64 Widened(const void* record, u32 offset)
{
    return static_cast<s64>(Load<T>(record, offset));
}

// a + trunc(t x (b - a)), cut to T's width. The step is truncated towards zero: from 20 to 10 at t
// 0.25 it is -2.5, taken as -2, which gives 18. A t outside 0 to 1 can wrap the result instead of
// saturating it.
template <class T> void LerpInt(const void* a, const void* b, f32 t, void* out, u32 offset)
{
    const s64 va = Widened<T>(a, offset);
    // The subtraction is done in 64 bits and cannot overflow. For 32-bit members it is then
    // wrapped, so a blend takes the short way round: from 0xFFFFFFFF to 1 the difference becomes
    // 2, and t 0.5 gives 0.
    s64 diff = Widened<T>(b, offset) - va;
    if constexpr (sizeof(T) == 4)
        diff = static_cast<s32>(static_cast<u32>(diff)); // taken as a signed 32-bit difference
    Store<T>(out, offset, static_cast<T>(static_cast<u64>(va) + TruncLow32(double{t} * double(diff))));
}
// Sums wrap at T's width: two u8 members of 200 and 100 give 44.
template <class T> void AddInt(const void* a, const void* b, void* out, u32 offset)
{
    Store<T>(out, offset, static_cast<T>(static_cast<u64>(Widened<T>(a, offset) + Widened<T>(b, offset))));
}
template <class T> void MulInt(const void* a, void* out, f32 s, u32 offset)
{
    // Widened as T, so signedness matters here: the byte 0xFF times 0.5 is 127 as u8 but 0 as s8,
    // where it stands for -1.
    Store<T>(out, offset, static_cast<T>(TruncLow32(double{s} * double(Widened<T>(a, offset)))));
}

// count floats of the member: a + b or s × a.
void AddFloats(const void* a, const void* b, void* out, u32 offset, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        Store<f32>(out, offset + 4 * i, Load<f32>(a, offset + 4 * i) + Load<f32>(b, offset + 4 * i));
}
void MulFloats(const void* a, void* out, f32 s, u32 offset, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        Store<f32>(out, offset + 4 * i, s * Load<f32>(a, offset + 4 * i));
}

// Takes a's bytes for types that have no arithmetic. For a STRING this copies the address and not
// the text, so both records then name one block and only one of them may be passed to MemberFree.
// A type outside the table has size 0 and copies nothing.
void Copy(const sTarskMemberToken& token, const void* a, void* out)
{
    if (a != out)
        std::memmove(static_cast<u8*>(out) + token.mOffset, static_cast<const u8*>(a) + token.mOffset,
                     token.GetSize());
}

// Reverses the bytes of count consecutive elements on a little-endian host and does nothing on a
// big-endian one. It is its own inverse, so a second call on the same member undoes the first.
void Swap(void* record, u32 offset, u32 bytes, u32 count)
{
    if constexpr (std::endian::native == std::endian::little)
        for (u32 i = 0; i < count; ++i)
        {
            u8* p = static_cast<u8*>(record) + offset + i * bytes;
            for (u32 lo = 0, hi = bytes - 1; lo < hi; ++lo, --hi)
                std::swap(p[lo], p[hi]);
        }
    else
        (void)record, (void)offset, (void)bytes, (void)count;
}

// Decimal only: text that does not start with a number gives 0, and so does 0X10, which stops at
// the X.
s32 Int(const char* text)
{
    return static_cast<s32>(std::strtol(text, nullptr, 10));
}
// The exponent may be upper case, so 1e3 still reads as 1000 after the parser has turned it into
// 1E3. Text without a number gives 0.
f32 Float(const char* text)
{
    return std::strtof(text, nullptr);
}

} // namespace

// Points at the next free byte; the characters follow through Append. Past 32 arguments no pointer
// is added, though the text is still written to the text space.
void cTarskArgsParser::ArgCreate()
{
    if (mArgCount < kMaxArgs)
        mpArgs[mArgCount++] = &mTextSpace[mDstIndex];
}

void cTarskArgsParser::Append(char c)
{
    // The last byte stays for a terminator: a longer line is cut short.
    if (mDstIndex < kTextSpace - 1)
        mTextSpace[mDstIndex++] = c;
}

void cTarskArgsParser::Terminate()
{
    // mDstIndex stays at or below 255, so this write is in bounds. Once the space is full the
    // index no longer moves, and further arguments all point at byte 255 and read as empty
    // strings.
    mTextSpace[mDstIndex] = 0;
    if (mDstIndex < kTextSpace - 1)
        ++mDstIndex;
}

// A two-state scan, outside or inside an argument. A character that ends an argument without being
// its closing quote is not consumed but read again outside, where it may be an argument itself:
// A=1 gives the three arguments A, = and 1. Null text gives no arguments and returns start.
u32 cTarskArgsParser::BuildArgs(const char* text, u32 start, u32 end)
{
    mArgCount = 0;
    mDstIndex = 0;
    bool inArg = false;
    bool quoted = false;
    u32 at = start;
    while (text != nullptr && at < end && text[at] != 0)
    {
        const char c = text[at];
        const eCharClass cls = ClassOf(c);
        if (!inArg)
        {
            // One end-of-line byte is consumed per call, so a CR LF pair yields the line and then
            // an empty line with no arguments. Callers must accept a count of 0.
            if (cls == CHAR_END_OF_LINE)
            {
                ++at;
                break;
            }
            // The argument is opened before its first character is seen, so a pair of quotes with
            // nothing between them makes an empty argument.
            if (cls == CHAR_QUOTE || cls == CHAR_ORDINARY)
            {
                ArgCreate();
                inArg = true;
                quoted = cls == CHAR_QUOTE;
                at += quoted ? 1 : 0; // an ordinary byte is read again inside
                continue;
            }
            if (cls == CHAR_SINGLE)
            {
                ArgCreate();
                Append(Upper(c));
                Terminate();
            }
            ++at; // separators and spaces are skipped
            continue;
        }
        // Quotes only protect spaces: a comma, a line end or one of < = > { } closes a quoted
        // argument too. A quote met inside an unquoted argument is kept as an ordinary character.
        const bool ends = (cls == CHAR_QUOTE && quoted) || (cls == CHAR_SPACE && !quoted) ||
                          cls == CHAR_END_OF_LINE || cls == CHAR_SEPARATOR || cls == CHAR_SINGLE;
        if (ends)
        {
            Terminate();
            inArg = false;
            at += cls == CHAR_QUOTE ? 1 : 0; // anything else is read again outside
            continue;
        }
        Append(Upper(c));
        ++at;
    }
    // The text or the range ran out inside an argument, which still needs its terminator.
    if (inArg)
        Terminate();
    return at;
}

bool cTarskArgsParser::IsChunkHeader() const
{
    // The count is tested first because pointers at and above mArgCount may be null or left from
    // an earlier line. A line such as < KIND NAME = 3 > passes, with the kind in argument 1.
    return mArgCount > 5 && mpArgs[0][0] == '<' && mpArgs[3][0] == '=' && mpArgs[5][0] == '>';
}

// Reuses this parser for every line it walks, so the arguments of the caller's current line are
// lost. Depth starts at 0 and the walk stops at the brace closing the first block opened: the
// lines {, {, }, } take it to 1, 2, 1 and then stop. Headers in nested blocks are counted too.
u32 cTarskArgsParser::GetChunkCount(const char* text, u32 start, u32 end, const char* kind)
{
    u32 count = 0;
    s32 depth = 0;
    u32 at = start;
    while (text != nullptr && at < end && text[at] != 0)
    {
        at = BuildArgs(text, at, end);
        // A brace counts only as the first argument of its line; one that follows a header on the
        // same line does not change the depth.
        if (IsChunkHeader())
        {
            if (kind != nullptr && strcasecmp(mpArgs[1], kind) == 0)
                ++count;
        }
        else if (mArgCount > 0 && mpArgs[0][0] == '{')
            ++depth;
        else if (mArgCount > 0 && mpArgs[0][0] == '}')
        {
            if (depth == 1)
                break;
            --depth;
        }
    }
    return count;
}

u32 sTarskMemberToken::GetSize() const
{
    return mType < TARSK_MEMBER_TYPES ? gTarskMemberTypeSizes[mType] : 0;
}

void sTarskMemberToken::Lerp(const void* a, const void* b, f32 t, void* out) const
{
    switch (mType)
    {
    case TARSK_MEMBER_U8:
        return LerpInt<u8>(a, b, t, out, mOffset);
    case TARSK_MEMBER_S8:
        return LerpInt<s8>(a, b, t, out, mOffset);
    case TARSK_MEMBER_U16:
        return LerpInt<u16>(a, b, t, out, mOffset);
    case TARSK_MEMBER_S16:
        return LerpInt<s16>(a, b, t, out, mOffset);
    case TARSK_MEMBER_U32:
        return LerpInt<u32>(a, b, t, out, mOffset);
    case TARSK_MEMBER_S32:
        return LerpInt<s32>(a, b, t, out, mOffset);
    case TARSK_MEMBER_FP32:
    {
        const f32 va = Load<f32>(a, mOffset);
        return Store<f32>(out, mOffset, va + t * (Load<f32>(b, mOffset) - va));
    }
    case TARSK_MEMBER_RGBA:
        for (u32 i = 0; i < 4; ++i)
            LerpInt<u8>(a, b, t, out, mOffset + i);
        return;
    // Blended as rotations through quaternions, not entry by entry. The result is built from q
    // alone, so a translation in a or b does not carry over.
    case TARSK_MEMBER_MATRIX:
    {
        cQuat qa, qb, q;
        qa.FromMatrix(Load<cMatrix>(a, mOffset));
        qb.FromMatrix(Load<cMatrix>(b, mOffset));
        q.Slerp(qa, qb, t);
        cMatrix m;
        q.ToMatrix(m);
        return Store<cMatrix>(out, mOffset, m);
    }
    case TARSK_MEMBER_QUAT:
    {
        cQuat q;
        q.Slerp(Load<cQuat>(a, mOffset), Load<cQuat>(b, mOffset), t);
        return Store<cQuat>(out, mOffset, q);
    }
    // Only x, y and z are blended; out keeps the w it had. Add and Mul treat all four floats.
    case TARSK_MEMBER_VECTOR:
        for (u32 i = 0; i < 3; ++i)
        {
            const f32 va = Load<f32>(a, mOffset + 4 * i);
            Store<f32>(out, mOffset + 4 * i, va + (Load<f32>(b, mOffset + 4 * i) - va) * t);
        }
        return;
    // The handler receives the whole records, not the member's address, and without a handler out
    // is left as it was.
    case TARSK_MEMBER_CALLBACK:
        if (mpCallback != nullptr)
            mpCallback->Lerp(a, b, t, out);
        return;
    // FLAG, HASH and STRING members cannot be blended and take a's value whatever t is.
    default:
        return Copy(*this, a, out);
    }
}

void sTarskMemberToken::Add(const void* a, const void* b, void* out) const
{
    switch (mType)
    {
    // Signed and unsigned share one case because a wrapped sum has the same bits for both: 0xFF +
    // 2 is 1 either way. Mul has to keep them apart.
    case TARSK_MEMBER_U8:
    case TARSK_MEMBER_S8:
        return AddInt<u8>(a, b, out, mOffset);
    case TARSK_MEMBER_U16:
    case TARSK_MEMBER_S16:
        return AddInt<u16>(a, b, out, mOffset);
    case TARSK_MEMBER_U32:
    case TARSK_MEMBER_S32:
        return AddInt<u32>(a, b, out, mOffset);
    // Each channel is handled as its own byte, so an overflow in one does not carry into the next.
    case TARSK_MEMBER_RGBA:
        for (u32 i = 0; i < 4; ++i)
            AddInt<u8>(a, b, out, mOffset + i);
        return;
    case TARSK_MEMBER_FP32:
    case TARSK_MEMBER_MATRIX:
    case TARSK_MEMBER_QUAT:
    case TARSK_MEMBER_VECTOR:
        return AddFloats(a, b, out, mOffset, GetSize() / 4);
    // CALLBACK lands here as well, since the handler interface has no sum: its 4 bytes come from a
    // and b is ignored.
    default:
        return Copy(*this, a, out);
    }
}

void sTarskMemberToken::Mul(const void* a, void* out, f32 s) const
{
    switch (mType)
    {
    case TARSK_MEMBER_U8:
        return MulInt<u8>(a, out, s, mOffset);
    case TARSK_MEMBER_S8:
        return MulInt<s8>(a, out, s, mOffset);
    case TARSK_MEMBER_U16:
        return MulInt<u16>(a, out, s, mOffset);
    case TARSK_MEMBER_S16:
        return MulInt<s16>(a, out, s, mOffset);
    case TARSK_MEMBER_U32:
        return MulInt<u32>(a, out, s, mOffset);
    case TARSK_MEMBER_S32:
        return MulInt<s32>(a, out, s, mOffset);
    case TARSK_MEMBER_RGBA:
        for (u32 i = 0; i < 4; ++i)
            MulInt<u8>(a, out, s, mOffset + i);
        return;
    case TARSK_MEMBER_FP32:
    case TARSK_MEMBER_MATRIX:
    case TARSK_MEMBER_QUAT:
    case TARSK_MEMBER_VECTOR:
        return MulFloats(a, out, s, mOffset, GetSize() / 4);
    default:
        return Copy(*this, a, out);
    }
}

void sTarskMemberToken::EndianTwiddle(void* record) const
{
    switch (mType)
    {
    case TARSK_MEMBER_U16:
    case TARSK_MEMBER_S16:
        return Swap(record, mOffset, 2, 1);
    case TARSK_MEMBER_U32:
    case TARSK_MEMBER_S32:
    case TARSK_MEMBER_FP32:
    case TARSK_MEMBER_CALLBACK:
    case TARSK_MEMBER_FLAG:
    case TARSK_MEMBER_HASH:
    case TARSK_MEMBER_RGBA:
    case TARSK_MEMBER_STRING:
        return Swap(record, mOffset, 4, 1);
    case TARSK_MEMBER_MATRIX:
        return Swap(record, mOffset, 4, 16);
    case TARSK_MEMBER_QUAT:
    case TARSK_MEMBER_VECTOR:
        return Swap(record, mOffset, 4, 4);
    // Single-byte members have no byte order.
    default:
        return;
    }
}

// Writes the hashes into the caller's rows, which the table points to and does not copy: they must
// be writable, outlive the table and end with a row of type 0, the only thing that stops the
// walks.
cTarskTokenTable::cTarskTokenTable(sTarskMemberToken* tokens) : mpTokens(tokens)
{
    for (sTarskMemberToken* token = mpTokens; token->mType != TARSK_MEMBER_NONE; ++token)
        token->mHash = token->mpString != nullptr ? ELFHASH::BuildHash(token->mpString, 0, 0) : 0;
}

const sTarskMemberToken* cTarskTokenTable::GetpToken(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const u32 hash = ELFHASH::BuildHash(name, 0, 0);
    // The hash rejects most rows cheaply and the text comparison settles collisions. A row without
    // a name is hashed as 0 and cannot match.
    for (const sTarskMemberToken* token = mpTokens; token->mType != TARSK_MEMBER_NONE; ++token)
        if (token->mHash == hash && token->mpString != nullptr && strcasecmp(token->mpString, name) == 0)
            return token;
    return nullptr;
}

void cTarskTokenTable::MemberBuild(const cTarskArgsParser& parser, void* record) const
{
    const u32 args = parser.mArgCount;
    // Argument 0 is the name, argument 1 (normally the = sign) is not examined and argument 2 is
    // the first value, hence the minimum of 3.
    const sTarskMemberToken* token = args >= 3 && record != nullptr ? GetpToken(parser.mpArgs[0]) : nullptr;
    if (token == nullptr)
        return;
    const char* const* arg = parser.mpArgs;
    const u32 at = token->mOffset;
    // With key names, an integer member's text is looked up instead of being read as a number. The
    // FLAG case reads its own number and a CALLBACK handler gets all the arguments.
    const bool named = token->mpKeys != nullptr && token->mType != TARSK_MEMBER_FLAG &&
                       token->mType != TARSK_MEMBER_CALLBACK;
    const u32 value = named ? token->mpKeys->GetKey(arg[2]) : static_cast<u32>(Int(arg[2]));
    switch (token->mType)
    {
    case TARSK_MEMBER_U8:
    // The low bits are stored whatever the sign: -1 becomes 0xFF and 300 becomes 44.
    case TARSK_MEMBER_S8:
        return Store<u8>(record, at, static_cast<u8>(value));
    case TARSK_MEMBER_U16:
    case TARSK_MEMBER_S16:
        return Store<u16>(record, at, static_cast<u16>(value));
    case TARSK_MEMBER_U32:
    case TARSK_MEMBER_S32:
        return Store<u32>(record, at, value);
    case TARSK_MEMBER_FP32:
        return Store<f32>(record, at, Float(arg[2]));
    case TARSK_MEMBER_CALLBACK:
        if (token->mpCallback != nullptr)
            token->mpCallback->Build(parser, record, static_cast<u8*>(record) + at);
        return;
    case TARSK_MEMBER_FLAG:
    {
        // Only the row's mask changes, so flags sharing the word survive: with word 5 and mask 4,
        // a value of 0 leaves 1.
        const u32 word = Load<u32>(record, at);
        return Store<u32>(record, at, Int(arg[2]) != 0 ? word | token->mValue : word & ~token->mValue);
    }
    case TARSK_MEMBER_HASH:
        return Store<u32>(record, at, ELFHASH::BuildHash(arg[2], 0, 0));
    case TARSK_MEMBER_RGBA:
        if (args >= 6)
            Store<cColour8>(record, at,
                            cColour8(static_cast<u8>(Int(arg[2])), static_cast<u8>(Int(arg[3])),
                                     static_cast<u8>(Int(arg[4])), static_cast<u8>(Int(arg[5]))));
        return;
    case TARSK_MEMBER_MATRIX:
        // Name, = and 16 values make 18 arguments; a shorter line leaves the whole matrix
        // unchanged rather than partly set.
        if (args >= 18)
            for (u32 i = 0; i < 16; ++i)
                Store<f32>(record, at + 4 * i, Float(arg[2 + i]));
        return;
    case TARSK_MEMBER_QUAT:
        if (args >= 6)
            for (u32 i = 0; i < 4; ++i)
                Store<f32>(record, at + 4 * i, Float(arg[2 + i]));
        return;
    case TARSK_MEMBER_VECTOR:
        if (args >= 5)
        {
            for (u32 i = 0; i < 3; ++i)
                Store<f32>(record, at + 4 * i, Float(arg[2 + i]));
            // A fourth value is optional and w becomes 0 without it.
            Store<f32>(record, at + 12, args >= 6 ? Float(arg[5]) : 0.0f);
        }
        return;
    case TARSK_MEMBER_STRING:
    {
        // A string the small-block heap cannot hold (or not in console
        // memory) leaves the member as it was.
        const u32 length = static_cast<u32>(std::strlen(arg[2]));
        char* copy = length + 1 <= TarskSmallAlloc::kMaxRequest
                         ? static_cast<char*>(TarskSmallAlloc::Alloc(length + 1))
                         : nullptr;
        if (copy == nullptr)
            return;
        // The member has room for a 32-bit console address only, so a block that has none is given
        // back.
        if (!OSIsHostInConsoleMemory(copy, length + 1))
        {
            TarskSmallAlloc::DeAlloc(copy);
            return;
        }
        std::memcpy(copy, arg[2], length + 1);
        return Store<u32>(record, at, OSHostToConsole(copy));
    }
    default:
        return;
    }
}

void cTarskTokenTable::MemberFree(void* record) const
{
    if (record == nullptr)
        return;
    for (const sTarskMemberToken* token = mpTokens; token->mType != TARSK_MEMBER_NONE; ++token)
    {
        if (token->mType != TARSK_MEMBER_STRING)
            continue;
        const u32 address = Load<u32>(record, token->mOffset);
        if (address != 0 && OSIsConsoleRange(address, 1))
            TarskSmallAlloc::DeAlloc(OSConsoleToHost(address));
        // Cleared even when nothing was freed, so a second call on the same record finds 0 and
        // does nothing.
        Store<u32>(record, token->mOffset, 0);
    }
}

// For the built-in types out may be a or b, since each element is read before it is written.
void cTarskTokenTable::Lerp(const void* a, const void* b, f32 t, void* out) const
{
    if (a != nullptr && b != nullptr && out != nullptr)
        for (const sTarskMemberToken* token = mpTokens; token->mType != TARSK_MEMBER_NONE; ++token)
            token->Lerp(a, b, t, out);
}

void cTarskTokenTable::Add(const void* a, const void* b, void* out) const
{
    if (a != nullptr && b != nullptr && out != nullptr)
        for (const sTarskMemberToken* token = mpTokens; token->mType != TARSK_MEMBER_NONE; ++token)
            token->Add(a, b, out);
}

void cTarskTokenTable::Mul(const void* a, void* out, f32 s) const
{
    if (a != nullptr && out != nullptr)
        for (const sTarskMemberToken* token = mpTokens; token->mType != TARSK_MEMBER_NONE; ++token)
            token->Mul(a, out, s);
}

void cTarskTokenTable::EndianTwiddle(void* record) const
{
    if (record == nullptr)
        return;
    for (const sTarskMemberToken* token = mpTokens; token->mType != TARSK_MEMBER_NONE; ++token)
    {
        // Flags of one word have a row each, and swapping the word once per row would undo itself
        // for an even number of rows. Other types are not checked, so two such rows must not cover
        // the same bytes.
        if (token->mType == TARSK_MEMBER_FLAG)
        {
            // Only the last FLAG row of a word swaps it.
            bool later = false;
            for (const sTarskMemberToken* next = token + 1; next->mType != TARSK_MEMBER_NONE && !later;
                 ++next)
                later = next->mType == TARSK_MEMBER_FLAG && next->mOffset == token->mOffset;
            if (later)
                continue;
        }
        token->EndianTwiddle(record);
    }
}
