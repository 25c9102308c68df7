// The program's board frames against the rasteriser's floor.
//
// The program runs in this process as it runs on its own (start-up, then its
// main-loop passes) on the sample disc the build writes, headless and in
// lockstep, on eight rasteriser threads, four computer seats and a fixed seed.
// Once the board game has shown for a while, windows of presented frames are
// timed on the host's clock, by turns drawn, recorded only (nothing drawn or
// copied, everything else as it is) and drawn with the stand-in's reuse of
// repeated work off: the ms of host time per presented frame, the share of it
// the drawing takes (the drawn windows less the recorded-only ones), and the
// cost without the reuse. Then the floor: the commands the graphics processor ran
// for a few presented board frames, recorded as they ran (a called list's
// commands stand in the record where it was called), are written to the
// processor again and drawn to their end, over and over: the bare cost of
// drawing those frames, with no game, scene or frame pacing around them. The
// floor's replays would only repeat the first one, so the stand-in's reuse of
// repeated work is off for them; the program's frames run as the program
// runs, reuse on.
//
// Prints the figures and "speedup board-frame-vs-raster-floor X": the floor's
// ms per frame over the program's (above 1 when the program's frames cost less
// than drawing one of them from nothing).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/BenchReporters.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSThread.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPADHost.h"
#include "startup/StartUp.h"

namespace
{

using Clock = std::chrono::steady_clock;

constexpr u32 kThreads = 8;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

u32 Presented()
{
    return VIHostGetLastFrame().mFrame;
}

// Main-loop passes until frame `frame` has been presented (false when the
// program stops presenting for 20,000 passes: it is not running a game).
bool RunTo(u32 frame)
{
    u32 idle = 0;
    u32 last = Presented();
    while (Presented() < frame)
    {
        QXS::StartUp::RunMainLoopPass();
        if (Presented() != last)
        {
            last = Presented();
            idle = 0;
        }
        else if (++idle > 20000)
            return false;
    }
    return true;
}

// The commands one presented frame ran, without the list calls (their
// commands are recorded where they ran) and the draw markers (which would
// signal the program's frame pacing).
struct Record
{
    std::vector<u8> bytes;
    u32 commands = 0;
    // The recorder hands each command over in pieces of at most 64 bytes:
    // what is left of a long one (a transform-unit load's words are counted,
    // a draw goes on while its pieces are full).
    u32 xfLeft = 0;
    bool inDraw = false;
    bool skipping = false;

    static void Take(const u8* bytes, u32 size, void* context)
    {
        static_cast<Record*>(context)->Add(bytes, size);
    }
    void Add(const u8* piece, u32 size)
    {
        constexpr u32 kPiece = 64;
        if (size == 0)
            return;
        if (xfLeft > 0 || inDraw)
        {
            if (!skipping)
                bytes.insert(bytes.end(), piece, piece + size);
            if (xfLeft > 0)
                xfLeft = xfLeft > size ? xfLeft - size : 0;
            else
                inDraw = size == kPiece;
            return;
        }
        const u8 op = piece[0];
        skipping =
            op == GXCmd::kCallList || op == GXCmd::kDrawSync || op == GXCmd::kDrawDone || op == GXCmd::kNop;
        if (!skipping)
        {
            bytes.insert(bytes.end(), piece, piece + size);
            ++commands;
        }
        if (op == GXCmd::kLoadXF && size >= 3)
        {
            const u32 want = 5 + 4 * (u32(piece[1] << 8 | piece[2]) + 1);
            xfLeft = want > size ? want - size : 0;
        }
        else
            inDraw = op >= GXCmd::kDrawFirst && size == kPiece;
    }
};

// Writes the record to the processor in pieces the ring holds and waits for
// the drawing to end.
void Replay(const Record& record)
{
    constexpr u32 kPiece = 16 * 1024;
    for (size_t at = 0; at < record.bytes.size(); at += kPiece)
    {
        const u32 n = static_cast<u32>(std::min<size_t>(kPiece, record.bytes.size() - at));
        GXHostWriteFifo(record.bytes.data() + at, n);
        GXFlush();
    }
    GXDrawDone();
}

bool UseTheSampleDisc()
{
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    const std::filesystem::path disc = std::filesystem::path(exe).parent_path().parent_path() / "disc";
    std::error_code error;
    if (!std::filesystem::is_directory(disc, error))
    {
        std::fprintf(stderr, "the sample disc %s is not there (the build writes it)\n", disc.c_str());
        return false;
    }
    setenv("TENURA_DISC", disc.c_str(), 1);
    return true;
}

} // namespace

