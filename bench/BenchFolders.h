// Folders of the benchmarks that touch the file system: beside the program in
// the build tree, one for each run (its process id in the name: two runs at
// once must not share the flash folder's lock), and the name of the file
// system they lie on (on tmpfs every sync is free, and a figure against it
// says little). The benchmark removes its folder at the end.
#pragma once

#include <sys/vfs.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

inline std::string BenchFolder(const char* name)
{
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::filesystem::path here = n > 0 ? std::filesystem::path(exe).parent_path() : ".";
    const std::string folder = (here / (std::string(name) + "-" + std::to_string(getpid()))).string();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

inline const char* FileSystemName(const std::string& folder)
{
    struct statfs fs;
    if (statfs(folder.c_str(), &fs) != 0)
        return "unknown";
    switch (static_cast<unsigned long>(fs.f_type))
    {
    case 0xEF53:
        return "ext2/3/4";
    case 0x01021994:
        return "tmpfs (syncs cost nothing)";
    case 0x9123683E:
        return "btrfs";
    case 0x58465342:
        return "xfs";
    case 0x794C7630:
        return "overlayfs";
    default:
        return "other";
    }
}
