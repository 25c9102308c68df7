// Stack, push, branch and trace opcodes, and the arithmetic, comparison and
// conversion rules.
#include <cmath>
#include <cstring>

#include "platform/os/OSMemory.h"
#include "uiruntime/KyvRand.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvScriptBudget.h"
#include "uiruntime/Movie/KyvActionStream.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/String/StringPool.h"
#include "uiruntime/detail/KyvActionHandlers.h"

// Shared helpers ---------------------------------------------------------------

namespace
{
// Puts v in place of the top n values. With n = 2 on x, b, a, the loop pops a, v takes b's slot,
// and x, v remain. An n larger than the stack is cut to its size, and with n at zero or less v is
// pushed.
inline bool Replace(KyvIn& in, s32 n, KyvValue* v)
{
    if (!v) [[unlikely]]
    {
        // A null v is taken as a failed allocation by the creator, so handlers can pass a fresh
        // value straight in without testing it.
        in.Abort(KyvAbort_Memory, nullptr);
        return false;
    }
    KyvBasePtrStack& s = in.stack;
    if (n > s.m_nElements)
        n = s.m_nElements;
    // The new reference must come before the releases, since v may be one of the operands being
    // dropped or be kept alive by one.
    KyvAddRefFast(v);
    if (n > 0) [[likely]]
    {
        // The deepest replaced slot takes v; the others are released.
        for (s32 i = 1; i < n; ++i)
            s.Pop();
        // The slot is overwritten before the old value is released, so the stack does not hold a
        // released pointer even if the release runs further code.
        KyvValue* was = s.m_aElements[s.m_nElements - 1];
        s.m_aElements[s.m_nElements - 1] = v;
        KyvReleaseFast(was);
        return true;
    }
    // The reference taken above passes to the stack here; if the push fails it is given back.
    const bool ok = in.stackPushNoInc(v);
    if (!ok)
        v->Release();
    return ok;
}
} // namespace

bool KyvReplaceTop(KyvIn& in, s32 n, KyvValue* v)
{
    return Replace(in, n, v);
}

// Fetches a constant pool entry for the push opcodes. An index the pool cannot answer is reported
// and becomes undefined, so callers can use the result without a null test.
KyvValue* KyvPoolItem(KyvIn& in, s32 n)
{
    KyvValue* v = in.constantPool.At(n);
    if (!v)
    {
        in.ReportPoolItem();
        return gpUndefinedValue;
    }
    return v;
}

// Deferred releases run only once the operand stack is empty, when no operand on it can still be
// one of the values awaiting release.
void KyvFlushIfEmpty(KyvIn& in)
{
    if (in.stack.Depth() == 0)
        KyvReleaseDeferredValues();
}

// The result refers either to a string handed out by Get_ToString or to buf, so both v and buf
// must outlive its use. Two texts needed at once take two buffers.
const JxStringC& KyvTextOf(const KyvValue* v, JxStringC& buf)
{
    const JxStringC* s = v->Get_ToString(buf);
    return s ? *s : buf;
}

