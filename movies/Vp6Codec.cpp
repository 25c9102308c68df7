/*
 * Decodes VP6 movie chunks into one picture shape that all frame tokens share. Init checks the
 * header; the first GetFrame builds the token pool and starts the decoder, and later calls also
 * drop pictures when playback is behind. A token moves from the free list to the used list and
 * must come back through ReleaseFrame before the pool runs dry. Memory the decoder takes through
 * the hooks comes from myalloc.
 */
#include "movies/Vp6Codec.h"

#include <initializer_list>
#include <span>

#include "filesys/VrelSystem.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/ProgramMalloc.h"

VP6_DECODER_OPS gVp6DecoderOps;
MyAllocator myalloc;

namespace
{

// The largest movie side a header may give.
constexpr u32 kMaxMovieSide = 2048;
// The last field read starts at offset 28 and is two bytes long.
constexpr u32 kHeaderBytes = 30;

} // namespace

namespace Vp6
{

namespace
{
// While null, requests go to KESTRA_malloc. A block must be freed under the setting it was
// allocated with, so this must not change while blocks are outstanding.
Jx::Allocator::IAllocator* gAllocator = nullptr;
} // namespace

void SetAllocator(Jx::Allocator::IAllocator* allocator)
{
    gAllocator = allocator;
}

void* Alloc(u32 size)
{
    if (gAllocator != nullptr)
        return gAllocator->Alloc(size, Jx::TagValuePair());
    return KESTRA_malloc(size);
}

void Free(void* block)
{
    if (gAllocator != nullptr)
        gAllocator->Free(block, 0);
    else
        KESTRA_free(block);
}

} // namespace Vp6

void* duck_malloc(u32 size, u32 /*flags*/)
{
    return Vp6::Alloc(size);
}

void duck_free(void* block)
{
    Vp6::Free(block);
}

namespace
{

void* DuckAlloc(u32 size)
{
    return duck_malloc(size, 0);
}

} // namespace

// Keeps the size in 4 bytes before the block for Free to subtract: a request for 100 asks for 104,
// stores 100 and returns start + 4.
void* MyAllocator::Alloc(u32 size, const Jx::TagValuePair& /*options*/)
{
    mMemUsage += static_cast<s32>(size);
    if (mMemUsage > mHighWater)
        mHighWater = mMemUsage;
    ++mAllocCount;
    if (QVLT::qvlt_sys.AllocMemFunc == nullptr)
        return nullptr;
    u8* block = static_cast<u8*>(QVLT::qvlt_sys.AllocMemFunc("QVLT::MyAllocator::Alloc", size + 4, 0, 4,
                                                             QVLT::qvlt_sys.m_DefaultMemDir));
    if (block == nullptr)
        return nullptr;
    Bytes::StoreBE32(block, size);
    return block + 4;
}

// Ignores the size argument, which Vp6::Free passes as 0, and reads the stored one. The block must
// therefore come from Alloc.
void MyAllocator::Free(void* block, u32 /*size*/)
{
    if (block == nullptr)
        return;
    u8* start = static_cast<u8*>(block) - 4;
    mMemUsage -= static_cast<s32>(Bytes::LoadBE32(start));
    QVLT::SysFree(start);
}

int MyAllocator::Release()
{
    const int count = --mRefcount;
    // quirk: the one allocator is a static object, so reaching 0 only stops
    // counting; there is nothing to delete.
    return count;
}

namespace QVLT
{

bool VP6_CODEC_is_head_chunk_for_codec(u32 tag)
{
    return tag == kTagMVhd;
}

bool VP6_CODEC_is_chunk_for_codec(u32 tag)
{
    return tag == kTagMV0F || tag == kTagMV0K;
}

CODEC* VP6_CODEC_create()
{
    return SysNew<VP6_CODEC_INTERNAL>("QVLT::VP6_CODEC_create::VP6_CODEC_INTERNAL");
}

} // namespace QVLT

VP6_FRAME::VP6_FRAME(int width, int height)
{
    m_FrameType = QVLT::FRAME_VP6;
    // Later frames find the shape there and ignore their own sizes; DecodeChunk sets the sides
    // again.
    if (m_Shp == nullptr)
    {
        VrelShape::CreateStruct params;
        params.Init();
        params.mShapeElements = VrelShape::SHP_SELECT_TEXTURE;
        params.mTextureType = VrelShape::GSH_YV12;
        params.mWidth = u32(width);
        params.mHeight = u32(height);
        params.mTextureSharedData = 1;
        m_Shp = VrelShape::Shape::Create(params, QVLT::qvlt_sys.m_DefaultMemDir);
    }
}

