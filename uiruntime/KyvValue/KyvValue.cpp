/*
 * Keeps the header word of a script value (kind, count, state bits) and decides when the value
 * dies. A value of most kinds is queued on the deferred vector when constructed with a count of
 * zero, holders then raise and lower the count, and a drain deletes the queued values still at
 * zero. The deferred bit ties the two classes together: it marks a value as sitting in the vector,
 * so Release does not queue it twice. The rest is default behaviour for kinds without members,
 * kind tests, and the pool-backed allocation of values and of the vector itself.
 */
#include "uiruntime/KyvValue/KyvValue.h"

#include <cstring>

#include "foundation/core/Trace.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

// While true, a collected value whose count falls to zero stays in memory, neither deleted nor
// queued. Non-collected values are not affected.
bool KyvValue::sbSuspendRefcountDeletions = false;
KyvReferenceRegistrationCb KyvValue::sReferenceRegistrationCb = nullptr;
// While this is null, new values are not queued and Release deletes at zero instead of deferring.
KyvValueVector* gpValuesToRelease = nullptr;

namespace
{
// The kinds excluded here start at count zero without a queue entry, so no drain looks at them
// until a Release takes them from one to zero. Byte-code blocks are not excluded and are queued
// like other values.
bool IsQueuedKind(u32 kind)
{
    return kind != KyvVFT_NativeFunction && kind != KyvVFT_Prototype && kind != KyvVFT_Extension &&
           kind != KyvVFT_ScriptFunction1 && kind != KyvVFT_ScriptFunction2;
}
} // namespace

KyvValue::KyvValue(KyvVirtualFunctionTable_Indices kind)
    : mnValueData(kDefinedBit | kDelayedDeletionBit | (kind & kKindMask))
{
    if (IsQueuedKind(kind))
        QueueAtConstruction();
}

// Leaves the delayed-deletion bit clear, so Release deletes such a value the moment its count
// reaches zero.
KyvValue::KyvValue(KyvVirtualFunctionTable_Indices kind, CIH_ONLY_t)
    : mnValueData(kDefinedBit | (kind & kKindMask))
{
}

// Skips only the queueing at birth. The delayed-deletion bit is set, so a later fall to zero still
// goes through the vector.
KyvValue::KyvValue(KyvVirtualFunctionTable_Indices kind, NOT_QUEUED_t)
    : mnValueData(kDefinedBit | kDelayedDeletionBit | (kind & kKindMask))
{
}

KyvValue::~KyvValue() = default;

// Does not test the deferred bit, so the value must not be queued already; a second entry would
// outlive the value once the first is drained.
void KyvValue::QueueAtConstruction()
{
    if (!gpValuesToRelease)
        return;
    if (gpValuesToRelease->IsVectorFull() && !gpValuesToRelease->Grow())
        return; // not queued: a collection reclaims it if it is collected
    // The bit goes on before the push because PushValue clears it again when it has to refuse the
    // value.
    SetReleaseAtEnd();
    gpValuesToRelease->PushValue(this);
}

// Saturates instead of wrapping into the neighbouring bits. A count of 4095 is stored normally;
// asking for 4096 stores 4095 and sets the hit bit, after which Release no longer lowers the
// count.
void KyvValue::setRefCount(unsigned long n)
{
    if (n > kMaxRefCount)
    {
        mnValueData |= kMaxRefCountHitBit;
        n = kMaxRefCount;
    }
    mnValueData = (mnValueData & ~kRefMask) | (static_cast<u32>(n) << kRefShift);
}

u32 KyvValue::IncrementKyvValue()
{
    const u32 n = getRefCount() + 1;
    setRefCount(n);
    // Read back rather than returning n, because saturation may have stored less than n.
    return getRefCount();
}

u32 KyvValue::AddRef()
{
    return IncrementKyvValue();
}

