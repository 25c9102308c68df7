/*
 * Checks the audio manager through the sound engine's test log, its statistics and its mixed
 * samples, with a null output and a stepped clock in place of a device and real time. The fixture
 * resets the engine around each test; a test then makes a manager, starts it with the plain Init()
 * and drives it as the game and the asset manager would. Init and DeInit with bytes, a size and a
 * file identifier load and unload a bank instead. End-of-event notices arrive through a plain
 * function that collects object ids.
 */
#include "audio/MirelAudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/OSTime.h"
#include "platform/sound/SoundEngine.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/platform/dvd/TempDisc.h"
#include "text/Locale.h"
#include "tools/writers/SoundBankWriter.h"

namespace
{

namespace W = SoundBankWriter;

// Read by Options(), which the fixture installs as the manager's option lookup. A test sets it
// before making the manager; SetUp clears it so that it can't carry over into the next test.
bool s_NoAudio = false;
bool Options(const char* name)
{
    return s_NoAudio && std::strcmp(name, "noaudio") == 0;
}

// Static because Finished() is a plain function with no test object to write to. It keeps the ids
// in the order of the notices, repeats included, so a test that runs in phases clears it between
// them.
std::vector<u32> s_Finished;
void Finished(u32 object)
{
    s_Finished.push_back(object);
}

// A bank named name with one silent sound of 0.1 s and its event "Play_Beep".
W::BankSpec BeepBank(const char* name)
{
    W::BankSpec bank;
    bank.name = name;
    W::Sound s;
    s.name = "Beep";
    // 4800 samples for 0.1 s means 48000 samples a second.
    s.length = 4800;
    bank.sounds = {s};
    // Each bank made here has the same event name, so a test that loads two of them side by side
    // must rename one to tell which bank answers a post.
    bank.events = {{"Play_Beep", {{W::kPlay, 0, "Beep", "", 0.0f}}}};
    return bank;
}

// The tests pass names with a leading separator or in another case on purpose, because the manager
// works out the plain bank or package name from this identifier.
cPloskFileIdentifier File(const char* name, const char* type)
{
    cPloskFileIdentifier id;
    id.SetFileName(name, type);
    return id;
}

class Glue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SNDTestReset();
        // The output is chosen after the reset; tests that reset the engine midway repeat both
        // calls in this order.
        SNDTestSetOutput(SNDOutput::kNull);
        // Time moves on only through OSAdvanceClock, so a test decides how much sound the next
        // SimUpdate has to deal with.
        OSUseSteppedClock(true);
        s_NoAudio = false;
        s_Finished.clear();
        MirelAudioManager::SetOptionLookupForTests(&Options);
        m_Locale.m_Language.Initialise();
    }
    void TearDown() override
    {
        // The manager goes first, so its destructor still finds the engine and the option lookup
        // as the test left them.
        m_Audio.reset();
        MirelAudioManager::SetOptionLookupForTests(nullptr);
        SNDTestReset();
    }

    MirelAudioManager& Make()
    {
        // The new manager is built before the assignment destroys the old one. When a loop calls
        // Make() again, both exist for a moment, and what the old one logs on its way out comes
        // after the new one's construction.
        m_Audio = std::make_unique<MirelAudioManager>();
        return *m_Audio;
    }
    std::vector<std::string> Lines(const char* text) { return SNDTestFindLog(text); }
    void SetLanguage(const std::string& code)
    {
        // The copy below brings no terminator, so the field is zeroed first: without this, "ES-ES"
        // set after the code of 63 letters would still be followed by the other 58.
        std::memset(m_Locale.m_Language.sLanguage, 0, sizeof m_Locale.m_Language.sLanguage);
        std::memcpy(m_Locale.m_Language.sLanguage, code.data(), std::min<std::size_t>(code.size(), 63));
    }

    // UpdateAudioLanguageDirectory is not handed a locale, yet follows the codes written here, so
    // the fixture has to keep this object alive beside the manager.
    KESTRA::Modules::Locale m_Locale;
    std::unique_ptr<MirelAudioManager> m_Audio;
};

