#include <cmath>

#include <gtest/gtest.h>

#include "charanim/src/Ska/Ska.h"
#include "tests/charanim/src/Ska/SkaTestSupport.h"

namespace
{

using namespace SkaTest;

// Eight bones, one of each rotation kind, on one frame:
//  0: constant quaternion (both 0x80 and 0x100 set: the constant kind wins); float translation
//  1: constant Euler (0, 0, 16384); constant translation
//  2: base quaternion with 16-bit deltas, code 0 (all four); 16-bit translation, X
//  3: base Euler (4096, 0, 0) with a bit-packed delta of 256 on c0; 8-bit translation, Z
//  4: absolute quaternion; translation kept as it was
//  5: base quaternion with bit-packed deltas * 2^-9 on x and w
//  6: base quaternion with bit-packed deltas * 2^-11 on z
//  7: base quaternion with bit-packed deltas * 2^-12 on y
QuatImage EightBones()
{
    QuatImage q;
    q.bones = {0x0080 | 0x0100 | 0x0004, 0x0001, 0x0100 | 0x0008, 0x0002 | 0x0010,
               0x0040 | 0x0020,          0x0400, 0x4000,          0x2000};
    q.numStaticBones = 2, q.num16BitBones = 6;
    q.numFloatTBones = 1, q.num16BitTBones = 1, q.num8BitTBones = 1;
    q.rotCodes = {0, 1, 0, 1 | 8, 4, 2};
    q.staticRot = Cat({S16s({0, 0, 2896, 2896}), U16s({0, 0, 16384})});
    q.rotBase = Cat({S16s({0, 0, 0, 4096}), U16s({4096, 0, 0}), S16s({0, 0, 0, 4096}), S16s({0, 0, 0, 4096}),
                     S16s({0, 0, 0, 0})});
    q.quatFrames = Cat({U16s({4096, 0, 0, 0}), S16s({0, 4096, 0, -4096})}), q.quatPitch = 16;
    BitWriter bits;
    bits.Delta(256);                // bone 3, c0
    bits.Delta(512), bits.Delta(0); // bone 5, x and w
    bits.Delta(2048);               // bone 6, z
    bits.Delta(4095);               // bone 7, y
    q.rotBits = bits.Words();
    q.rotBitsOffsets = U16s({0});
    q.floatTrans = Floats({7, 8, 9});
    q.staticTrans = Floats({1, 2, 3, 0, 0, 0, 0, 0, 0, 4, 5, 6});
    q.trans16Codes = {1}, q.trans16Base = Floats({0, 0, 0}), q.trans16Frames = U16s({1024});
    q.trans8Codes = {3}, q.trans8Base = Floats({1, 1, 1}), q.trans8Frames = {2};
    return q;
}

TEST(SkaQuat, ExpandsEachRotationKindToHandWorkedTransforms)
{
    Loaded l(EightBones().Build());
    ASSERT_NE(l.address, nullptr);
    ASSERT_TRUE(l.motion.quaternion);
    AnimDataCursorS c;
    ASSERT_TRUE(SKA_InitCursor(&c, &l.motion.quat, 0));
    ChrCntl_Transform t[8];
    for (auto& bone : t)
    {
        bone.translation[0] = 5, bone.translation[1] = 6, bone.translation[2] = 7, bone.translation[3] = 0;
        ASSERT_TRUE(SKA_ExpandNextBone(&c, &bone));
    }
    const f32 q = 2896 / 4096.0f;
    ExpectTransform(t[0], {0, 0, q, q}, {7, 8, 9, 1});
    ExpectTransform(t[1], {-kHalf, 0, 0, kHalf}, {1, 2, 3, 1});
    ExpectTransform(t[2], {1, 0, 0, 1}, {1, 0, 0, 1}); // not renormalised
    ExpectTransform(t[3], {0, 0, 0, 1}, {1, 1, 1 + 2 / 1024.0f, 1});
    ExpectTransform(t[4], {0, 1, 0, -1}, {5, 6, 7, 1}); // kept, w 1
    ExpectTransform(t[5], {1, 0, 0, 1}, {0, 0, 0, 1});
    ExpectTransform(t[6], {0, 0, 1, 1}, {0, 0, 0, 1});
    ExpectTransform(t[7], {0, 4095 / 4096.0f, 0, 0}, {4, 5, 6, 1});
    EXPECT_EQ(c.iBoneIndex, 8);
    EXPECT_FALSE(SKA_ExpandNextBone(&c, &t[0])) << "past the last bone record";
}

TEST(SkaQuat, SkippingMovesEveryStreamAsExpandingDoes)
{
    Loaded l(EightBones().Build());
    ASSERT_NE(l.address, nullptr);
    AnimDataCursorS all;
    ASSERT_TRUE(SKA_InitCursor(&all, &l.motion.quat, 0));
    ChrCntl_Transform expanded[8];
    for (auto& bone : expanded)
    {
        bone.SetIdentity();
        ASSERT_TRUE(SKA_ExpandNextBone(&all, &bone));
    }
    for (int target = 0; target < 8; ++target)
    {
        AnimDataCursorS c;
        ASSERT_TRUE(SKA_InitCursor(&c, &l.motion.quat, 0));
        for (int skip = 0; skip < target; ++skip)
            ASSERT_TRUE(SKA_SkipNextBone(&c));
        ChrCntl_Transform t;
        t.SetIdentity();
        ASSERT_TRUE(SKA_ExpandNextBone(&c, &t));
        EXPECT_EQ(0, std::memcmp(&t, &expanded[target], sizeof t)) << target;
    }
}

TEST(SkaQuat, BitStreamCodesCrossBytesAndFramesStartWhereTheOffsetTableSays)
{
    BitWriter w;
    w.Delta(0), w.Delta(0), w.Delta(0); // three "11": the next pair is bit 1 of byte 0
    w.Delta(4095);                      // "00" and 12 bits over bytes 0, 1 and 2
    const Image bytes = w.Words();
    SKA_BitStream s;
    s.bytes = bytes;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SKAUtil_GetDelta(s), 0u);
    EXPECT_EQ(s.bitPos, 1);
    EXPECT_EQ(SKAUtil_GetDelta(s), 4095u);
    EXPECT_EQ(s.byte, 2u);
    EXPECT_EQ(s.bitPos, 3);
    s.byte = bytes.size();
    EXPECT_EQ(SKAUtil_GetDelta(s), 0u);
    EXPECT_FALSE(s.ok);

