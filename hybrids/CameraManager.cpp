#include "hybrids/CameraManager.h"

void CameraManager::HandleEvents(QXS::CMsg&) {}

void CameraManager::Initialise()
{
    m_CurrentShot = -1;
    m_bInitialised = true;
}

void CameraManager::Clean()
{
    m_CurrentShot = -1;
    ++m_CleanCount;
}

void GameCameraManager::Initialise()
{
    for (u32& count : m_Counts)
    {
        count = 0;
    }
}
