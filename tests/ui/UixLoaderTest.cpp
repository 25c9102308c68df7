// The UI container file: its chunks found in any order and pointed into, its
// title lower-cased in place, damaged files refused with their status, and a
// container's screen opening on its level once added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "tests/ui/UiHostTestSupport.h"
#include "tests/ui/UiTick.h"
#include "tests/ui/UixWriter.h"
#include "ui/KyvUiHost.h"
#include "ui/UIScreenManager.h"
#include "ui/UixLoader.h"

namespace
{

using Mirel::Kyv::ParseUix;
using Mirel::Kyv::UixContents;
using Mirel::Kyv::UixStatus;

using namespace UixWriter;

TEST(UixLoader, ChunksAreFoundInAnyOrderAndTheTitleIsLowerCasedInPlace)
{
    // Arbitrary bytes will do for the payloads, since parsing only locates the chunks and does not
    // interpret the movie or its constants.
    const Data image = {1, 2, 3, 4};
    const Data constants = {9, 8};
    const Data units = {0, 0, 0, 5, 0, 0, 0, 8};
    // The "junk" tag is one the parser does not know and has to step over. The image goes last so
    // that its address can be worked out from the file's end.
    Data file = Join({Header("MainMenu"), Chunk("rubi", units), Chunk("junk", {7, 7, 7}),
                      Chunk("cons", constants), Chunk("apti", image)});
    UixContents contents;
    ASSERT_EQ(ParseUix(file, contents), UixStatus::Ok);
    EXPECT_STREQ(contents.title, "mainmenu");
    // The title's text starts at 16, behind the tag and size of "uixf" and then those of "titl", 8
    // bytes each; "MainMenu" fills 16 to 23.
    EXPECT_EQ(std::string(file.begin() + 16, file.begin() + 24), "mainmenu") << "the file now holds it";
    EXPECT_EQ(Data(contents.image.begin(), contents.image.end()), image);
    // The contents are views into the caller's buffer, so the buffer must outlive them.
    EXPECT_EQ(contents.image.data(), file.data() + file.size() - image.size()) << "pointed into, not copied";
    EXPECT_EQ(Data(contents.constants.begin(), contents.constants.end()), constants);
    // Units are optional: the cases of the next test have no "rubi" chunk and can still end in Ok,
    // so this flag is what tells their presence.
    EXPECT_TRUE(contents.hasUnits);
    EXPECT_EQ(Data(contents.units.begin(), contents.units.end()), units);
    // Zero means the scan got to the end of the file without a chunk stopping it.
    EXPECT_EQ(contents.stoppedAt, 0u);
}

TEST(UixLoader, DamagedFilesAreRefusedWithTheirStatus)
{
    const Data movie = Chunk("apti", {1});
    const Data constants = Chunk("cons", {2});
    const struct
    {
        // The title is compared only for Ok, NoConstants and NoMovieImage, where the header has
        // been read in full; in the other rows it is just a filler.
        const char* what;
        Data file;
        UixStatus status;
        const char* title;
    } cases[] = {
        {"empty", {}, UixStatus::NotContainer, ""},
        {"not a container", Join({Chunk("apti", {1}), constants}), UixStatus::NotContainer, ""},
        {"no constants", Join({Header("a"), movie}), UixStatus::NoConstants, "a"},
        {"no movie", Join({Header("a"), constants}), UixStatus::NoMovieImage, "a"},
        {"a chunk past the end", Join({Header("a"), movie, Chunk("cons", {2}, 64)}), UixStatus::ChunkPastEnd,
         "a"},
        {"a title past the end", Chunk("uixf", Chunk("titl", Text("a"), 200)), UixStatus::ChunkPastEnd, ""},
        {"a title of 64", Join({Header(std::string(64, 't')), movie, constants}), UixStatus::TitleTooLong,
         ""},
        {"an unterminated title", Join({Chunk("uixf", Chunk("titl", {'a', 'b'})), movie, constants}),
         UixStatus::TitleTooLong, ""},
        {"a short chunk ends the scan", Join({Header("a"), movie, Chunk("zero", {}, 4), constants}),
         UixStatus::NoConstants, "a"},
        {"no title", Join({Header("a", "note"), movie, constants}), UixStatus::Ok, ""},
        {"a title of 63", Join({Header(std::string(63, 't')), movie, constants}), UixStatus::Ok,
         "ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt"},
    };
    for (const auto& c : cases)
    {
        // Parsing writes the lower-cased title into its input, so each case works on a copy of the
        // const table's bytes.
        Data file = c.file;
        UixContents contents;
        EXPECT_EQ(ParseUix(file, contents), c.status) << c.what;
        if (c.status == UixStatus::Ok || c.status == UixStatus::NoConstants ||
            c.status == UixStatus::NoMovieImage)
        {
            EXPECT_STREQ(contents.title, c.title) << c.what;
        }
    }
    // A second header is skipped whole: its title is neither read nor lower-cased.
    Data twoHeaders = Join({Header("First"), Header("Second"), movie, constants});
    UixContents first;
    EXPECT_EQ(ParseUix(twoHeaders, first), UixStatus::Ok);
    EXPECT_STREQ(first.title, "first");
    // The first header takes 22 bytes: 16 up to its text, then "First" and its terminator. The
    // second one's text therefore starts at 22 + 16 = 38 and keeps its capital.
    EXPECT_EQ(std::string(twoHeaders.begin() + 38, twoHeaders.begin() + 44), "Second");
    Data shortChunk = Join({Header("a"), movie, constants, Chunk("zero", {}, 0), Chunk("more", {1})});
    UixContents contents;
    EXPECT_EQ(ParseUix(shortChunk, contents), UixStatus::Ok);
    // A short chunk behind both required ones does no harm: the result is still Ok, and stoppedAt
    // gives the offset where that chunk begins. "more" behind it is not reached.
    EXPECT_EQ(contents.stoppedAt, Join({Header("a"), movie, constants}).size());
}

class UixScreens : public UiHostTest::WithUiHost<::testing::Test>
{
protected:
    void TearDown() override
    {
        // The screen list is reset while the runtime is still up, as the base's TearDown stops it.
        Mirel::UI::UIScreenManager::ResetScreenList();
        WithUiHost<::testing::Test>::TearDown();
    }
};

TEST_F(UixScreens, AnAddedContainerOpensItsScreenOnItsLevelAndTakesItsCalls)
{
    using Mirel::Kyv::KyvUiHost;
    using Mirel::UI::UIScreenManager;
    KyvAsm::Movie movie = KyvAsm::NewMovie(1);
    // The frame defines Got, which traces its argument, so a call that reaches the movie leaves a
    // line the test can read.
    movie.characters[0].frames = {{KyvAsm::Control::DoAction(
        "DefineFunction \"Got\" \"a\" {\n Push \"a\"\n GetVariable\n Trace\n}\nStop\nEnd\n")}};
    Data image, constants;
    std::string error;
    ASSERT_TRUE(KyvAsm::WriteMovie(movie, image, constants, &error)) << error;
    Data file = Join({Header("HUD_Main"), Chunk("apti", image), Chunk("cons", constants),
                      Chunk("rubi", KyvUnits::WriteUnits({}))});
    ASSERT_TRUE(KyvUiHost::Start());
    ASSERT_TRUE(KyvUiHost::AddContainer(file));
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(5)) << "opens at the next update";
    UiTest::OpenThroughHost("_level4");
    ASSERT_TRUE(UIScreenManager::IsScreenShowing(5));
    // Loading may have traced lines of its own; clearing them lets the comparison below demand
    // exactly the one from Got.
    UiHostTest::TraceLines().clear();
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionOneArg(5, "Got", 12));
    EXPECT_EQ(UiHostTest::TraceLines(), std::vector<std::string>{"KyvTrace: 12"}) << "reached on _level4";

    // The runtime's restart forgets the screens with the movies: the
    // container added again opens its screen again.
    KyvUiHost::Stop();
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(5));
    ASSERT_TRUE(KyvUiHost::Start());
    ASSERT_TRUE(KyvUiHost::AddContainer(file));
    UiTest::OpenThroughHost("_level4");
    UiHostTest::TraceLines().clear();
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionOneArg(5, "Got", 13));
    EXPECT_EQ(UiHostTest::TraceLines(), std::vector<std::string>{"KyvTrace: 13"});

    // A "note" in place of "titl" still parses as Ok with an empty title, so this refusal comes
    // from the host and not from the parser.
    Data untitled = Join({Header("x", "note"), Chunk("apti", image), Chunk("cons", constants)});
    EXPECT_FALSE(KyvUiHost::AddContainer(untitled));
    EXPECT_EQ(UiHostTest::TraceLines().back(), "UI container refused: it has no title");
    Data broken = {'u', 'i', 'x'};
    EXPECT_FALSE(KyvUiHost::AddContainer(broken));
    EXPECT_EQ(UiHostTest::TraceLines().back(), "UI container refused: not a UI container");
}

} // namespace
