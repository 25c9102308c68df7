// The script Array: native members, index names and the twelve methods.
//
// Growth stops at KyvHostLimits::kMaxArrayLength elements: a store, a length
// or a method that would pass it is refused and reported once. An array met
// again while its elements are converted to text (it holds itself, directly or
// through others) converts to the empty text. sort and sortOn sort a private
// copy of the elements (each held with a reference) with a merge sort of
// indices, which stays in bounds whatever a comparison answers; the result is
// written back only when the array still holds exactly the elements it held
// when the sort began.
#include "uiruntime/KyvArrayMethods.h"

#include <cstring>
#include <vector>

#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvScriptBudget.h"
#include "uiruntime/KyvSharedMethods.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

namespace
{

// Carries out the script Array's member lookups and method calls directly on the element slots. A
// lookup turns a name into a number and that number into a shared function object whose body
// stands in kBodies, so this enum, kBodies and the name table must keep one order. A body gets the
// array as pThis, reads its arguments from the interpreter stack through Arg, and answers
// undefined when pThis is no defined array. Bodies that grow an array check the limit and reserve
// room first, then move slots with Shift, which leaves mnLength to its caller.
enum ArrayMethod
{
    kConcat,
    kJoin,
    kPop,
    kPush,
    kShift,
    kUnshift,
    kReverse,
    kSort,
    kSplice,
    kSlice,
    kSortOn,
    kNumMethods
};

// One slot for each method index, passed to KyvSharedMethod on request and given back together by
// CleanNativeFunctions.
KyvNativeFunction* sMethods[kNumMethods] = {};

KyvValue* Arg(int i)
{
    // Index 0 is the top of the stack, so a call's first argument is the one pushed last.
    return gKyvActionInterpreter.stackAt(i);
}

KyvArray* AsArray(KyvValue* v)
{
    // Null, a value of another kind and an undefined array all answer null, so one test is enough
    // before a caller touches mnLength or mpValues.
    return v && v->GetKind() == KyvVFT_Array && v->getIsDefined() ? v->c_array() : nullptr;
}

bool RefuseLength(s64 length)
{
    // Callers add lengths in s64, so a sum too large for s32 still compares correctly. True means
    // refused; exactly kMaxArrayLength elements are allowed.
    if (length <= KyvHostLimits::kMaxArrayLength)
        return false;
    KyvReportLimitOnce(KyvLimit_ArrayLength, "an array of %lld elements was refused (at most %d elements)",
                       static_cast<long long>(length), KyvHostLimits::kMaxArrayLength);
    return true;
}

// Moves elements [from, length) by delta places (room reserved by the caller);
// the slots left behind are cleared without releases (their values moved).
void Shift(KyvArray* a, s32 from, s32 delta)
{
    // mnLength must still be the length before the move. With length 5, from 2 and delta -1, three
    // slots move to 1..3 and slot 4 is cleared; with delta 2 they move to 4..6 and slots 2 and 3
    // are cleared.
    const s32 count = a->mnLength - from;
    if (count <= 0 || delta == 0)
        return;
    KyvScriptBudget::ChargeElements(static_cast<u64>(count));
    // Source and target can overlap, hence memmove. Reference counts stay as they are because each
    // pointer just changes its place.
    std::memmove(a->mpValues + from + delta, a->mpValues + from,
                 static_cast<std::size_t>(count) * sizeof(KyvValue*));
    if (delta > 0)
        std::memset(a->mpValues + from, 0, static_cast<std::size_t>(delta) * sizeof(KyvValue*));
    else
        std::memset(a->mpValues + a->mnLength + delta, 0,
                    static_cast<std::size_t>(-delta) * sizeof(KyvValue*));
}

// Takes element i out without releasing it (the caller owns the reference).
KyvValue* Take(KyvArray* a, s32 i)
{
    KyvValue* v = a->mpValues[i];
    // The emptied slot keeps the array from naming a value whose reference now belongs to the
    // caller, who must pass it to Release or GiveUp.
    a->mpValues[i] = nullptr;
    return v ? v : gpUndefinedValue;
}

// Gives up the array's reference on an element it answers: a last reference
// becomes a queued release, so the value lives until the caller holds it.
void GiveUp(KyvValue* v)
{
    // A value that someone else holds too just loses the array's reference, say from 2 to 1. With
    // a count of 1 a plain Release would end the value that Pop or ShiftMethod is about to answer.
    if (v->IsMaxRefCountHit() || v->getRefCount() != 1 || v->IsReleaseAtEnd())
    {
        v->Release();
        return;
    }
    v->setRefCount(0);
    v->QueueAtConstruction();
}

// The arrays whose texts are being made, innermost last.
constexpr int kMaxTextDepth = 32;
// A stack kept by KyvArrayAppendText: the first snInText entries are the arrays now being
// converted. They are borrowed pointers without references.
const KyvArray* sInText[kMaxTextDepth];
int snInText = 0;

KyvValue* NewInteger(s32 n)
{
    return KyvInteger::Create(n);
}

// Merge sort of indices 0..n-1 by less-or-equal of cmp (any answers: every
// index stays in range and every index appears once). Each pass costs the
// running script n units and cost more; a pass it cannot pay stops the sort.
template <class Cmp> void MergeSort(std::vector<s32>& order, Cmp&& cmp, u64 cost)
{
    const s32 n = static_cast<s32>(order.size());
    std::vector<s32> tmp(order.size());
    // Runs of width elements are merged in pairs and the width doubles. Five elements take passes
    // of width 1, 2 and 4; a last run without a partner gets mid equal to hi and is copied as it
    // stands.
    for (s32 width = 1; width < n; width *= 2)
    {
        // Returning between passes leaves order a complete permutation, since tmp is swapped in
        // after a whole pass.
        if (!KyvScriptBudget::ChargeElements(static_cast<u64>(n) + cost))
            return;
        for (s32 lo = 0; lo < n; lo += 2 * width)
        {
            const s32 mid = lo + width < n ? lo + width : n;
            const s32 hi = lo + 2 * width < n ? lo + 2 * width : n;
            s32 i = lo, j = mid, k = lo;
            // On a tie the left element goes first, so equal elements keep their order and a
            // comparison that answers 0 every time changes nothing.
            while (i < mid && j < hi)
                tmp[k++] = cmp(order[i], order[j]) <= 0 ? order[i++] : order[j++];
            while (i < mid)
                tmp[k++] = order[i++];
            while (j < hi)
                tmp[k++] = order[j++];
        }
        order.swap(tmp);
        if (gKyvActionInterpreter.Stopped())
            return;
    }
}

// Sorts a by cmp over a private copy; writes back when a did not change.
template <class Cmp> void SortArray(KyvArray* a, Cmp&& cmp, std::vector<KyvValue*>& elems, u64 cost = 0)
{
    const s32 n = a->mnLength;
    elems.resize(static_cast<std::size_t>(n));
    // slots keeps the raw pointers, nulls included, for the check and the write-back; elems holds
    // what GetAt answers for them, which the comparisons use.
    std::vector<KyvValue*> slots(static_cast<std::size_t>(n));
    for (s32 i = 0; i < n; ++i)
    {
        slots[i] = a->mpValues[i];
        elems[i] = a->GetAt(i);
        elems[i]->AddRef();
    }
    // A comparison can run script that drops the last other reference to the array, so the sort
    // holds one of its own until the end.
    a->AddRef();
    std::vector<s32> order(static_cast<std::size_t>(n));
    for (s32 i = 0; i < n; ++i)
        order[i] = i;
    MergeSort(order, cmp, cost);
    // The elements are compared by pointer, slot by slot. A script that pushed, removed or
    // replaced something during the sort keeps its own result, and a stopped script leaves the
    // array as it was.
    bool same = a->mnLength == n && !gKyvActionInterpreter.Stopped();
    for (s32 i = 0; same && i < n; ++i)
        same = a->mpValues[i] == slots[i];
    // The same pointers return in another order, so no reference count changes.
    if (same)
        for (s32 i = 0; i < n; ++i)
            a->mpValues[i] = slots[order[i]];
    for (KyvValue* v : elems)
        v->Release();
    a->Release();
}

int CompareTexts(const std::vector<JxStringC>& texts, s32 x, s32 y)
{
    // Texts compare byte by byte, so numbers do not sort by size: 10, 9, 1 becomes 1, 10, 9.
    return std::strcmp(texts[x].c_str(), texts[y].c_str());
}

// A script comparison: the second element pushed first; the answer's integer.
int CompareByFunction(KyvValue* fn, KyvValue* x, KyvValue* y)
{
    KyvActionInterpreter& in = gKyvActionInterpreter;
    // Once the script has stopped, the rest of a merge pass goes through here without running
    // anything.
    if (in.Stopped())
        return 0;
    KyvValue* context = gpUndefinedValue;
    // A script function runs with its own mpCIH as context; a native function, or a script
    // function without one, gets undefined.
    if (fn->isScriptFunction())
        context = static_cast<KyvScriptFunctionBase*>(fn)->mpCIH;
    if (!context)
        context = gpUndefinedValue;
    const s32 saved = in.PrepareForExecution();
    const s32 depth = in.stack.Depth();
    int answer = 0;
    // y goes first so that x ends on top as the first argument. If a push fails the call is
    // skipped and the answer stays 0.
    if (in.stackPush(y) && in.stackPush(x))
    {
        in.callFunction(context, fn, 2, nullptr, nullptr, false);
        // The result is read while it is still on the stack, and just when the call left something
        // above the starting depth.
        if (!in.Stopped() && in.stack.Depth() > depth)
            answer = in.stackAt(0)->toInteger();
    }
    // Whatever the pushes or the call left is removed, so each comparison ends at the stack depth
    // it started from.
    if (in.stack.Depth() > depth)
        in.stack.Pop(in.stack.Depth() - depth);
    in.CleanupAfterExecution(saved);
    return answer;
}

bool IsCallable(const KyvValue* v)
{
    return v->isScriptFunction() || (v->GetKind() == KyvVFT_NativeFunction && v->getIsDefined());
}

// sortOn's view of an element pair: the field of two plain objects, or the
// element of two arrays at the field's number; 0 for any other pair.
int CompareOnField(const JxStringC& field, KyvValue* x, KyvValue* y)
{
    KyvValue* fx = nullptr;
    KyvValue* fy = nullptr;
    if (x->GetKind() == KyvVFT_Object && y->GetKind() == KyvVFT_Object && x->getIsDefined() &&
        y->getIsDefined())
    {
        // A field missing on either side leaves a null here and the pair counts as equal.
        fx = x->GetNativeHashVirtual()->Lookup(&field);
        fy = y->GetNativeHashVirtual()->Lookup(&field);
    }
    else if (AsArray(x) && AsArray(y))
    {
        const s32 i = KyvAtoi(field.c_str());
        fx = x->c_array()->GetAt(i);
        fy = y->c_array()->GetAt(i);
    }
    if (!fx || !fy)
        return 0;
    // Two buffers, because both texts are in use at once during the comparison.
    JxStringC bx, by;
    const JxStringC* tx = fx->Get_ToString(bx);
    const JxStringC* ty = fy->Get_ToString(by);
    // strcmp stops at the end of the shorter text at the latest, so that length bounds the charge.
    KyvScriptBudget::ChargeScan(tx->GetLength() < ty->GetLength() ? tx->GetLength() : ty->GetLength());
    return std::strcmp(tx->c_str(), ty->c_str());
}

KyvValue* Concat(KyvValue* pThis, int nParams)
{
    KyvArray* a = AsArray(pThis);
    if (!a)
        return gpUndefinedValue;
    // The total is counted before anything is built: an array argument adds its length, another
    // value adds 1. [1,2].concat(3,[4,5]) gives 2 + 1 + 2 = 5.
    s64 total = a->mnLength;
    for (int i = 0; i < nParams; ++i)
        total += AsArray(Arg(i)) ? Arg(i)->c_array()->mnLength : 1;
    if (RefuseLength(total))
        return gpUndefinedValue;
    KyvArray* r = KyvArray::Create();
    if (!r || !r->Reserve(static_cast<s32>(total)))
        return gpUndefinedValue;
    KyvScriptBudget::ChargeElements(static_cast<u64>(total));
    for (s32 i = 0; i < a->mnLength; ++i)
        r->Push(a->GetAt(i));
    for (int i = 0; i < nParams; ++i)
    {
        // Array arguments are opened one level deep; an array inside b is pushed as a single
        // element.
        if (KyvArray* b = AsArray(Arg(i)))
            for (s32 j = 0; j < b->mnLength; ++j)
                r->Push(b->GetAt(j));
        else
            r->Push(Arg(i));
    }
    return r;
}

KyvValue* Join(KyvValue* pThis, int nParams)
{
    KyvArray* a = AsArray(pThis);
    if (!a)
        return gpUndefinedValue;
    JxStringC sep(",");
    JxStringC buf;
    // Any first argument replaces the comma by its text, even an undefined one.
    if (nParams > 0)
        sep = *Arg(0)->Get_ToString(buf);
    JxStringC out;
    KyvArrayAppendText(a, out, sep);
    return KyvString::Create(out);
}

KyvValue* Pop(KyvValue* pThis, int)
{
    KyvArray* a = AsArray(pThis);
    if (!a || a->mnLength <= 0)
        return gpUndefinedValue;
    KyvValue* v = Take(a, a->mnLength - 1);
    // The array is shortened before the reference is given up, so it no longer counts the slot
    // when that happens.
    --a->mnLength;
    GiveUp(v);
    return v;
}

KyvValue* Push(KyvValue* pThis, int nParams)
{
    KyvArray* a = AsArray(pThis);
    if (!a)
        return gpUndefinedValue;
    // All arguments go in or none do. A refused push answers the unchanged length.
    if (!RefuseLength(static_cast<s64>(a->mnLength) + nParams) && a->Reserve(a->mnLength + nParams))
        for (int i = 0; i < nParams; ++i)
            a->Push(Arg(i));
    return NewInteger(a->mnLength);
}

KyvValue* ShiftMethod(KyvValue* pThis, int)
{
    KyvArray* a = AsArray(pThis);
    if (!a || a->mnLength <= 0)
        return gpUndefinedValue;
    KyvValue* v = Take(a, 0);
    // Shift works from the old length, so the decrement has to follow it: [7,8,9] moves 8 and 9
    // down, clears slot 2, then becomes length 2.
    Shift(a, 1, -1);
    --a->mnLength;
    GiveUp(v);
    return v;
}

KyvValue* Unshift(KyvValue* pThis, int nParams)
{
    KyvArray* a = AsArray(pThis);
    if (!a)
        return gpUndefinedValue;
    if (nParams > 0 && !RefuseLength(static_cast<s64>(a->mnLength) + nParams) &&
        a->Reserve(a->mnLength + nParams))
    {
        // The opened slots are cleared, so SetAt does not find pointers there that now belong to
        // the moved elements. unshift(1,2) on [3] gives [1,2,3].
        Shift(a, 0, nParams);
        a->mnLength += nParams;
        for (int i = 0; i < nParams; ++i)
            a->SetAt(i, Arg(i));
    }
    return NewInteger(a->mnLength);
}

KyvValue* Reverse(KyvValue* pThis, int)
{
    KyvArray* a = AsArray(pThis);
    if (!a)
        return gpUndefinedValue;
    KyvScriptBudget::ChargeElements(static_cast<u64>(a->mnLength));
    // The middle element of an odd length stays in place. The swap is made in the array itself,
    // and that same array is the answer.
    for (s32 i = 0; i < a->mnLength / 2; ++i)
    {
        KyvValue* t = a->mpValues[i];
        a->mpValues[i] = a->mpValues[a->mnLength - 1 - i];
        a->mpValues[a->mnLength - 1 - i] = t;
    }
    return a;
}

KyvValue* Sort(KyvValue* pThis, int nParams)
{
    KyvArray* a = AsArray(pThis);
    if (!a || a->mnLength < 2)
        return gpUndefinedValue;
    std::vector<KyvValue*> elems;
    if (nParams == 0)
    {
        // Each text is made once up front, and the comparisons then look it up by original index
        // instead of converting again.
        std::vector<JxStringC> texts(static_cast<std::size_t>(a->mnLength));
        u64 bytes = 0;
        for (s32 i = 0; i < a->mnLength && KyvScriptBudget::ChargeElements(1); ++i)
        {
            a->GetAt(i)->Append_ToString(texts[i]);
            bytes += texts[i].GetLength();
        }
        // A pass can read every text, so each one is charged for the total bytes as well as for
        // the elements.
        SortArray(
            a, [&](s32 x, s32 y) { return CompareTexts(texts, x, y); }, elems,
            bytes / KyvScriptBudget::kScannedBytesPerUnit);
        return gpUndefinedValue;
    }
    KyvValue* fn = Arg(0);
    if (!IsCallable(fn))
        return gpUndefinedValue; // every comparison answers 0: the order stays
    // Comparisons run script, so the function is held for the whole sort and does not depend on
    // other holders.
    fn->AddRef();
    SortArray(
        a, [&](s32 x, s32 y) { return CompareByFunction(fn, elems[x], elems[y]); }, elems);
    fn->Release();
    return gpUndefinedValue;
}

KyvValue* SortOn(KyvValue* pThis, int nParams)
{
    KyvArray* a = AsArray(pThis);
    if (!a || nParams == 0 || a->mnLength < 2)
        return gpUndefinedValue;
    JxStringC buf;
    const JxStringC field = *Arg(0)->Get_ToString(buf);
    std::vector<KyvValue*> elems;
    // No pass cost is given because CompareOnField charges for the text it scans. The field comes
    // from the first argument; later ones are not read.
    SortArray(
        a, [&](s32 x, s32 y) { return CompareOnField(field, elems[x], elems[y]); }, elems);
    return gpUndefinedValue;
}

KyvValue* Splice(KyvValue* pThis, int nParams)
{
    KyvArray* a = AsArray(pThis);
    if (!a || nParams == 0 || !Arg(0)->getIsDefined())
        return gpUndefinedValue;
    const s32 length = a->mnLength;
    s32 start = Arg(0)->toInteger();
    if (start < 0)
    {
        // A negative start counts from the end: with length 5, -2 becomes 3, while -9 becomes -4
        // and then 0.
        start = static_cast<s32>(static_cast<s64>(start) + length);
        if (start < 0)
            start = 0;
    }
    if (start > length)
        start = length;
    s32 count = length - start;
    if (nParams >= 2)
    {
        if (!Arg(1)->getIsDefined())
            return gpUndefinedValue;
        count = Arg(1)->toInteger();
        if (count > length - start)
            count = length - start;
    }
    // A negative count leaves the array alone and answers undefined, not an empty array.
    if (count < 0)
        return gpUndefinedValue;
    const s32 k = nParams > 2 ? nParams - 2 : 0;
    if (RefuseLength(static_cast<s64>(length) - count + k))
        return gpUndefinedValue;
    KyvArray* r = KyvArray::Create();
    // Room is reserved in both arrays before an element moves, so a failure here leaves the
    // script's array whole.
    if (!r || !r->Reserve(count) || !a->Reserve(length - count + k))
        return gpUndefinedValue;
    // For [a,b,c,d,e].splice(1,2,x), b and c go to r, d and e close up to slots 1 and 2 with
    // length 3, then move on to 2 and 3, and x fills slot 1.
    for (s32 i = 0; i < count; ++i)
    {
        KyvValue* v = Take(a, start + i);
        r->Push(v);
        // This drops the reference that Take handed over; r->Push has come first, so the value is
        // in r by then.
        v->Release();
    }
    Shift(a, start + count, -count);
    a->mnLength -= count;
    if (k > 0)
    {
        Shift(a, start, k);
        a->mnLength += k;
        for (s32 j = 0; j < k; ++j)
            a->SetAt(start + j, Arg(2 + j));
    }
    return r;
}

KyvValue* Slice(KyvValue* pThis, int nParams)
{
    KyvArray* a = AsArray(pThis);
    if (!a)
        return gpUndefinedValue;
    const s64 length = a->mnLength;
    s64 start = 0;
    s64 end = length;
    if (nParams > 0)
    {
        start = Arg(0)->toInteger();
        // Unlike Splice, a start still negative after adding the length is not raised to 0 but
        // refused below. With length 5, slice(1,-1) gives elements 1 to 3 and slice(-9) gives
        // undefined.
        if (start < 0)
            start += length;
    }
    if (nParams > 1)
    {
        end = Arg(1)->toInteger();
        if (end < 0)
            end += length;
        else if (end > length)
            end = length;
    }
    // A start equal to the end passes and gives an empty array.
    if (!(end >= start && start >= 0 && end >= 0))
        return gpUndefinedValue;
    KyvArray* r = KyvArray::Create();
    if (!r || !r->Reserve(static_cast<s32>(end - start)))
        return gpUndefinedValue;
    KyvScriptBudget::ChargeElements(static_cast<u64>(end - start));
    for (s64 i = start; i < end; ++i)
        r->Push(a->GetAt(static_cast<s32>(i)));
    return r;
}

// Indexed by ArrayMethod, so a new method must take the same place here as in the enum.
constexpr KyvNativeFunctionPtr kBodies[kNumMethods] = {Concat,  Join, Pop,    Push,  ShiftMethod, Unshift,
                                                       Reverse, Sort, Splice, Slice, SortOn};

// 1 "length", 2..12 the methods in kBodies order plus 13 "toString"; 0 none.
int ArrayMembersIndex(const JxStringC& name)
{
    static const char* const kNames[] = {"length", "concat",  "join",    "pop",  "push",
                                         "shift",  "unshift", "reverse", "sort", "splice",
                                         "slice",  "sortOn",  "toString"};
    // A method's number is its enum value plus 2, which objectMemberLookup takes off again.
    for (int i = 0; i < 13; ++i)
        if (name == kNames[i])
            return i + 1;
    return 0;
}

// A whole base-10 number after optional white space and sign.
bool WholeNumber(const char* s, s32& out)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    const char* digits = s;
    if (*digits == '+' || *digits == '-')
        ++digits;
    // At least one digit is required. " -12" is accepted, while "", "-", "1.5" and "12 " are not,
    // and out is written on success alone.
    if (*digits < '0' || *digits > '9')
        return false;
    const char* p = digits;
    while (*p >= '0' && *p <= '9')
        ++p;
    KyvScriptBudget::ChargeWalk(static_cast<u64>(p - s));
    if (*p)
        return false;
    out = KyvStrtol32(s, 10);
    return true;
}

} // namespace

