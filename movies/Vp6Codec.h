// The VP6 codec of the movie package: reads the "MVhd" header, drives the
// platform VP6 decoder, keeps a small pool of frame tokens, skips ahead when
// playback falls behind and publishes each decoded picture through the shared
// shape of QVLT::FRAME.
//
// Lag rules per GetFrame(goal), lag = goal - frames taken so far: above 16 the
// codec releases chunks unread up to the next key frame; 1..16 decodes one extra
// picture without publishing it. A picture the decoder refuses is not
// published (the shape keeps the previous one). The header is refused (Init
// answers 0, so no movie plays) when it is shorter than its fields, its frame
// rate is under one picture a second (a zero numerator or denominator among
// them), or its size is empty or beyond the decoder's limits; odd sizes play
// (the decoder lays them out evenly).
#pragma once

#include "foundation/memory/Allocator.h"
#include "movies/MovieDecoder.h"
#include "platform/vp6/VP6.h"

namespace RCON
{

struct DLNode
{
    DLNode* Next = this;
    DLNode* Prev = this;

    void AddAfter(DLNode* node)
    {
        Prev = node;
        Next = node->Next;
        node->Next->Prev = this;
        node->Next = this;
    }
    void AddBefore(DLNode* node) { AddAfter(node->Prev); }
    void Remove()
    {
        Prev->Next = Next;
        Next->Prev = Prev;
        Next = Prev = this;
    }
};

struct DLList
{
    DLNode HeadNode;
    [[nodiscard]] bool IsEmpty() const { return HeadNode.Next == &HeadNode; }
};

template <typename T> struct TDLList : DLList
{
    [[nodiscard]] T* First() { return IsEmpty() ? nullptr : static_cast<T*>(HeadNode.Next); }
    void AddTail(T* node) { node->AddBefore(&HeadNode); }
    void AddHead(T* node) { node->AddAfter(&HeadNode); }
};

} // namespace RCON

// The calls the codec makes on the VP6 decoder; the platform's by default.
// Tests install a decoder of their own.
struct VP6_DECODER_OPS
{
    void (*InitLibrary)() = &VP6_VPInitLibrary;
    void (*DeInitLibrary)() = &VP6_VPDeInitLibrary;
    int (*StartDecoder)(VP6_INSTANCE** instance, int width, int height) = &VP6_StartDecoder;
    void (*StopDecoder)(VP6_INSTANCE** instance) = &VP6_StopDecoder;
    void (*SetPbParam)(VP6_INSTANCE* instance, int parameter, int value) = &VP6_SetPbParam;
    int (*DecodeFrameToYUV)(VP6_INSTANCE* instance, const void* data, u32 size, int width,
                            int height) = &VP6_DecodeFrameToYUV;
    void (*GetYUVConfig)(VP6_INSTANCE* instance, YUV_BUFFER_CONFIG* config) = &VP6_GetYUVConfig;
};

extern VP6_DECODER_OPS gVp6DecoderOps;

namespace QVLT
{

[[nodiscard]] bool VP6_CODEC_is_head_chunk_for_codec(u32 tag);
[[nodiscard]] bool VP6_CODEC_is_chunk_for_codec(u32 tag);
[[nodiscard]] CODEC* VP6_CODEC_create();

} // namespace QVLT

struct VP6_FRAME : QVLT::FRAME, RCON::DLNode
{
    VP6_FRAME(int width, int height);
    ~VP6_FRAME();
    VP6_FRAME(const VP6_FRAME&) = delete;
    VP6_FRAME& operator=(const VP6_FRAME&) = delete;

    s32 m_ReferenceCount = 0;
};

class VP6_CODEC_INTERNAL final : public QVLT::CODEC
{
public:
    VP6_CODEC_INTERNAL();
    ~VP6_CODEC_INTERNAL() override;
    VP6_CODEC_INTERNAL(const VP6_CODEC_INTERNAL&) = delete;
    VP6_CODEC_INTERNAL& operator=(const VP6_CODEC_INTERNAL&) = delete;

    int Init(QVLT::DECODER* decoder, QVLT::CHUNK* header) override;
    QVLT::FRAME* GetFrame(unsigned long goal) override;
    unsigned long GetCurrentFrameNumber() override { return m_CurrentFrameNumber; }
    float GetFrameRate() override { return m_FrameRate; }
    void ReleaseFrame(QVLT::FRAME* frame) override;

    [[nodiscard]] int GetFrameCount() const; // tokens in both lists

private:
    QVLT::CHUNK* GetNextChunk();
    void ReleaseChunk(QVLT::CHUNK* chunk);
    QVLT::FRAME* DecodeChunk(QVLT::CHUNK* chunk);
    VP6_FRAME* GetFrameFromList();
    void CreateFrame(int width, int height);
    bool ReadHeader(const QVLT::CHUNK* chunk);
    int Decode(const QVLT::CHUNK* chunk);

    VP6_INSTANCE* m_pPB_INST = nullptr;
    s32 m_Width = 0;
    s32 m_Height = 0;
    s32 m_YPlaneSize = 0;
    s32 m_UVPlaneSize = 0;
    float m_FrameRate = 0.0f;
    s32 m_FirstTime = 1;
    u32 m_CurrentFrameNumber = 0;
    RCON::TDLList<VP6_FRAME> m_UsedFrames;
    RCON::TDLList<VP6_FRAME> m_FreeFrames;
    QVLT::DECODER* m_Decoder = nullptr;
    bool m_Started = false;
};

// The VP6 decoder's allocator: keeps statistics and takes its memory through
// qvlt_sys with a 4-byte size prefix.
class MyAllocator final : public Jx::Allocator::IAllocator
{
public:
    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override { return ++mRefcount; }
    int Release() override;

    s32 mRefcount = 1;
    s32 mHighWater = 0;
    s32 mMemUsage = 0;
    s32 mAllocCount = 0;
};

extern MyAllocator myalloc;

namespace Vp6
{
void SetAllocator(Jx::Allocator::IAllocator* allocator);
[[nodiscard]] void* Alloc(u32 size);
void Free(void* block);
} // namespace Vp6

[[nodiscard]] void* duck_malloc(u32 size, u32 flags);
void duck_free(void* block);
