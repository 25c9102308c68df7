// Bytes make a sprite of up to 12 frames of place, move and remove controls
// (depths 1 to 6, two shapes and a sprite, three names) and a script of steps
// on it: seeks to any frame, frame steps playing or stopped, play and stop,
// and script writes of a child's x. After every step the sprite's list must
// equal its frame played from the start (depths, characters, names, creation
// frames; script-driven positions are the merge's to keep, so x is left out).
// After the runtime stops the host must have every block back. An empty
// corpus folder is seeded with a few movies.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzCorpus.h"
#include "tests/uiruntime/ClipSnapshot.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{
constexpr u32 kMaxSteps = 64;

class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_p(data), m_n(size) {}
    bool More() const { return m_at < m_n; }
    u8 Byte() { return m_at < m_n ? m_p[m_at++] : 0; }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_at = 0;
};

KyvAsm::Control Control(Bytes& b)
{
    const u8 kind = b.Byte();
    const u32 depth = 1 + b.Byte() % 6;
    switch (kind % 3)
    {
    case 0:
    {
        static const s32 kCharacters[] = {2, 3, 4};
        static const char* const kNames[] = {"", "p", "q"};
        KyvAsm::Control c = KyvAsm::Control::Place(depth, kCharacters[b.Byte() % 3]);
        if (const char* name = kNames[b.Byte() % 3]; *name)
        {
            c.text = name;
            c.flags |= 32;
        }
        c.hasMatrix = true;
        c.matrix[4] = static_cast<float>(b.Byte());
        return c;
    }
    case 1:
    {
        KyvAsm::Control c = KyvAsm::Control::Place(depth, -1);
        c.flags = 1; // a move
        c.hasMatrix = true;
        c.matrix[4] = static_cast<float>(b.Byte());
        return c;
    }
    default:
        return KyvAsm::Control::Remove(depth);
    }
}

// Main: places the sprite (1) as "s" and a second copy as the reference.
KyvAsm::Movie MovieOf(Bytes& b)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(5);
    m.characters[0].frames = {{KyvAsm::Control::Place(1, 1), KyvAsm::Control::Place(2, 1)}};
    m.characters[0].frames[0][0].text = "s";
    m.characters[0].frames[0][0].flags |= 32;
    m.characters[0].frames[0][1].text = "reference";
    m.characters[0].frames[0][1].flags |= 32;
    m.characters[1].kind = KyvLayout::kSprite;
    // As authoring tools write them: a placement at a depth that holds a
    // clip comes after a removal there, and moves move clips that are there. (A replay folds a second
    // placement into the first's entry, where playing keeps the first clip: the merge then makes a new clip,
    // a difference its rules give.)
    bool held[7] = {};
    const u32 frames = 1 + b.Byte() % 12;
    for (u32 f = 0; f < frames; ++f)
    {
        KyvAsm::Frame frame;
        for (u32 n = b.Byte() % 4; n > 0; --n)
        {
            const KyvAsm::Control c = Control(b);
            const bool places = c.kind != KyvLayout::kRemoveObject2 && c.character >= 0;
            if (c.kind != KyvLayout::kRemoveObject2 && !places && !held[c.word])
                continue; // a move of nothing (replayed, it would keep a later frame's clip there)
            if (places && held[c.word])
                frame.push_back(KyvAsm::Control::Remove(c.word));
            if (c.kind == KyvLayout::kRemoveObject2)
                held[c.word] = false;
            else if (places)
                held[c.word] = true;
            frame.push_back(c);
        }
        m.characters[1].frames.push_back(frame);
    }
    m.characters[2].kind = KyvLayout::kSprite;
    m.characters[2].frames = {{}};
    m.characters[3].kind = KyvLayout::kShape;
    m.characters[4].kind = KyvLayout::kShape;
    return m;
}

KyvCIH* Child(KyvCIH* parent, const char* name)
{
    const JxStringC key(name);
    KyvValue* v = parent->Lookup(&key);
    return v && v->GetKind() == KyvVFT_CharacterInstHandle ? static_cast<KyvCIH*>(v) : nullptr;
}

