/*
 * Runs a script object's life cycle on top of Hybrid. Init sets the first-update flag, which the
 * first SimUpdate spends on PostInit before later ticks reach Update. TurnedOff and DeInit both go
 * through CommonShutdown, whose flag lets Shutdown run once until Init clears it.
 */
#include "hybrids/HybridScript.h"

namespace
{
const ScriptHost* s_pScriptHost = nullptr;
} // namespace

void SetScriptHost(const ScriptHost* host)
{
    // Only the pointer is kept, so the host must outlive its use here.
    s_pScriptHost = host;
}

s32 cHybridScriptBase::GetCurrentChapter()
{
    return s_pScriptHost != nullptr && s_pScriptHost->mpCurrentChapter != nullptr
               ? s_pScriptHost->mpCurrentChapter()
               : HybridChapterId::NONE;
}

bool cHybridScriptBase::Init(HybridSeed* seed)
{
    const bool result = Hybrid::Init(seed);
    mbDontSleep = 1;
    m_FirstUpdate = 1;
    if (s_pScriptHost != nullptr && s_pScriptHost->mpRegisterScript != nullptr)
        s_pScriptHost->mpRegisterScript(this, GetScriptId());
    m_Shutdown = 0;
    return result;
}

bool cHybridScriptBase::DeInit()
{
    if (s_pScriptHost != nullptr && s_pScriptHost->mpUnregisterScript != nullptr)
        s_pScriptHost->mpUnregisterScript(GetScriptId());
    CommonShutdown();
    return Hybrid::DeInit();
}

void cHybridScriptBase::TurnedOff()
{
    CommonShutdown();
}

void cHybridScriptBase::SimUpdate(const cTime& time)
{
    Hybrid::SimUpdate(time);
    if (m_FirstUpdate)
    {
        m_FirstUpdate = 0;
        PostInit();
    }
    else
    {
        Update(time);
    }
}

void cHybridScriptBase::CommonShutdown()
{
    if (m_Shutdown)
        return;
    m_Shutdown = 1;
    Shutdown();
}

bool cHybridScriptGlobal::Init(HybridSeed* seed)
{
    const bool result = cHybridScriptBase::Init(seed);
    Data = GlobalSaveData{};
    return result;
}

void cHybridScriptGlobal::PostInit()
{
    m_FadedIn = false;
    m_TimeTillFadeIn = kFadeInSeconds;
    m_LastProcess = cTime(0);
}

void cHybridScriptGlobal::Update(const cTime& time)
{
    f32 dt = time.GetTimeDiffSeconds(m_LastProcess);
    // PostInit zeroes m_LastProcess, so the first difference counts from time zero; this caps it.
    if (dt < 0.0f || dt > kLongestStep)
        dt = kLongestStep;
    m_LastProcess = time;
    if (m_FadedIn)
        return;
    m_TimeTillFadeIn -= dt;
    // Strictly below zero: ten steps of 0.5 bring 5.0 to exactly 0, and the next positive step
    // finishes the fade.
    if (m_TimeTillFadeIn < 0.0f)
    {
        m_FadedIn = true;
        m_TimeTillFadeIn = 0.0f;
    }
}
