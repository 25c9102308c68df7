// The script machine: instructions, jumps, calls, waits, frequencies, limits and
// cloning.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "script/HFStateMachine.h"
#include "script/ManagerScriptKilnish.h"
#include "tests/script/ScriptTestWorld.h"

namespace ScriptTest
{
namespace
{

// Loads short script texts into a test world, runs them with Execute or World::Step, and compares
// registers, recorded native calls and wait or activation fields with expected values. SetUp
// registers the natives, WithRecord gives a text a handle to Record, and the calls collect in
// s_Calls with -1 for arguments that were not pushed. Times are ticks, four to a millisecond. The
// line budget, the native registry and the trace sink are shared beyond one script, so a test that
// changes them affects what runs after it in the same process until they are put back.
class ScriptVm : public NativeFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first, and the order of the two registrations fixes the handles:
        // Record gets 1 and Add gets 2. The test on name lookup relies on both, and on the next
        // registration getting 3.
        NativeFixture::SetUp();
        RegisterIntrinsic(m_Record);
        RegisterIntrinsic(m_Add);
    }

    // Defines FUNCTION#0 as the recording native and the element index INT#250 = 0.
    static std::string WithRecord(const std::string& text)
    {
        // The two definitions take the first register positions, so tests that index m_Registers
        // with a literal position load their text without this prefix. It applies only to the
        // first script of a text, since registers belong to one script.
        return "DEFFP FUNCTION#0 \"Record\"\nDEFI INT#250 \"0\"\n" + text;
    }
};

// The skipped calls would record 1 and the call after the label records 2, so a single entry of 2
// shows where the jump landed. The last two lines loop for ever without a wait, so Execute returns
// only because the line budget ends the pass.
TEST_F(ScriptVm, JumpsLandAfterTheLabel)
{
    // Lines: 0 jump, 1-4 calls, 5 label, 6 call; the jump skips lines 1-5.
    ScriptKilnish& s =
        m_World.Load(WithRecord("DEFI INT#1 \"1\"\nDEFI INT#2 \"2\"\nCODE\nJUMP INT#9\n"
                                "PUSHARG INT#1\nCALL INT#0 FUNCTION#0\nPUSHARG INT#1\nCALL INT#0 "
                                "FUNCTION#0\nLABEL INT#9\nPUSHARG INT#2\nCALL INT#0 FUNCTION#0\n"
                                "LABEL INT#10\nJUMP INT#10\n"));
    EXPECT_EQ(Reg(s, RT_INT, 9), 5);
    s.Execute(cTime(0u));
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0][0], 2);
}

// Pushes 0 to 64 and looks at the last two argument slots. Index 63 holds the sixty-fourth push,
// 63, while index 64 reads -1 instead of 64, so the extra push is dropped without disturbing the
// earlier ones.
TEST_F(ScriptVm, SixtyFifthPushIsNotPassed)
{
    // The native is a lambda without captures, so that it converts to a plain function pointer,
    // and it can reach only static storage. A static outlives the test body, hence the clear.
    static std::vector<s32> seen;
    seen.clear();
    IntrinsicInfo last{"Last", [](RegisterSlot** args)
                       {
                           seen = {args[63]->Get(0), args[64]->Get(0)};
                           return 1;
                       }};
    RegisterIntrinsic(last);
    std::string text = "DEFFP FUNCTION#1 \"Last\"\n";
    for (int i = 0; i < 65; ++i)
        text += "DEFI INT#" + std::to_string(i) + " \"" + std::to_string(i) + "\"\n";
    text += "CODE\n";
    for (int i = 0; i < 65; ++i)
        text += "PUSHARG INT#" + std::to_string(i) + "\n";
    // The result goes to INT#100, outside the 65 registers used as arguments, so the call cannot
    // overwrite one of its own inputs.
    text += "CALL INT#100 FUNCTION#1\n";
    ScriptKilnish& s = m_World.Load(text);
    s.Execute(cTime(0u));
    EXPECT_EQ(seen, (std::vector<s32>{63, -1}));
    EXPECT_EQ(Reg(s, RT_INT, 100), 1);
}

TEST_F(ScriptVm, UnpushedArgumentsReadMinusOneAndAreResetBeforeEachCall)
{
    static std::vector<s32> seen;
    seen.clear();
    IntrinsicInfo far{"Far", [](RegisterSlot** args)
                      {
                          seen.push_back(args[5]->Get(0));
                          // Leaves 77 in a slot the script never pushes. If the slots were not
                          // reset, the next call would read 77 there instead of -1. The third call
                          // checks the same for CALLGROUP, which still calls once when nothing was
                          // pushed.
                          args[5]->Set(0, 77);
                          return 0;
                      }};
    RegisterIntrinsic(far);
    ScriptKilnish& s =
        m_World.Load("DEFFP FUNCTION#1 \"Far\"\nCODE\nCALL INT#0 FUNCTION#1\nCALL INT#0 FUNCTION#1\n"
                     "CALLGROUP INT#0 FUNCTION#1\n");
    s.Execute(cTime(0u));
    EXPECT_EQ(seen, (std::vector<s32>{-1, -1, -1}));
}

TEST_F(ScriptVm, CallGroupCallsOncePerElement)
{
    // The pushes before CODE feed FILL, which makes INT#5 the group {10, 20, 30}. In the code,
    // CALLGROUP takes the group, then the register that receives the current element, then
    // ordinary arguments. The native is not passed the group: its first argument is INT#6 and its
    // second INT#7, giving {10, 5}, {20, 5} and {30, 5}.
    ScriptKilnish& s =
        m_World.Load(WithRecord("DEFI INT#1 \"10\"\nDEFI INT#2 \"20\"\nDEFI INT#3 \"30\"\n"
                                "VARDECL INT#5 \"3\"\nPUSHARG INT#1\nPUSHARG INT#2\nPUSHARG INT#3\n"
                                "FILL INT#5\nDEFI INT#7 \"5\"\nCODE\nPUSHARG INT#5\nPUSHARG INT#6\n"
                                "PUSHARG INT#7\nCALLGROUP INT#0 FUNCTION#0\n"));
    s.Execute(cTime(0u));
    EXPECT_EQ(s_Calls, (std::vector<std::vector<s32>>{{10, 5, -1}, {20, 5, -1}, {30, 5, -1}}));
    // The element register is an ordinary register of the script and keeps the last element once
    // the group is done.
    EXPECT_EQ(Reg(s, RT_INT, 6), 30);
    EXPECT_EQ(Reg(s, RT_INT, 0), 1);
}

// An argument slot stands for the pushed register itself, so Set(0, 42) changes INT#1, while the
// return value 7 goes separately to INT#0. The script also finds the native as "out" although it
// is registered as "Out".
TEST_F(ScriptVm, NativeWritesReachTheCallersRegister)
{
    IntrinsicInfo out{"Out", [](RegisterSlot** args)
                      {
                          args[0]->Set(0, 42);
                          return 7;
                      }};
    RegisterIntrinsic(out);
    ScriptKilnish& s = m_World.Load("DEFFP FUNCTION#1 \"out\"\nCODE\nPUSHARG INT#1\nCALL INT#0 FUNCTION#1\n");
    s.Execute(cTime(0u));
    EXPECT_EQ(Reg(s, RT_INT, 1), 42);
    EXPECT_EQ(Reg(s, RT_INT, 0), 7);
}

