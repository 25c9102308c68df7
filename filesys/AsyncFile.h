// The whole-file loader: reads a whole file into a buffer it allocates itself,
// in the background, as a chain of file-system operations driven by their
// completion callbacks (open, size, reads of at most LargeReadSliceSize bytes
// at priority 99, close). The caller collects the buffer and its size with
// ASYNCFILE_release, which waits for the chain to end; the buffer then belongs
// to the caller (free it through the file system's allocator).
//
// Requests take their records from a pool. The program never installs one, so
// ASYNCFILE_load answers 0 and ASYNCFILE_release -1; ASYNCFILE_setpool gives
// the loader a pool (tests do).
//
// Threads: the steps run on file-system workers, release on the caller's
// thread; one mutex guards the free queue and the hand-over state.
#pragma once

#include "platform/os/OSTypes.h"

// One request record.
struct REQUESTSTRUCTtag
{
    int mId = 0; // low byte: record index; the rest counts loads
    REQUESTSTRUCTtag* mpNext = nullptr;
    u32 mCleared[2] = {};
    bool mbAbort = false;     // nothing sets it in this program
    void* mpBuffer = nullptr; // kBufferWanted until the file's size is known
    void (*mpDone)(int id) = nullptr;
    int mOp = 0; // the file operation in flight, 0 none
    int mFile = 0;
    int mLoaded = 0;
    int mFlags = 0; // the caller's flags, then the file size
    u8* mpWrite = nullptr;
    int mOffset = 0;
    bool mbReleased = false;
};

// Flags of ASYNCFILE_load.
inline constexpr int ASYNCFILE_ALIGNED = 0x400;   // buffer aligned to AllocAlignBoundary
inline constexpr int ASYNCFILE_HIGH_HEAP = 0x100; // buffer from the high end of the heap

// Starts loading name; the request id, or 0 when no record is free or the open
// could not be issued.
[[nodiscard]] int ASYNCFILE_load(const char* name, int flags);
// Waits for the load to end and hands over its buffer and byte count: 1 (a file
// that could not be opened gives a null buffer and 0); -1 for an unknown id
// (outputs untouched) or an aborted load (null and 0).
int ASYNCFILE_release(int id, void** data, int* size);

// Installs count records (at most 256; 0 for none) as the pool. Only while no
// load is in flight.
void ASYNCFILE_setpool(REQUESTSTRUCTtag* records, int count);
