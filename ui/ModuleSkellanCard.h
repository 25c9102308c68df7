// The card screen (screen 6): the card a player has just drawn from one of the
// two piles.
//
// ModuleSkellanCard is the screen's entity module (kind KINDOF_SKELLAN_CARD):
// MESSAGE_LAUNCH_SKELLAN_CARD hands it a card, which it sends to the movie
// ("SetCardPlayer", "SetCard", "OpenScreen") and shows until CloseScreen or
// the movie reporting the screen closed; a computer player's card closes by
// itself 5 s of game time after it opened. The one module is reached through
// GetModule (null while there is none).
//
// CardScreenPresenter is the rules engine's card screen and a screen the game
// session steps. While the screen's movie shows, a drawn card goes to the
// module and counts as dismissed once the module is no longer active. Without
// the movie (or once it went from under the card) the card stays up for the
// 3000 ms minimum and then counts as dismissed (no viewer holds it longer).
// Its calls are written to the scene log. Main thread only.
#pragma once

#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/services/GameTimer.h"
#include "game/TenuraSession.h"
#include "game/TenuraUIMessage.h"
#include "rules/PresenterCardScreen.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleSkellanCard final : public ModuleBase, public iKyvScreenActivity
{
public:
    static constexpr s32 kScreenId = 6; // UI_SCREEN_SKELLAN_CARD
    // A computer player's card: a 10 s countdown, closed once less than 5 s
    // are left.
    static constexpr f32 kCountDownSeconds = 10.0f;
    static constexpr u32 kCloseBelowMs = 5000;

    ModuleSkellanCard(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleSkellanCard() override;
    [[nodiscard]] static ModuleSkellanCard* GetModule() { return m_SkellanCardModule; }
    // Whether the screen's calls reach its movie: the screen shows and a
    // movie plays it.
    [[nodiscard]] static bool HasMovie();

    // MESSAGE_LAUNCH_SKELLAN_CARD shows its card.
    bool HandleMessage(const Message& message, u32 sender) override;
    // The computer's countdown; sleeps while no card shows.
    s32 Update(const cTime& time) override;
    // Registers for MESSAGE_LAUNCH_SKELLAN_CARD.
    void LoadPostProcess() override;
    // "ModuleSkellanCardGet/Set" answer nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    // The card screen is up: a card shows here or the rules engine's card
    // shows without the movie.
    [[nodiscard]] bool IsKyvScreenActive() const override;

    // The card goes to the movie and shows (a card showing is replaced).
    void ShowCard(const SkellanCardPopup& card);
    // The card is taken down.
    void CloseScreen();
    // The movie finished closing the screen.
    void ScreenIsClosed();
    // The game time from which an update closes the computer's card;
    // Tenz::kNoWork while none counts down.
    [[nodiscard]] u32 CloseDueAt() const;

    bool m_IsActive = false;
    Tenz::SkellanCard_PlayerType m_PlayerType = Tenz::PLAYERTYPE_INVALID;
    GameTimer m_CountDownTimer;

private:
    static inline ModuleSkellanCard* m_SkellanCardModule = nullptr;
};

class BlueprintModuleSkellanCard final : public BlueprintModuleBase
{
public:
    BlueprintModuleSkellanCard() { SetKindOf(KindOf::KINDOF_SKELLAN_CARD); }
    KILNOR_MODULE_FACTORY_DECL;
};

class CardScreenPresenter final : public Tenz::iTQPresenterCardScreen, public iTenuraSessionScreen
{
public:
    static constexpr u32 kMinimumShownMs = 3000;

    [[nodiscard]] static CardScreenPresenter* GetSingleton();

    // One frame at game time nowMs. A card whose movie went (its screen
    // closed under it) waits out the minimum instead: nothing would dismiss
    // it on the movie any more.
    void Update(u32 nowMs)
    {
        const bool shownLongEnough = IsShownLongEnough();
        if (m_bOnMovie && !ModuleSkellanCard::HasMovie())
            m_bOnMovie = false;
        m_Now = nowMs;
        m_bUpdateEndedMinimum = !shownLongEnough && IsShownLongEnough();
    }
    // The game's session steps the screen after the scene and takes it down.
    void Step(u32 nowMs) override { Update(nowMs); }
    void Close() override { HideCard(); }
    // Without the movie: at once after the step that ended the card's minimum
    // (the rules read the dismissal next). On the movie: at once once the
    // module has let the card go, and the frame that closes a computer's card.
    [[nodiscard]] u32 NextWork(u32 nowMs) const override;
    // Without the movie, the frame whose time ends the card's minimum: the
    // card then counts as dismissed, which only the rules' later steps read;
    // kNoWork while no card waits out its minimum.
    [[nodiscard]] u32 NextOwnWork(u32 nowMs) const override
    {
        if (!m_IsShowing || m_bOnMovie || IsShownLongEnough())
            return Tenz::kNoWork;
        const u32 endsAt = m_ShownAt + kMinimumShownMs;
        return endsAt > nowMs ? endsAt : nowMs;
    }

    void SetupCard(u8 cardId, s32 deck, Tenz::eTQCardViewer viewer, const char* textKey,
                   std::initializer_list<Tenz::Locale::Param> parameters) override;
    void ShowCard(u32 player, u8 cardId, s32 displayedAmount) override;
    [[nodiscard]] bool IsCardDismissed(u32 player) const override;
    void HideCard() override;

    // A card of the rules engine shows.
    [[nodiscard]] bool IsShowing() const { return m_IsShowing; }

private:
    [[nodiscard]] bool IsShownLongEnough() const
    {
        return m_IsShowing && !m_bOnMovie && m_Now - m_ShownAt >= kMinimumShownMs;
    }

    bool m_IsShowing = false;
    // The card went to the screen's module, which decides its dismissal.
    bool m_bOnMovie = false;
    bool m_bUpdateEndedMinimum = false;
    u32 m_Now = 0;
    u32 m_ShownAt = 0;
    u32 m_Player = 0;
    // The last card set up, for the movie.
    SkellanCardPopup m_Card;
};

} // namespace Entities

namespace Mirel::UI
{

// The card movie's object, "UISkellanCard": "ScreenIsClosed" and "PlaySound".
class UISkellanCard final : public KyvExtObject
{
public:
    UISkellanCard() : KyvExtObject(2) {}
    const char* GetName() override { return "UISkellanCard"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI
