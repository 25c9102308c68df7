// Archive member look-up for 100, 1,000 and 10,000 members a archive: the first
// member, the last one, a name no archive holds and random members. Two of our
// look-ups are measured: the archive file system's Open (eight archives
// registered from a disc folder, searched in registration order through their
// name indexes; Close included) and the directory search of one header in
// memory (BIG_locateentryz, the linear scan). The baseline is a
// std::unordered_map from lower-cased name to member, built once over the same
// names (the query lower-cased per look-up into a reused string, as ours
// folds case per look-up).
// Each case runs three times; the median ns per look-up is reported, followed
// by the ratio lines "speedup NAME X" (baseline time over ours).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "filesys/BigHeader.h"
#include "filesys/BigVFS.h"
#include "filesys/FileSys.h"
#include "filesys/VrelSystem.h"
#include "filesys/VrelThread.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/dvd/DVD.h"

namespace
{

constexpr int kArchives = 8;
constexpr int kRandomNames = 4096;
const int kSizes[] = {100, 1000, 10000};
const char* const kCases[] = {"first", "last", "miss", "random"};

std::string MemberName(int archive, int member)
{
    char name[64];
    std::snprintf(name, sizeof(name), "Chapters/Ch%d/Zones/Z%05d.rpk", archive, member);
    return name;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A full-form archive of members of 16 bytes each.
std::vector<u8> WriteArchive(int archive, int members)
{
    u32 headerSize = 16;
    for (int i = 0; i < members; ++i)
        headerSize += 8 + static_cast<u32>(MemberName(archive, i).size()) + 1;
    Bytes::ByteWriter w;
    w.bytes("BIGF", 4);
    w.be32(headerSize + 16u * static_cast<u32>(members));
    w.be32(static_cast<u32>(members));
    w.be32(headerSize);
    for (int i = 0; i < members; ++i)
    {
        const std::string name = MemberName(archive, i);
        w.be32(headerSize + 16u * static_cast<u32>(i));
        w.be32(16);
        w.bytes(name.c_str(), name.size() + 1);
    }
    w.zeros(16u * static_cast<u32>(members));
    return w.take();
}

struct Member
{
    int mArchive;
    u32 mOffset;
};

// Everything one size needs: the archive file system with eight archives, one
// header in memory, and the baseline maps.
struct Setup
{
    VrelFile::BigVFS* mpVfs = nullptr;
    std::vector<u8> mHeader;                           // archive 0's header
    std::unordered_map<std::string, Member> mAllNames; // every archive, the first of a name kept
    std::unordered_map<std::string, Member> mOneArchive;
    std::map<std::string, std::vector<std::string>> mQueries; // per case, the names asked for (as given)
    std::map<std::string, std::vector<std::string>> mOneQueries;
};

std::map<int, Setup> g_Setups;
std::filesystem::path g_Disc;

// "a<size>_<index>.big" (formatted directly: GCC 12 warns falsely on the
// string concatenation).
std::string ArchiveName(int size, int index)
{
    char name[48];
    std::snprintf(name, sizeof name, "a%d_%d.big", size, index);
    return name;
}

void StartFileSystem()
{
    THREAD_init();
    (void)TIMER_init(100);
    FILESYSOPTS opts;
    opts.size = kFileSysOptsSize;
    (void)FILE_getopts(&opts);
    opts.allocator = &KESTRA::GlobalAllocator::GetSingleton();
    opts.MaxOpenFiles = 64; // eight archives for each of the three sizes stay open
    opts.MaxFileOps = 256;
    opts.nSearchLocs = 4;
    (void)FILE_setopts(&opts);
    (void)FILE_init(nullptr, 0);

    g_Disc = std::filesystem::temp_directory_path() / "archive-bench-disc";
    std::filesystem::remove_all(g_Disc);
    std::filesystem::create_directories(g_Disc);
    for (int size : kSizes)
        for (int a = 0; a < kArchives; ++a)
        {
            const std::vector<u8> file = WriteArchive(a, size);
            std::ofstream(g_Disc / ArchiveName(size, a), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        }
    DVDInit();
    if (!DVDTestSetDiscRoot(g_Disc.c_str()))
        std::fprintf(stderr, "cannot mount %s\n", g_Disc.c_str());
}

void Build(int size)
{
    Setup& s = g_Setups[size];
    void* block = KESTRA::GlobalAllocator::GetSingleton().Alloc(
        static_cast<u32>(VrelFile::BigVFS::GetInstanceSize(kArchives, 16)), "sBigVFSBuffer", 0, 16, 0);
    s.mpVfs = VrelFile::BigVFS::Create(kArchives, 16, block);
    for (int a = 0; a < kArchives; ++a)
    {
        const std::string path = ArchiveName(size, a);
        if (s.mpVfs->AddArchiveFromFile(path.c_str(), 0) != a)
            std::fprintf(stderr, "cannot register %s: %s\n", path.c_str(),
                         BIG_statusname(s.mpVfs->GetLastStatus()));
    }
    const std::vector<u8> file = WriteArchive(0, size);
    s.mHeader.assign(file.begin(),
                     file.begin() + BIG_sizeofheader(file.data(), static_cast<u32>(file.size())));
    for (int a = 0; a < kArchives; ++a)
        for (int i = 0; i < size; ++i)
        {
            const Member m{a, static_cast<u32>(i)};
            s.mAllNames.emplace(Lower(MemberName(a, i)), m);
            if (a == 0)
                s.mOneArchive.emplace(Lower(MemberName(a, i)), m);
        }

    // Queries come lower-cased, as the stream loader asks for them.
    u64 seed = 0x9E3779B97F4A7C15ull + static_cast<u64>(size);
    auto next = [&seed]
    {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    s.mQueries["first"] = {Lower(MemberName(0, 0))};
    s.mQueries["last"] = {Lower(MemberName(kArchives - 1, size - 1))};
    s.mQueries["miss"] = {Lower(MemberName(kArchives, 0))};
    s.mOneQueries["first"] = {Lower(MemberName(0, 0))};
    s.mOneQueries["last"] = {Lower(MemberName(0, size - 1))};
    s.mOneQueries["miss"] = {Lower(MemberName(1, 0))};
    for (int i = 0; i < kRandomNames; ++i)
    {
        s.mQueries["random"].push_back(Lower(MemberName(static_cast<int>(next() % kArchives),
                                                        static_cast<int>(next() % static_cast<u64>(size)))));
        s.mOneQueries["random"].push_back(
            Lower(MemberName(0, static_cast<int>(next() % static_cast<u64>(size)))));
    }
}

template <class Lookup>
void Loop(benchmark::State& state, const std::vector<std::string>& names, Lookup lookup)
{
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(lookup(names[i].c_str()));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}

void OpenBench(benchmark::State& state, int size, const char* which)
{
    Setup& s = g_Setups[size];
    Loop(state, s.mQueries[which],
         [&](const char* name)
         {
             long container = -1;
             const long h = s.mpVfs->Open(name, 1, &container);
             if (h >= 0)
                 s.mpVfs->Close(h);
             return h;
         });
}

void MapBench(benchmark::State& state, int size, const char* which, bool all)
{
    Setup& s = g_Setups[size];
    const auto& map = all ? s.mAllNames : s.mOneArchive;
    std::string key; // reused, so the baseline does not pay for an allocation a look-up
    key.reserve(128);
    Loop(state, all ? s.mQueries[which] : s.mOneQueries[which],
         [&](const char* name)
         {
             key.assign(name);
             for (char& c : key)
                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             const auto it = map.find(key);
             return it != map.end() ? it->second.mOffset : ~0u;
         });
}

void ScanBench(benchmark::State& state, int size, const char* which)
{
    Setup& s = g_Setups[size];
    const u32 headerSize = static_cast<u32>(s.mHeader.size());
    Loop(state, s.mOneQueries[which],
         [&](const char* name)
         {
             int offset = 0, bytes = 0;
             return BIG_locateentryz(s.mHeader.data(), headerSize, name, 0, &offset, &bytes);
         });
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    StartFileSystem();
    for (int size : kSizes)
    {
        Build(size);
        for (const char* which : kCases)
        {
            const std::string base = std::to_string(size) + "/" + which;
            auto add = [](const std::string& name, auto fn)
            { BenchCase(name, fn, {.repetitions = 3})->ReportAggregatesOnly(true); };
            add("open/" + base, [size, which](benchmark::State& st) { OpenBench(st, size, which); });
            add("map8/" + base, [size, which](benchmark::State& st) { MapBench(st, size, which, true); });
            add("scan/" + base, [size, which](benchmark::State& st) { ScanBench(st, size, which); });
            add("map1/" + base, [size, which](benchmark::State& st) { MapBench(st, size, which, false); });
        }
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nmedian ns per look-up:\n");
    for (const auto& [name, ns] : reporter.mNs)
        std::printf("  %-24s %10.1f\n", name.c_str(), ns);
    auto at = [&](const std::string& name)
    {
        const auto it = reporter.mNs.find(name);
        return it == reporter.mNs.end() ? 0.0 : it->second;
    };
    for (int size : kSizes)
        for (const char* which : kCases)
        {
            const std::string base = std::to_string(size) + "/" + which;
            if (at("open/" + base) > 0)
                std::printf("speedup open/%s %.3f\n", base.c_str(), at("map8/" + base) / at("open/" + base));
            if (at("scan/" + base) > 0)
                std::printf("speedup scan/%s %.3f\n", base.c_str(), at("map1/" + base) / at("scan/" + base));
        }
    std::filesystem::remove_all(g_Disc);
    return 0;
}
