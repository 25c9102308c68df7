/*
 * Implements the script object kinds built on the member table: plain objects, prototypes, native
 * functions, arrays and the global object, and creates the built-in constructors. The
 * objectMemberLookup and objectMemberSet hooks answer names that are kept outside the ordinary
 * members. A kind with references beyond its table releases them in DestroyGCPointers and reports
 * them in RegisterReferences, and the two must cover the same fields. _constructBuiltInObjects
 * needs gpGlobalGlobalObject to exist, and sets the shared prototypes and the registration
 * function.
 */
#include "uiruntime/KyvValue/KyvObject.h"

#include <cstring>

#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvScriptBudget.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/String/StringPool.h"

KyvCIHNone* gpUndefinedCIH = nullptr;
KyvGlobal* gpGlobalGlobalObject = nullptr;
KyvGlobalExtensionObject* gpGlobalExtensionObject = nullptr;
KyvMathObj* gpGlobalMathObject = nullptr;
KyvKey* gpGlobalKeyObject = nullptr;
KyvMouse* gpGlobalMouseObject = nullptr;
KyvStage* gpGlobalStageObject = nullptr;
KyvValue* gpGlobalStringObject = nullptr;
// The prototype pointers take no reference of their own. _constructBuiltInObjects keeps their
// targets alive through a collector root and the constructor's prototype link.
KyvPrototype* gpObjectPrototype = nullptr;
KyvPrototype* gpGlobalObjectPrototype = nullptr;
KyvPrototype* gpGlobalMovieclipPrototype = nullptr;
KyvNativeFunction* gpObjRegistrationFunc = nullptr;
KyvNativeHash* gpObjRegistrationHash = nullptr;

// Null for a null value, so callers can test one result for both "no value" and "no table".
KyvNativeHash* KyvTableOf(const KyvValue* v)
{
    return v ? v->GetNativeHashVirtual() : nullptr;
}

KyvValueWithHash::KyvValueWithHash(KyvVirtualFunctionTable_Indices kind, long nHashSize)
    : KyvValueGC(kind), mNativeHash(nHashSize)
{
}

KyvValueWithHash::KyvValueWithHash(KyvVirtualFunctionTable_Indices kind, long nHashSize, CIH_ONLY_t)
    : KyvValueGC(kind, CIH_ONLY), mNativeHash(nHashSize)
{
}

KyvObject::KyvObject(KyvVirtualFunctionTable_Indices kind, long nHashSize) : KyvValueWithHash(kind, nHashSize)
{
}

KyvObject* KyvObject::Create()
{
    return new KyvObject(KyvVFT_Object, 8);
}

// registerClass is answered here instead of being stored, so walking the member table or cloning
// the object does not meet it.
KyvValue* KyvObject::objectMemberLookup(KyvValue*, const JxStringC* pName) const
{
    return pName && *pName == "registerClass" ? gpObjRegistrationFunc : nullptr;
}

const char* KyvObject::GetClassName() const
{
    return msClassName.IsEmpty() ? KyvValue::GetClassName() : msClassName.c_str();
}

// Null is stored as the empty string, which makes GetClassName fall back to the base name.
void KyvObject::SetClassName(const char* szName)
{
    msClassName = szName ? szName : "";
}

void KyvObject::SetImplementedObjects(KyvArray* paImplementedObjects, int nNumObjects)
{
    const JxStringC name("__INTERFACES__");
    mNativeHash.Set(&name, paImplementedObjects);
    // The count lives in the top byte of mnFlags and the low 24 bits are kept: 3 interfaces add
    // 0x03000000. It has to fit in 0 to 255.
    mnFlags = (mnFlags & 0x00FFFFFFu) | (static_cast<u32>(nNumObjects & 0xFF) << 24);
}

KyvArray* KyvObject::GetImplementedObjects(int* pnNumObjects) const
{
    const int n = static_cast<int>(mnFlags >> 24);
    if (pnNumObjects)
        *pnNumObjects = n;
    if (n == 0)
        return nullptr;
    const JxStringC name("__INTERFACES__");
    KyvValue* v = mNativeHash.Lookup(&name);
    // The list is an ordinary member and may have been replaced by a value of another kind, so the
    // kind is checked before the cast.
    return v && v->GetKind() == KyvVFT_Array ? v->c_array() : nullptr;
}

