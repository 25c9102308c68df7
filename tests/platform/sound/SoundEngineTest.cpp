/*
 * Drives the sound engine through its own calls with time under the test's control. A bank is
 * built in memory and loaded, an event is posted, then the stepped clock is advanced and
 * SNDRenderAudio mixes the time that passed. At 48,000 frames a second a 40 ms step is 1,920
 * frames, so the step in which a notice arrives tells when a sound ended. Engine, clock and trace
 * list are shared by the whole program, so tests that start the engine reset it first. The last
 * tests parse banks from text and compare WAV dumps byte for byte.
 */
#include "platform/sound/SoundEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/OSTime.h"
#include "tests/platform/dvd/TempDisc.h"
#include "tests/platform/os/TestFolders.h"
#include "tools/writers/SoundBankWriter.h"

namespace
{

namespace W = SoundBankWriter;

// Plain malloc and free fill both pairs of hooks in SNDMemoryHooks, so a block freed through
// either pair matches the way it was allocated.
void* Alloc(u32 size)
{
    return std::malloc(size);
}
void Free(void* block)
{
    std::free(block);
}

// Collects notices in the order they arrive. Its address travels as the post's cookie and Callback
// casts it back, so the object must stay in place while audio is still rendered for a post made
// with it.
struct Notices
{
    std::vector<SNDCallbackInfo> got;
    static void Callback(u32 type, const SNDCallbackInfo& info)
    {
        EXPECT_EQ(type, kSNDEndOfEvent);
        static_cast<Notices*>(info.cookie)->got.push_back(info);
    }
};

// Lines traced since the last clear. Tests that count lines clear it right before the call they
// check, so that lines from the start or an earlier load do not add to the count.
std::vector<std::string> s_Trace;
void TraceSink(const char* line, void*)
{
    s_Trace.emplace_back(line);
}

// The rate is the mixer's own, so the sound's frames match mixed frames one to one: 1.5 s gives a
// length of 72,000, which is also the number of frames mixed before it ends.
W::Sound Silence(const std::string& name, f32 seconds, bool loop = false)
{
    W::Sound s;
    s.name = name;
    s.rate = 48000;
    s.length = static_cast<u32>(seconds * 48000.0f);
    s.loop = loop;
    return s;
}

// One event with a single play action. The target may name a sound or a switch, and the delay
// counts towards the event's end: its notice comes after the delay and the sound together.
W::Event Plays(const std::string& name, const std::string& target, u32 delayMs = 0)
{
    W::Event e;
    e.name = name;
    W::Action a;
    a.kind = W::kPlay;
    a.target = target;
    a.delayMs = delayMs;
    e.actions.push_back(a);
    return e;
}

// Gives a test a reset engine with the null output and a clock that stands still, but does not
// start it. The test calls Start itself, so that it can first choose the output, capture the mix
// or force a failure.
class SoundEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        OSUseSteppedClock(true);
        s_Trace.clear();
        SNDTestSetTraceSink(&TraceSink, nullptr);
    }
    void TearDown() override
    {
        SNDTestReset();
        SNDTestSetTraceSink(nullptr, nullptr);
    }

    // Runs the start steps in the order the engine demands; out of order they answer
    // SND_NOT_STARTED. An ASSERT in a helper leaves the helper and not the test that called it, so
    // after a failed start the test is marked failed but still runs on.
    static void Start()
    {
        SNDMemoryHooks hooks{&Alloc, &Free, &Alloc, &Free};
        ASSERT_EQ(SNDMemoryInit(hooks, 20), SND_SUCCESS);
        ASSERT_EQ(SNDStreamInit(), SND_SUCCESS);
        ASSERT_EQ(SNDDeviceInit(512000, 2, false), SND_SUCCESS);
        ASSERT_EQ(SNDEngineInit(655360, 393216), SND_SUCCESS);
        ASSERT_EQ(SNDMusicInit(), SND_SUCCESS);
        // Joined, the two folders give GeneratedSoundBanks/English(US)/, where the package tests
        // put their files. SNDLoadPackage is then given the bare file name.
        ASSERT_EQ(SNDSetBasePath("GeneratedSoundBanks/"), SND_SUCCESS);
        ASSERT_EQ(SNDSetLanguageFolder("English(US)/"), SND_SUCCESS);
    }

    // One simulation step of 40 ms: 1,920 frames.
    static void Steps(int n, OSTime ms = 40)
    {
        for (int i = 0; i < n; ++i)
        {
            // The clock moves first because the mix covers time that has already passed: one
            // advance of 40 ms makes the next render mix 1,920 frames.
            OSAdvanceClock(OSMillisecondsToTicks(ms));
            ASSERT_EQ(SNDRenderAudio(), SND_SUCCESS);
        }
    }

    // Runs steps until a notice arrives; the step it came in (0: none in max).
    static int StepOfNotice(Notices& notices, int max)
    {
        // Counting from the notices already held means earlier ones need not be cleared. A sound
        // of 4,800 frames gives 3: step 2 ends at 3,840 and step 3 at 5,760.
        const std::size_t before = notices.got.size();
        for (int step = 1; step <= max; ++step)
        {
            Steps(1);
            if (notices.got.size() > before)
                return step;
        }
        return 0;
    }

    std::vector<u8> Load(const W::BankSpec& bank)
    {
        // The image is kept because long sounds stream from the bank's own bytes, which must stay
        // where they are while the bank is loaded. When m_Images grows it moves its inner vectors,
        // and a moved vector keeps its buffer, so the addresses of earlier banks hold. TearDown
        // resets the engine before the images are destroyed.
        m_Images.push_back(W::WriteBank(bank));
        SNDId id = 0;
        EXPECT_EQ(SNDLoadBank(m_Images.back().data(), static_cast<u32>(m_Images.back().size()), &id),
                  SND_SUCCESS)
            << (s_Trace.empty() ? "" : s_Trace.back());
        return m_Images.back();
    }

    // Sums of |left| and |right| over the mixed frames.
    static void Levels(const std::vector<s16>& mix, double* left, double* right)
    {
        *left = *right = 0.0;
        // Samples are interleaved, left before right. They widen to int before the absolute value
        // is taken, so -32768 does not overflow, and an empty mix leaves both sums at 0.
        for (std::size_t i = 0; i + 1 < mix.size(); i += 2)
            *left += std::abs(mix[i]), *right += std::abs(mix[i + 1]);
    }

    std::vector<std::vector<u8>> m_Images;
    Notices m_Notices;
};