// Lowers the count and, on reaching zero, picks one of four outcomes: leave the value alone,
// delete it now, rely on its existing queue entry, or queue it. The order of the tests matters, as
// the suspension must win over every path that deletes.
void KyvValue::Release()
{
    if (IsMaxRefCountHit())
        return; // quirk: a saturated value is immortal
    const u32 n = getRefCount();
    if (n == 0)
        return; // an unbalanced release: never free twice
    setRefCount(n - 1);
    if (n - 1 != 0)
        return;
    if (sbSuspendRefcountDeletions && IsGarbageCollected())
        return;
    if (!GetAllowDelayedDeletion())
    {
        ForceDelete();
        return;
    }
    // Already in the vector, so the next drain will see the zero count.
    if (IsReleaseAtEnd())
        return;
    // Unlike construction, a full vector is not grown here; the value is deleted at once.
    if (!gpValuesToRelease || gpValuesToRelease->IsVectorFull())
    {
        ForceDelete();
        return;
    }
    SetReleaseAtEnd();
    gpValuesToRelease->PushValue(this);
}

// A name given by the prototype wins over the kind's name. The result can be null, as for kind 0.
const char* KyvValue::GetClassName() const
{
    if (KyvNativeHash* table = GetNativeHashVirtual())
        if (KyvValue* proto = table->mpPrototype)
            if (const char* name = proto->GetClassName())
                return name;
    return KyvKindName(GetKind());
}

// Writes to the prototype, not to this value, so other values sharing the prototype are affected
// too. Without a member table or prototype the name is dropped.
void KyvValue::SetClassName(const char* szName)
{
    if (KyvNativeHash* table = GetNativeHashVirtual())
        if (KyvValue* proto = table->mpPrototype)
            proto->SetClassName(szName);
}

KyvNativeHash* KyvValue::GetNativeHashVirtual() const
{
    return nullptr;
}
bool KyvValue::ContainsNativeHashVirtual() const
{
    return false;
}
int KyvValue::GetHasClass() const
{
    return 0;
}
void KyvValue::SetHasClass(int) {}
KyvValue* KyvValue::objectMemberLookup(KyvValue*, const JxStringC*) const
{
    return nullptr;
}
int KyvValue::objectMemberSet(KyvValue*, const JxStringC*, KyvValue*)
{
    return 0;
}
// Runs the destructor only; ForceDelete also runs the two teardown hooks.
void KyvValue::DeleteThis()
{
    delete this;
}
void KyvValue::PreDestroy() {}
void KyvValue::DestroyGCPointers() {}
// The hooks must run before the delete, while virtual calls still reach the derived class.
void KyvValue::ForceDelete()
{
    PreDestroy();
    DestroyGCPointers();
    delete this;
}

bool KyvValue::isString() const
{
    const u32 k = GetKind();
    return (k == KyvVFT_StringValue || k == KyvVFT_StringObject) && getIsDefined();
}

// The CIHNone kind passes whatever its defined bit says; the flag matters only for real clip
// handles.
bool KyvValue::isCIH(bool bAcceptUndefined) const
{
    const u32 k = GetKind();
    return (k == KyvVFT_CharacterInstHandle && (bAcceptUndefined || getIsDefined())) || k == KyvVFT_CIHNone;
}

bool KyvValue::isScriptFunction() const
{
    const u32 k = GetKind();
    return (k == KyvVFT_ScriptFunction1 || k == KyvVFT_ScriptFunction2 ||
            k == KyvVFT_ScriptFunctionByteCodeBlock) &&
           getIsDefined();
}

bool KyvValue::isNativeFunction() const
{
    return GetKind() == KyvVFT_NativeFunction && getIsDefined();
}

// The labels are raw values of the kind enum and must follow it if it is renumbered. For example
// 19 is Object and 34 and 35 are the two script function kinds, while Prototype (20) and byte-code
// blocks (36) answer false.
bool KyvValue::CanCreateScriptObject() const
{
    switch (GetKind())
    {
    case 1:
    case 9:
    case 13:
    case 14:
    case 18:
    case 19:
    case 21:
    case 22:
    case 25:
    case 27:
    case 28:
    case 32:
    case 33:
    case 34:
    case 35:
    case 38:
        return true;
    default:
        return false;
    }
}

