/*
 * Loads one packed bundle at a time into one of several fixed buffers and later unloads its assets
 * in stages. Process drives the load through StepOnce: open, size, read, decompress, parse, close
 * and model preparation. mState belongs to the load in hand, while each buffer has its own lock,
 * parse and unload states, so PloskUnload and DeferredProcessing work apart from it.
 * SetStreamBufferNum, SetStreamBuffer and AllocateStreamBufferMemory must run in that order before
 * Load. Packed bytes are read to the buffer's end and unpacked to its start; what then lies free
 * behind the data feeds the bump allocator.
 */
#include "streaming/Stream.h"

#include <cstring>
#include <new>

#include "filesys/Voq.h"
#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "streaming/PlatformResource.h"
#include "streaming/PloskStreamReader.h"
#include "streaming/ResourceDePacker.h"

namespace VOQ
{
namespace
{
// Counts refused Load calls, not time: once set to 16, the sixteenth refusal writes the trace line
// and starts the count again.
constexpr s32 kLoadTimeOut = 16;
// Output budget of one Process call, 262,144 bytes, so a bundle of 1,000,000 bytes is spread over
// about four calls.
constexpr u32 kDecompressStep = 0x40000;
constexpr unsigned kParseMilliseconds = 3;

void* AllocFrom(Jx::Allocator::ITaggedAllocator* allocator, u32 size, const char* name, u32 align)
{
    return allocator->Alloc(size, name, 0, align, 0);
}
} // namespace

// ---- the bump allocator -------------------------------------------------------------

void StreamBuffer::BSS_Init(u8* start, u32 length)
{
    // Starting over forgets every earlier block and the recorded peak; blocks are not freed one by
    // one.
    mBufferBSS = start;
    mLengthBSS = length;
    mBufferBSS_AllocCurr = start;
    mBufferBSS_AllocBytes = 0;
    mBufferBSS_AllocBytesMAX = 0;
}

void* StreamBuffer::BSS_Alloc(u32 bytes)
{
    // Sizes go up to the next multiple of 16: 1 becomes 16, 16 stays and 17 becomes 32. A request
    // for 0 bytes returns the current position without advancing, so the next block gets the same
    // address.
    const u32 rounded = (bytes + 15u) & ~15u;
    // The first test catches wrap-around: 0xFFFFFFF5 plus 15 wraps and rounds to 0, which is below
    // the request. The subtraction cannot go below zero, because no block larger than the rest is
    // ever granted.
    if (rounded < bytes || rounded > mLengthBSS - mBufferBSS_AllocBytes)
    {
        Trace::Line(Trace::kStreams, "stream buffer %d: %u bytes do not fit in its free tail (%u left)",
                    mId.mStreamIndex, bytes, mLengthBSS - mBufferBSS_AllocBytes);
        return nullptr;
    }
    void* block = mBufferBSS_AllocCurr;
    mBufferBSS_AllocCurr += rounded;
    mBufferBSS_AllocBytes += rounded;
    if (mBufferBSS_AllocBytes > mBufferBSS_AllocBytesMAX)
    {
        mBufferBSS_AllocBytesMAX = mBufferBSS_AllocBytes;
    }
    return block;
}

// ---- set-up ------------------------------------------------------------------------------

constinit Stream Stream::s_Stream;

// Clears the notification callbacks, so they have to be registered after this call. A null
// allocator is accepted; SetStreamBufferNum then falls back on the global one.
void Stream::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    mProcessStreamLoadedNotifications = nullptr;
    mProcessStreamPreStartUnloadNotifications = nullptr;
    mProcessStreamStartUnloadNotifications = nullptr;
    mProcessStreamFinshUnloadNotifications = nullptr;
}

