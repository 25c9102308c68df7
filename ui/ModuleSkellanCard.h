// The card screen: shows the card a player drew. Without its movie the screen
// keeps the card up for the 3000 ms minimum and then counts it as dismissed (no
// viewer holds it longer); each call is written to the scene log. One screen;
// main thread only.
#pragma once

#include "rules/PresenterCardScreen.h"

namespace Entities
{

class ModuleSkellanCard final : public Tenz::iTQPresenterCardScreen
{
public:
    static constexpr u32 kMinimumShownMs = 3000;

    [[nodiscard]] static ModuleSkellanCard* GetSingleton();

    // One frame at game time nowMs.
    void Update(u32 nowMs) { m_Now = nowMs; }

    void SetupCard(u8 cardId, s32 deck, Tenz::eTQCardViewer viewer, const char* textKey,
                   std::initializer_list<Tenz::Locale::Param> parameters) override;
    void ShowCard(u32 player, u8 cardId, s32 displayedAmount) override;
    [[nodiscard]] bool IsCardDismissed(u32 player) const override;
    void HideCard() override;

    bool m_IsActive = false;

private:
    u32 m_Now = 0;
    u32 m_ShownAt = 0;
    u32 m_Player = 0;
};

} // namespace Entities
