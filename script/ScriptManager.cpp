/*
 * Keeps the table of registered scripts and the timer slots of one global instance; Init empties
 * both and resets the chapter and profile. Register, unregister and look-up check the id first, so
 * an id outside the table changes nothing and answers null.
 */
#include "script/ScriptManager.h"

ScriptManager gScriptManager;

ScriptManager* ScriptManager::GetSingleton()
{
    return &gScriptManager;
}

eCallResult ScriptManager::Init()
{
    m_LastTick = cTime(0u);
    for (HybridRef& ref : m_Scripts)
        ref.Register(static_cast<Hybrid*>(nullptr));
    m_PrimaryScript = ScriptId::NONE;
    RemoveAllTimerCallbacks();
    InitialiseCLI();
    m_CurrentChapterId = eChapterId_NONE;
    m_ActiveProfile = 0;
    return eCALL_SUCCESS;
}

void ScriptManager::RegisterScript(Hybrid* script, ScriptId::EScriptId id)
{
    if (id >= 0 && id < ScriptId::eScriptId_LIMIT)
        m_Scripts[id].Register(script);
}

void ScriptManager::UnregisterScript(ScriptId::EScriptId id)
{
    if (id >= 0 && id < ScriptId::eScriptId_LIMIT)
        m_Scripts[id].Register(static_cast<Hybrid*>(nullptr));
}

Hybrid* ScriptManager::GetScript(ScriptId::EScriptId id) const
{
    return id >= 0 && id < ScriptId::eScriptId_LIMIT ? m_Scripts[id].mpHybrid : nullptr;
}

void ScriptManager::StopTimer(s32 index)
{
    // Only the callback is cleared, as null marks a free timer; expiry, object and data keep their
    // old values.
    if (index >= 0 && index < kTimerCount)
        m_TimerInfos[index].m_fpCallback = nullptr;
}

void ScriptManager::RemoveAllTimerCallbacks()
{
    for (s32 i = 0; i < kTimerCount; ++i)
        StopTimer(i);
}