void Stream::AppDeInit()
{
    // SetStreamBufferNum picks an allocator before it allocates anything, so without one there is
    // nothing to free.
    if (mpAllocator == nullptr)
    {
        return;
    }
    if (mStreamBufferMemory)
    {
        mpAllocator->Free(mStreamBufferMemory, mStreamBufferMemorySize);
    }
    if (mBuffer)
    {
        mpAllocator->Free(mBuffer, sizeof(StreamBuffer) * static_cast<u32>(mNumReadBuffers));
    }
    if (mUnLoadState)
    {
        mpAllocator->Free(mUnLoadState, sizeof(UnloadState) * static_cast<u32>(mNumReadBuffers));
    }
    if (mSleepState)
    {
        mpAllocator->Free(mSleepState, sizeof(SleepState) * static_cast<u32>(mNumReadBuffers));
    }
    if (mDeferrStartSceneID)
    {
        mpAllocator->Free(mDeferrStartSceneID, sizeof(u32) * static_cast<u32>(mNumReadBuffers));
    }
    mStreamBufferMemory = nullptr;
    mStreamBufferMemorySize = 0;
    mBuffer = nullptr;
    mUnLoadState = nullptr;
    mSleepState = nullptr;
    mDeferrStartSceneID = nullptr;
    // Reset only after the frees above, which compute their sizes from this count.
    mNumReadBuffers = 0;
    mState = STREAMSTATE_NULL;
    mHandle = nullptr;
}

bool Stream::SetStreamBufferNum(s32 count)
{
    if (mpAllocator == nullptr)
    {
        mpAllocator = &KESTRA::GlobalAllocator::GetSingleton();
    }
    // The number of buffers is fixed once set; AppDeInit has to run before another can be chosen.
    if (mBuffer != nullptr || count <= 0)
    {
        return false;
    }
    const u32 n = static_cast<u32>(count);
    void* buffers = AllocFrom(mpAllocator, sizeof(StreamBuffer) * n, "StreamBuffers", 8);
    void* unload = AllocFrom(mpAllocator, sizeof(UnloadState) * n, "StreamUnloadStates", 8);
    void* sleep = AllocFrom(mpAllocator, sizeof(SleepState) * n, "StreamSleepStates", 8);
    void* scene = AllocFrom(mpAllocator, sizeof(u32) * n, "StreamUnloadScenes", 8);
    if (!buffers || !unload || !sleep || !scene)
    {
        return false;
    }
    mBuffer = static_cast<StreamBuffer*>(buffers);
    // The allocator returns raw memory, so each buffer is constructed in place before its fields
    // are used.
    for (u32 i = 0; i < n; ++i)
    {
        new (&mBuffer[i]) StreamBuffer();
    }
    mUnLoadState = static_cast<UnloadState*>(unload);
    mSleepState = static_cast<SleepState*>(sleep);
    mDeferrStartSceneID = static_cast<u32*>(scene);
    std::memset(static_cast<void*>(mUnLoadState), 0, sizeof(UnloadState) * n);
    std::memset(static_cast<void*>(mSleepState), 0, sizeof(SleepState) * n);
    std::memset(mDeferrStartSceneID, 0, sizeof(u32) * n);
    mNumReadBuffers = count;
    return true;
}

// Records size and type but gives no memory, so it has to be called for each buffer before
// AllocateStreamBufferMemory adds up the sizes. An index out of range is ignored.
void Stream::SetStreamBuffer(s32 index, u32 size, BufferType type, void* userData)
{
    if (mBuffer == nullptr || index < 0 || index >= mNumReadBuffers)
    {
        return;
    }
    StreamBuffer& b = mBuffer[index];
    b.mId.mStreamIndex = index;
    b.mType = type;
    b.mAllocLength = size;
    b.mUserData = userData;
    b.mState = BUFFERSTATE_UNLOCKED;
}