TEST_F(SoundEngine, EachStartStepNeedsTheOneBeforeAndAFailingStepStopsTheStart)
{
    const SNDStep steps[] = {SNDStep::kMemory, SNDStep::kStream, SNDStep::kDevice, SNDStep::kEngine,
                             SNDStep::kMusic};
    for (SNDStep failing : steps)
    {
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        SNDTestFailStep(failing);
        SNDMemoryHooks hooks{&Alloc, &Free, &Alloc, &Free};
        // A braced list is evaluated from left to right, so the five steps run in start order, and
        // the later ones are called even after one has failed.
        const SNDResult results[] = {SNDMemoryInit(hooks, 20), SNDStreamInit(),
                                     SNDDeviceInit(512000, 2, false), SNDEngineInit(655360, 393216),
                                     SNDMusicInit()};
        bool failed = false;
        for (std::size_t i = 0; i < std::size(results); ++i)
        {
            const bool fails = steps[i] == failing;
            // With kDevice failing, for example, the expected results are success, success,
            // SND_FAIL and then SND_NOT_STARTED twice.
            EXPECT_EQ(results[i], fails ? SND_FAIL : failed ? SND_NOT_STARTED : SND_SUCCESS) << i;
            failed = failed || fails;
        }
        // The engine counts as started once the first four steps have succeeded, so it is started
        // in the one round where music is what fails.
        EXPECT_EQ(SNDIsStarted(), failing == SNDStep::kMusic);
    }
    // Before the start nothing is faked.
    SNDTestReset();
    EXPECT_EQ(SNDPostEventByName("Anything", 22, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(SNDRegisterObject(22, nullptr), SND_FAIL);
    EXPECT_EQ(SNDRenderAudio(), SND_NOT_STARTED);
    // Set beforehand so that a refused call that still wrote to its output would show.
    f32 value = 7.0f;
    EXPECT_EQ(SNDGetParameter(1, 22, &value, nullptr), SND_NOT_STARTED);
    EXPECT_EQ(value, 7.0f);
}

TEST_F(SoundEngine, IdsAreTheHashOfTheLowerCasedNameAndNeverZero)
{
    EXPECT_EQ(SNDGetIdFromString("a"), 0xE40C292Cu); // FNV-1a 32 of "a"
    EXPECT_EQ(SNDGetIdFromString("Play_Beep"), SNDGetIdFromString("play_beep"));
    EXPECT_EQ(SNDGetIdFromString(""), 0x811C9DC5u);
    EXPECT_NE(SNDGetIdFromString("Play_Beep"), SNDGetIdFromString("Play_Boop"));
}

// The test interface counts posts by event and object; object 1 is not 12.
TEST_F(SoundEngine, PostsAreCountedByEventAndObject)
{
    // No bank is loaded and the engine is not started, so the log counts calls and not sounds that
    // played. Object 1 gets one post each of Play_A and Play_B, hence 2 for a null name, which
    // matches any event. The stop on object 1 neither counts as a post nor takes any away.
    SNDTestClearLog();
    (void)SNDPostEventByName("Play_A", 1, 0, nullptr, nullptr);
    (void)SNDPostEventByName("Play_A", 12, 0, nullptr, nullptr);
    (void)SNDPostEventByName("Play_B", 1, 0, nullptr, nullptr);
    SNDStopAll(1);
    EXPECT_EQ(SNDTestCountPosts("Play_A"), 2u);
    EXPECT_EQ(SNDTestCountPosts("Play_A", 1), 1u);
    EXPECT_EQ(SNDTestCountPosts("Play_A", 12), 1u);
    EXPECT_EQ(SNDTestCountPosts("Play_B", 12), 0u);
    EXPECT_EQ(SNDTestCountPosts(nullptr, 1), 2u);
    EXPECT_EQ(SNDTestCountPosts(nullptr), 3u);
}

TEST_F(SoundEngine, TheMixTakesExactlyTheElapsedTimeCarryingTheRemainder)
{
    Start();
    Steps(1);
    EXPECT_EQ(SNDTestGetStats().mixedFrames, 1920u);
    // 1/30 s steps do not divide 48,000 evenly into whole frames per 10 MHz tick
    // count: the remainder carries, so 30 steps make one second exactly.
    const u64 before = SNDTestGetStats().totalFrames;
    for (int i = 0; i < 30; ++i)
    {
        // A thirtieth of 10,000,000 ticks is 333,333 in whole numbers; one tick more in every
        // third step makes three steps exactly 1,000,000. A step of 333,333 ticks is 1,599.998
        // frames, so a mix that dropped the fraction each time would come to 4,798 frames in three
        // steps and not 4,800.
        OSAdvanceClock(kOSTimerClock / 30 + (i % 3 == 2 ? 1 : 0));
        ASSERT_EQ(SNDRenderAudio(), SND_SUCCESS);
    }
    EXPECT_EQ(SNDTestGetStats().totalFrames - before, 48000u);
}

TEST_F(SoundEngine, ASoundPostedWithTheFlagNotifiesInTheStepWhoseMixPassesItsLength)
{
    Start();
    W::BankSpec bank;
    bank.name = "Common";
    bank.sounds = {Silence("OneAndAHalf", 1.5f)};
    bank.events = {Plays("Play_OneAndAHalf", "OneAndAHalf")};
    Load(bank);
    ASSERT_EQ(SNDRegisterObject(7, nullptr), SND_SUCCESS);
    const SNDPlayingId id =
        SNDPostEventByName("Play_OneAndAHalf", 7, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    ASSERT_NE(id, 0u);
    // 1.5 s is 72,000 frames: step 37 ends at 71,040, step 38 at 72,960.
    EXPECT_EQ(StepOfNotice(m_Notices, 50), 38);
    ASSERT_EQ(m_Notices.got.size(), 1u);
    EXPECT_EQ(m_Notices.got[0].object, 7u);
    EXPECT_EQ(m_Notices.got[0].playingId, id);
    Steps(5);
    EXPECT_EQ(m_Notices.got.size(), 1u);
    // A post without the flag says nothing; an event no bank holds answers 0.
    EXPECT_NE(SNDPostEventByName("Play_OneAndAHalf", 7, 0, &Notices::Callback, &m_Notices), 0u);
    // Forty steps are 76,800 frames, past the sound's 72,000, so a notice sent in spite of the
    // missing flag would have come by now.
    Steps(40);
    EXPECT_EQ(m_Notices.got.size(), 1u);
    EXPECT_EQ(SNDPostEventByName("Play_Nothing", 7, kSNDEndOfEvent, &Notices::Callback, &m_Notices), 0u);
}

TEST_F(SoundEngine, StoppedIdsNotifyOnceLoopsEndOnlyWhenStoppedAndDelaysCount)
{
    Start();
    W::BankSpec bank;
    bank.name = "Common";
    bank.sounds = {Silence("Short", 0.1f), Silence("Loop", 0.1f, true)};
    bank.events = {Plays("Play_Short", "Short"), Plays("Play_Loop", "Loop"),
                   Plays("Play_Later", "Short", 1000)};
    W::Event stopAll;
    stopAll.name = "StopAll";
    stopAll.actions.push_back({W::kStopAll, 0, "", "", 0.0f});
    bank.events.push_back(stopAll);
    Load(bank);

    const SNDPlayingId loop =
        SNDPostEventByName("Play_Loop", 22, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    // Fifty steps are 96,000 frames, twenty times round the loop's 4,800.
    Steps(50);
    EXPECT_TRUE(m_Notices.got.empty()) << "a loop plays on";
    SNDStopPlaying(loop);
    // The second stop comes before any render has delivered the first one's notice, and must not
    // add another.
    SNDStopPlaying(loop);
    Steps(2);
    ASSERT_EQ(m_Notices.got.size(), 1u);
    EXPECT_EQ(m_Notices.got[0].playingId, loop);

    // 1 s of delay and 0.1 s of sound: the notice comes in step 28 (1.1 s is
    // 52,800 frames; step 27 ends at 51,840).
    m_Notices.got.clear();
    SNDPostEventByName("Play_Later", 22, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    EXPECT_EQ(StepOfNotice(m_Notices, 40), 28);

    // A stop-all event ends what plays on its object, not itself first.
    m_Notices.got.clear();
    const SNDPlayingId a =
        SNDPostEventByName("Play_Loop", 22, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    const SNDPlayingId b = SNDPostEventByName("StopAll", 22, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    // One step brings both notices. StopAll plays nothing, so its own event is over once its
    // action has run, after the loop it stopped.
    Steps(1);
    ASSERT_EQ(m_Notices.got.size(), 2u);
    EXPECT_EQ(m_Notices.got[0].playingId, a);
    EXPECT_EQ(m_Notices.got[1].playingId, b);
}

TEST_F(SoundEngine, VoicesPastThirtyTwoAreVirtualButEndOnTime)
{
    SNDTestCaptureMix(true);
    Start();
    W::BankSpec bank;
    bank.name = "Common";
    bank.sounds = {W::ToneSound("Tone", 440.0f, 0.5f, 48000, 1)};
    bank.events = {Plays("Play_Tone", "Tone")};
    Load(bank);
    // Built at full size, since the elements' addresses are handed out as cookies and growing the
    // vector later would move them.
    std::vector<Notices> each(33);
    for (Notices& n : each)
        ASSERT_NE(SNDPostEventByName("Play_Tone", 22, kSNDEndOfEvent, &Notices::Callback, &n), 0u);
    EXPECT_EQ(SNDTestGetStats().voices, 33u);
    // 0.5 s is 24,000 frames: step 12 ends at 23,040, step 13 at 24,960.
    for (int step = 1; step <= 13; ++step)
    {
        Steps(1);
        EXPECT_EQ(each[32].got.size(), step == 13 ? 1u : 0u) << step;
        // The first voice and the thirty-third must end in the same step: a virtual voice keeps
        // its place in time like a heard one.
        EXPECT_EQ(each[0].got.size(), each[32].got.size()) << step;
    }
    EXPECT_EQ(SNDTestGetStats().voices, 0u);
}

TEST_F(SoundEngine, SwitchesPickTheirSoundAndParametersLowerTheirBus)
{
    SNDTestCaptureMix(true);
    Start();
    W::BankSpec bank;
    bank.name = "Common";
    bank.buses = {{"Music", "", 1.0f}};
    W::Sound tone = W::ToneSound("Tone", 440.0f, 0.2f, 48000, 1);
    tone.bus = "Music";
    bank.sounds = {Silence("Short", 0.1f), Silence("Long", 1.0f), tone};
    // On an object whose Ground is Stone, Steps plays Long; otherwise it plays the default, Short.
    bank.switches = {{"Steps", "Ground", "Short", {{"Stone", "Long"}}}};
    // The curve runs from gain 0 at 0 to gain 1 at 100, so the default of 100 leaves the bus at
    // full level and 50 halves it.
    bank.parameters = {{"MusicVolume", "Music", 100.0f, {{0.0f, 0.0f}, {100.0f, 1.0f}}}};
    bank.events = {Plays("Play_Steps", "Steps"), Plays("Play_Tone", "Tone")};
    Load(bank);

    // Default: the short sound (3 steps); on stone: the long one (25 steps).
    SNDPostEventByName("Play_Steps", 5, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    EXPECT_EQ(StepOfNotice(m_Notices, 40), 3);
    ASSERT_EQ(SNDSetSwitch("Ground", "Stone", 5), SND_SUCCESS);
    SNDPostEventByName("Play_Steps", 5, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    // The long sound is 48,000 frames, exactly 25 steps. A sound that ends on the last frame of a
    // step is reported in that step and not in the one after.
    EXPECT_EQ(StepOfNotice(m_Notices, 40), 25);
    // Another object keeps the default.
    SNDPostEventByName("Play_Steps", 6, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    EXPECT_EQ(StepOfNotice(m_Notices, 40), 3);

    double full = 0, half = 0, right = 0;
    (void)SNDTestTakeMix();
    SNDPostEventByName("Play_Tone", 22, 0, nullptr, nullptr);
    // Five steps are 9,600 frames, the whole 0.2 s tone. Both sums therefore cover the same
    // samples, and their ratio shows the parameter alone.
    Steps(5);
    Levels(SNDTestTakeMix(), &full, &right);
    ASSERT_EQ(SNDSetParameter(SNDGetIdFromString("MusicVolume"), 50.0f, kSNDAllObjects), SND_SUCCESS);
    SNDPostEventByName("Play_Tone", 22, 0, nullptr, nullptr);
    Steps(5);
    Levels(SNDTestTakeMix(), &half, &right);
    EXPECT_GT(full, 1000.0);
    EXPECT_NEAR(half / full, 0.5, 0.01);
    f32 value = 0.0f;
    bool own = true;
    ASSERT_EQ(SNDGetParameter(SNDGetIdFromString("MusicVolume"), 22, &value, &own), SND_SUCCESS);
    EXPECT_EQ(value, 50.0f);
    // Object 22 reads the value set for all objects, and is told that it has none of its own.
    EXPECT_FALSE(own);
}

TEST_F(SoundEngine, ASoundOnTheListenersRightIsLouderOnTheRightAndFadesWithDistance)
{
    SNDTestCaptureMix(true);
    Start();
    W::BankSpec bank;
    bank.name = "Common";
    W::Sound tone = W::ToneSound("Tone", 440.0f, 0.2f, 48000, 1);
    tone.radius = 100.0f;
    bank.sounds = {tone};
    bank.events = {Plays("Play_Tone", "Tone")};
    Load(bank);
    ASSERT_EQ(SNDSetListener(0, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}), SND_SUCCESS);
    ASSERT_EQ(SNDRegisterObject(9, nullptr), SND_SUCCESS);
    struct Case
    {
        SNDVector at;
        double rightOverLeft; // 0: no check
        bool silent;
    };
    const Case cases[] = {
        {{10, 0, 0}, 1.5, false}, // right: louder right
        {{-10, 0, 0}, 0.67, false},
        {{0, 0, 10}, 0.0, false},
        {{0, 0, 150}, 0.0, true}, // past the radius
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(SNDSetPosition(9, c.at, {0, 0, 1}), SND_SUCCESS);
        SNDPostEventByName("Play_Tone", 9, 0, nullptr, nullptr);
        // Five steps play the 0.2 s tone to its end, so nothing of this case sounds in the next
        // one's mix.
        Steps(5);
        double left = 0, right = 0;
        Levels(SNDTestTakeMix(), &left, &right);
        if (c.silent)
        {
            EXPECT_EQ(left + right, 0.0) << c.at.z;
            continue;
        }
        ASSERT_GT(left + right, 1000.0);
        // The row's number picks the check: above 1 it is a floor for right over left, between 0
        // and 1 a ceiling, and 0, as in the row straight ahead, wants both sides equal to within
        // 0.01. The floor 1.5 and the ceiling 0.67 mirror each other.
        if (c.rightOverLeft > 1.0)
            EXPECT_GT(right / left, c.rightOverLeft) << c.at.x;
        else if (c.rightOverLeft > 0.0)
            EXPECT_LT(right / left, c.rightOverLeft) << c.at.x;
        else
            EXPECT_NEAR(right / left, 1.0, 0.01);
    }
}

TEST_F(SoundEngine, NoticesFromAnotherThreadWaitForTheMainThread)
{
    Start();
    W::BankSpec bank;
    bank.name = "Common";
    bank.sounds = {Silence("Short", 0.02f)};
    bank.events = {Plays("Play_Short", "Short")};
    Load(bank);
    SNDPostEventByName("Play_Short", 22, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    OSAdvanceClock(OSMillisecondsToTicks(40));
    // The 0.02 s sound is 960 frames, so this render mixes past its end, but the callback must not
    // run on this thread. The join lets the test read m_Notices without a race, and the next
    // render on the main thread delivers the notice.
    std::thread other([] { (void)SNDRenderAudio(); });
    other.join();
    EXPECT_TRUE(m_Notices.got.empty());
    Steps(1);
    EXPECT_EQ(m_Notices.got.size(), 1u);
}

// Banks built whole and then broken one way each.
TEST_F(SoundEngine, DamagedBanksAreRefusedWithAStatusAndALineAndNothingElseIsLost)
{
    Start();
    W::BankSpec good;
    good.name = "Good";
    good.sounds = {Silence("Short", 0.1f)};
    good.events = {Plays("Play_Short", "Short")};
    Load(good);

    W::BankSpec base;
    base.name = "Other";
    base.sounds = {W::ToneSound("Tone", 440.0f, 0.1f, 48000, 1)};
    base.events = {Plays("Play_Tone", "Tone")};
    const std::vector<u8> image = W::WriteBank(base);
    // The sound's entry starts at byte 48 and takes 36 bytes, so the event's entry starts at 84
    // and its action, 12 bytes on, at 96. The patches below count from here and hold while the
    // bank has one sound, one event and no other tables.
    const u32 soundAt = 48;
    struct Case
    {
        const char* what;
        std::vector<u8> bytes;
        SNDResult want;
    };
    // Works on a copy and keeps its length, so a case differs from a good bank in the patched
    // bytes alone; the patch must fit inside the image. Numbers are stored high byte first: 0, 2,
    // 0xEE, 1 is 192,001, one above the highest rate allowed.
    const auto patch = [&](u32 at, std::vector<u8> with)
    {
        std::vector<u8> b = image;
        std::copy(with.begin(), with.end(), b.begin() + at);
        return b;
    };
    std::vector<Case> cases = {
        {"cut in the header", std::vector<u8>(image.begin(), image.begin() + 20), SND_BAD_DATA},
        {"cut in the tables", std::vector<u8>(image.begin(), image.begin() + 60), SND_BAD_DATA},
        {"cut in the data", std::vector<u8>(image.begin(), image.end() - 10), SND_BAD_DATA},
        {"bad magic", patch(0, {'S', 'B', 'N', 'X'}), SND_BAD_DATA},
        {"version 2", patch(4, {0, 2}), SND_BAD_DATA},
        {"sound count past the end", patch(12, {0, 0, 1, 0}), SND_BAD_DATA},
        {"unknown source", patch(soundAt + 4, {9}), SND_BAD_DATA},
        {"three channels", patch(soundAt + 5, {3}), SND_BAD_DATA},
        {"rate 0", patch(soundAt + 8, {0, 0, 0, 0}), SND_BAD_DATA},
        {"rate above 192 kHz", patch(soundAt + 8, {0, 2, 0xEE, 0x01}), SND_BAD_DATA},
        {"length the stream contradicts", patch(soundAt + 12, {0, 0, 0x20, 0}), SND_BAD_DATA},
        {"data past the block", patch(soundAt + 28, {0, 0, 0x10, 0}), SND_BAD_DATA},
        {"unknown action", patch(soundAt + 36 + 12, {7}), SND_BAD_DATA},
        {"event actions past the table", patch(soundAt + 36 + 4, {0, 0, 0, 5}), SND_BAD_DATA},
        {"an id already loaded", W::WriteBank(good), SND_ID_IN_USE},
    };
    for (const Case& c : cases)
    {
        s_Trace.clear();
        EXPECT_EQ(SNDLoadBank(c.bytes.data(), static_cast<u32>(c.bytes.size()), nullptr), c.want) << c.what;
        EXPECT_EQ(s_Trace.size(), 1u) << c.what;
    }
    // The allocation failure is used up by one load: nothing switches it off, yet the last load
    // below succeeds. The forced bank failure, in contrast, holds until it is set back.
    SNDTestFailAllocation(0);
    EXPECT_EQ(SNDLoadBank(image.data(), static_cast<u32>(image.size()), nullptr), SND_NO_MEMORY);
    SNDTestFailBankLoads(true);
    EXPECT_EQ(SNDLoadBank(image.data(), static_cast<u32>(image.size()), nullptr), SND_FAIL);
    SNDTestFailBankLoads(false);
    // The bytes refused twice now load, so the failed tries left no id behind; otherwise this
    // would answer SND_ID_IN_USE.
    EXPECT_EQ(SNDLoadBank(image.data(), static_cast<u32>(image.size()), nullptr), SND_SUCCESS);

    EXPECT_EQ(SNDTestGetStats().banks, 2u);
    EXPECT_NE(SNDPostEventByName("Play_Short", 22, 0, nullptr, nullptr), 0u);
    // Banks are found by the id of their name, which ignores case, so good unloads Good and the
    // second try finds nothing.
    EXPECT_EQ(SNDUnloadBank("good"), SND_SUCCESS);
    EXPECT_EQ(SNDPostEventByName("Play_Short", 22, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(SNDUnloadBank("Good"), SND_NOT_FOUND);
}

// A packaged stream is read only when it plays: a damaged one ends its voice
// (with its notice) instead of playing garbage.
TEST_F(SoundEngine, ADamagedStreamEndsItsVoiceWithANotice)
{
    TempDisc disc;
    ASSERT_TRUE(disc.Valid());
    W::BankSpec bank;
    bank.name = "Long";
    W::Sound sound = W::ToneSound("Long", 440.0f, 5.0f, 24000, 1);
    sound.source = W::kVorbisInPackage;
    // The Vorbis bytes are spoilt before the package is written, so the package itself loads and
    // only the stream is bad. An exclusive or with a nonzero value changes each of the 16 bytes
    // whatever it held.
    for (std::size_t i = sound.vorbis.size() / 2; i < sound.vorbis.size() / 2 + 16; ++i)
        sound.vorbis[i] ^= 0x5A;
    bank.sounds = {sound};
    bank.events = {Plays("Play_Long", "Long")};
    disc.Add("GeneratedSoundBanks/English(US)/Long.pck", W::WritePackage(bank));
    ASSERT_TRUE(disc.Mount());
    SNDTestCaptureMix(true);
    Start();
    Load(bank);
    u32 package = 0;
    ASSERT_EQ(SNDLoadPackage("Long.pck", &package), SND_SUCCESS);
    s_Trace.clear();
    SNDPostEventByName("Play_Long", 22, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    // The whole sound would take 125 steps. The notice in step 1 shows that the stream is refused
    // as it starts, though the damage lies halfway through.
    EXPECT_EQ(StepOfNotice(m_Notices, 200), 1);
    ASSERT_EQ(s_Trace.size(), 1u);
    EXPECT_NE(s_Trace[0].find("stream refused"), std::string::npos) << s_Trace[0];
}

TEST_F(SoundEngine, ABankMovesOnlyToEqualBytesAndWhatPlaysFromItGoesOnFromThem)
{
    // A sound over the decoded length streams from the bank's own bytes.
    W::BankSpec spec;
    spec.name = "Long";
    spec.sounds = {W::ToneSound("Long", 440.0f, 6.0f, 24000, 1)};
    spec.events = {Plays("Play_Long", "Long")};
    const std::vector<u8> image = W::WriteBank(spec);
    const u32 size = static_cast<u32>(image.size());
    const SNDId id = W::Id("Long");

    // The same 105 steps, the bank moved after step moveAt (before any step: the
    // stream not open yet) or not at all (-1); after the fifth step a second
    // voice starts, from the moved bytes where it moved.
    const auto run = [&](int moveAt)
    {
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        SNDTestCaptureMix(true);
        Start();
        std::vector<u8> first = image;
        EXPECT_EQ(SNDLoadBank(first.data(), size, nullptr), SND_SUCCESS);
        Notices notices;
        EXPECT_NE(SNDPostEventByName("Play_Long", 22, kSNDEndOfEvent, &Notices::Callback, &notices), 0u);
        std::vector<u8> second = image;
        // Whatever moveAt is, five steps pass before the second voice starts: 5 at once when
        // nothing moves, 0 and then 5, or 5 and then 0. Without that the mixes could not be
        // compared sample by sample.
        Steps(moveAt < 0 ? 5 : moveAt);
        if (moveAt >= 0)
        {
            std::vector<u8> other = image;
            // One byte in the middle is changed, so a check of the size or of the header alone
            // would not be enough to refuse it.
            other[size / 2] ^= 0x5A;
            EXPECT_EQ(SNDMoveBank(id, other.data(), size), SND_BAD_DATA) << "unequal bytes";
            EXPECT_EQ(SNDMoveBank(id, image.data(), size - 1), SND_BAD_DATA) << "a shorter image";
            EXPECT_EQ(SNDMoveBank(id, nullptr, size), SND_BAD_DATA);
            EXPECT_EQ(SNDMoveBank(W::Id("Other"), second.data(), size), SND_NOT_FOUND);
            EXPECT_EQ(SNDMoveBank(id, second.data(), size), SND_SUCCESS);
            // The old bytes are spoilt and go: nothing reads them again.
            std::fill(first.begin(), first.end(), u8{0});
            // Assigning an empty vector gives the storage back, which clear() would not do.
            first = std::vector<u8>();
            Steps(5 - moveAt);
        }
        EXPECT_NE(SNDPostEventByName("Play_Long", 23, kSNDEndOfEvent, &Notices::Callback, &notices), 0u);
        // With the five steps before, this makes 105 steps or 4.2 s, less than the sound's 6 s, so
        // neither voice may have ended.
        Steps(100);
        EXPECT_TRUE(notices.got.empty()) << "still playing, moved at " << moveAt;
        return SNDTestTakeMix();
    };
    const std::vector<s16> still = run(-1);
    ASSERT_FALSE(still.empty());
    for (const int moveAt : {0, 5})
        EXPECT_EQ(run(moveAt), still) << "moved at " << moveAt;
}

TEST_F(SoundEngine, PackagesLoadFromTheLanguageFolderOnceAndPlayTheirSounds)
{
    TempDisc disc;
    ASSERT_TRUE(disc.Valid());
    W::BankSpec bank;
    bank.name = "Voices";
    W::Sound voice = W::ToneSound("Hello", 330.0f, 0.3f, 48000, 1);
    voice.source = W::kVorbisInPackage;
    bank.sounds = {voice};
    bank.events = {Plays("Play_Hello", "Hello")};
    disc.Add("GeneratedSoundBanks/English(US)/Voices.pck", W::WritePackage(bank));
    disc.Add("GeneratedSoundBanks/English(US)/Broken.pck", {'S', 'P', 'K', 'G', 0, 1, 0, 0, 0, 0, 0, 9});
    ASSERT_TRUE(disc.Mount());
    SNDTestCaptureMix(true);
    Start();
    Load(bank);

    // Without its package the sound cannot start.
    SNDPostEventByName("Play_Hello", 22, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    // The event still ends with a notice, in the first step, so a caller waiting for it is not
    // left hanging.
    EXPECT_EQ(StepOfNotice(m_Notices, 2), 1);

    u32 first = 0, again = 0;
    EXPECT_EQ(SNDLoadPackage("Voices.pck", &first), SND_SUCCESS);
    // The name matches whatever its case, and the answer carries the id of the package already
    // held. This load counts as well, so two unloads are needed.
    EXPECT_EQ(SNDLoadPackage("voices.PCK", &again), SND_ALREADY_LOADED);
    EXPECT_EQ(again, first);
    u32 none = 0;
    EXPECT_EQ(SNDLoadPackage("Missing.pck", &none), SND_NOT_FOUND);
    EXPECT_EQ(SNDLoadPackage("Broken.pck", &none), SND_BAD_DATA);
    // Paths, a colon, a backslash and dot-dot are refused as names, with another answer than the
    // one for a missing file.
    for (const char* bad : {"../Voices.pck", "/Voices.pck", "a:b", "x\\y", "..", ""})
        EXPECT_EQ(SNDLoadPackage(bad, &none), SND_BAD_NAME) << bad;
    SNDTestSetPackageResult(SND_FAIL);
    EXPECT_EQ(SNDLoadPackage("Other.pck", &none), SND_FAIL);
    SNDTestSetPackageResult(SND_SUCCESS);

    (void)SNDTestTakeMix();
    SNDPostEventByName("Play_Hello", 22, kSNDEndOfEvent, &Notices::Callback, &m_Notices);
    // 0.3 s: step 8 ends at 15,360 frames (14,400 needed).
    EXPECT_EQ(StepOfNotice(m_Notices, 20), 8);
    double left = 0, right = 0;
    Levels(SNDTestTakeMix(), &left, &right);
    EXPECT_GT(left, 1000.0);
    // The second load holds the package as well: it goes with the last unload.
    EXPECT_EQ(SNDUnloadPackage(first), SND_SUCCESS);
    EXPECT_EQ(SNDTestGetStats().packages, 1u);
    EXPECT_NE(SNDPostEventByName("Play_Hello", 22, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(SNDUnloadPackage(first), SND_SUCCESS);
    EXPECT_EQ(SNDTestGetStats().packages, 0u);
    EXPECT_EQ(SNDUnloadPackage(first), SND_NOT_FOUND);
}

TEST_F(SoundEngine, TheDeviceOpensAndIsFedThroughSDLsDummyDriver)
{
    // Must be set before Start, because SDL chooses its driver when its audio is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SNDTestSetOutput(SNDOutput::kDevice);
    Start();
    const SNDStats opened = SNDTestGetStats();
    if (!opened.deviceOpen)
        GTEST_SKIP() << "no dummy audio driver";
    EXPECT_TRUE(opened.mixing);
    Steps(3);
    // The device is handed as many frames as the clock has passed: three steps make 5,760.
    EXPECT_EQ(SNDTestGetStats().fedFrames, 3u * 1920u);
    SNDEngineTerm();
    EXPECT_FALSE(SNDTestGetStats().deviceOpen);
}

TEST_F(SoundEngine, AFailingDeviceLeavesTheNullOutput)
{
    SNDTestSetOutput(SNDOutput::kDevice);
    SNDTestFailDeviceOpen(true);
    Start();
    EXPECT_FALSE(SNDTestGetStats().deviceOpen);
    // With no device, capture or dump, no samples are mixed, yet mixedFrames still goes on by
    // 1,920 a step. That is how the other tests get their notices on time with the null output.
    EXPECT_FALSE(SNDTestGetStats().mixing);
    Steps(1);
    EXPECT_EQ(SNDTestGetStats().mixedFrames, 1920u);
}

// A dump file that takes no header (a full disc) is said, and nothing mixes
// for it.
TEST_F(SoundEngine, ADumpThatCannotBeWrittenIsSaidAndNotMixedFor)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this host";
    // On Linux /dev/full can be opened but fails on writing as a full disc does, so the failure
    // shows when the header is written.
    setenv("TENURA_AUDIO_DUMP", "/dev/full", 1);
    // The line is printed during the start, so the capture has to begin before it.
    testing::internal::CaptureStderr();
    Start();
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("TENURA_AUDIO_DUMP");
    EXPECT_NE(said.find("sound: TENURA_AUDIO_DUMP=/dev/full cannot be written: no dump\n"), std::string::npos)
        << said;
    EXPECT_FALSE(SNDTestGetStats().mixing);
}

} // namespace

namespace
{

TEST(SoundBankText, TheSameTextGivesTheSameBytesAndABankThatLoadsAndPlays)
{
    // The event is one statement on one line: the literal is split after param, with no newline
    // there.
    const std::string text = "bank Common   # the common sounds\n"
                             "package Common.pck\n"
                             "bus Music volume 0.5\n"
                             "sound Beep tone 440 seconds 0.25 rate 32000 volume 0.8\n"
                             "sound Voice tone 220 seconds 0.1 packaged\n"
                             "sound Wait silence seconds 1.5 loop bus Music radius 20\n"
                             "switch Steps group Ground default Beep Stone=Wait\n"
                             "parameter MusicVolume bus Music default 100 0=0 100=1\n"
                             "event Play_Beep play Beep ; delay 500 play Steps ; switch Ground=Stone ; param "
                             "MusicVolume=50 ; stop Wait ; stopall\n";
    W::BankSpec a, b;
    std::string error;
    ASSERT_TRUE(W::ParseText(text, ".", &a, &error)) << error;
    ASSERT_TRUE(W::ParseText(text, ".", &b, &error)) << error;
    EXPECT_EQ(W::WriteBank(a), W::WriteBank(b));
    EXPECT_EQ(W::WritePackage(a), W::WritePackage(b));
    ASSERT_EQ(a.events.size(), 1u);
    // The six are two plays, a switch, a parameter, a stop and a stop-all. A delay is no action of
    // its own but belongs to the play that follows it.
    EXPECT_EQ(a.events[0].actions.size(), 6u);
    EXPECT_EQ(a.events[0].actions[1].delayMs, 500u);
    EXPECT_EQ(a.sounds[1].source, W::kVorbisInPackage);
    // 0.25 s at the sound's own rate of 32,000 is 8,000 frames; the length is not counted at the
    // mixer's rate.
    EXPECT_EQ(a.sounds[0].length, 8000u);

    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    SNDMemoryHooks hooks{&Alloc, &Free, &Alloc, &Free};
    ASSERT_EQ(SNDMemoryInit(hooks, 20), SND_SUCCESS);
    ASSERT_EQ(SNDStreamInit(), SND_SUCCESS);
    ASSERT_EQ(SNDDeviceInit(512000, 2, false), SND_SUCCESS);
    // The music step is left out: events post and play without it.
    ASSERT_EQ(SNDEngineInit(655360, 393216), SND_SUCCESS);
    const std::vector<u8> image = W::WriteBank(a);
    EXPECT_EQ(SNDLoadBank(image.data(), static_cast<u32>(image.size()), nullptr), SND_SUCCESS);
    EXPECT_NE(SNDPostEventByName("Play_Beep", 22, 0, nullptr, nullptr), 0u);
    SNDTestReset();
}

TEST(SoundBankText, ErrorsNameTheirLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"sound Beep tone 440\n", "line 1: sound NAME"},
        {"bank B\nevent E jump Beep\n", "line 2: unknown action jump"},
        {"bank B\nsound S silence seconds 1 channels 3\n", "line 2: channels 1-2"},
        {"bank B\nfrobnicate\n", "line 2: unknown statement frobnicate"},
        {"sound S silence seconds 1\n", "no bank NAME line"},
        {"bank B\nsound S wav missing.wav\n", "line 2: not a WAV file"},
    };
    for (const Case& c : cases)
    {
        W::BankSpec bank;
        std::string error;
        EXPECT_FALSE(W::ParseText(c.text, "/nonexistent", &bank, &error)) << c.text;
        // The message has to begin with the expected text, so what follows it may change freely. A
        // missing bank line belongs to no single line and carries no number.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

} // namespace

namespace
{

// The engine mixing into a WAV dump at path, with bank text loaded, the
// listener at the origin and object 9 placed to its right. The bank's bytes
// are answered: they must outlive the mix (streams read from them).
std::vector<u8> StartDump(const std::string& path, const char* text)
{
    W::BankSpec bank;
    std::string error;
    // EXPECT and not ASSERT throughout, as ASSERT needs a function that returns nothing.
    EXPECT_TRUE(W::ParseText(text, ".", &bank, &error)) << error;
    const std::vector<u8> image = W::WriteBank(bank);
    // The setting has to be there before the start, which opens the dump, and is taken away right
    // after it so that later starts do not write to the same file.
    setenv("TENURA_AUDIO_DUMP", path.c_str(), 1);
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    OSUseSteppedClock(true);
    SNDMemoryHooks hooks{&Alloc, &Free, &Alloc, &Free};
    EXPECT_EQ(SNDMemoryInit(hooks, 20), SND_SUCCESS);
    EXPECT_EQ(SNDStreamInit(), SND_SUCCESS);
    EXPECT_EQ(SNDDeviceInit(512000, 2, false), SND_SUCCESS);
    EXPECT_EQ(SNDEngineInit(655360, 393216), SND_SUCCESS);
    unsetenv("TENURA_AUDIO_DUMP");
    EXPECT_EQ(SNDLoadBank(image.data(), static_cast<u32>(image.size()), nullptr), SND_SUCCESS);
    EXPECT_EQ(SNDSetListener(0, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}), SND_SUCCESS);
    EXPECT_EQ(SNDRegisterObject(9, nullptr), SND_SUCCESS);
    EXPECT_EQ(SNDSetPosition(9, {20, 0, 10}, {0, 0, 1}), SND_SUCCESS);
    return image;
}

void StepDump(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        OSAdvanceClock(OSMillisecondsToTicks(40));
        (void)SNDRenderAudio();
    }
}

std::vector<u8> EndDump(const std::string& path)
{
    // The reset ends the dump, so it must come before the file is read; otherwise the bytes could
    // be incomplete.
    SNDTestReset();
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixture: events, a switch, a parameter and a positioned sound, mixed for
// two seconds into the WAV dump. The bytes are the same on every run and in
// every build (one floating-point mode, no fused multiply-adds).
std::vector<u8> FixtureDump(const std::string& path)
{
    // Not used again by name: it keeps the bank's bytes alive until EndDump has reset the engine.
    // The same holds in the two functions below.
    const std::vector<u8> bank = StartDump(path, "bank Fixture\n"
                                                 "bus Music volume 0.7\n"
                                                 "sound Low tone 220 seconds 0.5 bus Music\n"
                                                 "sound High tone 660 seconds 0.5 rate 32000\n"
                                                 "sound Steps tone 440 seconds 0.3 radius 50\n"
                                                 "switch Pick group Pitch default Low High=High\n"
                                                 "parameter Fade bus Music default 100 0=0 100=1\n"
                                                 "event Play_Pick play Pick\n"
                                                 "event Play_Steps play Steps ; delay 250 play Steps\n"
                                                 "event Go_High switch Pitch=High ; param Fade=30\n");
    SNDPostEventByName("Play_Pick", 22, 0, nullptr, nullptr);
    // Thirteen steps are 24,960 frames, so Low, 24,000 long, has ended before the switch and the
    // parameter change.
    StepDump(13);
    SNDPostEventByName("Go_High", 22, 0, nullptr, nullptr);
    SNDPostEventByName("Play_Pick", 22, 0, nullptr, nullptr);
    SNDPostEventByName("Play_Steps", 9, 0, nullptr, nullptr);
    StepDump(13);
    // Switches are kept per object: object 22 was set to High above, and object 9 needs its own
    // post to follow.
    SNDPostEventByName("Go_High", 9, 0, nullptr, nullptr);
    SNDPostEventByName("Play_Pick", 9, 0, nullptr, nullptr);
    StepDump(24);
    return EndDump(path);
}

// Two-channel sounds: at the output's rate and off it, each heard as stored
// and positioned (its channels mixed together, then panned), one looping.
std::vector<u8> StereoDump(const std::string& path)
{
    const std::vector<u8> bank =
        StartDump(path, "bank Stereo\n"
                        "sound Wide tone 330 seconds 0.3 channels 2\n"
                        "sound Round tone 550 seconds 0.2 channels 2 loop radius 50\n"
                        "sound Slow tone 440 seconds 0.3 channels 2 rate 22050 radius 50\n"
                        "event Play_Wide play Wide\n"
                        "event Play_Round play Round\n"
                        "event Play_Slow play Slow\n");
    SNDPostEventByName("Play_Wide", 22, 0, nullptr, nullptr);
    SNDPostEventByName("Play_Round", 9, 0, nullptr, nullptr);
    StepDump(5);
    SNDPostEventByName("Play_Slow", 9, 0, nullptr, nullptr);
    SNDPostEventByName("Play_Wide", 9, 0, nullptr, nullptr);
    // Ten steps are 0.4 s, enough for both 0.3 s sounds to end, while Round loops on until the
    // reset.
    StepDump(10);
    return EndDump(path);
}

// Sounds too long to decode at load, streamed: one loops round its end, one
// ends; one panned, one as stored.
std::vector<u8> StreamDump(const std::string& path)
{
    const std::vector<u8> bank = StartDump(path, "bank Streams\n"
                                                 "sound Hum tone 110 seconds 4.1 loop radius 50\n"
                                                 "sound Pad tone 165 seconds 4.05 channels 2\n"
                                                 "event Play_Hum play Hum\n"
                                                 "event Play_Pad play Pad\n");
    SNDPostEventByName("Play_Hum", 9, 0, nullptr, nullptr);
    StepDump(3);
    SNDPostEventByName("Play_Pad", 22, 0, nullptr, nullptr);
    // The dump is 115 steps or 4.6 s. Hum passes its end at 4.1 s and starts over; Pad, begun at
    // 0.12 s, ends at 4.17 s.
    StepDump(112);
    return EndDump(path);
}

// The 64-bit FNV-1a hash: the byte goes in before the multiplication, and the product is meant to
// wrap.
u64 Fnv64(const std::vector<u8>& bytes)
{
    u64 h = 14695981039346656037ull;
    for (u8 b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(SoundDump, TheFixturesDumpIsTheSameOnEveryRun)
{
    const std::string folder = TestFolders::RunFolder().string() + "/";
    const std::vector<u8> first = FixtureDump(folder + "sound-fixture-1.wav");
    const std::vector<u8> second = FixtureDump(folder + "sound-fixture-2.wav");
    // A 44-byte header, then 50 steps of 1,920 frames at 4 bytes, two 16-bit channels: 384,044
    // bytes. A short file stops the test here, before its first four bytes are read.
    ASSERT_EQ(first.size(), 44u + 50u * 1920u * 4u);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "RIFF");
    EXPECT_EQ(first, second);
    // Comparing two runs finds output that varies; the fixed hash finds output that changed since
    // it was recorded. A wanted change to the mixing needs the new value, which a failure prints
    // in hexadecimal.
    EXPECT_EQ(Fnv64(first), 0x0369f037998d5c92ull) << std::hex << Fnv64(first);
    const std::vector<u8> stereo = StereoDump(folder + "sound-stereo.wav");
    ASSERT_EQ(stereo.size(), 44u + 15u * 1920u * 4u);
    EXPECT_EQ(Fnv64(stereo), 0x0be77fb84e083be8ull) << std::hex << Fnv64(stereo);
    const std::vector<u8> streams = StreamDump(folder + "sound-streams.wav");
    ASSERT_EQ(streams.size(), 44u + 115u * 1920u * 4u);
    EXPECT_EQ(Fnv64(streams), 0x940b82b4aecccf7cull) << std::hex << Fnv64(streams);
}

} // namespace
