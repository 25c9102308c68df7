/*
 * Calls string methods through the action interpreter, as a script call would, and compares the
 * answers as text. Each table row names a receiver, a method and its arguments; On turns the
 * arguments into values, pushes them, calls the method and renders what is left on the stack. A
 * leading apostrophe marks a string both in arguments and in answers, so a number and a string
 * with the same digits stay apart.
 */
#include <string>
#include <vector>

#include "tests/uiruntime/NativesFixture.h"

namespace
{

class StringMethodsTest : public NativesFixture
{
protected:
    // Calls the method on a string value; the arguments are ints unless
    // given as texts (a leading "'").
    static std::string On(const char* text, const char* method, std::vector<std::string> args)
    {
        // The receiver and the argument array are referenced by hand for the whole call and
        // released only after the answer has been copied out.
        KyvString* s = Str(text);
        s->AddRef();
        KyvArray* values = KyvArray::Create();
        values->AddRef();
        // "'" alone passes an empty string. An argument without the apostrophe must be a number,
        // since std::stoi throws on anything else, an empty text included.
        for (const std::string& a : args)
            values->Push(a[0] == '\'' ? static_cast<KyvValue*>(Str(a.c_str() + 1)) : Int(std::stoi(a)));
        const JxStringC nm(method);
        KyvValue* fn = s->objectMemberLookup(s, &nm);
        // Pushed from last to first, so that the first argument ends on top: for slice with 1 and
        // -1, the -1 goes in first.
        for (s32 i = values->GetLength() - 1; i >= 0; --i)
            EXPECT_TRUE(gKyvActionInterpreter.stack.Push(values->GetAt(i)));
        gKyvActionInterpreter.callFunction(s, fn, values->GetLength(), nullptr, nullptr, false);
        // The result replaces the arguments at the top of the stack. It is copied into a
        // std::string before the Pop, after which the value may no longer be held.
        std::string out = Show(gKyvActionInterpreter.stackAt(0));
        if (gKyvActionInterpreter.stackAt(0)->GetKind() == KyvVFT_StringValue)
            out = "'" + out;
        gKyvActionInterpreter.stack.Pop(1);
        values->Release();
        s->Release();
        return out;
    }
};

struct Case
{
    const char* text;
    const char* method;
    std::vector<std::string> args;
    const char* answer; // strings start with "'"
};

TEST_F(StringMethodsTest, OneByteTexts)
{
    nMovieVersion = 7;
    // Edges worth keeping: charAt at the length gives an empty string, one further undefined.
    // substring swaps 3 and 1, while slice gives an empty string for them. fromCharCode skips 0,
    // negative codes and 1114112, which is one past the last Unicode code point.
    const Case cases[] = {
        {"abc", "charAt", {"3"}, "'"},
        {"abc", "charAt", {"4"}, "undefined"},
        {"abc", "charAt", {"-1"}, "undefined"},
        {"abc", "charAt", {}, "undefined"},
        {"abc", "charAt", {"1"}, "'b"},
        // quirk: charCodeAt answers a string
        {"A", "charCodeAt", {"0"}, "'65"},
        {"A", "charCodeAt", {"1"}, "'0"},
        {"A", "charCodeAt", {}, "undefined"},
        {"a,b,", "split", {"',"}, "[a,b,]"},
        {"", "split", {"',"}, "[]"}, // one empty element
        {"abc", "split", {"'"}, "[a,b,c]"},
        {"a,b,c", "split", {"',", "2"}, "[a,b]"},
        {"abc", "split", {}, "[abc]"},
        {"hello", "slice", {"-3"}, "'llo"},
        {"hello", "slice", {"1", "-1"}, "'ell"},
        {"hello", "slice", {"-10"}, "'hello"},
        {"hello", "slice", {"3", "1"}, "'"},
        {"hello", "substring", {"3", "1"}, "'el"},
        {"hello", "substring", {"-5", "2"}, "'he"},
        {"hello", "substr", {"1", "3"}, "'ell"},
        {"hello", "substr", {"-10", "2"}, "'hello"},
        {"hello", "substr", {"-2"}, "'lo"},
        {"banana", "indexOf", {"'an", "2"}, "3"},
        {"banana", "lastIndexOf", {"'an"}, "3"},
        {"banana", "indexOf", {"'x"}, "-1"},
        {"banana", "indexOf", {}, "undefined"},
        {"banana", "lastIndexOf", {"'an", "2"}, "1"},
        {"", "fromCharCode", {"72", "105"}, "'Hi"},
        {"", "fromCharCode", {"72", "0", "-5", "1114112", "105"}, "'Hi"},
        {"ab", "concat", {"'c", "1"}, "'abc1"},
        {"aBc", "toUpperCase", {}, "'ABC"},
        {"aBc", "toLowerCase", {}, "'abc"},
    };
    // A failure prints the text and method but not the arguments; rows with the same method are
    // told apart by the expected answer.
    for (const Case& c : cases)
        EXPECT_EQ(On(c.text, c.method, c.args), c.answer) << c.text << "." << c.method;
}

// The longest text has 3 characters in 6 bytes. Its "t" is character 1 but starts at byte 2, hence
// 1 from indexOf and 2 from lastIndexOf.
TEST_F(StringMethodsTest, MultiByteTexts)
{
    // "é" is two bytes, "€" three: positions count characters, except
    // lastIndexOf, which counts bytes (quirk).
    const Case cases[] = {
        {"\xC3\xA9t\xE2\x82\xAC", "charAt", {"2"}, "'\xE2\x82\xAC"},
        {"\xC3\xA9t\xE2\x82\xAC", "charAt", {"3"}, "'"},
        {"\xC3\xA9t\xE2\x82\xAC", "charCodeAt", {"0"}, "'233"},
        {"\xC3\xA9t\xE2\x82\xAC", "slice", {"-2"}, "'t\xE2\x82\xAC"},
        {"\xC3\xA9t\xE2\x82\xAC", "substr", {"1", "1"}, "'t"},
        {"\xC3\xA9t\xE2\x82\xAC", "indexOf", {"'t"}, "1"},
        // quirk: lastIndexOf counts bytes
        {"\xC3\xA9t\xE2\x82\xAC", "lastIndexOf", {"'t"}, "2"},
        {"\xC3\xA9t", "split", {"'"}, "[\xC3\xA9,t]"},
        {"", "fromCharCode", {"233", "8364"}, "'\xC3\xA9\xE2\x82\xAC"},
        {"\xC3\xA9t", "toUpperCase", {}, "'\xC3\x89T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(On(c.text, c.method, c.args), c.answer) << c.text << "." << c.method;
}

} // namespace
