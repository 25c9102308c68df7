/*
 * Queues file streams and works the queue from Process, which calls ProcessStep when servicing is
 * on or unloads may be waiting. AppInit must have built the queue first; until then Load answers 0
 * and the queries answer false. A successful Load on an idle manager switches servicing on, and
 * the first step that finds the queue empty switches it off again.
 */
#include "streaming/AsyncStreamManager.h"

#include <new>

#include "streaming/Stream.h"

namespace VOQ
{

// Constant-initialised, so it is ready before any run-time initialiser in another file can call
// GetSingleton.
constinit AsyncStreamManager AsyncStreamManager::s_Manager;

bool AsyncStreamManager::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    if (mStreamQueueHandler != nullptr)
    {
        return true;
    }
    if (allocator == nullptr)
    {
        return false;
    }
    void* memory = allocator->Alloc(static_cast<u32>(sizeof(StreamQueueHandler)), "VOQ::StreamQueueHandler",
                                    0, alignof(StreamQueueHandler), 0);
    if (memory == nullptr)
    {
        return false;
    }
    mStreamQueueHandler = new (memory) StreamQueueHandler();
    mStreamState = StreamStateIdle;
    mTickInterval = 1;
    mTaskPending = false;
    return true;
}

s32 AsyncStreamManager::Load(const FileName& name, StreamBufferId id, s32 priority, void* userData,
                             cStreamCBs* callbacks)
{
    if (mStreamQueueHandler == nullptr)
    {
        return 0;
    }
    const s32 entry = mStreamQueueHandler->AddFileStream(name, id, priority, userData, callbacks);
    if (entry == 0)
    {
        return 0;
    }
    if (mStreamState == StreamStateIdle)
    {
        StartServicing();
        mStreamState = StreamStateBusy;
    }
    else if (mStreamState == StreamStatePaused)
    {
        // While paused, the entry is queued and noted in the state, but servicing is not started.
        mStreamState = StreamStatePausedQueuePending;
    }
    return entry;
}

s32 AsyncStreamManager::ChangeLoadPriority(s32 entryId, s32 priority)
{
    return mStreamQueueHandler ? mStreamQueueHandler->ChangeLoadPriority(entryId, priority) : entryId;
}

bool AsyncStreamManager::CancelSlot(StreamBufferId id)
{
    // With no queue there is nothing to cancel, which counts as success.
    return mStreamQueueHandler == nullptr || mStreamQueueHandler->CancelSlotOperation(id);
}

bool AsyncStreamManager::IsFileStillLoading(s32 entryId) const
{
    return entryId != 0 && mStreamQueueHandler && mStreamQueueHandler->IsFileStillLoading(entryId);
}

bool AsyncStreamManager::IsFileInQueue(FileNameHash name, const StreamBufferId& id) const
{
    return mStreamQueueHandler && mStreamQueueHandler->IsFileInQueue(name, id);
}

bool AsyncStreamManager::StreamsPending() const
{
    return mStreamQueueHandler && mStreamQueueHandler->GetFirst() != nullptr;
}

void AsyncStreamManager::ProcessStep()
{
    // Makes Process return at once if something called below calls it again.
    mProcessing = true;
    if (!mTaskPending)
    {
        // Deferred unloads run here only while servicing is off; during servicing the step belongs
        // to the queue.
        Stream::GetSingleton()->DeferredProcessing();
    }
    else if (StreamsPending())
    {
        mStreamQueueHandler->Process();
    }
    else
    {
        StopServicing();
        mStreamState = StreamStateIdle;
    }
    mProcessing = false;
}

} // namespace VOQ
