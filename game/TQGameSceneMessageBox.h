// The board game's message box: the one front for everything the game says to
// the players in a dialog. Short game messages (60 rows, by id), information
// messages that close by themselves, OK popups, drawn-card popups, choices of
// two or three buttons and the platform-requirement popups of the save system.
//
// It draws nothing: it formats the localised text and hands it to the UI
// trigger entity (iTQKyvTriggerView), which opens the screen and reports the
// pressed button back (ShowingDialog(false) and SetChoiceResult). Without a
// trigger entity nothing is shown, nothing holds the game and a pending choice
// reads as the second button. While a dialog is up the box holds the game: the
// simulator's pause test and the scene actions' popup wait read its flags.
//
// The texts of the text ids come from the installed text lookup (the string
// manager); a game message whose text is missing shows an empty text and holds
// as any other. Main thread only.
#pragma once

#include <initializer_list>

#include "game/TenuraUIMessage.h"
#include "rules/NextWork.h"
#include "rules/PresenterMessageBox.h"
#include "rules/state/Locale.h"
#include "rules/state/TQCCardDeck.h"

namespace Tenz
{

class cTQBasePlayer;

enum eTQGameMode : s32
{
    eTQGM_Classic = 0,
    eTQGM_Quickplay = 1,
};

enum DialogResult : s32
{
    OKBUTTON = 0,
    BUTTON1 = 1,
    BUTTON2 = 2,
    BUTTON3 = 3,
    BUTTON4 = 4,
    DialogResult_TOTAL = 5,
};

enum eGameMessageType : s32
{
    eGMType_Standard = 0,
    eGMType_AllPause = 1,
    eGMType_CPUPause = 2,
    eGMType_HumanPause = 3,
};

struct sGameMessageLookup
{
    const char* pString;
    eGameMessageType ePauseType;
};

inline constexpr s32 kNumClassicGameMessages = 60;
extern const sGameMessageLookup k_ClassicGameMessageLookups[kNumClassicGameMessages];

// The game popups the scene shows by number (the card deck names their
// count).
inline constexpr eTQGamePopup eQPGP_TenuraFormed = static_cast<eTQGamePopup>(16);
inline constexpr eTQGamePopup eQPGP_TransportTenuraFormed = static_cast<eTQGamePopup>(17);
inline constexpr eTQGamePopup eQPGP_UtilityTenuraFormed = static_cast<eTQGamePopup>(18);
inline constexpr eTQGamePopup eQPGP_HotelBuilt = static_cast<eTQGamePopup>(20);
inline constexpr eTQGamePopup eQPGP_HouseBuiltByLanding = static_cast<eTQGamePopup>(28);
inline constexpr eTQGamePopup eQPGP_HouseBuiltBySkellan = static_cast<eTQGamePopup>(29);
inline constexpr eTQGamePopup eQPGP_TabAppears = static_cast<eTQGamePopup>(31);
inline constexpr eTQGamePopup eQPGP_TabChanges = static_cast<eTQGamePopup>(32);

// The buttons the screens queue with the UI manager for the front end's
// scripts (the platform-requirement popup's return values among them).
enum KyvTenuraButton : s32
{
    NO_BUTTON_ON_STACK = 0,
    POPUP_BUTTON_0 = 1,
    POPUP_BUTTON_1 = 2,
    POPUP_BUTTON_2 = 3,
    POPUP_STANDARD_GAME = 4,
    POPUP_NETWORK_GAME = 5,
    CONNECT_ONLINE_TEST = 6,
    ABORT_ONLINE_TEST = 7,
    LOBBY_CONNECT_GAME = 8,
    LOBBY_CREATE_GAME = 9,
    PREGAME_LANDINGSCREEN_ACCEPTBUTTON = 10,
    PREGAME_LANDINGSCREEN_BACKBUTTON = 11,
    PREGAME_LANDINGSCREEN_LEAVEBUTTON = 12,
    MENUMAIN_BONUS_BUTTON = 13,
    MENUMAIN_STORE_BUTTON = 14,
    MENUMAIN_PLAY_BUTTON = 15,
    MENUMAIN_ONLINE_SELECTED_BUTTON = 16,
    MENUMAIN_OPTIONS_BUTTON = 17,
    MENUHOUSERULES_ACCEPTBUTTON = 18,
    MENUHOUSERULES_BACKBUTTON = 19,
    POPUP_AUTOSAVE_ENABLE = 20,
    POPUP_AUTOSAVE_DISABLE = 21,
    POPUP_TRC_NO = 22,
    POPUP_TRC_YES = 23,
    POPUP_TRC_INVALID = 24,
    MENUGAMESETUP_CANCEL_PRESSED = 25,
    MENUGAMESETUP_CONTINUE_PRESSED = 26,
    MENUGAMESETUP_MAP_CANCEL_PRESSED = 27,
    MENUGAMESETUP_MAP_CONTINUE_PRESSED = 28,
    MENUGAMESETUP_CUSTOMBUTTON = 29,
    MENUSTORE_ITEM_SELECTED = 30,
    MENUSTORE_EXIT_STORE = 31,
    MENUMAIN_SAVEGAME_BUTTON = 32,
    MENUMAIN_CREATE_ONLINE_BUTTON = 33,
    MENUMAIN_JOIN_CASUAL_BUTTON = 34,
    MENUMAIN_JOIN_RANKED_BUTTON = 35,
    MENUMAIN_JOIN_RANKED_SHORT_BUTTON = 36,
    MENUMAIN_JOIN_RANKED_SPEED_DIE_BUTTON = 37,
    MENUMAIN_JOIN_RANKED_FAST_DEAL_BUTTON = 38,
    MENUMAIN_JOIN_RANKED_BULL_MARKET_BUTTON = 39,
    MENUMAIN_LEADERBOARD_SELECTED_BUTTON = 40,
    MENUMAIN_ONLINE_BACK_BUTTON = 41,
    SAVEDGAME_CANCEL_BUTTON = 42,
    SAVEDGAME_SAVESLOT_SELECTED_BUTTON = 43,
    OPTIONS_CANCEL_PRESSED = 44,
    OPTIONS_CHANGE_PROFILE = 45,
    PROFILE_PROFILE_SELECTED = 46,
    PROFILE_POPUP_BUTTON0_SELECTED = 47,
    PROFILE_POPUP_BUTTON1_SELECTED = 48,
    PROFILE_CANCEL_SELECTED = 49,
    BONUS_CANCEL_PRESSED = 50,
    ONLINE_BROWSER_CANCEL_PRESSED = 51,
    ONLINE_BROWSER_GAME_SELECTED = 52,
    ONLINE_LEADERBOARD_CANCEL_SELECTED = 53,
    MENUMAIN_QUICKMATCH_BUTTON = 54,
    MENUMAIN_CREATE_CASUAL_BUTTON = 55,
    MENUMAIN_CREATE_RANKED_BUTTON = 56,
    MENUMAIN_PROFILE_SELECTED_BUTTON = 57,
    MENUMAIN_PROFILE_EDIT_ACCOUNT_BUTTON = 58,
    MENU_LANGUAGE_SELECTED_BUTTON = 59,
    MENUMAIN_JOIN_LIVE_PARTY = 60,
    STARTUP_SHOW_CORRUPT_PERSONA_POPUP = 61,
    STARTUP_CONTINUE_GAME = 62,
    STARTUP_EXIT_TO_MENU = 63,
    KyvTenuraButton_TOTAL = 64,
};

// A message's parameters as one short line for the scene log: texts narrowed to
// their low byte, numbers in decimal, separated by commas.
void FormatMessageParameters(std::initializer_list<Locale::Param> parameters, char* out, u32 size);

class cTQGameSceneMessageBox final : public iTQPresenterMessageBox
{
public:
    static constexpr u32 kTitleChars = 64;
    static constexpr u32 kMessageChars = 256;
    static constexpr u32 kPopupFormatChars = 512;
    static constexpr u32 kNoCard = 0xFFFFFFFFu;

