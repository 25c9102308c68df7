#include "tools/mkdisc/SampleDiscLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/os/OSFont.h"
#include "tools/mkdisc/SampleDisc.h"
#include "tools/writers/BlueprintWriter.h"
#include "tools/writers/BoardFilesWriter.h"
#include "tools/writers/EntityAssetWriter.h"
#include "tools/writers/RpmWriter.h"
#include "tools/writers/ZdfrWriter.h"

namespace MkDisc
{

namespace
{

namespace fs = std::filesystem;

// ---- look.txt ------------------------------------------------------------------------------

bool Colour(const std::string& word, u32& out)
{
    char* end = nullptr;
    if (word.size() != 7 || word[0] != '#')
        return false;
    out = static_cast<u32>(std::strtoul(word.c_str() + 1, &end, 16));
    return *end == 0;
}

bool Number(const std::string& word, f32& out)
{
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return !word.empty() && *end == 0 && std::isfinite(out);
}

// The statement's colours after its keyword, as many as `out` holds.
bool Colours(const std::vector<std::string>& words, std::initializer_list<u32*> out, std::string& why)
{
    if (words.size() != out.size() + 1)
    {
        why = "\"" + words[0] + "\" takes " + std::to_string(out.size()) + " colours";
        return false;
    }
    size_t i = 1;
    for (u32* colour : out)
    {
        if (!Colour(words[i], *colour))
        {
            why = "\"" + words[i] + "\" is not a colour #RRGGBB";
            return false;
        }
        ++i;
    }
    return true;
}

bool Statement(const std::vector<std::string>& w, Look& look, std::string& why)
{
    static const std::map<std::string, Look::Shape> shapes = {{"cube", Look::kCube},
                                                              {"cone", Look::kCone},
                                                              {"pyramid", Look::kPyramid},
                                                              {"cylinder", Look::kCylinder},
                                                              {"ring", Look::kRing}};
    const std::string& what = w[0];
    if (what == "sky")
        return Colours(w, {&look.skyZenith, &look.skyHorizon}, why);
    if (what == "board")
        return Colours(w, {&look.boardEdge, &look.boardCentre, &look.paper}, why);
    if (what == "dice")
        return Colours(w, {&look.diceBody, &look.dicePips}, why);
    if (what == "house")
        return Colours(w, {&look.house}, why);
    if (what == "hotel")
        return Colours(w, {&look.hotel}, why);
    if (what == "token")
    {
        Look::Token t;
        const auto shape = w.size() == 4 ? shapes.find(w[2]) : shapes.end();
        if (w.size() != 4 || w[1].size() != 1 || w[1][0] < '0' || w[1][0] > '3')
        {
            why = "\"token\" takes a seat 0 to 3, a shape and a colour";
            return false;
        }
        if (shape == shapes.end())
        {
            why = "\"" + w[2] + "\" is none of cone, cube, cylinder, pyramid, ring";
            return false;
        }
        t.seat = w[1][0] - '0';
        t.shape = shape->second;
        for (const Look::Token& other : look.tokens)
        {
            if (other.seat == t.seat)
            {
                why = "seat " + w[1] + " has a token already";
                return false;
            }
        }
        if (!Colour(w[3], t.colour))
        {
            why = "\"" + w[3] + "\" is not a colour #RRGGBB";
            return false;
        }
        look.tokens.push_back(t);
        return true;
    }
    if (what == "camera")
    {
        Look::Shot s;
        if (w.size() != 9)
        {
            why = "\"camera\" takes a name, a position, a target and a field of view";
            return false;
        }
        s.name = w[1];
        f32* values[7] = {&s.position[0], &s.position[1], &s.position[2], &s.target[0],
                          &s.target[1],   &s.target[2],   &s.fov};
        for (size_t i = 0; i < 7; ++i)
        {
            if (!Number(w[2 + i], *values[i]))
            {
                why = "\"" + w[2 + i] + "\" is not a number";
                return false;
            }
        }
        if (s.fov <= 1.0f || s.fov >= 170.0f)
        {
            why = "a field of view lies between 1 and 170 degrees";
            return false;
        }
        if (s.position[0] == s.target[0] && s.position[1] == s.target[1] && s.position[2] == s.target[2])
        {
            why = "a camera looks at a point away from itself";
            return false;
        }
        look.shots.push_back(s);
        return true;
    }
    why = "\"" + what + "\" is none of board, camera, dice, hotel, house, sky, token";
    return false;
}

// ---- pictures --------------------------------------------------------------------------------

constexpr u32 kInk = 0x1A1A1Au;

// An RGB picture, rows top to bottom.
struct Picture
{
    u32 width = 0;
    u32 height = 0;
    std::vector<u32> texels; // 0xRRGGBB

    Picture(u32 w, u32 h, u32 colour) : width(w), height(h), texels(size_t{w} * h, colour) {}

