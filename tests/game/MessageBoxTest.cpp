/*
 * Drives the message box alone, between a view that records what it is sent and a small table of
 * texts. A test shows a message, popup or choice, reads the recorded launch, and then plays the
 * user's part by calling SetChoiceResult() or OnButtonPress(), or by closing the screen. The
 * recorder never answers by itself, so a held box stays held until the test acts. A closed screen
 * is noticed only in Update(), which is why closing takes a frame. The last test checks the
 * conversion of wide text to escaped ASCII by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/KyvText.h"
#include "game/TQAction.h"
#include "game/TQGameSceneMessageBox.h"
#include "tests/rules/state/StateTestSupport.h"

using namespace Tenz;

namespace
{

// The UI trigger entity: records what it is sent; its screen is up while
// `active`.
class RecordingTrigger final : public iTQKyvTriggerView
{
public:
    // An owned copy of one message. The message holds its button texts as pointers, so they are
    // copied into strings that stay valid when the tests compare them later.
    struct Launch
    {
        std::u16string text;
        Entities::TenuraGameMessageBoxType type;
        std::string buttons[3];
        u32 modal;
        u32 autoDismiss;
    };
    std::vector<Launch> launches;
    std::vector<Entities::KyvStartPopupData> trcStarts;
    int trcCloses = 0;
    // Set by the tests, not by LaunchScreen(). It starts true so that a launched message counts as
    // up from its first frame.
    bool active = true;

    [[nodiscard]] bool IsKyvScreenActive() const override { return active; }
    void LaunchScreen(const Entities::TenuraUIMessage& m) override
    {
        // Building a std::string from a null pointer is not allowed, so this relies on the box
        // sending "UNUSED" in place of a missing button text.
        launches.push_back({m.messageString,
                            m.messageBox,
                            {m.button0text, m.button1text, m.button2text},
                            m.modalScreen,
                            m.autoDismissTime});
    }
    void StartTRCPopup(const Entities::KyvStartPopupData& popup) override { trcStarts.push_back(popup); }
    void CloseTRCPopup() override { ++trcCloses; }
};

// Texts for a few ids; every other id has none.
const char16_t* LookUp(const char* id)
{
    static const struct
    {
        const char* id;
        const char16_t* text;
    } kTexts[] = {
        {"T_PassedGoCollect", u"%1 passes the start"},
        {"T_PlayerForfeit", u"%1 forfeits"},
        {"T_BuyProperty", u"Buy %1?"},
        {"T_IncomeTaxChoice", u"Pay 10% or 200?"},
        {"T_AccountsInstructionText", u"Accounts"},
    };
    for (const auto& t : kTexts)
    {
        if (std::strcmp(t.id, id) == 0)
            return t.text;
    }
    // Null is how the box learns that an id has no text; what it then shows differs between
    // messages, popups and choices.
    return nullptr;
}

class MessageBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.SetKyvTrigger(&trigger);
        box.SetTextLookup(&LookUp);
        // The mode picks the message table: the classic one has the rows used here, while quick
        // play gives no strings. The result is dropped on purpose.
        static_cast<void>(box.Init(eTQGM_Classic));
        // One player of each kind, because whether a message is shown can depend on who it is
        // about.
        game.Player(0).SetPlayerType(ePT_Human);
        game.Player(1).SetPlayerType(ePT_AI);
    }
    // The screen closes; the box sees it at its next frame.
    void CloseScreen()
    {
        // The flag goes back up after the one frame, so the next launch is again seen as open;
        // left down, the next Update() would release a new message at once.
        trigger.active = false;
        box.Update();
        trigger.active = true;
    }

    // Declared before the box and so destroyed after it: the box's pointer to its view stays valid
    // for the box's whole life.
    RecordingTrigger trigger;
    StateTest::Game game;
    cTQGameSceneMessageBox box;
};

// Information messages close by themselves and never hold the game; every
// other row is a popup with OK that holds it.
TEST_F(MessageBox, GameMessageKinds)
{
    // Ids of the rows expected to be information messages; a row that changes kind has to be added
    // or removed here.
    const s32 nonModal[] = {5, 7, 8, 14, 15, 17, 24, 43, 44};
    for (s32 id = 0; id < kNumClassicGameMessages; ++id)
    {
        SCOPED_TRACE(id);
        // Emptied for each id, so a size of 1 means this id launched exactly one screen.
        trigger.launches.clear();
        box.DisplayGameMessage(eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, &game.Player(0), id,
                               {Locale::StringParam(u"Anna")});
        ASSERT_EQ(trigger.launches.size(), 1u);
        const bool info = std::find(std::begin(nonModal), std::end(nonModal), id) != std::end(nonModal);
        const auto& launch = trigger.launches[0];
        EXPECT_EQ(launch.type, info ? Entities::TENURAGAMEMESSAGEBOXTYPE_INFORMATION_MESSAGE
                                    : Entities::TENURAGAMEMESSAGEBOXTYPE_POPUP);
        // Information messages close after 5, while 0 goes with the popups, which wait for the
        // user.
        EXPECT_EQ(launch.autoDismiss, info ? 5u : 0u);
        // The 1 goes with the information messages, which do not hold the game, and the 0 with the
        // popups, which do.
        EXPECT_EQ(launch.modal, info ? 1u : 0u);
        EXPECT_EQ(launch.buttons[0], info ? "UNUSED" : "T_Ok");
        EXPECT_EQ(box.IsPausedForModalMessage(), !info);
        EXPECT_EQ(box.IsShowingDialog(), !info);
        // Releases the box before the next id. Without it the hold of one popup would still be
        // there when an information message is checked.
        CloseScreen();
        EXPECT_FALSE(box.IsPausedForModalMessage());
    }
    box.DisplayGameMessage(eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, &game.Player(0), 17,
                           {Locale::StringParam(u"Anna")});
    EXPECT_EQ(trigger.launches.back().text, u"Anna passes the start");
    EXPECT_EQ(std::u16string(box.m_paCurrentDialogTitle), u"Anna");
    // quirk: the information message sets the pause without holding.
    EXPECT_TRUE(box.m_bPausedForMessage);
}

// Two cases: rows that are skipped for a computer player, and a message with no player at all,
// which is shown and holds like one for a human.
TEST_F(MessageBox, WhoIsHeld)
{
    // A standard row about a computer player shows nothing.
    box.DisplayGameMessage(eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, &game.Player(1), 50, {});
    box.DisplayGameMessage(eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, &game.Player(1), 51, {});
    EXPECT_TRUE(trigger.launches.empty());
    EXPECT_FALSE(box.m_bPausedForMessage);
    // Without a player the message holds until its screen closes.
    box.DisplayGameMessage(eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, nullptr, 3, {Locale::StringParam(u"Mayfair")});
    ASSERT_EQ(trigger.launches.size(), 1u);
    EXPECT_EQ(trigger.launches[0].text, u"Buy Mayfair?");
    // Frames that pass while the screen is still up must not release the game; only the closed
    // screen does.
    box.Update();
    box.Update();
    EXPECT_TRUE(box.IsPausedForModalMessage());
    CloseScreen();
    EXPECT_FALSE(box.IsPausedForModalMessage());
    EXPECT_FALSE(box.IsShowingDialog()) << "the last frame's dialog is gone after the next frame";
}

// A message whose id has no text shows an empty text and holds as any other.
TEST_F(MessageBox, MessageWithoutTextShowsEmptyAndHolds)
{
    // Id 0 has no text in the table above and -1 lies below any row; neither may stop the message
    // from being shown.
    for (s32 id : {0, 60, -1})
    {
        SCOPED_TRACE(id);
        trigger.launches.clear();
        box.DisplayGameMessage(eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, &game.Player(0), id, {});
        ASSERT_EQ(trigger.launches.size(), 1u);
        EXPECT_EQ(trigger.launches[0].text, u"");
        EXPECT_EQ(box.m_paCurrentDialogMessage[0], u'\0');
        EXPECT_TRUE(box.IsPausedForModalMessage());
        CloseScreen();
    }
}

// The result has three states to keep apart: DialogResult_TOTAL for no answer yet, a numbered
// button that is used up by the first read, and OKBUTTON, which stays until the next choice.
TEST_F(MessageBox, ChoicesAndTheirAnswers)
{
    box.DisplayChoicePopup(&game.Player(0), 3, "T_Yes", "T_No", {Locale::StringParam(u"Mayfair")});
    ASSERT_EQ(trigger.launches.size(), 1u);
    EXPECT_EQ(trigger.launches[0].type, Entities::TENURAGAMEMESSAGEBOXTYPE_CHOICE_POPUP);
    EXPECT_EQ(trigger.launches[0].buttons[0], "T_Yes");
    EXPECT_EQ(trigger.launches[0].buttons[1], "T_No");
    EXPECT_EQ(trigger.launches[0].buttons[2], "UNUSED");
    EXPECT_EQ(box.GetChoicePopupResult(), DialogResult_TOTAL);
    // Only a button the popup has: anything else is ignored.
    for (s32 index : {-1, 2, 5, 1000})
    {
        // With two buttons the valid indexes are 0 and 1, so 2 is the first one past the end.
        box.SetChoiceResult(index, 2);
        EXPECT_EQ(box.GetChoicePopupResult(), DialogResult_TOTAL) << index;
    }
    box.SetChoiceResult(1, 2);
    EXPECT_EQ(box.GetChoicePopupResult(), BUTTON2);
    // Reading BUTTON2 cleared it, so an answer cannot be taken for a second question.
    EXPECT_EQ(box.GetChoicePopupResult(), DialogResult_TOTAL);

    // A missing middle text becomes "UNUSED" but keeps its place: "T_C" stays the third button,
    // answered with index 2.
    box.DisplayChoicePopup(0, &game.Player(0), 49, "T_A", nullptr, "T_C", {});
    EXPECT_EQ(trigger.launches.back().buttons[1], "UNUSED");
    EXPECT_EQ(trigger.launches.back().text, u"") << "a template that fails to fill shows empty";
    box.SetChoiceResult(2, 3);
    EXPECT_EQ(box.GetChoicePopupResult(), BUTTON3);

    // quirk: OKBUTTON is answered again until the next choice.
    box.DisplayChoicePopup(&game.Player(0), 3, "T_Ok", nullptr, {});
    EXPECT_EQ(trigger.launches.back().type, Entities::TENURAGAMEMESSAGEBOXTYPE_POPUP);
    box.SetChoiceResult(0, 1);
    EXPECT_EQ(box.GetChoicePopupResult(), OKBUTTON);
    EXPECT_EQ(box.GetChoicePopupResult(), OKBUTTON);
    // Opening a new choice clears the OKBUTTON that was still standing.
    box.DisplayChoicePopup(&game.Player(0), 3, "T_Yes", "T_No", {});
    EXPECT_EQ(box.GetChoicePopupResult(), DialogResult_TOTAL);

    // A choice whose text is missing shows nothing, and the last answer is
    // not read as its answer.
    box.SetChoiceResult(0, 2);
    // The launches are kept from here on, so "nothing shown" is checked as an unchanged count.
    const size_t sent = trigger.launches.size();
    box.DisplayChoicePopup(&game.Player(0), 0, "T_Yes", "T_No", {});
    EXPECT_EQ(trigger.launches.size(), sent);
    EXPECT_EQ(box.GetChoicePopupResult(), DialogResult_TOTAL);
    // Leaves an OKBUTTON behind this time, the answer that reading does not clear, and then asks
    // for an id that has no row.
    box.SetChoiceResult(0, 1);
    box.DisplayChoicePopup(0, &game.Player(0), 1000, "T_A", "T_B", "T_C", {});
    EXPECT_EQ(trigger.launches.size(), sent);
    EXPECT_EQ(box.GetChoicePopupResult(), DialogResult_TOTAL);
}

// With no view installed nothing could close a message, so the box must not pause for one. A
// choice reads as its second button, here "T_No", so a caller waiting for an answer still gets
// one.
TEST_F(MessageBox, WithoutUiNothingShowsAndChoicesReadTheSecondButton)
{
    box.SetKyvTrigger(nullptr);
    box.DisplayGameMessage(eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, nullptr, 3, {});
    box.DisplayChoicePopup(&game.Player(0), 3, "T_Yes", "T_No", {});
    // Reports true although there was no view to show it, so this result does not tell whether a
    // popup appeared.
    EXPECT_TRUE(box.DisplayGamePopup(36, nullptr, -1));
    EXPECT_FALSE(box.m_bPausedForMessage);
    // quirk: the second button without a UI.
    EXPECT_EQ(box.GetChoicePopupResult(), BUTTON2);
    EXPECT_FALSE(box.IsMessagePopupDisplayed());
}

TEST_F(MessageBox, PopupsCardsAndModes)
{
    EXPECT_TRUE(box.DisplayGamePopup(36, nullptr, -1));
    EXPECT_EQ(trigger.launches.back().text, u"Accounts");
    // A popup whose text is missing shows this fixed text, whereas a game message shows an empty
    // one and a choice is not shown.
    EXPECT_TRUE(box.DisplayGamePopup(20, nullptr, -1));
    EXPECT_EQ(trigger.launches.back().text, u"<Could not find wstring. Test value>");
    EXPECT_EQ(trigger.launches.back().buttons[0], "T_Ok");

    // A recorded card changes how the next message popup goes out: as a card screen, not as a
    // plain popup.
    box.SetupCard(4, TOLVANE_CHEST, LOCAL_HUMAN);
    box.DisplayMessagePopup(u"You won a prize");
    EXPECT_EQ(trigger.launches.back().type, Entities::TENURAGAMEMESSAGEBOXTYPE_SKELLAN_CARD);
    // Start values that differ from the expected card, so a match proves that GetCard() wrote
    // them.
    u32 index = 0;
    DrawCardType pile = DRAWCARD_INVALID;
    SkellanCard_PlayerType who = PLAYERTYPE_INVALID;
    EXPECT_TRUE(box.GetCard(&index, &pile, &who));
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(pile, TOLVANE_CHEST);
    // The first call took the card out, so it is handed over once.
    EXPECT_FALSE(box.GetCard(&index, &pile, &who));

    // The text lookup is still installed; the strings are missing because this mode has no rows
    // for them.
    static_cast<void>(box.Init(eTQGM_Quickplay));
    for (s32 id = 0; id < kNumClassicGameMessages; ++id)
        EXPECT_EQ(box.GetMessageString(id), nullptr);
}

TEST_F(MessageBox, PlatformPopups)
{
    // The callback is a plain function with a context pointer, so the lambda can capture nothing
    // and writes to statics. Statics outlive a run of the test, hence the reset below.
    static int closes;
    static s32 lastButton;
    closes = 0;
    cTQGameSceneMessageBox::TRCPopup popup;
    box.DisplayTRCPopup(popup); // no message: ignored
    EXPECT_TRUE(trigger.trcStarts.empty());
    popup.pMessage = u"Card full \u20ac";
    // Only the second button gets a text. The other two arrive with the defaults "No" and "X", and
    // one button is counted.
    popup.pButton1Message = u"Retry";
    popup.OnCloseResponseCallBack = {[](void*, s32 button)
                                     {
                                         ++closes;
                                         lastButton = button;
                                     },
                                     nullptr};
    box.DisplayTRCPopup(popup);
    ASSERT_EQ(trigger.trcStarts.size(), 1u);
    const auto& start = trigger.trcStarts[0];
    EXPECT_EQ(start.mMessage, "Card full \\X20ac");
    EXPECT_EQ(start.mButton0Text, "No");
    EXPECT_EQ(start.mButton1Text, "Retry");
    EXPECT_EQ(start.mButton2Text, "X");
    EXPECT_EQ(start.mNumButtons, 1u);
    // These values are what a press reports to OnButtonPress(): the first button means no and the
    // second yes.
    EXPECT_EQ(start.mButton0ReturnValue, POPUP_TRC_NO);
    EXPECT_EQ(start.mButton1ReturnValue, POPUP_TRC_YES);
    EXPECT_EQ(start.mButton2ReturnValue, POPUP_TRC_INVALID);
    EXPECT_TRUE(box.m_bPausedForTRCMessage);
    EXPECT_TRUE(box.IsPausedForModalMessage());
    // quirk: the box keeps the caller's texts.
    EXPECT_EQ(box.m_TRCPopup.pMessage, popup.pMessage);
    box.OnButtonPress(POPUP_TRC_YES);
    // The popup has been answered, so a second press finds nothing waiting: the callback has still
    // run once and the last button is still yes.
    box.OnButtonPress(POPUP_TRC_NO);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(lastButton, POPUP_TRC_YES);
    EXPECT_FALSE(box.m_bPausedForTRCMessage);
    box.ClearTRC();
    EXPECT_EQ(trigger.trcCloses, 1);
    // The box only borrows the caller's texts, so they must stay alive until ClearTRC() drops the
    // pointers.
    EXPECT_EQ(box.m_TRCPopup.pMessage, nullptr);
}

TEST(KyvText, EscapesAndCutsBetweenCharacters)
{
    char out[16];
    // Needs 1 + 6 + 1 bytes and the terminator, 9 of the 16, so nothing is cut.
    EXPECT_TRUE(Entities::ConvertWideToAscii(u"a\u20acb", out, sizeof(out)));
    EXPECT_STREQ(out, "a\\X20acb");
    // Null is reported as a failure, yet the buffer is still ended at its first byte, so the text
    // of the call before cannot be read as the result.
    EXPECT_FALSE(Entities::ConvertWideToAscii(nullptr, out, sizeof(out)));
    EXPECT_STREQ(out, "");
    // 256 units above 126 would take 1,536 bytes: the text stops at the last
    // escape that fits whole.
    std::u16string wide(256, u'\u00e9');
    char small[20];
    // Three escapes take 18 bytes and the terminator makes 19; a fourth would need 25. A cut text
    // still counts as success.
    EXPECT_TRUE(Entities::ConvertWideToAscii(wide.c_str(), small, sizeof(small)));
    EXPECT_STREQ(small, "\\X00e9\\X00e9\\X00e9");
    // Six bytes and the terminator fill the buffer exactly, the smallest size that holds one
    // escape.
    char exact[7];
    EXPECT_TRUE(Entities::ConvertWideToAscii(u"\u00e9", exact, sizeof(exact)));
    EXPECT_STREQ(exact, "\\X00e9");
}

} // namespace
