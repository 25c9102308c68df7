// The unit writer: a UI movie's unit set (the shapes' pre-tessellated fills)
// from a description, in the layout ui/KyvRenderingUnits.h reads. For tests,
// the demo movies and the fuzz corpus.
#pragma once

#include <utility>
#include <vector>

#include "platform/os/OSTypes.h"

namespace KyvUnits
{

using Point = std::pair<float, float>;

struct Fill
{
    u8 red = 255, green = 255, blue = 255, alpha = 255;
    float map[6] = {0, 0, 0, 0, 0, 0}; // a, b, tu, c, d, tv
    u32 texture = 0;
    u32 material = 0;
    std::vector<s16> stream; // count words and coordinates; a 0 is added when written

    Fill() = default;
    Fill(u32 rgba);
    // A rectangle, in 1/32 stage unit (fine) or 1/16.
    Fill& Rect(float x0, float y0, float x1, float y1, bool fine = true);
    // A strip of those vertices as they are.
    Fill& Strip(const std::vector<Point>& points, bool fine = true);
    // A convex polygon (corners in order) as one strip.
    Fill& Polygon(const std::vector<Point>& corners, bool fine = true);
};

struct Unit
{
    u32 index = 0;
    std::vector<Fill> fills;
};

// The unit records, in order.
std::vector<u8> WriteUnits(const std::vector<Unit>& units);

// Corners of a regular polygon of n corners round (x, y), the first at angle
// `turn` degrees.
std::vector<Point> RegularPolygon(float x, float y, float radius, u32 n, float turn = 0.0f);

} // namespace KyvUnits