    // A function of the caller called with its context and the pressed button.
    struct Callback1
    {
        void (*pFunction)(void* context, s32 button) = nullptr;
        void* pContext = nullptr;
    };
    // The platform-requirement popup. The box keeps the caller's text
    // pointers: the caller keeps them alive until ClearTRC.
    struct TRCPopup
    {
        const char16_t* pMessage = nullptr;
        const char16_t* pButton0Message = nullptr;
        const char16_t* pButton1Message = nullptr;
        bool (*OnClosingResponseCallBack)(s32 button) = nullptr;
        Callback1 OnCloseResponseCallBack = {&NOPCallback, nullptr};
    };
    static void NOPCallback(void* context, s32 button)
    {
        (void)context;
        (void)button;
    }
    // The text of a text id, or null when there is none.
    using TextLookup = const char16_t* (*)(const char* textId);

    eTQGameMode m_eActiveGameMode = eTQGM_Classic;
    char16_t m_paCurrentDialogTitle[kTitleChars] = {};
    char16_t m_paCurrentDialogMessage[kMessageChars] = {};
    bool m_bPausedForMessage = false;
    bool m_bPausedForTRCMessage = false;
    const cTQBasePlayer* m_pMessageFocusPlayer = nullptr;
    bool m_bShowingDialog = false;
    bool m_bShowingDialogLastFrame = false;
    bool m_bNonModal = false;
    bool m_ShowingReminder = false;
    DialogResult m_ChoiceResult = DialogResult_TOTAL;
    // The screen launched last is a choice's popup.
    bool m_bChoiceUp = false;
    TRCPopup m_TRCPopup;
    DrawCardType m_DrawCardPileType = DRAWCARD_INVALID;
    u32 m_CardIndex = kNoCard;
    SkellanCard_PlayerType m_PlayerType = PLAYERTYPE_INVALID;

