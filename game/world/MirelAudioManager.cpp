/*
 * Marks the engine started on Init, then lets updates succeed, drops messages and gives each event
 * playing id 0.
 */
#include "game/world/MirelAudioManager.h"

eCallResult MirelAudioManager::Init()
{
    m_bEngineStarted = true;
    return eCALL_SUCCESS;
}

eCallResult MirelAudioManager::SimUpdate(const cTime&)
{
    return eCALL_SUCCESS;
}

void MirelAudioManager::HandleEvents(QXS::CMsg&) {}

u32 MirelAudioManager::TriggerEvent(const char*, unsigned long)
{
    return 0;
}

void MirelAudioManager::StopPlayingAll(unsigned long) {}
