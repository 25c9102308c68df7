// What a block check notes of a primitive header in one step against the
// notes it stands for taken one by one, from many earlier states.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "renderframework/RelocationCheck.h"

namespace
{
using RelocationCheck::cTouches;
using RelocationCheck::cWordTouches;
using eField = cTouches::eField;

constexpr u32 kSize = 640;

// Earlier notes, the same for every cTouches built from one seed: reads,
// offset fields and groups, some of them across the header span to come.
void Earlier(cTouches& t, u32 seed, u32 at, u32 end)
{
    std::mt19937 random(seed);
    const u32 notes = random() % 5;
    for (u32 i = 0; i < notes; ++i)
    {
        // Half the notes land near the span, where they can meet it.
        const u32 from = random() % 2 == 0 ? random() % (kSize - 64) : at - 8 + random() % (end - at + 16);
        switch (random() % 3)
        {
        case 0:
            (void)t.Read(from, 1 + random() % 40);
            break;
        case 1:
            (void)t.Field(from < kSize - 4 ? from : kSize - 4);
            break;
        default:
            (void)t.Group((from & ~15u) < kSize - 16 ? from & ~15u : kSize - 16);
            break;
        }
    }
}

// Every byte's state as later notes see it: whether a one-byte read meets a
// rewritten byte, then what an offset field at each byte of a phase answers.
std::vector<int> Probe(u32 seed, u32 at, u32 end, bool oneStep, u32 phase)
{
    cTouches t(kSize);
    Earlier(t, seed, at, end);
    if (!oneStep || !t.ReadAroundNewGroup(at, end))
    {
        (void)t.Read(at, 16);
        (void)t.Read(at + 32, end - at - 32);
        (void)t.Group(at + 16);
    }
    std::vector<int> seen;
    for (u32 i = phase; i + 4 <= kSize; i += 4)
    {
        seen.push_back(static_cast<int>(t.Field(i)));
    }
    seen.push_back(static_cast<int>(t.GroupCount()));
    return seen;
}

TEST(RelocationCheck, AHeaderNotedInOneStepIsNotedAsItsReadsAndGroupOneByOneWould)
{
    int oneStep = 0;
    for (u32 seed = 0; seed < 3000; ++seed)
    {
        std::mt19937 random(seed * 7919u + 1u);
        const u32 at = 16 * (random() % ((kSize - 96) / 16));
        const u32 end = at + 32 + 32 * (random() % ((kSize - at - 32) / 32 + 1));
        ASSERT_LE(end, kSize);
        // The one step either notes what the three notes would, answering
        // as they would for a new group with nothing across it, or nothing.
        {
            cTouches once(kSize);
            cTouches apart(kSize);
            Earlier(once, seed, at, end);
            Earlier(apart, seed, at, end);
            const bool noted = once.ReadAroundNewGroup(at, end);
            const bool read = apart.Read(at, 16);
            const bool readData = apart.Read(at + 32, end - at - 32);
            const eField group = apart.Group(at + 16);
            EXPECT_EQ(noted, read && readData && group == eField::kNew) << seed;
            oneStep += noted ? 1 : 0;
        }
        for (u32 phase = 0; phase < 4; ++phase)
        {
            EXPECT_EQ(Probe(seed, at, end, true, phase), Probe(seed, at, end, false, phase))
                << "seed " << seed << " phase " << phase;
        }
    }
    // Both ways are taken often.
    EXPECT_GT(oneStep, 300);
    EXPECT_LT(oneStep, 2700);
}

// A header off its 16-byte alignment is left to the notes one by one (its
// group would straddle two mark words): the one step notes nothing.
TEST(RelocationCheck, AHeaderOffItsAlignmentIsNotNotedInOneStep)
{
    cTouches t(kSize);
    EXPECT_FALSE(t.ReadAroundNewGroup(40, 72));
    EXPECT_EQ(t.Group(56), eField::kNew) << "the one step noted the group";
}

// An offset field's four bytes are noted wherever it lies: within one mark
// word, across two, and in the last bytes of a block whose size is no
// multiple of a word's 64 bytes. Reaching it again is no conflict; reading
// any of its bytes, or a field starting inside it, is; its neighbours stay
// free.
TEST(RelocationCheck, AnOffsetFieldIsNotedByteForByteWhereverItLies)
{
    constexpr u32 kBlock = 200; // 3 words and 8 bytes
    for (const u32 at : {0u, 4u, 56u, 59u, 60u, 61u, 62u, 63u, 124u, 125u, 127u, 192u, 196u})
    {
        SCOPED_TRACE(at);
        {
            cTouches t(kBlock);
            EXPECT_EQ(t.Field(at), eField::kNew);
            EXPECT_EQ(t.Field(at), eField::kAgain);
            for (u32 b = 0; b < 4; ++b)
            {
                EXPECT_FALSE(t.Read(at + b, 1)) << "byte " << b;
            }
            if (at > 0)
            {
                EXPECT_TRUE(t.Read(at - 1, 1));
            }
            if (at + 4 < kBlock)
            {
                EXPECT_TRUE(t.Read(at + 4, 1));
            }
            EXPECT_EQ(t.Field(at), eField::kAgain) << "the reads marked nothing on the field";
        }
        {
            cTouches t(kBlock);
            ASSERT_TRUE(t.Read(at + 3, 1));
            EXPECT_EQ(t.Field(at), eField::kRead) << "its last byte was read before";
        }
        if (at + 5 <= kBlock)
        {
            cTouches t(kBlock);
            ASSERT_EQ(t.Field(at), eField::kNew);
            EXPECT_EQ(t.Field(at + 1), eField::kWritten);
        }
    }
}
// What a check walk of random notes saw: whether every note was new (a read
// meeting nothing rewritten, a field or group new), and the fields and groups
// listed, in order. A header's one step that notes nothing is followed by its
// three notes, as the walk does.
template <class Touches> std::vector<u32> Notes(u32 seed, u32 size)
{
    Touches t(size);
    std::mt19937 random(seed);
    bool allNew = true;
    const u32 notes = 1 + random() % 8;
    for (u32 i = 0; i < notes; ++i)
    {
        // Mostly on word and 16-byte places, as a block's records lie.
        const u32 kind = random() % 4;
        const u32 align = random() % 4 == 0 ? 1 : (kind >= 2 ? 16 : 4);
        const u32 at = (random() % (size - 400)) / align * align;
        switch (kind)
        {
        case 0:
            allNew &= t.Read(at, 1 + random() % 24);
            break;
        case 1:
            allNew &= t.Field(at) == eField::kNew;
            break;
        case 2:
            allNew &= t.Group(at) == eField::kNew;
            break;
        default:
        {
            // Command data of up to 80 words, across mark words.
            const u32 end = at + 32 + 16 * (random() % 21);
            if (!t.ReadAroundNewGroup(at, end))
            {
                allNew &= t.Read(at, 16);
                allNew &= t.Read(at + 32, end - at - 32);
                allNew &= t.Group(at + 16) == eField::kNew;
            }
            break;
        }
        }
    }
    if (!allNew)
    {
        return {};
    }
    std::vector<u32> seen(t.Fields(), t.Fields() + t.FieldCount());
    seen.push_back(~0u);
    seen.insert(seen.end(), t.Groups(), t.Groups() + t.GroupCount());
    return seen;
}

// The quick word notes pass a walk only where the byte notes find every note
// new and list the same fields and groups; they refuse some walks the byte
// notes pass (a field off a word's start, a read sharing a field's word).
TEST(RelocationCheck, WordNotesPassAWalkOnlyWhereByteNotesFindNothingAcrossIt)
{
    int quick = 0;
    int exactOnly = 0;
    for (u32 seed = 0; seed < 20000; ++seed)
    {
        const u32 size = seed % 2 == 0 ? 640 : 1200;
        const std::vector<u32> word = Notes<cWordTouches>(seed, size);
        const std::vector<u32> byte = Notes<cTouches>(seed, size);
        if (!word.empty())
        {
            ASSERT_EQ(word, byte) << "seed " << seed;
            ++quick;
        }
        exactOnly += word.empty() && !byte.empty() ? 1 : 0;
    }
    EXPECT_GT(quick, 2000);
    EXPECT_GT(exactOnly, 500);
}
} // namespace
