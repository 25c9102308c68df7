/*
 * Draws text and simple pictures by writing luma and chroma bytes straight into m_xfb, without the
 * renderer. Store runs the set-up in a fixed order, because Init records the width and size that
 * the later steps work from. Text passes from Printf to putString, which fetches each glyph's
 * tiled texels from the OS, has GCRF_swizzle4 lay them out in rows, then scales and filters them.
 * Text, boxes and pictures all find their pixels through PixelAt, which answers null outside the
 * buffer. bSceneInit decides where font and band memory come from.
 */
#include "shadercore/GCROMFONT.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/os/OS.h"
#include "platform/os/OSFont.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

u8* GCROMFONT::g_fontData = nullptr;
// The address FontAlloc returned. g_fontData is this address rounded up, so the release has to use
// this one.
void* GCROMFONT::g_fontData_ua = nullptr;
u32 GCROMFONT::m_fbSize = 0;
u32 GCROMFONT::XfbWidth = 640;
u8* GCROMFONT::m_xfb = nullptr;
void* GCROMFONT::m_xfb_ua = nullptr;
u8* GCROMFONT::m_ScreenStore = nullptr;
bool GCROMFONT::m_bStored = false;
bool GCROMFONT::bSceneInit = false;
// Bytes now taken from the top of the primitive buffer. It stays at or below
// Scene::PrimBufferSize, which keeps the subtraction in FontAlloc from wrapping.
u32 GCROMFONT::m_FontAlloc_Offset = 0;
bool GCROMFONT::m_UseFixedWidth = false;
s32 GCROMFONT::s_StoredRows = 0;
u32 GCROMFONT::s_XfbAllocSize = 0;
u8 GCROMFONT::s_BandStore[kMaxXfbWidth * gs_nXFONTStoreHeight * 2] = {};
bool GCROMFONT::s_bStoreFromHeap = false;
bool GCROMFONT::s_bStoreReported = false;
u32 GCROMFONT::s_FontDataBytes = 0;

// Indexed by PaintColor, so the rows must stay in the enum's order.
const u8 GCROMFONT::ColorVals[PAINTCOLOR_NUMCOLORS][3] = {
    {180, 128, 128}, {162, 44, 142}, {213, 110, 105}, {187, 124, 156},
    {48, 109, 104},  {22, 156, 134}, {65, 100, 212},  {16, 128, 128},
};

namespace
{

constexpr u32 kAnsiFontData = 65856;
constexpr u32 kAnsiFontWork = 12320;
constexpr u32 kSjisFontData = 593668;
constexpr u32 kSjisFontWork = 315424;
// At two bytes a pixel and 640 pixels a row, 614400 bytes hold 480 rows and 734720 hold 574.
constexpr u32 kFbSizeNtsc = 614400;
constexpr u32 kFbSizePal = 734720;
constexpr s32 kGlyphSide = 64;
constexpr u32 kGlyphBytes = kGlyphSide * kGlyphSide / 2;

// The OS answers its current heap only by swapping it.
OSHeapHandle CurrentHeap()
{
    const OSHeapHandle heap = OSSetCurrentHeap(kOSNoHeap);
    OSSetCurrentHeap(heap);
    return heap;
}

// Rounds up to a 32-byte boundary: 0x1004 becomes 0x1020. The address moves by at most 31 bytes,
// which is why callers ask for 32 more than they need.
u8* Align32(void* p)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<u8*>((at + 31) & ~static_cast<uintptr_t>(31));
}

} // namespace

// Once the scene is up, blocks are stacked downwards: with nothing taken, a request for 100 bytes
// starts 100 below the buffer's end and the next block lies directly under it. Null means no room.
void* GCROMFONT::FontAlloc(u32 size)
{
    if (!bSceneInit)
    {
        return OSAllocFromHeap(CurrentHeap(), size);
    }
    // With the scene up the font takes the top of the primitive buffer the
    // next frame would be built in: no frame in flight reads it while the
    // disc-error thread holds the game.
    const u32 buffers = Scene::PrimNumDmaBuffers;
    if (buffers == 0 || size > Scene::PrimBufferSize - m_FontAlloc_Offset)
    {
        return nullptr;
    }
    m_FontAlloc_Offset += size;
    return Scene::PrimDmaData[Scene::scenes_submitted.load() % buffers] + Scene::PrimBufferSize -
           m_FontAlloc_Offset;
}

