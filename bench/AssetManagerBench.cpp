// The asset registry's AssetLoad, Find and AssetUnLoad for the 2,048 assets of
// a full bundle with realistic names, and with more than 16 names in one bucket
// (the probe spills), against std::unordered_map keyed by (name, extension)
// hashes in the same run. Prints ns per operation and the ratios, then the
// map's time over the registry's as "speedup" lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

using Clock = std::chrono::steady_clock;
// Sizes the data array, both identifier vectors and every timed loop, so a vector passed to Run
// must hold at least this many entries.
constexpr int kAssets = 2048;
constexpr int kRounds = 50;

// Reads the clock itself, so the interval ends at the call. The elapsed time is divided by ops:
// 204,800 ns over 2,048 operations gives 100.
double Ns(Clock::time_point t0, int ops)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / ops;
}

void Run(const char* label, const std::vector<cPloskFileIdentifier>& ids)
{
    // Supplies one distinct address per asset; the benchmark itself never reads the bytes.
    static char data[kAssets];
    double load = 0, find = 0, unload = 0;
    // The volatile sum uses each lookup's result, so the compiler cannot drop the find loops.
    volatile uintptr_t sink = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        // Runs before the clock is read, so resetting the list is not counted as load time.
        gPloskAssetList.Init();
        auto t0 = Clock::now();
        for (int i = 0; i < kAssets; ++i)
            (void)gPloskAssetManager.AssetLoad(&data[i], 1, &ids[size_t(i)]);
        load += Ns(t0, kAssets);
        t0 = Clock::now();
        for (int i = 0; i < kAssets; ++i)
            sink = sink + reinterpret_cast<uintptr_t>(gPloskAssetManager.Find(ids[size_t(i)]));
        find += Ns(t0, kAssets);
        t0 = Clock::now();
        for (int i = 0; i < kAssets; ++i)
            gPloskAssetManager.AssetUnLoad(&data[i], 0, &ids[size_t(i)]);
        unload += Ns(t0, kAssets);
    }
    double mLoad = 0, mFind = 0, mUnload = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        // A new map for each round, without reserve, so its growth is part of the load time.
        std::unordered_map<u64, void*> map;
        // Packs the name hash into the upper 32 bits and the extension hash into the lower: 0x10
        // and 0 give 0x0000001000000000.
        auto key = [&](int i) { return (u64{ids[size_t(i)].mNameHash} << 32) | ids[size_t(i)].mExtHash; };
        auto t0 = Clock::now();
        for (int i = 0; i < kAssets; ++i)
            map.emplace(key(i), &data[i]);
        mLoad += Ns(t0, kAssets);
        t0 = Clock::now();
        // The result is dereferenced unchecked, which holds because the loop above has just
        // inserted every key.
        for (int i = 0; i < kAssets; ++i)
            sink = sink + reinterpret_cast<uintptr_t>(map.find(key(i))->second);
        mFind += Ns(t0, kAssets);
        t0 = Clock::now();
        for (int i = 0; i < kAssets; ++i)
            map.erase(key(i));
        mUnload += Ns(t0, kAssets);
    }
    // The x figures are registry time over map time, the inverse of the speedup lines: 20 ns
    // against 40 ns prints x0.50 here and 2.000 below.
    std::printf("%-12s load %7.1f ns (map %6.1f, x%.2f)  find %7.1f ns (map %6.1f, x%.2f)  unload %7.1f ns "
                "(map %6.1f, x%.2f)\n",
                label, load / kRounds, mLoad / kRounds, load / mLoad, find / kRounds, mFind / kRounds,
                find / mFind, unload / kRounds, mUnload / kRounds, unload / mUnload);
    // Turns "one bucket" into "one_bucket", so the name stays a single word.
    std::string name = label;
    std::replace(name.begin(), name.end(), ' ', '_');
    std::printf("speedup asset_load_vs_unordered_map_%s %.3f\n", name.c_str(), mLoad / load);
    std::printf("speedup asset_find_vs_unordered_map_%s %.3f\n", name.c_str(), mFind / find);
    std::printf("speedup asset_unload_vs_unordered_map_%s %.3f\n", name.c_str(), mUnload / unload);
}

} // namespace

int main()
{
    gPloskAssetManager.Init(nullptr);
    static const char* exts[] = {"TGA", "JX3", "HAL", "BNK", "LEF", "Entity", "KilnishScript", "uix"};
    // Filled completely before any c_str() is taken, since a later push_back could move the
    // strings.
    std::vector<std::string> names;
    for (int i = 0; i < kAssets; ++i)
        names.push_back("Chapters/TenuraBL/Props/prop_" + std::to_string(i) + "_lod." + exts[i % 8]);
    std::vector<cPloskFileIdentifier> realistic(kAssets);
    for (int i = 0; i < kAssets; ++i)
        realistic[size_t(i)].SetFileName(names[size_t(i)].c_str(), exts[i % 8]);
    Run("realistic", realistic);

    // Name hashes (i * 256 + 1) << 4 with extension hash 0 share one bucket.
    std::vector<cPloskFileIdentifier> spill(kAssets);
    // The low part steps by 256 up to 0x3F01 and the high part by 0x100000, so all 2,048 hashes
    // differ and fit 32 bits. For i = 65 the hash is 0x100101 << 4 = 0x1001010.
    for (int i = 0; i < kAssets; ++i)
        spill[size_t(i)].SetFileName((u32(i % 64) * 256u + 1u + u32(i / 64) * 0x100000u) << 4, "");
    Run("one bucket", spill);
    return 0;
}
