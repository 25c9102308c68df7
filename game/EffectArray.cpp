#include "game/EffectArray.h"

#include "hybrids/HybridManager.h"

namespace
{

// On, or switched on and still to start: waiting for its file, or made as the
// file arrived and to come on at its next step.
bool Running(const PluginTarsk& tarsk)
{
    const cTarskInstance& instance = tarsk.mTarskEffect;
    if (tarsk.IsOn())
        return true;
    const u32 flags = instance.GetFlags();
    if ((flags & cTarskInstance::FLAG_ON) == 0)
        return false;
    const bool waiting = (flags & cTarskInstance::FLAG_REQUESTED) != 0 && !instance.IsLoaded();
    return waiting || instance.GetEffect() != nullptr;
}

} // namespace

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
        if (!Running(effect->mTarsk))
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
