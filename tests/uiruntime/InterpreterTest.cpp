/*
 * Drives the script interpreter with short assembler-text scripts that are built into movies,
 * loaded and run, then compares the lines they trace with the expected ones. The fixture's two run
 * helpers load a fresh movie on level 0 and hand back the trace lines gathered since the last
 * read, so a test with unrelated output behind it reads and drops those lines first. Other tests
 * call script functions by name, feed raw bytes to the interpreter or pump the loader by hand. The
 * interpreter, the movie version, the budgets and the overflow callback are globals, so many tests
 * also check that the stacks are empty again afterwards.
 */
#include <cstdarg>
#include <string>
#include <vector>

#include "tests/uiruntime/InterpreterSnippets.h"
#include "tests/uiruntime/RuntimeFixture.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvRand.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvScriptFunction.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace
{

using namespace InterpreterSnippets;

// Starts the runtime for a test and offers the load-and-run helpers. A test may call these many
// times: a load on level 0 takes the place of the movie before it, while a value put in _global
// outlives that movie.
class InterpreterTest : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        nMovieVersion = 0;
        KyvUpdate(0, KyvAnimLevel_ALL); // the built-in movie attaches first
        // Reading the lines also clears them, so whatever start-up printed cannot turn up in a
        // test's first result.
        ScriptHarness::Lines();
    }
    void TearDown() override
    {
        // The runtime goes down while the disc's files still exist. They are dropped afterwards,
        // and the base fixture ends last because SetUp started it first.
        KyvShutdown(1);
        harness.disc.files.clear();
        nMovieVersion = 0;
        RuntimeFixture::TearDown();
    }
    // Runs the script as the frame script of a new movie on level 0.
    Lines Run(const std::string& script, char version = '7')
    {
        // The version is a global that a previous load or test body may have set; it is cleared so
        // that the load starts from the same state whatever ran before.
        nMovieVersion = 0;
        std::string error;
        // The counter gives each load a name of its own, so two movies of one test never share an
        // entry under the same name.
        const bool ok =
            harness.Load("m" + std::to_string(n++), ScriptHarness::FramesMovie({script}, version), 0, &error);
        // An EXPECT, not an ASSERT: googletest's fatal checks return without a value and so cannot
        // stand in a function that returns Lines. After a failed load the helper therefore goes on
        // to the checks below.
        EXPECT_TRUE(ok) << error << "\n" << script;
        // Scripts need not clean up after themselves. The one in FactRegisterPreloading ends with
        // two call results still on the value stack, so a depth of 0 also shows that the end of a
        // run drops what is left.
        EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0) << script;
        EXPECT_EQ(gKyvActionInterpreter.thisStack.depth(), 0) << script;
        return ScriptHarness::Lines();
    }

    // Loads an empty frame 0, lets setup add clips and values, then runs the
    // script as frame 1.
    template <class F> Lines RunWith(const std::string& script, F&& setup, char version = '7')
    {
        nMovieVersion = 0;
        std::string error;
        const bool ok =
            harness.Load("m" + std::to_string(n++),
                         ScriptHarness::FramesMovie({"End\n", script + "\nEnd\n"}, version), 0, &error);
        EXPECT_TRUE(ok) << error << "\n" << script;
        // The root clip exists only once the load has attached the movie, and the script must not
        // have run yet. That is why it waits in frame 1 while setup adds what it reads.
        setup(Root());
        // The pair is level 0 and frame 1, with frames counted from 0, so this runs the second
        // script given to FramesMovie.
        ScriptHarness::Step({{0, 1}});
        EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0) << script;
        return ScriptHarness::Lines();
    }
    // Looked up anew at each call, because a load on level 0 puts another clip there; a pointer
    // kept from before a load names the old movie's root.
    static KyvCIH* Root() { return (ScriptHarness::Clip(0)); }
    // Writes straight into the object's hash instead of running a script, so the name is taken as
    // it stands: dots and colons are not walked as a path.
    static void SetMember(KyvValue* on, const char* name, KyvValue* v)
    {
        const JxStringC n(name);
        on->GetNativeHashVirtual()->Set(&n, v);
    }
    // The counterpart of SetMember. Tests use it to look at what a script left behind, and check
    // for null before they read through the result.
    static KyvValue* Member(KyvValue* on, const char* name)
    {
        const JxStringC n(name);
        return on->GetNativeHashVirtual()->Lookup(&n);
    }

    ScriptHarness harness;
    // Numbers the movies of one test. Tests that build their own movies draw from it too, which
    // keeps their names apart from those of the run helpers.
    int n = 0;
};

TEST(InterpreterTableTest, EntriesOfThisLayer)
{
    // 133 handlers; the two unlisted codes end the run as empty entries do.
    int filled = 0;
    // Each filled entry adds 1 to the sum. Codes 0 to 0xB9 are 186 in number, so 133 handlers
    // leave 53 null entries; adding or removing a handler has to change the expected count.
    for (int op = 0; op < 0xBA; ++op)
        filled += sGlobalTable[op] != nullptr;
    EXPECT_EQ(filled, 133);
    for (int op : {0x68, 0x8D, 0x01})
        EXPECT_EQ(sGlobalTable[op], nullptr) << op;
}

TEST_F(InterpreterTest, OpcodeTable)
{
    // Each snippet is loaded as a movie of its own at the snippet's version, so variables that an
    // earlier row set on the root clip are gone. The what text tells which row failed.
    for (const Snippet& s : kOpcodes)
        EXPECT_EQ(Run(std::string(s.script) + "\nEnd\n", s.version), s.expected) << s.what;
}

TEST_F(InterpreterTest, Quirks)
{
    for (const Snippet& s : kQuirks)
        EXPECT_EQ(Run(std::string(s.script) + "\nEnd\n", s.version), s.expected) << s.what;
}

TEST_F(InterpreterTest, TypeOfAnExtensionObjectIsEmpty)
{
    // quirk: typeof of an extension object is ""
    class Ext final : public KyvExtObject
    {
    public:
        Ext() : KyvExtObject(8) {}
        // The scripts below reach the object under this name, as if it were a variable.
        const char* GetName() override { return "ext"; }
        void Initialize() override {}
    };
    ASSERT_TRUE(KyvRegisterExtension(new Ext()));
    // Lines{""} is one traced line without text, which differs from no line at all: Trace did run,
    // and the type name it got was empty.
    EXPECT_EQ(Run("Push \"ext\"\nGetVariable\nTypeOf\nTrace\nEnd\n"), Lines{""});
    // Writing _global.ext leaves the extension in place.
    EXPECT_EQ(
        Run("PushGlobalVariable\nPush \"ext\" 1\nSetMember\nPushGlobalVariable\nPush \"ext\"\nGetMember\n"
            "TypeOf\nTrace\nEnd\n"),
        Lines{""});
}

TEST_F(InterpreterTest, NamesWithHighBytesAreNotSimple)
{
    // quirk: bytes >= 0x80 fail the simple-name test, so such a name is walked
    // as a path and a name over 255 bytes gives no context.
    const std::string plain(300, 'a');
    // Both names are 300 bytes long and differ only in the last byte. The plain one works in spite
    // of its length, so the high byte is what sends the second name down the path walk, where 300
    // bytes exceed the limit of 255.
    const std::string high = std::string(299, 'a') + "\xE9";
    EXPECT_EQ(Run("Push \"" + plain + "\" 1\nSetVariable\nPush \"" + plain + "\"\nGetVariable\nTrace\nEnd\n"),
              Lines{"1"});
    EXPECT_EQ(Run("Push \"" + high + "\" 1\nSetVariable\nPush \"" + high + "\"\nGetVariable\nTrace\nEnd\n"),
              Lines{"undefined"});
}

