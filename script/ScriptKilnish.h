// One compiled script: its run-time state, its register table, its code lines,
// its formal parameters and the names still to be resolved; the loader that
// reads it from a compiled stream and the machine that runs it.
//
// A compiled stream is untrusted disc data. Load never reads outside the buffer
// and always consumes at least one byte of a non-empty buffer; a malformed
// instruction marks the script invalid (m_Valid false) and loading goes on, and
// an invalid script stays loaded and runs as far as it was read. A pass reads and
// writes only inside its registers, ends after a line budget (a script that
// loops without waiting is halted, and a trace line names it) and refuses to
// start beyond a nesting depth (scripts that run scripts without end). A pass
// allocates nothing and looks up no name.
//
// Main thread only. A script may be entered again during its own pass (a native
// or IT_EXEC running it): the nested pass shares its registers and run state.
#pragma once

#include <memory>
#include <vector>

#include "foundation/core/cTime.h"
#include "foundation/services/SmallString.h"
#include "script/IScriptServices.h"
#include "script/ScriptTypes.h"

namespace Script
{

// Run-time state shared by every script.
class ScriptKilnishBase
{
public:
    explicit ScriptKilnishBase(IScriptServices& services) : m_pServices(&services) {}
    virtual ~ScriptKilnishBase() = default;

    virtual bool HasPendingLookups() const = 0;
    virtual void ResolvePendingLookups() = 0;
    virtual void Execute(const cTime& aTime, s32* argStack, s32 argCount) = 0;
    virtual void Execute(const cTime& aTime) = 0;
    virtual bool MatchesFrequency(const cTime& now, ScriptRunState runState);
    virtual void LoadPostProcess() {}

    const char* GetName() const { return m_Name.c_str(); }
    u32 GetNameHash() const { return m_NameHash; }
    bool IsBlueprintTemplate() const { return m_BlueprintTemplate; }
    bool IsKindOfTemplate() const { return m_KindOfTemplate; }
    u32 GetAssociatedEntity() const { return m_AssociatedEntity; }

    // Whether the script is in a wait at now; ends a wait whose time has come
    // (the state becomes SWS_WAS_WAITING).
    bool IsWaiting(const cTime& now);
    bool WasWaiting() const { return m_WaitState == SWS_WAS_WAITING || m_WaitState == SWS_WAS_WAITING_DEBUG; }
    // A pending activation takes effect (called at the start of each step).
    void UpdateActivated();
    bool IsActive() const { return m_Activated; }
    // Activation takes effect at the next step; deactivation at once.
    void Activate();
    void Deactivate();
    // Whether any script asked for an activation since the last call (the
    // script manager's step then gives every script its pending activation).
    [[nodiscard]] static bool TakeActivationRequests();
    // Ends the current pass after the line in progress and forgets any wait.
    void HaltExecution();

    // The every-frames countdown of one step: whether the script is due.
    bool CountDownFrames()
    {
        m_NextFrameExecution = static_cast<s32>(static_cast<u32>(m_NextFrameExecution) - 1u);
        if (m_NextFrameExecution >= 0)
            return false;
        m_NextFrameExecution = static_cast<s32>(static_cast<u32>(m_EveryFrequency) - 1u);
        return true;
    }

    // What the manager's step reads of every script, together.
    bool m_Activated = true;
    bool m_PendingActivated = false;
    bool m_StreamLoaded = false;
    ScriptWaitState m_WaitState = SWS_NOT_WAITING;
    Frequency m_Frequency = FREQUENCY_RUNONCALLASYNC;
    s32 m_NextFrameExecution = 0;
    s32 m_EveryFrequency = 1;

