/*
 * Presents small frames through the video interface on a stepped clock and checks what the host
 * side reports of them. Fill clears a colour into mXfb with display copies, VISetNextFrameBuffer
 * and VIFlush queue that buffer, and Retrace moves the clock until the retrace count changes. The
 * tests then read the last frame's number and hash, the hash file, the PNG dumps or standard
 * error. Frame numbers run on from test to test, so expectations count from the last frame shown.
 * The TENURA_ environment variables are process-wide state, set before the frames they steer. The
 * tests outside the fixture check settings and mode records without presenting frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"
#include "platform/vi/VIHostInput.h"
#include "tests/platform/os/TestFolders.h"
#include "tests/platform/vi/WindowRounds.h"

#ifdef TENURA_HAVE_SDL
#include <SDL.h>
#endif

namespace
{
// The picture size of the fixture's frames; at two bytes a pixel a frame takes 64 * 48 * 2 = 6144
// bytes.
constexpr u32 kW = 64, kH = 48;

// Takes 32-byte aligned memory from the MEM2 arena and clears it. Nothing here gives it back, so
// the callers keep the result in a static.
void* Alloc(u32 size)
{
    void* p = OSAllocFromMEM2ArenaLo(size, 32);
    EXPECT_NE(p, nullptr);
    std::memset(p, 0, size);
    return p;
}

// The ticks between two retraces for the configured format: a fiftieth of a second for VI_PAL,
// otherwise 1001/60000 of one. The product comes first because 1001 / 60000 in integers is 0.
OSTime Period()
{
    return VIGetConfiguredFormat() == VI_PAL ? kOSTimerClock / 50 : kOSTimerClock * 1001 / 60000;
}

// Kept at namespace scope because the retrace callbacks are lambdas without captures and cannot
// reach a test's locals.
std::vector<std::string> g_Order;

// Starts each test from the same state: stepped clock, interlaced NTSC timing with a 64 x 48
// picture, display not blackened and no earlier flush pending.
class VIFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TENURA_HEADLESS", "1", 1);
        OSUseSteppedClock(true);
        VIInit();
        // A copy, so that shrinking the picture leaves the shared GXNtsc480Int record as other
        // tests expect it.
        GXRenderModeObj mode = GXNtsc480Int;
        mode.fbWidth = kW;
        mode.efbHeight = kH;
        mode.xfbHeight = kH;
        VIConfigure(&mode);
        // SetUp runs before each test, so both buffers are static: they are taken from the arena
        // once a process and used again by the later tests.
        static void* s_pFifo = Alloc(64 * 1024);
        static void* s_pXfb = Alloc(kW * kH * 2);
        mXfb = static_cast<u8*>(s_pXfb);
        GXInit(s_pFifo, 64 * 1024);
        VISetBlack(false);
        Retrace(); // whatever an earlier test flushed
    }
    // Runs even when an ASSERT ends a test early, so its output variables do not reach the next
    // test. TENURA_HEADLESS stays set.
    void TearDown() override
    {
        unsetenv("TENURA_HASH");
        unsetenv("TENURA_DUMP");
        unsetenv("TENURA_DUMP_FRAMES");
        OSUseSteppedClock(false);
    }
    // Steps the clock to the next retrace. Earlier tests may have moved its
    // phase, and the stepped clock restarts from the real one, which can lie
    // well behind the retraces an earlier stepped run scheduled.
    static void Retrace()
    {
        const u32 start = VIGetRetraceCount();
        // Steps of a tenth of a period are too short to cross two retraces at once. The bound of
        // 20000 steps is 2000 periods, so a count that never moves ends in a failure and not in a
        // hang.
        for (u32 i = 0; i < 20000 && VIGetRetraceCount() == start; ++i)
        {
            OSAdvanceClock(Period() / 10);
        }
        // ASSERT returns from Retrace alone: the failure is recorded, but the calling test goes
        // on.
        ASSERT_NE(VIGetRetraceCount(), start);
    }
    // Paints the whole of mXfb in one colour, packed with red in the top byte: 0x20C040FF is red
    // 0x20, green 0xC0, blue 0x40, alpha 0xFF.
    void Fill(u32 rgba)
    {
        GXSetCopyClear(GXColor{u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), u8(rgba)}, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, kW, kH);
        GXSetDispCopyDst(kW, kH);
        GXSetDispCopyYScale(1.0f);
        GXCopyDisp(mXfb, true); // copies the last clear's colour...
        GXCopyDisp(mXfb, true); // ...then the one just set
        // Waits until the copies are done; the tests read mXfb with the CPU straight afterwards.
        GXDrawDone();
    }
    // What the stand-in says on standard error over three presented frames.
    std::string PresentThreeFramesSaying()
    {
        // The capture must enclose the retraces, where the frames are presented and the messages
        // appear. Three frames are enough to show a message that wrongly repeats with each frame.
        testing::internal::CaptureStderr();
        for (u32 i = 0; i < 3; ++i)
        {
            Fill(0x0000FFFF);
            VISetNextFrameBuffer(mXfb);
            VIFlush();
            Retrace();
        }
        return testing::internal::GetCapturedStderr();
    }
    // Points at the static buffer from SetUp and is not owned by the fixture; the bytes of an
    // earlier test stay in it until Fill.
    u8* mXfb = nullptr;
};

// A flush alone changes nothing that is shown: the frame number moves by one at the next retrace,
// and a retrace without a new flush leaves it where it was.
TEST_F(VIFrames, AFlushShowsAtTheNextRetraceAsOnePresentedFrame)
{
    const VIHostFrame before = VIHostGetLastFrame();
    Fill(0xFFFFFFFF);
    VISetNextFrameBuffer(mXfb);
    VIFlush();
    EXPECT_EQ(VIHostGetLastFrame().mFrame, before.mFrame); // not before the retrace
    Retrace();
    const VIHostFrame shown = VIHostGetLastFrame();
    EXPECT_EQ(shown.mFrame, before.mFrame + 1);
    EXPECT_EQ(shown.mRetrace, VIGetRetraceCount());
    EXPECT_EQ(shown.mWidth, kW);
    EXPECT_EQ(shown.mHeight, kH);
    // Nothing has written to mXfb since the flush, so hashing it here must give the hash taken
    // when the frame was shown.
    EXPECT_EQ(shown.mHash, VIHostHashPicture(mXfb, kW * kH * 2, kW, kH));
    // White in video range has luma 235, and the first byte of each two-byte pixel is its luma.
    EXPECT_EQ(mXfb[0], 235);
    Retrace(); // no flush: no new frame
    EXPECT_EQ(VIHostGetLastFrame().mFrame, shown.mFrame);
}

// An unchanged picture keeps its hash without being hashed again: each shown
// frame's hash is still the hash of what it shows, whatever came before.
TEST_F(VIFrames, EachFramesHashIsOfItsPictureWhenPicturesRepeatOrChange)
{
    const u32 size = kW * kH * 2;
    // Black in the frame buffer's layout: luma 16 in the even bytes, neutral chroma 128 in the odd
    // ones. A blackened display must hash as this, whatever mXfb holds.
    std::vector<u8> black(size);
    for (u32 i = 0; i < size; i += 2)
    {
        black[i] = 16;
        black[i + 1] = 128;
    }
    Fill(0x00FF00FF);
    // A copy, because the rows below change mXfb in place.
    const std::vector<u8> green(mXfb, mXfb + size);
    struct Shown
    {
        const char* what;
        bool black; // the display blackened
        // Offset of a byte to flip before the frame is shown; ~0u leaves the buffer alone.
        u32 changedByte;
        const std::vector<u8>* expected; // null: the frame buffer as changed
    };
    // The order of the rows matters. The byte changed in the third row stays changed, so "the same
    // change" repeats that picture, and "shown again" must bring it back after two black frames.
    const Shown table[] = {
        {"green", false, ~0u, &green},
        {"green again", false, ~0u, &green},
        {"one byte changed", false, 100, nullptr},
        {"the same change", false, ~0u, nullptr},
        {"blackened", true, ~0u, &black},
        {"black again", true, ~0u, &black},
        {"shown again", false, ~0u, nullptr},
    };
    for (const Shown& row : table)
    {
        SCOPED_TRACE(row.what);
        if (row.changedByte != ~0u)
        {
            // XOR with a nonzero value is sure to change the byte. Offset 100 is the luma of pixel
            // 50 in the first row, which is 128 bytes long.
            mXfb[row.changedByte] ^= 0x55;
        }
        VISetBlack(row.black);
        VISetNextFrameBuffer(mXfb);
        VIFlush();
        Retrace();
        // For the blackened rows this is the black picture although mXfb still holds the changed
        // green one.
        const u8* picture = row.expected != nullptr ? row.expected->data() : mXfb;
        EXPECT_EQ(VIHostGetLastFrame().mHash, VIHostHashPicture(picture, size, kW, kH));
    }
    VISetBlack(false);
}

// Three frames are shown while the dump list names the last two: if the last frame so far is 40,
// first is 41 and the list reads "42-43". The hash file gets a line for each of the three, since
// the list chooses only the dumps.
TEST_F(VIFrames, HashLinesAndPngDumpsOfTheChosenFrames)
{
    const std::string dir = ::testing::TempDir();
    // The stand-in opens (and empties) a hash file once for its name: a run
    // of its own (--gtest_repeat) takes a file of its own.
    static u32 s_Run = 0;
    const std::string hashFile = dir + "/vi-hashes-" + std::to_string(s_Run++) + ".txt";
    setenv("TENURA_HASH", hashFile.c_str(), 1);
    setenv("TENURA_DUMP", dir.c_str(), 1);
    const u32 first = VIHostGetLastFrame().mFrame + 1;
    const std::string list = std::to_string(first + 1) + "-" + std::to_string(first + 2);
    setenv("TENURA_DUMP_FRAMES", list.c_str(), 1);
    for (u32 i = 0; i < 3; ++i)
    {
        // The middle frame is red between two blue ones, so the picture changes at each step.
        Fill(i == 1 ? 0xFF0000FF : 0x0000FFFF);
        VISetNextFrameBuffer(mXfb);
        VIFlush();
        Retrace();
    }
    std::ifstream in(hashFile);
    std::string line;
    u32 lines = 0;
    u32 frame = 0, retrace = 0;
    char hash[32] = {};
    // Each line holds frame number, retrace count and hash. The variables keep the values of the
    // last line, so the checks after the loop are about the third frame.
    while (std::getline(in, line))
    {
        ++lines;
        ASSERT_EQ(std::sscanf(line.c_str(), "%u %u %16s", &frame, &retrace, hash), 3);
    }
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(frame, first + 2);
    char want[32];
    // Padded to 16 hex digits like the file's own text; without the padding a hash with leading
    // zeros would not compare equal.
    std::snprintf(want, sizeof want, "%016llx", static_cast<unsigned long long>(VIHostGetLastFrame().mHash));
    EXPECT_STREQ(hash, want);
    // Frame numbers are padded to six digits in the names: frame 42 is frame-000042.png.
    auto exists = [&](u32 n)
    {
        char name[64];
        std::snprintf(name, sizeof name, "/frame-%06u.png", n);
        return std::ifstream(dir + name).good();
    };
    EXPECT_FALSE(exists(first));
    EXPECT_TRUE(exists(first + 1));
    EXPECT_TRUE(exists(first + 2));
    // Includes the frame that should not have been dumped, so a failed run leaves nothing behind;
    // removing a file that is not there does no harm.
    for (u32 n = first; n <= first + 2; ++n)
    {
        char name[64];
        std::snprintf(name, sizeof name, "/frame-%06u.png", n);
        std::remove((dir + name).c_str());
    }
    std::remove(hashFile.c_str());
}

std::string g_Encoded;
// Appends, so the picture comes out whole even if the encoder hands it over in several pieces. The
// caller has to clear g_Encoded first.
void KeepEncoded(const char* bytes, int count)
{
    g_Encoded.append(bytes, static_cast<std::size_t>(count));
}

// The same picture leaves by three ways, as a frame dump, as a file written on request and as
// encoded bytes, and all three must agree byte for byte.
TEST_F(VIFrames, TheLastPictureIsWrittenAsTheDumpWritesItsFrame)
{
    const std::string dir = ::testing::TempDir();
    setenv("TENURA_DUMP", dir.c_str(), 1);
    Fill(0x20C040FF);
    VISetNextFrameBuffer(mXfb);
    VIFlush();
    Retrace();
    unsetenv("TENURA_DUMP");
    char name[64];
    std::snprintf(name, sizeof name, "/frame-%06u.png", VIHostGetLastFrame().mFrame);
    const std::string dumped = dir + name;
    const std::string written = dir + "/last-picture.png";
    ASSERT_TRUE(VIHostWriteLastPicture(written.c_str()));
    g_Encoded.clear();
    ASSERT_TRUE(VIHostEncodeLastPicture(&KeepEncoded));
    const auto bytes = [](const std::string& path)
    {
        // Binary mode and istreambuf_iterator keep every byte; a formatted read would skip those
        // that look like white space.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string frame = bytes(dumped);
    // A file that cannot be opened reads as empty, so without this check two missing files would
    // count as equal.
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(bytes(written), frame);
    EXPECT_EQ(g_Encoded, frame);
    // A folder that is not there and a null callback are both reported by returning false.
    EXPECT_FALSE(VIHostWriteLastPicture((dir + "/no-such-folder/x.png").c_str()));
    EXPECT_FALSE(VIHostEncodeLastPicture(nullptr));
    std::remove(dumped.c_str());
    std::remove(written.c_str());
}

// TENURA_DUMP_FRAMES takes single frames, ranges and lists of both; a frame
// is dumped when it is one of them, before the list's first fault. The lists name frames from the next one
// presented: "+k" is the k-th frame from now.
TEST_F(VIFrames, DumpFramesTakesSingleFramesRangesAndLists)
{
    struct Case
    {
        const char* list;
        const char* dumped; // of frames +0 .. +5, '1' dumped
    };
    // An empty list dumps every frame, and a space separates entries as a comma does. At a fault
    // the entries before it still count, but the faulty entry gives nothing, not even its first
    // number: "+1,+2-,+4" dumps +1 alone.
    const Case cases[] = {
        {"+1", "010000"},
        {"+1,+3", "010100"},
        {"+2-+4", "001110"},
        {"+0,+2,+4-+5", "101011"},
        {"+5-+3", "000000"},
        {"", "111111"},
        {"+1,,x", "010000"},
        {"+3 +4", "000110"},
        // The list ends at its first fault, a range backwards as any other.
        {"+5-+3,+1", "000000"},
        {"+1,+3x,+4", "010000"},
        {"+1,+2-,+4", "010000"},
    };
    const std::string dir = TestFolders::Named("vi-dump-frames").string();
    setenv("TENURA_DUMP", dir.c_str(), 1);
    for (const Case& c : cases)
    {
        // The list in frame numbers.
        const u32 first = VIHostGetLastFrame().mFrame + 1;
        std::string list;
        // Turns offsets into frame numbers: with first at 41, "+2-+4" becomes "43-45". Other
        // characters are copied as they are, faults included.
        for (const char* p = c.list; *p != '\0'; ++p)
        {
            if (*p == '+')
            {
                // Reads a single digit after the plus, so an offset in the table can be 9 at most.
                list += std::to_string(first + static_cast<u32>(p[1] - '0'));
                ++p;
            }
            else
            {
                list += *p;
            }
        }
        setenv("TENURA_DUMP_FRAMES", list.c_str(), 1);
        std::string dumped;
        for (u32 i = 0; i < 6; ++i)
        {
            Fill(0x0000FFFF);
            VISetNextFrameBuffer(mXfb);
            VIFlush();
            Retrace();
            char name[64];
            std::snprintf(name, sizeof name, "/frame-%06u.png", first + i);
            const bool there = std::ifstream(dir + name).good();
            dumped += there ? '1' : '0';
            std::remove((dir + name).c_str());
        }
        EXPECT_EQ(dumped, c.dumped) << "TENURA_DUMP_FRAMES=" << list;
    }
}

// Output paths of any length; a path that cannot be written, and a frame list
// that is not one, are said once each.
TEST_F(VIFrames, OutputPathsOfAnyLengthAndOneLineForWhatCannotBeWritten)
{
    namespace fs = std::filesystem;
    // The stand-in says each refused name once a process: a run of its own
    // (--gtest_repeat) takes names of its own.
    static u32 s_Run = 0;
    // Three nested names of 200 characters or a little more: each stays under the usual limit of
    // 255 for one name, while the whole path passes 600.
    const fs::path deep = fs::path(::testing::TempDir()) / std::string(200, 'a') / std::string(200, 'b') /
                          (std::string(200, 'c') + std::to_string(s_Run++));
    fs::create_directories(deep);
    const std::string hashFile = (deep / "hashes.txt").string();
    ASSERT_GT(hashFile.size(), 600u);
    // An empty hash or frames means the variable is unset. The counts are for three presented
    // frames, and an empty said demands silence.
    struct Row
    {
        std::string hash, dump, frames;
        u32 hashLines, pictures;
        std::vector<std::string> said;
    };
    // Is never created, since each row makes only deep anew.
    const std::string nowhere = (deep / "missing" / "folder").string();
    // The last two lists hold numbers too large for 32 bits: 4294967296 is 2^32, one past the
    // largest u32. They must be refused and not wrapped round to a small frame number.
    const Row rows[] = {
        {hashFile, deep.string(), "", 3, 3, {}},
        {nowhere + "/hashes.txt", nowhere, "", 0, 0, {"TENURA_HASH=", "TENURA_DUMP="}},
        {"", deep.string(), "1-x", 0, 0, {"TENURA_DUMP_FRAMES=1-x is not a list of frames"}},
        {"", deep.string(), "4294967296", 0, 0, {"TENURA_DUMP_FRAMES=4294967296 is not a list of frames"}},
        {"",
         deep.string(),
         "1-99999999999999999999",
         0,
         0,
         {"TENURA_DUMP_FRAMES=1-99999999999999999999 is not"}},
    };
    for (const Row& row : rows)
    {
        // Empties the folder so that the counts below are of this row's files alone.
        fs::remove_all(deep);
        fs::create_directories(deep);
        row.hash.empty() ? unsetenv("TENURA_HASH") : setenv("TENURA_HASH", row.hash.c_str(), 1);
        setenv("TENURA_DUMP", row.dump.c_str(), 1);
        row.frames.empty() ? unsetenv("TENURA_DUMP_FRAMES")
                           : setenv("TENURA_DUMP_FRAMES", row.frames.c_str(), 1);
        const std::string said = PresentThreeFramesSaying();
        u32 lines = 0;
        // With no hash path the stream fails to open and the count stays 0, as those rows expect.
        std::ifstream in(row.hash);
        for (std::string line; std::getline(in, line);)
            ++lines;
        EXPECT_EQ(lines, row.hashLines) << row.hash.size() << "-character hash path";
        u32 pictures = 0;
        for (const auto& entry : fs::directory_iterator(deep))
            pictures += entry.path().extension() == ".png" ? 1 : 0;
        EXPECT_EQ(pictures, row.pictures) << row.dump.size() << "-character dump folder";
        for (const std::string& words : row.said)
        {
            const std::size_t at = said.find(words);
            EXPECT_NE(at, std::string::npos) << said;
            // Looks for a second occurrence behind the first. If there was no first, npos + 1
            // wraps to 0 and the search finds nothing again, so only the check above fails.
            EXPECT_EQ(said.find(words, at + 1), std::string::npos) << "said once: " << said;
        }
        if (row.said.empty())
        {
            EXPECT_EQ(said, "");
        }
    }
    unsetenv("TENURA_HASH");
    // Starts at the topmost of the three long names, which takes the nested ones with it.
    fs::remove_all(fs::path(::testing::TempDir()) / std::string(200, 'a'));
}

// A hash file that takes no line (a full disc) is said once, and no further
// line is tried.
TEST_F(VIFrames, AHashFileOnAFullDiscIsSaidOnce)
{
    namespace fs = std::filesystem;
    // On Linux this device can be opened, but each write to it fails as on a full disc, which
    // separates this case from a path that cannot be opened.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this host";
    // A name of its own each run: the stand-in says each refused name once a process.
    static u32 s_Run = 0;
    const fs::path full = fs::path(::testing::TempDir()) / ("full-hashes-" + std::to_string(s_Run++));
    // create_symlink throws if the name is taken, so a link left by an earlier run goes first.
    // Removing a link leaves the device it points to alone.
    fs::remove(full);
    fs::create_symlink("/dev/full", full);
    setenv("TENURA_HASH", full.c_str(), 1);
    const std::string said = PresentThreeFramesSaying();
    fs::remove(full);
    // Ends at the bracket, so the reason given inside it is not pinned.
    const std::string line = "TENURA_HASH=" + full.string() + ": the file cannot be written (";
    const std::size_t at = said.find(line);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "said once: " << said;
}

// With interrupts disabled the retraces are still counted, or Retrace would fail, but their
// callbacks are held back. Restoring the level runs them in order, one pre and post pair for each
// retrace missed.
TEST_F(VIFrames, RetraceCallbacksRunPreThenPostAndWaitForTheInterruptLock)
{
    g_Order.clear();
    VISetPreRetraceCallback([](u32) { g_Order.push_back("pre"); });
    VISetPostRetraceCallback([](u32) { g_Order.push_back("post"); });
    Retrace();
    EXPECT_EQ(g_Order, (std::vector<std::string>{"pre", "post"}));
    g_Order.clear();
    const bool level = OSDisableInterrupts();
    Retrace();
    Retrace();
    EXPECT_TRUE(g_Order.empty());
    OSRestoreInterrupts(level);
    EXPECT_EQ(g_Order, (std::vector<std::string>{"pre", "post", "pre", "post"}));
    // Later tests also step over retraces, and the callbacks would go on adding to g_Order.
    VISetPreRetraceCallback(nullptr);
    VISetPostRetraceCallback(nullptr);
}

// The variables are set after the first reads and must still take effect, so a value kept from the
// first call would fail the second half.
TEST(VISettings, HostSettingsWithTheConsoleDefaults)
{
    unsetenv("TENURA_ASPECT");
    unsetenv("TENURA_60HZ");
    unsetenv("TENURA_PROGRESSIVE");
    EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_4x3);
    EXPECT_EQ(SCGetEuRgb60Mode(), 0);
    EXPECT_EQ(SCGetProgressiveMode(), 0);
    EXPECT_EQ(VIGetDTVStatus(), 0u);
    setenv("TENURA_ASPECT", "16:9", 1);
    setenv("TENURA_60HZ", "1", 1);
    setenv("TENURA_PROGRESSIVE", "1", 1);
    EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_16x9);
    EXPECT_EQ(SCGetEuRgb60Mode(), 1);
    EXPECT_EQ(SCGetProgressiveMode(), 1);
    EXPECT_EQ(VIGetDTVStatus(), 1u);
    unsetenv("TENURA_ASPECT");
    unsetenv("TENURA_60HZ");
    unsetenv("TENURA_PROGRESSIVE");
}

TEST(VIModes, RecordsAndTheOverscanAdjustment)
{
    EXPECT_EQ(GXPal528Int.xfbHeight, 574);
    EXPECT_EQ(GXPal528Int.viHeight, 574);
    EXPECT_EQ(GXNtsc480Prog.viTVmode, VI_TVMODE_NTSC_PROG);
    GXRenderModeObj m = GXPal528Int;
    m.fbWidth = 512;
    m.viWidth = 680;
    m.viXOrigin = 20;
    // The margin of 16 lines comes off at the top and at the bottom: 574 - 32 = 542 lines,
    // starting 16 lines lower. The horizontal margin of 0 leaves both widths alone. Source and
    // result may be the same record.
    GXAdjustForOverscan(&m, &m, 0, 16);
    EXPECT_EQ(m.viHeight, 574 - 32);
    EXPECT_EQ(m.xfbHeight, 574 - 32);
    EXPECT_EQ(m.viYOrigin, 16);
    EXPECT_EQ(m.viWidth, 680);
    EXPECT_EQ(m.fbWidth, 512);
}

// The start-up check says of the frame settings what the frames would only say
// once a run gets that far.
TEST(VIHostSettings, TheStartUpCheckSaysOfTheFrameSettings)
{
    struct Row
    {
        const char* dump;
        const char* frames;
        const char* said; // empty: nothing
    };
    const std::string folder = ::testing::TempDir();
    // Null unsets a variable, while "" sets it to nothing; an empty TENURA_DUMP counts as no
    // folder. The second list holds an escape byte, which must be printed as the text \x1B so that
    // a terminal does not act on it.
    const Row rows[] = {
        {nullptr, "1,10",
         "TENURA_DUMP_FRAMES=1,10 has no effect without TENURA_DUMP, the folder the frames "
         "are written to\n"},
        {"", "2\x1b[2J", "TENURA_DUMP_FRAMES=2\\x1B[2J has no effect without TENURA_DUMP"},
        {folder.c_str(), "1,10", ""},
        {nullptr, "", ""},
        {nullptr, nullptr, ""},
    };
    for (const Row& row : rows)
    {
        row.dump == nullptr ? unsetenv("TENURA_DUMP") : setenv("TENURA_DUMP", row.dump, 1);
        row.frames == nullptr ? unsetenv("TENURA_DUMP_FRAMES") : setenv("TENURA_DUMP_FRAMES", row.frames, 1);
        testing::internal::CaptureStderr();
        VIHostCheckSettings();
        const std::string said = testing::internal::GetCapturedStderr();
        if (*row.said == '\0')
            EXPECT_EQ(said, "") << (row.frames ? row.frames : "(unset)");
        else
            EXPECT_NE(said.find(row.said), std::string::npos) << said;
        // Line breaks are counted to hold the check to one line at most.
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    unsetenv("TENURA_DUMP");
    unsetenv("TENURA_DUMP_FRAMES");
}

#ifdef TENURA_HAVE_SDL
// Atomic because the power callback may run on another thread than the test that reads the count.
std::atomic<u32> g_Power{0};

TEST_F(VIFrames, TheWindowShowsFramesAndAQuitEventPressesPower)
{
    // Must come before the window is opened: the probe also selects the dummy driver through
    // SDL_VIDEODRIVER, which the window then uses.
    if (!DummyVideoThere())
    {
        GTEST_SKIP() << "no SDL dummy video driver";
    }
    unsetenv("TENURA_HEADLESS");
    OSSetPowerCallback([] { g_Power.fetch_add(1); });
    Fill(0x00FF00FF);
    VISetNextFrameBuffer(mXfb);
    VIFlush();
    Retrace();
    // The window has a thread of its own, so its frame count may lag behind the retrace and is
    // waited for.
    EXPECT_TRUE(Eventually([] { return VIHostWindowFrames() >= 1; }));
    EXPECT_TRUE(VIHostHasWindow());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(Eventually([] { return g_Power.load() >= 1; }));
    OSSetPowerCallback(nullptr);
    // Back to running without a window for the tests that follow.
    setenv("TENURA_HEADLESS", "1", 1);
    unsetenv("SDL_VIDEODRIVER");
}
#endif
} // namespace
