// The command decoder: registers, markers, called lists and vertices.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#if defined(__SSE__)
#include <immintrin.h>
#endif

#include "platform/gx/GXHost.h"
#include "platform/gx/detail/GXInternal.h"
#include "platform/os/OS.h"
#include "platform/os/OSMemory.h"

namespace GXDetail
{
State* g_pState = nullptr;
u64 g_StateWrites = 0;

namespace
{
State& S()
{
    if (g_pState == nullptr)
    {
        // Host memory: the processor's own state is no part of the program's heaps.
        g_pState = static_cast<State*>(std::calloc(1, sizeof(State)));
        if (g_pState == nullptr)
        {
            OSPanic("GX", __LINE__, "host memory ran out for the graphics processor's state");
        }
    }
    return *g_pState;
}

void Record(const Reader& start, u32 size)
{
    if (g_Recorder == nullptr)
    {
        return;
    }
    u8 buffer[64];
    u32 done = 0;
    while (done < size)
    {
        const u32 n = size - done < sizeof buffer ? size - done : u32(sizeof buffer);
        for (u32 i = 0; i < n; ++i)
        {
            buffer[i] = start.Peek(done + i);
        }
        g_Recorder(buffer, n, g_pRecorderContext);
        done += n;
    }
}

// ---- vertices ---------------------------------------------------------------

struct AttrLayout
{
    u32 mType;  // GXAttrType
    u32 mCount; // components
    u32 mComp;  // GXCompType
    u32 mFrac;
    u32 mBytes;   // bytes in the vertex
    float mScale; // of a fixed-point component: 2^−frac
};

// 2^−frac for a component's fraction bits (at most 30 count).
float FracScale(u32 frac)
{
    return 1.0f / static_cast<float>(1u << (frac > 30 ? 30 : frac));
}

u32 CompBytes(u32 comp)
{
    switch (comp)
    {
    case GX_U8:
    case GX_S8:
        return 1;
    case GX_U16:
    case GX_S16:
        return 2;
    default:
        return 4;
    }
}

u32 ColourBytes(u32 comp)
{
    static constexpr u32 kBytes[8] = {2, 3, 4, 2, 3, 4, 4, 4};
    return kBytes[comp & 7];
}

// Bytes of an attribute's data (in the vertex or in its array).
u32 DataBytes(u32 attr, const AttrLayout& l)
{
    return (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) ? ColourBytes(l.mComp) : l.mCount * CompBytes(l.mComp);
}

u32 AttrType(u32 attr)
{
    const State& s = S();
    return attr < 16 ? (s.cp[GXCP::kVcdLo] >> (2 * attr)) & 3 : (s.cp[GXCP::kVcdHi] >> (2 * (attr - 16))) & 3;
}

AttrLayout Layout(u32 format, u32 attr)
{
    AttrLayout l{AttrType(attr), 0, 0, 0, 0, 1.0f};
    if (l.mType == GX_NONE)
    {
        return l;
    }
    if (attr < GX_VA_POS)
    {
        l.mBytes = 1;
        return l;
    }
    const u32 k = attr - GX_VA_POS;
    const u32 field = (S().cp[GXCP::kVat + format * 4 + k / 3] >> (9 * (k % 3))) & 0x1FF;
    const u32 cnt = field & 1;
    l.mComp = (field >> 1) & 7;
    l.mFrac = (field >> 4) & 31;
    l.mScale = FracScale(l.mFrac);
    if (attr == GX_VA_POS)
    {
        l.mCount = cnt ? 3 : 2;
    }
    else if (attr == GX_VA_NRM)
    {
        l.mCount = cnt ? 9 : 3;
    }
    else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1)
    {
        l.mCount = cnt ? 4 : 3;
    }
    else
    {
        l.mCount = cnt ? 2 : 1;
    }
    if (l.mType == GX_DIRECT)
    {
        l.mBytes = DataBytes(attr, l);
    }
    else
    {
        l.mBytes = l.mType == GX_INDEX8 ? 1 : 2;
    }
    return l;
}

// scale: FracScale of the component's fraction bits.
float ReadComp(const u8* p, u32 comp, float scale)
{
    switch (comp)
    {
    case GX_U8:
        return p[0] * scale;
    case GX_S8:
        return static_cast<s8>(p[0]) * scale;
    case GX_U16:
        return Be16(p) * scale;
    case GX_S16:
        return static_cast<s16>(Be16(p)) * scale;
    default:
        return BitsToFloat(Be32(p));
    }
}

void ReadColour(const u8* p, u32 comp, float out[4])
{
    u32 r = 0, g = 0, b = 0, a = 255;
    switch (comp)
    {
    case GX_RGB565:
    {
        const u32 v = Be16(p);
        r = (v >> 11) << 3 | (v >> 13);
        g = ((v >> 5) & 63) << 2 | ((v >> 9) & 3);
        b = (v & 31) << 3 | ((v >> 2) & 7);
        break;
    }
    case GX_RGB8:
    case GX_RGBX8:
        r = p[0];
        g = p[1];
        b = p[2];
        break;
    case GX_RGBA4:
    {
        const u32 v = Be16(p);
        r = ((v >> 12) & 15) * 17;
        g = ((v >> 8) & 15) * 17;
        b = ((v >> 4) & 15) * 17;
        a = (v & 15) * 17;
        break;
    }
    case GX_RGBA6:
    {
        const u32 v = (u32{p[0]} << 16) | (u32{p[1]} << 8) | p[2];
        auto e = [](u32 c) { return (c << 2) | (c >> 4); };
        r = e((v >> 18) & 63);
        g = e((v >> 12) & 63);
        b = e((v >> 6) & 63);
        a = e(v & 63);
        break;
    }
    default:
        r = p[0];
        g = p[1];
        b = p[2];
        a = p[3];
        break;
    }
    out[0] = float(r);
    out[1] = float(g);
    out[2] = float(b);
    out[3] = float(a);
}

// The array index an indexed attribute's bytes in the vertex hold.
u32 IndexOf(const u8* inVertex, const AttrLayout& l)
{
    return l.mType == GX_INDEX8 ? inVertex[0] : Be16(inVertex);
}

// The attribute's data: in the vertex, or fetched from its array. Null when an
// index points outside console memory.
const u8* AttrData(const u8* inVertex, u32 attr, const AttrLayout& l)
{
    if (l.mType == GX_DIRECT)
    {
        return inVertex;
    }
    const u32 index = IndexOf(inVertex, l);
    const u32 array = attr - GX_VA_POS;
    const State& s = S();
    const u32 dataBytes = DataBytes(attr, l);
    const u64 address = u64{s.cp[GXCP::kArrayBase + array]} + u64{index} * s.cp[GXCP::kArrayStride + array];
    const u8* p = address > 0xFFFFFFFFull ? nullptr : Translate(static_cast<u32>(address), dataBytes);
    if (p == nullptr)
    {
        ++g_Counters.mBadAddress;
        Trace("vertex attribute %u index %u outside console memory", attr, index);
    }
    return p;
}

// An indexed attribute's array as a draw reads it: entries below mCount lie
// inside one stretch of console memory that no waiting copy writes, from mAt
// (entry 0); on this thread an index past them is looked up as it comes
// (AttrData), and a drawing thread, which never looks one up, drops it.
struct ArrayWindow
{
    const u8* mAt;
    u32 mStride;
    u32 mCount;
};
constexpr u32 kArrays = GX_VA_TEX7 + 1 - GX_VA_POS;

const u8* WindowData(const u8* inVertex, u32 attr, const AttrLayout& l, const ArrayWindow* windows,
                     bool lookUp)
{
    if (l.mType == GX_DIRECT)
    {
        return inVertex;
    }
    const u32 index = IndexOf(inVertex, l);
    const ArrayWindow& w = windows[attr - GX_VA_POS];
    if (index < w.mCount)
    {
        return w.mAt + size_t{index} * w.mStride;
    }
    return lookUp ? AttrData(inVertex, attr, l) : nullptr;
}

struct RawVertex
{
    float pos[3];
    float nrm[3];
    float clr[2][4];
    float tex[8][2];
    u32 pnmtx;
    u32 texmtx[8];
    bool hasNrm;
    bool hasClr[2];
};

float XF(u32 address)
{
    return BitsToFloat(S().xf[address]);
}

bool Finite(float f)
{
    return std::fabs(f) <= 1.0e18f; // false for NaN and infinities too
}

void MulRow(u32 base, const float v[4], float& out)
{
    const u32* row = S().xf + base;
    out = BitsToFloat(row[0]) * v[0] + BitsToFloat(row[1]) * v[1] + BitsToFloat(row[2]) * v[2] +
          BitsToFloat(row[3]) * v[3];
}

// The eight lights as lighting reads them, in two groups of four lanes
// (lane l of group g light 4g + l): their registers stay as they are through
// a draw (and a run of draws), so they are read once for it rather than for
// every vertex.
typedef float Lanes __attribute__((vector_size(16)));
typedef s32 LaneMask __attribute__((vector_size(16)));
constexpr u32 kLanes = 4;
constexpr u32 kLightGroups = 2;

struct LightLanes
{
    struct Group
    {
        Lanes pos[3], dir[3], a[3], k[3];
    } group[kLightGroups];
    Lanes colourLanes[kLanes * kLightGroups]; // r, g, b, a of each light
};

// Remade only when the lights' registers have changed since the last time.
const LightLanes& LightLanesNow()
{
    static LightLanes s_Lanes;
    static u32 s_Words[kLanes * kLightGroups * 16];
    static bool s_bMade = false;
    const u32* words = S().xf + GXXF::kLights;
    if (s_bMade && std::memcmp(s_Words, words, sizeof s_Words) == 0)
    {
        return s_Lanes;
    }
    std::memcpy(s_Words, words, sizeof s_Words);
    s_bMade = true;
    for (u32 l = 0; l < kLanes * kLightGroups; ++l)
    {
        const u32 base = GXXF::kLights + l * 16;
        LightLanes::Group& g = s_Lanes.group[l / kLanes];
        for (u32 i = 0; i < 3; ++i)
        {
            g.pos[i][l % kLanes] = XF(base + GXXF::kLightPos + i);
            g.dir[i][l % kLanes] = XF(base + GXXF::kLightDir + i);
            g.a[i][l % kLanes] = XF(base + 4 + i);
            g.k[i][l % kLanes] = XF(base + 7 + i);
        }
        const u32 colour = words[l * 16 + GXXF::kLightColour];
        for (u32 i = 0; i < 4; ++i)
        {
            s_Lanes.colourLanes[l][i] = float((colour >> (24 - 8 * i)) & 255);
        }
    }
    return s_Lanes;
}

[[gnu::always_inline]] inline Lanes SplatLanes(float v)
{
    return Lanes{v, v, v, v};
}

// mask ? a : b, lane by lane (a mask lane is all ones or zero).
[[gnu::always_inline]] inline Lanes Pick(const LaneMask& mask, const Lanes& a, const Lanes& b)
{
    return (Lanes)(((LaneMask)a & mask) | ((LaneMask)b & ~mask));
}

// The correctly rounded square root of each lane, as std::sqrt gives it.
[[gnu::always_inline]] inline Lanes SqrtLanes(const Lanes& v)
{
#if defined(__SSE__)
    return (Lanes)_mm_sqrt_ps((__m128)v);
#else
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Each light's term of a group for the vertex (view position, normal): what
// its diffuse function and attenuation make of it, before its colour.
template <u32 diffuseFn, u32 attnFn>
[[gnu::always_inline]] inline Lanes LightTerms(const LightLanes::Group& g, const float view[3],
                                               const float normal[3])
{
    const Lanes zero = SplatLanes(0.0f);
    const Lanes n0 = SplatLanes(normal[0]), n1 = SplatLanes(normal[1]), n2 = SplatLanes(normal[2]);
    // The direction to the light and its distance feed only the diffuse
    // function and the spotlight: without either (a specular channel, say)
    // they are not worked out.
    Lanes L0 = zero, L1 = zero, L2 = zero, dist2 = zero, dist = zero;
    if constexpr (diffuseFn != GX_DF_NONE || attnFn == GX_AF_SPOT)
    {
        L0 = g.pos[0] - SplatLanes(view[0]);
        L1 = g.pos[1] - SplatLanes(view[1]);
        L2 = g.pos[2] - SplatLanes(view[2]);
        dist2 = L0 * L0 + L1 * L1 + L2 * L2;
        dist = SqrtLanes(dist2);
        const LaneMask away = dist > zero;
        L0 = Pick(away, L0 / dist, L0);
        L1 = Pick(away, L1 / dist, L1);
        L2 = Pick(away, L2 / dist, L2);
    }
    Lanes d = SplatLanes(1.0f);
    if constexpr (diffuseFn != GX_DF_NONE)
    {
        d = n0 * L0 + n1 * L1 + n2 * L2;
        if constexpr (diffuseFn == GX_DF_CLAMP)
        {
            d = Pick(d < zero, zero, d);
        }
    }
    Lanes attn = SplatLanes(1.0f);
    if constexpr (attnFn == GX_AF_SPOT)
    {
        const Lanes c = -(L0 * g.dir[0] + L1 * g.dir[1] + L2 * g.dir[2]);
        Lanes spot = g.a[0] + g.a[1] * c + g.a[2] * c * c;
        spot = Pick(spot < zero, zero, spot);
        const Lanes den = g.k[0] + g.k[1] * dist + g.k[2] * dist2;
        attn = Pick(den > zero, spot / den, zero);
    }
    else if constexpr (attnFn == GX_AF_SPEC)
    {
        // The direction word holds the half-angle vector.
        Lanes c = n0 * g.dir[0] + n1 * g.dir[1] + n2 * g.dir[2];
        c = Pick(c < zero, zero, c);
        const Lanes num = g.a[0] + g.a[1] * c + g.a[2] * c * c;
        const Lanes den = g.k[0] + g.k[1] * c + g.k[2] * c * c;
        attn = Pick((d > zero) & (den > zero), Pick(num < zero, zero, num) / den, zero);
    }
    return d * attn;
}

// How a channel's colour (parts 1), alpha (parts 2) or both (3) is lit: its
// registers as Light reads them, the same through a draw (and a run of
// draws), so worked out once for it rather than for every vertex.
struct ChannelLighting
{
    bool lighting;
    bool unlitFromVertex; // unlit: the material is the vertex colour (one control says)
    u32 lit, diffuseFn, attnFn, first, end;
    // The lit lights by group, as lanes in light order, and the diffuse and
    // attenuation functions as the terms take them (a reserved diffuse value
    // works as the sign, a reserved attenuation as none).
    u32 litCount[kLightGroups];
    u8 litLanes[kLightGroups][kLanes];
    u32 termDiffuseFn, termAttnFn;
    // The material and ambient registers' channels (0 outside first..end),
    // and the lanes a vertex colour stands in for.
    Lanes material, ambient;
    LaneMask materialFromVertex, ambientFromVertex;
    // Some lane's material or ambient is the vertex colour.
    bool readsVertexColour;
};

// What a lit part gave the last vertex it lit in a draw, by that vertex's
// normal: a part with no diffuse function and no spotlight reads of the vertex
// only its normal (and its colour, where the controls take the material or
// ambient from it), so a vertex of the same normal is given the same colour.
struct NormalLit
{
    float normal[3]; // compared bit for bit
    Lanes lit4;
    bool valid = false;
};
struct LitMemo
{
    NormalLit part[2][2];
};

// A draw's vertex lighting: by colour channel, the parts lit (none: the
// channel is not used; one: colour and alpha lit alike, together; two:
// colour, then alpha).
struct VertexLighting
{
    const LightLanes* lights;
    u32 parts[2];
    ChannelLighting part[2][2];
};

ChannelLighting ChannelLightingOf(u32 chan, u32 parts)
{
    const State& s = S();
    ChannelLighting c;
    const u32 ctrl = s.xf[((parts & 1) ? GXXF::kColourCtrl : GXXF::kAlphaCtrl) + chan];
    const u32 amb = s.xf[GXXF::kAmbient + chan];
    const u32 mat = s.xf[GXXF::kMaterial + chan];
    c.lighting = (ctrl >> 1) & 1;
    c.unlitFromVertex = ctrl & 1;
    c.lit = ((ctrl >> 2) & 15) | (((ctrl >> 11) & 15) << 4);
    c.diffuseFn = (ctrl >> 7) & 3;
    c.attnFn = (ctrl >> 9) & 3; // GXAttnFn
    c.first = (parts & 1) ? 0 : 3;
    c.end = (parts & 2) ? 4 : 3;
    for (u32 g = 0; g < kLightGroups; ++g)
    {
        c.litCount[g] = 0;
        for (u32 k = 0; k < kLanes; ++k)
        {
            c.litLanes[g][k] = 0;
            if ((c.lit >> (g * kLanes + k)) & 1)
            {
                c.litLanes[g][c.litCount[g]++] = static_cast<u8>(k);
            }
        }
    }
    c.termDiffuseFn = c.diffuseFn == GX_DF_NONE || c.diffuseFn == GX_DF_CLAMP ? c.diffuseFn : u32{GX_DF_SIGN};
    c.termAttnFn = c.attnFn == GX_AF_SPEC || c.attnFn == GX_AF_SPOT ? c.attnFn : u32{GX_AF_NONE};
    c.readsVertexColour = false;
    for (u32 i = 0; i < 4; ++i)
    {
        const bool inside = i >= c.first && i < c.end;
        const u32 own = s.xf[(i == 3 ? GXXF::kAlphaCtrl : GXXF::kColourCtrl) + chan];
        c.material[i] = inside ? float((mat >> (24 - 8 * i)) & 255) : 0.0f;
        c.ambient[i] = inside ? float((amb >> (24 - 8 * i)) & 255) : 0.0f;
        c.materialFromVertex[i] = inside && (own & 1) ? -1 : 0;
        c.ambientFromVertex[i] = inside && ((own >> 6) & 1) ? -1 : 0;
        c.readsVertexColour =
            c.readsVertexColour || c.materialFromVertex[i] != 0 || c.ambientFromVertex[i] != 0;
    }
    return c;
}

// Remade only when the channel registers have changed since the last time.
const VertexLighting& VertexLightingNow()
{
    static VertexLighting s_Lighting;
    static u32 s_Words[GXXF::kAlphaCtrl + 2 - GXXF::kNumChans];
    static bool s_bMade = false;
    const State& s = S();
    s_Lighting.lights = &LightLanesNow();
    const u32* words = s.xf + GXXF::kNumChans;
    if (s_bMade && std::memcmp(s_Words, words, sizeof s_Words) == 0)
    {
        return s_Lighting;
    }
    std::memcpy(s_Words, words, sizeof s_Words);
    s_bMade = true;
    const u32 chans = s.xf[GXXF::kNumChans] & 3;
    for (u32 c = 0; c < 2; ++c)
    {
        // Colour and alpha lit alike are lit together.
        constexpr u32 kLitAlike = 0x7FBEu; // light enable, lights, diffuse and attenuation
        const u32 colourCtrl = s.xf[GXXF::kColourCtrl + c], alphaCtrl = s.xf[GXXF::kAlphaCtrl + c];
        const bool together = ((colourCtrl >> 1) & 1) && (colourCtrl & kLitAlike) == (alphaCtrl & kLitAlike);
        s_Lighting.parts[c] = c >= chans ? 0 : together ? 1 : 2;
        for (u32 k = 0; k < s_Lighting.parts[c]; ++k)
        {
            s_Lighting.part[c][k] = ChannelLightingOf(c, together ? 3 : k + 1);
        }
    }
    return s_Lighting;
}

// A lit part's channels l.first..l.end.
void StoreLit(const Lanes& lit4, const ChannelLighting& l, float* out)
{
    if (l.first == 0)
    {
        out[0] = lit4[0];
        out[1] = lit4[1];
        out[2] = lit4[2];
    }
    if (l.end == 4)
    {
        out[3] = lit4[3];
    }
}

// The lit channels l.first..l.end of channel chan (l.lighting set), by the
// part's diffuse and attenuation functions. Colour and alpha at once only
// where the two controls light alike (the same lights, diffuse and
// attenuation functions): each light's term is then the same for the two, and
// each channel's sum gathers the same terms in the same order as it would
// alone. Every light's term is worked out in its own lane, each step the
// single operation one light alone would take, so a lane holds that light's
// term bit for bit; the sum then adds the lit ones in light order. A part
// whose terms read only the normal gives a vertex of the draw's last normal
// what it gave that normal.
template <u32 diffuseFn, u32 attnFn>
void LightAs(const RawVertex& rv, const float view[3], const float normal[3], u32 chan,
             const ChannelLighting& l, const LightLanes& lights, float* out, NormalLit& memo)
{
    constexpr bool kByNormal = diffuseFn == GX_DF_NONE && attnFn != GX_AF_SPOT;
    const bool byNormal = kByNormal && !(rv.hasClr[chan] && l.readsVertexColour);
    if (byNormal)
    {
        if (memo.valid && std::memcmp(memo.normal, normal, sizeof memo.normal) == 0)
        {
            StoreLit(memo.lit4, l, out);
            return;
        }
    }
    // The material (ambient) of each channel, the vertex colour's where the
    // control says so; the vectors are built from the four values at once (a
    // vector loaded from four separate stores waits for them).
    Lanes material = l.material, sum = l.ambient;
    if (rv.hasClr[chan])
    {
        const Lanes colour{rv.clr[chan][0], rv.clr[chan][1], rv.clr[chan][2], rv.clr[chan][3]};
        material = Pick(l.materialFromVertex, colour, l.material);
        sum = Pick(l.ambientFromVertex, colour, l.ambient);
    }
    for (u32 g = 0; g < kLightGroups; ++g)
    {
        const u32 count = l.litCount[g];
        if (count == 0)
        {
            continue;
        }
        const Lanes term = LightTerms<diffuseFn, attnFn>(lights.group[g], view, normal);
        for (u32 j = 0; j < count; ++j)
        {
            const u32 k = l.litLanes[g][j];
            sum += SplatLanes(term[k]) * lights.colourLanes[g * kLanes + k];
        }
    }
    const Lanes top = SplatLanes(255.0f), zero = SplatLanes(0.0f);
    const Lanes v = Pick(sum > top, top, Pick(sum < zero, zero, sum));
    const Lanes lit4 = material * v / top;
    StoreLit(lit4, l, out);
    if (byNormal)
    {
        std::memcpy(memo.normal, normal, sizeof memo.normal);
        memo.lit4 = lit4;
        memo.valid = true;
    }
}

// By the terms' diffuse function (none, sign, clamp) and attenuation (spec,
// spot, none).
using LightFn = void (*)(const RawVertex&, const float[3], const float[3], u32, const ChannelLighting&,
                         const LightLanes&, float*, NormalLit&);
constexpr LightFn kLightAs[3][3] = {
    {LightAs<GX_DF_NONE, GX_AF_SPEC>, LightAs<GX_DF_NONE, GX_AF_SPOT>, LightAs<GX_DF_NONE, GX_AF_NONE>},
    {LightAs<GX_DF_SIGN, GX_AF_SPEC>, LightAs<GX_DF_SIGN, GX_AF_SPOT>, LightAs<GX_DF_SIGN, GX_AF_NONE>},
    {LightAs<GX_DF_CLAMP, GX_AF_SPEC>, LightAs<GX_DF_CLAMP, GX_AF_SPOT>, LightAs<GX_DF_CLAMP, GX_AF_NONE>},
};

// Transforms one vertex; false for coordinates that are not numbers or too
// large. A vertex it accepts has every field written.
bool Transform(const RawVertex& rv, const VertexLighting& lighting, LitMemo& memo, Vertex& out)
{
    const State& s = S();
    const u32 pn = rv.pnmtx % 64 > 61 ? 0 : rv.pnmtx % 64;
    const float p[4] = {rv.pos[0], rv.pos[1], rv.pos[2], 1.0f};
    float view[3];
    for (u32 i = 0; i < 3; ++i)
    {
        MulRow(GXXF::kMatrices + (pn + i) * 4, p, view[i]);
    }
    float normal[3] = {0.0f, 0.0f, 1.0f};
    if (rv.hasNrm)
    {
        const u32 nb = GXXF::kNormals + (pn % 30) * 3;
        for (u32 i = 0; i < 3; ++i)
        {
            normal[i] =
                XF(nb + i * 3) * rv.nrm[0] + XF(nb + i * 3 + 1) * rv.nrm[1] + XF(nb + i * 3 + 2) * rv.nrm[2];
        }
        const float len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        if (len > 0.0f)
        {
            normal[0] /= len;
            normal[1] /= len;
            normal[2] /= len;
        }
    }
    float proj[6];
    for (u32 i = 0; i < 6; ++i)
    {
        proj[i] = XF(GXXF::kProjection + i);
    }
    if (s.xf[GXXF::kProjection + 6] == GX_ORTHOGRAPHIC)
    {
        out.clip[0] = proj[0] * view[0] + proj[1];
        out.clip[1] = proj[2] * view[1] + proj[3];
        out.clip[2] = proj[4] * view[2] + proj[5];
        out.clip[3] = 1.0f;
    }
    else
    {
        out.clip[0] = proj[0] * view[0] + proj[1] * view[2];
        out.clip[1] = proj[2] * view[1] + proj[3] * view[2];
        out.clip[2] = proj[4] * view[2] + proj[5];
        out.clip[3] = -view[2];
    }
    for (float c : out.clip)
    {
        if (!Finite(c))
        {
            return false;
        }
    }
    for (u32 c = 0; c < 2; ++c)
    {
        if (lighting.parts[c] == 0)
        {
            out.colour[c][0] = out.colour[c][1] = out.colour[c][2] = out.colour[c][3] = 0.0f;
        }
        for (u32 k = 0; k < lighting.parts[c]; ++k)
        {
            const ChannelLighting& l = lighting.part[c][k];
            if (l.lighting)
            {
                kLightAs[l.termDiffuseFn][l.termAttnFn](rv, view, normal, c, l, *lighting.lights,
                                                        out.colour[c], memo.part[c][k]);
                continue;
            }
            // Unlit, a channel is its material; an unlit part is the colour
            // or the alpha (only lit ones go together).
            const bool vertex = l.unlitFromVertex && rv.hasClr[c];
            const Lanes material = l.material;
            if (l.first == 0)
            {
                for (u32 i = 0; i < 3; ++i)
                {
                    out.colour[c][i] = vertex ? rv.clr[c][i] : material[i];
                }
            }
            else
            {
                out.colour[c][3] = vertex ? rv.clr[c][3] : material[3];
            }
        }
    }
    const u32 gens = s.xf[GXXF::kNumTexGens] & 15;
    for (u32 t = 0; t < 8; ++t)
    {
        out.tex[t][0] = out.tex[t][1] = 0.0f;
        out.tex[t][2] = 1.0f;
        if (t >= gens)
        {
            continue;
        }
        const u32 gen = s.xf[GXXF::kTexGen + t];
        const u32 type = gen & 3;
        const u32 src = (gen >> 2) & 31;
        float in[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        if (src == GX_TG_POS)
        {
            in[0] = rv.pos[0];
            in[1] = rv.pos[1];
            in[2] = rv.pos[2];
        }
        else if (src == GX_TG_NRM)
        {
            in[0] = rv.nrm[0];
            in[1] = rv.nrm[1];
            in[2] = rv.nrm[2];
        }
        else if (src >= GX_TG_TEX0 && src <= GX_TG_TEX7)
        {
            in[0] = rv.tex[src - GX_TG_TEX0][0];
            in[1] = rv.tex[src - GX_TG_TEX0][1];
        }
        else if (src == GX_TG_COLOR0 || src == GX_TG_COLOR1)
        {
            in[0] = out.colour[src - GX_TG_COLOR0][0] / 255.0f;
            in[1] = out.colour[src - GX_TG_COLOR0][1] / 255.0f;
        }
        const u32 m = rv.texmtx[t] % 64 > 61 ? 60 : rv.texmtx[t] % 64;
        float st[3];
        MulRow(GXXF::kMatrices + m * 4, in, st[0]);
        MulRow(GXXF::kMatrices + (m + 1) * 4, in, st[1]);
        if (type == GX_TG_MTX3x4)
        {
            MulRow(GXXF::kMatrices + (m + 2) * 4, in, st[2]);
        }
        else
        {
            st[2] = 1.0f;
        }
        const u32 post = s.xf[GXXF::kPostTexGen + t];
        const u32 pm = (post & 63) > 61 ? 61 : (post & 63);
        if (pm != 61 || (post >> 8) & 1)
        {
            if ((post >> 8) & 1)
            {
                const float len = std::sqrt(st[0] * st[0] + st[1] * st[1] + st[2] * st[2]);
                if (len > 0.0f)
                {
                    st[0] /= len;
                    st[1] /= len;
                    st[2] /= len;
                }
            }
            const float v[4] = {st[0], st[1], st[2], 1.0f};
            MulRow(GXXF::kPostMatrices + pm * 4, v, st[0]);
            float t1, t2;
            MulRow(GXXF::kPostMatrices + (pm + 1) * 4, v, t1);
            MulRow(GXXF::kPostMatrices + (pm + 2) * 4, v, t2);
            st[1] = t1;
            st[2] = t2;
        }
        for (u32 i = 0; i < 3; ++i)
        {
            if (!Finite(st[i]))
            {
                return false;
            }
            out.tex[t][i] = st[i];
        }
    }
    return true;
}

// A vertex before its attributes are read: the matrix indices of the
// matrix-index registers.
RawVertex VertexDefaults()
{
    const State& s = S();
    RawVertex rv{};
    rv.pnmtx = s.xf[GXXF::kMatrixIndexA] & 63;
    for (u32 t = 0; t < 8; ++t)
    {
        rv.texmtx[t] = t < 4 ? (s.xf[GXXF::kMatrixIndexA] >> (6 + 6 * t)) & 63
                             : (s.xf[GXXF::kMatrixIndexB] >> (6 * (t - 4))) & 63;
        if (rv.texmtx[t] == 0)
        {
            rv.texmtx[t] = GX_IDENTITY;
        }
    }
    rv.clr[0][3] = rv.clr[1][3] = 255.0f;
    return rv;
}

// layouts: the draw's vertex format, by attribute; present: the attributes
// it has, in order; windows: its indexed arrays (WindowsOf), an index
// outside them looked up (lookUp) or dropped; rv starts as VertexDefaults.
bool DecodeVertex(Reader& r, const AttrLayout* layouts, const u8* present, u32 presentCount,
                  const ArrayWindow* windows, bool lookUp, RawVertex& rv)
{
    bool ok = true;
    for (u32 a = 0; a < presentCount; ++a)
    {
        const u32 attr = present[a];
        const AttrLayout& l = layouts[attr];
        // In place, unless the attribute runs round the end of the ring.
        u8 copy[64];
        const u8* bytes = copy;
        if (r.mPos + l.mBytes <= r.mSize)
        {
            bytes = r.mBase + r.mPos;
            r.Skip(l.mBytes);
        }
        else
        {
            for (u32 i = 0; i < l.mBytes; ++i)
            {
                copy[i] = r.U8();
            }
        }
        if (attr == GX_VA_PNMTXIDX)
        {
            rv.pnmtx = bytes[0];
            continue;
        }
        if (attr < GX_VA_POS)
        {
            rv.texmtx[attr - 1] = bytes[0];
            continue;
        }
        const u8* d = WindowData(bytes, attr, l, windows, lookUp);
        if (d == nullptr)
        {
            ok = false;
            continue;
        }
        const u32 cb = CompBytes(l.mComp);
        if (attr == GX_VA_POS)
        {
            for (u32 i = 0; i < l.mCount; ++i)
            {
                rv.pos[i] = ReadComp(d + i * cb, l.mComp, l.mScale);
            }
        }
        else if (attr == GX_VA_NRM)
        {
            const float scale = FracScale(l.mComp == GX_S8 ? 6 : (l.mComp == GX_S16 ? 14 : 0));
            for (u32 i = 0; i < 3; ++i)
            {
                rv.nrm[i] = ReadComp(d + i * cb, l.mComp, scale);
            }
            rv.hasNrm = true;
        }
        else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1)
        {
            ReadColour(d, l.mComp, rv.clr[attr - GX_VA_CLR0]);
            rv.hasClr[attr - GX_VA_CLR0] = true;
        }
        else
        {
            const u32 t = attr - GX_VA_TEX0;
            for (u32 i = 0; i < l.mCount; ++i)
            {
                rv.tex[t][i] = ReadComp(d + i * cb, l.mComp, l.mScale);
            }
        }
    }
    for (float f : rv.pos)
    {
        ok = ok && Finite(f);
    }
    return ok;
}

enum Kept : u32
{
    kFirst,
    kPrev2,
    kPrev1,
};

// Whether vertex i closes a triangle, and its two earlier corners.
bool Closes(u32 primitive, u32 i, Kept& a, Kept& b)
{
    switch (primitive)
    {
    case GX_QUADS:
        a = kFirst, b = kPrev1;
        return i % 4 >= 2;
    case GX_TRIANGLES:
        a = kPrev2, b = kPrev1;
        return i % 3 == 2;
    case GX_TRIANGLESTRIP:
        a = i % 2 ? kPrev1 : kPrev2;
        b = i % 2 ? kPrev2 : kPrev1;
        return i >= 2;
    case GX_TRIANGLEFAN:
        a = kFirst, b = kPrev1;
        return i >= 2;
    default:
        return false;
    }
}

// A vertex format's attributes as the descriptor and the format's
// registers give them, kept while those registers stay as they were.
struct FormatLayout
{
    u32 mKey[7]; // descriptor (2 words), format registers (4); mKey[6]: 1 when made
    AttrLayout mAttr[GX_VA_TEX7 + 1];
    u8 mPresent[GX_VA_TEX7 + 1]; // the attributes there are, in order
    u32 mPresentCount;
    u32 mStride; // bytes a vertex
    // The indexed attributes and where their indices lie in a vertex.
    u8 mIndexed[kArrays];
    u32 mIndexedAt[kArrays];
    u32 mIndexedCount;
};

const FormatLayout& LayoutOf(u32 format)
{
    static FormatLayout s_Layouts[8];
    const State& s = S();
    const u32 key[7] = {s.cp[GXCP::kVcdLo],
                        s.cp[GXCP::kVcdHi],
                        s.cp[GXCP::kVat + format * 4],
                        s.cp[GXCP::kVat + format * 4 + 1],
                        s.cp[GXCP::kVat + format * 4 + 2],
                        s.cp[GXCP::kVat + format * 4 + 3],
                        1};
    FormatLayout& fl = s_Layouts[format];
    if (std::memcmp(fl.mKey, key, sizeof key) == 0)
    {
        return fl;
    }
    std::memcpy(fl.mKey, key, sizeof key);
    fl.mStride = 0;
    fl.mPresentCount = 0;
    fl.mIndexedCount = 0;
    for (u32 attr = 0; attr <= GX_VA_TEX7; ++attr)
    {
        fl.mAttr[attr] = Layout(format, attr);
        if (attr >= GX_VA_POS && (fl.mAttr[attr].mType == GX_INDEX8 || fl.mAttr[attr].mType == GX_INDEX16))
        {
            fl.mIndexed[fl.mIndexedCount] = u8(attr);
            fl.mIndexedAt[fl.mIndexedCount++] = fl.mStride;
        }
        fl.mStride += fl.mAttr[attr].mBytes;
        if (fl.mAttr[attr].mType != GX_NONE)
        {
            fl.mPresent[fl.mPresentCount++] = u8(attr);
        }
    }
    return fl;
}

// How far an array reaches inside memory from its entry 0: the largest index
// whose entry lies, with every one before it, inside one stretch of console
// memory (as TranslateWritable takes it). Worked out again only when the
// array's base, stride or entry size change.
struct ArrayReach
{
    u32 mKey[4];   // base, stride, entry bytes; 1 when made
    const u8* mAt; // entry 0; null when even it lies outside
    u32 mLast;
};

const ArrayReach& ReachOf(u32 array, u32 bytes)
{
    static ArrayReach s_Reach[kArrays];
    const State& s = S();
    const u32 base = s.cp[GXCP::kArrayBase + array], stride = s.cp[GXCP::kArrayStride + array];
    ArrayReach& a = s_Reach[array];
    const u32 key[4] = {base, stride, bytes, 1};
    if (std::memcmp(a.mKey, key, sizeof key) == 0)
    {
        return a;
    }
    std::memcpy(a.mKey, key, sizeof key);
    // Entries 0..n inside as one stretch; true for some n, then for every
    // smaller one.
    auto inside = [&](u32 n)
    {
        const u64 last = u64{base} + u64{n} * stride, span = last - base + bytes;
        return last <= 0xFFFFFFFFull && span <= 0xFFFFFFFFull &&
               TranslateWritable(base, static_cast<u32>(span)) != nullptr;
    };
    a.mAt = inside(0) ? TranslateWritable(base, bytes) : nullptr;
    u32 lo = 0, hi = 0xFFFF;
    while (a.mAt != nullptr && lo < hi)
    {
        const u32 mid = lo + (hi - lo + 1) / 2;
        if (inside(mid))
        {
            lo = mid;
        }
        else
        {
            hi = mid - 1;
        }
    }
    a.mLast = lo;
    return a;
}

// The windows of a vertex format's indexed arrays as they are now: each its
// array's reach, as far as its indices go, cut where a waiting copy may
// write.
void WindowsOf(const FormatLayout& fl, ArrayWindow* windows)
{
    for (u32 k = 0; k < fl.mIndexedCount; ++k)
    {
        const u32 attr = fl.mIndexed[k];
        const u32 array = attr - GX_VA_POS, bytes = DataBytes(attr, fl.mAttr[attr]);
        const ArrayReach& reach = ReachOf(array, bytes);
        const u32 stride = reach.mKey[1];
        u32 count = 0;
        if (reach.mAt != nullptr)
        {
            count = fl.mAttr[attr].mType == GX_INDEX8 ? std::min(reach.mLast, 0xFFu) + 1 : reach.mLast + 1;
            if (LaterCopyMayWrite(reach.mAt, (count - 1) * stride + bytes))
            {
                // The entries that end where the copy's span begins, or none
                // when it begins at or before entry 0.
                const uintptr_t at = reinterpret_cast<uintptr_t>(reach.mAt);
                const uintptr_t room = g_LaterSpan.mBegin > at ? g_LaterSpan.mBegin - at : 0;
                count = room < bytes
                            ? 0
                            : static_cast<u32>(std::min<uintptr_t>((room - bytes) / stride + 1, count));
            }
        }
        windows[array] = ArrayWindow{reach.mAt, stride, count};
    }
}

// Whether every index of a draw of count vertices at r lies inside its
// array's window, so that no vertex of it is looked up as it comes.
bool InsideWindows(const Reader& r, u32 count, const FormatLayout& fl, const ArrayWindow* windows)
{
    for (u32 k = 0; k < fl.mIndexedCount; ++k)
    {
        const u32 attr = fl.mIndexed[k];
        const bool wide = fl.mAttr[attr].mType == GX_INDEX16;
        const u32 inside = windows[attr - GX_VA_POS].mCount;
        for (u32 i = 0, at = fl.mIndexedAt[k]; i < count; ++i, at += fl.mStride)
        {
            const u32 index = wide ? u32{r.Peek(at)} << 8 | r.Peek(at + 1) : u32{r.Peek(at)};
            if (index >= inside)
            {
                return false;
            }
        }
    }
    return true;
}

// Streaming assembly: the first vertex of a quad or fan and the last two.
class Assembly
{
public:
    // counters: where the triangles, lines and points made are counted.
    explicit Assembly(u32 primitive, GXHostCounters& counters = g_Counters)
        : mPrimitive(primitive), mCounters(counters)
    {
    }

    // Vertex i of the draw (ok: it decoded and transformed).
    void Feed(u32 i, const Vertex& v, bool ok)
    {
        mDropped = mDropped || !ok;
        Kept ka, kb;
        if (Closes(mPrimitive, i, ka, kb) && mKeptOk[ka] && mKeptOk[kb] && ok && !g_bRecordOnly)
        {
            ++mCounters.mTriangles;
            DrawTriangle(mKept[ka], mKept[kb], v);
        }
        if (ok && !g_bRecordOnly)
        {
            if (mPrimitive == GX_POINTS)
            {
                ++mCounters.mPoints;
                DrawPoint(v);
            }
            else if (((mPrimitive == GX_LINES && i % 2 == 1) || (mPrimitive == GX_LINESTRIP && i >= 1)) &&
                     mKeptOk[kPrev1])
            {
                ++mCounters.mLines;
                DrawLine(mKept[kPrev1], v);
            }
        }
        if ((mPrimitive == GX_QUADS && i % 4 == 0) || (mPrimitive == GX_TRIANGLEFAN && i == 0))
        {
            mKept[kFirst] = v;
            mKeptOk[kFirst] = ok;
        }
        mKept[kPrev2] = mKept[kPrev1];
        mKeptOk[kPrev2] = mKeptOk[kPrev1];
        mKept[kPrev1] = v;
        mKeptOk[kPrev1] = ok;
    }

    void Finish(u8 command) const { Finish(command, mDropped); }
    static void Finish(u8 command, bool dropped)
    {
        if (dropped)
        {
            ++g_Counters.mBadGeometry;
            Trace("draw 0x%02X: vertices with bad coordinates or indices dropped", command);
        }
    }
    bool Dropped() const { return mDropped; }

private:
    u32 mPrimitive;
    GXHostCounters& mCounters;
    Vertex mKept[3]{};
    bool mKeptOk[3] = {false, false, false};
    bool mDropped = false;
};

// The counters and the recorder's bytes of a draw about to run.
void CountDraw(const Reader& start, u32 count, u32 bytes)
{
    Record(start, 3 + bytes);
    ++g_Counters.mCommands;
    ++g_Counters.mDraws;
    g_Counters.mVertices += count;
}

Step Draw(Reader& r, const Reader& start, u8 command)
{
    const u32 format = command & 7;
    const u32 primitive = command & 0xF8;
    if (!r.Have(3))
    {
        return Step::NeedMore;
    }
    r.U8();
    const u32 count = r.U16();
    const FormatLayout& fl = LayoutOf(format);
    const AttrLayout* layouts = fl.mAttr;
    const u8* present = fl.mPresent;
    const u32 presentCount = fl.mPresentCount, stride = fl.mStride;
    const u64 bytes = u64{count} * stride;
    if (!r.Have(static_cast<u32>(bytes > 0xFFFFFFFFull ? 0xFFFFFFFFull : bytes)) || bytes > 0xFFFFFFFFull)
    {
        return Step::NeedMore;
    }
    CountDraw(start, count, static_cast<u32>(bytes));
    if (AttrType(GX_VA_POS) == GX_NONE)
    {
        ++g_Counters.mBadCount;
        Trace("draw 0x%02X of %u vertices without positions skipped", command, count);
        r.Skip(static_cast<u32>(bytes));
        return Step::Done;
    }
    ArrayWindow windows[kArrays];
    WindowsOf(fl, windows);
    Assembly assembly(primitive);
    const RawVertex defaults = VertexDefaults();
    const VertexLighting& lighting = VertexLightingNow();
    LitMemo memo;
    for (u32 i = 0; i < count; ++i)
    {
        RawVertex rv = defaults;
        Vertex v; // every field written by a transform that accepts it
        const bool ok = DecodeVertex(r, layouts, present, presentCount, windows, true, rv) &&
                        Transform(rv, lighting, memo, v);
        if (!ok)
        {
            v = Vertex{}; // kept as a corner that is not there, never drawn
        }
        assembly.Feed(i, v, ok);
    }
    assembly.Finish(command);
    return Step::Done;
}

// ---- runs of draws ---------------------------------------------------------------
//
// Consecutive draws with nothing between them see the same state, and a vertex
// decodes and transforms to what its bytes and that state make it, wherever
// that happens: a long enough run has its vertices worked out by the drawing
// threads together, and then made triangles on this thread in draw order, as
// one draw after another would. A draw with indexed attributes takes part
// only when every index it holds lies inside its array's window: an index
// looked up as it comes may trace and count, or wait for a copy, on this
// thread in order, so the run ends before such a draw, which goes alone.

struct RunDraw
{
    Reader mStart;    // at the command
    Reader mVertices; // at its first vertex
    const FormatLayout* mLayout;
    ArrayWindow mWindows[kArrays];
    u32 mCount, mFirst; // vertices; the first one's place in the run
    u32 mBytes;
    u8 mCommand;
    // Made by the drawing thread that decoded it.
    MadeTriangles mMade;
    GXHostCounters mCounts; // triangles, lines and points
    bool mDropped;
};
constexpr u32 kMaxRunDraws = 2048;
constexpr u32 kMaxRunVertices = 8192;
constexpr u32 kMinRunVertices = 128; // fewer: one thread is quicker
RunDraw* s_pRun = nullptr;
Vertex* s_pRunVertices = nullptr;
bool* s_pRunOk = nullptr;
RawVertex s_RunDefaults;
// The run's vertex lighting: its lights' lanes cannot be remade while it is
// decoded (the command thread waits for the run inside ParallelRows).
VertexLighting s_RunLighting;
// Draws just seen to be too few for a run, or to hold an index outside its
// window, which go one at a time.
u32 s_SingleDraws = 0;

// The draws from r on that can run together: how many, and their vertices;
// alone: how many draws after them must go one at a time.
u32 FindRun(const Reader& r, u32& vertices, u32& alone)
{
    vertices = 0;
    alone = 0;
    if (AttrType(GX_VA_POS) == GX_NONE)
    {
        return 0;
    }
    if (s_pRun == nullptr)
    {
        s_pRun = static_cast<RunDraw*>(std::calloc(kMaxRunDraws, sizeof(RunDraw)));
        s_pRunVertices = static_cast<Vertex*>(std::calloc(kMaxRunVertices, sizeof(Vertex)));
        s_pRunOk = static_cast<bool*>(std::calloc(kMaxRunVertices, sizeof(bool)));
        if (!s_pRun || !s_pRunVertices || !s_pRunOk)
        {
            OSPanic("GX", __LINE__, "host memory ran out for the draw-run buffers");
        }
    }
    Reader p = r;
    u32 draws = 0;
    while (draws < kMaxRunDraws && p.Have(3))
    {
        const u8 command = p.Peek(0);
        if (command < GXCmd::kDrawFirst || command >= 0xC0)
        {
            break;
        }
        const u32 count = u32{p.Peek(1)} << 8 | p.Peek(2);
        const FormatLayout& fl = LayoutOf(command & 7);
        const u64 bytes = u64{count} * fl.mStride;
        if (vertices + count > kMaxRunVertices || bytes + 3 > p.mAvail)
        {
            break;
        }
        RunDraw& d = s_pRun[draws++];
        d.mStart = p;
        p.Skip(3);
        d.mVertices = p;
        p.Skip(static_cast<u32>(bytes));
        d.mLayout = &fl;
        d.mCount = count;
        d.mFirst = vertices;
        d.mBytes = static_cast<u32>(bytes);
        d.mCommand = command;
        vertices += count;
    }
    if (draws < 2 || vertices < kMinRunVertices)
    {
        return draws;
    }
    // Long enough: the run ends before a draw with an index outside its
    // window, which then goes alone.
    for (u32 k = 0; k < draws; ++k)
    {
        RunDraw& d = s_pRun[k];
        WindowsOf(*d.mLayout, d.mWindows);
        if (!InsideWindows(d.mVertices, d.mCount, *d.mLayout, d.mWindows))
        {
            vertices = d.mFirst;
            alone = 1;
            return k;
        }
    }
    return draws;
}

// Scratch slots for a draw's triangles: room for two a vertex (points and
// lines make two, clipping can make more; a draw that makes more than its room
// is made again on this thread).
u32 MadeFirst(u32 draw)
{
    return 2 * s_pRun[draw].mFirst + 8 * draw;
}
u32 MadeCapacity(u32 count)
{
    return 2 * count + 8;
}

void DecodeRun(u32 begin, u32 end)
{
    for (u32 k = begin; k < end; ++k)
    {
        RunDraw& d = s_pRun[k];
        Reader r = d.mVertices;
        const FormatLayout& fl = *d.mLayout;
        LitMemo memo;
        for (u32 i = 0; i < d.mCount; ++i)
        {
            RawVertex rv = s_RunDefaults;
            Vertex& v = s_pRunVertices[d.mFirst + i];
            // Every index lies inside its window (InsideWindows): none is
            // looked up here.
            s_pRunOk[d.mFirst + i] =
                DecodeVertex(r, fl.mAttr, fl.mPresent, fl.mPresentCount, d.mWindows, false, rv) &&
                Transform(rv, s_RunLighting, memo, v);
            if (!s_pRunOk[d.mFirst + i])
            {
                v = Vertex{};
            }
        }
        // Each draw's assembly starts afresh, so its triangles can be made
        // here too, aside, and queued in draw order afterwards.
        d.mMade = MadeTriangles{MadeFirst(k), MadeCapacity(d.mCount), 0, 0, false, false, 0};
        d.mCounts = GXHostCounters{};
        SetMadeTriangles(&d.mMade);
        Assembly assembly(d.mCommand & 0xF8, d.mCounts);
        for (u32 i = 0; i < d.mCount; ++i)
        {
            assembly.Feed(i, s_pRunVertices[d.mFirst + i], s_pRunOk[d.mFirst + i]);
        }
        SetMadeTriangles(nullptr);
        d.mDropped = assembly.Dropped();
    }
}

// Runs the draw at r alone or with the draws after it.
Step DrawOrRun(Reader& r, const Reader& start, u8 command)
{
    if (s_SingleDraws > 0)
    {
        --s_SingleDraws;
        return Draw(r, start, command);
    }
    if (g_bRecordOnly || GXHostGetThreads() < 2)
    {
        return Draw(r, start, command);
    }
    u32 vertices = 0, alone = 0;
    const u32 draws = FindRun(r, vertices, alone);
    if (draws < 2 || vertices < kMinRunVertices)
    {
        s_SingleDraws = draws + alone > 0 ? draws + alone - 1 : 0;
        return Draw(r, start, command);
    }
    s_SingleDraws = alone;
    s_RunDefaults = VertexDefaults();
    s_RunLighting = VertexLightingNow();
    ReserveMadeTriangles(2 * kMaxRunVertices + 8 * kMaxRunDraws);
    ParallelRows(draws, 16, [](u32 begin, u32 end) { DecodeRun(begin, end); });
    bool over = false;
    u32 total = 0;
    for (u32 k = 0; k < draws; ++k)
    {
        MadeTriangles& m = s_pRun[k].mMade;
        over = over || m.mOverflow;
        m.mAt = total;
        total += m.mCount;
    }
    if (!over &&
        QueueMadeTogether(draws, total, [](u32 k) -> const MadeTriangles& { return s_pRun[k].mMade; }))
    {
        for (u32 k = 0; k < draws; ++k)
        {
            const RunDraw& d = s_pRun[k];
            CountDraw(d.mStart, d.mCount, d.mBytes);
            g_Counters.mTriangles += d.mCounts.mTriangles;
            g_Counters.mLines += d.mCounts.mLines;
            g_Counters.mPoints += d.mCounts.mPoints;
            Assembly::Finish(d.mCommand, d.mDropped);
        }
        r = s_pRun[draws - 1].mVertices;
        r.Skip(s_pRun[draws - 1].mBytes);
        return Step::Done;
    }
    for (u32 k = 0; k < draws; ++k)
    {
        const RunDraw& d = s_pRun[k];
        CountDraw(d.mStart, d.mCount, d.mBytes);
        if (d.mMade.mOverflow)
        {
            Assembly assembly(d.mCommand & 0xF8);
            for (u32 i = 0; i < d.mCount; ++i)
            {
                assembly.Feed(i, s_pRunVertices[d.mFirst + i], s_pRunOk[d.mFirst + i]);
            }
            assembly.Finish(d.mCommand);
            continue;
        }
        QueueMadeTriangles(d.mMade);
        g_Counters.mTriangles += d.mCounts.mTriangles;
        g_Counters.mLines += d.mCounts.mLines;
        g_Counters.mPoints += d.mCounts.mPoints;
        Assembly::Finish(d.mCommand, d.mDropped);
    }
    const RunDraw& last = s_pRun[draws - 1];
    r = last.mVertices;
    r.Skip(last.mBytes);
    return Step::Done;
}

// ---- registers -----------------------------------------------------------------

void LoadTlut(u32 control)
{
    State& s = S();
    const u32 slot = control & 15;
    const u32 format = (control >> 4) & 3;
    const u32 entries = ((control >> 6) & 0x3FFF) + 1;
    const u32 source = s.bp[GXBP::kTlutSource] << 5;
    const u8* p = Translate(source, entries * 2);
    if (p == nullptr)
    {
        ++g_Counters.mBadAddress;
        Trace("palette at 0x%08X (%u entries) outside console memory", source, entries);
        return;
    }
    // Draws still queued read the slot as it is now: they are drawn first
    // when the load changes it.
    bool same = s.tlutFormat[slot] == format;
    for (u32 i = 0; i < entries && same; ++i)
    {
        same = s.tlut[slot][i] == Be16(p + 2 * i);
    }
    if (same)
    {
        return;
    }
    FinishDrawing();
    for (u32 i = 0; i < entries; ++i)
    {
        s.tlut[slot][i] = Be16(p + 2 * i);
    }
    s.tlutFormat[slot] = format;
}

void WriteBPRegister(u32 reg, u32 value)
{
    State& s = S();
    s.bp[reg] = value;
    ++g_StateWrites;
    switch (reg)
    {
    case GXBP::kTlutLoad:
        LoadTlut(value);
        break;
    case GXBP::kCopyExecute:
        ++g_Counters.mCopies;
        if (!g_bRecordOnly && !CopyWithDrawing(value))
        {
            FinishDrawing();
            ExecuteCopy(value);
        }
        break;
    default:
        break;
    }
}

Step LoadIndexed(Reader& r, u8 command)
{
    if (!r.Have(4))
    {
        return Step::NeedMore;
    }
    const u32 index = r.U16();
    const u32 word = r.U16();
    const u32 n = (word >> 12) + 1;
    const u32 address = word & 0xFFF;
    const u32 array = 12 + (command - GXCmd::kLoadIndexA) / 8;
    State& s = S();
    const u64 src = u64{s.cp[GXCP::kArrayBase + array]} + u64{index} * s.cp[GXCP::kArrayStride + array];
    const u32 xfBase =
        command == GXCmd::kLoadIndexB ? GXXF::kNormals : (command == GXCmd::kLoadIndexD ? GXXF::kLights : 0u);
    const u8* p = src > 0xFFFFFFFFull ? nullptr : Translate(static_cast<u32>(src), n * 4);
    if (p == nullptr)
    {
        ++g_Counters.mBadAddress;
        Trace("indexed load 0x%02X index %u outside console memory", command, index);
        return Step::Done;
    }
    if (xfBase + address + n > GXXF::kSize)
    {
        ++g_Counters.mBadCount;
        Trace("indexed load 0x%02X past the registers", command);
        return Step::Done;
    }
    for (u32 i = 0; i < n; ++i)
    {
        s.xf[xfBase + address + i] = Be32(p + 4 * i);
    }
    ++g_StateWrites;
    return Step::Done;
}
} // namespace

Step ExecuteOne(Reader& r, bool inCall)
{
    State& s = S();
    const Reader start = r;
    const u8 command = r.Peek(0);
    if (command == GXCmd::kNop)
    {
        r.U8();
        return Step::Done;
    }
    if (command >= GXCmd::kDrawFirst && command < 0xC0)
    {
        return DrawOrRun(r, start, command);
    }
    s_SingleDraws = 0;
    u32 size = 0;
    switch (command)
    {
    case GXCmd::kLoadCP:
        size = 6;
        break;
    case GXCmd::kLoadXF:
        if (!r.Have(3))
        {
            return Step::NeedMore;
        }
        size = 5 + 4 * ((u32{r.Peek(1)} << 8 | r.Peek(2)) + 1);
        break;
    case GXCmd::kLoadIndexA:
    case GXCmd::kLoadIndexB:
    case GXCmd::kLoadIndexC:
    case GXCmd::kLoadIndexD:
        size = 5;
        break;
    case GXCmd::kCallList:
        size = 9;
        break;
    case GXCmd::kInvalidateVtx:
    case GXCmd::kDrawDone:
        size = 1;
        break;
    case GXCmd::kLoadBP:
        size = 5;
        break;
    case GXCmd::kDrawSync:
        size = 3;
        break;
    default:
        ++g_Counters.mUnknown;
        Trace("unknown command 0x%02X at 0x%08X", command, start.mAddress + start.mPos);
        return Step::Stop;
    }
    if (!r.Have(size))
    {
        return Step::NeedMore;
    }
    Record(start, size);
    ++g_Counters.mCommands;
    r.U8();
    switch (command)
    {
    case GXCmd::kLoadCP:
    {
        const u32 reg = r.U8();
        s.cp[reg] = r.U32();
        break;
    }
    case GXCmd::kLoadXF:
    {
        const u32 n = u32{r.U16()} + 1;
        const u32 address = r.U16();
        if (address + n > GXXF::kSize)
        {
            ++g_Counters.mBadCount;
            Trace("transform load of %u words at 0x%04X past the registers", n, address);
            r.Skip(4 * n);
            break;
        }
        // In place, unless the words run round the end of the ring.
        if (u64{r.mPos} + 4 * u64{n} <= r.mSize)
        {
            const u8* words = r.mBase + r.mPos;
            for (u32 i = 0; i < n; ++i)
            {
                s.xf[address + i] = Be32(words + 4 * i);
            }
            r.Skip(4 * n);
        }
        else
        {
            for (u32 i = 0; i < n; ++i)
            {
                s.xf[address + i] = r.U32();
            }
        }
        ++g_StateWrites;
        break;
    }
    case GXCmd::kLoadIndexA:
    case GXCmd::kLoadIndexB:
    case GXCmd::kLoadIndexC:
    case GXCmd::kLoadIndexD:
        return LoadIndexed(r, command);
    case GXCmd::kCallList:
    {
        const u32 address = r.U32();
        const u32 bytes = r.U32();
        if (inCall)
        {
            ++g_Counters.mNestedCall;
            Trace("display list at 0x%08X called from inside a called list: refused", address);
            break;
        }
        ExecuteList(address, bytes, true);
        break;
    }
    case GXCmd::kInvalidateVtx:
        break;
    case GXCmd::kLoadBP:
    {
        const u32 word = r.U32();
        WriteBPRegister(word >> 24, word & 0xFFFFFF);
        break;
    }
    case GXCmd::kDrawSync:
    {
        const u16 token = r.U16();
        FinishDrawing();
        OnDrawSync(token);
        break;
    }
    case GXCmd::kDrawDone:
        FinishDrawing();
        OnDrawDone();
        break;
    default:
        break;
    }
    return Step::Done;
}

void ExecuteList(u32 address, u32 size, bool inCall)
{
    const u8* p = size == 0 ? nullptr : Translate(address, size);
    if (p == nullptr)
    {
        if (size != 0)
        {
            ++g_Counters.mBadAddress;
            Trace("display list at 0x%08X (%u bytes) outside console memory", address, size);
        }
        return;
    }
    Reader r{p, size, 0, size, address};
    while (r.mAvail > 0)
    {
        // Runs of no-operation bytes (lists are padded with them, and a call
        // may name a long stretch of empty memory) are passed 64 bytes a look.
        while (r.mAvail >= 64)
        {
            u64 words[8];
            std::memcpy(words, r.mBase + r.mPos, sizeof words);
            if ((words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | words[6] | words[7]) != 0)
            {
                break;
            }
            r.mPos += 64;
            r.mAvail -= 64;
        }
        if (r.mAvail == 0)
        {
            break;
        }
        const Step step = ExecuteOne(r, inCall);
        if (step == Step::NeedMore)
        {
            ++g_Counters.mBadCount;
            Trace("display list at 0x%08X: command cut off by the list's end", address);
            return;
        }
        if (step == Step::Stop)
        {
            return;
        }
    }
}
} // namespace GXDetail
