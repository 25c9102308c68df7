#include "ui/ModuleSkellanCard.h"

#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneMessageBox.h"

namespace Entities
{

ModuleSkellanCard* ModuleSkellanCard::GetSingleton()
{
    static ModuleSkellanCard s_Screen;
    return &s_Screen;
}

void ModuleSkellanCard::SetupCard(u8 cardId, s32 deck, Tenz::eTQCardViewer viewer, const char* textKey,
                                  std::initializer_list<Tenz::Locale::Param> parameters)
{
    // Without a picture the card is only written to the log.
    static constexpr char kLine[] = "card-screen setup card %u deck %d viewer %d %s [%s]";
    if (!SceneLog::Wants(kLine))
        return;
    char text[96];
    Tenz::FormatMessageParameters(parameters, text, sizeof(text));
    SceneLog::WriteWanted(kLine, static_cast<unsigned>(cardId), static_cast<int>(deck),
                          static_cast<int>(viewer), textKey != nullptr ? textKey : "", text);
}

void ModuleSkellanCard::ShowCard(u32 player, u8 cardId, s32 displayedAmount)
{
    m_IsActive = true;
    m_ShownAt = m_Now;
    m_Player = player;
    SceneLog::Write("card-screen show player %u card %u amount %d", static_cast<unsigned>(player),
                    static_cast<unsigned>(cardId), static_cast<int>(displayedAmount));
}

void ModuleSkellanCard::LaunchCard(const SkellanCardPopup& card)
{
    m_IsActive = true;
    m_ShownAt = m_Now;
    SceneLog::Write("card-screen launch \"%s\" pile %d card %u player-type %d", card.m_PopupString.c_str(),
                    static_cast<int>(card.m_DrawCardPile), static_cast<unsigned>(card.m_CardIndex),
                    static_cast<int>(card.m_PlayerType));
}

bool ModuleSkellanCard::IsCardDismissed(u32 player) const
{
    if (!m_IsActive)
        return true;
    return player == m_Player && m_Now - m_ShownAt >= kMinimumShownMs;
}

void ModuleSkellanCard::HideCard()
{
    if (m_IsActive)
        SceneLog::Write("card-screen hide");
    m_IsActive = false;
}

} // namespace Entities
