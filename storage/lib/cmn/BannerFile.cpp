/*
 * Builds the title's banner in memory and writes it to flash once. WriteBannerFile first rules out
 * an existing banner and a lack of room, then fills a zeroed record with comments, images and icon
 * speeds, and last creates, writes and closes the file. It succeeds only when the close does, and
 * each failure just answers false.
 */
#include "storage/lib/cmn/BannerFile.h"

#include <cstring>

#include "platform/nand/NAND.h"
#include "storage/lib/rev/VrelmcMemory.h"

namespace VrelmcIface
{

namespace
{

constexpr const char kBannerFile[] = "banner.bin";
constexpr u32 kBannerFlagBackAndForth = 0x10;
constexpr u8 kBannerPermission = 0x34; // owner read and write, group read

// Gives a frame's two-bit speed code. No pause maps to 0, because a zero code marks the end of the
// animation.
u16 SpeedOf(Vrelmc::REVAnimationPause pause)
{
    switch (pause)
    {
    case Vrelmc::REVIS_12FRAMES:
        return 3;
    case Vrelmc::REVIS_4FRAMES:
        return 1;
    default:
        return 2;
    }
}

} // namespace

u32 BannerFileBlocks(int frames)
{
    // Counts 16,384-byte blocks for 24,736 + 4,608 F bytes: one frame makes 29,344 bytes (2
    // blocks), two make 33,952 (3 blocks) and six make 52,384 (4 blocks).
    return frames >= 6 ? 4 : frames >= 2 ? 3 : 2;
}

bool WriteBannerFile(const REVSaveBanner* banner)
{
    char home[kNANDHomeDirSize] = {};
    if (NANDGetHomeDir(home) != NAND_RESULT_OK || NANDChangeDir(home) != NAND_RESULT_OK)
    {
        return false;
    }
    NANDStatus status;
    // Going on takes a definite "no file": a banner that exists is left as it is, and any other
    // error also ends the attempt.
    if (NANDGetStatus(kBannerFile, &status) != NAND_RESULT_NO_FILE)
    {
        return false;
    }
    const Vrelmc::REVIconDataInfo* icons = banner != nullptr ? banner->mIconDataInfo : nullptr;
    int frames = icons != nullptr ? icons->numIconFrames : 0;
    // The count comes from the game and indexes the icon arrays below, so it is held between 0 and
    // kMaxIconFrames.
    frames = frames < 0 ? 0 : frames > Vrelmc::kMaxIconFrames ? Vrelmc::kMaxIconFrames : frames;
    u32 answer = 1;
    if (NANDCheck(BannerFileBlocks(frames), 1, &answer) != NAND_RESULT_OK || answer != 0)
    {
        return false;
    }
    auto* record = static_cast<NANDBanner*>(Vrelmc::AllocateMemSize("Nandbanner", sizeof(NANDBanner), 32));
    if (record == nullptr)
    {
        return false;
    }
    // The zero fill is what a missing banner image or icon frame leaves in the file.
    std::memset(record, 0, sizeof(NANDBanner));
    const bool backAndForth = icons != nullptr && icons->animationLoop == Vrelmc::REVIL_BACK_AND_FORTH;
    NANDInitBanner(record, backAndForth ? kBannerFlagBackAndForth : 0,
                   banner != nullptr ? banner->mComment1 : nullptr,
                   banner != nullptr ? banner->mComment2 : nullptr);
    const Vrelmc::REVBannerDataInfo* image = banner != nullptr ? banner->mBannerDataInfo : nullptr;
    if (image != nullptr && image->imageData != nullptr)
    {
        std::memcpy(record->bannerTexture, image->imageData, sizeof(record->bannerTexture));
    }
    u16 speed = 0;
    for (int i = 0; i < frames; ++i)
    {
        if (icons->imageData[i] != nullptr)
        {
            std::memcpy(record->iconTexture[i], icons->imageData[i], sizeof(record->iconTexture[i]));
        }
        // Each frame owns two bits, frame 0 the lowest: a 12-frame pause followed by a 4-frame
        // pause gives 3 | 1 << 2 = 7.
        speed = static_cast<u16>(speed | SpeedOf(icons->animationPause[i]) << (2 * i));
    }
    if (frames < Vrelmc::kMaxIconFrames)
    {
        // With three frames the end code sits in bits 6 and 7; a full set of frames has no slot
        // left for one.
        speed = static_cast<u16>(speed & ~(3u << (2 * frames))); // the end of the animation
    }
    NANDBannerSetIconSpeed(record, speed);

    bool written = false;
    if (NANDCreate(kBannerFile, kBannerPermission, 0) == NAND_RESULT_OK)
    {
        NANDFileInfo file;
        if (NANDOpen(kBannerFile, &file, NAND_ACCESS_WRITE) == NAND_RESULT_OK)
        {
            // Unused icon slots at the end of the record are not written, so two frames give
            // 33,952 bytes.
            const u32 bytes = kNANDBannerHeadSize + sizeof(record->bannerTexture) +
                              static_cast<u32>(frames) * sizeof(record->iconTexture[0]);
            if (NANDWrite(&file, record, bytes) == static_cast<s32>(bytes))
            {
                written = NANDClose(&file) == NAND_RESULT_OK;
            }
            else
            {
                NANDHostAbandon(&file); // no part of a banner is ever committed
            }
        }
        else
        {
            // The name made for the banner goes too: left, it would answer
            // every later save that the banner is there.
            NANDDelete(kBannerFile);
        }
    }
    Vrelmc::FreeMemSize(record, sizeof(NANDBanner));
    return written;
}

} // namespace VrelmcIface
