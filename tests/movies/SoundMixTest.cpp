// The sound library's placement, filters, mixer, voice settings and small
// helpers (lists, memory, fades).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "movies/SndFader.h"
#include "movies/SndFilter.h"
#include "movies/SndList.h"
#include "movies/SndMemory.h"
#include "movies/SndMixer.h"
#include "movies/SndPlacement.h"
#include "movies/SndPlatform.h"
#include "movies/SndSystem.h"
#include "platform/ax/AX.h"

namespace
{

// A full turn is 65536, so 4096 is 22.5 degrees and its sine is 0.38268 * 32767 = 12539. The range
// is symmetric: the lowest value is -32767, not -32768.
TEST(SoundPlacement, SineAndCosineOnTheSixteenBitCircle)
{
    const struct
    {
        u16 angle;
        s32 sine;
        s32 cosine;
    } cases[] = {
        {0, 0, 32767},     {4096, 12539, 30273}, {8192, 23170, 23170},
        {16384, 32767, 0}, {32768, 0, -32767},   {49152, -32767, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(SNDI_sin(c.angle), c.sine);
        EXPECT_EQ(SNDI_cos(c.angle), c.cosine);
    }
}

// Azimuth 0 is straight ahead and 16384 is right. A source midway between two speakers gives each
// 32767 * sin 45 = 23170, which keeps the total power constant. In surround the speakers stand on
// the diagonals, so 8192 is wholly front right, while in stereo it still leaves 12539 on the left.
// Mono ignores the azimuth.
TEST(SoundPlacement, AzimuthToSpeakerVolumesPerOutputMode)
{
    const struct
    {
        u16 azimuth;
        SNDOUTPUTMODE mode;
        s32 speakers;
        s32 fl, fr, rl, rr;
    } cases[] = {
        {12345, SNDOUT_MONO, 1, 32767, 0, 0, 0},
        {0, SNDOUT_STEREO, 2, 23170, 23170, 0, 0},
        {16384, SNDOUT_STEREO, 2, 0, 32767, 0, 0},
        {49152, SNDOUT_STEREO, 2, 32767, 0, 0, 0},
        {8192, SNDOUT_STEREO, 2, 12539, 30273, 0, 0},
        {24576, SNDOUT_STEREO, 2, 12539, 30273, 0, 0}, // behind right mirrors to ahead right
        {32768, SNDOUT_STEREO, 2, 23170, 23170, 0, 0},
        {0, SNDOUT_SURROUND, 4, 23170, 23170, 0, 0},
        {8192, SNDOUT_SURROUND, 4, 0, 32767, 0, 0},
        {16384, SNDOUT_SURROUND, 4, 0, 23170, 0, 23170},
        {32768, SNDOUT_SURROUND, 4, 0, 0, 23170, 23170},
        {57344, SNDOUT_SURROUND, 4, 32767, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.azimuth << " mode " << c.mode);
        // Starting from -1 shows that speakers the mode does not use are written as 0 and not left
        // alone.
        s32 v[SNDSPKR_COUNT] = {-1, -1, -1, -1};
        EXPECT_EQ(SNDI_aztospkrvol(c.azimuth, c.mode, v), c.speakers);
        EXPECT_EQ(v[SNDSPKR_FRONTLEFT], c.fl);
        EXPECT_EQ(v[SNDSPKR_FRONTRIGHT], c.fr);
        EXPECT_EQ(v[SNDSPKR_REARLEFT], c.rl);
        EXPECT_EQ(v[SNDSPKR_REARRIGHT], c.rr);
    }
}

// Two channels go hard left and hard right. Three are spread evenly around the circle: 65536 / 3 =
// 21845 and twice that, 43690, both rounded down.
TEST(SoundPlacement, DefaultAzimuthsPerChannelCount)
{
    u16 a[4] = {};
    Snd::Util::SetDefaultAzimuths(1, a);
    EXPECT_EQ(a[0], 0);
    Snd::Util::SetDefaultAzimuths(2, a);
    EXPECT_EQ(a[0], 49152);
    EXPECT_EQ(a[1], 16384);
    Snd::Util::SetDefaultAzimuths(3, a);
    EXPECT_EQ(a[1], 21845);
    EXPECT_EQ(a[2], 43690);
}

class SoundFilters : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Resetting a mixer channel gives back the filters on it. A filter that a test creates
        // itself and puts on no channel must be destroyed by that test, or the byte count below is
        // not 0.
        for (s32 i = 0; i < kSndMixChannels; ++i)
            SNDMIX_reset(i);
        EXPECT_EQ(SNDMEMI_bytesinuse(), 0u); // every filter went back
    }
};

