/*
 * Restarts pooled effect objects at a given place and hands them back for destruction at the end.
 * Calls by index go through At, where a bad index and an emptied element both give null.
 */
#include "game/EffectArray.h"

#include "hybrids/HybridManager.h"

void EffectArray::Add(cHybridTarskEffect* effect)
{
    if (effect != nullptr)
        m_Elements.push_back(std::make_unique<Element>(effect));
}

void EffectArray::Restart(cHybridTarskEffect& effect)
{
    // Off comes first, so an effect that is still playing begins again.
    effect.mTarsk.TurnOff(false);
    effect.mTarsk.TurnOn();
}

void EffectArray::Trigger(s32 index, const cVector& position)
{
    if (cHybridTarskEffect* effect = At(index))
    {
        // Only the translation changes; a rotation set by an earlier matrix trigger stays.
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
    for (const std::unique_ptr<Element>& element : m_Elements)
    {
        cHybridTarskEffect* effect = element->m_pEffect;
        if (effect != nullptr && !effect->mTarsk.mTarskEffect.IsOnOrToStart())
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
    // Each element lets go of its object as the object is destroyed.
    for (const std::unique_ptr<Element>& element : m_Elements)
        gHybridManager.HybridDestroy(element->m_pEffect);
    // Cleared only after the loop, because destroying an object calls back into its element.
    m_Elements.clear();
    m_BaseEffect.UnRegister();
}
