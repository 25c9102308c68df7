#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "hybrids/AnimCurves.h"
#include "hybrids/AnimManager.h"
#include "streaming/PloskAssetList.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

struct Curve
{
    std::vector<animKey> keys;
    animCurve curve;

    Curve(std::vector<animKey> k, u8 pre, u8 post) : keys(std::move(k))
    {
        curve.numKeys = static_cast<s32>(keys.size());
        curve.keyList = keys.data();
        curve.preInfinity = pre;
        curve.postInfinity = post;
    }
};

// Keys (0, 0) and (1, 10) with tangents along the chord: a straight line.
std::vector<animKey> Ramp()
{
    return {{0.0f, 0.0f, 1.0f, 10.0f, 1.0f, 10.0f}, {1.0f, 10.0f, 1.0f, 10.0f, 1.0f, 10.0f}};
}

TEST(AnimCurveEvaluate, EndsKeysStepsAndInfinitiesGiveTheirValues)
{
    struct Row
    {
        const char* what;
        std::vector<animKey> keys;
        u8 pre, post;
        f32 time, expected;
    };
    constexpr u8 kConst = kAnimInfinityConstant, kLinear = kAnimInfinityLinear, kCycle = kAnimInfinityCycle,
                 kOffset = kAnimInfinityCycleOffset, kOscillate = kAnimInfinityOscillate;
    const std::vector<animKey> one = {{2.0f, 7.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    const std::vector<animKey> step = {{0.0f, 3.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                       {1.0f, 9.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    // Cubics a float cannot hold: keys closer than 1 / dx^2 can measure, keys
    // whose 1 / dx^2 is finite but whose rise over dx^3 is not, and a finite
    // tangent whose slope is not.
    const std::vector<animKey> tiny = {{0.0f, 3.0f, 1.0f, 1.0f, 1.0f, 1.0f},
                                       {1e-25f, 9.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    const std::vector<animKey> close = {{0.0f, 3.0f, 1.0f, 1.0f, 1.0f, 1.0f},
                                        {1e-16f, 9.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    const std::vector<animKey> steep = {{0.0f, 3.0f, 1.0f, 1.0f, 1e-30f, 1e30f},
                                        {1.0f, 9.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    const std::vector<Row> rows = {
        {"one key, before", one, kLinear, kCycle, -5.0f, 7.0f},
        {"one key, after", one, kOscillate, kOffset, 9.0f, 7.0f},
        {"one key, on it", one, kConst, kConst, 2.0f, 7.0f},
        {"on the last key", Ramp(), kConst, kConst, 1.0f, 10.0f},
        {"inside", Ramp(), kConst, kConst, 0.25f, 2.5f},
        {"step holds the start", step, kConst, kConst, 0.9f, 3.0f},
        {"segment too short for its cubic holds its start", tiny, kConst, kConst, 5e-26f, 3.0f},
        {"segment too short for its rise holds its start", close, kConst, kConst, 5e-17f, 3.0f},
        {"segment with too steep a tangent holds its start", steep, kConst, kConst, 0.5f, 3.0f},
        {"constant after", Ramp(), kConst, kConst, 4.0f, 10.0f},
        {"linear before", Ramp(), kLinear, kConst, -2.0f, -20.0f},
        {"linear after", Ramp(), kConst, kLinear, 3.0f, 30.0f},
        {"cycle after", Ramp(), kConst, kCycle, 2.25f, 2.5f},
        {"cycle before", Ramp(), kCycle, kConst, -0.25f, 7.5f},
        {"cycle with offset after, two cycles", Ramp(), kConst, kOffset, 2.5f, 25.0f},
        {"cycle with offset before", Ramp(), kOffset, kConst, -0.25f, -2.5f},
        {"oscillate after, backwards", Ramp(), kConst, kOscillate, 1.25f, 7.5f},
        {"oscillate after, forwards again", Ramp(), kConst, kOscillate, 2.25f, 2.5f},
    };
    for (const Row& row : rows)
    {
        Curve c(row.keys, row.pre, row.post);
        EXPECT_NEAR(c.curve.Evaluate(row.time), row.expected, 1e-4f) << row.what;
    }
}

// Weighted tangents: the segment is a Bezier curve in time and value, solved
// for its parameter at each time.
TEST(AnimCurveEvaluate, WeightedSegmentsFollowTheirBezierInTimeAndValue)
{
    // Handles a tenth of the way in and out, flat: x(u) and y(u) = 3u^2 - 2u^3.
    Curve ease({{0.0f, 0.0f, 0.3f, 0.0f, 0.3f, 0.0f}, {1.0f, 1.0f, 0.3f, 0.0f, 0.3f, 0.0f}},
               kAnimInfinityConstant, kAnimInfinityConstant);
    ease.curve.isWeighted = 1;
    ASSERT_TRUE(ease.curve.IsUsable());
    auto x = [](f32 u) { return 0.3f * u * (1 - u) * (1 - u) + 2.7f * u * u * (1 - u) + u * u * u; };
    auto y = [](f32 u) { return 3.0f * u * u - 2.0f * u * u * u; };
    for (f32 u : {0.05f, 0.25f, 0.5f, 0.8f, 0.99f})
        EXPECT_NEAR(ease.curve.Evaluate(x(u)), y(u), 1e-5f) << u;
    EXPECT_FLOAT_EQ(ease.curve.Evaluate(1.0f), 1.0f);

    // Handles along the chord: the straight line the Hermite form gives too.
    Curve chord(Ramp(), kAnimInfinityConstant, kAnimInfinityConstant);
    chord.curve.isWeighted = 1;
    EXPECT_NEAR(chord.curve.Evaluate(0.25f), 2.5f, 1e-4f);
    EXPECT_NEAR(chord.curve.Evaluate(0.7f), 7.0f, 1e-4f);

    // Handles reaching past the other key would turn time back: they are
    // pulled in, so the value still rises with the time and stays finite.
    for (f32 reach : {2.0f, 6.0f, 40.0f})
    {
        Curve over({{0.0f, 0.0f, reach, 0.0f, reach, 0.0f}, {1.0f, 1.0f, reach, 0.0f, reach, 0.0f}},
                   kAnimInfinityConstant, kAnimInfinityConstant);
        over.curve.isWeighted = 1;
        f32 previous = 0.0f;
        for (s32 i = 1; i < 100; ++i)
        {
            const f32 v = over.curve.Evaluate(static_cast<f32>(i) / 100.0f);
            ASSERT_TRUE(std::isfinite(v)) << reach;
            EXPECT_GE(v, previous - 1e-4f) << reach << " at " << i;
            EXPECT_LE(v, 1.0f + 1e-4f) << reach;
            previous = v;
        }
    }
}

// The held segment is remembered by its index: a curve longer than a 16-bit
// index still evaluates each segment from its own keys, and a step segment
// answers its own start key.
TEST(AnimCurveEvaluate, ACurveOfMoreKeysThanASixteenBitIndexEvaluatesEverySegment)
{
    constexpr s32 kKeys = 70000;
    std::vector<animKey> steps(kKeys);
    std::vector<animKey> ramps(kKeys);
    for (s32 i = 0; i < kKeys; ++i)
    {
        const f32 t = static_cast<f32>(i);
        steps[i] = animKey{t, t, 0.0f, 0.0f, 0.0f, 0.0f};
        ramps[i] = animKey{t, static_cast<f32>(i % 3), 1.0f, 0.0f, 1.0f, 0.0f};
    }
    Curve step(steps, kAnimInfinityConstant, kAnimInfinityConstant);
    Curve ramp(ramps, kAnimInfinityConstant, kAnimInfinityConstant);
    for (const f32 t : {40000.5f, 65537.5f, 1.5f, 65537.25f, 1.25f, 65537.5f})
    {
        EXPECT_EQ(step.curve.Evaluate(t), std::floor(t)) << t;
        // Flat tangents: a smooth step from key k to key k + 1.
        const s32 k = static_cast<s32>(t);
        const f32 u = t - static_cast<f32>(k);
        const f32 a = static_cast<f32>(k % 3), b = static_cast<f32>((k + 1) % 3);
        EXPECT_NEAR(ramp.curve.Evaluate(t), a + (b - a) * u * u * (3.0f - 2.0f * u), 1e-3f) << t;
    }
}

// An "ANIM" image from the file's layout: channels (name, curve index), then
// the names, then the curves; where each curve record starts in curveAt.
struct AnimImageCurve
{
    std::vector<animKey> keys;
    u8 weighted = 0, pre = kAnimInfinityConstant, post = kAnimInfinityConstant;
};
std::vector<u8> AnimImage(const std::vector<std::pair<const char*, u32>>& channels,
                          const std::vector<AnimImageCurve>& curves, std::vector<u32>* curveAt = nullptr)
{
    Bytes::ByteWriter w;
    w.be32(kAnimMagic), w.befloat(1.0f), w.befloat(0.0f), w.befloat(1.0f);
    w.be32(static_cast<u32>(channels.size()));
    const std::size_t records = w.tell();
    w.zeros(channels.size() * AnimFile::kChannelSize);
    std::vector<u32> names;
    for (const auto& c : channels)
    {
        names.push_back(static_cast<u32>(w.tell()));
        w.bytes(c.first, std::strlen(c.first) + 1);
    }
    w.pad(4);
    std::vector<u32> at;
    for (const AnimImageCurve& c : curves)
    {
        at.push_back(static_cast<u32>(w.tell()));
        w.be32(static_cast<u32>(c.keys.size()));
        w.u8v(c.weighted), w.u8v(0), w.u8v(c.pre), w.u8v(c.post);
        w.zeros(AnimFile::kCurveSize - 8);
        for (const animKey& k : c.keys)
            w.befloat(k.time), w.befloat(k.value), w.befloat(k.inTanX), w.befloat(k.inTanY),
                w.befloat(k.outTanX), w.befloat(k.outTanY);
    }
    const std::size_t end = w.tell();
    for (std::size_t i = 0; i < channels.size(); ++i)
    {
        w.seek(records + i * AnimFile::kChannelSize);
        w.be32(names[i]), w.be32(ELFHASH::BuildHash(channels[i].first)), w.be32(at[channels[i].second]);
    }
    w.seek(end);
    if (curveAt != nullptr)
        *curveAt = at;
    return w.take();
}

void PatchWord(std::vector<u8>& image, std::size_t at, u32 value)
{
    Bytes::StoreBE32(image.data() + at, value);
}

class AnimFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimAssetHandler::Clear();
        gPloskAssetList.Init();
    }
    void TearDown() override { AnimAssetHandler::Clear(); }
};

TEST_F(AnimFileTest, AStreamedFileIsReadAndFoundByItsBaseName)
{
    // Two channels share the ramp; the third is a step.
    std::vector<u8> image =
        AnimImage({{"cam.translateX", 0}, {"cam.translateY", 0}, {"cam.rotateZ", 1}},
                  {{Ramp(), 0, kAnimInfinityConstant, kAnimInfinityCycle},
                   {{{0.0f, 3.0f, 1.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 9.0f, 1.0f, 1.0f, 1.0f, 1.0f}}}});
    const std::vector<u8> loaded = image;
    AnimManager::GetSingleton()->Init();
    AnimManager::GetSingleton()->Init(); // registered once however often started
    cPloskFileIdentifier id;
    id.SetFileName("paths/flyby.ANIM", "ANIM");
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(image.data(), static_cast<u32>(image.size()), &id));
    EXPECT_EQ(image, loaded); // the image is not written

    AnimAssetClient* anim = AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("flyby"));
    ASSERT_NE(anim, nullptr);
    EXPECT_STREQ(anim->GetChannelName(), "cam");
    EXPECT_STREQ(anim->GetCurveNameAt(2), "cam.rotateZ");
    EXPECT_EQ(anim->GetCurveAt(0), anim->GetCurveAt(1));
    animCurve* x = anim->FindCurve(ELFHASH::BuildHash("cam.translateX"));
    ASSERT_NE(x, nullptr);
    EXPECT_NEAR(x->Evaluate(0.25f), 2.5f, 1e-4f);
    EXPECT_NEAR(x->Evaluate(2.25f), 2.5f, 1e-4f); // post-infinity cycle
    EXPECT_FLOAT_EQ(anim->FindCurve(ELFHASH::BuildHash("cam.rotateZ"))->Evaluate(1.5f), 3.0f);

    // A second file of the same base name is kept beside the first and
    // stays when the first goes.
    std::vector<u8> other = AnimImage({{"cam.translateX", 0}}, {{{{0.0f, 5.0f, 1.0f, 0.0f, 1.0f, 0.0f}}}});
    cPloskFileIdentifier otherId;
    otherId.SetFileName("old/flyby.ANIM", "ANIM");
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(other.data(), static_cast<u32>(other.size()), &otherId));
    gPloskAssetManager.AssetUnLoad(image.data(), 0, &id);
    anim = AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("flyby"));
    ASSERT_NE(anim, nullptr);
    EXPECT_FLOAT_EQ(anim->FindCurve(ELFHASH::BuildHash("cam.translateX"))->Evaluate(0.0f), 5.0f);
    gPloskAssetManager.AssetUnLoad(other.data(), 0, &otherId);
    EXPECT_EQ(AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("flyby")), nullptr);

    // The module's end drops what was read from files, which no unload can
    // reach after it; an animation added in memory stays.
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(other.data(), static_cast<u32>(other.size()), &otherId));
    AnimFile own;
    ASSERT_EQ(own.Read(other), nullptr);
    ASSERT_TRUE(AnimAssetHandler::Add(ELFHASH::BuildHash("own"), &own.Client()));
    AnimManager::GetSingleton()->DeInit();
    EXPECT_EQ(AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("flyby")), nullptr);
    EXPECT_EQ(AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("own")), &own.Client());
    AnimAssetHandler::Remove(&own.Client());
}

TEST_F(AnimFileTest, ADamagedImageIsRefusedWithItsReason)
{
    std::vector<u32> curveAt;
    const std::vector<u8> good = AnimImage({{"a.x", 0}}, {{Ramp()}}, &curveAt);
    const u32 curve = curveAt[0];
    struct Row
    {
        const char* what;
        std::size_t at; // a word patched, or the size cut to, below
        u32 value;
        bool cut;
        const char* reason;
    };
    const Row rows[] = {
        {"short header", 12, 0, true, "is shorter than its header"},
        {"magic", 0, 0x414E494Eu, false, "is not a version 1.0 animation"},
        {"version", 4, Bytes::FloatToBits(2.0f), false, "is not a version 1.0 animation"},
        {"channel count", 16, 0x40000000u, false, "has more channels than its size holds"},
        {"name outside", 20, 0xFFFFFFF0u, false, "has a channel name outside it or without its end"},
        {"curve off a word", 28, curve + 2, false, "has a curve outside it or not on a word"},
        {"curve outside", 28, static_cast<u32>(good.size() - 8), false,
         "has a curve outside it or not on a word"},
        {"too many keys", curve, 3, false, "has a curve with more keys than its size holds"},
        {"negative key count", curve, 0x80000000u, false, "has a curve with more keys than its size holds"},
        {"cut in its keys", good.size() - 4, 0, true, "has a curve with more keys than its size holds"},
    };
    for (const Row& row : rows)
    {
        std::vector<u8> image = good;
        if (row.cut)
            image.resize(row.at);
        else
            PatchWord(image, row.at, row.value);
        AnimFile file;
        EXPECT_STREQ(file.Read(image), row.reason) << row.what;
        EXPECT_FALSE(file.Client().IsLoaded()) << row.what;
    }
    EXPECT_EQ(AnimFile().Read(good), nullptr);
    // A name running to the image's end without its 0.
    std::vector<u8> unended = good;
    PatchWord(unended, 20, static_cast<u32>(unended.size() - 1));
    unended.back() = 'x';
    EXPECT_STREQ(AnimFile().Read(unended), "has a channel name outside it or without its end");

    // Many channels on overlapping curves would multiply the keys read.
    std::vector<std::pair<const char*, u32>> channels(40, {"a.x", 0});
    std::vector<u8> overlap = AnimImage(channels, {{std::vector<animKey>(40)}}, &curveAt);
    for (u32 i = 0; i < 40; ++i)
    {
        PatchWord(overlap, 20 + i * AnimFile::kChannelSize + 8, curveAt[0] + 4 * i);
        PatchWord(overlap, curveAt[0] + 4 * i, 30);
    }
    EXPECT_STREQ(AnimFile().Read(overlap), "has curves or names that overlap");
    // Channels sharing one long name are refused as soon as their names sum
    // past the image, before the later channels are read (each would scan the
    // name again: time quadratic in the image's size).
    const std::string longName(2000, 'n');
    std::vector<std::pair<const char*, u32>> shared(8, {"a.x", 0});
    shared.push_back({longName.c_str(), 0});
    std::vector<u8> sharedNames = AnimImage(shared, {{Ramp()}}, &curveAt);
    const u32 longAt = 20 + 9 * AnimFile::kChannelSize + 8 * 4;
    for (u32 i = 0; i < 9; ++i)
        PatchWord(sharedNames, 20 + i * AnimFile::kChannelSize, longAt);
    PatchWord(sharedNames, 20 + 8 * AnimFile::kChannelSize + 8, curveAt[0] + 2);
    EXPECT_STREQ(AnimFile().Read(sharedNames), "has curves or names that overlap");

    // The handler refuses a file it cannot name or file.
    AnimAssetHandler handler;
    std::vector<u8> image = good;
    cPloskFileIdentifier unnamed;
    unnamed.SetFileName(0x1234u, "ANIM");
    EXPECT_FALSE(handler.Init(image.data(), static_cast<u32>(image.size()), &unnamed));
    cPloskFileIdentifier named;
    named.SetFileName("a.ANIM", "ANIM");
    AnimAssetClient clients[AnimAssetHandler::kMaxAnims];
    for (AnimAssetClient& c : clients)
        ASSERT_TRUE(AnimAssetHandler::Add(1u, &c));
    EXPECT_FALSE(handler.Init(image.data(), static_cast<u32>(image.size()), &named));
    AnimAssetHandler::Clear();
    EXPECT_TRUE(handler.Init(image.data(), static_cast<u32>(image.size()), &named));
    EXPECT_NE(AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("a")), nullptr);
    EXPECT_TRUE(handler.DeInit(image.data(), 0, &named));
    EXPECT_EQ(AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("a")), nullptr);
}

} // namespace
