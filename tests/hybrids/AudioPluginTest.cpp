// The audio plugins and audio hybrids: the players' mailbox readers and sleep,
// the current reverb, the collision-audio settle time, the plugins' seeds and
// live changes, and the audio trigger's mailbox over many steps.
#include <gtest/gtest.h>

#include "HybridTestSupport.h"
#include "foundation/services/CharacterIdentifierManager.h"
#include "foundation/services/PostOffice.h"
#include "hybrids/CharacterHybridRef.h"
#include "hybrids/PluginAudio.h"

namespace
{

using namespace HybridTest;

// Adds a running post office to the hybrid fixture. It closes after the base tear-down, so objects
// destroyed there can still give up their mailboxes. If an assertion in SetUp fails, gtest skips
// the test body but still calls TearDown.
class AudioHybrids : public Hybrids
{
protected:
    void SetUp() override
    {
        Hybrids::SetUp();
        ASSERT_EQ(gPostOffice.PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        ASSERT_EQ(gPostOffice.Init(), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        Hybrids::TearDown();
        (void)gPostOffice.PostDeInit();
    }
};

TEST_F(AudioHybrids, PlayersNeverSleepAndReadTheirClassMailboxUntilTheyGo)
{
    struct Case
    {
        const char* type;
        const char* mailbox;
        cMailbox* box;
    };
    const Case cases[] = {
        {"HybridSoundFXPlayer", "AudioSFX", &cHybridSoundFXPlayer::smMailbox},
        {"HybridMusicPlayer", "Music", &cHybridMusicPlayer::smMailbox},
        {"HybridMixerPlayer", "AudioMixer", &cHybridMixerPlayer::smMailbox},
        {"HybridReverbPlayer", "AudioReverb", &cHybridReverbPlayer::smMailbox},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(gPostOffice.GetMailboxByName(c.mailbox), c.box);
        // The mailbox is a static member shared by all players of the class, so the count is
        // compared with its value before creation instead of with zero.
        const u32 readers = c.box->muReadHandleCount;
        Hybrid* player = CreateDefault(c.type, "Player");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->mbDontSleep, 1u);
        EXPECT_EQ(c.box->muReadHandleCount, readers + 1);
        gHybridManager.HybridDestroy(player);
        EXPECT_EQ(c.box->muReadHandleCount, readers);
    }
}

TEST_F(AudioHybrids, AReverbPlayerClearsTheCurrentReverbOnlyWhenItIsTheCurrentOne)
{
    Hybrid* first = CreateDefault("HybridReverbPlayer", "First");
    Hybrid* second = CreateDefault("HybridReverbPlayer", "Second");
    // The global is set by hand here. Destroying the second player must leave it alone, while
    // destroying the first must null it so that it does not dangle.
    g_pCurrentReverb = static_cast<cHybridReverbPlayer*>(first);
    gHybridManager.HybridDestroy(second);
    EXPECT_EQ(g_pCurrentReverb, first);
    gHybridManager.HybridDestroy(first);
    EXPECT_EQ(g_pCurrentReverb, nullptr);
}

TEST_F(AudioHybrids, AnAudioTriggerKeepsItsMailboxEmptyWhileSomethingStaysInside)
{
    auto* trigger = static_cast<cHybridAudioTrigger*>(CreateDefault("HybridAudioTrigger", "Trigger"));
    Hybrid* player = CreateDefault("HybridScriptGlobal", "Player");
    gHybridManager.LinkDeferredHybrids();
    trigger->mPosition.BuildIdentity();
    // The matrix axes carry the size of the trigger's box, so 4 on the diagonal leaves the player,
    // half a unit from the centre, well inside.
    trigger->mPosition.xa.x = trigger->mPosition.ya.y = trigger->mPosition.za.z = 4.0f;
    player->mPosition.wa.Set(0.5f, 0, 0, 1);
    CharacterIdentifierManager characters(&CharacterHybridRef::Create);
    characters.Initialise();
    characters.RegisterCharacter(CharacterId::PLAYER, "Player", player);
    // An empty mailbox would also be seen if the trigger had never posted, so the sequence number
    // is kept to prove that mail went out during the steps.
    const u32 before = gPostOffice.GetMasterSequenceNumber();
    for (u32 step = 1; step <= 20; ++step)
    {
        trigger->SimUpdate(cTime(step * 100));
        EXPECT_EQ(trigger->mMailBox.mpFirstMessage, nullptr) << step;
    }
    // Twenty steps with the same player inside still count it once.
    EXPECT_EQ(trigger->mTriggerBox.NumInside(), 1u);
    EXPECT_GT(gPostOffice.GetMasterSequenceNumber(), before) << "the trigger did post its notices";
    characters.Deinitialise();
}

TEST(CollisionAudio, ElapsedOnceMoreThanSixSecondsHavePassedSinceTheFirstUpdate)
{
    PluginCollisionAudio plugin;
    plugin.Init(nullptr);
    // The first update records the start time. A tick is a quarter of a millisecond, so 1000 +
    // 6000 * 4 = 25000 ticks is exactly six seconds later and not yet enough, while 25004 ticks is
    // 6001 ms later and is.
    plugin.SimUpdate(cTime(1000));
    EXPECT_EQ(plugin.mStartTime.m_Ticks, 1000);
    plugin.SimUpdate(cTime(1000 + 6000 * 4));
    EXPECT_FALSE(plugin.mElapsed) << "exactly 6000 ms";
    plugin.SimUpdate(cTime(1000 + 6001 * 4));
    EXPECT_TRUE(plugin.mElapsed);
    // This time lies before the recorded start, so recomputing the flag from the difference would
    // clear it.
    plugin.SimUpdate(cTime(0));
    EXPECT_TRUE(plugin.mElapsed) << "it stays elapsed";
}

TEST(AudioPlugins, SeedsAndLiveChangesFillTheKeptFields)
{
    PluginSeedReverb reverb{};
    reverb.mHardwareType = 3;
    reverb.mNGDecay = 1.5f;
    reverb.mNGBrightness = 0.25f;
    PluginReverb r;
    r.Init(&reverb.mBase);
    EXPECT_EQ(r.mHardware, 3u);
    EXPECT_EQ(r.mNGDecay, 1.5f);
    EXPECT_EQ(r.mNGBrightness, 0.25f);
    const f32 room = 9.0f;
    // Tweak takes an attribute index and a pointer to the raw value, whose type depends on the
    // index: index 3 here is read as a float.
    r.Tweak(3, &room);
    r.Tweak(0, &room); // the software name: not kept
    EXPECT_EQ(r.mNGRoomSize, 9.0f);
    EXPECT_EQ(r.mSoftware, 0u);

    PluginSeedMixer mixer{};
    // The seed is zeroed first, so the 1 in mEnable comes from the default initialiser.
    HybridPluginSeedMixer_Init(&mixer.mBase);
    EXPECT_EQ(mixer.mEnable, 1u);
    mixer.mEventType = 2;
    mixer.mVolume = 0.5f;
    PluginMixer m;
    m.Init(&mixer.mBase);
    EXPECT_TRUE(m.mEnable);
    EXPECT_EQ(m.mTypeId, 2u);
    EXPECT_EQ(m.mVolume, 0.5f);
    // Read as a whole word these bytes are not zero, so the mixer is switched off only if the flag
    // is taken from the first byte.
    const u8 off[4] = {0, 1, 1, 1};
    m.Tweak(4, off);
    EXPECT_FALSE(m.mEnable) << "the first byte of the value";
    const u32 time = 700;
    m.Tweak(2, &time);
    EXPECT_EQ(m.mTime, 700u);

    PluginAudio audio;
    audio.Init(nullptr);
    EXPECT_EQ(audio.mpPosition, nullptr);
    audio.Play();
    EXPECT_FALSE(audio.IsPlaying()) << "sound goes through the sound engine's glue";
}

} // namespace