TEST_F(Glue, TheStartPassesTheFixedSettingsRegistersTheObjectsInOrderAndTheShutDownEndsItLastFirst)
{
    MirelAudioManager& audio = Make();
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    const std::vector<std::string> log = SNDTestGetLog();
    // The nine steps head the log; the object registrations that follow them are checked
    // separately below.
    const std::vector<std::string> start(log.begin(), log.begin() + 9);
    EXPECT_EQ(start, (std::vector<std::string>{
                         "MemoryInit pools=20 -> 1",
                         "StreamInit -> 1",
                         "DeviceInit io=512000 scheduler=2 async=0 -> 1",
                         "EngineInit pool=655360 lower=393216 -> 1",
                         "MusicInit -> 1",
                         "BasePath GeneratedSoundBanks/ -> 1",
                         "LanguageFolder English(US)/ -> 1",
                         "Codec company=0 codec=4 -> 1",
                         "Plugin type=2 company=0 id=101 -> 1",
                     }));
    const std::vector<std::string> objects = Lines("RegisterObject");
    ASSERT_EQ(objects.size(), 21u);
    // The ids run without a gap: index 0 is object 2, index 19 is object 21 and index 20 is object
    // 22. Objects 2 to 21 are the temporary ones that the placement test goes round, and 22 is the
    // one most posts here use.
    for (u32 i = 0; i < 21; ++i)
        EXPECT_EQ(objects[i], "RegisterObject " + std::to_string(i < 20 ? i + 2 : 22) + " name= -> 1");
    EXPECT_EQ(audio.GetNextTempObjectId(), 2u);

    // A second start does nothing; the callback is cleared by a first start only.
    SNDTestClearLog();
    MirelAudioManager::m_AudioFinishedCallback = &Finished;
    EXPECT_EQ(audio.Init(), eCALL_SUCCESS);
    EXPECT_TRUE(SNDTestGetLog().empty());
    EXPECT_EQ(MirelAudioManager::m_AudioFinishedCallback, &Finished);

    // The shut-down clears the banks and ends the steps, the last first.
    SNDTestClearLog();
    EXPECT_EQ(audio.DeInit(), eCALL_SUCCESS);
    // Two searches are joined here, which alone would not show that ClearBanks came before the
    // Term lines. The comparison with the whole log at the end does, and it also rules out any
    // other line.
    std::vector<std::string> ends = Lines("ClearBanks");
    for (const std::string& line : Lines("Term"))
        ends.push_back(line);
    EXPECT_EQ(ends, (std::vector<std::string>{"ClearBanks", "MusicTerm", "EngineTerm", "DeviceTerm",
                                              "StreamTerm", "MemoryTerm"}));
    EXPECT_EQ(SNDTestGetLog(), ends) << "nothing else, in this order";
}

TEST_F(Glue, AFailingStartStepAnswersThreeRegistersNothingAndTakesBackTheStepsBeforeIt)
{
    // Each failing step with the ends of the steps before it, the last first.
    const std::vector<std::string> all = {"MusicTerm", "EngineTerm", "DeviceTerm", "StreamTerm",
                                          "MemoryTerm"};
    // The failing step itself is not ended: when kDevice fails, StreamTerm and MemoryTerm come but
    // no DeviceTerm. The base path, codec and plug-in steps have no end of their own, so a failure
    // in one of them takes back the same five.
    const std::pair<SNDStep, std::vector<std::string>> cases[] = {
        {SNDStep::kMemory, {}},
        {SNDStep::kStream, {"MemoryTerm"}},
        {SNDStep::kDevice, {"StreamTerm", "MemoryTerm"}},
        {SNDStep::kEngine, {"DeviceTerm", "StreamTerm", "MemoryTerm"}},
        {SNDStep::kMusic, {"EngineTerm", "DeviceTerm", "StreamTerm", "MemoryTerm"}},
        {SNDStep::kBasePath, all},
        {SNDStep::kCodec, all},
        {SNDStep::kPlugin, all},
    };
    for (const auto& [step, ends] : cases)
    {
        // Clears the failure and the engine state of the round before; the new failure is then set
        // before Init() runs into it.
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        SNDTestFailStep(step);
        MirelAudioManager& audio = Make();
        SNDTestClearLog(); // the last round's manager has gone
        EXPECT_EQ(audio.Init(), eCALL_FAILURE) << static_cast<int>(step);
        EXPECT_FALSE(audio.IsInitialized());
        EXPECT_TRUE(Lines("RegisterObject").empty());
        // The manager holds positions back itself while it is not started, unlike the posts below,
        // so no line reaches the log.
        audio.SetPosition(3, cVector(1, 2, 3), cVector(0, 0, 1));
        EXPECT_TRUE(Lines("SetPosition").empty());
        // quirk: posts still reach the engine, which answers 0 until started.
        EXPECT_EQ(audio.TriggerEvent("Play_Anything", 22), 0u);
        EXPECT_EQ(Lines("Post").size(), 1u);
        // The steps that had started are taken back: no engine is left running
        // unticked, and a later start begins afresh.
        EXPECT_FALSE(SNDIsStarted()) << static_cast<int>(step);
        EXPECT_EQ(Lines("Term"), ends) << static_cast<int>(step);
        // The same manager is started again once the failure is lifted, which shows that a failed
        // Init() leaves nothing behind that blocks a later one.
        SNDTestFailStep(SNDStep::kNone);
        EXPECT_EQ(audio.Init(), eCALL_SUCCESS) << static_cast<int>(step);
        EXPECT_TRUE(audio.IsInitialized());
    }
}

