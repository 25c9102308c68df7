/*
 * Assembles a Movie into two big-endian files: an image of records linked by offsets, and a table
 * of the constants its scripts use. WriteMovie checks the main character and runs a Writer, which
 * allocates the character records, fills them through Body, Frames and ControlRecord, and hands
 * each script text to a new StreamAssembler. The scripts append to one constant list owned by the
 * Writer, so the constant file is built last. Offset 0 serves both as null and as the failure
 * result, which works because the image begins with 16 magic bytes.
 */
#include "tools/writers/KyvMovieAssembler.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/core/ByteReader.h"
#include "uiruntime/Movie/KyvActionStream.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

using namespace KyvLayout;

namespace KyvAsm
{

Control Control::DoAction(std::string s)
{
    Control c;
    c.kind = kDoAction;
    c.stream = std::move(s);
    return c;
}
Control Control::Label(std::string t)
{
    Control c;
    c.kind = kFrameLabel;
    c.text = std::move(t);
    return c;
}
Control Control::Place(u32 depth, s32 character, bool three)
{
    Control c;
    c.kind = three ? kPlaceObject3 : kPlaceObject2;
    c.word = depth;
    c.character = character;
    // Flag 2 says that a character is given; a negative character leaves flag 1, a change to the
    // object already at that depth. ControlRecord adds the bits for the optional parts later.
    c.flags = character >= 0 ? 2u : 1u;
    return c;
}
Control Control::Remove(u32 depth)
{
    Control c;
    c.kind = kRemoveObject2;
    c.word = depth;
    return c;
}
Control Control::Background(u32 colour)
{
    Control c;
    c.kind = kBackgroundColour;
    c.word = colour;
    return c;
}
Control Control::Sound(u32 id)
{
    Control c;
    c.kind = kStartSound;
    c.word = id;
    return c;
}
Control Control::InitAction(u32 sprite, std::string s)
{
    Control c;
    c.kind = kDoInitAction;
    c.word = sprite;
    c.stream = std::move(s);
    return c;
}

// Asking for 0 characters still gives one, because WriteMovie accepts only a movie whose character
// 0 is a kAnimation.
Movie NewMovie(u32 nCharacters)
{
    Movie m;
    m.characters.resize(nCharacters == 0 ? 1 : nCharacters);
    m.characters[0].kind = kAnimation;
    return m;
}

namespace
{

// One entry of the constant file. The value is in word, except for kConstString, whose text
// becomes an offset only when Writer::Write lays out the strings.
struct Constant
{
    u32 kind;
    u32 word;
    std::string text;
};

// A growing big-endian buffer.
struct Buffer
{
    std::vector<u8> bytes;
    u32 Size() const { return static_cast<u32>(bytes.size()); }
    // base is the image offset where the buffer will be placed later, so the padding aligns the
    // final address and not the local one: with base 6 an empty buffer gets 2 bytes.
    void Align(u32 base = 0)
    {
        while ((base + Size()) % 4)
            bytes.push_back(0);
    }
    // Pads first, then returns the local offset of n zeroed bytes, so a field nobody fills reads
    // as 0. Callers keep offsets and not pointers, because the vector may move its storage when it
    // grows.
    u32 Alloc(u32 n, u32 base = 0)
    {
        Align(base);
        const u32 at = Size();
        bytes.resize(bytes.size() + n, 0);
        return at;
    }
    // Overwrites bytes that Alloc has already provided; it does not grow the buffer.
    void Put(u32 at, u32 v) { Bytes::StoreBE32(&bytes[at], v); }
    void PutH(u32 at, u16 v) { Bytes::StoreBE16(&bytes[at], v); }
    u32 Word(u32 v, u32 base = 0)
    {
        const u32 at = Alloc(4, base);
        Put(at, v);
        return at;
    }
    // Pads before and after the text and its terminating zero: "abc" takes 4 bytes and "abcd"
    // takes 8.
    u32 Str(const std::string& s, u32 base = 0)
    {
        Align(base);
        const u32 at = Size();
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        Align(base);
        return at;
    }
};

// One instruction of the stream text.
struct Insn
{
    int line = 0;
    std::string name; // opcode name, "label", "Raw" or "Op"
    std::vector<std::string> args;
    // Braced blocks in source order. The function forms emit the first one, the try form up to
    // three.
    std::vector<std::vector<Insn>> bodies;
};

// Splits at blanks and commas outside quotes. The quotes stay in the token so that later steps can
// tell the text "true" from the keyword, and a quoted brace from one that closes a body.
bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& err)
{
    std::size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == ',' || c == '\r')
        {
            ++i;
            continue;
        }
        // Tested only where a token would begin, so a hash sign further inside a token is ordinary
        // text.
        if (c == '#')
            break;
        // A token runs to the next blank outside quotes; quotes stay in it.
        std::string tok;
        bool quoted = false;
        for (; i < line.size(); ++i)
        {
            const char d = line[i];
            if (!quoted && (d == ' ' || d == '\t' || d == ',' || d == '\r'))
                break;
            if (d == '"')
            {
                quoted = !quoted;
                tok += d;
            }
            else if (quoted && d == '\\' && i + 1 < line.size())
            {
                // Escapes work only inside quotes: \n is a newline, \x41 gives A, and other
                // characters stand for themselves, so an escaped quote is added without ending the
                // string.
                const char e = line[++i];
                if (e == 'n')
                    tok += '\n';
                else if (e == 'x' && i + 2 < line.size())
                {
                    tok += static_cast<char>(std::strtol(line.substr(i + 1, 2).c_str(), nullptr, 16));
                    i += 2;
                }
                else
                    tok += e;
            }
            else
                tok += d;
        }
        if (quoted)
            return err = "unterminated string", false;
        out.push_back(tok);
    }
    return true;
}