// Arithmetic and comparison, one row each: INT#1 and INT#2 (or FLOAT#1 and
// FLOAT#2) as given, the instruction, and INT#0[0] (or FLOAT#0[0]) after.
struct ArithmeticRow
{
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that GoogleTest accepts there.
    const char* name;
    // A borrowed pointer to script text that must outlive the table. It may hold more than one
    // line, as in the INCRI row, which needs a MOV to bring its result into INT#0.
    const char* instruction;
    // Integer rows hold plain numbers and float rows hold the bit patterns from FloatBitsOf. Both
    // kinds go through INT registers, so results are compared bit for bit. Unary rows ignore b.
    s32 a;
    s32 b;
    s32 result;
};

class ScriptArithmetic : public ScriptVm, public ::testing::WithParamInterface<ArithmeticRow>
{
};

TEST_P(ScriptArithmetic, Computes)
{
    const ArithmeticRow& row = GetParam();
    ScriptKilnish& s =
        m_World.Load(std::string("DEFI INT#9 \"0\"\nVARDECL INT#0\nVARDECL INT#1\nVARDECL INT#2\n"
                                 "CODE\n") +
                     row.instruction + "\n");
    // Positions follow the declarations: INT#9 is 0, INT#0 is 1, INT#1 is 2 and INT#2 is 3.
    // Reordering the VARDECL lines would put the operands in the wrong registers. Writing them
    // after Load spares bit patterns and INT_MIN a trip through the text parser.
    s.m_Registers[2]->values[0] = row.a;
    s.m_Registers[3]->values[0] = row.b;
    s.Execute(cTime(0u));
    EXPECT_EQ(Reg(s, RT_INT, 0), row.result) << DumpScript(s);
}

// An element operand is a register and a second register holding the index. INT#9 is 0, so each
// pair names element 0. The order is destination, left operand, right operand: DIVI with 7 and 2
// gives 3.
constexpr const char* kBinary = "(INT#0, INT#9) (INT#1, INT#9) (INT#2, INT#9)";
// These strings are defined above kArithmetic because the table stores their c_str() pointers.
// Namespace-scope objects in one source file are initialised in order of definition, so moving the
// table up would read strings that do not exist yet.
const std::string kAdd = std::string("ADDI ") + kBinary;
const std::string kSub = std::string("SUBI ") + kBinary;
const std::string kMul = std::string("MULI ") + kBinary;
const std::string kDiv = std::string("DIVI ") + kBinary;
const std::string kAddF = std::string("ADDF ") + kBinary;
const std::string kDivF = std::string("DIVF ") + kBinary;
// Comparisons write to a bare register rather than a register and index pair; only the two
// operands carry an index.
constexpr const char* kCompare = "INT#0 (INT#1, INT#9) (INT#2, INT#9)";
const std::string kEqF = std::string("EQUALSF ") + kCompare;
const std::string kNeqF = std::string("NEQUALSF ") + kCompare;
const std::string kGeqF = std::string("GEQUALSF ") + kCompare;
const std::string kLessF = std::string("LESSF ") + kCompare;
const std::string kLessI = std::string("LESSI ") + kCompare;
const std::string kAnd = std::string("AND ") + kCompare;
const std::string kOr = std::string("OR ") + kCompare;
const s32 kPlusZero = FloatBitsOf(0.0f);
const s32 kMinusZero = FloatBitsOf(-0.0f);
const s32 kNaN = FloatBitsOf(std::nanf(""));

