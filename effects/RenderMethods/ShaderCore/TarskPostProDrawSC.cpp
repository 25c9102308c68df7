/*
 * Draws screen-wide post effects into the active render region: a scaled copy colour, tints, a
 * lens warp, and the bloom and gloom glows. Each draw starts by looking up the active region and
 * gives up quietly when there is none; vertices are then laid out in that region's virtual size,
 * gathered in a primitive builder and handed to the scene. The lens and both glows work from a
 * half-size copy of the region. The glows also draw into two shared 128 by 128 regions, which
 * means switching the global active region, and they must switch it back before they return.
 * Negative handles and material numbers mean "none" throughout.
 */
#include <cmath>
#include <cstdint>

#include "effects/RenderMethods/ShaderCore/TarskPostProRenderSC.h"
#include "effects/TarskForceManager.h"
#include "foundation/math/Colour8.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"

namespace TarskPostProSC
{

namespace
{

// Float position, colour and one, none or four sets of 16-bit coordinates.
constexpr unsigned long kFormatTextured = 0x1A;
constexpr unsigned long kFormatPlain = 0x0A;
// The three formats differ only in bits 4 to 7, one bit for each coordinate set: none in 0x0A, one
// in 0x1A, four in 0xFA.
constexpr unsigned long kFormatFourSets = 0xFA;
constexpr u32 kFlags = 0x8030;
constexpr u32 kFlagsStrip = 0x8020;
constexpr f32 kOne = 4096.0f; // texture coordinate 1.0
// Half-scale white: 0x80 is full strength in each channel, and Vertex converts the word when it
// stores it.
constexpr u32 kWhite = 0x80808080u;

// The handle is kept beside the pointer so that the glows can make this region active again after
// drawing elsewhere. Positions use the virtual size vw by vh, while CopyScreen uses the region's
// real Width and Height.
struct sRegion
{
    long handle;
    const RenderRegion* region;
    f32 vw, vh;
};

// The active render region; false when there is none.
bool Active(sRegion& r)
{
    r.handle = RenderRegionManager::active_RenderRegion;
    r.region = RenderRegionManager::GetRegion(r.handle);
    if (r.region == nullptr)
        return false;
    r.vw = static_cast<f32>(r.region->VirtualWidth);
    r.vh = static_cast<f32>(r.region->VirtualHeight);
    return true;
}

// A texture coordinate kept in 16 bits.
s16 Coord(f32 value)
{
    // Only the low 16 bits survive, so at 4096 to the unit a coordinate must lie from -8.0 to just
    // under 8.0; beyond that it wraps round.
    return static_cast<s16>(static_cast<u16>(Truncate<s32>(value)));
}

// Builds a vertex at the fixed depth -1 with u and v given as fractions, so 0.5 is stored as 2048.
// Only coordinate set 0 is filled; the rest stay zero until the caller writes them, as DrawBloom
// does for its four sets.
PRIM_VERTEX Vertex(f32 x, f32 y, u32 colour, f32 u = 0.0f, f32 v = 0.0f)
{
    PRIM_VERTEX p = {};
    p.Set_XYZ_32(x, y, -1.0f);
    p.colour.rgba32 = PS2_To_GXColor(colour);
    p.Set_UV_16(Coord(u * kOne), Coord(v * kOne), 0);
    return p;
}

// Chooses the scene call that takes the finished list: both tints use NP2T, the lens and the glows
// PLAIN.
enum class eAdd
{
    PLAIN,
    NP2T,
};

// Ends the builder and passes its list on; when End gives null, nothing is added to the scene.
void Submit(PRIMITIVE_BUILDER& builder, short material, u32 flags, eAdd add)
{
    if (const unsigned long* prim = builder.End())
    {
        if (add == eAdd::NP2T)
            Scene::Add2DPrimitiveNP2T(material, prim, flags);
        else
            Scene::Add2DPrimitive(material, prim, flags);
    }
}

// A quad over (x0, y0)-(x1, y1), corners top-left, bottom-left,
// bottom-right, top-right with coordinates (0,0), (0,1), (1,1), (1,0).
void Quad(short material, f32 x0, f32 y0, f32 x1, f32 y1, u32 colour, unsigned long format = kFormatTextured,
          eAdd add = eAdd::PLAIN, u32 flags = kFlags)
{
    if (material < 0)
        return;
    // AddQuad takes its corners in order round the edge, whereas AddStrip elsewhere takes them in
    // zigzag pairs.
    const PRIM_VERTEX v[4] = {Vertex(x0, y0, colour, 0, 0), Vertex(x0, y1, colour, 0, 1),
                              Vertex(x1, y1, colour, 1, 1), Vertex(x1, y0, colour, 1, 0)};
    PRIMITIVE_BUILDER builder;
    builder.Begin(format, 0, PBT_DYNAMIC);
    builder.AddQuad(v);
    Submit(builder, material, flags, add);
}

// The black frame inside (x, y)-(x + s + 1, y + s + 1) around the level of
// size s: top, bottom, left, right strips, or only the bottom and right.
void Border(short material, f32 x, f32 y, f32 s, bool all)
{
    if (material < 0)
        return;
    const f32 ox0 = x, oy0 = y, ox1 = x + s + 1, oy1 = y + s + 1;
    const f32 ix0 = x + 1, iy0 = y + 1, ix1 = x + s - 1, iy1 = y + s - 1;
    // With x = 0 and s = 64 the outer edge runs from 0 to 65 and the inner from 1 to 63. The top
    // and left strips are therefore one unit wide, while the bottom and right are two, covering
    // the level's last unit and one beyond it. The side strips stop at the inner top and bottom,
    // so no corner is drawn twice.
    const f32 strips[4][4] = {
        {ox0, oy0, ox1, iy0}, // top
        {ox0, iy1, ox1, oy1}, // bottom
        {ox0, iy0, ix0, iy1}, // left
        {ix1, iy0, ox1, iy1}, // right
    };
    PRIMITIVE_BUILDER builder;
    builder.Begin(kFormatPlain, 0, PBT_DYNAMIC);
    // Starting at 1 drops the top strip and the test below drops the left one. That suits levels
    // placed at the region's origin, which have nothing above or to the left of them.
    for (u32 i = all ? 0 : 1; i < 4; ++i)
    {
        if (!all && i == 2)
            continue;
        const f32* r = strips[i];
        const PRIM_VERTEX v[4] = {Vertex(r[0], r[1], 0), Vertex(r[0], r[3], 0), Vertex(r[2], r[3], 0),
                                  Vertex(r[2], r[1], 0)};
        builder.AddQuad(v);
    }
    Submit(builder, material, kFlags, eAdd::PLAIN);
}

// Copies the region into the texture at half its pixel size.
void CopyScreen(long texture, const sRegion& r, bool withRect)
{
    S_RECT rect;
    rect.width = static_cast<s16>(r.region->Width);
    rect.height = static_cast<s16>(r.region->Height);
    (void)EngineTextureManager::Bind_Texture(texture, r.handle, static_cast<u32>(r.region->Width / 2),
                                             static_cast<u32>(r.region->Height / 2), 6,
                                             withRect ? &rect : nullptr, 0);
}

// Into [0, 1]; what is not a number gives 0.
f32 Clamp01(f32 v)
{
    // The test against 0 has to come first: a comparison with NaN is false, so NaN falls through
    // to 0 instead of being returned.
    return v > 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f;
}

// The grey of value g in red, green and blue, with full alpha.
u32 Grey(u32 g)
{
    // Without the cap a larger value would spill into the next channel. Grey(64) gives 0x80404040.
    g = g > 255 ? 255 : g;
    return 0x80000000u | (g << 16) | (g << 8) | g;
}

// All level positions and sizes below assume this 128 by 128 size. A negative result is treated as
// failure by StartLevels.
long SharedRegion(const char* name)
{
    return RenderRegionManager::Create(name, 0, 0, 128, 128, 0, -1, 7, 0, 0, 0);
}

// The static offsets of the level images (none are ever set).
struct sOffsets
{
    f32 mU0 = 0, mU1 = 0, mV0 = 0, mV1 = 0, mX0 = 0, mX1 = 0, mY0 = 0, mY1 = 0;
};
constexpr sOffsets kOffsets;

// Scales an offset to a level's share of the image: 0.5 becomes 2048, and a shift of 2 makes it
// 512, half of the 1024 that level 2 spans.
s32 Off(f32 offset, u32 shift)
{
    return static_cast<s32>(kOne * offset) >> shift;
}

// Where levels 0 to 3 lie in the shrunken-levels image, in units of 128.
constexpr f32 kLevelAt[4][2] = {{0, 0}, {0, 0}, {0.75f, 0}, {0.875f, 0.875f}};

// The start of both level renders: the screen copied, the shared threshold
// and levels regions, the luminance clamped and written back; false when
// there is nothing to draw into.
bool StartLevels(const cTarskPostProScreenLevelMaterials& set, sRegion& r, long& threshold, long& levels,
                 f32& luminance)
{
    if (!Active(r))
        return false;
    CopyScreen(set.mScreenTexture, r, false);
    threshold = SharedRegion("bgloomthreshold");
    levels = SharedRegion("bgloommipmap0");
    // Written through the reference, so the caller's own value is clamped even if a shared region
    // could not be had. The clamp also keeps 1 - luminance from going negative before the callers
    // convert it to unsigned.
    luminance = Clamp01(luminance);
    return threshold >= 0 && levels >= 0;
}

} // namespace

// Multiplies each channel of the region's copy colour, alpha included, by the matching channel of
// rgba over 255. A factor of 255 leaves a channel as it is; 128 scaled by 128 gives 64.25, cut to
// 64.
void ScaleCopyColour(u32 rgba)
{
    const RenderRegion* region = RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion);
    if (region == nullptr)
        return;
    const u32 c = region->RenderCopyTarget_rgba;
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8)
    {
        const f32 channel = static_cast<f32>((c >> shift) & 0xFF);
        const f32 k = static_cast<f32>((rgba >> shift) & 0xFF) / 255.0f;
        out |= (static_cast<u32>(static_cast<s32>(channel * k)) & 0xFF) << shift;
    }
    RenderRegionManager::SetCopyRGBA(RenderRegionManager::active_RenderRegion, out);
}

