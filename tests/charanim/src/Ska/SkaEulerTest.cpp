#include <cmath>

#include <gtest/gtest.h>

#include "charanim/src/Ska/Ska.h"
#include "tests/charanim/src/Ska/SkaTestSupport.h"

namespace
{

using namespace SkaTest;

TEST(SkaEuler, ExpandsEachClassOfAFrameToHandWorkedTransforms)
{
    const Image image = FourBones().Build();
    Loaded l(image);
    ASSERT_EQ(l.address, l.region.data());
    EXPECT_FALSE(l.motion.quaternion);
    EXPECT_EQ(l.size, long(image.size()));
    EXPECT_EQ(l.motion.NumFrames(), 2);

    TAnimDataCursorS c;
    ASSERT_TRUE(SKA_InitCursor(&c, &l.motion.euler, 1));
    ChrCntl_Transform t[4];
    for (auto& bone : t)
        ASSERT_TRUE(SKA_ExpandNextBone(&c, &bone));
    // c2 = 16384 is a quarter turn about X, the other way round: a2 = -pi/2.
    ExpectTransform(t[0], {-kHalf, 0, 0, kHalf}, {1, 2, 3, 1});
    // c0 = 16384 turns about Z by -pi/2; Y = 2 + 512 / 1024.
    ExpectTransform(t[1], {0, 0, -kHalf, kHalf}, {1, 2.5f, 3, 1});
    // A delta of 255 takes 4080 units off c0 (leaving 0), the others stay at the base.
    ExpectTransform(t[2], {-kHalf, 0, 0, kHalf}, {4 / 1024.0f, 8 / 1024.0f, 12 / 1024.0f, 1});
    ExpectTransform(t[3], {0, 0, 0, 1}, {7, 8, 9, 1});
    EXPECT_FALSE(SKA_ExpandNextBone(&c, &t[0])) << "past the last bone record";
}

TEST(SkaEuler, SixteenBitCodesOutsideOneToThreeAndEightBitCodeZeroReadEveryComponent)
{
    EulerImage e;
    e.bones = {{0x20 | 0x40}, {0x20 | 0x40}, {0x20 | 0x200 | 0x40}, {0x20 | 0x200 | 0x40}};
    e.num16BitBones = 2, e.num8BitBones = 2, e.numFloatTBones = 4;
    e.rot16Codes = {0, 7}, e.rot8Codes = {3, 0};
    e.rot16Base = U16s({100, 100, 100, 100, 100, 100});
    e.rot16Frames = U16s({0, 16384, 0, 0, 0, 16384}), e.rot16Pitch = 6;
    e.rot8Base = U16s({0, 16400, 0, 16, 0, 16400});
    e.rot8Deltas = {1, 1, 1, 1}, e.rot8Pitch = 4;
    e.floatTrans = Image(48, 0);
    Loaded l(e.Build());
    ASSERT_NE(l.address, nullptr);
    TAnimDataCursorS c;
    ASSERT_TRUE(SKA_InitCursor(&c, &l.motion.euler, 0));
    ChrCntl_Transform t[4];
    for (auto& bone : t)
        ASSERT_TRUE(SKA_ExpandNextBone(&c, &bone));
    // (0, 16384, 0): the base is ignored; a1 = -pi/2 turns about Y.
    ExpectTransform(t[0], {0, -kHalf, 0, kHalf}, {0, 0, 0, 1});
    // Code 7 reads a full triple too: (0, 0, 16384).
    ExpectTransform(t[1], {-kHalf, 0, 0, kHalf}, {0, 0, 0, 1});
    // 8-bit code 3 takes one delta off c1: (0, 16384, 0).
    ExpectTransform(t[2], {0, -kHalf, 0, kHalf}, {0, 0, 0, 1});
    // 8-bit code 0: (16, 0, 16400) less 16 each: (0, -16, 16384).
    f32 expected[4];
    const f32 k = 9.58738e-5f;
    const f32 a1 = 16 * k / 2, a2 = -16384 * k / 2;
    expected[0] = std::cos(a1) * std::sin(a2);
    expected[1] = std::sin(a1) * std::cos(a2);
    expected[2] = -std::sin(a1) * std::sin(a2);
    expected[3] = std::cos(a1) * std::cos(a2);
    ExpectTransform(t[3], {expected[0], expected[1], expected[2], expected[3]}, {0, 0, 0, 1});
}

TEST(SkaEuler, SkippingMovesEveryStreamAsExpandingDoes)
{
    const Image image = FourBones().Build();
    Loaded l(image);
    ASSERT_NE(l.address, nullptr);
    for (int frame : {0, 1})
    {
        TAnimDataCursorS all;
        ASSERT_TRUE(SKA_InitCursor(&all, &l.motion.euler, frame));
        ChrCntl_Transform expanded[4];
        for (auto& bone : expanded)
            ASSERT_TRUE(SKA_ExpandNextBone(&all, &bone));
        for (int target = 0; target < 4; ++target)
        {
            TAnimDataCursorS c;
            ASSERT_TRUE(SKA_InitCursor(&c, &l.motion.euler, frame));
            for (int skip = 0; skip < target; ++skip)
                ASSERT_TRUE(SKA_SkipNextBone(&c));
            ChrCntl_Transform t;
            ASSERT_TRUE(SKA_ExpandNextBone(&c, &t));
            EXPECT_EQ(0, std::memcmp(&t, &expanded[target], sizeof t)) << frame << " " << target;
        }
    }
}

TEST(SkaEuler, DamagedImagesAreRefusedOrFailTheirBoneWithoutReadingOutside)
{
    const Image image = FourBones().Build();
    // Any truncation: the loader refuses it, or the decode fails, never reads past.
    for (size_t size = 0; size < image.size(); ++size)
    {
        Loaded l(Image(image.begin(), image.begin() + std::ptrdiff_t(size)));
        if (!l.address)
            continue;
        TAnimDataCursorS c;
        ChrCntl_Transform t;
        t.SetIdentity();
        if (SKA_InitCursor(&c, &l.motion.euler, 1))
            for (int bone = 0; bone < 4; ++bone)
                (void)SKA_ExpandNextBone(&c, &t);
    }
    struct Case
    {
        size_t offset;
        u32 value;
    } cases[] = {
        {56, 0x7FFFFFF0u},  // the constant rotations run past the image
        {56, 0xFFFFFFFAu},  // a negative section size
        {36, 0x00100000u},  // the bone records run past the image
        {124, 0x80000000u}, // negative mask padding
    };
    for (const Case& bad : cases)
    {
        Image damaged = image;
        ::Bytes::StoreBE32(damaged.data() + bad.offset, bad.value);
        Loaded l(damaged);
        EXPECT_EQ(l.address, nullptr) << bad.offset;
    }
    // More bones of a class than the class holds: the extra bone fails and keeps
    // what the transform held.
    EulerImage e = FourBones();
    e.bones.push_back({0x10});
    Loaded l(e.Build());
    ASSERT_NE(l.address, nullptr);
    TAnimDataCursorS c;
    ASSERT_TRUE(SKA_InitCursor(&c, &l.motion.euler, 0));
    ChrCntl_Transform t;
    for (int bone = 0; bone < 4; ++bone)
        ASSERT_TRUE(SKA_ExpandNextBone(&c, &t));
    ChrCntl_Transform before = t;
    EXPECT_FALSE(SKA_ExpandNextBone(&c, &t));
    EXPECT_EQ(0, std::memcmp(&t, &before, sizeof t));
    EXPECT_FALSE(SKA_InitCursor(&c, &l.motion.euler, 2)) << "past the last frame";
}

} // namespace
