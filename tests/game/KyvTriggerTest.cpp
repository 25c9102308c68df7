// The UI trigger entity: launch messages to the screens' entities and the
// popup's answer back to the message box, on a real entity manager with the
// UI's screen modules.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>

#include "foundation/core/ElfHash.h"
#include "foundation/core/SceneLog.h"
#include "game/ModuleKyvTrigger.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TenuraModules.h"
#include "rules/clients/HudPopups.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/startup/GamePresentersInstalled.h"
#include "ui/KyvScreenModules.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleSkellanCard.h"

using namespace Entities;
using Tenz::gTQGameSceneMessageBox;

namespace
{

// The context handed to SetSink comes back here as a bare pointer, so it must point to a
// std::vector<std::string>. Each line is copied into a string of its own, so the tests can search
// the lines after the call that logged them has returned.
void KeepLine(void* context, const char* line)
{
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}

// Gives each test a fresh global box and a world holding just the trigger entity. The screens are
// left out on purpose: a test that wants them calls MakeScreens(), and the others see what happens
// when a launch finds no screen.
class KyvTrigger : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // The box is global and keeps its state between tests. It must be replaced before the
        // trigger is made, because making the trigger installs it as the box's view and a later
        // reset would drop that view again.
        gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        CardScreenPresenter::GetSingleton()->HideCard();
        m_Trigger = Make<BlueprintModuleKyvTrigger>("UITrigger");
    }
    void TearDown() override
    {
        // The entities go before the box is replaced, so anything a dying trigger writes to the
        // global box is wiped by the fresh one and cannot reach the next test.
        m_Manager.reset();
        gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        World::TearDown();
    }

    // An entity of one module of the blueprint type; answers its id.
    template <class Print> u32 Make(const char* name)
    {
        // Pass string literals here: the name is marked STRING_STATIC, and a literal outlives both
        // the blueprint and the entity.
        auto blueprint = std::make_unique<Blueprint>(SmallString(name, SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new Print());
        // The blueprint has to be handed over before Create() looks it up by name. The local
        // pointer is empty after the move.
        Blueprints().AddBlueprint(std::move(blueprint));
        return Create(name, name);
    }
    void MakeScreens()
    {
        Make<BlueprintModuleMenuPopup>("MenuPopup");
        Make<BlueprintModuleHud>("Hud");
        Make<BlueprintModuleSkellanCard>("CardScreen");
    }
    // Looked up afresh at each call, so no module pointer is kept past its entity. It may not be
    // called once the trigger entity has been deleted, as the result is dereferenced unchecked.
    ModuleKyvTrigger& Trigger()
    {
        return *static_cast<ModuleKyvTrigger*>(EntityOf(m_Trigger).FindModuleOfType(
            KindOf::KINDOF_KYVTRIGGER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    }
    // Needs a MenuPopup entity, so a test calls this only after making one.
    static ModuleMenuPopup& Popup() { return *ModuleMenuPopup::GetModule(); }
    // Builds the message by hand, for launches that go to the trigger without passing through the
    // box. With the default texts a popup gets one button; each further text other than "UNUSED"
    // adds one.
    static TenuraUIMessage Launch(TenuraGameMessageBoxType type, const char16_t* text, const char* b0,
                                  const char* b1 = "UNUSED", const char* b2 = "UNUSED")
    {
        TenuraUIMessage message;
        // Stops one unit short of the array, so at most kMessageChars - 1 units are copied. No
        // terminator is written: the loop relies on a new message starting out zeroed.
        for (u32 i = 0; text[i] != 0 && i + 1 < TenuraUIMessage::kMessageChars; ++i)
            message.messageString[i] = text[i];
        message.messageBox = type;
        message.button0text = b0;
        message.button1text = b1;
        message.button2text = b2;
        // Shows up as the closing 5 of the logged "ShowMessagePopup Passed Go 5".
        message.autoDismissTime = 5;
        return message;
    }
    // Takes the way through the entity manager rather than calling the module. The tests drop the
    // answer and look at the state of the trigger and screens instead.
    bool Send(const TenuraUIMessage& message)
    {
        return m_Manager->SendMessageToEntity(
            m_Trigger, MessageGeneric<TenuraUIMessage, KilnorMessage::MESSAGE_LAUNCH_SCREEN>(message),
            kNoEntity);
    }

    u32 m_Trigger = kNoEntity;
};

TEST_F(KyvTrigger, IsTheBoxsViewWhileItLivesAndRegistersAtKindTen)
{
    EXPECT_EQ(gTQGameSceneMessageBox.GetKyvTrigger(), &Trigger());
    EXPECT_TRUE(gTQGameSceneMessageBox.IsShowPopup());
    EXPECT_EQ(Trigger().m_ModalFlag, MODAL_SCREEN);
    BlueprintModuleBase* print = BlueprintModuleKyvTrigger::Construct();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->m_KindOfSpecific, KindOf::KINDOF_KYVTRIGGER);
    print->~BlueprintModuleBase();
    bool registered = false;
    // A row counts only if name, unit and order match together. The name is compared by its
    // characters, since the two literals need not share an address.
    for (const Registration::ModuleTypeRow& row : TenuraModuleTypes())
        registered = registered || (std::strcmp(row.m_TypeName, "BlueprintModuleKyvTrigger") == 0 &&
                                    row.m_Unit == 7 && row.m_Order == 14);
    EXPECT_TRUE(registered);
    // The 9 is a marker: a query the trigger refuses must return false and also leave the caller's
    // value as it was.
    s32 value = 9;
    EXPECT_FALSE(Trigger().GetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleKyvTriggerGet")),
                                                0, value));
    EXPECT_EQ(value, 9);
    // Gone with its entity: the box then has no UI.
    ASSERT_TRUE(m_Manager->DeleteEntity(m_Trigger, true, false));
    EXPECT_EQ(gTQGameSceneMessageBox.GetKyvTrigger(), nullptr);
}