void Check(KyvCIH* s, KyvCIH* reference)
{
    const s32 frame = static_cast<s32>(s->SpriteInst()->mnFrame);
    const std::vector<std::string> live = ClipSnapshot::Of(s, false);
    const std::vector<std::string> replayed = ClipSnapshot::Replayed(reference, frame, false);
    if (live == replayed)
        return;
    std::fprintf(stderr, "frame %d: the live list then the replayed one\n", static_cast<int>(frame));
    for (const std::vector<std::string>* list : {&live, &replayed})
    {
        for (const std::string& line : *list)
            std::fprintf(stderr, "  %s\n", line.c_str());
        std::fprintf(stderr, "  --\n");
    }
    std::abort();
}

void Seed(const char* folder)
{
    // Six frames that place, move, replace and remove, then backward and
    // forward seeks, wraps and script moves.
    SeedEmptyCorpus(
        folder,
        {
            {6, 2, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 2, 0, 0, 1, 0, 10, 2, 2, 1, 0, 3, 1, 1, 0, 2, 1, 1, 0,
             0, 5, 0, 0, 2, 1, 0, 2, 0, 1, 5, 0, 2, 0, 5, 0, 2, 1,  1, 0, 1, 1, 1, 3, 0, 9, 0, 0, 0, 4},
            {3, 1, 0, 0, 1, 0, 1, 2, 0, 1, 1, 1, 2, 0, 0, 1, 1, 1, 1, 1, 0, 2, 0, 0, 1, 1},
            {1, 1, 0, 2, 0, 0, 1, 1, 1, 1, 2, 1, 3, 0, 100},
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
    if (size > 2048)
        return 0;
    Bytes b(data, size);
    const KyvAsm::Movie movie = MovieOf(b);
    std::vector<u8> image, consts;
    if (!KyvAsm::WriteMovie(movie, image, consts))
        return 0;
    if (!StartRuntime())
        std::abort();
    RecordingHost::Get().bKeepLogs = false;
    KyvUpdate(0, KyvAnimLevel_ALL);
    {
        ScriptHarness harness;
        if (!harness.LoadImage("seek", image, consts))
            std::abort();
        KyvCIH* root = ScriptHarness::Clip(0);
        KyvCIH* s = Child(root, "s");
        KyvCIH* reference = Child(root, "reference");
        if (!s || !reference)
            std::abort();
        s->AddRef();
        reference->AddRef();
        reference->SetIsPlaying(false);
        const s32 frames = static_cast<s32>(movie.characters[1].frames.size());
        for (u32 step = 0; step < kMaxSteps && b.More() && s->getIsDefined(); ++step)
        {
            const u8 op = b.Byte();
            switch (op % 5)
            {
            case 0: // a seek (stopping, as gotoAndStop)
                s->jumpToFrame(b.Byte() % (frames + 1));
                s->SetIsPlaying(false);
                break;
            case 1: // one frame step
                ScriptHarness::Pump();
                break;
            case 2:
                s->SetIsPlaying(b.Byte() & 1);
                break;
            case 3: // a script writes a child's x
            {
                u8 k = b.Byte() % 6;
                KyvCIH* c = s->FirstChild();
                for (; c && k > 0; --k)
                    c = c->mpNext;
                const float x = static_cast<float>(b.Byte());
                if (c)
                    c->SetProceduralProperty(KyvCIH::kPropX, x, true);
                break;
            }
            default: // a seek that plays on
                s->jumpToFrame(b.Byte() % frames);
                s->SetIsPlaying(true);
                break;
            }
            if (std::getenv("SEEK_FUZZ_TRACE"))
                std::fprintf(stderr, "step %u: op %u -> frame %ld\n", step, op % 5, s->SpriteInst()->mnFrame);
            Check(s, reference);
        }
        s->Release();
        reference->Release();
        KyvShutdown(1);
    }
    StopRuntime();
    if (RecordingHost::Get().LiveBlocks() != 0)
        std::abort(); // references balance
    return 0;
}