void GCROMFONT::FontFree(void* p, u32 size)
{
    if (p == nullptr)
    {
        return;
    }
    if (!bSceneInit)
    {
        OSFreeToHeap(CurrentHeap(), p);
        return;
    }
    // Only the byte count is given back, not a particular block, so blocks must be freed in the
    // reverse order of their allocation and with the same size. The clamp stops the offset from
    // going below zero.
    m_FontAlloc_Offset -= size < m_FontAlloc_Offset ? size : m_FontAlloc_Offset;
}

void GCROMFONT::Init(u32 xfbWidth, u32 fbSize)
{
    // A font still loaded (a band that was never stored leaves Restore idle) is
    // given back first rather than lost.
    if (g_fontData_ua != nullptr)
    {
        Quit();
    }
    XfbWidth = xfbWidth;
    m_fbSize = fbSize;
    const bool sjis = OSGetFontEncode() == OS_FONT_ENCODE_SJIS;
    const u32 dataSize = sjis ? kSjisFontData : kAnsiFontData;
    const u32 workSize = sjis ? kSjisFontWork : kAnsiFontWork;
    s_FontDataBytes = dataSize + 32;
    g_fontData_ua = FontAlloc(s_FontDataBytes);
    void* work = FontAlloc(workSize + 32);
    g_fontData = g_fontData_ua != nullptr ? Align32(g_fontData_ua) : nullptr;
    if (g_fontData == nullptr || work == nullptr || !OSLoadFont(g_fontData, Align32(work)))
    {
        OSPanic("romfont", __LINE__, "Font Data not available!\n");
    }
    // The work area serves only the load. It was taken last, so releasing it first leaves the
    // font's own bytes still counted.
    FontFree(work, workSize + 32);
}

void GCROMFONT::Quit()
{
    FontFree(g_fontData_ua, s_FontDataBytes);
    g_fontData_ua = nullptr;
    g_fontData = nullptr;
}

// Needs m_fbSize from Init. The screen's buffer is used when it is open and large enough;
// otherwise an allocated block is reused until a larger size is asked for.
u8* GCROMFONT::SetFrameBuffer()
{
    if (Screen::IsOpen() && m_fbSize <= Screen::current_fbSize)
    {
        m_xfb = static_cast<u8*>(Screen::FrameBuffer1);
    }
    else
    {
        if (m_xfb_ua != nullptr && s_XfbAllocSize < m_fbSize + 32)
        {
            RestoreFrameBuffer();
        }
        if (m_xfb_ua == nullptr)
        {
            m_xfb_ua = OSAllocFromHeap(CurrentHeap(), m_fbSize + 32);
            s_XfbAllocSize = m_xfb_ua != nullptr ? m_fbSize + 32 : 0;
        }
        m_xfb = m_xfb_ua != nullptr ? Align32(m_xfb_ua) : nullptr;
    }
    if (m_xfb == nullptr)
    {
        return nullptr;
    }
    // Each pixel is luma 0 followed by neutral chroma 0x80. The fill comes before the buffer is
    // handed to the video interface, so old memory contents are not shown.
    for (u32 i = 0; i + 1 < m_fbSize; i += 2)
    {
        m_xfb[i] = 0x00;
        m_xfb[i + 1] = 0x80;
    }
    VISetNextFrameBuffer(m_xfb);
    VISetBlack(false);
    VIFlush();
    return m_xfb;
}

void GCROMFONT::RestoreFrameBuffer()
{
    if (m_xfb_ua == nullptr)
    {
        return;
    }
    // m_xfb is cleared only when it points into the block being freed. A pointer to the screen's
    // own buffer stays valid and is kept.
    if (m_xfb == Align32(m_xfb_ua))
    {
        m_xfb = nullptr;
    }
    OSFreeToHeap(CurrentHeap(), m_xfb_ua);
    m_xfb_ua = nullptr;
    s_XfbAllocSize = 0;
}

void GCROMFONT::Store(s32 fill, s32 border, s32 x, s32 y, s32 height)
{
    // Sampled before Init because FontAlloc and StoreRegion both branch on it.
    bSceneInit = Scene::init;
    u32 width = 640;
    u32 size = VIGetTvFormat() == VI_PAL ? kFbSizePal : kFbSizeNtsc;
    if (bSceneInit)
    {
        Scene::WaitRender(true);
        width = Screen::current_ScreenWidth;
        size = Screen::current_fbSize;
    }
    Init(width, size);
    SetFrameBuffer();
    StoreRegion(y, height);
    // The box is two rows smaller than the band at top and bottom, so it stays inside the rows
    // that were copied. With y 238 and height 80, rows 238 to 317 are stored and 240 to 315
    // painted.
    PaintBackground(x, y + 2, height - 4, fill, border);
}

