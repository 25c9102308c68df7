// The tagged allocator over the graphics heap: all of the first arena less 4096
// bytes, taken through the OS heap calls on the first allocation.
//
// A request the heap cannot meet is retried through the failure hook (which
// always asks for another try) until the heap's retry limit, then answers null.
#pragma once

#include "foundation/memory/Allocator.h"
#include "foundation/memory/GeneralAllocator.h"
#include "platform/os/OSLasting.h"

namespace KESTRA
{

class GraphicsAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    static GraphicsAllocator& GetSingleton();

    // Plain heap request: no name, no context record.
    void* Alloc(u32 size, const char* name, u32 flags) override;
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset) override;
    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    Jx::Allocator::GeneralAllocator* GetHeap();
    u32 GetHeapSize();
    bool Owns(const void* block) const;

private:
    friend class OSLasting<GraphicsAllocator>;
    GraphicsAllocator() = default;
    ~GraphicsAllocator() override = default;
    void InitAlloc();

    u8* m_pMainHeap = nullptr;
};

// Always asks the heap to try again.
bool GA_MallocFailureFunction(Jx::Allocator::GeneralAllocator* heap, u32 size, u32 sizePlus64, void* context);

} // namespace KESTRA
