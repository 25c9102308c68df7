/*
 * Passes fades on to the installed module: requests stop at the disabled flag or a missing
 * function, while IsFadeActive ignores that flag.
 */
#include "foundation/services/EnvironmentManager.h"

EnvironmentManager::EnvironmentManager() : BasicSingleton<EnvironmentManager>(this) {}

void EnvironmentManager::RequestFade(bool toBlack, float seconds)
{
    if (!mFadeDisabled && mFade.mpRequest != nullptr)
    {
        mFade.mpRequest(toBlack, seconds, 0x80000000u);
    }
}

void EnvironmentManager::FadeToBlack(float seconds)
{
    RequestFade(true, seconds);
}

void EnvironmentManager::FadeFromBlack(float seconds)
{
    RequestFade(false, seconds);
}

bool EnvironmentManager::IsFadeActive() const
{
    return mFade.mpIsActive != nullptr && mFade.mpIsActive();
}
