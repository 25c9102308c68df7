/*
 * Runs small assembled scripts that call the player's global functions and checks what they trace
 * and which calls reach the host. Interval timers are driven by Tick, which advances time by one
 * frame, and overflow reports are caught by a recording callback. Globals that a test replaces,
 * the overflow callback and the variables loader, are saved first and put back at its end, as they
 * outlive the test. The last test calls the URL parser directly.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "tests/uiruntime/NativesFixture.h"
#include "tests/uiruntime/ObjectSnippets.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvGlobalFunctions.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvUserFunctions.h"

namespace
{

using namespace ObjectSnippets;

class GlobalFunctionsTest : public NativesFixture
{
protected:
    static KyvValue* Member(KyvValue* on, const char* name)
    {
        const JxStringC nm(name);
        return on->GetNativeHashVirtual()->Lookup(&nm);
    }
    static void Tick()
    {
        // A new clock of 83 ms given 83 ms steps exactly one frame and leaves nothing over, so n
        // calls put the timers at n * 83 ms.
        KyvMovieClock clock{83, 0};
        KyvTick(83, KyvAnimLevel_ALL, clock, nullptr, nullptr);
    }
    static bool Called(const std::string& call)
    {
        const auto& calls = RecordingHost::Get().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

TEST_F(GlobalFunctionsTest, Conversions)
{
    for (const Snippet& s : kGlobals)
        EXPECT_EQ(Run(s.script), s.expected) << s.what;
}

TEST_F(GlobalFunctionsTest, SetIntervalCallsWithItsArguments)
{
    // Arguments are pushed last to first with the count after them. So the calls are
    // setInterval(f, 100, "a", "b"), traced as 1, and setInterval(o, "tick", 50), traced as 2;
    // clearing 77, an id not given out, changes nothing.
    const char* script =
        "DefineFunction \"f\" \"x\" \"y\" {\n Push \"x\"\n GetVariable\n Push \"y\"\n GetVariable\n "
        "StringAdd\n "
        "Trace\n}\nPush \"b\" \"a\" 100\nPush \"f\"\nGetVariable\nPush 4 "
        "\"setInterval\"\nCallFunction\nTrace\n"
        "DefineFunction \"tick\" {\n Push \"this\"\n GetVariable\n Push \"n\"\n GetMember\n Trace\n}\n"
        "Push \"o\" \"n\" \"obj\" \"tick\"\nPush \"tick\"\nGetVariable\nPush 2\nInitObject\nSetVariable\n"
        "Push 50 \"tick\"\nPush \"o\"\nGetVariable\nPush 3 \"setInterval\"\nCallFunction\nTrace\n"
        "Push 77 1 \"clearInterval\"\nCallFunction\nPop\n";
    EXPECT_EQ(Run(script), (Lines{"1", "2"}));
    // At 83 ms the 50 ms timer has fired and the 100 ms one has not; at 166 ms both are due, and
    // the lines come in the order of the ids.
    Tick();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"obj"}));
    Tick();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"ab", "obj"}));
    EXPECT_EQ(Run("Push 2 1 \"clearInterval\"\nCallFunction\nPop"), (Lines{}));
    Tick();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{}));
}

class RecordingOverflow final : public IKyvHighwaterMemoryOverflowCallback
{
public:
    s32 OnOverflowDetected(const KyvHighwaterMemoryMetrics& metric, const void*, const void*) override
    {
        hints.push_back(metric.mHelpfulHint);
        return metric.mDefaultPolicy;
    }
    std::vector<std::string> hints;
};

TEST_F(GlobalFunctionsTest, TimerAndParameterOverflowsAreReported)
{
    RecordingOverflow overflow;
    IKyvHighwaterMemoryOverflowCallback* saved = KyvHighwaterMemoryMetrics::sOverflowCallback;
    KyvHighwaterMemoryMetrics::sOverflowCallback = &overflow;
    // More than six extra arguments: the excess is dropped.
    EXPECT_EQ(
        Run("DefineFunction \"f\" {\n Push \"arguments\"\n GetVariable\n Pop\n}\n"
            "Push 8 7 6 5 4 3 2 1 0\nPush \"f\"\nGetVariable\nPush 10 \"setInterval\"\nCallFunction\nTrace"),
        (Lines{"1"}));
    // The script passes f, interval 0 and the values 1 to 8, so there are eight extra arguments:
    // six are kept and two dropped, with one report for the call.
    EXPECT_EQ(gpKyvAnimationTarget->Timer(0)->nParams, 6);
    ASSERT_EQ(overflow.hints.size(), 1u);
    KyvValue* f = Member(Root(), "f");
    // A count of the test's own keeps the function alive when the next movie takes the place of
    // this one.
    f->AddRef();
    // The next movie replaces this one and its timers: the table is filled
    // once it is in.
    EXPECT_EQ(RunWith("DefineFunction \"f\" {\n}\nPush 10\nPush \"f\"\nGetVariable\nPush 2 "
                      "\"setInterval\"\nCallFunction\nTrace",
                      [&](KyvCIH*)
                      {
                          // An id of 0 means the table is full. The failed call that ends the loop
                          // is reported as well, so the hints are cleared before the script makes
                          // its own attempt.
                          while (gpKyvAnimationTarget->AddIntervalTimer(f, nullptr, 10.0f, nullptr, 0) != 0)
                          {
                          }
                          overflow.hints.clear();
                      }),
              (Lines{"undefined"}));
    f->Release();
    ASSERT_EQ(overflow.hints.size(), 1u);
    EXPECT_EQ(overflow.hints[0], "Please increase KyvInitParmsT::iMaxIntervalFunctions, or reduce number of "
                                 "interval timers, otherwise setInterval will return 'undefined'");
    KyvHighwaterMemoryMetrics::sOverflowCallback = saved;
}

KyvValue* VariablesText(const char* url)
{
    RecordingHost::Get().Log(std::string("variables(") + url + ")");
    // The middle pair has an empty name; b is found only if that pair does not end the parsing.
    // %21 decodes to "!".
    return KyvString::Create("a=1&=2&b=x%21");
}

TEST_F(GlobalFunctionsTest, UrlActionsInTheirThreeCases)
{
    auto saved = gKyvFuncs.pfnLoadVariables;
    gKyvFuncs.pfnLoadVariables = VariablesText;
    RecordingHost::Get().calls.clear();
    // The names decide the case: FSCommand goes to the host's command call, .KYV or .kyv is loaded
    // as a movie, page.html is not, and vars.txt aimed at _level0 by GetUrl2 loads variables.
    const Lines lines =
        Run("GetUrl \"FSCommand:quit\" \"now\"\nPush \"FSCommand:save\" \"slot1\"\nGetUrl2\n"
            "GetUrl \"menu.KYV\" \"_level3\"\nGetUrl \"page.html\" \"_level3\"\n"
            "Push \"vars.txt\" \"_level0\"\nGetUrl2\nPush \"a\"\nGetVariable\nTrace\nPush \"b\"\n"
            "GetVariable\nTrace\nPush \"other.kyv\"\nPush \"this\"\nGetVariable\nGetUrl2");
    EXPECT_EQ(lines, (Lines{"1", "x!"}));
    ScriptHarness::Pump(); // the linker asks for the movies
    EXPECT_TRUE(Called("pfnCommand(\"quit\",\"now\")"));
    EXPECT_TRUE(Called("pfnCommand(\"save\",\"slot1\")"));
    EXPECT_TRUE(Called("pfnLoadAnimation(\"menu\")"));
    EXPECT_FALSE(Called("pfnLoadAnimation(\"page.html\")"));
    EXPECT_TRUE(Called("variables(vars.txt)"));
    EXPECT_TRUE(Called("pfnLoadAnimation(\"other\")"));
    gKyvFuncs.pfnLoadVariables = saved;
}

TEST_F(GlobalFunctionsTest, UrlPairsAndTheirEnd)
{
    JxStringC k, v;
    const char* text = "a=1&b=c=2&noequals";
    const char* p = urlDecode(text, k, v);
    // The result points at the next pair, so it is fed straight back in; it is null for
    // "noequals", which has no "=".
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(k.c_str(), "a");
    EXPECT_STREQ(v.c_str(), "1");
    p = urlDecode(p, k, v);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(k.c_str(), "b=c"); // the last "=" splits
    EXPECT_STREQ(v.c_str(), "2");
    EXPECT_EQ(urlDecode(p, k, v), nullptr);
    // Each part decodes as unescape of its own text: escapes cut by the "="
    // or the "&", "+", a "%" before the end, and a part past the string cap
    // (cut at a character first, here inside the "é" that straddles the cap).
    const std::string longPart = std::string(65534, 'a') + "\xC3\xA9" + std::string(100, 'b');
    // The letters fill 65534 bytes and the é takes the next two, so a cap after its first byte
    // must drop the whole character.
    for (const std::string& pair : {std::string("a%=1%4"), std::string("%41%2b+x=%%2"), std::string("k%4=v%"),
                                    std::string("=%zz%0"), std::string("x=") + longPart, longPart + "%41=y"})
    {
        const std::size_t eq = pair.rfind('=');
        // The added pair gives urlDecode something to return and puts "&z" right behind a cut
        // escape: for "a%=1%4" the value must come from "1%4" alone.
        const std::string pairs = pair + "&z=1";
        const char* next = urlDecode(pairs.c_str(), k, v);
        ASSERT_NE(next, nullptr) << pair;
        EXPECT_STREQ(next, "z=1");
        EXPECT_EQ(k, KyvUnescape(JxStringC(pair.c_str(), static_cast<u32>(eq)).c_str())) << pair;
        EXPECT_EQ(
            v, KyvUnescape(JxStringC(pair.c_str() + eq + 1, static_cast<u32>(pair.size() - eq - 1)).c_str()))
            << pair;
    }
    EXPECT_TRUE(isFSCommand("FSCommand:x"));
    EXPECT_FALSE(isFSCommand("fscommand:x"));
    EXPECT_FALSE(isFSCommand("FSCommand"));
}

} // namespace
