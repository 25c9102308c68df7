// The loader of compiled scripts: a stream of instructions, each an opcode word
// (bit 7 of the first byte set) followed by up to six length-prefixed parameters.
// The declarations at the start configure the script; every instruction from the
// first that is no declaration becomes a code line, until the next script's name.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"

namespace Script
{

// Turns a byte stream into a script's registers, settings and code lines. Load takes an opcode
// word, SplitParams copies its parameters into one reused ParamBuffers, and ApplyDeclaration or
// AddCodeLine uses them before the next instruction overwrites them. Register references go
// through FindOrAddRegister, which maps a type and index pair to a table index and creates the
// register at first mention. Declarations take effect in stream order, so a value must be defined
// before a frequency, loop, move or fill reads it. Malformed input mostly clears m_Valid and falls
// back to a usable value, so that reading can go on.
struct ScriptKilnish::ParamBuffers
{
    // Each parameter zero-terminated in its own buffer, as its text (the bytes
    // after the terminator are not cleared).
    u8 text[6][256];
    u8 length[6];
    s32 count;

    // A missing parameter and one of length 0 are the same to the declarations.
    bool Empty(s32 k) const { return k >= count || length[k] == 0; }
    const char* Text(s32 k) const { return reinterpret_cast<const char*>(text[k]); }
    const u8* Ref(s32 k) const { return text[k]; }
};

namespace
{

// The ranges rest on the numeric order of InstructionType. An opcode that falls inside them
// without a case in ApplyDeclaration is skipped among the declarations and does not become a code
// line.
bool IsDeclaration(u32 opcode)
{
    return (opcode >= IT_PARAM && opcode <= IT_NAME) || (opcode >= IT_CTXTG && opcode <= IT_SPORMSEC) ||
           opcode == IT_PUSHARG || opcode == IT_MOV || opcode == IT_FILL;
}

// "%d" with range checks: leading white space and a sign, at least one digit;
// text after the number is ignored. False for no number or one outside s32.
bool ParseInt(const char* text, s32& out)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Where long has 32 bits an overflow shows as ERANGE; where it has 64 the limits catch it.
    // "3000000000" fails either way.
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<s32>(v);
    return true;
}

// "%f" with range checks: false for no number or one too large for a float.
bool ParseFloat(const char* text, f32& out)
{
    errno = 0;
    char* end = nullptr;
    const f32 v = std::strtof(text, &end);
    // ERANGE is also possible for a number too small for a float, which is accepted as the tiny or
    // zero value strtof gives. Only an overflow, such as "1e50", is refused.
    if (end == text || (errno == ERANGE && std::isinf(v)))
        return false;
    out = v;
    return true;
}

} // namespace

// A byte with bit 7 set begins the next opcode word and ends the list; the cursor stays on it for
// Load to read.
s32 ScriptKilnish::SplitParams(ParamBuffers& params, const u8*& cursor, const u8* end)
{
    params.count = 0;
    while (cursor < end && (*cursor & 0x80) == 0)
    {
        if (params.count == 6)
        {
            // quirk: a seventh parameter skips the rest of the asset, and with it
            // every later script; the six read are kept.
            cursor = end;
            m_Valid = false;
            break;
        }
        // Bit 7 is clear here, so a length is at most 127. The content and its two zeros end at
        // offset 128 at the latest, inside the 256-byte buffer.
        const u8 length = *cursor;
        // With 4 bytes left, the length byte included, a length of 3 still fits and a length of 4
        // does not.
        if (static_cast<std::size_t>(end - cursor - 1) < length)
        {
            cursor = end;
            m_Valid = false;
            return -1;
        }
        u8* buffer = params.text[params.count];
        std::memcpy(buffer, cursor + 1, length);
        // A text ends at its zero; a reference reads two bytes, so a short one
        // reads zeros after its content.
        buffer[length] = 0;
        buffer[length + 1] = 0;
        params.length[params.count] = length;
        ++params.count;
        cursor += 1 + length;
    }
    // The buffers still hold the previous instruction's parameters. Clearing two bytes makes an
    // absent text read as empty and an absent reference as type code 0, index 0.
    for (s32 k = params.count; k < 6; ++k)
    {
        params.text[k][0] = 0;
        params.text[k][1] = 0;
        params.length[k] = 0;
    }
    return params.count;
}

