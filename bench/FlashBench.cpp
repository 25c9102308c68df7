// The flash stand-in's cost for a 32,768-byte save over an old one (open, two
// sector writes, the commit: sync, backup link, rename, folder sync) against
// the least a durable replace of the same bytes costs on the same file system
// (write, fsync, rename, folder fsync), with the backup link's own cost beside;
// and the container checksum over a 24,660-byte save against zlib's crc32 (a
// different CRC of the same work). The folder lies in the build tree; its file
// system is printed, as on tmpfs every sync is free and the ratio says little.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchFolders.h"
#include "bench/BenchReporters.h"
#include "platform/nand/NAND.h"
#include "storage/lib/cmn/VrelmcUtils.h"

namespace
{

std::string g_Folder;
const std::vector<u8> g_Save = []
{
    std::vector<u8> bytes(32768);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<u8>(i * 131 + (i >> 9));
    return bytes;
}();

void StandInCommit(benchmark::State& state)
{
    NANDTestSetFolder((g_Folder + "/stand-in").c_str());
    NANDHostShutdown();
    NANDInit();
    NANDCreate("VORLAINE0", 0x30, 0);
    NANDFileInfo file;
    NANDOpen("VORLAINE0", &file, NAND_ACCESS_RW);
    NANDWrite(&file, g_Save.data(), 32768);
    NANDClose(&file);
    for (auto _ : state)
    {
        if (NANDOpen("VORLAINE0", &file, NAND_ACCESS_RW) != NAND_RESULT_OK ||
            NANDWrite(&file, g_Save.data(), 16384) != 16384 ||
            NANDWrite(&file, g_Save.data() + 16384, 16384) != 16384 || NANDClose(&file) != NAND_RESULT_OK)
        {
            state.SkipWithError("the stand-in's save failed");
            break;
        }
    }
    NANDHostShutdown();
}

void SyncFolder(const std::string& folder)
{
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    fsync(dir);
    close(dir);
}

void DurableReplace(benchmark::State& state)
{
    const std::string folder = g_Folder + "/plain";
    std::filesystem::create_directories(folder);
    const std::string staged = folder + "/VORLAINE0.new";
    const std::string final = folder + "/VORLAINE0";
    for (auto _ : state)
    {
        const int fd = open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || write(fd, g_Save.data(), g_Save.size()) != static_cast<ssize_t>(g_Save.size()) ||
            fsync(fd) != 0 || close(fd) != 0 || rename(staged.c_str(), final.c_str()) != 0)
        {
            state.SkipWithError("the plain replace failed");
            break;
        }
        SyncFolder(folder);
    }
}

void BackupLink(benchmark::State& state)
{
    const std::string folder = g_Folder + "/link";
    std::filesystem::create_directories(folder);
    const std::string final = folder + "/VORLAINE0";
    const std::string backup = folder + "/VORLAINE0.backup";
    const int fd = open(final.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
    {
        (void)!write(fd, g_Save.data(), g_Save.size());
        close(fd);
    }
    for (auto _ : state)
    {
        unlink(backup.c_str());
        if (link(final.c_str(), backup.c_str()) != 0)
        {
            state.SkipWithError("link failed");
            break;
        }
    }
}

const std::vector<u8> g_Container(24660, 0x5A);

void Crc32Library(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            VrelmcUtils::Crc32(g_Container.data(), static_cast<int>(g_Container.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_Container.size()));
}

void Crc32Zlib(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, g_Container.data(), static_cast<uInt>(g_Container.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_Container.size()));
}

BENCHMARK(StandInCommit)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(DurableReplace)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BackupLink)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.2));
BENCHMARK(Crc32Library)->Unit(benchmark::kMicrosecond);
BENCHMARK(Crc32Zlib)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    g_Folder = BenchFolder("flash-bench");
    std::printf("flash folder %s on %s\n", g_Folder.c_str(), FileSystemName(g_Folder));
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return RemoveBenchFolder(g_Folder, 1);
    std::printf("backup link %.1f us of a commit\n", reporter.Time("BackupLink"));
    const SpeedupComparison comparisons[] = {
        {"commit_vs_durable_replace", "StandInCommit", "DurableReplace"},
        {"crc32_vs_zlib", "Crc32Library", "Crc32Zlib"},
    };
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, comparisons);
    return RemoveBenchFolder(g_Folder, 0);
}
