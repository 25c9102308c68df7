/*
 * Runs named heaps of fixed size, each a GeneralAllocator over one block of core, and sends
 * allocations to it through LightWeightContext so that blocks carry a context name. Both Init
 * overloads set up the heap object and then meet in FinishInit, which names the heap and registers
 * it. DeInit takes the heap out of the table before deleting it. The table is shared by the heaps
 * of the whole program, and the code here changes or walks it under one mutex; allocating does not
 * take that mutex.
 */
#include "foundation/memory/LocalAllocator.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory/AllocOptions.h"
#include "foundation/memory/GlobalOperators.h"
#include "foundation/memory/LightWeightContext.h"
#include "platform/os/OS.h"
#include "platform/os/OSThread.h"

namespace KESTRA
{

LocalAllocator* LocalAllocator::s_pLocalAllocators[kMaxLocalAllocators] = {};

namespace
{
// The registry is changed by whichever thread makes or drops a heap.
OSMutex s_RegistryMutex;

using GA = Jx::Allocator::GeneralAllocator;
} // namespace

// The result of Init is dropped here; a caller that needs it default-constructs the object and
// calls Init itself.
LocalAllocator::LocalAllocator(s32 subHeapSize, const char* name, u32 allocationFlags, s32 alignment,
                               u32 alignmentOffset, s32 extraCorePageSize,
                               Jx::Allocator::ITaggedAllocator* coreAllocator)
{
    (void)Init(subHeapSize, name, allocationFlags, alignment, alignmentOffset, extraCorePageSize,
               coreAllocator);
}

LocalAllocator::~LocalAllocator()
{
    DeInit();
}

void LocalAllocator::ClearRegistry()
{
    OSLockMutex(&s_RegistryMutex);
    for (LocalAllocator*& slot : s_pLocalAllocators)
    {
        slot = nullptr;
    }
    OSUnlockMutex(&s_RegistryMutex);
}

void LocalAllocator::Register()
{
    OSLockMutex(&s_RegistryMutex);
    // The first empty slot is taken, so slots cleared by Unregister are used again and table order
    // need not be creation order.
    for (LocalAllocator*& slot : s_pLocalAllocators)
    {
        if (!slot)
        {
            slot = this;
            break;
        }
    }
    OSUnlockMutex(&s_RegistryMutex);
}

void LocalAllocator::Unregister()
{
    OSLockMutex(&s_RegistryMutex);
    // A heap that found no room in the table matches no slot, and the call changes nothing.
    for (LocalAllocator*& slot : s_pLocalAllocators)
    {
        if (slot == this)
        {
            slot = nullptr;
        }
    }
    OSUnlockMutex(&s_RegistryMutex);
}

bool LocalAllocator::Init(s32 subHeapSize, const char* strSubHeapName, u32 allocationFlags, s32 alignment,
                          u32 alignmentOffset, s32 extraCorePageSize,
                          Jx::Allocator::ITaggedAllocator* pGlobalAllocator)
{
    // Running on would overwrite the m_pAllocator of a live heap. DeInit clears the flag, so Init
    // may be called again after it.
    if (m_bInitialised)
    {
        return false;
    }
    m_SubHeapSize = subHeapSize;
    m_pCoreAllocator = pGlobalAllocator;
    m_ExtraCorePageSize = extraCorePageSize;
    m_bInitialised = true;
    m_bShutdown = false;
    // The name is copied, cut to 255 characters, so the caller's string need not outlive the call.
    // Null becomes an empty name.
    std::snprintf(m_strHeapName, sizeof m_strHeapName, "%s", strSubHeapName ? strSubHeapName : "");
    m_Alignment = alignment == 0 ? 16 : alignment;

    // Holds the longest result: 16 characters of prefix, at most 255 of heap name, 11 of
    // "::Allocator" and the terminator make 283.
    char name[300];
    std::snprintf(name, sizeof name, "LocalAllocator::%s::HeapMem", m_strHeapName);
    void* core = pGlobalAllocator->Alloc(static_cast<u32>(subHeapSize), name, allocationFlags,
                                         static_cast<u32>(m_Alignment), alignmentOffset);
    std::snprintf(name, sizeof name, "LocalAllocator::%s::Allocator", m_strHeapName);
    m_pAllocator = new (name) GA();
    const bool ok = m_pAllocator->Init(core, static_cast<u32>(subHeapSize), false, false, nullptr, nullptr);
    // Zero still installs the hook, which is what LocalHeap passes; only a negative value leaves
    // it out.
    if (extraCorePageSize >= 0)
    {
        m_pAllocator->SetMallocFailureFunction(&LA_MallocFailureFunction, this);
    }
    FinishInit();
    return ok;
}

// Here the failure hook is installed in every case and the caller chooses thread safety.
// m_pCoreAllocator stays null because the core is the caller's.
bool LocalAllocator::Init(s32 subHeapSize, void* pSubHeapCore, const char* strSubHeapName, s32 alignment,
                          bool enableThreadSafety, bool initCLI)
{
    if (m_bInitialised)
    {
        return false;
    }
    m_SubHeapSize = subHeapSize;
    m_pCoreAllocator = nullptr;
    m_bInitialised = true;
    m_bShutdown = false;
    std::snprintf(m_strHeapName, sizeof m_strHeapName, "%s", strSubHeapName ? strSubHeapName : "");
    m_Alignment = alignment == 0 ? 16 : alignment;

    char name[300];
    std::snprintf(name, sizeof name, "LocalAllocator::%s::Allocator", m_strHeapName);
    m_pAllocator = new (name) GA();
    const bool ok =
        m_pAllocator->Init(pSubHeapCore, static_cast<u32>(subHeapSize), false, false, nullptr, nullptr);
    m_pAllocator->SetMallocFailureFunction(&LA_MallocFailureFunction, this);
    m_pAllocator->SetOption(GA::kOptionEnableThreadSafety, enableThreadSafety ? 1 : 0);
    m_ThreadSafetyEnabled = enableThreadSafety;
    if (initCLI)
    {
        InitCLI();
    }
    FinishInit();
    return ok;
}

// Registering comes last: from then on DefragAllFreeSpace may reach m_pAllocator from another
// thread.
void LocalAllocator::FinishInit()
{
    m_pAllocator->SetOption(GA::kOptionEnableSystemAlloc, 0);
    m_pAllocator->SetName(m_strHeapName);
    Register();
}

// A repeated call returns at once, so the destructor may follow an explicit DeInit. Unregister
// waits for the mutex that DefragAllFreeSpace holds during its whole walk, so no such walk is
// still using the heap when it is deleted.
void LocalAllocator::DeInit()
{
    if (m_bShutdown || !m_bInitialised)
    {
        return;
    }
    m_bShutdown = true;
    m_bInitialised = false;
    Unregister();
    DeinitCLI();
    delete m_pAllocator;
    m_pAllocator = nullptr;
}

void LocalAllocator::InitCLI()
{
    m_CLIInitted = true;
}

void LocalAllocator::DeinitCLI()
{
    m_CLIInitted = false;
}

// Passes alignment 0 rather than m_Alignment; of the three overloads only the one taking options
// hands m_Alignment on.
void* LocalAllocator::Alloc(u32 size, const char* name, u32 flags)
{
    return LightWeightContext::Alloc(m_pAllocator, size, name ? name : "Unnamed::", 0, 0, flags);
}

void* LocalAllocator::Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset)
{
    return LightWeightContext::Alloc(m_pAllocator, size, name, align, SanitiseAlignOffset(alignOffset),
                                     flags);
}

