// The common value of the UI movie runtime.
//
// Every datum a movie script can touch is a KyvValue: one dispatch pointer and
// one 32-bit header word (kind, 12-bit reference count, 6-bit collector root
// count, state bits). Collected kinds come from the collected pool and are
// also reclaimed by the mark-and-sweep collector (KyvGC); non-collected kinds
// live by their count alone, several as immortal singletons.
//
// Reference discipline: a holder that stores a value pointer takes a reference
// (AddRef) and gives it back (Release) when it overwrites or drops it;
// functions that answer a value answer it without a reference for the caller.
// A new value waits on the deferred-release vector gpValuesToRelease until the
// next drain, so a temporary lives to the end of the current step without an
// owner. Single-threaded: nothing here is locked or atomic.
#pragma once

#include <cstddef>

#include "platform/os/OSTypes.h"

class JxStringC;
class KyvValue;
class KyvNativeHash;
class KyvBoolean;
class KyvInteger;
class KyvFloat;
class KyvString;
class KyvRegister;
class KyvLookup;
class KyvNativeFunction;
class KyvArray;
class KyvObject;
class KyvPrototype;

enum KyvVirtualFunctionTable_Indices : u32
{
    KyvVFT_xxx = 0,
    KyvVFT_StringValue = 1,
    KyvVFT_Property = 2,
    KyvVFT_None = 3,
    KyvVFT_Register = 4,
    KyvVFT_Boolean = 5,
    KyvVFT_Float = 6,
    KyvVFT_Integer = 7,
    KyvVFT_Lookup = 8,
    KyvVFT_NativeFunction = 9,
    KyvVFT_FrameStack = 10,
    KyvVFT_Extern = 11,
    KyvVFT_CharacterInstHandle = 12,
    KyvVFT_Sound = 13,
    KyvVFT_Array = 14,
    KyvVFT_Math = 15,
    KyvVFT_Key = 16,
    KyvVFT_Global = 17,
    KyvVFT_ScriptColour = 18,
    KyvVFT_Object = 19,
    KyvVFT_Prototype = 20,
    KyvVFT_Date = 21,
    KyvVFT_MovieClip = 22,
    KyvVFT_Mouse = 23,
    KyvVFT_XmlNode = 24,
    KyvVFT_Xml = 25,
    KyvVFT_XmlAttributes = 26,
    KyvVFT_LoadVars = 27,
    KyvVFT_TextFormat = 28,
    KyvVFT_Extension = 29,
    KyvVFT_GlobalExtension = 30,
    KyvVFT_Stage = 31,
    KyvVFT_Error = 32,
    KyvVFT_StringObject = 33,
    KyvVFT_ScriptFunction1 = 34,
    KyvVFT_ScriptFunction2 = 35,
    KyvVFT_ScriptFunctionByteCodeBlock = 36,
    KyvVFT_CIHNone = 37,
    KyvVFT_MovieClipLoader = 38,
    KyvVFT_KyvUtil = 39,
    KyvVFT_NumVFTs = 40,
};

// Allocation size of each kind's class, 0 where no class exists (yet). The
// collected pool walks its blocks by these sizes.
extern const u8 KyvValueSizesByVType[KyvVFT_NumVFTs + 1];

// The collector's reference-registration hook: holder, the holder's own slot
// (the hook may overwrite it), a label and the slot kind (0 value, 1 clip, 2
// left alone by the rewriting hooks).
using KyvReferenceRegistrationCb = void (*)(const KyvValue* pFromRef, KyvValue*& pToRef, const char* szName,
                                            long bFlag);

struct CIH_ONLY_t
{
};
inline constexpr CIH_ONLY_t CIH_ONLY{};
// Immortal values built in bulk (register and lookup arrays) are not queued.
struct NOT_QUEUED_t
{
};
inline constexpr NOT_QUEUED_t NOT_QUEUED{};

class KyvValue
{
public:
    static constexpr u32 kAllocatedBit = 1u << 31;
    static constexpr u32 kMarkBit = 1u << 30;
    static constexpr u32 kDeferredBit = 1u << 29;
    static constexpr u32 kDestroyedGCBit = 1u << 28;
    static constexpr u32 kDefinedBit = 1u << 27;
    static constexpr u32 kDelayedDeletionBit = 1u << 26;
    static constexpr u32 kRefShift = 14;
    static constexpr u32 kRefMask = 0xFFFu << kRefShift;
    static constexpr u32 kRootShift = 8;
    static constexpr u32 kRootMask = 0x3Fu << kRootShift;
    static constexpr u32 kMaxRefCountHitBit = 1u << 7;
    static constexpr u32 kKindMask = 0x7Fu;
    static constexpr u32 kMaxRefCount = 4095;
    static constexpr u32 kMaxRootCount = 63;