    SmallString m_Name;
    u32 m_NameHash = 0;
    s32 m_RemainingLoops = 0;
    cTime m_NextExecutionTime;
    bool m_BlueprintTemplate = false;
    bool m_KindOfTemplate = false;
    u32 m_AssociatedEntity = IScriptServices::kNoEntity;
    Context m_Context = CONTEXT_GLOBAL;
    s32 m_SporadicLow = 0;
    s32 m_SporadicHigh = 0;
    s32 m_ContextRegister = 0;
    SmallString m_LevelName;
    bool m_Loaded = false;
    bool m_JustLoaded = false;
    bool m_AsyncCallInitiated = false;
    bool m_Valid = true;
    s32 m_WaitLineNum = -1;
    cTime m_WaitStartTime;
    u32 m_WaitTime = 0;
    s32 m_WaitScriptId = -1;
    bool m_HaltExecution = false;
    u32 m_StreamContext = 0xFFFFFFFFu;

protected:
    IScriptServices* m_pServices;

private:
    static inline bool s_ActivationRequested = false;
    // Set while this script asks whether the script it waits for is waiting, so
    // that scripts waiting on each other (or on themselves) end their waits
    // instead of asking round the circle for ever.
    bool m_InWaitCheck = false;
};

class ScriptKilnish : public ScriptKilnishBase
{
public:
    // Lines a pass may run, counted over the pass and every pass nested in it,
    // before the pass is ended and the script halted; each call of a call group
    // counts as a line.
    static constexpr u32 kDefaultLineBudget = 1000000;
    // Passes that may be running at once (nested through IT_EXEC and natives); a
    // pass beyond them does not run.
    static constexpr u32 kMaxPassDepth = 32;
    // Size of a pass's argument list.
    static constexpr u32 kMaxArgs = 64;
    // Elements a script's registers may hold in all (1 MB); a declaration that
    // would pass it makes the script invalid and its register one element long.
    static constexpr u32 kMaxElements = 1u << 18;
    // Elements all scripts together may hold (8 MB): a declaration that would
    // pass it makes its script invalid as above, and a template is not cloned
    // for an entity when its copy would pass it. A trace line says which.
    static constexpr u32 kMaxHeldElements = 1u << 21;
    [[nodiscard]] static u32 GetElementsHeld() { return s_ElementsHeld; }
    // The hash of "MyEntity": an entity register holding it names the instance's
    // own entity once the script is cloned for one.
    static const u32 MY_ENTITY_HASH;

    explicit ScriptKilnish(IScriptServices& services) : ScriptKilnishBase(services) {}
    ~ScriptKilnish() override;
    ScriptKilnish(const ScriptKilnish&) = delete;
    ScriptKilnish& operator=(const ScriptKilnish&) = delete;

    // The line budget of every pass outside a shared scope, and of each
    // outermost shared scope (a setting: benchmarks raise it); 0 restores the
    // default.
    static void SetLineBudget(u32 lines);
    static u32 GetLineBudget();

    // One line budget shared by every pass run while a scope is open, and by
    // the caller's own units (a state machine's changes and transition tests):
    // the outermost scope opened outside any pass starts a full budget, a pass
    // started inside it takes no budget of its own, and a scope opened inside a
    // pass shares that pass's budget.
    class SharedBudget
    {
    public:
        SharedBudget();
        ~SharedBudget();
        SharedBudget(const SharedBudget&) = delete;
        SharedBudget& operator=(const SharedBudget&) = delete;
        // Spends one line; false when none is left (a trace line says so once
        // per outermost scope, naming what).
        static bool Spend(const char* what);
        // Whether the budget is spent (only meaningful inside a scope).
        static bool Spent();
    };

    // Reads one script from the start of the buffer and answers the bytes it
    // consumed: 0 for a null or empty buffer (the script is then invalid), else
    // between 1 and size.
    s32 Load(const u8* pData, u32 size);

    bool HasPendingLookups() const override { return !m_PendingLookupsList.empty(); }
    void ResolvePendingLookups() override;
    void ClearPendingLookups() { m_PendingLookupsList.clear(); }

