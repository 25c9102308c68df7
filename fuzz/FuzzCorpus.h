// The corpus folder libFuzzer was given: its first argument that is no flag.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline const char* FuzzCorpusFolder(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            return argv[i];
    return nullptr;
}

// Writes the seeds into an empty corpus folder as seed-0, seed-1, ...; a
// folder that holds anything, or none, is left alone.
inline void SeedEmptyCorpus(const char* folder, const std::vector<std::vector<std::uint8_t>>& seeds)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!folder || !fs::is_directory(folder, ec) || !fs::is_empty(folder, ec))
        return;
    int n = 0;
    for (const std::vector<std::uint8_t>& s : seeds)
    {
        std::ofstream out(std::string(folder) + "/seed-" + std::to_string(n++), std::ios::binary);
        out.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
    }
}
