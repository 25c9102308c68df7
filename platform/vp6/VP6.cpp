/*
 * Turns compressed VP6 frames into planar pictures through libavcodec, which is opened with dlopen
 * on first need instead of being linked. Starting a decoder loads the library, opens a codec
 * context and takes two bordered blocks from the current allocator. A decode fills the block that
 * is not published and switches the index as one of its last steps; the config call then describes
 * the published block. Settings and allocator are process-wide and read when an instance starts,
 * so they have to be set before it.
 */
#include "platform/vp6/VP6.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/macros.h>
#include <libavutil/mem.h>
#include <libavutil/pixfmt.h>
#include <libavutil/version.h>
}

// Lives from VP6_StartDecoder to VP6_StopDecoder. The scratch buffer comes from libavcodec's
// allocator, the two blocks from whichever allocator was set at the start, hence the instance's
// own copy of the free function.
struct VP6_INSTANCE
{
    AVCodecContext* m_pContext = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    u8* m_pScratch = nullptr; // the payload with zeroed padding behind it
    // Capacity of m_pScratch as av_fast_padded_malloc keeps it. The call replaces the buffer only
    // when a payload needs more room, so the two fields belong together.
    unsigned int m_ScratchBytes = 0;
    u8* m_pBlocks[2] = {nullptr, nullptr};
    VP6_FREEFN m_BlockFree = nullptr;
    int m_Published = 0; // index of the block the last decode filled
    int m_Width = 0;
    int m_Height = 0;
    // Copied at the start; later changes of the settings do not reach a running instance.
    bool m_Flip = false;
    u32 m_Decoded = 0;
};