namespace
{
bool V7()
{
    return nMovieVersion >= 7;
}
bool IsInt(const KyvValue* v)
{
    return v->GetKind() == KyvVFT_Integer;
}
// A value of float kind can still report itself undefined, and then it does not count as numeric
// in the rules below.
bool IsFloat(const KyvValue* v)
{
    return v->GetKind() == KyvVFT_Float && v->getIsDefined();
}
bool IsNumeric(const KyvValue* v)
{
    return IsInt(v) || IsFloat(v);
}
bool Defined(const KyvValue* v)
{
    return v->getIsDefined();
}
s32 IntOf(const KyvValue* v)
{
    return static_cast<const KyvInteger*>(v)->mnValue;
}
// A level holder's clip counts as undefined in the equality rules.
bool LevelHolder(const KyvValue* v)
{
    return v->GetKind() == KyvVFT_CharacterInstHandle &&
           static_cast<const KyvCIH*>(v)->GetType() == KyvCIH::kLevelHolder;
}
// Wider than a failed Defined test: the equality rules use this one, while the arithmetic
// templates test Defined and so let a level holder through.
bool Undef(const KyvValue* v)
{
    return !Defined(v) || LevelHolder(v);
}

KyvValue* Int(s32 n)
{
    return KyvInteger::Make(n);
}
KyvValue* Flt(float f)
{
    return KyvFloat::Create(f);
}
KyvValue* Bool(bool b)
{
    return KyvBoolean::Create(b);
}
// Integer results are computed in u32 and brought back here, because signed overflow is undefined
// in C++ while unsigned arithmetic wraps.
s32 Wrap(u32 n)
{
    return static_cast<s32>(n);
}

// Binary opcodes: B op A replaces both.
template <class F> void Binary(KyvIn& in, bool bVersion7Rule, F&& f)
{
    // The top value a is the right operand and b, beneath it, the left: pushing 7 and then 3 gives
    // b = 7 and a = 3. Both stay on the stack while f runs, and Replace drops them after the
    // result exists.
    KyvValue* a = in.stackAt(0);
    KyvValue* b = in.stackAt(1);
    // From movie version 7, one undefined operand makes the whole result undefined and f is not
    // called. Below 7, f sees undefined operands and converts them itself.
    if (bVersion7Rule && V7() && (!Defined(a) || !Defined(b)))
    {
        Replace(in, 2, gpUndefinedValue);
        return;
    }
    Replace(in, 2, f(a, b));
}
// The one-operand form of Binary, with the same version rule and the same order of computing first
// and replacing after.
template <class F> void Unary(KyvIn& in, bool bVersion7Rule, F&& f)
{
    KyvValue* a = in.stackAt(0);
    if (bVersion7Rule && V7() && !Defined(a))
    {
        Replace(in, 1, gpUndefinedValue);
        return;
    }
    Replace(in, 1, f(a));
}

// The tolerance is absolute and exclusive: 1.0 and 1.0005 match, 1.0 and 1.002 do not. A NaN on
// either side compares false.
bool Near(float x, float y)
{
    return std::fabs(x - y) < 0.001f;
}

// Unsigned byte-wise order of two texts, a shorter prefix first.
int Compare(const JxStringC& x, const JxStringC& y)
{
    const u32 nx = x.GetLength(), ny = y.GetLength();
    // The script budget is charged for the bytes memcmp may read, which is the shorter length,
    // before the scan is made.
    KyvScriptBudget::ChargeScan(nx < ny ? nx : ny);
    const int c = std::memcmp(x.c_str(), y.c_str(), nx < ny ? nx : ny);
    if (c != 0)
        return c;
    // Reached when the common part is equal, so length decides: "ab" against "abc" gives -1, and
    // equal lengths give 0.
    return nx < ny ? -1 : (nx > ny ? 1 : 0);
}

// Tells LooseEquals whether to compare by float or by integer. Text qualifies by holding a dot, so
// "1.0" does and "1" does not.
bool FloatLike(const KyvValue* v)
{
    if (IsFloat(v))
        return true;
    if (!v->isString())
        return false;
    JxStringC buf;
    return KyvTextOf(v, buf).Find('.') >= 0;
}

bool IsPrimitive(const KyvValue* v)
{
    return IsNumeric(v) || (v->GetKind() == KyvVFT_Boolean && Defined(v)) || v->isString();
}
} // namespace