    // One pass: from line 0, or from the line after the wait it was suspended in.
    void Execute(const cTime& aTime) override;
    // A call by value from game code: values[k] goes into formal parameter k and
    // comes back from it after the call.
    void Execute(const cTime& aTime, s32* argStack, s32 argCount) override;
    // A call from a script or a native: by reference (the callee reads and writes
    // the caller's registers) for a run-on-call script or IT_WAITEXEC, else by
    // value. A pass that ends without waiting (and is not nested in another
    // pass of the same script) takes the script's own registers back.
    virtual void Execute(const cTime& aTime, RegisterSlot** regStack, s32 argCount, InstructionType how);
    void ExecuteWithParams(const cTime& aTime, s32 argCount);

    // Executes one line; false ends the pass. lineNum may be changed by a jump.
    bool ExecuteLine(const Line& line, u32& lineNum, const cTime& aTime, RegisterSlot** stackArg,
                     s32& topArg);
    void StartWaitState(const Line& line, const cTime& aTime, bool debug);
    // Puts the script's own parameter registers back into the register table.
    void PassByValue();
    // Whether a parameter entry of the table points at a register lender owns
    // (left by a call by reference from lender).
    [[nodiscard]] bool BorrowsFrom(const ScriptKilnish& lender) const;

    // Element operand access: element v(index) of register reg (table indices);
    // 0 outside the register, and a write outside it does nothing.
    [[nodiscard]] s32 GetIndexedRegister(s32 reg, s32 index) const
    {
        const s32* element = Element(reg, index);
        return element != nullptr ? *element : 0;
    }
    void SetIndexedRegister(s32 reg, s32 index, s32 value)
    {
        if (s32* element = Element(reg, index))
            *element = value;
    }
    [[nodiscard]] f32 GetIndexedRegisterF(s32 reg, s32 index) const;
    void SetIndexedRegisterF(s32 reg, s32 index, f32 value);
    void SetRegisterF(s32 reg, f32 value);
    // Element k of reg = element 0 of args[k] for k < n.
    void SetRegister(s32 reg, RegisterSlot** args, s32 n);

    // Fills a freshly constructed clone as this template's instance for one
    // entity: its name is this name followed by the entity's, hashed as the
    // continuation of this name's hash. False, with the clone left empty, when
    // its registers would pass the elements all scripts may hold.
    bool CloneScript(ScriptKilnish& clone, u32 entityId, const char* entityName) const;

    // Register-table helpers of the loader (reference = two bytes: type code,
    // index). Answer the table index; a new parameter is also appended to the
    // formal parameters.
    s32 FindOrAddRegister(const u8* reference, const char* countText, bool isParameter);
    s32 ConvertRegisterByteCodeToParameter(const u8* reference, const char* countText)
    {
        return FindOrAddRegister(reference, countText, false);
    }
    [[nodiscard]] s32 GetRegisterValue(const u8* reference);
    void SetRegisterValue(const u8* reference, s32 value);
    void ClearRegisters();

    void SetStreamDataPointer(const u8* data) { m_pStreamData = data; }
    bool TestStreamDataPointer(const u8* data) const { return m_pStreamData == data; }
    // Element 0 of the context register of a blueprint template, else 0.
    [[nodiscard]] u32 GetTemplateBlueprintId() const;
    // Element 0 of the context register of a kind-of template, else 86 (none).
    [[nodiscard]] s32 GetTemplateKindOf() const;

    // The register at a table index, or null.
    [[nodiscard]] RegisterSlot* GetRegister(s32 index) const
    {
        return static_cast<u32>(index) < m_Registers.size() ? m_Registers[static_cast<u32>(index)] : nullptr;
    }

    s32 m_DebugStepLine = -1;
    // The register table; a line's parameters are indices into it. During a call
    // by reference a parameter's entry points at the caller's register.
    std::vector<RegisterSlot*> m_Registers;
    std::vector<Line> m_LineVec;
    std::vector<s32> m_ParamVec;
    std::vector<RegisterSlot*> m_ParamCopyRegisters;
    std::vector<PendingLookup> m_PendingLookupsList;
    const u8* m_pStreamData = nullptr;

private:
    struct ParamBuffers;