TEST_F(Glue, NoAudioNeverActsPostsZeroStopsTrueAndLeavesParameterOutputs)
{
    s_NoAudio = true;
    MirelAudioManager& audio = Make();
    // Success here does not mean that the engine runs: a caller that needs to know must ask
    // IsInitialized() or IsNoAudio().
    EXPECT_EQ(audio.Init(), eCALL_SUCCESS);
    EXPECT_TRUE(audio.IsNoAudio());
    EXPECT_FALSE(audio.IsInitialized());
    EXPECT_EQ(audio.TriggerEvent("Play_Anything", 22), 0u);
    EXPECT_EQ(audio.TriggerEvent(7u, 22), 0u);
    EXPECT_EQ(audio.TriggerEventWithCallback("Play_Anything", 22), 0u);
    EXPECT_EQ(audio.TriggerEventUsingTempObject("Play_Anything", cVector(0, 0, 0)), 0u);
    EXPECT_TRUE(audio.StopPlaying(5));
    EXPECT_TRUE(audio.StopPlayingAll(22));
    EXPECT_FALSE(audio.TriggerSwitch("Ground", "Stone", 22));
    EXPECT_FALSE(audio.SetRTPCValue(1, 5, 22));
    // Start values that differ from 0 and false, so that an output overwritten with a default
    // would show.
    u32 value = 77;
    bool flag = true;
    EXPECT_FALSE(audio.GetRTPCValue(1, 22, value, flag));
    EXPECT_EQ(value, 77u);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(SNDTestGetLog().empty()) << "nothing reaches the engine";
}