// Walks the __proto__ links until it meets the movie clip prototype (true), the object prototype
// or the end of the chain (false). An object whose __proto__ is a class prototype that itself
// links to the movie clip prototype answers true on the second round.
bool KyvValue::isMCInParentChain() const
{
    if (this == gpGlobalMovieclipPrototype && gpGlobalMovieclipPrototype)
        return true;
    const KyvValue* v = this;
    // The bound ends the walk on a cyclic chain, which then answers false.
    for (u32 n = 0; n < KyvHostLimits::kMaxProtoChain; ++n)
    {
        KyvNativeHash* table = v->GetNativeHashVirtual();
        if (!table || !table->mp__proto__)
            return false;
        v = table->mp__proto__;
        if (v == gpGlobalMovieclipPrototype)
            return true;
        if (v == gpGlobalObjectPrototype)
            return false;
    }
    return false;
}

KyvString* KyvValue::c_string()
{
    // A string object keeps its text in the string value it wraps (the empty
    // global string once the object let it go).
    if (GetKind() == KyvVFT_StringObject)
    {
        KyvValue* wrapped = static_cast<KyvStringObject*>(this)->mpStringObject;
        return static_cast<KyvString*>(wrapped ? wrapped : gpGlobalStringObject);
    }
    return reinterpret_cast<KyvString*>(this);
}

const char* KyvKindName(u32 kind)
{
    // Indexed by kind, so the order must match the enum. Names repeat (kinds 1 and 33 are both
    // "String", 34 to 36 all "Function"), so a name does not identify a kind.
    static const char* const kNames[KyvVFT_NumVFTs] = {nullptr,
                                                       "String",
                                                       "Property",
                                                       "None",
                                                       "Register",
                                                       "Boolean",
                                                       "Float",
                                                       "Integer",
                                                       "Lookup",
                                                       "NativeFunction",
                                                       "FrameStack",
                                                       "Extern",
                                                       "CharacterInstHandle",
                                                       "Sound",
                                                       "Array",
                                                       "Math",
                                                       "Key",
                                                       "Global",
                                                       "ScriptColor",
                                                       "Object",
                                                       "Prototype",
                                                       "Date",
                                                       "MovieClip",
                                                       "Mouse",
                                                       "XmlNode",
                                                       "Xml",
                                                       "XmlAttributes",
                                                       "LoadVars",
                                                       "TextFormat",
                                                       "Extension",
                                                       "GlobalExtension",
                                                       "Stage",
                                                       "Error",
                                                       "String",
                                                       "Function",
                                                       "Function",
                                                       "Function",
                                                       "None",
                                                       "MovieClipLoader",
                                                       "KyvUtils"};
    // The kind field has seven bits and can hold up to 127, hence the bound.
    return kind < KyvVFT_NumVFTs ? kNames[kind] : nullptr;
}

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// creators must test the pointer.
void* KyvValueNoGC::operator new(std::size_t size) noexcept
{
    return KyvNonGCAlloc(static_cast<u32>(size));
}

// The virtual destructor makes size that of the most derived class, which the pool needs to take
// the block back.
void KyvValueNoGC::operator delete(void* p, std::size_t size) noexcept
{
    KyvNonGCFree(p, static_cast<u32>(size));
}

KyvValueGC::KyvValueGC(KyvVirtualFunctionTable_Indices kind) : KyvValue(kind)
{
    // Added after the base constructor, which writes the whole header word.
    mnValueData |= kAllocatedBit;
}

KyvValueGC::KyvValueGC(KyvVirtualFunctionTable_Indices kind, CIH_ONLY_t) : KyvValue(kind, CIH_ONLY)
{
    mnValueData |= kAllocatedBit;
}

void* KyvValueGC::operator new(std::size_t size) noexcept
{
    return gpGCPoolManager ? gpGCPoolManager->AllocateKyvValueGC(static_cast<u32>(size)) : nullptr;
}

void KyvValueGC::operator delete(void* p, std::size_t size) noexcept
{
    if (p && gpGCPoolManager)
        gpGCPoolManager->DeallocateKyvValueGC(p, static_cast<u32>(size));
}

