#include "uiruntime/KyvValue/KyvPrimitives.h"

#include <initializer_list>
#include <new>

#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvSharedMethods.h"
#include "uiruntime/KyvStringMethods.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/String/StringPool.h"

KyvNone* gpUndefinedValue = nullptr;
KyvExtern* gpExternValue = nullptr;
s32 nMovieVersion = 0;

KyvBoolean* KyvBoolean::spBooleanFalse = nullptr;
KyvBoolean* KyvBoolean::spBooleanTrue = nullptr;
KyvInteger* KyvInteger::spFirstFree = nullptr;
KyvFloat* KyvFloat::spFirstFree = nullptr;
KyvNativeFunction* KyvString::spMethods[KyvString::kNumMethods] = {};
KyvRegister* KyvRegister::s_RegisterArray = nullptr;
long KyvRegister::s_nMaxRegisters = 0;
KyvLookup* KyvLookup::s_LookupArray = nullptr;
long KyvLookup::s_nMaxLookups = 0;

s32 KyvGetMovieVersion()
{
    return nMovieVersion;
}

KyvNone::KyvNone() : KyvValueNoGC(KyvVFT_None)
{
    setIsDefined(false);
    setRefCount(kMaxRefCount);
}

KyvExtern::KyvExtern() : KyvValueNoGC(KyvVFT_Extern)
{
    setRefCount(kMaxRefCount);
    setGCRoot(1);
}

int KyvExtern::objectMemberSet(KyvValue*, const JxStringC* pName, KyvValue* pValue)
{
    JxStringC text;
    if (pValue)
        pValue->toString(text);
    if (gKyvFuncs.pfnSetExternVariable && pName)
        gKyvFuncs.pfnSetExternVariable(pName->c_str(), text.c_str());
    return 1;
}

KyvBoolean::KyvBoolean(bool b) : KyvValueNoGC(KyvVFT_Boolean), mbValue(b)
{
    setRefCount(kMaxRefCount);
}

void KyvBoolean::Initialize()
{
    if (spBooleanFalse && spBooleanTrue)
        return;
    spBooleanFalse = new KyvBoolean(false);
    spBooleanTrue = new KyvBoolean(true);
}

void KyvBoolean::Shutdown()
{
    for (KyvBoolean** p : {&spBooleanFalse, &spBooleanTrue})
    {
        if (*p)
            (*p)->KyvValue::ForceDelete();
        *p = nullptr;
    }
}

KyvInteger::KyvInteger(int n) : KyvValueNoGC(KyvVFT_Integer), mnValue(n) {}

KyvInteger* KyvInteger::Create(int n)
{
    if (KyvInteger* v = spFirstFree)
    {
        spFirstFree = v->mpNextFree;
        v->mpNextFree = nullptr;
        v->QueueAtConstruction();
        v->mnValue = n;
        return v;
    }
    return new KyvInteger(n);
}

void KyvInteger::DeleteThis()
{
    mpNextFree = spFirstFree;
    spFirstFree = this;
}

void KyvInteger::ForceDelete()
{
    DeleteThis();
}

void KyvInteger::ClearPool()
{
    while (KyvInteger* v = spFirstFree)
    {
        spFirstFree = v->mpNextFree;
        delete v;
    }
}

KyvFloat::KyvFloat(float f) : KyvValueNoGC(KyvVFT_Float), mfValue(f) {}

KyvFloat* KyvFloat::Create(float f)
{
    if (KyvFloat* v = spFirstFree)
    {
        spFirstFree = v->mpNextFree;
        v->mpNextFree = nullptr;
        v->QueueAtConstruction();
        v->mfValue = f;
        return v;
    }
    return new KyvFloat(f);
}

void KyvFloat::DeleteThis()
{
    mpNextFree = spFirstFree;
    spFirstFree = this;
}

void KyvFloat::ForceDelete()
{
    DeleteThis();
}

void KyvFloat::ClearPool()
{
    while (KyvFloat* v = spFirstFree)
    {
        spFirstFree = v->mpNextFree;
        delete v;
    }
}

KyvString::KyvString(const char* text) : KyvValueNoGC(KyvVFT_StringValue), str(text) {}

KyvString* KyvString::Create(const JxStringC& text)
{
    if (KyvString* v = StringPool::spFirstFree)
    {
        StringPool::spFirstFree = v->mpNext;
        v->mpNext = nullptr;
        v->QueueAtConstruction();
        if (text.IsEmpty())
            v->str.Clear();
        else
            v->str = text;
        return v;
    }
    // Construct empty, then share the text: the block is already made.
    KyvString* v = new KyvString(nullptr);
    if (v)
        v->str = text;
    return v;
}