TEST_F(Glue, TemporaryObjectsComeRoundAndArePlacedWithXNegatedBeforeEachPost)
{
    MirelAudioManager& audio = Make();
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    SNDTestClearLog();
    // One post more than there are temporary objects, so the last one has to come back to object
    // 2. Each x differs, which ties a logged position to its post.
    for (int i = 0; i < 21; ++i)
        (void)audio.TriggerEventUsingTempObject("Play_Step", cVector(static_cast<f32>(i + 1), 2.0f, 3.0f));
    const std::vector<std::string> log = SNDTestGetLog();
    // Each call logs two lines, the position at an even index and the post right behind it. No
    // bank is loaded, so the posts answer 0 but are logged all the same.
    ASSERT_EQ(log.size(), 42u);
    const u32 event = SNDGetIdFromString("Play_Step");
    char post[64];
    for (int i = 0; i < 21; ++i)
    {
        const u32 object = i < 20 ? static_cast<u32>(i + 2) : 2u;
        // For i = 4 the x of 5 is logged as pos=(-5,2,3) on object 6. The orientation's x is a
        // zero whose sign was turned too, hence the -0 in the text.
        EXPECT_EQ(log[i * 2], "SetPosition " + std::to_string(object) + " pos=(" + std::to_string(-(i + 1)) +
                                  ",2,3) orient=(-0,0,1) -> 1");
        std::snprintf(post, sizeof post, "Post event=%08x object=%u flags=0 -> 0", event, object);
        EXPECT_EQ(log[i * 2 + 1], post);
    }
    // The listener too: every vector has x negated.
    audio.SetListenerPosition(cVector(1, 2, 3), cVector(4, 5, 6), cVector(7, 8, 9));
    SNDVector position, front, top;
    ASSERT_TRUE(SNDTestGetListener(&position, &front, &top));
    EXPECT_EQ(position.x, -1.0f);
    EXPECT_EQ(front.x, -4.0f);
    EXPECT_EQ(top.x, -7.0f);
    EXPECT_EQ(top.z, 9.0f);
    // Object 30 is not registered yet at this call. The position is given again after the
    // registration, and the check reads that one back.
    audio.SetPosition(30, cVector(5, 6, 7), cVector(1, 0, 0));
    audio.RegisterGameObject(30, "thirty");
    audio.SetPosition(30, cVector(5, 6, 7), cVector(1, 0, 0));
    SNDVector orientation;
    ASSERT_TRUE(SNDTestGetPosition(30, &position, &orientation));
    EXPECT_EQ(position.x, -5.0f);
    EXPECT_EQ(orientation.x, -1.0f);
}

TEST_F(Glue, TheLanguageFolderFollowsTheTableAndRemembersCodesOutsideIt)
{
    MirelAudioManager& audio = Make();
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    struct Case
    {
        std::string code;
        const char* folder; // after the change
        bool set;           // the I/O layer is told
    };
    // The order of the rows matters, since each expects what the rows before it left behind. The
    // manager compares codes and not folders: the second DE-DE row sets German/ again although
    // that folder is still in use, because PT-BR was remembered in between.
    const Case cases[] = {
        {"EN-GB", "English(US)/", false}, // the start chose it already
        {"FR-FR", "French(France)/", true},
        {"EN-US", "English(US)/", true},
        {"DE-DE", "German/", true},
        {"PT-BR", "German/", false}, // outside the table: kept, but remembered
        {"DE-DE", "German/", true},  // so switching back sets the folder again
        {"NL-NL", "Dutch/", true},
        {std::string(63, 'X'), "Dutch/", false}, // too long: nothing changes
        {"ES-ES", "Spanish(Spain)/", true},
        {"IT-IT", "Italian/", true},
    };
    for (const Case& c : cases)
    {
        SetLanguage(c.code);
        SNDTestClearLog();
        audio.UpdateAudioLanguageDirectory();
        EXPECT_EQ(SNDTestGetLanguageFolder(), c.folder) << c.code;
        EXPECT_EQ(Lines("LanguageFolder").size(), c.set ? 1u : 0u) << c.code;
        // A code outside the table is still reported back, as PT-BR shows. The refused code of 63
        // letters leaves the last accepted one, NL-NL, from the row before it.
        if (c.code.size() < 63)
            EXPECT_STREQ(audio.GetCurrentLanguage(), c.code.c_str());
        else
            EXPECT_STREQ(audio.GetCurrentLanguage(), "NL-NL");
    }
}

