/*
 * Turns a movie's filter records into script objects, copies arrays of such objects, and switches
 * the array fields of gradient records between image offsets and addresses. CreateFilterObject
 * reads the kind from the record's first word, finds the matching class through the scope and has
 * PutMembers set the members that kind carries. Records are big-endian and read through Record,
 * which checks the range of each read. Resolve must have run on a gradient record before its
 * colours can be read, since they are fetched by address. Objects and arrays are held with a
 * reference while they are filled, then unheld for their next holder.
 */
#include "uiruntime/KyvObject/KyvFilter.h"

#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/KyvObjectCreation.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

using namespace KyvLayout;

namespace
{

// Bits of a record's flags word.
constexpr u16 kInner = 1u << 7, kKnockout = 1u << 6, kCompositeSource = 1u << 5, kOnTop = 1u << 4;

// A record in console memory; reads outside it answer 0.
struct Record
{
    // An address in console memory, not a host pointer; it is translated at each read.
    u32 address;

    u32 W(u32 offset) const
    {
        return OSIsConsoleRange(address + offset, 4)
                   ? Bytes::LoadBE32(static_cast<const u8*>(OSConsoleToHost(address + offset)))
                   : 0;
    }
    u16 H(u32 offset) const
    {
        return OSIsConsoleRange(address + offset, 2)
                   ? Bytes::LoadBE16(static_cast<const u8*>(OSConsoleToHost(address + offset)))
                   : 0;
    }
    float F(u32 offset) const
    {
        // The word is put into host byte order first, then its bits are copied into the float,
        // which avoids reading an integer through a float pointer.
        const u32 bits = W(offset);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

void Put(KyvObject* o, const char* name, KyvValue* v)
{
    KyvSetMember(o, name, v);
}

void PutBool(KyvObject* o, const char* name, bool b)
{
    Put(o, name, KyvBoolean::Create(b));
}

void PutFixed16(KyvObject* o, const char* name, u32 v)
{
    Put(o, name, KyvNewFloat(KyvFilterHelper::Fixed16ToFloat(v)));
}

void PutColour(KyvObject* o, const char* colour, const char* alpha, u32 argb)
{
    Put(o, colour, KyvNewInt(KyvFilterHelper::ColourOf(argb)));
    Put(o, alpha, KyvNewFloat(KyvFilterHelper::AlphaOf(argb)));
}

// "type" of the bevel kinds: inner wins over on-top.
const char* BevelType(u16 flags)
{
    return (flags & kInner) ? "inner" : (flags & kOnTop) ? "full" : "outer";
}

// The members bevel and the gradient kinds share, from the blur fields at at.
void PutBevelCommon(KyvObject* o, const Record& r, u32 at)
{
    // From at on: blurX, blurY, angle and distance as 16.16 words, strength as an 8.8 half-word at
    // +16 and flags at +18. Bevel passes 12, after its two colour words; the gradient kinds pass
    // 16.
    PutFixed16(o, "blurX", r.W(at));
    PutFixed16(o, "blurY", r.W(at + 4));
    Put(o, "angle", KyvNewFloat(KyvFilterHelper::Fixed16AngleToDegrees(r.W(at + 8))));
    PutFixed16(o, "distance", r.W(at + 12));
    Put(o, "strength", KyvNewFloat(KyvFilterHelper::Fixed8ToFloat(r.H(at + 16))));
    const u16 flags = r.H(at + 18);
    PutBool(o, "knockout", (flags & kKnockout) != 0);
    // Four bits only, because bit 4 is the on-top flag in these kinds.
    Put(o, "quality", KyvNewInt(flags & 0x0F));
    Put(o, "type", KyvString::Create(BevelType(flags)));
}

// "colors" and "alphas" of a gradient record: the colour words its count
// names, read only when the whole array lies in console memory (a record the
// validator accepted; a null array reads as empty).
void PutGradient(KyvObject* o, const Record& r)
{
    // New values wait for a holder only until the deferred list drains: the
    // arrays are held while they are filled.
    KyvArray* colours = KyvArray::Create();
    KyvArray* alphas = KyvArray::Create();
    // Neither array has been held yet, so there is no reference to give back on this path.
    if (!colours || !alphas)
        return;
    colours->AddRef();
    alphas->AddRef();
    const u32 count = r.W(kGradientCount);
    const u32 at = r.W(kGradientColours);
    // Computed in 64 bits: a count of 0x40000001 would wrap to 4 bytes in 32 and pass the range
    // check, whereas here it exceeds the limit and the arrays stay empty.
    const u64 bytes = u64{count} * 4;
    if (at && bytes <= 0xFFFFFFFFu && OSIsConsoleRange(at, static_cast<u32>(bytes)))
    {
        const Record words{at};
        for (u32 i = 0; i < count; ++i)
        {
            const u32 argb = words.W(4 * i);
            // A failed push ends the filling, and the entries gathered so far are still set on the
            // object.
            if (!colours->Push(KyvNewInt(KyvFilterHelper::ColourOf(argb))) ||
                !alphas->Push(KyvNewFloat(KyvFilterHelper::AlphaOf(argb))))
                break;
        }
    }
    Put(o, "colors", colours);
    Put(o, "alphas", alphas);
    // Comes after both Puts, so the arrays stay held until the object has had its chance to take
    // them.
    KyvUnhold(colours);
    KyvUnhold(alphas);
}

void PutMembers(KyvObject* o, const Record& r, u32 kind)
{
    switch (kind)
    {
    case kDropShadow:
    case kGlow:
    {
        // Glow shares the drop shadow layout but has no angle and distance words, so its strength
        // and flags sit 8 bytes earlier, at 16 and 18.
        const bool shadow = kind == kDropShadow;
        const u32 argb = r.W(4);
        Put(o, "alpha", KyvNewFloat(KyvFilterHelper::AlphaOf(argb)));
        Put(o, "color", KyvNewInt(KyvFilterHelper::ColourOf(argb)));
        PutFixed16(o, "blurX", r.W(8));
        PutFixed16(o, "blurY", r.W(12));
        if (shadow)
        {
            Put(o, "angle", KyvNewFloat(KyvFilterHelper::Fixed16AngleToDegrees(r.W(16))));
            PutFixed16(o, "distance", r.W(20));
        }
        Put(o, "strength", KyvNewFloat(KyvFilterHelper::Fixed8ToFloat(r.H(shadow ? 24 : 16))));
        const u16 flags = r.H(shadow ? 26 : 18);
        PutBool(o, "inner", (flags & kInner) != 0);
        PutBool(o, "knockout", (flags & kKnockout) != 0);
        // The member is the inverse of the bit: a record that composites the source does not hide
        // the object.
        PutBool(o, "hideObject", (flags & kCompositeSource) == 0);
        // Bit 4 belongs to the quality in these two kinds, hence five bits where the bevel kinds
        // take four.
        Put(o, "quality", KyvNewInt(flags & 0x1F));
        break;
    }
    case kBlur:
        PutFixed16(o, "blurX", r.W(4));
        PutFixed16(o, "blurY", r.W(8));
        // Blur keeps its quality in bits 3 to 7: 0x18 answers 3.
        Put(o, "quality", KyvNewInt((r.H(12) >> 3) & 0x1F));
        break;
    case kBevel:
        PutColour(o, "highlightColor", "highlightAlpha", r.W(4));
        PutColour(o, "shadowColor", "shadowAlpha", r.W(8));
        PutBevelCommon(o, r, 12);
        break;
    case kGradientGlow:
    case kGradientBevel:
        PutBevelCommon(o, r, 16);
        PutGradient(o, r);
        break;
    case kColourMatrix:
        if (KyvArray* m = KyvArray::Create())
        {
            m->AddRef();
            // Twenty floats follow the kind word, the first at offset 4 and the last at 80.
            for (u32 i = 0; i < 20; ++i)
                if (!m->Push(KyvNewFloat(r.F(4 + 4 * i))))
                    break;
            Put(o, "matrix", m);
            KyvUnhold(m);
        }
        break;
    default: // convolution: the kind only
        break;
    }
}

bool IsCallable(const KyvValue* v)
{
    return v && v->getIsDefined() && (v->isScriptFunction() || v->GetKind() == KyvVFT_NativeFunction);
}

// Appends element.clone()'s answer to copy, or the element itself when it
// has no such method.
bool PushCloneOf(KyvArray* copy, KyvValue* element)
{
    const JxStringC kClone("clone");
    // clone is looked up only on an element that has a native hash; other values go into the copy
    // as they are.
    KyvValue* fn = element && element->GetNativeHashVirtual()
                       ? getVariable(element, nullptr, &kClone, 1, 0, 1)
                       : nullptr;
    if (!IsCallable(fn))
        return copy->Push(element ? element : gpUndefinedValue);
    KyvActionInterpreter& in = gKyvActionInterpreter;
    KyvActionInterpreter::Entry e;
    in.BeginEntry(e, nullptr);
    in.callFunction(element, fn, 0, nullptr, nullptr, false);
    // The answer is taken from the stack before EndEntry closes the entry. If the interpreter
    // stopped, or the call left nothing above the entry's base, undefined takes the element's
    // place and the copy keeps its positions.
    const bool ok =
        copy->Push(!in.Stopped() && in.stack.Depth() > e.nStackBase ? in.stackAt(0) : gpUndefinedValue);
    in.EndEntry(e);
    return ok;
}

void MoveOffset(std::span<u8> image, u32 field, u32 base, bool resolve)
{
    u32 v = 0;
    // Zero marks a missing array and stays zero in both directions. With base 0x1000, offset 0x200
    // resolves to 0x1200 and goes back to 0x200. be32 has also checked the field's bounds by the
    // time the store runs.
    if (!Bytes::be32(image, field, v) || v == 0)
        return;
    Bytes::StoreBE32(image.data() + field, resolve ? v + base : v - base);
}

void Move(std::span<u8> image, u32 filter, u32 base, bool resolve)
{
    u32 kind = 0;
    // Just the two gradient kinds hold offsets that need moving. The kind word itself is left
    // unchanged, so the test picks the same records on the way back.
    if (filter == 0 || !Bytes::be32(image, filter, kind) || (kind != kGradientGlow && kind != kGradientBevel))
        return;
    MoveOffset(image, filter + kGradientColours, base, resolve);
    MoveOffset(image, filter + kGradientRatios, base, resolve);
}

} // namespace

namespace KyvFilterHelper
{

// The high half is a signed whole part and the fraction is added to it, also below zero:
// 0xFFFF8000 is -1 plus about 0.5, so about -0.5.
float Fixed16ToFloat(u32 v)
{
    // quirk: the fraction is over 65535, so 0x8000 is a little more than a half
    return static_cast<float>(static_cast<s16>(v >> 16)) + static_cast<float>(v & 0xFFFFu) / 65535.0f;
}

// The same form in 8.8: 0x0180 gives 1 + 128 / 255, about 1.502.
float Fixed8ToFloat(u16 v)
{
    // quirk: the fraction is over 255
    return static_cast<float>(static_cast<s8>(v >> 8)) + static_cast<float>(v & 0xFFu) / 255.0f;
}

// The record holds radians: 0x00010000 answers about 57.3.
float Fixed16AngleToDegrees(u32 v)
{
    // quirk: pi is taken as 3.1415927
    return Fixed16ToFloat(v) * 180.0f / 3.1415927f;
}

float AlphaOf(u32 argb)
{
    // The top byte scaled to 0 to 1: 0xFF gives 1 and 0x80 about 0.502.
    return static_cast<float>(argb >> 24) / 255.0f;
}

s32 ColourOf(u32 argb)
{
    return static_cast<s32>(argb & 0xFFFFFFu);
}

StringCode GetFilterClassStringCode(u32 id)
{
    // Indexed by the kind number in the record, so the order is fixed by the movie format. SC_LAST
    // marks an unknown kind, which CreateFilterObject refuses.
    static constexpr StringCode kCodes[kFilterKinds] = {
        SC_DropShadowFilterClass,  SC_BlurFilterClass,         SC_GlowFilterClass,
        SC_BevelFilterClass,       SC_GradientGlowFilterClass, SC_ConvolutionFilterClass,
        SC_ColorMatrixFilterClass, SC_GradientBevelFilterClass};
    return id < kFilterKinds ? kCodes[id] : SC_LAST;
}

} // namespace KyvFilterHelper

// Resolve and Unresolve must alternate on a record: nothing in it tells an offset from an address,
// so a second Resolve would add base again.
void KyvFilter::Resolve(std::span<u8> image, u32 filter, u32 base)
{
    Move(image, filter, base, true);
}

void KyvFilter::Unresolve(std::span<u8> image, u32 filter, u32 base)
{
    Move(image, filter, base, false);
}

KyvValue* KyvFilter::CreateFilterObject(u32 filter, KyvValue* scope)
{
    const Record r{filter};
    // Needed before the kind is read: Record answers 0 outside console memory, and 0 is the drop
    // shadow's number, so an unreadable record would become a drop shadow object.
    if (!OSIsConsoleRange(filter, 4))
        return nullptr;
    const u32 kind = r.W(0);
    const StringCode code = KyvFilterHelper::GetFilterClassStringCode(kind);
    if (code == SC_LAST || !scope)
        return nullptr;
    KyvValue* ctor = getVariable(scope, nullptr, &StringPool::GetString(code), 1, 1, 0);
    if (!ctor || !ctor->getIsDefined() || !ctor->CanCreateScriptObject())
        return nullptr;
    // The constructor itself is not called. The object gets the class's prototype, and its members
    // come from the record.
    KyvValue* proto = KyvConstructorPrototype(ctor);
    KyvObject* o = proto ? KyvObject::Create() : nullptr;
    if (!o)
        return nullptr;
    // Held while its members are made (see PutGradient).
    o->AddRef();
    o->SetHasClass(1);
    o->Set__Proto__(proto);
    o->SetIsInMainInst(true);
    Put(o, "filterType", KyvNewInt(static_cast<s32>(kind)));
    PutMembers(o, r, kind);
    o->SetIsInMainInst(false);
    // Drops the hold without giving the object up, since it is returned with no holder yet.
    KyvUnhold(o);
    return o;
}

// A null source answers an empty array, and a failed push a copy cut short at that element.
KyvArray* KyvFilter::CloneArray(const KyvArray* source)
{
    KyvArray* copy = KyvArray::Create();
    if (!copy || !source)
        return copy;
    // The clone methods run scripts: both arrays are held meanwhile, and the
    // copy goes back to waiting for its first holder.
    KyvArray* held = const_cast<KyvArray*>(source);
    held->AddRef();
    copy->AddRef();
    // The length is read again on each turn, because a clone method may change the source array
    // while the loop runs.
    for (s32 i = 0; i < held->GetLength(); ++i)
        if (!PushCloneOf(copy, held->GetAt(i)))
            break;
    held->Release();
    KyvUnhold(copy);
    return copy;
}
