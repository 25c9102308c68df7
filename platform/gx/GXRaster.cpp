// The software rasteriser: triangle set-up, a fixed tile grid over worker
// threads, the texture environment in integers and the pixel unit.
//
// A pixel depends only on its triangle's set-up and its position: edge
// functions are evaluated exactly in integers at the pixel's centre and every
// attribute from its plane at that position, so the output is the same on any
// thread count. Triangles are queued with a copy of the pixel state and drawn at
// the next barrier (a copy, a marker, a read of the frame buffer, a full queue).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#include "platform/gx/detail/GXInternal.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSThread.h"

namespace GXDetail
{
u32* g_pEfbColour = nullptr;
u32* g_pEfbDepth = nullptr;

namespace
{
constexpr u32 kTile = 32;
constexpr u32 kTilesX = (kEfbW + kTile - 1) / kTile;
constexpr u32 kTilesY = (kEfbH + kTile - 1) / kTile;
constexpr u32 kMaxQueued = 4096;
constexpr u32 kMaxSnapshots = 64;
constexpr s32 kGuard = 8192; // pixels either side of the frame buffer

struct Snapshot
{
    u32 bp[256];
    u32 xfFog[5];
};

struct Plane
{
    float a, b, c; // value = a·x + b·y + c at the pixel centre
    float At(float x, float y) const { return a * x + b * y + c; }
};

struct Triangle
{
    s64 x[3], y[3]; // 28.4 fixed point
    s64 area2;
    bool topLeft[3];
    s32 minX, minY, maxX, maxY; // screen pixels
    Plane invW, z;
    Plane colour[2][4]; // over w
    Plane tex[8][3];    // over w
    u32 snapshot;
};

Snapshot* s_pSnapshots = nullptr;
Triangle* s_pQueue = nullptr;
u32 s_Queued = 0;
u32 s_Snapshots = 0;

void EnsureBuffers()
{
    if (g_pEfbColour == nullptr)
    {
        g_pEfbColour = static_cast<u32*>(std::calloc(kEfbW * kEfbH, 4));
        g_pEfbDepth = static_cast<u32*>(std::calloc(kEfbW * kEfbH, 4));
        s_pSnapshots = static_cast<Snapshot*>(std::calloc(kMaxSnapshots, sizeof(Snapshot)));
        s_pQueue = static_cast<Triangle*>(std::calloc(kMaxQueued, sizeof(Triangle)));
        if (!g_pEfbColour || !g_pEfbDepth || !s_pSnapshots || !s_pQueue)
        {
            std::abort();
        }
        for (u32 i = 0; i < kEfbW * kEfbH; ++i)
        {
            g_pEfbDepth[i] = 0xFFFFFF;
        }
    }
}

// ---- workers --------------------------------------------------------------------

// The workers are platform threads and wait on platform conditions, so that in
// lockstep they count as every other thread does: the clock stands still while
// any of them draws.
struct Pool
{
    OSMutex mLock;
    OSCond mWork, mDone;
    u32 mThreads = 0; // workers besides the caller
    u64 mGeneration = 0;
    u32 mBusy = 0;
    u32 mActive = 0; // workers taking part in this generation
    std::atomic<u32> mNextTile{0};
    Pool()
    {
        OSInitMutex(&mLock);
        OSInitCond(&mWork);
        OSInitCond(&mDone);
    }
};
// Never destroyed: the workers wait on it until the process ends.
alignas(Pool) unsigned char s_PoolStorage[sizeof(Pool)];
Pool& s_Pool = *new (s_PoolStorage) Pool();
constexpr u32 kMaxWorkers = 256;
OSThread* s_pWorkerThreads = nullptr; // kMaxWorkers records, made once
u32 s_WantThreads = 0;

void RunTiles();

void* Worker(void* argument)
{
    const u32 index = static_cast<u32>(reinterpret_cast<uintptr_t>(argument));
    u64 seen = 0;
    for (;;)
    {
        OSLockMutex(&s_Pool.mLock);
        while (s_Pool.mGeneration == seen)
        {
            OSWaitCond(&s_Pool.mWork, &s_Pool.mLock);
        }
        seen = s_Pool.mGeneration;
        const bool takesPart = index < s_Pool.mActive;
        OSUnlockMutex(&s_Pool.mLock);
        if (!takesPart)
        {
            continue;
        }
        RunTiles();
        OSLockMutex(&s_Pool.mLock);
        if (--s_Pool.mBusy == 0)
        {
            OSSignalCond(&s_Pool.mDone);
        }
        OSUnlockMutex(&s_Pool.mLock);
    }
}

u32 ThreadsWanted()
{
    if (s_WantThreads != 0)
    {
        return s_WantThreads;
    }
    const char* text = OSGetHostSetting("TENURA_GX_THREADS");
    const long v = text ? std::strtol(text, nullptr, 10) : 0;
    if (v > 0 && v <= static_cast<long>(kMaxWorkers))
    {
        return static_cast<u32>(v);
    }
    const u32 cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : (cores > kMaxWorkers ? kMaxWorkers : cores);
}

// Starts workers until there are total − 1 of them; a thread the host refuses
// leaves fewer (the caller draws the rest).
void StartWorkers(u32 total)
{
    OSLockMutex(&s_Pool.mLock);
    if (s_pWorkerThreads == nullptr)
    {
        s_pWorkerThreads = new OSThread[kMaxWorkers];
    }
    while (s_Pool.mThreads + 1 < total && s_Pool.mThreads < kMaxWorkers)
    {
        OSThread* thread = &s_pWorkerThreads[s_Pool.mThreads];
        void* argument = reinterpret_cast<void*>(static_cast<uintptr_t>(s_Pool.mThreads));
        if (!OSCreateThread(thread, &Worker, argument, nullptr, 64 * 1024, 16, 0))
        {
            break;
        }
        OSResumeThread(thread);
        ++s_Pool.mThreads;
    }
    OSUnlockMutex(&s_Pool.mLock);
}

// ---- texture environment -----------------------------------------------------

struct Rgba
{
    s32 c[4];
};

s32 Clamp(s32 v, s32 lo, s32 hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

u32 Wrap(s32 v, u32 size, u32 mode)
{
    const s32 n = static_cast<s32>(size);
    if (mode == GX_REPEAT)
    {
        const s32 m = v % n;
        return static_cast<u32>(m < 0 ? m + n : m);
    }
    if (mode == GX_MIRROR)
    {
        s32 m = v % (2 * n);
        m = m < 0 ? m + 2 * n : m;
        return static_cast<u32>(m < n ? m : 2 * n - 1 - m);
    }
    return static_cast<u32>(Clamp(v, 0, n - 1));
}

Rgba Unpack(u32 rgba)
{
    return Rgba{{s32(rgba >> 24), s32((rgba >> 16) & 255), s32((rgba >> 8) & 255), s32(rgba & 255)}};
}

struct MapInfo
{
    TexMap level[11];
    u32 levels;
    u32 wrapS, wrapT, minFilter, magFilter;
    s32 lodBias;        // 1/32
    s32 minLod, maxLod; // 1/16
};

void ReadMap(const Snapshot& s, u32 map, MapInfo& mi)
{
    const u32* r = &s.bp[GXBP::kTexMap + map * 8];
    const u32 mode0 = r[GXBP::kTexMode0];
    const u32 image0 = r[GXBP::kTexImage0];
    mi.wrapS = mode0 & 3;
    mi.wrapT = (mode0 >> 2) & 3;
    mi.magFilter = (mode0 >> 4) & 1;
    mi.minFilter = (mode0 >> 5) & 7;
    mi.lodBias = static_cast<s32>((mode0 >> 9) & 0x3FF);
    if (mi.lodBias >= 512)
    {
        mi.lodBias -= 1024;
    }
    mi.minLod = static_cast<s32>(r[GXBP::kTexMode1] & 255);
    mi.maxLod = static_cast<s32>((r[GXBP::kTexMode1] >> 8) & 255);
    const u32 w = (image0 & 0x3FF) + 1, h = ((image0 >> 10) & 0x3FF) + 1, format = (image0 >> 20) & 15;
    const u32 tlut = r[GXBP::kTexTlut] & 15;
    u32 address = r[GXBP::kTexImage3] << 5;
    const bool mip = mi.minFilter >= GX_NEAR_MIP_NEAR;
    const u32 wantLevels = mip ? static_cast<u32>(mi.maxLod + 15) / 16 + 1 : 1;
    mi.levels = 0;
    u32 lw = w, lh = h;
    for (u32 l = 0; l < wantLevels && l < 11; ++l)
    {
        const u32 bytes = TexBytes(lw, lh, format);
        TexMap& t = mi.level[l];
        t.mImage = Translate(address, bytes);
        t.mImageBytes = bytes;
        t.mWidth = lw;
        t.mHeight = lh;
        t.mFormat = format;
        t.mTlut = g_pState->tlut[tlut];
        t.mTlutFormat = g_pState->tlutFormat[tlut];
        if (t.mImage == nullptr)
        {
            break;
        }
        ++mi.levels;
        address += bytes;
        if (lw == 1 && lh == 1)
        {
            break;
        }
        lw = lw > 1 ? lw / 2 : 1;
        lh = lh > 1 ? lh / 2 : 1;
    }
}

Rgba SampleLevel(const MapInfo& mi, u32 level, float u, float v, bool linear)
{
    const TexMap& t = mi.level[level];
    const float fu = u * static_cast<float>(t.mWidth), fv = v * static_cast<float>(t.mHeight);
    if (!linear)
    {
        const s32 x = ToS32(std::floor(fu)), y = ToS32(std::floor(fv));
        return Unpack(FetchTexel(t, Wrap(x, t.mWidth, mi.wrapS), Wrap(y, t.mHeight, mi.wrapT)));
    }
    const s32 uf = ToS32(std::floor(fu * 256.0f)) - 128, vf = ToS32(std::floor(fv * 256.0f)) - 128;
    const s32 x0 = uf >> 8, y0 = vf >> 8, ax = uf & 255, ay = vf & 255;
    const u32 xs[2] = {Wrap(x0, t.mWidth, mi.wrapS), Wrap(x0 + 1, t.mWidth, mi.wrapS)};
    const u32 ys[2] = {Wrap(y0, t.mHeight, mi.wrapT), Wrap(y0 + 1, t.mHeight, mi.wrapT)};
    const Rgba a = Unpack(FetchTexel(t, xs[0], ys[0])), b = Unpack(FetchTexel(t, xs[1], ys[0]));
    const Rgba c = Unpack(FetchTexel(t, xs[0], ys[1])), d = Unpack(FetchTexel(t, xs[1], ys[1]));
    Rgba out;
    for (u32 i = 0; i < 4; ++i)
    {
        const s32 top = a.c[i] * (256 - ax) + b.c[i] * ax;
        const s32 bottom = c.c[i] * (256 - ax) + d.c[i] * ax;
        out.c[i] = (top * (256 - ay) + bottom * ay + 32768) >> 16;
    }
    return out;
}

// lod in 1/256 units.
Rgba Sample(const MapInfo& mi, float u, float v, s32 lod256)
{
    if (mi.levels == 0)
    {
        return Rgba{{0, 0, 0, 255}};
    }
    lod256 += mi.lodBias * 8;
    lod256 = Clamp(lod256, mi.minLod * 16, mi.maxLod * 16);
    if (lod256 <= 0)
    {
        return SampleLevel(mi, 0, u, v, mi.magFilter == GX_LINEAR);
    }
    const u32 f = mi.minFilter;
    const bool linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (f == GX_NEAR || f == GX_LINEAR)
    {
        return SampleLevel(mi, 0, u, v, linear);
    }
    const u32 last = mi.levels - 1;
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR)
    {
        const u32 level = static_cast<u32>((lod256 + 128) >> 8);
        return SampleLevel(mi, level > last ? last : level, u, v, linear);
    }
    const u32 l0 = static_cast<u32>(lod256 >> 8);
    const s32 w = lod256 & 255;
    const u32 a = l0 > last ? last : l0, b = l0 + 1 > last ? last : l0 + 1;
    const Rgba ta = SampleLevel(mi, a, u, v, linear), tb = SampleLevel(mi, b, u, v, linear);
    Rgba out;
    for (u32 i = 0; i < 4; ++i)
    {
        out.c[i] = (ta.c[i] * (256 - w) + tb.c[i] * w + 128) >> 8;
    }
    return out;
}

s32 Konst(const Snapshot& s, u32 sel, u32 channel)
{
    static constexpr s32 kFractions[8] = {255, 223, 191, 159, 127, 95, 63, 31};
    if (sel < 8)
    {
        return kFractions[sel];
    }
    auto k = [&](u32 id, u32 ch)
    {
        const u32 ra = s.bp[GXBP::kKonstRA + 2 * id], bg = s.bp[GXBP::kKonstBG + 2 * id];
        const u32 v = ch == 0   ? ra & 0x7FF
                      : ch == 1 ? (bg >> 12) & 0x7FF
                      : ch == 2 ? bg & 0x7FF
                                : (ra >> 12) & 0x7FF;
        return static_cast<s32>(v & 255);
    };
    if (sel >= 0x0C && sel <= 0x0F)
    {
        return k(sel - 0x0C, channel);
    }
    if (sel >= 0x10)
    {
        return k(sel & 3, (sel - 0x10) >> 2);
    }
    return 0;
}

struct Swap
{
    u32 map[4];
};

Swap SwapTable(const Snapshot& s, u32 t)
{
    const u32 v = s.bp[GXBP::kSwapTable + t];
    return Swap{{v & 3, (v >> 2) & 3, (v >> 4) & 3, (v >> 6) & 3}};
}

Rgba Swapped(const Rgba& in, const Swap& sw)
{
    return Rgba{{in.c[sw.map[0]], in.c[sw.map[1]], in.c[sw.map[2]], in.c[sw.map[3]]}};
}

// One stage's arithmetic on 8-bit a, b, c and a signed d.
s32 Combine(s32 a, s32 b, s32 c, s32 d, u32 bits)
{
    const u32 bias = (bits >> 16) & 3;
    const bool sub = (bits >> 18) & 1;
    const u32 scale = (bits >> 20) & 3;
    a &= 255;
    b &= 255;
    c &= 255;
    const s32 cw = c + (c == 255); // 0 and 255 select a and b exactly, 128 is one half
    const s32 lerp = a * (256 - cw) + b * cw;
    s32 v = d * 256 + (sub ? -lerp : lerp) +
            (bias == GX_TB_ADDHALF   ? 128 * 256
             : bias == GX_TB_SUBHALF ? -128 * 256
                                     : 0);
    switch (scale)
    {
    case GX_CS_SCALE_2:
        v *= 2;
        break;
    case GX_CS_SCALE_4:
        v *= 4;
        break;
    case GX_CS_DIVIDE_2:
        v /= 2;
        break;
    default:
        break;
    }
    return (v + 128) >> 8;
}

bool CompareOp(const s32 a[4], const s32 b[4], u32 mode, bool eq, u32 channel)
{
    auto pack = [](const s32 v[4], u32 n)
    {
        u32 x = 0;
        for (u32 i = 0; i < n; ++i)
        {
            x |= u32(v[i] & 255) << (8 * i);
        }
        return x;
    };
    u32 x, y;
    switch (mode)
    {
    case 0:
        x = pack(a, 1), y = pack(b, 1);
        break;
    case 1:
        x = pack(a, 2), y = pack(b, 2);
        break;
    case 2:
        x = pack(a, 3), y = pack(b, 3);
        break;
    default:
        x = u32(a[channel] & 255), y = u32(b[channel] & 255);
        break;
    }
    return eq ? x == y : x > y;
}

bool AlphaTest(u32 comp, s32 a, s32 ref)
{
    switch (comp)
    {
    case GX_NEVER:
        return false;
    case GX_LESS:
        return a < ref;
    case GX_EQUAL:
        return a == ref;
    case GX_LEQUAL:
        return a <= ref;
    case GX_GREATER:
        return a > ref;
    case GX_NEQUAL:
        return a != ref;
    case GX_GEQUAL:
        return a >= ref;
    default:
        return true;
    }
}

struct PixelInputs
{
    Rgba ras[2];
    float s[8], t[8];
    s32 lod[8]; // 1/256 per coordinate and map (stage order decides)
};

// The registers' values at the first stage (signed 11-bit channels).
void InitialRegisters(const Snapshot& s, s32 regs[4][4])
{
    for (u32 r = 0; r < 4; ++r)
    {
        const u32 ra = s.bp[GXBP::kTevRegRA + 2 * r], bg = s.bp[GXBP::kTevRegBG + 2 * r];
        auto sx = [](u32 v)
        {
            v &= 0x7FF;
            return v >= 0x400 ? s32(v) - 0x800 : s32(v);
        };
        regs[r][0] = sx(ra);
        regs[r][3] = sx(ra >> 12);
        regs[r][2] = sx(bg);
        regs[r][1] = sx(bg >> 12);
    }
}

// Runs the stages from the initial registers; returns the final colour
// (clamped 0..255).
Rgba RunTev(const Snapshot& s, const MapInfo* maps, const bool* mapRead, const PixelInputs& in,
            const s32 initial[4][4])
{
    const u32 stages = ((s.bp[GXBP::kGenMode] >> 10) & 15) + 1;
    s32 regs[4][4];
    std::memcpy(regs, initial, sizeof regs);
    for (u32 st = 0; st < stages; ++st)
    {
        const u32 order = (s.bp[GXBP::kTevOrder + st / 2] >> (12 * (st & 1))) & 0xFFF;
        const u32 map = order & 7, coord = (order >> 3) & 7;
        const bool texOn = (order >> 6) & 1;
        const u32 chan = (order >> 7) & 7;
        const u32 cbits = s.bp[GXBP::kTevColour + 2 * st], abits = s.bp[GXBP::kTevAlpha + 2 * st];
        const Swap rasSwap = SwapTable(s, abits & 3), texSwap = SwapTable(s, (abits >> 2) & 3);
        Rgba tex{{255, 255, 255, 255}};
        if (texOn && mapRead[map])
        {
            float u = in.s[coord], v = in.t[coord];
            // Indirect offset.
            const u32 ind = s.bp[GXBP::kIndCmd + st];
            const u32 mtx = (ind >> 9) & 15;
            if (mtx >= GX_ITM_0 && mtx <= GX_ITM_2)
            {
                const u32 indStage = ind & 3;
                const u32 iorder = (s.bp[GXBP::kIndOrder] >> (6 * indStage)) & 63;
                const u32 imap = iorder & 7, icoord = (iorder >> 3) & 7;
                if (mapRead[imap])
                {
                    const Rgba it = Sample(maps[imap], in.s[icoord], in.t[icoord], in.lod[icoord]);
                    s32 off[3] = {it.c[3], it.c[2], it.c[1]};
                    const u32 bias = (ind >> 4) & 7;
                    for (u32 i = 0; i < 3; ++i)
                    {
                        if (bias & (1u << i))
                        {
                            off[i] -= 128;
                        }
                    }
                    s32 m[2][3];
                    u32 scale = 0;
                    for (u32 c = 0; c < 3; ++c)
                    {
                        const u32 w = s.bp[GXBP::kIndMtx + (mtx - 1) * 3 + c];
                        auto sx = [](u32 bits)
                        {
                            bits &= 0x7FF;
                            return bits >= 0x400 ? s32(bits) - 0x800 : s32(bits);
                        };
                        m[0][c] = sx(w);
                        m[1][c] = sx(w >> 11);
                        scale |= ((w >> 22) & 3) << (2 * c);
                    }
                    const s32 e = static_cast<s32>(scale) - 17;
                    const float k = std::ldexp(1.0f, e) / 1024.0f;
                    const TexMap& t0 = maps[map].level[0];
                    const float ds = float(m[0][0] * off[0] + m[0][1] * off[1] + m[0][2] * off[2]) * k;
                    const float dt = float(m[1][0] * off[0] + m[1][1] * off[1] + m[1][2] * off[2]) * k;
                    u += ds / float(t0.mWidth ? t0.mWidth : 1);
                    v += dt / float(t0.mHeight ? t0.mHeight : 1);
                }
            }
            tex = Swapped(Sample(maps[map], u, v, in.lod[coord]), texSwap);
        }
        const Rgba ras = chan < 2 ? Swapped(in.ras[chan], rasSwap) : Rgba{{0, 0, 0, 0}};
        const u32 ksel = (s.bp[GXBP::kTevKSel + st / 2] >> (10 * (st & 1))) & 0x3FF;
        const u32 kc = ksel & 31, ka = (ksel >> 5) & 31;
        auto colourArg = [&](u32 arg, u32 ch) -> s32
        {
            switch (arg)
            {
            case GX_CC_CPREV:
                return regs[0][ch];
            case GX_CC_APREV:
                return regs[0][3];
            case GX_CC_C0:
                return regs[1][ch];
            case GX_CC_A0:
                return regs[1][3];
            case GX_CC_C1:
                return regs[2][ch];
            case GX_CC_A1:
                return regs[2][3];
            case GX_CC_C2:
                return regs[3][ch];
            case GX_CC_A2:
                return regs[3][3];
            case GX_CC_TEXC:
                return tex.c[ch];
            case GX_CC_TEXA:
                return tex.c[3];
            case GX_CC_RASC:
                return ras.c[ch];
            case GX_CC_RASA:
                return ras.c[3];
            case GX_CC_ONE:
                return 255;
            case GX_CC_HALF:
                return 128;
            case GX_CC_KONST:
                return Konst(s, kc, ch);
            default:
                return 0;
            }
        };
        auto alphaArg = [&](u32 arg) -> s32
        {
            switch (arg)
            {
            case GX_CA_APREV:
                return regs[0][3];
            case GX_CA_A0:
                return regs[1][3];
            case GX_CA_A1:
                return regs[2][3];
            case GX_CA_A2:
                return regs[3][3];
            case GX_CA_TEXA:
                return tex.c[3];
            case GX_CA_RASA:
                return ras.c[3];
            case GX_CA_KONST:
                return Konst(s, ka, 3);
            default:
                return 0;
            }
        };
        s32 ca[4], cb[4], cc[4], cd[4];
        for (u32 ch = 0; ch < 3; ++ch)
        {
            ca[ch] = colourArg((cbits >> 12) & 15, ch);
            cb[ch] = colourArg((cbits >> 8) & 15, ch);
            cc[ch] = colourArg((cbits >> 4) & 15, ch);
            cd[ch] = colourArg(cbits & 15, ch);
        }
        ca[3] = alphaArg((abits >> 13) & 7);
        cb[3] = alphaArg((abits >> 10) & 7);
        cc[3] = alphaArg((abits >> 7) & 7);
        cd[3] = alphaArg((abits >> 4) & 7);
        s32 out[4];
        for (u32 ch = 0; ch < 4; ++ch)
        {
            const u32 bits = ch < 3 ? cbits : abits;
            if (((bits >> 16) & 3) == 3)
            {
                const bool yes = CompareOp(ca, cb, (bits >> 20) & 3, (bits >> 18) & 1, ch);
                out[ch] = cd[ch] + (yes ? (cc[ch] & 255) : 0);
            }
            else
            {
                out[ch] = Combine(ca[ch], cb[ch], cc[ch], cd[ch], bits);
            }
            out[ch] = (bits >> 19) & 1 ? Clamp(out[ch], 0, 255) : Clamp(out[ch], -1024, 1023);
        }
        const u32 cdest = (cbits >> 22) & 3, adest = (abits >> 22) & 3;
        regs[cdest][0] = out[0];
        regs[cdest][1] = out[1];
        regs[cdest][2] = out[2];
        regs[adest][3] = out[3];
        if (st + 1 == stages)
        {
            return Rgba{{Clamp(regs[cdest][0], 0, 255), Clamp(regs[cdest][1], 0, 255),
                         Clamp(regs[cdest][2], 0, 255), Clamp(regs[adest][3], 0, 255)}};
        }
    }
    return Rgba{{0, 0, 0, 0}};
}

bool DepthTest(u32 func, u32 z, u32 stored)
{
    return AlphaTest(func, static_cast<s32>(z), static_cast<s32>(stored));
}

s32 BlendFactor(u32 f, bool isSrc, const Rgba& src, const Rgba& dst, u32 ch)
{
    switch (f)
    {
    case GX_BL_ZERO:
        return 0;
    case GX_BL_ONE:
        return 255;
    case GX_BL_SRCCLR:
        return isSrc ? dst.c[ch] : src.c[ch];
    case GX_BL_INVSRCCLR:
        return 255 - (isSrc ? dst.c[ch] : src.c[ch]);
    case GX_BL_SRCALPHA:
        return src.c[3];
    case GX_BL_INVSRCALPHA:
        return 255 - src.c[3];
    case GX_BL_DSTALPHA:
        return dst.c[3];
    default:
        return 255 - dst.c[3];
    }
}

u8 Logic(u32 op, u32 s, u32 d)
{
    u32 v = 0;
    switch (op)
    {
    case GX_LO_CLEAR:
        v = 0;
        break;
    case GX_LO_AND:
        v = s & d;
        break;
    case GX_LO_REVAND:
        v = s & ~d;
        break;
    case GX_LO_COPY:
        v = s;
        break;
    case GX_LO_INVAND:
        v = ~s & d;
        break;
    case GX_LO_NOOP:
        v = d;
        break;
    case GX_LO_XOR:
        v = s ^ d;
        break;
    case GX_LO_OR:
        v = s | d;
        break;
    case GX_LO_NOR:
        v = ~(s | d);
        break;
    case GX_LO_EQUIV:
        v = ~(s ^ d);
        break;
    case GX_LO_INV:
        v = ~d;
        break;
    case GX_LO_REVOR:
        v = s | ~d;
        break;
    case GX_LO_INVCOPY:
        v = ~s;
        break;
    case GX_LO_INVOR:
        v = ~s | d;
        break;
    case GX_LO_NAND:
        v = ~(s & d);
        break;
    default:
        v = 255;
        break;
    }
    return static_cast<u8>(v);
}

float FogFactor(const Snapshot& s, float eyeZ, u32 z24)
{
    const u32 type = s.xfFog[0];
    if (type == GX_FOG_NONE)
    {
        return 0.0f;
    }
    const float start = BitsToFloat(s.xfFog[1]), end = BitsToFloat(s.xfFog[2]);
    const float nearZ = BitsToFloat(s.xfFog[3]), farZ = BitsToFloat(s.xfFog[4]);
    const float ze = type >= GX_FOG_ORTHO_LIN ? nearZ + (farZ - nearZ) * (float(z24) / 16777215.0f) : eyeZ;
    float f = end != start ? (ze - start) / (end - start) : 1.0f;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    switch (type & 7)
    {
    case 4:
        f = 1.0f - std::exp2(-8.0f * f);
        break;
    case 5:
        f = 1.0f - std::exp2(-8.0f * f * f);
        break;
    case 6:
        f = std::exp2(-8.0f * (1.0f - f));
        break;
    case 7:
        f = std::exp2(-8.0f * (1.0f - f) * (1.0f - f));
        break;
    default:
        break;
    }
    return f;
}

void ShadeTriangleInTile(const Triangle& tri, u32 tileX, u32 tileY)
{
    const Snapshot& s = s_pSnapshots[tri.snapshot];
    const u32 tl = s.bp[GXBP::kScissorTL], br = s.bp[GXBP::kScissorBR], off = s.bp[GXBP::kScissorOffset];
    auto sx12 = [](u32 v)
    {
        v &= 0xFFF;
        return v >= 0x800 ? s32(v) - 0x1000 : s32(v);
    };
    const s32 offX = sx12(off), offY = sx12(off >> 12);
    // EFB rectangle of this tile.
    s32 ex0 = static_cast<s32>(tileX * kTile), ey0 = static_cast<s32>(tileY * kTile);
    s32 ex1 = ex0 + s32(kTile) - 1, ey1 = ey0 + s32(kTile) - 1;
    ex1 = ex1 > s32(kEfbW) - 1 ? s32(kEfbW) - 1 : ex1;
    ey1 = ey1 > s32(kEfbH) - 1 ? s32(kEfbH) - 1 : ey1;
    // In screen coordinates, clipped by the scissor and the triangle.
    s32 x0 = ex0 + offX, y0 = ey0 + offY, x1 = ex1 + offX, y1 = ey1 + offY;
    x0 = std::max(x0, std::max(tri.minX, s32(tl & 0xFFF)));
    y0 = std::max(y0, std::max(tri.minY, s32((tl >> 12) & 0xFFF)));
    x1 = std::min(x1, std::min(tri.maxX, s32(br & 0xFFF)));
    y1 = std::min(y1, std::min(tri.maxY, s32((br >> 12) & 0xFFF)));
    if (x0 > x1 || y0 > y1)
    {
        return;
    }
    const u32 zmode = s.bp[GXBP::kZMode];
    const bool zOn = zmode & 1, zUpdate = (zmode >> 4) & 1;
    const u32 zFunc = (zmode >> 1) & 7;
    const u32 pmode = s.bp[GXBP::kPixelMode];
    const u32 pixFmt = pmode & 7;
    const bool zEarly = (pmode >> 6) & 1;
    const u32 blend = s.bp[GXBP::kBlend];
    const u32 acmp = s.bp[GXBP::kAlphaCompare];
    const u32 dstAlpha = s.bp[GXBP::kDstAlpha];
    const u32 fogColour = s.bp[GXBP::kFogColour];
    const u32 gens = s.bp[GXBP::kGenMode] & 15;
    const u32 stages = ((s.bp[GXBP::kGenMode] >> 10) & 15) + 1;
    MapInfo maps[8];
    bool mapRead[8] = {};
    for (u32 st = 0; st < stages; ++st)
    {
        const u32 order = (s.bp[GXBP::kTevOrder + st / 2] >> (12 * (st & 1))) & 0xFFF;
        if ((order >> 6) & 1)
        {
            mapRead[order & 7] = true;
        }
    }
    for (u32 i = 0; i < 4; ++i)
    {
        mapRead[(s.bp[GXBP::kIndOrder] >> (6 * i)) & 7] |= i < ((s.bp[GXBP::kGenMode] >> 16) & 7);
    }
    // Which map each coordinate's LOD is for: the first stage using the pair.
    u32 coordMap[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (u32 st = stages; st-- > 0;)
    {
        const u32 order = (s.bp[GXBP::kTevOrder + st / 2] >> (12 * (st & 1))) & 0xFFF;
        coordMap[(order >> 3) & 7] = order & 7;
    }
    bool anyMap = false;
    for (u32 m = 0; m < 8; ++m)
    {
        if (mapRead[m])
        {
            ReadMap(s, m, maps[m]);
            anyMap = true;
        }
    }
    // Coordinates and colour channels nothing reads are not computed.
    const u32 usedGens = anyMap ? gens : 0;
    bool chanUsed[2] = {false, false};
    for (u32 st = 0; st < stages; ++st)
    {
        const u32 chan = ((s.bp[GXBP::kTevOrder + st / 2] >> (12 * (st & 1))) >> 7) & 7;
        if (chan < 2)
        {
            chanUsed[chan] = true;
        }
    }
    s32 initialRegs[4][4];
    InitialRegisters(s, initialRegs);
    const s32 qx0 = x0 & ~1, qy0 = y0 & ~1;
    for (s32 qy = qy0; qy <= y1; qy += 2)
    {
        for (s32 qx = qx0; qx <= x1; qx += 2)
        {
            bool covered[4];
            bool any = false;
            for (u32 i = 0; i < 4; ++i)
            {
                const s32 px = qx + s32(i & 1), py = qy + s32(i >> 1);
                covered[i] = false;
                if (px < x0 || px > x1 || py < y0 || py > y1)
                {
                    continue;
                }
                const s64 cx = s64(px) * 16 + 8, cy = s64(py) * 16 + 8;
                bool in = true;
                for (u32 e = 0; e < 3 && in; ++e)
                {
                    const u32 f = (e + 1) % 3;
                    const s64 ev =
                        (tri.x[f] - tri.x[e]) * (cy - tri.y[e]) - (tri.y[f] - tri.y[e]) * (cx - tri.x[e]);
                    in = ev > 0 || (ev == 0 && tri.topLeft[e]);
                }
                covered[i] = in;
                any = any || in;
            }
            if (!any)
            {
                continue;
            }
            float qs[8][4], qt[8][4], qw[4];
            for (u32 i = 0; i < 4; ++i)
            {
                const float px = float(qx + s32(i & 1)) + 0.5f, py = float(qy + s32(i >> 1)) + 0.5f;
                const float iw = tri.invW.At(px, py);
                qw[i] = iw != 0.0f ? 1.0f / iw : 0.0f;
                for (u32 t = 0; t < usedGens; ++t)
                {
                    float q = tri.tex[t][2].At(px, py) * qw[i];
                    q = q != 0.0f ? q : 1.0f;
                    qs[t][i] = tri.tex[t][0].At(px, py) * qw[i] / q;
                    qt[t][i] = tri.tex[t][1].At(px, py) * qw[i] / q;
                }
            }
            PixelInputs in{};
            for (u32 t = 0; t < usedGens; ++t)
            {
                const TexMap& l0 = maps[coordMap[t]].level[0];
                const float w = float(l0.mWidth), h = float(l0.mHeight);
                const float dudx = (qs[t][1] - qs[t][0]) * w, dvdx = (qt[t][1] - qt[t][0]) * h;
                const float dudy = (qs[t][2] - qs[t][0]) * w, dvdy = (qt[t][2] - qt[t][0]) * h;
                const float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
                in.lod[t] = rho2 > 0.0f ? ToS32(std::log2(rho2) * 128.0f) : -2560;
            }
            for (u32 i = 0; i < 4; ++i)
            {
                if (!covered[i])
                {
                    continue;
                }
                const s32 px = qx + s32(i & 1), py = qy + s32(i >> 1);
                const s32 ex = px - offX, ey = py - offY;
                if (ex < 0 || ey < 0 || ex >= s32(kEfbW) || ey >= s32(kEfbH))
                {
                    continue;
                }
                const u32 at = u32(ey) * kEfbW + u32(ex);
                const float fx = float(px) + 0.5f, fy = float(py) + 0.5f;
                const s32 zi = ToS32(tri.z.At(fx, fy));
                const u32 z = static_cast<u32>(Clamp(zi, 0, 0xFFFFFF));
                if (zOn && zEarly && !DepthTest(zFunc, z, g_pEfbDepth[at]))
                {
                    continue;
                }
                for (u32 c = 0; c < 2; ++c)
                {
                    for (u32 ch = 0; ch < 4 && chanUsed[c]; ++ch)
                    {
                        const float v = tri.colour[c][ch].At(fx, fy) * qw[i];
                        in.ras[c].c[ch] = Clamp(ToS32(v + 0.5f), 0, 255);
                    }
                }
                for (u32 t = 0; t < usedGens; ++t)
                {
                    in.s[t] = qs[t][i];
                    in.t[t] = qt[t][i];
                }
                Rgba c = RunTev(s, maps, mapRead, in, initialRegs);
                const bool a0 = AlphaTest((acmp >> 16) & 7, c.c[3], s32(acmp & 255));
                const bool a1 = AlphaTest((acmp >> 19) & 7, c.c[3], s32((acmp >> 8) & 255));
                const u32 aop = (acmp >> 22) & 3;
                const bool pass = aop == GX_AOP_AND   ? (a0 && a1)
                                  : aop == GX_AOP_OR  ? (a0 || a1)
                                  : aop == GX_AOP_XOR ? (a0 != a1)
                                                      : (a0 == a1);
                if (!pass)
                {
                    continue;
                }
                if (zOn && !zEarly && !DepthTest(zFunc, z, g_pEfbDepth[at]))
                {
                    continue;
                }
                const float f = FogFactor(s, qw[i], z);
                if (f > 0.0f)
                {
                    const s32 fw = Clamp(ToS32(f * 256.0f), 0, 256);
                    const s32 fc[3] = {s32(fogColour >> 16), s32((fogColour >> 8) & 255),
                                       s32(fogColour & 255)};
                    for (u32 ch = 0; ch < 3; ++ch)
                    {
                        c.c[ch] = (c.c[ch] * (256 - fw) + fc[ch] * fw + 128) >> 8;
                    }
                }
                const Rgba dst = Unpack(g_pEfbColour[at]);
                Rgba out = c;
                if (blend & 1)
                {
                    const bool subtract = (blend >> 11) & 1;
                    for (u32 ch = 0; ch < 4; ++ch)
                    {
                        if (subtract)
                        {
                            out.c[ch] = Clamp(dst.c[ch] - c.c[ch], 0, 255);
                            continue;
                        }
                        const s32 sf = BlendFactor((blend >> 8) & 7, true, c, dst, ch);
                        const s32 df = BlendFactor((blend >> 5) & 7, false, c, dst, ch);
                        out.c[ch] = Clamp((c.c[ch] * sf + dst.c[ch] * df + 127) / 255, 0, 255);
                    }
                }
                else if ((blend >> 1) & 1)
                {
                    for (u32 ch = 0; ch < 4; ++ch)
                    {
                        out.c[ch] = Logic((blend >> 12) & 15, u32(c.c[ch]), u32(dst.c[ch]));
                    }
                }
                if ((dstAlpha >> 8) & 1)
                {
                    out.c[3] = s32(dstAlpha & 255);
                }
                if (pixFmt == GX_PF_RGBA6_Z24)
                {
                    for (u32 ch = 0; ch < 4; ++ch)
                    {
                        const s32 six = out.c[ch] >> 2;
                        out.c[ch] = (six << 2) | (six >> 4);
                    }
                }
                else
                {
                    out.c[3] = 255;
                }
                u32 colour = g_pEfbColour[at];
                if ((blend >> 3) & 1)
                {
                    colour =
                        (colour & 0xFFu) | u32(out.c[0]) << 24 | u32(out.c[1]) << 16 | u32(out.c[2]) << 8;
                }
                if (((blend >> 4) & 1) && pixFmt == GX_PF_RGBA6_Z24)
                {
                    colour = (colour & ~0xFFu) | u32(out.c[3]);
                }
                else if (pixFmt != GX_PF_RGBA6_Z24)
                {
                    colour |= 0xFFu;
                }
                g_pEfbColour[at] = colour;
                if (zOn && zUpdate)
                {
                    g_pEfbDepth[at] = z;
                }
            }
        }
    }
}

void RunTiles()
{
    for (;;)
    {
        const u32 tile = s_Pool.mNextTile.fetch_add(1);
        if (tile >= kTilesX * kTilesY)
        {
            return;
        }
        const u32 tx = tile % kTilesX, ty = tile / kTilesX;
        for (u32 i = 0; i < s_Queued; ++i)
        {
            ShadeTriangleInTile(s_pQueue[i], tx, ty);
        }
    }
}

u32 TakeSnapshot()
{
    const State& st = *g_pState;
    if (s_Snapshots > 0)
    {
        const Snapshot& last = s_pSnapshots[s_Snapshots - 1];
        if (std::memcmp(last.bp, st.bp, sizeof last.bp) == 0 &&
            std::memcmp(last.xfFog, &st.xf[GXXF::kFog], sizeof last.xfFog) == 0)
        {
            return s_Snapshots - 1;
        }
    }
    if (s_Snapshots == kMaxSnapshots)
    {
        FinishDrawing();
    }
    Snapshot& n = s_pSnapshots[s_Snapshots];
    std::memcpy(n.bp, st.bp, sizeof n.bp);
    std::memcpy(n.xfFog, &st.xf[GXXF::kFog], sizeof n.xfFog);
    return s_Snapshots++;
}

// Clips a polygon in clip space against one plane (dot ≥ 0).
u32 ClipPlane(const Vertex* in, u32 n, Vertex* out, const float plane[4])
{
    u32 m = 0;
    for (u32 i = 0; i < n; ++i)
    {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % n];
        const float da =
            plane[0] * a.clip[0] + plane[1] * a.clip[1] + plane[2] * a.clip[2] + plane[3] * a.clip[3];
        const float db =
            plane[0] * b.clip[0] + plane[1] * b.clip[1] + plane[2] * b.clip[2] + plane[3] * b.clip[3];
        if (da >= 0.0f)
        {
            out[m++] = a;
        }
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            const float t = da / (da - db);
            Vertex v;
            const float* pa = reinterpret_cast<const float*>(&a);
            const float* pb = reinterpret_cast<const float*>(&b);
            float* pv = reinterpret_cast<float*>(&v);
            for (u32 k = 0; k < sizeof(Vertex) / sizeof(float); ++k)
            {
                pv[k] = pa[k] + (pb[k] - pa[k]) * t;
            }
            out[m++] = v;
        }
    }
    return m;
}

void SetupTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    const State& st = *g_pState;
    const Vertex* v[3] = {&a, &b, &c};
    float sx[3], sy[3], sz[3], iw[3];
    const float vsx = BitsToFloat(st.xf[GXXF::kViewport]), vsy = BitsToFloat(st.xf[GXXF::kViewport + 1]);
    const float vsz = BitsToFloat(st.xf[GXXF::kViewport + 2]), vox = BitsToFloat(st.xf[GXXF::kViewport + 3]);
    const float voy = BitsToFloat(st.xf[GXXF::kViewport + 4]), voz = BitsToFloat(st.xf[GXXF::kViewport + 5]);
    Triangle tri{};
    for (u32 i = 0; i < 3; ++i)
    {
        const float w = v[i]->clip[3];
        iw[i] = 1.0f / w;
        sx[i] = vox + vsx * v[i]->clip[0] * iw[i];
        sy[i] = voy + vsy * v[i]->clip[1] * iw[i];
        sz[i] = voz + vsz * v[i]->clip[2] * iw[i];
        const s32 fx = ToS32(std::floor(sx[i] * 16.0f + 0.5f)), fy = ToS32(std::floor(sy[i] * 16.0f + 0.5f));
        if (fx < -kGuard * 16 || fx > kGuard * 16 || fy < -kGuard * 16 || fy > kGuard * 16 ||
            !(sz[i] == sz[i]))
        {
            ++g_Counters.mBadGeometry;
            return;
        }
        tri.x[i] = fx;
        tri.y[i] = fy;
    }
    tri.area2 = (tri.x[1] - tri.x[0]) * (tri.y[2] - tri.y[0]) - (tri.y[1] - tri.y[0]) * (tri.x[2] - tri.x[0]);
    if (tri.area2 == 0)
    {
        return;
    }
    const u32 cull = (st.bp[GXBP::kGenMode] >> 14) & 3;
    const bool front = tri.area2 > 0;
    if (cull == GX_CULL_ALL || (cull == GX_CULL_BACK && !front) || (cull == GX_CULL_FRONT && front))
    {
        return;
    }
    u32 order[3] = {0, 1, 2};
    if (!front)
    {
        order[1] = 2;
        order[2] = 1;
        std::swap(tri.x[1], tri.x[2]);
        std::swap(tri.y[1], tri.y[2]);
        tri.area2 = -tri.area2;
    }
    for (u32 e = 0; e < 3; ++e)
    {
        const u32 f = (e + 1) % 3;
        const s64 dx = tri.x[f] - tri.x[e], dy = tri.y[f] - tri.y[e];
        tri.topLeft[e] = dy < 0 || (dy == 0 && dx > 0);
    }
    s64 minX = std::min({tri.x[0], tri.x[1], tri.x[2]}), maxX = std::max({tri.x[0], tri.x[1], tri.x[2]});
    s64 minY = std::min({tri.y[0], tri.y[1], tri.y[2]}), maxY = std::max({tri.y[0], tri.y[1], tri.y[2]});
    tri.minX = static_cast<s32>((minX - 8) >> 4);
    tri.maxX = static_cast<s32>((maxX + 8) >> 4);
    tri.minY = static_cast<s32>((minY - 8) >> 4);
    tri.maxY = static_cast<s32>((maxY + 8) >> 4);
    // Attribute planes from the (reordered) vertices, in pixel units.
    const double x0 = double(tri.x[0]) / 16, y0 = double(tri.y[0]) / 16;
    const double x1 = double(tri.x[1]) / 16, y1 = double(tri.y[1]) / 16;
    const double x2 = double(tri.x[2]) / 16, y2 = double(tri.y[2]) / 16;
    const double det = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    auto plane = [&](float f0, float f1, float f2)
    {
        const double da = ((f1 - f0) * (y2 - y0) - (f2 - f0) * (y1 - y0)) / det;
        const double db = ((f2 - f0) * (x1 - x0) - (f1 - f0) * (x2 - x0)) / det;
        return Plane{float(da), float(db), float(f0 - da * x0 - db * y0)};
    };
    const Vertex* o[3] = {v[order[0]], v[order[1]], v[order[2]]};
    const float ow[3] = {iw[order[0]], iw[order[1]], iw[order[2]]};
    tri.invW = plane(ow[0], ow[1], ow[2]);
    tri.z = plane(sz[order[0]], sz[order[1]], sz[order[2]]);
    for (u32 k = 0; k < 2; ++k)
    {
        for (u32 ch = 0; ch < 4; ++ch)
        {
            tri.colour[k][ch] =
                plane(o[0]->colour[k][ch] * ow[0], o[1]->colour[k][ch] * ow[1], o[2]->colour[k][ch] * ow[2]);
        }
    }
    const u32 gens = st.bp[GXBP::kGenMode] & 15;
    for (u32 t = 0; t < gens && t < 8; ++t)
    {
        for (u32 k = 0; k < 3; ++k)
        {
            tri.tex[t][k] = plane(o[0]->tex[t][k] * ow[0], o[1]->tex[t][k] * ow[1], o[2]->tex[t][k] * ow[2]);
        }
    }
    if (s_Queued == kMaxQueued)
    {
        FinishDrawing();
    }
    tri.snapshot = TakeSnapshot();
    s_pQueue[s_Queued++] = tri;
}
} // namespace