TEST_F(Glue, BanksAndPackagesComeThroughTheAssetHandlersUnderPlainNames)
{
    TempDisc disc;
    ASSERT_TRUE(disc.Valid());
    std::vector<u8> image = W::WriteBank(BeepBank("bank"));
    // The path is the base path, the language folder of the start and the package's plain name put
    // together: GeneratedSoundBanks/, English(US)/ and Voices. The bank needs no file, as it is
    // loaded from the bytes in image.
    disc.Add("GeneratedSoundBanks/English(US)/Voices",
             W::WritePackage(std::vector<std::pair<std::string, std::vector<u8>>>{}));
    ASSERT_TRUE(disc.Mount());

    MirelAudioManager& audio = Make();
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    const cPloskFileIdentifier bankFile = File("\\bank", "AUDIO_WWISE_SOUNDBANK");
    EXPECT_TRUE(audio.Init(image.data(), static_cast<u32>(image.size()), &bankFile));
    EXPECT_NE(audio.TriggerEvent("Play_Beep", 22), 0u);
    EXPECT_TRUE(audio.DeInit(image.data(), 0, &bankFile));
    EXPECT_EQ(Lines("UnloadBank bank -> 1").size(), 1u) << "unloaded as \"bank\"";
    EXPECT_EQ(audio.TriggerEvent("Play_Beep", 22), 0u);

    AudioPackageAssetHandler& packages = audio.GetPackageHandler();
    const cPloskFileIdentifier packageFile = File("/Voices", "AUDIO_WWISE_SOUNDFILEPACKAGE");
    // A package gets no bytes, only its name, and is opened from the mounted disc.
    EXPECT_TRUE(packages.Init(nullptr, 0, &packageFile));
    // A second load answers 22: kept too, and unloaded like the first.
    EXPECT_TRUE(packages.Init(nullptr, 0, &packageFile));
    ASSERT_EQ(packages.m_StreamedAudioPacks.size(), 2u);
    EXPECT_EQ(packages.m_StreamedAudioPacks[0]->fileNum, packages.m_StreamedAudioPacks[1]->fileNum);
    // Both entries share one file number, so this takes one of them off the list while the engine
    // keeps the package for the other.
    EXPECT_TRUE(packages.DeInit(nullptr, 0, &packageFile));
    EXPECT_EQ(packages.m_StreamedAudioPacks.size(), 1u);
    EXPECT_EQ(SNDTestGetStats().packages, 1u) << "the other pack still holds it";
    const cPloskFileIdentifier unknown = File("Unknown", "AUDIO_WWISE_SOUNDFILEPACKAGE");
    // Unloading a package that was never listed answers true and leaves the list alone.
    EXPECT_TRUE(packages.DeInit(nullptr, 0, &unknown));
    // Forces the next load to fail, to show that a failed load adds no entry. The result is put
    // back below, so that the refusals that follow come from the names.
    SNDTestSetPackageResult(SND_FAIL);
    const cPloskFileIdentifier other = File("Other", "AUDIO_WWISE_SOUNDFILEPACKAGE");
    EXPECT_FALSE(packages.Init(nullptr, 0, &other));
    EXPECT_EQ(packages.m_StreamedAudioPacks.size(), 1u);
    SNDTestSetPackageResult(SND_SUCCESS);

    // Names from stream data: the short name (from the last separator) without
    // its separator must be a plain file name.
    SNDTestClearLog();
    // The separator is cut off before the check: "\\.." becomes ".." and "/." becomes ".", both of
    // which name folders, while "/a:b" and "C:" are refused for their colon.
    for (const char* bad : {"\\..", "/a:b", "C:", "..", "/."})
    {
        const cPloskFileIdentifier b = File(bad, "AUDIO_WWISE_SOUNDBANK");
        EXPECT_EQ(MirelAudioManager::StreamName(&b), nullptr) << bad;
        // The bytes are those of a bank that loaded above, so the name alone is the cause of the
        // refusal. The log then shows that the engine was never asked to load.
        EXPECT_FALSE(audio.Init(image.data(), static_cast<u32>(image.size()), &b)) << bad;
        EXPECT_FALSE(packages.Init(nullptr, 0, &b)) << bad;
    }
    EXPECT_TRUE(Lines("Load").empty());

    // quirk: the shut-down leaves the packs listed.
    EXPECT_EQ(audio.DeInit(), eCALL_SUCCESS);
    EXPECT_FALSE(audio.IsInitialized());
    EXPECT_EQ(packages.m_StreamedAudioPacks.size(), 1u);
}