// Facts ------------------------------------------------------------------------

TEST_F(InterpreterTest, FactTraceFormat)
{
    Run("Push \"hi\"\nTrace\nEnd\n");
    Run("Push \"hi\"\nTrace\nEnd\n");
    // The prints of the two earlier runs are cleared so that the vector must hold exactly one
    // entry. It is compared raw, with the prefix and newline that the traces returned by Lines do
    // not carry.
    RecordingHost::Get().prints.clear();
    harness.Load("fact7", ScriptHarness::FramesMovie({"Push \"hi\"\nTrace\nEnd\n"}));
    EXPECT_EQ(RecordingHost::Get().prints, std::vector<std::string>{"KyvTrace: hi\n"});
}

TEST_F(InterpreterTest, FactRandomInAFreshRuntime)
{
    // The draws are compared as exact values, not as a range. A further draw anywhere before them,
    // in start-up or in this script, would shift the sequence and fail the test.
    EXPECT_EQ(Run("Push 10\nRandom\nTrace\nPush 10\nRandom\nTrace\nPush 10\nRandom\nTrace\nPush 10\nRandom\n"
                  "Trace\nPush 10\nRandom\nTrace\nEnd\n"),
              (Lines{"7", "0", "9", "6", "8"}));
}

// The value pushed last is the right operand: 7 2 divides to 3.5, which prints with six decimals,
// while 6/2 prints as a plain 3. A text on one side makes Add2 join, and true counts as 1. 0.1 +
// 0.2 equals 0.3 here, which an exact comparison of doubles would deny, and StrictEquals ignores
// case. A shift by 33 gives 0; a count cut to five bits would shift by 1 and give 2.
TEST_F(InterpreterTest, FactArithmetic)
{
    EXPECT_EQ(
        Run("Push 7 2\nDivide\nTrace\nPush 6 2\nDivide\nTrace\nPush 1 0\nDivide\nTrace\nPush \"1\" 2\n"
            "Add2\nTrace\nPush 1 true\nAdd2\nTrace\nPush 0.1 0.2\nAdd\nPush 0.3\nEquals\nTrace\nPush \"abc\" "
            "\"ABC\"\nStrictEquals\nTrace\nPush 1 33\nBitLShift\nTrace\nPush -8 40\nBitRShift\nTrace\nEnd\n"),
        (Lines{"3.500000", "3", "undefined", "12", "2", "true", "true", "0", "-1"}));
}

TEST_F(InterpreterTest, FactPoolWordAndByte)
{
    std::string dict = "DefineDictionary";
    // 259 entries run from s0 to s258, so the last index no longer fits in one byte and needs the
    // word form.
    for (int i = 0; i < 259; ++i)
        dict += " \"s" + std::to_string(i) + "\"";
    // The word after a3 is read high byte first: 0x01 0x02 is 258, which picks s258; low byte
    // first it would be 513, beyond the dictionary. The byte after b5 is signed, so ff is -1 and
    // not 255.
    EXPECT_EQ(Run(dict + "\nRaw a3 01 02\nTrace\nRaw b5 ff\nTrace\nEnd\n"), (Lines{"s258", "-1"}));
}

// The flag values 17 and 16 are the decimal forms of 0x11 and 0x10. In f, this gives the path
// _level0 and super has the type undefined. In g, super moves down into register 1, so TargetPath
// there answers undefined instead of the path of this.
TEST_F(InterpreterTest, FactRegisterPreloading)
{
    // 0x1 | 0x10: this in register 1, super in 2; 0x10 alone: super in 1.
    EXPECT_EQ(
        Run("DefineFunction2 \"f\" 3 17 {\n PushRegister 1\n TargetPath\n Trace\n PushRegister 2\n TypeOf\n "
            "Trace\n}\nPush 0 \"f\"\nCallFunction\nDefineFunction2 \"g\" 3 16 {\n PushRegister 1\n "
            "TargetPath\n Trace\n}\nPush 0 \"g\"\nCallFunction\nEnd\n"),
        (Lines{"_level0", "undefined", "undefined"}));
}

// A Return inside a Try block leaves that block alone: the function goes on to trace "after", the
// 5 is lost, and the caller receives undefined.
TEST_F(InterpreterTest, FactReturnInsideTry)
{
    EXPECT_EQ(Run("DefineFunction \"f\" {\n Try 0 0 \"\" {\n  Push 5\n  Return\n } {\n } {\n }\n Push "
                  "\"after\"\n Trace\n}"
                  "\nPush 0 \"f\"\nCallFunction\nTrace\nEnd\n"),
              (Lines{"after", "undefined"}));
}

TEST_F(InterpreterTest, FactCallFunctionByName)
{
    Run("DefineFunction \"f\" \"x\" \"y\" {\n Push \"x\"\n GetVariable\n Push \"y\"\n GetVariable\n Add2\n "
        "Return\n}\n"
        "End\n");
    // KyvCallFunction is given no buffer size, so the buffer must have the agreed result size. The
    // text in it beforehand would show up if the call failed to write a result.
    char buf[kKyvCallFunctionResultSize] = "junk";
    KyvCallFunction("f", buf, nullptr, 2, "a", "b");
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0);
    // A null buffer: the call runs and its result is dropped.
    KyvCallFunction("f", nullptr, nullptr, 2, "a", "b");
    // An unknown name calls undefined, whose text the buffer receives.
    KyvCallFunction("nothing", buf, nullptr, 0);
    EXPECT_STREQ(buf, "undefined");
    // The sized form cuts the text to the buffer.
    char small[2] = {'x', 'x'};
    const char* args[] = {"abc", "def"};
    // The full result is "abcdef". With a size of 2, one byte goes to the terminator, which leaves
    // "a".
    KyvCallFunctionSized("f", small, sizeof small, nullptr, 2, args);
    EXPECT_STREQ(small, "a");
    EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0);
}

// Packs its trailing arguments into the va_list that KyvCallMemberFunctionV wants. The count must
// match the number of arguments that follow it, since a va_list cannot tell where it ends. The
// arguments are script values here, not the texts that KyvCallFunction takes.
void CallMember(const char* name, char* out, KyvValue* self, int n, ...)
{
    va_list list;
    va_start(list, n);
    KyvCallMemberFunctionV(name, out, self, n, list);
    va_end(list);
}

TEST_F(InterpreterTest, CallsByNameOnAnObject)
{
    // The script defines f on the root and then stores it as member g of clip a, which setup has
    // created by the time frame 1 runs. f returns the path of this joined with its argument, so
    // the result shows both which object it was called on and what it was given.
    RunWith(
        "DefineFunction \"f\" \"x\" {\n PushThisVariable\n TargetPath\n Push \"x\"\n GetVariable\n Add2\n "
        "Return\n}\nPush \"a\"\nGetVariable\nPush \"g\" \"f\"\nGetVariable\nSetMember",
        [](KyvCIH* root) { KyvCIH::Create(root, 1, KyvCIH::kSprite, "a")->Release(); });
    char buf[kKyvCallFunctionResultSize];
    // The this path is read from level 0; the function is a member of this.
    KyvCallFunction("g", buf, "a", 1, "!");
    EXPECT_STREQ(buf, "_level0.a!");
    KyvValue* a = Member(Root(), "a");
    ASSERT_NE(a, nullptr);
    // The object is handed over directly here, without a path to look up, and the integer 5 is
    // joined to the path as text.
    CallMember("g", buf, a, 1, KyvInteger::Create(5));
    EXPECT_STREQ(buf, "_level0.a5");
    EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0);
}

