// A pool of placed effect objects the board restarts where something happens
// (a roll of doubles, a building going up): each element is moved and its
// effect switched off and on again. Indices outside the pool are ignored. The
// pool owns its elements: Destroy (and the destructor) destroys them through
// the hybrid manager. An element whose object leaves play another way (its
// level unloaded) is empty from then on: it plays nothing and is not
// destroyed again. Main thread only.
#pragma once

#include <memory>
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
    [[nodiscard]] u32 GetSize() const { return static_cast<u32>(m_Elements.size()); }
    // The element's object; null outside the pool or once it left play.
    [[nodiscard]] cHybridTarskEffect* GetElement(u32 index) const
    {
        return index < m_Elements.size() ? m_Elements[index]->m_pEffect : nullptr;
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

private:
    // An element: a reference bound to its object, told when the object
    // leaves play, after which it holds none (a later object of its name is
    // not the pool's).
    class Element final : public HybridRef
    {
    public:
        explicit Element(cHybridTarskEffect* effect) : m_pEffect(effect) { Register(effect); }
        void OnHybridDestroy() override { m_pEffect = nullptr; }
        cHybridTarskEffect* m_pEffect;
    };

    cHybridTarskEffect* At(s32 index) const
    {
        return index >= 0 ? GetElement(static_cast<u32>(index)) : nullptr;
    }
    static void Restart(cHybridTarskEffect& effect);

    std::vector<std::unique_ptr<Element>> m_Elements;
};