TEST_F(SoundFilters, HighPassBlocksDcExactlyAndPassesHalfTheRate)
{
    s16 c[kSndFir8Taps];
    ASSERT_TRUE(calcFIRCoeffs(1000, 32000, c));
    // Each coefficient cancels its mirror image, so they add up to exactly 0. That is why a
    // constant input comes out as exactly 0 and not merely close to it.
    for (s32 n = 0; n < kSndFir8Taps; ++n)
        EXPECT_EQ(c[n], -c[kSndFir8Taps - 1 - n]) << n;

    SFILTER* f = SFILTER_createHPFFIR8(1000, 32000, 0);
    ASSERT_NE(f, nullptr);
    s16 dc[16];
    for (s16& s : dc)
        s = 10000;
    SFILTER_hpfFIR8(f, dc, 16);
    // The first taps - 1 outputs still mix in the empty history from before the block, so checking
    // starts after them.
    for (s32 i = kSndFir8Taps - 1; i < 16; ++i)
        EXPECT_EQ(dc[i], 0) << i;

    // Restarts the filter between the two signals. The coefficients must survive this, as the next
    // block is filtered without setting the cutoff again.
    SNDI_fir8init(&f->fir);
    s16 nyquist[16];
    for (s32 i = 0; i < 16; ++i)
        nyquist[i] = (i & 1) != 0 ? -10000 : 10000;
    SFILTER_hpfFIR8(f, nyquist, 16);
    // Samples that alternate in sign are the highest frequency the rate can hold. Flipping the odd
    // ones makes every checked output read about 10000; the margin of 20 covers coefficient
    // rounding.
    for (s32 i = kSndFir8Taps - 1; i < 16; ++i)
        EXPECT_NEAR((i & 1) != 0 ? -nyquist[i] : nyquist[i], 10000, 20) << i;
    SFILTER_destroy(f);

    // Cutoffs out of range are held inside it; tiny rates are refused.
    EXPECT_TRUE(calcFIRCoeffs(40000, 32000, c));
    EXPECT_TRUE(calcFIRCoeffs(-5, 32000, c));
    EXPECT_FALSE(calcFIRCoeffs(100, 3, c));
    EXPECT_EQ(SFILTER_createHPFFIR8(100, 0, 0), nullptr);
}

TEST_F(SoundFilters, FilterHistoryCarriesAcrossBlocks)
{
    // One filter of each pair gets all 24 samples at once and the other gets them in two parts.
    // The outputs match only if the state left by the first part is carried into the second.
    SFILTER* whole = SFILTER_createHPFFIR8(3000, 22050, 0);
    SFILTER* split = SFILTER_createHPFFIR8(3000, 22050, 0);
    SFILTER* lpWhole = SFILTER_createLPFRC(2000, 22050, 0);
    SFILTER* lpSplit = SFILTER_createLPFRC(2000, 22050, 0);
    ASSERT_TRUE(whole && split && lpWhole && lpSplit);
    std::vector<s16> a(24), b;
    for (s32 i = 0; i < 24; ++i)
        a[i] = static_cast<s16>((i * 7919) % 20000 - 10000);
    b = a;
    std::vector<s16> la = a, lb = a;
    SFILTER_hpfFIR8(whole, a.data(), 24);
    SFILTER_hpfFIR8(split, b.data(), 5);
    SFILTER_hpfFIR8(split, b.data() + 5, 19);
    EXPECT_EQ(a, b);
    SFILTER_lpfRC(lpWhole, la.data(), 24);
    SFILTER_lpfRC(lpSplit, lb.data(), 9);
    SFILTER_lpfRC(lpSplit, lb.data() + 9, 15);
    EXPECT_EQ(la, lb);
    for (SFILTER* f : {whole, split, lpWhole, lpSplit})
        SFILTER_destroy(f);
}