TEST_F(InterpreterTest, AFunctionOfAReplacedMovieAnswersUndefined)
{
    // The function outlives its movie in _global; its image is gone, so the
    // call must not run (or read) it.
    Run("DefineFunction \"f\" {\n Push \"old\"\n Return\n}\nPushGlobalVariable\nPush \"keep\" "
        "\"f\"\nGetVariable\n"
        "SetMember\nEnd\n");
    // This second Run replaces the movie that defined f. TypeOf still finds a function under keep,
    // so the undefined that follows comes from the call itself and not from a lost member.
    EXPECT_EQ(
        Run("PushGlobalVariable\nPush \"keep\"\nGetMember\nTypeOf\nTrace\nPush 0\nPushGlobalVariable\nPush "
            "\"keep\"\nCallMethod\nTrace\nEnd\n"),
        (Lines{"function", "undefined"}));
}

// Edge lists ---------------------------------------------------------------------

TEST_F(InterpreterTest, CoreAndStreamEdges)
{
    for (const Snippet& s : kCoreEdges)
        EXPECT_EQ(Run(std::string(s.script) + "\nEnd\n", s.version), s.expected) << s.what;
}

TEST_F(InterpreterTest, ABlockForNoClipLeavesThisStackAlone)
{
    // Puts an ordinary movie on level 0 and lets its script finish, so there is a settled state to
    // compare with.
    Run("End\n");
    KyvCIH* clip = ScriptHarness::Clip(0);
    const u8* image = clip->GetFile()->mKyvData;
    const s32 depth = gKyvActionInterpreter.thisStack.depth();
    // A stream of End alone, inside the image.
    static const u8 kEnd[4] = {0, 0, 0, 0};
    // The clip argument is null. The depth is compared with the one taken before the call, so a
    // push for the missing clip without a matching pop would show, and so would a pop without its
    // push.
    gKyvActionInterpreter.RunBlock(kEnd, kEnd + 4, nullptr, false);
    EXPECT_EQ(gKyvActionInterpreter.thisStack.depth(), depth);
    (void)image;
}

TEST_F(InterpreterTest, ATraceSkipMovesTheRunOrEndsIt)
{
    Run("End\n");
    // Opcodes are looked up by their assembler names, so the byte stream below follows the opcode
    // numbering by itself.
    const auto op = [](const char* name) { return static_cast<u8>(KyvOpcodeByName(name)); };
    // Bytes that trace 7 before the stream, so a run that jumps back shows;
    // the stream from 7: TraceStart skip, PushDWord 8, Trace, End.
    u8 bytes[] = {op("PushDWord"), 0, 0, 0, 7, op("Trace"), op("End"), op("TraceStart"), 0, 0, 0, 0,
                  op("PushDWord"), 0, 0, 0, 8, op("Trace"), op("End")};
    const u8* stream = bytes + 7;
    // A skip counts from the byte after the TraceStart opcode, which is index 8. A skip of 4 leads
    // to 12, the push of 8, and traces it. -8 leads to 0, the push of 7 ahead of the stream, and
    // must end the run instead. 12 leads to 20, past the 19 bytes; only a limit can tell that, so
    // this row has no unlimited twin.
    const struct
    {
        s32 skip;
        bool limited;
        Lines traced;
    } rows[] = {{4, true, {"8"}}, {4, false, {"8"}}, {-8, true, {}}, {-8, false, {}}, {12, true, {}}};
    // With this flag set the interpreter takes the skip of a TraceStart. It sits in the global
    // interpreter, so it is put back after the loop.
    gKyvActionInterpreter.mbSkipTraceBytecodes = true;
    for (const auto& r : rows)
    {
        // Stores the skip high byte first, as the stream holds its numbers: -8 becomes ff ff ff
        // f8.
        for (int i = 0; i < 4; ++i)
            bytes[8 + i] = static_cast<u8>(static_cast<u32>(r.skip) >> (24 - 8 * i));
        gKyvActionInterpreter.RunBlock(stream, r.limited ? std::end(bytes) : nullptr, nullptr, false);
        EXPECT_EQ(ScriptHarness::Lines(), r.traced) << r.skip << (r.limited ? " limited" : " unlimited");
    }
    gKyvActionInterpreter.mbSkipTraceBytecodes = false;
}

TEST_F(InterpreterTest, EqualityStepTables)
{
    // These rows cover the order in which loose equality tries its conversions, one comparison
    // script to a movie.
    for (const Snippet& s : kEquals2)
        EXPECT_EQ(Run(std::string(s.script) + "\nEnd\n", s.version), s.expected) << s.what;
}

TEST_F(InterpreterTest, NotANumberTexts)
{
    struct Row
    {
        const char* text;
        bool nan;
    };
    // The line between the groups is finer than "looks like a number": an exponent mark without
    // digits passes, as does a leading sign or point, but a sign alone, a second point, a point
    // after the exponent and a wrong hex digit do not. The empty text counts as not a number.
    const Row rows[] = {{"1e", false},     {"+1", false},   {".5", false}, {"0x1F", false}, {"12", false},
                        {"1.5e+3", false}, {"", true},      {"+", true},   {"1..2", true},  {"0x1G", true},
                        {"abc", true},     {"1e5.0", true}, {"e1", true}};
    for (const Row& r : rows)
    {
        KyvString* s = KyvString::Create(r.text);
        EXPECT_EQ(_isNaN(s), r.nan) << r.text;
    }
    // No movie runs in this test, so the version is set by hand. Undefined is not a number in
    // version 7 but passes in version 6, and the integer and boolean checks that follow run at 6
    // as well.
    nMovieVersion = 7;
    EXPECT_TRUE(_isNaN(gpUndefinedValue));
    nMovieVersion = 6;
    EXPECT_FALSE(_isNaN(gpUndefinedValue));
    EXPECT_FALSE(_isNaN(KyvInteger::Create(3)));
    EXPECT_TRUE(_isNaN(KyvBoolean::Create(true)));
}

