// The non-collected value kinds: the undefined value, extern, booleans,
// integers, floats, strings, registers and constant-pool lookups.
//
// Booleans, registers, lookups, undefined and extern are immortal (count 4095,
// AddRef and Release do nothing). Integers, floats and strings are counted and
// recycled: a drained one goes to its class's free list, emptied back into the
// pool at the end of every collection and at shutdown. Create answers null when
// the pool has no memory.
#pragma once

#include "uiruntime/KyvValue/KyvValue.h"
#include "uiruntime/String/JxStringC.h"

// The undefined value (kind 3, never defined).
class KyvNone final : public KyvValueNoGC
{
public:
    KyvNone();
    u32 AddRef() override { return kMaxRefCount; }
    void Release() override {}
};

// The host-variables object: member writes go to pfnSetExternVariable.
class KyvExtern final : public KyvValueNoGC
{
public:
    KyvExtern();
    u32 AddRef() override { return kMaxRefCount; }
    void Release() override {}
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;
};

class KyvBoolean final : public KyvValueNoGC
{
public:
    explicit KyvBoolean(bool b);
    u32 AddRef() override { return kMaxRefCount; }
    void Release() override {}
    static KyvBoolean* Create(bool b) { return b ? spBooleanTrue : spBooleanFalse; }
    bool GetBool() const { return mbValue; }
    static void Initialize();
    static void Shutdown();
    static KyvBoolean* spBooleanFalse;
    static KyvBoolean* spBooleanTrue;
    bool mbValue;
};

class KyvInteger final : public KyvValueNoGC
{
public:
    explicit KyvInteger(int n);
    static KyvInteger* Create(int n);
    // Create with the free list and the deferred vector inline.
    static KyvInteger* Make(int n)
    {
        KyvInteger* v = spFirstFree;
        KyvValueVector* q = gpValuesToRelease;
        if (v && q && q->mCurrentNum < q->mCapacity) [[likely]]
        {
            spFirstFree = v->mpNextFree;
            v->mpNextFree = nullptr;
            v->SetReleaseAtEnd();
            q->mpValues[q->mCurrentNum++] = v;
            v->mnValue = n;
            return v;
        }
        return Create(n);
    }
    static void ClearPool();
    void DeleteThis() override;
    void ForceDelete() override;
    int GetValue() const { return mnValue; }
    static KyvInteger* spFirstFree;
    s32 mnValue;
    KyvInteger* mpNextFree = nullptr;
};

class KyvFloat final : public KyvValueNoGC
{
public:
    explicit KyvFloat(float f);
    static KyvFloat* Create(float f);
    static void ClearPool();
    void DeleteThis() override;
    void ForceDelete() override;
    float GetValue() const { return mfValue; }
    static KyvFloat* spFirstFree;
    float mfValue;
    KyvFloat* mpNextFree = nullptr;
};

class KyvNativeFunction;

class KyvString final : public KyvValueNoGC
{
public:
    explicit KyvString(const char* text);
    static KyvString* Create(const char* text);
    static KyvString* Create(const JxStringC& text);
    void DeleteThis() override { Destroy(); }
    void ForceDelete() override { Destroy(); }
    void Destroy();
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    bool cpy(const JxStringC* s);
    bool cpy(const char* s);
    bool cat(const char* s);
    static void CleanNativeFunctions();

    // Exact-match member names (StringMembersIndex, codes 1-13; 0 = none).
    static int StringMembersIndex(const JxStringC& name);
    static constexpr int kNumMethods = 12;
    // Cached method objects, by code - 2 (charAt ... toUpperCase).
    static KyvNativeFunction* spMethods[kNumMethods];

    JxStringC str;
    KyvString* mpNext = nullptr;
};

class KyvRegister final : public KyvValueNoGC
{
public:
    KyvRegister();
    u32 AddRef() override { return kMaxRefCount; }
    void Release() override {}
    // Null (and an overflow report) when the index is outside the array.
    static KyvRegister* Create(long n);
    static bool Initialize();
    static void Shutdown();
    static KyvRegister* s_RegisterArray;
    static long s_nMaxRegisters;
    s32 nVal = 0;
};

class KyvLookup final : public KyvValueNoGC
{
public:
    KyvLookup();
    u32 AddRef() override { return kMaxRefCount; }
    void Release() override {}
    static KyvLookup* Create(long n);
    static bool Initialize();
    static void Shutdown();
    static KyvLookup* s_LookupArray;
    static long s_nMaxLookups;
    s32 nLookup = 0;
};

extern KyvNone* gpUndefinedValue;
extern KyvExtern* gpExternValue;

// Movie script version (KyvGetMovieVersion): 0 until a movie is attached.
extern s32 nMovieVersion;
s32 KyvGetMovieVersion();

// Float to integer as the script converts: saturating, NaN -> INT32_MIN.
int KyvFloatToInt(float f);
// The console C library's conversions, with 32-bit long.
s32 KyvStrtol32(const char* text, int base);
s32 KyvAtoi(const char* text);
double KyvAtof(const char* text);
float Kyv_atoff(const char* text);
// "%d" and "%f" without the locale.
bool KyvAppendInt(JxStringC& out, s32 n);
bool KyvAppendFloatF(JxStringC& out, double f);
