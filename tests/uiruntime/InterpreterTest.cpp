#include <string>
#include <vector>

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

using Lines = std::vector<std::string>;

class InterpreterTest : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        nMovieVersion = 0;
        KyvUpdate(0, KyvAnimLevel_ALL); // the built-in movie attaches first
        ScriptHarness::Lines();
    }
    void TearDown() override
    {
        KyvShutdown(1);
        harness.disc.files.clear();
        nMovieVersion = 0;
        RuntimeFixture::TearDown();
    }
    // Runs the script as the frame script of a new movie on level 0.
    Lines Run(const std::string& script, char version = '7')
    {
        nMovieVersion = 0;
        std::string error;
        const bool ok =
            harness.Load("m" + std::to_string(n++), ScriptHarness::FramesMovie({script}, version), 0, &error);
        EXPECT_TRUE(ok) << error << "\n" << script;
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
        setup(Root());
        ScriptHarness::Step({{0, 1}});
        EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0) << script;
        return ScriptHarness::Lines();
    }
    static KyvCIH* Root() { return KyvCIH::Of(ScriptHarness::Clip(0)); }
    static void SetMember(KyvValue* on, const char* name, KyvValue* v)
    {
        const JxStringC n(name);
        on->GetNativeHashVirtual()->Set(&n, v);
    }
    static KyvValue* Member(KyvValue* on, const char* name)
    {
        const JxStringC n(name);
        return on->GetNativeHashVirtual()->Lookup(&n);
    }

    ScriptHarness harness;
    int n = 0;
};

struct Snippet
{
    const char* what;
    const char* script;
    Lines expected;
    char version = '7';
};