// The first frame destroyed takes the shared shape with it, and the null keeps the others from
// destroying it again. Under m_VideoMemoryLock the shape outlives the frames.
VP6_FRAME::~VP6_FRAME()
{
    if (!QVLT::qvlt_sys.m_VideoMemoryLock && m_Shp != nullptr)
    {
        VrelShape::ShapeElement::Destroy(m_Shp);
        m_Shp = nullptr;
    }
}

VP6_CODEC_INTERNAL::VP6_CODEC_INTERNAL()
{
    // Both hooks go in before InitLibrary, so memory taken through them during start-up already
    // comes from myalloc.
    Vp6::SetAllocator(&myalloc);
    VP6_SetBlockAllocator(&DuckAlloc, &duck_free);
    gVp6DecoderOps.InitLibrary();
}

VP6_CODEC_INTERNAL::~VP6_CODEC_INTERNAL()
{
    // Tokens still in use are deleted too, so no caller may keep one past this point.
    for (RCON::TDLList<VP6_FRAME>* list : {&m_UsedFrames, &m_FreeFrames})
    {
        while (VP6_FRAME* f = list->First())
        {
            f->Remove();
            QVLT::SysDelete(f);
        }
    }
    if (m_Started)
        gVp6DecoderOps.StopDecoder(&m_pPB_INST);
    gVp6DecoderOps.DeInitLibrary();
}

int VP6_CODEC_INTERNAL::Init(QVLT::DECODER* decoder, QVLT::CHUNK* header)
{
    m_CurrentFrameNumber = 0;
    m_Decoder = decoder;
    // A header the codec cannot play is refused, so the movie is not started.
    if (header == nullptr || !ReadHeader(header))
        return 0;
    return QVLT::kCodecAccepted;
}

// Fields are little-endian. For 640 x 480 at 30000 / 1001 the planes are 307,200 and 76,800 bytes
// and the rate about 29.97. A refused header changes no member.
bool VP6_CODEC_INTERNAL::ReadHeader(const QVLT::CHUNK* chunk)
{
    if (chunk->m_DataToDecode == nullptr || chunk->m_DataToDecodeSize < kHeaderBytes)
        return false;
    const std::span<const u8> d(chunk->m_DataToDecode, chunk->m_DataToDecodeSize);
    u16 width = 0;
    u16 height = 0;
    u32 numerator = 0;
    u16 denominator = 0; // quirk: only the low two bytes of the stored word are read
    if (!Bytes::le16(d, 12, width) || !Bytes::le16(d, 14, height) || !Bytes::le32(d, 24, numerator) ||
        !Bytes::le16(d, 28, denominator))
        return false;
    // The render loop waits for each next picture, so a rate under one picture
    // a second (a damaged header) would hold the game that long.
    if (denominator == 0 || numerator < denominator || width == 0 || height == 0 || width > kMaxMovieSide ||
        height > kMaxMovieSide)
        return false;
    m_Width = width;
    m_Height = height;
    m_YPlaneSize = m_Width * m_Height;
    m_UVPlaneSize = m_YPlaneSize >> 2;
    m_FrameRate = static_cast<float>(numerator) / static_cast<float>(denominator);
    return true;
}

// The number rises even when no chunk comes, and it includes skipped and dropped chunks.
QVLT::CHUNK* VP6_CODEC_INTERNAL::GetNextChunk()
{
    ++m_CurrentFrameNumber;
    return m_Decoder != nullptr ? m_Decoder->GetChunk() : nullptr;
}

void VP6_CODEC_INTERNAL::ReleaseChunk(QVLT::CHUNK* chunk)
{
    if (chunk != nullptr && m_Decoder != nullptr)
        m_Decoder->ReleaseChunk(chunk);
}

// The chunk must not be null. Its first 8 bytes are stepped over, so a chunk needs more than 8 to
// leave any data.
int VP6_CODEC_INTERNAL::Decode(const QVLT::CHUNK* chunk)
{
    if (!m_Started || chunk->m_DataToDecode == nullptr || chunk->m_DataToDecodeSize <= 8)
        return -1;
    return gVp6DecoderOps.DecodeFrameToYUV(m_pPB_INST, chunk->m_DataToDecode + 8,
                                           chunk->m_DataToDecodeSize - 8, m_Width, m_Height);
}

