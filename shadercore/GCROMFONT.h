// The text writer of last resort: draws with the console's built-in font
// straight into the external frame buffer, for the times the renderer cannot
// draw (the disc-error thread holds the main thread).
//
// One sequence per error episode: Store loads the font, takes and shows a
// frame buffer (the screen's, or one allocated from the current OS heap),
// saves a band of rows and paints a bordered background over it; Printf and
// PaintBackground draw; Restore puts the band back and releases the font;
// RestoreFrameBuffer frees an allocated frame buffer. The frame buffer is two
// bytes a pixel in the video interface's YCbCr 4:2:2 layout; every write is
// clipped to it. Text is drawn at 154/256 of the font's size. All state is
// static; one thread at a time.
//
// The saved band comes from the current OS heap before the scene is up; once
// it is (the program runs, its heaps hold only the game's blocks) from a block
// of the program's own, reserved from the start for the widest band. When no
// band can be had the message is drawn over the picture, the band is not put
// back, and one host line says so.
#pragma once

#include "platform/os/OSTypes.h"

enum PaintColor : s32
{
    PAINTCOLOR_DIRTYWHITE = 0,
    PAINTCOLOR_YELLOW = 1,
    PAINTCOLOR_LIGHTGREEN = 2,
    PAINTCOLOR_LIGHTBLUE = 3,
    PAINTCOLOR_DARKGREEN = 4,
    PAINTCOLOR_DARKBLUE = 5,
    PAINTCOLOR_RED = 6,
    PAINTCOLOR_BLACK = 7,
    PAINTCOLOR_NUMCOLORS = 8,
};

class GCROMFONT
{
public:
    static u8* g_fontData;
    static void* g_fontData_ua;
    static u32 m_fbSize;
    static u32 XfbWidth;
    static u8* m_xfb;
    static void* m_xfb_ua;
    static u8* m_ScreenStore;
    static bool m_bStored;
    static bool bSceneInit;
    static u32 m_FontAlloc_Offset;
    static bool m_UseFixedWidth;

    static constexpr s32 gs_nXFONTBorderX = 14;
    static constexpr s32 gs_nXFONTStoreY = 238;
    static constexpr s32 gs_nXFONTStoreHeight = 80;
    static constexpr s32 g_FontScaleX = 154;
    static constexpr s32 g_FontScaleY = 154;

    // (Y, Cb, Cr) of each PaintColor.
    static const u8 ColorVals[PAINTCOLOR_NUMCOLORS][3];

    // Loads the font of the console's encoding; stops the program when the
    // font cannot be had.
    static void Init(u32 xfbWidth, u32 fbSize);
    static void Quit();

    // Chooses the frame buffer, fills it with black and shows it; null when
    // none could be had.
    static u8* SetFrameBuffer();
    static void RestoreFrameBuffer();

    static void Store(s32 fill, s32 border, s32 x, s32 y, s32 height);
    static void Restore();
    // Saves rows [y, y + height); a height above the band's does nothing.
    static void StoreRegion(s32 y, s32 height);
    static void PaintBackground(s32 x, s32 y, s32 height, s32 fill, s32 border);

    // Proportional text is centred on (x, y); fixed-width text starts there.
    static void Printf(s32 x, s32 y, const char* format, ...) __attribute__((format(printf, 3, 4)));
    static void putString(s32* x, s32* y, const char* text);

    // rgb: red, green, blue.
    static void DrawRGBPixel(const u8* rgb, s32 x, s32 y, s32 col, s32 row);
    // data: bottom-up rows of blue, green, red pixels, stride bytes a row; null
    // draws black.
    static void DrawBMPToXFB(const u8* data, s32 x, s32 y, s32 width, s32 height, s32 stride, f32 alpha);

    static void RGBtoYUV(const u8* rgb, u8* yuv, s32 percent);
    // Tiled 4-bit texels (tile i at src + i * src_pitch) to rows of
    // (width + 1) / 2 bytes.
    static void GCRF_swizzle4(const u8* src, s32 width, s32 rows, s32 src_pitch, u8* dst);
    // From the current OS heap, or, once the scene is up (bSceneInit), from
    // the top of a block standing in for the idle primitive buffer.
    static void* FontAlloc(u32 size);
    static void FontFree(void* p, u32 size);

private:
    static u8* PixelAt(s32 x, s32 y);
    static void CopyRows(u8* store, s32 y, s32 rows, bool toStore);

    static s32 s_StoredRows;
    static u32 s_XfbAllocSize;
    static u32 s_FontDataBytes;
    static constexpr u32 kMaxXfbWidth = 640;
    static u8 s_BandStore[kMaxXfbWidth * gs_nXFONTStoreHeight * 2];
    static bool s_bStoreFromHeap;
    static bool s_bStoreReported;
};