// Each opcode of the interpreter with its stack effect and result, run as a
// frame script; "End" is added.
const Snippet kOpcodes[] = {
    {"Trace", "Push \"hi\"\nTrace", {"hi"}},
    {"Add ints", "Push 1 2\nAdd\nTrace", {"3"}},
    {"Add float", "Push 1 2.5\nAdd\nTrace", {"3.500000"}},
    {"Add undefined v7", "Push undefined 1\nAdd\nTrace", {"undefined"}},
    {"Add undefined v6", "Push undefined 1\nAdd\nTrace\nPush undefined\nTrace", {"1", ""}, '6'},
    {"Subtract", "Push 5 7\nSubtract\nTrace", {"-2"}},
    {"Multiply wraps", "Push 65536 65536\nMultiply\nTrace\nPush 6 7\nMultiply\nTrace", {"0", "42"}},
    {"Add wraps", "PushDWord 2147483647\nPush 1\nAdd\nTrace", {"-2147483648"}},
    {"Divide",
     "Push 7 2\nDivide\nTrace\nPush 6 2\nDivide\nTrace\nPush 1 0\nDivide\nTrace",
     {"3.500000", "3", "undefined"}},
    {"Modulo", "Push 7 3\nModulo\nTrace\nPush 5 0\nModulo\nTrace", {"1", "undefined"}},
    {"Equals within 0.001",
     "Push 0.1 0.2\nAdd\nPush 0.3\nEquals\nTrace\nPush 1 2\nEquals\nTrace",
     {"true", "false"}},
    {"LessThan", "Push 1 2\nLessThan\nTrace\nPush 2.5 1\nLessThan\nTrace", {"true", "false"}},
    {"And Or Not",
     "Push 1 0\nAnd\nTrace\nPush 1 0\nOr\nTrace\nPush 0\nNot\nTrace",
     {"false", "true", "true"}},
    {"StringEquals",
     "Push \"a\" \"a\"\nStringEquals\nTrace\nPush undefined \"a\"\nStringEquals\nTrace",
     {"true", "undefined"}},
    {"StringLength", "Push \"hello\"\nStringLength\nTrace", {"5"}},
    {"SubString",
     "Push \"hello\" 2 3\nSubString\nTrace\nPush \"hello\" 2 -1\nSubString\nTrace",
     {"ell", "ello"}},
    {"Pop", "Push 1 2\nPop\nTrace", {"1"}},
    {"ToInteger", "Push 3.9\nToInteger\nTrace\nPush -3.9\nToInteger\nTrace", {"3", "-3"}},
    {"Set and GetVariable", "Push \"x\" 5\nSetVariable\nPush \"x\"\nGetVariable\nTrace", {"5"}},
    {"GetVariable of undefined", "Push undefined\nGetVariable\nTrace", {"undefined"}},
    {"StringAdd", "Push \"a\" \"b\"\nStringAdd\nTrace", {"ab"}},
    {"Random(0)", "Push 0\nRandom\nTrace\nPush undefined\nRandom\nTrace", {"0", "0"}},
    {"AsciiToChar", "Push 65\nAsciiToChar\nTrace\nPush undefined\nAsciiToChar\nTrace", {"A", "undefined"}},
    {"Delete", "Push 1 \"x\"\nDelete\nTrace", {"1"}},
    {"Delete2",
     "Push \"x\" 5\nSetVariable\nPush \"x\"\nDelete2\nTrace\nPush \"x\"\nGetVariable\nTrace",
     {"1", "undefined"}},
    {"DefineLocal at movie level", "Push \"y\" 3\nDefineLocal\nPush \"y\"\nGetVariable\nTrace", {"3"}},
    {"DefineLocal2 at movie level",
     "Push \"z\"\nDefineLocal2\nPush \"z\"\nGetVariable\nTypeOf\nTrace",
     {"undefined"}},
    {"CallFunction",
     "DefineFunction \"f\" \"a\" \"b\" {\n Push \"a\"\n GetVariable\n Push \"b\"\n GetVariable\n Add2\n "
     "Return\n}\nPush 2 1 2 \"f\"\nCallFunction\nTrace",
     {"3"}},
    {"extra argument dropped",
     "DefineFunction \"f\" \"a\" \"b\" {\n Push \"b\"\n GetVariable\n Return\n}\nPush 3 2 1 3 "
     "\"f\"\nCallFunction\nTrace",
     {"2"}},
    {"missing argument undefined",
     "DefineFunction \"f\" \"a\" \"b\" {\n Push \"b\"\n GetVariable\n TypeOf\n Return\n}\nPush 1 1 "
     "\"f\"\nCallFunction\nTrace",
     {"undefined"}},
    {"Return keeps the top",
     "DefineFunction \"f\" {\n Push 1 2\n Return\n}\nPush 0 \"f\"\nCallFunction\nTrace",
     {"2"}},
    {"body of size 0 returns undefined",
     "DefineFunction \"f\" {\n}\nPush 0 \"f\"\nCallFunction\nTrace",
     {"undefined"}},
    {"anonymous function pushed",
     "DefineFunction \"\" {\n Push \"anon\"\n Return\n}\nTypeOf\nTrace",
     {"function"}},
    {"calling a non-function",
     "Push 7 8 2 \"nothing\"\nCallFunction\nTrace\nPush \"x\"\nTrace",
     {"undefined", "x"}},
    {"CallMethod on the clip",
     "DefineFunction \"g\" {\n PushThisVariable\n TargetPath\n Return\n}\nPush 0\nPushThisVariable\nPush "
     "\"g\"\nCallMethod\nTrace",
     {"_level0"}},
    {"a method found nowhere",
     "Push 9 1\nPushThisVariable\nPush \"nope\"\nCallMethod\nTrace\nPush \"after\"\nTrace",
     {"undefined", "after"}},
    {"call sets this and passes arguments",
     "DefineFunction \"f\" \"a\" {\n PushThisVariable\n TargetPath\n Push \"a\"\n GetVariable\n Add2\n "
     "Return\n}\nPush 5\nPushThisVariable\nPush 2 \"f\"\nGetVariable\nPush \"call\"\nCallMethod\nTrace",
     {"_level05"}},
    {"TypeOf rows",
     "Push 1\nTypeOf\nTrace\nPush 1.5\nTypeOf\nTrace\nPush true\nTypeOf\nTrace\nPush "
     "\"s\"\nTypeOf\nTrace\nPush "
     "undefined\nTypeOf\nTrace\nPushThisVariable\nTypeOf\nTrace\nPushGlobalVariable\nTypeOf\nTrace\nPush "
     "0.0\nTypeOf\nTrace",
     {"number", "number", "boolean", "string", "undefined", "movieclip", "", "number"}},
    {"TypeOf of a prototype",
     "DefineFunction \"f\" {\n}\nPush \"f\"\nGetVariable\nPush \"prototype\"\nGetMember\nTypeOf\nTrace",
     {""}},
    {"TargetPath",
     "PushThisVariable\nTargetPath\nTrace\nPush 3\nTargetPath\nTrace",
     {"_level0", "undefined"}},
    {"Add2",
     "Push \"1\" 2\nAdd2\nTrace\nPush 1 true\nAdd2\nTrace\nPush 1 2.5\nAdd2\nTrace",
     {"12", "2", "3.500000"}},
    {"LessThan2",
     "Push \"a\" \"b\"\nLessThan2\nTrace\nPush 1 \"x\"\nLessThan2\nTrace\nPush 1 2\nLessThan2\nTrace",
     {"true", "undefined", "true"}},
    {"Greater", "Push 2 1\nGreater\nTrace\nPush \"a\" \"b\"\nGreater\nTrace", {"true", "false"}},
    {"ToNumber",
     "Push \"12\"\nToNumber\nTypeOf\nTrace\nPush \"1.5\"\nToNumber\nTrace\nPush \"abc\"\nToNumber\nTrace",
     {"number", "1.500000", "undefined"}},
    {"ToString", "Push 2.5\nToString\nTypeOf\nTrace", {"string"}},
    {"PushDuplicate", "Push 4\nPushDuplicate\nAdd\nTrace", {"8"}},
    {"StackSwap", "Push 1 2\nStackSwap\nSubtract\nTrace", {"1"}},
    {"Set and GetMember",
     "PushThisVariable\nPush \"m\" 4\nSetMember\nPushThisVariable\nPush \"m\"\nGetMember\nTrace\nPush "
     "undefined \"m\"\nGetMember\nTrace",
     {"4", "undefined"}},
    {"Increment Decrement",
     "Push 1\nIncrement\nTrace\nPush 1.5\nDecrement\nTrace\nPushDWord 2147483647\nIncrement\nTrace",
     {"2", "0.500000", "-2147483648"}},
    {"PushThis PushGlobal", "PushThis\nTrace\nPushGlobal\nTrace", {"this", "_global"}},
    {"Push0 Push1", "Push0\nTrace\nPush1\nTrace", {"0", "1"}},
    {"CallFuncAndPop",
     "DefineFunction \"f\" {\n Push \"in f\"\n Trace\n}\nPush 0 \"f\"\nCallFuncAndPop\nPush \"after\"\nTrace",
     {"in f", "after"}},
    {"CallFuncSetVar",
     "DefineFunction \"f\" {\n Push 6\n Return\n}\nPush \"v\" 0 \"f\"\nCallFuncSetVar\nPush "
     "\"v\"\nGetVariable\nTrace",
     {"6"}},
    {"CallMethodPop",
     "DefineFunction \"g\" {\n Push \"in g\"\n Trace\n}\nPush 0\nPushThisVariable\nPush "
     "\"g\"\nCallMethodPop\nPush \"after\"\nTrace",
     {"in g", "after"}},
    {"CallMethodSetVar",
     "DefineFunction \"g\" {\n Push 8\n Return\n}\nPush \"v\" 0\nPushThisVariable\nPush "
     "\"g\"\nCallMethodSetVar\nPush \"v\"\nGetVariable\nTrace",
     {"8"}},
    {"bit operations",
     "Push 12 10\nBitAnd\nTrace\nPush 12 10\nBitOr\nTrace\nPush 12 10\nBitXor\nTrace\nPush \"0x1F\" "
     "0\nBitOr\nTrace",
     {"8", "14", "6", "31"}},
    {"shifts",
     "Push 1 33\nBitLShift\nTrace\nPush -8 40\nBitRShift\nTrace\nPush 1 31\nBitLShift\nTrace\nPush -8 "
     "1\nBitRShift\nTrace\nPush -1 4\nBitLShift\nTrace",
     {"0", "-1", "-2147483648", "-4", "-16"}},
    {"StrictEquals",
     "Push \"abc\" \"ABC\"\nStrictEquals\nTrace\nPush 1 1.0\nStrictEquals\nTrace\nPush 1 "
     "\"1\"\nStrictEquals\nTrace\nPush undefined undefined\nStrictEquals\nTrace",
     {"true", "true", "false", "true"}},
    {"PushGlobalVariable",
     "PushGlobalVariable\nPush \"g\" 3\nSetMember\nPush \"g\"\nGetVariable\nTrace",
     {"3"}},
    {"PushZeroSetVar", "Push \"q\"\nPushZeroSetVar\nPush \"q\"\nGetVariable\nTrace", {"0"}},
    {"PushTrue PushFalse PushNULL PushUndefined",
     "PushTrue\nTrace\nPushFalse\nTrace\nPushNULL\nTypeOf\nTrace\nPushUndefined\nTrace",
     {"true", "false", "undefined", "undefined"}},
    {"TraceStart pops its count", "Push 9 1 2 2\nTraceStart 0\nTrace", {"9"}},
    {"TraceStart behind _global", "Push 9 1 1\nPushGlobalVariable\nTraceStart 0\nTrace", {"9"}},
    {"Store and PushRegister",
     "Push 7\nStoreRegister 1\nTrace\nPushRegister 1\nTrace\nPushRegister 2\nTrace",
     {"7", "7", "undefined"}},
    {"DefineDictionary",
     "DefineDictionary \"a\" \"b\"\nPushStringDictByte 1\nTrace\nPushStringDictWord "
     "0\nTrace\nPushStringDictByte 2\nTrace",
     {"b", "a", "undefined"}},
    {"Push through the pool and registers",
     "DefineDictionary \"p\"\nPush 4\nStoreRegister 3\nPop\nPush lookup:0 reg:3\nTrace\nTrace",
     {"4", "p"}},
    {"PushString family",
     "PushString \"s\"\nTrace\nPush \"v\"\nPushStringSetVar \"val\"\nPushStringGetVar "
     "\"v\"\nTrace\nPushThisVariable\nPush \"m\"\nPushStringSetMember "
     "\"mm\"\nPushThisVariable\nPushStringGetMember \"m\"\nTrace",
     {"s", "val", "mm"}},
    {"pool item forms",
     "DefineDictionary \"x\" \"m\" \"f\"\nPush \"x\" 2\nSetVariable\nStringDictByteGetVar "
     "0\nTrace\nPushThisVariable\nPush \"m\" 5\nSetMember\nPushThisVariable\nStringDictByteGetMember "
     "1\nTrace",
     {"2", "5"}},
    {"Dict call forms",
     "DefineDictionary \"f\" \"v\"\nDefineFunction \"f\" {\n Push \"f\"\n Trace\n Push 1\n Return\n}\nPush "
     "0\nDictCallFuncPop 0\nPush \"v\" 0\nDictCallFuncSetVar 0\nPush \"v\"\nGetVariable\nTrace\nPush "
     "0\nPushThisVariable\nDictCallMethodPop 0\nPush \"v\" 0\nPushThisVariable\nDictCallMethodSetVar 0\nPush "
     "\"v\"\nGetVariable\nTrace",
     {"f", "f", "1", "f", "f", "1"}},
    {"PushFloat PushByte PushWord PushDWord",
     "PushFloat 2.5\nTrace\nPushByte -1\nTrace\nPushWord 300\nTrace\nPushDWord -7\nTrace",
     {"2.500000", "-1", "300", "-7"}},
    {"branches",
     "Push 0\nStoreRegister 1\nPop\nloop:\nPushRegister 1\nIncrement\nStoreRegister 1\nPush "
     "3\nLessThan2\nBranchIfTrue loop\nPushRegister 1\nTrace\nPush false\nBranchIfFalse skip\nPush "
     "\"no\"\nTrace\nskip:\nBranchAlways +0\nPush \"yes\"\nTrace",
     {"3", "yes"}},
    {"Throw caught",
     "Try 1 0 \"e\" {\n Push \"t\"\n Trace\n Push 3\n Throw\n Push \"no\"\n Trace\n} {\n Push \"e\"\n "
     "GetVariable\n Trace\n} {\n}\nPush \"after\"\nTrace",
     {"t", "3", "after"}},
    {"catch into a register",
     "Try 7 2 \"\" {\n Push 4\n Throw\n} {\n PushRegister 2\n Trace\n} {\n Push \"finally\"\n Trace\n}",
     {"4", "finally"}},
    {"finally on both paths",
     "Try 2 0 \"\" {\n Push \"body\"\n Trace\n} {\n} {\n Push \"finally\"\n Trace\n}",
     {"body", "finally"}},
    {"uncaught throw ends the script",
     "Push \"before\"\nTrace\nPush 1\nThrow\nPush \"no\"\nTrace",
     {"before"}},
    {"throw through a function into a caller's try",
     "DefineFunction \"f\" {\n Push 3\n Throw\n}\nTry 1 0 \"e\" {\n Push 0 \"f\"\n CallFunction\n Trace\n} "
     "{\n Push \"e\"\n GetVariable\n Trace\n} {\n}",
     {"3"}},
    {"With",
     "Push \"x\" 1\nSetVariable\nPushGlobalVariable\nPush \"y\" 2\nSetMember\nPushGlobalVariable\nWith "
     "wend\nPush \"y\"\nGetVariable\nTrace\nPush \"x\"\nGetVariable\nTrace\nwend:\nPush \"out\"\nTrace",
     {"2", "1", "out"}},
    {"With of undefined skips its body",
     "Push undefined\nWith wend\nPush \"no\"\nTrace\nwend:\nPush \"out\"\nTrace",
     {"out"}},
    {"SetTarget",
     "Push \"x\" 5\nSetVariable\nSetTarget \"_level0\"\nPushStringGetVar \"x\"\nTrace\nSetTarget "
     "\"nothere\"\nPushStringGetVar \"x\"\nTrace\nSetTarget \"\"\nPushStringGetVar \"x\"\nTrace",
     {"5", "5", "5"}},
    {"SetTarget2", "Push \"_level0\"\nSetTarget2\nPushThisVariable\nTargetPath\nTrace", {"_level0"}},
    {"GetProperty and SetProperty",
     "PushThisVariable\nPush 11\nGetProperty\nTrace\nPushThisVariable\nPush "
     "22\nGetProperty\nTrace\nPushThisVariable\nPush 99 1\nSetProperty\nPush \"s\"\nTrace",
     {"/", "undefined", "s"}},
    {"DefineFunction2 registers and parameters",
     "DefineFunction2 \"h\" 3 0 1:\"a\" 0:\"b\" {\n PushRegister 1\n Push \"b\"\n GetVariable\n Add2\n "
     "Return\n}\nPush \"y\" \"x\" 2 \"h\"\nCallFunction\nTrace",
     {"xy"}},
    {"registers are per call",
     "Push 9\nStoreRegister 1\nPop\nDefineFunction2 \"h\" 2 0 {\n PushRegister 1\n Return\n}\nPush 0 "
     "\"h\"\nCallFunction\nTrace\nPushRegister 1\nTrace",
     {"undefined", "9"}},
    {"a register past the file reads undefined",
     "PushByte 1\nStoreRegister 200\nPop\nPushRegister 200\nTypeOf\nTrace",
     {"undefined"}},
    {"locals of a function",
     "DefineFunction \"f\" {\n Push \"x\" 5\n DefineLocal\n DefineFunction \"g\" {\n  Push \"x\" 6\n  "
     "SetVariable\n }\n Push 0 \"g\"\n CallFunction\n Pop\n Push \"x\"\n GetVariable\n Return\n}\nPush 0 "
     "\"f\"\nCallFunction\nTrace\nPush \"x\"\nGetVariable\nTrace",
     {"6", "undefined"}},
    {"the ten no-ops leave their operands",
     "Push 1 2\nStringLessThan\nTrace\nTrace\nPush 3 4\nBitURShift\nTrace\nTrace\nPush "
     "5\nToggleQuality\nStopSounds\nMBLength\nCharToAscii\nMBCharToAscii\nMBAsciiToChar\nWaitForFrame\nTrace"
     "\nPush 6 7 8\nMBSubString\nTrace\nTrace\nTrace",
     {"2", "1", "4", "3", "5", "8", "7", "6"}},
    {"0x68 ends the script", "Push \"a\"\nTrace\nPush 1\nOp 0x68\nPush \"b\"\nTrace", {"a"}},
    {"0x8D ends the script", "Push \"a\"\nTrace\nOp 0x8D\nPush \"b\"\nTrace", {"a"}},
    {"0x01 ends the script", "Push \"a\"\nTrace\nOp 0x01\nPush \"b\"\nTrace", {"a"}},
    {"0xC0 ends the script", "Push \"a\"\nTrace\nOp 0xC0\nPush \"b\"\nTrace", {"a"}},
    {"an ending opcode leaves the values below",
     "Push \"keep\"\nTry 0 0 \"\" {\n Push \"x\"\n Op 0x01\n} {\n} {\n}\nTrace",
     {"keep"}},
};