s32 ScriptKilnish::Load(const u8* pData, u32 size)
{
    if (pData == nullptr || size == 0)
    {
        m_Valid = false;
        return 0;
    }
    // Only the validity and the pushed arguments start afresh; registers, lines and look-ups
    // already in the object stay and are added to.
    m_Valid = true;
    m_LoadArgCount = 0;

    ParamBuffers params;
    const u8* cursor = pData;
    const u8* const end = pData + size;
    bool declarations = true;
    while (cursor < end)
    {
        const u8* const start = cursor;
        if (end - cursor < 2)
        {
            // A lone byte where an opcode word should be.
            m_Valid = false;
            cursor = end;
            break;
        }
        // The bytes 0x81 0x05 give opcode 0x0105. After the first instruction SplitParams
        // guarantees that bit 7 is set here; on the very first word the bit is masked off unseen.
        const u32 opcode = (static_cast<u32>(cursor[0] & 0x7F) << 8) | cursor[1];
        cursor += 2;
        // A name ends the script only once the code has begun; among the declarations it simply
        // sets the name again. Stepping back to start leaves the whole instruction for the next
        // Load. At least one instruction has been consumed by then, so the answer is never 0.
        if (!declarations && opcode == IT_NAME)
        {
            // The next script begins here, whatever its parameters hold.
            cursor = start;
            break;
        }
        // A cut-off instruction is dropped whole. One with a seventh parameter is still applied
        // with its first six, and the loop then ends because the cursor is at the end.
        if (SplitParams(params, cursor, end) < 0)
            break;

        if (declarations && IsDeclaration(opcode))
        {
            ApplyDeclaration(opcode, params);
            continue;
        }
        // There is no way back to the declarations: an IT_MOV met before this point copies a value
        // at load, while one met after it becomes a code line.
        declarations = false;
        switch (opcode)
        {
        // These leave no line behind, so they do not count in the line indices that labels hold.
        case IT_LINE:
        case IT_CODE:
        case IT_BREAKPOINT:
            break;
        case IT_VARDECL:
            // In the code the count is not looked at.
            SetRegisterAsVariable(params, nullptr);
            break;
        default:
            AddCodeLine(opcode, params);
            break;
        }
    }

    // Malformed instructions lead here too, so m_Loaded says nothing about validity; m_Valid does.
    m_Loaded = true;
    m_JustLoaded = true;
    m_LineVec.shrink_to_fit();
    return static_cast<s32>(cursor - pData);
}

// Resolves each reference to its table index once, so that a pass can index the table directly.
// Indices stay below 0x7FFF and fit the 16-bit parameters.
void ScriptKilnish::AddCodeLine(u32 opcode, const ParamBuffers& params)
{
    Line line;
    line.instruction = static_cast<InstructionType>(opcode);
    for (s32 k = 0; k < params.count; ++k)
        line.param[k] = static_cast<s16>(ConvertRegisterByteCodeToParameter(params.Ref(k), nullptr));
    // The size before the push is the index the label's own line will get: with 3 lines stored,
    // the label register holds 3. It is set at load, so a line above the label can use it as well.
    if (opcode == IT_LABEL)
    {
        if (RegisterSlot* label = GetRegister(line.param[0]))
            label->Set(0, static_cast<s32>(m_LineVec.size()));
    }
    m_LineVec.push_back(line);
}

