/*
 * Drives the frame controls of small assembled movies and checks the order and number of script
 * runs, the display lists and the calls made to the host. A test describes its movie, Load takes
 * it through the loader until it is resolved and puts a clip on its main character, and Main()
 * then replays chosen frames on that clip. A runner installed in gpKyvScriptRunner logs scripts by
 * name instead of executing them. Whether an init action has run already is kept apart from the
 * reader objects, as Main() makes a new one on each call.
 */
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "tests/uiruntime/MovieFixtures.h"
#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvCharacterAnimation.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

using namespace MovieFixtures;
using namespace KyvLayout;
using KyvAsm::Control;

namespace
{

// Records every stream it is given, by the text the stream pushes first.
class RecordingRunner final : public IKyvScriptRunner
{
public:
    void RunStream(u32 stream, const KyvFile*, KyvCIH*, bool init) override
    {
        log.push_back((init ? "init " : "run ") + Name(stream));
    }
    void QueueStream(u32 stream, KyvCIH*) override { log.push_back("queue " + Name(stream)); }
    std::vector<std::string> log;

private:
    // Streams here are "Push \"name\"": opcode, padding, record, then the item.
    static std::string Name(u32 stream)
    {
        // Step over the opcode byte and round up to a multiple of 4: a stream at 5 gives (5 + 1 +
        // 3) & ~3 = 8, one at 8 gives 12. The record's second word leads to the items.
        const u32 rec = (stream + 1 + 3) & ~3u;
        const u32 items = Bytes::LoadBE32(static_cast<const u8*>(OSConsoleToHost(rec + 4)));
        // Two steps, as the first item is itself the address of a KyvValue. These are big-endian
        // console addresses, so the stream must belong to a linked file.
        const KyvValue* v = static_cast<const KyvValue*>(
            OSConsoleToHost(Bytes::LoadBE32(static_cast<const u8*>(OSConsoleToHost(items)))));
        JxStringC s;
        v->toString(s);
        return s.c_str();
    }
};

std::string Named(const std::string& name)
{
    return "Push \"" + name + "\"\nEnd\n";
}

class FramesTest : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        gpKyvScriptRunner = &runner;
        gbBackgroundColorSet = false;
    }
    void TearDown() override
    {
        // Taken down from the user to the used: the clip is built on the file, the file came from
        // the loader, and the loader was fed from the disc. The base class ends the runtime last.
        gpKyvScriptRunner = nullptr;
        DropClip();
        file = KyvFilePtr();
        loader.reset();
        disc.files.clear();
        RuntimeFixture::TearDown();
    }
    // Loads and links one movie; the clip shows its main character.
    void Load(const KyvAsm::Movie& m)
    {
        ASSERT_TRUE(disc.Add("m", m));
        file = loader->Load("m");
        // The bytes are handed over between the two updates; the second one links the movie, which
        // here has no imports to wait for.
        loader->Update();
        ASSERT_TRUE(disc.Complete(file.get(), "m"));
        loader->Update();
        ASSERT_EQ(file->GetState(), KyvFile::Resolved);
        MakeClip();
    }
    // The clip showing the file's main character.
    void MakeClip()
    {
        const KyvCharacter main(OSHostToConsole(file->mKyvData) + file->GetMainCharacter());
        clip = KyvCIH::Create(nullptr, new KyvCharacterAnimationInst(main, file));
        ASSERT_NE(clip, nullptr);
    }
    void DropClip()
    {
        if (clip)
            clip->Release();
        clip = nullptr;
    }
    // "depth id" of each clip of a list, in order.
    std::vector<std::string> Placed(KyvCIH* parent)
    {
        std::vector<std::string> out;
        const KyvStreamImage img{file->Data(), OSHostToConsole(file->mKyvData), {}};
        // A clip knows the address of its character record; UnmapCharacter turns that back into
        // the id the test wrote.
        const KyvCharacterAnimation anim(img, file->GetMainCharacter());
        for (KyvCIH* c = parent->FirstChild(); c; c = c->mpNext)
            out.push_back(
                std::to_string(c->GetDepth()) + " " +
                std::to_string(anim.UnmapCharacter(c->GetCharacterInst()->GetCharacterConst().Address())));
        return out;
    }
    KyvDisplayList* List() { return clip->GetDisplayList(); }
    KyvMovieFrames Main() { return KyvMovieFrames(file.get(), file->GetMainCharacter()); }
    // CharacterAt gives an address; without the base it is an offset in the file, the form
    // KyvMovieFrames takes.
    u32 Record(u32 id)
    {
        const KyvStreamImage img{file->Data(), OSHostToConsole(file->mKyvData), {}};
        return KyvCharacterAnimation(img, file->GetMainCharacter()).CharacterAt(id) - img.base;
    }

    RecordingRunner runner;
    std::unique_ptr<KyvLoader> loader = std::make_unique<KyvLoader>();
    Disc disc;
    KyvFilePtr file;
    KyvCIH* clip = nullptr;
};

} // namespace