bool Stream::AllocateStreamBufferMemory()
{
    if (mBuffer == nullptr || mStreamBufferMemory != nullptr)
    {
        return false;
    }
    // Summed in 64 bits so that the limit check works: two buffers of 0x80000000 bytes would add
    // up to 0 in 32 bits, but here give 0x100000000 and are refused.
    u64 total = 0;
    for (s32 i = 0; i < mNumReadBuffers; ++i)
    {
        // Buffers of other types get no memory here, and a Load into one of them completes empty.
        if (mBuffer[i].mType == BUFFERTYPE_MAIN || mBuffer[i].mType == BUFFERTYPE_SCATTER)
        {
            total += mBuffer[i].mAllocLength;
        }
    }
    if (total == 0 || total > 0xFFFFFFFFull)
    {
        return false;
    }
    mStreamBufferMemory =
        static_cast<u8*>(AllocFrom(mpAllocator, static_cast<u32>(total), "VOQ::Stream::Buffer", 128));
    if (mStreamBufferMemory == nullptr)
    {
        OSReport("streams: the %llu bytes of stream buffers could not be had\n",
                 static_cast<unsigned long long>(total));
        return false;
    }
    mStreamBufferMemorySize = static_cast<u32>(total);
    // The buffers lie end to end with no padding. The block starts on a 128-byte boundary, and a
    // later buffer does so only if the sizes before it add up to a multiple of 128.
    u8* next = mStreamBufferMemory;
    for (s32 i = 0; i < mNumReadBuffers; ++i)
    {
        if (mBuffer[i].mType == BUFFERTYPE_MAIN || mBuffer[i].mType == BUFFERTYPE_SCATTER)
        {
            mBuffer[i].mBuffer = next;
            next += mBuffer[i].mAllocLength;
        }
    }
    return true;
}

// The range check for the whole class: a bad id or a missing buffer array gives null, which
// callers test before they index the parallel arrays.
StreamBuffer* Stream::GetBuffer(StreamBufferId id) const
{
    if (mBuffer == nullptr || id.mStreamIndex < 0 || id.mStreamIndex >= mNumReadBuffers)
    {
        return nullptr;
    }
    return &mBuffer[id.mStreamIndex];
}

UnloadState Stream::GetUnloadState(StreamBufferId id) const
{
    return GetBuffer(id) ? mUnLoadState[id.mStreamIndex] : UNLOADSTATE_NULL;
}

StreamBufferId Stream::FindStreamBufferId(const void* address) const
{
    StreamBufferId found;
    const u8* p = static_cast<const u8*>(address);
    for (s32 i = 0; i < mNumReadBuffers; ++i)
    {
        const StreamBuffer& b = mBuffer[i];
        // The end is exclusive: an address just past one buffer belongs to the next one in the
        // block, not to both.
        if (b.mBuffer != nullptr && p >= b.mBuffer && p < b.mBuffer + b.mAllocLength)
        {
            found.mStreamIndex = i;
            break;
        }
    }
    return found;
}

u8* Stream::GetWriteBufferAddress() const
{
    const StreamBuffer* b = GetBuffer(mWriteBufferId);
    return b ? b->mBuffer : nullptr;
}

// Forgets the contents without running the unloader or any callback. Sizes, memory and the load
// state stay as they are.
void Stream::ResetStreamBuffers()
{
    for (s32 i = 0; i < mNumReadBuffers; ++i)
    {
        mBuffer[i].mState = BUFFERSTATE_UNLOCKED;
        mBuffer[i].mParseState = PARSESTATE_FREE;
        mBuffer[i].mLength = 0;
        mUnLoadState[i] = UNLOADSTATE_NULL;
    }
}

// ---- loading -------------------------------------------------------------------------------

bool Stream::MakeDiscPath(const char* name, char* out, u32 outSize)
{
    const size_t length = name ? std::strlen(name) : 0;
    // The terminator needs room too: a name of 4 characters takes 5 bytes.
    if (length + 1 > outSize)
    {
        return false;
    }
    std::memcpy(out, name, length + 1);
    // A name too short for the rule would be changed before its start.
    if (length >= 3 && out[length - 3] == 's')
    {
        // A name whose third character from the end is 's' has its last three replaced:
        // "world.str" becomes "world.rpk".
        std::memcpy(out + length - 3, "rpk", 3);
        return true;
    }
    if (length >= 7)
    {
        // Otherwise three characters are replaced seven from the end and the last four are kept:
        // "level.strabcd" becomes "level.rpkabcd".
        std::memcpy(out + length - 7, "rpk", 3);
        return true;
    }
    return false;
}

