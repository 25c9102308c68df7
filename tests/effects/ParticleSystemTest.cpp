/*
 * Drives the particle runtime on a hand-set clock and checks its results down to the emitter lists
 * and bucket bit masks. Most tests write descriptors into a byte image, load it as a definition,
 * create an instance, fire its trigger and step the time, so data passes from image to definition
 * to emitters to buckets of 32 particles. The state is read back through the runtime's singletons,
 * so one runtime has to be shut down before the next one starts. The last tests skip the loader
 * and work on a bucket manager, a single bucket or a single particle set up by hand.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string_view>
#include <vector>

#include "effects/ParticleSystem.h"
#include "effects/TarskFX.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/effects/ParticleImageWriter.h"

namespace
{

using namespace TarskTest;

constexpr u32 kSimulateAlways = cParticleDescriptor::DO_SIMULATE_ALWAYS;

// The runtime with one loaded particle file and its instances, on a clock of
// the test's own (milliseconds).
class Particles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 9600 particles in buckets of 32 slots make 300 buckets, and 2048 matrices in blocks of
        // 32 make 64 blocks. Several expectations below count on these sizes, so changing them
        // here breaks those tests.
        ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), nullptr, 512, 9600, 2048));
    }
    void TearDown() override { cTarskFX::DeInit(); }
    // A fresh runtime and image, for a table's next row.
    void Restart()
    {
        // The old runtime goes before SetUp starts another in the same singletons. The new image
        // keeps the last row's descriptors out of the next load; m_pDefinition is stale until Load
        // runs again.
        cTarskFX::DeInit();
        SetUp();
        m_Image = ParticleImage();
    }

    // A descriptor that plays unseen, endless unless told otherwise.
    u32 Descriptor(u32 flags = 0, u32 behaviours = 1, u32 parent = 0)
    {
        const u32 d = m_Image.Descriptor(behaviours, parent);
        // The flags word is written whole, so the simulate bit is merged with the caller's flags
        // here. A test that sets kFlags on the descriptor itself would lose it.
        m_Image.Set(d, Des::kFlags, kSimulateAlways | flags);
        m_Image.Set(d, Des::kInfinite, 1);
        return d;
    }
    void Load()
    {
        // The image is read here, so a test has to finish writing descriptors and behaviours
        // before it calls Load.
        const Bytes::ConsoleImage placed = m_Window.Place(m_Image.Data());
        m_pDefinition = cTarskFX::BinLoad(placed.bytes().data(), placed.size());
        ASSERT_NE(m_pDefinition, nullptr) << cTarskFX::GetLastLoadStatus();
    }
    cTarskEffectInstance* Create(u32 tag = 0)
    {
        // Each instance gets a locator, scaler and trigger of its own, so triggering or moving one
        // leaves the others as they were. Its tag names the timeline it plays on.
        cParticleTrigger* trigger = cTarskFX::TriggerRegister(nullptr);
        cTarskEffectInstance* instance =
            cTarskFX::EffectCreate(m_pDefinition, cTarskFX::LocatorRegister(nullptr),
                                   cTarskFX::ScalerRegister(nullptr), trigger, tag);
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_NE(instance, nullptr);
        return instance;
    }
    // The time given is when the switch happened, not when it is noticed: it may lie before the
    // Step that acts on it, such as off at 1550 seen by the step at 1600.
    static void Trigger(cTarskEffectInstance* instance, u32 on, u32 ms)
    {
        cTarskFX::TriggerUpdate(instance->mBindings.mpTrigger, on, cTime::FromMs(ms));
    }
    // The time is an absolute clock reading, not a length: Step(100) then Step(200) advances by
    // 100 ms. Update runs before Render at the same time and tag, and emitters on another tag stay
    // untouched.
    static void Step(u32 ms, u32 tag = 0)
    {
        cTarskFX::Update(cTime::FromMs(ms), tag);
        cTarskFX::Render(cTime::FromMs(ms), tag, 0, 63);
    }
    // The head of the used list, null when no emitter is in use; callers dereference it only while
    // at least one exists.
    static cParticleEmitter* First() { return cParticleEmitterManager::Singleton.mpUsed; }
    static u32 Used() { return cParticleEmitterManager::Singleton.mUsedCount; }
    static bool Generating(const cParticleEmitter* e)
    {
        return (e->mFlags & cParticleEmitter::FLAG_GENERATING) != 0;
    }

    ParticleImage m_Image;
    ConsoleWindow m_Window;
    cTarskEffectDefinition* m_pDefinition = nullptr;
};

TEST_F(Particles, ContinuousEmissionFollowsTheRateAndDropsABacklogOver256)
{
    struct Case
    {
        const char* what;
        f32 rate, life;
        u32 flags;
        std::vector<std::pair<u32, u32>> steps; // (ms, particles emitted so far)
        // When the next particle is due, in ms, after the last step of the row.
        s32 nextAfter;
    };
    // Rate 8 means one particle per 125 ms: 0, 125 ... 875 are eight, and the one due at exactly
    // 1000 waits for a later step. Rate 0 emits at 0 and 10000, leaving 20000 as the next time.
    // Rate 1000 owes 2000 particles after 2 s, but one step emits 256 and moves the next time up
    // to 2000, so the rest is never made good. Preforming fills a whole life at once: 8 x 2 s = 16
    // by the first step.
    const Case cases[] = {
        {"rate 8", 8.0f, 1.0f, 0, {{1000, 8}}, 1000},
        {"rate 0 is one in 10 s", 0.0f, 1.0f, 0, {{1000, 1}, {9000, 1}, {10100, 2}}, 20000},
        {"rate 1000 over 2 s", 1000.0f, 3.0f, 0, {{2000, 256}}, 2000},
        {"preformed life 2", 8.0f, 2.0f, cParticleDescriptor::DO_PREFORM, {{10, 16}}, 10},
    };
    for (const Case& c : cases)
    {
        Restart();
        const u32 d = Descriptor(c.flags);
        m_Image.Float(m_Image.BehaviourOf(d), Beh::kRate, c.rate);
        m_Image.Float(m_Image.BehaviourOf(d), Beh::kLifeBase, c.life);
        Load();
        cTarskEffectInstance* instance = Create();
        Trigger(instance, 1, 0);
        for (const auto& [ms, expected] : c.steps)
        {
            Step(ms);
            EXPECT_EQ(First()->mEmissionCount, expected) << c.what << " at " << ms;
        }
        EXPECT_EQ(First()->mNextEmissionTime, c.nextAfter) << c.what;
    }
}

TEST_F(Particles, ABurstEmitsItsCountOncePerPhaseAndAgainAfterTheTriggerReturns)
{
    const u32 d = Descriptor();
    const u32 b = m_Image.BehaviourOf(d);
    m_Image.Set(b, Beh::kFlags, cParticleBehaviour::DO_BURST);
    m_Image.Set(b, Beh::kClamp, 10);
    Load();
    cTarskEffectInstance* instance = Create();
    Trigger(instance, 1, 0);
    // The step at 100 emits the whole burst; the one at 200 adds nothing, as the phase has already
    // given its ten.
    Step(100);
    Step(200);
    EXPECT_EQ(First()->GetParticleCount(), 10u);
    Trigger(instance, 0, 300);
    Step(400);
    EXPECT_FALSE(Generating(First()));
    // Going off clears the emission count, and with it the record that the burst was given, so the
    // next trigger can emit ten more.
    EXPECT_EQ(First()->mEmissionCount, 0u);
    Trigger(instance, 1, 500);
    Step(600);
    Step(700);
    // The first ten, born by 100 ms, have not yet expired at 700, so both bursts are counted; 20
    // particles fit in the 32 slots of one bucket.
    EXPECT_EQ(First()->GetParticleCount(), 20u);
    EXPECT_EQ(First()->mpBucket->mpEmitterNext, nullptr) << "one bucket holds them";
}

// A damaged count cannot keep an update emitting: one update pass, over all
// emitters together, emits at most what the pool holds.
TEST_F(Particles, AHugeBurstCountEmitsNoMoreThanThePoolHolds)
{
    const u32 d = Descriptor();
    m_Image.Set(m_Image.BehaviourOf(d), Beh::kFlags, cParticleBehaviour::DO_BURST);
    m_Image.Set(m_Image.BehaviourOf(d), Beh::kClamp, 0x7FFFFFFF);
    Load();
    Trigger(Create(), 1, 0);
    // Without DO_CLONE the second instance has an emitter of its own. The test fixes only the sum
    // of the two, 300 buckets x 32 = 9600, not how they share it.
    Trigger(Create(), 1, 0);
    Step(100);
    ASSERT_EQ(Used(), 2u);
    const cParticleEmitter* second = First()->mpNext;
    EXPECT_EQ(First()->mEmissionCount + second->mEmissionCount, 9600u);
    EXPECT_EQ(First()->GetParticleCount() + second->GetParticleCount(), 9600u);
}

// Each point of a ribbon is released when the next one is emitted; the
// newest stays held.
TEST_F(Particles, ARibbonPointIsReleasedByTheNextOne)
{
    const u32 d = Descriptor();
    m_Image.Set(d, Des::kShape, cParticleDescriptor::RIBBON_QUAD);
    m_Image.Float(m_Image.BehaviourOf(d), Beh::kRate, 10.0f);
    Load();
    Trigger(Create(), 1, 0);
    // At 10 per second the points are due at 0, 100 and 200, so three exist at 250. Slots 0 and 1
    // are released by their successors, and bit 2 stays clear for the newest.
    Step(250);
    const cParticleBucket* bucket = First()->mpBucket;
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(bucket->GetRibbonParticleCount(), 3u);
    EXPECT_EQ(bucket->mReleaseBits, 0b011u);
}

// The render pass gives back the buckets whose particles have all expired.
TEST_F(Particles, BucketsOfExpiredParticlesGoBackToThePool)
{
    const u32 d = Descriptor();
    const u32 b = m_Image.BehaviourOf(d);
    m_Image.Set(b, Beh::kFlags, cParticleBehaviour::DO_BURST);
    // 40 particles fill one bucket of 32 and put 8 in a second, hence two buckets in use until the
    // 0.1 s life is over.
    m_Image.Set(b, Beh::kClamp, 40);
    m_Image.Float(b, Beh::kLifeBase, 0.1f);
    Load();
    Trigger(Create(), 1, 0);
    Step(50);
    EXPECT_EQ(cParticleBucketManager::Singleton.GetUsedCount(), 2u);
    Step(500);
    EXPECT_EQ(cParticleBucketManager::Singleton.GetUsedCount(), 0u);
    EXPECT_EQ(First()->mpBucket, nullptr);
    EXPECT_EQ(Used(), 1u) << "the endless emitter stays";
}

TEST_F(Particles, EmitterPhasesOfEndlessRepeatingAndFiniteDescriptors)
{
    struct Case
    {
        const char* what;
        u32 flags, infinite;
        f32 life, repeat;
        u32 offAt;                           // ms the trigger goes off (0: never)
        // Both ends are inclusive and seen only at the 100 ms steps.
        std::vector<std::pair<u32, u32>> on; // generating from, to (ms)
    };
    // In the repeating row the pause is counted from the step that began the phase, not from
    // multiples of 2 s. The first phase counts from 0, so the first step past 2000 is 2100; the
    // next one counts from 2100, so the first step past 4100 is 4200. The finite row has no repeat
    // flag and stays off after 1100.
    const Case cases[] = {
        {"endless", 0, 1, 1.0f, 1.0f, 1550, {{100, 1500}}},
        {"repeating",
         cParticleDescriptor::DO_REPEAT,
         0,
         0.5f,
         2.0f,
         0,
         {{100, 500}, {2100, 2600}, {4200, 4500}}},
        {"finite", 0, 0, 1.0f, 1.0f, 0, {{100, 1100}}},
    };
    for (const Case& c : cases)
    {
        Restart();
        const u32 d = Descriptor(c.flags);
        m_Image.Set(d, Des::kInfinite, c.infinite);
        m_Image.Float(d, Des::kLife, c.life);
        m_Image.Float(d, Des::kRepeat, c.repeat);
        Load();
        cTarskEffectInstance* instance = Create();
        Trigger(instance, 1, 0);
        for (u32 ms = 100; ms <= 4500; ms += 100)
        {
            // At the 1600 step this reports a switch-off at 1550, between two steps, so 1500 is
            // the last generating step.
            if (c.offAt != 0 && ms == c.offAt + 50)
                Trigger(instance, 0, c.offAt);
            Step(ms);
            bool expected = false;
            for (const auto& [from, to] : c.on)
                expected = expected || (ms >= from && ms <= to);
            EXPECT_EQ(Generating(First()), expected) << c.what << " at " << ms;
        }
    }
}

TEST_F(Particles, TheScalerPicksOrBlendsTheBehaviours)
{
    const u32 d = Descriptor(0, 3);
    // Lives of 1, 2 and 3 s make the chosen or blended behaviour recognisable by its life alone.
    for (u32 i = 0; i < 3; ++i)
        m_Image.Float(m_Image.BehaviourOf(d, i), Beh::kLifeBase, 1.0f + static_cast<f32>(i));
    Load();
    cTarskEffectInstance* instance = Create();
    Trigger(instance, 1, 0);
    // The table below holds pointers into this loaded descriptor, so it can only be built once an
    // emitter exists.
    const cParticleDescriptor* descriptor = First()->mpDescriptor;
    struct Case
    {
        f32 scale;
        const cParticleBehaviour* expected; // null: the work behaviour
        f32 life;
    };
    // A whole number in range selects that behaviour itself; a fraction blends its two neighbours
    // into mpBehaviourTemp, so 1.5 lies halfway between lives 2 and 3 and gives 2.5. Values
    // outside the range, above or below, and NaN fall back to behaviour 0 and not to the nearest
    // end: 5.0 gives life 1, not 3.
    const Case cases[] = {
        {1.5f, nullptr, 2.5f},
        {2.0f, descriptor->GetpBehaviour(2), 3.0f},
        {5.0f, descriptor->GetpBehaviour(0), 1.0f},
        {0.25f, nullptr, 1.25f},
        {-1.0f, descriptor->GetpBehaviour(0), 1.0f},
        {std::numeric_limits<f32>::quiet_NaN(), descriptor->GetpBehaviour(0), 1.0f},
    };
    u32 ms = 100;
    for (const Case& c : cases)
    {
        cTarskFX::ScalerUpdate(instance->mBindings.mpScaler, c.scale, cTime::FromMs(ms));
        // The step comes 100 ms after the scaler's own time stamp, so each row is evaluated with
        // the value just set.
        Step(ms += 100);
        const cParticleBehaviour* expected = c.expected != nullptr ? c.expected : descriptor->mpBehaviourTemp;
        EXPECT_EQ(descriptor->mpBehaviour, expected) << c.scale;
        EXPECT_FLOAT_EQ(descriptor->mpBehaviour->mLifeBase, c.life) << c.scale;
    }
}

TEST_F(Particles, ASharedEmitterPassesToTheRemainingInstanceUnlessDisabled)
{
    for (const u32 disabled : {0u, u32{cParticleDescriptor::DISABLED_FLAG}})
    {
        Restart();
        const u32 d = Descriptor(disabled);
        m_Image.Set(m_Image.BehaviourOf(d), Beh::kFlags, cParticleBehaviour::DO_CLONE);
        Load();
        cTarskEffectInstance* first = Create();
        cTarskEffectInstance* second = Create();
        EXPECT_EQ(Used(), 1u) << "one emitter for both";
        // A shared emitter follows the latest instance created, so destroying the first one does
        // not touch its binding.
        EXPECT_EQ(First()->mpBindings, &second->mBindings);
        cTarskFX::EffectDestroy(first);
        EXPECT_EQ(Used(), 1u) << "bound to the other one";
        // Creating a third instance moves the binding to it, so destroying it forces the choice:
        // hand the emitter back to the second instance, or drop it when the descriptor is
        // disabled.
        cTarskEffectInstance* third = Create();
        cTarskFX::EffectDestroy(third);
        EXPECT_EQ(Used(), disabled != 0 ? 0u : 1u) << disabled;
        if (disabled == 0)
        {
            EXPECT_EQ(First()->mpBindings, &second->mBindings) << "handed on";
        }
        cTarskFX::EffectDestroy(second);
        EXPECT_EQ(Used(), 0u);
    }
}

TEST_F(Particles, EachParticleOfAParentCarriesASubEmitterUntilItAndItsParticlesAreGone)
{
    const u32 parent = Descriptor();
    const u32 b = m_Image.BehaviourOf(parent);
    m_Image.Set(b, Beh::kFlags, cParticleBehaviour::DO_BURST);
    m_Image.Set(b, Beh::kClamp, 2);
    // A second descriptor that names the first as its parent: it gets an emitter for each parent
    // particle rather than one for the instance.
    Descriptor(0, 1, parent);
    Load();
    cTarskEffectInstance* instance = Create();
    Trigger(instance, 1, 0);
    Step(100);
    // One parent emitter plus one sub-emitter for each of the two burst particles. The
    // sub-emitters stand at the head of the used list with the parent behind them, and they share
    // the instance's bindings.
    ASSERT_EQ(Used(), 3u);
    const cParticleEmitter* sub = First();
    EXPECT_NE(sub->mFlags & cParticleEmitter::FLAG_SUB_EMITTER, 0u);
    EXPECT_NE(sub->mpNext->mFlags & cParticleEmitter::FLAG_SUB_EMITTER, 0u);
    EXPECT_EQ(sub->mpNext->mpNext->mFlags & cParticleEmitter::FLAG_SUB_EMITTER, 0u)
        << "made before the parent";
    EXPECT_EQ(sub->mpBindings, &instance->mBindings);
    for (u32 ms = 200; ms <= 600; ms += 100)
        Step(ms);
    EXPECT_GT(sub->GetParticleCount(), 0u);
    Trigger(instance, 0, 650);
    for (u32 ms = 700; ms <= 1100; ms += 100)
        Step(ms);
    EXPECT_EQ(Used(), 3u) << "the parent particles live 1 s";
    // By 1800 the parent particles and the last particles of the sub-emitters, which stopped with
    // the trigger, have outlived their 1 s. The parent emitter is endless and stays until its
    // instance is destroyed.
    for (u32 ms = 1200; ms <= 1800; ms += 100)
        Step(ms);
    EXPECT_EQ(Used(), 1u) << "their particles gone too";
    cTarskFX::EffectDestroy(instance);
    EXPECT_EQ(Used(), 0u);
}

TEST_F(Particles, EmittersGoWithTheirInstanceOrDefinitionAndPlayOnlyTheirTimeline)
{
    Descriptor();
    Descriptor();
    const u32 bare = m_Image.Descriptor();
    m_Image.Set(bare, TarskImage::ParticleDescriptor::kMaterial, 0); // no material: never plays
    Load();
    cTarskEffectInstance* instance = Create(0x12);
    // Two emitters for three descriptors: the one without a material gets none.
    EXPECT_EQ(Used(), 2u);
    Trigger(instance, 1, 0);
    Step(100);
    Step(500);
    EXPECT_EQ(First()->mEmissionCount, 0u) << "another timeline";
    Step(900, 0x12);
    EXPECT_GT(First()->mEmissionCount, 0u);
    // Unloading the definition takes its emitters and buckets even though the instance still
    // exists. The instance is destroyed afterwards, so destroying one has to work with no emitters
    // left.
    cTarskFX::BinUnLoad(m_pDefinition);
    EXPECT_EQ(Used(), 0u);
    EXPECT_EQ(cParticleBucketManager::Singleton.mpUsed, nullptr) << "their buckets back";
    cTarskFX::EffectDestroy(instance);
}

// A particle that keeps its birth placement is tested against the world where
// it was born, not where the emitter is now; a contact kills it.
TEST_F(Particles, ACollidingParticleIsTestedWhereItWasBornAndDiesOnContact)
{
    const u32 d = Descriptor(cParticleDescriptor::DYNAMIC_PLACEMENT_FLAG |
                             cParticleDescriptor::COLLIDE_WITH_WORLD_FLAG);
    m_Image.Set(m_Image.BehaviourOf(d), Beh::kFlags, cParticleBehaviour::DO_BURST);
    m_Image.Set(m_Image.BehaviourOf(d), Beh::kClamp, 1);
    Load();
    cTarskEffectInstance* instance = Create();
    auto place = [instance](f32 x, u32 ms)
    {
        cMatrix placement;
        placement.BuildTranslation(cVector(x, 0.0f, 0.0f));
        cTarskFX::LocatorUpdate(instance->mBindings.mpLocator, placement, cTime::FromMs(ms));
    };
    // One particle born at x = 5, one (a burst later) at x = 7.
    place(5.0f, 50);
    Trigger(instance, 1, 0);
    Step(100);
    // The trigger has to go off and on again to get a second burst, which places one particle at
    // each of the two positions in the same bucket.
    Trigger(instance, 0, 150);
    Step(200);
    place(7.0f, 250);
    Trigger(instance, 1, 300);
    Step(400);
    Step(500);
    place(-100.0f, 550);
    cTarskFX::Update(cTime::FromMs(600), 0);

    struct Contact
    {
        bool hit = false;
        std::vector<f32> from;
    } contact;
    // Installed after the last update, so the only tests it sees come from the GetFirst and
    // GetNext calls below. It records where each tested path starts.
    cTarskParticleEffectManager::Singleton.SetCollideCallback(
        [](void* user, const cVector& a, const cVector&, cVector&, cVector&)
        {
            auto* c = static_cast<Contact*>(user);
            c->from.push_back(a.x);
            return c->hit;
        },
        &contact);
    cParticleBucket* bucket = First()->mpBucket;
    ASSERT_NE(bucket, nullptr);
    ASSERT_NE(bucket->mpVectors, nullptr) << "a sprite keeps only its birth position";
    sParticle p;
    u32 alive = 0;
    // Both functions return 0 when no live particle is left. Each particle visited is tested once,
    // in slot order, giving 5 and then 7 and never the emitter's present -100.
    for (u32 more = bucket->GetFirst(&p, cTime::FromMs(700)); more != 0; more = bucket->GetNext(&p))
        ++alive;
    EXPECT_EQ(alive, 2u);
    EXPECT_EQ(contact.from, (std::vector<f32>{5.0f, 7.0f}));
    // With the callback now reporting a hit, GetFirst kills both particles on the way, finds none
    // to return and leaves the active bits empty.
    contact.hit = true;
    EXPECT_EQ(bucket->GetFirst(&p, cTime::FromMs(700)), 0u);
    EXPECT_EQ(bucket->mActiveBits, 0u);
    // The manager is a singleton and contact is a local, so the callback must be removed before
    // the test returns.
    cTarskParticleEffectManager::Singleton.SetCollideCallback(nullptr, nullptr);
}

// Buckets, with the runtime's 300 buckets and 64 matrix blocks.
class ParticleBuckets : public Particles
{
protected:
    cParticleBucketManager& Manager() { return cParticleBucketManager::Singleton; }
};

TEST_F(ParticleBuckets, The33rdParticleStartsASecondBucketAtSlot0)
{
    const u32 d = Descriptor();
    m_Image.Set(m_Image.BehaviourOf(d), Beh::kFlags, cParticleBehaviour::DO_BURST);
    m_Image.Set(m_Image.BehaviourOf(d), Beh::kClamp, 33);
    Load();
    Trigger(Create(), 1, 0);
    Step(100);
    // The emitter's bucket list starts with the newest: it holds particle 33 in slot 0, and the
    // full bucket follows it.
    const cParticleBucket* newest = First()->mpBucket;
    ASSERT_NE(newest->mpEmitterNext, nullptr);
    EXPECT_EQ(newest->mActiveBits, 1u);
    EXPECT_EQ(newest->mpEmitterNext->mActiveBits, ~0u);
    EXPECT_EQ(Manager().GetParticleCount(), 33u);
    EXPECT_EQ(Manager().GetUsedCount(), 2u);
}

TEST_F(ParticleBuckets, AFullPoolGivesUpItsOldestBucketButNoneYoungerThan4Ticks)
{
    const cTime now = cTime::FromMs(1000);
    std::vector<cParticleBucket*> all;
    // Marking each bucket as occupied and just born is what ends this loop; an empty or older
    // bucket would be handed out again instead of null.
    while (cParticleBucket* b = Manager().BucketAlloc(0, now))
    {
        b->mActiveBits = 1;
        b->mLatestBirthTime = now;
        all.push_back(b);
    }
    EXPECT_EQ(all.size(), 300u);
    EXPECT_EQ(Manager().BucketAlloc(0, cTime(now.m_Ticks + 3)), nullptr) << "all born within 4 ticks";
    // At now + 4 the others are old enough too, so this one is picked for its age and not because
    // it is the only choice.
    all[7]->mLatestBirthTime = cTime::FromMs(500);
    EXPECT_EQ(Manager().BucketAlloc(0, cTime(now.m_Ticks + 4)), all[7]) << "the oldest newest particle";
    EXPECT_EQ(all[7]->mActiveBits, 1u) << "its owner sets it up afresh";
    // Asked at now itself, when the young buckets are still protected. Bucket 7 could be taken for
    // its age, yet the empty one wins.
    all[9]->mActiveBits = 0;
    EXPECT_EQ(Manager().BucketAlloc(0, now), all[9]) << "an empty one first";
}

TEST_F(ParticleBuckets, VectorBlocksFromTheTopHoldBackTheTopMatrixBlock)
{
    // Distance in bytes from the start of the area that matrix and vector blocks share. A matrix
    // block is 32 x 64 = 2048 bytes and a vector block 32 x 16 = 512, so the 64 matrix blocks hold
    // vector blocks 0 to 255.
    auto offset = [this](const void* p)
    { return static_cast<const u8*>(p) - reinterpret_cast<const u8*>(Manager().mpMatrices); };
    cVector* top = Manager().VectorBucketAlloc();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(offset(top), 255 * 512);
    std::vector<cMatrix*> blocks;
    // Matrix blocks are handed out from the bottom up. Block 63 is withheld, as one of its four
    // quarters is in use for vectors, so 63 of 64 are given.
    while (cMatrix* m = Manager().MatrixBucketAlloc())
        blocks.push_back(m);
    EXPECT_EQ(blocks.size(), 63u);
    EXPECT_EQ(blocks.front(), Manager().mpMatrices) << "from the bottom";
    cVector* next = Manager().VectorBucketAlloc();
    EXPECT_EQ(offset(next), 254 * 512) << "the rest of the top matrix block";
    Manager().VectorBucketFree(top);
    EXPECT_EQ(Manager().MatrixBucketAlloc(), nullptr) << "until all four are free";
    Manager().VectorBucketFree(next);
    // Both vector blocks are back, so block 63 can be given: it starts 32 matrices after block 62,
    // the last one handed out before.
    EXPECT_EQ(Manager().MatrixBucketAlloc(), blocks.back() + 32);
    Manager().MatrixBucketFree(blocks[5]);
    EXPECT_EQ(Manager().MatrixBucketAlloc(), blocks[5]);
    Manager().MatrixBucketFree(blocks[5] + 1); // not a block's start: ignored
    EXPECT_EQ(Manager().MatrixBucketAlloc(), nullptr);
}

// A start that runs out of memory part-way gives back each area it got,
// once, whichever area was refused.
TEST(ParticleBucketManager, AStartThatRunsOutOfMemoryFreesEachAreaOnce)
{
    // Passes requests on to the global heap, except for the one area name it refuses, and counts
    // the frees of each block. It lives on the stack, so AddRef and Release do no counting.
    class RefusingHeap final : public Jx::Allocator::ITaggedAllocator
    {
    public:
        explicit RefusingHeap(const char* refused) : m_Refused(refused) {}
        void* Alloc(u32 size, const char* name, u32 flags) override
        {
            return Alloc(size, name, flags, 16, 0);
        }
        void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 offset) override
        {
            if (std::string_view(name) == m_Refused)
                return nullptr;
            void* p = Heap().Alloc(size, name, flags, align, offset);
            // An entry at 0 marks a block handed out and not yet freed. Free adds an entry for a
            // pointer it does not know, so a stray free, null included, shows up as a larger map.
            m_Frees[p] = 0;
            return p;
        }
        void* Alloc(u32, const Jx::TagValuePair&) override { return nullptr; }
        void Free(void* block, u32 size) override
        {
            // A second free is counted, never passed on.
            if (++m_Frees[block] == 1)
                Heap().Free(block, size);
        }
        int AddRef() override { return 1; }
        int Release() override { return 1; }
        static KESTRA::GlobalAllocator& Heap() { return KESTRA::GlobalAllocator::GetSingleton(); }
        std::string_view m_Refused;
        std::map<void*, u32> m_Frees;
    };
    for (const char* refused :
         {"Tarsk::Buckets::", "Tarsk::Particles::", "Tarsk::Matrices::", "Tarsk::VectorBucketActiveBits::"})
    {
        RefusingHeap heap(refused);
        cParticleBucketManager manager;
        EXPECT_FALSE(manager.AppInit(&heap, 30, 8)) << refused;
        // Called after the failed start on purpose: whichever of the two calls frees an area, the
        // count has to end at one.
        manager.AppDeInit();
        // Three of the four areas, whichever was refused, so a refusal does not keep the manager
        // from asking for the others.
        EXPECT_EQ(heap.m_Frees.size(), 3u) << refused;
        for (const auto& [block, frees] : heap.m_Frees)
            EXPECT_EQ(frees, 1u) << refused;
    }
}

// One bucket owned by a host emitter of a host descriptor.
class OneBucket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Descriptor.mpBehaviours = m_Descriptor.mpBehaviour = &m_Behaviour;
        m_Emitter.Init();
        m_Emitter.mpDescriptor = &m_Descriptor;
        m_Bucket.mpParticles = m_Nuclei;
        m_Bucket.Init();
        m_Bucket.mpEmitter = &m_Emitter;
        m_Frame.BuildIdentity();
    }
    // Returns the slot number plus one, so 0 can mean that the bucket took nothing.
    u32 Insert(u32 ms)
    {
        return m_Bucket.ParticleInsert(m_Frame, cTime::FromMs(ms), cVector(0.0f, 0.0f, 0.0f));
    }

    cParticleBehaviour m_Behaviour;
    cParticleDescriptor m_Descriptor;
    cParticleEmitter m_Emitter;
    sParticleNucleus m_Nuclei[cParticleBucket::kSlots];
    cParticleBucket m_Bucket;
    cMatrix m_Frame;
};

TEST_F(OneBucket, ARibbonBucketUsesEachSlotOnceAndThenIsBlocked)
{
    m_Descriptor.mShape = cParticleDescriptor::RIBBON_QUAD;
    m_Descriptor.Build();
    for (u32 i = 0; i < 32; ++i)
        EXPECT_EQ(Insert(i), i + 1);
    // Clears bits 0 to 15 as if those particles had expired. The slots are free but a ribbon does
    // not reuse them, so the insert fails, the bucket becomes blocked and its count still includes
    // all 32 points.
    m_Bucket.mActiveBits = 0xFFFF0000u; // the first sixteen died
    EXPECT_EQ(Insert(40), 0u);
    EXPECT_EQ(m_Bucket.mBlocked, 1);
    EXPECT_EQ(m_Bucket.GetRibbonParticleCount(), 32u);
}

TEST_F(OneBucket, ParticleSeedsAndTheIterationThatDropsTheDead)
{
    EXPECT_EQ(Insert(0), 1u);
    EXPECT_EQ(Insert(900), 2u);
    // The seed of slot 0 is the bucket's seed stepped once plus the birth time in ticks. It is
    // derived again on each request, so no seed is stored per particle.
    cParticleRandomSeed expected = m_Bucket.mRandomSeed;
    expected.Step();
    expected.mSeed += cTime::FromMs(0).m_Ticks;
    cParticleRandomSeed seed;
    m_Bucket.GetRandomSeed(0, seed);
    EXPECT_EQ(seed.mSeed, expected.mSeed);

    sParticle p;
    // The counter is static and runs on across tests, so only its increase is checked.
    const u32 retired = cParticleBucket::retiredCount;
    // At 1500 the first particle is 1.5 s old, past its 1 s life, and the second is 0.6 s old. The
    // walk retires the first, skips it and leaves only bit 1 set.
    EXPECT_EQ(m_Bucket.GetFirst(&p, cTime::FromMs(1500)), 1u) << "the second lives";
    EXPECT_FLOAT_EQ(p.mPos.y, 0.6f) << "0.6 s at the default upward velocity";
    EXPECT_EQ(m_Bucket.GetNext(&p), 0u);
    EXPECT_EQ(m_Bucket.mActiveBits, 2u) << "the first is removed by the iteration";
    EXPECT_EQ(cParticleBucket::retiredCount, retired + 1);
}

// One particle built by hand.
struct BuildCase
{
    const char* what;
    // 4000 ticks make one second.
    u32 ageTicks;
    u32 flags; // behaviour flags
    u32 shape;
    f32 life, scale;
    u32 alive;
    f32 posY, w;
    u32 alpha;
};

TEST(ParticleBuild, AgeLifeFadeAndMotionOfOneParticle)
{
    // Alpha fades evenly from 0x80 to 0 over the life, so half way gives 0x40, and a particle is
    // still alive at exactly its life. Reversed, an age of 0.5 s in a life of 2 s is played as 1.5
    // s: y = 1.5 and a quarter of the alpha, 0x20. Scaled, the travel of 0.5 doubles to 1.0 and
    // the force adds 0.5 x 0.5 = 0.25 unscaled. The unreleased ribbon point is built as if its age
    // were 0, so it keeps y = 0 and full alpha.
    const BuildCase cases[] = {
        {"alive at its life", 4000, 0, cParticleDescriptor::SPRITE, 1.0f, 1.0f, 1, 1.0f, 1.0f, 0x00},
        {"dead just after", 4001, 0, cParticleDescriptor::SPRITE, 1.0f, 1.0f, 0, 0.0f, 0.0f, 0},
        {"half its life", 2000, 0, cParticleDescriptor::SPRITE, 1.0f, 1.0f, 1, 0.5f, 1.0f, 0x40},
        {"reversed", 2000, cParticleBehaviour::DO_REVERSE, cParticleDescriptor::SPRITE, 2.0f, 1.0f, 1, 1.5f,
         1.0f, 0x20},
        {"scaled", 2000, 0, cParticleDescriptor::SPRITE, 1.0f, 2.0f, 1, 1.0f + 0.25f, 1.0f, 0x40},
        {"unreleased ribbon point", 2000, 0, cParticleDescriptor::RIBBON_TILT, 1.0f, 1.0f, 1, 0.0f,
         0.5f * 7.0f, 0x80},
    };
    for (const BuildCase& c : cases)
    {
        cParticleBehaviour b;
        b.mFlags = c.flags;
        b.mLifeBase = c.life;
        b.mScale = c.scale;
        b.Build();
        cParticleDescriptor d;
        d.mShape = c.shape;
        d.mpBehaviours = d.mpBehaviour = &b;
        d.Build();
        cParticleEmitter e;
        e.Init();
        // A force, added after the scale: (0, 1, 0) x t^2.
        e.mForce = c.scale != 1.0f ? cVector(0.0f, 1.0f, 0.0f) : cVector(0.0f, 0.0f, 0.0f);
        // The age is this shared clock minus the birth time of 10000 ticks, so it has to be set
        // before each build. Starting at 10000 keeps the birth time away from zero.
        cParticleEmitter::msNow = cTime(10000u + c.ageTicks);
        cParticleRandomSeed seed;
        sParticle p{};
        EXPECT_EQ(cParticleEmitter::ParticleBuild(&e, &p, nullptr, seed, cTime(10000u), &d, 0), c.alive)
            << c.what;
        // A dead particle is reported by the return value alone; its position and colour are not
        // checked.
        if (c.alive == 0)
            continue;
        EXPECT_FLOAT_EQ(p.mPos.y, c.posY) << c.what;
        EXPECT_FLOAT_EQ(p.mPos.w, c.w) << c.what;
        EXPECT_EQ(p.mRGBA >> 24, c.alpha) << c.what;
        // 0x80 x 0xFF = 0x7F80, and dropping the low byte leaves 0x7F, one less than the untinted
        // value.
        EXPECT_EQ(p.mRGBA & 0xFFu, 0x7Fu) << c.what << ": 0x80 tinted by 0xFF";
    }
}

} // namespace
