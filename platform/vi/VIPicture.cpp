// Picture conversion and the PNG dumps.
#include <png.h>

#include <cstdlib>

#include "platform/vi/VI.h"
#include "platform/vi/detail/VIWindow.h"

namespace VIDetail
{
void ToRgb(const u8* picture, u32 width, u32 height, u8* rgb)
{
    auto clamp = [](s32 v) { return static_cast<u8>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    for (u32 y = 0; y < height; ++y)
    {
        for (u32 x = 0; x + 1 < width + 1 && x < width; x += 2)
        {
            const u8* q = picture + (y * width + x) * 2;
            const s32 cb = s32(q[1]) - 128, cr = s32(q[3]) - 128;
            for (u32 k = 0; k < 2 && x + k < width; ++k)
            {
                const s32 c = 298 * (s32(q[2 * k]) - 16);
                u8* out = rgb + (y * width + x + k) * 3;
                out[0] = clamp((c + 409 * cr + 128) >> 8);
                out[1] = clamp((c - 100 * cb - 208 * cr + 128) >> 8);
                out[2] = clamp((c + 516 * cb + 128) >> 8);
            }
        }
    }
}
} // namespace VIDetail

bool VIHostWritePng(const char* path, const u8* picture, u32 width, u32 height)
{
    if (path == nullptr || picture == nullptr || width == 0 || height == 0 || width > 4096 || height > 4096)
    {
        return false;
    }
    u8* rgb = static_cast<u8*>(std::malloc(std::size_t{width} * height * 3));
    if (rgb == nullptr)
    {
        return false;
    }
    VIDetail::ToRgb(picture, width, height, rgb);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    const bool ok =
        png_image_write_to_file(&image, path, 0, rgb, static_cast<png_int_32>(width * 3), nullptr) != 0;
    png_image_free(&image);
    std::free(rgb);
    return ok;
}
