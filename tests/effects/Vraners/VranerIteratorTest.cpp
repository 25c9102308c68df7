// Pass evaluation: the leading passes, state selection with cross-fades,
// each pass's timeline, texture frames, UV animators and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "tests/effects/Vraners/VranerFixtures.h"

namespace
{

using namespace VranerTest;

cTime At(f32 seconds)
{
    return cTime(static_cast<u32>(std::lround(seconds * 4000.0f)));
}

struct Drawn
{
    u32 material;
    u32 flags;
    f32 alpha; // of the pass colour, over 128

    // The alpha is truncated from the weight: one step below it is the same.
    bool operator==(const Drawn& o) const
    {
        return material == o.material && flags == o.flags && std::fabs(alpha - o.alpha) <= 1.0f / 128.0f;
    }
};

std::vector<Drawn> Walk(u16 slot, f32 seconds)
{
    std::vector<Drawn> out;
    cVranerIterator it;
    if (!it.Init(slot, At(seconds), nullptr))
        return out;
    while (it.PassBuild())
        out.push_back({it.mMaterialHandle, it.mFlags, static_cast<f32>(it.mRGBA >> 24) / 128.0f});
    return out;
}

class Iterator : public ::testing::Test
{
protected:
    void SetUp() override { Start(&renderer); }
    void TearDown() override { Stop(); }

    // A slot whose binding on STATE picks "A" (0) or "B" (1), each one
    // endless pass of one texture; with a cross-fade of fade seconds.
    u16 TwoStates(f32 fade, u32 slotFlags = 0)
    {
        for (const char* name : {"A", "B"})
        {
            cVraner* v = Material(name, {1});
            v->mpPasses[0].mFlags = cVranerPass::FLAG_INFINITE;
            VRANERS::VranerAttach(v);
        }
        cVranerBindGroup* g = Group("sign", "STATE", {"A", "B"});
        g->mpBindings[0].mFlags = cVranerBinding::FLAG_CROSSFADE;
        g->mpBindings[0].mCrossFadeTime = fade;
        VRANERS::BindGroupAttach(g);
        const u16 slot = Register("sign", nullptr, slotFlags);
        VRANERS::TexturePostRegister(slot);
        const u32* const* handles =
            VRANERS::GetpMaterial(slot)->mpVranerInstance->mpControls[0].mppMaterialHandles;
        a = handles[0][0];
        b = handles[1][0];
        return slot;
    }

