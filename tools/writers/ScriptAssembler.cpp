/*
 * Turns script text into a byte stream one line at a time, and prints a loaded script back as
 * text. AssembleScript cuts the text at newlines and gives each line a fresh LineParser, which
 * picks the instruction, writes its two opcode bytes and then one or two length-prefixed blocks
 * per parameter. The parsers append to one shared output vector, while the read position and the
 * error text belong to a single line. DumpScript works from the loaded ScriptKilnish, not from the
 * bytes, and takes instruction and register type names from the same lookups as the parser.
 */
#include "tools/writers/ScriptAssembler.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "script/ScriptKilnish.h"
#include "script/ScriptTypes.h"

namespace Script
{

namespace
{

// Reads one line from left to right through m_Pos and is used for a single Run. Bytes go straight
// into the caller's vector, so a line that fails halfway leaves its first bytes there.
class LineParser
{
public:
    LineParser(std::string_view text, std::vector<u8>& out) : m_Text(text), m_Out(out) {}

    // Assembles one line; false with m_Error set.
    bool Run()
    {
        SkipBlanks();
        if (AtEnd())
            return true;
        std::string word = Word();
        if (word == "RAW")
            return RawBytes();
        s32 opcode = -1;
        if (word == "OP")
        {
            SkipBlanks();
            if (!Number(opcode, 0x7FFF))
                return Fail("OP needs an opcode 0..32767");
        }
        else
        {
            // The opcode is the position in the name list, which ends at the first null. The
            // second comparison skips the three characters of the "IT_" prefix.
            for (u32 op = 0; InstructionName(op) != nullptr; ++op)
            {
                const char* name = InstructionName(op);
                if (word == name || word == name + 3)
                    opcode = static_cast<s32>(op);
            }
            if (opcode < 0)
                return Fail("unknown instruction " + word);
        }
        // The opcode takes two bytes, high byte first, with the top bit of the first one set:
        // 0x0123 becomes 81 23. The 0x7FFF limit on OP keeps that bit free.
        m_Out.push_back(static_cast<u8>(0x80 | (opcode >> 8)));
        m_Out.push_back(static_cast<u8>(opcode));
        while (true)
        {
            SkipBlanks();
            if (AtEnd())
                return true;
            if (!Parameter())
                return false;
        }
    }