// Covers the region with side-by-side vertical strips, one material each. A missing material
// leaves its strip undrawn but does not move the others.
void DrawFlexibleTint(const cTarskPostProFlexibleTintMaterials& set, u32 rgba)
{
    sRegion r;
    if (!Active(r))
        return;
    for (u32 i = 0; i < cTarskPostProFlexibleTintMaterials::kStrips; ++i)
        if (set.mMaterials[i] >= 0)
            EngineMaterialManager::SetAlphaMode(set.mMaterials[i], BLENDMODE_SRCALPHA_LIGHTMAP);
    const f32 x0 = gTarskState.CalculateX0(0, r.vw), x1 = gTarskState.CalculateX1(0, r.vw);
    const f32 y0 = gTarskState.CalculateY0(0, r.vh), y1 = gTarskState.CalculateY1(0, r.vh);
    // The width is fixed at an eighth, so kStrips has to be 8 for the strips to fill the span
    // exactly.
    const f32 w = (x1 - x0) * 0.125f;
    f32 left = x0;
    for (u32 i = 0; i < cTarskPostProFlexibleTintMaterials::kStrips; ++i)
    {
        // Each strip starts at the very value where the last one ended, so rounding cannot open a
        // gap, and the cap keeps the last edge within the region.
        const f32 right = std::fmin(left + w, r.vw);
        Quad(set.mMaterials[i], left, y0, right, y1, rgba, kFormatTextured, eAdd::NP2T);
        left = right;
    }
}

