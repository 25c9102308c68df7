// Picture conversion and the PNG dumps.
#include <png.h>

#include <cstdlib>

#include "platform/vi/VI.h"
#include "platform/vi/detail/VIWindow.h"

namespace VIDetail
{
// Converts row by row, two pixels at a time, because each pair of pixels shares one Cb and one Cr
// sample. The result is packed RGB, so rgb must hold width * height * 3 bytes.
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
                // The factors are in 256ths: adding 128 rounds and the shift drops the fraction. Y
                // 235 with Cb and Cr at 128 gives (298 * 219 + 128) >> 8 = 255, full white. The
                // clamp is needed because valid samples can land outside a byte: Y 81, Cb 90, Cr
                // 240 gives a blue of -1.
                out[0] = clamp((c + 409 * cr + 128) >> 8);
                out[1] = clamp((c - 100 * cb - 208 * cr + 128) >> 8);
                out[2] = clamp((c + 516 * cb + 128) >> 8);
            }
        }
    }
}
} // namespace VIDetail

namespace
{
// The picture as RGB rows for the encoder, or null (the picture is unusable or
// memory ran out). The caller frees the rows.
u8* RgbRows(const u8* picture, u32 width, u32 height)
{
    if (picture == nullptr || width == 0 || height == 0 || width > 4096 || height > 4096)
    {
        return nullptr;
    }
    // The 4096 limit on each side keeps this at 50331648 bytes at most, so neither the size nor
    // the row stride overflows.
    u8* rgb = static_cast<u8*>(std::malloc(std::size_t{width} * height * 3));
    if (rgb != nullptr)
    {
        VIDetail::ToRgb(picture, width, height, rgb);
    }
    return rgb;
}

png_image Image(u32 width, u32 height)
{
    png_image image{};
    // libpng's simplified API wants the struct zeroed and the version set before any call.
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    return image;
}
} // namespace

bool VIHostWritePng(const char* path, const u8* picture, u32 width, u32 height)
{
    u8* rgb = path != nullptr ? RgbRows(picture, width, height) : nullptr;
    if (rgb == nullptr)
    {
        return false;
    }
    png_image image = Image(width, height);
    const bool ok =
        png_image_write_to_file(&image, path, 0, rgb, static_cast<png_int_32>(width * 3), nullptr) != 0;
    png_image_free(&image);
    std::free(rgb);
    return ok;
}

bool VIHostEncodePng(const u8* picture, u32 width, u32 height, VIHostPngWriter write)
{
    u8* rgb = write != nullptr ? RgbRows(picture, width, height) : nullptr;
    if (rgb == nullptr)
    {
        return false;
    }
    png_image image = Image(width, height);
    png_alloc_size_t size = 0;
    // Counted in components, not pixels; a positive stride means the top row comes first. The size
    // limit below exists because the writer takes its count as an int.
    const png_int_32 stride = static_cast<png_int_32>(width * 3);
    // The first call measures, the second encodes.
    bool ok =
        png_image_write_to_memory(&image, nullptr, &size, 0, rgb, stride, nullptr) != 0 && size <= 0x7FFFFFFF;
    void* bytes = ok ? std::malloc(size) : nullptr;
    ok = bytes != nullptr && png_image_write_to_memory(&image, bytes, &size, 0, rgb, stride, nullptr) != 0;
    png_image_free(&image);
    std::free(rgb);
    if (ok)
    {
        // The bytes belong to this function and are freed right after the call, so the writer must
        // copy what it wants to keep.
        write(static_cast<const char*>(bytes), static_cast<int>(size));
    }
    std::free(bytes);
    return ok;
}
