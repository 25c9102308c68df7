/*
 * Generates script assembly that constructs the built-in filter classes, runs it and compares the
 * traced members with the expected text. Other tests inspect the created objects directly, to show
 * that a cloned colour matrix shares its array and that a class defined before the first update is
 * not replaced.
 */
#include <string>
#include <vector>

#include "tests/uiruntime/NativesFixture.h"

namespace
{

struct FilterCase
{
    const char* filter;
    std::vector<std::string> args; // first argument first
    std::vector<std::string> members;
    std::vector<std::string> expected;
};

// new kyvui.filters.<filter>(args), then each member traced.
std::string Construct(const FilterCase& c)
{
    std::string s = "Push";
    // Arguments go on last first, followed by their count: {"300", "-5"} becomes "Push -5 300 2",
    // and an empty list becomes "Push 0".
    for (auto it = c.args.rbegin(); it != c.args.rend(); ++it)
        s += " " + *it;
    s += " " + std::to_string(c.args.size()) +
         "\nPush \"kyvui\"\nGetVariable\nPush \"filters\"\nGetMember\nPush \"" + c.filter +
         "\"\nNewMethod\nStoreRegister 1\nPop\n";
    // Each member adds one trace, so expected must list its values in the order of members.
    for (const std::string& m : c.members)
        s += "PushRegister 1\nPush \"" + m + "\"\nGetMember\nTrace\n";
    return s;
}

class FilterClassesTest : public NativesFixture
{
};

TEST_F(FilterClassesTest, ConstructorsClampAndDefault)
{
    // In these rows 300 clamps to 255 and -5 to 0, the angle 405 wraps to 45, and the colour
    // 33488896 (0x1FF0000) keeps its low 24 bits, 16711680.
    const FilterCase cases[] = {
        {"GlowFilter",
         {},
         {"filterType", "color", "alpha", "blurX", "blurY", "strength", "quality", "inner", "knockout"},
         {"2", "16711680", "1", "6", "6", "2", "1", "false", "false"}},
        {"BlurFilter", {"300", "-5"}, {"blurX", "blurY", "quality"}, {"255", "0", "1"}},
        {"DropShadowFilter",
         {"4", "405", "33488896"},
         {"distance", "angle", "color"},
         {"4", "45", "16711680"}},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(Run(Construct(c)), c.expected) << c.filter;
}

TEST_F(FilterClassesTest, AColorMatrixCloneSharesTheMatrix)
{
    // Each name is pushed first and waits under the call for SetVariable; the 0 after it is the
    // argument count.
    Run("Push \"f\" 0\nPush \"kyvui\"\nGetVariable\nPush \"filters\"\nGetMember\nPush \"ColorMatrixFilter\"\n"
        "NewMethod\nSetVariable\nPush \"c\" 0 \"f\"\nGetVariable\nPush \"clone\"\nCallMethod\nSetVariable\n");
    const JxStringC f("f"), c("c"), matrix("matrix");
    KyvValue* original = Root()->GetNativeHashVirtual()->Lookup(&f);
    KyvValue* clone = Root()->GetNativeHashVirtual()->Lookup(&c);
    ASSERT_NE(original, nullptr);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(original, clone);
    KyvValue* m = original->GetNativeHashVirtual()->Lookup(&matrix);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetKind(), KyvVFT_Array);
    // The same pointer is expected, so changing an element through one filter shows in the other.
    EXPECT_EQ(clone->GetNativeHashVirtual()->Lookup(&matrix), m);
    // Four rows of five with ones at indices 0, 6, 12 and 18: the identity matrix with no offsets.
    EXPECT_EQ(Show(m), "[1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0]");
}

// Built on the plain runtime fixture, since the test has to place its own objects before it runs
// the first update itself.
class FilterClassesFirstTest : public RuntimeFixture
{
protected:
    void TearDown() override
    {
        KyvShutdown(1);
        RuntimeFixture::TearDown();
    }
};

TEST_F(FilterClassesFirstTest, AClassDefinedFirstIsKept)
{
    // Defined before the built-in movie's first update, as a movie that
    // defines it first does.
    KyvObject* kyvui = KyvObject::Create();
    KyvObject* filters = KyvObject::Create();
    KyvObject* mine = KyvObject::Create();
    const JxStringC kn("kyvui"), fn("filters"), gn("GlowFilter");
    gpGlobalGlobalObject->Set(&kn, kyvui);
    kyvui->Set(&fn, filters);
    filters->Set(&gn, mine);
    KyvUpdate(0, KyvAnimLevel_ALL);
    // The update fills in the missing classes around the existing one, within the same filters
    // object.
    EXPECT_EQ(filters->Lookup(&gn), mine);
    const JxStringC blur("BlurFilter");
    EXPECT_NE(filters->Lookup(&blur), nullptr); // the others are the built-in ones
}

} // namespace