// Says whether v fails to read as a number, checking text by its form without converting it.
// Values that are neither numeric, undefined nor text, booleans among them, count as not a number;
// LessThan2, LooseEquals and ToNumber depend on that.
bool _isNaN(const KyvValue* v)
{
    if (IsNumeric(v))
        return false;
    // Undefined and null are not a number from version 7 on; in older movies they pass as numbers
    // and go on to conversion.
    if (!Defined(v) || v->GetKind() == KyvVFT_None)
        return V7();
    if (!v->isString())
        return true;
    JxStringC buf;
    const JxStringC& t = KyvTextOf(v, buf);
    const char* s = t.c_str();
    const u32 n = t.GetLength();
    if (n == 0)
        return true;
    // At least one digit must follow the prefix. A bare "0x" skips this block and is refused by
    // the decimal scan at its x.
    if (n > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    {
        for (u32 i = 2; i < n; ++i)
        {
            const char c = s[i];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
                return true;
        }
        return false;
    }
    // A number starts with a digit, sign or dot, so leading spaces make the text not a number.
    const char c0 = s[0];
    if (!((c0 >= '0' && c0 <= '9') || c0 == '+' || c0 == '-' || c0 == '.'))
        return true;
    // The scan allows one dot, none after the exponent, and one exponent directly after a digit.
    // "-.5" and "1e5" pass; "1.2.3" and "1.e5" do not.
    bool digit = c0 >= '0' && c0 <= '9';
    bool dot = c0 == '.', exp = false;
    for (u32 i = 1; i < n; ++i)
    {
        const char c = s[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !dot && !exp)
            dot = true;
        else if ((c == 'e' || c == 'E') && !exp && s[i - 1] >= '0' && s[i - 1] <= '9')
        {
            exp = true;
            if (i + 1 < n)
            {
                const char d = s[i + 1];
                if (!((d >= '0' && d <= '9') || d == '+' || d == '-'))
                    return true;
                // The exponent's sign is stepped over here because the loop would otherwise refuse
                // it as a stray character.
                if (d == '+' || d == '-')
                    ++i;
            }
        }
        else
            return true;
    }
    // Signs and dots alone, such as "-" or "-.", reach this point without a digit and are not
    // numbers.
    return !digit;
}

// Control and stack ------------------------------------------------------------

KYV_HANDLER(End)
{
    (void)in;
    // The flag is the only effect: whatever lies on the stack is left for the code that ran the
    // stream.
    ctx.bEncounteredReturn = true;
}

KYV_HANDLER(Return)
{
    // A Return with nothing above the stream's base returns undefined rather
    // than the caller's value below it.
    if (ctx.bBounded && in.stack.Depth() <= in.mnStackFrameBase)
        in.stackPush(gpUndefinedValue);
    ctx.bEncounteredReturn = true;
}

KYV_HANDLER(Nop)
{
    // quirk: these leave their operands and push nothing
    (void)in;
    (void)ctx;
}

KYV_HANDLER(Pop)
{
    (void)ctx;
    // Values at or below the stream's base belong to the caller, so popping there is ignored. A
    // depth of 1 before the pop means the stack is now empty, the moment at which deferred
    // releases may run.
    const s32 depth = in.stack.Depth();
    if (depth <= in.mnStackFrameBase)
        return;
    in.stack.Pop();
    if (depth == 1)
        KyvReleaseDeferredValues();
}

KYV_HANDLER(PushDuplicate)
{
    (void)ctx;
    in.stackPush(in.stackAt(0));
}

KYV_HANDLER(StackSwap)
{
    (void)ctx;
    KyvBasePtrStack& s = in.stack;
    if (s.Depth() < 2)
        return;
    // The two pointers change places without touching reference counts, since the stack holds the
    // same two values before and after.
    KyvValue* t = s.m_aElements[s.m_nElements - 1];
    s.m_aElements[s.m_nElements - 1] = s.m_aElements[s.m_nElements - 2];
    s.m_aElements[s.m_nElements - 2] = t;
}

KYV_HANDLER(Trace)
{
    (void)ctx;
    JxStringC buf;
    // The text may live inside the value, so the pop waits until printing is over. The value is
    // popped even when no print function is set.
    const JxStringC& text = KyvTextOf(in.stackAt(0), buf);
    if (gKyvFuncs.pfnDebugPrint)
    {
        JxStringC line;
        if (line.Format("KyvTrace: %s\n", text.c_str()))
            gKyvFuncs.pfnDebugPrint(line.c_str());
    }
    in.stackPop();
}

KYV_HANDLER(Random)
{
    (void)ctx;
    KyvValue* a = in.stackAt(0);
    // An undefined bound answers 0 without drawing, so unlike a bound of 0 it leaves the random
    // sequence where it was.
    if (!Defined(a))
    {
        Replace(in, 1, Int(0));
        return;
    }
    // The bound is taken as unsigned, so -1 becomes 4294967295. A positive bound gives 0 up to
    // bound - 1: a draw of 37 with bound 10 yields 7.
    const u32 bound = static_cast<u32>(a->toInteger());
    const u32 r = KyvRand(); // drawn even for a bound of 0, which answers 0
    Replace(in, 1, Int(bound == 0 ? 0 : Wrap(r % bound)));
}

KYV_HANDLER(GetTimer)
{
    (void)ctx;
    in.PushNew(Int(Wrap(gnCurTick)));
}

KYV_HANDLER(AsciiToChar)
{
    (void)ctx;
    KyvValue* a = in.stackAt(0);
    if (!Defined(a))
    {
        Replace(in, 1, gpUndefinedValue);
        return;
    }
    // Only the low byte is used, so 321 gives 65, the letter A. A low byte of zero ends the text
    // at once and gives an empty string.
    const char text[2] = {static_cast<char>(a->toInteger() & 0xFF), 0};
    Replace(in, 1, KyvString::Create(text));
}

// Pushes -----------------------------------------------------------------------

bool KyvActionInterpreter::stackPushIndirect(KyvValue* item)
{
    // Resolves references when the item is pushed: a lookup becomes its pool entry and a register
    // item the value the register holds now. Other items go on the stack as they are, and a null
    // item becomes undefined.
    if (!item)
        return stackPush(gpUndefinedValue);
    if (item->getIsDefined())
    {
        if (item->GetKind() == KyvVFT_Lookup)
            return stackPush(KyvPoolItem(*this, item->c_lookup()->nLookup));
        if (item->GetKind() == KyvVFT_Register)
            return stackPush(KyvScriptFunctionBase::GetRegisterValue(item->c_register()->nVal));
    }
    return stackPush(item);
}

KYV_HANDLER(Push)
{
    // The record holds a count and the console address of a table of 4-byte console addresses, one
    // per item. Items are pushed in table order, so the last one ends on top.
    const u8* rec = KyvAlignedRecord(ctx, 8);
    const s32 n = static_cast<s32>(KyvRecordWord(rec));
    const u32 items = KyvRecordWord(rec + 4);
    if (!items)
        return;
    const u8* p = static_cast<const u8*>(OSConsoleToHost(items));
    for (s32 i = 0; i < n; ++i)
    {
        // A zero address stands for a missing item and is pushed as undefined. A failed push ends
        // the opcode and leaves the earlier items on the stack.
        const u32 a = KyvRecordWord(p + 4 * i);
        if (!in.stackPushIndirect(a ? static_cast<KyvValue*>(OSConsoleToHost(a)) : nullptr))
            return;
    }
}

KYV_HANDLER(DefineDictionary)
{
    const u8* rec = KyvAlignedRecord(ctx, 8);
    const u32 items = KyvRecordWord(rec + 4);
    // The pool points into the movie's own table without copying it, so that data must stay in
    // place while lookups use it. A record with no table empties the pool by setting both fields.
    in.constantPool.nItems = items ? static_cast<s32>(KyvRecordWord(rec)) : 0;
    in.constantPool.pItems = items ? static_cast<const u8*>(OSConsoleToHost(items)) : nullptr;
}

KYV_HANDLER(PushThis)
{
    (void)ctx;
    // Pushes the name as text, not the object; PushGlobal below does the same. PushGlobalVariable,
    // by contrast, pushes the global object itself, or undefined when there is none.
    in.PushNew(KyvString::Create("this"));
}

KYV_HANDLER(PushGlobal)
{
    (void)ctx;
    in.PushNew(KyvString::Create("_global"));
}

KYV_HANDLER(Push0)
{
    (void)ctx;
    in.PushNew(Int(0));
}

KYV_HANDLER(Push1)
{
    (void)ctx;
    in.PushNew(Int(1));
}

KYV_HANDLER(PushTrue)
{
    (void)ctx;
    in.stackPush(Bool(true));
}

KYV_HANDLER(PushFalse)
{
    (void)ctx;
    in.stackPush(Bool(false));
}

KYV_HANDLER(PushUndefined)
{
    // quirk: null and undefined are one value
    (void)ctx;
    in.stackPush(gpUndefinedValue);
}

KYV_HANDLER(PushGlobalVariable)
{
    (void)ctx;
    in.stackPush(gpGlobalGlobalObject ? static_cast<KyvValue*>(gpGlobalGlobalObject) : gpUndefinedValue);
}

KYV_HANDLER(PushString)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    in.PushNew(KyvString::Create(KyvRecordString(rec)));
}

