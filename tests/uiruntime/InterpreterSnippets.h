// Script snippets with their expected traces, each run as a frame script
// ("End" added): the interpreter's tables, and the seeds of its fuzz target.
#pragma once

#include <string>
#include <vector>

namespace InterpreterSnippets
{

using Lines = std::vector<std::string>;

// Holds four tables of short assembler scripts, each paired with the lines it has to trace;
// nothing here runs them. kAllTables says where each table starts and kTableSizes how many rows it
// has, so the two are read side by side by index. A row is assembled, run under its version, and
// its traces are compared with the expected lines in order. Each row counts on a movie with no
// variables or registers left by another: "Set and GetVariable" leaves x at 5, while "locals of a
// function" ends by expecting x to be undefined.
struct Snippet
{
    // Label of the row, which has no effect on the run. It points at a string literal, so nothing
    // has to free it. Labels hold spaces, quotes and signs, as in "1 / 0", so they can't serve
    // where an identifier is needed. One label may cover several checks: "Divide" runs 7 / 2, 6 /
    // 2 and 1 / 0. Some rows pin results that C++ habits would not predict: "shifts" expects 1
    // shifted left by 33 to be 0, so the count is not cut to its low five bits, which would shift
    // by 1 and give 2.
    const char* what;
    // One instruction or label to a line, with no line break at the end, so the added "End" must
    // start on a new line; a row may even stop at a label, as "wend:" does. Push stacks its
    // operands left to right with the last on top: Push 5 7 then Subtract gives 5 - 7 = -2.
    // CallFunction wants the name on top, then the argument count, then the first argument: Push 3
    // 2 1 3 "f" passes a = 1 and b = 2, and the leftover 3 is dropped. CallMethod wants the object
    // between the name and the count.
    const char* script;
    // One entry for each Trace that runs, in running order. Trace pops what it prints, so two in a
    // row show the top value and then the one below: after Push 1 2, first "2", then "1".
    // Fractions print with six decimals, as 7 / 2 gives "3.500000", but 6 / 2 gives "3". An entry
    // of "" is a traced empty line and differs from no entry at all. Scripts trace "no" on paths
    // that must not run, so it stands in no expected list. Integer results wrap at 32 bits: 65536
    // * 65536 traces "0", and 2147483647 + 1 traces "-2147483648".
    Lines expected;
    // Script version the row runs under, held as a character, so '6' is not the number 6. It stays
    // the last member because rows are filled by position and most leave it out to get '7'. It
    // matters where undefined is involved: Push undefined 1 then Add traces "undefined" under '7'
    // but "1" under '6', and undefined itself traces as an empty line under '6'. Equals2 finds
    // undefined equal to undefined under both, which is why that check appears once for each
    // version. A new row about undefined should say which version it means.
    char version = '7';
};

// Each opcode of the interpreter with its stack effect and result, run as a
// frame script; "End" is added.
inline const Snippet kOpcodes[] = {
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
    {"a bare Return returns undefined, not the caller's value",
     "DefineFunction \"f\" {\n Return\n}\nPush \"mine\" 0 \"f\"\nCallFunction\nTrace\nTrace",
     {"undefined", "mine"}},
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
    {"a try body branching over its catch to the statement's end still runs the finally",
     "Try 3 0 \"e\" {\n Push \"t\"\n Trace\n BranchAlways after\n} {\n Push \"c\"\n Trace\n} {\n Push "
     "\"f\"\n Trace\n}\nafter:\nPush \"after\"\nTrace",
     {"t", "f", "after"}},
    {"a try body branching into its finally",
     "Try 3 0 \"e\" {\n Push \"t\"\n Trace\n BranchAlways fin\n} {\n Push \"c\"\n Trace\n} {\n fin:\n "
     "Push \"f\"\n Trace\n}\nPush \"after\"\nTrace",
     {"t", "f", "after"}},
    {"a catch body branching to the statement's end",
     "Try 3 0 \"e\" {\n Push 1\n Throw\n} {\n Push \"c\"\n Trace\n BranchAlways after\n Push \"no\"\n "
     "Trace\n} {\n Push \"f\"\n Trace\n}\nafter:\nPush \"after\"\nTrace",
     {"c", "f", "after"}},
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

// quirk: each row pins a behaviour kept as this runtime has it.
inline const Snippet kQuirks[] = {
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

// Limits of the stack, of jumps and of the registers. In the first row f pops twice with nothing
// of its own on the stack; "keep" belongs to the caller and must survive, so after the caller pops
// the returned 1, Trace still finds it. In the second the body of With ends exactly where the
// added "End" begins. The loop row stores 1, 2, 3, 4 and 5 in register 1; the first four are less
// than 5 and branch back, the fifth falls through and is traced. The last row reads a register
// beyond the file and must get undefined.
inline const Snippet kCoreEdges[] = {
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

// Equality by the kinds of the two values. Equals2 turns text into a number when the other side is
// numeric, so 1 equals "1.0", 2 equals "2.0005" despite the 0.0005 gap, and 1 differs from "x". A
// boolean equals the number 1 but not the text "1". Between two strings Equals2 minds case, while
// StrictEquals in kQuirks does not. StrictEquals still accepts 1 against 1.0, and 1.0005 against
// 1.0, but refuses number against text and boolean against number in either order. A level holder
// such as "_level5" equals undefined under both opcodes.
inline const Snippet kEquals2[] = {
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

// Each entry is a pointer to the first row of a table, because an array put in this list decays to
// a pointer and loses its length. Rows must therefore be counted with the entry of the same index
// in kTableSizes: index 2 is kCoreEdges, whose rows are kAllTables[2][0] to kAllTables[2][3]. No
// closing row marks the end of a table. The pointers own nothing, and the tables live as long as
// the program. A new table goes into both lists at the same position, or the rows of one table
// would be counted with the size of another.
inline const std::vector<const Snippet*> kAllTables = {kOpcodes, kQuirks, kCoreEdges, kEquals2};
// The lengths are taken from the arrays themselves, since std::size works on an array type but
// does not compile on the bare pointers in kAllTables. The count is fixed at compile time, so a
// row added to a table is included without any edit here. The order has to match kAllTables: index
// 3 is kEquals2 with 8 rows, so its last valid row index is 7. A table added only to kAllTables
// would make a loop over that list read past the end of this one. std::size(kAllTables) gives the
// number of tables, not of rows.
inline const std::size_t kTableSizes[] = {std::size(kOpcodes), std::size(kQuirks), std::size(kCoreEdges),
                                          std::size(kEquals2)};

} // namespace InterpreterSnippets