    // The UI trigger entity (none: no UI) and the text lookup (none: every
    // text is missing). Not owned.
    void SetKyvTrigger(iTQKyvTriggerView* trigger) { m_pTrigger = trigger; }
    void SetTextLookup(TextLookup lookup) { m_pTextLookup = lookup; }
    [[nodiscard]] iTQKyvTriggerView* GetKyvTrigger() const { return m_pTrigger; }

    bool Init(eTQGameMode mode);
    void Deinit();
    void Update();

    // Game message lGameMessage (0-59) about the player (may be null), its
    // placeholders filled from the parameters.
    void DisplayGameMessage(eTQGameMessagePosition position, const cTQBasePlayer* focusPlayer,
                            s32 lGameMessage, std::initializer_list<Locale::Param> parameters = {});
    void ClearGameMessage();
    // The row's text id; null outside the classic mode or past the table.
    [[nodiscard]] const char* GetMessageString(s32 lGameMessage) const;

    // A wide text as a popup (see the class comment).
    void DisplayMessagePopup(const char16_t* message);
    // A wide template filled with the parameters (512 units).
    void DisplayMessagePopup(const char16_t* format, std::initializer_list<Locale::Param> parameters);
    // The localised text of a text id filled with the parameters; an empty
    // text when the id has none.
    void DisplayMessagePopupById(const char* textId, std::initializer_list<Locale::Param> parameters);
    // The simulator's message: the text of a text id as a popup, an
    // information message when nonModal (written to the scene log).
    void DisplayMessagePopup(const char* textKey, std::initializer_list<Locale::Param> parameters,
                             bool nonModal) override;
    bool DisplayGamePopup(s32 lGamePopupMessage, const cTQBasePlayer* player, s32 number);
    void ClearGamePopup();
    // A choice between button1 and button2 (an OK popup when button2 is null).
    void DisplayChoicePopup(const cTQBasePlayer* focusPlayer, s32 messageId, const char* button1TextId,
                            const char* button2TextId, std::initializer_list<Locale::Param> parameters = {});
    // A choice between up to three buttons (a null id is not shown).
    void DisplayChoicePopup(u32 unused, const cTQBasePlayer* focusPlayer, s32 messageId,
                            const char* button1TextId, const char* button2TextId, const char* button3TextId,
                            std::initializer_list<Locale::Param> parameters = {});
    void ClearChoicePopup() { ShowingDialog(false); }
    [[nodiscard]] DialogResult GetChoicePopupResult();
    // The UI's answer to the open choice: index is the pressed button, 0 to
    // numButtons - 1 (anything else is ignored); a popup of at most one button
    // answers OKBUTTON, else the index plus one.
    void SetChoiceResult(s32 index, s32 numButtons);
    void ClearReminder() { m_ShowingReminder = false; }
    // quirk: always false.
    [[nodiscard]] bool IsMessagePopupDisplayed() const { return false; }

