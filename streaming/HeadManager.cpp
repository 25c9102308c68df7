#include "streaming/HeadManager.h"

HeadManager HeadManager::s_Singleton;

HeadManager* HeadManager::GetSingleton()
{
    return &s_Singleton;
}
