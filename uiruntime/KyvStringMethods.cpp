// The twelve methods of script strings. Positions count UTF-8 characters,
// except lastIndexOf (bytes) and split's search (bytes). A method reads only
// the arguments it was given: charAt and charCodeAt without one answer
// undefined, and fromCharCode skips codes outside 1 to 0x10FFFF.
#include "uiruntime/KyvStringMethods.h"

#include <cstring>

#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvArrayMethods.h"
#include "uiruntime/KyvScriptBudget.h"
#include "uiruntime/KyvSharedMethods.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

namespace
{

// Arguments sit on the interpreter's stack, with 0 as the first. Nothing here checks the count, so
// a method must test nParams before it asks for an optional argument.
KyvValue* Arg(int i)
{
    return gKyvActionInterpreter.stackAt(i);
}

// The text a method works on (the string's own for a string value).
struct Subject
{
    // Members initialise in declaration order, so buf must stay declared before text: Get_ToString
    // may write into buf while text is being built. A null this reads as the empty text.
    explicit Subject(KyvValue* pThis) : text(pThis ? *pThis->Get_ToString(buf) : JxStringC()) {}
    JxStringC buf;
    JxStringC text;
};

KyvValue* NewString(const JxStringC& s)
{
    return KyvString::Create(s);
}

JxStringC TextOf(KyvValue* v)
{
    JxStringC buf;
    // Returned by value, because the pointer may refer to buf, which ends with this call.
    return *v->Get_ToString(buf);
}

// The character at index (the empty text when index is the count), or false.
bool CharacterAt(const JxStringC& text, int nParams, JxStringC& out, s32& code)
{
    if (nParams < 1)
        return false;
    // With "abc" the count is 3: index 2 gives "c", index 3 the empty text with code 0, and index
    // 4 or -1 false. out and code are written only once the range check passes, so callers must
    // not read code after false.
    const s32 index = Arg(0)->toInteger();
    const s32 count = static_cast<s32>(text.UTF8_GetSize());
    if (index < 0 || index > count)
        return false;
    code = 0;
    out = JxStringC();
    if (index == count)
        return true;
    const char* p = text.UTF8_GetBuffer(index);
    const char* end = text.c_str() + text.GetLength();
    u32 c = 0;
    const char* q = JxStringC::UTF8_ReadCharacter(p, end, c);
    // q is one past the character's last byte, so a two-byte character is copied whole.
    out = JxStringC(p, static_cast<u32>(q - p));
    code = static_cast<s32>(c);
    return true;
}

KyvValue* CharAt(KyvValue* pThis, int nParams)
{
    const Subject s(pThis);
    JxStringC ch;
    s32 code;
    return CharacterAt(s.text, nParams, ch, code) ? NewString(ch) : gpUndefinedValue;
}

// For "A" the answer is the string "65"; at the index just past the end it is "0", not undefined.
KyvValue* CharCodeAt(KyvValue* pThis, int nParams)
{
    const Subject s(pThis);
    JxStringC ch;
    s32 code;
    if (!CharacterAt(s.text, nParams, ch, code))
        return gpUndefinedValue;
    JxStringC out;
    KyvAppendInt(out, code); // quirk: the code as a string
    return NewString(out);
}

KyvValue* Concat(KyvValue* pThis, int nParams)
{
    const Subject s(pThis);
    // A copy, so appending the arguments leaves the subject's text as it was.
    JxStringC out = s.text;
    for (int i = 0; i < nParams; ++i)
        Arg(i)->Append_ToString(out);
    return NewString(out);
}

KyvValue* FromCharCode(KyvValue*, int nParams)
{
    JxStringC out;
    for (int i = 0; i < nParams; ++i)
    {
        const s32 code = Arg(i)->toInteger();
        if (code < 1 || code > 0x10FFFF)
            continue;
        // UTF-8 needs at most four bytes for codes up to 0x10FFFF, so the range check above also
        // keeps the write inside buf.
        char buf[8] = {};
        char* end = JxStringC::UTF8_SetCharacter(buf, static_cast<u32>(code));
        out.Append(buf, static_cast<u32>(end - buf));
    }
    return NewString(out);
}

KyvValue* IndexOf(KyvValue* pThis, int nParams)
{
    if (nParams < 1)
        return gpUndefinedValue;
    const Subject s(pThis);
    s32 from = 0;
    if (nParams == 2)
    {
        from = Arg(1)->toInteger();
        if (from < 0)
            from = 0;
    }
    const JxStringC search = TextOf(Arg(0));
    return KyvInteger::Create(s.text.UTF8_Find(search.c_str(), from));
}

KyvValue* LastIndexOf(KyvValue* pThis, int nParams)
{
    if (nParams < 1)
        return gpUndefinedValue;
    const Subject s(pThis);
    // The default start is the byte length, in the same unit as the search; an undefined second
    // argument counts as not given.
    s32 from = static_cast<s32>(s.text.GetLength());
    if (nParams > 1 && Arg(1)->getIsDefined())
        from = Arg(1)->toInteger();
    const JxStringC search = TextOf(Arg(0));
    return KyvInteger::Create(s.text.LastIndexOf(search.c_str(), from)); // quirk: bytes
}

KyvValue* Slice(KyvValue* pThis, int nParams)
{
    if (nParams < 1)
        return gpUndefinedValue;
    const Subject s(pThis);
    // 64-bit sums keep a very negative argument from overflowing. For "hello", slice(-3, -1)
    // becomes start 2 and end 4, giving "ll".
    const s64 n = s.text.UTF8_GetSize();
    s64 start = Arg(0)->toInteger();
    s64 end = nParams > 1 ? Arg(1)->toInteger() : 9999999;
    if (start < 0)
        start += n;
    if (end < 0)
        end += n;
    if (start < 0)
        start = 0;
    if (end < 0)
        end = 0;
    if (start > n)
        start = n;
    if (end > n)
        end = n;
    // Crossed ends give the empty text here, whereas Substring swaps them.
    if (end - start <= 0)
        return NewString(JxStringC());
    return NewString(s.text.UTF8_Mid(static_cast<s32>(start), static_cast<s32>(end - start)));
}

// False when the piece could not be added or the running script's budget is
// spent.
bool Append(KyvArray* a, const JxStringC& piece)
{
    KyvString* v = KyvString::Create(piece);
    // The piece is pushed before the charge, so the one that spends the budget stays in the array.
    return v && a->Push(v) && KyvScriptBudget::ChargeElements(1);
}

// The first match of sep at or after pos, inside the text's bytes.
const char* Find(const char* text, u32 length, u32 pos, const JxStringC& sep)
{
    // A byte search cannot match inside a character when both texts are well-formed UTF-8, since
    // no character's first byte can be a continuation byte.
    const s32 at = JxStringC::SearchBytes(text, length, pos, sep.c_str(), sep.GetLength(), false);
    return at >= 0 ? text + at : nullptr;
}

KyvValue* Split(KyvValue* pThis, int nParams)
{
    KyvArray* a = KyvArray::Create();
    if (!a)
        return gpUndefinedValue;
    if (nParams < 1)
    {
        // Without a separator the array holds the value itself, not its text.
        a->Push(pThis ? pThis : gpUndefinedValue);
        return a;
    }
    const Subject s(pThis);
    const JxStringC sep = TextOf(Arg(0));
    const s32 limit = nParams > 1 ? Arg(1)->toInteger() : 999999;
    const char* text = s.text.c_str();
    const u32 length = s.text.GetLength();
    // An empty separator would never move pos forward, so it takes the per-character loop below.
    if (!sep.IsEmpty())
    {
        u32 pos = 0;
        // The limit is tested before each piece: "a,b,c" with limit 2 gives "a" and "b" and drops
        // the rest, and a limit of 0 or less gives an empty array.
        while (a->GetLength() < limit)
        {
            const char* hit = Find(text, length, pos, sep);
            if (!hit)
            {
                // The tail is added even when empty: "a," gives "a" and "", and an empty text
                // gives one empty piece.
                Append(a, JxStringC(text + pos, length - pos));
                break;
            }
            const u32 at = static_cast<u32>(hit - text);
            if (!Append(a, JxStringC(text + pos, at - pos)))
                break;
            pos = at + sep.GetLength();
        }
        return a;
    }
    const char* end = text + length;
    // Here an empty text gives an empty array.
    for (const char* p = text; p < end && a->GetLength() < limit;)
    {
        u32 code;
        const char* q = JxStringC::UTF8_ReadCharacter(p, end, code);
        if (!Append(a, JxStringC(p, static_cast<u32>(q - p))))
            break;
        p = q;
    }
    return a;
}

KyvValue* Substr(KyvValue* pThis, int nParams)
{
    if (nParams < 1)
        return gpUndefinedValue;
    const Subject s(pThis);
    s32 start = Arg(0)->toInteger();
    if (start < 0)
        start = static_cast<s32>(static_cast<s64>(start) + s.text.UTF8_GetSize());
    // Kept in 64 bits so that subtracting a negative start cannot overflow. For "hello",
    // substr(-7, 2) leaves start at -2, so the count becomes 4 and the result is "hell".
    s64 n = nParams > 1 ? Arg(1)->toInteger() : 9999999;
    if (start < 0)
    {
        // A start still negative lengthens the count by its magnitude.
        n -= start;
        start = 0;
        if (n > 0x7FFFFFFF)
            n = 0x7FFFFFFF;
    }
    return NewString(s.text.UTF8_Mid(start, static_cast<s32>(n)));
}

KyvValue* Substring(KyvValue* pThis, int nParams)
{
    if (nParams < 1)
        return gpUndefinedValue;
    const Subject s(pThis);
    s32 a = Arg(0)->toInteger();
    s32 b = nParams > 1 ? Arg(1)->toInteger() : 9999999;
    // Swapping comes before clamping: substring(3, -1) becomes -1 to 3, then 0 to 3. Afterwards 0
    // <= a <= b holds, so b - a is neither negative nor overflowing.
    if (b < a)
    {
        const s32 t = a;
        a = b;
        b = t;
    }
    if (a < 0)
        a = 0;
    if (b < 0)
        b = 0;
    return NewString(s.text.UTF8_Mid(a, b - a));
}

// Builds a new text instead of mapping in place, because a mapped character may need a different
// number of bytes.
template <u32 (*Map)(u32)> KyvValue* MapCase(KyvValue* pThis)
{
    const Subject s(pThis);
    JxStringC out;
    const char* p = s.text.c_str();
    const char* end = p + s.text.GetLength();
    while (p < end)
    {
        u32 code;
        const char* q = JxStringC::UTF8_ReadCharacter(p, end, code);
        char buf[8] = {};
        char* e = JxStringC::UTF8_SetCharacter(buf, Map(code));
        // Characters the mapping leaves alone, and code 0, keep their source bytes instead of
        // being re-encoded.
        if (code == 0 || Map(code) == code)
            out.Append(p, static_cast<u32>(q - p));
        else
            out.Append(buf, static_cast<u32>(e - buf));
        p = q;
    }
    return NewString(out);
}

KyvValue* ToLowerCase(KyvValue* pThis, int)
{
    return MapCase<JxStringC::UTF8_MakeLower>(pThis);
}

KyvValue* ToUpperCase(KyvValue* pThis, int)
{
    return MapCase<JxStringC::UTF8_MakeUpper>(pThis);
}

// The position in this table is the method's index and also picks its slot in
// KyvString::spMethods, so reordering entries changes which body an index runs.
constexpr KyvNativeFunctionPtr kBodies[KyvString::kNumMethods] = {
    CharAt, CharCodeAt, Concat, FromCharCode, IndexOf,     LastIndexOf,
    Slice,  Split,      Substr, Substring,    ToLowerCase, ToUpperCase};

} // namespace

// Null means an index out of range or no memory for the method object, which is made on the first
// request and shared afterwards.
KyvNativeFunction* KyvStringMethod(int index)
{
    if (index < 0 || index >= KyvString::kNumMethods)
        return nullptr;
    return KyvSharedMethod(KyvString::spMethods[index], kBodies[index]);
}

// Gives the bare function without creating the shared method object.
KyvNativeFunctionPtr KyvStringMethodBody(int index)
{
    return index >= 0 && index < KyvString::kNumMethods ? kBodies[index] : nullptr;
}
