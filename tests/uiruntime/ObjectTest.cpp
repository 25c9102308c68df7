#include <vector>

#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/String/StringPool.h"

namespace
{
class ObjectTest : public RuntimeFixture
{
protected:
    static KyvObject* Obj()
    {
        KyvObject* o = KyvObject::Create();
        o->AddRef(); // released by the test
        return o;
    }
    static void SetMember(KyvValue* o, const char* name, KyvValue* v)
    {
        const JxStringC key(name);
        o->GetNativeHashVirtual()->Set(&key, v);
    }
    static KyvValue* Find(KyvValue* on, const char* name, KyvValue* with = nullptr)
    {
        const JxStringC key(name);
        return on->findChild(&key, with);
    }
    static void PushThis(KyvValue* v) { ASSERT_TRUE(gKyvActionInterpreter.thisStack.push(v)); }
    static void PushWith(KyvValue* v) { ASSERT_TRUE(gKyvActionInterpreter.withStack.push(v)); }
};

TEST_F(ObjectTest, FindChildSpecialNames)
{
    KyvObject* o = Obj();
    EXPECT_EQ(Find(o, "Math"), gpGlobalMathObject);
    EXPECT_EQ(Find(o, "Key"), gpGlobalKeyObject);
    EXPECT_EQ(Find(o, "Mouse"), gpGlobalMouseObject);
    EXPECT_EQ(Find(o, "Stage"), gpGlobalStageObject);
    EXPECT_EQ(Find(o, "String"), gpGlobalStringObject);
    EXPECT_EQ(Find(o, "extern"), gpExternValue);
    EXPECT_EQ(Find(o, "_global"), gpGlobalGlobalObject);
    EXPECT_EQ(Find(o, "KyvUtil"), gpUndefinedValue); // quirk: a special name for undefined
    EXPECT_EQ(Find(o, "_target"), nullptr);
    EXPECT_EQ(Find(o, "AlternateInput"), nullptr);
    EXPECT_EQ(Find(o, "_parent"), nullptr); // a plain object has no parent
    // Special names match exactly; "_level25" and "math" are ordinary names.
    SetMember(o, "_level25", KyvInteger::Create(25));
    EXPECT_EQ(Find(o, "_level25")->toInteger(), 25);
    EXPECT_EQ(Find(o, "math"), nullptr);
    o->Release();
}

// A level name reaches the level's root, made empty on first use and kept as
// a collector root: one value, made once. Lookups leave nothing else behind,
// with or without memory, and a lookup that found no memory for the root makes
// it on a later try.
TEST_F(ObjectTest, FindChildLevelRootIsMadeOnceAndLookupsLeaveNothingBehind)
{
    auto live = []
    {
        KyvReleaseDeferredValues();
        KyvGC::CleanUnreachable();
        return gpGCPoolManager->mnItemsAllocated;
    };
    KyvObject* o = Obj();
    o->incGCRoot(); // the collections below keep it
    const u32 before = live();
    KyvValue* level3 = Find(o, "_level3");
    ASSERT_NE(level3, nullptr);
    ASSERT_EQ(level3->GetKind(), KyvVFT_CharacterInstHandle);
    EXPECT_EQ(static_cast<KyvCIH*>(level3)->mnLevel, 3);
    EXPECT_EQ(live(), before + 1); // the root survives a collection
    EXPECT_EQ(Find(o, "_level3"), level3);
    EXPECT_EQ(live(), before + 1);

    // No memory beyond what is out, and every free pool item taken.
    RecordingHost::Get().SetBudget(RecordingHost::Get().LiveBytes());
    std::vector<KyvValue*> held;
    while (KyvObject* extra = KyvObject::Create())
    {
        extra->AddRef();
        held.push_back(extra);
    }
    while (KyvCIH* extra = KyvCIH::Create(nullptr, 0, KyvCIH::kSprite))
        held.push_back(extra);
    const u32 full = gpGCPoolManager->mnItemsAllocated;
    for (const char* name : {"_level3", "_level4", "_root", "this", "super", "Math", "missing", "_level25"})
    {
        SCOPED_TRACE(name);
        (void)Find(o, name);
        const JxStringC key(name);
        (void)o->Lookup(&key);
        KyvReleaseDeferredValues();
        EXPECT_EQ(gpGCPoolManager->mnItemsAllocated, full);
    }
    EXPECT_EQ(Find(o, "_level4"), nullptr); // no memory for its root yet
    for (KyvValue* v : held)
        v->Release();
    RecordingHost::Get().SetBudget(0);
    EXPECT_EQ(live(), before + 1);

    KyvValue* level4 = Find(o, "_level4");
    ASSERT_NE(level4, nullptr);
    EXPECT_EQ(static_cast<KyvCIH*>(level4)->mnLevel, 4);
    EXPECT_EQ(live(), before + 2);
    o->decGCRoot();
    o->Release();
}

TEST_F(ObjectTest, FindChildChainsExtensionsAndGlobal)
{
    KyvObject* base = Obj();
    KyvObject* derived = Obj();
    derived->Set__Proto__(base);
    SetMember(base, "inherited", KyvInteger::Create(1));
    EXPECT_EQ(Find(derived, "INHERITED")->toInteger(), 1);
    SetMember(gpGlobalGlobalObject, "g", KyvInteger::Create(7));
    SetMember(gpGlobalExtensionObject, "ext", KyvInteger::Create(8));
    EXPECT_EQ(Find(derived, "g")->toInteger(), 7);
    EXPECT_EQ(Find(derived, "ext")->toInteger(), 8);
    // With the searched value given as itself, _global is not consulted.
    EXPECT_EQ(Find(derived, "g", derived), nullptr);
    // A string has no member table: extensions and _global answer.
    KyvString* s = Str("text");
    EXPECT_EQ(Find(s, "g")->toInteger(), 7);
    // The undefined value finds nothing.
    EXPECT_EQ(Find(gpUndefinedValue, "g"), nullptr);
    // A __proto__ cycle ends the walk as "not found".
    base->Set__Proto__(derived);
    EXPECT_EQ(Find(derived, "missing"), nullptr);
    EXPECT_FALSE(derived->DoesImplementObject(gpObjectPrototype));
    EXPECT_TRUE(derived->DoesImplementObject(base));
    EXPECT_FALSE(derived->isMCInParentChain());
    base->Set__Proto__(nullptr);
    base->Release();
    derived->Release();
}

TEST_F(ObjectTest, FindChildThis)
{
    KyvObject* T = Obj();
    KyvObject* derived = Obj();
    derived->Set__Proto__(T);
    KyvObject* other = Obj();
    PushThis(T);
    EXPECT_EQ(Find(T, "this"), T);
    EXPECT_EQ(Find(derived, "this"), derived); // a method called on a derived object
    EXPECT_EQ(Find(other, "this"), T);
    PushWith(derived);
    EXPECT_EQ(Find(other, "this"), derived); // the with-object derives from this
    gKyvActionInterpreter.withStack.pop();
    gKyvActionInterpreter.thisStack.pop();
    T->Release();
    derived->Release();
    other->Release();
}

TEST_F(ObjectTest, FindChildSuper)
{
    // T (a plain object) -> P (a prototype with a super constructor) -> Q.
    KyvObject* T = Obj();
    KyvPrototype* P = KyvPrototype::Create();
    KyvPrototype* Q = KyvPrototype::Create();
    T->Set__Proto__(P);
    P->mNativeHash.Set__Proto__(Q);
    KyvObject* R = Obj();
    EXPECT_EQ(Find(R, "super"), gpUndefinedValue); // nothing on thisStack
    PushThis(T);
    // P without a super constructor: P's own link.
    EXPECT_EQ(Find(R, "super"), Q);
    KyvNativeFunction* ctor = KyvNativeFunction::Create(nullptr);
    P->SetSuperConstructor(ctor);
    EXPECT_EQ(Find(R, "super"), P);
    // A class instance constructing itself: one step further.
    PushWith(T);
    EXPECT_EQ(Find(R, "super"), P);
    T->SetHasClass(1);
    EXPECT_EQ(Find(R, "super"), Q);
    gKyvActionInterpreter.withStack.pop();
    // T a prototype itself: P.
    gKyvActionInterpreter.thisStack.pop();
    KyvPrototype* protoT = KyvPrototype::Create();
    protoT->AddRef();
    protoT->mNativeHash.Set__Proto__(P);
    PushThis(protoT);
    EXPECT_EQ(Find(R, "super"), P);
    gKyvActionInterpreter.thisStack.pop();
    protoT->Release();
    T->Release();
    R->Release();
}

TEST_F(ObjectTest, CloneKeepsNumbersOfArraysOnly)
{
    KyvObject* o = Obj();
    KyvArray* a = KyvArray::Create();
    a->Push(KyvInteger::Create(1));
    a->Push(Str("a"));
    a->Push(KyvFloat::Create(2.5f));
    SetMember(o, "list", a);
    SetMember(o, "name", Str("n"));
    SetMember(o, "flag", KyvBoolean::Create(true));
    SetMember(o, "obj", KyvObject::Create()); // not copied
    o->SetHasClass(1);
    KyvObject* deep = o->Clone(true);
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(deep->GetHasClass());
    const JxStringC list("list"), obj("obj"), name("name");
    KyvValue* copy = deep->Lookup(&list);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, a);
    // quirk: a recursive clone of [1, "a", 2.5] is [1, undefined, 2.5].
    KyvArray* c = copy->c_array();
    EXPECT_EQ(c->GetLength(), 3);
    EXPECT_EQ(c->GetAt(0)->toInteger(), 1);
    EXPECT_EQ(c->GetAt(1), gpUndefinedValue);
    EXPECT_EQ(c->GetAt(2)->toFloat(), 2.5f);
    EXPECT_EQ(deep->Lookup(&obj), nullptr);
    EXPECT_STREQ(deep->Lookup(&name)->c_string()->str.c_str(), "n");
    KyvObject* shallow = o->Clone(false);
    EXPECT_EQ(shallow->Lookup(&list)->c_array()->GetAt(1)->c_string()->str, JxStringC("a"));
    o->Release();
}

