/*
 * Checks how effect lights behave from the stored image to the calls a renderer receives.
 * LightImage writes descriptors and behaviours into a big-endian image, the fixture loads it into
 * the console window, and Play binds the definition to a locator, scaler and trigger. Frame then
 * runs update and render at a chosen clock time, and RecordingRenderer logs the register, update
 * and unregister calls that the tests compare. Two tests skip the image: one looks up the token
 * tables, the other asks a descriptor for its status directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/ParticleRender.h"
#include "effects/TarskLight.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/effects/TarskImageWriter.h"

namespace
{

using namespace TarskImage;
using L = cTarskLightDescriptor;

using TarskTest::FloatBits;
using TarskTest::Ticks;

// The words of a behaviour record after Init, then changed.
struct sBehaviour
{
    // The spotlight test relies on this direction, size 1 and cone 0 matching the defaults a
    // fade-in starts from.
    cVector mDir{0.0f, -1.0f, 0.0f, 0.0f};
    f32 mSize = 1.0f, mCone = 0.0f;
    u32 mRGBA0 = 0, mRGBA1 = 0;
    u32 mWaveType = cParticleWaveForm::eNULL;
};

// One descriptor record with its behaviours. Left alone it is an endless point light without
// fades, so a test sets just the fields it is about.
struct sLight
{
    u32 mType = L::TYPE_POINT;
    u32 mFlags = L::DO_INFINITE;
    f32 mDuration = 0.0f, mFadeIn = 0.0f, mFadeOut = 0.0f;
    std::vector<sBehaviour> mBehaviours;
};

// An image whose light element holds the descriptors.
std::vector<u8> LightImage(const std::vector<sLight>& lights)
{
    TarskTest::ImageWriter w;
    const u32 element = w.Add(LightEffect::kSize);
    // The header sits at offset 0, so the base of this link is 0 and the stored value equals the
    // element's own offset.
    w.Link(0, Header::kLights, element);
    w.Word(element, 0x5151);
    w.Word(element + 8, 99); // a stored count the list does not have
    // Zero can mean "none yet" because the header occupies offset 0 and no added record can land
    // there.
    u32 previous = 0;
    for (const sLight& l : lights)
    {
        // Records are held as offsets, not pointers, since a later Add may reallocate the bytes.
        const u32 at = w.Add(LightDescriptor::kSize);
        w.Word(at + 0, FloatBits(l.mDuration));
        w.Word(at + 4, FloatBits(l.mFadeIn));
        w.Word(at + 8, FloatBits(l.mFadeOut));
        w.Word(at + 12, l.mFlags);
        w.Word(at + 16, L::FLAG_LS_GLOBAL);
        w.Word(at + 20, l.mType);
        // The first descriptor hangs from the element, later ones from the descriptor before.
        // Links are relative to the record holding them: one at 64 pointing to 160 stores 96. The
        // last next field stays zero from Add, which ends the list.
        if (previous == 0)
            w.Link(element, LightEffect::kDescriptors, at);
        else
            w.Link(previous, LightDescriptor::kNext, at);
        previous = at;
        u32 previousBehaviour = 0;
        for (const sBehaviour& b : l.mBehaviours)
        {
            const u32 r = w.Add(LightBehaviour::kSize);
            // Fills bytes 0 to 15, the direction. The position at 16 is left zero.
            for (u32 i = 0; i < 4; ++i)
                w.Word(r + 4 * i, FloatBits(b.mDir[static_cast<int>(i)]));
            // The wave form is nested at byte 32 of the behaviour, so its fields are written as 32
            // plus their own offset.
            w.Word(r + 32 + 4, b.mWaveType);
            w.Word(r + 32 + 16, FloatBits(1.0f)); // frequency
            w.Word(r + 32 + 20, FloatBits(1.0f)); // amplitude
            w.Word(r + 32 + 28, FloatBits(1.0f)); // clamp maximum
            w.Word(r + 88, FloatBits(b.mSize));
            w.Word(r + 92, FloatBits(b.mCone));
            w.Word(r + 96, b.mRGBA0);
            w.Word(r + 100, b.mRGBA1);
            if (previousBehaviour == 0)
                w.Link(at, LightDescriptor::kBehaviours, r);
            else
                w.Link(previousBehaviour, LightBehaviour::kNext, r);
            previousBehaviour = r;
        }
    }
    return w.Data();
}

// One logged renderer call. The behaviour is held by value so that it can still be read after the
// frame; register and unregister entries leave it default.
struct sCall
{
    char mKind; // 'R'egister, 'U'pdate, 'X' unregister
    u32 mHandle, mType;
    cTarskLightBehaviour mBehaviour;
    cVector mAt;
    bool mShadows;
};

class RecordingRenderer final : public iParticleRender
{
public:
    void Render(sParticle*, const cMatrix* const*, u32, u32, cParticleEmitter*) override {}
    void TextureRegister(cParticleMaterial*, const char*) override {}
    void TextureUnRegister(cParticleMaterial*) override {}
    u32 LightRegister(u32 type, const cTarskLightDescriptor*) override
    {
        // The increment comes first, so handles start at 1 and the logged handle is the one
        // returned.
        mCalls.push_back({'R', ++mNext, type, {}, cVector(0.0f), false});
        return mNext;
    }
    void LightUnRegister(u32 handle, u32 type) override
    {
        mCalls.push_back({'X', handle, type, {}, cVector(0.0f), false});
    }
    void LightUpdate(u32 handle, u32 type, cTarskLightBehaviour* b, const cMatrix& at, bool shadows) override
    {
        // Keeps just the matrix's translation row, which is enough to show where the light was
        // placed.
        mCalls.push_back({'U', handle, type, *b, at.wa, shadows});
    }
    // The log as one letter per call, in call order: two lights registered and updated in turn
    // give "RURU".
    std::string Kinds() const
    {
        std::string s;
        for (const sCall& c : mCalls)
            s += c.mKind;
        return s;
    }

    // The last handle given out. Clearing mCalls does not reset it, so numbering runs on through a
    // test.
    u32 mNext = 0;
    std::vector<sCall> mCalls;
};

class Lights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The effect system gets a pointer to m_Renderer; TearDown shuts it down before the
        // fixture's members are destroyed.
        ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), &m_Renderer, 512, 9600, 2048));
    }
    void TearDown() override { cTarskFX::DeInit(); }

    cTarskEffectDefinition* Load(const std::vector<u8>& bytes)
    {
        // Each load overwrites the window from its start, so a test loading several images unloads
        // each definition before the next.
        const Bytes::ConsoleImage image = m_Window.Place(bytes);
        return cTarskFX::BinLoad(image.bytes().data(), image.size());
    }
    // An instance whose trigger is switched on at on seconds (never when
    // negative), scaled by scale.
    cTarskEffectInstance* Play(cTarskEffectDefinition* definition, f32 on, f32 scale = 0.0f)
    {
        cParticleLocator* locator = cTarskFX::LocatorRegister("l");
        cParticleTrigger* trigger = cTarskFX::TriggerRegister("t");
        cParticleScaler* scaler = cTarskFX::ScalerRegister("s");
        cMatrix m;
        m.BuildIdentity();
        // A position away from the origin, so a light placed there must have got it from the
        // locator.
        m.wa.Set(3.0f, 4.0f, 5.0f, 1.0f);
        cTarskFX::LocatorUpdate(locator, m, Ticks(0.0f));
        cTarskFX::ScalerUpdate(scaler, scale, Ticks(0.0f));
        if (on >= 0.0f)
            cTarskFX::TriggerUpdate(trigger, 1, Ticks(on));
        return cTarskFX::EffectCreate(definition, locator, scaler, trigger, 0);
    }
    // Takes an absolute clock time, not a step, and uses it for both update and render.
    void Frame(f32 seconds)
    {
        cTarskFX::Update(Ticks(seconds), 0);
        cTarskFX::Render(Ticks(seconds), 0, 0, 63);
    }

    RecordingRenderer m_Renderer;
    TarskTest::ConsoleWindow m_Window;
};

TEST_F(Lights, TheTokenTablesNameTheStoredFields)
{
    struct sRow
    {
        const cTarskTokenTable* mpTable;
        const char* mpName;
        u32 mType, mOffset, mValue;
    };
    const cTarskTokenTable* des = cTarskLightParser::GetpDescriptorTokenTable();
    const cTarskTokenTable* beh = cTarskLightBehaviour::GetpTokenTable();
    // Offsets are bytes within the descriptor or behaviour record, the same ones LightImage writes
    // to. Flag rows share a word, so their bit is checked through mValue; the other rows expect 0
    // there. "TYPE" is in both tables with different offsets.
    const sRow rows[] = {
        {des, "DO_CAST_SHADOWS", TARSK_MEMBER_FLAG, 12, 0x4},
        {des, "FLAG_LS_TARGET", TARSK_MEMBER_FLAG, 16, 0x10},
        {des, "TYPE", TARSK_MEMBER_U32, 20, 0},
        {des, "PRIORITY", TARSK_MEMBER_S32, 24, 0},
        {des, "FADE_OUT_TIME", TARSK_MEMBER_FP32, 8, 0},
        {beh, "POS", TARSK_MEMBER_VECTOR, 16, 0},
        {beh, "RGBA1", TARSK_MEMBER_RGBA, 100, 0},
        {beh, "CONEANGLE", TARSK_MEMBER_FP32, 92, 0},
        {beh, "CLAMPMAX_VARIANCE", TARSK_MEMBER_FP32, 32 + 52, 0},
        {beh, "TYPE", TARSK_MEMBER_U32, 32 + 4, 0},
    };
    for (const sRow& r : rows)
    {
        const sTarskMemberToken* token = r.mpTable->GetpToken(r.mpName);
        ASSERT_NE(token, nullptr) << r.mpName;
        EXPECT_EQ(token->mType, r.mType) << r.mpName;
        EXPECT_EQ(token->mOffset, r.mOffset) << r.mpName;
        EXPECT_EQ(token->mValue, r.mValue) << r.mpName;
    }
    EXPECT_STREQ(des->GetpToken("TYPE")->mpKeys->GetpString(4), "SPOTLIGHT");
    EXPECT_STREQ(beh->GetpToken("TYPE")->mpKeys->GetpString(4), "SAW");
}

TEST_F(Lights, TheStatusFollowsTheTriggersFadesAndSwitchOff)
{
    L d;
    d.Init();
    d.mFlags = 0;
    d.mFadeInTime = 1.0f;
    d.mDuration = 2.0f;
    d.mFadeOutTime = 1.0f;
    cParticleTrigger trigger;
    cTarskBindings bindings;
    bindings.mpTrigger = &trigger;
    f32 t;
    EXPECT_EQ(d.IsActive(Ticks(5.0f), bindings, t), 0u) << "never switched on";
    cTarskFX::TriggerUpdate(&trigger, 1, Ticks(10.0f));
    // Switched on at 10, the light fades in until 11, is fully on until 13 and fades out until 14,
    // so the duration does not include the fades. The statuses are 1 fading in, 2 on, 3 fading out
    // and 0 inactive.
    const std::pair<f32, u32> on[] = {{10.5f, 1}, {11.1f, 2}, {12.9f, 2}, {13.5f, 3}, {14.1f, 0}};
    for (const auto& [at, status] : on)
        EXPECT_EQ(d.IsActive(Ticks(at), bindings, t), status) << at;
    (void)d.IsActive(Ticks(13.5f), bindings, t);
    // The fade-out began at 13, so 13.5 is 0.5 seconds into it. The tolerance allows for rounding
    // to whole ticks.
    EXPECT_NEAR(t, 0.5f, 1e-4f) << "into the fade-out";
    // Switched off while on: fading out from the switch-off.
    cTarskFX::TriggerUpdate(&trigger, 0, Ticks(12.0f));
    // Without the switch-off 12.5 would still be status 2. The one-second fade now runs from 12,
    // and its end at 13 already counts as inactive.
    EXPECT_EQ(d.IsActive(Ticks(12.5f), bindings, t), 3u);
    EXPECT_NEAR(t, 0.5f, 1e-4f);
    EXPECT_EQ(d.IsActive(Ticks(13.0f), bindings, t), 0u);
    // After the whole life, nothing.
    EXPECT_EQ(d.IsActive(Ticks(14.5f), bindings, t), 0u);
    d.mFlags = L::DO_INFINITE;
    EXPECT_EQ(d.IsActive(Ticks(12.5f), bindings, t), 3u) << "an endless light fades out from any switch-off";
    bindings.mpTrigger = nullptr;
    EXPECT_EQ(d.IsActive(Ticks(12.5f), bindings, t), 0u);
}

TEST_F(Lights, AFadingInSpotlightIsHalfwayFromTheDefaultsToItsKey)
{
    sLight spot;
    spot.mType = L::TYPE_SPOTLIGHT;
    spot.mFadeIn = 1.0f;
    sBehaviour key;
    key.mDir = cVector(1.0f, 0.0f, 0.0f, 0.0f);
    key.mSize = 5.0f;
    key.mCone = 0.8f;
    spot.mBehaviours = {key};
    cTarskEffectDefinition* def = Load(LightImage({spot}));
    ASSERT_NE(def, nullptr) << cTarskFX::GetLastLoadStatus();
    cTarskEffectInstance* instance = Play(def, 1.0f);
    Frame(1.5f);
    ASSERT_EQ(m_Renderer.Kinds(), "RU");
    const cTarskLightBehaviour& b = m_Renderer.mCalls[1].mBehaviour;
    EXPECT_EQ(m_Renderer.mCalls[0].mType, L::TYPE_SPOTLIGHT);
    // Half a second into a one-second fade-in gives weight 0.5. Direction goes from (0, -1) to (1,
    // 0) and is not normalised afterwards; size is 1 + 0.5 * 4 = 3, cone 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(b.mDir.x, 0.5f);
    EXPECT_FLOAT_EQ(b.mDir.y, -0.5f);
    EXPECT_FLOAT_EQ(b.mSize, 3.0f);
    EXPECT_FLOAT_EQ(b.mConeAngle, 0.4f);
    EXPECT_FLOAT_EQ(m_Renderer.mCalls[1].mAt.x, 3.0f) << "placed by the locator";
    Frame(3.0f);
    EXPECT_FLOAT_EQ(m_Renderer.mCalls.back().mBehaviour.mSize, 5.0f) << "on: the key";
    cTarskFX::EffectDestroy(instance);
}

TEST_F(Lights, TheScalerBlendsTheFirstTwoBehaviours)
{
    struct sCase
    {
        f32 mScale;
        u32 mBehaviours;
        f32 mSize;
    };
    // The size is 1 + scale * (5 - 1): 0.25 gives 2, and 2.0 gives 9, so the scale is not clamped
    // to 1. With a single behaviour, or a scale that is not a number, the first behaviour is used
    // unchanged.
    for (const sCase& c : {sCase{0.25f, 2, 2.0f}, sCase{0.25f, 1, 1.0f}, sCase{0.0f, 2, 1.0f},
                           sCase{2.0f, 2, 9.0f}, sCase{std::nanf(""), 2, 1.0f}})
    {
        sLight point;
        sBehaviour a, b;
        b.mSize = 5.0f;
        point.mBehaviours = {a, b};
        point.mBehaviours.resize(c.mBehaviours);
        cTarskEffectDefinition* def = Load(LightImage({point}));
        ASSERT_NE(def, nullptr);
        // The renderer lives through the whole loop, so the previous case's calls must go before
        // the log is compared with "RU".
        m_Renderer.mCalls.clear();
        cTarskEffectInstance* instance = Play(def, 1.0f, c.mScale);
        Frame(2.0f);
        ASSERT_EQ(m_Renderer.Kinds(), "RU") << c.mScale;
        EXPECT_FLOAT_EQ(m_Renderer.mCalls[1].mBehaviour.mSize, c.mSize) << c.mScale;
        cTarskFX::EffectDestroy(instance);
        cTarskFX::BinUnLoad(def);
    }
}

TEST_F(Lights, TheColourFollowsTheWaveBetweenTheTwoColours)
{
    sLight point;
    sBehaviour b;
    b.mRGBA0 = 0x000000FFu;
    b.mRGBA1 = 0x0000FF00u;
    b.mWaveType = cParticleWaveForm::eSAW; // 0 to 1 over a second
    point.mBehaviours = {b};
    cTarskEffectDefinition* def = Load(LightImage({point}));
    ASSERT_NE(def, nullptr);
    cTarskEffectInstance* instance = Play(def, 1.0f);
    Frame(1.5f);
    ASSERT_EQ(m_Renderer.Kinds(), "RU");
    // Half a second into the saw the blend is 0.5. Each colour fills a different one of the two
    // channels, so both come out near half of 255.
    const cColour8 c = m_Renderer.mCalls[1].mBehaviour.mRGBA;
    EXPECT_NEAR(c.GetR(), 127, 2);
    EXPECT_NEAR(c.GetG(), 127, 2);
    cTarskFX::EffectDestroy(instance);
}

TEST_F(Lights, LightsComeAndGoWithTheirStatusAndTheirInstance)
{
    sLight timed;
    timed.mFlags = 0;
    timed.mDuration = 1.0f;
    timed.mBehaviours = {sBehaviour{}};
    sLight endless;
    endless.mType = L::TYPE_AMBIENT;
    endless.mFlags = L::DO_INFINITE | L::DO_CAST_SHADOWS;
    endless.mBehaviours = {sBehaviour{}};
    cTarskEffectDefinition* def = Load(LightImage({timed, endless}));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(cTarskLightEffectManager::mSingleton.FindEffect(def)->mDescriptorCount, 2u)
        << "the list's count, not the stored one";
    EXPECT_EQ(cTarskFX::DefinitionGetEmitterDuration(def), 0.0f) << "lights never lengthen an effect";

    cTarskEffectInstance* never = Play(def, -1.0f);
    Frame(1.0f);
    EXPECT_EQ(m_Renderer.Kinds(), "") << "a trigger never switched on has no light";
    cTarskFX::EffectDestroy(never);

    cTarskEffectInstance* instance = Play(def, 1.0f);
    // Both lights are within their life here. They are handled in list order, so entries 0 and 1
    // belong to the timed light and 2 and 3 to the endless one.
    Frame(1.5f);
    EXPECT_EQ(m_Renderer.Kinds(), "RURU");
    EXPECT_TRUE(m_Renderer.mCalls[3].mShadows);
    EXPECT_FALSE(m_Renderer.mCalls[1].mShadows);
    m_Renderer.mCalls.clear();
    // The timed light ran from 1 to 2, so by 3 it is unregistered under handle 1, while the other
    // keeps handle 2 without registering again.
    Frame(3.0f);
    EXPECT_EQ(m_Renderer.Kinds(), "XU") << "the timed light is over; the endless one is updated";
    EXPECT_EQ(m_Renderer.mCalls[0].mHandle, 1u);
    m_Renderer.mCalls.clear();
    cTarskFX::EffectDestroy(instance);
    ASSERT_EQ(m_Renderer.Kinds(), "X") << "removing the instance unregisters its active light";
    EXPECT_EQ(m_Renderer.mCalls[0].mHandle, 2u);
    EXPECT_EQ(m_Renderer.mCalls[0].mType, L::TYPE_AMBIENT);

    // Unloading the definition under a live instance unregisters its lights too.
    instance = Play(def, 4.0f);
    // Half a second after switch-on the timed light is active again, so unloading has two lights
    // to unregister.
    Frame(4.5f);
    m_Renderer.mCalls.clear();
    cTarskFX::BinUnLoad(def);
    EXPECT_EQ(m_Renderer.Kinds(), "XX");
    EXPECT_EQ(cTarskLightEffectManager::mSingleton.mpEmitters, nullptr);
    // The instance outlives its definition and still has to be destroyed on its own.
    cTarskFX::EffectDestroy(instance);
}

} // namespace