// No text means one element, and "0" is a valid count that gives a register without elements.
// "-1", "70000" or "abc" make the script invalid and give 1. The upper limit is what the u16 of
// Allocate can hold.
s32 ScriptKilnish::ParseCount(const char* countText)
{
    if (countText == nullptr || countText[0] == 0)
        return 1;
    s32 n = 0;
    if (!ParseInt(countText, n) || n < 0 || n > 0xFFFF)
    {
        m_Valid = false;
        return 1;
    }
    return n;
}

// Such a reference makes the script invalid but still gets a usable index: entry 0, whatever
// register that is. The index byte matters only when the table is empty.
s32 ScriptKilnish::TypeZeroRegister(u8 index)
{
    m_Valid = false;
    if (!m_Registers.empty())
        return 0;
    // An empty table has no entry 0: a register of no type stands in for it.
    auto reg = std::make_unique<RegisterSlot>();
    reg->regType = RT_NONE;
    reg->regIndex = index;
    reg->Allocate(1);
    AddOwnedRegister(std::move(reg));
    return 0;
}

// Both vectors grow together, so a table index is also an index into m_OwnedRegisters. The count
// and the raw pointer must be taken before the move, which leaves reg null. ClearRegisters relies
// on both totals being raised here.
void ScriptKilnish::AddOwnedRegister(std::unique_ptr<RegisterSlot> reg)
{
    m_ElementCount += reg->count;
    s_ElementsHeld += reg->count;
    m_Registers.push_back(reg.get());
    m_OwnedRegisters.push_back(std::move(reg));
}

// The lookup can always be used as an index into m_OwnedRegisters, because the fallback answers of
// 0 are given only when an entry 0 exists. Naming the same register twice appends it twice, which
// keeps the positions of later parameters.
s32 ScriptKilnish::FindOrAddRegister(const u8* reference, const char* countText, bool isParameter)
{
    const s32 found = FindOrAddRegister(reference, countText);
    if (isParameter)
    {
        // The parameter's own register, paired by position with m_ParamVec; a
        // register that existed before it was named a parameter is its own copy.
        m_ParamVec.push_back(found);
        m_ParamCopyRegisters.push_back(m_OwnedRegisters[static_cast<std::size_t>(found)].get());
    }
    return found;
}

s32 ScriptKilnish::FindOrAddRegister(const u8* reference, const char* countText)
{
    const u8 code = reference[0];
    const u8 index = reference[1];
    if (code == 0)
        return TypeZeroRegister(index);
    // Type codes are one above the RegType value, since code 0 is handled apart. A code above
    // RT_COUNT is read as an integer register.
    RegType type = static_cast<RegType>(code - 1);
    if (code > RT_COUNT)
    {
        m_Valid = false;
        type = RT_INT;
    }
    // The first mention fixes the size: a register already found is answered without looking at
    // countText. If an IT_DEFI names a register before an IT_VARDECL gives it "8" elements, it
    // keeps one.
    for (std::size_t i = 0; i < m_OwnedRegisters.size(); ++i)
    {
        const RegisterSlot& reg = *m_OwnedRegisters[i];
        if (reg.regType == type && reg.regIndex == index)
            return static_cast<s32>(i);
    }
    if (m_OwnedRegisters.size() >= 0x7FFF)
    {
        // Line parameters are 16-bit: no more registers fit (unreachable with
        // 11 types of 256 registers).
        m_Valid = false;
        return 0;
    }
    s32 count = ParseCount(countText);
    // Reaching the limit exactly is allowed. With 262000 elements held, a count of 144 fits the
    // 262144, while 200 would pass it and becomes 1.
    if (m_ElementCount + static_cast<u32>(count) > kMaxElements)
    {
        m_Valid = false;
        count = 1;
    }
    else if (s_ElementsHeld + static_cast<u32>(count) > kMaxHeldElements)
    {
        Trace::Line(Trace::kScripts,
                    "script %s: a register of %d elements would pass the %u all scripts may hold; the script "
                    "is invalid",
                    GetName(), count, kMaxHeldElements);
        m_Valid = false;
        count = 1;
    }
    auto reg = std::make_unique<RegisterSlot>();
    reg->regType = type;
    reg->regIndex = index;
    reg->Allocate(static_cast<u16>(count));
    AddOwnedRegister(std::move(reg));
    return static_cast<s32>(m_OwnedRegisters.size() - 1);
}

