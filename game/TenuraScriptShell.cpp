// The game module as the scripts' game shell.
#include "audio/MirelAudioManager.h"
#include "game/Tenura.h"

// Falls back to the neutral shell while there is no audio manager. The manager's numeric result
// becomes a bool, so a nonzero value counts as triggered.
bool Tenura::TriggerEvent(const char* event, u32 gameObject)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return m_NeutralShell.TriggerEvent(event, gameObject);
    return audio->TriggerEvent(event, gameObject) != 0;
}

bool Tenura::TriggerEventUsingTempObject(const char* event, const cVector& position)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return m_NeutralShell.TriggerEventUsingTempObject(event, position);
    return audio->TriggerEventUsingTempObject(event, position) != 0;
}

bool Tenura::StartSelectedScreen(s32 screen)
{
    // The neutral shell is called in either case, but its answer counts only without a world.
    const bool started = m_NeutralShell.StartSelectedScreen(screen);
    return m_pWorld != nullptr ? m_pWorld->StartSelectedScreen(screen) : started;
}

void Tenura::CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count,
                                     const char* const* arguments)
{
    m_NeutralShell.CallKyvFunctionMultiArg(screen, function, count, arguments);
    if (m_pWorld != nullptr)
        m_pWorld->CallKyvFunctionMultiArg(screen, function, count, arguments);
}

bool Tenura::DoNewTenuriesExist() const
{
    // Only one of the two is asked, so a world that answers false is not overruled by the neutral
    // shell.
    return m_pWorld != nullptr ? m_pWorld->DoNewTenuriesExist() : m_NeutralShell.DoNewTenuriesExist();
}

s32 Tenura::GetFirstTenura() const
{
    return m_pWorld != nullptr ? m_pWorld->GetFirstTenura() : m_NeutralShell.GetFirstTenura();
}

void Tenura::RemoveFirstTenura()
{
    // Removal has no neutral fallback: without a world the call does nothing.
    if (m_pWorld != nullptr)
        m_pWorld->RemoveFirstTenura();
}

void Tenura::RemoveAllTenuries()
{
    if (m_pWorld != nullptr)
        m_pWorld->RemoveAllTenuries();
}

s32 Tenura::GetLoadProfileGame() const
{
    // The memory-card manager names the saved game being resumed.
    if (m_pSaveManager != nullptr)
        return m_pSaveManager->GetLoadProfileGame();
    // Reached only without a save manager. An answer of -1 from the save manager is final and is
    // not looked up again here.
    return m_pWorld != nullptr ? m_pWorld->GetLoadProfileGame() : m_NeutralShell.GetLoadProfileGame();
}

void Tenura::SetIsOnlineGame(bool online)
{
    // Only one side is told: while a world exists the neutral shell does not hear of the change.
    if (m_pWorld != nullptr)
        m_pWorld->SetIsOnlineGame(online);
    else
        m_NeutralShell.SetIsOnlineGame(online);
}