TEST_F(InterpreterTest, PathsAndClips)
{
    struct Row
    {
        const char* script;
        Lines expected;
    };
    // Dots, slashes and colons may be mixed in one path, and "a.b:c" reads c of clip b. Names with
    // nothing behind them give undefined, except "$version", which reads back as its own text. A
    // fractional index such as 1.0 picks element 1. With a.b as the target, r is still found
    // although only the root has it, while a variable set on a shape is not kept.
    const Row rows[] = {
        {"Push \"a.b:c\"\nGetVariable\nTrace", {"7"}},
        {"Push \"a.b.\"\nGetVariable\nTrace", {"undefined"}},
        {"Push \"/a.b:c\"\nGetVariable\nTrace", {"7"}},
        {"Push \"/:r\"\nGetVariable\nTrace", {"1"}},
        {"Push \"..:r\"\nGetVariable\nTrace", {"1"}},
        {"Push \"$version\"\nGetVariable\nTrace", {"$version"}},
        {"Push \"a.b\"\nGetVariable\nTargetPath\nTrace", {"_level0.a.b"}},
        {"Push \"a.b\" 13\nGetProperty\nTrace\nPush \"nothere\" 13\nGetProperty\nTrace", {"b", "undefined"}},
        {"Push \"u\"\nGetVariable\nTargetPath\nTrace\nPush \"instance5\"\nGetVariable\nTargetPath\nTrace",
         {"_level0.instance5", "_level0.instance5"}},
        {"Push \"a.b\"\nGetVariable\nPush 11\nGetProperty\nTrace", {"/a/b"}},
        {"Push \"arr\"\nGetVariable\nPush 1.0\nGetMember\nTrace", {"11"}},
        {"Push \"a.b:d\" 4\nSetVariable\nPush \"a.b:d\"\nGetVariable\nTrace", {"4"}},
        // A segment before ":" that names nothing is dropped: "a.zz:d" is a.d.
        {"Push \"a.zz:d\" 4\nSetVariable\nPush \"a:d\"\nGetVariable\nTrace", {"4"}},
        {"SetTarget \"a.b\"\nPushStringGetVar \"c\"\nTrace\nSetTarget "
         "\"..\"\nPushThisVariable\nTargetPath\nTrace",
         {"7", "_level0"}},
        {"Push \"a.b\"\nSetTarget2\nPush \"c\"\nGetVariable\nTrace\nPush \"r\"\nGetVariable\nTrace",
         {"7", "1"}},
        {"Push \"shape:z\" 1\nSetVariable\nPush \"shape:z\"\nGetVariable\nTrace", {"undefined"}},
    };
    for (const Row& r : rows)
    {
        // The clip tree is built again for each row, so a row that writes, such as the one setting
        // a.b:d, cannot affect the next.
        const Lines got = RunWith(r.script,
                                  [](KyvCIH* root)
                                  {
                                      KyvCIH* a = KyvCIH::Create(root, 1, KyvCIH::kSprite, "a");
                                      KyvCIH* b = KyvCIH::Create(a, 2, KyvCIH::kSprite, "b");
                                      // Created without a name at 5, this clip answers to
                                      // instance5. The member u set below is a second way to reach
                                      // it, and both give the same path.
                                      KyvCIH* u = KyvCIH::Create(root, 5, KyvCIH::kSprite);
                                      KyvCIH* shape = KyvCIH::Create(root, 6, KyvCIH::kShape, "shape");
                                      SetMember(b, "c", KyvInteger::Create(7));
                                      SetMember(root, "r", KyvInteger::Create(1));
                                      SetMember(root, "u", u);
                                      KyvArray* arr = KyvArray::Create();
                                      arr->Push(KyvInteger::Create(10));
                                      arr->Push(KyvInteger::Create(11));
                                      SetMember(root, "arr", arr);
                                      // Create hands the caller a reference, which is given back
                                      // here. The clips live on in the tree, where the script of
                                      // frame 1 finds them.
                                      for (KyvCIH* h : {a, b, u, shape})
                                          h->Release();
                                  });
        EXPECT_EQ(got, r.expected) << r.script;
    }
}

