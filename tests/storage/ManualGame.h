// The game's memory-card interface with the test thread services: the
// library's task thread is one the test runs by hand (in the main thread's
// yield, RunTaskPasses), over a mutex of the test's.
#pragma once

#include "storage/VrelmcGame.h"
#include "storage/lib/rev/REVInterface.h"
#include "tests/storage/lib/TestThreads.h"

inline void RunTaskPasses(int)
{
    for (int i = 0; i < 8; ++i)
        Vrelmc::REVInterface::RunOnePass();
}

class ManualGame : public NStorage::VrelmcGame
{
public:
    void SetSystemInterface(Vrelmc::SystemInterface& system, KESTRA::MEMCARD::SInitParams& params) override
    {
        VrelmcGame::SetSystemInterface(system, params);
        system.mThread = manual;
        system.mMutex = mutex;
    }

    ManualThread* manual = nullptr;
    SharedMutex* mutex = nullptr;
};