TEST_F(InterpreterTest, OpcodeTable)
{
    for (const Snippet& s : kOpcodes)
        EXPECT_EQ(Run(std::string(s.script) + "\nEnd\n", s.version), s.expected) << s.what;
}

// quirk: each row pins a behaviour kept as this runtime has it.
const Snippet kQuirks[] = {
    // quirk: StringLessThan and BitURShift leave both operands
    {"StringLessThan", "Push \"a\" \"b\"\nStringLessThan\nTrace\nTrace", {"b", "a"}},
    {"BitURShift", "Push -8 1\nBitURShift\nTrace\nTrace", {"1", "-8"}},
    // quirk: null and undefined are one value
    {"null is undefined",
     "PushNULL\nPushUndefined\nStrictEquals\nTrace\nPushNULL\nTypeOf\nTrace",
     {"true", "undefined"}},
    // quirk: return inside try, catch or finally ends only that body
    {"return in try",
     "DefineFunction \"f\" {\n Try 2 0 \"\" {\n  Push 5\n  Return\n } {\n } {\n  Push 6\n  Return\n }\n Push "
     "\"after\"\n Trace\n}\nPush 0 \"f\"\nCallFunction\nTrace",
     {"after", "undefined"}},
    // quirk: no arguments object (flag 0x4 preloads undefined)
    {"no arguments object",
     "DefineFunction2 \"f\" 2 4 {\n PushRegister 1\n TypeOf\n Return\n}\nPush 1 1 \"f\"\nCallFunction\nTrace",
     {"undefined"}},
    // quirk: Equals compares within 0.001
    {"Equals tolerance", "Push 1 1.0005\nEquals\nTrace", {"true"}},
    // quirk: StrictEquals of strings ignores case
    {"StrictEquals case", "Push \"abc\" \"ABC\"\nStrictEquals\nTrace", {"true"}},
    // quirk: 1 / 0 is undefined
    {"1 / 0", "Push 1 0\nDivide\nTypeOf\nTrace", {"undefined"}},
    // quirk: typeof a prototype is ""
    {"typeof prototype",
     "DefineFunction \"f\" {\n}\nPush \"f\"\nGetVariable\nPush \"prototype\"\nGetMember\nTypeOf\nTrace",
     {""}},
    // quirk: constant 0.0 pushes integer 0
    {"0.0 is an integer", "Push 0.0 7\nAdd\nTrace\nPush -0.0\nTrace", {"7", "0"}},
    // quirk: "$" names read as themselves
    {"dollar names", "Push \"$version\"\nGetVariable\nTrace", {"$version"}},
    // quirk: Delete pushes 1 whatever happened
    {"Delete pushes 1", "Push undefined \"nothing\"\nDelete\nTrace", {"1"}},
};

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
        const char* GetName() override { return "ext"; }
        void Initialize() override {}
    };
    ASSERT_TRUE(KyvRegisterExtension(new Ext()));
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
    RecordingHost::Get().prints.clear();
    harness.Load("fact7", ScriptHarness::FramesMovie({"Push \"hi\"\nTrace\nEnd\n"}));
    EXPECT_EQ(RecordingHost::Get().prints, std::vector<std::string>{"KyvTrace: hi\n"});
}