TEST_F(InterpreterTest, MovieLevelVariablesLiveInTheClip)
{
    Run("Push \"x\" 5\nSetVariable\nEnd\n");
    KyvValue* x = Member(Root(), "x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->toInteger(), 5);
}

TEST_F(InterpreterTest, FunctionScopes)
{
    // 20 locals: the second call starts with the table size the first reached.
    std::string body;
    for (int i = 0; i < 20; ++i)
        body += " Push \"l" + std::to_string(i) + "\" 1\n DefineLocal\n";
    Run("DefineFunction \"f\" {\n" + body + "}\nDefineFunction \"g\" {\n Push 1\n Return\n}\nEnd\n");
    // The cast is unchecked. It relies on DefineFunction having stored a function under this name;
    // the assertion below rules out a missing member but not a member of another kind.
    auto* f = static_cast<KyvScriptFunctionBase*>(Member(Root(), "f"));
    auto* g = static_cast<KyvScriptFunctionBase*>(Member(Root(), "g"));
    ASSERT_TRUE(f && g);
    // Defining a function does not size its scope; the reserve is first set by a call. After one
    // call with 20 locals it holds 32, the table size that call grew to.
    EXPECT_EQ(f->mnFrameStackReserve, 0);
    KyvCallFunction("f", nullptr, nullptr, 0);
    EXPECT_EQ(f->mnFrameStackReserve, 32);
    // No locals, no nested functions: no scope object.
    KyvCallFunction("g", nullptr, nullptr, 0);
    // Values let go earlier are freed only when the deferred list is emptied. It is emptied before
    // both counts, so a difference between them could only come from the second call of g.
    KyvReleaseDeferredValues();
    const u32 live = gpGCPoolManager->mnItemsAllocated;
    KyvCallFunction("g", nullptr, nullptr, 0);
    KyvReleaseDeferredValues();
    EXPECT_EQ(gpGCPoolManager->mnItemsAllocated, live);
    EXPECT_EQ(g->mnFrameStackReserve, 0);
    // The frame stack is empty once the calls have returned, also after f, which did need a scope.
    EXPECT_EQ(KyvScriptFunctionBase::spFrameStack, nullptr);
}

TEST_F(InterpreterTest, ParentAnimationOfFunctions)
{
    // Made on level 2: level 2's root; made while init actions run: level 0's.
    KyvAsm::Movie m = ScriptHarness::FramesMovie({"DefineFunction \"f\" {\n}\nEnd\n"});
    // Character 0 holds the movie's own frames. Character 1 is the sprite that the init action is
    // attached to, so it must exist before the movie is built.
    m.characters.resize(2);
    m.characters[1].kind = 5; // a sprite
    // Inserted at the front, so the init action stands before the frame script that defines f.
    m.characters[0].frames[0].insert(m.characters[0].frames[0].begin(),
                                     KyvAsm::Control::InitAction(1, "DefineFunction \"i\" {\n}\nEnd\n"));
    ASSERT_TRUE(harness.Load("lvl2", m, 2));
    KyvCIH* level2 = (ScriptHarness::Clip(2));
    auto* f = static_cast<KyvScriptFunctionBase*>(Member(level2, "f"));
    // i is found as a member of level 2's root just like f, yet its parent animation differs:
    // where a function is stored does not decide which animation it belongs to.
    auto* i = static_cast<KyvScriptFunctionBase*>(Member(level2, "i"));
    ASSERT_TRUE(f && i);
    EXPECT_EQ(f->mpParentAnim, level2);
    EXPECT_EQ(i->mpParentAnim, _KyvGetAnimationAtLevel(0));
}

TEST_F(InterpreterTest, ByteCodeBlocksDoNotDuplicate)
{
    auto* block = new KyvScriptFunctionByteCodeBlock(nullptr, 0, {}, "b", nullptr, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Duplicate(nullptr), nullptr);
    EXPECT_EQ(block->GetNumArguments(), 0);
    EXPECT_EQ(block->GetKind(), KyvVFT_ScriptFunctionByteCodeBlock);
    KyvReleaseDeferredValues();
}

TEST_F(InterpreterTest, ApplySpreadsAnArray)
{
    // CallMethod takes the method name, the object, the argument count and then the arguments from
    // the top of the stack down, so the first argument is pushed last: this, then arr. apply calls
    // f with 5 and 6 as its two parameters, and as the path is text both are joined to it, which
    // gives _level056.
    const Lines got = RunWith(
        "DefineFunction \"f\" \"a\" \"b\" {\n PushThisVariable\n TargetPath\n Push \"a\"\n GetVariable\n "
        "Add2\n Push "
        "\"b\"\n GetVariable\n Add2\n Return\n}\nPush \"arr\"\nGetVariable\nPushThisVariable\nPush 2 \"f\"\n"
        "GetVariable\nPush \"apply\"\nCallMethod\nTrace",
        [](KyvCIH* root)
        {
            KyvArray* arr = KyvArray::Create();
            arr->Push(KyvInteger::Create(5));
            arr->Push(KyvInteger::Create(6));
            SetMember(root, "arr", arr);
        });
    EXPECT_EQ(got, Lines{"_level056"});
}

// Hostile movies ---------------------------------------------------------------

class OverflowLog final : public IKyvHighwaterMemoryOverflowCallback
{
public:
    // Keeps the metric types in the order they are reported. The test compares the first one, the
    // limit that was hit before any other.
    s32 OnOverflowDetected(const KyvHighwaterMemoryMetrics& metric, const void*, const void*) override
    {
        types.push_back(metric.mType);
        return 0;
    }
    std::vector<s32> types;
};

// Try blocks nested depth deep around PushByte 1, Pop: the inner levels as raw
// bytes (each starts aligned: opcode, three pad bytes, the 20-byte record).
std::string Nested(int depth)
{
    std::string raw = "Raw";
    char hex[8];
    // Starts at 1 because the outermost level is written as assembler text at the end; the loop
    // adds the other depth - 1 headers from the outside in.
    for (int k = 1; k < depth; ++k)
    {
        // The body size of level k: 24 bytes for each level further in, plus the 3 bytes of the
        // innermost body. For a depth of 3 this gives 27 at k = 1 and 3 at k = 2. The size must be
        // exact, since a try block knows its end by it.
        const u32 size = 24u * static_cast<u32>(depth - k - 1) + 3u;
        // The size goes in high byte first after the opcode and padding. The remaining 16 bytes of
        // the record are zero because the initializer does not name them.
        const u8 head[24] = {0x8F, 0, 0, 0, u8(size >> 24), u8(size >> 16), u8(size >> 8), u8(size)};
        for (u8 b : head)
        {
            std::snprintf(hex, sizeof hex, " %02x", b);
            raw += hex;
        }
    }
    raw += " b5 01 17";
    return "Try 0 0 \"\" {\n" + raw + "\n} {\n} {\n}";
}

// Each row runs a script that tries to use up one resource. Whatever the outcome, the global
// interpreter state must be as before, and the following frame and another movie must still run.
TEST_F(InterpreterTest, HostileMoviesAbortOnlyTheirOwnRun)
{
    using M = KyvHighwaterMemoryMetrics;
    struct Row
    {
        const char* what;
        std::string script;
        s32 metric;              // -1: none
        const char* abortReason; // null: the run is not aborted
        Lines before;            // lines of the hostile frame before its end
        s32 maxLoops = -1;       // >= 0: the loops counted in n stay at most this many
    };
    // A loop around body counting its rounds in n until the run stops (once
    // the texts exist: not in the run at attach).
    const auto counted = [](const std::string& body)
    {
        // The body has to leave the value stack as it found it, hence the closing Pop or
        // SetVariable in the rows; otherwise the stack could fill before the budget is spent. n
        // goes up after the body, so a round cut short is not counted.
        return "Push \"long\"\nGetVariable\nTypeOf\nPush \"undefined\"\nStringEquals\nBranchIfTrue done\n"
               "Push \"n\" 0\nSetVariable\nPush \"s\" \"x\"\nSetVariable\ntop:\n" +
               body +
               "\nPush \"n\"\nPush \"n\"\nGetVariable\nIncrement\nSetVariable\nBranchAlways top\ndone:";
    };
    const char* spent = "the instruction budget is spent";
    const std::string recurseCall =
        "DefineFunction \"f\" {\n Push 0 \"f\"\n CallFunction\n}\nPush 0 \"f\"\nCallFunction";
    const std::string recurseMethod = "DefineFunction \"g\" {\n Push 0\n PushThisVariable\n Push \"g\"\n "
                                      "CallMethod\n}\nPush 0\nPushThisVariable\n"
                                      "Push \"g\"\nCallMethod";
    // Each nested call needs ten registers of its own, so the register file runs out before the
    // call depth does. The two plain recursions above hit the call depth instead.
    const std::string recurseRegisters =
        "DefineFunction2 \"h\" 10 0 {\n Push 1\n StoreRegister 9\n Pop\n Push 0 "
        "\"h\"\n CallFunction\n}\nPush 0 \"h\"\nCallFunction";
    // An abort reason with a metric means a fixed-size store overflowed; a reason without one
    // means the budget ran out. Rows with neither claim a count of 10^6 with a single value on the
    // stack, and the script carries on after it.
    const Row rows[] = {
        {"pushes without end",
         "top:\nPush 1\nBranchAlways top",
         M::TYPE_DATASTACK_DEPTH,
         "the value stack is full",
         {}},
        {"recursion through CallFunction", recurseCall, M::TYPE_CALLSTACK_DEPTH, "calls nest too deep", {}},
        {"recursion through CallMethod", recurseMethod, M::TYPE_CALLSTACK_DEPTH, "calls nest too deep", {}},
        {"try blocks nested 10^4 deep", Nested(10000), M::TYPE_CALLSTACK_DEPTH, "calls nest too deep", {}},
        {"DefineFunction2 recursion storing to register 9",
         recurseRegisters,
         M::TYPE_REGISTERARRAY,
         "the register file is full",
         {}},
        {"an endless BranchAlways", "top:\nBranchAlways top", -1, "the instruction budget is spent", {}},
        {"a count of 10^6",
         "DefineFunction \"f\" {\n Push \"f ran\"\n Trace\n}\nPush 1\nPushDWord 1000000\nPush \"f\"\n"
         "CallFunction\nPop\nPush \"went on\"\nTrace",
         -1,
         nullptr,
         {"f ran", "went on"}},
        {"apply of a 10^4-element array",
         "DefineFunction \"f\" {\n}\nPush \"big\"\nGetVariable\nPushThisVariable\n"
         "Push 2 \"f\"\nGetVariable\nPush \"apply\"\nCallMethod",
         M::TYPE_DATASTACK_DEPTH,
         "the value stack is full",
         {}},
        {"TraceStart with n = 10^6",
         "Push \"x\"\nPushDWord 1000000\nTraceStart 0\nPush \"went on\"\nTrace",
         -1,
         nullptr,
         {"went on"}},
        // String and array work is charged by what it touches: a loop over
        // texts of 32,768 bytes and more or arrays of 10^4 elements runs a
        // few rounds in the step's budget, not the thousands plain
        // instructions would. A concatenation past 65,535 bytes copies
        // nothing.
        {"s = s + s",
         counted("Push \"s\"\nPush \"s\"\nGetVariable\nPush \"s\"\nGetVariable\nAdd2\nSetVariable"),
         -1,
         spent,
         {}},
        {"half + half",
         counted("Push \"half\"\nGetVariable\nPush \"half\"\nGetVariable\nAdd2\nPop"),
         -1,
         spent,
         {},
         200},
        {"half.concat(half)",
         counted("Push \"half\"\nGetVariable\nPush 1\nPush \"half\"\nGetVariable\nPush "
                 "\"concat\"\nCallMethod\nPop"),
         -1,
         spent,
         {},
         200},
        {"long.substr(1)",
         counted("Push 1 1\nPush \"long\"\nGetVariable\nPush \"substr\"\nCallMethod\nPop"),
         -1,
         spent,
         {},
         200},
        {"big.join(long)",
         counted(
             "Push \"long\"\nGetVariable\nPush 1\nPush \"big\"\nGetVariable\nPush \"join\"\nCallMethod\nPop"),
         -1,
         spent,
         {},
         200},
        {"long.split(\"\")",
         counted("Push \"\"\nPush 1\nPush \"long\"\nGetVariable\nPush \"split\"\nCallMethod\nPop"),
         -1,
         spent,
         {},
         200},
        {"long.split(a separator of 32,768 bytes that never matches)",
         counted("Push \"half\"\nGetVariable\nPush 1\nPush \"long\"\nGetVariable\nPush "
                 "\"split\"\nCallMethod\nPop"),
         -1,
         spent,
         {},
         200},
        {"long.charAt(65534)",
         counted("Push 65534 1\nPush \"long\"\nGetVariable\nPush \"charAt\"\nCallMethod\nPop"),
         -1,
         spent,
         {},
         200},
        {"long.toUpperCase()",
         counted("Push 0\nPush \"long\"\nGetVariable\nPush \"toUpperCase\"\nCallMethod\nPop"),
         -1,
         spent,
         {},
         200},
        {"long.lastIndexOf(half)",
         counted("Push \"half\"\nGetVariable\nPush 1\nPush \"long\"\nGetVariable\nPush "
                 "\"lastIndexOf\"\nCallMethod\nPop"),
         -1,
         spent,
         {},
         200},
        {"parseInt(digits)",
         counted("Push \"digits\"\nGetVariable\nPush 1 \"parseInt\"\nCallFunction\nPop"),
         -1,
         spent,
         {},
         200},
        {"a variable named by long",
         counted("Push \"long\"\nGetVariable\nPush 1\nSetVariable"),
         -1,
         spent,
         {},
         200},
        {"big.concat(big)",
         counted("Push \"big\"\nGetVariable\nPush 1\nPush \"big\"\nGetVariable\nPush "
                 "\"concat\"\nCallMethod\nPop"),
         -1,
         spent,
         {},
         200},
    };
    OverflowLog log;
    // The callback is a static pointer and now holds the address of a local object, which lives
    // only as long as this function runs.
    KyvHighwaterMemoryMetrics::sOverflowCallback = &log;
    gKyvActionInterpreter.mnStepBudget = 50000; // keeps the endless loops short
    for (const Row& r : rows)
    {
        log.types.clear();
        nMovieVersion = 0;
        KyvAsm::Movie m =
            ScriptHarness::FramesMovie({r.script + "\nEnd\n", "Push \"next frame\"\nTrace\nEnd\n"});
        // A second script of the frame runs unless the first spent the budget.
        m.characters[0].frames[0].push_back(KyvAsm::Control::DoAction("Push \"second\"\nTrace\nEnd\n"));
        std::string error;
        // The abort message names the movie, so the name is kept to build the expected line.
        const std::string name = "hostile" + std::to_string(n++);
        ASSERT_TRUE(harness.Load(name, m, 0, &error)) << r.what << error;
        SetMember(Root(), "big",
                  []
                  {
                      KyvArray* a = KyvArray::Create();
                      for (int i = 0; i < 10000; ++i)
                          a->Push(KyvInteger::Create(i));
                      return a;
                  }());
        // These members are set after the load because each load brings a new root clip. 65,535
        // bytes is the length a concatenation may not exceed.
        SetMember(Root(), "long", KyvString::Create(JxStringC(65535, 'x')));
        SetMember(Root(), "digits", KyvString::Create(JxStringC(65535, '1')));
        // 32,767 times x and one y make 32,768 bytes. Two of them come to 65,536, one past the
        // longest text, and the y keeps it from matching anywhere in long.
        JxStringC half(32767, 'x');
        half += "y";
        SetMember(Root(), "half", KyvString::Create(half));
        // Frame 0 ran at attach (before "big" existed); run it again now.
        ScriptHarness::Lines();
        // The run at attach may already have overflowed a limit. Its entries are dropped so that
        // the first type belongs to the run below.
        log.types.clear();
        ScriptHarness::Step({{0, 0}});
        Lines expected = r.before;
        if (r.abortReason)
            expected.push_back(std::string("KyvAbort: ") + r.abortReason + " (movie " + name + ")");
        // "second" is missing in one case, a reason without a metric, which is the spent budget.
        // After an overflow just the one script ends, and the frame's other script still runs.
        if (!r.abortReason || r.metric >= 0)
            expected.push_back("second");
        EXPECT_EQ(ScriptHarness::Lines(), expected) << r.what;
        if (r.maxLoops >= 0)
        {
            // A round is about a dozen instructions, so at one unit each the budget of 50,000
            // would allow some 4,000 rounds. A bound of 200 therefore fails if the text or array
            // work is not charged.
            EXPECT_LE(Member(Root(), "n")->toInteger(), r.maxLoops) << r.what;
        }
        if (r.metric >= 0)
        {
            ASSERT_FALSE(log.types.empty()) << r.what;
            // Only the first report is compared, so further overflows on the way out do not
            // matter.
            EXPECT_EQ(log.types.front(), r.metric) << r.what;
        }
        // An abort leaves through nested calls, blocks and register frames at once. These checks
        // make sure that each of the shared stacks and pointers was unwound, since the next script
        // starts from them.
        EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0) << r.what;
        EXPECT_EQ(gKyvActionInterpreter.thisStack.depth(), 0) << r.what;
        EXPECT_EQ(gKyvActionInterpreter.withStack.depth(), 0) << r.what;
        EXPECT_EQ(KyvScriptFunctionBase::snRegBlockCurrentFrameBase, 0) << r.what;
        EXPECT_EQ(KyvScriptFunctionBase::spFrameStack, nullptr) << r.what;
        EXPECT_EQ(gKyvActionInterpreter.mpCurrentFunction, nullptr) << r.what;
        // The next frame runs, and so do another movie's scripts.
        ScriptHarness::Step({{0, 1}});
        EXPECT_EQ(ScriptHarness::Lines(), Lines{"next frame"}) << r.what;
        // Loaded on level 1, so the movie under test stays where it is.
        ASSERT_TRUE(harness.Load("other" + std::to_string(n++),
                                 ScriptHarness::FramesMovie({"Push \"other movie\"\nTrace\nEnd\n"}), 1));
        EXPECT_EQ(ScriptHarness::Lines(), Lines{"other movie"}) << r.what;
        // Runs the function again from outside a frame, which for the recursive rows means a
        // second abort. Its lines are then dropped so that they do not reach the next row.
        KyvCallFunction("f", nullptr, nullptr, 0);
        ScriptHarness::Lines();
    }
    // log ends with this function, so the static pointer goes back to the default callback.
    KyvHighwaterMemoryMetrics::sOverflowCallback =
        &KyvHighwaterMemoryMetrics_DefaultOverflowCallback::sInstance;
}

