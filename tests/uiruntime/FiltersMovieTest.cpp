/*
 * Checks the built-in filters movie, held in two byte arrays, from its stored bytes up to its
 * effect on a running player. The plain tests copy the arrays, compare them with a fresh assembly,
 * read words of the layout and work the frame clock with no runtime started. The fixture tests
 * load the movie through a target's loader and linker, or through the global update, and judge the
 * outcome by the recording host's call log, the runs noted by a runner installed in
 * gpKyvScriptRunner, and the list of levels.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "tests/uiruntime/RuntimeFixture.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "tools/writers/KyvFiltersMovie.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvFiltersMovie.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvMovieValidator.h"
#include "uiruntime/Movie/KyvTarget.h"

using namespace KyvLayout;

namespace
{

std::vector<u8> Image()
{
    return {g_arrFiltersKyvFile, g_arrFiltersKyvFile + g_nFiltersKyvFileSize};
}
std::vector<u8> Consts()
{
    return {g_arrFiltersConstFile, g_arrFiltersConstFile + g_nFiltersConstFileSize};
}
u32 Word(const std::vector<u8>& b, u32 off)
{
    // When be32 reports failure the result is 0. A check for a nonzero value therefore also proves
    // that the offset could be read.
    u32 v = 0;
    return Bytes::be32(b, off, v) ? v : 0;
}

// Records each script run, marked once the background colour has reached the
// host.
class InitRunner final : public IKyvScriptRunner
{
public:
    void RunStream(u32, const KyvFile*, KyvCIH*, bool init) override { Log(init ? "init" : "run"); }
    void QueueStream(u32, KyvCIH*) override { Log("queue"); }
    // The order against the colour is found by looking in the host's log at the moment of the run:
    // an entry gets the suffix if the white background call is already there.
    void Log(std::string what)
    {
        const auto& calls = RecordingHost::Get().calls;
        if (std::count(calls.begin(), calls.end(), "pfnSetBackgroundColour(0xffffffff)") > 0)
            what += " after the colour";
        log.push_back(what);
    }
    std::vector<std::string> log;
};

class FiltersMovieTest : public RuntimeFixture
{
};

} // namespace

TEST(FiltersMovie, TheArraysAreTheAssembledSource)
{
    std::vector<u8> image, consts;
    ASSERT_TRUE(KyvAsm::WriteMovie(KyvAsm::FiltersMovie(), image, consts));
    EXPECT_EQ(image, Image()) << "run kyv-filters-movie uiruntime/Movie/KyvFiltersMovieData.cpp";
    EXPECT_EQ(consts, Consts());
}

TEST(FiltersMovie, TheMovieHasTheBuiltInLayout)
{
    const std::vector<u8> image = Image(), consts = Consts();
    ASSERT_TRUE(KyvValidateMovie(image, consts).ok())
        << KyvMovieStatusText(KyvValidateMovie(image, consts).status);
    // The constant file tells where the main character starts in the image. Field offsets are
    // added to that position, and tables such as frames and exports are in turn image offsets,
    // since the stored form holds no addresses yet.
    const u32 main = Word(consts, kConstMainCharacter);
    EXPECT_EQ(main, 0x260u);
    EXPECT_EQ(Word(consts, kConstEntries), 32u);
    EXPECT_EQ(Word(image, main + kAnimCharCount), 12u);
    EXPECT_EQ(Word(image, main + kAnimWidth), 550u);
    EXPECT_EQ(Word(image, main + kAnimHeight), 400u);
    EXPECT_EQ(Word(image, main + kAnimFrameTime), 83u);
    EXPECT_EQ(Word(image, main + kAnimImportCount), 0u);
    EXPECT_EQ(Word(image, main + kAnimExportCount), 11u);
    const u32 frames = Word(image, main + kMovieFrames);
    EXPECT_EQ(Word(image, main + kMovieFrameCount), 1u);
    // Thirteen controls agree with what the preload test sees the frame do: 11 init actions, 1
    // background colour and 1 script.
    EXPECT_EQ(Word(image, frames + kFrameControlCount), 13u);
    const u32 exports = Word(image, main + kAnimExports);
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + Word(image, exports)),
                 "__Packages.kyvui.filters.BitmapFilter");
    EXPECT_EQ(Word(image, exports + 10 * kExportSize + kExportId), 11u);
}

TEST(FiltersMovie, AtItsFrameTimeTheSixthTickOf16MsStepsTheFirstFrame)
{
    const u32 frameTime = Word(Image(), Word(Consts(), kConstMainCharacter) + kAnimFrameTime);
    KyvMovieClock clock{frameTime, 0};
    std::vector<u32> frames;
    for (int i = 0; i < 6; ++i)
        frames.push_back(KyvTick(16, KyvAnimLevel_ALL, clock, nullptr, nullptr));
    // Time adds up until a frame's 83 ms are reached: five ticks make 80 and step nothing, the
    // sixth makes 96, steps one frame and leaves 96 - 83 = 13.
    EXPECT_EQ(frames, (std::vector<u32>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(clock.mnLeftoverTime, 13u);
    KyvMovieClock a{frameTime, 0}, b{frameTime, 0};
    // One long tick steps several frames and keeps the rest: 250 = 3 * 83 + 1, and 10000 = 120 *
    // 83 + 40.
    EXPECT_EQ(KyvTick(250, KyvAnimLevel_ALL, a, nullptr, nullptr), 3u);
    EXPECT_EQ(a.mnLeftoverTime, 1u);
    EXPECT_EQ(KyvTick(10000, KyvAnimLevel_ALL, b, nullptr, nullptr), 120u);
    EXPECT_EQ(b.mnLeftoverTime, 40u);
}

TEST_F(FiltersMovieTest, ThePreloadAttachesToLevel24AtTheFirstUpdateWithoutTheHost)
{
    InitRunner runner;
    gpKyvScriptRunner = &runner;
    // With the flag still set, the colour would not be passed on, and the suffix the runner adds
    // would not appear.
    gbBackgroundColorSet = false;
    nMovieVersion = 0;
    {
        KyvTarget target;
        ASSERT_TRUE(KyvPreloadFilterKYVFile(&target));
        // Preloading stops short of linking: the file waits for its imports and no script runs
        // until the linker's update.
        EXPECT_EQ(target.GetLoader()->findFile(kKyvFiltersMovieName)->GetState(), KyvFile::WaitingForImports);
        EXPECT_TRUE(runner.log.empty());
        target.GetLinker()->Update();
        const auto& calls = RecordingHost::Get().calls;
        for (const std::string& c : calls)
            EXPECT_EQ(c.rfind("pfnLoadAnimation(", 0), std::string::npos) << c;
        EXPECT_EQ(target.GetAnimationAtLevel(24)->GetFile(),
                  target.GetLoader()->findFile(kKyvFiltersMovieName).get());
        // Eleven init actions in control order, the colour, then the frame
        // script queued.
        std::vector<std::string> expected(11, "init");
        // The eleven entries without the suffix show that the init actions ran before the colour
        // was passed.
        expected.push_back("queue after the colour");
        EXPECT_EQ(runner.log, expected);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "pfnSetBackgroundColour(0xffffffff)"), 1);
        // quirk: the built-in movie never sets the script version.
        EXPECT_EQ(nMovieVersion, 0);
        target.Shutdown();
        // calls refers to the live log, so this also covers what Shutdown has just added.
        for (const std::string& c : calls)
            EXPECT_EQ(c.rfind("pfnFree", 0), std::string::npos) << c;
    }
    // The arrays still hold the stored form.
    std::vector<u8> image, consts;
    ASSERT_TRUE(KyvAsm::WriteMovie(KyvAsm::FiltersMovie(), image, consts));
    EXPECT_EQ(image, Image());
    // The runner is a local, so the global pointer has to let go of it before the test returns.
    gpKyvScriptRunner = nullptr;
}

TEST_F(FiltersMovieTest, AnImageGivenTheBuiltInHandleIsCheckedUnlessItIsTheBuiltInMovie)
{
    // The built-in image loads again and again; the same handle with other
    // bytes (the built-in image cut short) is refused each time.
    for (int round = 0; round < 2; ++round)
    {
        // A new target in each round has its own loader, so the second round shows that a refusal
        // leaves the built-in movie loadable.
        KyvTarget target;
        ASSERT_TRUE(KyvPreloadFilterKYVFile(&target));
        target.GetLinker()->Load("damaged", "_level7", nullptr);
        KyvFilePtr file = target.GetLoader()->findFile("damaged");
        ASSERT_TRUE(file);
        file->setState(KyvFile::WaitingForData);
        const u32 size = g_nFiltersKyvFileSize / 2;
        void* image = KyvNonGCAllocSaveSize(size);
        ASSERT_NE(image, nullptr);
        std::memcpy(image, g_arrFiltersKyvFile, size);
        std::vector<u8> consts = Consts();
        // The handle claims the built-in movie and the constants are whole; the shortened image
        // alone gives the loader cause to refuse.
        EXPECT_FALSE(target.GetLoader()->CompleteLoad(file, image, size, consts.data(),
                                                      static_cast<u32>(consts.size()), kKyvBuiltInMovie));
        EXPECT_EQ(file->GetState(), KyvFile::Invalid);
        KyvNonGCFreeSavedSize(image); // a refused built-in image stays the caller's
        target.Shutdown();
    }
}

TEST_F(FiltersMovieTest, TheFirstUpdateAfterStartUpPassesTheBuiltInMoviesColourOnce)
{
    ASSERT_NE(GetTargetSim(), nullptr);
    KyvUpdate(16, KyvAnimLevel_ALL);
    KyvUpdate(16, KyvAnimLevel_ALL);
    const auto& calls = RecordingHost::Get().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pfnSetBackgroundColour(0xffffffff)"), 1);
    KyvCIH* level = GetTargetSim()->GetAnimationAtLevel(24);
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->GetFile(), nullptr);
}

TEST_F(FiltersMovieTest, LoadAnimationAsksTheHostForTheBaseName)
{
    // The extension is cut before the host is asked, in capitals too: "menu.KYV" is requested as
    // "menu".
    KyvLoadAnimation("menu.KYV", "_level0");
    KyvUpdate(16, KyvAnimLevel_ALL);
    const auto& calls = RecordingHost::Get().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pfnLoadAnimation(\"menu\")"), 1);
}

TEST_F(FiltersMovieTest, ItsClassFunctionsMakeLevelZeroSoItNeverPacesTheUpdate)
{
    // Only level 24 exists before the attaching update. The constructors its
    // init actions define take level 0 as their movie, which makes an empty
    // level 0; that empty level stands first, so the built-in movie never sets
    // the pace: every update runs the linker and moves the clock by one.
    const auto levels = []
    {
        std::vector<KyvCIH*> out;
        for (KyvCIH* l = GetTargetSim()->FirstLevel(); l; l = l->mpNext)
            out.push_back(l);
        return out;
    };
    ASSERT_EQ(levels().size(), 1u);
    EXPECT_EQ(levels().front()->GetDepth(), 24);
    KyvUpdate(16, KyvAnimLevel_ALL);
    ASSERT_EQ(levels().size(), 2u);
    KyvCIH* level0 = levels().front();
    EXPECT_EQ(level0->GetDepth(), 0);
    EXPECT_EQ(level0->AnimationInst(), nullptr);
    EXPECT_GT(level0->mnZombieCounter, 0);
    EXPECT_EQ(GetTargetSim()->RootMovie(), nullptr);
    KyvCIH* filters = ScriptHarness::Clip(24);
    std::vector<u32> moved;
    // Six steps of 16 ms make 96, more than one 83 ms frame, and 500 ms is more than six frames,
    // yet the clock gains 1 each time: the delta has no part in it while RootMovie is null.
    for (const u32 delta : {16u, 16u, 16u, 16u, 16u, 16u, 500u})
    {
        const u32 tick = gnCurTick;
        KyvUpdate(delta, KyvAnimLevel_ALL);
        moved.push_back(gnCurTick - tick);
    }
    EXPECT_EQ(moved, (std::vector<u32>(7, 1)));
    EXPECT_EQ(filters->AnimationInst()->mnLeftoverTime, 0u);

    // A movie loaded into that level 0 takes the pace for every level.
    ScriptHarness harness;
    ASSERT_TRUE(harness.Load("base", ScriptHarness::FramesMovie({"End\n"}), 0));
    EXPECT_EQ(GetTargetSim()->RootMovie(), level0);
    const u32 tick = gnCurTick;
    // Now the delta counts: one update of 83 ms moves the clock by the full 83.
    KyvUpdate(83, KyvAnimLevel_ALL);
    EXPECT_EQ(gnCurTick - tick, 83u);
}
