// The UI movies' data loaders.
//
// Variables: LoadVars.load of a 64 KiB file of 2,000 pairs from the disc
// folder (through the file layer, the disc data's rules and the runtime's
// variable loading into fresh members), called by name from the host, against
// a C++ loop reading the same host file and URL-decoding its pairs into a
// std::unordered_map<std::string, std::string>: "speedup ui-loadvars X".
//
// XML: a 256 KiB document made by the XML factory (nodes, attributes and
// texts built) and destroyed, against expat parsing the same text with empty
// handlers, the floor: "speedup ui-xml-parse X".
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "filesys/FileSys.h"
#include "tests/platform/dvd/TempDisc.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "ui/KyvDiscData.h"
#include "ui/KyvXmlExpat.h"

namespace
{
// Measures two loaders, each beside a plain rival fed the same bytes. Every benchmark calls Start
// before its timed loop; the first call builds the shared World (texts, mounted disc folder,
// loaded script) and later calls return at once. Both sides of the variables pair check that the
// data really arrived, and the XML pair aborts on a failed parse, so a broken loader cannot pass
// for a fast one. main reports medians of five repetitions and tears the World down only if some
// benchmark built it.
constexpr double kMinTime = 0.3;
constexpr u32 kPairs = 2000;
constexpr std::size_t kVarsBytes = 64u << 10;
constexpr std::size_t kXmlBytes = 256u << 10;
const char* const kVarsName = "bench/vars.txt";

// 2,000 pairs "v_N=value" of 64 KiB: escapes, '+' for spaces, each value
// padded to its share of the file.
std::string VariablesText()
{
    std::string text;
    for (u32 i = 0; i < kPairs; ++i)
    {
        if (i)
            text += '&';
        // Pair 0 starts as "v_0=Item+0%2C+0", 15 bytes, and is padded with 17 x's to 32.
        text +=
            "v_" + std::to_string(i) + "=Item+" + std::to_string(i) + "%2C+" + std::to_string(i * 7 % 1000);
        // The share is cumulative, so rounding does not add up: it is 32 after the first pair, 65
        // after the second and 65536 after the last. An unpadded pair with its '&' takes at most
        // 24 bytes, so each one gets some padding and the text ends at exactly 64 KiB.
        const std::size_t share = (kVarsBytes * (i + 1)) / kPairs;
        if (text.size() < share)
            text.append(share - text.size(), 'x');
    }
    return text;
}

// About 256 KiB of items with attributes and text, white space between them.
std::string XmlText()
{
    std::string text = "<?xml version=\"1.0\"?>\n<catalog title=\"bench\">\n";
    // The 100 bytes held back cover the last item (at most 86 bytes) and the closing tag (11), so
    // the document stays just under 256 KiB.
    for (u32 i = 0; text.size() < kXmlBytes - 100; ++i)
        text += "  <item id=\"" + std::to_string(i) + "\" kind=\"k" + std::to_string(i % 13) +
                "\"><name>Item " + std::to_string(i) + " &amp; co</name><price>" +
                std::to_string(i * 7 % 1000) + "</price></item>\n";
    return text + "</catalog>\n";
}

int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Negative for anything but a hex digit; Decode relies on that to tell an escape from a bare
    // '%'.
    return -1;
}

std::string Decode(const char* p, const char* end)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(end - p));
    for (; p < end; ++p)
    {
        // "%2C" becomes 2 * 16 + 12 = 44, a comma. The length test comes first so that p[1] and
        // p[2] are read only inside the range; a cut or malformed escape is copied as it stands.
        if (*p == '+')
            out += ' ';
        else if (*p == '%' && end - p >= 3 && Hex(p[1]) >= 0 && Hex(p[2]) >= 0)
        {
            out += static_cast<char>(Hex(p[1]) * 16 + Hex(p[2]));
            // The loop's own increment steps over the third character.
            p += 2;
        }
        else
            out += *p;
    }
    return out;
}

// Members are destroyed in reverse order, so the harness goes before the disc folder it loaded
// from.
struct World
{
    TempDisc disc;
    ScriptHarness harness;
    std::string vars, xml;
};
World* s_World = nullptr;

void Start()
{
    if (s_World)
        return;
    if (!StartRuntime(nullptr, 4u << 20))
        std::abort();
    s_World = new World();
    World& w = *s_World;
    w.vars = VariablesText();
    w.xml = XmlText();
    // The file has to be added, the disc mounted and the callbacks filled in before the script's
    // load can find anything. Any failure aborts, as no benchmark could mean anything after it.
    w.disc.Add(kVarsName, std::vector<u8>(w.vars.begin(), w.vars.end()));
    if (!w.disc.Mount() || FILE_init(nullptr, 0) != 1)
        std::abort();
    Mirel::Kyv::KyvDiscData::FillCallbacks(gKyvFuncs);
    KyvUpdate(0, KyvAnimLevel_ALL);
    // lv = new LoadVars(); function load() { lv.load(kVarsName); }
    // function last() { return lv.v_1999; }
    const std::string script = std::string("Push \"lv\" 0 \"LoadVars\"\nNewObject\nSetVariable\n") +
                               "DefineFunction \"load\" {\n Push \"" + kVarsName +
                               "\" 1 \"lv\"\n GetVariable\n Push \"load\"\n CallMethod\n Pop\n}\n"
                               "DefineFunction \"last\" {\n Push \"lv\"\n GetVariable\n Push \"v_1999\"\n "
                               "GetMember\n Return\n}\nEnd\n";
    if (!w.harness.Load("loaders", ScriptHarness::FramesMovie({script})))
        std::abort();
}

