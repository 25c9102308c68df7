/*
 * Turns message ids and localised templates into text, picks a popup style and hands a launch
 * record to the UI trigger entity. Game messages, simulator messages and choices go through a
 * template fill and one of the CallKyv senders, which meet in Send; the platform-requirement popup
 * goes to the trigger directly. The flags m_bPausedForMessage, m_bShowingDialog and m_bNonModal
 * are shared by these paths, so the latest display decides how the hold is read. Update ends a
 * hold once no screen is active. A drawn card must be set up before its message is shown, and a
 * choice must be started before its answer is read.
 */
#include "game/TQGameSceneMessageBox.h"

#include <algorithm>

#include "foundation/core/SceneLog.h"
#include "game/KyvText.h"
#include "rules/state/TQBasePlayer.h"

namespace Tenz
{

cTQGameSceneMessageBox gTQGameSceneMessageBox;

namespace
{
// A number in decimal as "%d" writes it; the count of characters.
u32 WriteDecimal(s32 value, char (&out)[12])
{
    // Ten digits hold the largest u32, 4294967295. With the sign, at most eleven of the twelve
    // units of out are used, and no terminator is written: the caller goes by the returned length.
    char reversed[10];
    u32 n = 0;
    // Negated as unsigned because the lowest s32 has no positive counterpart: -2147483648 becomes
    // 2147483648u without signed overflow.
    u32 magnitude = value < 0 ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
    // Runs at least once so that zero gives "0" and not an empty text.
    do
    {
        reversed[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    u32 length = 0;
    if (value < 0)
        out[length++] = '-';
    // The digits came out lowest first: 305 is stored as '5', '0', '3' and is copied back from the
    // end.
    while (n > 0)
        out[length++] = reversed[--n];
    return length;
}
} // namespace

// The parameters as one short line: texts narrowed to their low byte.
void FormatMessageParameters(std::initializer_list<Locale::Param> parameters, char* out, u32 size)
{
    // size must be at least 1, since the terminator is written before any bound is tested.
    u32 used = 0;
    out[0] = '\0';
    for (const Locale::Param& p : parameters)
    {
        // A further parameter needs room for its comma, one character and the terminator. With
        // size 160 the last start is at 157: comma at 157, one character at 158, terminator at
        // 159.
        if (used + 2 >= size)
            break;
        if (used != 0)
            out[used++] = ',';
        if (p.m_Kind == Locale::Param::eKind::STRING)
        {
            // Units from 0x80 up become '?', so the log line stays plain ASCII. A null text adds
            // nothing after its comma: the parameters 5 and null give "5,".
            for (const char16_t* c = p.m_Text; c != nullptr && *c != 0 && used + 1 < size; ++c)
                out[used++] = static_cast<char>(*c < 0x80 ? *c : '?');
        }
        else
        {
            // Cut at the end of the line, as a bounded print would.
            char digits[12];
            const u32 n = WriteDecimal(p.m_Value, digits);
            for (u32 k = 0; k < n && used + 1 < size; ++k)
                out[used++] = digits[k];
        }
        // Terminated after each parameter, so leaving the loop early still leaves a complete
        // string.
        out[used] = '\0';
    }
}

namespace
{
// Fills the button slots a screen does not use; the senders pass it in place of a null id.
constexpr const char* kUnused = "UNUSED";
constexpr const char* kOk = "T_Ok";
constexpr char16_t kMissingPopupText[] = u"<Could not find wstring. Test value>";
constexpr u32 kInfoMessageSeconds = 5;

// Indexes into k_ClassicGameMessageLookups: 5 is T_PropertyBought, 43 is T_AIBeginTurn. These show
// as information messages and do not hold the simulator; moving rows in the table means changing
// these numbers too.
constexpr s32 kNonModalMessages[] = {5, 7, 8, 14, 15, 17, 24, 43, 44};

bool IsNonModal(s32 id)
{
    return std::find(std::begin(kNonModalMessages), std::end(kNonModalMessages), id) !=
           std::end(kNonModalMessages);
}

// Copies at most size - 1 units of text (none for null); the number copied.
u32 CopyUnits(char16_t* out, u32 size, const char16_t* text)
{
    // No terminator is written here; the caller provides it. With size 4 the text "ABCD" copies
    // "ABC" and returns 3, and a size of 0 copies nothing.
    u32 n = 0;
    for (; text != nullptr && text[n] != 0 && n + 1 < size; ++n)
        out[n] = text[n];
    return n;
}

// Copies at most size - 1 units and a terminator; null copies an empty text.
void CopyText(char16_t* out, u32 size, const char16_t* text)
{
    // Fills the whole tail and not one unit, which both terminates the text and wipes what a
    // longer earlier text left behind. size must be at least 1 for a terminator to fit.
    std::fill(out + CopyUnits(out, size, text), out + size, u'\0');
}

// The template filled into out; an empty text when it fails or is missing.
void FormatOrEmpty(char16_t* out, u32 size, const char16_t* format,
                   std::initializer_list<Locale::Param> params)
{
    // A failed fill clears the buffer, so a half-written text never reaches the screen.
    if (format == nullptr || !Locale::Format(out, size, format, params))
        CopyText(out, size, nullptr);
}

// The popup text ids of the popups that have one.
const char* GetMessageStringKyv(s32 popup)
{
    // The result is passed to LookUp as an id, the bracketed texts included. When the lookup has
    // no entry for one, DisplayGamePopup shows kMissingPopupText instead.
    switch (popup)
    {
    case 36:
        return "T_AccountsInstructionText";
    case 37:
        return "T_TradingFirstTime";
    case 38:
        return "T_ClassicIntroText";
    case 39:
        return "T_IntroTie";
    case 40:
        return "T_IntroWinnerText";
    case 41:
        return "T_CLA_ACC_Bankrupt";
    case 42:
        return "<Demo Mode: This is the final round.>";
    default:
        return "<NO TEXT FOUND>";
    }
}
} // namespace

#define ALLPAUSE(id)                                                                                         \
    {                                                                                                        \
        id, eGMType_AllPause                                                                                 \
    }
// The position of a row is its message id, so a row put in the middle shifts the ids after it. The
// array size is fixed: too few rows would still compile and leave the last ones with a null id and
// eGMType_Standard.
const sGameMessageLookup k_ClassicGameMessageLookups[kNumClassicGameMessages] = {
    ALLPAUSE("T_TurnBegins"),
    ALLPAUSE("T_PressBtnToRollDice"),
    ALLPAUSE("T_RollingDice"),
    ALLPAUSE("T_BuyProperty"),
    ALLPAUSE("T_SelectPropertyToBuy"),
    ALLPAUSE("T_PropertyBought"),
    ALLPAUSE("T_BuyHouse"),
    ALLPAUSE("T_BoughtHouse"),
    ALLPAUSE("T_BoughtHotel"),
    ALLPAUSE("T_SelectPropertyToSell"),
    ALLPAUSE("T_SellHouse"),
    ALLPAUSE("T_SoldHouse"),
    ALLPAUSE("T_ThreeDoubleInARowRollGoToJail"),
    ALLPAUSE("T_MakeABidV2"),
    ALLPAUSE("T_Accept_Trade"),
    ALLPAUSE("T_Reject_Trade"),
    ALLPAUSE("T_MovedTo"),
    ALLPAUSE("T_PassedGoCollect"),
    ALLPAUSE("T_PayRent"),
    ALLPAUSE("T_PayTax"),
    ALLPAUSE("T_PayOutOfJail"),
    ALLPAUSE("T_CardOutOfJail"),
    ALLPAUSE("T_CLA_GETOUTOFJAIL"),
    ALLPAUSE("T_LandedOnFreeParking"),
    ALLPAUSE("T_AuctionWinningbid"),
    ALLPAUSE("T_Continue"),
    ALLPAUSE("T_GetOutOfJailCardUsed"),
    ALLPAUSE("T_FinePaidToGetOutOfJail"),
    ALLPAUSE("T_PlayerBankrupt"),
    ALLPAUSE("T_CLA_MortageConfirmation"),
    ALLPAUSE("T_CLA_UnmortageConfirmation"),
    ALLPAUSE("T_CLA_Buy1HouseConfirmation"),
    ALLPAUSE("T_CLA_BuySetHouseConfirmation"),
    ALLPAUSE("T_CLA_SellHouseConfirmation"),
    ALLPAUSE("T_CLA_SellSetHouseConfirmation"),
    ALLPAUSE("T_CLA_Buy1HotelConfirmation"),
    ALLPAUSE("T_CLA_BuySetHotelConfirmation"),
    ALLPAUSE("T_CLA_SellHotelConfirmation"),
    ALLPAUSE("T_CLA_SellSetHotelConfirmation"),
    ALLPAUSE("T_CLA_ACC_Bankrupt_Confirmation"),
    ALLPAUSE("T_CLA_LastTurnOutOfJailOptions"),
    ALLPAUSE("T_CLA_LastTurnOutOfJailBail"),
    ALLPAUSE("T_EndDemoGame"),
    ALLPAUSE("T_AIBeginTurn"),
    ALLPAUSE("T_AIBeginTurnInJail"),
    ALLPAUSE("T_BankruptcyDanger"),
    ALLPAUSE("T_BadLuckBankrupt"),
    ALLPAUSE("T_PlayerWinsGame"),
    ALLPAUSE("T_SpeedDieBusChoice"),
    ALLPAUSE("T_IncomeTaxChoice"),
    {"T_PlayerForfeit", eGMType_Standard},
    {"T_PlayerDrop", eGMType_Standard},
    ALLPAUSE("T_PlayerJailElimination"),
    ALLPAUSE("T_WinXBankrupt"),
    ALLPAUSE("T_WinXBankruptSingle"),
    ALLPAUSE("T_WinXTurns"),
    ALLPAUSE("T_WinXTenuries"),
    ALLPAUSE("T_WinXTenuriesSingle"),
    ALLPAUSE("T_WinXWorth"),
    ALLPAUSE("T_TaxExempt"),
};
#undef ALLPAUSE

// Puts the box back to nothing shown, no answer and no card. The trigger entity and the text
// lookup are kept, so they may be set before or after this call.
bool cTQGameSceneMessageBox::Init(eTQGameMode mode)
{
    m_eActiveGameMode = mode;
    m_bPausedForMessage = false;
    m_bPausedForTRCMessage = false;
    m_bShowingDialog = false;
    m_bShowingDialogLastFrame = false;
    m_pMessageFocusPlayer = nullptr;
    m_ChoiceResult = DialogResult_TOTAL;
    m_bChoiceUp = false;
    m_DrawCardPileType = DRAWCARD_INVALID;
    m_CardIndex = kNoCard;
    return true;
}

void cTQGameSceneMessageBox::Deinit()
{
    ClearGameMessage();
    ClearGamePopup();
    // ShowingDialog leaves the last-frame flag alone; without this reset IsShowingDialog could
    // stay true after the shutdown.
    m_bShowingDialogLastFrame = false;
    // Drops the caller's text pointers and callbacks, which may not outlive the popup's owner.
    m_TRCPopup = TRCPopup();
}

// Ends a hold that no screen backs, for example after a launch that failed or a screen that closed
// without reporting back.
void cTQGameSceneMessageBox::Update()
{
    if (m_bPausedForMessage && !IsKyvScreenActive())
    {
        m_bPausedForMessage = false;
        ClearGamePopup();
    }
    // Copied after the test above. A dialog closed by the UI between two updates still reads as
    // showing until the next Update, while one closed by the test above reads as gone at once.
    m_bShowingDialogLastFrame = m_bShowingDialog;
}

// In a mode other than classic the result is null for every id: game messages then show an empty
// text, and choices are not shown.
const char* cTQGameSceneMessageBox::GetMessageString(s32 lGameMessage) const
{
    if (m_eActiveGameMode != eTQGM_Classic || lGameMessage < 0 || lGameMessage >= kNumClassicGameMessages)
        return nullptr;
    return k_ClassicGameMessageLookups[lGameMessage].pString;
}

// Settles focus, modality and pause type first, then fills the text into the member buffer and
// leaves the choice of screen to DisplayMessagePopup.
void cTQGameSceneMessageBox::DisplayGameMessage(eTQGameMessagePosition position,
                                                const cTQBasePlayer* focusPlayer, s32 lGameMessage,
                                                std::initializer_list<Locale::Param> parameters)
{
    (void)position; // the UI screen lays the dialog out
    if (!IsShowPopup())
        return;
    m_pMessageFocusPlayer = focusPlayer;
    m_bNonModal = IsNonModal(lGameMessage);
    // An id outside the table is tolerated: it counts as an all-pause message and its text comes
    // out empty.
    const bool inTable = lGameMessage >= 0 && lGameMessage < kNumClassicGameMessages;
    const eGameMessageType type =
        inTable ? k_ClassicGameMessageLookups[lGameMessage].ePauseType : eGMType_AllPause;
    if (focusPlayer == nullptr)
        m_bPausedForMessage = true;
    else
    {
        const eTQPlayerType playerType = focusPlayer->GetPlayerType();
        switch (type)
        {
        case eGMType_AllPause:
            m_bPausedForMessage = true;
            break;
        case eGMType_CPUPause:
            m_bPausedForMessage = playerType == ePT_AI;
            break;
        case eGMType_HumanPause:
            m_bPausedForMessage = playerType == ePT_Human;
            break;
        case eGMType_Standard:
            // A standard message, such as T_PlayerDrop, is shown for a human focus player and
            // dropped for others. The return comes before the dialog text is touched, but the
            // focus player and m_bNonModal are already set.
            if (playerType != ePT_Human)
                return;
            break;
        }
    }
    // A message without a text (no row, or no text for its id) shows an empty
    // text and holds as any other.
    FormatOrEmpty(m_paCurrentDialogMessage, kMessageChars, LookUp(GetMessageString(lGameMessage)),
                  parameters);
    DisplayMessagePopup(m_paCurrentDialogMessage);
    // Without a focus player the title of the previous message stays in the buffer.
    if (focusPlayer != nullptr)
        CopyText(m_paCurrentDialogTitle, kTitleChars, focusPlayer->GetName());
}

void cTQGameSceneMessageBox::ClearGameMessage()
{
    // Lowers flags only; the UI is not asked to close its screen.
    ShowingDialog(false);
    m_pMessageFocusPlayer = nullptr;
}

void cTQGameSceneMessageBox::DisplayMessagePopup(const char16_t* message)
{
    if (!IsShowPopup())
        return;
    // Raised before the launch. If the launch fails the hold lasts until an Update finds no active
    // screen.
    m_bPausedForMessage = true;
    // Order matters: a non-modal message goes out as an information message even while a card is
    // set up, and a pending card turns an ordinary popup into a card popup until GetCard takes it.
    if (m_bNonModal)
        CallKyvInfoMessage(message, kInfoMessageSeconds);
    else if (m_DrawCardPileType != DRAWCARD_INVALID)
        CallKyvSkellanCard(message, kOk);
    else
        CallKyvPopup(message, kOk);
}

void cTQGameSceneMessageBox::DisplayMessagePopup(const char16_t* format,
                                                 std::initializer_list<Locale::Param> parameters)
{
    char16_t text[kPopupFormatChars];
    FormatOrEmpty(text, kPopupFormatChars, format, parameters);
    // The local buffer may go after this call because Send copies the text into the launch record.
    DisplayMessagePopup(text);
}

void cTQGameSceneMessageBox::DisplayMessagePopupById(const char* textId,
                                                     std::initializer_list<Locale::Param> parameters)
{
    const char16_t* format = LookUp(textId);
    DisplayMessagePopup(format != nullptr ? format : u"", parameters);
}

void cTQGameSceneMessageBox::DisplayMessagePopup(const char* textKey,
                                                 std::initializer_list<Locale::Param> parameters,
                                                 bool nonModal)
{
    static constexpr char kLine[] = "msgbox message-popup %s [%s]";
    // Asked first so that the parameters are not formatted when the log does not want the line.
    if (SceneLog::Wants(kLine))
    {
        char text[160];
        FormatMessageParameters(parameters, text, sizeof(text));
        SceneLog::WriteWanted(kLine, textKey != nullptr ? textKey : "", text);
    }
    // Must come before the display, which picks the screen by this flag. The wide-text overloads
    // and DisplayMessagePopupById do not set it and so use the value left by the last message.
    m_bNonModal = nonModal;
    DisplayMessagePopupById(textKey, parameters);
}

// Answers true whether or not a popup was launched, so the result says nothing about the screen.
// The hold comes from Send alone: a failed launch raises none.
bool cTQGameSceneMessageBox::DisplayGamePopup(s32 lGamePopupMessage, const cTQBasePlayer* player, s32 number)
{
    (void)player;
    (void)number;
    if (!IsShowPopup())
        return true;
    m_bNonModal = false;
    const char16_t* text = LookUp(GetMessageStringKyv(lGamePopupMessage));
    CallKyvPopup(text != nullptr ? text : kMissingPopupText, kOk);
    return true;
}

void cTQGameSceneMessageBox::ClearGamePopup()
{
    ShowingDialog(false);
    m_pMessageFocusPlayer = nullptr;
}

bool cTQGameSceneMessageBox::StartChoice(const cTQBasePlayer* focusPlayer, s32 messageId,
                                         std::initializer_list<Locale::Param> parameters,
                                         char16_t (&text)[kMessageChars])
{
    // The last answer is forgotten even when there is nothing to show.
    m_ChoiceResult = DialogResult_TOTAL;
    // A choice without a text is not shown at all, unlike a game message, which shows an empty
    // one.
    const char16_t* format = LookUp(GetMessageString(messageId));
    if (format == nullptr)
        return false;
    // A choice needs an answer, so an earlier information message must not leave it non-modal, or
    // the simulator would run on behind it.
    m_bNonModal = false;
    m_pMessageFocusPlayer = focusPlayer;
    FormatOrEmpty(text, kMessageChars, format, parameters);
    return IsShowPopup();
}

void cTQGameSceneMessageBox::DisplayChoicePopup(const cTQBasePlayer* focusPlayer, s32 messageId,
                                                const char* button1TextId, const char* button2TextId,
                                                std::initializer_list<Locale::Param> parameters)
{
    char16_t text[kMessageChars];
    if (!StartChoice(focusPlayer, messageId, parameters, text))
        return;
    // Assigned from the result because Send lowers m_bChoiceUp on the way. With button2 null this
    // is an OK popup that still counts as a choice, and its one button answers OKBUTTON.
    m_bChoiceUp = button2TextId != nullptr ? CallKyvChoicePopup(text, button1TextId, button2TextId, kUnused)
                                           : CallKyvPopup(text, button1TextId);
}

void cTQGameSceneMessageBox::DisplayChoicePopup(u32 unused, const cTQBasePlayer* focusPlayer, s32 messageId,
                                                const char* button1TextId, const char* button2TextId,
                                                const char* button3TextId,
                                                std::initializer_list<Locale::Param> parameters)
{
    (void)unused;
    char16_t text[kMessageChars];
    if (!StartChoice(focusPlayer, messageId, parameters, text))
        return;
    m_bChoiceUp = CallKyvChoicePopup(text, button1TextId != nullptr ? button1TextId : kUnused,
                                     button2TextId != nullptr ? button2TextId : kUnused,
                                     button3TextId != nullptr ? button3TextId : kUnused);
}

DialogResult cTQGameSceneMessageBox::GetChoicePopupResult()
{
    // quirk: OKBUTTON is answered again until the next choice starts.
    if (m_ChoiceResult == OKBUTTON)
        return OKBUTTON;
    // Other answers are read once: after BUTTON2 has been returned, the next call gives
    // DialogResult_TOTAL, meaning no answer yet.
    const DialogResult result = m_ChoiceResult;
    m_ChoiceResult = DialogResult_TOTAL;
    // quirk: without a UI trigger entity every choice reads as the second
    // button.
    if (!IsShowPopup())
        return BUTTON2;
    return result;
}

void cTQGameSceneMessageBox::SetChoiceResult(s32 index, s32 numButtons)
{
    // Only a button the popup has: anything else would read as a result past
    // the dialog results.
    if (index < 0 || index >= numButtons || numButtons > static_cast<s32>(BUTTON4))
        return;
    // Past the test above, numButtons is 1 to 4. Index 1 of 3 gives BUTTON2 and index 3 of 4 gives
    // BUTTON4; index 0 of 1 gives OKBUTTON, not BUTTON1.
    m_ChoiceResult = numButtons <= 1 ? OKBUTTON : static_cast<DialogResult>(index + 1);
}

// Holds one card: a second call replaces the first. It has to come before the message, since the
// pile type is what makes DisplayMessagePopup choose the card screen.
void cTQGameSceneMessageBox::SetupCard(u32 cardIndex, DrawCardType pile, SkellanCard_PlayerType playerType)
{
    m_CardIndex = cardIndex;
    m_DrawCardPileType = pile;
    m_PlayerType = playerType;
}

// Hands the card over once. The outputs may be null, but the card is cleared all the same, and a
// second call returns false with the outputs untouched.
bool cTQGameSceneMessageBox::GetCard(u32* cardIndex, DrawCardType* pile, SkellanCard_PlayerType* playerType)
{
    if (m_DrawCardPileType == DRAWCARD_INVALID)
        return false;
    if (cardIndex != nullptr)
        *cardIndex = m_CardIndex;
    if (pile != nullptr)
        *pile = m_DrawCardPileType;
    if (playerType != nullptr)
        *playerType = m_PlayerType;
    m_CardIndex = kNoCard;
    m_DrawCardPileType = DRAWCARD_INVALID;
    m_PlayerType = PLAYERTYPE_INVALID;
    return true;
}

void cTQGameSceneMessageBox::DisplayTRCPopup(const TRCPopup& popup)
{
    if (popup.pMessage == nullptr)
        return;
    m_TRCPopup = popup;
    Entities::KyvStartPopupData start;
    start.mParentEntityId = 0xFFFFFFFFu;
    char ascii[kPopupFormatChars];
    static_cast<void>(Entities::ConvertWideToAscii(popup.pMessage, ascii, sizeof(ascii)));
    start.mMessage = ascii;
    // Built as new strings (gcc 12 misreads an assignment of a short literal
    // here as an overlapping copy).
    start.mButton0Text = std::string("No");
    start.mButton1Text = std::string("Yes");
    start.mButton2Text = std::string("X");
    // The default label stays when no text is given or its conversion fails.
    if (popup.pButton0Message != nullptr &&
        Entities::ConvertWideToAscii(popup.pButton0Message, ascii, sizeof(ascii)))
        start.mButton0Text = ascii;
    if (popup.pButton1Message != nullptr &&
        Entities::ConvertWideToAscii(popup.pButton1Message, ascii, sizeof(ascii)))
        start.mButton1Text = ascii;
    // Counted by the texts given, not by the labels set: with neither text the count is 0,
    // although "No" and "Yes" are filled in.
    start.mNumButtons =
        (popup.pButton0Message != nullptr ? 1u : 0u) + (popup.pButton1Message != nullptr ? 1u : 0u);
    // Button 0 is the refusal and button 1 the consent, matching the default labels; texts passed
    // by a caller have to keep that order.
    start.mButton0ReturnValue = POPUP_TRC_NO;
    start.mButton1ReturnValue = POPUP_TRC_YES;
    start.mButton2ReturnValue = POPUP_TRC_INVALID;
    if (m_pTrigger != nullptr)
        m_pTrigger->StartTRCPopup(start);
    // Raised with or without a trigger entity. Update can lower this flag when no screen is
    // active, but it leaves m_bPausedForTRCMessage as it is.
    m_bPausedForMessage = true;
    m_bNonModal = false;
    m_bPausedForTRCMessage = true;
}

// Answers through one of two callbacks: the closing one decides whether the hold ends, and when it
// is set the close one is not called.
void cTQGameSceneMessageBox::OnButtonPress(s32 button)
{
    if (m_TRCPopup.OnClosingResponseCallBack != nullptr)
    {
        // True keeps the hold, false ends it. The flags are lowered after the callback returns, so
        // a callback that opens another of these popups must return true for the new hold to last.
        if (!m_TRCPopup.OnClosingResponseCallBack(button))
        {
            m_bPausedForMessage = false;
            m_bPausedForTRCMessage = false;
        }
        return;
    }
    // Copied out and the member reset before the call, so a second press does not run it again,
    // and a callback that opens a new popup does not have its new callback overwritten.
    const Callback1 close = m_TRCPopup.OnCloseResponseCallBack;
    m_bPausedForMessage = false;
    m_bPausedForTRCMessage = false;
    m_TRCPopup.OnCloseResponseCallBack = {&NOPCallback, nullptr};
    if (close.pFunction != nullptr)
        close.pFunction(close.pContext, button);
}

void cTQGameSceneMessageBox::ClearTRC()
{
    if (m_pTrigger != nullptr)
        m_pTrigger->CloseTRCPopup();
    ShowingDialog(false);
    m_pMessageFocusPlayer = nullptr;
    m_bPausedForTRCMessage = false;
    // After this the box no longer holds the caller's text pointers, and the caller may free the
    // texts.
    m_TRCPopup = TRCPopup();
}

bool cTQGameSceneMessageBox::Send(const char16_t* messageString, Entities::TenuraGameMessageBoxType type,
                                  const char* button0, const char* button1, const char* button2, u32 modal,
                                  u32 autoDismiss)
{
    // Also guards the use of m_pTrigger further down.
    if (!IsShowPopup())
        return false;
    // A popup replaces the one up, a choice's too.
    if (type == Entities::TENURAGAMEMESSAGEBOXTYPE_POPUP ||
        type == Entities::TENURAGAMEMESSAGEBOXTYPE_CHOICE_POPUP)
        m_bChoiceUp = false;
    // Built in the entity message itself; a fresh record's text is all
    // terminators: only the text is copied.
    KyvLaunchMessage launch;
    Entities::TenuraUIMessage& message = launch.m_Data;
    // A text too long for the record is cut to kMessageChars - 1 units, and the last unit stays a
    // terminator.
    static_cast<void>(
        CopyUnits(message.messageString, Entities::TenuraUIMessage::kMessageChars, messageString));
    message.messageBox = type;
    message.playerIndex = -1;
    // The button texts go out as ids, such as "T_Ok"; they do not pass through LookUp here.
    message.button0text = button0;
    message.button1text = button1;
    message.button2text = button2;
    message.modalScreen = modal;
    message.autoDismissTime = autoDismiss;
    // Nothing shown, nothing to wait for.
    if (!m_pTrigger->LaunchBuiltScreen(launch))
        return false;
    // Raises the pause and the dialog flag together. The UI lowers both with ShowingDialog(false)
    // when the screen is done.
    ShowingDialog(true);
    return true;
}

bool cTQGameSceneMessageBox::CallKyvPopup(const char16_t* messageString, const char* button0Text)
{
    return Send(messageString, Entities::TENURAGAMEMESSAGEBOXTYPE_POPUP, button0Text, kUnused, kUnused, 0, 0);
}

bool cTQGameSceneMessageBox::CallKyvInfoMessage(const char16_t* messageString, u32 autoDismissTime)
{
    // Passes 1 for modal and a dismiss time, where the other senders pass 0 for both. Whether the
    // simulator waits depends on m_bNonModal and not on this value, so a direct caller has to set
    // that flag itself.
    return Send(messageString, Entities::TENURAGAMEMESSAGEBOXTYPE_INFORMATION_MESSAGE, kUnused, kUnused,
                kUnused, 1, autoDismissTime);
}

bool cTQGameSceneMessageBox::CallKyvSkellanCard(const char16_t* messageString, const char* button0Text)
{
    return Send(messageString, Entities::TENURAGAMEMESSAGEBOXTYPE_SKELLAN_CARD, button0Text, kUnused, kUnused,
                0, 0);
}

bool cTQGameSceneMessageBox::CallKyvChoicePopup(const char16_t* messageString, const char* button0Text,
                                                const char* button1Text, const char* button2Text)
{
    return Send(messageString, Entities::TENURAGAMEMESSAGEBOXTYPE_CHOICE_POPUP, button0Text, button1Text,
                button2Text, 0, 0);
}

} // namespace Tenz
