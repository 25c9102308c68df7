/*
 * Records the audio interface's start, DMA and callback state in one shared State. The calls that
 * change it take the lock, note a line and make the change within the same hold, so the log's
 * order is the order of the changes. The DMA callback is stored and handed back, not run.
 */
#include "platform/ai/AI.h"

#include <mutex>
#include <utility>

#include "platform/os/HostAllocator.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSLasting.h"

namespace
{
struct State
{
    std::mutex mLock;
    bool mbInit = false;
    bool mbDma = false;
    AIDCallback mCallback = nullptr;
    HostVector<HostString> mLog;
};

State& S()
{
    static OSLasting<State> s_State; // lives for the process
    return *s_State;
}

// The interface's own log, and the stand-ins' shared one while it is on.
void Note(State& s, const char* line)
{
    // Callers already hold mLock; std::mutex is not recursive, so it must not be locked again
    // here.
    s.mLog.emplace_back(line);
    OSHostLogCall("%s", line);
}
} // namespace

void AIInit(void*)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Note(s, "AIInit");
    s.mbInit = true;
}

bool AICheckInit()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Note(s, "AICheckInit");
    return s.mbInit;
}

AIDCallback AIRegisterDMACallback(AIDCallback callback)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Note(s, callback != nullptr ? "AIRegisterDMACallback(callback)" : "AIRegisterDMACallback(null)");
    return std::exchange(s.mCallback, callback);
}

void AIStartDMA()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Note(s, "AIStartDMA");
    s.mbDma = true;
}

void AIStopDMA()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Note(s, "AIStopDMA");
    s.mbDma = false;
}

bool AIGetDMAEnableFlag()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    // Leaves no line in the log, unlike AICheckInit, so polling it does not disturb a recorded
    // sequence.
    return s.mbDma;
}

void AIReset()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Note(s, "AIReset");
    // The log is kept, so the lines that led up to a reset can still be read after it.
    s.mbInit = false;
    s.mbDma = false;
    s.mCallback = nullptr;
}

u32 AIHostCallLogSize()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return static_cast<u32>(s.mLog.size());
}

const char* AIHostCallLogLine(u32 i)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return i < s.mLog.size() ? s.mLog[i].c_str() : nullptr;
}

void AIHostClearCallLog()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mLog.clear();
}
