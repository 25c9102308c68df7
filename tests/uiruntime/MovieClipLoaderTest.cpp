// MovieClipLoader: the keys loadClip keeps, the notices its listeners hear
// and when the keys go, and what a full loading set does.
#include <gtest/gtest.h>

#include <string>

#include "tests/uiruntime/NativesFixture.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvObject/KyvLoaders.h"

namespace
{

// mcl = new MovieClipLoader() with a listener tracing each notice as
// "<event> <arguments>".
const std::string kSetUp = "Push \"mcl\" 0 \"MovieClipLoader\"\nNewObject\nSetVariable\n"
                           "Push \"lis\" 0 \"Object\"\nNewObject\nSetVariable\n";

// Builds the script that stores a two-argument function in lis under the event's name. Whatever
// the notice leaves out shows up as "undefined" in the trace, so Handler("onLoadInit") called with
// only "T" traces "onLoadInit T undefined".
std::string Handler(const char* event)
{
    return "Push \"lis\"\nGetVariable\nPush \"" + std::string(event) +
           "\"\nDefineFunction \"\" \"a\" \"b\" {\n Push \"" + event +
           " \"\n Push \"a\"\n GetVariable\n Add2\n Push \" \"\n Add2\n Push \"b\"\n GetVariable\n Add2\n "
           "Trace\n}\n"
           "SetMember\n";
}

// Arguments are pushed last to first, so "\"T\" \"menu.KYV\"" with n = 2 passes the url first and
// the target second. n must equal the number of values args leaves on the stack. args may itself
// span several script lines, provided it ends where the count can follow on the same Push, as the
// addListener call in RunLoader does. The closing Trace prints the method's answer.
std::string CallMcl(const std::string& method, const std::string& args, int n)
{
    return "Push " + (args.empty() ? "" : args + " ") + std::to_string(n) + " \"mcl\"\nGetVariable\nPush \"" +
           method + "\"\nCallMethod\nTrace\n";
}

class MovieClipLoaderTest : public NativesFixture
{
protected:
    // The addListener call is traced before script runs, so the first line returned is its answer,
    // "undefined", and callers must expect or drop it.
    Lines RunLoader(const std::string& script)
    {
        return Run(kSetUp + Handler("onLoadStart") + Handler("onLoadComplete") + Handler("onLoadInit") +
                   Handler("onLoadError") + CallMcl("addListener", "\"lis\"\nGetVariable\nPush", 1) + script);
    }
    // Null when mcl is missing or holds a value of another kind, hence the ASSERT_NE in the tests
    // before they use the pointer.
    KyvMovieClipLoader* Loader()
    {
        const JxStringC name("mcl");
        KyvValue* v = Root()->Lookup(&name);
        return v && v->GetKind() == KyvVFT_MovieClipLoader ? static_cast<KyvMovieClipLoader*>(v) : nullptr;
    }
    // Visits every slot up to the capacity and skips the empty ones, because a dropped key may
    // leave a gap. The result is in slot order.
    static Lines Keys(const KyvMovieClipLoader* l)
    {
        Lines out;
        for (u16 i = 0; i < l->mLoadingSet.Capacity(); ++i)
            if (KyvValue* k = l->mLoadingSet.At(i))
            {
                JxStringC t;
                k->toString(t);
                out.push_back(t.c_str());
            }
        return out;
    }
};

TEST_F(MovieClipLoaderTest, LoadClipKeepsItsKeyUntilTheInitNotice)
{
    const Lines lines = RunLoader(CallMcl("loadClip", "\"T\" \"menu.KYV\"", 2));
    // The start notice is heard inside the loadClip call, so it comes before the "true" that the
    // call returns.
    EXPECT_EQ(lines, (Lines{"undefined", "onLoadStart T undefined", "true"}));
    KyvMovieClipLoader* l = Loader();
    ASSERT_NE(l, nullptr);
    // A key is the url without its extension, a star and the target: "menu.KYV" into "T" gives
    // "menu*T".
    EXPECT_EQ(Keys(l), (Lines{"menu*T"}));
    l->NotifyListeners("men", KyvMovieClipLoader::KIND_ON_LOAD_INIT); // only a prefix of the url
    l->NotifyListeners("menu", KyvMovieClipLoader::KIND_ON_LOAD_COMPLETE);
    EXPECT_EQ(Keys(l), (Lines{"menu*T"}));
    l->NotifyListeners("menu", KyvMovieClipLoader::KIND_ON_LOAD_INIT);
    EXPECT_TRUE(Keys(l).empty());
    // Holds only what was traced after RunLoader returned. There is one line per matching notice
    // and none for "men".
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"onLoadComplete T undefined", "onLoadInit T undefined"}));
}

