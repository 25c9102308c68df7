// The owner of the live hybrids: here the name table through which references
// and other parts find an object by its entity name.
//
// An object is findable from Hybrid_NameHashAdd until Hybrid_NameHashRemove.
// Buckets are chosen by the XOR of the hash's four bytes and hold the newest
// object first. The single instance is gHybridManager; main thread only.
#pragma once

#include "hybrids/Hybrid.h"
#include "platform/os/OSTypes.h"

class HybridManager
{
public:
    static constexpr u32 kNameBuckets = 256;

    void Hybrid_NameHashAdd(Hybrid* hybrid);
    void Hybrid_NameHashRemove(Hybrid* hybrid);

    // The most recently added object with that entity name hash, or null.
    [[nodiscard]] Hybrid* GetpHybridFromEntityNameHash(u32 nameHash) const;
    // The object with that name (and hash; 0 hashes the name here), or null;
    // null or empty names answer null.
    [[nodiscard]] Hybrid* GetpHybridFromEntityName(const char* name, u32 nameHash) const;

    static u32 NameBucket(u32 nameHash);

private:
    Hybrid* HashNameTable[kNameBuckets] = {};
};

extern HybridManager gHybridManager;
