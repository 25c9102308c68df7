// The table of asset records: 4,096 records in 256 buckets of 16, and 512
// duplicate records for further copies of an asset already in memory.
//
// An identifier's bucket is ((name hash ^ extension hash) >> 4) & 0xFF, its home
// index bucket × 16; look-ups probe forward (modulo 4,096) from the home index
// up to the farthest index the bucket has used. A record is free when its name
// hash is 0. A full table is reported (OSReport) and the allocation answers
// null; no record is overwritten. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/PloskAsset.h"

class cPloskAssetList
{
public:
    static constexpr u32 kRecords = 4096;
    static constexpr u32 kBuckets = 256;
    static constexpr u32 kBucketSize = 16;
    static constexpr u32 kDuplicates = 512;

    cPloskAsset mArray[kRecords] = {};
    u32 mLastEntryInBucket[kBuckets] = {};
    cPloskAsset mDuplicates[kDuplicates] = {};
    u32 mCount = 0;
    u32 mDuplicateIndex = 0;
    u32 mDuplicateCount = 0;

    // Needs no construction at run time (as Init leaves it).
    constexpr cPloskAssetList()
    {
        for (u32 b = 0; b < kBuckets; ++b)
        {
            mLastEntryInBucket[b] = b * kBucketSize;
        }
    }

    void Init();
    // A cleared main record in the identifier's bucket (the caller copies the
    // identifier in); null when the table is full or the name hash is 0.
    [[nodiscard]] cPloskAsset* Alloc(const cPloskFileIdentifier& id);
    // A cleared duplicate record; null when all are in use.
    [[nodiscard]] cPloskAsset* AllocDuplicate();
    [[nodiscard]] cPloskAsset* Find(const cPloskFileIdentifier& id);
    // A main record goes through RemoveFromList, a duplicate through
    // RemoveDuplicate.
    void Remove(cPloskAsset* asset);
    // Replaces the record by its first duplicate (clients follow); false when it
    // has none or no main record is free.
    bool PromoteDuplicate(cPloskAsset* asset);

    [[nodiscard]] bool IsDuplicate(const cPloskAsset* asset) const;
    [[nodiscard]] static u32 Bucket(const cPloskFileIdentifier& id);
    // True when two identifiers name the same asset.
    [[nodiscard]] static bool Matches(const cPloskFileIdentifier& a, const cPloskFileIdentifier& b);

private:
    void RemoveFromList(cPloskAsset* asset);
    void RemoveDuplicate(cPloskAsset* asset);
};

// Compares two texts ignoring the case of A-Z.
int qstrcasecmp(const char* a, const char* b);