TEST_F(Glue, ABankIsKnownByItsNameAndOneWhoseIdIsNotItsNamesIsRefused)
{
    MirelAudioManager& audio = Make();
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    std::vector<u8> image = W::WriteBank(BeepBank("bank"));
    const u32 size = static_cast<u32>(image.size());

    // Under another name the bank could never be unloaded: it would stay loaded
    // on bytes its stream slot frees. Refused, and nothing stays loaded.
    const cPloskFileIdentifier renamed = File("\\Music", "AUDIO_WWISE_SOUNDBANK");
    // The image carries the id of "bank", while the identifier gives "Music".
    EXPECT_FALSE(audio.Init(image.data(), size, &renamed));
    EXPECT_EQ(SNDTestGetStats().banks, 0u);
    EXPECT_EQ(audio.TriggerEvent("Play_Beep", 22), 0u);
    // Nothing is loaded from these bytes, yet the unload answers true, so the caller can take down
    // a refused bank like any other.
    EXPECT_TRUE(audio.DeInit(image.data(), 0, &renamed));

    // Under its own name (ids ignore case) it loads and goes again.
    const cPloskFileIdentifier own = File("/BANK", "AUDIO_WWISE_SOUNDBANK");
    EXPECT_TRUE(audio.Init(image.data(), size, &own));
    EXPECT_NE(audio.TriggerEvent("Play_Beep", 22), 0u);
    EXPECT_TRUE(audio.DeInit(image.data(), 0, &own));
    EXPECT_EQ(SNDTestGetStats().banks, 0u);
    EXPECT_EQ(audio.TriggerEvent("Play_Beep", 22), 0u);
}

TEST_F(Glue, ABankThatTwoStreamSlotsHoldPlaysWhileEitherHoldsIt)
{
    // A sound long enough to play from the bank's own bytes, mixed.
    W::BankSpec spec;
    std::string error;
    ASSERT_TRUE(W::ParseText("bank bank\nsound Beep tone 440 seconds 6\nevent Play_Beep play Beep\n", ".",
                             &spec, &error))
        << error;
    SNDTestCaptureMix(true);
    MirelAudioManager& audio = Make();
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    std::vector<u8> first = W::WriteBank(spec);
    // An equal copy in a buffer of its own, as a second stream slot would hold it. The address
    // passed to DeInit tells which of the two goes.
    std::vector<u8> second = first;
    const cPloskFileIdentifier file = File("\\bank", "AUDIO_WWISE_SOUNDBANK");
    EXPECT_TRUE(audio.Init(first.data(), static_cast<u32>(first.size()), &file));
    EXPECT_TRUE(audio.Init(second.data(), static_cast<u32>(second.size()), &file)) << "the second copy waits";

    // The first slot goes and frees its bytes: the second copy takes over.
    EXPECT_TRUE(audio.DeInit(first.data(), 0, &file));
    // Assigning an empty vector gives the storage back, which clear() would not do, so a bank
    // still tied to the first copy would now be reading freed memory.
    first = std::vector<u8>();
    EXPECT_EQ(SNDTestGetStats().banks, 1u);
    EXPECT_NE(audio.TriggerEvent("Play_Beep", 22), 0u);
    OSAdvanceClock(OSMillisecondsToTicks(100));
    EXPECT_EQ(audio.SimUpdate(cTime(0u)), eCALL_SUCCESS);
    // Shows only that samples were mixed after the hand-over; the next test looks at whether they
    // are other than zero.
    EXPECT_FALSE(SNDTestTakeMix().empty());

    EXPECT_TRUE(audio.DeInit(second.data(), 0, &file));
    EXPECT_EQ(SNDTestGetStats().banks, 0u);
    EXPECT_EQ(audio.TriggerEvent("Play_Beep", 22), 0u);
}

