/*
 * Routes script shell calls to the singletons that own the state, looked up at the time of the
 * call, so a manager that appears later is picked up without registration. Calls on the audio,
 * launcher, gained and memory-card managers test for null first. Calls on Tenura do not, so it
 * must exist before a script reaches them. The shell's own state is m_Neutral alone.
 */
#include "startup/TenuraGameShell.h"

#include "audio/MirelAudioManager.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/ManagerTenuriesGained.h"

namespace QXS::StartUp
{

using Entities::ManagerTenuraGameLauncher;
using Entities::ManagerTenuraVrelMemCard;
using Entities::ManagerTenuriesGained;

bool TenuraGameShell::TriggerEvent(const char* event, u32 gameObject)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return m_Neutral.TriggerEvent(event, gameObject);
    // Any non-zero result counts as triggered: 0 gives false, 7 gives true.
    return audio->TriggerEvent(event, gameObject) != 0;
}

bool TenuraGameShell::TriggerEventUsingTempObject(const char* event, const cVector& position)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return m_Neutral.TriggerEventUsingTempObject(event, position);
    return audio->TriggerEventUsingTempObject(event, position) != 0;
}

bool TenuraGameShell::StartSelectedScreen(s32 screen)
{
    return m_Neutral.StartSelectedScreen(screen);
}

void TenuraGameShell::CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count,
                                              const char* const* arguments)
{
    m_Neutral.CallKyvFunctionMultiArg(screen, function, count, arguments);
}

bool TenuraGameShell::DoNewTenuriesExist() const
{
    const ManagerTenuriesGained* gained = ManagerTenuriesGained::GetSingleton();
    // With a manager present its answer stands, even false; m_Neutral is asked only when there is
    // none.
    return gained != nullptr ? gained->DoNewTenuriesExist() : m_Neutral.DoNewTenuriesExist();
}

s32 TenuraGameShell::GetFirstTenura() const
{
    const ManagerTenuriesGained* gained = ManagerTenuriesGained::GetSingleton();
    return gained != nullptr ? gained->GetFirst() : m_Neutral.GetFirstTenura();
}

void TenuraGameShell::RemoveFirstTenura()
{
    // Without a manager this does nothing, and m_Neutral is not told.
    if (ManagerTenuriesGained* gained = ManagerTenuriesGained::GetSingleton())
        gained->RemoveFirst();
}

void TenuraGameShell::RemoveAllTenuries()
{
    if (ManagerTenuriesGained* gained = ManagerTenuriesGained::GetSingleton())
        gained->RemoveAll();
}

s32 TenuraGameShell::GetLoadProfileGame() const
{
    const ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton();
    return memCard != nullptr ? memCard->m_LoadProfileGame : m_Neutral.GetLoadProfileGame();
}

Script::MultiplayerMode::MultiplayerMode TenuraGameShell::GetMultiplayerMode() const
{
    // The two enums are matched by name, not cast, and any mode other than ONLINE reads as LOCAL
    // to the script.
    return Tenura::GetSingleton()->m_MultiplayerMode == Tenura::eMultiplayerMode::ONLINE
               ? Script::MultiplayerMode::ONLINE
               : Script::MultiplayerMode::LOCAL;
}

void TenuraGameShell::SetUiMultiplayerMode(Script::MultiplayerMode::MultiplayerMode mode)
{
    Tenura::GetSingleton()->SetUiMultiplayerMode(mode);
}

void TenuraGameShell::SetUiNumClients(s32 count)
{
    Tenura::GetSingleton()->SetUiNumClients(count);
}

bool TenuraGameShell::IsOnlineGameStarted() const
{
    return Tenura::GetSingleton()->IsOnlineGameStarted();
}

Script::OnlineGameStatus::OnlineGameStatus TenuraGameShell::GetOnlineGameStatus() const
{
    return Tenura::GetSingleton()->m_OnlineGameStatus;
}

void TenuraGameShell::SetIsOnlineGame(bool online)
{
    // The flag goes to one place only: a value given to m_Neutral while there is no launcher is
    // not carried over by this class when one appears.
    if (ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton())
        launcher->m_IsOnlineGame = online;
    else
        m_Neutral.SetIsOnlineGame(online);
}

} // namespace QXS::StartUp
