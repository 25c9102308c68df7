// The storage tasks and the module that runs them.
//
// A task is polled: Update answers true once it has finished. The task
// handler owns every task handed to AddTask, calls its Init at once and then
// updates every queued task once a simulation tick, in the order queued; a
// task that finishes is de-initialised and destroyed in the pass in which it
// answered true, and a task added during a pass is updated in that pass. The
// handler is a static module on the continuous timeline, so it keeps running
// while the game is paused. Its module name is a sort key: the static
// modules' names sort them into the framework's call order at
// pre-initialisation. Main thread only.
#pragma once

#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

namespace StorageTasks
{

class ITask
{
public:
    virtual ~ITask() = default;
    virtual bool Init() = 0;
    virtual void DeInit() {}
    // True when the task has finished.
    virtual bool Update() = 0;
    virtual bool HandleEvent(u32 event) = 0;
    virtual int HandleError(const char*, int, int, int) { return 0; }
    [[nodiscard]] virtual const char* GetTaskName() const { return "ITask"; }
};

class TaskHandler final : public iModule
{
public:
    struct STaskItem
    {
        STaskItem* m_pPrev = nullptr;
        STaskItem* m_pNext = nullptr;
        ITask* m_pState = nullptr;
    };

    static TaskHandler* GetSingleton();

    const char* GetpModuleName() const override { return "StorageTasks::TaskHandler"; }
    // Empties the queue (its tasks destroyed) and puts the module on the
    // continuous timeline.
    eCallResult Init() override;
    eCallResult SimUpdate(const cTime&) override;

    // Queues the task (owned from here on) and calls its Init; answers it.
    ITask* AddTask(ITask* task);
    // One pass over the queue.
    void Update();

    [[nodiscard]] u32 GetTaskCount() const;
    [[nodiscard]] const STaskItem* GetHead() const { return m_pBackgroundTaskQueueHead; }

private:
    TaskHandler() = default;
    void Remove(STaskItem* item);
    static TaskHandler s_Singleton;

    STaskItem* m_pBackgroundTaskQueueHead = nullptr;
};

} // namespace StorageTasks
