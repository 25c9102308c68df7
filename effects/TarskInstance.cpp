#include "effects/TarskInstance.h"

void cTarskInstance::Init()
{
    m_Initialised = true;
    m_Triggers[0] = m_Triggers[1] = false;
}

void cTarskInstance::DeInit()
{
    m_Initialised = false;
    m_Triggers[0] = m_Triggers[1] = false;
}

void cTarskInstance::SetTrigger(u32 trigger, bool on, const cTime&)
{
    if (trigger < 2)
        m_Triggers[trigger] = on && m_Initialised;
}

void cTarskInstance::SetLocator(const cMatrix& locator, const cTime& time)
{
    m_Locator = locator;
    m_LocatorTime = time;
}

void cTarskInstance::Teleport(const cMatrix& locator, const cTime& time)
{
    SetLocator(locator, time);
}

void cTarskFX::ScalerUpdate(cParticleScaler* scaler, f32 scale, const cTime& time)
{
    if (scaler == nullptr)
        return;
    scaler->m_Scale = scale;
    scaler->m_Time = time;
}

void cTarskFX::EffectSetParticleTint(cTarskInstance& instance, const cColour8& tint)
{
    instance.m_Tint = tint;
}