// Tint type 0 is one quad, type 1 four mirrored quarters, and any other value a ring round the
// centre.
void DrawTextureTint(const cTarskPostProTextureTintMaterial& set, const sTextureTint& tint)
{
    sRegion r;
    if (!Active(r) || set.mMaterial < 0)
        return;
    const short m = set.mMaterial;
    // Keys past the table give its last mode.
    const u32 key = tint.mBlendModeKey < BLENDMODE_SRCADDDEST ? tint.mBlendModeKey : BLENDMODE_SRCADDDEST - 1;
    // Keys sit one below their blend mode: key 0 selects mode 1, so mode 0 cannot be reached from
    // here.
    EngineMaterialManager::SetAlphaMode(m, static_cast<eBlendMode>(key + 1));
    const u32 c = tint.mColour;
    const f32 x0 = gTarskState.CalculateX0(0, r.vw), y0 = gTarskState.CalculateY0(0, r.vh);
    const f32 y1 = gTarskState.CalculateY1(0, r.vh);
    if (tint.mTintType == 0)
    {
        EngineMaterialManager::SetIsWrapping(m, 0, 0);
        Quad(m, x0, y0, std::fmin(x0 + r.vw, r.vw), y1, c, kFormatTextured, eAdd::NP2T);
        return;
    }
    PRIMITIVE_BUILDER builder;
    if (tint.mTintType == 1)
    {
        EngineMaterialManager::SetIsWrapping(m, 0, 0);
        const f32 halfW = static_cast<f32>(r.region->VirtualWidth / 2);
        const f32 halfH = static_cast<f32>(r.region->VirtualHeight / 2);
        const f32 xm = gTarskState.CalculateX1(0, halfW),
                  x1 = std::fmin(gTarskState.CalculateX1(0, r.vw), r.vw);
        const f32 ym = gTarskState.CalculateY1(0, halfH);
        // The coordinates are 1 at the outer edges and 0 at the centre lines, so each quarter
        // mirrors its neighbours and the texture's (0,0) corner meets itself in the middle.
        const PRIM_VERTEX upper[6] = {Vertex(x0, y0, c, 1, 1), Vertex(x0, ym, c, 1, 0),
                                      Vertex(xm, y0, c, 0, 1), Vertex(xm, ym, c, 0, 0),
                                      Vertex(x1, y0, c, 1, 1), Vertex(x1, ym, c, 1, 0)};
        const PRIM_VERTEX lower[6] = {Vertex(x0, ym, c, 1, 0), Vertex(x0, y1, c, 1, 1),
                                      Vertex(xm, ym, c, 0, 0), Vertex(xm, y1, c, 0, 1),
                                      Vertex(x1, ym, c, 1, 0), Vertex(x1, y1, c, 1, 1)};
        builder.Begin(kFormatTextured, 0, PBT_DYNAMIC);
        builder.AddStrip(6, upper);
        builder.AddStrip(6, lower);
        Submit(builder, m, kFlags, eAdd::NP2T);
        return;
    }
    EngineMaterialManager::SetIsWrapping(m, 3, 0);
    // This limit is what keeps the loop inside the ring array, which is sized for
    // kMaxRingDivisions.
    const u32 divisions = tint.mDivisions < kMaxRingDivisions ? tint.mDivisions : kMaxRingDivisions;
    // The segment count is a multiple of four, so points fall on both axes. Three divisions give
    // 16 segments of 22.5 degrees, 17 point pairs and 34 vertices.
    const u32 n = 4 * (divisions + 1);
    const f32 cx = gTarskState.CalculateX1(0, static_cast<f32>(r.region->VirtualWidth / 2));
    const f32 cy = gTarskState.CalculateY1(0, static_cast<f32>(r.region->VirtualHeight / 2));
    // Half extents are taken separately for each axis, so the ring is an ellipse on a wide region,
    // and a radius of 1 touches its edges.
    const f32 hx = gTarskState.CalculateX1(0, r.vw) - cx, hy = gTarskState.CalculateY1(0, r.vh) - cy;
    PRIM_VERTEX ring[2 * (4 * (kMaxRingDivisions + 1) + 1)];
    const f32 step = 2.0f * 3.14159265f / static_cast<f32>(n);
    f32 a = 0.0f;
    // The loop includes n so that the last pair repeats the first and closes the ring.
    for (u32 i = 0; i <= n; ++i, a += step)
    {
        // u swings between the repeat count and 0, mirroring the texture on alternate segments.
        // Because n is even, the first and last pairs get the same u and the seam matches.
        const f32 u = (i % 2 == 0) ? static_cast<f32>(tint.mTexRepeat) : 0.0f;
        const f32 s = std::sin(a), co = std::cos(a);
        ring[2 * i] = Vertex(cx + s * hx * tint.mInnerRadius, cy + co * hy * tint.mInnerRadius, c, u, 0);
        ring[2 * i + 1] = Vertex(cx + s * hx * tint.mOuterRadius, cy + co * hy * tint.mOuterRadius, c, u, 1);
    }
    builder.Begin(kFormatTextured, 0, PBT_DYNAMIC);
    builder.AddStrip(static_cast<int>(2 * (n + 1)), ring);
    Submit(builder, m, kFlagsStrip, eAdd::NP2T);
}

