/*
 * Runs a list of fixers over each stream buffer, in list order to fix its data up and in reverse
 * to undo that. FixUp and FixDown only record a request and report whether the goal is reached, so
 * callers repeat them until they return true. Process does the work: it moves each buffer from
 * requested to running to done, and stays on a fixer that returns false until a later call. The
 * parse fixer is one such stage, handing the buffer's data to the stream reader.
 */
#include "streaming/StreamDataFixer.h"

#include "platform/os/OS.h"
#include "streaming/PloskStreamReader.h"
#include "streaming/Stream.h"

namespace VOQ
{

DefaultStreamDataFixerManager::DefaultStreamDataFixerManager(iStreamDataFixer* const* fixers, s32 fixerNum,
                                                             s32 bufferNum, int maxTimePerFrame)
    : mMaxTimePerFrame(maxTimePerFrame),
      mFixerNum(fixers != nullptr && fixerNum > 0 ? (fixerNum > kMaxFixers ? kMaxFixers : fixerNum) : 0),
      mFixerList(fixers), mBufferNum(bufferNum < 0 ? 0 : (bufferNum > kMaxBuffers ? kMaxBuffers : bufferNum))
{
    if (bufferNum > kMaxBuffers)
    {
        OSReport("data fixers: %d buffers asked for, %d kept\n", bufferNum, kMaxBuffers);
    }
}

u8 DefaultStreamDataFixerManager::GetState(StreamBufferId id) const
{
    return Valid(id) ? mBufferState[id.mStreamIndex][0] : static_cast<u8>(kIdle);
}

// A request is taken only from idle. During a fix-down the call changes nothing and returns false,
// so the caller must ask again once the buffer is idle.
bool DefaultStreamDataFixerManager::FixUp(StreamBufferId id)
{
    if (!Valid(id))
    {
        return false;
    }
    u8& state = mBufferState[id.mStreamIndex][0];
    if (state == kIdle)
    {
        state = kFixUpRequested;
    }
    return state == kFixedUp;
}

bool DefaultStreamDataFixerManager::FixDown(StreamBufferId id)
{
    if (!Valid(id))
    {
        return false;
    }
    u8& state = mBufferState[id.mStreamIndex][0];
    if (state == kFixedUp)
    {
        state = kFixDownRequested;
    }
    return state == kIdle;
}

bool DefaultStreamDataFixerManager::IsBusy(StreamBufferId id) const
{
    // An invalid id reads as idle, hence not busy; a request counts as busy even before Process
    // has seen it.
    const u8 state = GetState(id);
    return state != kIdle && state != kFixedUp;
}

bool DefaultStreamDataFixerManager::IsBusy() const
{
    for (s32 i = 0; i < mBufferNum; ++i)
    {
        StreamBufferId id;
        id.mStreamIndex = i;
        if (IsBusy(id))
        {
            return true;
        }
    }
    return false;
}

void DefaultStreamDataFixerManager::Process()
{
    for (s32 i = 0; i < mBufferNum; ++i)
    {
        StreamBufferId id;
        id.mStreamIndex = i;
        u8& state = mBufferState[i][0];
        u8& fixer = mBufferState[i][1];
        // A request becomes a running state here so that its first fixer is called in this same
        // pass.
        if (state == kFixUpRequested)
        {
            state = kFixingUp;
            fixer = 0;
        }
        else if (state == kFixDownRequested)
        {
            state = kFixingDown;
            fixer = 0;
        }
        if (state == kFixingUp)
        {
            // Forward through the list, resuming at the fixer that last had
            // more to do.
            while (fixer < mFixerNum && mFixerList[fixer]->FixUp(id, mMaxTimePerFrame))
            {
                ++fixer;
            }
            if (fixer >= mFixerNum)
            {
                state = kFixedUp;
                fixer = 0;
            }
        }
        else if (state == kFixingDown)
        {
            // Backward: fixer counts the fixers already done from the end.
            while (fixer < mFixerNum && mFixerList[mFixerNum - 1 - fixer]->FixDown(id, mMaxTimePerFrame))
            {
                ++fixer;
            }
            if (fixer >= mFixerNum)
            {
                state = kIdle;
                fixer = 0;
            }
        }
    }
}

bool PLOSKParseFixer::FixUp(StreamBufferId id, int)
{
    StreamBuffer* buffer = Stream::GetSingleton()->GetBuffer(id);
    if (buffer == nullptr || buffer->mBuffer == nullptr)
    {
        return true;
    }
    buffer->BSS_InitAfterData();
    if (!reader.ParseData(buffer->mBuffer, static_cast<int>(buffer->mLength), true))
    {
        OSReport("data fixers: buffer %d does not parse; no assets listed\n", id.mStreamIndex);
    }
    // True even after a failed parse: false would mean more to do, and Process would parse the
    // same data again on each call.
    return true;
}

bool PLOSKParseFixer::FixDown(StreamBufferId, int)
{
    return true;
}

} // namespace VOQ