    // The colour at `weight` (0..15) over the texel.
    void Blend(s32 x, s32 y, u32 colour, u32 weight)
    {
        if (x < 0 || y < 0 || x >= static_cast<s32>(width) || y >= static_cast<s32>(height) || weight == 0)
            return;
        u32& t = texels[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
        u32 out = 0;
        for (u32 shift = 0; shift < 24; shift += 8)
        {
            const u32 a = (t >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
            out |= ((a * (15 - weight) + b * weight + 7) / 15) << shift;
        }
        t = out;
    }

    // A 32-bit targa file, opaque.
    [[nodiscard]] std::vector<u8> Targa() const
    {
        std::vector<u32> rgba;
        rgba.reserve(texels.size());
        for (const u32 c : texels)
            rgba.push_back((c << 8) | 0xFFu);
        return RpmWriter::Targa(width, height, rgba);
    }
};

// The console's font (the host's is made from GNU Unifont), loaded once.
class Font
{
public:
    Font() : m_Data(kOSFontDataSizeAnsi), m_Loaded(OSLoadFont(m_Data.data(), nullptr)) {}

    [[nodiscard]] bool Loaded() const { return m_Loaded; }

    // The text's width in texels.
    [[nodiscard]] s32 Width(const std::string& text) const
    {
        s32 total = 0;
        for (const char* p = text.c_str(); *p != 0;)
        {
            s32 w = 0;
            p = OSGetFontWidth(p, &w);
            total += w;
        }
        return total;
    }

    // Draws the text with its top left at (x, y).
    void Draw(Picture& picture, const std::string& text, s32 x, s32 y, u32 colour) const
    {
        constexpr s32 kCellWidth = 24; // the cell and its spacing, in whole tiles
        constexpr s32 kTiles = (kCellWidth + 7) / 8;
        for (const char* p = text.c_str(); *p != 0;)
        {
            std::array<u8, kTiles * 3 * 32> cell{};
            s32 w = 0;
            p = OSGetFontTexel(p, cell.data(), 0, kCellWidth / 4, &w);
            for (s32 dy = 0; dy < static_cast<s32>(kOSFontCellHeight); ++dy)
            {
                for (s32 dx = 0; dx < kCellWidth; ++dx)
                {
                    const u8 byte = cell[static_cast<size_t>((dy / 8) * kTiles + dx / 8) * 32 +
                                         static_cast<size_t>(dy % 8) * 4 + static_cast<size_t>(dx % 8) / 2];
                    const u32 v = (dx % 2) == 0 ? byte >> 4 : byte & 0x0F;
                    picture.Blend(x + dx, y + dy, colour, v);
                }
            }
            x += w;
        }
    }

private:
    std::vector<u8> m_Data;
    bool m_Loaded;
};

// UTF-8 to the font's single-byte code (Windows-1252 for the basic Latin
// range; anything else becomes '?').
std::string Ansi(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80)
        {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        u32 c = 0;
        size_t n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 1;
        c = n == 2 ? b & 0x1Fu : b & 0x0Fu;
        for (size_t k = 1; k < n && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out += c >= 0xA0 && c < 0x100 ? static_cast<char>(c) : '?';
        i += n;
    }
    return out;
}

// The words of a name in lines no wider than `width` texels.
std::vector<std::string> Wrap(const Font& font, const std::string& text, s32 width)
{
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    while (words >> word)
    {
        if (!lines.empty() && font.Width(lines.back() + " " + word) <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    return lines;
}

u32 Shade(u32 colour, f32 light)
{
    u32 out = 0;
    for (u32 shift = 0; shift < 24; shift += 8)
    {
        const f32 c = static_cast<f32>((colour >> shift) & 0xFF) * light;
        out |= static_cast<u32>(std::clamp(c, 0.0f, 255.0f)) << shift;
    }
    return out;
}

// A vertex colour: the graphics processor's vertex colours count 128 as full
// strength (the combiners double them), so a colour is stored at half.
u32 Rgba(u32 rgb)
{
    u32 half = 0;
    for (u32 shift = 0; shift < 24; shift += 8)
        half |= ((((rgb >> shift) & 0xFF) + 1) / 2) << shift;
    return (half << 8) | 0xFFu;
}

// ---- the squares -------------------------------------------------------------------------

// A square's rectangle on the board and how its picture lies on it: the
// picture's top edge towards the board's centre.
struct SquarePlace
{
    f32 x0, z0, x1, z1;
    s32 side; // 0 +z, 1 -x, 2 -z, 3 +x
    bool corner;
};

// Turns (x, z) a quarter round about y `turns` times: the +z side onto -x.
void Turn(s32 turns, f32& x, f32& z)
{
    for (s32 i = 0; i < turns; ++i)
    {
        const f32 nx = -z, nz = x;
        x = nx;
        z = nz;
    }
}

SquarePlace PlaceOf(s32 index)
{
    const s32 side = index / 10, k = index % 10;
    f32 ax, bx;
    if (k == 0)
        ax = kBoardHalf - kCornerSize, bx = kBoardHalf;
    else
        bx = kBoardHalf - kCornerSize - kSquareWidth * static_cast<f32>(k - 1), ax = bx - kSquareWidth;
    f32 az = kBoardHalf - (k == 0 ? kCornerSize : kSquareDepth), bz = kBoardHalf;
    Turn(side, ax, az);
    Turn(side, bx, bz);
    return {std::min(ax, bx), std::min(az, bz), std::max(ax, bx), std::max(az, bz), side, k == 0};
}

// The squares' pictures: a side square's 128 x 64 texels over the whole
// width of the square below its band (64 texels a unit), a corner's 128 x 128
// over the whole corner.
constexpr s32 kPictureWidth = 128;
constexpr s32 kPictureHeight = 64;
// Where a side square's picture starts below its inner edge (past the band).
constexpr f32 kBandArea = 0.85f;

std::string SquareTexture(s32 index)
{
    char name[16];
    std::snprintf(name, sizeof(name), "Square%02d", static_cast<int>(index));
    return name;
}

// How deep a property's group band reaches into its square (units).
f32 BandDepth(const Tenz::sTQTileData& tile)
{
    if (tile.m_TQTileType != TQTileTypes::PROPERTY)
        return 0.0f;
    return tile.m_TQTilePropertyTypes == TQTilePropertyTypes::SITE ? 0.7f : 0.25f;
}

u32 GroupColour(const Source& source, const Tenz::sTQTileData& tile)
{
    for (const Group& g : source.m_Groups)
        if (g.number == tile.m_TQTileGroup)
            return g.colour;
    return 0x808080u;
}

const std::string* TextOf(const Source& source, const char* id)
{
    for (const auto& [key, text] : source.m_BoardTexts)
        if (id != nullptr && key == id)
            return &text;
    return nullptr;
}

// The square's picture: its frame, name and price in ink on white (the
// board's paper colour tints it; a property's group band is the model's).
Picture SquarePicture(const Source& source, const Look& look, const Font& font, s32 index)
{
    const Tenz::sTQTileData& tile = source.m_Tiles[static_cast<size_t>(index)];
    const bool corner = index % 10 == 0;
    const s32 w = kPictureWidth, h = corner ? kPictureWidth : kPictureHeight;
    Picture p(static_cast<u32>(w), static_cast<u32>(h), look.paper);
    const std::string* name = TextOf(source, tile.m_TQTileDisplayName);
    std::vector<std::string> lines = Wrap(font, Ansi(name != nullptr ? *name : std::string("?")), w - 4);
    const bool priced = tile.m_TQTileType == TQTileTypes::PROPERTY || tile.m_TQTileType == TQTileTypes::TAX;
    if (priced)
        lines.push_back(std::to_string(tile.m_TQTileValue));
    // Lines 20 texels apart, the block in the middle of the picture.
    s32 top = (h - static_cast<s32>(lines.size()) * 20) / 2;
    for (const std::string& line : lines)
    {
        font.Draw(p, line, (w - font.Width(line)) / 2, top, kInk);
        top += 20;
    }
    return p;
}

// ---- models ---------------------------------------------------------------------------------

using RpmWriter::Box;
using RpmWriter::Model;
using RpmWriter::Primitive;
using RpmWriter::Vertex;

// Light from above and a little to the front, baked into the colours.
f32 LightOf(f32 nx, f32 ny, f32 nz)
{
    const f32 lx = 0.3f, ly = 0.85f, lz = 0.45f;
    const f32 d = nx * lx + ny * ly + nz * lz;
    return 0.55f + 0.45f * std::max(d, 0.0f);
}

Vertex MakeVertex(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz, u32 rgb, f32 u = 0, f32 v = 0)
{
    Vertex vert;
    vert.pos[0] = x;
    vert.pos[1] = y;
    vert.pos[2] = z;
    const f32 len = std::sqrt(nx * nx + ny * ny + nz * nz);
    const f32 s = len > 0.0f ? 127.0f / len : 0.0f;
    vert.nrm[0] = static_cast<s8>(std::lround(nx * s));
    vert.nrm[1] = static_cast<s8>(std::lround(ny * s));
    vert.nrm[2] = static_cast<s8>(std::lround(nz * s));
    vert.rgba = Rgba(Shade(rgb, len > 0.0f ? LightOf(nx / len, ny / len, nz / len) : 1.0f));
    vert.uv[0] = static_cast<s16>(std::lround(u * 4096.0f));
    vert.uv[1] = static_cast<s16>(std::lround(v * 4096.0f));
    return vert;
}

// A mesh of flat-shaded triangles, built a face at a time.
struct Mesh
{
    Primitive primitive;
    cBound bounds = Box(1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f);

    Mesh() { primitive.commands.push_back({0x90, {}}); }

    void Grow(const Vertex& v)
    {
        bounds.min.Set(std::min(bounds.min.x, v.pos[0]), std::min(bounds.min.y, v.pos[1]),
                       std::min(bounds.min.z, v.pos[2]), 0.0f);
        bounds.max.Set(std::max(bounds.max.x, v.pos[0]), std::max(bounds.max.y, v.pos[1]),
                       std::max(bounds.max.z, v.pos[2]), 0.0f);
    }
    // A convex polygon (corners counter-clockwise seen from its front).
    void Polygon(const std::vector<std::array<f32, 3>>& corners, u32 rgb)
    {
        const auto& a = corners[0];
        const auto& b = corners[1];
        const auto& c = corners[2];
        const f32 ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
        const f32 vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
        const f32 nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const auto first = static_cast<u16>(primitive.vertices.size());
        for (const auto& p : corners)
        {
            primitive.vertices.push_back(MakeVertex(p[0], p[1], p[2], nx, ny, nz, rgb));
            Grow(primitive.vertices.back());
        }
        for (size_t i = 1; i + 1 < corners.size(); ++i)
        {
            auto& tris = primitive.commands.back().indices;
            tris.push_back(first);
            tris.push_back(static_cast<u16>(first + i + 1));
            tris.push_back(static_cast<u16>(first + i));
        }
    }
    // An axis-aligned box.
    void Cuboid(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1, u32 rgb)
    {
        Polygon({{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, rgb); // top
        Polygon({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, rgb); // bottom
        Polygon({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, rgb); // +z
        Polygon({{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}, rgb); // -z
        Polygon({{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}, rgb); // +x
        Polygon({{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, rgb); // -x
    }
    // A solid of revolution in `sides` flat faces: radius r0 at y0 to r1 at y1.
    void Frustum(s32 sides, f32 y0, f32 r0, f32 y1, f32 r1, u32 rgb, bool capBottom = true,
                 bool capTop = true)
    {
        std::vector<std::array<f32, 3>> bottom, top;
        for (s32 i = 0; i < sides; ++i)
        {
            const f32 a = 6.2831853f * static_cast<f32>(i) / static_cast<f32>(sides);
            bottom.push_back({r0 * std::cos(a), y0, -r0 * std::sin(a)});
            top.push_back({r1 * std::cos(a), y1, -r1 * std::sin(a)});
        }
        for (s32 i = 0; i < sides; ++i)
        {
            const s32 j = (i + 1) % sides;
            if (r1 > 0.0f)
                Polygon({bottom[size_t(i)], bottom[size_t(j)], top[size_t(j)], top[size_t(i)]}, rgb);
            else
                Polygon({bottom[size_t(i)], bottom[size_t(j)], top[0]}, rgb);
        }
        if (capBottom)
            Polygon(std::vector<std::array<f32, 3>>(bottom.rbegin(), bottom.rend()), rgb);
        if (capTop && r1 > 0.0f)
            Polygon(top, rgb);
    }
};

RpmWriter::Prim PrimOf(const Mesh& mesh, u16 material)
{
    RpmWriter::Prim p;
    p.bounds = mesh.bounds;
    p.primitive = mesh.primitive;
    p.material = material;
    return p;
}

// A model of one level whose prims use the materials given (a white texture
// each, or the one named).
Model ModelOf(std::vector<RpmWriter::Prim> prims, std::vector<std::string> textures)
{
    Model m;
    cBound all = prims[0].bounds;
    for (const RpmWriter::Prim& p : prims)
    {
        all.min.Set(std::min(all.min.x, p.bounds.min.x), std::min(all.min.y, p.bounds.min.y),
                    std::min(all.min.z, p.bounds.min.z), 0.0f);
        all.max.Set(std::max(all.max.x, p.bounds.max.x), std::max(all.max.y, p.bounds.max.y),
                    std::max(all.max.z, p.bounds.max.z), 0.0f);
    }
    m.bounds = all;
    m.textures = std::move(textures);
    m.materials.resize(m.textures.size());
    for (size_t i = 0; i < m.materials.size(); ++i)
        m.materials[i].textures[0].texture = static_cast<u16>(i);
    RpmWriter::Level level;
    level.bounds = all;
    level.base_prims = static_cast<u16>(prims.size());
    level.prims = std::move(prims);
    RpmWriter::LodGroup g;
    g.bounds = all;
    g.levels.push_back(std::move(level));
    m.groups = {g};
    return m;
}

constexpr const char* kWhite = "SampleWhite";

// A rectangle of square `index` in the square's own frame (x from its left
// to its right as seen from outside the board, z from its inner edge
// outwards, both from the square's middle), as board corners in the order
// (left, inner), (right, inner), (left, outer), (right, outer).
std::array<std::array<f32, 3>, 4> OnSquare(s32 index, f32 left, f32 right, f32 inner, f32 outer, f32 y)
{
    const SquarePlace sq = PlaceOf(index);
    const f32 mx = (sq.x0 + sq.x1) / 2, mz = (sq.z0 + sq.z1) / 2;
    const f32 lx[4] = {left, right, left, right}, lz[4] = {inner, inner, outer, outer};
    std::array<std::array<f32, 3>, 4> out{};
    for (int k = 0; k < 4; ++k)
    {
        f32 x = lx[k], z = lz[k];
        Turn(sq.side, x, z);
        out[static_cast<size_t>(k)] = {mx + x, y, mz + z};
    }
    return out;
}

// The corners in the order Mesh::Polygon takes for a face looking up.
std::vector<std::array<f32, 3>> FacingUp(const std::array<std::array<f32, 3>, 4>& c)
{
    return {c[0], c[2], c[3], c[1]};
}

Model BoardModel(const Source& source, const Look& look)
{
    std::vector<RpmWriter::Prim> prims;
    std::vector<std::string> textures = {kWhite};
    // The board's body in its edge colour (which shows between the squares),
    // the centre inside the ring, each square's paper and a property's group
    // band along its inner edge.
    Mesh body;
    const f32 h = kBoardHalf, rim = 0.4f, gap = 0.04f;
    body.Cuboid(-h - rim, -0.6f, -h - rim, h + rim, 0.0f, h + rim, look.boardEdge);
    const f32 in = h - kCornerSize - gap;
    body.Polygon({{-in, 0.005f, -in}, {-in, 0.005f, in}, {in, 0.005f, in}, {in, 0.005f, -in}},
                 look.boardCentre);
    for (s32 i = 0; i < 40; ++i)
    {
        const Tenz::sTQTileData& tile = source.m_Tiles[static_cast<size_t>(i)];
        const f32 half = (i % 10 == 0 ? kCornerSize : kSquareWidth) / 2 - gap;
        const f32 depth = (i % 10 == 0 ? kCornerSize : kSquareDepth) / 2 - gap;
        body.Polygon(FacingUp(OnSquare(i, -half, half, -depth, depth, 0.005f)), look.paper);
        if (const f32 band = BandDepth(tile); band > 0.0f)
            body.Polygon(FacingUp(OnSquare(i, -half, half, -depth, -depth + band, 0.01f)),
                         GroupColour(source, tile));
    }
    prims.push_back(PrimOf(body, 0));
    // Each square's picture: a corner's over the whole square, a side square's
    // (two units square) below its band.
    for (s32 i = 0; i < 40; ++i)
    {
        const bool corner = i % 10 == 0;
        const f32 half = (corner ? kCornerSize : kSquareWidth) / 2 - gap;
        const f32 top = corner ? -kCornerSize / 2 + gap : -kSquareDepth / 2 + kBandArea;
        const f32 bottom = corner ? kCornerSize / 2 - gap : top + (kSquareWidth - 2 * gap) / 2;
        const auto c = OnSquare(i, -half, half, top, bottom, 0.015f);
        const f32 us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
        Primitive quad;
        RpmWriter::Primitive::Command strip{0x98, {}};
        for (int k = 0; k < 4; ++k)
        {
            quad.vertices.push_back(MakeVertex(c[size_t(k)][0], c[size_t(k)][1], c[size_t(k)][2], 0, 1, 0,
                                               0xFFFFFF, us[k], vs[k]));
            strip.indices.push_back(static_cast<u16>(k));
        }
        quad.commands.push_back(strip);
        RpmWriter::Prim p;
        p.bounds = Box(std::min({c[0][0], c[1][0], c[2][0], c[3][0]}), 0.0f,
                       std::min({c[0][2], c[1][2], c[2][2], c[3][2]}),
                       std::max({c[0][0], c[1][0], c[2][0], c[3][0]}), 0.02f,
                       std::max({c[0][2], c[1][2], c[2][2], c[3][2]}));
        p.primitive = quad;
        p.material = static_cast<u16>(textures.size());
        textures.push_back(SquareTexture(i));
        prims.push_back(p);
    }
    return ModelOf(std::move(prims), std::move(textures));
}

Model SkyModel(const Look& look)
{
    // A box round the world seen from inside: the zenith colour overhead,
    // shading to the horizon colour at ground level and below.
    const f32 r = 400.0f, top = 300.0f, bottom = -100.0f;
    Primitive p;
    auto v = [&](f32 x, f32 y, f32 z)
    {
        Vertex vert = MakeVertex(x, y, z, 0, 0, 0, y > 0.0f ? look.skyZenith : look.skyHorizon);
        p.vertices.push_back(vert);
        return static_cast<u16>(p.vertices.size() - 1);
    };
    RpmWriter::Primitive::Command tris{0x90, {}};
    auto quad = [&](u16 a, u16 b, u16 c, u16 d) {
        tris.indices.insert(tris.indices.end(), {a, b, c, a, c, d});
    };
    // Corners at the horizon (y 0), overhead and below.
    const f32 xs[4] = {-r, r, r, -r}, zs[4] = {-r, -r, r, r};
    u16 high[4], mid[4], low[4];
    for (int i = 0; i < 4; ++i)
    {
        high[i] = v(xs[i], top, zs[i]);
        mid[i] = v(xs[i], 0.0f, zs[i]);
        low[i] = v(xs[i], bottom, zs[i]);
    }
    for (int i = 0; i < 4; ++i)
    {
        const int j = (i + 1) % 4;
        quad(mid[i], high[i], high[j], mid[j]);
        quad(low[i], mid[i], mid[j], low[j]);
    }
    quad(high[0], high[3], high[2], high[1]);
    quad(low[0], low[1], low[2], low[3]);
    p.commands.push_back(tris);
    p.normals = false;
    RpmWriter::Prim prim;
    prim.bounds = Box(-r, bottom, -r, r, top, r);
    prim.primitive = p;
    return ModelOf({prim}, {kWhite});
}

Model TokenModel(const Look::Token& token)
{
    Mesh m;
    const u32 c = token.colour;
    // A round foot under every token, then its own shape.
    m.Frustum(16, 0.0f, 0.45f, 0.12f, 0.45f, Shade(c, 0.8f));
    switch (token.shape)
    {
    case Look::kCube:
        m.Cuboid(-0.3f, 0.12f, -0.3f, 0.3f, 0.72f, 0.3f, c);
        break;
    case Look::kCone:
        m.Frustum(16, 0.12f, 0.35f, 1.0f, 0.0f, c, false);
        break;
    case Look::kPyramid:
        m.Frustum(4, 0.12f, 0.42f, 0.95f, 0.0f, c, false);
        break;
    case Look::kCylinder:
        m.Frustum(12, 0.12f, 0.26f, 0.9f, 0.26f, c, false);
        break;
    case Look::kRing:
        m.Frustum(12, 0.12f, 0.12f, 0.5f, 0.12f, c, false);
        m.Frustum(16, 0.5f, 0.36f, 0.7f, 0.36f, c);
        break;
    }
    return ModelOf({PrimOf(m, 0)}, {kWhite});
}

Model DieModel(const Look& look)
{
    // A cube of side 1 about its middle; opposite faces add up to seven: 4 at
    // +z, 3 at -z, 1 at +x, 6 at -x, 2 on top, 5 under (the axes the board
    // scene turns towards the camera for each face).
    Mesh m;
    const f32 s = 0.5f;
    m.Cuboid(-s, -s, -s, s, s, s, look.diceBody);
    // Pip places on a face, in its own (a, b) coordinates from -1 to 1.
    static const std::vector<std::vector<std::array<f32, 2>>> pips = {
        {},
        {{0, 0}},
        {{-0.5f, -0.5f}, {0.5f, 0.5f}},
        {{-0.5f, -0.5f}, {0, 0}, {0.5f, 0.5f}},
        {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}},
        {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0}, {-0.5f, 0.5f}, {0.5f, 0.5f}},
        {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0}, {0.5f, 0}, {-0.5f, 0.5f}, {0.5f, 0.5f}}};
    struct Face
    {
        s32 value;
        std::array<f32, 3> centre, a, b; // a x b points out of the face
    };
    const f32 e = s + 0.004f;
    const Face faces[6] = {{4, {0, 0, e}, {1, 0, 0}, {0, 1, 0}},  {3, {0, 0, -e}, {-1, 0, 0}, {0, 1, 0}},
                           {1, {e, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {6, {-e, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {2, {0, e, 0}, {1, 0, 0}, {0, 0, -1}}, {5, {0, -e, 0}, {1, 0, 0}, {0, 0, 1}}};
    const f32 spread = 0.26f, pip = 0.085f;
    for (const Face& f : faces)
    {
        for (const auto& at : pips[static_cast<size_t>(f.value)])
        {
            std::vector<std::array<f32, 3>> corners;
            for (s32 k = 0; k < 8; ++k)
            {
                const f32 t = 6.2831853f * static_cast<f32>(k) / 8.0f;
                const f32 pa = at[0] * spread + pip * std::cos(t), pb = at[1] * spread + pip * std::sin(t);
                corners.push_back({f.centre[0] + f.a[0] * pa + f.b[0] * pb,
                                   f.centre[1] + f.a[1] * pa + f.b[1] * pb,
                                   f.centre[2] + f.a[2] * pa + f.b[2] * pb});
            }
            m.Polygon(corners, look.dicePips);
        }
    }
    return ModelOf({PrimOf(m, 0)}, {kWhite});
}

Model BuildingModel(u32 colour, f32 width, f32 depth, f32 height)
{
    // A block with a ridged roof, the ridge along x.
    Mesh m;
    const f32 w = width / 2, d = depth / 2, roof = height * 0.45f;
    m.Cuboid(-w, 0.0f, -d, w, height, d, colour);
    const u32 tiles = Shade(colour, 0.7f);
    m.Polygon({{-w, height, d}, {w, height, d}, {w, height + roof, 0}, {-w, height + roof, 0}}, tiles);
    m.Polygon({{w, height, -d}, {-w, height, -d}, {-w, height + roof, 0}, {w, height + roof, 0}}, tiles);
    m.Polygon({{w, height, d}, {w, height, -d}, {w, height + roof, 0}}, colour);
    m.Polygon({{-w, height, -d}, {-w, height, d}, {-w, height + roof, 0}}, colour);
    return ModelOf({PrimOf(m, 0)}, {kWhite});
}

// ---- placed objects ----------------------------------------------------------------------

using EntityAssetWriter::Object;

u32 NameHash(const std::string& name)
{
    return cPloskFileIdentifier::HashBaseName(name.c_str());
}

// A placed object: a square's marker (no model), a pooled building or a token
// the game shows, hidden until then, or a model shown from the start, which
// carries no Hidden word.
Object PlacedObject(const std::string& name, const std::string& model, const f32 (&m)[16],
                    std::optional<bool> hidden)
{
    Object o;
    o.mType = "HybridRender";
    o.mName = name;
    std::copy(std::begin(m), std::end(m), o.mMatrix);
    EntityAssetWriter::Plugin render{"PluginRender", 0, {}};
    if (!model.empty())
    {
        render.mAttributes.push_back(EntityAssetWriter::Words("MeshName", NameHash(model), 0, 0, 0));
        // The models carry their light in their colours.
        render.mAttributes.push_back(EntityAssetWriter::Word("LightType::LightType", 0));
    }
    if (hidden.has_value())
    {
        render.mAttributes.push_back(EntityAssetWriter::Word("Hidden", *hidden ? 1u : 0u));
    }
    o.mPlugins.push_back(render);
    return o;
}

// A model placed turned about the vertical axis; a hidden one is a token the
// game shows once it puts it on its square.
Object RenderObject(const std::string& name, const std::string& model, f32 x, f32 y, f32 z, f32 turn = 0.0f,
                    bool hidden = false)
{
    const f32 c = std::cos(turn), s = std::sin(turn);
    const f32 m[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, x, y, z, 1};
    return PlacedObject(name, model, m, hidden ? std::optional<bool>(true) : std::nullopt);
}

// A square's marker: at its middle on the board's top, its x axis along the
// way the tokens go, y up and z into the board.
Object SquareMarker(s32 index)
{
    f32 x = 0, z = 0, nx = 0, nz = 0;
    SquareCentre(index, x, z);
    SquareCentre((index + 1) % 40, nx, nz);
    f32 dx = nx - x, dz = nz - z;
    const f32 len = std::sqrt(dx * dx + dz * dz);
    dx /= len;
    dz /= len;
    const f32 m[16] = {dx, 0, dz, 0, 0, 1, 0, 0, -dz, 0, dx, 0, x, 0, z, 1};
    return PlacedObject(kTileEntityPrefix + std::to_string(index), "", m, true);
}

// A placed camera: it looks along its matrix's -z axis.
Object CameraObject(const Look::Shot& shot)
{
    Object o;
    o.mType = "TQCameraHybrid";
    o.mName = shot.name;
    f32 z[3] = {shot.position[0] - shot.target[0], shot.position[1] - shot.target[1],
                shot.position[2] - shot.target[2]};
    const f32 zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (f32& v : z)
        v /= zl;
    // right = up x z, up' = z x right
    f32 x[3] = {z[2], 0.0f, -z[0]};
    const f32 xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    if (xl < 1e-4f)
        x[0] = 1.0f, x[2] = 0.0f;
    else
        x[0] /= xl, x[2] /= xl;
    const f32 y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const f32 m[16] = {x[0],
                       x[1],
                       x[2],
                       0,
                       y[0],
                       y[1],
                       y[2],
                       0,
                       z[0],
                       z[1],
                       z[2],
                       0,
                       shot.position[0],
                       shot.position[1],
                       shot.position[2],
                       1};
    std::copy(std::begin(m), std::end(m), o.mMatrix);
    EntityAssetWriter::Plugin camera{"cTQCameraPlugin", 0, {}};
    camera.mAttributes = {EntityAssetWriter::Float("FOV", shot.fov), EntityAssetWriter::Float("Near", 0.5f),
                          EntityAssetWriter::Float("Far", 1000.0f),
                          EntityAssetWriter::Float("LerpSpeed", 1.0f)};
    o.mPlugins.push_back(camera);
    return o;
}

// The shots over each square: above the board's centre side of the square,
// looking down at it from inside the ring.
std::vector<Look::Shot> SquareShots()
{
    std::vector<Look::Shot> shots;
    for (s32 i = 0; i < 40; ++i)
    {
        f32 x = 0, z = 0;
        SquareCentre(i, x, z);
        const f32 len = std::sqrt(x * x + z * z);
        Look::Shot s;
        s.name = "BoardCam" + std::to_string(i);
        s.target[0] = x;
        s.target[2] = z;
        // From outside the board, a little above, looking in over the square.
        s.position[0] = x + x / len * 5.0f;
        s.position[1] = 6.0f;
        s.position[2] = z + z / len * 5.0f;
        s.fov = 45.0f;
        shots.push_back(s);
    }
    return shots;
}

ZdfrWriter::Level WorldLevel()
{
    ZdfrWriter::Level level;
    level.name = "tenurabl";
    level.cells.push_back(
        ZdfrWriter::BoxCell("CELL----board", cVector(-500, -200, -500, 1), cVector(500, 400, 500, 1)));
    ZdfrWriter::Zone zone;
    zone.name = kWorldZone;
    zone.cells = {0};
    zone.entryPoints = {0};
    zone.rowLength = 1;
    zone.rows = {{0}};
    level.zones.push_back(zone);
    return level;
}

// The tokens' rail: a matrix spline through the middle of every square in
// turn and back to the first (41 nodes), each node facing the next square,
// its controls a third of the way to its neighbours, so that every stretch
// between two squares is straight and the path keeps to the ring of squares.
// Each node runs the board script "TokenAtSquare" with its square's tile
// entity, so a token riding the rail stops on the square it is sent to. A
// corner's node is faster: the stretches on either side of a corner are 2.6
// units long against 2, and with the speed growing linearly from 1 to 1.65
// along them (2.6 ln 1.65 / 0.65 = 2.0) every square takes the same time.
BlueprintWrite::Image RailNodes()
{
    using namespace BlueprintWrite;
    constexpr s32 kNodes = 41;
    std::array<std::array<f32, 3>, 40> at{};
    for (s32 i = 0; i < 40; ++i)
    {
        SquareCentre(i, at[size_t(i)][0], at[size_t(i)][2]);
        at[size_t(i)][1] = kRailHeight;
    }
    Image out = Words({kNodes});
    auto vector = [&](f32 x, f32 y, f32 z, f32 w) { Append(out, Floats({x, y, z, w})); };
    for (s32 n = 0; n < kNodes; ++n)
    {
        const auto& p = at[size_t(n % 40)];
        const auto& prev = at[size_t((n + 39) % 40)];
        const auto& next = at[size_t((n + 1) % 40)];
        f32 dx = next[0] - p[0], dz = next[2] - p[2];
        const f32 len = std::sqrt(dx * dx + dz * dz);
        dx /= len;
        dz /= len;
        // x: up x forward; y: up; z: forward.
        vector(dz, 0, -dx, 0);
        vector(0, 1, 0, 0);
        vector(dx, 0, dz, 0);
        vector(p[0], p[1], p[2], 1);
        vector(p[0] + (prev[0] - p[0]) / 3, p[1], p[2] + (prev[2] - p[2]) / 3, 0);
        vector(p[0] + (next[0] - p[0]) / 3, p[1], p[2] + (next[2] - p[2]) / 3, 0);
        // Field of view, speed, wait; the script, no branch, the square's tile.
        Append(out, Floats({60.0f, n % 10 == 0 ? kRailCornerSpeed : 1.0f, 0.0f}));
        Append(out, Words({Hash(kTokenNodeScript), 0, 0, 0, 0,
                           Hash(kTileEntityPrefix + std::to_string(n % 40)), 0, 0, 0}));
    }
    return out;
}

} // namespace

void SquareCentre(s32 index, f32& x, f32& z)
{
    const SquarePlace sq = PlaceOf(index);
    x = (sq.x0 + sq.x1) / 2;
    z = (sq.z0 + sq.z1) / 2;
}

bool ReadLook(const fs::path& folder, Look& out, std::string& error)
{
    std::ifstream in(folder / "look.txt");
    if (!in)
    {
        error = (folder / "look.txt").string() + ": cannot be read";
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text))
    {
        ++number;
        // A '#' that starts the line or stands alone starts a comment.
        std::istringstream line(text);
        std::vector<std::string> words;
        for (std::string w; line >> w && w != "#" && !(words.empty() && w[0] == '#');)
            words.push_back(w);
        if (words.empty())
            continue;
        std::string why;
        if (!Statement(words, out, why))
        {
            error = "look.txt:" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    out.read = true;
    return true;
}

bool AddBoardLook(const Source& source, std::vector<BundleWrite::Group>& chapter,
                  std::vector<DiscFile>& files, std::string& error)
{
    const Look& look = source.m_Look;
    if (source.m_Tiles.size() != 40)
    {
        error = "the board's look needs forty squares, not " + std::to_string(source.m_Tiles.size());
        return false;
    }
    static const Font font;
    if (!font.Loaded())
    {
        error = "the console's font cannot be loaded";
        return false;
    }
    BundleWrite::Group textures{"TGA", 32, {}};
    textures.assets.push_back({std::string(kWhite) + ".TGA", "TGA", Picture(8, 8, 0xFFFFFF).Targa()});
    for (s32 i = 0; i < 40; ++i)
        textures.assets.push_back(
            {SquareTexture(i) + ".TGA", "TGA", SquarePicture(source, look, font, i).Targa()});

    BundleWrite::Group models{"Jx3", 32, {}};
    auto model = [&](const std::string& name, const Model& m) {
        models.assets.push_back({name + ".rpm", "Jx3", RpmWriter::Write(m)});
    };
    model(kBoardModel, BoardModel(source, look));
    model(kDieModel, DieModel(look));
    model(kHouseModel, BuildingModel(look.house, 0.45f, 0.4f, 0.35f));
    model(kHotelModel, BuildingModel(look.hotel, 1.1f, 0.5f, 0.5f));
    for (const Look::Token& t : look.tokens)
        model("SampleToken" + std::to_string(t.seat + 1), TokenModel(t));

    BundleWrite::Group level{"ZDFR", 32, {}};
    level.assets.push_back({"TenuraBL.ZDFR", "ZDFR", ZdfrWriter::Write(WorldLevel())});

    BundleWrite::Group objects{"Entity", 16, {}};
    auto place = [&](const Object& o) {
        objects.assets.push_back({o.mName + ".Entity", "Entity", EntityAssetWriter::Write(o)});
    };
    place(RenderObject("Board", kBoardModel, 0, 0, 0));
    // The tokens wait on the first square, side by side, hidden until the
    // game puts each on its seat's square.
    f32 gx = 0, gz = 0;
    SquareCentre(0, gx, gz);
    for (const Look::Token& t : look.tokens)
    {
        const f32 dx = (t.seat % 2 == 0 ? -0.55f : 0.55f), dz = (t.seat < 2 ? -0.55f : 0.55f);
        place(RenderObject("Token" + std::to_string(t.seat + 1) + "Model",
                           "SampleToken" + std::to_string(t.seat + 1), gx + dx, 0.0f, gz + dz, 0.0f, true));
    }
    place(RenderObject("Die1Model", kDieModel, -1.2f, 0.5f, 1.0f, 0.4f));
    place(RenderObject("Die2Model", kDieModel, 0.6f, 0.5f, 1.6f, -0.3f));
    // The squares' markers and the buildings the game shows on them: four
    // houses and a hotel for every site, hidden below the board.
    for (s32 i = 0; i < 40; ++i)
        place(SquareMarker(i));
    s32 sites = 0;
    for (const Tenz::sTQTileData& t : source.m_Tiles)
        sites +=
            t.m_TQTileType == TQTileTypes::PROPERTY && t.m_TQTilePropertyTypes == TQTilePropertyTypes::SITE;
    const f32 below[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -5, 0, 1};
    for (s32 i = 0; i < 4 * sites; ++i)
        place(PlacedObject("House" + std::to_string(i), kHouseModel, below, true));
    for (s32 i = 0; i < sites; ++i)
        place(PlacedObject("Hotel" + std::to_string(i), kHotelModel, below, true));
    for (const Look::Shot& shot : look.shots)
        place(CameraObject(shot));
    for (const Look::Shot& shot : SquareShots())
        place(CameraObject(shot));

    chapter.insert(chapter.end(), {textures, models, level, objects});

    // An entity of the chapter: its blueprint and its placement.
    const auto Entity = [&chapter](const std::string& name, const BlueprintWrite::Image& blueprint)
    {
        for (BundleWrite::Group& g : chapter)
        {
            if (g.type == "Blueprint")
                g.assets.push_back({name + ".Blueprint", "Blueprint", blueprint});
            else if (g.type == "Construct")
                g.assets.push_back(
                    {name + ".Construct", "Construct", BlueprintWrite::Cont(name, name, {}, {})});
        }
    };
    // The tokens' rail: a data entity holding the spline round the board.
    Entity(kTokenRail,
           BlueprintWrite::Blup(kTokenRail, {},
                                {{"BlueprintModuleDataSpline",
                                  1,
                                  {BlueprintWrite::Record("MatrixSpline", "MatrixSpline", RailNodes())}}}));

    // The turn camera (a camera entity the board script "SetCameraOnToken"
    // places and switches to) and the four token entities the level keeps on
    // their tokens, so scripts find where each token stands.
    Entity(kTurnCamera,
           BlueprintWrite::Blup(
               kTurnCamera, {},
               {{"BlueprintModuleCamera",
                 1,
                 {BlueprintWrite::Record("FOV", "FP32", BlueprintWrite::Floats({kTurnCameraFov})),
                  BlueprintWrite::Record("NearPlane", "FP32", BlueprintWrite::Floats({0.5f})),
                  BlueprintWrite::Record("FarPlane", "FP32", BlueprintWrite::Floats({1000.0f}))}},
                {"BlueprintModuleLocomotorGeneric", 1, {}}}));
    // Each token entity rides the rail, standing still until its state
    // machine (the board script "TokenCreate") sets it off when the board
    // raises its "Moving"; the rail's node scripts stop it on its
    // "TargetTile" and put "Moving" back to 0.
    for (s32 seat = 1; seat <= 4; ++seat)
    {
        using BoardFiles::Str;
        const std::string name = std::string(kTokenEntityPrefix) + std::to_string(seat);
        const BlueprintWrite::Image blueprint = BoardFiles::WithTexts(
            {"Moving", "TargetTile", "Backwards", kTokenCreateScript},
            [&](const std::vector<u32>& text)
            {
                const auto Variable = [&](u32 instance, u32 nameText,
                                          s32 initial) -> BlueprintWrite::ModuleRecord
                {
                    return {"BlueprintModuleVariable",
                            instance,
                            {Str("Name", nameText), BoardFiles::S32("DataType", 0),
                             BoardFiles::S32("IntInitialVal", initial)}};
                };
                return BlueprintWrite::Blup(
                    name, {},
                    {{"BlueprintModuleLocomotorRailMatrix",
                      1,
                      {BlueprintWrite::Record("RailIdentifier", "EntityID",
                                              BlueprintWrite::Words({BlueprintWrite::Hash(kTokenRail)})),
                       BoardFiles::F32("LocomotorSpeed", 0.0f), BoardFiles::Bool("LoopingSpline", true)}},
                     Variable(1, text[0], 0),
                     Variable(2, text[1], 0),
                     Variable(3, text[2], 0),
                     {"BlueprintModuleHFStateMachineGeneric", 1, {Str("CreationScriptName", text[3])}}});
            });
        Entity(name, blueprint);
    }

    // The world zone's own bundle: the sky.
    BundleWrite::Group sky{
        "Jx3", 32, {{std::string(kSkyModel) + ".rpm", "Jx3", RpmWriter::Write(SkyModel(look))}}};
    BundleWrite::Group skyObject{"Entity", 16, {}};
    const Object o = RenderObject("Sky", kSkyModel, 0, 0, 0);
    skyObject.assets.push_back({o.mName + ".Entity", "Entity", EntityAssetWriter::Write(o)});
    files.push_back({kWorldZoneFile, BundleWrite::Stored(BundleWrite::Write({sky, skyObject}))});
    return true;
}

} // namespace MkDisc