// Must run before Build. Zero steps count as one to avoid dividing by zero. The stored factors are
// 2 / steps, so with 8 steps x from 0 to 8 maps to -1 to 1.
void cTarskPostProLenUV::Init(u32 stepsX, u32 stepsY, f32 stretch, f32 zoom)
{
    mStepsX = stepsX != 0 ? static_cast<f32>(stepsX) : 1.0f;
    mStepsY = stepsY != 0 ? static_cast<f32>(stepsY) : 1.0f;
    mStretch = stretch;
    mZoom = zoom;
    mDenX = 1.0f / (0.5f * mStepsX);
    mDenY = 1.0f / (0.5f * mStepsY);
}

// Shifts a grid point along its line from the centre: zoom in proportion to the distance, stretch
// with its square. With 8 by 8 steps, zoom 0 and stretch -0.2, point (6, 4) has nx = 0.5 and r =
// 0.5, so u = 0.75 - 0.05 = 0.7 and v stays 0.5. The centre does not move, and clamping holds
// outlying points at the texture's edge.
void cTarskPostProLenUV::Build(f32 x, f32 y)
{
    const f32 nx = x * mDenX - 1.0f, ny = y * mDenY - 1.0f;
    const f32 r = std::sqrt(nx * nx + ny * ny);
    mU = Clamp01(x / mStepsX + mZoom * nx + mStretch * nx * r);
    mV = Clamp01(y / mStepsY + mZoom * ny + mStretch * ny * r);
}

