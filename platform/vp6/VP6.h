// The console's VP6 video decoder, made of the host's libavcodec.
//
// A decoder instance is made for one movie size. Each compressed frame (one
// chunk payload) is copied into a zero-padded scratch buffer and decoded; the
// Y, U and V planes are then copied into one contiguous bordered block: the Y
// plane of (width + 96) x (height + 96) bytes with a 48-pixel border on every
// side, followed by the U and V planes of half that width and height with a
// 24-pixel border. The border is cleared once and never written. The block
// stays valid until the next successful decode; the instance alternates
// between two blocks, so the picture published before stays intact while the
// next one decodes.
//
// VP6 codes whole macroblocks of 16 x 16 pixels and shows a picture of any size
// within them, odd sizes included. The block of an odd width or height is laid
// out for the next even size (VP6_LayoutSide), so that every plane keeps an
// even stride and whole chroma pixels; the extra column or row holds the coded
// pixels beyond the shown picture.
//
// A payload that cannot be decoded answers non-zero and leaves the published
// picture as it was. Main thread only (one instance per movie).
//
// Orientation: the frame's macroblock rows are coded top row first, and the
// default variant (VP6_VARIANT_TOP_DOWN) shows them so, unflipped. The
// bottom-up variant stores the rows the other way round (the picture comes out
// mirrored top to bottom); the flip setting mirrors whatever the variant gives.
// Both can be changed before an instance is started.
#pragma once

#include "platform/os/OSTypes.h"

enum VP6_VARIANT : int
{
    VP6_VARIANT_TOP_DOWN = 0,  // the default: the first coded row shows at the top
    VP6_VARIANT_BOTTOM_UP = 1, // the first coded row shows at the bottom
    VP6_VARIANT_ALPHA = 2,     // bottom-up, with an alpha plane (not copied)
};

struct VP6_SETTINGS
{
    VP6_VARIANT m_Variant = VP6_VARIANT_TOP_DOWN;
    bool m_FlipVertical = false; // copy the rows bottom-up into the block
};

// The side the block is laid out for: the movie's side, rounded up to even.
inline constexpr int VP6_LayoutSide(int side)
{
    return side + (side & 1);
}

// The settings new instances use.
void VP6_SetSettings(const VP6_SETTINGS& settings);
[[nodiscard]] VP6_SETTINGS VP6_GetSettings();

// The largest movie side the decoder accepts.
inline constexpr int kVP6MaxSide = 4096;
inline constexpr int kVP6Border = 48;

struct YUV_BUFFER_CONFIG
{
    int YWidth;
    int YHeight;
    int YStride;
    int UVWidth;
    int UVHeight;
    int UVStride;
    u8* YBuffer; // first visible pixel of each plane
    u8* UBuffer;
    u8* VBuffer;
    u8* YBufferStart; // start of the whole bordered block
};

struct VP6_INSTANCE;

// Where instances take their two picture blocks from (the host's allocator
// until set; null restores it). The movie package points this at its own
// memory so that the published picture lies in console memory.
using VP6_ALLOCFN = void* (*)(u32 size);
using VP6_FREEFN = void (*)(void* block);
void VP6_SetBlockAllocator(VP6_ALLOCFN alloc, VP6_FREEFN free);

// Bytes of the bordered block for a movie size (laid out for the even size).
[[nodiscard]] u32 VP6_BlockBytes(int width, int height);

// Library set-up, once per user; both count their calls.
void VP6_VPInitLibrary();
void VP6_VPDeInitLibrary();
// 0 and the instance, or non-zero (instance null) for a size outside
// 1..kVP6MaxSide or a host decoder that cannot be made.
[[nodiscard]] int VP6_StartDecoder(VP6_INSTANCE** instance, int width, int height);
void VP6_StopDecoder(VP6_INSTANCE** instance);
// The one parameter the caller sets; the host decoder has no counterpart.
void VP6_SetPbParam(VP6_INSTANCE* instance, int parameter, int value);
// 0 on success: the picture is in the block VP6_GetYUVConfig describes.
[[nodiscard]] int VP6_DecodeFrameToYUV(VP6_INSTANCE* instance, const void* data, u32 size, int width,
                                       int height);
// Describes the block of the last successful decode (a cleared block before
// the first one): YWidth and YHeight are the movie's size, UVWidth and
// UVHeight half of it rounded up, the strides and plane starts those of the
// even layout.
void VP6_GetYUVConfig(VP6_INSTANCE* instance, YUV_BUFFER_CONFIG* config);
// Successful decodes so far.
[[nodiscard]] u32 VP6_DecodedFrames(const VP6_INSTANCE* instance);
