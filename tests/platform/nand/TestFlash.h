// A flash memory for one test: the simulated file system (the default), or a
// fresh folder inside the test program's own flash folder (TENURA_FLASH, which
// CTest points into the build tree). The stand-in is started on it, with every
// knob off, and put back on the host's calls afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "tests/platform/dvd/TempDisc.h"

class TestFlash
{
public:
    enum class Kind
    {
        Simulated,
        Posix,
    };

    explicit TestFlash(Kind kind = Kind::Simulated) : m_Kind(kind)
    {
        unsetenv("TENURA_FLASH_FAULT");
        NANDTestClearFaults();
        if (kind == Kind::Simulated)
        {
            NANDHostUseFileOps(&m_Sim);
            NANDTestSetFolder("/simulated/flash");
        }
        else
        {
            NANDHostUseFileOps(nullptr);
            const char* base = getenv("TENURA_FLASH");
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(test->test_suite_name()) + "." + test->name();
            for (char& c : name)
                if (c == '/')
                    c = '_';
            m_Folder =
                (std::filesystem::path(base != nullptr && *base != 0 ? base : "flash") / name).string();
            std::error_code ignored;
            std::filesystem::remove_all(m_Folder, ignored);
            NANDTestSetFolder(m_Folder.c_str());
        }
        NANDInit();
    }
    ~TestFlash()
    {
        NANDHostUseFileOps(nullptr);
        NANDTestClearFaults();
        NANDTestSetCallLog(false);
        NANDTestSetFolder(nullptr);
        unsetenv("TENURA_FLASH_FAULT");
        if (!m_Folder.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Folder, ignored);
        }
    }
    TestFlash(const TestFlash&) = delete;
    TestFlash& operator=(const TestFlash&) = delete;

    NANDHost::SimFileOps& Sim() { return m_Sim; }
    const std::string& Folder() const { return m_Folder; }

    // The program ends and starts again (NANDInit runs anew).
    void Restart()
    {
        NANDHostShutdown();
        NANDInit();
    }
    // The power goes and comes back: what the simulated storage kept, then a
    // new start.
    void Reboot(u64 keepUnsynced = NANDHost::SimFileOps::kKeepAll)
    {
        NANDHostShutdown();
        if (m_Kind == Kind::Simulated)
            m_Sim.Reboot(keepUnsynced);
        NANDInit();
    }

    // A committed file put in place from outside (the host user).
    void Put(const std::string& rel, const std::vector<u8>& bytes)
    {
        if (m_Kind == Kind::Simulated)
        {
            m_Sim.PutFile(rel, bytes);
            return;
        }
        const std::filesystem::path path = std::filesystem::path(m_Folder) / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The bytes of a file as they stand; false when there is no such file.
    bool Get(const std::string& rel, std::vector<u8>& bytes) const
    {
        if (m_Kind == Kind::Simulated)
            return m_Sim.GetFile(rel, bytes);
        const std::filesystem::path path = std::filesystem::path(m_Folder) / rel;
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path)))
            return false;
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    std::vector<u8> Get(const std::string& rel) const
    {
        std::vector<u8> bytes;
        Get(rel, bytes);
        return bytes;
    }
    bool Has(const std::string& rel) const
    {
        std::vector<u8> bytes;
        return Get(rel, bytes);
    }

    // Writes a whole file through the stand-in, as one transaction; the close's
    // result.
    static s32 Write(const char* name, const std::vector<u8>& bytes)
    {
        NANDStatus status;
        if (NANDGetStatus(name, &status) == NAND_RESULT_NO_FILE)
        {
            const s32 created = NANDCreate(name, 0x30, 0);
            if (created != NAND_RESULT_OK)
                return created;
        }
        NANDFileInfo file;
        const s32 opened = NANDOpen(name, &file, NAND_ACCESS_RW);
        if (opened != NAND_RESULT_OK)
            return opened;
        if (!bytes.empty())
            NANDWrite(&file, bytes.data(), static_cast<u32>(bytes.size()));
        return NANDClose(&file);
    }

    // Bytes whose value at i is a function of i and seed.
    static std::vector<u8> Pattern(std::size_t size, u32 seed) { return TempDisc::Pattern(size, seed); }

private:
    Kind m_Kind;
    NANDHost::SimFileOps m_Sim;
    std::string m_Folder;
};