void DrawLens(const cTarskPostProLensMaterials& set, f32 stretch, f32 zoom, u32 stepsX, u32 stepsY)
{
    sRegion r;
    if (!Active(r) || set.mMaterial < 0)
        return;
    CopyScreen(set.mTexture, r, true);
    // The same zero rule as in Init, so the screen cells and the coordinate grid have equal
    // counts.
    const u32 sx = stepsX != 0 ? stepsX : 1, sy = stepsY != 0 ? stepsY : 1;
    // The product is taken in 64 bits because 65536 by 65536 would wrap to 0 in 32 and pass the
    // test.
    if (u64{sx} * sy > kMaxLensCells)
        return; // more than the primitive buffer holds: not drawn
    const f32 cw = r.vw / static_cast<f32>(sx), ch = r.vh / static_cast<f32>(sy);
    cTarskPostProLenUV grid;
    grid.Init(stepsX, stepsY, stretch, zoom);
    // Rebuilds grid for the point asked for and reads the result at once. Cells sharing a corner
    // compute it from the same step numbers, so their coordinates agree.
    const auto at = [&grid](u32 x, u32 y, f32 px, f32 py)
    {
        grid.Build(static_cast<f32>(x), static_cast<f32>(y));
        return Vertex(px, py, kWhite, grid.mU, grid.mV);
    };
    PRIMITIVE_BUILDER builder;
    builder.Begin(kFormatTextured, 0, PBT_DYNAMIC);
    f32 py = 0.0f;
    for (u32 y = 0; y < sy; ++y, py += ch)
    {
        f32 px = 0.0f;
        for (u32 x = 0; x < sx; ++x, px += cw)
        {
            const PRIM_VERTEX v[4] = {at(x, y, px, py), at(x, y + 1, px, py + ch),
                                      at(x + 1, y + 1, px + cw, py + ch), at(x + 1, y, px + cw, py)};
            builder.AddQuad(v);
        }
    }
    Submit(builder, set.mMaterial, kFlagsStrip, eAdd::PLAIN);
}