KyvNativeFunction* KyvArrayMethod(int index)
{
    if (index < 0 || index >= kNumMethods)
        return nullptr;
    return KyvSharedMethod(sMethods[index], kBodies[index]);
}

KyvNativeFunctionPtr KyvArrayMethodBody(int index)
{
    return index >= 0 && index < kNumMethods ? kBodies[index] : nullptr;
}

int KyvArrayMethodCount()
{
    return kNumMethods;
}

KyvArray* KyvArrayFrom(int nElements, KyvValue** values)
{
    KyvArray* a = KyvArray::Create();
    if (!a || nElements <= 0)
        return a;
    // When the room cannot be reserved the caller gets an empty array, not null.
    if (!a->Reserve(nElements))
        return a;
    for (int i = 0; i < nElements; ++i)
        a->Push(values[i] ? values[i] : gpUndefinedValue);
    return a;
}

bool KyvArrayAppendText(const KyvArray* a, JxStringC& out, const JxStringC& separator)
{
    // Just arrays still being converted count as met again. A = [1,A,2] gives "1,,2", but an array
    // listed twice side by side is written both times.
    for (int i = 0; i < snInText; ++i)
        if (sInText[i] == a)
            return true; // met again: the empty text
    if (snInText >= kMaxTextDepth)
        return true;
    sInText[snInText++] = a;
    bool ok = true;
    // When the budget runs out the text ends early and the answer is still true; false comes from
    // a failed append.
    for (s32 i = 0; ok && i < a->GetLength() && KyvScriptBudget::ChargeElements(1); ++i)
    {
        if (i > 0)
            ok = out += separator;
        // A null slot adds no text but keeps its separator.
        if (ok && a->mpValues[i])
            ok = a->mpValues[i]->Append_ToString(out);
    }
    // Everything after the push leads here, so the stack is balanced even when an append fails.
    --snInText;
    return ok;
}

