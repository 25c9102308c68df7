/*
 * Serves two kinds of strings: fixed texts copied once into static blocks and reached through
 * handles by code, and script string values shared per distinct text in a hash table of chained
 * buckets. Initialize attaches the handles and allocates the buckets, so it has to run before the
 * lookups. GetFromPool and RemoveFromPool then raise and lower the use count of a shared value,
 * and Teardown empties the table and points the handles at the empty block. The state is static
 * and changed without a lock, so calls must not overlap.
 */
#include "uiruntime/String/StringPool.h"

#include <cstring>

#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

JxStringC StringPool::saConstant[SC_LAST];
JxStringC StringPool::saHidden[HSC_LAST];
KyvString** StringPool::spPool = nullptr;
long StringPool::spPoolSize = 0;
KyvString* StringPool::spFirstFree = nullptr;

namespace
{
struct alignas(8) StaticString
{
    StringDataC header;
    // Room for 255 bytes and the terminating NUL, which Blocks copies along with the text.
    char text[256];
};

// The predefined texts, then the hidden names.
constexpr u32 kStatic = static_cast<u32>(SC_LAST) + static_cast<u32>(HSC_LAST);
const char* const kTexts[kStatic] = {
#define KYV_STRING_CODE(e, text) text,
#include "uiruntime/String/StringCodes.inc"
#undef KYV_STRING_CODE
    "#!MASKMASTER!#",
    "#!MASKSLAVE!#",
};

// The static blocks, filled once at first use.
StaticString s_Data[kStatic] = {};
bool s_bFilled = false;

StaticString* Blocks()
{
    if (!s_bFilled)
    {
        s_bFilled = true;
        for (u32 i = 0; i < kStatic; ++i)
        {
            const std::size_t n = std::strlen(kTexts[i]);
            std::memcpy(s_Data[i].text, kTexts[i], n + 1);
            s_Data[i].header = {1, static_cast<u16>(n), 1,
                                CalculateHashValue(kTexts[i], static_cast<u32>(n))};
        }
    }
    return s_Data;
}
} // namespace

// Constant-initialised: right before any constructor runs.
extern constinit const void* const gJxStaticBlocksBegin = s_Data;
// One past the last block: an address p lies in a static block when begin <= p < end.
extern constinit const void* const gJxStaticBlocksEnd = s_Data + kStatic;

bool StringPool::Initialize(long nSize)
{
    StaticString* data = Blocks();
    for (u32 i = 0; i < SC_LAST; ++i)
        saConstant[i].AttachStatic(&data[i].header);
    // Hidden names follow the predefined ones, so code 0 uses block 143 and code 1 block 144;
    // kTexts must keep the order of both enums.
    for (u32 i = 0; i < HSC_LAST; ++i)
        saHidden[i].AttachStatic(&data[SC_LAST + i].header);
    // A repeated call refreshes the handles but keeps the existing table and its size, whatever
    // nSize says.
    if (spPool)
        return true;
    // At least one bucket, because the size is the divisor that picks a bucket.
    if (nSize < 1)
        nSize = 1;
    spPool = static_cast<KyvString**>(
        KyvNonGCAllocSaveSize(static_cast<unsigned long>(nSize) * sizeof(KyvString*)));
    if (!spPool)
        return false;
    std::memset(spPool, 0, static_cast<std::size_t>(nSize) * sizeof(KyvString*));
    spPoolSize = nSize;
    return true;
}

const JxStringC& StringPool::GetString(StringCode code)
{
    return saConstant[code < SC_LAST ? static_cast<u32>(code) : 0u];
}

const JxStringC& StringPool::GetHidden(HiddenStringCode code)
{
    return saHidden[code < HSC_LAST ? static_cast<u32>(code) : 0u];
}

KyvString* StringPool::GetFromPool(const char* text)
{
    if (!spPool || !text)
        return nullptr;
    const u32 n = static_cast<u32>(std::strlen(text));
    const u16 h = CalculateHashValue(text, n);
    // With 64 buckets, hash 1000 lands in bucket 40. The reference lets the insertion below update
    // the chain head in place.
    KyvString*& bucket = spPool[h % static_cast<u32>(spPoolSize)];
    for (KyvString* v = bucket; v; v = v->mpNext)
    {
        if (v->str.GetHashValue() == h && v->str.GetLength() == n &&
            std::memcmp(v->str.c_str(), text, n) == 0)
        {
            v->incGCRoot(); // stops at 63: permanent
            return v;
        }
    }
    KyvString* v = KyvString::Create(text);
    if (!v)
        return nullptr;
    // The stored hash must be set before linking: later lookups compare it and RemoveFromPool
    // derives the bucket from it.
    v->str.UpdateHashValue();
    v->mpNext = bucket;
    bucket = v;
    // The table's own reference, given back by Release in RemoveFromPool or Teardown.
    v->AddRef();
    v->incGCRoot();
    return v;
}

void StringPool::RemoveFromPool(KyvString* value)
{
    if (!value || !spPool || value->getGCRoot() == KyvValue::kMaxRootCount)
        return;
    // Read before the decrement: a count of 3 drops to 2 and the value stays, a count of 1 drops
    // to 0 and the value is unlinked.
    const u32 count = value->getGCRoot();
    value->decGCRoot();
    if (count != 1)
        return;
    KyvString** link = &spPool[value->str.GetHashValue() % static_cast<u32>(spPoolSize)];
    for (; *link; link = &(*link)->mpNext)
    {
        if (*link == value)
        {
            *link = value->mpNext;
            value->mpNext = nullptr;
            value->Release();
            return;
        }
    }
}

long StringPool::CountPooled()
{
    long n = 0;
    for (long i = 0; spPool && i < spPoolSize; ++i)
        for (KyvString* v = spPool[i]; v; v = v->mpNext)
            ++n;
    return n;
}

void StringPool::Teardown()
{
    for (long i = 0; spPool && i < spPoolSize; ++i)
    {
        if (!spPool[i])
            continue;
        while (KyvString* v = spPool[i])
        {
            spPool[i] = v->mpNext;
            v->mpNext = nullptr;
            // Clears the count whatever it was, so permanent values leave the table too.
            v->setGCRoot(0);
            v->Release();
        }
        KyvReleaseDeferredValues();
    }
    KyvNonGCFreeSavedSize(spPool);
    spPool = nullptr;
    spPoolSize = 0;
    for (JxStringC& s : saConstant)
        s.AttachStatic(JxStringEmptyBlock());
    for (JxStringC& s : saHidden)
        s.AttachStatic(JxStringEmptyBlock());
}

void StringPool::ClearTemporaryPool()
{
    while (KyvString* v = spFirstFree)
    {
        // The next link is read before the delete, since it lives inside the deleted value.
        spFirstFree = v->mpNext;
        delete v;
    }
}