namespace
{

// The decoder library's calls, looked up when the first decoder starts: most
// runs (the table, the tools, most tests) never decode a movie, and loading
// the library with everything it needs cost every start about 30 ms.
struct Codec
{
    decltype(&av_malloc) Malloc = nullptr;
    decltype(&av_free) Free = nullptr;
    decltype(&av_freep) FreeP = nullptr;
    decltype(&av_fast_padded_malloc) FastPaddedMalloc = nullptr;
    decltype(&av_log_set_level) LogSetLevel = nullptr;
    decltype(&av_frame_alloc) FrameAlloc = nullptr;
    decltype(&av_frame_free) FrameFree = nullptr;
    decltype(&av_frame_unref) FrameUnref = nullptr;
    decltype(&av_packet_alloc) PacketAlloc = nullptr;
    decltype(&av_packet_free) PacketFree = nullptr;
    decltype(&av_packet_unref) PacketUnref = nullptr;
    decltype(&avcodec_find_decoder) FindDecoder = nullptr;
    decltype(&avcodec_alloc_context3) AllocContext = nullptr;
    decltype(&avcodec_free_context) FreeContext = nullptr;
    decltype(&avcodec_open2) Open = nullptr;
    decltype(&avcodec_send_packet) SendPacket = nullptr;
    decltype(&avcodec_receive_frame) ReceiveFrame = nullptr;
};

std::atomic<bool> s_bQuiet{false};
// Reading this does not trigger the load, as a call of Library() would.
std::atomic<const Codec*> s_pLoaded{nullptr};

// Looks up one symbol into a typed pointer. A null library counts as not found, because glibc's
// dlsym takes a null handle for RTLD_DEFAULT and would search the whole process.
template <typename F> bool Find(void* library, const char* name, F& call)
{
    call = library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    return call != nullptr;
}

const Codec* LoadCodec()
{
    static Codec s_Codec;
    // The major versions come from the headers of this build, so a library with another layout of
    // AVFrame or AVCodecContext is not picked up. RTLD_NOW makes an unresolved symbol fail here
    // and not in the middle of a decode.
    void* util = dlopen("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* codec = dlopen("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    Codec& c = s_Codec;
    // The chain stops at the first missing name and leaves the rest of the table null. Such a
    // table is not published, so callers get the whole set of calls or none.
    const bool found =
        Find(util, "av_malloc", c.Malloc) && Find(util, "av_free", c.Free) &&
        Find(util, "av_freep", c.FreeP) && Find(codec, "av_fast_padded_malloc", c.FastPaddedMalloc) &&
        Find(util, "av_log_set_level", c.LogSetLevel) && Find(util, "av_frame_alloc", c.FrameAlloc) &&
        Find(util, "av_frame_free", c.FrameFree) && Find(util, "av_frame_unref", c.FrameUnref) &&
        Find(codec, "av_packet_alloc", c.PacketAlloc) && Find(codec, "av_packet_free", c.PacketFree) &&
        Find(codec, "av_packet_unref", c.PacketUnref) && Find(codec, "avcodec_find_decoder", c.FindDecoder) &&
        Find(codec, "avcodec_alloc_context3", c.AllocContext) &&
        Find(codec, "avcodec_free_context", c.FreeContext) && Find(codec, "avcodec_open2", c.Open) &&
        Find(codec, "avcodec_send_packet", c.SendPacket) &&
        Find(codec, "avcodec_receive_frame", c.ReceiveFrame);
    if (!found)
    {
        // No decoder starts: every start answers -1.
        if (codec != nullptr)
            dlclose(codec);
        if (util != nullptr)
            dlclose(util);
        return nullptr;
    }
    // Published before the quiet setting is read, as the setting is written
    // before the published library is: one side or both set the level.
    s_pLoaded.store(&c);
    if (s_bQuiet.load())
        c.LogSetLevel(AV_LOG_QUIET);
    return &c;
}

// The library, loaded at the first call (once, whichever thread asks first);
// null when it cannot be loaded.
const Codec* Library()
{
    // A null result is kept as well: after one failed load no later call tries again.
    static const Codec* const s_pCodec = LoadCodec();
    return s_pCodec;
}

VP6_SETTINGS s_Settings;

void* HostAlloc(u32 size)
{
    const Codec* c = Library();
    return c != nullptr ? c->Malloc(size) : nullptr;
}

void HostFree(void* block)
{
    // A block of this allocator came from the library, so it is loaded.
    if (const Codec* c = Library())
        c->Free(block);
}

VP6_ALLOCFN s_BlockAlloc = &HostAlloc;
VP6_FREEFN s_BlockFree = &HostFree;
std::atomic<int> s_LibraryUsers{0};

AVCodecID CodecOf(VP6_VARIANT variant)
{
    switch (variant)
    {
    case VP6_VARIANT_BOTTOM_UP:
        return AV_CODEC_ID_VP6; // stores the coded rows from the bottom up
    case VP6_VARIANT_ALPHA:
        return AV_CODEC_ID_VP6A;
    case VP6_VARIANT_TOP_DOWN:
    default:
        return AV_CODEC_ID_VP6F;
    }
}

// An instance exists only once the library is loaded.
void Release(VP6_INSTANCE* inst)
{
    const Codec& c = *Library();
    // Also serves a half-built instance: these free calls accept a pointer to null, and the loop
    // skips a block that was not allocated.
    c.FrameFree(&inst->m_pFrame);
    c.PacketFree(&inst->m_pPacket);
    c.FreeContext(&inst->m_pContext);
    c.FreeP(&inst->m_pScratch);
    for (u8*& block : inst->m_pBlocks)
    {
        // Freed with the function remembered at the start, since the global one may have been
        // replaced.
        if (block != nullptr)
            inst->m_BlockFree(block);
        block = nullptr;
    }
    delete inst;
}

// Copies rows x columns of one plane into the block plane with its border.
void CopyPlane(const u8* src, int srcStride, int rows, int columns, bool flip, u8* dst, int dstStride)
{
    for (int y = 0; y < rows; ++y)
    {
        // With 480 rows and flip set, destination row 0 takes source row 479. The source offset is
        // signed, so a negative line size, which libavcodec permits, walks backwards through
        // memory.
        const int from = flip ? rows - 1 - y : y;
        std::memcpy(dst + std::size_t(y) * std::size_t(dstStride), src + std::ptrdiff_t(from) * srcStride,
                    std::size_t(columns));
    }
}

} // namespace

void VP6_SetSettings(const VP6_SETTINGS& settings)
{
    s_Settings = settings;
}

VP6_SETTINGS VP6_GetSettings()
{
    return s_Settings;
}

void VP6_SetBlockAllocator(VP6_ALLOCFN alloc, VP6_FREEFN free)
{
    // One function without the other would hand a block to the wrong free, so a null in either
    // place brings back both defaults.
    const bool set = alloc != nullptr && free != nullptr;
    s_BlockAlloc = set ? alloc : &HostAlloc;
    s_BlockFree = set ? free : &HostFree;
}

u32 VP6_BlockBytes(int width, int height)
{
    const int w = VP6_LayoutSide(width);
    const int h = VP6_LayoutSide(height);
    // For 640 x 480 this is 736 * 576 * 3 / 2 = 635904 bytes: 423936 for Y and 105984 each for U
    // and V. The sides are even, so the division is exact, and at kVP6MaxSide the product 52718592
    // still fits an int.
    return u32((w + 2 * kVP6Border) * (h + 2 * kVP6Border) * 3) / 2u;
}

void VP6_VPInitLibrary()
{
    // Damaged frames are answered, not logged: the level is set now if the
    // library is loaded, else as it loads.
    if (s_LibraryUsers.fetch_add(1) == 0)
    {
        s_bQuiet.store(true);
        if (const Codec* c = s_pLoaded.load())
            c->LogSetLevel(AV_LOG_QUIET);
    }
}

void VP6_VPDeInitLibrary()
{
    // Just the count goes down; the quiet setting and the loaded library stay. An extra call at
    // zero changes nothing.
    if (s_LibraryUsers.load() > 0)
        s_LibraryUsers.fetch_sub(1);
}

int VP6_StartDecoder(VP6_INSTANCE** instance, int width, int height)
{
    if (instance == nullptr)
        return -1;
    *instance = nullptr;
    if (width < 1 || height < 1 || width > kVP6MaxSide || height > kVP6MaxSide)
        return -1;
    const Codec* c = Library();
    if (c == nullptr)
        return -1;
    const AVCodec* codec = c->FindDecoder(CodecOf(s_Settings.m_Variant));
    if (codec == nullptr)
        return -1;
    VP6_INSTANCE* inst = new VP6_INSTANCE;
    inst->m_Width = width;
    inst->m_Height = height;
    inst->m_Flip = s_Settings.m_FlipVertical;
    inst->m_pContext = c->AllocContext(codec);
    inst->m_pPacket = c->PacketAlloc();
    inst->m_pFrame = c->FrameAlloc();
    const u32 bytes = VP6_BlockBytes(width, height);
    // Stored before the first allocation, since Release needs it when one of the two blocks cannot
    // be had.
    inst->m_BlockFree = s_BlockFree;
    for (u8*& block : inst->m_pBlocks)
    {
        block = static_cast<u8*>(s_BlockAlloc(bytes));
        if (block != nullptr)
            std::memset(block, 0, bytes);
    }
    if (inst->m_pContext == nullptr || inst->m_pPacket == nullptr || inst->m_pFrame == nullptr ||
        inst->m_pBlocks[0] == nullptr || inst->m_pBlocks[1] == nullptr)
    {
        Release(inst);
        return -1;
    }
    inst->m_pContext->width = width;
    inst->m_pContext->height = height;
    inst->m_pContext->coded_width = width;
    inst->m_pContext->coded_height = height;
    // Frame threading would delay the output by some packets, while the decode call expects a
    // packet's picture right after sending it.
    inst->m_pContext->thread_count = 1;
    if (c->Open(inst->m_pContext, codec, nullptr) < 0)
    {
        Release(inst);
        return -1;
    }
    *instance = inst;
    return 0;
}

void VP6_StopDecoder(VP6_INSTANCE** instance)
{
    if (instance == nullptr || *instance == nullptr)
        return;
    Release(*instance);
    *instance = nullptr;
}

void VP6_SetPbParam(VP6_INSTANCE* /*instance*/, int /*parameter*/, int /*value*/) {}

int VP6_DecodeFrameToYUV(VP6_INSTANCE* inst, const void* data, u32 size, int width, int height)
{
    // The size cap also keeps the cast to the packet's int size exact. Width and height are passed
    // just to be compared: another movie size needs another instance.
    if (inst == nullptr || data == nullptr || size == 0 || size > 0x00FFFFFFu || width != inst->m_Width ||
        height != inst->m_Height)
        return -1;
    const Codec& c = *Library(); // loaded: the instance exists
    // The decoder may read a little past the end of its input, hence the padded copy. A failed
    // allocation leaves the pointer null.
    c.FastPaddedMalloc(&inst->m_pScratch, &inst->m_ScratchBytes, size);
    if (inst->m_pScratch == nullptr)
        return -1;
    std::memcpy(inst->m_pScratch, data, size);
    c.PacketUnref(inst->m_pPacket);
    inst->m_pPacket->data = inst->m_pScratch;
    inst->m_pPacket->size = static_cast<int>(size);
    if (c.SendPacket(inst->m_pContext, inst->m_pPacket) < 0)
        return -1;
    // The packet merely borrowed the scratch buffer. Clearing the fields keeps no pointer to
    // memory that a larger payload may replace.
    inst->m_pPacket->data = nullptr;
    inst->m_pPacket->size = 0;
    if (c.ReceiveFrame(inst->m_pContext, inst->m_pFrame) < 0)
        return -1;
    const AVFrame* f = inst->m_pFrame;
    // Any other pixel format would not match the plane sizes used below.
    if ((f->format != AV_PIX_FMT_YUV420P && f->format != AV_PIX_FMT_YUVA420P) || f->width <= 0 ||
        f->height <= 0)
    {
        c.FrameUnref(inst->m_pFrame);
        return -1;
    }
    // The first decode goes to block 1, the second to block 0. m_Published changes after the three
    // plane copies, so an early return leaves it alone.
    const int next = inst->m_Published ^ 1;
    u8* block = inst->m_pBlocks[next];
    const int w = VP6_LayoutSide(inst->m_Width);
    const int h = VP6_LayoutSide(inst->m_Height);
    const int stride = w + 2 * kVP6Border;
    const int uvStride = stride / 2;
    // The frame holds whole macroblocks: past an odd shown side lies the coded
    // column or row the even layout takes.
    const int codedColumns = (f->width + 15) & ~15;
    const int codedRows = (f->height + 15) & ~15;
    // A shown width of 641 gives w = 642 and 656 coded columns, so 642 are copied. The minimum
    // keeps a larger frame from running into the border.
    const int columns = codedColumns < w ? codedColumns : w;
    const int rows = codedRows < h ? codedRows : h;
    // 48 rows down and 48 bytes in: for 640 x 480 the stride is 736 and the first visible Y byte
    // lies at 48 * 737 = 35376. U starts at 423936, V at 529920, each with its picture 24 * 369 =
    // 8856 bytes further on.
    u8* y = block + std::size_t(kVP6Border) * std::size_t(stride + 1);
    u8* uBase = block + std::size_t(stride) * std::size_t(h + 2 * kVP6Border);
    u8* vBase = uBase + std::size_t(uvStride) * std::size_t((h + 2 * kVP6Border) / 2);
    const std::size_t uvOffset = std::size_t(kVP6Border / 2) * std::size_t(uvStride + 1);
    CopyPlane(f->data[0], f->linesize[0], rows, columns, inst->m_Flip, y, stride);
    CopyPlane(f->data[1], f->linesize[1], rows / 2, columns / 2, inst->m_Flip, uBase + uvOffset, uvStride);
    CopyPlane(f->data[2], f->linesize[2], rows / 2, columns / 2, inst->m_Flip, vBase + uvOffset, uvStride);
    c.FrameUnref(inst->m_pFrame);
    inst->m_Published = next;
    ++inst->m_Decoded;
    return 0;
}

void VP6_GetYUVConfig(VP6_INSTANCE* inst, YUV_BUFFER_CONFIG* config)
{
    if (inst == nullptr || config == nullptr)
        return;
    const int w = VP6_LayoutSide(inst->m_Width);
    const int h = VP6_LayoutSide(inst->m_Height);
    const int stride = w + 2 * kVP6Border;
    const int uvStride = stride / 2;
    // The plane arithmetic here has to match that of VP6_DecodeFrameToYUV; a change to one alone
    // would shift the planes for the reader.
    u8* block = inst->m_pBlocks[inst->m_Published];
    u8* uBase = block + std::size_t(stride) * std::size_t(h + 2 * kVP6Border);
    u8* vBase = uBase + std::size_t(uvStride) * std::size_t((h + 2 * kVP6Border) / 2);
    const std::size_t uvOffset = std::size_t(kVP6Border / 2) * std::size_t(uvStride + 1);
    config->YWidth = inst->m_Width;
    config->YHeight = inst->m_Height;
    config->YStride = stride;
    config->UVWidth = w / 2;
    config->UVHeight = h / 2;
    config->UVStride = uvStride;
    config->YBuffer = block + std::size_t(kVP6Border) * std::size_t(stride + 1);
    config->UBuffer = uBase + uvOffset;
    config->VBuffer = vBase + uvOffset;
    config->YBufferStart = block;
}

u32 VP6_DecodedFrames(const VP6_INSTANCE* inst)
{
    return inst != nullptr ? inst->m_Decoded : 0;
}
