// Bytes build script values (numbers, texts of any bytes, arrays, undefined,
// objects and arrays that hold each other or themselves, and the built-in
// objects: dates from any fields, errors, string objects, text formats,
// colours and sounds without a clip) and call the array methods, the string
// methods, the global functions and the built-in objects' methods (found by
// name on any value, with the global Key, Math, Mouse and Stage among the
// values and any input word routed) with them by the native convention: this and the arguments from the
// values, the arguments on the interpreter's stack. After each call the stack must be back at its base; after
// each input the timers it made fire once and are cleared, and a collection runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/uiruntime/RecordingHost.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvArrayMethods.h"
#include "uiruntime/KyvGlobalFunctions.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvTextFormat.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvStringMethods.h"
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

namespace
{
std::vector<KyvNativeFunction*> g_Natives;

void Setup()
{
    if (!StartRuntime())
        std::abort();
    KyvUpdate(0, KyvAnimLevel_ALL);
    auto add = [](KyvNativeFunctionPtr body)
    {
        KyvNativeFunction* f = KyvNativeFunction::Create(body);
        if (!f)
            std::abort();
        f->setGCRoot(1);
        f->AddRef();
        g_Natives.push_back(f);
    };
    for (int i = 0; i < KyvArrayMethodCount(); ++i)
        add(KyvArrayMethodBody(i));
    for (int i = 0; i < KyvString::kNumMethods; ++i)
        add(KyvStringMethodBody(i));
    for (int i = 0; i < KyvGlobalFunctionCount(); ++i)
        add(KyvGlobalFunctionBody(i));
}

struct Reader
{
    const uint8_t* p;
    size_t n;
    uint8_t Byte() { return n ? (--n, *p++) : 0; }
    int32_t Word()
    {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | Byte();
        return static_cast<int32_t>(w);
    }
};

KyvValue* BuiltIn(Reader& r)
{
    switch (r.Byte() % 10)
    {
    case 0:
        return KyvDate::Create(r.Word(), r.Word(), r.Word(), r.Word(), r.Word(), r.Word(), r.Word());
    case 1:
    {
        KyvValue* text = KyvString::Create("oops");
        return KyvError::Create(&text, r.Byte() % 2);
    }
    case 2:
        return KyvStringObject::Create(JxStringC("text"));
    case 3:
    {
        KyvValue* args[13] = {};
        for (KyvValue*& a : args)
            if (r.Byte() & 1)
                a = KyvInteger::Create(static_cast<int8_t>(r.Byte()));
        return KyvTextFormat::Create(args);
    }
    case 4:
        return KyvScriptColour::Create(nullptr);
    case 5:
        return KyvSound::Create(nullptr);
    case 6:
        return gpGlobalKeyObject;
    case 7:
        return gpGlobalMathObject;
    case 8:
        return gpGlobalMouseObject;
    default:
        return gpGlobalStageObject;
    }
}

// Methods the built-in classes answer by name.
constexpr const char* kMethodNames[] = {
    "getDay",
    "getDate",
    "getTimezoneOffset",
    "setMonth",
    "setUTCHours",
    "setFullYear",
    "setUTCFullYear",
    "toString",
    "getYear",
    "isDown",
    "getCode",
    "getAscii",
    "getController",
    "addListener",
    "removeListener",
    "getAnalogStickInfo",
    "getAnalogTriggerInfo",
    "sin",
    "round",
    "abs",
    "max",
    "random",
    "atan2",
    "setRGB",
    "getRGB",
    "getTransform",
    "setTransform",
    "attachSound",
    "start",
    "stop",
    "charAt",
    "length",
};

KyvValue* Make(Reader& r, std::vector<KyvValue*>& made)
{
    const uint8_t kind = r.Byte();
    switch (kind % 8)
    {
    case 0:
        return KyvInteger::Create(static_cast<int8_t>(r.Byte()));
    case 1:
        return KyvInteger::Create(r.Word());
    case 2:
    {
        const int32_t w = r.Word();
        float f;
        static_assert(sizeof f == sizeof w);
        std::memcpy(&f, &w, sizeof f);
        return KyvFloat::Create(f);
    }
    case 3:
    {
        size_t len = r.Byte() % 24;
        if (len > r.n)
            len = r.n;
        KyvString* s =
            KyvString::Create(JxStringC(reinterpret_cast<const char*>(r.p), static_cast<u32>(len)));
        r.p += len;
        r.n -= len;
        return s;
    }
    case 4:
    {
        KyvArray* a = KyvArray::Create();
        const int count = r.Byte() % 5;
        for (int i = 0; a && i < count && !made.empty(); ++i)
            a->Push(made[r.Byte() % made.size()]);
        if (a && (kind & 0x80))
            a->Push(a); // an array holding itself
        return a;
    }
    case 5:
    {
        KyvObject* o = KyvObject::Create();
        const int count = r.Byte() % 4;
        for (int i = 0; o && i < count && !made.empty(); ++i)
        {
            const char names[][3] = {"a", "k", "0", "1"};
            const JxStringC name(names[r.Byte() % 4]);
            o->Set(&name, made[r.Byte() % made.size()]);
        }
        if (o && (kind & 0x80))
            o->Set__Proto__(o->getIsDefined() && !made.empty() ? made[0] : nullptr);
        return o;
    }
    case 6:
        return KyvBoolean::Create(kind & 0x80);
    case 7:
        if (kind & 0x80)
            return BuiltIn(r);
        return gpUndefinedValue;
    default:
        return gpUndefinedValue;
    }
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_Natives.empty())
        Setup();
    KyvActionInterpreter& in = gKyvActionInterpreter;
    Reader r{data, size};
    std::vector<KyvValue*> made;
    const int nValues = 1 + r.Byte() % 10;
    for (int i = 0; i < nValues; ++i)
    {
        KyvValue* v = Make(r, made);
        if (!v)
            break;
        v->AddRef();
        made.push_back(v);
    }
    // Later values link back to earlier ones: cycles through members.
    if (made.size() > 1 && made[0]->GetKind() == KyvVFT_Object)
    {
        const JxStringC back("back");
        made[0]->GetNativeHashVirtual()->Set(&back, made.back());
    }
    if (gpKyvAnimationTarget)
    {
        gpKyvAnimationTarget->mnCurrentInput = static_cast<u32>(r.Word());
        gpKyvAnimationTarget->mbHasCurrentInput = (r.Byte() & 1) != 0;
    }
    for (int call = 0; call < 8 && r.n > 0 && !made.empty(); ++call)
    {
        const uint8_t pick = r.Byte();
        KyvValue* self = made[r.Byte() % made.size()];
        KyvValue* fn = g_Natives[pick % g_Natives.size()];
        if (pick & 0x80)
        {
            // A method the value answers by name (nothing to call when it has none).
            const JxStringC name(kMethodNames[r.Byte() % std::size(kMethodNames)]);
            fn = self->objectMemberLookup(self, &name);
            if (!fn || fn->GetKind() != KyvVFT_NativeFunction)
                continue;
        }
        const int nArgs = r.Byte() % 10;
        KyvActionInterpreter::Entry e;
        in.BeginEntry(e, nullptr);
        bool ok = true;
        for (int i = 0; ok && i < nArgs; ++i)
            ok = in.stackPush(made[r.Byte() % made.size()]);
        if (ok)
            in.callFunction(self, fn, nArgs, nullptr, nullptr, false);
        if (!in.Stopped() && in.stack.Depth() > e.nStackBase)
        {
            KyvValue* result = in.stackAt(0);
            if (result->GetKind() != KyvVFT_None && result->getIsDefined() && made.size() < 16)
            {
                result->AddRef();
                made.push_back(result);
            }
        }
        in.EndEntry(e);
        Check(in.stack.Depth() == 0 && in.thisStack.depth() == 0);
    }
    if (gpKyvAnimationTarget)
    {
        gpKyvAnimationTarget->TickIntervalTimers(100); // the timers the input made fire once
        Check(in.stack.Depth() == 0 && in.thisStack.depth() == 0);
    }
    for (s32 i = 0; gpKyvAnimationTarget && i < gpKyvAnimationTarget->MaxIntervalTimers(); ++i)
        if (gpKyvAnimationTarget->Timer(i)->bValid)
            gpKyvAnimationTarget->ClearInterval(gpKyvAnimationTarget->Timer(i)->nIntervalId);
    if (gpKyvAnimationTarget)
    {
        gpKyvAnimationTarget->mbHasCurrentInput = false;
        for (KyvValueSet* set :
             {&gpKyvAnimationTarget->mListenerSet, &gpKyvAnimationTarget->mMouseListenerSet})
            for (u16 i = 0; i < set->Capacity(); ++i)
                if (KyvValue* v = set->At(i))
                    set->remove(v);
    }
    for (KyvValue* v : made)
        v->Release();
    KyvReleaseDeferredValues();
    KyvGC::CleanUnreachable();
    return 0;
}
