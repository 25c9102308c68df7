// What the built-in classes share: method tables by name, the arguments of a
// native call and the values methods answer.
#pragma once

#include <cstring>
#include <iterator>

#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvSharedMethods.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

struct KyvMethodRow
{
    const char* name;
    KyvNativeFunctionPtr body;
};

// The row of rows whose name is name (exactly, or ignoring case), or -1.
template <int N> int KyvFindMethod(const KyvMethodRow (&rows)[N], const JxStringC& name, bool bIgnoreCase)
{
    for (int i = 0; i < N; ++i)
        if (bIgnoreCase ? name.EqualNoCase(rows[i].name) : name == rows[i].name)
            return i;
    return -1;
}

// The shared method object of row i (slots has one per row).
template <int N>
KyvNativeFunction* KyvRowMethod(const KyvMethodRow (&rows)[N], KyvNativeFunction* (&slots)[N], int i)
{
    return i >= 0 && i < N ? KyvSharedMethod(slots[i], rows[i].body) : nullptr;
}

// Argument i of the native call being made (argument 0 first).
inline KyvValue* KyvArg(int i)
{
    return gKyvActionInterpreter.stackAt(i);
}

inline KyvValue* KyvNewInt(s32 n)
{
    return KyvInteger::Create(n);
}

inline KyvValue* KyvNewFloat(float f)
{
    return KyvFloat::Create(f);
}

// Sets a member of a plain object the method answers.
inline void KyvSetMember(KyvObject* o, const char* name, KyvValue* v)
{
    if (o && v)
    {
        const JxStringC n(name);
        o->Set(&n, v);
    }
}

// Gives back the hold taken on a new value while it was filled (allocations
// and scripts may drain the deferred list meanwhile): a value no one else
// holds waits for its first holder again instead of being deleted here; when
// the list cannot take it, it keeps the hold and the collector reclaims it.
inline void KyvUnhold(KyvValue* v)
{
    if (v->getRefCount() == 1 && !v->IsReleaseAtEnd())
    {
        v->QueueAtConstruction();
        if (!v->IsReleaseAtEnd())
            return;
    }
    v->Release();
}

// A new plain object whose __proto__ is Object's prototype (null without
// memory).
inline KyvObject* KyvNewPlainObject()
{
    KyvObject* o = KyvObject::Create();
    if (o && gpObjectPrototype)
        o->Set__Proto__(gpObjectPrototype);
    return o;
}
