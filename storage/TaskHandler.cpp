/*
 * Keeps the storage tasks in a doubly linked queue and updates each of them once per tick, in the
 * order they were added. A task answers false to stay queued and true when finished, upon which it
 * gets its DeInit and is deleted with its item.
 */
#include "storage/TaskHandler.h"

#include "foundation/loop/Clocks.h"

namespace StorageTasks
{

TaskHandler TaskHandler::s_Singleton;

TaskHandler* TaskHandler::GetSingleton()
{
    return &s_Singleton;
}

eCallResult TaskHandler::Init()
{
    // Deletes tasks left in the queue without calling their DeInit; Remove moves the head on,
    // which ends the loop.
    while (m_pBackgroundTaskQueueHead != nullptr)
    {
        STaskItem* item = m_pBackgroundTaskQueueHead;
        Remove(item);
        delete item->m_pState;
        delete item;
    }
    SetTimeline(KESTRA::Clocks::eTIMELINE_CONTINUOUS);
    return eCALL_SUCCESS;
}

eCallResult TaskHandler::SimUpdate(const cTime&)
{
    Update();
    return eCALL_SUCCESS;
}

ITask* TaskHandler::AddTask(ITask* task)
{
    if (task == nullptr)
        return nullptr;
    STaskItem* item = new STaskItem;
    item->m_pState = task;
    if (m_pBackgroundTaskQueueHead == nullptr)
        m_pBackgroundTaskQueueHead = item;
    else
    {
        // Appending at the tail means a task queued during an update pass is still reached in that
        // same pass.
        STaskItem* tail = m_pBackgroundTaskQueueHead;
        while (tail->m_pNext != nullptr)
            tail = tail->m_pNext;
        tail->m_pNext = item;
        item->m_pPrev = tail;
    }
    (void)task->Init();
    // The queue owns the task, so this pointer is good only until the task finishes.
    return task;
}

void TaskHandler::Remove(STaskItem* item)
{
    if (item->m_pPrev != nullptr)
        item->m_pPrev->m_pNext = item->m_pNext;
    else
        m_pBackgroundTaskQueueHead = item->m_pNext;
    if (item->m_pNext != nullptr)
        item->m_pNext->m_pPrev = item->m_pPrev;
    item->m_pPrev = nullptr;
    item->m_pNext = nullptr;
}

void TaskHandler::Update()
{
    STaskItem* item = m_pBackgroundTaskQueueHead;
    while (item != nullptr)
    {
        if (!item->m_pState->Update())
        {
            item = item->m_pNext;
            continue;
        }
        // The successor is read after DeInit: a task's DeInit may queue one.
        item->m_pState->DeInit();
        // Must be read before Remove, which clears the item's links.
        STaskItem* next = item->m_pNext;
        Remove(item);
        delete item->m_pState;
        delete item;
        item = next;
    }
}

u32 TaskHandler::GetTaskCount() const
{
    u32 count = 0;
    for (const STaskItem* item = m_pBackgroundTaskQueueHead; item != nullptr; item = item->m_pNext)
        ++count;
    return count;
}

} // namespace StorageTasks