TEST_F(ObjectTest, ClassRegistration)
{
    KyvObject* cls = Obj();
    KyvString* name = Str("Widget");
    ASSERT_TRUE(gKyvActionInterpreter.stackPush(cls));
    ASSERT_TRUE(gKyvActionInterpreter.stackPush(name)); // argument 0 on top
    {
        KyvNativeCallScope call(2);
        EXPECT_TRUE(_gObjRegistrationFunc(gpObjectPrototype, 2)->toBool());
        EXPECT_FALSE(_gObjRegistrationFunc(gpObjectPrototype, 1)->toBool());
    }
    ASSERT_NE(gpObjRegistrationHash, nullptr);
    EXPECT_EQ(gpObjRegistrationHash->Lookup(&name->str), cls);
    gKyvActionInterpreter.stack.Pop(2);
    ASSERT_TRUE(gKyvActionInterpreter.stackPush(gpUndefinedValue));
    ASSERT_TRUE(gKyvActionInterpreter.stackPush(name));
    {
        KyvNativeCallScope call(2);
        EXPECT_TRUE(_gObjRegistrationFunc(gpObjectPrototype, 2)->toBool());
    }
    EXPECT_EQ(gpObjRegistrationHash->Lookup(&name->str), nullptr);
    gKyvActionInterpreter.stack.Pop(2);
    cls->Release();
    // "registerClass" is a native member of every object.
    const JxStringC reg("registerClass");
    EXPECT_EQ(cls->objectMemberLookup(cls, &reg), nullptr == cls ? nullptr : gpObjRegistrationFunc);
}

