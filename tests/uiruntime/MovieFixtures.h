// Movie fixtures for the movie tests and the fuzz target: a movie with every
// character, control, filter and stream record kind, and a pair of files held
// in console memory (4-byte aligned, as the runtime requires).
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/uiruntime/RecordingHost.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "uiruntime/Movie/KyvActionStream.h"
#include "uiruntime/Movie/KyvLoader.h"

namespace MovieFixtures
{

// A stream using every operand record and inline form, nested bodies,
// branches both ways and a with-body.
inline const char* kEveryRecordStream = R"(
Push "hello" 12 -3 1.5 0.0 true false undefined reg:3 lookup:4
DefineDictionary "a" "b"
PushString "s"
SetTarget "t"
GotoLabel "a"
PushStringGetVar "v"
PushStringGetMember "m"
PushStringSetVar "sv"
PushStringSetMember "sm"
GetUrl "u" "w"
GotoFrame 1
StoreRegister 1
GotoFrame2 1
PushByte -1
PushWord 300
PushDWord 7
PushFloat 2.5
PushRegister 3
PushStringDictByte 1
PushStringDictWord 258
TraceStart 0
StringDictByteGetVar 0
With wend
Pop
wend:
DefineFunction "f" "x" "y" {
  Push "in f"
  Return
}
DefineFunction2 "g" 4 0 1:"p" 0:"q" {
  Try 1 0 "e" {
    Push 1
    BranchAlways tend
    tend:
  } {
    Pop
  } {
  }
  Return
}
loop:
Push true
BranchIfFalse out
BranchIfTrue loop
out:
End
)";

// MovieTest reaches into this movie by position, so keep the order when adding to it: in frame 0,
// control 1 is the action stream, control 4 the place with filters and control 9 the init action.
// Character 0 is the main one and ids 1 to 10 fill the remaining slots.
inline KyvAsm::Movie EveryKindMovie()
{
    using namespace KyvAsm;
    Movie m = NewMovie(11);
    auto& c = m.characters;
    c[1].kind = 1; // shape with a texture id
    c[1].textureId = 3;
    c[2].kind = 2;
    c[2].fontId = 3;
    c[2].text = "initial";
    c[2].variable = "var";
    c[3].kind = 3;
    c[3].name = "font";
    c[3].ids = {1, 8};
    c[4].kind = 4;
    // Three x, y pairs make vertices 0 to 2, so 2 is the highest index the hit-test triangle may
    // use.
    c[4].vertices = {0, 0, 10, 0, 0, 10};
    c[4].indices = {0, 1, 2};
    c[4].ids = {1, 5};
    c[4].conditions = {"Push \"press\"\nTrace\nEnd\n"};
    c[4].hasSound = true;
    c[4].sounds[0] = 6;
    c[4].sounds[2] = 6;
    c[5].kind = 5;
    c[5].frames.push_back({Control::DoAction("Push \"sprite\"\nTrace\nEnd\n")});
    c[6].kind = 6;
    c[7].kind = 7;
    c[8].kind = 8;
    c[8].start = 1;
    c[8].end = 1;
    // Kind 9 is passed over on purpose: it is the animation record, which the validator accepts
    // only as the main character.
    c[9].kind = 10;
    // The second run is empty to cover a zero count.
    c[9].glyphRuns = {{1, 2}, {}};
    // c[10] stays empty: an import slot.
    m.imports.push_back({"library", "Thing", 10});
    m.exports.push_back({"sound", 6});
    // Has to stay the second export, because a test marks it as run by its place in the table.
    m.exports.push_back({"__Packages.a.Sprite", 5});

    Frame f0;
    f0.push_back(Control::Background(0xFF336699u));
    f0.push_back(Control::DoAction(kEveryRecordStream));
    // Repeated in frame 1, so that a look-up has two candidates to choose from.
    f0.push_back(Control::Label("twice"));
    Control p2 = Control::Place(1, 1);
    p2.text = "shape";
    p2.hasEvents = true;
    p2.events.push_back({1, 0, "Push \"load\"\nTrace\nEnd\n"});
    p2.events.push_back({2, 13, "Push \"key\"\nTrace\nEnd\n"});
    f0.push_back(p2);
    Control p3 = Control::Place(2, 5, true);
    // Kinds 0 to 7 are all the validator knows, 8 being refused. Kinds 4 and 7 also carry colours,
    // with one ratio for each.
    for (u32 k = 0; k < 8; ++k)
    {
        Filter fl;
        fl.kind = k;
        fl.words = {0x11223344u, 0x00040000u};
        if (k == 4 || k == 7)
        {
            fl.colours = {0xFF0000FFu, 0x00FF00FFu};
            fl.ratios = {0, 255};
        }
        p3.filters.push_back(fl);
    }
    f0.push_back(p3);
    // Depth 3 shows the import slot and is emptied again by the Remove that follows.
    f0.push_back(Control::Place(3, 10));
    f0.push_back(Control::Remove(3));
    f0.push_back(Control::Sound(6));
    Control stream;
    stream.kind = 7;
    stream.word = 6;
    f0.push_back(stream);
    f0.push_back(Control::InitAction(5, "Push \"init\"\nTrace\nEnd\n"));
    Frame f1;
    f1.push_back(Control::Label("twice"));
    // An id of -1 names no character; depth 1 already holds the shape from frame 0.
    f1.push_back(Control::Place(1, -1));
    f1.push_back(Control::Label("second"));
    c[0].frames = {f0, f1};
    return m;
}

