/*
 * Keeps a doubly linked list of loaded pictures and turns it into the picture part of the save
 * banner. The asset handler appends a record when a picture loads and removes it when the picture
 * unloads; SetUpPictures then looks records up by name. The pictures must therefore be loaded
 * before SetUpPictures runs, as its result does not follow later changes of the list. The memory
 * of each record comes from the heap given at construction and goes back there.
 */
#include "storage/Icon.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "storage/ICOAssetHandler.h"
#include "streaming/PloskAssetManager.h"

namespace KESTRA::MEMCARD
{

Icon::Icon(Jx::Allocator::ICoreAllocator* heap) : BasicSingleton<Icon>(this), m_pHeap(heap)
{
    gPloskAssetManager.AssetHandlerAdd(cICOAssetHandler::GetSingleton(), "ICO");
}

Icon::~Icon()
{
    // The handler goes first, so no further asset can be registered through it while the list is
    // emptied.
    gPloskAssetManager.AssetHandlerRemove(cICOAssetHandler::GetSingleton());
    // The head is the first record with its own data address, so each turn removes exactly that
    // record and the loop ends.
    while (m_pHead != nullptr)
    {
        UnRegisterAsset(reinterpret_cast<unsigned char*>(m_pHead->mIconData));
    }
}

bool Icon::RegisterAsset(const char* name, unsigned char* data, u32 size)
{
    void* block = m_pHeap != nullptr ? m_pHeap->Alloc(sizeof(SIconData), "SIconData", 0) : nullptr;
    if (block == nullptr)
    {
        return false;
    }
    SIconData* entry = new (block) SIconData;
    std::snprintf(entry->mName, sizeof(entry->mName), "%s", name != nullptr ? name : "");
    entry->mIconData = reinterpret_cast<char*>(data);
    entry->mIconDataSize = size;
    // In an empty list m_pTail is null, so the new record becomes the head as well as the tail.
    entry->mpPrev = m_pTail;
    (m_pTail != nullptr ? m_pTail->mpNext : m_pHead) = entry;
    m_pTail = entry;
    ++m_Count;
    return true;
}

void Icon::UnRegisterAsset(const unsigned char* data)
{
    SIconData* entry = m_pHead;
    while (entry != nullptr && reinterpret_cast<const unsigned char*>(entry->mIconData) != data)
    {
        entry = entry->mpNext;
    }
    if (entry == nullptr)
    {
        return;
    }
    (entry->mpPrev != nullptr ? entry->mpPrev->mpNext : m_pHead) = entry->mpNext;
    (entry->mpNext != nullptr ? entry->mpNext->mpPrev : m_pTail) = entry->mpPrev;
    --m_Count;
    // The record was built in place on heap memory, so it is destroyed by hand before its block is
    // freed with the size it was allocated with.
    entry->~SIconData();
    m_pHeap->Free(entry, sizeof(SIconData));
}

SIconData* Icon::getIcon(const char* name) const
{
    for (SIconData* entry = m_pHead; entry != nullptr; entry = entry->mpNext)
    {
        if (name != nullptr && std::strcmp(entry->mName, name) == 0)
        {
            return entry;
        }
    }
    return nullptr;
}

void Icon::SetUpPictures(Vrelmc::REVIconDataInfo& icons, Vrelmc::REVBannerDataInfo& banner,
                         VrelmcIface::REVSaveBanner& saveBanner, const char16_t* title,
                         const char16_t* comment) const
{
    icons = Vrelmc::REVIconDataInfo{};
    int frames = 0;
    // With icon1, icon2 and icon4 registered, the loop stops at 3: numIconFrames is 2 and icon4
    // stays unused.
    for (int frame = 1; frame <= Vrelmc::kMaxIconFrames; ++frame)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "icon%d.ico", frame);
        const SIconData* entry = getIcon(name);
        // The banner writer copies whole frames from the first numIconFrames
        // pointers: a missing or short frame ends the animation there.
        if (entry == nullptr || entry->mIconData == nullptr || entry->mIconDataSize < kIconFrameBytes)
        {
            break;
        }
        icons.imageData[frame - 1] = reinterpret_cast<const u16*>(entry->mIconData);
        frames = frame;
    }
    icons.numIconFrames = frames;
    icons.imageFormat = Vrelmc::REVIF_RGB5A3;
    icons.animationLoop = Vrelmc::REVIL_REPEAT;
    for (Vrelmc::REVAnimationPause& pause : icons.animationPause)
    {
        pause = Vrelmc::REVIS_8FRAMES;
    }

    banner = Vrelmc::REVBannerDataInfo{};
    banner.imageFormat = Vrelmc::REVIF_RGB5A3;
    const SIconData* image = getIcon("banner.ico");
    if (image != nullptr && image->mIconDataSize >= kBannerImageBytes)
    {
        banner.imageData = reinterpret_cast<const u16*>(image->mIconData);
    }

    saveBanner.mComment1 = title;
    saveBanner.mComment2 = comment;
    saveBanner.mIconDataInfo = &icons;
    saveBanner.mBannerDataInfo = &banner;
}

} // namespace KESTRA::MEMCARD
