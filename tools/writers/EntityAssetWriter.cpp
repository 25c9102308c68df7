/*
 * Turns an object text into a big-endian binary image in two stages. Parse splits each line with
 * Tokens and fills an Object, handing attribute lines to ParseAttribute, which uses the same Word,
 * Float and Text helpers that callers in code can use. Write then lays the Object out front to
 * back, leaves zero words where later offsets belong and fills them through Patch once those
 * positions are known. FromText chains the two stages.
 */
#include "tools/writers/EntityAssetWriter.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"

namespace EntityAssetWriter
{
namespace
{

constexpr u32 kMagic = 0x66600001u;
// Eight header words (0x20 bytes) and the sixteen matrix floats (0x40 bytes); the object's
// attribute count follows directly at 0x60.
constexpr u32 kHeaderSize = 0x60;

std::vector<u8> BigEndianWords(std::initializer_list<u32> words)
{
    Bytes::ByteWriter out;
    for (u32 w : words)
        (void)out.be32(w);
    return out.take();
}

// Where a text attribute's word lies, and its text.
struct PendingText
{
    // An offset into the image, while the text beside it is borrowed from the Object given to
    // Write, so that object must not change until the texts are written.
    std::size_t mWord;
    const std::string* mpText;
};

// Writes the records only; the caller writes their count first. A record is the key's hash, the
// value's size, a zero word and the value, so a word attribute takes 16 bytes. The kind is not
// stored, and a value is not padded: after 3 raw bytes the next record starts unaligned.
void WriteAttributes(Bytes::ByteWriter& out, const std::vector<Attribute>& attributes,
                     std::vector<PendingText>& texts)
{
    for (const Attribute& a : attributes)
    {
        (void)out.be32(ELFHASH::BuildHash(a.mKey.c_str()));
        (void)out.be32(a.mText ? 4u : static_cast<u32>(a.mValue.size()));
        (void)out.be32(0);
        if (a.mText)
        {
            // tell() is read before the placeholder is written, so it gives the placeholder's own
            // offset.
            texts.push_back({out.tell(), &a.mTextValue});
            (void)out.be32(0);
        }
        else
        {
            (void)out.bytes(a.mValue.data(), a.mValue.size());
        }
    }
}

// Overwrites one word and goes back to where the writer stood, so a patch can be made between two
// appends.
void Patch(Bytes::ByteWriter& out, std::size_t at, u32 value)
{
    const std::size_t end = out.tell();
    (void)out.seek(at);
    (void)out.be32(value);
    (void)out.seek(end);
}

} // namespace

Attribute Word(const std::string& key, u32 value)
{
    return {key, BigEndianWords({value}), false, {}};
}

Attribute Float(const std::string& key, f32 value)
{
    return Word(key, Bytes::FloatToBits(value));
}

Attribute Words(const std::string& key, u32 a, u32 b, u32 c, u32 d)
{
    return {key, BigEndianWords({a, b, c, d}), false, {}};
}

Attribute Vector(const std::string& key, f32 x, f32 y, f32 z, f32 w)
{
    return Words(key, Bytes::FloatToBits(x), Bytes::FloatToBits(y), Bytes::FloatToBits(z),
                 Bytes::FloatToBits(w));
}

Attribute Text(const std::string& key, const std::string& text)
{
    return {key, {}, true, text};
}

Attribute Raw(const std::string& key, const std::vector<u8>& bytes)
{
    return {key, bytes, false, {}};
}

// Smallest named case, with only the name "Board01": the two zero counts end at 0x68, where the
// reference and fix-up offsets both point; the single fix-up there holds 0x18, and the name's 8
// bytes start at 0x6C.
std::vector<u8> Write(const Object& object)
{
    Bytes::ByteWriter out;
    (void)out.be32(kMagic);
    (void)out.zeros(kHeaderSize - 4); // counts and offsets patched below
    Patch(out, 0x1C, ELFHASH::BuildHash(object.mType.c_str()));
    (void)out.seek(0x20);
    // Sixteen floats from 0x20 end exactly at 0x60, which brings the writer back to the end of the
    // reserved header for the appends that follow.
    for (f32 value : object.mMatrix)
        (void)out.befloat(value);

    std::vector<PendingText> texts;
    (void)out.be32(static_cast<u32>(object.mAttributes.size()));
    WriteAttributes(out, object.mAttributes, texts);
    (void)out.be32(static_cast<u32>(object.mPlugins.size()));
    for (const Plugin& plugin : object.mPlugins)
    {
        (void)out.be32(plugin.mIndex);
        (void)out.be32(ELFHASH::BuildHash(plugin.mType.c_str()));
        (void)out.be32(static_cast<u32>(plugin.mAttributes.size()));
        WriteAttributes(out, plugin.mAttributes, texts);
    }

    Patch(out, 0x0C, static_cast<u32>(object.mReferences.size()));
    Patch(out, 0x10, static_cast<u32>(out.tell()));
    // A reference keeps only the hash of its name, in a record of 20 bytes.
    for (const std::string& name : object.mReferences)
    {
        (void)out.be32(ELFHASH::BuildHash(name.c_str()));
        (void)out.zeros(16);
    }

    // Lists the words that hold text offsets. The name's word enters only if there is a name;
    // otherwise 0x18 stays zero and has no fix-up.
    std::vector<std::size_t> fixUps;
    if (!object.mName.empty())
        fixUps.push_back(0x18);
    for (const PendingText& text : texts)
        fixUps.push_back(text.mWord);
    Patch(out, 0x04, static_cast<u32>(fixUps.size()));
    Patch(out, 0x08, static_cast<u32>(out.tell()));
    for (std::size_t at : fixUps)
        (void)out.be32(static_cast<u32>(at));

    // Patches the word before appending, while the end of the image is still the text's start; the
    // extra byte is the terminating zero.
    auto putText = [&out](std::size_t word, const std::string& text)
    {
        Patch(out, word, static_cast<u32>(out.tell()));
        (void)out.bytes(text.c_str(), text.size() + 1);
    };
    if (!object.mName.empty())
        putText(0x18, object.mName);
    for (const PendingText& text : texts)
        putText(text.mWord, *text.mpText);
    (void)out.pad(4);
    return out.take();
}

namespace
{

// The line's tokens; a token in double quotes keeps its blanks.
bool Tokens(const std::string& line, std::vector<std::string>& tokens)
{
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == '#')
            break;
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        if (line[i] == '"')
        {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            tokens.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        tokens.push_back(line.substr(start, i - start));
    }
    return true;
}

// Accepts the signed and unsigned 32-bit ranges together, so -1 gives 0xFFFFFFFF. Base 0 also
// reads a leading 0 as octal: 010 is 8. errno is cleared first because strtoll sets it on overflow
// but never resets it.
bool Integer(const std::string& token, u32& value)
{
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(token.c_str(), &end, 0);
    if (token.empty() || *end != '\0' || errno != 0 || parsed < -2147483648LL || parsed > 0xFFFFFFFFLL)
        return false;
    value = static_cast<u32>(parsed);
    return true;
}

bool Real(const std::string& token, f32& value)
{
    char* end = nullptr;
    value = std::strtof(token.c_str(), &end);
    return !token.empty() && *end == '\0';
}

// The attribute of "attribute KEY KIND VALUE..." (tokens from KEY on).
bool ParseAttribute(const std::vector<std::string>& t, Attribute& a, std::string& problem)
{
    if (t.size() < 3)
    {
        problem = "an attribute needs a key, a kind and a value";
        return false;
    }
    const std::string& kind = t[1];
    const std::size_t values = t.size() - 2;
    u32 words[4] = {};
    f32 reals[4] = {};
    // The conditions do the parsing, so a known kind with a bad value or count falls through to
    // the last branch and its message.
    if (kind == "word" && values == 1 && Integer(t[2], words[0]))
        a = Word(t[0], words[0]);
    else if (kind == "float" && values == 1 && Real(t[2], reals[0]))
        a = Float(t[0], reals[0]);
    else if (kind == "words" && values == 4 && Integer(t[2], words[0]) && Integer(t[3], words[1]) &&
             Integer(t[4], words[2]) && Integer(t[5], words[3]))
        a = Words(t[0], words[0], words[1], words[2], words[3]);
    else if (kind == "vector" && values == 4 && Real(t[2], reals[0]) && Real(t[3], reals[1]) &&
             Real(t[4], reals[2]) && Real(t[5], reals[3]))
        a = Vector(t[0], reals[0], reals[1], reals[2], reals[3]);
    else if (kind == "text" && values == 1)
        a = Text(t[0], t[2]);
    else if (kind == "bytes")
    {
        std::vector<u8> bytes;
        for (std::size_t i = 2; i < t.size(); ++i)
        {
            u32 byte = 0;
            // The prefix forces base 16: ff gives 255 and 100 is refused as too large. A token
            // with its own 0x fails too, as parsing stops at the second x.
            if (!Integer("0x" + t[i], byte) || byte > 0xFF)
            {
                problem = "bytes are hexadecimal pairs";
                return false;
            }
            bytes.push_back(static_cast<u8>(byte));
        }
        a = Raw(t[0], bytes);
    }
    else
    {
        problem = "the kind is word, float, words, vector, text or bytes, with its values";
        return false;
    }
    return true;
}

} // namespace