void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    EnsureBuffers();
    // Clip against the depth range, w > 0 and a guard band.
    static constexpr float kBand = 16.0f;
    static constexpr float kPlanes[6][4] = {{0, 0, -1, 0},     {0, 0, 1, 1},     {1, 0, 0, kBand},
                                            {-1, 0, 0, kBand}, {0, 1, 0, kBand}, {0, -1, 0, kBand}};
    Vertex poly[2][16];
    poly[0][0] = a;
    poly[0][1] = b;
    poly[0][2] = c;
    u32 n = 3, cur = 0;
    bool inside = true;
    for (const auto& p : kPlanes)
    {
        for (u32 i = 0; i < n && inside; ++i)
        {
            const float* q = poly[cur][i].clip;
            inside = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3] >= 0.0f;
        }
    }
    const bool wPositive = a.clip[3] > 0.0f && b.clip[3] > 0.0f && c.clip[3] > 0.0f;
    if (inside && wPositive)
    {
        SetupTriangle(a, b, c);
        return;
    }
    for (const auto& p : kPlanes)
    {
        n = ClipPlane(poly[cur], n, poly[1 - cur], p);
        cur = 1 - cur;
        if (n < 3)
        {
            return;
        }
    }
    for (u32 i = 1; i + 1 < n; ++i)
    {
        if (poly[cur][0].clip[3] > 0.0f && poly[cur][i].clip[3] > 0.0f && poly[cur][i + 1].clip[3] > 0.0f)
        {
            SetupTriangle(poly[cur][0], poly[cur][i], poly[cur][i + 1]);
        }
    }
}