    std::string m_Error;

private:
    // A '#' ends the line only where a new item could start. Reference and Text step over their
    // own '#', so INT#3 and a quoted "#" are not cut.
    bool AtEnd() const { return m_Pos >= m_Text.size() || m_Text[m_Pos] == '#'; }
    void SkipBlanks()
    {
        // The carriage return counts as a blank so that text with CRLF line ends assembles too.
        while (m_Pos < m_Text.size() && (m_Text[m_Pos] == ' ' || m_Text[m_Pos] == '\t' ||
                                         m_Text[m_Pos] == ',' || m_Text[m_Pos] == '\r'))
            ++m_Pos;
    }
    bool Fail(const std::string& message)
    {
        m_Error = message;
        return false;
    }
    std::string Word()
    {
        const std::size_t start = m_Pos;
        while (m_Pos < m_Text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_Text[m_Pos])) || m_Text[m_Pos] == '_'))
            ++m_Pos;
        return std::string(m_Text.substr(start, m_Pos - start));
    }
    // Collects the digits first and lets strtol choose the base: 16 and 0x10 are both 16, and 010
    // is 8. Hex digits without the prefix are collected too but then refused, since strtol stops
    // early: "1F" leaves the F. A value too large for long is clamped by strtol and fails the
    // check against max.
    bool Number(s32& out, s32 max)
    {
        const std::size_t start = m_Pos;
        while (m_Pos < m_Text.size() && std::isxdigit(static_cast<unsigned char>(m_Text[m_Pos])) != 0)
            ++m_Pos;
        if (m_Pos < m_Text.size() && (m_Text[m_Pos] == 'x' || m_Text[m_Pos] == 'X'))
        {
            ++m_Pos;
            while (m_Pos < m_Text.size() && std::isxdigit(static_cast<unsigned char>(m_Text[m_Pos])) != 0)
                ++m_Pos;
        }
        const std::string digits(m_Text.substr(start, m_Pos - start));
        if (digits.empty())
            return false;
        char* end = nullptr;
        const long v = std::strtol(digits.c_str(), &end, 0);
        if (*end != 0 || v < 0 || v > max)
            return false;
        out = static_cast<s32>(v);
        return true;
    }
    // Takes exactly two digits and moves m_Pos only on success. Blanks between bytes are optional
    // for the callers, so "0003" reads as 00 and 03.
    bool HexByte(u8& out)
    {
        if (m_Pos + 2 > m_Text.size() || !std::isxdigit(static_cast<unsigned char>(m_Text[m_Pos])) ||
            !std::isxdigit(static_cast<unsigned char>(m_Text[m_Pos + 1])))
            return false;
        out = static_cast<u8>(std::stoi(std::string(m_Text.substr(m_Pos, 2)), nullptr, 16));
        m_Pos += 2;
        return true;
    }
    bool RawBytes()
    {
        while (true)
        {
            SkipBlanks();
            if (AtEnd())
                return true;
            u8 b = 0;
            if (!HexByte(b))
                return Fail("RAW takes hex bytes");
            m_Out.push_back(b);
        }
    }
    // Writes a length byte and then the content; empty content becomes a single 00. The limit of
    // 127 keeps the top bit of the length clear, whereas the first byte of an opcode has it set.
    bool Emit(const std::vector<u8>& content)
    {
        if (content.size() > 127)
            return Fail("a parameter holds at most 127 bytes");
        m_Out.push_back(static_cast<u8>(content.size()));
        m_Out.insert(m_Out.end(), content.begin(), content.end());
        return true;
    }
    bool Reference()
    {
        const std::string type = Word();
        s32 code = -1;
        // The type code is the position in the type list plus one, so a matched type is at least
        // 1. The first type with index 3 is written as 02 01 03, length included.
        for (u32 t = 0; RegTypeName(t) != nullptr; ++t)
        {
            if (type == RegTypeName(t))
                code = static_cast<s32>(t) + 1;
        }
        if (code < 0 || m_Pos >= m_Text.size() || m_Text[m_Pos] != '#')
            return Fail("bad register " + type);
        ++m_Pos;
        s32 index = 0;
        if (!Number(index, 255))
            return Fail("a register index is 0..255");
        return Emit({static_cast<u8>(code), static_cast<u8>(index)});
    }
    // Expects m_Pos on the opening quote. The length limit applies to the decoded bytes, so \x41
    // counts as one, and no closing zero is written.
    bool Text()
    {
        ++m_Pos;
        std::vector<u8> content;
        while (m_Pos < m_Text.size() && m_Text[m_Pos] != '"')
        {
            char c = m_Text[m_Pos++];
            if (c == '\\' && m_Pos < m_Text.size())
            {
                c = m_Text[m_Pos++];
                if (c == 'n')
                    c = '\n';
                else if (c == 'x')
                {
                    u8 b = 0;
                    if (!HexByte(b))
                        return Fail("\\x takes two hex digits");
                    c = static_cast<char>(b);
                }
            }
            content.push_back(static_cast<u8>(c));
        }
        if (m_Pos >= m_Text.size())
            return Fail("unterminated text");
        ++m_Pos;
        return Emit(content);
    }
    bool Raw()
    {
        ++m_Pos;
        std::vector<u8> content;
        while (true)
        {
            SkipBlanks();
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']')
            {
                ++m_Pos;
                return Emit(content);
            }
            u8 b = 0;
            if (!HexByte(b))
                return Fail("a raw parameter takes hex bytes and ends with ]");
            content.push_back(b);
        }
    }
    // The first character chooses the form, so the caller must have skipped blanks and checked
    // that the line goes on.
    bool Parameter()
    {
        const char c = m_Text[m_Pos];
        if (c == '"')
            return Text();
        if (c == '[')
            return Raw();
        if (c == '(')
        {
            // The brackets leave no trace in the stream: the two references come out as two
            // ordinary blocks, and the comma between them is skipped as a blank.
            ++m_Pos;
            SkipBlanks();
            if (!Reference())
                return false;
            SkipBlanks();
            if (!Reference())
                return false;
            SkipBlanks();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != ')')
                return Fail("an element operand ends with )");
            ++m_Pos;
            return true;
        }
        return Reference();
    }

    // A view into the text given to AssembleScript, which must outlive the parser.
    std::string_view m_Text;
    std::size_t m_Pos = 0;
    std::vector<u8>& m_Out;
};