bool Parse(const std::string& text, Object& object, std::string& error)
{
    object = Object();
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> t;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counted before blank and comment lines are skipped, so the number in an error is the
        // line's place in the text.
        ++number;
        std::string problem;
        if (!Tokens(line, t))
            problem = "a quote is not closed";
        else if (t.empty())
            continue;
        else if (t[0] == "type" && t.size() == 2)
            object.mType = t[1];
        else if (t[0] == "name" && t.size() == 2)
            object.mName = t[1];
        else if (t[0] == "reference" && t.size() == 2)
            object.mReferences.push_back(t[1]);
        else if (t[0] == "translation" && t.size() == 4)
        {
            for (int i = 0; i < 3; ++i)
            {
                // Elements 12 to 14 are the last row's first three; a later matrix line replaces
                // them, and a later translation replaces only these.
                if (!Real(t[1 + i], object.mMatrix[12 + i]))
                    problem = "a translation is three numbers";
            }
        }
        else if (t[0] == "matrix" && t.size() == 17)
        {
            for (int i = 0; i < 16; ++i)
            {
                if (!Real(t[1 + i], object.mMatrix[i]))
                    problem = "a matrix is sixteen numbers";
            }
        }
        else if (t[0] == "plugin" && (t.size() == 2 || t.size() == 3))
        {
            Plugin plugin;
            plugin.mType = t[1];
            if (t.size() == 3 && !Integer(t[2], plugin.mIndex))
                problem = "a plugin's index is a number";
            object.mPlugins.push_back(plugin);
        }
        else if (t[0] == "attribute")
        {
            Attribute a;
            // Attributes go to the object until the first plugin line, then to the latest plugin;
            // no later line can reach the object's own list again.
            if (ParseAttribute(std::vector<std::string>(t.begin() + 1, t.end()), a, problem))
                (object.mPlugins.empty() ? object.mAttributes : object.mPlugins.back().mAttributes)
                    .push_back(a);
        }
        else
            problem = "unknown statement \"" + t[0] + "\" or wrong number of values";
        if (!problem.empty())
        {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    // Checked after the last line, so the type may stand anywhere in the text.
    if (object.mType.empty())
    {
        error = "no type line";
        return false;
    }
    return true;
}

bool FromText(const std::string& text, std::vector<u8>& image, std::string& error)
{
    Object object;
    if (!Parse(text, object, error))
        return false;
    image = Write(object);
    return true;
}

} // namespace EntityAssetWriter
