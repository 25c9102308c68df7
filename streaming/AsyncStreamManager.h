// The asynchronous stream manager: owns the stream queue and works it once per
// load update while servicing. Main thread only.
#pragma once

#include "foundation/memory/Allocator.h"
#include "streaming/Stream.h"
#include "streaming/StreamQueueHandler.h"

namespace VOQ
{

class AsyncStreamManager
{
public:
    enum EStreamState : s32
    {
        StreamStateIdle = 0,
        StreamStatePaused = 1,
        StreamStatePausedQueuePending = 2,
        StreamStateBusy = 3,
    };

    static AsyncStreamManager* GetSingleton() { return &s_Manager; }

    // Creates the queue (once); false when its memory cannot be had.
    bool AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    bool IsInitialised() const { return mStreamQueueHandler != nullptr; }

    // The queue entry id; 0 when refused.
    [[nodiscard]] s32 Load(const FileName& name, StreamBufferId id, s32 priority, void* userData,
                           cStreamCBs* callbacks);
    [[nodiscard]] s32 ChangeLoadPriority(s32 entryId, s32 priority);
    bool CancelSlot(StreamBufferId id);
    bool IsFileStillLoading(s32 entryId) const;
    bool IsFileInQueue(FileNameHash name, const StreamBufferId& id) const;
    // One load update's work of the queue and the deferred unloads; with
    // nothing queued and no unload under way there is none.
    void Process()
    {
        if (mStreamQueueHandler != nullptr && !mProcessing &&
            (mTaskPending || Stream::GetSingleton()->UnloadsMayPend()))
        {
            ProcessStep();
        }
    }
    void StartServicing() { mTaskPending = true; }
    void StopServicing() { mTaskPending = false; }
    bool StreamsPending() const;
    void AddProcessCB() {}
    void DelProcessCB() {}

    EStreamState GetState() const { return mStreamState; }
    bool IsServicing() const { return mTaskPending; }
    StreamQueueHandler* GetQueue() const { return mStreamQueueHandler; }
    // True while Process runs (a request made then cannot wait for a free entry).
    bool IsProcessing() const { return mProcessing; }

private:
    AsyncStreamManager() = default;
    void ProcessStep();

    static AsyncStreamManager s_Manager;

    EStreamState mStreamState = StreamStateIdle;
    StreamQueueHandler* mStreamQueueHandler = nullptr;
    s32 mTickInterval = 1;
    bool mTaskPending = false;
    bool mProcessing = false;
};

} // namespace VOQ