// Follows one plain popup both ways: box to trigger to popup on the call, then popup to trigger to
// box on the press. No update runs in between, so the whole answer has to arrive within
// PopUpButtonPressed().
TEST_F(KyvTrigger, APopupAndItsAnswerThroughTheBox)
{
    MakeScreens();
    // One button: the two "UNUSED" texts count for nothing.
    gTQGameSceneMessageBox.CallKyvPopup(u"Pay 50", "T_Ok");
    ASSERT_TRUE(Popup().IsActive());
    EXPECT_EQ(Trigger().m_NumButtons, 1u);
    EXPECT_EQ(Popup().m_NumButtons, 1u);
    // The popup remembers who launched it, which ties its answer to this trigger.
    EXPECT_EQ(Popup().m_ParentEntityId, m_Trigger);
    EXPECT_EQ(Popup().m_ButtonReturnValues[0], kKyvTenuraButtonNone);
    EXPECT_TRUE(gTQGameSceneMessageBox.IsKyvScreenActive());
    EXPECT_TRUE(gTQGameSceneMessageBox.IsShowingDialog());
    Popup().PopUpButtonPressed(0);
    EXPECT_FALSE(Popup().IsActive());
    EXPECT_FALSE(gTQGameSceneMessageBox.IsKyvScreenActive());
    EXPECT_FALSE(gTQGameSceneMessageBox.m_bShowingDialog);
    // A popup with a single button answers OKBUTTON, not BUTTON1; index 0 gives BUTTON1 only when
    // there are more buttons, as in the table of the next test.
    EXPECT_EQ(gTQGameSceneMessageBox.m_ChoiceResult, Tenz::OKBUTTON);
    // quirk: OKBUTTON sticks.
    EXPECT_EQ(gTQGameSceneMessageBox.GetChoicePopupResult(), Tenz::OKBUTTON);
    // The second read shows that the first did not use the answer up, unlike BUTTON1 to BUTTON3.
    EXPECT_EQ(gTQGameSceneMessageBox.GetChoicePopupResult(), Tenz::OKBUTTON);
}