KYV_HANDLER(PushStringDictByte)
{
    in.stackPush(KyvPoolItem(in, KyvInline1(ctx)));
}

KYV_HANDLER(PushStringDictWord)
{
    in.stackPush(KyvPoolItem(in, KyvInline2(ctx)));
}

KYV_HANDLER(PushFloat)
{
    const u32 bits = KyvInline4(ctx);
    float f;
    // The operand's bits are the float, so they are copied, not converted: 0x3F800000 becomes 1.0.
    std::memcpy(&f, &bits, 4);
    in.PushNew(Flt(f));
}

KYV_HANDLER(PushByte)
{
    // The cast to s8 extends the sign, so the byte 0xFF pushes -1 and not 255. PushWord does the
    // same with 16 bits.
    in.PushNew(Int(static_cast<s8>(KyvInline1(ctx))));
}

KYV_HANDLER(PushWord)
{
    in.PushNew(Int(static_cast<s16>(KyvInline2(ctx))));
}

KYV_HANDLER(PushDWord)
{
    in.PushNew(Int(Wrap(KyvInline4(ctx))));
}

KYV_HANDLER(PushRegister)
{
    in.stackPush(KyvScriptFunctionBase::GetRegisterValue(KyvInline1(ctx)));
}

KYV_HANDLER(StoreRegister)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    // The value is stored but not popped, so the rest of an expression can go on using it.
    KyvScriptFunctionBase::SetRegisterValue(static_cast<s32>(KyvRecordWord(rec)), in.stackAt(0));
}

KYV_HANDLER(TraceStart)
{
    // Taken before the operand is read, because skip counts from the operand's first byte: a skip
    // of 4 lands just behind the operand.
    const u8* operand = ctx.pInstruction;
    const s32 skip = static_cast<s32>(KyvInline4(ctx));
    KyvValue* a = in.stackAt(0);
    in.stackPop();
    // The global object may lie on top of the count; it is then dropped and the next value is read
    // as the count.
    if (a == gpGlobalGlobalObject && gpGlobalGlobalObject)
    {
        a = in.stackAt(0);
        in.stackPop();
    }
    if (IsInt(a))
    {
        // A count from data: only the values above the stream's base.
        s32 n = IntOf(a);
        // With a depth of 5, a base of 3 and a count of 10, two values are removed and the
        // caller's three stay.
        const s32 room = in.stack.Depth() - in.mnStackFrameBase;
        if (n > room)
            n = room;
        if (n > 0)
            in.stack.Pop(n);
    }
    // Without this setting execution continues behind the operand and the traced instructions run
    // as usual.
    if (in.mbSkipTraceBytecodes)
    {
        // A skip back past the trace itself, or past the stream's limit, ends
        // the run, also in a stream run without a limit: there only a forward
        // skip is taken unchecked, which the movie check put on an
        // instruction.
        if (skip < -1 || (ctx.pEnd && skip > ctx.pEnd - operand))
            ctx.bEncounteredReturn = true;
        else
            ctx.pInstruction = operand + skip;
    }
}

// Branches ---------------------------------------------------------------------

namespace
{
// Booleans, the usual result of a comparison, are read directly; other kinds go through their own
// conversion.
bool Truth(KyvValue* v)
{
    if (v->GetKind() == KyvVFT_Boolean) [[likely]]
        return static_cast<KyvBoolean*>(v)->mbValue;
    return v->toBool();
}

// Moves to delta bytes from the end of the branch record: 0 falls through and a negative delta
// loops back. Flushing here lets a long loop release deferred values on each pass that reaches the
// branch with an empty stack.
void Branch(KyvIn& in, KyvCtx& ctx, const u8* recEnd, s32 delta)
{
    ctx.pInstruction = recEnd + delta;
    KyvFlushIfEmpty(in);
}
} // namespace