u8* GCROMFONT::PixelAt(s32 x, s32 y)
{
    if (m_xfb == nullptr || x < 0 || y < 0 || static_cast<u32>(x) >= XfbWidth)
    {
        return nullptr;
    }
    // Worked in 64 bits so a large y cannot wrap back into the buffer. At width 640, pixel (10, 2)
    // is at byte (2 * 640 + 10) * 2 = 2580.
    const u64 at = (static_cast<u64>(y) * XfbWidth + static_cast<u32>(x)) * 2;
    return at + 2 <= m_fbSize ? m_xfb + at : nullptr;
}

void GCROMFONT::CopyRows(u8* store, s32 y, s32 rows, bool toStore)
{
    const u32 rowBytes = XfbWidth * 2;
    for (s32 r = 0; r < rows; ++r)
    {
        u8* line = PixelAt(0, y + r);
        // PixelAt vouches only for the row's first pixel, so the whole row is checked before the
        // copy. A row that does not fit is skipped but keeps its place in the store.
        if (line == nullptr || static_cast<u64>(line - m_xfb) + rowBytes > m_fbSize)
        {
            continue;
        }
        u8* saved = store + static_cast<u64>(r) * rowBytes;
        if (toStore)
        {
            std::memcpy(saved, line, rowBytes);
        }
        else
        {
            std::memcpy(line, saved, rowBytes);
        }
    }
}

void GCROMFONT::StoreRegion(s32 y, s32 height)
{
    if (height > gs_nXFONTStoreHeight)
    {
        return;
    }
    // Set even when no band could be had, so that Restore still releases the font.
    m_bStored = true;
    s_StoredRows = height > 0 ? height : 0;
    const u32 bytes = XfbWidth * static_cast<u32>(s_StoredRows) * 2;
    // Once the program runs, its heaps hold only the game's blocks: the band
    // is kept in a block of the program's own, there from the start, as large
    // as the widest screen's band. Before, it comes from the current heap.
    s_bStoreFromHeap = !bSceneInit;
    m_ScreenStore = s_StoredRows == 0              ? nullptr
                    : s_bStoreFromHeap             ? static_cast<u8*>(OSAllocFromHeap(CurrentHeap(), bytes))
                    : bytes <= sizeof(s_BandStore) ? s_BandStore
                                                   : nullptr;
    if (s_StoredRows > 0 && m_ScreenStore == nullptr && !s_bStoreReported)
    {
        s_bStoreReported = true;
        OSReport("GCROMFONT: no room to save the screen band (%u bytes); messages are drawn over the picture "
                 "and the band is not put back\n",
                 bytes);
    }
    if (m_ScreenStore != nullptr && m_xfb != nullptr)
    {
        // Rows that CopyRows skips then hold zeros. A store exists only when height is positive,
        // so the cast cannot turn a negative height into a huge length.
        std::memset(m_ScreenStore, 0, XfbWidth * static_cast<u32>(height) * 2);
        CopyRows(m_ScreenStore, y, s_StoredRows, true);
    }
}

void GCROMFONT::Restore()
{
    if (!m_bStored || m_xfb == nullptr)
    {
        return;
    }
    m_bStored = false;
    if (m_ScreenStore != nullptr)
    {
        // quirk: the band goes back at the error band's rows, whatever rows were
        // stored; the error handler stores only that band. A shorter store puts
        // back only the rows it holds.
        const s32 rows = s_StoredRows < gs_nXFONTStoreHeight ? s_StoredRows : gs_nXFONTStoreHeight;
        CopyRows(m_ScreenStore, gs_nXFONTStoreY, rows, false);
        // Follows the choice recorded by StoreRegion, since s_BandStore must not be passed to the
        // heap.
        if (s_bStoreFromHeap)
        {
            OSFreeToHeap(CurrentHeap(), m_ScreenStore);
        }
        m_ScreenStore = nullptr;
    }
    Quit();
    VIWaitForRetrace();
}

