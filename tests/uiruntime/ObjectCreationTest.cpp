#include <cstring>
#include <string>

#include "tests/uiruntime/NativesFixture.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace
{

struct Snippet
{
    const char* what;
    const char* script;
    std::vector<std::string> expected;
};

// o = new C, with C's prototype holding m = 1 (the scripts below add to it).
const char* const kClassC =
    "DefineFunction \"C\" {\n}\nPush \"C\"\nGetVariable\nPush \"prototype\"\nGetMember\n"
    "Push \"m\" 1\nSetMember\nPush \"o\" 0 \"C\"\nNewObject\nSetVariable\n";

const Snippet kCreation[] = {
    {"new Array(3)",
     "Push 3 1 \"Array\"\nNewObject\nStoreRegister 1\nPush \"length\"\nGetMember\nTrace\nPushRegister "
     "1\nTrace",
     {"3", ",,undefined"}},
    {"new Array(3.0)", "Push 3.0 1 \"Array\"\nNewObject\nPush \"length\"\nGetMember\nTrace", {"3"}},
    // quirk: a number with a fraction, or a negative one, is element 0
    {"new Array(3.5)",
     "Push 3.5 1 \"array\"\nNewObject\nStoreRegister 1\nPush \"length\"\nGetMember\nTrace\nPushRegister "
     "1\nTrace",
     {"1", "3.500000"}},
    {"new Array(-1)", "Push -1 1 \"Array\"\nNewObject\nTrace", {"-1"}},
    {"new Array(0)", "Push 0 1 \"Array\"\nNewObject\nPush \"length\"\nGetMember\nTrace", {"0"}},
    {"new Array('a', 'b')", "Push \"b\" \"a\" 2 \"Array\"\nNewObject\nTrace", {"a,b"}},
    {"new of no class", "Push 1 1 \"Nothing\"\nNewObject\nTrace", {"undefined"}},
    {"new of a later class",
     "Push \"x\" 1 \"Error\"\nNewObject\nTrace\nPush 0 \"String\"\nNewObject\nTrace",
     {"undefined", "undefined"}},
    {"object literal",
     "Push \"a\" 1 \"b\" 2 2\nInitObject\nStoreRegister 1\nPush \"a\"\nGetMember\nTrace\nPushRegister "
     "1\nPush "
     "\"b\"\nGetMember\nTrace",
     {"1", "2"}},
    {"array literal", "Push 3 2 1 3\nInitArray\nTrace", {"1,2,3"}},
    {"literal counts beyond the stack",
     "Push 1 2 9\nInitArray\nTrace\nPush 1 5\nInitObject\nTrace",
     {"undefined", "undefined"}},
    {"InstanceOf with one value", "Push 1\nInstanceOf\nTrace", {"undefined"}},
    {"CastOp with one value", "Push 1\nCastOp\nTrace", {"undefined"}},
    {"for-in: own names, then the prototype's",
     "Push \"o\"\nGetVariable\nPush \"own\" 1\nSetMember\nPush \"o\"\nEnumerate\nTrace\nTrace\nTrace",
     {"m", "own", "undefined"}},
    {"for-in: a name on both lists twice",
     "Push \"o\"\nGetVariable\nPush \"m\" 2\nSetMember\nPush "
     "\"o\"\nGetVariable\nEnumerate2\nTrace\nTrace\nTrace",
     {"m", "m", "undefined"}},
    {"for-in over a value without a table",
     "Push 5\nEnumerate2\nTrace\nPush \"end\"\nTrace",
     {"undefined", "end"}},
    {"instance and prototype",
     "Push \"o\"\nGetVariable\nPush \"m\"\nGetMember\nTrace\nPush \"o\"\nGetVariable\nPush "
     "\"C\"\nGetVariable\n"
     "InstanceOf\nTrace\nPush 1\nPush \"C\"\nGetVariable\nInstanceOf\nTrace",
     {"1", "true", "false"}},
    {"Extends keeps the subclass prototype's members",
     "DefineFunction \"A\" {\n}\nDefineFunction \"B\" {\n}\nPush \"B\"\nGetVariable\nPush \"prototype\"\n"
     "GetMember\nPush \"keep\" 5\nSetMember\nPush \"B\"\nGetVariable\nPush \"A\"\nGetVariable\nExtends\n"
     "Push \"A\"\nGetVariable\nPush \"prototype\"\nGetMember\nPush \"sup\" 6\nSetMember\n"
     "Push \"b\" 0 \"B\"\nNewObject\nSetVariable\nPush \"b\"\nGetVariable\nPush \"keep\"\nGetMember\nTrace\n"
     "Push \"b\"\nGetVariable\nPush \"sup\"\nGetMember\nTrace\nPush \"b\"\nGetVariable\nPush "
     "\"A\"\nGetVariable\n"
     "InstanceOf\nTrace",
     {"5", "6", "true"}},
    {"interfaces seen by InstanceOf and CastOp",
     "DefineFunction \"I\" {\n}\nDefineFunction \"J\" {\n}\nDefineFunction \"K\" {\n}\n"
     "Push \"J\"\nGetVariable\nPush \"I\"\nGetVariable\nPush 2 \"K\"\nGetVariable\nImplementsOp\n"
     "Push \"k\" 0 \"K\"\nNewObject\nSetVariable\nPush \"k\"\nGetVariable\nPush \"I\"\nGetVariable\n"
     "InstanceOf\nTrace\nPush \"J\"\nGetVariable\nPush \"k\"\nGetVariable\nCastOp\nTypeOf\nTrace\n"
     "Push \"C\"\nGetVariable\nPush \"k\"\nGetVariable\nCastOp\nTrace",
     {"true", "object", "undefined"}},
    {"the constructor runs on the new object",
     "DefineFunction \"P\" \"v\" {\n Push \"this\"\n GetVariable\n Push \"v\"\n Push \"v\"\n GetVariable\n "
     "SetMember\n}\n"
     "Push 4 1 \"P\"\nNewObject\nPush \"v\"\nGetMember\nTrace",
     {"4"}},
};

class ObjectCreationTest : public NativesFixture
{
};

TEST_F(ObjectCreationTest, Snippets)
{
    for (const Snippet& s : kCreation)
        EXPECT_EQ(Run(std::string(kClassC) + s.script), s.expected) << s.what;
}

TEST_F(ObjectCreationTest, LaterClassesAreReportedOnce)
{
    KyvResetLimitReports();
    Run("Push 0 \"Sound\"\nNewObject\nPop\nPush 0 \"Date\"\nNewObject\nPop");
    EXPECT_EQ(KyvLimitHits(KyvLimit_ClassNotBuilt), 2u);
}

KyvValue* NewWidget(KyvValue*, int nParams)
{
    KyvObject* o = KyvObject::Create();
    const JxStringC name("n");
    o->Set(&name, KyvInteger::Create(nParams));
    return o;
}

class Widget final : public KyvExtObject
{
public:
    Widget() : KyvExtObject(8) {}
    const char* GetName() override { return "Widget"; }
    void Initialize() override { SetFunction("__New__", CreateNewKyvFunction(NewWidget)); }
};

TEST_F(ObjectCreationTest, AnExtensionClassMakesItsObjectsThroughNew)
{
    ASSERT_TRUE(KyvRegisterExtension(new Widget()));
    EXPECT_EQ(Run("Push \"w\" 7 8 2 \"Widget\"\nNewObject\nSetVariable\nPush \"w\"\nGetVariable\nPush "
                  "\"n\"\nGetMember\nTrace"),
              (Lines{"2"}));
    const JxStringC w("w");
    KyvValue* made = Root()->GetNativeHashVirtual()->Lookup(&w);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetClassName(), nullptr);
    EXPECT_STREQ(made->GetClassName(), "Widget");
}

} // namespace
