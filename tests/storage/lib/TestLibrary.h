// The save library core over a plain allocator of the library heap's size, the
// shared mutex and a test thread service, for programs without GoogleTest (the
// fuzz targets, the benchmarks). The flash memory is whatever the stand-in uses.
#pragma once

#include "storage/lib/rev/REVInterface.h"
#include "storage/lib/rev/VrelmcMemory.h"
#include "tests/storage/lib/SaveFixture.h"
#include "tests/storage/lib/TestThreads.h"

struct TestLibrary
{
    SaveFixture::TestAllocator allocator{131072};
    SharedMutex mutex;
    ManualThread manual;
    RealThread real;
    Vrelmc::SystemInterface system;
    Vrelmc::REVInterface* core = nullptr;

    TestLibrary(bool realThread, Vrelmc::GetStrCallback texts)
    {
        system.mAllocator = &allocator;
        system.mMutex = &mutex;
        system.mThread = realThread ? static_cast<Vrelmc::IThread*>(&real) : &manual;
        system.mGetStrCallback = texts;
        core = static_cast<Vrelmc::REVInterface*>(Vrelmc::Interface::CreateInstance(system));
    }
    ~TestLibrary()
    {
        while (core != nullptr && core->Release() > 0)
        {
        }
        Vrelmc::SetMemAllocator(nullptr);
    }
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;
};
