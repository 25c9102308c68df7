// The pool behind String's character buffers.
//
// Buffers of up to m_maxPoolAllocSize bytes come from buckets of 16, 32, 64, ...
// bytes; each bucket takes whole pages (one allocation of m_poolSize bytes of
// entries plus a one-pointer header) and keeps a free list through the entries'
// first word. Larger buffers come straight from the allocator. A caller asks for
// a capacity and receives the capacity it got (the bucket's entry size, or the
// request + 1 for a large buffer), and returns the buffer with that capacity.
// Pages go back to the allocator only at shutdown.
//
// The program's pool s_stringAllocator initialises itself on the first request
// over the default allocator and shuts down at exit. Threading: main thread.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

namespace PELK::Common
{

class StringAllocator
{
public:
    static constexpr u32 kDefaultMaxPoolStrSize = 256;
    static constexpr u32 kDefaultPageSize = 16384;
    static constexpr u32 kSmallestEntrySize = 16;
    static constexpr u32 kPageHeaderSize = sizeof(void*); // link to the next page

    // Called at shutdown; the default does nothing.
    using LeakReportFN = void (*)(const StringAllocator& pool);
    static void DefaultLeakReportFN(const StringAllocator& pool);

    struct CharDataEntry
    {
        CharDataEntry* m_pNext;
    };
    struct Page
    {
        Page* m_pNext;
    };
    struct Bucket
    {
        u32 m_entrySize;
        u32 m_entriesPerPage;
        Page* m_pPages;
        CharDataEntry* m_pFreeList;
    };

    constexpr StringAllocator() = default;
    ~StringAllocator();
    StringAllocator(const StringAllocator&) = delete;
    StringAllocator& operator=(const StringAllocator&) = delete;

    // A buffer of at least allocLen + 1 bytes from the program's pool, which is
    // initialised first when needed; allocLen becomes its capacity. Null when
    // the allocator fails.
    [[nodiscard]] static char* Alloc(u32& allocLen);
    // Returns a buffer of the program's pool with the capacity Alloc gave.
    static void Free(char* buffer, u32 allocLen);

    // _Initialize unless already initialised.
    bool Initialize(Jx::Allocator::IAllocator* allocator, u32 maxPoolStrSize, u32 pageSize);
    // False when already initialised, or when the allocator gives no bucket array.
    bool _Initialize(Jx::Allocator::IAllocator* allocator, u32 maxPoolStrSize, u32 pageSize);
    [[nodiscard]] char* _Alloc(u32& allocLen);
    void _Free(char* buffer, u32 allocLen);
    void _Shutdown(LeakReportFN leakReport);

    [[nodiscard]] bool IsInitialised() const { return m_pAllocator != nullptr; }
    u32 GetBucketCount() const { return m_nBuckets; }
    const Bucket* GetBucket(u32 index) const { return index < m_nBuckets ? &m_bucketArr[index] : nullptr; }
    u32 GetMaxPoolAllocSize() const { return m_maxPoolAllocSize; }

private:
    [[nodiscard]] Bucket* FindBucket(u32 size) const;
    [[nodiscard]] bool AddPage(Bucket& bucket);

    Jx::Allocator::IAllocator* m_pAllocator = nullptr;
    u32 m_poolSize = 0;
    u32 m_nBuckets = 0;
    u32 m_maxPoolAllocSize = 0;
    Bucket* m_bucketArr = nullptr;
};

extern StringAllocator s_stringAllocator;

} // namespace PELK::Common
