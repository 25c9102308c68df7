/*
 * Checks how the runtime's script values convert to integer, float, boolean, text and URL-encoded
 * text, and what the length member of a string counts. Most tests walk a table: a row's input
 * becomes a value, one conversion runs on it, and the result is compared with the row's expected
 * one. Some results depend on the global nMovieVersion, so a test has to set it before the call it
 * affects, and the setting stays in force for the checks that follow.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/os/OSMemory.h"
#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/KyvValue/KyvObject.h"

namespace
{
class ConversionTest : public RuntimeFixture
{
};

TEST_F(ConversionTest, ToInteger)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Hex counts only when a lower-case "0x" opens the text: "0X1F" and " 0x1F" are read as
    // decimal and stop after the 0. Decimal skips leading blanks and ends at the first non-digit.
    // Values out of range clamp, so "0xFFFFFFFF" gives the largest int and not -1.
    const Case texts[] = {{"0x1F", 31},
                          {"0x", 0},
                          {" 42abc", 42},
                          {"abc", 0},
                          {"0X1F", 0},
                          {" 0x1F", 0},
                          {"0x1FZ", 31},
                          {"0xFFFFFFFF", 2147483647},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647 - 1},
                          {"-12", -12}};
    for (const Case& c : texts)
        EXPECT_EQ(Str(c.text)->toInteger(), c.value) << c.text;
    struct FloatCase
    {
        float f;
        int value;
    };
    // Fractions are cut toward zero. 2147483648.0f is one past the largest int and must clamp,
    // because a plain C++ cast of an out-of-range float or of NaN is undefined. NaN is expected to
    // give the smallest int.
    const FloatCase floats[] = {{3.9f, 3},
                                {-3.9f, -3},
                                {1.0e10f, 2147483647},
                                {2147483648.0f, 2147483647},
                                {-1.0e10f, -2147483647 - 1},
                                {std::numeric_limits<float>::quiet_NaN(), -2147483647 - 1}};
    for (const FloatCase& c : floats)
        EXPECT_EQ(KyvFloat::Create(c.f)->toInteger(), c.value) << c.f;
    EXPECT_EQ(KyvBoolean::Create(true)->toInteger(), 1);
    EXPECT_EQ(gpUndefinedValue->toInteger(), 0);
    EXPECT_EQ(KyvObject::Create()->toInteger(), 1);
}

TEST_F(ConversionTest, ToFloat)
{
    EXPECT_EQ(gpUndefinedValue->toFloat(), 0.0f);
    EXPECT_EQ(Str("1e3")->toFloat(), 1000.0f);
    EXPECT_EQ(Str("abc")->toFloat(), 0.0f);
    EXPECT_EQ(Str("  -2.5x")->toFloat(), -2.5f);
    EXPECT_EQ(Str("0x10")->toFloat(), 16.0f);
    EXPECT_TRUE(std::isinf(Str("1e999")->toFloat()));
    // Text a little above the largest float rounds to it, as single precision
    // rounds; from half a step above it, infinity.
    constexpr float kMax = std::numeric_limits<float>::max();
    // The largest float is about 3.40282347e38 and the half step above it lies near 3.40282357e38,
    // so 3.40282356e38 still rounds down while 3.4028236e38 overflows.
    EXPECT_EQ(Str("3.4028235e38")->toFloat(), kMax);
    EXPECT_EQ(Str("-3.40282356e38")->toFloat(), -kMax);
    EXPECT_TRUE(std::isinf(Str("3.4028236e38")->toFloat()));
    EXPECT_TRUE(std::isinf(Str("-3.4028236e38")->toFloat()));
    // Past a double's range a text is too large or too small by its size,
    // whatever the sign of its exponent: strtod's HUGE_VAL or 0.
    const std::string zeros(400, '0');
    // The 400 zeros outweigh the opposing exponents: "1", the zeros and "e-10" make 1e390, still
    // infinite, and "0.", the zeros and "1e+5" make 1e-396, still 0. A hex zero is worth four
    // bits, so the "p-10" row is 2^1590.
    const struct
    {
        std::string text;
        bool infinite;
    } ranges[] = {{"0x1p5000", true},
                  {"0x1p-5000", false},
                  {"1" + zeros + "e-10", true},
                  {"0." + zeros + "1", false},
                  {"0." + zeros + "1e+5", false},
                  {"1" + zeros, true},
                  {"0x1" + zeros + "p-10", true},
                  {"0x0.0" + zeros + "1p+100", false}};
    for (const auto& r : ranges)
    {
        const float f = Str(r.text.c_str())->toFloat();
        EXPECT_EQ(std::isinf(f), r.infinite) << r.text.substr(0, 12) << " " << r.text.size();
        // A finite result must be exactly zero; the isinf check alone would accept any finite
        // number.
        EXPECT_TRUE(r.infinite || f == 0.0f) << r.text.substr(0, 12);
    }
    EXPECT_EQ(Str("1e-999")->toFloat(), 0.0f);
    // A second sign, or after "0x" a sign or a word, ends the number: only
    // the text before it counts, which reads as 0.
    for (const char* text : {"+-5", "--5", "0x-1p3", "-0x-1p3", "--inf", "0xinf", "0xnan"})
        EXPECT_EQ(Str(text)->toFloat(), 0.0f) << text;
    EXPECT_EQ(KyvObject::Create()->toFloat(), 1.0f);
}

TEST_F(ConversionTest, ToBoolByVersion)
{
    struct Case
    {
        const char* text;
        bool v6;
        bool v7;
    };
    // Version 6 judges a text by its number, so "false" and "0x0" are false, while "0x10" (16) and
    // "nan" (not equal to 0) are true. Version 7 asks only whether the text is non-empty.
    const Case cases[] = {{"0", false, true}, {"0.0", false, true}, {"false", false, true},
                          {"", false, false}, {"0x10", true, true}, {"0x0", false, true},
                          {"2", true, true},  {"nan", true, true}};
    for (const Case& c : cases)
    {
        nMovieVersion = 6;
        EXPECT_EQ(Str(c.text)->toBool(), c.v6) << c.text;
        nMovieVersion = 7;
        EXPECT_EQ(Str(c.text)->toBool(), c.v7) << c.text;
    }
    // The loop leaves the version at 7, so these last three checks run under that version alone.
    EXPECT_TRUE(KyvFloat::Create(std::numeric_limits<float>::quiet_NaN())->toBool());
    EXPECT_FALSE(gpUndefinedValue->toBool());
    EXPECT_TRUE(KyvObject::Create()->toBool());
}

TEST_F(ConversionTest, ToString)
{
    struct Case
    {
        float f;
        const char* text;
    };
    // Whole values print as integers, clamped to the int range, so 1.0e30f shows 2147483647.
    // Others get six decimals, which is why 1.0e-7f, not being whole, prints "0.000000" and not
    // "0".
    const Case floats[] = {{2.5f, "2.500000"},
                           {2.0f, "2"},
                           {1.0e30f, "2147483647"},
                           {1.0e-7f, "0.000000"},
                           {-0.0f, "0"},
                           {3.0e9f, "2147483647"},
                           {0.1f + 0.2f, "0.300000"},
                           {-1.25f, "-1.250000"},
                           {std::numeric_limits<float>::quiet_NaN(), "nan"},
                           {std::numeric_limits<float>::infinity(), "inf"},
                           {-std::numeric_limits<float>::infinity(), "-inf"}};
    for (const Case& c : floats)
        EXPECT_STREQ(Text(KyvFloat::Create(c.f)).c_str(), c.text) << c.f;
    EXPECT_STREQ(Text(KyvInteger::Create(-7)).c_str(), "-7");
    EXPECT_STREQ(Text(KyvBoolean::Create(true)).c_str(), "true");
    nMovieVersion = 6;
    EXPECT_STREQ(Text(gpUndefinedValue).c_str(), "");
    nMovieVersion = 7;
    EXPECT_STREQ(Text(gpUndefinedValue).c_str(), "undefined");
    EXPECT_STREQ(Text(KyvObject::Create()).c_str(), "[object Object]");
    EXPECT_STREQ(Text(KyvPrototype::Create()).c_str(), "[object (prototype)]");
    EXPECT_STREQ(Text(gpGlobalGlobalObject).c_str(), "[object Object]");
    EXPECT_STREQ(Text(gpGlobalExtensionObject).c_str(), "[GlobalExtension]");
    EXPECT_STREQ(Text(gpExternValue).c_str(), "[Extern]");
    EXPECT_STREQ(Text(KyvRegister::Create(1)).c_str(), "[Register]");
    EXPECT_STREQ(Text(gpUndefinedCIH).c_str(), "[Type=0x25]");
    KyvNativeFunction* f = KyvNativeFunction::Create(nullptr);
    char expected[40];
    // The text holds the function's console address, which is known only at run time, so the
    // expected string is built here.
    std::snprintf(expected, sizeof expected, "[native function 0x%08x]", OSHostToConsole(f));
    EXPECT_STREQ(Text(f).c_str(), expected);
    f->AddRef();
    f->Release();

    KyvArray* a = KyvArray::Create();
    a->SetAt(0, KyvInteger::Create(1));
    a->SetAt(1, Str("a"));
    a->SetAt(3, KyvFloat::Create(2.5f));
    // Index 2 was never set. Under version 6 it adds empty text, hence the two commas in a row.
    nMovieVersion = 6;
    EXPECT_STREQ(Text(a).c_str(), "1,a,,2.500000");
}

TEST_F(ConversionTest, GetToStringSharesStringText)
{
    KyvString* s = Str("shared");
    JxStringC buffer;
    // A string returns a pointer to its own text and leaves the buffer empty; the integer below
    // writes into the buffer and returns that. Callers must therefore read through the returned
    // pointer, never the buffer, and only while its owner lives.
    EXPECT_EQ(s->Get_ToString(buffer), &s->str);
    EXPECT_TRUE(buffer.IsEmpty());
    const JxStringC* t = KyvInteger::Create(12)->Get_ToString(buffer);
    EXPECT_EQ(t, &buffer);
    EXPECT_STREQ(buffer.c_str(), "12");
}

TEST_F(ConversionTest, UrlEncode)
{
    KyvObject* o = KyvObject::Create();
    const JxStringC a("a"), b("_b"), type("_type"), proto("prototype");
    o->Set(&a, KyvInteger::Create(1));
    o->Set(&b, Str("x y"));
    o->Set(&type, Str("t"));
    o->Set(&proto, KyvObject::Create());
    const JxStringC all = o->urlEncode();
    // Slot order: both texts appear, joined with '&', nothing escaped.
    EXPECT_NE(std::string(all.c_str()).find("a=1"), std::string::npos);
    EXPECT_NE(std::string(all.c_str()).find("_b=x y"), std::string::npos);
    EXPECT_EQ(std::string(all.c_str()).find("prototype"), std::string::npos);
    // The custom render form leaves out "a", which has no leading underscore, and also "_type",
    // which has one.
    EXPECT_STREQ(o->urlEncodeCustomRender().c_str(), "_b=x y");
    EXPECT_TRUE(gpUndefinedValue->urlEncode().IsEmpty());
}

TEST_F(ConversionTest, LengthMemberCountsCharacters)
{
    // Five UTF-8 bytes but three characters, since each \xC3\xA9 pair encodes one letter. A byte
    // count would give 5.
    KyvString* s = Str("\xC3\xA9t\xC3\xA9");
    const JxStringC length("length");
    KyvValue* n = s->objectMemberLookup(s, &length);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->toInteger(), 3);
    // The member name is matched by case, and a miss returns a null pointer rather than the
    // undefined value, so callers must test for it.
    const JxStringC upper("LENGTH");
    EXPECT_EQ(s->objectMemberLookup(s, &upper), nullptr);
}
} // namespace