TEST_F(SoundFilters, RcLowPassStepsHalfwayAtFactorOneHalf)
{
    // 2π × 5093 is the rate to within 0.3 Hz: a = 0.5.
    EXPECT_EQ(SFILTER_rcalpha(5093, 32000), 16384);
    // The factor is in units of 1 / 32768: the top cutoff gives 32768, which passes the input
    // unchanged, and a cutoff of 0 gives 0, which lets nothing new in.
    EXPECT_EQ(SFILTER_rcalpha(kSndTopCutoff, 32000), 32768);
    EXPECT_EQ(SFILTER_rcalpha(0, 32000), 0);
    SFILTER* f = SFILTER_createLPFRC(5093, 32000, 0);
    ASSERT_NE(f, nullptr);
    s16 step[4] = {10000, 10000, 10000, 10000};
    SFILTER_lpfRC(f, step, 4);
    // Each output moves half of the way from the last output to the input: 0 to 5000, then 5000 +
    // 2500 = 7500, and so on.
    EXPECT_EQ(step[0], 5000);
    EXPECT_EQ(step[1], 7500);
    EXPECT_EQ(step[2], 8750);
    EXPECT_EQ(step[3], 9375);
    ASSERT_EQ(SFILTER_modifyLPFRC(f, kSndTopCutoff), 0);
    // The last output was 9375, but at a factor of one the history has no weight, so even the
    // first sample passes exactly.
    s16 pass[2] = {-123, 4567};
    SFILTER_lpfRC(f, pass, 2);
    EXPECT_EQ(pass[0], -123);
    EXPECT_EQ(pass[1], 4567);
    EXPECT_EQ(SFILTER_modifyHPFFIR8(f, 100), kSndErrGeneric); // not a high-pass
    SFILTER_destroy(f);
}

TEST_F(SoundFilters, ChainsStaySortedByOrderKeyEqualKeysInArrivalOrder)
{
    SFILTER* a = SFILTER_createtimestretch(0x50);
    SFILTER* b = SFILTER_createtimestretch(0x10);
    SFILTER* c = SFILTER_createtimestretch(0x50);
    SFILTER* d = SFILTER_createtimestretch(0x30);
    SFILTER* outside = SFILTER_createtimestretch(0x20);
    ASSERT_TRUE(a && b && c && d && outside);
    SFILTER* chain = nullptr;
    for (SFILTER* f : {a, b, c, d})
        SFILTER_add(&chain, f);
    auto order = [&chain]
    {
        std::vector<SFILTER*> v;
        for (SFILTER* f = chain; f != nullptr; f = f->next)
            v.push_back(f);
        return v;
    };
    // Lower keys run first. The two filters with key 0x50 keep the order they were added in, a
    // before c.
    EXPECT_EQ(order(), (std::vector<SFILTER*>{b, d, a, c}));
    SFILTER_remove(&chain, d);
    // Removing a filter that is not on the chain changes nothing. Removal only unlinks, so all
    // five filters are still destroyed at the end.
    SFILTER_remove(&chain, outside);
    SFILTER_remove(&chain, b);
    EXPECT_EQ(order(), (std::vector<SFILTER*>{a, c}));

    EXPECT_EQ(SFILTER_timestretchsetratio(a, 1000), 0);
    // A ratio outside the range is accepted and held to the nearest limit; the call still returns
    // 0.
    EXPECT_EQ(a->ratio, kSndMinTimeStretch);
    EXPECT_EQ(SFILTER_timestretchsetratio(a, 9000), 0);
    EXPECT_EQ(a->ratio, kSndMaxTimeStretch);
    for (SFILTER* f : {a, b, c, d, outside})
        SFILTER_destroy(f);
}