// The right margin mirrors the left: x 14 at width 640 gives end 626, and pairs start at columns
// 14 to 624. The border is one row high and one pixel pair wide. An unknown colour paints nothing.
void GCROMFONT::PaintBackground(s32 x, s32 y, s32 height, s32 fill, s32 border)
{
    if (fill < 0 || fill >= PAINTCOLOR_NUMCOLORS || border < 0 || border >= PAINTCOLOR_NUMCOLORS)
    {
        return;
    }
    const s32 end = static_cast<s32>(XfbWidth) - x;
    for (s32 row = y; row < y + height; ++row)
    {
        for (s32 col = x; col < end; col += 2)
        {
            const bool edge = row == y || row == y + height - 1 || col == x || col + 2 >= end;
            const u8* c = ColorVals[edge ? border : fill];
            u8* first = PixelAt(col, row);
            if (first == nullptr || PixelAt(col + 1, row) == nullptr)
            {
                continue;
            }
            // Two neighbouring pixels share one chroma pair: Y and Cb go in the first, Y and Cr in
            // the second. This is why columns advance by two and both pixels must be inside.
            first[0] = c[0];
            first[1] = c[1];
            first[2] = c[0];
            first[3] = c[2];
        }
    }
}

// Text beyond 255 characters is cut off. The position is passed on by the address of local copies,
// so the caller's values do not change.
void GCROMFONT::Printf(s32 x, s32 y, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    putString(&x, &y, text);
}

void GCROMFONT::putString(s32* x, s32* y, const char* text)
{
    if (g_fontData == nullptr || text == nullptr)
    {
        return;
    }
    // The glyph height is read from the font data as a big-endian 16-bit value. A height of 24
    // scales to 24 * 154 / 256 = 14 rows.
    const s32 H = static_cast<s32>(g_fontData[18]) << 8 | g_fontData[19];
    const s32 Hs = H * g_FontScaleY / 256;
    s32 fixedAdvance = 0;
    if (m_UseFixedWidth)
    {
        s32 width = 0;
        OSGetFontWidth("O", &width);
        fixedAdvance = width * g_FontScaleX / 256;
    }
    else
    {
        s32 total = 0;
        for (const char* p = text; *p != 0;)
        {
            s32 width = 0;
            const char* next = OSGetFontWidth(p, &width);
            // Each width is truncated separately, just as the drawing loop does, so the total
            // equals the distance really drawn and the centring agrees with it.
            total += width * g_FontScaleX / 256;
            p = next != p ? next : p + 1;
        }
        *x -= total / 2;
        *y -= Hs / 2;
    }
    static u8 s_Image[kGlyphBytes];
    static u8 s_Rows[kGlyphBytes];
    // T(col, row): the 4-bit texel, 0 outside the glyph image.
    auto T = [](s32 col, s32 row) -> s32
    {
        if (col < 0 || row < 0 || col >= kGlyphSide || row >= kGlyphSide)
        {
            return 0;
        }
        const u8 pair = s_Rows[row * (kGlyphSide / 2) + col / 2];
        return (col % 2) == 0 ? pair >> 4 : pair & 0x0F;
    };
    for (const char* p = text; *p != 0;)
    {
        std::memset(s_Image, 0, sizeof(s_Image));
        s32 width = 0;
        const char* next = OSGetFontTexel(p, s_Image, 0, kGlyphSide / 4, &width);
        // Steps one byte when the OS does not advance, so the loop always ends.
        p = next != p ? next : p + 1;
        GCRF_swizzle4(s_Image, kGlyphSide, kGlyphSide, 32, s_Rows);
        const s32 Ws = width * g_FontScaleX / 256;
        if (Ws > 0 && Hs > 0)
        {
            // Source steps in 1/256 texel. For H 24 and Hs 14, dv is 438, so output row 13 samples
            // at 5694: texel row 22 with fraction 62.
            const s32 du = width * 256 / Ws;
            const s32 dv = H * 256 / Hs;
            for (s32 r = 0; r < Hs; ++r)
            {
                for (s32 c = 0; c < Ws; ++c)
                {
                    const s32 u = c * du;
                    const s32 v = r * dv;
                    const s32 fu = u % 256;
                    const s32 fv = v % 256;
                    const s32 iu = u / 256;
                    const s32 iv = v / 256;
                    // Blends the four nearest texels, first across and then down. Reads past the
                    // glyph image count as 0.
                    const s32 top = fu * T(iu + 1, iv) / 256 + (256 - fu) * T(iu, iv) / 256;
                    const s32 bottom = fu * T(iu + 1, iv + 1) / 256 + (256 - fu) * T(iu, iv + 1) / 256;
                    // A 4-bit level times 17 spans the byte range, 15 giving 255. Zero is not
                    // drawn, which leaves the background visible around the strokes.
                    const u8 value = static_cast<u8>(((fv * bottom / 256) + ((256 - fv) * top / 256)) * 17);
                    u8* pixel = value != 0 ? PixelAt(*x + c, *y + r) : nullptr;
                    if (pixel != nullptr)
                    {
                        pixel[0] = value;
                        pixel[1] = 0x80;
                    }
                }
            }
        }
        *x += m_UseFixedWidth ? fixedAdvance : Ws;
    }
}