bool KyvObject::DoesImplementObject(KyvValue* pPrototype) const
{
    const KyvNativeHash* table = &mNativeHash;
    // The walk is capped because __proto__ links can form a ring. It also ends at a value without
    // a member table.
    for (u32 n = 0; table && n < KyvHostLimits::kMaxProtoChain; ++n)
    {
        KyvValue* link = table->mp__proto__;
        if (!link)
            break;
        if (link == pPrototype)
            return true;
        table = link->GetNativeHashVirtual();
    }
    int count = 0;
    // Looks at this object's own interface list, not at those along the chain. The array may be
    // shorter than the stored count, so both bound the loop.
    if (KyvArray* interfaces = GetImplementedObjects(&count))
        for (int i = 0; i < count && i < interfaces->GetLength(); ++i)
            if (interfaces->GetAt(i) == pPrototype)
                return true;
    return false;
}

namespace
{
// A copy of a member for Clone; null when the kind is not copied (or memory
// ran out).
KyvValue* CloneMember(KyvValue* v, bool bRecursive)
{
    // A null result makes Clone leave the member out.
    switch (v->GetKind())
    {
    case KyvVFT_Integer:
        return v->getIsDefined() ? KyvInteger::Create(v->toInteger()) : nullptr;
    case KyvVFT_Float:
        return v->getIsDefined() ? KyvFloat::Create(v->toFloat()) : nullptr;
    case KyvVFT_Boolean:
        // The boolean value itself is shared with the copy, not duplicated.
        return v->getIsDefined() ? v : nullptr;
    case KyvVFT_StringValue:
        return KyvString::Create(v->c_string()->str);
    case KyvVFT_None:
        return v == gpUndefinedValue ? v : nullptr;
    case KyvVFT_Array:
    {
        if (!v->getIsDefined())
            return nullptr;
        const KyvArray* src = v->c_array();
        KyvArray* copy = KyvArray::Create();
        if (!copy)
            return nullptr;
        KyvScriptBudget::ChargeElements(static_cast<u64>(src->GetLength()));
        // In a deep copy the length follows the last number stored: [1, "a", 2, "b"] gives length
        // 3, with index 1 reading as undefined.
        for (s32 i = 0; i < src->GetLength(); ++i)
        {
            KyvValue* e = src->GetAt(i);
            if (!bRecursive)
            {
                // A shallow copy shares the elements. GetAt turns a hole into the undefined value,
                // so the copy stores that value where the source had a null slot.
                copy->SetAt(i, e);
                continue;
            }
            // quirk: a deep copy keeps only the numbers; other elements are
            // left out and read as undefined.
            if (e->GetKind() == KyvVFT_Integer)
                copy->SetAt(i, KyvInteger::Create(e->toInteger()));
            else if (e->GetKind() == KyvVFT_Float)
                copy->SetAt(i, KyvFloat::Create(e->toFloat()));
        }
        return copy;
    }
    // Other kinds, plain objects and functions among them, are dropped in both modes; bRecursive
    // just affects array elements.
    default:
        return nullptr;
    }
}
} // namespace

KyvObject* KyvObject::Clone(bool bRecursive) const
{
    KyvObject* copy = Create();
    if (!copy)
        return nullptr;
    // Just these two flag bits carry over. The interface count in the top byte stays behind, so
    // GetImplementedObjects answers null on the copy.
    copy->mnFlags = mnFlags & (kHasClassBit | kInMainInstBit);
    // The links are shared with the source and set by hand, because iteration does not visit them.
    copy->mNativeHash.Set__Proto__(mNativeHash.mp__proto__);
    copy->mNativeHash.SetPrototype(mNativeHash.mpPrototype);
    for (KyvHashItem* item = mNativeHash.GetFirstItem(); item; item = mNativeHash.GetNextItem(item))
        if (KyvValue* member = CloneMember(item->mValue, bRecursive))
            copy->mNativeHash.Set(&item->Key, member);
    return copy;
}

KyvPrototype::KyvPrototype() : KyvValueWithHash(KyvVFT_Prototype, 8)
{
    SetAllowDelayedDeletion(false);
}

KyvPrototype* KyvPrototype::Create()
{
    return new KyvPrototype();
}

KyvValue* KyvPrototype::objectMemberLookup(KyvValue*, const JxStringC* pName) const
{
    return pName && *pName == "__constructor__" ? mp__constructor__ : nullptr;
}

// Answers 1 when the name was handled here and 0 when it was not, leaving the store to the caller.
int KyvPrototype::objectMemberSet(KyvValue*, const JxStringC* pName, KyvValue* pValue)
{
    if (!pName || !(*pName == "__constructor__"))
        return 0;
    SetSuperConstructor(pValue);
    return 1;
}

void KyvPrototype::SetSuperConstructor(KyvValue* pValue)
{
    KyvAssignRef(mp__constructor__, pValue);
}

