// A pool of placed effect objects the board restarts where something happens
// (a roll of doubles, a building going up): each element is moved and its
// effect switched off and on again. Indices outside the pool are ignored. The
// pool owns its elements: Destroy (and the destructor) destroys them through
// the hybrid manager. Main thread only.
#pragma once

#include <vector>

#include "foundation/math/Matrix.h"
#include "hybrids/HybridRef.h"
#include "hybrids/PluginTarsk.h"

class EffectArray
{
public:
    EffectArray() = default;
    ~EffectArray() { Destroy(); }
    EffectArray(const EffectArray&) = delete;
    EffectArray& operator=(const EffectArray&) = delete;

    // The placed effect the elements are copies of.
    void SetBaseEffect(const char* name) { m_BaseEffect.Register(name); }
    // Takes an element (null is ignored).
    void Add(cHybridTarskEffect* effect);
    [[nodiscard]] u32 GetSize() const { return static_cast<u32>(m_EffectArray.size()); }
    [[nodiscard]] cHybridTarskEffect* GetElement(u32 index) const
    {
        return index < m_EffectArray.size() ? m_EffectArray[index] : nullptr;
    }

    // The element moves there (w 1) and restarts its effect.
    void Trigger(s32 index, const cVector& position);
    void Trigger(s32 index, const cMatrix& matrix);
    // The first element whose effect is not on; nothing when all run. An
    // effect switched on counts as on while it waits for its file and until
    // it comes on at its next step.
    void TriggerNext(const cMatrix& matrix);
    void TurnOff(s32 index, bool destroy);
    void Destroy();

    HybridRef m_BaseEffect;
    std::vector<cHybridTarskEffect*> m_EffectArray;

private:
    cHybridTarskEffect* At(s32 index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_EffectArray.size() ? m_EffectArray[index]
                                                                                    : nullptr;
    }
    static void Restart(cHybridTarskEffect& effect);
};
