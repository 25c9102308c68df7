// The seats' clients' way to the game around them: the board scene's message
// box (its choices read as the clients count buttons: -1 none yet, 0 the OK
// button, else the button's number), board and achievements, the game module, the heads-up display, the
// accounts manager, the trade screen, the audio manager and the auction screen, each reached as
// the single instance the game has of it (a manager that does not exist is
// skipped), and the input package's controllers. Start-up, the table program
// and the tests install the one object (Tenz::iTQPresenterClients::Install).
// Main thread only.
#pragma once

#include "rules/clients/PresenterClients.h"

namespace Tenz
{

class cTQClientsPresenter final : public iTQPresenterClients
{
public:
    [[nodiscard]] static cTQClientsPresenter* GetSingleton();

    // The input package's manager; without one a seat holds the controller of
    // its own number, nothing rumbles and nothing is read.
    [[nodiscard]] s32 GetControllerIndexFromPlayerIndex(s32 player) const override;
    void DoRumble(s32 controller, f32 seconds, f32 strength) override;
    [[nodiscard]] sTQControllerReading ReadController(s32 controller) const override;

    void DisplayGameMessage(eTQGameMessagePosition position, s32 player, s32 messageIndex,
                            std::initializer_list<Locale::Param> parameters) override;
    void ClearGameMessage() override;
    void DisplayChoicePopup(s32 popupId, std::initializer_list<const char*> buttons,
                            std::initializer_list<Locale::Param> parameters) override;
    void ClearChoicePopup() override;
    [[nodiscard]] s32 GetChoicePopupResult() override;
    void ClearGamePopup() override;
    void ClearReminder() override;
    void ShowDialog(const char16_t* text) override;
    [[nodiscard]] bool IsShowingDialog() const override;
    [[nodiscard]] bool IsShowingModalMessage() const override;

    void EnableDiceShaking(s32 player) override;
    void DisableDiceShaking() override;
    void SetAvatarAnimation(s32 player, const char* name, bool value) override;

    [[nodiscard]] bool IsChapterLocalisationLoaded() const override;
    void RegisterPlayerClient(cTQCPlayerClient* client) override;
    // The level's display module, when there is one.
    void SetHudAwaitingRoll(bool awaiting) override;
    void ShowHudRollCallouts() override;
    void HideHudCallouts() override;
    void CloseHudBoardView() override;
    void HideHudPropertyDeed() override;
    void SetupAccountsForTrade() override;
    // The game's world says whether its screens show the choices.
    [[nodiscard]] bool ShowsTradeOffers() const override;
    // The level's trade screen module, when there is one, on the accounts
    // manager's trade record.
    void ShowTradeOffer() override;
    void ClearAccountsData() override;
    void TriggerAudioEvent(s32 event) override;
    void AddAchievementPlayer(s32 controller) override;

    [[nodiscard]] bool IsAuctionScreenActive() const override;
    void LeaveAuction(s32 player) override;

private:
    static constexpr u32 kMaxButtons = 3;
    // The game message shown last (for the scene log); -1 when cleared.
    s32 m_GameMessage = -1;
};

} // namespace Tenz