// The constructor reference is held outside the table, so the table's teardown does not reach it.
// RegisterReferences reports it separately for the same reason.
void KyvPrototype::DestroyGCPointers()
{
    SetSuperConstructor(nullptr);
    mNativeHash.DestroyGCPointers();
}

void KyvPrototype::RegisterReferences()
{
    mNativeHash.RegisterReferences(this);
    RegisterReference(this, mp__constructor__, "SuperConstructor");
}

KyvNativeFunction::KyvNativeFunction(KyvNativeFunctionPtr fn) : KyvObject(KyvVFT_NativeFunction, 8), pFunc(fn)
{
    SetAllowDelayedDeletion(false);
}

KyvNativeFunction* KyvNativeFunction::Create(KyvNativeFunctionPtr fn)
{
    return new KyvNativeFunction(fn);
}

KyvArray::KyvArray() : KyvObject(KyvVFT_Array, 8) {}

KyvArray* KyvArray::Create()
{
    return new KyvArray();
}

// Out-of-range indexes and holes both read as the undefined value, so callers need not test for a
// raw null. The result is borrowed.
KyvValue* KyvArray::GetAt(s32 i) const
{
    if (i < 0 || i >= mnLength || !mpValues[i])
        return gpUndefinedValue;
    return mpValues[i];
}

bool KyvArray::SetAt(s32 i, KyvValue* v)
{
    if (i < 0 || i >= KyvHostLimits::kMaxArrayLength)
    {
        KyvReportLimitOnce(KyvLimit_ArrayLength, "an array store at %d was refused (at most %d elements)",
                           static_cast<int>(i), KyvHostLimits::kMaxArrayLength);
        return false;
    }
    // Growing comes before the length changes, so a failed Reserve leaves the array as it was. On
    // an empty array, a store at 9 reserves 16 slots and sets the length to 10; slots 0 to 8 stay
    // null and read as undefined.
    if (i >= mnCapacity && !Reserve(i + 1))
        return false;
    if (i >= mnLength)
        mnLength = i + 1;
    KyvAssignRef(mpValues[i], v);
    return true;
}

// Raises the capacity and leaves the length alone. Capacity is 8 doubled until it fits, so 20
// gives 32; it does not shrink.
bool KyvArray::Reserve(s32 n)
{
    if (n <= mnCapacity)
        return true;
    // Bounds n before the doubling loop and the size multiplication below.
    if (n > KyvHostLimits::kMaxArrayLength)
    {
        KyvReportLimitOnce(KyvLimit_ArrayLength, "an array of %d elements was refused (at most %d elements)",
                           static_cast<int>(n), KyvHostLimits::kMaxArrayLength);
        return false;
    }
    s32 capacity = 8;
    while (capacity < n)
        capacity *= 2;
    // Charges the whole new capacity, not just the added slots, and does so before allocating.
    KyvScriptBudget::ChargeElements(static_cast<u64>(capacity));
    auto** values = static_cast<KyvValue**>(KyvNonGCAlloc(static_cast<u32>(capacity) * sizeof(KyvValue*)));
    if (!values)
    {
        KyvScriptBudget::OutOfMemory();
        return false;
    }
    // Null marks a hole. SetAt can raise the length past unwritten slots, which GetAt,
    // DestroyGCPointers and RegisterReferences then read.
    std::memset(values, 0, static_cast<std::size_t>(capacity) * sizeof(KyvValue*));
    if (mpValues)
    {
        // The pointers move together with their references, so nothing is counted up or down. The
        // old block is freed with the old capacity, hence before mnCapacity changes.
        std::memcpy(values, mpValues, static_cast<std::size_t>(mnLength) * sizeof(KyvValue*));
        KyvNonGCFree(mpValues, static_cast<u32>(mnCapacity) * sizeof(KyvValue*));
    }
    mpValues = values;
    mnCapacity = capacity;
    return true;
}

void KyvArray::DestroyGCPointers()
{
    KyvValue** values = mpValues;
    const s32 length = mnLength;
    const s32 capacity = mnCapacity;
    // The fields are reset before the first Release, so a release that comes back to this array
    // sees it empty. The block is freed once the values are gone.
    mpValues = nullptr;
    mnLength = 0;
    mnCapacity = 0;
    for (s32 i = 0; i < length; ++i)
        if (values[i])
            values[i]->Release();
    if (values)
        KyvNonGCFree(values, static_cast<u32>(capacity) * sizeof(KyvValue*));
    KyvObject::DestroyGCPointers();
}

