// The registry of the save's pictures: every loaded "ICO" asset under its file
// name, and the set-up that picks the icon frames "icon1.ico" ... "icon8.ico"
// and the banner image "banner.ico" out of it for the save banner.
//
// The registry is made by the storage module over the storage heap, which
// holds its records; making it adds the "ICO" handler to the asset manager,
// and destroying it removes the handler and empties the list. Records keep the
// asset's data address, not a copy: the assets must stay loaded while the
// banner description uses them. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "storage/lib/cmn/VrelmcIface.h"

namespace KESTRA::MEMCARD
{

// One registered asset.
struct SIconData
{
    static constexpr u32 kMaxName = 31;

    SIconData* mpPrev = nullptr;
    SIconData* mpNext = nullptr;
    char mName[kMaxName + 1] = {}; // cut to 31 characters
    char* mIconData = nullptr;
    u32 mIconDataSize = 0;
};

// Sizes of the raw RGB5A3 pictures.
inline constexpr u32 kIconFrameBytes = 4608;
inline constexpr u32 kBannerImageBytes = 24576;

class Icon final : public BasicSingleton<Icon>
{
public:
    explicit Icon(Jx::Allocator::ICoreAllocator* heap);
    ~Icon();
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;

    // Appends a record of the name (cut to 31 characters) and the data; false
    // when the heap has no room (the asset is then not registered).
    bool RegisterAsset(const char* name, unsigned char* data, u32 size);
    // Removes the first record of that data address; nothing when none has it.
    void UnRegisterAsset(const unsigned char* data);
    // The first record of exactly that name (case-sensitive), or null.
    [[nodiscard]] SIconData* getIcon(const char* name) const;
    [[nodiscard]] u32 GetCount() const { return m_Count; }

    // Fills the save banner's descriptions from the registry: the frames run
    // from "icon1.ico" while each is registered with at least 4,608 bytes (the
    // count of those is numIconFrames, the later pointers null); the banner
    // image is "banner.ico" when it has at least 24,576 bytes, else null (the
    // banner writer writes zeros for it); RGB5A3, repeating, 8 frames a
    // picture; the two comments are the caller's texts, which must stay valid.
    void SetUpPictures(Vrelmc::REVIconDataInfo& icons, Vrelmc::REVBannerDataInfo& banner,
                       VrelmcIface::REVSaveBanner& saveBanner, const char16_t* title,
                       const char16_t* comment) const;

private:
    Jx::Allocator::ICoreAllocator* m_pHeap;
    SIconData* m_pHead = nullptr;
    SIconData* m_pTail = nullptr;
    u32 m_Count = 0;
};

} // namespace KESTRA::MEMCARD
