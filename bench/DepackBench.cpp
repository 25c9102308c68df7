// Output rate of the stream-bundle unpacker on four corpora of about 9 MB held
// in host memory, in 0x40000-byte steps as the stream loader calls it, in one
// unbounded call and in place, against memcpy of the same size, LZ4's safe
// decoder (high-compression packing) and zlib's inflate (level 9) of the same
// data, in the same run. Prints MB/s and the ratios, and per corpus a "speedup"
// line over inflate and one over LZ4.
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "streaming/ResourceDePacker.h"
#include "tests/streaming/BundlePacker.h"

namespace
{

using Clock = std::chrono::steady_clock;
using BundlePack::Bytes;

// Each generator trims its corpus to exactly this many bytes (9437184), so one constant serves the
// buffers, the size arguments and the MB/s figures. It has to stay within int, because LZ4 takes
// its sizes as int.
constexpr size_t kSize = 9 * 1024 * 1024;

// Strings together words picked at random from a table of sixteen; the 16 in the index must match
// the table's length. The final resize may cut the last word short. The fixed seed gives the same
// text on every run, so results stay comparable.
Bytes Text()
{
    static const char* words[] = {"stream ",  "bundle ", "the ",    "of ",       "slot ",    "asset ",
                                  "chapter ", "zone ",   "loader ", "buffer ",   "texture ", "model ",
                                  "and ",     "is ",     "a ",      "priority\n"};
    std::mt19937 rng(1);
    Bytes out;
    out.reserve(kSize);
    while (out.size() < kSize)
    {
        const char* w = words[rng() % 16];
        out.insert(out.end(), w, w + std::strlen(w));
    }
    out.resize(kSize);
    return out;
}

// Each round appends 2400 bytes of floats, 800 bytes of indices and 512 to 1535 zeros, so a round
// is 3712 to 4735 bytes long and runs of all three kinds alternate through the corpus.
Bytes BundleLike()
{
    std::mt19937 rng(2);
    Bytes out;
    out.reserve(kSize);
    while (out.size() < kSize)
    {
        // Float vertex arrays, index tables, zero padding.
        for (int i = 0; i < 600; ++i)
        {
            const float f = float(rng() % 1000) * 0.01f;
            u8 b[4];
            std::memcpy(b, &f, 4);
            out.insert(out.end(), b, b + 4);
        }
        for (u16 i = 0; i < 400; ++i)
        {
            out.push_back(u8(i >> 8));
            // The jitter wraps within the low byte and never carries into the high one: i = 255
            // with a jitter of 2 stores 0x00, 0x01.
            out.push_back(u8(i + rng() % 3));
        }
        out.insert(out.end(), 512 + rng() % 1024, 0);
    }
    out.resize(kSize);
    return out;
}

// Gives a packer almost nothing to shorten, so the packed form can come out larger than the input;
// the in-place buffer in main is sized with that case in mind.
Bytes Random()
{
    std::mt19937 rng(3);
    Bytes out(kSize);
    for (auto& b : out)
        b = u8(rng());
    return out;
}

// A round is 2000 copies of one byte, then a 900-byte random block written six times, 7400 bytes
// in all. It exercises long runs as well as long matches at a distance of 900.
Bytes Repetitive()
{
    std::mt19937 rng(4);
    Bytes out;
    out.reserve(kSize);
    while (out.size() < kSize)
    {
        out.insert(out.end(), 2000, u8(rng()));
        Bytes block(900);
        for (auto& b : block)
            b = u8(rng());
        for (int k = 0; k < 6; ++k)
            out.insert(out.end(), block.begin(), block.end());
    }
    out.resize(kSize);
    return out;
}

// Keeps the shortest run, since interruptions by other work can only lengthen a run. The body is
// called several times, so it must restore whatever state it uses up.
template <class F> double Seconds(F&& f)
{
    const int runs = BenchRepetitions(5);
    double best = 1e9;
    for (int r = 0; r < runs; ++r)
    {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

// MB here means 2^20 bytes: 9 MB written in 0.009 s gives 1000.
double MBs(double seconds)
{
    return double(kSize) / (1024.0 * 1024.0) / seconds;
}

} // namespace

int main()
{
    struct Corpus
    {
        const char* name;
        Bytes data;
    };
    std::vector<Corpus> corpora;
    corpora.push_back({"text", Text()});
    corpora.push_back({"bundle-like", BundleLike()});
    corpora.push_back({"random", Random()});
    corpora.push_back({"repetitive", Repetitive()});

    // The closing lines, per corpus: the unpacker (one unbounded call) over
    // inflate and over LZ4's decoder of the same data.
    std::vector<std::string> speedups;
    auto depacker = std::make_unique<VOQ::ResourceDePacker>();
    std::printf("%-12s %8s %9s | %9s %9s %9s %9s %9s | %7s %7s %7s\n", "corpus", "ratio", "memcpy", "depack",
                "steps", "in-place", "lz4", "inflate", "d/lz4", "d/infl", "step/1");
    for (const Corpus& c : corpora)
    {
        const Bytes packed = BundlePack::PackGreedy(c.data);
        Bytes out(kSize);

        const double tMemcpy = Seconds([&] { std::memcpy(out.data(), c.data.data(), kSize); });

        // SetUp is inside the timed body because every repetition has to start a fresh unpack. The
        // budget exceeds kSize, so a single call can cover the whole output.
        const double tOne = Seconds(
            [&]
            {
                depacker->SetUp(packed.data(), u32(packed.size()), out.data(), u32(kSize));
                (void)depacker->Decompress(0x7FFFFFFF);
            });
        // This must be evaluated before the next measurement, which writes into the same output
        // buffer.
        const bool ok = depacker->GetError() == VOQ::ResourceDePacker::deNone && out == c.data;

        u32 steps = 0;
        const double tSteps = Seconds(
            [&]
            {
                depacker->SetUp(packed.data(), u32(packed.size()), out.data(), u32(kSize));
                // Starts at 1 because the call that returns true ends the loop without counting
                // itself: success on the third call gives 3. Resetting it here makes the printed
                // figure that of one run, not of all repetitions.
                steps = 1;
                while (!depacker->Decompress(VOQ::ResourceDePacker::kFrameBudget))
                    ++steps;
            });

        const size_t slack = 256;
        // The packed data sits at the end and the output grows from the front, so writing must not
        // catch up with unread input. With 3 MB packed, the source starts at 9437440 - 3145728 =
        // 6291712; if the packed form is larger than kSize, it starts at 256.
        Bytes slot(std::max(kSize, packed.size()) + slack);
        const double tInPlace = Seconds(
            [&]
            {
                u8* src = slot.data() + slot.size() - packed.size();
                // Unpacking overwrites the packed bytes, so each run needs a new copy; the time of
                // this copy is part of the in-place figure.
                std::memcpy(src, packed.data(), packed.size());
                depacker->SetUp(src, u32(packed.size()), slot.data(), u32(slot.size()));
                while (!depacker->Decompress(VOQ::ResourceDePacker::kFrameBudget))
                {
                }
            });
        const bool inPlaceOk = depacker->GetError() == VOQ::ResourceDePacker::deNone;

        const int bound = LZ4_compressBound(int(kSize));
        std::vector<char, BundlePack::HostAllocator<char>> lz(static_cast<size_t>(bound));
        const int lzSize = LZ4_compress_HC(reinterpret_cast<const char*>(c.data.data()), lz.data(),
                                           int(kSize), int(lz.size()), LZ4HC_CLEVEL_DEFAULT);
        const double tLz4 = Seconds(
            [&] {
                (void)LZ4_decompress_safe(lz.data(), reinterpret_cast<char*>(out.data()), lzSize, int(kSize));
            });

        // Holds the buffer's capacity going in and the packed length coming out, which is what
        // inflate is then given.
        uLongf zSize = compressBound(uLong(kSize));
        std::vector<Bytef, BundlePack::HostAllocator<Bytef>> z(zSize);
        (void)compress2(z.data(), &zSize, c.data.data(), uLong(kSize), 9);
        const double tInflate = Seconds(
            [&]
            {
                // uncompress overwrites this with the length it produced, so the capacity is set
                // again for each run.
                uLongf n = uLongf(kSize);
                (void)uncompress(out.data(), &n, z.data(), zSize);
            });

        std::printf("%-12s %8.3f %9.0f | %9.0f %9.0f %9.0f %9.0f %9.0f | %7.2f %7.2f %7.3f  %s%s steps=%u\n",
                    c.name, double(packed.size()) / double(kSize), MBs(tMemcpy), MBs(tOne), MBs(tSteps),
                    MBs(tInPlace), MBs(tLz4), MBs(tInflate), tLz4 / tOne, tInflate / tOne, tSteps / tOne,
                    ok ? "ok" : "MISMATCH", inPlaceOk ? "" : " (in place overtaken)", steps);
        // The dash becomes an underscore, so "bundle-like" is printed as bundle_like in the
        // speedup names.
        std::string name = c.name;
        std::replace(name.begin(), name.end(), '-', '_');
        char line[160];
        std::snprintf(line, sizeof(line),
                      "speedup depack_vs_inflate_%s %.3f\nspeedup depack_vs_lz4_%s %.3f\n", name.c_str(),
                      tInflate / tOne, name.c_str(), tLz4 / tOne);
        speedups.push_back(line);
    }
    std::printf("MB/s of output; d/lz4 and d/infl are the unpacker's speed over LZ4's and inflate's;\n"
                "step/1 is the time in 0x40000 steps over one unbounded call.\n");
    for (const std::string& line : speedups)
        std::fputs(line.c_str(), stdout);
    return 0;
}
