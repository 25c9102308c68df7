// What the game's message box hands the UI trigger entity: the screen launch
// message (a popup, an information message, a card or a choice) and the
// platform-requirement popups. The box reaches the trigger entity through the
// narrow view below; the game's start-up installs the one that sends these as
// entity messages, tests install recorders. Main thread only.
#pragma once

#include <string>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

enum TenuraGameMessageBoxType : s32
{
    TENURAGAMEMESSAGEBOXTYPE_POPUP = 0,
    TENURAGAMEMESSAGEBOXTYPE_INFORMATION_MESSAGE = 1,
    TENURAGAMEMESSAGEBOXTYPE_SKELLAN_CARD = 2,
    TENURAGAMEMESSAGEBOXTYPE_CHOICE_POPUP = 3,
    TENURAGAMEMESSAGEBOXTYPE_NOSCREEN = 4,
};

// The screen launch message: a wide text (always terminated), the box kind,
// three button text ids ("UNUSED" for a button not shown; not owned, the ids
// are the program's own literals), whether the screen is modal and the seconds
// after which it closes by itself (0: never).
struct TenuraUIMessage
{
    static constexpr u32 kMessageChars = 256;

    char16_t messageString[kMessageChars] = {};
    TenuraGameMessageBoxType messageBox = TENURAGAMEMESSAGEBOXTYPE_POPUP;
    s32 playerIndex = -1;
    const char* button0text = nullptr;
    const char* button1text = nullptr;
    const char* button2text = nullptr;
    u32 modalScreen = 0;
    u32 autoDismissTime = 0;
};

} // namespace Entities

namespace Tenz
{

enum DrawCardType : s32
{
    SKELLAN = 0,
    TOLVANE_CHEST = 1,
    DRAWCARD_INVALID = 2,
};

enum SkellanCard_PlayerType : s32
{
    LOCAL_HUMAN = 0,
    NONLOCAL_HUMAN = 1,
    AI = 2,
    PLAYERTYPE_INVALID = 3,
};

} // namespace Tenz

namespace Entities
{

// The 8-bit texts the trigger hands the screens hold at most this many bytes,
// the terminator included (a longer text is cut between characters).
inline constexpr u32 kKyvScreenTextBytes = 512;
// The return value of a popup button that queues nothing for scripts.
inline constexpr s32 kKyvTenuraButtonNone = 64;

// The answer of a popup screen (MESSAGE_KYV_POPUP_RETURN): the pressed button's
// index.
struct KyvPopupData
{
    s32 mButtonId = 0;
};

// The pre-game landing screen's launches: offline with the number of players
// (MESSAGE_LAUNCH_PREGAMELANDINGSCREEN), online with the local player
// (MESSAGE_ONLINETOKENSELECT_OPENSCREEN).
struct TokenSelectLaunchData
{
    u32 m_NumPlayers = 0;
};
struct OnlineTokenSelectLaunchData
{
    u32 m_LocalPlayerIndex = 0;
};

// How a screen the game opened for an answer was left.
enum KyvReturnValue : s32
{
    KYVRETURNVALUE_EXITED_OK = 0,
    KYVRETURNVALUE_ABORTED = 1,
};

// The on-screen keyboard's request (MESSAGE_KYV_WIDEKEYBOARD_STARTSCREEN): the
// entity that gets the text, the text to start from (and to answer when the
// keyboard is cancelled) and the longest text in characters.
struct KyvStartWideKeyboardData
{
    u32 mParentEntityId = 0;
    std::u16string mDefaultKeyboardText;
    u32 mMaxCharacters = 10;
};

// The keyboard's answer (MESSAGE_KYV_WIDEKEYBOARD_RETURN).
struct KyvReturnWideKeyboardData
{
    std::u16string mKeyboardString;
    KyvReturnValue mReturnValue = KYVRETURNVALUE_EXITED_OK;
};

// The information message for the heads-up display (MESSAGE_LAUNCH_HUD_POPUP):
// its 8-bit text and the seconds after which it closes by itself.
struct KyvHudPopup
{
    std::string m_PopupString;
    u32 m_AutoDismissTime = 0;
};

// A player's panel for the heads-up display (MESSAGE_UPDATE_HUD): the cash,
// the total worth, the text id of the name (empty: the name stays), whether
// the player becomes the current one, and the stats key (100: no stats).
struct KyvHudData
{
    u32 m_PlayerIndex = 0;
    u32 m_PlayerCash = 0;
    u32 m_PlayerTotalWorth = 0;
    std::string m_PlayerName;
    bool m_SetFocus = false;
    u32 m_PlayerToken = 100;
};

// Up to three callouts (text ids) for the heads-up display
// (MESSAGE_LAUNCH_HUD_BUTTON_CALLOUTS).
struct KyvHudButtonCallout
{
    u32 m_NumCallouts = 0;
    std::string m_CalloutText1;
    std::string m_CalloutText2;
    std::string m_CalloutText3;
};

// The drawn card for the card screen (MESSAGE_LAUNCH_SKELLAN_CARD).
struct SkellanCardPopup
{
    std::string m_PopupString;
    Tenz::DrawCardType m_DrawCardPile = Tenz::DRAWCARD_INVALID;
    u32 m_CardIndex = 0xFFFFFFFFu;
    Tenz::SkellanCard_PlayerType m_PlayerType = Tenz::PLAYERTYPE_INVALID;
};

// What the trigger asks of a screen module (the popup and the card screen):
// whether its screen is up. The UI's screen modules implement it.
class iKyvScreenActivity
{
public:
    [[nodiscard]] virtual bool IsKyvScreenActive() const = 0;

protected:
    ~iKyvScreenActivity() = default;
};

} // namespace Entities

namespace Tenz
{

// The launch message as the message box builds it, its record filled in place.
using KyvLaunchMessage =
    Entities::MessageGeneric<Entities::TenuraUIMessage, Entities::KilnorMessage::MESSAGE_LAUNCH_SCREEN>;

// The UI trigger entity as the message box sees it.
class iTQKyvTriggerView
{
public:
    // The trigger module is active and its screen is up.
    [[nodiscard]] virtual bool IsKyvScreenActive() const = 0;
    // MESSAGE_LAUNCH_SCREEN to the trigger entity.
    virtual void LaunchScreen(const Entities::TenuraUIMessage& message) = 0;
    // The same for a launch message already built, by default its record;
    // true when a screen was launched.
    virtual bool LaunchBuiltScreen(const KyvLaunchMessage& launch)
    {
        LaunchScreen(launch.m_Data);
        return true;
    }
    // MESSAGE_TRC_POPUP_STARTSCREEN and MESSAGE_TRC_POPUP_CLOSESCREEN to every
    // entity.
    virtual void StartTRCPopup(const Entities::KyvStartPopupData& popup) = 0;
    virtual void CloseTRCPopup() = 0;

protected:
    ~iTQKyvTriggerView() = default;
};

} // namespace Tenz