// The integer rows fix the results at the edges of 32 bits: 0x10000 * 0x10000 is 2^32, whose low
// 32 bits are 0, and -7 / 2 is -3, not -4. INT_MIN / -1 has no 32-bit quotient and is undefined in
// plain C++, so the machine needs its own case to answer INT_MIN, just as it does to answer 0 for
// a zero divisor.
const ArithmeticRow kArithmetic[] = {
    {"AddWraps", kAdd.c_str(), INT_MAX, 1, INT_MIN},
    {"SubWraps", kSub.c_str(), INT_MIN, 1, INT_MAX},
    {"MulWraps", kMul.c_str(), 0x10000, 0x10000, 0},
    {"DivTruncates", kDiv.c_str(), 7, 2, 3},
    {"DivNegativeTruncates", kDiv.c_str(), -7, 2, -3},
    {"DivByZeroIsZero", kDiv.c_str(), 5, 0, 0},
    {"DivMinByMinusOne", kDiv.c_str(), INT_MIN, -1, INT_MIN},
    {"NegMinWraps", "NEGI INT#0 (INT#1, INT#9)", INT_MIN, 0, INT_MIN},
    {"IncrWraps", "INCRI (INT#1, INT#9)\nMOV (INT#0, INT#9) (INT#1, INT#9)", INT_MAX, 0, INT_MIN},
    {"FloatAdd", kAddF.c_str(), FloatBitsOf(1.5f), FloatBitsOf(2.25f), FloatBitsOf(3.75f)},
    {"FloatDivByZero", kDivF.c_str(), FloatBitsOf(1.0f), kPlusZero, FloatBitsOf(INFINITY)},
    {"NegF", "NEGF INT#0 (INT#1, INT#9)", FloatBitsOf(2.0f), 0, FloatBitsOf(-2.0f)},
    // quirk: float equality compares bit patterns.
    {"EqualsFZeroes", kEqF.c_str(), kPlusZero, kMinusZero, 0},
    {"NotEqualsFZeroes", kNeqF.c_str(), kPlusZero, kMinusZero, 1},
    {"GreaterEqualFZeroes", kGeqF.c_str(), kPlusZero, kMinusZero, 1},
    {"EqualsFSameNaN", kEqF.c_str(), kNaN, kNaN, 1},
    {"LessFNaN", kLessF.c_str(), kNaN, kPlusZero, 0},
    {"LessISigned", kLessI.c_str(), -1, 0, 1},
    {"AndFalse", kAnd.c_str(), 0, 5, 0},
    {"AndTrue", kAnd.c_str(), 3, -1, 1},
    {"OrTrue", kOr.c_str(), 0, 9, 1},
    {"Not", "NOT INT#0 (INT#1, INT#9)", 0, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptArithmetic, ::testing::ValuesIn(kArithmetic),
                         [](const auto& row) { return std::string(row.param.name); });

// Each row reads one element into INT#0 and then writes 99 to the same element. Index 4 is the
// first one past the end and -1 the last one before the start; 3 and 0 are the valid limits.
TEST_F(ScriptVm, ElementOperandsOutsideTheRegisterReadZeroAndWriteNothing)
{
    struct Row
    {
        const char* index;
        s32 read;
    };
    for (const Row& row : {Row{"-1", 0}, Row{"4", 0}, Row{"3", 13}, Row{"0", 10}})
    {
        // A world of its own for each row keeps one row's writes to the array away from the next.
        World world;
        ScriptKilnish& s =
            world.Load(std::string("VARDECL INT#1 \"4\"\nDEFI INT#2 \"") + row.index +
                       "\"\nDEFI INT#9 \"0\"\nDEFI INT#8 \"99\"\nCODE\n"
                       "MOV (INT#0, INT#9) (INT#1, INT#2)\nMOV (INT#1, INT#2) (INT#8, INT#9)\n");
        RegisterSlot& array = *s.m_Registers[0];
        // The values start at 10 so that no valid element is 0, which lets a read of 0 mean
        // "outside the register" in the check below.
        for (u32 k = 0; k < 4; ++k)
            array.values[k] = static_cast<s32>(10 + k);
        s.Execute(cTime(0u));
        EXPECT_EQ(Reg(s, RT_INT, 0), row.read) << row.index;
        // For a valid index only that element may become 99. With index 3 the array ends as 10,
        // 11, 12, 99; with index 4 it stays 10, 11, 12, 13.
        const bool inside = row.read != 0;
        for (u32 k = 0; k < 4; ++k)
            EXPECT_EQ(array.values[k],
                      inside && static_cast<s32>(k) == std::stoi(row.index) ? 99 : s32(10 + k));
    }
}

// SIZEOF answers 2 for the enum register, whatever value the enum resolves to, while for an array
// it answers the declared element count, 6 here.
TEST_F(ScriptVm, SizeOfAnEnumIsTwo)
{
    // Enums are looked up by a pair of hashes, one for the part before "::" and one for the part
    // after it. The entry must exist before Load so that the text can resolve it.
    m_World.m_Enums[{ELFHASH::BuildHash("Mood"), ELFHASH::BuildHash("Happy")}] = 3;
    ScriptKilnish& s = m_World.Load("DEFEN ENUM#0 \"Mood::Happy\"\nVARDECL INT#1 \"6\"\nCODE\n"
                                    "SIZEOF INT#0 ENUM#0\nSIZEOF INT#2 INT#1\n");
    s.Execute(cTime(0u));
    EXPECT_EQ(Reg(s, RT_INT, 0), 2);
    EXPECT_EQ(Reg(s, RT_INT, 2), 6);
}

// Jump targets: the label register's value and what the pass does.
TEST_F(ScriptVm, JumpTargetsOutsideTheLinesEndThePass)
{
    struct Row
    {
        const char* target;
        u32 calls;
    };
    // Lines: 0 call, 1 jump, 2 call. A target of -1 starts again at line 0,
    // here until a budget of four lines ends the pass.
    for (const Row& row : {Row{"-2", 1}, Row{"3", 1}, Row{"2", 1}, Row{"-1", 2}})
    {
        // The recorded calls are shared by all rows although each row has its own world, so they
        // are cleared here.
        s_Calls.clear();
        World world;
        ScriptKilnish& s = world.Load(WithRecord(std::string("DEFI INT#5 \"") + row.target +
                                                 "\"\nCODE\nCALL INT#0 FUNCTION#0\nJUMP INT#5\n"
                                                 "CALL INT#0 FUNCTION#0\n"));
        if (std::string(row.target) == "-1")
        {
            // Four lines are two rounds of call and jump, which gives the two calls this row
            // expects.
            ScriptKilnish::SetLineBudget(4);
        }
        s.Execute(cTime(0u));
        EXPECT_EQ(s_Calls.size(), row.calls) << row.target;
        // The budget is set for the whole class of scripts, not for one world, so the limit of
        // four must not carry over into the next row.
        ScriptKilnish::SetLineBudget(0);
    }
}

TEST_F(ScriptVm, JumpToAnUnfilledLabelRestartsAtLineZero)
{
    // quirk: a label register never filled holds -1; the jump starts the pass
    // again at line 0, so the counter loop below runs to its end.
    ScriptKilnish& s = m_World.Load("DEFI INT#9 \"0\"\nDEFI INT#2 \"3\"\nVARDECL INT#1\nCODE\n"
                                    "INCRI (INT#1, INT#9)\nLESSI INT#0 (INT#1, INT#9) (INT#2, INT#9)\n"
                                    "JUMPT (INT#0, INT#9) INT#7\n");
    s.m_Registers[2]->values[0] = 0;
    s.Execute(cTime(0u));
    EXPECT_EQ(Reg(s, RT_INT, 1), 3);
}

// Filled by the sink, a lambda without captures, which is why it is not a member of TraceCapture.
std::vector<std::string> s_Trace;

// Collects the scripts channel's trace lines while it lives.
struct TraceCapture
{
    TraceCapture()
    {
        s_Trace.clear();
        Trace::SetChannels(Trace::kScripts);
        Trace::SetSink([](Trace::Channel, const char* text, void*) { s_Trace.emplace_back(text); }, nullptr);
    }
    ~TraceCapture()
    {
        // The sink is removed so that later trace lines no longer land in s_Trace.
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
    }
    // A copy would remove the sink in its own destructor while the first object still expects to
    // be collecting.
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
};

// Counts in INT#1 without end, two lines an increment.
const char* const kSpin = "NAME \"Spin\"\nDEFI INT#9 \"0\"\nVARDECL INT#1\nCODE\nLABEL INT#5\n"
                          "INCRI (INT#1, INT#9)\nJUMP INT#5\n";

TEST_F(ScriptVm, LoopWithoutWaitIsHaltedByTheLineBudget)
{
    const TraceCapture trace;
    ScriptKilnish& s = m_World.Load(kSpin);
    s.m_Registers[1]->values[0] = 0;
    ScriptKilnish::SetLineBudget(3000);
    s.Execute(cTime(0u));
    // INCRI and JUMP take two lines a round, so 3000 lines make 1500 increments. The LABEL is
    // passed at most once, because the jump lands after it.
    EXPECT_EQ(Reg(s, RT_INT, 1), 1500);
    // Running out of budget halts the script instead of making it wait: no resume line is kept,
    // and one trace line names the script.
    EXPECT_TRUE(s.m_HaltExecution);
    EXPECT_EQ(s.m_WaitLineNum, -1);
    ASSERT_EQ(s_Trace.size(), 1u);
    EXPECT_NE(s_Trace[0].find("Spin"), std::string::npos);
    // The next pass starts again at line 0 with a fresh budget.
    s.Execute(cTime(0u));
    // The counter goes from 1500 to 3000 because the declarations are not run again and the second
    // pass gets a full 3000 lines of its own.
    EXPECT_EQ(Reg(s, RT_INT, 1), 3000);
}

// A state whose entry counts itself and runs a script from a zeroed counter
// register (a position in the script's registers).
struct RunningState final : HFState
{
    RunningState(const char* name, ScriptKilnish& script, std::size_t counter)
        : HFState(nullptr, name, -1), m_Script(script), m_Counter(counter)
    {
    }
    StateReturnType onEnter() override
    {
        ++s_Entries;
        // Without this reset a later entry of the bounded script would find its counter already at
        // the limit and use only a few lines, and the expected number of entries would no longer
        // hold.
        m_Script.m_Registers[m_Counter]->values[0] = 0;
        m_Script.Execute(cTime(0u));
        return STATE_CONTINUE;
    }
    // Held by reference: the script must outlive the state machine that runs the state.
    ScriptKilnish& m_Script;
    std::size_t m_Counter;
    // Shared by both states of the cycle, so it counts the entries of the whole chain.
    static inline u32 s_Entries = 0;
};

s32 StateId(const char* name)
{
    // Transitions name their target by the hash of the state's name, so the spelling here must
    // match the one given to CreateState.
    return static_cast<s32>(ELFHASH::BuildHash(name));
}

// States A and B of m, each changing to the other; every test holds and is
// counted in s_Tests.
u32 s_Tests = 0;
void BuildCycle(HFStateMachineScriptedBase& m, HFState* a, HFState* b)
{
    const HFTransitionTest always = [](HFState*, void*, s32)
    {
        ++s_Tests;
        return true;
    };
    m.CreateState("A", -1, a);
    m.CreateState("B", -1, b);
    // The condition list has no length of its own; the kStateConditionEnd entry marks where it
    // stops.
    const StateConditionInfo toB[] = {{always, StateId("B"), nullptr, -1}, kStateConditionEnd};
    const StateConditionInfo toA[] = {{always, StateId("A"), nullptr, -1}, kStateConditionEnd};
    m.DefineState(StateId("A"), -1, false, toB);
    m.DefineState(StateId("B"), -1, false, toA);
}

// One state-machine call shares one budget among the scripts it runs and its
// own changes and tests: a cycle whose every entry runs a script stops once it
// is spent, one pass's worth, not one for each of the chain's nineteen entries.
TEST_F(ScriptVm, AMachineCallSharesOneLineBudgetAmongItsScripts)
{
    struct Row
    {
        const char* name;
        const char* script;
        // The counter register's position, and the most entries one call makes.
        std::size_t counter;
        // An upper bound. A pass of the bounded script takes one LABEL and 133 rounds of three
        // lines, 400 in all. Seven entries use 2800 of the 3000 lines, and what is left allows at
        // most an eighth that is cut short.
        u32 entries;
    };
    const Row rows[] = {
        // Two lines an increment without end: the first entry spends it all.
        {"spin", kSpin, 1, 1},
        // 400 lines an entry at a budget of 3000: about seven entries.
        {"bounded",
         "NAME \"Count\"\nDEFI INT#9 \"0\"\nDEFI INT#2 \"133\"\nVARDECL INT#1\nCODE\n"
         "LABEL INT#5\nINCRI (INT#1, INT#9)\nLESSI INT#0 (INT#1, INT#9) (INT#2, INT#9)\n"
         "JUMPT (INT#0, INT#9) INT#5\n",
         2, 8},
    };
    for (const Row& row : rows)
    {
        const TraceCapture trace;
        ScriptKilnish& script = m_World.Load(row.script);
        HFStateMachineScriptedBase m;
        BuildCycle(m, new RunningState("A", script, row.counter), new RunningState("B", script, row.counter));
        ScriptKilnish::SetLineBudget(3000);
        // Scripts report on the same channel when they are halted, so only lines that begin with
        // "state machine:" are counted. The machine is expected to report once per call.
        const auto told = []
        {
            return std::count_if(s_Trace.begin(), s_Trace.end(),
                                 [](const std::string& line) { return line.starts_with("state machine:"); });
        };
        for (s32 call = 0; call < 2; ++call)
        {
            // Each call starts a budget of its own.
            RunningState::s_Entries = 0;
            // The first round enters the cycle through InitDefaultState and the second through
            // UpdateStateMachine. Both must report failure once the budget is spent, and the
            // second must again make at least one entry.
            EXPECT_EQ(call == 0 ? m.InitDefaultState() : m.UpdateStateMachine(cTime(0u)), STATE_FAILURE)
                << row.name << call;
            EXPECT_GE(RunningState::s_Entries, 1u) << row.name << call;
            EXPECT_LE(RunningState::s_Entries, row.entries) << row.name << call;
            EXPECT_EQ(told(), call + 1) << row.name << call;
        }
        ScriptKilnish::SetLineBudget(0);
    }
}

// A native that updates a machine shares the calling pass's budget: a pass
// looping on it makes at most one budget's tests in all, not one per call.
TEST_F(ScriptVm, ANativeUpdatingAMachineSharesThePasssBudget)
{
    static HFStateMachineScriptedBase* s_Machine = nullptr;
    static u32 s_Updates = 0;
    // A compile-time constant, so the lambda below can use its value without capturing it.
    constexpr u32 kBudget = 3000;
    IntrinsicInfo update{"Update", [](RegisterSlot**)
                         {
                             // Far past one budget's tests the native stops, so
                             // that a budget renewed on every call still ends.
                             ++s_Updates;
                             if (s_Tests <= 10 * kBudget)
                                 (void)s_Machine->UpdateStateMachine(cTime(0u));
                             return 1;
                         }};
    RegisterIntrinsic(update);
    HFStateMachineScriptedBase m;
    BuildCycle(m, new HFState(nullptr, "A", -1), new HFState(nullptr, "B", -1));
    (void)m.InitDefaultState();
    s_Machine = &m;
    // Cleared only after InitDefaultState, which runs through the cycle itself and would otherwise
    // add its tests to the count.
    s_Tests = 0;
    s_Updates = 0;
    ScriptKilnish& s = m_World.Load("DEFFP FUNCTION#1 \"Update\"\nCODE\nLABEL INT#5\nCALL INT#0 FUNCTION#1\n"
                                    "JUMP INT#5\n");
    ScriptKilnish::SetLineBudget(kBudget);
    s.Execute(cTime(0u));
    // More than one update shows that a single update did not use up the pass, so the limit below
    // covers several calls together.
    EXPECT_GT(s_Updates, 1u);
    EXPECT_GT(s_Tests, 0u);
    // An update costs the script a CALL and a JUMP line besides the tests made inside the machine.
    // With one shared budget, the lines and the tests together stay within 3000.
    EXPECT_LE(s_Tests + 2 * s_Updates, kBudget);
    // The machine is local to the test, so the static pointer must not outlive it.
    s_Machine = nullptr;
}

// Hostile scripts: every step's pass ends within the line budget, however much
// work each line asks for. The native counts its calls.
struct HostileRow
{
    const char* name;
    // The text may hold several scripts, each starting at its NAME. The test steps the one that
    // Load returns.
    std::string text;
};

class ScriptHostile : public NativeFixture, public ::testing::WithParamInterface<HostileRow>
{
protected:
    static s32 Count(RegisterSlot**)
    {
        ++s_Count;
        return 1;
    }
    static inline u32 s_Count = 0;
    IntrinsicInfo m_Count{"Count", &Count};
};

TEST_P(ScriptHostile, EachStepEndsWithinTheBudget)
{
    constexpr u32 kBudget = 2000;
    RegisterIntrinsic(m_Count);
    ScriptKilnish& s = m_World.Load(GetParam().text);
    ScriptKilnish::SetLineBudget(kBudget);
    for (u32 step = 0; step < 3; ++step)
    {
        // Reset for every step, because the limit applies to each step's pass and not to their
        // sum.
        s_Count = 0;
        EXPECT_TRUE(World::Step(s, cTime(4u + 160u * step)));
        // Without this check a step that ran nothing would satisfy the upper limit as well.
        EXPECT_GT(s_Count, 0u);
        // The group has 65,535 elements and the budget is 2000, so this holds only if elements
        // count against the budget and a group can be cut off partway.
        EXPECT_LE(s_Count, kBudget) << "step " << step;
    }
}

// A group of 65,535 elements calls its native once per element.
const std::string kGroup = "VARDECL INT#5 \"65535\"\nDEFFP FUNCTION#1 \"Count\"\n";
const std::string kEvery = "DEFI INT#9 \"1\"\nEVERYF INT#9\n";
const std::string kGroupCall = "PUSHARG INT#5\nPUSHARG INT#6\nCALLGROUP INT#0 FUNCTION#1\n";

// The rows put the group in a single call, in an endless loop, and in a second script called from
// an endless loop. The last one would exceed the limit if the called script got a fresh budget at
// each EXEC.
const HostileRow kHostile[] = {
    {"OneCallGroup", kEvery + kGroup + "CODE\n" + kGroupCall},
    {"CallGroupInALoop", kEvery + kGroup + "CODE\nLABEL INT#7\n" + kGroupCall + "JUMP INT#7\n"},
    {"CallGroupOfACalledScript",
     "NAME \"Outer\"\n" + kEvery +
         "DEFSCR SCRIPT#0 \"Inner\"\nCODE\nLABEL INT#7\nEXEC SCRIPT#0\nJUMP INT#7\n"
         "NAME \"Inner\"\nRUNONCALL\n" +
         kGroup + "CODE\n" + kGroupCall},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptHostile, ::testing::ValuesIn(kHostile),
                         [](const auto& row) { return std::string(row.param.name); });

// The script stands at index 0 of the world, so SCRIPT#0 with value 0 is the script itself. EXEC
// comes before the recording call, so calls are recorded only as the passes unwind, one for each
// pass that was allowed to start.
TEST_F(ScriptVm, NestingBeyondTheDepthDoesNothing)
{
    // A run-on-call script that runs itself before recording: 32 passes nest.
    ScriptKilnish& s = m_World.Load(WithRecord("NAME \"Deep\"\nRUNONCALL\nDEFI SCRIPT#0 \"0\"\nCODE\n"
                                               "EXEC SCRIPT#0\nCALL INT#0 FUNCTION#0\n"));
    s.Execute(cTime(0u));
    EXPECT_EQ(s_Calls.size(), ScriptKilnish::kMaxPassDepth);
    // The depth is given back: the next pass nests as deep again.
    s.Execute(cTime(0u));
    EXPECT_EQ(s_Calls.size(), 2 * ScriptKilnish::kMaxPassDepth);
}

TEST_F(ScriptVm, WaitMillisecondsResumesInTheStepReachingTheLimit)
{
    ScriptKilnish& s = m_World.Load(WithRecord("EVERYF INT#250\nDEFI INT#1 \"1\"\nDEFI INT#2 \"2\"\n"
                                               "DEFI INT#3 \"100\"\nDEFI INT#250 \"0\"\nCODE\nPUSHARG INT#1\n"
                                               "CALL INT#0 FUNCTION#0\nPUSHARG INT#250\nWAITMS INT#3\n"
                                               "CALL INT#0 FUNCTION#0\n"));
    // Set after Load because EVERYF reads INT#250, which is 0. A long period keeps the frequency
    // from starting a new pass, so any later run comes from the wait ending.
    s.m_EveryFrequency = 1000;
    EXPECT_TRUE(World::Step(s, cTime(4000u)));
    EXPECT_EQ(s_Calls.size(), 1u);
    // 100 ms are 400 ticks, so a wait begun at 4000 ends at 4400; 4399 is the last tick that still
    // waits.
    for (u32 t : {4004u, 4200u, 4399u})
        EXPECT_FALSE(World::Step(s, cTime(t))) << t;
    EXPECT_TRUE(World::Step(s, cTime(4400u)));
    // Resumed at the line after the wait, and the push before it was dropped.
    ASSERT_EQ(s_Calls.size(), 2u);
    // The argument pushed before the wait was INT#250, which holds 0, so -1 here shows that the
    // push did not survive the wait.
    EXPECT_EQ(s_Calls[1][0], -1);
}

TEST_F(ScriptVm, WaitSecondsOfZeroEndsAtTheNextCheck)
{
    ScriptKilnish& s = m_World.Load(WithRecord("RUNONCALL\nDEFI INT#3 \"0\"\nCODE\nWAITS INT#3\n"
                                               "CALL INT#0 FUNCTION#0\n"));
    s.Execute(cTime(100u));
    // Even a wait of zero seconds ends the pass at that line. The script is run-on-call, so the
    // step below runs it only because it resumes the wait, and it may do so at the same tick.
    EXPECT_EQ(s.m_WaitState, SWS_WAITING_SECONDS);
    EXPECT_TRUE(World::Step(s, cTime(100u)));
    EXPECT_EQ(s_Calls.size(), 1u);
}

TEST_F(ScriptVm, NegativeWaitSecondsWaitsForEver)
{
    // quirk: the seconds are compared as unsigned, so -1 is about 136 years.
    ScriptKilnish& s = m_World.Load(WithRecord("RUNONCALL\nDEFI INT#3 \"-1\"\nCODE\nWAITS INT#3\n"
                                               "CALL INT#0 FUNCTION#0\n"));
    s.Execute(cTime(0u));
    // The largest positive tick count is only about six days, far short of 4,294,967,295 seconds.
    EXPECT_TRUE(s.IsWaiting(cTime(0x7FFFFFFFu)));
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(ScriptVm, HaltingAWaitingScriptForgetsTheWait)
{
    ScriptKilnish& s =
        m_World.Load(WithRecord("EVERYF INT#250\nDEFI INT#3 \"10\"\nDEFI INT#1 \"1\"\n"
                                "DEFI INT#2 \"2\"\nCODE\nPUSHARG INT#1\nCALL INT#0 FUNCTION#0\n"
                                "WAITMS INT#3\nPUSHARG INT#2\nCALL INT#0 FUNCTION#0\n"));
    s.m_EveryFrequency = 1;
    EXPECT_TRUE(World::Step(s, cTime(0u)));
    s.HaltExecution();
    EXPECT_FALSE(s.IsWaiting(cTime(1000u)));
    EXPECT_TRUE(World::Step(s, cTime(1000u)));
    // The next pass starts at line 0: the first call again, not the second.
    EXPECT_EQ(s_Calls, (std::vector<std::vector<s32>>{{1, -1, -1}, {1, -1, -1}}));
}

TEST_F(ScriptVm, WaitExecResumesWhenTheCalleeStopsWaiting)
{
    // Script 0 calls script 1, which waits 2 s before recording 2.
    ScriptKilnish& caller =
        m_World.Load(WithRecord("NAME \"Caller\"\nEVERYF INT#250\nDEFI SCRIPT#0 \"1\"\n"
                                "DEFI INT#1 \"1\"\nDEFI INT#6 \"6\"\nCODE\nPUSHARG INT#6\n"
                                "WAITEXEC SCRIPT#0\nPUSHARG INT#1\nCALL INT#0 FUNCTION#0\n"));
    ScriptKilnish& callee =
        m_World.Load(WithRecord("NAME \"Callee\"\nRUNONCALL\nPARAM INT#4\nDEFI INT#3 \"2\"\n"
                                "DEFI INT#2 \"2\"\nCODE\nWAITS INT#3\nPUSHARG INT#4\n"
                                "CALL INT#0 FUNCTION#0\n"));
    caller.m_EveryFrequency = 1000;
    EXPECT_TRUE(World::Step(caller, cTime(0u)));
    EXPECT_EQ(caller.m_WaitState, SWS_WAITING_SCRIPT);
    EXPECT_EQ(callee.m_WaitState, SWS_WAITING_SECONDS);
    EXPECT_FALSE(World::Step(caller, cTime(4000u)));
    // The callee's wait ends in the step at 2 s; the caller resumes in it too.
    World::Step(callee, cTime(8000u));
    EXPECT_TRUE(World::Step(caller, cTime(8000u)));
    // The callee read the caller's register by reference, and gave it back once
    // it had finished.
    EXPECT_EQ(s_Calls, (std::vector<std::vector<s32>>{{6, -1, -1}, {1, -1, -1}}));
    // While called by reference, the parameter's position holds the caller's register. Afterwards
    // it must hold the callee's own again, which m_ParamCopyRegisters keeps.
    EXPECT_EQ(callee.m_Registers[static_cast<std::size_t>(callee.m_ParamVec[0])],
              callee.m_ParamCopyRegisters[0]);
}

TEST_F(ScriptVm, ScriptsWaitingOnThemselvesEndTheirWait)
{
    ScriptKilnish& s = m_World.Load(
        WithRecord("RUNONCALLASYNC\nDEFI SCRIPT#0 \"0\"\nCODE\nWAITEXEC SCRIPT#0\nCALL INT#0 FUNCTION#0\n"));
    s.Execute(cTime(0u));
    EXPECT_EQ(s.m_WaitState, SWS_WAITING_SCRIPT);
    // Waiting for itself to stop waiting could not end by itself, so the check breaks the circle
    // and reports the wait as over.
    EXPECT_FALSE(s.IsWaiting(cTime(4u)));
    EXPECT_TRUE(s.WasWaiting());
}

TEST_F(ScriptVm, CallsByValueAndByReference)
{
    ScriptKilnish& byValue =
        m_World.Load("NAME \"V\"\nEVERYF INT#9\nPARAM INT#1\nPARAM INT#2\nDEFI INT#9 \"0\"\n"
                     "CODE\nINCRI (INT#1, INT#9)\nINCRI (INT#2, INT#9)\n");
    // Game code's call: values in, results out.
    s32 values[3] = {10, 20, 30};
    // The script has two parameters and gets three values: the first two come back incremented and
    // the third is left as it was.
    byValue.Execute(cTime(0u), values, 3);
    EXPECT_EQ(values[0], 11);
    EXPECT_EQ(values[1], 21);
    EXPECT_EQ(values[2], 30);

    // A run-on-call script works on the caller's registers.
    ScriptKilnish& byRef = m_World.Load("NAME \"R\"\nRUNONCALL\nPARAM INT#1\nDEFI INT#9 \"0\"\nCODE\n"
                                        "INCRI (INT#1, INT#9)\n");
    ScriptKilnish& caller = m_World.Load("DEFI SCRIPT#0 \"0\"\nDEFI SCRIPT#1 \"1\"\nDEFI INT#5 \"40\"\nCODE\n"
                                         "PUSHARG INT#5\nEXEC SCRIPT#0\nPUSHARG INT#5\nEXEC SCRIPT#1\n");
    caller.Execute(cTime(0u));
    // Both calls push INT#5, but only one changes it. The first script is not run-on-call, so EXEC
    // gives it a copy of 40 and its increment stays with it; the second works on the register
    // itself and makes it 41.
    EXPECT_EQ(Reg(caller, RT_INT, 5), 41);
    EXPECT_EQ(Reg(byValue, RT_INT, 1), 41);
    // Having run to its end, the callee holds its own register again, not the
    // caller's.
    EXPECT_EQ(byRef.m_Registers[static_cast<std::size_t>(byRef.m_ParamVec[0])],
              byRef.m_ParamCopyRegisters[0]);
    // The callee's own register was never written, neither by the call nor by the increment, so it
    // still has the unfilled value -1.
    EXPECT_EQ(Reg(byRef, RT_INT, 1), -1);
}

TEST_F(ScriptVm, ACalleeOutlivesItsCallersRegisters)
{
    ScriptKilnish& callee = m_World.Load("NAME \"R\"\nRUNONCALL\nPARAM INT#1\nDEFI INT#9 \"0\"\nCODE\n"
                                         "INCRI (INT#1, INT#9)\n");
    m_World.Load("DEFI SCRIPT#0 \"0\"\nDEFI INT#5 \"40\"\nCODE\nPUSHARG INT#5\nEXEC SCRIPT#0\n")
        .Execute(cTime(0u));
    // The caller goes; the callee's next pass works on its own register.
    m_World.m_Scripts[1].reset();
    callee.Execute(cTime(4u));
    // The callee's own register goes from the unfilled -1 to 0. A parameter still tied to the
    // destroyed caller would refer to freed memory here.
    EXPECT_EQ(Reg(callee, RT_INT, 1), 0);
}

// A callee called by reference hands the caller's registers back when its pass
// ends, so what it reads later is its own: in the later passes of a script that
// is not run-on-call, and in the trailing parameters of a later call that pushes
// fewer arguments.
TEST_F(ScriptVm, AWaitExecCalleeThatRunsEveryFrameLaterWorksOnItsOwnRegisters)
{
    ScriptKilnish& caller = m_World.Load("DEFI SCRIPT#0 \"1\"\nDEFI INT#5 \"40\"\nCODE\n"
                                         "PUSHARG INT#5\nWAITEXEC SCRIPT#0\n");
    ScriptKilnish& callee = m_World.Load("NAME \"E\"\nEVERYF INT#9\nPARAM INT#1\nDEFI INT#9 \"0\"\n"
                                         "CODE\nINCRI (INT#1, INT#9)\n");
    callee.m_EveryFrequency = 1;
    caller.Execute(cTime(0u));
    EXPECT_EQ(Reg(caller, RT_INT, 5), 41) << "the call itself works on the caller's register";
    EXPECT_TRUE(World::Step(callee, cTime(4u)));
    EXPECT_EQ(Reg(caller, RT_INT, 5), 41);
    // WAITEXEC works by reference even though this callee is not run-on-call, unlike EXEC. The
    // later pass must therefore start from the callee's own -1 and leave the caller at 41.
    EXPECT_EQ(Reg(callee, RT_INT, 1), 0);
}

TEST_F(ScriptVm, ParametersALaterCallDoesNotPushHoldTheCalleesOwnCopies)
{
    ScriptKilnish& callee = m_World.Load("NAME \"R\"\nRUNONCALL\nPARAM INT#1\nPARAM INT#2\nDEFI INT#9 \"0\"\n"
                                         "CODE\nINCRI (INT#1, INT#9)\nINCRI (INT#2, INT#9)\n");
    ScriptKilnish& caller =
        m_World.Load("DEFI SCRIPT#0 \"0\"\nDEFI INT#5 \"40\"\nDEFI INT#6 \"60\"\nCODE\n"
                     "PUSHARG INT#5\nPUSHARG INT#6\nEXEC SCRIPT#0\nPUSHARG INT#5\nEXEC SCRIPT#0\n");
    caller.Execute(cTime(0u));
    // Both calls push INT#5, so it goes 40, 41, 42. The second call leaves the second parameter
    // out, and that increment takes the callee's own register from -1 to 0.
    EXPECT_EQ(Reg(caller, RT_INT, 5), 42);
    EXPECT_EQ(Reg(caller, RT_INT, 6), 61) << "only the first call reached it";
    EXPECT_EQ(Reg(callee, RT_INT, 2), 0);
}

TEST_F(ScriptVm, AsynchronousCallsRunInALaterStep)
{
    ScriptKilnish& s = m_World.Load(WithRecord("DACTV\nCODE\nCALL INT#0 FUNCTION#0\n"));
    EXPECT_EQ(s.m_Frequency, FREQUENCY_RUNONCALLASYNC);
    s32 none[1] = {};
    // This overload takes values and a count; with a count of 0 the array only supplies a valid
    // pointer. The call just marks the script as called, and the next step runs it once and leaves
    // it inactive.
    s.Execute(cTime(0u), none, 0);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_TRUE(s.m_AsyncCallInitiated);
    EXPECT_TRUE(World::Step(s, cTime(4u)));
    EXPECT_EQ(s_Calls.size(), 1u);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(World::Step(s, cTime(8u)));
}

TEST_F(ScriptVm, ActivationTakesEffectNextStepDeactivationAtOnce)
{
    ScriptKilnish& s = m_World.Load(WithRecord("EVERYF INT#250\nCODE\nDEACTIVATEME\nCALL INT#0 FUNCTION#0\n"
                                               "ACTIVATEME\n"));
    s.m_EveryFrequency = 1;
    EXPECT_TRUE(World::Step(s, cTime(0u)));
    // The pass went on after deactivating itself, and the activation it asked
    // for is pending until the next step.
    EXPECT_EQ(s_Calls.size(), 1u);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(s.m_PendingActivated);
    // Applies the pending request. Until then the script stays inactive, although its own pass
    // asked for activation.
    s.UpdateActivated();
    EXPECT_TRUE(s.IsActive());
    s.Deactivate();
    EXPECT_FALSE(s.m_PendingActivated);
}

// MatchesFrequency: one row per frequency and run state.
struct FrequencyRow
{
    const char* name;
    Frequency frequency;
    ScriptRunState state;
    // All checks of a row go to the same script object, so its counters and timers carry over from
    // one to the next.
    std::vector<s32> times; // ticks of successive checks
    std::vector<bool> runs; // the answers
    bool activatedAfter;
};

class ScriptFrequency : public ScriptVm, public ::testing::WithParamInterface<FrequencyRow>
{
};

TEST_P(ScriptFrequency, Matches)
{
    const FrequencyRow& row = GetParam();
    // No text is loaded; the fields that the frequencies use are set by hand. A row depends only
    // on those its own frequency reads, such as the two loops for FREQUENCY_LOOP.
    ScriptKilnish s(m_World);
    s.m_Frequency = row.frequency;
    s.m_EveryFrequency = row.frequency == FREQUENCY_EVERYMILLISECONDS ? 10 : 3;
    s.m_RemainingLoops = 2;
    s.m_JustLoaded = true;
    // Equal limits leave the random interval a single possible value, which makes the sporadic row
    // repeatable.
    s.m_SporadicLow = 5;
    s.m_SporadicHigh = 5;
    s.m_AsyncCallInitiated = true;
    std::vector<bool> runs;
    for (s32 t : row.times)
        runs.push_back(s.MatchesFrequency(cTime(static_cast<u32>(t)), row.state));
    EXPECT_EQ(runs, row.runs);
    EXPECT_EQ(s.m_Activated, row.activatedAfter);
}

const std::vector<s32> kSteps7 = {4, 8, 12, 16, 20, 24, 28};
// The millisecond period must be exceeded, not just reached: after the run at tick 48, tick 88 is
// exactly 10 ms later and does not run, while 92 does. A direct call ignores the frame period, but
// EVERYCALL counts calls and runs the first and the fourth. For LOOP, the check that finds no
// loops left is the one that answers no.
const FrequencyRow kFrequencies[] = {
    {"EveryFramesPeriod3", FREQUENCY_EVERYFRAMES, SRS_NORMAL, kSteps7, {1, 0, 0, 1, 0, 0, 1}, true},
    {"EveryFramesPaused", FREQUENCY_EVERYFRAMES, SRS_SIMULATIONPAUSED, {4, 8}, {0, 0}, true},
    {"EveryFramesOnLoad", FREQUENCY_EVERYFRAMES, SRS_LOAD, {4}, {0}, true},
    {"EveryFramesCalled", FREQUENCY_EVERYFRAMES, SRS_CALL, {4, 8}, {1, 1}, true},
    {"EveryCallCalled", FREQUENCY_EVERYCALL, SRS_CALL, {4, 8, 12, 16}, {1, 0, 0, 1}, true},
    {"EveryCallNormal", FREQUENCY_EVERYCALL, SRS_NORMAL, {4}, {0}, true},
    // Period 10 ms: first checked at 1 ms, due after 11 ms (44 ticks).
    {"EveryMilliseconds",
     FREQUENCY_EVERYMILLISECONDS,
     SRS_NORMAL,
     {4, 44, 48, 88, 92},
     {0, 0, 1, 0, 1},
     true},
    {"EverySecondsNever", FREQUENCY_EVERYSECONDS, SRS_NORMAL, {4}, {0}, true},
    {"RunOnCallCalled", FREQUENCY_RUNONCALL, SRS_CALL, {4}, {1}, true},
    {"RunOnCallNormal", FREQUENCY_RUNONCALL, SRS_NORMAL, {4}, {0}, true},
    {"AsyncFiresOnce", FREQUENCY_RUNONCALLASYNC, SRS_NORMAL, {4, 8}, {1, 0}, false},
    {"AsyncWhilePaused", FREQUENCY_RUNONCALLASYNC, SRS_SIMULATIONPAUSED, {4}, {1}, false},
    {"StartupOnStartup", FREQUENCY_RUNONSTARTUP, SRS_STARTUP, {4}, {1}, false},
    {"StartupNormal", FREQUENCY_RUNONSTARTUP, SRS_NORMAL, {4}, {0}, true},
    {"OnLoadOnce", FREQUENCY_RUNONLOAD, SRS_NORMAL, {4, 8}, {1, 0}, false},
    {"LoopTwice", FREQUENCY_LOOP, SRS_NORMAL, {4, 8, 12}, {1, 1, 0}, false},
    // Sporadic 5 ms: the first check runs, then after 5 ms.
    {"Sporadic", FREQUENCY_SPORADIC, SRS_NORMAL, {4, 20, 28}, {1, 0, 1}, true},
    {"UnknownNever", static_cast<Frequency>(42), SRS_NORMAL, {4}, {0}, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptFrequency, ::testing::ValuesIn(kFrequencies),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ScriptVm, NativeHandlesOutsideTheRegistryCallNothing)
{
    for (s32 handle : {0, -1, static_cast<s32>(GetIntrinsicCount()) + 1, INT_MIN})
    {
        // Null slots mean that the handle must be rejected before any argument is touched. Valid
        // handles run from 1 to the intrinsic count, and 0 is what a failed name lookup returns.
        RegisterSlot* args[ScriptKilnish::kMaxArgs] = {};
        EXPECT_EQ(CallIntrinsic(handle, args), 0) << handle;
    }
    EXPECT_TRUE(s_Calls.empty());
    // A handle register never filled (-1) answers 0 in a script too.
    ScriptKilnish& s = m_World.Load("DEFI INT#0 \"5\"\nCODE\nCALL INT#0 FUNCTION#3\n");
    s.Execute(cTime(0u));
    EXPECT_EQ(Reg(s, RT_INT, 0), 0);
}

TEST_F(ScriptVm, NamesResolveInAnyCaseAndTheLaterRegistrationWins)
{
    EXPECT_EQ(GetIntrinsicIdByName("record"), 1);
    EXPECT_EQ(GetIntrinsicIdByName("RECORD"), 1);
    EXPECT_EQ(ManagerScriptKilnish::GetIntrinsicIdByName("rEcOrD"), 1);
    EXPECT_EQ(GetIntrinsicIdByName("Missing"), 0);
    // The same name with a different function: a second record may share a name, but the same
    // record cannot be registered twice.
    IntrinsicInfo again{"Record", &Add};
    EXPECT_TRUE(RegisterIntrinsic(again));
    EXPECT_FALSE(RegisterIntrinsic(again));
    EXPECT_EQ(GetIntrinsicIdByName("Record"), 3);
    // The registry links the caller's own objects, newest first, and stores no copies. An
    // IntrinsicInfo must therefore stay alive for as long as the registry is used.
    EXPECT_EQ(g_pIntrinsics, &again);
    EXPECT_EQ(again.m_pNext, &m_Add);
    EXPECT_TRUE(HasDuplicateIntrinsicHash());
}

TEST_F(ScriptVm, TheGameRegistryHasNoSharedHashes)
{
    // Removes the fixture's natives so that only the game's are examined. Registering them twice
    // must add nothing, or the duplicate check would find each name a second time.
    ClearIntrinsics();
    RegisterScriptIntrinsics();
    RegisterScriptIntrinsics();
    EXPECT_FALSE(HasDuplicateIntrinsicHash());
    for (const IntrinsicInfo* r = g_pIntrinsics; r != nullptr; r = r->m_pNext)
        EXPECT_EQ(GetIntrinsic(GetIntrinsicIdByName(r->m_Name)), r) << r->m_Name;
}

TEST_F(ScriptVm, ClonesNameTheirEntityAndReferToThemselves)
{
    // The entity has to be known to the world under the hash of its name before the texts that
    // refer to it are loaded.
    m_World.m_Entities[ELFHASH::BuildHash("Tile07")] = 0x1234;
    ScriptKilnish& t =
        m_World.Load("NAME \"OnLoadScript\"\nDEFBL BLUEPRINT#0 \"Tile\"\nCTXTB BLUEPRINT#0\n"
                     "DEFE ENTITY#0 \"MyEntity\"\nDEFE ENTITY#1 \"Other\"\n"
                     "DEFSCR SCRIPT#0 \"OnLoadScript\"\nDEFSCR SCRIPT#1 \"Else\"\nPARAM INT#1\nCODE\n"
                     "NOOP\n");
    ScriptKilnish clone(m_World);
    // The clone's name is the template's followed by the entity's. "MyEntity" becomes the given
    // entity, while other entities keep their name's hash. A lookup of the template's own name is
    // redirected to the clone's, so the clone refers to itself and not to the template.
    t.CloneScript(clone, 0x1234, "Tile07");
    EXPECT_STREQ(clone.GetName(), "OnLoadScriptTile07");
    EXPECT_EQ(clone.GetNameHash(), 0x0751ED37u);
    EXPECT_EQ(clone.GetNameHash(), ELFHASH::BuildHash("OnLoadScriptTile07"));
    EXPECT_EQ(ScriptKilnish::MY_ENTITY_HASH, 0x0FC5B7F9u);
    EXPECT_EQ(Reg(clone, RT_ENTITY, 0), 0x1234);
    EXPECT_EQ(Reg(clone, RT_ENTITY, 1), static_cast<s32>(ELFHASH::BuildHash("Other")));
    EXPECT_EQ(clone.GetAssociatedEntity(), 0x1234u);
    EXPECT_FALSE(clone.IsBlueprintTemplate());
    // The template declares a parameter but the clone has none, while the code lines are carried
    // over.
    EXPECT_TRUE(clone.m_ParamVec.empty());
    EXPECT_EQ(clone.m_LineVec.size(), 1u);
    ASSERT_EQ(clone.m_PendingLookupsList.size(), 2u);
    EXPECT_EQ(clone.m_PendingLookupsList[0].lookupHash, clone.GetNameHash());
    EXPECT_EQ(clone.m_PendingLookupsList[1].lookupHash, ELFHASH::BuildHash("Else"));
    // The template's registers are its own.
    clone.m_Registers[0]->values[0] = 1;
    EXPECT_EQ(Reg(t, RT_BLUEPRINT, 0), static_cast<s32>(ELFHASH::BuildHash("Tile")));
}

TEST_F(ScriptVm, LongCloneNamesHashAsTheirLookups)
{
    const std::string templateName(100, 't');
    const std::string entityName(60, 'e');
    ScriptKilnish& t = m_World.Load("NAME \"" + templateName + "\"\nCODE\n");
    ScriptKilnish clone(m_World);
    t.CloneScript(clone, 1, entityName.c_str());
    // The expected hash goes on from the template name's hash through the entity name, which
    // equals hashing the joined 160 characters. Shortening the stored name would break lookups
    // that build the hash this way.
    EXPECT_EQ(clone.GetNameHash(),
              ELFHASH::BuildHash(entityName.c_str(), 0, ELFHASH::BuildHash(templateName.c_str())));
    EXPECT_EQ(std::string(clone.GetName()), templateName + entityName);
}

} // namespace
} // namespace ScriptTest
