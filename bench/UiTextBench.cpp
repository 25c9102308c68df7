// The UI host's text fields.
//
// 50 text fields bound to their variables, 10 of which a script changes every
// frame, updated and drawn through the UI host with the built-in font (the
// graphics processor recording only), against the floor: the same 10 strings
// laid out a frame with the layout font directly. "speedup ui-text-fields X"
// (the floor's time over the host's; goal 0.5). The run fails when a frame
// lays out more fields than changed (an unchanged field reached the host's
// layout) or none at all.
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"
#include "bench/BenchScene.h"
#include "bench/BenchUiFrame.h"

#include <cstdio>
#include <string>
#include <vector>

#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "text/fonts/VrelFont.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "tools/writers/KyvUnitWriter.h"
#include "ui/KyvUiHost.h"
#include "ui/KyvUiText.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{
using Mirel::Kyv::KyvUiHost;
using Mirel::Kyv::KyvUiText;

constexpr double kMinTime = 0.3;
constexpr u32 kFields = 50;
constexpr u32 kChanging = 10;
constexpr u32 kFrameMs = 33;

std::string Variable(u32 i)
{
    std::string name = "v";
    name += std::to_string(i);
    return name;
}

// Characters 1-50: a field each, bound to v0 ... v49; 51 the font. The root
// sets every variable, then its onEnterFrame writes v0 ... v9 from a counter.
KyvAsm::Movie FieldsMovie()
{
    KyvAsm::Movie m = KyvAsm::NewMovie(kFields + 2);
    m.width = 640;
    m.height = 480;
    m.frameTime = kFrameMs;
    KyvAsm::Frame root;
    std::string script;
    for (u32 i = 0; i < kFields; ++i)
    {
        KyvAsm::Character& c = m.characters[1 + i];
        c.kind = KyvLayout::kText;
        c.fontId = static_cast<s32>(kFields + 1);
        c.variable = Variable(i);
        c.textColour = 0xFFFFFFFFu;
        c.bounds[2] = 120.0f;
        c.bounds[3] = 18.0f;
        KyvAsm::Control place = KyvAsm::Control::Place(1 + i, static_cast<s32>(1 + i));
        place.hasMatrix = true;
        place.matrix[4] = 5.0f + 125.0f * static_cast<float>(i % 5);
        place.matrix[5] = 5.0f + 20.0f * static_cast<float>(i / 5);
        root.push_back(place);
        script += "Push \"" + Variable(i) + "\" \"field " + std::to_string(i) + " stays\"\nSetVariable\n";
    }
    m.characters[kFields + 1].kind = KyvLayout::kFont;
    m.characters[kFields + 1].name = "Arial";
    script += "Push \"k\" 0\nSetVariable\n"
              "Push \"this\"\nGetVariable\nPush \"onEnterFrame\"\nDefineFunction \"\" {\n"
              " Push \"k\" \"k\"\n GetVariable\n Increment\n SetVariable\n";
    for (u32 i = 0; i < kChanging; ++i)
        script += " Push \"" + Variable(i) + "\" \"value " + std::to_string(i) +
                  ": \" \"k\"\n GetVariable\n"
                  " Add2\n SetVariable\n";
    script += "}\nSetMember\n";
    root.push_back(KyvAsm::Control::DoAction(script + "End\n"));
    m.characters[0].frames = {root};
    return m;
}

bool StartHost()
{
    static bool s_bStarted = false, s_bOk = false;
    if (s_bStarted)
        return s_bOk;
    s_bStarted = true;
    if (!OpenTextHostScene(16u << 20, "ui text bench"))
        return false;
    std::vector<u8> image, consts;
    std::string error;
    if (!KyvAsm::WriteMovie(FieldsMovie(), image, consts, &error))
    {
        std::fprintf(stderr, "UiTextBench: %s\n", error.c_str());
        return false;
    }
    KyvUiHost::Options options;
    options.stageWidth = 640.0f;
    options.stageHeight = 480.0f;
    if (!KyvUiHost::AddMovie("fields", image, consts, KyvUnits::WriteUnits({})) || !KyvUiHost::Start(options))
        return false;
    KyvUiHost::Update(0);
    KyvUiHost::Load("fields");
    KyvUiHost::Update(0);
    s_bOk = KyvUiText::FontFor("Arial") != nullptr;
    return s_bOk;
}

