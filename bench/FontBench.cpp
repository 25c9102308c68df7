// The layout font's two passes over 2,000 glyphs of mixed text with markup
// (colours, codes, tabs, forced breaks): GetFormatInfo, then
// ConstructPrimitives into one builder in an open scene frame whose stream is
// rewound before each pass; against the same character codes looked up with
// std::lower_bound on the code table and 4 x 20 bytes copied a glyph. Closes
// with "speedup layout X" (the baseline's time over ours).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "bench/BenchScene.h"
#include "foundation/memory/GlobalAllocator.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"
#include "text/fonts/ConsoleFont.h"
#include "text/fonts/VrelFont.h"

namespace
{

constexpr u32 kGlyphs = 2000;
constexpr double kMinTime = 0.3; // seconds per benchmark

using KESTRA::RFW::cVrelFont;

struct Setup
{
    std::vector<u8> file;
    cVrelFont font;
    std::vector<u16> text;  // the marked-up text
    std::vector<u16> codes; // the glyphs it draws, in order
    std::vector<u16> table; // the font's codes
    u8* mark = nullptr;     // the open frame's stream start
};

Setup& TheSetup()
{
    static Setup* const s_pSetup = []
    {
        auto* s = new Setup;
        StartBenchScene(8u << 20, 1, true);
        KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
        if (!EngineTextureManager::IsInitialised())
            (void)EngineTextureManager::Init(&heap, &heap);
        EngineMaterialManager::Init(nullptr);
        LayerManager::Init();
        s->file.assign(ConsoleFontFile(), ConsoleFontFile() + kConsoleFontSize);
        if (!s->font.Load("ConsoleFont", s->file.data(), kConsoleFontSize, "FE"))
            std::fprintf(stderr, "FontBench: the built-in font did not load\n");
        const FontFileView& view = s->font.mView;
        for (u32 i = 0; i < view.Count(); ++i)
            s->table.push_back(view.Character(i).code);
        // Lines of words with a colour, a code and a tab, each ended by a
        // forced break; short enough never to wrap on 640.
        const std::u16string line = u"Buy \\C80FF20Orange 2\\S for \\X00A3180,\\tpay rent\\n";
        std::u16string all;
        u32 glyphs = 0;
        while (glyphs < kGlyphs)
        {
            for (char16_t c : line)
            {
                all.push_back(c);
            }
            glyphs = 0;
            s->codes.clear();
            for (size_t i = 0; i < all.size(); ++i)
            {
                if (all[i] == u'\\')
                {
                    const char16_t k = all[i + 1];
                    i += k == u'C' ? 7 : (k == u'X' ? 5 : 1);
                    if (k == u'X')
                        s->codes.push_back(0xA3);
                    glyphs += k == u'X';
                    continue;
                }
                if (all[i] != u' ')
                {
                    s->codes.push_back(static_cast<u16>(all[i]));
                    ++glyphs;
                }
            }
        }
        s->text.assign(all.begin(), all.end());
        s->text.push_back(0);
        s->mark = Scene::PrimDmaDataPtr;
        return s;
    }();
    return *s_pSetup;
}

u32 s_Quads = 0;

void BM_Layout(benchmark::State& state)
{
    Setup& s = TheSetup();
    KESTRA::RFW::SLineBreakInfo breaks[256];
    for (auto _ : state)
    {
        Scene::PrimDmaDataPtr = s.mark;
        KESTRA::RFW::RenderInfo info;
        info.str = s.text.data();
        info.colour = 0x80FFFFFFu;
        info.cliprect = {0.0f, 0.0f, 640.0f, 1.0e6f};
        s.font.GetFormatInfo(info, breaks, 256);
        PRIMITIVE_BUILDER builder;
        builder.Begin(cVrelFont::kFormatText, 0, PBT_DYNAMIC);
        s_Quads = s.font.ConstructPrimitives(builder, info, false);
        benchmark::DoNotOptimize(builder.End());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGlyphs);
}

void BM_Baseline(benchmark::State& state)
{
    Setup& s = TheSetup();
    std::vector<u8> out(s.codes.size() * 80);
    u8 record[80] = {};
    for (auto _ : state)
    {
        u8* p = out.data();
        for (u16 code : s.codes)
        {
            const auto at = std::lower_bound(s.table.begin(), s.table.end(), code);
            record[0] = static_cast<u8>(at - s.table.begin());
            std::memcpy(p, record, 80);
            p += 80;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGlyphs);
}

const SpeedupComparison kComparisons[] = {
    {"layout", "GetFormatInfo+ConstructPrimitives/ours",
     "GetFormatInfo+ConstructPrimitives/lower_bound+memcpy"},
};

} // namespace

int main(int argc, char** argv)
{
    BenchCase("GetFormatInfo+ConstructPrimitives/ours", BM_Layout,
              {.unit = benchmark::kMicrosecond, .minTime = kMinTime});
    BenchCase("GetFormatInfo+ConstructPrimitives/lower_bound+memcpy", BM_Baseline,
              {.unit = benchmark::kMicrosecond, .minTime = kMinTime});
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    std::printf("glyphs: %zu codes, %u quads a pass\n", TheSetup().codes.size(), s_Quads);
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
