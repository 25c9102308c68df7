#include "game/EffectArray.h"

#include "hybrids/HybridManager.h"

void EffectArray::Add(cHybridTarskEffect* effect)
{
    if (effect != nullptr)
        m_EffectArray.push_back(effect);
}

void EffectArray::Restart(cHybridTarskEffect& effect)
{
    effect.mTarsk.TurnOff(false);
    effect.mTarsk.TurnOn();
}

void EffectArray::Trigger(s32 index, const cVector& position)
{
    if (cHybridTarskEffect* effect = At(index))
    {
        effect->mPosition.SetTrans(position);
        Restart(*effect);
    }
}

void EffectArray::Trigger(s32 index, const cMatrix& matrix)
{
    if (cHybridTarskEffect* effect = At(index))
    {
        effect->mPosition = matrix;
        Restart(*effect);
    }
}

void EffectArray::TriggerNext(const cMatrix& matrix)
{
    for (cHybridTarskEffect* effect : m_EffectArray)
    {
        if (!effect->mTarsk.mTarskEffect.IsOnOrToStart())
        {
            effect->mPosition = matrix;
            Restart(*effect);
            return;
        }
    }
}

void EffectArray::TurnOff(s32 index, bool destroy)
{
    if (cHybridTarskEffect* effect = At(index))
        effect->mTarsk.TurnOff(destroy);
}

void EffectArray::Destroy()
{
    for (cHybridTarskEffect* effect : m_EffectArray)
        gHybridManager.HybridDestroy(effect);
    m_EffectArray.clear();
    m_BaseEffect.UnRegister();
}