// False means not now, and the caller may try again; true means the request is settled, even when
// nothing could be opened. mQueuedLoadTimeOut only paces the trace line and does not end the
// waiting.
bool Stream::Load(const char* path)
{
    if (mState != STREAMSTATE_NULL)
    {
        return false;
    }
    StreamBuffer* buffer = GetBuffer(mWriteBufferId);
    if (buffer == nullptr)
    {
        return false;
    }
    // The buffer holds assets in use or is being written. After an unload, DeferredProcessing
    // unlocks it in its last stage, and a repeated Load then gets through.
    if (buffer->mState == BUFFERSTATE_INUSE_LOCKED || buffer->mState == BUFFERSTATE_WRITE_LOCKED)
    {
        if (--mQueuedLoadTimeOut <= 0)
        {
            Trace::Line(Trace::kStreams, "Attempt to load %s into slot %d before unload has completed", path,
                        mWriteBufferId.mStreamIndex);
            mQueuedLoadTimeOut = kLoadTimeOut;
        }
        return false;
    }
    mQueuedLoadTimeOut = kLoadTimeOut;
    if (mHandle != nullptr)
    {
        return true;
    }
    buffer->mState = BUFFERSTATE_WRITE_LOCKED;
    mFileOffset = 0;
    mReadOffset = 0;
    mSize = 0;
    if (!MakeDiscPath(path, mPath, sizeof(mPath)) || buffer->mBuffer == nullptr)
    {
        // No file can be opened under that name: the load completes empty.
        OSReport("streams: cannot open \"%s\" (no disc name or no buffer memory)\n",
                 OSHostShownValue(path).text);
        // mState is still STREAMSTATE_NULL, so Process has nothing to run and the loaded callback
        // is not called for this request.
        ReleaseBuffers();
        return true;
    }
    VOQ_open(mPath);
    mState = STREAMSTATE_OPENING;
    return true;
}

// Ends a failed load by unlocking the buffer and setting its length to 0. mState is left to the
// caller, because some failures end at once and others still have a file to close.
void Stream::ReleaseBuffers()
{
    if (StreamBuffer* w = GetBuffer(mWriteBufferId))
    {
        w->mState = BUFFERSTATE_UNLOCKED;
        w->mLength = 0;
    }
    if (StreamBuffer* r = GetBuffer(mReadBufferId))
    {
        r->mState = BUFFERSTATE_UNLOCKED;
        r->mLength = 0;
    }
    mReadBufferId = mWriteBufferId;
    mReadOffset = 0;
}

void Stream::ReportOverBudget(u32 size, u32 budget) const
{
    // One line either way: in the stream trace when it is on, else on the host.
    if (Trace::Enabled(Trace::kStreams))
    {
        Trace::Line(Trace::kStreams,
                    "SLOT BUDGET buffer memory exceeded for %s! Stream cancelled!!\nActual:%u Budget:%u\n",
                    mPath, size, budget);
    }
    else
    {
        OSReport("SLOT BUDGET buffer memory exceeded for %s! Stream cancelled!!\nActual:%u Budget:%u\n",
                 OSHostShownValue(mPath).text, size, budget);
    }
}

