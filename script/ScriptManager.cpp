#include "script/ScriptManager.h"

ScriptManager ScriptManager::s_Singleton;

ScriptManager* ScriptManager::GetSingleton()
{
    return &s_Singleton;
}
