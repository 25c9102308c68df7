/*
 * Runs the effects runtime from image to played instance. The first fixture starts the runtime for
 * each test, loads definitions straight from the console window with BinLoad, and makes instances
 * from a definition, a locator, a scaler and a trigger. Its tests cover the instance lists and
 * pool, triggers, locators, durations and force sums. The second fixture adds the asset manager,
 * so that a cTarskInstance learns by name hash when its file arrives or leaves, and checks when it
 * makes, starts and ends its effect. Times are passed in by hand, so no test depends on a real
 * clock.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "effects/TarskFX.h"
#include "effects/TarskForceManager.h"
#include "effects/TarskInstance.h"
#include "foundation/memory/GlobalAllocator.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/effects/TarskImageWriter.h"

namespace
{

using TarskTest::ConsoleWindow;
using TarskTest::ImageWriter;

class TarskFXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The 512 is the number of emitters. It also limits the instances to 512 and each source
        // registry to twice that, 1024, which the pool test counts on.
        ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), nullptr, 512, 9600, 2048));
    }
    void TearDown() override { cTarskFX::DeInit(); }

    // An empty definition loaded from the window.
    cTarskEffectDefinition* LoadEmpty()
    {
        // The image goes to the start of the window and replaces what was there, so an earlier
        // definition has to be unloaded before this is called again.
        ImageWriter w;
        const Bytes::ConsoleImage image = m_Window.Place(w.Data());
        return cTarskFX::BinLoad(image.bytes().data(), image.size());
    }
    // Registers a new locator, scaler and trigger for each instance, so every call uses up one
    // entry in each of the three registries.
    cTarskEffectInstance* Create(cTarskEffectDefinition* definition, u32 tag = 0)
    {
        return cTarskFX::EffectCreate(definition, cTarskFX::LocatorRegister(nullptr),
                                      cTarskFX::ScalerRegister(nullptr), cTarskFX::TriggerRegister(nullptr),
                                      tag);
    }

    ConsoleWindow m_Window;
};

TEST_F(TarskFXTest, AWronglyVersionedImageIsRefusedAndLeftAsItWas)
{
    for (u32 version : {0x0001000Fu, 0x00010011u, 0u})
    {
        ImageWriter w;
        w.Word(0, version);
        const Bytes::ConsoleImage image = m_Window.Place(w.Data());
        EXPECT_EQ(cTarskFX::BinLoad(image.bytes().data(), image.size()), nullptr) << version;
        // A direct load leaves the refused version word in place; loading through the asset
        // handler puts zero there instead, as the last test shows.
        EXPECT_EQ(ConsoleWindow::WordAt(0), version);
    }
    EXPECT_EQ(cTarskFX::BinLoad(nullptr, 0), nullptr);
}

TEST_F(TarskFXTest, ADefinitionWithoutElementsPlaysInstancesAndLastsNoTime)
{
    cTarskEffectDefinition* definition = LoadEmpty();
    ASSERT_NE(definition, nullptr);
    // Definitions are looked up by the address of their image in the window.
    EXPECT_EQ(cTarskFX::FindDefinition(definition->GetAddress()), definition);
    EXPECT_EQ(definition->GetParticles(), 0u);
    EXPECT_EQ(cTarskFX::DefinitionGetEmitterDuration(definition), 0.0f);
    EXPECT_EQ(cTarskFX::DefinitionGetElementDuration(definition), 0.0f);

    cTarskEffectInstance* first = Create(definition, 0x11);
    cTarskEffectInstance* second = Create(definition);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->mBindings.mFilterTag, 0x11u);
    EXPECT_EQ(first->mBindings.mParticleTint.m_RGBA, 0xFFFFFFFFu);
    EXPECT_NE(first->mBindings.mSeed.mSeed, second->mBindings.mSeed.mSeed) << "each draws its seed";
    // The definition heads a linked list of the bindings of its instances, and a new instance goes
    // in at the front.
    EXPECT_EQ(definition->GetBindings(), &second->mBindings) << "newest first";
    EXPECT_EQ(definition->GetBindings()->mpNext, &first->mBindings);

    // The newest is destroyed first, so the head of the list itself has to move on to the older
    // instance.
    cTarskFX::EffectDestroy(second);
    EXPECT_EQ(definition->GetBindings(), &first->mBindings);
    EXPECT_EQ(cTarskFX::GetEffectCount(), 1u);
    cTarskFX::EffectDestroy(first);
    // Destroying null is ignored; the count below stays at zero.
    cTarskFX::EffectDestroy(nullptr);
    EXPECT_EQ(cTarskFX::GetEffectCount(), 0u);
    cTarskFX::BinUnLoad(definition);
    // The image lay at the start of the window, so this is the address the definition was found
    // under before.
    EXPECT_EQ(cTarskFX::FindDefinition(ConsoleWindow::Address(0)), nullptr);
}

// An owner that outlives the file of its effect: the instance keeps no link to
// the freed definition, so destroying it later touches only live records.
TEST_F(TarskFXTest, InstancesOfAnUnloadedDefinitionPlayNothingAndCanStillBeDestroyed)
{
    cTarskEffectDefinition* definition = LoadEmpty();
    ASSERT_NE(definition, nullptr);
    cTarskEffectInstance* instance = Create(definition);
    ASSERT_NE(instance, nullptr);
    // Unloaded on purpose while an instance is still alive; the instance has to be cut loose from
    // the definition here.
    cTarskFX::BinUnLoad(definition);
    EXPECT_EQ(instance->mpDefinition, nullptr);

    // A definition loaded since may sit where the old record was.
    cTarskEffectDefinition* reloaded = LoadEmpty();
    ASSERT_NE(reloaded, nullptr);
    cTarskEffectInstance* other = Create(reloaded);
    // This instance has no definition any more. Taking it out must not disturb the list of the new
    // definition, which still has to start with the other instance.
    cTarskFX::EffectDestroy(instance);
    EXPECT_EQ(cTarskFX::GetEffectCount(), 1u);
    EXPECT_EQ(reloaded->GetBindings(), &other->mBindings);
    cTarskFX::EffectDestroy(other);
    EXPECT_EQ(cTarskFX::GetEffectCount(), 0u);
    EXPECT_EQ(reloaded->GetBindings(), nullptr);
    cTarskFX::BinUnLoad(reloaded);
}

TEST_F(TarskFXTest, ThePoolHoldsAsManyInstancesAsEmittersAndMissingSourcesAreRefused)
{
    cTarskEffectDefinition* definition = LoadEmpty();
    std::vector<cTarskEffectInstance*> live;
    for (int i = 0; i < 512; ++i)
        live.push_back(Create(definition));
    EXPECT_EQ(std::count(live.begin(), live.end(), nullptr), 0);
    // The registries have room for 1024, so these three succeed after 512 instances. The refusal
    // below can then only come from the full instance pool, and the same three serve again once a
    // place is free.
    cParticleLocator* locator = cTarskFX::LocatorRegister(nullptr);
    cParticleScaler* scaler = cTarskFX::ScalerRegister(nullptr);
    cParticleTrigger* trigger = cTarskFX::TriggerRegister(nullptr);
    EXPECT_EQ(cTarskFX::EffectCreate(definition, locator, scaler, trigger, 0), nullptr) << "the 513th";
    cTarskFX::EffectDestroy(live.back());
    EXPECT_NE(cTarskFX::EffectCreate(definition, locator, scaler, trigger, 0), nullptr);

    const u32 count = cTarskFX::GetEffectCount();
    // Frees a place first, so the refusals that follow are due to the missing argument and not to
    // a full pool. The count then has to be exactly one lower, as a refused creation takes
    // nothing.
    cTarskFX::EffectDestroy(live.front());
    EXPECT_EQ(cTarskFX::EffectCreate(nullptr, locator, scaler, trigger, 0), nullptr);
    EXPECT_EQ(cTarskFX::EffectCreate(definition, nullptr, scaler, trigger, 0), nullptr);
    EXPECT_EQ(cTarskFX::EffectCreate(definition, locator, nullptr, trigger, 0), nullptr);
    EXPECT_EQ(cTarskFX::EffectCreate(definition, locator, scaler, nullptr, 0), nullptr);
    EXPECT_EQ(cTarskFX::GetEffectCount(), count - 1);

    // The source registries hold twice the emitters; the live instances took
    // 512 of each.
    u32 more = 0;
    while (cTarskFX::TriggerRegister(nullptr) != nullptr)
        ++more;
    // Two instances were destroyed above, yet 512 + 1 triggers are still taken, which leaves 511.
    // Destroying an instance does not give its sources back to the registries.
    EXPECT_EQ(more, 1024u - 513u);
}

TEST_F(TarskFXTest, ATriggerKeepsTheStartOfItsOnPeriodAndTheFirstStop)
{
    cParticleTrigger* trigger = cTarskFX::TriggerRegister(nullptr);
    cTarskFX::TriggerUpdate(trigger, 1, cTime::FromMs(1000));
    cTarskFX::TriggerUpdate(trigger, 1, cTime::FromMs(2000));
    // One millisecond is four ticks. The second update, at 2000 ms, moves the current time to 8000
    // but leaves the start at 4000, the first moment it was on.
    EXPECT_EQ(trigger->mTimeStart.m_Ticks, 4000);
    EXPECT_EQ(trigger->mTime.m_Ticks, 8000);
    cTarskFX::TriggerUpdate(trigger, 1, cTime::FromMs(500));
    EXPECT_EQ(trigger->mTimeStart.m_Ticks, 2000) << "an earlier time starts the period again";
    cTarskFX::TriggerUpdate(trigger, 0, cTime::FromMs(3000));
    cTarskFX::TriggerUpdate(trigger, 0, cTime::FromMs(4000));
    // The stop stays at 3000 ms, or 12000 ticks; being told again at 4000 ms that it is off does
    // not move it.
    EXPECT_EQ(trigger->mTimeStop.m_Ticks, 12000);
    EXPECT_EQ(trigger->mFlag, 0u);
    // An update without a trigger is ignored.
    cTarskFX::TriggerUpdate(nullptr, 1, cTime::FromMs(1000));
}

TEST_F(TarskFXTest, ALocatorInterpolatesBetweenItsTwoLatestPlacements)
{
    cParticleLocator* locator = cTarskFX::LocatorRegister(nullptr);
    cMatrix at;
    at.BuildIdentity();
    at.wa = cVector(2, 0, 0, 1);
    cTarskFX::LocatorUpdate(locator, at, cTime::FromMs(1000));
    // There is no earlier placement to measure from, so the velocity is zero and not the jump from
    // the origin.
    EXPECT_EQ(locator->mVel.x, 0.0f) << "the first placement starts afresh";
    at.wa = cVector(4, 0, 0, 1);
    cTarskFX::LocatorUpdate(locator, at, cTime::FromMs(2000));
    // From 2 to 4 within one second gives 2 units per second.
    EXPECT_FLOAT_EQ(locator->mVel.x, 2.0f);

    cTarskFX::Update(cTime::FromMs(1500), 0);
    // Half a second after the placement at 2: 2 + 0.5 * 2 = 3.
    EXPECT_FLOAT_EQ(locator->GetMat().wa.x, 3.0f) << "halfway";
    // The position row keeps w at 1 and the axis row at 0, so the interpolated matrix still moves
    // points and leaves directions alone.
    EXPECT_EQ(locator->GetMat().wa.w, 1.0f);
    EXPECT_EQ(locator->GetMat().xa.w, 0.0f);
    cTarskFX::Update(cTime::FromMs(9000), 0);
    // Carried on at the same velocity it would be at 2 + 8 * 2 = 18; the locator does not run past
    // its latest placement.
    EXPECT_FLOAT_EQ(locator->GetMat().wa.x, 4.0f) << "held at the newest";
    // Only the position is held: the locator's time still follows the clock.
    EXPECT_EQ(locator->GetTime().m_Ticks, cTime::FromMs(9000).m_Ticks);
    EXPECT_EQ(cTarskFX::ScalerRegister(nullptr)->mScale, 0.0f);
}

// A particle element: a descriptor (pause 0.5 s, emitter life 1 s, particles
// of 0.5 s) whose child emits for 1 s particles of 1 s; with endless, a
// second, endless descriptor. A post-process descriptor of 0.25 s in, 1 s on,
// 0.5 s out.
std::vector<u8> TimedImage(bool endless)
{
    using namespace TarskImage;
    ImageWriter w;
    // The writer stores whole words, so a float goes in as its bit pattern.
    auto f = [&](u32 at, f32 v) { w.Word(at, std::bit_cast<u32>(v)); };
    const u32 element = w.Add(ParticleEffect::kSize);
    const u32 parent = w.Add(ParticleDescriptor::kSize);
    const u32 child = w.Add(ParticleDescriptor::kSize);
    const u32 parentLife = w.Add(ParticleBehaviour::kSize);
    const u32 childLife = w.Add(ParticleBehaviour::kSize);
    w.Link(0, Header::kParticles, element);
    w.Link(element, ParticleEffect::kDescriptors, parent);
    w.Link(parent, ParticleDescriptor::kChild, child);
    w.Link(parent, ParticleDescriptor::kBehaviours, parentLife);
    w.Link(child, ParticleDescriptor::kBehaviours, childLife);
    f(parent + ParticleDescriptor::kPauseTime, 0.5f);
    f(parent + ParticleDescriptor::kEmitterLifeBase, 1.0f);
    f(parentLife + ParticleBehaviour::kLifeBase, 0.25f);
    // The longest life counts: base 0.25 plus variance 0.25 gives the 0.5 s of the parent's
    // particles.
    f(parentLife + ParticleBehaviour::kLifeVariance, 0.25f);
    f(child + ParticleDescriptor::kEmitterLifeBase, 1.0f);
    f(childLife + ParticleBehaviour::kLifeBase, 1.0f);
    if (endless)
    {
        const u32 forever = w.Add(ParticleDescriptor::kSize);
        // Hangs beside the parent, not below it, so its endless life is not part of the parent's
        // chain of durations.
        w.Link(parent, ParticleDescriptor::kNext, forever);
        w.Word(forever + ParticleDescriptor::kEmitterLifeInfinite, 1);
    }
    const u32 postPro = w.Add(PostProEffect::kSize);
    const u32 pass = w.Add(PostProDescriptor::kSize);
    w.Link(0, Header::kPostPro, postPro);
    w.Link(postPro, PostProEffect::kDescriptors, pass);
    f(pass + PostProDescriptor::kFadeInTime, 0.25f);
    f(pass + PostProDescriptor::kDuration, 1.0f);
    f(pass + PostProDescriptor::kFadeOutTime, 0.5f);
    return w.Data();
}

TEST_F(TarskFXTest, DurationsTakeTheLongestElementAndAnEndlessOneWins)
{
    const Bytes::ConsoleImage timed = m_Window.Place(TimedImage(false));
    cTarskEffectDefinition* definition = cTarskFX::BinLoad(timed.bytes().data(), timed.size());
    ASSERT_NE(definition, nullptr);
    // Parent 0.5 + 1 + 0.5, then its child 1 + 1; the post-process 1.75 is shorter.
    EXPECT_FLOAT_EQ(cTarskFX::DefinitionGetEmitterDuration(definition), 4.0f);
    // Particles of 0.5 s, then the child's of 1 s.
    EXPECT_FLOAT_EQ(cTarskFX::DefinitionGetElementDuration(definition), 1.5f);
    // Unloaded before the window is filled again, because the next image takes the same place.
    cTarskFX::BinUnLoad(definition);

    const Bytes::ConsoleImage endless = m_Window.Place(TimedImage(true));
    definition = cTarskFX::BinLoad(endless.bytes().data(), endless.size());
    ASSERT_NE(definition, nullptr);
    // A negative duration stands for endless; no sum of times can give it.
    EXPECT_LT(cTarskFX::DefinitionGetEmitterDuration(definition), 0.0f);
    // The endless descriptor has no life behaviour, so the longest particle time stays 0.5 + 1 =
    // 1.5 s.
    EXPECT_FLOAT_EQ(cTarskFX::DefinitionGetElementDuration(definition), 1.5f);
    EXPECT_EQ(cTarskFX::DefinitionGetEmitterDuration(nullptr), 0.0f);
}

// A definition whose force element holds one force.
std::vector<u8> ForceImage(f32 x, f32 y, f32 z)
{
    using namespace TarskImage;
    ImageWriter w;
    const u32 element = w.Add(ForceEffect::kSize);
    const u32 force = w.Add(Force::kSize);
    w.Link(0, Header::kForces, element);
    // The count has to be set along with the link, as the array carries no end mark.
    w.Word(element + ForceEffect::kCount, 1);
    w.Link(element, ForceEffect::kForces, force);
    w.Word(force, std::bit_cast<u32>(x));
    w.Word(force + 4, std::bit_cast<u32>(y));
    w.Word(force + 8, std::bit_cast<u32>(z));
    return w.Data();
}

TEST_F(TarskFXTest, TheForcesOfEveryLoadedDefinitionAreSummedByMass)
{
    std::memset(ConsoleWindow::Window(), 0, ConsoleWindow::kSize);
    const Bytes::ConsoleImage down = m_Window.PlaceAt(ForceImage(0, -2, 0), 0);
    // Placed 1024 bytes further on, so that both images lie in the window at once and stay loaded
    // together.
    const Bytes::ConsoleImage side = m_Window.PlaceAt(ForceImage(1, 0, 0), 1024);
    cTarskEffectDefinition* first = cTarskFX::BinLoad(down.bytes().data(), down.size());
    cTarskEffectDefinition* second = cTarskFX::BinLoad(side.bytes().data(), side.size());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    cVector sum;
    // The two forces add up to (1, -2, 0), and the mass of 0.5 scales that to (0.5, -1, 0).
    EXPECT_EQ(cTarskForceManager::mSingleton.CollectForces(cVector(5, 5, 5), 0.5f, sum), 0u);
    EXPECT_EQ(sum.x, 0.5f);
    EXPECT_EQ(sum.y, -1.0f);
    EXPECT_EQ(sum.z, 0.0f);
    (void)cTarskForceManager::mSingleton.CollectForces(cVector(), 0.0f, sum);
    // The result is written afresh on each call: with no mass it is zero, and the 0.5 of the call
    // before is gone.
    EXPECT_EQ(sum.x, 0.0f);

    cTarskFX::BinUnLoad(first);
    (void)cTarskForceManager::mSingleton.CollectForces(cVector(), 1.0f, sum);
    EXPECT_EQ(sum.x, 1.0f);
    EXPECT_EQ(sum.y, 0.0f) << "an unloaded definition's forces are gone";
    cTarskFX::BinUnLoad(second);
    // With the last definition unloaded, the manager's list of forces is empty again.
    EXPECT_EQ(cTarskForceManager::mSingleton.mpForces, nullptr);

    f32 x0 = 10, x1 = 20, y0 = 0, y1 = 4;
    gTarskState.CalculateRect(x0, x1, y0, y1);
    EXPECT_EQ(x0, 10.0f) << "the whole screen";
    EXPECT_EQ(x1, 20.0f);
    EXPECT_EQ(y1, 4.0f);
}

// The render-side instance, with its file loaded through the asset manager.
class TarskInstanceTest : public TarskFXTest
{
protected:
    // Stands in for a hashed file name; the file and the instance only have to be given the same
    // value.
    static constexpr u32 kName = 0xEFF1;

    void SetUp() override
    {
        TarskFXTest::SetUp();
        gPloskAssetManager.AssetHandlerAdd(&cTarskLefHandler::mSingleton, "LEF");
        m_Id.SetFileName(kName, "LEF");
    }
    void TearDown() override
    {
        // The order matters: the instance gives up its effect while the runtime still exists, the
        // file is unloaded while its handler is still registered, and the runtime stops last.
        m_Instance.DeInit();
        if (m_pLoaded != nullptr)
            gPloskAssetManager.AssetUnLoad(m_pLoaded, 0, &m_Id);
        gPloskAssetManager.AssetHandlerRemove(&cTarskLefHandler::mSingleton);
        TarskFXTest::TearDown();
    }
    void LoadAsset(u32 version = TarskImage::kVersion) { LoadAsset(ImageWriter().Data(), version); }
    void LoadAsset(std::vector<u8> bytes, u32 version = TarskImage::kVersion)
    {
        // The image is big-endian, so the version is stored in that order whatever the host. The
        // vector came in by value, so the caller's bytes keep their version.
        Bytes::StoreBE32(bytes.data(), version);
        const Bytes::ConsoleImage image = m_Window.Place(bytes);
        // Remembered whether or not the load succeeds, so TearDown also unloads a file whose
        // version was refused.
        m_pLoaded = image.bytes().data();
        (void)gPloskAssetManager.AssetLoad(m_pLoaded, image.size(), &m_Id);
    }
    void UnloadAsset()
    {
        gPloskAssetManager.AssetUnLoad(m_pLoaded, 0, &m_Id);
        // Cleared so that TearDown does not unload the file a second time.
        m_pLoaded = nullptr;
    }

    cPloskFileIdentifier m_Id;
    u8* m_pLoaded = nullptr;
    cTarskInstance m_Instance;
};

TEST_F(TarskInstanceTest, SwitchedOnBeforeItsFileArrivesItPlaysFromTheNextUpdate)
{
    m_Instance.Init();
    m_Instance.SetLef(kName);
    m_Instance.SetTrigger(1, cTime::FromMs(1000));
    m_Instance.SetLocator(cMatrix(), cTime::FromMs(1000));
    EXPECT_EQ(m_Instance.GetEffect(), nullptr);
    // The whole flag word is compared, so the call to SetLocator just before must have left no
    // mark of its own.
    EXPECT_EQ(m_Instance.GetFlags(), u32{cTarskInstance::FLAG_REQUESTED | cTarskInstance::FLAG_ON})
        << "not placed without a locator";
    EXPECT_TRUE(m_Instance.IsWaitingForItsFile());
    EXPECT_TRUE(m_Instance.IsOnOrToStart());

    LoadAsset();
    ASSERT_NE(m_Instance.GetEffect(), nullptr) << "made when the file arrives";
    // The arrival only makes the effect. Starting it is left to the next Update, and until then
    // IsMadeOnArrival tells this state apart.
    EXPECT_FALSE(m_Instance.GetIsOn());
    EXPECT_FALSE(m_Instance.IsWaitingForItsFile());
    EXPECT_TRUE(m_Instance.IsMadeOnArrival());
    EXPECT_TRUE(m_Instance.IsOnOrToStart());
    // The same moment as the trigger: no time needs to pass for the start.
    m_Instance.Update(cTime::FromMs(1000));
    EXPECT_TRUE(m_Instance.GetIsOn());
    EXPECT_FALSE(m_Instance.IsMadeOnArrival());
    EXPECT_EQ(cTarskFX::GetEffectCount(), 1u);
    // Now there is an effect with a locator, so this placement takes, unlike the one made before
    // the file arrived.
    m_Instance.SetLocator(cMatrix(), cTime::FromMs(1000));

    // Unloading gives the effect back; the request stays. Placed, it has had
    // its file and is not waiting for it.
    UnloadAsset();
    EXPECT_EQ(m_Instance.GetEffect(), nullptr);
    EXPECT_EQ(m_Instance.GetDefinition(), nullptr);
    EXPECT_EQ(cTarskFX::GetEffectCount(), 0u);
    EXPECT_NE(m_Instance.GetFlags() & cTarskInstance::FLAG_REQUESTED, 0u);
    EXPECT_FALSE(m_Instance.IsOnOrToStart());
}

TEST_F(TarskInstanceTest, AnEffectEndsOnceItsOnOrOffTimeIsOver)
{
    LoadAsset();
    m_Instance.Init();
    m_Instance.SetLef(kName);
    // With the file already loaded, switching on makes and starts the effect within this call,
    // with no Update between.
    m_Instance.SetTrigger(1, cTime::FromMs(2000));
    ASSERT_NE(m_Instance.GetEffect(), nullptr) << "the file was there";
    EXPECT_TRUE(m_Instance.GetIsOn());
    // The definition has no elements and lasts 0 s. Zero time since the start is not past that, so
    // the effect survives an update at the very same moment.
    m_Instance.Update(cTime::FromMs(2000));
    EXPECT_NE(m_Instance.GetEffect(), nullptr) << "no time has passed";
    m_Instance.Update(cTime::FromMs(1000));
    EXPECT_EQ(m_Instance.GetEffect(), nullptr) << "a clock earlier than the start";

    // The effect has ended, but the instance keeps its name and definition, so switching on again
    // makes a new effect.
    m_Instance.SetTrigger(1, cTime::FromMs(3000));
    m_Instance.SetTrigger(0, cTime::FromMs(3000));
    m_Instance.Update(cTime::FromMs(3000));
    EXPECT_NE(m_Instance.GetEffect(), nullptr);
    m_Instance.Update(cTime::FromMs(2900));
    EXPECT_EQ(m_Instance.GetEffect(), nullptr) << "a clock earlier than the stop";

    m_Instance.SetTrigger(1, cTime::FromMs(4000));
    m_Instance.SetTrigger(0, cTime::FromMs(4000));
    m_Instance.Update(cTime::FromMs(4000));
    EXPECT_NE(m_Instance.GetEffect(), nullptr);
    // Off for 500 ms against an element duration of 0, so there are no particles left to wait for.
    m_Instance.Update(cTime::FromMs(4500));
    EXPECT_EQ(m_Instance.GetEffect(), nullptr) << "past its element duration";
    EXPECT_EQ(cTarskFX::GetEffectCount(), 0u);
    EXPECT_NE(m_Instance.GetDefinition(), nullptr) << "keeps its definition for the next switch-on";
}

TEST_F(TarskInstanceTest, EndlessEffectsLiveWhileOnAndFadingOnesEndAfterTheirParticles)
{
    LoadAsset(TimedImage(true));
    m_Instance.Init();
    m_Instance.SetLef(kName);
    m_Instance.SetTrigger(1, cTime::FromMs(1000));
    EXPECT_FLOAT_EQ(m_Instance.GetParticleDuration(), 1.5f);
    // Negative means endless, which keeps the update an hour later from ending the effect.
    EXPECT_LT(m_Instance.GetDuration(), 0.0f);
    m_Instance.Update(cTime::FromMs(1000 + 3600 * 1000));
    EXPECT_NE(m_Instance.GetEffect(), nullptr) << "endless, an hour on";
    m_Instance.SetTrigger(0, cTime::FromMs(2000 * 1000));
    // Once off, the 1.5 s of particle life decide, counted from the stop: after 1400 ms the effect
    // is still there, after 1600 ms it is gone.
    m_Instance.Update(cTime::FromMs(2000 * 1000 + 1400));
    EXPECT_NE(m_Instance.GetEffect(), nullptr) << "its particles may live 1.5 s";
    m_Instance.Update(cTime::FromMs(2000 * 1000 + 1600));
    EXPECT_EQ(m_Instance.GetEffect(), nullptr);
}

// An effect named by a string that does not outlive the call (an animation
// event's string lies in its bank; a footfall's name is built on the stack)
// still finds its file when the file arrives later.
TEST_F(TarskInstanceTest, AnEffectNamedByATransientStringFindsItsFileLater)
{
    char name[] = "fx_dust";
    m_Instance.Init();
    m_Instance.SetLefName(name);
    // Overwritten before the file arrives and with the same length. An instance that had kept the
    // pointer would now look for the wrong name.
    std::memcpy(name, "zz_zzzz", sizeof(name));
    m_Instance.SetTrigger(1, cTime::FromMs(1000));
    // Replaces the hash set in SetUp, so the file arrives under the name the instance was first
    // given.
    m_Id.SetFileName("fx_dust", "LEF");
    LoadAsset();
    EXPECT_NE(m_Instance.GetDefinition(), nullptr) << "told of its file";
    EXPECT_NE(m_Instance.GetEffect(), nullptr);
}

TEST_F(TarskInstanceTest, ARefusedFileMakesNoEffect)
{
    LoadAsset(0x00020000);
    // The handler uses the first word of a loaded file to hold its definition, so zero here means
    // loaded but without one.
    EXPECT_EQ(ConsoleWindow::WordAt(0), 0u) << "the handler stores no definition";
    m_Instance.Init();
    m_Instance.SetLef(kName);
    m_Instance.SetTrigger(1, cTime::FromMs(1000));
    EXPECT_EQ(m_Instance.GetEffect(), nullptr);
    EXPECT_FALSE(m_Instance.GetIsOn());
    // This is what sets a refused file apart from one still on its way: the instance must not go
    // on waiting for it.
    EXPECT_FALSE(m_Instance.IsOnOrToStart()) << "a refused file is loaded: nothing is to come";

    // A file too short for its first word is not loaded at all.
    cPloskFileIdentifier tiny;
    tiny.SetFileName(kName + 1, "LEF");
    // Two bytes cannot hold the four-byte first word, so this load reports failure instead of
    // leaving a loaded file without a definition.
    EXPECT_FALSE(gPloskAssetManager.AssetLoad(ConsoleWindow::Window() + 64, 2, &tiny));
    gPloskAssetManager.AssetUnLoad(ConsoleWindow::Window() + 64, 0, &tiny);
}

} // namespace
