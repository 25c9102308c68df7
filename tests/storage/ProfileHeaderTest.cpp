/*
 * Writes a profile header unfilled, set and flushed, and compares the 56 bytes of its image each
 * time.
 */
#include <vector>

#include <gtest/gtest.h>

#include "storage/ProfileHeader.h"

namespace
{

TEST(ProfileHeader, TheImageIsFieldByFieldBigEndian)
{
    NStorage::SProfileHeader header;
    // Left uninitialised, so the comparison with zeros shows that Write fills all 56 bytes itself.
    u8 image[56];
    header.Write(image);
    EXPECT_EQ(std::vector<u8>(image, image + 56), std::vector<u8>(56, 0)) << "unfilled";

    // Every value takes four bytes, high byte first: 2026 is 0x07ea and ends in bytes 6 and 7.
    const KESTRA::System::ETime time{2026, 12, 1, 28, 13, 45, 30, 250, 999};
    header.Set(time, 7, 3, 42);
    header.Write(image);
    const std::vector<u8> expected = {
        0, 0, 0,    1,                                     // version
        0, 0, 0x07, 0xea, 0, 0, 0, 12,   0, 0, 0,    1,    // year, month, day of week
        0, 0, 0,    28,   0, 0, 0, 13,   0, 0, 0,    45,   // day, hour, minute
        0, 0, 0,    30,   0, 0, 0, 0xfa, 0, 0, 0x03, 0xe7, // second, ms, µs
        0, 0, 0,    0,                                     // not damaged, padding
        0, 0, 0,    7,                                     // location
        0, 0, 0,    3,                                     // chapter: a standard game
        0, 0, 0,    42,                                    // completion
    };
    EXPECT_EQ(std::vector<u8>(image, image + 56), expected);

    // Flush clears location, chapter and completion (last bytes 47, 51 and 55) but keeps version
    // 1.
    header.Flush();
    header.Write(image);
    EXPECT_EQ(image[3], 1) << "the version stays";
    EXPECT_EQ(image[51], 0) << "the chapter goes";
    EXPECT_EQ(image[47], 0);
    EXPECT_EQ(image[55], 0);
}

} // namespace