    explicit KyvValue(KyvVirtualFunctionTable_Indices kind);
    KyvValue(KyvVirtualFunctionTable_Indices kind, CIH_ONLY_t);
    KyvValue(KyvVirtualFunctionTable_Indices kind, NOT_QUEUED_t);
    KyvValue(const KyvValue&) = delete;
    KyvValue& operator=(const KyvValue&) = delete;

    // The 17 operations, in slot order.
    virtual u32 AddRef();
    virtual void Release();
    virtual const char* GetClassName() const;
    virtual void SetClassName(const char* szName);
    virtual KyvNativeHash* GetNativeHashVirtual() const;
    virtual bool ContainsNativeHashVirtual() const;
    virtual int GetHasClass() const;
    virtual void SetHasClass(int bHasClass);
    virtual KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const;
    virtual int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue);
    virtual void DeleteThis();
    virtual void PreDestroy();
    virtual void DestroyGCPointers();
    virtual void ForceDelete();
    virtual bool IsGarbageCollected() const = 0;
    virtual void RegisterReferences() = 0;
    virtual ~KyvValue();

    // Header access.
    KyvVirtualFunctionTable_Indices GetKind() const
    {
        return static_cast<KyvVirtualFunctionTable_Indices>(mnValueData & kKindMask);
    }
    void setVtblIndex(KyvVirtualFunctionTable_Indices kind)
    {
        mnValueData = (mnValueData & ~kKindMask) | (kind & kKindMask);
    }
    u32 getRefCount() const { return (mnValueData & kRefMask) >> kRefShift; }
    void setRefCount(unsigned long n);
    u32 IncrementKyvValue();
    bool getIsDefined() const { return (mnValueData & kDefinedBit) != 0; }
    void setIsDefined(bool b) { SetBit(kDefinedBit, b); }
    bool getGCMark() const { return (mnValueData & kMarkBit) != 0; }
    void setGCMark(bool b) { SetBit(kMarkBit, b); }
    bool GetAllowDelayedDeletion() const { return (mnValueData & kDelayedDeletionBit) != 0; }
    void SetAllowDelayedDeletion(bool b) { SetBit(kDelayedDeletionBit, b); }
    bool IsReleaseAtEnd() const { return (mnValueData & kDeferredBit) != 0; }
    void SetReleaseAtEnd() { SetBit(kDeferredBit, true); }
    void ClearReleaseAtEnd() { SetBit(kDeferredBit, false); }
    bool IsMaxRefCountHit() const { return (mnValueData & kMaxRefCountHitBit) != 0; }
    bool IsAllocated() const { return (mnValueData & kAllocatedBit) != 0; }
    u32 getGCRoot() const { return (mnValueData & kRootMask) >> kRootShift; }
    void setGCRoot(unsigned long n)
    {
        mnValueData = (mnValueData & ~kRootMask) | ((static_cast<u32>(n) & 0x3Fu) << kRootShift);
    }
    void incGCRoot()
    {
        if (getGCRoot() < kMaxRootCount)
            setGCRoot(getGCRoot() + 1);
    }
    void decGCRoot()
    {
        if (getGCRoot() > 0)
            setGCRoot(getGCRoot() - 1);
    }

    // Kind tests.
    bool isString() const;
    bool isCIH(bool bAcceptUndefined) const;
    bool isScriptFunction() const;
    bool isNativeFunction() const;
    bool CanCreateScriptObject() const;
    bool isMCInParentChain() const;

    // Unchecked views (callers test the kind first).
    KyvInteger* c_integer() { return reinterpret_cast<KyvInteger*>(this); }
    KyvFloat* c_float() { return reinterpret_cast<KyvFloat*>(this); }
    KyvBoolean* c_boolean() { return reinterpret_cast<KyvBoolean*>(this); }
    KyvRegister* c_register() { return reinterpret_cast<KyvRegister*>(this); }
    KyvLookup* c_lookup() { return reinterpret_cast<KyvLookup*>(this); }
    KyvNativeFunction* c_nativefunction() { return reinterpret_cast<KyvNativeFunction*>(this); }
    KyvArray* c_array() { return reinterpret_cast<KyvArray*>(this); }
    KyvObject* c_object() { return reinterpret_cast<KyvObject*>(this); }
    KyvPrototype* c_prototype() { return reinterpret_cast<KyvPrototype*>(this); }
    KyvString* c_string();

    // Conversions (the script's rules; see KyvConversions.cpp).
    int toInteger() const;
    float toFloat() const;
    bool toBool() const;
    // Replaces out with the value's text; false when memory ran out.
    bool toString(JxStringC& out) const;
    // The text of a string value itself, else toString into the buffer.
    const JxStringC* Get_ToString(JxStringC& sPotentialBuffer) const;
    bool Append_ToString(JxStringC& out) const;
    JxStringC urlEncode() const;
    JxStringC urlEncodeCustomRender() const;

    // Name resolution on a value (special names, member table, __proto__
    // chain, extension objects, _global).
    KyvValue* findChild(const JxStringC* pName, KyvValue* pWith = nullptr, bool = false);

    static bool sbSuspendRefcountDeletions;
    static KyvReferenceRegistrationCb sReferenceRegistrationCb;
    // Reports one held pointer to the current hook (nothing when none).
    static void RegisterReference(const KyvValue* from, KyvValue*& to, const char* name, long flag = 0)
    {
        if (sReferenceRegistrationCb && to)
            sReferenceRegistrationCb(from, to, name, flag);
    }

    // Puts the value on gpValuesToRelease (growing a full vector once); used
    // by construction and by the free lists when they hand a value out again.
    void QueueAtConstruction();

    u32 mnValueData;