KyvValue* KyvArray::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (!pName)
        return nullptr;
    if (pThis)
    {
        const int code = ArrayMembersIndex(*pName);
        if (code == 1)
            return NewInteger(mnLength);
        // toString is the join method itself, so without an argument it separates by commas.
        if (code == 13)
            return KyvArrayMethod(kJoin);
        if (code >= 2)
            return KyvArrayMethod(code - 2);
        s32 index = 0;
        if (!pName->IsEmpty() && WholeNumber(pName->c_str(), index))
        {
            // The element comes from the receiver pThis; a receiver that is no array gets
            // undefined.
            KyvArray* a = AsArray(pThis);
            return a ? a->GetAt(index) : gpUndefinedValue;
        }
    }
    return KyvObject::objectMemberLookup(pThis, pName);
}

int KyvArray::objectMemberSet(KyvValue*, const JxStringC* pName, KyvValue* pValue)
{
    if (!pName)
        return 0;
    const s32 index = KyvAtoi(pName->c_str());
    // A name that is no number gives index 0 as well, so the first character tells "0" from
    // "name". Answering 0 leaves the member unhandled.
    if (index == 0 && pName->c_str()[0] != '0')
        return 0;
    // A negative index stores nothing but still answers 1, as handled.
    if (index >= 0)
        SetAt(index, pValue ? pValue : gpUndefinedValue);
    return 1;
}

void KyvArray::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(sMethods, kNumMethods);
}
