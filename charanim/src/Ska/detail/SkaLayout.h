// The section walk both SKA generations lay their images out with.
#pragma once

#include <span>

#include "charanim/src/Ska/Ska.h"
#include "platform/os/OSTypes.h"

namespace Jx::KZV::SkaDetail
{

// Hands out consecutive sections of an image from a start offset; once one does
// not fit (or has a negative size) the walk has failed and hands out nothing.
class SectionLayout
{
public:
    SectionLayout(std::span<const u8> image, std::size_t start) : m_image(image), m_pos(start) {}

    bool ok() const { return m_ok; }
    // A section of `size` bytes when present; an absent one is empty and takes
    // no room.
    bool Take(s64 size, bool present, std::span<const u8>& out);
    // An axis mask of `count` codes, 8 bytes for every 32-bit word of codes.
    bool TakeMask(s32 count, s32 codesPerWord, std::span<const u8>& out);
    bool Skip(s64 size);
    bool TakeRest(bool present, std::span<const u8>& out);

private:
    std::span<const u8> m_image;
    std::size_t m_pos;
    bool m_ok = true;
};

// The bone records at recordsOffset and the data walk from past them, rounded
// up to a multiple of 16; false when they do not fit.
bool BoneRecordsAndData(std::span<const u8> image, u32 recordsOffset, s64 recordsSize,
                        std::span<const u8>& records, SectionLayout& data);

bool LoadQuat(std::span<const u8> image, const u8* shared, SkeletonAnimationS& out);

} // namespace Jx::KZV::SkaDetail
