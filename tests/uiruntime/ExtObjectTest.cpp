/*
 * Registers small native extension objects with the runtime and checks where their names land,
 * what a script may overwrite, how a native call reads its arguments and when an unheld extension
 * is collected. The registered extensions offer one native function, "first", which leaves
 * argument 0 in a file-level pointer for the parameter test to inspect after the call.
 */
#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace
{
// Takes no reference, so it is read while the arguments are still on the interpreter stack.
KyvValue* s_pSeen = nullptr;

KyvValue* FirstArgument(KyvValue*, int)
{
    s_pSeen = KyvExtObject::GetParam(0);
    return KyvExtObject::GetParam(5); // past the arguments: undefined
}

class TestExtension final : public KyvExtObject
{
public:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    explicit TestExtension(const char* name) : KyvExtObject(8), m_szName(name) {}
    const char* GetName() override { return m_szName; }
    void Initialize() override { SetFunction("first", CreateNewKyvFunction(FirstArgument)); }

private:
    const char* m_szName;
};

class ExtObjectTest : public RuntimeFixture
{
protected:
    static KyvValue* Member(KyvValue* on, const char* name)
    {
        // Reads the object's own hash directly. A null object gives null, so a failed lookup can
        // be passed on to the next one.
        const JxStringC key(name);
        return on ? on->GetNativeHashVirtual()->Lookup(&key) : nullptr;
    }
};

TEST_F(ExtObjectTest, PlainNameGoesOnTheGlobalExtensionObject)
{
    auto* system = new TestExtension("system");
    ASSERT_TRUE(KyvRegisterExtension(system));
    EXPECT_EQ(Member(gpGlobalExtensionObject, "system"), system);
    const JxStringC name("system");
    // Even a freshly created plain object finds the extension by name.
    EXPECT_EQ(KyvObject::Create()->findChild(&name), system);
    EXPECT_EQ(KyvGetSizeOfKyvValue(system), sizeof(TestExtension));
}

TEST_F(ExtObjectTest, DottedNamesMakePlainObjects)
{
    auto* ext = new TestExtension("first.second.third");
    ASSERT_TRUE(KyvRegisterExtension(ext));
    KyvValue* first = Member(gpGlobalGlobalObject, "first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetKind(), KyvVFT_Object);
    KyvValue* second = Member(first, "second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Member(second, "third"), ext);
}

TEST_F(ExtObjectTest, CrossingANumberRegistersTheWholeName)
{
    const JxStringC first("first");
    // The integer blocks the path "first" -> "second", so the whole dotted name becomes one key on
    // the extension object and the 3 stays as it was.
    gpGlobalGlobalObject->Set(&first, KyvInteger::Create(3));
    auto* ext = new TestExtension("first.second");
    ASSERT_TRUE(KyvRegisterExtension(ext));
    EXPECT_EQ(Member(gpGlobalExtensionObject, "first.second"), ext);
    EXPECT_EQ(Member(gpGlobalGlobalObject, "first")->toInteger(), 3);
}

TEST_F(ExtObjectTest, ScriptsCannotReplaceNativeMembers)
{
    auto* ext = new TestExtension("guarded");
    ASSERT_TRUE(KyvRegisterExtension(ext));
    KyvValue* fn = Member(ext, "first");
    ASSERT_NE(fn, nullptr);
    const JxStringC name("first"), added("added");
    // The set returns 1 although the native member is kept, so the result does not tell whether
    // the value was stored.
    EXPECT_EQ(ext->objectMemberSet(ext, &name, KyvInteger::Create(1)), 1);
    EXPECT_EQ(Member(ext, "first"), fn);
    ext->objectMemberSet(ext, &added, KyvInteger::Create(2));
    EXPECT_EQ(Member(ext, "added")->toInteger(), 2);
}

TEST_F(ExtObjectTest, GetParamReadsOnlyTheArguments)
{
    auto* ext = new TestExtension("params");
    ASSERT_TRUE(KyvRegisterExtension(ext));
    // f(1, 2): arguments pushed last first, argument 0 on top.
    ASSERT_TRUE(gKyvActionInterpreter.stackPush(KyvInteger::Create(2)));
    ASSERT_TRUE(gKyvActionInterpreter.stackPush(KyvInteger::Create(1)));
    KyvValue* result;
    {
        // The scope tells GetParam that two arguments exist. Once it closes, index 0 reads
        // undefined although both values are still on the stack.
        KyvNativeCallScope call(2);
        result = Member(ext, "first")->c_nativefunction()->pFunc(ext, 2);
    }
    EXPECT_EQ(s_pSeen->toInteger(), 1);
    EXPECT_EQ(result, gpUndefinedValue);
    EXPECT_EQ(KyvExtObject::GetParam(0), gpUndefinedValue); // outside any native call
    gKyvActionInterpreter.stack.Pop(2);
}

TEST_F(ExtObjectTest, UnreferencedExtensionIsCollected)
{
    KyvUpdate(0, KyvAnimLevel_ALL); // the built-in movie attaches: its clip handle lives on
    // Counted after the first update, so that what that update allocates does not blur the
    // comparison.
    const u32 live = gpGCPoolManager->mnItemsAllocated;
    auto* ext = new TestExtension("loose");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(gpGCPoolManager->mnItemsAllocated, live + 1);
    KyvPartialGarbageCollection();
    KyvUpdate(0, KyvAnimLevel_ALL);
    EXPECT_EQ(gpGCPoolManager->mnItemsAllocated, live);
}
} // namespace