u32 s_WorstFrame = 0;  // the most layouts one frame asked for
u32 s_EmptyFrames = 0; // frames that asked for none
u64 s_HostFrames = 0;

void BM_Host(benchmark::State& state)
{
    if (!StartHost())
    {
        state.SkipWithError("the host did not start");
        return;
    }
    // Every field laid out once before the count starts.
    OpenUiFrame();
    KyvUiHost::Update(kFrameMs);
    KyvUiHost::Render();
    Scene::End(false);
    for (auto _ : state)
    {
        state.PauseTiming();
        OpenUiFrame();
        const u32 before = KyvUiText::Allocations();
        state.ResumeTiming();
        KyvUiHost::Update(kFrameMs);
        KyvUiHost::Render();
        state.PauseTiming();
        Scene::End(false);
        const u32 asked = KyvUiText::Allocations() - before;
        s_WorstFrame = asked > s_WorstFrame ? asked : s_WorstFrame;
        s_EmptyFrames += asked == 0;
        ++s_HostFrames;
        state.ResumeTiming();
    }
}

// The floor: the 10 strings of a frame made wide and laid out.
void BM_Floor(benchmark::State& state)
{
    if (!StartHost())
    {
        state.SkipWithError("the host did not start");
        return;
    }
    const KESTRA::RFW::cVrelFont* font = KyvUiText::FontFor("Arial");
    const float scale = 1.2f * 12.0f / static_cast<float>(font->m_Height > 0 ? font->m_Height : 1);
    KESTRA::RFW::SLineBreakInfo breaks[4];
    std::vector<u16> wide;
    u32 k = 0;
    for (auto _ : state)
    {
        ++k;
        for (u32 i = 0; i < kChanging; ++i)
        {
            const std::string text = "value " + std::to_string(i) + ": " + std::to_string(k);
            wide.assign(text.begin(), text.end());
            wide.push_back(0);
            KESTRA::RFW::RenderInfo info;
            info.str = wide.data();
            info.xScale = info.yScale = scale;
            info.cliprect = {2.0f, 2.0f, 1.0e7f, 1.0e9f};
            font->GetFormatInfo(info, breaks, 4);
            benchmark::DoNotOptimize(info.stringLength);
        }
    }
}

const SpeedupComparison kComparisons[] = {
    {"ui-text-fields", "fields/host", "fields/floor"},
};

} // namespace

int main(int argc, char** argv)
{
    BenchCase("fields/host", BM_Host,
              {.unit = benchmark::kMicrosecond, .minTime = kMinTime, .repetitions = 5});
    BenchCase("fields/floor", BM_Floor,
              {.unit = benchmark::kMicrosecond, .minTime = kMinTime, .repetitions = 5});
    MedianReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    std::printf(
        "fields: %u fields, %u change a frame; %llu frames, at most %u laid out in one, %u laid out none\n",
        kFields, kChanging, static_cast<unsigned long long>(s_HostFrames), s_WorstFrame, s_EmptyFrames);
    std::printf("fields: %.1f us a frame through the host\n", reporter.Time("fields/host") / 1e3);
    PrintSpeedups(reporter, kComparisons);
    KyvUiHost::Stop();
    if (s_WorstFrame > kChanging || s_EmptyFrames > 0)
    {
        std::fprintf(stderr, "UiTextBench: a frame laid out %u fields (%u changed) and %u frames none\n",
                     s_WorstFrame, kChanging, s_EmptyFrames);
        return 1;
    }
    return 0;
}
