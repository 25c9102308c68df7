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

// The first bytes of a table's names ({name, ...} entries): a name starting
// with any other byte is none of them.
class KyvFirstBytes
{
public:
    template <typename Entry, int N> constexpr explicit KyvFirstBytes(const Entry (&table)[N])
    {
        for (int i = 0; i < N; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(table[i].name[0]);
            m_Bits[c / 64] |= 1ull << (c % 64);
        }
    }
    constexpr bool Has(char c) const
    {
        const unsigned char u = static_cast<unsigned char>(c);
        return (m_Bits[u / 64] >> (u % 64)) & 1u;
    }

private:
    unsigned long long m_Bits[4] = {};
};
