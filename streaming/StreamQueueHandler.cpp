/*
 * Works a priority list of operations, each of which clears a stream buffer and then, if it has a
 * path, loads a file into it. Entries move between a free list and the active list through the
 * same two link fields. Each queue pass drives the head towards FINISHED and may let the second
 * entry clear its buffer. An entry steps through its states until it must wait for the shared
 * Stream, and reports progress through its callbacks.
 */
#include "streaming/StreamQueueHandler.h"

#include "streaming/AsyncStreamManager.h"
#include "streaming/Stream.h"

namespace VOQ
{

s32 StreamQueueEntry::mGlobalStreamQueueEntryCounter = 0;

namespace
{
s32 NextEntryId()
{
    // Ids stay positive: 0 means "no entry".
    if (++StreamQueueEntry::mGlobalStreamQueueEntryCounter <= 0)
    {
        StreamQueueEntry::mGlobalStreamQueueEntryCounter = 1;
    }
    return StreamQueueEntry::mGlobalStreamQueueEntryCounter;
}
} // namespace

// ---- entries ---------------------------------------------------------------------------------

StreamQueueEntry::StreamQueueEntry() : mStreamQueueEntryID(NextEntryId()) {}

// A reused entry gets a fresh id, so an old id no longer finds it. The callback object is held by
// pointer and must stay alive while the entry is queued.
void StreamQueueEntry::Init(const FileName& path, StreamBufferId id, s32 priority, void* userData,
                            cStreamCBs* callbacks)
{
    mPath = path;
    mId = id;
    mPriority = priority;
    mUserData = userData;
    mpStreamCBs = callbacks;
    mState = STREAMQUEUE_WAITING;
    mTargetState = STREAMQUEUE_WAITING;
    mStreamQueueEntryID = NextEntryId();
}

void StreamQueueEntry::UnInit()
{
    mState = STREAMQUEUE_NULL;
    mTargetState = STREAMQUEUE_NULL;
    mpStreamCBs = nullptr;
    mUserData = nullptr;
    mPath = FileName();
    mId = StreamBufferId();
}

void StreamQueueEntry::SetTargetStreamState(StreamQueueState target)
{
    // The queue sets the head's target again on each pass; without this test a cancel made during
    // a load would be lost.
    if (mTargetState != STREAMQUEUE_CANCELED)
    {
        mTargetState = target;
    }
}

bool StreamQueueEntry::IsCancelled() const
{
    // Relies on the enum order: WAITING to SLOTCLEAN (1 to 4) lie below OPENING (5). The state
    // CANCELED (8) does not, so the queue tests for it separately.
    return mTargetState == STREAMQUEUE_CANCELED && mState < STREAMQUEUE_OPENING;
}

void StreamQueueEntry::InsertAfter(StreamQueueEntry* entry)
{
    mPrevEntry = entry;
    mNextEntry = entry->mNextEntry;
    if (entry->mNextEntry)
    {
        entry->mNextEntry->mPrevEntry = this;
    }
    entry->mNextEntry = this;
}

void StreamQueueEntry::InsertBefore(StreamQueueEntry* entry)
{
    mNextEntry = entry;
    mPrevEntry = entry->mPrevEntry;
    if (entry->mPrevEntry)
    {
        entry->mPrevEntry->mNextEntry = this;
    }
    entry->mPrevEntry = this;
}

void StreamQueueEntry::Unlink()
{
    if (mPrevEntry)
    {
        mPrevEntry->mNextEntry = mNextEntry;
    }
    if (mNextEntry)
    {
        mNextEntry->mPrevEntry = mPrevEntry;
    }
    mPrevEntry = nullptr;
    mNextEntry = nullptr;
}

void StreamQueueEntry::Process()
{
    for (;;)
    {
        const StreamQueueState before = mState;
        // Worked out on each pass, since a callback can change the target. Column 0 lets an entry
        // clear its buffer but not open a file.
        const int column = mTargetState == STREAMQUEUE_FINISHED   ? 1
                           : mTargetState == STREAMQUEUE_CANCELED ? 2
                                                                  : 0;
        switch (mState)
        {
        case STREAMQUEUE_WAITING:
            column == 2 ? StartCancelled() : StartSlotPrepare();
            break;
        case STREAMQUEUE_PREPARINGSLOT:
            PreparingSlot();
            break;
        case STREAMQUEUE_DEFERREDPRING:
            DeferredProcessing();
            break;
        case STREAMQUEUE_SLOTCLEAN:
            if (column == 1)
            {
                StartOpeningFile();
            }
            else if (column == 2)
            {
                StartCancelled();
            }
            break;
        case STREAMQUEUE_OPENING:
            if (column != 0)
            {
                OpeningFile();
            }
            break;
        case STREAMQUEUE_READING:
            if (column != 0)
            {
                ReadingFile();
            }
            break;
        case STREAMQUEUE_FINISHED:
            // A cancel that came during opening or reading takes effect here: the load completes,
            // OnStreamLoaded runs, and OnSlotOperationCanceled follows in the same call.
            if (column == 2)
            {
                StartCancelled();
            }
            break;
        default:
            break;
        }
        // An unchanged state means the step is waiting. With nothing to wait for, one call can go
        // from WAITING to READING.
        if (mState == before)
        {
            return;
        }
    }
}

void StreamQueueEntry::StartSlotPrepare()
{
    mState = STREAMQUEUE_PREPARINGSLOT;
    if (mpStreamCBs)
    {
        mpStreamCBs->OnSlotStartClear(mId, mUserData);
    }
}

void StreamQueueEntry::PreparingSlot()
{
    if (Stream::GetSingleton()->PloskUnload(mId))
    {
        mState = STREAMQUEUE_DEFERREDPRING;
    }
}

void StreamQueueEntry::DeferredProcessing()
{
    // PloskUnload returning true is not enough: the buffer counts as cleared only once its unload
    // state is back to NULL.
    if (Stream::GetSingleton()->GetUnloadState(mId) != UNLOADSTATE_NULL)
    {
        return;
    }
    if (mpStreamCBs)
    {
        mpStreamCBs->OnSlotCleared(mId, mUserData);
    }
    // Hash 0 means no file, so a pure unload ends here and opens nothing.
    mState = mPath.mHashCode != 0 ? STREAMQUEUE_SLOTCLEAN : STREAMQUEUE_FINISHED;
}

void StreamQueueEntry::StartOpeningFile()
{
    if (mpStreamCBs)
    {
        mpStreamCBs->OnSlotStartLoad(mId, mUserData, mPath.mFileName);
    }
    mState = STREAMQUEUE_OPENING;
}

void StreamQueueEntry::OpeningFile()
{
    Stream* stream = Stream::GetSingleton();
    // Load is given only the path, so the buffer has to be set first. If Load returns false, the
    // entry stays in OPENING and tries again on the next pass.
    stream->SetWriteBufferId(mId);
    if (stream->Load(mPath.mFileName))
    {
        mState = STREAMQUEUE_READING;
    }
}

void StreamQueueEntry::ReadingFile()
{
    // This state belongs to the whole Stream, not to the entry. The test works because the queue
    // lets only the head open files.
    if (Stream::GetSingleton()->GetState() != STREAMSTATE_NULL)
    {
        return;
    }
    mState = STREAMQUEUE_FINISHED;
    if (mpStreamCBs)
    {
        mpStreamCBs->OnStreamLoaded(mId, mUserData, mPath.mFileName);
    }
}

void StreamQueueEntry::StartCancelled()
{
    mState = STREAMQUEUE_CANCELED;
    if (mpStreamCBs)
    {
        mpStreamCBs->OnSlotOperationCanceled(mId, mUserData, mPath.mFileName);
    }
}

// ---- the queue ---------------------------------------------------------------------------------

StreamQueueHandler::StreamQueueHandler()
{
    for (s32 i = 0; i < kMaxQueueSize; ++i)
    {
        mEntryArray[i].mNextEntry = i + 1 < kMaxQueueSize ? &mEntryArray[i + 1] : nullptr;
        mEntryArray[i].mPrevEntry = i > 0 ? &mEntryArray[i - 1] : nullptr;
    }
    mFirstFreeEntry = &mEntryArray[0];
}

StreamQueueEntry* StreamQueueHandler::NewEntry()
{
    StreamQueueEntry* entry = mFirstFreeEntry;
    if (entry)
    {
        mFirstFreeEntry = entry->mNextEntry;
        entry->Unlink();
    }
    return entry;
}

void StreamQueueHandler::DeleteEntry(StreamQueueEntry* entry)
{
    if (entry == mFirstStreamQueueEntry)
    {
        // Has to come before Unlink, which clears the link to the next entry.
        mFirstStreamQueueEntry = entry->mNextEntry;
    }
    entry->Unlink();
    entry->UnInit();
    if (mFirstFreeEntry)
    {
        entry->InsertBefore(mFirstFreeEntry);
    }
    mFirstFreeEntry = entry;
}

s32 StreamQueueHandler::AddFileStream(const FileName& name, StreamBufferId id, s32 priority, void* userData,
                                      cStreamCBs* callbacks)
{
    AsyncStreamManager* manager = AsyncStreamManager::GetSingleton();
    while (mFirstFreeEntry == nullptr)
    {
        // The caller waits, working the queue, until an entry is free. From inside
        // the queue's own work that would never return: refuse instead.
        if (manager->IsProcessing() || mFirstStreamQueueEntry == nullptr)
        {
            return 0;
        }
        manager->Process();
    }
    StreamQueueEntry* entry = NewEntry();
    entry->Init(name, id, priority, userData, callbacks);
    StreamQueueEntry* at = mFirstStreamQueueEntry;
    StreamQueueEntry* last = nullptr;
    // Passes started entries whatever their priority, and waiting ones of equal or higher
    // priority. With a started 1 followed by waiting 5, 3 and 3, a new 4 goes after the 5 and a
    // new 3 goes last.
    while (at && !(at->GetStreamState() == STREAMQUEUE_WAITING && at->GetPriority() < priority))
    {
        last = at;
        at = at->mNextEntry;
    }
    if (at)
    {
        entry->InsertBefore(at);
        if (at == mFirstStreamQueueEntry)
        {
            mFirstStreamQueueEntry = entry;
        }
    }
    else if (last)
    {
        entry->InsertAfter(last);
    }
    else
    {
        mFirstStreamQueueEntry = entry;
    }
    return entry->GetId();
}

bool StreamQueueHandler::CancelFileStream(StreamQueueEntry* entry)
{
    entry->Cancel();
    // An entry that is opening or further on keeps its place and leaves through Process once its
    // load has ended. One deleted here gets no callback.
    if (entry->IsCancelled())
    {
        DeleteEntry(entry);
        return true;
    }
    return false;
}

bool StreamQueueHandler::CancelSlotOperation(StreamBufferId id)
{
    bool all = true;
    StreamQueueEntry* entry = mFirstStreamQueueEntry;
    while (entry)
    {
        // Cancelling can move the entry to the free list, where its link points at free entries,
        // so the successor is saved first.
        StreamQueueEntry* next = entry->mNextEntry;
        if (entry->GetBufferId().mStreamIndex == id.mStreamIndex && !CancelFileStream(entry))
        {
            all = false;
        }
        entry = next;
    }
    return all;
}

StreamQueueEntry* StreamQueueHandler::Find(s32 entryId) const
{
    if (entryId == 0)
    {
        return nullptr;
    }
    for (StreamQueueEntry* e = mFirstStreamQueueEntry; e; e = e->mNextEntry)
    {
        if (e->GetId() == entryId)
        {
            return e;
        }
    }
    return nullptr;
}

s32 StreamQueueHandler::GetActiveCount() const
{
    s32 n = 0;
    for (StreamQueueEntry* e = mFirstStreamQueueEntry; e; e = e->mNextEntry)
    {
        ++n;
    }
    return n;
}

s32 StreamQueueHandler::ChangeLoadPriority(s32 entryId, s32 priority)
{
    StreamQueueEntry* entry = Find(entryId);
    if (entry == nullptr || entry->GetPriority() == priority)
    {
        return entryId;
    }
    // Copied because deleting the entry wipes its path, buffer and pointers.
    const FileName name = entry->GetPath();
    const StreamBufferId id = entry->GetBufferId();
    void* userData = entry->GetUserData();
    cStreamCBs* callbacks = entry->GetCallbacks();
    if (!CancelFileStream(entry))
    {
        return entryId;
    }
    // The deletion has just freed an entry, so this add neither waits nor returns 0. The request
    // goes on under a new id; the old one no longer finds it.
    return AddFileStream(name, id, priority, userData, callbacks);
}

bool StreamQueueHandler::IsFileInQueue(FileNameHash name, StreamBufferId id) const
{
    for (StreamQueueEntry* e = mFirstStreamQueueEntry; e; e = e->mNextEntry)
    {
        if (e->GetPath().mHashCode == name.mHashCode && e->GetBufferId().mStreamIndex == id.mStreamIndex)
        {
            return true;
        }
    }
    return false;
}

bool StreamQueueHandler::IsFileStillLoading(s32 entryId) const
{
    // True from request to removal, so also while the entry waits or clears its buffer.
    return Find(entryId) != nullptr;
}

void StreamQueueHandler::Process()
{
    Stream* stream = Stream::GetSingleton();
    stream->DeferredProcessing();
    if (!stream->IsModelPrepareComplete())
    {
        return;
    }
    while (mFirstStreamQueueEntry && (mFirstStreamQueueEntry->IsCancelled() ||
                                      mFirstStreamQueueEntry->GetStreamState() == STREAMQUEUE_CANCELED))
    {
        DeleteEntry(mFirstStreamQueueEntry);
    }
    StreamQueueEntry* head = mFirstStreamQueueEntry;
    if (head == nullptr)
    {
        return;
    }
    head->SetTargetStreamState(STREAMQUEUE_FINISHED);
    head->Process();
    // Starting early on the head's own buffer would unload what the head is loading, so such an
    // entry waits its turn. For another buffer the clearing goes ahead and stops at SLOTCLEAN.
    if (StreamQueueEntry* next = head->mNextEntry;
        next && next->GetBufferId().mStreamIndex != head->GetBufferId().mStreamIndex)
    {
        next->SetTargetStreamState(STREAMQUEUE_SLOTCLEAN);
        next->Process();
    }
    stream->Process();
    // An ended head leaves in this same pass. The next entry takes over on the following one and,
    // if its buffer is already clean, goes straight to opening.
    const StreamQueueState s = head->GetStreamState();
    if (s == STREAMQUEUE_CANCELED || s == STREAMQUEUE_FAILED || s == STREAMQUEUE_FINISHED)
    {
        DeleteEntry(head);
    }
}

} // namespace VOQ
