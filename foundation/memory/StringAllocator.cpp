/*
 * Hands out character buffers from per-size free lists and takes them back, passing large requests
 * through to the underlying allocator. _Initialize lays out the buckets, _Alloc pops an entry and
 * calls AddPage when a list has run dry, _Free pushes the entry back, and _Shutdown returns the
 * pages. The capacity written back by _Alloc tells _Free where a buffer came from, so callers have
 * to hand back exactly that number.
 */
#include "foundation/memory/StringAllocator.h"

#include <cstring>

#include "foundation/memory/DefaultIAllocator.h"

namespace PELK::Common
{

// Constant-initialised, so a String built by another file's static initialiser can already call
// Alloc.
constinit StringAllocator s_stringAllocator;

namespace
{
constexpr const char* kInitializeName = "StringAllocator::_Initialize";
constexpr const char* kAllocName = "StringAllocator::_Alloc";

// Entries of a page sit 8 bytes into it, so their link words go through memcpy.
StringAllocator::CharDataEntry* ReadNext(const void* entry)
{
    StringAllocator::CharDataEntry* next;
    std::memcpy(&next, entry, sizeof(next));
    return next;
}

void WriteNext(void* entry, StringAllocator::CharDataEntry* next)
{
    std::memcpy(entry, &next, sizeof(next));
}
} // namespace

void StringAllocator::DefaultLeakReportFN(const StringAllocator&) {}

StringAllocator::~StringAllocator()
{
    _Shutdown(DefaultLeakReportFN);
}

char* StringAllocator::Alloc(u32& allocLen)
{
    // Does nothing once the pool is set up. After a failed set-up the next request tries again.
    s_stringAllocator.Initialize(DefaultIAllocator::GetSingletonPtr(), kDefaultMaxPoolStrSize,
                                 kDefaultPageSize);
    return s_stringAllocator._Alloc(allocLen);
}

void StringAllocator::Free(char* buffer, u32 allocLen)
{
    s_stringAllocator._Free(buffer, allocLen);
}

bool StringAllocator::Initialize(Jx::Allocator::IAllocator* allocator, u32 maxPoolStrSize, u32 pageSize)
{
    return IsInitialised() || _Initialize(allocator, maxPoolStrSize, pageSize);
}

bool StringAllocator::_Initialize(Jx::Allocator::IAllocator* allocator, u32 maxPoolStrSize, u32 pageSize)
{
    if (IsInitialised() || allocator == nullptr)
    {
        return false;
    }
    u32 nBuckets = 0;
    // A maximum of 256 counts 256, 128, 64, 32 and 16, giving 5 buckets; 100 counts 100, 50 and
    // 25, giving 3 with a largest entry of 64. Below 16 there are no buckets and every request
    // goes to the allocator.
    for (u32 size = maxPoolStrSize; size > 15; size /= 2)
    {
        ++nBuckets;
    }
    void* array = nullptr;
    if (nBuckets != 0)
    {
        array = allocator->Alloc(nBuckets * static_cast<u32>(sizeof(Bucket)),
                                 Jx::TagValuePair(Jx::kTagName, kInitializeName));
        if (array == nullptr)
        {
            return false;
        }
    }

    // Set only after the bucket array exists, because IsInitialised tests this pointer.
    m_pAllocator = allocator;
    m_pAllocator->AddRef();
    m_poolSize = pageSize;
    // A maximum between two bucket sizes is served up to the lower one.
    const u32 largestEntry = nBuckets != 0 ? kSmallestEntrySize << (nBuckets - 1) : 0;
    m_maxPoolAllocSize = maxPoolStrSize < largestEntry ? maxPoolStrSize : largestEntry;
    m_nBuckets = nBuckets;
    m_bucketArr = static_cast<Bucket*>(array);
    for (u32 i = 0; i < m_nBuckets; ++i)
    {
        Bucket& bucket = m_bucketArr[i];
        bucket.m_entrySize = kSmallestEntrySize << i;
        bucket.m_entriesPerPage = pageSize / bucket.m_entrySize;
        bucket.m_pPages = nullptr;
        bucket.m_pFreeList = nullptr;
    }
    return true;
}

StringAllocator::Bucket* StringAllocator::FindBucket(u32 size) const
{
    // Entry sizes ascend, so the first one large enough is the tightest fit.
    for (u32 i = 0; i < m_nBuckets; ++i)
    {
        if (m_bucketArr[i].m_entrySize >= size)
        {
            return &m_bucketArr[i];
        }
    }
    return nullptr;
}

bool StringAllocator::AddPage(Bucket& bucket)
{
    if (bucket.m_entriesPerPage == 0)
    {
        return false;
    }
    void* memory =
        m_pAllocator->Alloc(m_poolSize + kPageHeaderSize, Jx::TagValuePair(Jx::kTagName, kAllocName));
    if (memory == nullptr)
    {
        return false;
    }
    Page* page = static_cast<Page*>(memory);
    page->m_pNext = bucket.m_pPages;
    bucket.m_pPages = page;

    // Threaded in address order in front of whatever is still free.
    char* first = static_cast<char*>(memory) + kPageHeaderSize;
    char* entry = first;
    // Links every entry but the last, which then takes over the old free list. A 16384-byte page
    // holds 1024 entries of 16 bytes or 64 of 256.
    for (u32 i = 0; i + 1 < bucket.m_entriesPerPage; ++i, entry += bucket.m_entrySize)
    {
        WriteNext(entry, reinterpret_cast<CharDataEntry*>(entry + bucket.m_entrySize));
    }
    WriteNext(entry, bucket.m_pFreeList);
    bucket.m_pFreeList = reinterpret_cast<CharDataEntry*>(first);
    return true;
}

char* StringAllocator::_Alloc(u32& allocLen)
{
    if (!IsInitialised() || allocLen == 0xFFFFFFFFu)
    {
        return nullptr;
    }
    // With the default sizes, a request for 20 becomes 21 and gets a 32-byte entry; 255 still fits
    // a 256-byte one, while 256 needs 257 and goes to the allocator.
    const u32 need = allocLen + 1;
    if (need > m_maxPoolAllocSize)
    {
        char* buffer =
            static_cast<char*>(m_pAllocator->Alloc(need, Jx::TagValuePair(Jx::kTagName, kAllocName)));
        if (buffer != nullptr)
        {
            allocLen = need;
        }
        return buffer;
    }
    Bucket* bucket = FindBucket(need);
    if (bucket == nullptr || (bucket->m_pFreeList == nullptr && !AddPage(*bucket)))
    {
        return nullptr;
    }
    CharDataEntry* entry = bucket->m_pFreeList;
    bucket->m_pFreeList = ReadNext(entry);
    allocLen = bucket->m_entrySize;
    return reinterpret_cast<char*>(entry);
}

void StringAllocator::_Free(char* buffer, u32 allocLen)
{
    // After shutdown every pooled buffer went with its page.
    if (buffer == nullptr || !IsInitialised())
    {
        return;
    }
    // Mirrors the test in _Alloc: by default, capacity 256 means a bucket entry and 257 a direct
    // buffer.
    if (allocLen > m_maxPoolAllocSize)
    {
        m_pAllocator->Free(buffer, allocLen);
        return;
    }
    Bucket* bucket = FindBucket(allocLen);
    if (bucket == nullptr)
    {
        return;
    }
    // The link overwrites the start of the old text, so a buffer must not be read once returned.
    // The next request of this size gets it first.
    WriteNext(buffer, bucket->m_pFreeList);
    bucket->m_pFreeList = reinterpret_cast<CharDataEntry*>(buffer);
}

void StringAllocator::_Shutdown(LeakReportFN leakReport)
{
    if (!IsInitialised())
    {
        return;
    }
    if (leakReport != nullptr)
    {
        // Runs while the buckets and pages still exist for the callback to inspect.
        leakReport(*this);
    }
    for (u32 i = 0; i < m_nBuckets; ++i)
    {
        Page* page = m_bucketArr[i].m_pPages;
        while (page != nullptr)
        {
            // Read before the page that holds the link is freed.
            Page* next = page->m_pNext;
            m_pAllocator->Free(page, m_poolSize + kPageHeaderSize);
            page = next;
        }
    }
    if (m_bucketArr != nullptr)
    {
        m_pAllocator->Free(m_bucketArr, m_nBuckets * static_cast<u32>(sizeof(Bucket)));
    }
    // Comes after the last Free, since the allocator may not outlive this reference. Clearing the
    // pointer then makes a second _Shutdown, such as the destructor's, return at once.
    m_pAllocator->Release();
    m_pAllocator = nullptr;
    m_poolSize = 0;
    m_nBuckets = 0;
    m_maxPoolAllocSize = 0;
    m_bucketArr = nullptr;
}

} // namespace PELK::Common