    // A non-zero first entry is a pitch with signed corrections: frame 1 at 3 - 1.
    QuatImage q;
    q.numFrames = 2;
    q.bones = {0x0002};
    q.num16BitBones = 1;
    q.rotCodes = {1};
    q.rotBase = U16s({4096, 0, 0});
    BitWriter frames;
    frames.Delta(256); // frame 0: bytes 0-1
    frames.Bits(0, 2); // padding to byte 2
    frames.Delta(0);   // frame 1: byte 2
    q.rotBits = frames.Words();
    q.rotBitsOffsets = U16s({3, 0xFFFF});
    q.staticTrans = Floats({0, 0, 0});
    Loaded l(q.Build());
    ASSERT_NE(l.address, nullptr);
    ChrCntl_Transform t[2];
    for (int frame : {0, 1})
    {
        AnimDataCursorS c;
        ASSERT_TRUE(SKA_InitCursor(&c, &l.motion.quat, frame));
        ASSERT_TRUE(SKA_ExpandNextBone(&c, &t[frame]));
    }
    ExpectTransform(t[0], {0, 0, 0, 1}, {0, 0, 0, 1});
    // c0 = 4096 is an eighth of a turn about Z the other way round.
    const f32 half = 4096 * 9.58738e-5f / 2;
    ExpectTransform(t[1], {0, 0, -std::sin(half), std::cos(half)}, {0, 0, 0, 1});
}

