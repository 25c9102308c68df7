// The compiled-script loader: the byte layout, declarations, code lines, the
// split between scripts of one asset, and malformed streams.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/script/ScriptTestWorld.h"

namespace ScriptTest
{
namespace
{

// Pins down how assembled script bytes become a loaded script, and what remains of a script when
// those bytes are damaged. Text goes through the assembler into a byte stream, Load turns the
// stream into registers and code lines, and the tests then read those members directly or execute
// the script. Two tables of rows hold most cases: one for declarations, one for malformed streams,
// each run by a single parameterised test. The remaining tests cover the split between scripts,
// deferred script look-ups, every possible cut of an asset, and the assembler's own dump and error
// reports.
constexpr const char* kAddScript = R"(
NAME "Add"
DEFI INT#0 "2"
DEFI INT#1 "3"
DEFI INT#2 "0"
VARDECL INT#3
CODE
ADDI (INT#3, INT#2) (INT#0, INT#2) (INT#1, INT#2)
)";

// The exact bytes expected for kAddScript, 54 in all. A change to the text above or to the byte
// layout has to be carried over here and into kTwoScriptsHex, which begins with the same bytes.
constexpr const char* kAddHex =
    "800c03416464800802080001328008020801013380080208020130801402080380208040020803020802"
    "020800020802020801020802";
// The Add script followed by script B referring to it (SHA-256 c6af00cb...).
constexpr const char* kTwoScriptsHex =
    "800c034164648008020800013280080208010133800802080201308014020803802080400208"
    "03020802020800020802020801020802800c01428006020100034164648020";

// Takes two digits at a time and stops as soon as either one is the terminator, so a stray last
// digit is dropped and nothing past the string is read.
std::vector<u8> Hex(const char* hex)
{
    std::vector<u8> out;
    for (std::size_t i = 0; hex[i] != 0 && hex[i + 1] != 0; i += 2)
        out.push_back(static_cast<u8>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

// A failed assembly marks the test as failed with the assembler's message but does not stop it;
// the caller goes on with whatever bytes were produced.
std::vector<u8> Assemble(const std::string& text)
{
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(AssembleScript(text, bytes, &error)) << error;
    return bytes;
}

TEST(ScriptLoad, OpcodeWordsReadFifteenBits)
{
    struct Row
    {
        std::vector<u8> bytes;
        u32 opcode;
    };
    // The top bit only marks an opcode word and the other fifteen form the number: 0x8025 gives
    // 0x25, 0xFFFF gives 32767, and 0x8100 gives 256, which shows that the high byte counts too.
    for (const Row& row : {Row{{0x80, 0x25}, IT_CALL}, Row{{0xFF, 0xFF}, 32767}, Row{{0x81, 0x00}, 256}})
    {
        World world;
        ScriptKilnish script(world);
        EXPECT_EQ(script.Load(row.bytes.data(), 2), 2);
        // Neither NAME nor CODE precedes the word, yet it is stored as a code line and the script
        // is valid.
        ASSERT_EQ(script.m_LineVec.size(), 1u);
        EXPECT_EQ(static_cast<u32>(script.m_LineVec[0].instruction), row.opcode);
        EXPECT_TRUE(script.m_Valid);
    }
}

TEST(ScriptLoad, AddScriptAssemblesLoadsAndRuns)
{
    EXPECT_EQ(Assemble(kAddScript), Hex(kAddHex));
    World world;
    ScriptKilnish& add = world.Load(kAddScript);
    ASSERT_EQ(add.m_Registers.size(), 4u);
    for (u8 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(add.m_Registers[i]->regType, RT_INT);
        EXPECT_EQ(add.m_Registers[i]->regIndex, i);
    }
    // VARDECL makes a variable, unlike the constants that DEFI declares.
    EXPECT_FALSE(add.m_Registers[3]->isConst);
    ASSERT_EQ(add.m_LineVec.size(), 1u);
    EXPECT_EQ(add.m_LineVec[0].instruction, IT_ADDI);
    const std::vector<s16> params(add.m_LineVec[0].param, add.m_LineVec[0].param + 6);
    // Parameters are positions in m_Registers, stored as pairs of a register and the register
    // holding its element index. The four registers were declared in index order, so here position
    // and index agree.
    EXPECT_EQ(params, (std::vector<s16>{3, 2, 0, 2, 1, 2}));
    EXPECT_STREQ(add.GetName(), "Add");
    add.Execute(cTime(0u));
    // INT#2 holds 0 and selects element 0 in all three pairs, so the line computes INT#3[0] =
    // INT#0[0] + INT#1[0] = 2 + 3.
    EXPECT_EQ(Reg(add, RT_INT, 3), 5);
}

TEST(ScriptLoad, TwoScriptsSplitAtTheSecondName)
{
    const std::vector<u8> asset =
        Assemble(std::string(kAddScript) + "NAME \"B\"\nDEFSCR SCRIPT#0 \"Add\"\nCODE\n");
    EXPECT_EQ(asset, Hex(kTwoScriptsHex));
    World world;
    // The first Load stops in front of the second NAME after 54 bytes, and the next one takes the
    // remaining 15 of the 69.
    EXPECT_EQ(world.LoadBytes(asset), (std::vector<s32>{54, 15}));
    ASSERT_EQ(world.m_Scripts.size(), 2u);
    ScriptKilnish& b = *world.m_Scripts[1];
    EXPECT_STREQ(b.GetName(), "B");
    // Loading only queues the look-up by script name. The register stays at -1 until
    // ResolvePendingLookups finds Add, which sits at position 0 in the world.
    EXPECT_EQ(Reg(b, RT_SCRIPT, 0), -1);
    EXPECT_TRUE(b.HasPendingLookups());
    b.ResolvePendingLookups();
    EXPECT_FALSE(b.HasPendingLookups());
    EXPECT_EQ(Reg(b, RT_SCRIPT, 0), 0);
}

// A look-up that fails is kept and can be tried again, so a script may refer to one that is loaded
// after it.
TEST(ScriptLoad, LookupsThatFindNothingStayPending)
{
    World world;
    ScriptKilnish& s = world.Load("NAME \"S\"\nDEFSCR SCRIPT#1 \"Later\"\nCODE\n");
    s.ResolvePendingLookups();
    EXPECT_TRUE(s.HasPendingLookups());
    // The world holds scripts by unique_ptr, so the reference s survives the growth of m_Scripts.
    // The new script lands at position 1, the value expected below.
    world.Load("NAME \"Later\"\nCODE\n");
    s.ResolvePendingLookups();
    EXPECT_FALSE(s.HasPendingLookups());
    EXPECT_EQ(Reg(s, RT_SCRIPT, 1), 1);
}

// Declarations, one row each: the text and what the loaded script holds.
struct DeclarationRow
{
    const char* name;
    std::string text;
    std::function<void(const ScriptKilnish&, World&)> check;
};

class ScriptDeclarations : public NativeFixture, public ::testing::WithParamInterface<DeclarationRow>
{
};

TEST_P(ScriptDeclarations, Apply)
{
    // The native and the enumerator must be in place before Load, because DEFFP and DEFEN are
    // looked up while the stream is read.
    RegisterIntrinsic(m_Record);
    m_World.m_Enums[{ELFHASH::BuildHash("Colour"), ELFHASH::BuildHash("Blue")}] = 7;
    const ScriptKilnish& script = m_World.Load(GetParam().text);
    GetParam().check(script, m_World);
}

std::string Repeat(const std::string& line, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += line;
    return out;
}

// Declares a 65-element array and pushes the constants 100 to 164 ahead of CODE, so the pushes and
// the FILL act during loading. That is one push more than the 64 that are kept.
std::string Pushes65()
{
    std::string out = "VARDECL INT#200 \"65\"\n";
    for (int i = 0; i < 65; ++i)
        out += "DEFI INT#" + std::to_string(i) + " \"" + std::to_string(100 + i) + "\"\nPUSHARG INT#" +
               std::to_string(i) + "\n";
    return out + "FILL INT#200\nCODE\n";
}

const DeclarationRow kDeclarations[] = {
    {"EverySeconds", "DEFI INT#0 \"2\"\nEVERYS INT#0\nCODE\n",
     [](const ScriptKilnish& s, World&)
     {
         // Seconds are stored as milliseconds: 2 becomes 2000.
         EXPECT_EQ(s.m_Frequency, FREQUENCY_EVERYMILLISECONDS);
         EXPECT_EQ(s.m_EveryFrequency, 2000);
     }},
    {"EveryFramesCallsMilliseconds",
     "DEFI INT#0 \"3\"\nEVERYC INT#0\nDEFI INT#1 \"250\"\nEVERYM INT#1\nCODE\n",
     [](const ScriptKilnish& s, World&)
     {
         // The later declaration wins: EVERYM replaces both the unit and the count that EVERYC had
         // set.
         EXPECT_EQ(s.m_Frequency, FREQUENCY_EVERYMILLISECONDS);
         EXPECT_EQ(s.m_EveryFrequency, 250);
     }},
    {"EnumValue", "DEFEN ENUM#0 \"Colour::Blue\"\nCODE\n",
     [](const ScriptKilnish& s, World&)
     {
         EXPECT_TRUE(s.m_Valid);
         // An enum register has two elements, the enumerator's value and then the hash of the
         // enum's name.
         EXPECT_EQ(Reg(s, RT_ENUM, 0, 0), 7);
         EXPECT_EQ(Reg(s, RT_ENUM, 0, 1), static_cast<s32>(ELFHASH::BuildHash("Colour")));
     }},
    {"VariableOfEight", "VARDECL INT#4 \"8\"\nVARDECL INT#4 \"3\"\nCODE\nVARDECL INT#4\n",
     [](const ScriptKilnish& s, World&)
     {
         // The first VARDECL fixes the size. Repeating it with 3, or again after CODE, neither
         // resizes the register nor adds another, and it leaves no code line.
         ASSERT_EQ(s.m_Registers.size(), 1u);
         EXPECT_EQ(s.m_Registers[0]->count, 8);
         EXPECT_FALSE(s.m_Registers[0]->isConst);
         for (u32 k = 0; k < 8; ++k)
             EXPECT_EQ(s.m_Registers[0]->values[k], -1);
         EXPECT_TRUE(s.m_LineVec.empty());
     }},
    {"SixtyFifthPushIgnored", Pushes65(),
     [](const ScriptKilnish& s, World&)
     {
         // Pushes 0 to 63 arrive as 100 to 163; the 65th is dropped, so the last element keeps its
         // initial -1.
         EXPECT_EQ(Reg(s, RT_INT, 200, 0), 100);
         EXPECT_EQ(Reg(s, RT_INT, 200, 63), 163);
         EXPECT_EQ(Reg(s, RT_INT, 200, 64), -1);
     }},
    {"FirstLabelIsLineZero", "CODE\nLABEL INT#9\nNOOP\nLABEL INT#8\n",
     [](const ScriptKilnish& s, World&)
     {
         EXPECT_EQ(Reg(s, RT_INT, 9), 0);
         EXPECT_EQ(Reg(s, RT_INT, 8), 2);
         EXPECT_EQ(s.m_LineVec.size(), 3u);
     }},
    {"EmptyParamDeclaresNothing", "PARAM []\nPARAM INT#1\nCODE\n",
     [](const ScriptKilnish& s, World&)
     {
         // The vector holds register positions, not register indices: INT#1 is the first register
         // created, hence 0.
         EXPECT_EQ(s.m_ParamVec, (std::vector<s32>{0}));
         EXPECT_EQ(s.m_ParamCopyRegisters.size(), 1u);
     }},
    {"DuplicateParamStaysPaired", "DEFI INT#1 \"4\"\nPARAM INT#1\nPARAM INT#1\nCODE\n",
     [](const ScriptKilnish& s, World&)
     {
         // The two vectors run in parallel, one entry per PARAM, so a repeated parameter must
         // appear twice in both or later entries would no longer match.
         EXPECT_EQ(s.m_ParamVec, (std::vector<s32>{0, 0}));
         ASSERT_EQ(s.m_ParamCopyRegisters.size(), 2u);
         EXPECT_EQ(s.m_ParamCopyRegisters[0], s.m_Registers[0]);
         EXPECT_EQ(s.m_ParamCopyRegisters[1], s.m_Registers[0]);
     }},
    {"TextsAndTruths",
     "DEFE ENTITY#0 \"Tile07\"\nDEFBL BLUEPRINT#0 \"Token\"\nDEFB BOOL#0 \"true\"\nDEFB BOOL#1 \"false\"\n"
     "DEFB BOOL#2 \"TRUE\"\nDEFF FLOAT#0 \"1.5\"\nDEFSTR STR#0 \"hi\"\nDEFSTR STR#1 \"hi\"\nDEFSTR STR#2 "
     "\"\"\n"
     "DEFFP FUNCTION#0 \"record\"\nCODE\n",
     [](const ScriptKilnish& s, World& w)
     {
         EXPECT_TRUE(s.m_Valid);
         EXPECT_EQ(Reg(s, RT_ENTITY, 0), static_cast<s32>(ELFHASH::BuildHash("Tile07")));
         EXPECT_EQ(Reg(s, RT_BLUEPRINT, 0), static_cast<s32>(ELFHASH::BuildHash("Token")));
         EXPECT_EQ(Reg(s, RT_BOOL, 0), 1);
         EXPECT_EQ(Reg(s, RT_BOOL, 1), 0);
         // Only the lower-case spellings are recognised; "TRUE" leaves the register at -1 without
         // making the script invalid.
         EXPECT_EQ(Reg(s, RT_BOOL, 2), -1);
         // Float registers hold the raw IEEE bits, and 0x3FC00000 is 1.5f.
         EXPECT_EQ(Reg(s, RT_FLOAT, 0), 0x3FC00000);
         // Equal texts share one literal, so both registers get id 0.
         EXPECT_EQ(Reg(s, RT_STR, 0), 0);
         EXPECT_EQ(Reg(s, RT_STR, 1), 0);
         EXPECT_EQ(Reg(s, RT_STR, 2), -1);
         EXPECT_EQ(w.m_Literals.size(), 1u);
         // The native was registered as "Record"; the lower-case spelling still finds it.
         EXPECT_EQ(Reg(s, RT_FUNCTION, 0), 1);
     }},
    {"ContextsAndActivation", "DEFBL BLUEPRINT#3 \"Token\"\nCTXTB BLUEPRINT#3\nDACTV\nRUNONLOAD\nCODE\n",
     [](const ScriptKilnish& s, World&)
     {
         EXPECT_EQ(s.m_Context, CONTEXT_BLUEPRINT);
         EXPECT_TRUE(s.IsBlueprintTemplate());
         EXPECT_EQ(s.GetTemplateBlueprintId(), ELFHASH::BuildHash("Token"));
         EXPECT_EQ(s.GetTemplateKindOf(), 86);
         EXPECT_FALSE(s.m_Activated);
         EXPECT_EQ(s.m_Frequency, FREQUENCY_RUNONLOAD);
     }},
    {"SporadicSeconds",
     "DEFI INT#0 \"2\"\nDEFI INT#1 \"5\"\nSPORSEC INT#0 INT#1\nLOOP INT#0\nSPORMSEC INT#0 INT#1\nCODE\n",
     [](const ScriptKilnish& s, World&)
     {
         // SPORMSEC comes after LOOP and so decides the frequency, but the loop count of 2 that
         // LOOP set remains.
         EXPECT_EQ(s.m_Frequency, FREQUENCY_SPORADIC);
         EXPECT_EQ(s.m_SporadicLow, 2);
         EXPECT_EQ(s.m_SporadicHigh, 5);
         EXPECT_EQ(s.m_RemainingLoops, 2);
     }},
    {"LoadTimeMove", "DEFI INT#0 \"9\"\nMOV INT#1 INT#0\nCODE\nMOV (INT#2, INT#3) (INT#0, INT#3)\n",
     [](const ScriptKilnish& s, World&)
     {
         // Ahead of CODE a MOV is carried out at once, during loading; the one after CODE is only
         // stored as a line.
         EXPECT_EQ(Reg(s, RT_INT, 1), 9);
         ASSERT_EQ(s.m_LineVec.size(), 1u);
         EXPECT_EQ(s.m_LineVec[0].instruction, IT_MOV);
     }},
    {"DeclarationInCodeIsAnInertLine", "CODE\nDEFI INT#0 \"5\"\nLINE \"12\"\nBREAKPOINT\n",
     [](const ScriptKilnish& s, World&)
     {
         // After CODE a DEFI is stored as a line and no longer assigns, so INT#0 is created but
         // stays at -1. LINE and BREAKPOINT leave no line at all.
         ASSERT_EQ(s.m_LineVec.size(), 1u);
         EXPECT_EQ(s.m_LineVec[0].instruction, IT_DEFI);
         EXPECT_EQ(Reg(s, RT_INT, 0), -1);
     }},
};

// Row names become test names, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Table, ScriptDeclarations, ::testing::ValuesIn(kDeclarations),
                         [](const auto& row) { return std::string(row.param.name); });

// Malformed streams, one row each: the stream, whether the first script stays
// valid, the bytes its Load consumes (-1: the whole stream) and its dump.
struct MalformedRow
{
    const char* name;
    std::string text;
    bool valid;
    s32 consumed;
    std::function<void(const ScriptKilnish&)> check;
};

class ScriptMalformed : public NativeFixture, public ::testing::WithParamInterface<MalformedRow>
{
};

TEST_P(ScriptMalformed, Load)
{
    const MalformedRow& row = GetParam();
    // The script is loaded directly rather than through the world, so one Load call is seen alone
    // and anything it leaves for a next script shows up in the consumed count.
    std::vector<u8> bytes = Assemble(row.text);
    ScriptKilnish script(m_World);
    const s32 consumed = script.Load(bytes.data(), static_cast<u32>(bytes.size()));
    EXPECT_EQ(consumed, row.consumed < 0 ? static_cast<s32>(bytes.size()) : row.consumed)
        << DumpScript(script);
    EXPECT_EQ(script.m_Valid, row.valid) << DumpScript(script);
    if (row.check)
        row.check(script);
}

const MalformedRow kMalformed[] = {
    {"TypeZeroInEmptyTable", "DEFI [00 05] \"4\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s)
     {
         // Type byte 0 matches no existing entry in an empty table, so a register of type RT_NONE
         // is created and still receives the 4.
         ASSERT_EQ(s.m_Registers.size(), 1u);
         EXPECT_EQ(s.m_Registers[0]->regType, RT_NONE);
         EXPECT_EQ(s.m_Registers[0]->values[0], 4);
     }},
    {"TypeZeroIsEntryZero", "DEFI INT#7 \"1\"\nDEFI [00 05] \"4\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s)
     {
         // Once the table has an entry, type byte 0 stands for position 0 whatever the index byte
         // says: INT#7 changes from 1 to 4 and no register is added.
         ASSERT_EQ(s.m_Registers.size(), 1u);
         EXPECT_EQ(Reg(s, RT_INT, 7), 4);
     }},
    {"TypeTwelveIsInt", "DEFI [0C 01] \"3\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_INT, 1), 3); }},
    {"TypeThirteenIsInt", "DEFI [0D 02] \"3\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_INT, 2), 3); }},
    {"TypeTwoFiftyFiveIsInt", "DEFI [FF 02] \"3\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_INT, 2), 3); }},
    // quirk: a seventh parameter skips the rest of the asset, the next script too.
    {"SeventhParameter", "CODE\nADDI INT#0 INT#0 INT#0 INT#0 INT#0 INT#0 INT#1\nNAME \"Next\"\nCODE\n", false,
     -1,
     [](const ScriptKilnish& s)
     {
         // The line is kept with its first six parameters. Reading ends before the register of the
         // seventh is created, so INT#1 does not exist.
         EXPECT_EQ(s.m_LineVec.size(), 1u);
         EXPECT_EQ(Reg(s, RT_INT, 1), kAbsent);
     }},
    {"LengthPastTheEnd", "DEFI INT#0 \"1\"\nRAW 80 08 02 08 01 09 41", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_INT, 1), kAbsent); }},
    {"LoneTrailingByte", "DEFI INT#0 \"1\"\nCODE\nRAW 80", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_INT, 0), 1); }},
    {"LoneLeadingByte", "RAW 80", false, 1, nullptr},
    {"EmptyNumber", "DEFI INT#0 \"\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_INT, 0), -1); }},
    {"NonNumericText", "DEFI INT#0 \"abc\"\nDEFF FLOAT#0 \"x1\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s)
     {
         EXPECT_EQ(Reg(s, RT_INT, 0), -1);
         EXPECT_EQ(Reg(s, RT_FLOAT, 0), -1);
     }},
    {"IntegerOutOfRange", "DEFI INT#0 \"4294967296\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_INT, 0), -1); }},
    {"FloatOutOfRange", "DEFF FLOAT#0 \"1e50\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_FLOAT, 0), -1); }},
    {"NumbersWithTrailingText", "DEFI INT#0 \" -12kg\"\nDEFF FLOAT#0 \"0.5f\"\nCODE\n", true, -1,
     [](const ScriptKilnish& s)
     {
         // A number is read as far as it goes: leading space and trailing text are accepted, and
         // the script stays valid.
         EXPECT_EQ(Reg(s, RT_INT, 0), -12);
         EXPECT_EQ(Reg(s, RT_FLOAT, 0), 0x3F000000);
     }},
    {"CountOutOfRange", "VARDECL INT#0 \"70000\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(s.m_Registers[0]->count, 1); }},
    {"EmptyLevelContext", "CTXTL \"\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(s.m_Context, CONTEXT_GLOBAL); }},
    {"EmptyBlueprintContext", "CTXTB\nCTXTK []\nCODE\n", false, -1,
     [](const ScriptKilnish& s)
     {
         EXPECT_EQ(s.m_Context, CONTEXT_GLOBAL);
         EXPECT_FALSE(s.IsBlueprintTemplate());
         EXPECT_FALSE(s.IsKindOfTemplate());
     }},
    {"EmptyFrequency", "EVERYM\nCODE\n", false, -1,
     [](const ScriptKilnish& s)
     {
         // With no operand the script is invalid but is left running every single frame.
         EXPECT_EQ(s.m_Frequency, FREQUENCY_EVERYFRAMES);
         EXPECT_EQ(s.m_EveryFrequency, 1);
     }},
    {"EmptyLoop", "LOOP\nCODE\n", false, -1,
     [](const ScriptKilnish& s)
     {
         // The loop frequency is applied even without a count, and the count is then 1.
         EXPECT_EQ(s.m_Frequency, FREQUENCY_LOOP);
         EXPECT_EQ(s.m_RemainingLoops, 1);
     }},
    {"EmptySporadicBound", "DEFI INT#0 \"3\"\nSPORMSEC INT#0\nCODE\n", false, -1,
     [](const ScriptKilnish& s)
     {
         // One missing bound spoils the pair: the given low bound of 3 is not used either, and
         // both end up as 1.
         EXPECT_EQ(s.m_SporadicLow, 1);
         EXPECT_EQ(s.m_SporadicHigh, 1);
     }},
    {"EnumWithoutSeparator", "DEFEN ENUM#0 \"Colour.Blue\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_ENUM, 0), -1); }},
    {"EnumValueUnknown", "DEFEN ENUM#0 \"Colour::Red\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_ENUM, 0, 1), -1); }},
    {"NativeUnknown", "DEFFP FUNCTION#0 \"NoSuchNative\"\nCODE\n", false, -1,
     [](const ScriptKilnish& s) { EXPECT_EQ(Reg(s, RT_FUNCTION, 0), -1); }},
    {"EmptyNames", "DEFE ENTITY#0 \"\"\nDEFSCR SCRIPT#0\nCODE\n", false, -1,
     [](const ScriptKilnish& s)
     {
         EXPECT_EQ(Reg(s, RT_ENTITY, 0), -1);
         EXPECT_FALSE(s.HasPendingLookups());
     }},
    {"ElementsPastTheScriptBudget",
     Repeat("VARDECL INT#0 \"65535\"\n", 1) +
         "VARDECL INT#1 \"65535\"\n"
         "VARDECL INT#2 \"65535\"\nVARDECL INT#3 \"65535\"\nVARDECL INT#4 \"65535\"\nCODE\n",
     false, -1,
     [](const ScriptKilnish& s)
     {
         // Four arrays of 65535 make 262140 elements and still fit; a fifth would bring the total
         // to 327675. That register is created all the same, but with a single element.
         ASSERT_EQ(s.m_Registers.size(), 5u);
         EXPECT_EQ(s.m_Registers[3]->count, 65535);
         EXPECT_EQ(s.m_Registers[4]->count, 1);
     }},
    // quirk: a script made only of declarations takes the next script's name.
    {"DeclarationsOnlyMerge", "NAME \"A\"\nDEFI INT#0 \"1\"\nNAME \"B\"\nCODE\nNAME \"C\"\n", true, 17,
     [](const ScriptKilnish& s)
     {
         // The 17 bytes are NAME "A" with 4, the DEFI with 7, NAME "B" with 4 and CODE with 2.
         // Only the NAME that follows CODE starts a new script, so "C" is left unread.
         EXPECT_STREQ(s.GetName(), "B");
         EXPECT_EQ(Reg(s, RT_INT, 0), 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ScriptLoad, EveryTypeByteOutsideTheListIsAnInvalidInt)
{
    for (u32 code = 12; code <= 255; ++code)
    {
        World world;
        // A DEFI with two parameters, each led by its length: the register as type and index
        // bytes, then the one-character text "3". A bare CODE word follows. Whatever the type
        // code, the value must land in INT#1.
        const std::vector<u8> bytes = {0x80, IT_DEFI, 2, static_cast<u8>(code), 1, 1, '3', 0x80, IT_CODE};
        ScriptKilnish script(world);
        EXPECT_EQ(script.Load(bytes.data(), static_cast<u32>(bytes.size())), static_cast<s32>(bytes.size()));
        EXPECT_FALSE(script.m_Valid) << code;
        EXPECT_EQ(Reg(script, RT_INT, 1), 3) << code;
    }
}

TEST(ScriptLoad, EveryCutOfTheTwoScriptAssetEnds)
{
    const std::vector<u8> asset = Hex(kTwoScriptsHex);
    // The boundaries are worked out here without the loader, so that its verdict on each cut can
    // be checked against them.
    std::set<std::size_t> instructionEnds;
    std::set<std::size_t> parameterEnds;
    for (std::size_t at = 0; at < asset.size();)
    {
        at += 2;
        parameterEnds.insert(at);
        // A byte below 0x80 is the length of a parameter, while a higher one begins the next
        // opcode word. In the first instruction the word ends at 2, and a length of 3 moves on to
        // 6.
        while (at < asset.size() && asset[at] < 0x80)
        {
            at += 1u + asset[at];
            parameterEnds.insert(at);
        }
        instructionEnds.insert(at);
    }
    for (std::size_t length = 0; length <= asset.size(); ++length)
    {
        // An exact-size copy, so that a read past the cut is caught.
        std::vector<u8> cut(asset.begin(), asset.begin() + static_cast<std::ptrdiff_t>(length));
        World world;
        const std::vector<s32> consumed = world.LoadBytes(cut);
        std::size_t total = 0;
        for (s32 n : consumed)
        {
            // Every load of a non-empty cut must take at least one byte, or walking through the
            // asset would never end.
            EXPECT_GE(n, length == 0 ? 0 : 1) << "cut at " << length;
            total += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(total, length) << "cut at " << length;
        // An empty cut need not have produced a script, so m_Scripts[0] must not be touched.
        if (length == 0)
            continue;
        const ScriptKilnish& first = *world.m_Scripts[0];
        if (length == 55)
        {
            // The lone first byte of the second script's opcode word.
            EXPECT_EQ(consumed[0], 55);
            EXPECT_FALSE(first.m_Valid);
            continue;
        }
        // From 54 bytes on the first script is complete, and whatever is left of the second must
        // not affect it.
        if (length >= 54)
        {
            EXPECT_EQ(consumed[0], 54);
            EXPECT_TRUE(first.m_Valid);
            EXPECT_EQ(first.m_LineVec.size(), 1u);
            continue;
        }
        // A cut between instructions leaves a valid script, a cut inside an
        // opcode word or a parameter an invalid one.
        if (instructionEnds.count(length) != 0)
        {
            EXPECT_TRUE(first.m_Valid) << "cut at " << length << "\n" << DumpScript(first);
        }
        else if (parameterEnds.count(length) == 0)
        {
            // Cuts right after a whole parameter of an unfinished instruction reach neither
            // branch, so their validity is left open. Length 11 is one: the DEFI has its register
            // but not its text.
            EXPECT_FALSE(first.m_Valid) << "cut at " << length << "\n" << DumpScript(first);
        }
    }
}

TEST(ScriptLoad, InvalidScriptsStayLoadedAndRun)
{
    // quirk: an invalid script is kept and runs as far as it was read.
    World world;
    // The unknown type byte 0D makes the script invalid, yet its value 3 is stored in INT#5, so
    // the addition still gives 2 + 3 = 5. INT#1 first appears in the ADDI line itself.
    ScriptKilnish& s = world.Load("DEFI INT#0 \"2\"\nDEFI INT#9 \"0\"\nDEFI [0D 05] \"3\"\nCODE\n"
                                  "ADDI (INT#1, INT#9) (INT#0, INT#9) (INT#5, INT#9)\n");
    EXPECT_FALSE(s.m_Valid);
    s.Execute(cTime(0u));
    EXPECT_EQ(Reg(s, RT_INT, 1), 5);
}

TEST(ScriptAssembler, DumpShowsTheLoadedScript)
{
    World world;
    ScriptKilnish& s = world.Load("NAME \"D\"\nPARAM INT#0\nDEFSCR SCRIPT#0 \"Other\"\nCODE\nLABEL INT#1\n"
                                  "OP 300 INT#0\n");
    const std::string dump = DumpScript(s);
    EXPECT_NE(dump.find("name \"D\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("register 0 INT#0 const 1 [-1]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("register 2 INT#1 const 1 [0]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("line 0 IT_LABEL [2, -1, -1, -1, -1, -1]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("line 1 OP 300 [0, -1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("param 0 register 0"), std::string::npos) << dump;
    // Nothing has resolved the look-up of "Other", so the dump still lists it.
    EXPECT_NE(dump.find("lookup IT_DEFSCR"), std::string::npos) << dump;
}

TEST(ScriptAssembler, RefusesWhatTheFormatCannotHold)
{
    std::vector<u8> bytes;
    std::string error;
    // In turn: an unknown mnemonic, an index too big for one byte, an unknown register type, an
    // open quote, an opcode above the fifteen-bit limit of 32767, half a byte, and an open
    // bracket. Each error must name its line.
    for (const char* text : {"ADDX INT#0", "CALL INT#256", "CALL BOGUS#1", "DEFI INT#0 \"open", "OP 40000",
                             "RAW 8", "CALL (INT#0 INT#1"})
    {
        EXPECT_FALSE(AssembleScript(text, bytes, &error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos);
    }
}

} // namespace
} // namespace ScriptTest
