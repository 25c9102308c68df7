// The script's global functions and the URL actions.
//
// Names from scripts (URLs, windows, host commands, variables texts) reach
// the UI host as given; the host decides what they may name. parseInt keeps
// 32-bit wrap-around arithmetic, written unsigned.
#include "uiruntime/KyvGlobalFunctions.h"

#include <cstring>
#include <string>

#include "foundation/core/DigitValue.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvScriptBudget.h"
#include "uiruntime/KyvSharedMethods.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/detail/KyvActionHandlers.h"

namespace
{

// Argument 0 is the top of the stack. A missing argument reads as undefined, so the functions
// below can ask for one without checking the count first.
KyvValue* Arg(int i, int nParams)
{
    return i < nParams ? gKyvActionInterpreter.stackAt(i) : gpUndefinedValue;
}

bool IsFunction(const KyvValue* v)
{
    return v->isScriptFunction() || (v->GetKind() == KyvVFT_NativeFunction && v->getIsDefined());
}

// Accepts a function, the interval and its arguments, or an object, a method name, the interval
// and its arguments. In the second form the method is looked up once, here, and the object goes
// along as the context. An id of 0 from AddIntervalTimer becomes undefined.
KyvValue* SetInterval(KyvValue*, int nParams)
{
    KyvValue* first = Arg(0, nParams);
    if (!first->getIsDefined() || !gpKyvAnimationTarget)
        return gpUndefinedValue;
    KyvValue* fn = first;
    KyvValue* context = nullptr;
    int at = 1;
    if (!IsFunction(first))
    {
        KyvValue* name = Arg(1, nParams);
        if (!name->isString())
            return gpUndefinedValue;
        JxStringC buf;
        const JxStringC method = *name->Get_ToString(buf);
        fn = first->findChild(&method);
        if (!fn)
            fn = gpUndefinedValue;
        context = first;
        at = 2;
    }
    const float interval = Arg(at, nParams)->toFloat();
    // There is one slot more than kMaxParams, and the loop may fill it. AddIntervalTimer can
    // therefore receive a count of kMaxParams + 1, while arguments beyond that are dropped.
    KyvValue* params[KyvIntervalTimer::kMaxParams + 1];
    s32 n = 0;
    for (int i = at + 1; i < nParams && n <= KyvIntervalTimer::kMaxParams; ++i)
        params[n++] = Arg(i, nParams);
    const long id = gpKyvAnimationTarget->AddIntervalTimer(fn, context, interval, params, n);
    return id ? static_cast<KyvValue*>(KyvInteger::Create(static_cast<int>(id))) : gpUndefinedValue;
}

KyvValue* ClearInterval(KyvValue*, int nParams)
{
    KyvValue* id = Arg(0, nParams);
    if (id->getIsDefined() && gpKyvAnimationTarget)
        gpKyvAnimationTarget->ClearInterval(id->toInteger());
    return gpUndefinedValue;
}

// A call without arguments answers true.
KyvValue* IsNaN(KyvValue*, int nParams)
{
    return KyvBoolean::Create(nParams < 1 || _isNaN(Arg(0, nParams)));
}

// A value that is no string gives an empty string; numbers are not converted to text first.
KyvValue* Escape(KyvValue*, int nParams)
{
    KyvValue* v = Arg(0, nParams);
    JxStringC out;
    if (v->isString())
        out = KyvEscape(v->c_string()->str);
    return KyvString::Create(out);
}

KyvValue* Unescape(KyvValue*, int nParams)
{
    KyvValue* v = Arg(0, nParams);
    JxStringC out;
    if (v->isString())
        out = KyvUnescape(v->c_string()->str.c_str());
    return KyvString::Create(out);
}

// The order of the tests decides the answer: clips and defined objects are true before anything is
// read as a number. A text that reads as a number goes by its value, so "0" is false and "2" is
// true. Other text is true from movie version 7 on unless it is empty, and false in earlier
// versions.
KyvValue* BooleanFn(KyvValue*, int nParams)
{
    if (nParams < 1)
        return gpUndefinedValue;
    KyvValue* v = Arg(0, nParams);
    const auto kind = v->GetKind();
    bool b = false;
    if (v->isCIH(false) || (kind == KyvVFT_Object && v->getIsDefined()))
        b = true;
    else if (v == gpUndefinedValue || !v->getIsDefined())
        b = false;
    else if (kind == KyvVFT_Integer || kind == KyvVFT_Float)
        b = v->toFloat() != 0.0f;
    else if (kind == KyvVFT_Boolean)
        b = v->toBool();
    else if (v->isString() && !_isNaN(v))
        b = v->toFloat() != 0.0f;
    else if (v->isString())
        b = KyvGetMovieVersion() >= 7 && !v->c_string()->str.IsEmpty();
    return KyvBoolean::Create(b);
}

// The text of a string argument after spaces and a "-" (null for others);
// reading it costs the running script its length.
const char* NumberText(KyvValue* v, bool& negative)
{
    if (!v->isString())
        return nullptr;
    KyvScriptBudget::ChargeWalk(v->c_string()->str.GetLength());
    const char* p = v->c_string()->str.c_str();
    while (*p == ' ')
        ++p;
    // One "-" is taken and no "+", so "+5" leaves the callers without a digit and they answer
    // undefined. The pointer returned lies inside the argument's own text.
    negative = *p == '-';
    return negative ? p + 1 : p;
}

// Reads digits up to the first character that does not fit the radix: "0x1F" is 31, "017" is 15
// and "12px" is 12. Without a single digit the answer is undefined.
KyvValue* ParseInt(KyvValue*, int nParams)
{
    bool negative = false;
    const char* p = NumberText(Arg(0, nParams), negative);
    if (!p)
        return gpUndefinedValue;
    int radix = 10;
    bool digits = false;
    if (*p == '0')
    {
        ++p;
        digits = true; // quirk: the leading 0 counts as a digit ("08" is 0)
        radix = 8;
        if (*p == 'x' || *p == 'X')
        {
            ++p;
            radix = 16;
            if (negative)
                return gpUndefinedValue;
        }
    }
    KyvValue* r = Arg(1, nParams);
    // Only an integer value counts as a radix; another kind leaves the one chosen by the prefix.
    // parseInt("0x10", 10) skips the "0x" and reads "10" as ten.
    if (nParams >= 2 && r->GetKind() == KyvVFT_Integer)
        radix = r->toInteger(); // the prefix stays consumed
    u32 value = 0;
    for (; *p; ++p)
    {
        const int d = DigitValue(static_cast<unsigned char>(*p));
        // d is compared as a signed number, so a radix of zero or less accepts no digit and is
        // never used in the multiplication.
        if (d == kNotDigit || d >= radix)
            break;
        // Unsigned arithmetic wraps by definition where signed overflow would be undefined:
        // "4294967297" ends as 1.
        value = value * static_cast<u32>(radix) + static_cast<u32>(d);
        digits = true;
    }
    if (!digits)
        return gpUndefinedValue;
    if (negative)
        value = 0u - value;
    return KyvInteger::Create(static_cast<s32>(value));
}

// Reads digits with at most one dot, then an exponent. For "-2.5e2" the digits give 2 + 5 * 0.1 =
// 2.5, the exponent makes it 250, and the sign is applied last. ".5" is accepted, a lone "." is
// undefined, and a second dot ends the number.
KyvValue* ParseFloat(KyvValue*, int nParams)
{
    bool negative = false;
    const char* p = NumberText(Arg(0, nParams), negative);
    if (!p)
        return gpUndefinedValue;
    float value = 0.0f;
    // The weight of the next digit after the dot; it reaches 0 after some 46
    // digits, which then add nothing (they are still digits of the fraction).
    float scale = 0.1f;
    bool fraction = false;
    bool digits = false;
    for (;; ++p)
    {
        if (*p >= '0' && *p <= '9')
        {
            digits = true;
            if (!fraction)
            {
                value = value * 10.0f + static_cast<float>(*p - '0');
            }
            else
            {
                value += static_cast<float>(*p - '0') * scale;
                scale *= 0.1f;
            }
        }
        else if (*p == '.' && !fraction)
        {
            fraction = true;
        }
        else
        {
            break;
        }
    }
    if (!digits)
        return gpUndefinedValue;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        int exponent = 0;
        // quirk: no sign; a sign ends the exponent at 0 ("1e-3" is 1)
        for (; *p >= '0' && *p <= '9' && exponent < 100; ++p)
            exponent = exponent * 10 + (*p - '0');
        // Reading stops once the exponent has reached 100, so it is at most 999 and this loop
        // stays short however long the text is. "1e5000" stops at 500, by which point the float
        // has become infinite.
        for (int i = 0; i < exponent; ++i)
            value *= 10.0f;
    }
    return KyvFloat::Create(negative ? -value : value);
}

