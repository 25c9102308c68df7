// Loading a UI movie: a 1 MiB image of 10^4 records and streams validated,
// resolved, linked and unresolved in place, against copying it (memcpy); and
// validation alone against fix-up alone (resolve and unresolve).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "platform/os/OSMemory.h"
#include "tests/uiruntime/MovieFixtures.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "uiruntime/KyvValue/KyvValue.h"
#include "uiruntime/Movie/KyvCharacterAnimation.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvMovieValidator.h"

namespace
{

// Measures what it costs to make a movie image usable, step by step, with a plain copy as the
// yardstick. Build assembles one movie and keeps it twice: image stays untouched as the copy's
// source, while live is the buffer that is validated and fixed up in place. The benchmarks reach
// the fixture through a global pointer and reuse the same live buffer, so each pass that resolves
// it must also unresolve it. main owns the fixture and derives the two ratios from the recorded
// times.
struct Fixture
{
    std::vector<u8> image, consts;
    MovieFixtures::ConsoleBuffer live, cf;
    std::vector<u8> copy;
    u32 main = 0;
};

// Points at a local of main, so it is valid only while the benchmarks run there.
Fixture* g_pFix = nullptr;

// 2500 shapes, 2500 DoAction controls with a stream each (a long string push,
// constant items, a branch), and their frame tables: about 10^4 records.
void Build(Fixture& f)
{
    // Character 0 is the movie itself, whose frames are set below, which leaves 1 to 2500 for the
    // shapes.
    KyvAsm::Movie m = KyvAsm::NewMovie(2501);
    for (u32 id = 1; id <= 2500; ++id)
        m.characters[id].kind = KyvLayout::kShape;
    // 2500 strings of 320 characters supply about 800,000 bytes of the image; the number appended
    // to each makes them all different.
    const std::string text(320, 'x');
    KyvAsm::Frame frame;
    for (int i = 0; i < 2500; ++i)
        frame.push_back(
            KyvAsm::Control::DoAction("PushString \"" + text + std::to_string(i) +
                                      "\"\nPush 1 2.5 true\nBranchIfFalse e\nGotoFrame 0\ne:\nEnd\n"));
    m.characters[0].frames = {frame};
    if (!KyvAsm::WriteMovie(m, f.image, f.consts))
        std::abort();
    f.live.Assign(f.image.data(), f.image.size());
    f.cf.Assign(f.consts.data(), f.consts.size());
    f.copy.resize(f.image.size());
    // The constant file stores the word big-endian: bytes 00 00 01 00 load on a little-endian host
    // as 0x00010000 and are swapped to 0x100. memcpy avoids a misaligned read.
    std::memcpy(&f.main, f.consts.data() + KyvLayout::kConstMainCharacter, 4);
    f.main = __builtin_bswap32(f.main);
}

KyvStreamImage Image(const Fixture& f)
{
    // Holds views into the fixture's buffers together with the live buffer's console address; it
    // is usable only as long as the fixture lives and its buffers stay in place.
    return {f.live.span(), OSHostToConsole(f.live.data()), {f.cf.data(), f.cf.size()}};
}

void BM_Memcpy(benchmark::State& state)
{
    Fixture& f = *g_pFix;
    for (auto _ : state)
    {
        std::memcpy(f.copy.data(), f.image.data(), f.image.size());
        // Makes the compiler treat the copied bytes as read, so the memcpy cannot be removed.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.image.size()));
}

void BM_Load(benchmark::State& state)
{
    Fixture& f = *g_pFix;
    const KyvStreamImage img = Image(f);
    for (auto _ : state)
    {
        // From the second pass on, this checks the buffer that the previous pass resolved and
        // unresolved, so a fix-up not fully undone can show up here as "refused".
        if (!KyvValidateMovie(img.image, img.constFile).ok())
            state.SkipWithError("refused");
        KyvCharacterAnimation anim(img, f.main);
        anim.Resolve(1, 0, {});
        anim.Link(1, {});
        anim.Unresolve({});
        KyvReleaseDeferredValues();
        // Clearing the log is the bench's own housekeeping and is kept out of the time. The
        // animation's destructor runs after the clock resumes and is counted.
        state.PauseTiming();
        RecordingHost::Get().calls.clear(); // the host's call log
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.image.size()));
}

void BM_Validate(benchmark::State& state)
{
    Fixture& f = *g_pFix;
    const KyvStreamImage img = Image(f);
    for (auto _ : state)
        benchmark::DoNotOptimize(KyvValidateMovie(img.image, img.constFile).ok());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.image.size()));
}

void BM_Fixup(benchmark::State& state)
{
    Fixture& f = *g_pFix;
    const KyvStreamImage img = Image(f);
    for (auto _ : state)
    {
        // Leaves out validation and Link, so that the time covers resolving and unresolving, the
        // counterpart to BM_Validate.
        KyvCharacterAnimation anim(img, f.main);
        anim.Resolve(1, 0, {});
        anim.Unresolve({});
        KyvReleaseDeferredValues();
        state.PauseTiming();
        RecordingHost::Get().calls.clear(); // the host's call log
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.image.size()));
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Validate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fixup)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartRuntime())
        return 1;
    RecordingHost::Get().bKeepLogs = false;
    // The block destroys the fixture before StopRuntime.
    int status = 0;
    {
        Fixture f;
        Build(f);
        g_pFix = &f;
        std::printf("image %zu bytes, constant file %zu bytes\n", f.image.size(), f.consts.size());
        RecordingReporter reporter;
        if (!RunRegisteredBenchmarks(argc, argv, reporter))
            status = 1;
        else
        {
            // Each ratio has the measured step as divisor: a load of 400 us against a copy of 100
            // us prints 0.250, and a validation twice as fast as the fix-up prints 2.000. A zero
            // time prints no line.
            const double load = reporter.Time("BM_Load"), validate = reporter.Time("BM_Validate");
            if (load > 0)
                std::printf("speedup load-vs-memcpy %.3f\n", reporter.Time("BM_Memcpy") / load);
            if (validate > 0)
                std::printf("speedup validate-vs-fixup %.3f\n", reporter.Time("BM_Fixup") / validate);
        }
        g_pFix = nullptr;
    }
    StopRuntime();
    return status;
}