// Not a pure read: a register not mentioned before is added to the table.
s32 ScriptKilnish::GetRegisterValue(const u8* reference)
{
    const RegisterSlot* reg = GetRegister(FindOrAddRegister(reference, nullptr, false));
    return reg != nullptr ? reg->Get(0) : -1;
}

void ScriptKilnish::SetRegisterValue(const u8* reference, s32 value)
{
    if (RegisterSlot* reg = GetRegister(FindOrAddRegister(reference, nullptr, false)))
        reg->Set(0, value);
}

// The raw pointers go before the registers they point to. Zeroing m_ElementCount keeps a second
// call from subtracting the same elements again. Code lines and look-ups are kept, and GetRegister
// answers null for their indices while the table is empty.
void ScriptKilnish::ClearRegisters()
{
    m_Registers.clear();
    m_ParamCopyRegisters.clear();
    m_ParamVec.clear();
    m_OwnedRegisters.clear();
    s_ElementsHeld -= m_ElementCount;
    m_ElementCount = 0;
}

// False means the opcode has no case; Load ignores the answer, so such a declaration is skipped
// and the script stays valid.
bool ScriptKilnish::ApplyDeclaration(u32 opcode, const ParamBuffers& params)
{
    switch (opcode)
    {
    case IT_PARAM:
        AddParameter(params);
        break;
    case IT_DEFEN:
        DefineEnum(params);
        break;
    case IT_DEFE:
        DefineEntity(params);
        break;
    // The parameters are dropped and no register is made; a later reference to the same register
    // creates it then.
    case IT_DEFM:
        break;
    case IT_DEFBL:
        DefineBlueprint(params);
        break;
    case IT_DEFSCR:
        DefineScript(params);
        break;
    case IT_DEFFP:
        DefineFunctionPointer(params);
        break;
    case IT_DEFI:
        DefineInteger(params);
        break;
    case IT_DEFF:
        DefineFloat(params);
        break;
    case IT_DEFB:
        DefineBool(params);
        break;
    case IT_DEFSTR:
        DefineString(params);
        break;
    case IT_NAME:
        SetName(params);
        break;
    case IT_CTXTG:
        SetContext(CONTEXT_GLOBAL, params);
        break;
    case IT_CTXTL:
        SetContext(CONTEXT_LEVEL, params);
        break;
    case IT_CTXTB:
        SetContext(CONTEXT_BLUEPRINT, params);
        break;
    case IT_CTXTK:
        SetContext(CONTEXT_KINDOF, params);
        break;
    // Where declarations of activation or frequency repeat, the last one in the stream holds.
    case IT_ACTV:
        m_Activated = true;
        break;
    case IT_DACTV:
        m_Activated = false;
        break;
    case IT_VARDECL:
        SetRegisterAsVariable(params, params.Empty(1) ? nullptr : params.Text(1));
        break;
    case IT_EVERYF:
        SetEveryFrequency(FREQUENCY_EVERYFRAMES, params);
        break;
    case IT_EVERYC:
        SetEveryFrequency(FREQUENCY_EVERYCALL, params);
        break;
    case IT_EVERYS:
        SetEveryFrequency(FREQUENCY_EVERYSECONDS, params);
        break;
    case IT_EVERYM:
        SetEveryFrequency(FREQUENCY_EVERYMILLISECONDS, params);
        break;
    case IT_LOOP:
        SetLoop(params);
        break;
    case IT_RUNONSTART:
        m_Frequency = FREQUENCY_RUNONSTARTUP;
        break;
    case IT_RUNONLOAD:
        m_Frequency = FREQUENCY_RUNONLOAD;
        break;
    case IT_RUNONCALL:
        m_Frequency = FREQUENCY_RUNONCALL;
        break;
    case IT_RUNONCALLASYNC:
        m_Frequency = FREQUENCY_RUNONCALLASYNC;
        break;
    case IT_SPORSEC:
        SetSporadicFrequency(params, false);
        break;
    case IT_SPORMSEC:
        SetSporadicFrequency(params, true);
        break;
    case IT_PUSHARG:
        PushArg(params);
        break;
    case IT_MOV:
        MoveRegisterByteCode(params);
        break;
    case IT_FILL:
        Fill(params);
        break;
    default:
        return false;
    }
    return true;
}

