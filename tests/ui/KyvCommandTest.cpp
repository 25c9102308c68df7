/*
 * Tests the table of commands a movie can run and the system object its scripts call. The command
 * tests register handlers that append to one shared log, call them by name and compare the log
 * with what should have run. The system object tests assemble one small script function per
 * method, play them in the UI host and read each answer from the host's trace lines. The logs
 * outlive a single test, so they are cleared before they are used.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/ui/UiHostTestSupport.h"
#include "text/Locale.h"
#include "ui/KyvCommand.h"
#include "ui/KyvScreen.h"
#include "ui/KyvSystem.h"
#include "ui/KyvTick.h"
#include "ui/UIScreenManager.h"
#include "uiruntime/KyvRuntime.h"

namespace
{

using namespace Mirel::Kyv;

// The commands a movie ran, as "<command>(<argument text>)".
std::vector<std::string>& Ran()
{
    // Handlers are plain function pointers and get no context, so the log needs static storage. It
    // keeps its lines between tests until SetUp clears it.
    static std::vector<std::string> s_Ran;
    return s_Ran;
}

// The name is a template argument, so each command gets a function of its own that knows which
// command it is. The returned address of the log is a known non-null value for checking what
// InvokeCommand passes back.
template <const char* Name> void* Record(const char* args)
{
    Ran().push_back(std::string(Name) + "(" + args + ")");
    return &Ran();
}

// These are named arrays because a pointer template argument may not point to a string literal.
constexpr char kVideoPlay[] = "VideoPlay";
constexpr char kVideoEnd[] = "VideoEnd";
constexpr char kSound[] = "StartSoundStream";
constexpr char kLanguage[] = "SetCurrentLanguage";

class KyvCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ran().clear();
        // The game's commands, in the game's order.
        ASSERT_TRUE(m_Commands.AddCommand("VideoPlay", -1, &Record<kVideoPlay>));
        // The number is the word count the command takes; -1 takes any count.
        ASSERT_TRUE(m_Commands.AddCommand("VideoEnd", 0, &Record<kVideoEnd>));
        ASSERT_TRUE(m_Commands.AddCommand("StartSoundStream", 3, &Record<kSound>));
        ASSERT_TRUE(m_Commands.AddCommand("SetCurrentLanguage", 1, &Record<kLanguage>));
    }
    // KyvCallbackCommand is given no manager, yet it has to run the commands registered in this
    // one.
    KyvCommandManager m_Commands;
};

TEST_F(KyvCommands, ACommandRunsOnlyWithItsWordCount)
{
    // Of these ten calls five run. The others fail on the word count, on the case of the name or
    // on a name that was not added.
    const std::pair<const char*, const char*> calls[] = {
        {"VideoPlay", ""},
        {"VideoPlay", "  intro.vp6  loop  "},
        {"VideoEnd", ""},
        {"VideoEnd", "now"}, // takes no words
        {"StartSoundStream", "music true 0.5"},
        {"StartSoundStream", "music true 0.5 x"}, // four words
        {"SetCurrentLanguage", "3"},
        {"SetCurrentLanguage", "3 4"}, // two words
        {"setcurrentlanguage", "3"},   // case counts
        {"Unknown", ""},
    };
    for (const auto& [name, args] : calls)
        KyvCallbackCommand(name, args);
    // The argument text reaches the handler unchanged, with its leading, double and trailing
    // spaces; words are counted, not trimmed.
    EXPECT_EQ(Ran(), (std::vector<std::string>{"VideoPlay()", "VideoPlay(  intro.vp6  loop  )", "VideoEnd()",
                                               "StartSoundStream(music true 0.5)", "SetCurrentLanguage(3)"}));
    // Null arguments count as no words, so the command that takes 0 runs, and the handler's own
    // return value comes back. A null answer means that no command matched.
    EXPECT_EQ(m_Commands.InvokeCommand("VideoEnd", nullptr), &Ran());
    EXPECT_EQ(m_Commands.InvokeCommand("Unknown", nullptr), nullptr);
}

TEST_F(KyvCommands, ATakenNameAndCountOrALongNameIsRefused)
{
    EXPECT_FALSE(m_Commands.AddCommand("VideoEnd", 0, &Record<kVideoEnd>));
    EXPECT_FALSE(m_Commands.AddCommand("VideoPlay", 2, &Record<kVideoPlay>)) << "any count takes 2 already";
    // A name may be added again with another count; the pair of name and count has to be new.
    EXPECT_TRUE(m_Commands.AddCommand("VideoEnd", 1, &Record<kVideoEnd>));
    // A name may have at most 31 characters.
    EXPECT_FALSE(m_Commands.AddCommand(std::string(32, 'a').c_str(), 0, &Record<kVideoEnd>));
    EXPECT_TRUE(m_Commands.AddCommand(std::string(31, 'a').c_str(), 0, &Record<kVideoEnd>));
    EXPECT_FALSE(m_Commands.AddCommand(nullptr, 0, &Record<kVideoEnd>));
    // Four from SetUp, then "VideoEnd" with one word and the name of 31 characters; refused calls
    // add nothing.
    EXPECT_EQ(m_Commands.GetCommandCount(), 6u);
    // Indices follow the order of adding: SetUp filled 0 to 3, so the second "VideoEnd" is at 4.
    EXPECT_EQ(m_Commands.FindCommandIndex("VideoEnd", 1), 4);
    EXPECT_EQ(m_Commands.FindCommandIndex("StartSoundStream", 2), -1);
    // Both counts find the one entry that was added with -1.
    EXPECT_EQ(m_Commands.FindCommand("VideoPlay", 7), m_Commands.FindCommand("VideoPlay", 0));
}

TEST_F(KyvCommands, WordsAreRunsOfNonSpacesAndTheFirstThreeAreSplitOut)
{
    // Only a space parts words. In "a  b\tc" the tab belongs to the second word, so the count is
    // 2.
    const std::pair<const char*, u32> counts[] = {
        {"", 0}, {"   ", 0}, {" a b ", 2}, {"ab", 1}, {"a  b\tc", 2}};
    for (const auto& [text, words] : counts)
        EXPECT_EQ(KyvCommandManager::CountWords(text), words) << '"' << text << '"';

    char w1[32], w2[32], w3[32];
    // The answer is true for exactly three words. With fewer, the buffers left over become empty;
    // with more, the first three words are still written.
    EXPECT_TRUE(KyvCommandManager::GetCommandParms("  music   true 0.5", w1, w2, w3));
    EXPECT_EQ(std::vector<std::string>({w1, w2, w3}), (std::vector<std::string>{"music", "true", "0.5"}));
    EXPECT_FALSE(KyvCommandManager::GetCommandParms("one two", w1, w2, w3));
    EXPECT_EQ(std::vector<std::string>({w1, w2, w3}), (std::vector<std::string>{"one", "two", ""}));
    EXPECT_FALSE(KyvCommandManager::GetCommandParms("a b c d", w1, w2, w3));
    EXPECT_STREQ(w3, "c");
    const std::string longWord(40, 'x');
    // Of the 40 characters 31 fit beside the terminator in the 32-byte buffer. The rest is
    // skipped, so the second word is still "b".
    EXPECT_TRUE(KyvCommandManager::GetCommandParms((longWord + " b c").c_str(), w1, w2, w3));
    EXPECT_EQ(std::string(w1), std::string(31, 'x')) << "a word is cut to its buffer";
    EXPECT_STREQ(w2, "b");
}

// The system object as a movie reaches it: each Ask<method> function traces
// the method's answer.
class KyvSystemObject : public UiHostTest::WithUiHost<::testing::Test>
{
protected:
    void SetUp() override
    {
        WithUiHost<::testing::Test>::SetUp();
        // No other test's screen steps run on this test's ticks.
        Mirel::UI::UIScreenManager::ResetScreenList();
        m_Locale.Initialise();
        // A lambda without captures converts to the plain function pointer the callback needs,
        // which is why s_Called is static.
        KyvSystem::m_KyvCallbackFunction = [](s32 a, s32 b) { s_Called.emplace_back(a, b); };
        s_Called.clear();
    }
    void TearDown() override
    {
        // The callback is static too and would otherwise stay set for later tests.
        KyvSystem::m_KyvCallbackFunction = nullptr;
        WithUiHost<::testing::Test>::TearDown();
    }
    // Arguments are pushed last to first so that the first ends on top, followed by their count
    // and the object. For CallFunction with 3 and "4" the line is: Push "4" 3 2 "system". Callers
    // write the quotes of a string argument themselves, because numbers go in bare.
    static std::string Ask(const char* method, std::initializer_list<const char*> arguments = {})
    {
        std::string call = "Push";
        for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it)
            call += std::string(" ") + *it;
        call +=
            " " + std::to_string(arguments.size()) + " \"system\"\nGetVariable\nPush \"" + method + "\"\n";
        return "DefineFunction \"Ask" + std::string(method) + "\" {\n" + call + "CallMethod\nTrace\n}\n";
    }
    // Calls a function the movie defined and answers the last line traced during the call, or an
    // empty string if there was none.
    std::string Traced(const char* function)
    {
        UiHostTest::TraceLines().clear();
        char result[kKyvCallFunctionResultSize];
        KyvCallFunction(function, result, "_level0", 0);
        return UiHostTest::TraceLines().empty() ? "" : UiHostTest::TraceLines().back();
    }

    KESTRA::Modules::Locale m_Locale;
    static inline std::vector<std::pair<s32, s32>> s_Called;
};

// Counts the UI ticks it sees.
class TickCounter final : public QXS::CEventHandler
{
public:
    // Counting starts with construction, so a counter sees no earlier ticks.
    TickCounter() { LinkMsg(KyvTickMessage(), nullptr, 0x8000); }
    void HandleEvents(QXS::CMsg&) override { ++ticks; }
    int ticks = 0;
};

class StalledScreen final : public KyvScreen
{
public:
    StalledScreen() : KyvScreen("stalled.kyv", 0, 0, PRIORITY_SCREEN) { SetScreen("stalled"); }
};

TEST_F(KyvSystemObject, TheMoviesAskThePlatformTheLanguageAndReachTheGame)
{
    const std::string script =
        Ask("IsConsole") + Ask("IsPC") + Ask("IsPS3") + Ask("IsXBox360") + Ask("LanguageCode") +
        Ask("IsEnglish") + Ask("UseMouse") + Ask("CallFunction", {"3", "\"4\""}) + Ask("Tick") +
        Ask("LoadComplete", {"\"_level0.stalled\""}) + Ask("PlaySoundRequest", {"\"_level9\"", "\"click\""});
    UiHostTest::PlayScriptMovie("systemtest", script, &KyvSystem::RegisterExtension);
    EXPECT_EQ(Traced("AskIsConsole"), "KyvTrace: true");
    for (const char* other : {"AskIsPC", "AskIsPS3", "AskIsXBox360", "AskUseMouse"})
        EXPECT_EQ(Traced(other), "KyvTrace: false") << other;

    // The comparison minds case: "en-gb" is not taken as English, though the code itself is
    // answered as it was set.
    const std::pair<const char*, const char*> languages[] = {
        {"EN-GB", "true"}, {"EN-US", "true"}, {"FR-FR", "false"}, {"en-gb", "false"}};
    for (const auto& [code, english] : languages)
    {
        m_Locale.m_Language.Set(code);
        EXPECT_EQ(Traced("AskLanguageCode"), std::string("KyvTrace: ") + code);
        EXPECT_EQ(Traced("AskIsEnglish"), std::string("KyvTrace: ") + english) << code;
    }

    Traced("AskCallFunction");
    // The script passed the second argument as the string "4"; it arrives as a number.
    EXPECT_EQ(s_Called, (std::vector<std::pair<s32, s32>>{{3, 4}}));
    KyvSystem::m_KyvCallbackFunction = nullptr;
    Traced("AskCallFunction"); // nothing set: nothing called
    EXPECT_EQ(s_Called.size(), 1u);

    TickCounter counter;
    Traced("AskTick");
    EXPECT_EQ(counter.ticks, 1);

    // "LoadComplete" releases the screen whose movie is at that path.
    StalledScreen screen;
    // The screen object exists by now but has not been opened, so no screen is found at the path.
    EXPECT_EQ(Traced("AskLoadComplete"), "KyvTrace: false") << "no screen at the path";
    screen.Open(nullptr, "_level0.stalled");
    // Opening alone is not enough here: the tick runs the screen's steps up to the point where it
    // stalls.
    Traced("AskTick");
    ASSERT_TRUE(screen.GetSequence().IsStalled());
    EXPECT_EQ(Traced("AskLoadComplete"), "KyvTrace: true");
    EXPECT_FALSE(screen.GetSequence().IsStalled());
    EXPECT_EQ(Traced("AskPlaySoundRequest"), "KyvTrace: false");
}

} // namespace
