#include "hybrids/AnimManager.h"

AnimManager AnimManager::s_Singleton;

AnimManager* AnimManager::GetSingleton()
{
    return &s_Singleton;
}
