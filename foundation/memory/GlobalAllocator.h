// The process-wide tagged allocator over the global heap.
//
// The heap is one fixed block of MainHeapSize bytes from the low end of the
// console's second arena, made on the first allocation (not by GetSingleton).
// It never grows and is never destroyed: objects freed from static destructors
// at exit still find it alive. A request it cannot meet stops the program with a
// report; freeing a block that is not from it stops the program too.
//
// operator new takes blocks from the high end of the heap and named allocations
// from the low end, so long-lived objects and named buffers grow from opposite
// ends. Every block carries the context record (LightWeightContext.h).
#pragma once

#include "foundation/memory/Allocator.h"
#include "foundation/memory/GeneralAllocator.h"
#include "platform/os/OSLasting.h"

namespace KESTRA
{

inline constexpr u32 MainHeapSize = 56489984; // 0x35DF800

// Returns prefix + "::" + name in buffer (at least 256 bytes) when a heap-name
// prefix is set, else name itself. No prefix is ever set in this program.
const char* MakeMemBlockName(const char* name, char* buffer);

class GlobalAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    static GlobalAllocator& GetSingleton();

    void* Alloc(u32 size, const char* name, u32 flags) override;
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset) override;
    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    void GrabMemInfo(u32& size, u32& largestFree);

    // The heap behind the allocator (made on first use).
    Jx::Allocator::GeneralAllocator* GetHeap();
    // True when block lies inside the heap.
    bool Owns(const void* block) const;

    // Tests: the next count allocations the calling thread asks of this
    // allocator, after the first `after` of them, answer null without
    // reaching the heap, as a heap out of room whose failure hook gives up
    // would answer (this heap's hook stops the program instead). Other threads
    // are not affected; a count of 0 ends it early. Only for paths that check
    // what they get: a plain new-expression does not.
    static void FailNextAllocations(u32 count, u32 after = 0);

private:
    friend class OSLasting<GlobalAllocator>;
    GlobalAllocator();
    ~GlobalAllocator() override = default;
    void InitAlloc();

    u8* m_pMainHeap = nullptr;
};

// The global heap's failure hook: reports the request and stops the program.
bool MallocFailureFunction(Jx::Allocator::GeneralAllocator* heap, u32 size, u32 sizePlus64, void* context);

} // namespace KESTRA
