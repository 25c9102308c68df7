// A started runtime with the built-in movie attached, for the natives of
// arrays, strings, objects and the global functions: scripts run as frame
// scripts of a new movie on level 0, natives are called from the test by the
// native convention, and values are shown as text (arrays as [a,b]).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/uiruntime/RuntimeFixture.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvArrayMethods.h"
#include "uiruntime/Movie/KyvCIH.h"

class NativesFixture : public RuntimeFixture
{
protected:
    using Lines = std::vector<std::string>;

    void SetUp() override
    {
        RuntimeFixture::SetUp();
        nMovieVersion = 0;
        KyvUpdate(0, KyvAnimLevel_ALL);
        ScriptHarness::Lines();
    }
    void TearDown() override
    {
        KyvShutdown(1);
        harness.disc.files.clear();
        nMovieVersion = 0;
        RuntimeFixture::TearDown();
    }

    // Loads an empty frame 0, lets setup add values to the root, then runs
    // the script as frame 1 and answers its trace lines.
    template <class F> Lines RunWith(const std::string& script, F&& setup, char version = '7')
    {
        nMovieVersion = 0;
        std::string error;
        const bool ok =
            harness.Load("m" + std::to_string(n++),
                         ScriptHarness::FramesMovie({"End\n", script + "\nEnd\n"}, version), 0, &error);
        EXPECT_TRUE(ok) << error << "\n" << script;
        if (!ok)
            return {};
        setup(Root());
        ScriptHarness::Step({{0, 1}});
        EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0) << script;
        return ScriptHarness::Lines();
    }
    Lines Run(const std::string& script, char version = '7')
    {
        return RunWith(
            script, [](KyvCIH*) {}, version);
    }
    static KyvCIH* Root() { return (ScriptHarness::Clip(0)); }
    static void SetMember(KyvValue* on, const char* name, KyvValue* v)
    {
        const JxStringC nm(name);
        on->GetNativeHashVirtual()->Set(&nm, v);
    }

    // Calls fn with self and the arguments (the first on top of the stack);
    // the answer holds a reference for the test (Drop releases it).
    static KyvValue* Call(KyvValue* self, KyvValue* fn, std::initializer_list<KyvValue*> args)
    {
        KyvActionInterpreter& in = gKyvActionInterpreter;
        const std::vector<KyvValue*> v(args);
        for (auto it = v.rbegin(); it != v.rend(); ++it)
            EXPECT_TRUE(in.stack.Push(*it));
        in.callFunction(self, fn, static_cast<int>(v.size()), nullptr, nullptr, false);
        KyvValue* r = in.stackAt(0);
        r->AddRef();
        in.stack.Pop(1);
        return r;
    }
    // Calls the member method of self by name and answers the result's text.
    static std::string CallText(KyvValue* self, const char* method, std::initializer_list<KyvValue*> args)
    {
        const JxStringC nm(method);
        KyvValue* fn = self->objectMemberLookup(self, &nm);
        if (!fn)
            return "<no method>";
        KyvValue* r = Call(self, fn, args);
        const std::string s = Show(r);
        r->Release();
        return s;
    }
    static std::string Show(const KyvValue* v)
    {
        if (v == gpUndefinedValue)
            return "undefined";
        if (v->GetKind() == KyvVFT_Array)
        {
            const KyvArray* a = reinterpret_cast<const KyvArray*>(v);
            std::string s = "[";
            for (s32 i = 0; i < a->GetLength(); ++i)
                s += (i ? "," : "") + Show(a->GetAt(i));
            return s + "]";
        }
        JxStringC t;
        v->toString(t);
        return t.c_str();
    }
    static KyvValue* Int(int i) { return KyvInteger::Create(i); }
    static KyvArray* Arr(std::initializer_list<KyvValue*> values)
    {
        std::vector<KyvValue*> v(values);
        return KyvArrayFrom(static_cast<int>(v.size()), v.data());
    }
    static KyvArray* Ints(std::initializer_list<int> values)
    {
        KyvArray* a = KyvArray::Create();
        for (int i : values)
            a->Push(Int(i));
        return a;
    }

    ScriptHarness harness;
    int n = 0;
};