    Renderer renderer;
    u32 a = 0, b = 0;
};

TEST_F(Iterator, ASlotWithoutInstanceDrawsItsPrePassThenItsBase)
{
    const u16 both = Register("plain", nullptr, 1);
    EXPECT_EQ(Walk(both, 0.5f), (std::vector<Drawn>{{VRANERS::GetPrePassMaterial(both), 0x8, 1.0f},
                                                    {VRANERS::GetBaseMaterial(both), 0, 1.0f}}));
    const u16 neither = Register("plain");
    cVranerIterator it;
    EXPECT_FALSE(it.Init(neither, At(0.5f), nullptr));
    EXPECT_EQ(it.mMaterialHandle, VRANERS::GetBaseMaterial(neither));
    ASSERT_TRUE(it.PassBuild()); // the base material, once
    EXPECT_EQ(it.mMaterialHandle, VRANERS::GetBaseMaterial(neither));
    EXPECT_FALSE(it.PassBuild());
    EXPECT_FALSE(it.Init(5632, At(0.5f), nullptr));
}

TEST_F(Iterator, AGroupWithTheBaseMaterialDrawsItBeforeItsPasses)
{
    const u16 slot = TwoStates(0.0f);
    VRANERS::GetpBindGroups()->mFlags |= cVranerBindGroup::FLAG_BASEMATERIAL;
    EXPECT_EQ(Walk(slot, 0.5f),
              (std::vector<Drawn>{{VRANERS::GetBaseMaterial(slot), 0, 1.0f}, {a, 0, 1.0f}}));
}

// A change from state 0 to 1 with a one-second cross-fade: the new state
// fades in over the first half while the old one stays, the old one fades
// out over the second half.
TEST_F(Iterator, AValueChangeCrossFadesFromTheOldStateToTheNew)
{
    const u16 slot = TwoStates(1.0f);
    (void)Walk(slot, 10.0f); // first seen with state 0
    (void)Walk(slot, 12.0f); // settled
    renderer.values["STATE"] = 1;
    EXPECT_EQ(Walk(slot, 20.0f), (std::vector<Drawn>{{a, 0, 1.0f}})); // the change: B at weight 0
    EXPECT_EQ(Walk(slot, 20.25f), (std::vector<Drawn>{{b, 1, 0.5f}, {a, 0, 1.0f}}));
    EXPECT_EQ(Walk(slot, 20.75f), (std::vector<Drawn>{{b, 0, 1.0f}, {a, 1, 0.5f}}));
    EXPECT_EQ(Walk(slot, 21.0f), (std::vector<Drawn>{{b, 0, 1.0f}}));
    EXPECT_EQ(Walk(slot, 30.0f), (std::vector<Drawn>{{b, 0, 1.0f}}));
}

TEST_F(Iterator, AValueWithoutStateFadesTheOldOneOutThenDrawsNothing)
{
    const u16 slot = TwoStates(1.0f, 1); // with a pre-pass
    const u32 prepass = VRANERS::GetPrePassMaterial(slot);
    (void)Walk(slot, 10.0f);
    (void)Walk(slot, 12.0f);
    renderer.values["STATE"] = 255;
    EXPECT_EQ(Walk(slot, 20.0f), (std::vector<Drawn>{{prepass, 0x8, 1.0f}, {a, 0, 1.0f}}));
    EXPECT_EQ(Walk(slot, 20.25f), (std::vector<Drawn>{{prepass, 0x8, 1.0f}, {a, 1, 0.75f}}));
    EXPECT_EQ(Walk(slot, 20.75f), (std::vector<Drawn>{{prepass, 0x8, 1.0f}, {a, 1, 0.25f}}));
    // The faded-out state is not walked again: only the pre-pass is left.
    EXPECT_EQ(Walk(slot, 21.0f), (std::vector<Drawn>{{prepass, 0x8, 1.0f}}));
    EXPECT_EQ(Walk(slot, 25.0f), (std::vector<Drawn>{{prepass, 0x8, 1.0f}}));
}

// The timeline of a pass with pause 1, fade-in 2, duration 3, fade-out 1.
struct TimeCase
{
    u32 flags;
    f32 t;
    bool visible;
    f32 local, weight;
};

class Timeline : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(Timeline, GivesTheLocalTimeAndWeight)
{
    cVranerPass pass;
    pass.Init();
    pass.mFlags = GetParam().flags;
    pass.mPauseTime = 1.0f;
    pass.mFadeInTime = 2.0f;
    pass.mDuration = 3.0f;
    pass.mFadeOutTime = 1.0f;
    pass.mLoopTime = 7.0f;
    f32 t = GetParam().t;
    f32 w = 1.0f;
    ASSERT_EQ(pass.BuildTime(t, w), GetParam().visible);
    if (GetParam().visible)
    {
        EXPECT_FLOAT_EQ(t, GetParam().local);
        EXPECT_FLOAT_EQ(w, GetParam().weight);
    }
}

constexpr u32 kLoop = cVranerPass::FLAG_LOOPING;
constexpr u32 kHold = cVranerPass::FLAG_LOOPING | cVranerPass::FLAG_HOLD;
INSTANTIATE_TEST_SUITE_P(
    Pass, Timeline,
    ::testing::Values(TimeCase{0, 0.5f, false, 0, 0}, TimeCase{0, 2.0f, true, 1.0f, 0.5f},
                      TimeCase{0, 4.0f, true, 3.0f, 1.0f}, TimeCase{0, 6.5f, true, 5.5f, 0.5f},
                      TimeCase{0, 7.0f, false, 0, 0},
                      TimeCase{cVranerPass::FLAG_INFINITE, 50.0f, true, 49.0f, 1.0f},
                      TimeCase{kLoop, 10.0f, true, 1.0f, 1.0f}, TimeCase{kHold, 7.5f, true, 0.0f, 1.0f}));

// A slot whose one endless pass runs four textures at one frame a second,
// its control changed at 100 s; the frame of a drawn material.
struct FourFrames
{
    explicit FourFrames(u32 flags)
    {
        cVraner* v = Material("cycle", {4});
        v->mpPasses[0].mFlags = cVranerPass::FLAG_INFINITE | flags;
        v->mpPasses[0].mAnimSpeed = 1.0f;
        VRANERS::VranerAttach(v);
        VRANERS::BindGroupAttach(Group("cycle", "STATE", {"cycle"}));
        slot = Register("cycle");
        handles = VRANERS::GetpMaterial(slot)->mpVranerInstance->mpControls[0].mppMaterialHandles[0];
        (void)Walk(slot, 100.0f); // the control's change time
    }
    u32 Frame(u32 material) const
    {
        return static_cast<u32>(std::find(handles, handles + 4, material) - handles);
    }

