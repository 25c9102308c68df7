// Extension objects: how native code exposes objects to movie scripts.
//
// A native class derives from KyvExtObject, fills its member table with native
// functions in Initialize, and is registered under a plain name ("system",
// reachable as a global) or a dotted path (plain objects are made under
// _global along it). Scripts may add members but cannot replace existing
// ones. Native functions take (this, argument count) and read argument i with
// GetParam(i): undefined outside the arguments of the running call.
//
// Objects come from the collected pool (operator new answers null when it is
// full; check before use) and are deleted as soon as their count reaches 0.
#pragma once

#include <cstddef>

#include "uiruntime/KyvValue/KyvObject.h"

class KyvExtObject : public KyvValueGC
{
public:
    explicit KyvExtObject(long iNumMembers);
    ~KyvExtObject() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;

    virtual const char* GetName() = 0;
    virtual void Initialize() = 0;

    KyvNativeHash* GetNativeHashVirtual() const override { return mpNativeHash; }
    bool ContainsNativeHashVirtual() const override { return true; }
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* name) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* name, KyvValue* value) override;
    void DestroyGCPointers() override;
    void RegisterReferences() override;

    // Null when the collected pool is full.
    static KyvNativeFunction* CreateNewKyvFunction(KyvNativeFunctionPtr pKyvExtFnc);
    bool SetFunction(const char* pKey, KyvNativeFunction* pFunction);
    static KyvValue* GetParam(long iParam);
    static KyvValue* GetUndefinedValue();
    KyvValue* Lookup(const JxStringC* name) const;

    // True when the member table exists (the constructor could allocate it).
    bool IsValid() const { return mpNativeHash != nullptr; }

    KyvNativeHash* mpNativeHash = nullptr;
    u32 mnObjectSize;
};

// Registers by name (Initialize first). False when the object is null or
// memory ran out.
bool KyvRegisterExtension(KyvExtObject* pExtObject);

class KyvExtObjectRegistry
{
public:
    static bool Register(KyvExtObject* pExtObject);
};
