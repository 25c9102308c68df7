// The allocators that start-up provides to the rest of the program:
//  - SMemory (one instance, gSmem): the allocator the display is opened with; it
//    passes everything to the graphics allocator.
//  - DebugAllocator: counts bytes and blocks over the program's allocation hooks;
//    nothing allocates through it.
//  - KESTRA::Framework::ShapeAlignedAllocator (one instance, SAA): the in-memory
//    shape library's allocator over the movie package's memory hooks.
// Blocks of the last two carry the 32-bit console address of their underlying
// block in the word just before the returned address. All three answer null
// when their source is out of memory.
#pragma once

#include "foundation/memory/Allocator.h"

class SMemory final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override;
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset) override;
    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override { return ++m_RefCount; }
    int Release() override { return --m_RefCount; }

private:
    int m_RefCount = 0;
};

extern SMemory gSmem;

class DebugAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override;
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset) override;
    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override { return ++m_RefCount; }
    int Release() override
    {
        if (m_RefCount != 0)
            --m_RefCount;
        return m_RefCount;
    }

    s32 GetPeakBytes() const { return m_PeakBytes; }
    s32 GetCurrentBytes() const { return m_CurrentBytes; }
    u32 GetCount() const { return m_Count; }

private:
    int m_RefCount = 1;
    s32 m_PeakBytes = 0;
    s32 m_CurrentBytes = 0;
    u32 m_Count = 0;
};

extern DebugAllocator gDebugAllocator;

namespace KESTRA::Framework
{

class ShapeAlignedAllocator final : public Jx::Allocator::IAllocator
{
public:
    // Alignment 128 and offset 0 unless the options say otherwise; the result
    // plus the offset is a multiple of the alignment.
    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override { return 1; }
    int Release() override { return 1; }
};

extern ShapeAlignedAllocator SAA;

} // namespace KESTRA::Framework
