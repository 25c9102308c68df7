// Bytes drive a dynamic text field and the built-in objects around it: a
// movie places a text field (box, alignment, colour, height and flags from the
// bytes, bound to a variable or not), then each step writes or reads a text
// member with a value of any kind and bytes, calls the three text-format
// methods with TextFormat objects made from any arguments, writes the bound
// variable, lays the field out and draws it through the UI host's text (the
// built-in font, in scene frames with the graphics processor recording only;
// string handles fail at times), makes a Date from any fields and calls its
// setters and toString, tints the field with Color and asks Key about any
// input word. Every input starts and stops the runtime; every block and every
// string handle must be back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchUiFrame.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvUiText.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvTextFormat.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{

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
    float Number()
    {
        const uint8_t how = Byte();
        if (how < 200)
            return static_cast<float>(static_cast<int8_t>(Byte())) * (how < 100 ? 1.0f : 8.0f);
        const int32_t w = Word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
    std::string Text()
    {
        size_t len = Byte() % 40;
        if (len > n)
            len = n;
        std::string s(reinterpret_cast<const char*>(p), len);
        p += len;
        n -= len;
        return s;
    }
};

KyvValue* Value(Reader& r)
{
    switch (r.Byte() % 6)
    {
    case 0:
        return KyvInteger::Create(r.Word());
    case 1:
        return KyvFloat::Create(r.Number());
    case 2:
    {
        const std::string s = r.Text();
        return KyvString::Create(JxStringC(s.data(), static_cast<u32>(s.size())));
    }
    case 3:
        return KyvBoolean::Create(r.Byte() & 1);
    case 4:
    {
        static const char* const kWords[] = {"left", "TRUE", "center", "right", "none", "false", "true"};
        return KyvString::Create(kWords[r.Byte() % std::size(kWords)]);
    }
    default:
        return gpUndefinedValue;
    }
}

constexpr const char* kMembers[] = {
    "autoSize",  "background", "backgroundColor",   "border",    "borderColor", "hscroll",
    "length",    "maxChars",   "maxscroll",         "multiline", "scroll",      "text",
    "textColor", "textHeight", "textWidth",         "type",      "variable",    "wordWrap",
    "_height",   "_width",     "mouseWheelEnabled", "_x",        "_y",          "_alpha"};

constexpr const char* kMethods[] = {"setTextFormat", "getTextFormat", "getNewTextFormat"};

constexpr const char* kDateMethods[] = {
    "setDate", "setMonth",  "setHours", "setUTCHours", "setFullYear", "setUTCDate", "setYear",
    "getDay",  "getUTCDay", "toString", "getYear",     "setMinutes",  "setSeconds", "getTimezoneOffset"};

constexpr const char* kOtherMethods[] = {"setRGB", "getRGB",  "getTransform", "setTransform",
                                         "isDown", "getCode", "getAscii",     "getAnalogStickInfo"};

// Calls fn on self with nArgs arguments from the bytes.
void CallWith(Reader& r, KyvValue* self, KyvValue* fn, int nArgs)
{
    if (!fn || fn->GetKind() != KyvVFT_NativeFunction)
        return;
    KyvActionInterpreter& in = gKyvActionInterpreter;
    KyvActionInterpreter::Entry e;
    in.BeginEntry(e, nullptr);
    std::vector<KyvValue*> args;
    for (int i = 0; i < nArgs; ++i)
    {
        KyvValue* v = nullptr;
        if (r.Byte() % 4 == 0)
        {
            KyvValue* format[13] = {};
            for (KyvValue*& a : format)
                if (r.Byte() & 1)
                    a = Value(r);
            v = KyvTextFormat::Create(format);
        }
        else
        {
            v = Value(r);
        }
        if (!v)
            break;
        v->AddRef();
        args.push_back(v);
    }
    bool ok = true;
    for (auto it = args.rbegin(); ok && it != args.rend(); ++it)
        ok = in.stackPush(*it);
    if (ok)
        in.callFunction(self, fn, static_cast<int>(args.size()), nullptr, nullptr, false);
    in.EndEntry(e);
    for (KyvValue* v : args)
        v->Release();
    if (in.stack.Depth() != 0)
        std::abort();
}

KyvValue* Lookup(KyvValue* self, const char* name)
{
    const JxStringC n(name);
    return self->objectMemberLookup(self, &n);
}

Mirel::Kyv::KyvAuxRender* s_pRender = nullptr;
bool s_bRefuse = false;

// The text host's callbacks, but a handle of 0 (no memory) when refusing.
void UseTheTextHost()
{
    Mirel::Kyv::KyvAuxRender::FillCallbacks(gKyvFuncs);
    Mirel::Kyv::KyvUiText::FillCallbacks(gKyvFuncs);
    gKyvFuncs.pfnAllocateString = [](const void* params) -> KyvHandle
    {
        if (s_bRefuse || params == nullptr)
            return 0;
        return Mirel::Kyv::KyvUiText::Allocate(
            *static_cast<KyvAllocateStringParameters*>(const_cast<void*>(params)));
    };
}