TEST_F(FramesTest, AnInitActionRunsOnceBeforeItsPlacementAndNotOnReplay)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(4);
    m.characters[3].kind = kSprite;
    m.characters[0].frames = {
        {Control::Place(1, 3), Control::InitAction(3, Named("i3")), Control::DoAction(Named("script"))}};
    Load(m);
    // The frame holds the placement first and the init action second, and one pass still logs a
    // single run. The DoAction is left alone by doFrameControls; the last two calls show that
    // running and queueing it are separate.
    Main().doFrameControls(List(), clip, 0);
    EXPECT_EQ(runner.log, std::vector<std::string>{"init i3"});
    EXPECT_EQ(Placed(clip), std::vector<std::string>{"1 3"});
    Main().doFrameControls(List(), clip, 0);
    EXPECT_EQ(runner.log, std::vector<std::string>{"init i3"});
    Main().runFrameActions(clip, 0);
    Main().queueFrameActions(clip, 0);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"init i3", "run script", "queue script"}));
}

TEST_F(FramesTest, AFrameOutsideTheMovieDoesNothing)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(2);
    m.characters[1].kind = kShape;
    m.characters[0].frames = {{Control::Place(1, 1), Control::DoAction(Named("s"))}};
    Load(m);
    // The movie has one frame, so 0 is the sole valid index: -1 lies before it, 1 just past it and
    // 1000 far off.
    for (int frame : {-1, 1, 1000})
    {
        Main().doFrameControls(List(), clip, frame);
        Main().runFrameActions(clip, frame);
        KyvPseudoDisplayList pseudo(clip);
        Main().DoTemporaryFrameControls(&pseudo, frame);
        EXPECT_TRUE(pseudo.Entries().empty());
    }
    EXPECT_TRUE(runner.log.empty());
    EXPECT_TRUE(Placed(clip).empty());
}

TEST_F(FramesTest, TheBackgroundColourReachesTheHostOncePerLoad)
{
    KyvAsm::Movie m = KyvAsm::NewMovie();
    m.characters[0].frames = {{Control::Background(0x112233)}, {Control::Background(0x445566)}};
    Load(m);
    // quirk: later colours are not passed until the next load.
    Main().doFrameControls(List(), clip, 0);
    Main().doFrameControls(List(), clip, 1);
    const auto& calls = RecordingHost::Get().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pfnSetBackgroundColour(0x112233)"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pfnSetBackgroundColour(0x445566)"), 0);
}

TEST_F(FramesTest, ReplayingARatioOnlyMoveKeepsMatrixAndColourTransform)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(2);
    m.characters[1].kind = kShape;
    Control move = Control::Place(1, -1);
    move.flags = 1 | 16; // Move, Ratio
    m.characters[0].frames = {{Control::Place(1, 1)}, {move}};
    Load(m);
    // Give the move a ratio, and a matrix it does not flag.
    const u32 ctlMove = [&]
    {
        // Linked pointers hold console addresses, so the base comes off at each step: frame table,
        // second frame's control table, first control.
        const u32 frames = Bytes::LoadBE32(file->Data().data() + file->GetMainCharacter() + kMovieFrames) -
                           OSHostToConsole(file->mKyvData);
        const u32 table = Bytes::LoadBE32(file->Data().data() + frames + kFrameSize + kFrameControls) -
                          OSHostToConsole(file->mKyvData);
        return Bytes::LoadBE32(file->Data().data() + table) - OSHostToConsole(file->mKyvData);
    }();
    // 0x3F000000 is 0.5 for the flagged ratio. 0x40000000 is 2.0 in the first matrix word, which
    // the flags 1 | 16 leave out, so it must not show up in the result.
    Bytes::StoreBE32(file->Data().data() + ctlMove + 48, 0x3F000000u);
    Bytes::StoreBE32(file->Data().data() + ctlMove + 16, 0x40000000u);
    KyvPseudoDisplayList pseudo(clip);
    Main().DoTemporaryFrameControls(&pseudo, 0);
    Main().DoTemporaryFrameControls(&pseudo, 1);
    ASSERT_EQ(pseudo.Entries().size(), 1u);
    const KyvPseudoEntry& e = pseudo.Entries()[0];
    EXPECT_EQ(e.nCharacterID, 1);
    EXPECT_EQ(e.fRatio, 0x3F000000u);
    EXPECT_EQ(Bytes::LoadBE32(e.matrix), 0x3F800000u); // the placement's 1.0
    // The move brings 1 | 16 = 17; the 2 remains from the placement, 19 in all.
    EXPECT_EQ(e.eFlags, 2u | 1u | 16u);
}

