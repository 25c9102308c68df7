/*
 * Turns opcodes and register types into mnemonics by table look-up, and gives RegisterSlot its
 * deep copies. Both copy operations go through Allocate, which replaces the array and sets the
 * count, before they copy the elements, so a copy has an array of its own.
 */
#include "script/ScriptTypes.h"

#include <algorithm>
#include <iterator>

namespace Script
{

namespace
{

// Indexed by the InstructionType value, so the order must follow the enum: entry 64 is IT_ADDI,
// and the last is entry 83.
constexpr const char* kInstructionNames[] = {
    "IT_NOOP",         "IT_PARAM",      "IT_DEFEN",      "IT_DEFE",      "IT_DEFM",      "IT_DEFBL",
    "IT_DEFSCR",       "IT_DEFFP",      "IT_DEFI",       "IT_DEFF",      "IT_DEFB",      "IT_DEFSTR",
    "IT_NAME",         "IT_LINE",       "IT_CTXTG",      "IT_CTXTL",     "IT_CTXTB",     "IT_CTXTK",
    "IT_ACTV",         "IT_DACTV",      "IT_VARDECL",    "IT_EVERYF",    "IT_EVERYC",    "IT_EVERYS",
    "IT_EVERYM",       "IT_LOOP",       "IT_RUNONSTART", "IT_RUNONLOAD", "IT_RUNONCALL", "IT_RUNONCALLASYNC",
    "IT_SPORSEC",      "IT_SPORMSEC",   "IT_CODE",       "IT_POPB",      "IT_PUSHARG",   "IT_CALLCOND",
    "IT_CALLGROUP",    "IT_CALL",       "IT_PUSHB",      "IT_AND",       "IT_OR",        "IT_NOT",
    "IT_JUMPF",        "IT_JUMPT",      "IT_JUMP",       "IT_LABEL",     "IT_MOV",       "IT_BREAKPOINT",
    "IT_DEACTIVATEME", "IT_ACTIVATEME", "IT_EQUALSI",    "IT_NEQUALSI",  "IT_GEQUALSI",  "IT_LEQUALSI",
    "IT_GREATERI",     "IT_LESSI",      "IT_EQUALSF",    "IT_NEQUALSF",  "IT_GEQUALSF",  "IT_LEQUALSF",
    "IT_GREATERF",     "IT_LESSF",      "IT_EQUALSB",    "IT_NEQUALSB",  "IT_ADDI",      "IT_SUBI",
    "IT_MULI",         "IT_DIVI",       "IT_INCRI",      "IT_DECRI",     "IT_NEGI",      "IT_ADDF",
    "IT_SUBF",         "IT_MULF",       "IT_DIVF",       "IT_INCRF",     "IT_DECRF",     "IT_NEGF",
    "IT_WAITS",        "IT_WAITMS",     "IT_EXEC",       "IT_WAITEXEC",  "IT_SIZEOF",    "IT_FILL",
};

// Indexed by RegType. RT_COUNT (11) still has a name; RT_NONE (12) is the first value past the end
// and answers null.
constexpr const char* kRegTypeNames[] = {"SCRIPT", "FUNCTION", "ENUM",  "ENTITY", "MODULE", "BLUEPRINT",
                                         "BOOL",   "INT",      "FLOAT", "STR",    "ARG",    "COUNT"};

} // namespace

const char* InstructionName(u32 opcode)
{
    return opcode < std::size(kInstructionNames) ? kInstructionNames[opcode] : nullptr;
}

const char* RegTypeName(u32 type)
{
    return type < std::size(kRegTypeNames) ? kRegTypeNames[type] : nullptr;
}

RegisterSlot::RegisterSlot(const RegisterSlot& other)
    : regType(other.regType), regIndex(other.regIndex), isConst(other.isConst)
{
    Allocate(other.count);
    std::copy(other.values, other.values + other.count, values);
}

RegisterSlot& RegisterSlot::operator=(const RegisterSlot& other)
{
    // Without this test a self-assignment would free the array it is about to copy from.
    if (this != &other)
    {
        regType = other.regType;
        regIndex = other.regIndex;
        isConst = other.isConst;
        Allocate(other.count);
        std::copy(other.values, other.values + other.count, values);
    }
    return *this;
}

void RegisterSlot::Allocate(u16 n)
{
    delete[] values;
    values = nullptr;
    count = n;
    // An empty register keeps a null array; Get and Set compare the index with count first, so
    // they do not touch it.
    if (n == 0)
        return;
    values = new s32[n];
    std::fill(values, values + n, -1);
}

} // namespace Script