TEST_F(MovieClipLoaderTest, AnErrorNoticeNamesTheFileAndDropsTheKey)
{
    RunLoader(CallMcl("loadClip", "\"T\" \"menu\"", 2));
    KyvMovieClipLoader* l = Loader();
    ASSERT_NE(l, nullptr);
    l->NotifyListeners("menu", KyvMovieClipLoader::KIND_ON_LOAD_ERROR);
    EXPECT_TRUE(Keys(l).empty());
    // The second argument is the url here, where the other notices leave it undefined.
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"onLoadError T menu"}));
}

TEST_F(MovieClipLoaderTest, TheEdgeCases)
{
    const struct
    {
        const char* what;
        std::string script;
        Lines traced;
    } rows[] = {
        {"a level with no movie", CallMcl("loadClip", "7 \"menu\"", 2), {"false"}},
        {"one argument", CallMcl("loadClip", "\"menu\"", 1), {"false"}},
        {"progress of level 0, always 0 of 0",
         "Push 0 1 \"mcl\"\nGetVariable\nPush \"getProgress\"\nCallMethod\nStoreRegister 1\nPop\n"
         "PushRegister 1\nPush \"bytesLoaded\"\nGetMember\nTrace\nPushRegister 1\nPush "
         "\"bytesTotal\"\nGetMember\n"
         "Trace\n",
         {"0", "0"}},
        {"progress of a level with no movie", CallMcl("getProgress", "9", 1), {"undefined"}},
    };
    for (const auto& r : rows)
    {
        Lines lines = RunLoader(r.script);
        // Must stop the test on an empty list, since the erase below needs a first element.
        ASSERT_FALSE(lines.empty()) << r.what;
        lines.erase(lines.begin()); // addListener's answer
        EXPECT_EQ(lines, r.traced) << r.what;
    }
}

TEST_F(MovieClipLoaderTest, AFullLoadingSetReportsAndDropsTheKey)
{
    // The set's size comes from the start-up record; a small one shows it.
    const u16 saved = KyvMovieClipLoader::mMaxLoading;
    // The limit is static and has to be lowered before RunLoader, whose script creates the loader.
    KyvMovieClipLoader::mMaxLoading = 2;
    KyvHighwaterMemoryMetrics* m =
        KyvHighwaterMemoryMetricsImpl::GetMetrics(KyvHighwaterMemoryMetrics::TYPE_MOVIECLIP_INSTANCES);
    ASSERT_NE(m, nullptr);
    // Cleared so that the value checked at the end can only come from this run.
    m->mHighwaterMaxCount = 0;
    RunLoader(CallMcl("loadClip", "\"A\" \"a\"", 2) + CallMcl("loadClip", "\"B\" \"b\"", 2) +
              CallMcl("loadClip", "\"C\" \"c\"", 2));
    KyvMovieClipLoader::mMaxLoading = saved;
    KyvMovieClipLoader* l = Loader();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(Keys(l).size(), 2u);
    // With room for two keys the third load overflows the set, and the count jumps to the largest
    // signed 32-bit value instead of 3.
    EXPECT_EQ(m->mHighwaterMaxCount, 0x7FFFFFFF);
}

TEST_F(MovieClipLoaderTest, ALoadIntoAClipIsHeardThroughTheLoadersNotices)
{
    ASSERT_TRUE(harness.disc.Add("menu", ScriptHarness::FramesMovie({"End\n"})));
    // The search below must find only the calls made by this load.
    RecordingHost::Get().calls.clear();
    const Lines lines =
        RunLoader("Push 1 \"holder\" 2 \"this\"\nGetVariable\nPush \"createEmptyMovieClip\"\n"
                  "CallMethod\nPop\nPush \"holder\"\nGetVariable\nPush \"menu.KYV\" 2 \"mcl\"\n"
                  "GetVariable\nPush \"loadClip\"\nCallMethod\nTrace\n");
    EXPECT_EQ(lines, (Lines{"undefined", "onLoadStart _level0.holder undefined", "true"}));
    ScriptHarness::Pump(); // the linker asks the host for the movie
    bool asked = false;
    for (const std::string& c : RecordingHost::Get().calls)
        asked = asked || c == "pfnLoadAnimation(\"menu\")";
    EXPECT_TRUE(asked);
    // The file record already exists while its bytes are still awaited; Complete then hands them
    // over.
    KyvFilePtr file = GetTargetSim()->GetLoader()->findFile("menu");
    ASSERT_TRUE(file);
    ASSERT_TRUE(harness.disc.Complete(file.get(), "menu"));
    ScriptHarness::Pump();
    ScriptHarness::Pump();
    // The target was passed as a clip and not as a string, so the notices print its path.
    EXPECT_EQ(ScriptHarness::Lines(),
              (Lines{"onLoadComplete _level0.holder undefined", "onLoadInit _level0.holder undefined"}));
    KyvMovieClipLoader* l = Loader();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(Keys(l).empty());
}

} // namespace