// The button count is what makes a press valid. With "T_No" and "UNUSED" it is 1 + 1 + 0 = 2, so
// index 1 answers BUTTON2 while index 2 is past the end and changes nothing.
TEST_F(KyvTrigger, AChoiceAnswersTheButtonPlusOneAndAButtonItLacksIsIgnored)
{
    MakeScreens();
    struct Case
    {
        const char* b1;
        const char* b2;
        // Zero-based index given to the popup; some rows are out of range on purpose, below zero
        // as well as above.
        s32 press;
        u32 buttons;
        Tenz::DialogResult result; // DialogResult_TOTAL: ignored
    } const kCases[] = {
        {"T_No", "T_Maybe", 2, 3, Tenz::BUTTON3},
        {"T_No", "T_Maybe", 0, 3, Tenz::BUTTON1},
        {"T_No", "UNUSED", 1, 2, Tenz::BUTTON2},
        {"T_No", "UNUSED", 2, 2, Tenz::DialogResult_TOTAL},   // fixed: past the popup's buttons
        {"UNUSED", "UNUSED", 1, 1, Tenz::DialogResult_TOTAL}, // fixed
        {"T_No", "T_Maybe", 7, 3, Tenz::DialogResult_TOTAL},  // fixed: past the dialog results
        {"T_No", "T_Maybe", -1, 3, Tenz::DialogResult_TOTAL},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.press);
        // Clears the answer of the row before. Otherwise an ignored press could not be told from
        // one that set the same result again.
        gTQGameSceneMessageBox.m_ChoiceResult = Tenz::DialogResult_TOTAL;
        gTQGameSceneMessageBox.CallKyvChoicePopup(u"Buy?", "T_Yes", c.b1, c.b2);
        ASSERT_TRUE(Popup().IsActive());
        EXPECT_EQ(Trigger().m_NumButtons, c.buttons);
        Popup().PopUpButtonPressed(c.press);
        EXPECT_EQ(gTQGameSceneMessageBox.m_ChoiceResult, c.result);
        // An ignored answer leaves the box held.
        EXPECT_EQ(gTQGameSceneMessageBox.m_bShowingDialog, c.result == Tenz::DialogResult_TOTAL);
        if (c.result != Tenz::DialogResult_TOTAL)
        {
            // The trigger keeps the raw index while the box keeps the button it stands for: after
            // a press of 2, m_PopupResult holds the value 2 and the box holds BUTTON3.
            EXPECT_EQ(Trigger().m_PopupResult, static_cast<Tenz::DialogResult>(c.press));
        }
    }
}

// A popup still up is finished with its first button when the next one
// opens; that press answers the old popup, never the new choice.
TEST_F(KyvTrigger, AChoiceOverAPopupStillUpWaitsForItsOwnAnswer)
{
    MakeScreens();
    for (const bool oldIsChoice : {false, true})
    {
        SCOPED_TRACE(oldIsChoice);
        // The old choice has three buttons and the new one two, so the counts of 2 checked below
        // can only belong to the new popup.
        if (oldIsChoice)
            gTQGameSceneMessageBox.CallKyvChoicePopup(u"Jail?", "T_Pay", "T_Roll", "T_Card");
        else
            gTQGameSceneMessageBox.CallKyvPopup(u"Pay 50", "T_Ok");
        ASSERT_TRUE(Popup().IsActive());
        // Set before the second call because the old popup is finished inside that call. If its
        // press were taken as an answer to the new choice, the result would no longer be
        // DialogResult_TOTAL.
        gTQGameSceneMessageBox.m_ChoiceResult = Tenz::DialogResult_TOTAL;
        gTQGameSceneMessageBox.CallKyvChoicePopup(u"Buy?", "T_Yes", "T_No", "UNUSED");
        ASSERT_TRUE(Popup().IsActive());
        EXPECT_EQ(Popup().m_NumButtons, 2u);
        EXPECT_EQ(Trigger().m_NumButtons, 2u);
        EXPECT_EQ(gTQGameSceneMessageBox.m_ChoiceResult, Tenz::DialogResult_TOTAL);
        EXPECT_TRUE(gTQGameSceneMessageBox.IsShowingDialog());
        Popup().PopUpButtonPressed(1);
        EXPECT_EQ(gTQGameSceneMessageBox.GetChoicePopupResult(), Tenz::BUTTON2);
    }
}

