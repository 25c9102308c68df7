// The stream queue: one prioritised list of load and unload operations on the
// stream buffers, worked from the streaming module's load update.
//
// Entries come from a fixed pool of 45. A new entry goes before the first entry
// that is still waiting and has a strictly lower priority (higher runs first;
// equal priorities keep request order; started entries keep their place). The
// head entry loads its file while the entry behind it, when it targets another
// buffer, already clears that buffer. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/StreamNames.h"

namespace VOQ
{

enum StreamQueueState : s32
{
    STREAMQUEUE_NULL = 0,
    STREAMQUEUE_WAITING = 1,
    STREAMQUEUE_PREPARINGSLOT = 2,
    STREAMQUEUE_DEFERREDPRING = 3,
    STREAMQUEUE_SLOTCLEAN = 4,
    STREAMQUEUE_OPENING = 5,
    STREAMQUEUE_READING = 6,
    STREAMQUEUE_FINISHED = 7,
    STREAMQUEUE_CANCELED = 8,
    STREAMQUEUE_FAILED = 9, // never entered
    STREAMQUEUE_STATE_NUM = 10,
};

class StreamQueueEntry
{
public:
    StreamQueueEntry();

    void Init(const FileName& path, StreamBufferId id, s32 priority, void* userData, cStreamCBs* callbacks);
    void UnInit();
    // Runs the step the state and the target name, while it changes the state.
    void Process();

    StreamQueueState GetStreamState() const { return mState; }
    StreamQueueState GetTargetState() const { return mTargetState; }
    // Never overrides a cancelled target.
    void SetTargetStreamState(StreamQueueState target);
    // Cancelled and not yet opening its file: it can leave the queue silently.
    bool IsCancelled() const;
    void Cancel() { mTargetState = STREAMQUEUE_CANCELED; }

    void InsertAfter(StreamQueueEntry* entry);
    void InsertBefore(StreamQueueEntry* entry);
    void Unlink();

    s32 GetId() const { return mStreamQueueEntryID; }
    s32 GetPriority() const { return mPriority; }
    StreamBufferId GetBufferId() const { return mId; }
    const FileName& GetPath() const { return mPath; }
    void* GetUserData() const { return mUserData; }
    cStreamCBs* GetCallbacks() const { return mpStreamCBs; }
    StreamQueueEntry* GetNext() const { return mNextEntry; }

    static s32 mGlobalStreamQueueEntryCounter;

private:
    friend class StreamQueueHandler;

    void StartSlotPrepare();
    void PreparingSlot();
    void DeferredProcessing();
    void StartOpeningFile();
    void OpeningFile();
    void ReadingFile();
    void StartCancelled();

    StreamQueueEntry* mNextEntry = nullptr;
    StreamQueueEntry* mPrevEntry = nullptr;
    s32 mPriority = 0;
    s32 mStreamQueueEntryID = 0;
    cStreamCBs* mpStreamCBs = nullptr;
    StreamQueueState mState = STREAMQUEUE_NULL;
    StreamQueueState mTargetState = STREAMQUEUE_NULL;
    StreamBufferId mId;
    FileName mPath;
    void* mUserData = nullptr;
};

class StreamQueueHandler
{
public:
    static constexpr s32 kMaxQueueSize = 45;

    StreamQueueHandler();

    StreamQueueEntry* NewEntry();
    void DeleteEntry(StreamQueueEntry* entry);
    // The new entry's id; 0 when no entry could be had.
    [[nodiscard]] s32 AddFileStream(const FileName& name, StreamBufferId id, s32 priority, void* userData,
                                    cStreamCBs* callbacks);
    // True when the entry left the queue at once (it had not started opening).
    bool CancelFileStream(StreamQueueEntry* entry);
    // True when every operation of the buffer left the queue.
    bool CancelSlotOperation(StreamBufferId id);
    [[nodiscard]] s32 ChangeLoadPriority(s32 entryId, s32 priority);
    bool IsFileInQueue(FileNameHash name, StreamBufferId id) const;
    bool IsFileStillLoading(s32 entryId) const;
    void Process();

    StreamQueueEntry* GetFirst() const { return mFirstStreamQueueEntry; }
    StreamQueueEntry* Find(s32 entryId) const;
    s32 GetActiveCount() const;

private:
    StreamQueueEntry mEntryArray[kMaxQueueSize];
    StreamQueueEntry* mFirstStreamQueueEntry = nullptr;
    StreamQueueEntry* mFirstFreeEntry = nullptr;
};

} // namespace VOQ