TEST_F(InterpreterTest, FactRandomInAFreshRuntime)
{
    EXPECT_EQ(Run("Push 10\nRandom\nTrace\nPush 10\nRandom\nTrace\nPush 10\nRandom\nTrace\nPush 10\nRandom\n"
                  "Trace\nPush 10\nRandom\nTrace\nEnd\n"),
              (Lines{"7", "0", "9", "6", "8"}));
}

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
    for (int i = 0; i < 259; ++i)
        dict += " \"s" + std::to_string(i) + "\"";
    EXPECT_EQ(Run(dict + "\nRaw a3 01 02\nTrace\nRaw b5 ff\nTrace\nEnd\n"), (Lines{"s258", "-1"}));
}

TEST_F(InterpreterTest, FactRegisterPreloading)
{
    // 0x1 | 0x10: this in register 1, super in 2; 0x10 alone: super in 1.
    EXPECT_EQ(
        Run("DefineFunction2 \"f\" 3 17 {\n PushRegister 1\n TargetPath\n Trace\n PushRegister 2\n TypeOf\n "
            "Trace\n}\nPush 0 \"f\"\nCallFunction\nDefineFunction2 \"g\" 3 16 {\n PushRegister 1\n "
            "TargetPath\n Trace\n}\nPush 0 \"g\"\nCallFunction\nEnd\n"),
        (Lines{"_level0", "undefined", "undefined"}));
}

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
    KyvCallFunctionSized("f", small, sizeof small, nullptr, 2, args);
    EXPECT_STREQ(small, "a");
    EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0);
}

