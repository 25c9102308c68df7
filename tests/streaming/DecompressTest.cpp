/*
 * Feeds hand-built and generated packed streams to ResourceDePacker and checks the bytes it
 * writes, its final status and how much a single Decompress call may produce. Unpack and
 * UnpackInPlace carry the shared sequence: SetUp with the packed bytes and an output area,
 * Decompress with a budget until it returns true, then GetError. Text, Random and Repetitive make
 * plain data for the round trips and the in-place tests, while the edge cases spell out command
 * bytes by hand. The random generators have fixed seeds, so a failure repeats with the same bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "streaming/ResourceDePacker.h"
#include "tests/streaming/BundlePacker.h"

namespace
{

using BundlePack::Bytes;
using VOQ::ResourceDePacker;

// Unpack counts the finishing call in calls; UnpackInPlace counts only the calls that left work
// over and leaves largestCall at 0.
struct Result
{
    Bytes output;
    // Starts as the status of an unpacker that was not set up, so a Result nobody filled in cannot
    // pass for a success.
    ResourceDePacker::eError error = ResourceDePacker::deNotSetUp;
    u32 calls = 0;
    u32 largestCall = 0;
};

// Unpacks with a budget per Decompress call into a buffer of capacity bytes
// (the header's size when 0), checking that no call produces more than asked.
Result Unpack(const Bytes& packed, long budget, u32 capacity = 0)
{
    auto depacker = std::make_unique<ResourceDePacker>();
    u32 size = 0;
    // If the header is too short to give a size, capacity stays 0 and the unpacker gets an empty
    // output area.
    if (capacity == 0 && ResourceDePacker::GetDecompressedSize(packed.data(), u32(packed.size()), size))
    {
        capacity = size;
    }
    Result r;
    // The output keeps its full capacity even when fewer bytes are produced, so comparing it whole
    // needs a capacity equal to the expected size.
    r.output.resize(capacity);
    depacker->SetUp(packed.data(), u32(packed.size()), r.output.data(), capacity);
    for (;;)
    {
        // GetOutputCount is a running total over the calls, so the bytes of one call are the
        // difference taken around it.
        const u32 before = depacker->GetOutputCount();
        const bool done = depacker->Decompress(budget);
        ++r.calls;
        const u32 made = depacker->GetOutputCount() - before;
        r.largestCall = std::max(r.largestCall, made);
        EXPECT_LE(long(made), budget);
        // Ends the loop should Decompress never report completion. At budget 1 the longest data
        // used here is 20,000 bytes, far below the cap.
        if (done || r.calls > 10'000'000)
        {
            break;
        }
    }
    r.error = depacker->GetError();
    return r;
}

// Unpacks in place: the packed bytes at the end of one buffer of capacity bytes.
Result UnpackInPlace(const Bytes& packed, u32 capacity, long budget)
{
    auto depacker = std::make_unique<ResourceDePacker>();
    Bytes buffer(capacity);
    // Needs capacity >= packed.size(), or the start would fall before the buffer. Input and output
    // share this memory: writing begins at offset 0 and moves towards the packed bytes.
    std::memcpy(buffer.data() + capacity - packed.size(), packed.data(), packed.size());
    depacker->SetUp(buffer.data() + capacity - packed.size(), u32(packed.size()), buffer.data(), capacity);
    Result r;
    while (!depacker->Decompress(budget))
    {
        ++r.calls;
    }
    r.error = depacker->GetError();
    // Trimmed to the produced count, because the buffer can be longer than the output and still
    // hold packed bytes behind it.
    buffer.resize(depacker->GetOutputCount());
    r.output = std::move(buffer);
    return r;
}

// Draws from eight short words, so matches are frequent and lie at many distances. The last word
// is cut to reach exactly n bytes.
Bytes Text(size_t n)
{
    static const char* words[] = {"stream ", "bundle ", "slot ",    "asset ",
                                  "the ",    "of ",     "chapter ", "zone\n"};
    std::mt19937 rng(7);
    Bytes out;
    while (out.size() < n)
    {
        const char* w = words[rng() % 8];
        out.insert(out.end(), w, w + std::strlen(w));
    }
    out.resize(n);
    return out;
}

// Takes the low byte of each generator value, which leaves a packer hardly any matches. Another
// seed gives another block.
Bytes Random(size_t n, unsigned seed = 3)
{
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out)
        b = uint8_t(rng());
    return out;
}

// Each round adds 4,400 bytes: a run of 3,000 equal bytes and one random block of 700 written
// twice. For n = 90,000 that takes 21 rounds, 92,400 bytes, before the cut.
Bytes Repetitive(size_t n)
{
    Bytes out;
    while (out.size() < n)
    {
        out.insert(out.end(), 3000, uint8_t(out.size() / 3000)); // distance-1 runs
        // Seeded with the current length (3,000, then 7,400, ...), so the blocks differ from round
        // to round and only the second copy of a block repeats earlier data.
        const Bytes block = Random(700, unsigned(out.size()));
        out.insert(out.end(), block.begin(), block.end());
        out.insert(out.end(), block.begin(), block.end()); // a long far copy
    }
    out.resize(n);
    return out;
}

TEST(Decompress, TheWorkedExampleDecodesInEveryHeaderFormAndEveryBudget)
{
    // 0x1B 0x02 takes the three literals A, B, C and then copies 9 bytes from 3 back, overlapping
    // its own output: 3 + 9 = 12 bytes. 0xFC ends the stream without further literals.
    const Bytes commands = {0x1B, 0x02, 0x41, 0x42, 0x43, 0xFC};
    const std::string expected = "ABCABCABCABC";
    for (BundlePack::Header form :
         {BundlePack::Header::Six, BundlePack::Header::Five, BundlePack::Header::Eight})
    {
        Bytes packed;
        BundlePack::PutHeader(packed, form, 12);
        packed.insert(packed.end(), commands.begin(), commands.end());
        // Budgets 1 to 12 stop the copy at different places, and 13 is more than the whole output.
        for (long budget = 1; budget <= 13; ++budget)
        {
            const Result r = Unpack(packed, budget, 12);
            EXPECT_EQ(r.error, ResourceDePacker::deNone) << budget;
            EXPECT_EQ(std::string(r.output.begin(), r.output.end()), expected) << "budget " << budget;
        }
    }
    // Written out byte by byte so that the header layout is checked apart from PutHeader: the size
    // follows the two magic bytes, highest byte first.
    const Bytes six = {0x15, 0xFB, 0x00, 0x00, 0x00, 0x0C, 0x1B, 0x02, 0x41, 0x42, 0x43, 0xFC};
    EXPECT_EQ(ResourceDePacker::GetDecompressedSize(six.data()), 12u);
}

struct Corpus
{
    const char* name;
    // A plain function pointer. Random has a second parameter, so the suite wraps it in a lambda
    // that captures nothing, which converts to this type.
    Bytes (*make)(size_t);
    size_t size;
};

class DecompressRoundTrip : public testing::TestWithParam<Corpus>
{
};

// The unpacker must be able to stop after any byte and resume, so the budget may change the number
// of calls but never the output. Both packings go through: one with matches and one with literals
// only.
TEST_P(DecompressRoundTrip, EveryBudgetSplitGivesTheSameOutput)
{
    const Bytes data = GetParam().make(GetParam().size);
    for (const Bytes& packed : {BundlePack::PackGreedy(data), BundlePack::PackLiterals(data)})
    {
        for (long budget : {1L, 7L, 4095L, 8192L, 8193L, 0x40000L, 0x7FFFFFFFL})
        {
            // Tiny budgets mean one call for every few bytes, so only the 20,000-byte corpus runs
            // with budgets 1 and 7.
            if (budget < 64 && data.size() > 40000)
            {
                continue;
            }
            const Result r = Unpack(packed, budget);
            ASSERT_EQ(r.error, ResourceDePacker::deNone) << GetParam().name << " budget " << budget;
            ASSERT_TRUE(r.output == data) << GetParam().name << " budget " << budget;
        }
    }
}

// Takes the larger of the two sizes as the base of the buffer, since literal-only packing comes
// out longer than its data. UnpackInPlace then puts the packed bytes at the very end, without
// rounding the start down.
TEST_P(DecompressRoundTrip, UnpacksInPlaceWithThePackedBytesAtTheBufferEnd)
{
    const Bytes data = GetParam().make(GetParam().size);
    for (const Bytes& packed : {BundlePack::PackGreedy(data), BundlePack::PackLiterals(data)})
    {
        // The slot's slack: the packed file starts at (capacity - size) & ~127.
        const u32 capacity = u32(std::max(data.size(), packed.size()) + 160);
        const Result r = UnpackInPlace(packed, capacity, 0x40000);
        ASSERT_EQ(r.error, ResourceDePacker::deNone) << GetParam().name;
        ASSERT_TRUE(r.output == data) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpora, DecompressRoundTrip,
                         testing::Values(Corpus{"text", &Text, 70000},
                                         Corpus{"random", [](size_t n) { return Random(n); }, 50000},
                                         Corpus{"repetitive", &Repetitive, 90000},
                                         Corpus{"small", &Text, 20000}),
                         [](const testing::TestParamInfo<Corpus>& p) { return std::string(p.param.name); });

// Every literal costs one input byte and each command adds its own, so the read position stays
// ahead of the write position from the header onwards, even with no slack at all.
TEST(Decompress, ALiteralOnlyStreamNeverOvertakesItsInputInAnExactBuffer)
{
    const Bytes data = Random(100000);
    const Bytes packed = BundlePack::PackLiterals(data);
    const Result r = UnpackInPlace(packed, u32(packed.size()), 0x40000);
    EXPECT_EQ(r.error, ResourceDePacker::deNone);
    EXPECT_TRUE(r.output == data);
}

TEST(Decompress, OutputThatWouldOvertakeTheUnreadInputIsRefused)
{
    // A compressible head and an incompressible tail: in a buffer only as long
    // as the output, the flushes reach the tail's packed bytes before they are read.
    Bytes data(20000, 0);
    const Bytes tail = Random(20000);
    data.insert(data.end(), tail.begin(), tail.end());
    const Bytes packed = BundlePack::PackGreedy(data);
    // Also guards UnpackInPlace, which places the packed bytes by subtracting their size from the
    // capacity.
    ASSERT_LT(packed.size(), data.size());
    const Result r = UnpackInPlace(packed, u32(data.size()), 0x40000);
    EXPECT_EQ(r.error, ResourceDePacker::deOvertaken);
}

TEST(Decompress, CopyEdgeCases)
{
    struct Case
    {
        const char* what;
        Bytes commands;
        Bytes expected;
    };
    // Neighbouring bytes differ by 7, so a distance wrong by one shows up. The copy from 16,384
    // back must give 1, 8, 15, 22, 29.
    Bytes oldest(16384);
    for (size_t i = 0; i < oldest.size(); ++i)
        oldest[i] = uint8_t(i * 7 + 1);
    auto literals = [](const Bytes& d)
    {
        Bytes out;
        BundlePack::PutLiteralRuns(out, d.data(), d.size());
        return out;
    };
    std::vector<Case> cases;
    // Offset 1, length 10 repeats the last byte ten times.
    cases.push_back({"offset 1", {0xE0, 'w', 'x', 'y', 'z', 0x1C, 0x00, 0xFC}, {'w', 'x', 'y', 'z'}});
    cases.back().expected.insert(cases.back().expected.end(), 10, 'z');
    // 16,384 literals then a copy of 16,384 back reads the oldest window byte.
    {
        Bytes c = literals(oldest);
        BundlePack::PutMatch(c, nullptr, 0, 5, 16384);
        c.push_back(0xFC);
        Bytes e = oldest;
        e.insert(e.end(), oldest.begin(), oldest.begin() + 5);
        cases.push_back({"16384 back", c, e});
    }
    // The end command 0xFF copies three final literals.
    cases.push_back({"end 0xFF", {0xFF, 'a', 'b', 'c'}, {'a', 'b', 'c'}});
    // Exactly one window of output.
    {
        Bytes c = literals(oldest);
        c.push_back(0xFC);
        cases.push_back({"one window", c, oldest});
    }
    // A 1,028-byte copy across budget boundaries.
    {
        Bytes c = {0xE0, 1, 2, 3, 4};
        // The arguments are literals, literal count, length and distance. Four literals and 1,028
        // copied bytes make 1,032, or 258 rounds of 1, 2, 3, 4.
        BundlePack::PutMatch(c, nullptr, 0, 1028, 4);
        c.push_back(0xFC);
        Bytes e;
        for (int i = 0; i < 258; ++i)
            e.insert(e.end(), {1, 2, 3, 4});
        cases.push_back({"long copy", c, e});
    }
    for (const Case& k : cases)
    {
        Bytes packed;
        BundlePack::PutHeader(packed, BundlePack::Header::Six, u32(k.expected.size()));
        packed.insert(packed.end(), k.commands.begin(), k.commands.end());
        // Budgets 1 and 3 break the short copies into pieces, 1,000 stops inside the long ones,
        // and 0x40000 covers each case in one go.
        for (long budget : {1L, 3L, 1000L, 0x40000L})
        {
            const Result r = Unpack(packed, budget);
            EXPECT_EQ(r.error, ResourceDePacker::deNone) << k.what << " " << budget;
            EXPECT_TRUE(r.output == k.expected) << k.what << " " << budget;
        }
    }
}

// Looks at the unpacker's own fields between two calls, so it depends on how the paused copy is
// stored as well as on the output.
TEST(Decompress, ABudgetEndingInsideALongCopyKeepsTheRestForTheNextCall)
{
    Bytes packed;
    BundlePack::PutHeader(packed, BundlePack::Header::Six, 1032);
    packed.insert(packed.end(), {0xE0, 1, 2, 3, 4});
    BundlePack::PutMatch(packed, nullptr, 0, 1028, 4);
    packed.push_back(0xFC);
    Bytes out(1032);
    auto d = std::make_unique<ResourceDePacker>();
    d->SetUp(packed.data(), u32(packed.size()), out.data(), u32(out.size()));
    EXPECT_FALSE(d->Decompress(100));
    EXPECT_EQ(d->GetOutputCount(), 100u);
    // The budget of 100 went to 4 literals and 96 copied bytes, which leaves 932 of the 1,028.
    EXPECT_EQ(d->RunLength2, 1028u - 96u);
    EXPECT_EQ(d->State, u32(ResourceDePacker::esCmd4Copy));
    EXPECT_TRUE(d->Decompress(0x40000));
    EXPECT_EQ(d->GetError(), ResourceDePacker::deNone);
    // The last index, 1031, is 3 modulo 4 and so holds the fourth byte of the pattern.
    EXPECT_EQ(out[1031], 4);
}

// Every case must end with its exact status, whether the stream is taken in single bytes or at
// once. In the copy cases the distance is what matters: 0x01 0x03 asks for 4 back after one
// literal, and 0xC0 0x40 0x00 0x00 for 16,385 back, one more than the window holds.
TEST(Decompress, HostileStreamsStopWithAClearStatus)
{
    struct Case
    {
        const char* what;
        Bytes packed;
        // Size of the output area, apart from the size in the header, so that either limit can be
        // the one that is hit. It is not 0 in any case, because Unpack would then use the header's
        // size.
        u32 capacity;
        ResourceDePacker::eError error;
    };
    auto six = [](u32 size, Bytes commands)
    {
        Bytes p;
        BundlePack::PutHeader(p, BundlePack::Header::Six, size);
        p.insert(p.end(), commands.begin(), commands.end());
        return p;
    };
    const std::vector<Case> cases = {
        // A copy reaching before the first output byte (stale window bytes).
        {"distance past start", six(10, {0x01, 0x03, 'a', 0xFC}), 10, ResourceDePacker::deBadDistance},
        // The 4-byte form's 0x10 bit: a distance beyond the window.
        {"distance past window", six(20, {0xE0, 1, 2, 3, 4, 0xD0, 0x00, 0x00, 0x00, 0xFC}), 20,
         ResourceDePacker::deBadDistance},
        // b1 >= 0x40 in the 4-byte form.
        {"distance 0x4000+", six(20, {0xE0, 1, 2, 3, 4, 0xC0, 0x40, 0x00, 0x00, 0xFC}), 20,
         ResourceDePacker::deBadDistance},
        // More output than the header says.
        {"longer than header", six(4, {0xE0, 1, 2, 3, 4, 0x00, 0x00, 0xFC}), 64,
         ResourceDePacker::deOutputOverrun},
        // A header larger than the output area.
        {"header past capacity", six(100, {0xE0, 1, 2, 3, 4, 0xFC}), 4, ResourceDePacker::deOutputOverrun},
        // No end command: complete once the header's size is out, cut short
        // before.
        {"no end command, whole", six(4, {0xE0, 1, 2, 3, 4}), 4, ResourceDePacker::deNone},
        {"no end command, whole, in a larger buffer", six(4, {0xE0, 1, 2, 3, 4}), 64,
         ResourceDePacker::deNone},
        {"no end command, short", six(8, {0xE0, 1, 2, 3, 4}), 8, ResourceDePacker::deTruncated},
        // A command cut short, and literals promised but missing.
        {"cut command", six(8, {0xE0, 1, 2, 3, 4, 0xC0, 0x00}), 8, ResourceDePacker::deTruncated},
        {"missing literals", six(8, {0xE1, 1, 2, 3}), 8, ResourceDePacker::deTruncated},
        // The end command before the header's size was produced.
        {"short", six(9, {0xE0, 1, 2, 3, 4, 0xFC}), 9, ResourceDePacker::deShortOutput},
        {"header only", {0x15, 0xFB, 0x00}, 16, ResourceDePacker::deTruncated},
        {"empty", {}, 16, ResourceDePacker::deTruncated},
        // A wrong magic is read as the 5-byte form.
        {"wrong magic", {0x12, 0x34, 0x00, 0x00, 0x04, 0xE0, 9, 8, 7, 6, 0xFC}, 4, ResourceDePacker::deNone},
    };
    for (const Case& k : cases)
    {
        for (long budget : {1L, 0x40000L})
        {
            const Result r = Unpack(k.packed, budget, k.capacity);
            EXPECT_EQ(r.error, k.error) << k.what << " budget " << budget;
        }
    }
    // The table above compares only the status; this checks that the bytes themselves arrive when
    // the stream has no end command.
    for (long budget : {1L, 0x40000L})
    {
        const Result whole = Unpack(six(4, {0xE0, 1, 2, 3, 4}), budget, 4);
        EXPECT_EQ(whole.output, (Bytes{1, 2, 3, 4})) << "budget " << budget;
    }
}

TEST(Decompress, NoSetUpMeansNoWork)
{
    auto d = std::make_unique<ResourceDePacker>();
    // True means there is nothing more to do, not that it worked, so callers have to ask GetError
    // as well.
    EXPECT_TRUE(d->Decompress(100));
    EXPECT_EQ(d->GetError(), ResourceDePacker::deNotSetUp);
    u32 size = 0;
    const u8 shortHeader[3] = {0x15, 0xFB, 0};
    // Three bytes hold the magic but not the whole size, so no size is reported.
    EXPECT_FALSE(ResourceDePacker::GetDecompressedSize(shortHeader, 3, size));
}

} // namespace
