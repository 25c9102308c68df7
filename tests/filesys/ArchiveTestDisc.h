// A disc folder of the tests' own, mounted as the game disc, and the file layer
// started on it the way start-up starts it (VOQ_init with or without archives).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filesys/FileSys.h"
#include "filesys/Voq.h"
#include "filesys/VrelSystem.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSTypes.h"
#include "tests/platform/os/TestFolders.h"

class TestDisc
{
public:
    TestDisc()
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("archives-") + (info ? info->name() : "disc");
        for (char& c : name)
            c = (c == '/' ? '_' : c);
        mRoot = TestFolders::Unique(name);
        DVDInit();
        EXPECT_TRUE(DVDTestSetDiscRoot(mRoot.c_str()));
    }
    ~TestDisc()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    TestDisc(const TestDisc&) = delete;
    TestDisc& operator=(const TestDisc&) = delete;

    // Writes a file and mounts the folder again, so the disc index sees it.
    void Write(const std::string& name, const std::vector<u8>& bytes)
    {
        const std::filesystem::path path = mRoot / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        EXPECT_TRUE(DVDTestSetDiscRoot(mRoot.c_str()));
    }

    // Makes the file that long (a longer file reads as zeros past its bytes).
    void Resize(const std::string& name, u64 size)
    {
        std::filesystem::resize_file(mRoot / name, size);
        EXPECT_TRUE(DVDTestSetDiscRoot(mRoot.c_str()));
    }

private:
    std::filesystem::path mRoot;
};

// The file layer as VOQ_init leaves it; the file system and the timer thread
// are stopped again at the end of the test.
class VoqStack
{
public:
    explicit VoqStack(bool archives, bool withBuffer = true)
    {
        if (withBuffer)
            mpBuffer = KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(VOQ_getbigvfssize()),
                                                                     "sBigVFSBuffer", 0, 16, 0);
        VOQ_init("", archives ? VOQ_FLAG_BIGVFS : 0, Location_Disc, DiscType_DVD, mpBuffer);
    }
    ~VoqStack()
    {
        FILE_restore();
        // The timer thread VOQ_init started would otherwise outlive the test.
        TIMER_restore();
        if (mpBuffer != nullptr)
            KESTRA::GlobalAllocator::GetSingleton().Free(mpBuffer, 0);
    }
    VoqStack(const VoqStack&) = delete;
    VoqStack& operator=(const VoqStack&) = delete;

private:
    void* mpBuffer = nullptr;
};

// Reads a whole file through the synchronous calls; empty when it cannot.
inline std::vector<u8> ReadWhole(const char* name)
{
    void* handle = VOQ_SYNC_open(name);
    if (handle == nullptr)
        return {};
    const int size = VOQ_SYNC_getsize(handle);
    std::vector<u8> bytes(static_cast<std::size_t>(size));
    if (size > 0)
    {
        EXPECT_EQ(VOQ_SYNC_read(handle, 0, bytes.data(), size), 1);
    }
    EXPECT_TRUE(VOQ_SYNC_close(handle));
    return bytes;
}
