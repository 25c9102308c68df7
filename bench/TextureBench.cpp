// Texel tiling and targa decoding: each tiling of a 1024 × 1024 image against
// a memcpy of the same bytes, and the targa reader against stb_image on the
// same files (24 and 32 bits, raw and run-length encoded). Buffers are host
// memory: the console heaps are not needed to time the loops. Ends with one
// line per comparison, "speedup NAME X" (the same run's baseline time over
// ours), for GC_swizzle32/16/8/4 and targa_24_raw/_rle, targa_32_raw/_rle.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "bench/BenchReporters.h"
#include "foundation/memory/Allocator.h"
#include "shadercore/TargaFile.h"
#include "shadercore/TexelTiling.h"

namespace
{

constexpr u32 kSide = 1024;
constexpr double kMinTime = 0.3;

// Serves the targa reader from the host heap. Sizes are rounded up to a multiple of the 32-byte
// alignment, as aligned_alloc expects: 100 becomes 128. AddRef and Release count nothing, because
// the one instance is a global that outlives the benchmarks.
class MallocAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char*, u32) override { return std::aligned_alloc(32, (size + 31) & ~31u); }
    void* Alloc(u32 size, const char*, u32, u32, u32) override
    {
        return std::aligned_alloc(32, (size + 31) & ~31u);
    }
    void Free(void* block, u32) override { std::free(block); }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, "", 0); }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
};

MallocAllocator g_Allocator;

// Fills the buffer with a repeatable pattern: the product wraps at 32 bits and, as * binds tighter
// than >>, its top byte is kept. Index 0 gives 0, 1 gives 0x9E and 2 gives 0x3C.
std::vector<u8> Source(u32 bytes)
{
    std::vector<u8> v(bytes);
    for (u32 i = 0; i < bytes; ++i)
        v[i] = static_cast<u8>(i * 2654435761u >> 24);
    return v;
}

template <void (*Swizzle)(const void*, u32, u32, u32, void*), u32 kBits>
void BM_Swizzle(benchmark::State& state)
{
    // Multiplies before dividing, since 4 bits are half a byte: 1024 * 4 / 8 is 512 bytes a row,
    // where 4 / 8 first would give 0.
    const u32 pitch = kSide * kBits / 8;
    const std::vector<u8> src = Source(pitch * kSide);
    std::vector<u8> dst(src.size());
    for (auto _ : state)
    {
        Swizzle(src.data(), kSide, kSide, pitch, dst.data());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}

template <u32 kBits> void BM_Memcpy(benchmark::State& state)
{
    // Has to come to the same byte count as BM_Swizzle's pitch times kSide, or the ratio compares
    // different work; at 32 bits both are 4 MiB.
    const std::vector<u8> src = Source(kSide * kSide * kBits / 8);
    std::vector<u8> dst(src.size());
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}

// A 1024 × 1024 targa of bands of colour (runs of 16 pixels, so that the
// run-length form has packets of both kinds).
std::vector<u8> TargaFile(u32 bits, bool rle)
{
    const u32 bpp = bits / 8;
    std::vector<u8> f(18, 0);
    f[2] = rle ? 10 : 2;
    f[12] = kSide & 255, f[13] = kSide >> 8, f[14] = kSide & 255, f[15] = kSide >> 8;
    f[16] = static_cast<u8>(bits);
    f[17] = bits == 32 ? 8 : 0;
    // Every third band, from band 0 on, varies from pixel to pixel; the others hold one colour.
    // Pixel 5 (band 0) is 5 in each channel, while pixels 16 to 31 (band 1) are all 3, 4, 5 and,
    // at 32 bits, 6.
    auto pixel = [&](u32 i, u8* out)
    {
        const u32 band = i / 16;
        for (u32 c = 0; c < bpp && c < 4; ++c)
            out[c] = static_cast<u8>(band * (c + 3) + (band % 3 == 0 ? i : 0));
    };
    u8 px[4];
    // The body advances i, by one pixel when raw and by a whole band when encoded. The pixel count
    // is a multiple of 16, so each packet starts on a band and the last ends exactly at the final
    // pixel.
    for (u32 i = 0; i < kSide * kSide;)
    {
        if (!rle)
        {
            pixel(i++, px);
            f.insert(f.end(), px, px + bpp);
            continue;
        }
        const u32 band = i / 16;
        // Must be the same test as in pixel: a band written as a run stores only its first pixel,
        // which is right only while that band has one colour.
        if (band % 3 == 0)
        {
            f.push_back(15); // 16 raw pixels
            for (u32 k = 0; k < 16; ++k)
            {
                pixel(i++, px);
                f.insert(f.end(), px, px + bpp);
            }
        }
        else
        {
            // The top bit marks a run and the low seven bits hold the length less one, 0x0F + 1 =
            // 16; the raw packet above has that bit clear.
            f.push_back(0x8F); // a run of 16
            pixel(i, px);
            f.insert(f.end(), px, px + bpp);
            i += 16;
        }
    }
    return f;
}

void BM_TargaOurs(benchmark::State& state, u32 bits, bool rle)
{
    const std::vector<u8> file = TargaFile(bits, rle);
    for (auto _ : state)
    {
        cTARGA_FILE t;
        if (!t.Load(file.data(), static_cast<u32>(file.size()), &g_Allocator))
        {
            // After SkipWithError the loop has to be left by hand, hence the return.
            state.SkipWithError("targa refused");
            return;
        }
        benchmark::DoNotOptimize(t.pImage.pTexture);
        t.FreePixels();
    }
}

void BM_TargaStb(benchmark::State& state, u32 bits, bool rle)
{
    const std::vector<u8> file = TargaFile(bits, rle);
    for (auto _ : state)
    {
        int w = 0, h = 0, n = 0;
        // The final 4 asks for four channels whatever the file has, so 24-bit files are expanded
        // too; n still receives the file's own channel count.
        stbi_uc* p = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4);
        if (p == nullptr)
        {
            state.SkipWithError("stb refused");
            return;
        }
        benchmark::DoNotOptimize(p);
        stbi_image_free(p);
    }
}