KYV_HANDLER(BranchAlways)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    // The position is read after KyvAlignedRecord has moved past the record, which is the point
    // the delta counts from.
    Branch(in, ctx, ctx.pInstruction, static_cast<s32>(KyvRecordWord(rec)));
}

KYV_HANDLER(BranchIfTrue)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    // The truth value is worked out before the pop, which may give up the stack's hold on the
    // operand. A branch not taken does not flush.
    const bool b = Truth(in.stackAt(0));
    in.stackPop();
    if (b)
        Branch(in, ctx, ctx.pInstruction, static_cast<s32>(KyvRecordWord(rec)));
}

KYV_HANDLER(BranchIfFalse)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    const bool b = Truth(in.stackAt(0));
    in.stackPop();
    if (!b)
        Branch(in, ctx, ctx.pInstruction, static_cast<s32>(KyvRecordWord(rec)));
}

// Arithmetic of the first generation -----------------------------------------

KYV_HANDLER(Add)
{
    (void)ctx;
    // Two integers add with wrap-around, so 2147483647 + 1 gives -2147483648; other pairs add as
    // floats. Strings are converted to numbers here and not joined, which is left to Add2 and
    // StringAdd.
    Binary(in, true,
           [](KyvValue* a, KyvValue* b)
           {
               return IsInt(a) && IsInt(b) ? Int(Wrap(u32(IntOf(b)) + u32(IntOf(a))))
                                           : Flt(b->toFloat() + a->toFloat());
           });
}

KYV_HANDLER(Subtract)
{
    (void)ctx;
    Binary(in, true,
           [](KyvValue* a, KyvValue* b)
           {
               return IsInt(a) && IsInt(b) ? Int(Wrap(u32(IntOf(b)) - u32(IntOf(a))))
                                           : Flt(b->toFloat() - a->toFloat());
           });
}

KYV_HANDLER(Multiply)
{
    (void)ctx;
    Binary(in, true,
           [](KyvValue* a, KyvValue* b)
           {
               // The unsigned product keeps the low 32 bits, so 65536 * 65536 gives 0.
               return IsInt(a) && IsInt(b) ? Int(Wrap(u32(IntOf(b)) * u32(IntOf(a))))
                                           : Flt(b->toFloat() * a->toFloat());
           });
}

KYV_HANDLER(Divide)
{
    (void)ctx;
    Binary(in, true,
           [](KyvValue* a, KyvValue* b) -> KyvValue*
           {
               // Works in floats even for two integers, so 6 / 3 is the float 2.0. Negative zero
               // also equals 0.0f and gives undefined.
               const float d = a->toFloat();
               if (d == 0.0f)
                   return gpUndefinedValue; // quirk: 1 / 0 is undefined
               return Flt(b->toFloat() / d);
           });
}

KYV_HANDLER(Modulo)
{
    (void)ctx;
    Binary(in, true,
           [](KyvValue* a, KyvValue* b) -> KyvValue*
           {
               const float d = a->toFloat();
               if (d == 0.0f)
                   return gpUndefinedValue;
               // fmod keeps the sign of the left operand, so -7 modulo 3 gives -1.0.
               return Flt(std::fmod(b->toFloat(), d));
           });
}

KYV_HANDLER(Equals)
{
    (void)ctx;
    // Two integers compare exactly; other pairs match within the tolerance of Near, text included
    // after conversion to float.
    Binary(in, true,
           [](KyvValue* a, KyvValue* b)
           { return Bool(IsInt(a) && IsInt(b) ? IntOf(b) == IntOf(a) : Near(b->toFloat(), a->toFloat())); });
}

KYV_HANDLER(LessThan)
{
    (void)ctx;
    // No tolerance applies here, so 1.0 is less than 1.0005 although Equals calls the two equal.
    Binary(in, true,
           [](KyvValue* a, KyvValue* b)
           { return Bool(IsInt(a) && IsInt(b) ? IntOf(b) < IntOf(a) : b->toFloat() < a->toFloat()); });
}

KYV_HANDLER(And)
{
    (void)ctx;
    // Both operands were evaluated before the opcode runs, so nothing is short-circuited. The
    // result is a boolean, not one of the operands; Or works the same way.
    Binary(in, true,
           [](KyvValue* a, KyvValue* b)
           {
               return Bool(IsInt(a) && IsInt(b) ? (IntOf(b) != 0 && IntOf(a) != 0)
                                                : (b->toFloat() != 0.0f && a->toFloat() != 0.0f));
           });
}

KYV_HANDLER(Or)
{
    (void)ctx;
    Binary(in, true,
           [](KyvValue* a, KyvValue* b)
           {
               return Bool(IsInt(a) && IsInt(b) ? (IntOf(b) != 0 || IntOf(a) != 0)
                                                : (b->toFloat() != 0.0f || a->toFloat() != 0.0f));
           });
}

