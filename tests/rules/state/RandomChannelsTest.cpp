/*
 * Pins the random channels to exact numbers. Each channel holds a seed that is also its running
 * state and moves on with the draws, so GetSeed and SetSeed are enough to save and replay a
 * sequence. The dealer channel yields a seed for each round, from which SeedForRound sets other
 * channels, so that simulators given the same round seed throw the same dice. Two long tests show
 * what this gains over seeding the dealer anew each round. The last ones cover cRandomSelection
 * and the text output of TenzPrint.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/state/RandomNumberChannelManager.h"

namespace
{

TEST(RandomChannelsTest, ChannelsStartAtSeedOneAndFollowTheGenerator)
{
    cRandomNumberChannelManager channels;
    for (s32 c = 0; c < RAND_NUM_CHANNELS; ++c)
        EXPECT_EQ(channels.GetSeed(static_cast<eRandChannels>(c)), 1);
    EXPECT_FLOAT_EQ(channels.FRand(RAND_THEME), 0.24258612f);
    // The die faces of a fresh channel.
    const s32 faces[] = {2, 1, 1, 6, 4, 2, 4, 3, 5, 6};
    // The upper bound is excluded, so 1 and 7 give a die. The first draw from seed 1 is
    // 0.24258612; times 6 that is 1.46, cut to 1, and adding the minimum 1 gives the first face,
    // 2.
    for (s32 face : faces)
        EXPECT_EQ(channels.Rand(RAND_DICE, 1, 7), face);
    channels.SetSeed(RAND_SIM, RandomNumber::kMask);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(channels.Rand(RAND_SIM, 0, 1000), 0);
}

TEST(RandomChannelsTest, RandBoundsHaveNoRangeTest)
{
    struct Case
    {
        s32 min, max;
        s32 lowest, highest;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {0, 1, 0, 0},   {5, 5, 5, 5},
        {1, 7, 1, 6}, {-3, 3, -3, 2}, {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
    };
    for (const Case& c : cases)
    {
        cRandomNumberChannelManager channels;
        s32 lo = INT32_MAX, hi = INT32_MIN;
        for (int i = 0; i < 2000; ++i)
        {
            const s32 r = channels.Rand(RAND_CLIENT, c.min, c.max);
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        EXPECT_GE(lo, c.lowest) << c.min << ".." << c.max;
        EXPECT_LE(hi, c.highest) << c.min << ".." << c.max;
        // The subtraction is done in 64 bits because INT32_MAX minus INT32_MIN overflows 32. In
        // ranges of up to six values, 2000 draws are expected to reach both ends.
        if (c.max - static_cast<s64>(c.min) <= 6)
        {
            EXPECT_EQ(lo, c.lowest) << c.min << ".." << c.max;
            EXPECT_EQ(hi, c.highest) << c.min << ".." << c.max;
        }
    }
    cRandomNumberChannelManager channels;
    EXPECT_FLOAT_EQ(channels.FRand(RAND_DICE, 10.0f, 20.0f), 10.0f + 10.0f * 0.24258612f);
}

TEST(RandomChannelsTest, ReseedingReplaysAndChannelsAreIndependent)
{
    cRandomNumberChannelManager a;
    cRandomNumberChannelManager b;
    a.SeedForRound(4711);
    b.SeedForRound(4711);
    // Computer players thinking on one simulator, scene draws on another: the dice
    // of the round stay the same.
    for (int i = 0; i < 25; ++i)
        (void)a.FRand(RAND_CLIENT);
    (void)b.Rand(RAND_SCENE, 0, 100);
    (void)b.Rand(RAND_MINIGAME, 0, 100);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a.Rand(RAND_DICE, 1, 7), b.Rand(RAND_DICE, 1, 7));

    // The seed read here is the current state, not the one given at the start, so setting it again
    // repeats the draws that follow.
    const s32 seed = a.GetSeed(RAND_SIM);
    std::vector<s32> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(a.Rand(RAND_SIM, 0, 1000));
    a.SetSeed(RAND_SIM, seed);
    for (s32 value : first)
        EXPECT_EQ(a.Rand(RAND_SIM, 0, 1000), value);
}

TEST(RandomChannelsTest, ChannelOutsideTheSevenDrawsAndChangesNothing)
{
    cRandomNumberChannelManager channels;
    for (s32 bad : {-1, 7, 1000})
    {
        const auto channel = static_cast<eRandChannels>(bad);
        channels.SetSeed(channel, 99);
        EXPECT_EQ(channels.FRand(channel), 0.0f);
        EXPECT_EQ(channels.Rand(channel, 3, 9), 3);
        EXPECT_EQ(channels.GetSeed(channel), 0);
    }
    // The 99 given to a bad channel must not land in a neighbour's seed, nor may a draw there
    // advance one, so the real channels still hold 1.
    for (s32 c = 0; c < RAND_NUM_CHANNELS; ++c)
        EXPECT_EQ(channels.GetSeed(static_cast<eRandChannels>(c)), 1);
}

TEST(RandomChannelsTest, GameStartSeedingFromDealerSeedFive)
{
    cRandomNumberChannelManager channels;
    channels.SeedForGameStart(5);
    EXPECT_EQ(channels.GetSeed(RAND_DICE), 7947);
    EXPECT_EQ(channels.GetSeed(RAND_SIM), 20278);
    EXPECT_EQ(channels.GetSeed(RAND_CLIENT), 3811);
    EXPECT_EQ(channels.GetSeed(RAND_SCENE), 1268);
    EXPECT_EQ(channels.GetSeed(RAND_MINIGAME), 15383);
    EXPECT_EQ(channels.GetSeed(RAND_THEME), 1);
}

TEST(RandomChannelsTest, EverySimulatorSeedsItsChannelsFromTheRoundSeed)
{
    struct Case
    {
        s32 roundSeed, client, scene, dice;
    };
    const Case cases[] = {{0, 7948, 441, 12554}, {12345, 8997, 28555, 1746}};
    for (const Case& c : cases)
    {
        cRandomNumberChannelManager channels;
        // 77 is a marker: SeedForRound must not touch the dealer, whose state has to run on from
        // round to round.
        channels.SetSeed(RAND_DEALER, 77);
        channels.SeedForRound(c.roundSeed);
        EXPECT_EQ(channels.GetSeed(RAND_CLIENT), c.client) << c.roundSeed;
        EXPECT_EQ(channels.GetSeed(RAND_SCENE), c.scene) << c.roundSeed;
        EXPECT_EQ(channels.GetSeed(RAND_DICE), c.dice) << c.roundSeed;
        EXPECT_EQ(channels.GetSeed(RAND_DEALER), 77) << c.roundSeed;
    }
}

TEST(RandomChannelsTest, DealerRoundSeedIsTheSecondOfTwoDrawsWithoutReseeding)
{
    cRandomNumberChannelManager channels;
    cRandomNumberChannelManager expected;
    channels.SetSeed(RAND_DEALER, 123);
    expected.SetSeed(RAND_DEALER, 123);
    (void)expected.Rand(RAND_DEALER, 0, 0x7fff);
    EXPECT_EQ(channels.NextRoundSeed(), expected.Rand(RAND_DEALER, 0, 0x7fff));
    // Equal seeds afterwards show that exactly two draws were used, the first of them thrown away.
    EXPECT_EQ(channels.GetSeed(RAND_DEALER), expected.GetSeed(RAND_DEALER));
}

// A million rounds from a game's start: the dealer's state never repeats (so
// neither does the run of round seeds), and with the round's channels seeded
// from the round seed, three doubles open about one turn in 216.
TEST(RandomChannelsTest, RoundSeedsDoNotCycleAndThreeDoublesComeAboutOneTurnIn216)
{
    constexpr s32 kRounds = 1000000;
    cRandomNumberChannelManager channels;
    channels.SeedForGameStart(111);
    std::vector<s32> states;
    states.reserve(kRounds);
    std::vector<u32> seen(0x7fff, 0);
    s32 threeDoubles = 0;
    for (s32 round = 0; round < kRounds; ++round)
    {
        const s32 seed = channels.NextRoundSeed();
        states.push_back(channels.GetSeed(RAND_DEALER));
        ASSERT_GE(seed, 0);
        ASSERT_LT(seed, 0x7fff);
        ++seen[static_cast<u32>(seed)];
        channels.SeedForRound(seed);
        bool doubles = true;
        // Stops at the first roll that is not a double. The two draws may be evaluated in either
        // order, which does not matter as they are compared for equality.
        for (s32 roll = 0; roll < 3 && doubles; ++roll)
            doubles = channels.Rand(RAND_DICE, 1, 7) == channels.Rand(RAND_DICE, 1, 7);
        threeDoubles += doubles ? 1 : 0;
    }
    std::sort(states.begin(), states.end());
    EXPECT_EQ(std::adjacent_find(states.begin(), states.end()), states.end());
    // Every round seed turns up, none far more often than its share (~30).
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0u), 0);
    EXPECT_LT(*std::max_element(seen.begin(), seen.end()), 80u);
    const double rate = static_cast<double>(threeDoubles) / kRounds;
    // 1/216 is about 0.00463, or some 4630 of the million turns; the margin is 600 either way.
    EXPECT_NEAR(rate, 1.0 / 216, 0.0006) << threeDoubles;
}

// Why the dealer channel keeps its state between rounds: re-seeded each round
// with a 15-bit draw r1 of its own, the dealer would draw the round seed and then
// the next r1, and the map r1 -> next r1 on [0, 32767) falls into short cycles.
TEST(RandomChannelsTest, RoundSeedMapHasTenShortCycles)
{
    constexpr s32 kSeeds = 0x7fff;
    std::vector<s32> next(kSeeds), simSeed(kSeeds);
    cRandomNumberChannelManager channels;
    for (s32 r = 0; r < kSeeds; ++r)
    {
        channels.SetSeed(RAND_DEALER, r);
        // The order of the two draws matters: the first is the round seed, the second the value
        // the dealer would be seeded with next.
        simSeed[r] = channels.Rand(RAND_DEALER, 0, kSeeds);
        next[r] = channels.Rand(RAND_DEALER, 0, kSeeds);
    }
    // Walk from every start: tail length and cycle length.
    std::multiset<s32> cycleLengths;
    std::vector<s32> cycleOf(kSeeds, 0); // cycle length of the cycle a seed lies on, 0 if not on one
    std::vector<s32> mark(kSeeds, -1);
    for (s32 start = 0; start < kSeeds; ++start)
    {
        s32 r = start;
        std::vector<s32> path;
        while (mark[r] < 0)
        {
            mark[r] = start;
            path.push_back(r);
            r = next[r];
        }
        // Meeting a mark from this same walk means a cycle not seen before. A mark from an earlier
        // walk leads into one already counted, so it is skipped.
        if (mark[r] == start)
        {
            s32 length = 0;
            for (s32 x = r;;)
            {
                ++length;
                x = next[x];
                if (x == r)
                    break;
            }
            cycleLengths.insert(length);
            for (s32 x = r, i = 0; i < length; ++i, x = next[x])
                cycleOf[x] = length;
        }
    }
    EXPECT_EQ(cycleLengths, (std::multiset<s32>{1, 2, 8, 17, 30, 35, 216, 423, 499, 602}));
    auto stepsToRepeat = [&](s32 start, s32& tail)
    {
        tail = 0;
        s32 r = start;
        while (cycleOf[r] == 0)
        {
            r = next[r];
            ++tail;
        }
        return tail + cycleOf[r];
    };
    s32 tail = 0;
    // From 0, a lead-in of 309 steps and a cycle of 602 give a repeat after 911 rounds.
    EXPECT_EQ(stepsToRepeat(0, tail), 309 + 602);
    EXPECT_EQ(tail, 309);
    EXPECT_EQ(next[25654], 25654);
    EXPECT_EQ(simSeed[25654], 6105);
    s32 worst = 0;
    for (s32 r = 0; r < kSeeds; ++r)
        worst = std::max(worst, stepsToRepeat(r, tail));
    EXPECT_EQ(worst, 1017);
    const std::set<s32> sims(simSeed.begin(), simSeed.end());
    // 10499 - 2096 + 1 is 8404, so each value in that span occurs and none outside it.
    EXPECT_EQ(sims.size(), 8404u);
    EXPECT_EQ(*sims.begin(), 2096);
    EXPECT_EQ(*sims.rbegin(), 10499);
}

TEST(RandomChannelsTest, FirstDrawAfterAnySmallSeedIsConfined)
{
    f32 lo = 1.0f, hi = 0.0f;
    cRandomNumberChannelManager channels;
    for (s32 s = 0; s < 0x7fff; ++s)
    {
        channels.SetSeed(RAND_SIM, s);
        const f32 f = channels.FRand(RAND_SIM);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    // The same narrow band as the round seeds above: 2096 / 32767 is 0.0640 and 10499 / 32767 is
    // 0.3204. A die thrown first after such a seed could show 1 or 2 and nothing higher, since 6 *
    // 0.3204 is below 2.
    EXPECT_NEAR(lo, 0.0640f, 5e-5f);
    EXPECT_NEAR(hi, 0.3204f, 5e-5f);
}

TEST(RandomChannelsTest, RandomSelectionStartsWithNoMemory)
{
    const cRandomSelection selection(12, 3, RAND_CLIENT);
    EXPECT_EQ(selection.mSetSize, 12);
    EXPECT_EQ(selection.mMemory, 3);
    EXPECT_EQ(selection.mRandomChannel, RAND_CLIENT);
    for (s32 previous : selection.mPrevious)
        EXPECT_EQ(previous, -1);
}

// The context is the vector given to SetTenzPrintSink. Storing a std::string copies the text, so
// nothing here depends on the caller's buffer after the call.
void Catch(const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

TEST(RandomChannelsTest, TenzPrintFormatsWideMessagesAsNarrowText)
{
    std::vector<std::string> lines;
    SetTenzPrintSink(Catch, &lines);
    // %ls takes 16-bit text and %s, below, narrow text. The accented letter has no place in the
    // narrow result and comes out as a question mark.
    TenzPrint(u"%ls is Bankrupt!\n", u"Zo\u00eb");
    TenzPrint(u"%s %d %u %x %c 100%%", "round", -12, 7u, 255u, 'Q');
    TenzPrint(u"%ls", static_cast<const char16_t*>(nullptr));
    // 300 characters go in and 255 come out; the rest is dropped.
    std::u16string longText(300, u'a');
    TenzPrint(longText.c_str());
    // The vector is a local, so the sink must be cleared before it goes out of scope.
    SetTenzPrintSink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Zo? is Bankrupt!\n");
    EXPECT_EQ(lines[1], "round -12 7 ff Q 100%");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], std::string(255, 'a'));
}

} // namespace