void FinishDrawing()
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (s_Queued == 0)
    {
        s_Snapshots = 0;
        return;
    }
    const u32 threads = ThreadsWanted();
    StartWorkers(threads);
    s_Pool.mNextTile.store(0);
    if (threads > 1)
    {
        OSLockMutex(&s_Pool.mLock);
        s_Pool.mActive = s_Pool.mThreads < threads - 1 ? s_Pool.mThreads : threads - 1;
        s_Pool.mBusy = s_Pool.mActive;
        ++s_Pool.mGeneration;
        OSSignalCond(&s_Pool.mWork);
        OSUnlockMutex(&s_Pool.mLock);
        RunTiles();
        OSLockMutex(&s_Pool.mLock);
        while (s_Pool.mBusy != 0)
        {
            OSWaitCond(&s_Pool.mDone, &s_Pool.mLock);
        }
        OSUnlockMutex(&s_Pool.mLock);
    }
    else
    {
        RunTiles();
    }
    s_Queued = 0;
    s_Snapshots = 0;
}

void ResetRaster()
{
    EnsureBuffers();
    FinishDrawing();
    std::memset(g_pEfbColour, 0, kEfbW * kEfbH * 4);
    for (u32 i = 0; i < kEfbW * kEfbH; ++i)
    {
        g_pEfbDepth[i] = 0xFFFFFF;
    }
}
} // namespace GXDetail

using namespace GXDetail;

void GXHostSetThreads(u32 threads)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    FinishDrawing();
    s_WantThreads = threads;
}

u32 GXHostGetThreads()
{
    return ThreadsWanted();
}

u32 GXHostPeekColour(u32 x, u32 y)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureBuffers();
    FinishDrawing();
    return x < kEfbW && y < kEfbH ? g_pEfbColour[y * kEfbW + x] : 0;
}

u32 GXHostPeekDepth(u32 x, u32 y)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureBuffers();
    FinishDrawing();
    return x < kEfbW && y < kEfbH ? g_pEfbDepth[y * kEfbW + x] : 0;
}

void GXHostPokeColour(u32 x, u32 y, u32 rgba)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureBuffers();
    FinishDrawing();
    if (x < kEfbW && y < kEfbH)
    {
        g_pEfbColour[y * kEfbW + x] = rgba;
    }
}

void GXHostPokeDepth(u32 x, u32 y, u32 depth)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureBuffers();
    FinishDrawing();
    if (x < kEfbW && y < kEfbH)
    {
        g_pEfbDepth[y * kEfbW + x] = depth & 0xFFFFFF;
    }
}