// A block of console memory from the recording host, freed on destruction.
class ConsoleBuffer
{
public:
    ConsoleBuffer() = default;
    explicit ConsoleBuffer(const std::vector<u8>& bytes) { Assign(bytes.data(), bytes.size()); }
    // Copying is barred because two owners would free the same block twice.
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;
    ~ConsoleBuffer() { Reset(); }
    // The old block is freed before the copy, so data must not point into this buffer. An empty
    // input still allocates 4 bytes, which gives data() a real address while size() stays 0.
    void Assign(const u8* data, std::size_t n)
    {
        Reset();
        m_pData = static_cast<u8*>(RecordingHost::Get().Alloc(static_cast<u32>(n == 0 ? 4 : n)));
        m_Size = n;
        if (m_pData && n)
            std::memcpy(m_pData, data, n);
    }
    void Reset()
    {
        if (m_pData)
            RecordingHost::Get().Free(m_pData);
        m_pData = nullptr;
        m_Size = 0;
    }
    u8* data() const { return m_pData; }
    std::size_t size() const { return m_Size; }
    // A writable view of the block itself, stale after the next Assign or Reset; bytes() returns a
    // copy that later writes don't touch.
    std::span<u8> span() const { return {m_pData, m_Size}; }
    std::vector<u8> bytes() const { return {m_pData, m_pData + m_Size}; }

private:
    u8* m_pData = nullptr;
    std::size_t m_Size = 0;
};

// Assembled movies in console memory, by name, and the host's answers.
struct Disc
{
    struct Files
    {
        // The vectors keep the bytes as written, while the console buffers are what the runtime is
        // given. Restored() compares the two.
        std::vector<u8> image, consts;
        ConsoleBuffer imageBuf, constBuf;
    };
    std::map<std::string, std::unique_ptr<Files>> files;

    // On failure nothing is stored under the name, and an entry already there is kept.
    bool Add(const std::string& name, const KyvAsm::Movie& m, std::string* error = nullptr)
    {
        std::vector<u8> image, consts;
        if (!KyvAsm::WriteMovie(m, image, consts, error))
            return false;
        AddImage(name, std::move(image), std::move(consts));
        return true;
    }
    // A movie already written (fuzz targets write theirs once).
    void AddImage(const std::string& name, std::vector<u8> image, std::vector<u8> consts)
    {
        auto f = std::make_unique<Files>();
        f->image = std::move(image);
        f->consts = std::move(consts);
        f->imageBuf.Assign(f->image.data(), f->image.size());
        f->constBuf.Assign(f->consts.data(), f->consts.size());
        // Reusing a name destroys the earlier Files and frees its console buffers, so no loaded
        // file may still be using them.
        files[name] = std::move(f);
    }
    // The name must have been added, as at() throws otherwise. The Disc still owns the buffers
    // whose addresses it passes on.
    bool Complete(KyvFile* file, const std::string& name, KyvHandle user = 0x10)
    {
        Files& f = *files.at(name);
        return KyvCompleteAnimationAsyncLoad(file, f.imageBuf.data(), static_cast<u32>(f.image.size()),
                                             f.constBuf.data(), static_cast<u32>(f.consts.size()), user);
    }
    // True only if both files are back to their stored bytes, which is expected once a movie has
    // been unresolved.
    bool Restored(const std::string& name) const
    {
        const Files& f = *files.at(name);
        return f.imageBuf.bytes() == f.image && f.constBuf.bytes() == f.consts;
    }
};

} // namespace MovieFixtures
