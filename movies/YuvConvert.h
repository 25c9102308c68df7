// The movie picture upload: the decoder's Y, U and V planes are copied into
// texture memory in the console's tiled 8-bit layout, one plane after the
// other, with no colour conversion on the processor.
//
// Tiled layout: a plane is cut into tiles of 8 pixels x 4 rows (32 bytes, the
// tile's rows one after the other); tiles are stored row of tiles by row of
// tiles, left to right, ((width + 7) / 8) x 32 bytes per row of tiles: the
// shader core's 8-bit texel tiling. A plane whose size is not a multiple of the
// tile has the rest of its last tiles zero.
#pragma once

#include "platform/os/OSTypes.h"

namespace QVLT
{

// Texture formats a video driver can be asked for.
enum VD_TEXTURE_FORMAT : int
{
    VD_ARGB_8888 = 1,
    VD_ARGB_1555 = 2,
    VD_RGB_565 = 3,
    VD_YUY2 = 4,
    VD_TEX_DEFAULT = VD_ARGB_1555,
};

// Bytes per pixel of the target layout and the conversion type of a format.
[[nodiscard]] int VD_PitchMultiplier(int format);
[[nodiscard]] int VD_ConvertType(int format);

// Where the visible planes of the decoder's bordered block start for a movie of
// width x height.
struct YUV_PLANES
{
    const u8* m_Y;
    const u8* m_U;
    const u8* m_V;
    int m_YStride;
};
[[nodiscard]] YUV_PLANES VD_PlaneStarts(const u8* block, int width, int height);

} // namespace QVLT

// 0 on success; 2 for an odd stride, 3 for a pitch that is not a multiple of 8,
// 4 for a destination not aligned to 4, 1 for a width or height <= 0 (after a
// destination aligned to 4 but not 8 moved on by 4 bytes and lost one column,
// and the width was rounded down to even). Writes Y (width x height bytes),
// then U and V (width/2 x height/2 each, from half the stride).
[[nodiscard]] int YUV_convert(const u8* y, const u8* u, const u8* v, int yStride, int width, int height,
                              u8* destination, int destinationPitch, int type);