    // The register table as a pass reads it. Entries of the table are never
    // null; only ClearRegisters empties it.
    struct RegisterView
    {
        RegisterSlot* const* regs;
        u32 count;

        RegisterSlot* Get(s32 index) const { return static_cast<u32>(index) < count ? regs[index] : nullptr; }
        // The element an operand names, or null outside its register.
        s32* Element(s32 reg, s32 index) const
        {
            if (static_cast<u32>(reg) >= count || static_cast<u32>(index) >= count)
                return nullptr;
            const RegisterSlot* i = regs[index];
            if (i->count == 0)
                return nullptr;
            RegisterSlot* r = regs[reg];
            const u32 k = static_cast<u32>(i->values[0]);
            return k < r->count ? r->values + k : nullptr;
        }
    };
    [[nodiscard]] s32* Element(s32 reg, s32 index) const
    {
        return RegisterView{m_Registers.data(), static_cast<u32>(m_Registers.size())}.Element(reg, index);
    }
    // ExecuteLine's body, inlined into the pass; linesLeft is the pass's share of
    // the line budget, handed on to passes that calls nest in it.
    bool RunLine(const Line& line, u32& lineNum, const cTime& aTime, RegisterSlot** stackArg, s32& topArg,
                 u32& linesLeft, const RegisterView& view);
    // The budget is spent: a trace line names the script, which is halted.
    void BudgetSpent();

    // Reads the parameters after an opcode word; answers their number, or -1 when
    // a parameter runs past the end (the cursor is then at the end).
    s32 SplitParams(ParamBuffers& params, const u8*& cursor, const u8* end);
    bool ApplyDeclaration(u32 opcode, const ParamBuffers& params);
    // The declarations, each from the parameters of one instruction.
    void AddParameter(const ParamBuffers& params);
    void DefineEnum(const ParamBuffers& params);
    void DefineEntity(const ParamBuffers& params);
    void DefineBlueprint(const ParamBuffers& params);
    void DefineHash(const ParamBuffers& params);
    void DefineScript(const ParamBuffers& params);
    void DefineFunctionPointer(const ParamBuffers& params);
    void DefineInteger(const ParamBuffers& params);
    void DefineFloat(const ParamBuffers& params);
    void DefineBool(const ParamBuffers& params);
    void DefineString(const ParamBuffers& params);
    void SetName(const ParamBuffers& params);
    void SetContext(Context context, const ParamBuffers& params);
    void SetRegisterAsVariable(const ParamBuffers& params, const char* countText);
    void SetEveryFrequency(Frequency frequency, const ParamBuffers& params);
    void SetLoop(const ParamBuffers& params);
    void SetSporadicFrequency(const ParamBuffers& params, bool milliseconds);
    void PushArg(const ParamBuffers& params);
    void MoveRegisterByteCode(const ParamBuffers& params);
    void Fill(const ParamBuffers& params);
    void AddCodeLine(u32 opcode, const ParamBuffers& params);
    s32 FindOrAddRegister(const u8* reference, const char* countText);
    s32 ParseCount(const char* countText);
    // The register-table index of a reference whose type byte is 0.
    s32 TypeZeroRegister(u8 index);
    // Appends a register the script owns to its table, counting its elements.
    void AddOwnedRegister(std::unique_ptr<RegisterSlot> reg);

    // The registers the script owns, in table order.
    std::vector<std::unique_ptr<RegisterSlot>> m_OwnedRegisters;
    u32 m_ElementCount = 0;
    // Elements the registers of every script hold now.
    static inline u32 s_ElementsHeld = 0;
    // Passes of this script running now (it may be entered again in its own).
    u32 m_PassesRunning = 0;
    s32 m_LoadArgs[kMaxArgs] = {};
    s32 m_LoadArgCount = 0;
};

} // namespace Script
