// Bytes become the host's input over the menu demo: per frame a few input
// words (any type, state and controller, pointer positions anywhere) and
// stick and trigger records (any controller byte, any float), fed to the
// runtime for up to 300 frames. The demo brings buttons with focus and
// navigation members, a draggable clip and a script mask; the fuzz adds a
// key listener, a mouse listener and, when the bytes ask, an input mask.
// After every frame the queue is empty; after the runtime stops the host
// must have every block back (references balance). An empty corpus folder is
// seeded with a few scripted sessions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzCorpus.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "tools/writers/KyvDemoMovies.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/KyvObject.h"

namespace
{
constexpr int kMaxFrames = 300;

class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_p(data), m_n(size) {}
    bool More() const { return m_at < m_n; }
    u8 Byte() { return m_at < m_n ? m_p[m_at++] : 0; }
    u16 Half() { return static_cast<u16>((Byte() << 8) | Byte()); }
    u32 Word() { return (u32{Half()} << 16) | Half(); }
    float Float()
    {
        const u32 bits = Word();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_at = 0;
};

// One frame's input: a count byte, then per entry a kind byte and its fields.
void FeedFrame(Bytes& b, KyvAnimationTarget& target)
{
    const u8 n = b.Byte() % 8;
    for (u8 i = 0; i < n; ++i)
    {
        const u8 kind = b.Byte();
        switch (kind % 6)
        {
        case 0: // a raw word
            target.AddInput(b.Word());
            break;
        case 1: // a pointer position anywhere on the stage (and past it)
            KyvSetMousePosition(static_cast<s16>(b.Half()) % 800, static_cast<s16>(b.Half()) % 600);
            break;
        case 2: // the primary button
            KyvAddToInputQueue(KyvInputType_MouseButton0, static_cast<KyvInputState>(b.Byte() % 6),
                               static_cast<KyvInputController>(b.Byte() % 11));
            break;
        case 3: // a direction, enter or a printable key
        {
            static const s32 kTypes[] = {1, 2, 14, 15, 13, 65, 302, 0x7FFF};
            KyvAddToInputQueue(static_cast<KyvInputType>(kTypes[b.Byte() % 8]),
                               static_cast<KyvInputState>(b.Byte() % 6),
                               static_cast<KyvInputController>(b.Byte()));
            break;
        }
        case 4: // a stick or trigger record
        {
            static const s32 kSides[] = {501, 502, 308, 309, 0};
            KyvAnalogStickInfo info;
            info.nSide = kSides[b.Byte() % 5];
            info.nController = b.Byte();
            info.fXAxisValue = b.Float();
            info.fYAxisValue = b.Float();
            KyvAddAnalogInput(info);
            break;
        }
        default: // the wheel
            KyvAddToInputQueue(static_cast<KyvInputType>(b.Byte() % 8),
                               static_cast<KyvInputState>(3 + b.Byte() % 2), KyvInputController_Mouse);
            break;
        }
    }
}

// A listener object on the root whose handler for the event is the demo's
// "_right" function.
KyvObject* Listener(KyvCIH* root, const char* name, const char* event)
{
    KyvObject* o = KyvObject::Create();
    if (!o)
        return nullptr;
    const JxStringC key(name), handler(event), fn("_right");
    root->Set(&key, o);
    if (KyvValue* f = root->Lookup(&fn))
    {
        o->Set(&handler, f);
        o->mNativeHash.UpdateObjectMethods(o, &handler, 0);
    }
    return o;
}

// The menu demo, the same for every input: written once.
struct Written
{
    std::vector<u8> image, consts;
};
const Written& Menu()
{
    static const Written s_Menu = []
    {
        Written w;
        const KyvDemo::Demo* menu = KyvDemo::Find("menu");
        if (!menu || !KyvAsm::WriteMovie(menu->movie, w.image, w.consts))
            std::abort();
        return w;
    }();
    return s_Menu;
}

void Seed(const char* folder)
{
    // Hover, press and release a button; pad moves; a drag of the knob.
    SeedEmptyCorpus(folder, {
                                {0, 1, 1, 0, 100, 0, 100, 1, 2, 0, 1, 1, 2, 1, 1},
                                {0, 2, 3, 1, 0, 2, 3, 2, 0, 2, 1, 3, 4, 0, 0},
                                {1, 1, 1, 1, 224, 1, 124, 2, 2, 0, 1, 1, 1, 2, 32, 1, 100, 1, 2, 1, 1},
                                {2, 1, 0, 0, 0, 0, 1, 4, 0, 9, 63, 0, 0, 0, 63, 0, 0, 0, 0},
                            });
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (const char* folder = FuzzCorpusFolder(*argc, *argv))
        Seed(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const Written& menu = Menu();
    Bytes b(data, size);
    const u8 options = b.Byte();
    if (!StartRuntime())
        std::abort();
    gKyvActionInterpreter.mnStepBudget = 20000;
    RecordingHost::Get().bKeepLogs = false;
    KyvUpdate(0, KyvAnimLevel_ALL);
    {
        ScriptHarness harness;
        if (!harness.LoadImage("menu", menu.image, menu.consts))
            std::abort();
        KyvAnimationTarget& target = *gpKyvAnimationTarget;
        KyvCIH* root = ScriptHarness::Clip(0);
        ScriptHarness::Pump(); // frame 0's script: handlers, navigation members, drag and mask
        if (KyvObject* keys = Listener(root, "keys", "onKeyDown"))
            target.mListenerSet.add(keys);
        if (KyvObject* mouse = Listener(root, "mouse", "onMouseWheel"))
            target.mMouseListenerSet.add(mouse);
        if (options & 1)
        {
            const JxStringC name(options & 2 ? "Item_1_0" : "knob");
            KyvValue* v = root->Lookup(&name);
            if (v && v->GetKind() == KyvVFT_CharacterInstHandle)
                target.SetInputMask(static_cast<KyvCIH*>(v));
        }
        for (int frame = 0; frame < kMaxFrames && b.More(); ++frame)
        {
            FeedFrame(b, target);
            ScriptHarness::Pump();
            if (target.QueuedInputs() != 0)
                std::abort(); // every word was routed
        }
        KyvShutdown(1);
    }
    StopRuntime();
    if (RecordingHost::Get().LiveBlocks() != 0)
        std::abort(); // every block back
    return 0;
}