TEST_F(SoundFilters, MixerCreatesLowAndHighPassOnFirstUseAndDropsTheHighPassBelowOne)
{
    const s32 ch = 5;
    ASSERT_EQ(MIX_setlowpass(ch, kSndTopCutoff), 0);
    EXPECT_EQ(SNDMIX_channel(ch)->lowpass, nullptr); // off: nothing created
    ASSERT_EQ(MIX_setlowpass(ch, 8000), 0);
    SFILTER* lp = SNDMIX_channel(ch)->lowpass;
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lp->order, kSndLowPassOrder);
    EXPECT_EQ(lp->rate, kSndDefaultMixRate);

    // The new rate is set before the high-pass exists, so that filter is created at 16000. The
    // low-pass came earlier, at the default rate.
    ASSERT_EQ(SNDMIX_setrate(ch, 16000), 0);
    ASSERT_EQ(MIX_sethighpass(ch, 200), 0);
    SFILTER* hp = SNDMIX_channel(ch)->highpass;
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->order, kSndHighPassOrder);
    EXPECT_EQ(hp->rate, 16000);
    ASSERT_EQ(MIX_sethighpass(ch, 400), 0); // retuned, not a second filter
    EXPECT_EQ(SNDMIX_channel(ch)->highpass, hp);
    EXPECT_EQ(hp->cutoff, 400);
    // The low-pass leads the chain because of its order key, not because it was created first.
    EXPECT_EQ(SNDMIX_channel(ch)->filters, lp);
    EXPECT_EQ(lp->next, hp);

    // The two ways of switching off differ: a high-pass cutoff of 0 takes the filter off the
    // channel, while a top low-pass cutoff keeps the filter and makes it pass everything.
    ASSERT_EQ(MIX_sethighpass(ch, 0), 0);
    EXPECT_EQ(SNDMIX_channel(ch)->highpass, nullptr);
    EXPECT_EQ(lp->next, nullptr);
    ASSERT_EQ(MIX_setlowpass(ch, kSndTopCutoff), 0); // kept, now passing everything
    EXPECT_EQ(SNDMIX_channel(ch)->lowpass, lp);
    EXPECT_EQ(lp->rcalpha, 32768);

    EXPECT_EQ(MIX_setlowpass(kSndMixChannels, 100), kSndErrUnknownHandle);
    EXPECT_EQ(MIX_sethighpass(-1, 100), kSndErrUnknownHandle);
}

TEST_F(SoundFilters, GainsAreHeldAndMarkTheChannelDirty)
{
    // Taking the dirty mark also clears it, so a change is reported once. The second call after
    // each change would otherwise still be true.
    EXPECT_FALSE(SNDMIX_takedirty(2));
    ASSERT_EQ(SNDMIX_setdrygain(2, SNDSPKR_REARRIGHT, 40000), 0);
    EXPECT_EQ(SNDMIX_channel(2)->drygain[SNDSPKR_REARRIGHT], 32767);
    EXPECT_TRUE(SNDMIX_takedirty(2));
    EXPECT_FALSE(SNDMIX_takedirty(2));
    ASSERT_EQ(SNDMIX_setwetgain(2, 1, -5), 0);
    EXPECT_EQ(SNDMIX_channel(2)->wetgain[1], 0);
    EXPECT_TRUE(SNDMIX_takedirty(2));
    // Indices run from 0, so each count is itself the first index out of range.
    EXPECT_EQ(SNDMIX_setdrygain(2, SNDSPKR_COUNT, 1), kSndErrUnknownHandle);
    EXPECT_EQ(SNDMIX_setwetgain(2, kSndMixWetBuses, 1), kSndErrUnknownHandle);
    EXPECT_EQ(SNDMIX_setdrygain(kSndMixChannels, 0, 1), kSndErrUnknownHandle);

    const struct
    {
        // Time multipliers are held between 2048 and 8192; 3000 lies inside and is kept as it is.
        s32 mult, held;
    } mults[] = {{1000, 2048}, {3000, 3000}, {9000, 8192}};
    for (const auto& m : mults)
    {
        ASSERT_EQ(MIX_settimemult(2, m.mult), 0);
        EXPECT_EQ(SNDMIX_channel(2)->timemult, m.held) << m.mult;
    }
}

TEST(SoundMix, MixBlockAddsScaledSamplesAndSaturates)
{
    s16 out[4] = {100, 30000, -30000, 0};
    const s16 in[4] = {1000, 10000, -10000, -32768};
    // The input is scaled by 16384 / 32768 and added to what is already there: 100 + 500 = 600.
    // The second sum, 30000 + 5000 = 35000, does not fit 16 bits and stops at 32767 instead of
    // wrapping to a negative sample.
    SNDMIX_mixblock(out, in, 4, 16384); // one half
    EXPECT_EQ(out[0], 600);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[3], -16384);
}

class SoundVoiceSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Voices, hardware settings and mixer channels are global. They are reset on both sides of
        // a test, so that a changed output mode, pan or filter does not reach the next one.
        SNDVOICEI_reset();
        Snd::Hal::Reset();
    }
    void TearDown() override
    {
        for (s32 i = 0; i < kSndMixChannels; ++i)
            SNDMIX_reset(i);
        Snd::Hal::Reset();
        SNDVOICEI_reset();
    }
};

TEST_F(SoundVoiceSettings, SoftwareVoicesGetDryGainsScaledBySpeakerVolumes)
{
    const s32 v = 3;
    // The gain is volume times level times 2: 127 * 127 * 2 = 32258. It is then scaled by each
    // speaker's share from the azimuth.
    ASSERT_EQ(Snd::Hal::SetVol(v, 127, 127), 0);
    const SNDMIXCHANNEL* m = SNDMIX_channel(v);
    EXPECT_EQ(m->drygain[SNDSPKR_FRONTLEFT], 22810); // 32258 × 23170 / 32767
    EXPECT_EQ(m->drygain[SNDSPKR_FRONTRIGHT], 22810);
    ASSERT_EQ(Snd::Hal::SetPan(v, 16384), 0);
    EXPECT_EQ(m->drygain[SNDSPKR_FRONTLEFT], 0);
    // Hard right has a share of 32767, so the whole 32258 goes to the right speaker. SetPan works
    // from the volume set before.
    EXPECT_EQ(m->drygain[SNDSPKR_FRONTRIGHT], 32258);

    Snd::Hal::SetOutputMode(SNDOUT_MONO);
    ASSERT_EQ(Snd::Hal::SetVol(v, 64, 200), 0); // level held to 127
    // In mono the pan no longer counts and the first speaker takes everything: 64 * 127 * 2 =
    // 16256, with the 200 held to 127.
    EXPECT_EQ(m->drygain[SNDSPKR_FRONTLEFT], 16256);
    EXPECT_EQ(m->drygain[SNDSPKR_FRONTRIGHT], 0);

    ASSERT_EQ(SNDPLATFORM_setfxlevel(v, 127), 0);
    EXPECT_EQ(m->wetgain[0], 32767);
    EXPECT_EQ(Snd::Hal::SetVol(kSndVoiceCount, 1, 1), kSndErrUnknownHandle);
    EXPECT_EQ(SNDPLATFORM_setfxlevel(-1, 1), kSndErrUnknownHandle);
}

TEST_F(SoundVoiceSettings, InterfaceVoicesGetTheDspMixersVolumePanAndAuxSend)
{
    // The audio interface must be running before the voice is played, because packetplay is what
    // gives it a hardware voice here. From then on volume and pan go to the DSP mixer and not to
    // the software gains.
    AXInit();
    s32 handle = -1;
    ASSERT_EQ(SNDVOICEI_alloc(1, 50, &handle, 0, kSndVoiceCount), 0);
    const s32 v = SNDVOICEI_get(handle);
    ASSERT_EQ(SNDPLATFORM_packetplay(v), 0);
    ASSERT_TRUE(SNDPLATFORM_hasaxvoice(v));

    ASSERT_EQ(Snd::Hal::SetVol(v, 127, 127), 0);
    EXPECT_EQ(AXTestGetMixerChannel(u32(v)).volume, 32258);
    EXPECT_EQ(SNDMIX_channel(v)->drygain[0], 0); // no software gains
    const struct
    {
        u16 azimuth;
        s32 pan, span;
    } pans[] = {{0, 64, 1}, {16384, 127, 64}, {32768, 64, 127}, {49152, 1, 64}};
    for (const auto& p : pans)
    {
        ASSERT_EQ(Snd::Hal::SetPan(v, p.azimuth), 0);
        EXPECT_EQ(AXTestGetMixerChannel(u32(v)).pan, p.pan) << p.azimuth;
        EXPECT_EQ(AXTestGetMixerChannel(u32(v)).span, p.span) << p.azimuth;
    }
    ASSERT_EQ(SNDPLATFORM_setfxlevel(v, 127), 0);
    EXPECT_EQ(AXTestGetMixerChannel(u32(v)).auxBus, 0u);
    EXPECT_EQ(AXTestGetMixerChannel(u32(v)).auxVolume, 32767);
    // The voice is stopped while the audio interface is still up; AXQuit comes after it.
    SNDPLATFORM_stop(v);
    AXQuit();
}