TEST_F(Glue, ASoundPlayingAtTheHandOverGoesOnFromEqualBytesAndEndsWithItsNoticeOtherwise)
{
    // 6-s sounds, streamed from the bank's bytes; the second tone is another
    // build of the same bank.
    const auto bankOf = [](const char* hz)
    {
        W::BankSpec spec;
        std::string error;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // this lambda returns the bank's bytes.
        EXPECT_TRUE(W::ParseText(std::string("bank bank\nsound Beep tone ") + hz +
                                     " seconds 6\nevent Play_Beep play Beep\n",
                                 ".", &spec, &error))
            << error;
        return W::WriteBank(spec);
    };
    const std::vector<u8> image = bankOf("440");
    const cPloskFileIdentifier file = File("\\bank", "AUDIO_WWISE_SOUNDBANK");
    for (const bool equal : {true, false})
    {
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        SNDTestCaptureMix(true);
        s_Finished.clear();
        MirelAudioManager& audio = Make();
        ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
        // Installed after Init(), since a first start clears the callback.
        MirelAudioManager::m_AudioFinishedCallback = &Finished;
        std::vector<u8> first = image;
        std::vector<u8> second = equal ? image : bankOf("330");
        EXPECT_TRUE(audio.Init(first.data(), static_cast<u32>(first.size()), &file));
        EXPECT_TRUE(audio.Init(second.data(), static_cast<u32>(second.size()), &file));
        EXPECT_NE(audio.TriggerEventWithCallback("Play_Beep", 22), 0u);
        // Lets the sound get under way, so that the hand-over catches it in the middle.
        OSAdvanceClock(OSMillisecondsToTicks(100));
        EXPECT_EQ(audio.SimUpdate(cTime(0u)), eCALL_SUCCESS);

        // The first slot goes, its bytes spoilt and freed.
        EXPECT_TRUE(audio.DeInit(first.data(), 0, &file));
        // Freed memory often keeps its old contents for a while. Zeroing it first means that a
        // sound still reading this buffer would fall silent instead of seeming to play on.
        std::fill(first.begin(), first.end(), u8{0});
        first = std::vector<u8>();
        EXPECT_EQ(SNDTestGetStats().banks, 1u);
        (void)SNDTestTakeMix();
        // 100 steps of 40 ms are 4 s, with the 100 ms before them 4.1 s of a sound of 6 s. It
        // can't run out by itself in that time, so a notice for object 22 must come from the
        // hand-over.
        for (int i = 0; i < 100; ++i)
        {
            OSAdvanceClock(OSMillisecondsToTicks(40));
            EXPECT_EQ(audio.SimUpdate(cTime(0u)), eCALL_SUCCESS);
        }
        const std::vector<s16> mix = SNDTestTakeMix();
        const bool sounded = std::any_of(mix.begin(), mix.end(), [](s16 v) { return v != 0; });
        EXPECT_EQ(sounded, equal) << "it goes on from the second copy's bytes, or ended";
        EXPECT_EQ(s_Finished, equal ? std::vector<u32>{} : std::vector<u32>{22}) << equal;

        // What is posted now plays from the second copy either way.
        s_Finished.clear();
        // Object 23 keeps this sound's notice apart from one for object 22. The five steps below
        // cover 200 ms, far less than its 6 s, so no notice is due.
        EXPECT_NE(audio.TriggerEventWithCallback("Play_Beep", 23), 0u);
        for (int i = 0; i < 5; ++i)
        {
            OSAdvanceClock(OSMillisecondsToTicks(40));
            EXPECT_EQ(audio.SimUpdate(cTime(0u)), eCALL_SUCCESS);
        }
        const std::vector<s16> after = SNDTestTakeMix();
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](s16 v) { return v != 0; })) << equal;
        EXPECT_TRUE(s_Finished.empty()) << equal;
        EXPECT_TRUE(audio.DeInit(second.data(), 0, &file));
        EXPECT_EQ(SNDTestGetStats().banks, 0u);
        // The callback is a static member and would outlive this round's manager.
        MirelAudioManager::m_AudioFinishedCallback = nullptr;
    }
}

