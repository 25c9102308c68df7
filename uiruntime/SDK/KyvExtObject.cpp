/*
 * Gives native objects a member table that scripts can read and extend, and places them where
 * scripts can find them. Allocation notes the object's size for the constructor, which builds the
 * table in the non-collected pool. KyvRegisterExtension then rejects an object without a table,
 * lets Initialize fill it, and has the registry store the object under its name. Member reads,
 * writes and the collector's calls go to that one table and skip it when it is null.
 */
#include "uiruntime/SDK/KyvExtObject.h"

#include <cstring>
#include <new>

#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/KyvValue/KyvValueStack.h"

namespace
{
u32 s_nPendingObjectSize = 0;
}

// The size is left in s_nPendingObjectSize because a constructor cannot see how many bytes a
// derived class asked for; the constructor copies it into mnObjectSize. As this operator is
// noexcept, a null result makes the new-expression yield null without running the constructor.
void* KyvExtObject::operator new(std::size_t size) noexcept
{
    s_nPendingObjectSize = static_cast<u32>(size);
    return gpGCPoolManager ? gpGCPoolManager->AllocateKyvValueGC(static_cast<u32>(size)) : nullptr;
}

void KyvExtObject::operator delete(void* p, std::size_t size) noexcept
{
    if (p && gpGCPoolManager)
        gpGCPoolManager->DeallocateKyvValueGC(p, static_cast<u32>(size));
}

KyvExtObject::KyvExtObject(long iNumMembers)
    : KyvValueGC(KyvVFT_Extension), mnObjectSize(s_nPendingObjectSize)
{
    SetAllowDelayedDeletion(false);
    if (void* block = KyvNonGCAlloc(sizeof(KyvNativeHash)))
        mpNativeHash = new (block) KyvNativeHash(iNumMembers);
}

KyvExtObject::~KyvExtObject()
{
    if (mpNativeHash)
    {
        mpNativeHash->~KyvNativeHash();
        KyvNonGCFree(mpNativeHash, sizeof(KyvNativeHash));
        mpNativeHash = nullptr;
    }
}

KyvValue* KyvExtObject::objectMemberLookup(KyvValue*, const JxStringC* name) const
{
    return Lookup(name);
}

// Answers 1 even when the write is ignored because the name exists or there is no table.
int KyvExtObject::objectMemberSet(KyvValue*, const JxStringC* name, KyvValue* value)
{
    // Natives cannot be replaced by script; new members are added.
    if (mpNativeHash && !mpNativeHash->Lookup(name))
        mpNativeHash->Set(name, value);
    return 1;
}

void KyvExtObject::DestroyGCPointers()
{
    if (mpNativeHash)
        mpNativeHash->DestroyGCPointers();
}

void KyvExtObject::RegisterReferences()
{
    if (mpNativeHash)
        mpNativeHash->RegisterReferences(this);
}

KyvNativeFunction* KyvExtObject::CreateNewKyvFunction(KyvNativeFunctionPtr pKyvExtFnc)
{
    return KyvNativeFunction::Create(pKyvExtFnc);
}

bool KyvExtObject::SetFunction(const char* pKey, KyvNativeFunction* pFunction)
{
    if (!mpNativeHash || !pFunction)
        return false;
    const JxStringC key(pKey);
    return mpNativeHash->Set(&key, pFunction);
}

KyvValue* KyvExtObject::GetParam(long iParam)
{
    return KyvNativeArgument(static_cast<s32>(iParam), gKyvInterpreterView.nNativeParams);
}

KyvValue* KyvExtObject::GetUndefinedValue()
{
    return gpUndefinedValue;
}

KyvValue* KyvExtObject::Lookup(const JxStringC* name) const
{
    return mpNativeHash ? mpNativeHash->Lookup(name) : nullptr;
}

bool KyvExtObjectRegistry::Register(KyvExtObject* pExtObject)
{
    if (!pExtObject || !gpGlobalGlobalObject || !gpGlobalExtensionObject)
        return false;
    const char* name = pExtObject->GetName();
    if (!name)
        return false;
    KyvValue* scope = gpGlobalGlobalObject;
    const char* segment = name;
    bool dotted = false;
    // For "a.b.c" the loop finds or creates a, then b inside it, and leaves segment at "c". A
    // member that is not a defined plain object sets scope to null and ends the walk.
    for (const char* dot; scope && (dot = std::strchr(segment, '.')) != nullptr; segment = dot + 1)
    {
        dotted = true;
        const JxStringC part(segment, static_cast<u32>(dot - segment));
        KyvNativeHash* table = scope->GetNativeHashVirtual();
        KyvValue* member = table->Lookup(&part);
        if (!member)
        {
            KyvObject* made = KyvObject::Create();
            if (!made || !table->Set(&part, made))
                return false;
            member = made;
        }
        scope = (member->GetKind() == KyvVFT_Object && member->getIsDefined()) ? member : nullptr;
    }
    // A plain name, or a path blocked by such a member, goes into the extension object under the
    // whole name, dots included.
    if (!dotted || !scope)
    {
        const JxStringC whole(name);
        return gpGlobalExtensionObject->Set(&whole, pExtObject);
    }
    const JxStringC last(segment);
    return scope->GetNativeHashVirtual()->Set(&last, pExtObject);
}

bool KyvRegisterExtension(KyvExtObject* pExtObject)
{
    if (!pExtObject || !pExtObject->IsValid())
        return false;
    pExtObject->Initialize();
    return KyvExtObjectRegistry::Register(pExtObject);
}