TEST_F(InterpreterTest, TheBudgetSkipsTheMovieForTheRestOfTheStep)
{
    gKyvActionInterpreter.mnStepBudget = 100000;
    KyvAsm::Movie m =
        ScriptHarness::FramesMovie({"top:\nBranchAlways top\nEnd\n", "Push \"next\"\nTrace\nEnd\n"});
    // A second script in the looping frame. Its text must not appear, because the first script has
    // used up what the movie may spend in this step.
    m.characters[0].frames[0].push_back(KyvAsm::Control::DoAction("Push \"skipped\"\nTrace\nEnd\n"));
    ASSERT_TRUE(harness.Load("loop", m, 0));
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"KyvAbort: the instruction budget is spent (movie loop)"});
    // The movie on level 1 still runs after level 0 has spent its share, and the following step
    // gives level 0 a new one.
    ASSERT_TRUE(harness.Load("calm", ScriptHarness::FramesMovie({"Push \"calm\"\nTrace\nEnd\n"}), 1));
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"calm"});
    ScriptHarness::Step({{0, 1}});
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"next"});
    // A call by name has its own budget.
    Run("DefineFunction \"spin\" {\n top:\n BranchAlways top\n}\nEnd\n");
    // This limit is separate from the step budget set above and counts for a call made by the
    // host.
    gKyvActionInterpreter.mnHostCallBudget = 1000;
    char buf[kKyvCallFunctionResultSize];
    KyvCallFunction("spin", buf, nullptr, 0);
    // An aborted call writes an empty text, unlike a call of an unknown name, whose result reads
    // "undefined". The message says "host call" where a frame script's abort has the movie's name.
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"KyvAbort: the instruction budget is spent (movie host call)"});
    EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0);
}