// Makes a thresholded picture, packs three shrunken copies of it into one image, then lays a
// single quad with four coordinate sets over the screen.
void DrawBloom(const cTarskPostProBloomMaterials& set, const sTarskPostProBloomMip (&mips)[4], f32& luminance)
{
    sRegion r;
    long threshold, levels;
    if (!StartLevels(set, r, threshold, levels, luminance))
        return;
    RenderRegionManager::SetActiveRenderRegion(threshold);
    Quad(set.mScreenMaterial, 0, 0, 128, 128, kWhite);
    // A luminance of 0.75 gives 128 * 0.25 = 32, the grey 0x80202020. The screen is drawn first
    // here and the grey second, the reverse of DrawGloom.
    Quad(set.mScreenClearMaterial, 0, 0, 128, 128, Grey(static_cast<u32>(128.0f * (1.0f - luminance))));
    (void)EngineTextureManager::Bind_Texture(set.mThresholdTexture, threshold, 0);
    void* image = Scene::TempAlloc(128 * 128 * 4);
    EngineTexture* texture = EngineTextureManager::FromHandle(set.mThresholdTexture);
    if (image == nullptr)
    {
        // The threshold region is still active at this point; leaving without this would send
        // later drawing into it.
        RenderRegionManager::SetActiveRenderRegion(r.handle);
        return;
    }
    if (texture != nullptr)
        texture->memory_address = OSHostToConsole(image);
    (void)EngineTextureManager::Bind_Texture(set.mMipMapTextures[0], levels, 0);
    RenderRegionManager::SetActiveRenderRegion(levels);
    // Level 0 is not drawn into the image; its colour tints the final quad instead.
    for (u32 i = 1; i < 4; ++i)
    {
        const f32 s = static_cast<f32>(128 >> i);
        // Level 1 takes 64 units at (0, 0), level 2 takes 32 at (96, 0) and level 3 takes 16 at
        // (112, 112), so they do not overlap.
        const f32 x = 128.0f * kLevelAt[i][0], y = 128.0f * kLevelAt[i][1];
        Quad(set.mThresholdMaterial, x, y, x + s, y + s, mips[i].mRGBA);
        Border(set.mClearEdgeMaterial, x, y, s, true);
    }
    // Restored before the material test, so both ways out leave the caller's region active.
    RenderRegionManager::SetActiveRenderRegion(r.handle);
    if (set.mMultiTexMat < 0)
        return;
    f32 x0 = kOffsets.mX0, x1 = r.vw - kOffsets.mX1, y0 = kOffsets.mY0, y1 = r.vh - kOffsets.mY1;
    gTarskState.CalculateRect(x0, x1, y0, y1);
    PRIM_VERTEX v[4] = {Vertex(x0, y0, mips[0].mRGBA), Vertex(x0, y1, mips[0].mRGBA),
                        Vertex(x1, y1, mips[0].mRGBA), Vertex(x1, y0, mips[0].mRGBA)};
    for (u32 j = 0; j < 4; ++j)
    {
        // Each set must address the spot where its level was drawn. For level 2 with U from 0 to
        // 1, k is 1024 and px is 3072, so before any change by CalculateRect u runs from 3072 to
        // 4096, which is units 96 to 128.
        const f32 k = static_cast<f32>(4096 >> j);
        f32 a = k * mips[j].mU0 + static_cast<f32>(Off(kOffsets.mU0, j));
        f32 b = k * mips[j].mU1 - static_cast<f32>(Off(kOffsets.mU1, j));
        f32 c = k * mips[j].mV0 + static_cast<f32>(Off(kOffsets.mV0, j));
        f32 d = k * mips[j].mV1 - static_cast<f32>(Off(kOffsets.mV1, j));
        gTarskState.CalculateRect(a, b, c, d);
        const f32 px = kOne * kLevelAt[j][0], py = kOne * kLevelAt[j][1];
        const int stage = static_cast<int>(j);
        v[0].Set_UV_16(Coord(px + a), Coord(py + c), stage);
        v[1].Set_UV_16(Coord(px + a), Coord(py + d), stage);
        v[2].Set_UV_16(Coord(px + b), Coord(py + d), stage);
        v[3].Set_UV_16(Coord(px + b), Coord(py + c), stage);
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(kFormatFourSets, 0, PBT_DYNAMIC);
    builder.AddQuad(v);
    Submit(builder, set.mMultiTexMat, kFlags, eAdd::PLAIN);
}

// Unlike bloom, this draws the levels one at a time at the origin of the same region and puts each
// on the screen before the next replaces it, so the active region switches twice per level.
void DrawGloom(const cTarskPostProGloomMaterials& set, const sTarskPostProBloomMip (&mips)[4], f32& luminance)
{
    sRegion r;
    long threshold, levels;
    if (!StartLevels(set, r, threshold, levels, luminance))
        return;
    RenderRegionManager::SetActiveRenderRegion(threshold);
    Quad(set.mScreenClearMaterial, 0, 0, 128, 128, Grey(static_cast<u32>(255.0f * (1.0f - luminance))));
    Quad(set.mScreenMaterial, 0, 0, 128, 128, kWhite);
    (void)EngineTextureManager::Bind_Texture(set.mThresholdTexture, threshold, 0);
    (void)EngineTextureManager::Bind_Texture(set.mMipMapTextures[0], levels, 0);
    for (u32 i = 0; i < 4; ++i)
    {
        // Size and coordinate span shrink together: level 1 fills 64 of the 128 units, and k =
        // 2048 reads just that half.
        const f32 s = static_cast<f32>(128 >> i), k = static_cast<f32>(4096 >> i);
        RenderRegionManager::SetActiveRenderRegion(levels);
        Quad(set.mThresholdMaterial, 0, 0, s, s, mips[i].mRGBA);
        // Level 0 fills the whole region and so has no inner edge to blacken.
        if (i > 0)
            Border(set.mClearEdgeMaterial, 0, 0, s, false);
        RenderRegionManager::SetActiveRenderRegion(r.handle);
        const short m = set.mMipMapMaterials[0];
        // The screen region is already active again here, so skipping the draw cannot leave the
        // levels region active after the last pass.
        if (m < 0)
            continue;
        const f32 u0 = static_cast<f32>(Truncate<s32>(k * mips[i].mU0) + Off(kOffsets.mU0, i));
        const f32 u1 = static_cast<f32>(Truncate<s32>(k * mips[i].mU1) - Off(kOffsets.mU1, i));
        const f32 v0 = static_cast<f32>(Truncate<s32>(k * mips[i].mV0) + Off(kOffsets.mV0, i));
        const f32 v1 = static_cast<f32>(Truncate<s32>(k * mips[i].mV1) - Off(kOffsets.mV1, i));
        const f32 x0 = kOffsets.mX0, x1 = r.vw - kOffsets.mX1, y0 = kOffsets.mY0, y1 = r.vh - kOffsets.mY1;
        PRIM_VERTEX v[4] = {Vertex(x0, y0, kWhite), Vertex(x0, y1, kWhite), Vertex(x1, y1, kWhite),
                            Vertex(x1, y0, kWhite)};
        v[0].Set_UV_16(Coord(u0), Coord(v0), 0);
        v[1].Set_UV_16(Coord(u0), Coord(v1), 0);
        v[2].Set_UV_16(Coord(u1), Coord(v1), 0);
        v[3].Set_UV_16(Coord(u1), Coord(v0), 0);
        PRIMITIVE_BUILDER builder;
        builder.Begin(kFormatTextured, 0, PBT_DYNAMIC);
        builder.AddQuad(v);
        Submit(builder, m, kFlags, eAdd::PLAIN);
        // Added after every level's quad because all four use the same material while the levels
        // region is redrawn between them.
        Scene::AddTextureBindingResetPrimitive(m);
    }
}

} // namespace TarskPostProSC
