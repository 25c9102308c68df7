/*
 * Moves chunks from the streamer callbacks to the chosen codec and returns that codec's frames.
 * With neither a codec nor a held chunk, GetFrame calls the data callback, and that same call can
 * return a frame only if ChooseCodec runs inside the callback. SysAlloc yields null until the
 * function pointers in qvlt_sys are set.
 */
#include "movies/MovieDecoder.h"

#include "foundation/core/ByteReader.h"

namespace QVLT
{

QVLT_SYSTEM qvlt_sys;

void* SysAlloc(const char* name, u32 size, u32 alignment)
{
    if (qvlt_sys.AllocMemFunc == nullptr)
        return nullptr;
    return qvlt_sys.AllocMemFunc(name, size, alignment, 0, qvlt_sys.m_DefaultMemDir);
}

void SysFree(void* block)
{
    if (block != nullptr && qvlt_sys.FreeMemFunc != nullptr)
        qvlt_sys.FreeMemFunc(block);
}

u32 GetChunkType(const CHUNK* chunk)
{
    // A chunk of three bytes also gets the fallback tag, which keeps the four-byte load in bounds.
    if (chunk == nullptr || chunk->m_DataToDecode == nullptr || chunk->m_DataToDecodeSize < 4)
        return kTagMV0K;
    return Bytes::LoadBE32(chunk->m_DataToDecode);
}

DECODER::DECODER(const CODEC_IDATA* idata) : m_IData(idata != nullptr ? *idata : CODEC_IDATA{}) {}

DECODER::~DECODER()
{
    FreeChosenCodec();
}

int DECODER::ChooseCodec(CODEC* codec, CHUNK* chunk)
{
    m_codec = codec;
    m_FirstChunk = chunk;
    // The decoder owns the codec even when Init refuses it; FreeChosenCodec deletes it through
    // SysFree, so it must come from SysNew.
    return codec != nullptr ? codec->Init(this, chunk) : 0;
}

void DECODER::FreeChosenCodec()
{
    SysDelete(m_codec);
    m_codec = nullptr;
}

FRAME* DECODER::GetFrame(unsigned long goal)
{
    if (m_codec == nullptr && m_FirstChunk == nullptr && m_IData.m_GetDataFunc != nullptr)
        m_IData.m_GetDataFunc(this, m_IData.m_Streamer, &m_FirstChunk);
    return m_codec != nullptr ? m_codec->GetFrame(goal) : nullptr;
}

CHUNK* DECODER::GetChunk()
{
    if (m_FirstChunk != nullptr)
    {
        // The held chunk is handed out once, ahead of any new one from the callback.
        CHUNK* first = m_FirstChunk;
        m_FirstChunk = nullptr;
        return first;
    }
    CHUNK* chunk = nullptr;
    if (m_IData.m_GetDataFunc != nullptr)
        m_IData.m_GetDataFunc(this, m_IData.m_Streamer, &chunk);
    return chunk;
}

void DECODER::ReleaseChunk(CHUNK* chunk)
{
    if (m_IData.m_ReleaseDataFunc != nullptr)
        m_IData.m_ReleaseDataFunc(this, m_IData.m_Streamer, chunk);
}

unsigned long DECODER::GetCurrentFrameNumber()
{
    return m_codec != nullptr ? m_codec->GetCurrentFrameNumber() : 0;
}

float DECODER::GetFrameRate()
{
    return m_codec != nullptr ? m_codec->GetFrameRate() : 0.0f;
}

} // namespace QVLT
