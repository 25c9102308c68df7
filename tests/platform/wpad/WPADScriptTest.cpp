// Input scripts: the checked reader, the event text, recordings and their
// replay through the library.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/wpad/WPADTwin.h"

namespace
{
using namespace WPADTest;

WPADScript* Read(const std::string& text, WPADScriptStatus* status)
{
    return WPADHostReadScript(text.data(), static_cast<u32>(text.size()), status);
}

TEST(WPADScriptReader, ReadsEveryEventAndWritesItBackInTheSameWords)
{
    const std::string lines[] = {
        "0 connect",
        "1 attach nunchuk",
        "2 attach none",
        "3 attach classic",
        "0 attach other",
        "0 down left one a",
        "0 up one",
        "0 down cl-zr cl-x",
        "1 pointer -1248 780",
        "1 pointer off",
        "1 points 1 2 3 -4 5 6",
        "2 accel -32768 0 32767",
        "2 nunchuk-accel 1 2 3",
        "2 stick -128 127",
        "3 classic-sticks 1 -2 3 -4",
        "3 triggers 0 255",
        "3 battery 0",
        "3 error -3",
        "3 disconnect",
        "- reset down",
        "- reset up",
        "- power",
    };
    std::string text = "# a comment before the header\n\ntenura-input 1\r\n";
    s64 time = 0;
    for (const std::string& line : lines)
    {
        text += std::to_string(time) + " " + line + "   # and a comment\n";
        time += 7;
    }
    text += "300\t0\tdown\tA"; // tabs, a capital, no final newline
    WPADScriptStatus status;
    WPADScript* script = Read(text, &status);
    ASSERT_NE(script, nullptr) << status.mLine << ": " << status.mProblem;
    ASSERT_EQ(WPADHostScriptEventCount(script), std::size(lines) + 1);
    const WPADHostEvent* events = WPADHostScriptEvents(script);
    for (u32 i = 0; i < std::size(lines); ++i)
    {
        char out[192];
        WPADHostFormatEvent(events[i], out, sizeof out);
        EXPECT_EQ(std::string(out), lines[i]);
        EXPECT_EQ(events[i].mSample, WPADHostSampleOfMilliseconds(7 * i));
    }
    EXPECT_EQ(events[std::size(lines)].mButtons, WPAD_BUTTON_A);
    EXPECT_EQ(WPADHostSampleOfMilliseconds(0), 1) << "time 0 is the first sample after the library is up";
    EXPECT_EQ(WPADHostSampleOfMilliseconds(4), 1);
    EXPECT_EQ(WPADHostSampleOfMilliseconds(5), 2);
    EXPECT_EQ(WPADHostMillisecondsOfSample(2), 5);
    WPADHostFreeScript(script);
}

struct BadCase
{
    std::string mText;
    u32 mLine;
    const char* mProblem;
};

TEST(WPADScriptReader, RefusesAFaultWithItsLineAndProblem)
{
    const std::string head = "tenura-input 1\n";
    const BadCase cases[] = {
        {"", 0, "empty"},
        {"# only a comment\n", 0, "empty"},
        {"tenura-input 2\n", 1, "version 2"},
        {"tenura-input\n", 1, "tenura-input 1"},
        {"0 0 connect\n", 1, "tenura-input 1"},
        {head + "0 0\n", 2, "TIME REMOTE EVENT"},
        {head + "x 0 connect\n", 2, "the time"},
        {head + "-1 0 connect\n", 2, "the time"},
        {head + "2147483648 0 connect\n", 2, "the time"},
        {head + "10 0 connect\n5 0 disconnect\n", 3, "before the time above"},
        {head + "0 4 connect\n", 2, "the remote must be"},
        {head + "0 -1 connect\n", 2, "the remote must be"},
        {head + "0 0 jump\n", 2, "unknown event \"jump\""},
        {head + "0 0 connect now\n", 2, "takes nothing"},
        {head + "0 0 attach wheel\n", 2, "attach takes"},
        {head + "0 0 down\n", 2, "one or more buttons"},
        {head + "0 0 down a x\n", 2, "unknown button \"x\""},
        {head + "0 0 pointer 1249 0\n", 2, "pointer X"},
        {head + "0 0 pointer 0 -781\n", 2, "pointer Y"},
        {head + "0 0 pointer 1\n", 2, "pointer takes"},
        {head + "0 0 points 1 2\n", 2, "one to four points"},
        {head + "0 0 points 1 2 3 4\n", 2, "one to four points"},
        {head + "0 0 points 1 2 65536\n", 2, "SIZE"},
        {head + "0 0 accel 1 2\n", 2, "accel takes X Y Z"},
        {head + "0 0 accel 1 2 32768\n", 2, "from -32768 to 32767"},
        {head + "0 0 stick 128 0\n", 2, "from -128 to 127"},
        {head + "0 0 triggers 0 256\n", 2, "from 0 to 255"},
        {head + "0 0 battery 5\n", 2, "from 0 to 4"},
        {head + "0 0 error 1.5\n", 2, "\"1.5\""},
        {head + "0 - connect\n", 2, "the console"},
        {head + "0 - reset\n", 2, "the console"},
        {head + "0 0 connect\x01\n", 2, "control character"},
        {head + "0 0 down a a a a a a a a a a a a a a\n", 2, "more than 16 words"},
        {head + "0 0 connect # " + std::string(250, 'x') + "\n", 2, "longer than 256 bytes"},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.mText.substr(0, 60));
        WPADScriptStatus status;
        WPADScript* script = Read(c.mText, &status);
        EXPECT_EQ(script, nullptr);
        EXPECT_FALSE(status.mbOk);
        EXPECT_EQ(status.mLine, c.mLine);
        EXPECT_NE(std::string(status.mProblem).find(c.mProblem), std::string::npos) << status.mProblem;
        WPADHostFreeScript(script);
    }
    std::string huge(16u << 20, '#');
    huge += "\n";
    WPADScriptStatus status;
    EXPECT_EQ(WPADHostReadScript(huge.data(), static_cast<u32>(huge.size()), &status), nullptr);
    EXPECT_NE(std::string(status.mProblem).find("16 MiB"), std::string::npos);
    EXPECT_EQ(status.mLine, 0u);
}