void Stream::BeginDecompress(StreamBuffer& buffer)
{
    // At this point mLength is the packed size and mReadOffset is where the read put the bytes.
    // The header is checked for length, then for kind, then for the unpacked size, since each
    // check relies on the one before.
    const u8* packed = buffer.mBuffer + mReadOffset;
    u32 unpacked = 0;
    if (!ResourceDePacker::GetDecompressedSize(packed, buffer.mLength, unpacked))
    {
        OSReport("streams: \"%s\" is damaged (too short for its header); nothing loaded\n",
                 OSHostShownValue(mPath).text);
        ReleaseBuffers();
        mState = STREAMSTATE_CLOSING;
        return;
    }
    if (!ResourceDePacker::HasBundleHeader(packed, buffer.mLength))
    {
        // Not a bundle at all: its size field means nothing, so no budget line.
        OSReport("streams: \"%s\" is damaged (it does not start with a packed bundle's header); nothing "
                 "loaded\n",
                 OSHostShownValue(mPath).text);
        ReleaseBuffers();
        mState = STREAMSTATE_CLOSING;
        return;
    }
    // The whole buffer is the limit, not the part before the packed bytes, because the output may
    // grow over input that has already been consumed.
    if (unpacked > buffer.mAllocLength)
    {
        ReportOverBudget(unpacked, buffer.mAllocLength);
        ReleaseBuffers();
        mState = STREAMSTATE_CLOSING;
        return;
    }
    gResourceDePacker.SetUp(packed, buffer.mLength, buffer.mBuffer, buffer.mAllocLength);
    // Must follow SetUp, which needs the packed length. From here on mLength is the unpacked size
    // that the parser, the unloader and the free tail work with.
    buffer.mLength = unpacked;
    mState = STREAMSTATE_DECOMPRESSING;
}

void StreamBuffer::BSS_InitAfterData()
{
    // The tail starts at the next multiple of 16 after the data: 100 bytes in a buffer of 256 give
    // a start of 112 and a tail of 144. If rounding passes the buffer's end, the tail is empty and
    // BSS_Alloc refuses any request above 0 bytes.
    const u32 used = (mLength + 15u) & ~15u;
    BSS_Init(mBuffer + (used < mAllocLength ? used : mAllocLength),
             used < mAllocLength ? mAllocLength - used : 0);
}

void Stream::BeginParse(StreamBuffer& buffer)
{
    // Relies on mLength being the unpacked size already; with the packed size the tail could begin
    // inside the data.
    buffer.BSS_InitAfterData();
    if (!reader.ParseData(buffer.mBuffer, static_cast<int>(buffer.mLength), true))
    {
        OSReport("streams: \"%s\" is damaged (its chunks do not parse); nothing loaded\n",
                 OSHostShownValue(mPath).text);
        ReleaseBuffers();
        mState = STREAMSTATE_CLOSING;
        return;
    }
    // Chunks of no known kind are skipped by their size; a bundle they leave
    // without a single asset has lost its stream or group tags.
    if (const u32 unknown = reader.UnknownChunks(); unknown != 0)
    {
        // Neither outcome stops the load: both lines only report, and the state moves on to
        // parsing.
        if (reader.mAssetList.assetCount == 0)
        {
            OSReport("streams: \"%s\" is damaged (its chunks are of no known kind); nothing loaded\n",
                     OSHostShownValue(mPath).text);
        }
        else
        {
            OSReport("streams: \"%s\" holds %u chunk%s of no known kind; skipped\n",
                     OSHostShownValue(mPath).text, unknown, unknown == 1 ? "" : "s");
        }
    }
    mState = STREAMSTATE_PARSING;
}

