// The on-screen keyboard: opening on its message, the keys it sends, editing
// within the text's limit, done and cancel answering the entity that asked,
// and the character filter other screens pass names through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "game/world/ManagerTenuraKyv.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/ModuleMenuKeyboard.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Keyboard = ModuleMenuKeyboard;
// Opens the on-screen keyboard by broadcasting its start message, edits through the module's
// methods, and checks the text, the calls sent to the screen, the sounds and the answer that
// reaches a scripted parent entity. An opening sends the 40 keys first, then the text, the state
// of the done button and the call that shows the screen. Edits are accepted just while the
// keyboard is open. It closes through done or cancel, which answer the parent with the typed or
// the starting text. The last fixture presses the same keys from a movie.
constexpr s32 kScreen = Keyboard::kScreenId;

class MenuKeyboard : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // Put together by hand because this entity needs the real keyboard module, while the
        // parent below uses a scripted one.
        auto blueprint = std::make_unique<Blueprint>(SmallString("Keyboard", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModuleMenuKeyboard());
        Blueprints().AddBlueprint(std::move(blueprint));
        // Creating the entity is what brings the module into being, so GetModule() has something
        // to return from here on.
        ASSERT_NE(Create("Keyboard", "Keyboard"), kNoEntity);
        ASSERT_NE(Keyboard::GetModule(), nullptr);
        EntityTest::ModuleScript parent;
        parent.name = "Parent";
        parent.messageIds = {KilnorMessage::MESSAGE_KYV_WIDEKEYBOARD_RETURN};
        // The payload is copied, as the message does not outlive its delivery.
        parent.onMessage = [this](const Message& message, Entity&)
        { m_Answers.push_back(*GetPayload<KyvReturnWideKeyboardData>(message)); };
        AddBlueprint("Parent", {parent});
        m_Parent = Create("Parent", "Parent");
    }
    void TearDown() override
    {
        // Destroying the manager takes its entities and the keyboard module with them. The check
        // must come before the base class's clean-up to show that the module signs itself off.
        m_Manager.reset();
        EXPECT_EQ(Keyboard::GetModule(), nullptr);
        World::TearDown();
    }
    static Keyboard& Module() { return *Keyboard::GetModule(); }
    // The parent is the entity that will get the answer. It travels inside the message, next to
    // the starting text and the limit.
    void Open(const std::u16string& text, u32 maxCharacters, u32 parent)
    {
        MessageGeneric<KyvStartWideKeyboardData, KilnorMessage::MESSAGE_KYV_WIDEKEYBOARD_STARTSCREEN> start;
        start.m_Data = {parent, text, maxCharacters};
        static_cast<void>(m_Manager->BroadcastMessage(start, kNoEntity));
    }
    std::vector<std::string> Calls(const std::string& start = "") const
    {
        return UiTest::ScreenCalls(m_Log.lines, kScreen, start);
    }
    // The UI sounds played since the log was last cleared.
    std::vector<std::string> Sounds() const
    {
        // The prefix is nine characters long, so "ui sound 2" is returned as "2". In these tests 1
        // goes with an accepted edit and 2 with a refused one.
        std::vector<std::string> sounds;
        for (const std::string& line : m_Log.lines)
            if (line.rfind("ui sound ", 0) == 0)
                sounds.push_back(line.substr(9));
        return sounds;
    }

    u32 m_Parent = kNoEntity;
    std::vector<KyvReturnWideKeyboardData> m_Answers;
    ManagerTenuraKyv m_Kyv;
    SceneLogTest::Recorder m_Log{false};
};

TEST_F(MenuKeyboard, OpeningSendsTheKeysAndTheStartingText)
{
    Open(u"Ab", 10, m_Parent);
    const std::vector<std::string> calls = Calls();
    // 40 keys, then the text, the done button and the opening: 43 calls.
    ASSERT_EQ(calls.size(), 43u);
    EXPECT_EQ(calls[0], "SetKeyboardKey 0 1");
    EXPECT_EQ(calls[10], "SetKeyboardKey 10 a");
    EXPECT_EQ(calls[39], "SetKeyboardKey 39 /");
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 40, calls.end()),
              (std::vector<std::string>{"SetInputText Ab", "EnableDoneButton", "OpenScreen"}));
    EXPECT_TRUE(Module().IsActive());
    // The shifted keys, then the accented keyboard (unshifted again); the
    // choice stays for the next opening. Keys past ASCII go as the fonts'
    // escape.
    m_Log.lines.clear();
    Module().ToggleKeyboardShift();
    // The pound sign is U+00A3, written as four lower-case hex digits; the raw string keeps the
    // backslash as it is.
    EXPECT_EQ(Calls("SetKeyboardKey 4 ")[0], R"(SetKeyboardKey 4 \X00a3)");
    EXPECT_EQ(Calls("SetKeyboardKey 5 ")[0], R"(SetKeyboardKey 5 \X20ac)");
    EXPECT_EQ(Calls().back(), "InitKeyboard");
    m_Log.lines.clear();
    Module().ChangeToNextKeyboard();
    // Changing the keyboard drops the shift, so key 19 below is looked up in the unshifted
    // accented table.
    EXPECT_EQ(Module().m_CurrentShiftState, 0u);
    EXPECT_EQ(Calls("SetKeyboardKey 19 ")[0], R"(SetKeyboardKey 19 \X00df)");
    // A blank key is sent too, with an empty text, so the call count per keyboard does not change.
    EXPECT_EQ(Calls("SetKeyboardKey 29 ")[0], "SetKeyboardKey 29 ");
    Module().CancelScreen();
    m_Log.lines.clear();
    Open(u"", 10, m_Parent);
    // Key 10 is now a with a grave accent, U+00E0, instead of a: the accented keyboard outlasted
    // the cancel.
    EXPECT_EQ(Calls("SetKeyboardKey 10 ")[0], R"(SetKeyboardKey 10 \X00e0)");
    EXPECT_EQ(Calls("SetInputText")[0], "SetInputText ");
    // An empty starting text leaves nothing to confirm, so done starts out disabled, unlike the
    // opening with "Ab".
    EXPECT_TRUE(UiTest::ScreenCalled(m_Log.lines, kScreen, "DisableDoneButton"));
}