// Edge lists ---------------------------------------------------------------------

const Snippet kCoreEdges[] = {
    {"Pop at the frame base does nothing",
     "DefineFunction \"f\" {\n Pop\n Pop\n Push 1\n Return\n}\nPush \"keep\" 0 "
     "\"f\"\nCallFunction\nPop\nTrace",
     {"keep"}},
    {"a with ending at End", "PushGlobalVariable\nWith wend\nPush \"in\"\nTrace\nwend:", {"in"}},
    {"a negative branch loops",
     "Push 0\nStoreRegister 1\nPop\ntop:\nPushRegister 1\nIncrement\nStoreRegister 1\nPush "
     "5\nLessThan2\nBranchIfTrue top\nPushRegister 1\nTrace",
     {"5"}},
    {"PushRegister 255 past the file", "PushRegister 255\nTypeOf\nTrace", {"undefined"}},
};

TEST_F(InterpreterTest, CoreAndStreamEdges)
{
    for (const Snippet& s : kCoreEdges)
        EXPECT_EQ(Run(std::string(s.script) + "\nEnd\n", s.version), s.expected) << s.what;
}

TEST_F(InterpreterTest, ABlockForNoClipLeavesThisStackAlone)
{
    Run("End\n");
    KyvClip* clip = ScriptHarness::Clip(0);
    const u8* image = clip->mpFile->mKyvData;
    const s32 depth = gKyvActionInterpreter.thisStack.depth();
    // A stream of End alone, inside the image.
    static const u8 kEnd[4] = {0, 0, 0, 0};
    gKyvActionInterpreter.RunBlock(kEnd, kEnd + 4, nullptr, false);
    EXPECT_EQ(gKyvActionInterpreter.thisStack.depth(), depth);
    (void)image;
}

