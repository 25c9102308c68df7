// The animation event handler of an entity: bound to the entity and its
// animation module while the module's animations are set up, and attached to
// the module's views. The character runtime on this host evaluates no
// animation and so reports no event: the handler only keeps its binding.
// Main thread only.
#pragma once

#include "charanim/ChrCntl.h"

namespace Entities
{

class Entity;
class ModuleAnimateGeneric;

class KZVEntityEventHandler final : public IKZVEventHandler
{
public:
    void Init(Entity& entity, ModuleAnimateGeneric& animate)
    {
        m_pEntity = &entity;
        m_pAnimate = &animate;
    }
    void DeInit()
    {
        m_pEntity = nullptr;
        m_pAnimate = nullptr;
    }
    void HandleEvent(char*, ChrCntl_EventParamBlock*) override {}

    [[nodiscard]] Entity* GetEntity() const { return m_pEntity; }
    [[nodiscard]] ModuleAnimateGeneric* GetAnimate() const { return m_pAnimate; }

private:
    Entity* m_pEntity = nullptr;
    ModuleAnimateGeneric* m_pAnimate = nullptr;
};

} // namespace Entities