TEST_F(InterpreterTest, AFailedAllocationAbortsTheRun)
{
    // Register 1 counts up and makes each variable name new: k0, k1, k2 and so on. Nothing is
    // overwritten and so nothing is freed, and memory use grows until an allocation fails.
    const char* hoard =
        "Push 0\nStoreRegister 1\nPop\ntop:\nPush \"k\"\nPushRegister 1\nAdd2\nPush \"a value text \"\n"
        "PushRegister 1\nAdd2\nSetVariable\nPushRegister 1\nIncrement\nStoreRegister 1\nPop\n"
        "BranchAlways top\nEnd\n";
    ASSERT_TRUE(
        harness.Load("hoard", ScriptHarness::FramesMovie({"End\n", hoard, "Push \"after\"\nTrace\nEnd\n"})));
    ScriptHarness::Lines();
    // The limit is set after the load and relative to what is in use now, so the failure falls
    // inside the script and not in the building of the movie.
    RecordingHost::Get().SetBudget(RecordingHost::Get().LiveBytes() + 64 * 1024);
    ScriptHarness::Step({{0, 1}});
    // A budget of 0 takes the limit away again, so the last frame has the memory it needs.
    RecordingHost::Get().SetBudget(0);
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"KyvAbort: out of memory (movie hoard)"});
    EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0);
    ScriptHarness::Step({{0, 2}});
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"after"});
}

TEST_F(InterpreterTest, AnArrayThatCannotGrowAbortsTheRun)
{
    // Calls a.push(true) without end. Here a single array has to grow, where the test above fills
    // a table with many small values.
    const char* pushes = "Push \"a\" 0\nInitArray\nSetVariable\ntop:\nPush true 1 \"a\"\nGetVariable\n"
                         "Push \"push\"\nCallMethod\nPop\nBranchAlways top\nEnd\n";
    ASSERT_TRUE(
        harness.Load("grow", ScriptHarness::FramesMovie({"End\n", pushes, "Push \"after\"\nTrace\nEnd\n"})));
    ScriptHarness::Lines();
    RecordingHost::Get().SetBudget(RecordingHost::Get().LiveBytes() + 256 * 1024);
    ScriptHarness::Step({{0, 1}});
    RecordingHost::Get().SetBudget(0);
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"KyvAbort: out of memory (movie grow)"});
    // Every push that answered went in.
    KyvValue* a = Member(Root(), "a");
    // The kind is checked before the value is used as an array; a wrong kind ends the test here.
    ASSERT_EQ(a->GetKind(), KyvVFT_Array);
    EXPECT_GT(a->c_array()->GetLength(), 1000);
    // At 8 bytes an element, the allowance of 262,144 bytes would be used up by 32,768 elements,
    // so the length must stay below that. The lower bound shows that the array did grow a good way
    // before the failure.
    EXPECT_LT(a->c_array()->GetLength(), 256 * 1024 / 8);
    ScriptHarness::Step({{0, 2}});
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"after"});
}

TEST_F(InterpreterTest, AClipReadsAsItsTargetPath)
{
    const Lines got =
        RunWith("Push \"this\"\nGetVariable\nTrace\nPush \"at \" \"menu\"\nGetVariable\nAdd2\nTrace\n"
                "Push \"menu\"\nGetVariable\nPush \"item\"\nGetMember\nToString\nTrace\n"
                "Push \"box\"\nGetVariable\nTrace\nPush \"_level0\"\nGetVariable\nTypeOf\nTrace",
                [](KyvCIH* root)
                {
                    KyvCIH* menu = KyvCIH::Create(root, 3, KyvCIH::kSprite, "menu");
                    KyvCIH* item = KyvCIH::Create(menu, 1, KyvCIH::kButton, "item");
                    KyvCIH* box = KyvCIH::Create(root, 4, KyvCIH::kShape, "box");
                    for (KyvCIH* c : {menu, item, box})
                        c->Release();
                });
    // Sprites and buttons read as their paths, also when joined to a text, while a shape gives one
    // fixed text whatever its name.
    EXPECT_EQ(got, (Lines{"_level0", "at _level0.menu", "_level0.menu.item", "Shape Instance", "movieclip"}));
    // A static text reads as its path, a morph as no instance name, and a
    // handle whose instance has gone (its pointers dropped while a value
    // still names it) as its name.
    const Lines others = RunWith("Push \"words\"\nGetVariable\nTrace\nPush \"morph\"\nGetVariable\nTrace\n"
                                 "Push \"gone\"\nGetVariable\nTrace",
                                 [](KyvCIH* root)
                                 {
                                     KyvCIH* words = KyvCIH::Create(root, 5, KyvCIH::kOther, "words");
                                     // Built from an instance instead of a name, so the clip has
                                     // none. The member set below is just how the script reaches
                                     // it.
                                     KyvCIH* morph =
                                         KyvCIH::Create(root, new KyvCharacterMorphInst(KyvCharacter()));
                                     SetMember(root, "morph", morph);
                                     KyvCIH* gone = KyvCIH::Create(nullptr, 6, KyvCIH::kSprite, "gone");
                                     SetMember(root, "gone", gone);
                                     // The member already holds the handle when its pointers are
                                     // dropped, so the script meets a value whose instance is
                                     // gone. The assertion confirms that state before the script
                                     // runs.
                                     gone->DestroyGCPointers();
                                     ASSERT_EQ(gone->GetCharacterInst(), nullptr);
                                     for (KyvCIH* c : {words, morph, gone})
                                         c->Release();
                                 });
    EXPECT_EQ(others, (Lines{"_level0.words", "No Instance Name", "gone"}));
}

TEST_F(InterpreterTest, FrameLabelsNameFramesOfTheClipsMovie)
{
    // Frame 1 calls the frame labelled "two" twice, once by its bare name and once through a path
    // and with a capital T, so labels match without regard to case. Then it goes to "three". Frame
    // 4 makes the same jump with GotoFrame2.
    KyvAsm::Movie m = ScriptHarness::FramesMovie(
        {"End\n", "Push \"two\"\nCallFrame\nPush \"_level0:Two\"\nCallFrame\nGotoLabel \"three\"\nEnd\n",
         "Push \"in two\"\nTrace\nEnd\n", "End\n", "Push \"three\"\nGotoFrame2 0\nEnd\n"});
    m.characters[0].frames[2].push_back(KyvAsm::Control::Label("two"));
    m.characters[0].frames[3].push_back(KyvAsm::Control::Label("three"));
    ASSERT_TRUE(harness.Load("labels", m, 0));
    ScriptHarness::Lines();
    ScriptHarness::Step({{0, 1}});
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"in two", "in two"}));
    EXPECT_EQ(ScriptHarness::Clip(0)->SpriteInst()->mnFrame, 3);
    // The clip already stands on frame 3 from the first jump. It is moved away so that the check
    // at the end proves the second one.
    ScriptHarness::Clip(0)->SpriteInst()->mnFrame = 0;
    ScriptHarness::Step({{0, 4}});
    EXPECT_EQ(ScriptHarness::Clip(0)->SpriteInst()->mnFrame, 3);
}

