/*
 * Finds the visible Y, U and V pictures inside the decoder's bordered block and copies them as
 * tiled 8-bit planes, one after another, into a single destination. VD_PlaneStarts works out the
 * three plane addresses and the luma stride, the form in which YUV_convert takes its source.
 * Nothing is kept between calls.
 */
#include "movies/YuvConvert.h"

#include <cstdint>
#include <cstring>

#include "platform/vp6/VP6.h"
#include "shadercore/TexelTiling.h"

namespace QVLT
{

int VD_PitchMultiplier(int format)
{
    return format == VD_ARGB_8888 ? 4 : 2;
}

int VD_ConvertType(int format)
{
    switch (format)
    {
    case VD_ARGB_8888:
        return 1;
    case VD_ARGB_1555:
        return 2;
    case VD_RGB_565:
        return 3;
    default:
        return 0;
    }
}

YUV_PLANES VD_PlaneStarts(const u8* block, int width, int height)
{
    // The decoder lays an odd side out as the next even one.
    const std::size_t w = std::size_t(VP6_LayoutSide(width));
    const std::size_t h = std::size_t(VP6_LayoutSide(height));
    const std::size_t stride = w + 96;
    const std::size_t uvStride = stride / 2;
    const u8* uBase = block + stride * (h + 96);
    const u8* vBase = uBase + uvStride * ((h + 96) / 2);
    const std::size_t uvOffset = 24 * (w / 2 + 49);
    // Y starts 48 rows down and 48 columns in, since 48 * (w + 97) is 48 * stride + 48; chroma
    // does the same with 24 and half the stride. For 640 x 480 the stride is 736, so Y starts at
    // 35376 and U at 423936 + 8856.
    return YUV_PLANES{block + 48 * (w + 97), uBase + uvOffset, vBase + uvOffset, static_cast<int>(stride)};
}

} // namespace QVLT

int YUV_convert(const u8* y, const u8* u, const u8* v, int yStride, int width, int height, u8* destination,
                int destinationPitch, int /*type*/)
{
    if ((yStride & 1) != 0)
        return 2;
    if ((destinationPitch & 7) != 0)
        return 3;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(destination);
    if ((address & 7u) != 0)
    {
        if ((address & 3u) != 0)
            return 4;
        destination += 4;
        width -= 1;
    }
    // Runs after the dropped column, so a width of 640 becomes 639 and then 638, and width / 2 is
    // exact for chroma.
    width &= ~1;
    if (width <= 0 || height <= 0)
        return 1;
    GC_swizzle8(y, u32(width), u32(height), u32(yStride), destination);
    u8* uOut = destination + std::size_t(width) * std::size_t(height);
    GC_swizzle8(u, u32(width / 2), u32(height / 2), u32(yStride / 2), uOut);
    u8* vOut = uOut + std::size_t(width / 2) * std::size_t(height / 2);
    GC_swizzle8(v, u32(width / 2), u32(height / 2), u32(yStride / 2), vOut);
    return 0;
}
