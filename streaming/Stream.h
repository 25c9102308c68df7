// The stream loader: loads one bundle at a time into a stream buffer and
// unloads buffers in two phases.
//
// A load opens the file, reads it whole into the END of the buffer, unpacks it
// in place toward the buffer's start (at most 0x40000 output bytes per step),
// parses its chunks and hands its assets to the asset manager, then waits for
// the render framework's model preparation. A bundle requested as "x.str" is
// read from the disc as "x.rpk". A file or an unpacked size beyond the buffer's
// budget is refused with a trace; a missing file completes with nothing loaded.
//
// Unloading takes every asset except textures, models and effect files at once
// and those three once the scene has advanced two frames (the graphics
// processor may still read them before that).
//
// All buffers are one block, taken once. Main thread only; the file operations
// run on the file system's threads and are polled.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "streaming/StreamNames.h"

namespace VOQ
{

enum BufferState : s32
{
    BUFFERSTATE_UNLOCKED = 0,
    BUFFERSTATE_INUSE_LOCKED = 1,
    BUFFERSTATE_WRITE_LOCKED = 2,
    BUFFERSTATE_READ_LOCKED = 3,
};

enum ParseState : s32
{
    PARSESTATE_FREE = 0,
    PARSESTATE_READ = 1,
    PARSESTATE_HZRD = 2,
    PARSESTATE_PEND = 3,
};

enum BufferType : s32
{
    BUFFERTYPE_MAIN = 0,
    BUFFERTYPE_SCATTER = 1,
    BUFFERTYPE_VRAM = 2,
    BUFFERTYPE_ARAM = 3,
};

enum StreamState : s32
{
    STREAMSTATE_NULL = 0,
    STREAMSTATE_SIZE = 1,
    STREAMSTATE_OPENING = 2,
    STREAMSTATE_OPEN = 3,
    STREAMSTATE_READING = 4,
    STREAMSTATE_DECOMPRESSING = 5,
    STREAMSTATE_DECOMPRESSED = 6,
    STREAMSTATE_PARSING = 7,
    STREAMSTATE_AUDIOBANKLOADING = 8, // not entered
    STREAMSTATE_CANCELLING = 9,
    STREAMSTATE_CLOSING = 10,
    STREAMSTATE_MODELPREPARE = 11,
};

enum UnloadState : s32
{
    UNLOADSTATE_NULL = 0,
    UNLOADSTATE_FREE = 1,
    UNLOADSTATE_POST = 2,
    UNLOADSTATE_EXECUTE = 3,
    UNLOADSTATE_DEFER = 4,
};

enum SleepState : s32
{
    SLEEPSTATE_AWAKE = 0,
    SLEEPSTATE_ASLEEP = 1,
};

struct StreamBuffer
{
    StreamBufferId mId;
    BufferState mState = BUFFERSTATE_UNLOCKED;
    ParseState mParseState = PARSESTATE_FREE;
    BufferType mType = BUFFERTYPE_MAIN;
    StreamBufferId mIdScatterTarget;
    u32 mAllocLength = 0; // the budget
    u32 mLength = 0;      // valid bytes: the file while packed, the unpacked data after
    u8* mBuffer = nullptr;
    u8* mBufferBSS = nullptr;
    u32 mLengthBSS = 0;
    u8* mBufferBSS_AllocCurr = nullptr;
    u32 mBufferBSS_AllocBytes = 0;
    u32 mBufferBSS_AllocBytesMAX = 0;
    void* mUserData = nullptr; // the owning slot

    // The bump allocator over the buffer's free tail.
    void BSS_Init(u8* start, u32 length);
    // The bump allocator over what follows the valid data (16-aligned).
    void BSS_InitAfterData();
    // Rounded up to 16; null (and a trace) when the request does not fit.
    [[nodiscard]] void* BSS_Alloc(u32 bytes);
};

class iStreamDataFixerManager;

class Stream
{
public:
    using Notification = void (*)(StreamBufferId);
    using BusyCallback = bool (*)();
    using FrameIdCallback = u32 (*)();
    using SleepCallback = void (*)(const StreamBufferId& id, SleepState state);

    static Stream* GetSingleton() { return &s_Stream; }

    void AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    void AppDeInit();
    void Init() { AllocateStreamBufferMemory(); }
    // Allocates the per-buffer arrays (once); false when memory runs out.
    bool SetStreamBufferNum(s32 count);
    void SetStreamBuffer(s32 index, u32 size, BufferType type, void* userData);
    // One block for all main and scatter buffers; false when it cannot be had.
    bool AllocateStreamBufferMemory();