TEST_F(InterpreterTest, AnImportedMoviesInitActionsRunWhereverItsImageLies)
{
    // The two rounds differ in which image lies lower in memory; the init action must run in both.
    for (const bool libraryFirst : {true, false})
    {
        // Both names get the same number: the declarators are evaluated from left to right, so n
        // goes up only after lib has read it.
        const std::string lib = "library" + std::to_string(n), main = "importer" + std::to_string(n++);
        KyvAsm::Movie library = KyvAsm::NewMovie(2);
        library.characters[1].kind = 5; // a sprite
        library.exports.push_back({"Thing", 1});
        library.characters[0].frames = {{KyvAsm::Control::InitAction(1, "Push \"init\"\nTrace\nEnd\n")}};
        KyvAsm::Movie importer = KyvAsm::NewMovie(2);
        // The importer has no character 1 of its own; the library's Thing fills that slot, and
        // placing it in the frame makes use of it.
        importer.imports.push_back({lib, "Thing", 1});
        importer.characters[0].frames = {{KyvAsm::Control::Place(1, 1)}};
        for (const bool first : {true, false})
        {
            if (first == libraryFirst)
                ASSERT_TRUE(harness.disc.Add(lib, library));
            else
                ASSERT_TRUE(harness.disc.Add(main, importer));
        }
        // Adding the files in a given order does not by itself fix their addresses, so the
        // arrangement under test is checked before it is relied on.
        ASSERT_EQ(harness.disc.files.at(lib)->imageBuf.data() < harness.disc.files.at(main)->imageBuf.data(),
                  libraryFirst);
        nMovieVersion = 0;
        KyvLoadAnimation(main.c_str(), "_level0");
        ScriptHarness::Pump();
        KyvLoader* loader = GetTargetSim()->GetLoader();
        ASSERT_TRUE(harness.disc.Complete(loader->findFile(main.c_str()).get(), main));
        ScriptHarness::Pump();
        // The test never asks for the library itself. The importer's import makes the loader look
        // for it, so its entry can be found only after the importer has completed and been pumped.
        ASSERT_TRUE(harness.disc.Complete(loader->findFile(lib.c_str()).get(), lib));
        ScriptHarness::Pump();
        ASSERT_EQ(ScriptHarness::Clip(0)->GetFile(), loader->findFile(main.c_str()).get());
        // One line means that the init action ran exactly once, although the importer and not the
        // library was loaded on the level.
        EXPECT_EQ(ScriptHarness::Lines(), Lines{"init"}) << (libraryFirst ? "below" : "above");
    }
}

} // namespace

TEST_F(InterpreterTest, TheLevelZeroMoviePacesEveryUpdate)
{
    ASSERT_TRUE(harness.Load("paced", ScriptHarness::FramesMovie({"End\n"}), 0));
    KyvCIH* root = ScriptHarness::Clip(0);
    ASSERT_EQ(GetTargetSim()->RootMovie(), root);
    EXPECT_EQ(KyvTarget::FrameTimeOf(root), 83u);
    // At 16 ms a game tick, counted after the attaching update.
    u32 tick = gnCurTick;
    // Collects how far the game clock moved in each update, as it moves by whole movie frames and
    // not by the time passed in.
    std::vector<u32> stepped;
    for (int i = 0; i < 6; ++i)
    {
        KyvUpdate(16, KyvAnimLevel_ALL);
        stepped.push_back(gnCurTick - tick);
        tick = gnCurTick;
    }
    // Five updates make 80 ms, short of a frame of 83. The sixth makes 96, so one frame runs and
    // 96 - 83 = 13 ms carry over.
    EXPECT_EQ(stepped, (std::vector<u32>{0, 0, 0, 0, 0, 83}));
    EXPECT_EQ(root->AnimationInst()->mnLeftoverTime, 13u);
    KyvUpdate(250, KyvAnimLevel_ALL); // 263 ms: three frames
    // 13 + 250 = 263 ms hold three frames of 83, or 249 ms, and 14 remain.
    EXPECT_EQ(gnCurTick - tick, 249u);
    EXPECT_EQ(root->AnimationInst()->mnLeftoverTime, 14u);
    tick = gnCurTick;
    KyvUpdate(10000, KyvAnimLevel_ALL); // 10014 ms: 120 frames
    // 14 + 10000 = 10014 ms. 120 frames take 9960 and 54 remain, so a long pause is caught up in
    // full and no time is dropped.
    EXPECT_EQ(gnCurTick - tick, 120u * 83u);
    EXPECT_EQ(root->AnimationInst()->mnLeftoverTime, 54u);
    // An update of no length must leave the carried time as it is.
    KyvUpdate(0, KyvAnimLevel_ALL);
    EXPECT_EQ(root->AnimationInst()->mnLeftoverTime, 54u);
}

TEST_F(InterpreterTest, AFunctionKeepsItsUnloadedClipAZombieUntilItGoes)
{
    ASSERT_TRUE(harness.Load("base", ScriptHarness::FramesMovie({"End\n"}), 0));
    // The reference from Create is kept until the end of the test, so holder can still be read
    // after another clip has taken its place.
    KyvCIH* holder = KyvCIH::Create(Root(), 3, KyvCIH::kSprite, "holder");
    // The clip's movie defines f and keeps it on level 0.
    ASSERT_TRUE(harness.disc.Add(
        "kid", ScriptHarness::FramesMovie(
                   {"DefineFunction \"f\" {\n Push \"in f\"\n Trace\n}\nPush \"_level0.keep\" "
                    "\"f\"\nGetVariable\nSetVariable\nEnd\n"})));
    KyvLoadAnimation("kid", "holder");
    ScriptHarness::Pump();
    ASSERT_TRUE(harness.disc.Complete(GetTargetSim()->GetLoader()->findFile("kid").get(), "kid"));
    ScriptHarness::Pump();
    ASSERT_NE(holder->AnimationInst(), nullptr);
    EXPECT_NE(holder->GetFile(), nullptr);
    // One function refers to the clip, and the counter stands at 1 for it.
    EXPECT_EQ(holder->mnZombieCounter, 1);
    // Unloaded while f names it: a zombie, and a fresh clip in its place.
    KyvLoadAnimation("", "holder");
    ScriptHarness::Pump();
    EXPECT_EQ(holder->meState, KyvCIH::kZombie);
    ASSERT_EQ(gpZombieVector->GetNumValues(), 1);
    // The name now leads to another clip. The old one is reached only through the pointer the test
    // holds and the zombie vector.
    KyvValue* fresh = Member(Root(), "holder");
    EXPECT_NE(fresh, holder);
    EXPECT_TRUE(fresh->isCIH(false));
    // f's movie is gone with it: calling f runs nothing.
    char buf[kKyvCallFunctionResultSize];
    KyvCallFunction("keep", buf, nullptr, 0);
    EXPECT_EQ(ScriptHarness::Lines(), Lines{});
    // f goes (its last holder lets it go at the update's end): the zombie
    // leaves the vector, undefined for whoever still holds it.
    const JxStringC keep("keep");
    // Removes the member directly from the root's hash. That alone does not finish f: its release
    // is deferred, so the list has to be emptied before the counter and the vector can be checked.
    Root()->mNativeHash.Unset(&keep);
    KyvReleaseDeferredValues();
    EXPECT_EQ(gpZombieVector->GetNumValues(), 0);
    EXPECT_EQ(holder->mnZombieCounter, 0);
    // The state goes back to normal although the clip is not usable again; getIsDefined is what
    // tells that it is gone.
    EXPECT_EQ(holder->meState, KyvCIH::kNormal);
    EXPECT_FALSE(holder->getIsDefined());
    // Gives back the test's own reference, after the last read of the clip's fields.
    holder->Release();
}
