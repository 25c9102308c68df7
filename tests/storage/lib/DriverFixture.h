// A flash driver over a test flash memory (simulated unless asked) and a
// plain allocator that checks every block comes back.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "storage/lib/rev/REVDriver.h"
#include "storage/lib/rev/VrelmcMemory.h"
#include "tests/platform/nand/TestFlash.h"
#include "tests/storage/lib/SaveFixture.h"

class DriverFixture
{
public:
    explicit DriverFixture(TestFlash::Kind kind = TestFlash::Kind::Simulated, u32 capacity = 0)
        : flash(kind), allocator(capacity)
    {
        Vrelmc::SetMemAllocator(&allocator);
        system.mAllocator = &allocator;
        driver = std::make_unique<Vrelmc::REVDriver>(&system);
    }
    ~DriverFixture()
    {
        driver.reset();
        Vrelmc::SetMemAllocator(nullptr);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }
    DriverFixture(const DriverFixture&) = delete;
    DriverFixture& operator=(const DriverFixture&) = delete;

    // The power goes and comes back; a new driver, as after a new start.
    void Reboot(u64 keepUnsynced = NANDHost::SimFileOps::kKeepAll)
    {
        driver.reset();
        flash.Reboot(keepUnsynced);
        driver = std::make_unique<Vrelmc::REVDriver>(&system);
    }

    SaveFixture::Load LoadSave(const char* name = "VORLAINE0")
    {
        return SaveFixture::LoadThroughDriver(*driver, name, SaveFixture::ScanLength(*driver, name));
    }

    TestFlash flash;
    SaveFixture::TestAllocator allocator;
    Vrelmc::SystemInterface system;
    std::unique_ptr<Vrelmc::REVDriver> driver;
};
