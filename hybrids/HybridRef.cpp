/*
 * Moves a reference between two kinds of intrusive list that share its mpNext and mpPrev links:
 * the client list headed in an object and the unbound buckets. mpHybrid tells which kind holds it,
 * so a reference can be on only one list at a time. The public Register overloads therefore leave
 * the old list before joining another, while the two free functions move whole groups when an
 * object is linked or goes.
 */
#include "hybrids/HybridRef.h"

#include "foundation/core/ElfHash.h"
#include "hybrids/HybridManager.h"

HybridRef* gpHybridRefUnbounds[HybridRef::kUnboundBuckets] = {};
HybridRef cHybridRef_Null;

namespace
{

HybridRef*& UnboundBucket(u32 nameHash)
{
    return gpHybridRefUnbounds[nameHash & 0xFFu];
}

void PushFront(HybridRef*& head, HybridRef* ref)
{
    ref->mpPrev = nullptr;
    ref->mpNext = head;
    if (head != nullptr)
    {
        head->mpPrev = ref;
    }
    head = ref;
}

// head must be the list that holds ref, or a first element would go without its head moving on. A
// ref with null links that heads nothing passes through unchanged, which lets an empty reference
// be unregistered.
void Unlink(HybridRef*& head, HybridRef* ref)
{
    if (head == ref)
    {
        head = ref->mpNext;
    }
    if (ref->mpPrev != nullptr)
    {
        ref->mpPrev->mpNext = ref->mpNext;
    }
    if (ref->mpNext != nullptr)
    {
        ref->mpNext->mpPrev = ref->mpPrev;
    }
    ref->mpNext = nullptr;
    ref->mpPrev = nullptr;
}

} // namespace

void HybridRef::Clear()
{
    mNameHash = 0;
    mpHybrid = nullptr;
    mpNext = nullptr;
    mpPrev = nullptr;
}

void HybridRef::UnRegister()
{
    if (mpHybrid != nullptr)
    {
        Unlink(mpHybrid->mpClients, this);
        mpHybrid = nullptr;
    }
    else
    {
        // Needs the old hash to find the bucket, so mNameHash is zeroed only afterwards.
        Unlink(UnboundBucket(mNameHash), this);
    }
    mNameHash = 0;
}

void HybridRef::Park(u32 nameHash)
{
    UnRegister();
    if (nameHash == 0)
    {
        return;
    }
    mNameHash = nameHash;
    PushFront(UnboundBucket(nameHash), this);
}

void HybridRef::Register(Hybrid* object)
{
    UnRegister();
    if (object == nullptr)
    {
        return;
    }
    mpHybrid = object;
    // Taken from the object, so the reference can wait under this hash once the object goes.
    mNameHash = object->mEntityNameHash;
    PushFront(object->mpClients, this);
    OnHybridCreate();
}

// Does not leave a previous list: the caller must have unlinked the reference first.
void HybridRef::RegisterHybridWhileDeferred(Hybrid* object)
{
    if (object == nullptr)
    {
        return;
    }
    mpHybrid = object;
    mNameHash = object->mEntityNameHash;
    PushFront(object->mpClients, this);
}

void HybridRef::Register(u32 nameHash)
{
    if (Hybrid* object = gHybridManager.GetpHybridFromEntityNameHash(nameHash))
    {
        Register(object);
        return;
    }
    Park(nameHash);
}

void HybridRef::Register(const char* name)
{
    if (name == nullptr || name[0] == '\0')
    {
        return;
    }
    const u32 nameHash = ELFHASH::BuildHash(name, 0, 0);
    if (Hybrid* object = gHybridManager.GetpHybridFromEntityName(name, nameHash))
    {
        Register(object);
        return;
    }
    Park(nameHash);
}

void HybridRef::Register(const HybridRef& other)
{
    // Without this a bound reference would be relinked to its own object and told of the creation
    // again.
    if (&other == this)
    {
        return;
    }
    if (other.mNameHash == 0)
    {
        UnRegister();
    }
    else if (other.mpHybrid != nullptr)
    {
        Register(other.mpHybrid);
    }
    else
    {
        Park(other.mNameHash);
    }
}

void HybridRef_OnHybridCreate(Hybrid* object)
{
    if (object == nullptr)
    {
        return;
    }
    HybridRef*& bucket = UnboundBucket(object->mEntityNameHash);
    for (HybridRef* ref = bucket; ref != nullptr;)
    {
        HybridRef* next = ref->mpNext;
        // A bucket mixes hashes: 0x1234 and 0x5534 both land in 0x34, so the full hash decides.
        if (ref->mNameHash == object->mEntityNameHash)
        {
            Unlink(bucket, ref);
            ref->mpHybrid = nullptr;
            ref->RegisterHybridWhileDeferred(object);
        }
        ref = next;
    }
    object->mbIsDeferred_loading = 0;
    // quirk: a reference bound before the linking (Register(Hybrid*)) was told
    // then and is told again here.
    for (HybridRef* ref = object->mpClients; ref != nullptr; ref = ref->mpNext)
    {
        ref->OnHybridCreate();
    }
}

void HybridRef_OnHybridDestroy(Hybrid* object)
{
    if (object == nullptr)
    {
        return;
    }
    for (HybridRef* ref = object->mpClients; ref != nullptr;)
    {
        // Saved first, since parking the reference below reuses its links for the bucket.
        HybridRef* next = ref->mpNext;
        ref->mpNext = nullptr;
        ref->mpPrev = nullptr;
        if (ref->mpHybrid == object)
        {
            ref->OnHybridDestroy();
            ref->mNameHash = object->mEntityNameHash;
            ref->mpHybrid = nullptr;
            PushFront(UnboundBucket(ref->mNameHash), ref);
        }
        ref = next;
    }
    object->mpClients = nullptr;
}
