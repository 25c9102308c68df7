// Script snippets of object creation and the global functions with their
// expected traces, each run as a frame script: the tests' tables and seeds of
// the action-stream fuzz target.
#pragma once

#include "tests/uiruntime/InterpreterSnippets.h"

namespace ObjectSnippets
{

using InterpreterSnippets::Snippet;

// o = new C, with C's prototype holding m = 1 (the scripts below add to it).
inline const char* const kClassC =
    "DefineFunction \"C\" {\n}\nPush \"C\"\nGetVariable\nPush \"prototype\"\nGetMember\n"
    "Push \"m\" 1\nSetMember\nPush \"o\" 0 \"C\"\nNewObject\nSetVariable\n";

// NewObject finds the class name on top, then the argument count, then the arguments with the
// first uppermost: "b" "a" 2 "Array" makes a,b. InitObject takes name and value pairs under their
// count. Enumerate leaves the names above an undefined that ends the list, and Trace pops from the
// top, so the prototype's m shows before own. In the super(...) entry C sets c = 3, A sets a = 1
// and B sets b = 2, each after calling its parent, so o traces 1, 2, 3. Scripts using o or C need
// kClassC run first.
inline const Snippet kCreation[] = {
    {"new Array(3)",
     "Push 3 1 \"Array\"\nNewObject\nStoreRegister 1\nPush \"length\"\nGetMember\nTrace\nPushRegister "
     "1\nTrace",
     {"3", ",,undefined"}},
    {"new Array(3.0)", "Push 3.0 1 \"Array\"\nNewObject\nPush \"length\"\nGetMember\nTrace", {"3"}},
    // quirk: a number with a fraction, or a negative one, is element 0
    {"new Array(3.5)",
     "Push 3.5 1 \"array\"\nNewObject\nStoreRegister 1\nPush \"length\"\nGetMember\nTrace\nPushRegister "
     "1\nTrace",
     {"1", "3.500000"}},
    {"new Array(-1)", "Push -1 1 \"Array\"\nNewObject\nTrace", {"-1"}},
    {"new Array(0)", "Push 0 1 \"Array\"\nNewObject\nPush \"length\"\nGetMember\nTrace", {"0"}},
    {"new Array('a', 'b')", "Push \"b\" \"a\" 2 \"Array\"\nNewObject\nTrace", {"a,b"}},
    {"new of no class", "Push 1 1 \"Nothing\"\nNewObject\nTrace", {"undefined"}},
    {"new of the built-in classes",
     "Push \"x\" 1 \"Error\"\nNewObject\nTrace\nPush 0 \"String\"\nNewObject\nTrace\nPush 0 "
     "\"XML\"\nNewObject\nPush \"status\"\nGetMember\nTrace",
     {"x", "", "0"}},
    {"object literal",
     "Push \"a\" 1 \"b\" 2 2\nInitObject\nStoreRegister 1\nPush \"a\"\nGetMember\nTrace\nPushRegister "
     "1\nPush "
     "\"b\"\nGetMember\nTrace",
     {"1", "2"}},
    {"array literal", "Push 3 2 1 3\nInitArray\nTrace", {"1,2,3"}},
    {"literal counts beyond the stack",
     "Push 1 2 9\nInitArray\nTrace\nPush 1 5\nInitObject\nTrace",
     {"undefined", "undefined"}},
    {"InstanceOf with one value", "Push 1\nInstanceOf\nTrace", {"undefined"}},
    {"CastOp with one value", "Push 1\nCastOp\nTrace", {"undefined"}},
    {"for-in: own names, then the prototype's",
     "Push \"o\"\nGetVariable\nPush \"own\" 1\nSetMember\nPush \"o\"\nEnumerate\nTrace\nTrace\nTrace",
     {"m", "own", "undefined"}},
    {"for-in: a name on both lists twice",
     "Push \"o\"\nGetVariable\nPush \"m\" 2\nSetMember\nPush "
     "\"o\"\nGetVariable\nEnumerate2\nTrace\nTrace\nTrace",
     {"m", "m", "undefined"}},
    {"for-in over a value without a table",
     "Push 5\nEnumerate2\nTrace\nPush \"end\"\nTrace",
     {"undefined", "end"}},
    {"instance and prototype",
     "Push \"o\"\nGetVariable\nPush \"m\"\nGetMember\nTrace\nPush \"o\"\nGetVariable\nPush "
     "\"C\"\nGetVariable\n"
     "InstanceOf\nTrace\nPush 1\nPush \"C\"\nGetVariable\nInstanceOf\nTrace",
     {"1", "true", "false"}},
    {"Extends keeps the subclass prototype's members",
     "DefineFunction \"A\" {\n}\nDefineFunction \"B\" {\n}\nPush \"B\"\nGetVariable\nPush \"prototype\"\n"
     "GetMember\nPush \"keep\" 5\nSetMember\nPush \"B\"\nGetVariable\nPush \"A\"\nGetVariable\nExtends\n"
     "Push \"A\"\nGetVariable\nPush \"prototype\"\nGetMember\nPush \"sup\" 6\nSetMember\n"
     "Push \"b\" 0 \"B\"\nNewObject\nSetVariable\nPush \"b\"\nGetVariable\nPush \"keep\"\nGetMember\nTrace\n"
     "Push \"b\"\nGetVariable\nPush \"sup\"\nGetMember\nTrace\nPush \"b\"\nGetVariable\nPush "
     "\"A\"\nGetVariable\n"
     "InstanceOf\nTrace",
     {"5", "6", "true"}},
    {"interfaces seen by InstanceOf and CastOp",
     "DefineFunction \"I\" {\n}\nDefineFunction \"J\" {\n}\nDefineFunction \"K\" {\n}\n"
     "Push \"J\"\nGetVariable\nPush \"I\"\nGetVariable\nPush 2 \"K\"\nGetVariable\nImplementsOp\n"
     "Push \"k\" 0 \"K\"\nNewObject\nSetVariable\nPush \"k\"\nGetVariable\nPush \"I\"\nGetVariable\n"
     "InstanceOf\nTrace\nPush \"J\"\nGetVariable\nPush \"k\"\nGetVariable\nCastOp\nTypeOf\nTrace\n"
     "Push \"C\"\nGetVariable\nPush \"k\"\nGetVariable\nCastOp\nTrace",
     {"true", "object", "undefined"}},
    // super(...) in a constructor runs the constructor its class extends, on
    // the object under construction, however deep the chain.
    {"super(...) in constructors",
     "DefineFunction \"C\" {\n Push \"this\"\n GetVariable\n Push \"c\" 3\n SetMember\n}\n"
     "DefineFunction \"A\" \"v\" {\n Push \"v\"\n GetVariable\n Push 1\n Push \"super\"\n GetVariable\n "
     "Push undefined\n CallMethod\n Pop\n Push \"this\"\n GetVariable\n Push \"a\" 1\n SetMember\n}\n"
     "DefineFunction2 \"B\" 3 17 {\n Push 7 1\n PushRegister 2\n Push undefined\n CallMethod\n Pop\n "
     "PushRegister 1\n Push \"b\" 2\n SetMember\n}\n"
     "Push \"A\"\nGetVariable\nPush \"C\"\nGetVariable\nExtends\n"
     "Push \"B\"\nGetVariable\nPush \"A\"\nGetVariable\nExtends\n"
     "Push \"o\" 0 \"B\"\nNewObject\nSetVariable\n"
     "Push \"o\"\nGetVariable\nPush \"a\"\nGetMember\nTrace\nPush \"o\"\nGetVariable\nPush "
     "\"b\"\nGetMember\nTrace\nPush \"o\"\nGetVariable\nPush \"c\"\nGetMember\nTrace\n"
     "Push \"a\" 0 \"A\"\nNewObject\nSetVariable\nPush \"a\"\nGetVariable\nPush \"c\"\nGetMember\nTrace\n"
     "Push \"k\" 0 \"C\"\nNewObject\nSetVariable\nPush \"k\"\nGetVariable\nPush \"c\"\nGetMember\nTrace",
     {"1", "2", "3", "3", "3"}},
    {"the constructor runs on the new object",
     "DefineFunction \"P\" \"v\" {\n Push \"this\"\n GetVariable\n Push \"v\"\n Push \"v\"\n GetVariable\n "
     "SetMember\n}\n"
     "Push 4 1 \"P\"\nNewObject\nPush \"v\"\nGetMember\nTrace",
     {"4"}},
};

// Each runs as a frame script; CallFunction takes its arguments last first.
inline const Snippet kGlobals[] = {
    {"parseInt", "Push \"  -42px\" 1 \"parseInt\"\nCallFunction\nTrace", {"-42"}},
    {"parseInt hex", "Push \"0x1F\" 1 \"parseInt\"\nCallFunction\nTrace", {"31"}},
    {"parseInt negative hex", "Push \"-0x1F\" 1 \"parseInt\"\nCallFunction\nTrace", {"undefined"}},
    {"parseInt octal", "Push \"017\" 1 \"parseInt\"\nCallFunction\nTrace", {"15"}},
    // quirk: the leading 0 is a digit, 8 none in octal
    {"parseInt 08", "Push \"08\" 1 \"parseInt\"\nCallFunction\nTrace", {"0"}},
    {"parseInt abc", "Push \"abc\" 1 \"parseInt\"\nCallFunction\nTrace", {"undefined"}},
    // quirk: no plus sign
    {"parseInt +5", "Push \"+5\" 1 \"parseInt\"\nCallFunction\nTrace", {"undefined"}},
    {"parseInt radix 16", "Push 16 \"ff\" 2 \"parseInt\"\nCallFunction\nTrace", {"255"}},
    // quirk: the prefix stays consumed under radix 10
    {"parseInt 0x1F, 10", "Push 10 \"0x1F\" 2 \"parseInt\"\nCallFunction\nTrace", {"1"}},
    // A character that is no digit ends the number whatever the radix.
    {"parseInt radix 100", "Push 100 \"12-3\" 2 \"parseInt\"\nCallFunction\nTrace", {"102"}},
    {"parseInt wraps", "Push \"4294967297\" 1 \"parseInt\"\nCallFunction\nTrace", {"1"}},
    {"parseInt of a number", "Push 5 1 \"parseInt\"\nCallFunction\nTrace", {"undefined"}},
    {"parseFloat", "Push \"3.25\" 1 \"parseFloat\"\nCallFunction\nTrace", {"3.250000"}},
    {"parseFloat 1e3", "Push \"1e3\" 1 \"parseFloat\"\nCallFunction\nTrace", {"1000"}},
    // quirk: the exponent has no sign
    {"parseFloat 1e-3", "Push \"1e-3\" 1 \"parseFloat\"\nCallFunction\nTrace", {"1"}},
    {"parseFloat .5", "Push \".5\" 1 \"parseFloat\"\nCallFunction\nTrace", {"0.500000"}},
    {"parseFloat x", "Push \"x\" 1 \"parseFloat\"\nCallFunction\nTrace", {"undefined"}},
    {"parseFloat -1.5.5", "Push \"-1.5.5\" 1 \"parseFloat\"\nCallFunction\nTrace", {"-1.500000"}},
    // Digits past the float's smallest step add nothing, and a dot after them
    // still ends the number.
    {"parseFloat long fraction",
     "Push \"0.0000000000000000000000000000000000000000000000000000000000005\" 1 "
     "\"parseFloat\"\nCallFunction\nTrace\n"
     "Push \"1.0000000000000000000000000000000000000000000000000000000000009\" 1 "
     "\"parseFloat\"\nCallFunction\nTrace\n"
     "Push \"2.000000000000000000000000000000000000000000000000000000000000.5\" 1 "
     "\"parseFloat\"\nCallFunction\nTrace",
     {"0", "1", "2"}},
    // quirk: "%20" and "%A", no leading zero
    {"escape", "Push \"a b\" 1 \"escape\"\nCallFunction\nTrace", {"a%20b"}},
    {"escape dot", "Push \"a.b\" 1 \"escape\"\nCallFunction\nTrace", {"a%2Eb"}},
    {"escape line feed", "Push 10\nAsciiToChar\nPush 1 \"escape\"\nCallFunction\nTrace", {"%A"}},
    {"escape UTF-8", "Push \"\xC3\xA9\" 1 \"escape\"\nCallFunction\nTrace", {"%C3%A9"}},
    {"escape a number", "Push 5 1 \"escape\"\nCallFunction\nTrace", {""}},
    {"unescape", "Push \"a+b%21\" 1 \"unescape\"\nCallFunction\nTrace", {"a b!"}},
    {"unescape ends",
     "Push \"a%\" 1 \"unescape\"\nCallFunction\nTrace\nPush \"a%4\" 1 \"unescape\"\n"
     "CallFunction\nTrace\nPush \"%00b\" 1 \"unescape\"\nCallFunction\nTrace",
     {"a%", "a\x04", "b"}},
    {"Boolean",
     "Push \"abc\" 1 \"Boolean\"\nCallFunction\nTrace\nPush \"0\" 1 \"Boolean\"\nCallFunction\nTrace\n"
     "Push 0 0 \"Array\"\nNewObject\nPush 1 \"Boolean\"\nCallFunction\nTrace\nPush 0 \"Boolean\"\n"
     "CallFunction\nTrace",
     {"true", "false", "false", "undefined"}},
    {"isNaN",
     "Push \"x\" 1 \"isNaN\"\nCallFunction\nTrace\nPush 2 1 \"isNaN\"\nCallFunction\nTrace\nPush 0 "
     "\"isNaN\"\nCallFunction\nTrace",
     {"true", "false", "true"}},
    // quirk: the property flags are not kept
    {"ASSetPropFlags", "Push 1 2 3 \"ASSetPropFlags\"\nCallFunction\nTrace", {"undefined"}},
};

} // namespace ObjectSnippets
