// What the seats' clients ask of the game around them: the message box's
// prompts and choices, the dice shaking and the avatars on the board, the game
// module's chapter texts, the heads-up display's player client, its roll wait,
// call-outs, board view and deed, the accounts and trade screens' data and the
// trade screen's offers, the audio events, the achievements and the auction
// screen. The game installs one for all clients (not owned); none installed:
// nothing is shown, no choice is made and no screen is reached. Main thread
// only.
#pragma once

#include <initializer_list>

#include "platform/os/OSTypes.h"
#include "rules/PresenterMessageBox.h"

namespace Tenz
{

class cTQCPlayerClient;

// One controller's inputs on this frame as a person's client reads them: per
// input slot its value (non-zero while held) and whether it turned on on this
// frame. Null arrays: nothing to read.
struct sTQControllerReading
{
    const f32* mpValues = nullptr;
    const bool* mpTurnedOn = nullptr;
};

class iTQPresenterClients
{
public:
    virtual ~iTQPresenterClients() = default;

    // The controllers: the controller of a player seat (-1 when none), its
    // rumble and its inputs on this frame.
    [[nodiscard]] virtual s32 GetControllerIndexFromPlayerIndex(s32 player) const = 0;
    virtual void DoRumble(s32 controller, f32 seconds, f32 strength) = 0;
    [[nodiscard]] virtual sTQControllerReading ReadController(s32 controller) const = 0;

    // The message box.
    virtual void DisplayGameMessage(eTQGameMessagePosition position, s32 player, s32 messageIndex,
                                    std::initializer_list<Locale::Param> parameters) = 0;
    virtual void ClearGameMessage() = 0;
    virtual void DisplayChoicePopup(s32 popupId, std::initializer_list<const char*> buttons,
                                    std::initializer_list<Locale::Param> parameters) = 0;
    virtual void ClearChoicePopup() = 0;
    // The chosen button, handed out once; -1 while none has been chosen.
    [[nodiscard]] virtual s32 GetChoicePopupResult() = 0;
    virtual void ClearGamePopup() = 0;
    virtual void ClearReminder() = 0;
    virtual void ShowDialog(const char16_t* text) = 0;
    [[nodiscard]] virtual bool IsShowingDialog() const = 0;
    // A modal message is on screen.
    [[nodiscard]] virtual bool IsShowingModalMessage() const = 0;

    // The board scene (player -1: the active player).
    virtual void EnableDiceShaking(s32 player) = 0;
    virtual void DisableDiceShaking() = 0;
    virtual void SetAvatarAnimation(s32 player, const char* name, bool value) = 0;

    // The chapter's texts are loaded (true without a game module).
    [[nodiscard]] virtual bool IsChapterLocalisationLoaded() const = 0;
    // The heads-up display follows this person's client.
    virtual void RegisterPlayerClient(cTQCPlayerClient* client) = 0;
    // The heads-up display (nothing without one): whether a client waits for
    // its player's roll (while it does, closing the board view shows the
    // roll's call-outs again), the roll's three call-outs (roll, fly-by, map),
    // the call-outs hidden, the board view closed and the landing square's
    // title deed hidden.
    virtual void SetHudAwaitingRoll(bool awaiting) = 0;
    virtual void ShowHudRollCallouts() = 0;
    virtual void HideHudCallouts() = 0;
    virtual void CloseHudBoardView() = 0;
    virtual void HideHudPropertyDeed() = 0;
    // The accounts and trade screens' data.
    virtual void SetupAccountsForTrade() = 0;
    // Whether a trade screen shows a person the offers made to them; without
    // one an offer is declined at once (the default: one is there).
    [[nodiscard]] virtual bool ShowsTradeOffers() const { return true; }
    // The trade screen, when there is one, opens on the offer the accounts
    // have just recorded for the person to answer; the answer goes back
    // through the accounts. Nothing without a trade screen.
    virtual void ShowTradeOffer() = 0;
    virtual void ClearAccountsData() = 0;
    virtual void TriggerAudioEvent(s32 event) = 0;
    // The controller takes part in the achievements.
    virtual void AddAchievementPlayer(s32 controller) = 0;

    // The auction screen is open and running.
    [[nodiscard]] virtual bool IsAuctionScreenActive() const = 0;
    // The player leaves the open auction (a zero bid, slider released) and the
    // screen closes; nothing without an open screen.
    virtual void LeaveAuction(s32 player) = 0;

    static void Install(iTQPresenterClients* presenter) { s_pInstalled = presenter; }
    [[nodiscard]] static iTQPresenterClients* GetInstalled() { return s_pInstalled; }

private:
    static inline iTQPresenterClients* s_pInstalled = nullptr;
};

} // namespace Tenz