using WPADRecording = Twin;

// The ring of remote 0 after running for samples periods, asking for the
// newest index each period as a game would; post runs once the library is up.
std::vector<u8> RunRemote(s64 samples, void (*post)() = nullptr)
{
    static u8 ring[120 * 54];
    std::memset(ring, 0, sizeof ring);
    WPADSetConnectCallback(0,
                           [](s32 chan, s32 reason)
                           {
                               if (reason == WPAD_CONNECTED)
                               {
                                   WPADSetDataFormat(chan, WPAD_FMT_NUNCHUK);
                                   WPADControlDpd(chan, WPAD_DPD_STANDARD, nullptr);
                                   WPADSetAutoSamplingBuf(chan, ring, 120);
                               }
                           });
    WPADInit();
    if (post != nullptr)
        post();
    std::vector<u8> seen;
    for (s64 i = 0; i < samples; ++i)
    {
        Samples(1);
        const u32 latest = WPADGetLatestIndexInBuf(0);
        seen.insert(seen.end(), ring + latest * 50, ring + latest * 50 + 50);
    }
    WPADShutdown();
    return seen;
}

std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(WPADRecording, WritesWhatTheRemotesTookAndReplaysToTheSameRecords)
{
    const std::string script = "tenura-input 1\n"
                               "0 0 connect\n"
                               "0 0 attach nunchuk\n"
                               "5 0 down a z\n"
                               "12 0 pointer 100 -100\n"
                               "13 0 stick 100 -3\n"
                               "40 0 up a\n"
                               "41 0 nunchuk-accel 0 -100 0\n"
                               "60 - power\n";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wpad-record-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path first = dir / "first.txt", second = dir / "second.txt";

    WPADScriptStatus status;
    WPADHostUseScript(Read(script, &status));
    ASSERT_TRUE(WPADHostRecordTo(first.c_str()));
    const std::vector<u8> scripted = RunRemote(20);
    ASSERT_TRUE(WPADHostRecordTo(nullptr));
    const std::string recorded = Slurp(first);
    // Stamped on the samples that took them: 12 and 13 ms fall on the same one.
    EXPECT_EQ(recorded, "tenura-input 1\n"
                        "0 0 connect\n"
                        "0 0 attach nunchuk\n"
                        "5 0 down a z\n"
                        "10 0 pointer 100 -100\n"
                        "10 0 stick 100 -3\n"
                        "40 0 up a\n"
                        "40 0 nunchuk-accel 0 -100 0\n"
                        "60 - power\n");

    WPADHostReset();
    WPADHostUseScript(Read(recorded, &status));
    ASSERT_TRUE(WPADHostRecordTo(second.c_str()));
    EXPECT_EQ(RunRemote(20), scripted);
    WPADHostRecordTo(nullptr);
    EXPECT_EQ(Slurp(second), recorded);
    EXPECT_FALSE(WPADHostRecordTo((dir / "missing" / "x.txt").c_str()));
    // A file that takes no line (a full disc) records nothing either.
    if (std::filesystem::exists("/dev/full"))
    {
        EXPECT_FALSE(WPADHostRecordTo("/dev/full"));
    }
    std::filesystem::remove_all(dir);
}