protected:
    void SetBit(u32 bit, bool b) { mnValueData = b ? (mnValueData | bit) : (mnValueData & ~bit); }
};

class KyvValueNoGC : public KyvValue
{
public:
    using KyvValue::KyvValue;
    bool IsGarbageCollected() const override { return false; }
    void RegisterReferences() override {}
    // Non-collected values live in the non-collected pool.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;
};

class KyvValueGC : public KyvValue
{
public:
    explicit KyvValueGC(KyvVirtualFunctionTable_Indices kind);
    KyvValueGC(KyvVirtualFunctionTable_Indices kind, CIH_ONLY_t);
    bool IsGarbageCollected() const override { return true; }
    void RegisterReferences() override {}
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;
};

// The deferred-release vector. It holds no counts of its own: an entry only
// asks for the value's count to be looked at by the next drain.
class KyvValueVector
{
public:
    // Null when the non-collected pool cannot hold it.
    static KyvValueVector* Create(long capacity);
    static void Destroy(KyvValueVector* v);

    KyvValueVector* PushValue(KyvValue* v);
    KyvValue* PopValue();
    long GetNumValues() const { return mCurrentNum; }
    bool IsVectorFull() const { return mCurrentNum >= mCapacity; }
    void RemoveAt(long i);
    void ReleaseValues();
    // Doubles the capacity; false when the pool cannot.
    bool Grow();
    long Capacity() const { return mCapacity; }

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;

    s32 mCapacity = 0;
    s32 mCurrentNum = 0;
    KyvValue** mpValues = nullptr;
};

extern KyvValueVector* gpValuesToRelease;

// Reference counting on the interpreter's fast path: integers, floats and
// string values count with the base operations, so their header changes in
// place while the count stays between 1 and the saturation limit; every other
// case goes through the value's own operation.
inline bool KyvCountsInline(const KyvValue* v)
{
    const u32 k = v->mnValueData & KyvValue::kKindMask;
    return (k == KyvVFT_Integer || k == KyvVFT_Float || k == KyvVFT_StringValue) &&
           (v->mnValueData & KyvValue::kMaxRefCountHitBit) == 0;
}
// The undefined value and the two booleans are immortal singletons whose
// counting does nothing.
inline bool KyvImmortalKind(const KyvValue* v)
{
    const u32 k = v->mnValueData & KyvValue::kKindMask;
    return k == KyvVFT_Boolean || k == KyvVFT_None;
}
inline void KyvAddRefFast(KyvValue* v)
{
    if (KyvCountsInline(v) && v->getRefCount() < KyvValue::kMaxRefCount - 1) [[likely]]
        v->mnValueData += 1u << KyvValue::kRefShift;
    else if (!KyvImmortalKind(v))
        v->AddRef();
}
inline void KyvReleaseFast(KyvValue* v)
{
    constexpr u32 kQueued = KyvValue::kDelayedDeletionBit | KyvValue::kDeferredBit;
    if (KyvCountsInline(v))
    {
        const u32 n = v->getRefCount();
        // Above 1, or the last reference of a value the deferred vector holds
        // already (the next drain deletes it).
        if (n > 1 || (n == 1 && (v->mnValueData & kQueued) == kQueued)) [[likely]]
        {
            v->mnValueData -= 1u << KyvValue::kRefShift;
            return;
        }
    }
    else if (KyvImmortalKind(v))
    {
        return;
    }
    v->Release();
}

// Stores v in a holder's slot: a reference on v first, then the old value
// released (so storing the value a slot already holds is safe).
inline void KyvAssignRef(KyvValue*& slot, KyvValue* v)
{
    if (v)
        KyvAddRefFast(v);
    KyvValue* was = slot;
    slot = v;
    if (was)
        KyvReleaseFast(was);
}

// Size a value of its kind was allocated with (an extension object records
// its own).
u32 KyvGetSizeOfKyvValue(const KyvValue* v);

// The kind's class name as GetClassName answers it; null for kind 0 and above 39.
const char* KyvKindName(u32 kind);

// Drains gpValuesToRelease when it holds values.
void KyvReleaseDeferredValues();
