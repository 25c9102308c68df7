// Named sub-heaps carved from another allocator (usually the global one).
//
// A local allocator takes one block of core from its core allocator at Init and
// never grows. Every initialised allocator is registered in a table of 128 slots
// (silently not at all when the table is full) so that DefragAllFreeSpace can
// reach them. A request the sub-heap cannot meet reports the heap's name and
// stops the program, unless Init was told to install no failure hook.
#pragma once

#include "foundation/memory/Allocator.h"
#include "foundation/memory/GeneralAllocator.h"

namespace KESTRA
{

class LocalAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    static constexpr int kMaxLocalAllocators = 128;
    static LocalAllocator* s_pLocalAllocators[kMaxLocalAllocators];

    LocalAllocator() = default;
    LocalAllocator(s32 subHeapSize, const char* name, u32 allocationFlags, s32 alignment, u32 alignmentOffset,
                   s32 extraCorePageSize, Jx::Allocator::ITaggedAllocator* coreAllocator);
    ~LocalAllocator() override;

    // Core from coreAllocator. False when already initialised.
    bool Init(s32 subHeapSize, const char* strSubHeapName, u32 allocationFlags, s32 alignment,
              u32 alignmentOffset, s32 extraCorePageSize, Jx::Allocator::ITaggedAllocator* pGlobalAllocator);
    // Over caller-given core memory.
    bool Init(s32 subHeapSize, void* pSubHeapCore, const char* strSubHeapName, s32 alignment,
              bool enableThreadSafety, bool initCLI);
    void DeInit();

    void* Alloc(u32 size, const char* name, u32 flags) override;
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset) override;
    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    void GrabMemInfo(u32& size, u32& largestFree);
    void DefragFreeSpace();
    static void DefragAllFreeSpace();
    // The sub-heap never grows.
    bool AddNewCorePage(u32 size);

    // The heap's console commands: this program registers none, so the hooks
    // only mark whether the heap asked for them. DeInit calls DeinitCLI.
    void InitCLI();
    void DeinitCLI();
    bool IsCLIInitted() const { return m_CLIInitted; }

    // Clears the registry (start-up does this before any heap exists).
    static void ClearRegistry();

    const char* GetName() const { return m_strHeapName; }
    Jx::Allocator::GeneralAllocator* GetHeap() const { return m_pAllocator; }
    bool IsInitialised() const { return m_bInitialised; }
    s32 GetAlignment() const { return m_Alignment; }

private:
    void Register();
    void Unregister();
    void FinishInit();

    Jx::Allocator::GeneralAllocator* m_pAllocator = nullptr;
    char m_strHeapName[256] = {};
    bool m_bInitialised = false;
    bool m_bShutdown = false;
    s32 m_Alignment = 0;
    s32 m_SubHeapSize = 0;
    s32 m_ExtraCorePageSize = 0;
    Jx::Allocator::ITaggedAllocator* m_pCoreAllocator = nullptr;
    bool m_CLIInitted = false;
    bool m_ThreadSafetyEnabled = true;
};

// The local heaps' failure hook: reports the heap and stops the program.
bool LA_MallocFailureFunction(Jx::Allocator::GeneralAllocator* heap, u32 size, u32 sizePlus64, void* context);

} // namespace KESTRA
