// The effect plugin and the effect hybrids (switching by attribute, by the
// owner, by trigger notices and by the timer; the blender's scale), the
// waveforms and seeds they use, the material-variable plugin's bridge value and
// the fade plugin's timing.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "HybridTestSupport.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/PostOffice.h"
#include "hybrids/HybridScript.h"
#include "hybrids/PluginTarsk.h"
#include "tests/effects/TarskEffectFiles.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

namespace
{

using namespace HybridTest;

// Writes the slot of the active timeline, so the timeline has to be chosen before the clock is
// set. There are 4 ticks to a millisecond and 4000 to a second. The clock is static and outlives a
// test, so its users put it back to 0.
void SetClock(u32 ticks)
{
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(ticks);
}

TEST(WaveForms, TheDefaultSineAndTheClampsAndTypes)
{
    cParticleWaveForm wave;
    // The default sine is shifted into the range 0 to 1: it starts at 0.5, peaks a quarter of the
    // way through its period and reaches 0 at three quarters.
    EXPECT_FLOAT_EQ(wave.Evaluate(0.0f), 0.5f);
    EXPECT_NEAR(wave.Evaluate(0.25f), 1.0f, 1e-4f);
    EXPECT_NEAR(wave.Evaluate(0.75f), 0.0f, 1e-4f);
    cParticleWaveForm none;
    // This type ignores the time and yields 1, so the result is 1 * 0.5 + 0.25 = 0.75.
    none.mType = cParticleWaveForm::eNULL;
    none.mAmp = 0.5f;
    none.mBase = 0.25f;
    EXPECT_FLOAT_EQ(none.Evaluate(3.0f), 0.75f) << "1, scaled and offset";
    cParticleWaveForm crossed;
    // At a quarter period the sine is 1. The maximum brings it down to 0.2 and the minimum then
    // lifts it to 0.8, so the result depends on the minimum being applied last.
    crossed.mClampMin = 0.8f;
    crossed.mClampMax = 0.2f;
    EXPECT_FLOAT_EQ(crossed.Evaluate(0.25f), 0.8f) << "the minimum wins";
    cParticleWaveForm square;
    square.mType = cParticleWaveForm::eSQUARE;
    EXPECT_EQ(square.Evaluate(0.2f), 1.0f);
    EXPECT_EQ(square.Evaluate(0.7f), 0.0f);
    cParticleWaveForm far;
    // The phase is far too large for an integer table index, so it has to be limited before it is
    // converted. The sine is 0.5 at the ends of its table.
    far.mFreq = 1e30f;
    EXPECT_NEAR(far.Evaluate(1.0f), 0.5f, 1e-6f) << "a time beyond the tables reads an end of them";
    // The smoothed noise runs from one entry to the next: halfway between
    // entries 10 and 11 it is their mean.
    cParticleWaveForm noise;
    noise.mType = cParticleWaveForm::eNOISE;
    // Time times 511 is the position in the noise table. Sampling a quarter past an entry keeps
    // float rounding from dropping the plain lookup to the entry before.
    const f32 tenth = noise.Evaluate(10.25f / 511.0f);
    const f32 eleventh = noise.Evaluate(11.25f / 511.0f);
    // If the two entries were equal, the check of their mean below would also pass without any
    // smoothing.
    ASSERT_NE(tenth, eleventh);
    cParticleWaveForm smooth;
    smooth.mType = cParticleWaveForm::eNOISE_SMOOTH;
    EXPECT_NEAR(smooth.Evaluate(10.5f / 511.0f), 0.5f * (tenth + eleventh), 1e-4f);
    EXPECT_NEAR(smooth.Evaluate(10.0f / 511.0f), tenth, 1e-4f);
}

// A NaN from the scaled and offset wave is replaced by 1, and the clamps are applied after that.
// With a NaN base, a maximum of 0.75 therefore gives 0.75 and a minimum of 2 gives 2.
TEST(WaveForms, DamagedFieldsGiveTheNullTypesOneHeldByTheClampsNeverANaN)
{
    constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
    constexpr f32 kInf = std::numeric_limits<f32>::infinity();
    struct Case
    {
        const char* what;
        u32 type;
        f32 t, freq, amp, base, clampMin, clampMax;
        f32 expected;
    };
    // The numbers in a row are time, frequency, amplitude, base, clamp minimum, clamp maximum and
    // expected result. An infinite amplitude on the square's high half stays infinite until a
    // finite maximum holds it. With an infinite maximum the result falls back to 1. A clamp bound
    // that is itself NaN has no effect, so the last row keeps 1 * 0.5 = 0.5.
    const Case cases[] = {
        {"amp NaN", cParticleWaveForm::eSIN, 0.1f, 1, kNaN, 0, 0, 1, 1.0f},
        {"base NaN, held by the maximum", cParticleWaveForm::eSIN, 0.1f, 1, 1, kNaN, 0, 0.75f, 0.75f},
        {"base NaN, held by the minimum", cParticleWaveForm::eSAW, 0.1f, 1, 1, kNaN, 2, 3, 2.0f},
        {"freq NaN smoothed", cParticleWaveForm::eNOISE_SMOOTH, 0.1f, kNaN, 1, 0, 0, 0.5f, 0.5f},
        {"freq NaN reads the first entry", cParticleWaveForm::eSIN, 0.1f, kNaN, 1, 0, 0, 1, 0.5f},
        {"infinite amp, clamped", cParticleWaveForm::eSQUARE, 0.1f, 1, kInf, 0, 0, 0.25f, 0.25f},
        {"infinite amp, infinite clamp", cParticleWaveForm::eSQUARE, 0.1f, 1, kInf, 0, 0, kInf, 1.0f},
        // At 0.6 s the square is 0: an infinite amplitude times 0 is a NaN.
        {"infinite times zero", cParticleWaveForm::eSQUARE, 0.6f, 1, kInf, 0, 0, 4, 1.0f},
        {"clamp maximum NaN", cParticleWaveForm::eNULL, 0.1f, 1, 0.5f, 0, 0, kNaN, 0.5f},
    };
    for (const Case& c : cases)
    {
        cParticleWaveForm w;
        w.mType = c.type;
        w.mFreq = c.freq;
        w.mAmp = c.amp;
        w.mBase = c.base;
        w.mClampMin = c.clampMin;
        w.mClampMax = c.clampMax;
        EXPECT_FLOAT_EQ(w.Evaluate(c.t), c.expected) << c.what;
    }
}

TEST(RandomSeeds, EachDrawAdvancesTheSeedAndUsesItsLow23Bits)
{
    cParticleRandomSeed seed;
    // A fresh seed is 0, so the first draw makes it 0 * 69069 + 41 = 41. The result is the first
    // argument plus the second times the low 23 bits over 8388608. Passing 8388608 as the second
    // argument cancels the division and leaves 1 + 41.
    EXPECT_FLOAT_EQ(seed.Build(1.0f, 8388608.0f), 1.0f + 41.0f);
    EXPECT_EQ(seed.mSeed, 41u);
    // The second seed is 2831870, which fits in 23 bits, so the draw is about 0.3376. The fraction
    // stays below 1, so a draw from a positive range does not reach its upper end.
    const u32 next = 41u * 69069u + 41u;
    EXPECT_FLOAT_EQ(seed.Build(0.0f, 1.0f), static_cast<f32>(next & 0x7FFFFFu) / 8388608.0f);
    // Init hands out starting seeds 42 apart from a counter shared between objects, so two seeds
    // initialised one after the other do not draw the same sequence.
    cParticleRandomSeed a, b;
    a.Init();
    b.Init();
    EXPECT_EQ(b.mSeed, a.mSeed + 42u);
}

// Effect objects created through the manager, on a clock of the test's own,
// playing an endless effect file loaded before them unless told otherwise.
class Effects : public Hybrids
{
protected:
    static constexpr u32 kEndless = 0x1EF1;

