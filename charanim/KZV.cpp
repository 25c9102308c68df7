/*
 * Starts the animation runtime and keeps a fixed table of the character records made from loaded
 * blocks. A block is looked up by its address: the first request checks the image and builds a
 * record, later ones count another take, and the last release destroys the record. Records come
 * from the global allocator and must go back to it with the same size.
 */
#include "charanim/KZV.h"

#include <new>

#include "charanim/ChrCntl.h"
#include "charanim/src/AnimView.h"
#include "charanim/src/Character.h"
#include "charanim/src/FilterCache.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "foundation/memory/GlobalAllocator.h"

namespace Jx::KZV
{
namespace
{
bool s_bInitialised = false;

constexpr u32 kLoaderRecordSize = 16;

struct LoadedCharacter
{
    const u8* block = nullptr;
    ChrCntl_ChrInfo_s* chr = nullptr;
    // The takes not yet released; the record goes with the last.
    u32 takes = 0;
};
// A slot with a null block is free.
LoadedCharacter s_Loaded[kMaxLoadedCharacters];

Jx::Allocator::IAllocator* RecordAllocator()
{
    return KESTRA::GlobalAllocator::GetSingleton().GetIAllocator();
}

// DeInit needs the live record, so it runs before the destructor and the freeing. The slot is
// emptied last because it holds the only pointer used here.
void Forget(LoadedCharacter& slot)
{
    Jx::Allocator::IAllocator* allocator = RecordAllocator();
    Character_DeInit(slot.chr, allocator);
    slot.chr->~ChrCntl_ChrInfo_s();
    allocator->Free(slot.chr, sizeof(ChrCntl_ChrInfo_s));
    slot = LoadedCharacter{};
}

// A new character record for the block, or null.
ChrCntl_ChrInfo_s* Take(u8* block, u32 size)
{
    // The caller has made sure that size is above 16; otherwise this unsigned subtraction would
    // wrap.
    Bytes::ConsoleImage image(block + kLoaderRecordSize, size - kLoaderRecordSize);
    u32 version = 0;
    if (!image.valid() || image.size() < ChrCntl_ChrInfo_s::kImageHeaderSize ||
        !Bytes::be32(image.bytes(), 4, version))
        return nullptr;
    // Read into a local record first, so a bad image is turned down before anything is allocated.
    // The version is tested before the pointers are hooked up.
    ChrCntl_ChrInfo_s probe;
    probe.version = static_cast<s32>(version);
    if (!probe.ValidVersion() || !Character_HookUpPointers(image) || !Character_ReadImage(image, probe))
        return nullptr;
    Jx::Allocator::IAllocator* allocator = RecordAllocator();
    const Jx::TagValuePair tag(Jx::kTagName, static_cast<const void*>("KZV::Character"));
    void* memory = allocator->Alloc(sizeof(ChrCntl_ChrInfo_s), tag);
    if (memory == nullptr)
        return nullptr;
    auto* chr = new (memory) ChrCntl_ChrInfo_s(probe);
    if (!Character_Init(chr, allocator))
    {
        chr->~ChrCntl_ChrInfo_s();
        allocator->Free(chr, sizeof(ChrCntl_ChrInfo_s));
        return nullptr;
    }
    return chr;
}

} // namespace

void Initialise(InitCallback callback)
{
    if (!s_bInitialised)
    {
        Jx::Allocator::IAllocator* allocator = KESTRA::GlobalAllocator::GetSingleton().GetIAllocator();
        Character_SetAllocator(allocator);
        // Kept for the program's life.
        const Jx::TagValuePair align(Jx::kTagAlignment, 16u);
        const Jx::TagValuePair tag(Jx::kTagName,
                                   static_cast<const void*>("KZV::Initialise::SkeletonFilterCache"), &align);
        if (void* memory = allocator->Alloc(sizeof(SkeletonFilterCache), tag))
            new (memory) SkeletonFilterCache(allocator);
        // The decoded-frame cache and the blend stack it makes.
        (void)InitialiseFrames(allocator);
    }
    s_bInitialised = true;
    // Set again each time: whoever starts the runtime gets motions sampled.
    AnimTree_InstallMotionHooks();
    if (callback)
    {
        callback();
    }
}

bool IsInitialised()
{
    return s_bInitialised;
}

Jx::Allocator::IAllocator* GetAllocator()
{
    return s_bInitialised ? KESTRA::GlobalAllocator::GetSingleton().GetIAllocator() : nullptr;
}

ChrCntl_ChrInfo_s* Character_FromLoadedAsset(void* data, u32 size)
{
    if (data == nullptr || size <= kLoaderRecordSize)
        return nullptr;
    auto* block = static_cast<u8*>(data);
    LoadedCharacter* free = nullptr;
    // The whole table is searched for the block before a free slot is used, since an earlier slot
    // may have been emptied since the block was taken.
    for (LoadedCharacter& slot : s_Loaded)
    {
        if (slot.block == block)
        {
            ++slot.takes;
            return slot.chr;
        }
        if (slot.block == nullptr && free == nullptr)
            free = &slot;
    }
    if (free == nullptr)
        return nullptr;
    ChrCntl_ChrInfo_s* chr = Take(block, size);
    // A failed block leaves the slot free and can be tried again.
    if (chr != nullptr)
        *free = LoadedCharacter{block, chr, 1};
    return chr;
}

void Character_ReleaseLoadedAsset(const void* data)
{
    for (LoadedCharacter& slot : s_Loaded)
    {
        // Free slots have a null block, so a null data would match them and wrap their takes from
        // 0. The count drops only for the matching slot, as it is tested last.
        if (data != nullptr && slot.block == data && --slot.takes == 0)
            Forget(slot);
    }
}

u32 LoadedCharacterCount()
{
    u32 count = 0;
    for (const LoadedCharacter& slot : s_Loaded)
        count += slot.block != nullptr ? 1u : 0u;
    return count;
}

} // namespace Jx::KZV