// The box says whether the popup up is a choice still to be answered: not
// after its answer, nor once a plain popup replaces it.
TEST_F(KyvTrigger, TheBoxKnowsAChoiceAwaitsItsAnswer)
{
    MakeScreens();
    // Answers the same text for any id, because a choice whose text is missing is not shown at
    // all.
    gTQGameSceneMessageBox.SetTextLookup([](const char*) -> const char16_t* { return u"Buy?"; });
    gTQGameSceneMessageBox.DisplayChoicePopup(nullptr, 3, "T_Yes", "T_No", {});
    ASSERT_TRUE(Popup().IsActive());
    EXPECT_TRUE(gTQGameSceneMessageBox.IsChoiceAwaited());
    Popup().PopUpButtonPressed(0);
    EXPECT_FALSE(gTQGameSceneMessageBox.IsChoiceAwaited());

    // The first choice has been answered, so a second one is needed to see what a message and a
    // plain popup do to one still open.
    gTQGameSceneMessageBox.DisplayChoicePopup(nullptr, 3, "T_Yes", "T_No", {});
    EXPECT_TRUE(gTQGameSceneMessageBox.IsChoiceAwaited());
    // An information message goes to the heads-up display: the choice stays up.
    gTQGameSceneMessageBox.CallKyvInfoMessage(u"Passed the start", 5);
    EXPECT_TRUE(gTQGameSceneMessageBox.IsChoiceAwaited());
    gTQGameSceneMessageBox.CallKyvPopup(u"Pay 50", "T_Ok");
    ASSERT_TRUE(Popup().IsActive());
    // A popup is still up here, so the box cannot go by the screen alone: it has to know that the
    // plain popup took the choice's place.
    EXPECT_FALSE(gTQGameSceneMessageBox.IsChoiceAwaited());
}

// With no screen to show it the box does not wait for an answer that cannot
// come.
TEST_F(KyvTrigger, WithoutTheScreenTheBoxDoesNotWait)
{
    // Only the trigger exists at this point. Each call reports false, and the box must not mark a
    // dialog as showing, since no press could ever lower that flag.
    EXPECT_FALSE(gTQGameSceneMessageBox.CallKyvChoicePopup(u"Buy?", "T_Yes", "T_No", "UNUSED"));
    EXPECT_FALSE(gTQGameSceneMessageBox.CallKyvPopup(u"Pay 50", "T_Ok"));
    EXPECT_FALSE(gTQGameSceneMessageBox.CallKyvInfoMessage(u"Passed the start", 5));
    EXPECT_FALSE(gTQGameSceneMessageBox.IsShowingDialog());
    EXPECT_FALSE(gTQGameSceneMessageBox.IsChoiceAwaited());
    // The second way to fail: the popup screen now exists but the trigger is switched off. Turning
    // it on again makes the same call succeed, which shows that the flag alone made the
    // difference.
    Trigger().m_Activated = false;
    Make<BlueprintModuleMenuPopup>("MenuPopup");
    EXPECT_FALSE(gTQGameSceneMessageBox.CallKyvPopup(u"Pay 50", "T_Ok"));
    EXPECT_FALSE(gTQGameSceneMessageBox.IsShowingDialog());
    Trigger().m_Activated = true;
    EXPECT_TRUE(gTQGameSceneMessageBox.CallKyvPopup(u"Pay 50", "T_Ok"));
    EXPECT_TRUE(gTQGameSceneMessageBox.IsShowingDialog());
}

