// The unpacker's long runs (large budgets) against a byte-by-byte model of the
// commands, and the stopping point of damaged streams under every budget: a
// large budget must stop at the same byte with the same status as small steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "streaming/ResourceDePacker.h"
#include "tests/streaming/BundlePacker.h"

namespace
{

using BundlePack::Bytes;
using VOQ::ResourceDePacker;

// Random commands of every form, with their output made byte by byte: copies
// at every short distance (the overlapping ones), at the window's far end and
// up to the longest length, literal runs between.
struct Stream
{
    Bytes commands; // without header and end command
    Bytes output;
};

Stream RandomCommands(size_t outputSize, unsigned seed)
{
    std::mt19937 rng(seed);
    Stream s;
    while (s.output.size() < outputSize)
    {
        const u32 pick = rng() % 16;
        if (s.output.size() < 64 || pick == 0)
        {
            Bytes lits(4 * (1 + rng() % 28));
            for (auto& b : lits)
                b = u8(rng());
            BundlePack::PutLiteralRuns(s.commands, lits.data(), lits.size());
            s.output.insert(s.output.end(), lits.begin(), lits.end());
            continue;
        }
        u8 lits[3] = {u8(rng()), u8(rng()), u8(rng())};
        const u32 nLits = rng() % 4;
        s.output.insert(s.output.end(), lits, lits + nLits);
        const u32 have = u32(std::min<size_t>(s.output.size(), ResourceDePacker::kWindowSize));
        // Overlapping copies, copies from the window's far end, anything between.
        const u32 kind = pick % 4;
        const u32 distance = kind == 0   ? 1 + rng() % 17
                             : kind == 1 ? have - rng() % std::min<u32>(have, 40)
                                         : 1 + rng() % have;
        const u32 length = pick == 1 ? 68 + rng() % 961 : 3 + rng() % 64;
        const u32 lengthOk = (length == 3 && distance > 1024) ? 4 : length;
        BundlePack::PutMatch(s.commands, lits, nLits, lengthOk, distance);
        for (u32 i = 0; i < lengthOk; ++i)
            s.output.push_back(s.output[s.output.size() - distance]);
    }
    return s;
}

Bytes Packed(const Stream& s, u32 size)
{
    Bytes p;
    BundlePack::PutHeader(p, BundlePack::Header::Six, size);
    p.insert(p.end(), s.commands.begin(), s.commands.end());
    return p;
}

struct Outcome
{
    ResourceDePacker::eError error;
    u32 produced;
    Bytes output;
};

Outcome Depack(const Bytes& packed, u32 capacity, long budget, bool inPlace)
{
    auto d = std::make_unique<ResourceDePacker>();
    Bytes buffer(inPlace ? capacity : packed.size() + capacity);
    u8* out = buffer.data();
    const u8* src = packed.data();
    if (inPlace)
    {
        u8* at = buffer.data() + capacity - packed.size();
        std::memcpy(at, packed.data(), packed.size());
        src = at;
    }
    d->SetUp(src, u32(packed.size()), out, capacity);
    for (int calls = 0; calls < 1'000'000 && !d->Decompress(budget); ++calls)
    {
    }
    Outcome o{d->GetError(), d->GetOutputCount(), {}};
    // Only what was flushed is in memory before the end.
    const size_t flushed = d->GetError() == ResourceDePacker::deNone ? d->GetOutputCount() : d->pDst - out;
    o.output.assign(out, out + flushed);
    return o;
}

constexpr long kBudgets[] = {4095, 8192, 0x40000, 100003, 0x7FFFFFFF};

TEST(DepackLongRun, EveryFormAndDistanceMatchesTheByteModelUnderEveryBudget)
{
    for (unsigned seed : {1u, 2u, 3u})
    {
        Stream s = RandomCommands(300000, seed);
        Bytes packed = Packed(s, u32(s.output.size()));
        packed.push_back(0xFC);
        for (long budget : kBudgets)
        {
            const Outcome o = Depack(packed, u32(s.output.size()), budget, false);
            ASSERT_EQ(o.error, ResourceDePacker::deNone) << seed << " " << budget;
            ASSERT_TRUE(o.output == s.output) << seed << " " << budget;
        }
    }
}

TEST(DepackLongRun, NoByteAfterTheHeadersSizeIsWritten)
{
    // The wide copies overshoot; past the output they must never land, even
    // when the output area is larger.
    // Also when the header promises less than the commands make.
    const Stream s = RandomCommands(100000, 4);
    std::vector<u32> sizes = {u32(s.output.size())};
    for (u32 k = 1000; k < 3000; k += 7)
        sizes.push_back(u32(s.output.size()) - k);
    for (u32 size : sizes)
    {
        Bytes packed = Packed(s, size);
        packed.push_back(0xFC);
        const bool whole = size == s.output.size();
        for (long budget : kBudgets)
        {
            if (!whole && budget != 0x7FFFFFFF)
                continue;
            Bytes area(size + 64, 0xA5);
            auto d = std::make_unique<ResourceDePacker>();
            d->SetUp(packed.data(), u32(packed.size()), area.data(), u32(area.size()));
            for (int calls = 0; calls < 1'000'000 && !d->Decompress(budget); ++calls)
            {
            }
            EXPECT_EQ(d->GetError(), whole ? ResourceDePacker::deNone : ResourceDePacker::deOutputOverrun);
            if (whole)
            {
                EXPECT_TRUE(std::equal(s.output.begin(), s.output.end(), area.begin())) << budget;
            }
            EXPECT_EQ(std::count(area.begin() + long(size), area.end(), 0xA5), 64) << size << " " << budget;
        }
    }
}

TEST(DepackLongRun, DamageStopsAtTheSameByteWithTheSameStatusUnderEveryBudget)
{
    const Stream s = RandomCommands(100000, 9);
    const u32 size = u32(s.output.size());
    struct Case
    {
        const char* what;
        Bytes packed;
        u32 capacity;
        bool inPlace;
        ResourceDePacker::eError error;
    };
    std::vector<Case> cases;
    {
        Bytes p = Packed(s, size + 8);
        p.insert(p.end(), {0xE0, 1, 2, 3, 4, 0xD0, 0x00, 0x00, 0x00, 0xFC}); // past the window
        cases.push_back({"distance", p, size + 8, false, ResourceDePacker::deBadDistance});
    }
    {
        Bytes p = Packed(s, size);
        p.resize(p.size() - 500); // the input ends amid the commands
        cases.push_back({"truncated", p, size, false, ResourceDePacker::deTruncated});
    }
    {
        Bytes p = Packed(s, size - 3000); // the header promises less
        p.push_back(0xFC);
        cases.push_back({"overrun", p, size, false, ResourceDePacker::deOutputOverrun});
    }
    {
        // Well packed output ahead of incompressible commands: in a buffer only
        // as long as the output, a lap flush reaches the unread input.
        Stream t;
        t.commands = {0xE0, 7, 7, 7, 7};
        t.output.assign(4, 7);
        for (int i = 0; i < 60; ++i)
        {
            BundlePack::PutMatch(t.commands, nullptr, 0, 1028, 1);
            t.output.insert(t.output.end(), 1028, 7);
        }
        std::mt19937 rng(5);
        Bytes tail(40000);
        for (auto& b : tail)
            b = u8(rng());
        BundlePack::PutLiteralRuns(t.commands, tail.data(), tail.size());
        t.output.insert(t.output.end(), tail.begin(), tail.end());
        Bytes p = Packed(t, u32(t.output.size()));
        p.push_back(0xFC);
        cases.push_back({"overtaken", p, u32(t.output.size()), true, ResourceDePacker::deOvertaken});
        // With a little slack the flush that fails falls inside a literal run:
        // it counts the input read up to the lap's last byte, not the whole run.
        for (u32 slack = 0; slack < 400; slack += 4)
        {
            const u32 capacity = u32(t.output.size()) + slack;
            const Outcome small = Depack(p, capacity, 1000, true);
            const Outcome large = Depack(p, capacity, 0x7FFFFFFF, true);
            EXPECT_EQ(large.error, small.error) << slack;
            EXPECT_EQ(large.produced, small.produced) << slack;
        }
    }
    for (const Case& k : cases)
    {
        const Outcome small = Depack(k.packed, k.capacity, 1000, k.inPlace);
        EXPECT_EQ(small.error, k.error) << k.what;
        for (long budget : kBudgets)
        {
            const Outcome o = Depack(k.packed, k.capacity, budget, k.inPlace);
            EXPECT_EQ(o.error, small.error) << k.what << " " << budget;
            EXPECT_EQ(o.produced, small.produced) << k.what << " " << budget;
            EXPECT_TRUE(o.output == small.output) << k.what << " " << budget;
        }
    }
}

} // namespace