    // Starts loading into the write buffer; false while busy or while the
    // buffer's old contents are not unloaded yet.
    [[nodiscard]] bool Load(const char* path);
    void Process();
    // Starts unloading the buffer: false while its previous unload runs; true
    // when started or when it holds no assets.
    [[nodiscard]] bool PloskUnload(const StreamBufferId& id);
    void DeferredProcessing();
    // Whether an unload may still be under way (the deferred pass has work).
    [[nodiscard]] bool UnloadsMayPend() const { return mUnloadsMayPend; }
    bool PloskUnloadPending() const;
    StreamBufferId FindStreamBufferId(const void* address) const;
    u8* GetWriteBufferAddress() const;
    void Close();
    void ResetStreamBuffers();

    // The disc path of a requested name ("a.str" → "a.rpk"); false when the
    // name is too short for the rule or the result does not fit.
    [[nodiscard]] static bool MakeDiscPath(const char* name, char* out, u32 outSize);

    void SetWriteBufferId(StreamBufferId id)
    {
        mWriteBufferId = id;
        mReadBufferId = id;
    }
    StreamState GetState() const { return mState; }
    // The buffer whose data the stream hands over (the write buffer while loading).
    StreamBufferId GetReadBufferId() const { return mReadBufferId; }
    s32 GetBufferNum() const { return mNumReadBuffers; }
    StreamBuffer* GetBuffer(StreamBufferId id) const;
    UnloadState GetUnloadState(StreamBufferId id) const;

    Notification mProcessStreamLoadedNotifications = nullptr;
    Notification mProcessStreamPreStartUnloadNotifications = nullptr;
    Notification mProcessStreamStartUnloadNotifications = nullptr;
    Notification mProcessStreamFinshUnloadNotifications = nullptr;
    BusyCallback mAudioBankLoadProcessCallback = nullptr;
    BusyCallback mIsSafeToFreeCallback = nullptr;
    // Told when a buffer's objects should sleep or wake (nothing calls it).
    SleepCallback mSleepCallback = nullptr;
    // The render side, installed by start-up: whether the render framework has
    // finished preparing the models it was given (none: always finished), and
    // the scene's frame id, which late-release unloads wait on (none: the id
    // never advances, as when nothing is drawn).
    void SetRenderCallbacks(BusyCallback isModelPrepareComplete, FrameIdCallback sceneFrameId)
    {
        mIsModelPrepareCompleteCallback = isModelPrepareComplete;
        mSceneFrameIdCallback = sceneFrameId;
    }
    [[nodiscard]] bool IsModelPrepareComplete() const
    {
        return mIsModelPrepareCompleteCallback == nullptr || mIsModelPrepareCompleteCallback();
    }
    // The optional data-fixer stage; none in this program, and the loader does
    // not call it.
    iStreamDataFixerManager* mDataFixer = nullptr;

private:
    Stream() = default;
    static Stream s_Stream;
    BusyCallback mIsModelPrepareCompleteCallback = nullptr;
    FrameIdCallback mSceneFrameIdCallback = nullptr;
    [[nodiscard]] u32 SceneFrameId() const { return mSceneFrameIdCallback ? mSceneFrameIdCallback() : 0; }

    bool StepOnce(); // true when the state completed and another step may run
    void ReleaseBuffers();
    void BeginDecompress(StreamBuffer& buffer);
    // The stream does not fit its buffer: one host line with both sizes.
    void ReportOverBudget(u32 size, u32 budget) const;
    void BeginParse(StreamBuffer& buffer);
    void UnloadAssets(StreamBuffer& buffer, s32 phase);

    char mPath[256] = {};
    StreamState mState = STREAMSTATE_NULL;
    void* mHandle = nullptr;
    StreamBufferId mWriteBufferId;
    s32 mFileOffset = 0;
    StreamBufferId mReadBufferId;
    s32 mReadOffset = 0;
    s32 mSize = 0;
    u8* mStreamBufferMemory = nullptr;
    u32 mStreamBufferMemorySize = 0;
    StreamBuffer* mBuffer = nullptr;
    UnloadState* mUnLoadState = nullptr;
    // False once a deferred pass found every unload state NULL; only an unload
    // that begins sets one again, so until then the pass has nothing to visit.
    bool mUnloadsMayPend = true;
    u32* mDeferrStartSceneID = nullptr;
    SleepState* mSleepState = nullptr;
    s32 mStreamLocked = -1;
    s32 mNumReadBuffers = 0;
    s32 mNumStreamTypes = 0;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    s32 mQueuedLoadTimeOut = 16;
};

} // namespace VOQ
