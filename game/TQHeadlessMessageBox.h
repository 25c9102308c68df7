// The message box the table game runs until it has a UI trigger entity: game
// messages, choice popups, game popups, message popups, reminders and the modal
// UI dialog that the rules engine and the human client show to the people at
// the console.
//
// This is the box as it runs without its UI screen: nothing is drawn, every
// call is written to the scene log, and the box answers as it would with no
// screen up. A modal message (m_bPausedForMessage without m_bNonModal) ends at
// the next Update, because no screen keeps it up. A choice popup's result is -1
// until a button is chosen (SelectChoice, which the UI screen calls when a
// button is pressed); the choice is then handed out once and the popup is gone.
// The modal dialog stays up until DismissDialog. Main thread only.
#pragma once

#include <initializer_list>

#include "rules/NextWork.h"
#include "rules/PresenterMessageBox.h"

namespace Tenz
{

// A message's parameters as one short line for the scene log: texts narrowed to
// their low byte, numbers in decimal, separated by commas.
void FormatMessageParameters(std::initializer_list<Locale::Param> parameters, char* out, u32 size);

class cTQHeadlessMessageBox final : public iTQPresenterMessageBox
{
public:
    static constexpr s32 kNumGameMessages = 60;
    static constexpr u32 kMaxButtons = 3;

    static cTQHeadlessMessageBox* GetSingleton() { return &s_MessageBox; }

    bool m_bPausedForMessage = false;
    bool m_bNonModal = false;
    bool m_bPausedForTRCMessage = false;

    // Entry messageIndex (0-59) of the game message table; another index is
    // ignored.
    void DisplayGameMessage(eTQGameMessagePosition position, s32 player, s32 messageIndex,
                            std::initializer_list<Locale::Param> parameters = {});
    void ClearGameMessage();
    [[nodiscard]] s32 GetGameMessage() const { return m_GameMessage; }

    // A popup with up to three buttons (text ids; null for none) and its
    // parameters. Showing one drops any earlier choice.
    void DisplayChoicePopup(s32 popupId, std::initializer_list<const char*> buttons,
                            std::initializer_list<Locale::Param> parameters = {});
    void ClearChoicePopup();
    [[nodiscard]] s32 GetChoicePopup() const { return m_ChoicePopup; }
    // The chosen button (1-3; 0 for a popup's own dismissal), handed out once;
    // -1 while none has been chosen.
    [[nodiscard]] s32 GetChoicePopupResult();
    // The screen's button press: the popup closes with that result. Ignored when
    // no popup is shown.
    void SelectChoice(s32 button);

    void DisplayGamePopup(s32 popupIndex);
    void ClearGamePopup();
    void DisplayMessagePopup(const char* textId, std::initializer_list<Locale::Param> parameters = {});
    void ClearReminder();

    // The modal UI dialog (a UI message to the message-box entity).
    void ShowDialog(const char16_t* text);
    void DismissDialog();
    [[nodiscard]] bool IsShowingDialog() const { return m_bShowingDialog; }

    // The simulator's message: shown as a message popup; a modal one pauses the
    // simulator until the next Update.
    void ShowMessage(const char* textKey, std::initializer_list<Locale::Param> parameters,
                     bool nonModal) override;
    [[nodiscard]] bool IsPausedForModalMessage() const override
    {
        return m_bPausedForMessage && !m_bNonModal;
    }

    // Once a frame: a modal message ends (no screen holds it up past the frame
    // it was raised in).
    void Update()
    {
        m_bUpdateEndedModal = m_bPausedForMessage && !m_bNonModal;
        if (m_bUpdateEndedModal)
            m_bPausedForMessage = false;
    }
    // The earliest game time at which an Update could change anything (see
    // rules/NextWork.h): at once while a modal message is up and after the
    // Update that ended one (the rules go on at their next step); else kNoWork
    // (a choice is made by the screen's press).
    [[nodiscard]] u32 NextWork(u32 nowMs) const
    {
        return IsPausedForModalMessage() || m_bUpdateEndedModal ? nowMs : kNoWork;
    }
    // Back to the state after construction.
    void Reset();

private:
    static cTQHeadlessMessageBox s_MessageBox;

    s32 m_GameMessage = -1;
    s32 m_ChoicePopup = -1;
    s32 m_ChoiceResult = -1;
    s32 m_GamePopup = -1;
    bool m_bShowingDialog = false;
    bool m_bUpdateEndedModal = false;
};

} // namespace Tenz