const Snippet kEquals2[] = {
    {"a level holder counts as undefined",
     "Push \"_level5\"\nGetVariable\nPush undefined\nEquals2\nTrace\nPush "
     "\"_level5\"\nGetVariable\nTypeOf\nTrace",
     {"true", "undefined"}},
    {"v7: one side undefined",
     "Push undefined 0\nEquals2\nTrace\nPush undefined undefined\nEquals2\nTrace",
     {"false", "true"}},
    {"v6: undefined against undefined", "Push undefined undefined\nEquals2\nTrace", {"true"}, '6'},
    {"non-primitives of other kinds", "PushThisVariable\nPush 1\nEquals2\nTrace", {"false"}},
    {"same kinds",
     "Push 2 2\nEquals2\nTrace\nPush 1.5 1.5\nEquals2\nTrace\nPush \"abc\" \"abc\"\nEquals2\nTrace\nPush "
     "\"abc\" \"ABC\"\nEquals2\nTrace",
     {"true", "true", "true", "false"}},
    {"numeric against text",
     "Push 1 \"1.0\"\nEquals2\nTrace\nPush 1 \"1\"\nEquals2\nTrace\nPush 2 \"2.0005\"\nEquals2\nTrace\nPush "
     "1 \"x\"\nEquals2\nTrace",
     {"true", "true", "true", "false"}},
    {"booleans and identity",
     "Push 1 true\nEquals2\nTrace\nPush \"1\" "
     "true\nEquals2\nTrace\nPushThisVariable\nPushThisVariable\nEquals2\nTrace",
     {"true", "false", "true"}},
    {"StrictEquals steps",
     "Push 1 1.0\nStrictEquals\nTrace\nPush 1 \"1\"\nStrictEquals\nTrace\nPush 1.0005 "
     "1.0\nStrictEquals\nTrace\nPush true 1\nStrictEquals\nTrace\nPush 1 true\nStrictEquals\nTrace\nPush "
     "\"_level5\"\nGetVariable\nPush undefined\nStrictEquals\nTrace",
     {"true", "false", "true", "false", "false", "true"}},
};