// Makes at most one state change. True means the next state can be tried at once; false means
// waiting for an operation, a budget or a callback, and the state is kept for the next Process
// call.
bool Stream::StepOnce()
{
    StreamBuffer* buffer = GetBuffer(mWriteBufferId);
    switch (mState)
    {
    case STREAMSTATE_OPENING:
    {
        const int status = VOQ_getstatus();
        // The file layer's status is 1 when done, 0 while pending and negative after a failure.
        if (status == 1)
        {
            mHandle = VOQ_gethandle();
            // Only starts the query; STREAMSTATE_SIZE collects its result.
            VOQ_startfilesizeop(mHandle);
            mState = STREAMSTATE_SIZE;
            return true;
        }
        if (status < 0)
        {
            (void)VOQ_gethandle(); // completing it hands the failed open back
            OSReport("streams: \"%s\" could not be opened; the slot holds nothing\n",
                     OSHostShownValue(mPath).text);
            ReleaseBuffers();
            mHandle = nullptr;
            // Nothing was opened, so there is nothing to close, and the load ends here without the
            // loaded callback. Failures in later states go through STREAMSTATE_CLOSING and do
            // reach it, with an empty buffer.
            mState = STREAMSTATE_NULL;
            return true;
        }
        return false;
    }
    case STREAMSTATE_SIZE:
    {
        const int status = VOQ_getstatus();
        if (status == 0)
        {
            return false;
        }
        // Completing the operation hands it back however it ended.
        const int size = VOQ_getsize();
        mSize = status == 1 ? size : 0;
        // A size of 0 or less and one larger than the buffer are both refused here, so later
        // states can count on a positive size that fits.
        if (status != 1 || mSize <= 0 || buffer == nullptr || static_cast<u32>(mSize) > buffer->mAllocLength)
        {
            if (status == 1 && mSize > 0)
            {
                ReportOverBudget(static_cast<u32>(mSize), buffer ? buffer->mAllocLength : 0);
            }
            else
            {
                OSReport("streams: \"%s\" has no size; the slot holds nothing\n",
                         OSHostShownValue(mPath).text);
            }
            // Starts the close but keeps mHandle, which tells STREAMSTATE_CLOSING that there is a
            // close to wait for. The buffer is unlocked before that, but a new Load is held off
            // because mState is not yet null.
            VOQ_close(mHandle);
            ReleaseBuffers();
            mState = STREAMSTATE_CLOSING;
            return true;
        }
        mFileOffset = 0;
        mReadOffset = 0;
        mState = STREAMSTATE_OPEN;
        return true;
    }
    case STREAMSTATE_OPEN:
    {
        if (buffer == nullptr || buffer->mState != BUFFERSTATE_WRITE_LOCKED)
        {
            return false;
        }
        // Places the file as near the buffer's end as a 128-byte step allows, leaving room for the
        // output to grow from the start. In a buffer of 65,536 bytes a file of 1,000 goes to
        // 64,512, not 64,536, with 24 bytes left behind it. Rounding down keeps the read inside
        // the buffer.
        mReadOffset = static_cast<s32>((buffer->mAllocLength - static_cast<u32>(mSize)) & ~127u);
        VOQ_read(mHandle, 0, buffer->mBuffer + mReadOffset, mSize);
        mState = STREAMSTATE_READING;
        return true;
    }
    case STREAMSTATE_READING:
    {
        const int status = VOQ_getstatus();
        if (status == 0)
        {
            return false;
        }
        const int read = VOQ_getsize(); // completed however it ended
        const int bytes = status == 1 ? read : 0;
        // The bytes are in memory, so the file is closed now and the close can finish while the
        // bundle is unpacked and parsed.
        VOQ_close(mHandle);
        // A failed read counts as 0 bytes, and mSize is above 0, so failures and short reads both
        // end up here.
        if (bytes != mSize)
        {
            // Read errors are handled below this layer; a short read is not parsed.
            OSReport("streams: \"%s\" read %d of %d bytes; nothing loaded\n", OSHostShownValue(mPath).text,
                     bytes, mSize);
            ReleaseBuffers();
            mState = STREAMSTATE_CLOSING;
            return true;
        }
        mFileOffset += bytes;
        buffer->mState = BUFFERSTATE_READ_LOCKED;
        buffer->mLength = static_cast<u32>(bytes);
        BeginDecompress(*buffer);
        return true;
    }
    case STREAMSTATE_DECOMPRESSING:
    {
        if (!gResourceDePacker.Decompress(static_cast<long>(kDecompressStep)))
        {
            return false;
        }
        // A true result from Decompress means it has stopped, not that it succeeded; the error
        // decides which.
        if (gResourceDePacker.GetError() != ResourceDePacker::deNone)
        {
            if (gResourceDePacker.GetError() == ResourceDePacker::deShortOutput)
            {
                OSReport("streams: \"%s\" is damaged (it ends %u bytes short of its %u-byte size); nothing "
                         "loaded\n",
                         OSHostShownValue(mPath).text,
                         gResourceDePacker.DepackLength - gResourceDePacker.GetOutputCount(),
                         gResourceDePacker.DepackLength);
            }
            else
            {
                OSReport("streams: \"%s\" is damaged (%s); nothing loaded\n", OSHostShownValue(mPath).text,
                         ResourceDePacker::ErrorText(gResourceDePacker.GetError()));
            }
            ReleaseBuffers();
            mState = STREAMSTATE_CLOSING;
            return true;
        }
        mState = STREAMSTATE_DECOMPRESSED;
        return true;
    }
    case STREAMSTATE_DECOMPRESSED:
        BeginParse(*buffer);
        return true;
    case STREAMSTATE_PARSING:
    {
        // What the handlers create now belongs to this buffer.
        PlatformResource::SetCurrentContext(static_cast<u32>(mWriteBufferId.mStreamIndex));
        // Works for a limited time and returns false while assets remain, so parsing can take
        // several Process calls. That is why the context is set on each pass and not once.
        if (!reader.ProcessAssets(kParseMilliseconds, true, nullptr))
        {
            return false;
        }
        buffer->mParseState = PARSESTATE_READ;
        // From here on the assets are live: Load refuses the buffer, and PloskUnload accepts it
        // because its parse state is PARSESTATE_READ.
        buffer->mState = BUFFERSTATE_INUSE_LOCKED;
        // While the callback returns true the state stays at parsing, so the next Process call
        // comes through here again and asks once more.
        if (mAudioBankLoadProcessCallback && mAudioBankLoadProcessCallback())
        {
            return false;
        }
        mState = STREAMSTATE_CLOSING;
        return true;
    }
    case STREAMSTATE_CLOSING:
    {
        if (mHandle != nullptr)
        {
            const int status = VOQ_getstatus();
            if (status == 0)
            {
                return false;
            }
            (void)VOQ_closed(); // completed however it ended
        }
        mHandle = nullptr;
        // Failed loads take this way too, so the loaded callback has to cope with a buffer of
        // length 0.
        mState = STREAMSTATE_MODELPREPARE;
        return true;
    }
    case STREAMSTATE_MODELPREPARE:
        PlatformResource::SetCurrentContext(static_cast<u32>(mWriteBufferId.mStreamIndex));
        if (!IsModelPrepareComplete())
        {
            return false;
        }
        if (mProcessStreamLoadedNotifications)
        {
            mProcessStreamLoadedNotifications(mWriteBufferId);
        }
        // Set after the callback, so a Load called from inside it is refused and has to be
        // repeated later.
        mState = STREAMSTATE_NULL;
        return true;
    case STREAMSTATE_CANCELLING:
    {
        const int status = VOQ_getstatus();
        if (status == 0)
        {
            return false;
        }
        (void)VOQ_closed(); // completed however it ended
        Close();
        ReleaseBuffers();
        mState = STREAMSTATE_NULL;
        return true;
    }
    default:
        return false;
    }
}

