// A heap of the storage module's size (32,768 bytes) for the storage tests:
// the save tests' checking allocator behind the named interface the storage
// module's heap has. It answers null once full.
#pragma once

#include "foundation/memory/Allocator.h"
#include "tests/storage/lib/SaveFixture.h"

class StorageHeap final : public Jx::Allocator::ICoreAllocator
{
public:
    explicit StorageHeap(u32 capacity = 32768) : m_Blocks(capacity) {}

    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 0, 0); }
    void* Alloc(u32 size, const char* name, u32, u32 align, u32) override
    {
        const Jx::TagValuePair alignment(Jx::kTagAlignment, align);
        return m_Blocks.Alloc(size, Jx::TagValuePair(Jx::kTagName, name, &alignment));
    }
    void Free(void* block, u32 size) override { m_Blocks.Free(block, size); }

    std::size_t LiveBlocks() const { return m_Blocks.LiveBlocks(); }
    u32 Used() const { return m_Blocks.Used(); }
    int BadFrees() const { return m_Blocks.BadFrees(); }
    const std::vector<u32>& Alignments() const { return m_Blocks.Alignments(); }

private:
    SaveFixture::TestAllocator m_Blocks;
};
