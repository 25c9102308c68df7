/*
 * Keeps a doubly linked list of surface records and the colour and depth memory behind them.
 * AddEntry either finds a matching record or builds a new one, so asking again for the same
 * surface costs a list walk and no allocation. Two flags in a record carry its age: Scene::Begin
 * calls Reset to shift them, AddEntry sets the newer one, and Scene::End calls GarbageCollect to
 * delete records with both clear. DeleteEntry is where records are unlinked and freed, and
 * Scene::Close empties the list through DestroySurfaceList.
 */
#include "shadercore/RenderSurfaceManager.h"

#include <cstdint>
#include <cstring>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/Scene.h"

sRenderSurfaceEntry* RenderSurfaceManager::pSurfaceInfoList = nullptr;

namespace
{
u32 s_DestroyCount = 0;

Jx::Allocator::ITaggedAllocator& SceneMemory()
{
    if (Jx::Allocator::ITaggedAllocator* mem = Scene::GetSceneMem())
    {
        return *mem;
    }
    return KESTRA::GlobalAllocator::GetSingleton();
}

bool Aligned32(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 31u) == 0;
}

bool Tiled(u32 flags)
{
    return (flags & 0xC00u) != 0;
}

u32 BufferBytes(s32 width, s32 height, u32 format)
{
    return GXGetTexBufferSize(static_cast<u16>(width), static_cast<u16>(height), format, false, 0);
}
} // namespace

sRenderSurfaceEntry* RenderSurfaceManager::AddEntry(const char* name, u32 dFlags, s32 dWidth, s32 dHeight,
                                                    u32 BackBufferFormat, u32 ZBufferFormat)
{
    const char* n = name != nullptr ? name : "";
    for (sRenderSurfaceEntry* e = pSurfaceInfoList; e != nullptr; e = e->pNext)
    {
        // At most 64 characters count, as many as the strncpy below stores, so longer names that
        // differ only after the 64th share one entry. The five values must match as well: the same
        // name at 320 wide and at 640 wide gives two entries.
        if (std::strncmp(e->m_Name, n, sizeof(e->m_Name) - 1) == 0 && e->m_dFlags == dFlags &&
            e->m_dWidth == dWidth && e->m_dHeight == dHeight && e->m_BackBufferFormat == BackBufferFormat &&
            e->m_ZBufferFormat == ZBufferFormat)
        {
            e->m_UsedThisFrame = true;
            return e;
        }
    }
    Jx::Allocator::ITaggedAllocator& mem = SceneMemory();
    auto* e = static_cast<sRenderSurfaceEntry*>(mem.Alloc(
        sizeof(sRenderSurfaceEntry), "RenderSurfaceManager::AddEntry::sRenderSurfaceEntry", 0, 32, 0));
    if (e == nullptr)
    {
        OSPanic("RenderSurfaceManager", __LINE__,
                "Error: Run out of scene mem for render surface entry allocation\n");
    }
    // Clearing the record ends m_Name with a zero byte even when strncpy fills its 64 characters,
    // and leaves pPrev, the buffer pointers and the byte counts at zero, which DeleteEntry relies
    // on.
    std::memset(e, 0, sizeof(*e));
    // The allocator is remembered per entry because SceneMemory can answer differently by the time
    // of the delete: Scene::Close clears the scene's allocator before it destroys this list.
    e->mpMem = &mem;
    std::strncpy(e->m_Name, n, sizeof(e->m_Name) - 1);
    e->m_UsedThisFrame = true;
    e->m_dFlags = dFlags;
    e->m_dWidth = dWidth;
    e->m_dHeight = dHeight;
    e->m_BackBufferFormat = BackBufferFormat;
    e->m_ZBufferFormat = ZBufferFormat;
    e->pNext = pSurfaceInfoList;
    if (pSurfaceInfoList != nullptr)
    {
        pSurfaceInfoList->pPrev = e;
    }
    pSurfaceInfoList = e;

    if (BackBufferFormat != kNoFormat)
    {
        if (Tiled(dFlags))
        {
            // The size follows the resolve format rather than BackBufferFormat itself, and is kept
            // because DeleteEntry hands it back to Free.
            e->mColourBytes = BufferBytes(dWidth, dHeight, Scene::GetRegionResolveFormat(BackBufferFormat));
            e->m_pColourBufferMem =
                mem.Alloc(e->mColourBytes, "RenderSurfaceManager::AddEntry::m_pColourBufferMem", 0, 32, 0);
            if (e->m_pColourBufferMem == nullptr)
            {
                e->mColourBytes = 0;
                PlatformTrace("WARNING - failed to allocate memory for pEntry->m_pColourBufferMem\n");
            }
        }
        if ((dFlags & 0x1000u) != 0)
        {
            // Borrowed from the scene, not allocated: entries with this flag share the same two
            // areas, and DeleteEntry leaves them alone.
            e->m_pOverlayAddress = Scene::TextureCopyBuffer;
            e->m_pOverlaySaveAddress = Scene::ZTextureCopyBuffer;
            if (e->m_pOverlayAddress == nullptr)
            {
                PlatformTrace("WARNING - failed to allocate memory for pEntry->m_pOverlayAddress\n");
            }
            else if (!Aligned32(e->m_pOverlayAddress))
            {
                PlatformTrace("WARNING - pEntry->m_pOverlayAddress is not 32byte aligned - %X\n",
                              static_cast<u32>(reinterpret_cast<uintptr_t>(e->m_pOverlayAddress)));
            }
            if (e->m_pOverlaySaveAddress == nullptr)
            {
                PlatformTrace("WARNING - failed to allocate memory for pEntry->m_pOverlaySaveAddress\n");
            }
            else if (!Aligned32(e->m_pOverlaySaveAddress))
            {
                PlatformTrace("WARNING - pEntry->m_pOverlaySaveAddress is not 32byte aligned - %X\n",
                              static_cast<u32>(reinterpret_cast<uintptr_t>(e->m_pOverlaySaveAddress)));
            }
        }
    }
    // Regions shown on screen or drawn into a parent keep their depth in the
    // frame buffer; only their tiled forms need it saved.
    const bool wantDepth = ZBufferFormat != kNoFormat && ((dFlags & 0x51u) == 0 || Tiled(dFlags));
    // Given a depth format, flags 0x10 alone get no depth memory, 0x410 gets it through Tiled, and
    // 0 gets it because no bit of 0x51 is set.
    if (wantDepth)
    {
        e->mZBytes = BufferBytes(dWidth, dHeight, GX_TF_Z24X8);
        e->m_pZBufferMem = mem.Alloc(e->mZBytes, "RenderSurfaceManager::AddEntry::m_pZBufferMem", 0, 32, 0);
        if (e->m_pZBufferMem == nullptr)
        {
            e->mZBytes = 0;
            PlatformTrace("WARNING - failed to allocate memory for pEntry->m_pZBufferMem\n");
        }
        else if (!Aligned32(e->m_pZBufferMem))
        {
            PlatformTrace("WARNING - pEntry->m_pZBufferMem is not 32byte aligned - %X\n",
                          static_cast<u32>(reinterpret_cast<uintptr_t>(e->m_pZBufferMem)));
        }
    }
    return e;
}