// The order of these declarations is the order of the call arguments: the k-th one receives
// argument k.
void ScriptKilnish::AddParameter(const ParamBuffers& params)
{
    if (!params.Empty(0))
        FindOrAddRegister(params.Ref(0), nullptr, true);
}

// Element 0 gets the enum value and element 1 the hash of its type, hence the count "2", which
// counts only if the register is new. On a failed look-up the register exists but neither element
// is set.
void ScriptKilnish::DefineEnum(const ParamBuffers& params)
{
    RegisterSlot* reg = GetRegister(FindOrAddRegister(params.Ref(0), "2", false));
    const char* text = params.Text(1);
    const char* split = params.Empty(1) ? nullptr : std::strstr(text, "::");
    if (split == nullptr)
    {
        m_Valid = false;
        return;
    }
    char typeName[256];
    // "Color::Red" splits at offset 5 into "Color" and "Red". The first "::" decides, so anything
    // after it belongs to the value's name. A parameter has at most 127 bytes, so the type name
    // fits.
    const std::size_t typeLength = static_cast<std::size_t>(split - text);
    std::memcpy(typeName, text, typeLength);
    typeName[typeLength] = 0;
    const u32 typeHash = ELFHASH::BuildHash(typeName);
    s32 value = 0;
    if (!m_pServices->GetEnumValue(typeHash, ELFHASH::BuildHash(split + 2), value))
    {
        m_Valid = false;
        return;
    }
    if (reg != nullptr)
    {
        reg->Set(0, value);
        reg->Set(1, static_cast<s32>(typeHash));
    }
}

// The register gets the hash of a name, not an entity id. CloneScript later compares it with
// MY_ENTITY_HASH to put in the instance's own entity.
void ScriptKilnish::DefineEntity(const ParamBuffers& params)
{
    DefineHash(params);
}

void ScriptKilnish::DefineBlueprint(const ParamBuffers& params)
{
    DefineHash(params);
}

// The register is added before the name is checked, so later references find it even when the name
// is missing.
void ScriptKilnish::DefineHash(const ParamBuffers& params)
{
    RegisterSlot* reg = GetRegister(FindOrAddRegister(params.Ref(0), nullptr, false));
    if (params.Empty(1))
    {
        m_Valid = false;
        return;
    }
    if (reg != nullptr)
        reg->Set(0, static_cast<s32>(ELFHASH::BuildHash(params.Text(1))));
}

// No value is stored yet. The look-up keeps the table index of the register, which also stays
// right in a clone, because CloneScript copies registers in the same order.
void ScriptKilnish::DefineScript(const ParamBuffers& params)
{
    const s32 reg = FindOrAddRegister(params.Ref(0), nullptr, false);
    if (params.Empty(1))
    {
        m_Valid = false;
        return;
    }
    m_PendingLookupsList.push_back(PendingLookup{IT_DEFSCR, ELFHASH::BuildHash(params.Text(1)), reg});
}

void ScriptKilnish::DefineFunctionPointer(const ParamBuffers& params)
{
    RegisterSlot* reg = GetRegister(FindOrAddRegister(params.Ref(0), nullptr, false));
    // Handle 0 stands for no function, so a missing name and an unknown one are refused by the
    // same test.
    const s32 handle = params.Empty(1) ? 0 : GetIntrinsicIdByName(params.Text(1));
    if (handle == 0)
    {
        m_Valid = false;
        return;
    }
    if (reg != nullptr)
        reg->Set(0, handle);
}