TEST_F(SoundVoiceSettings, PlatformFiltersFollowTheVoicesRate)
{
    s32 handle = -1;
    ASSERT_EQ(SNDVOICEI_alloc(1, 50, &handle, 0, kSndVoiceCount), 0);
    const s32 v = SNDVOICEI_get(handle);
    // The voice's rate is set before the filters are created, as they take it over at that point.
    SNDVOICEI_setsamplerate(v, 22050);
    ASSERT_EQ(SNDPLATFORM_highpass(v, 100), 0);
    ASSERT_NE(SNDMIX_channel(v)->highpass, nullptr);
    EXPECT_EQ(SNDMIX_channel(v)->highpass->rate, 22050);
    ASSERT_EQ(SNDPLATFORM_lowpass(v, 5000), 0);
    EXPECT_EQ(SNDMIX_channel(v)->lowpass->rate, 22050);
    ASSERT_EQ(SNDPLATFORM_timemult(v, 100), 0);
    EXPECT_EQ(SNDMIX_channel(v)->timemult, 2048);
    SFILTER* extra = SFILTER_createtimestretch(0x60);
    ASSERT_EQ(SNDPLATFORM_filteradd(v, extra), 0);
    // Key 0x60 sorts after the high-pass. The extra filter is not destroyed here: it stays on the
    // voice's channel, which TearDown resets.
    EXPECT_EQ(SNDMIX_channel(v)->highpass->next, extra);
    EXPECT_EQ(SNDPLATFORM_lowpass(kSndVoiceCount, 1), kSndErrUnknownHandle);
}

TEST_F(SoundVoiceSettings, VoicesAboveTheStealLimitAreReserved)
{
    s32 low = -1, high = -1;
    ASSERT_EQ(SNDVOICEI_alloc(1, kSndMaxStealPriority - 1, &low, 0, kSndVoiceCount), 0);
    // A voice allocated at exactly the limit counts as reserved, one step below it does not. The
    // mark goes when the voice is freed, and numbers out of range read as not reserved.
    ASSERT_EQ(SNDVOICEI_alloc(1, kSndMaxStealPriority, &high, 0, kSndVoiceCount), 0);
    EXPECT_FALSE(SNDVOICEI_isreserved(SNDVOICEI_get(low)));
    const s32 h = SNDVOICEI_get(high);
    EXPECT_TRUE(SNDVOICEI_isreserved(h));
    SNDVOICEI_free(h);
    EXPECT_FALSE(SNDVOICEI_isreserved(h));
    EXPECT_FALSE(SNDVOICEI_isreserved(kSndVoiceCount));
    EXPECT_FALSE(SNDVOICEI_isreserved(-1));
}

TEST(SoundMemory, ZeroedBlocksWithinTheCap)
{
    const u32 before = SNDMEMI_bytesinuse();
    u8* a = static_cast<u8*>(SNDMEMI_allocz(64, "a"));
    ASSERT_NE(a, nullptr);
    // The block is dirtied before it is freed, so if the next request gets the same memory, the
    // zeros found there were written by allocz.
    std::memset(a, 0xAB, 64);
    SNDMEMI_free(a);
    u8* b = static_cast<u8*>(SNDMEMI_allocz(64, "b"));
    ASSERT_NE(b, nullptr);
    for (s32 i = 0; i < 64; ++i)
        ASSERT_EQ(b[i], 0) << i;

    // Constrain sets a new cap and returns the old one, where 0 means no cap. With b still held,
    // another 64 bytes would make 128; once b is freed, 100 bytes fit exactly.
    EXPECT_EQ(SNDMEMI_constrain(before + 100), 0u);
    EXPECT_EQ(SNDMEMI_allocz(64, "over"), nullptr); // 128 past a cap of 100
    SNDMEMI_free(b);
    void* c = SNDMEMI_allocz(100, "fits");
    EXPECT_NE(c, nullptr);
    // The cap is global, so it has to be lifted before the test ends or later allocations would be
    // refused.
    EXPECT_EQ(SNDMEMI_constrain(0), before + 100);
    SNDMEMI_free(c);
    // Null and pointers that did not come from this allocator are ignored and leave the byte count
    // unchanged.
    SNDMEMI_free(nullptr);
    int notOurs = 0;
    SNDMEMI_free(&notOurs);
    EXPECT_EQ(SNDMEMI_allocz(0, "none"), nullptr);
    EXPECT_EQ(SNDMEMI_bytesinuse(), before);
}

