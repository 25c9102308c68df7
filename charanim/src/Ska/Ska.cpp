/*
 * Finds the sections of a compressed skeleton animation and records where they lie.
 * SKA_LoadFromMem aligns the start and lets the first big-endian word choose the quaternion or the
 * Euler layout. The Euler path reads sizes from the header, then takes the sections one after
 * another through a SectionLayout, whose failure sticks, so one test at the end covers them. Its
 * sections are spans into the caller's bytes, which must outlive the result.
 */
#include "charanim/src/Ska/Ska.h"

#include <cstdint>

#include "charanim/src/Ska/detail/SkaLayout.h"

namespace Jx::KZV::SkaDetail
{

bool SectionLayout::Take(s64 size, bool present, std::span<const u8>& out)
{
    out = {};
    if (!m_ok || !present)
    {
        return m_ok;
    }
    // The position stays within the image, so the subtraction cannot wrap. With 4 bytes left, a
    // size of 8 fails, the position does not move and later calls fail too.
    if (size < 0 || u64(size) > m_image.size() - m_pos)
    {
        m_ok = false;
        return false;
    }
    out = m_image.subspan(m_pos, std::size_t(size));
    m_pos += std::size_t(size);
    return true;
}

bool SectionLayout::TakeMask(s32 count, s32 codesPerWord, std::span<const u8>& out)
{
    // Whole 8-byte words, rounded up: 17 bones at 16 codes per word give 16 / 16 + 1 = 2 words,
    // and 16 bones give one. A count of 0 takes nothing.
    return Take(s64((count - 1) / codesPerWord + 1) * 8, count > 0, out);
}

bool SectionLayout::Skip(s64 size)
{
    std::span<const u8> ignored;
    return Take(size, true, ignored);
}

bool SectionLayout::TakeRest(bool present, std::span<const u8>& out)
{
    return Take(s64(m_image.size() - m_pos), present, out);
}

bool BoneRecordsAndData(std::span<const u8> image, u32 recordsOffset, s64 recordsSize,
                        std::span<const u8>& records, SectionLayout& data)
{
    if (recordsSize < 0 || !Bytes::InRange(image.size(), recordsOffset, std::size_t(recordsSize)))
    {
        return false;
    }
    records = image.subspan(recordsOffset, std::size_t(recordsSize));
    // Rounded up to 16 from the image's start: 20 bytes of records at 144 end at 164, so the data
    // starts at 176. In an image of 170 bytes the records fit but that start does not, hence the
    // second test.
    const std::size_t dataStart = (recordsOffset + std::size_t(recordsSize) + 15) & ~std::size_t(15);
    if (dataStart > image.size())
    {
        return false;
    }
    data = SectionLayout(image, dataStart);
    return true;
}

} // namespace Jx::KZV::SkaDetail

