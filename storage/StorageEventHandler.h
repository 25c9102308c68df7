// The storage commands. Game code never makes storage tasks itself: it runs a
// command string, "Storage.Create" for instance, and the command's handler
// makes the task and queues it with the task handler.
//
// RunCommandString cuts the command at its first space into the command word
// and its argument (none without a space) and calls the handler of the first
// table entry whose name begins with the word; it answers whether a handler
// was called. Commands of 256 characters or more are refused. The handlers
// ignore their argument. Main thread only.
#pragma once

#include "storage/TaskHandler.h"

namespace StorageTasks
{

class StorageEventHandler
{
public:
    static constexpr u32 kMaxCommand = 256; // terminator included

    struct SEvent
    {
        const char* m_pEventName;
        void (*m_Event)(char* argument);
    };
    static constexpr u32 kEventCount = 8;
    static const SEvent* const m_spEventTable[kEventCount];

    bool RunCommandString(const char* pCommandString);
};

extern StorageEventHandler gEventHandler;

// The create task: once the storage module has its interface, the interface
// has no library instance yet and the locale knows the product region's
// languages, it initialises the interface (the library instance is made) and
// finishes. A second create task, after that, stays queued and does nothing.
class Task_Create final : public ITask
{
public:
    static constexpr int kUserHeaderBytes = 56;
    static constexpr int kUserBodyBytes = 0x6000;

    bool Init() override { return true; }
    bool Update() override;
    bool HandleEvent(u32) override { return true; }
    [[nodiscard]] const char* GetTaskName() const override { return "Task_Create"; }
};

} // namespace StorageTasks
