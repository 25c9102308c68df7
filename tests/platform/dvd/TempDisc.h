// A disc folder in a fresh temporary directory for tests: files are written
// under it and the folder is mounted through the disc library's test interface.
// The folder is removed when the object goes.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dvd/DVD.h"
#include "platform/os/OSTypes.h"
#include "tests/platform/os/TestFolders.h"

class TempDisc
{
public:
    TempDisc() : m_Folder("disc") {}
    TempDisc(const TempDisc&) = delete;
    TempDisc& operator=(const TempDisc&) = delete;

    const std::string& Root() const { return m_Folder.Path(); }
    bool Valid() const { return m_Folder.Valid(); }

    // Writes a file at a host path relative to the folder (folders are made).
    void Add(const std::string& relative, const std::vector<u8>& bytes) const
    {
        const std::filesystem::path path = std::filesystem::path(Root()) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Mounts the folder as the disc (after the files are written).
    bool Mount() const { return DVDTestSetDiscRoot(Root().c_str()); }

    // size bytes whose value at offset i is a function of i and seed, so that
    // any misplaced byte shows.
    static std::vector<u8> Pattern(std::size_t size, u32 seed = 0)
    {
        std::vector<u8> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
        {
            const u32 x = static_cast<u32>(i) * 2654435761u + seed * 40503u;
            bytes[i] = static_cast<u8>((x >> 13) ^ (x >> 3) ^ (i / 251));
        }
        return bytes;
    }

private:
    TestFolders::Scoped m_Folder;
};
