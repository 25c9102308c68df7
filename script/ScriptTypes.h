// The shared vocabulary of compiled scripts: register types, contexts,
// frequencies, wait and run states, the instruction set, and the three records a
// loaded script is made of (registers, code lines, pending name look-ups).
//
// Every register element is a 32-bit word: s32 outward, arithmetic on it is done
// as u32 so that it wraps. A register holding a native holds its registry index
// (record number + 1, 0 = none), never a host address.
#pragma once

#include "platform/os/OSTypes.h"

namespace Script
{

enum RegType : u8
{
    RT_SCRIPT = 0,
    RT_FUNCTION = 1,
    RT_ENUM = 2,
    RT_ENTITY = 3,
    RT_MODULE = 4,
    RT_BLUEPRINT = 5,
    RT_BOOL = 6,
    RT_INT = 7,
    RT_FLOAT = 8,
    RT_STR = 9,
    RT_ARG = 10,
    RT_COUNT = 11,
    RT_NONE = 12,
};

enum Context : s32
{
    CONTEXT_GLOBAL = 0,
    CONTEXT_LEVEL = 1,
    CONTEXT_BLUEPRINT = 2,
    CONTEXT_KINDOF = 3,
};

enum Frequency : s32
{
    FREQUENCY_EVERYFRAMES = 0,
    FREQUENCY_EVERYCALL = 1,
    FREQUENCY_EVERYSECONDS = 2,
    FREQUENCY_EVERYMILLISECONDS = 3,
    FREQUENCY_RUNONCALL = 4,
    FREQUENCY_RUNONCALLASYNC = 5,
    FREQUENCY_RUNONSTARTUP = 6,
    FREQUENCY_RUNONLOAD = 7,
    FREQUENCY_LOOP = 8,
    FREQUENCY_SPORADIC = 9,
};

enum ScriptWaitState : s32
{
    SWS_NOT_WAITING = 0,
    SWS_WAITING_DEBUG = 1,
    SWS_WAITING_SECONDS = 2,
    SWS_WAITING_MSECS = 3,
    SWS_WAITING_SCRIPT = 4,
    SWS_WAS_WAITING = 5,
    SWS_WAS_WAITING_DEBUG = 6,
};

enum ScriptRunState : s32
{
    SRS_NORMAL = 0,
    SRS_CALL = 1,
    SRS_LOAD = 2,
    SRS_STARTUP = 3,
    SRS_SIMULATIONPAUSED = 4,
};

enum InstructionType : u32
{
    IT_NOOP = 0,
    IT_PARAM = 1,
    IT_DEFEN = 2,
    IT_DEFE = 3,
    IT_DEFM = 4,
    IT_DEFBL = 5,
    IT_DEFSCR = 6,
    IT_DEFFP = 7,
    IT_DEFI = 8,
    IT_DEFF = 9,
    IT_DEFB = 10,
    IT_DEFSTR = 11,
    IT_NAME = 12,
    IT_LINE = 13,
    IT_CTXTG = 14,
    IT_CTXTL = 15,
    IT_CTXTB = 16,
    IT_CTXTK = 17,
    IT_ACTV = 18,
    IT_DACTV = 19,
    IT_VARDECL = 20,
    IT_EVERYF = 21,
    IT_EVERYC = 22,
    IT_EVERYS = 23,
    IT_EVERYM = 24,
    IT_LOOP = 25,
    IT_RUNONSTART = 26,
    IT_RUNONLOAD = 27,
    IT_RUNONCALL = 28,
    IT_RUNONCALLASYNC = 29,
    IT_SPORSEC = 30,
    IT_SPORMSEC = 31,
    IT_CODE = 32,
    IT_POPB = 33,
    IT_PUSHARG = 34,
    IT_CALLCOND = 35,
    IT_CALLGROUP = 36,
    IT_CALL = 37,
    IT_PUSHB = 38,
    IT_AND = 39,
    IT_OR = 40,
    IT_NOT = 41,
    IT_JUMPF = 42,
    IT_JUMPT = 43,
    IT_JUMP = 44,
    IT_LABEL = 45,
    IT_MOV = 46,
    IT_BREAKPOINT = 47,
    IT_DEACTIVATEME = 48,
    IT_ACTIVATEME = 49,
    IT_EQUALSI = 50,
    IT_NEQUALSI = 51,
    IT_GEQUALSI = 52,
    IT_LEQUALSI = 53,
    IT_GREATERI = 54,
    IT_LESSI = 55,
    IT_EQUALSF = 56,
    IT_NEQUALSF = 57,
    IT_GEQUALSF = 58,
    IT_LEQUALSF = 59,
    IT_GREATERF = 60,
    IT_LESSF = 61,
    IT_EQUALSB = 62,
    IT_NEQUALSB = 63,
    IT_ADDI = 64,
    IT_SUBI = 65,
    IT_MULI = 66,
    IT_DIVI = 67,
    IT_INCRI = 68,
    IT_DECRI = 69,
    IT_NEGI = 70,
    IT_ADDF = 71,
    IT_SUBF = 72,
    IT_MULF = 73,
    IT_DIVF = 74,
    IT_INCRF = 75,
    IT_DECRF = 76,
    IT_NEGF = 77,
    IT_WAITS = 78,
    IT_WAITMS = 79,
    IT_EXEC = 80,
    IT_WAITEXEC = 81,
    IT_SIZEOF = 82,
    IT_FILL = 83,
};

// The mnemonic of an instruction ("IT_ADDI"), or null outside the list.
[[nodiscard]] const char* InstructionName(u32 opcode);
// The mnemonic of a register type ("INT" for RT_INT), or null for RT_NONE and above.
[[nodiscard]] const char* RegTypeName(u32 type);

// One register: a typed array of 32-bit elements, -1 when fresh. Owns its array;
// copying copies type, index and flag and deep-copies the elements.
struct RegisterSlot
{
    RegType regType = RT_NONE;
    u8 regIndex = 0;
    s32* values = nullptr;
    bool isConst = true;
    u16 count = 0;

    RegisterSlot() = default;
    RegisterSlot(const RegisterSlot& other);
    RegisterSlot& operator=(const RegisterSlot& other);
    ~RegisterSlot() { delete[] values; }

    // Releases the old array and allocates n elements, each -1.
    void Allocate(u16 n);

    // Element k, or 0 outside the array; a write outside it does nothing.
    [[nodiscard]] s32 Get(u32 k) const { return k < count ? values[k] : 0; }
    void Set(u32 k, s32 v)
    {
        if (k < count)
            values[k] = v;
    }
};

// One code line: the instruction and up to six register-table indices (-1 where
// the instruction had no parameter).
struct Line
{
    InstructionType instruction = IT_NOOP;
    s16 param[6] = {-1, -1, -1, -1, -1, -1};
};

// A name that could not be resolved at load: the declaration that asked, the
// name's hash and the register-table index that receives the answer.
struct PendingLookup
{
    InstructionType instruction = IT_NOOP;
    u32 lookupHash = 0;
    s32 reg = 0;
};

} // namespace Script
