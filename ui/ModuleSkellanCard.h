// The card screen: shows the card a player drew. Without its movie the screen
// keeps the card up for the 3000 ms minimum and then counts it as dismissed (no
// viewer holds it longer); each call is written to the scene log. One screen;
// main thread only.
#pragma once

#include "game/TenuraSession.h"
#include "game/TenuraUIMessage.h"
#include "rules/PresenterCardScreen.h"

namespace Entities
{

class ModuleSkellanCard final : public Tenz::iTQPresenterCardScreen, public iTenuraSessionScreen
{
public:
    static constexpr u32 kMinimumShownMs = 3000;

    [[nodiscard]] static ModuleSkellanCard* GetSingleton();

    // One frame at game time nowMs.
    void Update(u32 nowMs)
    {
        const bool shownLongEnough = IsShownLongEnough();
        m_Now = nowMs;
        m_bUpdateEndedMinimum = !shownLongEnough && IsShownLongEnough();
    }
    // The game's session steps the screen after the scene and takes it down.
    void Step(u32 nowMs) override { Update(nowMs); }
    void Close() override { HideCard(); }
    // At once after the step that ended the card's minimum (the rules read
    // the dismissal next); kNoWork otherwise.
    [[nodiscard]] u32 NextWork(u32 nowMs) const override
    {
        return m_bUpdateEndedMinimum ? nowMs : Tenz::kNoWork;
    }
    // The frame whose time ends the card's minimum: the card then counts as
    // dismissed, which only the rules' later steps read; kNoWork while no
    // card waits out its minimum.
    [[nodiscard]] u32 NextOwnWork(u32 nowMs) const override
    {
        if (!m_IsActive || IsShownLongEnough())
            return Tenz::kNoWork;
        const u32 endsAt = m_ShownAt + kMinimumShownMs;
        return endsAt > nowMs ? endsAt : nowMs;
    }

    void SetupCard(u8 cardId, s32 deck, Tenz::eTQCardViewer viewer, const char* textKey,
                   std::initializer_list<Tenz::Locale::Param> parameters) override;
    void ShowCard(u32 player, u8 cardId, s32 displayedAmount) override;
    [[nodiscard]] bool IsCardDismissed(u32 player) const override;
    void HideCard() override;
    // The card the game's trigger entity launches: shown from now on, as
    // ShowCard shows one.
    void LaunchCard(const SkellanCardPopup& card);

    bool m_IsActive = false;

private:
    [[nodiscard]] bool IsShownLongEnough() const
    {
        return m_IsActive && m_Now - m_ShownAt >= kMinimumShownMs;
    }

    bool m_bUpdateEndedMinimum = false;
    u32 m_Now = 0;
    u32 m_ShownAt = 0;
    u32 m_Player = 0;
};

} // namespace Entities
