// The movie package's decoder: the player hands it chunks through two
// callbacks; the first header chunk picks the codec, which decodes frames and
// publishes each picture through one shared in-memory shape. The package's
// system record supplies every allocation.
//
// Main thread only. Frames are tokens (they own no pixels): the picture of the
// most recent decode is the one the shared shape points at.
#pragma once

#include <new>

#include "movies/Shape.h"
#include "platform/os/OSTypes.h"

namespace QVLT
{

// Tags compared as big-endian words of the four file bytes.
inline constexpr u32 kTagMVhd = 0x4D566864u;
inline constexpr u32 kTagMV0K = 0x4D56304Bu;
inline constexpr u32 kTagMV0F = 0x4D563046u;

// One chunk handed to the decoder.
struct CHUNK
{
    void* m_UserChunkData = nullptr;    // the chunk as the stream returned it
    const u8* m_DataToDecode = nullptr; // the whole chunk, header included
    u32 m_DataToDecodeSize = 0;         // the chunk size, header included
};

struct STREAMER
{
    void* m_Streamer = nullptr;
};

class DECODER;

using GETDATAFUNC = void (*)(DECODER* decoder, STREAMER* streamer, CHUNK** chunk);
using RELEASEDATAFUNC = void (*)(DECODER* decoder, STREAMER* streamer, CHUNK* chunk);

struct CODEC_IDATA
{
    STREAMER* m_Streamer = nullptr;
    GETDATAFUNC m_GetDataFunc = nullptr;
    RELEASEDATAFUNC m_ReleaseDataFunc = nullptr;
    u32 m_MaxFramesOutstanding = 2;
};

enum FRAME_TYPE_ENUM : int
{
    FRAME_TYPE_0 = 0,
    FRAME_TYPE_1 = 1,
    FRAME_TYPE_2 = 2,
    FRAME_VP6 = 3,
    FRAME_TYPE_4 = 4,
};

struct FRAME
{
    FRAME_TYPE_ENUM m_FrameType = FRAME_TYPE_0;
    // The one shape that carries the current decoded picture of every frame.
    static inline VrelShape::Shape* m_Shp = nullptr;
};

class CODEC
{
public:
    virtual ~CODEC() = default;
    // 2 means accepted.
    virtual int Init(DECODER* decoder, CHUNK* header) = 0;
    virtual FRAME* GetFrame(unsigned long goal) = 0;
    virtual unsigned long GetCurrentFrameNumber() = 0;
    virtual float GetFrameRate() = 0;
    virtual void ReleaseFrame(FRAME* frame) = 0;
};

inline constexpr int kCodecAccepted = 2;

class DECODER
{
public:
    explicit DECODER(const CODEC_IDATA* idata);
    virtual ~DECODER();
    DECODER(const DECODER&) = delete;
    DECODER& operator=(const DECODER&) = delete;

    int ChooseCodec(CODEC* codec, CHUNK* chunk);
    void FreeChosenCodec();
    FRAME* GetFrame(unsigned long goal);
    CHUNK* GetChunk();
    void ReleaseChunk(CHUNK* chunk);
    unsigned long GetCurrentFrameNumber();
    float GetFrameRate();
    CODEC* GetCodec() const { return m_codec; }
    u32 GetMaxFramesOutstanding() const { return m_IData.m_MaxFramesOutstanding; }

private:
    CHUNK* m_FirstChunk = nullptr;
    CODEC_IDATA m_IData;
    CODEC* m_codec = nullptr;
};

// The package's system record: allocation functions (installed by the movie
// controller before any movie plays), the memory direction of every allocation
// and the video-memory lock (always false).
class QVLT_SYSTEM
{
public:
    virtual ~QVLT_SYSTEM() = default;
    void* (*AllocMemFunc)(const char* name, u32 size, u32 alignment, s32 arg0, s32 arg1) = nullptr;
    void (*FreeMemFunc)(void* block) = nullptr;
    s32 m_DefaultMemDir = 0;
    bool m_VideoMemoryLock = false;
};

extern QVLT_SYSTEM qvlt_sys;

// Allocation through qvlt_sys; null when the functions are not installed.
[[nodiscard]] void* SysAlloc(const char* name, u32 size, u32 alignment);
void SysFree(void* block);

// Constructs T in memory from qvlt_sys (null when that fails).
template <typename T, typename... Args> T* SysNew(const char* name, Args&&... args)
{
    void* memory = SysAlloc(name, sizeof(T), alignof(T) > 8 ? alignof(T) : 8);
    return memory != nullptr ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}

template <typename T> void SysDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    SysFree(object);
}

// The first four bytes of a chunk as a big-endian word; "MV0K" without a chunk.
[[nodiscard]] u32 GetChunkType(const CHUNK* chunk);

} // namespace QVLT