TEST_F(MenuKeyboard, TheKeyTableHoldsEachKeyboardAndShiftState)
{
    struct Case
    {
        u32 keyboard, shift, key;
        char16_t text; // 0: a blank key
    };
    const Case cases[] = {
        {0, 0, 0, u'1'},  {0, 1, 4, u'£'},  {0, 1, 5, u'€'},  {0, 0, 4, u'5'},  {0, 1, 39, u'?'},
        {1, 0, 19, u'ß'}, {1, 1, 19, u'ß'}, {1, 1, 10, u'À'}, {1, 0, 28, u'ö'}, {1, 0, 29, 0},
        {1, 1, 36, u'¡'}, {1, 0, 37, 0},    {1, 1, 39, 0},    {0, 0, 40, 0},    {2, 0, 0, 0},
    };
    // A blank key and a position past the table, such as key 40 or keyboard 2, both give a text
    // whose first character is 0, so a caller can read it without checking the range.
    for (const Case& c : cases)
        EXPECT_EQ(Keyboard::KeyText(c.keyboard, c.shift, c.key)[0], c.text)
            << c.keyboard << "/" << c.shift << "/" << c.key;
}

TEST_F(MenuKeyboard, EditingKeepsWithinTheLimitAndRefusesWithTheErrorSound)
{
    Open(u"", 10, m_Parent);
    for (int i = 0; i < 10; ++i)
        Module().AddToKeyboardString(10); // a
    m_Log.lines.clear();
    Module().AddToKeyboardString(11);
    EXPECT_EQ(Module().m_WideKeyboardString, u"aaaaaaaaaa") << "the eleventh key is not taken";
    EXPECT_EQ(Sounds(), std::vector<std::string>{"2"});
    // A refused key leaves the text as it was, so there is nothing to send to the screen.
    EXPECT_TRUE(Calls().empty());
    Module().AddSpaceToKeyboardString();
    EXPECT_EQ(Module().m_WideKeyboardString.size(), 10u) << "nor a space";

    // Backspace: the sound follows what was left.
    m_Log.lines.clear();
    Module().m_WideKeyboardString = u"ab";
    Module().DeleteFromKeyboardString();
    Module().DeleteFromKeyboardString();
    Module().DeleteFromKeyboardString();
    EXPECT_EQ(Module().m_WideKeyboardString, u"");
    // "ab" to "a" leaves something and plays 1, "a" to nothing plays 2, and a third press on the
    // empty text plays no sound.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"1", "2"}));
    // The text is sent again even when there was nothing to delete.
    EXPECT_EQ(Calls("UpdateInputText").size(), 3u);

    // A text never starts with a space; blank keys and keys past the table
    // are refused.
    m_Log.lines.clear();
    Module().AddSpaceToKeyboardString();
    Module().ChangeToNextKeyboard();
    for (const s32 key : {29, 37, 40, -1})
        Module().AddToKeyboardString(key);
    Module().AddToKeyboardString(19);
    Module().AddSpaceToKeyboardString();
    EXPECT_EQ(Module().m_WideKeyboardString, u"ß ");
    // Five refusals, the leading space and the keys 29, 37, 40 and -1, then the accepted key 19
    // and the space after it. Changing the keyboard makes no sound.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"2", "2", "2", "2", "2", "1", "1"}));

    // A limit of 0 takes nothing, a space included.
    Module().CancelScreen();
    // The starting text may be longer than the limit: "x" is kept whole, and the limit holds back
    // additions alone.
    Open(u"x", 0, m_Parent);
    Module().AddSpaceToKeyboardString();
    Module().AddToKeyboardString(10);
    EXPECT_EQ(Module().m_WideKeyboardString, u"x");

    // Nothing is edited while the keyboard is closed.
    Module().CancelScreen();
    m_Log.lines.clear();
    Module().AddToKeyboardString(10);
    Module().DeleteFromKeyboardString();
    Module().ToggleKeyboardShift();
    Module().ExitScreen();
    EXPECT_TRUE(m_Log.lines.empty());
}

