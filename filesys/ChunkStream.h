// The chunked stream reader: one or more files or memory blocks made of
// little-endian chunks {u32 type, u32 size including the 8 header bytes} are
// read, one request after the other, into one ring buffer; a filter on the
// chunk type hands each chunk to a tap (or discards it). Consumers take a tap's
// next chunk with STREAM_get, use it in place and give it back with
// STREAM_release; released space is reused.
//
// All state lives in the caller's memory block, which must be console memory
// (heap memory) aligned to 8 bytes. File reads go through the asynchronous file
// system in blocks of a fixed power-of-two size, chained from each block's
// completion on the file-system worker; consumers call get/release on their own
// thread. One recursive mutex per stream guards the stream state.
//
// Handles are ints: the console address of a tap record; STREAM_create answers
// tap 1. An invalid handle (0, or a stream without its signature) does nothing
// and answers 0 (STREAM_release answers non-zero).
//
// Damaged chunks end their request: a size field above 0xFFFFFF, a size below
// the 8 header bytes, and a chunk that can never fit the ring (nothing is held
// by a consumer and there is still no room) all end the request as if its
// terminator had been read.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::Endian
{
// Unsigned little-endian value of 1 to 4 bytes at p; any other width gives 0.
[[nodiscard]] u32 little_get(const void* p, long width);
} // namespace Jx::Endian

// The view of a chunk header that STREAM_get answers (little-endian fields:
// read them with the little-endian accessors).
struct STREAMCHUNKHDR
{
    u32 type;
    u32 size;
};

inline constexpr u32 kStreamSignature = 0x4D525453u;
inline constexpr u32 kStreamWrapChunk = 0xFFFFFFFFu;
inline constexpr u32 kStreamReleasedChunk = 0xFFFFFFFEu;

// Console sizes of the records that share the stream's memory block.
inline constexpr int kStreamHeaderBytes = 396;
inline constexpr int kStreamRequestBytes = 292;
inline constexpr int kStreamFilterBytes = 12;
inline constexpr int kStreamTapBytes = 16;
inline constexpr int kStreamMinRingBytes = 6144;

enum : int
{
    STREAM_STATE_IDLE = 0,
    STREAM_STATE_READING = 1,
    STREAM_STATE_STALLED = 2,
};

// Bytes of ring the records leave in a block of size bytes (may be negative).
[[nodiscard]] int STREAM_ringbytes(int requests, int filters, int taps, int size);
// The read block size for that many ring bytes: a quarter of the ring rounded
// down to a power of two, at least 2048.
[[nodiscard]] int STREAM_blocksize(int ringBytes);

[[nodiscard]] int STREAM_create(int requests, int filters, int taps, void* memory, int size);
void STREAM_destroy(int stream);
// 1 when set, 0 when refused.
int STREAM_setfilter(int stream, int index, int mask, int value, int tap);
void STREAM_setpriority(int stream, int normal, int greedy);
void STREAM_setgreedylevel(int stream, int level);
void STREAM_setgreedystate(int stream, int greedy);
[[nodiscard]] int STREAM_taphandle(int stream, int tap);
// Request id, or 0 when no request record is free (or the name does not fit).
int STREAM_queuefile(int stream, const char* name, int offset, int terminator);
// Memory must be console memory; size 0 means up to and including the first
// chunk of the terminator type (the walk also stops at a damaged chunk and at
// the end of console memory; the request then ends there).
int STREAM_queuemem(int stream, void* data, int size, int terminator);
[[nodiscard]] STREAMCHUNKHDR* STREAM_get(int tap);
int STREAM_release(int tap, STREAMCHUNKHDR* chunk);
[[nodiscard]] int STREAM_gettable(int tap);
[[nodiscard]] int STREAM_state(int stream);
[[nodiscard]] bool STREAM_isendofstream(int tap);
[[nodiscard]] int STREAM_buffersize(int stream);
[[nodiscard]] int STREAM_blocksizeof(int stream);
void STREAM_cancelrequest(int stream, int id);
void STREAM_kill(int stream);
