// The render surfaces: the memory behind the render regions, kept across
// frames while a region of the same name keeps asking for the same size,
// flags and formats. A surface asked for in frame n is deleted at the end of
// frame n + 2 unless asked for again (the graphics processor may still read
// it until the frame that used it has flipped).
//
// Entries and their memory come from the scene's memory (the global heap when
// the scene was given a block instead of an allocator). Main thread only.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

struct sRenderSurfaceEntry
{
    char m_Name[65];
    bool m_UsedThisFrame;
    bool m_UsedLastFrame;
    u32 m_dFlags;
    s32 m_dWidth;
    s32 m_dHeight;
    u32 m_BackBufferFormat;
    u32 m_ZBufferFormat;
    void* m_pColourBufferMem;
    void* m_pOverlayAddress;
    void* m_pOverlaySaveAddress;
    void* m_pZBufferMem;
    sRenderSurfaceEntry* pNext;
    sRenderSurfaceEntry* pPrev;
    Jx::Allocator::ITaggedAllocator* mpMem; // what the entry and its blocks came from
    u32 mColourBytes;
    u32 mZBytes;
};

class RenderSurfaceManager
{
public:
    static constexpr u32 kNoFormat = 0xFFFFFFFFu;

    // The entry of that name made with the same five values (marked used this
    // frame), or a new one at the head of the list. Running out of memory for
    // the entry stops the program; missing buffers are traced and left null.
    static sRenderSurfaceEntry* AddEntry(const char* name, u32 dFlags, s32 dWidth, s32 dHeight,
                                         u32 BackBufferFormat, u32 ZBufferFormat);
    // Frame start: used this frame becomes used last frame.
    static void Reset();
    // Frame end: deletes the entries used neither this frame nor the last.
    static void GarbageCollect();
    static void DeleteEntry(sRenderSurfaceEntry* pEntry);
    static void DestroySurfaceList();

    static sRenderSurfaceEntry* pSurfaceInfoList;

    // Entries in the list, and times the list was destroyed (diagnostics).
    static u32 GetEntryCount();
    static u32 GetDestroyCount();
};