KYV_HANDLER(Not)
{
    (void)ctx;
    // The version rule is off, so an undefined operand is converted by toBool and still gives a
    // boolean in version 7.
    Unary(in, false, [](KyvValue* a) { return Bool(!a->toBool()); });
}

KYV_HANDLER(ToInteger)
{
    (void)ctx;
    Unary(in, true, [](KyvValue* a) { return Int(a->toInteger()); });
}

KYV_HANDLER(Increment)
{
    (void)ctx;
    // A shortcut for integer counters; it gives the same result as the integer case of the general
    // path below.
    if (KyvValue* a = in.stackAt(0); IsInt(a)) [[likely]]
    {
        Replace(in, 1, Int(Wrap(u32(IntOf(a)) + 1u)));
        return;
    }
    Unary(in, true,
          [](KyvValue* a) { return IsInt(a) ? Int(Wrap(u32(IntOf(a)) + 1u)) : Flt(a->toFloat() + 1.0f); });
}

KYV_HANDLER(Decrement)
{
    (void)ctx;
    Unary(in, true,
          [](KyvValue* a) { return IsInt(a) ? Int(Wrap(u32(IntOf(a)) - 1u)) : Flt(a->toFloat() - 1.0f); });
}

KYV_HANDLER(BitAnd)
{
    (void)ctx;
    Binary(in, true, [](KyvValue* a, KyvValue* b) { return Int(b->toInteger() & a->toInteger()); });
}

KYV_HANDLER(BitOr)
{
    (void)ctx;
    Binary(in, true, [](KyvValue* a, KyvValue* b) { return Int(b->toInteger() | a->toInteger()); });
}

KYV_HANDLER(BitXor)
{
    (void)ctx;
    Binary(in, true, [](KyvValue* a, KyvValue* b) { return Int(b->toInteger() ^ a->toInteger()); });
}

KYV_HANDLER(BitLShift)
{
    (void)ctx;
    Binary(in, true,
           [](KyvValue* a, KyvValue* b)
           {
               // Six bits of the count are kept. Counts 32 to 63 give 0 and are kept from the C++
               // shift, which is undefined for them; 65 becomes 1.
               const u32 s = static_cast<u32>(a->toInteger()) & 0x3F;
               return Int(s < 32 ? Wrap(static_cast<u32>(b->toInteger()) << s) : 0);
           });
}

KYV_HANDLER(BitRShift)
{
    (void)ctx;
    Binary(in, true,
           [](KyvValue* a, KyvValue* b)
           {
               const u32 s = static_cast<u32>(a->toInteger()) & 0x3F;
               const s32 v = b->toInteger();
               // Arithmetic shift of the 32-bit value, spelled out for negatives.
               const u32 k = s < 32 ? s : 31;
               // Inverting a negative value lets zeros shift in, and inverting back turns them
               // into ones: -8 >> 1 goes 7, 3, -4. Counts of 32 to 63 act as 31 and leave 0 or -1.
               const u32 u = static_cast<u32>(v);
               const u32 r = v < 0 ? ~(~u >> k) : u >> k;
               return Int(Wrap(r));
           });
}

// The second generation --------------------------------------------------------

KYV_HANDLER(Add2)
{
    (void)ctx;
    KyvValue* a = in.stackAt(0);
    KyvValue* b = in.stackAt(1);
    if (IsInt(a) && IsInt(b)) [[likely]]
    {
        Replace(in, 2, Int(Wrap(u32(IntOf(b)) + u32(IntOf(a)))));
        return;
    }
    // Text is tested before the version rule, so joining a string with undefined still gives a
    // string in version 7.
    if (a->isString() || b->isString())
    {
        JxStringC bb, ab;
        // A copy is extended, so the left operand's own string stays unchanged. The left text
        // comes first. If the append fails, the run is aborted with both operands still in place.
        JxStringC text = KyvTextOf(b, bb);
        if (!(text += KyvTextOf(a, ab)))
        {
            in.Abort(KyvAbort_Memory, nullptr);
            return;
        }
        Replace(in, 2, KyvString::Create(text));
        return;
    }
    Binary(in, true,
           [](KyvValue* x, KyvValue* y)
           {
               // Here x is the top value and y the one below. An integer beside a boolean stays an
               // integer sum, while two booleans add as floats.
               if ((IsInt(x) || IsInt(y)) && !IsFloat(x) && !IsFloat(y))
                   return Int(Wrap(u32(y->toInteger()) + u32(x->toInteger())));
               return Flt(y->toFloat() + x->toFloat());
           });
}

KYV_HANDLER(LessThan2)
{
    (void)ctx;
    KyvValue* a0 = in.stackAt(0);
    KyvValue* b0 = in.stackAt(1);
    if (IsInt(a0) && IsInt(b0)) [[likely]]
    {
        Replace(in, 2, Bool(IntOf(b0) < IntOf(a0)));
        return;
    }
    Binary(in, true,
           [](KyvValue* a, KyvValue* b) -> KyvValue*
           {
               // Two strings are ordered as text and not as numbers, so "10" is less than "9".
               if (a->isString() && b->isString())
               {
                   JxStringC ab, bb;
                   return Bool(Compare(KyvTextOf(b, bb), KyvTextOf(a, ab)) < 0);
               }
               // An operand that does not read as a number gives undefined, not false. Because
               // _isNaN counts booleans as such, comparing with one also ends here.
               if (_isNaN(a) || _isNaN(b))
                   return gpUndefinedValue;
               if (IsFloat(a) || IsFloat(b))
                   return Bool(b->toFloat() < a->toFloat());
               return Bool(b->toInteger() < a->toInteger());
           });
}