bool IsText(const std::string& t)
{
    return t.size() >= 2 && t.front() == '"' && t.back() == '"';
}
// Drops just the outer pair, so a quote that came from an escape survives. The token must be
// quoted: a bare abc would come back as b.
std::string TextOf(const std::string& t)
{
    return t.substr(1, t.size() - 2);
}

// Parses lines from i into out. A body ends at "}" (*more false) or "} {"
// (*more true: the next body of the same instruction follows).
bool Parse(const std::vector<std::string>& lines, std::size_t& i, std::vector<Insn>& out, bool nested,
           std::string& err, bool* more = nullptr)
{
    while (i < lines.size())
    {
        std::vector<std::string> tok;
        if (!Tokenize(lines[i], tok, err))
            return err = "line " + std::to_string(i + 1) + ": " + err, false;
        const int lineNo = static_cast<int>(i + 1);
        ++i;
        if (tok.empty())
            continue;
        if (tok[0] == "}")
        {
            if (!nested)
                return err = "line " + std::to_string(lineNo) + ": '}' outside a body", false;
            if (more)
                *more = tok.size() == 2 && tok[1] == "{";
            return true;
        }
        Insn in;
        in.line = lineNo;
        // A label has to be alone on its line; with another token after it the line is read as an
        // instruction.
        if (tok.size() == 1 && tok[0].size() > 1 && tok[0].back() == ':')
        {
            in.name = "label";
            in.args.push_back(tok[0].substr(0, tok[0].size() - 1));
            out.push_back(in);
            continue;
        }
        in.name = tok[0];
        bool opens = tok.back() == "{";
        in.args.assign(tok.begin() + 1, tok.end() - (opens ? 1 : 0));
        // opens is both the loop condition and the nested call's result: "} {" sets it true and
        // one more body is read, "}" sets it false. The shared index i moves past the lines the
        // nested call used, so they are not parsed twice.
        while (opens)
        {
            in.bodies.emplace_back();
            if (!Parse(lines, i, in.bodies.back(), true, err, &opens))
                return false;
        }
        out.push_back(in);
    }
    // Running out of lines is the normal end at the top level and an error inside a body.
    if (nested)
        return err = "a body is not closed", false;
    return true;
}

// Turns one script text into bytes by emitting the parsed program twice through the same code.
// Record sizes do not depend on addresses, so both passes give code of the same length and the
// label positions found in pass 1 still hold in pass 2. Keep this in mind when adding an operand
// form: its size must not change with a label's value.
class StreamAssembler
{
public:
    StreamAssembler(std::vector<Constant>& consts) : m_Consts(consts) {}

    // Assembles text for image offset start; code then side data.
    bool Assemble(const std::string& text, u32 start, std::vector<u8>& out, std::string& err)
    {
        std::vector<std::string> lines;
        std::size_t p = 0;
        while (p <= text.size())
        {
            const std::size_t nl = text.find('\n', p);
            lines.push_back(text.substr(p, nl == std::string::npos ? std::string::npos : nl - p));
            if (nl == std::string::npos)
                break;
            p = nl + 1;
        }
        std::vector<Insn> prog;
        std::size_t i = 0;
        if (!Parse(lines, i, prog, false, err))
            return false;
        m_Start = start;
        // Pass 1 places the labels; pass 2 writes.
        for (m_Pass = 1; m_Pass <= 2; ++m_Pass)
        {
            m_Code = Buffer();
            m_Side = Buffer();
            if (m_Pass == 2)
            {
                // Side data begins at the next multiple of 4 after the code: start 100 with 13
                // bytes of code gives 116. During pass 1 the base is still 0, so the side
                // addresses written then are wrong, but that output is discarded.
                m_SideBase = (start + m_CodeSize + 3) & ~3u;
            }
            if (!Emit(prog, err))
                return false;
            m_CodeSize = m_Code.Size();
        }
        out = m_Code.bytes;
        // Pads the code up to the address already computed as m_SideBase, so the offsets written
        // into the records meet the side bytes appended next.
        while ((start + out.size()) % 4)
            out.push_back(0);
        out.insert(out.end(), m_Side.bytes.begin(), m_Side.bytes.end());
        return true;
    }

private:
    u32 Here() const { return m_Start + m_Code.Size(); }
    // Str gives an offset within the side buffer; adding the base makes it an image offset, which
    // is what the records store.
    u32 SideStr(const std::string& s) { return m_SideBase + m_Side.Str(s, m_SideBase); }
    void Byte(u8 b) { m_Code.bytes.push_back(b); }
    u32 Record(u32 size) { return m_Code.Alloc(size, m_Start); }
    bool Fail(const Insn& in, const std::string& what, std::string& err)
    {
        err = "line " + std::to_string(in.line) + ": " + what;
        return false;
    }
    // A label's position, or for "+n" / "-n" the record's end plus n.
    u32 Label(const Insn& in, const std::string& name, u32 recordEnd, bool& ok, std::string& err)
    {
        // The callers subtract recordEnd again, so "-8" ends up stored as -8 whatever the record's
        // address.
        if (!name.empty() && (name[0] == '+' || name[0] == '-'))
            return recordEnd + static_cast<u32>(std::strtol(name.c_str(), nullptr, 0));
        const auto it = m_Labels.find(name);
        if (it != m_Labels.end())
            return it->second;
        // In pass 1 an unknown name may be a label further on, so only pass 2 reports it. Until
        // then the current position stands in, which is enough because pass 1 output is not kept.
        if (m_Pass == 2)
            ok = Fail(in, "unknown label " + name, err);
        return Here();
    }
    // Adds the operand as a new entry of the movie's constant list and returns its index. Equal
    // values are not merged: pushing the same name twice makes two entries.
    u32 Item(const std::string& t)
    {
        Constant c{kConstInteger, 0, {}};
        // index:N refers to an entry by number and adds nothing to the list.
        if (t.rfind("index:", 0) == 0)
            return static_cast<u32>(std::strtoul(t.c_str() + 6, nullptr, 0));
        // The keyword and prefix tests must stay ahead of the float test: true, undefined and
        // reg:3 contain an e and would be taken for floats. Of the plain numbers, 1.5 and 1e3
        // become floats, while the 0x test keeps 0x1E an integer.
        if (IsText(t))
            c = {kConstString, 0, TextOf(t)};
        else if (t == "true" || t == "false")
            c = {kConstBoolean, t == "true" ? 1u : 0u, {}};
        else if (t == "undefined")
            c = {kConstNone, 0, {}};
        else if (t.rfind("reg:", 0) == 0)
            c = {kConstRegister, static_cast<u32>(std::strtoul(t.c_str() + 4, nullptr, 0)), {}};
        else if (t.rfind("lookup:", 0) == 0)
            c = {kConstLookup, static_cast<u32>(std::strtoul(t.c_str() + 7, nullptr, 0)), {}};
        else if (t.rfind("kind:", 0) == 0)
        {
            // kind:K:W, a raw constant entry.
            const char* p = t.c_str() + 5;
            char* end = nullptr;
            // strtoul stops at the second colon and end + 1 steps over it, so W is required:
            // kind:3:7 gives kind 3 with the word 7.
            const u32 k = static_cast<u32>(std::strtoul(p, &end, 0));
            c = {k, static_cast<u32>(std::strtoul(end + 1, nullptr, 0)), {}};
        }
        else if (t.find_first_of(".eE") != std::string::npos && t.find("0x") == std::string::npos)
            c = {kConstFloat, Bytes::FloatToBits(std::strtof(t.c_str(), nullptr)), {}};
        else
            c = {kConstInteger, static_cast<u32>(std::strtol(t.c_str(), nullptr, 0)), {}};
        // Pass 1 must add nothing, or each constant would be entered twice and the indexes would
        // shift.
        if (m_Pass == 1)
            return 0;
        m_Consts.push_back(c);
        return static_cast<u32>(m_Consts.size() - 1);
    }

