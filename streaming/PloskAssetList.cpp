/*
 * Keeps asset records in a fixed array used as a hash table with open addressing, and further
 * copies of a file in a second array. The identifier's hashes choose a home index; Alloc takes the
 * first free record from there on, and Find scans from home to the bucket's last index, which
 * Alloc pushes out and RemoveFromList pulls back. Both allocators return a blank record that still
 * reads as free until the caller writes its identifier.
 */
#include "streaming/PloskAssetList.h"

#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "streaming/PloskAssetClient.h"

namespace
{
// Wrapping an index with this mask needs kRecords to be a power of two.
constexpr u32 kIndexMask = cPloskAssetList::kRecords - 1;

// The base name of a file name: after the last '/' or '\\', up to the first
// '.' (or up to the '~' of an alternate decoration).
void BaseName(const char* name, bool alternate, const char*& begin, const char*& end)
{
    begin = name;
    for (const char* p = name; *p != 0; ++p)
    {
        if (*p == '/' || *p == '\\')
        {
            begin = p + 1;
        }
    }
    end = begin;
    // For "a/b.tex.x" the range is "b"; for "a/b~1.tex" it is "b" only when alternate is set,
    // otherwise "b~1".
    while (*end != 0 && *end != '.' && !(alternate && *end == '~'))
    {
        ++end;
    }
}

char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameBaseName(const cPloskFileIdentifier& a, const cPloskFileIdentifier& b)
{
    const char *a0, *a1, *b0, *b1;
    BaseName(a.mpFileName, a.mAlternate, a0, a1);
    BaseName(b.mpFileName, b.mAlternate, b0, b1);
    if (a1 - a0 != b1 - b0)
    {
        return false;
    }
    for (; a0 != a1; ++a0, ++b0)
    {
        if (Fold(*a0) != Fold(*b0))
        {
            return false;
        }
    }
    return true;
}
} // namespace

int qstrcasecmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        // Through unsigned char, bytes above 127 stay positive and sort after ASCII.
        const int ca = static_cast<unsigned char>(Fold(*a));
        const int cb = static_cast<unsigned char>(Fold(*b));
        if (ca != cb || ca == 0)
        {
            return ca - cb;
        }
    }
}

void cPloskAssetList::Init()
{
    for (cPloskAsset& record : mArray)
    {
        record = cPloskAsset{};
    }
    for (cPloskAsset& record : mDuplicates)
    {
        record = cPloskAsset{};
    }
    for (u32 b = 0; b < kBuckets; ++b)
    {
        mLastEntryInBucket[b] = b * kBucketSize;
    }
    mCount = 0;
    mDuplicateIndex = 0;
    mDuplicateCount = 0;
}

u32 cPloskAssetList::Bucket(const cPloskFileIdentifier& id)
{
    // Drops the low four bits and keeps the next eight: hashes 0x1234 and 0 give 0x23, bucket 35.
    return ((id.mNameHash ^ id.mExtHash) >> 4) & 0xFFu;
}

bool cPloskAssetList::Matches(const cPloskFileIdentifier& a, const cPloskFileIdentifier& b)
{
    if (a.mNameHash != b.mNameHash || a.mExtHash != b.mExtHash)
    {
        return false;
    }
    // If either name is missing, equal hashes decide alone; with both present, the base names tell
    // colliding hashes apart.
    if (a.mpFileName == nullptr || *a.mpFileName == 0 || b.mpFileName == nullptr || *b.mpFileName == 0)
    {
        return true;
    }
    return SameBaseName(a, b);
}

bool cPloskAssetList::IsDuplicate(const cPloskAsset* asset) const
{
    return asset >= mDuplicates && asset < mDuplicates + kDuplicates;
}

cPloskAsset* cPloskAssetList::Find(const cPloskFileIdentifier& id)
{
    if (id.mNameHash == 0)
    {
        return nullptr;
    }
    const u32 bucket = Bucket(id);
    const u32 last = mLastEntryInBucket[bucket];
    // A free record does not end the scan, because removals leave holes in front of later records
    // of the bucket.
    for (u32 i = bucket * kBucketSize;; i = (i + 1) & kIndexMask)
    {
        cPloskAsset& record = mArray[i];
        if (!record.IsFree() && Matches(record.mFileID, id))
        {
            return &record;
        }
        if (i == last)
        {
            return nullptr;
        }
    }
}

