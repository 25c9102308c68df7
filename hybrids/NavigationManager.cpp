#include "hybrids/NavigationManager.h"

NavigationManager NavigationManager::s_Singleton;

NavigationManager* NavigationManager::GetSingleton()
{
    return &s_Singleton;
}