    bool Emit(const std::vector<Insn>& prog, std::string& err)
    {
        for (const Insn& in : prog)
            if (!One(in, err))
                return false;
        return true;
    }

    // Emits one instruction: the opcode byte, then the operand in the form KyvOperandOf reports.
    // Function and try forms come back here through Emit for their bodies, so nested code lands in
    // the same buffer.
    bool One(const Insn& in, std::string& err)
    {
        if (in.name == "label")
        {
            // One map serves the whole stream, bodies included, so a label name must be used once:
            // a second definition replaces the first.
            m_Labels[in.args[0]] = Here();
            return true;
        }
        // Raw reads its arguments as hex and Op as C-style numbers, so 10 gives the byte 16 in Raw
        // and 10 in Op. Neither is checked against the opcode table or aligned.
        if (in.name == "Raw" || in.name == "Op")
        {
            for (const std::string& a : in.args)
                Byte(static_cast<u8>(std::strtoul(a.c_str(), nullptr, in.name == "Raw" ? 16 : 0)));
            return true;
        }
        const int op = KyvOpcodeByName(in.name);
        if (op < 0)
            return Fail(in, "unknown instruction " + in.name, err);
        const KyvOperand form = KyvOperandOf(static_cast<u8>(op));
        Byte(static_cast<u8>(op));
        // Operands may be left off the end of a line: an absent number reads as 0, and an absent
        // or unquoted string gives a null address.
        const auto num = [&](std::size_t k) -> u32
        { return k < in.args.size() ? static_cast<u32>(std::strtol(in.args[k].c_str(), nullptr, 0)) : 0; };
        const auto str = [&](std::size_t k) -> u32
        { return k < in.args.size() && IsText(in.args[k]) ? SideStr(TextOf(in.args[k])) : 0; };
        bool ok = true;
        switch (form)
        {
        case KyvOperand::None:
            return true;
        case KyvOperand::Inline1:
            Byte(static_cast<u8>(num(0)));
            return true;
        case KyvOperand::Inline2:
        {
            const u32 v = num(0);
            Byte(static_cast<u8>(v >> 8));
            Byte(static_cast<u8>(v));
            return true;
        }
        case KyvOperand::Inline4:
        {
            // Opcode 0xB4 takes its argument as float bits; the other opcodes of this form take an
            // integer. Both are written byte by byte with no alignment.
            const u32 v = op == 0xB4 && !in.args.empty()
                              ? Bytes::FloatToBits(std::strtof(in.args[0].c_str(), nullptr))
                              : num(0);
            for (int s = 24; s >= 0; s -= 8)
                Byte(static_cast<u8>(v >> s));
            return true;
        }
        case KyvOperand::Record:
        {
            // The record is aligned by image address, so up to 3 zero bytes may lie between the
            // opcode and its operand.
            const u32 at = Record(4);
            if (KyvStream::IsBranch(static_cast<u8>(op)))
            {
                if (in.args.empty())
                    return Fail(in, "a branch needs a label", err);
                // Branch offsets count from the end of the record. A record at 108 ends at 112, so
                // a label at 120 is stored as 8; a label before the record gives a negative word
                // in two's complement.
                const u32 target = Label(in, in.args[0], m_Start + at + 4, ok, err);
                m_Code.Put(at, target - (m_Start + at + 4));
            }
            else
                m_Code.Put(at, num(0));
            return ok;
        }
        case KyvOperand::RecordString:
        {
            const u32 at = Record(4);
            m_Code.Put(at, str(0));
            return true;
        }
        case KyvOperand::RecordUrl:
        {
            const u32 at = Record(8);
            m_Code.Put(at, str(0));
            m_Code.Put(at + 4, str(1));
            return true;
        }
        case KyvOperand::RecordWith:
        {
            const u32 at = Record(4);
            if (in.args.empty())
                return Fail(in, "With needs its end label", err);
            m_Code.Put(at, Label(in, in.args[0], m_Start + at + 4, ok, err) - (m_Start + at + 4));
            return ok;
        }
        case KyvOperand::RecordItems:
        {
            const u32 at = Record(8);
            const u32 n = static_cast<u32>(in.args.size());
            m_Code.Put(at, n);
            // With no items only the count is written, and the table address stays 0.
            if (n == 0)
                return true;
            m_Side.Align(m_SideBase);
            // The record does not hold the items themselves but the address of a side table with
            // one constant index for each.
            const u32 items = m_Side.Alloc(4 * n, m_SideBase);
            m_Code.Put(at + 4, m_SideBase + items);
            for (u32 k = 0; k < n; ++k)
                m_Side.Put(items + 4 * k, Item(in.args[k]));
            return true;
        }
        case KyvOperand::RecordFunction:
        case KyvOperand::RecordFunction2:
        {
            const bool two = form == KyvOperand::RecordFunction2;
            // Both layouts start with the name and the parameter count. The longer one then
            // inserts two halfwords at 8, which moves its later fields 4 bytes on; hence the
            // paired offsets below.
            const u32 at = Record(two ? 28 : 24);
            m_Code.Put(at, str(0));
            // "size:N" (last) states the body size instead of measuring it.
            std::vector<std::string> args = in.args;
            // The size token is removed from a copy before the parameters are counted, or it would
            // be taken for one. It changes only the stored number: the body is still emitted
            // whole.
            long statedSize = -1;
            if (!args.empty() && args.back().rfind("size:", 0) == 0)
            {
                statedSize = std::strtol(args.back().c_str() + 5, nullptr, 0);
                args.pop_back();
            }
            // Argument 0 is the function's name. The longer form has two numbers after it, so its
            // parameters begin at index 3.
            std::size_t first = two ? 3 : 1;
            const u32 n = args.size() > first ? static_cast<u32>(args.size() - first) : 0;
            m_Code.Put(at + 4, n);
            if (two)
            {
                m_Code.PutH(at + 8, static_cast<u16>(num(1)));
                m_Code.PutH(at + 10, static_cast<u16>(num(2)));
            }
            if (n)
            {
                const u32 params = m_Side.Alloc((two ? 8 : 4) * n, m_SideBase);
                for (u32 k = 0; k < n; ++k)
                {
                    const std::string& a = args[first + k];
                    if (two)
                    {
                        // A parameter written 2:"x" stores 2 and the address of x, as strtoul
                        // stops at the colon. Without a colon the whole token is used as the name.
                        const std::size_t colon = a.find(':');
                        m_Side.Put(params + 8 * k, static_cast<u32>(std::strtoul(a.c_str(), nullptr, 0)));
                        const u32 name =
                            SideStr(colon == std::string::npos ? a : TextOf(a.substr(colon + 1)));
                        m_Side.Put(params + 8 * k + 4, name);
                    }
                    else
                    {
                        const u32 name = SideStr(TextOf(a));
                        m_Side.Put(params + 4 * k, name);
                    }
                }
                m_Code.Put(at + (two ? 12 : 8), m_SideBase + params);
            }
            m_Code.Put(at + (two ? 20 : 16), KyvStream::kPoolPlaceholder0);
            m_Code.Put(at + (two ? 24 : 20), KyvStream::kPoolPlaceholder1);
            // The body follows its record directly, so its size is how far m_Code grows while it
            // is emitted, nested functions included. This is why the field is filled in
            // afterwards.
            const u32 body = m_Code.Size();
            if (!in.bodies.empty() && !Emit(in.bodies[0], err))
                return false;
            m_Code.Put(at + (two ? 16 : 12),
                       statedSize >= 0 ? static_cast<u32>(statedSize) : m_Code.Size() - body);
            return true;
        }
        case KyvOperand::RecordTry:
        {
            // The three body sizes go at 0, 4 and 8, two single bytes at 12 and 15, and a string
            // address at 16. The bodies follow in that order, and one the text does not give has
            // size 0.
            const u32 at = Record(20);
            m_Code.bytes[at + 12] = static_cast<u8>(num(0));
            m_Code.bytes[at + 15] = static_cast<u8>(num(1));
            m_Code.Put(at + 16, str(2));
            for (u32 b = 0; b < 3; ++b)
            {
                const u32 body = m_Code.Size();
                if (b < in.bodies.size() && !Emit(in.bodies[b], err))
                    return false;
                m_Code.Put(at + 4 * b, m_Code.Size() - body);
            }
            return true;
        }
        }
        return true;
    }