void* KyvValueVector::operator new(std::size_t size) noexcept
{
    return KyvNonGCAlloc(static_cast<u32>(size));
}

void KyvValueVector::operator delete(void* p, std::size_t size) noexcept
{
    KyvNonGCFree(p, static_cast<u32>(size));
}

KyvValueVector* KyvValueVector::Create(long capacity)
{
    // At least one slot, because Grow doubles and zero would stay zero.
    if (capacity < 1)
        capacity = 1;
    auto* v = new KyvValueVector;
    if (!v)
        return nullptr;
    v->mpValues = static_cast<KyvValue**>(KyvNonGCAlloc(static_cast<u32>(capacity) * sizeof(KyvValue*)));
    if (!v->mpValues)
    {
        delete v;
        return nullptr;
    }
    v->mCapacity = static_cast<s32>(capacity);
    return v;
}

// Frees the array without touching the queued values: they are not released and keep their
// deferred bits.
void KyvValueVector::Destroy(KyvValueVector* v)
{
    if (!v)
        return;
    KyvNonGCFree(v->mpValues, static_cast<u32>(v->mCapacity) * sizeof(KyvValue*));
    delete v;
}

// On failure the old array and capacity stay valid. Both arrays exist during the copy, so growing
// from 64 to 128 slots briefly needs room for 192.
bool KyvValueVector::Grow()
{
    const s32 capacity = mCapacity * 2;
    auto** values = static_cast<KyvValue**>(KyvNonGCAlloc(static_cast<u32>(capacity) * sizeof(KyvValue*)));
    if (!values)
        return false;
    std::memcpy(values, mpValues, static_cast<std::size_t>(mCurrentNum) * sizeof(KyvValue*));
    // Must come before mCapacity changes, since the free takes the old size.
    KyvNonGCFree(mpValues, static_cast<u32>(mCapacity) * sizeof(KyvValue*));
    mpValues = values;
    mCapacity = capacity;
    KyvReportLimitOnce(KyvLimit_DeferredVectorGrown,
                       "the deferred-release vector was full at a value's creation; it now holds %d",
                       static_cast<int>(capacity));
    return true;
}

KyvValueVector* KyvValueVector::PushValue(KyvValue* v)
{
    if (mCurrentNum >= mCapacity)
    {
        // Without this a refused value would look queued, and Release would never queue or delete
        // it.
        v->ClearReleaseAtEnd();
        return nullptr;
    }
    mpValues[mCurrentNum++] = v;
    return this;
}

// Takes the newest entry first and leaves its deferred bit set; clearing it is up to the caller.
KyvValue* KyvValueVector::PopValue()
{
    if (mCurrentNum <= 0)
        return nullptr;
    KyvValue* v = mpValues[--mCurrentNum];
    mpValues[mCurrentNum] = nullptr;
    return v;
}

void KyvValueVector::RemoveAt(long i)
{
    if (i < 0 || i >= mCurrentNum)
        return;
    // Closes the gap and keeps the order: with five entries and i of 1, three pointers move down.
    // The removed value's deferred bit is not changed.
    std::memmove(mpValues + i, mpValues + i + 1,
                 static_cast<std::size_t>(mCurrentNum - i - 1) * sizeof(KyvValue*));
    mpValues[--mCurrentNum] = nullptr;
}

void KyvValueVector::ReleaseValues()
{
    // The count is read afresh each round, so values queued by a deletion inside the loop are
    // drained in the same call.
    while (mCurrentNum > 0)
    {
        KyvValue* v = PopValue();
        // Cleared before the count is tested, so a value that survives with owners can be queued
        // again when its last reference goes.
        v->ClearReleaseAtEnd();
        if (v->getRefCount() == 0)
            v->ForceDelete();
    }
}

void KyvReleaseDeferredValues()
{
    if (gpValuesToRelease && gpValuesToRelease->GetNumValues() > 0)
        gpValuesToRelease->ReleaseValues();
}
