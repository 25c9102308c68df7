/*
 * Checks the two sdbm hashes, the String class and TrimNameFromPath, mostly by running tables of
 * inputs and expected results through a loop. String results pass through ExpectText, which
 * compares the text and also checks the terminator and the capacity, so an edit that leaves the
 * buffer inconsistent fails even when the characters are right. AppendFormat turns variable
 * arguments into the va_list that vaformat takes. The tests build their own strings and need no
 * order; the last one also writes to the shared buffer trimedName.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "foundation/memory/SdbmHash.h"
#include "foundation/memory/String.h"

namespace
{
using PELK::Common::String;
namespace PC = PELK::Common;

std::string Text(const String& s)
{
    // Built from pointer and length, so a length that disagrees with the terminator shows up as a
    // wrong text.
    return std::string(s.c_str(), s.length());
}

// The terminator is always where the length says.
void ExpectText(const String& s, const std::string& expected)
{
    EXPECT_EQ(Text(s), expected);
    EXPECT_EQ(s.c_str()[s.length()], 0);
    // The capacity counts the terminator, so a string with a buffer must stay strictly below it. A
    // string without a buffer has capacity 0, and the bound of 1 then allows length 0 alone.
    EXPECT_LT(s.length(), s.capacity() == 0 ? 1u : s.capacity());
}

// The attribute lets the compiler check arguments from the third on against the format in the
// second. It sits on a separate declaration because GCC does not accept it in this place on a
// definition.
int AppendFormat(String& s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int AppendFormat(String& s, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int result = s.vaformat(fmt, args);
    va_end(args);
    return result;
}

// ---- hashes

TEST(SdbmHashTest, StringHashFoldsCaseAndMemoryHashDoesNot)
{
    // Each step is hash * 65599 + character, starting from 0, so "a" gives 0x61 and "ab" would
    // give 97 * 65599 + 98 = 6363201. The 0xE9 row proves that bytes are taken as unsigned: a
    // sign-extended one would give 0xFFFFFFE9.
    const struct
    {
        const char* name;
        u32 hash;
    } strings[] = {{"abc", 0x3025F862u}, {"ABC", 0x3025F862u}, {"a", 0x61u}, {"", 0u},
                   {nullptr, 0u},        {"\xE9", 0xE9u}};
    for (const auto& c : strings)
    {
        EXPECT_EQ(PC::HashString_SDBM(c.name), c.hash) << (c.name ? c.name : "(null)");
    }

    // The block hash keeps case, so "ABC" differs from "abc", while the lower-case block equals
    // the string hash above. A zero or negative length and a null pointer give 0.
    const struct
    {
        const char* data;
        int length;
        u32 hash;
    } blocks[] = {
        {"ABC", 3, 0x20440042u}, {"abc", 3, 0x3025F862u}, {"abc", 0, 0u}, {"abc", -1, 0u}, {nullptr, 3, 0u}};
    for (const auto& c : blocks)
    {
        EXPECT_EQ(PC::HashMem_SDBM(c.data, c.length), c.hash) << c.length;
    }

    // '@' and '[' are the direct neighbours of 'A' and 'Z' in ASCII and catch a range that is off
    // by one.
    const int folds[][2] = {{'A', 'a'}, {'Z', 'z'}, {'@', '@'}, {'[', '['}, {'a', 'a'}, {0xC9, 0xC9}};
    for (const auto& f : folds)
    {
        EXPECT_EQ(PC::TOLOWER(f[0]), f[1]) << f[0];
    }
}

// ---- buffers

TEST(StringTest, BufferCapacityFollowsThePoolBuckets)
{
    // The buffer needs length + 1 bytes. 15 characters fill 16 bytes exactly, and 16 need 17 and
    // so get 32. Above 256 bytes the size is no longer rounded: 256 characters get exactly 257.
    const struct
    {
        u32 length;
        u32 capacity;
    } cases[] = {{1, 16}, {15, 16}, {16, 32}, {255, 256}, {256, 257}, {300, 301}};
    for (const auto& c : cases)
    {
        const std::string text(c.length, 'q');
        String s(text.c_str());
        EXPECT_EQ(s.capacity(), c.capacity) << c.length;
        ExpectText(s, text);
    }
    // An empty text takes no buffer, yet c_str() must still point to a readable terminator.
    String empty("");
    EXPECT_EQ(empty.capacity(), 0u);
    EXPECT_STREQ(empty.c_str(), "");
    String null(nullptr);
    EXPECT_EQ(null.length(), 0u);
    EXPECT_EQ(null.get_extension(), nullptr);
}

TEST(StringTest, AppendGrowsIntoALargerBufferOnlyWhenFull)
{
    String s("0123456789abcd"); // 14 characters in a 16-byte buffer
    const char* before = s.c_str();
    s.append("e");
    EXPECT_EQ(s.c_str(), before);
    EXPECT_EQ(s.capacity(), 16u);
    s.append("f");
    EXPECT_EQ(s.capacity(), 32u);
    ExpectText(s, "0123456789abcdef");

    s.append(nullptr);
    s.append("");
    ExpectText(s, "0123456789abcdef");
    // The numbers are start and count: from index 1, two characters, "yz".
    s.append("xyz--", 1, 2);
    ExpectText(s, "0123456789abcdefyz");

    // Appending the own text.
    String twice("ab");
    // Source and target share one buffer here, as four characters still fit in 16 bytes. A copy
    // that ran until it met the terminator would overwrite it first, so the length has to be fixed
    // before copying.
    twice.append(twice.c_str());
    ExpectText(twice, "abab");

    String fresh;
    fresh.append("hello, world", 7, 5);
    ExpectText(fresh, "world");
}

TEST(StringTest, AssignReusesTheBufferAndMayCopyFromItself)
{
    String s("hello, wonderful world");
    // 22 characters plus terminator give a 32-byte buffer. The pointer is kept to prove that
    // shorter texts are written in place.
    const char* buffer = s.c_str();
    s.assign(s.c_str() + 7); // overlapping source inside the own buffer
    ExpectText(s, "wonderful world");
    EXPECT_EQ(s.c_str(), buffer);

    s.assign(s.c_str(), 0, 9);
    ExpectText(s, "wonderful");
    s.assign(s.c_str());
    ExpectText(s, "wonderful");

    // Assigning an empty text keeps the buffer, unlike constructing from one, which leaves the
    // capacity at 0.
    s.assign("");
    ExpectText(s, "");
    EXPECT_EQ(s.c_str(), buffer);
    EXPECT_EQ(s.capacity(), 32u);

    s.assign(std::string(40, 'z').c_str());
    EXPECT_EQ(s.capacity(), 64u);
    ExpectText(s, std::string(40, 'z'));

    s.assign("abc", 1, 0);
    ExpectText(s, "");
}

TEST(StringTest, CopiesOwnTheirBuffers)
{
    String a("original");
    String b(a);
    String c;
    c = a;
    // The new text fits into the old buffer and is written in place, so a copy sharing that buffer
    // would change with it.
    a.assign("changed");
    ExpectText(b, "original");
    ExpectText(c, "original");
    EXPECT_NE(b.c_str(), a.c_str());
    c = String();
    ExpectText(c, "");
}

TEST(StringTest, ResizeCutsOrFills)
{
    String s("abcdef");
    s.resize(3, '#');
    ExpectText(s, "abc");
    s.resize(8, '#');
    ExpectText(s, "abc#####");
    EXPECT_EQ(s.capacity(), 16u);
    // 20 characters need 21 bytes, which forces a move to 32; the first eight must survive it.
    s.resize(20, '-');
    ExpectText(s, "abc#####------------");
    EXPECT_EQ(s.capacity(), 32u);

    String empty;
    empty.resize(0, 0);
    ExpectText(empty, "");
}

TEST(StringTest, FindLooksFromTheOwnTextOrAGivenStart)
{
    String s("one two one");
    EXPECT_EQ(s.find("one"), s.c_str());
    // Starting one character in skips the match at index 0 and finds the one at index 8.
    EXPECT_EQ(s.find("one", s.c_str() + 1), s.c_str() + 8);
    EXPECT_EQ(s.find("three"), nullptr);
    // An empty pattern finds nothing, where strstr would return the start of the text.
    EXPECT_EQ(s.find(""), nullptr);
    EXPECT_EQ(s.find(nullptr), nullptr);
    EXPECT_EQ(String().find("x"), nullptr);
}

TEST(StringTest, ReplaceEveryOccurrence)
{
    // The search runs from the left and goes on behind each match, so "aaa" with "aa" replaced
    // gives "ba". A null substitute deletes the matches, and an empty or null pattern changes
    // nothing.
    const struct
    {
        const char* text;
        const char* pattern;
        const char* subst;
        const char* result;
    } cases[] = {
        {"abab", "ab", "xyz", "xyzxyz"},
        {"abab", "ab", "", ""},
        {"abab", "ab", nullptr, ""},
        {"abab", "ab", "cd", "cdcd"},
        {"aaa", "aa", "b", "ba"},
        {"xabyabz", "ab", "-", "x-y-z"},
        {"path/to/file", "/", "\\\\", "path\\\\to\\\\file"},
        {"nothing here", "zz", "y", "nothing here"},
        {"keep", "", "y", "keep"},
        {"keep", nullptr, "y", "keep"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        String s(c.text);
        s.replace(c.pattern, c.subst);
        ExpectText(s, c.result);
    }

    // The text doubles from 20 to 40 characters; 41 bytes exceed the 32-byte buffer, so the result
    // lands in one of 64.
    String longer(std::string(20, 'a').c_str());
    longer.replace("a", "bb");
    ExpectText(longer, std::string(40, 'b'));
    EXPECT_EQ(longer.capacity(), 64u);
}

TEST(StringTest, DowncaseLowersAsciiLettersOnly)
{
    String s("MiXeD 123 @[Z]\xC9");
    s.downcase();
    ExpectText(s, "mixed 123 @[z]\xC9");
}

TEST(StringTest, ExtensionsBelongToTheFileName)
{
    // The extension starts at the first dot after the last slash or backslash, hence ".tar.gz" and
    // not ".gz". Dots in folder names do not count, and neither do those of a final "..". A lone
    // trailing dot is an extension of its own.
    const struct
    {
        const char* path;
        bool stripped;
        const char* result;
        const char* extension;
    } cases[] = {
        {"../dir/file.tar.gz", true, "../dir/file", ".tar.gz"},
        {"name", false, "name", ""},
        {"data.v2/x.str", true, "data.v2/x", ".str"},
        {"data.v2\\x", false, "data.v2\\x", ""},
        {"a.b\\c.d/e.f", true, "a.b\\c.d/e", ".f"},
        {"dir/..", false, "dir/..", ""},
        {"../file", false, "../file", ""},
        {"file.", true, "file", "."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        String s(c.path);
        // Read before strip_extension(), which cuts the text that the returned extension was taken
        // from.
        EXPECT_STREQ(s.get_extension(), c.extension);
        EXPECT_EQ(s.strip_extension(), c.stripped);
        ExpectText(s, c.result);
    }

    String s("levels/board.v1/map.txt");
    s.set_extension(".bin");
    ExpectText(s, "levels/board.v1/map.bin");
    String bare("readme");
    bare.set_extension(".md");
    ExpectText(bare, "readme.md");
    EXPECT_FALSE(String().strip_extension());
}

// ---- formatting

TEST(StringTest, FormatGrowsItsScratchBufferUntilTheTextFits)
{
    String s("x=");
    // The result counts the five characters added, not the seven now in the string.
    EXPECT_EQ(AppendFormat(s, "%d-%s", 42, "ok"), 5);
    ExpectText(s, "x=42-ok");

    const std::string big(5000, 'w'); // needs three doublings
    // format() replaces the old text, whereas vaformat() above appended to it.
    EXPECT_EQ(s.format("[%s]", big.c_str()), 5002);
    ExpectText(s, "[" + big + "]");

    EXPECT_EQ(s.format("%s", ""), 0);
    ExpectText(s, "");
}

TEST(StringTest, FormatGivesUpOnAFormatterThatKeepsFailing)
{
    // In the C locale a wide character outside ASCII cannot be converted, so
    // the formatter answers -1 at every size.
    String s("keep");
    // The failure must reach the caller as -1 with the old text untouched, and the retries must
    // end, or this call would not return.
    EXPECT_EQ(AppendFormat(s, "%ls", L"\u00e9"), -1);
    ExpectText(s, "keep");
}

// ---- paths

TEST(TrimNameFromPathTest, KeepsTheFileNameWithoutFoldersOrExtension)
{
    // 70 characters are cut to 57. The other rows show that the name ends at its first dot and
    // that a separator in the very first position stays part of the name.
    const std::string longName(70, 'n');
    const struct
    {
        const char* path;
        std::string name;
    } cases[] = {
        {"dir\\sub\\name.ext", "name"},
        {nullptr, ""},
        {"name", "name"},
        {"a/b.c/d", "d"},
        {"mixed\\folders/last.one.two", "last"},
        {"/rooted.x", "/rooted"},
        {"dir/", ""},
        {"", ""},
        {longName.c_str(), std::string(57, 'n')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        char out[PC::kTrimmedNameSize];
        // Filled with a visible character so that a missing terminator shows up in the comparison.
        std::memset(out, 'X', sizeof(out));
        EXPECT_EQ(PC::TrimNameFromPath(c.path, out), out);
        EXPECT_EQ(std::string(out), c.name);
    }
    EXPECT_STREQ(PC::TrimNameFromPath("x/y.z", PC::trimedName), "y");
}

} // namespace
