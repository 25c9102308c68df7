/*
 * Checks the writers that publish matrices, words and skinned poses as named variables, by reading
 * them back through a reader or straight from the variable's buffers. The game clock stamps each
 * write, so the tests set it by hand before each update whose time matters, and the reader's time
 * then decides what is blended. The writers live in an inner block, so they are gone before the
 * clock returns to 0.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/loop/Clocks.h"
#include "hybrids/PruvoWriters.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

namespace
{

using Writers = PruvoTest::Bridge;

// Sets the clock of the active timeline only. It is global state, which is why the tests put it
// back to 0.
void SetClock(u32 ticks)
{
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(ticks);
}

cMatrix Translation(float x, float y, float z)
{
    cMatrix m;
    m.BuildIdentity();
    m.SetTrans(x, y, z);
    return m;
}

// Counts the writers attached to the same variable, including the one passed in; a null writer
// gives 0.
u32 WriterCount(const cPruvoWriter* writer)
{
    u32 count = 0;
    for (const cPruvoWriter* w = writer != nullptr ? writer->mpVar->mpWriters : nullptr; w != nullptr;
         w = w->mpNext)
        ++count;
    return count;
}

TEST(SkinRecords, PoseSizesAndClearedWeights)
{
    struct Size
    {
        u32 bones;
        u32 bytes;
    };
    // A record takes 128 bytes plus 64 for each bone: 60 bones give 128 + 3840 = 3968. From 150
    // bones on the size stays at 9728.
    for (const Size s :
         {Size{0, 128}, Size{1, 192}, Size{60, 3968}, Size{149, 9664}, Size{150, 9728}, Size{400, 9728}})
        EXPECT_EQ(cSkinBones::GetSize(s.bones), s.bytes) << s.bones;
    cSkinBlendShapes shapes;
    // BuildZero clears the weights but leaves the count alone, so both start with values other
    // than zero.
    shapes.mCount = 7;
    for (f32& w : shapes.mWeights)
        w = 0.5f;
    shapes.BuildZero();
    EXPECT_EQ(shapes.mCount, 7u);
    for (f32 w : shapes.mWeights)
        EXPECT_EQ(w, 0.0f);
}

TEST_F(Writers, CreatingAgainLeavesOneWriterAndATeleportIsSeenAtOnce)
{
    SetClock(1000);
    {
        PruvoWriterMatrix locator;
        // The reader below asks for "position" without the ".0" and still gets this writer's data.
        locator.Create("HybridRender//80001000", "position.0");
        locator.Create("HybridRender//80001000", "position.0");
        ASSERT_NE(locator.mpWriter, nullptr);
        EXPECT_EQ(WriterCount(locator.mpWriter), 1u);

        cPruvoReader* reader =
            PRUVO::ReaderCreate(nullptr, "HybridRender//80001000", "position", "cMatrix", cTime(1000), 64);
        ASSERT_NE(reader, nullptr);
        locator.Update(Translation(0, 0, 0));
        SetClock(1100);
        locator.Update(Translation(10, 0, 0));
        cMatrix read;
        // Halfway between 0 at time 1000 and 10 at time 1100, hence 5.
        ASSERT_TRUE(PRUVO::ReaderUpdate(reader, &read, cTime(1050)));
        EXPECT_FLOAT_EQ(read.wa.x, 5.0f) << "a normal update blends";
        SetClock(1200);
        locator.UpdateForTeleport(Translation(50, 0, 0));
        // A blend of 10 at 1100 and 50 at 1200 would read 30 here; the teleport makes the new
        // value count for the time before it as well.
        ASSERT_TRUE(PRUVO::ReaderUpdate(reader, &read, cTime(1150)));
        EXPECT_FLOAT_EQ(read.wa.x, 50.0f) << "a teleport does not";
        PRUVO::ReaderDestroy(reader, cTime(1200));
    }
    SetClock(0);
}

TEST_F(Writers, AWordIsTheNewestWritten)
{
    SetClock(3000);
    {
        PruvoWriterU32NonInterpolate hidden;
        hidden.Create("HybridRender//80003000", "hidden0");
        cPruvoReader* word =
            PRUVO::ReaderCreate(nullptr, "HybridRender//80003000", "hidden0", "U32", cTime(3000), 4);
        ASSERT_NE(word, nullptr);
        hidden.Update(1);
        // Starts at a value that is not written, so the 1 below must come from the reader.
        u32 value = 7;
        EXPECT_TRUE(PRUVO::ReaderUpdate(word, &value, cTime(3000)));
        EXPECT_EQ(value, 1u);
        SetClock(3100);
        hidden.Update(0);
        // Time 3050 lies before the second write, yet the reader returns that write's 0 and not
        // the older 1.
        EXPECT_TRUE(PRUVO::ReaderUpdate(word, &value, cTime(3050)));
        EXPECT_EQ(value, 0u) << "the newest word, never a blend";
        PRUVO::ReaderDestroy(word, cTime(3100));
    }
    SetClock(0);
}

TEST_F(Writers, APoseIsEachBoneTimesTheOriginAndTheSecondBufferACopy)
{
    SetClock(2000);
    cMatrix origin;
    // Rotation and translation together make the order of the product matter: origin times bone
    // would give other matrices.
    origin.BuildRotateY(0.5f);
    origin.SetTrans(1, 2, 3);
    cMatrix bones[cSkinBones::kMaxBones];
    for (u32 i = 0; i < cSkinBones::kMaxBones; ++i)
    {
        bones[i].BuildRotateX(0.01f * static_cast<float>(i));
        bones[i].SetTrans(static_cast<float>(i), -1.0f, 0.5f);
    }
    {
        PruvoWriterSkinBones pose;
        pose.Create("HybridTQAnimatedEntity//80002000", "BONESTACK", cSkinBones::GetSize(150), true);
        ASSERT_NE(pose.mpWriter, nullptr);
        EXPECT_TRUE((pose.mpWriter->mpVar->mFlags & cPruvoVar::kFlagCacheAlign) != 0);
        // A variable's first write fills both slots.
        pose.UpdatePose(origin, bones, 150);
        const cPruvoVar* var = pose.mpWriter->mpVar;
        // Both slots are compared byte for byte, so the expected matrix has to come from the same
        // Mul with the bone on the left.
        for (int slot = 0; slot < 2; ++slot)
        {
            const auto* record = static_cast<const cSkinBones*>(var->mpData[slot]);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->mCount, 150u);
            EXPECT_EQ(std::memcmp(&record->mOrigin, &origin, sizeof(cMatrix)), 0);
            for (u32 i = 0; i < 150; ++i)
            {
                cMatrix expected;
                expected.Mul(bones[i], origin);
                ASSERT_EQ(std::memcmp(&record->mBones[i], &expected, sizeof(cMatrix)), 0) << slot << " " << i;
            }
        }
        // Later writes fill the newest slot only.
        SetClock(2100);
        pose.UpdatePose(origin, bones, 3);
        // After a write the newest data is in the slot that mIndex does not name, while the slot
        // it names still holds the earlier pose of 150 bones.
        EXPECT_EQ(static_cast<const cSkinBones*>(var->mpData[var->mIndex ^ 1])->mCount, 3u);
        EXPECT_EQ(static_cast<const cSkinBones*>(var->mpData[var->mIndex])->mCount, 150u);
    }
    SetClock(0);
}

// Two writers of one variable share its buffers, which the last declaration
// sizes: a pose of more bones than they hold sends only the bones that fit.
TEST_F(Writers, APoseLargerThanItsVariableSendsOnlyTheBonesThatFit)
{
    SetClock(2000);
    cMatrix origin;
    origin.BuildIdentity();
    origin.SetTrans(1, 2, 3);
    cMatrix bones[cSkinBones::kMaxBones];
    for (u32 i = 0; i < cSkinBones::kMaxBones; ++i)
    {
        bones[i].BuildIdentity();
        bones[i].SetTrans(static_cast<float>(i), 0.0f, 0.0f);
    }
    {
        PruvoWriterSkinBones full;
        PruvoWriterSkinBones small;
        full.Create("HybridTQAnimatedEntity//80002001", "BONESTACK", cSkinBones::GetSize(150), false);
        // The later, smaller declaration sets the size: 128 + 3 * 64 = 320 bytes, even for the
        // writer created for 150 bones.
        small.Create("HybridTQAnimatedEntity//80002001", "BONESTACK", cSkinBones::GetSize(3), false);
        ASSERT_NE(full.mpWriter, nullptr);
        ASSERT_EQ(full.mpWriter->mpVar, small.mpWriter->mpVar);
        full.UpdatePose(origin, bones, 150);
        const cPruvoVar* var = full.mpWriter->mpVar;
        const auto* record = static_cast<const cSkinBones*>(var->mpInterData);
        ASSERT_NE(record, nullptr);
        // (320 - 128) / 64 leaves room for 3 bones, and the stored count is lowered to match, so a
        // reader does not run past the buffer.
        EXPECT_EQ(record->mCount, 3u);
        // The last bone that fits: its own x of 2 plus the origin's 1.
        EXPECT_EQ(record->mBones[2].wa.x, 3.0f);
    }
    SetClock(0);
}

} // namespace