// One scene frame of the runtime's drawing through the render service.
void DrawFrame()
{
    OpenUiFrame();
    s_pRender->SetScreenViewport();
    s_pRender->ResetRenderLayer();
    KyvRender(0, KyvAnimLevel_ALL);
    Scene::End(false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The scene, the textures and the materials the text host draws with.
    if (!OpenTextHostScene(4u << 20, "KyvTextFuzz"))
        std::abort();
    s_pRender = new Mirel::Kyv::KyvAuxRender();
    s_pRender->SetStageDimensions(640, 480);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    if (!StartRuntime())
        std::abort();
    nMovieVersion = 0;
    RecordingHost::Get().bKeepDraws = false;
    UseTheTextHost();
    KyvUpdate(0, KyvAnimLevel_ALL);
    ScriptHarness harness;
    KyvAsm::Movie m = KyvAsm::NewMovie(3);
    KyvAsm::Character& c = m.characters[1];
    c.kind = KyvLayout::kText;
    c.text = r.Text();
    if (r.Byte() & 1)
        c.variable = r.Byte() & 1 ? "v" : "$v";
    c.fontId = r.Byte() % 4;
    for (float& b : c.bounds)
        b = r.Number();
    c.alignment = r.Byte() % 6;
    c.textColour = static_cast<u32>(r.Word());
    c.fontHeight = r.Number();
    c.multiline = r.Byte() & 1;
    c.wordWrap = r.Byte() & 1;
    m.characters[2].kind = KyvLayout::kFont;
    m.characters[2].name = "Sans";
    KyvAsm::Control place = KyvAsm::Control::Place(1, 1);
    place.text = "tf";
    place.flags |= 32;
    m.characters[0].frames = {{place}};
    if (harness.Load("text", m))
    {
        KyvCIH* root = ScriptHarness::Clip(0);
        const JxStringC tfName("tf");
        KyvValue* found = root ? root->Lookup(&tfName) : nullptr;
        KyvCIH* tf =
            found && found->GetKind() == KyvVFT_CharacterInstHandle ? static_cast<KyvCIH*>(found) : nullptr;
        for (int step = 0; tf && step < 24 && r.n > 0; ++step)
        {
            s_bRefuse = r.Byte() % 8 == 0;
            switch (r.Byte() % 8)
            {
            case 0:
            {
                KyvValue* v = Value(r);
                if (!v)
                    break;
                v->AddRef();
                const JxStringC name(kMembers[r.Byte() % std::size(kMembers)]);
                tf->objectMemberSet(tf, &name, v);
                v->Release();
                break;
            }
            case 1:
                (void)Lookup(tf, kMembers[r.Byte() % std::size(kMembers)]);
                break;
            case 2:
                CallWith(r, tf, Lookup(tf, kMethods[r.Byte() % std::size(kMethods)]), r.Byte() % 5);
                break;
            case 3:
            {
                KyvValue* v = Value(r);
                if (v)
                {
                    const JxStringC name("v");
                    root->Set(&name, v);
                }
                break;
            }
            case 4:
                DrawFrame();
                break;
            case 5:
            {
                KyvDate* d =
                    KyvDate::Create(r.Word(), r.Word(), r.Word(), r.Word(), r.Word(), r.Word(), r.Word());
                if (!d)
                    break;
                d->AddRef();
                for (int i = 0; i < 3; ++i)
                    CallWith(r, d, Lookup(d, kDateMethods[r.Byte() % std::size(kDateMethods)]), r.Byte() % 4);
                JxStringC text;
                d->toString(text);
                d->Release();
                break;
            }
            default:
            {
                KyvValue* self = tf;
                KyvScriptColour* colour = nullptr;
                if (r.Byte() & 1)
                {
                    colour = KyvScriptColour::Create(tf);
                    if (!colour)
                        break;
                    colour->AddRef();
                    self = colour;
                }
                else
                {
                    self = gpGlobalKeyObject;
                    gpKyvAnimationTarget->mnCurrentInput = static_cast<u32>(r.Word());
                    gpKyvAnimationTarget->mbHasCurrentInput = r.Byte() & 1;
                }
                CallWith(r, self, Lookup(self, kOtherMethods[r.Byte() % std::size(kOtherMethods)]),
                         r.Byte() % 3);
                if (colour)
                    colour->Release();
                break;
            }
            }
            KyvReleaseDeferredValues();
        }
        DrawFrame();
    }
    s_bRefuse = false;
    if (gpKyvAnimationTarget)
        gpKyvAnimationTarget->mbHasCurrentInput = false;
    KyvShutdown(1);
    harness.disc.files.clear();
    StopRuntime();
    if (RecordingHost::Get().LiveBlocks() != 0 || Mirel::Kyv::KyvUiText::LiveHandles() != 0)
        std::abort();
    return 0;
}
