// The script machine: passes over the code lines, the three ways of calling a
// script, waits, activation and frequencies.
#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/services/RandomNumberManager.h"
#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"

namespace Script
{

const u32 ScriptKilnish::MY_ENTITY_HASH = ELFHASH::BuildHash("MyEntity");

namespace
{

// Read when an outermost pass or shared scope starts, so a change made while one is open leaves
// the lines already handed out as they are.
constinit u32 s_LineBudget = ScriptKilnish::kDefaultLineBudget;
// Passes running now, and the lines the outermost of them (or the outermost
// shared scope open) has left for itself and everything nested in it.
constinit u32 s_PassDepth = 0;
// While a pass loops, its true count is in a local of Execute(). This copy is brought up to date
// before a call that can nest another pass, read back after it, and written again when the pass
// ends.
constinit u32 s_LinesLeft = 0;
// Shared-budget scopes open now, and whether the outermost one has said that its
// budget is spent.
constinit u32 s_SharedScopes = 0;
constinit bool s_SharedSpentTold = false;

// The argument-list entries past the pushed ones point here: one register of one
// element each, set to -1 before every call. One more than the list, so that
// IT_CALLGROUP's list from the second entry on is as long as a full list.
constexpr u32 kArgSlots = ScriptKilnish::kMaxArgs + 1;
struct ScratchArgs
{
    RegisterSlot slots[kArgSlots];
    s32 values[kArgSlots];

