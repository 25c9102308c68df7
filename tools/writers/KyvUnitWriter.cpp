/*
 * Builds fills from rectangles, strips and polygons and serialises them, high byte first, as
 * nested records. The Fill methods turn shapes into signed 16-bit words in the fill's stream, each
 * shape led by a count, and return the fill so that calls can be chained. WriteUnits then writes
 * the units with their fills and goes back to put in a record's size once its end is known.
 */
#include "tools/writers/KyvUnitWriter.h"

#include <cmath>
#include <cstring>

namespace KyvUnits
{
namespace
{
void Put32(std::vector<u8>& out, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<u8>(v >> s));
}

void Put16(std::vector<u8>& out, s16 v)
{
    out.push_back(static_cast<u8>(static_cast<u16>(v) >> 8));
    out.push_back(static_cast<u8>(v));
}

void PutF(std::vector<u8>& out, float f)
{
    u32 w;
    std::memcpy(&w, &f, sizeof w);
    Put32(out, w);
}

// Rounds to the nearest step and limits to the s16 range before the cast: 1.5 gives 48 fine and 24
// coarse, and 2000 fine would be 64000, so it becomes 32767.
s16 Coordinate(float v, bool fine)
{
    const float scaled = std::round(v * (fine ? 32.0f : 16.0f));
    return static_cast<s16>(scaled < -32768.0f ? -32768.0f : (scaled > 32767.0f ? 32767.0f : scaled));
}

// The sign carries the scale: four vertices are 4 when fine and -4 when coarse, so a count and its
// coordinates must be given the same flag.
s16 Count(u32 n, bool fine)
{
    return static_cast<s16>(fine ? static_cast<s32>(n) : -static_cast<s32>(n));
}
} // namespace

Fill::Fill(u32 rgba)
    : red(static_cast<u8>(rgba >> 24)), green(static_cast<u8>(rgba >> 16)), blue(static_cast<u8>(rgba >> 8)),
      alpha(static_cast<u8>(rgba))
{
}

Fill& Fill::Rect(float x0, float y0, float x1, float y1, bool fine)
{
    stream.push_back(Count(2, fine));
    for (float v : {x0, y0, x1, y1})
        stream.push_back(Coordinate(v, fine));
    return *this;
}

Fill& Fill::Strip(const std::vector<Point>& points, bool fine)
{
    stream.push_back(Count(static_cast<u32>(points.size()), fine));
    for (const Point& p : points)
    {
        stream.push_back(Coordinate(p.first, fine));
        stream.push_back(Coordinate(p.second, fine));
    }
    return *this;
}

Fill& Fill::Polygon(const std::vector<Point>& corners, bool fine)
{
    // p0, p1, pn-1, p2, pn-2, ...: the strip covers the polygon.
    std::vector<Point> order;
    // Corners are taken in turn from the front and the back, so five of them come out as 0, 4, 1,
    // 3, 2.
    size_t lo = 0, hi = corners.size();
    for (bool low = true; lo < hi; low = !low)
        order.push_back(low ? corners[lo++] : corners[--hi]);
    return Strip(order, fine);
}

std::vector<u8> WriteUnits(const std::vector<Unit>& units)
{
    std::vector<u8> out;
    for (const Unit& u : units)
    {
        const size_t start = out.size();
        Put32(out, u.index);
        Put32(out, 0);
        for (const Fill& f : u.fills)
        {
            const size_t fillStart = out.size();
            // Room for the size, which covers the whole fill with its 44 leading bytes and the
            // closing 0: a fill of one Rect makes 44 + 10 + 2 = 56.
            Put32(out, 0);
            Put32(out, 0);
            out.insert(out.end(), {f.red, f.green, f.blue, f.alpha});
            for (float m : f.map)
                PutF(out, m);
            Put32(out, f.texture);
            Put32(out, f.material);
            for (s16 w : f.stream)
                Put16(out, w);
            Put16(out, 0);
            const u32 size = static_cast<u32>(out.size() - fillStart);
            for (int i = 0; i < 4; ++i)
                out[fillStart + i] = static_cast<u8>(size >> (24 - 8 * i));
        }
        const u32 size = static_cast<u32>(out.size() - start);
        for (int i = 0; i < 4; ++i)
            out[start + 4 + i] = static_cast<u8>(size >> (24 - 8 * i));
    }
    return out;
}

std::vector<Point> RegularPolygon(float x, float y, float radius, u32 n, float turn)
{
    std::vector<Point> out;
    for (u32 i = 0; i < n; ++i)
    {
        const float a =
            (turn + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * 3.14159265f / 180.0f;
        out.push_back({x + radius * std::cos(a), y + radius * std::sin(a)});
    }
    return out;
}

} // namespace KyvUnits
