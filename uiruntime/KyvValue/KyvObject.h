// Collected values with member tables: plain objects, prototypes, native
// functions, arrays, the global objects, and the empty clip.
//
// Every class here comes from the collected pool; creators answer null when
// the pool has no memory. Prototype-chain walks (__proto__ links) stop after
// KyvHostLimits::kMaxProtoChain links, which reads as "not found".
#pragma once

#include "uiruntime/KyvValue/KyvNativeHash.h"
#include "uiruntime/KyvValue/KyvValue.h"

class KyvValueWithHash : public KyvValueGC
{
public:
    KyvValueWithHash(KyvVirtualFunctionTable_Indices kind, long nHashSize);
    // Clip handles: no delayed deletion, not queued.
    KyvValueWithHash(KyvVirtualFunctionTable_Indices kind, long nHashSize, CIH_ONLY_t);
    KyvNativeHash* GetNativeHashVirtual() const override { return const_cast<KyvNativeHash*>(&mNativeHash); }
    bool ContainsNativeHashVirtual() const override { return true; }
    void RegisterReferences() override { mNativeHash.RegisterReferences(this); }
    void DestroyGCPointers() override { mNativeHash.DestroyGCPointers(); }
    bool Set(const JxStringC* name, KyvValue* value) { return mNativeHash.Set(name, value); }
    KyvValue* Lookup(const JxStringC* name) const { return mNativeHash.Lookup(name); }

    KyvNativeHash mNativeHash;
};

class KyvObject : public KyvValueWithHash
{
public:
    static constexpr u32 kHasClassBit = 1u << 23;
    static constexpr u32 kInMainInstBit = 1u << 22;

    KyvObject(KyvVirtualFunctionTable_Indices kind, long nHashSize);
    // A new plain object (kind 19) with 8 slots; null without memory.
    static KyvObject* Create();

    int GetHasClass() const override { return (mnFlags & kHasClassBit) != 0; }
    void SetHasClass(int b) override { mnFlags = b ? (mnFlags | kHasClassBit) : (mnFlags & ~kHasClassBit); }
    bool GetIsInMainInst() const { return (mnFlags & kInMainInstBit) != 0; }
    void SetIsInMainInst(bool b) { mnFlags = b ? (mnFlags | kInMainInstBit) : (mnFlags & ~kInMainInstBit); }
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;

    void Set__Proto__(KyvValue* pValue) { mNativeHash.Set__Proto__(pValue); }
    void SetImplementedObjects(KyvArray* paImplementedObjects, int nNumObjects);
    KyvArray* GetImplementedObjects(int* pnNumObjects) const;
    bool DoesImplementObject(KyvValue* pPrototype) const;
    KyvObject* Clone(bool bRecursive) const;
    // The class name given by new (else the prototype's or the kind's).
    const char* GetClassName() const override;
    void SetClassName(const char* szName) override;

    u32 mnFlags = 0;
    JxStringC msClassName;
};

class KyvPrototype final : public KyvValueWithHash
{
public:
    KyvPrototype();
    static KyvPrototype* Create();
    const char* GetClassName() const override { return nullptr; }
    void SetClassName(const char*) override {}
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;
    void SetSuperConstructor(KyvValue* pValue);
    void DestroyGCPointers() override;
    void RegisterReferences() override;

    KyvValue* mp__constructor__ = nullptr;
};

using KyvNativeFunctionPtr = KyvValue* (*)(KyvValue* pThis, int nParams);

class KyvNativeFunction final : public KyvObject
{
public:
    explicit KyvNativeFunction(KyvNativeFunctionPtr fn);
    static KyvNativeFunction* Create(KyvNativeFunctionPtr fn);
    KyvNativeFunctionPtr pFunc;
};

// The script Array: elements holding references, holes read as undefined,
// at most KyvHostLimits::kMaxArrayLength of them; the script methods live in
// KyvArrayMethods.cpp.
class KyvArray final : public KyvObject
{
public:
    KyvArray();
    static KyvArray* Create();
    s32 GetLength() const { return mnLength; }
    // The element, or the undefined value for a hole or an index outside.
    KyvValue* GetAt(s32 i) const;
    // False when the index is outside the limit or memory ran out.
    bool SetAt(s32 i, KyvValue* v);
    bool Push(KyvValue* v) { return SetAt(mnLength, v); }
    // Room for n elements (a power of two of at least 8); false when n passes
    // the limit (reported once) or memory ran out (a running script aborts).
    bool Reserve(s32 n);
    void DestroyGCPointers() override;
    void RegisterReferences() override;
    // "length", the methods and whole-number names (KyvArrayMethods.cpp).
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;
    // Releases the shared method objects (runtime shutdown).
    static void CleanNativeFunctions();

    KyvValue** mpValues = nullptr;
    s32 mnCapacity = 0;
    s32 mnLength = 0;
};

// The "_global" object: the global extension object's names come first.
class KyvGlobal final : public KyvObject
{
public:
    KyvGlobal();
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;
};

// Holds the host's extension objects by name.
class KyvGlobalExtensionObject final : public KyvObject
{
public:
    KyvGlobalExtensionObject();
};

// The Math, Key, Mouse and Stage objects: their members are answered in
// KyvObject/KyvGlobalObjects.cpp.
class KyvMathObj final : public KyvObject
{
public:
    KyvMathObj() : KyvObject(KyvVFT_Math, 8) {}
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    static void CleanNativeFunctions();
};
class KyvKey final : public KyvObject
{
public:
    KyvKey() : KyvObject(KyvVFT_Key, 8) {}
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    static void CleanNativeFunctions();
};
class KyvMouse final : public KyvObject
{
public:
    KyvMouse() : KyvObject(KyvVFT_Mouse, 8) {}
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    static void CleanNativeFunctions();
};
class KyvStage final : public KyvObject
{
public:
    KyvStage() : KyvObject(KyvVFT_Stage, 8) {}
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
};

// The empty clip: stands for a clip reference that lost its clip.
class KyvCIHNone final : public KyvValueGC
{
public:
    KyvCIHNone();
    u32 AddRef() override { return kMaxRefCount; }
    void Release() override {}
    JxStringC mName;
};

// Runtime-wide objects made by the value start-up.
extern KyvCIHNone* gpUndefinedCIH;
extern KyvGlobal* gpGlobalGlobalObject;
extern KyvGlobalExtensionObject* gpGlobalExtensionObject;
extern KyvMathObj* gpGlobalMathObject;
extern KyvKey* gpGlobalKeyObject;
extern KyvMouse* gpGlobalMouseObject;
extern KyvStage* gpGlobalStageObject;
extern KyvValue* gpGlobalStringObject;
extern KyvPrototype* gpObjectPrototype;
extern KyvPrototype* gpGlobalObjectPrototype;
extern KyvPrototype* gpGlobalMovieclipPrototype;
extern KyvNativeFunction* gpObjRegistrationFunc;
extern KyvNativeHash* gpObjRegistrationHash;

KyvValue* _constructorObject(KyvValue* pThis, int nParams);
KyvValue* _gObjRegistrationFunc(KyvValue* pThis, int nParams);
void _constructBuiltInObjects();

// The member table of a value as name resolution sees it (null when none).
KyvNativeHash* KyvTableOf(const KyvValue* v);