// The second and third strings must match the names main registers, ours before the baseline.
const SpeedupComparison kComparisons[] = {
    {"GC_swizzle32", "Swizzle32/ours", "Swizzle32/memcpy"},
    {"GC_swizzle16", "Swizzle16/ours", "Swizzle16/memcpy"},
    {"GC_swizzle8", "Swizzle8/ours", "Swizzle8/memcpy"},
    {"GC_swizzle4", "Swizzle4/ours", "Swizzle4/memcpy"},
    {"targa_24_raw", "Targa24Raw/ours", "Targa24Raw/stb_image"},
    {"targa_24_rle", "Targa24Rle/ours", "Targa24Rle/stb_image"},
    {"targa_32_raw", "Targa32Raw/ours", "Targa32Raw/stb_image"},
    {"targa_32_rle", "Targa32Rle/ours", "Targa32Rle/stb_image"},
};

} // namespace

int main(int argc, char** argv)
{
    auto add = [](const char* name, auto fn)
    { BenchCase(name, fn, {.unit = benchmark::kMicrosecond, .minTime = kMinTime}); };
    add("Swizzle32/ours", BM_Swizzle<GC_swizzle32, 32>);
    add("Swizzle32/memcpy", BM_Memcpy<32>);
    add("Swizzle16/ours", BM_Swizzle<GC_swizzle16, 16>);
    add("Swizzle16/memcpy", BM_Memcpy<16>);
    add("Swizzle8/ours", BM_Swizzle<GC_swizzle8, 8>);
    add("Swizzle8/memcpy", BM_Memcpy<8>);
    add("Swizzle4/ours", BM_Swizzle<GC_swizzle4, 4>);
    add("Swizzle4/memcpy", BM_Memcpy<4>);
    for (u32 bits : {24u, 32u})
        for (bool rle : {false, true})
        {
            // The library keeps its own copy of each name.
            const std::string base =
                std::string("Targa") + (bits == 24 ? "24" : "32") + (rle ? "Rle" : "Raw");
            // Captures by value: the benchmarks run later, when bits and rle are out of scope.
            add((base + "/ours").c_str(), [bits, rle](benchmark::State& s) { BM_TargaOurs(s, bits, rle); });
            add((base + "/stb_image").c_str(),
                [bits, rle](benchmark::State& s) { BM_TargaStb(s, bits, rle); });
        }
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