// Sends messages to the trigger directly, so that its own state can be seen. The button count
// changes only when a popup is really shown.
TEST_F(KyvTrigger, DeactivatedOrWithoutItsScreenNothingShows)
{
    Send(Launch(TENURAGAMEMESSAGEBOXTYPE_CHOICE_POPUP, u"Buy?", "T_Yes", "T_No"));
    EXPECT_EQ(Trigger().m_NumButtons, 0u) << "no popup entity: the count stays";
    MakeScreens();
    Send(Launch(TENURAGAMEMESSAGEBOXTYPE_CHOICE_POPUP, u"Buy?", "T_Yes", "T_No"));
    EXPECT_EQ(Trigger().m_NumButtons, 2u);
    // Closes the popup, so the IsActive() checks further down speak for the messages sent after
    // it.
    Popup().PopUpButtonPressed(1);

    Trigger().m_Activated = false;
    TenuraUIMessage message = Launch(TENURAGAMEMESSAGEBOXTYPE_POPUP, u"Hi", "T_Ok");
    // Called on the module itself because the test wants its own return value, not the manager's.
    EXPECT_FALSE(Trigger().HandleMessage(
        MessageGeneric<TenuraUIMessage, KilnorMessage::MESSAGE_LAUNCH_SCREEN>(message), kNoEntity));
    EXPECT_FALSE(Popup().IsActive());
    // Still the 2 of the choice before; had the ignored one-button popup been counted, this would
    // be 1.
    EXPECT_EQ(Trigger().m_NumButtons, 2u);
    Trigger().m_Activated = true;
    // No screen for the last kind.
    Send(Launch(TENURAGAMEMESSAGEBOXTYPE_NOSCREEN, u"Hi", "T_Ok"));
    EXPECT_FALSE(Popup().IsActive());
    ASSERT_NE(ModuleHud::GetModule(), nullptr);
    EXPECT_FALSE(ModuleHud::GetModule()->m_MessagePopupActive);
}

TEST_F(KyvTrigger, InformationAndCardsGoToTheirScreens)
{
    MakeScreens();
    std::vector<std::string> lines;
    // The sink holds the address of a local vector, so it has to be taken out before the vector
    // goes.
    SceneLog::SetSink(&KeepLine, &lines);
    Send(Launch(TENURAGAMEMESSAGEBOXTYPE_INFORMATION_MESSAGE, u"Passed Go", "T_Ok"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "kyv 5 ShowMessagePopup Passed Go 5"), lines.end());
    EXPECT_TRUE(ModuleHud::GetModule()->m_MessagePopupActive);
    EXPECT_FALSE(Popup().IsActive());
    lines.clear();
    // The message carries only the text. Pile and card number come from what was recorded in the
    // box beforehand, which gives "SetCard 1 6 Bank error"; the launch uses the record up, so the
    // next one finds none.
    gTQGameSceneMessageBox.SetupCard(6, Tenz::TOLVANE_CHEST, Tenz::AI);
    Send(Launch(TENURAGAMEMESSAGEBOXTYPE_SKELLAN_CARD, u"Bank error", "T_Ok"));
    ASSERT_NE(ModuleSkellanCard::GetModule(), nullptr);
    EXPECT_TRUE(ModuleSkellanCard::GetModule()->m_IsActive);
    // An open card screen counts as an active screen just as a popup does, until it is closed.
    EXPECT_TRUE(Trigger().IsKyvScreenActive());
    ModuleSkellanCard::GetModule()->CloseScreen();
    EXPECT_FALSE(Trigger().IsKyvScreenActive());
    // With no card recorded: pile 2, card -1.
    Send(Launch(TENURAGAMEMESSAGEBOXTYPE_SKELLAN_CARD, u"Again", "T_Ok"));
    SceneLog::SetSink(nullptr, nullptr);
    for (const char* card : {"kyv 6 SetCard 1 6 Bank error", "kyv 6 SetCard 2 -1 Again"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), card), lines.end()) << card;
    // A shorter text after longer ones of every kind shows alone (it waits
    // for the popup showing).
    Send(Launch(TENURAGAMEMESSAGEBOXTYPE_INFORMATION_MESSAGE, u"Go", "T_Ok"));
    ASSERT_EQ(ModuleHud::GetModule()->m_MessagePopupQueue.size(), 1u);
    // "Passed Go" went the same way earlier. A text copied over it without its end would read
    // "Gossed Go".
    EXPECT_EQ(ModuleHud::GetModule()->m_MessagePopupQueue.back().message, "Go");
}

