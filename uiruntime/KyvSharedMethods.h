// Method objects shared by every value of a kind: made on first use (root
// count 1, one reference kept) and released at runtime shutdown.
#pragma once

#include "uiruntime/KyvValue/KyvObject.h"

// The method in slot, made from body when the slot is empty (null without
// memory).
inline KyvNativeFunction* KyvSharedMethod(KyvNativeFunction*& slot, KyvNativeFunctionPtr body)
{
    if (!slot)
    {
        slot = KyvNativeFunction::Create(body);
        if (slot)
        {
            slot->setGCRoot(1);
            slot->AddRef();
        }
    }
    return slot;
}

inline void KyvReleaseSharedMethods(KyvNativeFunction** slots, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (slots[i])
        {
            slots[i]->decGCRoot();
            slots[i]->Release();
        }
        slots[i] = nullptr;
    }
}
