/*
 * Runs WriteBannerFile against a test flash memory and compares the resulting banner.bin byte by
 * byte. Pictures builds a description whose image and frames carry distinct fill values, so a
 * misplaced picture shows up. The tests rely on one layout: 160 bytes of header, 24576 bytes of
 * image, then 4608 bytes for each icon frame. They also cover absent pictures, a second save, and
 * storage calls that fail, after which no file may remain.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/nand/NAND.h"
#include "storage/lib/cmn/BannerFile.h"
#include "tests/storage/lib/DriverFixture.h"

namespace
{

using namespace Vrelmc;

// A banner description of F frames (frame i filled with i + 1) over a banner
// image filled with 0xbb, or none.
struct Pictures
{
    std::vector<std::vector<u16>> frames;
    std::vector<u16> image;
    REVIconDataInfo icons;
    REVBannerDataInfo banner;
    VrelmcIface::REVSaveBanner save;

    explicit Pictures(int count, bool withImage = true, REVAnimationPause pause = REVIS_8FRAMES)
    {
        for (int i = 0; i < count; ++i)
        {
            // Both bytes of each value are equal, so the file check does not depend on byte order;
            // 2304 values make 4608 bytes. The pointer kept in icons stays valid while frames
            // grows, because moving an inner vector keeps its buffer.
            frames.emplace_back(2304, static_cast<u16>(0x0101 * (i + 1)));
            icons.imageData[i] = frames.back().data();
        }
        for (REVAnimationPause& p : icons.animationPause)
            p = pause;
        icons.numIconFrames = count;
        if (withImage)
        {
            image.assign(12288, 0xbbbb);
            banner.imageData = image.data();
        }
        save.mComment1 = u"Title";
        save.mComment2 = u"Comment";
        // These pointers lead into this same object, so a copy of Pictures would still refer to
        // the original's members.
        save.mIconDataInfo = &icons;
        save.mBannerDataInfo = &banner;
    }
};

// The speed word is stored high byte first, two bits a frame with the first frame lowest. Three
// frames at a pause coded as 2 give binary 101010, which is 0x002a.
u16 SpeedOf(const std::vector<u8>& file)
{
    return static_cast<u16>(file[4] << 8 | file[5]);
}

TEST(BannerFile, TheFirstSaveWritesTheImageAndTheFramesItHas)
{
    struct Row
    {
        int frames;
        u32 blocks;
        u16 speed;
    } rows[] = {
        {0, 2, 0x0000}, {1, 2, 0x0002}, {3, 3, 0x002a}, {5, 3, 0x02aa}, {6, 4, 0x0aaa}, {8, 4, 0xaaaa},
    };
    for (const Row& row : rows)
    {
        // A fresh flash memory for each row is needed, as an existing banner makes the next write
        // return false.
        DriverFixture f;
        Pictures pictures(row.frames);
        NANDTestSetCallLog(true);
        EXPECT_TRUE(VrelmcIface::WriteBannerFile(&pictures.save)) << row.frames;
        std::vector<std::string> checks;
        for (const std::string& line : NANDTestCallLog())
            if (line.rfind("NANDCheck", 0) == 0)
                checks.push_back(line.substr(0, line.find(" =")));
        // Exactly one space check is expected, for one file. Three frames need 160 + 24576 + 13824
        // = 38560 bytes, which round up to 3 blocks of 16384.
        EXPECT_EQ(checks, std::vector<std::string>{"NANDCheck " + std::to_string(row.blocks) + " 1"});
        EXPECT_EQ(VrelmcIface::BannerFileBlocks(row.frames), row.blocks);
        // The space check counts the file at the same blocks.
        EXPECT_EQ((160u + 24576u + 4608u * static_cast<u32>(row.frames) + 16383u) / 16384u, row.blocks);

        const std::vector<u8> file = f.flash.Get("banner.bin");
        ASSERT_EQ(file.size(), 24736u + 4608u * static_cast<u32>(row.frames)) << row.frames;
        EXPECT_EQ(SpeedOf(file), row.speed) << row.frames;
        EXPECT_EQ(std::vector<u8>(file.begin() + 160, file.begin() + 160 + 24576),
                  std::vector<u8>(24576, 0xbb));
        for (int i = 0; i < row.frames; ++i)
        {
            const auto at = file.begin() + 24736 + 4608 * i;
            EXPECT_EQ(std::vector<u8>(at, at + 4608), std::vector<u8>(4608, static_cast<u8>(i + 1))) << i;
        }
    }
}

TEST(BannerFile, MissingPicturesAreZerosAndSpeedsFollowThePause)
{
    {
        DriverFixture f;
        Pictures pictures(3, false, REVIS_12FRAMES);
        // A null frame in the middle keeps its place: its 4608 bytes are zeros, the frame after it
        // does not move up, and its two speed bits are still set, hence 0x003f for three frames.
        pictures.icons.imageData[1] = nullptr;
        pictures.icons.animationLoop = REVIL_BACK_AND_FORTH;
        EXPECT_TRUE(VrelmcIface::WriteBannerFile(&pictures.save));
        const std::vector<u8> file = f.flash.Get("banner.bin");
        ASSERT_EQ(file.size(), 24736u + 3u * 4608u);
        EXPECT_EQ(file[3], 0x10) << "back and forth";
        EXPECT_EQ(SpeedOf(file), 0x003f);
        EXPECT_EQ(std::vector<u8>(file.begin() + 160, file.begin() + 24736), std::vector<u8>(24576, 0));
        EXPECT_EQ(std::vector<u8>(file.begin() + 24736 + 4608, file.begin() + 24736 + 9216),
                  std::vector<u8>(4608, 0));
    }

    DriverFixture none;
    EXPECT_TRUE(VrelmcIface::WriteBannerFile(nullptr)) << "no description: a banner of zeros";
    EXPECT_EQ(none.flash.Get("banner.bin").size(), 24736u);
}

TEST(BannerFile, WrittenOnceAndNeverAfterAFailure)
{
    {
        DriverFixture f;
        Pictures first(2);
        ASSERT_TRUE(VrelmcIface::WriteBannerFile(&first.save));
        const std::vector<u8> written = f.flash.Get("banner.bin");
        Pictures later(8);
        EXPECT_FALSE(VrelmcIface::WriteBannerFile(&later.save)) << "a title keeps its first banner";
        EXPECT_EQ(f.flash.Get("banner.bin"), written);
    }
    struct Row
    {
        const char* name;
        void (*knob)();
    } rows[] = {
        {"no room", [] { NANDTestSetCheckBits(1); }},
        {"create fails", [] { NANDTestFailCall(NANDCall::Create, 1, NAND_RESULT_CORRUPT); }},
        {"short write", [] { NANDTestShortWrite(1); }},
        {"close fails", [] { NANDTestFailCall(NANDCall::Close, 1, NAND_RESULT_CORRUPT); }},
        {"open fails", [] { NANDTestFailCall(NANDCall::Open, 1, NAND_RESULT_CORRUPT); }},
    };
    for (const Row& row : rows)
    {
        DriverFixture f;
        Pictures pictures(8);
        // The fault is armed once the fixture stands, so nothing in the setup can use it up.
        row.knob();
        EXPECT_FALSE(VrelmcIface::WriteBannerFile(&pictures.save)) << row.name;
        EXPECT_FALSE(f.flash.Has("banner.bin")) << row.name;
        // The next save's try writes it: a failure leaves no name behind.
        NANDTestClearFaults();
        EXPECT_TRUE(VrelmcIface::WriteBannerFile(&pictures.save)) << row.name;
        EXPECT_EQ(f.flash.Get("banner.bin").size(), 61600u) << row.name;
    }
    // The limit is one byte below the 61600 that eight frames need (24736 + 8 * 4608).
    DriverFixture tight(TestFlash::Kind::Simulated, 61599);
    Pictures pictures(8);
    EXPECT_FALSE(VrelmcIface::WriteBannerFile(&pictures.save)) << "no room for the record";
    EXPECT_FALSE(tight.flash.Has("banner.bin"));
}

} // namespace