KyvString* KyvString::Create(const char* text)
{
    if (!text || !*text)
        return Create(JxStringC());
    JxStringC copy(text);
    if (copy.IsEmpty())
        return nullptr; // no memory for the text
    return Create(copy);
}

void KyvString::Destroy()
{
    if (str.Capacity() > 33)
        str.Clear();
    mpNext = StringPool::spFirstFree;
    StringPool::spFirstFree = this;
}

bool KyvString::cpy(const JxStringC* s)
{
    str = s ? *s : JxStringC();
    return true;
}

bool KyvString::cpy(const char* s)
{
    JxStringC copy(s);
    if (s && *s && copy.IsEmpty())
        return false;
    str = copy;
    return true;
}

bool KyvString::cat(const char* s)
{
    return str += s;
}

int KyvString::StringMembersIndex(const JxStringC& name)
{
    static const char* const kNames[] = {"length",    "charAt",      "charCodeAt", "concat", "fromCharCode",
                                         "indexOf",   "lastIndexOf", "slice",      "split",  "substr",
                                         "substring", "toLowerCase", "toUpperCase"};
    for (int i = 0; i < 13; ++i)
        if (name == kNames[i])
            return i + 1;
    return 0;
}

KyvValue* KyvString::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (!pThis || !pName)
        return nullptr;
    const int code = StringMembersIndex(*pName);
    if (code == 1)
    {
        JxStringC buffer;
        const JxStringC* text = pThis->Get_ToString(buffer);
        return KyvInteger::Create(static_cast<int>(text->UTF8_GetSize()));
    }
    if (code >= 2)
        return KyvStringMethod(code - 2);
    return nullptr;
}

void KyvString::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(spMethods, kNumMethods);
}

KyvRegister::KyvRegister() : KyvValueNoGC(KyvVFT_Register, NOT_QUEUED)
{
    setRefCount(kMaxRefCount);
}

namespace
{
template <class T> bool MakeArray(T*& array, long& count, long n)
{
    if (array)
        return true;
    if (n <= 0)
        return true;
    void* block = KyvNonGCAllocSaveSize(static_cast<unsigned long>(n) * sizeof(T));
    if (!block)
        return false;
    array = static_cast<T*>(block);
    for (long i = 0; i < n; ++i)
        ::new (&array[i]) T();
    count = n;
    return true;
}

template <class T> void DestroyArray(T*& array, long& count)
{
    if (!array)
        return;
    for (long i = 0; i < count; ++i)
        array[i].~T();
    KyvNonGCFreeSavedSize(array);
    array = nullptr;
    count = 0;
}
} // namespace

bool KyvRegister::Initialize()
{
    if (!MakeArray(s_RegisterArray, s_nMaxRegisters, gKyvInitParms.iRegArraySize))
        return false;
    for (long i = 0; i < s_nMaxRegisters; ++i)
        s_RegisterArray[i].nVal = static_cast<s32>(i);
    return true;
}

void KyvRegister::Shutdown()
{
    DestroyArray(s_RegisterArray, s_nMaxRegisters);
}

KyvRegister* KyvRegister::Create(long n)
{
    if (!s_RegisterArray)
        return nullptr;
    if (n >= 0 && n < s_nMaxRegisters)
        return &s_RegisterArray[n];
    KyvHighwaterMemoryMetricsImpl::ReportOverflow(KyvHighwaterMemoryMetrics::TYPE_REGISTERARRAY,
                                                  s_RegisterArray, reinterpret_cast<const void*>(n));
    return nullptr;
}

KyvLookup::KyvLookup() : KyvValueNoGC(KyvVFT_Lookup, NOT_QUEUED)
{
    setRefCount(kMaxRefCount);
}

bool KyvLookup::Initialize()
{
    if (!MakeArray(s_LookupArray, s_nMaxLookups, gKyvInitParms.iLookupArraySize))
        return false;
    for (long i = 0; i < s_nMaxLookups; ++i)
        s_LookupArray[i].nLookup = static_cast<s32>(i);
    return true;
}

void KyvLookup::Shutdown()
{
    DestroyArray(s_LookupArray, s_nMaxLookups);
}

KyvLookup* KyvLookup::Create(long n)
{
    if (!s_LookupArray)
        return nullptr;
    if (n >= 0 && n < s_nMaxLookups)
        return &s_LookupArray[n];
    KyvHighwaterMemoryMetricsImpl::ReportOverflow(KyvHighwaterMemoryMetrics::TYPE_LOOKUPARRAY, s_LookupArray,
                                                  reinterpret_cast<const void*>(n));
    return nullptr;
}
