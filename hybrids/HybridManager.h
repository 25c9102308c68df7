// The owner of the live hybrids: here the name table through which references
// and other parts find an object by its entity name.
//
// An object is findable from Hybrid_NameHashAdd until Hybrid_NameHashRemove.
// Buckets are chosen by the XOR of the hash's four bytes and hold the newest
// object first. The single instance is gHybridManager, a static module (its
// placed objects' updates come with the hybrid objects); main thread only.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"
#include "hybrids/Hybrid.h"
#include "platform/os/OSTypes.h"

class HybridManager final : public iModule
{
public:
    static constexpr u32 kNameBuckets = 256;

    const char* GetpModuleName() const override { return "HybridClassManager"; }
    // Would install the stream loader's sleep callback, which the stream loader
    // never calls; nothing else to set up yet.
    eCallResult Init() override { return eCALL_SUCCESS; }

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