// Each call adds at most 511 characters, the buffer less its closing zero, so lists are built up
// one value per call.
void Append(std::string& out, const char* fmt, auto... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), fmt, args...);
    out += buffer;
}

std::string RegisterName(const RegisterSlot& reg)
{
    const char* type = RegTypeName(reg.regType);
    return std::string(type != nullptr ? type : "NONE") + "#" + std::to_string(reg.regIndex);
}

} // namespace

// On failure, out keeps the bytes of the earlier lines and whatever the bad line had already
// written.
bool AssembleScript(std::string_view text, std::vector<u8>& out, std::string* error)
{
    std::size_t lineNumber = 0;
    while (!text.empty())
    {
        // Blank and comment lines are counted too, so the number in the message matches the one in
        // an editor.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline; the rest then becomes empty and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        LineParser parser(line, out);
        if (!parser.Run())
        {
            if (error != nullptr)
                *error = "line " + std::to_string(lineNumber) + ": " + parser.m_Error;
            return false;
        }
    }
    return true;
}

std::string DumpScript(const ScriptKilnish& script)
{
    std::string out;
    Append(out, "name \"%s\" hash 0x%08X valid %d\n", script.GetName(), script.GetNameHash(),
           script.m_Valid ? 1 : 0);
    Append(out, "context %d register %d level \"%s\" blueprint %d kindof %d\n", script.m_Context,
           script.m_ContextRegister, script.m_LevelName.c_str(), script.m_BlueprintTemplate ? 1 : 0,
           script.m_KindOfTemplate ? 1 : 0);
    Append(out, "frequency %d every %d loops %d sporadic %d %d activated %d\n", script.m_Frequency,
           script.m_EveryFrequency, script.m_RemainingLoops, script.m_SporadicLow, script.m_SporadicHigh,
           script.m_Activated ? 1 : 0);
    for (std::size_t i = 0; i < script.m_Registers.size(); ++i)
    {
        const RegisterSlot* reg = script.m_Registers[i];
        // An empty register slot still gets its line, so the numbers in the dump stay equal to the
        // positions in m_Registers.
        if (reg == nullptr)
        {
            Append(out, "register %zu none\n", i);
            continue;
        }
        Append(out, "register %zu %s const %d [", i, RegisterName(*reg).c_str(), reg->isConst ? 1 : 0);
        for (u32 k = 0; k < reg->count; ++k)
            Append(out, k == 0 ? "%d" : ", %d", reg->values[k]);
        out += "]\n";
    }
    for (std::size_t i = 0; i < script.m_LineVec.size(); ++i)
    {
        const Line& line = script.m_LineVec[i];
        const char* name = InstructionName(line.instruction);
        Append(out, "line %zu %s", i, name != nullptr ? name : "OP");
        // An instruction without a name is printed as "OP n", the spelling the assembler reads.
        if (name == nullptr)
            Append(out, " %u", static_cast<u32>(line.instruction));
        out += " [";
        for (s32 k = 0; k < 6; ++k)
            Append(out, k == 0 ? "%d" : ", %d", line.param[k]);
        out += "]\n";
    }
    for (std::size_t k = 0; k < script.m_ParamVec.size(); ++k)
        Append(out, "param %zu register %d\n", k, script.m_ParamVec[k]);
    for (const PendingLookup& lookup : script.m_PendingLookupsList)
    {
        const char* name = InstructionName(lookup.instruction);
        Append(out, "lookup %s 0x%08X register %d\n", name != nullptr ? name : "OP", lookup.lookupHash,
               lookup.reg);
    }
    return out;
}

} // namespace Script