TEST_F(FramesTest, AClassExportRunsBeforeThePlacementsInitActionAndMayRunAgain)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(6);
    m.characters[3].kind = kSprite;
    m.characters[4].kind = kSprite;
    m.characters[4].frames = {{Control::Place(1, 3)}};
    m.characters[5].kind = kSprite;
    m.exports.push_back({"__Packages.a.Five", 5});
    // Character 3 stands first here, so a log that starts with i5 shows that the export went ahead
    // of control order.
    m.characters[0].frames = {{Control::InitAction(3, Named("i3")), Control::InitAction(5, Named("i5"))}};
    Load(m);
    KyvCIH* sprite = KyvCIH::Create(nullptr, KyvCharacterInst::CreateCharacterInst(
                                                 KyvCharacter(OSHostToConsole(file->mKyvData) + Record(4))));
    ASSERT_NE(sprite, nullptr);
    // Running sprite 4's frame alone is enough: placing character 3 makes the init actions in the
    // main character's first frame run.
    KyvMovieFrames(file.get(), Record(4)).doFrameControls(sprite->GetDisplayList(), sprite, 0);
    sprite->Release();
    EXPECT_EQ(runner.log, (std::vector<std::string>{"init i5", "init i3"}));
    // quirk: the export left its control armed, so the main frame runs it again.
    Main().doFrameControls(List(), clip, 0);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"init i5", "init i3", "init i5"}));
}

TEST_F(FramesTest, ResettingReArmsOnlyTheFirstRunInitActionAndUnresolvingAll)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(3);
    m.characters[1].kind = kSprite;
    m.characters[2].kind = kSprite;
    m.characters[0].frames = {{Control::InitAction(1, Named("i1")), Control::InitAction(2, Named("i2"))}};
    Load(m);
    Main().doFrameControls(List(), clip, 0);
    // quirk: only the first run control per character's first frame is re-armed.
    ResetInitIndicators(file.get());
    Main().doFrameControls(List(), clip, 0);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"init i1", "init i2", "init i1"}));
    // Unresolving restores both signs: the stored bytes come back.
    DropClip();
    file = KyvFilePtr();
    EXPECT_TRUE(disc.Restored("m"));
}

TEST_F(FramesTest, StartSoundPlaysTheSoundsHandleAndAnEmptySlotNothing)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(3);
    m.characters[1].kind = kSound;
    m.imports.push_back({"library", "Noise", 2}); // the library does not export it
    m.characters[0].frames = {{Control::Sound(1), Control::Sound(2)}};
    ASSERT_TRUE(disc.Add("library", KyvAsm::NewMovie()));
    ASSERT_TRUE(disc.Add("m", m));
    // Load() completes a single file, so the two are taken by hand: the library is known to the
    // loader once the main movie's bytes are in, and it takes a third update to resolve the main
    // movie.
    file = loader->Load("m");
    loader->Update();
    ASSERT_TRUE(disc.Complete(file.get(), "m"));
    KyvFilePtr library = loader->findFile("library");
    loader->Update();
    ASSERT_TRUE(disc.Complete(library.get(), "library"));
    loader->Update();
    // An import that finds no export does not stop the file from being resolved; slot 2 just stays
    // empty.
    ASSERT_EQ(file->GetState(), KyvFile::Resolved);
    MakeClip();
    Main().doFrameControls(List(), clip, 0);
    const auto& calls = RecordingHost::Get().calls;
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("pfnStartSound(", 0) == 0; }),
              1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pfnStartSound(0x1,null)"), 1);
}