TEST_F(WPADRecording, TwinEventsAreTakenByTheNextSampleAndRecordedLikeScriptedOnes)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("wpad-twin-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(WPADHostRecordTo(path.c_str()));
    WPADInit();
    Samples(3);
    WPADHostConnect(1);
    WPADHostPress(1, WPAD_BUTTON_HOME);
    Samples(2);
    WPADHostRelease(1, WPAD_BUTTON_HOME);
    WPADHostConnect(7); // no such remote: ignored
    Samples(1);
    WPADHostRecordTo(nullptr);
    EXPECT_EQ(Slurp(path), "tenura-input 1\n15 1 connect\n15 1 down home\n25 1 up home\n");
    std::filesystem::remove(path);
}

// An event posted for a sample to come goes among a script's waiting events
// in sample order (a script's later ones do not hold it back), a sample that
// has passed is the next one, and the recording has them as taken.
TEST_F(WPADRecording, EventsPostedForALaterSampleAreTakenThereAmongTheScripts)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("wpad-at-" + std::to_string(::getpid()) + ".txt");
    WPADScriptStatus status;
    WPADHostUseScript(Read("tenura-input 1\n0 0 connect\n100 0 down a\n", &status));
    ASSERT_TRUE(WPADHostRecordTo(path.c_str()));
    WPADHostEvent early;
    early.mKind = WPAD_EV_CONNECT;
    early.mRemote = 1;
    WPADHostPostAt(early, 3); // before WPADInit: ignored
    WPADInit();
    WPADHostEvent down;
    down.mKind = WPAD_EV_DOWN;
    down.mRemote = 1;
    down.mButtons = WPAD_BUTTON_1;
    WPADHostEvent up = down;
    up.mKind = WPAD_EV_UP;
    WPADHostConnect(1);
    WPADHostPostAt(up, 8);
    WPADHostPostAt(down, 6);
    s64 at = 0;
    ASSERT_TRUE(WPADHostNextEventTime(&at));
    Samples(4);
    WPADHostEvent late = down;
    late.mButtons = WPAD_BUTTON_2;
    WPADHostPostAt(late, 2); // passed: the next sample, 5
    Samples(30);
    WPADHostRecordTo(nullptr);
    EXPECT_EQ(Slurp(path), "tenura-input 1\n0 0 connect\n0 1 connect\n20 1 down two\n25 1 down one\n"
                           "35 1 up one\n100 0 down a\n");
    std::filesystem::remove(path);
}

// Once the query has found nothing waiting it answers without the lock; an
// event posted, a job queued or a script taken up at start-up after that
// answer is still seen, at its time.
TEST_F(WPADRecording, TheNextEventTimeSeesWhatIsQueuedAfterAnAnswerOfNothing)
{
    s64 at = 0;
    EXPECT_FALSE(WPADHostNextEventTime(&at)) << "before start-up";
    WPADScriptStatus status;
    WPADHostUseScript(Read("tenura-input 1\n0 0 connect\n", &status));
    WPADInit();
    ASSERT_TRUE(WPADHostNextEventTime(&at)) << "the script's events, after an answer of nothing";
    Samples(2);
    EXPECT_FALSE(WPADHostNextEventTime(&at));
    EXPECT_FALSE(WPADHostNextEventTime(nullptr));
    WPADHostEvent down;
    down.mKind = WPAD_EV_DOWN;
    down.mRemote = 0;
    down.mButtons = WPAD_BUTTON_A;
    const s64 sample = WPADHostCurrentSample() + 3;
    WPADHostPostAt(down, sample);
    at = 0;
    ASSERT_TRUE(WPADHostNextEventTime(&at));
    const s64 posted = at;
    Samples(1);
    ASSERT_TRUE(WPADHostNextEventTime(&at));
    EXPECT_EQ(at, posted) << "not yet taken";
    Samples(3);
    EXPECT_FALSE(WPADHostNextEventTime(&at));
    WPADDisconnect(0); // a job for the next sample
    ASSERT_TRUE(WPADHostNextEventTime(&at));
    EXPECT_GT(at, posted);
    Samples(1);
    EXPECT_FALSE(WPADHostNextEventTime(&at));
    WPADShutdown();
    EXPECT_FALSE(WPADHostNextEventTime(&at));
}

} // namespace

