/*
 * Runs a timer thread, a table of timed tasks polled from the initial thread, and the formatting
 * behind printing and aborting. An alarm tick travels as a message through a 32-entry queue to the
 * timer thread, which raises the counters; SYNCTASK_run later compares libticks with the due tick
 * of each task. A task with a period therefore comes due only while the timer runs, and none runs
 * before THREAD_init has recorded the initial thread. The timer, the tasks, the exit functions and
 * the print devices each have their own mutex.
 */
#include "filesys/VrelSystem.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "filesys/VrelThread.h"
#include "platform/os/OS.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSThread.h"

namespace
{

// Timer state.
bool bIsTimerInited = false;
int TIMERhz = 0;
OSAlarm Alarm;
// Users of the timer thread: the step from 0 to 1 starts it, the step from 1 to 0 tells it to
// stop.
int TimesInited = 0;
std::atomic<u32> ticks{0};
std::atomic<u32> libticks{0};
std::atomic<u32> vblticks{0};
THREAD TimerThread;
alignas(32) u8 TimerThreadStack[4096];
// Built in place and never destroyed: the timer thread may still wait on it
// while static destructors run at exit.
OSMessageQueue& TimerThreadMsgQ()
{
    static OSLasting<OSMessageQueue> s_Queue;
    return *s_Queue;
}
void* TimerThreadMsgData[32];
void (*tmrsub[8])() = {};
void (*vbltmrsub[8])() = {};
OSMutex s_TimerLock; // TIMER_init / TIMER_restore from any thread

struct SyncTask
{
    SYNCTASKFUNC m_pFunc;
    void* m_pArg;
    u32 m_Period;
    // An absolute libticks value, not a remaining count.
    u32 m_Due;
    // Set during the callback. The mutex is recursive, so a task that reaches SYNCTASK_run again
    // on the same thread gets past the lock; this flag keeps it from being entered twice.
    bool m_bBusy;
};
SyncTask systemtasksubs[kSyncTaskCount] = {};
// Held for the whole of a run, callbacks included, so another thread adding or removing a task
// waits until the pass ends.
OSMutex s_TaskLock;
// Tasks subscribed: the run returns at once without taking the lock while
// there are none (a task added meanwhile runs from the next call).
std::atomic<int> s_TaskCount{0};

void (*exitfunctions[kSystemExitCount])() = {};
OSMutex s_ExitLock;

CPUINFO cpuinfo = {};

struct PrintChannel
{
    const char* m_pName;
    bool m_bEnabled;
    u8 m_Second;
};
// Indexed by PRINTCHANNEL, so the order must follow the enum. Entries 15 to 63 stay zeroed: no
// name and disabled.
PrintChannel PRINTchannellist[kPrintChannelCount] = {
    {"print_ch_all", true, 1},       {"print_ch_vrel", false, 1},     {"print_ch_alert", true, 1},
    {"print_ch_debug", false, 1},    {"print_ch_std", false, 1},      {"print_ch_system", false, 1},
    {"print_ch_codec", false, 1},    {"print_ch_math", false, 1},     {"print_ch_memory", false, 1},
    {"print_ch_file", false, 1},     {"print_ch_stream", false, 1},   {"print_ch_input", false, 1},
    {"print_ch_jxglcore", false, 1}, {"print_ch_jxglanim", false, 1}, {"print_ch_jxglrend", false, 1},
};
// Must equal the number of entries filled in above; channels from here on can be neither enabled
// nor printed to.
constexpr int kDefinedChannels = 15;

struct PrintDevice
{
    const char* m_pName;
    PRINTOUTPUTFUNC m_pOutput;
    bool m_bEnabled;
};
PrintDevice PRINTdevicelist[kPrintDeviceCount] = {{"print_dev_console", &PRINT_console, true}};
OSMutex s_PrintLock; // the device table

char AbortMsgBuffer[kPrintBufferSize];
// Separate from AbortMsgBuffer because VREL_abortmessage passes that buffer as the argument
// formatted into this one; vsnprintf must not read and write the same memory.
char SystemAbortBuffer[kPrintBufferSize];

struct LockGuard
{
    explicit LockGuard(OSMutex& m) : m_Mutex(m) { OSLockMutex(&m_Mutex); }
    ~LockGuard() { OSUnlockMutex(&m_Mutex); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
    OSMutex& m_Mutex;
};

// Ticks come from the alarm and never wait: a tick that finds the queue full
// is dropped. The stop waits for room, or a full queue would swallow it and
// leave the join waiting for ever.
void ttMsg(TIMERMSG msg)
{
    OSSendMessage(&TimerThreadMsgQ(), reinterpret_cast<void*>(static_cast<std::intptr_t>(msg)),
                  msg == TIMERMSG_EXIT ? OS_MESSAGE_BLOCK : OS_MESSAGE_NOBLOCK);
}

void ttDoTimerMsg()
{
    // The counters go up before the callbacks, which therefore see the new tick.
    ++ticks;
    ++libticks;
    for (auto* fn : tmrsub)
    {
        if (fn)
        {
            fn();
        }
    }
}

void ttDoVTimerMsg()
{
    ++vblticks;
    for (auto* fn : vbltmrsub)
    {
        if (fn)
        {
            fn();
        }
    }
}

void* TimerThreadFunc(void*)
{
    for (;;)
    {
        // The message number itself is carried in the pointer, so a null message is a valid one:
        // TIMERMSG_TICK is 0.
        void* message = nullptr;
        OSReceiveMessage(&TimerThreadMsgQ(), &message, OS_MESSAGE_BLOCK);
        switch (static_cast<int>(reinterpret_cast<std::intptr_t>(message)))
        {
        case TIMERMSG_TICK:
            ttDoTimerMsg();
            break;
        case TIMERMSG_RETRACE:
            ttDoVTimerMsg();
            break;
        case TIMERMSG_EXIT:
            return nullptr;
        default:
            break;
        }
    }
}

void ttInit()
{
    if (TimesInited++ == 0)
    {
        // The queue must be ready before the thread runs, since the thread waits on it at once.
        OSInitMessageQueue(&TimerThreadMsgQ(), TimerThreadMsgData, 32);
        // The stack is passed by its upper end, as it grows downwards.
        if (!OSCreateThread(&TimerThread.m_Os, &TimerThreadFunc, nullptr,
                            TimerThreadStack + sizeof(TimerThreadStack), sizeof(TimerThreadStack), 4, 1))
        {
            OSPanic(__FILE__, __LINE__, "cannot start the timer thread");
        }
        OSResumeThread(&TimerThread.m_Os);
    }
}

// Returns true when this was the last user and the thread was told to stop.
bool ttKill()
{
    // The test for a positive count makes an unmatched call do nothing instead of driving the
    // count below zero.
    if (TimesInited > 0 && --TimesInited == 0)
    {
        ttMsg(TIMERMSG_EXIT);
        return true;
    }
    return false;
}

void TimerAlarmHandler(OSAlarm*, OSContext*)
{
    ttMsg(TIMERMSG_TICK);
}

} // namespace

int TIMER_init(int hz)
{
    LockGuard lock(s_TimerLock);
    if (bIsTimerInited)
    {
        // A later caller asking for another rate gets the running one and must use the returned
        // value.
        return TIMERhz;
    }
    if (hz <= 0)
    {
        hz = 100;
    }
    TIMERhz = hz;
    // The thread and its queue come before the alarm, whose handler posts to that queue.
    ttInit();
    // Single precision and truncated, as the console computes it.
    const float period = (1.0f / static_cast<float>(hz)) * static_cast<float>(kOSTimerClock);
    // A rate above the timer clock gives a period below 1, which would truncate to 0; it is held
    // at one tick.
    const OSTime periodTicks = period >= 1.0f ? static_cast<OSTime>(period) : 1;
    OSCreateAlarm(&Alarm);
    OSSetPeriodicAlarm(&Alarm, OSGetTime(), periodTicks, &TimerAlarmHandler);
    // Duplicates are ignored there, so stopping and starting again takes no second slot.
    SYSTEM_addexit(&TIMER_restore);
    bIsTimerInited = true;
    return TIMERhz;
}

// The tick counters are left as they are, so due ticks already recorded by tasks still hold after
// a restart.
void TIMER_restore()
{
    LockGuard lock(s_TimerLock);
    if (!bIsTimerInited)
    {
        return;
    }
    // Cancelled before the stop message is sent, so the alarm does not go on feeding a thread that
    // is ending.
    OSCancelAlarm(&Alarm);
    if (ttKill())
    {
        // The next TIMER_init reuses the same thread record and stack, so the old thread must be
        // gone first.
        OSJoinThread(&TimerThread.m_Os, nullptr);
    }
    bIsTimerInited = false;
}

u32 TIMER_getticks()
{
    return ticks.load();
}

u32 TIMER_getlibticks()
{
    return libticks.load();
}

u32 TIMER_getvblticks()
{
    return vblticks.load();
}

int SYNCTASK_add(SYNCTASKFUNC fn, void* arg, int period)
{
    if (fn == nullptr)
    {
        return -1;
    }
    LockGuard lock(s_TaskLock);
    for (int i = 0; i < kSyncTaskCount; ++i)
    {
        SyncTask& task = systemtasksubs[i];
        if (task.m_pFunc == nullptr)
        {
            const u32 p = period > 0 ? static_cast<u32>(period) : 0;
            // With libticks at 500 and a period of 10 the task is first due at 510. A zero or
            // negative period makes it due on every run.
            task = SyncTask{fn, arg, p, libticks.load() + p, false};
            s_TaskCount.fetch_add(1, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void SYNCTASK_remove(int slot)
{
    if (slot < 0 || slot >= kSyncTaskCount)
    {
        return;
    }
    LockGuard lock(s_TaskLock);
    // Only a filled slot lowers the count, so removing the same slot twice does not upset the
    // early return in SYNCTASK_run.
    if (systemtasksubs[slot].m_pFunc != nullptr)
    {
        s_TaskCount.fetch_sub(1, std::memory_order_release);
    }
    systemtasksubs[slot] = SyncTask{};
}

void SYNCTASK_run()
{
    if (s_TaskCount.load(std::memory_order_acquire) == 0 || !THREAD_iscurrent(nullptr))
    {
        return;
    }
    LockGuard lock(s_TaskLock);
    for (SyncTask& task : systemtasksubs)
    {
        // Read afresh for each task, because an earlier callback may have taken several ticks.
        const u32 now = libticks.load();
        if (task.m_pFunc != nullptr && now >= task.m_Due && !task.m_bBusy)
        {
            task.m_bBusy = true;
            // Due at 510 and run at 513, the task is told it is 3 ticks late.
            task.m_pFunc(task.m_pArg, static_cast<int>(now - task.m_Due));
            // Counted from the end of the callback: with a period of 10, finishing at 515 makes it
            // due at 525. Missed periods are not caught up.
            task.m_Due = libticks.load() + task.m_Period;
            task.m_bBusy = false;
        }
    }
}

void SYSTEM_addexit(void (*fn)())
{
    LockGuard lock(s_ExitLock);
    // The whole table is searched for fn before a slot is taken. A null fn matches an empty slot
    // here and is not recorded.
    for (auto* recorded : exitfunctions)
    {
        if (recorded == fn)
        {
            return;
        }
    }
    for (auto*& slot : exitfunctions)
    {
        if (slot == nullptr)
        {
            slot = fn;
            return;
        }
    }
}

int SYSTEM_exitcount()
{
    LockGuard lock(s_ExitLock);
    int n = 0;
    for (auto* fn : exitfunctions)
    {
        n += fn != nullptr ? 1 : 0;
    }
    return n;
}

const CPUINFO* CPU_getinfo()
{
    return &cpuinfo;
}

void PRINT_string(PRINTCHANNEL channel, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PRINT_vstring(channel, format, args);
    va_end(args);
}

void PRINT_vstring(PRINTCHANNEL channel, const char* format, va_list args)
{
    // Tested before formatting, so a disabled channel costs almost nothing.
    if (!PRINT_channelenabled(channel) || format == nullptr)
    {
        return;
    }
    char text[kPrintBufferSize];
    std::vsnprintf(text, sizeof(text), format, args);
    // Formatting uses the caller's stack and needs no lock; holding it over the output calls keeps
    // one text from mixing with another thread's.
    LockGuard lock(s_PrintLock);
    for (const PrintDevice& device : PRINTdevicelist)
    {
        if (device.m_bEnabled && device.m_pOutput)
        {
            device.m_pOutput(channel, text);
        }
    }
}

const char* PRINT_channelname(PRINTCHANNEL channel)
{
    // Null also for channels 15 to 63, which are in range but have no name.
    return (channel >= 0 && channel < kPrintChannelCount) ? PRINTchannellist[channel].m_pName : nullptr;
}

bool PRINT_channelenabled(PRINTCHANNEL channel)
{
    return channel >= 0 && channel < kDefinedChannels && PRINTchannellist[channel].m_bEnabled;
}

void PRINT_enablechannel(PRINTCHANNEL channel, bool enabled)
{
    if (channel >= 0 && channel < kDefinedChannels)
    {
        PRINTchannellist[channel].m_bEnabled = enabled;
    }
}

int PRINT_adddevice(const char* name, PRINTOUTPUTFUNC fn)
{
    LockGuard lock(s_PrintLock);
    for (int i = 0; i < kPrintDeviceCount; ++i)
    {
        if (PRINTdevicelist[i].m_pOutput == nullptr)
        {
            // Only the name's pointer is kept, so the string must outlive the registration.
            PRINTdevicelist[i] = PrintDevice{name, fn, true};
            return i;
        }
    }
    return -1;
}

void PRINT_removedevice(int slot)
{
    // Slot 0, the console, cannot be removed; the -1 of a failed PRINT_adddevice is ignored too.
    if (slot <= 0 || slot >= kPrintDeviceCount)
    {
        return;
    }
    LockGuard lock(s_PrintLock);
    PRINTdevicelist[slot] = PrintDevice{};
}

void PRINT_console(PRINTCHANNEL, const char* text)
{
    // Passed as an argument, so a percent sign in the text is not taken as a format.
    OSReport("%s", text);
}

namespace
{
void (*abort_handler_fn)(const char* format, ...) = &SYSTEM_abortmessage;
}

void VREL_abortmessage(const char* format, ...)
{
    // A null format then gives an empty message instead of the text of an earlier call.
    AbortMsgBuffer[0] = '\0';
    if (format != nullptr)
    {
        va_list args;
        va_start(args, format);
        std::vsnprintf(AbortMsgBuffer, sizeof(AbortMsgBuffer), format, args);
        va_end(args);
    }
    abort_handler_fn("%s", AbortMsgBuffer);
    // The handler's pointer type does not promise that it never returns, but this function does.
    DEBUG_break();
}

void SYSTEM_abortmessage(const char* format, ...)
{
    SystemAbortBuffer[0] = '\0';
    if (format != nullptr)
    {
        va_list args;
        va_start(args, format);
        std::vsnprintf(SystemAbortBuffer, sizeof(SystemAbortBuffer), format, args);
        va_end(args);
    }
    // The prefix takes 7 of the 199 characters PRINT_vstring can hold, so a message longer than
    // 192 loses its end.
    PRINT_string(PRINT_CH_ALERT, "ERROR: %s", SystemAbortBuffer);
    DEBUG_break();
}

void DEBUG_break()
{
    OSPanic("", 0, "%s", "");
}

void MEM_copy(void* dst, const void* src, int n)
{
    // Tested while n is signed: -1 converted to size_t would be a huge length.
    if (n > 0 && dst != src)
    {
        std::memmove(dst, src, static_cast<std::size_t>(n));
    }
}

void MEM_fill(void* p, unsigned int value, int n)
{
    if (n > 0)
    {
        std::memset(p, static_cast<int>(value & 0xFFu), static_cast<std::size_t>(n));
    }
}

void MEM_clear(void* p, int n)
{
    MEM_fill(p, 0, n);
}
