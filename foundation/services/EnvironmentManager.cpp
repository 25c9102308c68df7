#include "foundation/services/EnvironmentManager.h"

#include "renderframework/FadeRender.h"

EnvironmentManager::EnvironmentManager() : BasicSingleton<EnvironmentManager>(this) {}

void EnvironmentManager::FadeToBlack(float seconds)
{
    if (!mFadeDisabled)
    {
        cFadeRender::m_Singleton.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, seconds, false, 0x80000000u));
    }
}

void EnvironmentManager::FadeFromBlack(float seconds)
{
    if (!mFadeDisabled)
    {
        cFadeRender::m_Singleton.FadeRequest(cFadeRequest(Fade::E_FADE_IN, seconds, false, 0x80000000u));
    }
}

bool EnvironmentManager::IsFadeActive() const
{
    return cFadeRender::m_Singleton.mActive;
}