cPloskAsset* cPloskAssetList::Alloc(const cPloskFileIdentifier& id)
{
    if (id.mNameHash == 0)
    {
        // A record with name hash 0 would read as free.
        OSReport("Asset list: asset %s has an empty name and cannot be registered\n",
                 id.mpFileName != nullptr ? OSHostShownValue(id.mpFileName).text : "(no name)");
        return nullptr;
    }
    const u32 bucket = Bucket(id);
    const u32 home = bucket * kBucketSize;
    for (u32 k = 0; k < kRecords; ++k)
    {
        const u32 i = (home + k) & kIndexMask;
        if (!mArray[i].IsFree())
        {
            continue;
        }
        // Distances from home are compared, not indices, because the range can wrap. If there were
        // 1024 records, index 2 would lie (2 - 1020) & 1023 = 6 steps after home 1020, though its
        // index is smaller.
        if (k > ((mLastEntryInBucket[bucket] - home) & kIndexMask))
        {
            mLastEntryInBucket[bucket] = i;
        }
        ++mCount;
        mArray[i] = cPloskAsset{};
        return &mArray[i];
    }
    OSReport("Asset list: all %u records in use, %s not registered\n", kRecords,
             id.mpFileName != nullptr ? OSHostShownValue(id.mpFileName).text : "(no name)");
    return nullptr;
}

cPloskAsset* cPloskAssetList::AllocDuplicate()
{
    for (u32 k = 0; k < kDuplicates; ++k)
    {
        const u32 i = (mDuplicateIndex + k) % kDuplicates;
        if (mDuplicates[i].IsFree())
        {
            mDuplicateIndex = i;
            ++mDuplicateCount;
            mDuplicates[i] = cPloskAsset{};
            return &mDuplicates[i];
        }
    }
    OSReport("Asset list: all %u duplicate records in use\n", kDuplicates);
    return nullptr;
}

void cPloskAssetList::Remove(cPloskAsset* asset)
{
    if (asset == nullptr)
    {
        return;
    }
    if (IsDuplicate(asset))
    {
        RemoveDuplicate(asset);
    }
    else
    {
        RemoveFromList(asset);
    }
}

bool cPloskAssetList::PromoteDuplicate(cPloskAsset* asset)
{
    if (asset == nullptr || IsDuplicate(asset) || asset->mpDuplicates == nullptr)
    {
        return false;
    }
    // The first duplicate takes the main record's place (the record keeps its
    // index, so no second record of the bucket is needed); its clients follow.
    cPloskAsset* duplicate = asset->mpDuplicates;
    *asset = *duplicate;
    // The copy brought along the duplicate's own mpDuplicates, so the rest of the chain stays
    // attached. The old data pointer and client list are overwritten, so the caller must have
    // finished with them.
    for (cPloskAssetClient* c = asset->mpClients; c != nullptr; c = c->mpNext)
    {
        c->mpAsset = asset;
        c->mpData = asset->mpData;
        c->mSize = asset->mSize;
    }
    RemoveDuplicate(duplicate);
    return true;
}

void cPloskAssetList::RemoveFromList(cPloskAsset* asset)
{
    // After a promotion the record is in use again under the same identifier, so the count and the
    // bucket's range still hold.
    if (PromoteDuplicate(asset))
    {
        return;
    }
    const u32 index = static_cast<u32>(asset - mArray);
    // Must be read before the record is cleared, which wipes the identifier.
    const u32 bucket = Bucket(asset->mFileID);
    const u32 home = bucket * kBucketSize;
    *asset = cPloskAsset{};
    --mCount;
    if (mLastEntryInBucket[bucket] != index)
    {
        return;
    }
    u32 last = home;
    for (u32 i = index; i != home;)
    {
        i = (i - 1) & kIndexMask;
        // Other buckets' records can lie in this range when theirs spill over, so the bucket is
        // checked too. If none of this bucket is left, the range shrinks back to home.
        if (!mArray[i].IsFree() && Bucket(mArray[i].mFileID) == bucket)
        {
            last = i;
            break;
        }
    }
    mLastEntryInBucket[bucket] = last;
}

void cPloskAssetList::RemoveDuplicate(cPloskAsset* asset)
{
    *asset = cPloskAsset{};
    --mDuplicateCount;
    // The next AllocDuplicate starts its search at this freed record. No chain is changed here, so
    // a caller must unlink the duplicate itself, as the copy in PromoteDuplicate does.
    mDuplicateIndex = static_cast<u32>(asset - mDuplicates);
}