namespace
{
// A test's event for remote 0 with its first arguments.
void PostRaw(WPADHostEventKind kind, std::initializer_list<s32> args, u16 buttons = 0, u8 count = 0)
{
    WPADHostEvent e;
    e.mKind = kind;
    e.mRemote = 0;
    e.mButtons = buttons;
    e.mCount = count;
    u32 i = 0;
    for (const s32 v : args)
        e.mArgs[i++] = v;
    WPADHostPost(e);
}

// Numbers no remote can give, a kind of attachment the library does not
// know, buttons no name has.
void PostOddValues()
{
    WPADHostConnect(0);
    PostRaw(WPAD_EV_ATTACH, {WPAD_DEV_NUNCHUK});
    PostRaw(WPAD_EV_ACCEL, {40000, -40000, 5});
    PostRaw(WPAD_EV_NUNCHUK_ACCEL, {1, 70000, -3});
    PostRaw(WPAD_EV_STICK, {300, -129});
    // 66,048 and 65,544 would wrap to 512 and 8: a point in the picture.
    PostRaw(WPAD_EV_POINTS, {66048, 384, 8, 400, 384, 65544}, 0, 2);
    PostRaw(WPAD_EV_BATTERY, {257});
    PostRaw(WPAD_EV_ERROR, {200});
    PostRaw(WPAD_EV_DOWN, {}, WPAD_BUTTON_A | 0x0020);
    PostRaw(WPAD_EV_DOWN, {}, 0x0040); // no named button: nothing happens
}
} // namespace

// What a test posts beyond the ranges of a remote's fields is held at their
// ends (as a sensor saturates) rather than wrapped into a value the remote
// could give, and the recording of it reads back to the same records.
TEST_F(WPADRecording, TwinValuesBeyondTheirRangesAreHeldThereAndTheRecordingReadsBack)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("wpad-odd-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(WPADHostRecordTo(path.c_str()));
    const std::vector<u8> posted = RunRemote(4, &PostOddValues);
    ASSERT_TRUE(WPADHostRecordTo(nullptr));
    ASSERT_EQ(posted.size(), 4u * 50);
    const u8* r = posted.data() + 3 * 50;
    EXPECT_EQ(BEU16(r + WPAD_REC_BUTTON), WPAD_BUTTON_A);
    EXPECT_EQ(BE16(r + WPAD_REC_ACC), 32767);
    EXPECT_EQ(BE16(r + WPAD_REC_ACC + 2), -32768);
    EXPECT_EQ(BE16(r + WPAD_REC_FS_ACC + 2), 32767);
    EXPECT_EQ(static_cast<s8>(r[WPAD_REC_FS_STICK]), 127);
    EXPECT_EQ(static_cast<s8>(r[WPAD_REC_FS_STICK + 1]), -128);
    EXPECT_EQ(BE16(r + WPAD_REC_OBJ), 32767) << "off the camera's picture, as it was posted";
    EXPECT_EQ(BEU16(r + WPAD_REC_OBJ + 8 + 4), 65535) << "too large to be a point, as it was posted";
    EXPECT_EQ(static_cast<s8>(r[WPAD_REC_ERR]), 127);

    const std::string recorded = Slurp(path);
    EXPECT_NE(recorded.find("0 0 battery 4\n"), std::string::npos) << recorded;
    WPADScriptStatus status;
    WPADScript* script = Read(recorded, &status);
    ASSERT_NE(script, nullptr) << "line " << status.mLine << ": " << status.mProblem << "\n" << recorded;
    WPADHostReset();
    WPADHostUseScript(script);
    EXPECT_EQ(RunRemote(4), posted);
    std::filesystem::remove(path);
}

// An attachment of a kind the library does not know is reported as "other",
// never as one being identified (which would wait for a kind for ever).
TEST_F(WPADRecording, AnUnknownAttachmentIsReportedAsOther)
{
    static std::vector<s32> s_Kinds;
    s_Kinds.clear();
    WPADSetExtensionCallback(0, [](s32, s32 kind) { s_Kinds.push_back(kind); });
    WPADInit();
    WPADHostConnect(0);
    WPADHostAttach(0, WPAD_DEV_IDENTIFYING);
    Samples(3);
    WPADHostAttach(0, 256);
    Samples(3);
    EXPECT_EQ(s_Kinds,
              (std::vector<s32>{WPAD_DEV_IDENTIFYING, WPAD_DEV_OTHER, WPAD_DEV_IDENTIFYING, WPAD_DEV_OTHER}));
    WPADSetExtensionCallback(0, nullptr);
}