void* LocalAllocator::Alloc(u32 size, const Jx::TagValuePair& options)
{
    const AllocOptions o = ReadAllocOptions(options, "Unnamed::", static_cast<u32>(m_Alignment));
    return LightWeightContext::Alloc(m_pAllocator, size, o.mpName, o.mAlign,
                                     SanitiseAlignOffset(o.mAlignOffset), o.mFlags);
}

// The size is ignored. After DeInit there is no heap and the call does nothing.
void LocalAllocator::Free(void* block, u32 /*size*/)
{
    if (m_pAllocator)
    {
        m_pAllocator->Free(block);
    }
}

// size is the figure given to Init, not the space left; largestFree is 0 when there is no heap.
void LocalAllocator::GrabMemInfo(u32& size, u32& largestFree)
{
    size = static_cast<u32>(m_SubHeapSize);
    largestFree = m_pAllocator ? m_pAllocator->GetLargestFreeBlock(false) : 0;
}

void LocalAllocator::DefragFreeSpace()
{
    if (m_pAllocator && m_ThreadSafetyEnabled)
    {
        m_pAllocator->ClearCache();
    }
}

void LocalAllocator::DefragAllFreeSpace()
{
    OSLockMutex(&s_RegistryMutex);
    for (LocalAllocator* allocator : s_pLocalAllocators)
    {
        if (allocator)
        {
            allocator->DefragFreeSpace();
        }
    }
    OSUnlockMutex(&s_RegistryMutex);
}

bool LocalAllocator::AddNewCorePage(u32 /*size*/)
{
    return false;
}

// The number reported is sizePlus64, not the plain request. No value is returned because
// OSHaltProgram ends the program.
bool LA_MallocFailureFunction(Jx::Allocator::GeneralAllocator* /*heap*/, u32 /*size*/, u32 sizePlus64,
                              void* context)
{
    auto* self = static_cast<LocalAllocator*>(context);
    // No debug console exists in this program: the report goes to the platform trace.
    OSReport("LocalAllocator %s: Failed to Allocate Memory Block size %d\n", self->GetName(),
             static_cast<int>(sizePlus64));
    (void)self->AddNewCorePage(sizePlus64);
    char dumpName[300];
    std::snprintf(dumpName, sizeof dumpName, "local_allocator_malloc_failure_dump_%s", self->GetName());
    OSHaltProgram();
}

} // namespace KESTRA