TEST_F(MenuKeyboard, DoneSendsTheTextAndCancelTheStartingText)
{
    Open(u"Name", 9, m_Parent);
    Module().m_WideKeyboardString.clear();
    m_Log.lines.clear();
    // Done on an empty text puts the starting text back instead of answering, so the parent is not
    // sent an empty name.
    Module().ExitScreen();
    EXPECT_TRUE(Module().IsActive()) << "an empty text stays open";
    EXPECT_EQ(Module().m_WideKeyboardString, u"Name");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UpdateInputText Name", "EnableDoneButton"}));
    EXPECT_TRUE(m_Answers.empty());

    Module().AddToKeyboardString(10);
    m_Log.lines.clear();
    Module().ExitScreen();
    EXPECT_FALSE(Module().IsActive());
    EXPECT_EQ(Calls(), std::vector<std::string>{"CloseScreen"});
    ASSERT_EQ(m_Answers.size(), 1u);
    // Key 10 added an a to the restored "Name", five characters within the limit of nine.
    EXPECT_EQ(m_Answers[0].mKeyboardString, u"Namea");
    EXPECT_EQ(m_Answers[0].mReturnValue, KYVRETURNVALUE_EXITED_OK);

    Open(u"Name", 9, m_Parent);
    Module().AddToKeyboardString(11);
    Module().CancelScreen();
    EXPECT_TRUE(Module().m_ScreenCanceled);
    ASSERT_EQ(m_Answers.size(), 2u);
    EXPECT_EQ(m_Answers[1].mKeyboardString, u"Name") << "the starting text, not the typed one";
    EXPECT_EQ(m_Answers[1].mReturnValue, KYVRETURNVALUE_ABORTED);

    // No one to answer on done: the keyboard closes and sends nothing.
    Open(u"Name", 9, Keyboard::kNoParent);
    Module().ExitScreen();
    EXPECT_FALSE(Module().IsActive());
    EXPECT_EQ(m_Answers.size(), 2u);
}

TEST_F(MenuKeyboard, TheFilterKeepsKeysAndReplacesTheRest)
{
    // Starts out filled to show that the result replaces what was there and is not added to it.
    std::u16string safe = u"old";
    Keyboard::MakeKeyboardSafeWstring(u"A~b c\u00A0\u00F8\u00DF\u00E9-", safe);
    // Character by character: the tilde turns into a hyphen, the space into a no-break space,
    // U+00F8 and the hyphen into question marks; letters that are keys pass unchanged.
    EXPECT_EQ(safe, u"A-b\u00A0c\u00A0?\u00DF\u00E9?");
    EXPECT_FALSE(Keyboard::IsValidKeyboardCharacter(u' '));
    EXPECT_FALSE(Keyboard::IsValidKeyboardCharacter(0));
    EXPECT_TRUE(Keyboard::IsValidKeyboardCharacter(u'\u20AC'));
}

} // namespace

namespace
{

// A small keyboard movie: its "Type" presses "a", "b", shift and "c", then done.
class MenuKeyboardMovie : public UiHostTest::WithUiHost<MenuKeyboard>
{
protected:
    void TearDown() override
    {
        // Unbound first, so that the screen does not refer to a movie whose host has stopped.
        Mirel::UI::UIScreenManager::BindScreenMovie(kScreen, nullptr);
        WithUiHost<MenuKeyboard>::TearDown();
    }
};

TEST_F(MenuKeyboardMovie, TheMoviesPressesReachTheKeyboard)
{
    const auto call = [](const char* native, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIMenuKeyboard", native, arguments); };
    // The text grows as a, ab, abC, goes back to ab and ends as abC. Both presses of key 12 give a
    // capital, so shift stays on after a key. The pop-up's continue neither closes the keyboard
    // nor alters the text.
    UiHostTest::PlayScriptMovie("keyboard",
                                "DefineFunction \"Type\" {\n" + call("KeyboardButtonPressed", {"10"}) +
                                    call("KeyboardButtonPressed", {"11"}) + call("ShiftSelected") +
                                    call("KeyboardButtonPressed", {"12"}) + call("BackspaceSelected") +
                                    call("KeyboardButtonPressed", {"12"}) + call("PopUpContinuePressed") +
                                    call("DoneSelected") + "}\n",
                                &Mirel::UI::UIMenuKeyboard::RegisterExtension);
    // Bound before opening, so the calls sent on opening already have a movie to go to.
    Mirel::UI::UIScreenManager::BindScreenMovie(kScreen, "_level0");
    Open(u"", 10, m_Parent);
    Mirel::UI::UIScreenManager::CallKyvFunctionNoArg(kScreen, "Type");
    ASSERT_EQ(m_Answers.size(), 1u);
    EXPECT_EQ(m_Answers[0].mKeyboardString, u"abC");
    EXPECT_FALSE(Module().IsActive());
}

} // namespace
