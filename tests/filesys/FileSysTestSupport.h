// Shared pieces of the file-system tests: a fixture that starts the layer with
// the streaming set-up's options over a temporary disc, and a scriptable fake
// driver whose reads can be held at a gate.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "filesys/FileSys.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSThread.h"
#include "tests/platform/dvd/TempDisc.h"

// Sets the options the streaming set-up uses (16 files, 256 operations, 4
// search locations, 16 KiB stacks, the global allocator) and maxDevices.
inline void SetStreamingOptions(int maxDevices = 3)
{
    FILESYSOPTS o;
    o.size = kFileSysOptsSize;
    FILE_getopts(&o);
    o.allocator = KESTRA::GlobalAllocator::GetSingleton().GetIAllocator();
    o.MaxOpenFiles = 16;
    o.MaxFileOps = 256;
    o.nSearchLocs = 4;
    o.ThreadStackSize = 16384;
    o.MaxDevices = maxDevices;
    FILE_setopts(&o);
}

inline void SetDefaultOptions()
{
    const FILESYSOPTS defaults;
    FILE_setopts(&defaults);
}

// One call the fake driver saw.
struct FakeCall
{
    std::string m_What; // "open", "read"
    std::string m_Name;
    u64 m_Position = 0;
    u64 m_Size = 0;
    void* m_pBuffer = nullptr;
    VrelFile::DeviceDriver* m_pContainerDriver = nullptr;
    long m_ContainerHandle = 0;
    OSThread* m_pThread = nullptr;
};

// A driver of virtual files: Open finds every name unless told otherwise, Read
// delivers the bytes asked for (or fewer past the end) without touching the
// buffer unless a container is set, in which case it reads through it.
class FakeDriver : public VrelFile::DeviceDriver
{
public:
    explicit FakeDriver(const char* name) : DeviceDriver(name) {}

    bool m_bFinds = true;
    u64 m_FileSize = 1u << 26;
    long m_Container = -1;     // written into Open's container argument when set
    bool m_bGateOpens = false; // opens stop at the gate too

    long Open(const char* name, int, long* container) override
    {
        Record(FakeCall{"open", name, 0, 0, nullptr, nullptr, 0, OSGetCurrentThread()});
        if (m_bGateOpens)
        {
            PassGate();
        }
        if (!m_bFinds)
        {
            return -1;
        }
        if (m_Container != -1)
        {
            *container = m_Container;
        }
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Positions.push_back(0);
        return long(m_Positions.size());
    }
    void Close(long) override
    {
        Record(FakeCall{"close", "", 0, 0, nullptr, nullptr, 0, OSGetCurrentThread()});
    }
    unsigned long Read(long handle, void* buffer, unsigned long size, VrelFile::DeviceDriver* containerDriver,
                       long containerHandle) override
    {
        u64 position = 0;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            position = m_Positions[std::size_t(handle - 1)];
        }
        Record(FakeCall{"read", "", position, size, buffer, containerDriver, containerHandle,
                        OSGetCurrentThread()});
        PassGate();
        u64 n = position >= m_FileSize ? 0 : std::min<u64>(size, m_FileSize - position);
        if (m_Container != -1 && containerDriver)
        {
            containerDriver->Seek(containerHandle, position, 0, nullptr, 0);
            n = containerDriver->Read(containerHandle, buffer, (unsigned long)n, nullptr, 0);
        }
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Positions[std::size_t(handle - 1)] = position + n;
        return (unsigned long)n;
    }
    unsigned long long Seek(long handle, unsigned long long offset, int, VrelFile::DeviceDriver*,
                            long) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Positions[std::size_t(handle - 1)] = offset;
        return offset;
    }
    unsigned long long Getsize(long) override { return m_FileSize; }

    // The next read stops at the gate until Release.
    void Arm()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_bArmed = true;
        m_bAtGate = false;
    }
    void WaitAtGate()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [&] { return m_bAtGate; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_bArmed = false;
        m_Changed.notify_all();
    }
    std::vector<FakeCall> Calls(const char* what)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::vector<FakeCall> out;
        for (const FakeCall& c : m_Calls)
        {
            if (c.m_What == what)
                out.push_back(c);
        }
        return out;
    }

private:
    void Record(const FakeCall& call)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Calls.push_back(call);
    }
    void PassGate()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        if (!m_bArmed)
        {
            return;
        }
        m_bAtGate = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [&] { return !m_bArmed; });
    }

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<FakeCall> m_Calls;
    std::vector<u64> m_Positions;
    bool m_bArmed = false;
    bool m_bAtGate = false;
};

// The layer started over a temporary disc holding "Data.BIG" (200,000 bytes)
// and "Chapters/TenuraBL/Zones/Z1.rpk" (4,096 bytes).
class FileSysTest : public ::testing::Test
{
public:
    static constexpr std::size_t kDataSize = 200000;
    static constexpr std::size_t kZoneSize = 4096;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Disc.Valid());
        m_Disc.Add("Data.BIG", TempDisc::Pattern(kDataSize, 1));
        m_Disc.Add("Chapters/TenuraBL/Zones/Z1.rpk", TempDisc::Pattern(kZoneSize, 2));
        ASSERT_TRUE(m_Disc.Mount());
        SetStreamingOptions(4);
        ASSERT_EQ(FILE_init(nullptr, 0), 1);
    }
    void TearDown() override
    {
        m_Fake.Release();
        FILE_restore();
        SetDefaultOptions();
        DVDTestClearError();
        DVDTestSetLogging(false);
    }

    // Registers the fake driver and returns its slot.
    int AddFake(unsigned int flags = 0)
    {
        const int slot = VrelFile::AddDevice(&m_Fake, flags);
        EXPECT_GE(slot, 2);
        return slot;
    }

    // Waits for and completes an operation.
    static u64 Finish(int id)
    {
        FILESYS_waitop(id);
        return FILESYS_completeop64(id);
    }

    TempDisc m_Disc;
    FakeDriver m_Fake{"fake:"};
};
