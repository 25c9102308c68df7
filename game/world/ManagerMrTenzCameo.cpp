/*
 * Decides whether the host's tutorial cameos apply by passing three gates in turn: a command-line
 * switch, the bound live game and the kind of player whose turn it is. The setting itself lives in
 * the game shell, so reads and writes both go through it.
 */
#include "game/world/ManagerMrTenzCameo.h"

#include "foundation/services/CommandLine.h"
#include "game/Tenura.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"

namespace Entities
{

bool ManagerMrTenzCameo::GetMrTenzTutorialMode(s32) const
{
    const char* value = nullptr;
    // The option's presence is enough; its value is not looked at.
    if (KESTRA::Framework::CommandLine::GetSingleton().FindOption("notutorial", &value))
        return false;
    if (m_pLiveGame == nullptr)
        return false;
    // quirk: the answer is for the live game's current player, whoever is asked about.
    const s32 current = m_pLiveGame->GetCurrentPlayerIdx();
    // With 4 players, 0 to 3 pass; -1 or 4 gives null and so false.
    const Tenz::cTQPlayerState* player =
        current >= 0 && current < static_cast<s32>(m_pLiveGame->GetNumPlayers())
            ? m_pLiveGame->GetPlayer(current)
            : nullptr;
    if (player == nullptr || player->GetPlayerType() == Tenz::ePT_AI)
        return false;
    return IsTutorialEnabled();
}

void ManagerMrTenzCameo::SetMrTenzTutorialMode(s32, bool on)
{
    SetMrTenzTutorialMode_Options(on);
}

void ManagerMrTenzCameo::SetMrTenzTutorialMode_Options(bool on)
{
    if (Tenura* shell = Tenura::GetSingleton())
        shell->SetTutorialEnabled(on);
}

bool ManagerMrTenzCameo::IsTutorialEnabled() const
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr && shell->IsTutorialEnabled();
}

} // namespace Entities