void KyvArray::RegisterReferences()
{
    // The base call reports the member table; the loop adds the elements, which live outside it.
    KyvObject::RegisterReferences();
    for (s32 i = 0; i < mnLength; ++i)
        RegisterReference(this, mpValues[i], "Element");
}

KyvGlobal::KyvGlobal() : KyvObject(KyvVFT_Global, 16) {}

KyvValue* KyvGlobal::objectMemberLookup(KyvValue*, const JxStringC* pName) const
{
    // A defined extension value wins over an own member of the same name. An undefined one falls
    // through to the own members.
    if (gpGlobalExtensionObject)
        if (KyvValue* v = gpGlobalExtensionObject->Lookup(pName); v && v->getIsDefined())
            return v;
    return Lookup(pName);
}

// Answers 1 in both cases, so the caller treats a store blocked by an extension as handled.
// Presence alone blocks it, even where the extension's value is undefined.
int KyvGlobal::objectMemberSet(KyvValue*, const JxStringC* pName, KyvValue* pValue)
{
    if (gpGlobalExtensionObject && gpGlobalExtensionObject->Lookup(pName))
        return 1; // a registered extension cannot be hidden or replaced
    Set(pName, pValue);
    return 1;
}

KyvGlobalExtensionObject::KyvGlobalExtensionObject() : KyvObject(KyvVFT_GlobalExtension, 8) {}

KyvCIHNone::KyvCIHNone() : KyvValueGC(KyvVFT_CIHNone, CIH_ONLY)
{
    setRefCount(kMaxRefCount);
}

// Shared by the twelve built-in constructors: it ignores its arguments and returns undefined.
KyvValue* _constructorObject(KyvValue*, int)
{
    return gpUndefinedValue;
}

KyvValue* _gObjRegistrationFunc(KyvValue*, int nParams);

void _constructBuiltInObjects()
{
    KyvReleaseDeferredValues();
    static const StringCode kCodes[] = {SC_Object, SC_Array,      SC_Sound,     SC_Color,
                                        SC_Date,   SC_TextFormat, SC_MovieClip, SC_MovieClipLoader,
                                        SC_XML,    SC_LoadVars,   SC_Error,     SC_String};
    // The first pass just stores the constructors. One that can't be created is skipped, and the
    // second pass then finds nothing under its name and skips the class.
    for (StringCode code : kCodes)
        if (KyvNativeFunction* ctor = KyvNativeFunction::Create(_constructorObject))
            gpGlobalGlobalObject->Set(&StringPool::GetString(code), ctor);
    struct Class
    {
        StringCode code;
        const char* name;
    };
    // Object must come first, because the later entries link to gpObjectPrototype, which its turn
    // sets. A code in kCodes without an entry here would leave its constructor without a
    // prototype.
    static const Class kClasses[] = {
        {SC_Object, "Object"},         {SC_Array, "Array"},         {SC_Sound, "Sound"},
        {SC_Color, "Color"},           {SC_Date, "Date"},           {SC_MovieClipLoader, "MovieClipLoader"},
        {SC_TextFormat, "TextFormat"}, {SC_MovieClip, "MovieClip"}, {SC_XML, "Xml"},
        {SC_LoadVars, "LoadVars"},     {SC_Error, "Error"},         {SC_String, "String"}};
    for (const Class& c : kClasses)
    {
        KyvValue* ctor = gpGlobalGlobalObject->Lookup(&StringPool::GetString(c.code));
        KyvPrototype* proto = ctor ? KyvPrototype::Create() : nullptr;
        if (!proto)
            continue;
        proto->SetClassName(c.name);
        ctor->GetNativeHashVirtual()->SetPrototype(proto);
        // The roots keep both values through a collection even if a script overwrites the
        // constructor in the global object.
        ctor->setGCRoot(1);
        proto->setGCRoot(1);
        if (c.code == SC_Object)
        {
            gpObjectPrototype = proto;
            gpGlobalObjectPrototype = proto;
        }
        else
        {
            // This links the constructor's own table to Object's prototype; the new prototype's
            // __proto__ is not set here.
            ctor->GetNativeHashVirtual()->Set__Proto__(gpObjectPrototype);
        }
        if (c.code == SC_MovieClip)
            gpGlobalMovieclipPrototype = proto;
    }
    gpObjRegistrationFunc = KyvNativeFunction::Create(_gObjRegistrationFunc);
    if (gpObjRegistrationFunc)
    {
        gpObjRegistrationFunc->setGCRoot(1);
        // The global pointer holds a reference of its own, since no member table does. The root
        // covers the collector, the reference covers the counting.
        gpObjRegistrationFunc->AddRef();
    }
    KyvReleaseDeferredValues();
}