KYV_HANDLER(Greater)
{
    (void)ctx;
    Binary(in, true,
           [](KyvValue* a, KyvValue* b) -> KyvValue*
           {
               if (a->isString() && b->isString())
               {
                   JxStringC ab, bb;
                   return Bool(Compare(KyvTextOf(b, bb), KyvTextOf(a, ab)) > 0);
               }
               // Greater makes no not-a-number test, so where LessThan2 answers undefined for
               // unreadable text, this compares the converted values and answers a boolean.
               if (!IsFloat(a) && !IsFloat(b))
                   return Bool(b->toInteger() > a->toInteger());
               return Bool(b->toFloat() > a->toFloat());
           });
}

namespace
{
// The order of the tests carries the rules: undefined values first, then kinds that cannot be
// converted to each other, same-kind pairs, numbers against convertible values, booleans, and text
// last.
bool LooseEquals(KyvValue* a, KyvValue* b)
{
    const bool ua = Undef(a), ub = Undef(b);
    if (V7() && (ua || ub))
        return ua && ub;
    if ((!IsPrimitive(a) || !IsPrimitive(b)) && a->GetKind() != b->GetKind())
        return ua && ub;
    if (ua)
        return true;
    if (IsInt(a) && IsInt(b))
        return IntOf(a) == IntOf(b);
    // Two floats must match exactly, whereas an integer against a float goes through Near below:
    // 1.0 and 1.0005 differ, but the integer 1 equals 1.0005.
    if (IsFloat(a) && IsFloat(b))
        return static_cast<const KyvFloat*>(a)->mfValue == static_cast<const KyvFloat*>(b)->mfValue;
    if (a->isString() && b->isString())
    {
        JxStringC ab, bb;
        return Compare(KyvTextOf(a, ab), KyvTextOf(b, bb)) == 0;
    }
    if ((IsNumeric(a) && !_isNaN(b)) || (IsNumeric(b) && !_isNaN(a)))
    {
        // The integer side picks the comparison by the other side's form: 1 against "1.0" uses
        // floats with tolerance, 1 against "1" uses integers.
        if (IsInt(a))
            return FloatLike(b) ? Near(static_cast<float>(IntOf(a)), b->toFloat())
                                : IntOf(a) == b->toInteger();
        if (IsInt(b))
            return FloatLike(a) ? Near(static_cast<float>(IntOf(b)), a->toFloat())
                                : IntOf(b) == a->toInteger();
        return Near(a->toFloat(), b->toFloat());
    }
    const bool boolB = b->GetKind() == KyvVFT_Boolean;
    if (!a->isString() || boolB)
    {
        const bool boolA = a->GetKind() == KyvVFT_Boolean;
        // A number against a boolean arrives here, as _isNaN keeps it out of the numeric branch,
        // and is compared by integer value. A boolean against a string falls to the identity test
        // and is unequal.
        if ((boolA && !b->isString()) || (boolB && !a->isString()))
            return a->toInteger() == b->toInteger();
        return a == b;
    }
    // What is left is a string as a with a number as b that the string cannot convert to, so their
    // texts are compared.
    JxStringC ab, bb;
    return Compare(KyvTextOf(a, ab), KyvTextOf(b, bb)) == 0;
}

bool StrictEquals(KyvValue* a, KyvValue* b)
{
    const bool ua = Undef(a), ub = Undef(b);
    if (V7() && (ua || ub))
        return ua && ub;
    // Kinds must agree, except that an integer and a float may be compared. A string value and a
    // string object are therefore unequal whatever their text.
    if (!(IsNumeric(a) && IsNumeric(b)) && a->GetKind() != b->GetKind())
        return false;
    switch (a->GetKind())
    {
    case KyvVFT_StringValue:
    case KyvVFT_StringObject:
    {
        // quirk: strict equality of strings ignores case
        JxStringC ab, bb;
        return KyvTextOf(a, ab).EqualNoCase(KyvTextOf(b, bb));
    }
    case KyvVFT_Float:
        return Near(a->toFloat(), b->toFloat());
    case KyvVFT_Integer:
    case KyvVFT_Boolean:
        // An integer on the b side compares exactly. A float b, or a pair of booleans, goes
        // through Near.
        if (IsInt(b))
            return a->toInteger() == IntOf(b);
        return Near(a->toFloat(), b->toFloat());
    default:
        // Objects, clips and the remaining kinds are equal only when they are the same value in
        // memory.
        return a == b;
    }
}
} // namespace

KYV_HANDLER(Equals2)
{
    (void)ctx;
    // Binary is not used, because LooseEquals applies its own undefined rule and answers true or
    // false where Binary would answer undefined. StrictEquals below is called directly for the
    // same reason.
    Replace(in, 2, Bool(LooseEquals(in.stackAt(0), in.stackAt(1))));
}