TEST(SoundMemory, MemCpyAlignedAndNot)
{
    alignas(4) u8 src[16], dst[20];
    for (s32 i = 0; i < 16; ++i)
        src[i] = static_cast<u8>(i + 1);
    // Offsets 0 and 4 are word-aligned and 1 is not. The size of 15 is three words and a tail of 3
    // bytes; at offset 4 the copy ends at index 18, which leaves index 19 as the guard byte.
    for (u32 offset : {0u, 1u, 4u})
    {
        std::memset(dst, 0, sizeof dst);
        Snd::Util::MemCpy(dst + offset, src, 15);
        EXPECT_EQ(std::memcmp(dst + offset, src, 15), 0) << offset;
        EXPECT_EQ(dst[offset + 15], 0) << offset; // nothing past the size
    }
}

TEST(SoundList, PushPopAndRemoveKeepHeadTailAndCount)
{
    SNDLIST list;
    SNDLINKI_init(&list);
    SNDLINK a, b, c, stray;
    // Push adds at the head, so b and then a gives a, b; pushtail puts c behind them.
    SNDLINKI_push(&list, &b);
    SNDLINKI_push(&list, &a);
    SNDLINKI_pushtail(&list, &c); // a b c
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.head, &a);
    EXPECT_EQ(list.tail, &c);
    SNDLINKI_remove(&list, &b);
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.prev, &a);
    // Removing a link that is already off the list, or was never on it, must not touch the count
    // or the neighbours.
    SNDLINKI_remove(&list, &b); // already off
    SNDLINKI_remove(&list, &stray);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(SNDLINKI_pop(&list), &a);
    EXPECT_EQ(SNDLINKI_pop(&list), &c);
    // Popping the last link has to clear the tail as well as the head, or a later pushtail would
    // hang on to a link that is gone.
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(SNDLINKI_pop(&list), nullptr);
}

TEST(SoundFaders, FadesMoveStraightHoldTheirEndAndGoWithTheirChannel)
{
    const s32 f = Snd::StreamAddFader(3, 0, 100, 40);
    const s32 g = Snd::StreamAddFader(4, 80, 20, 0); // no time: at its end at once
    ASSERT_GE(f, 0);
    ASSERT_GE(g, 0);
    EXPECT_EQ(Snd::FaderValue(g), 20);
    EXPECT_TRUE(Snd::FaderDone(g));
    // The fade covers 100 in 40 units of time, so after 10 it stands at 100 * 10 / 40 = 25.
    Snd::FadersAdvance(10);
    EXPECT_EQ(Snd::FaderValue(f), 25);
    EXPECT_FALSE(Snd::FaderDone(f));
    // Far more time than the fade has left: the value stops at its end and does not run past 100.
    Snd::FadersAdvance(1000);
    EXPECT_EQ(Snd::FaderValue(f), 100);
    EXPECT_TRUE(Snd::FaderDone(f));
    // The result is the number of faders removed. The handle is unknown afterwards, while the
    // fader of channel 4 is untouched.
    EXPECT_EQ(Snd::StreamRemoveFaders(3), 1);
    EXPECT_EQ(Snd::FaderValue(f), kSndErrUnknownHandle);
    EXPECT_EQ(Snd::FaderValue(g), 20);
    EXPECT_EQ(Snd::StreamRemoveFaders(4), 1);
}

} // namespace