namespace
{

using Jx::KZV::SkaDetail::SectionLayout;

bool LoadEuler(std::span<const u8> image, long* iSize, TSkeletonAnimationS& a)
{
    if (image.size() < TSkeletonAnimationS::kBoneRecordsOffset)
    {
        return false;
    }
    Bytes::ByteReader h(image.first(TSkeletonAnimationS::kHeaderSize));
    auto s16At = [&](u32 offset)
    {
        h.seek(offset);
        return h.bes16();
    };
    auto s32At = [&](u32 offset)
    {
        h.seek(offset);
        return h.bes32();
    };
    const s32 total8BitYPRFramesBytes = s32At(4);
    a.iNum16BitBones = s16At(10);
    a.iNumFrames = s16At(12);
    a.iNumBones = s32At(28);
    a.iBoneAnimInfoByteSize = s32At(36);
    a.iTotalByteSize = s32At(40);
    a.iNumStaticBones = s16At(44);
    a.iNum8BitBones = s16At(46);
    const s32 total16BitYPRFramesBytes = s32At(48);
    const s32 total8BitYPRFrameBaseAngleBytes = s32At(52);
    const s32 totalStaticYPRFrameBytes = s32At(56);
    const s32 totalFloatTFramesBytes = s32At(64);
    const s32 totalStaticTFramesBytes = s32At(68);
    a.i16BitYPRFramePitch = s16At(88);
    a.i8BitYPRFramePitch = s16At(90);
    const s32 total16BitYPRFrameBaseAngleBytes = s32At(92);
    const s32 total16BitBaseTFrameBytes = s32At(96);
    const s32 total8BitBaseTFrameBytes = s32At(100);
    const s32 total16BitTFrameBytes = s32At(104);
    const s32 total8BitTFrameBytes = s32At(108);
    a.iNumFloatTBones = s16At(114);
    a.iNum16BitTBones = s16At(116);
    a.iNum8BitTBones = s16At(118);
    a.i16BitTransFramePitch = s16At(120);
    a.i8BitTransFramePitch = s16At(122);
    const s32 maskPadBytes = s32At(124);
    h.seek(137);
    a.i16BitScaleFramePitch = h.u8v();
    a.iNum16BitSBones = s16At(138);
    const s16 total16BitBaseSFrameBytesOn16 = s16At(140);
    const s16 total16BitSFrameBytesOn16 = s16At(142);
    if (!h.ok())
    {
        return false;
    }

    SectionLayout data(image, 0);
    if (!Jx::KZV::SkaDetail::BoneRecordsAndData(image, TSkeletonAnimationS::kBoneRecordsOffset,
                                                a.iBoneAnimInfoByteSize, a.boneAnimInfo, data))
    {
        return false;
    }
    // The calls follow the stored order, and moving one shifts the sections after it. This mask
    // holds 8 codes a word and the other four 16, so 20 bones take 24 bytes here and 16 there.
    data.TakeMask(a.iNum16BitBones, 8, a.bone16BitRotationMask);
    data.TakeMask(a.iNum8BitBones, 16, a.bone8BitRotationMask);
    data.TakeMask(a.iNum16BitTBones, 16, a.bone16BitTranslationMask);
    data.TakeMask(a.iNum8BitTBones, 16, a.bone8BitTranslationMask);
    data.TakeMask(a.iNum16BitSBones, 16, a.bone16BitScaleMask);
    data.Skip(maskPadBytes);
    data.Take(totalStaticYPRFrameBytes, totalStaticYPRFrameBytes != 0, a.pStaticYPRFrames);
    data.Take(total8BitYPRFrameBaseAngleBytes, total8BitYPRFrameBaseAngleBytes != 0,
              a.p8BITYPRFrameBaseAngle);
    data.Take(total16BitYPRFrameBaseAngleBytes, total16BitYPRFrameBaseAngleBytes != 0,
              a.p16BITYPRFrameBaseAngle);
    // Present even at size 0: the span is then empty but points at the current position instead of
    // null.
    data.Take(total16BitYPRFramesBytes, true, a.p16BITYPRFrames);
    data.Take(total8BitYPRFramesBytes, total8BitYPRFramesBytes != 0, a.p8BITYPRFrameDeltas);
    data.Take(totalFloatTFramesBytes, totalFloatTFramesBytes != 0, a.pFloatTFrames);
    data.Take(total16BitTFrameBytes, total16BitTFrameBytes != 0, a.p16BitTFrames);
    data.Take(total8BitTFrameBytes, total8BitTFrameBytes != 0, a.p8BitTFrames);
    data.Take(totalStaticTFramesBytes, totalStaticTFramesBytes != 0, a.pStaticTFrames);
    data.Take(total16BitBaseTFrameBytes, total16BitBaseTFrameBytes != 0, a.p16BitBaseTFrames);
    data.Take(total8BitBaseTFrameBytes, total8BitBaseTFrameBytes != 0, a.p8BitBaseTFrames);
    // The header counts this section in units of 16 bytes, so 100 stands for 1600.
    data.Take(s64(total16BitSFrameBytesOn16) * 16, total16BitSFrameBytesOn16 != 0, a.p16BitSFrames);
    // The stored base size serves just as a yes or no. The section runs to the image's end, so it
    // has to be taken last.
    data.TakeRest(total16BitBaseSFrameBytesOn16 != 0, a.p16BitBaseSFrames);
    if (!data.ok())
    {
        return false;
    }
    if (iSize)
    {
        *iSize = a.iTotalByteSize;
    }
    return true;
}

} // namespace

const u8* SKA_LoadFromMem(std::span<const u8> region, long* iSize, u32 align, const u8* shared,
                          SKA_Motion* out)
{
    // Zero needs its own test because 0 & (0 - 1) is 0 and would pass as a power of two; 12 & 11
    // is 8 and is refused.
    if (align == 0 || (align & (align - 1)) != 0 || region.empty())
    {
        return nullptr;
    }
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(region.data());
    // Aligns the memory address, not an offset: a start ending in 0x34 with align 16 moves up to
    // 0x40, a pad of 12.
    const std::size_t pad = ((start + align - 1) & ~std::uintptr_t(align - 1)) - start;
    if (pad + 4 > region.size())
    {
        return nullptr;
    }
    const std::span<const u8> image = region.subspan(pad);
    *out = SKA_Motion();
    out->quaternion = Bytes::LoadBE32(image.data()) != 0;
    const bool loaded = out->quaternion ? Jx::KZV::SkaDetail::LoadQuat(image, shared, out->quat)
                                        : LoadEuler(image, iSize, out->euler);
    // After a failure out may be partly filled, so callers go by the returned pointer. iSize is
    // written on the Euler path alone, and there on success.
    return loaded ? image.data() : nullptr;
}