KyvValue* ASSetPropFlags(KyvValue*, int)
{
    return gpUndefinedValue; // quirk: property flags are not kept
}

struct Global
{
    const char* name;
    KyvNativeFunctionPtr body;
};
// An entry's position is also its slot in sGlobals and the index that KyvGlobalFunctionBody takes,
// so reordering the table changes those indices.
constexpr Global kGlobals[] = {
    {"setInterval", SetInterval}, {"clearInterval", ClearInterval}, {"isNaN", IsNaN},
    {"escape", Escape},           {"unescape", Unescape},           {"Boolean", BooleanFn},
    {"parseInt", ParseInt},       {"parseFloat", ParseFloat},       {"ASSetPropFlags", ASSetPropFlags},
};
constexpr int kNumGlobals = sizeof kGlobals / sizeof kGlobals[0];
KyvNativeFunction* sGlobals[kNumGlobals] = {};
// Holds the first letters of the names in the table, so that KyvGlobalFunctionNamed can turn most
// other names away without comparing strings.
constexpr KyvFirstBytes kGlobalFirstBytes(kGlobals);

// Two characters after "%": read as hexadecimal while they are hex digits;
// a first character that is none gives the second itself.
char Escape2Char(char a, char b)
{
    const int ha = HexDigitValue(static_cast<unsigned char>(a));
    if (ha < 0)
        return b;
    // "4" and "1" give 4 * 16 + 1 = 65, the letter A. If just the first is a hex digit, its value
    // alone is the answer.
    const int hb = HexDigitValue(static_cast<unsigned char>(b));
    if (hb < 0)
        return static_cast<char>(ha);
    return static_cast<char>(ha * 16 + hb);
}

