// A placed world object of the hybrid model, as far as references to it go:
// its entity name and name hash, the list of references bound to it and its
// link in the hybrid manager's name table.
#pragma once

#include "platform/os/OSTypes.h"

class HybridRef;

class Hybrid
{
public:
    Hybrid() = default;
    virtual ~Hybrid() = default;

    Hybrid(const Hybrid&) = delete;
    Hybrid& operator=(const Hybrid&) = delete;

    u32 mEntityNameHash = 0;            // ELF hash of the entity name, 0 without a name
    const char* mpEntityName = nullptr; // not owned
    HybridRef* mpClients = nullptr;     // references bound to this object
    Hybrid* mpHashNameNext = nullptr;   // chain of the manager's name table
};