void BM_LoadVars(benchmark::State& state)
{
    Start();
    for (auto _ : state)
        KyvCallFunction("load", nullptr, nullptr, 0);
    // The last load's members are there.
    char got[kKyvCallFunctionResultSize] = {};
    KyvCallFunction("last", got, nullptr, 0);
    // rfind from position 0 tests the prefix only: 1999 * 7 = 13993, which leaves 993 modulo 1000,
    // then the first padding x. It proves that '+' and "%2C" were decoded and that the last pair
    // was reached.
    if (std::string(got).rfind("Item 1999, 993x", 0) != 0)
        state.SkipWithError(("the load's last member reads \"" + std::string(got) + "\"").c_str());
}

void BM_VarsLoop(benchmark::State& state)
{
    Start();
    const std::string path = s_World->disc.Root() + "/" + kVarsName;
    std::size_t members = 0;
    for (auto _ : state)
    {
        // Opening and reading the file stay inside the timed loop, because LoadVars.load goes to
        // the disc folder on each call too.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            std::abort();
        std::fseek(f, 0, SEEK_END);
        std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
        std::fseek(f, 0, SEEK_SET);
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
        std::unordered_map<std::string, std::string> vars;
        // The scan stops at the string's terminating zero, so no separate length is kept.
        for (const char* p = text.c_str(); *p;)
        {
            const char* end = p;
            while (*end && *end != '&')
                ++end;
            const char* eq = p;
            while (eq < end && *eq != '=')
                ++eq;
            // Splits at the first '='; a piece without one is dropped, and a repeated name would
            // overwrite the earlier value.
            if (eq < end)
                vars[Decode(p, eq)] = Decode(eq + 1, end);
            // Steps over the '&', or stays on the terminator and ends the loop.
            p = *end ? end + 1 : end;
        }
        members = vars.size();
        benchmark::DoNotOptimize(vars);
    }
    // All names differ, so the map must hold exactly kPairs entries.
    if (members != kPairs)
        state.SkipWithError(("the loop read " + std::to_string(members) + " pairs").c_str());
}

void BM_XmlFactory(benchmark::State& state)
{
    Start();
    Mirel::Kyv::KyvXmlExpat& factory = Mirel::Kyv::KyvXmlExpat::Get();
    for (auto _ : state)
    {
        IKyvXmlNode* doc = factory.MakeDocument(s_World->xml.c_str());
        if (!doc || doc->Status() != 0 || !doc->FirstChild())
            std::abort();
        // Destruction is part of the measured work, and keeps documents from piling up over the
        // iterations.
        doc->DestroyDocument();
    }
}

// With handlers set, expat still has to prepare names, attributes and text and make the calls,
// which a parser without handlers could skip.
void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

void BM_XmlExpat(benchmark::State& state)
{
    Start();
    for (auto _ : state)
    {
        // An expat parser takes one document, so each iteration creates and frees its own;
        // XML_TRUE marks the buffer as the final piece.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, &NoStart, &NoEnd);
        XML_SetCharacterDataHandler(parser, &NoText);
        const XML_Status done =
            XML_Parse(parser, s_World->xml.data(), static_cast<int>(s_World->xml.size()), XML_TRUE);
        XML_ParserFree(parser);
        if (done != XML_STATUS_OK)
            std::abort();
    }
}

// The names must match those registered in main, as the times are found by them.
const SpeedupComparison kComparisons[] = {
    {"ui-loadvars", "loadvars/ours", "loadvars/cxx-loop"},
    {"ui-xml-parse", "xml/factory", "xml/expat-empty-handlers"},
};

} // namespace

int main(int argc, char** argv)
{
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"loadvars/ours", BM_LoadVars},
        {"loadvars/cxx-loop", BM_VarsLoop},
        {"xml/factory", BM_XmlFactory},
        {"xml/expat-empty-handlers", BM_XmlExpat}};
    for (const auto& [name, fn] : benchmarks)
        BenchCase(name, fn, {.unit = benchmark::kMicrosecond, .minTime = kMinTime, .repetitions = 5});
    MedianReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    PrintSpeedups(reporter, kComparisons);
    // Null when the command line's filter selected no benchmark, as Start then never ran.
    // Otherwise the runtime is shut down and the file layer restored before the World is deleted,
    // with StopRuntime last.
    if (s_World)
    {
        KyvShutdown(1);
        FILE_restore();
        delete s_World;
        s_World = nullptr;
        StopRuntime();
    }
    return 0;
}