// An empty URL counts as a movie name too, so it goes on to the linker. The parameter is not
// const, and the callers pass the linker the string as this call leaves it.
bool EndsWithKyv(JxStringC& url)
{
    return url.IsEmpty() || url.EndWithRemoveIgnoreCase(".kyv");
}

KyvLinker* CurrentLinker()
{
    KyvTarget* target = GetTargetSim();
    return target ? target->GetLinker() : nullptr;
}

constexpr char kCommandPrefix[] = "FSCommand:";
// The size less the terminating zero, 10 characters; the command's own name starts at this offset.
constexpr u32 kCommandPrefixLength = sizeof kCommandPrefix - 1;

} // namespace

// Puts every table entry on the global object under its script name. It stops with false at the
// first function it cannot get, and the entries set before that stay in place.
bool KyvInstallGlobalFunctions()
{
    for (int i = 0; i < kNumGlobals; ++i)
    {
        KyvNativeFunction* f = KyvSharedMethod(sGlobals[i], kGlobals[i].body);
        if (!f)
            return false;
        const JxStringC name(kGlobals[i].name);
        gpGlobalGlobalObject->Set(&name, f);
    }
    return true;
}

void KyvReleaseGlobalFunctions()
{
    KyvReleaseSharedMethods(sGlobals, kNumGlobals);
}

KyvValue* KyvGlobalFunctionNamed(const JxStringC& name)
{
    if (!kGlobalFirstBytes.Has(name.c_str()[0]))
        return nullptr;
    // ASSetPropFlags is left out of this lookup, although the install step does place it on the
    // global object.
    for (int i = 0; i < kNumGlobals; ++i)
        if (kGlobals[i].body != ASSetPropFlags && name == kGlobals[i].name)
            return sGlobals[i];
    return nullptr;
}

KyvNativeFunctionPtr KyvGlobalFunctionBody(int index)
{
    return index >= 0 && index < kNumGlobals ? kGlobals[index].body : nullptr;
}

int KyvGlobalFunctionCount()
{
    return kNumGlobals;
}