void GCROMFONT::RGBtoYUV(const u8* rgb, u8* yuv, s32 percent)
{
    const double r = rgb[0];
    const double g = rgb[1];
    const double b = rgb[2];
    u32 Y = static_cast<u8>(static_cast<s32>(static_cast<f32>(16.0 + 0.257 * r + 0.504 * g + 0.098 * b)));
    // For a grey the three terms cancel and chroma is 128. Narrowing to f32 rounds away a sum that
    // lands a hair below 128, which truncation would otherwise make 127.
    const u8 Cb =
        static_cast<u8>(static_cast<s32>(static_cast<f32>(128.0 - 0.148 * r - 0.291 * g + 0.439 * b)));
    const u8 Cr =
        static_cast<u8>(static_cast<s32>(static_cast<f32>(128.0 + 0.439 * r - 0.368 * g - 0.071 * b)));
    // Only luma is scaled, then clamped: white has Y 235, which becomes 117 at 50 percent and 255
    // at 150.
    if (percent != 100)
    {
        const s64 scaled = static_cast<s64>(percent) * Y / 100;
        Y = scaled > 255 ? 255 : static_cast<u32>(scaled < 0 ? 0 : scaled);
    }
    yuv[0] = static_cast<u8>(Y);
    yuv[1] = Cb;
    yuv[2] = Cr;
}

void GCROMFONT::DrawRGBPixel(const u8* rgb, s32 x, s32 y, s32 col, s32 row)
{
    u8 yuv[3];
    RGBtoYUV(rgb, yuv, 100);
    u8* pixel = PixelAt(x + col, y + row);
    if (pixel != nullptr)
    {
        pixel[0] = yuv[0];
        // Parity is taken from col, not from the screen column, so x must be even for Cb and Cr to
        // fall in the order PaintBackground uses.
        pixel[1] = (col % 2) == 0 ? yuv[1] : yuv[2];
    }
}

void GCROMFONT::DrawBMPToXFB(const u8* data, s32 x, s32 y, s32 width, s32 height, s32 stride, f32 alpha)
{
    for (s32 i = 0; i < height; ++i)
    {
        for (s32 j = 0; j < width; ++j)
        {
            u8 rgb[3] = {0, 0, 0};
            if (data != nullptr)
            {
                const u8* src = data + static_cast<s64>(height - 1 - i) * stride + j * 3;
                // alpha has to lie between 0 and 1, so that the product still fits a byte.
                rgb[0] = static_cast<u8>(src[2] * alpha);
                rgb[1] = static_cast<u8>(src[1] * alpha);
                rgb[2] = static_cast<u8>(src[0] * alpha);
            }
            DrawRGBPixel(rgb, x, y, j, i);
        }
    }
}

void GCROMFONT::GCRF_swizzle4(const u8* src, s32 width, s32 rows, s32 src_pitch, u8* dst)
{
    const s32 rowBytes = (width + 1) / 2;
    const s32 tilesPerRow = (width + 7) / 8;
    for (s32 y = 0; y < rows; ++y)
    {
        for (s32 c = 0; c < rowBytes; ++c)
        {
            // A tile is 8 by 8 texels, four bytes a row. For width 64 and pitch 32, y 2 and c 5
            // fall in tile 1: source byte 32 + 8 + 1 = 41 goes to byte 69. The two buffers must
            // not overlap.
            const s32 tile = (y / 8) * tilesPerRow + c / 4;
            dst[y * rowBytes + c] = src[tile * src_pitch + (y % 8) * 4 + c % 4];
        }
    }
}