void ScriptKilnish::DefineInteger(const ParamBuffers& params)
{
    RegisterSlot* reg = GetRegister(FindOrAddRegister(params.Ref(0), nullptr, false));
    s32 value = 0;
    // A missing parameter reads as an empty text, which ParseInt refuses, so no separate test for
    // it is needed.
    if (!ParseInt(params.Text(1), value))
    {
        m_Valid = false;
        return;
    }
    if (reg != nullptr)
        reg->Set(0, value);
}

void ScriptKilnish::DefineFloat(const ParamBuffers& params)
{
    RegisterSlot* reg = GetRegister(FindOrAddRegister(params.Ref(0), nullptr, false));
    f32 value = 0;
    if (!ParseFloat(params.Text(1), value))
    {
        m_Valid = false;
        return;
    }
    // Registers hold s32, so the float is kept as its bit pattern: 1.0 is stored as 0x3F800000,
    // not as 1.
    if (reg != nullptr)
        reg->Set(0, static_cast<s32>(Bytes::FloatToBits(value)));
}

// The match is exact and in lower case. Other text leaves both the register and m_Valid as they
// were, unlike a bad integer or float.
void ScriptKilnish::DefineBool(const ParamBuffers& params)
{
    RegisterSlot* reg = GetRegister(FindOrAddRegister(params.Ref(0), nullptr, false));
    if (reg == nullptr)
        return;
    if (std::strcmp(params.Text(1), "true") == 0)
        reg->Set(0, 1);
    else if (std::strcmp(params.Text(1), "false") == 0)
        reg->Set(0, 0);
}

// The register holds the number RegisterStringLiteral answers, not the text. An empty string
// registers no literal and leaves the script valid.
void ScriptKilnish::DefineString(const ParamBuffers& params)
{
    RegisterSlot* reg = GetRegister(FindOrAddRegister(params.Ref(0), nullptr, false));
    if (params.Empty(1))
        return;
    const u32 literal = m_pServices->RegisterStringLiteral(params.Text(1));
    if (reg != nullptr)
        reg->Set(0, static_cast<s32>(literal));
}

void ScriptKilnish::SetName(const ParamBuffers& params)
{
    m_Name.assign(params.Text(0), SmallString::STRING_DYNAMIC);
    // CloneScript continues this hash over the entity's name, so it must always be the hash of the
    // text in m_Name.
    m_NameHash = ELFHASH::BuildHash(params.Text(0));
}

void ScriptKilnish::SetContext(Context context, const ParamBuffers& params)
{
    if (context == CONTEXT_GLOBAL)
    {
        m_Context = CONTEXT_GLOBAL;
        return;
    }
    if (params.Empty(0) || context > CONTEXT_KINDOF)
    {
        m_Valid = false;
        m_Context = CONTEXT_GLOBAL;
        return;
    }
    m_Context = context;
    // The same parameter is read in two ways: as plain text for a level's name, otherwise as a
    // two-byte register reference.
    if (context == CONTEXT_LEVEL)
    {
        m_LevelName.assign(params.Text(0), SmallString::STRING_DYNAMIC);
        return;
    }
    // The index is kept, not the value, so the register may be defined after the context;
    // GetTemplateBlueprintId and GetTemplateKindOf read it when asked.
    m_ContextRegister = FindOrAddRegister(params.Ref(0), nullptr, false);
    if (context == CONTEXT_BLUEPRINT)
        m_BlueprintTemplate = true;
    else
        m_KindOfTemplate = true;
}

// Clears the const mark, also on a register that an earlier declaration has already given a value.
void ScriptKilnish::SetRegisterAsVariable(const ParamBuffers& params, const char* countText)
{
    if (params.Empty(0))
        return;
    if (RegisterSlot* reg = GetRegister(FindOrAddRegister(params.Ref(0), countText, false)))
        reg->isConst = false;
}