    void SetUp() override
    {
        Hybrids::SetUp();
        ASSERT_EQ(gPostOffice.PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        ASSERT_EQ(gPostOffice.Init(), eCALL_SUCCESS);
        // The timeline comes before SetClock, which writes to whichever timeline is active. The
        // file is loaded last but ahead of any object, so an effect created by a test finds it at
        // once.
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        SetClock(0);
        m_Files.Start();
        m_Files.Load(kEndless, TarskTest::EndlessEffect());
    }
    void TearDown() override
    {
        Hybrids::TearDown();
        // The effect objects are gone by now, so no effect is still playing from a file when the
        // files are stopped.
        m_Files.Stop();
        (void)gPostOffice.PostDeInit();
        SetClock(0);
    }
    // An object of the type from its default seed, its effect plugin (if any)
    // naming that effect file.
    static Hybrid* Create(const char* type, const char* name, u32 lef = kEndless)
    {
        // The calls share this one buffer, so a seed chain must not be used after the next call to
        // Create.
        alignas(16) static u8 s_Chain[kHybridSeedChainSize];
        auto* chain = reinterpret_cast<HybridSeed*>(s_Chain);
        if (CreateHybridSeed(ELFHASH::BuildHash(type), chain) == nullptr)
            return nullptr;
        chain->mpEntityName = name;
        // The chain holds the plugin seeds along with the object's own. A type without this plugin
        // finds none here, and the lef argument then has no effect.
        if (auto* tarsk =
                reinterpret_cast<PluginSeedTarsk*>(FindSeed(chain, ELFHASH::BuildHash("PluginTarsk"), 0)))
            tarsk->mLefName.m_Data[0] = lef;
        return gHybridManager.HybridCreate(chain);
    }
    static cHybridTarskEffect* Effect(const char* name, u32 lef = kEndless)
    {
        auto* effect = static_cast<cHybridTarskEffect*>(Create("HybridTarskEffect", name, lef));
        // A function that returns a value cannot use ASSERT_NE, so a failure is only recorded here
        // and the null pointer still reaches the caller.
        EXPECT_NE(effect, nullptr);
        gHybridManager.LinkDeferredHybrids();
        return effect;
    }
    // Where the effect is placed at the game clock's time.
    static cVector PlacedAt(const PluginTarsk& tarsk)
    {
        const cTime now = KESTRA::Clocks::GetActiveGameClock();
        // The locator's matrix is brought up to date by the effects' own update, so reading it
        // without this call could return the placement of an earlier step.
        cTarskFX::Update(now, 0);
        return tarsk.mTarskEffect.GetLocator()->GetMat().wa;
    }
    // Objects are looked up by the hash of their name. The result therefore matches an object
    // created under the same name, and one that no object has gives an identifier that finds
    // nothing.
    static ResourceIdentifier Guid(const char* name)
    {
        ResourceIdentifier id;
        id.m_Data[0] = ELFHASH::BuildHash(name);
        return id;
    }

    TarskTest::EffectFiles m_Files;
};

TEST_F(Effects, AnEffectStartsByItsAttributeAndFollowsItsOwner)
{
    cHybridTarskEffect* effect = Effect("Sparks");
    EXPECT_TRUE(effect->mTarsk.IsOn()) << "\"StartOn\" is 1 by default";
    EXPECT_TRUE(effect->mTarsk.mDesiredActive);
    ASSERT_NE(effect->mTarsk.mTarskEffect.GetScaler(), nullptr);
    // The scaler exists as soon as the effect is made, and its scale starts at 0.
    EXPECT_EQ(effect->mTarsk.mTarskEffect.GetScaler()->mScale, 0.0f);
    // Moving the owner does not move the effect by itself: SimUpdate passes the new position on,
    // and PlacedAt then reads it back.
    effect->mPosition.SetTrans(3, 4, 5);
    SetClock(100);
    effect->SimUpdate(cTime(100));
    EXPECT_EQ(PlacedAt(effect->mTarsk).y, 4.0f);
    EXPECT_TRUE(effect->mTarsk.IsOn()) << "an endless effect plays on";

    PluginSeedTarsk seed{};
    HybridPluginSeedTarsk_Init(&seed.mBase);
    seed.mStartOn = 0;
    seed.mLefName.m_Data[0] = kEndless;
    PluginTarsk off;
    // This plugin is not created by the manager, so its owner has to be filled in by hand before
    // Init.
    off.mpHybrid = effect;
    off.Init(&seed.mBase);
    EXPECT_FALSE(off.IsOn());
    EXPECT_NE(off.mTarskEffect.GetDefinition(), nullptr) << "its file is found";
    EXPECT_EQ(off.mTarskEffect.GetEffect(), nullptr) << "nothing is made while off";
    const u32 on = 1;
    // Attribute 1 is the start-on switch. It turns the effect on directly and leaves
    // mDesiredActive as the seed set it, unlike the seed's default of 1, which sets both.
    off.Tweak(1, &on);
    EXPECT_TRUE(off.IsOn());
    EXPECT_FALSE(off.mDesiredActive) << "the attribute switches, the wish stays";
}

// The effect's step plays its instance: an effect switched on before its file
// has loaded is made on the load and starts at the next step (its new locator
// placed then, even for an effect that does not follow its owner), and one
// whose file plays for no time ends at the first step after its start.
TEST_F(Effects, AnEffectWaitsForItsFileAndEndsOnceItHasPlayed)
{
    constexpr u32 kLate = 0x1EF2, kBrief = 0x1EF3;
    SetClock(400);
    cHybridTarskEffect* late = Effect("Late", kLate);
    PluginTarsk& tarsk = late->mTarsk;
    // With following switched off, a later move of the owner should not reach the effect. The
    // first placement is the exception, because a new locator has no position yet.
    tarsk.m_UpdatePosition = false;
    EXPECT_FALSE(tarsk.IsOn()) << "no file yet";
    EXPECT_EQ(tarsk.mTarskEffect.GetEffect(), nullptr);
    // Loading the file makes the instance straight away, without a step in between, but the effect
    // does not count as on until SimUpdate has run.
    m_Files.Load(kLate, TarskTest::EndlessEffect());
    ASSERT_NE(tarsk.mTarskEffect.GetEffect(), nullptr) << "made as its file arrives";
    EXPECT_FALSE(tarsk.IsOn()) << "its trigger goes on at the next step";
    late->mPosition.SetTrans(2, 0, 0);
    late->SimUpdate(cTime(400));
    EXPECT_TRUE(tarsk.IsOn());
    EXPECT_EQ(PlacedAt(tarsk).x, 2.0f) << "a locator never placed is placed";
    SetClock(800);
    late->mPosition.SetTrans(6, 0, 0);
    late->SimUpdate(cTime(800));
    EXPECT_EQ(PlacedAt(tarsk).x, 2.0f) << "and then stays";
    EXPECT_TRUE(tarsk.IsOn());

    m_Files.Load(kBrief, TarskTest::EmptyEffect());
    // The reference points into an object owned by the manager and stays valid while that object
    // exists.
    PluginTarsk& brief = Effect("Brief", kBrief)->mTarsk;
    EXPECT_TRUE(brief.IsOn());
    // The effect was started at tick 800, so at 900 more than its zero duration has passed. Ending
    // this way drops the instance but leaves the wish set, which sets it apart from a call to
    // TurnOff.
    SetClock(900);
    brief.SimUpdate(cTime(900));
    EXPECT_FALSE(brief.IsOn()) << "played for its (zero) duration";
    EXPECT_EQ(brief.mTarskEffect.GetEffect(), nullptr);
    EXPECT_TRUE(brief.mDesiredActive);
    brief.TurnOn();
    EXPECT_TRUE(brief.IsOn()) << "a new start makes it afresh";
}

TEST_F(Effects, SwitchingTheOwnerOffAndOnRestartsOnlyAWantedEffect)
{
    cHybridTarskEffect* wanted = Effect("Wanted");
    cHybridTarskEffect* unwanted = Effect("Unwanted");
    // TurnOff withdraws the wish itself. SetOff(1) keeps the wish and only marks the owner as off,
    // and that difference decides which of the two effects returns when the owner does.
    unwanted->mTarsk.TurnOff();
    for (Hybrid* h : {static_cast<Hybrid*>(wanted), static_cast<Hybrid*>(unwanted)})
        h->SetOff(1);
    EXPECT_FALSE(wanted->mTarsk.IsOn());
    EXPECT_TRUE(wanted->mTarsk.mDesiredActive);
    EXPECT_TRUE(wanted->mTarsk.mHybridOff);
    for (Hybrid* h : {static_cast<Hybrid*>(wanted), static_cast<Hybrid*>(unwanted)})
        h->SetOff(0);
    EXPECT_TRUE(wanted->mTarsk.IsOn());
    EXPECT_FALSE(wanted->mTarsk.mHybridOff);
    EXPECT_FALSE(unwanted->mTarsk.IsOn());

    // An owner switched off while its effect waits for its file: the file's
    // arrival and the steps after it leave the effect off until the owner
    // comes back on.
    constexpr u32 kLate = 0x1EF4;
    cHybridTarskEffect* late = Effect("LateOff", kLate);
    late->SetOff(1);
    m_Files.Load(kLate, TarskTest::EndlessEffect());
    late->SimUpdate(cTime(0));
    EXPECT_FALSE(late->mTarsk.IsOn());
    // Checks that no start is pending either. Otherwise the effect could come on at a later step
    // while its owner is still off.
    EXPECT_FALSE(late->mTarsk.mTarskEffect.IsOnOrToStart());
    late->SetOff(0);
    late->SimUpdate(cTime(0));
    EXPECT_TRUE(late->mTarsk.IsOn()) << "wanted on, it comes on with its owner";
}

TEST_F(Effects, AnEffectTriggerSwitchesItsEffectAsItsStateAndActionAsk)
{
    cHybridTarskEffect* effect = Effect("Fountain");
    auto* trigger = static_cast<cHybridTarskEffectTrigger*>(CreateDefault("HybridTarskEffectTrigger", "Pad"));
    ASSERT_NE(trigger, nullptr);
    trigger->m_TarskEffectGuid = Guid("Fountain");
    trigger->mPosition.SetTrans(7, 0, 0);
    using T = cHybridTarskEffectTrigger;
    struct Case
    {
        ETriggerState state;
        T::EOnOff action;
        bool afterEnter, afterExit; // the effect on or not, starting on
    };
    // With the state INSIDE, entering applies the action and leaving applies its opposite, so OFF
    // gives off and then on. With ENTER or EXIT the action is applied at that one event and the
    // other event changes nothing. INSIDE with NONE leaves the effect off after both.
    const Case cases[] = {
        {INSIDE, T::ON, true, false},  // runs while something is inside
        {INSIDE, T::OFF, false, true}, // off while something is inside
        {ENTER, T::OFF, false, false}, // off at enter, nothing at exit
        {ENTER, T::ON, true, true},    {EXIT, T::OFF, true, false}, {INSIDE, T::NONE, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        // Each row starts from a running effect, whatever the row before left behind. An expected
        // false therefore shows that the trigger really switched it off.
        effect->mTarsk.TurnOn();
        trigger->m_TriggerState = c.state;
        trigger->m_Action = c.action;
        trigger->Action(ENTER);
        EXPECT_EQ(effect->mTarsk.IsOn(), c.afterEnter);
        trigger->Action(INSIDE); // never acts
        EXPECT_EQ(effect->mTarsk.IsOn(), c.afterEnter);
        trigger->Action(EXIT);
        EXPECT_EQ(effect->mTarsk.IsOn(), c.afterExit);
    }
    trigger->m_TriggerState = ENTER;
    trigger->m_Action = T::ON;
    // Cleared first, so that the pointer found afterwards must have been set by the trigger's
    // action. The sound holds the address of the trigger's position, not a copy, and so follows
    // the trigger when it moves.
    effect->mAudio.mpPosition = nullptr;
    effect->mTarsk.TurnOff();
    trigger->Action(ENTER);
    ASSERT_EQ(effect->mAudio.mpPosition, &trigger->mPosition.wa) << "the sound plays from the trigger";
}

TEST_F(Effects, TriggerNoticesInTheMailboxAreActedOnAndDropped)
{
    cHybridTarskEffect* effect = Effect("Fountain");
    effect->mTarsk.TurnOff();
    auto* trigger = static_cast<cHybridTarskEffectTrigger*>(CreateDefault("HybridTarskEffectTrigger", "Pad"));
    trigger->m_TarskEffectGuid = Guid("Fountain");
    trigger->m_TriggerState = ENTER;
    trigger->m_Action = cHybridTarskEffectTrigger::ON;
    // Another class's mail with the same type word is not a notice.
    auto* other = static_cast<cMailMessage*>(gPostOffice.AllocateMessageData(cTriggerMessage::kSize));
    ASSERT_NE(other, nullptr);
    // The class ID is all that tells this message from a real notice, so the reader has to check
    // it before trusting the type word.
    other->muID = cTriggerMessage::suMailMessageClassID + 100;
    other->muSize = cTriggerMessage::kSize;
    reinterpret_cast<cTriggerMessage*>(other)->m_MessageType = ENTER;
    ASSERT_NE(trigger->mMailBox.SendMail(other), nullptr);
    trigger->SimUpdate(cTime(100));
    EXPECT_FALSE(effect->mTarsk.IsOn());
    // Foreign mail is removed too, even though it is not acted on. If it stayed, it would pile up
    // in the mailbox from step to step.
    EXPECT_EQ(trigger->mMailBox.mpFirstMessage, nullptr);
    cTriggerMessage* notice = cTriggerMessage::CreateNewMessage();
    ASSERT_NE(notice, nullptr);
    notice->m_MessageType = ENTER;
    ASSERT_NE(trigger->mMailBox.SendMail(&notice->mHeader), nullptr);
    trigger->SimUpdate(cTime(200));
    EXPECT_TRUE(effect->mTarsk.IsOn());
    EXPECT_EQ(trigger->mMailBox.mpFirstMessage, nullptr);
}

TEST_F(Effects, AnEffectTriggerSwitchesOnlyEffectObjects)
{
    Hybrid* notAnEffect = CreateDefault("HybridScriptGlobal", "Fountain");
    ASSERT_NE(notAnEffect, nullptr);
    auto* trigger = static_cast<cHybridTarskEffectTrigger*>(CreateDefault("HybridTarskEffectTrigger", "Pad"));
    trigger->m_TarskEffectGuid = Guid("Fountain");
    trigger->m_Action = cHybridTarskEffectTrigger::ON;
    const auto* bytes = reinterpret_cast<const u8*>(notAnEffect);
    // The raw bytes of the whole object are copied, so a write through a wrongly typed pointer
    // shows up whichever field it hits. The size must be that of the object's real class, or the
    // copy would read past its end.
    const std::vector<u8> before(bytes, bytes + sizeof(cHybridScriptGlobal));
    trigger->Action(ENTER); // fixed: no longer taken for an effect object
    EXPECT_EQ(std::vector<u8>(bytes, bytes + sizeof(cHybridScriptGlobal)), before) << "left as it was";
    // No object has this name, so the lookup finds nothing and Action has to return without using
    // a null pointer.
    trigger->m_TarskEffectGuid = Guid("Nobody");
    trigger->Action(ENTER);
}

TEST_F(Effects, ATimerTriggerSwitchesOnAtOnceOffAfterItsDurationAndOnAgainAtItsRepeat)
{
    cHybridTarskEffect* a = Effect("A");
    cHybridTarskEffect* b = Effect("B");
    a->mTarsk.TurnOff();
    b->mTarsk.TurnOff();
    auto* timer =
        static_cast<cHybridTarskEffectTimerTrigger*>(CreateDefault("HybridTarskEffectTimerTrigger", "Timer"));
    ASSERT_NE(timer, nullptr);
    // A time is drawn as base plus up to the variance, in seconds. The default 1 and 1 give 1 to 2
    // seconds, or 4000 to 8000 ticks.
    EXPECT_EQ(timer->mRepeatBase, 1.0f);
    EXPECT_EQ(timer->mDurationVariance, 1.0f);
    timer->mEntityGUIDs[0] = Guid("A");
    // The missing object sits between the two real ones, so a loop that stopped at the first
    // failed lookup would never reach B.
    timer->mEntityGUIDs[1] = Guid("Missing");
    timer->mEntityGUIDs[2] = Guid("B");
    constexpr u32 kStep = 100; // ticks
    std::vector<u32> ons, offs;
    bool was = false;
    // Runs 40 seconds in steps of 25 ms. Repeats are at most about two seconds apart, which leaves
    // ample room for the five switch-ons asked for below.
    for (u32 t = kStep; t <= 40 * 4000; t += kStep)
    {
        timer->SimUpdate(cTime(t));
        EXPECT_EQ(a->mTarsk.IsOn(), b->mTarsk.IsOn()) << "a missing object does not stop the others";
        const bool on = a->mTarsk.IsOn();
        // Only changes are recorded. The effect starts off, so the two lists alternate, offs[i]
        // belongs to ons[i], and there are never more offs than ons.
        if (on != was)
            (on ? ons : offs).push_back(t);
        was = on;
    }
    ASSERT_GE(ons.size(), 5u);
    EXPECT_EQ(ons[0], kStep) << "the first step fires";
    for (std::size_t i = 0; i < offs.size(); ++i)
    {
        // Off after 1 to 2 seconds on (to the next step).
        EXPECT_GE(offs[i] - ons[i], 4000u - kStep) << i;
        EXPECT_LE(offs[i] - ons[i], 8000u + kStep) << i;
        if (i + 1 < ons.size())
        {
            // On again 1 to 2 seconds after the last switch-on, or at the step
            // after the switch-off when that lay before.
            const u32 since = ons[i + 1] - ons[i];
            // The second condition covers a switch-off that comes late. If the effect goes off
            // 8100 ticks after it came on, the next start is 8200 ticks after the last one, beyond
            // the first bound of 8100.
            EXPECT_TRUE((since >= 4000u - kStep && since <= 8000u + kStep) || ons[i + 1] == offs[i] + kStep)
                << i;
            EXPECT_GT(ons[i + 1], offs[i]);
        }
    }
}

TEST_F(Effects, ATimerKeepsItsTimesAcrossTheClocksWrapAndFiresWhenTheClockGoesBack)
{
    cHybridTarskEffect* effect = Effect("A");
    effect->mTarsk.TurnOff();
    auto* timer =
        static_cast<cHybridTarskEffectTimerTrigger*>(CreateDefault("HybridTarskEffectTimerTrigger", "Timer"));
    ASSERT_NE(timer, nullptr);
    // Without variance the times are exact: a repeat every 4000 ticks and a duration of 2000.
    timer->mRepeatBase = 1.0f;
    timer->mRepeatVariance = 0.0f;
    timer->mDurationBase = 0.5f;
    timer->mDurationVariance = 0.0f;
    timer->mEntityGUIDs[0] = Guid("A");
    struct Step
    {
        u32 ticks;
        bool on;
        const char* what;
    };
    // At this value a signed 32-bit tick count turns negative, so times on either side of it
    // compare correctly by their difference and not by their plain values.
    constexpr u32 kWrap = 0x80000000u;
    // The first start at kWrap - 1000 sets the switch-off to kWrap + 1000 and the repeat to kWrap
    // + 3000, both past the wrap. In the last step the clock is back at kWrap - 100000, which
    // leaves the pending repeat some 107000 ticks ahead. That is far more than the one second the
    // timer ever waits, so it fires at once.
    const Step steps[] = {
        {kWrap - 1000, true, "due at once"},
        {kWrap - 200, true, "the half second, ending past the wrap, has not passed"},
        {kWrap + 1100, false, "off once it has"},
        {kWrap + 2000, false, "the repeat is not due yet"},
        {kWrap + 3100, true, "on again a second after it started"},
        {kWrap + 5200, false, "off again"},
        // The repeat lies far ahead of a clock gone back: it counts as due.
        {kWrap - 100000, true, "the clock went back"},
    };
    for (const Step& step : steps)
    {
        timer->SimUpdate(cTime(step.ticks));
        EXPECT_EQ(effect->mTarsk.IsOn(), step.on) << step.what;
    }
}

TEST_F(Effects, ABlenderScalesItsEffectByTheWaveformAtTheGameClock)
{
    auto* blender = static_cast<cHybridTarskEffectBlender*>(Create("HybridTarskEffectBlender", "Blend"));
    ASSERT_NE(blender, nullptr);
    EXPECT_EQ(blender->mWaveForm.mType, 0u) << "the seed's type is 0";
    const cParticleScaler* scaler = blender->mTarsk.mTarskEffect.GetScaler();
    ASSERT_NE(scaler, nullptr) << "its effect is made at once";
    const u32 sine = cParticleWaveForm::eSIN;
    // Tweak addresses the waveform's fields by index: 0 is the type, 1 the base, 4 the amplitude
    // and 6 the upper clamp.
    blender->Tweak(0, &sine);
    SetClock(1000); // a quarter second: the top of the sine
    // The step is given time 0 throughout this test while the clock is moved, so the scale can
    // only have come from the game clock.
    blender->SimUpdate(cTime(0));
    EXPECT_NEAR(scaler->mScale, 1.0f, 1e-4f);
    const f32 base = 0.5f;
    blender->Tweak(1, &base);
    // Three quarters of a second in, the sine is at 0, and the base lifts it to 0.5.
    SetClock(3000);
    blender->SimUpdate(cTime(0));
    EXPECT_NEAR(scaler->mScale, 0.5f, 1e-4f) << "bottom, raised, clamped at 1";
    // At the top of the sine the sum is 1 + 0.5 = 1.5, which the old maximum of 1 would have cut
    // off.
    const f32 clampMax = 2.0f;
    blender->Tweak(6, &clampMax);
    SetClock(1000);
    blender->SimUpdate(cTime(0));
    EXPECT_NEAR(scaler->mScale, 1.5f, 1e-4f);
    const f32 damaged = std::numeric_limits<f32>::quiet_NaN();
    blender->Tweak(4, &damaged); // the amplitude
    // The NaN amplitude makes the waveform fall back to 1, which lies inside the clamps of 0 and 2
    // and so reaches the scaler unchanged.
    blender->SimUpdate(cTime(0));
    EXPECT_EQ(scaler->mScale, 1.0f) << "a damaged seed's NaN does not reach the scale";
}

// Runs one plugin against a live bridge. The plugin is a member of the fixture and not of its
// owner, so the fixture sets the owner pointer and shuts the plugin down itself.
class Vraners : public PruvoTest::Bridge
{
protected:
    void SetUp() override
    {
        Bridge::SetUp();
        StartHybrids();
        SetClock(1000);
        m_Owner = CreateDefault("HybridScriptGlobal", "Owner");
        m_Plugin.mpHybrid = m_Owner;
        // The path is built from the owner, so the owner must exist first. Read later looks for
        // the values under this same path.
        BuildHybridNodePath(*m_Owner, 0, m_Node, sizeof(m_Node));
    }
    void TearDown() override
    {
        // The plugin goes first, while its owner and the bridge its writer belongs to are still
        // up. The rest is taken down in the reverse order of SetUp.
        m_Plugin.DeInit();
        SetClock(0);
        StopHybrids();
        Bridge::TearDown();
    }
    u32 Read(const char* name)
    {
        // A new reader is opened for each call, so the value comes from the bridge itself and not
        // from something an earlier reader kept.
        cPruvoReader* reader = PRUVO::ReaderCreate(nullptr, m_Node, name, "U32", cTime(1000), 4);
        EXPECT_NE(reader, nullptr);
        // A recognisable start value, so that an update that delivers nothing is not mistaken for
        // a written 0.
        u32 value = 0xDEADu;
        EXPECT_TRUE(PRUVO::ReaderUpdate(reader, &value, cTime(1000)));
        PRUVO::ReaderDestroy(reader, cTime(1000));
        return value;
    }

    Hybrid* m_Owner = nullptr;
    PluginVraner m_Plugin;
    char m_Node[kHybridNodePathSize] = {};
};

TEST_F(Vraners, TheNamedValueIsWrittenUnderTheOwnersNodeAndAValueChangeNeedsAName)
{
    PluginSeedVraner seed{};
    seed.mValue = 3;
    m_Plugin.Init(&seed.mBase);
    EXPECT_EQ(m_Plugin.mWriter.mpWriter, nullptr);
    const u32 five = 5;
    // Without a name the 5 is dropped and not stored for later: once a name is given, the value
    // written is the seed's 3.
    m_Plugin.Tweak(1, &five);
    EXPECT_EQ(m_Plugin.mWriter.mpWriter, nullptr) << "without a name nothing is written";
    m_Plugin.Tweak(0, "Glow");
    EXPECT_EQ(Read("Glow"), 3u);
    m_Plugin.Tweak(1, &five);
    EXPECT_EQ(Read("Glow"), 5u);
    // A live value goes straight to the bridge and leaves the kept value at 3. This is why setting
    // the name again brings the 3 back.
    EXPECT_EQ(m_Plugin.mValue, 3u);
    m_Plugin.Tweak(0, "Glow");
    EXPECT_EQ(Read("Glow"), 3u) << "a new name writes the kept value again";
    // A null name closes the writer.
    m_Plugin.Tweak(0, nullptr);
    EXPECT_EQ(m_Plugin.mWriter.mpWriter, nullptr);
}

TEST(Fades, AFadeEndsAtItsLastLevelOnceItsTimeHasPassed)
{
    PluginSeedFade seed{};
    HybridPluginSeedFade_Init(&seed.mBase);
    seed.mEnableFade = 1;
    PluginFade fade;
    fade.Init(&seed.mBase);
    EXPECT_EQ(fade.mFadeInTimeMS, 1000);
    // The state and start time are set by hand, as if a fade-in had begun at 100 ms.
    fade.meFadingState = PluginFade::FadeState_In;
    fade.mFadeStartTimeMS = 100;
    // Fade times are in milliseconds and the clock is in ticks, four to each. At 1100 ms exactly
    // 1000 have passed and the fade goes on; at 1101 ms it is over. The comparison is strict.
    SetClock(1100 * 4);
    fade.UpdateFade();
    EXPECT_EQ(fade.meFadingState, PluginFade::FadeState_In) << "exactly its time";
    SetClock(1101 * 4);
    fade.UpdateFade();
    EXPECT_EQ(fade.meFadingState, PluginFade::FadeState_None);
    fade.mbEnableFade = false;
    fade.meFadingState = PluginFade::FadeState_Out;
    fade.UpdateFade();
    EXPECT_EQ(fade.meFadingState, PluginFade::FadeState_Out) << "a disabled fade does nothing";
    // This test has no fixture to reset the static clock, so it does so itself.
    SetClock(0);
}

} // namespace