    void SetupCard(u32 cardIndex, DrawCardType pile, SkellanCard_PlayerType playerType);
    bool GetCard(u32* cardIndex, DrawCardType* pile, SkellanCard_PlayerType* playerType);

    void ShowingDialog(bool flag)
    {
        m_bPausedForMessage = flag;
        m_bShowingDialog = flag;
    }
    [[nodiscard]] bool IsShowingDialog() const
    {
        return (m_bShowingDialog || m_bShowingDialogLastFrame) && !m_bNonModal;
    }
    [[nodiscard]] bool IsShowPopup() const { return m_pTrigger != nullptr; }
    [[nodiscard]] bool IsKyvScreenActive() const
    {
        return m_pTrigger != nullptr && m_pTrigger->IsKyvScreenActive();
    }
    // The simulator's pause test.
    [[nodiscard]] bool IsPausedForModalMessage() const override
    {
        return m_bPausedForMessage && !m_bNonModal;
    }
    // The earliest game time at which an Update could change anything (see
    // rules/NextWork.h): at once while a pause is up that no screen holds (the
    // Update ends it) and while the dialog flag of the last frame still
    // differs; else kNoWork (a screen's answer comes with the UI's press).
    [[nodiscard]] u32 NextWork(u32 nowMs) const
    {
        return (m_bPausedForMessage && !IsKyvScreenActive()) || m_bShowingDialogLastFrame != m_bShowingDialog
                   ? nowMs
                   : kNoWork;
    }

    void DisplayTRCPopup(const TRCPopup& popup);
    void ClearTRC();
    void OnButtonPress(s32 button);

    // The UI senders: true when a screen was launched (a launch replaces the
    // screen up, a choice's too).
    bool CallKyvPopup(const char16_t* messageString, const char* button0Text);
    bool CallKyvInfoMessage(const char16_t* messageString, u32 autoDismissTime);
    bool CallKyvSkellanCard(const char16_t* messageString, const char* button0Text);
    bool CallKyvChoicePopup(const char16_t* messageString, const char* button0Text, const char* button1Text,
                            const char* button2Text);
    // The screen launched last is a choice's popup not answered yet.
    [[nodiscard]] bool IsChoiceAwaited() const { return m_bChoiceUp && m_ChoiceResult == DialogResult_TOTAL; }

private:
    [[nodiscard]] const char16_t* LookUp(const char* textId) const
    {
        return m_pTextLookup != nullptr && textId != nullptr ? m_pTextLookup(textId) : nullptr;
    }
    bool Send(const char16_t* messageString, Entities::TenuraGameMessageBoxType type, const char* button0,
              const char* button1, const char* button2, u32 modal, u32 autoDismiss);
    // A choice's start: the message's text formatted for the focus player and
    // the last answer forgotten; true when the popup is to be shown (false:
    // no such message, or popups are not shown).
    bool StartChoice(const cTQBasePlayer* focusPlayer, s32 messageId,
                     std::initializer_list<Locale::Param> parameters, char16_t (&text)[kMessageChars]);

    iTQKyvTriggerView* m_pTrigger = nullptr;
    TextLookup m_pTextLookup = nullptr;
};

extern cTQGameSceneMessageBox gTQGameSceneMessageBox;

} // namespace Tenz