// Keeps ASCII letters and digits and writes every other byte as "%" and hex digits: "a b" becomes
// "a%20b" and "-" becomes "%2D".
JxStringC KyvEscape(const JxStringC& text)
{
    JxStringC out;
    static const char kHex[] = "0123456789ABCDEF";
    for (u32 i = 0; i < text.GetLength(); ++i)
    {
        // The byte must be unsigned, since c >> 4 and c & 15 index kHex; a negative char would
        // index before the table.
        const u8 c = static_cast<u8>(text[i]);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        {
            const char ch = static_cast<char>(c);
            out.Append(&ch, 1);
            continue;
        }
        // quirk: no leading zero ("%A" for a line feed)
        char buf[3] = {'%', kHex[c >> 4], kHex[c & 15]};
        if (c < 16)
        {
            buf[1] = kHex[c];
            out.Append(buf, 2);
        }
        else
        {
            out.Append(buf, 3);
        }
    }
    return out;
}

namespace
{
// unescape of the bytes [p, end), decoded into one buffer (kept between
// calls) and appended once.
JxStringC Unescaped(const char* p, const char* end)
{
    thread_local std::string bytes;
    bytes.clear();
    for (; p < end; ++p)
    {
        char c = *p;
        if (c == '+')
        {
            c = ' ';
        }
        else if (c == '%')
        {
            if (end - p == 1)
            {
                bytes += c; // a "%" at the end stays
                break;
            }
            // A "%" with one character after it ends the text. A hex digit above 0 gives that
            // byte, so the short "%A" that KyvEscape writes for a line feed is read back here;
            // "%0" or "%g" adds nothing.
            if (end - p == 2)
            {
                const int h = HexDigitValue(static_cast<unsigned char>(p[1]));
                if (h > 0)
                    bytes += static_cast<char>(h);
                break;
            }
            c = Escape2Char(p[1], p[2]);
            // Both characters are consumed whatever they were, and the loop's own step passes the
            // "%".
            p += 2;
            // A decoded zero byte, as from "%00", is dropped.
            if (c == 0)
                continue;
        }
        bytes += c;
    }
    // No byte is 0. A text past the string cap keeps its first cap bytes and
    // reports the cap, as appending it byte by byte would.
    JxStringC out;
    const u32 cap = KyvHostLimits::kMaxStringLength;
    const u32 n = static_cast<u32>(bytes.size() < cap ? bytes.size() : cap);
    out.Append(bytes.data(), n);
    if (bytes.size() > n)
        out.Append(bytes.data() + n, 1);
    return out;
}
} // namespace

JxStringC KyvUnescape(const char* p)
{
    return Unescaped(p, p + std::strlen(p));
}

// Decodes one "key=value" part and returns where the next one starts, or the terminating zero
// after the last. The last "=" divides the part, so "a=b=c" gives the key "a=b" and the value "c".
// Null comes back for empty input or a part without "=", with both outputs untouched.
const char* urlDecode(const char* szURL, JxStringC& sKey, JxStringC& sValue)
{
    if (!szURL || !*szURL)
        return nullptr;
    const char* end = szURL;
    while (*end && *end != '&')
        ++end;
    const char* eq = nullptr;
    for (const char* q = szURL; q < end; ++q)
        if (*q == '=')
            eq = q;
    if (!eq)
        return nullptr;
    const u32 cap = KyvHostLimits::kMaxStringLength;
    // The -1 leaves out the "=" itself. Both lengths must fit the cap before the part is decoded
    // straight from the source.
    if (static_cast<u32>(eq - szURL) <= cap && static_cast<u32>(end - eq - 1) <= cap)
    {
        KyvScriptBudget::ChargeCopy(static_cast<u64>(end - szURL));
        sKey = Unescaped(szURL, eq);
        sValue = Unescaped(eq + 1, end);
    }
    else
    {
        // A part past the string cap is cut (at a character) before decoding.
        sKey = KyvUnescape(JxStringC(szURL, static_cast<u32>(eq - szURL)).c_str());
        sValue = KyvUnescape(JxStringC(eq + 1, static_cast<u32>(end - eq - 1)).c_str());
    }
    return *end ? end + 1 : end;
}

// The comparison is case-sensitive. A shorter text fails at its terminating zero, so nothing
// beyond its end is read, and null gives false.
bool isFSCommand(const char* szCommand)
{
    for (u32 i = 0; i < kCommandPrefixLength; ++i)
        if (!szCommand || szCommand[i] != kCommandPrefix[i])
            return false;
    return true;
}