int main()
{
    if (!UseTheSampleDisc())
        return 1;
    const std::filesystem::path flash =
        std::filesystem::temp_directory_path() / ("tenura-board-frame-bench-" + std::to_string(getpid()));
    setenv("TENURA_FLASH", flash.c_str(), 1);
    setenv("TENURA_LOCKSTEP", "1", 1);
    setenv("TENURA_HEADLESS", "1", 1);
    setenv("TENURA_GX_THREADS", "8", 1);
    setenv("TENURA_SEATS", "easy,medium,hard,medium", 1);
    setenv("TENURA_SEED", "3", 1);
    for (const char* unset : {"TENURA_FRAMES", "TENURA_TRACE", "TENURA_NO_DRAW", "TENURA_HASH", "TENURA_DUMP",
                              "TENURA_DUMP_FRAMES", "TENURA_INPUT"})
        unsetenv(unset);
    if (!OSCheckHostSettings() || !QXS::StartUp::CheckGameSettings() || !WPADHostLoadSettings())
        return 2;
    OSSetThreadGated(OSGetCurrentThread(), true);
    QXS::StartUp::InstallGameTypes();
    QXS::StartUp::Main(0, nullptr);
    GXHostSetThreads(kThreads);

    // The board shows from about frame 140; the game's first rounds are well
    // under way by frame 1000.
    const u32 start = BenchBrief() ? 300 : 1000;
    const u32 window = BenchBrief() ? 10 : 150;
    const u32 pairs = BenchBrief() ? 1 : 3;
    if (!RunTo(start))
    {
        std::fprintf(stderr, "the program presented no frame %u\n", start);
        _exit(1);
    }
    // By turns: drawn as the program runs, recorded only, drawn with the
    // stand-in's reuse of repeated work off.
    double windowMs[3] = {};
    u32 frame = start;
    for (u32 p = 0; p < pairs; ++p)
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            GXHostSetRecordOnly(mode == 1);
            GXHostSetRepeats(mode != 2);
            const Clock::time_point t0 = Clock::now();
            if (!RunTo(frame + window))
            {
                std::fprintf(stderr, "the program stopped presenting at frame %u\n", Presented());
                _exit(1);
            }
            windowMs[mode] += Ms(Clock::now() - t0);
            frame += window;
        }
    }
    GXHostSetRecordOnly(false);
    GXHostSetRepeats(true);
    const double frames = static_cast<double>(pairs) * window;
    const double perFrame = windowMs[0] / frames;
    const double recordedPerFrame = windowMs[1] / frames;
    const double noReusePerFrame = windowMs[2] / frames;
    const double share = perFrame > 0.0 ? std::max(0.0, 1.0 - recordedPerFrame / perFrame) : 0.0;

    // The commands of a few presented frames, from one presentation on (a
    // frame's commands may run on either side of its presentation, so one
    // frame alone may hold none or two).
    const u32 recorded = BenchBrief() ? 2 : 8;
    (void)RunTo(frame + 1);
    Record record;
    GXHostSetRepeats(false);
    GXHostSetRecorder(&Record::Take, &record);
    (void)RunTo(frame + 1 + recorded);
    GXHostSetRecorder(nullptr, nullptr);
    GXDrawDone();

    GXHostSetRepeats(false);
    const GXHostCounters before = GXHostGetCounters();
    const u32 replays = BenchBrief() ? 2 : 60;
    Replay(record); // warms the caches
    const Clock::time_point t0 = Clock::now();
    for (u32 i = 0; i < replays; ++i)
        Replay(record);
    const double floorPerFrame = Ms(Clock::now() - t0) / replays / recorded;
    const GXHostCounters after = GXHostGetCounters();

    std::printf("program on the sample disc, %u rasteriser threads, frames %u to %u\n", kThreads, start,
                frame);
    std::printf("ms of host time per presented frame: %.3f (goal 16.7, aim 8)\n", perFrame);
    std::printf("ms per presented frame recorded only (nothing drawn): %.3f\n", recordedPerFrame);
    std::printf("rasteriser's share of a presented frame: %.0f %%\n", 100.0 * share);
    std::printf("ms per presented frame drawn with the reuse of repeated work off: %.3f\n", noReusePerFrame);
    std::printf(
        "floor: %u presented frames' %u commands (%zu bytes, %llu draws) drawn again: %.3f ms a frame\n",
        recorded, record.commands, record.bytes.size(),
        static_cast<unsigned long long>((after.mDraws - before.mDraws) / (replays + 1)), floorPerFrame);
    if (after.mFifoOverflow != before.mFifoOverflow || after.mBadAddress != before.mBadAddress)
        std::printf("the replays overflowed the ring or read outside memory: the floor is not sound\n");
    if (record.commands == 0)
        std::printf("no command was recorded: the floor is not measured\n");
    else if (perFrame > 0.0)
        std::printf("speedup board-frame-vs-raster-floor %.2f\n", floorPerFrame / perFrame);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(flash, ignored);
    // The program's services are never torn down.
    _exit(0);
}