// The popups the clients and the turn summary ask for reach the heads-up
// display through start-up's adapter: the text id's template filled in, a
// long one cut at 127 units, one that does not fill not shown.
TEST_F(KyvTrigger, StartUpsPopupAdapterFillsTheTextIntoTheHud)
{
    MakeScreens();
    // Held in a named local so that it lasts until the end of the test; a temporary would be gone
    // before the first Show().
    const StartUpTest::GamePresentersInstalled presenters;
    std::vector<std::string> lines;
    SceneLog::SetSink(&KeepLine, &lines);
    // The string given as the text id serves here as the template itself, so %1 becomes 50 and the
    // 4 is passed on as the time.
    Tenz::HudPopups::Show("Paid %1 rent", {Tenz::Locale::StringParam(u"50")}, 4);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "kyv 5 ShowMessagePopup Paid 50 rent 4"), lines.end());
    // This popup stays up, so what is shown next lands in the queue, where its text can be read.
    EXPECT_TRUE(ModuleHud::GetModule()->m_MessagePopupActive);
    const std::u16string longName(200, u'x');
    Tenz::HudPopups::Show("%1", {Tenz::Locale::StringParam(longName.c_str())}, 4);
    // Asks for a second parameter when only one is given, so the text cannot be filled. The queue
    // then holds one entry, not two.
    Tenz::HudPopups::Show("%2", {Tenz::Locale::StringParam(u"one")}, 4);
    SceneLog::SetSink(nullptr, nullptr);
    ASSERT_EQ(ModuleHud::GetModule()->m_MessagePopupQueue.size(), 1u);
    EXPECT_EQ(ModuleHud::GetModule()->m_MessagePopupQueue.back().message, std::string(127, 'x'));
}

// Each u00e9 becomes a backslash, an X and four hex digits, six bytes in all, so 256 units need
// 1,536. The text has to be cut to the buffer without splitting an escape.
TEST_F(KyvTrigger, ALongWideTextIsCutBetweenCharacters)
{
    MakeScreens();
    // A popup showing: the long one waits in the queue as the trigger cut it.
    ModuleHud::GetModule()->m_MessagePopupActive = true;
    std::vector<std::string> lines;
    SceneLog::SetSink(&KeepLine, &lines);
    // fixed: 256 units of six-byte escapes, no terminator in the message.
    TenuraUIMessage message = Launch(TENURAGAMEMESSAGEBOXTYPE_INFORMATION_MESSAGE, u"", "T_Ok");
    // Overwrites every unit, the last one included, so the reader must stop at the array's size
    // and not wait for a terminator.
    for (char16_t& c : message.messageString)
        c = u'\u00e9';
    Send(message);
    SceneLog::SetSink(nullptr, nullptr);
    ASSERT_EQ(ModuleHud::GetModule()->m_MessagePopupQueue.size(), 1u);
    const std::string& shown = ModuleHud::GetModule()->m_MessagePopupQueue.front().message;
    // Strictly less, because the terminating zero needs a byte of the buffer too.
    ASSERT_LT(shown.size(), kKyvScreenTextBytes);
    EXPECT_EQ(shown.size() % 6, 0u) << "whole escapes only";
    EXPECT_EQ(shown.substr(0, 6), "\\X00e9");
}

} // namespace