QVLT::FRAME* VP6_CODEC_INTERNAL::GetFrame(unsigned long goal)
{
    QVLT::CHUNK* chunk = GetNextChunk();
    if (m_FirstTime != 0)
    {
        if (chunk == nullptr)
            return nullptr;
        // One token above the decoder's limit: a limit of 2 makes three.
        const u32 frames = (m_Decoder != nullptr ? m_Decoder->GetMaxFramesOutstanding() : 2u) + 1u;
        for (u32 i = 0; i < frames; ++i)
            CreateFrame(m_Width, m_Height);
        // Cleared only once a chunk has come, so a call that finds none leaves the set-up to the
        // next.
        m_FirstTime = 0;
        m_Started = gVp6DecoderOps.StartDecoder(&m_pPB_INST, m_Width, m_Height) == 0;
        if (m_Started)
            gVp6DecoderOps.SetPbParam(m_pPB_INST, 0, 0);
        // The chunk that triggers the set-up goes back undecoded; the first picture comes from the
        // one after it.
        ReleaseChunk(chunk);
        chunk = GetNextChunk();
    }
    else
    {
        // Read as signed, the difference is negative when the codec is ahead: goal 5 at number 7
        // gives -2, and nothing is dropped.
        const s32 lag = static_cast<s32>(static_cast<u32>(goal) - m_CurrentFrameNumber);
        if (lag > 16)
        {
            // Far behind, as with goal 30 at number 10, chunks are discarded undecoded up to the
            // next kTagMV0K one, where decoding resumes.
            while (chunk != nullptr && QVLT::GetChunkType(chunk) != QVLT::kTagMV0K)
            {
                ReleaseChunk(chunk);
                chunk = GetNextChunk();
            }
        }
        else if (lag >= 1 && chunk != nullptr &&
                 QVLT::VP6_CODEC_is_chunk_for_codec(QVLT::GetChunkType(chunk)))
        {
            (void)Decode(chunk); // a dropped picture: decoded, never published
            // One picture is dropped per call; goal 12 at number 10 leaves the rest to later
            // calls. Decoding it keeps the decoder's state right for pictures that build on it.
            ReleaseChunk(chunk);
            chunk = GetNextChunk();
        }
    }
    if (chunk == nullptr)
        return nullptr;
    QVLT::FRAME* frame = DecodeChunk(chunk);
    ReleaseChunk(chunk);
    return frame;
}

// A token is returned even when decoding fails; the shape is then left untouched.
QVLT::FRAME* VP6_CODEC_INTERNAL::DecodeChunk(QVLT::CHUNK* chunk)
{
    VP6_FRAME* frame = GetFrameFromList();
    if (Decode(chunk) == 0)
    {
        YUV_BUFFER_CONFIG config{};
        gVp6DecoderOps.GetYUVConfig(m_pPB_INST, &config);
        if (VrelShape::ShapeElement* texture =
                QVLT::FRAME::m_Shp != nullptr ? QVLT::FRAME::m_Shp->GetTexture() : nullptr)
        {
            if (texture->SetData(config.YBufferStart, VP6_BlockBytes(m_Width, m_Height)))
            {
                // The sides change only with accepted data, so that they match the block Convert
                // will measure.
                texture->SetWidth(u32(m_Width));
                texture->SetHeight(u32(m_Height));
            }
        }
    }
    return frame;
}

VP6_FRAME* VP6_CODEC_INTERNAL::GetFrameFromList()
{
    VP6_FRAME* frame = m_FreeFrames.First();
    if (frame == nullptr)
        VREL_abortmessage("VP6_CODEC_INTERNAL::GetFrameFromList() out of frames did you call "
                          "CODEC::ReleaseFrame( FRAME *Frame )\n");
    // A token sits in one list at a time, so it leaves the free list first.
    frame->Remove();
    m_UsedFrames.AddTail(frame);
    frame->m_ReferenceCount = 1;
    return frame;
}

void VP6_CODEC_INTERNAL::ReleaseFrame(QVLT::FRAME* frame)
{
    if (frame == nullptr || frame->m_FrameType != QVLT::FRAME_VP6)
        return;
    VP6_FRAME* f = static_cast<VP6_FRAME*>(frame);
    // A token released twice only moves to the free list's tail again, its count back at 0.
    if (--f->m_ReferenceCount <= 0)
    {
        f->m_ReferenceCount = 0;
        f->Remove();
        m_FreeFrames.AddTail(f);
    }
}

void VP6_CODEC_INTERNAL::CreateFrame(int width, int height)
{
    VP6_FRAME* frame = QVLT::SysNew<VP6_FRAME>("QVLT::VP6_CODEC_INTERNAL::VP6_FRAME", width, height);
    // A failed allocation leaves the pool one token smaller.
    if (frame != nullptr)
        m_FreeFrames.AddHead(frame);
}

int VP6_CODEC_INTERNAL::GetFrameCount() const
{
    int count = 0;
    for (const RCON::DLList* list :
         {static_cast<const RCON::DLList*>(&m_UsedFrames), static_cast<const RCON::DLList*>(&m_FreeFrames)})
    {
        // Each list is a ring through its head node, so the walk ends on returning there.
        for (const RCON::DLNode* n = list->HeadNode.Next; n != &list->HeadNode; n = n->Next)
            ++count;
    }
    return count;
}