    u16 slot = 0;
    const u32* handles = nullptr;
};

// Ping-pong, drawn at the half seconds.
TEST_F(Iterator, PingPongFramesRunUpAndBackDown)
{
    const FourFrames cycle(cVranerPass::FLAG_ANIM_PINGPONG);
    std::vector<u32> frames;
    for (f32 t = 100.5f; t < 108.0f; t += 1.0f)
    {
        const std::vector<Drawn> d = Walk(cycle.slot, t);
        ASSERT_EQ(d.size(), 1u);
        frames.push_back(cycle.Frame(d[0].material));
    }
    EXPECT_EQ(frames, (std::vector<u32>{0, 1, 2, 3, 2, 1, 0, 1}));
}

// Inter-frame blending draws each pass twice, the frame and the next: the
// second by the fraction into the frame, the first whole or, crossed, by
// the rest. Ping-pong's second frame turns back below the last texture.
struct InterFrameCase
{
    u32 flags;
    f32 t;
    u32 first;
    f32 firstAlpha;
    u32 second;
    f32 secondAlpha;
};

class InterFrame : public ::testing::TestWithParam<InterFrameCase>
{
protected:
    void SetUp() override { Start(&renderer); }
    void TearDown() override { Stop(); }
    Renderer renderer;
};

TEST_P(InterFrame, DrawsTheFrameAndTheNextByTheirWeights)
{
    const FourFrames cycle(cVranerPass::FLAG_INTERFRAMEBLEND | GetParam().flags);
    const std::vector<Drawn> d = Walk(cycle.slot, 100.0f + GetParam().t);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(cycle.Frame(d[0].material), GetParam().first);
    EXPECT_NEAR(d[0].alpha, GetParam().firstAlpha, 1.0f / 128.0f);
    EXPECT_EQ(cycle.Frame(d[1].material), GetParam().second);
    EXPECT_NEAR(d[1].alpha, GetParam().secondAlpha, 1.0f / 128.0f);
}

constexpr u32 kCross = cVranerPass::FLAG_INTERFRAMECROSS;
constexpr u32 kPingPong = cVranerPass::FLAG_ANIM_PINGPONG;
INSTANTIATE_TEST_SUITE_P(Pass, InterFrame,
                         ::testing::Values(InterFrameCase{0, 0.25f, 0, 1.0f, 1, 0.25f},
                                           InterFrameCase{kCross, 0.25f, 0, 0.75f, 1, 0.25f},
                                           InterFrameCase{0, 1.75f, 1, 1.0f, 2, 0.75f},
                                           InterFrameCase{kCross, 1.75f, 1, 0.25f, 2, 0.75f},
                                           InterFrameCase{0, 3.5f, 3, 1.0f, 0, 0.5f},
                                           InterFrameCase{kCross, 3.5f, 3, 0.5f, 0, 0.5f},
                                           InterFrameCase{kPingPong, 3.5f, 3, 1.0f, 2, 0.5f},
                                           InterFrameCase{kPingPong | kCross, 4.5f, 2, 0.5f, 1, 0.5f}));

TEST(VranerUV, ScrollQuantisedMovesInStepsAndWraps)
{
    cVranerUV uv;
    uv.Init();
    uv.mType = cVranerUV::TYPE_SCROLL;
    uv.mSpeedU = uv.mSpeedV = 0.1f;
    uv.mQuantiseU = 0.25f;
    cMatrix instance;
    instance.BuildIdentity();
    cParticleRandomSeed seed;
    const std::vector<std::pair<f32, f32>> expected = {
        {2.4f, 0.0f}, {2.6f, 0.25f}, {9.9f, 0.75f}, {12.6f, 0.25f}};
    for (const auto& [t, u] : expected)
    {
        cMatrix m;
        m.BuildIdentity();
        uv.Update(t, m, instance, seed);
        EXPECT_NEAR(m.za.x, u, 1e-5f) << t;
        EXPECT_NEAR(m.za.y, t * 0.1f - std::trunc(t * 0.1f), 1e-5f) << t;
    }
    // A rotation by a quarter turn about the texture centre.
    uv.mType = cVranerUV::TYPE_ROTATE;
    uv.mSpeedU = 0.0f;
    uv.mBaseU = 0.25f;
    cMatrix m;
    m.BuildIdentity();
    uv.Update(0.0f, m, instance, seed);
    EXPECT_NEAR(m.xa.x, 0.0f, 0.01f);
    EXPECT_NEAR(m.xa.y, 1.0f, 0.01f);
    EXPECT_NEAR(m.za.x, 1.0f, 0.01f);
    EXPECT_NEAR(m.za.y, 0.0f, 0.01f);
}

// A stretch about the texture centre by the time, or by one over its wave;
// a wave at 0 leaves the base alone.
TEST(VranerUV, StretchScalesAboutTheCentre)
{
    cParticleWaveForm flat;
    flat.mAmp = 0.0f; // evaluates to 0
    const struct
    {
        cParticleWaveForm* wave;
        f32 t;
        f32 scale;
    } cases[] = {{nullptr, 0.25f, 0.75f}, {&flat, 3.0f, 0.5f}};
    for (const auto& c : cases)
    {
        cVranerUV uv;
        uv.Init();
        uv.mType = cVranerUV::TYPE_STRETCH;
        uv.mBaseU = uv.mBaseV = 0.5f;
        uv.mpWaveForm = c.wave;
        cMatrix instance;
        instance.BuildIdentity();
        cParticleRandomSeed seed;
        cMatrix m;
        m.BuildIdentity();
        uv.Update(c.t, m, instance, seed);
        EXPECT_FLOAT_EQ(m.xa.x, c.scale) << c.t;
        EXPECT_FLOAT_EQ(m.ya.y, c.scale) << c.t;
        EXPECT_FLOAT_EQ(m.za.x, 0.5f - c.scale / 2.0f) << c.t;
    }
}

// The tint halves the colours of 0x80 and scales the alpha; an all-ones
// tint or a switch at 0 leaves the pass colour.
TEST_F(Iterator, TheTintMultipliesThePassColour)
{
    cVraner* v = Material("lit", {1});
    v->mpPasses[0].mFlags = cVranerPass::FLAG_INFINITE;
    v->mpPasses[0].mRGBVrane = cVranerPass::VRANE_CONST;
    v->mpPasses[0].mRGBA0.m_RGBA = 0xC8808080u;
    VRANERS::VranerAttach(v);
    VRANERS::BindGroupAttach(Group("lamp", "STATE", {"lit"}));
    const u16 slot = Register("lamp");
    const struct
    {
        u32 tint, on, rgba;
    } cases[] = {{0xFF808080u, 1, 0xC7404040u}, {0xFFFFFFFFu, 1, 0xC8808080u}, {0xFF808080u, 0, 0xC8808080u}};
    for (const auto& c : cases)
    {
        renderer.values["STATERGBATint"] = c.tint;
        renderer.values["STATEUseRGBATint"] = c.on;
        cVranerIterator it;
        ASSERT_TRUE(it.Init(slot, At(3.0f), nullptr));
        ASSERT_TRUE(it.PassBuild());
        EXPECT_EQ(it.mRGBA, c.rgba) << std::hex << c.tint;
        EXPECT_EQ(it.mFlags & cVranerIterator::FLAG_ITER_RGBA, cVranerIterator::FLAG_ITER_RGBA);
    }
}

TEST_F(Iterator, ColourDrivesSetTheColourAndTheAlpha)
{
    cVranerPass pass;
    pass.Init();
    pass.mRGBA0.m_RGBA = 0x40102030u;
    pass.mRGBA1.m_RGBA = 0xC0112233u;
    pass.Build();
    cParticleRandomSeed seed;
    u32 rgba = 0, rgba1 = 0;
    EXPECT_FALSE(pass.BuildRGBA(0.0f, rgba, rgba1, seed));
    EXPECT_EQ(rgba, 0x80808080u);
    pass.mAlphaVrane = cVranerPass::VRANE_CONST; // alone, it sets the alpha of mid grey
    EXPECT_TRUE(pass.BuildRGBA(0.0f, rgba, rgba1, seed));
    EXPECT_EQ(rgba, 0x40808080u);
    pass.mRGBVrane = cVranerPass::VRANE_CONST;
    EXPECT_TRUE(pass.BuildRGBA(0.0f, rgba, rgba1, seed));
    EXPECT_EQ(rgba, 0x40102030u);
    EXPECT_EQ(rgba1, 0xC0112233u);
    // A wave of 1 reaches the second colour; alpha moves by its variance.
    cParticleWaveForm* wave = pass.WaveFormAdd(cVranerPass::WAVEFORM_RGB);
    wave->mType = cParticleWaveForm::eNULL;
    pass.WaveFormAdd(cVranerPass::WAVEFORM_ALPHA)->mType = cParticleWaveForm::eNULL;
    pass.mRGBVrane = pass.mAlphaVrane = cVranerPass::VRANE_WAVE;
    EXPECT_TRUE(pass.BuildRGBA(0.0f, rgba, rgba1, seed));
    EXPECT_EQ(rgba, 0xC0112233u);
    pass.DeInit();
}

} // namespace