void Stream::Process()
{
    // Runs through as many states as are ready, so one call may finish several; the first wait
    // ends it until the next call.
    while (mState != STREAMSTATE_NULL && StepOnce())
    {
    }
}

void Stream::Close()
{
    if (mHandle != nullptr)
    {
        VOQ_close(mHandle);
        mHandle = nullptr;
    }
}

// ---- unloading ------------------------------------------------------------------------------

void Stream::UnloadAssets(StreamBuffer& buffer, s32 phase)
{
    // The unloader walks the same chunks the loader parsed. The buffer's bytes and mLength must
    // therefore stay untouched until phase 1 has run.
    PloskStreamUnloader unloader(static_cast<u32>(phase));
    (void)unloader.ParseData(buffer.mBuffer, static_cast<int>(buffer.mLength), false);
}

// True when the unload has begun or there is nothing to unload, false when one is already under
// way for this buffer. The rest of the work is left to DeferredProcessing.
bool Stream::PloskUnload(const StreamBufferId& id)
{
    StreamBuffer* buffer = GetBuffer(id);
    if (buffer == nullptr)
    {
        return true;
    }
    if (mUnLoadState[id.mStreamIndex] != UNLOADSTATE_NULL)
    {
        return false;
    }
    if (buffer->mParseState != PARSESTATE_READ)
    {
        return true;
    }
    if (mProcessStreamPreStartUnloadNotifications)
    {
        mProcessStreamPreStartUnloadNotifications(id);
    }
    // Sits between the two callbacks: the first still finds the assets as loaded, the second runs
    // after phase 0.
    UnloadAssets(*buffer, 0);
    buffer->mParseState = PARSESTATE_HZRD;
    if (mProcessStreamStartUnloadNotifications)
    {
        mProcessStreamStartUnloadNotifications(id);
    }
    mUnLoadState[id.mStreamIndex] = UNLOADSTATE_DEFER;
    mUnloadsMayPend = true;
    // The frame in which the unload began, from which DeferredProcessing measures the delay before
    // phase 1.
    mDeferrStartSceneID[id.mStreamIndex] = SceneFrameId();
    return true;
}

