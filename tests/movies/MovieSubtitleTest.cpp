/*
 * Checks how tab-separated subtitle text becomes rows and how a frame number finds its row. The
 * fixture points the movie system's allocation hooks at the global heap, then Parse hands the text
 * to the array by pointer and length. The later tests cover cells that keep earlier values, texts
 * that yield no rows, and the two helpers that read numbers and justification words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "movies/AvSubtitle.h"
#include "movies/MovieDecoder.h"

namespace
{

// Raises the alignment to at least 8 before asking the heap.
void* TestAlloc(const char* name, u32 size, u32 alignment, s32, s32)
{
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name, 0, alignment < 8 ? 8 : alignment, 0);
}

void TestFree(void* block)
{
    KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
}

class MovieSubtitle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVLT::qvlt_sys.AllocMemFunc = &TestAlloc;
        QVLT::qvlt_sys.FreeMemFunc = &TestFree;
    }
    // May be called repeatedly on the same array; each call must replace the earlier result.
    void Parse(const std::string& text) { m_Array.Init(text.data(), u32(text.size())); }
    QVLT::AV_SUBTITLE_ARRAY m_Array;
};

using J = QVLT::AV_SUBTITLE;

TEST_F(MovieSubtitle, FramesPickTheRowBeforeTheFirstNotBelow)
{
    Parse("FRAME\tSTRINGID\n0\t100\n10\t101\n40\t102\n");
    ASSERT_EQ(m_Array.GetCount(), 3u);
    // Frame 10 still shows 100, because the row starting at 10 is not below it; 11 is the first to
    // show 101. Frame 0 has no row before it and gets the first, and 9999 gets the last.
    const std::vector<std::pair<u32, u32>> cases = {{0, 100},  {5, 100},  {10, 100},  {11, 101},
                                                    {40, 101}, {41, 102}, {9999, 102}};
    for (const auto& [frame, id] : cases)
    {
        const QVLT::AV_SUBTITLE* s = m_Array.FindSubtitle(frame);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->mStrID, id) << frame;
    }
}

TEST_F(MovieSubtitle, CellsKeepTheRowAboveAndColumnsFollowTheHeader)
{
    // Header names decide which column fills which field, and the unknown NOTE column is skipped.
    Parse("JUSTIFY_X\tX\tFRAME\tNOTE\tY\tR\n"
          "center\t\t5\t77\t-3\t300\n"
          "LEFT\r\t64\t9\tzz\tbad\t\n"
          "nonsense\t+12\t20\t\t\t1\n"
          "RIGHT\t1\t30\t\t\t2"); // no line feed: not read
    ASSERT_EQ(m_Array.GetCount(), 3u);
    const QVLT::AV_SUBTITLE* a = m_Array.Get(0);
    const QVLT::AV_SUBTITLE* b = m_Array.Get(1);
    const QVLT::AV_SUBTITLE* c = m_Array.Get(2);
    EXPECT_EQ(a->mJustifyX, J::JUST_CENTER);
    EXPECT_EQ(a->mPosX, 32); // empty cell in the first row: the default
    EXPECT_EQ(a->mFrameNumber, 5u);
    EXPECT_EQ(a->mPosY, -3);
    // The colour is cut to one byte: 300 becomes 44.
    EXPECT_EQ(a->mR, 300 & 0xFF);
    EXPECT_EQ(a->mWidth, 600u); // untouched defaults
    EXPECT_EQ(a->mJustifyY, J::JUST_CENTER);
    EXPECT_EQ(b->mJustifyX, J::JUST_LEFT);
    EXPECT_EQ(b->mPosX, 64);
    EXPECT_EQ(b->mPosY, -3); // "bad" keeps the row above
    // An unknown word keeps LEFT from the row above.
    EXPECT_EQ(c->mJustifyX, J::JUST_LEFT);
    EXPECT_EQ(c->mPosX, 12);
    EXPECT_EQ(c->mR, 1);
    EXPECT_EQ(c->mFrameNumber, 20u);
}

TEST_F(MovieSubtitle, TextsWithoutRowsGiveNoSubtitles)
{
    for (const std::string& text :
         {std::string(""), std::string("no keywords here\n1\n2\n"), std::string("FRAME\tSTRINGID"),
          std::string("FRAME\n"), std::string("FRAME\n12")})
    {
        // The last text has a row, but no line feed ends it, so it does not count.
        Parse(text);
        EXPECT_EQ(m_Array.GetCount(), 0u) << text;
        EXPECT_EQ(m_Array.FindSubtitle(0), nullptr);
    }
}

TEST(MovieSubtitleHelpers, NumbersAndWords)
{
    s32 v = 0;
    // Leading spaces are skipped and reading stops at the first non-digit; a sign without digits
    // is no number.
    EXPECT_TRUE(QVLT::AV_SUBTITLE_ARRAY::ReadNumber("  -42x", 6, v));
    EXPECT_EQ(v, -42);
    EXPECT_FALSE(QVLT::AV_SUBTITLE_ARRAY::ReadNumber(" +", 2, v));
    // Case and a trailing carriage return are ignored, but the whole word must match, so "TOPS" is
    // not TOP.
    EXPECT_EQ(QVLT::AV_SUBTITLE_ARRAY::FindJust("BoTToM\r", 7), int(J::JUST_BOTTOM));
    EXPECT_EQ(QVLT::AV_SUBTITLE_ARRAY::FindJust("TOPS", 4), -1);
}

} // namespace