TEST_F(ObjectTest, BuiltInConstructors)
{
    const StringCode codes[] = {SC_Object, SC_Array,      SC_Sound,     SC_Color,
                                SC_Date,   SC_TextFormat, SC_MovieClip, SC_MovieClipLoader,
                                SC_XML,    SC_LoadVars,   SC_Error,     SC_String};
    for (StringCode code : codes)
    {
        const JxStringC upper(StringPool::GetString(code).c_str());
        KyvValue* ctor = gpGlobalGlobalObject->Lookup(&upper);
        ASSERT_NE(ctor, nullptr) << upper.c_str();
        EXPECT_EQ(ctor->GetKind(), KyvVFT_NativeFunction);
        EXPECT_EQ(ctor->getGCRoot(), 1u);
        KyvValue* proto = ctor->GetNativeHashVirtual()->mpPrototype;
        ASSERT_NE(proto, nullptr);
        EXPECT_EQ(proto->GetKind(), KyvVFT_Prototype);
        EXPECT_EQ(ctor->GetNativeHashVirtual()->mp__proto__, code == SC_Object ? nullptr : gpObjectPrototype);
    }
    const JxStringC mc("MOVIECLIP");
    EXPECT_EQ(gpGlobalGlobalObject->Lookup(&mc)->GetNativeHashVirtual()->mpPrototype,
              gpGlobalMovieclipPrototype);
    EXPECT_TRUE(gpGlobalMovieclipPrototype->isMCInParentChain());
    EXPECT_EQ(_constructorObject(nullptr, 0), gpUndefinedValue);
}

TEST_F(ObjectTest, GlobalObjectKeepsExtensionsFirst)
{
    const JxStringC name("shown");
    gpGlobalExtensionObject->Set(&name, KyvInteger::Create(1));
    EXPECT_EQ(gpGlobalGlobalObject->objectMemberSet(gpGlobalGlobalObject, &name, KyvInteger::Create(2)), 1);
    EXPECT_EQ(gpGlobalGlobalObject->objectMemberLookup(gpGlobalGlobalObject, &name)->toInteger(), 1);
    EXPECT_EQ(gpGlobalGlobalObject->Lookup(&name), nullptr);
}
} // namespace