// Asks the host for a text of "key=value" parts joined by "&" and sets each one as a variable.
// Values arrive as strings, so "score=10" sets the text "10". A null url uses a host function of
// its own; if the host function is not set or returns nothing, no variable changes.
void loadVariables(KyvValue* pContext, KyvValue* pWith, const JxStringC* url)
{
    KyvValue* v = nullptr;
    if (url && gKyvFuncs.pfnLoadVariables)
        v = gKyvFuncs.pfnLoadVariables(url->c_str());
    else if (!url && gKyvFuncs.pfnLoadVariablesNULL)
        v = gKyvFuncs.pfnLoadVariablesNULL();
    if (!v)
        return;
    KyvHeld hold(v);
    JxStringC buf;
    const JxStringC text = *v->Get_ToString(buf);
    JxStringC key, value;
    for (const char* p = text.c_str(); p && *p;)
    {
        p = urlDecode(p, key, value);
        // A part without "=" ends the whole run, and the pairs after it are not set. A part with
        // an empty key, such as "=5", is merely skipped.
        if (!p)
            break;
        if (key.IsEmpty())
            continue;
        KyvString* s = KyvString::Create(value);
        if (!s)
            return;
        KyvHeld hs(s);
        setVariable(pContext, pWith, &key, s, 1, 1, 0);
    }
}

// Both texts come from the action's record: the URL at offset 0 and the window at offset 4. A
// command goes to the host, a movie URL to the linker, and any other URL does nothing here,
// whereas GetUrl2 loads variables from it.
KYV_HANDLER(GetUrl)
{
    (void)in;
    const u8* rec = KyvAlignedRecord(ctx, KyvRecordSize(KyvOperand::RecordUrl));
    const char* url = KyvRecordString(rec);
    const char* window = KyvRecordString(rec + 4);
    if (isFSCommand(url))
    {
        if (gKyvFuncs.pfnCommand)
            gKyvFuncs.pfnCommand(url + kCommandPrefixLength, window);
        // Returns even when the host set no command function, so that a command is not then
        // treated as a movie URL.
        return;
    }
    JxStringC name(url);
    if (!EndsWithKyv(name))
        return;
    if (KyvLinker* linker = CurrentLinker())
        linker->Load(name, JxStringC(window), nullptr);
}

// The target is on top of the stack with the URL below it. The URL decides between a host command,
// a movie load and loading variables into the target.
KYV_HANDLER(GetUrl2)
{
    if (in.stack.Depth() - in.mnStackFrameBase < 2)
    {
        // With fewer than two operands the single one present is still removed, without popping
        // below the frame's base.
        in.stack.Pop(in.stack.Depth() > in.mnStackFrameBase ? 1 : 0);
        return;
    }
    // Both values are held before the Pop, because the stack's references go with it and they are
    // used to the end.
    KyvHeld a(in.stackAt(0)); // the target
    KyvHeld b(in.stackAt(1)); // the URL
    JxStringC bufA, bufB;
    JxStringC url = KyvTextOf(b.get(), bufB);
    const JxStringC target = KyvTextOf(a.get(), bufA);
    in.stack.Pop(2);
    if (isFSCommand(url.c_str()))
    {
        if (gKyvFuncs.pfnCommand)
            gKyvFuncs.pfnCommand(url.c_str() + kCommandPrefixLength, target.c_str());
        return;
    }
    if (EndsWithKyv(url))
    {
        JxStringC name = target;
        // A clip given as the target names itself (its text is no path).
        KyvValue* named = a.get()->isCIH(false)
                              ? a.get()
                              : getVariable(ctx.pCurrentContext, ctx.pCurWith, &target, 1, 1, 0);
        // If the target leads to a clip, the linker gets the name that getName gives for it;
        // otherwise the target text itself is passed.
        if (named && named->GetKind() == KyvVFT_CharacterInstHandle && named->getIsDefined())
            getName(static_cast<KyvCIH*>(named), name);
        if (KyvLinker* linker = CurrentLinker())
            linker->Load(url, name, nullptr);
        return;
    }
    // A target that is no string, such as a clip, is used directly. A text is resolved as a
    // variable, and one that leads nowhere becomes undefined, so the host is still asked for the
    // URL.
    KyvValue* where = a.get();
    if (where->isString())
    {
        where = getVariable(ctx.pCurrentContext, ctx.pCurWith, &target, 1, 1, 0);
        if (!where)
            where = gpUndefinedValue;
    }
    // Setting variables may drop the last other reference to the target, so it is held for the
    // whole load.
    KyvHeld hw(where);
    loadVariables(where, ctx.pCurWith, &url);
}
