#include "effects/TarskFog.h"

#include <cmath>

cTarskFog cTarskFog::mSingleton;

namespace
{
struct Rgba
{
    f32 c[4];
};

Rgba Unpack(u32 rgba)
{
    return {{static_cast<f32>(rgba & 0xFF), static_cast<f32>((rgba >> 8) & 0xFF),
             static_cast<f32>((rgba >> 16) & 0xFF), static_cast<f32>(rgba >> 24)}};
}

// Each component truncated, its low 8 bits kept.
u32 Pack(const Rgba& v)
{
    u32 out = 0;
    for (u32 i = 0; i < 4; ++i)
    {
        const f32 f = v.c[i];
        // A value outside the integers' range (never made from bytes) packs as 0.
        const s32 n = std::isfinite(f) && std::fabs(f) < 2147483520.0f ? static_cast<s32>(f) : 0;
        out |= (static_cast<u32>(n) & 0xFFu) << (8 * i);
    }
    return out;
}
} // namespace

void cTarskFog::SetPlaneZ(u32 index, f32 z)
{
    if (index < kPlanes)
    {
        mPlaneZs[index] = z;
    }
}

void cTarskFog::SetPlaneRGBA(u32 index, u32 rgba)
{
    if (index < kPlanes)
    {
        mPlaneRGBAs[index] = rgba;
    }
}

void cTarskFog::BuildTable()
{
    if (mPlaneCount == 0)
    {
        return;
    }
    const u32 count = mPlaneCount < kPlanes ? mPlaneCount : kPlanes;
    Rgba c[kPlanes];
    c[0] = Unpack(mPlaneRGBAs[0]);
    for (u32 i = 1; i < count; ++i)
    {
        const Rgba p = Unpack(mPlaneRGBAs[i]);
        const f32 k = p.c[3] / 128.0f;
        for (u32 j = 0; j < 4; ++j)
        {
            c[i].c[j] = c[i - 1].c[j] + (p.c[j] - c[i - 1].c[j]) * k;
        }
        const f32 alpha = c[i - 1].c[3] + p.c[3];
        c[i].c[3] = alpha < 128.0f ? alpha : 128.0f;
    }
    for (u32 k = 0; k < kPlanes; ++k)
    {
        const f32 x = static_cast<f32>(k) * static_cast<f32>(count - 1) / 256.0f;
        const u32 j = static_cast<u32>(x);
        const u32 j2 = j + 1 < count ? j + 1 : count - 1;
        Rgba e;
        for (u32 i = 0; i < 4; ++i)
        {
            e.c[i] = c[j].c[i] + (c[j2].c[i] - c[j].c[i]) * (x - static_cast<f32>(j));
        }
        mPlaneRGBAs[k] = Pack(e);
    }
    mFogTableMul = 256.0f / (mFarZ - mNearZ);
}

u32 cTarskFog::GetFoggedRGBA(f32 z, u32 rgba) const
{
    const f32 d = z - mNearZ;
    if (!(d >= 0.0f))
    {
        return rgba;
    }
    // A far-off point reads the last entry. A table of no depth (near = far)
    // reads its first entry at the near depth itself (0 x inf) and its last
    // beyond; a reversed one (far below near) only the first.
    const f32 at = d * mFogTableMul;
    u32 index = 0;
    if (at >= 255.0f)
    {
        index = 255;
    }
    else if (at > 0.0f)
    {
        index = static_cast<u32>(at);
    }
    Rgba f = Unpack(mPlaneRGBAs[index]);
    const f32 amount = f.c[3] / 128.0f;
    f.c[3] = 0.0f;
    Rgba in = Unpack(rgba);
    for (u32 i = 0; i < 4; ++i)
    {
        in.c[i] = in.c[i] + (f.c[i] - in.c[i]) * amount;
    }
    return Pack(in);
}
