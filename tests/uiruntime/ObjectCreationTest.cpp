/*
 * Checks what NewObject makes by running scripts as movie frames and comparing their trace lines.
 * A table of snippets covers arrays, literals, inheritance and interfaces, and separate tests
 * cover the loader classes and a class supplied by an extension.
 */
#include <cstring>
#include <string>

#include "tests/uiruntime/NativesFixture.h"
#include "tests/uiruntime/ObjectSnippets.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace
{

using namespace ObjectSnippets;

class ObjectCreationTest : public NativesFixture
{
};

TEST_F(ObjectCreationTest, Snippets)
{
    // The prelude defines class C and its instance o for every snippet, whether or not the script
    // uses them.
    for (const Snippet& s : kCreation)
        EXPECT_EQ(Run(std::string(kClassC) + s.script), s.expected) << s.what;
}

TEST_F(ObjectCreationTest, TheDataLoaderClassesAreMade)
{
    KyvResetLimitReports();
    const Lines lines =
        Run("Push 0 \"XML\"\nNewObject\nPush \"nodeName\"\nGetMember\nTrace\n"
            "Push 0 \"MovieClipLoader\"\nNewObject\nPush \"loadClip\"\nGetMember\nTypeOf\nTrace\n"
            "Push 0 \"LoadVars\"\nNewObject\nPush \"loaded\"\nGetMember\nTrace\n");
    EXPECT_EQ(lines, (Lines{"null", "function", "false"}));
}

// Stores the argument count as member n, so that a script can show what the constructor was given.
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
    // 7 and 8 are the arguments, 2 their count and "Widget" the class. The "w" beneath them stays
    // on the stack as the variable's name for SetVariable.
    EXPECT_EQ(Run("Push \"w\" 7 8 2 \"Widget\"\nNewObject\nSetVariable\nPush \"w\"\nGetVariable\nPush "
                  "\"n\"\nGetMember\nTrace"),
              (Lines{"2"}));
    const JxStringC w("w");
    KyvValue* made = Root()->GetNativeHashVirtual()->Lookup(&w);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetClassName(), nullptr);
    // NewWidget sets no class name on its object, so the name must come from the creation through
    // the extension.
    EXPECT_STREQ(made->GetClassName(), "Widget");
}

} // namespace