void ScriptKilnish::SetEveryFrequency(Frequency frequency, const ParamBuffers& params)
{
    if (params.Empty(0))
    {
        m_Valid = false;
        m_Frequency = FREQUENCY_EVERYFRAMES;
        m_EveryFrequency = 1;
        return;
    }
    // The period is read now, once. A later change to the register does not alter it, so its
    // definition must come first in the stream.
    const s32 period = GetRegisterValue(params.Ref(0));
    if (frequency == FREQUENCY_EVERYSECONDS)
    {
        // Seconds are kept as milliseconds.
        m_Frequency = FREQUENCY_EVERYMILLISECONDS;
        // 5 seconds become 5000. The product is formed unsigned, so a huge period wraps around and
        // is not a signed overflow.
        m_EveryFrequency = static_cast<s32>(static_cast<u32>(period) * 1000u);
        return;
    }
    m_Frequency = frequency;
    m_EveryFrequency = period;
}

void ScriptKilnish::SetLoop(const ParamBuffers& params)
{
    m_Frequency = FREQUENCY_LOOP;
    if (params.Empty(0))
    {
        m_Valid = false;
        m_RemainingLoops = 1;
        return;
    }
    // The number of loops is also taken at load, from what the register holds at this point.
    m_RemainingLoops = GetRegisterValue(params.Ref(0));
}

void ScriptKilnish::SetSporadicFrequency(const ParamBuffers& params, bool milliseconds)
{
    m_Frequency = FREQUENCY_SPORADIC;
    if (params.Empty(0) || params.Empty(1))
    {
        m_Valid = false;
        m_SporadicLow = 1;
        m_SporadicHigh = 1;
        return;
    }
    // Both bounds end up in milliseconds: 2 and 5 seconds become 2000 and 5000. The fallback of 1
    // and 1 above is not scaled.
    const u32 scale = milliseconds ? 1u : 1000u;
    m_SporadicLow = static_cast<s32>(static_cast<u32>(GetRegisterValue(params.Ref(0))) * scale);
    m_SporadicHigh = static_cast<s32>(static_cast<u32>(GetRegisterValue(params.Ref(1))) * scale);
}

// The table index is pushed, not the value, so a change to the register before the next IT_FILL
// still counts. Arguments beyond kMaxArgs are dropped, though their registers are added and the
// script stays valid.
void ScriptKilnish::PushArg(const ParamBuffers& params)
{
    const s32 reg = FindOrAddRegister(params.Ref(0), nullptr, false);
    if (m_LoadArgCount < static_cast<s32>(kMaxArgs))
        m_LoadArgs[m_LoadArgCount++] = reg;
}

void ScriptKilnish::MoveRegisterByteCode(const ParamBuffers& params)
{
    // Adding the second register may move the table's storage, but to stays good, since each slot
    // is a heap object of its own.
    RegisterSlot* to = GetRegister(FindOrAddRegister(params.Ref(0), nullptr, false));
    const RegisterSlot* from = GetRegister(FindOrAddRegister(params.Ref(1), nullptr, false));
    if (to != nullptr && from != nullptr)
        to->Set(0, from->Get(0));
}

void ScriptKilnish::Fill(const ParamBuffers& params)
{
    RegisterSlot* reg = GetRegister(FindOrAddRegister(params.Ref(0), nullptr, false));
    if (reg != nullptr)
    {
        // The shorter side decides: with 4 elements and 3 arguments, elements 0 to 2 are set and
        // element 3 keeps its value.
        const s32 n = std::min<s32>(reg->count, m_LoadArgCount);
        for (s32 k = 0; k < n; ++k)
        {
            const RegisterSlot* from = GetRegister(m_LoadArgs[k]);
            reg->Set(static_cast<u32>(k), from != nullptr ? from->Get(0) : -1);
        }
    }
    // Emptied even when nothing was filled, so these arguments cannot leak into the next IT_FILL.
    m_LoadArgCount = 0;
}

} // namespace Script