TEST_F(InterpreterTest, EqualityStepTables)
{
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
    const Row rows[] = {{"1e", false},     {"+1", false},   {".5", false}, {"0x1F", false}, {"12", false},
                        {"1.5e+3", false}, {"", true},      {"+", true},   {"1..2", true},  {"0x1G", true},
                        {"abc", true},     {"1e5.0", true}, {"e1", true}};
    for (const Row& r : rows)
    {
        KyvString* s = KyvString::Create(r.text);
        EXPECT_EQ(_isNaN(s), r.nan) << r.text;
    }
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
        const Lines got = RunWith(r.script,
                                  [](KyvCIH* root)
                                  {
                                      KyvCIH* a = KyvCIH::Create(root, 1, KyvCIH::kSprite, "a");
                                      KyvCIH* b = KyvCIH::Create(a, 2, KyvCIH::kSprite, "b");
                                      KyvCIH* u = KyvCIH::Create(root, 5, KyvCIH::kSprite);
                                      KyvCIH* shape = KyvCIH::Create(root, 6, KyvCIH::kShape, "shape");
                                      SetMember(b, "c", KyvInteger::Create(7));
                                      SetMember(root, "r", KyvInteger::Create(1));
                                      SetMember(root, "u", u);
                                      KyvArray* arr = KyvArray::Create();
                                      arr->Push(KyvInteger::Create(10));
                                      arr->Push(KyvInteger::Create(11));
                                      SetMember(root, "arr", arr);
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
    auto* f = static_cast<KyvScriptFunctionBase*>(Member(Root(), "f"));
    auto* g = static_cast<KyvScriptFunctionBase*>(Member(Root(), "g"));
    ASSERT_TRUE(f && g);
    EXPECT_EQ(f->mnFrameStackReserve, 0);
    KyvCallFunction("f", nullptr, nullptr, 0);
    EXPECT_EQ(f->mnFrameStackReserve, 32);
    // No locals, no nested functions: no scope object.
    KyvCallFunction("g", nullptr, nullptr, 0);
    KyvReleaseDeferredValues();
    const u32 live = gpGCPoolManager->mnItemsAllocated;
    KyvCallFunction("g", nullptr, nullptr, 0);
    KyvReleaseDeferredValues();
    EXPECT_EQ(gpGCPoolManager->mnItemsAllocated, live);
    EXPECT_EQ(g->mnFrameStackReserve, 0);
    EXPECT_EQ(KyvScriptFunctionBase::spFrameStack, nullptr);
}

TEST_F(InterpreterTest, ParentAnimationOfFunctions)
{
    // Made on level 2: level 2's root; made while init actions run: level 0's.
    KyvAsm::Movie m = ScriptHarness::FramesMovie({"DefineFunction \"f\" {\n}\nEnd\n"});
    m.characters.resize(2);
    m.characters[1].kind = 5; // a sprite
    m.characters[0].frames[0].insert(m.characters[0].frames[0].begin(),
                                     KyvAsm::Control::InitAction(1, "DefineFunction \"i\" {\n}\nEnd\n"));
    ASSERT_TRUE(harness.Load("lvl2", m, 2));
    KyvCIH* level2 = KyvCIH::Of(ScriptHarness::Clip(2));
    auto* f = static_cast<KyvScriptFunctionBase*>(Member(level2, "f"));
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
    for (int k = 1; k < depth; ++k)
    {
        const u32 size = 24u * static_cast<u32>(depth - k - 1) + 3u;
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
    };
    const std::string recurseCall =
        "DefineFunction \"f\" {\n Push 0 \"f\"\n CallFunction\n}\nPush 0 \"f\"\nCallFunction";
    const std::string recurseMethod = "DefineFunction \"g\" {\n Push 0\n PushThisVariable\n Push \"g\"\n "
                                      "CallMethod\n}\nPush 0\nPushThisVariable\n"
                                      "Push \"g\"\nCallMethod";
    const std::string recurseRegisters =
        "DefineFunction2 \"h\" 10 0 {\n Push 1\n StoreRegister 9\n Pop\n Push 0 "
        "\"h\"\n CallFunction\n}\nPush 0 \"h\"\nCallFunction";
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
    };
    OverflowLog log;
    KyvHighwaterMemoryMetrics::sOverflowCallback = &log;
    gKyvActionInterpreter.mnStepBudget = 200000; // keeps the endless loop short
    for (const Row& r : rows)
    {
        log.types.clear();
        nMovieVersion = 0;
        KyvAsm::Movie m =
            ScriptHarness::FramesMovie({r.script + "\nEnd\n", "Push \"next frame\"\nTrace\nEnd\n"});
        // A second script of the frame runs unless the first spent the budget.
        m.characters[0].frames[0].push_back(KyvAsm::Control::DoAction("Push \"second\"\nTrace\nEnd\n"));
        std::string error;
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
        // Frame 0 ran at attach (before "big" existed); run it again now.
        ScriptHarness::Lines();
        log.types.clear();
        ScriptHarness::Step({{0, 0}});
        Lines expected = r.before;
        if (r.abortReason)
            expected.push_back(std::string("KyvAbort: ") + r.abortReason + " (movie " + name + ")");
        if (!r.abortReason || r.metric >= 0)
            expected.push_back("second");
        EXPECT_EQ(ScriptHarness::Lines(), expected) << r.what;
        if (r.metric >= 0)
        {
            ASSERT_FALSE(log.types.empty()) << r.what;
            EXPECT_EQ(log.types.front(), r.metric) << r.what;
        }
        EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0) << r.what;
        EXPECT_EQ(gKyvActionInterpreter.thisStack.depth(), 0) << r.what;
        EXPECT_EQ(gKyvActionInterpreter.withStack.depth(), 0) << r.what;
        EXPECT_EQ(KyvScriptFunctionBase::snRegBlockCurrentFrameBase, 0) << r.what;
        EXPECT_EQ(KyvScriptFunctionBase::spFrameStack, nullptr) << r.what;
        EXPECT_EQ(gKyvActionInterpreter.mpCurrentFunction, nullptr) << r.what;
        // The next frame runs, and so do another movie's scripts.
        ScriptHarness::Step({{0, 1}});
        EXPECT_EQ(ScriptHarness::Lines(), Lines{"next frame"}) << r.what;
        ASSERT_TRUE(harness.Load("other" + std::to_string(n++),
                                 ScriptHarness::FramesMovie({"Push \"other movie\"\nTrace\nEnd\n"}), 1));
        EXPECT_EQ(ScriptHarness::Lines(), Lines{"other movie"}) << r.what;
        KyvCallFunction("f", nullptr, nullptr, 0);
        ScriptHarness::Lines();
    }
    KyvHighwaterMemoryMetrics::sOverflowCallback =
        &KyvHighwaterMemoryMetrics_DefaultOverflowCallback::sInstance;
}