KYV_HANDLER(StrictEquals)
{
    (void)ctx;
    Replace(in, 2, Bool(StrictEquals(in.stackAt(0), in.stackAt(1))));
}

KYV_HANDLER(StringEquals)
{
    (void)ctx;
    KyvValue* a = in.stackAt(0);
    KyvValue* b = in.stackAt(1);
    if (V7() && (!Defined(a) || !Defined(b)))
    {
        // From version 7, two undefined operands are equal, but a single one makes the answer
        // undefined instead of false.
        Replace(in, 2, !Defined(a) && !Defined(b) ? static_cast<KyvValue*>(Bool(true)) : gpUndefinedValue);
        return;
    }
    JxStringC ab, bb;
    Replace(in, 2, Bool(Compare(KyvTextOf(b, bb), KyvTextOf(a, ab)) == 0));
}

// Strings ----------------------------------------------------------------------

KYV_HANDLER(StringAdd)
{
    (void)ctx;
    JxStringC bb, ab;
    // Both operands are taken as text whatever their kind and without the version rule, so two
    // integers 1 and 2 join to "12".
    JxStringC text = KyvTextOf(in.stackAt(1), bb);
    if (!(text += KyvTextOf(in.stackAt(0), ab)))
    {
        in.Abort(KyvAbort_Memory, nullptr);
        return;
    }
    Replace(in, 2, KyvString::Create(text));
}

KYV_HANDLER(StringLength)
{
    (void)ctx;
    JxStringC buf;
    // This is the length Compare hands to memcmp, so it counts bytes: a character of two UTF-8
    // bytes counts as two.
    Replace(in, 1, Int(static_cast<s32>(KyvTextOf(in.stackAt(0), buf).GetLength())));
}

KYV_HANDLER(SubString)
{
    (void)ctx;
    // The operands from the top are count, start and text. Start is counted from 1, so 3 becomes
    // offset 2, and zero or less begins at the first character.
    const s32 count = in.stackAt(0)->toInteger();
    s32 start = in.stackAt(1)->toInteger();
    start = start > 0 ? start - 1 : 0;
    JxStringC buf;
    const JxStringC& text = KyvTextOf(in.stackAt(2), buf);
    JxStringC out;
    out.Validate();
    // A negative count takes the rest of the text, and a count of 0 leaves out as it is.
    if (count < 0)
        out = text.UTF8_Mid(start);
    else if (count > 0)
        out = text.UTF8_Mid(start, count);
    Replace(in, 3, KyvString::Create(out));
}

KYV_HANDLER(ToString)
{
    (void)ctx;
    KyvValue* a = in.stackAt(0);
    // A string keeps its place on the stack, which saves a copy and preserves its identity.
    if (a->isString())
        return;
    JxStringC text;
    if (!a->toString(text))
    {
        in.Abort(KyvAbort_Memory, nullptr);
        return;
    }
    Replace(in, 1, KyvString::Create(text));
}

KYV_HANDLER(ToNumber)
{
    (void)ctx;
    KyvValue* a = in.stackAt(0);
    if (IsNumeric(a))
        return;
    // Text that does not read as a number becomes undefined, and so does a boolean. Before version
    // 7 an undefined operand passes this test and is converted below.
    if (_isNaN(a) || (V7() && !Defined(a)))
    {
        Replace(in, 1, gpUndefinedValue);
        return;
    }
    JxStringC buf;
    // The dot decides the kind of the result: "1.5" becomes a float and "12" an integer. The
    // operand stays on the stack until Replace, so its text remains valid here.
    const bool dot = KyvTextOf(a, buf).Find('.') >= 0;
    Replace(in, 1, dot ? Flt(a->toFloat()) : Int(a->toInteger()));
}

KYV_HANDLER(TypeOf)
{
    (void)ctx;
    KyvValue* a = in.stackAt(0);
    const char* t = "";
    const u32 k = a->GetKind();
    // Definedness is tested first because a value of float kind may be undefined and must not be
    // named a number.
    if (!Defined(a))
        t = "undefined";
    else if (IsNumeric(a))
        t = "number";
    else if (k == KyvVFT_Boolean)
        t = "boolean";
    else if (a->isString())
        t = "string";
    else if (k == KyvVFT_Object || k == KyvVFT_Array)
        t = "object";
    else if (k == KyvVFT_CharacterInstHandle)
    {
        // A level holder is a defined value yet is named "undefined", in line with Undef in the
        // equality rules.
        const KyvCIH::Type type = static_cast<KyvCIH*>(a)->GetType();
        t = type == KyvCIH::kSprite || type == KyvCIH::kAnimation ? "movieclip"
            : type == KyvCIH::kLevelHolder                        ? "undefined"
                                                                  : "object";
    }
    else if (k == KyvVFT_CIHNone)
        t = "object";
    else if (k == KyvVFT_None)
        t = "null";
    else if (a->isScriptFunction() || a->isNativeFunction())
        t = "function";
    Replace(in, 1, KyvString::Create(t));
}