void Stream::DeferredProcessing()
{
    if (!mUnloadsMayPend)
    {
        return;
    }
    // An unload that a notification begins during the pass sets the flag again.
    mUnloadsMayPend = false;
    bool pending = false;
    for (s32 i = 0; i < mNumReadBuffers; ++i)
    {
        StreamBuffer& buffer = mBuffer[i];
        // Each buffer moves at most one stage per call, so the stages fall in separate passes.
        switch (mUnLoadState[i])
        {
        case UNLOADSTATE_DEFER:
            // At least two scene frames must pass. With one call per frame, an unload begun in
            // frame 10 is released in 12, runs phase 1 in 13, moves on in 14 and frees the buffer
            // in 15.
            if (SceneFrameId() - mDeferrStartSceneID[i] > 1)
            {
                mUnLoadState[i] = UNLOADSTATE_EXECUTE;
            }
            break;
        case UNLOADSTATE_EXECUTE:
            UnloadAssets(buffer, 1);
            buffer.mParseState = PARSESTATE_PEND;
            mUnLoadState[i] = UNLOADSTATE_POST;
            break;
        case UNLOADSTATE_POST:
            mUnLoadState[i] = UNLOADSTATE_FREE;
            break;
        case UNLOADSTATE_FREE:
            buffer.mParseState = PARSESTATE_FREE;
            // This is what lets a waiting Load have the buffer.
            buffer.mState = BUFFERSTATE_UNLOCKED;
            buffer.mLength = 0;
            // Written before the callback, which therefore finds the unload complete and the
            // buffer free.
            mUnLoadState[i] = UNLOADSTATE_NULL;
            if (mProcessStreamFinshUnloadNotifications)
            {
                mProcessStreamFinshUnloadNotifications(buffer.mId);
            }
            break;
        default:
            break;
        }
        pending = pending || mUnLoadState[i] != UNLOADSTATE_NULL;
    }
    // Combined with the flag's present value, not assigned over it, so an unload begun by a
    // callback for a buffer already visited is not lost.
    mUnloadsMayPend = mUnloadsMayPend || pending;
}

bool Stream::PloskUnloadPending() const
{
    for (s32 i = 0; i < mNumReadBuffers; ++i)
    {
        // Reads the states themselves, because mUnloadsMayPend is false during a pass even while
        // unloads are still running.
        if (mUnLoadState[i] != UNLOADSTATE_NULL)
        {
            return true;
        }
    }
    return false;
}

} // namespace VOQ
