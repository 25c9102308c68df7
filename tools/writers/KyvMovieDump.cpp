/*
 * Turns a movie image and its constant file into readable text, either one action stream or the
 * whole movie. Word reads answer 0 when out of range, so damaged offsets show up as zeros or empty
 * strings. DumpMovie finds the main character through the constant file, walks characters, frames
 * and controls in the image, and passes the action streams it meets to DumpStream. There a
 * recursive walk prints one instruction at a time, indents function and try bodies, and gives up
 * when a body's instructions do not end on its stated length.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/core/ByteReader.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "uiruntime/Movie/KyvActionStream.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

using namespace KyvLayout;

namespace KyvAsm
{

namespace
{

// Holds references, not copies, so both vectors must outlive the reader. img has the code and
// movie records, cf the constants; an offset into one means nothing in the other.
struct Reader
{
    const std::vector<u8>& img;
    const std::vector<u8>& cf;
    u32 W(u32 off) const
    {
        u32 v = 0;
        return Bytes::be32(img, off, v) ? v : 0;
    }
    u32 CW(u32 off) const
    {
        u32 v = 0;
        return Bytes::be32(cf, off, v) ? v : 0;
    }
    // Answers "" for offset 0, an offset past the end, or text with no zero byte before the buffer
    // ends. The memchr is what allows the bytes to be read as a C string.
    std::string Str(const std::vector<u8>& b, u32 off) const
    {
        if (off == 0 || off >= b.size() || !std::memchr(b.data() + off, 0, b.size() - off))
            return "";
        return reinterpret_cast<const char*>(b.data() + off);
    }
    std::string Quoted(const std::vector<u8>& b, u32 off) const
    {
        std::string out = "\"";
        for (char c : Str(b, off))
        {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }
    // Entries are 8 bytes, a kind and a word, so index 3 is read at kConstEntries + 24. A string's
    // word is an offset into cf, not img; for the other kinds the word is the value itself.
    std::string Item(u32 index) const
    {
        const u32 e = CW(kConstEntries) + 8 * index;
        const u32 kind = CW(e), word = CW(e + 4);
        char buf[48];
        switch (kind)
        {
        case kConstString:
            return Quoted(cf, word);
        case kConstNone:
            return "undefined";
        case kConstBoolean:
            return word ? "true" : "false";
        case kConstRegister:
            return "reg:" + std::to_string(word);
        case kConstLookup:
            return "lookup:" + std::to_string(word);
        case kConstInteger:
            return std::to_string(static_cast<s32>(word));
        case kConstFloat:
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(Bytes::BitsToFloat(word)));
            // Nine significant digits are enough to give back the same 32-bit float. A whole value
            // gets ".0" so that it can't be taken for an integer: 2 prints as 2.0, while 1e+10,
            // inf and nan, caught by the e and the n, stay as they are.
            return std::strpbrk(buf, ".en") ? buf : std::string(buf) + ".0";
        default:
            return "kind:" + std::to_string(kind) + ":" + std::to_string(word);
        }
    }
    static std::string Delta(s32 d)
    {
        std::string out(d >= 0 ? "+" : "");
        out += std::to_string(d);
        return out;
    }

    // Dumps from pos until End (top level) or end (a body); false when unreadable.
    bool Body(u32& pos, u32 end, bool top, const std::string& indent, std::string& out) const
    {
        // At top level end is ignored and only an End opcode finishes the walk with success. A
        // body is bounded by its length instead, so an End inside it is printed and passed over.
        while (pos < img.size() && (top || pos < end))
        {
            const u8 op = img[pos++];
            const char* name = KyvOpcodeName(op);
            if (!name)
            {
                // A byte without a name is printed as a number and taken as one byte long; the
                // walk carries on with the byte after it.
                out += indent + "Op " + std::to_string(op) + "\n";
                continue;
            }
            const KyvOperand form = KyvOperandOf(op);
            std::string line = indent + name;
            if (const u32 n = KyvInlineSize(form))
            {
                if (!Bytes::InRange(img.size(), pos, n))
                    return false;
                u32 v = 0;
                // Inline operands follow the opcode unaligned, high byte first: 01 2C gives 300.
                for (u32 i = 0; i < n; ++i)
                    v = (v << 8) | img[pos + i];
                pos += n;
                char buf[48];
                if (op == 0xB4)
                    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(Bytes::BitsToFloat(v)));
                else if (n == 1)
                    std::snprintf(buf, sizeof buf, "%d",
                                  op == 0xB5 ? static_cast<s8>(v) : static_cast<int>(v));
                else if (n == 2)
                    std::snprintf(buf, sizeof buf, "%d",
                                  op == 0xB6 ? static_cast<s16>(v) : static_cast<int>(v));
                else
                    std::snprintf(buf, sizeof buf, "%d", static_cast<s32>(v));
                out += line + " " + buf + "\n";
                continue;
            }
            if (form == KyvOperand::None)
            {
                out += line + "\n";
                if (op == KyvStream::kEnd && top)
                    return true;
                continue;
            }
            // Records start at a multiple of four counted from the start of the image: an opcode
            // at 4 leaves pos at 5 and its record at 8, while a pos of 8 stays 8.
            const u32 rec = (pos + 3u) & ~3u;
            const u32 size = KyvRecordSize(form);
            if (!Bytes::InRange(img.size(), rec, size))
                return false;
            // pos moves past the record before its fields are used, since function and try bodies
            // begin right behind it and their lengths count from there.
            pos = rec + size;
            switch (form)
            {
            case KyvOperand::Record:
                line += " " +
                        (KyvStream::IsBranch(op) ? Delta(static_cast<s32>(W(rec))) : std::to_string(W(rec)));
                break;
            case KyvOperand::RecordWith:
                line += " " + Delta(static_cast<s32>(W(rec)));
                break;
            case KyvOperand::RecordString:
                line += " " + Quoted(img, W(rec));
                break;
            case KyvOperand::RecordUrl:
                line += " " + Quoted(img, W(rec)) + " " + Quoted(img, W(rec + 4));
                break;
            case KyvOperand::RecordItems:
                // The record holds a count and the offset of an array in img. Each word of that
                // array is an index into the constants in cf, hence the double W.
                for (u32 i = 0; i < W(rec); ++i)
                {
                    line += ' ';
                    line += Item(W(W(rec + 4) + 4 * i));
                }
                break;
            case KyvOperand::RecordFunction:
            case KyvOperand::RecordFunction2:
            {
                const bool two = form == KyvOperand::RecordFunction2;
                line += " " + Quoted(img, W(rec));
                if (two)
                    line += " " + std::to_string(Bytes::LoadBE16(&img[rec + 8])) + " " +
                            std::to_string(Bytes::LoadBE16(&img[rec + 10]));
                // The second form has two 16-bit values after the count, so its parameter offset
                // and body length come four bytes later. Its parameters are a number and a name
                // offset, 8 bytes each instead of 4.
                const u32 params = W(rec + (two ? 12 : 8));
                for (u32 i = 0; i < W(rec + 4); ++i)
                {
                    line += ' ';
                    if (two)
                    {
                        line += std::to_string(W(params + 8 * i));
                        line += ':';
                        line += Quoted(img, W(params + 8 * i + 4));
                    }
                    else
                        line += Quoted(img, W(params + 4 * i));
                }
                out += line + " {\n";
                u32 bodyEnd = pos + W(rec + (two ? 16 : 12));
                // The nested call advances the same pos, so on success it stands at bodyEnd and
                // this walk resumes behind the body. A failure inside ends every level.
                if (!Body(pos, bodyEnd, false, indent + "  ", out))
                    return false;
                out += indent + "}\n";
                continue;
            }
            case KyvOperand::RecordTry:
            {
                line += " " + std::to_string(img[rec + 12]) + " " + std::to_string(img[rec + 15]) + " " +
                        Quoted(img, W(rec + 16));
                out += line + " {\n";
                // Three bodies lie back to back, their lengths in the record's first three words;
                // each end is measured from where the body before it stopped. A body of length 0
                // succeeds at once and prints only its braces.
                for (u32 b = 0; b < 3; ++b)
                {
                    const u32 bodyEnd = pos + W(rec + 4 * b);
                    if (!Body(pos, bodyEnd, false, indent + "  ", out))
                        return false;
                    out += indent + (b < 2 ? "} {\n" : "}\n");
                }
                continue;
            }
            default:
                break;
            }
            out += line + "\n";
        }
        // Running out of image at top level is a failure, as no End was met. A body must stop
        // exactly on its end: with 3 bytes left, an instruction of 5 overshoots and fails.
        return !top && pos == end;
    }
};

} // namespace

// Drops the partial text when the walk fails, so a caller gets the whole stream or an empty
// string.
std::string DumpStream(const std::vector<u8>& image, const std::vector<u8>& constFile, u32 stream)
{
    const Reader r{image, constFile};
    std::string out;
    u32 pos = stream;
    return r.Body(pos, 0, true, "", out) ? out : std::string();
}

std::string DumpMovie(const std::vector<u8>& image, const std::vector<u8>& constFile)
{
    const Reader r{image, constFile};
    const u32 main = r.CW(kConstMainCharacter);
    // The version is the character after a ':' at byte 10, or 6 when that ':' is not there. The
    // size is tested first because byte 11 is read.
    std::string out =
        "movie " + std::to_string(r.W(main + kAnimWidth)) + "x" + std::to_string(r.W(main + kAnimHeight)) +
        " " + std::to_string(r.W(main + kAnimFrameTime)) + " ms, version " +
        (image.size() > 11 && image[10] == ':' ? std::string(1, static_cast<char>(image[11])) : "6") + "\n";
    const u32 table = r.W(main + kAnimChars);
    for (u32 k = 0; k < r.W(main + kAnimCharCount); ++k)
    {
        const u32 rec = r.W(table + 4 * k);
        out += "character " + std::to_string(k) + ": " +
               (rec ? "kind " + std::to_string(r.W(rec)) : "empty") + "\n";
        if (!rec || (r.W(rec) != kSprite && r.W(rec) != kAnimation))
            continue;
        const u32 frames = r.W(rec + kMovieFrames);
        for (u32 f = 0; f < r.W(rec + kMovieFrameCount); ++f)
        {
            const u32 controls = r.W(frames + 8 * f + kFrameControls);
            for (u32 c = 0; c < r.W(frames + 8 * f); ++c)
            {
                const u32 ctl = r.W(controls + 4 * c);
                const u32 kind = r.W(ctl);
                out += "  frame " + std::to_string(f) + " control " + std::to_string(kind);
                // Stays 0 except for the two action kinds, so other controls print one line and no
                // disassembly.
                u32 stream = 0;
                if (kind == kDoAction)
                    stream = r.W(ctl + kControlWord);
                else if (kind == kDoInitAction)
                {
                    out += " sprite " + std::to_string(static_cast<s32>(r.W(ctl + kInitActionSprite)));
                    stream = r.W(ctl + kInitActionStream);
                }
                else if (kind == kFrameLabel)
                {
                    out += ' ';
                    out += r.Quoted(image, r.W(ctl + kControlWord));
                }
                else if (kind == kPlaceObject2 || kind == kPlaceObject3)
                    out += " depth " + std::to_string(r.W(ctl + kPlaceDepth)) + " character " +
                           std::to_string(static_cast<s32>(r.W(ctl + kPlaceCharacter)));
                else
                {
                    out += ' ';
                    out += std::to_string(r.W(ctl + kControlWord));
                }
                out += "\n";
                if (stream)
                    out += DumpStream(image, constFile, stream);
            }
        }
    }
    // Exports are 8-byte entries, a name offset and a signed number; the imports below take 16
    // bytes each.
    for (u32 i = 0; i < r.W(main + kAnimExportCount); ++i)
        out += "export " + r.Quoted(image, r.W(r.W(main + kAnimExports) + 8 * i)) + " " +
               std::to_string(static_cast<s32>(r.W(r.W(main + kAnimExports) + 8 * i + 4))) + "\n";
    for (u32 i = 0; i < r.W(main + kAnimImportCount); ++i)
    {
        const u32 im = r.W(main + kAnimImports) + 16 * i;
        out += "import " + r.Quoted(image, r.W(im)) + " " + r.Quoted(image, r.W(im + 4)) + " " +
               std::to_string(r.W(im + 8)) + "\n";
    }
    return out;
}

} // namespace KyvAsm