    std::vector<Constant>& m_Consts;
    // Survives from pass 1 to pass 2 while both buffers are cleared; this is how a branch finds a
    // label that comes after it.
    std::map<std::string, u32> m_Labels;
    Buffer m_Code, m_Side;
    u32 m_Start = 0, m_SideBase = 0, m_CodeSize = 0;
    int m_Pass = 1;
};

// Lays out one movie. It keeps a reference, so the Movie must outlive it, and m_Consts is not
// cleared between calls, so use a new Writer for each movie.
class Writer
{
public:
    explicit Writer(const Movie& m) : m_M(m) {}

    bool Write(std::vector<u8>& image, std::vector<u8>& constFile, std::string& err)
    {
        m_Img.bytes.assign(kImageMagic, kImageMagic + 16);
        // Byte 11 of the magic is replaced by the version, cut to 8 bits.
        m_Img.bytes[11] = static_cast<u8>(m_M.version);
        const u32 n = static_cast<u32>(m_M.characters.size());
        const u32 exports = m_Img.Alloc(kExportSize * static_cast<u32>(m_M.exports.size()));
        for (std::size_t i = 0; i < m_M.exports.size(); ++i)
        {
            const u32 e = exports + kExportSize * static_cast<u32>(i);
            const u32 name = m_Img.Str(m_M.exports[i].name);
            m_Img.Put(e, name);
            m_Img.Put(e + 4, m_M.exports[i].id);
        }
        const u32 table = m_Img.Alloc(4 * n);
        // An entry of 0 means the character has no record; a real offset cannot be 0, because the
        // magic comes first.
        std::vector<u32> records(n, 0);
        static constexpr u32 kSizes[11] = {0,           kShapeSize,  kTextSize,      kFontSize,
                                           kButtonSize, kSpriteSize, kSoundSize,     kSoundSize,
                                           kMorphSize,  kAnimSize,   kStaticTextSize};
        for (u32 k = 0; k < n; ++k)
        {
            // Kind 0 and kinds past kStaticText get no record, and their table entry stays 0. The
            // test also limits the index into kSizes, so a new kind needs its size at the position
            // of its number.
            const u32 kind = m_M.characters[k].kind;
            if (kind == 0 || kind > kStaticText)
                continue;
            records[k] = m_Img.Alloc(kSizes[kind]);
            m_Img.Put(table + 4 * k, records[k]);
            m_Img.Put(records[k], kind);
            m_Img.Put(records[k] + kCharParent, kParentPlaceholder);
        }
        // By now the records exist at fixed offsets, so Body only fills fields and appends data of
        // variable length. A failure returns before image or constFile has been assigned.
        for (u32 k = 0; k < n; ++k)
            if (records[k] && !Body(k, records[k], err))
                return false;
        // The main character's own fields.
        const u32 main = records[0];
        m_Img.Put(main + kAnimCharCount, n);
        m_Img.Put(main + kAnimChars, table);
        m_Img.Put(main + kAnimWidth, m_M.width);
        m_Img.Put(main + kAnimHeight, m_M.height);
        m_Img.Put(main + kAnimFrameTime, m_M.frameTime);
        m_Img.Put(main + kAnimExportCount, static_cast<u32>(m_M.exports.size()));
        m_Img.Put(main + kAnimExports, m_M.exports.empty() ? 0 : exports);
        if (!m_M.imports.empty())
        {
            const u32 imports = m_Img.Alloc(kImportSize * static_cast<u32>(m_M.imports.size()));
            for (std::size_t i = 0; i < m_M.imports.size(); ++i)
            {
                const u32 im = imports + kImportSize * static_cast<u32>(i);
                const u32 file = m_Img.Str(m_M.imports[i].file);
                const u32 name = m_Img.Str(m_M.imports[i].name);
                m_Img.Put(im + kImportFile, file);
                m_Img.Put(im + kImportName, name);
                m_Img.Put(im + kImportId, m_M.imports[i].id);
            }
            m_Img.Put(main + kAnimImportCount, static_cast<u32>(m_M.imports.size()));
            m_Img.Put(main + kAnimImports, imports);
        }
        image = m_Img.bytes;
        // The constant file: header, entries, then their strings.
        Buffer cf;
        // The 20 magic bytes and the three words make a header of 32 bytes, directly followed by
        // the entries. kConstHeaderSize is stored as their position and has to match that.
        cf.bytes.assign(kConstMagic, kConstMagic + 20);
        cf.Word(main);
        cf.Word(static_cast<u32>(m_Consts.size()));
        cf.Word(m_Consts.empty() ? 0 : kConstHeaderSize);
        const u32 entries = cf.Alloc(kConstEntrySize * static_cast<u32>(m_Consts.size()));
        for (std::size_t i = 0; i < m_Consts.size(); ++i)
        {
            const u32 e = entries + kConstEntrySize * static_cast<u32>(i);
            cf.Put(e, m_Consts[i].kind);
            // For a string the second word is an offset within the constant file, to text appended
            // after the entry table; the other kinds store their value directly.
            cf.Put(e + 4, m_Consts[i].kind == kConstString ? cf.Str(m_Consts[i].text) : m_Consts[i].word);
        }
        constFile = cf.bytes;
        return true;
    }

private:
    // Appends an assembled script and returns its offset, or 0 with err set. The script contains
    // absolute offsets worked out from at, so nothing else may be added to m_Img between taking at
    // and the insert.
    u32 Stream(const std::string& text, std::string& err)
    {
        m_Img.Align();
        const u32 at = m_Img.Size();
        std::vector<u8> bytes;
        // A new assembler for each script keeps its labels private, while the shared constant list
        // goes on counting from the scripts before it.
        if (!StreamAssembler(m_Consts).Assemble(text, at, bytes, err))
            return 0;
        m_Img.bytes.insert(m_Img.bytes.end(), bytes.begin(), bytes.end());
        return at;
    }
    // An empty string is stored as a null address and not as an address of an empty text.
    u32 StrOrNull(const std::string& s) { return s.empty() ? 0 : m_Img.Str(s); }
    void PutFloats(u32 at, const float* v, u32 n)
    {
        for (u32 i = 0; i < n; ++i)
            m_Img.Put(at + 4 * i, Bytes::FloatToBits(v[i]));
    }
    u32 Words(const std::vector<u32>& v)
    {
        if (v.empty())
            return 0;
        const u32 at = m_Img.Alloc(4 * static_cast<u32>(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i)
            m_Img.Put(at + 4 * static_cast<u32>(i), v[i]);
        return at;
    }

    // Fills the fields of record rec that depend on the character's kind. Data of variable length
    // goes to the end of the image and only its offset is kept in the record.
    bool Body(u32 k, u32 rec, std::string& err)
    {
        const Character& c = m_M.characters[k];
        switch (c.kind)
        {
        case kShape:
            m_Img.PutH(rec + kCharFlags, c.textureId & kTextureIdMask);
            PutFloats(rec + 16, c.bounds, 4);
            // The character's own number is also its render unit number, so reordering characters
            // changes which unit a shape refers to.
            m_Img.Put(rec + kShapeRenderUnit, k);
            return true;
        case kText:
        {
            PutFloats(rec + 16, c.bounds, 4);
            m_Img.Put(rec + kTextFontId, static_cast<u32>(c.fontId));
            m_Img.Put(rec + 36, c.alignment);
            m_Img.Put(rec + 40, c.textColour);
            m_Img.Put(rec + 44, Bytes::FloatToBits(c.fontHeight));
            m_Img.Put(rec + 52, c.multiline ? 1u : 0u);
            m_Img.Put(rec + 56, c.wordWrap ? 1u : 0u);
            const u32 text = StrOrNull(c.text), var = StrOrNull(c.variable);
            m_Img.Put(rec + kTextInitial, text);
            m_Img.Put(rec + kTextVariable, var);
            return true;
        }
        case kFont:
        {
            const u32 name = StrOrNull(c.name);
            m_Img.Put(rec + kFontName, name);
            m_Img.Put(rec + kFontGlyphCount, static_cast<u32>(c.ids.size()));
            m_Img.Put(rec + kFontGlyphs, Words(c.ids));
            return true;
        }
        case kButton:
        {
            // Vertices are pairs, so an odd last float is not written. Indices are all written and
            // only the triangle count rounds down: 7 indices give 2 triangles.
            const u32 nVerts = static_cast<u32>(c.vertices.size() / 2);
            m_Img.Put(rec + kButtonTriangles, static_cast<u32>(c.indices.size() / 3));
            m_Img.Put(rec + kButtonVertexCount, nVerts);
            if (nVerts)
            {
                const u32 v = m_Img.Alloc(8 * nVerts);
                for (u32 i = 0; i < 2 * nVerts; ++i)
                    m_Img.Put(v + 4 * i, Bytes::FloatToBits(c.vertices[i]));
                m_Img.Put(rec + kButtonVertices, v);
            }
            if (!c.indices.empty())
            {
                const u32 ix = m_Img.Alloc(2 * static_cast<u32>(c.indices.size()));
                for (std::size_t i = 0; i < c.indices.size(); ++i)
                    m_Img.PutH(ix + 2 * static_cast<u32>(i), c.indices[i]);
                m_Img.Put(rec + kButtonIndices, ix);
            }
            for (u32 i = 0; i < 4; ++i)
                m_Img.Put(rec + 20 + 4 * i, Bytes::FloatToBits(c.hitRect[i]));
            std::vector<ButtonRecord> records = c.buttonRecords;
            // Without explicit records, each id becomes a record on layer 0 that keeps
            // ButtonRecord's defaults for its states, matrix and colour transform.
            if (records.empty())
                for (u32 id : c.ids)
                {
                    ButtonRecord r;
                    r.character = id;
                    r.layer = 0;
                    records.push_back(r);
                }
            m_Img.Put(rec + kButtonRecordCount, static_cast<u32>(records.size()));
            if (!records.empty())
            {
                const u32 r = m_Img.Alloc(kButtonRecordSize * static_cast<u32>(records.size()));
                for (std::size_t i = 0; i < records.size(); ++i)
                {
                    const ButtonRecord& b = records[i];
                    const u32 br = r + kButtonRecordSize * static_cast<u32>(i);
                    m_Img.Put(br, b.states);
                    m_Img.Put(br + kButtonRecordCharacter, b.character);
                    m_Img.Put(br + 8, b.layer);
                    // Six matrix floats fill bytes 12 to 35 of the record, and eight colour
                    // transform floats fill 36 to 67.
                    for (u32 f = 0; f < 6; ++f)
                        m_Img.Put(br + 12 + 4 * f, Bytes::FloatToBits(b.matrix[f]));
                    for (u32 f = 0; f < 8; ++f)
                        m_Img.Put(br + 36 + 4 * f, Bytes::FloatToBits(b.cxform[f]));
                }
                m_Img.Put(rec + kButtonRecords, r);
            }
            m_Img.Put(rec + kButtonConditionCount, static_cast<u32>(c.conditions.size()));
            if (!c.conditions.empty())
            {
                const u32 conds = m_Img.Alloc(kConditionSize * static_cast<u32>(c.conditions.size()));
                m_Img.Put(rec + kButtonConditions, conds);
                for (std::size_t i = 0; i < c.conditions.size(); ++i)
                {
                    const u32 cb = conds + kConditionSize * static_cast<u32>(i);
                    // conditionWords may be shorter than conditions: with three scripts and one
                    // word, the second and third get 0x8.
                    m_Img.Put(cb, i < c.conditionWords.size() ? c.conditionWords[i] : 0x8u);
                    // Assembling the script makes the image grow. conds and cb stay valid because
                    // they are offsets.
                    const u32 s = Stream(c.conditions[i], err);
                    if (!s)
                        return false;
                    m_Img.Put(cb + kConditionStream, s);
                }
            }
            if (c.hasSound)
                m_Img.Put(rec + kButtonSound, Words({c.sounds[0], c.sounds[1], c.sounds[2], c.sounds[3]}));
            return true;
        }
        case kSprite:
        case kAnimation:
            return Frames(c, rec, err);
        case kSound:
        case kBitmap:
            m_Img.Put(rec + kSoundId, k);
            return true;
        case kMorph:
            m_Img.Put(rec + kMorphStart, c.start);
            m_Img.Put(rec + kMorphEnd, c.end);
            return true;
        case kStaticText:
        {
            std::vector<TextRecord> records = c.records;
            // glyphRuns is a short form, read only when records is empty: each run becomes one
            // record, with 0 as the second value of each glyph.
            if (records.empty())
                for (const std::vector<u16>& run : c.glyphRuns)
                {
                    TextRecord r;
                    for (u16 index : run)
                        r.glyphs.push_back({static_cast<s16>(index), 0});
                    records.push_back(r);
                }
            const u32 n = static_cast<u32>(records.size());
            PutFloats(rec + 16, c.bounds, 4);
            PutFloats(rec + 32, c.matrix, 6);
            m_Img.Put(rec + kStaticTextRecordCount, n);
            if (n == 0)
                return true;
            const u32 recs = m_Img.Alloc(kTextRecordSize * n);
            m_Img.Put(rec + kStaticTextRecords, recs);
            for (u32 i = 0; i < n; ++i)
            {
                const TextRecord& t = records[i];
                const u32 r = recs + kTextRecordSize * i;
                m_Img.Put(r, static_cast<u32>(t.fontId));
                PutFloats(r + 4, t.cxform, 8);
                // Placed at 36, 40 and 44, right after the eight colour transform floats at 4 to
                // 35.
                const float origin[3] = {t.x, t.y, t.scale};
                PutFloats(r + 36, origin, 3);
                m_Img.Put(r + kTextRecordGlyphCount, static_cast<u32>(t.glyphs.size()));
                if (!t.glyphs.empty())
                {
                    const u32 g = m_Img.Alloc(kGlyphEntrySize * static_cast<u32>(t.glyphs.size()));
                    for (std::size_t j = 0; j < t.glyphs.size(); ++j)
                    {
                        m_Img.PutH(g + 4 * static_cast<u32>(j), static_cast<u16>(t.glyphs[j].first));
                        m_Img.PutH(g + 4 * static_cast<u32>(j) + 2, static_cast<u16>(t.glyphs[j].second));
                    }
                    m_Img.Put(r + kTextRecordGlyphs, g);
                }
            }
            return true;
        }
        default:
            return true;
        }
    }

    // Writes a timeline in three levels: a table of frames, for each frame a table of control
    // offsets, and the control records, in the order the Movie lists them. Sprites and the main
    // character both come through here. No frames, or a frame with no controls, leaves a count of
    // 0 and a null table.
    bool Frames(const Character& c, u32 rec, std::string& err)
    {
        const u32 n = static_cast<u32>(c.frames.size());
        m_Img.Put(rec + kMovieFrameCount, n);
        if (n == 0)
            return true;
        const u32 frames = m_Img.Alloc(kFrameSize * n);
        m_Img.Put(rec + kMovieFrames, frames);
        for (u32 f = 0; f < n; ++f)
        {
            const Frame& fr = c.frames[f];
            const u32 nc = static_cast<u32>(fr.size());
            m_Img.Put(frames + kFrameSize * f, nc);
            if (nc == 0)
                continue;
            const u32 table = m_Img.Alloc(4 * nc);
            m_Img.Put(frames + kFrameSize * f + kFrameControls, table);
            for (u32 i = 0; i < nc; ++i)
            {
                const u32 ctl = ControlRecord(fr[i], err);
                if (!ctl)
                    return false;
                m_Img.Put(table + 4 * i, ctl);
            }
        }
        return true;
    }

    // Returns the record's offset, or 0 when one of its scripts does not assemble; err then holds
    // the assembler's message.
    u32 ControlRecord(const Control& c, std::string& err)
    {
        // Indexed by control kind. Entries 3, 8 and 9 have sizes of their own; the other kinds,
        // and those past 9, get 8 bytes for the kind and one word.
        static constexpr u32 kSizes[10] = {8, 8, 8, kPlace2Size, 8, 8, 8, 8, kInitActionSize, kPlace3Size};
        const u32 ctl = m_Img.Alloc(c.kind < 10 ? kSizes[c.kind] : 8);
        m_Img.Put(ctl, c.kind);
        switch (c.kind)
        {
        case kDoAction:
        {
            const u32 s = Stream(c.stream, err);
            if (!s)
                return 0;
            m_Img.Put(ctl + kControlWord, s);
            return ctl;
        }
        case kFrameLabel:
        {
            const u32 s = m_Img.Str(c.text);
            m_Img.Put(ctl + kControlWord, s);
            return ctl;
        }
        case kDoInitAction:
        {
            m_Img.Put(ctl + kInitActionSprite, c.word);
            const u32 s = Stream(c.stream, err);
            if (!s)
                return 0;
            m_Img.Put(ctl + kInitActionStream, s);
            return ctl;
        }
        case kPlaceObject2:
        case kPlaceObject3:
        {
            // Adds the bits for the optional parts to the 1 or 2 set by Place: a new character
            // with a matrix and a ratio gives 2 + 4 + 16 = 22. The values themselves are written
            // below whether or not their bit is set.
            m_Img.Put(ctl + kPlaceFlags, c.flags | (c.hasMatrix ? 4u : 0u) | (c.hasCXForm ? 8u : 0u) |
                                             (c.hasRatio ? 16u : 0u) | (c.clipDepth >= 0 ? 64u : 0u));
            m_Img.Put(ctl + kPlaceDepth, c.word);
            m_Img.Put(ctl + kPlaceCharacter, static_cast<u32>(c.character));
            PutFloats(ctl + 16, c.matrix, 6);
            m_Img.Put(ctl + 40, c.cxScale);
            m_Img.Put(ctl + 44, c.cxBias);
            m_Img.Put(ctl + 48, Bytes::FloatToBits(c.ratio));
            m_Img.Put(ctl + 56, static_cast<u32>(c.clipDepth));
            const u32 name = StrOrNull(c.text);
            m_Img.Put(ctl + kPlaceName, name);
            // hasEvents with an empty list still makes an event set, with count 0 and no blocks;
            // without hasEvents the address stays null.
            if (c.hasEvents)
            {
                const u32 set = m_Img.Alloc(kEventSetSize);
                m_Img.Put(ctl + kPlaceActions, set);
                m_Img.Put(set, static_cast<u32>(c.events.size()));
                if (!c.events.empty())
                {
                    const u32 blocks = m_Img.Alloc(kEventBlockSize * static_cast<u32>(c.events.size()));
                    m_Img.Put(set + kEventSetBlocks, blocks);
                    for (std::size_t i = 0; i < c.events.size(); ++i)
                    {
                        const u32 b = blocks + kEventBlockSize * static_cast<u32>(i);
                        m_Img.Put(b, c.events[i].triggers);
                        m_Img.Put(b + 4, c.events[i].keyCode);
                        const u32 s = Stream(c.events[i].stream, err);
                        if (!s)
                            return 0;
                        m_Img.Put(b + kEventBlockStream, s);
                    }
                }
            }
            if (c.kind == kPlaceObject3)
            {
                m_Img.Put(ctl + kPlaceBlendMode, c.blendMode);
                m_Img.Put(ctl + kPlaceFilterCount, static_cast<u32>(c.filters.size()));
                if (!c.filters.empty())
                {
                    // The filter records are written first and their offsets collected, since the
                    // table that lists them can be filled only once they are known.
                    std::vector<u32> addrs;
                    for (const Filter& f : c.filters)
                        addrs.push_back(FilterRecord(f));
                    m_Img.Put(ctl + kPlaceFilters, Words(addrs));
                }
            }
            return ctl;
        }
        default:
            // The remaining kinds carry a single word: the depth for Remove, the colour for
            // Background, the id for Sound.
            m_Img.Put(ctl + kControlWord, c.word);
            return ctl;
        }
    }

    u32 FilterRecord(const Filter& f)
    {
        // An unknown kind gets 4 bytes, room for the kind alone, so the loop below writes none of
        // its words.
        const u32 size = f.kind < kFilterKinds ? kFilterSize[f.kind] : 4;
        const u32 rec = m_Img.Alloc(size);
        m_Img.Put(rec, f.kind);
        const bool gradient = f.kind == kGradientGlow || f.kind == kGradientBevel;
        const u32 first = gradient ? 16 : 4;
        // Words that would not fit in the record are dropped: a 12-byte record whose words start
        // at 4 takes two. Gradient kinds start at 16, which leaves bytes 4 to 15 out of this loop.
        for (std::size_t i = 0; i < f.words.size() && first + 4 * i + 4 <= size; ++i)
            m_Img.Put(rec + first + 4 * static_cast<u32>(i), f.words[i]);
        if (gradient)
        {
            // One count, taken from colours, covers both lists, so ratios needs an entry for each
            // colour. Colours are stored as words, ratios as single bytes.
            m_Img.Put(rec + kGradientCount, static_cast<u32>(f.colours.size()));
            if (!f.colours.empty())
            {
                const u32 colours = Words(f.colours);
                const u32 ratios = m_Img.Alloc(static_cast<u32>(f.ratios.size()));
                std::memcpy(&m_Img.bytes[ratios], f.ratios.data(), f.ratios.size());
                m_Img.Put(rec + kGradientColours, colours);
                m_Img.Put(rec + kGradientRatios, ratios);
            }
        }
        return rec;
    }

    const Movie& m_M;
    Buffer m_Img;
    // Item returns positions in this list and they are written into the scripts, so entries must
    // not be reordered or removed before the constant file is built.
    std::vector<Constant> m_Consts;
};

} // namespace

// image and constFile are assigned only on success; after a failure they keep what the caller had
// in them. error may be null, in which case the reason is dropped.
bool WriteMovie(const Movie& movie, std::vector<u8>& image, std::vector<u8>& constFile, std::string* error)
{
    std::string err;
    if (movie.characters.empty() || movie.characters[0].kind != kAnimation)
    {
        if (error)
            *error = "character 0 must be the main character";
        return false;
    }
    const bool ok = Writer(movie).Write(image, constFile, err);
    if (!ok && error)
        *error = err;
    return ok;
}

} // namespace KyvAsm
