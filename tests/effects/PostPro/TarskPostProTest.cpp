/*
 * Drives the post-processing effects with two plugins that record what they are asked to draw
 * instead of drawing it. The fixture registers both plugins and clears their records; a test then
 * builds an image from descriptors and keys, loads it, plays the definition and runs frames. An
 * update and a render with the same time and tag carry the live entries through collecting,
 * weighting and mixing to the plugins' Render, whose records the test compares. Some tests skip
 * the frame and question a loaded descriptor or effect directly. The plugins are globals shared by
 * the tests, so their records have to be emptied before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PostProTestSupport.h"

namespace
{

using namespace PostProTest;

// A plugin whose behaviour is two floats (value, weight), neutral 0 and
// default (-1, -1); it records what it is asked to draw.
struct sValue : cTarskPostProBehaviour
{
    f32 mValue;
    f32 mOther;
};

// The numbers 4 and 8 place VALUE and OTHER one f32 apart, in the order sValue declares them. A
// change to sValue's layout has to be repeated here.
sTarskMemberToken sValueTokens[] = {
    {TARSK_MEMBER_FP32, 0, 4, "VALUE"},
    {TARSK_MEMBER_FP32, 0, 8, "OTHER"},
    {},
};
cTarskTokenTable sValueTable(sValueTokens);

struct sDrawn
{
    f32 mValue;
    const cTarskPostProDescriptor* mpDescriptor;
    const cTarskBindings* mpBindings;
    f32 mTime;
};

class RecordingPlugin final : public cTarskPostProPlugin
{
public:
    RecordingPlugin(const char* name, bool mixable) : mpName(name), mMixable(mixable) {}
    const cTarskTokenTable* GetpTokenTable() const override { return &sValueTable; }
    const char* GetpName() const override { return mpName; }
    u32 GetBehaviourSize() const override { return sizeof(sValue); }
    bool IsMixable() const override { return mMixable; }
    // Neutral is 0 and the defaults are -1, so a test can tell from the value alone which of the
    // two calls filled a behaviour last.
    void BehaviourInit(cTarskPostProBehaviour* b) override
    {
        BehaviourAs<sValue>(b).mValue = 0.0f;
        BehaviourAs<sValue>(b).mOther = 0.0f;
    }
    void BehaviourSetDefaults(cTarskPostProBehaviour* b) override
    {
        BehaviourAs<sValue>(b).mValue = -1.0f;
        BehaviourAs<sValue>(b).mOther = -1.0f;
    }
    void RenderInit(cTarskPostProBehaviour*, cTarskPostProDescriptor* d) override
    {
        // The conditional picks the counter itself, which is then incremented. Behaviours built
        // for a descriptor and those built without one are counted apart, and RenderDeInit must
        // choose by the same test for both counts to return to 0.
        ++(d != nullptr ? mBuilt : mOwnBuilt);
    }
    void RenderDeInit(cTarskPostProBehaviour*, cTarskPostProDescriptor* d) override
    {
        --(d != nullptr ? mBuilt : mOwnBuilt);
    }
    void Render(cTarskPostProBehaviour* b, cTarskPostProDescriptor* d, cTarskBindings* bindings,
                f32 time) override
    {
        // The value is copied at the moment of drawing, so later writes to the behaviour don't
        // alter the record. The descriptor and bindings are kept as bare pointers, good for
        // comparing.
        mDrawn.push_back({BehaviourAs<sValue>(b).mValue, d, bindings, time});
    }

    const char* mpName;
    bool mMixable;
    int mBuilt = 0;
    int mOwnBuilt = 0;
    std::vector<sDrawn> mDrawn;
};

RecordingPlugin sMixed("TEST", true);
RecordingPlugin sAlone("ALONE", false);
cTarskPostProPlugin* const sPlugins[] = {&sMixed, &sAlone};

class PostPro : public PostProRuntime
{
protected:
    void SetUp() override
    {
        sMixed.mDrawn.clear();
        sAlone.mDrawn.clear();
        StartWith(sPlugins, 2);
    }

    // Makes one key per value, in order. The flags keep sDescriptor's default, under which an
    // entry is endless; tests that rely on fades or durations set mFlags to 0 themselves.
    static sDescriptor Keys(std::vector<f32> values, s32 priority = 0, const char* plugin = "TEST")
    {
        sDescriptor d;
        d.mpPlugin = plugin;
        d.mPriority = priority;
        for (f32 v : values)
            d.mKeys.push_back({Bits(v), 0});
        return d;
    }
    static void Frame(f32 seconds, u32 filterTag = 0)
    {
        // Update and Render get the same time and tag, so what is drawn belongs to the moment just
        // updated.
        cTarskFX::Update(Ticks(seconds), filterTag);
        cTarskFX::Render(Ticks(seconds), filterTag, 0, 0);
    }
    // Loads several images side by side in console memory.
    cTarskEffectDefinition* LoadAt(const std::vector<u8>& bytes, u32 slot)
    {
        // Slots lie 0x2000 bytes apart, so an image larger than that would run into the next slot.
        return Load(bytes, slot * 0x2000);
    }
};

TEST_F(PostPro, PluginsAreNumberedFromTheNewestAndFoundByNameWithoutCase)
{
    EXPECT_EQ(cTarskPostProPluginManager::mSingleton.mPluginCount, 2u);
    // The plugins are registered as sMixed, then sAlone: the later one holds 0 and the earlier one
    // has moved up to 1.
    EXPECT_EQ(sAlone.mID, 0u);
    EXPECT_EQ(sMixed.mID, 1u);
    EXPECT_EQ(cTarskPostProPluginManager::mSingleton.GetpPlugin("alone"), &sAlone);
    EXPECT_EQ(cTarskPostProPluginManager::mSingleton.GetpPlugin("nothing"), nullptr);
    // The registry's own behaviours: neutral values (not the defaults), and
    // render resources taken without a descriptor.
    EXPECT_EQ(BehaviourAs<sValue>(sMixed.mpBehZero).mValue, 0.0f);
    EXPECT_EQ(BehaviourAs<sValue>(sMixed.mpBehTemp0).mValue, -1.0f);
    EXPECT_EQ(sMixed.mOwnBuilt, 4);
    cTarskFX::DeInit();
    // The runtime was stopped by hand above, and the fixture is told so that it doesn't treat it
    // as still running.
    m_Started = false;
    EXPECT_EQ(sMixed.mOwnBuilt, 0);
    EXPECT_EQ(sMixed.mpBehZero, nullptr);
    EXPECT_EQ(cTarskPostProPluginManager::mSingleton.mPluginCount, 0u);
}

TEST_F(PostPro, TheTriggerStatusFollowsPauseFadesDurationAndSwitchOff)
{
    sDescriptor d = Keys({1.0f});
    d.mFlags = 0;
    d.mPause = 2.0f;
    d.mFadeIn = 1.0f;
    d.mDuration = 3.0f;
    d.mFadeOut = 1.0f;
    cTarskEffectDefinition* def = Load(PostProImage({d}));
    ASSERT_NE(def, nullptr);
    cTarskEffectInstance* instance = Play(def, 0.0f);
    ASSERT_NE(instance, nullptr);
    const cTarskPostProDescriptor& descriptor =
        *cTarskPostProEffectManager::mSingleton.FindEffect(def)->mpDescriptors;
    // Pause, fade-in, duration and fade-out follow one another: waiting until 2 s, fading in until
    // 3 s, full until 6 s, fading out until 7 s. The status is 0 when inactive, 1 fading in, 2
    // full and 3 fading out. At 6.5 s half of the one-second fade-out has passed, which leaves
    // 0.5.
    struct
    {
        f32 at;
        u32 status;
        f32 fade;
    } rows[] = {{1.0f, 0, 0.0f}, {2.5f, 1, 0.5f}, {3.0f, 2, 1.0f}, {5.9f, 2, 1.0f},
                {6.5f, 3, 0.5f}, {7.0f, 0, 0.0f}, {9.0f, 0, 0.0f}};
    for (const auto& row : rows)
    {
        // Starting at -1 shows that IsActive writes the fade even when it answers 0; a fade left
        // alone would fail the rows that expect 0.
        f32 fade = -1.0f, t = -1.0f;
        EXPECT_EQ(descriptor.IsActive(Ticks(row.at), instance->mBindings, fade, t), row.status) << row.at;
        EXPECT_NEAR(fade, row.fade, 1e-4f) << row.at;
    }
    // Off during the full phase: the fade falls over the fade-out time.
    cTarskFX::TriggerUpdate(instance->mBindings.mpTrigger, 0, Ticks(4.0f));
    f32 fade, t;
    // Undisturbed, the entry would stay full until 6 s. Switched off at 4 s with a fade-out of 1
    // s, it has lost a quarter at 4.25 s and is over at 5 s.
    EXPECT_EQ(descriptor.IsActive(Ticks(4.25f), instance->mBindings, fade, t), 3u);
    EXPECT_NEAR(fade, 0.75f, 1e-4f);
    EXPECT_EQ(descriptor.IsActive(Ticks(5.0f), instance->mBindings, fade, t), 0u);
    EXPECT_EQ(fade, 0.0f);
}

TEST_F(PostPro, KeysBlendByTheScalerThenFadeTowardsNeutral)
{
    cTarskEffectDefinition* def = Load(PostProImage({Keys({10.0f, 20.0f, 30.0f})}));
    ASSERT_NE(def, nullptr);
    const cTarskPostProDescriptor& d = *cTarskPostProEffectManager::mSingleton.FindEffect(def)->mpDescriptors;
    ASSERT_EQ(d.mBehaviourCount, 3u);
    // The whole part of blend picks a key and the fraction leads to the next: 1.5 lies halfway
    // from 20 to 30, so 25, and a fade of 0.5 brings that to 12.5. From 2 up to 3 the last key
    // holds, having no successor. At 3 and above, or below 0, the result is neutral.
    struct
    {
        f32 blend, fade, value;
    } rows[] = {{0.0f, 1.0f, 10.0f}, {1.5f, 1.0f, 25.0f}, {1.5f, 0.5f, 12.5f}, {2.0f, 1.0f, 30.0f},
                {2.5f, 1.0f, 30.0f}, {3.0f, 1.0f, 0.0f},  {-0.5f, 1.0f, 0.0f}};
    for (const auto& row : rows)
    {
        d.BlendFadeBuild(sMixed.mpBehTemp1, row.blend, row.fade);
        EXPECT_FLOAT_EQ(BehaviourAs<sValue>(sMixed.mpBehTemp1).mValue, row.value)
            << row.blend << " " << row.fade;
    }
}

TEST_F(PostPro, EntriesOfOneLevelWeighNearestMost)
{
    // Two definitions at distances 10 and 20: weights 0.8 and 0.2.
    cTarskEffectDefinition* near = LoadAt(PostProImage({Keys({100.0f})}), 0);
    cTarskEffectDefinition* far = LoadAt(PostProImage({Keys({200.0f})}), 1);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(Play(near, 0.0f, 0.0f, cVector(10.0f, 0.0f, 0.0f, 1.0f)), nullptr);
    ASSERT_NE(Play(far, 0.0f, 0.0f, cVector(0.0f, 20.0f, 0.0f, 1.0f)), nullptr);
    Frame(1.0f);
    ASSERT_EQ(sMixed.mDrawn.size(), 1u);
    // The weights go inversely with the squared distances, 400 to 100, which gives 80 + 40 = 120.
    // Plain distances would weigh 2 to 1 and give about 133.
    EXPECT_NEAR(sMixed.mDrawn[0].mValue, 0.8f * 100.0f + 0.2f * 200.0f, 1e-3f);
}

TEST_F(PostPro, AHigherLevelCoversTheLowerOnesByItsFade)
{
    sDescriptor low = Keys({10.0f}, 0);
    sDescriptor high = Keys({50.0f}, 1);
    high.mFlags = 0;
    high.mFadeIn = 2.0f; // at 1 s: fade 0.5
    cTarskEffectDefinition* a = LoadAt(PostProImage({low}), 0);
    cTarskEffectDefinition* b = LoadAt(PostProImage({high}), 1);
    ASSERT_NE(Play(a, 0.0f), nullptr);
    ASSERT_NE(Play(b, 0.0f), nullptr);
    Frame(1.0f);
    // Both levels end in a single draw: 10 + (50 - 10) * 0.5 = 30. Fading the higher level while
    // building it as well would mix in 25 and give 17.5.
    ASSERT_EQ(sMixed.mDrawn.size(), 1u);
    // The higher level is built at full strength, then mixed in halfway.
    EXPECT_NEAR(sMixed.mDrawn[0].mValue, 30.0f, 1e-3f);
}

TEST_F(PostPro, UnmixableEntriesDrawAloneAndNegativePrioritiesDrawNothing)
{
    cTarskEffectDefinition* a = LoadAt(PostProImage({Keys({1.0f}, 0, "ALONE"), Keys({5.0f}, -1)}), 0);
    cTarskEffectDefinition* b = LoadAt(PostProImage({Keys({2.0f}, 3, "alone")}), 1);
    cTarskEffectInstance* ia = Play(a, 0.0f);
    cTarskEffectInstance* ib = Play(b, 0.0f);
    Frame(1.0f);
    // Priorities 0 and 3 don't cover each other here: a plugin that isn't mixable gets one draw
    // per entry.
    ASSERT_EQ(sAlone.mDrawn.size(), 2u);
    // Each with its own entry's key and bindings (the newest emitter's
    // entries are collected first, and each list starts at its latest).
    EXPECT_EQ(sAlone.mDrawn[0].mValue, 1.0f);
    EXPECT_EQ(sAlone.mDrawn[0].mpBindings, &ia->mBindings);
    EXPECT_EQ(sAlone.mDrawn[1].mValue, 2.0f);
    EXPECT_EQ(sAlone.mDrawn[1].mpBindings, &ib->mBindings);
    EXPECT_TRUE(sMixed.mDrawn.empty());
}

TEST_F(PostPro, OnlyLiveInstancesOfThePassAreCollectedAndTheStackHolds32)
{
    // The disabled entry names the mixable plugin, so a draw recorded by sMixed could only have
    // come from it.
    sDescriptor disabled = Keys({7.0f});
    disabled.mFlags |= cTarskPostProDescriptor::DO_DISABLED;
    cTarskEffectDefinition* def = Load(PostProImage({Keys({1.0f}, 0, "ALONE"), disabled}));
    ASSERT_NE(Play(def, 0.0f, 0.0f, cVector(0.0f, 0.0f, 0.0f, 1.0f), 0x11), nullptr);
    Frame(1.0f, 0x10);
    EXPECT_TRUE(sAlone.mDrawn.empty());
    Frame(1.0f, 0x11);
    EXPECT_EQ(sAlone.mDrawn.size(), 1u);
    EXPECT_TRUE(sMixed.mDrawn.empty());
    // Six instances: each of the six emitters walks all six bindings, so 36
    // entries are offered and 32 drawn.
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(Play(def, 0.0f, 0.0f, cVector(0.0f, 0.0f, 0.0f, 1.0f), 0x11), nullptr);
    sAlone.mDrawn.clear();
    Frame(1.0f, 0x11);
    EXPECT_EQ(sAlone.mDrawn.size(), 32u);
}

TEST_F(PostPro, LoadingBuildsTheElementAndUnloadingGivesEverythingBack)
{
    sDescriptor unknown = Keys({3.0f}, 0, "NOSUCH");
    cTarskEffectDefinition* def = Load(PostProImage({Keys({1.0f, 2.0f}), unknown}));
    ASSERT_NE(def, nullptr);
    const cTarskPostProEffect* effect = cTarskPostProEffectManager::mSingleton.FindEffect(def);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->mDescriptorCount, 2u);
    const cTarskPostProDescriptor& known = *effect->mpDescriptors;
    EXPECT_EQ(known.mpPlugin, &sMixed);
    EXPECT_EQ(known.mBehaviourCount, 2u);
    EXPECT_EQ(BehaviourAs<sValue>(known.mppBehaviours[1]).mValue, 2.0f);
    // An unknown plugin leaves its descriptor inert.
    EXPECT_EQ(known.mpNext->mpPlugin, nullptr);
    EXPECT_EQ(sMixed.mBuilt, 3); // the work behaviour and two keys
    cTarskEffectInstance* instance = Play(def, 0.0f);
    ASSERT_NE(cTarskPostProEffectManager::mSingleton.mpEmitters, nullptr);
    // Unloaded under a live instance: its emitter goes with the element.
    cTarskFX::BinUnLoad(def);
    EXPECT_EQ(sMixed.mBuilt, 0);
    EXPECT_EQ(cTarskPostProEffectManager::mSingleton.mpEmitters, nullptr);
    EXPECT_EQ(cTarskPostProEffectManager::mSingleton.mpEffects, nullptr);
    Frame(1.0f);
    EXPECT_TRUE(sMixed.mDrawn.empty());
    // The instance outlives its definition, and destroying it must still work after its emitter
    // has gone.
    cTarskFX::EffectDestroy(instance);
}

TEST_F(PostPro, AnElementCountingNoDescriptorsGetsNoEmitters)
{
    u32 element = 0;
    std::vector<u8> bytes = PostProImage({Keys({1.0f})}, nullptr, nullptr, &element);
    std::fill_n(bytes.begin() + element + 8, 4, u8{0}); // the descriptor count
    cTarskEffectDefinition* def = Load(bytes);
    ASSERT_NE(def, nullptr);
    cTarskEffectInstance* instance = Play(def, 0.0f);
    EXPECT_EQ(cTarskPostProEffectManager::mSingleton.mpEmitters, nullptr);
    Frame(1.0f);
    EXPECT_TRUE(sMixed.mDrawn.empty());
    // Whether Play yields an instance for such an element is left open; what counts is that no
    // emitter appears.
    if (instance != nullptr)
        cTarskFX::EffectDestroy(instance);
}

TEST_F(PostPro, AKeyChainLeavingTheImageIsRefused)
{
    std::vector<u32> descriptors;
    std::vector<std::vector<u32>> keys;
    std::vector<u8> bytes = PostProImage({Keys({1.0f, 2.0f})}, &descriptors, &keys);
    // The second key, at the plugin's size, would run past the end.
    bytes.resize(keys[0][1] + 8);
    // The image now ends 8 bytes into the second key, before OTHER. The copy lets the test check
    // that a refused image stays in console memory byte for byte, with nothing converted in place
    // before the refusal.
    const std::vector<u8> before = bytes;
    EXPECT_EQ(Load(bytes), nullptr);
    EXPECT_EQ(std::memcmp(TarskTest::ConsoleWindow::Window(), before.data(), before.size()), 0);
}

TEST_F(PostPro, DurationsComeFromTheDescriptors)
{
    sDescriptor a = Keys({1.0f});
    a.mFlags = 0;
    a.mDuration = 2.0f;
    a.mFadeIn = 0.5f;
    a.mFadeOut = 1.5f;
    a.mPause = 9.0f;
    sDescriptor b = Keys({1.0f});
    b.mFlags = 0;
    b.mDuration = 1.0f;
    b.mFadeOut = 3.0f;
    cTarskEffectDefinition* def = Load(PostProImage({a, b}));
    const cTarskPostProEffect* effect = cTarskPostProEffectManager::mSingleton.FindEffect(def);
    // The first descriptor gives 0.5 + 2 + 1.5 = 4, its pause of 9 left out, and the second 1 + 3
    // = 4.
    EXPECT_FLOAT_EQ(effect->GetDurationMax(), 4.0f);
    EXPECT_FLOAT_EQ(effect->GetElementDurationMax(), 3.0f);
    sDescriptor endless = Keys({1.0f});
    cTarskFX::BinUnLoad(def);
    def = Load(PostProImage({a, endless, b}));
    // One endless descriptor makes the whole effect endless, reported as a negative duration. It
    // stands between two finite ones, so neither the first nor the last may decide alone.
    EXPECT_LT(cTarskPostProEffectManager::mSingleton.FindEffect(def)->GetDurationMax(), 0.0f);
}

} // namespace