TEST_F(InterpreterTest, TheBudgetSkipsTheMovieForTheRestOfTheStep)
{
    gKyvActionInterpreter.mnStepBudget = 100000;
    KyvAsm::Movie m =
        ScriptHarness::FramesMovie({"top:\nBranchAlways top\nEnd\n", "Push \"next\"\nTrace\nEnd\n"});
    m.characters[0].frames[0].push_back(KyvAsm::Control::DoAction("Push \"skipped\"\nTrace\nEnd\n"));
    ASSERT_TRUE(harness.Load("loop", m, 0));
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"KyvAbort: the instruction budget is spent (movie loop)"});
    ASSERT_TRUE(harness.Load("calm", ScriptHarness::FramesMovie({"Push \"calm\"\nTrace\nEnd\n"}), 1));
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"calm"});
    ScriptHarness::Step({{0, 1}});
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"next"});
    // A call by name has its own budget.
    Run("DefineFunction \"spin\" {\n top:\n BranchAlways top\n}\nEnd\n");
    gKyvActionInterpreter.mnHostCallBudget = 1000;
    char buf[32];
    KyvCallFunction("spin", buf, nullptr, 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"KyvAbort: the instruction budget is spent (movie host call)"});
    EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0);
}

TEST_F(InterpreterTest, AFailedAllocationAbortsTheRun)
{
    const char* hoard =
        "Push 0\nStoreRegister 1\nPop\ntop:\nPush \"k\"\nPushRegister 1\nAdd2\nPush \"a value text \"\n"
        "PushRegister 1\nAdd2\nSetVariable\nPushRegister 1\nIncrement\nStoreRegister 1\nPop\n"
        "BranchAlways top\nEnd\n";
    ASSERT_TRUE(
        harness.Load("hoard", ScriptHarness::FramesMovie({"End\n", hoard, "Push \"after\"\nTrace\nEnd\n"})));
    ScriptHarness::Lines();
    RecordingHost::Get().SetBudget(RecordingHost::Get().LiveBytes() + 64 * 1024);
    ScriptHarness::Step({{0, 1}});
    RecordingHost::Get().SetBudget(0);
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"KyvAbort: out of memory (movie hoard)"});
    EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0);
    ScriptHarness::Step({{0, 2}});
    EXPECT_EQ(ScriptHarness::Lines(), Lines{"after"});
}

} // namespace