void RenderSurfaceManager::Reset()
{
    for (sRenderSurfaceEntry* e = pSurfaceInfoList; e != nullptr; e = e->pNext)
    {
        e->m_UsedLastFrame = e->m_UsedThisFrame;
        e->m_UsedThisFrame = false;
    }
}

void RenderSurfaceManager::GarbageCollect()
{
    sRenderSurfaceEntry* e = pSurfaceInfoList;
    while (e != nullptr)
    {
        // Read before the delete, which frees e and its pNext.
        sRenderSurfaceEntry* next = e->pNext;
        if (!e->m_UsedThisFrame && !e->m_UsedLastFrame)
        {
            DeleteEntry(e);
        }
        e = next;
    }
}

void RenderSurfaceManager::DeleteEntry(sRenderSurfaceEntry* pEntry)
{
    if (pEntry == nullptr)
    {
        return;
    }
    if (pEntry->pPrev != nullptr)
    {
        pEntry->pPrev->pNext = pEntry->pNext;
    }
    else if (pSurfaceInfoList == pEntry)
    {
        // A null pPrev normally marks the head. The comparison keeps a record that was never
        // linked from replacing the head of the list.
        pSurfaceInfoList = pEntry->pNext;
    }
    if (pEntry->pNext != nullptr)
    {
        pEntry->pNext->pPrev = pEntry->pPrev;
    }
    Jx::Allocator::ITaggedAllocator& mem = *pEntry->mpMem;
    if (pEntry->m_pColourBufferMem != nullptr)
    {
        mem.Free(pEntry->m_pColourBufferMem, pEntry->mColourBytes);
    }
    if (pEntry->m_pZBufferMem != nullptr)
    {
        mem.Free(pEntry->m_pZBufferMem, pEntry->mZBytes);
    }
    // The record goes last, as it holds the pointers and sizes the other two calls need.
    mem.Free(pEntry, sizeof(sRenderSurfaceEntry));
}

void RenderSurfaceManager::DestroySurfaceList()
{
    while (pSurfaceInfoList != nullptr)
    {
        DeleteEntry(pSurfaceInfoList);
    }
    ++s_DestroyCount;
}

u32 RenderSurfaceManager::GetEntryCount()
{
    u32 n = 0;
    for (const sRenderSurfaceEntry* e = pSurfaceInfoList; e != nullptr; e = e->pNext)
    {
        ++n;
    }
    return n;
}

u32 RenderSurfaceManager::GetDestroyCount()
{
    return s_DestroyCount;
}