TEST(SkaQuat, BlendShapeChannelsGiveTheirWeightsAndIdentifiers)
{
    QuatImage q;
    q.numFrames = 6;
    q.numBlendShapes = 3;
    q.blendShapes = Cat({Image{1, 0, 127, 0x81, 64}, // per frame
                         Image{0, 0, 2, 100, 2, 50}, // keyed: 0 at 0, 100 at 2, 50 at 4
                         Image{3, 0x44, 0x33, 0x22, 0x11, 10, 20, 30, 40, 50, 60}}); // per frame, with an id
    q.blendShapeOffsets = U16s({0, 5, 11, 22});
    Loaded l(q.Build());
    ASSERT_NE(l.address, nullptr);
    struct Case
    {
        int frame;
        f32 weights[3];
    } cases[] = {
        {0, {0, 0, 10}},   {1, {127, 50, 20}}, {2, {-127, 100, 30}},
        {3, {64, 75, 40}}, {5, {0, 50, 60}}, // past the per-frame data (fails), past the last key
    };
    for (const Case& k : cases)
    {
        AnimDataCursorS c;
        ASSERT_TRUE(SKA_InitCursor(&c, &l.motion.quat, k.frame));
        for (int channel = 0; channel < 3; ++channel)
        {
            f32 weight = -9;
            unsigned long id = 7;
            const bool ok = SKA_ExpandNextBlendShape(&c, weight, id);
            if (k.frame == 5 && channel == 0)
            {
                EXPECT_FALSE(ok);
                EXPECT_EQ(id, static_cast<unsigned long>(-1));
                continue;
            }
            EXPECT_TRUE(ok) << k.frame << " " << channel;
            EXPECT_NEAR(weight, k.weights[channel] / 127.0f, 1e-6f) << k.frame << " " << channel;
            EXPECT_EQ(id, channel == 2 ? 0x11223344ul : 0ul);
        }
        f32 weight = -9;
        unsigned long id = 7;
        EXPECT_TRUE(SKA_ExpandNextBlendShape(&c, weight, id));
        EXPECT_EQ(weight, 0.0f);
        EXPECT_EQ(id, static_cast<unsigned long>(-1));
    }
}

TEST(SkaQuat, DamagedImagesAreRefusedOrFailTheirBoneWithoutReadingOutside)
{
    const Image image = EightBones().Build();
    for (size_t size = 0; size < image.size(); ++size)
    {
        Loaded l(Image(image.begin(), image.begin() + std::ptrdiff_t(size)));
        if (!l.address)
            continue;
        AnimDataCursorS c;
        ChrCntl_Transform t;
        t.SetIdentity();
        if (SKA_InitCursor(&c, &l.motion.quat, 0))
            for (int bone = 0; bone < 8; ++bone)
                (void)SKA_ExpandNextBone(&c, &t);
    }
    // The quaternion section counted in 16-byte units runs past the image.
    Image damaged = image;
    damaged[3] |= 2;
    EXPECT_EQ(Loaded(damaged).address, nullptr);
    // A bit stream that ends early fails the first bone that reads past it.
    QuatImage q = EightBones();
    BitWriter shortBits;
    shortBits.Delta(256);
    q.rotBits = shortBits.Words();
    Loaded l(q.Build());
    ASSERT_NE(l.address, nullptr);
    AnimDataCursorS c;
    ASSERT_TRUE(SKA_InitCursor(&c, &l.motion.quat, 0));
    ChrCntl_Transform t;
    t.SetIdentity();
    for (int bone = 0; bone < 5; ++bone)
        EXPECT_TRUE(SKA_ExpandNextBone(&c, &t)) << bone;
    const ChrCntl_Transform before = t;
    EXPECT_FALSE(SKA_ExpandNextBone(&c, &t));
    EXPECT_EQ(0, std::memcmp(&t, &before, sizeof t));
}

} // namespace