TEST_F(Glue, ADroppedCopyLeavesTheBankOfItsNameToTheSlotThatHoldsItNow)
{
    MirelAudioManager& audio = Make();
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    std::vector<u8> bank = W::WriteBank(BeepBank("bank"));
    W::BankSpec otherSpec = BeepBank("other");
    // With its own event name, a post shows whether "other" is still loaded, apart from the bank
    // called "bank".
    otherSpec.events[0].name = "Play_Other";
    std::vector<u8> other = W::WriteBank(otherSpec);
    std::vector<u8> fresh = bank;
    const cPloskFileIdentifier bankFile = File("\\bank", "AUDIO_WWISE_SOUNDBANK");
    const cPloskFileIdentifier otherFile = File("\\other", "AUDIO_WWISE_SOUNDBANK");
    EXPECT_TRUE(audio.Init(bank.data(), static_cast<u32>(bank.size()), &bankFile));
    EXPECT_TRUE(audio.Init(other.data(), static_cast<u32>(other.size()), &otherFile));
    // A copy under the bank's name holding another bank's bytes waits, and is
    // dropped at the hand-over.
    EXPECT_TRUE(audio.Init(other.data(), static_cast<u32>(other.size()), &bankFile));
    // The waiting bytes carry the id of "other" and can't take over the name "bank", so the one
    // bank counted next is "other", loaded under its own name.
    EXPECT_TRUE(audio.DeInit(bank.data(), 0, &bankFile));
    EXPECT_EQ(SNDTestGetStats().banks, 1u);
    EXPECT_TRUE(audio.Init(fresh.data(), static_cast<u32>(fresh.size()), &bankFile));

    // The asset manager still holds the dropped copy and unloads it later: the
    // bank now loaded under that name is another slot's and stays.
    EXPECT_TRUE(audio.DeInit(other.data(), 0, &bankFile));
    // The two are "other" and the fresh copy. Had the unload gone by name alone, the fresh copy
    // would be gone and the post below would answer 0.
    EXPECT_EQ(SNDTestGetStats().banks, 2u);
    EXPECT_NE(audio.TriggerEvent("Play_Beep", 22), 0u);
    EXPECT_TRUE(audio.DeInit(fresh.data(), 0, &bankFile));
    EXPECT_EQ(audio.TriggerEvent("Play_Beep", 22), 0u);
    EXPECT_NE(audio.TriggerEvent("Play_Other", 22), 0u);
}

TEST_F(Glue, SwitchesParametersAndTheEndOfEventCallback)
{
    MirelAudioManager& audio = Make();
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    W::BankSpec bank = BeepBank("Common");
    // The 40 is the value the parameter answers with until one is set on the object.
    bank.parameters = {{"Volume", "", 40.0f, {{0.0f, 0.0f}, {100.0f, 1.0f}}}};
    const std::vector<u8> image = W::WriteBank(bank);
    // Loaded straight into the engine, past the manager's name check, so this bank needs no file
    // identifier.
    ASSERT_EQ(SNDLoadBank(image.data(), static_cast<u32>(image.size()), nullptr), SND_SUCCESS);

    EXPECT_TRUE(audio.TriggerSwitch("Ground", "Stone", 22));
    const u32 volume = audio.GetIdFromString("Volume");
    u32 value = 0;
    bool flag = false;
    EXPECT_TRUE(audio.GetRTPCValue(volume, 22, value, flag));
    EXPECT_EQ(value, 40u);
    EXPECT_TRUE(audio.SetRTPCValue(volume, 75, 22));
    EXPECT_TRUE(audio.GetRTPCValue(volume, 22, value, flag));
    EXPECT_EQ(value, 75u);
    EXPECT_TRUE(flag);
    EXPECT_FALSE(audio.GetRTPCValue(audio.GetIdFromString("Unknown"), 22, value, flag));

    // quirk: the installed function is called whatever the callback type.
    MirelAudioManager::m_AudioFinishedCallback = &Finished;
    // Of the numbers passed here, the 12 is the object id that reaches the installed function.
    MirelAudioManager::AudioCallback(99, SNDCallbackInfo{nullptr, 12, 1, 2});
    EXPECT_EQ(s_Finished, std::vector<u32>{12});
    s_Finished.clear();
    const u32 playing = audio.TriggerEventWithCallback("Play_Beep", 17);
    ASSERT_NE(playing, 0u);
    // Three steps of 40 ms are 120 ms, just past the end of the 0.1 s sound, so its notice is due
    // by the last update.
    for (int i = 0; i < 3; ++i)
    {
        OSAdvanceClock(OSMillisecondsToTicks(40));
        EXPECT_EQ(audio.SimUpdate(cTime(0u)), eCALL_SUCCESS);
    }
    EXPECT_EQ(s_Finished, std::vector<u32>{17});
    MirelAudioManager::m_AudioFinishedCallback = nullptr;
}

} // namespace