    ScratchArgs()
    {
        for (u32 k = 0; k < kArgSlots; ++k)
        {
            slots[k].regType = RT_INT;
            slots[k].values = &values[k];
            slots[k].count = 1;
            values[k] = -1;
        }
    }
    // The slots point into this object's own array. Their pointers are cleared here because the
    // slots are destroyed after this body, and they must not then hold memory they do not own.
    ~ScratchArgs()
    {
        for (RegisterSlot& slot : slots)
            slot.values = nullptr;
    }
    // Sixteen-byte stores: a string instruction costs more to start than the
    // whole reset.
    void Reset()
    {
        // The loop fills whole groups of four and the last element gets its own store, so all
        // elements are covered when kMaxArgs is a multiple of four. With 8 arguments there are 9
        // slots: two stores cover 0 to 7, the last line covers 8.
        typedef s32 Quad __attribute__((vector_size(16)));
        const Quad fresh = {-1, -1, -1, -1};
        for (u32 k = 0; k + 4 <= kArgSlots; k += 4)
            std::memcpy(&values[k], &fresh, sizeof(fresh));
        values[kArgSlots - 1] = -1;
    }
};
ScratchArgs s_Scratch;

// Entries from top on already point at the scratch slots, so restoring the pushed ones makes the
// whole list fresh for the next call.
void ClearArgs(RegisterSlot** args, s32& top)
{
    for (s32 k = 0; k < top; ++k)
        args[k] = &s_Scratch.slots[k];
    top = 0;
}

// Registers hold every value as s32. A float is kept as its bit pattern, not converted: 1.0f is
// stored as 0x3F800000, which read as an integer is 1065353216.
f32 AsFloat(s32 v)
{
    return Bytes::BitsToFloat(static_cast<u32>(v));
}
s32 FloatBits(f32 f)
{
    return static_cast<s32>(Bytes::FloatToBits(f));
}

s32 DivideInt(s32 a, s32 b)
{
    // Division by 0 and the one quotient that does not fit would trap.
    if (b == 0)
        return 0;
    if (a == INT_MIN && b == -1)
        return INT_MIN;
    // Rounds toward zero, so -7 / 2 gives -3.
    return a / b;
}

} // namespace

ScriptKilnish::~ScriptKilnish()
{
    ClearRegisters();
}

void ScriptKilnish::SetLineBudget(u32 lines)
{
    s_LineBudget = lines == 0 ? kDefaultLineBudget : lines;
}

u32 ScriptKilnish::GetLineBudget()
{
    return s_LineBudget;
}

ScriptKilnish::SharedBudget::SharedBudget()
{
    // The outermost scope loads the budget, unless a pass is already running, whose remainder then
    // goes on being used. Execute() does not reload while a scope is open, so passes run one after
    // another share one count: with a budget of 1000, a first pass of 600 lines leaves 400 for the
    // second.
    if (s_SharedScopes == 0)
    {
        s_SharedSpentTold = false;
        if (s_PassDepth == 0)
            s_LinesLeft = s_LineBudget;
    }
    ++s_SharedScopes;
}

ScriptKilnish::SharedBudget::~SharedBudget()
{
    --s_SharedScopes;
}

// Charges one line for work that is not itself a script line. False means nothing was charged and
// the caller has to stop; the trace is written once per outermost scope, however often this is
// asked.
bool ScriptKilnish::SharedBudget::Spend(const char* what)
{
    if (s_LinesLeft == 0)
    {
        if (!s_SharedSpentTold)
        {
            s_SharedSpentTold = true;
            Trace::Line(Trace::kScripts, "%s: line budget of %u lines spent, stopped", what, s_LineBudget);
        }
        return false;
    }
    --s_LinesLeft;
    return true;
}

bool ScriptKilnish::SharedBudget::Spent()
{
    return s_LinesLeft == 0;
}

void ScriptKilnish::BudgetSpent()
{
    Trace::Line(Trace::kScripts, "script %s: line budget of %u lines spent, halted", GetName(), s_LineBudget);
    HaltExecution();
}

// Fills in registers whose entity, blueprint or script could not be found earlier. A result of -1
// means still not found, and the entry stays in the list for the next attempt.
void ScriptKilnish::ResolvePendingLookups()
{
    // The index advances only when an entry is kept, because erasing one moves the next entry into
    // the same place.
    for (std::size_t i = 0; i < m_PendingLookupsList.size();)
    {
        const PendingLookup& lookup = m_PendingLookupsList[i];
        s32 result = -1;
        switch (lookup.instruction)
        {
        case IT_DEFE:
            result = static_cast<s32>(m_pServices->FindEntityByHash(lookup.lookupHash));
            break;
        case IT_DEFBL:
            // The register receives the hash itself; the existence check just decides whether it
            // is stored yet.
            result =
                m_pServices->BlueprintExists(lookup.lookupHash) ? static_cast<s32>(lookup.lookupHash) : -1;
            break;
        case IT_DEFSCR:
            result = m_pServices->GetScriptIdByHash(lookup.lookupHash);
            break;
        default:
            break;
        }
        if (result == -1)
        {
            ++i;
            continue;
        }
        // The value is stored before the erase, since lookup refers to the element being removed.
        // An entry whose register is missing is dropped as well.
        if (RegisterSlot* reg = GetRegister(lookup.reg))
            reg->Set(0, result);
        m_PendingLookupsList.erase(m_PendingLookupsList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

u32 ScriptKilnish::GetTemplateBlueprintId() const
{
    if (m_Context != CONTEXT_BLUEPRINT || !m_BlueprintTemplate)
        return 0;
    const RegisterSlot* reg = GetRegister(m_ContextRegister);
    return reg != nullptr ? static_cast<u32>(reg->Get(0)) : 0;
}

s32 ScriptKilnish::GetTemplateKindOf() const
{
    // Returned for a wrong context, no template or a missing register alike, so a caller cannot
    // tell these cases apart.
    constexpr s32 kKindOfNone = 86;
    if (m_Context != CONTEXT_KINDOF || !m_KindOfTemplate)
        return kKindOfNone;
    const RegisterSlot* reg = GetRegister(m_ContextRegister);
    return reg != nullptr ? reg->Get(0) : kKindOfNone;
}

f32 ScriptKilnish::GetIndexedRegisterF(s32 reg, s32 index) const
{
    return AsFloat(GetIndexedRegister(reg, index));
}

void ScriptKilnish::SetIndexedRegisterF(s32 reg, s32 index, f32 value)
{
    SetIndexedRegister(reg, index, FloatBits(value));
}

void ScriptKilnish::SetRegisterF(s32 reg, f32 value)
{
    if (RegisterSlot* r = GetRegister(reg))
        r->Set(0, FloatBits(value));
}

// Spreads the first element of each of n arguments over consecutive elements of one register. The
// caller has to keep n within both the list and the register, as IT_FILL does.
void ScriptKilnish::SetRegister(s32 reg, RegisterSlot** args, s32 n)
{
    RegisterSlot* r = GetRegister(reg);
    if (r == nullptr)
        return;
    for (s32 k = 0; k < n; ++k)
        r->Set(static_cast<u32>(k), args[k]->Get(0));
}

// Points each parameter's table entry back at the script's own register. Only pointers change:
// m_ParamVec[k] is the table index that belongs to m_ParamCopyRegisters[k], and the values in the
// copies stay as they were.
void ScriptKilnish::PassByValue()
{
    for (std::size_t k = 0; k < m_ParamVec.size(); ++k)
        m_Registers[static_cast<std::size_t>(m_ParamVec[k])] = m_ParamCopyRegisters[k];
}

// True if a parameter entry still points at a register owned by lender, as can happen after a call
// by reference whose callee is waiting.
bool ScriptKilnish::BorrowsFrom(const ScriptKilnish& lender) const
{
    for (std::size_t k = 0; k < m_ParamVec.size(); ++k)
    {
        const RegisterSlot* entry = m_Registers[static_cast<std::size_t>(m_ParamVec[k])];
        if (entry == m_ParamCopyRegisters[k])
            continue;
        // The registers lender owns, not its table: a parameter register it has
        // lent out may have left its table while it is itself called by
        // reference, and it goes with lender all the same.
        for (const std::unique_ptr<RegisterSlot>& reg : lender.m_OwnedRegisters)
        {
            if (reg.get() == entry)
                return true;
        }
    }
    return false;
}

// The wait's length or script id comes from the register named by the first parameter, or is 0 if
// that register is missing. The debug wait takes precedence over the instruction.
void ScriptKilnish::StartWaitState(const Line& line, const cTime& aTime, bool debug)
{
    const RegisterSlot* p0 = GetRegister(line.param[0]);
    const s32 v0 = p0 != nullptr ? p0->Get(0) : 0;
    if (debug)
        m_WaitState = SWS_WAITING_DEBUG;
    else if (line.instruction == IT_WAITS)
    {
        m_WaitState = SWS_WAITING_SECONDS;
        m_WaitTime = static_cast<u32>(v0);
    }
    else if (line.instruction == IT_WAITMS)
    {
        m_WaitState = SWS_WAITING_MSECS;
        m_WaitTime = static_cast<u32>(v0);
    }
    else if (line.instruction == IT_WAITEXEC)
    {
        m_WaitScriptId = v0;
        m_WaitState = SWS_WAITING_SCRIPT;
        // IsWaiting() does not look at this limit for a script wait; there the callee's state
        // decides.
        m_WaitTime = 0xFFFFFFFFu;
    }
    m_WaitStartTime = aTime;
}

// Runs one line and returns false when the pass has to end. The caller adds 1 to lineNum
// afterwards, so jumps store the line before the one to run. Anything that may run other scripts
// is wrapped by copying linesLeft to s_LinesLeft and back, so nested lines are charged to this
// pass too.
inline __attribute__((always_inline)) bool ScriptKilnish::RunLine(const Line& line, u32& lineNum,
                                                                  const cTime& aTime, RegisterSlot** stackArg,
                                                                  s32& topArg, u32& linesLeft,
                                                                  const RegisterView& view)
{
    const s16* p = line.param;
    // The accessors read a missing register or element as 0 and ignore a write to one.
    const auto v = [&view](s32 reg)
    {
        const RegisterSlot* r = view.Get(reg);
        return r != nullptr ? r->Get(0) : 0;
    };
    const auto setV = [&view](s32 reg, s32 value)
    {
        if (RegisterSlot* r = view.Get(reg))
            r->Set(0, value);
    };
    const auto e = [&view](s32 reg, s32 index)
    {
        const s32* element = view.Element(reg, index);
        return element != nullptr ? *element : 0;
    };
    const auto ef = [&e](s32 reg, s32 index) { return AsFloat(e(reg, index)); };
    const auto setE = [&view](s32 reg, s32 index, s32 value)
    {
        if (s32* element = view.Element(reg, index))
            *element = value;
    };
    const auto setEF = [&setE](s32 reg, s32 index, f32 value) { setE(reg, index, FloatBits(value)); };
    // A jump lands on the line after the label. quirk: a label register never
    // filled holds -1, and the jump then starts the pass again at line 0 (the
    // line budget bounds it); any other target outside the lines ends the pass.
    const auto jump = [&](s32 target)
    {
        if (target != -1 && (target < 0 || static_cast<u32>(target) >= m_LineVec.size()))
            return false;
        lineNum = static_cast<u32>(target);
        return true;
    };

    bool answer = true;
    switch (line.instruction)
    {
    case IT_WAITS:
    case IT_WAITMS:
        m_WaitLineNum = static_cast<s32>(lineNum + 1);
        StartWaitState(line, aTime, false);
        return false;
    case IT_PUSHARG:
        if (topArg < static_cast<s32>(kMaxArgs))
        {
            // The register itself is listed, not its value, so the callee can write back through
            // it. A missing register leaves the scratch slot in place but still counts, which
            // keeps later arguments in their positions. Pushes beyond kMaxArgs are ignored.
            RegisterSlot* reg = view.Get(p[0]);
            if (reg != nullptr)
                stackArg[topArg] = reg;
            ++topArg;
        }
        break;
    case IT_CALL:
    {
        const s32 handle = v(p[1]);
        // An earlier call may have written to the scratch slots, and arguments that were not
        // pushed must read as -1 again.
        s_Scratch.Reset();
        s_LinesLeft = linesLeft;
        setV(p[0], CallIntrinsic(handle, stackArg));
        linesLeft = s_LinesLeft;
        ClearArgs(stackArg, topArg);
        break;
    }
    // The first pushed register is the group and the second receives each element in turn; the
    // calls see the list from the second on. Pushing group {7, 9}, item and x gives calls with (7,
    // x) and (9, x). The result register ends with the last call's answer, and an empty group
    // leaves it unchanged.
    case IT_CALLGROUP:
    {
        const s32 handle = v(p[1]);
        RegisterSlot* group = stackArg[0];
        RegisterSlot* item = stackArg[1];
        s_LinesLeft = linesLeft;
        // Every call of the group counts as a line of the budget.
        for (u32 k = 0; k < group->count; ++k)
        {
            if (s_LinesLeft == 0)
            {
                // This sets the halt flag, which the check at the end of RunLine() turns into the
                // end of the pass.
                BudgetSpent();
                break;
            }
            --s_LinesLeft;
            s_Scratch.Reset();
            item->Set(0, group->Get(k));
            setV(p[0], CallIntrinsic(handle, stackArg + 1));
        }
        linesLeft = s_LinesLeft;
        ClearArgs(stackArg, topArg);
        break;
    }
    case IT_AND:
        setV(p[0], e(p[1], p[2]) != 0 && e(p[3], p[4]) != 0);
        break;
    case IT_OR:
        setV(p[0], e(p[1], p[2]) != 0 || e(p[3], p[4]) != 0);
        break;
    case IT_NOT:
        setV(p[0], e(p[1], p[2]) == 0);
        break;
    // The target line is read from a register when the jump is taken. If the condition fails,
    // answer stays true and the next line runs.
    case IT_JUMPF:
        if (e(p[0], p[1]) == 0)
            answer = jump(v(p[2]));
        break;
    case IT_JUMPT:
        if (e(p[0], p[1]) != 0)
            answer = jump(v(p[2]));
        break;
    case IT_JUMP:
        answer = jump(v(p[0]));
        break;
    case IT_MOV:
        setE(p[0], p[1], e(p[2], p[3]));
        break;
    case IT_DEACTIVATEME:
        // The pass goes on: the lines after this one still run.
        Deactivate();
        break;
    case IT_ACTIVATEME:
        Activate();
        break;
    // quirk: float equality compares bit patterns, so +0 and -0 differ and a NaN
    // equals the same NaN.
    case IT_EQUALSI:
    case IT_EQUALSF:
    case IT_EQUALSB:
        setV(p[0], e(p[1], p[2]) == e(p[3], p[4]));
        break;
    case IT_NEQUALSI:
    case IT_NEQUALSF:
    case IT_NEQUALSB:
        setV(p[0], e(p[1], p[2]) != e(p[3], p[4]));
        break;
    case IT_GEQUALSI:
        setV(p[0], e(p[1], p[2]) >= e(p[3], p[4]));
        break;
    case IT_LEQUALSI:
        setV(p[0], e(p[1], p[2]) <= e(p[3], p[4]));
        break;
    case IT_GREATERI:
        setV(p[0], e(p[1], p[2]) > e(p[3], p[4]));
        break;
    case IT_LESSI:
        setV(p[0], e(p[1], p[2]) < e(p[3], p[4]));
        break;
    // Unlike the equality tests, the ordered ones compare as floats: +0 >= -0 holds, and a
    // comparison with a NaN gives 0.
    case IT_GEQUALSF:
        setV(p[0], ef(p[1], p[2]) >= ef(p[3], p[4]));
        break;
    case IT_LEQUALSF:
        setV(p[0], ef(p[1], p[2]) <= ef(p[3], p[4]));
        break;
    case IT_GREATERF:
        setV(p[0], ef(p[1], p[2]) > ef(p[3], p[4]));
        break;
    case IT_LESSF:
        setV(p[0], ef(p[1], p[2]) < ef(p[3], p[4]));
        break;
    case IT_ADDI:
    case IT_SUBI:
    case IT_MULI:
    case IT_DIVI:
    {
        // Sums, differences and products are formed unsigned so that overflow wraps instead of
        // being undefined: INT_MAX + 1 gives INT_MIN. Division needs the signed values and goes
        // through DivideInt().
        const u32 a = static_cast<u32>(e(p[2], p[3]));
        const u32 b = static_cast<u32>(e(p[4], p[5]));
        u32 r = 0;
        if (line.instruction == IT_ADDI)
            r = a + b;
        else if (line.instruction == IT_SUBI)
            r = a - b;
        else if (line.instruction == IT_MULI)
            r = a * b;
        else
            r = static_cast<u32>(DivideInt(static_cast<s32>(a), static_cast<s32>(b)));
        setE(p[0], p[1], static_cast<s32>(r));
        break;
    }
    case IT_INCRI:
        setE(p[0], p[1], static_cast<s32>(static_cast<u32>(e(p[0], p[1])) + 1u));
        break;
    case IT_DECRI:
        setE(p[0], p[1], static_cast<s32>(static_cast<u32>(e(p[0], p[1])) - 1u));
        break;
    case IT_NEGI:
        // Wraps too: the negative of INT_MIN is INT_MIN.
        setV(p[0], static_cast<s32>(0u - static_cast<u32>(e(p[1], p[2]))));
        break;
    case IT_ADDF:
        setEF(p[0], p[1], ef(p[2], p[3]) + ef(p[4], p[5]));
        break;
    case IT_SUBF:
        setEF(p[0], p[1], ef(p[2], p[3]) - ef(p[4], p[5]));
        break;
    case IT_MULF:
        setEF(p[0], p[1], ef(p[2], p[3]) * ef(p[4], p[5]));
        break;
    case IT_DIVF:
        setEF(p[0], p[1], ef(p[2], p[3]) / ef(p[4], p[5]));
        break;
    case IT_INCRF:
        setEF(p[0], p[1], ef(p[0], p[1]) + 1.0f);
        break;
    case IT_DECRF:
        setEF(p[0], p[1], ef(p[0], p[1]) - 1.0f);
        break;
    case IT_NEGF:
        setV(p[0], FloatBits(-ef(p[1], p[2])));
        break;
    case IT_EXEC:
        s_LinesLeft = linesLeft;
        m_pServices->ExecuteScript(v(p[0]), aTime, stackArg, topArg, IT_EXEC);
        linesLeft = s_LinesLeft;
        ClearArgs(stackArg, topArg);
        break;
    case IT_WAITEXEC:
        m_WaitLineNum = static_cast<s32>(lineNum + 1);
        // The wait is recorded before the callee runs, and this pass ends even if the callee
        // finishes at once. The script goes on at the next line after IsWaiting() has found the
        // callee no longer waiting.
        StartWaitState(line, aTime, false);
        s_LinesLeft = linesLeft;
        m_pServices->ExecuteScript(v(p[0]), aTime, stackArg, topArg, IT_WAITEXEC);
        linesLeft = s_LinesLeft;
        ClearArgs(stackArg, topArg);
        answer = false;
        break;
    case IT_SIZEOF:
    {
        const RegisterSlot* array = view.Get(p[1]);
        setV(p[0], array != nullptr ? array->count : 0);
        break;
    }
    case IT_FILL:
    {
        const RegisterSlot* array = view.Get(p[0]);
        // Extra pushes are dropped and elements without a push keep their values: 5 pushes into a
        // register of 3 set 3 elements, 2 pushes set the first 2.
        const s32 n = array != nullptr ? std::min<s32>(array->count, topArg) : 0;
        SetRegister(p[0], stackArg, n);
        ClearArgs(stackArg, topArg);
        break;
    }
    default:
        // IT_CALLCOND, IT_PUSHB, IT_LABEL, IT_BREAKPOINT, declarations met in the
        // code and values outside the list do nothing.
        break;
    }
    // A call made by this line may have halted the script. The flag is used up here and overrides
    // the line's own answer.
    if (m_HaltExecution)
    {
        m_HaltExecution = false;
        return false;
    }
    return answer;
}

// Runs a single line outside the loop of Execute(). Inside a pass or shared scope it draws on the
// common count; otherwise it gets a full budget of its own. The line itself is not charged, only
// what it calls.
bool ScriptKilnish::ExecuteLine(const Line& line, u32& lineNum, const cTime& aTime, RegisterSlot** stackArg,
                                s32& topArg)
{
    const bool shared = s_PassDepth != 0 || s_SharedScopes != 0;
    u32 linesLeft = shared ? s_LinesLeft : s_LineBudget;
    const RegisterView view{m_Registers.data(), static_cast<u32>(m_Registers.size())};
    const bool more = RunLine(line, lineNum, aTime, stackArg, topArg, linesLeft, view);
    if (shared)
        s_LinesLeft = linesLeft;
    return more;
}

void ScriptKilnish::Execute(const cTime& aTime)
{
    // Bounds the nesting of scripts that call each other. The return comes before the wait state
    // is touched, so a waiting script keeps its place to resume.
    if (s_PassDepth >= kMaxPassDepth)
    {
        Trace::Line(Trace::kScripts, "script %s: %u passes running, this one does not start", GetName(),
                    s_PassDepth);
        return;
    }
    if (s_PassDepth == 0 && s_SharedScopes == 0)
        s_LinesLeft = s_LineBudget;
    ++s_PassDepth;
    // Counts the passes of this one script, which can run again from inside its own pass. Only the
    // outermost one may give borrowed registers back below, as the inner one's end would otherwise
    // take them from a pass still using them.
    ++m_PassesRunning;

    // A halt requested while no pass was running must not stop this one after its first line.
    m_HaltExecution = false;
    RegisterSlot* args[kArgSlots];
    for (u32 k = 0; k < kArgSlots; ++k)
        args[k] = &s_Scratch.slots[k];
    s32 top = 0;

    u32 lineNum = 0;
    // IsWaiting() must have moved an elapsed wait to SWS_WAS_WAITING for the pass to resume. The
    // saved line is used up here, so without a new wait the next pass starts at 0. If the wait was
    // on the last line, the loop below does not run at all.
    if (WasWaiting())
    {
        lineNum = static_cast<u32>(m_WaitLineNum);
        m_WaitLineNum = -1;
        m_WaitState = SWS_NOT_WAITING;
    }
    const Line* const lines = m_LineVec.data();
    const u32 lineCount = static_cast<u32>(m_LineVec.size());
    u32 linesLeft = s_LinesLeft;
    // The table's size and place do not change during a pass (its entries do,
    // for calls by reference).
    const RegisterView view{m_Registers.data(), static_cast<u32>(m_Registers.size())};
    while (lineNum < lineCount)
    {
        // Checked after the loop condition, so a script that uses exactly its whole budget ends
        // normally and is not reported.
        if (linesLeft == 0)
        {
            BudgetSpent();
            break;
        }
        --linesLeft;
        if (!RunLine(lines[lineNum], lineNum, aTime, args, top, linesLeft, view))
            break;
        ++lineNum;
    }
    s_LinesLeft = linesLeft;
    --m_PassesRunning;
    --s_PassDepth;
    // A script called by reference that has finished its work gives the
    // caller's registers back; one that waits keeps them. The entries may point
    // at registers that live no longer than the call (the shared argument
    // slots, which every call resets and a missing register leaves in place, or
    // a native's own), and at registers of a caller that may be gone before the
    // callee runs again. So a later pass of a script that is not run-on-call,
    // and the parameters a later call by reference does not push, work on the
    // callee's own registers.
    if (m_PassesRunning == 0 && m_WaitState == SWS_NOT_WAITING)
        PassByValue();
}

// Calls with plain values and hands the results back through the same array. The count is clamped
// to the parameters: 5 values for 2 parameters use 2, and a null array or negative count uses
// none. If the script waits or is only queued, the array gets the parameters as they stand on
// return.
void ScriptKilnish::Execute(const cTime& aTime, s32* argStack, s32 argCount)
{
    PassByValue();
    const s32 n = argStack != nullptr ? std::clamp<s32>(argCount, 0, static_cast<s32>(m_ParamVec.size())) : 0;
    for (s32 k = 0; k < n; ++k)
        m_ParamCopyRegisters[static_cast<std::size_t>(k)]->Set(0, argStack[k]);
    ExecuteWithParams(aTime, argCount);
    for (s32 k = 0; k < n; ++k)
        argStack[k] = m_ParamCopyRegisters[static_cast<std::size_t>(k)]->Get(0);
}

void ScriptKilnish::Execute(const cTime& aTime, RegisterSlot** regStack, s32 argCount, InstructionType how)
{
    const s32 n = regStack != nullptr ? std::clamp<s32>(argCount, 0, static_cast<s32>(m_ParamVec.size())) : 0;
    // Here the caller's registers take the place of the parameters, so writes reach the caller and
    // whole arrays are visible. Otherwise only the first element of each argument is copied in and
    // nothing comes back.
    if (m_Frequency == FREQUENCY_RUNONCALL || how == IT_WAITEXEC)
    {
        for (s32 k = 0; k < n; ++k)
            m_Registers[static_cast<std::size_t>(m_ParamVec[static_cast<std::size_t>(k)])] = regStack[k];
    }
    else
    {
        PassByValue();
        for (s32 k = 0; k < n; ++k)
            m_ParamCopyRegisters[static_cast<std::size_t>(k)]->Set(0, regStack[k]->Get(0));
    }
    ExecuteWithParams(aTime, argCount);
}

void ScriptKilnish::ExecuteWithParams(const cTime& aTime, s32)
{
    m_HaltExecution = false;
    // Tried again at each call, so that things created since the last one can be found.
    ResolvePendingLookups();
    if (m_Frequency == FREQUENCY_RUNONCALLASYNC)
    {
        // No pass runs here. MatchesFrequency() sees the flag later and lets one start; further
        // calls before then merge into that one pass.
        m_AsyncCallInitiated = true;
        Activate();
        return;
    }
    Execute(aTime);
}

// More than a query: once a wait is over it sets SWS_WAS_WAITING, which makes the next Execute()
// resume at the saved line.
bool ScriptKilnishBase::IsWaiting(const cTime& now)
{
    switch (m_WaitState)
    {
    case SWS_NOT_WAITING:
    case SWS_WAS_WAITING_DEBUG:
        return false;
    case SWS_WAITING_SECONDS:
        // quirk: the limit is taken as unsigned, so a negative one waits for ever.
        if ((now - m_WaitStartTime).GetTimeSeconds() < static_cast<f32>(m_WaitTime))
            return true;
        break;
    case SWS_WAITING_MSECS:
        // Four ticks make a millisecond. With a limit of 500, 1999 ticks give 499 and still wait,
        // while 2000 give 500 and end it. The comparison is signed, so a negative limit ends at
        // once, unlike the one in seconds.
        if ((now - m_WaitStartTime).m_Ticks / 4 < static_cast<s32>(m_WaitTime))
            return true;
        break;
    case SWS_WAITING_SCRIPT:
    {
        // Breaks circles of scripts waiting for each other. If A waits for B and B for A, the
        // inner check of A answers false, so B's wait ends and then A's does.
        if (m_InWaitCheck)
            return false;
        ScriptKilnish* callee = m_pServices->GetScript(m_WaitScriptId);
        m_InWaitCheck = true;
        // A callee that no longer exists counts as finished.
        const bool waiting = callee != nullptr && callee->IsWaiting(now);
        m_InWaitCheck = false;
        if (waiting)
            return true;
        break;
    }
    case SWS_WAITING_DEBUG:
        return true;
    default:
        break;
    }
    m_WaitState = SWS_WAS_WAITING;
    return false;
}

// Makes a request from Activate() take effect. Until this runs, a newly activated script is still
// inactive.
void ScriptKilnishBase::UpdateActivated()
{
    if (m_PendingActivated)
    {
        m_Activated = true;
        m_PendingActivated = false;
    }
}

void ScriptKilnishBase::Activate()
{
    if (!m_Activated)
    {
        m_PendingActivated = true;
        // One flag stands for all requests; it does not say which script asked. A later
        // Deactivate() withdraws the request but leaves the flag set.
        s_ActivationRequested = true;
    }
}

bool ScriptKilnishBase::TakeActivationRequests()
{
    const bool requested = s_ActivationRequested;
    s_ActivationRequested = false;
    return requested;
}

void ScriptKilnishBase::Deactivate()
{
    m_Activated = false;
    // Without this, UpdateActivated() would switch the script on again.
    m_PendingActivated = false;
}

void ScriptKilnishBase::HaltExecution()
{
    m_WaitLineNum = -1;
    m_WaitState = SWS_NOT_WAITING;
    m_HaltExecution = true;
}

// Decides whether a pass is due and, in most modes, uses up what made it due: a count, a loop, a
// flag or a timer. Asking twice for the same moment can therefore give two different answers.
bool ScriptKilnishBase::MatchesFrequency(const cTime& now, ScriptRunState runState)
{
    // A direct call passes whatever the frequency, except for FREQUENCY_EVERYCALL, which counts
    // the calls.
    if (runState == SRS_CALL && m_Frequency != FREQUENCY_EVERYCALL)
        return true;
    if (runState == SRS_SIMULATIONPAUSED && m_Frequency != FREQUENCY_RUNONCALLASYNC)
        return false;
    // Times are rounded down to whole milliseconds: at 4003 ticks ms is 1000, so an interval of
    // 100 is due at 4400 ticks and first matches at 4401.
    const u32 ms = static_cast<u32>(now.m_Ticks >> 2);
    const auto msToTime = [](u32 milliseconds) { return cTime(milliseconds * 4u); };
    switch (m_Frequency)
    {
    case FREQUENCY_EVERYFRAMES:
    case FREQUENCY_EVERYCALL:
        if ((m_Frequency == FREQUENCY_EVERYFRAMES && runState == SRS_NORMAL) ||
            (m_Frequency == FREQUENCY_EVERYCALL && runState == SRS_CALL))
        {
            return CountDownFrames();
        }
        return false;
    case FREQUENCY_EVERYMILLISECONDS:
        // Zero means not started yet, so the first query starts the interval and the script waits
        // a full one before its first pass.
        if (m_NextExecutionTime.m_Ticks == 0)
            m_NextExecutionTime = msToTime(ms + static_cast<u32>(m_EveryFrequency));
        if (now > m_NextExecutionTime)
        {
            // Counted from now, not from the time it was due, so a late query does not cause extra
            // passes to catch up.
            m_NextExecutionTime = msToTime(ms + static_cast<u32>(m_EveryFrequency));
            return true;
        }
        return false;
    case FREQUENCY_RUNONCALL:
        return runState == SRS_CALL;
    case FREQUENCY_RUNONCALLASYNC:
        if (m_AsyncCallInitiated)
        {
            m_AsyncCallInitiated = false;
            // Each call activates the script for a single pass; it then rests until called again.
            m_Activated = false;
            return true;
        }
        return false;
    case FREQUENCY_RUNONSTARTUP:
        if (runState == SRS_STARTUP)
        {
            m_Activated = false;
            return true;
        }
        return false;
    case FREQUENCY_RUNONLOAD:
        if (m_JustLoaded)
        {
            m_JustLoaded = false;
            m_Activated = false;
            return true;
        }
        return false;
    case FREQUENCY_LOOP:
        if (m_RemainingLoops > 0)
        {
            --m_RemainingLoops;
            return true;
        }
        // Reached on the query after the last loop: with 3 loops left, three queries match and the
        // fourth switches the script off.
        m_Activated = false;
        return false;
    case FREQUENCY_SPORADIC:
        // There is no special case for an unset time here, so with m_NextExecutionTime at 0 the
        // first query after time 0 matches at once.
        if (now > m_NextExecutionTime)
        {
            // Without the random service the interval is its lower bound.
            RandomNumberManager* random = RandomNumberManager::GetSingleton();
            const s32 wait = random != nullptr ? random->Rand(m_SporadicLow, m_SporadicHigh) : m_SporadicLow;
            m_NextExecutionTime = msToTime(ms + static_cast<u32>(wait));
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace Script
